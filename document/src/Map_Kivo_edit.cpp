// The document's hit tests, groups, clipboard, conversions and layer move,
// each forwarded to the current layer, and the whole-map move and zoom.
#include <cstdint>
#include <utility>
#include <vector>

#include "Map_Layer_groups.h"
#include "document/Map_Kivo.h"
#include "platform/events.h"
#include "platform/numeric.h"
#include "utilities/MAP_filecon.h"

namespace document {

void Map_Kivo::GetObj(int32_t X, int32_t Y, float mScale) { NowLayer().GetObj(X, Y, mScale); }

void Map_Kivo::GetPt(int32_t X, int32_t Y) { NowLayer().GetPt(X, Y); }

records::ComposeInfo Map_Kivo::Get_compOBJ(const std::vector<records::PtInfo>& pt, int32_t PTI,
                                           int32_t IsDo) {
    return NowLayer().Get_compOBJ(pt, PTI, IsDo);
}

void Map_Kivo::Add_compose(const records::ComposeInfo& mCmp, int32_t Ifrecord) {
    NowLayer().Add_compose(mCmp, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Dis_compose(int32_t CompI, int32_t Ifrecord) {
    NowLayer().Dis_compose(CompI, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Mody_compose(int32_t IndexComp, const std::string& CompN, records::Flag Dvisible,
                            const records::VbArray<records::PtInfo>& mpt, int32_t Ifrecord) {
    NowLayer().Mody_compose(IndexComp, CompN, Dvisible, mpt, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Copy_Obj() { NowLayer().Copy_Obj(); }

void Map_Kivo::Paste_Obj(int32_t& Off_X, int32_t& Off_Y, records::Flag ifMove) {
    NowLayer().Paste_Obj(Off_X, Off_Y, ifMove);
    DrawerKivo();
}

void Map_Kivo::Del_Obj() {
    NowLayer().Del_Obj();
    DrawerKivo();
}

void Map_Kivo::Cut_Obj() {
    NowLayer().Cut_Obj();
    DrawerKivo();
}

void Map_Kivo::MoveLayer(int32_t OffsetI, int32_t XorY, int32_t Ifrecord) {
    NowLayer().MoveLayer(OffsetI, XorY, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::LineToTangle(const records::LineInfo& mL) {
    NowLayer().LineToTangle(mL);
    DrawerKivo();
}

void Map_Kivo::TangleToLine(const records::TangleInfo& mt) {
    NowLayer().TangleToLine(mt);
    DrawerKivo();
}

void Map_Kivo::LineToLine(const records::LineInfo& mL, const records::LineInfo& mml) {
    NowLayer().LineToLine(mL, mml);
    DrawerKivo();
}

namespace {

constexpr int32_t kLayerPause = 500;  // milliseconds, before the first layer and after each

// The progress after `done` of `layers` layers: 100 (done + 1) / (layers + 1).
float progress(int32_t done, int32_t layers) {
    return static_cast<float>((100.0 * done + 100.0) / (static_cast<double>(layers) + 1.0));
}

}  // namespace

// Runs change(layer) on every layer slot behind the progress bar. change
// returns the records it replaced; a failure puts back every layer changed so
// far and passes on.
template <class Change>
void Map_Kivo::change_every_layer(platform::PictureBox* Wpic, bool changes, Change&& change) {
    const int32_t layers = mHeader.layerCount;
    const platform::events::InputBlocker blocker;
    utilities::MAP_filecon fc;
    DrawProgress(Wpic, progress(0, layers));
    fc.GetRest(kLayerPause);
    std::vector<std::pair<int32_t, Map_Layer::RecordSnapshot>> before;
    try {
        for (int32_t i = 1; i <= layers; ++i) {
            platform::events::let_events_through();
            Map_Layer& layer = layer_at(i);
            if (changes) {
                before.emplace_back(i, change(layer));
            }
            DrawProgress(Wpic, progress(i, layers));
            fc.GetRest(kLayerPause);
        }
    } catch (...) {
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            layer_at(it->first).restore_records(it->second);
        throw;
    }
}

void Map_Kivo::MvKivo(int32_t Dx, int32_t DY, platform::PictureBox* Wpic) {
    // The base map and the header's size stay: the map moves inside an
    // unchanged document area.
    // Both steps in one pass: each point moves by its own sum, and a group's
    // members keep their places in its box as after one step and then the
    // other.
    change_every_layer(Wpic, Dx != 0 || DY != 0, [&](Map_Layer& layer) { return layer.shift_layer(Dx, DY); });
    DrawerKivo();
}

void Map_Kivo::ScaleKivo(float Ts, platform::PictureBox* Wpic, int32_t) {
    // The header's new size, worked out before anything changes; the map
    // scale stays.
    const records::KivoInfo previous = mHeader;
    const float height = Ts * mHeader.height;
    const float width = Ts * mHeader.width;
    const int32_t spareL1 = platform::round_half_even(static_cast<double>(Ts) * mHeader.spareL1);
    const int32_t spareL2 = platform::round_half_even(static_cast<double>(Ts) * mHeader.spareL2);
    mHeader.height = height;
    mHeader.width = width;
    mHeader.spareL1 = spareL1;
    mHeader.spareL2 = spareL2;
    try {
        change_every_layer(Wpic, true, [&](Map_Layer& layer) { return layer.scale_layer(Ts); });
    } catch (...) {
        mHeader = previous;
        throw;
    }
    DrawerKivo();
}

}  // namespace document
