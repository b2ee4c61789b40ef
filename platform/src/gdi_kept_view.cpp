// The kept last view of a large recording (see gdi_kept_view.h).
#include "gdi_kept_view.h"

#include <algorithm>
#include <cstring>

#include "gdi_bands.h"
#include "gdi_cover.h"
#include "gdi_dc.h"
#include "gdi_render.h"
#include "platform/parallel.h"

namespace platform::gdi::detail {

namespace {

// Surfaces smaller than this are drawn afresh: their plays are quick anyway.
constexpr int64_t kLeastPixels = 256 * 256;
// Nor are views kept of surfaces larger than this (a whole map painted at its
// size is painted once).
constexpr int64_t kMostPixels = 4096 * 4096;
// What is drawn anew is cut into about as many tiles as there are threads,
// of about one size: a tile plays every shape that meets it, so more tiles
// add more work than they save in waiting for the slowest. Bands of rows at
// least this high, and, where those are too few, pieces side by side at least
// this wide.
constexpr int kTilesAThread = 1;
constexpr int64_t kLeastTileRows = 64;
constexpr int64_t kLeastTileColumns = 32;
// How far beyond the view a kept area reaches at most on each side, and how
// far a step of at most this many pixels draws on ahead.
constexpr int64_t kMargin = 256;

std::atomic<int64_t> gFull{0}, gPart{0}, gNotKept{0};

}  // namespace

// A rectangle of pixels, right and bottom excluded.
struct Area {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
    bool holds(const Area& a) const { return a.left >= left && a.top >= top && a.right <= right && a.bottom <= bottom; }
    Area meet(const Area& a) const {
        return Area{std::max(left, a.left), std::max(top, a.top), std::min(right, a.right), std::min(bottom, a.bottom)};
    }
};

// What a DC keeps of its last view: the recording it showed, what its
// pixels depend on besides the recording, and the pixels of an area of the
// recording (its own coordinates) that holds the last view, tags where a
// pattern was.
struct KeptView {
    std::weak_ptr<const MetafileObject> source;  // gone with the recording, so never taken for a later one
    bool refused = false;  // a play of the source was spoilt: it is never kept
    // The DC's state the play inherited (held, so that equal pointers stay the same objects).
    std::shared_ptr<const PenData> pen;
    std::shared_ptr<const BrushData> brush;
    std::shared_ptr<const FontData> font;
    Style style;
    Offset pos;  // the DC's position in the recording's coordinates
    int width = 0, height = 0;  // of the surface
    Area area;  // empty when nothing is kept
    std::vector<uint32_t> pixels;  // the area's, row by row
    std::unique_ptr<SymbolicTarget> target;
};

uint32_t SymbolicTarget::tag_of(const BrushData& b, const Style& s) {
    // Asked only for hatches and for patterns that have a tile (BrushSampler).
    const bool hatch = b.kind == BrushKind::Hatch;
    if (hatch && s.bk_mode == BkTransparent) {
        spoil();  // a transparent hatch leaves the pixels of its gaps: no one tag stands for what it draws
        return 0;
    }
    const Key key = hatch ? Key{0, b.hatch, b.colour, s.bk_colour} : Key{1, b.pattern.cacheKey(), 0, 0};
    std::lock_guard lock(mutex_);
    if (const auto it = known_.find(key); it != known_.end()) return it->second;
    if (tiles_.size() >= kMostTags) {
        spoil();
        return 0;
    }
    Tile tile{pixels_.size(), 8, 8};
    if (hatch) {
        const uint8_t* rows = hatch_rows(b.hatch);
        const uint32_t on = to_pixel(b.colour), off = to_pixel(s.bk_colour);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pixels_.push_back((rows[y] & (0x80 >> x)) ? on : off);
    } else {
        const QImage& p = b.pattern;
        tile.width = p.width();
        tile.height = p.height();
        for (int y = 0; y < p.height(); ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(p.constScanLine(y));
            for (int x = 0; x < p.width(); ++x) pixels_.push_back(line[x] | kAlpha);
        }
        patterns_.push_back(p);
    }
    const auto t = static_cast<uint32_t>(tiles_.size());
    tiles_.push_back(tile);
    known_.emplace(key, t);
    return t;
}

namespace {

// Only a recording that plays others (a document plays its layers, a layer
// its shapes) is kept: a DC keeps one view, and the outline played over a
// document's view, however many commands it has, must not take its place.
bool worth_keeping(const Canvas& c, const Metafile& m) {
    const int64_t pixels = int64_t{c.width()} * c.height();
    return pixels >= kLeastPixels && pixels <= kMostPixels && !m.nested.empty();
}

template <class T>
std::shared_ptr<const T> data_of(const auto& object) {
    return object ? object->data : nullptr;
}

// Whether the kept pixels were drawn with what this play would draw them with
// (`pos`: the DC's position relative to the origin).
bool same_play(const KeptView& k, const DcObject& d, const MetafileObject& mf, const Canvas& c, Offset pos) {
    if (k.source.lock().get() != &mf) return false;
    return k.width == c.width() && k.height == c.height() && k.pos.x == pos.x && k.pos.y == pos.y &&
           d.style() == k.style;
}

void take_play(KeptView& k, const DcObject& d, const MetafileObject& mf, const Canvas& c, Offset pos) {
    k.source = mf.shared_from_this();
    k.refused = false;
    k.area = Area{};
    k.target = std::make_unique<SymbolicTarget>();
    k.pen = data_of<PenData>(d.cur.pen);
    k.brush = data_of<BrushData>(d.cur.brush);
    k.font = data_of<FontData>(d.cur.font);
    k.style = d.style();
    k.pos = pos;
    k.width = c.width();
    k.height = c.height();
}

// The place of pixel (x, y) (the recording's coordinates) in the pixels of area `a`, row by row.
template <class Pixel>
Pixel* pixel_at(Pixel* pixels, const Area& a, int64_t x, int64_t y) {
    return pixels + static_cast<size_t>(y - a.top) * static_cast<size_t>(a.width()) + static_cast<size_t>(x - a.left);
}

// The pixels of part `a` of the kept area (the recording's coordinates), as
// an image over them.
QImage pixels_of(KeptView& k, const Area& a) {
    uint32_t* first = pixel_at(k.pixels.data(), k.area, a.left, a.top);
    return QImage(reinterpret_cast<uchar*>(first), static_cast<int>(a.width()), static_cast<int>(a.height()),
                  static_cast<qsizetype>(k.area.width()) * 4, QImage::Format_RGB32);
}

// Cuts the parts into tiles for the threads, kTilesAThread for each in all,
// shared among the parts by their areas, so that the tiles are of about one
// size (the paint waits for the slowest): bands of rows across a part
// while they are at least kLeastTileRows high, then pieces side by side as
// well, at least kLeastTileColumns wide.
std::vector<Area> tiles_of(const std::vector<Area>& parts, int threads) {
    int64_t pixels = 0;
    for (const Area& a : parts) pixels += a.width() * a.height();
    const int64_t all = int64_t{threads} * kTilesAThread;
    std::vector<Area> tiles;
    for (const Area& a : parts) {
        const int64_t wanted = std::max<int64_t>(1, (all * a.width() * a.height() + pixels / 2) / pixels);
        const int64_t rows = std::clamp<int64_t>(a.height() / kLeastTileRows, 1, wanted);
        const int64_t columns =
            std::clamp<int64_t>((wanted + rows - 1) / rows, 1, std::max<int64_t>(1, a.width() / kLeastTileColumns));
        for (int64_t r = 0; r < rows; ++r)
            for (int64_t c = 0; c < columns; ++c)
                tiles.push_back(Area{a.left + a.width() * c / columns, a.top + a.height() * r / rows,
                                     a.left + a.width() * (c + 1) / columns, a.top + a.height() * (r + 1) / rows});
    }
    return tiles;
}

// Draws the parts of the kept area (the recording's coordinates) into its
// pixels, tags for patterns. The shapes each part meets are found on the
// threads, and those that later ones paint over are marked hidden; only the
// others are drawn. Then the parts' tiles are played at once on the threads,
// each playing its part's shapes that are not hidden.
void draw_parts(KeptView& k, const Metafile& contents, std::vector<Area> parts) {
    std::erase_if(parts, [](const Area& a) { return a.empty(); });
    if (parts.empty()) return;
    std::vector<PartShapes> met(parts.size());
    for_each_index(static_cast<int>(parts.size()), [&](int i) {
        const Area& a = parts[static_cast<size_t>(i)];
        for (int64_t y = a.top; y < a.bottom; ++y)
            std::fill_n(pixel_at(k.pixels.data(), k.area, a.left, y), a.width(), kUntouched);
        PartShapes& m = met[static_cast<size_t>(i)];
        m.width = a.width(), m.height = a.height();
        shapes_met(Canvas(pixels_of(k, a)), contents, Offset{-a.left, -a.top}, k.style, m);
    });
    find_hidden(met);
    const std::vector<Area> tiles = tiles_of(parts, worker_threads());
    for_each_index(static_cast<int>(tiles.size()), [&](int i) {
        const Area& t = tiles[static_cast<size_t>(i)];
        const size_t p = static_cast<size_t>(
            std::find_if(parts.begin(), parts.end(), [&](const Area& a) { return a.holds(t); }) - parts.begin());
        const Area& a = parts[p];
        Canvas canvas(pixels_of(k, t));
        canvas.set_symbolic(k.target.get());
        const Offset off{-t.left, -t.top};
        Offset pos{k.pos.x + off.x, k.pos.y + off.y};
        ShapesPlay play(met[p], Offset{t.left - a.left, t.top - a.top}, t.width(), t.height());
        if (met[p].plain)
            play.play_shown(canvas, pos);
        else
            play_onto(canvas, contents, off, k.style, pos, &play);
        canvas.end_paint();
    });
}

// The area to keep for view `v`, given the one kept. A side the view has
// moved past by a step of at most kMargin goes on by the margin, so that the
// next steps that way find their pixels drawn. Each other side takes what the
// kept area holds beyond the view, up to kMargin, where all that it adds is
// kept: a margin that had to be drawn would be drawn for nothing but itself
// (after a jump, or across the way the view moves).
Area area_for(const Area& v, const Area& kept) {
    if (kept.empty() || v.meet(kept).empty()) return v;
    Area a = v;
    if (v.left < kept.left && kept.left - v.left <= kMargin) a.left = v.left - kMargin;
    if (v.top < kept.top && kept.top - v.top <= kMargin) a.top = v.top - kMargin;
    if (v.right > kept.right && v.right - kept.right <= kMargin) a.right = v.right + kMargin;
    if (v.bottom > kept.bottom && v.bottom - kept.bottom <= kMargin) a.bottom = v.bottom + kMargin;
    const auto keep = [&](int64_t& side, const Area& strip, int64_t to) {
        if (!strip.empty() && kept.holds(strip)) side = to;
    };
    if (a.left == v.left) {
        const int64_t to = std::max(kept.left, v.left - kMargin);
        keep(a.left, Area{to, a.top, v.left, a.bottom}, to);
    }
    if (a.right == v.right) {
        const int64_t to = std::min(kept.right, v.right + kMargin);
        keep(a.right, Area{v.right, a.top, to, a.bottom}, to);
    }
    if (a.top == v.top) {
        const int64_t to = std::max(kept.top, v.top - kMargin);
        keep(a.top, Area{a.left, to, a.right, v.top}, to);
    }
    if (a.bottom == v.bottom) {
        const int64_t to = std::min(kept.bottom, v.bottom + kMargin);
        keep(a.bottom, Area{a.left, v.bottom, a.right, to}, to);
    }
    return a;
}

// Puts view `v` of the kept area onto the canvas: its pixels, the patterns'
// pixels for the canvas's own positions where it holds tags, and nothing
// where it holds no drawing.
void show_view(const KeptView& k, const Area& v, Canvas& c) {
    c.prepare_direct();
    const int w = static_cast<int>(v.width());
    for_each_chunk(static_cast<size_t>(v.height()), 64, [&](size_t from, size_t to) {
        for (size_t y = from; y < to; ++y) {
            const uint32_t* in = pixel_at(k.pixels.data(), k.area, v.left, v.top + static_cast<int64_t>(y));
            uint32_t* out = c.row(static_cast<int>(y));
            for (int x = 0; x < w; ++x) {
                const uint32_t p = in[x];
                if (p >= kAlpha) out[x] = p;
                else if (p != kUntouched) out[x] = k.target->pixel(p, x, static_cast<int>(y));
            }
        }
    });
}

}  // namespace

bool play_through_kept_view(DcObject& d, Canvas& c, const MetafileObject& mf, const Metafile& contents, Offset origin,
                            Offset pos) {
    if (on_worker_thread() || !drawings_kept() || !worth_keeping(c, contents)) return false;
    if (!d.kept_view) d.kept_view = std::make_shared<KeptView>();
    KeptView& k = *d.kept_view;
    // The DC's position as the recording sees it, whatever the scroll.
    const Offset at{pos.x - origin.x, pos.y - origin.y};
    if (!same_play(k, d, mf, c, at)) take_play(k, d, mf, c, at);
    if (k.refused) return false;
    if (k.target->tags() >= kMostTags / 2) take_play(k, d, mf, c, at);  // a very long day of patterns: tags anew

    // The view in the recording's coordinates, and the area to keep for it.
    const Area v{-origin.x, -origin.y, -origin.x + c.width(), -origin.y + c.height()};
    if (!k.area.holds(v)) {
        const Area next = area_for(v, k.area);
        const Area met = next.meet(k.area);
        const Area shared = met.empty() ? Area{} : met;  // rows in common but no columns are nothing in common
        {
            std::vector<uint32_t> pixels(static_cast<size_t>(next.width() * next.height()));
            for (int64_t y = shared.top; y < shared.bottom; ++y)
                std::memcpy(pixel_at(pixels.data(), next, shared.left, y), pixel_at(k.pixels.data(), k.area, shared.left, y),
                            static_cast<size_t>(shared.width()) * sizeof(uint32_t));
            std::swap(k.pixels, pixels);
        }  // the old area goes: redraws are rare beside the steps shown from what is kept
        k.target->restart();
        k.area = next;
        const Area& a = k.area;
        // What was not kept: the rows above and below the shared part, and the
        // columns beside it.
        try {
            if (shared.empty()) {
                draw_parts(k, contents, {a});
            } else {
                draw_parts(k, contents, {Area{a.left, a.top, a.right, shared.top}, Area{a.left, shared.bottom, a.right, a.bottom},
                                         Area{a.left, shared.top, shared.left, shared.bottom},
                                         Area{shared.right, shared.top, a.right, shared.bottom}});
            }
        } catch (...) {
            k.area = Area{};
            throw;
        }
        if (k.target->spoilt()) {
            // Drawn as usual from now on; this play too.
            k.refused = true;
            k.area = Area{};
            k.pixels = {};
            gNotKept.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        (shared.empty() ? gFull : gPart).fetch_add(1, std::memory_order_relaxed);
    } else {
        gPart.fetch_add(1, std::memory_order_relaxed);
    }
    show_view(k, v, c);
    return true;
}

}  // namespace platform::gdi::detail

namespace platform::gdi {

KeptViewCounts kept_view_counts() {
    return KeptViewCounts{detail::gFull.load(), detail::gPart.load(), detail::gNotKept.load()};
}

}  // namespace platform::gdi
