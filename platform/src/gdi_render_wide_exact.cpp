// Wide-pen capsules between integer points, in integer arithmetic, and the
// cache of the short ones.
#include "gdi_render_wide_exact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace platform::gdi::detail::wide {

namespace {

int64_t floor_div(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t ceil_div(int64_t n, int64_t d) { return -floor_div(-n, d); }

int64_t isqrt(int64_t n) {  // floor(sqrt(n)), n >= 0
    int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (s > 0 && s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// The rows of a disc of a pen width about (0, 0): row `first + j` covers rows[j].
struct Disc {
    int32_t first = 0;
    std::vector<Span> rows;
};

Disc make_disc(int32_t width) {
    const int64_t limit = 1024 * static_cast<int64_t>(width) * width;  // (64 r)^2
    Disc d;
    d.first = std::numeric_limits<int32_t>::max();
    for (int32_t j = -width; j <= width; ++j) {
        const int64_t uy = 64 * int64_t{j} + 1;
        const int64_t room = limit - uy * uy;  // ux^2 < room
        if (room <= 0) continue;
        const int64_t s = isqrt(room - 1);  // |64 x + 1| <= s
        d.first = std::min(d.first, j);
        d.rows.push_back(Span{static_cast<int32_t>(ceil_div(-s - 1, 64)), static_cast<int32_t>(floor_div(s - 1, 64))});
    }
    return d;
}

// The disc of a width, made once for the process at its first use and never
// changed after (about 2 width spans).
const Disc& disc(int32_t width) {
    static std::once_flag made[kExactMaxWidth + 1];
    static Disc discs[kExactMaxWidth + 1];
    const auto w = static_cast<size_t>(width);
    std::call_once(made[w], [&] { discs[w] = make_disc(width); });
    return discs[w];
}

}  // namespace

void CapsuleRows::FloorWalk::start(int64_t n0, int64_t step, int64_t divisor) {
    a = divisor;
    q = floor_div(n0, a), rem = n0 - q * a;
    dq = floor_div(step, a), drem = step - dq * a;
}

void CapsuleRows::strip(int index, int64_t a, int64_t b0, int64_t s, int64_t lo, int64_t hi) {
    FloorWalk& low = low_[index];
    FloorWalk& high = high_[index];
    if (a == 0) {  // then s != 0: the segment is not a point
        const int64_t from = s > 0 ? ceil_div(lo - b0, s) : ceil_div(b0 - hi, -s);
        const int64_t to = s > 0 ? floor_div(hi - b0, s) : floor_div(b0 - lo, -s);
        band_from_ = std::max(band_from_, from), band_to_ = std::min(band_to_, to);
        low.fixed(std::numeric_limits<int32_t>::min()), high.fixed(std::numeric_limits<int32_t>::max());
        return;
    }
    const int64_t b = b0 + s * first_;
    if (a > 0) {
        low.start(lo - b + a - 1, -s, a);
        high.start(hi - b, -s, a);
    } else {
        low.start(b - hi - a - 1, s, -a);
        high.start(b - lo, s, -a);
    }
}

CapsuleRows::CapsuleRows(int32_t width, int32_t dx, int32_t dy) : dx_(dx), dy_(dy) {
    const Disc& d = disc(width);
    disc_ = d.rows.data();
    disc_first_ = d.first;
    disc_count_ = static_cast<int32_t>(d.rows.size());
    first_ = std::min(0, dy) + d.first;
    last_ = std::max(0, dy) + d.first + disc_count_ - 1;
    row_ = first_;
    band_from_ = first_, band_to_ = last_;
    const int64_t len2 = int64_t{dx} * dx + int64_t{dy} * dy;
    const int64_t k = isqrt(1024 * int64_t{width} * width * len2);
    // u.d = 64 dx x' + (dx + dy) + 64 dy y';  u x d = 64 dy x' + (dy - dx) - 64 dx y'.
    strip(0, 64 * int64_t{dx}, int64_t{dx} + dy, 64 * int64_t{dy}, 0, 64 * len2);
    strip(1, 64 * int64_t{dy}, int64_t{dy} - dx, -64 * int64_t{dx}, -k, k);
    // A row off both discs' rows lies more than width / 2 from both ends, so
    // the lines across the band at the ends cross the band outside it; the
    // row between the ends then holds the band's whole width between the
    // sides, -k <= 64 dy x' + c <= k: 2 k / 64 |dy| columns, rounded down or
    // up by one.
    middle_from_ = last_ + 1, middle_to_ = last_, middle_run_ = 0;
    if (dy != 0) {
        const int32_t from = dy > 0 ? d.first + disc_count_ : dy + d.first + disc_count_;
        const int32_t to = dy > 0 ? dy + d.first - 1 : d.first - 1;
        if (from <= to) middle_from_ = from, middle_to_ = to, middle_run_ = 2 * k / (64 * int64_t{std::abs(dy)});
    }
}

void StampCache::build(Entry& e, int32_t width, int32_t dx, int32_t dy) {
    CapsuleRows walk(width, dx, dy);
    const int32_t count = walk.last() - walk.first() + 1;
    if (rows_.size() + static_cast<size_t>(count) > kMaxRows) {
        rows_.clear();
        for (std::vector<std::unique_ptr<Entry[]>>& t : tables_)
            for (std::unique_ptr<Entry[]>& row : t)
                if (row) std::fill(row.get(), row.get() + kSide, Entry{});
    }
    int32_t left = std::numeric_limits<int16_t>::max(), right = std::numeric_limits<int16_t>::min();
    for (int32_t i = 0; i < count; ++i) {
        const Span row = walk.next();
        if (row.lo <= row.hi) left = std::min(left, row.lo), right = std::max(right, row.hi);
        rows_.push_back(row);
    }
    e.first = static_cast<int16_t>(walk.first()), e.count = static_cast<int16_t>(count);
    e.left = static_cast<int16_t>(left), e.right = static_cast<int16_t>(right);
    e.offset = static_cast<uint32_t>(rows_.size() - static_cast<size_t>(count));
}


}  // namespace platform::gdi::detail::wide
