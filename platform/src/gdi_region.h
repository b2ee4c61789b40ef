#pragma once
// Regions as shapes: a rectangle, a polygon (its edges), a set of pixels, or a
// combination of two shapes. A shape is immutable and shared (a recording holds
// the shape it filled); nothing is scan-converted until a caller asks about
// pixels, and then only the rows and columns of the window asked about, so the
// cost of a fill follows what the surface shows rather than the region's size.
// Small even-odd polygons are the exception: their few rows are scanned (or
// found in a cache of recent figures) when they are made.
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handles.h"

namespace platform::gdi::detail {

// Pixels from..to of one row, both included.
struct Span {
    int32_t from, to;
    friend bool operator==(const Span&, const Span&) = default;
};

// The spans of one row as a scan puts them out: sorted and apart from each
// other, in memory the scan owns (good until it is asked for the next row).
struct SpanRow {
    const Span* data = nullptr;
    size_t size = 0;
    bool empty() const { return size == 0; }
    const Span* begin() const { return data; }
    const Span* end() const { return data + size; }
    const Span& front() const { return data[0]; }
    const Span& back() const { return data[size - 1]; }
};

// A box of pixels, right and bottom excluded.
struct PixelBox {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    PixelBox intersected(const PixelBox& o) const;
    PixelBox united(const PixelBox& o) const;
};

// One polygon edge that crosses pixel-row centres.
struct PolygonEdge {
    double x0, y0, dx, dy;  // top end and extent (dy > 0)
    int64_t first, end;     // rows whose centre lies within the edge's height
    int dir;
    // x at the centre of row y, computed afresh so ties on pixel centres are exact.
    double x_at(int64_t y) const { return x0 + ((static_cast<double>(y) + 0.5 - y0) * dx) / dy; }
};

// Polygons of up to this many edges keep them in the shape's own allocation
// and are scanned without a state: every row looks at every edge.
constexpr size_t kFewEdges = 8;

// Polygons whose vertices are whole numbers up to this size are scanned in
// integers: their crossings round exactly as the floating-point ones do (the
// rounding errors are far below the distance of a crossing from a pixel edge).
constexpr int64_t kWholeLimit = int64_t{1} << 20;

// The pixels of a small even-odd polygon with whole-number vertices, row by
// row from the top of its box, scanned once when the shape is made: its fills
// copy spans rather than scan edges. They lie in one block of bytes: for each
// row the end of its spans (past its last one, counted over all rows), a byte
// a row, then from the next multiple of four bytes the spans, sorted and apart
// from each other within a row. A shape keeps only as much of the block as
// its rows and spans take; this is room for the most a block holds.
struct PolygonRows {
    static constexpr int kRows = 16;   // rows at most
    static constexpr int kSpans = 32;  // spans at most, over all rows
    // Where the spans of a block of `rows` rows begin, and the bytes it takes.
    static constexpr size_t spans_at(size_t rows) { return (rows + 3) / 4 * 4; }
    static constexpr size_t size(size_t rows, size_t spans) { return spans_at(rows) + spans * sizeof(Span); }
    alignas(Span) uint8_t block[kRows + kSpans * sizeof(Span)];  // kRows is a multiple of four
};

// The rows of a block as the shape of `rows` rows has them.
struct RowsOf {
    const uint8_t* ends;
    const Span* spans;
    RowsOf(const uint8_t* block, int64_t rows)
        : ends(block), spans(reinterpret_cast<const Span*>(block + PolygonRows::spans_at(static_cast<size_t>(rows)))) {}
    // The first span of row i and the end of its spans.
    size_t from(size_t i) const { return i == 0 ? 0 : ends[i - 1]; }
};

struct RegionShape;
using RegionRef = std::shared_ptr<const RegionShape>;

struct RegionShape {
    RegionShape() = default;
    RegionShape(const RegionShape&) = delete;  // a polygon's edges may live in the same allocation
    RegionShape& operator=(const RegionShape&) = delete;

