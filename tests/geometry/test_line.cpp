// Terravoss_Line: the dispatcher, pen styles and derived colours, the
// resampling, the offset copy, double lines and shaded edges, and what every
// style leaves behind in the device context.
#include <gtest/gtest.h>

#include <random>

#include "geometry/Direction.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "test_line_support.h"

namespace {

using namespace line_test;
using geometry::Terravoss_Line;
using geometry::TerravossLineTestAccess;
using gdi::CommandKind;
using gdi::PenInfo;

const std::vector<PtInfo> kLine20 = {{0, 0}, {20, 0}};
const std::vector<PtInfo> kLine100 = {{0, 0}, {100, 0}};

// ---- resampling ------------------------------------------------------------

TEST(LineResample, OnePointPerPixelWithoutTheFirstPoint) {
    struct Case {
        std::vector<PtInfo> points;
        std::string expected;
    };
    const Case cases[] = {
        {{{0, 0}, {5, 0}}, "(1,0) (2,0) (3,0) (4,0) (5,0)"},
        {{{0, 0}, {3, 4}}, "(1,1) (1,2) (2,2) (2,3) (3,4)"},
        // A segment of rounded length 0 adds nothing; the next one carries on.
        {{{0, 0}, {0, 0}, {0, 2}}, "(0,1) (0,2)"},
        // Diagonal steps of 1.414 round to 1 pixel each.
        {{{0, 0}, {1, 1}, {2, 2}}, "(1,1) (2,2)"},
        {{{0, 0}}, ""},
    };
    for (const Case& c : cases) {
        Terravoss_Line line;
        EXPECT_EQ(text(TerravossLineTestAccess::unit_points(
                      line, c.points, static_cast<int32_t>(c.points.size()))),
                  c.expected)
            << text(c.points);
    }
}

// The resampling takes each segment's cosine and sine once; its points must be
// those of the polar point routine at every whole distance.
TEST(LineResample, AgreesWithThePolarPointAtEveryPixel) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int32_t> coordinate(-3000, 3000);
    for (int round = 0; round < 300; ++round) {
        const PtInfo a{coordinate(random), coordinate(random)};
        const PtInfo b{a.x + coordinate(random) / 10, a.y + coordinate(random) / 10};
        Terravoss_Line line;
        const std::vector<PtInfo> unit = TerravossLineTestAccess::unit_points(line, {a, b}, 2);
        const float length = geometry::GETsize(a.x, a.y, b.x, b.y);
        ASSERT_EQ(unit.size(), static_cast<std::size_t>(length));
        const float theta = geometry::getECT(a.x, a.y, b.x, b.y);
        for (std::size_t j = 1; j <= unit.size(); ++j)
            ASSERT_EQ(text({unit[j - 1]}),
                      text({geometry::GETpoint(theta, a.x, a.y, static_cast<float>(j))}))
                << text({a, b}) << " at " << j;
    }
}

// Near the origin the resampling rounds without checks, several points at a
// time; a little inside +-2^22 it hands over to the checked rounding, and near
// the ends of the 32-bit range points may leave the range. Everywhere every
// point must be the polar point of its segment, and where working that out
// fails the resampling fails too.
TEST(LineResample, AgreesWithThePolarPointNearAndFarFromTheOrigin) {
    constexpr int32_t kSwitch = (1 << 22) - 128;  // where the unchecked rounding ends
    constexpr int32_t kMax = 2147483647;
    const int32_t origins[] = {0,           1000,        -1000,         kSwitch - 300, kSwitch - 40,
                               kSwitch,     kSwitch + 40, 1 << 22,      (1 << 22) + 300,
                               -kSwitch + 40, -kSwitch - 40, -(1 << 22) - 300, kMax - 400,
                               -kMax - 1 + 400, kMax - 20,   kMax,        -kMax - 1};
    const PtInfo steps[] = {{1, 0},   {0, 1},  {-1, 0},  {0, -1}, {3, 4},   {-3, 4},
                            {3, -4},  {-3, -4}, {7, 1},  {1, 7},  {-7, -1}, {5, 5},
                            {-5, 5},  {13, -2}, {-2, -13}, {60, 80}, {101, -3}};
    const int32_t repeats[] = {1, 2, 7, 33};
    for (int32_t ox : origins) {
        for (int32_t oy : {ox, int32_t{17}, -ox / 3}) {
            for (const PtInfo& step : steps) {
                for (int32_t k : repeats) {
                    const int64_t bx = int64_t{ox} + int64_t{step.x} * k;
                    const int64_t by = int64_t{oy} + int64_t{step.y} * k;
                    if (bx < -kMax - 1 || bx > kMax || by < -kMax - 1 || by > kMax) continue;
                    const std::vector<PtInfo> segment = {
                        {ox, oy}, {static_cast<int32_t>(bx), static_cast<int32_t>(by)}};
                    std::vector<PtInfo> expected;
                    bool fails = false;
                    try {
                        expected = plain_unit_points(segment);
                    } catch (const platform::Error&) {
                        fails = true;
                    }
                    Terravoss_Line line;
                    if (fails) {
                        EXPECT_THROW(TerravossLineTestAccess::unit_points(line, segment, 2),
                                     platform::Error)
                            << text(segment);
                    } else {
                        ASSERT_EQ(text(TerravossLineTestAccess::unit_points(line, segment, 2)),
                                  text(expected))
                            << text(segment);
                    }
                }
            }
        }
    }
}

