#pragma once

#include <QApplication>
#include <QByteArray>

/// The one application of a benchmark program that drives screens or reports, on the offscreen
/// platform so that no window shows; made on first use. `name` is the program's name.
inline QApplication &offscreenApplication(const char *name)
{
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
