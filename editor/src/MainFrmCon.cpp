// The canvas repaint and its background grid.
#include "editor/MainFrmCon.h"

#include <vector>

#include "document/Map_Kivo.h"
#include "editor/MainMode.h"
#include "geometry/Terravoss_Line.h"
#include "platform/handles.h"
#include "platform/picture_box.h"

namespace editor::MainFrmCon {

void PaintWork(platform::PictureBox& P, const records::Flag& G) {
    P.set_persistent(true);
    document::Map_Kivo& kivo = MainMode.NowKivo();
    // The box keeps the picture under the pending outline (ground, grid, base
    // map and document drawing). While nothing it was drawn from has changed,
    // a repaint puts it back and draws only the outline over it.
    std::vector<int64_t> key = UnderOutlineKey(G);
    if (!P.show_kept(key)) {
        P.begin_keep();
        P.clear();
        if (G == kTrue) DrawGrid(P);
        kivo.PaintUnderEdge(P.hdc(), MainMode.ScrollX, MainMode.ScrollY);
        P.keep_picture(std::move(key));
    }
    kivo.PaintEdge(P.hdc(), MainMode.ScrollX, MainMode.ScrollY);
}

std::vector<int64_t> UnderOutlineKey(const records::Flag& G) {
    std::vector<int64_t> key = MainMode.NowKivo().UnderEdgeKey();
    key.insert(key.end(), {int64_t{MainMode.ScrollX}, int64_t{MainMode.ScrollY}, int64_t{G}});
    return key;
}

void DrawGrid(platform::PictureBox& P) {
    const int32_t H = P.height();
    const int32_t W = P.width();
    const platform::Colour grey = platform::rgb(231, 231, 231);
    geometry::Terravoss_Line line;
    std::vector<records::PtInfo> pts(2);
    for (int32_t y = 0; y <= H; y += 10) {
        pts[0] = {0, y};
        pts[1] = {W, y};
        line.DRedge(P.hdc(), pts, 2, 1, grey);
    }
    for (int32_t x = 0; x <= W; x += 10) {
        pts[0] = {x, 0};
        pts[1] = {x, H};
        line.DRedge(P.hdc(), pts, 2, 1, grey);
    }
}

}  // namespace editor::MainFrmCon
