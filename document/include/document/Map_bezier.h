#pragma once
// The curve: its stored points are the control points of the smooth curve that
// runs from the first to the last of them.
#include <cstdint>
#include <vector>
#include <string>

#include "document/ShapeObject.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

class Map_bezier : public ShapeObject<records::BezierInfo> {
public:
    Map_bezier();

    // A copy of the record.
    records::BezierInfo bezierM() const { return mRecord; }
    // Replaces the whole record; does not re-record.
    void bezierM(const records::BezierInfo& vNewValue) { replace_record(vNewValue); }

    // Records the drawing from the record: 1 recorded, 0 not recorded (fewer
    // than 2 points, or a failure while drawing).
    int32_t DRmpBEZIER();
    // Plays the recorded drawing into mHdc; nothing for a deleted record.
    // 1, or 0 when playing failed.
    int32_t PAINTbezier(platform::Handle mHdc) const { return paint_recording(mHdc); }
    // -1 when the probe square of (X, Y) touches the band reaching 12 pixels
    // to either side of the line, else 0.
    records::Flag InBezier(int32_t X, int32_t Y) const;
    // The points of the expanded curve that InBezier tests the band around;
    // throws platform::Error as InBezier does for a damaged record.
    std::vector<records::PtInfo> CurvePoints() const;
    // name followed by the length text at the scale 1:mScale.
    std::string GetS(float mScale) const;
};

}  // namespace document
