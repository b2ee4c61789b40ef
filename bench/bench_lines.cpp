// Every line style on a 2,000-pixel polyline into a memory DC. The time per
// style is the figure to compare against style 1 (a plain polyline).
#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/Terravoss_Line.h"
#include "platform/gdi.h"
#include "support/drawing_main.h"
#include "support/zigzag.h"

namespace {

using geometry::PtInfo;
namespace gdi = platform::gdi;

std::vector<PtInfo> polyline_2000() { return bench::zigzag_2000(); }

void BM_LineStyle(benchmark::State& state) {
    const int32_t style = static_cast<int32_t>(state.range(0));
    const platform::Handle dc = gdi::create_memory_dc();
    const platform::Handle bitmap = gdi::create_bitmap(1280, 320);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    const std::vector<PtInfo> points = polyline_2000();
    geometry::Terravoss_Line line;
    for (auto _ : state) {
        line.DRedge(dc, points, static_cast<int32_t>(points.size()), style, 0x2050A0);
        benchmark::ClobberMemory();
    }
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_dc(dc);
}

BENCHMARK(BM_LineStyle)->DenseRange(1, 66)->Unit(benchmark::kMicrosecond);

// The offset copy of the same polyline, without drawing: the resampling to one
// point per pixel that every pattern style starts with, then the thinning to a
// point every 4 px of the double lines, shaded edges and hit bands.
void BM_OffsetCopy(benchmark::State& state) {
    const std::vector<PtInfo> points = polyline_2000();
    geometry::Terravoss_Line line;
    std::vector<PtInfo> copy;
    for (auto _ : state) {
        copy = points;
        int32_t count = static_cast<int32_t>(copy.size());
        line.GetdbLinePt(copy, count, 12.0f);
        benchmark::DoNotOptimize(copy.data());
    }
}

BENCHMARK(BM_OffsetCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_drawing_benchmarks(argc, argv); }
