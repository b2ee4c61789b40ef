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

using dialogs::Text;

// Renames the current layer: Command1_Click checks the typed name, stores it in the map, refills
// the layer grid and closes. g_form points to the living dialog for instance() and is null when
// there is none.
LayerNam* g_form = nullptr;

}  // namespace

LayerNam* LayerNam::instance() { return g_form; }

void LayerNam::ShowForm() { ShowDialog<LayerNam>(); }

LayerNam::LayerNam(QWidget* parent) : LayerNameForm(parent, "图层名") { g_form = this; }

LayerNam::~LayerNam() {
    if (g_form == this) g_form = nullptr;
}

void LayerNam::Command1_Click() {
    if (Refused(CheckLayerName(Text(Mtxt)))) return;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    records::LayerInfo layer = kivo.layerM();
    // The record is a local copy, so the new name counts only once layerM(layer) has stored it.
    layer.name = layer.name2 = TypedName();
    kivo.layerM(layer);
    // A rename is a change the user may want to save.
    MainMode.IfChanged = kTrue;
    MainFrmCon::FillLayerGrid();
    MainMode.SetMenuState();
    done(QDialog::Accepted);
}

}  // namespace editor
