// The raster back end's fills: QPainter with antialiasing off straight onto
// the image in copy mode, through a coverage mask in the other mix modes;
// regions row by row from their spans.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "gdi_render.h"

namespace platform::gdi::detail {

// The brush for QPainter in copy mode: solid colour or a texture whose pixels
// line up with the device's (0, 0) (the painter is never translated; a band's
// painter moves the brush's origin to the surface's row 0).
QBrush qt_brush(const BrushData& b, const Style& s) {
    switch (b.kind) {
    case BrushKind::Solid: return QBrush(QColor::fromRgb(to_pixel(b.colour)));
    case BrushKind::Hatch: {
        const bool opaque = s.bk_mode != BkTransparent;
        // A transparent hatch needs an alpha channel: its gaps are 0, fully transparent when
        // premultiplied, so the painter leaves the canvas there. An opaque one has a colour at
        // every pixel.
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

// ---- rows of a brush -------------------------------------------------------------
RowFiller::RowFiller(const BrushSampler& b, int32_t mix)
    : kind_(b.kind),
      colour_on_(b.colour),
      ground_(b.ground),
      opaque_(b.opaque),
      hatch_(b.hatch),
      row_phase_(b.row_phase),
      mix_(mix),
      copy_(mix == MixCopyPen),
      y_(std::numeric_limits<int>::min()) {
    // The filler keeps bare pointers into the pattern's pixels, so the brush must outlive it. A
    // null pattern does not get here, since BrushSampler has turned its kind to Null; width_ and
    // height_ are therefore not zero when used as divisors.
    if (kind_ == BrushKind::Pattern) {
        tile_bits_ = b.pattern->constBits();
        tile_stride_ = b.pattern->bytesPerLine();
        width_ = b.pattern->width();
        height_ = b.pattern->height();
    }
    // start_row leaves a solid brush alone, so its source has to be set here.
    if (kind_ == BrushKind::Solid) {  // the same on every row
        source_ = Source::Solid;
        colour_ = colour_on_;
    }
}

// Resolves the brush for row y. fill calls it when the row changes, so several runs on one row
// share the work, and y_ starts at the lowest int so that the first run gets here too. Each branch
// for a hatch or pattern sets source_ anew, because the row before may have left another kind.
void RowFiller::start_row(int y) {
    y_ = y;
    switch (kind_) {
    case BrushKind::Solid: break;
    case BrushKind::Hatch: {
        const uint8_t bits = hatch_[(y + row_phase_) & 7];
        // A row of one colour throughout, such as the line of a horizontal hatch or an opaque
        // hatch's empty row, can be filled as a plain run.
        if (bits == 0xFF || (bits == 0 && opaque_)) {
            source_ = Source::Solid;
            colour_ = bits ? colour_on_ : ground_;
        } else if (opaque_) {
            source_ = Source::Tile8;
            // The row is stored twice so that 8 pixels can be read in one piece from any phase: a
            // run from column 13 starts at index 5 and reads 5 to 12.
            for (int i = 0; i < 8; ++i) eight_[i] = eight_[i + 8] = (bits & (0x80 >> i)) ? colour_on_ : ground_;
        } else {
            // A transparent hatch's empty row becomes None, and fill then returns without touching
            // the row.
            source_ = bits ? Source::Dots : Source::None;
            colour_ = colour_on_;
            bits_ = bits;
        }
        break;
    }
    case BrushKind::Pattern: {
        const auto* row = reinterpret_cast<const uint32_t*>(tile_bits_ + tile_index(y + row_phase_, height_) * tile_stride_);
        // Such widths repeat evenly within 8 pixels: a tile 4 wide gives columns 0 1 2 3 0 1 2 3.
        // A width of 3 would break at column 8, so other widths walk the tile itself.
        if (8 % width_ == 0) {  // 1, 2, 4 or 8 pixels wide: one row of 8
            source_ = Source::Tile8;
            for (int i = 0; i < 8; ++i) eight_[i] = eight_[i + 8] = row[i % width_] | kAlpha;
        } else {
            source_ = Source::Tile;
            tile_row_ = row;
        }
        break;
    }
    default: source_ = Source::None; break;
    }
}

// Puts the same pixels as fill_mixed would with the copying operation, but without reading the
// destination, so runs can be written in blocks.
void RowFiller::fill_copy(uint32_t* line, int from, int to) const {
    switch (source_) {
    case Source::Solid: fill_run(line, from, to, colour_); break;
    case Source::Tile8: {
        // Column x takes eight_[x & 7]: the 8 pixels from eight_[from & 7] on
        // fit every 8 columns from `from`.
        const uint32_t* eight = eight_ + (from & 7);
        int x = from;
        // `to` is included, so a block fits while x + 7 <= to. For 13 to 30, blocks go to 13 and
        // 21, and the last loop puts eight[0] and eight[1] at 29 and 30, which are the tile's
        // columns 5 and 6.
        for (; x + 7 <= to; x += 8) std::memcpy(line + x, eight, 8 * sizeof(uint32_t));
        for (int k = 0; x <= to; ++x, ++k) line[x] = eight[k];
        break;
    }
    case Source::Tile:
        // The tile column is found once by division and then wrapped by comparison, which spares a
        // modulo at every pixel.
        for (int x = from, k = tile_index(from, width_); x <= to; ++x) {
            line[x] = tile_row_[k] | kAlpha;
            if (++k == width_) k = 0;
        }
        break;
    case Source::Dots: for_dots(from, to, [&](int x) { line[x] = colour_; }); break;
    case Source::None: break;
    }
}

// Fills the pixels of `r` (device, right and bottom excluded) with the brush.
void fill_rect_pixels(Canvas& c, const BrushSampler& b, int32_t mix, QRect r) {
    // Clipping comes first because the filler writes to the row without checking columns. QRect's
    // bottom() and right() are the last row and column inside, which is why the loop and fill take
    // them as included.
    r = r.intersected(c.rect());
    if (r.isEmpty() || b.kind == BrushKind::Null || mix == MixNop) return;
    c.prepare_direct();
    RowFiller filler(b, mix);
    for (int y = r.top(); y <= r.bottom(); ++y) filler.fill(c.row(y), y, r.left(), r.right());
}


namespace {

// The polygon in device coordinates, cut down to a rectangle well around the
// canvas when points lie outside it (far points are beyond what the rasteriser
// takes, and the cut drops what cannot show). Cutting a polygon against a
// convex window keeps every winding number inside it.
QPolygonF device_polygon(const Point* p, int32_t n, Offset off, const QRect& canvas, bool* far) {
    QPolygonF poly;
    poly.reserve(n);
    *far = false;
    // The window reaches 1024 pixels past the canvas on each side, so the edges that cutting adds
    // along it stay out of sight. right() is the last column inside, hence 1025: a canvas 800 wide
    // gives -1024 to 1824.
    const double lo_x = canvas.left() - 1024.0, hi_x = canvas.right() + 1025.0;
    const double lo_y = canvas.top() - 1024.0, hi_y = canvas.bottom() + 1025.0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(p[i].x + off.x);
        const double y = static_cast<double>(p[i].y + off.y);
        if (x < lo_x || x > hi_x || y < lo_y || y > hi_y) *far = true;
        poly.append(QPointF(x, y));
    }
    // With no point outside the window the polygon goes back untouched, with its points exactly as
    // given.
    if (!*far) return poly;
    // Cuts against one side of the window: a corner inside is kept, and a crossing is added
    // wherever the edge to the next corner changes sides. The modulo joins the last corner to the
    // first, and an empty polygon stays empty.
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
                // Called only when the two ends lie on different sides of the edge, so the divisor
                // is not zero. From (-2000, 0) to (0, 1000) with the edge at -1024, t is 0.488 and
                // the crossing is at y = 488.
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
    // Each pass works on what the last one left. The result may have no points at all, which
    // fill_polygon turns away.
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
    // Rounds outwards before growing: x from 2.5 to 7.2 with grow 1 gives 1 to 9, both included.
    // The clamp keeps far points within the range of int for the casts below.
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
    // Grown by a pixel to leave room for how the rasteriser rounds edges; the box also sets the
    // size of the mask below.
    const QRect box = bounding_box(poly, 1).intersected(c.rect());
    if (box.isEmpty()) return;
    // A kept view's pattern fills put their tags through the mask.
    if (s.mix == MixCopyPen && (s.brush->kind == BrushKind::Solid || !c.symbolic())) {
        QPainter& p = c.painter();
        p.setPen(Qt::NoPen);
        p.setBrush(qt_brush(*s.brush, s));
        // Moving the origin up by the phase puts tile row y + pattern_row() at canvas row y, the
        // same row that BrushSampler looks up.
        p.setBrushOrigin(0, -c.pattern_row());
        p.drawPolygon(poly, rule);
        return;
    }
    // The mask turns the shape into plain coverage, so the mix is applied once to each covered
    // pixel, after the shape is complete.
    fill_through_mask(c, BrushSampler(s.brush, s, c), s.mix, box, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(poly, rule);
    });
}

}  // namespace

void render_polygon(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off) {
    // Two points enclose nothing and fill_polygon skips them, but their outline is still drawn.
    if (n < 2) return;
    bool far = false;
    const QPolygonF poly = device_polygon(p, n, off, c.rect(), &far);
    fill_polygon(c, s, poly, s.fill_mode == FillWinding ? Qt::WindingFill : Qt::OddEvenFill);
    // The outline takes the original points, not the cut polygon, whose added edges along the
    // window are no part of the figure. It comes after the fill so that the pen lies on top.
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
        // fr and fb are the first column and row not filled. With l = 0 and r = 10, a thin pen
        // draws columns 0 and 9 and the fill covers 1 to 8; otherwise the fill covers 0 to 8.
        if (thin) ++fl, ++ft;
        const QRect canvas = c.rect();
        // Brings the 64-bit edges into int range while an edge off the canvas stays off it;
        // fill_rect_pixels does the exact clipping.
        fl = std::clamp<int64_t>(fl, -1, canvas.width() + 1);
        fr = std::clamp<int64_t>(fr, -1, canvas.width() + 1);
        ft = std::clamp<int64_t>(ft, -1, canvas.height() + 1);
        fb = std::clamp<int64_t>(fb, -1, canvas.height() + 1);
        if (fr > fl && fb > ft)
            fill_rect_pixels(c, BrushSampler(s.brush, s, c), s.mix,
                             QRect(QPoint(static_cast<int>(fl), static_cast<int>(ft)),
                                   QPoint(static_cast<int>(fr - 1), static_cast<int>(fb - 1))));
    }
    if (outline) {
        // Corner points in 64 bits; the renderer takes 32-bit points plus an offset.
        const Point corners[4] = {{0, 0}, {static_cast<int32_t>(std::clamp<int64_t>(r - 1 - l, INT32_MIN, INT32_MAX)), 0},
                                  {static_cast<int32_t>(std::clamp<int64_t>(r - 1 - l, INT32_MIN, INT32_MAX)),
                                   static_cast<int32_t>(std::clamp<int64_t>(b - 1 - t, INT32_MIN, INT32_MAX))},
                                  {0, static_cast<int32_t>(std::clamp<int64_t>(b - 1 - t, INT32_MIN, INT32_MAX))}};
        // The offset carries the 64-bit position, so the corners hold only the width and height
        // less one, and the closed line runs through the last column and row inside.
        render_polyline(c, s, corners, 4, Offset{l, t}, true);
    }
}

void render_ellipse(Canvas& c, const Style& s, int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return;
    // Also keeps the points below, which are relative to the corner, within 32 bits.
    if (r - l > (int64_t{1} << 30) || b - t > (int64_t{1} << 30)) return;  // beyond any surface
    // Half the pen's width plus two pixels is allowed for around the box before the ellipse is
    // given up as off the canvas.
    const int64_t reach = s.pen ? s.pen->width / 2 + 2 : 2;
    if (r + reach < 0 || b + reach < 0 || l - reach > c.width() || t - reach > c.height()) return;
    // The outline through whole pixels about one pixel apart, relative to (l, t).
    const double rx = (static_cast<double>(r - l) - 1.0) / 2.0;
    const double ry = (static_cast<double>(b - t) - 1.0) / 2.0;
    // One and a half steps per pixel of the larger circle's circumference, so that rounding leaves
    // no gaps: a radius of 4.5 gives 43 steps. The repeated points this makes are dropped below.
    const double steps_wanted = std::ceil(2.0 * M_PI * std::max(rx, ry) * 1.5);
    const int steps = static_cast<int>(std::clamp(steps_wanted, 8.0, 65536.0));
    std::vector<Point> pts;
    pts.reserve(static_cast<size_t>(steps));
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
    // Width and height of 1 make both radii 0, so all steps fall on one point. render_polyline
    // draws nothing for a single point, so it gets an open segment one pixel long.
    if (n == 1) {  // a one-pixel ellipse is that pixel
        const Point one[2] = {pts[0], {pts[0].x + 1, pts[0].y}};
        render_polyline(c, s, one, 2, off, false);
        return;
    }
    render_polyline(c, s, pts.data(), n, off, true);
}

// Fills the block's spans without clipping, so it first checks that the whole box is on the
// canvas. If not, it returns false before writing anything and the caller takes the clipped way.
// The caller must have called prepare_direct.
bool fill_rows_on_canvas(Canvas& c, const uint8_t* block, const PixelBox& box, Offset off, uint32_t colour) {
    if (box.left + off.x < 0 || box.top + off.y < 0 || box.right + off.x > c.width() || box.bottom + off.y > c.height())
        return false;
    const int rows = static_cast<int>(box.bottom - box.top);
    const RowsOf r(block, rows);
    uint32_t* line = c.row(static_cast<int>(box.top + off.y)) + off.x;
    const ptrdiff_t stride = c.stride_pixels();
    // k runs on through all the rows, and ends[i] is the index just past row i's last span. Ends
    // of 2, 2, 5 give row 0 spans 0 and 1, row 1 none, and row 2 spans 2 to 4.
    size_t k = 0;
    for (int i = 0; i < rows; ++i, line += stride)
        for (; k < r.ends[i]; ++k) fill_run(line, r.spans[k].from, r.spans[k].to, colour);
    return true;
}

void render_fill_region(Canvas& c, const Style& s, const RegionShape& region, Offset off) {
    if (!brush_paints(s.brush) || s.mix == MixNop || region.box.empty() || c.width() <= 0) return;
    // Has to come before the quick way below, which already writes through the canvas's rows.
    c.prepare_direct();
    const bool solid_copy = s.brush->kind == BrushKind::Solid && s.mix == MixCopyPen;  // most fills
    // Small figures wholly on the canvas first, before anything else is set up.
    if (solid_copy && region.rows && fill_rows_on_canvas(c, region.rows, region.box, off, to_pixel(s.brush->colour)))
        return;
    // The canvas in the region's coordinates.
    const PixelBox window{-off.x, -off.y, c.width() - off.x, c.height() - off.y};
    const BrushSampler b(s.brush, s, c);
    if (solid_copy) {  // straight to the rows
        const uint32_t colour = b.colour;  // held in a register, not read back after each pixel
        scan_shape(region, window, c.shape_rows(), [&](int64_t y, const Span* spans, size_t n) {
            uint32_t* line = c.row(static_cast<int>(y + off.y));
            // A span's `to` is its last pixel, while std::fill stops before its end, hence the +
            // 1.
            for (size_t i = 0; i < n; ++i) std::fill(line + spans[i].from + off.x, line + spans[i].to + off.x + 1, colour);
        });
        return;
    }
    // One filler serves the whole region, so spans that follow each other on a row reuse its
    // resolved brush.
    RowFiller filler(b, s.mix);
    scan_shape(region, window, c.shape_rows(), [&](int64_t y, const Span* spans, size_t n) {
        const int dy = static_cast<int>(y + off.y);
        uint32_t* line = c.row(dy);
        for (size_t i = 0; i < n; ++i)
            filler.fill(line, dy, static_cast<int>(spans[i].from + off.x), static_cast<int>(spans[i].to + off.x));
    });
}

// Copies the brush whatever s.mix says; the style matters for a hatch's background. Unlike
// render_rectangle it does not swap reversed edges, so those draw nothing, and it fills right up
// to r - 1 and b - 1.
void render_fill_rect(Canvas& c, const BrushData& brush, const Style& s, int64_t l, int64_t t, int64_t r,
                      int64_t b) {
    const QRect canvas = c.rect();
    // Clamped to one pixel beyond the canvas so that the casts to int below cannot overflow,
    // however far out the edges are.
    l = std::clamp<int64_t>(l, -1, canvas.width() + 1);
    r = std::clamp<int64_t>(r, -1, canvas.width() + 1);
    t = std::clamp<int64_t>(t, -1, canvas.height() + 1);
    b = std::clamp<int64_t>(b, -1, canvas.height() + 1);
    if (r <= l || b <= t) return;
    fill_rect_pixels(c, BrushSampler(&brush, s, c), MixCopyPen,
                     QRect(QPoint(static_cast<int>(l), static_cast<int>(t)),
                           QPoint(static_cast<int>(r - 1), static_cast<int>(b - 1))));
}

}  // namespace platform::gdi::detail
