// A realistic map (every line and fill style, texts of many sizes, shapes
// overlapping the map's edges) painted whole and in views: the pixels are
// those the drawing gave before shapes were recorded only when first seen
// (hashes taken from that code), and whatever is kept of the drawings between
// paints, a view shows exactly its part of the whole map.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/events.h"
#include "platform/gdi.h"
#include "../../bench/support/realistic_map.h"
#include "test_paint_support.h"

namespace {

namespace gdi = platform::gdi;

constexpr int kWidth = 1600, kHeight = 1200;

// The pixels of the document painted onto a white surface of w x h scrolled
// to (x, y).
std::vector<uint32_t> paint(document::Map_Kivo& doc, int w, int h, int x, int y) {
    return paint_test::pixels_of(w, h, [&](platform::Handle dc) { doc.PaintKivo(dc, x, y); });
}

uint64_t hash_of(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the colours
    for (const uint32_t p : pixels) {
        h ^= p;
        h *= 1099511628211ull;
    }
    return h;
}

// Hatches and tile patterns are aligned to the surface's pixel (0, 0), so a
// view shows its part of the map as a surface larger than the map (shapes
// reach out past its edges) shows it when scrolled to the same phase.
struct Reference {
    std::vector<uint32_t> pixels;
    int x = 0, y = 0;  // the scroll of the reference surface
    static constexpr int kMargin = 512, kPad = 2 * kMargin;
};

Reference reference_for(document::Map_Kivo& doc, int x, int y) {
    Reference r;
    r.x = ((x % 8) + 8) % 8 - Reference::kMargin;
    r.y = ((y % 8) + 8) % 8 - Reference::kMargin;
    r.pixels = paint(doc, kWidth + Reference::kPad, kHeight + Reference::kPad, r.x, r.y);
    return r;
}

std::vector<uint32_t> part_of(const Reference& ref, int w, int h, int x, int y) {
    std::vector<uint32_t> out;
    const int rw = kWidth + Reference::kPad, rh = kHeight + Reference::kPad;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int rx = x + i - ref.x, ry = y + j - ref.y;
            const bool on = rx >= 0 && ry >= 0 && rx < rw && ry < rh;
            out.push_back(on ? ref.pixels[static_cast<size_t>(ry) * rw + rx] : 0xFFFFFFu);
        }
    return out;
}

class RealisticPaint : public ::testing::Test {
protected:
    void SetUp() override {
        platform::events::set_service(platform::events::instant_service());
        path = dir.filePath("map.KVO").toStdString();
        bench::write_realistic_map(path, 1500, 7, kWidth, kHeight);
        ASSERT_NE(doc.OpenKivo(path, nullptr), 0);
    }
    void TearDown() override { gdi::set_deferred_budget(budget); }

    QTemporaryDir dir;
    std::string path;
    document::Map_Kivo doc;
    const int64_t budget = gdi::set_deferred_budget(gdi::set_deferred_budget(0));
};

// Hashes of the same paints made by the drawing that recorded every shape as
// it was read, on the map without its texts (their pixels depend on the
// installed fonts and the face substitutions; the views below have texts).
TEST_F(RealisticPaint, PixelsAreThoseOfTheDrawingRecordedAtOpen) {
    const std::string plain = dir.filePath("plain.KVO").toStdString();
    bench::write_realistic_map(plain, 1500, 7, kWidth, kHeight, false);
    document::Map_Kivo doc;
    ASSERT_NE(doc.OpenKivo(plain, nullptr), 0);
    EXPECT_EQ(hash_of(paint(doc, kWidth, kHeight, 0, 0)), 4765952193837518020ull);
    EXPECT_EQ(hash_of(paint(doc, 700, 500, 650, 420)), 959194698248276025ull);
    EXPECT_EQ(hash_of(paint(doc, 500, 400, -100, 900)), 4693108520383622330ull);
    // Rescaling re-records every shape, and so does a move.
    doc.ScaleKivo(2.0f, nullptr, 1);
    doc.ScaleKivo(0.5f, nullptr, 1);
    EXPECT_EQ(hash_of(paint(doc, kWidth, kHeight, 0, 0)), 4765952193837518020ull);
    doc.MvKivo(40, -24, nullptr);
    EXPECT_EQ(hash_of(paint(doc, 500, 500, 340, 176)), 9693688167710227100ull);
    EXPECT_EQ(hash_of(paint(doc, 500, 500, 300, 200)), 2249453945078475472ull);
}