// ---- offset copy -----------------------------------------------------------

struct OffsetCase {
    const char* name;
    std::vector<PtInfo> points;
    float size;
    std::string expected;
};

class LineOffsetCopy : public testing::TestWithParam<OffsetCase> {};

TEST_P(LineOffsetCopy, MovesSidewaysAndThins) {
    const OffsetCase& c = GetParam();
    std::vector<PtInfo> points = c.points;
    int32_t count = static_cast<int32_t>(points.size());
    Terravoss_Line line;
    line.GetdbLinePt(points, count, c.size);
    ASSERT_EQ(static_cast<std::size_t>(count), points.size());
    EXPECT_EQ(text(points), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineOffsetCopy,
    testing::Values(
        // One point every 4 px, starting 2 px after the first point; positive
        // is to the left, which is up for a line drawn to the right.
        OffsetCase{"long", {{0, 0}, {20, 0}}, 3.0f, "(2,-3) (6,-3) (10,-3) (14,-3) (18,-3)"},
        OffsetCase{"right", {{0, 0}, {20, 0}}, -3.0f, "(2,3) (6,3) (10,3) (14,3) (18,3)"},
        OffsetCase{"four_pixels", {{0, 0}, {4, 0}}, 2.0f, "(1,-2) (4,-2)"},
        OffsetCase{"eight_pixels", {{0, 0}, {8, 0}}, 2.0f, "(2,-2) (6,-2)"},
        // Going down the screen the left is positive x.
        OffsetCase{"down", {{0, 0}, {0, 10}}, 3.0f, "(3,2) (3,6)"},
        // 6 and 7 px long: the two ends of the resampled line, moved.
        OffsetCase{"six_pixels", {{0, 0}, {6, 0}}, 2.0f, "(1,-2) (6,-2)"},
        OffsetCase{"seven_pixels", {{0, 0}, {7, 0}}, -2.0f, "(1,2) (7,2)"},
        // All points on one: two copies of it, moved (left of "up" is -x).
        OffsetCase{"one_place", {{5, 5}, {5, 5}, {5, 5}}, 3.0f, "(2,5) (2,5)"},
        OffsetCase{"corner", {{0, 0}, {12, 0}, {12, 12}}, 2.0f, "(2,-2) (6,-2) (10,-2) (13,1) (14,6) (14,10)"}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST(LineOffsetCopyEdges, CountBelowTwoLeavesArrayAndCountAlone) {
    Terravoss_Line line;
    std::vector<PtInfo> points = {{3, 4}, {30, 40}};
    for (int32_t given : {1, 0, -5}) {
        int32_t count = given;
        line.GetdbLinePt(points, count, 12.0f);
        EXPECT_EQ(count, given);
        EXPECT_EQ(text(points), "(3,4) (30,40)");
    }
}

// One line object makes the offset copies of several lines in turn, each
// line met again, changed by one point, cut short, or resampled to nothing:
// every copy is the one a fresh object makes.
TEST(LineOffsetCopyEdges, CopiesInTurnAreThoseOfAFreshLine) {
    const std::vector<PtInfo> a = {{0, 0}, {40, 10}, {60, 50}, {20, 70}};
    std::vector<PtInfo> a_moved = a;
    a_moved[2] = {61, 50};
    const std::vector<PtInfo> b = {{5, 5}, {100, 5}};
    const std::vector<PtInfo> nothing = {{9, 9}, {9, 9}};
    struct Turn {
        const std::vector<PtInfo>* points;
        int32_t count;
        float size;
    };
    const Turn turns[] = {{&a, 4, 6.0f},       {&a, 4, -3.0f}, {&b, 2, 6.0f},      {&a, 4, 6.0f},
                          {&a_moved, 4, 6.0f}, {&a, 3, 6.0f},  {&nothing, 2, 2.0f}, {&a, 4, 2.0f}};
    Terravoss_Line line;
    for (const Turn& t : turns) {
        std::vector<PtInfo> kept = *t.points, fresh = *t.points;
        int32_t kept_count = t.count, fresh_count = t.count;
        line.GetdbLinePt(kept, kept_count, t.size);
        Terravoss_Line().GetdbLinePt(fresh, fresh_count, t.size);
        EXPECT_EQ(kept_count, fresh_count) << text(*t.points) << " " << t.count;
        EXPECT_EQ(text(kept), text(fresh)) << text(*t.points) << " " << t.count;
    }
}

TEST(LineOffsetCopyEdges, CountBeyondTheArrayUsesThePointsThere) {
    Terravoss_Line line;
    std::vector<PtInfo> points = {{0, 0}, {20, 0}};
    int32_t count = 50;
    line.GetdbLinePt(points, count, 3.0f);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(text(points), "(2,-3) (6,-3) (10,-3) (14,-3) (18,-3)");
}

// The hit band of a polyline is built from the copies at +12 and -12: both
// have the same count, at least two points, for every length.
TEST(LineOffsetCopyEdges, HitBandCopiesExistForEveryShortLength) {
    for (int32_t length = 0; length <= 12; ++length) {
        Terravoss_Line line;
        std::vector<PtInfo> left = {{10, 10}, {10 + length, 10}};
        std::vector<PtInfo> right = left;
        int32_t nl = 2, nr = 2;
        line.GetdbLinePt(left, nl, 12.0f);
        line.GetdbLinePt(right, nr, -12.0f);
        EXPECT_GE(nl, 2) << length;
        EXPECT_EQ(nl, nr) << length;
        if (length >= 2) {  // a 1-px line has no direction of its own
            EXPECT_EQ(left[0].y, -2) << length;
            EXPECT_EQ(right[0].y, 22) << length;
        }
    }
}

// ---- pens and derived colours ----------------------------------------------

struct PenCase {
    int32_t style;
    int32_t colour;
    std::vector<PenInfo> pens;  // one per polyline, in drawing order
};

class LinePens : public testing::TestWithParam<PenCase> {};

TEST_P(LinePens, DrawWithTheTablesPensAndColours) {
    const PenCase& c = GetParam();
    const auto lines = polylines(record(c.style, kLine100, c.colour));
    ASSERT_EQ(lines.size(), c.pens.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].pen.style, c.pens[i].style) << "polyline " << i;
        EXPECT_EQ(lines[i].pen.width, c.pens[i].width) << "polyline " << i;
        EXPECT_EQ(lines[i].pen.colour, c.pens[i].colour)
            << "polyline " << i << std::hex << " got " << lines[i].pen.colour;
    }
}

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kWhiteDrawn = 0xFFFFF5;

INSTANTIATE_TEST_SUITE_P(
    Colours, LinePens,
    testing::Values(
        // Pure white is drawn and derived as 0xFFFFF5; a near white is kept.
        PenCase{1, kWhite, {{0, 1, kWhiteDrawn}}},
        PenCase{1, 0xFFFFFE, {{0, 1, 0xFFFFFE}}},
        PenCase{11, kWhite, {{0, 4, kWhiteDrawn}, {2, 1, 0x87877D}}},
        PenCase{63, kWhite, {{0, 4, kWhiteDrawn}, {0, 4, kWhiteDrawn}, {0, 4, 0xFEFEFE}}},
        // Darker: minus 120, 0 at 120 or less (red 120 -> 0, green 121 -> 1).
        PenCase{11, 0xFA7978, {{0, 4, 0xFA7978}, {2, 1, 0x820100}}},
        // Lighter: plus 120, 254 from 255 on (134 -> 254, 135 -> 254, 133 -> 253).
        PenCase{63, 0x858786, {{0, 4, 0x858786}, {0, 4, 0x858786}, {0, 4, 0xFDFEFE}}},
        // Shades: plus 60 per step away, farthest first, ending in the colour.
        PenCase{64, 0, {{0, 4, 0xB4B4B4}, {0, 4, 0x787878}, {0, 4, 0x3C3C3C}, {0, 4, 0}}},
        PenCase{65, 0x204080,
                {{0, 5, 0xFEFEFE}, {0, 5, 0xD4F4FE}, {0, 5, 0x98B8F8}, {0, 5, 0x5C7CBC},
                 {0, 5, 0x204080}}},
        PenCase{66, 0x204080,
                {{0, 2, 0xD4F4FE}, {0, 2, 0x98B8F8}, {0, 2, 0x5C7CBC}, {0, 2, 0x204080}}},
        // Two-tone dots: the colour, then black.
        PenCase{14, 0x204080, {{2, 1, 0x204080}, {2, 1, 0}}},
        // Railway blocks are outlined in black whatever the colour.
        PenCase{15, 0x204080, std::vector<PenInfo>(9, PenInfo{0, 1, 0})}));

// ---- the pen styles and their points ---------------------------------------

TEST(LineDispatcher, PenStylesDrawTheCallersPointsUnchanged) {
    const std::vector<PtInfo> points = {{0, 0}, {30, 5}, {60, -7}};
    const std::vector<PtInfo> before = points;
    for (int32_t style = 1; style <= 10; ++style) {
        const auto commands = record(style, points, 0x123456);
        ASSERT_EQ(commands.size(), 1u) << style;
        EXPECT_EQ(commands[0].kind, CommandKind::Polyline);
        EXPECT_EQ(text(commands[0].points), text(points)) << style;
    }
    EXPECT_EQ(text(points), text(before));
}

TEST(LineDispatcher, TwoToneDotMovesTheFirstPointOfACopyOnly) {
    std::vector<PtInfo> points = {{0, 0}, {2, 0}, {2, 30}};
    const Handle dc = gdi::create_recording_dc();
    Terravoss_Line line;
    line.DRedge(dc, points, 3, 14, 0x0000FF);
    line.DRedge(dc, points, 3, 14, 0x0000FF);  // the same picture again
    const Handle metafile = gdi::close_recording(dc);
    const auto lines = polylines(gdi::metafile_commands(metafile));
    gdi::delete_metafile(metafile);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(text(lines[0].points), "(0,0) (2,0) (2,30)");
    // 4 px towards the second point, beyond it when the segment is shorter.
    EXPECT_EQ(text(lines[1].points), "(4,0) (2,0) (2,30)");
    EXPECT_EQ(text(lines[2].points), text(lines[0].points));
    EXPECT_EQ(text(lines[3].points), text(lines[1].points));
    EXPECT_EQ(text(points), "(0,0) (2,0) (2,30)");
}

TEST(LineDispatcher, DoubleLinesDrawTheRightCopyFirst) {
    const auto lines = polylines(record(53, kLine20, 0x204080));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text(lines[0].points), "(2,1) (6,1) (10,1) (14,1) (18,1)");
    EXPECT_EQ(text(lines[1].points), "(2,-1) (6,-1) (10,-1) (14,-1) (18,-1)");
    const auto wide = polylines(record(56, kLine20, 0x204080));
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(text(wide[0].points), "(2,5) (6,5) (10,5) (14,5) (18,5)");
    EXPECT_EQ(text(wide[1].points), "(2,-5) (6,-5) (10,-5) (14,-5) (18,-5)");
}

