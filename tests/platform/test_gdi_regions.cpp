// Regions: areas, point and rectangle tests, combining, filling.
#include <algorithm>
#include <cmath>
#include <random>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

struct RegionCase {
    const char* name;
    std::vector<Point> points;
    int32_t mode;
    int64_t area;  // -1: not pinned (the star's edge pixels follow the rasteriser)
    std::vector<Point> inside, outside;
    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }
};

class PolygonRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(PolygonRegions, AreaAndPointTests) {
    const RegionCase& c = GetParam();
    const Handle r = create_polygon_region(c.points.data(), static_cast<int32_t>(c.points.size()), c.mode);
    ASSERT_NE(r, kNoHandle);
    if (c.area >= 0) {
        EXPECT_EQ(region_area(r), c.area);
    }
    for (const Point& p : c.inside) EXPECT_TRUE(point_in_region(r, p.x, p.y)) << p.x << "," << p.y;
    for (const Point& p : c.outside) EXPECT_FALSE(point_in_region(r, p.x, p.y)) << p.x << "," << p.y;
    Rect box{1, 1, 1, 1};
    EXPECT_EQ(region_box(r, &box), c.area == 0 ? RegionNull : c.area == 100 ? RegionSimple : RegionComplex);
    if (c.area == 0) {
        EXPECT_EQ(box, (Rect{0, 0, 0, 0}));
    }
    EXPECT_TRUE(delete_object(r));
}