    // The fields in an order and of widths that leave no gaps: a graded fill
    // keeps two combinations a band.
    // Chain: (a inner b) op c, a combination of a combination made in one
    // shape (the bands of a graded fill: a ring less the next, cut to an outline).
    enum class Kind : uint8_t { Empty, Rect, Polygon, Pixels, Combine, Chain };
    Kind kind = Kind::Empty;
    bool winding = false;  // Polygon
    bool whole = false;    // Polygon: vertices at whole coordinates within +-kWholeLimit
    uint8_t op = 0;        // Combine, Chain: RgnAnd, RgnOr, RgnXor, RgnDiff
    // Polygon: a whole polygon of more than kFewEdges edges keeps its
    // vertices instead of its edges (a scan makes the edges it walks), as
    // its steps from point to point in 8 bits each when they fit, else two
    // 16-bit offsets a point when they fit and two int32 otherwise.
    enum class Points : uint8_t { None, Wide, Narrow, Steps };
    Points points = Points::None;
    uint8_t inner = 0;     // Chain: the operation of its first two parts
    int16_t size = 1;      // shapes in the tree below and including this one
    PixelBox box;          // holds every pixel of the shape (exact for rectangles and pixel sets)
    const PolygonEdge* edges = nullptr;  // Polygon (by first row when more than kFewEdges), unless `points` or `rows`
    // Polygon: its pixels as a block of PolygonRows (one row a row of the
    // box), when small, whole and even-odd; a shape that keeps them has no
    // edges (a scan of its rows never needs them).
    const uint8_t* rows = nullptr;
    uint32_t edge_count = 0;            // Polygon: the edges that cross row centres
    uint32_t point_count = 0;           // Polygon: the vertices kept
    // Pixels, Combine and Chain shapes are of kinds of their own, with the
    // fields only they need (gdi_region.cpp).
};

RegionRef empty_shape();
// `r` in pixels (right and bottom included, as QRect has them).
RegionRef rect_shape(const QRect& r);
// The pixels whose centres lie inside the polygon.
RegionRef polygon_shape(const std::vector<QPointF>& points, bool winding);
// Points within +-kWholeLimit.
RegionRef polygon_shape(const Point* points, size_t count, bool winding);
RegionRef pixels_shape(QRegion r);

// A small even-odd polygon with whole-number vertices: its edges and its
// pixels in one block.
struct SmallPolygonShape final : RegionShape {
    SmallPolygonShape() {}  // leaves the stores unset: only what is made is read
    PolygonEdge store[kFewEdges];
    PolygonRows row_store;
};
// Makes in `s` the shape polygon_shape(points, n, false) gives, for n up to
// kFewEdges points within +-kWholeLimit; false when that is the empty shape.
bool make_small_polygon(SmallPolygonShape& s, const Point* points, size_t n);
// The rows of a small even-odd polygon met lately on this thread and its box,
// both with columns relative to its first point; nullptr when it is not in the
// cache (or holds no pixel). Good until the next small polygon is made on the
// thread.
const uint8_t* known_small_polygon(const Point* points, size_t n, PixelBox& box);
// Makes in `s`, for one fill and nothing else, the shape of rows
// known_small_polygon gave with their box: no edges, the cache's rows, columns
// relative to the polygon's first point (fill it with the offset moved right
// by that point's column).
void known_fill_shape(SmallPolygonShape& s, const uint8_t* rows, const PixelBox& box);
RegionRef combine_shapes(int32_t op, const RegionRef& a, const RegionRef& b);
// The parts of a combination: op on a and b (Combine), or (a inner b) op c
// (Chain); all null for other shapes.
struct ShapeParts {
    int32_t op = 0, inner = 0;
    const RegionRef *a = nullptr, *b = nullptr, *c = nullptr;
};
ShapeParts parts_of_shape(const RegionShape& s);

// Where an edge crosses a row's centre, and its direction.
struct Crossing {
    double x;
    int dir;
    // Ordered by x, then direction: equal crossings are alike, so any sort gives one order.
    friend bool operator<(const Crossing& a, const Crossing& b) {
        return a.x < b.x || (!(b.x < a.x) && a.dir < b.dir);
    }
};

// The spans of row y of a polygon of at most kFewEdges edges, sorted, apart
// from each other and not clipped, in `spans` (room for kFewEdges / 2);
// returns their number.
size_t few_edges_row(const RegionShape& s, int64_t y, Span* spans);

// The crossing of an edge with whole-number ends stepped from row to row in
// integers: the first pixel right of the crossing of `row` is
// floor(x0 + 0.5 + (row + 0.5 - y0) * dx / dy), held as px and the remainder
// r of its quotient, so no row divides.
struct SteppedEdge {
    int64_t row, end;  // the row the crossing is for, the row after the edge
    int64_t px;        // the first pixel right of the crossing
    int64_t r;         // the remainder of px's quotient, 0 <= r < den
    int64_t step, rstep, den;
    // The edge from row `from` on (from at or below its first row).
    static SteppedEdge from_row(const PolygonEdge& e, int64_t from);
    void next() {
        px += step;
        r += rstep;
        if (r >= den) r -= den, ++px;
        ++row;
    }
};

// Sorts the n first pixels right of an even-odd polygon's crossings of one
// row and puts out the row's spans as crossings_to_spans makes them (room for
// n / 2 rounded up); returns their number.
size_t even_odd_spans(int32_t* xs, size_t n, Span* spans);

// Scans an even-odd polygon of few edges with whole-number vertices in bands
// of rows: each edge steps its crossing down the band in integers (no division
// a row, no test of which edges a row meets); the spans are those of
// few_edges_row.
class WholePolygonScan {
public:
    static constexpr int kBand = 32;  // rows a band

