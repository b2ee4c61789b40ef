// Picking objects, groups and control points: the pick order, groups by
// their box, the selection a hit or a miss leaves, the control-point reach,
// and that skipping far objects picks exactly what asking every object does.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;
using document::Map_angle;
using document::Map_bezier;
using document::Map_Circle;
using document::Map_Line;
using document::Map_Tangle;
using document::Map_Word;

// One object of each kind, all lying over the point (50, 50).
class PickOrder : public ::testing::Test {
protected:
    // The objects are put in the reverse of the expected pick order, and each is index 1 of its
    // own kind, so neither the index nor being added first can explain which one is picked.
    void SetUp() override {
        layer.put(rect("S", {40, 40}, {60, 60}));
        layer.put(polygon("P", {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}));
        layer.put(circle("C", {40, 40}, {60, 60}));
        layer.put(line("L", {{30, 50}, {70, 50}}));
        layer.put(curve("B", {{30, 50}, {70, 50}}));
        layer.put(word("w", "A", {45, 45}));
    }
    TestLayer layer;
};

TEST_F(PickOrder, TextsFirstRectanglesLastWhateverTheIndexes) {
    // Deleting what was picked uncovers the next kind in the pick order.
    const std::vector<int32_t> expected = {records::ObjWord,   records::ObjBezier, records::ObjLine,
                                           records::ObjCircle, records::ObjTangle, records::ObjAngle};
    for (const int32_t kind : expected) {
        layer.GetObj(50, 50, 1.0f);
        ASSERT_EQ(layer.objM().kind, kind);
        EXPECT_EQ(layer.objM().index, 1);
        // Deletes what GetObj just selected, so the next round finds the following kind on top.
        layer.Del_Obj();
    }
    layer.GetObj(50, 50, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjNone);
}

// The text is stamped with group 1 although the layer has no group record. The stamp alone takes
// it out of the picking of single objects, and the next kind, the curve, is found.
TEST_F(PickOrder, GroupedShapesAreSkipped) {
    records::WordInfo w = layer.text(1);
    w.groupIndex = 1;
    layer.Mody_Word(1, w, 0);
    layer.GetObj(50, 50, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjBezier);
}

// The point lies in both rectangles. The larger one with the lower index wins, not the one added
// last or the smaller one.
TEST(Hits, LowerIndexWinsAmongOverlappingRectangles) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {100, 100}));
    layer.put(rect("S1", {10, 10}, {20, 20}));
    layer.GetObj(15, 15, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjAngle);
    EXPECT_EQ(layer.objM().index, 1);
}

TEST(Hits, AHitFillsTheKindsFieldsAndLoadsThePoints) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {100, 50}));
    layer.put(line("L", {{0, 200}, {100, 200}}));
    layer.put(word("w", "AB", {0, 400}, 12));

    records::ObjInfo stale = layer.objM();
    stale.lengthText = "old length";
    stale.areaText = "old area";
    stale.NowPt = 3;
    stale.name = "kept";
    layer.objM(stale);  // index 0: cleared but for what the caller owns

    // The point is inside the rectangle, away from its edges. The scale is stored in the selection
    // and is the one used for the length and area texts.
    layer.GetObj(50, 25, 1000.0f);
    records::ObjInfo sel = layer.objM();
    EXPECT_EQ(sel.kind, records::ObjAngle);
    EXPECT_EQ(sel.scale, 1000.0f);
    EXPECT_EQ(sel.lengthText, layer.shape<Map_angle>(1).GetS(1000.0f));
    EXPECT_EQ(sel.areaText, layer.shape<Map_angle>(1).GetQ(1000.0f));
    EXPECT_EQ(sel.count, 2);
    EXPECT_EQ(items(sel.points), (std::vector<PtInfo>{{0, 0}, {100, 50}}));

    // A polyline hit leaves the area text; a text hit both texts.
    layer.GetObj(50, 200, 1000.0f);
    sel = layer.objM();
    EXPECT_EQ(sel.kind, records::ObjLine);
    EXPECT_EQ(sel.lengthText, layer.shape<Map_Line>(1).GetS(1000.0f));
    EXPECT_EQ(sel.areaText, layer.shape<Map_angle>(1).GetQ(1000.0f));  // left from the rectangle

    // The text hit brings its own text and size, but leaves the length text of the polyline picked
    // just before.
    layer.GetObj(3, 405, 1000.0f);
    sel = layer.objM();
    EXPECT_EQ(sel.kind, records::ObjWord);
    EXPECT_EQ(sel.text, "AB");
    EXPECT_EQ(sel.size, 12);
    EXPECT_EQ(sel.count, 2);
    EXPECT_EQ(sel.lengthText, layer.shape<Map_Line>(1).GetS(1000.0f));
    EXPECT_EQ(sel.name, "kept");
}

