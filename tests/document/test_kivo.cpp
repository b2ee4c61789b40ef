// The document object: its state, properties, layer management, forwarding
// to the current layer, its recordings, the paint at a scroll offset and the
// progress bar.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <functional>

#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "platform/recording.h"
#include "test_kvo_support.h"
#include "test_shape_support.h"

namespace {

using namespace kvo_test;
using document::Map_Kivo;
namespace gdi = platform::gdi;

// Drives a document through its properties and calls, then checks the header, the current layer,
// the selection or painted pixels. Plain tests use Map_Kivo; those that compare drawing or outline
// handles use TestKivo, which gives access to them. Object and layer calls act on the current
// layer, so tests set mNowLayerM before they read or change another one. Paint tests add red
// frames, call PaintKivo on a white Canvas and sample pixels. Handle counters cover the whole
// process, so they are read before a document is built.
constexpr platform::Colour kRed = platform::rgb(255, 0, 0);
constexpr platform::Colour kWhite = platform::rgb(255, 255, 255);

using shape_test::Canvas;

// Fill style 0 leaves the inside unpainted: of a frame from 100, 50 to 140, 80 the corner comes
// out red, while the inner point 120, 60 stays white.
records::AngleInfo red_frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    records::AngleInfo a = named(records::new_angle_info(), "S", {{x0, y0}, {x1, y1}});
    a.fillStyle = 0;
    a.lineColor = kRed;
    return a;
}

TEST(Kivo, NewDocument) {
    Map_Kivo doc;
    const records::KivoInfo h = doc.kivoM();
    EXPECT_EQ(h, records::new_kivo_info());
    EXPECT_EQ(doc.mNowLayerM(), 1);
    EXPECT_EQ(doc.layerM(), records::new_layer_info());
    EXPECT_FALSE(doc.angleM().has_value());
    EXPECT_FALSE(doc.composeM().has_value());
    EXPECT_EQ(doc.bmapM(), records::no_bmap_info());
}

TEST(Kivo, ClassIniGoesBackToOneEmptyLayer) {
    TestKivo doc;
    records::KivoInfo h = doc.kivoM();
    h.name = "map";
    // Set besides the name because Class_ini treats the two differently: the name is reset, this
    // spare survives.
    h.spareL1 = 9;
    doc.kivoM(h);
    doc.Add_Layer("b");
    doc.mNowLayerM(2);
    records::AngleInfo a = red_frame(0, 0, 5, 5);
    doc.Add_Angle(a);
    // Makes sure that a drawing exists, so that kNoHandle after Class_ini means it was dropped and
    // not that none was made.
    ASSERT_NE(doc.recording(), platform::kNoHandle);
    doc.Class_ini();
    records::KivoInfo expected = records::new_kivo_info();
    expected.spareL1 = 9;  // the spares stay
    EXPECT_EQ(doc.kivoM(), expected);
    EXPECT_EQ(doc.mNowLayerM(), 1);
    EXPECT_EQ(doc.layerObjM().total, 0);
    EXPECT_EQ(doc.recording(), platform::kNoHandle);
    doc.DrawerKivo();
    EXPECT_NE(doc.recording(), platform::kNoHandle);
}

// The setter takes name, scale, width, height, spareL1 and spareL2. The magic, layerCount, spareL3
// and spareS1 sent along are ignored, so assigning a header cannot make its layer count disagree
// with the layers that exist.
TEST(Kivo, HeaderPropertyTakesSixFields) {
    Map_Kivo doc;
    records::KivoInfo v = doc.kivoM();
    v.magic = "XXX";
    v.name = "map";
    v.scale = 2.5f;
    v.width = 300.0f;
    v.height = 200.0f;
    v.layerCount = 7;
    v.spareL1 = 1;
    v.spareL2 = 2;
    v.spareL3 = 3;
    v.spareS1 = "s";
    doc.kivoM(v);
    records::KivoInfo expected = records::new_kivo_info();
    expected.name = "map";
    expected.scale = 2.5f;
    expected.width = 300.0f;
    expected.height = 200.0f;
    expected.spareL1 = 1;
    expected.spareL2 = 2;
    EXPECT_EQ(doc.kivoM(), expected);
}

