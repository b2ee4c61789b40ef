// Pens, brushes, fonts, bitmaps, regions and stock objects.
#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "gdi_dc.h"
#include "handle_table.h"
#include "platform/image.h"

namespace platform::gdi {

using namespace detail;
using platform::detail::find_as;
using platform::detail::find_raw_as;

namespace {

template <class T>
Handle register_object(std::shared_ptr<T> obj) {
    const HandleKind kind = obj->kind;
    return platform::detail::add_handle(kind, std::move(obj));
}

Handle new_pen(int32_t style, int32_t width, Colour colour, bool stock) {
    auto obj = std::make_shared<PenObject>();
    auto data = std::make_shared<PenData>();
    data->style = style;
    data->width = width;
    data->colour = colour & 0xFFFFFF;
    obj->data = std::move(data);
    obj->stock = stock;
    return register_object(std::move(obj));
}

Handle new_brush(BrushKind kind, int32_t hatch, Colour colour, QImage pattern, bool stock) {
    auto obj = std::make_shared<BrushObject>();
    auto data = std::make_shared<BrushData>();
    data->kind = kind;
    data->hatch = hatch;
    data->colour = colour & 0xFFFFFF;
    data->pattern = std::move(pattern);
    obj->data = std::move(data);
    obj->stock = stock;
    return register_object(std::move(obj));
}

// The Chinese face names of the system and the installed faces that stand for them.
void install_substitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QString serif = QStringLiteral("Noto Serif CJK SC");
        const QString sans = QStringLiteral("Noto Sans CJK SC");
        const struct {
            const char* face;
            const QString* to;
        } table[] = {
            {"宋体", &serif},     {"SimSun", &serif},          {"新宋体", &serif},    {"NSimSun", &serif},
            {"仿宋", &serif},     {"仿宋_GB2312", &serif},     {"FangSong", &serif},  {"楷体", &serif},
            {"楷体_GB2312", &serif}, {"KaiTi", &serif},        {"华文宋体", &serif},  {"STSong", &serif},
            {"黑体", &sans},      {"SimHei", &sans},           {"微软雅黑", &sans},   {"Microsoft YaHei", &sans},
            {"隶书", &sans},      {"LiSu", &sans},             {"幼圆", &sans},       {"YouYuan", &sans},
            {"华文黑体", &sans},  {"STHeiti", &sans},
        };
        for (const auto& e : table) QFont::insertSubstitutions(QString::fromUtf8(e.face), {*e.to});
    });
}

bool is_cjk_face(const QString& family) {
    const QString f = family.toLower();
    return f.contains(QStringLiteral("cjk"));
}

}  // namespace

namespace detail {

std::shared_ptr<const FontData> make_font_data(const FontSpec& spec) {
    install_substitutions();
    auto data = std::make_shared<FontData>();
    data->spec = spec;
    QString face = QString::fromUtf8(spec.face.data(), static_cast<qsizetype>(spec.face.size()));
    if (face.isEmpty()) face = QStringLiteral("宋体");
    const QStringList subs = QFont::substitutes(face);
    QFont font(subs.isEmpty() ? face : subs.front());
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    const int weight = spec.weight <= 0 ? 400 : std::clamp(spec.weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strike_out);
    const bool cjk = is_cjk_face(font.family());
    // Height: negative = the character (em) height, positive = the cell height,
    // 0 = the default cell of 16 pixels.
    int cell = spec.height > 0 ? spec.height : (spec.height == 0 ? 16 : 0);
    int em = spec.height < 0 ? -static_cast<int>(std::max<int64_t>(spec.height, -32767)) : 0;
    cell = std::min(cell, 32767);
    if (em == 0) {
        if (cjk) {
            em = cell;  // the Chinese faces' cell is one em high
        } else {
            font.setPixelSize(std::max(cell, 1));
            const QFontMetrics m(font);
            const int h = std::max(1, m.ascent() + m.descent());
            em = std::max(1, static_cast<int>(std::lround(double(cell) * cell / h)));
        }
    }
    em = std::max(em, 1);
    font.setPixelSize(em);
    if (spec.width > 0) {
        const QFontMetrics m(font);
        const int natural = std::max(1, m.averageCharWidth());
        font.setStretch(std::clamp(spec.width * 100 / natural, 1, 4000));
    }
    const QFontMetrics m(font);
    if (cjk) {
        // As the Chinese system faces: the em box fills the cell, baseline at 7/8.
        data->ascent = static_cast<int>(std::lround(em * 0.88));
        data->descent = em - data->ascent;
    } else {
        data->ascent = m.ascent();
        data->descent = m.descent();
    }
    data->font = font;
    return data;
}

Size measure_text(const FontData& font, const std::string& text) {
    const QFontMetrics m(font.font);
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return Size{m.horizontalAdvance(q), font.ascent + font.descent};
}

}  // namespace detail

