// The new-layer dialog and the layer name check.
#include "editor/NewLayerFrm.h"

#include <QLineEdit>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"

namespace editor {

namespace {

using dialogs::Text;

// Asks for a layer name and adds the layer under it to the current map. CheckLayerName judges the
// typed text and returns either a message or nothing. Command1_Click stops on a message, otherwise
// adds the layer, makes it current and refreshes grid and menus. g_form holds the one live dialog:
// the constructor sets it and the destructor clears it.
NewLayerFrm* g_form = nullptr;

// What the layer grid puts before the current layer's name.
const std::string kCurrentMark = "WORK:  ";

}  // namespace

std::optional<std::string> CheckLayerName(const std::string& typed) {
    const std::string name = dialogs::TrimBlanks(typed);
    if (name.empty()) return "名称不能为空！";
    const records::KivoInfo head = MainMode.NowKivo().kivoM();
    // Layer names are counted from 1 to layerCount inclusive, and the comparison is exact, so
    // names that differ only in case both pass.
    for (int32_t i = 1; i <= head.layerCount; ++i)
        if (head.layerNames[i] == name) return "名称重复，请重新输入！";
    if (name.compare(0, kCurrentMark.size(), kCurrentMark) == 0) return "名称不能以“WORK:  ”开头！";
    return std::nullopt;
}

LayerNameForm::LayerNameForm(QWidget* parent, const char* caption)
    : DialogForm(parent, caption, Frame::Sizable, 4200, 1560) {
    AddLabel("图层名称", 240, 300, 1000);
    Mtxt = AddField(1320, 270, 2640, 330);
    AddButtons(600, 2400, 900, 1200, 420);
}

void LayerNameForm::Form_Load() { WorkFrmCon::SetFrmPos(*this); }

std::string LayerNameForm::TypedName() const { return dialogs::TrimBlanks(Text(Mtxt)); }

NewLayerFrm* NewLayerFrm::instance() { return g_form; }

void NewLayerFrm::ShowForm() { ShowDialog<NewLayerFrm>(); }

NewLayerFrm::NewLayerFrm(QWidget* parent) : LayerNameForm(parent, "图层") { g_form = this; }

NewLayerFrm::~NewLayerFrm() {
    if (g_form == this) g_form = nullptr;
}

void NewLayerFrm::Command1_Click() {
    if (Refused(CheckLayerName(Text(Mtxt)))) return;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    // Read before Add_Layer raises it: with 3 layers the count is 3, and count + 1 makes layer 4
    // the current one.
    const int32_t count = kivo.kivoM().layerCount;
    kivo.Add_Layer(TypedName());
    kivo.mNowLayerM(count + 1);
    MainFrmCon::FillLayerGrid();
    MainMode.SetMenuState();
    done(QDialog::Accepted);
}

void NewLayerFrm::QueryUnload() { ClearSelAndTool(); }

}  // namespace editor
