#pragma once
// The pattern shared by the six shape classes: each object owns one record of
// its kind and a drawing of itself recorded in a private memory metafile.
//
//  * The record property (getter / setter in each class) replaces the record
//    and never re-records; the owner calls the class's DRmp... member after.
//  * A recording is renewed, drawn and closed by record_with(): from the
//    second recording on, the previous metafile is deleted and a new context
//    opened first; a failure while drawing closes the context, deletes what it
//    gave and leaves the object without a picture (result 0).
//  * The paint member plays the last closed recording, nothing for a deleted
//    record or an object that was never recorded.
//
// At most one open recording context and one closed recording exist at a time;
// the destructor releases both.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/error.h"
#include "platform/gdi.h"
#include "records/records.h"

namespace document {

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

protected:
    explicit ShapeObject(Record initial) : mRecord(std::move(initial)) {
        mMetaDC = platform::gdi::create_recording_dc();
    }

    ~ShapeObject() {
        if (mMeta != platform::kNoHandle) platform::gdi::delete_metafile(mMeta);
        discard_open_context();
    }

    // Renews the recording, runs draw(dc) on the open context and closes it.
    // 1 when recorded; 0 after a failure while drawing, the object then
    // holding neither an open context nor a recording.
    template <class Draw>
    int32_t record_with(Draw&& draw) {
        if (mRecorded != 0) {
            if (mMeta != platform::kNoHandle) {
                platform::gdi::delete_metafile(mMeta);
                mMeta = platform::kNoHandle;
            }
            discard_open_context();
            mMetaDC = platform::gdi::create_recording_dc();
        } else {
            mRecorded = records::kTrue;
        }
        try {
            if (mMetaDC == platform::kNoHandle)
                throw platform::Error("no recording context could be opened");
            draw(mMetaDC);
            const platform::Handle closed = platform::gdi::close_recording(mMetaDC);
            mMetaDC = platform::kNoHandle;
            if (closed == platform::kNoHandle)
                throw platform::Error("the recording could not be closed");
            mMeta = closed;
            return 1;
        } catch (const std::exception&) {
            discard_open_context();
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

    Record mRecord;
    platform::Handle mMetaDC = platform::kNoHandle;  // the open recording, if any
    platform::Handle mMeta = platform::kNoHandle;    // the last closed recording
    records::Flag mRecorded = records::kFalse;       // -1 once a recording began

private:
    // Closes a still open context and deletes the metafile that gives.
    void discard_open_context() {
        if (mMetaDC == platform::kNoHandle) return;
        const platform::Handle left = platform::gdi::close_recording(mMetaDC);
        if (left != platform::kNoHandle) platform::gdi::delete_metafile(left);
        mMetaDC = platform::kNoHandle;
    }
};

}  // namespace document
