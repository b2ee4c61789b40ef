// Directions, polar points, distances and the three rounding rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/Direction.h"
#include "geometry/MeasureText.h"
#include "platform/error.h"
#include "platform/numeric.h"

namespace {

using geometry::PtInfo;

struct EctCase {
    PtInfo to;
    const char* degrees;  // direction * 180 / 3.14 written with 15 digits: pins the float
    float radians;
};

TEST(Direction, GetEctGivesTheFloatDirectionNeverOnAnAxis) {
    const EctCase cases[] = {
        {{10, 0}, "0.000100050711970056", 1.745329e-06f},
        {{-10, 0}, "180.091399296074", 3.141594f},
        {{0, 10}, "90.0457474836119", 1.570798f},
        {{0, -10}, "270.137030607576", 4.712390f},
        {{0, 0}, "270.137030607576", 4.712390f},
        {{10, 10}, "45.0228259062311", 0.7853982f},
        {{10, -10}, "315.159764259484", 5.497787f},
    };
    for (const auto& c : cases) {
        const float ect = geometry::getECT(0, 0, c.to.x, c.to.y);
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
        EXPECT_EQ(geometry::number_text(static_cast<double>(ect) * 180.0 / 3.14), c.degrees);
        EXPECT_NEAR(ect, c.radians, 5e-7);
    }
}

TEST(Direction, GetEctQuadrantsGrowClockwise) {
    // Down-right, down-left, up-left and up-right of the origin.
    const float a = geometry::getECT(0, 0, 10, 5);
    const float b = geometry::getECT(0, 0, -10, 5);
    const float c = geometry::getECT(0, 0, -10, -5);
    const float d = geometry::getECT(0, 0, 10, -5);
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 1.5708f);
    EXPECT_GT(b, 1.5708f);
    EXPECT_LT(b, 3.1416f);
    EXPECT_GT(c, 3.1416f);
    EXPECT_LT(c, 4.7124f);
    EXPECT_GT(d, 4.7124f);
    EXPECT_LT(d, 6.2832f);
    EXPECT_NEAR(a + b, 3.1415925f, 1e-5);  // mirror images about the vertical
}

TEST(Direction, GetEctOverflowingDifferenceIsAnError) {
    EXPECT_THROW(geometry::getECT(-2147483647 - 1, 0, 2147483647, 0), platform::Error);
}

TEST(Direction, GetSizeRoundsTheFloatRootByGetSureLng) {
    struct Case {
        PtInfo a, b;
        float size;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, 1.0f},   // 1.414 rounds down
        {{0, 0}, {2, 2}, 3.0f},   // 2.828 rounds up
        {{0, 0}, {3, 4}, 5.0f},
        {{3, 4}, {0, 0}, 5.0f},
        {{7, 7}, {7, 7}, 0.0f},
        // sqrt is 3072.500122 in double but exactly 3072.5 as a float: the
        // float's exact half rounds down.
        {{0, 0}, {3071, 96}, 3072.0f},
        // Beyond the 32-bit square the distance is still measured.
        {{0, 0}, {50000, 0}, 50000.0f},
        {{-40000, 0}, {40000, 0}, 80000.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(geometry::GETsize(c.a.x, c.a.y, c.b.x, c.b.y), c.size)
            << c.b.x << "," << c.b.y;
}

TEST(Direction, GetSizeOfTheWholeIntegerRangeIsAnErrorNotAnOverflow) {
    // The squares of these differences pass 2^63; the distance itself is
    // beyond 32 bits, which is the overflow error of the rounding.
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    EXPECT_THROW(geometry::GETsize(lo, lo, hi, hi), platform::Error);
    EXPECT_EQ(geometry::GETsize(0, 0, 2000000000, 0), 2000000000.0f);
}

TEST(Direction, GetPointPlacesThePointAtTheDistance) {
    EXPECT_EQ(geometry::GETpoint(0.7853982f, 12, -7, 0.0f), (PtInfo{12, -7}));
    EXPECT_EQ(geometry::GETpoint(geometry::getECT(0, 0, 3, 4), 0, 0, 5.0f), (PtInfo{3, 4}));
    // A negative distance points the other way.
    EXPECT_EQ(geometry::GETpoint(geometry::getECT(0, 0, 3, 4), 0, 0, -5.0f), (PtInfo{-3, -4}));
    // Down is pi/2.
    EXPECT_EQ(geometry::GETpoint(1.570798f, 100, 100, 20.0f), (PtInfo{100, 120}));
}

TEST(Direction, GetPointRoundsExactHalvesDown) {
    const float right = geometry::getECT(0, 0, 10, 0);  // 1.745329e-06
    // 3.5 rounds to 3 (half-even would give 4).
    EXPECT_EQ(geometry::GETpoint(0.0f, 0, 0, 3.5f).x, 3);
    // -2.5 rounds to -3 (half-even would give -2).
    EXPECT_EQ(geometry::GETpoint(0.0f, 0, 0, -2.5f).x, -3);
    // -2.5 * cos(1.7e-6) is -2.4999999999962 in double, whose GetSureLng is
    // -2; taken to a float first it is -2.5 exactly and rounds to -3.
    const PtInfo p = geometry::GETpoint(right, 0, 0, -2.5f);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 0);
}

