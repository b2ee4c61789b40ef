// Handles index a paged array of slots. A handle is a slot's index in its low
// kIndexBits and the slot's generation above them: removing a handle moves its
// slot to the next generation, so the number that named it is refused from
// then on, while the slot itself is given out again.
//
// Reuse: freed slots wait in a first-in, first-out queue, and a slot is taken
// from it only while more than kReuseDelay others wait behind it. A stale
// handle can therefore only come to name a live object again after its slot
// went round all kGenerations generations, which takes kGenerations *
// kReuseDelay handles made in between (more than four million): in practice
// never. The table is full only when kSlots handles are alive at once (less
// the few slots other threads have taken and not yet used); making one more
// then returns 0, which every creating call passes on as its failure.
//
// Readers: a look-up is drawing's most frequent call, so it takes no lock.
// Pages are never freed (the slots are reused instead), so a reader may always
// look at a page it found. A slot's handle and kind are one atomic word, read
// before and after its object: a writer clears the word before it changes the
// object and sets it afterwards, so a reader that sees the same word twice
// also saw that handle's object.
//
// Writers: a thread takes slots kBatch at a time from the shared lists under a
// short spin lock and gives freed ones back as many at a time; in between, a
// slot it took is its own until the handle's word is set. A removal and a
// look-up that hands out shared ownership take the lock of the slot's stripe,
// so threads that make and delete handles at once (the worker threads drawing
// shapes) rarely wait for each other.
#include "handle_table.h"

#include "spin_lock.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

