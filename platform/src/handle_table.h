#pragma once
// The process-wide handle table. Every object the layer hands out as a handle
// (device contexts, pens, brushes, fonts, regions, bitmaps, metafiles, windows,
// component objects) is registered here under its kind. A handle carries its
// slot's generation: slots are reused, a stale handle stays refused.
//
// Registration and removal may be called on any thread (they rarely take a
// shared lock). find_raw reads without any lock; the object it finds stays
// while the caller holds its handle, which no other thread deletes; find_handle
// hands out shared ownership under the lock of the handle's slot.
//
// Only this library calls these, so they are hidden from the dynamic linker:
// its drawing calls reach them directly, not through the procedure table.
#include <memory>

#include "platform/handles.h"

#pragma GCC visibility push(hidden)

namespace platform::detail {

// Registers an object and returns its new handle (0 when the table is full:
// the caller fails and says so).
// A permanent object (stock objects, the screen DC) lives until the process
// ends and is left out of live_handle_count.
Handle add_handle(HandleKind kind, std::shared_ptr<void> object, bool permanent = false);
// The object behind a live handle of that kind, or null.
std::shared_ptr<void> find_handle(Handle h, HandleKind kind);
void* find_raw(Handle h, HandleKind kind);
// The object behind a live handle of any kind and its kind (null and None
// when there is none), in one look-up.
void* find_raw_any(Handle h, HandleKind* kind);
// find_raw for several handles in one lock-free read: objects[i] for
// handles[i] of kinds[i].
void find_raw_each(const Handle* handles, const HandleKind* kinds, void** objects, int count);
// Removes a live handle of that kind; false when there is none.
bool remove_handle(Handle h, HandleKind kind);

template <class T>
std::shared_ptr<T> find_as(Handle h, HandleKind kind) {
    return std::static_pointer_cast<T>(find_handle(h, kind));
}

template <class T>
T* find_raw_as(Handle h, HandleKind kind) {
    return static_cast<T*>(find_raw(h, kind));
}

}  // namespace platform::detail

#pragma GCC visibility pop
