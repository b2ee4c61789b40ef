// Pens: which pixels a line sets (last pixel, dashes, gaps, wide pens, mixes).
#include <algorithm>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

std::vector<Point> sorted(std::vector<Point> v) {
    std::sort(v.begin(), v.end(), [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return v;
}

struct LastPixelCase {
    const char* name;
    std::vector<Point> line;
    std::vector<Point> pixels;
};

class LastPixel : public ::testing::TestWithParam<LastPixelCase> {};

TEST_P(LastPixel, ThinPenLeavesOutTheEndPoint) {
    const LastPixelCase& c = GetParam();
    Surface s(12, 12);
    ScopedPen pen(s.dc, PenSolid, 1, kBlack);
    ASSERT_TRUE(polyline(s.dc, c.line.data(), static_cast<int32_t>(c.line.size())));
    EXPECT_EQ(s.marked(), sorted(c.pixels));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastPixel,
    ::testing::Values(
        LastPixelCase{"right", {{1, 1}, {5, 1}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        LastPixelCase{"left", {{5, 1}, {1, 1}}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        LastPixelCase{"down", {{2, 1}, {2, 4}}, {{2, 1}, {2, 2}, {2, 3}}},
        LastPixelCase{"diagonal", {{1, 1}, {4, 4}}, {{1, 1}, {2, 2}, {3, 3}}},
        LastPixelCase{"one pixel long", {{3, 3}, {4, 3}}, {{3, 3}}},
        LastPixelCase{"zero length", {{3, 3}, {3, 3}}, {}},
        // Every vertex is drawn once, by the segment that starts there.
        LastPixelCase{"corner", {{1, 1}, {4, 1}, {4, 4}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}},
        LastPixelCase{"repeated vertex", {{1, 1}, {3, 1}, {3, 1}, {3, 3}}, {{1, 1}, {2, 1}, {3, 1}, {3, 2}}},
        LastPixelCase{"off the surface", {{-5, 2}, {3, 2}}, {{0, 2}, {1, 2}, {2, 2}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(Lines, ThinLineCrossesXorOnceAtEachVertex) {
    // A closed outline under XOR leaves each pixel inverted exactly once.
    Surface s(12, 12);
    ScopedPen pen(s.dc, PenSolid, 1, kWhite);
    set_mix_mode(s.dc, MixXorPen);
    const Point box[5] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    ASSERT_TRUE(polyline(s.dc, box, 5));
    EXPECT_EQ(s.count(kBlack), 24);  // 6 per side, corners once
}

// Expected run of a horizontal dashed line drawn from x = 0: '#' on, '.' off.
std::string runs(std::initializer_list<int> pattern, int length) {
    std::string s;
    bool on = true;
    while (static_cast<int>(s.size()) < length) {
        for (int run : pattern) {
            s += std::string(run, on ? '#' : '.');
            on = !on;
        }
    }
    return s.substr(0, length);
}

struct DashCase {
    int32_t style;
    std::string expected;
};

class Dashes : public ::testing::TestWithParam<DashCase> {};

TEST_P(Dashes, CosmeticLengths) {
    Surface s(64, 4);
    set_background_mode(s.dc, BkTransparent);
    ScopedPen pen(s.dc, GetParam().style, 1, kBlack);
    const Point line[2] = {{0, 1}, {60, 1}};
    ASSERT_TRUE(polyline(s.dc, line, 2));
    EXPECT_EQ(s.row(1, kBlack, 0, 60), GetParam().expected);
}

TEST_P(Dashes, PatternRunsOnAcrossVertices) {
    // A line broken at x = 7 and x = 31 draws the same as one straight line.
    Surface whole(64, 4), broken(64, 4);
    for (Surface* s : {&whole, &broken}) set_background_mode(s->dc, BkTransparent);
    ScopedPen p1(whole.dc, GetParam().style, 1, kBlack);
    ScopedPen p2(broken.dc, GetParam().style, 1, kBlack);
    const Point one[2] = {{0, 1}, {60, 1}};
    const Point three[4] = {{0, 1}, {7, 1}, {31, 1}, {60, 1}};
    polyline(whole.dc, one, 2);
    polyline(broken.dc, three, 4);
    EXPECT_EQ(whole.row(1, kBlack), broken.row(1, kBlack));
}

TEST_P(Dashes, PatternCountsPixelsOnDiagonals) {
    Surface s(64, 64);
    set_background_mode(s.dc, BkTransparent);
    ScopedPen pen(s.dc, GetParam().style, 1, kBlack);
    const Point line[2] = {{0, 0}, {60, 60}};
    polyline(s.dc, line, 2);
    std::string diagonal;
    for (int i = 0; i < 60; ++i) diagonal += s.at(i, i) == kBlack ? '#' : '.';
    EXPECT_EQ(diagonal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, Dashes,
                         ::testing::Values(DashCase{PenSolid, std::string(60, '#')},
                                           DashCase{PenDash, runs({18, 6}, 60)},
                                           DashCase{PenDot, runs({3, 3}, 60)},
                                           DashCase{PenDashDot, runs({9, 6, 3, 6}, 60)},
                                           DashCase{PenDashDotDot, runs({9, 3, 3, 3, 3, 3}, 60)}));

TEST(Lines, OpaqueBackgroundFillsDashGaps) {
    struct Case {
        int32_t mode;
        Colour gap;
    };
    for (const Case& c : {Case{BkOpaque, kRed}, Case{BkTransparent, kWhite}}) {
        Surface s(30, 3);
        set_background_mode(s.dc, c.mode);
        set_background_colour(s.dc, kRed);
        ScopedPen pen(s.dc, PenDash, 1, kBlack);
        const Point line[2] = {{0, 1}, {24, 1}};
        polyline(s.dc, line, 2);
        EXPECT_EQ(s.at(0, 1), kBlack);
        EXPECT_EQ(s.at(17, 1), kBlack);
        for (int x = 18; x < 24; ++x) EXPECT_EQ(s.at(x, 1), c.gap) << "x " << x;
        EXPECT_EQ(s.at(24, 1), kWhite);  // the last pixel stays out, gap or not
    }
}

TEST(Lines, StyledWidePenDrawsSolid) {
    Surface s(40, 10);
    ScopedPen pen(s.dc, PenDash, 3, kBlack);
    const Point line[2] = {{5, 5}, {35, 5}};
    polyline(s.dc, line, 2);
    EXPECT_EQ(s.row(5, kBlack, 5, 36), std::string(31, '#'));
}

TEST(Lines, WidePenHasRoundCapsAndKeepsItsEnd) {
    Surface s(40, 20);
    ScopedPen pen(s.dc, PenSolid, 5, kBlack);
    const Point line[2] = {{10, 10}, {30, 10}};
    polyline(s.dc, line, 2);
    // The width across, the caps beyond both ends (the end point included).
    EXPECT_EQ(s.column(20, kBlack, 6, 15), ".."
                                           "#####"
                                           "..");
    EXPECT_EQ(s.at(30, 10), kBlack);
    EXPECT_EQ(s.at(8, 10), kBlack);
    EXPECT_EQ(s.at(31, 10), kBlack);
    EXPECT_EQ(s.at(33, 10), kWhite);
    // Round, not square: the corners of the cap's square stay clear.
    EXPECT_EQ(s.at(32, 8), kWhite);
    EXPECT_EQ(s.at(8, 12), kWhite);
}

TEST(Lines, WidePenZeroLengthDrawsNothing) {
    Surface s(20, 20);
    ScopedPen pen(s.dc, PenSolid, 6, kBlack);
    const Point dot[3] = {{10, 10}, {10, 10}, {10, 10}};
    EXPECT_TRUE(polyline(s.dc, dot, 3));
    EXPECT_TRUE(s.marked().empty());
}

TEST(Lines, NullPenDrawsNothing) {
    Surface s(20, 20);
    ScopedPen pen(s.dc, PenNull, 1, kBlack);
    const Point line[2] = {{1, 1}, {15, 15}};
    EXPECT_TRUE(polyline(s.dc, line, 2));
    EXPECT_TRUE(s.marked().empty());
}

struct MixCase {
    int32_t mix;
    Colour pen, ground, expected;
};

class LineMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(LineMix, CombinesPenWithPixels) {
    const MixCase& c = GetParam();
    for (int width : {1, 4}) {
        Surface s(20, 20, c.ground);
        ScopedPen pen(s.dc, PenSolid, width, c.pen);
        EXPECT_EQ(set_mix_mode(s.dc, c.mix), MixCopyPen);
        const Point line[2] = {{2, 10}, {17, 10}};
        polyline(s.dc, line, 2);
        EXPECT_EQ(s.at(8, 10), c.expected) << "mix " << c.mix << " width " << width;
        EXPECT_EQ(s.at(8, 2), c.ground);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LineMix,
    ::testing::Values(MixCase{MixCopyPen, kRed, kBlue, kRed}, MixCase{MixMaskPen, kRed, kWhite, kRed},
                      MixCase{MixMaskPen, kRed, kBlue, kBlack},
                      MixCase{MixMaskPen, rgb(180, 180, 250), kRed, rgb(180, 0, 0)},
                      MixCase{MixXorPen, kRed, kWhite, rgb(0, 255, 255)},
                      MixCase{MixXorPen, kRed, kRed, kBlack}, MixCase{MixNot, kRed, kWhite, kBlack},
                      MixCase{MixNot, kRed, kBlue, rgb(255, 255, 0)},
                      MixCase{MixMergePen, kRed, kBlue, rgb(255, 0, 255)},
                      MixCase{MixNotCopyPen, kRed, kWhite, rgb(0, 255, 255)},
                      MixCase{MixNop, kRed, kBlue, kBlue}, MixCase{MixBlack, kRed, kBlue, kBlack},
                      MixCase{MixWhite, kRed, kBlue, kWhite},
                      MixCase{MixNotXorPen, kRed, kWhite, kRed}));

TEST(Lines, XorTwiceRestoresThePicture) {
    Surface s(30, 30, rgb(10, 200, 30));
    const QImage before = s.image();
    ScopedPen pen(s.dc, PenDashDot, 1, rgb(255, 128, 0));
    set_mix_mode(s.dc, MixXorPen);
    const Point line[4] = {{1, 1}, {28, 5}, {3, 27}, {20, 20}};
    polyline(s.dc, line, 4);
    EXPECT_NE(s.image(), before);
    polyline(s.dc, line, 4);
    EXPECT_EQ(s.image(), before);
}

TEST(Lines, MoveToLineToUsesTheCurrentPosition) {
    Surface s(12, 12);
    ScopedPen pen(s.dc, PenSolid, 1, kBlack);
    Point previous{-1, -1};
    ASSERT_TRUE(move_to(s.dc, 1, 2, &previous));
    EXPECT_EQ(previous, (Point{0, 0}));
    ASSERT_TRUE(line_to(s.dc, 4, 2));
    ASSERT_TRUE(line_to(s.dc, 4, 5));
    EXPECT_EQ(s.marked(), sorted({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}}));
    move_to(s.dc, 0, 0, &previous);
    EXPECT_EQ(previous, (Point{4, 5}));
}

TEST(Lines, ViewportOriginMovesTheDrawing) {
    Surface s(12, 12);
    ScopedPen pen(s.dc, PenSolid, 1, kBlack);
    set_viewport_origin(s.dc, 3, 4);
    const Point line[2] = {{0, 0}, {2, 0}};
    polyline(s.dc, line, 2);
    EXPECT_EQ(s.marked(), sorted({{3, 4}, {4, 4}}));
}

TEST(Lines, FarCoordinatesAreClippedNotWrapped) {
    // A line from far outside crosses the surface on the same pixels as a short one.
    Surface far(20, 20), near(20, 20);
    ScopedPen p1(far.dc, PenSolid, 1, kBlack);
    ScopedPen p2(near.dc, PenSolid, 1, kBlack);
    const Point big[2] = {{-2000000000, 10}, {2000000000, 10}};
    const Point small[2] = {{-5, 10}, {25, 10}};
    polyline(far.dc, big, 2);
    polyline(near.dc, small, 2);
    EXPECT_EQ(far.image(), near.image());
    set_viewport_origin(far.dc, 2000000000, 2000000000);  // sums beyond 32 bits draw nothing
    const Point edge[2] = {{2000000000, 0}, {2100000000, 5}};
    EXPECT_TRUE(polyline(far.dc, edge, 2));
    EXPECT_EQ(far.image(), near.image());
}

// What a surface shows of a drawing does not depend on how much of it the
// surface holds: lines wholly on a surface, crossing its edges or passing
// outside it give the same pixels where the surfaces overlap.
TEST(Lines, PixelsDoNotDependOnTheSurfacesExtent) {
    struct Case {
        const char* name;
        int32_t style, width, mix;
    };
    const Case cases[] = {{"solid", PenSolid, 1, MixCopyPen},  {"dash", PenDash, 1, MixCopyPen},
                          {"dot xor", PenDot, 1, MixXorPen},   {"solid xor", PenSolid, 1, MixXorPen},
                          {"wide", PenSolid, 5, MixCopyPen},   {"wide even", PenSolid, 4, MixCopyPen},
                          {"wide xor", PenSolid, 3, MixXorPen}};
    // A walk of long and short segments in every direction, some of one pixel.
    std::vector<Point> walk = {{5, 5}, {90, 12}, {91, 12}, {91, 13}, {20, 80}, {20, 79}, {70, 70},
                               {3, 40}, {60, 3}, {61, 5}, {95, 95}, {40, 41}, {41, 40}, {10, 90}};
    for (int i = 0; i < 40; ++i) walk.push_back(Point{50 + (i * 37) % 23 - 11, 50 + (i * 53) % 19 - 9});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface whole(100, 100);
        {
            ScopedPen pen(whole.dc, c.style, c.width, rgb(200, 30, 90));
            set_mix_mode(whole.dc, c.mix);
            polyline(whole.dc, walk.data(), static_cast<int32_t>(walk.size()));
        }
        const QImage all = whole.image();
        for (const Point& o : {Point{0, 0}, Point{-30, -20}, Point{-61, -7}, Point{-12, -70}, Point{-75, -75}}) {
            Surface part(31, 27);
            ScopedPen pen(part.dc, c.style, c.width, rgb(200, 30, 90));
            set_mix_mode(part.dc, c.mix);
            set_viewport_origin(part.dc, o.x, o.y);
            polyline(part.dc, walk.data(), static_cast<int32_t>(walk.size()));
            const QImage img = part.image();
            for (int y = 0; y < 27; ++y)
                for (int x = 0; x < 31; ++x) {
                    const int ax = x - o.x, ay = y - o.y;
                    const QRgb want = (ax < 100 && ay < 100) ? all.pixel(ax, ay) : qRgb(255, 255, 255);
                    ASSERT_EQ(img.pixel(x, y), want) << "at " << x << "," << y << " offset " << o.x << "," << o.y;
                }
        }
    }
}

}  // namespace

// ---- short thin segments ----------------------------------------------------------
// The pixels of a 1-pixel segment from (x0, y0), without its last one: along
// the major axis one a step, the minor offset of step i the nearest whole
// number to i * minor / major, an exact half rounded towards the start.
std::vector<Point> plain_segment(Point a, Point b, int width, int height) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const int64_t amaj = std::max(std::abs(dx), std::abs(dy)), amin = std::min(std::abs(dx), std::abs(dy));
    const bool xmajor = std::abs(dx) >= std::abs(dy);
    std::vector<Point> out;
    for (int64_t i = 0; i < amaj; ++i) {
        const int64_t q = (2 * i * amin + amaj - 1) / (2 * amaj);
        const int64_t x = a.x + (xmajor ? i : q) * (dx < 0 ? -1 : 1);
        const int64_t y = a.y + (xmajor ? q : i) * (dy < 0 ? -1 : 1);
        if (x >= 0 && x < width && y >= 0 && y < height) out.push_back(Point{static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    return sorted(out);
}

// Segments of 0 to 16 pixels in every direction, wholly on the surface, along
// its edges and reaching over them: a solid pen in copy mode (the quick path)
// sets the plain rule's pixels, as the same pen in XOR mode (the general path) does.
TEST(Lines, ShortThinSegmentsFollowThePlainRule) {
    const int kSide = 24;
    const Point starts[] = {{11, 12}, {0, 0}, {23, 23}, {0, 23}, {23, 0}, {5, 0}, {0, 9}, {23, 7}, {14, 23}, {2, 21}};
    for (const Point& a : starts) {
        for (int dx = -16; dx <= 16; ++dx) {
            for (int dy = -16; dy <= 16; dy += (std::abs(dx) == 16 ? 1 : 4)) {
                const Point seg[2] = {a, Point{a.x + dx, a.y + dy}};
                const std::vector<Point> want = plain_segment(seg[0], seg[1], kSide, kSide);
                for (int32_t mix : {MixCopyPen, MixXorPen}) {
                    Surface s(kSide, kSide);
                    ScopedPen pen(s.dc, PenSolid, 1, kRed);
                    set_mix_mode(s.dc, mix);
                    polyline(s.dc, seg, 2);
                    ASSERT_EQ(sorted(s.marked()), want)
                        << a.x << "," << a.y << " -> " << seg[1].x << "," << seg[1].y << " mix " << mix;
                }
            }
        }
    }
}

// Polylines and outlines of short segments with a solid pen in copy mode, with
// every vertex on the surface (drawn without clipping) or some off it, exactly
// on its last row or column or moved there by the viewport origin: every
// segment sets the plain rule's pixels, the closing one of an outline too.
TEST(Lines, ShortSolidFiguresFollowThePlainRule) {
    const int kSide = 24;
    struct Case {
        const char* name;
        std::vector<Point> points;
        bool closed;
        Point origin;
    };
    const Case cases[] = {
        {"fork", {{5, 5}, {9, 7}, {7, 12}, {4, 10}}, false, {0, 0}},
        {"closed fork", {{5, 5}, {9, 7}, {7, 12}, {4, 10}}, true, {0, 0}},
        {"steep and shallow", {{1, 1}, {3, 22}, {22, 20}, {2, 19}}, true, {0, 0}},
        {"frame on the edges", {{0, 0}, {23, 0}, {23, 23}, {0, 23}}, true, {0, 0}},
        {"repeated vertices", {{5, 5}, {5, 5}, {9, 5}, {9, 5}, {9, 9}}, false, {0, 0}},
        {"vertex one past the edge", {{20, 5}, {24, 9}, {18, 12}}, false, {0, 0}},
        {"closing segment leaves", {{20, 20}, {23, 14}, {26, 22}}, true, {0, 0}},
        {"vertex before the edge", {{-1, 3}, {4, 8}, {9, 2}}, false, {0, 0}},
        {"moved onto the surface", {{-10, -10}, {-5, -3}, {-12, -1}}, true, {15, 15}},
        {"moved over the edge", {{2, 2}, {8, 9}, {1, 6}}, false, {20, 0}},
        {"moved above the surface", {{4, 2}, {9, 7}, {3, 9}}, true, {0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point o = c.origin;
        const auto n = static_cast<int32_t>(c.points.size());
        std::vector<Point> want;
        for (int32_t i = 0; i + 1 < n || (c.closed && i + 1 == n); ++i) {
            const Point a = c.points[i], b = c.points[(i + 1) % n];
            const auto seg = plain_segment(Point{a.x + o.x, a.y + o.y}, Point{b.x + o.x, b.y + o.y}, kSide, kSide);
            want.insert(want.end(), seg.begin(), seg.end());
        }
        want = sorted(want);
        want.erase(std::unique(want.begin(), want.end()), want.end());
        Surface s(kSide, kSide);
        ScopedPen pen(s.dc, PenSolid, 1, kRed);
        set_viewport_origin(s.dc, o.x, o.y);
        if (c.closed) {
            const Handle old = select_object(s.dc, stock_object(StockNullBrush));
            ASSERT_TRUE(polygon(s.dc, c.points.data(), n));
            select_object(s.dc, old);
        } else {
            ASSERT_TRUE(polyline(s.dc, c.points.data(), n));
        }
        EXPECT_EQ(s.marked(), want);
    }
}

// A line is drawn with the DC's state at the time of the call: after a pen is
// selected or given back, a mode set, and a saved state restored.
TEST(Lines, DrawWithTheStateOfTheMoment) {
    Surface s(20, 6, kBlue);
    const Point line[2] = {{2, 0}, {18, 0}};
    auto draw_on_row = [&](int y) {
        set_viewport_origin(s.dc, 0, y);
        polyline(s.dc, line, 2);
        return s.at(10, y);
    };
    EXPECT_EQ(draw_on_row(0), kBlack);  // the stock pen of a new DC
    {
        ScopedPen red(s.dc, PenSolid, 1, kRed);
        EXPECT_EQ(draw_on_row(1), kRed);
        ASSERT_EQ(save_dc(s.dc), 1);
        ScopedPen white(s.dc, PenSolid, 1, kWhite);
        set_mix_mode(s.dc, MixXorPen);
        EXPECT_EQ(draw_on_row(2), rgb(255, 255, 0));  // white XOR blue
        ASSERT_TRUE(restore_dc(s.dc, -1));
        EXPECT_EQ(draw_on_row(3), kRed);  // red again, in copy mode
    }
    EXPECT_EQ(draw_on_row(4), kBlack);  // the pens given back and deleted
}