TEST(LineDispatcher, RoadDrawsItsEdgesThenTheLineItself) {
    const std::vector<PtInfo> points = {{0, 0}, {20, 0}, {20, 3}};
    const auto lines = polylines(record(63, points, 0x204080));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points[0].y, 2);   // right edge first
    EXPECT_EQ(lines[1].points[0].y, -2);  // then the left one
    EXPECT_EQ(text(lines[2].points), text(points));
}

TEST(LineDispatcher, ShadedEdgeStrokesStepToTheRight) {
    const auto lines = polylines(record(65, kLine20, 0));
    ASSERT_EQ(lines.size(), 5u);
    for (int n = 4; n >= 0; --n) {
        const auto& stroke = lines[4 - n];
        ASSERT_EQ(stroke.points.size(), 5u);
        EXPECT_EQ(stroke.points[0].y, 3 * n) << n;
        EXPECT_EQ(stroke.points[0].x, 2) << n;
    }
}

// Lines 6 or 7 px long (and of no length) still give double lines, roads and
// shaded edges of two points a copy.
TEST(LineDispatcher, ShortDoubleLinesAndShadedEdgesStillDraw) {
    for (const std::vector<PtInfo>& points :
         {std::vector<PtInfo>{{0, 0}, {6, 0}}, std::vector<PtInfo>{{0, 0}, {7, 0}},
          std::vector<PtInfo>{{0, 0}, {3, 2}, {0, 0}, {7, 0}}}) {
        for (int32_t style = 53; style <= 66; ++style) {
            const auto lines = polylines(record(style, points, 0x204080));
            const std::size_t expected = style <= 62 ? 2 : style == 63 ? 3 : style == 65 ? 5 : 4;
            ASSERT_EQ(lines.size(), expected) << style << " on " << text(points);
            for (const auto& l : lines) EXPECT_GE(l.points.size(), 2u) << style;
        }
    }
    const auto same_place = polylines(record(54, {{5, 5}, {5, 5}}, 0x204080));
    ASSERT_EQ(same_place.size(), 2u);
    EXPECT_EQ(text(same_place[0].points), "(7,5) (7,5)");
    EXPECT_EQ(text(same_place[1].points), "(3,5) (3,5)");
}

