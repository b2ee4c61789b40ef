// The key of what the document paints under a pending outline: every change
// of that drawing gives another key, what leaves it alone keeps the key, and
// the two painting steps together paint what the whole paint does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/gdi.h"
#include "test_document_support.h"

namespace {

using namespace doc_test;
namespace gdi = platform::gdi;

// Gives the document a 200 by 150 map with one filled rectangle and one polyline. Each is the
// first of its kind in the layer, so the cases below can reach both as index 1, and (30, 30) lies
// inside the rectangle for the picking case.
void fill_document(document::Map_Kivo& k) {
    // The head is read, edited and handed back whole, so its other fields keep the values the new
    // document gave them.
    records::KivoInfo head = k.kivoM();
    head.width = 200;
    head.height = 150;
    k.kivoM(head);
    records::AngleInfo a = named(records::new_angle_info(), "S", {{20, 20}, {90, 70}});
    a.fillStyle = 1;
    a.fillColor = 0x0000FF;
    k.Add_Angle(a);
    records::LineInfo l = named(records::new_line_info(), "L", {{5, 120}, {80, 90}, {190, 140}});
    k.Add_Line(l);
}

// Each case runs on a freshly filled document, so no case sees what another one changed.
TEST(DrawingKey, ChangesExactlyWhenTheDrawingUnderTheOutlineMay) {
    struct Case {
        const char* what;
        std::function<void(document::Map_Kivo&)> change;
        // True when the key must differ after the change, false when it must stay the same; both
        // directions are checked.
        bool changes;
    };
    const Case cases[] = {
        {"object added", [](document::Map_Kivo& k) {
             records::CircleInfo c = named(records::new_circle_info(), "C", {{100, 30}, {130, 60}});
             k.Add_Circle(c);
         }, true},
        {"object changed", [](document::Map_Kivo& k) {
             // The first corner moves from x 20 to 25. The fill set in fill_document is not
             // carried over, because the record starts again from the defaults.
             records::AngleInfo a = named(records::new_angle_info(), "S", {{25, 20}, {90, 70}});
             k.Mody_Angle(1, a, 0);
         }, true},
        {"object deleted", [](document::Map_Kivo& k) { k.Del_Line(1, 0); }, true},
        {"layer hidden", [](document::Map_Kivo& k) {
             records::LayerInfo layer = k.layerM();
             layer.visible = 0;
             k.layerM(layer);
         }, true},
        {"base map hidden", [](document::Map_Kivo& k) { k.BaseMapVisible(0); }, true},
        {"base map removed", [](document::Map_Kivo& k) { k.DelBmap(); }, true},
        {"map size", [](document::Map_Kivo& k) {
             records::KivoInfo head = k.kivoM();
             // One pixel taller, 150 to 151, with every object left where it was: the map's size
             // alone must count.
             head.height = 151;
             k.kivoM(head);
         }, true},
        {"re-recorded", [](document::Map_Kivo& k) { k.DrawerKivo(); }, true},
        {"outline recorded", [](document::Map_Kivo& k) {
             // The outline is painted over the drawing by its own step, so recording one must
             // leave the key of what lies beneath it alone.
             k.DrawerEadge(records::ObjAngle, {{1, 1}, {30, 30}}, 2, 0, std::string(), 0);
         }, false},
        {"another layer current", [](document::Map_Kivo& k) {
             // The new layer is empty and merely becomes the current one, so the picture stays the
             // same.
             k.Add_Layer("two");
             k.mNowLayerM(2);
         }, false},
        {"object picked", [](document::Map_Kivo& k) { k.GetObj(30, 30, 1.0f); }, false},
        {"painted", [](document::Map_Kivo& k) {
             // Painting needs some target; closing the recording yields a metafile handle, which
             // has to be deleted as well.
             const platform::Handle dc = gdi::create_recording_dc();
             k.PaintKivo(dc, 4, 5);
             gdi::delete_metafile(gdi::close_recording(dc));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document::Map_Kivo k;
        fill_document(k);
        const std::vector<int64_t> before = k.UnderEdgeKey();
        c.change(k);
        EXPECT_EQ(k.UnderEdgeKey() != before, c.changes);
    }
    // Even two empty documents have different keys, so a key kept from one document cannot be
    // mistaken for the other's.
    document::Map_Kivo a;
    document::Map_Kivo b;
    EXPECT_NE(a.UnderEdgeKey(), b.UnderEdgeKey()) << "two new documents";
}

// PaintUnderEdge then PaintEdge paints what PaintKivo paints, and the outline
// is painted once.
TEST(DrawingKey, TwoStepsPaintTheWholePaint) {
    // The pixels of two paints in a row: with the outline, then without.
    const auto picture = [](bool split, int x, int y) {
        document::Map_Kivo k;
        fill_document(k);
        // Recorded once, before both passes, so the second pass shows whether the first paint used
        // the outline up.
        k.DrawerEadge(records::ObjAngle, {{10, 10}, {60, 50}}, 2, 0, std::string(), 0);
        const platform::Handle dc = gdi::create_memory_dc();
        const platform::Handle bitmap = gdi::create_bitmap(120, 90);
        const platform::Handle old = gdi::select_object(dc, bitmap);
        const platform::Handle white = gdi::create_solid_brush(0xFFFFFF);
        std::vector<platform::Colour> out;
        for (int pass = 0; pass < 2; ++pass) {
            // Without a fresh white ground the second pass would still show the outline left by
            // the first.
            gdi::fill_rect(dc, gdi::Rect{0, 0, 120, 90}, white);
            if (split) {
                k.PaintUnderEdge(dc, x, y);
                k.PaintEdge(dc, x, y);
            } else {
                k.PaintKivo(dc, x, y);
            }
            // Each pass adds 120 * 90 = 10800 colours, so the first half of the result is the
            // paint with the outline and the second half the one without.
            for (int j = 0; j < 90; ++j)
                for (int i = 0; i < 120; ++i) out.push_back(gdi::get_pixel(dc, i, j));
        }
        // The bitmap has to be out of the device context before it is deleted, so the old one goes
        // back first.
        gdi::select_object(dc, old);
        gdi::delete_object(bitmap);
        gdi::delete_object(white);
        gdi::delete_dc(dc);
        return out;
    };
    // No offset, a positive one, and one with a negative x that pushes part of the map off the
    // left edge.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {7, 3}, {-5, 12}}) {
        SCOPED_TRACE(x);
        const std::vector<platform::Colour> whole = picture(false, x, y);
        EXPECT_EQ(picture(true, x, y), whole);
        // The outline shows on the first paint only.
        EXPECT_FALSE(std::equal(whole.begin(), whole.begin() + whole.size() / 2, whole.begin() + whole.size() / 2));
    }
}

}  // namespace
