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
#include <atomic>
#include <cstdint>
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
    void record_changed() { mLastChange = gShapeRecordChanges.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The record property's setter.
    void replace_record(const Record& vNewValue) {
        mRecord = vNewValue;
        record_changed();
    }

    Record mRecord;
    platform::Handle mMeta = platform::kNoHandle;  // the last recording
    records::Flag mRecorded = records::kFalse;     // -1 once a recording began
    uint64_t mLastChange = 0;
};

}  // namespace document
