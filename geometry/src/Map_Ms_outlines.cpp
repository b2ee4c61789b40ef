// Map_Ms outline generators (rectangle, ellipse, curve), the transforms about
// the centre of the bounding box, and control-point editing.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/Map_Ms.h"
#include "platform/numeric.h"

namespace geometry {

namespace {

void require_points(const std::vector<PtInfo>& pt, int32_t count) {
    if (count > 0 && static_cast<size_t>(count) > pt.size())
        throw platform::Error("point count beyond the point array");
}

// The transforms' pivot: the centre of the bounding box of pt(0 .. count-1),
// each coordinate rounded half-even.
PtInfo box_centre(const std::vector<PtInfo>& pt, int32_t count) {
    // Reads pt[0] unchecked, so the caller must have ensured at least one point.
    int32_t minX = pt[0].x, maxX = pt[0].x, minY = pt[0].y, maxY = pt[0].y;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, pt[i].x);
        maxX = std::max(maxX, pt[i].x);
        minY = std::min(minY, pt[i].y);
        maxY = std::max(maxY, pt[i].y);
    }
    // The extent is widened to 64 bits because max - min can exceed the 32-bit range. A span of 0
    // to 5 has its centre at 2.5 and yields 2; a span of 1 to 6 has it at 3.5 and yields 4.
    return PtInfo{
        platform::round_half_even(static_cast<double>(int64_t{maxX} - minX) / 2.0 + minX),
        platform::round_half_even(static_cast<double>(int64_t{maxY} - minY) / 2.0 + minY)};
}

// Re-places every point at its direction and whole-pixel distance from the
// box centre, changed by `turn`: (direction, distance) -> (direction, distance).
template <class Turn>
void transform_about_centre(Map_Ms& ms, std::vector<PtInfo>& pt, int32_t count, Turn turn) {
    if (count < 2) return;
    require_points(pt, count);
    // The pivot is taken once, before the loop overwrites the points in place; recomputing it
    // inside would let the centre wander. Results are whole pixels, so repeated transforms
    // accumulate rounding.
    const PtInfo c = box_centre(pt, count);
    for (int32_t i = 0; i < count; ++i) {
        float ang = ms.getECT(c.x, c.y, pt[i].x, pt[i].y);
        float d = ms.GETsize(c.x, c.y, pt[i].x, pt[i].y);
        turn(ang, d);
        pt[i] = ms.GETpoint(ang, c.x, c.y, d);
    }
}

}  // namespace

// Expands two opposite corners into a closed outline: (10, 20) and (30, 50) become (10, 20), (30,
// 20), (30, 50), (10, 50), (10, 20). With a count other than 2 the list is left alone, so a second
// call changes nothing. Tpt must not be mPts, which is cleared first.
void Map_Ms::GETANGLEPT(std::vector<PtInfo>& Tpt, int32_t& Tpti) {
    mPts.assign(2, PtInfo{});
    if (Tpti != 2) return;
    require_points(Tpt, 2);
    // A rectangle is never thinner than one pixel.
    if (Tpt[0].x == Tpt[1].x) Tpt[1].x = platform::checked_add(Tpt[1].x, 1);
    if (Tpt[0].y == Tpt[1].y) Tpt[1].y = platform::checked_add(Tpt[1].y, 1);
    const PtInfo p0 = Tpt[0], p1 = Tpt[1];
    Tpt.assign({p0, PtInfo{p1.x, p0.y}, p1, PtInfo{p0.x, p1.y}, p0});
    Tpti = 5;
}

