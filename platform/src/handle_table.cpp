// Handles index a paged array of slots. A slot is never reused, so a reader
// that sees a slot's kind set (acquire) also sees its object.
//
// Handles are given out in increasing order, so the slots of old pages die out:
// a page whose slots have all been handed out and are all dead again is taken
// out of the table (a look-up there finds no page: a dead handle) and its
// memory freed once no lock-free reader can still be looking at it.
//
// Readers: a look-up is drawing's most frequent call, so it uses no locked
// instruction. Each thread owns a reader record whose flag it raises for the
// time of a look-up, with plain stores. A writer that takes pages out stores
// null in their places and then has every thread of the process pass a full
// memory barrier (membarrier, one system call per 4096 handles): after it, a
// reader whose flag is down cannot hold those pages, and any later look-up
// finds their places empty. So the retired pages wait until each flag seen
// raised at that moment has been seen down once. Where membarrier is missing
// the readers fence themselves; a thread that is ending uses a shared counter.
//
// Writers (registration and removal) take a short spin lock.
#include "handle_table.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <type_traits>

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
    int live = 0;                // slots holding an object (under the lock)
    Page* next_retired = nullptr;  // out of the table, waiting to be freed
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

// One thread's announcement of its look-ups: raised while it reads the table.
// Only its thread writes `reading`; records are never freed, a thread that
// ends gives its record to the next new thread.
struct alignas(64) ReaderRecord {
    std::atomic<bool> reading{false};
    std::atomic<bool> in_use{true};
    bool fence = false;     // no membarrier here: the reader fences itself
    bool outwait = false;   // seen reading at the last barrier (the writer's, under the lock)
    ReaderRecord* next = nullptr;
};

struct Table {
    SpinLock lock;
    Handle next = kFirst;
    int counts[16] = {};
    int64_t pages_held = 0;
    int64_t pages_retired = 0;
    Page* unbarriered = nullptr;  // out of the table, no barrier since
    Page* waiting = nullptr;      // out, barrier passed, readers to outwait
    std::atomic<ReaderRecord*> records{nullptr};
    std::atomic<int32_t> shared_readers{0};  // threads without a record
    // The places of the pages: plain pointers, read and written through
    // atomic_ref (page_place), so that the table is a constant needing no
    // constructor: an array of 2^19 atomics is more than compilers evaluate.
    Page* pages[kPages] = {};
};

// Made before any code runs and never destroyed, so every static user, early
// or late, finds it.
constinit Table the_table;
static_assert(std::is_trivially_destructible_v<Table>);

Table& table() { return the_table; }

std::atomic_ref<Page*> page_place(const Table& t, int64_t page_no) {
    return std::atomic_ref<Page*>(const_cast<Page*&>(t.pages[page_no]));
}

int kind_index(HandleKind kind) {
    const int k = static_cast<int>(kind);
    return (k >= 0 && k < 16) ? k : 0;
}

// ---- reader records --------------------------------------------------------------

std::atomic<int> barrier_state{0};  // 0 not tried, 1 membarrier registered, 2 missing

bool register_membarrier() {
    int state = barrier_state.load(std::memory_order_acquire);
    if (state == 0) {
        static std::mutex once;
        std::lock_guard lock(once);
        state = barrier_state.load(std::memory_order_relaxed);
        if (state == 0) {
            const bool ok = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
            state = ok ? 1 : 2;
            barrier_state.store(state, std::memory_order_release);
        }
    }
    return state == 1;
}

// After the writer stored null in the places of pages it takes out: a full
// memory barrier on every running thread that holds a reader record. The
// writer's own fence comes first, so a record it does not find yet belongs to
// a reader that will find those places empty; a record it finds was made after
// membarrier was registered (or found missing), so the state read after it is
// the one that record's reader relies on.
void barrier_everywhere(const Table& t) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (t.records.load(std::memory_order_acquire) && barrier_state.load(std::memory_order_acquire) == 1)
        syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

thread_local ReaderRecord* t_record __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local bool t_ended __attribute__((tls_model("initial-exec"))) = false;

// Gives the thread's record back when the thread ends.
struct RecordReturn {
    ~RecordReturn() {
        if (t_record) t_record->in_use.store(false, std::memory_order_release);
        t_record = nullptr;
        t_ended = true;
    }
};

ReaderRecord* take_record(Table& t) {
    const bool fence = !register_membarrier();
    ReaderRecord* head = t.records.load(std::memory_order_acquire);
    for (ReaderRecord* r = head; r; r = r->next) {
        bool free = false;
        if (!r->in_use.load(std::memory_order_relaxed)) {
            if (r->in_use.compare_exchange_strong(free, true, std::memory_order_seq_cst)) return r;
        }
    }
    auto* r = new ReaderRecord;
    r->fence = fence;
    r->next = head;
    while (!t.records.compare_exchange_weak(r->next, r, std::memory_order_seq_cst)) {
    }
    return r;
}

