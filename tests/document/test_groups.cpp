// Making, deleting, dissolving and reshaping groups: names, boxes, stamping
// by name, and reshaping computed before anything changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "test_hits_support.h"
#include "test_shape_support.h"

namespace {

using namespace hits_test;

// The corners are kept in the order given and not sorted, so a test can also ask for a reversed
// box.
records::VbArray<PtInfo> box(PtInfo a, PtInfo b) { return pts({a, b}); }

// A candidate that names a single object is turned down: the group count stays 0, the rectangle
// stays free, and the same Get_compOBJ call over an area away from it gives an equal record before
// and after.
TEST(Groups, OneMemberMakesNoGroup) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    const records::ComposeInfo before = layer.Get_compOBJ({{500, 500}, {600, 500}, {600, 600}}, 3, 0);
    layer.Add_compose(candidate({.angles = {"S"}}), 0);
    EXPECT_EQ(layer.layerM().composeCount, 0);
    EXPECT_EQ(layer.angle(1).groupIndex, 0);
    EXPECT_EQ(layer.Get_compOBJ({{500, 500}, {600, 500}, {600, 600}}, 3, 0), before);
}

// The first name is com1; later ones append a running number to it, so the second is com11, the
// third com12 and the eleventh com110. The same two rectangles are grouped again and again, which
// is allowed and moves them to the newest group.
TEST(Groups, NamesGrowFromCom1AndDeletedGroupsKeepTheirNames) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.put(rect("S1", {20, 20}, {30, 30}));
    const std::vector<std::string> expected = {"com1",  "com11", "com12", "com13", "com14", "com15",
                                               "com16", "com17", "com18", "com19", "com110"};
    for (size_t g = 0; g < expected.size(); ++g) {
        layer.Add_compose(candidate({.angles = {"S", "S1"}}), 0);
        EXPECT_EQ(layer.group(static_cast<int32_t>(g) + 1).name, expected[g]);
    }
    EXPECT_EQ(layer.layerM().composeCount, 11);
    // Both rectangles now belong to the last group; the earlier ones keep
    // their names, counts and boxes.
    EXPECT_EQ(layer.angle(1).groupIndex, 11);
    EXPECT_EQ(layer.group(1).angleCount, 2);

    TestLayer other;
    other.put(rect("S", {0, 0}, {10, 10}));
    other.put(rect("S1", {20, 20}, {30, 30}));
    for (int n = 0; n < 3; ++n) other.Add_compose(candidate({.angles = {"S", "S1"}}), 0);
    // The deleted group keeps its place in the list, so the next one is the fourth and is named
    // com13; a name derived from the living groups would repeat com12.
    other.Del_compose(1, 0);
    other.Add_compose(candidate({.angles = {"S", "S1"}}), 0);
    EXPECT_EQ(other.group(4).name, "com13");
}

// The box takes its extremes from different members: 20 in y comes from S and 40 in x from S1.
// Fields the call does not compute, such as spareS2 and the name list, pass through from the
// candidate.
TEST(Groups, TheNewGroupIsStoredAndKeptInTheWorkRecord) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 20}));
    layer.put(rect("S1", {30, 5}, {40, 8}));
    records::ComposeInfo c = candidate({.angles = {"S", "S1"}});
    c.spareS2 = "spare";
    layer.Add_compose(c, 0);
    const records::ComposeInfo& g = layer.group(1);
    EXPECT_EQ(g.name, "com1");
    EXPECT_EQ(g.deleted, 0);
    EXPECT_EQ(g.visible, records::kTrue);
    EXPECT_EQ(g.box, box({0, 0}, {40, 20}));
    EXPECT_EQ(g.boxCount, 2);
    EXPECT_EQ(g.spareS2, "spare");
    EXPECT_EQ(g.angleNames, c.angleNames);
    EXPECT_EQ(layer.angle(1).groupIndex, 1);
    EXPECT_EQ(layer.angle(2).groupIndex, 1);
    // Selecting the group makes composeM give its record, which must equal the stored one.
    layer.select(records::ObjCompose, 1);
    EXPECT_EQ(layer.composeM(), g);
}

// One example: the objects to put in the layer, which all become members, and the box the group
// must get.
struct BoxCase {
    const char* what;
    std::vector<records::AngleInfo> rects;
    std::vector<records::WordInfo> words;
    records::VbArray<PtInfo> box;
};

