// Region shapes and their row-by-row scan conversion.
#include "gdi_region.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/gdi.h"
#include "slab.h"

namespace platform::gdi::detail {

namespace {

// Combinations deeper than this are turned into pixel sets, so a scan never
// walks a long chain (a region combined with itself over and over).
constexpr int kMaxShapeSize = 64;
// Windows are cut to this; every shape lies well inside it.
constexpr int64_t kWindowLimit = int64_t{1} << 30;

int32_t clamp_window(int64_t v) { return static_cast<int32_t>(std::clamp(v, -kWindowLimit, kWindowLimit)); }

// The operations on rows of spans that are sorted and apart from each other
// (not even touching), each putting out such a row into `out` (room for the
// spans of both) and returning its number of spans: such a row is the one way
// to write its pixels, so any walk that finds the right pixels gives the same
// spans.

// a AND b: the overlaps of the spans, the one that ends first left behind.
size_t and_spans(SpanRow a, SpanRow b, Span* out) {
    size_t i = 0, j = 0, n = 0;
    while (i < a.size && j < b.size) {
        const Span x = a.data[i], y = b.data[j];
        const int32_t from = std::max(x.from, y.from), to = std::min(x.to, y.to);
        if (from <= to) out[n++] = Span{from, to};
        if (x.to < y.to) ++i;
        else ++j;
    }
    return n;
}

// a DIFF b: each span of a less the spans of b that meet it.
size_t diff_spans(SpanRow a, SpanRow b, Span* out) {
    size_t j = 0, n = 0;
    for (size_t i = 0; i < a.size; ++i) {
        const Span x = a.data[i];
        while (j < b.size && b.data[j].to < x.from) ++j;
        int64_t from = x.from;
        for (; j < b.size && b.data[j].from <= x.to; ++j) {
            const Span y = b.data[j];
            if (y.from > from) out[n++] = Span{static_cast<int32_t>(from), y.from - 1};
            from = int64_t{y.to} + 1;
            if (y.to >= x.to) break;  // it may reach into the next span of a too
        }
        if (from <= x.to) out[n++] = Span{static_cast<int32_t>(from), x.to};
    }
    return n;
}

// a OR b: the spans of both by their first pixel, those that touch joined.
size_t or_spans(SpanRow a, SpanRow b, Span* out) {
    size_t i = 0, j = 0, n = 0;
    while (i < a.size || j < b.size) {
        const Span next = j == b.size || (i < a.size && a.data[i].from < b.data[j].from) ? a.data[i++] : b.data[j++];
        if (n > 0 && next.from <= int64_t{out[n - 1].to} + 1) out[n - 1].to = std::max(out[n - 1].to, next.to);
        else out[n++] = next;
    }
    return n;
}

// The k-th end of a row's spans: where span k / 2 begins (k even) or the
// column after it (k odd).
int64_t boundary(SpanRow v, size_t k) {
    return (k % 2 == 0) ? int64_t{v.data[k / 2].from} : int64_t{v.data[k / 2].to} + 1;
}

// a XOR b: both rows' ends in order, the pixels between two of them in or out.
size_t xor_spans(SpanRow a, SpanRow b, Span* out) {
    const size_t na = 2 * a.size, nb = 2 * b.size;
    size_t ka = 0, kb = 0, n = 0;
    bool in_a = false, in_b = false, state = false;
    int64_t start = 0;
    constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();
    while (ka < na || kb < nb) {
        const int64_t x = std::min(ka < na ? boundary(a, ka) : kEnd, kb < nb ? boundary(b, kb) : kEnd);
        if (ka < na && boundary(a, ka) == x) in_a = !in_a, ++ka;
        if (kb < nb && boundary(b, kb) == x) in_b = !in_b, ++kb;
        const bool now = in_a != in_b;
        if (now == state) continue;
        if (now) start = x;
        else out[n++] = Span{static_cast<int32_t>(start), static_cast<int32_t>(x - 1)};
        state = now;
    }
    return n;
}

// The operations on rows of one span each (most rows of the rings of graded
// fills and of the outlines they are cut to), the spans as the walks above
// put them out, without their loops.
[[gnu::always_inline]] inline size_t one_span_each(int32_t op, Span x, Span y, Span* out) {
    const int32_t from = std::max(x.from, y.from), to = std::min(x.to, y.to);
    const bool apart = from > to;  // no pixel in both
    switch (op) {
    case RgnAnd:
        out[0] = Span{from, to};
        return apart ? 0 : 1;
    case RgnDiff: {
        if (apart) {
            out[0] = x;
            return 1;
        }
        size_t n = 0;
        if (y.from > x.from) out[n++] = Span{x.from, y.from - 1};
        if (y.to < x.to) out[n++] = Span{y.to + 1, x.to};
        return n;
    }
    case RgnOr: {
        const Span& first = x.from < y.from ? x : y;
        const Span& second = x.from < y.from ? y : x;
        if (second.from <= int64_t{first.to} + 1) {  // they meet or touch: one span
            out[0] = Span{first.from, std::max(first.to, second.to)};
            return 1;
        }
        out[0] = first;
        out[1] = second;
        return 2;
    }
    default: {  // xor: what lies in one of them, the pixels of both taken out
        const Span& first = x.from < y.from ? x : y;
        const Span& second = x.from < y.from ? y : x;
        if (second.from > int64_t{first.to} + 1) {
            out[0] = first;
            out[1] = second;
            return 2;
        }
        if (apart) {  // touching: one span
            out[0] = Span{first.from, second.to};
            return 1;
        }
        size_t n = 0;
        if (x.from != y.from) out[n++] = Span{std::min(x.from, y.from), from - 1};
        if (x.to != y.to) out[n++] = Span{to + 1, std::max(x.to, y.to)};
        return n;
    }
    }
}

// a (op) b, in `out` when it is made; a row with no span leaves the other as it is.
[[gnu::always_inline]] inline SpanRow combine_rows_here(int32_t op, SpanRow a, SpanRow b, std::vector<Span>& out) {
    if (b.empty()) return op == RgnAnd ? SpanRow{} : a;
    if (a.empty()) return (op == RgnOr || op == RgnXor) ? b : SpanRow{};
    if (out.size() < a.size + b.size) out.resize(a.size + b.size);  // room for any of them
    Span* to = out.data();
    if (a.size == 1 && b.size == 1) return SpanRow{to, one_span_each(op, a.front(), b.front(), to)};
    switch (op) {
    case RgnAnd: return SpanRow{to, and_spans(a, b, to)};
    case RgnDiff: return SpanRow{to, diff_spans(a, b, to)};
    case RgnOr: return SpanRow{to, or_spans(a, b, to)};
    default: return SpanRow{to, xor_spans(a, b, to)};
    }
}

// The same as a call of its own, for the nodes of the general tree.
SpanRow combine_rows(int32_t op, SpanRow a, SpanRow b, std::vector<Span>& out) { return combine_rows_here(op, a, b, out); }

// Spans clipped to the columns x0..x1, touching ones joined.
void clip_into(const Span* s, size_t n, int32_t x0, int32_t x1, std::vector<Span>& out) {
    for (size_t i = 0; i < n; ++i) {
        const int32_t from = std::max(s[i].from, x0), to = std::min(s[i].to, x1);
        if (from > to) continue;
        if (!out.empty() && from <= out.back().to + 1) out.back().to = std::max(out.back().to, to);
        else out.push_back(Span{from, to});
    }
}

}  // namespace

PixelBox PixelBox::intersected(const PixelBox& o) const {
    PixelBox r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.empty() ? PixelBox{} : r;
}

PixelBox PixelBox::united(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return PixelBox{std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

// ---- building ----------------------------------------------------------------
namespace {

struct PixelsShape final : RegionShape {
    QRegion pixels;
};
struct CombineShape final : RegionShape {
    RegionRef a, b;
};
struct ChainShape final : RegionShape {
    RegionRef a, b, c;
};
const PixelsShape& pixels_of(const RegionShape& s) { return static_cast<const PixelsShape&>(s); }
const CombineShape& parts_of(const RegionShape& s) { return static_cast<const CombineShape&>(s); }
const ChainShape& chain_of(const RegionShape& s) { return static_cast<const ChainShape&>(s); }

}  // namespace

RegionRef empty_shape() {
    static const RegionRef none = std::make_shared<const RegionShape>();
    return none;
}

RegionRef rect_shape(const QRect& r) {
    if (r.isEmpty()) return empty_shape();
    auto s = std::make_shared<RegionShape>();
    s->kind = RegionShape::Kind::Rect;
    s->box = PixelBox{r.left(), r.top(), int64_t{r.right()} + 1, int64_t{r.bottom()} + 1};
    return s;
}

namespace {

// Polygon shapes keep their edges in the same allocation: few edges in place,
// more in a list of their own.
struct FewEdgesShape final : RegionShape {
    FewEdgesShape() {}  // leaves the store unset: only the edges made are read
    PolygonEdge store[kFewEdges];
};
struct ManyEdgesShape final : RegionShape {
    std::vector<PolygonEdge> store;
};
// A whole polygon of many edges keeps its points, a fourteenth of the memory
// of its edges when they lie within 65,536 pixels of each other (a graded
// fill keeps dozens of such rings): x and y less the origin's, in 16 bits
// each, or else as they are. When no point lies more than 127 pixels from
// the one before in x or y (the rings of most graded fills), each point but
// the first (the origin) is its step from the one before, in 8 bits each,
// two steps a word, the first in the high half.
struct WholePointsShape final : RegionShape {
    Point origin;
    std::unique_ptr<uint32_t[]> store;  // a word a point (narrow), or two (x, y), or half of one (steps)

    size_t words() const {
        switch (points) {
        case Points::Steps: return point_count / 2;  // point_count - 1 steps, rounded up
        case Points::Narrow: return point_count;
        default: return 2 * size_t{point_count};
        }
    }
    void unpack(std::vector<Point>& out) const {
        out.resize(point_count);
        const uint32_t* w = store.get();
        if (points == Points::Steps) {
            auto step = [](Point& p, uint32_t half) {
                p.x += static_cast<int8_t>(static_cast<uint8_t>(half >> 8));
                p.y += static_cast<int8_t>(static_cast<uint8_t>(half));
            };
            Point p = origin;
            out[0] = p;
            size_t i = 1;
            for (; i + 1 < point_count; i += 2) {  // a word at a time
                const uint32_t both = *w++;
                step(p, both >> 16);
                out[i] = p;
                step(p, both);
                out[i + 1] = p;
            }
            if (i < point_count) {
                step(p, *w >> 16);
                out[i] = p;
            }
        } else if (points == Points::Narrow) {
            for (size_t i = 0; i < point_count; ++i)
                out[i] = Point{origin.x + static_cast<int32_t>(w[i] >> 16), origin.y + static_cast<int32_t>(w[i] & 0xFFFF)};
        } else {
            for (size_t i = 0; i < point_count; ++i)
                out[i] = Point{static_cast<int32_t>(w[2 * i]), static_cast<int32_t>(w[2 * i + 1])};
        }
    }
};

// std::ceil and std::floor as integers (they are library calls on this target),
// for coordinates well inside the int64 range.
inline int64_t ceil_int64(double v) {
    const auto t = static_cast<int64_t>(v);
    return static_cast<double>(t) < v ? t + 1 : t;
}
inline int64_t floor_int64(double v) {
    const auto t = static_cast<int64_t>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

// The edges of the polygon that cross pixel-row centres, appended to `out`;
// false when there are none.
template <class At, class Out>
bool polygon_edges(size_t n, At at, Out& out, double& min_x, double& max_x) {
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = at(i);
        const QPointF b = at(i + 1 == n ? 0 : i + 1);
        if (a.y() == b.y()) continue;
        const bool down = b.y() > a.y();
        const QPointF& top = down ? a : b;
        const QPointF& bottom = down ? b : a;
        const int64_t first = ceil_int64(top.y() - 0.5);
        const int64_t end = ceil_int64(bottom.y() - 0.5);
        if (first >= end) continue;
        out.push(PolygonEdge{top.x(), top.y(), bottom.x() - top.x(), bottom.y() - top.y(), first, end, down ? 1 : -1});
        min_x = std::min(min_x, std::min(a.x(), b.x()));
        max_x = std::max(max_x, std::max(a.x(), b.x()));
    }
    return out.size() != 0;
}

void sort_by_first_row(PolygonEdge* edges, size_t count) {
    std::sort(edges, edges + count, [](const PolygonEdge& a, const PolygonEdge& b) { return a.first < b.first; });
}

// Sorts many edges by first row and sets the shape's box; false when the
// polygon holds no pixel centre.
bool finish_polygon(RegionShape& s, PolygonEdge* edges, size_t count, double min_x, double max_x, bool winding) {
    if (count > kFewEdges) sort_by_first_row(edges, count);  // the scans of few edges look at all of them in every row
    int64_t top = edges[0].first, last = edges[0].end;
    for (size_t i = 1; i < count; ++i) top = std::min(top, edges[i].first), last = std::max(last, edges[i].end);
    // A span opens at the first pixel whose centre lies right of a crossing and
    // closes before the pixel right of the closing one.
    const int64_t left = floor_int64(min_x + 0.5);
    const int64_t right = floor_int64(max_x + 0.5);
    if (right <= left) return false;
    s.kind = RegionShape::Kind::Polygon;
    s.winding = winding;
    s.box = PixelBox{left, top, right, last};
    s.edges = edges;
    s.edge_count = static_cast<uint32_t>(count);
    return true;
}

struct FewEdgesOut {
    PolygonEdge* edges;
    size_t count = 0;
    void push(const PolygonEdge& e) { edges[count++] = e; }
    size_t size() const { return count; }
};

struct ManyEdgesOut {
    std::vector<PolygonEdge>& edges;
    void push(const PolygonEdge& e) { edges.push_back(e); }
    size_t size() const { return edges.size(); }
};

// The edge from whole-number point a to b (not level): a row's centre lies
// within it from its top row to short of its bottom row.
PolygonEdge whole_edge(Point a, Point b) {
    const bool down = b.y > a.y;
    const Point& top = down ? a : b;
    const Point& bottom = down ? b : a;
    return PolygonEdge{static_cast<double>(top.x), static_cast<double>(top.y),
                       static_cast<double>(int64_t{bottom.x} - top.x), static_cast<double>(int64_t{bottom.y} - top.y),
                       top.y, bottom.y, down ? 1 : -1};
}

// The edges of a polygon of whole-number points as polygon_edges finds them,
// in integers.
template <class Out>
bool whole_edges(const Point* pts, size_t n, Out& out, double& min_x, double& max_x) {
    int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < n; ++i) {
        const Point a = pts[i], b = pts[i + 1 == n ? 0 : i + 1];
        if (a.y == b.y) continue;
        out.push(whole_edge(a, b));
        lo = std::min({lo, a.x, b.x});
        hi = std::max({hi, a.x, b.x});
    }
    min_x = lo;
    max_x = hi;
    return out.size() != 0;
}

// A polygon shape of n points whose edges edges(out, min_x, max_x) appends.
template <class Edges>
RegionRef make_polygon(size_t n, bool winding, Edges edges) {
    double min_x = std::numeric_limits<double>::infinity(), max_x = -min_x;
    if (n <= kFewEdges) {  // at most one edge a point
        auto s = std::make_shared<FewEdgesShape>();
        FewEdgesOut out{s->store};
        if (!edges(out, min_x, max_x)) return empty_shape();
        if (!finish_polygon(*s, s->store, out.count, min_x, max_x, winding)) return empty_shape();
        return s;
    }
    auto s = std::make_shared<ManyEdgesShape>();
    s->store.reserve(n);
    ManyEdgesOut out{s->store};
    if (!edges(out, min_x, max_x)) return empty_shape();
    if (s->store.size() <= kFewEdges) s->store.shrink_to_fit();  // many points, few of them on sloping edges
    if (!finish_polygon(*s, s->store.data(), s->store.size(), min_x, max_x, winding)) return empty_shape();
    return s;
}

// The box of a polygon of whole-number points as make_polygon finds it: the
// columns and rows its edges that are not level reach (a row's centre lies
// within an edge from its top end to short of its bottom end); false when the
// polygon holds no pixel centre.
bool whole_polygon_box(const Point* pts, size_t n, PixelBox& box) {
    // The rows: those of all points, as a point met only by level edges has
    // the row of a point that a sloping one meets (unless none slopes, when
    // the columns below come out empty). The columns: those of the points that
    // a sloping edge meets.
    int32_t min_x = std::numeric_limits<int32_t>::max(), max_x = std::numeric_limits<int32_t>::min();
    int32_t top = min_x, last = max_x;
    bool sloped_before = pts[n - 1].y != pts[0].y;  // the edge into point 0
    for (size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const bool sloped_after = a.y != pts[i + 1 == n ? 0 : i + 1].y;
        const bool met = sloped_before || sloped_after;
        min_x = std::min(min_x, met ? a.x : std::numeric_limits<int32_t>::max());
        max_x = std::max(max_x, met ? a.x : std::numeric_limits<int32_t>::min());
        top = std::min(top, a.y);
        last = std::max(last, a.y);
        sloped_before = sloped_after;
    }
    if (max_x <= min_x) return false;  // also when every edge is level
    box = PixelBox{min_x, top, max_x, last};
    return true;
}

// The edges of a polygon of at most kFewEdges whole-number points and its box;
// false when the polygon holds no pixel centre.
bool whole_polygon_edges(SmallPolygonShape& s, const Point* pts, size_t n) {
    if (!whole_polygon_box(pts, n, s.box)) return false;
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[i + 1 == n ? 0 : i + 1];
        if (a.y != b.y) s.store[count++] = whole_edge(a, b);
    }
    s.kind = RegionShape::Kind::Polygon;
    s.whole = true;
    s.edges = s.store;
    s.edge_count = static_cast<uint32_t>(count);
    return true;
}

// The rows of a shape no taller than PolygonRows::kRows, as scan_shape's
// stepping scan gives them; false when they hold too many spans.
bool scan_rows(const RegionShape& s, PolygonRows& out) {
    const auto rows = static_cast<int>(s.box.bottom - s.box.top);
    WholePolygonScan scan(s, s.box.top);
    scan.band(s.box.top, rows);
    uint8_t* ends = out.block;
    auto* spans = reinterpret_cast<Span*>(out.block + PolygonRows::spans_at(static_cast<size_t>(rows)));
    size_t total = 0;
    for (int i = 0; i < rows; ++i) {
        Span row[kFewEdges / 2];
        const size_t n = scan.spans(i, row);
        if (total + n > PolygonRows::kSpans) return false;
        std::copy(row, row + n, spans + total);
        total += n;
        ends[i] = static_cast<uint8_t>(total);
    }
    return true;
}

// The rows of the small polygons made lately, by their points relative to the
// first, with the spans' columns relative to the first point too: the figures
// of a pattern repeat along a straight stretch and are scanned once. The whole
// key is compared; a slot holds the last figure that hashed to it. One cache a
// thread.
class RowsCache {
public:
    // The rows of the figure of `n` points (at most kFewEdges) `rows` high, if met.
    const PolygonRows* find(const Point* pts, size_t n, int rows) {
        const Slot& s = slot(pts, n);
        if (s.count != n || s.rows != rows) return nullptr;
        for (size_t i = 1; i < n; ++i)
            if (!(s.key[i] == relative(pts, i))) return nullptr;
        return &s.spans;
    }
    // Keeps the figure's rows (columns as they are on the canvas).
    void store(const Point* pts, size_t n, int rows, const PolygonRows& r) {
        Slot& s = slot(pts, n);
        s.count = static_cast<uint8_t>(n);
        s.rows = static_cast<uint8_t>(rows);
        for (size_t i = 0; i < n; ++i) s.key[i] = relative(pts, i);
        shifted(r, rows, -pts[0].x, s.spans);
    }
    // `from` with every span moved by dx columns, into `to`.
    static void shifted(const PolygonRows& from, int rows, int32_t dx, PolygonRows& to) {
        // The ends in a fixed size, which copies faster than `rows` (what it
        // takes of the spans beyond them is written over just below).
        static_assert(PolygonRows::kRows == 16);
        std::memcpy(to.block, from.block, PolygonRows::kRows);
        const RowsOf in(from.block, rows);
        auto* out = reinterpret_cast<Span*>(to.block + PolygonRows::spans_at(static_cast<size_t>(rows)));
        const size_t n = rows == 0 ? 0 : in.ends[rows - 1];
        for (size_t i = 0; i < n; ++i) out[i] = Span{in.spans[i].from + dx, in.spans[i].to + dx};
    }

private:
    static constexpr int kSlotBits = 7;
    static constexpr size_t kSlots = size_t{1} << kSlotBits;
    struct Slot {
        uint8_t count = 0, rows = 0;  // count 0: unused
        Point key[kFewEdges];
        PolygonRows spans{};
    };
    Slot slots_[kSlots];

    static Point relative(const Point* pts, size_t i) { return Point{pts[i].x - pts[0].x, pts[i].y - pts[0].y}; }
    // A sum of products, one multiplier a point, so the products do not wait on
    // each other; its top bits depend on every bit of every point.
    Slot& slot(const Point* pts, size_t n) {
        uint64_t h = n;
        for (size_t i = 1; i < n; ++i) {
            const Point q = relative(pts, i);
            const uint64_t packed = (static_cast<uint64_t>(static_cast<uint32_t>(q.x)) << 32) | static_cast<uint32_t>(q.y);
            h += packed * (0x9E3779B97F4A7C15ull + 2 * i);
        }
        return slots_[h >> (64 - kSlotBits)];
    }
};

// Not inlined: inlined, the compiler looks the thread's cache up again at
// every use rather than keeping its address. Zeros from the start, so there
// is no first-use check.
[[gnu::noinline]] RowsCache& rows_cache() {
    static constinit thread_local RowsCache cache;
    return cache;
}

// Gives a small shape its rows: from the cache, or scanned and kept there.
void attach_rows(SmallPolygonShape& s, const Point* pts, size_t n) {
    const int64_t height = s.box.bottom - s.box.top;
    if (height > PolygonRows::kRows) return;
    const auto rows = static_cast<int>(height);
    RowsCache& cache = rows_cache();
    if (const PolygonRows* known = cache.find(pts, n, rows)) {
        RowsCache::shifted(*known, rows, pts[0].x, s.row_store);
    } else {
        if (!scan_rows(s, s.row_store)) return;
        cache.store(pts, n, rows, s.row_store);
    }
    s.rows = s.row_store.block;
}

}  // namespace

bool make_small_polygon(SmallPolygonShape& s, const Point* pts, size_t n) {
    if (!whole_polygon_edges(s, pts, n)) return false;
    attach_rows(s, pts, n);
    return true;
}

const uint8_t* known_small_polygon(const Point* pts, size_t n, PixelBox& box) {
    if (!whole_polygon_box(pts, n, box)) return nullptr;
    const int64_t height = box.bottom - box.top;
    if (height > PolygonRows::kRows) return nullptr;
    const PolygonRows* known = rows_cache().find(pts, n, static_cast<int>(height));
    if (!known) return nullptr;
    box.left -= pts[0].x, box.right -= pts[0].x;  // the cache's columns are relative
    return known->block;
}

void known_fill_shape(SmallPolygonShape& s, const uint8_t* rows, const PixelBox& box) {
    s.kind = RegionShape::Kind::Polygon;
    s.whole = true;
    s.box = box;
    s.rows = rows;
}

namespace {

// A small even-odd polygon as a region keeps it: its rows when it has them,
// in a block no larger than they take, else room for its own edges only (a
// band of a graded fill is a tall rectangle of two edges and no rows).
template <size_t Edges>
struct KeptEdgesShape final : RegionShape {
    KeptEdgesShape() {}  // leaves the store unset: only the edges copied are read
    PolygonEdge store[Edges];
};
// Rows in blocks of a multiple of this many bytes, what the heap gives
// anyway: the block never takes a byte of the heap's more than its rows need.
constexpr size_t kRowsStep = 16;
template <size_t Bytes>
struct KeptRowsShape final : RegionShape {
    KeptRowsShape() {}  // leaves the block unset: only the rows copied are read
    alignas(Span) uint8_t block[Bytes];
};
constexpr size_t kRowsSteps = (sizeof(PolygonRows) + kRowsStep - 1) / kRowsStep;

// The edge counts the kept shapes have room for: the least that holds `count`.
size_t kept_room(size_t count) { return count <= 2 ? 2 : count <= 4 ? 4 : kFewEdges; }
// The bytes a shape's rows take, and the steps of the block it keeps them in.
size_t rows_bytes(const RegionShape& s) {
    const auto rows = static_cast<size_t>(s.box.bottom - s.box.top);
    return PolygonRows::size(rows, s.rows[rows - 1]);
}
size_t rows_steps(size_t bytes) { return (bytes + kRowsStep - 1) / kRowsStep; }

template <size_t Edges>
RegionRef kept_edges(const SmallPolygonShape& from) {
    // Made and dropped once a block of a patterned line: the thread keeps the memory.
    using Kept = KeptEdgesShape<Edges>;
    auto s = std::allocate_shared<Kept>(platform::detail::ThreadCacheAllocator<Kept>());
    s->kind = RegionShape::Kind::Polygon;
    s->whole = true;
    s->box = from.box;
    s->edge_count = from.edge_count;
    std::copy(from.edges, from.edges + from.edge_count, s->store);
    s->edges = s->store;
    return s;
}

template <size_t Steps>
RegionRef kept_rows(const SmallPolygonShape& from, size_t bytes) {
    using Kept = KeptRowsShape<Steps * kRowsStep>;
    auto s = std::allocate_shared<Kept>(platform::detail::ThreadCacheAllocator<Kept>());
    s->kind = RegionShape::Kind::Polygon;
    s->whole = true;
    s->box = from.box;
    std::memcpy(s->block, from.rows, bytes);
    s->rows = s->block;
    return s;
}

// kept_rows for each number of steps a block may take, 1 to kRowsSteps.
template <size_t... I>
constexpr auto kept_rows_table(std::index_sequence<I...>) {
    return std::array<RegionRef (*)(const SmallPolygonShape&, size_t), sizeof...(I)>{&kept_rows<I + 1>...};
}
constexpr auto kKeptRows = kept_rows_table(std::make_index_sequence<kRowsSteps>());

// True when the polygon's pixels are those of its box: two upright edges and
// the rest level (a band of a graded fill). The two go over the same rows, as
// the polygon comes back to where it started.
bool upright_rectangle(const RegionShape& s) {
    return s.edge_count == 2 && s.edges[0].dx == 0 && s.edges[1].dx == 0;
}

RegionRef small_even_odd_polygon(const Point* pts, size_t n) {
    SmallPolygonShape made;
    if (!make_small_polygon(made, pts, n)) return empty_shape();
    if (upright_rectangle(made)) {
        const PixelBox& b = made.box;
        return rect_shape(QRect(QPoint(static_cast<int>(b.left), static_cast<int>(b.top)),
                                QPoint(static_cast<int>(b.right - 1), static_cast<int>(b.bottom - 1))));
    }
    if (made.rows) {
        const size_t bytes = rows_bytes(made);
        return kKeptRows[rows_steps(bytes) - 1](made, bytes);
    }
    switch (kept_room(made.edge_count)) {
    case 2: return kept_edges<2>(made);
    case 4: return kept_edges<4>(made);
    default: return kept_edges<kFewEdges>(made);
    }
}

}  // namespace

RegionRef polygon_shape(const std::vector<QPointF>& pts, bool winding) {
    return make_polygon(pts.size(), winding, [&](auto& out, double& min_x, double& max_x) {
        return polygon_edges(pts.size(), [&](size_t i) { return pts[i]; }, out, min_x, max_x);
    });
}

// A whole polygon of more than kFewEdges edges that keeps its points; nullptr
// when it has no more edges than that.
RegionRef whole_points_polygon(const Point* pts, size_t count, bool winding) {
    // One pass over the points for everything the shape needs: the edges
    // that slope (those a scan makes), counted; the box as whole_polygon_box
    // finds it (the rows of all points, the columns of the points a sloping
    // edge meets); the points' extent; and whether each point lies within a
    // step of 8 bits of the one before.
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max(), kLow = std::numeric_limits<int32_t>::min();
    size_t sloped = 0;
    int32_t met_lo = kHigh, met_hi = kLow;
    int32_t lo_x = pts[0].x, lo_y = pts[0].y, hi_x = lo_x, hi_y = lo_y;
    uint64_t long_steps = 0;  // not 0 once a step leaves -128 .. 127
    bool sloped_before = pts[count - 1].y != pts[0].y;  // the edge into point 0
    auto take = [&](Point a, Point next) {
        const bool sloped_after = a.y != next.y;
        sloped += sloped_after;
        const bool met = sloped_before || sloped_after;
        met_lo = std::min(met_lo, met ? a.x : kHigh);
        met_hi = std::max(met_hi, met ? a.x : kLow);
        lo_x = std::min(lo_x, a.x), hi_x = std::max(hi_x, a.x);
        lo_y = std::min(lo_y, a.y), hi_y = std::max(hi_y, a.y);
        sloped_before = sloped_after;
    };
    for (size_t i = 0; i + 1 < count; ++i) {
        const Point a = pts[i], next = pts[i + 1];
        take(a, next);
        long_steps |= (static_cast<uint64_t>(int64_t{next.x} - a.x + 128) |
                       static_cast<uint64_t>(int64_t{next.y} - a.y + 128)) >> 8;
    }
    take(pts[count - 1], pts[0]);  // the closing edge is no step
    const bool steps = long_steps == 0;
    if (sloped <= kFewEdges) return nullptr;
    if (met_hi <= met_lo) return empty_shape();  // no pixel centre inside
    auto s = std::make_shared<WholePointsShape>();
    s->kind = RegionShape::Kind::Polygon;
    s->winding = winding;
    s->box = PixelBox{met_lo, lo_y, met_hi, hi_y};
    s->edge_count = static_cast<uint32_t>(sloped);
    const bool narrow = int64_t{hi_x} - lo_x <= 0xFFFF && int64_t{hi_y} - lo_y <= 0xFFFF;
    using P = RegionShape::Points;
    s->edges = nullptr;
    s->points = steps ? P::Steps : narrow ? P::Narrow : P::Wide;
    s->point_count = static_cast<uint32_t>(count);
    s->origin = steps ? pts[0] : Point{lo_x, lo_y};
    s->store = std::make_unique_for_overwrite<uint32_t[]>(s->words());
    uint32_t* w = s->store.get();
    s->whole = true;
    if (steps) {
        auto step = [&](size_t i) {
            return (static_cast<uint32_t>(static_cast<uint8_t>(pts[i].x - pts[i - 1].x)) << 8) |
                   static_cast<uint8_t>(pts[i].y - pts[i - 1].y);
        };
        size_t i = 1;
        for (; i + 1 < count; i += 2) *w++ = (step(i) << 16) | step(i + 1);  // two steps a word
        if (i < count) *w = step(i) << 16;
        return s;
    }
    for (size_t i = 0; i < count; ++i) {
        if (narrow) {
            w[i] = (static_cast<uint32_t>(pts[i].x - lo_x) << 16) | static_cast<uint32_t>(pts[i].y - lo_y);
        } else {
            w[2 * i] = static_cast<uint32_t>(pts[i].x);
            w[2 * i + 1] = static_cast<uint32_t>(pts[i].y);
        }
    }
    return s;
}

RegionRef polygon_shape(const Point* pts, size_t count, bool winding) {
    if (!winding && count <= kFewEdges) return small_even_odd_polygon(pts, count);
    if (count > kFewEdges)
        if (RegionRef shape = whole_points_polygon(pts, count, winding)) return shape;
    RegionRef shape = make_polygon(count, winding, [=](auto& out, double& min_x, double& max_x) {
        return whole_edges(pts, count, out, min_x, max_x);
    });
    if (shape->kind == RegionShape::Kind::Polygon)
        const_cast<RegionShape&>(*shape).whole = true;  // built here and not yet shared
    return shape;
}

RegionRef pixels_shape(QRegion r) {
    if (r.isEmpty()) return empty_shape();
    auto s = std::make_shared<PixelsShape>();
    s->kind = RegionShape::Kind::Pixels;
    const QRect b = r.boundingRect();
    s->box = PixelBox{b.left(), b.top(), int64_t{b.right()} + 1, int64_t{b.bottom()} + 1};
    s->pixels = std::move(r);
    return s;
}

RegionRef combine_shapes(int32_t op, const RegionRef& a, const RegionRef& b) {
    using K = RegionShape::Kind;
    const bool a_none = a->kind == K::Empty, b_none = b->kind == K::Empty;
    if (a_none && b_none) return empty_shape();
    if (b_none) return op == RgnAnd ? empty_shape() : a;
    if (a_none) return (op == RgnOr || op == RgnXor) ? b : empty_shape();
    const PixelBox common = a->box.intersected(b->box);
    PixelBox box;
    switch (op) {
    case RgnAnd:
        if (common.empty()) return empty_shape();
        box = common;
        break;
    case RgnDiff:
        if (common.empty()) return a;
        box = a->box;
        break;
    default: box = a->box.united(b->box); break;
    }
    const auto size = static_cast<int16_t>(1 + a->size + b->size);  // at most 1 + 2 kMaxShapeSize
    if (a->kind == K::Combine && a.use_count() == 1 && size <= kMaxShapeSize) {
        // A combination held by nothing else (the one region made of it, about
        // to be combined again and dropped): its parts go into this shape,
        // and it can be freed.
        const CombineShape& inner = parts_of(*a);
        auto s = std::make_shared<ChainShape>();
        s->kind = K::Chain;
        s->op = static_cast<uint8_t>(op);
        s->inner = inner.op;
        s->a = inner.a;
        s->b = inner.b;
        s->c = b;
        s->box = box;
        s->size = size;  // as the two shapes it stands for: long chains turn into pixels at the same length
        return s;
    }
    auto s = std::make_shared<CombineShape>();
    s->kind = K::Combine;
    s->op = static_cast<uint8_t>(op);
    s->a = a;
    s->b = b;
    s->box = box;
    s->size = size;
    if (s->size > kMaxShapeSize) return pixels_shape(shape_region(*s));
    return s;
}

ShapeParts parts_of_shape(const RegionShape& s) {
    if (s.kind == RegionShape::Kind::Combine) {
        const CombineShape& p = parts_of(s);
        return ShapeParts{s.op, 0, &p.a, &p.b, nullptr};
    }
    if (s.kind == RegionShape::Kind::Chain) {
        const ChainShape& p = chain_of(s);
        return ShapeParts{s.op, s.inner, &p.a, &p.b, &p.c};
    }
    return {};
}

// ---- scanning ------------------------------------------------------------------
namespace {

// std::floor as an integer, for the coordinates of regions (well inside the
// int range): truncation, one less for a negative value with a fraction.
inline int32_t floor_int(double v) {
    const auto t = static_cast<int64_t>(v);
    return static_cast<int32_t>(static_cast<double>(t) > v ? t - 1 : t);
}

// Crossings in order; the rows of outlines cross few edges, so insertion sort.
void sort_crossings(Crossing* xs, size_t n) {
    if (n > 16) {
        std::sort(xs, xs + n);
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const Crossing v = xs[i];
        size_t j = i;
        for (; j > 0 && v < xs[j - 1]; --j) xs[j] = xs[j - 1];
        xs[j] = v;
    }
}

// Spans appended in order, those that touch after rounding joined; the last
// one's end is kept in a register rather than read back.
struct SpanRun {
    Span* spans;
    size_t count = 0;
    int32_t last_to = 0;
    void add(int32_t from, int32_t to) {
        if (count > 0 && from <= last_to + 1) {
            last_to = std::max(last_to, to);
            spans[count - 1].to = last_to;
        } else {
            spans[count++] = Span{from, to};
            last_to = to;
        }
    }
};

// Turns the sorted crossings of a row into spans and returns their number. A
// span opens only where the count is 0, so `spans` needs room for one every two
// crossings, rounded up.
size_t crossings_to_spans(const Crossing* xs, size_t n, bool winding, Span* spans) {
    SpanRun run{spans};
    int crossings = 0;
    bool open = false;
    int32_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        const int before = crossings;
        crossings = winding ? crossings + xs[i].dir : crossings ^ 1;
        // The first pixel whose centre lies right of x (a centre exactly on
        // a crossing belongs to the span that the crossing closes).
        const int32_t px = floor_int(xs[i].x + 0.5);
        if (before == 0 && crossings != 0) {
            from = px;
            open = true;
        } else if (before != 0 && crossings == 0 && open) {
            if (px - 1 >= from) run.add(from, px - 1);  // else no pixel centre inside
            open = false;
        }
    }
    if (open) run.add(from, from);
    return run.count;
}

}  // namespace

