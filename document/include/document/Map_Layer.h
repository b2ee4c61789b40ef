#pragma once
// One layer of a map document: the objects of the six kinds in 1-based lists
// (one per kind, position 0 never holding a real object), the groups, the
// layer header, the selection record and the layer's own recording, made by
// playing the recordings of its objects.
//
// Lists only grow: adding appends, deleting marks the record, and an object
// keeps its index for the life of the layer. Whoever changes the layer
// re-records it before returning; the document then re-records itself.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/Map_Circle.h"
#include "document/Map_Line.h"
#include "document/Map_Tangle.h"
#include "document/Map_Word.h"
#include "document/Map_angle.h"
#include "document/Map_bezier.h"
#include "platform/error.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

// A box in map pixels, edges included, that an object cannot be hit outside.
struct PickBox {
    int64_t left, top, right, bottom;
    // Taken from the stored points where the outline is made from other
    // points (a curve's): the box of those is made when a pick first falls
    // inside this one.
    bool rough = false;
};

class Map_Layer {
public:
    Map_Layer();
    ~Map_Layer();
    Map_Layer(const Map_Layer&) = delete;
    Map_Layer& operator=(const Map_Layer&) = delete;

    // ---- header -------------------------------------------------------------
    // A copy of the header, counts included.
    records::LayerInfo layerM() const;
    // Takes deleted, visible, name and name2; the counts and spares stay.
    void layerM(const records::LayerInfo& vNewValue);

    // ---- selection and object list -------------------------------------
    // Every object and group in one list: rectangles, polygons, circles,
    // polylines, curves, texts (each by index, deleted ones included), groups.
    records::LayerObjList layerObjM() const;
    // The selection record as stored.
    records::ObjInfo objM() const;
    // Stores a selection, fills its texts from the selected object and loads
    // its points; kind 0 or index 0 clears it.
    void objM(const records::ObjInfo& vNewValue);
    // The selected object's record when the selection is of that kind and its
    // index is not 0; no value otherwise.
    std::optional<records::AngleInfo> angleM() const;
    std::optional<records::TangleInfo> tangleM() const;
    std::optional<records::CircleInfo> circleM() const;
    std::optional<records::LineInfo> lineM() const;
    std::optional<records::BezierInfo> bezierM() const;
    std::optional<records::WordInfo> wordM() const;
    std::optional<records::ComposeInfo> composeM() const;

    // ---- adding, deleting and replacing objects ------------------------
    // Add_ appends an object (from the second object of a kind on under an id
    // and name made unique against the kind's ids; both written back into the
    // caller's record), records it and re-records the layer. Del_ marks the
    // object deleted; Mody_ replaces its whole record and re-records it. Both
    // re-record the layer. Ifrecord is not read. An index below 0 or beyond
    // the kind's count throws platform::Error before anything changes.
    void Add_Angle(records::AngleInfo& ma);
    void Del_Angle(int32_t IndexA, int32_t Ifrecord);
    void Mody_Angle(int32_t IndexA, const records::AngleInfo& ma, int32_t Ifrecord);
    void Add_Tangle(records::TangleInfo& mt);
    void Del_Tangle(int32_t IndexT, int32_t Ifrecord);
    void Mody_Tangle(int32_t IndexT, const records::TangleInfo& mt, int32_t Ifrecord);
    void Add_Circle(records::CircleInfo& mc);
    void Del_Circle(int32_t IndexC, int32_t Ifrecord);
    void Mody_Circle(int32_t IndexC, const records::CircleInfo& mc, int32_t Ifrecord);
    void Add_Line(records::LineInfo& mL);
    void Del_Line(int32_t IndexL, int32_t Ifrecord);
    void Mody_Line(int32_t IndexL, const records::LineInfo& mL, int32_t Ifrecord);
    void Add_Bezier(records::BezierInfo& mb);
    void Del_Bezier(int32_t IndexB, int32_t Ifrecord);
    void Mody_Bezier(int32_t IndexB, const records::BezierInfo& mb, int32_t Ifrecord);
    void Add_Word(records::WordInfo& mw);
    void Del_Word(int32_t IndexW, int32_t Ifrecord);
    void Mody_Word(int32_t IndexW, const records::WordInfo& mw, int32_t Ifrecord);

    // ---- drawing ------------------------------------------------------------
    // Re-records the layer: first the members of the shown groups, group by
    // group, then the live ungrouped objects; within each, the kinds in the
    // order rectangle, polygon, circle, polyline, curve, text, by index.
    void DrawerLayer();
    // Plays the layer's recording into mHdc when the layer is visible and not
    // deleted. 1, or 0 when playing failed.
    int32_t paintLayer(platform::Handle mHdc) const;

