// The registration of the dialogs and commands reached by name.
#include "editor/Forms.h"

#include <cstdint>
#include <string>

#include "editor/MainFrmCon.h"
#include "editor/PropertyFrm.h"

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
}

}  // namespace editor::forms