// ---- counts and style numbers outside the range ----------------------------

TEST(LineDispatcher, StylesOutsideOneToSixtySixDrawNothing) {
    for (int32_t style : {0, 67, -1, 1000, INT32_MIN}) {
        EXPECT_TRUE(record(style, kLine100, 0x204080).empty()) << style;
    }
}

TEST(LineDispatcher, CountBelowTwoDrawsNothingInAnyStyle) {
    const std::vector<PtInfo> points = {{0, 0}, {50, 0}, {50, 50}};
    for (int32_t style = 1; style <= 66; ++style) {
        for (int32_t count : {1, 0, -1, INT32_MIN}) {
            EXPECT_TRUE(record(style, points, 0x204080, count).empty())
                << "style " << style << " count " << count;
        }
        EXPECT_TRUE(record(style, {}, 0x204080, 5).empty()) << style;
        EXPECT_TRUE(record(style, {{4, 4}}, 0x204080, 2).empty()) << style;
    }
}

TEST(LineDispatcher, CountBeyondThePointsDrawsThePointsThere) {
    const std::vector<PtInfo> points = {{0, 0}, {60, 0}, {60, 60}, {130, 20}};
    for (int32_t style = 1; style <= 66; ++style) {
        const std::string exact = describe(record(style, points, 0x204080, 4));
        EXPECT_EQ(describe(record(style, points, 0x204080, 5)), exact) << style;
        EXPECT_EQ(describe(record(style, points, 0x204080, INT32_MAX)), exact) << style;
    }
}

