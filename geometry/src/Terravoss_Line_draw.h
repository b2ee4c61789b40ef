#pragma once
// Drawing helpers shared by the line-style sources: a pen that is selected for
// one scope and given back, polylines and filled figures, the polar point of
// the pattern procedures, the angle quotients and the derived colours.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Direction.h"
#include "geometry/MapPUB.h"
#include "platform/gdi.h"

namespace geometry::line_draw {

using platform::Handle;

// Creates a pen, selects it into dc and, at the end of the scope, selects the
// pen it replaced again and deletes its own, also when the drawing throws.
class PenScope {
public:
    PenScope(Handle dc, int32_t style, int32_t width, int32_t colour) : dc_(dc) {
        pen_ = platform::gdi::create_pen(style, width, colour);
        if (pen_ != platform::kNoHandle) previous_ = platform::gdi::select_object(dc_, pen_);
    }
    ~PenScope() {
        if (previous_ != platform::kNoHandle) platform::gdi::select_object(dc_, previous_);
        if (pen_ != platform::kNoHandle) platform::gdi::delete_object(pen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    Handle dc_;
    Handle pen_ = platform::kNoHandle;
    Handle previous_ = platform::kNoHandle;
};

// One polyline of n points with the selected pen; fewer than 2 draw nothing.
inline void draw_polyline(Handle dc, const PtInfo* points, int32_t n) {
    if (n >= 2) platform::gdi::polyline(dc, points, n);
}
inline void draw_polyline(Handle dc, const std::vector<PtInfo>& points, int32_t n) {
    draw_polyline(dc, points.data(), n);
}
template <std::size_t N>
inline void draw_polyline(Handle dc, const std::array<PtInfo, N>& points) {
    draw_polyline(dc, points.data(), static_cast<int32_t>(N));
}

// The polylines of a pattern, collected while their points are worked out and
// drawn afterwards in the same order. With no drawing call in between, the
// arithmetic of one figure runs on while the next is begun. The lists are the
// caller's and only grow, so a line drawn after another of its length neither
// allocates nor clears; only what this batch writes is read back.
class PolylineBatch {
public:
    PolylineBatch(std::vector<PtInfo>& points, std::vector<int32_t>& sizes,
                  std::size_t expectedPoints)
        : points_(points), sizes_(sizes) {
        // every polyline has two points or more
        grow(expectedPoints, expectedPoints / 2);
    }

    // One polyline through the points given, in order.
    template <class... Points>
    void add(Points... points) {
        constexpr std::size_t n = sizeof...(points);
        if (static_cast<std::size_t>(pointsEnd_ - nextPoint_) < n || nextSize_ == sizesEnd_)
            grow(2 * points_.size() + n, 2 * sizes_.size() + 1);
        ((*nextPoint_++ = points), ...);
        *nextSize_++ = static_cast<int32_t>(n);
    }

    // Polylines of Sizes... points through the points in order: add_each<2, 4>(e)
    // is add(e[0], e[1]) and then add(e[2], e[3], e[4], e[5]).
    template <std::size_t... Sizes, std::size_t N>
    void add_each(const std::array<PtInfo, N>& points) {
        static_assert((Sizes + ...) == N && ((Sizes >= 2) && ...));
        constexpr std::size_t polylines = sizeof...(Sizes);
        if (static_cast<std::size_t>(pointsEnd_ - nextPoint_) < N ||
            static_cast<std::size_t>(sizesEnd_ - nextSize_) < polylines)
            grow(2 * points_.size() + N, 2 * sizes_.size() + polylines);
        nextPoint_ = std::copy(points.begin(), points.end(), nextPoint_);
        ((*nextSize_++ = static_cast<int32_t>(Sizes)), ...);
    }

    void draw(Handle dc) const {
        const auto polylines = static_cast<int32_t>(nextSize_ - sizes_.data());
        if (polylines > 0) platform::gdi::poly_polyline(dc, points_.data(), sizes_.data(), polylines);
    }

private:
    // Room for at least pointRoom points and sizeRoom polylines in all.
    void grow(std::size_t pointRoom, std::size_t sizeRoom) {
        const std::size_t pointsWritten = nextPoint_ - points_.data();
        const std::size_t sizesWritten = nextSize_ - sizes_.data();
        make_room(points_, pointRoom, pointsWritten);
        make_room(sizes_, sizeRoom, sizesWritten);
        nextPoint_ = points_.data() + pointsWritten;
        pointsEnd_ = points_.data() + points_.size();
        nextSize_ = sizes_.data() + sizesWritten;
        sizesEnd_ = sizes_.data() + sizes_.size();
    }

    template <class T>
    static void make_room(std::vector<T>& list, std::size_t size, std::size_t kept) {
        if (list.size() >= size) return;
        list.resize(kept);  // what has been written stays; nothing else is copied
        list.resize(size);
    }

    std::vector<PtInfo>& points_;
    std::vector<int32_t>& sizes_;
    PtInfo* nextPoint_ = points_.data();
    PtInfo* pointsEnd_ = nextPoint_;
    int32_t* nextSize_ = sizes_.data();
    int32_t* sizesEnd_ = nextSize_;
};

// Runs make(batch) and draws what it added, collected in points and sizes.
// Should working out a figure fail, the polylines before it are drawn before
// the error goes on, as they would be when each is drawn at once.
template <class Make>
void draw_batched(Handle dc, std::vector<PtInfo>& points, std::vector<int32_t>& sizes,
                  std::size_t expectedPoints, Make make) {
    PolylineBatch batch(points, sizes, expectedPoints);
    try {
        make(batch);
    } catch (...) {
        batch.draw(dc);
        throw;
    }
    batch.draw(dc);
}

// A solid brush for the fills of one procedure, deleted at the end of the scope.
class BrushScope {
public:
    explicit BrushScope(int32_t colour) : brush_(platform::gdi::create_solid_brush(colour)) {}
    ~BrushScope() {
        if (brush_ != platform::kNoHandle) platform::gdi::delete_object(brush_);
    }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;
    Handle get() const { return brush_; }

private:
    Handle brush_;
};

// Fills the even-odd polygon of the points with the brush (a region fill: the
// brush is not selected, so the device context is not touched).
template <std::size_t N>
inline void fill_polygon(Handle dc, const std::array<PtInfo, N>& points, Handle brush) {
    if (brush == platform::kNoHandle) return;
    platform::gdi::fill_polygon_region(dc, points.data(), static_cast<int32_t>(N), platform::gdi::FillAlternate, brush);
}

// Angles added to a direction, in radians, with the quotients the figures use.
inline constexpr double kDeg20 = 62.8 / 180;
inline constexpr double kDeg20Head = 62.8318 / 180;  // the end arrowhead
inline constexpr double kDeg30 = 94.2 / 180;
inline constexpr double kDeg50 = 157.0 / 180;
inline constexpr double kDeg60 = 188.4 / 180;
inline constexpr double kDeg90 = 282.6 / 180;
inline constexpr double kDeg120 = 376.8 / 180;
inline constexpr double kDeg180 = 565.2 / 180;
inline constexpr double kDeg210 = 659.4 / 180;
inline constexpr double kDeg240 = 753.6 / 180;

// An angle computed from a whole number of degrees.
inline double degrees(int32_t deg) { return deg * 3.14 / 180; }

// The point at distance d from q in direction theta + a; the sum is taken to a
// 32-bit float first.
inline PtInfo polar(float theta, double a, const PtInfo& q, float d) {
    return GETpoint(static_cast<float>(theta + a), q.x, q.y, d);
}

// Points whose coordinates stay well inside +-2^22, where every float has an
// exact fraction and GetSureLng's rule can be worked out without its checks.
inline bool near_origin(const PtInfo& p) {
    constexpr int32_t kNear = (1 << 22) - 128;
    return p.x > -kNear && p.x < kNear && p.y > -kNear && p.y < kNear;
}

// Two lanes, for the x and y of a point.
using Double2 = double __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));
using Int2 = int32_t __attribute__((vector_size(8)));

// sure_lng_near (Direction.h) of both lanes at once, by the same steps.
inline Int2 sure_lng_near2(Float2 v) {
    constexpr float kMagic = 12582912.0f;  // 1.5 * 2^23: a sum with a unit last place
    const Float2 w = v - 0.5f;
    const Float2 sum = w + kMagic;
    const Float2 nearest = sum - kMagic;
    const Int2 n = std::bit_cast<Int2>(sum) - std::bit_cast<Int2>(Float2{kMagic, kMagic});
    return n - (nearest < w);  // a true comparison is -1
}

// One arm of a figure: a point at a fixed distance and a fixed angle from the
// line's local direction.
struct Arm {
    double angle;
    float distance;
};

// The figures of a pattern are drawn at fixed angles from the line's local
// direction, and along a straight stretch the same few directions come back
// again and again. FigureAim keeps, for the directions it has met (keyed by
// the step between the two points, which is all a direction depends on), the
// cosine and sine of the direction plus each of its N arm angles, so a figure
// point costs what getECT and GETpoint would give without their trigonometry:
// aim(from, to) then at(k, q) is
// GETpoint(getECT(from, to) + arms[k].angle, q.x, q.y, arms[k].distance),
// value for value.
//
// Near the origin most arm ends are moreover a whole-pixel offset from their
// anchor: the rounding of d cos + x (to a double, a float, then GetSureLng)
// lands on x plus the rounding of d cos itself unless the float's last place
// at x is big enough to carry d cos - 0.5 across a whole number. Each entry
// keeps those offsets and the reach (in x and y) within which they are exact
// for all its arms; anchors beyond it take the full computation.
template <std::size_t N>
class FigureAim {
public:
    explicit FigureAim(const std::array<Arm, N>& arms) : arms_(arms) { keys_.fill(kEmpty); }

