#pragma once

#include <QObject>

namespace shell {

/// Tells the screens that stay open (the dashboard) that a screen which changes the settings row
/// (the current campaign, the campaign goals, the working language) or the campaign's data has
/// closed after a change, so they show the new figures and captions. One instance serves the
/// program. User-interface thread only.
class SettingsChange : public QObject {
    Q_OBJECT
public:
    static SettingsChange &instance();

    /// Called by such a screen as it closes after its change was stored.
    void announce() { emit changed(); }

signals:
    void changed();

private:
    SettingsChange() = default;
};

} // namespace shell