// The selection is first filled with values that differ from the cleared state, so each field
// shows whether the miss reset it or left it alone.
TEST(Hits, AMissClearsTheSelectionButKeepsWhatTheCallerOwns) {
    TestLayer layer;
    layer.put(word("w", "A", {0, 0}));
    layer.GetObj(5, 5, 500.0f);
    records::ObjInfo sel = layer.objM();
    ASSERT_EQ(sel.kind, records::ObjWord);
    sel.id = "id";
    sel.name = "name";
    sel.lineStyle = 7;
    sel.fillColor = 99;
    sel.NowPt = 2;
    sel.dlgMode = "2";
    sel.pickedLine = 4;
    sel.kind = records::ObjWord;
    layer.objM(sel);
    // (0, 0) is the text's first point, so a control point is current when the miss has to set
    // NowPt back to 0.
    layer.GetPt(0, 0);

    layer.GetObj(900, 900, 500.0f);
    sel = layer.objM();
    EXPECT_EQ(sel.kind, 0);
    EXPECT_EQ(sel.index, 0);
    EXPECT_EQ(sel.NowPt, 0);
    EXPECT_EQ(sel.lengthText, "0");
    EXPECT_EQ(sel.areaText, "0");
    EXPECT_EQ(sel.text, "");
    EXPECT_EQ(sel.size, 0);
    EXPECT_EQ(sel.count, 0);
    EXPECT_EQ(sel.scale, 1.0f);
    // The cleared selection still holds one point, (0, 0), although its count is 0.
    EXPECT_EQ(sel.points, pts({{0, 0}}));
    EXPECT_EQ(sel.id, "id");
    EXPECT_EQ(sel.name, "name");
    EXPECT_EQ(sel.lineStyle, 7);
    EXPECT_EQ(sel.fillColor, 99);
    EXPECT_EQ(sel.dlgMode, "2");
    EXPECT_EQ(sel.pickedLine, 4);
}

// A group of two small rectangles with the box (100, 100) .. (200, 200), a
// free rectangle inside the box, and the group's members off the free one.
class GroupHits : public ::testing::Test {
protected:
    // The members are stamped by hand and the group record is planted, so the box is exactly the
    // one written here and does not depend on how Add_compose computes it. The free rectangle gets
    // index 3.
    void SetUp() override {
        records::AngleInfo a = rect("S", {100, 100}, {120, 120});
        a.groupIndex = 1;
        layer.put(a);
        records::AngleInfo b = rect("S1", {180, 180}, {200, 200});
        b.groupIndex = 1;
        layer.put(b);
        layer.put(rect("S2", {140, 140}, {150, 150}));
        records::ComposeInfo g = candidate({.angles = {"S", "S1"}});
        g.name = "com1";
        g.visible = records::kTrue;
        g.box = pts({{100, 100}, {200, 200}});
        g.boxCount = 2;
        layer.plant_group(g);
    }
    TestLayer layer;
};

// The point lies in the free rectangle and in the group's box alike; free objects are asked before
// groups.
TEST_F(GroupHits, AFreeShapeInsideTheBoxComesFirst) {
    layer.GetObj(145, 145, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjAngle);
    EXPECT_EQ(layer.objM().index, 3);
}

// A group is hit strictly inside its box, so 100 < x < 200 and 100 < y < 200. (101, 199) is the
// last pixel inside at that corner, while a point with x or y on 100 or 200 misses.
TEST_F(GroupHits, TheGroupIsPickedOnAMemberAndOnEmptySpaceButNotOnItsEdge) {
    struct Case {
        int32_t x, y;
        int32_t kind;
    };
    const Case cases[] = {
        {110, 110, records::ObjCompose},  // on a member: the group, never the member
        {170, 130, records::ObjCompose},  // between members
        {100, 150, records::ObjNone},     // left edge
        {200, 150, records::ObjNone},     // right edge
        {150, 100, records::ObjNone},     // top edge
        {150, 200, records::ObjNone},     // bottom edge
        {101, 199, records::ObjCompose},
    };
    for (const Case& c : cases) {
        layer.GetObj(c.x, c.y, 1.0f);
        EXPECT_EQ(layer.objM().kind, c.kind) << c.x << "," << c.y;
    }
    layer.GetObj(170, 130, 1.0f);
    EXPECT_EQ(layer.objM().index, 1);
    // For a group, the selection's points are the two corners of its box, not the points of its
    // members.
    EXPECT_EQ(layer.objM().count, 2);
    EXPECT_EQ(items(layer.objM().points), (std::vector<PtInfo>{{100, 100}, {200, 200}}));
    EXPECT_EQ(layer.objM().lengthText, "0");
}

