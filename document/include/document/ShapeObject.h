#pragma once
// The pattern shared by the six shape classes: each object owns one record of
// its kind and a drawing of itself, a deferred recording (platform/gdi.h)
// drawn when it is first played where it can be seen.
//
//  * The record property (getter / setter in each class) replaces the record
//    and never re-records; the owner calls the class's DRmp... member after.
//  * A recording is renewed by record_with(): the previous one is deleted, the
//    class checks its record and makes whatever changes recording makes to
//    it, then hands over the box the drawing stays in and the drawing itself,
//    which holds copies of what it draws. A failure there leaves the object
//    without a picture (result 0).
//  * The paint member plays the last recording, nothing for a deleted record
//    or an object that was never recorded.
//
// At most one recording exists at a time; the destructor deletes it. A
// recording that was played into another stays valid after its object is
// gone: it depends on nothing of the object.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <exception>
#include <functional>
#include <utility>

#include "platform/error.h"
#include "platform/gdi.h"
#include "records/records.h"

namespace document {

// How many times any shape's record has been made, replaced or changed (and
// any shape destroyed). What is worked out from records and kept (the pick
// boxes of a layer) stays current while this count stays as it was.
inline std::atomic<uint64_t> gShapeRecordChanges{0};
inline uint64_t shape_record_changes() { return gShapeRecordChanges.load(std::memory_order_relaxed); }

// Which parts of a layer's lists hold objects changed since the layer last
// looked at them. Every object of a layer reports here each change of its
// record or its recording (and its end), so what the layer works out from its
// objects is made again only for the parts that changed. A part is kPartSize
// consecutive indexes of one kind, from index 1; each part keeps one mark a
// reader (kDrawing, kNames), cleared when that reader takes it.
class ShapeChanges {
public:
    static constexpr size_t kKinds = 6;
    static constexpr size_t kPartSize = 256;
    static constexpr uint8_t kDrawing = 1;
    static constexpr uint8_t kNames = 2;
    static constexpr uint8_t kEveryReader = kDrawing | kNames;

    // The part of `index` (0, the unused slot, has none) of kind slot `kind`
    // changed; from any thread. A part beyond the room reserved marks every
    // part.
    void mark(size_t kind, size_t index) noexcept {
        if (index == 0 || kind >= kKinds) return;
        const size_t part = (index - 1) / kPartSize;
        const Marks& m = mKinds[kind];
        if (part < m.parts) m.marks[part].fetch_or(kEveryReader, std::memory_order_relaxed);
        else mEverything.fetch_or(kEveryReader, std::memory_order_relaxed);
    }
    // Room for the marks of the parts up to that of `index`; only while no
    // object of the layer changes on another thread.
    void reserve(size_t kind, size_t index) {
        const size_t parts = index / kPartSize + 1;
        Marks& m = mKinds[kind];
        if (parts <= m.parts) return;
        const size_t room = std::max(parts, 2 * m.parts);
        auto grown = std::make_unique<std::atomic<uint8_t>[]>(room);
        for (size_t p = 0; p < m.parts; ++p) grown[p].store(m.marks[p].load(std::memory_order_relaxed));
        // A part beyond the old room may have been marked through "every part".
        m.marks = std::move(grown);
        m.parts = room;
    }
    // Whether the part changed since `reader` last took it; takes the mark.
    // A part beyond the room reserved counts as changed.
    bool take(size_t kind, size_t part, uint8_t reader) noexcept {
        const Marks& m = mKinds[kind];
        if (part >= m.parts) return true;
        return (m.marks[part].fetch_and(static_cast<uint8_t>(~reader), std::memory_order_relaxed) & reader) != 0;
    }
    // Whether every part counts as changed for `reader` (at first, and after a
    // change beyond the room reserved); takes the mark.
    bool take_everything(uint8_t reader) noexcept {
        return (mEverything.fetch_and(static_cast<uint8_t>(~reader), std::memory_order_relaxed) & reader) != 0;
    }

private:
    struct Marks {
        std::unique_ptr<std::atomic<uint8_t>[]> marks;
        size_t parts = 0;
    };
    std::array<Marks, kKinds> mKinds;
    std::atomic<uint8_t> mEverything{kEveryReader};
};

template <class Record>
class ShapeObject {
public:
    using RecordType = Record;

