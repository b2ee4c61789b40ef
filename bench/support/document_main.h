#pragma once
// The main of the document benchmarks: the offscreen platform, a GUI
// application for the drawing layer, event pauses that return at once, then
// the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/events.h"
#include "drawing_main.h"

namespace bench {

inline int run_document_benchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::events::set_service(platform::events::instant_service());
    return run_selected_benchmarks(argc, argv);
}

}  // namespace bench
