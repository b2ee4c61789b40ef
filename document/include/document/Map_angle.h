#pragma once
// The rectangle: two opposite corners, drawn as the closed 5-point ring they span.
#include <cstdint>
#include <string>

#include "document/ShapeObject.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

class Map_angle : public ShapeObject<records::AngleInfo> {
public:
    Map_angle();

    // A copy of the record.
    records::AngleInfo angleM() const { return mRecord; }
    // Replaces the whole record; does not re-record.
    void angleM(const records::AngleInfo& vNewValue) { replace_record(vNewValue); }

    // Plays the recorded drawing into mHdc; nothing for a deleted record.
    // 1, or 0 when playing failed.
    int32_t paintANGLE(platform::Handle mHdc) const { return paint_recording(mHdc); }
    // Records the drawing from the record: 1 recorded, 0 not recorded.
    int32_t DRmpANGLE();
    // -1 when the probe square of (X, Y) touches the outline, interior included.
    records::Flag InAngle(int32_t X, int32_t Y) const;
    // name followed by the perimeter text at the scale 1:mScale.
    std::string GetS(float mScale) const;
    // name followed by the ground area text at the scale 1:mScale.
    std::string GetQ(float mScale) const;
};

}  // namespace document