void PolygonState::reset(const RegionShape& s, bool by_row) {
    next = 0;
    active.clear();
    if (s.points == RegionShape::Points::None) {
        edges = s.edges;
        count = s.edge_count;
        return;
    }
    made.clear();
    ManyEdgesOut out{made};
    double min_x = 0, max_x = 0;
    static_cast<const WholePointsShape&>(s).unpack(points);
    whole_edges(points.data(), points.size(), out, min_x, max_x);
    if (by_row) sort_by_first_row(made.data(), made.size());
    edges = made.data();
    count = made.size();
}

size_t few_edges_row(const RegionShape& s, int64_t y, Span* spans) {
    Crossing xs[kFewEdges];
    size_t n = 0;
    for (size_t i = 0; i < s.edge_count; ++i) {
        const PolygonEdge& e = s.edges[i];
        if (e.first <= y && y < e.end) xs[n++] = Crossing{e.x_at(y), e.dir};
    }
    sort_crossings(xs, n);
    return crossings_to_spans(xs, n, s.winding, spans);
}

namespace {

// floor(a / b) and its remainder (0 <= rem < b) for b > 0.
int64_t floor_div_rem(int64_t a, int64_t b, int64_t& rem) {
    int64_t q = a / b;
    rem = a - q * b;
    if (rem < 0) --q, rem += b;
    return q;
}

}  // namespace

