// The fixed cost of small drawing calls into a memory DC: the figures of the
// pattern line styles are many tiny regions and short polylines.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <vector>

#include "platform/gdi.h"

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

// One block as the railway styles draw it: a region filled with a brush, then
// the block's outline.
void BM_RailwayBlocks(benchmark::State& state) {
    const Surface s;
    const auto blocks = railway_blocks(static_cast<double>(state.range(0)));
    const Handle brush = gdi::create_solid_brush(0x2050A0);
    for (auto _ : state) {
        for (const auto& block : blocks) {
            const Handle region = gdi::create_polygon_region(block.data(), 5, gdi::FillAlternate);
            gdi::fill_region(s.dc(), region, brush);
            gdi::delete_object(region);
            gdi::polyline(s.dc(), block.data(), 5);
        }
        benchmark::ClobberMemory();
    }
    gdi::delete_object(brush);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_RailwayBlocks)->Arg(2)->Arg(5);

// The region part alone: create, fill and delete.
void BM_RegionFill(benchmark::State& state) {
    const Surface s;
    const auto blocks = railway_blocks(2.0);
    const Handle brush = gdi::create_solid_brush(0x2050A0);
    for (auto _ : state) {
        for (const auto& block : blocks) {
            const Handle region = gdi::create_polygon_region(block.data(), 5, gdi::FillAlternate);
            gdi::fill_region(s.dc(), region, brush);
            gdi::delete_object(region);
        }
        benchmark::ClobberMemory();
    }
    gdi::delete_object(brush);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
