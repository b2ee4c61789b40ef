// Line styles made of repeated figures (12, 13 and 15 to 52). Each procedure
// walks the resampled polyline u[0 .. m-1] at a fixed spacing, so its figures
// run on evenly across the vertices, and draws each figure relative to the
// backward direction of the line at its anchor.
#include <array>

#include "Terravoss_Line_draw.h"
#include "geometry/Terravoss_Line.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace geometry {

namespace gdi = platform::gdi;
using namespace line_draw;

namespace {

// Room for the points of the figures every spacing px along m resampled
// points, each of pointsPerFigure points.
std::size_t figure_points(int32_t m, int32_t spacing, std::size_t pointsPerFigure) {
    // The loops that use this start at index spacing and go on while i <= m - 1, which makes (m -
    // 1) / spacing figures: m = 41 at spacing 20 gives anchors 20 and 40. The test on m keeps an
    // empty line at spacing 1 from turning -1 into a huge unsigned size. Spacing must not be 0.
    return m > spacing ? static_cast<std::size_t>((m - 1) / spacing) * pointsPerFigure : 0;
}

}  // namespace

// ---- square waves (12, 13) -------------------------------------------------

void Terravoss_Line::GetWallPt(const std::vector<PtInfo>& points, int32_t count) {
    // The height is half the period because GetWall uses it twice: as the rise of a tooth and as
    // the length of its raised half.
    GetWall(points, count, 10, 5);
}

void Terravoss_Line::GetWallPtS(const std::vector<PtInfo>& points, int32_t count) {
    GetWall(points, count, 6, 3);
}

// One tooth per period: along the line for half a period, up h px to the left,
// along, and down again at the next period's start.
void Terravoss_Line::GetWall(const std::vector<PtInfo>& points, int32_t count, int32_t period,
                             int32_t height) {
    // GetUnitPt fills unitPts and unitCount, which are read below through u and m, so it has to
    // run first. Nothing is drawn here: the wave is left in workPts and workCount.
    GetUnitPt(points, count);
    workPts.clear();
    workCount = 0;
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    const float h = static_cast<float>(height);
    // A negative length at 180 degrees from the backward direction points backward again, so arm 0
    // steps h px back from the end of the tooth. Arm 1 rises h px at a right angle to the line.
    FigureAim<2> aim({Arm{kDeg180, -h}, Arm{kDeg90, h}});
    // Four points a tooth and two for a last half tooth, written in place.
    workPts.resize(figure_points(m, period, 4) + 2);
    PtInfo* out = workPts.data();
    int32_t lastTooth = 0;
    // With period 10 and h 5, the tooth ending at i = 20 on a straight line is u[10], the point at
    // 15, that point raised by 5 px, and u[20] raised by 5 px. The drop back to the line comes
    // from the next tooth, whose first point is u[20].
    for (int32_t i = period; i <= m - 1; i += period) {
        aim.aim(u[i], u[i - period]);
        const PtInfo b = aim.at(0, u[i]);
        out[0] = u[i - period];
        out[1] = b;
        out[2] = aim.at(1, b);
        out[3] = aim.at(1, u[i]);
        out += 4;
        lastTooth = i;
    }
    // A remainder longer than half a period gets the flat half of a tooth: m = 27 with period 10
    // and height 5 leaves lastTooth 20 and rest 7, so u[20] and u[25] are added. The test rest >
    // height also keeps lastTooth + height inside the m points.
    const int32_t rest = m - lastTooth;
    if (rest > height && rest < period) {
        *out++ = u[lastTooth];
        *out++ = u[lastTooth + height];
    }
    // Cuts off the room that was reserved but not written, so that workCount counts real points.
    workPts.resize(static_cast<std::size_t>(out - workPts.data()));
    workCount = static_cast<int32_t>(workPts.size());
}

// ---- railway blocks (15 to 18) ---------------------------------------------

