#pragma once
// The polygon: its stored points are the closed ring, the last repeating the first.
#include <cstdint>
#include <string>

#include "document/ShapeObject.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

class Map_Tangle : public ShapeObject<records::TangleInfo> {
public:
    Map_Tangle();

    // A copy of the record.
    records::TangleInfo tangleM() const { return mRecord; }
    // Replaces the whole record; does not re-record.
    void tangleM(const records::TangleInfo& vNewValue) { replace_record(vNewValue); }

    // Plays the recorded drawing into mHdc; nothing for a deleted record.
    // 1, or 0 when playing failed.
    int32_t paintTANGLE(platform::Handle mHdc) const { return paint_recording(mHdc); }
    // Records the drawing from the record: 1 recorded, 0 not recorded.
    int32_t DRmpTANGLE();
    // -1 when the probe square of (X, Y) touches the stored ring, interior included.
    records::Flag InTangle(int32_t X, int32_t Y) const;
    // name followed by the perimeter text at the scale 1:mScale.
    std::string GetS(float mScale) const;
    // name followed by the ground area text at the scale 1:mScale.
    std::string GetQ(float mScale) const;
};

}  // namespace document