TEST_F(GroupHits, HiddenAndDeletedGroupsAreNeverPicked) {
    layer.group_ref(1).visible = 0;
    layer.GetObj(170, 130, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjNone);
    // Made visible again first, so that the second miss can come only from the deleted mark.
    layer.group_ref(1).visible = records::kTrue;
    layer.group_ref(1).deleted = records::kTrue;
    layer.GetObj(170, 130, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjNone);
}

// A box with a single corner counts as a miss and must not raise an error for reading the second
// one.
TEST_F(GroupHits, ABoxWithoutCornersIsNotHit) {
    layer.group_ref(1).box = pts({{100, 100}});
    layer.GetObj(170, 130, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjNone);
}

TEST(Hits, DeletedShapesAreNeverPicked) {
    TestLayer layer;
    records::AngleInfo r = rect("S", {0, 0}, {10, 10});
    r.deleted = records::kTrue;
    layer.put(r);
    layer.GetObj(5, 5, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjNone);
}

// ---- control points ---------------------------------------------------------

class ControlPoints : public ::testing::Test {
protected:
    // Points 2 and 3 are 3 pixels apart in x and 1 in y, so that their reaches overlap. GetPt
    // works on the selected object, hence the select.
    void SetUp() override {
        layer.put(line("L", {{100, 100}, {200, 100}, {203, 101}}));
        layer.select(records::ObjLine, 1);
    }
    TestLayer layer;
};

