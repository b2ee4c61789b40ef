// The calls that draw many small figures at once or without a region of
// their own (poly_polyline, fill_polygon_region), and the reuse of small thin
// figures met before: each must draw exactly what the plain calls draw.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/recording.h"
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

std::vector<Point> moved(std::vector<Point> p, Point by) {
    for (Point& q : p) q = Point{q.x + by.x, q.y + by.y};
    return p;
}

// The same figure with every vertex given twice: the repeated vertices draw
// nothing of their own, and the figure is too long to be taken as a small one.
std::vector<Point> doubled(const std::vector<Point>& p) {
    std::vector<Point> out;
    for (const Point& q : p) out.insert(out.end(), {q, q});
    return out;
}

// A block filled and outlined: in one fill_and_trace_polygons call, or the
// long way, as a region fill and a polyline.
void fill_and_trace(Handle dc, bool one_call, const Point* p, int32_t n, Handle brush) {
    if (one_call) {
        fill_and_trace_polygons(dc, p, &n, &brush, 1);
        return;
    }
    if (brush != kNoHandle) fill_polygon_region(dc, p, n, FillAlternate, brush);
    polyline(dc, p, n);
}

// What a recording holds, in the terms a caller can compare.
struct Drawn {
    CommandKind kind;
    std::vector<Point> points;
    PenInfo pen;
    BrushInfo brush;
    int32_t mix;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

template <class Draw>
std::vector<Drawn> recorded(Draw draw, QImage* played = nullptr) {
    const Handle rec = create_recording_dc();
    draw(rec);
    const Handle mf = close_recording(rec);
    std::vector<Drawn> out;
    for (const RecordedCommand& c : metafile_commands(mf))
        out.push_back(Drawn{c.kind, c.points, c.pen, c.brush, c.mix_mode});
    if (played) {
        Surface s(40, 36);
        play_metafile(s.dc, mf);
        *played = s.image();
    }
    delete_metafile(mf);
    return out;
}

// ---- poly_polyline -------------------------------------------------------------

struct PenCase {
    const char* name;
    int32_t style, width, mix;
};

const PenCase kPens[] = {
    {"thin solid", PenSolid, 1, MixCopyPen}, {"thin dashed", PenDash, 1, MixCopyPen},
    {"thin xor", PenSolid, 1, MixXorPen},    {"wide", PenSolid, 3, MixCopyPen},
    {"wide xor", PenSolid, 4, MixXorPen},
};

// Figures that cross each other (so XOR shows each call's own pixels), leave
// the surface, and have too few points to draw.
const std::vector<std::vector<Point>> kFigures = {
    {{2, 2}, {30, 20}},
    {{5, 30}, {20, 3}, {35, 28}},
    {{-5, 10}, {12, 14}},
    {{30, 30}},
    {},
    {{10, 10}, {10, 10}},
    {{38, 2}, {45, 9}, {33, 16}, {38, 2}},
    {{1, 34}, {3, 31}, {6, 35}, {9, 30}, {12, 34}, {15, 31}, {18, 35}, {21, 30}},
};

TEST(FigureCalls, PolyPolylineDrawsEachPolylineAsPolylineDoes) {
    std::vector<Point> all;
    std::vector<int32_t> counts;
    for (const auto& f : kFigures) {
        all.insert(all.end(), f.begin(), f.end());
        counts.push_back(static_cast<int32_t>(f.size()));
    }
    for (const PenCase& pen : kPens) {
        SCOPED_TRACE(pen.name);
        auto one_call = [&](Handle dc) {
            ScopedPen p(dc, pen.style, pen.width, kRed);
            set_mix_mode(dc, pen.mix);
            EXPECT_TRUE(poly_polyline(dc, all.data(), counts.data(), static_cast<int32_t>(counts.size())));
        };
        auto one_by_one = [&](Handle dc) {
            ScopedPen p(dc, pen.style, pen.width, kRed);
            set_mix_mode(dc, pen.mix);
            for (const auto& f : kFigures)
                if (f.size() >= 2) polyline(dc, f.data(), static_cast<int32_t>(f.size()));
        };
        for (Point origin : {Point{0, 0}, Point{-7, 4}}) {
            Surface a(40, 36), b(40, 36);
            set_viewport_origin(a.dc, origin.x, origin.y);
            set_viewport_origin(b.dc, origin.x, origin.y);
            one_call(a.dc);
            one_by_one(b.dc);
            EXPECT_EQ(a.image(), b.image()) << "origin " << origin.x << "," << origin.y;
        }
        QImage played_a, played_b;
        EXPECT_EQ(recorded(one_call, &played_a), recorded(one_by_one, &played_b));
        EXPECT_EQ(played_a, played_b);
    }
}

TEST(FigureCalls, PolyPolylineRefusesBadArguments) {
    Surface s(20, 20);
    const Point pts[3] = {{1, 1}, {10, 10}, {15, 2}};
    const int32_t good[1] = {3};
    const int32_t negative[2] = {2, -1};
    const int32_t beyond[2] = {3, (1 << 24)};  // more points than any call may pass
    EXPECT_FALSE(poly_polyline(kNoHandle, pts, good, 1));
    EXPECT_FALSE(poly_polyline(s.dc, pts, good, -1));
    EXPECT_FALSE(poly_polyline(s.dc, pts, nullptr, 1));
    EXPECT_FALSE(poly_polyline(s.dc, nullptr, good, 1));
    EXPECT_FALSE(poly_polyline(s.dc, pts, negative, 2));
    EXPECT_FALSE(poly_polyline(s.dc, pts, beyond, 2));
    EXPECT_TRUE(s.marked().empty());  // a refused call draws nothing, not even its good part
    EXPECT_TRUE(poly_polyline(s.dc, pts, good, 0));
    EXPECT_TRUE(poly_polyline(s.dc, pts, good, 1));
    EXPECT_FALSE(s.marked().empty());
}

// ---- fill_polygon_region ---------------------------------------------------------

// Blocks as a railway line draws them, turned in steps of 15 degrees, and a
// few other figures: small, crossing, degenerate, many-sided.
std::vector<std::vector<Point>> fill_figures() {
    std::vector<std::vector<Point>> out;
    for (int step = 0; step < 24; ++step) {
        const double a = step * M_PI / 12, c = std::cos(a), s = std::sin(a);
        for (int w : {2, 5}) {
            const Point along{static_cast<int32_t>(std::lround(9 * c)), static_cast<int32_t>(std::lround(9 * s))};
            const Point across{static_cast<int32_t>(std::lround(-w * s)), static_cast<int32_t>(std::lround(w * c))};
            out.push_back({{0, 0}, along, {along.x + across.x, along.y + across.y}, across, {0, 0}});
        }
    }
    out.push_back({{0, 0}, {12, 12}, {12, 0}, {0, 12}});                        // a bow tie
    out.push_back({{0, 0}, {6, 6}, {12, 12}});                                  // no area
    out.push_back({{3, 3}, {9, 3}});                                            // two points
    out.push_back({{0, 0}, {20, 1}, {2, 20}, {19, 19}, {10, 0}, {0, 10}, {20, 10}, {10, 20}, {5, 5}});  // nine
    out.push_back({{0, 0}, {3, 25}, {6, 0}});                                   // taller than a cached one
    return out;
}

struct FillCase {
    const char* name;
    bool hatched;
    int32_t mix;
    int32_t mode;
};

const FillCase kFills[] = {
    {"solid", false, MixCopyPen, FillAlternate},
    {"solid xor", false, MixXorPen, FillAlternate},
    {"hatched", true, MixCopyPen, FillAlternate},
    {"winding", false, MixCopyPen, FillWinding},
};

// Where the figure goes: on the surface, across each of its edges, out in the
// region space brought back by the origin, and beyond the region space.
struct Placement {
    Point move, origin;
};
const Placement kPlaces[] = {
    {{12, 10}, {0, 0}}, {{30, 8}, {0, 0}},  {{-4, 20}, {0, 0}},  {{10, -5}, {0, 0}},
    {{20, 30}, {0, 0}}, {{12, 10}, {0, 0}}, {{(1 << 18) - 30, 5}, {-(1 << 18) + 40, 0}},
    {{(1 << 18) + 10, 5}, {-(1 << 18), 0}},  {{3, 4}, {6, 9}},
};

TEST(FigureCalls, FillPolygonRegionFillsAsARegionOfItsOwn) {
    for (const FillCase& fc : kFills) {
        SCOPED_TRACE(fc.name);
        auto brush = [&] { return fc.hatched ? create_hatch_brush(HatchCross, kBlue) : create_solid_brush(kBlue); };
        for (const auto& figure : fill_figures()) {
            // Each figure at every place twice, so the second time it is met
            // again: in one call, or through a region made for it.
            auto fill = [&](Handle dc, bool one_call) {
                const Handle b = brush();
                set_mix_mode(dc, fc.mix);
                for (int round = 0; round < 2; ++round)
                    for (const Placement& at : kPlaces) {
                        set_viewport_origin(dc, at.origin.x, at.origin.y);
                        const auto p = moved(figure, at.move);
                        const auto n = static_cast<int32_t>(p.size());
                        if (one_call) {
                            EXPECT_TRUE(fill_polygon_region(dc, p.data(), n, fc.mode, b));
                            continue;
                        }
                        const Handle r = create_polygon_region(p.data(), n, fc.mode);
                        fill_region(dc, r, b);
                        delete_object(r);
                    }
                delete_object(b);
            };
            auto one_call = [&](Handle dc) { fill(dc, true); };
            auto with_a_region = [&](Handle dc) { fill(dc, false); };
            Surface a(40, 36), b(40, 36);
            one_call(a.dc);
            with_a_region(b.dc);
            ASSERT_EQ(a.image(), b.image()) << ::testing::PrintToString(figure);
            QImage played_a, played_b;
            ASSERT_EQ(recorded(one_call, &played_a), recorded(with_a_region, &played_b));
            ASSERT_EQ(played_a, played_b) << ::testing::PrintToString(figure);
        }
    }
}

// Many different figures one after another, so that the figures the thread
// keeps are pushed out and met again: each fill is still its own figure's.
TEST(FigureCalls, FillPolygonRegionAfterManyOthers) {
    std::mt19937 random(26);
    std::uniform_int_distribution<int> coord(0, 14), count(3, 8);
    std::vector<std::vector<Point>> figures;
    for (int i = 0; i < 400; ++i) {
        std::vector<Point> p = random_figure(random, count, coord);
        figures.push_back(p);
        p.back().y += 1;  // a near-alike key
        figures.push_back(p);
    }
    const Handle brush = create_solid_brush(kBlue);
    for (int pass = 0; pass < 2; ++pass) {
        std::shuffle(figures.begin(), figures.end(), random);
        for (const auto& f : figures) {
            Surface a(24, 24), b(24, 24);
            const auto p = moved(f, Point{4, 5});
            const auto n = static_cast<int32_t>(p.size());
            ASSERT_TRUE(fill_polygon_region(a.dc, p.data(), n, FillAlternate, brush));
            const Handle r = create_polygon_region(p.data(), n, FillAlternate);
            fill_region(b.dc, r, brush);
            delete_object(r);
            ASSERT_EQ(a.image(), b.image()) << ::testing::PrintToString(f) << " pass " << pass;
        }
    }
    delete_object(brush);
}

TEST(FigureCalls, FillPolygonRegionRefusesBadArguments) {
    Surface s(20, 20);
    const Point tri[3] = {{1, 1}, {15, 2}, {8, 14}};
    const Handle brush = create_solid_brush(kBlue);
    const Handle dead = create_solid_brush(kBlue);
    delete_object(dead);
    EXPECT_FALSE(fill_polygon_region(s.dc, tri, 3, FillAlternate, dead));
    EXPECT_FALSE(fill_polygon_region(kNoHandle, tri, 3, FillAlternate, brush));
    EXPECT_FALSE(fill_polygon_region(s.dc, tri, 3, 7, brush));
    EXPECT_FALSE(fill_polygon_region(s.dc, tri, -1, FillAlternate, brush));
    EXPECT_FALSE(fill_polygon_region(s.dc, nullptr, 3, FillAlternate, brush));
    EXPECT_TRUE(s.marked().empty());
    EXPECT_TRUE(fill_polygon_region(s.dc, tri, 2, FillAlternate, brush));  // an empty region, filled
    EXPECT_TRUE(s.marked().empty());
    EXPECT_TRUE(fill_polygon_region(s.dc, tri, 3, FillAlternate, brush));
    EXPECT_FALSE(s.marked().empty());
    delete_object(brush);
}

// ---- fill_and_trace_polygons -----------------------------------------------------

// Blocks one after another along a line, sharing their ends as a railway's
// do (so each fill covers part of the last block's outline), placed on the
// surface, across its edges and beyond the region space, plus figures that
// take the general way: many-sided, with too few points, too tall to keep.
std::vector<std::vector<Point>> trace_figures() {
    std::vector<std::vector<Point>> out;
    for (const auto& f : fill_figures())
        for (const Placement& at : kPlaces)
            if (at.origin.x == 0 && at.origin.y == 0) out.push_back(moved(f, at.move));
    for (int i = 0; i < 12; ++i) {  // a chain of blocks down a slope
        const Point a{2 + 3 * i, 3 + 2 * i}, b{5 + 3 * i, 5 + 2 * i};
        out.push_back({a, b, {b.x - 2, b.y + 3}, {a.x - 2, a.y + 3}, a});
    }
    out.push_back({{3, 3}});
    out.push_back({});
    return out;
}

TEST(FigureCalls, FillAndTracePolygonsAsFillsAndPolylinesInTurn) {
    const std::vector<std::vector<Point>> figures = trace_figures();
    std::vector<Point> all;
    std::vector<int32_t> counts;
    for (const auto& f : figures) {
        all.insert(all.end(), f.begin(), f.end());
        counts.push_back(static_cast<int32_t>(f.size()));
    }
    struct Brushes {
        const char* name;
        bool hatched, none;
    };
    for (const PenCase& pen : kPens) {
        for (const Brushes& kind : {Brushes{"solid", false, false}, Brushes{"hatched", true, false},
                                    Brushes{"no brush", false, true}}) {
            SCOPED_TRACE(std::string(pen.name) + ", " + kind.name);
            auto make = [&](Colour c) {
                if (kind.none) return kNoHandle;
                return kind.hatched ? create_hatch_brush(HatchCross, c) : create_solid_brush(c);
            };
            auto draw = [&](Handle dc, bool one_call) {
                const Handle white = make(kWhite), blue = make(kBlue);
                std::vector<Handle> brushes;
                for (size_t i = 0; i < figures.size(); ++i) brushes.push_back(i % 2 ? blue : white);
                ScopedPen p(dc, pen.style, pen.width, kRed);
                set_mix_mode(dc, pen.mix);
                if (one_call) {
                    EXPECT_TRUE(fill_and_trace_polygons(dc, all.data(), counts.data(), brushes.data(),
                                                        static_cast<int32_t>(counts.size())));
                } else {
                    for (size_t i = 0; i < figures.size(); ++i) {
                        const auto& f = figures[i];
                        const auto n = static_cast<int32_t>(f.size());
                        if (brushes[i] != kNoHandle) fill_polygon_region(dc, f.data(), n, FillAlternate, brushes[i]);
                        if (n >= 2) polyline(dc, f.data(), n);
                    }
                }
                if (white) delete_object(white);
                if (blue) delete_object(blue);
            };
            for (Point origin : {Point{0, 0}, Point{-6, 5}}) {
                for (int width : {40, 45}) {
                    Surface a(width, 36, kBlack), b(width, 36, kBlack);
                    set_viewport_origin(a.dc, origin.x, origin.y);
                    set_viewport_origin(b.dc, origin.x, origin.y);
                    for (int round = 0; round < 2; ++round) {  // the second time every block is met again
                        draw(a.dc, true);
                        draw(b.dc, false);
                    }
                    ASSERT_EQ(a.image(), b.image()) << "origin " << origin.x << "," << origin.y << " width " << width;
                }
            }
            QImage played_a, played_b;
            EXPECT_EQ(recorded([&](Handle dc) { draw(dc, true); }, &played_a),
                      recorded([&](Handle dc) { draw(dc, false); }, &played_b));
            EXPECT_EQ(played_a, played_b);
        }
    }
}

TEST(FigureCalls, FillAndTracePolygonsRefusesBadArguments) {
    Surface s(20, 20);
    const Point pts[5] = {{1, 1}, {10, 2}, {9, 9}, {2, 8}, {1, 1}};
    const int32_t five[1] = {5};
    const Handle good = create_solid_brush(kBlue);
    const Handle dead = create_solid_brush(kBlue);
    delete_object(dead);
    const Handle brushes[2] = {good, dead};
    const int32_t two[2] = {5, 0};
    EXPECT_FALSE(fill_and_trace_polygons(kNoHandle, pts, five, brushes, 1));
    EXPECT_FALSE(fill_and_trace_polygons(s.dc, pts, two, brushes, 2));  // the dead brush of the second
    EXPECT_FALSE(fill_and_trace_polygons(s.dc, pts, five, nullptr, 1));
    EXPECT_FALSE(fill_and_trace_polygons(s.dc, pts, nullptr, brushes, 1));
    EXPECT_FALSE(fill_and_trace_polygons(s.dc, nullptr, five, brushes, 1));
    EXPECT_FALSE(fill_and_trace_polygons(s.dc, pts, five, brushes, -1));
    EXPECT_TRUE(s.marked().empty());  // nothing of a refused call is drawn
    EXPECT_TRUE(fill_and_trace_polygons(s.dc, pts, five, brushes, 1));
    EXPECT_EQ(s.at(5, 5), kBlue);
    EXPECT_EQ(s.at(1, 1), kBlack);  // the outline over the fill
    delete_object(good);
}

// Many figures that differ only in one point, drawn once and then again, so
// that some share a slot of the cache and push each other out: each is drawn
// as its own points say, whichever point it is that differs.
TEST(FigureCalls, FiguresThatDifferInOnePointAreNotMixedUp) {
    for (size_t n = 3; n <= 6; ++n) {
        std::vector<Point> base(n);
        for (size_t k = 0; k < n; ++k) base[k] = Point{static_cast<int32_t>(k % 3) * 4 - 4, static_cast<int32_t>(k / 3) * 5 - 3};
        for (size_t moved_point : {size_t{2}, n - 1}) {
            std::vector<std::vector<Point>> variants;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    std::vector<Point> p = base;
                    p[moved_point] = Point{dx, dy};
                    variants.push_back(p);
                }
            for (int round = 0; round < 2; ++round) {
                Surface a(182, 182), b(182, 182);
                for (Surface* s : {&a, &b}) {
                    ScopedPen pen(s->dc, PenSolid, 1, kRed);
                    for (size_t i = 0; i < variants.size(); ++i) {  // each in a cell of its own
                        const Point cell{7 + 14 * static_cast<int32_t>(i % 13), 7 + 14 * static_cast<int32_t>(i / 13)};
                        const auto p = s == &a ? moved(variants[i], cell) : doubled(moved(variants[i], cell));
                        polyline(s->dc, p.data(), static_cast<int32_t>(p.size()));
                    }
                }
                ASSERT_EQ(a.image(), b.image()) << n << " points, point " << moved_point << " moved, round " << round;
            }
        }
    }
}

