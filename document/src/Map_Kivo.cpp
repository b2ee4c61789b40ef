// The document's state and life, its properties, the base-map pass-through,
// layer management and the object operations of the six kinds.
#include "document/Map_Kivo.h"

#include <string>
#include <utility>

#include "Map_Kivo_fileio.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace document {

namespace gdi = platform::gdi;

namespace {

// The header arrays of one layer number, from the layer's own record.
records::ObjInfo cleared_selection() {
    records::ObjInfo s;
    s.kind = records::ObjNone;
    s.index = 0;
    s.count = 0;
    // One placeholder point at (0, 0) goes with a count of 0, so readers must go by count and not
    // by the size of the array.
    s.points = records::VbArray<records::PtInfo>::of(0, {records::PtInfo{0, 0}});
    s.opaque = records::kTrue;
    s.spareI = 0;
    s.lineStyle = 0;
    s.lineColor = 0;
    s.fillStyle = 0;
    s.fillColor = 0;
    s.size = 0;
    s.scale = 0.0f;
    s.NowPt = 0;
    s.dlgMode = "0";
    s.pickedLine = 0;
    s.spareS = "0";
    return s;
}

}  // namespace

Map_Kivo::Map_Kivo()
    : mHeader(records::new_kivo_info()), mBaseMap(std::make_unique<Map_BasicMap>()), mSel(cleared_selection()) {
    // Layers are numbered from 1: slot 0 stays null, and the vector is one longer than the number
    // of layers.
    mLayers.resize(2);
    mLayers[1] = std::make_unique<Map_Layer>();
    mNowLayer = 1;
    // The first DrawerKivo records into this context, because mRecorded is still false then; later
    // calls open a context of their own.
    mMetaDC = gdi::create_recording_dc();
    mRecorded = records::kFalse;
    mEdgePending = records::kFalse;
}

// A finished recording is deleted directly. A context that is still open has to be closed first,
// and closing gives a metafile that must be deleted too.
Map_Kivo::~Map_Kivo() {
    if (mMeta != platform::kNoHandle) gdi::delete_metafile(mMeta);
    if (mMetaDC != platform::kNoHandle) {
        const platform::Handle left = gdi::close_recording(mMetaDC);
        if (left != platform::kNoHandle) gdi::delete_metafile(left);
    }
    // DropEdge deletes only a finished outline, so an outline context that is still open is closed
    // separately below.
    DropEdge();
    if (mEdgeDC != platform::kNoHandle) {
        const platform::Handle left = gdi::close_recording(mEdgeDC);
        if (left != platform::kNoHandle) gdi::delete_metafile(left);
    }
}

// ---- layer slots -------------------------------------------------------------

Map_Layer& Map_Kivo::layer_at(int32_t number) {
    // Testing for numbers below 1 first keeps the cast from turning a negative number into a huge
    // index. Both the header's count and the slot vector must cover the number.
    if (number < 1 || number > mHeader.layerCount || static_cast<size_t>(number) >= mLayers.size())
        throw platform::Error("subscript out of range: no layer " + std::to_string(number));
    std::unique_ptr<Map_Layer>& slot = mLayers[static_cast<size_t>(number)];
    // A slot within range may still be null and is filled on first use, so callers get a usable
    // layer for any number that passes the check.
    if (!slot) slot = std::make_unique<Map_Layer>();
    return *slot;
}

const Map_Layer& Map_Kivo::layer_at(int32_t number) const {
    // Sharing the other overload means that a const getter, too, can fill an empty slot.
    return const_cast<Map_Kivo*>(this)->layer_at(number);
}

Map_Layer& Map_Kivo::NowLayer() { return layer_at(mNowLayer); }
const Map_Layer& Map_Kivo::NowLayer() const { return layer_at(mNowLayer); }

// ---- header, layer and selection properties ----------------------------------