const std::vector<Point> kStar = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonRegions,
    ::testing::Values(
        RegionCase{"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, FillAlternate, 100, {{0, 0}, {9, 9}}, {{10, 10}, {10, 0}, {-1, 5}}},
        RegionCase{"no points", {}, FillAlternate, 0, {}, {{0, 0}}},
        RegionCase{"two points", {{0, 0}, {10, 10}}, FillAlternate, 0, {}, {{0, 0}, {5, 5}}},
        RegionCase{"collinear", {{0, 0}, {5, 5}, {10, 10}}, FillAlternate, 0, {}, {{5, 5}}},
        RegionCase{"star alternate", kStar, FillAlternate, -1, {{20, 5}, {4, 15}}, {{20, 22}, {0, 0}}},
        RegionCase{"star winding", kStar, FillWinding, -1, {{20, 5}, {20, 22}}, {{0, 0}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// The star's areas are whatever the fill gives; the two rules differ by the centre.
TEST(Regions, WindingCoversTheStarsCentre) {
    const Handle a = create_polygon_region(kStar.data(), 5, FillAlternate);
    const Handle w = create_polygon_region(kStar.data(), 5, FillWinding);
    const Handle centre = create_rect_region(0, 0, 1, 1);
    EXPECT_EQ(combine_region(centre, w, a, RgnDiff), RegionComplex);
    EXPECT_GT(region_area(centre), 50);
    EXPECT_TRUE(point_in_region(centre, 20, 22));
    EXPECT_FALSE(point_in_region(centre, 20, 5));
    for (Handle h : {a, w, centre}) delete_object(h);
}

TEST(Regions, RectangleAndEllipse) {
    const Handle r = create_rect_region(10, 5, 2, 1);  // corners in any order
    EXPECT_EQ(region_area(r), 32);
    Rect box;
    EXPECT_EQ(region_box(r, &box), RegionSimple);
    EXPECT_EQ(box, (Rect{2, 1, 10, 5}));
    EXPECT_TRUE(rect_in_region(r, Rect{9, 4, 20, 20}));
    EXPECT_FALSE(rect_in_region(r, Rect{10, 5, 20, 20}));  // right and bottom are outside
    EXPECT_FALSE(rect_in_region(r, Rect{3, 3, 3, 8}));     // an empty rectangle holds no pixel

    const Handle e = create_ellipse_region(0, 0, 20, 10);
    EXPECT_TRUE(point_in_region(e, 10, 5));
    EXPECT_FALSE(point_in_region(e, 0, 0));
    EXPECT_NEAR(static_cast<double>(region_area(e)), 3.14159 * 10 * 5, 15.0);
    EXPECT_EQ(region_area(create_rect_region(3, 3, 3, 9)), 0);
    delete_object(r);
    delete_object(e);
}

TEST(Regions, CombineOperations) {
    struct Case {
        int32_t op;
        int64_t area;
        int32_t type;
    };
    // Two 10 x 10 squares overlapping in a 5 x 10 band.
    for (const Case& c : {Case{RgnAnd, 50, RegionSimple}, Case{RgnOr, 150, RegionSimple},
                          Case{RgnXor, 100, RegionComplex}, Case{RgnDiff, 50, RegionSimple},
                          Case{RgnCopy, 100, RegionSimple}}) {
        const Handle a = create_rect_region(0, 0, 10, 10);
        const Handle b = create_rect_region(5, 0, 15, 10);
        const Handle d = create_rect_region(0, 0, 0, 0);
        EXPECT_EQ(combine_region(d, a, b, c.op), c.type) << "op " << c.op;
        EXPECT_EQ(region_area(d), c.area) << "op " << c.op;
        for (Handle h : {a, b, d}) delete_object(h);
    }
    const Handle a = create_rect_region(0, 0, 10, 10);
    const Handle d = create_rect_region(0, 0, 0, 0);
    EXPECT_EQ(combine_region(d, a, a, RgnDiff), RegionNull);
    EXPECT_EQ(combine_region(d, a, kNoHandle, RgnAnd), RegionError);
    EXPECT_EQ(combine_region(d, a, a, 9), RegionError);
    EXPECT_EQ(combine_region(d, a, kNoHandle, RgnCopy), RegionSimple);
    delete_object(a);
    delete_object(d);
}

TEST(Regions, FillPaintsExactlyTheRegion) {
    Surface s(40, 40);
    const Point tri[3] = {{2, 2}, {30, 2}, {2, 30}};
    const Handle r = create_polygon_region(tri, 3, FillAlternate);
    const Handle b = create_solid_brush(kBlue);
    ASSERT_TRUE(fill_region(s.dc, r, b));
    EXPECT_EQ(s.count(kBlue), region_area(r));
    for (const Point& p : s.marked()) EXPECT_TRUE(point_in_region(r, p.x, p.y));
    // Under a viewport origin the region moves with the drawing.
    Surface moved(40, 40);
    set_viewport_origin(moved.dc, 5, 6);
    fill_region(moved.dc, r, b);
    EXPECT_EQ(moved.at(7, 8), kBlue);
    EXPECT_EQ(moved.at(2, 2), kWhite);
    EXPECT_EQ(moved.count(kBlue), region_area(r));
    delete_object(r);
    delete_object(b);
}

TEST(Regions, BadArgumentsAreErrors) {
    const Point p[3] = {{0, 0}, {5, 0}, {0, 5}};
    EXPECT_EQ(create_polygon_region(p, -1, FillAlternate), kNoHandle);
    EXPECT_EQ(create_polygon_region(nullptr, 3, FillAlternate), kNoHandle);
    EXPECT_EQ(create_polygon_region(p, 3, 7), kNoHandle);
    EXPECT_EQ(create_polygon_region(p, (1 << 30), FillAlternate), kNoHandle);
    EXPECT_FALSE(point_in_region(kNoHandle, 0, 0));
    EXPECT_EQ(region_area(12345), 0);
    EXPECT_EQ(region_box(12345, nullptr), RegionError);
    Surface s(4, 4);
    const Handle b = create_solid_brush(kRed);
    EXPECT_FALSE(fill_region(s.dc, b, b));  // a brush is not a region
    delete_object(b);
}

TEST(Regions, FarPolygonIsCutNotBroken) {
    const Point big[4] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                          {-2000000000, 2000000000}};
    const Handle r = create_polygon_region(big, 4, FillAlternate);
    EXPECT_TRUE(point_in_region(r, 0, 0));
    EXPECT_TRUE(point_in_region(r, 200000, -200000));
    delete_object(r);
}

// A region covers the pixels that filling the same polygon paints.
TEST(Regions, AgreeWithPolygonFills) {
    const std::vector<std::vector<Point>> shapes = {
        kStar,
        {{3, 4}, {37, 9}, {22, 36}},
        {{0, 0}, {39, 0}, {39, 39}, {0, 39}},
        {{5, 5}, {35, 5}, {5, 35}, {35, 35}},  // a bow tie
        {{20, 1}, {38, 20}, {20, 38}, {1, 20}, {20, 1}},
    };
    for (int32_t mode : {FillAlternate, FillWinding}) {
        for (const auto& shape : shapes) {
            Surface s(40, 40);
            select_object(s.dc, stock_object(StockBlackBrush));
            select_object(s.dc, stock_object(StockNullPen));
            set_poly_fill_mode(s.dc, mode);
            polygon(s.dc, shape.data(), static_cast<int32_t>(shape.size()));
            const Handle r = create_polygon_region(shape.data(), static_cast<int32_t>(shape.size()), mode);
            EXPECT_EQ(region_area(r), s.count(kBlack));
            for (const Point& p : s.marked()) EXPECT_TRUE(point_in_region(r, p.x, p.y)) << p.x << "," << p.y;
            delete_object(r);
        }
    }
}

// ---- combinations -------------------------------------------------------------
Colour pixel_of(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

Handle polygon_of(const std::vector<Point>& p, int32_t mode = FillAlternate) {
    return create_polygon_region(p.data(), static_cast<int32_t>(p.size()), mode);
}

// A ring of `n` points about (cx, cy).
std::vector<Point> ring(int cx, int cy, int radius, int n = 37) {
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double a = i * 3.14 * 10 / 180;
        v.push_back(Point{static_cast<int32_t>(std::lround(cx + radius * std::cos(a))),
                          static_cast<int32_t>(std::lround(cy + radius * std::sin(a)))});
    }
    return v;
}

// Every pixel of a combination is what the operation makes of its parts, and
// filling it paints exactly those pixels, whatever part of it shows.
TEST(Regions, CombinationsAgreeWithTheirParts) {
    const std::vector<std::vector<Point>> shapes = {
        ring(30, 30, 25), ring(30, 30, 12), kStar, {{5, 40}, {55, 10}, {58, 58}}, {{0, 20}, {60, 20}, {60, 27}, {0, 27}},
        // Spans that touch the strip's end and meet single spans of the others.
        {{60, 0}, {64, 0}, {64, 64}, {60, 64}}};
    const int kSide = 64;
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = 0; j < shapes.size(); ++j) {
            if (i == j) continue;
            for (int32_t op : {int32_t(RgnAnd), int32_t(RgnOr), int32_t(RgnXor), int32_t(RgnDiff)}) {
                SCOPED_TRACE(testing::Message() << "shapes " << i << "," << j << " op " << op);
                const Handle a = polygon_of(shapes[i]);
                const Handle b = polygon_of(shapes[j], FillWinding);
                const Handle c = create_rect_region(0, 0, 0, 0);
                ASSERT_TRUE(combine_region_untyped(c, a, b, op));
                Surface s(kSide, kSide);
                const Handle brush = create_solid_brush(kBlue);
                ASSERT_TRUE(fill_region(s.dc, c, brush));
                const QImage img = s.image();
                int64_t count = 0;
                Rect box{kSide, kSide, -1, -1};
                for (int y = 0; y < kSide; ++y) {
                    for (int x = 0; x < kSide; ++x) {
                        const bool in = combined(op, point_in_region(a, x, y), point_in_region(b, x, y));
                        ASSERT_EQ(point_in_region(c, x, y), in) << x << "," << y;
                        ASSERT_EQ(pixel_of(img, x, y) == kBlue, in) << x << "," << y;
                        if (!in) continue;
                        ++count;
                        box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                   std::max(box.bottom, y + 1)};
                    }
                }
                EXPECT_EQ(region_area(c), count);
                Rect got;
                const int32_t type = region_box(c, &got);
                const bool one_box = count == int64_t{box.right - box.left} * (box.bottom - box.top);
                EXPECT_EQ(type, count == 0 ? RegionNull : one_box ? RegionSimple : RegionComplex);
                if (count > 0) {
                    EXPECT_EQ(got, box);
                }
                EXPECT_EQ(combine_region(c, a, b, op), type);
                // Rectangle tests against the pixels.
                for (const Rect& r : {Rect{0, 0, 8, 8}, Rect{28, 28, 33, 33}, Rect{10, 45, 20, 50}, Rect{40, 0, 64, 3}}) {
                    bool any = false;
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x) any = any || pixel_of(img, x, y) == kBlue;
                    EXPECT_EQ(rect_in_region(c, r), any) << r.left << "," << r.top;
                }
                // Shown through a small window at an offset, directly and played
                // back from a recording: the same pixels.
                const Handle rec = create_recording_dc();
                ASSERT_TRUE(fill_region(rec, c, brush));
                const Handle mf = close_recording(rec);
                for (const Point& o : {Point{-20, -25}, Point{-41, -3}, Point{5, -50}}) {
                    for (bool played : {false, true}) {
                        Surface w(23, 17);
                        set_viewport_origin(w.dc, o.x, o.y);
                        if (played) {
                            ASSERT_TRUE(play_metafile(w.dc, mf));
                        } else {
                            ASSERT_TRUE(fill_region(w.dc, c, brush));
                        }
                        const QImage part = w.image();
                        for (int y = 0; y < 17; ++y)
                            for (int x = 0; x < 23; ++x) {
                                const int bx = x - o.x, by = y - o.y;
                                const bool want = bx >= 0 && by >= 0 && bx < kSide && by < kSide &&
                                                  pixel_of(img, bx, by) == kBlue;
                                ASSERT_EQ(pixel_of(part, x, y) == kBlue, want) << x << "," << y << " played " << played;
                            }
                    }
                }
                delete_metafile(mf);
                for (Handle h : {a, b, c, brush}) delete_object(h);
            }
        }
    }
}

