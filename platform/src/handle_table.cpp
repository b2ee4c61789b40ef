// Handles index a paged array of slots. A slot is never reused, so a reader
// that sees a slot's kind set (acquire) also sees its object.
//
// Handles are given out in increasing order, so the slots of old pages die out:
// a page whose slots have all been handed out and are all dead again is taken
// out of the table (a look-up there finds no page: a dead handle) and its
// memory freed once no lock-free reader can still be looking at it. Readers
// announce themselves in `readers`; a page taken out while a reader is about
// waits in `retired` until a later removal finds no reader.
#include "handle_table.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform::detail {
namespace {

constexpr Handle kFirst = 0x10000;  // small numbers never look valid
constexpr int kPageBits = 12;
constexpr int kPageSize = 1 << kPageBits;
constexpr int64_t kPages = (int64_t{1} << 31) / kPageSize;

struct Slot {
    std::atomic<int32_t> kind{0};
    bool permanent = false;
    std::atomic<void*> raw{nullptr};
    std::shared_ptr<void> owner;
};

struct Page {
    int live = 0;  // slots holding an object (under the mutex)
    Slot slots[kPageSize];
};

struct Table {
    std::mutex mutex;
    Handle next = kFirst;
    int counts[16] = {};
    int64_t pages_held = 0;
    std::vector<Page*> retired;  // out of the table, not yet freed
    std::atomic<int32_t> readers{0};
    std::atomic<Page*> pages[kPages] = {};
};

Table& table() {
    static Table* t = new Table;  // lives until the process ends, after every static user
    return *t;
}

int kind_index(HandleKind kind) {
    const int k = static_cast<int>(kind);
    return (k >= 0 && k < 16) ? k : 0;
}

// Marks a lock-free read of the table for the time it is in scope.
class Reading {
public:
    explicit Reading(Table& t) : t_(t) { t_.readers.fetch_add(1, std::memory_order_seq_cst); }
    ~Reading() { t_.readers.fetch_sub(1, std::memory_order_release); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    Table& t_;
};

Slot* slot_of(const Table& t, Handle h) {
    if (h < kFirst) return nullptr;
    const int64_t index = int64_t{h} - kFirst;
    Page* page = t.pages[index >> kPageBits].load(std::memory_order_seq_cst);
    return page ? &page->slots[index & (kPageSize - 1)] : nullptr;
}

// Frees the retired pages when no reader is about (under the mutex). A reader
// that comes later finds their places in the table empty.
void free_retired(Table& t) {
    if (t.retired.empty() || t.readers.load(std::memory_order_seq_cst) != 0) return;
    for (Page* p : t.retired) delete p;
    t.retired.clear();
}

}  // namespace

Handle add_handle(HandleKind kind, std::shared_ptr<void> object, bool permanent) {
    if (kind == HandleKind::None || !object) return kNoHandle;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (t.next <= 0 || t.next == INT32_MAX) return kNoHandle;  // every handle has been used
    const Handle h = t.next;
    const int64_t index = int64_t{h} - kFirst;
    std::atomic<Page*>& place = t.pages[index >> kPageBits];
    Page* page = place.load(std::memory_order_relaxed);
    if (!page) {
        page = new Page;
        ++t.pages_held;
        place.store(page, std::memory_order_release);
    }
    Slot& s = page->slots[index & (kPageSize - 1)];
    ++t.next;
    ++page->live;
    s.raw.store(object.get(), std::memory_order_relaxed);
    s.owner = std::move(object);
    s.permanent = permanent;
    s.kind.store(static_cast<int32_t>(kind), std::memory_order_release);
    if (!permanent) ++t.counts[kind_index(kind)];
    free_retired(t);
    return h;
}

namespace {

// The object of a slot if it holds one of that kind (inside a Reading).
void* raw_of(const Table& t, Handle h, HandleKind kind) {
    Slot* s = slot_of(t, h);
    if (!s || s->kind.load(std::memory_order_acquire) != static_cast<int32_t>(kind)) return nullptr;
    return s->raw.load(std::memory_order_relaxed);
}

}  // namespace

void* find_raw(Handle h, HandleKind kind) {
    Table& t = table();
    Reading reading(t);
    return raw_of(t, h, kind);
}

void* find_raw_any(Handle h, HandleKind* kind) {
    Table& t = table();
    Reading reading(t);
    Slot* s = slot_of(t, h);
    const int32_t k = s ? s->kind.load(std::memory_order_acquire) : 0;
    *kind = static_cast<HandleKind>(k);
    return k != 0 ? s->raw.load(std::memory_order_relaxed) : nullptr;
}

void find_raw_each(const Handle* handles, const HandleKind* kinds, void** objects, int count) {
    Table& t = table();
    Reading reading(t);
    for (int i = 0; i < count; ++i) objects[i] = raw_of(t, handles[i], kinds[i]);
}

std::shared_ptr<void> find_handle(Handle h, HandleKind kind) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Slot* s = slot_of(t, h);
    if (!s || s->kind.load(std::memory_order_relaxed) != static_cast<int32_t>(kind)) return nullptr;
    return s->owner;
}

bool remove_handle(Handle h, HandleKind kind) {
    std::shared_ptr<void> doomed;  // released after the lock: its destructor may use the table
    Table& t = table();
    {
        std::lock_guard lock(t.mutex);
        Slot* s = slot_of(t, h);
        if (!s || s->kind.load(std::memory_order_relaxed) != static_cast<int32_t>(kind)) return false;
        s->kind.store(0, std::memory_order_release);
        s->raw.store(nullptr, std::memory_order_relaxed);
        doomed = std::move(s->owner);
        if (!s->permanent) --t.counts[kind_index(kind)];
        const int64_t index = int64_t{h} - kFirst;
        const int64_t page_no = index >> kPageBits;
        Page* page = t.pages[page_no].load(std::memory_order_relaxed);
        const bool handed_out = (page_no + 1) * kPageSize <= int64_t{t.next} - kFirst;
        if (--page->live == 0 && handed_out) {
            t.pages[page_no].store(nullptr, std::memory_order_seq_cst);
            --t.pages_held;
            t.retired.push_back(page);
        }
        free_retired(t);
    }
    return true;
}

}  // namespace platform::detail

namespace platform {

HandleKind handle_kind(Handle h) {
    auto& t = detail::table();
    detail::Reading reading(t);
    detail::Slot* s = detail::slot_of(t, h);
    return s ? static_cast<HandleKind>(s->kind.load(std::memory_order_acquire)) : HandleKind::None;
}

int live_handle_count(HandleKind kind) {
    auto& t = detail::table();
    std::lock_guard lock(t.mutex);
    return t.counts[detail::kind_index(kind)];
}

int64_t handle_table_bytes() {
    auto& t = detail::table();
    std::lock_guard lock(t.mutex);
    return (t.pages_held + static_cast<int64_t>(t.retired.size())) * static_cast<int64_t>(sizeof(detail::Page));
}

}  // namespace platform
