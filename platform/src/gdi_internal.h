#pragma once
// Inside the drawing layer: the objects behind the handles, the canvases the
// raster back end paints on, recorded drawings and the renderer that both
// direct drawing and playback go through.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QPainterPath>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi_region.h"
#include "platform/gdi.h"
#include "platform/recording.h"

class QWidget;

namespace platform::gdi::detail {

// ---- limits ----------------------------------------------------------------
constexpr int32_t kMaxPoints = 1 << 24;          // points in one call
constexpr int32_t kMaxBitmapSide = 32767;        // pixels along one side
constexpr int64_t kMaxBitmapPixels = 1LL << 28;  // pixels of one bitmap
constexpr int32_t kMaxTextBytes = 1 << 20;       // bytes of one text output
constexpr int64_t kShapeRegionLimit = 1 << 18;   // polygons and ellipses are cut to +-this

// ---- two points at a time -------------------------------------------------
// The coordinates of two points (x, y, x, y), taken modulo 2^32.
using PointLanes = uint32_t __attribute__((vector_size(16)));

inline PointLanes two_points(const Point* p) {
    PointLanes v;
    static_assert(sizeof v == 2 * sizeof(Point));
    std::memcpy(&v, p, sizeof v);
    return v;
}
// The sign bit of each lane set where 0 <= v < size, for sizes below 2^31.
inline PointLanes lanes_below(PointLanes v, PointLanes size) { return ~v & (v - size); }
// Whether the sign bit of every lane is set.
inline bool every_sign(PointLanes v) {
    uint64_t words[2];
    std::memcpy(words, &v, sizeof words);
    constexpr uint64_t kSigns = 0x8000000080000000ull;
    return (words[0] & words[1] & kSigns) == kSigns;
}
// Whether 0 <= x + offset < size and 0 <= y + offset < size (lanes x, y, x,
// y), modulo 2^32, for each of the n points: two points at a time, with no
// branch a point.
inline bool all_below(const Point* p, int32_t n, PointLanes offset, PointLanes size) {
    PointLanes on = ~PointLanes{};
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) on &= lanes_below(two_points(p + i) + offset, size);
    if (i < n) {  // the last point, twice
        const Point last[2] = {p[i], p[i]};
        on &= lanes_below(two_points(last) + offset, size);
    }
    return every_sign(on);
}

// ---- runs of pixels --------------------------------------------------------
// Sets pixels from..to (from <= to) of a row to one colour. Most runs are of a
// few pixels: two stores of two or four pixels that overlap as needed cover
// any run of up to eight, without a loop whose length the branch predictor
// would have to guess at.
inline void fill_run(uint32_t* line, int64_t from, int64_t to, uint32_t colour) {
    const int64_t count = to - from + 1;
    if (count == 1) {
        line[from] = colour;
    } else if (count <= 4) {
        const uint32_t two[2] = {colour, colour};
        std::memcpy(line + from, two, sizeof two);
        std::memcpy(line + to - 1, two, sizeof two);
    } else if (count <= 8) {
        const uint32_t four[4] = {colour, colour, colour, colour};
        std::memcpy(line + from, four, sizeof four);
        std::memcpy(line + to - 3, four, sizeof four);
    } else {
        std::fill(line + from, line + to + 1, colour);
    }
}

// ---- colours ---------------------------------------------------------------
// 0x00BBGGRR <-> the 0xFFRRGGBB pixels of an RGB32 image.
inline uint32_t to_pixel(Colour c) {
    const uint32_t u = static_cast<uint32_t>(c);
    return 0xFF000000u | ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}
inline Colour to_colour(uint32_t px) {
    return static_cast<Colour>(((px >> 16) & 0xFFu) | (px & 0xFF00u) | ((px & 0xFFu) << 16));
}

// A binary raster operation on the 24 colour bits; the result keeps the alpha
// byte of an RGB32 pixel set.
uint32_t apply_mix(int32_t mix, uint32_t pen, uint32_t dest);