// Each axis is tested by itself and 2 still counts, so the reach is a square of 5 by 5 pixels: (2,
// 2) hits, although its straight distance is about 2.8. NowPt counts from 1, and 0 means no point.
TEST_F(ControlPoints, ReachIsTwoPixelsOnEachAxis) {
    struct Case {
        int32_t dx, dy;
        int32_t nowPt;
    };
    const Case cases[] = {{0, 0, 1},  {2, 2, 1},  {-2, -2, 1}, {2, -2, 1}, {3, 0, 0},
                          {0, 3, 0},  {-3, 0, 0}, {0, -3, 0},  {3, 3, 0}};
    for (const Case& c : cases) {
        layer.GetPt(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(layer.objM().NowPt, c.nowPt) << c.dx << "," << c.dy;
    }
}

// (201, 100) is 1 pixel from point 2, and 2 and 1 pixels from point 3, so both are in reach. Once
// point 2 has moved away, the same query gives 3 without a new selection, so GetPt must not work
// from outdated points.
TEST_F(ControlPoints, TheLowerNumberedPointWinsAndChangesAreSeen) {
    layer.GetPt(201, 100);  // within reach of points 2 and 3
    EXPECT_EQ(layer.objM().NowPt, 2);
    records::LineInfo moved = layer.polyline(1);
    moved.points = pts({{100, 100}, {400, 400}, {203, 101}});
    layer.Mody_Line(1, moved, 0);
    layer.GetPt(201, 100);
    EXPECT_EQ(layer.objM().NowPt, 3);
}

// A point is picked first, so that the 0 for the group is a real change. The queried place is a
// corner of the group's box, which shows that box corners are not control points.
TEST_F(ControlPoints, NothingOrAGroupOrNoSuchObjectGivesZero) {
    layer.GetPt(100, 100);
    ASSERT_EQ(layer.objM().NowPt, 1);

    records::ComposeInfo g = candidate({.lines = {"L", "L"}});
    g.visible = records::kTrue;
    g.box = pts({{100, 100}, {203, 101}});
    layer.plant_group(g);
    layer.select(records::ObjCompose, 1);
    layer.GetPt(100, 100);
    EXPECT_EQ(layer.objM().NowPt, 0);

    // An object whose points were taken away since it was selected.
    TestLayer other;
    other.put(line("L", {{100, 100}, {200, 100}}));
    other.select(records::ObjLine, 1);
    records::LineInfo cut = other.polyline(1);
    // The points stay in the record and just the count becomes 0: the count decides how many
    // points can be picked.
    cut.count = 0;
    other.Mody_Line(1, cut, 0);
    other.GetPt(100, 100);
    EXPECT_EQ(other.objM().NowPt, 0);

    TestLayer empty;
    empty.GetPt(0, 0);
    EXPECT_EQ(empty.objM().NowPt, 0);
}

// ---- skipping far objects -------------------------------------------------

TEST(Hits, SkippingFarObjectsPicksWhatAskingEveryObjectPicks) {
    // Small objects of every kind scattered over a small area, sharp-cornered
    // lines and curves that swing far out among them; points near and on
    // their edges.
    std::mt19937 rng(20240611);
    // The engine's numbers are fixed by the C++ standard for a given seed, but those of the
    // distributions are not, so another standard library may scatter the objects differently.
    std::uniform_int_distribution<int32_t> at(0, 300);
    std::uniform_int_distribution<int32_t> size(0, 40);
    TestLayer layer;
    for (int n = 0; n < 40; ++n) {
        // Values in a braced list are evaluated from left to right, so x is drawn before y with
        // any compiler.
        const PtInfo a{at(rng), at(rng)};
        const PtInfo b{a.x + size(rng), a.y + size(rng)};
        // c lies up to 20 pixels to either side of a and never above b, so the polygons and lines
        // get corners pointing either way.
        const PtInfo c{a.x + size(rng) - 20, b.y + size(rng)};
        switch (n % 6) {
        case 0: layer.put(rect("S" + std::to_string(n), a, b)); break;
        case 1: layer.put(polygon("P" + std::to_string(n), {a, b, c, a})); break;
        case 2: layer.put(circle("C" + std::to_string(n), a, b)); break;
        case 3: layer.put(line("L" + std::to_string(n), {a, b, {a.x, b.y + 3}, c})); break;
        // Two of the curve's points are set well outside the others, 60 pixels up and 30 to the
        // left, so a bound taken too tightly would skip a curve that is really hit.
        case 4: layer.put(curve("B" + std::to_string(n), {a, {b.x + 40, a.y - 60}, c, {a.x - 30, c.y}})); break;
        default: layer.put(word("w" + std::to_string(n), "AB", a, 5 + size(rng))); break;
        }
    }
    layer.put(rect("flat", {150, 150}, {150, 150}));  // coincident corners
    layer.put(circle("thin", {200, 20}, {200, 80}));  // one pixel wide

    // The probes reach 40 pixels beyond the range of the starting points on each side, so misses
    // outside the cluster are tested too.
    std::uniform_int_distribution<int32_t> probe(-40, 360);
    int hits = 0;
    for (int n = 0; n < 1500; ++n) {
        const int32_t X = probe(rng);
        const int32_t Y = probe(rng);
        const std::pair<int32_t, int32_t> expected = reference_pick(layer, X, Y);
        layer.GetObj(X, Y, 1.0f);
        const records::ObjInfo sel = layer.objM();
        // Kind and index are compared together, so picking another object of the right kind also
        // fails. The first mismatch ends the test and prints its probe.
        ASSERT_EQ(std::make_pair(sel.kind, sel.index), expected) << X << "," << Y;
        if (expected.first != 0) ++hits;
    }
    // More than a fifth of the 1500 probes must hit something, or the comparison could pass on
    // misses alone.
    EXPECT_GT(hits, 300);  // the probes reach objects of every kind, not only empty space
}

// The record claims 9 points but holds 3. The probe is far from the polygon, yet the call must
// throw, so skipping an object by distance may not hide a damaged record.
TEST(Hits, ARecordWithFewerPointsThanItsCountIsReported) {
    TestLayer layer;
    records::TangleInfo t = polygon("P", {{0, 0}, {10, 0}, {10, 10}});
    t.count = 9;
    layer.put(t);
    EXPECT_THROW(layer.GetObj(500, 500, 1.0f), platform::Error);
}

// Adding a layer does not make it current: the rectangle goes into layer 1, so picking finds
// nothing while layer 2 is current and finds the rectangle after switching back.
TEST(Hits, TheDocumentPicksInItsCurrentLayer) {
    document::Map_Kivo doc;
    doc.Add_Layer("second");
    records::AngleInfo r = rect("S", {0, 0}, {20, 20});
    doc.Add_Angle(r);
    doc.mNowLayerM(2);
    doc.GetObj(10, 10, 1.0f);
    EXPECT_EQ(doc.objM().kind, records::ObjNone);
    doc.mNowLayerM(1);
    doc.GetObj(10, 10, 1.0f);
    EXPECT_EQ(doc.objM().kind, records::ObjAngle);
    // (21, 19) is one pixel off the second corner (20, 20) on each axis, within the reach of 2,
    // and the document passes the query on to its current layer.
    doc.GetPt(21, 19);
    EXPECT_EQ(doc.objM().NowPt, 2);
}

}  // namespace
