// The base map: loading from a file and from the clipboard, what a failed
// load leaves, the record in the document file and painting in the five modes.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

#include "document/Map_BasicMap.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/recording.h"
#include "test_kvo_support.h"
#include "test_shape_support.h"

namespace {

using namespace kvo_test;
using document::Map_BasicMap;
namespace gdi = platform::gdi;

struct Placed {
    int32_t x, y, w, h;
    friend bool operator==(const Placed&, const Placed&) = default;
};

// Lets the test framework print a mismatch as "(0,50 100x50)" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "(" << p.x << "," << p.y << " " << p.w << "x" << p.h << ")";
}

// Where PaintBmap places its copies over a Dw x DY area.
std::vector<Placed> placed(const Map_BasicMap& map, int32_t Dw, int32_t DY) {
    // Paints into a recording rather than onto a surface, so that copies outside a visible area
    // are listed too. For a Blit, the first point is the position and the second the size. The
    // recording must be closed before its commands can be read, and the metafile is deleted here
    // so that the helper leaves no handle behind.
    const platform::Handle dc = gdi::create_recording_dc();
    map.PaintBmap(dc, Dw, DY);
    const platform::Handle meta = gdi::close_recording(dc);
    std::vector<Placed> out;
    for (const gdi::RecordedCommand& c : gdi::metafile_commands(meta))
        if (c.kind == gdi::CommandKind::Blit)
            out.push_back({c.points.at(0).x, c.points.at(0).y, c.points.at(1).x, c.points.at(1).y});
    gdi::delete_metafile(meta);
    return out;
}

class BasicMap : public ::testing::Test {
protected:
    std::string file(const std::string& name, const Bytes& bytes) {
        const std::string p = dir_.filePath(QString::fromStdString(name)).toStdString();
        write_file(p, bytes);
        return p;
    }
    // A base map of a w x h picture in mode `mode`.
    void load(Map_BasicMap& map, int w, int h, int32_t mode) {
        // The same file name is used each time, so a second load in one test overwrites the first
        // picture's file.
        map.AddBmap(file("pic.bmp", picture_file(w, h, Qt::red)), mode);
    }
    // Removes its folder when the fixture goes, so each test starts with an empty one.
    QTemporaryDir dir_;
};

TEST_F(BasicMap, StartsWithoutPicture) {
    Map_BasicMap map;
    EXPECT_EQ(map.bmapM(), records::no_bmap_info());
    // Pins the stored size of an empty record; a change of the file layout shows up here.
    EXPECT_EQ(records::pack(map.bmapM()).size(), 61u);
    EXPECT_EQ(map.memory_bitmap(), platform::kNoHandle);
}

TEST_F(BasicMap, AddingKeepsTheWholeFile) {
    Map_BasicMap map;
    const Bytes bmp = picture_file(7, 5, Qt::green);
    map.AddBmap(file("a.bmp", bmp), records::BmapCentre);
    const records::BmapInfo r = map.bmapM();
    EXPECT_EQ(r.hasMap, records::kTrue);
    EXPECT_EQ(r.byteCount, static_cast<int32_t>(bmp.size()));
    // The byte array counts from 1, so its first byte is bytes[1].
    EXPECT_EQ(r.bytes.lower(), 1);
    EXPECT_EQ(r.bytes.items(), bmp);
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(r.height, 5);
    EXPECT_EQ(r.origWidth, 7);
    EXPECT_EQ(r.origHeight, 5);
    EXPECT_EQ(r.mode, records::BmapCentre);
    EXPECT_EQ(r.visible, 1);
    EXPECT_EQ(gdi::bitmap_size(map.memory_bitmap()), (gdi::Size{7, 5}));
}

