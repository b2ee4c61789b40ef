// The line-style dispatcher, the pen styles, double lines, the road and the
// shaded edges, the resampling of a polyline and its sideways offset copy.
#include "geometry/Terravoss_Line.h"

#include <algorithm>
#include <cmath>

#include "Terravoss_Line_draw.h"
#include "platform/error.h"
#include "platform/gdi.h"

namespace geometry {

namespace gdi = platform::gdi;
using namespace line_draw;

namespace {

// A resampled polyline longer than this many pixels is refused: the per-pixel
// counter is a 32-bit float, which stops counting whole pixels here, and the
// point list would otherwise grow without bound on damaged coordinates.
constexpr int64_t kMaxUnitPoints = int64_t{1} << 24;

// The usable number of points: the count given, but never more than the array holds.
int32_t usable_count(const std::vector<PtInfo>& points, int32_t count) {
    return static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(points.size())));
}

// GETpoint(theta, a.x, a.y, j) for j = 1 .. steps into out[0 .. steps-1], with
// theta's cosine c and sine s; the distance j is a float, exact up to 2^24.
// For a segment whose ends lie near the origin: no point leaves +-2^22, so the
// rounding needs no checks, and the loop has no branches to keep it from
// running several points at once (four with AVX2, where the machine has it).
__attribute__((target_clones("avx2", "default")))
void resample_near(PtInfo* out, int32_t steps, PtInfo a, double c, double s) {
    const double ax = a.x;
    const double ay = a.y;
    for (int32_t j = 1; j <= steps; ++j) {
        const double size = j;
        out[j - 1].x = sure_lng_near(static_cast<float>(size * c + ax));
        out[j - 1].y = sure_lng_near(static_cast<float>(size * s + ay));
    }
}

// The same for any segment, each coordinate through the checked rounding.
void resample_checked(PtInfo* out, int32_t steps, PtInfo a, double c, double s) {
    for (int32_t j = 1; j <= steps; ++j) {
        const double size = static_cast<float>(j);
        out[j - 1] = PtInfo{GetSureLng(static_cast<float>(size * c + a.x)),
                            GetSureLng(static_cast<float>(size * s + a.y))};
    }
}

}  // namespace

void Terravoss_Line::clearScratch() {
    unitFrom.clear();
    unitPts.clear();
    unitCount = 0;
    workPts.clear();
    workCount = 0;
    edgePts.clear();
    edgeCount = 0;
}

