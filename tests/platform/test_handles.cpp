// The handle table: what live_handle_count counts, slots of dead handles
// given out again while a dead or foreign handle stays refused, and a full
// table failing the calls that make handles.
#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>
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

// Each thread counts its handles apart from the others: handles made on some
// threads and deleted on others still count while they live, every kind on
// its own, and not after.
TEST(HandleCounts, HandlesMadeAndDeletedOnOtherThreadsCountWhileTheyLive) {
    const std::vector<int> before = counts();
    constexpr int kThreads = 6, kEach = 500;
    std::vector<std::vector<Handle>> made(kThreads);
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t)
        makers.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(t % 2 ? create_pen(PenSolid, 1, kRed) : create_rect_region(0, 0, 4, 4));
        });
    for (auto& m : makers) m.join();
    std::vector<int> more = before;
    more[1] += kThreads / 2 * kEach, more[4] += kThreads / 2 * kEach;
    EXPECT_EQ(counts(), more);
    // Deleted on other threads than made them, in another order.
    std::vector<std::thread> deleters;
    for (int t = 0; t < kThreads; ++t)
        deleters.emplace_back([&made, t] {
            for (Handle h : made[(t + 1) % kThreads]) EXPECT_TRUE(delete_object(h));
        });
    for (auto& d : deleters) d.join();
    EXPECT_EQ(counts(), before);
}

// More threads than the counts have stripes of their own: the threads after
// them share one stripe, and their counts, changed at once, must add up too.
TEST(HandleCounts, ThreadsBeyondTheirOwnStripesCountTogether) {
    const std::vector<int> before = counts();
    constexpr int kThreads = 96, kRounds = 300;
    std::atomic<int> ready{0};
    std::vector<std::vector<Handle>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            kept[t].push_back(create_pen(PenSolid, 1, kRed));  // each thread's first count
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();  // all at once from here
            for (int i = 0; i < kRounds; ++i) {
                const Handle h = create_solid_brush(rgb(i, t, 0));
                if (i % 3 == 0) kept[t].push_back(h);
                else EXPECT_TRUE(delete_object(h));
            }
        });
    for (auto& th : threads) th.join();
    std::vector<int> more = before;
    more[1] += kThreads;                                // the pens left
    more[2] += kThreads * ((kRounds + 2) / 3);          // the brushes kept
    EXPECT_EQ(counts(), more);
    for (const auto& handles : kept)
        for (Handle h : handles) EXPECT_TRUE(delete_object(h));
    EXPECT_EQ(counts(), before);
}

// Many handles made and deleted: the table's memory stays bounded (the slots
// are given out again), the old handles are dead, and no number comes back.
TEST(HandleTable, MemoryOfDeadHandlesIsGivenBack) {
    const Handle kept = create_pen(PenSolid, 3, kBlue);
    const Handle first = create_solid_brush(kRed);
    ASSERT_TRUE(delete_object(first));
    const int64_t start = handle_table_bytes();
    std::unordered_set<Handle> seen{kept, first};
    Handle last = first;
    for (int round = 0; round < 100; ++round) {
        std::vector<Handle> batch;
        for (int i = 0; i < 3000; ++i) batch.push_back(create_solid_brush(rgb(i, round, 0)));
        for (Handle h : batch) {
            ASSERT_GT(h, 0);
            ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " given out twice";
            last = h;
            ASSERT_TRUE(delete_object(h));
        }
    }
    // 300,000 handles went through (about 10 MB of slots had none been
    // reused); the slots of about one batch are held.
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
    EXPECT_FALSE(seen.contains(after));
    EXPECT_TRUE(delete_object(after));
}

