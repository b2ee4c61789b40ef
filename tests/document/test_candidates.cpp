// Group candidates: what a selection outline takes, the bounds of the name
// lists, groups taken whole and dissolved on request, and what the group work
// record carries over from its last use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;
using records::VbArray;

// The ring is left open, four corners with the first not repeated. It spans (0, 0) to (100, 100),
// so a fixture at 10 to 70 lies inside and one at 200 lies outside.
const std::vector<PtInfo> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// The count handed to Get_compOBJ is taken from the outline, so the two cannot disagree. With the
// default isDo of 0 a call only lists; a test passes 1 when groups are to be dissolved as well.
records::ComposeInfo take(TestLayer& layer, int32_t isDo = 0,
                          const std::vector<PtInfo>& outline = kSquare) {
    return layer.Get_compOBJ(outline, static_cast<int32_t>(outline.size()), isDo);
}

VbArray<std::string> names(int32_t lower, std::vector<std::string> list) {
    return VbArray<std::string>::of(lower, std::move(list));
}
// A kind with no candidates gives a list with bounds 0 to 0 holding one empty string, not an array
// without elements. Comparisons against an empty list must use this form.
const VbArray<std::string> kNoNames = names(0, {""});

TEST(Candidates, AnOutlineAroundNothingGivesEmptyLists) {
    TestLayer layer;
    layer.put(rect("S", {200, 200}, {210, 210}));
    const records::ComposeInfo c = take(layer);
    EXPECT_EQ(c.name, "");
    for (const int32_t count : {c.lineCount, c.bezierCount, c.circleCount, c.angleCount,
                                c.tangleCount, c.wordCount})
        EXPECT_EQ(count, 0);
    for (const auto* list : {&c.lineNames, &c.bezierNames, &c.circleNames, &c.angleNames,
                             &c.tangleNames, &c.wordNames})
        EXPECT_EQ(*list, kNoNames);
}

// The bounds depend on how many names were found. The single polyline gives 0 to 1 with an empty
// string in slot 0 and "L" in slot 1, while the two rectangles give 1 to 2 with no filler. Code
// that reads the lists can rely on slot 1 being the first name in both cases.
TEST(Candidates, OneNameTakenDirectlyHasBoundsZeroToOneAndMoreAreOneBased) {
    TestLayer layer;
    layer.put(rect("S", {200, 200}, {210, 210}));
    layer.put(rect("S1", {200, 200}, {210, 210}));
    layer.put(rect("S2", {10, 10}, {20, 20}));   // 3: inside
    layer.put(rect("S3", {10, 10}, {120, 20}));  // 4: a corner outside
    layer.put(rect("S4", {30, 30}, {40, 40}));   // 5: inside
    layer.put(line("L", {{5, 5}, {50, 50}}));
    const records::ComposeInfo c = take(layer);
    EXPECT_EQ(c.angleCount, 2);
    EXPECT_EQ(c.angleNames, names(1, {"S2", "S4"}));
    EXPECT_EQ(c.lineCount, 1);
    EXPECT_EQ(c.lineNames, names(0, {"", "L"}));
}

TEST(Candidates, EveryPointMustBeInsideAndOnlyLiveOpaqueFreeObjectsCount) {
    TestLayer layer;
    layer.put(line("L", {{10, 10}, {50, 50}, {90, 90}, {150, 90}}));  // one vertex outside
    layer.put(word("w", "AB", {80, 80}, 72));  // letters reach out; top-left points inside
    records::AngleInfo hidden = rect("S", {10, 10}, {20, 20});
    hidden.opaque = 0;
    layer.put(hidden);
    records::AngleInfo gone = rect("S1", {10, 10}, {20, 20});
    gone.deleted = records::kTrue;
    layer.put(gone);
    records::AngleInfo member = rect("S2", {10, 10}, {20, 20});
    member.groupIndex = 1;  // its group's box is not inside
    layer.put(member);
    // The group's box reaches (200, 200), past the square's far corner. The member S2 lies inside,
    // but it is judged through its group and so is not listed on its own.
    records::ComposeInfo g = candidate({.angles = {"S2", "S2"}});
    g.visible = records::kTrue;
    g.box = pts({{10, 10}, {200, 200}});
    layer.plant_group(g);
    records::CircleInfo pointless = records::new_circle_info();
    pointless.name = "C";  // no point that could fail
    layer.put(pointless);

    const records::ComposeInfo c = take(layer);
    EXPECT_EQ(c.lineCount, 0);
    EXPECT_EQ(c.wordNames, names(0, {"", "w"}));
    EXPECT_EQ(c.angleCount, 0);
    EXPECT_EQ(c.circleNames, names(0, {"", "C"}));
}

// Both outlines run along the diagonal from (0, 0) to (100, 100), one with two points and one with
// three in a row. The rectangle's corners (10, 10) and (20, 20) lie exactly on that line and still
// do not count as inside. The polygon has no point to test, so it is taken each time.
TEST(Candidates, AnOutlineWithoutAreaTakesOnlyObjectsWithoutPoints) {
    TestLayer layer;
    layer.put(rect("S", {10, 10}, {20, 20}));
    records::TangleInfo empty = records::new_tangle_info();
    empty.name = "P";
    layer.put(empty);
    for (const std::vector<PtInfo>& outline :
         {std::vector<PtInfo>{{0, 0}, {100, 100}}, std::vector<PtInfo>{{0, 0}, {50, 50}, {100, 100}}}) {
        const records::ComposeInfo c = take(layer, 0, outline);
        EXPECT_EQ(c.angleCount, 0);
        EXPECT_EQ(c.tangleCount, 1);
    }
}

