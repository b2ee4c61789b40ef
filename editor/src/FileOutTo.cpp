// The whole map as one picture.
#include "editor/FileOutTo.h"

#include <exception>

#include "document/Map_Kivo.h"
#include "editor/MainMode.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace editor::FileOutTo {

PictureObject MapPicture() {
    namespace gdi = platform::gdi;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    const records::KivoInfo head = kivo.kivoM();
    int32_t w = 0;
    int32_t h = 0;
    try {
        w = platform::round_half_even(head.width);
        h = platform::round_half_even(head.height);
    } catch (const std::exception&) {
        w = h = 0;  // not a number, or beyond the integer range
    }
    const platform::Handle bitmap = w >= 1 && h >= 1 ? gdi::create_bitmap(w, h) : platform::kNoHandle;
    if (bitmap == platform::kNoHandle) {
        MainMode.ShowMsg(kMapSizeText, MsgOk);
        return PictureObject();
    }
    Picture_control control;
    PictureObject picture = control.CreateBitmapPicture(bitmap, platform::kNoHandle);

    // The memory DC goes, and the bitmap is free of it, however the painting ends.
    struct MemoryDc {
        platform::Handle dc = gdi::create_memory_dc(gdi::screen_dc());
        platform::Handle old = platform::kNoHandle;
        ~MemoryDc() {
            gdi::select_object(dc, old);
            gdi::delete_dc(dc);
        }
    } memory;
    memory.old = gdi::select_object(memory.dc, bitmap);
    gdi::set_background_mode(memory.dc, gdi::BkTransparent);
    gdi::fill_rect(memory.dc, gdi::Rect{0, 0, w, h}, gdi::stock_object(gdi::StockWhiteBrush));
    // The drawings made for the whole map are not kept: those of the view stay.
    const gdi::DrawingsNotKept not_kept;
    kivo.PaintKivo(memory.dc, 0, 0);
    return picture;
}

bool PicFileOut(const std::string& path, const std::string& PicType) {
    const PictureObject picture = MapPicture();
    if (!picture) return false;
    Picture_control control;
    return control.Save_Pic(picture, path, PicType, kJpegQuality, kTiffColorDepth, kTiffCompression);
}

}  // namespace editor::FileOutTo