// Replaces two box corners by the 361 points of the inscribed ellipse. mPts indices 0 to 89 hold
// the lower right quarter, 90 to 179 the lower left, 180 to 359 the upper half, and 360 repeats
// the first point.
void Map_Ms::GETcirclept(std::vector<PtInfo>& Tpt, int32_t& Tpti) {
    if (Tpti != 2) return;
    try {
        require_points(Tpt, 2);
        // Unlike the rectangle, the first corner moves.
        if (Tpt[0].x == Tpt[1].x) Tpt[0].x = platform::checked_add(Tpt[0].x, 1);
        if (Tpt[0].y == Tpt[1].y) Tpt[0].y = platform::checked_add(Tpt[0].y, 1);
        const int32_t x0 = Tpt[0].x, y0 = Tpt[0].y, x1 = Tpt[1].x, y1 = Tpt[1].y;

        // The corners now differ on both axes, so a and b are at least 0.5 and the division by aa
        // further down cannot hit zero.
        const float a = static_cast<float>(std::llabs(int64_t{x0} - x1) / 2.0);
        const float b = static_cast<float>(std::llabs(int64_t{y0} - y1) / 2.0);
        const float cx = static_cast<float>(std::min(x0, x1) + static_cast<double>(a));
        const float cy = static_cast<float>(std::min(y0, y1) + static_cast<double>(b));
        // Points are spaced evenly in x, not in angle, with 90 steps to each half axis.
        const float step = a / 90.0f;

        mPts.assign(361, PtInfo{});
        mPtCount = 361;
        const double aa = static_cast<double>(a) * a;
        const double bb = static_cast<double>(b) * b;
        // Lower right quarter, from near the right end towards the centre line.
        for (int G = 1; G <= 90; ++G) {
            // u runs from 89 steps down to 0, so it stays below a and the square root gets a
            // positive argument. With a = 90, b = 45 and G = 36, u is 54, the root is 0.8 and y
            // lies 36 below the centre.
            const float u = static_cast<float>(90 - G) * step;
            const double du = u;
            mPts[G - 1].x = platform::round_half_even(cx + u);
            mPts[G - 1].y = platform::round_half_even(
                cy + std::fabs(std::sqrt((1.0 - du * du / aa) * bb)));
        }
        // Lower left quarter, each point taking the y one step nearer the centre.
        for (int G = 1; G <= 90; ++G) {
            mPts[G + 89].x = platform::round_half_even(cx - static_cast<float>(G) * step);
            // The entry G steps right of the centre has index 89 - G, which would be -1 at G = 90;
            // index 90 - G stays inside the quarter.
            mPts[G + 89].y = mPts[90 - G].y;
        }
        // Upper half: the lower half mirrored, back from left to right.
        for (int G = 1; G <= 180; ++G) {
            const PtInfo src = mPts[180 - G];
            mPts[G + 179].x = src.x;
            mPts[G + 179].y =
                platform::round_half_even(static_cast<double>(cy) - (src.y - static_cast<double>(cy)));
        }
        mPts[360] = mPts[0];

        Tpti = 361;
        Tpt = mPts;
    } catch (const platform::Error&) {
        // A failure is absorbed here: the caller sees no exception, and Tpti still being 2 is the
        // sign that no ellipse was made.
        mPts.assign(1, PtInfo{});
        mPtCount = 0;
    }
}

// Replaces the control points by a sampled curve. Two points are left as a straight segment, and
// DBpt must not be mPts, which is cleared before DBpt is read.
void Map_Ms::GETbezierpt(std::vector<PtInfo>& DBpt, int32_t& DBptcount) {
    const int32_t n = DBptcount;
    if (n == 2 || n <= 0) return;
    require_points(DBpt, n);

    mPts.assign(static_cast<size_t>(15) * n + 1, PtInfo{});
    PtInfo cur = DBpt[0];
    mPtCount = 1;
    mPts[0] = DBpt[0];

    // One quadratic piece per interior control point.
    for (int32_t i = 0; i <= n - 3; ++i) {
        const PtInfo mid = DBpt[i + 1];
        const PtInfo end = DBpt[i + 2];
        mPts[mPtCount] = cur;

        float c0[2], c1[2], c2[2];
        const int32_t curv[2] = {cur.x, cur.y};
        const int32_t midv[2] = {mid.x, mid.y};
        const int32_t endv[2] = {end.x, end.y};
        for (int k = 0; k < 2; ++k) {
            // The control value for which the piece passes through the
            // interior point at t = 1/6.
            const double scaled = static_cast<double>(platform::checked_mul(curv[k], -25));
            // Solves the piece for a at t = 1/6, where the weights are 25/72 for the start, 23/36
            // for a and 1/72 for the end. With start 0, interior 23 and end 0, a is 36 and the
            // coefficients are 18, 36 and -36, so the piece gives 18 + 6 - 1 = 23.
            const float a =
                static_cast<float>((scaled / 72.0 - endv[k] / 72.0 + midv[k]) * 36.0 / 23.0);
            c0[k] = static_cast<float>((static_cast<double>(a) + curv[k]) / 2.0);
            c1[k] = static_cast<float>(static_cast<double>(a) - curv[k]);
            c2[k] = static_cast<float>((static_cast<double>(curv[k]) - 2.0f * a + endv[k]) / 2.0);
        }
        for (int j = 1; j <= 10; ++j) {
            const float t = static_cast<float>(j / 10.0);
            const PtInfo q{platform::round_half_even(c0[0] + c1[0] * t + c2[0] * t * t),
                           platform::round_half_even(c0[1] + c1[1] * t + c2[1] * t * t)};
            mPts[mPtCount] = q;
            // The last sample becomes the start value of the next piece. At t = 1 that is the
            // midpoint of a and the end point, not the end point itself.
            cur = q;
            // The final sample is replaced by the exact last control point, so the curve ends
            // where the user's points end.
            if (i == n - 3 && j == 10) {
                ++mPtCount;
                mPts[mPtCount - 1] = DBpt[n - 1];
            }
            // The tenth sample does not advance the index, so the next piece overwrites it. Each
            // piece thus keeps nine points: 3 control points yield 11 in total, 4 yield 20.
            if (j < 10) ++mPtCount;
        }
    }

    DBptcount = mPtCount;
    DBpt.assign(mPts.begin(), mPts.begin() + mPtCount);
}

