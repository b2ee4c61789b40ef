// Steps shared by the main window's commands and the side bar, and the
// dialogs and commands of other modules reached by name.
#include "MainFrmCon_commands.h"

#include <map>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "platform/picture_box.h"

namespace editor {

namespace commands {

void Clear() { MainMode.ClearSelObj(); }

// The grid is refilled after the menu state is set; callers that change the tool or the selection
// do so before calling this.
void Refresh() {
    MainMode.SetMenuState();
    MainFrmCon::FillObjGrid();
}

// The tool and the selection are dropped first, so that Refresh works from the cleared state.
void Reset() {
    MainMode.NowTool = ToolNone;
    Clear();
    Refresh();
}

void Repaint() {
    if (WORKFrm* work = WORKFrm::instance()) MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
}

bool DocOpen() { return MainMode.IfOpen != kFalse; }

bool HasSel() { return MainMode.SelObj.index != 0 && MainMode.SelObj.kind != 0; }

bool NamesStoredObject(int32_t kind, int32_t index) {
    // Cheap range test before the layer's list is fetched; entries and indices count from 1.
    if (kind < records::ObjAngle || kind > records::ObjCompose || index < 1) return false;
    const records::LayerObjList list = MainMode.NowKivo().layerObjM();
    for (int32_t e = 1; e <= list.total; ++e) {
        // The first entry with this kind and index decides: if it is marked deleted the answer is
        // false, and later entries are not looked at.
        if (list.kind[e] == kind && list.index[e] == index) return list.deleted[e] == 0;
    }
    return false;
}

void StoreSelObj() {
    records::ObjInfo& sel = MainMode.SelObj;
    // Tested before PutSelObj, so a group or a selection that no longer names a live object
    // changes nothing.
    if (sel.kind == records::ObjCompose || !NamesStoredObject(sel.kind, sel.index)) return;
    MainMode.PutSelObj();
    document::Map_Kivo& kivo = MainMode.NowKivo();
    const int32_t index = sel.index;
    switch (sel.kind) {
    case records::ObjWord: kivo.Mody_Word(index, MainMode.SelWord, 0); break;
    case records::ObjBezier: kivo.Mody_Bezier(index, MainMode.SelBezier, 0); break;
    case records::ObjLine: kivo.Mody_Line(index, MainMode.SelLine, 0); break;
    case records::ObjCircle: kivo.Mody_Circle(index, MainMode.SelCircle, 0); break;
    case records::ObjTangle: kivo.Mody_Tangle(index, MainMode.SelTangle, 0); break;
    case records::ObjAngle: kivo.Mody_Angle(index, MainMode.SelAngle, 0); break;
    default: break;
    }
}

void ShowHint(const std::string& hint) {
    if (MAINFrm* m = MAINFrm::instance()) m->SetPanelText(3, hint);
}

}  // namespace commands

namespace MainFrmCon {

namespace {

// A static inside the function is created at first use, so commands can be registered even while
// other static objects are still being initialised.
std::map<std::string, PartCommand>& Registry() {
    static std::map<std::string, PartCommand> registry;
    return registry;
}

}  // namespace

// An empty function removes the name; registering a name again replaces its command.
void RegisterCommand(const std::string& name, PartCommand command) {
    if (command)
        Registry()[name] = std::move(command);
    else
        Registry().erase(name);
}

bool HasCommand(const std::string& name) { return Registry().count(name) != 0; }

// False means only that the name is not registered. An exception from the command passes on to the
// caller.
bool RunCommand(const std::string& name, int32_t arg) {
    const auto it = Registry().find(name);
    if (it == Registry().end()) return false;
    // A copy: the command may register or unregister commands itself.
    const PartCommand command = it->second;
    command(arg);
    return true;
}

}  // namespace MainFrmCon

}  // namespace editor
