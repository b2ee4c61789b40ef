// The layer's construction and header, and the members that add, delete and
// replace objects.
#include "document/Map_Layer.h"

#include <algorithm>

#include "Map_Layer_kinds.h"
#include "platform/gdi.h"

namespace document {

namespace gdi = platform::gdi;

// The member templates for the six kinds, for code outside the layer's own
// source files.
#define TERRAVOSS_LAYER_KIND(Shape)                                                     \
    template int32_t Map_Layer::append_object<Shape>(const Shape::RecordType& record); \
    template std::string Map_Layer::unique_id<Shape>(const std::string& proposal) const;
TERRAVOSS_LAYER_KIND(Map_angle)
TERRAVOSS_LAYER_KIND(Map_Tangle)
TERRAVOSS_LAYER_KIND(Map_Circle)
TERRAVOSS_LAYER_KIND(Map_Line)
TERRAVOSS_LAYER_KIND(Map_bezier)
TERRAVOSS_LAYER_KIND(Map_Word)
#undef TERRAVOSS_LAYER_KIND

Map_Layer::Map_Layer() : mLayer(records::new_layer_info()), mCompose(1) {
    // Position 0 of every list holds an object that is never drawn, listed,
    // hit or saved.
    layer::for_each_kind([this](auto tag) {
        using Shape = typename decltype(tag)::type;
        // With position 0 taken, the first real object lands at index 1 and size() - 1 is the
        // number of objects, deleted ones included.
        list_of<Shape>().push_back(std::make_unique<Shape>());
    });

    mObj.kind = 0;
    // Index 0 stands for no selection; Copy_Obj and Del_Obj return at once on it.
    mObj.index = 0;
    mObj.count = 0;
    mObj.points = records::VbArray<records::PtInfo>::of(0, {records::PtInfo{0, 0}});
    mObj.opaque = records::kTrue;
    mObj.spareI = 0;
    mObj.areaText = "0";
    mObj.lengthText = "0";
    mObj.scale = 0.0f;
    mObj.NowPt = 0;
    mObj.dlgMode = "0";
    mObj.pickedLine = 0;
    mObj.spareS = "0";

    // The first DrawerLayer plays into this recording, while mLayerRecorded is still unset; each
    // later call opens one of its own.
    mLayerDC = gdi::create_recording_dc();
}

Map_Layer::~Map_Layer() {
    release_parts();
    if (mLayerMeta != platform::kNoHandle) gdi::delete_metafile(mLayerMeta);
    // DrawerLayer leaves mLayerDC empty when it finishes, so a recording is still open here only
    // if none was completed since it was opened. Closing it can yield a metafile, which has to be
    // deleted too.
    if (mLayerDC != platform::kNoHandle) {
        const platform::Handle left = gdi::close_recording(mLayerDC);
        if (left != platform::kNoHandle) gdi::delete_metafile(left);
    }
}

records::LayerInfo Map_Layer::layerM() const { return mLayer; }

void Map_Layer::layerM(const records::LayerInfo& vNewValue) {
    // Only these four fields are taken over; whatever else mLayer holds stays as it was.
    mLayer.deleted = vNewValue.deleted;
    mLayer.visible = vNewValue.visible;
    mLayer.name = vNewValue.name;
    mLayer.name2 = vNewValue.name2;
}

records::ComposeInfo& Map_Layer::group_at(int32_t index) {
    // as_const picks the const overload, so both share one range check; without it this would call
    // itself forever. Casting the const away is sound because the member was called on a non-const
    // layer.
    return const_cast<records::ComposeInfo&>(std::as_const(*this).group_at(index));
}

const records::ComposeInfo& Map_Layer::group_at(int32_t index) const {
    // Index 0 passes, as the constructor gives mCompose one element there. With three elements, 0
    // to 2 pass and 3 throws.
    if (index < 0 || static_cast<size_t>(index) >= mCompose.size())
        throw platform::Error("subscript out of range: no group " + std::to_string(index));
    return mCompose[static_cast<size_t>(index)];
}

// The caller's record is changed in place, so after the call it carries the id and name the object
// was stored under. The first object of a kind keeps both as given; later ones get a single text
// for both, made from the proposed name. Deleted objects still count, since they stay in the list.
template <class Shape>
void Map_Layer::add_object(typename Shape::RecordType& record) {
    if (list_of<Shape>().size() > 1) {
        // From the second object of a kind on, id and name become unique.
        const std::string id = unique_id<Shape>(record.name);
        record.id = id;
        record.name = id;
    }
    // Asked before the list changes, so that pick_box_changed learns the state from before this
    // object was added.
    const bool boxesCurrent = pick_boxes_current();
    const int32_t index = append_object<Shape>(record);
    pick_box_changed(layer::ShapeKind<Shape>::code, static_cast<size_t>(index), boxesCurrent);
    DrawerLayer();
}

// The object keeps its place and is only flagged: deleting 2 of 3 leaves the third at index 3, so
// indexes held elsewhere stay valid. Its recording needs no renewal, because DrawerLayer passes
// over deleted records.
template <class Shape>
void Map_Layer::del_object(int32_t index) {
    Shape& shape = object_at<Shape>(index);
    typename Shape::RecordType record = shape.record();
    record.deleted = records::kTrue;
    const bool boxesCurrent = pick_boxes_current();
    layer::ShapeKind<Shape>::store(shape, record);
    pick_box_changed(layer::ShapeKind<Shape>::code, static_cast<size_t>(index), boxesCurrent);
    DrawerLayer();
}

template <class Shape>
void Map_Layer::mody_object(int32_t index, const typename Shape::RecordType& record) {
    Shape& shape = object_at<Shape>(index);
    const bool boxesCurrent = pick_boxes_current();
    layer::ShapeKind<Shape>::store(shape, record);
    // Must come before DrawerLayer, which re-records a part only when the handles of its objects'
    // recordings differ from those it played before.
    layer::ShapeKind<Shape>::rerecord(shape);
    pick_box_changed(layer::ShapeKind<Shape>::code, static_cast<size_t>(index), boxesCurrent);
    DrawerLayer();
}

void Map_Layer::Add_Angle(records::AngleInfo& ma) { add_object<Map_angle>(ma); }
// The second argument has no effect in the Del members, nor has the last one in the Mody members.
void Map_Layer::Del_Angle(int32_t IndexA, int32_t) { del_object<Map_angle>(IndexA); }
void Map_Layer::Mody_Angle(int32_t IndexA, const records::AngleInfo& ma, int32_t) {
    mody_object<Map_angle>(IndexA, ma);
}

void Map_Layer::Add_Tangle(records::TangleInfo& mt) { add_object<Map_Tangle>(mt); }
void Map_Layer::Del_Tangle(int32_t IndexT, int32_t) { del_object<Map_Tangle>(IndexT); }
void Map_Layer::Mody_Tangle(int32_t IndexT, const records::TangleInfo& mt, int32_t) {
    mody_object<Map_Tangle>(IndexT, mt);
}

void Map_Layer::Add_Circle(records::CircleInfo& mc) { add_object<Map_Circle>(mc); }
void Map_Layer::Del_Circle(int32_t IndexC, int32_t) { del_object<Map_Circle>(IndexC); }
void Map_Layer::Mody_Circle(int32_t IndexC, const records::CircleInfo& mc, int32_t) {
    mody_object<Map_Circle>(IndexC, mc);
}

// TangleToLine and LineToLine pass a record still bearing its source's id and name, and leave it
// to this call to make them unique among the lines.
void Map_Layer::Add_Line(records::LineInfo& mL) { add_object<Map_Line>(mL); }
void Map_Layer::Del_Line(int32_t IndexL, int32_t) { del_object<Map_Line>(IndexL); }
void Map_Layer::Mody_Line(int32_t IndexL, const records::LineInfo& mL, int32_t) {
    mody_object<Map_Line>(IndexL, mL);
}

void Map_Layer::Add_Bezier(records::BezierInfo& mb) { add_object<Map_bezier>(mb); }
void Map_Layer::Del_Bezier(int32_t IndexB, int32_t) { del_object<Map_bezier>(IndexB); }
void Map_Layer::Mody_Bezier(int32_t IndexB, const records::BezierInfo& mb, int32_t) {
    mody_object<Map_bezier>(IndexB, mb);
}

void Map_Layer::Add_Word(records::WordInfo& mw) { add_object<Map_Word>(mw); }
void Map_Layer::Del_Word(int32_t IndexW, int32_t) { del_object<Map_Word>(IndexW); }
void Map_Layer::Mody_Word(int32_t IndexW, const records::WordInfo& mw, int32_t) {
    mody_object<Map_Word>(IndexW, mw);
}

}  // namespace document