// Tall figures kept on a tall surface, then met on a short one of the same
// row length, where they reach past the bottom: one polyline, and two short
// strokes far apart in one call (a figure of two parts). They are cut there,
// as the long way cuts them.
TEST(FigureCalls, AFigureKeptOnATallSurfaceIsCutOnAShortOne) {
    const std::vector<Point> tall = {{10, 2}, {10, 57}, {14, 57}};
    const std::vector<Point> strokes = {{20, 2}, {24, 4}, {20, 150}, {24, 152}};
    const int32_t twos[2] = {2, 2};
    for (int height : {30, 100, 130}) {  // below the figures, and on both sides of the size that places by box
        Surface keep(150, 200), a(150, height), b(150, height);
        for (Surface* s : {&keep, &a, &b}) {
            ScopedPen pen(s->dc, PenSolid, 1, kRed);
            const auto p = s == &b ? doubled(tall) : tall;
            polyline(s->dc, p.data(), static_cast<int32_t>(p.size()));
            if (s == &b) {
                polyline(s->dc, &strokes[0], 2);
                polyline(s->dc, &strokes[2], 2);
            } else {
                poly_polyline(s->dc, strokes.data(), twos, 2);
            }
        }
        EXPECT_EQ(a.image(), b.image()) << "height " << height;
    }
}