TEST_F(BasicMap, ASecondPictureReplacesTheFirstShownInItsMode) {
    Map_BasicMap map;
    load(map, 4, 4, records::BmapTile);
    // Hidden first, so that the final check proves a new picture turns visibility back on instead
    // of inheriting it.
    map.BaseMapVisible(0);
    map.AddBmap(file("b.png", picture_file(9, 2, Qt::blue, "PNG")), records::BmapFit);
    EXPECT_EQ(map.bmapM().width, 9);
    EXPECT_EQ(map.bmapM().mode, records::BmapFit);
    EXPECT_EQ(map.bmapM().visible, 1);
}

TEST_F(BasicMap, AMissingFileChangesNothing) {
    Map_BasicMap map;
    load(map, 4, 3, records::BmapTopLeft);
    const records::BmapInfo before = map.bmapM();
    const platform::Handle bitmap = map.memory_bitmap();
    map.AddBmap(dir_.filePath("none.bmp").toStdString(), records::BmapTile);
    EXPECT_EQ(map.bmapM(), before);
    // The handle itself must be the same: a missing file is ignored without an exception and
    // without rebuilding the bitmap.
    EXPECT_EQ(map.memory_bitmap(), bitmap);
}

TEST_F(BasicMap, AFailedLoadLeavesThePreviousPicture) {
    Map_BasicMap map;
    load(map, 4, 3, records::BmapTopLeft);
    const records::BmapInfo before = map.bmapM();
    // A folder under the picture's name exists but cannot be read as a file. This reaches the path
    // that throws, unlike a missing name, which is passed over quietly. The old record and a
    // bitmap of the old size must survive the exception.
    QDir(dir_.path()).mkdir("folder.bmp");
    EXPECT_THROW(map.AddBmap(dir_.filePath("folder.bmp").toStdString(), 2), platform::Error);
    EXPECT_EQ(map.bmapM(), before);
    EXPECT_EQ(gdi::bitmap_size(map.memory_bitmap()), (gdi::Size{4, 3}));
}

TEST_F(BasicMap, BytesThatAreNoPictureStillMakeTheBaseMap) {
    Map_BasicMap map;
    // Nine bytes that cannot be decoded are still stored as the base map. The size stays 0 x 0,
    // and painting then makes no copy.
    map.AddBmap(file("x.bmp", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}), records::BmapTopLeft);
    EXPECT_EQ(map.bmapM().hasMap, records::kTrue);
    EXPECT_EQ(map.bmapM().byteCount, 9);
    EXPECT_EQ(map.bmapM().width, 0);
    EXPECT_EQ(map.bmapM().height, 0);
    EXPECT_TRUE(placed(map, 100, 100).empty());
}

TEST_F(BasicMap, ModeIsAllTheRecordPropertyTakes) {
    Map_BasicMap map;
    load(map, 4, 3, records::BmapTopLeft);
    // Mode, visible and width all differ from the loaded map, yet just the mode may arrive; the
    // picture and its visibility must not be overwritten through this property.
    records::BmapInfo other = records::no_bmap_info();
    other.mode = records::BmapOriginal;
    other.visible = 0;
    other.width = 99;
    records::BmapInfo expected = map.bmapM();
    expected.mode = records::BmapOriginal;
    map.bmapM(other);
    EXPECT_EQ(map.bmapM(), expected);
}

TEST_F(BasicMap, RemovingKeepsTheSpares) {
    // The spare fields are brought in through a stored record, then a picture is loaded and
    // removed. Both steps have to carry the spares along, while mode and visibility fall back to
    // those of an empty record.
    records::BmapInfo stored = records::no_bmap_info();
    stored.spareS1 = "s1";
    stored.spareL3 = 42;
    stored.mode = records::BmapFit;
    stored.visible = 0;
    const Bytes packed = records::pack(stored);
    records::Reader rd(packed);
    Map_BasicMap map;
    map.ReadF(rd);
    load(map, 4, 3, records::BmapTile);
    map.DelBmap();
    records::BmapInfo expected = records::no_bmap_info();
    expected.spareS1 = "s1";
    expected.spareL3 = 42;
    EXPECT_EQ(map.bmapM(), expected);
    EXPECT_EQ(map.memory_bitmap(), platform::kNoHandle);
}