// Combinations of two rectangles, one span a row each: spans that touch join
// into one, so a union of touching boxes is one box again.
TEST(Regions, CombinedSpansThatTouchJoin) {
    struct Case {
        const char* what;
        Rect a, b;
        int32_t op;
        int32_t type;
        Rect box;
        int64_t area;
    };
    const Case cases[] = {
        {"side by side, or", {0, 0, 10, 10}, {10, 0, 20, 10}, RgnOr, RegionSimple, {0, 0, 20, 10}, 200},
        {"one gap, or", {0, 0, 10, 10}, {11, 0, 20, 10}, RgnOr, RegionComplex, {0, 0, 20, 10}, 190},
        {"overlapping, or", {0, 0, 12, 10}, {8, 0, 20, 10}, RgnOr, RegionSimple, {0, 0, 20, 10}, 200},
        {"side by side, and", {0, 0, 10, 10}, {10, 0, 20, 10}, RgnAnd, RegionNull, {0, 0, 0, 0}, 0},
        {"overlapping, and", {0, 0, 12, 10}, {8, 0, 20, 10}, RgnAnd, RegionSimple, {8, 0, 12, 10}, 40},
        {"a hole, diff", {0, 0, 10, 10}, {4, 0, 6, 10}, RgnDiff, RegionComplex, {0, 0, 10, 10}, 80},
        {"the left end, diff", {0, 0, 10, 10}, {-5, 0, 3, 10}, RgnDiff, RegionSimple, {3, 0, 10, 10}, 70},
        {"the right end, diff", {0, 0, 10, 10}, {7, 0, 15, 10}, RgnDiff, RegionSimple, {0, 0, 7, 10}, 70},
        {"all of it, diff", {0, 0, 10, 10}, {-1, 0, 11, 10}, RgnDiff, RegionNull, {0, 0, 0, 0}, 0},
        {"touching, diff", {0, 0, 10, 10}, {10, 0, 20, 10}, RgnDiff, RegionSimple, {0, 0, 10, 10}, 100},
        {"side by side, xor", {0, 0, 10, 10}, {10, 0, 20, 10}, RgnXor, RegionSimple, {0, 0, 20, 10}, 200},
    };
    for (const Case& c : cases) {
        const Handle a = create_rect_region(c.a.left, c.a.top, c.a.right, c.a.bottom);
        const Handle b = create_rect_region(c.b.left, c.b.top, c.b.right, c.b.bottom);
        const Handle r = create_rect_region(0, 0, 0, 0);
        EXPECT_EQ(combine_region(r, a, b, c.op), c.type) << c.what;
        Rect box{};
        EXPECT_EQ(region_box(r, &box), c.type) << c.what;
        if (c.type != RegionNull) {
            EXPECT_EQ(box, c.box) << c.what;
        }
        EXPECT_EQ(region_area(r), c.area) << c.what;
        for (Handle h : {a, b, r}) delete_object(h);
    }
}