class GroupBox : public ::testing::TestWithParam<BoxCase> {};

// The objects go into the layer before Add_compose runs, because members are found there by the
// names in the candidate.
TEST_P(GroupBox, EnclosesTheMembersPoints) {
    const BoxCase& c = GetParam();
    TestLayer layer;
    Members m;
    for (const auto& r : c.rects) {
        layer.put(r);
        m.angles.push_back(r.name);
    }
    for (const auto& w : c.words) {
        layer.put(w);
        m.words.push_back(w.name);
    }
    layer.Add_compose(candidate(m), 0);
    EXPECT_EQ(layer.group(1).box, c.box);
}

// In the text example the minimum mixes x 90 from the rectangle with y 50 from the text, and the
// maximum is 100 + 26.67 and 50 + 26.67, rounded to 127 and 77. Members on the line x = 5 give a
// box from 5 to 6, so it still has a width to divide by when the group is reshaped.
INSTANTIATE_TEST_SUITE_P(
    Examples, GroupBox,
    ::testing::Values(
        BoxCase{"two rectangles", {rect("S", {0, 0}, {10, 20}), rect("S1", {30, 5}, {40, 8})}, {},
                box({0, 0}, {40, 20})},
        // A text reaches its size in pixels (20 points = 26.67 pixels at 15
        // twips per pixel) beyond its point towards the maximum corner.
        BoxCase{"a rectangle and a text", {rect("S", {90, 60}, {110, 70})}, {word("w", "A", {100, 50}, 20)},
                box({90, 50}, {127, 77})},
        BoxCase{"all on one vertical line", {rect("S", {5, 0}, {5, 10}), rect("S1", {5, 20}, {5, 30})}, {},
                box({5, 0}, {6, 30})},
        // Members beyond the fixed start values get a true box.
        BoxCase{"far right and down", {rect("S", {30000, 30000}, {30010, 30020}), rect("S1", {30100, 30100}, {30200, 30300})},
                {}, box({30000, 30000}, {30200, 30300})},
        BoxCase{"far left and up", {rect("S", {-40000, -50000}, {-39000, -49000}), rect("S1", {-30000, -30000}, {-25000, -22000})},
                {}, box({-40000, -50000}, {-25000, -22000})}),
    [](const ::testing::TestParamInfo<BoxCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
        // test, so the spaces of the description are replaced.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The group is made although no object bears its names, and its counts are those of the lists, 2
// and 1. The box keeps its start values, a minimum of 21111 and a maximum of -21111, because no
// member's point narrowed them.
TEST(Groups, NamesThatMatchNothingLeaveTheFixedBox) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.Add_compose(candidate({.angles = {"X", "Y"}, .words = {"Z"}}), 0);
    const records::ComposeInfo& g = layer.group(1);
    EXPECT_EQ(g.angleCount, 2);
    EXPECT_EQ(g.wordCount, 1);
    EXPECT_EQ(g.box, box({21111, 21111}, {-21111, -21111}));
    EXPECT_EQ(layer.angle(1).groupIndex, 0);
}

// Stamping goes by name and not by object: the one listed S takes in both living rectangles and
// the deleted one, while angleCount stays 1, the number of names listed. The deleted rectangle
// even widens the box, giving its minimum of -5; the second S gives the maximum of 60.
TEST(Groups, EveryObjectBearingAListedNameJoins) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.put(rect("S", {50, 50}, {60, 60}));
    records::AngleInfo gone = rect("S", {-5, -5}, {1, 1});
    gone.deleted = records::kTrue;
    layer.put(gone);
    layer.put(line("L", {{0, 0}, {1, 1}}));
    layer.Add_compose(candidate({.angles = {"S"}, .lines = {"L"}}), 0);
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(layer.angle(i).groupIndex, 1);
    EXPECT_EQ(layer.group(1).angleCount, 1);
    EXPECT_EQ(layer.group(1).box, box({-5, -5}, {60, 60}));
}

// The count promises a third name that the list lacks. The call throws before it stamps S,
// although S is the first name in the list, so neither a group nor a half-stamped layer remains.
TEST(Groups, ANameListShorterThanItsCountChangesNothing) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.put(rect("S1", {20, 20}, {30, 30}));
    records::ComposeInfo c = candidate({.angles = {"S", "S1"}});
    c.angleCount = 3;
    EXPECT_THROW(layer.Add_compose(c, 0), platform::Error);
    EXPECT_EQ(layer.layerM().composeCount, 0);
    EXPECT_EQ(layer.angle(1).groupIndex, 0);
}

