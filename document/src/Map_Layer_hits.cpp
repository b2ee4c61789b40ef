// Picking objects, groups and control points by a map point.
//
// Each shape answers its own hit test, which builds a region of its outline
// (or of the band around a line). Before asking, the layer looks at the box
// of the object's stored points widened by what the outline can add to it:
// an object whose widened box is far from the point cannot be hit, so in a
// large layer only the few objects near the point build a region. The
// widening is generous, so the pick is the same as asking every object. The
// boxes are kept side by side per kind, so a pick reads them and not the
// objects themselves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "Map_Layer_kinds.h"
#include "document/Map_Layer.h"
#include "platform/parallel.h"
#include "platform/screen.h"

namespace document {

namespace {

// Pixels that a closed outline may reach beyond its defining points: the one
// pixel that a flat rectangle or ellipse is widened by, the region's edge
// pixels and the probe square's reach one pixel left and up.
constexpr int64_t kClosedReach = 4;
// A line's band reaches 12 pixels to either side, its points rounded.
constexpr int64_t kBandReach = 24;
// A character box reaches 18 pixels above its point and its size across and
// down; a text object keeps its size within 5 .. 72.
constexpr int64_t kTextReach = 24;
constexpr double kLargestTextSize = 72.0;

// How far ahead of the object being boxed its successors are fetched.
constexpr size_t kObjectsAhead = 16;
constexpr size_t kPointsAhead = 8;
// Objects boxed by one job of the worker threads.
constexpr size_t kBoxesAJob = 256;

// The points' box minX .. maxX, minY .. maxY of an object of `count` points
// widened by what its outline adds.
template <class Shape>
PickBox widened(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int32_t count, int64_t textReach) {
    int64_t reachX = kClosedReach;
    int64_t reachY = kClosedReach;
    if constexpr (std::is_same_v<Shape, Map_Line>) {
        reachX = reachY = kBandReach;
    } else if constexpr (std::is_same_v<Shape, Map_bezier>) {
        // The pieces of a curve of three or more control points swing out
        // beyond them, though by less than the points' spread on each axis.
        reachX = reachY = kBandReach;
        if (count >= 3) {
            reachX += 2 * (maxX - minX);
            reachY += 2 * (maxY - minY);
        }
    } else if constexpr (std::is_same_v<Shape, Map_Word>) {
        reachX = reachY = textReach;
    }
    // The outlines of circles, curves and line bands go through 32-bit
    // floats, whose rounding grows with the coordinates.
    const int64_t slack = ((std::abs(minX) + std::abs(maxX) + std::abs(minY) + std::abs(maxY)) >> 18) + 1;
    reachX += slack;
    reachY += slack;
    return {minX - reachX, minY - reachY, maxX + reachX, maxY + reachY, std::is_same_v<Shape, Map_bezier>};
}

// The box outside which the object cannot be hit: the box of its points
// 0 .. count-1 widened by what its outline adds. Nothing for a deleted or
// grouped object, which is never hit; everything when the record holds no
// point to look at or fewer points than its count: the shape's own test then
// decides (and reports a damaged record).
template <class Shape>
PickBox pick_box(const Shape& shape, int64_t textReach) {
    constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();
    const auto& record = shape.record();
    if (record.deleted == records::kTrue || record.groupIndex != 0) return {kHighest, kHighest, kLowest, kLowest};
    const int32_t count = record.count;
    const std::vector<records::PtInfo>& held = record.points.items();
    if (count <= 0 || static_cast<size_t>(count) > held.size()) return {kLowest, kLowest, kHighest, kHighest};
    const records::PtInfo* p = held.data();
    int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int32_t k = 1; k < count; ++k) {
        minX = std::min<int64_t>(minX, p[k].x);
        maxX = std::max<int64_t>(maxX, p[k].x);
        minY = std::min<int64_t>(minY, p[k].y);
        maxY = std::max<int64_t>(maxY, p[k].y);
    }
    return widened<Shape>(minX, minY, maxX, maxY, count, textReach);
}

// The box of a curve's expanded points, around which its band is built as a
// polyline's is around its points; the rough box as it was when the curve
// cannot be expanded.
PickBox refined_box(const Map_bezier& shape, const PickBox& rough) {
    std::vector<records::PtInfo> curve;
    try {
        curve = shape.CurvePoints();
    } catch (const std::exception&) {
        return {rough.left, rough.top, rough.right, rough.bottom, false};
    }
    if (curve.empty()) return {rough.left, rough.top, rough.right, rough.bottom, false};
    int64_t minX = curve[0].x, maxX = curve[0].x, minY = curve[0].y, maxY = curve[0].y;
    for (const records::PtInfo& p : curve) {
        minX = std::min<int64_t>(minX, p.x);
        maxX = std::max<int64_t>(maxX, p.x);
        minY = std::min<int64_t>(minY, p.y);
        maxY = std::max<int64_t>(maxY, p.y);
    }
    return widened<Map_Line>(minX, minY, maxX, maxY, static_cast<int32_t>(curve.size()), 0);
}

using layer::kind_slot;

// The reach of a text beyond its point, in pixels of this screen.
int64_t text_reach() {
    const double tppMin = std::min(platform::screen::twips_per_pixel_x(),
                                   platform::screen::twips_per_pixel_y());
    return static_cast<int64_t>(std::ceil(kLargestTextSize * 20.0 / tppMin)) + kTextReach;
}

records::Flag hit_test(const Map_angle& s, int32_t X, int32_t Y) { return s.InAngle(X, Y); }
records::Flag hit_test(const Map_Tangle& s, int32_t X, int32_t Y) { return s.InTangle(X, Y); }
records::Flag hit_test(const Map_Circle& s, int32_t X, int32_t Y) { return s.InCircle(X, Y); }
records::Flag hit_test(const Map_Line& s, int32_t X, int32_t Y) { return s.InLine(X, Y); }
records::Flag hit_test(const Map_bezier& s, int32_t X, int32_t Y) { return s.InBezier(X, Y); }
records::Flag hit_test(const Map_Word& s, int32_t X, int32_t Y) { return s.InWord(X, Y); }

}  // namespace

