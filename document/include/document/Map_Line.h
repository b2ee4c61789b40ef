#pragma once
// The polyline: its stored points are the vertices of the line that is drawn.
#include <cstdint>
#include <string>

#include "document/ShapeObject.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

class Map_Line : public ShapeObject<records::LineInfo> {
public:
    Map_Line();

    // A copy of the record.
    records::LineInfo lineM() const { return mRecord; }
    // Replaces the whole record; does not re-record.
    void lineM(const records::LineInfo& vNewValue) { replace_record(vNewValue); }

    // Records the drawing from the record: 1 recorded, 0 not recorded (fewer
    // than 2 points, or a failure while drawing).
    int32_t DRmpLINE();
    // Plays the recorded drawing into mHdc; nothing for a deleted record.
    // 1, or 0 when playing failed.
    int32_t paintLINE(platform::Handle mHdc) const { return paint_recording(mHdc); }
    // -1 when the probe square of (X, Y) touches the band reaching 12 pixels
    // to either side of the line, else 0.
    records::Flag InLine(int32_t X, int32_t Y) const;
    // name followed by the length text at the scale 1:mScale.
    std::string GetS(float mScale) const;
};

}  // namespace document
