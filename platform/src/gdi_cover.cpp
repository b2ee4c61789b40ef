// What drawings paint over, and the shapes a play can pass over (gdi_cover.h).
#include "gdi_cover.h"

#include "gdi_bands.h"
#include "platform/parallel.h"

#include <algorithm>
#include <map>

namespace platform::gdi::detail {

namespace {

// Shapes narrower or lower than this hide no cell of their own.
constexpr int64_t kLeastCover = 2 * kCoverCell;

int64_t area_of(const PixelBox& b) { return b.empty() ? 0 : (b.right - b.left) * (b.bottom - b.top); }

PixelBox moved(const PixelBox& b, Point by) {
    return PixelBox{b.left + by.x, b.top + by.y, b.right + by.x, b.bottom + by.y};
}

// The box that boxes apart from each other make up between them, when they
// make up one; empty otherwise.
PixelBox union_box(const std::vector<PixelBox>& boxes) {
    if (boxes.size() < 2) return {};
    PixelBox whole = boxes.front();
    int64_t area = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox& b = boxes[i];
        if (b.empty()) return {};
        for (size_t j = 0; j < i; ++j)
            if (!b.intersected(boxes[j]).empty()) return {};
        whole = whole.united(b);
        area += area_of(b);
    }
    return area == area_of(whole) ? whole : PixelBox{};
}

// The rows of a shape, each its spans in order.
struct ShapeRows {
    int64_t top = 0;
    std::vector<uint32_t> starts;  // the first span of each row, and their number
    std::vector<Span> spans;

    explicit ShapeRows(const RegionShape& s) : top(s.box.top) {
        starts.assign(static_cast<size_t>(s.box.bottom - s.box.top) + 1, 0);
        int64_t next = s.box.top;  // rows without spans are skipped by the scan
        scan_shape(s, s.box, [&](int64_t y, const Span* row, size_t n) {
            for (; next <= y; ++next) starts[static_cast<size_t>(next - top)] = static_cast<uint32_t>(spans.size());
            spans.insert(spans.end(), row, row + n);
        });
        for (; next <= s.box.bottom; ++next)
            starts[static_cast<size_t>(next - top)] = static_cast<uint32_t>(spans.size());
    }
    // The widest span of row y, if any.
    const Span* widest(int64_t y) const {
        const size_t i = static_cast<size_t>(y - top);
        const Span* best = nullptr;
        for (uint32_t k = starts[i]; k < starts[i + 1]; ++k)
            if (!best || spans[k].to - spans[k].from > best->to - best->from) best = &spans[k];
        return best;
    }
    // The span of row y that holds column x, if any.
    const Span* holding(int64_t y, int64_t x) const {
        const size_t i = static_cast<size_t>(y - top);
        for (uint32_t k = starts[i]; k < starts[i + 1]; ++k)
            if (spans[k].from <= x && x <= spans[k].to) return &spans[k];
        return nullptr;
    }
};

// The box grown from the span across the middle of the middle row (or its
// widest), a row above and a row below at a time, each row cutting the
// columns down to its own span: the largest of the boxes on the way. For a
// disc that is the square in it.
PixelBox grown_box(const RegionShape& s) {
    const ShapeRows rows(s);
    const int64_t mid_y = s.box.top + (s.box.bottom - s.box.top) / 2;
    const int64_t mid_x = s.box.left + (s.box.right - s.box.left) / 2;
    const Span* seed = rows.holding(mid_y, mid_x);
    if (!seed) seed = rows.widest(mid_y);  // the middle is outside (an L, a crescent)
    if (!seed) return {};
    int64_t from = seed->from, to = seed->to;  // the columns, both included
    int64_t top = mid_y, bottom = mid_y + 1;
    PixelBox best{from, top, to + 1, bottom};
    bool up = true, down = true;
    while ((up || down) && from <= to) {
        const int64_t middle = from + (to - from) / 2;
        // A row that does not hold the middle column ends the growth that way.
        auto take = [&](int64_t y) {
            const Span* r = rows.holding(y, middle);
            if (!r) return false;
            from = std::max<int64_t>(from, r->from);
            to = std::min<int64_t>(to, r->to);
            return true;
        };
        if (up) up = top > s.box.top && take(top - 1) && (--top, true);
        if (down) down = bottom < s.box.bottom && take(bottom) && (++bottom, true);
        if (from > to) break;
        const PixelBox b{from, top, to + 1, bottom};
        if (area_of(b) > area_of(best)) best = b;
    }
    return best;
}

}  // namespace

