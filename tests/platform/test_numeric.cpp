// The rounding rules at their edges: exact halves, negative halves, the
// borders of the short way of round_half_even, and values beyond 32 bits.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/numeric.h"

namespace {

TEST(Numeric, RoundHalfEvenTakesExactHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int32_t rounded;
    };
    const Case cases[] = {
        {0.5, 0},          {1.5, 2},          {2.5, 2},           {-0.5, 0},
        {-1.5, -2},        {-2.5, -2},        {2.4999999, 2},     {-2.5000001, -3},
        {1073741823.5, 1073741824},           {-1073741824.5, -1073741824},
        {1073741824.5, 1073741824},           {2147483647.0, 2147483647},
        {-2147483648.0, -2147483648LL},       {2147483646.5, 2147483646},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::round_half_even(c.value), c.rounded) << c.value;
}

// 2147483647.5 + 1.0 is 2147483648.5, which no rounding brings back into range. NaN compares false
// with every bound, so a range check has to be written to reject it too.
TEST(Numeric, RoundingBeyondThirtyTwoBitsIsAnError) {
    EXPECT_THROW(platform::round_half_even(2147483647.5 + 1.0), platform::Error);
    EXPECT_THROW(platform::round_half_even(-2147483649.0), platform::Error);
    EXPECT_THROW(platform::round_half_even(std::nan("")), platform::Error);
    EXPECT_THROW(platform::sure_lng(3e9), platform::Error);
}

// Down means towards minus infinity, not towards zero: 2.5 gives 2 but -2.5 gives -3, where
// round_half_even gives -2.
TEST(Numeric, SureLngRoundsAnExactHalfDown) {
    EXPECT_EQ(platform::sure_lng(2.5), 2);
    EXPECT_EQ(platform::sure_lng(2.5000001), 3);
    EXPECT_EQ(platform::sure_lng(-2.5), -3);
    EXPECT_EQ(platform::sure_lng(-2.4999999), -2);
}

}  // namespace