    // ---- document file block (Map_Layer_file.cpp) ----
    // Fm holds the bytes of the open document file.
    // Appends this layer's block: the header with the counts of the live
    // entries, the live groups, then the live objects kind by kind
    // (rectangles, polygons, circles, polylines, curves, texts). A record
    // that cannot be packed throws platform::Error and appends nothing.
    void inFile(std::vector<uint8_t>& Fm) const;
    // Reads one layer block at Fpos into this layer, replacing its header,
    // objects and groups, relinks the group members by name, re-records the
    // layer and moves Fpos past the block. A damaged block throws
    // platform::Error and leaves the layer and Fpos as they were.
    void outFile(const std::vector<uint8_t>& Fm, size_t& Fpos);
    // ---- end of document file block ----

    // ---- hit tests, groups, clipboard, moves and conversions ----
    // (Map_Layer_hits.cpp, Map_Layer_groups.cpp, Map_Layer_clip.cpp,
    // Map_Layer_move.cpp, Map_Layer_convert.cpp)

    // Makes the first object under (X, Y) the selection: texts, curves,
    // polylines, circles, polygons, rectangles (each kind by index, live
    // ungrouped objects only), then the shown live groups whose box holds the
    // point strictly inside. A miss clears the selection. mScale (the map
    // scale 1:N) serves the measurement texts and becomes the selection's.
    void GetObj(int32_t X, int32_t Y, float mScale);
    // NowPt := the 1-based number of the selected object's first point that
    // lies at most 2 pixels off (X, Y) on both axes; 0 when none does, and
    // when nothing, a group or no existing object is selected.
    void GetPt(int32_t X, int32_t Y);

    // The candidate group of what the closed outline pt(0 .. PTI-1) encloses:
    // the live, ungrouped, opaque objects whose points all lie inside, then
    // the members of the shown live groups whose box lies inside, by name and
    // kind. With IsDo > 0 those groups are dissolved. Built in the layer's
    // group work record, of which it returns a copy.
    records::ComposeInfo Get_compOBJ(const std::vector<records::PtInfo>& pt, int32_t PTI,
                                     int32_t IsDo);
    // Appends a group made from a candidate naming at least two members: a
    // name made unique from "com1", the objects bearing the member names
    // stamped with its index, its box taken from their points. Nothing is
    // redrawn. A candidate whose name lists lack a counted name throws
    // platform::Error before anything changes.
    void Add_compose(const records::ComposeInfo& mCmp, int32_t Ifrecord);
    // Deletes the members of group CompI (through the deleting members) and
    // marks the group deleted.
    void Del_compose(int32_t CompI, int32_t Ifrecord);
    // Frees the members of group CompI and marks the group deleted; nothing
    // is redrawn.
    void Dis_compose(int32_t CompI, int32_t Ifrecord);
    // Renames the group, sets its visible flag and maps its members from the
    // old box onto mpt(0) .. mpt(1). Everything is computed first: a failure
    // (no such group, no corners, an old box without size, an overflow)
    // throws platform::Error and changes nothing.
    void Mody_compose(int32_t IndexComp, const std::string& CompN, records::Flag Dvisible,
                      const records::VbArray<records::PtInfo>& mpt, int32_t Ifrecord);

    // The clipboard file (Edit_File in the data folder). Copy_Obj writes the
    // selected object, or the selected group and its members; Paste_Obj adds
    // what the file holds under fresh names, its top-left moved to
    // (Off_X, Off_Y) when ifMove is -1, in place (and the offsets set to 0)
    // when ifMove is 0; a damaged file throws platform::Error and adds
    // nothing. Del_Obj deletes the selected object or group; Cut_Obj copies,
    // then deletes. None of them changes the selection.
    void Copy_Obj();
    void Paste_Obj(int32_t& Off_X, int32_t& Off_Y, records::Flag ifMove);
    void Del_Obj();
    void Cut_Obj();

    // Shift every live ungrouped object and every live group by OffsetI
    // pixels along x (XorY 1) or y (XorY 2); scale every coordinate by mScale
    // about (0, 0), text sizes with it. Computed first: an overflow throws
    // platform::Error and leaves the layer as it was.
    void MoveLayer(int32_t OffsetI, int32_t XorY, int32_t Ifrecord);
    void ScaleLayer(float mScale, int32_t Ifrecord);

    // New objects made from existing ones in the default style, added under
    // names made unique from their source's: a polygon from a polyline of at
    // least 3 points, a polyline from a polygon, and one polyline from mml's
    // points followed by mL's.
    void LineToTangle(const records::LineInfo& mL);
    void TangleToLine(const records::TangleInfo& mt);
    void LineToLine(const records::LineInfo& mL, const records::LineInfo& mml);

private:
    friend class Map_Kivo;
    // Worked out before anything changes (Map_Layer_groups.h).
    struct ComposePlan;   // Mody_compose: the group's new fields and member records
    struct GroupingPlan;  // Add_compose: the new group and the objects it stamps
    struct LayerPlan;     // MoveLayer, ScaleLayer: the new records and group plans
    struct RecordSnapshot;  // records a change replaced, to put back after a failure