// A long railway in one call, its blocks taken a stretch at a time: blocks
// the cache cannot draw (off the surface, with no brush, too big to keep)
// fall in the middle of a stretch and on its ends, and each block still
// draws in turn as it does on its own.
TEST(FigureCalls, FillAndTracePolygonsOverManyBlocks) {
    std::vector<Point> all;
    std::vector<int32_t> counts;
    std::vector<bool> filled;
    for (int i = 0; i < 700; ++i) {  // each in a cell of its own, 10 px square
        const int x = 3 + 10 * (i % 30), y = 10 * (i / 30);
        Point a{x, y}, b{x + 6, y + 4};
        if (i % 97 == 0) b = Point{x + 70, y + 50};  // too big to keep
        if (i % 256 == 0) a = Point{-30, y};         // reaching off the surface, first of a stretch
        const Point block[5] = {a, b, {b.x - 3, b.y + 4}, {a.x - 3, a.y + 4}, a};
        all.insert(all.end(), block, block + 5);
        counts.push_back(5);
        filled.push_back(i % 256 != 200 && i % 41 != 7);  // some with no brush
    }
    const Handle white = create_solid_brush(kWhite), blue = create_solid_brush(kBlue);
    std::vector<Handle> brushes;
    for (size_t i = 0; i < counts.size(); ++i) brushes.push_back(!filled[i] ? kNoHandle : i % 2 ? blue : white);
    Surface a(300, 240, kBlack), b(300, 240, kBlack);
    for (Surface* s : {&a, &b}) {
        ScopedPen pen(s->dc, PenSolid, 1, kRed);
        for (int round = 0; round < 2; ++round) {
            if (s == &a) {
                EXPECT_TRUE(fill_and_trace_polygons(s->dc, all.data(), counts.data(), brushes.data(),
                                                    static_cast<int32_t>(counts.size())));
                continue;
            }
            for (size_t i = 0; i < counts.size(); ++i) fill_and_trace(s->dc, false, all.data() + 5 * i, 5, brushes[i]);
        }
    }
    EXPECT_EQ(a.image(), b.image());
    delete_object(white);
    delete_object(blue);
}

