#pragma once
// MainMode: the editor's main module. It holds every piece of editing state
// that the forms, tools and dialogs share (current tool, the one document, the
// current-object record, the defaults for new objects, scroll offsets, flags,
// the current path, the answer of the last message box) in one instance,
// `MainMode`, and the routines that reset it, start the program and show
// messages.
//
// Flags hold -1 (true) or 0 (false). Lists of points are 0-based.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "records/records.h"
#include "records/vb_array.h"
#include "utilities/MAP_filecon.h"

namespace document {
class Map_Kivo;
}

namespace editor {

using records::Flag;
using records::kFalse;
using records::kTrue;
using records::PtInfo;

// The canvas tool held in MainMode.NowTool; 1 to 6 equal the object kinds.
enum ToolCode : int32_t {
    ToolNone = 0,
    ToolAngle = 1,
    ToolTangle = 2,
    ToolCircle = 3,
    ToolLine = 4,
    ToolBezier = 5,
    ToolWord = 6,
    ToolPointer = 7,
    ToolMovePt = 8,
    ToolAddPt = 9,
    ToolDelPt = 10,
    ToolLineToLine = 11,
    ToolRuler = 12,
    ToolCircletool = 13,
    ToolCompose = 14,
    ToolCutLine = 16,
};

// Message-box kinds of ShowMsg and the answers left in MsgResult.
enum MsgKind : int32_t { MsgOk = 1, MsgOkCancel = 2, MsgInformation = 3 };
enum MsgAnswer : int32_t { AnswerOk = 1, AnswerCancel = 2 };

// Button styles kept in MsgStyle.
enum MsgStyleCode : int32_t { StyleOkOnly = 0, StyleOkCancel = 1, StyleInformation = 64 };

// The defaults for new objects, in their order.
struct ObjDefaultInfo {
    int32_t lineStyle = 0;
    records::Colour lineColor = 0;
    int32_t fillStyle = 0;
    records::Colour fillColor = 0;
    std::string text;
    int32_t size = 0;
    std::string fontName;
};

class MainModule {
public:
    MainModule();
    ~MainModule();
    MainModule(const MainModule&) = delete;
    MainModule& operator=(const MainModule&) = delete;

    // ---- state -----------------------------------------------------------------
    int32_t MsgResult = 0;  // 1 OK, 2 Cancel; never reset
    int32_t MsgStyle = 0;   // 0, 1 or 64; never reset
    utilities::RecentList RecentFiles;
    records::BmapInfo BmapCopy;

    records::ObjInfo SelObj;  // the current-object record
    ObjDefaultInfo ObjDefault;
    records::AngleInfo SelAngle;
    records::TangleInfo SelTangle;
    records::CircleInfo SelCircle;
    records::LineInfo SelLine;
    records::BezierInfo SelBezier;
    records::WordInfo SelWord;
    records::ComposeInfo SelCompose;

    int32_t NowTool = ToolNone;
    Flag IfDrawing = kFalse;
    records::VbArray<PtInfo> WorkPt;  // lower bound 0
    int32_t WorkPtCount = 0;
    std::string NowFile;
    Flag ShowRuler = kFalse;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    Flag IfChanged = kFalse;
    records::Colour NowColor = 0;
    Flag ShowGrid = kFalse;
    Flag IfOpen = kFalse;

    // ---- the document ----------------------------------------------------------
    // The one document. Any use while none is held creates an empty one and
    // keeps it; whether a document is open is told by IfOpen alone.
    document::Map_Kivo& NowKivo();
    bool HoldsKivo() const { return static_cast<bool>(kivo_); }
    // Drops the document ("NowKivo := nothing").
    void ReleaseKivo();
    // Makes a document read elsewhere the one document.
    void AdoptKivo(std::unique_ptr<document::Map_Kivo> kivo);

    // ---- start-up and messages -------------------------------------------------
    // The start procedure. CommandLine is the program's argument text, taken
    // whole as one document path (empty: none).
    void Main(const std::string& CommandLine);
    // Shows a message box (kind 1 OK, 2 OK and Cancel, 3 OK with the
    // information icon; any other kind keeps the buttons of the last one) and
    // leaves the answer in MsgResult.
    void ShowMsg(const std::string& prompt, int32_t kind);
    // The splash sequence: "showFlash" when it completes; ends the program
    // (and returns the empty text) when the data file is missing.
    std::string showFlash();
    // The first item of "website.txt"; no value when the file is missing or
    // nothing could be read (after a message).
    std::optional<std::string> GetWebSite();
    void ShowHelp();

    // The path of a file in the editor's data folder.
    std::string DataFile(const std::string& name);

    // ---- resets ---------------------------------------------------------------
    void ResetBmapInfo();
    void ResetDocState();

    // ---- the current object ----------------------------------------------------
    void ClearSelObj();
    void GetSelObj();
    void PutSelObj();
    void SetObjDefault();
    // Sets the current-object record up for a new object of kind `kind`, as
    // choosing a shape tool leaves it: fields as after ClearSelObj, dlgMode
    // "1", the kind, then the defaults. Draws nothing and leaves the figure in
    // progress alone.
    void PrepareNewObj(int32_t kind);

    // ---- command enabling ------------------------------------------------------
    void SetMenuState();

    // ---- seams for tests ---------------------------------------------------------
    // When set, answers every message box instead of showing it: called with
    // the prompt and the button style, returns 1 (OK) or 2 (Cancel).
    std::function<int32_t(const std::string& prompt, int32_t style)> MsgAnswerer;
    // Ends the program at once, without any close handling. Tests replace it.
    std::function<void()> EndProgram;

    // Every variable back to its zero value and the document released, as when
    // the program starts (tests run several start-ups in one process). The
    // seams are kept.
    void ZeroForTests();

private:
    void ClearSelObjFields();

    std::unique_ptr<document::Map_Kivo> kivo_;
};

// The one instance of the main module.
extern MainModule& MainMode;

}  // namespace editor
