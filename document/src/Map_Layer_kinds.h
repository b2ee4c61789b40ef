#pragma once
// What the layer's members need to treat the six kinds alike: per shape class
// its kind code, record property, re-record and paint members, the noun that
// messages name it by and its fields in the layer header and the group record;
// the kinds in drawing order; and the member templates that every source file
// of the layer instantiates.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "document/Map_Layer.h"
#include "platform/numeric.h"
#include "platform/parallel.h"

namespace document::layer {

template <class Shape>
struct ShapeKind;

template <>
struct ShapeKind<Map_angle> {
    static constexpr int32_t code = records::ObjAngle;
    static void store(Map_angle& s, const records::AngleInfo& r) { s.angleM(r); }
    static int32_t rerecord(Map_angle& s) { return s.DRmpANGLE(); }
    static int32_t paint(const Map_angle& s, platform::Handle dc) { return s.paintANGLE(dc); }
    static constexpr const char* noun = "rectangle";
    static constexpr auto layerCount = &records::LayerInfo::angleCount;
    static constexpr auto memberCount = &records::ComposeInfo::angleCount;
    static constexpr auto memberNames = &records::ComposeInfo::angleNames;
};

template <>
struct ShapeKind<Map_Tangle> {
    static constexpr int32_t code = records::ObjTangle;
    static void store(Map_Tangle& s, const records::TangleInfo& r) { s.tangleM(r); }
    static int32_t rerecord(Map_Tangle& s) { return s.DRmpTANGLE(); }
    static int32_t paint(const Map_Tangle& s, platform::Handle dc) { return s.paintTANGLE(dc); }
    static constexpr const char* noun = "polygon";
    static constexpr auto layerCount = &records::LayerInfo::tangleCount;
    static constexpr auto memberCount = &records::ComposeInfo::tangleCount;
    static constexpr auto memberNames = &records::ComposeInfo::tangleNames;
};

template <>
struct ShapeKind<Map_Circle> {
    static constexpr int32_t code = records::ObjCircle;
    static void store(Map_Circle& s, const records::CircleInfo& r) { s.circleM(r); }
    static int32_t rerecord(Map_Circle& s) { return s.DRmpCIRCLE(); }
    static int32_t paint(const Map_Circle& s, platform::Handle dc) { return s.paintCIRCLE(dc); }
    static constexpr const char* noun = "circle";
    static constexpr auto layerCount = &records::LayerInfo::circleCount;
    static constexpr auto memberCount = &records::ComposeInfo::circleCount;
    static constexpr auto memberNames = &records::ComposeInfo::circleNames;
};

template <>
struct ShapeKind<Map_Line> {
    static constexpr int32_t code = records::ObjLine;
    static void store(Map_Line& s, const records::LineInfo& r) { s.lineM(r); }
    static int32_t rerecord(Map_Line& s) { return s.DRmpLINE(); }
    static int32_t paint(const Map_Line& s, platform::Handle dc) { return s.paintLINE(dc); }
    static constexpr const char* noun = "polyline";
    static constexpr auto layerCount = &records::LayerInfo::lineCount;
    static constexpr auto memberCount = &records::ComposeInfo::lineCount;
    static constexpr auto memberNames = &records::ComposeInfo::lineNames;
};

template <>
struct ShapeKind<Map_bezier> {
    static constexpr int32_t code = records::ObjBezier;
    static void store(Map_bezier& s, const records::BezierInfo& r) { s.bezierM(r); }
    static int32_t rerecord(Map_bezier& s) { return s.DRmpBEZIER(); }
    static int32_t paint(const Map_bezier& s, platform::Handle dc) { return s.PAINTbezier(dc); }
    static constexpr const char* noun = "curve";
    static constexpr auto layerCount = &records::LayerInfo::bezierCount;
    static constexpr auto memberCount = &records::ComposeInfo::bezierCount;
    static constexpr auto memberNames = &records::ComposeInfo::bezierNames;
};

template <>
struct ShapeKind<Map_Word> {
    static constexpr int32_t code = records::ObjWord;
    static void store(Map_Word& s, const records::WordInfo& r) { s.wordM(r); }
    static int32_t rerecord(Map_Word& s) { return s.DRmpWORD(); }
    static int32_t paint(const Map_Word& s, platform::Handle dc) { return s.PAINTword(dc); }
    static constexpr const char* noun = "text";
    static constexpr auto layerCount = &records::LayerInfo::wordCount;
    static constexpr auto memberCount = &records::ComposeInfo::wordCount;
    static constexpr auto memberNames = &records::ComposeInfo::wordNames;
};

// The count of a kind in a layer header.
template <class Shape>
int32_t& count_in(records::LayerInfo& info) {
    return info.*ShapeKind<Shape>::layerCount;
}

// The member count and the member name list of a kind in a group record.
template <class Shape>
int32_t& member_count(records::ComposeInfo& c) {
    return c.*ShapeKind<Shape>::memberCount;
}
template <class Shape>
int32_t member_count(const records::ComposeInfo& c) {
    return c.*ShapeKind<Shape>::memberCount;
}
template <class Shape>
records::VbArray<std::string>& names_of(records::ComposeInfo& c) {
    return c.*ShapeKind<Shape>::memberNames;
}
template <class Shape>
const records::VbArray<std::string>& names_of(const records::ComposeInfo& c) {
    return c.*ShapeKind<Shape>::memberNames;
}

template <class Shape>
struct KindTag {
    using type = Shape;
};

// The kind's place in drawing order, 0 .. 5: its slot in what the layer
// keeps per kind (parts, pick boxes, change marks).
template <class Shape>
constexpr size_t kind_slot() {
    if constexpr (std::is_same_v<Shape, Map_angle>) return 0;
    else if constexpr (std::is_same_v<Shape, Map_Tangle>) return 1;
    else if constexpr (std::is_same_v<Shape, Map_Circle>) return 2;
    else if constexpr (std::is_same_v<Shape, Map_Line>) return 3;
    else if constexpr (std::is_same_v<Shape, Map_bezier>) return 4;
    else return 5;
}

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

// Re-records the shapes at(0) .. at(count - 1), shared among the worker
// threads when they are many (each recording touches its own shape only). The
// results are not looked at: a record a shape cannot draw leaves it without a
// picture, as when it is recorded on its own.
template <class Shape, class At>
void rerecord_each(size_t count, At at) {
    constexpr size_t kChunk = 64;  // shapes a job: each is quick, a job's hand-out is not
    platform::for_each_chunk(count, kChunk, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) ShapeKind<Shape>::rerecord(at(i));
    });
}

}  // namespace document::layer

