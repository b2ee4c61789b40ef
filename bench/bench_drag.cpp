// Dragging one object of a 100,000-object document with the pointer tool: each
// mouse move records the moved outline and repaints the 1600 x 1200 canvas;
// the release stores the object, which re-records its layer and the
// document. A pointer at 60 Hz moves every 16.7 ms. BM_DragMoveRealistic
// drags an object of the realistic 100,000-object map (bench_realistic's);
// its argument 0 drops the canvas's kept picture before each move, so that
// every move repaints the whole view (with the copy kept anew).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "support/editor_map.h"
#include "support/realistic_map.h"

namespace {

constexpr float kGrabX = 800.0f;  // canvas position of the press
constexpr float kGrabY = 600.0f;
constexpr int32_t kHomeX = bench::EditorCanvas::kScrollX + static_cast<int32_t>(kGrabX) - 2;  // the object's first point

bench::EditorCanvas& TheCanvas() {
    // Kept to the end of the process: its canvas must not outlive the application.
    static bench::EditorCanvas& canvas = *new bench::EditorCanvas([] {
        auto kivo = bench::BuildEditorDocument();
        // The object dragged, under the press and above whatever lies there.
        records::WordInfo w = records::new_word_info();
        w.name.assign(1, 'w');  // (not = "w": GCC 12 warns wrongly about an overlapping copy)
        w.id = w.name;
        w.text = "drag";
        w.size = 10;
        w.fontName = "宋体";
        const int32_t x = kHomeX;
        const int32_t y = bench::EditorCanvas::kScrollY + static_cast<int32_t>(kGrabY) - 2;
        w.points = bench::points({{x, y}, {x + 7, y}, {x + 14, y}, {x + 21, y}});
        w.count = 4;
        kivo->Add_Word(w);
        return kivo;
    }());
    return canvas;
}

// The pointer tool pressed on the object: a drag in progress.
bool Grab(bench::EditorCanvas& c) {
    editor::MainMode.NowTool = editor::ToolPointer;
    editor::WorkFrmCon::ObjDown(*c.pic, 1, kGrabX, kGrabY);
    return editor::MainMode.SelObj.kind == records::ObjWord && editor::MainMode.IfDrawing == records::kTrue;
}

void BM_DragMove(benchmark::State& state) {
    bench::EditorCanvas& c = TheCanvas();
    if (!Grab(c)) {
        state.SkipWithError("the press picked no object");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 200;
        editor::WorkFrmCon::ObjMove(*c.pic, 1, kGrabX + static_cast<float>(step), kGrabY + static_cast<float>(step / 2));
        benchmark::ClobberMemory();
    }
    state.SetLabel("mouse move: outline recorded, canvas repainted");
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond);

void BM_DragRelease(benchmark::State& state) {
    bench::EditorCanvas& c = TheCanvas();
    for (auto _ : state) {
        state.PauseTiming();
        const bool grabbed = Grab(c);
        // One pixel away from where the object was added, and back.
        const float dx = editor::MainMode.SelObj.points[0].x == kHomeX ? 1.0f : -1.0f;
        state.ResumeTiming();
        if (!grabbed) {
            state.SkipWithError("the press picked no object");
            return;
        }
        editor::WorkFrmCon::ObjUp(*c.pic, 1, kGrabX + dx, kGrabY);
        benchmark::ClobberMemory();
    }
    state.SetLabel("mouse up: object stored, layer and document re-recorded, repainted");
}
BENCHMARK(BM_DragRelease)->Unit(benchmark::kMillisecond);

// The realistic map open in the editor, with a text added under the press on
// the current (last) layer; the canvas scrolled into the map.
void BM_DragMoveRealistic(benchmark::State& state) {
    constexpr int32_t scrollX = 3000;
    constexpr int32_t scrollY = 2000;
    QTemporaryDir dir;
    const std::string path = dir.filePath("realistic.KVO").toStdString();
    bench::write_realistic_map(path, 100000, 20);
    auto kivo = std::make_unique<document::Map_Kivo>();
    if (kivo->OpenKivo(path, nullptr) != 1) {
        state.SkipWithError("the realistic map did not open");
        return;
    }
    kivo->mNowLayerM(bench::kRealisticLayers);
    records::WordInfo w = records::new_word_info();
    w.name.assign(1, 'w');
    w.id = w.name;
    w.text = "drag";
    w.size = 10;
    w.fontName = "宋体";
    const int32_t x = scrollX + static_cast<int32_t>(kGrabX) - 2;
    const int32_t y = scrollY + static_cast<int32_t>(kGrabY) - 2;
    w.points = bench::points({{x, y}, {x + 7, y}, {x + 14, y}, {x + 21, y}});
    w.count = 4;
    kivo->Add_Word(w);
    bench::EditorCanvas c(std::move(kivo));
    editor::MainMode.ScrollX = scrollX;
    editor::MainMode.ScrollY = scrollY;
    editor::MainMode.NowTool = editor::ToolPointer;
    editor::WorkFrmCon::ObjDown(*c.pic, 1, kGrabX, kGrabY);
    if (editor::MainMode.SelObj.kind == 0 || editor::MainMode.IfDrawing != records::kTrue) {
        state.SkipWithError("the press picked no object");
        return;
    }
    const bool kept = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 200;
        if (!kept) c.pic->drop_kept();
        editor::WorkFrmCon::ObjMove(*c.pic, 1, kGrabX + static_cast<float>(step), kGrabY + static_cast<float>(step / 2));
        benchmark::ClobberMemory();
    }
    state.SetLabel(kept ? "realistic map: outline recorded, canvas repainted"
                        : "realistic map, nothing kept: outline recorded, whole view repainted");
}
// Last: it makes the realistic map the editor's document.
BENCHMARK(BM_DragMoveRealistic)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragMoveRealistic)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunEditorBenchmarks(argc, argv); }