PixelBox inner_box(const RegionShape& s) {
    using K = RegionShape::Kind;
    if (s.kind == K::Empty) return {};
    if (s.kind == K::Rect) return s.box;
    if (s.kind == K::Polygon && s.edge_count == 2 && s.edges && s.edges[0].dx == 0 && s.edges[1].dx == 0) {
        // Two upright edges: a rectangle, every row the same span.
        const int64_t top = std::max(s.edges[0].first, s.edges[1].first);
        const int64_t bottom = std::min(s.edges[0].end, s.edges[1].end);
        if (top >= bottom) return {};
        Span spans[kFewEdges / 2];
        if (few_edges_row(s, top, spans) != 1) return {};
        return PixelBox{spans[0].from, top, int64_t{spans[0].to} + 1, bottom};
    }
    if (s.box.right - s.box.left < kLeastCover || s.box.bottom - s.box.top < kLeastCover) return {};
    return grown_box(s);
}

void find_bounds_exact(Metafile& m) {
    m.bounds_exact = m.has_bounds;
    for (const MetaCommand& cmd : m.commands) {
        if (cmd.kind == CommandKind::TextOut) m.bounds_exact = false;  // a glyph may stand out of its box
        if (cmd.kind == CommandKind::Play && !m.nested[cmd.extra].object->has_bounds) m.bounds_exact = false;
    }
}

namespace {

Cover find_cover(const Metafile& m) {
    Cover found;
    // The bands of a graded fill: (a less b) and c, or a and c for the last,
    // found by their shapes; grouped by c and the origin they are filled at.
    struct Band {
        const RegionRef* a;
        const RegionRef* b;  // null: a and c
        uint8_t needs;
    };
    std::map<std::tuple<const RegionShape*, int32_t, int32_t>, std::pair<const RegionRef*, std::vector<Band>>> graded;
    auto offer = [&](const PixelBox& box, uint8_t needs) {
        if (area_of(box) > area_of(found.box)) found = Cover{box, needs};
    };
    for (const MetaCommand& cmd : m.commands) {
        if (cmd.kind != CommandKind::FillRegion) continue;
        const MetaState& st = m.states[cmd.state];
        const BrushData* brush = st.brush.get();
        if (!brush || brush->kind == BrushKind::Null || (brush->kind == BrushKind::Pattern && brush->pattern.isNull()))
            continue;
        uint8_t needs = 0;
        if (st.inherit & InheritMix)
            needs |= CoverNeedsCopy;
        else if (st.mix != MixCopyPen)
            continue;
        if (brush->kind == BrushKind::Hatch) {  // its gaps are the background
            if (st.inherit & InheritBkMode)
                needs |= CoverNeedsOpaqueGround;
            else if (st.bk_mode == BkTransparent)
                continue;
        }
        const RegionShape& s = *m.regions[cmd.extra];
        const ShapeParts p = parts_of_shape(s);
        const bool band = s.kind == RegionShape::Kind::Chain && p.op == RgnAnd && p.inner == RgnDiff;
        const bool last = s.kind == RegionShape::Kind::Combine && p.op == RgnAnd;
        if (band || last) {
            auto& g = graded[{(band ? p.c : p.b)->get(), st.origin.x, st.origin.y}];
            g.first = band ? p.c : p.b;
            g.second.push_back(Band{p.a, band ? p.b : nullptr, needs});
            continue;
        }
        offer(moved(inner_box(s), st.origin), needs);
    }
    // The bands a_n less a_n-1, ..., a_2 less a_1 and a_1, each cut to c, cover
    // a_n cut to c: each a_k is its band and the a_k-1 below it.
    for (const auto& [key, group] : graded) {
        const auto& [c, bands] = group;
        std::map<const RegionShape*, const Band*> by_a;
        for (const Band& b : bands) by_a.emplace(b.a->get(), &b);
        std::map<const RegionShape*, bool> covered;  // a_k: whether its bands reach a last one
        auto reaches_last = [&](const RegionShape* a) {
            std::vector<const RegionShape*> path;
            bool ok = false;
            for (const RegionShape* at = a;;) {
                if (auto known = covered.find(at); known != covered.end()) {
                    ok = known->second;
                    break;
                }
                const auto it = by_a.find(at);
                if (it == by_a.end() || std::find(path.begin(), path.end(), at) != path.end()) break;
                path.push_back(at);
                if (!it->second->b) {
                    ok = true;
                    break;
                }
                at = it->second->b->get();
            }
            for (const RegionShape* q : path) covered[q] = ok;
            return ok;
        };
        const Band* outer = nullptr;
        uint8_t needs = 0;
        for (const Band& b : bands) {
            needs |= b.needs;
            if (reaches_last(b.a->get()) && (!outer || area_of((*b.a)->box) > area_of((*outer->a)->box))) outer = &b;
        }
        const Point origin{std::get<1>(key), std::get<2>(key)};
        if (outer) offer(moved(inner_box(*combine_shapes(RgnAnd, *outer->a, *c)), origin), needs);
        // Last bands side by side that make up a box between them (the
        // stripes of a linear graded fill) cover that box cut to c.
        std::vector<PixelBox> stripes;
        for (const Band& b : bands)
            if (!b.b) stripes.push_back(inner_box(**b.a));
        const PixelBox whole = union_box(stripes);
        if (!whole.empty()) offer(moved(whole.intersected(inner_box(**c)), origin), needs);
    }
    return found;
}

}  // namespace

