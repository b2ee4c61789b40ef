// The document drawing: its recording, the one-shot selection outline, the
// paint at a scroll offset and the progress bar.
#include <QColor>
#include <cmath>
#include <cstring>
#include <exception>

#include "document/Map_Kivo.h"
#include "geometry/Map_Ms.h"
#include "platform/gdi.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace document {

namespace gdi = platform::gdi;

namespace {

// Closes a still open recording context and deletes what it gives.
void discard_recording(platform::Handle& dc) {
    if (dc == platform::kNoHandle) return;
    const platform::Handle left = gdi::close_recording(dc);
    if (left != platform::kNoHandle) gdi::delete_metafile(left);
    dc = platform::kNoHandle;
}

constexpr const char* kProgressText = "正 在 处 理 数 据. . . .";
constexpr platform::Colour kProgressBar = platform::rgb(180, 180, 250);

}  // namespace

void Map_Kivo::DrawerKivo() {
    if (mRecorded != 0) {
        if (mMeta != platform::kNoHandle) gdi::delete_metafile(mMeta);
        mMeta = platform::kNoHandle;
        discard_recording(mMetaDC);
        mMetaDC = gdi::create_recording_dc();
    } else {
        mRecorded = records::kTrue;
        if (mMetaDC == platform::kNoHandle) mMetaDC = gdi::create_recording_dc();
    }
    const int32_t count = mHeader.layerCount;
    for (int32_t i = 1; i <= count && static_cast<size_t>(i) < mLayers.size(); ++i) {
        // A slot without a layer yet holds an empty one: it draws nothing.
        const std::unique_ptr<Map_Layer>& layer = mLayers[static_cast<size_t>(i)];
        if (layer) layer->paintLayer(mMetaDC);
    }
    mMeta = gdi::close_recording(mMetaDC);
    mMetaDC = platform::kNoHandle;
}

void Map_Kivo::DropEdge() {
    if (mEdgePending != 0 && mEdgeMeta != platform::kNoHandle) gdi::delete_metafile(mEdgeMeta);
    mEdgeMeta = platform::kNoHandle;
    mEdgePending = records::kFalse;
}

void Map_Kivo::DrawerEadge(int32_t OBJstyle, const std::vector<records::PtInfo>& pt, int32_t PTI,
                           int32_t Wsize, const std::string& wStr, int32_t NowPt) {
    // A new outline replaces one that was never painted.
    DropEdge();
    mEdgeDC = gdi::create_recording_dc();
    mEdgePending = records::kTrue;
    try {
        geometry::Map_Ms().DrawObjEagde(mEdgeDC, OBJstyle, pt, PTI, Wsize, wStr, NowPt);
    } catch (...) {
        discard_recording(mEdgeDC);
        mEdgePending = records::kFalse;
        throw;
    }
    mEdgeMeta = gdi::close_recording(mEdgeDC);
    mEdgeDC = platform::kNoHandle;
}

namespace {

// Runs paint with map point (Off_X, Off_Y) at the device's top-left; the
// device origin is (0, 0) again on every way out. Nothing when the offset
// cannot be set.
template <class Paint>
void paint_at(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y, Paint&& paint) {
    struct OriginBack {
        platform::Handle dc;
        ~OriginBack() { gdi::set_viewport_origin(dc, 0, 0); }
    } origin_back{Thdc};
    try {
        gdi::set_viewport_origin(Thdc, platform::checked_sub(0, Off_X), platform::checked_sub(0, Off_Y));
    } catch (const std::exception&) {
        return;
    }
    paint();
}

}  // namespace

void Map_Kivo::PaintKivo(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y) {
    PaintUnderEdge(Thdc, Off_X, Off_Y);
    PaintEdge(Thdc, Off_X, Off_Y);
}