void Map_Kivo::Class_ini() {
    // Fields are copied one by one rather than as a whole record: those not named here, spareL1
    // and spareL2 among them, keep their values. The base map is not touched either.
    const records::KivoInfo fresh = records::new_kivo_info();
    mHeader.magic = fresh.magic;
    mHeader.name = fresh.name;
    mHeader.scale = fresh.scale;
    mHeader.width = fresh.width;
    mHeader.height = fresh.height;
    mHeader.layerCount = fresh.layerCount;
    mHeader.layerDeleted = fresh.layerDeleted;
    mHeader.layerVisible = fresh.layerVisible;
    mHeader.layerNames = fresh.layerNames;
    mHeader.layerNames2 = fresh.layerNames2;

    std::vector<std::unique_ptr<Map_Layer>> layers(2);
    layers[1] = std::make_unique<Map_Layer>();
    // The old layers now sit in the local vector and are destroyed when the function returns.
    mLayers.swap(layers);

    // Only layer 1 is left, so it becomes current, and the selection copy
    // would name objects that are gone.
    mNowLayerM(1);

    // The recording still shows the removed layers. mRecorded stays set, so the next DrawerKivo
    // opens a fresh context; until then painting shows the base map without any layers.
    if (mRecorded != 0 && mMeta != platform::kNoHandle) {
        gdi::delete_metafile(mMeta);
        mMeta = platform::kNoHandle;
    }
}

records::KivoInfo Map_Kivo::kivoM() const { return mHeader; }

// The magic and the layer arrays of the given record are ignored, since the arrays must keep
// matching mLayers. No new recording is needed for the size, which PaintUnderEdge reads from the
// header at each paint.
void Map_Kivo::kivoM(const records::KivoInfo& vNewValue) {
    mHeader.name = vNewValue.name;
    mHeader.scale = vNewValue.scale;
    mHeader.width = vNewValue.width;
    mHeader.height = vNewValue.height;
    mHeader.spareL1 = vNewValue.spareL1;
    mHeader.spareL2 = vNewValue.spareL2;
}

records::BmapInfo Map_Kivo::bmapM() const { return mBaseMap->bmapM(); }

void Map_Kivo::bmapM(const records::BmapInfo& vNewValue) {
    // Only the mode is taken from the record; picture, sizes and visibility change through the
    // other base-map calls.
    mBaseMap->bmapM(vNewValue);
    DrawerKivo();
}

int32_t Map_Kivo::mNowLayerM() const { return mNowLayer; }

// The number is stored without a check, so one outside the layers throws at the next NowLayer
// call. Clearing the kind and index makes angleM and its siblings return nothing until objM sets a
// new selection.
void Map_Kivo::mNowLayerM(int32_t vNewValue) {
    mNowLayer = vNewValue;
    mSel.kind = records::ObjNone;
    mSel.index = 0;
    mSel.count = 0;
    mSel.NowPt = 0;
    mSel.points = records::VbArray<records::PtInfo>::of(0, {records::PtInfo{0, 0}});
    mSel.areaText = "0";
    mSel.lengthText = "0";
    mSel.spareS = "0";
    mSel.scale = 1.0f;
}

records::LayerInfo Map_Kivo::layerM() const { return NowLayer().layerM(); }

// A layer's flags and names are held both in its own record and in the header arrays, so both
// sides are written together.
void Map_Kivo::layerM(const records::LayerInfo& vNewValue) {
    Map_Layer& layer = NowLayer();
    // The header arrays are checked first, so a failure changes neither side.
    records::KivoInfo header = mHeader;
    fileio::mirror_layer(header, mNowLayer, vNewValue);
    layer.layerM(vNewValue);
    mHeader = std::move(header);
    DrawerKivo();
}

records::LayerObjList Map_Kivo::layerObjM() const { return NowLayer().layerObjM(); }

records::ObjInfo Map_Kivo::objM() const { return NowLayer().objM(); }

