// A layer's drawing after a change is made again only where objects changed:
// after each kind of change, made by the layer or through the object itself
// as the property form does, the layer shows what a layer made from the
// changed records at once shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "document/Map_Layer.h"
#include "test_hits_support.h"
#include "test_paint_support.h"

namespace {

using namespace hits_test;

constexpr int kSide = 200;
constexpr int32_t kRects = 600;  // three parts of rectangles

std::vector<uint32_t> painted(const document::Map_Layer& layer) {
    return paint_test::pixels_of(kSide, kSide, [&](platform::Handle dc) { layer.paintLayer(dc); });
}

// Each on its own in a grid of 8-pixel cells.
records::AngleInfo small_rect(int32_t i) {
    const int32_t x = (i % 24) * 8, y = (i / 24) * 8;
    return rect("S", {x, y}, {x + 4, y + 3});
}

// The same records, each put into a new layer and drawn once.
void copy_records(const TestLayer& from, TestLayer& to) {
    for (int32_t i = 1; i <= from.layerM().angleCount; ++i) to.put(from.angle(i));
    for (int32_t i = 1; i <= from.layerM().lineCount; ++i) to.put(from.polyline(i));
    to.DrawerLayer();
}

struct Edit {
    const char* what;
    std::function<void(TestLayer&)> change;
};

const Edit kEdits[] = {
    {"a rectangle of the middle part changed through the object itself",
     [](TestLayer& l) {
         document::Map_angle& shape = l.object<document::Map_angle>(300);
         records::AngleInfo r = shape.angleM();
         r.points = pts({{100, 100}, {160, 150}});
         shape.angleM(r);
         shape.DRmpANGLE();
         l.DrawerLayer();
     }},
    {"a rectangle of the last part replaced",
     [](TestLayer& l) { l.Mody_Angle(kRects, rect("S", {5, 150}, {80, 190}), 0); }},
    {"a rectangle of the first part deleted", [](TestLayer& l) { l.Del_Angle(2, 0); }},
    {"rectangles added into a new part",
     [](TestLayer& l) {
         for (int32_t i = 0; i < 200; ++i) {
             records::AngleInfo r = rect("S", {i % 190, 20 + i % 170}, {i % 190 + 9, 28 + i % 170});
             l.Add_Angle(r);
         }
     }},
    {"a polyline added", [](TestLayer& l) {
         records::LineInfo r = line("L", {{10, 10}, {190, 120}, {30, 180}});
         l.Add_Line(r);
     }},
    {"a rectangle put in a hidden group",
     [](TestLayer& l) {
         records::ComposeInfo g = candidate({.angles = {"S"}});
         g.visible = 0;
         g.box = pts({{0, 0}, {5, 5}});
         l.plant_group(g);
         records::AngleInfo r = l.angle(450);
         r.groupIndex = 1;
         l.Mody_Angle(450, r, 0);
     }},
    {"the layer moved", [](TestLayer& l) { l.MoveLayer(-6, 2, 0); }},
};

TEST(LayerParts, AfterEachChangeTheLayerShowsItsRecords) {
    for (const Edit& e : kEdits) {
        TestLayer layer;
        for (int32_t i = 1; i <= kRects; ++i) {
            records::AngleInfo r = small_rect(i);
            layer.Add_Angle(r);
        }
        const std::vector<uint32_t> first = painted(layer);
        e.change(layer);
        TestLayer made;
        copy_records(layer, made);
        const std::vector<uint32_t> shown = painted(layer);
        EXPECT_EQ(shown, painted(made)) << e.what;
        EXPECT_NE(shown, first) << e.what << ": the change shows";
        // Drawn again without a change, it shows the same.
        layer.DrawerLayer();
        EXPECT_EQ(painted(layer), shown) << e.what << ", drawn again";
    }
}

}  // namespace