    void aim(const PtInfo& from, const PtInfo& to) {
        const int64_t dx = int64_t{to.x} - from.x;
        const int64_t dy = int64_t{to.y} - from.y;
        if (dx < -kSpan || dx > kSpan || dy < -kSpan || dy > kSpan) {
            // Far steps are rare: work them out afresh, errors included.
            fill(far_, getECT(from.x, from.y, to.x, to.y));
            current_ = &far_;
            lastKey_ = kEmpty;
            return;
        }
        const uint64_t key = (static_cast<uint64_t>(dx) << 32) ^ static_cast<uint32_t>(dy);
        if (key == lastKey_) return;  // a straight stretch: the same step again
        lastKey_ = key;
        const std::size_t home = slot_of(key);
        std::size_t slot = home;
        for (std::size_t probe = 0; probe < kProbes; ++probe) {
            if (keys_[slot] == key) {
                current_ = &values_[slot];
                return;
            }
            if (keys_[slot] == kEmpty) break;
            slot = (slot + 1) & (kEntries - 1);
        }
        // A new step: into the first free slot of its run, or over its home
        // slot when the run is full (the step it replaces is worked out again
        // should it come back).
        if (keys_[slot] != kEmpty) slot = home;
        keys_[slot] = kEmpty;  // until its values are all in
        fill(values_[slot], getECT(from.x, from.y, to.x, to.y));
        keys_[slot] = key;
        current_ = &values_[slot];
    }

