// The editor's canvas repaint (clear, grid when shown, base map, the document
// at the scroll offset) of a 100,000-object document on a 1600 x 1200 canvas
// scrolled into the middle of the map.
#include <benchmark/benchmark.h>

#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "support/editor_map.h"

namespace {

bench::EditorCanvas& TheCanvas() {
    // Kept to the end of the process: its canvas must not outlive the application.
    static bench::EditorCanvas& canvas = *new bench::EditorCanvas(bench::BuildEditorDocument());
    return canvas;
}

void BM_PaintWork(benchmark::State& state) {
    bench::EditorCanvas& c = TheCanvas();
    const records::Flag grid = state.range(0) ? records::kTrue : records::kFalse;
    for (auto _ : state) {
        editor::MainFrmCon::PaintWork(*c.pic, grid);
        benchmark::ClobberMemory();
    }
    state.SetLabel(grid ? "grid shown" : "no grid");
}
BENCHMARK(BM_PaintWork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunEditorBenchmarks(argc, argv); }
