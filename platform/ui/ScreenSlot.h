#pragma once

#include <QPointer>

#include <functional>

#include "platform/ui/ScreenHost.h"

namespace ui {

/// The one instance of a screen, as the forms run time kept it: created, put under the host and
/// loaded the first time code touches it, and created anew once it has unloaded (the host deletes
/// an unloaded instance later). `Screen` is a top-level widget that implements ScreenEvents.
/// User-interface thread only.
template <typename Screen>
class ScreenSlot {
public:
    using Factory = std::function<Screen *()>;

    explicit ScreenSlot(Factory factory = [] { return new Screen(); }, ScreenHost &host = ScreenHost::instance())
        : m_factory(std::move(factory)), m_host(host)
    {
    }

    /// The loaded screen, created and loaded first when needed.
    Screen &get()
    {
        if (!isLoaded()) {
            m_screen = m_factory();
            m_host.attach(*m_screen, *m_screen, ScreenHost::Ownership::DeleteOnUnload);
            m_host.load(*m_screen);
        }
        return *m_screen;
    }

    /// True while an instance exists and has not unloaded; never creates one.
    bool isLoaded() const { return m_screen && m_host.isLoaded(*m_screen); }

private:
    Factory m_factory;
    ScreenHost &m_host;
    QPointer<Screen> m_screen;
};

} // namespace ui