    ComposePlan plan_compose(int32_t IndexComp, const std::string& CompN,
                             records::Flag Dvisible,
                             const records::VbArray<records::PtInfo>& mpt) const;
    void apply_compose(const ComposePlan& plan);
    GroupingPlan plan_grouping(const records::ComposeInfo& candidate) const;
    void apply_grouping(const GroupingPlan& plan);
    void undo_grouping(const GroupingPlan& plan);
    LayerPlan plan_scale(float mScale) const;
    // The plan that maps every point through change(p), and then hands each
    // new record of an ungrouped object to finish(record).
    template <class Change, class Finish>
    LayerPlan plan_reshape(const Change& change, const Finish& finish) const;
    // The group plans of a reshape alone.
    template <class Change>
    std::vector<ComposePlan> plan_groups(const Change& change) const;
    // Stores the plan's records and returns what they replaced (the planned
    // objects' and the reshaped group members' records, and the groups), for
    // restore_records. The records are exchanged, not copied: the plan is
    // left holding the old ones. A failure on the way puts the layer back.
    RecordSnapshot apply_layer_plan(LayerPlan& plan);
    // MvKivo's and ScaleKivo's change of one layer, with what it replaced.
    RecordSnapshot shift_layer(int32_t Dx, int32_t DY);
    // Moves the listed objects (by kind slot) where they are held and
    // re-records them; their points must have been checked for the move.
    void shift_in_place(const std::array<std::vector<int32_t>, 6>& objects, int32_t Dx, int32_t DY);
    // Runs change(), applies the plan's groups (keeping the members' records
    // in `replaced`) and records the layer; a failure puts back `replaced`.
    template <class Change>
    void finish_layer_change(const LayerPlan& plan, RecordSnapshot& replaced, Change&& change);
    RecordSnapshot scale_layer(float mScale);
    // Frees the members of group CompI, deleting each as well when
    // deleteMembers, and marks the group deleted.
    void release_group(int32_t CompI, bool deleteMembers);
    void restore_records(const RecordSnapshot& snapshot);
    // The clipboard file's path.
    std::string GetEditFile() const;

    // The group work record: the last candidate, or group made or pasted.
    records::ComposeInfo composeWork;

public:
    // ---- end of hit tests, groups, clipboard, moves and conversions ----

protected:
    template <class Shape>
    using ShapeList = std::vector<std::unique_ptr<Shape>>;

    // Appends an object holding `record` (through its record property) and
    // records it, without making its name unique and without re-recording the
    // layer. Returns its index. Readers of stored layers build their lists so.
    template <class Shape>
    int32_t append_object(const typename Shape::RecordType& record);
    // The same without the recording, for readers that record many objects at
    // once afterwards (layer::rerecord_each).
    template <class Shape>
    int32_t append_unrecorded(const typename Shape::RecordType& record);

    // The list of a kind and the header count that mirrors its length (the
    // count is defined with the kind table in the layer's sources).
    template <class Shape>
    ShapeList<Shape>& list_of() {
        return const_cast<ShapeList<Shape>&>(std::as_const(*this).template list_of<Shape>());
    }
    template <class Shape>
    const ShapeList<Shape>& list_of() const {
        if constexpr (std::is_same_v<Shape, Map_angle>) return mAngle;
        else if constexpr (std::is_same_v<Shape, Map_Tangle>) return mTangle;
        else if constexpr (std::is_same_v<Shape, Map_Circle>) return mCircle;
        else if constexpr (std::is_same_v<Shape, Map_Line>) return mLine;
        else if constexpr (std::is_same_v<Shape, Map_bezier>) return mBezier;
        else return mWord;
    }
    template <class Shape>
    int32_t& count_of();

    // The object at a 1-based index of its list (0 reaches the unused slot);
    // throws platform::Error outside 0 .. count.
    template <class Shape>
    Shape& object_at(int32_t index) {
        return const_cast<Shape&>(std::as_const(*this).template object_at<Shape>(index));
    }
    template <class Shape>
    const Shape& object_at(int32_t index) const {
        const ShapeList<Shape>& list = list_of<Shape>();
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            throw platform::Error("subscript out of range: no object " + std::to_string(index));
        return *list[static_cast<size_t>(index)];
    }

    // The group at a 1-based index (0 reaches the unused slot); throws
    // platform::Error outside 0 .. composeCount.
    records::ComposeInfo& group_at(int32_t index);
    const records::ComposeInfo& group_at(int32_t index) const;