// Blocks of many shapes, then as many too big to keep, which take the slots
// of the first ones as they are worked out, then the first ones again: those
// the cache still holds draw as they did, none from what a big one left.
TEST(FigureCalls, BlocksTooBigToKeepLeaveTheKeptOnesAlone) {
    auto block = [](Point a, int dx, int dy, int side) {
        const Point b{a.x + dx, a.y + dy};
        return std::vector<Point>{a, b, {b.x - side, b.y + dx}, {a.x - side, a.y + dx}, a};
    };
    std::vector<std::vector<Point>> small, big;
    for (int i = 0; i < 200; ++i) {
        const Point at{10 + 14 * (i % 20), 6 + 12 * (i / 20)};
        small.push_back(block(at, 4 + i % 5, i / 5 % 4, 1 + i / 20 % 3));
        big.push_back(block(Point{at.x + 2, at.y}, 14 + i % 3, i / 3 % 5, 13 + i / 15 % 4));
    }
    const Handle blue = create_solid_brush(kBlue);
    Surface a(300, 240, kBlack), b(300, 240, kBlack);
    for (Surface* s : {&a, &b}) {
        ScopedPen pen(s->dc, PenSolid, 1, kRed);
        for (const auto* figures : {&small, &big, &small}) {
            for (const auto& f : *figures) fill_and_trace(s->dc, s == &a, f.data(), 5, blue);
        }
    }
    EXPECT_EQ(a.image(), b.image());
    delete_object(blue);
}

