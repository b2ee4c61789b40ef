/*
 * Pins down how VbArray treats its bounds: an array carries its own lower and upper index, and
 * having no bounds at all is a different state from having bounds with no elements between them.
 * The cases make arrays with of, with_bounds or redim, then look at them through checked indexing,
 * items() and equality. A refused operation shows as platform::Error. No array is shared between
 * tests, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/error.h"
#include "records/records.h"
#include "records/vb_array.h"

using records::PtInfo;
using records::VbArray;

TEST(VbArray, UndimensionedHasNoBoundsAndRefusesIndexing) {
    VbArray<PtInfo> a;
    EXPECT_FALSE(a.dimensioned());
    EXPECT_EQ(a.count(), 0);
    EXPECT_THROW(a.lower(), platform::Error);
    EXPECT_THROW(a.upper(), platform::Error);
    EXPECT_THROW(a[0], platform::Error);
}

TEST(VbArray, IndexingUsesTheArraysOwnBoundsAndIsChecked) {
    auto a = VbArray<int32_t>::of(3, {30, 40, 50});
    EXPECT_EQ(a.lower(), 3);
    EXPECT_EQ(a.upper(), 5);
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(a[3], 30);
    EXPECT_EQ(a[5], 50);
    EXPECT_EQ(a.items()[0], 30);
    EXPECT_THROW(a[2], platform::Error);
    EXPECT_THROW(a[6], platform::Error);
    // The extremes catch a check that subtracts the lower bound in 32 bits, where INT32_MIN - 3
    // overflows.
    EXPECT_THROW(a[INT32_MIN], platform::Error);
    EXPECT_THROW(a[INT32_MAX], platform::Error);
}

TEST(VbArray, RedimDropsAndRedimPreserveKeeps) {
    auto a = VbArray<int32_t>::of(1, {7, 8, 9});
    a.redim_preserve(4);
    EXPECT_EQ(a.lower(), 1);
    EXPECT_EQ(a.upper(), 4);
    EXPECT_EQ(a[3], 9);
    EXPECT_EQ(a[4], 0);
    // Two arguments set both bounds, cutting 1..4 down to 1..1; the single argument above moved
    // only the upper bound.
    a.redim_preserve(1, 1);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a[1], 7);
    a.redim(0, 2);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a.upper(), 2);

    VbArray<int32_t> fresh;
    fresh.redim_preserve(2);  // an undimensioned array starts at 0
    EXPECT_EQ(fresh.lower(), 0);
    EXPECT_EQ(fresh.upper(), 2);
}

TEST(VbArray, DimensionedWithoutElementsDiffersFromUndimensioned) {
    // The count is 4 - 5 + 1 = 0, yet both bounds stay readable.
    auto a = VbArray<int32_t>::with_bounds(5, 4);
    EXPECT_TRUE(a.dimensioned());
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.lower(), 5);
    EXPECT_EQ(a.upper(), 4);
    EXPECT_FALSE(a == VbArray<int32_t>());
    a.erase();
    EXPECT_FALSE(a.dimensioned());
    EXPECT_TRUE(a == VbArray<int32_t>());
}

TEST(VbArray, EqualityComparesBoundsAsWellAsElements) {
    EXPECT_EQ(VbArray<int32_t>::of(0, {1, 2}), VbArray<int32_t>::of(0, {1, 2}));
    EXPECT_NE(VbArray<int32_t>::of(0, {1, 2}), VbArray<int32_t>::of(1, {1, 2}));
    EXPECT_NE(VbArray<int32_t>::of(0, {1, 2}), VbArray<int32_t>::of(0, {1, 3}));
}

TEST(VbArray, BadBoundsAreRefused) {
    VbArray<int32_t> a;
    EXPECT_THROW(a.redim(3, 1), platform::Error);              // reversed
    EXPECT_THROW(a.redim(INT32_MIN, INT32_MAX), platform::Error);  // 2^32 elements
    // The second element would need index INT32_MAX + 1, which int32_t cannot hold.
    EXPECT_THROW(VbArray<int32_t>::of(INT32_MAX, {1, 2}), platform::Error);
    EXPECT_THROW(VbArray<int32_t>::of(INT32_MIN, {}), platform::Error);  // upper below range
    EXPECT_FALSE(a.dimensioned());  // a refused redim changes nothing
}

TEST(VbArray, GrowingThroughItemsDimensionsFromZero) {
    VbArray<PtInfo> a;
    a.items().push_back({1, 2});
    EXPECT_TRUE(a.dimensioned());
    EXPECT_EQ(a.lower(), 0);
    EXPECT_EQ(a.upper(), 0);
    EXPECT_EQ(a[0], (PtInfo{1, 2}));
}