    WholePolygonScan(const RegionShape& s, int64_t top);
    // Steps the edges through the rows from..from + rows - 1 (rows <= kBand),
    // the band right below the last one (the first starts at `top`).
    void band(int64_t from, int rows);
    // The spans of row i of the band, unclipped, in `spans` (room for kFewEdges / 2).
    size_t spans(int i, Span* spans) { return even_odd_spans(xs_[i], n_[i], spans); }

private:
    SteppedEdge edges_[kFewEdges];
    size_t count_ = 0;
    int32_t xs_[kBand][kFewEdges];
    uint8_t n_[kBand];
};

// Where a scan of a polygon has got to: the next edge to enter and the edges
// crossing the current row. Its lists keep their memory from scan to scan.
struct PolygonState {
    const PolygonEdge* edges = nullptr;  // the edges of the polygon scanned, by first row
    size_t count = 0;
    size_t next = 0;
    std::vector<PolygonEdge> made;  // those of a polygon that keeps its points
    std::vector<Point> points;      // its points
    std::vector<const PolygonEdge*> active;
    std::vector<Crossing> xs;
    std::vector<Span> spans;
    std::vector<Span> out;

    // Starts a scan of `s` (a polygon) from its top; `by_row` false when only
    // the edges are wanted, in any order, and not row().
    void reset(const RegionShape& s, bool by_row = true);
    // The pixels of row y (rows in increasing order) whose centres lie inside
    // the polygon, clipped to the columns x0..x1, appended to `out`.
    void row(const RegionShape& s, int64_t y, int32_t x0, int32_t x1, std::vector<Span>& out);
};
// This thread's polygon state for scans that do not nest.
PolygonState& polygon_scratch();

// The rows of one polygon as a fill scanned them, kept for the fills after it.
struct KeptRows {
    RegionRef shape;               // held: while kept, its address names no other shape
    int64_t top = 0, bottom = 0;   // the rows kept
    std::vector<uint32_t> starts;  // the first span of each row in `spans`, and their number
    std::vector<Span> spans;       // not clipped; sorted and apart from each other within a row
    uint64_t used = 0;             // the fill that asked for them last
    // The spans of row y (top <= y < bottom).
    SpanRow row(int64_t y) const {
        const uint32_t* at = starts.data() + (y - top);
        return SpanRow{spans.data() + at[0], at[1] - at[0]};
    }
    int64_t bytes() const {
        return static_cast<int64_t>(starts.capacity() * sizeof(uint32_t) + spans.capacity() * sizeof(Span));
    }
};

// The rows of the polygons that fills on one canvas combine with other
// shapes, kept from one fill to the next. A graded fill paints a shape as
// bands, each the rings about its centre and its outline combined, each ring
// and the outline shared with the band before: kept, every polygon is scanned
// once rather than once a band. Rows that neither this fill nor the one
// before asked for are let go when a fill begins; all of it stays within a
// budget of bytes, and release() (the end of a paint) frees it.
class ShapeRowsMemo {
public:
    static constexpr int64_t kBudget = int64_t{8} << 20;
    static constexpr size_t kMaxKept = 16;