// ---- stock objects ---------------------------------------------------------------
Handle stock_object(int32_t which) {
    static const std::vector<Handle> stock = [] {
        std::vector<Handle> s(StockSystemFont + 1, kNoHandle);
        s[StockWhiteBrush] = new_brush(BrushKind::Solid, 0, 0xFFFFFF, {}, true);
        s[StockLightGrayBrush] = new_brush(BrushKind::Solid, 0, 0xC0C0C0, {}, true);
        s[StockGrayBrush] = new_brush(BrushKind::Solid, 0, 0x808080, {}, true);
        s[StockDarkGrayBrush] = new_brush(BrushKind::Solid, 0, 0x404040, {}, true);
        s[StockBlackBrush] = new_brush(BrushKind::Solid, 0, 0x000000, {}, true);
        s[StockNullBrush] = new_brush(BrushKind::Null, 0, 0, {}, true);
        s[StockWhitePen] = new_pen(PenSolid, 1, 0xFFFFFF, true);
        s[StockBlackPen] = new_pen(PenSolid, 1, 0x000000, true);
        s[StockNullPen] = new_pen(PenNull, 1, 0, true);
        FontSpec system;
        system.height = 16;
        system.weight = 700;
        auto font = std::make_shared<FontObject>();
        font->data = make_font_data(system);
        font->stock = true;
        s[StockSystemFont] = register_object(std::move(font));
        return s;
    }();
    if (which < 0 || which >= static_cast<int32_t>(stock.size())) return kNoHandle;
    return stock[which];
}

Handle create_pen(int32_t style, int32_t width, Colour colour) {
    if (style < PenSolid || style > 6 || width < 0 || width > 32767) return kNoHandle;
    if (style == 6) style = PenSolid;  // inside-frame pens draw as solid ones
    return new_pen(style, width, colour, false);
}

Handle create_solid_brush(Colour colour) { return new_brush(BrushKind::Solid, 0, colour, {}, false); }

Handle create_hatch_brush(int32_t hatch, Colour colour) {
    if (hatch < HatchHorizontal || hatch > HatchDiagCross) return kNoHandle;
    return new_brush(BrushKind::Hatch, hatch, colour, {}, false);
}

Handle create_pattern_brush(Handle bitmap) {
    auto* bmp = find_raw_as<BitmapObject>(bitmap, HandleKind::Bitmap);
    if (!bmp || bmp->canvas.width() <= 0 || bmp->canvas.height() <= 0) return kNoHandle;
    QImage tile = bmp->canvas.image().copy();  // a deep copy: the bitmap may change or go
    if (tile.format() != QImage::Format_RGB32) tile = tile.convertToFormat(QImage::Format_RGB32);
    return new_brush(BrushKind::Pattern, 0, 0, std::move(tile), false);
}

Handle create_font(const FontSpec& spec) {
    if (spec.face.size() > 256) return kNoHandle;
    auto obj = std::make_shared<FontObject>();
    obj->data = make_font_data(spec);
    return register_object(std::move(obj));
}

Handle create_bitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return kNoHandle;
    if (int64_t{width} * height > kMaxBitmapPixels) return kNoHandle;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return kNoHandle;  // out of memory
    image.fill(0xFF000000u);
    auto obj = std::make_shared<BitmapObject>();
    obj->canvas.reset(std::move(image));
    return register_object(std::move(obj));
}

Size bitmap_size(Handle bitmap) {
    auto* bmp = find_raw_as<BitmapObject>(bitmap, HandleKind::Bitmap);
    if (!bmp) return {};
    return Size{bmp->canvas.width(), bmp->canvas.height()};
}

bool delete_object(Handle object) {
    const HandleKind kind = handle_kind(object);
    switch (kind) {
    case HandleKind::Pen:
    case HandleKind::Brush:
    case HandleKind::Font:
    case HandleKind::Region: {
        auto* obj = static_cast<GdiObject*>(platform::detail::find_raw(object, kind));
        if (!obj || obj->stock || obj->selected > 0) return false;
        return platform::detail::remove_handle(object, kind);
    }
    case HandleKind::Bitmap: {
        auto* bmp = find_raw_as<BitmapObject>(object, kind);
        if (!bmp || bmp->stock || bmp->selected_in != kNoHandle) return false;
        return platform::detail::remove_handle(object, kind);
    }
    default: return false;
    }
}

