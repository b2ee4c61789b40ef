// The text tool: a click starts typing at the pointer through the hosted text
// entry control, which draws the text and its caret over the canvas; Enter
// ends typing, and the control's WorkEnd makes a text object whose characters
// lie exactly where the control drew them. The tool stays chosen.
//
// While typing the canvas draws transiently: the map as last painted stays
// underneath, and every invalidation of the canvas drops what the control
// drew. The next repaint turns persistent drawing on again.
#include <QString>
#include <string>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "geometry/MapPUB.h"
#include "platform/host.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "textentry/Letrivon_ids.h"

namespace editor::WorkFrmCon {

std::vector<PtInfo> WordPoints(const std::string& text, PtInfo anchor, int32_t size) {
    const std::u32string chars = QString::fromStdString(text).toStdU32String();
    std::vector<PtInfo> pts;
    if (chars.empty()) return pts;
    pts.reserve(chars.size());
    pts.push_back(anchor);
    geometry::MapPUB pub;
    const double t = platform::screen::twips_per_pixel_x();
    for (size_t i = 1; i < chars.size(); ++i) {
        const std::string previous = QString::fromStdU32String(chars.substr(i - 1, 1)).toStdString();
        const int32_t w = pub.strlen(previous) == 1 ? 10 : 20;
        const double advance = static_cast<double>(platform::checked_mul(size, w)) / t;
        pts.push_back({platform::round_half_even(static_cast<double>(pts.back().x) + advance), anchor.y});
    }
    return pts;
}

void WordDown(platform::PictureBox& Pic, int16_t, platform::host::ControlHost& Letrivon, float X, float Y) {
    if (MainMode.NowTool != ToolWord) return;
    if (!Letrivon.created()) return;  // without the control there is no typing

    // The map as last painted stays underneath; what an earlier typing left
    // on top of it goes.
    Pic.set_persistent(false);
    platform::window::invalidate(Pic.hwnd());

    const ObjDefaultInfo& d = MainMode.ObjDefault;
    Letrivon.put(textentry::DispPicHdc, static_cast<int32_t>(Pic.hdc()));
    Letrivon.put(textentry::DispmPicWdc, static_cast<int32_t>(Pic.hwnd()));
    Letrivon.put(textentry::DispTx, platform::round_half_even(X));
    Letrivon.put(textentry::DispTy, platform::round_half_even(Y));
    Letrivon.put(textentry::DispTcolor, static_cast<int32_t>(d.lineColor));
    Letrivon.put(textentry::DispTfacena, d.fontName);
    Letrivon.put(textentry::DispTsize, d.size);
    Letrivon.call(textentry::DispReadyIn);
}

void WordDone(const std::string& Getstr, int32_t X, int32_t Y) {
    if (MainMode.NowTool != ToolWord) return;

    // The control still holds the finished text while its event runs.
    std::string text = Getstr;
    if (WORKFrm* work = WORKFrm::instance()) {
        std::string held;
        if (platform::com::succeeded(work->Letrivon.get_string(textentry::DispTtext, &held))) text = held;
    }
    if (text.empty()) return;  // nothing typed makes no object
    MainMode.ObjDefault.text = text;

    records::ObjInfo& sel = MainMode.SelObj;
    sel.kind = records::ObjWord;
    MainMode.IfChanged = kTrue;
    MainMode.SetObjDefault();

    const PtInfo anchor{platform::checked_add(X, MainMode.ScrollX), platform::checked_add(Y, MainMode.ScrollY)};
    const std::vector<PtInfo> pts = WordPoints(sel.text, anchor, sel.size);
    const int32_t n = static_cast<int32_t>(pts.size());
    sel.count = n;
    sel.points.redim(0, n - 1);
    for (int32_t i = 0; i < n; ++i) sel.points[i] = pts[static_cast<size_t>(i)];

    MainMode.PutSelObj();
    MainMode.NowKivo().Add_Word(MainMode.SelWord);

    MainFrmCon::FillObjGrid();
    if (WORKFrm* work = WORKFrm::instance()) MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
}

}  // namespace editor::WorkFrmCon
