// The raster back end. Thin pens are rasterised here pixel by pixel (so the
// last pixel, the dash lengths and every mix mode are exact); fills go through
// QPainter with antialiasing off, straight onto the image in copy mode and
// through a coverage mask in the other mix modes.
#include <QPainterPath>
#include <QTextLayout>
#include <limits>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"

namespace platform::gdi::detail {

// ---- canvas ------------------------------------------------------------------
QPainter& Canvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return *painter_;
}

void Canvas::end() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    bits_ = nullptr;
}

void Canvas::fetch_bits() {
    bits_ = image_.bits();  // never shared while painted on, so this does not copy
    stride_ = image_.bytesPerLine();
}

// ---- mixes -------------------------------------------------------------------
uint32_t apply_mix(int32_t mix, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (mix) {
    case MixBlack: r = 0; break;
    case MixNotMergePen: r = ~(p | d); break;
    case MixMaskNotPen: r = ~p & d; break;
    case MixNotCopyPen: r = ~p; break;
    case MixMaskPenNot: r = p & ~d; break;
    case MixNot: r = ~d; break;
    case MixXorPen: r = p ^ d; break;
    case MixNotMaskPen: r = ~(p & d); break;
    case MixMaskPen: r = p & d; break;
    case MixNotXorPen: r = ~(p ^ d); break;
    case MixNop: r = d; break;
    case MixMergeNotPen: r = ~p | d; break;
    case MixMergePen: r = p | d; break;
    case MixMergePenNot: r = p | ~d; break;
    case MixWhite: r = 0xFFFFFFFFu; break;
    default: r = p; break;  // MixCopyPen
    }
    return r | 0xFF000000u;
}