TEST(Candidates, ObjectsOfTheSameNameAreAllListed) {
    TestLayer layer;
    layer.put(rect("S", {10, 10}, {20, 20}));
    layer.put(rect("S", {30, 30}, {40, 40}));
    // Names are not merged: two rectangles called S give two entries, so a list may not be treated
    // as a set of unique keys.
    EXPECT_EQ(take(layer).angleNames, names(1, {"S", "S"}));
}

// A group of a rectangle and a text lying inside the square, and a free
// rectangle inside too.
class GroupCandidates : public ::testing::Test {
protected:
    // Order matters for the indices used below: "free" becomes rectangle 1, S rectangle 2 and w
    // text 1. The members are given groupIndex 1 by hand to match the group planted at the end,
    // which is the layer's first.
    void SetUp() override {
        layer.put(rect("free", {60, 60}, {70, 70}));
        records::AngleInfo a = rect("S", {10, 10}, {20, 20});
        a.groupIndex = 1;
        layer.put(a);
        records::WordInfo w = word("w", "A", {30, 30});
        w.groupIndex = 1;
        layer.put(w);
        records::ComposeInfo g = candidate({.angles = {"S"}, .words = {"w"}});
        g.name = "com1";
        g.visible = records::kTrue;
        g.box = pts({{10, 10}, {57, 57}});
        g.boxCount = 2;
        layer.plant_group(g);
    }
    TestLayer layer;
};

TEST_F(GroupCandidates, AGroupInsideAddsItsNamesAfterTheFreeObjects) {
    const records::ComposeInfo c = take(layer);
    EXPECT_EQ(c.angleCount, 2);
    EXPECT_EQ(c.angleNames, names(1, {"free", "S"}));
    EXPECT_EQ(c.wordCount, 1);
    // The same single name taken as a free object would have bounds 0 to 1 with an empty slot
    // first.
    EXPECT_EQ(c.wordNames, names(1, {"w"}));  // taken through a group: 1 .. 1
    EXPECT_EQ(layer.group(1).deleted, 0);
    EXPECT_EQ(layer.angle(2).groupIndex, 1);
}

TEST_F(GroupCandidates, IsDoDissolvesTheGroupsTaken) {
    // The listing call comes first because the dissolving call changes the layer. Equal results
    // show that isDo affects the group and its members but not the candidate returned.
    const records::ComposeInfo before = take(layer, 0);
    const records::ComposeInfo after = take(layer, 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(layer.group(1).deleted, records::kTrue);
    // Dissolving marks the group as deleted and sets its members' groupIndex back to 0. The
    // members themselves stay alive as free objects.
    EXPECT_EQ(layer.angle(2).groupIndex, 0);
    EXPECT_EQ(layer.text(1).groupIndex, 0);
    EXPECT_EQ(layer.text(1).deleted, 0);
}

TEST_F(GroupCandidates, HiddenGroupsAndGroupsReachingOutAreNotTaken) {
    layer.group_ref(1).visible = 0;
    // Members of a group that is not taken are not listed singly either, so only the free
    // rectangle remains. Passing isDo 1 shows that such a group is also left undissolved.
    EXPECT_EQ(take(layer, 1).angleNames, names(0, {"", "free"}));
    EXPECT_EQ(layer.group(1).deleted, 0);
    layer.group_ref(1).visible = records::kTrue;
    layer.group_ref(1).box = pts({{10, 10}, {157, 57}});
    EXPECT_EQ(take(layer, 1).wordCount, 0);
    EXPECT_EQ(layer.group(1).deleted, 0);
}

TEST_F(GroupCandidates, AShortNameListFailsBeforeAnyGroupIsDissolved) {
    records::ComposeInfo second = layer.group(1);
    layer.plant_group(second);
    // The count now says two words while the list holds one. Group 1 is sound and comes first, yet
    // it stays whole after the throw, so the lists are checked before the first group is changed.
    layer.group_ref(2).wordCount = 2;  // one name listed
    EXPECT_THROW(take(layer, 1), platform::Error);
    EXPECT_EQ(layer.group(1).deleted, 0);
    EXPECT_EQ(layer.angle(2).groupIndex, 1);
    layer.group_ref(2).wordCount = 1;
    // With the count put right both groups are taken, and each adds its own "w", which makes 1 + 1
    // = 2.
    EXPECT_EQ(take(layer, 0).wordCount, 2);
}

TEST_F(GroupCandidates, TheWorkRecordKeepsWhatTheCandidateDoesNotSet) {
    // A group made from the candidate stays in the work record; the next
    // candidate carries its flags and box.
    take(layer, 1);
    // The groups were dissolved just before, so this candidate holds free, S and w as free
    // objects, and the group made from it becomes number 2.
    layer.Add_compose(take(layer), 0);
    const records::ComposeInfo made = layer.group(2);
    // This triangle touches nothing, so name and lists come back empty. The flags and box can then
    // only stem from the record's previous use, which means a caller must not read them as
    // describing the new selection.
    const records::ComposeInfo next = take(layer, 0, {{500, 500}, {600, 500}, {600, 600}});
    EXPECT_EQ(next.name, "");
    EXPECT_EQ(next.angleCount, 0);
    EXPECT_EQ(next.visible, made.visible);
    EXPECT_EQ(next.deleted, made.deleted);
    EXPECT_EQ(next.box, made.box);
    EXPECT_EQ(next.boxCount, 2);
}

TEST(Candidates, TheDocumentAsksItsCurrentLayerAndRedrawsNothing) {
    document::Map_Kivo doc;
    records::AngleInfo a = rect("S", {10, 10}, {20, 20});
    doc.Add_Angle(a);
    const records::ComposeInfo c = doc.Get_compOBJ(kSquare, 4, 0);
    EXPECT_EQ(c.angleNames, names(0, {"", "S"}));
}

}  // namespace