// A recording keeps the region as it was filled: combining into it, or
// deleting it, afterwards changes nothing the recording draws.
TEST(Regions, RecordingsKeepTheRegionAsFilled) {
    const Handle area = create_rect_region(2, 2, 12, 12);
    const Handle cut = create_rect_region(6, 0, 20, 20);
    const Handle brush = create_solid_brush(kRed);
    const Handle rec = create_recording_dc();
    ASSERT_TRUE(fill_region(rec, area, brush));
    ASSERT_TRUE(combine_region_untyped(area, area, cut, RgnDiff));
    ASSERT_TRUE(fill_region(rec, area, create_solid_brush(kBlue)));
    const Handle mf = close_recording(rec);
    for (Handle h : {area, cut, brush}) delete_object(h);
    Surface s(16, 16);
    ASSERT_TRUE(play_metafile(s.dc, mf));
    EXPECT_EQ(s.row(5, kBlue), "..####..........");
    EXPECT_EQ(s.row(5, kRed), "......######....");
    EXPECT_EQ(s.count(kBlue) + s.count(kRed), 100);
    delete_metafile(mf);
}

// Regions of the largest extent: building and combining cost no scan, and a
// fill paints the part that reaches the surface, exactly.
TEST(Regions, HugeCombinationsFillTheVisiblePart) {
    constexpr int kR = 1 << 18;
    std::vector<Handle> regions;
    const Handle tall = polygon_of({{-10, -kR}, {30, -kR}, {30, kR}, {-10, kR}});
    Handle piece = create_rect_region(0, 0, 0, 0);
    const Handle brush = create_solid_brush(kBlue);
    Surface s(64, 48);
    set_viewport_origin(s.dc, 20, 10);
    const Handle rec = create_recording_dc();
    set_viewport_origin(rec, 20, 10);
    for (int k = 80; k >= 2; --k) {
        const Handle outer = polygon_of(ring(10, 5, kR / 80 * k));
        const Handle inner = polygon_of(ring(10, 5, kR / 80 * (k - 1)));
        const Handle band = create_rect_region(0, 0, 0, 0);
        ASSERT_TRUE(combine_region_untyped(band, outer, inner, RgnDiff));
        ASSERT_TRUE(combine_region_untyped(piece, band, tall, RgnAnd));
        ASSERT_TRUE(fill_region(s.dc, piece, brush));
        ASSERT_TRUE(fill_region(rec, piece, brush));
        for (Handle h : {outer, inner, band}) delete_object(h);
    }
    const Handle centre = polygon_of(ring(10, 5, kR / 80));
    ASSERT_TRUE(combine_region_untyped(piece, centre, tall, RgnAnd));
    ASSERT_TRUE(fill_region(s.dc, piece, brush));
    ASSERT_TRUE(fill_region(rec, piece, brush));
    EXPECT_TRUE(point_in_region(piece, 10, 5));
    EXPECT_FALSE(point_in_region(piece, 10, kR / 40));
    EXPECT_TRUE(point_in_region(tall, 29, kR - 1));
    EXPECT_FALSE(point_in_region(tall, 30, 0));
    EXPECT_TRUE(rect_in_region(tall, Rect{-100, kR - 1, -9, kR + 5}));
    EXPECT_FALSE(rect_in_region(tall, Rect{-100, -kR, -10, kR}));
    const Handle mf = close_recording(rec);
    // The innermost ring covers the surface; the tall strip shows as columns 10 to 49.
    const QImage img = s.image();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(pixel_of(img, x, y) == kBlue, x >= 10 && x < 50) << x << "," << y;
    Surface p(64, 48);
    ASSERT_TRUE(play_metafile(p.dc, mf));
    EXPECT_EQ(p.image(), img);
    Rect b;
    ASSERT_TRUE(metafile_bounds(mf, &b));
    EXPECT_LE(b.top, -kR / 2);
    EXPECT_GE(b.bottom, kR / 2);
    delete_metafile(mf);
    for (Handle h : {tall, piece, brush, centre}) delete_object(h);
}