// ---- hatches -----------------------------------------------------------------
const uint8_t* hatch_rows(int32_t hatch) {
    static const uint8_t rows[6][8] = {
        {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // falling
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // rising
        {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
    };
    return rows[(hatch >= 0 && hatch < 6) ? hatch : 0];
}

namespace {


// Where a brush puts its colour at device pixel (x, y); false = leave the pixel.
struct BrushSampler {
    BrushKind kind = BrushKind::Null;
    uint32_t colour = 0;
    uint32_t ground = 0;
    bool opaque = false;
    const uint8_t* hatch = nullptr;
    const QImage* pattern = nullptr;

    BrushSampler(const BrushData* b, const Style& s) {
        if (!b) return;
        kind = b->kind;
        colour = to_pixel(b->colour);
        ground = to_pixel(s.bk_colour);
        opaque = s.bk_mode != BkTransparent;
        if (kind == BrushKind::Hatch) hatch = hatch_rows(b->hatch);
        if (kind == BrushKind::Pattern) {
            pattern = &b->pattern;
            if (pattern->isNull()) kind = BrushKind::Null;
        }
    }

    bool sample(int x, int y, uint32_t& out) const {
        switch (kind) {
        case BrushKind::Solid: out = colour; return true;
        case BrushKind::Hatch:
            if (hatch[y & 7] & (0x80 >> (x & 7))) {
                out = colour;
                return true;
            }
            out = ground;
            return opaque;
        case BrushKind::Pattern: {
            const int w = pattern->width(), h = pattern->height();
            const auto* line = reinterpret_cast<const uint32_t*>(pattern->constScanLine(y % h));
            out = line[x % w] | 0xFF000000u;
            return true;
        }
        default: return false;
        }
    }
};

// The brush for QPainter in copy mode: solid colour or a texture whose pixels
// line up with the device's (0, 0) (the painter is never translated).
QBrush qt_brush(const BrushData& b, const Style& s) {
    switch (b.kind) {
    case BrushKind::Solid: return QBrush(QColor::fromRgb(to_pixel(b.colour)));
    case BrushKind::Hatch: {
        const bool opaque = s.bk_mode != BkTransparent;
        QImage tile(8, 8, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        const uint8_t* rows = hatch_rows(b.hatch);
        const uint32_t on = to_pixel(b.colour);
        const uint32_t off = opaque ? to_pixel(s.bk_colour) : 0u;
        for (int y = 0; y < 8; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(tile.scanLine(y));
            for (int x = 0; x < 8; ++x) line[x] = (rows[y] & (0x80 >> x)) ? on : off;
        }
        return QBrush(tile);
    }
    case BrushKind::Pattern: return QBrush(b.pattern);
    default: return QBrush();
    }
}

bool brush_paints(const BrushData* b) { return b && b->kind != BrushKind::Null; }

// Fills pixels from..to (both included) of row y with the brush.
inline void fill_row(uint32_t* line, int y, int from, int to, const BrushSampler& b, int32_t mix) {
    if (b.kind == BrushKind::Solid && mix == MixCopyPen) {
        std::fill(line + from, line + to + 1, b.colour);
        return;
    }
    for (int x = from; x <= to; ++x) {
        uint32_t src;
        if (b.sample(x, y, src)) line[x] = mix == MixCopyPen ? src : apply_mix(mix, src, line[x]);
    }
}

// Fills the pixels of `r` (device, right and bottom excluded) with the brush.
void fill_rect_pixels(Canvas& c, const BrushSampler& b, int32_t mix, QRect r) {
    r = r.intersected(c.rect());
    if (r.isEmpty() || b.kind == BrushKind::Null || mix == MixNop) return;
    c.prepare_direct();
    for (int y = r.top(); y <= r.bottom(); ++y) fill_row(c.row(y), y, r.left(), r.right(), b, mix);
}

// Paints a shape through a coverage mask: `draw` paints the shape (white, no
// antialiasing) on a painter whose origin is the device's pixel `box.topLeft()`.
template <class Draw>
void fill_through_mask(Canvas& c, const BrushSampler& b, int32_t mix, QRect box, Draw draw) {
    box = box.intersected(c.rect());
    if (box.isEmpty() || b.kind == BrushKind::Null || mix == MixNop) return;
    QImage mask(box.size(), QImage::Format_Alpha8);
    if (mask.isNull()) return;
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.left(), -box.top());
        draw(p);
    }
    c.prepare_direct();
    for (int my = 0; my < box.height(); ++my) {
        const uchar* m = mask.constScanLine(my);
        const int y = box.top() + my;
        uint32_t* line = c.row(y);
        for (int mx = 0; mx < box.width(); ++mx) {
            if (m[mx] < 128) continue;
            const int x = box.left() + mx;
            uint32_t src;
            if (b.sample(x, y, src)) line[x] = apply_mix(mix, src, line[x]);
        }
    }
}

// The polygon in device coordinates, cut down to a rectangle well around the
// canvas when points lie outside it (far points are beyond what the rasteriser
// takes, and the cut drops what cannot show). Cutting a polygon against a
// convex window keeps every winding number inside it.
QPolygonF device_polygon(const Point* p, int32_t n, Offset off, const QRect& canvas, bool* far) {
    QPolygonF poly;
    poly.reserve(n);
    *far = false;
    const double lo_x = canvas.left() - 1024.0, hi_x = canvas.right() + 1025.0;
    const double lo_y = canvas.top() - 1024.0, hi_y = canvas.bottom() + 1025.0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(p[i].x + off.x);
        const double y = static_cast<double>(p[i].y + off.y);
        if (x < lo_x || x > hi_x || y < lo_y || y > hi_y) *far = true;
        poly.append(QPointF(x, y));
    }
    if (!*far) return poly;
    auto clip = [](const QPolygonF& in, auto inside, auto cross) {
        QPolygonF out;
        const int m = in.size();
        for (int i = 0; i < m; ++i) {
            const QPointF& a = in[i];
            const QPointF& b = in[(i + 1) % m];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.append(a);
            if (ia != ib) out.append(cross(a, b));
        }
        return out;
    };
    auto cut_x = [&](QPolygonF in, double edge, bool keep_above) {
        return clip(
            in, [=](const QPointF& q) { return keep_above ? q.x() >= edge : q.x() <= edge; },
            [=](const QPointF& a, const QPointF& b) {
                const double t = (edge - a.x()) / (b.x() - a.x());
                return QPointF(edge, a.y() + t * (b.y() - a.y()));
            });
    };
    auto cut_y = [&](QPolygonF in, double edge, bool keep_above) {
        return clip(
            in, [=](const QPointF& q) { return keep_above ? q.y() >= edge : q.y() <= edge; },
            [=](const QPointF& a, const QPointF& b) {
                const double t = (edge - a.y()) / (b.y() - a.y());
                return QPointF(a.x() + t * (b.x() - a.x()), edge);
            });
    };
    poly = cut_x(poly, lo_x, true);
    poly = cut_x(poly, hi_x, false);
    poly = cut_y(poly, lo_y, true);
    poly = cut_y(poly, hi_y, false);
    return poly;
}

QRect bounding_box(const QPolygonF& poly, int grow) {
    if (poly.isEmpty()) return {};
    double l = poly[0].x(), r = l, t = poly[0].y(), b = t;
    for (const QPointF& q : poly) {
        l = std::min(l, q.x()), r = std::max(r, q.x());
        t = std::min(t, q.y()), b = std::max(b, q.y());
    }
    l = std::clamp(std::floor(l) - grow, -1e9, 1e9);
    t = std::clamp(std::floor(t) - grow, -1e9, 1e9);
    r = std::clamp(std::ceil(r) + grow, -1e9, 1e9);
    b = std::clamp(std::ceil(b) + grow, -1e9, 1e9);
    return QRect(QPoint(static_cast<int>(l), static_cast<int>(t)),
                 QPoint(static_cast<int>(r), static_cast<int>(b)));
}

// Fills a polygon (device coordinates) with the style's brush and fill mode.
void fill_polygon(Canvas& c, const Style& s, const QPolygonF& poly, Qt::FillRule rule) {
    if (!brush_paints(s.brush) || s.mix == MixNop || poly.size() < 3) return;
    const QRect box = bounding_box(poly, 1).intersected(c.rect());
    if (box.isEmpty()) return;
    if (s.mix == MixCopyPen) {
        QPainter& p = c.painter();
        p.setPen(Qt::NoPen);
        p.setBrush(qt_brush(*s.brush, s));
        p.drawPolygon(poly, rule);
        return;
    }
    fill_through_mask(c, BrushSampler(s.brush, s), s.mix, box, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(poly, rule);
    });
}

// ---- thin pens -----------------------------------------------------------------
struct Dash {
    std::array<bool, 24> on{};
    int length = 0;  // 0 = solid
};

const Dash& dash_of(int32_t style) {
    static const std::array<Dash, 5> dashes = [] {
        std::array<Dash, 5> d{};
        auto make = [](std::initializer_list<int> runs) {
            Dash x;
            bool on = true;
            for (int run : runs) {
                for (int i = 0; i < run; ++i) x.on[x.length++] = on;
                on = !on;
            }
            return x;
        };
        d[PenDash] = make({18, 6});
        d[PenDot] = make({3, 3});
        d[PenDashDot] = make({9, 6, 3, 6});
        d[PenDashDotDot] = make({9, 3, 3, 3, 3, 3});
        return d;
    }();
    return dashes[(style >= PenDash && style <= PenDashDotDot) ? style : 0];
}

