// Polyline and curve: recording, nudges, the mask pen, the hit band and the
// length text.
#include <gtest/gtest.h>

#include "document/Map_Line.h"
#include "document/Map_bezier.h"
#include "geometry/Map_Ms.h"
#include "test_shape_support.h"

namespace {

using namespace shape_test;
using document::Map_bezier;
using document::Map_Line;
using gdi::CommandKind;

// Starts from the record that new_line_info gives, so a test sets only the points and the fields
// it is about.
records::LineInfo polyline(std::initializer_list<PtInfo> list) {
    return with_points(records::new_line_info(), list);
}

records::BezierInfo curve(std::initializer_list<PtInfo> list) {
    return with_points(records::new_bezier_info(), list);
}

// Turns control points into the points a curve is drawn through. The count goes in as the number
// of control points and comes back as the number of curve points, so the final resize must use the
// updated count. Expected values come from this same routine: they check that the shape uses the
// expansion, not that its arithmetic is right.
std::vector<PtInfo> expanded(std::vector<PtInfo> control) {
    int32_t n = static_cast<int32_t>(control.size());
    geometry::Map_Ms().GETbezierpt(control, n);
    control.resize(static_cast<size_t>(n));
    return control;
}

TEST(ShapeOpen, PolylineRecordsItsVertices) {
    Map_Line l;
    auto record = polyline({{0, 0}, {50, 10}, {80, 60}});
    record.lineColor = platform::rgb(200, 0, 0);
    l.lineM(record);
    ASSERT_EQ(l.DRmpLINE(), 1);
    const auto lines = of_kind(painted([&](Handle dc) { l.paintLINE(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, items(record.points));
    EXPECT_EQ(lines[0].pen.colour, platform::rgb(200, 0, 0));
}

TEST(ShapeOpen, TwoCoincidentPointsBecomeAOnePixelDiagonal) {
    Map_Line l;
    // A stroke from a point to itself would cover no pixel, so recording moves the second point by
    // one along both axes: {7, 8} becomes {8, 9}. The move is written back to the shape's record
    // as well as drawn, hence the two checks.
    l.lineM(polyline({{7, 8}, {7, 8}}));
    ASSERT_EQ(l.DRmpLINE(), 1);
    EXPECT_EQ(items(l.lineM().points), (std::vector<PtInfo>{{7, 8}, {8, 9}}));
    const auto lines = of_kind(painted([&](Handle dc) { l.paintLINE(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<PtInfo>{{7, 8}, {8, 9}}));
}

TEST(ShapeOpen, ThreeOrMoreCoincidentPointsAreNeverNudged) {
    Map_Line l;
    // The whole record is compared, so a change to any vertex, not just the last, would fail.
    const auto record = polyline({{7, 8}, {7, 8}, {7, 8}});
    l.lineM(record);
    l.DRmpLINE();
    EXPECT_EQ(l.lineM(), record);
}

// The curve is expanded before the nudge: the first recording keeps the
// zero-length stroke, the next one draws the diagonal.
TEST(ShapeOpen, CurveOfTwoCoincidentPointsIsNudgedForTheNextRecording) {
    Map_bezier b;
    b.bezierM(curve({{20, 30}, {20, 30}}));
    ASSERT_EQ(b.DRmpBEZIER(), 1);
    // The record already holds the moved point here, while the recording made by the same call
    // still has the old one.
    EXPECT_EQ(items(b.bezierM().points), (std::vector<PtInfo>{{20, 30}, {21, 31}}));
    const auto first = of_kind(painted([&](Handle dc) { b.PAINTbezier(dc); }), CommandKind::Polyline);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].points, (std::vector<PtInfo>{{20, 30}, {20, 30}}));

    ASSERT_EQ(b.DRmpBEZIER(), 1);
    const auto lines = of_kind(painted([&](Handle dc) { b.PAINTbezier(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<PtInfo>{{20, 30}, {21, 31}}));
}

TEST(ShapeOpen, CurveRecordsTheExpandedCurve) {
    Map_bezier b;
    // Three control points expand to 11 drawn points. The literal count below also catches a
    // change in the expansion itself, which the comparison with expanded() would follow unnoticed.
    b.bezierM(curve({{0, 0}, {50, 100}, {100, 0}}));
    ASSERT_EQ(b.DRmpBEZIER(), 1);
    const auto lines = of_kind(painted([&](Handle dc) { b.PAINTbezier(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, expanded({{0, 0}, {50, 100}, {100, 0}}));
    EXPECT_EQ(lines[0].points.size(), 11u);
}

TEST(ShapeOpen, PatternStyleKeepsTheFirstVertexAfterManyRecordings) {
    Map_Line l;
    auto record = polyline({{13, 17}, {140, 30}, {160, 120}});
    record.lineStyle = 14;
    l.lineM(record);
    // Recording repeatedly makes any change written back to the vertices add up, and the record
    // must still equal the one put in.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(l.DRmpLINE(), 1);
    EXPECT_EQ(l.lineM(), record);
}

TEST(ShapeOpen, OnePointKeepsThePreviousRecordingOrNone) {
    Map_Line fresh;
    fresh.lineM(polyline({{5, 5}}));
    EXPECT_EQ(fresh.DRmpLINE(), 0);
    EXPECT_TRUE(painted([&](Handle dc) { fresh.paintLINE(dc); }).empty());

    // Recording a single point returns 0 but does not discard what was recorded before: the paint
    // still shows {0, 0} to {40, 0}, though the record now holds only {5, 5}.
    Map_Line l;
    l.lineM(polyline({{0, 0}, {40, 0}}));
    ASSERT_EQ(l.DRmpLINE(), 1);
    l.lineM(polyline({{5, 5}}));
    EXPECT_EQ(l.DRmpLINE(), 0);
    const auto lines = of_kind(painted([&](Handle dc) { l.paintLINE(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<PtInfo>{{0, 0}, {40, 0}}));

    Map_bezier b;
    b.bezierM(curve({{5, 5}}));
    EXPECT_EQ(b.DRmpBEZIER(), 0);
}

TEST(ShapeOpen, NotOpaqueLinesDrawThroughTheMaskPen) {
    Map_Line l;
    auto record = polyline({{0, 10}, {60, 10}});
    record.lineStyle = 7;  // 3 px
    record.lineColor = platform::rgb(0, 0, 255);
    record.opaque = 0;
    l.lineM(record);
    ASSERT_EQ(l.DRmpLINE(), 1);
    const auto commands = painted([&](Handle dc) { l.paintLINE(dc); });
    // Without this check an empty recording would pass the loop below.
    ASSERT_FALSE(commands.empty());
    for (const auto& c : commands) EXPECT_EQ(c.mix_mode, gdi::MixMaskPen);

    // Green AND blue leaves black where the line runs.
    Canvas green(80, 20, platform::rgb(0, 255, 0));
    l.paintLINE(green.dc());
    EXPECT_EQ(green.pixel(30, 10), platform::rgb(0, 0, 0));
    // Row 2 is eight pixels above the line, well outside its 3 px width, so the ground stays
    // green.
    EXPECT_EQ(green.pixel(30, 2), platform::rgb(0, 255, 0));
}

TEST(ShapeOpen, DeletedLinePaintsNothing) {
    Map_Line l;
    auto record = polyline({{0, 0}, {40, 40}});
    l.lineM(record);
    // Recorded while still live, so that it is the deleted flag, not a lack of a recording, that
    // empties the paint. The call still returns 1.
    l.DRmpLINE();
    record.deleted = -1;
    l.lineM(record);
    int32_t result = 0;
    EXPECT_TRUE(painted([&](Handle dc) { result = l.paintLINE(dc); }).empty());
    EXPECT_EQ(result, 1);
}

TEST(ShapeOpen, HitBandReachesTwelvePixelsToEitherSide) {
    Map_Line l;
    l.lineM(polyline({{0, 100}, {400, 100}}));
    struct Case {
        int32_t x, y;
        records::Flag hit;
    };
    // The line runs along y = 100: 11 pixels off it hits, 14 misses, and x = 450 is 50 past its
    // end. No recording is made first, as the hit test works from the record.
    const Case cases[] = {
        {200, 100, -1}, {200, 111, -1}, {200, 89, -1},
        {200, 114, 0},  {200, 86, 0},   {450, 100, 0},
        // near the first point, on either side within the band
        {3, 95, -1},    {3, 105, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.InLine(c.x, c.y), c.hit) << c.x << "," << c.y;

    // One point makes no segment, so even a pick exactly on it finds nothing.
    Map_Line dot;
    dot.lineM(polyline({{10, 10}}));
    EXPECT_EQ(dot.InLine(10, 10), 0);
}

TEST(ShapeOpen, CurveHitFollowsTheCurveNotTheControlPolygon) {
    Map_bezier b;
    b.bezierM(curve({{0, 0}, {100, 200}, {200, 0}}));
    const auto line = expanded({{0, 0}, {100, 200}, {200, 0}});
    const PtInfo middle = line[line.size() / 2];
    EXPECT_EQ(b.InBezier(middle.x, middle.y), -1);
    // The curve swings out beyond its middle control point and leaves the
    // control polygon's sides.
    EXPECT_EQ(b.InBezier(140, 230), -1);
    // This is the midpoint of the control polygon's side from {100, 200} to {200, 0}, so a test
    // against that polygon would wrongly hit.
    EXPECT_EQ(b.InBezier(150, 100), 0);
}

TEST(ShapeOpen, LengthTextsMeasureWhatIsDrawn) {
    geometry::Map_Ms ms;
    Map_Line l;
    auto record = polyline({{0, 0}, {300, 0}, {300, 400}});
    record.name = "L2";
    l.lineM(record);
    EXPECT_EQ(l.GetS(1000.0f), "L2" + ms.GetLineSize(items(record.points), 3, 1000.0f));

    Map_bezier b;
    auto cr = curve({{0, 0}, {100, 200}, {200, 0}});
    cr.name = "B";
    b.bezierM(cr);
    const auto line = expanded(items(cr.points));
    EXPECT_EQ(b.GetS(1000.0f), "B" + ms.GetLineSize(line, static_cast<int32_t>(line.size()), 1000.0f));
    // Guards against measuring the three control points in place of the expanded curve, which
    // would give a different text.
    EXPECT_NE(b.GetS(1000.0f), "B" + ms.GetLineSize(items(cr.points), 3, 1000.0f));
}

}  // namespace