// Views of every kind of place, each painted in a fresh document (nothing
// drawn yet), then again (drawings kept), then with nothing kept: each shows
// its part of the whole map.
TEST_F(RealisticPaint, ViewsShowTheirPartOfTheWholeMapWhateverIsKept) {
    struct View {
        const char* what;
        int w, h, x, y;
    };
    const View views[] = {
        {"middle", 400, 300, 600, 450},       {"top-left corner", 300, 200, -50, -40},
        {"bottom-right corner", 300, 250, 1450, 1050}, {"a thin row", 1600, 3, 3, 777},
        {"a thin column", 2, 1200, 1201, 5},  {"a single pixel", 1, 1, 800, 600},
        {"beyond the map", 200, 200, 1700, 1300},
    };
    for (const View& v : views) {
        const std::vector<uint32_t> expected = part_of(reference_for(doc, v.x, v.y), v.w, v.h, v.x, v.y);
        document::Map_Kivo fresh;
        ASSERT_NE(fresh.OpenKivo(path, nullptr), 0);
        gdi::set_deferred_budget(budget);
        EXPECT_EQ(paint(fresh, v.w, v.h, v.x, v.y), expected) << v.what << ", first paint";
        EXPECT_EQ(paint(fresh, v.w, v.h, v.x, v.y), expected) << v.what << ", drawings kept";
        gdi::set_deferred_budget(0);
        EXPECT_EQ(paint(fresh, v.w, v.h, v.x, v.y), expected) << v.what << ", nothing kept";
        EXPECT_LE(gdi::deferred_bytes(), 64 << 20) << v.what;
    }
}

// A view scrolled about on one surface, as the editor's canvas is: each play
// takes what it can from the view it kept of the last one and draws the rest.
// Every view shows the pixels of a fresh surface painted as usual (patterns
// lined up with the surface whatever the scroll), and only views that share
// nothing with the last one are drawn in full.
TEST_F(RealisticPaint, ScrolledViewsOfOneSurfaceShowWhatAFreshPaintShows) {
    constexpr int w = 600, h = 400;
    const platform::Handle dc = gdi::create_memory_dc();
    const platform::Handle bitmap = gdi::create_bitmap(w, h);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    const platform::Handle white = gdi::create_solid_brush(0xFFFFFF);
    struct Step {
        const char* what;
        int x, y;
    };
    const Step steps[] = {
        {"first view", 300, 200},         {"one pixel across", 301, 200}, {"one pixel down", 301, 201},
        {"auto-scroll right", 331, 201},  {"auto-scroll up", 331, 171},   {"odd diagonal", 324, 166},
        {"back", 300, 200},               {"nearly a view across", 899, 203},
        {"past the map's corner", 1250, 1000}, {"jump elsewhere", 20, 700}, {"the same again", 20, 700},
        {"from above the map", 23, -150},
    };
    const gdi::KeptViewCounts before = gdi::kept_view_counts();
    for (const Step& s : steps) {
        gdi::fill_rect(dc, gdi::Rect{0, 0, w, h}, white);
        doc.PaintKivo(dc, s.x, s.y);
        std::vector<uint32_t> shown;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) shown.push_back(static_cast<uint32_t>(gdi::get_pixel(dc, i, j)));
        std::vector<uint32_t> expected;
        {
            const gdi::DrawingsNotKept as_usual;  // no view is kept in such a paint
            expected = paint(doc, w, h, s.x, s.y);
        }
        EXPECT_EQ(shown, expected) << s.what;
    }
    const gdi::KeptViewCounts after = gdi::kept_view_counts();
    // Drawn in full: the first view, and those that share nothing with the one before (past the
    // corner, the jump, from above).
    EXPECT_EQ(after.full - before.full, 4);
    EXPECT_EQ(after.part - before.part, static_cast<int64_t>(std::size(steps)) - 4);
    EXPECT_EQ(after.not_kept, before.not_kept);
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_object(white);
    gdi::delete_dc(dc);
}

// The whole map painted as a picture of it is (an export, a print: its
// drawings not kept) has the pixels of the paints whose drawings are kept,
// and keeps none of its own.
TEST_F(RealisticPaint, AWholeMapPictureHasThePixelsOfAKeptPaint) {
    const std::string plain = dir.filePath("plain.KVO").toStdString();
    bench::write_realistic_map(plain, 1500, 7, kWidth, kHeight, false);
    document::Map_Kivo without_texts;
    ASSERT_NE(without_texts.OpenKivo(plain, nullptr), 0);
    for (document::Map_Kivo* d : {&without_texts, &doc}) {
        const bool texts = d == &doc;
        SCOPED_TRACE(texts ? "with texts" : "without texts");
        gdi::set_deferred_budget(0);
        std::vector<uint32_t> whole;
        {
            const gdi::DrawingsNotKept not_kept;
            whole = paint(*d, kWidth, kHeight, 0, 0);
            EXPECT_EQ(gdi::deferred_bytes(), 0);
        }
        if (!texts) {
            EXPECT_EQ(hash_of(whole), 4765952193837518020ull);
        }
        gdi::set_deferred_budget(budget);
        EXPECT_EQ(paint(*d, kWidth, kHeight, 0, 0), whole) << "drawn while kept";
        EXPECT_EQ(paint(*d, kWidth, kHeight, 0, 0), whole) << "from the kept drawings";
        const gdi::DrawingsNotKept not_kept;
        EXPECT_EQ(paint(*d, kWidth, kHeight, 0, 0), whole) << "not kept, with the kept drawings of before";
    }
}

}  // namespace