TEST_F(BasicMap, RecordRoundTripsThroughTheFile) {
    Map_BasicMap map;
    load(map, 6, 2, records::BmapCentre);
    Bytes out;
    records::Writer w(out);
    map.WriteF(w);
    // WriteF adds nothing around the packed record, so the two byte strings must be equal.
    EXPECT_EQ(out, records::pack(map.bmapM()));
    Map_BasicMap back;
    records::Reader rd(out);
    back.ReadF(rd);
    // Reading must use up exactly the bytes written; otherwise whatever follows the record in a
    // document would be read from the wrong place.
    EXPECT_TRUE(rd.at_end());
    EXPECT_EQ(back.bmapM(), map.bmapM());
    EXPECT_EQ(gdi::bitmap_size(back.memory_bitmap()), (gdi::Size{6, 2}));
}

TEST_F(BasicMap, ADamagedRecordLeavesThePreviousPicture) {
    Map_BasicMap map;
    load(map, 6, 2, records::BmapCentre);
    const records::BmapInfo before = map.bmapM();
    Bytes out = records::pack(before);
    // Cut to half its length, the record runs out while being read. ReadF must throw without
    // having changed the map, so nothing may be taken over until the whole record has been read.
    out.resize(out.size() / 2);
    records::Reader rd(out);
    EXPECT_THROW(map.ReadF(rd), platform::Error);
    EXPECT_EQ(map.bmapM(), before);
    EXPECT_EQ(gdi::bitmap_size(map.memory_bitmap()), (gdi::Size{6, 2}));
}

TEST_F(BasicMap, ClipboardWithoutPictureGivesZero) {
    QGuiApplication::clipboard()->clear();
    // Text is put there so that the clipboard is not empty but still offers no picture; the call
    // reports 0 and keeps the loaded map.
    QGuiApplication::clipboard()->setText("words");
    Map_BasicMap map;
    load(map, 4, 3, records::BmapTopLeft);
    const records::BmapInfo before = map.bmapM();
    EXPECT_EQ(map.GetMapFromClipboard(records::BmapTile), 0);
    EXPECT_EQ(map.bmapM(), before);
}