const Cover& cover_of(const Metafile& m) {
    std::call_once(m.cover_found, [&] { m.cover = find_cover(m); });
    return m.cover;
}

namespace {

// The cells of one part that shapes met later paint over in full: a bit
// for each.
class CoveredCells {
public:
    explicit CoveredCells(const PartShapes& p)
        : width_(p.width), height_(p.height), words_((cells(p.width) + 63) / 64),
          bits_(static_cast<size_t>(words_ * cells(p.height)), 0) {}

    // Whether every cell a box of the part's pixels meets is covered.
    bool covers(const PixelBox& b) const {
        const Cells k = cells_of(b, false);
        for (int64_t y = k.top; y < k.bottom; ++y)
            for (int64_t w = k.left / 64; w <= (k.right - 1) / 64; ++w) {
                const uint64_t want = mask(k, w);
                if ((bits_[static_cast<size_t>(y * words_ + w)] & want) != want) return false;
            }
        return true;
    }
    // Covers the cells a box holds in full (the last cells of a row or a
    // column, cut short by the part's edge, when it holds what the part has
    // of them).
    void cover(const PixelBox& b) {
        const Cells k = cells_of(b, true);
        for (int64_t y = k.top; y < k.bottom; ++y)
            for (int64_t w = k.left / 64; w <= (k.right - 1) / 64; ++w)
                bits_[static_cast<size_t>(y * words_ + w)] |= mask(k, w);
    }

private:
    struct Cells {
        int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
    };
    static int64_t cells(int64_t pixels) { return (pixels + kCoverCell - 1) / kCoverCell; }
    static uint64_t mask(const Cells& k, int64_t w) {  // the bits of word w within k's columns
        const int64_t from = std::max<int64_t>(k.left - w * 64, 0), to = std::min<int64_t>(k.right - w * 64, 64);
        const uint64_t high = to >= 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
        return high & ~((uint64_t{1} << from) - 1);
    }
    // The cells a box meets, or with `whole` those it holds.
    Cells cells_of(const PixelBox& b, bool whole) const {
        const PixelBox on{std::max<int64_t>(b.left, 0), std::max<int64_t>(b.top, 0), std::min(b.right, width_),
                          std::min(b.bottom, height_)};
        if (on.empty()) return {};
        if (!whole) return Cells{on.left / kCoverCell, on.top / kCoverCell, cells(on.right), cells(on.bottom)};
        return Cells{cells(on.left), cells(on.top), on.right == width_ ? cells(on.right) : on.right / kCoverCell,
                     on.bottom == height_ ? cells(on.bottom) : on.bottom / kCoverCell};
    }

    int64_t width_, height_, words_;
    std::vector<uint64_t> bits_;
};

// Where a part's walk down its shapes has got to.
struct PartWalk {
    PartShapes* part;
    CoveredCells covered;
    size_t next;  // the shapes from here on are decided; `next` - 1 is the one to look at
    bool keep;    // the shapes that show keep their drawings
};

// The pixels a shape met may draw on its part: its reach, cut to its
// drawing's bounds when they hold all it draws.
PixelBox reach_of(const MetShape& s) {
    if (!s.drawing || !s.drawing->bounds_exact) return s.reach();
    const Metafile& d = *s.drawing;
    return s.reach().intersected(PixelBox{d.left + s.off.x, d.top + s.off.y, d.right + s.off.x, d.bottom + s.off.y});
}

// Goes down the walk's shapes while each is hidden or drawn; the first that
// is neither, and so must be drawn to go on, is left next.
void walk_down(PartWalk& w) {
    for (; w.next > 0; --w.next) {
        MetShape& s = w.part->shapes[w.next - 1];
        if (s.hidden) continue;
        if (w.covered.covers(reach_of(s))) {
            s.hidden = true;
            s.drawing = nullptr;  // drawn with others before it was found hidden
            continue;
        }
        if (!s.drawing) {
            if (!s.drawn) return;
            continue;  // a drawing that failed draws nothing
        }
        const Cover cover = cover_of(*s.drawing);
        if (!w.keep) s.drawing = nullptr;
        if (cover.box.empty()) continue;
        const Style& inherited = w.part->styles[s.style];
        if ((cover.needs & CoverNeedsCopy) && inherited.mix != MixCopyPen) continue;
        if ((cover.needs & CoverNeedsOpaqueGround) && inherited.bk_mode == BkTransparent) continue;
        w.covered.cover(PixelBox{cover.box.left + s.off.x, cover.box.top + s.off.y, cover.box.right + s.off.x,
                                 cover.box.bottom + s.off.y});
    }
}

}  // namespace