    // The end of arm k from q.
    PtInfo at(std::size_t k, const PtInfo& q) const {
        if (shifts(q)) return {q.x + current_->offset[k][0], q.y + current_->offset[k][1]};
        return exact(k, q);
    }

    // Whether every arm's end from q is a whole-pixel offset from it: then
    // shifted(q) gives them all, which is what at() gives for each.
    bool shifts(const PtInfo& q) const {
        const uint32_t reach = current_->reach;
        // -reach <= q.x, q.y < reach, in one unsigned comparison each.
        return static_cast<uint32_t>(q.x) + reach < 2 * reach && static_cast<uint32_t>(q.y) + reach < 2 * reach;
    }

    // The ends of all arms from q, in arm order, when shifts(q).
    std::array<PtInfo, N> shifted(const PtInfo& q) const {
        // Two ends at a time: the offsets of arms k and k + 1 lie side by side.
        using Int4 = int32_t __attribute__((vector_size(16)));
        const Int4 from{q.x, q.y, q.x, q.y};
        std::array<PtInfo, N> ends;
        std::size_t k = 0;
        for (; k + 2 <= N; k += 2) {
            Int4 offsets;
            __builtin_memcpy(&offsets, &current_->offset[k], sizeof offsets);
            const Int4 two = from + offsets;
            __builtin_memcpy(static_cast<void*>(&ends[k]), &two, sizeof two);
        }
        if (k < N) ends[k] = PtInfo{q.x + current_->offset[k][0], q.y + current_->offset[k][1]};
        return ends;
    }

