#pragma once
// Wide pens between integer points, rasterised in integers. A pixel (x, y) is
// covered when its sample point (x + 1/64, y + 1/64) lies within width / 2 of
// the segment. Scaled by 64 about the start point the sample is the odd pair
// u = (64 x' + 1, 64 y' + 1), and every test below is exact:
//   end disc      |u|^2 < 1024 w^2 (never equal: odd^2 + odd^2 is 2 mod 8),
//   band between  0 <= u.d <= 64 |d|^2 and |u x d| <= isqrt(1024 w^2 |d|^2)
//                 (u x d never reaches the root exactly, as the parities show).
// The shape depends only on the width and the segment's vector, so short
// segments are rasterised once and stamped wherever they recur.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace platform::gdi::detail::wide {

// Beyond these the floating-point rasteriser is kept: its results are the
// same as the exact ones only while the band's edges stay far from the
// sample points compared with its rounding (width * |d|^2 bounds both).
constexpr int32_t kExactMaxWidth = 255;
constexpr int64_t kExactMaxWidthLength2 = int64_t{1} << 22;

inline bool exact_fits(int32_t width, int64_t dx, int64_t dy) {
    if (width > kExactMaxWidth || dx < -4096 || dx > 4096 || dy < -4096 || dy > 4096) return false;
    return width * (dx * dx + dy * dy) <= kExactMaxWidthLength2;
}

// Columns lo..hi of one row relative to the segment's start; empty when lo > hi.
struct Span {
    int32_t lo, hi;
};

// The rows of a capsule from (0, 0) to (dx, dy), top to bottom, one per next().
class CapsuleRows {
public:
    CapsuleRows(int32_t width, int32_t dx, int32_t dy);  // exact_fits, (dx, dy) != 0
    int32_t first() const { return first_; }
    int32_t last() const { return last_; }
    int32_t row() const { return row_; }  // the row next() gives