// ---- immutable object data (shared by value with recordings) ----------------
struct PenData {
    int32_t style = PenSolid;
    int32_t width = 1;
    Colour colour = 0;
};

struct BrushData {
    BrushKind kind = BrushKind::Solid;
    int32_t hatch = 0;
    Colour colour = 0;
    QImage pattern;  // pattern brushes: RGB32, repeated from the device's (0, 0)
};

// A text shaped in a font once, to be measured and drawn again without
// shaping it again.
struct TextGlyphs {
    QList<QGlyphRun> runs;  // glyph positions with the baseline at `ascent`; empty unless `shared`
    qreal ascent = 0;
    int width = 0;
    // Every glyph came from the font's own engine, so the runs may be drawn on
    // any thread (see text_lock()). A text that needs glyphs of another face
    // is laid out afresh by the thread that draws it.
    bool shared = false;
    // A font too large for the engine's glyph cache has its glyphs' outlines
    // filled, loaded afresh each time; a shared text of such a font keeps the
    // outlines as placed for drawing (baseline at the font's ascent), filled
    // here without the engine or its lock.
    bool outlined = false;
    QPainterPath outline;
};

// The texts shaped in one engine at one ascent, kept for every font drawn
// through it (the Chinese face names all stand for one face, so fonts of
// different names share an engine): a text is shaped once for all of them.
struct TextShapes {
    TextShapes() = default;
    ~TextShapes();
    TextShapes(const TextShapes&) = delete;
    TextShapes& operator=(const TextShapes&) = delete;
    std::mutex mutex;  // guards the members below
    std::unordered_map<std::string, std::shared_ptr<const TextGlyphs>> glyphs;
    size_t outline_elements = 0;  // of the kept texts' outlines (all engines' bounded together)
};

// A font: its specification, the Qt font it stands for and the one engine
// (`face`) that shapes, measures and draws its texts on every thread. The
// engine is made by the font thread (see make_font_data), whose font cache
// keeps it for the life of the process, so its FreeType face never goes with
// a thread that ends and its last reference is never dropped elsewhere.
struct FontData {
    FontData() = default;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;
    FontSpec spec;
    QFont font;
    QRawFont face;
    std::shared_ptr<std::mutex> engine_lock;  // one per engine (fonts alike share an engine)
    bool fills_outlines = false;  // the Chinese face drawn too large for the glyph cache
    int ascent = 0;
    int descent = 0;
    // Texts shaped in this font's engine, shared with the fonts alike
    // (never null once made), and widths of short texts: the same characters
    // are measured and drawn over and over.
    std::shared_ptr<TextShapes> shapes;
    mutable std::mutex widths_mutex;  // guards widths
    mutable std::unordered_map<std::string, int> widths;
};

// Guards the font engines of this layer. A font engine keeps its glyphs in
// unguarded caches; the engines of one face file share one FreeType face,
// whose glyphs Qt loads under a lock of its own but whose tables it reads
// (for shaping) without one; and a thread's font cache may hand one of the
// shared engines to that thread's own layouts. So shaping, measuring, making
// a font and anything laid out through a QFont hold this lock alone
// (exclusively), while drawing a shared text's glyph runs holds it shared
// together with its engine's `engine_lock`: glyphs of different engines are
// drawn at once, those of one engine one thread at a time.
std::shared_mutex& text_lock();

// 8 rows of 8 bits (bit 7 = column 0): the hatch's line pixels.
const uint8_t* hatch_rows(int32_t hatch);