// The caller chooses the object by kind and index, while points, count and texts are reset here
// and the scale comes from the header. The getter above reads the layer's selection, not mSel.
void Map_Kivo::objM(const records::ObjInfo& vNewValue) {
    Map_Layer& layer = NowLayer();
    mSel = vNewValue;
    mSel.NowPt = 0;
    mSel.spareS = "0";
    mSel.lengthText = "0";
    mSel.areaText = "0";
    mSel.count = 0;
    mSel.points = records::VbArray<records::PtInfo>::of(0, {records::PtInfo{0, 0}});
    mSel.scale = mHeader.scale;
    // Kind none with index 0 means that nothing is selected, so an outline still waiting to be
    // painted is dropped.
    if (mSel.index == 0 && mSel.kind == records::ObjNone) DropEdge();
    layer.objM(mSel);
}

// The test uses the document's mSel, but the record comes from the current layer. GetObj leaves
// mSel alone, so a hit must be passed to objM before this getter and its siblings answer for it.
std::optional<records::AngleInfo> Map_Kivo::angleM() const {
    if (mSel.kind == records::ObjAngle && mSel.index != 0) return NowLayer().angleM();
    return std::nullopt;
}

std::optional<records::TangleInfo> Map_Kivo::tangleM() const {
    if (mSel.kind == records::ObjTangle && mSel.index != 0) return NowLayer().tangleM();
    return std::nullopt;
}

std::optional<records::CircleInfo> Map_Kivo::circleM() const {
    if (mSel.kind == records::ObjCircle && mSel.index != 0) return NowLayer().circleM();
    return std::nullopt;
}

std::optional<records::LineInfo> Map_Kivo::lineM() const {
    if (mSel.kind == records::ObjLine && mSel.index != 0) return NowLayer().lineM();
    return std::nullopt;
}

std::optional<records::BezierInfo> Map_Kivo::bezierM() const {
    if (mSel.kind == records::ObjBezier && mSel.index != 0) return NowLayer().bezierM();
    return std::nullopt;
}

std::optional<records::WordInfo> Map_Kivo::wordM() const {
    if (mSel.kind == records::ObjWord && mSel.index != 0) return NowLayer().wordM();
    return std::nullopt;
}

std::optional<records::ComposeInfo> Map_Kivo::composeM() const {
    if (mSel.kind == records::ObjCompose && mSel.index != 0) return NowLayer().composeM();
    return std::nullopt;
}

// ---- base map ------------------------------------------------------------------

void Map_Kivo::AddBmap(const std::string& Fn, int32_t Bstyle) {
    // A missing or unreadable file leaves the old base map in place, and the layers are recorded
    // again all the same.
    mBaseMap->AddBmap(Fn, Bstyle);
    DrawerKivo();
}

int32_t Map_Kivo::GetMapFromClipboard(int32_t Bstyle) {
    // Zero means that no picture was obtained, so the present base map stays and nothing is
    // recorded.
    if (mBaseMap->GetMapFromClipboard(Bstyle) == 0) return 0;
    DrawerKivo();
    return 1;
}

void Map_Kivo::DelBmap() {
    mBaseMap->DelBmap();
    DrawerKivo();
}

void Map_Kivo::BaseMapVisible(int32_t Bv) {
    mBaseMap->BaseMapVisible(Bv);
    DrawerKivo();
}

// ---- layers ----------------------------------------------------------------------

