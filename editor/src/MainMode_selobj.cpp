// The current-object record: clearing it, loading it from the document,
// copying it into its kind's record and setting it up for a new object.
#include <optional>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "platform/error.h"

namespace editor {

namespace {

// The record the document hands out for its selection; without a selection of
// that kind there is none, and copying it is an error.
template <class T>
T Selected(std::optional<T> record) {
    // Thrown before the caller's assignment takes place, so the SelAngle, SelTangle or other
    // record being loaded keeps its previous contents.
    if (!record) throw platform::Error("object variable not set: the document has no such selection");
    return *std::move(record);
}
// Takes the accessors that return a plain record. For an optional argument both templates match
// and the one above wins as the more specialised, so GetSelObj can wrap each accessor the same
// way.
template <class T>
T Selected(T record) {
    return record;
}

// points[0 .. count-1] := from[0 .. count-1], one by one.
void CopyPoints(records::VbArray<PtInfo>& to, const records::VbArray<PtInfo>& from, int32_t count) {
    // The target is resized before the loop so that each write falls inside its bounds: a count of
    // 3 gives slots 0, 1 and 2. The source must hold those same indices.
    to.redim(0, count - 1);
    for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

// The fields shared by every record with an outline (all kinds but text).
template <class Rec>
void FromOpen(records::ObjInfo& o, const Rec& r) {
    // Neither kind nor index is copied here; the caller has them in SelObj already, and they chose
    // the record being read. The fill fields also stay as they were, which matters for polylines
    // and curves.
    o.id = r.id;
    o.name = r.name;
    o.opaque = r.opaque;
    o.count = r.count;
    o.lineStyle = r.lineStyle;
    o.lineColor = r.lineColor;
    CopyPoints(o.points, r.points, r.count);
}
template <class Rec>
void ToOpen(Rec& r, const records::ObjInfo& o) {
    r.id = o.id;
    r.name = o.name;
    r.opaque = o.opaque;
    r.count = o.count;
    r.lineStyle = o.lineStyle;
    r.lineColor = o.lineColor;
    CopyPoints(r.points, o.points, o.count);
    // These three are not taken from SelObj. Fixed values are written each time, so nothing from
    // an earlier use of the record stays in them.
    r.groupIndex = 0;
    r.spareS1 = "0";
    r.spareL1 = 0;
}

// The rectangle, polygon and circle records add their fill.
template <class Rec>
void FromClosed(records::ObjInfo& o, const Rec& r) {
    FromOpen(o, r);
    o.fillStyle = r.fillStyle;
    o.fillColor = r.fillColor;
}
template <class Rec>
void ToClosed(Rec& r, const records::ObjInfo& o) {
    ToOpen(r, o);
    r.fillStyle = o.fillStyle;
    r.fillColor = o.fillColor;
}

}  // namespace

// Resets the SelObj record alone: the document is not told and nothing is repainted. ClearSelObj
// and PrepareNewObj both follow it with objM to bring the document into line.
void MainModule::ClearSelObjFields() {
    // Kind 0 together with index 0 stands for no selection; SetMenuState requires both to be
    // nonzero before it enables the commands that act on an object.
    SelObj.kind = 0;
    SelObj.index = 0;
    SelObj.count = 0;
    // One slot, 0 to 0, stays allocated while count is 0. The number of valid points is therefore
    // given by count, not by the array bounds.
    SelObj.points = records::VbArray<PtInfo>::with_bounds(0, 0);
    SelObj.id.clear();
    SelObj.name.clear();
    SelObj.opaque = kTrue;
    SelObj.spareI = 0;
    SelObj.lineStyle = 1;
    SelObj.lineColor = 0;
    SelObj.fillStyle = 0;
    SelObj.fillColor = 0;
    SelObj.text.clear();
    SelObj.size = 0;
    SelObj.fontName.clear();
    SelObj.areaText = "0";
    SelObj.lengthText = "0";
    SelObj.NowPt = 0;
    SelObj.dlgMode = "0";
    SelObj.pickedLine = 0;
    SelObj.spareS = "0";
}

// The order matters: the fields are emptied first, the document then receives the emptied record,
// and the picture is painted last, so that painting starts from a state without a selection.
void MainModule::ClearSelObj() {
    IfDrawing = kFalse;
    ClearSelObjFields();
    NowKivo().objM(SelObj);
    // Without an open document or a work window the state is still cleared and only the painting
    // is left out.
    if (IfOpen != kFalse) {
        if (WORKFrm* work = WORKFrm::instance()) MainFrmCon::PaintWork(*work->workPic, ShowGrid);
    }
}

// SelObj.kind must be set before the call, because it decides which record is fetched. The record
// is kept whole in its Sel... member and its fields are then spread over SelObj. A kind outside
// the switch leaves the remaining fields untouched.
void MainModule::GetSelObj() {
    document::Map_Kivo& kivo = NowKivo();
    // The document is given the current selection first, since angleM() and the other accessors
    // answer for the selection the document holds.
    kivo.objM(SelObj);
    switch (SelObj.kind) {
    case records::ObjAngle:
        SelAngle = Selected(kivo.angleM());
        FromClosed(SelObj, SelAngle);
        break;
    case records::ObjTangle:
        SelTangle = Selected(kivo.tangleM());
        FromClosed(SelObj, SelTangle);
        break;
    case records::ObjCircle:
        SelCircle = Selected(kivo.circleM());
        FromClosed(SelObj, SelCircle);
        break;
    case records::ObjLine:
        SelLine = Selected(kivo.lineM());
        FromOpen(SelObj, SelLine);
        break;
    case records::ObjBezier:
        SelBezier = Selected(kivo.bezierM());
        FromOpen(SelObj, SelBezier);
        break;
    case records::ObjWord:
        SelWord = Selected(kivo.wordM());
        // A text has no line style or fill of its own here. Its colour travels in lineColor, and
        // PutSelObj maps it back the same way.
        SelObj.id = SelWord.id;
        SelObj.name = SelWord.name;
        SelObj.opaque = SelWord.opaque;
        SelObj.count = SelWord.count;
        SelObj.lineColor = SelWord.color;
        SelObj.text = SelWord.text;
        SelObj.size = SelWord.size;
        SelObj.fontName = SelWord.fontName;
        CopyPoints(SelObj.points, SelWord.points, SelWord.count);
        break;
    case records::ObjCompose:
        SelCompose = Selected(kivo.composeM());
        // A group borrows the fields of an ordinary object: visible travels in opaque, and the box
        // with its boxCount in points and count. The id is not loaded.
        SelObj.name = SelCompose.name;
        SelObj.opaque = SelCompose.visible;
        SelObj.count = SelCompose.boxCount;
        CopyPoints(SelObj.points, SelCompose.box, SelCompose.boxCount);
        break;
    default: break;
    }
}

// The reverse of GetSelObj, but it stops at the Sel... record of the current kind. The document
// changes only when a caller passes that record on, as the rotate dialog does with Mody_Line and
// its siblings.
void MainModule::PutSelObj() {
    switch (SelObj.kind) {
    case records::ObjAngle: ToClosed(SelAngle, SelObj); break;
    case records::ObjTangle: ToClosed(SelTangle, SelObj); break;
    case records::ObjCircle: ToClosed(SelCircle, SelObj); break;
    case records::ObjLine: ToOpen(SelLine, SelObj); break;
    case records::ObjBezier: ToOpen(SelBezier, SelObj); break;
    case records::ObjWord:
        SelWord.id = SelObj.id;
        SelWord.name = SelObj.name;
        SelWord.opaque = SelObj.opaque;
        SelWord.count = SelObj.count;
        SelWord.color = SelObj.lineColor;
        SelWord.text = SelObj.text;
        SelWord.size = SelObj.size;
        SelWord.fontName = SelObj.fontName;
        CopyPoints(SelWord.points, SelObj.points, SelObj.count);
        SelWord.groupIndex = 0;
        SelWord.spareS1 = "0";
        SelWord.spareL1 = 0;
        break;
    case records::ObjCompose:
        // Only these four members are overwritten; the rest of SelCompose stays as last loaded, so
        // the group has to be loaded before it is written back.
        SelCompose.name = SelObj.name;
        SelCompose.visible = SelObj.opaque;
        SelCompose.boxCount = SelObj.count;
        CopyPoints(SelCompose.box, SelObj.points, SelObj.count);
        break;
    default: break;
    }
}

// Relies on SelObj.kind being set already and leaves points and count alone. Groups and unknown
// kinds get no defaults.
void MainModule::SetObjDefault() {
    const int32_t kind = SelObj.kind;
    switch (kind) {
    case records::ObjAngle:
    case records::ObjTangle:
    case records::ObjCircle:
        SelObj.id = SelObj.name = records::obj_name_proposal(kind);
        SelObj.opaque = kTrue;
        // Closed shapes accept default line styles up to 10 and fall back to 1 above that: 10
        // stays 10, 12 becomes 1. Polylines and curves below take the default unchanged.
        SelObj.lineStyle = ObjDefault.lineStyle > 10 ? 1 : ObjDefault.lineStyle;
        SelObj.fillStyle = ObjDefault.fillStyle;
        SelObj.lineColor = ObjDefault.lineColor;
        SelObj.fillColor = ObjDefault.fillColor;
        break;
    case records::ObjLine:
    case records::ObjBezier:
        SelObj.id = SelObj.name = records::obj_name_proposal(kind);
        SelObj.lineStyle = ObjDefault.lineStyle;
        SelObj.opaque = kTrue;
        SelObj.lineColor = ObjDefault.lineColor;
        break;
    case records::ObjWord:
        SelObj.id = SelObj.name = records::obj_name_proposal(kind);
        SelObj.text = ObjDefault.text;
        SelObj.lineColor = ObjDefault.lineColor;
        SelObj.opaque = kTrue;
        SelObj.size = ObjDefault.size;
        SelObj.fontName = ObjDefault.fontName;
        break;
    default: break;
    }
}

// Clearing sets kind to 0 and dlgMode to "0", so both are assigned afterwards, and SetObjDefault
// comes last because it branches on the kind.
void MainModule::PrepareNewObj(int32_t kind) {
    ClearSelObjFields();
    NowKivo().objM(SelObj);  // the document forgets any selection it still holds
    SelObj.dlgMode = "1";
    SelObj.kind = kind;
    SetObjDefault();
}

}  // namespace editor