struct RoundCase {
    double value;
    int32_t half_even;
    int32_t sure_lng;
};

TEST(Direction, ThreeRoundingRulesDifferOnExactHalves) {
    const RoundCase cases[] = {
        {0.5, 0, 0},   {1.5, 2, 1},   {2.5, 2, 2},     {3.5, 4, 3},   {-0.5, 0, -1},
        {-1.5, -2, -2}, {-2.5, -2, -3}, {2.6, 3, 3},   {-2.4, -2, -2}, {-2.6, -3, -3},
        {0.51, 1, 1},  {3.0, 3, 3},   {-0.49, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::round_half_even(c.value), c.half_even) << c.value;
        EXPECT_EQ(geometry::GetSureLng(static_cast<float>(c.value)), c.sure_lng) << c.value;
    }
    // Rounding to 3 decimals: exact halves of 0.001 go to the even neighbour,
    // where GetSureLng's rule would always go down.
    EXPECT_EQ(geometry::round3(0.0625), 0.062);
    EXPECT_EQ(geometry::round3(0.1875), 0.188);
    EXPECT_EQ(geometry::round3(-0.0625), -0.062);
    EXPECT_EQ(geometry::round3(2.0625), 2.062);
    EXPECT_EQ(geometry::round3(6.99868), 6.999);
    EXPECT_EQ(geometry::round3(0.1875f), 0.188f);
    EXPECT_EQ(geometry::round3(0.0625f), 0.062f);
}

TEST(Direction, GetSureLngTakesAFloat) {
    // 2.50000001 is 2.5 as a float, an exact half, so it rounds down.
    EXPECT_EQ(geometry::GetSureLng(static_cast<float>(2.50000001)), 2);
    EXPECT_EQ(geometry::GetSureLng(2.5000005f), 3);
}

// Below 2^22 GetSureLng and the line styles round without checks. Against the
// rule itself (floor, plus one only when the float fraction exceeds one half)
// on every float near whole numbers and halves, from tiny values up to the
// switch-over and just beyond it.
TEST(Direction, GetSureLngWithoutChecksKeepsTheRule) {
    const auto rule = [](float v) {
        const float f = std::floor(v);
        return static_cast<int32_t>(v - f > 0.5f ? f + 1.0f : f);
    };
    std::vector<float> probes = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.25f, -0.25f, 4194303.75f, -4194303.75f};
    for (float base = 0.5f; base < 1.6e7f; base *= 1.37f) {
        for (float whole : {std::round(base), std::round(base) + 0.5f}) {
            for (float sign : {1.0f, -1.0f}) {
                float v = sign * whole;
                for (int i = 0; i < 4; ++i) v = std::nextafter(v, -std::numeric_limits<float>::infinity());
                for (int i = 0; i < 9; ++i, v = std::nextafter(v, std::numeric_limits<float>::infinity()))
                    probes.push_back(v);
            }
        }
    }
    for (const float v : probes) {
        EXPECT_EQ(geometry::GetSureLng(v), rule(v)) << std::hexfloat << v;
        if (std::fabs(v) < geometry::kNearLimit) {
            EXPECT_EQ(geometry::sure_lng_near(v), rule(v)) << std::hexfloat << v;
        }
    }
}

TEST(Direction, GetSureLngOutsideTheIntegerRangeIsAnError) {
    EXPECT_THROW(geometry::GetSureLng(3.0e9f), platform::Error);
    EXPECT_THROW(geometry::GetSureLng(-3.0e9f), platform::Error);
    EXPECT_THROW(geometry::GetSureLng(std::numeric_limits<float>::quiet_NaN()), platform::Error);
    EXPECT_THROW(geometry::GetSureLng(std::numeric_limits<float>::infinity()), platform::Error);
    EXPECT_EQ(geometry::GetSureLng(-2147483648.0f), -2147483647 - 1);
}

}  // namespace
