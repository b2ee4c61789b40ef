// The whole map moved: what the user sees, what a pick finds and what is
// saved are those of the same map made already moved, for every kind; and the
// move in one pass leaves every record as a step along x and then one along y
// did, groups and far coordinates included.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "test_hits_support.h"
#include "test_paint_support.h"

namespace {

using namespace hits_test;
using doc_test::ProgressProbe;

constexpr int kSide = 240;

std::vector<uint32_t> painted(document::Map_Kivo& doc) {
    return paint_test::pixels_of(kSide, kSide, [&](platform::Handle dc) { doc.PaintKivo(dc, 0, 0); });
}

QByteArray saved(document::Map_Kivo& doc, const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(name);
    doc.SaveAsKivo(path.toStdString());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The kind and index that a pick at every 6th pixel finds.
std::vector<std::pair<int32_t, int32_t>> picks(document::Map_Kivo& doc) {
    std::vector<std::pair<int32_t, int32_t>> found;
    for (int32_t y = 0; y < kSide; y += 6)
        for (int32_t x = 0; x < kSide; x += 6) {
            doc.GetObj(x, y, 1.0f);
            found.emplace_back(doc.objM().kind, doc.objM().index);
        }
    return found;
}

PtInfo at(PtInfo p, PtInfo d) { return {p.x + d.x, p.y + d.y}; }

struct KindCase {
    const char* kind;
    // Adds two objects of the kind to the current layer, every point moved by d.
    std::function<void(document::Map_Kivo&, PtInfo d)> add;
};

const KindCase kKinds[] = {
    {"rectangle",
     [](document::Map_Kivo& doc, PtInfo d) {
         records::AngleInfo a = rect("S", at({20, 30}, d), at({90, 80}, d));
         a.fillStyle = 7;
         doc.Add_Angle(a);
         records::AngleInfo b = rect("S", at({60, 60}, d), at({150, 120}, d));
         doc.Add_Angle(b);
     }},
    {"polygon",
     [](document::Map_Kivo& doc, PtInfo d) {
         records::TangleInfo a = polygon("T", {at({20, 20}, d), at({120, 40}, d), at({60, 130}, d), at({20, 20}, d)});
         a.fillStyle = 12;
         doc.Add_Tangle(a);
         records::TangleInfo b = polygon("T", {at({100, 100}, d), at({180, 110}, d), at({150, 170}, d), at({100, 100}, d)});
         doc.Add_Tangle(b);
     }},
    {"circle",
     [](document::Map_Kivo& doc, PtInfo d) {
         records::CircleInfo a = circle("C", at({80, 80}, d), at({130, 110}, d));
         a.fillStyle = 3;
         doc.Add_Circle(a);
         records::CircleInfo b = circle("C", at({40, 150}, d), at({60, 150}, d));
         doc.Add_Circle(b);
     }},
    {"polyline",
     [](document::Map_Kivo& doc, PtInfo d) {
         records::LineInfo a = line("L", {at({10, 10}, d), at({120, 50}, d), at({60, 140}, d)});
         a.lineStyle = 9;
         doc.Add_Line(a);
         records::LineInfo b = line("L", {at({30, 170}, d), at({170, 160}, d)});
         b.lineStyle = 33;
         doc.Add_Line(b);
     }},
    {"curve",
     [](document::Map_Kivo& doc, PtInfo d) {
         records::BezierInfo a = curve("B", {at({10, 100}, d), at({60, 20}, d), at({120, 160}, d), at({170, 60}, d)});
         a.lineStyle = 5;
         doc.Add_Bezier(a);
         records::BezierInfo b = curve("B", {at({30, 30}, d), at({90, 40}, d), at({150, 30}, d)});
         doc.Add_Bezier(b);
     }},
    {"text",
     [](document::Map_Kivo& doc, PtInfo d) {
         records::WordInfo a = word("w", "AB", at({40, 60}, d), 24);
         doc.Add_Word(a);
         records::WordInfo b = word("w", "xyz", at({90, 140}, d), 12);
         doc.Add_Word(b);
     }},
};

TEST(WholeMapMove, ShowsPicksAndSavesAsTheMapMadeMoved) {
    const ProgressProbe probe;
    QTemporaryDir dir;
    const PtInfo d{17, -9};
    for (const KindCase& c : kKinds) {
        document::Map_Kivo moved;
        c.add(moved, {0, 0});
        // Drawn and picked once before the move, so that what was kept then
        // must not survive it.
        painted(moved);
        picks(moved);
        moved.MvKivo(d.x, d.y, nullptr);

        document::Map_Kivo made;
        c.add(made, d);
        EXPECT_EQ(painted(moved), painted(made)) << c.kind;
        EXPECT_EQ(picks(moved), picks(made)) << c.kind;
        EXPECT_EQ(saved(moved, dir, "moved.KVO"), saved(made, dir, "made.KVO")) << c.kind;

        // And back: the map as it was first made.
        moved.MvKivo(-d.x, -d.y, nullptr);
        document::Map_Kivo first;
        c.add(first, {0, 0});
        EXPECT_EQ(painted(moved), painted(first)) << c.kind << ", moved back";
        EXPECT_EQ(saved(moved, dir, "back.KVO"), saved(first, dir, "first.KVO")) << c.kind << ", moved back";
    }
}

// Every kind in one layer, some of it in a shown group whose members lie
// beyond 2^24 pixels from its corner (where the box mapping rounds), a text in
// a hidden group, and a second layer.
void fill(document::Map_Kivo& doc) {
    for (const KindCase& c : kKinds) c.add(doc, {0, 0});
    records::LineInfo far = line("far", {{5, 5}, {40'000'003, 7}, {40'000'001, 30'000'005}});
    doc.Add_Line(far);
    records::AngleInfo corner = rect("corner", {3, 1}, {9, 4});
    doc.Add_Angle(corner);
    doc.Add_compose(candidate({.angles = {"corner"}, .lines = {"far"}}), 0);
    doc.Add_compose(candidate({.words = {"w1"}}), 0);
    doc.Add_Layer("b");
    doc.mNowLayerM(2);
    for (const KindCase& c : kKinds) c.add(doc, {1000, 2000});
    doc.mNowLayerM(1);
}

TEST(WholeMapMove, OnePassLeavesTheRecordsOfAStepAlongEachAxis) {
    const ProgressProbe probe;
    QTemporaryDir dir;
    const PtInfo shifts[] = {{5, -3}, {-7, 0}, {0, 11}, {123'457, -98'765}};
    for (const PtInfo d : shifts) {
        document::Map_Kivo whole;
        fill(whole);
        whole.MvKivo(d.x, d.y, nullptr);

        document::Map_Kivo steps;
        fill(steps);
        for (int32_t n = 1; n <= 2; ++n) {
            steps.mNowLayerM(n);
            if (d.x != 0) steps.MoveLayer(d.x, 1, 0);
            if (d.y != 0) steps.MoveLayer(d.y, 2, 0);
        }
        steps.mNowLayerM(1);
        EXPECT_EQ(saved(whole, dir, "whole.KVO"), saved(steps, dir, "steps.KVO")) << d.x << ", " << d.y;
        EXPECT_EQ(painted(whole), painted(steps)) << d.x << ", " << d.y;
    }
}

// A move that overflows along y alone, in the second layer, after the first
// layer has moved: both layers, their groups and pictures are as before.
TEST(WholeMapMove, AnOverflowAlongYPutsBackEveryLayer) {
    const ProgressProbe probe;
    QTemporaryDir dir;
    document::Map_Kivo doc;
    fill(doc);
    doc.mNowLayerM(2);
    records::AngleInfo edge = rect("E", {0, 2'147'483'640}, {5, 2'147'483'645});
    doc.Add_Angle(edge);
    doc.mNowLayerM(1);
    const QByteArray before = saved(doc, dir, "before.KVO");
    const std::vector<uint32_t> shown = painted(doc);
    EXPECT_THROW(doc.MvKivo(4, 3, nullptr), platform::Error);
    EXPECT_EQ(saved(doc, dir, "after.KVO"), before);
    EXPECT_EQ(painted(doc), shown);
}

}  // namespace
