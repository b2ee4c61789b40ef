// Handles index a paged array of slots. Pages are allocated once and never
// freed or moved, and a slot is never reused, so a reader that sees a slot's
// kind set (acquire) also sees its object.
#include "handle_table.h"

#include <atomic>
#include <mutex>

namespace platform::detail {
namespace {

constexpr Handle kFirst = 0x10000;  // small numbers never look valid
constexpr int kPageBits = 12;
constexpr int kPageSize = 1 << kPageBits;
constexpr int64_t kPages = (int64_t{1} << 31) / kPageSize;

struct Slot {
    std::atomic<int32_t> kind{0};
    void* raw = nullptr;
    std::shared_ptr<void> owner;
};

struct Table {
    std::mutex mutex;
    Handle next = kFirst;
    int counts[16] = {};
    std::atomic<Slot*> pages[kPages] = {};
};

Table& table() {
    static Table* t = new Table;  // lives until the process ends, after every static user
    return *t;
}

int kind_index(HandleKind kind) {
    const int k = static_cast<int>(kind);
    return (k >= 0 && k < 16) ? k : 0;
}

Slot* slot_of(const Table& t, Handle h) {
    if (h < kFirst) return nullptr;
    const int64_t index = int64_t{h} - kFirst;
    Slot* page = t.pages[index >> kPageBits].load(std::memory_order_acquire);
    return page ? &page[index & (kPageSize - 1)] : nullptr;
}

}  // namespace

Handle add_handle(HandleKind kind, std::shared_ptr<void> object) {
    if (kind == HandleKind::None || !object) return kNoHandle;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (t.next <= 0 || t.next == INT32_MAX) return kNoHandle;  // every handle has been used
    const Handle h = t.next;
    const int64_t index = int64_t{h} - kFirst;
    std::atomic<Slot*>& page = t.pages[index >> kPageBits];
    if (!page.load(std::memory_order_relaxed)) page.store(new Slot[kPageSize], std::memory_order_release);
    Slot& s = page.load(std::memory_order_relaxed)[index & (kPageSize - 1)];
    ++t.next;
    s.raw = object.get();
    s.owner = std::move(object);
    s.kind.store(static_cast<int32_t>(kind), std::memory_order_release);
    ++t.counts[kind_index(kind)];
    return h;
}

void* find_raw(Handle h, HandleKind kind) {
    Slot* s = slot_of(table(), h);
    if (!s || s->kind.load(std::memory_order_acquire) != static_cast<int32_t>(kind)) return nullptr;
    return s->raw;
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
        s->raw = nullptr;
        doomed = std::move(s->owner);
        --t.counts[kind_index(kind)];
    }
    return true;
}

}  // namespace platform::detail

namespace platform {

HandleKind handle_kind(Handle h) {
    detail::Slot* s = detail::slot_of(detail::table(), h);
    return s ? static_cast<HandleKind>(s->kind.load(std::memory_order_acquire)) : HandleKind::None;
}

int live_handle_count(HandleKind kind) {
    auto& t = detail::table();
    std::lock_guard lock(t.mutex);
    return t.counts[detail::kind_index(kind)];
}

}  // namespace platform