SteppedEdge SteppedEdge::from_row(const PolygonEdge& e, int64_t from) {
    const auto x0 = static_cast<int64_t>(e.x0), y0 = static_cast<int64_t>(e.y0);
    const auto dx = static_cast<int64_t>(e.dx), dy = static_cast<int64_t>(e.dy);
    // floor(x0 + 0.5 + (row + 0.5 - y0) * dx / dy) = floor(num / den).
    SteppedEdge out;
    out.row = std::max(from, e.first);
    out.end = e.end;
    out.den = 2 * dy;
    out.px = floor_div_rem((2 * x0 + 1) * dy + (2 * (out.row - y0) + 1) * dx, out.den, out.r);
    if (2 * dx >= -out.den && 2 * dx < out.den) {  // a steep edge: at most one pixel a row
        out.step = dx < 0 ? -1 : 0;
        out.rstep = 2 * dx - out.step * out.den;
    } else {
        out.step = floor_div_rem(2 * dx, out.den, out.rstep);
    }
    return out;
}

WholePolygonScan::WholePolygonScan(const RegionShape& s, int64_t top) {
    for (size_t i = 0; i < s.edge_count; ++i)
        if (s.edges[i].end > top) edges_[count_++] = SteppedEdge::from_row(s.edges[i], top);
}

