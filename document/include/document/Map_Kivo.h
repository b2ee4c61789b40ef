#pragma once
// The map document: the header, the base map, the layers (numbered from 1),
// the current layer, the document's copy of the selection and two recordings
// of its drawing (the whole document, and a one-shot selection outline).
//
// Every object operation acts on the current layer through the layer member
// of the same name; whatever changes what is drawn re-records the document
// drawing before it returns. Layers are never removed while the document
// lives: deleting one marks it, and saving leaves it out.
//
// A layer number outside 1..layerCount (the current one included) throws
// platform::Error before anything changes; no member reaches outside the
// layer slots.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/Map_BasicMap.h"
#include "document/Map_Layer.h"
#include "platform/handles.h"
#include "records/records.h"

namespace platform {
class PictureBox;
}

namespace document {

class Map_Kivo {
public:
    Map_Kivo();
    ~Map_Kivo();
    Map_Kivo(const Map_Kivo&) = delete;
    Map_Kivo& operator=(const Map_Kivo&) = delete;

    // ---- header, layer and selection properties -------------------------
    // Header and layers back to those of a new document (the header's spares
    // stay); layer 1 becomes current and the selection copy is cleared. The
    // document recording is dropped: the next DrawerKivo makes a new one.
    void Class_ini();
    // A copy of the header, the per-layer arrays over every layer slot.
    records::KivoInfo kivoM() const;
    // Takes name, scale, width, height, spareL1 and spareL2. No redraw.
    void kivoM(const records::KivoInfo& vNewValue);
    // The base map's record.
    records::BmapInfo bmapM() const;
    // Hands the record to the base map (which takes its mode), then redraws.
    void bmapM(const records::BmapInfo& vNewValue);
    // The current layer's number.
    int32_t mNowLayerM() const;
    // Makes layer vNewValue current (not checked here) and clears the
    // document's selection copy; the layer's own selection stays. No redraw.
    void mNowLayerM(int32_t vNewValue);
    // The current layer's record.
    records::LayerInfo layerM() const;
    // Hands deleted, visible, name and name2 to the current layer and to the
    // header's arrays, then redraws.
    void layerM(const records::LayerInfo& vNewValue);
    // The current layer's flat object list.
    records::LayerObjList layerObjM() const;
    // The current layer's selection record.
    records::ObjInfo objM() const;
    // Stages a selection: normalised into the document's copy (a selection of
    // nothing drops a pending outline), then handed to the current layer.
    void objM(const records::ObjInfo& vNewValue);
    // The selected object's record when the document's selection copy is of
    // that kind with an index; no value otherwise.
    std::optional<records::AngleInfo> angleM() const;
    std::optional<records::TangleInfo> tangleM() const;
    std::optional<records::CircleInfo> circleM() const;
    std::optional<records::LineInfo> lineM() const;
    std::optional<records::BezierInfo> bezierM() const;
    std::optional<records::WordInfo> wordM() const;
    std::optional<records::ComposeInfo> composeM() const;

    // ---- document file -----------------------------------------------------
    // Writes the document (header over the live layers, base map, one block
    // per live layer) to Fn through a temporary file in the same folder that
    // replaces Fn only once it is complete: any failure throws platform::Error
    // and leaves the previous file as it was. The document is not changed.
    void SaveAsKivo(const std::string& Fn) const;
    // Reads the document file Fn into this document: 1 read, 0 when Fn names
    // no file or does not start with the document magic (nothing changes
    // then). A damaged file throws platform::Error and nothing of it is taken.
    // Draws a progress bar into Wpic (none when null) and pauses before the
    // first layer and after each; user input is held off while events are
    // let through.
    int32_t OpenKivo(const std::string& Fn, platform::PictureBox* Wpic);

    // ---- drawing -------------------------------------------------------
    // Re-records the document drawing: every layer's recording, by number.
    void DrawerKivo();
    // Records the selection outline that the next PaintKivo shows once.
    void DrawerEadge(int32_t OBJstyle, const std::vector<records::PtInfo>& pt, int32_t PTI,
                     int32_t Wsize, const std::string& wStr, int32_t NowPt);
    // Paints base map, document drawing and a pending outline into Thdc with
    // map point (Off_X, Off_Y) at the device's top-left; the device origin is
    // (0, 0) afterwards.
    void PaintKivo(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y);
    // PaintKivo in two steps: base map and document drawing, then the pending
    // outline (which is dropped once painted). Each leaves the device origin
    // at (0, 0).
    void PaintUnderEdge(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y) const;
    void PaintEdge(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y);
    // Names what PaintUnderEdge draws at a given offset on a given device:
    // the document recording (closed recordings never change, and a new one
    // has another handle), the base map's generation and the header's sizes.
    // Two equal keys paint the same pixels.
    std::vector<int64_t> UnderEdgeKey() const;

    // ---- base map --------------------------------------------------------
    void AddBmap(const std::string& Fn, int32_t Bstyle);
    // 1 loaded and redrawn; 0 when the clipboard holds no picture.
    int32_t GetMapFromClipboard(int32_t Bstyle);
    void DelBmap();
    void BaseMapVisible(int32_t Bv);

    // ---- layers -------------------------------------------------------------
    // Appends a visible live layer named LName; the current layer and the
    // drawing stay.
    void Add_Layer(const std::string& LName);
    // Marks layer Ti deleted and makes the highest live layer current; nothing
    // while fewer than 2 layers are live.
    void Del_Layer(int32_t Ti);
    // Swaps layer Lindex with the nearest live layer above (UpOrDown 1) or
    // below (any other value); the moved layer becomes current.
    void LayerUpOrDown(int32_t Lindex, int32_t UpOrDown);

