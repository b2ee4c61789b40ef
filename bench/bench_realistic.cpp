// Realistic maps (bench/support/realistic_map.h) of 10,000, 100,000 and
// 200,000 objects, pauses off: opening, the first 1600 x 1200 view painted, a
// scroll repaint of that view, the whole map painted at its size, ScaleKivo,
// MvKivo, save, a pick at a point and one object added. The open and paint benchmarks report the process's peak
// resident memory in MB (peak_MB, reset just before the measured step), and
// the memory the kept drawings of shapes take after the paints (drawn_MB); the
// whole map also what its paint added to the memory held before (added_MB).
//
// The editor's own drawing path per line style: a realistic polyline recorded,
// then played into a 1600 x 1200 view (BM_RecordPlay), and the recording
// played again alone (BM_Play), as each repaint does.
//
// BM_ScrollBack shows two views close by in turn, whose drawings are both
// kept: what a repaint costs when nothing has to be recorded. BM_ScrollRepaint
// jumps 400 x 300 pixels from view to view; BM_ScrollStep moves by the scroll
// bars' own steps (1 pixel, or 30 as the canvas scrolls itself near its edge).
//
// Run: build-rel/bin/bench_realistic [--benchmark_filter=...]
//      [--benchmark_out=run.json --benchmark_out_format=json]
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "geometry/Map_Fill.h"
#include "geometry/Terravoss_Line.h"
#include "platform/gdi.h"
#include "support/document_main.h"
#include "support/realistic_map.h"

namespace {

namespace gdi = platform::gdi;

constexpr uint64_t kSeed = 20;
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1200;

// ---- peak memory -------------------------------------------------------------------

// The peak resident size is set back to the present one (Linux: clear_refs 5),
// after the heap has given back what it can of memory freed before. It is not
// part of what the program does, so the benchmarks call it with timing paused.
void reset_peak_memory() {
    malloc_trim(0);
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// A field of /proc/self/status in MB ("VmHWM:" the peak, "VmRSS:" the present).
double status_mb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0.0;
}

double peak_memory_mb() { return status_mb("VmHWM:"); }

// ---- maps and documents ------------------------------------------------------------

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string map_path(int objects) {
    const std::string path = folder().filePath(QString("map%1.KVO").arg(objects)).toStdString();
    if (!std::ifstream(path).good()) bench::write_realistic_map(path, objects, kSeed);
    return path;
}

// One open document at a time: the benchmarks of one size share it.
struct OpenDocument {
    int objects = 0;
    std::unique_ptr<document::Map_Kivo> doc;
};

OpenDocument& shared() {
    static OpenDocument d;
    return d;
}

document::Map_Kivo& document_of(int objects) {
    OpenDocument& d = shared();
    if (d.objects != objects || !d.doc) {
        d.doc.reset();
        d.doc = std::make_unique<document::Map_Kivo>();
        d.doc->OpenKivo(map_path(objects), nullptr);
        d.objects = objects;
    }
    return *d.doc;
}

void close_document() {
    shared().doc.reset();
    shared().objects = 0;
}

// A memory DC over a white bitmap of the given size.
struct Surface {
    platform::Handle dc = gdi::create_memory_dc();
    platform::Handle bitmap;
    platform::Handle old;
    platform::Handle white = gdi::create_solid_brush(0xFFFFFF);
    int width, height;
    Surface(int w, int h) : bitmap(gdi::create_bitmap(w, h)), width(w), height(h) {
        old = gdi::select_object(dc, bitmap);
        clear();
    }
    ~Surface() {
        gdi::select_object(dc, old);
        gdi::delete_object(bitmap);
        gdi::delete_object(white);
        gdi::delete_dc(dc);
    }
    void clear() { gdi::fill_rect(dc, gdi::Rect{0, 0, width, height}, white); }
};

// ---- documents -----------------------------------------------------------------------

void BM_Open(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::string path = map_path(objects);
    close_document();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_peak_memory();
        state.ResumeTiming();
        auto doc = std::make_unique<document::Map_Kivo>();
        benchmark::DoNotOptimize(doc->OpenKivo(path, nullptr));
        peak = peak_memory_mb();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}

void BM_OpenFirstView(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::string path = map_path(objects);
    close_document();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<Surface>(kViewWidth, kViewHeight);
        reset_peak_memory();
        state.ResumeTiming();
        auto doc = std::make_unique<document::Map_Kivo>();
        benchmark::DoNotOptimize(doc->OpenKivo(path, nullptr));
        doc->PaintKivo(view->dc, 0, 0);
        peak = peak_memory_mb();
        state.counters["drawn_MB"] = static_cast<double>(gdi::deferred_bytes()) / (1 << 20);
        state.PauseTiming();
        doc.reset();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}

void BM_ScrollRepaint(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    Surface view(kViewWidth, kViewHeight);
    // Views 400 x 300 pixels apart across the map: jumps, as a scroll bar's
    // thumb dragged fast makes them.
    int step = 0;
    for (auto _ : state) {
        const int x = (step * 400) % (bench::kRealisticWidth - kViewWidth);
        const int y = (step * 300) % (bench::kRealisticHeight - kViewHeight);
        ++step;
        view.clear();
        doc.PaintKivo(view.dc, x, y);
    }
    state.counters["drawn_MB"] = static_cast<double>(gdi::deferred_bytes()) / (1 << 20);
}

// Two views 40 pixels apart, shown in turn, as a scroll bar dragged to and
// fro: once both have been drawn their shapes' drawings are kept, so each
// repaint plays them and records nothing.
void BM_ScrollBack(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    Surface view(kViewWidth, kViewHeight);
    bool back = false;
    for (const int x : {1400, 1440}) doc.PaintKivo(view.dc, x, 1500);  // both drawn once, untimed
    for (auto _ : state) {
        view.clear();
        doc.PaintKivo(view.dc, back ? 1400 : 1440, 1500);
        back = !back;
    }
    state.counters["drawn_MB"] = static_cast<double>(gdi::deferred_bytes()) / (1 << 20);
}

// The scroll bars' own steps: one pixel (an arrow of the bar) or 30 pixels (the
// canvas scrolling by itself near its edge), across or down, each step a
// repaint of the whole view as the editor makes it. The surface keeps its last
// view, so a step draws only what scrolled into view.
void BM_ScrollStep(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    const int step = static_cast<int>(state.range(1));
    const bool across = state.range(2) == 0;
    Surface view(kViewWidth, kViewHeight);
    int x = 1400, y = 1500;
    doc.PaintKivo(view.dc, x, y);  // the view scrolled from, untimed
    const gdi::KeptViewCounts before = gdi::kept_view_counts();
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        (across ? x : y) += step;
        view.clear();
        doc.PaintKivo(view.dc, x, y);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const gdi::KeptViewCounts after = gdi::kept_view_counts();
    state.counters["drawn_in_full"] = static_cast<double>(after.full - before.full);
    state.counters["slowest_ms"] = slowest;  // a step that draws the rows or columns ahead
}

void BM_WholeMap(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    double peak = 0, before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_peak_memory();
        before = status_mb("VmRSS:");
        state.ResumeTiming();
        Surface map(bench::kRealisticWidth, bench::kRealisticHeight);
        const gdi::DrawingsNotKept not_kept;  // as the export and print paint the map
        doc.PaintKivo(map.dc, 0, 0);
        peak = peak_memory_mb();
    }
    state.counters["peak_MB"] = peak;
    state.counters["added_MB"] = peak - before;  // the picture is 183 MB
}

