// The side bar's layer grid, object grid and control-point panel. Until they
// are filled from the document, refreshing them does nothing.
#include "editor/MainFrmCon.h"

namespace editor::MainFrmCon {

void FillObjGrid() {}

void FillLayerGrid() {}

void ShowPtPanel() {}

}  // namespace editor::MainFrmCon