    // The cosine and sine of the direction plus arm k's angle.
    Double2 cos_sin(std::size_t k) const { return current_->cosSin[k]; }

private:
    static constexpr int64_t kSpan = 1 << 20;
    // Room for the few dozen steps a long line meets, with short probe runs.
    static constexpr int kSlotBits = 7;
    static constexpr std::size_t kEntries = std::size_t{1} << kSlotBits;
    static constexpr std::size_t kProbes = 8;
    // No step packs to this: its dx would be -2^31, far beyond kSpan.
    static constexpr uint64_t kEmpty = uint64_t{0x80000000} << 32;
    struct Entry {
        std::array<Double2, N> cosSin;
        std::array<Int2, N> offset;
        uint32_t reach;  // the offsets hold for -reach <= x, y < reach
    };

    static std::size_t slot_of(uint64_t key) {
        // The top bits of a Fibonacci hash: neighbouring steps land far apart.
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }

    // x and y side by side, the same operations as GETpoint's for each.
    PtInfo exact(std::size_t k, const PtInfo& q) const {
        const double size = arms_[k].distance;
        const Double2 sum = Double2{size, size} * current_->cosSin[k] +
                            Double2{static_cast<double>(q.x), static_cast<double>(q.y)};
        const Float2 v = __builtin_convertvector(sum, Float2);
        const Int2 near = (v < kNearLimit) & (v > -kNearLimit);
        if (near[0] && near[1]) {
            const Int2 n = sure_lng_near2(v);
            return {n[0], n[1]};
        }
        return {GetSureLng(v[0]), GetSureLng(v[1])};  // far, or not a number: checked
    }

    void fill(Entry& e, float theta) const {
        e.reach = kMaxReach;
        for (std::size_t k = 0; k < N; ++k) {
            const double direction = static_cast<float>(theta + arms_[k].angle);
            e.cosSin[k] = Double2{std::cos(direction), std::sin(direction)};
            const double size = arms_[k].distance;
            for (int lane = 0; lane < 2; ++lane) {
                const Shift s = shift_of(size * e.cosSin[k][lane]);
                e.offset[k][lane] = s.offset;
                e.reach = std::min(e.reach, s.reach);
            }
        }
    }

    struct Shift {
        int32_t offset;
        uint32_t reach;
    };

    // GetSureLng of x + a for a whole x is ceil(x + a - 0.5) taken after the
    // rounding of x + a to a double and to a float, which moves it by less
    // than |x + a| 2^-23. That is ceil(a - 0.5) + x while the move stays
    // short of the distance from a - 0.5 to the whole numbers either side;
    // the reach keeps a factor of two and a small margin in hand.
    static Shift shift_of(double a) {
        if (!(std::fabs(a) < 1048576.0)) return {0, 0};  // large, or not a number
        const double t = a - 0.5;
        const double n = std::ceil(t);
        const double gap = std::min(t - (n - 1.0), n - t) - 0x1p-30;
        if (gap <= 0.0) return {0, 0};
        const double reach = std::floor(gap * 0x1p22) - std::ceil(std::fabs(a)) - 2.0;
        if (reach <= 0.0) return {0, 0};
        return {static_cast<int32_t>(n), static_cast<uint32_t>(std::min<double>(reach, kMaxReach))};
    }

    // Inside the reach every anchor also lies where the rounding needs no checks.
    static constexpr uint32_t kMaxReach = (1u << 22) - 128;

    std::array<Arm, N> arms_;
    std::array<uint64_t, kEntries> keys_;
    std::array<Entry, kEntries> values_;  // a slot is filled before its key is set
    Entry far_;
    const Entry* current_ = &far_;
    uint64_t lastKey_ = kEmpty;  // the step current_ holds; kEmpty after a far one
};

inline int32_t compose_colour(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }

// Each channel minus 120; 0 where that is 0 or less.
inline int32_t darker_colour(int32_t colour) {
    const RgbInfo c = MapPUB().Getcolor(colour);
    auto down = [](int32_t v) { return v - 120 <= 0 ? 0 : v - 120; };
    return compose_colour(down(c.R), down(c.G), down(c.B));
}

// Each channel plus add; 254 where that reaches 255 or more.
inline int32_t lighter_colour(int32_t colour, int32_t add) {
    const RgbInfo c = MapPUB().Getcolor(colour);
    auto up = [add](int32_t v) { return v + add >= 255 ? 254 : v + add; };
    return compose_colour(up(c.R), up(c.G), up(c.B));
}

}  // namespace geometry::line_draw
