// Map_Ms outline generators: rectangle, ellipse and curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/Map_Ms.h"
#include "platform/error.h"

namespace {

using geometry::Map_Ms;
using geometry::PtInfo;
using Pts = std::vector<PtInfo>;

// GETANGLEPT replaces the two corners in the caller's vector with a closed outline. It starts at
// the first corner and goes through (x2, y1), (x2, y2) and (x1, y2) before returning, so swapping
// the corners changes the starting point.
TEST(Outlines, RectangleOfTwoCorners) {
    struct Case {
        Pts corners;
        Pts outline;
    };
    const Case cases[] = {
        {{{10, 10}, {50, 30}}, {{10, 10}, {50, 10}, {50, 30}, {10, 30}, {10, 10}}},
        {{{50, 30}, {10, 10}}, {{50, 30}, {10, 30}, {10, 10}, {50, 10}, {50, 30}}},
        // Never thinner than one pixel: the second corner moves.
        {{{10, 10}, {10, 10}}, {{10, 10}, {11, 10}, {11, 11}, {10, 11}, {10, 10}}},
        {{{4, 9}, {4, 2}}, {{4, 9}, {5, 9}, {5, 2}, {4, 2}, {4, 9}}},
    };
    Map_Ms ms;
    for (const auto& c : cases) {
        // The call rewrites its vector in place, so each case works on a copy.
        Pts pts = c.corners;
        // The count goes in as 2 and comes back as 5, the repeated first corner included.
        int32_t n = 2;
        ms.GETANGLEPT(pts, n);
        EXPECT_EQ(n, 5);
        EXPECT_EQ(pts, c.outline);
    }
}

TEST(Outlines, RectangleNeedsExactlyTwoPoints) {
    Map_Ms ms;
    Pts three = {{0, 0}, {5, 5}, {9, 1}};
    int32_t n = 3;
    ms.GETANGLEPT(three, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(three, (Pts{{0, 0}, {5, 5}, {9, 1}}));
    // A count the array does not hold is an error.
    Pts one = {{1, 1}};
    // A count of 2 is one the method acts on, so here the error comes from the array holding a
    // single point.
    n = 2;
    EXPECT_THROW(ms.GETANGLEPT(one, n), platform::Error);
}

// The box is centred on (90, 45). The sampled entries below 180 have x = 179 - i on the larger-y
// half; those from 180 to 359 have x = i - 180 on the other half. Entry 360 repeats entry 0 to
// close the outline.
TEST(Outlines, EllipseWorkedExample) {
    Map_Ms ms;
    Pts pts = {{0, 0}, {180, 90}};
    int32_t n = 2;
    ms.GETcirclept(pts, n);
    ASSERT_EQ(n, 361);
    ASSERT_EQ(pts.size(), 361u);
    const std::pair<int, PtInfo> expected[] = {
        {0, {179, 52}},  {1, {178, 54}},  {89, {90, 90}},  {90, {89, 90}},  {179, {0, 52}},
        {180, {0, 38}},  {270, {90, 0}},  {359, {179, 38}}, {360, {179, 52}},
    };
    for (const auto& [i, p] : expected) EXPECT_EQ(pts[i], p) << "entry " << i;
    const auto [minX, maxX] = std::minmax_element(pts.begin(), pts.end(),
                                                  [](auto a, auto b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(pts.begin(), pts.end(),
                                                  [](auto a, auto b) { return a.y < b.y; });
    // x stops at 179, one short of the box edge at 180, while y reaches both edges.
    EXPECT_EQ(minX->x, 0);
    EXPECT_EQ(maxX->x, 179);
    EXPECT_EQ(minY->y, 0);
    EXPECT_EQ(maxY->y, 90);
}

TEST(Outlines, EllipseOfOddSizeIsSymmetricAboutItsCentre) {
    Map_Ms ms;
    Pts pts = {{-20, 5}, {21, 30}};  // centre (0.5, 17.5)
    int32_t n = 2;
    ms.GETcirclept(pts, n);
    ASSERT_EQ(n, 361);
    // Pairs the two halves by equal x: i = 0 compares entries 180 and 179, i = 179 compares
    // entries 359 and 0. Their y values must mirror about 17.5.
    for (int i = 0; i < 180; ++i) {
        EXPECT_EQ(pts[i + 180].x, pts[179 - i].x) << i;
        EXPECT_EQ(pts[i + 180].y - 17.5, 17.5 - pts[179 - i].y) << i;
    }
    EXPECT_EQ(pts[360], pts[0]);
}

// Widening the box to one pixel leaves only 10 and 11 as possible x values; the y range stays 10
// to 50.
TEST(Outlines, EllipseOfAZeroWidthBoxMovesTheFirstCorner) {
    Map_Ms ms;
    Pts pts = {{10, 10}, {10, 50}};
    int32_t n = 2;
    ms.GETcirclept(pts, n);
    ASSERT_EQ(n, 361);
    for (const auto& p : pts) {
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 11);
        EXPECT_GE(p.y, 10);
        EXPECT_LE(p.y, 50);
    }
    EXPECT_EQ(pts[89], (PtInfo{10, 50}));  // the bottom, cx = 10.5 rounds to even
}

// Unlike GETANGLEPT and GETbezierpt, which throw on a count beyond the array, GETcirclept returns
// normally on failure and leaves points and count as they were. A caller can detect success by the
// count becoming 361.
TEST(Outlines, EllipseTrapsItsErrors) {
    Map_Ms ms;
    // Any count but 2: nothing.
    Pts three = {{0, 0}, {9, 9}, {3, 3}};
    int32_t n = 3;
    ms.GETcirclept(three, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(three.size(), 3u);
    // The outline would leave the 32-bit range: the call ends, the corners stay.
    Pts far = {{2147483600, 0}, {2147483647, 10}};
    n = 2;
    ms.GETcirclept(far, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(far, (Pts{{2147483600, 0}, {2147483647, 10}}));
    // The one-pixel move overflows.
    Pts edge = {{2147483647, 0}, {2147483647, 10}};
    // n is still 2 from the failed call before, so it is passed on without a reset.
    ms.GETcirclept(edge, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(edge, (Pts{{2147483647, 0}, {2147483647, 10}}));
    // A count the array does not hold.
    Pts one = {{5, 5}};
    ms.GETcirclept(one, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(one.size(), 1u);
    // The instance still works afterwards.
    Pts ok = {{0, 0}, {180, 90}};
    ms.GETcirclept(ok, n);
    EXPECT_EQ(n, 361);
}

// The end points are kept, but the curve does not pass through the middle control point: y peaks
// at 117, above its 100. The final control point follows the last sample, (85, 92), directly.
TEST(Outlines, CurveWorkedExample) {
    Map_Ms ms;
    Pts pts = {{0, 0}, {50, 100}, {100, 0}};
    int32_t n = 3;
    ms.GETbezierpt(pts, n);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(pts, (Pts{{0, 0}, {45, 92}, {52, 103}, {59, 111}, {64, 116}, {70, 117}, {74, 116},
                        {79, 111}, {82, 103}, {85, 92}, {100, 0}}));
}

TEST(Outlines, CurvePointCounts) {
    struct Case {
        Pts control;
        int32_t count;
    };
    // From three control points up, the counts fit 2 + 9 * (points - 2): 4 give 20 and 6 give 38.
    const Case cases[] = {
        {{{7, 8}}, 1},
        {{{0, 0}, {10, 40}, {30, -20}, {60, 10}}, 20},
        {{{0, 0}, {10, 40}, {30, -20}, {60, 10}, {90, 90}, {100, 0}}, 38},
    };
    Map_Ms ms;
    for (const auto& c : cases) {
        Pts pts = c.control;
        int32_t n = static_cast<int32_t>(pts.size());
        ms.GETbezierpt(pts, n);
        EXPECT_EQ(n, c.count);
        // Stops the test on a wrong size before front() and back(), which are undefined on an
        // empty vector.
        ASSERT_EQ(pts.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(pts.front(), c.control.front());
        EXPECT_EQ(pts.back(), c.control.back());
    }
}

TEST(Outlines, CurvePiecesStartWhereThePreviousEnded) {
    // Each piece starts from the previous piece's sample at t = 1, so a
    // straight run of control points gives a straight, monotone curve.
    Map_Ms ms;
    Pts pts = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
    int32_t n = 4;
    ms.GETbezierpt(pts, n);
    ASSERT_EQ(n, 20);
    for (int i = 1; i < n; ++i) {
        EXPECT_EQ(pts[i].y, 0);
        // Equal neighbours are allowed, since rounding to whole pixels can repeat an x; only a
        // step backwards fails.
        EXPECT_GE(pts[i].x, pts[i - 1].x) << i;
    }
}

TEST(Outlines, CurveOfTwoPointsOrNoneIsUnchanged) {
    Map_Ms ms;
    Pts two = {{0, 0}, {9, 9}};
    int32_t n = 2;
    ms.GETbezierpt(two, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(two, (Pts{{0, 0}, {9, 9}}));
    Pts none;
    n = 0;
    ms.GETbezierpt(none, n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(none.empty());
    Pts short_array = {{0, 0}, {9, 9}};
    // A count of 3 asks for a curve from an array of two points, so this throws, whereas a count
    // of 2 or 0 that matches its array returns quietly.
    n = 3;
    EXPECT_THROW(ms.GETbezierpt(short_array, n), platform::Error);
}

}  // namespace