// ---- regions ---------------------------------------------------------------------
namespace {

RegionObject* find_region(Handle h) { return find_raw_as<RegionObject>(h, HandleKind::Region); }

Handle new_region(QRegion r) {
    auto obj = std::make_shared<RegionObject>();
    obj->region = std::move(r);
    return register_object(std::move(obj));
}

int32_t region_type(const QRegion& r) {
    if (r.isEmpty()) return RegionNull;
    return r.rectCount() == 1 ? RegionSimple : RegionComplex;
}

// Region coordinates: rectangles reach +-2^24; polygons and ellipses, whose
// regions hold a band per pixel row, are cut to +-2^18.
constexpr int64_t kRegionLimit = 1 << 24;
constexpr int64_t kShapeRegionLimit = 1 << 18;

QRect normalised(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    l = std::clamp(l, -kRegionLimit, kRegionLimit);
    r = std::clamp(r, -kRegionLimit, kRegionLimit);
    t = std::clamp(t, -kRegionLimit, kRegionLimit);
    b = std::clamp(b, -kRegionLimit, kRegionLimit);
    if (r == l || b == t) return {};
    return QRect(QPoint(static_cast<int>(l), static_cast<int>(t)), QPoint(static_cast<int>(r - 1), static_cast<int>(b - 1)));
}

}  // namespace

namespace {

// The pixels whose centres lie inside the polygon, row by row (edge list with
// an active set), as the banded rectangles a QRegion is made of: rows with the
// same spans share one band.
QRegion polygon_region(const std::vector<QPointF>& pts, bool winding) {
    struct Edge {
        double x0, y0, dx, dy;  // top end and extent (dy > 0)
        int64_t first, end;     // rows whose centre lies within the edge's height
        int dir;
        // x at the centre of row y, computed afresh so ties on pixel centres are exact.
        double x_at(int64_t y) const { return x0 + ((static_cast<double>(y) + 0.5 - y0) * dx) / dy; }
    };
    std::vector<Edge> edges;
    edges.reserve(pts.size());
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF& a = pts[i];
        const QPointF& b = pts[(i + 1) % n];
        if (a.y() == b.y()) continue;
        const bool down = b.y() > a.y();
        const QPointF& top = down ? a : b;
        const QPointF& bottom = down ? b : a;
        const int64_t first = static_cast<int64_t>(std::ceil(top.y() - 0.5));
        const int64_t end = static_cast<int64_t>(std::ceil(bottom.y() - 0.5));
        if (first >= end) continue;
        edges.push_back(Edge{top.x(), top.y(), bottom.x() - top.x(), bottom.y() - top.y(), first, end, down ? 1 : -1});
    }
    if (edges.empty()) return QRegion();
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });
    int64_t last = edges[0].end;
    for (const Edge& e : edges) last = std::max(last, e.end);

    std::vector<QRect> rects;
    std::vector<Edge*> active;
    std::vector<std::pair<double, int>> xs;
    std::vector<std::pair<int, int>> spans, band;
    int64_t band_top = 0;
    auto flush = [&](int64_t bottom) {
        for (const auto& [from, to] : band)
            rects.emplace_back(QPoint(from, static_cast<int>(band_top)), QPoint(to, static_cast<int>(bottom - 1)));
    };
    size_t next = 0;
    for (int64_t y = edges[0].first; y < last; ++y) {
        while (next < edges.size() && edges[next].first == y) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->end <= y; }),
                     active.end());
        xs.clear();
        for (const Edge* e : active) xs.emplace_back(e->x_at(y), e->dir);
        std::sort(xs.begin(), xs.end());
        spans.clear();
        int count = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const int before = count;
            count = winding ? count + xs[i].second : count ^ 1;
            const bool opens = before == 0 && count != 0;
            const bool closes = before != 0 && count == 0;
            // The first pixel whose centre lies right of x (a centre exactly on
            // a crossing belongs to the span that the crossing closes).
            const int px = static_cast<int>(std::floor(xs[i].first + 0.5));
            if (opens) spans.emplace_back(px, px);
            if (closes && !spans.empty()) {
                if (px - 1 < spans.back().first) spans.pop_back();  // no pixel centre inside
                else spans.back().second = px - 1;
            }
        }
        // Spans that touch after rounding become one.
        size_t k = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (k > 0 && spans[i].first <= spans[k - 1].second + 1)
                spans[k - 1].second = std::max(spans[k - 1].second, spans[i].second);
            else
                spans[k++] = spans[i];
        }
        spans.resize(k);
        if (spans != band) {
            flush(y);
            band = spans;
            band_top = y;
        }
    }
    flush(last);
    QRegion r;
    if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
    return r;
}

}  // namespace