void Map_Kivo::Add_Layer(const std::string& LName) {
    const int32_t n = platform::checked_add(mHeader.layerCount, 1);
    auto layer = std::make_unique<Map_Layer>();
    // Starting from the new layer's own record keeps its defaults in the fields not set below.
    records::LayerInfo info = layer->layerM();
    info.deleted = records::kFalse;
    info.visible = records::kTrue;
    info.name = LName;
    info.name2 = LName;
    layer->layerM(info);

    // Every slot holds a layer before the arrays are built from them.
    mLayers.resize(static_cast<size_t>(n) + 1);
    // The header is rebuilt below by dereferencing every slot from 1 to n, so a null one would
    // crash there.
    for (int32_t i = 1; i < n; ++i)
        if (!mLayers[static_cast<size_t>(i)]) mLayers[static_cast<size_t>(i)] = std::make_unique<Map_Layer>();
    // The new layer takes the highest number. DrawerKivo paints in ascending order, so it lies on
    // top of the others.
    mLayers[static_cast<size_t>(n)] = std::move(layer);

    // The current layer number stays as it was, so the caller has to select the new layer through
    // mNowLayerM.
    mHeader = fileio::header_of_layers(
        mHeader, n, [&](int32_t i) { return mLayers[static_cast<size_t>(i)]->layerM(); });
}

// Deleting only sets a flag: the layer keeps its slot and the others keep their numbers. The last
// live layer cannot be deleted, and in that case the call returns before Ti is checked.
void Map_Kivo::Del_Layer(int32_t Ti) {
    int32_t live = 0;
    for (int32_t i = 1; i <= mHeader.layerCount; ++i)
        if (mHeader.layerDeleted.at(i) == 0) ++live;
    if (live < 2) return;

    Map_Layer& layer = layer_at(Ti);  // throws for a number outside the layers
    records::LayerInfo info = layer.layerM();
    info.deleted = records::kTrue;
    layer.layerM(info);
    mHeader.layerDeleted.at(Ti) = records::kTrue;

    // The highest live layer becomes current, whichever was current before. With layers 1 to 4 and
    // 2 already deleted, deleting 4 makes 3 current.
    for (int32_t i = mHeader.layerCount; i >= 1; --i) {
        if (mHeader.layerDeleted.at(i) == 0) {
            mNowLayer = i;
            break;
        }
    }
    DrawerKivo();
}

void Map_Kivo::LayerUpOrDown(int32_t Lindex, int32_t UpOrDown) {
    const int32_t count = mHeader.layerCount;
    int32_t target = 0;
    // A value of 1 moves the layer to a higher number, so it is painted later and over more of the
    // others; any other value moves it down.
    if (UpOrDown == 1) {
        if (Lindex == count || count == 1) return;
        if (Lindex < 1 || Lindex > count)
            throw platform::Error("subscript out of range: no layer " + std::to_string(Lindex));
        // Deleted layers are skipped. With layer 2 of three deleted, moving layer 1 up swaps it
        // with 3, and 2 stays where it is.
        for (int32_t i = Lindex + 1; i <= count; ++i) {
            if (mHeader.layerDeleted.at(i) == 0) {
                target = i;
                break;
            }
        }
    } else {
        if (Lindex == 1 || count == 1) return;
        if (Lindex < 1 || Lindex > count)
            throw platform::Error("subscript out of range: no layer " + std::to_string(Lindex));
        for (int32_t i = Lindex - 1; i >= 1; --i) {
            if (mHeader.layerDeleted.at(i) == 0) {
                target = i;
                break;
            }
        }
    }
    // No live layer lies in that direction, so there is nothing to swap with.
    if (target == 0) return;

    // These calls are made for their effect: they throw for a missing slot and fill an empty one
    // before the unchecked indexing below.
    layer_at(Lindex);
    layer_at(target);
    // The layer and its four header entries must move together, or the header would describe a
    // different layer under that number.
    std::swap(mLayers[static_cast<size_t>(Lindex)], mLayers[static_cast<size_t>(target)]);
    std::swap(mHeader.layerDeleted.at(Lindex), mHeader.layerDeleted.at(target));
    std::swap(mHeader.layerVisible.at(Lindex), mHeader.layerVisible.at(target));
    std::swap(mHeader.layerNames.at(Lindex), mHeader.layerNames.at(target));
    std::swap(mHeader.layerNames2.at(Lindex), mHeader.layerNames2.at(target));
    // The moved layer becomes current under its new number, even if another one was current
    // before.
    mNowLayer = target;
    DrawerKivo();
}