TEST(LineDispatcher, CountBelowTheArrayUsesOnlyTheFirstPoints) {
    const std::vector<PtInfo> points = {{0, 0}, {60, 0}, {60, 60}, {130, 20}};
    const std::vector<PtInfo> first_two = {{0, 0}, {60, 0}};
    for (int32_t style = 1; style <= 66; ++style)
        EXPECT_EQ(describe(record(style, points, 0x204080, 2)), describe(record(style, first_two, 0x204080)))
            << style;
}

// ---- the device context after the call -------------------------------------

struct DcState {
    Handle pen, brush;
    int pens, brushes, regions;
    bool operator==(const DcState&) const = default;
};

DcState state_of(Handle dc) {
    return {gdi::current_object(dc, platform::HandleKind::Pen),
            gdi::current_object(dc, platform::HandleKind::Brush),
            platform::live_handle_count(platform::HandleKind::Pen),
            platform::live_handle_count(platform::HandleKind::Brush),
            platform::live_handle_count(platform::HandleKind::Region)};
}

void expect_every_style_restores(Handle dc, const char* what) {
    const std::vector<PtInfo> points = {{5, 5}, {120, 20}, {60, 90}, {180, 95}};
    const Handle pen = gdi::create_pen(gdi::PenDash, 1, 0x00FF00);
    const Handle brush = gdi::create_hatch_brush(gdi::HatchCross, 0xFF0000);
    const Handle old_pen = gdi::select_object(dc, pen);
    const Handle old_brush = gdi::select_object(dc, brush);
    const DcState before = state_of(dc);
    ASSERT_EQ(before.pen, pen);
    Terravoss_Line line;
    for (int32_t style = -1; style <= 67; ++style) {
        line.DRedge(dc, points, 4, style, 0x3070B0);
        EXPECT_TRUE(state_of(dc) == before) << what << " style " << style;
        EXPECT_TRUE(TerravossLineTestAccess::scratch_empty(line)) << what << " style " << style;
    }
    gdi::select_object(dc, old_pen);
    gdi::select_object(dc, old_brush);
    gdi::delete_object(pen);
    gdi::delete_object(brush);
}

