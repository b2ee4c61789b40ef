#pragma once
// The circle (an ellipse): two defining points, drawn as the closed 361-point ellipse of their box.
#include <cstdint>
#include <string>

#include "document/ShapeObject.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

class Map_Circle : public ShapeObject<records::CircleInfo> {
public:
    Map_Circle();

    // A copy of the record.
    records::CircleInfo circleM() const { return mRecord; }
    // Replaces the whole record; does not re-record.
    void circleM(const records::CircleInfo& vNewValue) { replace_record(vNewValue); }

    // Plays the recorded drawing into mHdc; nothing for a deleted record.
    // 1, or 0 when playing failed.
    int32_t paintCIRCLE(platform::Handle mHdc) const { return paint_recording(mHdc); }
    // Records the drawing from the record: 1 recorded, 0 not recorded.
    int32_t DRmpCIRCLE();
    // -1 when the probe square of (X, Y) touches the outline, interior included.
    records::Flag InCircle(int32_t X, int32_t Y) const;
    // name followed by the perimeter text at the scale 1:mScale.
    std::string GetS(float mScale) const;
    // name followed by the ground area text at the scale 1:mScale.
    std::string GetQ(float mScale) const;
};

}  // namespace document