int64_t floor_div(__int128 a, int64_t b) {  // b > 0
    __int128 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return static_cast<int64_t>(q);
}

// Visits `count` (at least 1) pixels of a solid segment from `at` on, as
// offsets into the canvas: one major step apart, plus a minor step whenever
// the error term r (starting below den) reaches den. The branch on the error
// term runs faster than the branch-free forms: their dependency chain through
// r is longer than what the mispredictions of slanted lines cost.
template <class Put>
inline void walk_pixels(ptrdiff_t at, ptrdiff_t step_major, ptrdiff_t step_minor, int64_t r, int64_t inc, int64_t den,
                        int64_t count, Put put) {
    put(at);
    for (int64_t n = count - 1; n > 0; --n) {
        at += step_major;
        r += inc;
        if (r >= den) r -= den, at += step_minor;
        put(at);
    }
}

inline void solid_pixels(uint32_t* px, ptrdiff_t step_major, ptrdiff_t step_minor, int64_t r, int64_t inc,
                         int64_t den, int64_t count, uint32_t colour) {
    walk_pixels(0, step_major, step_minor, r, inc, den, count, [=](ptrdiff_t at) { px[at] = colour; });
}

// The pixels of a segment (without its last), as offsets from `at`, its
// start, on a canvas of rows `stride` pixels long.
template <class Put>
inline void walk_segment(ptrdiff_t at, ptrdiff_t stride, int64_t dx, int64_t dy, Put put) {
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xmajor = adx >= ady;
    const int64_t amaj = xmajor ? adx : ady, amin = xmajor ? ady : adx;
    if (amaj == 0) return;
    const ptrdiff_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -stride : stride;
    walk_pixels(at, xmajor ? sx : sy, xmajor ? sy : sx, amaj - 1, 2 * amin, 2 * amaj, amaj, put);
}

// The pixels of every segment of up to kReach steps, as offsets from its
// start, for rows of one length: a short solid segment in copy mode becomes a
// fixed run of stores with no loop. A segment of fewer pixels than its run
// fills the remaining slots with its first pixel, set again in the same colour.
class ShortSegments {
public:
    static constexpr int kReach = 10;
    static constexpr int kSlots = 10;

    // Draws the segment from px by (dx, dy), solid, in copy mode and without
    // its last pixel, every pixel on the canvas: a short one from the table, a
    // longer one walked.
    void draw(uint32_t* px, ptrdiff_t stride, int64_t dx, int64_t dy, uint32_t colour) const {
        if (static_cast<uint64_t>(dx + kReach) > 2 * kReach || static_cast<uint64_t>(dy + kReach) > 2 * kReach) {
            walk_segment(0, stride, dx, dy, [=](ptrdiff_t at) { px[at] = colour; });
            return;
        }
        const size_t k = static_cast<size_t>((dy + kReach) * kSide + (dx + kReach));
        const int32_t* o = table_[k].offsets;
        // Unrolled, a fixed count of stores by the segment's length: 4, 8 or
        // kSlots (the slots past its pixels repeat its start); none for a
        // segment of no length.
        switch (stores_[k]) {
        case 4:
            for (int i = 0; i < 4; ++i) px[o[i]] = colour;
            break;
        case 8:
            for (int i = 0; i < 8; ++i) px[o[i]] = colour;
            break;
        case kSlots:
            for (int i = 0; i < kSlots; ++i) px[o[i]] = colour;
            break;
        default:
            break;
        }
    }
    // Draws the polyline of n points from `first`, the pixel of p[0], each
    // segment as draw() does (closed: back to the first point too).
    void draw_polyline(uint32_t* first, ptrdiff_t stride, const Point* p, int32_t n, bool closed, uint32_t colour) const {
        uint32_t* px = first;
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int64_t dx = int64_t{p[i + 1].x} - p[i].x, dy = int64_t{p[i + 1].y} - p[i].y;
            draw(px, stride, dx, dy, colour);
            px += dy * stride + dx;
        }
        if (closed && n > 2) draw(px, stride, int64_t{p[0].x} - p[n - 1].x, int64_t{p[0].y} - p[n - 1].y, colour);
    }
    // The table for rows of `stride` pixels, made again when the length changes.
    const ShortSegments& for_stride(ptrdiff_t stride) {
        if (stride != stride_) build(stride);
        return *this;
    }

private:
    static constexpr int kSide = 2 * kReach + 1;
    struct Entry {
        int32_t offsets[kSlots];
    };
    Entry table_[kSide * kSide]{};
    uint8_t stores_[kSide * kSide]{};  // the stores of each entry: 0, 4, 8 or kSlots
    ptrdiff_t stride_ = 0;             // 0: not made yet

    void build(ptrdiff_t stride) {
        stride_ = stride;
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const int k = (dy + kReach) * kSide + (dx + kReach);
                Entry& e = table_[k];
                int n = 0;
                walk_segment(0, stride, dx, dy, [&](ptrdiff_t at) { e.offsets[n++] = static_cast<int32_t>(at); });
                for (int i = n; i < kSlots; ++i) e.offsets[i] = 0;  // the start, set again
                stores_[k] = static_cast<uint8_t>(n == 0 ? 0 : n <= 4 ? 4 : n <= 8 ? 8 : kSlots);
            }
    }
};