void WholePolygonScan::band(int64_t from, int rows) {
    std::fill(n_, n_ + rows, uint8_t{0});
    const int64_t to = from + rows;
    for (size_t k = 0; k < count_; ++k) {
        SteppedEdge& e = edges_[k];
        const int64_t last = std::min(e.end, to);
        for (; e.row < last; e.next()) {
            const auto i = static_cast<size_t>(e.row - from);
            xs_[i][n_[i]++] = static_cast<int32_t>(e.px);
        }
    }
}

size_t even_odd_spans(int32_t* xs, size_t n, Span* spans) {
    if (n == 2) {  // most rows: one span between two crossings
        const int32_t from = std::min(xs[0], xs[1]), past = std::max(xs[0], xs[1]);
        if (past - 1 < from) return 0;
        spans[0] = Span{from, past - 1};
        return 1;
    }
    if (n > 16) {
        std::sort(xs, xs + n);
    } else {
        for (size_t a = 1; a < n; ++a) {
            const int32_t v = xs[a];
            size_t j = a;
            for (; j > 0 && v < xs[j - 1]; --j) xs[j] = xs[j - 1];
            xs[j] = v;
        }
    }
    // Even-odd: the sorted pixels in pairs, as crossings_to_spans takes them.
    SpanRun run{spans};
    size_t k = 0;
    for (; k + 1 < n; k += 2)
        if (xs[k + 1] - 1 >= xs[k]) run.add(xs[k], xs[k + 1] - 1);
    if (k < n) run.add(xs[k], xs[k]);
    return run.count;
}