void Terravoss_Line::DRrailway(platform::Handle dc, const std::vector<PtInfo>& points,
                               int32_t count, int32_t colour, float width) {
    // A block covers u[i - 9] to u[i] and reaches width px out to one side. The colours alternate
    // from white: m = 35 gives blocks ending at 10, 20 and 30 in white, colour and white.
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, 0);
    FigureAim<1> aim({Arm{kDeg90, width}});
    // figureBrushes stores the handles of these two brushes until draw() has run, so both scopes
    // must last beyond that call.
    const BrushScope whiteBrush(0xFFFFFF);
    const BrushScope colourBrush(colour);
    // The blocks are worked out first and then filled and outlined in order,
    // each before the next, in one call.
    const std::size_t room = figure_points(m, 10, 1);
    // The buffers grow here but do not shrink, so they may be longer than this line needs and
    // still hold entries of earlier calls. The counter made, not their size, says how many blocks
    // are valid.
    if (figurePts.size() < 5 * room) figurePts.resize(5 * room);
    if (figureSizes.size() < room) figureSizes.resize(room);
    if (figureBrushes.size() < room) figureBrushes.resize(room);
    int32_t made = 0;
    auto draw = [&] {
        if (made > 0) gdi::fill_and_trace_polygons(dc, figurePts.data(), figureSizes.data(), figureBrushes.data(), made);
    };
    try {
        PtInfo outer{};
        bool white = true;
        for (int32_t i = 10; i <= m - 1; i += 10) {
            aim.aim(u[i], u[i - 9]);
            const PtInfo q = aim.at(0, u[i]);
            // The first block has no predecessor, so its near outer corner is worked out from u[1]
            // with the block's own direction. Later blocks take over the far corner q of the one
            // before, which keeps the outer edge unbroken through a bend.
            if (i == 10) outer = aim.at(0, u[1]);
            PtInfo* block = figurePts.data() + 5 * made;
            block[0] = u[i - 9];
            block[1] = u[i];
            block[2] = q;
            block[3] = outer;
            block[4] = u[i - 9];
            figureSizes[made] = 5;
            figureBrushes[made] = white ? whiteBrush.get() : colourBrush.get();
            // Counted once the points, size and brush are all in place, so a block whose aim
            // throws is left out when the catch branch draws.
            ++made;
            outer = q;
            white = !white;
        }
    } catch (...) {
        draw();  // the blocks before a failed one are drawn, as they would be one by one
        throw;
    }
    draw();
}

// ---- figures every 20 px (19 to 32) ----------------------------------------

void Terravoss_Line::DRrays(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                            int32_t colour, float length) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    // The base line goes through the caller's own points, while the rays are anchored on the
    // resampled ones.
    draw_polyline(dc, points, count);
    FigureAim<3> aim({Arm{degrees(30), length}, Arm{degrees(60), length}, Arm{degrees(90), length}});
    // Three rays of two points each make up the 6 points per figure. With 20 resampled points or
    // fewer the loop does not run and the base line stands alone.
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 20, 6), [&](PolylineBatch& rays) {
        for (int32_t i = 20; i <= m - 1; i += 20) {
            // The direction is taken to a point 19 steps back and not to the nearest neighbour, so
            // a small kink at the anchor hardly turns the figure.
            aim.aim(u[i], u[i - 19]);
            for (std::size_t k = 0; k < 3; ++k) rays.add(u[i], aim.at(k, u[i]));
        }
    });
}

void Terravoss_Line::DRrayTick(platform::Handle dc, const std::vector<PtInfo>& points,
                               int32_t count, int32_t colour) {
    DRrays(dc, points, count, colour, 8.0f);
}

void Terravoss_Line::DRrayTickS(platform::Handle dc, const std::vector<PtInfo>& points,
                                int32_t count, int32_t colour) {
    DRrays(dc, points, count, colour, 6.0f);
}

void Terravoss_Line::DRwedges(platform::Handle dc, const std::vector<PtInfo>& points,
                              int32_t count, int32_t colour, float length) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    draw_polyline(dc, points, count);
    FigureAim<2> aim({Arm{degrees(30), length}, Arm{degrees(60), length}});
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 20, 4), [&](PolylineBatch& wedges) {
        for (int32_t i = 20; i <= m - 1; i += 20) {
            aim.aim(u[i], u[i - 19]);
            // The anchor is given first and last because the batch holds open polylines; without
            // the repeat the third side of the triangle would be missing.
            wedges.add(u[i], aim.at(0, u[i]), aim.at(1, u[i]), u[i]);
        }
    });
}