void find_hidden(std::vector<PartShapes>& parts, bool keep_drawings) {
    std::vector<PartWalk> walks;
    for (PartShapes& p : parts) walks.push_back(PartWalk{&p, CoveredCells(p), p.shapes.size(), keep_drawings});
    // The shapes drawn at once: enough to keep the threads busy, few enough
    // that not many are drawn only to be found hidden by those above them.
    const size_t wave = static_cast<size_t>(std::max(16, 4 * worker_threads()));
    constexpr size_t kLookAhead = 8;  // at most this many shapes are looked at for each one taken
    std::vector<MetShape*> taken;
    std::vector<const MetafileObject*> shapes;
    for (;;) {
        taken.clear();
        for (PartWalk& w : walks) {
            walk_down(w);
            // The next shapes below that nothing above hides so far, drawn
            // at once with the one the walk waits for.
            const size_t share = (wave + walks.size() - 1) / walks.size();
            size_t looked = 0, took = 0;
            for (size_t i = w.next; i-- > 0 && took < share && looked < share * kLookAhead; ++looked) {
                MetShape& s = w.part->shapes[i];
                if (s.hidden || s.drawn) continue;
                if (w.covered.covers(s.reach())) {
                    s.hidden = true;  // what covers it now covers it for good
                    continue;
                }
                taken.push_back(&s);
                ++took;
            }
        }
        if (taken.empty()) break;
        shapes.clear();
        for (const MetShape* s : taken) shapes.push_back(s->shape);
        const std::vector<std::shared_ptr<const Metafile>> drawings = draw_each_once(shapes, 1);
        for (MetShape* s : taken) {
            const auto it = std::lower_bound(shapes.begin(), shapes.end(), s->shape);
            s->drawing = drawings[static_cast<size_t>(it - shapes.begin())];
            s->drawn = true;
        }
        // Drawings made while drawings are not kept (a whole picture) are let
        // go as the walk passes them, not held by the store as well.
        if (!keep_drawings) give_up_passing();
    }
}

std::vector<const MetafileObject*> hidden_on(const Canvas& c, const Metafile& m, Offset off, const Style& inherited) {
    std::vector<PartShapes> whole(1);
    whole[0].width = c.width(), whole[0].height = c.height();
    whole[0].shapes.reserve(deferred_plays(m));
    shapes_met(c, m, off, inherited, whole[0]);
    find_hidden(whole, false);
    // A shape played more than once is hidden only where every play of it is.
    std::vector<const MetafileObject*> hidden, shown;
    for (const MetShape& s : whole[0].shapes) (s.hidden ? hidden : shown).push_back(s.shape);
    for (auto* list : {&hidden, &shown}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    std::erase_if(hidden, [&](const MetafileObject* n) { return std::binary_search(shown.begin(), shown.end(), n); });
    return hidden;
}

ShapesPlay::ShapesPlay(const PartShapes& p, Offset at, int64_t w, int64_t h) : part_(p), by_{-at.x, -at.y} {
    for (const MetShape& s : p.shapes) {
        const PixelBox r = s.reach();
        if (r.right + by_.x > 0 && r.bottom + by_.y > 0 && r.left + by_.x < w && r.top + by_.y < h) met_.push_back(&s);
    }
}

void ShapesPlay::play_shown(Canvas& c, Offset pos) const {
    for (const MetShape* s : met_) {
        if (s->hidden || !s->drawing) continue;
        Offset inner = pos;  // a nested playing keeps its position to itself
        play_onto(c, *s->drawing, Offset{s->off.x + by_.x, s->off.y + by_.y}, part_.styles[s->style], inner);
    }
}

}  // namespace platform::gdi::detail
