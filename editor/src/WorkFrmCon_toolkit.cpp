// Steps shared by the canvas tools that work on existing objects.
#include "WorkFrmCon_toolkit.h"

#include <exception>
#include <optional>

#include "MainFrmCon_commands.h"
#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"

namespace editor::WorkFrmCon {

// Assigns a fresh object over the existing one instead of replacing it, so the Tools reference
// stays valid.
void ToolState::ZeroForTests() { *this = ToolState(); }

// Allocated once and never deleted, so no destructor ends its life at exit while other static
// objects may still refer to it.
ToolState& Tools = *new ToolState();

namespace toolkit {

// n is a count, not an upper bound: 2 gives slots 0 and 1.
void Redim(Points& a, int32_t n) { a.redim(0, n - 1); }

void Shrink(Points& a) { a.redim(0, 0); }

// Cuts a larger buffer down to the points in use: from 2001 slots with count 3, the copy has
// bounds 0 to 2.
Points FirstPoints(const Points& from, int32_t count) {
    Points copy = Points::with_bounds(0, count - 1);
    for (int32_t i = 0; i < count; ++i) copy[i] = from[i];
    return copy;
}

PtInfo CanvasPoint(float X, float Y) { return {platform::round_half_even(X), platform::round_half_even(Y)}; }

// Undoes the scroll offset in a document point: x 500 with ScrollX 120 lands at canvas x 380.
PtInfo ToCanvas(PtInfo doc) {
    return {platform::checked_sub(doc.x, MainMode.ScrollX), platform::checked_sub(doc.y, MainMode.ScrollY)};
}

PtInfo Shifted(PtInfo p, PtInfo from, PtInfo to) {
    const int32_t dx = platform::checked_sub(to.x, from.x);
    const int32_t dy = platform::checked_sub(to.y, from.y);
    return {platform::checked_add(p.x, dx), platform::checked_add(p.y, dy)};
}

void ShowEdge(platform::PictureBox& Pic, int32_t kind, const std::vector<PtInfo>& pts, int32_t count,
              int32_t size, const std::string& text, int32_t nowPt) {
    // The outline reads only what the buffer holds.
    if (count < 0 || static_cast<size_t>(count) > pts.size())
        throw platform::Error("subscript out of range: the outline holds fewer points than its count");
    // Recording must precede the repaint, because the repaint is what plays the outline. The count
    // check stands before both, so a bad count records nothing.
    MainMode.NowKivo().DrawerEadge(kind, pts, count, size, text, nowPt);
    MainFrmCon::PaintWork(Pic, MainMode.ShowGrid);
}

// Points come from WorkPt, but kind, size and text from SelObj, so a changed working copy can be
// shown while the record keeps its own points.
void ShowSelOutline(platform::PictureBox& Pic, int32_t h) {
    const records::ObjInfo& sel = MainMode.SelObj;
    ShowEdge(Pic, sel.kind, MainMode.WorkPt.items(), MainMode.WorkPtCount, sel.size, sel.text, h);
}

void Repaint(platform::PictureBox& Pic) { MainFrmCon::PaintWork(Pic, MainMode.ShowGrid); }

namespace {

// The stored record is live and holds exactly the record's points.
template <class Rec>
bool Describes(const std::optional<Rec>& stored, const records::ObjInfo& sel) {
    if (!stored || stored->deleted != 0 || stored->count != sel.count) return false;
    // A count may exceed the points actually held, so both arrays are measured before the loop
    // indexes them.
    if (sel.count < 0 || sel.points.count() < sel.count || stored->points.count() < sel.count) return false;
    for (int32_t i = 0; i < sel.count; ++i)
        if (!(stored->points[i] == sel.points[i])) return false;
    return true;
}

}  // namespace

// Works in two stages: the record must match the document's selection by kind and index, then the
// stored record of that kind must match it point for point.
bool SelectionIsLive() {
    const records::ObjInfo& sel = MainMode.SelObj;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    const records::ObjInfo held = kivo.objM();
    // Indexes of live objects start at 1; 0 marks an object not yet stored, as in a new figure.
    if (held.kind != sel.kind || held.index != sel.index || sel.index < 1) return false;
    try {
        switch (sel.kind) {
        case records::ObjAngle: return Describes(kivo.angleM(), sel);
        case records::ObjTangle: return Describes(kivo.tangleM(), sel);
        case records::ObjCircle: return Describes(kivo.circleM(), sel);
        case records::ObjLine: return Describes(kivo.lineM(), sel);
        case records::ObjBezier: return Describes(kivo.bezierM(), sel);
        case records::ObjWord: return Describes(kivo.wordM(), sel);
        default: return false;
        }
    } catch (const std::exception&) {
        return false;  // an index past its kind's list
    }
}

namespace {

// The current-object record and every kind's record, as they were.
struct KeptRecords {
    // Takes full copies, since storing can rewrite the kind's record as well as SelObj.
    KeptRecords()
        : sel(MainMode.SelObj),
          angle(MainMode.SelAngle),
          tangle(MainMode.SelTangle),
          circle(MainMode.SelCircle),
          line(MainMode.SelLine),
          bezier(MainMode.SelBezier),
          word(MainMode.SelWord),
          compose(MainMode.SelCompose) {}
    // Restores only the editor's records; the document gets the old state back when Store runs
    // again afterwards.
    void PutBack() const {
        MainMode.SelObj = sel;
        MainMode.SelAngle = angle;
        MainMode.SelTangle = tangle;
        MainMode.SelCircle = circle;
        MainMode.SelLine = line;
        MainMode.SelBezier = bezier;
        MainMode.SelWord = word;
        MainMode.SelCompose = compose;
    }
    records::ObjInfo sel;
    records::AngleInfo angle;
    records::TangleInfo tangle;
    records::CircleInfo circle;
    records::LineInfo line;
    records::BezierInfo bezier;
    records::WordInfo word;
    records::ComposeInfo compose;
};

// The record handed to the document: an object by its kind's member, a group
// through Mody_compose, which carries every member from the old box to the
// new one.
void Store() {
    records::ObjInfo& sel = MainMode.SelObj;
    if (sel.kind != records::ObjCompose) {
        commands::StoreSelObj();
        return;
    }
    // Must come before Mody_compose, whose name and visibility arguments are read from SelCompose,
    // while the new box comes from sel.points.
    MainMode.PutSelObj();
    MainMode.NowKivo().Mody_compose(sel.index, MainMode.SelCompose.name, MainMode.SelCompose.visible,
                                    sel.points, 0);
}

}  // namespace

void StoreSelPoints(const std::vector<PtInfo>& pts, int32_t count) {
    // Checked before anything is written, so a bad count leaves record and document untouched.
    if (count < 0 || static_cast<size_t>(count) > pts.size())
        throw platform::Error("subscript out of range: fewer points than their count");
    // The snapshot has to precede the first write to sel, or PutBack would restore the new points.
    const KeptRecords kept;
    records::ObjInfo& sel = MainMode.SelObj;
    try {
        sel.count = count;
        // The range is copied into its own vector before the assignment, so pts may even be the
        // record's own points. Entries past count are dropped: 5 points with count 3 store the
        // first 3.
        sel.points = Points::of(0, std::vector<PtInfo>(pts.begin(), pts.begin() + count));
        Store();
    } catch (...) {
        // The object may have taken its new record before re-recording its
        // drawing failed: the old record goes back to it.
        kept.PutBack();
        // This second attempt may fail too; its exception is swallowed so that the caller sees the
        // first error.
        try {
            Store();
        } catch (const std::exception&) {
        }
        // The inner handler has ended by now, so this rethrows the error that started the
        // rollback.
        throw;
    }
}

}  // namespace toolkit

}  // namespace editor::WorkFrmCon
