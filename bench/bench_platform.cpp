// Drawing costs of the platform layer: polylines drawn directly, recorded and
// played back, a layer recording built from many closed object recordings,
// region fills of gradient bands on very tall shapes, and wide pens.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/gdi.h"
#include "support/drawing_main.h"

namespace {

using namespace platform;
using namespace platform::gdi;

constexpr int kSide = 2000;
constexpr int kLines = 100000;
constexpr int kPoints = 10;
constexpr int kPens = 8;

// 100,000 map-like polylines: short random walks spread over the surface.
const std::vector<Point>& lines() {
    static const std::vector<Point> pts = [] {
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> place(0, kSide - 1), step(-20, 20);
        std::vector<Point> v;
        v.reserve(kLines * kPoints);
        for (int i = 0; i < kLines; ++i) {
            Point p{place(rng), place(rng)};
            for (int k = 0; k < kPoints; ++k) {
                v.push_back(p);
                p.x += step(rng);
                p.y += step(rng);
            }
        }
        return v;
    }();
    return pts;
}

const std::vector<Handle>& pens() {
    static const std::vector<Handle> p = [] {
        std::vector<Handle> v;
        for (int i = 0; i < kPens; ++i)
            v.push_back(create_pen(i % 3 == 2 ? PenDash : PenSolid, i % 4 == 3 ? 2 : 1, rgb(30 * i, 255 - 30 * i, 90)));
        return v;
    }();
    return p;
}

// A memory DC drawing into a bitmap of its own, kSide x kSide unless told.
struct Target {
    explicit Target(int width = kSide, int height = kSide) {
        dc = create_memory_dc();
        bitmap = create_bitmap(width, height);
        old = select_object(dc, bitmap);
    }
    ~Target() {
        select_object(dc, old);
        delete_object(bitmap);
        delete_dc(dc);
    }
    Handle dc, bitmap, old;
};

void draw_lines(Handle dc, int first, int count) {
    const Point* p = lines().data();
    const Handle keep = select_object(dc, pens()[0]);
    for (int i = first; i < first + count; ++i) {
        select_object(dc, pens()[i % kPens]);
        polyline(dc, p + static_cast<size_t>(i) * kPoints, kPoints);
    }
    select_object(dc, keep);
}

void BM_DrawDirect(benchmark::State& state) {
    Target t;
    for (auto _ : state) draw_lines(t.dc, 0, kLines);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DrawDirect)->Unit(benchmark::kMillisecond);

void BM_Record(benchmark::State& state) {
    for (auto _ : state) {
        const Handle rec = create_recording_dc();
        draw_lines(rec, 0, kLines);
        delete_metafile(close_recording(rec));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);

void BM_PlayBack(benchmark::State& state) {
    const Handle rec = create_recording_dc();
    draw_lines(rec, 0, kLines);
    const Handle mf = close_recording(rec);
    Target t;
    for (auto _ : state) play_metafile(t.dc, mf);
    delete_metafile(mf);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlayBack)->Unit(benchmark::kMillisecond);

// One closed recording per object, as the map's objects keep them.
const std::vector<Handle>& objects() {
    static const std::vector<Handle> v = [] {
        std::vector<Handle> out;
        out.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            const Handle rec = create_recording_dc();
            draw_lines(rec, i, 1);
            out.push_back(close_recording(rec));
        }
        return out;
    }();
    return v;
}

void BM_BuildLayerRecording(benchmark::State& state) {
    const std::vector<Handle>& objs = objects();
    for (auto _ : state) {
        const Handle layer = create_recording_dc();
        for (Handle h : objs) play_metafile(layer, h);
        const Handle done = close_recording(layer);
        state.PauseTiming();  // letting the layer go is not part of building it
        delete_metafile(done);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BuildLayerRecording)->Unit(benchmark::kMillisecond);

// The layer recording: every object's recording played into one.
Handle layer_recording() {
    const Handle layer_dc = create_recording_dc();
    for (Handle h : objects()) play_metafile(layer_dc, h);
    return close_recording(layer_dc);
}

void BM_PlayLayer(benchmark::State& state) {
    const Handle layer = layer_recording();
    Target t;
    for (auto _ : state) play_metafile(t.dc, layer);
    delete_metafile(layer);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlayLayer)->Unit(benchmark::kMillisecond);

// A scrolled view: the same layer played into a 400 x 300 window of it.
void BM_PlayLayerSmallView(benchmark::State& state) {
    const Handle layer = layer_recording();
    {
        Target t(400, 300);
        set_viewport_origin(t.dc, -800, -900);
        for (auto _ : state) play_metafile(t.dc, layer);
    }
    delete_metafile(layer);
}
BENCHMARK(BM_PlayLayerSmallView)->Unit(benchmark::kMillisecond);

// The bands of a radial gradient as the fill styles make them: 80 rings, each
// ring less the next one, cut to the shape, on a shape `range(0)` pixels tall,
// seen through a 400 x 300 surface. The cost follows the surface, not the shape.
std::vector<Point> ring_points(int cx, int cy, int radius) {
    std::vector<Point> v;
    for (int i = 0; i < 37; ++i) {
        const double a = i * 3.14 * 10 / 180;
        v.push_back(Point{static_cast<int32_t>(cx + radius * std::cos(a)), static_cast<int32_t>(cy + radius * std::sin(a))});
    }
    return v;
}

void fill_gradient_bands(Handle dc, int tall) {
    const Point shape[4] = {{0, 0}, {300, 0}, {300, tall}, {0, tall}};
    const Handle area = create_polygon_region(shape, 4, FillAlternate);
    const Handle band = create_rect_region(0, 0, 0, 0);
    const Handle piece = create_rect_region(0, 0, 0, 0);
    const int radius = tall / 2;
    std::vector<Point> outer = ring_points(150, tall / 2, radius);
    Handle outer_region = create_polygon_region(outer.data(), 37, FillAlternate);
    for (int k = 80; k >= 1; --k) {
        const std::vector<Point> inner = ring_points(150, tall / 2, radius / 80 * (k - 1));
        const Handle inner_region = create_polygon_region(inner.data(), 37, FillAlternate);
        combine_region_untyped(band, outer_region, inner_region, RgnDiff);
        combine_region_untyped(piece, band, area, RgnAnd);
        const Handle brush = create_solid_brush(rgb(3 * k, 255 - 3 * k, 40));
        fill_region(dc, piece, brush);
        delete_object(brush);
        delete_object(outer_region);
        outer_region = inner_region;
    }
    for (Handle h : {area, band, piece, outer_region}) delete_object(h);
}

void BM_GradientBandsDirect(benchmark::State& state) {
    Target t(400, 300);
    set_viewport_origin(t.dc, 0, -static_cast<int>(state.range(0)) / 2);  // the middle of the shape
    for (auto _ : state) fill_gradient_bands(t.dc, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GradientBandsDirect)->Arg(4096)->Arg(65536)->Arg(1 << 18)->Unit(benchmark::kMillisecond);

void BM_GradientBandsRecordAndPlay(benchmark::State& state) {
    Target t(400, 300);
    set_viewport_origin(t.dc, 0, -static_cast<int>(state.range(0)) / 2);
    for (auto _ : state) {
        const Handle rec = create_recording_dc();
        fill_gradient_bands(rec, static_cast<int>(state.range(0)));
        const Handle mf = close_recording(rec);
        play_metafile(t.dc, mf);
        delete_metafile(mf);
    }
}
BENCHMARK(BM_GradientBandsRecordAndPlay)->Arg(4096)->Arg(65536)->Arg(1 << 18)->Unit(benchmark::kMillisecond);

// Wide pens: a 2,000-pixel zig-zag across a 1280 x 320 surface with a pen
// range(0) pixels wide, in copy mode or (range(1) = 1) in XOR.
void BM_WidePenLine(benchmark::State& state) {
    Target t(1280, 320);
    const Handle pen = create_pen(PenSolid, static_cast<int32_t>(state.range(0)), rgb(32, 80, 160));
    const Handle old = select_object(t.dc, pen);
    if (state.range(1) == 1) set_mix_mode(t.dc, MixXorPen);
    std::vector<Point> zigzag = {{10, 120}};
    for (int i = 0; i < 20; ++i) zigzag.push_back(Point{zigzag.back().x + 60, zigzag.back().y + (i % 2 == 0 ? 80 : -80)});
    for (auto _ : state) polyline(t.dc, zigzag.data(), static_cast<int32_t>(zigzag.size()));
    select_object(t.dc, old);
    delete_object(pen);
}
BENCHMARK(BM_WidePenLine)->ArgsProduct({{2, 4, 8}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 400 small four-point figures of a 2-px pen, as the patterned line styles
// draw them: the same shape all along (range(0) = 0) or each one turned a
// little further, so that hardly two are alike (1).
void BM_WidePenFigures(benchmark::State& state) {
    Target t(1280, 320);
    const Handle pen = create_pen(PenSolid, 2, rgb(32, 80, 160));
    const Handle old = select_object(t.dc, pen);
    const Point hook[4] = {{0, 0}, {7, -3}, {9, 4}, {2, 6}};
    std::vector<Point> figures;
    for (int i = 0; i < 400; ++i) {
        const double a = state.range(0) == 1 ? i * 0.37 : 0.0;
        const Point at{10 + 3 * i, 100 + (i * 7) % 120};
        for (const Point& p : hook)
            figures.push_back(Point{at.x + static_cast<int32_t>(std::lround(p.x * std::cos(a) - p.y * std::sin(a))),
                                    at.y + static_cast<int32_t>(std::lround(p.x * std::sin(a) + p.y * std::cos(a)))});
    }
    for (auto _ : state)
        for (size_t i = 0; i < figures.size(); i += 4) polyline(t.dc, figures.data() + i, 4);
    select_object(t.dc, old);
    delete_object(pen);
}
BENCHMARK(BM_WidePenFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_drawing_benchmarks(argc, argv); }