// Lock-free look-ups on another thread while slots are given out again: every
// answer is a kind or None, never a crash.
TEST(HandleTable, LookUpsRaceWithSlotsGivenOutAgain) {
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

// One object a worker thread makes, checks while it holds it, and deletes.
struct Made {
    HandleKind kind;
    Handle (*make)(int i);
};

const Made kMade[] = {
    {HandleKind::Pen, [](int i) { return create_pen(PenSolid, 1 + i % 3, rgb(i, 0, 0)); }},
    {HandleKind::Brush, [](int i) { return create_solid_brush(rgb(0, i, 0)); }},
    {HandleKind::Region, [](int i) { return create_rect_region(i % 50, 0, i % 50 + 3, 3); }},
};

// What one worker saw go wrong.
struct Faults {
    int wrong_kind = 0;       // a held handle not of its kind
    int region_lost = 0;      // a held region answering for pixels not its own
    int delete_failed = 0;    // deleting a held handle refused
    int stale_alive = 0;      // a deleted handle still known
    std::vector<Handle> made;  // every handle it was given
};

// The newest handle a worker was given: the prowler looks near it, where
// pages fill up and are given back.
std::atomic<Handle> newest{0};

// Makes, looks up and deletes objects in waves, holding some for a while so
// pages fill up and die at different times.
void hammer(int seed, int rounds, Faults& f) {
    struct Held {
        Handle h;
        int which, i;
    };
    std::vector<Held> held;
    for (int i = 0; i < rounds; ++i) {
        const int which = (seed + i) % 3;
        const Handle h = kMade[which].make(i);
        f.made.push_back(h);
        newest.store(h, std::memory_order_relaxed);
        held.push_back({h, which, i});
        if (held.size() < 64 && i + 1 < rounds) continue;
        for (const Held& o : held) {
            if (handle_kind(o.h) != kMade[o.which].kind) ++f.wrong_kind;
            // A region answers for its own pixels only, so finding another thread's object shows.
            if (o.which == 2 && (!point_in_region(o.h, o.i % 50 + 1, 1) || point_in_region(o.h, o.i % 50 + 4, 1)))
                ++f.region_lost;
        }
        for (const Held& o : held) {
            if (!delete_object(o.h)) ++f.delete_failed;
            if (handle_kind(o.h) != HandleKind::None) ++f.stale_alive;
        }
        held.clear();
    }
}

// Several threads make, look up and delete objects at once while two others
// ask for the kinds of handles near the newest (an object itself is only used
// by the thread that deletes it), and threads end and new ones start between
// waves: no handle is given out twice, every held handle answers as its kind,
// every deleted one is refused, and the counts and the memory come back.
TEST(HandleTable, ThreadsMakeLookUpAndDeleteAtOnce) {
    const std::vector<int> before = counts();
    const int64_t bytes_before = handle_table_bytes();
    const Handle base = create_solid_brush(kRed);
    ASSERT_TRUE(delete_object(base));
    std::atomic<bool> stop{false};
    newest = base;
    // Handles near the newest that answer a kind the workers never make: a
    // torn read, unless an object made before (by other tests of this
    // process) lives there and still answers so when the workers are done.
    struct Odd {
        Handle h;
        HandleKind kind;
    };
    std::vector<Odd> odd[2];
    auto prowl = [&](uint32_t k, std::vector<Odd>* seen) {
        while (!stop.load(std::memory_order_relaxed)) {
            k = k * 1103515245u + 12345u;
            const Handle h = newest.load(std::memory_order_relaxed) - static_cast<Handle>(k % 6000u);
            const HandleKind kind = handle_kind(h);
            if (kind != HandleKind::None && kind != HandleKind::Pen && kind != HandleKind::Brush &&
                kind != HandleKind::Region && seen->size() < 1000)
                seen->push_back({h, kind});
        }
    };
    std::thread prowlers[] = {std::thread(prowl, 7u, &odd[0]), std::thread(prowl, 11u, &odd[1])};
    std::vector<Handle> all;
    constexpr int kThreads = 4, kWaves = 3, kRounds = 30000;
    for (int wave = 0; wave < kWaves; ++wave) {
        std::vector<Faults> faults(kThreads);
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) workers.emplace_back(hammer, t + wave, kRounds, std::ref(faults[t]));
        for (auto& w : workers) w.join();
        for (int t = 0; t < kThreads; ++t) {
            const Faults& f = faults[t];
            EXPECT_EQ(f.wrong_kind, 0) << "wave " << wave << " thread " << t;
            EXPECT_EQ(f.region_lost, 0) << "wave " << wave << " thread " << t;
            EXPECT_EQ(f.delete_failed, 0) << "wave " << wave << " thread " << t;
            EXPECT_EQ(f.stale_alive, 0) << "wave " << wave << " thread " << t;
            all.insert(all.end(), f.made.begin(), f.made.end());
        }
    }
    stop = true;
    for (auto& p : prowlers) p.join();
    for (const std::vector<Odd>& seen : odd)
        for (const Odd& o : seen) EXPECT_EQ(handle_kind(o.h), o.kind) << "handle " << o.h << " answered a kind it has not";
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a handle was given out twice";
    EXPECT_EQ(counts(), before);
    for (Handle h : {all.front(), all[all.size() / 2], all.back()}) EXPECT_EQ(handle_kind(h), HandleKind::None) << h;
    // 360,000 handles went through; their slots were given out again.
    const Handle after = create_solid_brush(kRed);
    EXPECT_TRUE(delete_object(after));
    EXPECT_LE(handle_table_bytes(), bytes_before + 1000000);
}

// A thread's last destructors may still look up and delete handles after the
// thread has given back what it used for its look-ups.
struct LateUser {
    Handle h = kNoHandle;
    bool* ok = nullptr;
    ~LateUser() { *ok = handle_kind(h) == HandleKind::Pen && delete_object(h) && handle_kind(h) == HandleKind::None; }
};

TEST(HandleTable, LookUpsWorkInAThreadsLastDestructors) {
    const int pens = live_handle_count(HandleKind::Pen);
    bool ok = false;
    std::thread([&] {
        thread_local LateUser late;  // made before the thread's first look-up, so ended after it
        late.ok = &ok;
        late.h = create_pen(PenSolid, 1, kRed);
        EXPECT_EQ(handle_kind(late.h), HandleKind::Pen);
    }).join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(live_handle_count(HandleKind::Pen), pens);
}