namespace document {

template <class Shape>
int32_t& Map_Layer::count_of() {
    return mLayer.*layer::ShapeKind<Shape>::layerCount;
}

template <class Shape>
int32_t Map_Layer::append_unrecorded(const typename Shape::RecordType& record) {
    ShapeList<Shape>& list = list_of<Shape>();
    auto shape = std::make_unique<Shape>();
    layer::ShapeKind<Shape>::store(*shape, record);
    const int32_t index = platform::checked_int32(static_cast<int64_t>(list.size()));
    constexpr size_t slot = layer::kind_slot<Shape>();
    mChanges->reserve(slot, static_cast<size_t>(index));
    shape->report_changes_to(mChanges.get(), slot, static_cast<size_t>(index));
    list.push_back(std::move(shape));
    mChanges->mark(slot, static_cast<size_t>(index));
    count_of<Shape>() = index;
    return index;
}

template <class Shape>
int32_t Map_Layer::append_object(const typename Shape::RecordType& record) {
    const int32_t index = append_unrecorded<Shape>(record);
    // The result is not looked at: a record the shape cannot draw leaves the
    // object without a picture, but it stays in the list.
    layer::ShapeKind<Shape>::rerecord(*list_of<Shape>()[static_cast<size_t>(index)]);
    return index;
}

template <class Shape>
Map_Layer::IdCount& Map_Layer::counted_ids() const {
    constexpr size_t slot = layer::kind_slot<Shape>();
    if (mChanges->take_everything(ShapeChanges::kNames) || mIdsFrom != mChanges.get()) {
        mIdsStale.fill(true);
        mIdsFrom = mChanges.get();
    }
    IdCount& c = mIds[slot];
    const ShapeList<Shape>& list = list_of<Shape>();
    const auto drop = [&c](const std::string& id) {
        const auto found = c.holders.find(id);
        if (found == c.holders.end()) return;
        if (--found->second == 0) {
            c.holders.erase(found);
            c.nextTry.clear();
        }
    };
    if (mIdsStale[slot]) {
        c = IdCount{};
        c.ids.reserve(list.size());
        c.ids.emplace_back();
        for (size_t j = 1; j < list.size(); ++j) ++c.holders[c.ids.emplace_back(list[j]->record().id)];
        for (size_t p = 0; p * ShapeChanges::kPartSize + 1 < list.size(); ++p)
            mChanges->take(slot, p, ShapeChanges::kNames);
        mIdsStale[slot] = false;
        return c;
    }
    while (c.ids.size() > list.size()) {
        drop(c.ids.back());
        c.ids.pop_back();
    }
    const size_t counted = c.ids.size();
    for (size_t p = 0; p * ShapeChanges::kPartSize + 1 < list.size(); ++p) {
        const size_t first = 1 + p * ShapeChanges::kPartSize;
        const size_t last = std::min(list.size() - 1, first + ShapeChanges::kPartSize - 1);
        if (!mChanges->take(slot, p, ShapeChanges::kNames) && last < counted) continue;
        for (size_t j = first; j <= last; ++j) {
            const std::string& id = list[j]->record().id;
            if (j < c.ids.size()) {
                if (c.ids[j] == id) continue;
                drop(c.ids[j]);
                c.ids[j] = id;
            } else {
                c.ids.push_back(id);
            }
            ++c.holders[id];
        }
    }
    return c;
}

template <class Shape>
std::string Map_Layer::unique_id(const std::string& proposal) const {
    // The name maker's rule against the ids of the kind, deleted objects
    // included: the proposal when no id equals it, else the first of
    // proposal + 1, + 2 ... that none equals.
    try {
        if (proposal.empty()) return {};
        IdCount& c = counted_ids<Shape>();
        if (!c.holders.contains(proposal)) return proposal;
        size_t& k = c.nextTry.try_emplace(proposal, 1).first->second;
        std::string id = proposal + std::to_string(k);
        while (c.holders.contains(id)) id = proposal + std::to_string(++k);
        return id;
    } catch (const std::exception&) {
        mIdsStale[layer::kind_slot<Shape>()] = true;
        return {};  // as the name maker answers a failure
    }
}

}  // namespace document