void BM_ScaleKivo(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    bool up = true;
    for (auto _ : state) {
        doc.ScaleKivo(up ? 2.0f : 0.5f, nullptr, 1);
        up = !up;
    }
    if (!up) doc.ScaleKivo(0.5f, nullptr, 1);  // back to its own size for the benchmarks after
}

void BM_MvKivo(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    int d = 10;
    for (auto _ : state) {
        doc.MvKivo(d, d, nullptr);
        d = -d;
    }
    if (d < 0) doc.MvKivo(-10, -10, nullptr);  // back in its place
}

void BM_Save(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    const std::string target = folder().filePath("saved.KVO").toStdString();
    for (auto _ : state) doc.SaveAsKivo(target);
}

// A polyline of the realistic kind added to the current layer, as the drawing
// tool adds one (recorded, the layer and the document re-recorded).
void BM_AddObject(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    bench::MapRandom r(kSeed + 1);
    for (auto _ : state) {
        auto rec = records::new_line_info();
        const std::vector<records::PtInfo> pts = bench::realistic::walk(r, 20, bench::kRealisticWidth,
                                                                        bench::kRealisticHeight);
        rec.points = bench::realistic::as_points(pts);
        rec.count = static_cast<int32_t>(pts.size());
        rec.lineStyle = r.in(1, 66);
        rec.opaque = records::kTrue;
        rec.id = rec.name = "L";
        doc.Add_Line(rec);
    }
    close_document();  // it has grown: the next benchmarks of this size open it again
}

// Points spread over the map to pick at.
std::vector<records::PtInfo> pick_points() {
    bench::MapRandom r(kSeed + 2);
    std::vector<records::PtInfo> at(256);
    for (records::PtInfo& p : at) p = {r.in(0, bench::kRealisticWidth - 1), r.in(0, bench::kRealisticHeight - 1)};
    return at;
}

// Picks at points spread over the map, in the current layer.
void BM_Pick(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    const std::vector<records::PtInfo> at = pick_points();
    size_t n = 0;
    for (auto _ : state) {
        const records::PtInfo p = at[n++ % at.size()];
        doc.GetObj(p.x, p.y, 1000.0f);
    }
}

// A pick right after a shape record changed somewhere else: the layer's
// boxes are made anew and the curves near the point narrowed on the way.
void BM_PickAfterChange(benchmark::State& state) {
    document::Map_Kivo& doc = document_of(static_cast<int>(state.range(0)));
    const std::vector<records::PtInfo> at = pick_points();
    size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        { const document::Map_angle elsewhere; }
        state.ResumeTiming();
        const records::PtInfo p = at[n++ % at.size()];
        doc.GetObj(p.x, p.y, 1000.0f);
    }
}