// A region combined with itself over and over stays exact (and cheap to ask).
TEST(Regions, LongChainsOfCombinations) {
    const Handle acc = create_rect_region(0, 0, 0, 0);
    for (int i = 0; i < 300; ++i) {
        const Handle r = create_rect_region(i, i % 7, i + 1, i % 7 + 3);
        ASSERT_TRUE(combine_region_untyped(acc, acc, r, RgnOr));
        ASSERT_TRUE(combine_region_untyped(acc, acc, acc, RgnAnd));
        delete_object(r);
    }
    EXPECT_EQ(region_area(acc), 900);
    EXPECT_TRUE(point_in_region(acc, 299, 299 % 7 + 2));
    EXPECT_FALSE(point_in_region(acc, 299, 299 % 7 + 3));
    EXPECT_EQ(combine_region(acc, acc, acc, RgnXor), RegionNull);
    EXPECT_FALSE(combine_region_untyped(acc, acc, kNoHandle, RgnOr));
    EXPECT_FALSE(combine_region_untyped(acc, acc, acc, 0));
    EXPECT_FALSE(combine_region_untyped(kNoHandle, acc, acc, RgnOr));
    delete_object(acc);
}

}  // namespace

// ---- small polygons ------------------------------------------------------------
// Figures of few edges are scanned by a stepping scan of their own; the same
// polygon with one edge run over three times (back and forth: the same
// crossings, an odd number of times) has too many edges for it and goes
// through the general scan. Both must give the same pixels, whatever the
// figure, its rule, the part of it that shows and the origin it is drawn at.
std::vector<Point> with_edge_run_thrice(std::vector<Point> p) {
    size_t k = 0;
    while (k < p.size() && p[k].y == p[(k + 1) % p.size()].y) ++k;  // an edge that crosses rows
    if (k == p.size()) k = 0;
    const Point a = p[k], b = p[(k + 1) % p.size()];
    std::vector<Point> out(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    for (int i = 0; i < 4; ++i) out.insert(out.end(), {b, a});
    out.insert(out.end(), p.begin() + static_cast<std::ptrdiff_t>(k) + 1, p.end());
    return out;
}

struct SmallFigure {
    std::vector<Point> points;
    int32_t mode;
};

// Hand-picked figures (orientations, degenerate ones) and random ones.
std::vector<SmallFigure> small_figures() {
    const std::vector<std::vector<Point>> picked = {
        {{11, 122}, {17, 129}, {19, 128}, {13, 121}, {11, 122}},  // a railway block
        {{13, 121}, {19, 128}, {17, 129}, {11, 122}},             // the same, the other way round
        {{0, 0}, {9, 0}, {9, 9}},                                 // right-angled
        {{4, 0}, {8, 9}, {0, 9}},
        {{0, 5}, {20, 6}, {0, 7}},                                // thin and shallow
        {{5, 0}, {6, 20}, {7, 0}},                                // thin and steep
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},                     // a bow tie
        {{0, 0}, {5, 5}, {10, 10}},                               // collinear
        {{3, 3}, {3, 3}, {3, 3}},                                 // one point
        {{2, 2}, {8, 2}, {8, 2}, {8, 8}, {8, 8}, {2, 8}},         // repeated points
        {{0, 4}, {12, 4}, {6, 4}},                                // flat
        {{1, 1}, {30, 2}, {2, 30}, {29, 29}, {15, 0}, {0, 15}, {30, 15}, {15, 30}},  // eight edges, crossing
    };
    std::vector<SmallFigure> figures;
    for (const auto& p : picked)
        for (int32_t mode : {FillAlternate, FillWinding}) figures.push_back({p, mode});
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> coord(-6, 36), count(3, 8);
    for (int i = 0; i < 300; ++i) {
        std::vector<Point> p = random_figure(random, count, coord);
        figures.push_back({p, i % 3 == 0 ? FillWinding : FillAlternate});
    }
    return figures;
}

