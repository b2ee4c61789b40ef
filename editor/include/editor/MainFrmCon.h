#pragma once
// MainFrmCon: the main window's controller module: the canvas repaint and its
// grid, the side-bar grids and control-point panel, the recent documents.
#include "records/records.h"

namespace platform {
class PictureBox;
}

namespace editor::MainFrmCon {

// The one repaint of the canvas: clear, the grid when G is true (-1), then the
// base map, the document at the scroll offset and, once, a pending outline.
void PaintWork(platform::PictureBox& P, const records::Flag& G);
// The 10-pixel grid over the whole picture, fixed to the canvas.
void DrawGrid(platform::PictureBox& P);

// Side-bar grids and the control-point panel (MainFrmCon_grids.cpp).
void FillObjGrid();
void FillLayerGrid();
void ShowPtPanel();

// Recent documents of the file menu (MainFrmCon_files.cpp).
void LoadRecentMenu();

}  // namespace editor::MainFrmCon