// ---- thin figures met again --------------------------------------------------------

// Small thin figures (2 to 6 points, open and closed) drawn at many places,
// on surfaces of two widths (so two row lengths) and on one big enough for
// figures met again to be placed by their box, next to the surface's edges
// and partly off it: each time they set the pixels the same figure sets when
// drawn the long way.
TEST(FigureCalls, RepeatedThinFiguresDrawAsFreshOnes) {
    std::mt19937 random(61);
    std::uniform_int_distribution<int> coord(-9, 9), count(2, 6);
    std::vector<std::vector<Point>> figures = {
        {{0, 0}, {9, 7}, {11, 5}, {2, -2}, {0, 0}},  // a block's outline
        {{0, 0}, {1, 1}},                           // one pixel
        {{0, 0}, {0, 0}},                           // none
        {{0, 0}, {40, 3}, {2, 30}},                 // too many pixels to keep
    };
    for (int i = 0; i < 300; ++i) {
        std::vector<Point> p = random_figure(random, count, coord);
        figures.push_back(p);
    }
    // Figures of each count, then the same with one coordinate of one point
    // moved by a pixel: each is a figure of its own.
    for (size_t n = 2; n <= 6; ++n) {
        std::vector<Point> base(n);
        for (size_t k = 0; k < n; ++k) base[k] = Point{static_cast<int32_t>(3 * k) - 5, static_cast<int32_t>(k * k % 7) - 3};
        figures.push_back(base);
        for (size_t k = 1; k < n; ++k)
            for (bool y : {false, true}) {
                std::vector<Point> p = base;
                (y ? p[k].y : p[k].x) += 1;
                figures.push_back(p);
            }
    }
    struct Size {
        int width, height;
        std::vector<Point> places;
    };
    const std::vector<Point> small = {{12, 12}, {30, 20}, {12, 12}, {9, 9}, {-3, 14}, {14, 33}};
    const Size sizes[] = {
        {40, 36, small},
        {47, 36, small},
        // Big enough that a figure met again is placed by its stored box alone.
        {150, 130, {{70, 60}, {141, 121}, {70, 60}, {4, 3}, {-3, 64}, {145, 20}, {60, 126}, {150, 130}, {9, -8}}},
    };
    for (const Size& size : sizes) {
        const int width = size.width;
        for (const auto& f : figures) {
            for (bool closed : {false, true}) {
                if (closed && f.size() < 3) continue;  // an outline of two points has no closing segment
                Surface a(width, size.height), b(width, size.height);
                for (Surface* s : {&a, &b}) {
                    ScopedPen pen(s->dc, PenSolid, 1, kRed);
                    const Handle old = select_object(s->dc, stock_object(StockNullBrush));
                    for (const Point& at : size.places) {
                        const auto p = s == &a ? moved(f, at) : doubled(moved(f, at));
                        const auto n = static_cast<int32_t>(p.size());
                        closed ? polygon(s->dc, p.data(), n) : polyline(s->dc, p.data(), n);
                    }
                    select_object(s->dc, old);
                }
                ASSERT_EQ(a.image(), b.image())
                    << ::testing::PrintToString(f) << (closed ? " closed" : " open") << " width " << width;
            }
        }
    }
}