QImage filled(const std::vector<Point>& p, int32_t mode, Point origin, bool recorded) {
    Surface s(32, 32);
    set_viewport_origin(s.dc, origin.x, origin.y);
    const Handle r = create_polygon_region(p.data(), static_cast<int32_t>(p.size()), mode);
    const Handle b = create_solid_brush(kBlue);
    if (recorded) {
        const Handle rec = create_recording_dc();
        fill_region(rec, r, b);
        const Handle mf = close_recording(rec);
        play_metafile(s.dc, mf);
        delete_metafile(mf);
    } else {
        fill_region(s.dc, r, b);
    }
    delete_object(r);
    delete_object(b);
    return s.image();
}

TEST(Regions, SmallPolygonsFillAsTheGeneralScan) {
    const Point origins[] = {{0, 0}, {-4, 3}, {13, -9}, {-20, -20}, {28, 25}, {-120, -100}};
    for (const SmallFigure& f : small_figures()) {
        const std::vector<Point> general = with_edge_run_thrice(f.points);
        for (const Point& o : origins) {
            for (bool recorded : {false, true}) {
                ASSERT_EQ(filled(f.points, f.mode, o, recorded), filled(general, f.mode, o, recorded))
                    << ::testing::PrintToString(f.points) << " mode " << f.mode << " origin " << o.x << "," << o.y
                    << (recorded ? " recorded" : "");
            }
        }
    }
}

// Even-odd in plain integers: a pixel belongs to the polygon when an odd number
// of edges cross its row's centre line left of its centre (an edge holds the
// rows whose centres lie from its top end to short of its bottom end).
bool inside_even_odd(const std::vector<Point>& p, int64_t px, int64_t py) {
    bool in = false;
    for (size_t i = 0; i < p.size(); ++i) {
        Point a = p[i], b = p[(i + 1) % p.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        const int64_t yc2 = 2 * py + 1;  // twice the centre line
        if (yc2 < 2 * int64_t{a.y} || yc2 >= 2 * int64_t{b.y}) continue;
        const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
        // crossing x = a.x + (yc - a.y) * dx / dy < px + 0.5, times 2 dy
        if (2 * int64_t{a.x} * dy + (yc2 - 2 * int64_t{a.y}) * dx < (2 * px + 1) * dy) in = !in;
    }
    return in;
}

TEST(Regions, SmallPolygonsFillAsThePlainRule) {
    for (const SmallFigure& f : small_figures()) {
        if (f.mode != FillAlternate) continue;
        const QImage img = filled(f.points, f.mode, Point{-3, 2}, false);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(pixel_of(img, x, y) == kBlue, inside_even_odd(f.points, x + 3, y - 2))
                    << ::testing::PrintToString(f.points) << " at " << x << "," << y;
    }
}

// The questions about a region (area, box, type, points) and its
// combinations see the same pixels as the general scan.
TEST(Regions, SmallPolygonsAnswerAsTheGeneralScan) {
    const Handle probe = create_rect_region(5, 5, 20, 14);
    for (const SmallFigure& f : small_figures()) {
        const Handle small = polygon_of(f.points, f.mode), general = polygon_of(with_edge_run_thrice(f.points), f.mode);
        Rect a{}, b{};
        ASSERT_EQ(region_box(small, &a), region_box(general, &b)) << ::testing::PrintToString(f.points);
        EXPECT_EQ(a, b);
        EXPECT_EQ(region_area(small), region_area(general));
        for (int y = -7; y < 38; y += 3)
            for (int x = -7; x < 38; ++x) ASSERT_EQ(point_in_region(small, x, y), point_in_region(general, x, y)) << x << "," << y;
        for (int32_t op : {RgnAnd, RgnOr, RgnXor, RgnDiff}) {
            const Handle ca = create_rect_region(0, 0, 0, 0), cb = create_rect_region(0, 0, 0, 0);
            EXPECT_EQ(combine_region(ca, small, probe, op), combine_region(cb, general, probe, op));
            EXPECT_EQ(region_area(ca), region_area(cb));
            delete_object(ca);
            delete_object(cb);
        }
        delete_object(small);
        delete_object(general);
    }
    delete_object(probe);
}

// Figures at the far ends of the region space (where the stepping scan's
// integers and the general scan's doubles are largest) and beyond it (where
// the polygon is cut first), seen through an origin that brings them on.
TEST(Regions, SmallPolygonsFarOutFillAsTheGeneralScan) {
    constexpr int32_t kR = 1 << 18;
    const std::vector<Point> corners = {{kR - 40, kR - 40}, {-kR + 3, kR - 35}, {kR - 30, -kR + 1}, {-kR, -kR}};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(0, 40);
    for (const Point& c : corners) {
        for (int i = 0; i < 40; ++i) {
            std::vector<Point> p(static_cast<size_t>(3 + i % 4));
            for (Point& q : p) q = Point{c.x + coord(random), c.y + coord(random)};
            if (i % 5 == 0) p[0] = Point{c.x > 0 ? kR + 30 : -kR - 30, p[0].y};  // cut at the edge of the space
            const int32_t mode = i % 2 ? FillWinding : FillAlternate;
            const Point o{-c.x, -c.y};
            ASSERT_EQ(filled(p, mode, o, false), filled(with_edge_run_thrice(p), mode, o, false))
                << ::testing::PrintToString(p) << " mode " << mode;
        }
    }
}

// Small even-odd figures are scanned once and their rows reused for every
// figure of the same shape, wherever it lies. A figure placed anywhere (out in
// the region space, partly off the surface, under either mix) must fill as
// the general scan fills it, as must figures met again after many others and
// figures that differ from a known one in a single point.
struct Placement {
    Point move;    // added to the figure's points
    Point origin;  // the viewport origin it is drawn through
};

std::vector<Point> moved(std::vector<Point> p, Point by) {
    for (Point& q : p) q = Point{q.x + by.x, q.y + by.y};
    return p;
}

// The figure at every placement, each filled as its own region, on one surface.
QImage filled_at(const std::vector<Point>& p, const std::vector<Placement>& places, int32_t mix, bool general) {
    Surface s(40, 36);
    set_mix_mode(s.dc, mix);
    const Handle b = create_solid_brush(kBlue);
    for (const Placement& at : places) {
        set_viewport_origin(s.dc, at.origin.x, at.origin.y);
        const std::vector<Point> q = moved(p, at.move);
        const Handle r = polygon_of(general ? with_edge_run_thrice(q) : q);
        fill_region(s.dc, r, b);
        delete_object(r);
    }
    delete_object(b);
    return s.image();
}

// Blocks as the railway draws them: 10 pixels long, 2 to 5 wide, turned in
// steps of 7.5 degrees, their first point repeated at the end.
std::vector<std::vector<Point>> railway_blocks() {
    std::vector<std::vector<Point>> blocks;
    for (int step = 0; step < 48; ++step) {
        const double a = step * M_PI / 24, c = std::cos(a), s = std::sin(a);
        for (int w = 2; w <= 5; ++w) {
            const Point along{static_cast<int32_t>(std::lround(10 * c)), static_cast<int32_t>(std::lround(10 * s))};
            const Point across{static_cast<int32_t>(std::lround(-w * s)), static_cast<int32_t>(std::lround(w * c))};
            blocks.push_back({{0, 0}, along, {along.x + across.x, along.y + across.y}, across, {0, 0}});
        }
    }
    return blocks;
}

TEST(Regions, RepeatedSmallPolygonsFillAsTheGeneralScanWherever) {
    constexpr int32_t kR = 1 << 18;
    const std::vector<Placement> places = {
        {{12, 10}, {0, 0}},   {{25, 3}, {0, 0}},         {{-4, 20}, {0, 0}},   // on the surface, partly off its left
        {{34, 30}, {0, 0}},   {{15, -6}, {0, 0}},        {{3, 3}, {30, 25}},   // off the right, the bottom, the top
        {{kR - 12, kR - 12}, {-kR + 20, -kR + 15}},    {{-kR, -kR + 1}, {kR + 5, kR + 8}},  // out in the space
        {{kR - 11, -kR}, {-kR + 30, kR - 3}},
    };
    std::vector<std::vector<Point>> figures = railway_blocks();
    for (const SmallFigure& f : small_figures())
        if (f.mode == FillAlternate) figures.push_back(f.points);
    for (const auto& p : figures) {
        // Also right at the surface's edges: touching them from inside, one pixel over.
        const auto [min_x, max_x] = std::minmax_element(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x; });
        const auto [min_y, max_y] = std::minmax_element(p.begin(), p.end(), [](Point a, Point b) { return a.y < b.y; });
        std::vector<Placement> at = places;
        for (int d : {-1, 0}) {
            at.push_back({{d - min_x->x, d - min_y->y}, {0, 0}});
            at.push_back({{40 - d - max_x->x, 36 - d - max_y->y}, {0, 0}});
        }
        for (int32_t mix : {MixCopyPen, MixXorPen}) {
            ASSERT_EQ(filled_at(p, at, mix, false), filled_at(p, at, mix, true))
                << ::testing::PrintToString(p) << " mix " << mix;
        }
    }
}