void Map_Kivo::PaintUnderEdge(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y) const {
    // Painting reports nothing: a step that fails is left out.
    paint_at(Thdc, Off_X, Off_Y, [&] {
        try {
            const int32_t w = platform::round_half_even(mHeader.width);
            const int32_t h = platform::round_half_even(mHeader.height);
            mBaseMap->PaintBmap(Thdc, w, h);
        } catch (const std::exception&) {
        }
        if (mMeta != platform::kNoHandle) gdi::play_metafile(Thdc, mMeta);
    });
}

void Map_Kivo::PaintEdge(platform::Handle Thdc, int32_t Off_X, int32_t Off_Y) {
    paint_at(Thdc, Off_X, Off_Y, [&] {
        if (mEdgePending == records::kTrue) {
            if (mEdgeMeta != platform::kNoHandle) gdi::play_metafile(Thdc, mEdgeMeta);
            DropEdge();
        }
    });
}

std::vector<int64_t> Map_Kivo::UnderEdgeKey() const {
    // The header's sizes by their bits: whatever they hold, a change shows.
    uint32_t w = 0, h = 0;
    static_assert(sizeof(mHeader.width) == sizeof(w) && sizeof(mHeader.height) == sizeof(h));
    std::memcpy(&w, &mHeader.width, sizeof(w));
    std::memcpy(&h, &mHeader.height, sizeof(h));
    return {static_cast<int64_t>(mMeta), static_cast<int64_t>(mBaseMap->generation()), static_cast<int64_t>(w),
            static_cast<int64_t>(h)};
}

void Map_Kivo::DrawProgress(platform::PictureBox* Wpic, float percent) {
    if (!Wpic) return;
    Wpic->hide();
    Wpic->set_persistent(true);
    Wpic->clear();
    Wpic->show();

    const int32_t a = Wpic->width() / 10;
    const float tenths = std::floor(percent / 10.0f);
    if (!(tenths >= 1.0f)) return;  // under a tenth (or no number): the box stays cleared
    const int32_t b = static_cast<int32_t>(std::fmin(tenths, 1000.0f));

    Wpic->set_back_colour(QColor(255, 255, 255));
    const platform::Handle hdc = Wpic->hdc();
    const platform::Colour oldText = gdi::set_text_colour(hdc, platform::rgb(255, 0, 0));
    const int32_t oldBk = gdi::set_background_mode(hdc, gdi::BkTransparent);
    gdi::FontSpec spec;
    spec.height = -platform::round_half_even(8.0 * 20.0 / platform::screen::twips_per_pixel_y());
    spec.weight = 400;
    spec.face = "宋体";
    const platform::Handle font = gdi::create_font(spec);
    const platform::Handle oldFont = font ? gdi::select_object(hdc, font) : platform::kNoHandle;
    gdi::text_out(hdc, 10, 2, kProgressText);
    if (oldFont != platform::kNoHandle) gdi::select_object(hdc, oldFont);
    if (font != platform::kNoHandle) gdi::delete_object(font);
    if (oldBk != 0) gdi::set_background_mode(hdc, oldBk);
    if (oldText != platform::kInvalidColour) gdi::set_text_colour(hdc, oldText);

    // The bar is ANDed with the pixels, so the red text stays readable under it.
    const int32_t oldMix = gdi::set_mix_mode(hdc, gdi::MixMaskPen);
    const platform::Handle pen = gdi::create_pen(gdi::PenSolid, 1, kProgressBar);
    const platform::Handle brush = gdi::create_solid_brush(kProgressBar);
    const platform::Handle oldPen = gdi::select_object(hdc, pen);
    const platform::Handle oldBrush = gdi::select_object(hdc, brush);
    gdi::rectangle(hdc, 0, 0, a * b, Wpic->height() - 1);
    if (oldPen != platform::kNoHandle) gdi::select_object(hdc, oldPen);
    if (oldBrush != platform::kNoHandle) gdi::select_object(hdc, oldBrush);
    gdi::delete_object(pen);
    gdi::delete_object(brush);
    if (oldMix != 0) gdi::set_mix_mode(hdc, oldMix);

    Wpic->repaint();
    Wpic->set_persistent(false);
}

}  // namespace document