Handle create_polygon_region(const Point* points, int32_t count, int32_t fill_mode) {
    if (count < 0 || count > kMaxPoints || (count > 0 && !points)) return kNoHandle;
    if (fill_mode != FillAlternate && fill_mode != FillWinding) return kNoHandle;
    if (count < 3) return new_region(QRegion());
    std::vector<QPointF> f;
    f.reserve(count);
    bool far = false;
    for (int32_t i = 0; i < count; ++i) {
        if (std::abs(int64_t{points[i].x}) > kShapeRegionLimit || std::abs(int64_t{points[i].y}) > kShapeRegionLimit)
            far = true;
        f.emplace_back(points[i].x, points[i].y);
    }
    if (far) {
        // Cut the polygon to the region space; the cut keeps every winding number inside it.
        const double lim = static_cast<double>(kShapeRegionLimit);
        for (int edge = 0; edge < 4; ++edge) {
            auto coord = [&](const QPointF& q) { return edge < 2 ? q.x() : q.y(); };
            const double e = (edge % 2 == 0) ? -lim : lim;
            auto inside = [&](const QPointF& q) { return (edge % 2 == 0) ? coord(q) >= e : coord(q) <= e; };
            std::vector<QPointF> out;
            for (size_t i = 0; i < f.size(); ++i) {
                const QPointF& a = f[i];
                const QPointF& b = f[(i + 1) % f.size()];
                if (inside(a)) out.push_back(a);
                if (inside(a) != inside(b)) {
                    const double t = (e - coord(a)) / (coord(b) - coord(a));
                    out.push_back(edge < 2 ? QPointF(e, a.y() + t * (b.y() - a.y()))
                                           : QPointF(a.x() + t * (b.x() - a.x()), e));
                }
            }
            f.swap(out);
        }
        if (f.size() < 3) return new_region(QRegion());
    }
    return new_region(polygon_region(f, fill_mode == FillWinding));
}

Handle create_rect_region(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return new_region(QRegion(normalised(left, top, right, bottom)));
}

Handle create_ellipse_region(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const QRect r = normalised(left, top, right, bottom);
    if (std::max(std::abs(int64_t{r.left()}), std::abs(int64_t{r.right()})) > kShapeRegionLimit ||
        std::max(std::abs(int64_t{r.top()}), std::abs(int64_t{r.bottom()})) > kShapeRegionLimit)
        return kNoHandle;  // an ellipse region that large would hold millions of bands
    if (r.isEmpty()) return new_region(QRegion());
    return new_region(QRegion(r, QRegion::Ellipse));
}

int32_t combine_region(Handle dest, Handle a, Handle b, int32_t op) {
    RegionObject* d = find_region(dest);
    RegionObject* ra = find_region(a);
    if (!d || !ra || op < RgnAnd || op > RgnCopy) return RegionError;
    if (op == RgnCopy) {
        d->region = ra->region;
        return region_type(d->region);
    }
    RegionObject* rb = find_region(b);
    if (!rb) return RegionError;
    switch (op) {
    case RgnAnd: d->region = ra->region.intersected(rb->region); break;
    case RgnOr: d->region = ra->region.united(rb->region); break;
    case RgnXor: d->region = ra->region.xored(rb->region); break;
    default: d->region = ra->region.subtracted(rb->region); break;
    }
    return region_type(d->region);
}

bool point_in_region(Handle region, int32_t x, int32_t y) {
    RegionObject* r = find_region(region);
    return r && r->region.contains(QPoint(x, y));
}

bool rect_in_region(Handle region, const Rect& rect) {
    RegionObject* r = find_region(region);
    if (!r) return false;
    const QRect q = normalised(rect.left, rect.top, rect.right, rect.bottom);
    return !q.isEmpty() && r->region.intersects(q);
}

int32_t region_box(Handle region, Rect* box) {
    RegionObject* r = find_region(region);
    if (!r) return RegionError;
    const QRect b = r->region.boundingRect();
    if (box) *box = r->region.isEmpty() ? Rect{} : Rect{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return region_type(r->region);
}

int64_t region_area(Handle region) {
    RegionObject* r = find_region(region);
    if (!r) return 0;
    int64_t area = 0;
    for (const QRect& q : r->region) area += int64_t{q.width()} * q.height();
    return area;
}

// ---- images ----------------------------------------------------------------------
QImage image_of_bitmap(Handle bitmap) {
    auto* bmp = find_raw_as<BitmapObject>(bitmap, HandleKind::Bitmap);
    return bmp ? bmp->canvas.image().copy() : QImage();
}

QImage image_of_dc(Handle dc) {
    DcObject* d = find_dc(dc);
    if (!d) return {};
    const QImage* img = d->shown();
    return img ? img->copy() : QImage();
}

Handle bitmap_from_image(const QImage& image) {
    if (image.isNull() || image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide) return kNoHandle;
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    if (copy.isNull()) return kNoHandle;
    if (copy.constBits() == image.constBits()) copy = copy.copy();  // never share pixels with the caller
    auto obj = std::make_shared<BitmapObject>();
    obj->canvas.reset(std::move(copy));
    return register_object(std::move(obj));
}

}  // namespace platform::gdi
