// The kept last view of a large recording (see gdi_kept_view.h).
#include "gdi_kept_view.h"

#include <algorithm>
#include <cstring>

#include "gdi_bands.h"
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
// A recording of fewer commands than this, with no nested plays, is quick to
// play again (an outline, a ruler).
constexpr size_t kLeastCommands = 512;

std::atomic<int64_t> gFull{0}, gPart{0}, gNotKept{0};

}  // namespace

// What a DC keeps of its last view: the recording it showed, what its pixels
// depend on besides the recording, and the pixels, tags where a pattern was.
struct KeptView {
    std::weak_ptr<const MetafileObject> source;
    const MetafileObject* source_at = nullptr;
    bool refused = false;  // a play of the source was spoilt: it is never kept
    // The DC's state the play inherited (held, so that equal pointers stay the same objects).
    std::shared_ptr<const PenData> pen;
    std::shared_ptr<const BrushData> brush;
    std::shared_ptr<const FontData> font;
    Style style;
    Offset pos;
    // The view: the surface's size and the origin the recording was played at.
    int width = 0, height = 0;
    Offset origin;
    std::vector<uint32_t> pixels, spare;
    bool valid = false;
    std::unique_ptr<SymbolicTarget> target;
};

uint32_t SymbolicTarget::tag_of(const BrushData& b, const Style& s) {
    const bool hatch = b.kind == BrushKind::Hatch;
    if ((hatch && s.bk_mode == BkTransparent) || (!hatch && b.kind != BrushKind::Pattern) ||
        (!hatch && b.pattern.isNull())) {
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

bool worth_keeping(const Canvas& c, const Metafile& m) {
    const int64_t pixels = int64_t{c.width()} * c.height();
    return pixels >= kLeastPixels && pixels <= kMostPixels && (!m.nested.empty() || m.commands.size() >= kLeastCommands);
}

template <class T>
std::shared_ptr<const T> data_of(const auto& object) {
    return object ? object->data : nullptr;
}

// Whether the kept pixels were drawn with what this play would draw them with
// (`pos`: the DC's position relative to the origin).
bool same_play(const KeptView& k, const DcObject& d, const MetafileObject& mf, const Canvas& c, Offset pos) {
    if (k.source_at != &mf || k.source.lock().get() != &mf) return false;
    const Style& s = d.style();
    const Style& t = k.style;
    return k.width == c.width() && k.height == c.height() && k.pos.x == pos.x && k.pos.y == pos.y &&
           s.pen == t.pen && s.brush == t.brush && s.font == t.font && s.mix == t.mix && s.bk_mode == t.bk_mode &&
           s.bk_colour == t.bk_colour && s.text_colour == t.text_colour && s.fill_mode == t.fill_mode;
}

void take_play(KeptView& k, const DcObject& d, const MetafileObject& mf, const Canvas& c, Offset pos) {
    k.source = mf.shared_from_this();
    k.source_at = &mf;
    k.refused = false;
    k.valid = false;
    k.target = std::make_unique<SymbolicTarget>();
    k.pen = data_of<PenData>(d.cur.pen);
    k.brush = data_of<BrushData>(d.cur.brush);
    k.font = data_of<FontData>(d.cur.font);
    k.style = d.style();
    k.pos = pos;
    k.width = c.width();
    k.height = c.height();
}

// A rectangle of the view, right and bottom excluded.
struct Area {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

// Draws the area of the view `k` holds for `origin` through a canvas over
// those pixels, tags for patterns.
void draw_area(KeptView& k, const Metafile& contents, Offset origin, const Area& a) {
    if (a.empty()) return;
    uint32_t* first = k.pixels.data() + static_cast<size_t>(a.top) * k.width + a.left;
    const int w = a.right - a.left, h = a.bottom - a.top;
    for (int y = 0; y < h; ++y) std::fill_n(first + static_cast<size_t>(y) * k.width, w, kUntouched);
    Canvas area(QImage(reinterpret_cast<uchar*>(first), w, h, static_cast<qsizetype>(k.width) * 4,
                       QImage::Format_RGB32));
    area.set_symbolic(k.target.get());
    play_in_bands(area, contents, Offset{origin.x - a.left, origin.y - a.top}, k.style,
                  Offset{k.pos.x + origin.x - a.left, k.pos.y + origin.y - a.top});
    area.end_paint();
}

// Puts the kept view onto the canvas: its pixels, the patterns' pixels for
// the canvas's own positions where it holds tags, and nothing where it holds
// no drawing.
void show_view(const KeptView& k, Canvas& c) {
    c.prepare_direct();
    for_each_chunk(static_cast<size_t>(k.height), 64, [&](size_t from, size_t to) {
        for (size_t y = from; y < to; ++y) {
            const uint32_t* in = k.pixels.data() + y * static_cast<size_t>(k.width);
            uint32_t* out = c.row(static_cast<int>(y));
            for (int x = 0; x < k.width; ++x) {
                const uint32_t v = in[x];
                if (v >= kAlpha) out[x] = v;
                else if (v != kUntouched) out[x] = k.target->pixel(v, x, static_cast<int>(y));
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

    // The part of the new view the kept one holds: new column x is kept column
    // x + dx.
    const int64_t dx = k.valid ? k.origin.x - origin.x : 0;
    const int64_t dy = k.valid ? k.origin.y - origin.y : 0;
    Area shared{0, 0, 0, 0};
    if (k.valid && std::abs(dx) < k.width && std::abs(dy) < k.height) {
        shared = Area{static_cast<int>(std::max<int64_t>(0, -dx)), static_cast<int>(std::max<int64_t>(0, -dy)),
                      static_cast<int>(std::min<int64_t>(k.width, k.width - dx)),
                      static_cast<int>(std::min<int64_t>(k.height, k.height - dy))};
    }
    const size_t size = static_cast<size_t>(k.width) * k.height;
    k.spare.resize(size);
    if (!shared.empty()) {
        const int w = shared.right - shared.left;
        for (int y = shared.top; y < shared.bottom; ++y)
            std::memcpy(k.spare.data() + static_cast<size_t>(y) * k.width + shared.left,
                        k.pixels.data() + static_cast<size_t>(y + dy) * k.width + (shared.left + dx),
                        static_cast<size_t>(w) * sizeof(uint32_t));
    }
    std::swap(k.pixels, k.spare);
    k.origin = origin;
    k.valid = false;
    k.target->restart();

    // What scrolled into view: the rows above and below the shared part, and
    // the columns beside it.
    if (shared.empty()) {
        draw_area(k, contents, origin, Area{0, 0, k.width, k.height});
    } else {
        draw_area(k, contents, origin, Area{0, 0, k.width, shared.top});
        draw_area(k, contents, origin, Area{0, shared.bottom, k.width, k.height});
        draw_area(k, contents, origin, Area{0, shared.top, shared.left, shared.bottom});
        draw_area(k, contents, origin, Area{shared.right, shared.top, k.width, shared.bottom});
    }
    if (k.target->spoilt()) {
        // Drawn as usual from now on; this play too.
        k.refused = true;
        k.pixels = {};
        k.spare = {};
        gNotKept.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    (shared.empty() ? gFull : gPart).fetch_add(1, std::memory_order_relaxed);
    k.valid = true;
    show_view(k, c);
    return true;
}

}  // namespace platform::gdi::detail

namespace platform::gdi {

KeptViewCounts kept_view_counts() {
    return KeptViewCounts{detail::gFull.load(), detail::gPart.load(), detail::gNotKept.load()};
}

}  // namespace platform::gdi