void Terravoss_Line::DRwedge(platform::Handle dc, const std::vector<PtInfo>& points,
                             int32_t count, int32_t colour) {
    DRwedges(dc, points, count, colour, 8.0f);
}

void Terravoss_Line::DRwedgeS(platform::Handle dc, const std::vector<PtInfo>& points,
                              int32_t count, int32_t colour) {
    DRwedges(dc, points, count, colour, 6.0f);
}

// Arms 30 and 210 lie opposite each other, as do 60 and 240, so each pair forms one straight
// stroke through the anchor, twice length long: 16 px for DRcrossTick. The two strokes cross at 30
// degrees.
void Terravoss_Line::DRcrosses(platform::Handle dc, const std::vector<PtInfo>& points,
                               int32_t count, int32_t colour, float length) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    draw_polyline(dc, points, count);
    FigureAim<4> aim({Arm{kDeg30, length}, Arm{kDeg210, length}, Arm{kDeg60, length}, Arm{kDeg240, length}});
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 20, 4), [&](PolylineBatch& strokes) {
        for (int32_t i = 20; i <= m - 1; i += 20) {
            aim.aim(u[i], u[i - 19]);
            strokes.add(aim.at(0, u[i]), aim.at(1, u[i]));
            strokes.add(aim.at(2, u[i]), aim.at(3, u[i]));
        }
    });
}

void Terravoss_Line::DRcrossTick(platform::Handle dc, const std::vector<PtInfo>& points,
                                 int32_t count, int32_t colour) {
    DRcrosses(dc, points, count, colour, 8.0f);
}

void Terravoss_Line::DRcrossTickS(platform::Handle dc, const std::vector<PtInfo>& points,
                                  int32_t count, int32_t colour) {
    DRcrosses(dc, points, count, colour, 6.0f);
}

void Terravoss_Line::DRkites(platform::Handle dc, const std::vector<PtInfo>& points,
                             int32_t count, int32_t colour, float side, float reach) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    draw_polyline(dc, points, count);
    // The two sides leave the anchor at a right angle to each other (30 and 120 degrees). The far
    // corner lies at 90 degrees, not on their bisector at 75, so the figure leans.
    FigureAim<3> aim({Arm{kDeg30, side}, Arm{kDeg90, reach}, Arm{kDeg120, side}});
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 20, 5), [&](PolylineBatch& kites) {
        for (int32_t i = 20; i <= m - 1; i += 20) {
            aim.aim(u[i], u[i - 19]);
            kites.add(u[i], aim.at(0, u[i]), aim.at(1, u[i]), aim.at(2, u[i]), u[i]);
        }
    });
}

void Terravoss_Line::DRkite(platform::Handle dc, const std::vector<PtInfo>& points,
                            int32_t count, int32_t colour) {
    DRkites(dc, points, count, colour, 8.0f, 14.0f);
}

void Terravoss_Line::DRkiteS(platform::Handle dc, const std::vector<PtInfo>& points,
                             int32_t count, int32_t colour) {
    DRkites(dc, points, count, colour, 4.0f, 6.0f);
}

void Terravoss_Line::DRboxChain(platform::Handle dc, const std::vector<PtInfo>& points,
                                int32_t count, int32_t colour) {
    GetUnitPt(points, count);
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    draw_polyline(dc, points, count);
    DRboxes(dc, 10);
}

// Works on whatever the last GetUnitPt left in unitPts and with the pen the caller has selected,
// so both must be set up first. Length may be at most 20, since the first box reads u[20 -
// length]. A length of 10 leaves 10 px between boxes, a length of 14 leaves 6 px.
void Terravoss_Line::DRboxes(platform::Handle dc, int32_t length) {
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    FigureAim<2> aim({Arm{kDeg90, 2.0f}, Arm{-kDeg90, 2.0f}});
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 20, 5), [&](PolylineBatch& boxes) {
        for (int32_t i = 20; i <= m - 1; i += 20) {
            aim.aim(u[i], u[i - 19]);
            // Both ends are offset with the direction found at u[i], so the short sides stay
            // parallel and 4 px long even if the line bends within the box.
            const PtInfo first = aim.at(0, u[i - length]);
            boxes.add(first, aim.at(0, u[i]), aim.at(1, u[i]), aim.at(1, u[i - length]), first);
        }
    });
}