// ---- objects in the handle table ---------------------------------------------
struct GdiObject {
    explicit GdiObject(HandleKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    HandleKind kind;
    bool stock = false;
    int selected = 0;  // number of DCs that have it selected now
};

struct PenObject final : GdiObject {
    PenObject() : GdiObject(HandleKind::Pen) {}
    std::shared_ptr<const PenData> data;
};

struct BrushObject final : GdiObject {
    BrushObject() : GdiObject(HandleKind::Brush) {}
    std::shared_ptr<const BrushData> data;
};

struct FontObject final : GdiObject {
    FontObject() : GdiObject(HandleKind::Font) {}
    std::shared_ptr<const FontData> data;
};

struct RegionObject final : GdiObject {
    RegionObject() : RegionObject(empty_shape()) {}
    explicit RegionObject(RegionRef s) : GdiObject(HandleKind::Region), shape(std::move(s)) {}
    RegionRef shape;
};

// Working tables the raster back end's parts keep for one canvas (the short
// segments of thin pens for its row length, the lists and stamps of wide
// pens), each made at its first use there by the part that owns it and freed
// with the canvas; the rows of the polygons its fills combine, from one fill
// to the next within a paint.
struct CanvasCaches {
    std::shared_ptr<void> thin;
    std::shared_ptr<void> wide;
    ShapeRowsMemo shape_rows;
};

class SymbolicTarget;

// An image the layer paints on, with the painter kept open between calls.
class Canvas {
public:
    Canvas() = default;
    explicit Canvas(QImage img) : image_(std::move(img)), width_(image_.width()), height_(image_.height()) {}
    ~Canvas() { end(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    QRect rect() const { return QRect(0, 0, width_, height_); }
    void reset(QImage img) {  // a new image (the painter on the old one closes)
        end();
        image_ = std::move(img);
        width_ = image_.width();
        height_ = image_.height();
    }

    QPainter& painter();  // opened on first use, antialiasing off
    void end();           // closes the painter (before the image is replaced)

    // Direct pixel access; the painter may stay open (raster painting is immediate).
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(bits_ + static_cast<ptrdiff_t>(y) * stride_); }
    ptrdiff_t stride_pixels() const { return static_cast<ptrdiff_t>(stride_ / 4); }  // after prepare_direct
    // Call before row() in each operation. The pixel address is kept from one
    // operation to the next: the image can only come to be shared through
    // image(), which drops it, so the next operation detaches the image again.
    void prepare_direct() {
        if (!bits_) fetch_bits();
    }
    const QImage& image() const {
        bits_ = nullptr;
        return image_;
    }
    // An image over rows top .. top + rows - 1 of this one, sharing its pixels
    // (a band painted by another thread: this canvas's painter must be closed).
    QImage rows_view(int top, int rows);
    CanvasCaches& caches() {
        if (!caches_) caches_ = std::make_unique<CanvasCaches>();
        return *caches_;
    }
    ShapeRowsMemo* shape_rows() { return &caches().shape_rows; }
    void end_paint() {  // frees what the paint kept from one fill to the next
        if (caches_) caches_->shape_rows.release();
    }
    // A canvas of a kept view: pattern and hatch fills put their brushes'
    // tags rather than their pixels (gdi_kept_view.h); null on others.
    SymbolicTarget* symbolic() const { return symbolic_; }
    void set_symbolic(SymbolicTarget* s) { symbolic_ = s; }
    // The surface's row of this canvas's row 0 (a band of a larger one):
    // brush patterns line up with the surface's pixel (0, 0).
    int pattern_row() const { return pattern_row_; }
    void set_pattern_row(int row) { pattern_row_ = row; }

private:
    void fetch_bits();

    QImage image_;
    int width_ = 0, height_ = 0;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<CanvasCaches> caches_;
    mutable uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    SymbolicTarget* symbolic_ = nullptr;
    int pattern_row_ = 0;
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(HandleKind::Bitmap) {}
    Canvas canvas;
    Handle selected_in = kNoHandle;  // the memory DC it is selected into
};

// ---- recorded drawings -------------------------------------------------------
enum Inherit : uint32_t {
    InheritMix = 1,
    InheritBkMode = 2,
    InheritBkColour = 4,
    InheritTextColour = 8,
    InheritFillMode = 16,
    InheritAll = 31,
};

// Everything a command is drawn with.
struct Style {
    const PenData* pen = nullptr;
    const BrushData* brush = nullptr;
    const FontData* font = nullptr;
    int32_t mix = MixCopyPen;
    int32_t bk_mode = BkOpaque;
    Colour bk_colour = 0xFFFFFF;
    Colour text_colour = 0;
    int32_t fill_mode = FillAlternate;
    friend bool operator==(const Style&, const Style&) = default;
};

// The state of a recorded command; modes never set in the recording are taken
// from whatever the recording is played on.
struct MetaState {
    std::shared_ptr<const PenData> pen;
    std::shared_ptr<const BrushData> brush;
    std::shared_ptr<const FontData> font;
    int32_t mix = MixCopyPen;
    int32_t bk_mode = BkOpaque;
    Colour bk_colour = 0xFFFFFF;
    Colour text_colour = 0;
    int32_t fill_mode = FillAlternate;
    uint32_t inherit = InheritAll;
    Point origin;  // the recording DC's viewport origin, added to the points
};

struct MetaCommand {
    CommandKind kind;
    uint32_t state;  // index into states
    uint32_t first;  // first point
    uint32_t count;  // number of points
    uint32_t extra;  // text / region / blit / nested index, or the colour of a pixel
};

struct Metafile;
struct MetafileObject;
class ShapesPlay;

// The inherited modes a drawing's cover depends on: it holds only when the
// play's mix mode is copy (CoverNeedsCopy) and its background mode opaque
// (CoverNeedsOpaqueGround).
enum CoverNeeds : uint8_t { CoverNeedsCopy = 1, CoverNeedsOpaqueGround = 2 };
// A box of pixels a recording paints over whatever was under them, when
// played with the modes `needs` names inherited (empty: none known).
struct Cover {
    PixelBox box;
    uint8_t needs = 0;
};

// A nested play; its command's `count` holds the handle it was played from.
struct NestedPlay {
    std::shared_ptr<const MetafileObject> object;
};

struct BlitData {
    QImage source;  // the source pixels, copied (null for raster operations without a source)
    uint32_t rop;
    QPoint copy_origin;  // where the copy starts within the rectangle the blit reads
};

// The reach of a run of kCommandsAChunk commands of a recording, so that a
// play onto a small canvas (a band, a strip scrolled into view) passes over
// the runs that cannot draw on it. A run holding a command whose reach is not
// known exactly (a text, a play of an unbounded recording) is always played.
struct CommandChunk {
    static constexpr size_t kCommandsAChunk = 16;
    static constexpr uint32_t kNoPosition = UINT32_MAX;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // empty: draws nothing
    uint32_t last_position = kNoPosition;  // the run's last MoveTo or LineTo, which sets the position
    bool always = false;
};

struct Metafile {
    std::vector<MetaCommand> commands;
    // Of closed recordings of more than one chunk of commands; empty for
    // others. While a recording is made, the chunk of its last commands is
    // `open_chunk`, the one after those in `chunks`.
    std::vector<CommandChunk> chunks;
    CommandChunk open_chunk;
    std::vector<Point> points;
    std::vector<MetaState> states;
    std::vector<std::string> texts;
    std::vector<RegionRef> regions;  // shared: a shape never changes
    std::vector<BlitData> blits;
    std::vector<NestedPlay> nested;
    // Bounding box in the recording's device pixels, right and bottom excluded.
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool has_bounds = false;
    // Whether the bounds hold every pixel it draws (no text, no play of a
    // recording without bounds): found for drawings of deferred recordings
    // only, when they are made.
    bool bounds_exact = false;
    // What it paints over whatever was under it (gdi_cover.h): found by the
    // first play that asks (cover_of), on whichever thread.
    mutable Cover cover;
    mutable std::once_flag cover_found;
    // The reach of the last command recorded (called right after it).
    void add_bounds(int64_t l, int64_t t, int64_t r, int64_t b);
    // Marks the last command's chunk as always played.
    void reach_unknown();
    // Notes the last command recorded as one that sets the position.
    void sets_position();
    // Completes the chunks of a recording closed: one for each
    // kCommandsAChunk commands, or none for a recording of one chunk or less.
    void finish_chunks();

