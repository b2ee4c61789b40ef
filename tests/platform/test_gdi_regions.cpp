// Regions: areas, point and rectangle tests, combining, filling.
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

}  // namespace
