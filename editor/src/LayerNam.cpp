// The layer rename dialog.
#include "editor/LayerNam.h"

#include <QLineEdit>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/NewLayerFrm.h"
#include "editor/WorkFrmCon.h"

namespace editor {

namespace {

LayerNam* g_form = nullptr;

}  // namespace

LayerNam* LayerNam::instance() { return g_form; }

void LayerNam::ShowForm() { ShowDialog<LayerNam>(); }

LayerNam::LayerNam(QWidget* parent) : DialogForm(parent, "图层名", Frame::Sizable, 4200, 1560) {
    g_form = this;
    AddLabel("图层名称", 240, 300, 1000);
    Mtxt = AddField(1320, 270, 2640, 330);
    AddButtons(600, 2400, 900, 1200, 420);
}

LayerNam::~LayerNam() {
    if (g_form == this) g_form = nullptr;
}

void LayerNam::Form_Load() { WorkFrmCon::SetFrmPos(*this); }

void LayerNam::Command1_Click() {
    if (Refused(CheckLayerName(Text(Mtxt)))) return;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    records::LayerInfo layer = kivo.layerM();
    layer.name = layer.name2 = dialogs::TrimBlanks(Text(Mtxt));
    kivo.layerM(layer);
    // A rename is a change the user may want to save.
    MainMode.IfChanged = kTrue;
    MainFrmCon::FillLayerGrid();
    MainMode.SetMenuState();
    done(QDialog::Accepted);
}

}  // namespace editor