bool Map_Layer::pick_boxes_sized() const {
    if (!mPickBoxes.made) return false;
    bool sized = true;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        sized = sized && mPickBoxes.kinds[kind_slot<Shape>()].size() == list_of<Shape>().size();
    });
    return sized;
}

bool Map_Layer::pick_boxes_current() const {
    return mPickBoxes.changes == shape_record_changes() && pick_boxes_sized();
}

void Map_Layer::renew_changed_boxes() {
    // Taken first: a record changed while the boxes are renewed is met again.
    const uint64_t changes = shape_record_changes();
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        std::vector<PickBox>& boxes = mPickBoxes.kinds[kind_slot<Shape>()];
        const size_t n = list.size();
        for (size_t i = 1; i < n; ++i) {
            if (i + kObjectsAhead < n) __builtin_prefetch(list[i + kObjectsAhead].get());
            if (list[i]->last_change() > mPickBoxes.changes) boxes[i] = pick_box(*list[i], mPickBoxes.textReach);
        }
    });
    mPickBoxes.changes = changes;
}

void Map_Layer::make_pick_boxes(int64_t textReach) {
    mPickBoxes.made = false;
    // Taken first: a record changed while the boxes are made leaves them stale.
    const uint64_t changes = shape_record_changes();
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        std::vector<PickBox>& boxes = mPickBoxes.kinds[kind_slot<Shape>()];
        boxes.resize(list.size());
        const size_t n = list.size();
        // Runs of objects on the worker threads, each box its own object's.
        platform::for_each_chunk(n, kBoxesAJob, [&](size_t from, size_t to) {
            for (size_t i = std::max<size_t>(from, 1); i < to; ++i) {
                // The objects and their points lie apart in memory: ask early
                // for the object some way ahead, and for the points of a
                // nearer one (whose object has arrived by then), so the walk
                // does not wait on each in turn.
                if (i + kObjectsAhead < to) __builtin_prefetch(&list[i + kObjectsAhead]->record().points);
                if (i + kPointsAhead < to) __builtin_prefetch(list[i + kPointsAhead]->record().points.items().data());
                boxes[i] = pick_box(*list[i], textReach);
            }
        });
    });
    mPickBoxes.changes = changes;
    mPickBoxes.textReach = textReach;
    mPickBoxes.made = true;
}

void Map_Layer::pick_box_changed(int32_t kind, size_t index, bool wasCurrent) {
    bool kept = false;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        if (kind != layer::ShapeKind<Shape>::code) return;
        std::vector<PickBox>& boxes = mPickBoxes.kinds[kind_slot<Shape>()];
        const ShapeList<Shape>& list = list_of<Shape>();
        if (!wasCurrent || index == 0 || index >= list.size() || list.size() > boxes.size() + 1) return;
        const uint64_t changes = shape_record_changes();
        boxes.resize(list.size());
        boxes[index] = pick_box(*list[index], mPickBoxes.textReach);
        mPickBoxes.changes = changes;
        kept = true;
    });
    if (!kept) mPickBoxes.made = false;
}

