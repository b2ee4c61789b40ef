#pragma once
// Device contexts inside the layer.
#include <memory>
#include <optional>
#include <vector>

#include "gdi_internal.h"

namespace platform::gdi::detail {

enum class DcType { Memory, Window, Recording, Screen };

struct KeptView;  // gdi_kept_view.cpp

// Mode flags explicitly set on a DC (a recording keeps the others open, to be
// taken from the DC it is played on).
struct Selection {
    std::shared_ptr<PenObject> pen;
    Handle pen_h = kNoHandle;
    std::shared_ptr<BrushObject> brush;
    Handle brush_h = kNoHandle;
    std::shared_ptr<FontObject> font;
    Handle font_h = kNoHandle;
    int32_t mix = MixCopyPen;
    int32_t bk_mode = BkOpaque;
    Colour bk_colour = 0xFFFFFF;
    Colour text_colour = 0;
    int32_t fill_mode = FillAlternate;
    Point origin;
    Point pos;
    uint32_t set = 0;  // Inherit bits of the modes set on this DC
};

struct DcObject {
    DcType type = DcType::Memory;
    Selection cur;
    std::vector<Selection> saved;
    std::shared_ptr<BitmapObject> bitmap;  // memory DCs: the selected bitmap
    Handle bitmap_h = kNoHandle;
    std::shared_ptr<WindowSurface> window;  // window DCs
    std::unique_ptr<Canvas> own;            // the screen DC's surface
    std::shared_ptr<Metafile> recording;    // recording DCs, until closed
    Handle self = kNoHandle;
    std::shared_ptr<KeptView> kept_view;    // the last view of a large recording played here

    Canvas* canvas() {
        switch (type) {
        case DcType::Memory: return bitmap ? &bitmap->canvas : nullptr;
        case DcType::Window: return window ? window->drawing_canvas() : nullptr;
        case DcType::Screen: return own.get();
        default: return nullptr;
        }
    }
    // The canvas to read pixels from (a window shows its transient layer).
    const QImage* shown() {
        switch (type) {
        case DcType::Memory: return bitmap ? &bitmap->canvas.image() : nullptr;
        case DcType::Window:
            if (!window) return nullptr;
            window->fit();
            return window->transient ? &window->transient->image() : &window->persistent.image();
        case DcType::Screen: return &own->image();
        default: return nullptr;
        }
    }
    // The selection as the renderer takes it. Kept in step with `cur`:
    // whatever changes the pen, brush, font or a mode calls restyle().
    const Style& style() const { return style_; }
    void restyle() {
        style_.pen = cur.pen ? cur.pen->data.get() : nullptr;
        style_.brush = cur.brush ? cur.brush->data.get() : nullptr;
        style_.font = cur.font ? cur.font->data.get() : nullptr;
        style_.mix = cur.mix;
        style_.bk_mode = cur.bk_mode;
        style_.bk_colour = cur.bk_colour;
        style_.text_colour = cur.text_colour;
        style_.fill_mode = cur.fill_mode;
    }

private:
    Style style_;
};

DcObject* find_dc(Handle dc);

// What drawing on a DC takes from it besides its surface: the selected
// objects, the modes, the origin, the position and the saved states. Holding
// one keeps the selected objects alive, so equal snapshots mean equal state.
struct DcSnapshot {
    Selection cur;
    size_t saved = 0;
};
std::optional<DcSnapshot> dc_snapshot(Handle dc);
bool same_state(const DcSnapshot& a, const DcSnapshot& b);

}  // namespace platform::gdi::detail
