// Moving a layer and the whole map: what moves (live ungrouped objects, live
// groups with their members, hidden ones too), what stays, the progress and
// pauses of the whole-map move, and failures that leave everything as it was.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <QImage>

#include "document/Map_Kivo.h"
#include "platform/events.h"
#include "platform/picture_box.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;
using doc_test::ProgressProbe;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A free rectangle (1), a deleted one (2), a shown group (1: a rectangle and
// a polyline), a hidden group (2: a text) and a deleted group (3: a circle
// still carrying its index).
class LayerMove : public ::testing::Test {
protected:
    void SetUp() override {
        layer.put(rect("free", {10, 10}, {20, 20}));
        records::AngleInfo gone = rect("gone", {30, 30}, {40, 40});
        gone.deleted = records::kTrue;
        layer.put(gone);
        records::AngleInfo a = rect("S", {100, 100}, {120, 110});
        a.groupIndex = 1;
        layer.put(a);
        records::LineInfo l = line("L", {{100, 130}, {150, 140}});
        l.groupIndex = 1;
        layer.put(l);
        records::WordInfo w = word("w", "A", {200, 200});
        w.groupIndex = 2;
        layer.put(w);
        records::CircleInfo c = circle("C", {300, 300}, {320, 320});
        c.groupIndex = 3;
        layer.put(c);

        records::ComposeInfo g1 = candidate({.angles = {"S"}, .lines = {"L"}});
        g1.visible = records::kTrue;
        g1.box = pts({{100, 100}, {150, 140}});
        layer.plant_group(g1);
        records::ComposeInfo g2 = candidate({.words = {"w", "w"}});
        g2.visible = 0;
        g2.box = pts({{200, 200}, {227, 227}});
        layer.plant_group(g2);
        records::ComposeInfo g3 = candidate({.circles = {"C", "C"}});
        g3.visible = records::kTrue;
        g3.deleted = records::kTrue;
        g3.box = pts({{300, 300}, {320, 320}});
        layer.plant_group(g3);
    }
    TestLayer layer;
};

TEST_F(LayerMove, OnePixelLeftMovesLiveObjectsAndLiveGroups) {
    layer.MoveLayer(-1, 1, 0);
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{9, 10}, {19, 20}}));
    EXPECT_EQ(items(layer.angle(2).points), (std::vector<PtInfo>{{30, 30}, {40, 40}}));
    EXPECT_EQ(items(layer.angle(3).points), (std::vector<PtInfo>{{99, 100}, {119, 110}}));
    EXPECT_EQ(items(layer.polyline(1).points), (std::vector<PtInfo>{{99, 130}, {149, 140}}));
    EXPECT_EQ(layer.group(1).box, pts({{99, 100}, {149, 140}}));
    EXPECT_EQ(items(layer.text(1).points), (std::vector<PtInfo>{{199, 200}}));
    EXPECT_EQ(layer.group(2).box, pts({{199, 200}, {226, 227}}));
    EXPECT_EQ(layer.group(2).visible, 0);
    EXPECT_EQ(items(layer.circ(1).points), (std::vector<PtInfo>{{300, 300}, {320, 320}}));
    EXPECT_EQ(layer.group(3).box, pts({{300, 300}, {320, 320}}));
}

TEST_F(LayerMove, AlongYOnlyYChanges) {
    layer.MoveLayer(25, 2, 0);
    EXPECT_EQ(items(layer.angle(1).points), (std::vector<PtInfo>{{10, 35}, {20, 45}}));
    EXPECT_EQ(items(layer.polyline(1).points), (std::vector<PtInfo>{{100, 155}, {150, 165}}));
    EXPECT_EQ(layer.group(1).box, pts({{100, 125}, {150, 165}}));
}

TEST_F(LayerMove, AnOverflowAnywhereLeavesTheLayerAsItWas) {
    const records::AngleInfo free = layer.angle(1);
    const records::AngleInfo member = layer.angle(3);
    // A free text (visited last of the objects) at the right edge of the range.
    layer.put(word("edge", "A", {kMax, 0}));
    EXPECT_THROW(layer.MoveLayer(1, 1, 0), platform::Error);
    EXPECT_EQ(layer.angle(1), free);
    EXPECT_EQ(layer.angle(3), member);
    layer.MoveLayer(-1, 1, 0);  // away from the edge it moves
    EXPECT_EQ(layer.text(2).points[0].x, kMax - 1);

    // A group box at the edge of the range, visited after every object.
    TestLayer other;
    other.put(rect("free", {0, 0}, {10, 10}));
    records::ComposeInfo g = candidate({.angles = {"x", "y"}});
    g.box = pts({{0, 0}, {kMax, 10}});
    other.plant_group(g);
    EXPECT_THROW(other.MoveLayer(1, 1, 0), platform::Error);
    EXPECT_EQ(items(other.angle(1).points), (std::vector<PtInfo>{{0, 0}, {10, 10}}));
}