TEST(LineDeviceContext, EveryStyleLeavesMemoryDcAsItWas) {
    const Handle dc = gdi::create_memory_dc();
    const Handle bitmap = gdi::create_bitmap(200, 100);
    const Handle old_bitmap = gdi::select_object(dc, bitmap);
    expect_every_style_restores(dc, "memory");
    gdi::select_object(dc, old_bitmap);
    gdi::delete_object(bitmap);
    gdi::delete_dc(dc);
}

TEST(LineDeviceContext, EveryStyleLeavesRecordingDcAsItWas) {
    const Handle dc = gdi::create_recording_dc();
    expect_every_style_restores(dc, "recording");
    gdi::delete_metafile(gdi::close_recording(dc));
}

TEST(LineDeviceContext, EveryStyleLeavesPictureBoxDcAsItWas) {
    platform::PictureBox box;
    box.resize(200, 100);
    box.set_persistent(true);
    expect_every_style_restores(box.hdc(), "picture box");
}

TEST(LineDeviceContext, DeadDcDrawsNothingAndLeaksNothing) {
    const Handle dc = gdi::create_memory_dc();
    gdi::delete_dc(dc);
    const int pens = platform::live_handle_count(platform::HandleKind::Pen);
    const int brushes = platform::live_handle_count(platform::HandleKind::Brush);
    const int regions = platform::live_handle_count(platform::HandleKind::Region);
    Terravoss_Line line;
    for (int32_t style = 1; style <= 66; ++style) line.DRedge(dc, kLine100, 2, style, 0);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Pen), pens);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Brush), brushes);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Region), regions);
}

// Coordinates whose resampled or offset points leave the 32-bit range fail
// with the project's error, and the device context is still as it was.
TEST(LineDeviceContext, OutOfRangeCoordinatesFailCleanly) {
    const Handle dc = gdi::create_recording_dc();
    const DcState before = state_of(dc);
    const std::vector<PtInfo> far = {{-2147483000, 0}, {2147483000, 0}};
    Terravoss_Line line;
    for (int32_t style : {12, 15, 43, 53, 63, 64}) {
        EXPECT_THROW(line.DRedge(dc, far, 2, style, 0), platform::Error) << style;
        EXPECT_TRUE(state_of(dc) == before) << style;
        EXPECT_TRUE(TerravossLineTestAccess::scratch_empty(line)) << style;
    }
    // Longer than 2^24 resampled pixels in all: refused before anything is drawn.
    const std::vector<PtInfo> long_way = {{0, 0}, {9000000, 0}, {0, 0}};
    for (int32_t style : {19, 44, 54}) {
        EXPECT_THROW(line.DRedge(dc, long_way, 3, style, 0), platform::Error) << style;
        EXPECT_TRUE(state_of(dc) == before) << style;
    }
    const std::vector<PtInfo> edge = {{2147483600, 0}, {2147483647, 0}};
    EXPECT_THROW(line.DRedge(dc, edge, 2, 36, 0), platform::Error);  // the tip lies beyond
    EXPECT_TRUE(state_of(dc) == before);
    gdi::delete_metafile(gdi::close_recording(dc));
}

}  // namespace