    Span next() {  // the row first() + rows taken so far
        const int64_t lo = std::max(low_[0].q, low_[1].q), hi = std::min(high_[0].q, high_[1].q);
        for (FloorWalk* w : {&low_[0], &low_[1], &high_[0], &high_[1]}) w->next();
        // The band and the discs make one convex shape, so their columns join up.
        Span out{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
        if (row_ >= band_from_ && row_ <= band_to_ && lo <= hi)
            out = Span{static_cast<int32_t>(lo), static_cast<int32_t>(hi)};
        const int32_t ja = row_ - disc_first_, jb = ja - dy_;
        if (ja >= 0 && ja < disc_count_) {
            out.lo = std::min(out.lo, disc_[ja].lo), out.hi = std::max(out.hi, disc_[ja].hi);
        }
        if (jb >= 0 && jb < disc_count_) {
            out.lo = std::min(out.lo, disc_[jb].lo + dx_), out.hi = std::max(out.hi, disc_[jb].hi + dx_);
        }
        ++row_;
        return out;
    }

    // The rows strictly between the two end discs' rows, middle_from() to
    // middle_to() (none when the first is greater): there neither disc
    // reaches and the band's ends lie outside the row, so its two sides
    // alone bound the span, and each run is of middle_run() or one more
    // pixels.
    int32_t middle_from() const { return middle_from_; }
    int32_t middle_to() const { return middle_to_; }
    int64_t middle_run() const { return middle_run_; }

    // The columns of the middle rows in 32.32 fixed point, rounded up: row
    // i's run is lo_i >> 32 .. hi_i >> 32, where lo_0 = lo and lo_{i+1} =
    // lo_i + step, hi alike. The rows' true bounds are fractions of
    // denominator 64 |dy|, so the roundings, less than 2^-32 for the start
    // and for each step, add up to less than the gap to the next whole
    // column while count * 64 |dy| < 2^32.
    struct Middle {
        int64_t lo, hi, step;
        int32_t count;  // rows
    };
    // At row middle_from(): the middle rows' columns, after which next() goes
    // on with the row below them. No rows when the fixed point would not
    // hold: then next() gives them.
    Middle take_middle() {
        const int32_t count = std::max(0, middle_to_ - middle_from_ + 1);
        const FloorWalk& lo = low_[1];
        if (count == 0 || int64_t{count} * lo.a >= (int64_t{1} << 32)) return Middle{0, 0, 0, 0};
        auto fixed = [a = lo.a](int64_t whole, int64_t rem) {  // whole + rem / a, 0 <= rem < a
            return whole * (int64_t{1} << 32) + ((rem << 32) + a - 1) / a;
        };
        const Middle m{fixed(lo.q, lo.rem), fixed(high_[1].q, high_[1].rem), fixed(lo.dq, lo.drem), count};
        for (FloorWalk* w : {&low_[0], &low_[1], &high_[0], &high_[1]}) w->skip(count);
        row_ += count;
        return m;
    }

private:
    // floor((n0 + k * step) / a) for k = 0, 1, 2 ...; a > 0.
    struct FloorWalk {
        int64_t q = 0, rem = 0, a = 1, dq = 0, drem = 0;
        void start(int64_t n0, int64_t step, int64_t divisor);
        void fixed(int64_t value) { q = value, rem = 0, a = 1, dq = 0, drem = 0; }
        void next() {  // without a branch: the carry comes as often as not
            rem += drem;
            const int64_t carry = rem >= a;
            q += dq + carry, rem -= carry * a;
        }
        void skip(int64_t k) {  // k calls of next(); k * a stays far inside the range
            rem += k * drem;
            const int64_t carries = rem / a;
            q += k * dq + carries, rem -= carries * a;
        }
    };
    // The columns x' with lo <= a x' + b0 + s y' <= hi, as walks of the row's
    // first and last column; where a is 0, a range of whole rows instead.
    void strip(int index, int64_t a, int64_t b0, int64_t s, int64_t lo, int64_t hi);

    const Span* disc_;  // rows disc_first_ .. of an end disc
    int32_t disc_first_, disc_count_;
    int32_t dx_, dy_;
    int32_t first_, last_, row_;
    int64_t band_from_, band_to_;  // the rows the band can reach
    int32_t middle_from_, middle_to_;
    int64_t middle_run_;
    FloorWalk low_[2], high_[2];   // 0 <= u.d <= 64 |d|^2 and |u x d| <= K
};

// The cached rows of a short capsule; valid until the cache builds another.
struct Stamp {
    int32_t first = 0;  // row of rows[0] relative to the start
    int32_t count = 0;
    int32_t left = 0, right = 0;  // the columns all rows lie within
    const Span* rows = nullptr;
};

constexpr int32_t kStampMaxWidth = 32;
constexpr int32_t kStampReach = 32;  // |dx| and |dy| up to this

inline bool stamp_fits(int32_t width, int64_t dx, int64_t dy) {
    return width <= kStampMaxWidth && dx >= -kStampReach && dx <= kStampReach && dy >= -kStampReach &&
           dy <= kStampReach;
}

// Stamps by width and vector, built on first use. The rows of all of them
// share one store; when it is full everything is dropped and built again as
// needed, which bounds the memory a canvas keeps (2 MB of rows at most).
class StampCache {
public:
    Stamp get(int32_t width, int32_t dx, int32_t dy) {  // stamp_fits, (dx, dy) != 0
        std::vector<std::unique_ptr<Entry[]>>& table = tables_[static_cast<size_t>(width)];
        if (table.empty()) table.resize(kSide);
        std::unique_ptr<Entry[]>& row = table[static_cast<size_t>(dy + kStampReach)];
        if (!row) row = std::make_unique<Entry[]>(kSide);
        Entry& e = row[static_cast<size_t>(dx + kStampReach)];
        if (e.count < 0) build(e, width, dx, dy);
        return Stamp{e.first, e.count, e.left, e.right, rows_.data() + e.offset};
    }

private:
    static constexpr int32_t kSide = 2 * kStampReach + 1;
    static constexpr size_t kMaxRows = size_t{1} << 18;
    // A stamp's rows and columns lie within kStampMaxWidth / 2 + kStampReach + 1
    // of its start, so short fields hold them. The stamps of one width and one
    // dy (under 1 KB) are made together at the first use of one of them: a
    // canvas meets few of them, and blocks that small are reused as they are
    // freed. A whole table of a width would be 50 KB; made for the canvas of
    // each band, such tables grow the heap of every thread that draws one.
    struct Entry {
        int16_t first = 0, count = -1;  // count < 0: not built yet
        int16_t left = 0, right = 0;
        uint32_t offset = 0;
    };
    static_assert(kStampMaxWidth / 2 + kStampReach + 2 < INT16_MAX);

    void build(Entry& e, int32_t width, int32_t dx, int32_t dy);

    std::vector<std::unique_ptr<Entry[]>> tables_[kStampMaxWidth + 1];  // by width, then dy
    std::vector<Span> rows_;
};


}  // namespace platform::gdi::detail::wide