// Two rectangles and a text in group 1, box (0, 0) .. (100, 50); a free
// rectangle beside them.
class Reshape : public ::testing::Test {
protected:
    // The rectangles get the indexes 1, 2 and 3 in this order, the free one being 3, and the text
    // is text 1. S is 3 pixels wide so that halving it gives half a pixel.
    void SetUp() override {
        layer.put(rect("S", {0, 0}, {3, 10}));
        layer.put(rect("S1", {60, 20}, {100, 50}));
        layer.put(rect("free", {500, 500}, {510, 510}));
        layer.put(word("w", "AB", {20, 30}, 20));
        layer.Add_compose(candidate({.angles = {"S", "S1"}, .words = {"w"}}), 0);
        // The text's far corner made the box wider; set it as the test needs.
        layer.group_ref(1).box = box({0, 0}, {100, 50});
    }
    // Reshapes group 1 to the corners a and b. The first corner is where the old minimum corner
    // goes, so the order of the two matters.
    void reshape(PtInfo a, PtInfo b, const std::string& name = "com1", records::Flag visible = -1) {
        layer.Mody_compose(1, name, visible, box(a, b), 0);
    }
    TestLayer layer;
};

// Old and new box are both 100 by 50, so each member moves by (15, -4): S1's corner (60, 20) goes
// to (75, 16). The text keeps its size and the free rectangle stays put.
TEST_F(Reshape, TheSameSizeMovesEveryMemberExactly) {
    reshape({15, -4}, {115, 46});
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{15, -4}, {18, 6}}));
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{75, 16}, {115, 46}}));
    EXPECT_EQ(items(layer.text(1).points), (std::vector<PtInfo>{{35, 26}, {45, 26}}));
    EXPECT_EQ(layer.text(1).size, 20);
    EXPECT_EQ(items(layer.angle(3).points), (std::vector<PtInfo>{{500, 500}, {510, 510}}));
    EXPECT_EQ(layer.group(1).box, box({15, -4}, {115, 46}));
}

// The width ratio is 200 / 100 = 2, so x 60 becomes 120 and size 20 becomes 40, while y stays
// because the height does. The group's box is then 200 wide, so going to 400 doubles again: size
// 50 would become 100 and is held at the upper limit of 72.
TEST_F(Reshape, DoublingTheWidthDoublesXDistancesAndTextSizes) {
    reshape({0, 0}, {200, 50});
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{120, 20}, {200, 50}}));
    EXPECT_EQ(layer.text(1).size, 40);
    records::WordInfo big = layer.text(1);
    big.size = 50;
    layer.Mody_Word(1, big, 0);
    reshape({0, 0}, {400, 50});
    EXPECT_EQ(layer.text(1).size, 72);
}

// The two roundings differ. Sizes go to the even neighbour, 12.5 to 12 and 7.5 to 8, while a
// coordinate of 1.5 goes down to 1.
TEST_F(Reshape, HalvingRoundsHalfPixelsDownAndHalfSizesToEven) {
    struct Case {
        int32_t size, halved;
    };
    for (const Case c : {Case{25, 12}, Case{15, 8}, Case{20, 10}}) {
        // The previous round left the box 50 wide and the members halved, so box, text size and
        // rectangle are all set back before the next one.
        layer.group_ref(1).box = box({0, 0}, {100, 50});
        records::WordInfo w = layer.text(1);
        w.size = c.size;
        layer.Mody_Word(1, w, 0);
        records::AngleInfo a = layer.angle(1);
        a.points = pts({{0, 0}, {3, 10}});
        layer.Mody_Angle(1, a, 0);
        reshape({0, 0}, {50, 50});
        EXPECT_EQ(layer.text(1).size, c.halved) << c.size;
        EXPECT_EQ(layer.angle(1).points[1].x, 1);  // 1.5 rounds down
    }
}