void PolygonState::row(const RegionShape& s, int64_t y, int32_t x0, int32_t x1, std::vector<Span>& out) {
    if (s.edge_count <= kFewEdges) {
        Span few[kFewEdges / 2];
        clip_into(few, few_edges_row(s, y, few), x0, x1, out);
        return;
    }
    while (next < count && edges[next].first <= y) {
        if (edges[next].end > y) active.push_back(&edges[next]);
        ++next;
    }
    xs.clear();
    size_t kept = 0;
    for (const PolygonEdge* e : active) {
        if (e->end <= y) continue;  // the edge ended above this row
        active[kept++] = e;
        xs.push_back(Crossing{e->x_at(y), e->dir});
    }
    active.resize(kept);
    sort_crossings(xs.data(), xs.size());
    spans.resize(xs.size());
    clip_into(spans.data(), crossings_to_spans(xs.data(), xs.size(), s.winding, spans.data()), x0, x1, out);
}

// What the nodes of one scan share: the columns, and the memo with the rows
// the scan asks for and those that fills sharing its polygons may ask for.
struct ScanReach {
    int32_t x0, x1;
    ShapeRowsMemo* memo = nullptr;
    int64_t top = 0, bottom = 0, all_top = 0, all_bottom = 0;
};

// A node of the tree a scan walks, one a shape. Its rows are not clipped to
// the scan's columns (but for the polygons scanned as they are met): a
// combination of the parts cut to the columns is the combination cut to them,
// so the scan cuts only what the root puts out.
struct ShapeScanner::Node {
    const RegionShape& s;
    int64_t top, bottom;  // the shape's rows
    int32_t x0, x1;
    const KeptRows* kept = nullptr;  // a polygon's rows from the memo
    const Span* row_spans = nullptr;  // a small polygon's spans, made with it
    Span rect{0, 0};                 // a rectangle's span
    std::unique_ptr<Node> a, b, c;
    std::vector<Span> out;  // the rows made here
    std::vector<Span> mid;  // a chain's rows of its first two parts
    PolygonState polygon;
    // Pixels: the banded rectangles and the first one not above the current row.
    const QRect* rects = nullptr;
    int count = 0;
    int at = 0;