[[gnu::noinline]] ShortSegments& short_segments() {
    static constinit thread_local ShortSegments table;
    return table;
}

// A canvas that small figures are placed on: its pixel (0, 0), row length and
// size, and the offset from the figures' coordinates to its pixels.
struct FigureCanvas {
    uint32_t* base;
    ptrdiff_t stride;
    int64_t width, height;
    Offset off;
    // Whether a figure of the cache below is placed by its stored box alone:
    // the canvas is bigger than any stored figure, and it and the offset are
    // small enough that a figure whose first point lies on the canvas has its
    // points exactly as keyed modulo 2^32 (see KeptBox::on).
    bool places;
    // Whether the size and the offset are below 2^29: then a point's
    // coordinates plus the offset, worked modulo 2^32, are on the canvas
    // exactly when they are in fact (holds_two, holds_all).
    bool lanes;

    FigureCanvas(uint32_t* b, ptrdiff_t s, int64_t w, int64_t h, Offset o)
        : base(b), stride(s), width(w), height(h), off(o) {
        constexpr int64_t kSmall = int64_t{1} << 29, kBig = 128;
        const auto ox = static_cast<uint32_t>(o.x), oy = static_cast<uint32_t>(o.y);
        const auto w32 = static_cast<uint32_t>(w), h32 = static_cast<uint32_t>(h);
        offsets_ = PointLanes{ox, oy, ox, oy};
        sizes_ = PointLanes{w32, h32, w32, h32};
        lanes = (w < kSmall) & (h < kSmall) & (o.x > -kSmall) & (o.x < kSmall) & (o.y > -kSmall) & (o.y < kSmall);
        places = lanes & (w >= kBig) & (h >= kBig);
    }

    // Whether every one of the n points lies on the canvas.
    bool holds(const Point* p, size_t n) const {
        const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
        bool on = true;  // without a branch a point: the figures are small
        for (size_t k = 0; k < n; ++k)
            on &= (static_cast<uint64_t>(p[k].x + off.x) < w) & (static_cast<uint64_t>(p[k].y + off.y) < h);
        return on;
    }
    // holds(p, 2), on a canvas with lanes.
    bool holds_two(const Point* p) const { return every_sign(lanes_below(two_points(p) + offsets_, sizes_)); }
    // holds(p, n), two points at a time where the canvas has lanes.
    bool holds_all(const Point* p, int32_t n) const {
        return lanes ? all_below(p, n, offsets_, sizes_) : holds(p, static_cast<size_t>(n));
    }
    uint32_t* pixel(const Point& q) const { return base + (q.y + off.y) * stride + (q.x + off.x); }

private:
    // The offset and the size, modulo 2^32, for two points at a time.
    PointLanes offsets_, sizes_;
};

// A solid polyline in copy mode whose vertices all lie on the canvas (the
// usual outline of short segments): every pixel does too, so each segment goes
// straight to the table of short segments or the pixel loop. False, drawing
// nothing, when a vertex is off the canvas.
bool solid_polyline_on_canvas(Canvas& c, uint32_t colour, const Point* p, int32_t n, Offset off, bool closed) {
    uint32_t* base = c.row(0);
    const ptrdiff_t stride = c.stride_pixels();
    const FigureCanvas canvas{base, stride, c.width(), c.height(), off};
    if (!canvas.holds_all(p, n)) return false;
    short_segments().for_stride(stride).draw_polyline(canvas.pixel(p[0]), stride, p, n, closed, colour);
    return true;
}

struct ThinPen {
    Canvas* canvas;
    int w, h;
    int32_t mix;
    uint32_t colour, ground;
    bool gaps;  // opaque background: gaps in the ground colour
    const Dash* dash;
    int64_t phase = 0;  // pixels of the pattern used so far

    void plot(int x, int y, bool on) {
        uint32_t& d = canvas->row(y)[x];
        const uint32_t src = on ? colour : ground;
        d = mix == MixCopyPen ? src : apply_mix(mix, src, d);
    }

    // The pixels 0 .. steps - 1 of a segment that lies on the canvas (amaj and
    // amin: its extents along the major and the minor axis).
    inline __attribute__((always_inline)) void inside(int64_t x0, int64_t y0, int64_t amaj, int64_t amin, bool xmajor, int64_t sx, int64_t sy,
                int64_t steps) {
        const ptrdiff_t stride = canvas->stride_pixels();
        const ptrdiff_t step_major = xmajor ? sx : sy * stride;
        const ptrdiff_t step_minor = xmajor ? sy * stride : sx;
        uint32_t* px = canvas->row(static_cast<int>(y0)) + x0;
        const int64_t den = 2 * amaj, inc = 2 * amin;
        int64_t r = amaj - 1;
        const int dl = dash->length;
        if (dl == 0 && mix == MixCopyPen) {
            solid_pixels(px, step_major, step_minor, r, inc, den, steps, colour);
            return;
        }
        int pos = dl ? static_cast<int>(phase % dl) : 0;
        for (int64_t n = steps - 1;; --n) {
            const bool on = dl == 0 || dash->on[pos];
            if (on || gaps) {
                const uint32_t src = on ? colour : ground;
                *px = mix == MixCopyPen ? src : apply_mix(mix, src, *px);
            }
            if (dl && ++pos == dl) pos = 0;
            if (n == 0) break;
            px += step_major;
            r += inc;
            if (r >= den) r -= den, px += step_minor;
        }
        phase = dl ? (phase + steps) % dl : phase + steps;
    }

