// The layer's selection record, the selected object's records and the flat
// list of its objects and groups.
#include <optional>
#include <vector>

#include "Map_Layer_kinds.h"
#include "document/Map_Layer.h"

namespace document {

namespace {

// The selection record of nothing selected; fields the caller owns stay.
void clear_selection(records::ObjInfo& selection) {
    selection.kind = records::ObjNone;
    selection.index = 0;
    selection.NowPt = 0;
    selection.lengthText = "0";
    selection.areaText = "0";
    selection.text.clear();
    selection.size = 0;
    // The count is 0 although the array below holds one point at the origin, so element 0 can
    // still be read with nothing selected.
    selection.count = 0;
    selection.scale = 1.0f;
    selection.points = records::VbArray<records::PtInfo>::of(0, {records::PtInfo{0, 0}});
}

// A copy of the points 0 .. count-1 of a record, bounds 0 .. count-1.
records::VbArray<records::PtInfo> points_copy(const records::ShapeHead& record) {
    // A negative count is taken as zero and gives an empty array.
    const int32_t count = record.count > 0 ? record.count : 0;
    const std::vector<records::PtInfo>& held = record.points.items();
    // Checked before the iterators are formed, since stepping past the end of the vector is
    // undefined. A count of 5 with 3 points held throws; a count of 3 with 5 held copies the first
    // three.
    if (static_cast<size_t>(count) > held.size())
        throw platform::Error("subscript out of range: the record holds " +
                              std::to_string(held.size()) + " points, its count is " +
                              std::to_string(record.count));
    return records::VbArray<records::PtInfo>::of(
        0, std::vector<records::PtInfo>(held.begin(), held.begin() + count));
}

}  // namespace

records::ObjInfo Map_Layer::objM() const { return mObj; }

// Takes kind, index and scale from the caller, derives the texts for that object, lets
// load_selection fetch count and points, and stores the result as the last step.
void Map_Layer::objM(const records::ObjInfo& vNewValue) {
    // Worked on a copy, so a selection that names no object leaves the
    // stored one as it was.
    records::ObjInfo selection = vNewValue;
    if (selection.index != 0) {
        const float scale = selection.scale;
        switch (selection.kind) {
        case records::ObjAngle: {
            const Map_angle& shape = object_at<Map_angle>(selection.index);
            selection.lengthText = shape.GetS(scale);
            selection.areaText = shape.GetQ(scale);
            break;
        }
        case records::ObjTangle: {
            const Map_Tangle& shape = object_at<Map_Tangle>(selection.index);
            selection.lengthText = shape.GetS(scale);
            selection.areaText = shape.GetQ(scale);
            break;
        }
        case records::ObjCircle: {
            const Map_Circle& shape = object_at<Map_Circle>(selection.index);
            selection.lengthText = shape.GetS(scale);
            selection.areaText = shape.GetQ(scale);
            break;
        }
        // An open line or curve has no area, so areaText stays as the caller gave it.
        case records::ObjLine:
            selection.lengthText = object_at<Map_Line>(selection.index).GetS(scale);
            break;
        case records::ObjBezier:
            selection.lengthText = object_at<Map_bezier>(selection.index).GetS(scale);
            break;
        case records::ObjWord: {
            const records::WordInfo& word = object_at<Map_Word>(selection.index).record();
            selection.text = word.text;
            selection.size = word.size;
            break;
        }
        // A group has no measures of its own and keeps the caller's texts; its box still arrives
        // through load_selection.
        default:
            break;
        }
    }
    load_selection(selection);
    // A zero in either field means nothing is selected: a line kind with index 0 ends up with both
    // fields cleared and the scale back at 1. This has to follow the load, which for such a
    // selection only zeroes the count.
    if (selection.kind == records::ObjNone || selection.index == 0) clear_selection(selection);
    mObj = std::move(selection);
}

// Brings count and points of the stored selection up to date after its object has changed. The
// length and area texts, and the wording and size of a text, are not worked out again here;
// assigning through objM does that.
void Map_Layer::LoadSelObj() { load_selection(mObj); }

void Map_Layer::load_selection(records::ObjInfo& selection) const {
    if (selection.kind == records::ObjNone || selection.index == 0) {
        selection.count = 0;
        return;
    }
    bool loaded = false;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        // This return ends the visit of one kind only, so the flag makes the remaining kinds pass
        // by once the match is loaded.
        if (loaded || selection.kind != layer::ShapeKind<Shape>::code) return;
        const auto& record = object_at<Shape>(selection.index).record();
        // Copied before either field is written: LoadSelObj works on mObj directly, and a throw
        // here must leave its old count and points together.
        records::VbArray<records::PtInfo> points = points_copy(record);
        selection.count = record.count;
        selection.points = std::move(points);
        loaded = true;
    });
    // Groups are not among the shape kinds visited above; their box corners stand in as the
    // points.
    if (!loaded && selection.kind == records::ObjCompose) {
        const records::ComposeInfo& group = group_at(selection.index);
        selection.count = group.boxCount;
        selection.points = group.box;
    }
}