    Metafile();  // takes large command lists left by earlier recordings
    ~Metafile();  // and leaves its own for the next ones
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;
};

// A closed recording as the handle names it. Nested plays share this object:
// its bounds sit next to its reference count, so appending a play of it reads
// one place in memory.
//
// A deferred recording (create_deferred_recording) has no `meta`: its box is
// the caller's reach, and `draw` makes its contents when they are needed,
// kept in `drawn` while the budget allows (gdi_metafile.cpp).
struct MetafileObject : std::enable_shared_from_this<MetafileObject> {
    std::shared_ptr<const Metafile> meta;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool has_bounds = false;
    std::function<void(Handle)> draw;            // deferred recordings only
    // The store's fields, changed under its lock by whoever plays it.
    mutable std::shared_ptr<const Metafile> drawn;
    mutable const MetafileObject* newer = nullptr;  // the list of kept drawings,
    mutable const MetafileObject* older = nullptr;  //   most recently used first
    mutable int64_t drawn_bytes = 0;
    mutable bool drawing = false;  // a thread is drawing it: others wait for that drawing
    mutable bool passing = false;  // drawn while drawings are not kept: given up when that ends
    mutable uint64_t last_use = 0;  // the store's count of uses when it was last played or drawn
    bool deferred() const { return static_cast<bool>(draw); }
    MetafileObject() = default;
    ~MetafileObject();
    MetafileObject(const MetafileObject&) = delete;
    MetafileObject& operator=(const MetafileObject&) = delete;
};

// What a closed recording draws: its commands, drawn first for a deferred
// recording; null when there is nothing (a deferred draw that failed).
std::shared_ptr<const Metafile> contents_of(const MetafileObject& mf);
// A paint in progress: a play onto a surface, from its start to its end. The
// drawings it uses are not given up while it lasts (within a ceiling), and
// when it ends the store keeps room for as much as it used (gdi_metafile.cpp).
// Paints may run at once on several threads and inside one another.
class PaintInProgress {
public:
    PaintInProgress();
    ~PaintInProgress();
    PaintInProgress(const PaintInProgress&) = delete;
    PaintInProgress& operator=(const PaintInProgress&) = delete;

