// The fixed cost of small drawing calls into a memory DC: the figures of the
// pattern line styles are many tiny regions and short polylines.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/gdi.h"
#include "support/drawing_main.h"

namespace {

namespace gdi = platform::gdi;
using platform::Handle;
using platform::Point;

// A memory DC over a 1280 x 320 bitmap for the time of a benchmark.
class Surface {
public:
    Surface() : dc_(gdi::create_memory_dc()), bitmap_(gdi::create_bitmap(1280, 320)) {
        old_ = gdi::select_object(dc_, bitmap_);
    }
    ~Surface() {
        gdi::select_object(dc_, old_);
        gdi::delete_object(bitmap_);
        gdi::delete_dc(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Handle dc() const { return dc_; }

private:
    Handle dc_, bitmap_, old_ = platform::kNoHandle;
};

// 200 blocks of a railway line along a slanted line: 9 px long, `width` px wide.
std::vector<std::array<Point, 5>> railway_blocks(double width) {
    std::vector<std::array<Point, 5>> blocks;
    const double ux = 0.6, uy = 0.8;  // along the line
    for (int i = 0; i < 200; ++i) {
        const double x = 10 + 6.0 * (i % 100), y = 20 + 8.0 * (i % 30);
        const Point a{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        const Point b{static_cast<int32_t>(x + 9 * ux), static_cast<int32_t>(y + 9 * uy)};
        const Point c{static_cast<int32_t>(std::lround(b.x + width * uy)), static_cast<int32_t>(std::lround(b.y - width * ux))};
        const Point d{static_cast<int32_t>(std::lround(a.x + width * uy)), static_cast<int32_t>(std::lround(a.y - width * ux))};
        blocks.push_back({a, b, c, d, a});
    }
    return blocks;
}

// Blocks as the railway styles draw them: a region filled with a brush, then,
// when `outline` is set, the block's outline.
void run_blocks(benchmark::State& state, double width, bool outline) {
    const Surface s;
    const auto blocks = railway_blocks(width);
    const Handle brush = gdi::create_solid_brush(0x2050A0);
    for (auto _ : state) {
        for (const auto& block : blocks) {
            const Handle region = gdi::create_polygon_region(block.data(), 5, gdi::FillAlternate);
            gdi::fill_region(s.dc(), region, brush);
            gdi::delete_object(region);
            if (outline) gdi::polyline(s.dc(), block.data(), 5);
        }
        benchmark::ClobberMemory();
    }
    gdi::delete_object(brush);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}

void BM_RailwayBlocks(benchmark::State& state) { run_blocks(state, static_cast<double>(state.range(0)), true); }
BENCHMARK(BM_RailwayBlocks)->Arg(2)->Arg(5);

// The same blocks in one call, alternating between two brushes as the
// railway styles do.
void BM_RailwayBlocksInOneCall(benchmark::State& state) {
    const Surface s;
    const auto blocks = railway_blocks(static_cast<double>(state.range(0)));
    const Handle white = gdi::create_solid_brush(0xFFFFFF), colour = gdi::create_solid_brush(0x2050A0);
    std::vector<Point> points;
    std::vector<int32_t> counts;
    std::vector<Handle> brushes;
    for (const auto& block : blocks) {
        points.insert(points.end(), block.begin(), block.end());
        counts.push_back(5);
        brushes.push_back(brushes.size() % 2 ? colour : white);
    }
    for (auto _ : state) {
        gdi::fill_and_trace_polygons(s.dc(), points.data(), counts.data(), brushes.data(),
                                     static_cast<int32_t>(blocks.size()));
        benchmark::ClobberMemory();
    }
    gdi::delete_object(white);
    gdi::delete_object(colour);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_RailwayBlocksInOneCall)->Arg(2)->Arg(5);

// The fills alone, each without a region handle of its own.
void BM_FillPolygonRegion(benchmark::State& state) {
    const Surface s;
    const auto blocks = railway_blocks(2.0);
    const Handle brush = gdi::create_solid_brush(0x2050A0);
    for (auto _ : state) {
        for (const auto& block : blocks) gdi::fill_polygon_region(s.dc(), block.data(), 5, gdi::FillAlternate, brush);
        benchmark::ClobberMemory();
    }
    gdi::delete_object(brush);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_FillPolygonRegion);

// The region part alone: create, fill and delete.
void BM_RegionFill(benchmark::State& state) { run_blocks(state, 2.0, false); }
BENCHMARK(BM_RegionFill);

// The parts of a region fill on their own: making and deleting the regions,
// and filling regions made beforehand.
void BM_RegionCreateDelete(benchmark::State& state) {
    const auto blocks = railway_blocks(2.0);
    for (auto _ : state) {
        for (const auto& block : blocks)
            gdi::delete_object(gdi::create_polygon_region(block.data(), 5, gdi::FillAlternate));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_RegionCreateDelete);

void BM_RegionFillOnly(benchmark::State& state) {
    const Surface s;
    const auto blocks = railway_blocks(2.0);
    std::vector<Handle> regions;
    for (const auto& block : blocks) regions.push_back(gdi::create_polygon_region(block.data(), 5, gdi::FillAlternate));
    const Handle brush = gdi::create_solid_brush(0x2050A0);
    for (auto _ : state) {
        for (const Handle region : regions) gdi::fill_region(s.dc(), region, brush);
        benchmark::ClobberMemory();
    }
    for (const Handle region : regions) gdi::delete_object(region);
    gdi::delete_object(brush);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_RegionFillOnly);

// 500 ticks of 10 px in every direction, each its own 2-point polyline.
void BM_Ticks(benchmark::State& state) {
    const Surface s;
    std::vector<std::array<Point, 2>> ticks;
    for (int i = 0; i < 500; ++i) {
        const double a = i * 0.37;
        const Point p{40 + (i * 7) % 1200, 40 + (i * 13) % 240};
        ticks.push_back({p, Point{p.x + static_cast<int32_t>(std::lround(10 * std::cos(a))),
                                  p.y + static_cast<int32_t>(std::lround(10 * std::sin(a)))}});
    }
    for (auto _ : state) {
        for (const auto& t : ticks) gdi::polyline(s.dc(), t.data(), 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ticks.size()));
}
BENCHMARK(BM_Ticks);

// The same ticks in one poly_polyline call.
void BM_TicksInOneCall(benchmark::State& state) {
    const Surface s;
    std::vector<Point> points;
    std::vector<int32_t> counts;
    for (int i = 0; i < 500; ++i) {
        const double a = i * 0.37;
        const Point p{40 + (i * 7) % 1200, 40 + (i * 13) % 240};
        points.insert(points.end(), {p, Point{p.x + static_cast<int32_t>(std::lround(10 * std::cos(a))),
                                              p.y + static_cast<int32_t>(std::lround(10 * std::sin(a)))}});
        counts.push_back(2);
    }
    for (auto _ : state) {
        gdi::poly_polyline(s.dc(), points.data(), counts.data(), static_cast<int32_t>(counts.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(counts.size()));
}
BENCHMARK(BM_TicksInOneCall);

// 400 four-point figures of 3 short segments (1 to 9 px), as the forked
// styles draw them: one after the other along a zig-zag, so the pixels they
// set are mostly in the cache and the fixed cost of a call shows.
std::vector<std::array<Point, 4>> short_figures() {
    std::vector<std::array<Point, 4>> figures;
    for (int i = 0; i < 400; ++i) {
        const Point a{20 + 3 * i, 40 + 4 * (i % 50 < 25 ? i % 50 : 50 - i % 50)};
        const Point b{a.x + 1 + i % 9, a.y + (i % 5) - 2};
        const Point c{b.x - (i % 4), b.y + 1 + (i * 7) % 9};
        figures.push_back({a, b, c, Point{a.x - (i % 3), c.y - (i % 6)}});
    }
    return figures;
}

void BM_ShortFigures(benchmark::State& state) {
    const Surface s;
    const auto figures = short_figures();
    for (auto _ : state) {
        for (const auto& f : figures) gdi::polyline(s.dc(), f.data(), 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(figures.size()));
}
BENCHMARK(BM_ShortFigures);

// One 10-pixel tick drawn over and over: the fixed cost of a 2-point call
// with its pixels in the cache.
void BM_SameTick(benchmark::State& state) {
    const Surface s;
    const Point tick[2] = {{100, 100}, {109, 104}};
    for (auto _ : state) gdi::polyline(s.dc(), tick, 2);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SameTick);

// The handle table alone: looking up a live handle, and making and deleting
// the objects the pattern styles make per figure.
void BM_HandleLookUp(benchmark::State& state) {
    const Handle brush = gdi::create_solid_brush(0x2050A0);
    for (auto _ : state) benchmark::DoNotOptimize(platform::handle_kind(brush));
    gdi::delete_object(brush);
}
BENCHMARK(BM_HandleLookUp);

void BM_ObjectCreateDelete(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const Handle h = which == 0   ? gdi::create_rect_region(1, 2, 30, 40)
                         : which == 1 ? gdi::create_solid_brush(0x2050A0)
                                      : gdi::create_pen(gdi::PenSolid, 1, 0x2050A0);
        gdi::delete_object(h);
    }
}
BENCHMARK(BM_ObjectCreateDelete)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

int main(int argc, char** argv) { return bench::run_drawing_benchmarks(argc, argv); }
