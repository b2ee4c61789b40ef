#pragma once
// The drawing part of the platform layer: device contexts over bitmaps, over a
// window's picture and over recordings (metafiles), with pens, brushes, regions,
// fonts and bitmaps as handles.
//
// Every function checks its handles, point counts and sizes: a bad one gives the
// documented failure value (false, 0, kInvalidColour) and draws nothing.
//
// DC defaults: mix mode CopyPen, background mode Opaque, background colour white,
// text colour black, fill mode Alternate, viewport origin (0, 0), current
// position (0, 0), the stock black pen, white brush and system font selected.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles.h"

namespace platform::gdi {

// ---- codes -----------------------------------------------------------------
enum PenStyle : int32_t {
    PenSolid = 0,
    PenDash = 1,        // 18 on, 6 off (width 1 only; wider is solid)
    PenDot = 2,         // 3 on, 3 off
    PenDashDot = 3,     // 9, 6, 3, 6
    PenDashDotDot = 4,  // 9, 3, 3, 3, 3, 3
    PenNull = 5,
};

enum HatchStyle : int32_t {
    HatchHorizontal = 0,
    HatchVertical = 1,
    HatchFDiagonal = 2,  // falling: top-left to bottom-right
    HatchBDiagonal = 3,  // rising: bottom-left to top-right
    HatchCross = 4,
    HatchDiagCross = 5,
};

// Binary raster operations for pens and fills (the classic 1..16 numbering).
enum MixMode : int32_t {
    MixBlack = 1,
    MixNotMergePen = 2,
    MixMaskNotPen = 3,
    MixNotCopyPen = 4,
    MixMaskPenNot = 5,
    MixNot = 6,
    MixXorPen = 7,
    MixNotMaskPen = 8,
    MixMaskPen = 9,
    MixNotXorPen = 10,
    MixNop = 11,
    MixMergeNotPen = 12,
    MixCopyPen = 13,
    MixMergePenNot = 14,
    MixMergePen = 15,
    MixWhite = 16,
};

enum BackgroundMode : int32_t { BkTransparent = 1, BkOpaque = 2 };
enum PolyFillMode : int32_t { FillAlternate = 1, FillWinding = 2 };
enum RegionCombine : int32_t { RgnAnd = 1, RgnOr = 2, RgnXor = 3, RgnDiff = 4, RgnCopy = 5 };

// Region results.
enum RegionType : int32_t { RegionError = 0, RegionNull = 1, RegionSimple = 2, RegionComplex = 3 };

// Ternary raster operations for blits (classic values).
enum RasterOp : uint32_t {
    RopSrcCopy = 0x00CC0020,
    RopSrcPaint = 0x00EE0086,
    RopSrcAnd = 0x008800C6,
    RopSrcInvert = 0x00660046,
    RopSrcErase = 0x00440328,
    RopNotSrcCopy = 0x00330008,
    RopNotSrcErase = 0x001100A6,
    RopMergePaint = 0x00BB0226,
    RopDstInvert = 0x00550009,
    RopBlackness = 0x00000042,
    RopWhiteness = 0x00FF0062,
    RopPatCopy = 0x00F00021,
};

enum StockObject : int32_t {
    StockWhiteBrush = 0,
    StockLightGrayBrush = 1,
    StockGrayBrush = 2,
    StockDarkGrayBrush = 3,
    StockBlackBrush = 4,
    StockNullBrush = 5,
    StockWhitePen = 6,
    StockBlackPen = 7,
    StockNullPen = 8,
    StockSystemFont = 13,
};

struct FontSpec {
    int32_t height = 0;  // pixels; negative = character height, positive = cell height
    int32_t width = 0;   // 0 = natural
    int32_t escapement = 0;
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    int32_t charset = 1;  // 1 = default charset
    std::string face;     // UTF-8 face name; Chinese names map through the substitution table
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int32_t cx = 0, cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// ---- device contexts -------------------------------------------------------
// A memory DC with a 1x1 monochrome-like default bitmap selected (as usual,
// select a bitmap into it before drawing). `compatible` may be 0 (the screen).
Handle create_memory_dc(Handle compatible = kNoHandle);
// A recording DC: what is drawn into it is recorded as a metafile.
Handle create_recording_dc();
// Ends a recording; the DC handle dies and the returned metafile handle lives
// until delete_metafile. 0 when `recording_dc` is not an open recording.
Handle close_recording(Handle recording_dc);
bool delete_dc(Handle dc);
// The screen's DC (a 1x1 surface that answers metrics); never deleted.
Handle screen_dc();

// Saves the DC's whole state (selected objects, modes, colours, origin,
// position) on its stack; restore_dc(dc, -1) pops the last one.
int save_dc(Handle dc);
bool restore_dc(Handle dc, int saved);

// ---- objects ---------------------------------------------------------------
Handle create_pen(int32_t style, int32_t width, Colour colour);
Handle create_solid_brush(Colour colour);
Handle create_hatch_brush(int32_t hatch, Colour colour);
// A pattern brush from an 8x8 (or larger) bitmap; the bitmap's pixels are
// copied, so the bitmap may be deleted afterwards.
Handle create_pattern_brush(Handle bitmap);
Handle create_font(const FontSpec& spec);
// Starts making the font of spec in the background and returns at once, so
// that a later create_font of it need not wait for it; then shapes the short
// texts given in it (the characters a map draws one by one), so that drawing
// them need not shape them. A document calls it with the texts of each layer
// it reads, long before the texts are drawn. Fonts and texts already made, or
// already on the way, cost a look-up; once most of the places kept for fonts
// are taken, it does nothing.
void make_font_ahead(const FontSpec& spec, const std::vector<std::string>& texts = {});
// A bitmap of w x h pixels (RGB32), initially black. 0 for w or h <= 0 or too big.
Handle create_bitmap(int32_t width, int32_t height);
Handle stock_object(int32_t which);

// Selects a pen, brush, font or bitmap into a DC and returns the handle it
// replaces, or 0 on failure. A bitmap can be selected into one memory DC at a time.
Handle select_object(Handle dc, Handle object);
// Deletes a pen, brush, font, bitmap or region. Fails (false) for a handle
// selected into a DC, a stock object, or a dead handle.
bool delete_object(Handle object);

// ---- regions ---------------------------------------------------------------
// A polygon region; fewer than 3 points or no area is an empty region.
Handle create_polygon_region(const Point* points, int32_t count, int32_t fill_mode);
Handle create_rect_region(int32_t left, int32_t top, int32_t right, int32_t bottom);
Handle create_ellipse_region(int32_t left, int32_t top, int32_t right, int32_t bottom);
// dest := a (op) b; b is ignored for RgnCopy. Returns a RegionType.
int32_t combine_region(Handle dest, Handle a, Handle b, int32_t op);
// The same combination without its RegionType, which takes a scan of the
// whole result: true when dest now holds it, false for a bad argument.
bool combine_region_untyped(Handle dest, Handle a, Handle b, int32_t op);
bool fill_region(Handle dc, Handle region, Handle brush);
// The same as filling a polygon region of the points made for the purpose and
// deleted right after: true when the fill was made (also when the polygon
// holds no pixel).
bool fill_polygon_region(Handle dc, const Point* points, int32_t count, int32_t fill_mode, Handle brush);
// Polygons of counts[0], counts[1], ... points one after another from
// `points`: each filled with brushes[i] as fill_polygon_region fills it (even-
// odd; a brush of 0 fills nothing) and then drawn as polyline draws it, before
// the next one. The blocks of a patterned line in one call; a dead brush
// refuses the whole call.
bool fill_and_trace_polygons(Handle dc, const Point* points, const int32_t* counts, const Handle* brushes,
                             int32_t polygons);
bool point_in_region(Handle region, int32_t x, int32_t y);
// True when any pixel of the rectangle (right and bottom excluded) lies in the region.
bool rect_in_region(Handle region, const Rect& rect);
int32_t region_box(Handle region, Rect* box);
// Number of pixels of the region (tests).
int64_t region_area(Handle region);

// ---- state -----------------------------------------------------------------
int32_t set_mix_mode(Handle dc, int32_t mode);  // returns previous, 0 on failure
int32_t get_mix_mode(Handle dc);
int32_t set_background_mode(Handle dc, int32_t mode);
int32_t get_background_mode(Handle dc);
Colour set_background_colour(Handle dc, Colour colour);  // previous, kInvalidColour on failure
Colour set_text_colour(Handle dc, Colour colour);
int32_t set_poly_fill_mode(Handle dc, int32_t mode);
bool set_viewport_origin(Handle dc, int32_t x, int32_t y, Point* previous = nullptr);
bool get_viewport_origin(Handle dc, Point* origin);
Handle current_object(Handle dc, HandleKind kind);

// ---- drawing ---------------------------------------------------------------
bool move_to(Handle dc, int32_t x, int32_t y, Point* previous = nullptr);
bool line_to(Handle dc, int32_t x, int32_t y);
// n points, n - 1 segments with the selected pen; the last pixel is left out.
bool polyline(Handle dc, const Point* points, int32_t count);
// The polylines of counts[0], counts[1], ... points, one after another from
// `points`, each drawn as polyline draws it; one of fewer than 2 points draws
// nothing. The DC is looked up once, so many short figures cost less.
bool poly_polyline(Handle dc, const Point* points, const int32_t* counts, int32_t polylines);
// Outline with the pen, inside with the brush under the fill mode.
bool polygon(Handle dc, const Point* points, int32_t count);
bool rectangle(Handle dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool ellipse(Handle dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Places the top-left of the first character cell at (x, y); UTF-8 text.
bool text_out(Handle dc, int32_t x, int32_t y, std::string_view text);
bool text_extent(Handle dc, std::string_view text, Size* size);
Colour set_pixel(Handle dc, int32_t x, int32_t y, Colour colour);  // colour set, or kInvalidColour
Colour get_pixel(Handle dc, int32_t x, int32_t y);  // kInvalidColour outside the surface
bool bit_blt(Handle dest, int32_t x, int32_t y, int32_t width, int32_t height, Handle source,
             int32_t source_x, int32_t source_y, uint32_t rop);
bool stretch_blt(Handle dest, int32_t x, int32_t y, int32_t width, int32_t height, Handle source,
                 int32_t source_x, int32_t source_y, int32_t source_width, int32_t source_height,
                 uint32_t rop);
// Fills a rectangle (right and bottom excluded) with a brush, ignoring the pen.
bool fill_rect(Handle dc, const Rect& rect, Handle brush);

// ---- metafiles -------------------------------------------------------------
// Plays a closed recording into dc at dc's viewport origin; saves and restores
// dc's state around it. Playing handle 0 does nothing and returns false.
bool play_metafile(Handle dc, Handle metafile);
bool delete_metafile(Handle metafile);
// Bounding box of what a closed recording draws (pen widths included); false
// when it draws nothing.
bool metafile_bounds(Handle metafile, Rect* bounds);
// Number of commands recorded at the top level (tests, benchmarks).
int32_t metafile_command_count(Handle metafile);

// A recording drawn when it is first needed: `draw` is run on a new recording
// DC the first time the recording is played onto a surface that `reach`
// touches, or listed, or its bounds or commands are asked for. Until then it
// holds only `reach` and `draw`. The caller promises that `reach` (right and
// bottom excluded) holds everything draw draws, in the DC's own pixels: a
// play onto a surface the box misses is skipped without drawing. Played into
// another recording it is one reference, like any closed recording. What draw
// recorded is kept for the next plays while all such kept drawings fit in a
// memory budget (set_deferred_budget), or in what the last paint onto a
// surface used if that is more, up to four times the budget; the least
// recently used are given up first (never the one drawn last, nor, below that
// ceiling, one a paint still running has used) and drawn again when needed
// again. A draw that throws leaves a recording that draws nothing. draw must
// not depend on anything that can change after this call: it may run at any
// later time, or more than once.
Handle create_deferred_recording(const Rect& reach, std::function<void(Handle dc)> draw);
// The box a play tests before it draws: the reach of a deferred recording,
// the bounds of any other; false when there is none (tests).
bool metafile_reach(Handle metafile, Rect* reach);
// The memory the kept drawings of deferred recordings may take, in bytes,
// unless a paint needs more (see create_deferred_recording); returns the
// budget before. Drawings over it are given up at once, oldest first, but for
// those of paints still running.
int64_t set_deferred_budget(int64_t bytes);
// Memory the kept drawings take now, in bytes (tests, benchmarks).
int64_t deferred_bytes();
// A DC keeps the last view of a large recording played on it, so that a play
// of the same recording at another origin (a scrolled view) draws only what
// was not in view. How such plays went since the process started (tests,
// benchmarks): drawn in full, drawn in part (the rest from the kept view), and
// not kept (the recording draws something a kept view cannot hold, such as a
// mix mode that reads the surface: it is drawn as usual from then on).
struct KeptViewCounts {
    int64_t full = 0, part = 0, not_kept = 0;
};
KeptViewCounts kept_view_counts();
// While one lives, a drawing made for a play is not kept within the budget:
// it stays only among the last few made meanwhile (the bands of one paint
// meet the same shapes) and all of those are given up when the last such
// scope ends; drawings kept before are used and stay. For paints of a whole
// picture (export, print): their drawings would push out those of the view
// being edited, and the memory would grow by the budget on top of the picture.
class DrawingsNotKept {
public:
    DrawingsNotKept();
    ~DrawingsNotKept();
    DrawingsNotKept(const DrawingsNotKept&) = delete;
    DrawingsNotKept& operator=(const DrawingsNotKept&) = delete;
};

// ---- surfaces --------------------------------------------------------------
// Size of the surface under a memory DC (its selected bitmap) or a window DC.
bool surface_size(Handle dc, Size* size);
Size bitmap_size(Handle bitmap);

}  // namespace platform::gdi