// Handles whose slots now hold other objects: a deleted handle, and a live
// handle used as another kind, are refused by every call that takes them.
TEST(HandleTable, DeadAndForeignHandlesAreRefusedWhileSlotsAreReused) {
    std::vector<Handle> dead;
    for (int i = 0; i < 20000; ++i) {
        const Handle h = create_pen(PenSolid, 1, rgb(i, 0, 0));
        dead.push_back(h);
        ASSERT_TRUE(delete_object(h));
    }
    // Enough new handles to take every slot the dead ones had.
    std::vector<Handle> live;
    for (int i = 0; i < 20000; ++i) live.push_back(create_solid_brush(rgb(0, 0, i)));
    const std::unordered_set<Handle> live_set(live.begin(), live.end());
    Surface s(4, 4);
    for (const Handle h : dead) {
        ASSERT_FALSE(live_set.contains(h)) << h;
        ASSERT_EQ(handle_kind(h), HandleKind::None) << h;
        ASSERT_FALSE(delete_object(h)) << h;
        ASSERT_EQ(select_object(s.dc, h), kNoHandle) << h;
    }
    const Handle pen = create_pen(PenSolid, 1, kBlue);
    const Handle recording = close_recording(create_recording_dc());
    struct Foreign {
        const char* what;
        bool refused;
    };
    const Foreign cases[] = {
        {"a pen filling", !fill_rect(s.dc, Rect{0, 0, 4, 4}, pen)},
        {"a brush played", !play_metafile(s.dc, live.front())},
        {"a brush deleted as a metafile", !delete_metafile(live.front())},
        {"a recording deleted as an object", !delete_object(recording)},
        {"a recording deleted as a DC", !delete_dc(recording)},
        {"a pen deleted as a DC", !delete_dc(pen)},
    };
    for (const Foreign& c : cases) EXPECT_TRUE(c.refused) << c.what;
    EXPECT_EQ(s.at(1, 1), kWhite);
    EXPECT_EQ(handle_kind(pen), HandleKind::Pen);
    EXPECT_EQ(handle_kind(recording), HandleKind::Metafile);
    EXPECT_TRUE(delete_object(pen));
    EXPECT_TRUE(delete_metafile(recording));
    for (const Handle h : live) ASSERT_TRUE(delete_object(h)) << h;
}

// A table that cannot take another handle fails each call that would make
// one, with 0 or false; nothing made before is harmed, and once handles are
// deleted making them works again.
TEST(HandleTable, AFullTableFailsTheCallsThatMakeHandles) {
    Surface s(8, 8);
    const Handle pen = create_pen(PenSolid, 1, kBlue);
    const Handle open = create_recording_dc();
    ASSERT_NE(open, kNoHandle);
    const Point line[2] = {{0, 2}, {7, 2}};
    select_object(open, pen);
    ASSERT_TRUE(polyline(open, line, 2));
    // Fill the table to a low limit.
    const int32_t before = set_handle_limit(INT32_MAX);
    std::vector<Handle> filler;
    int alive = 0;
    for (HandleKind k : {HandleKind::DC, HandleKind::Pen, HandleKind::Brush, HandleKind::Font,
                         HandleKind::Region, HandleKind::Bitmap, HandleKind::Metafile, HandleKind::Window,
                         HandleKind::Object})
        alive += live_handle_count(k);
    set_handle_limit(alive + 200);  // permanent handles count too: fill up whatever is left
    for (Handle h; (h = create_solid_brush(kRed)) != kNoHandle;) filler.push_back(h);
    ASSERT_LE(filler.size(), 200u);
    ASSERT_FALSE(filler.empty());
    struct Make {
        const char* what;
        Handle made;
    };
    FontSpec font;
    font.height = -12;
    font.face = "宋体";
    const Make makes[] = {
        {"pen", create_pen(PenSolid, 2, kRed)},
        {"hatch brush", create_hatch_brush(HatchCross, kRed)},
        {"font", create_font(font)},
        {"region", create_rect_region(0, 0, 4, 4)},
        {"bitmap", create_bitmap(4, 4)},
        {"memory DC", create_memory_dc()},
        {"recording DC", create_recording_dc()},
        {"closed recording", close_recording(open)},
    };
    for (const Make& m : makes) EXPECT_EQ(m.made, kNoHandle) << m.what;
    // What was made before still works.
    select_object(s.dc, pen);
    EXPECT_TRUE(polyline(s.dc, line, 2));
    EXPECT_EQ(s.at(3, 2), kBlue);
    select_object(s.dc, stock_object(StockBlackPen));
    // Room again.
    ASSERT_TRUE(delete_object(filler.back()));
    filler.pop_back();
    const Handle again = create_pen(PenSolid, 1, kRed);
    EXPECT_NE(again, kNoHandle);
    EXPECT_EQ(handle_kind(again), HandleKind::Pen);
    set_handle_limit(before);
    for (const Handle h : filler) EXPECT_TRUE(delete_object(h));
    EXPECT_TRUE(delete_object(again));
    EXPECT_TRUE(delete_object(pen));
}

}  // namespace