// ---- objects of the current layer ----------------------------------------------

void Map_Kivo::Add_Angle(records::AngleInfo& ma) {
    // Painting replays the recording, so a change shows only after DrawerKivo. If the layer
    // throws, the redraw is skipped and the old recording stays.
    NowLayer().Add_Angle(ma);
    DrawerKivo();
}
void Map_Kivo::Del_Angle(int32_t IndexA, int32_t Ifrecord) {
    NowLayer().Del_Angle(IndexA, Ifrecord);
    DrawerKivo();
}
void Map_Kivo::Mody_Angle(int32_t IndexA, const records::AngleInfo& ma, int32_t Ifrecord) {
    NowLayer().Mody_Angle(IndexA, ma, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Add_Tangle(records::TangleInfo& mt) {
    NowLayer().Add_Tangle(mt);
    DrawerKivo();
}
void Map_Kivo::Del_Tangle(int32_t IndexT, int32_t Ifrecord) {
    NowLayer().Del_Tangle(IndexT, Ifrecord);
    DrawerKivo();
}
void Map_Kivo::Mody_Tangle(int32_t IndexT, const records::TangleInfo& mt, int32_t Ifrecord) {
    NowLayer().Mody_Tangle(IndexT, mt, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Add_Circle(records::CircleInfo& mc) {
    NowLayer().Add_Circle(mc);
    DrawerKivo();
}
void Map_Kivo::Del_Circle(int32_t IndexC, int32_t Ifrecord) {
    NowLayer().Del_Circle(IndexC, Ifrecord);
    DrawerKivo();
}
void Map_Kivo::Mody_Circle(int32_t IndexC, const records::CircleInfo& mc, int32_t Ifrecord) {
    NowLayer().Mody_Circle(IndexC, mc, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Add_Line(records::LineInfo& mL) {
    NowLayer().Add_Line(mL);
    DrawerKivo();
}
// An outline made by DrawerEadge is kept apart from the layer recording, so one still waiting to
// be painted survives this redraw.
void Map_Kivo::Del_Line(int32_t IndexL, int32_t Ifrecord) {
    NowLayer().Del_Line(IndexL, Ifrecord);
    DrawerKivo();
}
void Map_Kivo::Mody_Line(int32_t IndexL, const records::LineInfo& mL, int32_t Ifrecord) {
    NowLayer().Mody_Line(IndexL, mL, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Add_Bezier(records::BezierInfo& mb) {
    NowLayer().Add_Bezier(mb);
    DrawerKivo();
}
void Map_Kivo::Del_Bezier(int32_t IndexB, int32_t Ifrecord) {
    NowLayer().Del_Bezier(IndexB, Ifrecord);
    DrawerKivo();
}
void Map_Kivo::Mody_Bezier(int32_t IndexB, const records::BezierInfo& mb, int32_t Ifrecord) {
    NowLayer().Mody_Bezier(IndexB, mb, Ifrecord);
    DrawerKivo();
}

void Map_Kivo::Add_Word(records::WordInfo& mw) {
    NowLayer().Add_Word(mw);
    DrawerKivo();
}
void Map_Kivo::Del_Word(int32_t IndexW, int32_t Ifrecord) {
    NowLayer().Del_Word(IndexW, Ifrecord);
    DrawerKivo();
}
// As with the other edits, DrawerKivo records all layers again and not just the changed one, so a
// long run of single edits pays for the whole map each time.
void Map_Kivo::Mody_Word(int32_t IndexW, const records::WordInfo& mw, int32_t Ifrecord) {
    NowLayer().Mody_Word(IndexW, mw, Ifrecord);
    DrawerKivo();
}

}  // namespace document