TEST_F(BasicMap, ClipboardPictureBecomesABitmapFile) {
    // Width and height differ, so that a mix-up of the two would be noticed.
    QImage img(5, 8, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    QGuiApplication::clipboard()->setImage(img);
    Map_BasicMap map;
    ASSERT_EQ(map.GetMapFromClipboard(records::BmapFit), 1);
    const records::BmapInfo r = map.bmapM();
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(r.mode, records::BmapFit);
    ASSERT_GE(r.byteCount, 2);
    // The first two bytes, counted from 1, are the "BM" signature of a bitmap file: the clipboard
    // image is stored as a complete file, like one loaded from disk.
    EXPECT_EQ(r.bytes[1], 'B');
    EXPECT_EQ(r.bytes[2], 'M');
    // The clipboard is shared by the whole process, so the picture is taken off it for the tests
    // that follow.
    QGuiApplication::clipboard()->clear();
}

// ---- painting -------------------------------------------------------------------

struct PaintCase {
    // Printed on failure and also turned into the test's name, so it must be unique among the
    // cases.
    const char* what;
    int w, h;     // bitmap
    int32_t mode;
    int32_t Dw, DY;
    // The order counts, because the lists are compared item by item: tiles run down one column
    // before the next begins.
    std::vector<Placed> expected;
};

class BasicMapPaint : public BasicMap, public ::testing::WithParamInterface<PaintCase> {};

// Fit keeps the picture's proportions and centres it. A 200 x 100 picture in 400 x 100 is limited
// by the height, stays 200 wide and starts at (400 - 200) / 2 = 100. In 300 x 300 the width limits
// it, giving 300 x 150 at y = (300 - 150) / 2 = 75.
TEST_P(BasicMapPaint, PlacesTheCopies) {
    const PaintCase& c = GetParam();
    Map_BasicMap map;
    load(map, c.w, c.h, c.mode);
    EXPECT_EQ(placed(map, c.Dw, c.DY), c.expected) << c.what;
}

// Tiling takes area / bitmap + 1 copies each way: 250 / 100 + 1 = 3 columns and 100 / 50 + 1 = 3
// rows. An exact multiple such as 200 also gives 3, the last column lying outside. A bitmap at
// least as large as the area is placed once. Centring gives (60 - 100) / 2 = -20, so a larger
// bitmap starts outside the area. Halves round to the even number: 0.5 for width 101 becomes 0,
// and 1.5 for width 103 becomes 2. A fit area without height and an unknown mode paint nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, BasicMapPaint,
    ::testing::Values(
        PaintCase{"top left", 100, 50, records::BmapTopLeft, 30, 30, {{0, 0, 100, 50}}},
        PaintCase{"tile over 250 x 100",
                  100, 50, records::BmapTile, 250, 100,
                  {{0, 0, 100, 50}, {0, 50, 100, 50}, {0, 100, 100, 50},
                   {100, 0, 100, 50}, {100, 50, 100, 50}, {100, 100, 100, 50},
                   {200, 0, 100, 50}, {200, 50, 100, 50}, {200, 100, 100, 50}}},
        PaintCase{"tile, an exact multiple adds one",
                  100, 50, records::BmapTile, 200, 100,
                  {{0, 0, 100, 50}, {0, 50, 100, 50}, {0, 100, 100, 50},
                   {100, 0, 100, 50}, {100, 50, 100, 50}, {100, 100, 100, 50},
                   {200, 0, 100, 50}, {200, 50, 100, 50}, {200, 100, 100, 50}}},
        PaintCase{"tile, bitmap as large as the area", 100, 50, records::BmapTile, 100, 40, {{0, 0, 100, 50}}},
        PaintCase{"centre, larger than the area", 100, 50, records::BmapCentre, 60, 30, {{-20, -10, 100, 50}}},
        PaintCase{"centre, a half to even (down)", 100, 50, records::BmapCentre, 101, 51, {{0, 0, 100, 50}}},
        PaintCase{"centre, a half to even (up)", 100, 50, records::BmapCentre, 103, 53, {{2, 2, 100, 50}}},
        PaintCase{"fit, wide area", 200, 100, records::BmapFit, 400, 100, {{100, 0, 200, 100}}},
        PaintCase{"fit, tall area", 200, 100, records::BmapFit, 300, 300, {{0, 75, 300, 150}}},
        PaintCase{"fit, equal ratios take the height", 200, 100, records::BmapFit, 100, 50, {{0, 0, 100, 50}}},
        PaintCase{"fit, no height", 200, 100, records::BmapFit, 100, 0, {}},
        PaintCase{"original", 100, 50, records::BmapOriginal, 60, 30, {{-20, -10, 100, 50}}},
        PaintCase{"unknown mode", 100, 50, 9, 60, 30, {}}),
    [](const ::testing::TestParamInfo<PaintCase>& info) {
        // Test names may hold only letters, digits and underscores, so "fit, no height" becomes
        // "fit__no_height".
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(BasicMap, VisibleFlagHidesOnlyAtZero) {
    Map_BasicMap map;
    load(map, 10, 10, records::BmapTopLeft);
    map.BaseMapVisible(0);
    EXPECT_TRUE(placed(map, 50, 50).empty());
    // A value other than 1 shows that visibility is tested against zero, not for equality with 1.
    map.BaseMapVisible(2);
    EXPECT_EQ(placed(map, 50, 50).size(), 1u);
}

TEST_F(BasicMap, PaintsThePicturesPixels) {
    Map_BasicMap map;
    map.AddBmap(file("g.bmp", picture_file(3, 2, Qt::green)), records::BmapTile);
    // The canvas starts black and 8 x 5 is no multiple of 3 x 2, so a gap between tiles or at the
    // right or bottom edge would leave black pixels.
    const shape_test::Canvas canvas(8, 5, platform::rgb(0, 0, 0));
    map.PaintBmap(canvas.dc(), 8, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.pixel(x, y), platform::rgb(0, 255, 0)) << x << "," << y;
}

// A tiny picture tiled over a huge area paints what the surface shows, the
// same pixels as every copy would, without making the copies nobody sees.
TEST_F(BasicMap, TilesOverAHugeAreaCoverTheVisibleSurface) {
    Map_BasicMap map;
    map.AddBmap(file("t.bmp", picture_file(1, 1, Qt::blue)), records::BmapTile);
    const shape_test::Canvas canvas(40, 30, platform::rgb(0, 0, 0));
    // Moves the canvas deep into the tiled area: its corner now shows the point (1000000,
    // 2000000). Copying every 1 x 1 tile of the area would take about 4 * 10^18 calls, so the test
    // can finish only if the painting is limited to what is visible.
    gdi::set_viewport_origin(canvas.dc(), -1000000, -2000000);
    map.PaintBmap(canvas.dc(), 2000000000, 2000000000);
    // Set back before the pixels are read, so that the shifted origin cannot affect the reads.
    gdi::set_viewport_origin(canvas.dc(), 0, 0);
    // ASSERT stops at the first wrong pixel instead of reporting up to 1200 of them.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(canvas.pixel(x, y), platform::rgb(0, 0, 255)) << x << "," << y;
}

TEST_F(BasicMap, ReleasesItsHandles) {
    // Counts are compared with those from before the map existed, as other handles may be alive
    // already.
    const int dcs = platform::live_handle_count(platform::HandleKind::DC);
    const int bitmaps = platform::live_handle_count(platform::HandleKind::Bitmap);
    {
        Map_BasicMap map;
        load(map, 4, 3, records::BmapTile);
        // The second load has to release what the first one created; the end of the block then
        // releases the rest.
        load(map, 5, 3, records::BmapTile);
    }
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::DC), dcs);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Bitmap), bitmaps);
}

