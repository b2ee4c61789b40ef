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
// never. The table is full only when kSlots handles are alive at once; making
// one more then returns 0, which every creating call passes on as its failure.
//
// Readers: a look-up is drawing's most frequent call, so it takes no lock.
// Pages are never freed (the slots are reused instead), so a reader may always
// look at a page it found. A slot's handle and kind are one atomic word, read
// before and after its object: a writer clears the word before it changes the
// object and sets it afterwards, so a reader that sees the same word twice
// also saw that handle's object.
//
// Writers (registration and removal) take a short spin lock.
#include "handle_table.h"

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
    uint32_t generation = 0;  // of the slot's last handle (under the lock)
    bool permanent = false;
};

struct Page {
    Slot slots[kPageSize];
};

// A lock for the writers' few instructions: one locked exchange to take, a
// plain store to give back. A waiter that keeps finding it taken lets its
// time slice go, so a holder that was preempted gets to finish.
class SpinLock {
public:
    void lock() {
        for (int tries = 0; taken_.exchange(true, std::memory_order_acquire); ++tries) {
            while (taken_.load(std::memory_order_relaxed)) {
                if (++tries > 64) std::this_thread::yield();
            }
        }
    }
    void unlock() { taken_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> taken_{false};
};

struct Table {
    SpinLock lock;
    uint32_t fresh = 0;  // slots below this index have been given out at least once
    uint32_t limit = kSlots;  // handles alive at once
    uint32_t live = 0;
    int counts[16] = {};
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
// slot holds a live handle.
uint32_t take_slot(Table& t) {
    if (t.live >= t.limit) return kSlots;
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

}  // namespace

Handle add_handle(HandleKind kind, std::shared_ptr<void> object, bool permanent) {
    if (kind == HandleKind::None || !object) return kNoHandle;
    Table& t = table();
    std::lock_guard lock(t.lock);
    const uint32_t index = take_slot(t);
    if (index == kSlots) return kNoHandle;  // every slot holds a live handle
    ++t.live;
    Slot& s = *slot_at(t, index);
    assert(s.tag.load(std::memory_order_relaxed) == 0 && !s.owner);
    s.generation = s.generation + 1 < kGenerations ? s.generation + 1 : 1;
    const Handle h = make_handle(index, s.generation);
    s.raw.store(object.get(), std::memory_order_release);
    s.owner = std::move(object);
    s.permanent = permanent;
    s.tag.store(tag_of(h, kind), std::memory_order_release);
    if (!permanent) ++t.counts[kind_index(kind)];
    return h;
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
    std::lock_guard lock(t.lock);
    Slot* s = slot_of(t, h);
    if (!s || s->tag.load(std::memory_order_relaxed) != tag_of(h, kind)) return nullptr;
    return s->owner;
}

bool remove_handle(Handle h, HandleKind kind) {
    std::shared_ptr<void> doomed;  // released after the lock: its destructor may use the table
    Table& t = table();
    {
        std::lock_guard lock(t.lock);
        Slot* s = slot_of(t, h);
        if (!s || s->tag.load(std::memory_order_relaxed) != tag_of(h, kind)) return false;
        s->tag.store(0, std::memory_order_release);
        s->raw.store(nullptr, std::memory_order_release);
        doomed = std::move(s->owner);
        if (!s->permanent) --t.counts[kind_index(kind)];
        --t.live;
        if (!t.free) t.free = new std::deque<uint32_t>;
        t.free->push_back(index_of(h));
    }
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
    auto& t = detail::table();
    std::lock_guard lock(t.lock);
    return t.counts[detail::kind_index(kind)];
}

int32_t set_handle_limit(int32_t limit) {
    auto& t = detail::table();
    std::lock_guard lock(t.lock);
    const auto before = static_cast<int32_t>(t.limit);
    t.limit = static_cast<uint32_t>(std::clamp<int64_t>(limit, 0, detail::kSlots));
    return before;
}

int64_t handle_table_bytes() {
    auto& t = detail::table();
    std::lock_guard lock(t.lock);
    const int64_t queued = t.free ? static_cast<int64_t>(t.free->size() * sizeof(uint32_t)) : 0;
    return t.pages_held * static_cast<int64_t>(sizeof(detail::Page)) + queued;
}

}  // namespace platform
