// Command enabling. For now only what the canvas relies on: the base-map copy
// follows the document, and a text being typed on the canvas is abandoned.
// The enabled states of the menus and buttons are decided here as well once
// the commands exist.
#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "textentry/Letrivon_ids.h"

namespace editor {

void MainModule::SetMenuState() {
    BmapCopy = NowKivo().bmapM();
    MainFrmCon::ShowPtPanel();
    if (IfOpen != kFalse) {
        if (WORKFrm* work = WORKFrm::instance()) {
            if (work->Letrivon.created()) work->Letrivon.call(textentry::DispEndLetrivon);
        }
    }
}

}  // namespace editor