    // `ref` holds the shape when it is part of a combination.
    Node(const RegionShape& shape, const RegionRef* ref, const ScanReach& reach)
        : s(shape), top(shape.box.top), bottom(shape.box.bottom), x0(reach.x0), x1(reach.x1) {
        if (s.kind == RegionShape::Kind::Combine) {
            const CombineShape& parts = parts_of(s);
            a = std::make_unique<Node>(*parts.a, &parts.a, reach);
            b = std::make_unique<Node>(*parts.b, &parts.b, reach);
        } else if (s.kind == RegionShape::Kind::Chain) {
            const ChainShape& parts = chain_of(s);
            a = std::make_unique<Node>(*parts.a, &parts.a, reach);
            b = std::make_unique<Node>(*parts.b, &parts.b, reach);
            c = std::make_unique<Node>(*parts.c, &parts.c, reach);
        } else if (s.kind == RegionShape::Kind::Pixels) {
            const QRegion& pixels = pixels_of(s).pixels;
            rects = pixels.begin();
            count = static_cast<int>(pixels.end() - pixels.begin());
        } else if (s.kind == RegionShape::Kind::Rect) {
            rect = Span{static_cast<int32_t>(s.box.left), static_cast<int32_t>(s.box.right - 1)};
        } else if (s.kind == RegionShape::Kind::Polygon && s.rows) {
            row_spans = RowsOf(s.rows, bottom - top).spans;
        } else if (s.kind == RegionShape::Kind::Polygon) {
            const int64_t from = std::max(reach.top, top), to = std::min(reach.bottom, bottom);
            if (reach.memo && ref && from < to)
                kept = reach.memo->rows(*ref, from, to, std::max(reach.all_top, top), std::min(reach.all_bottom, bottom));
            if (!kept) polygon.reset(s);
        }
    }

    // Kept rows and rectangles here, the rest in a call of its own. Inlined
    // into the calls of the parts' rows wherever the compiler would rather not.
    [[gnu::always_inline]] SpanRow row(int64_t y) {
        if (y < top || y >= bottom) return {};
        if (kept) return kept->row(y);
        if (s.kind == RegionShape::Kind::Rect) return SpanRow{&rect, 1};
        return other_row(y);
    }

    SpanRow made() const { return SpanRow{out.data(), out.size()}; }

    // Not inline: a call of its own, made straight rather than through the
    // library's procedure table.
    SpanRow other_row(int64_t y);
};

SpanRow ShapeScanner::Node::other_row(int64_t y) {
    switch (s.kind) {
    case RegionShape::Kind::Polygon: {
        if (s.rows) {  // a small polygon's rows, made with it
            const auto i = static_cast<size_t>(y - top);
            const size_t from = i == 0 ? 0 : s.rows[i - 1];
            return SpanRow{row_spans + from, s.rows[i] - from};
        }
        out.clear();
        polygon.row(s, y, x0, x1, out);
        return made();
    }
    case RegionShape::Kind::Pixels: {
        out.clear();
        while (at < count && rects[at].bottom() < y) ++at;
        if (at == count || rects[at].top() > y) return {};
        const int first = rects[at].top();
        for (int i = at; i < count && rects[i].top() == first; ++i) {
            const Span r{rects[i].left(), rects[i].right()};
            clip_into(&r, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), out);
        }
        return made();
    }
    case RegionShape::Kind::Combine: {
        const SpanRow ra = a->row(y);
        if (ra.empty() && (s.op == RgnAnd || s.op == RgnDiff)) return {};
        return combine_rows(s.op, ra, b->row(y), out);
    }
    case RegionShape::Kind::Chain: {
        const SpanRow ra = a->row(y);
        const bool none = ra.empty() && (s.inner == RgnAnd || s.inner == RgnDiff);
        const SpanRow first = none ? SpanRow{} : combine_rows(s.inner, ra, b->row(y), mid);
        if (first.empty() && (s.op == RgnAnd || s.op == RgnDiff)) return {};
        return combine_rows(s.op, first, c->row(y), out);
    }
    default: return {};
    }
}

PolygonState& polygon_scratch() {
    static thread_local PolygonState state;
    return state;
}

ShapeScanner::ShapeScanner(const RegionShape& shape, int64_t x0, int64_t x1)
    : root_(std::make_unique<Node>(shape, nullptr, ScanReach{clamp_window(x0), clamp_window(x1)})),
      x0_(root_->x0),
      x1_(root_->x1) {}

ShapeScanner::ShapeScanner(const RegionShape& shape, const PixelBox& rows, ShapeRowsMemo* memo, const PixelBox& window) {
    const ScanReach reach{clamp_window(rows.left), clamp_window(rows.right - 1), memo, rows.top,
                          rows.bottom, std::min(window.top, rows.top), std::max(window.bottom, rows.bottom)};
    x0_ = reach.x0;
    x1_ = reach.x1;
    if (!make_flat(shape, reach)) root_ = std::make_unique<Node>(shape, nullptr, reach);
}

ShapeScanner::~ShapeScanner() = default;

