// The registration of the dialogs and commands reached by name.
#include "editor/Forms.h"

#include <cstdint>
#include <string>

#include "editor/MainFrmCon.h"
#include "editor/MainFrmCon_print.h"
#include "editor/PropertyFrm.h"
#include "editor/aboutFrm.h"
#include "editor/licenseFrm.h"

namespace editor::forms {

namespace {

// Registers command under name unless the name holds one already.
void Offer(const std::string& name, MainFrmCon::PartCommand command) {
    if (MainFrmCon::HasCommand(name)) return;
    MainFrmCon::RegisterCommand(name, std::move(command));
}

}  // namespace

void RegisterForms() {
    Offer("PropertyFrm", [](int32_t) { PropertyFrm::ShowForm(); });
    Offer("PrintPic", [](int32_t) { MainFrmCon::PrintPic(); });
    Offer("SavePicAs", [](int32_t kind) { MainFrmCon::SavePicAs(kind); });
    Offer("aboutFrm", [](int32_t) { aboutFrm::ShowForm(); });
    Offer("licenseFrm", [](int32_t) { licenseFrm::ShowForm(); });
}

}  // namespace editor::forms