    // id and name unique among the ids of a kind: the proposal itself when no
    // id equals it, else the proposal followed by 1, 2, 3 ..., the first free.
    template <class Shape>
    std::string unique_id(const std::string& proposal) const;

private:
    // The ids of one kind as last counted, kept current through the change
    // marks, so that a unique id costs what changed and the names tried.
    struct IdCount {
        std::vector<std::string> ids;                       // by index, 0 unused
        std::unordered_map<std::string, size_t> holders;    // id -> objects with it
        // proposal -> a number k such that proposal + 1 .. proposal + (k - 1)
        // were all taken when it was found; dropped when an id goes away.
        std::unordered_map<std::string, size_t> nextTry;
    };
    // Brings the count of a kind up to date with its list.
    template <class Shape>
    IdCount& counted_ids() const;
    mutable std::array<IdCount, 6> mIds;
    mutable std::array<bool, 6> mIdsStale{};
    mutable const ShapeChanges* mIdsFrom = nullptr;

protected:

    records::LayerInfo mLayer;
    // Where the objects below report their changes; made before them and so
    // gone after them.
    std::unique_ptr<ShapeChanges> mChanges = std::make_unique<ShapeChanges>();
    ShapeList<Map_angle> mAngle;
    ShapeList<Map_Tangle> mTangle;
    ShapeList<Map_Circle> mCircle;
    ShapeList<Map_Line> mLine;
    ShapeList<Map_bezier> mBezier;
    ShapeList<Map_Word> mWord;
    std::vector<records::ComposeInfo> mCompose;  // position 0 holds no group
    records::ObjInfo mObj;

    // The layer's recording.
    platform::Handle mLayerDC = platform::kNoHandle;    // open recording context
    platform::Handle mLayerMeta = platform::kNoHandle;  // last closed recording
    bool mLayerRecorded = false;

private:
    // A part of the layer's drawing recorded once and played by every layer
    // recording while the object recordings it plays stay the same. Closed
    // recordings never change and their handles are never reused, so the
    // handles played identify what a part draws.
    struct DrawPart {
        std::vector<platform::Handle> played;
        platform::Handle recording = platform::kNoHandle;
    };
    // Ungrouped objects are recorded in parts of this many consecutive
    // indexes of one kind, so a change re-records one part, not the layer.
    static constexpr size_t kPartSize = ShapeChanges::kPartSize;

    // Re-records `part` through paint(dc) when it would now play other object
    // recordings than before (`played`, in order), then plays it into the
    // layer's recording context.
    template <class Paint>
    void play_part(DrawPart& part, std::vector<platform::Handle>& played, Paint&& paint);
    void release_parts();

    DrawPart mGroupPart;                     // members of the shown groups
    std::array<std::vector<DrawPart>, 6> mKindParts;  // ungrouped objects, kinds in drawing order
    // The change marks and the list lengths the parts were last made from:
    // only the parts marked since, or whose range of indexes changed, are
    // looked at again.
    const ShapeChanges* mPartsFrom = nullptr;
    std::array<size_t, 6> mPartsObjects{};

    template <class Shape>
    void add_object(typename Shape::RecordType& record);
    template <class Shape>
    void del_object(int32_t index);
    template <class Shape>
    void mody_object(int32_t index, const typename Shape::RecordType& record);

    // The pick boxes (Map_Layer_hits.cpp): per kind and index, the box of an
    // object's points widened by all its outline can add, outside which it
    // cannot be hit. They are current while no shape record anywhere has
    // changed since they were made (and the text reach, which follows the
    // screen, is the same); else the next pick makes anew those of the objects
    // changed since. A change the layer makes to one object brings that
    // object's box up to date at once.
    struct PickBoxes {
        std::array<std::vector<PickBox>, 6> kinds;  // kinds in drawing order, position 0 unused
        uint64_t changes = 0;                       // the record change count they hold for
        int64_t textReach = 0;
        bool made = false;
    };
    PickBoxes mPickBoxes;
    bool pick_boxes_current() const;
    // Made, for the lists as long as they are now.
    bool pick_boxes_sized() const;
    void make_pick_boxes(int64_t textReach);
    // Makes again the boxes of the objects changed since the boxes were
    // current; a change elsewhere (another layer's object, a shape in no
    // layer) leaves the others as they are.
    void renew_changed_boxes();
    // After a change of object `index` of kind code `kind`, and of nothing
    // else, since `wasCurrent` was taken from pick_boxes_current().
    void pick_box_changed(int32_t kind, size_t index, bool wasCurrent);

    // Loads count and points of the selection record from the selected object.
    void LoadSelObj();
    // LoadSelObj on a given selection record.
    void load_selection(records::ObjInfo& selection) const;
};

}  // namespace document