// The calling thread's record, made at its first look-up; null for a thread
// that is ending.
ReaderRecord* own_record(Table& t) {
    if (t_ended) return nullptr;
    static thread_local RecordReturn give_back;  // made on the thread's first look-up, run as it ends
    t_record = take_record(t);
    // Orders the record's entry into the list before this thread's first
    // look at a page, against a writer's null store and list walk.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return t_record;
}

// Marks a lock-free read of the table for the time it is in scope.
class Reading {
public:
    explicit Reading(Table& t) : t_(t), record_(t_record ? t_record : own_record(t)) {
        if (!record_) {
            t_.shared_readers.fetch_add(1, std::memory_order_seq_cst);
            return;
        }
        record_->reading.store(true, std::memory_order_relaxed);
        if (record_->fence)
            std::atomic_thread_fence(std::memory_order_seq_cst);
        else
            std::atomic_signal_fence(std::memory_order_seq_cst);  // the writer's membarrier fences for us
    }
    ~Reading() {
        if (record_)
            record_->reading.store(false, std::memory_order_release);
        else
            t_.shared_readers.fetch_sub(1, std::memory_order_release);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    Table& t_;
    ReaderRecord* record_;
};

Slot* slot_of(const Table& t, Handle h) {
    if (h < kFirst) return nullptr;
    const int64_t index = int64_t{h} - kFirst;
    Page* page = page_place(t, index >> kPageBits).load(std::memory_order_acquire);
    return page ? &page->slots[index & (kPageSize - 1)] : nullptr;
}

// ---- freeing retired pages (under the lock) --------------------------------------

// After a barrier: the records in a look-up now, whose end the waiting pages
// must wait for.
void note_busy_readers(Table& t) {
    for (ReaderRecord* r = t.records.load(std::memory_order_acquire); r; r = r->next)
        r->outwait = r->reading.load(std::memory_order_acquire);
}

bool readers_gone(Table& t) {
    if (t.shared_readers.load(std::memory_order_seq_cst) != 0) return false;
    bool gone = true;
    for (ReaderRecord* r = t.records.load(std::memory_order_acquire); r; r = r->next) {
        if (r->outwait) r->outwait = r->reading.load(std::memory_order_acquire);
        gone = gone && !r->outwait;
    }
    return gone;
}

// Frees the retired pages no reader can still be looking at. A reader that
// comes later finds their places in the table empty.
void free_retired(Table& t) {
    if (t.unbarriered) {
        barrier_everywhere(t);
        while (Page* p = t.unbarriered) {
            t.unbarriered = p->next_retired;
            p->next_retired = t.waiting;
            t.waiting = p;
        }
        note_busy_readers(t);  // later than the old pages' barrier too: outwaits their readers
    }
    if (!t.waiting || !readers_gone(t)) return;
    while (Page* p = t.waiting) {
        t.waiting = p->next_retired;
        delete p;
        --t.pages_retired;
    }
}

}  // namespace

Handle add_handle(HandleKind kind, std::shared_ptr<void> object, bool permanent) {
    if (kind == HandleKind::None || !object) return kNoHandle;
    Table& t = table();
    std::lock_guard lock(t.lock);
    if (t.next <= 0 || t.next == INT32_MAX) return kNoHandle;  // every handle has been used
    const Handle h = t.next;
    const int64_t index = int64_t{h} - kFirst;
    const std::atomic_ref<Page*> place = page_place(t, index >> kPageBits);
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
    if (t.waiting) free_retired(t);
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
    std::lock_guard lock(t.lock);
    Slot* s = slot_of(t, h);
    if (!s || s->kind.load(std::memory_order_relaxed) != static_cast<int32_t>(kind)) return nullptr;
    return s->owner;
}

bool remove_handle(Handle h, HandleKind kind) {
    std::shared_ptr<void> doomed;  // released after the lock: its destructor may use the table
    Table& t = table();
    {
        std::lock_guard lock(t.lock);
        Slot* s = slot_of(t, h);
        if (!s || s->kind.load(std::memory_order_relaxed) != static_cast<int32_t>(kind)) return false;
        s->kind.store(0, std::memory_order_release);
        s->raw.store(nullptr, std::memory_order_relaxed);
        doomed = std::move(s->owner);
        if (!s->permanent) --t.counts[kind_index(kind)];
        const int64_t index = int64_t{h} - kFirst;
        const int64_t page_no = index >> kPageBits;
        Page* page = page_place(t, page_no).load(std::memory_order_relaxed);
        const bool handed_out = (page_no + 1) * kPageSize <= int64_t{t.next} - kFirst;
        if (--page->live == 0 && handed_out) {
            page_place(t, page_no).store(nullptr, std::memory_order_seq_cst);
            --t.pages_held;
            ++t.pages_retired;
            page->next_retired = t.unbarriered;
            t.unbarriered = page;
        }
        if (t.unbarriered || t.waiting) free_retired(t);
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
    std::lock_guard lock(t.lock);
    return t.counts[detail::kind_index(kind)];
}

int64_t handle_table_bytes() {
    auto& t = detail::table();
    std::lock_guard lock(t.lock);
    return (t.pages_held + t.pages_retired) * static_cast<int64_t>(sizeof(detail::Page));
}

}  // namespace platform
