// Recording alone: a shape's drawing made into a recording DC and closed, as
// a view does for each shape it meets for the first time. The graded fills
// (styles 29 to 50 on a circle of 90 points 200 px across) and the line
// styles on a 2,000-pixel zig-zag.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/Map_Fill.h"
#include "geometry/Terravoss_Line.h"
#include "platform/gdi.h"
#include "support/drawing_main.h"
#include "support/zigzag.h"

namespace {

using geometry::PtInfo;
namespace gdi = platform::gdi;

std::vector<PtInfo> circle_of_90() {
    std::vector<PtInfo> points;
    for (int i = 0; i < 90; ++i) {
        const double a = 2 * M_PI * i / 90;
        points.push_back({800 + static_cast<int32_t>(std::lround(200 * std::cos(a))),
                          600 + static_cast<int32_t>(std::lround(200 * std::sin(a)))});
    }
    return points;
}

void BM_RecordGradedFill(benchmark::State& state) {
    const auto style = static_cast<int32_t>(state.range(0));
    const std::vector<PtInfo> points = circle_of_90();
    geometry::Map_Fill fill;
    for (auto _ : state) {
        const platform::Handle rec = gdi::create_recording_dc();
        fill.Fill_Poly_Rgn(rec, points, static_cast<int32_t>(points.size()), style, -1, 0xFFFFFF, 0x3366CC);
        gdi::delete_metafile(gdi::close_recording(rec));
    }
}

BENCHMARK(BM_RecordGradedFill)->Arg(29)->Arg(35)->Arg(36)->Arg(40)->Arg(47)->Unit(benchmark::kMicrosecond);

void BM_RecordLineStyle(benchmark::State& state) {
    const auto style = static_cast<int32_t>(state.range(0));
    const std::vector<PtInfo> points = bench::zigzag_2000();
    geometry::Terravoss_Line line;
    for (auto _ : state) {
        const platform::Handle rec = gdi::create_recording_dc();
        line.DRedge(rec, points, static_cast<int32_t>(points.size()), style, 0x2050A0);
        gdi::delete_metafile(gdi::close_recording(rec));
    }
}

BENCHMARK(BM_RecordLineStyle)->DenseRange(1, 66)->Unit(benchmark::kMicrosecond);

}  // namespace
int main(int argc, char** argv) { return bench::run_drawing_benchmarks(argc, argv); }
