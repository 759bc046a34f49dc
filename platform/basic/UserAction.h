#pragma once

#include <optional>

#include "platform/basic/CommandScope.h"

namespace basic {

/// True while one of the user's actions runs (a CommandScope is open, and no modal screen shown
/// by it is up: see ActionsApart).
bool actionRuns();

/// The user's actions besides a screen's registered commands that may reach the data: a Close by
/// any road (the button, Esc, the close box), a leave check, a screen's load. Each is an action of
/// its own (a CommandScope: a Cancel in its error box ends it and nothing else) when none runs;
/// otherwise it is part of the one that runs (a command that closes its own screen, settles the
/// box the user was in, or loads a screen it is about to show), and a Cancel there ends that one.
class UserAction {
public:
    UserAction()
    {
        if (!actionRuns())
            m_own.emplace();
    }

private:
    std::optional<CommandScope> m_own;
};

/// While it lives, no action runs: a modal screen that an action shows runs its event loop inside
/// that action, and the screen's own actions are apart from it, never muted or ended by its state
/// nor ending it. Scopes opened meanwhile end before it does. User-interface thread only.
class ActionsApart {
public:
    ActionsApart();
    ~ActionsApart();
    ActionsApart(const ActionsApart &) = delete;
    ActionsApart &operator=(const ActionsApart &) = delete;

private:
    CommandScope *m_outside;
};

} // namespace basic