TEST(LayerMoves, AnEmptyLayerIsStillRecorded) {
    TestLayer layer;
    layer.DrawerLayer();
    const platform::Handle before = layer.recording();
    layer.MoveLayer(5, 1, 0);
    EXPECT_NE(layer.recording(), before);
}

// ---- the document ---------------------------------------------------------------

// A document of three layers, the second deleted, the third hidden, each with
// a rectangle at (10, 10) .. (20, 20).
class MapMove : public ::testing::Test {
protected:
    void SetUp() override {
        doc.Add_Layer("b");
        doc.Add_Layer("c");
        for (int32_t n = 1; n <= 3; ++n) {
            doc.mNowLayerM(n);
            records::AngleInfo r = rect("S", {10, 10}, {20, 20});
            doc.Add_Angle(r);
        }
        doc.mNowLayerM(3);
        records::LayerInfo hidden = doc.layerM();
        hidden.visible = 0;
        doc.layerM(hidden);
        doc.Del_Layer(2);
        records::KivoInfo h = doc.kivoM();
        h.width = 400.0f;
        h.height = 300.0f;
        doc.kivoM(h);
        box.resize(200, 30);
    }
    records::AngleInfo rect_of(int32_t n) {
        doc.mNowLayerM(n);
        records::ObjInfo sel = doc.objM();
        sel.kind = records::ObjAngle;
        sel.index = 1;
        doc.objM(sel);
        return *doc.angleM();
    }
    document::Map_Kivo doc;
    platform::PictureBox box;
};

TEST_F(MapMove, EveryLayerMovesBehindTheProgressBar) {
    const ProgressProbe probe(&box);

    doc.MvKivo(5, -3, &box);
    EXPECT_EQ(probe.pauses, (std::vector<int>{500, 500, 500, 500}));
    // 25, 50, 75 and 100 per cent of a 200-pixel box, in whole tenths.
    EXPECT_EQ(probe.bars, (std::vector<int>{40, 100, 140, 200}));
    EXPECT_EQ(probe.blocked, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(platform::events::input_blocked());
    EXPECT_TRUE(box.isVisible());
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(items(rect_of(n).points), (std::vector<PtInfo>{{15, 7}, {25, 17}})) << n;
    EXPECT_EQ(doc.kivoM().width, 400.0f);
    EXPECT_EQ(doc.kivoM().height, 300.0f);
}

TEST_F(MapMove, NoShiftStillShowsProgressAndRedraws) {
    const ProgressProbe probe;
    doc.mNowLayerM(1);
    records::AngleInfo r = rect_of(1);
    r.points = pts({{50, 50}, {60, 60}});
    doc.Mody_Angle(1, r, 0);
    doc.MvKivo(0, 0, nullptr);
    EXPECT_EQ(probe.pauses.size(), 4u);
    EXPECT_EQ(items(rect_of(1).points), (std::vector<PtInfo>{{50, 50}, {60, 60}}));
}

TEST_F(MapMove, AFailingLayerPutsBackTheLayersBeforeIt) {
    doc.mNowLayerM(3);
    records::AngleInfo edge = rect("E", {kMax - 2, 0}, {kMax - 1, 5});
    doc.Add_Angle(edge);
    EXPECT_THROW(doc.MvKivo(5, 1, &box), platform::Error);
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(items(rect_of(n).points), (std::vector<PtInfo>{{10, 10}, {20, 20}})) << n;
    EXPECT_FALSE(platform::events::input_blocked());
}

TEST_F(MapMove, TheDocumentMovesItsCurrentLayer) {
    doc.mNowLayerM(1);
    doc.MoveLayer(1, 1, 0);
    EXPECT_EQ(items(rect_of(1).points), (std::vector<PtInfo>{{11, 10}, {21, 20}}));
    EXPECT_EQ(items(rect_of(3).points), (std::vector<PtInfo>{{10, 10}, {20, 20}}));
}

}  // namespace