namespace {

// The leaf a part of a combination makes, when its rows are there to read
// (kept rows asked of the memo now); false when it needs a node.
bool leaf_of(const RegionRef& ref, const ScanReach& reach, ShapeScanner::Leaf& leaf) {
    using K = ShapeScanner::Leaf::Kind;
    const RegionShape& s = *ref;
    leaf.top = s.box.top;
    leaf.bottom = s.box.bottom;
    if (s.kind == RegionShape::Kind::Rect) {
        leaf.kind = K::Rect;
        leaf.rect = Span{static_cast<int32_t>(s.box.left), static_cast<int32_t>(s.box.right - 1)};
        return true;
    }
    if (s.kind != RegionShape::Kind::Polygon) return false;
    if (s.rows) {
        leaf.kind = K::Rows;
        leaf.ends = s.rows;
        leaf.spans = RowsOf(s.rows, s.box.bottom - s.box.top).spans;
        return true;
    }
    // Only the rows the scan asks for: outside them, within its rows, the
    // polygon has no pixel.
    leaf.top = std::max(reach.top, s.box.top);
    leaf.bottom = std::min(reach.bottom, s.box.bottom);
    if (leaf.top >= leaf.bottom) {  // none of them: a leaf with no row
        leaf.kind = K::Rect;
        leaf.bottom = leaf.top;
        return true;
    }
    if (!reach.memo) return false;
    leaf.kind = K::Kept;
    leaf.kept = reach.memo->rows(ref, leaf.top, leaf.bottom, std::max(reach.all_top, s.box.top),
                                 std::min(reach.all_bottom, s.box.bottom));
    return leaf.kept != nullptr;
}

[[gnu::always_inline]] inline SpanRow leaf_row(const ShapeScanner::Leaf& leaf, int64_t y) {
    using K = ShapeScanner::Leaf::Kind;
    if (y < leaf.top || y >= leaf.bottom) return {};
    switch (leaf.kind) {
    case K::Kept: return leaf.kept->row(y);
    case K::Rect: return SpanRow{&leaf.rect, 1};
    default: {
        const auto i = static_cast<size_t>(y - leaf.top);
        const size_t from = i == 0 ? 0 : leaf.ends[i - 1];
        return SpanRow{leaf.spans + from, leaf.ends[i] - from};
    }
    }
}

}  // namespace

template <int32_t Op0, int32_t Op1>
SpanRow ShapeScanner::flat_row(ShapeScanner& s, int64_t y) {
    constexpr auto cuts = [](int32_t op) { return op == RgnAnd || op == RgnDiff; };  // nothing of an empty first part
    SpanRow r = leaf_row(s.leaf_[0], y);
    if (!r.empty() || !cuts(Op0)) r = combine_rows_here(Op0, r, leaf_row(s.leaf_[1], y), s.mid_);
    if constexpr (Op1 == 0) {
        return r;
    } else {
        if (r.empty() && cuts(Op1)) return r;
        return combine_rows_here(Op1, r, leaf_row(s.leaf_[2], y), s.out_);
    }
}

bool ShapeScanner::make_flat(const RegionShape& shape, const ScanReach& reach) {
    const RegionRef* parts[3];
    uint8_t ops[2] = {0, 0}, leaves = 0;
    if (shape.kind == RegionShape::Kind::Chain) {
        const ChainShape& c = chain_of(shape);
        parts[0] = &c.a, parts[1] = &c.b, parts[2] = &c.c;
        ops[0] = c.inner, ops[1] = c.op;
        leaves = 3;
    } else if (shape.kind == RegionShape::Kind::Combine) {
        const CombineShape& c = parts_of(shape);
        if (c.a->kind == RegionShape::Kind::Combine) {
            const CombineShape& first = parts_of(*c.a);
            parts[0] = &first.a, parts[1] = &first.b, parts[2] = &c.b;
            ops[0] = first.op, ops[1] = c.op;
            leaves = 3;
        } else {
            parts[0] = &c.a, parts[1] = &c.b;
            ops[0] = c.op;
            leaves = 2;
        }
    } else {
        return false;
    }
    for (uint8_t i = 0; i < leaves; ++i)
        if (!leaf_of(*parts[i], reach, leaf_[i])) return false;
    // The flat walks by their operations: [op0 - 1][op1] (op1 0 for two leaves).
    static constexpr SpanRow (*kFlat[4][5])(ShapeScanner&, int64_t) = {
        {&flat_row<1, 0>, &flat_row<1, 1>, &flat_row<1, 2>, &flat_row<1, 3>, &flat_row<1, 4>},
        {&flat_row<2, 0>, &flat_row<2, 1>, &flat_row<2, 2>, &flat_row<2, 3>, &flat_row<2, 4>},
        {&flat_row<3, 0>, &flat_row<3, 1>, &flat_row<3, 2>, &flat_row<3, 3>, &flat_row<3, 4>},
        {&flat_row<4, 0>, &flat_row<4, 1>, &flat_row<4, 2>, &flat_row<4, 3>, &flat_row<4, 4>}};
    static_assert(RgnAnd == 1 && RgnOr == 2 && RgnXor == 3 && RgnDiff == 4);
    // combine_shapes makes only these operations.
    assert(ops[0] >= RgnAnd && ops[0] <= RgnDiff && (leaves == 2 || (ops[1] >= RgnAnd && ops[1] <= RgnDiff)));
    flat_ = kFlat[ops[0] - 1][leaves == 2 ? 0 : ops[1]];
    return true;
}

SpanRow ShapeScanner::row(int64_t y) {
    const SpanRow r = root_ ? root_->row(y) : flat_(*this, y);
    const int32_t x0 = x0_, x1 = x1_;
    if (r.empty() || (x0 <= r.front().from && r.back().to <= x1)) return r;
    cut_.clear();
    clip_into(r.data, r.size, x0, x1, cut_);
    return SpanRow{cut_.data(), cut_.size()};
}

// ---- the memo of polygon rows -------------------------------------------------------
ShapeRowsMemo::ShapeRowsMemo() = default;
ShapeRowsMemo::~ShapeRowsMemo() = default;

void ShapeRowsMemo::begin_fill() {
    ++fill_;
    for (const std::unique_ptr<KeptRows>& k : kept_)
        if (k->shape && k->used + 1 < fill_) k->shape.reset();  // its lists stay for the next rows
}

void ShapeRowsMemo::release() {
    kept_.clear();
    at_ = {};
    xs_ = {};
    stepped_ = {};
    points_ = {};
    state_ = PolygonState{};
    bytes_ = 0;
}

const KeptRows* ShapeRowsMemo::rows(const RegionRef& shape, int64_t top, int64_t bottom, int64_t all_top,
                                    int64_t all_bottom) {
    KeptRows* slot = nullptr;
    for (const std::unique_ptr<KeptRows>& k : kept_) {
        if (k->shape.get() != shape.get()) continue;
        k->used = fill_;
        if (k->top <= top && bottom <= k->bottom) return k.get();
        top = std::min({top, all_top, k->top});  // asked for more rows: all of them scanned again
        bottom = std::max({bottom, all_bottom, k->bottom});
        slot = k.get();
        break;
    }
    if (!slot) {  // a free one, a new one, or the one asked for least lately
        for (const std::unique_ptr<KeptRows>& k : kept_)
            if (!k->shape && (!slot || k->bytes() > slot->bytes())) slot = k.get();
        if (!slot && kept_.size() < kMaxKept) slot = kept_.emplace_back(std::make_unique<KeptRows>()).get();
        if (!slot) {
            for (const std::unique_ptr<KeptRows>& k : kept_)
                if (k->used != fill_ && (!slot || k->used < slot->used)) slot = k.get();
            if (!slot) return nullptr;
        }
    }
    slot->shape = shape;
    slot->used = fill_;
    if (scan(*slot, *shape, top, bottom)) return slot;
    slot->shape.reset();
    return nullptr;
}

namespace {

// The edges of a whole even-odd polygon that cross rows top..bottom - 1 (in
// any order), each stepped to the first of them, appended to `out`: made
// straight from its points when it keeps them (its other edges never made),
// as whole_edges would make them.
void stepped_edges(const RegionShape& s, int64_t top, int64_t bottom, std::vector<Point>& points,
                   std::vector<SteppedEdge>& out) {
    auto add = [&](const PolygonEdge& e) {
        if (e.first < bottom && e.end > top) out.push_back(SteppedEdge::from_row(e, top));
    };
    if (s.points == RegionShape::Points::None) {
        for (size_t i = 0; i < s.edge_count; ++i) add(s.edges[i]);
        return;
    }
    static_cast<const WholePointsShape&>(s).unpack(points);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Point a = points[i], b = points[i + 1 == n ? 0 : i + 1];
        // Level edges, and those whose rows (the higher end's to short of
        // the lower end's) lie outside the rows asked for, are not made.
        if (a.y != b.y && std::min(a.y, b.y) < bottom && std::max(a.y, b.y) > top) add(whole_edge(a, b));
    }
}

}  // namespace