// Whatever may change the painting gives a new generation, and no two base
// maps share one, so a picture kept for one generation is never shown for
// another state.
TEST_F(BasicMap, EveryChangeGivesANewGeneration) {
    Map_BasicMap map;
    Map_BasicMap other;
    // Both maps are in the same empty state, yet their generations must differ.
    EXPECT_NE(map.generation(), other.generation());
    const Bytes packed = records::pack(records::no_bmap_info());
    const std::string pic = file("g.bmp", picture_file(4, 3, Qt::blue));
    struct Case {
        const char* what;
        std::function<void(Map_BasicMap&)> change;
    };
    // The cases run in this order on one map, each starting from the state the previous one left:
    // the picture is loaded before its mode, visibility and removal are tried.
    const Case cases[] = {
        {"loaded", [&](Map_BasicMap& m) { m.AddBmap(pic, records::BmapCentre); }},
        {"mode", [](Map_BasicMap& m) { m.bmapM(records::BmapInfo{}); }},
        {"hidden", [](Map_BasicMap& m) { m.BaseMapVisible(0); }},
        {"shown", [](Map_BasicMap& m) { m.BaseMapVisible(1); }},
        {"removed", [](Map_BasicMap& m) { m.DelBmap(); }},
        {"read", [&](Map_BasicMap& m) {
             records::Reader rd(packed);
             m.ReadF(rd);
         }},
    };
    // Every earlier number is kept, including the other map's, so a generation that returns to an
    // old value is caught as well as one that fails to change.
    std::vector<uint64_t> seen{map.generation(), other.generation()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(map);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), map.generation()), 0);
        seen.push_back(map.generation());
    }
    const uint64_t last = map.generation();
    Bytes out;
    records::Writer w(out);
    map.WriteF(w);
    EXPECT_EQ(map.generation(), last);  // writing changes nothing
}

}  // namespace
