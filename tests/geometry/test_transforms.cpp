// Map_Ms point transforms and control-point editing.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/Map_Ms.h"
#include "platform/error.h"

namespace {

using geometry::Map_Ms;
using geometry::PtInfo;
using Pts = std::vector<PtInfo>;

// The tests copy this box before each call, because the transforms change the points in place.
const Pts kBox = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};  // centre (50, 25)

// A quarter turn takes an offset (dx, dy) from the centre to (-dy, dx). The corner (0, 0) lies at
// (-50, -25), which turns into (25, -50) and so lands on (75, -25). The points keep their order in
// the list, so each result stands at the index of its source.
TEST(Transforms, RotateAboutTheBoxCentre) {
    struct Case {
        Pts in;
        float degrees;
        Pts out;
    };
    const Case cases[] = {
        {{{0, 0}, {3, 4}, {6, 8}}, 0.0f, {{0, 0}, {3, 4}, {6, 8}}},
        {kBox, 90.0f, {{75, -25}, {75, 75}, {25, 75}, {25, -25}}},
        {kBox, 180.0f, {{100, 50}, {0, 50}, {0, 0}, {100, 0}}},
    };
    Map_Ms ms;
    for (const auto& c : cases) {
        Pts pts = c.in;
        ms.GetMirrorPoints(pts, static_cast<int32_t>(pts.size()), c.degrees);
        EXPECT_EQ(pts, c.out) << c.degrees;
    }
}

// The last argument is a percentage, so 100 changes nothing and 200 doubles each offset from the
// centre. At 50 the y values become 12.5 and 37.5, and rounding half to even turns them into 12
// and 38, so the halved box is 26 high instead of 25.
TEST(Transforms, ScaleAboutTheBoxCentre) {
    Map_Ms ms;
    Pts same = kBox;
    ms.GetScalePoints(same, 4, 100);
    EXPECT_EQ(same, kBox);
    Pts twice = kBox;
    ms.GetScalePoints(twice, 4, 200);
    EXPECT_EQ(twice, (Pts{{-50, -25}, {150, -25}, {150, 75}, {-50, 75}}));
    Pts half = kBox;
    ms.GetScalePoints(half, 4, 50);
    EXPECT_EQ(half, (Pts{{25, 12}, {75, 12}, {75, 38}, {25, 38}}));
}

// Each y becomes lowest plus highest minus y, while x and the order of the points stay. In the
// second list the range is 0 to 60, so 50 becomes 10; mirroring about the average of the four
// values would give another result.
TEST(Transforms, FlipUpsideDown) {
    Map_Ms ms;
    Pts two = {{0, 0}, {0, 10}};
    ms.UpTurnDown(two, 2);
    EXPECT_EQ(two, (Pts{{0, 10}, {0, 0}}));
    Pts four = {{0, 0}, {100, 0}, {100, 50}, {0, 60}};
    ms.UpTurnDown(four, 4);
    EXPECT_EQ(four, (Pts{{0, 60}, {100, 60}, {100, 10}, {0, 0}}));
}

TEST(Transforms, CentreStaysAndShortListsAreLeftAlone) {
    Map_Ms ms;
    // The centre point itself (direction 270.0001 degrees, distance 0) stays.
    Pts withCentre = {{0, 0}, {50, 25}, {100, 50}};
    // The box of these three points is centred on the middle one, so an angle that is no multiple
    // of 90 must still leave that point exactly where it is.
    ms.GetMirrorPoints(withCentre, 3, 37.0f);
    EXPECT_EQ(withCentre[1], (PtInfo{50, 25}));
    Pts one = {{3, 3}};
    ms.GetMirrorPoints(one, 1, 90.0f);
    ms.GetScalePoints(one, 1, 200);
    ms.UpTurnDown(one, 1);
    EXPECT_EQ(one, (Pts{{3, 3}}));
    // Only the first ptCount points take part; the rest are untouched.
    Pts partial = {{0, 0}, {0, 10}, {99, 99}};
    ms.UpTurnDown(partial, 2);
    EXPECT_EQ(partial, (Pts{{0, 10}, {0, 0}, {99, 99}}));
    Pts shortArray = {{0, 0}, {1, 1}};
    // A count beyond the end of the array is refused with an error instead of being cut down to
    // the size.
    EXPECT_THROW(ms.UpTurnDown(shortArray, 3), platform::Error);
}