bool ShapeRowsMemo::scan(KeptRows& k, const RegionShape& s, int64_t top, int64_t bottom) {
    const auto rows = static_cast<size_t>(bottom - top);
    const bool stepped = s.whole && !s.winding;  // edge by edge in integers, below
    // The crossings of each row, counted from where edges begin and end.
    at_.assign(rows + 1, 0);
    auto count = [&](int64_t from, int64_t to) {
        ++at_[static_cast<size_t>(from - top)];
        --at_[static_cast<size_t>(to - top)];
    };
    if (stepped) {
        stepped_.clear();
        stepped_edges(s, top, bottom, points_, stepped_);
        for (const SteppedEdge& e : stepped_) count(e.row, std::min(e.end, bottom));
    } else {
        state_.reset(s);
        for (size_t i = 0; i < state_.count; ++i) {
            const PolygonEdge& e = state_.edges[i];
            const int64_t from = std::max(e.first, top), to = std::min(e.end, bottom);
            if (from < to) count(from, to);
        }
    }
    // Each row holds at most one span every two crossings, rounded up.
    uint32_t crossings = 0, before = 0;
    size_t spans = 0;
    for (size_t i = 0; i < rows; ++i) {
        crossings += at_[i];
        spans += (crossings + 1) / 2;
        at_[i] = before;  // where the row's crossings start
        before += crossings;
    }
    const int64_t need = static_cast<int64_t>((rows + 1) * sizeof(uint32_t) + spans * sizeof(Span));
    const int64_t held = k.bytes();
    if (bytes_ - held + need > kBudget) {  // too much: its lists go, and the polygon is scanned as it is met
        k.starts = {};
        k.spans = {};
        bytes_ -= held;
        return false;
    }
    k.top = top;
    k.bottom = bottom;
    k.starts.resize(rows + 1);
    k.starts[0] = 0;
    k.spans.resize(spans);
    if (stepped) {
        // Edge by edge down its rows in integers, then each row's crossings in pairs.
        xs_.resize(before);
        for (SteppedEdge e : stepped_)
            for (const int64_t last = std::min(e.end, bottom); e.row < last; e.next())
                xs_[at_[static_cast<size_t>(e.row - top)]++] = static_cast<int32_t>(e.px);
        uint32_t from = 0, made = 0;
        for (size_t i = 0; i < rows; ++i) {
            made += static_cast<uint32_t>(even_odd_spans(xs_.data() + from, at_[i] - from, k.spans.data() + made));
            k.starts[i + 1] = made;
            from = at_[i];
        }
        k.spans.resize(made);
    } else {
        // Row by row, as a scan without the memo takes them, within every column there is.
        k.spans.clear();
        for (size_t i = 0; i < rows; ++i) {
            state_.out.clear();  // a row's spans join only each other
            state_.row(s, top + static_cast<int64_t>(i), -static_cast<int32_t>(kWindowLimit),
                       static_cast<int32_t>(kWindowLimit), state_.out);
            k.spans.insert(k.spans.end(), state_.out.begin(), state_.out.end());
            k.starts[i + 1] = static_cast<uint32_t>(k.spans.size());
        }
    }
    bytes_ += k.bytes() - held;
    return true;
}

// ---- questions -------------------------------------------------------------------
bool shape_contains(const RegionShape& s, int64_t x, int64_t y) {
    if (x < s.box.left || x >= s.box.right || y < s.box.top || y >= s.box.bottom) return false;
    ShapeScanner scan(s, x, x);
    return !scan.row(y).empty();
}

bool shape_meets(const RegionShape& s, const PixelBox& box) {
    const PixelBox w = box.intersected(s.box);
    if (w.empty()) return false;
    ShapeScanner scan(s, w.left, w.right - 1);
    for (int64_t y = w.top; y < w.bottom; ++y)
        if (!scan.row(y).empty()) return true;
    return false;
}

ShapeFacts shape_facts(const RegionShape& s, bool full) {
    ShapeFacts f;
    if (s.box.empty()) return f;
    ShapeScanner scan(s, s.box.left, s.box.right - 1);
    bool any = false, gap = false, complex = false;
    Span first{0, 0};
    for (int64_t y = s.box.top; y < s.box.bottom; ++y) {
        const SpanRow spans = scan.row(y);
        if (spans.empty()) {
            gap = any;
            continue;
        }
        if (gap || spans.size > 1 || (any && !(spans.front() == first))) complex = true;
        if (!any) {
            first = spans.front();
            f.box = PixelBox{spans.front().from, y, int64_t{spans.back().to} + 1, y + 1};
        }
        any = true;
        if (complex && !full) break;
        f.box.left = std::min<int64_t>(f.box.left, spans.front().from);
        f.box.right = std::max<int64_t>(f.box.right, int64_t{spans.back().to} + 1);
        f.box.bottom = y + 1;
        for (const Span& sp : spans) f.area += int64_t{sp.to} - sp.from + 1;
    }
    f.type = !any ? RegionNull : complex ? RegionComplex : RegionSimple;
    return f;
}

QRegion shape_region(const RegionShape& s) {
    if (s.box.empty()) return QRegion();
    if (s.kind == RegionShape::Kind::Pixels) return pixels_of(s).pixels;
    std::vector<QRect> rects;
    std::vector<Span> band;
    int64_t band_top = 0;
    auto flush = [&](int64_t bottom) {
        for (const Span& sp : band)
            rects.emplace_back(QPoint(sp.from, static_cast<int>(band_top)), QPoint(sp.to, static_cast<int>(bottom - 1)));
    };
    ShapeScanner scan(s, s.box.left, s.box.right - 1);
    for (int64_t y = s.box.top; y < s.box.bottom; ++y) {
        const SpanRow spans = scan.row(y);
        if (!std::equal(spans.begin(), spans.end(), band.begin(), band.end())) {
            flush(y);
            band.assign(spans.begin(), spans.end());
            band_top = y;
        }
    }
    flush(s.box.bottom);
    QRegion r;
    if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
    return r;
}

int64_t shape_bytes(const RegionShape& s, std::vector<const RegionShape*>& seen) {
    if (s.kind == RegionShape::Kind::Empty || std::find(seen.begin(), seen.end(), &s) != seen.end()) return 0;
    seen.push_back(&s);
    constexpr int64_t kControlBlock = 16;  // the shared count next to a shape made by make_shared
    int64_t n = kControlBlock;
    switch (s.kind) {
    case RegionShape::Kind::Polygon:
        if (s.points != RegionShape::Points::None) {
            n += static_cast<int64_t>(sizeof(WholePointsShape) +
                                      static_cast<const WholePointsShape&>(s).words() * sizeof(uint32_t));
            break;
        }
        if (s.edge_count > kFewEdges)
            n += static_cast<int64_t>(sizeof(ManyEdgesShape) + s.edge_count * sizeof(PolygonEdge));
        else if (s.whole && !s.winding)  // kept as small_even_odd_polygon keeps it
            n += static_cast<int64_t>(sizeof(RegionShape) + (s.rows ? rows_steps(rows_bytes(s)) * kRowsStep
                                                                     : kept_room(s.edge_count) * sizeof(PolygonEdge)));
        else
            n += static_cast<int64_t>(sizeof(FewEdgesShape));
        break;
    case RegionShape::Kind::Pixels:
        n += static_cast<int64_t>(sizeof(PixelsShape) + pixels_of(s).pixels.rectCount() * sizeof(QRect));
        break;
    case RegionShape::Kind::Combine:
        n += static_cast<int64_t>(sizeof(CombineShape)) + shape_bytes(*parts_of(s).a, seen) +
             shape_bytes(*parts_of(s).b, seen);
        break;
    case RegionShape::Kind::Chain:
        n += static_cast<int64_t>(sizeof(ChainShape)) + shape_bytes(*chain_of(s).a, seen) +
             shape_bytes(*chain_of(s).b, seen) + shape_bytes(*chain_of(s).c, seen);
        break;
    default: n += static_cast<int64_t>(sizeof(RegionShape)); break;
    }
    return n;
}

}  // namespace platform::gdi::detail