    // One segment without its last pixel; the pattern runs on into the next.
    void segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        const int64_t dx = x1 - x0, dy = y1 - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const int64_t steps = std::max(adx, ady);
        if (steps == 0) return;
        const bool xmajor = adx >= ady;
        const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const int64_t major0 = xmajor ? x0 : y0;
        const int64_t smaj = xmajor ? sx : sy;
        const int64_t limit = xmajor ? w : h;
        // Pixels i in [first, last] have their major coordinate on the canvas.
        int64_t first, last;
        if (smaj > 0) {
            first = std::max<int64_t>(0, -major0);
            last = std::min<int64_t>(steps - 1, limit - 1 - major0);
        } else {
            first = std::max<int64_t>(0, major0 - (limit - 1));
            last = std::min<int64_t>(steps - 1, major0);
        }
        if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h) {
            // Both ends on the canvas, so is every pixel between them.
            inside(x0, y0, xmajor ? adx : ady, xmajor ? ady : adx, xmajor, sx, sy, steps);
            return;
        }
        if (first <= last) {
            const int64_t amaj = xmajor ? adx : ady, amin = xmajor ? ady : adx;
            const int64_t minor0 = xmajor ? y0 : x0;
            const int64_t smin = xmajor ? sy : sx;
            const int64_t minor_limit = xmajor ? h : w;
            // Minor offset of pixel i: round(i * amin / amaj), an exact half towards the start.
            const int64_t den = 2 * amaj;
            int64_t q = 0, r = amaj - 1;  // pixel 0
            if (first > 0) {  // the first pixel on the canvas, computed in 128 bits
                const __int128 num0 = static_cast<__int128>(2) * first * amin + amaj - 1;
                q = floor_div(num0, den);
                r = static_cast<int64_t>(num0 - static_cast<__int128>(q) * den);
            }
            const int64_t inc = 2 * amin;
            int64_t major = major0 + first * smaj;
            const int dl = dash->length;
            int pos = dl ? static_cast<int>((phase + first) % dl) : 0;
            // The minor coordinate only grows (or only shrinks) along the
            // segment: when both ends are on the canvas every pixel is.
            const int64_t minor_first = minor0 + smin * q;
            const int64_t q_last = (last < (int64_t{1} << 30) && amin < (int64_t{1} << 30))
                                       ? (2 * last * amin + amaj - 1) / den
                                       : floor_div(static_cast<__int128>(2) * last * amin + amaj - 1, den);
            const int64_t minor_last = minor0 + smin * q_last;
            if (minor_first >= 0 && minor_first < minor_limit && minor_last >= 0 && minor_last < minor_limit) {
                const ptrdiff_t stride = canvas->stride_pixels();
                const ptrdiff_t step_major = xmajor ? smaj : smaj * stride;
                const ptrdiff_t step_minor = xmajor ? smin * stride : smin;
                uint32_t* px = xmajor ? canvas->row(static_cast<int>(minor_first)) + major
                                      : canvas->row(static_cast<int>(major)) + minor_first;
                int64_t n = last - first;
                if (dl == 0 && mix == MixCopyPen) {
                    solid_pixels(px, step_major, step_minor, r, inc, den, n + 1, colour);
                } else {
                    for (;;) {
                        const bool on = dl == 0 || dash->on[pos];
                        if (on || gaps) {
                            const uint32_t src = on ? colour : ground;
                            *px = mix == MixCopyPen ? src : apply_mix(mix, src, *px);
                        }
                        if (dl && ++pos == dl) pos = 0;
                        if (n-- == 0) break;
                        px += step_major;
                        r += inc;
                        if (r >= den) r -= den, px += step_minor;
                    }
                }
                phase += steps;
                if (dash->length) phase %= dash->length;
                return;
            }
            for (int64_t i = first; i <= last; ++i) {
                const int64_t minor = minor0 + smin * q;
                const bool on = dl == 0 || dash->on[pos];
                if (minor >= 0 && minor < minor_limit && (on || gaps)) {
                    if (xmajor) plot(static_cast<int>(major), static_cast<int>(minor), on);
                    else plot(static_cast<int>(minor), static_cast<int>(major), on);
                }
                major += smaj;
                r += inc;
                while (r >= den) r -= den, ++q;
                if (dl && ++pos == dl) pos = 0;
            }
        }
        phase += steps;
        if (dash->length) phase %= dash->length;
    }
};

// Thin pens other than a solid one in copy mode on the canvas: dashes, mixes
// and lines that leave the canvas. Kept out of line, so that the quick path of
// thin_polyline sets up no frame for the pattern state.
__attribute__((noinline)) void general_thin_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off,
                                                     bool closed) {
    const PenData& pen = *s.pen;
    const bool dashed = pen.style >= PenDash && pen.style <= PenDashDotDot;
    static const Dash solid{};
    const Dash& dash = dashed ? dash_of(pen.style) : solid;
    ThinPen t{&c, c.width(), c.height(), s.mix, to_pixel(pen.colour), to_pixel(s.bk_colour),
              dash.length != 0 && s.bk_mode != BkTransparent, &dash};
    if (dash.length != 0 || s.mix != MixCopyPen) {
        for (int32_t i = 0; i + 1 < n; ++i)
            t.segment(p[i].x + off.x, p[i].y + off.y, p[i + 1].x + off.x, p[i + 1].y + off.y);
        if (closed && n > 2) t.segment(p[n - 1].x + off.x, p[n - 1].y + off.y, p[0].x + off.x, p[0].y + off.y);
        return;
    }
    // A solid pen in copy mode: segments on the canvas (outlines are mostly
    // many short ones) go straight to the pixel loop, the others through the
    // clipping of ThinPen::segment.
    const int64_t w = c.width(), h = c.height();
    auto segment = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        if (!(x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h)) {
            t.segment(x0, y0, x1, y1);
            return;
        }
        const int64_t dx = x1 - x0, dy = y1 - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const bool xmajor = adx >= ady;
        const int64_t steps = xmajor ? adx : ady;
        if (steps == 0) return;
        t.inside(x0, y0, steps, xmajor ? ady : adx, xmajor, dx < 0 ? -1 : 1, dy < 0 ? -1 : 1, steps);
    };
    for (int32_t i = 0; i + 1 < n; ++i)
        segment(p[i].x + off.x, p[i].y + off.y, p[i + 1].x + off.x, p[i + 1].y + off.y);
    if (closed && n > 2) segment(p[n - 1].x + off.x, p[n - 1].y + off.y, p[0].x + off.x, p[0].y + off.y);
}