TEST(Regions, SmallPolygonsMetAgainFillAsTheGeneralScan) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coord(0, 15), count(3, 8);
    std::vector<std::vector<Point>> figures;
    for (int i = 0; i < 300; ++i) {
        std::vector<Point> p = random_figure(random, count, coord);
        figures.push_back(p);
        std::vector<Point> last_moved = p;  // near-alike keys: the last point moved, a point fewer
        last_moved.back().x += 1;
        figures.push_back(last_moved);
        if (p.size() > 3) figures.push_back(std::vector<Point>(p.begin(), p.end() - 1));
    }
    const std::vector<Placement> here = {{{3, 2}, {0, 0}}, {{20, 17}, {0, 0}}};
    for (int pass = 0; pass < 3; ++pass) {  // in order, in reverse, shuffled: each after many others
        if (pass == 1) std::reverse(figures.begin(), figures.end());
        if (pass == 2) std::shuffle(figures.begin(), figures.end(), random);
        for (const auto& p : figures)
            ASSERT_EQ(filled_at(p, here, MixCopyPen, false), filled_at(p, here, MixCopyPen, true))
                << ::testing::PrintToString(p) << " pass " << pass;
    }
}

// A small figure's rows are kept in a block no larger than they take. Zigzags
// of one to four teeth and every height up to one past the most rows kept,
// their valleys shallow to deep, give blocks of every size there is (and too
// many rows or spans for one): each must fill, play back and answer as the
// general scan does, on the surface, partly off it and under either mix.
std::vector<std::vector<Point>> zigzags() {
    std::vector<std::vector<Point>> out;
    for (int h = 1; h <= 17; ++h) {
        for (int teeth = 1; teeth <= 4; ++teeth) {
            for (int depth : {1, h / 2, h - 1, h}) {
                if (depth < 1) continue;
                std::vector<Point> p{{0, h}};
                for (int t = 0; t < teeth; ++t) {
                    p.push_back({6 * t + 3, 0});
                    if (t + 1 < teeth) p.push_back({6 * t + 6, depth});
                }
                if (teeth < 4) p.push_back({6 * teeth, h});  // four teeth take all eight points
                out.push_back(p);
            }
        }
    }
    return out;
}