// The figures of one poly_polyline call (strokes of two points, forks of
// four and others) on a surface big enough that figures met again are placed
// by their stored box: next to and across every edge, under viewport origins
// near and far (past 2^29 the box alone no longer places them), each call
// twice so the second comes from the cache.
TEST(FigureCalls, FiguresOfOneCallOnALargeSurface) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> coord(-9, 9), count(2, 6);
    std::vector<std::vector<Point>> figures = {{{0, 0}, {4, -2}}, {{0, 0}, {-3, 1}, {0, 4}, {3, 2}}};
    for (int i = 0; i < 60; ++i) {
        std::vector<Point> p = random_figure(random, count, coord);
        figures.push_back(p);
    }
    const Point places[] = {{70, 60}, {141, 121}, {4, 3}, {-3, 64}, {145, 20}, {60, 126}, {149, 129}, {9, -8}, {0, 0}};
    std::vector<Point> all, apart;
    std::vector<int32_t> counts;
    for (const auto& f : figures)
        for (const Point& at : places) {
            const auto p = moved(f, at);
            all.insert(all.end(), p.begin(), p.end());
            counts.push_back(static_cast<int32_t>(p.size()));
        }
    for (const Point origin : {Point{0, 0}, Point{-7, 4}, Point{1 << 28, -(1 << 28) + 5}, Point{(1 << 29) + 3, 0}}) {
        Surface a(150, 130), b(150, 130);
        for (Surface* s : {&a, &b}) {
            ScopedPen pen(s->dc, PenSolid, 1, kRed);
            set_viewport_origin(s->dc, origin.x, origin.y);
            const auto logical = moved(all, Point{-origin.x, -origin.y});
            for (int round = 0; round < 2; ++round) {
                if (s == &a) {
                    EXPECT_TRUE(poly_polyline(s->dc, logical.data(), counts.data(), static_cast<int32_t>(counts.size())));
                    continue;
                }
                const Point* p = logical.data();
                for (int32_t n : counts) {  // the long way: every point looked at
                    const auto d = doubled(std::vector<Point>(p, p + n));
                    polyline(s->dc, d.data(), static_cast<int32_t>(d.size()));
                    p += n;
                }
            }
        }
        ASSERT_EQ(a.image(), b.image()) << "origin " << origin.x << "," << origin.y;
    }
}

}  // namespace

