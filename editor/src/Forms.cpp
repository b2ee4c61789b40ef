// The registration of the dialogs and commands reached by name.
#include "editor/Forms.h"

#include <cstdint>
#include <string>

#include "editor/ComposeFrm.h"
#include "editor/LayerNam.h"
#include "editor/MainFrmCon.h"
#include "editor/MainFrmCon_print.h"
#include "editor/MirrerFrm.h"
#include "editor/MvKivoFrm.h"
#include "editor/NewLayerFrm.h"
#include "editor/OdjustFrm.h"
#include "editor/PlateFrm.h"
#include "editor/PropertyFrm.h"
#include "editor/aboutFrm.h"
#include "editor/licenseFrm.h"

namespace editor::forms {

namespace {

// Registers command under name unless the name holds one already.
void Offer(const std::string& name, MainFrmCon::PartCommand command) {
    // The first registration of a name wins, so a command set earlier is kept and RegisterForms
    // can run again without replacing anything.
    if (MainFrmCon::HasCommand(name)) return;
    MainFrmCon::RegisterCommand(name, std::move(command));
}

}  // namespace

// MAINFrm::Form_Load calls this once the window is built. The click handlers then pass these same
// strings to MainFrmCon::RunCommand, so a name changed here must be changed there too.
void RegisterForms() {
    Offer("PropertyFrm", [](int32_t) { PropertyFrm::ShowForm(); });
    Offer("PrintPic", [](int32_t) { MainFrmCon::PrintPic(); });
    // The one entry that uses its argument: MNFILEout_Click passes 1 for its item 2 and 2 for its
    // item 3.
    Offer("SavePicAs", [](int32_t kind) { MainFrmCon::SavePicAs(kind); });
    Offer("aboutFrm", [](int32_t) { aboutFrm::ShowForm(); });
    Offer("licenseFrm", [](int32_t) { licenseFrm::ShowForm(); });
    Offer("MirrerFrm", [](int32_t) { MirrerFrm::ShowForm(); });
    Offer("ComposeFrm", [](int32_t) { ComposeFrm::ShowForm(); });
    Offer("OdjustFrm", [](int32_t) { OdjustFrm::ShowForm(); });
    Offer("PlateFrm", [](int32_t) { PlateFrm::ShowForm(); });
    Offer("MvKivoFrm", [](int32_t) { MvKivoFrm::ShowForm(); });
    Offer("NewLayerFrm", [](int32_t) { NewLayerFrm::ShowForm(); });
    Offer("LayerNam", [](int32_t) { LayerNam::ShowForm(); });
}

}  // namespace editor::forms
