#pragma once
// What the layer's members need to treat the six kinds alike: per shape class
// its kind code, record property, re-record and paint members and the member
// count of a group; the kinds in drawing order; and the member templates that
// every source file of the layer instantiates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "document/Map_Layer.h"
#include "platform/numeric.h"
#include "utilities/MAP_filecon.h"

namespace document::layer {

template <class Shape>
struct ShapeKind;

template <>
struct ShapeKind<Map_angle> {
    static constexpr int32_t code = records::ObjAngle;
    static void store(Map_angle& s, const records::AngleInfo& r) { s.angleM(r); }
    static int32_t rerecord(Map_angle& s) { return s.DRmpANGLE(); }
    static int32_t paint(const Map_angle& s, platform::Handle dc) { return s.paintANGLE(dc); }
    static int32_t members(const records::ComposeInfo& c) { return c.angleCount; }
};

template <>
struct ShapeKind<Map_Tangle> {
    static constexpr int32_t code = records::ObjTangle;
    static void store(Map_Tangle& s, const records::TangleInfo& r) { s.tangleM(r); }
    static int32_t rerecord(Map_Tangle& s) { return s.DRmpTANGLE(); }
    static int32_t paint(const Map_Tangle& s, platform::Handle dc) { return s.paintTANGLE(dc); }
    static int32_t members(const records::ComposeInfo& c) { return c.tangleCount; }
};

template <>
struct ShapeKind<Map_Circle> {
    static constexpr int32_t code = records::ObjCircle;
    static void store(Map_Circle& s, const records::CircleInfo& r) { s.circleM(r); }
    static int32_t rerecord(Map_Circle& s) { return s.DRmpCIRCLE(); }
    static int32_t paint(const Map_Circle& s, platform::Handle dc) { return s.paintCIRCLE(dc); }
    static int32_t members(const records::ComposeInfo& c) { return c.circleCount; }
};

template <>
struct ShapeKind<Map_Line> {
    static constexpr int32_t code = records::ObjLine;
    static void store(Map_Line& s, const records::LineInfo& r) { s.lineM(r); }
    static int32_t rerecord(Map_Line& s) { return s.DRmpLINE(); }
    static int32_t paint(const Map_Line& s, platform::Handle dc) { return s.paintLINE(dc); }
    static int32_t members(const records::ComposeInfo& c) { return c.lineCount; }
};

template <>
struct ShapeKind<Map_bezier> {
    static constexpr int32_t code = records::ObjBezier;
    static void store(Map_bezier& s, const records::BezierInfo& r) { s.bezierM(r); }
    static int32_t rerecord(Map_bezier& s) { return s.DRmpBEZIER(); }
    static int32_t paint(const Map_bezier& s, platform::Handle dc) { return s.PAINTbezier(dc); }
    static int32_t members(const records::ComposeInfo& c) { return c.bezierCount; }
};

template <>
struct ShapeKind<Map_Word> {
    static constexpr int32_t code = records::ObjWord;
    static void store(Map_Word& s, const records::WordInfo& r) { s.wordM(r); }
    static int32_t rerecord(Map_Word& s) { return s.DRmpWORD(); }
    static int32_t paint(const Map_Word& s, platform::Handle dc) { return s.PAINTword(dc); }
    static int32_t members(const records::ComposeInfo& c) { return c.wordCount; }
};

template <class Shape>
struct KindTag {
    using type = Shape;
};

// Calls f(KindTag<Shape>{}) for the six kinds in drawing order: rectangle,
// polygon, circle, polyline, curve, text (the order of the flat list too).
template <class F>
void for_each_kind(F&& f) {
    f(KindTag<Map_angle>{});
    f(KindTag<Map_Tangle>{});
    f(KindTag<Map_Circle>{});
    f(KindTag<Map_Line>{});
    f(KindTag<Map_bezier>{});
    f(KindTag<Map_Word>{});
}

// The number k when `id` is `proposal` followed by the decimal digits of
// k >= 1 as the name maker writes them (no sign, no leading zero), 0 when `id`
// is the proposal itself, -1 for any other id.
int64_t suffix_number(const std::string& id, const std::string& proposal);

}  // namespace document::layer

namespace document {

template <class Shape>
int32_t Map_Layer::append_object(const typename Shape::RecordType& record) {
    ShapeList<Shape>& list = list_of<Shape>();
    auto shape = std::make_unique<Shape>();
    layer::ShapeKind<Shape>::store(*shape, record);
    // The result is not looked at: a record the shape cannot draw leaves the
    // object without a picture, but it stays in the list.
    layer::ShapeKind<Shape>::rerecord(*shape);
    const int32_t index = platform::checked_int32(static_cast<int64_t>(list.size()));
    list.push_back(std::move(shape));
    count_of<Shape>() = index;
    return index;
}

template <class Shape>
std::string Map_Layer::unique_id(const std::string& proposal) const {
    if (proposal.empty()) return {};
    // Only an id that is the proposal or the proposal followed by a number can
    // meet a candidate; the others cannot change the name maker's answer, so
    // only those are handed to it.
    const ShapeList<Shape>& list = list_of<Shape>();
    std::vector<std::string> clashing;
    for (size_t j = 1; j < list.size(); ++j) {
        const std::string& id = list[j]->record().id;
        if (layer::suffix_number(id, proposal) >= 0) clashing.push_back(id);
    }
    return utilities::MAP_filecon().GetNewName(proposal, clashing);
}

}  // namespace document
