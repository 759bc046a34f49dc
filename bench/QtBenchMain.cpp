#include <QApplication>

#include <benchmark/benchmark.h>

// The main of every benchmark program that needs Qt: one application, on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise, that outlives every benchmark and ends before static
// teardown (an application destroyed among the static objects outlives Qt's own thread data, and
// the program then broke its heap on the way out).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