// Rotates the points by mEct degrees about the box centre, keeping their distances.
void Map_Ms::GetMirrorPoints(std::vector<PtInfo>& pt, int32_t ptCount, float mEct) {
    const double turn = static_cast<double>(mEct) * 3.1415 / 180.0;
    transform_about_centre(*this, pt, ptCount, [turn](float& ang, float&) {
        ang = static_cast<float>(ang + turn);
    });
}

// mScale is a percentage: 150 moves a point from distance 40 to distance 60.
void Map_Ms::GetScalePoints(std::vector<PtInfo>& pt, int32_t ptCount, int32_t mScale) {
    transform_about_centre(*this, pt, ptCount, [mScale](float&, float& d) {
        d = static_cast<float>(static_cast<double>(d) * mScale / 100.0);
    });
}

void Map_Ms::UpTurnDown(std::vector<PtInfo>& pt, int32_t ptCount) {
    transform_about_centre(*this, pt, ptCount, [](float& ang, float&) {
        // 1130.94 / 180 is 6.283, a full turn with pi as 3.1415. Subtracting the direction from it
        // reflects the points across the horizontal line through the centre.
        ang = static_cast<float>(1130.94 / 180.0 - ang);
    });
}

// Inserts the new point directly after index Ki: with three points and Ki = 1 the order becomes 0,
// 1, new, 2. The last index appends.
void Map_Ms::ADD_pt(std::vector<PtInfo>& mpt, int32_t& mpti, int32_t Ki, float X, float Y) {
    require_points(mpt, mpti);
    if (mpti < 1 || Ki < 0 || Ki > mpti - 1)
        throw platform::Error("ADD_pt: insertion index outside the point list");
    const PtInfo added{platform::round_half_even(X), platform::round_half_even(Y)};
    // mpt is blanked below, so the old list has to be saved first; mPts and mPtCount keep
    // describing the list before the insertion.
    mPts.assign(mpt.begin(), mpt.begin() + mpti);
    mPtCount = mpti;
    ++mpti;
    mpt.assign(static_cast<size_t>(mpti), PtInfo{});
    for (int32_t i = 0; i < mpti; ++i) {
        if (i < Ki + 1)
            mpt[i] = mPts[i];
        else if (i == Ki + 1)
            mpt[i] = added;
        else
            mpt[i] = mPts[i - 1];
    }
}

// A list of two points or fewer is left as it is, whatever the index, so a line keeps both ends.
// Deleting index 1 of four points leaves 0, 2, 3.
void Map_Ms::Del_pt(std::vector<PtInfo>& mpt, int32_t& mpti, int32_t Ki) {
    if (mpti <= 2) return;
    require_points(mpt, mpti);
    if (Ki < 0 || Ki > mpti - 1) throw platform::Error("Del_pt: index outside the point list");
    mPts.assign(mpt.begin(), mpt.begin() + mpti);
    mPtCount = mpti;
    --mpti;
    mpt.assign(static_cast<size_t>(mpti), PtInfo{});
    for (int32_t i = 0; i < mpti; ++i) mpt[i] = (i < Ki) ? mPts[i] : mPts[i + 1];
}

// Reverses the first PTI points in place; entries beyond PTI keep their position. The working
// buffer is emptied afterwards even when there was nothing to reverse.
void Map_Ms::resetPt(std::vector<PtInfo>& pt, int32_t PTI) {
    require_points(pt, PTI);
    if (PTI > 0) {
        mPtCount = PTI;
        mPts.assign(static_cast<size_t>(PTI), PtInfo{});
        for (int32_t i = 0; i < PTI; ++i) mPts[i] = pt[PTI - 1 - i];
        std::copy(mPts.begin(), mPts.end(), pt.begin());
    }
    mPtCount = 0;
    mPts.assign(1, PtInfo{});
}

}  // namespace geometry