    uint64_t from = 0;  // the store's count of uses when it started
    int64_t used = 0;   // bytes of the kept drawings it has used, still held
};
// Memory the drawings made while drawings are not kept take now (tests).
int64_t passing_bytes();
// Gives up every drawing made while drawings are not kept.
void give_up_passing();
// About the memory a recording's contents hold.
int64_t drawing_bytes(const Metafile& m);
// False while a DrawingsNotKept scope lives: drawings made now serve only
// the paint that makes them.
bool drawings_kept();
// A recording DC's commands taken and the DC deleted, with no handle made for
// them; null for a handle that is not an open recording.
std::shared_ptr<Metafile> take_recording(Handle recording_dc);

// ---- picture surfaces of windows --------------------------------------------
// The images of a picture box; its DC draws into the persistent image or into
// the transient layer over it.
struct WindowSurface {
    Canvas persistent;
    std::unique_ptr<Canvas> transient;
    bool persistent_on = false;
    QWidget* widget = nullptr;
    bool update_pending = false;
    uint32_t back = 0xFFFFFFFFu;  // RGB32 ground of new picture areas

    // Makes the persistent image the widget's size, keeping what it shows.
    void fit();
    Canvas* drawing_canvas();
    void drew();  // schedules one repaint
    void discard_transient();
    QImage shown();
};

// A DC over a window surface; it dies with delete_window_dc.
Handle create_window_dc(std::shared_ptr<WindowSurface> surface);
void delete_window_dc(Handle dc);

// ---- the renderer (device pixels; `off` is added to every coordinate) --------
struct Offset {
    int64_t x = 0, y = 0;
};

// Whether a box (right and bottom excluded), moved by `off`, meets a canvas.
template <class Box>
bool box_meets_canvas(const Box& r, Offset off, const Canvas& c) {
    return r.right + off.x > 0 && r.bottom + off.y > 0 && r.left + off.x < c.width() && r.top + off.y < c.height();
}
// Whether a recording's bounds, moved by `off`, meet a canvas; a recording
// without bounds meets none.
template <class Recording>
bool meets_canvas(const Recording& r, Offset off, const Canvas& c) {
    return r.has_bounds && box_meets_canvas(r, off, c);
}

void render_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed);
// Polylines of counts[0], counts[1], ... points one after another, each as
// render_polyline draws it (open); those of fewer than 2 points draw nothing.
void render_polylines(Canvas& c, const Style& s, const Point* p, const int32_t* counts, int32_t polylines, Offset off);
// Pens wider than one pixel (render_polyline passes them on).
void render_wide_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed);
// The same for polylines as render_polylines takes them (their pen is wide).
void render_wide_polylines(Canvas& c, const Style& s, const Point* p, const int32_t* counts, int32_t polylines,
                           Offset off);
