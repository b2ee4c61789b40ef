// The caches of wide pens a canvas keeps: the stamps of short segments and
// the shapes of small figures. What they hand back must be what they were
// built from, however they grow or start again, and a new one must be small
// (a band of a whole picture makes one for each run of its shapes).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "gdi_render_wide_exact.h"
#include "gdi_render_wide_shapes.h"

namespace {

using platform::Point;
namespace wide = platform::gdi::detail::wide;

// Every stamp of every width and vector the cache holds, in an order that
// fills its store of rows several times over: each is the capsule's own rows,
// with the columns its rows lie within.
TEST(WideCaches, StampsAreTheCapsulesRowsThroughEveryRestart) {
    wide::StampCache stamps;
    int64_t rows = 0;
    for (int32_t width = 1; width <= wide::kStampMaxWidth; ++width) {
        for (int32_t dy = -wide::kStampReach; dy <= wide::kStampReach; ++dy) {
            for (int32_t dx = -wide::kStampReach; dx <= wide::kStampReach; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const wide::Stamp st = stamps.get(width, dx, dy);
                wide::CapsuleRows walk(width, dx, dy);
                ASSERT_EQ(st.first, walk.first()) << width << " " << dx << " " << dy;
                ASSERT_EQ(st.count, walk.last() - walk.first() + 1) << width << " " << dx << " " << dy;
                int32_t left = INT32_MAX, right = INT32_MIN;
                for (int32_t i = 0; i < st.count; ++i) {
                    const wide::Span row = walk.next();
                    ASSERT_EQ(st.rows[i].lo, row.lo) << width << " " << dx << " " << dy << " row " << i;
                    ASSERT_EQ(st.rows[i].hi, row.hi) << width << " " << dx << " " << dy << " row " << i;
                    if (row.lo <= row.hi) left = std::min(left, row.lo), right = std::max(right, row.hi);
                }
                if (left <= right) {
                    ASSERT_EQ(st.left, left) << width << " " << dx << " " << dy;
                    ASSERT_EQ(st.right, right) << width << " " << dx << " " << dy;
                }
                rows += st.count;
            }
        }
    }
    EXPECT_GT(rows, int64_t{3} << 18);  // the store of rows was dropped and built again
    // Looked up again after all that, a stamp is still its capsule.
    const wide::Stamp again = stamps.get(7, -3, 12);
    wide::CapsuleRows walk(7, -3, 12);
    ASSERT_EQ(again.count, walk.last() - walk.first() + 1);
    for (int32_t i = 0; i < again.count; ++i) EXPECT_EQ(again.rows[i].lo, walk.next().lo);
}

struct Figure {
    std::vector<Point> points;
    int32_t width;
    bool closed;
};

// Distinct figures of up to four points (keys in one word) and of more (long
// keys): the second point tells them apart.
std::vector<Figure> figures(int count) {
    std::vector<Figure> out;
    for (int i = 0; i < count; ++i) {
        Figure f{{{1000 + i, 50}, {1000 + i + i % 61 - 30, 50 + i / 61 % 61 - 30}}, 2 + i % 30, i % 3 == 0};
        const int n = 2 + i % 9;  // 2 to 10 points
        for (int k = 2; k < n; ++k) f.points.push_back(Point{1000 + i + (k * 7 + i) % 100 - 50, 50 + (k * 13 + i) % 90 - 45});
        out.push_back(f);
    }
    return out;
}

std::vector<wide::Run> runs_of(int i) {
    std::vector<wide::Run> runs;
    for (int r = 0; r <= i % 5; ++r) runs.push_back(wide::Run{r, -i % 7, i % 11 + r});
    return runs;
}

bool same_runs(const wide::Shape& s, const std::vector<wide::Run>& runs) {
    if (s.runs.size() != runs.size()) return false;
    std::vector<wide::Run> a = s.runs, b = runs;  // the store reorders short runs before long ones
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].y != b[k].y || a[k].lo != b[k].lo || a[k].hi != b[k].hi) return false;
    return true;
}

// A new table is small; it grows as figures are stored, up to its full size,
// and a figure found is always the one stored under its key, with its runs,
// before and after the table grew.
TEST(WideCaches, ShapeTableStartsSmallAndKeepsWhatItFindsAsItGrows) {
    wide::ShapeCache cache;
    EXPECT_EQ(cache.slot_count(), size_t{1} << wide::ShapeCache::kFirstSlotBits);
    const std::vector<Figure> all = figures(3000);
    std::vector<wide::ShapeKey> keys(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const Figure& f = all[i];
        ASSERT_TRUE(keys[i].set(f.width, f.closed, f.points.data(), static_cast<int32_t>(f.points.size())));
        const wide::Shape* stored = cache.store(keys[i], runs_of(static_cast<int>(i)));
        ASSERT_NE(stored, nullptr);
        ASSERT_TRUE(same_runs(*stored, runs_of(static_cast<int>(i))));
        if (i == 10) {
            EXPECT_EQ(cache.slot_count(), size_t{1} << wide::ShapeCache::kFirstSlotBits);
        }
        // Everything stored so far is either found with its own runs or gone.
        if (i % 97 == 0 || i + 1 == all.size()) {
            for (size_t k = 0; k <= i; ++k) {
                const wide::Shape* found = cache.find(keys[k]);
                if (found) {
                    ASSERT_TRUE(same_runs(*found, runs_of(static_cast<int>(k)))) << k << " after " << i;
                }
            }
        }
    }
    EXPECT_EQ(cache.slot_count(), size_t{1} << wide::ShapeCache::kMostSlotBits);
    // The latest figure is always found; of the first few hundred, stored
    // while the table grew, most are still there.
    EXPECT_NE(cache.find(keys.back()), nullptr);
    wide::ShapeCache small;
    int kept = 0;
    for (size_t i = 0; i < 200; ++i) {
        small.store(keys[i], runs_of(static_cast<int>(i)));
    }
    for (size_t i = 0; i < 200; ++i) kept += small.find(keys[i]) != nullptr;
    EXPECT_GT(kept, 150);
}

}  // namespace