TEST(Kivo, AddLayerExtendsTheHeaderWithoutRedrawing) {
    TestKivo doc;
    // Recorded first to have a handle to compare with: the same handle after Add_Layer means that
    // nothing was redrawn.
    doc.DrawerKivo();
    const platform::Handle drawing = doc.recording();
    doc.Add_Layer("roads");
    const records::KivoInfo h = doc.kivoM();
    EXPECT_EQ(h.layerCount, 2);
    EXPECT_EQ(h.layerNames.lower(), 1);
    EXPECT_EQ(h.layerNames.upper(), 2);
    EXPECT_EQ(h.layerNames[1], "layer01");
    EXPECT_EQ(h.layerNames[2], "roads");
    EXPECT_EQ(h.layerNames2[2], "roads");
    EXPECT_EQ(h.layerVisible[2], records::kTrue);
    EXPECT_EQ(h.layerDeleted[2], records::kFalse);
    // Adding a layer does not switch to it; the caller has to set the number.
    EXPECT_EQ(doc.mNowLayerM(), 1);
    EXPECT_EQ(doc.recording(), drawing);
    doc.mNowLayerM(2);
    EXPECT_EQ(doc.layerM().name, "roads");
}

TEST(Kivo, LastLiveLayerIsNeverDeleted) {
    Map_Kivo doc;
    doc.Add_Layer("b");
    doc.Del_Layer(1);
    ASSERT_EQ(doc.kivoM().layerDeleted[1], records::kTrue);
    // Layer 1 could go because layer 2 was live. This call is ignored without an error, as it
    // would leave no live layer.
    doc.Del_Layer(2);
    EXPECT_EQ(doc.kivoM().layerDeleted[2], records::kFalse);
    EXPECT_EQ(doc.mNowLayerM(), 2);
}

TEST(Kivo, DeletingMarksBothSidesAndMakesTheHighestLiveCurrent) {
    Map_Kivo doc;
    doc.Add_Layer("b");
    doc.Add_Layer("c");
    doc.Del_Layer(3);
    EXPECT_EQ(doc.mNowLayerM(), 2);
    EXPECT_EQ(doc.kivoM().layerDeleted[3], records::kTrue);
    // Deleting sets flags and keeps the layer in its place, so number 3 can still be made current
    // and read. Numbers outside 1..3 throw.
    doc.mNowLayerM(3);
    EXPECT_EQ(doc.layerM().deleted, records::kTrue);
    EXPECT_THROW(doc.Del_Layer(4), platform::Error);
    EXPECT_THROW(doc.Del_Layer(0), platform::Error);
}

// One move with layer 1 current at the start. upOrDown 1 looks towards higher numbers and 0
// towards lower ones; the value 2 moves nothing. The field current is the layer number expected
// afterwards.
struct MoveCase {
    int32_t lindex, upOrDown;
    std::vector<std::string> order;  // names of layers 1..3 afterwards
    int32_t current;
};

class KivoLayerOrder : public ::testing::TestWithParam<MoveCase> {};

// Layers a, b (deleted), c.
TEST_P(KivoLayerOrder, SwapsWithTheNearestLiveLayer) {
    Map_Kivo doc;
    records::LayerInfo l = doc.layerM();
    l.name = l.name2 = "a";
    doc.layerM(l);
    doc.Add_Layer("b");
    doc.Add_Layer("c");
    doc.Del_Layer(2);
    // Del_Layer made layer 3 current, the highest live one. The start is set back to 1, and the
    // cases without a swap expect that 1 to remain.
    doc.mNowLayerM(1);
    const MoveCase& c = GetParam();
    doc.LayerUpOrDown(c.lindex, c.upOrDown);
    EXPECT_EQ(doc.mNowLayerM(), c.current);
    const records::KivoInfo h = doc.kivoM();
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(h.layerNames[i], c.order[size_t(i - 1)]);
        // The deleted flag has to travel with b to its new place: in the case {2, 1} that is
        // number 3.
        EXPECT_EQ(h.layerDeleted[i] == records::kTrue, h.layerNames[i] == "b");
        doc.mNowLayerM(i);
        EXPECT_EQ(doc.layerM().name, h.layerNames[i]);  // the header follows the layers
        EXPECT_EQ(doc.layerM().deleted, h.layerDeleted[i]);
    }
}