// ---- record, then play back, per line style ----------------------------------------------

std::vector<records::PtInfo> style_polyline() {
    bench::MapRandom r(kSeed);
    std::vector<records::PtInfo> pts;
    records::PtInfo p{400, 600};
    for (int i = 0; i < 20; ++i) {
        pts.push_back(p);
        p.x = std::clamp(p.x + r.in(-150, 150), 0, kViewWidth - 1);
        p.y = std::clamp(p.y + r.in(-150, 150), 0, kViewHeight - 1);
    }
    return pts;
}

platform::Handle record_style(int style, const std::vector<records::PtInfo>& pts) {
    const platform::Handle rec = gdi::create_recording_dc();
    geometry::Terravoss_Line().DRedge(rec, pts, static_cast<int32_t>(pts.size()), style, 0x203040);
    return gdi::close_recording(rec);
}

void BM_RecordPlay(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    const std::vector<records::PtInfo> pts = style_polyline();
    Surface view(kViewWidth, kViewHeight);
    for (auto _ : state) {
        const platform::Handle meta = record_style(style, pts);
        gdi::play_metafile(view.dc, meta);
        gdi::delete_metafile(meta);
    }
}

void BM_Play(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    const std::vector<records::PtInfo> pts = style_polyline();
    Surface view(kViewWidth, kViewHeight);
    const platform::Handle meta = record_style(style, pts);
    for (auto _ : state) gdi::play_metafile(view.dc, meta);
    gdi::delete_metafile(meta);
}

// ---- graded fills, recorded then played -------------------------------------------------

// A graded fill (style, then outline: 0 a circle of 90 points, 1 a random
// polygon of 12 points, both 200 pixels about the view's centre) recorded
// once, then played into the view, as each repaint does.
void BM_GradedFillPlay(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    std::vector<records::PtInfo> pts;
    bench::MapRandom r(kSeed + 3);
    const int n = state.range(1) == 0 ? 90 : 12;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back(state.range(1) == 0 ? records::PtInfo{800 + static_cast<int32_t>(std::lround(200 * std::cos(a))),
                                                            600 + static_cast<int32_t>(std::lround(200 * std::sin(a)))}
                                          : records::PtInfo{800 + r.in(-200, 200), 600 + r.in(-200, 200)});
    }
    const platform::Handle rec = gdi::create_recording_dc();
    geometry::Map_Fill().Fill_Poly_Rgn(rec, pts, n, style, -1, 0xFFFFFF, 0x3366CC);
    const platform::Handle meta = gdi::close_recording(rec);
    Surface view(kViewWidth, kViewHeight);
    for (auto _ : state) gdi::play_metafile(view.dc, meta);
    gdi::delete_metafile(meta);
}

void register_all() {
    // Size by size, so that each size's document is opened once for the
    // benchmarks that share it and only one is held at a time.
    for (const int objects : {10000, 100000, 200000}) {
        const bool big = objects > 10000;
        benchmark::RegisterBenchmark("BM_Open", BM_Open)->Arg(objects)->Unit(benchmark::kMillisecond)->Iterations(big ? 1 : 3);
        benchmark::RegisterBenchmark("BM_OpenFirstView", BM_OpenFirstView)->Arg(objects)->Unit(benchmark::kMillisecond)->Iterations(big ? 1 : 3);
        // A fixed count of views, so that every run scrolls across the same part of the map.
        benchmark::RegisterBenchmark("BM_ScrollRepaint", BM_ScrollRepaint)->Arg(objects)->Unit(benchmark::kMillisecond)->Iterations(12);
        benchmark::RegisterBenchmark("BM_ScrollBack", BM_ScrollBack)->Arg(objects)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ScrollStep", BM_ScrollStep)
            ->ArgsProduct({{objects}, {1, 30}, {0, 1}})
            ->ArgNames({"", "px", "down"})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(64);
        benchmark::RegisterBenchmark("BM_WholeMap", BM_WholeMap)->Arg(objects)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("BM_ScaleKivo", BM_ScaleKivo)->Arg(objects)->Unit(benchmark::kMillisecond)->Iterations(big ? 2 : 4);
        benchmark::RegisterBenchmark("BM_MvKivo", BM_MvKivo)->Arg(objects)->Unit(benchmark::kMillisecond)->Iterations(big ? 2 : 4);
        benchmark::RegisterBenchmark("BM_Save", BM_Save)->Arg(objects)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Pick", BM_Pick)->Arg(objects)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PickAfterChange", BM_PickAfterChange)->Arg(objects)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AddObject", BM_AddObject)->Arg(objects)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RecordPlay", BM_RecordPlay)->DenseRange(1, 66)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Play", BM_Play)->DenseRange(1, 66)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GradedFillPlay", BM_GradedFillPlay)
        ->ArgsProduct({{29, 35, 36, 39}, {0, 1}})
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    return bench::run_document_benchmarks(argc, argv);
}
