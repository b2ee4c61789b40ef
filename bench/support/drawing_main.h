#pragma once
// The main of the drawing benchmarks: the offscreen platform unless another is
// set, a GUI application for the drawing layer, then the benchmarks the command
// line selects.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace bench {

// Runs the benchmarks the command line selects (the application is made by the caller).
inline int run_selected_benchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int run_drawing_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return run_selected_benchmarks(argc, argv);
}

}  // namespace bench