// In {1, 1} the nearest live layer above 1 is 3, since 2 is deleted: a and c swap across b, and
// the moved layer is current at 3. {3, 1} finds no live layer above and leaves even the current
// number alone. {2, 1} moves the deleted b itself past c.
INSTANTIATE_TEST_SUITE_P(Cases, KivoLayerOrder,
                         ::testing::Values(MoveCase{1, 1, {"c", "b", "a"}, 3}, MoveCase{3, 1, {"a", "b", "c"}, 1},
                                           MoveCase{3, 0, {"c", "b", "a"}, 1}, MoveCase{1, 2, {"a", "b", "c"}, 1},
                                           MoveCase{2, 1, {"a", "c", "b"}, 3}));

TEST(KivoLayerOrderCurrent, TheMovedLayerBecomesCurrent) {
    Map_Kivo doc;
    doc.Add_Layer("b");
    doc.Add_Layer("c");
    doc.Del_Layer(2);
    doc.mNowLayerM(1);
    doc.LayerUpOrDown(1, 1);
    EXPECT_EQ(doc.mNowLayerM(), 3);
    doc.LayerUpOrDown(3, 1);
    EXPECT_EQ(doc.mNowLayerM(), 3);
    // A move without a partner is ignored, as above, but a layer number that does not exist
    // throws.
    EXPECT_THROW(doc.LayerUpOrDown(7, 0), platform::Error);
    EXPECT_THROW(doc.LayerUpOrDown(-1, 1), platform::Error);
}

// Names and the visible flag are held twice, in the layer and in the header's arrays, and the
// setter keeps both equal. The counts belong to the layer's own lists, so the 99 is dropped and
// lineCount stays 0.
TEST(Kivo, LayerPropertyMirrorsIntoTheHeader) {
    Map_Kivo doc;
    doc.Add_Layer("b");
    doc.mNowLayerM(2);
    records::LayerInfo l = doc.layerM();
    l.visible = records::kFalse;
    l.name = "x";
    l.name2 = "y";
    l.lineCount = 99;  // not taken
    doc.layerM(l);
    EXPECT_EQ(doc.kivoM().layerVisible[2], records::kFalse);
    EXPECT_EQ(doc.kivoM().layerNames[2], "x");
    EXPECT_EQ(doc.kivoM().layerNames2[2], "y");
    EXPECT_EQ(doc.layerM().lineCount, 0);
}

// Add_Angle writes the final name into the caller's record. The first S is free and stays; the
// second becomes S1, and the id follows the name. The argument must therefore be a variable, even
// where the result is not used.
TEST(Kivo, AddedObjectGetsItsUniqueNameBack) {
    Map_Kivo doc;
    records::AngleInfo a = red_frame(0, 0, 5, 5);
    doc.Add_Angle(a);
    EXPECT_EQ(a.name, "S");
    records::AngleInfo b = red_frame(0, 0, 5, 5);
    doc.Add_Angle(b);
    EXPECT_EQ(b.name, "S1");
    EXPECT_EQ(b.id, "S1");
    EXPECT_EQ(doc.layerObjM().total, 2);
}

