// Brushes and filled shapes: hatch cells and their alignment, pattern brushes,
// gaps, fill modes, rectangle and ellipse extents, mixes on fills.
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

// The 8 x 8 cell at the device's (0, 0) as eight rows of '#' (hatch) and '.'.
std::vector<std::string> cell(const Surface& s, Colour ink, int x0 = 0, int y0 = 0) {
    // Rows run from top to bottom, and the column range starts at x0 on every one, so the result
    // compares directly with the drawings in HatchCase.
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + 8; ++y) rows.push_back(s.row(y, ink, x0, x0 + 8));
    return rows;
}

// One hatch style with the cell it must give: rows[y][x] is '#' where the device pixel (x, y),
// taken modulo 8, carries the hatch colour.
struct HatchCase {
    int32_t hatch;
    std::vector<std::string> rows;
};

class Hatches : public ::testing::TestWithParam<HatchCase> {};

TEST_P(Hatches, OnePixelLinesEveryEightPixels) {
    // The surface is three cells wide and three high, so the cell read at (8, 16) lies in another
    // column and another row of cells than the first.
    Surface s(24, 24);
    const Handle brush = create_hatch_brush(GetParam().hatch, kRed);
    ASSERT_TRUE(fill_rect(s.dc, Rect{0, 0, 24, 24}, brush));
    EXPECT_EQ(cell(s, kRed), GetParam().rows);
    EXPECT_EQ(cell(s, kRed, 8, 16), GetParam().rows);  // the cell repeats
    delete_object(brush);
}

// The same device area is filled twice, by fill_rect with no origin set and by a polygon under a
// moved origin. A hatch that followed the origin or the shape's corner would shift, and the images
// would differ.
TEST_P(Hatches, CellsAlignToTheDeviceNotTheOriginOrTheShape) {
    Surface plain(24, 24), moved(24, 24);
    const Handle b1 = create_hatch_brush(GetParam().hatch, kRed);
    const Handle b2 = create_hatch_brush(GetParam().hatch, kRed);
    fill_rect(plain.dc, Rect{0, 0, 24, 24}, b1);
    set_viewport_origin(moved.dc, 3, 5);
    {
        ScopedBrush b(moved.dc, b2);
        // Without an outline, each changed pixel comes from the brush, so the polygon can match
        // fill_rect, which draws no outline either.
        ScopedPen pen(moved.dc, PenNull, 1, 0);
        // The origin (3, 5) is added to each point: (-3, -5) lands on device (0, 0) and (21, 19)
        // on (24, 24), which is just the rectangle filled on the plain surface.
        const Point shape[4] = {{-3, -5}, {21, -5}, {21, 19}, {-3, 19}};
        polygon(moved.dc, shape, 4);
    }
    EXPECT_EQ(moved.image(), plain.image());
    delete_object(b1);
}

