#pragma once
// The plans that the group, move, scale and clipboard members work out before
// they change anything, so that a failure (an overflow, a damaged record)
// leaves the layer as it was; and the record snapshot that the document uses
// to put layers back after a failure of a whole-map change.
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Map_Layer_kinds.h"
#include "document/Map_Layer.h"

namespace document::layer {

// New records for objects of one kind: (index, record).
template <class Shape>
using Changes = std::vector<std::pair<int32_t, typename Shape::RecordType>>;

// One Changes list per kind.
struct KindChanges {
    std::tuple<Changes<Map_angle>, Changes<Map_Tangle>, Changes<Map_Circle>, Changes<Map_Line>,
               Changes<Map_bezier>, Changes<Map_Word>>
        lists;
    template <class Shape>
    Changes<Shape>& of() {
        return std::get<Changes<Shape>>(lists);
    }
    template <class Shape>
    const Changes<Shape>& of() const {
        return std::get<Changes<Shape>>(lists);
    }
};

// Calls f(KindTag<Shape>{}) in the order that group reshaping, moves and
// scales visit the kinds: polyline, curve, rectangle, polygon, circle, text.
template <class F>
void for_each_kind_reshape(F&& f) {
    f(KindTag<Map_Line>{});
    f(KindTag<Map_bezier>{});
    f(KindTag<Map_angle>{});
    f(KindTag<Map_Tangle>{});
    f(KindTag<Map_Circle>{});
    f(KindTag<Map_Word>{});
}

// The replacing member of a kind (Mody_Angle ... Mody_Word).
inline void mody(Map_Layer& l, int32_t j, const records::AngleInfo& r) { l.Mody_Angle(j, r, 0); }
inline void mody(Map_Layer& l, int32_t j, const records::TangleInfo& r) { l.Mody_Tangle(j, r, 0); }
inline void mody(Map_Layer& l, int32_t j, const records::CircleInfo& r) { l.Mody_Circle(j, r, 0); }
inline void mody(Map_Layer& l, int32_t j, const records::LineInfo& r) { l.Mody_Line(j, r, 0); }
inline void mody(Map_Layer& l, int32_t j, const records::BezierInfo& r) { l.Mody_Bezier(j, r, 0); }
inline void mody(Map_Layer& l, int32_t j, const records::WordInfo& r) { l.Mody_Word(j, r, 0); }

// The deleting member of a kind (Del_Angle ... Del_Word).
template <class Shape>
void del(Map_Layer& l, int32_t j) {
    if constexpr (std::is_same_v<Shape, Map_angle>) l.Del_Angle(j, 0);
    else if constexpr (std::is_same_v<Shape, Map_Tangle>) l.Del_Tangle(j, 0);
    else if constexpr (std::is_same_v<Shape, Map_Circle>) l.Del_Circle(j, 0);
    else if constexpr (std::is_same_v<Shape, Map_Line>) l.Del_Line(j, 0);
    else if constexpr (std::is_same_v<Shape, Map_bezier>) l.Del_Bezier(j, 0);
    else l.Del_Word(j, 0);
}

// The adding member of a kind (Add_Angle ... Add_Word).
inline void add(Map_Layer& l, records::AngleInfo& r) { l.Add_Angle(r); }
inline void add(Map_Layer& l, records::TangleInfo& r) { l.Add_Tangle(r); }
inline void add(Map_Layer& l, records::CircleInfo& r) { l.Add_Circle(r); }
inline void add(Map_Layer& l, records::LineInfo& r) { l.Add_Line(r); }
inline void add(Map_Layer& l, records::BezierInfo& r) { l.Add_Bezier(r); }
inline void add(Map_Layer& l, records::WordInfo& r) { l.Add_Word(r); }

// How many of a record's points its members work on: its count (0 for a
// count below 0). A record holding fewer points than its count throws
// platform::Error.
int32_t point_count(const records::ShapeHead& record);

// A text size scaled by a factor: rounded half to even, then held to 5 .. 72.
int32_t scaled_text_size(double factor, int32_t size);

}  // namespace document::layer

namespace document {

struct Map_Layer::ComposePlan {
    int32_t group = 0;
    std::string name;
    records::Flag visible = 0;
    records::VbArray<records::PtInfo> box;  // 0 .. 1, zero sizes already widened
    layer::KindChanges members;             // each list in index order
};

struct Map_Layer::GroupingPlan {
    // 0 when the candidate names fewer than two members: nothing is made.
    int32_t group = 0;
    records::ComposeInfo finished;  // the group as it is stored
    // Objects that take the group's index: kind code, index, previous groupIndex.
    struct Stamp {
        int32_t kind = 0;
        int32_t index = 0;
        int32_t previous = 0;
    };
    std::vector<Stamp> stamped;
    records::ComposeInfo previousWork;  // the work record before the group was made
};

struct Map_Layer::LayerPlan {
    layer::KindChanges objects;       // the ungrouped live objects' new records
    std::vector<ComposePlan> groups;  // the live groups, in index order
};

struct Map_Layer::RecordSnapshot {
    layer::KindChanges objects;  // the replaced records of the objects changed
    // Objects moved where they are held, by kind slot: put back by the
    // opposite move, exact in integers.
    std::array<std::vector<int32_t>, 6> shifted;
    records::PtInfo shift{0, 0};
    std::vector<records::ComposeInfo> groups;
};

}  // namespace document