TEST(Kivo, SelectionGettersFollowTheDocumentsCopy) {
    Map_Kivo doc;
    records::AngleInfo a = red_frame(0, 0, 5, 5);
    doc.Add_Angle(a);
    doc.Add_Layer("b");
    records::ObjInfo sel = doc.objM();
    sel.kind = records::ObjAngle;
    sel.index = 1;
    doc.objM(sel);
    ASSERT_TRUE(doc.angleM().has_value());
    EXPECT_EQ(doc.angleM()->name, "S");
    EXPECT_FALSE(doc.lineM().has_value());
    // Switching layers clears the copy, though layer 1 keeps its selection.
    doc.mNowLayerM(1);
    // Layer 1 was current already, as Add_Layer does not switch, so even assigning the same number
    // empties the copy that angleM reads. objM reads the layer's own selection and still gives
    // index 1.
    EXPECT_FALSE(doc.angleM().has_value());
    EXPECT_EQ(doc.objM().index, 1);
}

TEST(Kivo, ObjectOperationsNeedAnExistingCurrentLayer) {
    Map_Kivo doc;
    // The number is taken without a check; the error comes from the calls that need the layer.
    // With one layer, both 5 and 0 lie outside 1..1.
    doc.mNowLayerM(5);
    records::AngleInfo a = red_frame(0, 0, 5, 5);
    EXPECT_THROW(doc.Add_Angle(a), platform::Error);
    EXPECT_THROW(doc.layerM(), platform::Error);
    EXPECT_THROW(doc.objM(records::ObjInfo{}), platform::Error);
    doc.mNowLayerM(0);
    EXPECT_THROW(doc.layerObjM(), platform::Error);
}

// ---- drawing --------------------------------------------------------------------

TEST(KivoDraw, PaintsAtTheScrollOffsetAndResetsTheOrigin) {
    Map_Kivo doc;
    records::AngleInfo a = red_frame(100, 50, 140, 80);
    doc.Add_Angle(a);
    Canvas s(60, 40, kWhite);
    // Leaves an origin of 7, 7 on the device. PaintKivo must replace it and not add to it:
    // document point 100, 50 has to land on pixel 0, 0.
    gdi::set_viewport_origin(s.dc(), 7, 7);
    doc.PaintKivo(s.dc(), 100, 50);
    EXPECT_EQ(s.pixel(0, 0), kRed);
    EXPECT_EQ(s.pixel(20, 0), kRed);
    EXPECT_EQ(s.pixel(20, 10), kWhite);
    // Starts at 1, 1 so that the 0, 0 below is known to have been read from the device.
    platform::Point origin{1, 1};
    gdi::get_viewport_origin(s.dc(), &origin);
    EXPECT_EQ(origin, (platform::Point{0, 0}));
}

TEST(KivoDraw, DeletedAndHiddenLayersDrawNothing) {
    Map_Kivo doc;
    doc.Add_Layer("b");
    doc.Add_Layer("c");
    for (int32_t i = 1; i <= 3; ++i) {
        doc.mNowLayerM(i);
        // One frame per layer, 10 pixels apart, so the pixels at x 10, 20 and 30 tell which layers
        // were drawn.
        records::AngleInfo a = red_frame(10 * i, 2, 10 * i + 5, 8);
        doc.Add_Angle(a);
    }
    doc.Del_Layer(2);
    doc.mNowLayerM(3);
    records::LayerInfo l = doc.layerM();
    l.visible = records::kFalse;
    doc.layerM(l);
    Canvas s(50, 10, kWhite);
    doc.PaintKivo(s.dc(), 0, 0);
    EXPECT_EQ(s.pixel(10, 2), kRed);
    EXPECT_EQ(s.pixel(20, 2), kWhite);
    EXPECT_EQ(s.pixel(30, 2), kWhite);
}

TEST(KivoDraw, OutlineIsPaintedOnce) {
    Map_Kivo doc;
    doc.DrawerEadge(1, {{2, 2}, {30, 20}}, 2, 0, "", 0);
    Canvas first(40, 30, kWhite), second(40, 30, kWhite);
    doc.PaintKivo(first.dc(), 0, 0);
    doc.PaintKivo(second.dc(), 0, 0);
    // The 1200 pixels less the white ones are the painted ones. One is enough, as the look of the
    // outline is not under test.
    EXPECT_GT(40 * 30 - [&] {
        int white = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) white += first.pixel(x, y) == kWhite;
        return white;
    }(), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(second.pixel(x, y), kWhite);
}