    // ---- objects of the current layer ------------------------------------
    // Forwarded to the current layer's member of the same name; then the
    // document drawing is re-recorded. Ifrecord is not read.
    void Add_Angle(records::AngleInfo& ma);
    void Del_Angle(int32_t IndexA, int32_t Ifrecord);
    void Mody_Angle(int32_t IndexA, const records::AngleInfo& ma, int32_t Ifrecord);
    void Add_Tangle(records::TangleInfo& mt);
    void Del_Tangle(int32_t IndexT, int32_t Ifrecord);
    void Mody_Tangle(int32_t IndexT, const records::TangleInfo& mt, int32_t Ifrecord);
    void Add_Circle(records::CircleInfo& mc);
    void Del_Circle(int32_t IndexC, int32_t Ifrecord);
    void Mody_Circle(int32_t IndexC, const records::CircleInfo& mc, int32_t Ifrecord);
    void Add_Line(records::LineInfo& mL);
    void Del_Line(int32_t IndexL, int32_t Ifrecord);
    void Mody_Line(int32_t IndexL, const records::LineInfo& mL, int32_t Ifrecord);
    void Add_Bezier(records::BezierInfo& mb);
    void Del_Bezier(int32_t IndexB, int32_t Ifrecord);
    void Mody_Bezier(int32_t IndexB, const records::BezierInfo& mb, int32_t Ifrecord);
    void Add_Word(records::WordInfo& mw);
    void Del_Word(int32_t IndexW, int32_t Ifrecord);
    void Mody_Word(int32_t IndexW, const records::WordInfo& mw, int32_t Ifrecord);

    // ==== hit tests, groups, clipboard, moves, scales and conversions ====
    // (Map_Kivo_edit*.cpp; declarations below this line)
    // Forwarded to the current layer's member of the same name. GetObj, GetPt,
    // Get_compOBJ and Copy_Obj redraw nothing; the others re-record the
    // document drawing after the layer's member has returned.
    void GetObj(int32_t X, int32_t Y, float mScale);
    void GetPt(int32_t X, int32_t Y);
    records::ComposeInfo Get_compOBJ(const std::vector<records::PtInfo>& pt, int32_t PTI,
                                     int32_t IsDo);
    void Add_compose(const records::ComposeInfo& mCmp, int32_t Ifrecord);
    void Dis_compose(int32_t CompI, int32_t Ifrecord);
    void Mody_compose(int32_t IndexComp, const std::string& CompN, records::Flag Dvisible,
                      const records::VbArray<records::PtInfo>& mpt, int32_t Ifrecord);
    void Copy_Obj();
    void Paste_Obj(int32_t& Off_X, int32_t& Off_Y, records::Flag ifMove);
    void Del_Obj();
    void Cut_Obj();
    void MoveLayer(int32_t OffsetI, int32_t XorY, int32_t Ifrecord);
    void LineToTangle(const records::LineInfo& mL);
    void TangleToLine(const records::TangleInfo& mt);
    void LineToLine(const records::LineInfo& mL, const records::LineInfo& mml);

    // The whole map, layer by layer (deleted and hidden layers included),
    // behind a progress bar in Wpic (none when null) with a pause before the
    // first layer and after each; user input is held off while pending events
    // are let through. MvKivo shifts every object Dx pixels along x, then DY
    // along y; ScaleKivo scales the header's size and every coordinate by Ts
    // about (0, 0). A failure (an overflow) throws platform::Error and puts
    // the header and every layer back as they were.
    void MvKivo(int32_t Dx, int32_t DY, platform::PictureBox* Wpic);
    void ScaleKivo(float Ts, platform::PictureBox* Wpic, int32_t Ifrecord);

private:
    // Runs change(layer) on every layer slot behind the progress bar (only
    // the bar and the pauses when `changes` is false); a failure puts back
    // every layer changed so far.
    template <class Change>
    void change_every_layer(platform::PictureBox* Wpic, bool changes, Change&& change);

public:

    // ==== end of hit tests, groups, clipboard, moves, scales and conversions ====

protected:
    // The layer in slot `number`, made when the slot has none yet; throws
    // platform::Error outside 1..layerCount.
    Map_Layer& layer_at(int32_t number);
    const Map_Layer& layer_at(int32_t number) const;
    // The current layer (layer_at of the current number).
    Map_Layer& NowLayer();
    const Map_Layer& NowLayer() const;

    // Draws the progress bar for `percent` (0..100) into the picture box
    // Wpic; nothing when Wpic is null. The box is left visible.
    void DrawProgress(platform::PictureBox* Wpic, float percent);

    // Deletes a pending outline's recording.
    void DropEdge();

    records::KivoInfo mHeader;
    std::unique_ptr<Map_BasicMap> mBaseMap;
    // The bytes of the file last read or written: room made at once for the
    // next save, which then fills one buffer instead of copying it as it grows.
    mutable size_t mFileBytes = 0;
    // Index = layer number 1..layerCount; slot 0 holds no layer.
    std::vector<std::unique_ptr<Map_Layer>> mLayers;
    // The current layer's number (property mNowLayerM).
    int32_t mNowLayer = 1;
    records::ObjInfo mSel;

    // The document drawing.
    platform::Handle mMetaDC = platform::kNoHandle;  // open recording
    platform::Handle mMeta = platform::kNoHandle;    // last closed recording
    records::Flag mRecorded = records::kFalse;       // -1 once recorded

    // The one-shot selection outline.
    platform::Handle mEdgeDC = platform::kNoHandle;
    platform::Handle mEdgeMeta = platform::kNoHandle;
    records::Flag mEdgePending = records::kFalse;
};

}  // namespace document