// The new point goes behind index ki, so the last index appends. The count is passed by reference
// and has to grow together with the array. Negative halves also round to even: -1.5 becomes -2.
TEST(Transforms, InsertAfterAPoint) {
    struct Case {
        Pts in;
        int32_t ki;
        float x, y;
        Pts out;
    };
    const Case cases[] = {
        // Half-even: 5.5 -> 6, 2.5 -> 2.
        {{{0, 0}, {10, 0}}, 0, 5.5f, 2.5f, {{0, 0}, {6, 2}, {10, 0}}},
        {{{0, 0}, {10, 0}}, 1, -1.5f, 3.49f, {{0, 0}, {10, 0}, {-2, 3}}},
        {{{4, 4}}, 0, 7.0f, 8.0f, {{4, 4}, {7, 8}}},
    };
    Map_Ms ms;
    for (const auto& c : cases) {
        Pts pts = c.in;
        int32_t n = static_cast<int32_t>(pts.size());
        ms.ADD_pt(pts, n, c.ki, c.x, c.y);
        EXPECT_EQ(n, static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(pts, c.out);
    }
}

// Valid indexes run from 0 to n - 1, so an empty list has none and even index 0 fails there. The
// points and the count must be as before after a refusal.
TEST(Transforms, InsertOutsideTheListIsAnErrorAndChangesNothing) {
    Map_Ms ms;
    Pts pts = {{0, 0}, {10, 0}};
    int32_t n = 2;
    EXPECT_THROW(ms.ADD_pt(pts, n, 2, 1.0f, 1.0f), platform::Error);
    EXPECT_THROW(ms.ADD_pt(pts, n, -1, 1.0f, 1.0f), platform::Error);
    Pts none;
    int32_t zero = 0;
    EXPECT_THROW(ms.ADD_pt(none, zero, 0, 1.0f, 1.0f), platform::Error);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(pts, (Pts{{0, 0}, {10, 0}}));
}

TEST(Transforms, DeleteAPoint) {
    Map_Ms ms;
    Pts two = {{0, 0}, {5, 5}};
    int32_t n = 2;
    // A list of two points is left as it is, without an error, so callers must look at the count
    // to learn whether a point was removed.
    ms.Del_pt(two, n, 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(two, (Pts{{0, 0}, {5, 5}}));

    struct Case {
        int32_t ki;
        Pts out;
    };
    const Case cases[] = {
        {0, {{5, 5}, {10, 0}}},
        {1, {{0, 0}, {10, 0}}},
        {2, {{0, 0}, {5, 5}}},
    };
    for (const auto& c : cases) {
        Pts pts = {{0, 0}, {5, 5}, {10, 0}};
        n = 3;
        ms.Del_pt(pts, n, c.ki);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(pts, c.out);
    }
    Pts pts = {{0, 0}, {5, 5}, {10, 0}};
    n = 3;
    // With three points, index 3 is one past the end; the error must leave the count alone.
    EXPECT_THROW(ms.Del_pt(pts, n, 3), platform::Error);
    EXPECT_EQ(n, 3);
}

TEST(Transforms, ReverseThePoints) {
    Map_Ms ms;
    Pts one = {{3, 4}};
    ms.resetPt(one, 1);
    EXPECT_EQ(one, (Pts{{3, 4}}));
    Pts line = {{0, 0}, {1, 1}, {2, 4}, {3, 9}};
    ms.resetPt(line, 4);
    EXPECT_EQ(line, (Pts{{3, 9}, {2, 4}, {1, 1}, {0, 0}}));
    // The array keeps its length; only the first PTI points turn round.
    Pts longer = {{0, 0}, {1, 1}, {2, 4}, {3, 9}};
    ms.resetPt(longer, 3);
    EXPECT_EQ(longer, (Pts{{2, 4}, {1, 1}, {0, 0}, {3, 9}}));
    // As with UpTurnDown, a count larger than the array is an error, here 2 for a single point.
    EXPECT_THROW(ms.resetPt(one, 2), platform::Error);
}

}  // namespace
