// Scaling a layer and the whole map about the origin: halves rounded down,
// text sizes rounded to even and held to 5 .. 72, groups through their box,
// the header's size, and failures that leave everything as it was.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/events.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;

// Checks the whole numbers that come out of scaling, where coordinates, text sizes and header
// fields are rounded by different rules. The layer tests plant records with put, call ScaleLayer
// and read the records back. The document tests start from the fixture's header and two layers and
// go through ScaleKivo, and a second scaling builds on the result of the first. The failure tests
// pair a record that could be scaled with one that cannot, to show that neither is left changed.
TEST(LayerScale, HalvesRoundDownOnBothSidesOfTheOrigin) {
    TestLayer layer;
    layer.put(line("L", {{3, 5}, {-3, -5}, {7, -7}, {0, 1}}));
    layer.ScaleLayer(0.5f, 0);
    // Halves go towards minus infinity, not towards zero: 2.5 gives 2, -1.5 gives -2 and -3.5
    // gives -4.
    EXPECT_EQ(items(layer.polyline(1).points), (std::vector<PtInfo>{{1, 2}, {-2, -3}, {3, -4}, {0, 0}}));
}

TEST(LayerScale, TextSizesRoundToEvenAndStayWithinFiveToSeventyTwo) {
    struct Case {
        float factor;
        int32_t size, scaled;
    };
    // 12.5 goes to the even 12 and 13.5 to the even 14; 2.5 is raised to 5 and 90 is cut to 72.
    for (const Case c : {Case{0.5f, 25, 12}, Case{0.5f, 27, 14}, Case{0.5f, 5, 5}, Case{1.5f, 60, 72},
                         Case{2.0f, 20, 40}}) {
        TestLayer layer;
        layer.put(word("w", "A", {10, 10}, c.size));
        layer.ScaleLayer(c.factor, 0);
        EXPECT_EQ(layer.text(1).size, c.scaled) << c.factor << " x " << c.size;
    }
}

TEST(LayerScale, CornersThatComeToCoincideMakeAOnePixelSquare) {
    TestLayer layer;
    layer.put(rect("S", {10, 10}, {11, 11}));
    layer.ScaleLayer(0.1f, 0);
    // 1 and 1.1 both round to 1, so the corners meet at (1, 1) and the second is moved on to (2,
    // 2).
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{1, 1}, {2, 2}}));
}

TEST(LayerScale, GroupsScaleThroughTheirBoxAndDeletedOnesStay) {
    TestLayer layer;
    records::AngleInfo a = rect("S", {10, 20}, {30, 40});
    a.groupIndex = 1;
    layer.put(a);
    records::WordInfo w = word("w", "A", {20, 20}, 20);
    w.groupIndex = 1;
    layer.put(w);
    records::AngleInfo gone = rect("gone", {10, 10}, {20, 20});
    gone.deleted = records::kTrue;
    layer.put(gone);
    records::ComposeInfo g = candidate({.angles = {"S"}, .words = {"w"}});
    // A hidden group is scaled as well.
    g.visible = 0;
    g.box = pts({{10, 20}, {30, 40}});
    layer.plant_group(g);

    layer.ScaleLayer(3.0f, 0);
    EXPECT_EQ(layer.group(1).box, pts({{30, 60}, {90, 120}}));
    // Members are scaled once, not once for themselves and again for the group: 10 becomes 30, not
    // 90.
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{30, 60}, {90, 120}}));
    EXPECT_EQ(items(layer.text(1).points), (std::vector<PtInfo>{{60, 60}}));
    EXPECT_EQ(layer.text(1).size, 60);
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{10, 10}, {20, 20}}));
}

TEST(LayerScale, AnOverflowLeavesTheLayerAsItWas) {
    TestLayer layer;
    layer.put(rect("S", {10, 10}, {20, 20}));
    // Doubled, this x is 4000000000, beyond the int32_t limit of 2147483647, while the rectangle
    // alone would scale without trouble.
    layer.put(word("w", "A", {2000000000, 0}));
    EXPECT_THROW(layer.ScaleLayer(2.0f, 0), platform::Error);
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{10, 10}, {20, 20}}));
    EXPECT_THROW(layer.ScaleLayer(std::numeric_limits<float>::infinity(), 0), platform::Error);
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{10, 10}, {20, 20}}));
}

class MapScale : public ::testing::Test {
protected:
    void SetUp() override {
        records::KivoInfo h = doc.kivoM();
        h.width = 800.5f;
        h.height = 600.0f;
        h.scale = 5000.0f;
        h.spareL1 = 3;
        h.spareL2 = 5;
        doc.kivoM(h);
        doc.Add_Layer("b");
        records::AngleInfo r = rect("S", {10, 10}, {20, 20});
        doc.Add_Angle(r);
    }
    document::Map_Kivo doc;
};

TEST_F(MapScale, TheHeaderSizeScalesWithTheMap) {
    doc.ScaleKivo(2.0f, nullptr, 0);
    EXPECT_EQ(doc.kivoM().width, 1601.0f);
    EXPECT_EQ(doc.kivoM().height, 1200.0f);
    EXPECT_EQ(doc.kivoM().spareL1, 6);
    EXPECT_EQ(doc.kivoM().spareL2, 10);
    EXPECT_EQ(doc.kivoM().scale, 5000.0f);
    // (30, 30) lies inside the doubled square from 20 to 40 and outside the original from 10 to
    // 20, so the hit shows that the shapes scaled too.
    doc.GetObj(30, 30, 1.0f);
    EXPECT_EQ(doc.objM().kind, records::ObjAngle);

    doc.ScaleKivo(1.5f, nullptr, 0);
    EXPECT_EQ(doc.kivoM().spareL1, 9);
    EXPECT_EQ(doc.kivoM().spareL2, 15);
    document::Map_Kivo other;
    records::KivoInfo h = other.kivoM();
    h.spareL1 = 5;
    other.kivoM(h);
    other.ScaleKivo(1.5f, nullptr, 0);
    EXPECT_EQ(other.kivoM().spareL1, 8);  // 7.5 to even
}

TEST_F(MapScale, OneLayerPausesTwice) {
    document::Map_Kivo one;
    // The counter runs on across tests, so only the difference counts. A new document is used
    // because the fixture's has a second layer.
    const int before = platform::events::instant_pause_count();
    one.ScaleKivo(2.0f, nullptr, 0);
    EXPECT_EQ(platform::events::instant_pause_count() - before, 2);
}

TEST_F(MapScale, AFailurePutsBackTheHeaderAndTheLayers) {
    // The rectangle that cannot be doubled goes into layer 2, and the picks below look at layer 1.
    doc.mNowLayerM(2);
    records::AngleInfo far = rect("F", {2000000000, 0}, {2000000001, 1});
    doc.Add_Angle(far);
    const records::KivoInfo header = doc.kivoM();
    EXPECT_THROW(doc.ScaleKivo(2.0f, nullptr, 0), platform::Error);
    EXPECT_EQ(doc.kivoM(), header);
    doc.mNowLayerM(1);
    // (15, 15) is inside the original square but outside a doubled one, so a layer left scaled
    // would miss here.
    doc.GetObj(15, 15, 1.0f);
    EXPECT_EQ(doc.objM().kind, records::ObjAngle);
    EXPECT_EQ(doc.objM().points, pts({{10, 10}, {20, 20}}));
}

}  // namespace