void thin_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed) {
    const PenData& pen = *s.pen;
    const bool dashed = pen.style >= PenDash && pen.style <= PenDashDotDot;
    c.prepare_direct();
    if (!dashed && s.mix == MixCopyPen && solid_polyline_on_canvas(c, to_pixel(pen.colour), p, n, off, closed))
        return;
    general_thin_polyline(c, s, p, n, off, closed);
}

bool pen_draws(const Style& s) {
    return s.pen && s.pen->style != PenNull && s.mix != MixNop;
}

}  // namespace

// ---- entry points ------------------------------------------------------------------
void render_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed) {
    if (!pen_draws(s) || n < 2 || c.width() <= 0) return;
    if (s.pen->width <= 1) thin_polyline(c, s, p, n, off, closed);
    else render_wide_polyline(c, s, p, n, off, closed);
}

void render_polylines(Canvas& c, const Style& s, const Point* p, const int32_t* counts, int32_t polylines, Offset off) {
    if (!pen_draws(s) || c.width() <= 0) return;
    if (s.pen->width > 1) return render_wide_polylines(c, s, p, counts, polylines, off);
    for (int32_t i = 0; i < polylines; p += counts[i++])
        if (counts[i] >= 2) render_polyline(c, s, p, counts[i], off, false);
}

void render_polygon(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off) {
    if (n < 2) return;
    bool far = false;
    const QPolygonF poly = device_polygon(p, n, off, c.rect(), &far);
    fill_polygon(c, s, poly, s.fill_mode == FillWinding ? Qt::WindingFill : Qt::OddEvenFill);
    render_polyline(c, s, p, n, off, true);
}

void render_rectangle(Canvas& c, const Style& s, int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    const bool outline = pen_draws(s);
    const bool thin = outline && s.pen->width <= 1;
    if (brush_paints(s.brush) && s.mix != MixNop) {
        // Inside the 1-pixel frame, or one pixel short of the right and bottom edges.
        int64_t fl = l, ft = t, fr = r - 1, fb = b - 1;
        if (thin) ++fl, ++ft;
        const QRect canvas = c.rect();
        fl = std::clamp<int64_t>(fl, -1, canvas.width() + 1);
        fr = std::clamp<int64_t>(fr, -1, canvas.width() + 1);
        ft = std::clamp<int64_t>(ft, -1, canvas.height() + 1);
        fb = std::clamp<int64_t>(fb, -1, canvas.height() + 1);
        if (fr > fl && fb > ft)
            fill_rect_pixels(c, BrushSampler(s.brush, s), s.mix,
                             QRect(QPoint(static_cast<int>(fl), static_cast<int>(ft)),
                                   QPoint(static_cast<int>(fr - 1), static_cast<int>(fb - 1))));
    }
    if (outline) {
        // Corner points in 64 bits; the renderer takes 32-bit points plus an offset.
        const Point corners[4] = {{0, 0}, {static_cast<int32_t>(std::clamp<int64_t>(r - 1 - l, INT32_MIN, INT32_MAX)), 0},
                                  {static_cast<int32_t>(std::clamp<int64_t>(r - 1 - l, INT32_MIN, INT32_MAX)),
                                   static_cast<int32_t>(std::clamp<int64_t>(b - 1 - t, INT32_MIN, INT32_MAX))},
                                  {0, static_cast<int32_t>(std::clamp<int64_t>(b - 1 - t, INT32_MIN, INT32_MAX))}};
        render_polyline(c, s, corners, 4, Offset{l, t}, true);
    }
}