// With a ratio of 0 each point lands on the first corner and the text size stops at its lower
// limit of 5. The stored box ends up one pixel wide and high rather than empty, which matters
// because a box without width cannot be reshaped again.
TEST_F(Reshape, ACollapsedBoxGathersEveryMemberAtItsCorner) {
    reshape({40, 40}, {40, 40});
    for (const PtInfo& p : items(layer.text(1).points)) EXPECT_EQ(p, (PtInfo{40, 40}));
    // A rectangle's coincident corners are parted by its recording.
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{40, 40}, {41, 41}}));
    EXPECT_EQ(layer.group(1).box, box({40, 40}, {41, 41}));
    EXPECT_EQ(layer.text(1).size, 5);
}

// Both ratios are -1: (0 - 100) / 100 in x and (50 - 100) / 50 in y. Counted from the first corner
// (100, 100), the point (60, 20) goes to (100 - 60, 100 - 20) = (40, 80). The text size would be
// -20 and is raised to 5.
TEST_F(Reshape, AReversedBoxMirrorsAboutTheNewMinimumCorner) {
    reshape({100, 100}, {0, 50});
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{40, 80}, {0, 50}}));
    EXPECT_EQ(layer.text(1).size, 5);
}

// g refers to the record inside the layer, so the name and box passed here are the very fields the
// call rewrites. The call must not lose its arguments while it stores the new values.
TEST_F(Reshape, TheGroupsOwnFieldsMayBePassed) {
    const records::ComposeInfo& g = layer.group(1);
    layer.Mody_compose(1, g.name, g.visible, g.box, 0);
    EXPECT_EQ(layer.group(1).name, "com1");
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{60, 20}, {100, 50}}));
    layer.Mody_compose(1, "any name", 0, g.box, 0);
    EXPECT_EQ(layer.group(1).name, "any name");
    EXPECT_EQ(layer.group(1).visible, 0);
}

// Pixel (60, 30) lies on the left edge of S1, so it is coloured while the group shows and white
// once it is hidden. The search area for Get_compOBJ surrounds the members but not the free
// rectangle at 500, so both counts must be 0.
TEST_F(Reshape, AHiddenGroupIsNeitherDrawnNorTakenNorPicked) {
    layer.DrawerLayer();
    shape_test::Canvas before(200, 100, 0xFFFFFF);
    layer.paintLayer(before.dc());
    ASSERT_NE(before.pixel(60, 30), 0xFFFFFF);
    reshape({0, 0}, {100, 50}, "com1", 0);
    // There is no DrawerLayer call after the reshape: Mody_compose has to renew the layer's
    // recording itself for the members to vanish.
    shape_test::Canvas after(200, 100, 0xFFFFFF);
    layer.paintLayer(after.dc());
    EXPECT_EQ(after.pixel(60, 30), 0xFFFFFF);
    layer.GetObj(50, 25, 1.0f);
    EXPECT_EQ(layer.objM().kind, records::ObjNone);
    const records::ComposeInfo c =
        layer.Get_compOBJ({{-10, -10}, {300, -10}, {300, 300}, {-10, 300}}, 4, 0);
    EXPECT_EQ(c.angleCount, 0);
    EXPECT_EQ(c.wordCount, 0);
}

// Each bad call also passes a new name and hides the group, so a partial change would show in the
// comparisons at the end.
TEST_F(Reshape, AFailureChangesNothing) {
    // The text, the last member mapped, lies far outside the box.
    records::WordInfo far = layer.text(1);
    // At a new width of 10000000 the ratio is 100000. S1's far x, 100, becomes 10000000 and still
    // fits, but the text's 100000 becomes 10000000000, beyond the 32-bit limit of 2147483647.
    far.points = pts({{100000, 30}, {100010, 30}});
    layer.Mody_Word(1, far, 0);
    const records::AngleInfo member = layer.angle(2);
    const records::ComposeInfo group = layer.group(1);
    // An overflow while the text is mapped, after the rectangles.
    EXPECT_THROW(reshape({0, 0}, {10000000, 50}, "new", 0), platform::Error);
    // A new box without its second corner.
    EXPECT_THROW(layer.Mody_compose(1, "new", 0, pts({{0, 0}}), 0), platform::Error);
    // An old box without width (only a damaged file holds one).
    layer.group_ref(1).box = box({10, 0}, {10, 50});
    // The old box runs from x 10 to x 10, so the ratio would divide by a width of 0.
    EXPECT_THROW(reshape({0, 0}, {10, 10}, "new", 0), platform::Error);
    // The test itself damaged the box, so it is put back before the group is compared with its
    // copy.
    layer.group_ref(1).box = group.box;
    // No such group.
    EXPECT_THROW(layer.Mody_compose(2, "new", 0, box({0, 0}, {1, 1}), 0), platform::Error);
    EXPECT_EQ(layer.group(1), group);
    EXPECT_EQ(layer.angle(2), member);
    EXPECT_EQ(layer.text(1), far);
}

