#pragma once
// The generated maps of the benchmarks: objects of the six kinds taking turns
// (rectangle, polygon, circle, polyline, curve, text), each a small figure
// placed where the benchmark says.
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "document/Map_Layer.h"
#include "records/packing.h"
#include "records/records.h"

namespace bench {

using records::PtInfo;

inline records::VbArray<PtInfo> points(std::vector<PtInfo> list) {
    return records::VbArray<PtInfo>::of(0, std::move(list));
}

// The k-th name made from a proposal: the proposal alone, then proposal1, 2, ...
inline std::string numbered(const char* proposal, int k) {
    return k == 0 ? std::string(proposal) : proposal + std::to_string(k);
}

// The kind code of each record and the class that holds it.
template <class Record> struct kind_of;
template <> struct kind_of<records::AngleInfo> {
    static constexpr int32_t code = records::ObjAngle;
    using Shape = document::Map_angle;
};
template <> struct kind_of<records::TangleInfo> {
    static constexpr int32_t code = records::ObjTangle;
    using Shape = document::Map_Tangle;
};
template <> struct kind_of<records::CircleInfo> {
    static constexpr int32_t code = records::ObjCircle;
    using Shape = document::Map_Circle;
};
template <> struct kind_of<records::LineInfo> {
    static constexpr int32_t code = records::ObjLine;
    using Shape = document::Map_Line;
};
template <> struct kind_of<records::BezierInfo> {
    static constexpr int32_t code = records::ObjBezier;
    using Shape = document::Map_bezier;
};
template <> struct kind_of<records::WordInfo> {
    static constexpr int32_t code = records::ObjWord;
    using Shape = document::Map_Word;
};

// The name proposal of the record's kind ("S", "P", "C", "L", "B", "w").
template <class Record>
const char* proposal_of(const Record&) {
    return records::obj_name_proposal(kind_of<Record>::code);
}

// Object i of a mixed map, its figure at (x, y): the kind is the (i % 6)-th
// of the turn (kind code i % 6 + 1), every field but the points, their count
// and a text's text as the new_...() function of the kind gives it. visit is
// called with the record, to finish and store it.
template <class Visit>
void mixed_object(int i, int32_t x, int32_t y, Visit&& visit) {
    switch (i % 6) {
    case 0: {
        auto r = records::new_angle_info();
        r.points = points({{x, y}, {x + 30, y + 20}});
        r.count = 2;
        visit(r);
        break;
    }
    case 1: {
        auto r = records::new_tangle_info();
        r.points = points({{x, y}, {x + 40, y + 5}, {x + 20, y + 30}, {x, y}});
        r.count = 4;
        visit(r);
        break;
    }
    case 2: {
        auto r = records::new_circle_info();
        r.points = points({{x, y}, {x + 25, y + 25}});
        r.count = 2;
        visit(r);
        break;
    }
    case 3: {
        auto r = records::new_line_info();
        r.points = points({{x, y}, {x + 50, y + 10}, {x + 80, y + 40}});
        r.count = 3;
        visit(r);
        break;
    }
    case 4: {
        auto r = records::new_bezier_info();
        r.points = points({{x, y}, {x + 30, y + 40}, {x + 60, y}});
        r.count = 3;
        visit(r);
        break;
    }
    default: {
        auto r = records::new_word_info();
        r.text = "地图";
        r.points = points({{x, y}, {x + 27, y}});
        r.count = 2;
        visit(r);
        break;
    }
    }
}

// Appends the packed record to a file being made.
template <class R>
void put(std::vector<uint8_t>& out, const R& r) {
    records::Writer w(out);
    records::write(w, r);
}

// A document header of `layers` visible layers named layer1, layer2, ...
inline records::KivoInfo kivo_header(int layers, float width, float height) {
    records::KivoInfo h = records::new_kivo_info();
    h.width = width;
    h.height = height;
    h.layerCount = layers;
    h.layerDeleted = records::VbArray<records::Flag>::with_bounds(1, layers);
    h.layerVisible = records::VbArray<records::Flag>::with_bounds(1, layers);
    h.layerNames = records::VbArray<std::string>::with_bounds(1, layers);
    h.layerNames2 = records::VbArray<std::string>::with_bounds(1, layers);
    for (int i = 1; i <= layers; ++i) {
        h.layerVisible[i] = records::kTrue;
        h.layerNames[i] = h.layerNames2[i] = "layer" + std::to_string(i);
    }
    return h;
}

// The shape records of one layer block, a list per kind, in the order a
// stored layer holds them.
struct LayerLists {
    std::tuple<std::vector<records::AngleInfo>, std::vector<records::TangleInfo>,
               std::vector<records::CircleInfo>, std::vector<records::LineInfo>,
               std::vector<records::BezierInfo>, std::vector<records::WordInfo>>
        lists;

    template <class Record>
    void add(const Record& r) {
        std::get<std::vector<Record>>(lists).push_back(r);
    }
    // The layer header's counts of each kind.
    void count_into(records::LayerInfo& info) const {
        const auto& [angles, tangles, circles, lines, beziers, words] = lists;
        info.angleCount = static_cast<int32_t>(angles.size());
        info.tangleCount = static_cast<int32_t>(tangles.size());
        info.circleCount = static_cast<int32_t>(circles.size());
        info.lineCount = static_cast<int32_t>(lines.size());
        info.bezierCount = static_cast<int32_t>(beziers.size());
        info.wordCount = static_cast<int32_t>(words.size());
    }
    // The records, kind by kind (after the layer header and its groups).
    void put_shapes(std::vector<uint8_t>& out) const {
        std::apply([&](const auto&... list) { ((put_all(out, list)), ...); }, lists);
    }

private:
    template <class List>
    static void put_all(std::vector<uint8_t>& out, const List& list) {
        for (const auto& r : list) put(out, r);
    }
};

// A layer of mixed objects over a 4000 x 3000 map, built the way a reader of
// a stored layer builds one: every object records itself, the layer records
// once at the end. Object i stands at ((37 i) mod 4000, (91 i) mod 3000) and
// is the (i / 6)-th of its kind, named so; with lineStylesInTurn the
// polylines take the line styles 1 to 10 in turn, else all keep style 1.
class MixedLayer : public document::Map_Layer {
public:
    MixedLayer(int objects, bool lineStylesInTurn) {
        for (int i = 0; i < objects; ++i) {
            const int k = i / 6;
            mixed_object(i, (i * 37) % 4000, (i * 91) % 3000, [&](auto& r) {
                using Record = std::remove_cvref_t<decltype(r)>;
                if constexpr (std::is_same_v<Record, records::LineInfo>) {
                    if (lineStylesInTurn) r.lineStyle = 1 + k % 10;
                }
                r.id = r.name = numbered(proposal_of(r), k);
                append_object<typename kind_of<Record>::Shape>(r);
            });
        }
        DrawerLayer();
    }
};

}  // namespace bench