void Terravoss_Line::DRedge(platform::Handle mPicDC, const std::vector<PtInfo>& ALPT,
                            int32_t ALPTCOUNT, int32_t DRstyle, int32_t DrColor) {
    if (DRstyle < 1 || DRstyle > 66) return;
    const int32_t count = usable_count(ALPT, ALPTCOUNT);
    if (count < 2) return;
    const int32_t colour = (DrColor == 0xFFFFFF) ? 0xFFFFF5 : DrColor;

    // Whatever a style leaves in the scratch lists is gone when the call ends,
    // also when it ends with an error.
    struct ClearAtEnd {
        Terravoss_Line& line;
        ~ClearAtEnd() { line.clearScratch(); }
    } clear_at_end{*this};

    const auto plain = [&](int32_t penStyle, int32_t width) {
        PenScope pen(mPicDC, penStyle, width, colour);
        draw_polyline(mPicDC, ALPT, count);
    };

    switch (DRstyle) {
    case 1: plain(gdi::PenSolid, 1); break;
    case 2: plain(gdi::PenDash, 1); break;
    case 3: plain(gdi::PenDot, 1); break;
    case 4: plain(gdi::PenDashDot, 1); break;
    case 5: plain(gdi::PenDashDotDot, 1); break;
    case 6: plain(gdi::PenSolid, 2); break;
    case 7: plain(gdi::PenSolid, 3); break;
    case 8: plain(gdi::PenSolid, 4); break;
    case 9: plain(gdi::PenSolid, 5); break;
    case 10: plain(gdi::PenSolid, 8); break;
    case 11: {
        plain(gdi::PenSolid, 4);
        PenScope pen(mPicDC, gdi::PenDot, 1, darker_colour(colour));
        draw_polyline(mPicDC, ALPT, count);
        break;
    }
    case 12:
    case 13: {
        if (DRstyle == 12)
            GetWallPt(ALPT, count);
        else
            GetWallPtS(ALPT, count);
        PenScope pen(mPicDC, gdi::PenSolid, 1, colour);
        draw_polyline(mPicDC, workPts, workCount);
        break;
    }
    case 14: DRtwoToneDot(mPicDC, ALPT, count, colour); break;
    case 15: DRrailway(mPicDC, ALPT, count, colour, 2.0f); break;
    case 16: DRrailway(mPicDC, ALPT, count, colour, 3.0f); break;
    case 17: DRrailway(mPicDC, ALPT, count, colour, 4.0f); break;
    case 18: DRrailway(mPicDC, ALPT, count, colour, 5.0f); break;
    case 19: DRrayTick(mPicDC, ALPT, count, colour); break;
    case 20: DRrayTickS(mPicDC, ALPT, count, colour); break;
    case 21: DRwedge(mPicDC, ALPT, count, colour); break;
    case 22: DRwedgeS(mPicDC, ALPT, count, colour); break;
    case 23: DRcrossTick(mPicDC, ALPT, count, colour); break;
    case 24: DRcrossTickS(mPicDC, ALPT, count, colour); break;
    case 25: DRkite(mPicDC, ALPT, count, colour); break;
    case 26: DRkiteS(mPicDC, ALPT, count, colour); break;
    case 27: DRboxChain(mPicDC, ALPT, count, colour); break;
    case 28: DRtriFan(mPicDC, ALPT, count, colour, 6.0f); break;
    case 29: DRtriFan(mPicDC, ALPT, count, colour, 9.0f); break;
    case 30: DRtriFan(mPicDC, ALPT, count, colour, 12.0f); break;
    case 31: DRhollowDash(mPicDC, ALPT, count, colour, 1); break;
    case 32: DRhollowDash(mPicDC, ALPT, count, colour, 2); break;
    case 33: DRarrowChain(mPicDC, ALPT, count, colour, 1); break;
    case 34: DRarrowChain(mPicDC, ALPT, count, colour, 2); break;
    case 35: DRarrowChain(mPicDC, ALPT, count, colour, 3); break;
    case 36: DRarrowEnd(mPicDC, ALPT, count, colour, 1); break;
    case 37: DRarrowEnd(mPicDC, ALPT, count, colour, 2); break;
    case 38: DRarrowEnd(mPicDC, ALPT, count, colour, 3); break;
    case 39: DRhookLine(mPicDC, ALPT, count, colour, 1, 1.0f); break;
    case 40: DRhookLine(mPicDC, ALPT, count, colour, 1, 2.0f); break;
    case 41: DRhookLine(mPicDC, ALPT, count, colour, 2, 2.0f); break;
    case 42: DRhookLine(mPicDC, ALPT, count, colour, 2, 3.0f); break;
    case 43: DRcomb(mPicDC, ALPT, count, colour, 10, 4); break;
    case 44: DRcomb(mPicDC, ALPT, count, colour, 10, 8); break;
    case 45: DRtickLine(mPicDC, ALPT, count, colour, 3, 8); break;
    case 46: DRtickLine(mPicDC, ALPT, count, colour, 3, 4); break;
    case 47: DRtickLine(mPicDC, ALPT, count, colour, 5, 8); break;
    case 48: DRtickLine(mPicDC, ALPT, count, colour, 10, 40); break;
    case 49: DRslantComb(mPicDC, ALPT, count, colour, 12, 8, 60.0f); break;
    case 50: DRslantComb(mPicDC, ALPT, count, colour, 12, 8, -60.0f); break;
    case 51: DRslantComb(mPicDC, ALPT, count, colour, 12, 8, 120.0f); break;
    case 52: DRslantComb(mPicDC, ALPT, count, colour, 12, 8, -120.0f); break;
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62: {
        struct Double {
            int32_t penStyle;
            float gap;
        };
        static constexpr Double kDouble[] = {
            {gdi::PenSolid, 2.0f},   {gdi::PenSolid, 4.0f},   {gdi::PenSolid, 6.0f},
            {gdi::PenSolid, 10.0f},  {gdi::PenDash, 4.0f},    {gdi::PenDash, 8.0f},
            {gdi::PenDot, 4.0f},     {gdi::PenDot, 8.0f},     {gdi::PenDashDot, 4.0f},
            {gdi::PenDashDot, 8.0f},
        };
        const Double& d = kDouble[DRstyle - 53];
        PenScope pen(mPicDC, d.penStyle, 1, colour);
        DRdbLine(mPicDC, ALPT, count, d.gap);
        break;
    }
    case 63: DRroad(mPicDC, ALPT, count, colour); break;
    case 64: DRshadedEdge(mPicDC, ALPT, count, colour, 3, 4, 2); break;
    case 65: DRshadedEdge(mPicDC, ALPT, count, colour, 4, 5, 3); break;
    case 66: DRshadedEdge(mPicDC, ALPT, count, colour, 3, 2, 1); break;
    default: break;
    }
}