// The small figure at p (within 30 x 24 pixels of the origin) filled,
// played, asked about and combined as the general scan has it.
void expect_small_figure_as_general(const std::vector<Point>& p, Handle probe) {
    const std::vector<Point> general = with_edge_run_thrice(p);
    const std::string name = ::testing::PrintToString(p);
    for (bool recorded : {false, true})
        ASSERT_EQ(filled(p, FillAlternate, Point{1, 2}, recorded), filled(general, FillAlternate, Point{1, 2}, recorded))
            << name << (recorded ? " recorded" : "");
    const std::vector<Placement> at = {{{0, 0}, {0, 0}}, {{-10, 5}, {0, 0}}, {{30, 20}, {0, 0}}, {{8, -12}, {2, 0}}};
    for (int32_t mix : {MixCopyPen, MixXorPen})
        ASSERT_EQ(filled_at(p, at, mix, false), filled_at(p, at, mix, true)) << name << " mix " << mix;
    const Handle small = polygon_of(p), plain = polygon_of(general);
    Rect a{}, b{};
    ASSERT_EQ(region_box(small, &a), region_box(plain, &b)) << name;
    EXPECT_EQ(a, b) << name;
    EXPECT_EQ(region_area(small), region_area(plain)) << name;
    for (int y = 2; y < 24; ++y)
        for (int x = 1; x < 30; ++x)
            ASSERT_EQ(point_in_region(small, x, y), point_in_region(plain, x, y)) << name << " at " << x << "," << y;
    for (int32_t op : {RgnAnd, RgnXor, RgnDiff}) {
        const Handle ca = create_rect_region(0, 0, 0, 0), cb = create_rect_region(0, 0, 0, 0);
        EXPECT_EQ(combine_region(ca, small, probe, op), combine_region(cb, plain, probe, op)) << name;
        for (int y = 2; y < 24; ++y)
            for (int x = 1; x < 30; ++x)
                ASSERT_EQ(point_in_region(ca, x, y), point_in_region(cb, x, y)) << name << " op " << op;
        delete_object(ca);
        delete_object(cb);
    }
    delete_object(small);
    delete_object(plain);
}

TEST(Regions, SmallPolygonsOfEverySizeActAsTheGeneralScan) {
    const Handle probe = create_rect_region(2, 3, 11, 9);
    for (const std::vector<Point>& figure : zigzags()) {
        expect_small_figure_as_general(moved(figure, Point{3, 4}), probe);
        if (::testing::Test::HasFatalFailure()) break;
    }
    delete_object(probe);
}

// Upright rectangles (the bands of a graded fill) are kept as rectangles:
// short and tall ones, one pixel wide or more, their corners in any order and
// now and then repeated, must act as the general scan has them, and so must
// the figures one pixel off being such a rectangle.
TEST(Regions, SmallUprightRectanglesActAsTheGeneralScan) {
    const Handle probe = create_rect_region(2, 3, 11, 9);
    std::vector<std::vector<Point>> figures;
    for (int h : {1, 2, 16, 17, 21}) {
        for (int w : {1, 2, 7, 20}) {
            const std::vector<Point> corners = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            figures.push_back(corners);
            figures.push_back({corners[3], corners[2], corners[1], corners[0]});
            figures.push_back({corners[2], corners[3], corners[0], corners[1]});
            figures.push_back({corners[0], corners[1], corners[1], corners[2], corners[3], corners[3]});
            figures.push_back({corners[0], corners[1], {w + 1, h}, corners[3]});  // one side sloping
            figures.push_back({corners[0], corners[1], {w, h - 1}, corners[3]});  // one corner moved up
            figures.push_back({corners[0], {w, 0}, {w, h}, {w, 0}, {0, 0}, {0, h}});  // sides over each other
        }
    }
    for (const std::vector<Point>& figure : figures) {
        expect_small_figure_as_general(moved(figure, Point{3, 1}), probe);
        if (::testing::Test::HasFatalFailure()) break;
    }
    delete_object(probe);
}