// Gives a copy of the selected record, or nullopt when another kind is selected. The kind must be
// tested before the lookup because each kind is numbered in its own list: index 3 can name an
// angle and a circle at once. The accessors below follow the same rule.
std::optional<records::AngleInfo> Map_Layer::angleM() const {
    if (mObj.kind != records::ObjAngle || mObj.index == 0) return std::nullopt;
    return object_at<Map_angle>(mObj.index).angleM();
}

std::optional<records::TangleInfo> Map_Layer::tangleM() const {
    if (mObj.kind != records::ObjTangle || mObj.index == 0) return std::nullopt;
    return object_at<Map_Tangle>(mObj.index).tangleM();
}

std::optional<records::CircleInfo> Map_Layer::circleM() const {
    if (mObj.kind != records::ObjCircle || mObj.index == 0) return std::nullopt;
    return object_at<Map_Circle>(mObj.index).circleM();
}

std::optional<records::LineInfo> Map_Layer::lineM() const {
    if (mObj.kind != records::ObjLine || mObj.index == 0) return std::nullopt;
    return object_at<Map_Line>(mObj.index).lineM();
}

std::optional<records::BezierInfo> Map_Layer::bezierM() const {
    if (mObj.kind != records::ObjBezier || mObj.index == 0) return std::nullopt;
    return object_at<Map_bezier>(mObj.index).bezierM();
}

std::optional<records::WordInfo> Map_Layer::wordM() const {
    if (mObj.kind != records::ObjWord || mObj.index == 0) return std::nullopt;
    return object_at<Map_Word>(mObj.index).wordM();
}

std::optional<records::ComposeInfo> Map_Layer::composeM() const {
    if (mObj.kind != records::ObjCompose || mObj.index == 0) return std::nullopt;
    return group_at(mObj.index);
}

records::LayerObjList Map_Layer::layerObjM() const {
    records::LayerObjList list;
    // The first operand is widened so that the whole sum runs in 64 bits and checked_int32 sees
    // the true total.
    const int64_t total = int64_t{mLayer.angleCount} + mLayer.tangleCount + mLayer.circleCount +
                          mLayer.lineCount + mLayer.bezierCount + mLayer.wordCount +
                          mLayer.composeCount;
    list.total = platform::checked_int32(total);
    list.listed = 0;
    if (list.total <= 0) return list;

    // The arrays are sized from the layer's counts but filled by walking the lists, so each count
    // must equal its list's size less the unused slot 0.
    list.kind.redim(1, list.total);
    list.index.redim(1, list.total);
    list.name.redim(1, list.total);
    list.opaque.redim(1, list.total);
    list.grouped.redim(1, list.total);
    list.deleted.redim(1, list.total);

    // Numbering runs on across kinds and then groups: with three objects and one group, the group
    // is entry 4.
    int32_t entry = 0;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& objects = list_of<Shape>();
        for (size_t j = 1; j < objects.size(); ++j) {
            const auto& record = objects[j]->record();
            ++entry;
            list.kind[entry] = layer::ShapeKind<Shape>::code;
            // The position within its own kind, deleted objects included, so kind and index
            // together can be handed to objM.
            list.index[entry] = static_cast<int32_t>(j);
            list.name[entry] = record.name;
            list.opaque[entry] = record.opaque;
            list.grouped[entry] = record.groupIndex != 0 ? records::kTrue : records::kFalse;
            list.deleted[entry] = record.deleted;
            // Deleted and grouped objects keep their entries but are not counted as listed. Three
            // lines, one deleted and one in a live group, give a total of 4 and 2 listed: the free
            // line and the group.
            if (record.deleted == 0 && record.groupIndex == 0) ++list.listed;
        }
    });
    for (size_t g = 1; g < mCompose.size(); ++g) {
        const records::ComposeInfo& group = mCompose[g];
        ++entry;
        list.kind[entry] = records::ObjCompose;
        list.index[entry] = static_cast<int32_t>(g);
        list.name[entry] = group.name;
        // For a group this column carries its visible flag.
        list.opaque[entry] = group.visible;
        list.grouped[entry] = records::kFalse;
        list.deleted[entry] = group.deleted;
        if (group.deleted == 0) ++list.listed;
    }
    return list;
}

}  // namespace document