// Style 14: a dotted line in the colour, then the same dots in black on a copy
// whose first point is moved 4 px towards the second, so the two tones alternate.
void Terravoss_Line::DRtwoToneDot(platform::Handle dc, const std::vector<PtInfo>& points,
                                  int32_t count, int32_t colour) {
    {
        PenScope pen(dc, gdi::PenDot, 1, colour);
        draw_polyline(dc, points, count);
    }
    std::vector<PtInfo> shifted(points.begin(), points.begin() + count);
    const PtInfo p0 = shifted[0];
    const PtInfo p1 = shifted[1];
    shifted[0] = GETpoint(getECT(p0.x, p0.y, p1.x, p1.y), p0.x, p0.y, 4.0f);
    PenScope pen(dc, gdi::PenDot, 1, 0);
    draw_polyline(dc, shifted, count);
}

// Style 63: two 4-px edges 2 px either side of the line and the line itself
// over their middle in the lighter colour.
void Terravoss_Line::DRroad(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                            int32_t colour) {
    {
        PenScope pen(dc, gdi::PenSolid, 4, colour);
        DRdbLine(dc, points, count, 4.0f);
    }
    PenScope pen(dc, gdi::PenSolid, 4, lighter_colour(colour, 120));
    draw_polyline(dc, points, count);
}

// Styles 64 to 66: strokes 0, step, 2 step ... px to the right of the line,
// the farthest and faintest first.
void Terravoss_Line::DRshadedEdge(platform::Handle dc, const std::vector<PtInfo>& points,
                                  int32_t count, int32_t colour, int32_t strokes,
                                  int32_t penWidth, int32_t step) {
    for (int32_t n = strokes; n >= 0; --n) {
        edgePts.assign(points.begin(), points.begin() + count);
        edgeCount = count;
        PenScope pen(dc, gdi::PenSolid, penWidth, lighter_colour(colour, 60 * n));
        GetdbLinePt(edgePts, edgeCount, static_cast<float>(-step * n));
        draw_polyline(dc, edgePts, edgeCount);
    }
}

void Terravoss_Line::DRdbLine(platform::Handle dc, const std::vector<PtInfo>& points,
                              int32_t count, float gap) {
    workPts.assign(points.begin(), points.begin() + count);
    workCount = count;
    edgePts.assign(points.begin(), points.begin() + count);
    edgeCount = count;
    GetdbLinePt(workPts, workCount, static_cast<float>(-0.5 * gap));  // the right-hand copy
    GetdbLinePt(edgePts, edgeCount, gap / 2);                       // the left-hand copy
    draw_polyline(dc, workPts, workCount);
    draw_polyline(dc, edgePts, edgeCount);
    workPts.clear();
    workCount = 0;
    edgePts.clear();
    edgeCount = 0;
}

