// The handle table: what live_handle_count counts, and the memory of handles
// long dead being given back while handle numbers are never given out twice.
#include <atomic>
#include <thread>
#include <vector>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

const HandleKind kKinds[] = {HandleKind::DC,     HandleKind::Pen,    HandleKind::Brush,
                             HandleKind::Font,   HandleKind::Region, HandleKind::Bitmap,
                             HandleKind::Metafile};

std::vector<int> counts() {
    std::vector<int> v;
    for (HandleKind k : kKinds) v.push_back(live_handle_count(k));
    return v;
}

// Run alone (as ctest runs it) this is the process's first drawing: the stock
// objects, the screen's DC and the memory DCs' default bitmap are made here,
// and they live on without counting as leaks.
TEST(HandleCounts, ObjectsMadeAtFirstUseAreNotCounted) {
    const std::vector<int> before = counts();
    {
        Surface s(8, 8);
        EXPECT_NE(stock_object(StockBlackPen), kNoHandle);
        EXPECT_NE(stock_object(StockNullBrush), kNoHandle);
        EXPECT_NE(stock_object(StockSystemFont), kNoHandle);
        EXPECT_NE(screen_dc(), kNoHandle);
        const Handle text = create_recording_dc();
        EXPECT_TRUE(text_out(text, 0, 0, "A"));
        EXPECT_TRUE(delete_metafile(close_recording(text)));
    }
    EXPECT_EQ(counts(), before);
    // A permanent object is still a live handle of its kind, and stays one.
    EXPECT_EQ(handle_kind(stock_object(StockBlackPen)), HandleKind::Pen);
    EXPECT_EQ(handle_kind(screen_dc()), HandleKind::DC);
    EXPECT_FALSE(delete_object(stock_object(StockBlackPen)));
    EXPECT_FALSE(delete_dc(screen_dc()));
    EXPECT_EQ(counts(), before);
}

TEST(HandleCounts, OrdinaryObjectsCountUntilDeleted) {
    const std::vector<int> before = counts();
    const Handle pen = create_pen(PenSolid, 1, kRed);
    const Handle dc = create_memory_dc();
    const Handle bitmap = create_bitmap(4, 4);
    std::vector<int> more = before;
    more[0] += 1, more[1] += 1, more[5] += 1;
    EXPECT_EQ(counts(), more);
    EXPECT_TRUE(delete_object(pen));
    EXPECT_TRUE(delete_dc(dc));
    EXPECT_TRUE(delete_object(bitmap));
    EXPECT_EQ(counts(), before);
}

// Many handles made and deleted: the table's memory stays bounded, the old
// handles are dead, and no number comes back.
TEST(HandleTable, MemoryOfDeadHandlesIsGivenBack) {
    const Handle kept = create_pen(PenSolid, 3, kBlue);  // pins its own page
    const Handle first = create_solid_brush(kRed);
    ASSERT_TRUE(delete_object(first));
    const int64_t start = handle_table_bytes();
    Handle last = first;
    for (int round = 0; round < 100; ++round) {
        std::vector<Handle> batch;
        for (int i = 0; i < 3000; ++i) batch.push_back(create_solid_brush(rgb(i, round, 0)));
        for (Handle h : batch) {
            ASSERT_GT(h, last);  // increasing, so never an earlier number again
            last = h;
            ASSERT_TRUE(delete_object(h));
        }
    }
    // 300,000 handles went through (about 10 MB of slots); only the pages with
    // live handles and the newest one are held.
    EXPECT_LE(handle_table_bytes(), start + 1000000);
    for (Handle dead : {first, Handle{first + 1}, Handle{first + 5000}, Handle{last - 100000}}) {
        EXPECT_EQ(handle_kind(dead), HandleKind::None) << dead;
        EXPECT_FALSE(delete_object(dead)) << dead;
        Surface s(4, 4);
        EXPECT_EQ(select_object(s.dc, dead), kNoHandle) << dead;
        EXPECT_FALSE(fill_rect(s.dc, Rect{0, 0, 4, 4}, dead)) << dead;
        EXPECT_EQ(s.at(1, 1), kWhite);
    }
    // A handle that stayed alive keeps working where its neighbours died.
    EXPECT_EQ(handle_kind(kept), HandleKind::Pen);
    Surface s(10, 10);
    select_object(s.dc, kept);
    const Point line[2] = {{0, 5}, {9, 5}};
    EXPECT_TRUE(polyline(s.dc, line, 2));
    select_object(s.dc, stock_object(StockBlackPen));
    EXPECT_EQ(s.at(4, 5), kBlue);
    EXPECT_TRUE(delete_object(kept));
    const Handle after = create_solid_brush(kRed);
    EXPECT_GT(after, last);
    EXPECT_TRUE(delete_object(after));
}

// Lock-free look-ups on another thread while pages are given back: every
// answer is a kind or None, never a crash.
TEST(HandleTable, LookUpsRaceWithPagesGivenBack) {
    const Handle base = create_solid_brush(kRed);
    delete_object(base);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> wrong{0};
    std::thread reader([&] {
        uint32_t k = 1;
        while (!stop.load()) {
            k = k * 1103515245u + 12345u;
            const Handle h = base + static_cast<Handle>(k % 200000u);
            const HandleKind kind = handle_kind(h);
            if (kind != HandleKind::None && kind != HandleKind::Brush) wrong.fetch_add(1);
        }
    });
    for (int round = 0; round < 40; ++round) {
        std::vector<Handle> batch;
        for (int i = 0; i < 4000; ++i) batch.push_back(create_solid_brush(kRed));
        for (Handle h : batch) delete_object(h);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