namespace platform::detail {
namespace {

constexpr int kIndexBits = 21;
constexpr uint32_t kSlots = uint32_t{1} << kIndexBits;         // handles alive at once
constexpr uint32_t kGenerations = uint32_t{1} << (31 - kIndexBits);  // 1 .. kGenerations - 1 in use
constexpr size_t kReuseDelay = 4096;
constexpr int kPageBits = 12;
constexpr uint32_t kPageSize = uint32_t{1} << kPageBits;
constexpr uint32_t kPages = kSlots / kPageSize;

// A handle is never 0 nor negative, and small numbers never look valid.
static_assert(kGenerations >= 2 && (uint64_t{kGenerations - 1} << kIndexBits) + kSlots - 1 <= INT32_MAX);
static_assert((uint32_t{1} << kIndexBits) > 0xFFFF);

constexpr Handle make_handle(uint32_t index, uint32_t generation) {
    return static_cast<Handle>((generation << kIndexBits) | index);
}
constexpr uint32_t index_of(Handle h) { return static_cast<uint32_t>(h) & (kSlots - 1); }
constexpr uint32_t generation_of(Handle h) { return static_cast<uint32_t>(h) >> kIndexBits; }

// The word a live slot holds: its handle and its kind. 0 for an empty slot.
constexpr uint64_t tag_of(Handle h, HandleKind kind) {
    return (uint64_t{static_cast<uint32_t>(h)} << 32) | static_cast<uint32_t>(kind);
}

struct Slot {
    std::atomic<uint64_t> tag{0};
    std::atomic<void*> raw{nullptr};
    std::shared_ptr<void> owner;
    uint32_t generation = 0;  // of the slot's last handle (by the thread that took the slot)
    bool permanent = false;
};

struct Page {
    Slot slots[kPageSize];
};

// A slot's object and owner are guarded by one of these locks, chosen by the
// slot's index; each on a cache line of its own.
struct alignas(64) StripeLock {
    SpinLock lock;
};
constexpr uint32_t kStripes = 64;

// Slots taken from the shared lists kBatch at a time and given back as many
// at a time, so that threads making and deleting handles at once rarely meet
// at the table's lock.
constexpr int kBatch = 32;

// Counts of live handles, one stripe a thread (by the order in which threads
// first count), each on cache lines of its own: threads that make and delete
// handles at once would otherwise all write one line. A count is the sum over
// the stripes; a stripe alone may go below zero, as a handle made on one
// thread can be deleted on another. The first kCountStripes - 1 threads to
// count each own a stripe, which no other thread writes, so they change it
// without a locked instruction; the threads after them share the last one.
struct alignas(64) CountStripe {
    std::atomic<int32_t> by_kind[16] = {};  // handles that are not permanent
    std::atomic<int32_t> all{0};            // every handle
};
constexpr uint32_t kCountStripes = 64;

// Adds change to a count only its own thread writes: readers see the old
// value or the new one.
inline void add_owned(std::atomic<int32_t>& count, int change) {
    count.store(count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

struct Table {
    SpinLock lock;  // the lists of slots and the pages
    StripeLock stripes[kStripes];
    CountStripe counts[kCountStripes];
    // Read by every handle made; written only when a test sets a limit.
    alignas(64) std::atomic<uint32_t> limit{kSlots};  // handles alive at once
    // Held while a handle is made under a limit below the table's size, so
    // that the count checked is the count made.
    SpinLock limit_lock;
    alignas(64) uint32_t fresh = 0;  // slots below this index have been given out at least once
    std::atomic<uint32_t> next_count_stripe{0};
    int64_t pages_held = 0;
    std::deque<uint32_t>* free = nullptr;  // freed slots, oldest first (made at the first removal)
    // The places of the pages: plain pointers, read and written through
    // atomic_ref (page_place), so that the table is a constant needing no
    // constructor.
    Page* pages[kPages] = {};
};

// Made before any code runs and never destroyed, so every static user, early
// or late, finds it.
constinit Table the_table;
static_assert(std::is_trivially_destructible_v<Table>);

Table& table() { return the_table; }

std::atomic_ref<Page*> page_place(const Table& t, uint32_t page_no) {
    return std::atomic_ref<Page*>(const_cast<Page*&>(t.pages[page_no]));
}

SpinLock& stripe_of(Table& t, uint32_t index) { return t.stripes[index % kStripes].lock; }

int kind_index(HandleKind kind) {
    const int k = static_cast<int>(kind);
    return (k >= 0 && k < 16) ? k : 0;
}

Slot* slot_at(const Table& t, uint32_t index) {
    Page* page = page_place(t, index >> kPageBits).load(std::memory_order_acquire);
    return page ? &page->slots[index & (kPageSize - 1)] : nullptr;
}

// The slot a handle names, if it names one at all (not yet checked for being live).
Slot* slot_of(const Table& t, Handle h) {
    if (h <= 0 || generation_of(h) == 0) return nullptr;
    return slot_at(t, index_of(h));
}

// The index of a slot for a new handle (under the lock), or kSlots when every
// slot has been given out and too few freed ones wait.
uint32_t take_slot(Table& t) {
    const size_t waiting = t.free ? t.free->size() : 0;
    if (waiting > kReuseDelay || (waiting > 0 && t.fresh == kSlots)) {
        const uint32_t index = t.free->front();
        t.free->pop_front();
        return index;
    }
    if (t.fresh == kSlots) return kSlots;
    const uint32_t index = t.fresh++;
    const std::atomic_ref<Page*> place = page_place(t, index >> kPageBits);
    if (!place.load(std::memory_order_relaxed)) {
        place.store(new Page, std::memory_order_release);
        ++t.pages_held;
    }
    return index;
}

// Queues freed slots behind the others (under the lock).
void queue_freed(Table& t, const uint32_t* indices, int n) {
    if (n == 0) return;
    if (!t.free) t.free = new std::deque<uint32_t>;
    t.free->insert(t.free->end(), indices, indices + n);
}

// A thread's slots taken and not yet used, and those it freed and has not yet
// queued. Given back when the thread ends; a handle made or deleted after
// that (by a later destructor of the thread) goes straight to the lists.
struct ThreadSlots {
    uint32_t ready[kBatch];
    uint32_t freed[kBatch];
    int ready_count = 0;
    int freed_count = 0;
    bool ended = false;
    CountStripe* counts = nullptr;  // this thread's, chosen at its first count
    bool owns_counts = false;       // no other thread writes them

    CountStripe& count_stripe(Table& t) {
        if (!counts) {
            const uint32_t n = t.next_count_stripe.fetch_add(1, std::memory_order_relaxed);
            owns_counts = n < kCountStripes - 1;
            counts = &t.counts[owns_counts ? n : kCountStripes - 1];
        }
        return *counts;
    }

    ~ThreadSlots() {
        Table& t = table();
        std::lock_guard lock(t.lock);
        queue_freed(t, freed, freed_count);
        queue_freed(t, ready, ready_count);  // never used: their handles were never made
        freed_count = ready_count = 0;
        ended = true;
    }

    // A slot for a new handle, or kSlots.
    uint32_t take(Table& t) {
        if (ready_count == 0 || ended) {
            std::lock_guard lock(t.lock);
            if (ended) return take_slot(t);
            // Taken in order and handed out from the end: the first is used first.
            uint32_t taken[kBatch];
            int n = 0;
            while (n < kBatch) {
                const uint32_t index = take_slot(t);
                if (index == kSlots) break;
                taken[n++] = index;
            }
            for (int i = 0; i < n; ++i) ready[i] = taken[n - 1 - i];
            ready_count = n;
            if (n == 0) return kSlots;
        }
        return ready[--ready_count];
    }

    void give(Table& t, uint32_t index) {
        if (ended) {
            std::lock_guard lock(t.lock);
            queue_freed(t, &index, 1);
            return;
        }
        freed[freed_count++] = index;
        if (freed_count < kBatch) return;
        std::lock_guard lock(t.lock);
        queue_freed(t, freed, freed_count);
        freed_count = 0;
    }
};

thread_local ThreadSlots tSlots;

// The object of a live handle of that kind, or null: the slot's word is the
// same before and after the object is read.
void* raw_of(const Table& t, Handle h, HandleKind kind) {
    Slot* s = slot_of(t, h);
    if (!s) return nullptr;
    const uint64_t want = tag_of(h, kind);
    if (s->tag.load(std::memory_order_acquire) != want) return nullptr;
    void* raw = s->raw.load(std::memory_order_acquire);
    return s->tag.load(std::memory_order_relaxed) == want ? raw : nullptr;
}

int64_t live_handles(const Table& t) {
    int64_t n = 0;
    for (const CountStripe& c : t.counts) n += c.all.load(std::memory_order_relaxed);
    return n;
}

// Counts a handle made on this thread, or one deleted with -1.
void count_handle(Table& t, HandleKind kind, bool permanent, int change) {
    ThreadSlots& slots = tSlots;
    CountStripe& c = slots.count_stripe(t);
    if (slots.owns_counts) {
        add_owned(c.all, change);
        if (!permanent) add_owned(c.by_kind[kind_index(kind)], change);
        return;
    }
    c.all.fetch_add(change, std::memory_order_relaxed);
    if (!permanent) c.by_kind[kind_index(kind)].fetch_add(change, std::memory_order_relaxed);
}

// Makes the handle once any limit has been checked.
Handle add_live_handle(Table& t, HandleKind kind, std::shared_ptr<void> object, bool permanent) {
    const uint32_t index = tSlots.take(t);
    if (index == kSlots) return kNoHandle;  // every slot holds a live handle
    // The slot is this thread's alone until its word is set: a look-up or a
    // removal reads its object only after finding its handle in the word.
    Slot& s = *slot_at(t, index);
    assert(s.tag.load(std::memory_order_relaxed) == 0 && !s.owner);
    s.generation = s.generation + 1 < kGenerations ? s.generation + 1 : 1;
    const Handle h = make_handle(index, s.generation);
    s.raw.store(object.get(), std::memory_order_release);
    s.owner = std::move(object);
    s.permanent = permanent;
    s.tag.store(tag_of(h, kind), std::memory_order_release);
    count_handle(t, kind, permanent, 1);
    return h;
}

}  // namespace

Handle add_handle(HandleKind kind, std::shared_ptr<void> object, bool permanent) {
    if (kind == HandleKind::None || !object) return kNoHandle;
    Table& t = table();
    const uint32_t limit = t.limit.load(std::memory_order_relaxed);
    if (limit >= kSlots) return add_live_handle(t, kind, std::move(object), permanent);
    std::lock_guard lock(t.limit_lock);
    if (live_handles(t) >= limit) return kNoHandle;  // as many handles alive as allowed
    return add_live_handle(t, kind, std::move(object), permanent);
}

void* find_raw(Handle h, HandleKind kind) { return raw_of(table(), h, kind); }

void* find_raw_any(Handle h, HandleKind* kind) {
    Table& t = table();
    Slot* s = slot_of(t, h);
    *kind = HandleKind::None;
    if (!s) return nullptr;
    const uint64_t tag = s->tag.load(std::memory_order_acquire);
    if (tag >> 32 != static_cast<uint32_t>(h)) return nullptr;
    void* raw = s->raw.load(std::memory_order_acquire);
    if (s->tag.load(std::memory_order_relaxed) != tag) return nullptr;
    *kind = static_cast<HandleKind>(static_cast<int32_t>(tag & 0xFFFFFFFFu));
    return raw;
}

void find_raw_each(const Handle* handles, const HandleKind* kinds, void** objects, int count) {
    const Table& t = table();
    for (int i = 0; i < count; ++i) objects[i] = raw_of(t, handles[i], kinds[i]);
}

std::shared_ptr<void> find_handle(Handle h, HandleKind kind) {
    Table& t = table();
    Slot* s = slot_of(t, h);
    if (!s) return nullptr;
    std::lock_guard lock(stripe_of(t, index_of(h)));
    if (s->tag.load(std::memory_order_acquire) != tag_of(h, kind)) return nullptr;
    return s->owner;
}

bool remove_handle(Handle h, HandleKind kind) {
    std::shared_ptr<void> doomed;  // released last: its destructor may use the table
    Table& t = table();
    Slot* s = slot_of(t, h);
    if (!s) return false;
    bool permanent;
    {
        std::lock_guard lock(stripe_of(t, index_of(h)));
        if (s->tag.load(std::memory_order_acquire) != tag_of(h, kind)) return false;
        s->tag.store(0, std::memory_order_release);
        s->raw.store(nullptr, std::memory_order_release);
        doomed = std::move(s->owner);
        permanent = s->permanent;
    }
    count_handle(t, kind, permanent, -1);
    tSlots.give(t, index_of(h));
    return true;
}

}  // namespace platform::detail

namespace platform {

HandleKind handle_kind(Handle h) {
    HandleKind kind;
    detail::find_raw_any(h, &kind);
    return kind;
}

int live_handle_count(HandleKind kind) {
    int n = 0;
    for (const detail::CountStripe& c : detail::table().counts)
        n += c.by_kind[detail::kind_index(kind)].load(std::memory_order_relaxed);
    return n;
}

int32_t set_handle_limit(int32_t limit) {
    const auto wanted = static_cast<uint32_t>(std::clamp<int64_t>(limit, 0, detail::kSlots));
    return static_cast<int32_t>(detail::table().limit.exchange(wanted));
}

int64_t handle_table_bytes() {
    auto& t = detail::table();
    std::lock_guard lock(t.lock);
    const int64_t queued = t.free ? static_cast<int64_t>(t.free->size() * sizeof(uint32_t)) : 0;
    return t.pages_held * static_cast<int64_t>(sizeof(detail::Page)) + queued;
}

}  // namespace platform