namespace {

// Long polylines of short steps (some of no length, some longer than the
// shortest kept, some ending off the surface), and the same steps as separate
// two-point polylines in one poly_polyline call: each sets what its segments
// set drawn one by one.
TEST(FigureCalls, PolylinesOfShortStepsAsTheirSegments) {
    std::mt19937 random(8);
    std::uniform_int_distribution<int> step(-12, 12), length(7, 40);
    for (int width : {40, 47}) {
        for (int i = 0; i < 200; ++i) {
            std::vector<Point> p{{20, 18}};
            const int n = length(random);
            while (static_cast<int>(p.size()) < n) {
                const Point last = p.back();
                const Point next{std::clamp(last.x + step(random), 0, width - 1), std::clamp(last.y + step(random), 0, 35)};
                p.push_back(i % 5 == 0 && p.size() % 4 == 0 ? last : next);  // repeated points too
            }
            if (i % 7 == 0) p.push_back(p.back());  // ends on a step of no length
            if (i % 3 == 1) p.push_back(Point{width + 3, p.back().y});  // ends off the surface
            std::vector<Point> pairs;
            std::vector<int32_t> twos;
            for (size_t k = 0; k + 1 < p.size(); ++k) {
                pairs.insert(pairs.end(), {p[k], p[k + 1]});
                twos.push_back(2);
            }
            Surface whole(width, 36), batch(width, 36), apart(width, 36);
            for (Surface* s : {&whole, &batch, &apart}) {
                ScopedPen pen(s->dc, PenSolid, 1, kRed);
                if (s == &whole) polyline(s->dc, p.data(), static_cast<int32_t>(p.size()));
                if (s == &batch) poly_polyline(s->dc, pairs.data(), twos.data(), static_cast<int32_t>(twos.size()));
                if (s == &apart)
                    for (size_t k = 0; k + 1 < p.size(); ++k) polyline(s->dc, &p[k], 2);
            }
            ASSERT_EQ(whole.image(), apart.image()) << ::testing::PrintToString(p) << " width " << width;
            ASSERT_EQ(batch.image(), apart.image()) << ::testing::PrintToString(p) << " width " << width;
        }
    }
}

}  // namespace