void render_ellipse(Canvas& c, const Style& s, int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    if (r - l > (int64_t{1} << 30) || b - t > (int64_t{1} << 30)) return;  // beyond any surface
    const int64_t reach = s.pen ? s.pen->width / 2 + 2 : 2;
    if (r + reach < 0 || b + reach < 0 || l - reach > c.width() || t - reach > c.height()) return;
    // The outline through whole pixels about one pixel apart, relative to (l, t).
    const double rx = (static_cast<double>(r - l) - 1.0) / 2.0;
    const double ry = (static_cast<double>(b - t) - 1.0) / 2.0;
    const double steps_wanted = std::ceil(2.0 * M_PI * std::max(rx, ry) * 1.5);
    const int steps = static_cast<int>(std::clamp(steps_wanted, 8.0, 65536.0));
    static thread_local std::vector<Point> pts;
    pts.clear();
    for (int i = 0; i < steps; ++i) {
        const double a = 2.0 * M_PI * i / steps;
        const Point q{static_cast<int32_t>(std::nearbyint(rx + rx * std::cos(a))),
                      static_cast<int32_t>(std::nearbyint(ry + ry * std::sin(a)))};
        if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
    }
    while (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
    const Offset off{l, t};
    const int32_t n = static_cast<int32_t>(pts.size());
    if (n >= 3) {
        bool far = false;
        fill_polygon(c, s, device_polygon(pts.data(), n, off, c.rect(), &far), Qt::OddEvenFill);
    }
    if (n == 1) {  // a one-pixel ellipse is that pixel
        const Point one[2] = {pts[0], {pts[0].x + 1, pts[0].y}};
        render_polyline(c, s, one, 2, off, false);
        return;
    }
    render_polyline(c, s, pts.data(), n, off, true);
}

bool fill_rows_on_canvas(Canvas& c, const PolygonRows& r, const PixelBox& box, Offset off, uint32_t colour) {
    if (box.left + off.x < 0 || box.top + off.y < 0 || box.right + off.x > c.width() || box.bottom + off.y > c.height())
        return false;
    const int rows = static_cast<int>(box.bottom - box.top);
    uint32_t* line = c.row(static_cast<int>(box.top + off.y)) + off.x;
    const ptrdiff_t stride = c.stride_pixels();
    size_t k = 0;
    for (int i = 0; i < rows; ++i, line += stride)
        for (; k < r.ends[i]; ++k) fill_run(line, r.spans[k].from, r.spans[k].to, colour);
    return true;
}

void render_fill_region(Canvas& c, const Style& s, const RegionShape& region, Offset off) {
    if (!brush_paints(s.brush) || s.mix == MixNop || region.box.empty() || c.width() <= 0) return;
    c.prepare_direct();
    const bool solid_copy = s.brush->kind == BrushKind::Solid && s.mix == MixCopyPen;  // most fills
    // Small figures wholly on the canvas first, before anything else is set up.
    if (solid_copy && region.rows && fill_rows_on_canvas(c, *region.rows, region.box, off, to_pixel(s.brush->colour)))
        return;
    // The canvas in the region's coordinates.
    const PixelBox window{-off.x, -off.y, c.width() - off.x, c.height() - off.y};
    const BrushSampler b(s.brush, s);
    if (solid_copy) {  // straight to the rows
        const uint32_t colour = b.colour;  // held in a register, not read back after each pixel
        scan_shape(region, window, [&](int64_t y, const Span* spans, size_t n) {
            uint32_t* line = c.row(static_cast<int>(y + off.y));
            for (size_t i = 0; i < n; ++i) std::fill(line + spans[i].from + off.x, line + spans[i].to + off.x + 1, colour);
        });
        return;
    }
    scan_shape(region, window, [&](int64_t y, const Span* spans, size_t n) {
        const int dy = static_cast<int>(y + off.y);
        uint32_t* line = c.row(dy);
        for (size_t i = 0; i < n; ++i)
            fill_row(line, dy, static_cast<int>(spans[i].from + off.x), static_cast<int>(spans[i].to + off.x), b, s.mix);
    });
}

void render_fill_rect(Canvas& c, const BrushData& brush, const Style& s, int64_t l, int64_t t, int64_t r,
                      int64_t b) {
    const QRect canvas = c.rect();
    l = std::clamp<int64_t>(l, -1, canvas.width() + 1);
    r = std::clamp<int64_t>(r, -1, canvas.width() + 1);
    t = std::clamp<int64_t>(t, -1, canvas.height() + 1);
    b = std::clamp<int64_t>(b, -1, canvas.height() + 1);
    if (r <= l || b <= t) return;
    fill_rect_pixels(c, BrushSampler(&brush, s), MixCopyPen,
                     QRect(QPoint(static_cast<int>(l), static_cast<int>(t)),
                           QPoint(static_cast<int>(r - 1), static_cast<int>(b - 1))));
}

namespace {

// Texts that lay out the same way as one line of a QTextLayout and through
// QPainter::drawText: no control characters, nothing written right to left,
// no decoration lines.
bool lays_out_simply(const FontData& font, const QString& q) {
    if (font.font.underline() || font.font.strikeOut() || font.font.overline()) return false;
    for (QChar ch : q) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
        if (u >= 0x0590 && u < 0x0900) return false;   // Hebrew, Arabic, Syriac, Thaana, N'Ko ...
        if (u >= 0x200B && u < 0x2070) {               // marks that steer direction or joining
            if (u <= 0x200F || (u >= 0x202A && u <= 0x202E) || u >= 0x2066) return false;
        }
        if (u >= 0xFB1D && u < 0xFE00) return false;   // Hebrew and Arabic presentation forms
        if (u >= 0xFE70 && u < 0xFF00) return false;
        if (ch.isSurrogate()) return false;
    }
    return true;
}

// The glyphs of a short text in a font, laid out once.
std::shared_ptr<const TextGlyphs> glyphs_of(const FontData& font, const std::string& text, const QString& q) {
    constexpr size_t kKeep = 4096;
    {
        std::lock_guard lock(font.widths_mutex);
        auto it = font.glyphs.find(text);
        if (it != font.glyphs.end()) return it->second;
    }
    auto g = std::make_shared<TextGlyphs>();
    QTextLayout layout(q, font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        g->runs = layout.glyphRuns();
        g->ascent = line.ascent();
    }
    std::lock_guard lock(font.widths_mutex);
    if (font.glyphs.size() >= kKeep) font.glyphs.clear();
    return font.glyphs.emplace(text, std::move(g)).first->second;
}

}  // namespace

