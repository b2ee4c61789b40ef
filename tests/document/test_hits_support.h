#pragma once
// Shared helpers of the hit-test, group, clipboard, move, scale and
// conversion tests: records built from a few fields and a layer whose lists
// and groups a test can fill and read directly.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "document/Map_Layer.h"
#include "records/records.h"
#include "test_document_support.h"

namespace hits_test {

using records::PtInfo;

using doc_test::items;
using doc_test::named;
using doc_test::pts;

inline records::AngleInfo rect(const std::string& name, PtInfo a, PtInfo b) {
    return named(records::new_angle_info(), name, {a, b});
}
inline records::TangleInfo polygon(const std::string& name, std::initializer_list<PtInfo> ring) {
    return named(records::new_tangle_info(), name, ring);
}
inline records::CircleInfo circle(const std::string& name, PtInfo a, PtInfo b) {
    return named(records::new_circle_info(), name, {a, b});
}
inline records::LineInfo line(const std::string& name, std::initializer_list<PtInfo> points) {
    return named(records::new_line_info(), name, points);
}
inline records::BezierInfo curve(const std::string& name, std::initializer_list<PtInfo> points) {
    return named(records::new_bezier_info(), name, points);
}
// A text of one point per character, laid out 10 pixels apart.
inline records::WordInfo word(const std::string& name, const std::string& text, PtInfo at,
                              int32_t size = 20) {
    records::WordInfo r = records::new_word_info();
    r.id = r.name = name;
    r.text = text;
    r.size = size;
    std::vector<PtInfo> points;
    for (size_t i = 0; i < text.size(); ++i) points.push_back({at.x + 10 * static_cast<int32_t>(i), at.y});
    r.points = records::VbArray<PtInfo>::of(0, points);
    r.count = static_cast<int32_t>(points.size());
    return r;
}

// A group record naming members directly (bounds 1 .. count).
struct Members {
    std::vector<std::string> angles{}, tangles{}, circles{}, lines{}, beziers{}, words{};
};
inline records::VbArray<std::string> name_array(const std::vector<std::string>& names) {
    if (names.empty()) return records::VbArray<std::string>::of(0, {std::string()});
    return records::VbArray<std::string>::of(1, names);
}
inline records::ComposeInfo candidate(const Members& m) {
    records::ComposeInfo c;
    c.angleCount = static_cast<int32_t>(m.angles.size());
    c.tangleCount = static_cast<int32_t>(m.tangles.size());
    c.circleCount = static_cast<int32_t>(m.circles.size());
    c.lineCount = static_cast<int32_t>(m.lines.size());
    c.bezierCount = static_cast<int32_t>(m.beziers.size());
    c.wordCount = static_cast<int32_t>(m.words.size());
    c.angleNames = name_array(m.angles);
    c.tangleNames = name_array(m.tangles);
    c.circleNames = name_array(m.circles);
    c.lineNames = name_array(m.lines);
    c.bezierNames = name_array(m.beziers);
    c.wordNames = name_array(m.words);
    return c;
}

// A layer whose lists a test can fill without the name maker and whose
// groups it can read and plant directly.
class TestLayer : public doc_test::GroupsLayer {
public:
    // Appends as a stored layer is read: the record exactly as given.
    int32_t put(const records::AngleInfo& r) { return append_object<document::Map_angle>(r); }
    int32_t put(const records::TangleInfo& r) { return append_object<document::Map_Tangle>(r); }
    int32_t put(const records::CircleInfo& r) { return append_object<document::Map_Circle>(r); }
    int32_t put(const records::LineInfo& r) { return append_object<document::Map_Line>(r); }
    int32_t put(const records::BezierInfo& r) { return append_object<document::Map_bezier>(r); }
    int32_t put(const records::WordInfo& r) { return append_object<document::Map_Word>(r); }

    records::AngleInfo angle(int32_t i) const { return object_at<document::Map_angle>(i).angleM(); }
    records::TangleInfo tangle(int32_t i) const { return object_at<document::Map_Tangle>(i).tangleM(); }
    records::CircleInfo circ(int32_t i) const { return object_at<document::Map_Circle>(i).circleM(); }
    records::LineInfo polyline(int32_t i) const { return object_at<document::Map_Line>(i).lineM(); }
    records::BezierInfo bezier(int32_t i) const { return object_at<document::Map_bezier>(i).bezierM(); }
    records::WordInfo text(int32_t i) const { return object_at<document::Map_Word>(i).wordM(); }

    template <class Shape>
    const Shape& shape(int32_t i) const {
        return object_at<Shape>(i);
    }
    // The object itself, to change its record without the layer.
    template <class Shape>
    Shape& object(int32_t i) {
        return object_at<Shape>(i);
    }

    // Selects kind/index as the editor does, through the selection property.
    void select(int32_t kind, int32_t index, float scale = 1.0f) {
        records::ObjInfo sel = objM();
        sel.kind = kind;
        sel.index = index;
        sel.scale = scale;
        objM(sel);
    }
};

// What picking gives when every live ungrouped object is asked, in order.
inline std::pair<int32_t, int32_t> reference_pick(const TestLayer& layer, int32_t X, int32_t Y) {
    const records::LayerInfo h = layer.layerM();
    const auto live = [](const auto& r) { return r.deleted != records::kTrue && r.groupIndex == 0; };
    for (int32_t i = 1; i <= h.wordCount; ++i)
        if (live(layer.text(i)) && layer.shape<document::Map_Word>(i).InWord(X, Y) == -1) return {6, i};
    for (int32_t i = 1; i <= h.bezierCount; ++i)
        if (live(layer.bezier(i)) && layer.shape<document::Map_bezier>(i).InBezier(X, Y) == -1) return {5, i};
    for (int32_t i = 1; i <= h.lineCount; ++i)
        if (live(layer.polyline(i)) && layer.shape<document::Map_Line>(i).InLine(X, Y) == -1) return {4, i};
    for (int32_t i = 1; i <= h.circleCount; ++i)
        if (live(layer.circ(i)) && layer.shape<document::Map_Circle>(i).InCircle(X, Y) == -1) return {3, i};
    for (int32_t i = 1; i <= h.tangleCount; ++i)
        if (live(layer.tangle(i)) && layer.shape<document::Map_Tangle>(i).InTangle(X, Y) == -1) return {2, i};
    for (int32_t i = 1; i <= h.angleCount; ++i)
        if (live(layer.angle(i)) && layer.shape<document::Map_angle>(i).InAngle(X, Y) == -1) return {1, i};
    return {0, 0};
}

}  // namespace hits_test