void Terravoss_Line::GetUnitPt(const std::vector<PtInfo>& points, int32_t count) {
    count = usable_count(points, count);
    // The double lines and shaded edges resample one line for each copy.
    if (count >= 2 && unitCount > 0 && unitFrom.size() == static_cast<std::size_t>(count) &&
        std::equal(unitFrom.begin(), unitFrom.end(), points.begin()))
        return;
    unitFrom.clear();
    unitPts.clear();
    unitCount = 0;
    if (count < 2) return;
    // The whole length first, so a line too long is refused before anything grows.
    const auto length_of = [&](int32_t i) {
        const PtInfo a = points[i - 1];
        const PtInfo b = points[i];
        return static_cast<int32_t>(GETsize(a.x, a.y, b.x, b.y));
    };
    int64_t total = 0;
    for (int32_t i = 1; i < count; ++i) {
        total += length_of(i);
        if (total > kMaxUnitPoints)
            throw platform::Error("line too long to resample: more than 16777216 pixels");
    }
    unitPts.resize(static_cast<std::size_t>(total));  // each point written below
    PtInfo* out = unitPts.data();
    // A polyline's segments often share their step (a zig-zag, a dashed
    // survey line): each direction's cosine and sine are worked out once.
    FigureAim<1> segment({Arm{0.0, 1.0f}});
    try {
        for (int32_t i = 1; i < count; ++i) {
            const int32_t steps = length_of(i);
            if (steps < 1) continue;
            const PtInfo a = points[i - 1];
            const PtInfo b = points[i];
            // GETpoint(getECT(a, b), a.x, a.y, j) for j = 1 .. steps, with the
            // direction's cosine and sine taken once (the same values each time).
            segment.aim(a, b);
            const Double2 cs = segment.cos_sin(0);
            if (near_origin(a) && near_origin(b))
                resample_near(out, steps, a, cs[0], cs[1]);
            else
                resample_checked(out, steps, a, cs[0], cs[1]);
            out += steps;
        }
    } catch (...) {
        unitPts.clear();  // no point left unwritten
        throw;
    }
    unitCount = static_cast<int32_t>(unitPts.size());
    unitFrom.assign(points.begin(), points.begin() + count);
}

void Terravoss_Line::GetdbLinePt(std::vector<PtInfo>& DRpoint, int32_t& DRpointi, float Tsize) {
    if (DRpointi < 2) return;
    const int32_t count = usable_count(DRpoint, DRpointi);
    if (count < 2) return;
    GetUnitPt(DRpoint, count);
    const int32_t m = unitCount;
    const UnitPoints& u = unitPts;

    // The left normal of a direction, taken to a 32-bit float.
    const auto normal = [](float theta) { return static_cast<float>(theta - 282.6 / 180); };

    std::vector<PtInfo> copy;
    if (m >= 8) {
        copy.reserve(static_cast<std::size_t>(m / 4));
        const int32_t last = 4 * (m / 4) - 7;
        FigureAim<1> aim({Arm{-282.6 / 180, Tsize}});  // along the left normal of each 4-px chord
        for (int32_t i = 1; i <= last; i += 4) {
            aim.aim(u[i], u[i + 4]);
            if (i == 1) copy.push_back(aim.at(0, u[1]));
            copy.push_back(aim.at(0, u[i + 4]));
        }
    } else if (m >= 1) {
        // Up to 7 px of length: the two ends of the resampled line, moved along
        // the normal of the chord between them.
        const PtInfo first = u[0];
        const PtInfo last = u[m - 1];
        const float phi = normal(getECT(first.x, first.y, last.x, last.y));
        copy.push_back(GETpoint(phi, first.x, first.y, Tsize));
        copy.push_back(GETpoint(phi, last.x, last.y, Tsize));
    } else {
        // Every point on the first one: two copies of that point, moved as a
        // point to itself is (its direction is straight up the screen).
        const PtInfo p = DRpoint[0];
        const float phi = normal(getECT(p.x, p.y, p.x, p.y));
        const PtInfo moved = GETpoint(phi, p.x, p.y, Tsize);
        copy.push_back(moved);
        copy.push_back(moved);
    }
    DRpoint.swap(copy);
    DRpointi = static_cast<int32_t>(DRpoint.size());
}

}  // namespace geometry
