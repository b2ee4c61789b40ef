// The whole realistic map painted as a picture of it is (for an export or a
// print, its drawings not kept): the pixels are those of a paint whose
// drawings are kept, and nothing it drew is held after.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/events.h"
#include "platform/gdi.h"
#include "../../bench/support/realistic_map.h"

namespace {

namespace gdi = platform::gdi;

constexpr int kWidth = 1600, kHeight = 1200;

// The pixels of the whole map painted onto a white surface of its size.
std::vector<uint32_t> paint(document::Map_Kivo& doc) {
    const platform::Handle dc = gdi::create_memory_dc();
    const platform::Handle bitmap = gdi::create_bitmap(kWidth, kHeight);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    const platform::Handle white = gdi::create_solid_brush(0xFFFFFF);
    gdi::fill_rect(dc, gdi::Rect{0, 0, kWidth, kHeight}, white);
    doc.PaintKivo(dc, 0, 0);
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
    for (int j = 0; j < kHeight; ++j)
        for (int i = 0; i < kWidth; ++i) pixels.push_back(static_cast<uint32_t>(gdi::get_pixel(dc, i, j)));
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_object(white);
    gdi::delete_dc(dc);
    return pixels;
}

uint64_t hash_of(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the colours
    for (const uint32_t p : pixels) {
        h ^= p;
        h *= 1099511628211ull;
    }
    return h;
}

class WholeMapPicture : public ::testing::Test {
protected:
    void SetUp() override { platform::events::set_service(platform::events::instant_service()); }
    void TearDown() override { gdi::set_deferred_budget(budget); }

    // A fresh document of the realistic map, with or without its texts.
    void open(document::Map_Kivo& doc, bool texts) {
        const std::string path = dir.filePath(texts ? "map.KVO" : "plain.KVO").toStdString();
        bench::write_realistic_map(path, 1500, 7, kWidth, kHeight, texts);
        ASSERT_NE(doc.OpenKivo(path, nullptr), 0);
    }

    QTemporaryDir dir;
    const int64_t budget = gdi::set_deferred_budget(gdi::set_deferred_budget(0));
};

TEST_F(WholeMapPicture, HasThePixelsOfAPaintWhoseDrawingsAreKept) {
    for (const bool texts : {false, true}) {
        SCOPED_TRACE(texts ? "with texts" : "without texts");
        document::Map_Kivo doc;
        open(doc, texts);
        std::vector<uint32_t> whole;
        {
            const gdi::DrawingsNotKept not_kept;
            whole = paint(doc);
            EXPECT_EQ(gdi::deferred_bytes(), 0);  // nothing new kept
        }
        // The same hash as the view paints of the whole map.
        if (!texts) {
            EXPECT_EQ(hash_of(whole), 4765952193837518020ull);
        }
        gdi::set_deferred_budget(budget);
        EXPECT_EQ(whole, paint(doc)) << "drawn while kept";
        EXPECT_EQ(whole, paint(doc)) << "from the kept drawings";
        {
            const gdi::DrawingsNotKept not_kept;
            EXPECT_EQ(whole, paint(doc)) << "not kept, with the kept drawings of before";
        }
        gdi::set_deferred_budget(0);
    }
}

}  // namespace