void render_polygon(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off);
void render_rectangle(Canvas& c, const Style& s, int64_t l, int64_t t, int64_t r, int64_t b);
void render_ellipse(Canvas& c, const Style& s, int64_t l, int64_t t, int64_t r, int64_t b);
// Scan-converts only the rows and columns of the region that reach the canvas.
void render_fill_region(Canvas& c, const Style& s, const RegionShape& region, Offset off);
// A polygon whose fill needs no region of its own: even-odd, 3 to kFewEdges
// points, all within the region space.
inline bool small_near_polygon(const Point* p, int32_t n, int32_t fill_mode) {
    if (n < 3 || static_cast<size_t>(n) > kFewEdges || !p || fill_mode != FillAlternate) return false;
    // -limit <= x, y <= limit: x + limit below 2 limit + 1, modulo 2^32 as
    // for any 32-bit point.
    constexpr auto kLimit = static_cast<uint32_t>(kShapeRegionLimit);
    const PointLanes limit{kLimit, kLimit, kLimit, kLimit};
    return all_below(p, n, limit, 2 * limit + 1);
}
// Fills in one colour the rows of a small polygon (a block of PolygonRows)
// whose box (in the rows' coordinates) lies wholly on the canvas once moved by
// off; false, filling nothing, when it does not. Call prepare_direct() first.
bool fill_rows_on_canvas(Canvas& c, const uint8_t* rows, const PixelBox& box, Offset off, uint32_t colour);
void render_fill_rect(Canvas& c, const BrushData& brush, const Style& s, int64_t l, int64_t t,
                      int64_t r, int64_t b);
void render_text(Canvas& c, const Style& s, int64_t x, int64_t y, const std::string& text);
void render_set_pixel(Canvas& c, int64_t x, int64_t y, Colour colour);
// Copies source pixels (sx, sy, sw, sh) onto (x, y, w, h), nearest neighbour,
// combining them with the raster operation; `brush` serves pattern operations.
void render_blit(Canvas& c, int64_t x, int64_t y, int64_t w, int64_t h, const QImage* source,
                 int64_t sx, int64_t sy, int64_t sw, int64_t sh, uint32_t rop,
                 const BrushData* brush);

// The kept shaping of a simple text of up to 64 bytes in a font (see
// TextGlyphs); null for other texts (drawn and measured through the Qt font).
std::shared_ptr<const TextGlyphs> text_glyphs(const FontData& font, const std::string& text);
// Measures text in a font (width of the cell run, cell height).
Size measure_text(const FontData& font, const std::string& text);
// The font of a specification; fonts made from equal specifications share one.
std::shared_ptr<const FontData> make_font_data(const FontSpec& spec);
// How many fonts have been made (each made once, see make_font_data).
size_t fonts_made();
// Returns once every font posted by make_font_ahead before the call is made.
void finish_fonts_ahead();
// Drops the fonts and texts posted by make_font_ahead and not yet begun, and
// returns once the one in hand, if any, is done.
void drop_fonts_ahead();

// Plays a closed recording onto a canvas at an offset with the inherited modes.
// `pos` is the current position in device pixels.
// With `shapes`, made for this play, the shapes found hidden are passed over
// and the others drawn with the drawings found for them.
void play_onto(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset& pos,
               ShapesPlay* shapes = nullptr);

}  // namespace platform::gdi::detail