// ---- deleting and dissolving ----------------------------------------------

class Grouped : public ::testing::Test {
protected:
    // The layer is drawn at the end so that a recording exists, which the dissolving test compares
    // by its handle.
    void SetUp() override {
        layer.put(rect("S", {0, 0}, {10, 10}));
        layer.put(rect("S1", {20, 20}, {30, 30}));
        layer.put(rect("free", {40, 40}, {50, 50}));
        layer.Add_compose(candidate({.angles = {"S", "S1"}}), 0);
        layer.DrawerLayer();
    }
    TestLayer layer;
};

// The members are marked deleted and freed from the group, and the free rectangle is untouched.
// The group's own record stays in the list, marked deleted and with its count of 2, so
// composeCount does not drop and later indexes do not shift.
TEST_F(Grouped, DeletingTakesTheMembersWithIt) {
    layer.Del_compose(1, 0);
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(layer.angle(i).deleted, records::kTrue);
        EXPECT_EQ(layer.angle(i).groupIndex, 0);
    }
    EXPECT_EQ(layer.angle(3).deleted, 0);
    EXPECT_EQ(layer.group(1).deleted, records::kTrue);
    EXPECT_EQ(layer.group(1).angleCount, 2);
    EXPECT_EQ(layer.layerM().composeCount, 1);
}

// Freed members look the same as grouped ones, so the recording stays valid and its handle must
// not change.
TEST_F(Grouped, DissolvingFreesTheMembersAndRedrawsNothing) {
    const platform::Handle drawn = layer.recording();
    layer.Dis_compose(1, 0);
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(layer.angle(i).deleted, 0);
        EXPECT_EQ(layer.angle(i).groupIndex, 0);
    }
    EXPECT_EQ(layer.group(1).deleted, records::kTrue);
    EXPECT_EQ(layer.recording(), drawn);
}

// With one group in the list, 2 lies just past the end and -1 before the start; both fail before a
// member is freed.
TEST_F(Grouped, AnIndexOutsideTheGroupListFails) {
    EXPECT_THROW(layer.Del_compose(2, 0), platform::Error);
    EXPECT_THROW(layer.Dis_compose(-1, 0), platform::Error);
    EXPECT_EQ(layer.angle(1).groupIndex, 1);
}

// The group's box goes from (0, 0) .. (30, 30) to (100, 100) .. (130, 130), a plain shift by 100.
// The left edge of the first rectangle is therefore found at (100, 105) and gone from (0, 5),
// without the test asking for a redraw.
TEST(Groups, TheDocumentRedrawsAfterEachGroupChange) {
    document::Map_Kivo doc;
    records::AngleInfo a = rect("S", {0, 0}, {10, 10});
    records::AngleInfo b = rect("S", {20, 20}, {30, 30});
    doc.Add_Angle(a);
    doc.Add_Angle(b);  // stored as S1
    doc.Add_compose(candidate({.angles = {"S", "S1"}}), 0);
    ASSERT_EQ(doc.layerM().composeCount, 1);
    doc.Mody_compose(1, "moved", records::kTrue, box({100, 100}, {130, 130}), 0);

    shape_test::Canvas canvas(200, 200, 0xFFFFFF);
    doc.PaintKivo(canvas.dc(), 0, 0);
    EXPECT_NE(canvas.pixel(100, 105), 0xFFFFFF);
    EXPECT_EQ(canvas.pixel(0, 5), 0xFFFFFF);

    doc.Dis_compose(1, 0);
    // Setting kind and index through objM selects the group by hand, which shows that its record
    // can still be read after it was dissolved.
    records::ObjInfo sel = doc.objM();
    sel.kind = records::ObjCompose;
    sel.index = 1;
    doc.objM(sel);
    EXPECT_EQ(doc.composeM()->name, "moved");
    EXPECT_EQ(doc.composeM()->deleted, records::kTrue);
}

}  // namespace