TEST(KivoDraw, ANewOutlineReplacesAnUnpaintedOne) {
    const int metafiles = platform::live_handle_count(platform::HandleKind::Metafile);
    TestKivo doc;
    doc.DrawerEadge(1, {{2, 2}, {10, 10}}, 2, 0, "", 0);
    const platform::Handle firstOutline = doc.outline();
    doc.DrawerEadge(1, {{20, 20}, {30, 30}}, 2, 0, "", 0);
    EXPECT_EQ(platform::handle_kind(firstOutline), platform::HandleKind::None);
    // The one metafile above the start is the second outline: the first was freed when it was
    // replaced, and no drawing has been recorded yet.
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Metafile), metafiles + 1);
    Canvas s(40, 40, kWhite);
    doc.PaintKivo(s.dc(), 0, 0);
    EXPECT_EQ(s.pixel(5, 2), kWhite);   // the first outline's top edge is gone
    EXPECT_NE(s.pixel(25, 20), kWhite);  // the second's is there
}

TEST(KivoDraw, SelectingNothingDropsAPendingOutline) {
    Map_Kivo doc;
    doc.DrawerEadge(1, {{2, 2}, {30, 20}}, 2, 0, "", 0);
    records::ObjInfo none = doc.objM();
    none.kind = 0;
    none.index = 0;
    doc.objM(none);
    Canvas s(40, 30, kWhite);
    doc.PaintKivo(s.dc(), 0, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(s.pixel(x, y), kWhite);
}

TEST(KivoDraw, BaseMapLiesUnderTheLayers) {
    QTemporaryDir dir;
    const std::string p = dir.filePath("b.bmp").toStdString();
    write_file(p, picture_file(2, 2, Qt::green));
    Map_Kivo doc;
    records::KivoInfo h = doc.kivoM();
    h.width = 20.4f;  // painted over 20 x 10
    h.height = 10.5f;
    doc.kivoM(h);
    doc.AddBmap(p, records::BmapTile);
    records::AngleInfo a = red_frame(0, 0, 5, 5);
    doc.Add_Angle(a);
    Canvas s(30, 15, kWhite);
    doc.PaintKivo(s.dc(), 0, 0);
    // The frame covers the map at 0, 0, while 2, 2 lies inside the unfilled frame and shows the
    // map. Tiles are 2 pixels wide, so the one starting at x 20 also colours 21, but not 23.
    EXPECT_EQ(s.pixel(0, 0), kRed);
    EXPECT_EQ(s.pixel(2, 2), platform::rgb(0, 255, 0));
    EXPECT_EQ(s.pixel(21, 9), platform::rgb(0, 255, 0));  // the last tile reaches beyond
    EXPECT_EQ(s.pixel(23, 2), kWhite);
    doc.BaseMapVisible(0);
    Canvas hidden(30, 15, kWhite);
    doc.PaintKivo(hidden.dc(), 0, 0);
    EXPECT_EQ(hidden.pixel(2, 2), kWhite);
}

TEST(KivoDraw, ClipboardWithoutPictureDoesNotRedraw) {
    // The clipboard is shared with other tests and programs, so a picture left there has to be
    // cleared first.
    QGuiApplication::clipboard()->clear();
    TestKivo doc;
    doc.DrawerKivo();
    const platform::Handle drawing = doc.recording();
    EXPECT_EQ(doc.GetMapFromClipboard(records::BmapTile), 0);
    EXPECT_EQ(doc.recording(), drawing);
}

TEST(KivoDraw, EveryChangeRerecords) {
    TestKivo doc;
    records::AngleInfo a = red_frame(0, 0, 5, 5);
    doc.Add_Angle(a);
    platform::Handle last = doc.recording();
    // The changes run in this order on one document: angle 1 is modified while it is live and
    // deleted after that. Assigning bmapM or layerM its own value records again too, so the
    // setters redraw without looking for a difference.
    const std::vector<std::function<void()>> changes = {
        [&] { doc.Mody_Angle(1, red_frame(1, 1, 6, 6), 0); },
        [&] { doc.Del_Angle(1, 0); },
        [&] { doc.bmapM(doc.bmapM()); },
        [&] { doc.layerM(doc.layerM()); },
        [&] { doc.DelBmap(); },
        [&] { doc.BaseMapVisible(1); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_NE(doc.recording(), last) << i;
        EXPECT_EQ(platform::handle_kind(last), platform::HandleKind::None) << i;  // the old one was freed
        last = doc.recording();
    }
}

TEST(KivoDraw, ReleasesEveryHandle) {
    const int dcs = platform::live_handle_count(platform::HandleKind::DC);
    const int metafiles = platform::live_handle_count(platform::HandleKind::Metafile);
    {
        Map_Kivo never;  // destroyed before its first recording
    }
    {
        Map_Kivo doc;
        records::AngleInfo a = red_frame(0, 0, 5, 5);
        doc.Add_Angle(a);
        doc.Add_Layer("b");
        // At the end of this block the document holds both a drawing and an unpainted outline, and
        // its destructor has to free the two.
        doc.DrawerEadge(1, {{2, 2}, {30, 20}}, 2, 0, "", 0);
    }
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::DC), dcs);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Metafile), metafiles);
}