// The horizontal line lies on row 3 and the vertical one on column 4. The forward diagonal marks
// column y on row y, the backward one column 7 - y, and each cross is the union of its two lines.
INSTANTIATE_TEST_SUITE_P(
    Styles, Hatches,
    ::testing::Values(
        HatchCase{HatchHorizontal, {"........", "........", "........", "########", "........", "........", "........", "........"}},
        HatchCase{HatchVertical, {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#..."}},
        HatchCase{HatchFDiagonal, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
        HatchCase{HatchBDiagonal, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
        HatchCase{HatchCross, {"....#...", "....#...", "....#...", "########", "....#...", "....#...", "....#...", "....#..."}},
        HatchCase{HatchDiagCross, {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}}));

TEST(Fills, HatchGapsFollowTheBackgroundMode) {
    struct Case {
        int32_t mode;
        Colour gap;
    };
    for (const Case& c : {Case{BkOpaque, kBlue}, Case{BkTransparent, kWhite}}) {
        Surface s(16, 16);
        set_background_mode(s.dc, c.mode);
        // The colour is set in both cases, so the transparent one shows that the mode alone keeps
        // blue out of the gaps.
        set_background_colour(s.dc, kBlue);
        ScopedBrush b(s.dc, create_hatch_brush(HatchHorizontal, kRed));
        ScopedPen pen(s.dc, PenNull, 1, 0);
        const Point shape[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
        polygon(s.dc, shape, 4);
        // Row 3 carries the hatch line, and row 4, just below it, is a gap.
        EXPECT_EQ(s.at(5, 3), kRed);
        EXPECT_EQ(s.at(5, 4), c.gap);
    }
}

TEST(Fills, PatternBrushTilesFromTheDeviceOrigin) {
    // A tile with one marked pixel at (1, 2); the bitmap goes before the brush is used.
    const Handle tile = create_bitmap(8, 8);
    const Handle tdc = create_memory_dc();
    const Handle old = select_object(tdc, tile);
    const Handle white = create_solid_brush(kWhite);
    fill_rect(tdc, Rect{0, 0, 8, 8}, white);
    set_pixel(tdc, 1, 2, kBlue);
    const Handle brush = create_pattern_brush(tile);
    // The tile leaves its DC before the DC and then the tile are deleted. All drawing comes later,
    // so the brush must work without the tile's handle.
    select_object(tdc, old);
    delete_dc(tdc);
    EXPECT_TRUE(delete_object(tile));
    delete_object(white);
    ASSERT_NE(brush, kNoHandle);

    // With the origin (5, 3) the shape covers device columns 8 to 31 and rows 6 to 29. A tile
    // moved along with the origin would put its marks at remainders 6 and 5 instead of 1 and 2.
    for (Point origin : {Point{0, 0}, Point{5, 3}}) {
        Surface s(32, 32);
        set_viewport_origin(s.dc, origin.x, origin.y);
        ScopedPen pen(s.dc, PenNull, 1, 0);
        const Handle keep = select_object(s.dc, brush);
        const Point shape[4] = {{3, 3}, {27, 3}, {27, 27}, {3, 27}};
        polygon(s.dc, shape, 4);
        select_object(s.dc, keep);
        for (const Point& p : s.marked()) {
            EXPECT_EQ(s.at(p.x, p.y), kBlue);
            EXPECT_EQ(p.x % 8, 1) << "origin " << origin.x;
            EXPECT_EQ(p.y % 8, 2) << "origin " << origin.x;
        }
        // The marks fall on columns 9, 17 and 25 and rows 10, 18 and 26 for both origins: three by
        // three.
        EXPECT_EQ(s.marked().size(), 9u);
    }
    delete_object(brush);
}

TEST(Fills, AlternateAndWindingDifferOnAStar) {
    // To the right of (20, 22) two edges cross, near x = 26.7 and x = 28.9, both going down. The
    // count is even, so alternate leaves the centre empty, while the winding number is 2, so
    // winding fills it.
    const Point star[5] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
    struct Case {
        int32_t mode;
        Colour centre;
    };
    for (const Case& c : {Case{FillAlternate, kWhite}, Case{FillWinding, kRed}}) {
        Surface s(40, 40);
        ScopedBrush b(s.dc, create_solid_brush(kRed));
        ScopedPen pen(s.dc, PenNull, 1, 0);
        set_poly_fill_mode(s.dc, c.mode);
        polygon(s.dc, star, 5);
        EXPECT_EQ(s.at(20, 22), c.centre);
        EXPECT_EQ(s.at(20, 8), kRed);  // a point of the star
    }
}

// The right and bottom edges are exclusive: the box from (2, 2) to (8, 6) gives an outline on
// columns 2 to 7 and rows 2 to 5. With a null pen the fill stops one pixel sooner, at column 6 and
// row 4.
TEST(Fills, RectangleExtents) {
    struct Case {
        int32_t pen_style;
        std::vector<std::string> rows;  // rows 1..6 of columns 1..8: 'o' outline, '#' fill
    };
    const Case cases[] = {
        {PenSolid, {"........", ".oooooo.", ".o####o.", ".o####o.", ".oooooo.", "........"}},
        {PenNull, {"........", ".#####..", ".#####..", ".#####..", "........", "........"}},
    };
    for (const Case& c : cases) {
        Surface s(10, 8);
        ScopedBrush b(s.dc, create_solid_brush(kRed));
        ScopedPen pen(s.dc, c.pen_style, 1, kBlack);
        ASSERT_TRUE(rectangle(s.dc, 2, 2, 8, 6));
        std::vector<std::string> rows;
        // The window is one pixel larger than the box on each side, so paint that spills over an
        // edge shows up in the rows.
        for (int y = 1; y < 7; ++y) {
            std::string r;
            for (int x = 1; x < 9; ++x) r += s.at(x, y) == kBlack ? 'o' : s.at(x, y) == kRed ? '#' : '.';
            rows.push_back(r);
        }
        EXPECT_EQ(rows, c.rows) << "pen style " << c.pen_style;
    }
}

TEST(Fills, EllipseStaysInsideItsBox) {
    Surface s(30, 30);
    ScopedBrush b(s.dc, create_solid_brush(kRed));
    ScopedPen pen(s.dc, PenSolid, 1, kBlack);
    ASSERT_TRUE(ellipse(s.dc, 5, 5, 25, 17));
    // The starting values lie outside the surface, so an ellipse that draws nothing fails the four
    // extent checks.
    int left = 99, right = -1, top = 99, bottom = -1;
    for (const Point& p : s.marked()) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 24);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 16);
    EXPECT_EQ(s.at(15, 11), kRed);    // inside
    EXPECT_EQ(s.at(5, 5), kWhite);    // the box's corner
    EXPECT_EQ(s.at(15, 5), kBlack);   // the outline at the top
}

struct FillMixCase {
    int32_t mix;
    Colour brush, ground, expected;
};

class FillMix : public ::testing::TestWithParam<FillMixCase> {};

// One mix is tried through two calls, polygon with the selected brush and fill_region with a brush
// passed to it, and both must give the same colour.
TEST_P(FillMix, SolidFillsCombineWithThePixels) {
    const FillMixCase& c = GetParam();
    Surface s(20, 20, c.ground);
    ScopedBrush b(s.dc, create_solid_brush(c.brush));
    ScopedPen pen(s.dc, PenNull, 1, 0);
    set_mix_mode(s.dc, c.mix);
    const Point shape[4] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
    polygon(s.dc, shape, 4);
    EXPECT_EQ(s.at(10, 10), c.expected);
    EXPECT_EQ(s.at(0, 0), c.ground);
    // Regions and rectangles take the same mix.
    Surface r(20, 20, c.ground);
    set_mix_mode(r.dc, c.mix);
    const Handle rgn = create_rect_region(2, 2, 18, 18);
    const Handle br = create_solid_brush(c.brush);
    fill_region(r.dc, rgn, br);
    EXPECT_EQ(r.at(10, 10), c.expected);
    delete_object(rgn);
    delete_object(br);
}

// The mixes work bit by bit on each channel: mask is AND, so (180, 180, 250) over red keeps only
// 180 in red; merge is OR; xor of red with white clears red and leaves (0, 255, 255). MixNot
// inverts the ground and ignores the brush.
INSTANTIATE_TEST_SUITE_P(Modes, FillMix,
                         ::testing::Values(FillMixCase{MixMaskPen, rgb(180, 180, 250), kWhite, rgb(180, 180, 250)},
                                           FillMixCase{MixMaskPen, rgb(180, 180, 250), kRed, rgb(180, 0, 0)},
                                           FillMixCase{MixXorPen, kRed, kWhite, rgb(0, 255, 255)},
                                           FillMixCase{MixNot, kRed, kWhite, kBlack},
                                           FillMixCase{MixMergePen, kRed, kBlue, rgb(255, 0, 255)},
                                           FillMixCase{MixCopyPen, kRed, kBlue, kRed}));

TEST(Fills, MaskedHatchLeavesItsGapsUnderTransparentBackground) {
    Surface s(16, 16, kRed);
    set_background_mode(s.dc, BkTransparent);
    set_mix_mode(s.dc, MixMaskPen);
    ScopedBrush b(s.dc, create_hatch_brush(HatchVertical, kBlue));
    ScopedPen pen(s.dc, PenNull, 1, 0);
    const Point shape[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    polygon(s.dc, shape, 4);
    EXPECT_EQ(s.at(4, 7), kBlack);  // blue AND red
    EXPECT_EQ(s.at(5, 7), kRed);
}

// Xor undoes itself only if both passes touch the same pixels equally often, including where the
// wide outline overlaps the hatched fill.
TEST(Fills, XorFillTwiceRestores) {
    Surface s(30, 30, rgb(90, 20, 200));
    const QImage before = s.image();
    set_mix_mode(s.dc, MixXorPen);
    ScopedBrush b(s.dc, create_hatch_brush(HatchDiagCross, rgb(1, 2, 3)));
    ScopedPen pen(s.dc, PenSolid, 3, rgb(200, 100, 50));
    const Point shape[5] = {{2, 3}, {27, 5}, {20, 26}, {9, 12}, {4, 25}};
    polygon(s.dc, shape, 5);
    // Without this check, a polygon that drew nothing would pass the last comparison.
    EXPECT_NE(s.image(), before);
    polygon(s.dc, shape, 5);
    EXPECT_EQ(s.image(), before);
}

TEST(Fills, NullBrushFillsNothing) {
    Surface s(20, 20);
    const Handle old = select_object(s.dc, stock_object(StockNullBrush));
    ScopedPen pen(s.dc, PenNull, 1, 0);
    rectangle(s.dc, 2, 2, 18, 18);
    EXPECT_TRUE(s.marked().empty());
    select_object(s.dc, old);
}

TEST(Fills, FarPolygonFillsWhatShows) {
    Surface far(20, 20), near(20, 20);
    for (Surface* s : {&far, &near}) {
        // The null pen leaves the count of black pixels to the fill alone.
        select_object(s->dc, stock_object(StockBlackBrush));
        select_object(s->dc, stock_object(StockNullPen));
    }
    // The sides span 3000000000 units, more than a signed 32-bit difference can hold. The triangle
    // covers the whole surface, hence 20 x 20 = 400 pixels.
    const Point big[3] = {{-1000000000, -1000000000}, {2000000000, -1000000000}, {-1000000000, 2000000000}};
    polygon(far.dc, big, 3);
    EXPECT_EQ(far.count(kBlack), 400);
    // The corner (5, 15) lies on the surface, and the edges meeting there leave pixels such as (0,
    // 19) outside, so the count stays below 400.
    const Point diagonal[3] = {{-1000000000, -1000000000}, {2000000000, 10}, {5, 15}};
    polygon(near.dc, diagonal, 3);
    EXPECT_GT(near.count(kBlack), 0);  // a sliver across the surface, whatever its far points
    EXPECT_LT(near.count(kBlack), 400);
}

}  // namespace