void Terravoss_Line::DRtriFan(platform::Handle dc, const std::vector<PtInfo>& points,
                              int32_t count, int32_t colour, float size) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    // The arms are used in pairs, 2k and 2k + 1, one pair per wedge. The wedges start at 30, 150
    // and 270 degrees, a third of a turn apart, and each is 30 degrees wide.
    FigureAim<6> aim({Arm{degrees(30), size}, Arm{degrees(60), size}, Arm{degrees(150), size}, Arm{degrees(180), size},
                      Arm{degrees(270), size}, Arm{degrees(300), size}});
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 20, 12), [&](PolylineBatch& wedges) {
        for (int32_t i = 20; i <= m - 1; i += 20) {
            aim.aim(u[i], u[i - 19]);
            for (std::size_t k = 0; k < 3; ++k)
                wedges.add(u[i], aim.at(2 * k, u[i]), aim.at(2 * k + 1, u[i]), u[i]);
        }
    });
}

// Unlike DRboxChain this draws no base line, so the gaps between the boxes stay empty and the line
// reads as dashes.
void Terravoss_Line::DRhollowDash(platform::Handle dc, const std::vector<PtInfo>& points,
                                  int32_t count, int32_t colour, int32_t penWidth) {
    GetUnitPt(points, count);
    PenScope pen(dc, gdi::PenSolid, penWidth, colour);
    DRboxes(dc, 14);
}

// ---- arrows (33 to 38) -----------------------------------------------------

void Terravoss_Line::DRarrowChain(platform::Handle dc, const std::vector<PtInfo>& points,
                                  int32_t count, int32_t colour, int32_t penWidth) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, penWidth, colour);
    FigureAim<2> aim({Arm{kDeg20, 15.0f}, Arm{-kDeg20, 15.0f}});
    draw_batched(dc, figurePts, figureSizes, figure_points(m, 50, 5), [&](PolylineBatch& arrows) {
        for (int32_t i = 50; i <= m - 1; i += 50) {
            // The shaft runs 40 steps up to u[i] and leaves 10 free before the next one. Aiming at
            // the shaft's own start, not at a nearer point, keeps the two barbs symmetrical about
            // the stroke that is drawn.
            aim.aim(u[i], u[i - 40]);
            arrows.add(u[i - 40], u[i]);
            arrows.add(aim.at(0, u[i]), u[i], aim.at(1, u[i]));
        }
    });
}

// A line with a filled arrowhead 3w px beyond its last point, straight on from
// the last segment. Works on the caller's points, not resampled.
void Terravoss_Line::DRarrowEnd(platform::Handle dc, const std::vector<PtInfo>& points,
                                int32_t count, int32_t colour, int32_t width) {
    PenScope pen(dc, gdi::PenSolid, width, colour);
    draw_polyline(dc, points, count);
    // The direction needs two points, so count must be at least 2.
    const PtInfo last = points[count - 1];
    const PtInfo before = points[count - 2];
    const float tb = getECT(last.x, last.y, before.x, before.y);
    // tb points backward, from the last point to the one before, so the negative length moves the
    // tip forward. With width 2 the tip is 6 px past the end and the sides of the head are 30 px
    // long.
    const PtInfo tip = GETpoint(tb, last.x, last.y, static_cast<float>(-3 * width));
    const float side = static_cast<float>(15 * width);
    const BrushScope brush(colour);
    fill_polygon(dc,
                 std::array<PtInfo, 3>{polar(tb, kDeg20Head, tip, side), tip,
                                       polar(tb, -kDeg20Head, tip, side)},
                 brush.get());
}

// ---- stroke-and-fork figures (39 to 42) ------------------------------------

