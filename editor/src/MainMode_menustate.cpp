// Command enabling: every enabled state of the main window's menu items,
// toolbar and side buttons recomputed from the document state, in a fixed
// order of steps (a later step wins where two touch the same control). Also
// brings the control-point panel up to date and abandons a text being typed.
#include <QAction>
#include <QToolButton>
#include <vector>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "textentry/Letrivon_ids.h"
#include "utilities/MAP_filecon.h"

namespace editor {

namespace {

template <class T>
void Enable(std::vector<T*>& array, int index, bool on) {
    if (index >= 0 && static_cast<size_t>(index) < array.size() && array[static_cast<size_t>(index)])
        array[static_cast<size_t>(index)]->setEnabled(on);
}

template <class T>
void Enable(std::vector<T*>& array, std::initializer_list<int> indices, bool on) {
    for (int i : indices) Enable(array, i, on);
}

// Layers a..b whose slot is not deleted.
int32_t Live(const records::KivoInfo& h, int32_t a, int32_t b) {
    int32_t n = 0;
    const records::VbArray<records::Flag>& del = h.layerDeleted;
    if (!del.dimensioned()) return 0;
    for (int32_t i = a; i <= b; ++i) {
        if (i < del.lower() || i > del.upper()) continue;
        if (del[i] == kFalse) ++n;
    }
    return n;
}

}  // namespace

void MainModule::SetMenuState() {
    const bool O = IfOpen != kFalse;
    const int32_t K = SelObj.kind;
    const int32_t I = SelObj.index;
    document::Map_Kivo& kivo = NowKivo();
    MAINFrm* m = MAINFrm::instance();

    utilities::MAP_filecon fc;
    const bool clipboard = fc.FILExit(DataFile("Edit_File")) == 1;
    const records::KivoInfo h = kivo.kivoM();
    const int32_t N = h.layerCount;
    const int32_t C = kivo.mNowLayerM();
    BmapCopy = kivo.bmapM();

    if (m) {
        // 1. A document is open.
        Enable(m->Composecd, 0, O);
        Enable(m->MNFILE, {5, 6}, O);
        Enable(m->toolCnd, 2, O);
        Enable(m->MNFILEout, {1, 2, 3}, O);
        Enable(m->toolCnd, 3, O);
        Enable(m->MNOBJ, {1, 2, 3, 5, 6, 8}, O);
        Enable(m->toolCnd, {8, 9, 10, 11, 12, 13}, O);
        Enable(m->MNMODIFY, 1, O);
        Enable(m->toolCnd, 15, O);
        Enable(m->MNTURN, 1, O);
        Enable(m->toolCnd, 19, O);
        Enable(m->MNLAYEREDIT, 1, O);
        Enable(m->LAYERCnd, 0, O);
        Enable(m->MVlayerCD, {0, 1, 2, 3}, O);
        Enable(m->MNbasemap, {1, 2}, O);
        Enable(m->MNothertool, {3, 5, 6, 8, 10}, O);
        Enable(m->toolCnd, {22, 23, 24, 25}, O);

        // 2. ... and the object clipboard file exists.
        Enable(m->MNEDIT, {6, 8}, O && clipboard);
        Enable(m->toolCnd, 7, O && clipboard);

        // 3. An object or group is selected; moving points needs a single object.
        const bool selected = K != 0 && I != 0 && O;
        Enable(m->MNEDIT, {1, 3, 4}, selected);
        Enable(m->toolCnd, {5, 6}, selected);
        Enable(m->MNOBJ, 10, selected);
        Enable(m->toolCnd, 14, selected);
        Enable(m->MNMODIFY, 3, selected);
        Enable(m->toolCnd, 16, selected);
        if (K == records::ObjCompose) {
            Enable(m->MNMODIFY, 3, false);
            Enable(m->toolCnd, 16, false);
        }

        // 4. to 6. By the kind alone.
        const bool polyline = K == records::ObjLine && O;
        Enable(m->MNTURN, {3, 8}, polyline);
        Enable(m->toolCnd, {20, 27, 28}, polyline);
        const bool polygon = K == records::ObjTangle && O;
        Enable(m->MNTURN, 4, polygon);
        Enable(m->toolCnd, 21, polygon);
        const bool pointed = K == records::ObjTangle || K == records::ObjLine || K == records::ObjBezier;
        Enable(m->MNTURN, 6, O && pointed);
        Enable(m->toolCnd, 26, O && pointed);

        // 7. to 9. Layers: delete, up, down.
        const bool del = N != 1 && Live(h, 1, N) != 1 && O;
        Enable(m->MNLAYEREDIT, 3, del);
        Enable(m->LAYERCnd, 2, del);
        const bool up = N != C && N != 1 && O && Live(h, C, N) != 1;
        Enable(m->MNLAYEREDIT, 5, up);
        Enable(m->LAYERCnd, 3, up);
        const bool down = C != 1 && N != 1 && O && Live(h, 1, C) != 1;
        Enable(m->MNLAYEREDIT, 6, down);
        Enable(m->LAYERCnd, 4, down);

        // 10. The base map.
        if (BmapCopy.hasMap != kFalse && O) {
            Enable(m->MNbasemap, 3, true);
            const bool shown = BmapCopy.visible != 0;
            Enable(m->MNbasemap, 4, shown);
            Enable(m->MNbasemap, 5, !shown);
            Enable(m->MNbasemap, {10, 11, 7, 8, 9}, true);
        } else {
            Enable(m->MNbasemap, {3, 4, 5, 10, 11, 7, 8, 9}, false);
        }

        // 11. A group is selected.
        Enable(m->Composecd, 1, K == records::ObjCompose && I > 0);

        // 12. A polygon, polyline or curve is selected.
        const bool points = K != 0 && I != 0 && O && pointed;
        Enable(m->MNMODIFY, {5, 6}, points);
        Enable(m->toolCnd, {18, 17}, points);
    }

    // 13. The control-point panel.
    MainFrmCon::ShowPtPanel();

    // 14. A text being typed is abandoned.
    if (O) {
        if (WORKFrm* work = WORKFrm::instance()) {
            if (work->Letrivon.created()) work->Letrivon.call(textentry::DispEndLetrivon);
        }
    }
}

}  // namespace editor