    ShapeRowsMemo();
    ~ShapeRowsMemo();
    ShapeRowsMemo(const ShapeRowsMemo&) = delete;
    ShapeRowsMemo& operator=(const ShapeRowsMemo&) = delete;

    void begin_fill();
    // The rows top..bottom - 1 (within its box) of a polygon, kept or scanned
    // now; nullptr when they do not fit the budget. Rows kept that fall short
    // are scanned again as far as all_top..all_bottom - 1 (within the box,
    // holding top..bottom - 1), so that a shape whose fills ask for its rows
    // bit by bit is not scanned over and over. Good until the next fill begins.
    const KeptRows* rows(const RegionRef& shape, int64_t top, int64_t bottom, int64_t all_top, int64_t all_bottom);
    void release();

private:
    bool scan(KeptRows& k, const RegionShape& s, int64_t top, int64_t bottom);

    std::vector<std::unique_ptr<KeptRows>> kept_;  // those without a shape are free
    uint64_t fill_ = 0;
    int64_t bytes_ = 0;         // the lists of all of them, kept or free
    std::vector<uint32_t> at_;  // scratch of the scans
    std::vector<int32_t> xs_;
    std::vector<SteppedEdge> stepped_;  // a whole even-odd polygon's edges that cross the rows scanned
    std::vector<Point> points_;         // its points, when it keeps them
    PolygonState state_;
};

struct ScanReach;

// Walks a shape row by row from top to bottom within the columns x0..x1.
// With a memo, the polygons in a combination take their rows from it: the
// scan's rows rows.top..rows.bottom - 1, within the rows of `window` the
// fills that share them may ask for.
class ShapeScanner {
public:
    ShapeScanner(const RegionShape& shape, int64_t x0, int64_t x1);
    ShapeScanner(const RegionShape& shape, const PixelBox& rows, ShapeRowsMemo* memo, const PixelBox& window);
    ~ShapeScanner();
    ShapeScanner(const ShapeScanner&) = delete;
    ShapeScanner& operator=(const ShapeScanner&) = delete;
    // The row's spans; rows asked in increasing order.
    SpanRow row(int64_t y);

    struct Node;

    // A part whose rows are there to read: a rectangle, a small polygon's
    // rows made with it, or a polygon's rows kept in the memo.
    struct Leaf {
        enum class Kind : uint8_t { Rect, Rows, Kept };
        Kind kind = Kind::Rect;
        int64_t top = 0, bottom = 0;  // the rows it has
        Span rect{0, 0};
        const uint8_t* ends = nullptr;     // Rows: the end of each row's spans
        const Span* spans = nullptr;       // Rows
        const KeptRows* kept = nullptr;    // Kept
    };

private:
    // A combination of two or three leaves, (a op0 b) op1 c, walked without
    // the tree of nodes: the fills of graded bands (a ring less the next, cut
    // to an outline) take most of their time in it.
    bool make_flat(const RegionShape& shape, const ScanReach& reach);
    // The flat walk for its operations (RgnAnd..RgnDiff; op1 0 for two leaves),
    // each made with the operations known, so that a row takes no choice of them.
    template <int32_t Op0, int32_t Op1>
    static SpanRow flat_row(ShapeScanner& s, int64_t y);
    SpanRow (*flat_)(ShapeScanner&, int64_t) = nullptr;

