// Rectangle, polygon and circle: recording, nudges of degenerate points,
// painting, the mask pen, hit tests and texts.
#include <gtest/gtest.h>

#include <memory>

#include "document/Map_Circle.h"
#include "document/Map_Tangle.h"
#include "document/Map_angle.h"
#include "geometry/Map_Ms.h"
#include "test_shape_support.h"

namespace {

using namespace shape_test;
using document::Map_angle;
using document::Map_Circle;
using document::Map_Tangle;
using gdi::CommandKind;

// Takes rectangle, polygon and circle objects through their cycle: a record is set, a DRmp method
// turns it into a kept drawing, and a paint method plays that drawing onto a target. Record and
// drawing are separate state, so the tests change one without the other to show what a failed,
// repeated or omitted DRmp leaves behind. painted collects the commands of a paint, and Canvas
// gives real pixels. Hit tests and texts are called on the record without a DRmp before them.
records::AngleInfo rectangle(PtInfo a, PtInfo b) {
    records::AngleInfo r = with_points(records::new_angle_info(), {a, b});
    r.fillStyle = 0;  // outline only unless a test says otherwise
    r.lineColor = platform::rgb(10, 20, 30);
    return r;
}

// The two points are opposite corners of the box around the ellipse.
records::CircleInfo circle(PtInfo a, PtInfo b) {
    records::CircleInfo r = with_points(records::new_circle_info(), {a, b});
    r.fillStyle = 0;
    return r;
}

// The expected outline comes from the geometry helper, so the tests check that a drawing agrees
// with that helper, not with written-out coordinates.
std::vector<PtInfo> angle_outline(PtInfo a, PtInfo b) {
    std::vector<PtInfo> outline{a, b};
    int32_t count = 2;
    // GETANGLEPT rewrites the points in place and sets count to the new number; the vector is then
    // cut or extended to match.
    geometry::Map_Ms().GETANGLEPT(outline, count);
    outline.resize(static_cast<size_t>(count));
    return outline;
}

TEST(ShapeClosed, NewObjectsHoldTheDefaultsAndDrawNothing) {
    Map_angle a;
    EXPECT_EQ(a.angleM(), records::new_angle_info());
    EXPECT_EQ(a.angleM().opaque, -1);
    EXPECT_EQ(a.angleM().lineStyle, 1);
    EXPECT_EQ(a.angleM().fillStyle, 1);
    EXPECT_FALSE(a.angleM().points.dimensioned());
    // Painting without a recording counts as success: the result is 1 and no command is issued.
    EXPECT_EQ(a.paintANGLE(gdi::screen_dc()), 1);
    EXPECT_TRUE(painted([&](Handle dc) { a.paintANGLE(dc); }).empty());
}

TEST(ShapeClosed, RectangleRecordsItsFiveCornerRing) {
    Map_angle a;
    a.angleM(rectangle({10, 10}, {30, 20}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    const auto lines = of_kind(painted([&](Handle dc) { a.paintANGLE(dc); }), CommandKind::Polyline);
    // With fillStyle 0 the outline is the only polyline to expect.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, angle_outline({10, 10}, {30, 20}));
    EXPECT_EQ(lines[0].pen.colour, platform::rgb(10, 20, 30));
    EXPECT_EQ(lines[0].mix_mode, gdi::MixCopyPen);
}

// Coincident defining points become a 1 x 1 square; the change is stored.
TEST(ShapeClosed, CoincidentCornersAreNudgedAndStayNudged) {
    Map_angle a;
    a.angleM(rectangle({40, 50}, {40, 50}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    EXPECT_EQ(items(a.angleM().points), (std::vector<PtInfo>{{40, 50}, {41, 51}}));
    ASSERT_EQ(a.DRmpANGLE(), 1);  // a second recording moves nothing further
    EXPECT_EQ(items(a.angleM().points), (std::vector<PtInfo>{{40, 50}, {41, 51}}));

    Map_Circle c;
    c.circleM(circle({5, 6}, {5, 6}));
    // The circle follows the same rule as the rectangle: both corners at (5, 6) become a box from
    // (5, 6) to (6, 7).
    ASSERT_EQ(c.DRmpCIRCLE(), 1);
    EXPECT_EQ(items(c.circleM().points), (std::vector<PtInfo>{{5, 6}, {6, 7}}));
}

// The corners are moved apart only when both coordinates agree. A box of no width, such as (40,
// 50) to (40, 90), is recorded as it is.
TEST(ShapeClosed, CornersSharingOneAxisOnlyAreNotNudged) {
    Map_angle a;
    a.angleM(rectangle({40, 50}, {40, 90}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    EXPECT_EQ(items(a.angleM().points), (std::vector<PtInfo>{{40, 50}, {40, 90}}));

    Map_Circle c;
    c.circleM(circle({10, 10}, {10, 50}));
    ASSERT_EQ(c.DRmpCIRCLE(), 1);
    EXPECT_EQ(items(c.circleM().points), (std::vector<PtInfo>{{10, 10}, {10, 50}}));
}

// Here the second and third points are compared, and each axis is handled by itself: an equal x
// adds 1 to the second point's x, an equal y adds 1 to its y. The first and third points stay.
TEST(ShapeClosed, PolygonOfThreePointsIsNudgedPerAxis) {
    struct Case {
        const char* what;
        PtInfo p1, p2;
        PtInfo expected;
    };
    const Case cases[] = {
        {"same x", {10, 20}, {10, 40}, {11, 20}},
        {"same y", {10, 20}, {30, 20}, {10, 21}},
        {"same point", {10, 20}, {10, 20}, {11, 21}},
        {"distinct", {10, 20}, {30, 40}, {10, 20}},
    };
    for (const Case& c : cases) {
        Map_Tangle t;
        t.tangleM(with_points(records::new_tangle_info(), {{0, 0}, c.p1, c.p2}));
        ASSERT_EQ(t.DRmpTANGLE(), 1) << c.what;
        const auto stored = items(t.tangleM().points);
        EXPECT_EQ(stored[1], c.expected) << c.what;
        EXPECT_EQ(stored[2], c.p2) << c.what;
        EXPECT_EQ(stored[0], (PtInfo{0, 0})) << c.what;
    }
}

TEST(ShapeClosed, PolygonOfFourOrMorePointsIsNeverNudged) {
    Map_Tangle t;
    const auto record =
        with_points(records::new_tangle_info(), {{10, 10}, {10, 10}, {10, 10}, {10, 10}});
    t.tangleM(record);
    ASSERT_EQ(t.DRmpTANGLE(), 1);
    // The whole record is compared, so no other field may change either, although all four points
    // coincide.
    EXPECT_EQ(t.tangleM(), record);
}

TEST(ShapeClosed, PatternLineStylesLeaveTheStoredPointsAlone) {
    Map_Tangle t;
    auto record = with_points(records::new_tangle_info(),
                              {{10, 10}, {200, 15}, {180, 160}, {20, 140}, {10, 10}});
    record.lineStyle = 14;
    t.tangleM(record);
    // Recording is repeated so that even a small shift of the stored points at each pass would add
    // up and show.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(t.DRmpTANGLE(), 1);
    EXPECT_EQ(t.tangleM(), record);
}

TEST(ShapeClosed, WrongPointCountKeepsThePreviousRecording) {
    Map_angle a;
    a.angleM(rectangle({10, 10}, {30, 20}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    const auto before = painted([&](Handle dc) { a.paintANGLE(dc); });
    ASSERT_FALSE(before.empty());

    // A rectangle needs exactly two points. With three, DRmpANGLE gives 0 and the earlier drawing
    // stays in use.
    a.angleM(with_points(a.angleM(), {{0, 0}, {5, 5}, {9, 9}}));
    EXPECT_EQ(a.DRmpANGLE(), 0);
    EXPECT_EQ(a.angleM().count, 3);  // the record stays as stored
    const auto after = painted([&](Handle dc) { a.paintANGLE(dc); });
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].points, before[0].points);

    Map_Circle c;
    // This circle was never recorded, so after the refusal there is no earlier drawing to fall
    // back on.
    c.circleM(with_points(records::new_circle_info(), {{1, 1}}));
    EXPECT_EQ(c.DRmpCIRCLE(), 0);
    EXPECT_TRUE(painted([&](Handle dc) { c.paintCIRCLE(dc); }).empty());
}

TEST(ShapeClosed, DeletedObjectPaintsNothingAndReportsSuccess) {
    Map_angle a;
    a.angleM(rectangle({10, 10}, {30, 20}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    auto record = a.angleM();
    // The flag is heeded at paint time: no DRmp follows, and the drawing made before it is still
    // there but is not played.
    record.deleted = -1;
    a.angleM(record);
    std::vector<gdi::RecordedCommand> commands;
    int32_t result = 0;
    commands = painted([&](Handle dc) { result = a.paintANGLE(dc); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(commands.empty());
}

// The record and the recording are independent until the next DRmp.
TEST(ShapeClosed, ChangedRecordPaintsTheOldDrawingUntilReRecorded) {
    Map_angle a;
    a.angleM(rectangle({10, 10}, {30, 20}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    a.angleM(rectangle({100, 100}, {130, 120}));
    auto lines = of_kind(painted([&](Handle dc) { a.paintANGLE(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, angle_outline({10, 10}, {30, 20}));
    ASSERT_EQ(a.DRmpANGLE(), 1);
    lines = of_kind(painted([&](Handle dc) { a.paintANGLE(dc); }), CommandKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, angle_outline({100, 100}, {130, 120}));
}

// With opaque 0 the fill and the outline go through the mask pen, and the
// copy pen is back for whatever the target draws next.
TEST(ShapeClosed, NotOpaqueShapesDrawThroughTheMaskPen) {
    // -1 is the flag's true value, and 0 sends the drawing through the mask pen.
    for (const records::Flag opaque : {records::Flag{-1}, records::Flag{0}}) {
        Map_angle a;
        auto record = rectangle({10, 10}, {40, 30});
        record.fillStyle = 28;  // solid
        record.fillColor = platform::rgb(0, 255, 255);
        record.lineColor = platform::rgb(0, 0, 255);
        record.opaque = opaque;
        a.angleM(record);
        ASSERT_EQ(a.DRmpANGLE(), 1);

        const auto commands = painted([&](Handle dc) { a.paintANGLE(dc); });
        // At least one command for the fill and one for the outline, so the loop below checks the
        // mix mode of both.
        ASSERT_GE(commands.size(), 2u);
        for (const auto& c : commands)
            EXPECT_EQ(c.mix_mode, opaque == 0 ? gdi::MixMaskPen : gdi::MixCopyPen);

        // On a yellow ground the mask pen keeps only what both colours share.
        Canvas canvas(60, 50, platform::rgb(255, 255, 0));
        EXPECT_EQ(a.paintANGLE(canvas.dc()), 1);
        // The mask pen combines pen and ground with a bitwise AND: cyan (0, 255, 255) on yellow
        // (255, 255, 0) leaves green (0, 255, 0).
        EXPECT_EQ(canvas.pixel(25, 20), opaque == 0 ? platform::rgb(0, 255, 0)
                                                    : platform::rgb(0, 255, 255));
        // This pixel is on the left edge. The blue outline (0, 0, 255) shares no bits with yellow,
        // so masking gives black.
        EXPECT_EQ(canvas.pixel(10, 20), opaque == 0 ? platform::rgb(0, 0, 0)
                                                    : platform::rgb(0, 0, 255));
        EXPECT_EQ(canvas.pixel(5, 5), platform::rgb(255, 255, 0));
        EXPECT_EQ(gdi::get_mix_mode(canvas.dc()), gdi::MixCopyPen);
    }
}

TEST(ShapeClosed, FailedRecordingLeavesNoPictureAndNoOpenHandles) {
    // The counts are taken before the inner block and compared after it, when the polygon has been
    // destroyed, so a handle left open by the failed recording would show.
    const HandleCounts before;
    {
        Map_Tangle t;
        t.tangleM(with_points(records::new_tangle_info(), {{0, 0}, {50, 0}, {50, 50}, {0, 0}}));
        ASSERT_EQ(t.DRmpTANGLE(), 1);
        ASSERT_NE(t.recording(), platform::kNoHandle);

        auto broken = t.tangleM();
        // Unlike a rectangle with the wrong number of points, a count beyond the four stored
        // points makes the recording fail midway, and the earlier drawing is lost: recording()
        // gives kNoHandle.
        broken.count = 9;  // more than the record holds
        t.tangleM(broken);
        EXPECT_EQ(t.DRmpTANGLE(), 0);
        EXPECT_EQ(t.recording(), platform::kNoHandle);
        // With the drawing gone, paintTANGLE still reports 1 and issues nothing.
        EXPECT_TRUE(painted([&](Handle dc) { EXPECT_EQ(t.paintTANGLE(dc), 1); }).empty());

        // The failure does not stick: once count fits the stored points again, the same object
        // records and paints.
        broken.count = 4;
        t.tangleM(broken);
        EXPECT_EQ(t.DRmpTANGLE(), 1);
        EXPECT_FALSE(painted([&](Handle dc) { t.paintTANGLE(dc); }).empty());
    }
    EXPECT_EQ(HandleCounts(), before);
}

TEST(ShapeClosed, DestroyedObjectsReleaseTheirRecordings) {
    const HandleCounts before;
    {
        Map_angle never;  // still holds the context its constructor opened
        Map_angle once;
        once.angleM(rectangle({1, 1}, {9, 9}));
        once.DRmpANGLE();
        Map_Circle twice;
        twice.circleM(circle({0, 0}, {20, 10}));
        twice.DRmpCIRCLE();
        // The second recording replaces the first, whose handles must be released as well for the
        // counts to match at the end.
        twice.DRmpCIRCLE();
        // While the objects live, the counts must differ; otherwise the comparison after the block
        // would prove nothing.
        EXPECT_NE(HandleCounts(), before);
    }
    EXPECT_EQ(HandleCounts(), before);
}

TEST(ShapeClosed, HitTestsCoverTheInteriorOfTheOutline) {
    Map_angle a;
    a.angleM(rectangle({10, 10}, {50, 40}));
    // A hit gives -1 and a miss 0. The point is well inside the rectangle, whose fillStyle is 0,
    // so an unfilled shape is hit in its interior too.
    EXPECT_EQ(a.InAngle(30, 25), -1);
    EXPECT_EQ(a.InAngle(80, 25), 0);
    EXPECT_EQ(a.InAngle(30, 5), 0);

    Map_Circle c;
    c.circleM(circle({0, 0}, {100, 100}));
    EXPECT_EQ(c.InCircle(50, 50), -1);
    // (3, 3) is about 66 from the centre (50, 50), and the radius is 50.
    EXPECT_EQ(c.InCircle(3, 3), 0);  // inside the box, outside the ellipse

    Map_Tangle t;
    t.tangleM(with_points(records::new_tangle_info(), {{0, 0}, {100, 0}, {0, 100}, {0, 0}}));
    // The slanted side runs along x + y = 100: (20, 20) sums to 40 and is inside, (80, 80) sums to
    // 160 and is outside.
    EXPECT_EQ(t.InTangle(20, 20), -1);
    EXPECT_EQ(t.InTangle(80, 80), 0);
}

TEST(ShapeClosed, TextsAreTheNameFollowedByTheMeasures) {
    geometry::Map_Ms ms;
    const std::vector<PtInfo> ring = angle_outline({0, 0}, {100, 50});

    Map_angle a;
    auto record = rectangle({0, 0}, {100, 50});
    record.name = "S1";
    a.angleM(record);
    // Name and measure are joined without a separator, so with an empty name the text is the
    // measure alone.
    EXPECT_EQ(a.GetS(1000.0f), "S1" + ms.GetLineSize(ring, 5, 1000.0f));
    EXPECT_EQ(a.GetQ(1000.0f), "S1" + ms.GetM(ring, 5, 1000.0f));
    record.name.clear();
    a.angleM(record);
    EXPECT_EQ(a.GetS(1000.0f), ms.GetLineSize(ring, 5, 1000.0f));

    Map_Circle c;
    c.circleM(circle({0, 0}, {100, 100}));
    // The helper replaces the two box corners by points along the ellipse, and n goes in as 2 and
    // comes back as 361. The circle's texts are measured over all of these.
    std::vector<PtInfo> ellipse{{0, 0}, {100, 100}};
    int32_t n = 2;
    ms.GETcirclept(ellipse, n);
    ASSERT_EQ(n, 361);
    EXPECT_EQ(c.GetS(500.0f), ms.GetLineSize(ellipse, n, 500.0f));
    EXPECT_EQ(c.GetQ(500.0f), ms.GetM(ellipse, n, 500.0f));

    Map_Tangle t;
    auto tr = with_points(records::new_tangle_info(), {{0, 0}, {60, 0}, {0, 80}, {0, 0}});
    tr.name = "P";
    t.tangleM(tr);
    // A polygon is measured over its points as stored, without the expansion that rectangles and
    // circles go through.
    const std::vector<PtInfo> stored = items(tr.points);
    EXPECT_EQ(t.GetS(100.0f), "P" + ms.GetLineSize(stored, 4, 100.0f));
    EXPECT_EQ(t.GetQ(100.0f), "P" + ms.GetM(stored, 4, 100.0f));
}

TEST(ShapeClosed, MeasuringARecordWithTooFewPointsIsAnError) {
    Map_Tangle t;
    auto record = with_points(records::new_tangle_info(), {{0, 0}, {60, 0}});
    // The record claims five points and holds two. Measuring and hit testing throw on this,
    // whereas DRmpTANGLE reports a count that is too large by returning 0.
    record.count = 5;
    t.tangleM(record);
    EXPECT_THROW(t.GetS(100.0f), platform::Error);
    EXPECT_THROW(t.InTangle(1, 1), platform::Error);
}

}  // namespace