// ---- progress bar ------------------------------------------------------------

int bar_pixels(const QImage& img, int row) {
    // The mask drops the alpha byte. In a row that no text crosses, the count is the length of the
    // bar.
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, row) & 0xFFFFFF) == 0xB4B4FAu) ++n;
    return n;
}

TEST(KivoProgress, UnderATenthLeavesTheBoxCleared) {
    TestKivo doc;
    platform::PictureBox box;
    box.resize(205, 24);
    // 9.9 percent holds no full tenth, so no bar is drawn, yet the box is shown.
    doc.DrawProgress(&box, 9.9f);
    EXPECT_TRUE(box.isVisible());
    const QImage img = box.shown_image();
    for (int y = 0; y < img.height(); ++y) EXPECT_EQ(bar_pixels(img, y), 0);
}

TEST(KivoProgress, BarGrowsInTenthsOfTheWidth) {
    TestKivo doc;
    platform::PictureBox box;
    box.resize(205, 24);
    doc.DrawProgress(&box, 50.0f);
    const QImage img = box.shown_image();
    // A tenth is 20 whole pixels of the 205, so 50 percent gives 100 and 100 percent gives 200:
    // the last 5 pixels stay free even at the end.
    EXPECT_EQ(bar_pixels(img, 22), 100);
    EXPECT_EQ(img.pixel(99, 22) & 0xFFFFFF, 0xB4B4FAu);
    EXPECT_EQ(img.pixel(100, 22) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bar_pixels(img, 23), 0);  // the bar ends a row above the bottom
    // The red text shows through the bar.
    bool redUnderBar = false;
    // B40000 is the bitwise AND of red FF0000 and the bar colour B4B4FA. An area is searched
    // because the exact pixels of the letters depend on the font.
    for (int y = 2; y < 20; ++y)
        for (int x = 10; x < 100; ++x) redUnderBar |= (img.pixel(x, y) & 0xFFFFFF) == 0xB40000u;
    EXPECT_TRUE(redUnderBar);
    EXPECT_FALSE(box.persistent());

    doc.DrawProgress(&box, 100.0f);
    EXPECT_EQ(bar_pixels(box.shown_image(), 22), 200);
}

TEST(KivoProgress, NoBoxDrawsNothing) {
    TestKivo doc;
    // A null box is a valid argument, so a caller without a progress display need not test for it.
    EXPECT_NO_THROW(doc.DrawProgress(nullptr, 50.0f));
}

}  // namespace
