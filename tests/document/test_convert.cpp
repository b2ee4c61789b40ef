// Polylines to polygons and back, and two polylines joined into one: the
// points taken, the names proposed and the default style of the new object.
#include <gtest/gtest.h>

#include <vector>

#include "document/Map_Kivo.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;

// Each field gets a value other than the default, so that a conversion which copied style, group
// or spare text from its source would be noticed.
records::LineInfo styled(records::LineInfo l) {
    l.lineStyle = 17;
    l.lineColor = 0x00FF00;
    l.opaque = 0;
    l.groupIndex = 4;
    l.spareS1 = "spare";
    return l;
}

TEST(Convert, APolylineOfThreePointsOrMoreBecomesAClosedPolygon) {
    TestLayer layer;
    // Two points enclose no area, so the call returns without adding a polygon and without an
    // error.
    layer.LineToTangle(line("L", {{0, 0}, {10, 0}}));
    EXPECT_EQ(layer.layerM().tangleCount, 0);

    const records::LineInfo source = styled(line("L", {{0, 0}, {10, 0}, {10, 10}}));
    layer.LineToTangle(source);
    ASSERT_EQ(layer.layerM().tangleCount, 1);
    const records::TangleInfo p = layer.tangle(1);
    // The first point is appended to close the ring, so three points become four. No check is made
    // for a ring that is closed already, which is why four become five further down.
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(items(p.points), (std::vector<PtInfo>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(p.lineStyle, 1);
    EXPECT_EQ(p.lineColor, 0);
    EXPECT_EQ(p.fillStyle, 1);
    EXPECT_EQ(p.fillColor, 0);
    EXPECT_EQ(p.opaque, records::kTrue);
    EXPECT_EQ(p.groupIndex, 0);
    EXPECT_EQ(p.spareS1, "");

    // A ring already closed is closed once more.
    layer.LineToTangle(line("L", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(layer.tangle(2).count, 5);
    EXPECT_EQ(layer.tangle(2).points[4], (PtInfo{0, 0}));
}

TEST(Convert, APolygonBecomesAPolylineOfAllItsStoredPoints) {
    TestLayer layer;
    records::TangleInfo source = polygon("P", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    source.fillStyle = 9;
    layer.put(source);
    layer.TangleToLine(source);
    ASSERT_EQ(layer.layerM().lineCount, 1);
    const records::LineInfo l = layer.polyline(1);
    EXPECT_EQ(l.count, 5);
    // The closing point is kept too, so the five stored points stay five. The source polygon
    // remains in the layer unchanged.
    EXPECT_EQ(items(l.points), items(source.points));
    EXPECT_EQ(l.name, "P");
    EXPECT_EQ(l.lineStyle, 1);
    EXPECT_EQ(layer.tangle(1), source);
}

TEST(Convert, JoiningPutsTheSecondPickFirstWithoutReversingEither) {
    TestLayer layer;
    const records::LineInfo a = line("A", {{0, 0}, {1, 1}, {2, 2}});
    const records::LineInfo b = styled(line("B", {{10, 10}, {11, 11}}));
    layer.put(a);
    layer.put(b);
    layer.LineToLine(a, b);
    ASSERT_EQ(layer.layerM().lineCount, 3);
    const records::LineInfo j = layer.polyline(3);
    EXPECT_EQ(j.count, 5);
    // The second argument's two points lead and the first argument's three follow, each in their
    // own order, 2 + 3 = 5. The name also comes from the second argument: B is in use, so it
    // becomes B1.
    EXPECT_EQ(items(j.points), (std::vector<PtInfo>{{10, 10}, {11, 11}, {0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(j.name, "B1");
    EXPECT_EQ(j.lineStyle, 1);
    EXPECT_EQ(j.groupIndex, 0);
    EXPECT_EQ(layer.polyline(1), a);
    EXPECT_EQ(layer.polyline(2), b);
}

TEST(Convert, TheNameIsMadeUniqueOnlyAmongObjectsOfTheNewKind) {
    TestLayer with;
    with.put(polygon("P", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    with.put(polygon("P1", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    with.LineToTangle(line("L2", {{0, 0}, {5, 0}, {5, 5}}));
    // The layer already has polygons, but none is called L2, so the name is taken over without a
    // number.
    EXPECT_EQ(with.tangle(3).name, "L2");
    EXPECT_EQ(with.tangle(3).id, "L2");

    TestLayer without;
    records::LineInfo source = line("L2", {{0, 0}, {5, 0}, {5, 5}});
    // Id and name are made to differ. With no polygon in the layer yet, both pass to the new
    // object as they are.
    source.id = "L7";
    without.LineToTangle(source);
    EXPECT_EQ(without.tangle(1).id, "L7");
    EXPECT_EQ(without.tangle(1).name, "L2");
}

TEST(Convert, ARecordWithFewerPointsThanItsCountAddsNothing) {
    TestLayer layer;
    records::LineInfo broken = line("L", {{0, 0}, {5, 0}, {5, 5}});
    // The count claims six points while three are stored. Both conversions throw before anything
    // is added, so the total over the layer stays 0.
    broken.count = 6;
    EXPECT_THROW(layer.LineToTangle(broken), platform::Error);
    EXPECT_THROW(layer.LineToLine(broken, line("M", {{0, 0}, {1, 1}})), platform::Error);
    EXPECT_EQ(layer.layerObjM().total, 0);
}

TEST(Convert, TheDocumentConvertsInItsCurrentLayer) {
    document::Map_Kivo doc;
    records::LineInfo l = line("L", {{0, 0}, {50, 0}, {50, 50}});
    doc.Add_Line(l);
    doc.LineToTangle(l);
    doc.TangleToLine(polygon("P", {{0, 0}, {5, 0}, {5, 5}, {0, 0}}));
    doc.LineToLine(l, l);
    EXPECT_EQ(doc.layerM().tangleCount, 1);
    // One polyline was added directly, one came from the polygon and one from joining l with
    // itself, which is allowed.
    EXPECT_EQ(doc.layerM().lineCount, 3);
}

}  // namespace