    ShapeObject(const ShapeObject&) = delete;
    ShapeObject& operator=(const ShapeObject&) = delete;

    // The record as it is held, without a copy: the layer reads the group and
    // deleted flags of every object at each re-recording.
    const Record& record() const { return mRecord; }

    // The last closed recording, 0 when there is none.
    platform::Handle recording() const { return mMeta; }

    // The change count (shape_record_changes) that this object's last change
    // made: what was worked out from its record since then is still current.
    uint64_t last_change() const { return mLastChange; }

    // From now on each change is reported to `changes` (which outlives this
    // object) as one of kind slot `kind` at `index`; nullptr stops it.
    void report_changes_to(ShapeChanges* changes, size_t kind, size_t index) {
        mChanges = changes;
        mChangeKind = kind;
        mChangeIndex = index;
    }

    // Applies change(record) to the record where it is held; does not
    // re-record. change must not fail: a whole-map move checks first.
    template <class Change>
    void change_in_place(Change&& change) noexcept {
        change(mRecord);
        record_changed();
    }

    // Replaces the record with `other`, which is left holding the previous
    // one; does not re-record. A whole-map change stores its new records so
    // and keeps the old ones to put back, without a copy of either.
    void exchange_record(Record& other) {
        std::swap(mRecord, other);
        record_changed();
    }

protected:
    explicit ShapeObject(Record initial) : mRecord(std::move(initial)) { record_changed(); }

    ~ShapeObject() {
        record_changed();
        if (mMeta != platform::kNoHandle) platform::gdi::delete_metafile(mMeta);
    }

    // Renews the recording. prepare() checks the record (throwing on a fault)
    // and returns the drawing's reach and the drawing, a function of the DC
    // that owns copies of all it draws. 1 when recorded; 0 after a failure,
    // the object then holding no recording.
    template <class Prepare>
    int32_t record_with(Prepare&& prepare) {
        // prepare() may change the record; counted however it ends.
        struct Changed {
            ShapeObject& shape;
            ~Changed() { shape.record_changed(); }
        } changed{*this};
        if (mMeta != platform::kNoHandle) {
            platform::gdi::delete_metafile(mMeta);
            mMeta = platform::kNoHandle;
        }
        mRecorded = records::kTrue;
        try {
            auto [reach, draw] = prepare();
            mMeta = platform::gdi::create_deferred_recording(
                reach, std::function<void(platform::Handle)>(std::move(draw)));
            if (mMeta == platform::kNoHandle) throw platform::Error("no recording could be made");
            return 1;
        } catch (const std::exception&) {
            return 0;
        }
    }

    // The paint member of every class: nothing for a deleted record (result 1),
    // else the last recording played into hdc; 0 when playing failed.
    int32_t paint_recording(platform::Handle hdc) const {
        if (mRecord.deleted != 0) return 1;
        try {
            if (mMeta != platform::kNoHandle) platform::gdi::play_metafile(hdc, mMeta);
            return 1;
        } catch (const std::exception&) {
            return 0;
        }
    }

    // Every member that writes mRecord calls this after.
    void record_changed() {
        mLastChange = gShapeRecordChanges.fetch_add(1, std::memory_order_relaxed) + 1;
        if (mChanges != nullptr) mChanges->mark(mChangeKind, mChangeIndex);
    }
    // The record property's setter.
    void replace_record(const Record& vNewValue) {
        mRecord = vNewValue;
        record_changed();
    }

    Record mRecord;
    platform::Handle mMeta = platform::kNoHandle;  // the last recording
    records::Flag mRecorded = records::kFalse;     // -1 once a recording began
    uint64_t mLastChange = 0;
    ShapeChanges* mChanges = nullptr;  // where changes are reported
    size_t mChangeKind = 0;
    size_t mChangeIndex = 0;
};

}  // namespace document