    std::unique_ptr<Node> root_;  // null when the scan is flat
    int32_t x0_ = 0, x1_ = 0;
    Leaf leaf_[3];  // flat: two or three
    std::vector<Span> mid_;  // flat: the rows of the first two leaves
    std::vector<Span> out_;  // flat: the rows made of all of them
    std::vector<Span> cut_;  // the root's row cut to the columns
};

bool shape_contains(const RegionShape& s, int64_t x, int64_t y);
// True when any pixel of the box lies in the shape.
bool shape_meets(const RegionShape& s, const PixelBox& box);

struct ShapeFacts {
    int32_t type = 1;  // RegionNull, RegionSimple or RegionComplex
    PixelBox box;      // the exact bounding box (empty for no pixel)
    int64_t area = 0;
};
// The type (stopping as soon as it is known) or, with `full`, every fact.
ShapeFacts shape_facts(const RegionShape& s, bool full);
// The shape as banded rectangles.
QRegion shape_region(const RegionShape& s);
// About the memory the shape and the shapes below it hold, each shape counted
// once however often it is met: those already in `seen` are not counted again.
int64_t shape_bytes(const RegionShape& s, std::vector<const RegionShape*>& seen);

// Calls paint(y, spans, count) for the shape's rows within the window (the
// spans sorted and apart from each other). A fill passes its canvas's memo:
// the polygons it combines are scanned once for the fills that share them.
template <class Paint>
void scan_shape(const RegionShape& s, const PixelBox& window, ShapeRowsMemo* memo, Paint paint) {
    const PixelBox w = window.intersected(s.box);
    if (w.empty()) return;
    if (s.kind == RegionShape::Kind::Rect) {  // its box, cut to the window
        const Span span{static_cast<int32_t>(w.left), static_cast<int32_t>(w.right - 1)};
        for (int64_t y = w.top; y < w.bottom; ++y) paint(y, &span, 1);
        return;
    }
    if (s.kind == RegionShape::Kind::Polygon && s.edge_count <= kFewEdges) {  // small figures
        const auto x0 = static_cast<int32_t>(w.left), x1 = static_cast<int32_t>(w.right - 1);
        Span spans[kFewEdges / 2];
        // The n spans at `row`, clipped to the window into `spans` (which `row` may be).
        auto clip_paint = [&](int64_t y, const Span* row, size_t n) {
            size_t kept = 0;
            for (size_t i = 0; i < n; ++i) {
                const Span cut{std::max(row[i].from, x0), std::min(row[i].to, x1)};
                if (cut.from <= cut.to) spans[kept++] = cut;
            }
            if (kept) paint(y, spans, kept);
        };
        if (s.rows) {
            const RowsOf r(s.rows, s.box.bottom - s.box.top);
            const auto first = static_cast<size_t>(w.top - s.box.top);
            const auto last = static_cast<size_t>(w.bottom - s.box.top);
            size_t from = r.from(first);
            for (size_t i = first; i < last; from = r.ends[i++])
                clip_paint(s.box.top + static_cast<int64_t>(i), r.spans + from, r.ends[i] - from);
        } else if (s.whole && !s.winding) {
            WholePolygonScan scan(s, w.top);
            for (int64_t from = w.top; from < w.bottom; from += WholePolygonScan::kBand) {
                const auto rows = static_cast<int>(std::min<int64_t>(WholePolygonScan::kBand, w.bottom - from));
                scan.band(from, rows);
                for (int i = 0; i < rows; ++i) clip_paint(from + i, spans, scan.spans(i, spans));
            }
        } else {
            for (int64_t y = w.top; y < w.bottom; ++y) clip_paint(y, spans, few_edges_row(s, y, spans));
        }
        return;
    }
    if (s.kind == RegionShape::Kind::Polygon) {  // one polygon: no tree to build
        PolygonState& state = polygon_scratch();
        state.reset(s);
        const auto x0 = static_cast<int32_t>(w.left), x1 = static_cast<int32_t>(w.right - 1);
        for (int64_t y = w.top; y < w.bottom; ++y) {
            state.out.clear();
            state.row(s, y, x0, x1, state.out);
            if (!state.out.empty()) paint(y, state.out.data(), state.out.size());
        }
        return;
    }
    if (memo) memo->begin_fill();
    ShapeScanner scan(s, w, memo, window);
    for (int64_t y = w.top; y < w.bottom; ++y) {
        const SpanRow spans = scan.row(y);
        if (!spans.empty()) paint(y, spans.data, spans.size);
    }
}

// The same with nothing kept from one scan to the next.
template <class Paint>
void scan_shape(const RegionShape& s, const PixelBox& window, Paint paint) {
    scan_shape(s, window, nullptr, paint);
}

}  // namespace platform::gdi::detail