void Terravoss_Line::DRhookLine(platform::Handle dc, const std::vector<PtInfo>& points,
                                int32_t count, int32_t colour, int32_t penWidth, float unit) {
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, penWidth, colour);
    const float fiveU = 5.0f * unit;
    const float reach = fiveU - 1.0f;
    // With unit 2, fiveU is 10, reach 9, step 10 and back 8: the figure for d = 10 is anchored at
    // u[2] and aimed at u[10].
    const int32_t step = platform::round_half_even(fiveU);
    const double back = fiveU - 2.0f;
    // A step of 0 would divide by zero in figure_points and keep the loop below from advancing.
    if (step < 1) return;
    // The stroke starts back px before each step's end: for a whole back (as
    // every style's is), d - back is a whole number and rounds to itself.
    const bool wholeBack = back == std::floor(back) && std::fabs(back) < 1e6;
    const int32_t wholePart = wholeBack ? static_cast<int32_t>(back) : 0;
    // Angles from the forward direction: positive turns to the right.
    FigureAim<6> aim({Arm{0.0, unit}, Arm{-kDeg20, reach}, Arm{kDeg50, reach}, Arm{kDeg90, unit}, Arm{-kDeg90, unit},
                      Arm{-kDeg50, reach}});
    const std::size_t room = figure_points(m, step, 6);
    draw_batched(dc, figurePts, figureSizes, room, [&](PolylineBatch& figures) {
        for (int32_t d = step; d <= m - 1; d += step) {
            const int32_t k = wholeBack ? d - wholePart : platform::round_half_even(d - back);
            // A negative back puts the anchor beyond the step's end: unit 0.2 gives back -1 and k
            // = d + 1, which could pass the last point. Such figures are skipped.
            if (k < 0 || k > d) continue;
            const PtInfo anchor = u[k];
            aim.aim(anchor, u[d]);
            if (aim.shifts(anchor)) {
                // The six arm points are split in arm order into the stroke (2 points) and the
                // fork (4 points), the same division as in the separate calls below.
                figures.add_each<2, 4>(aim.shifted(anchor));
                continue;
            }
            // The full computation can fail: the stroke is kept then, as when
            // it was drawn at once.
            figures.add(aim.at(0, anchor), aim.at(1, anchor));
            figures.add(aim.at(2, anchor), aim.at(3, anchor), aim.at(4, anchor), aim.at(5, anchor));
        }
    });
}

// ---- combs and ticks (43 to 52) --------------------------------------------

void Terravoss_Line::DRticks(platform::Handle dc, const std::vector<PtInfo>& points,
                             int32_t count, int32_t colour, int32_t length, int32_t spacing,
                             double angle, bool baseLine) {
    // Spacing must be at least 2: figure_points divides by it, and at 1 the aim below would go
    // from u[c] to itself. With m = 33 and spacing 8 the ticks stand at 8, 16, 24 and 32.
    GetUnitPt(points, count);
    const UnitPoints& u = unitPts;
    const int32_t m = unitCount;
    PenScope pen(dc, gdi::PenSolid, 1, colour);
    if (baseLine) draw_polyline(dc, points, count);
    const float len = static_cast<float>(length);
    FigureAim<1> aim({Arm{angle, len}});
    const std::size_t room = figure_points(m, spacing, 2);
    draw_batched(dc, figurePts, figureSizes, room, [&](PolylineBatch& ticks) {
        for (int32_t c = spacing; c <= m - 1; c += spacing) {
            aim.aim(u[c], u[c - spacing + 1]);
            ticks.add(u[c], aim.at(0, u[c]));
        }
    });
}

void Terravoss_Line::DRcomb(platform::Handle dc, const std::vector<PtInfo>& points,
                            int32_t count, int32_t colour, int32_t length, int32_t spacing) {
    DRticks(dc, points, count, colour, length, spacing, kDeg90, false);
}

void Terravoss_Line::DRtickLine(platform::Handle dc, const std::vector<PtInfo>& points,
                                int32_t count, int32_t colour, int32_t length, int32_t spacing) {
    DRticks(dc, points, count, colour, length, spacing, kDeg90, true);
}

void Terravoss_Line::DRslantComb(platform::Handle dc, const std::vector<PtInfo>& points,
                                 int32_t count, int32_t colour, int32_t length, int32_t spacing,
                                 float angle) {
    // DRticks takes radians, so the degrees are converted here, with 3.14 for pi: 45 becomes
    // 0.785.
    DRticks(dc, points, count, colour, length, spacing, angle * 3.14 / 180, false);
}

}  // namespace geometry