void render_text(Canvas& c, const Style& s, int64_t x, int64_t y, const std::string& text) {
    if (!s.font || text.empty()) return;
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const Size size = measure_text(*s.font, text);
    // Anything that could reach the canvas lies within the text's diagonal of the anchor.
    const int64_t reach = static_cast<int64_t>(size.cx) + size.cy + 2;
    if (x - reach > c.width() || y - reach > c.height() || x + reach < 0 || y + reach < 0) return;
    QPainter& p = c.painter();
    const int angle = s.font->spec.escapement;
    if (angle % 3600 == 0 && text.size() <= 64 && lays_out_simply(*s.font, q)) {
        // Short texts are drawn again and again (a map draws its labels one
        // character at a time): their shaping is kept with the font, and the
        // opaque cell is filled here.
        if (s.bk_mode != BkTransparent && size.cx > 0 && size.cy > 0) {
            const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
            const int64_t r = std::min<int64_t>(x + size.cx, c.width()), b = std::min<int64_t>(y + size.cy, c.height());
            if (l < r && t < b) {
                const uint32_t ground = to_pixel(s.bk_colour);
                c.prepare_direct();
                for (int64_t row = t; row < b; ++row) {
                    uint32_t* line = c.row(static_cast<int>(row));
                    std::fill(line + l, line + r, ground);
                }
            }
        }
        const std::shared_ptr<const TextGlyphs> g = glyphs_of(*s.font, text, q);
        if (g->runs.isEmpty()) return;
        p.setPen(QColor::fromRgb(to_pixel(s.text_colour)));
        p.translate(static_cast<double>(x), static_cast<double>(y));
        const QPointF at(0, s.font->ascent - g->ascent);
        for (const QGlyphRun& run : g->runs) p.drawGlyphRun(at, run);
        p.resetTransform();
        return;
    }
    p.save();
    p.translate(static_cast<double>(x), static_cast<double>(y));
    if (angle % 3600 != 0) p.rotate(-angle / 10.0);
    if (s.bk_mode != BkTransparent) p.fillRect(QRect(0, 0, size.cx, size.cy), QColor::fromRgb(to_pixel(s.bk_colour)));
    p.setFont(s.font->font);
    p.setPen(QColor::fromRgb(to_pixel(s.text_colour)));
    p.drawText(QPointF(0, s.font->ascent), q);
    p.restore();
}

void render_set_pixel(Canvas& c, int64_t x, int64_t y, Colour colour) {
    if (x < 0 || y < 0 || x >= c.width() || y >= c.height()) return;
    c.prepare_direct();
    c.row(static_cast<int>(y))[x] = to_pixel(colour);
}

namespace {

// Ternary raster operation over pattern, source and destination bits.
inline uint32_t rop3(uint32_t code, uint32_t pat, uint32_t src, uint32_t dst) {
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code >> k & 1u)) continue;
        r |= ((k & 4) ? pat : ~pat) & ((k & 2) ? src : ~src) & ((k & 1) ? dst : ~dst);
    }
    return r | 0xFF000000u;
}

}  // namespace

void render_blit(Canvas& c, int64_t x, int64_t y, int64_t w, int64_t h, const QImage* source, int64_t sx,
                 int64_t sy, int64_t sw, int64_t sh, uint32_t rop, const BrushData* brush) {
    if (w <= 0 || h <= 0) return;
    const uint32_t code = (rop >> 16) & 0xFFu;
    const bool uses_source = ((code >> 2) & 0x33u) != (code & 0x33u);
    const bool uses_pattern = ((code >> 4) & 0x0Fu) != (code & 0x0Fu);
    if (uses_source && (!source || source->isNull() || sw <= 0 || sh <= 0)) return;
    // Destination pixels on the canvas.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, c.width()), y1 = std::min<int64_t>(y + h, c.height());
    if (x0 >= x1 || y0 >= y1) return;
    Style ground;
    const BrushSampler pat(uses_pattern ? brush : nullptr, ground);
    c.prepare_direct();
    const bool same_size = sw == w && sh == h;
    for (int64_t dy = y0; dy < y1; ++dy) {
        uint32_t* line = c.row(static_cast<int>(dy));
        const uint32_t* src_line = nullptr;
        if (uses_source) {
            const int64_t row = sy + (same_size ? dy - y : ((dy - y) * sh) / h);
            if (row < 0 || row >= source->height()) continue;
            src_line = reinterpret_cast<const uint32_t*>(source->constScanLine(static_cast<int>(row)));
        }
        if (code == 0xCC && same_size) {  // plain copy: the row as it is
            int64_t from = std::max<int64_t>(x0, x - sx), to = std::min<int64_t>(x1, x - sx + source->width());
            for (int64_t dx = from; dx < to; ++dx) line[dx] = src_line[sx + dx - x] | 0xFF000000u;
            continue;
        }
        for (int64_t dx = x0; dx < x1; ++dx) {
            uint32_t s = 0;
            if (uses_source) {
                const int64_t col = sx + (same_size ? dx - x : ((dx - x) * sw) / w);
                if (col < 0 || col >= source->width()) continue;
                s = src_line[col];
            }
            uint32_t p = 0;
            if (uses_pattern && !pat.sample(static_cast<int>(dx), static_cast<int>(dy), p)) p = 0;
            line[dx] = rop3(code, p, s, line[dx]);
        }
    }
}

}  // namespace platform::gdi::detail