void Map_Layer::GetObj(int32_t X, int32_t Y, float mScale) {
    mObj.scale = mScale;
    const int64_t textReach = text_reach();
    if (!pick_boxes_sized() || mPickBoxes.textReach != textReach) make_pick_boxes(textReach);
    else if (mPickBoxes.changes != shape_record_changes()) renew_changed_boxes();

    // The first hit of a kind: its index, or 0. Only objects whose box holds
    // the point are asked.
    const auto first_hit = [&](auto tag) -> int32_t {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        const size_t n = list.size();
        std::vector<PickBox>& boxes = mPickBoxes.kinds[kind_slot<Shape>()];
        for (size_t i = 1; i < n; ++i) {
            PickBox& b = boxes[i];
            if (X < b.left || X > b.right || Y < b.top || Y > b.bottom) continue;
            if constexpr (std::is_same_v<Shape, Map_bezier>) {
                if (b.rough) {
                    b = refined_box(*list[i], b);
                    if (X < b.left || X > b.right || Y < b.top || Y > b.bottom) continue;
                }
            }
            if (hit_test(*list[i], X, Y) == records::kTrue) return static_cast<int32_t>(i);
        }
        return 0;
    };
    const auto select = [&](int32_t kind, int32_t index) {
        mObj.kind = kind;
        mObj.index = index;
        LoadSelObj();
    };

    if (const int32_t i = first_hit(layer::KindTag<Map_Word>{})) {
        const records::WordInfo& word = object_at<Map_Word>(i).record();
        mObj.text = word.text;
        mObj.size = word.size;
        return select(records::ObjWord, i);
    }
    if (const int32_t i = first_hit(layer::KindTag<Map_bezier>{})) {
        mObj.lengthText = object_at<Map_bezier>(i).GetS(mScale);
        return select(records::ObjBezier, i);
    }
    if (const int32_t i = first_hit(layer::KindTag<Map_Line>{})) {
        mObj.lengthText = object_at<Map_Line>(i).GetS(mScale);
        return select(records::ObjLine, i);
    }
    if (const int32_t i = first_hit(layer::KindTag<Map_Circle>{})) {
        const Map_Circle& shape = object_at<Map_Circle>(i);
        mObj.lengthText = shape.GetS(mScale);
        mObj.areaText = shape.GetQ(mScale);
        return select(records::ObjCircle, i);
    }
    if (const int32_t i = first_hit(layer::KindTag<Map_Tangle>{})) {
        const Map_Tangle& shape = object_at<Map_Tangle>(i);
        mObj.lengthText = shape.GetS(mScale);
        mObj.areaText = shape.GetQ(mScale);
        return select(records::ObjTangle, i);
    }
    if (const int32_t i = first_hit(layer::KindTag<Map_angle>{})) {
        const Map_angle& shape = object_at<Map_angle>(i);
        mObj.lengthText = shape.GetS(mScale);
        mObj.areaText = shape.GetQ(mScale);
        return select(records::ObjAngle, i);
    }

    // Groups after all shapes, by their box, the edges excluded. A box that
    // lacks its corners (only a damaged file holds one) is never hit.
    for (size_t g = 1; g < mCompose.size(); ++g) {
        const records::ComposeInfo& group = mCompose[g];
        if (group.deleted == records::kTrue || group.visible == 0) continue;
        const records::VbArray<records::PtInfo>& box = group.box;
        if (!box.dimensioned() || box.lower() > 0 || box.upper() < 1) continue;
        const records::PtInfo& b0 = box[0];
        const records::PtInfo& b1 = box[1];
        if (b0.x < X && X < b1.x && b0.y < Y && Y < b1.y) return select(records::ObjCompose, static_cast<int32_t>(g));
    }

    // A miss clears the selection; what the caller owns stays.
    mObj.kind = records::ObjNone;
    mObj.index = 0;
    mObj.NowPt = 0;
    // (assign, not "0": GCC 12 warns wrongly about the overlap of a copy)
    mObj.lengthText.assign(1, '0');
    mObj.areaText.assign(1, '0');
    mObj.text.clear();
    mObj.size = 0;
    mObj.count = 0;
    mObj.scale = 1.0f;
    mObj.points = records::VbArray<records::PtInfo>::of(0, {records::PtInfo{0, 0}});
}

void Map_Layer::GetPt(int32_t X, int32_t Y) {
    mObj.NowPt = 0;
    if (mObj.kind == records::ObjNone || mObj.index == 0 || mObj.kind == records::ObjCompose) return;

    // The selected object's points as they are now; a selection that names no
    // object of its kind finds no point.
    const records::ShapeHead* record = nullptr;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        if (mObj.kind != layer::ShapeKind<Shape>::code) return;
        const ShapeList<Shape>& list = list_of<Shape>();
        if (mObj.index > 0 && static_cast<size_t>(mObj.index) < list.size())
            record = &list[static_cast<size_t>(mObj.index)]->record();
    });
    if (!record || record->count <= 0) return;
    const std::vector<records::PtInfo>& held = record->points.items();
    if (static_cast<size_t>(record->count) > held.size())
        throw platform::Error("subscript out of range: the record holds " +
                              std::to_string(held.size()) + " points, its count is " +
                              std::to_string(record->count));
    for (int32_t i = 0; i < record->count; ++i) {
        const records::PtInfo& p = held[static_cast<size_t>(i)];
        const int64_t dx = int64_t{X} - p.x;
        const int64_t dy = int64_t{Y} - p.y;
        if (-3 < dx && dx < 3 && -3 < dy && dy < 3) {
            mObj.NowPt = i + 1;
            return;
        }
    }
}

}  // namespace document