namespace {

// Figures far out in the coordinate space, brought onto the surface by the
// origin, whose points relative to the first wrap around 32 bits to those of a
// figure met before: they draw as their own points say, also for filled blocks.
TEST(FigureCalls, FarFiguresAreNotTakenForNearOnes) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const std::vector<Point> near = {{10, 10}, {15, 13}, {12, 18}, {10, 10}};
    // The same steps modulo 2^32: the first point near the top of the range,
    // the second wrapped to the bottom, so it lies far off the surface.
    const std::vector<Point> far = {{kMax - 4, 10}, {kMin, 13}, {kMax - 2, 18}, {kMax - 4, 10}};
    const Point origin{-(kMax - 14), 0};  // the first point at x = 10
    const Handle brush = create_solid_brush(kBlue);
    for (int pass = 0; pass < 4; ++pass) {  // the far figure after the near one is kept, then before
        const int width = pass < 2 ? 40 : 150, height = pass < 2 ? 36 : 130;  // then on a surface that places by box
        Surface a(width, height), b(width, height);
        for (Surface* s : {&a, &b}) {
            ScopedPen pen(s->dc, PenSolid, 1, kRed);
            if (pass % 2 == 0) {
                polyline(s->dc, near.data(), 4);
                const int32_t four[1] = {4};
                fill_and_trace_polygons(s->dc, near.data(), four, &brush, 1);
            }
            set_viewport_origin(s->dc, origin.x, origin.y);
            const auto p = s == &a ? far : doubled(far);  // the long way: every point looked at
            polyline(s->dc, p.data(), static_cast<int32_t>(p.size()));
            const int32_t counts[1] = {static_cast<int32_t>(p.size())};
            poly_polyline(s->dc, p.data(), counts, 1);
            fill_and_trace(s->dc, s == &a, far.data(), 4, brush);
        }
        EXPECT_EQ(a.image(), b.image()) << "pass " << pass;
    }
    delete_object(brush);
}

}  // namespace
