#pragma once

namespace basic {

/// One command of the user (a button, a menu item, a double-click on a line), from its start to
/// its end. An error box answered Cancel inside it ends the command where it stands: what it still
/// asks of the database is refused at once (a data-access method reports Cancelled without a box
/// and stores nothing), and the questions and messages it would still show are not shown, each
/// taking the answer that does nothing (Cancel, No, no file). The user cancelled the command, not
/// only the call that failed. Scopes nest: a command of a screen that a command opened has its own
/// scope on top, and a cancel ends only the innermost. User-interface thread only.
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

    /// True once the innermost running command was cancelled; false when no command runs.
    static bool cancelled();
    /// Ends the innermost running command (nothing when none runs).
    static void cancel();

private:
    CommandScope *m_outer;
    bool m_cancelled = false;
};

} // namespace basic
