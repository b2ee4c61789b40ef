// Playing recordings, deferred recordings and the store of their drawings,
// and the readable view of recordings for tests.
#include <algorithm>
#include <cassert>
#include <condition_variable>

#include "gdi_bands.h"
#include "gdi_cover.h"
#include "gdi_dc.h"
#include "gdi_kept_view.h"
#include "handle_table.h"
#include "slab.h"

namespace platform::gdi {

using namespace detail;
using platform::detail::find_as;
using platform::detail::find_raw_as;

namespace detail {

namespace {

Style resolve(const MetaState& s, const Style& inherited) {
    Style st;
    st.pen = s.pen.get();
    st.brush = s.brush.get();
    st.font = s.font.get();
    st.mix = (s.inherit & InheritMix) ? inherited.mix : s.mix;
    st.bk_mode = (s.inherit & InheritBkMode) ? inherited.bk_mode : s.bk_mode;
    st.bk_colour = (s.inherit & InheritBkColour) ? inherited.bk_colour : s.bk_colour;
    st.text_colour = (s.inherit & InheritTextColour) ? inherited.text_colour : s.text_colour;
    st.fill_mode = (s.inherit & InheritFillMode) ? inherited.fill_mode : s.fill_mode;
    return st;
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Draws a command of a recording other than a play of another, its points
// moved by `o`.
[[gnu::always_inline]] inline void draw_command(Canvas& c, const Metafile& m, const MetaCommand& cmd, const Style& st,
                                                Offset o, Offset& pos) {
    const Point* p = m.points.data() + cmd.first;
    switch (cmd.kind) {
    case CommandKind::MoveTo: pos = Offset{p[0].x + o.x, p[0].y + o.y}; break;
    case CommandKind::LineTo: {
        const Offset to{p[0].x + o.x, p[0].y + o.y};
        const Point seg[2] = {{0, 0}, {clamp32(to.x - pos.x), clamp32(to.y - pos.y)}};
        render_polyline(c, st, seg, 2, pos, false);
        pos = to;
        break;
    }
    case CommandKind::Polyline: render_polyline(c, st, p, static_cast<int32_t>(cmd.count), o, false); break;
    case CommandKind::Polygon: render_polygon(c, st, p, static_cast<int32_t>(cmd.count), o); break;
    case CommandKind::Rectangle:
        render_rectangle(c, st, p[0].x + o.x, p[0].y + o.y, p[1].x + o.x, p[1].y + o.y);
        break;
    case CommandKind::Ellipse:
        render_ellipse(c, st, p[0].x + o.x, p[0].y + o.y, p[1].x + o.x, p[1].y + o.y);
        break;
    case CommandKind::FillRegion: render_fill_region(c, st, *m.regions[cmd.extra], o); break;
    case CommandKind::FillRect: {
        int64_t l = p[0].x, t = p[0].y, r = p[1].x, b = p[1].y;
        if (r < l) std::swap(l, r);
        if (b < t) std::swap(t, b);
        if (st.brush) render_fill_rect(c, *st.brush, st, l + o.x, t + o.y, r + o.x, b + o.y);
        break;
    }
    case CommandKind::TextOut: render_text(c, st, p[0].x + o.x, p[0].y + o.y, m.texts[cmd.extra]); break;
    case CommandKind::SetPixel:
        render_set_pixel(c, p[0].x + o.x, p[0].y + o.y, static_cast<Colour>(cmd.extra));
        break;
    case CommandKind::Blit: {
        if (c.symbolic()) c.symbolic()->spoil();  // a kept view cannot hold what a blit reads
        const BlitData& b = m.blits[cmd.extra];
        const QImage* src = b.source.isNull() ? nullptr : &b.source;
        render_blit(c, p[0].x + o.x, p[0].y + o.y, p[1].x, p[1].y, src, -b.copy_origin.x(), -b.copy_origin.y(),
                    p[3].x, p[3].y, b.rop, st.brush);
        break;
    }
    case CommandKind::Play: break;  // the caller's
    }
}

// The chunk of commands from command i on, when i starts one that cannot
// draw on the canvas (played at `off`); null otherwise.
const CommandChunk* chunk_off_canvas(const Metafile& m, size_t i, Offset off, const Canvas& c) {
    constexpr size_t k = CommandChunk::kCommandsAChunk;
    if (i % k != 0 || i / k >= m.chunks.size()) return nullptr;
    const CommandChunk& chunk = m.chunks[i / k];
    const bool empty = chunk.right <= chunk.left || chunk.bottom <= chunk.top;
    return chunk.always || (!empty && box_meets_canvas(chunk, off, c)) ? nullptr : &chunk;
}

// Whether play_onto draws anything of a recording at `off` on the canvas.
bool drawn_on(const Metafile& m, Offset off, const Canvas& c) {
    if (!m.has_bounds && m.commands.empty()) return false;
    // A recording wholly outside the canvas costs nothing.
    return !m.has_bounds || meets_canvas(m, off, c);
}

// Plays a deferred recording, drawn first if need be.
void play_deferred(Canvas& c, const MetafileObject& n, Offset o, const Style& st, Offset pos) {
    if (const std::shared_ptr<const Metafile> drawn = contents_of(n)) play_onto(c, *drawn, o, st, pos);
}

}  // namespace

void play_onto(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset& pos, ShapesPlay* shapes) {
    if (!drawn_on(m, off, c)) return;
    uint32_t current = UINT32_MAX;
    Style st;
    Offset o;
    const size_t count = m.commands.size();
    for (size_t i = 0; i < count; ++i) {
        if (const CommandChunk* chunk = chunk_off_canvas(m, i, off, c)) {
            // Nothing of it on this canvas: only the position it leaves.
            if (chunk->last_position != CommandChunk::kNoPosition) {
                const MetaCommand& set = m.commands[chunk->last_position];
                const Point& p = m.points[set.first];
                const Point& origin = m.states[set.state].origin;
                pos = Offset{p.x + off.x + origin.x, p.y + off.y + origin.y};
            }
            i += CommandChunk::kCommandsAChunk - 1;
            continue;
        }
        const MetaCommand& cmd = m.commands[i];
        if (cmd.state != current) {
            current = cmd.state;
            const MetaState& s = m.states[cmd.state];
            st = resolve(s, inherited);
            o = Offset{off.x + s.origin.x, off.y + s.origin.y};
            // A kept view holds what was drawn, not what was under it.
            if (st.mix != MixCopyPen && c.symbolic()) c.symbolic()->spoil();
        }
        if (cmd.kind != CommandKind::Play) {
            draw_command(c, m, cmd, st, o, pos);
            continue;
        }
        const MetafileObject& n = *m.nested[cmd.extra].object;
        // A deferred recording is drawn only when its reach touches the canvas.
        if (n.deferred() && !meets_canvas(n, o, c)) continue;
        Offset inner = pos;  // a nested playing keeps its position to itself
        if (n.meta) {
            play_onto(c, *n.meta, o, st, inner, shapes);
        } else if (const MetShape* met = shapes ? shapes->next(n) : nullptr) {
            if (!met->hidden && met->drawing) play_onto(c, *met->drawing, o, st, inner);
        } else {
            play_deferred(c, n, o, st, inner);
        }
    }
}

void shapes_met(const Canvas& c, const Metafile& m, Offset off, const Style& inherited, PartShapes& out) {
    // The commands play_onto passes over are passed over here alike.
    if (!drawn_on(m, off, c)) return;
    const size_t count = m.commands.size();
    for (size_t i = 0; i < count; ++i) {
        if (chunk_off_canvas(m, i, off, c)) {
            i += CommandChunk::kCommandsAChunk - 1;
            continue;
        }
        const MetaCommand& cmd = m.commands[i];
        if (cmd.kind != CommandKind::Play) {
            out.plain = false;
            continue;
        }
        const MetaState& s = m.states[cmd.state];
        const Style st = resolve(s, inherited);
        const Offset o{off.x + s.origin.x, off.y + s.origin.y};
        const MetafileObject& n = *m.nested[cmd.extra].object;
        if (n.deferred()) {
            if (!meets_canvas(n, o, c)) continue;
            if (out.styles.empty() || out.styles.back() != st) out.styles.push_back(st);
            out.shapes.emplace_back(&n, o, static_cast<uint32_t>(out.styles.size() - 1));
        } else if (n.meta) {
            shapes_met(c, *n.meta, o, st, out);
        }
    }
}

size_t deferred_plays(const Metafile& m) {
    size_t n = 0;
    for (const MetaCommand& cmd : m.commands) {
        if (cmd.kind != CommandKind::Play) continue;
        const MetafileObject& o = *m.nested[cmd.extra].object;
        if (o.deferred())
            ++n;
        else if (o.meta)
            n += deferred_plays(*o.meta);
    }
    return n;
}

// ---- a play laid out in order ----------------------------------------------------

namespace {

// Lays out the commands play_onto meets in `m`, those of the closed
// recordings it plays in their places, as steps of `frame`; a recording that
// draws nothing on the canvas adds none.
void lay_out(FlatPlay& plan, const Canvas& c, uint32_t frame, size_t shapes_per_part,
             std::span<const MetafileObject* const> hidden) {
    const FlatPlay::Frame f = plan.frames[frame];  // copied: the list grows below
    const Metafile& m = *f.recording;
    for (uint32_t i = 0; i < m.commands.size(); ++i) {
        const MetaCommand& cmd = m.commands[i];
        uint32_t inner = FlatPlay::kNoFrame;
        if (cmd.kind == CommandKind::Play) {
            const MetafileObject& n = *m.nested[cmd.extra].object;
            const MetaState& s = m.states[cmd.state];
            const Offset o{f.off.x + s.origin.x, f.off.y + s.origin.y};
            if (n.deferred()) {
                if (!meets_canvas(n, o, c)) continue;  // on no band
                if (std::binary_search(hidden.begin(), hidden.end(), &n)) continue;
                if (plan.shapes.size() - plan.parts.back().first_shape == shapes_per_part)
                    plan.parts.push_back(FlatPlay::Part{plan.steps.size(), plan.shapes.size()});
                inner = static_cast<uint32_t>(plan.shapes.size());
                plan.shapes.push_back(&n);
            } else if (n.meta && drawn_on(*n.meta, o, c)) {
                inner = static_cast<uint32_t>(plan.frames.size());
                plan.frames.push_back(FlatPlay::Frame{n.meta.get(), o, resolve(s, f.inherited)});
                plan.steps.push_back(FlatPlay::Step{frame, i, inner});
                lay_out(plan, c, inner, shapes_per_part, hidden);
                continue;
            } else {
                continue;
            }
        }
        plan.steps.push_back(FlatPlay::Step{frame, i, inner});
    }
}

}  // namespace

FlatPlay::FlatPlay(const Canvas& c, const Metafile& m, Offset off, const Style& inherited, size_t shapes_per_part,
                   std::span<const MetafileObject* const> hidden) {
    parts.push_back(Part{0, 0});
    if (!drawn_on(m, off, c)) return;
    frames.push_back(Frame{&m, off, inherited});
    lay_out(*this, c, 0, std::max<size_t>(shapes_per_part, 1), hidden);
}

FlatPlay::Part FlatPlay::part_end(size_t part) const {
    return part + 1 < parts.size() ? parts[part + 1] : Part{steps.size(), shapes.size()};
}

void FlatPlay::start(Canvas& band, int top, Offset pos, BandState& state) const {
    state.pos.assign(frames.size(), Offset{});
    state.on.assign(frames.size(), 0);
    if (frames.empty()) return;
    const Frame& f = frames[0];
    state.on[0] = drawn_on(*f.recording, Offset{f.off.x, f.off.y - top}, band);
    state.pos[0] = pos;
}

void FlatPlay::play(Canvas& band, int top, size_t from, size_t to,
                    std::span<const std::shared_ptr<const Metafile>> drawn, BandState& state) const {
    const size_t first_shape = parts[from].first_shape;
    const size_t end = part_end(to - 1).first_step;
    for (size_t i = parts[from].first_step; i < end; ++i) {
        const Step& step = steps[i];
        if (!state.on[step.frame]) continue;
        const Frame& f = frames[step.frame];
        const Metafile& m = *f.recording;
        const MetaCommand& cmd = m.commands[step.command];
        const MetaState& s = m.states[cmd.state];
        const Style st = resolve(s, f.inherited);
        const Offset o{f.off.x + s.origin.x, f.off.y - top + s.origin.y};
        Offset& pos = state.pos[step.frame];
        if (cmd.kind != CommandKind::Play) {
            draw_command(band, m, cmd, st, o, pos);
            continue;
        }
        const MetafileObject& n = *m.nested[cmd.extra].object;
        if (!n.deferred()) {
            // A closed recording: its steps follow, with a position of their own.
            state.on[step.inner] = drawn_on(*frames[step.inner].recording, o, band);
            state.pos[step.inner] = pos;
        } else if (meets_canvas(n, o, band)) {
            if (const Metafile* d = drawn[step.inner - first_shape].get()) {
                Offset inner = pos;
                play_onto(band, *d, o, st, inner);
            }
        }
    }
}

}  // namespace detail

namespace detail {

namespace {

// The drawings of deferred recordings kept for their next plays: a list,
// most recently used first; and those made while a DrawingsNotKept scope
// lives, on a list of their own with a small budget of its own (the bands of
// one paint meet the same shapes), given up when the last scope ends.
//
// Every play or drawing of a kept drawing is a use, stamped from one count,
// so the kept list is in the order of the stamps. How much it keeps:
// - its bound is the larger of the budget and the bytes of kept drawings used
//   by the last paint that used any and ended with no older paint running,
//   outside DrawingsNotKept scopes; never more than the ceiling;
// - its ceiling is kCeilingTimesBudget times the budget;
// - while paints run, a drawing used since the oldest of them started is not
//   given up to keep the bound (the bands of a paint meet a shape again, and
//   the next paint of the same view needs them all); the others go, least
//   recently used first;
// - over the ceiling the least recently used go whoever used them (never the
//   one just drawn): a document with more than that in one view is still
//   painted in full, some of its drawings made more than once.
// So a view whose drawings exceed the budget keeps them for its next paints,
// and a paint of another view lets them go down to the bound.
//
// The lock guards the lists, each recording's `drawn`, `drawing`, `passing`
// and `last_use`, the byte counts and the running paints; no drawing runs and
// no drawing is freed under it (freeing one may end recordings it plays, whose
// destructors take the lock).
struct DrawnList {
    const MetafileObject* newest = nullptr;
    const MetafileObject* oldest = nullptr;
    int64_t bytes = 0;

    void unlink(const MetafileObject& mf) {
        (mf.newer ? mf.newer->older : newest) = mf.older;
        (mf.older ? mf.older->newer : oldest) = mf.newer;
        mf.newer = mf.older = nullptr;
    }
    void push_front(const MetafileObject& mf) {
        mf.older = newest;
        mf.newer = nullptr;
        (newest ? newest->newer : oldest) = &mf;
        newest = &mf;
    }
    bool holds(const MetafileObject& mf) const { return mf.newer || mf.older || newest == &mf; }
};

struct DrawnStore {
    std::mutex mutex;
    std::condition_variable drawn;  // a drawing others waited for is done
    DrawnList kept;
    DrawnList passing;  // made while drawings are not kept
    int64_t budget = int64_t{192} << 20;
    static constexpr int64_t kPassingBudget = int64_t{16} << 20;
    static constexpr int64_t kCeilingTimesBudget = 4;
    int not_kept = 0;         // DrawingsNotKept scopes alive
    uint64_t uses = 0;        // the stamp of the latest use
    int64_t last_paint = 0;   // kept bytes the last paint that sets the bound used
    std::vector<PaintInProgress*> paints;  // running, oldest first

    DrawnList& list_of(const MetafileObject& mf) { return mf.passing ? passing : kept; }

    int64_t ceiling() const {
        return budget > INT64_MAX / kCeilingTimesBudget ? INT64_MAX : budget * kCeilingTimesBudget;
    }
    int64_t bound() const { return std::min(std::max(budget, last_paint), ceiling()); }
    // Kept drawings stamped after this are in use by a running paint.
    uint64_t in_use_after() const { return paints.empty() ? UINT64_MAX : paints.front()->from; }

    // Stamps a use of a drawing on its list, counted by the running paints
    // that had not used it yet.
    void use(const MetafileObject& mf) {
        const uint64_t before = mf.last_use;
        mf.last_use = ++uses;
        if (mf.passing) return;
        for (PaintInProgress* p : paints)
            if (before <= p->from) p->used += mf.drawn_bytes;
    }
    // Takes a drawing off its list; the paints that used it no longer hold it.
    void forget(const MetafileObject& mf) {
        DrawnList& list = list_of(mf);
        list.unlink(mf);
        list.bytes -= mf.drawn_bytes;
        if (!mf.passing)
            for (PaintInProgress* p : paints)
                if (mf.last_use > p->from) p->used -= mf.drawn_bytes;
        mf.last_use = 0;
    }
    // Gives up the oldest drawing of a list, handed to the caller to free
    // after the lock.
    void give_up_oldest(DrawnList& list, std::vector<std::shared_ptr<const Metafile>>& freed) {
        const MetafileObject& old = *list.oldest;
        forget(old);
        freed.push_back(std::move(old.drawn));
        old.drawn_bytes = 0;
        old.passing = false;
    }
    void trim_passing(int64_t bytes, std::vector<std::shared_ptr<const Metafile>>& freed,
                      const MetafileObject* keep) {
        while (passing.bytes > bytes && passing.oldest && passing.oldest != keep) give_up_oldest(passing, freed);
    }
    // Keeps the bound and the ceiling of the kept list as described above;
    // `keep` is the drawing just made, if any.
    void trim_kept(std::vector<std::shared_ptr<const Metafile>>& freed, const MetafileObject* keep) {
        const int64_t most = bound();
        const uint64_t in_use = in_use_after();
        while (kept.bytes > most && kept.oldest && kept.oldest != keep && kept.oldest->last_use <= in_use)
            give_up_oldest(kept, freed);
        const int64_t top = ceiling();
        while (kept.bytes > top && kept.oldest && kept.oldest != keep) give_up_oldest(kept, freed);
    }
};

DrawnStore& store() {
    static DrawnStore* s = new DrawnStore;  // never destroyed: late destructors still reach it
    return *s;
}

template <class T>
int64_t bytes_of(const std::vector<T>& v) {
    return static_cast<int64_t>(v.capacity() * sizeof(T));
}

}  // namespace

// About what a drawing holds: its lists, the texts, the regions and images
// it keeps alive (shared images counted in full, a region shape once a drawing),
// and its states' objects.
int64_t drawing_bytes(const Metafile& m) {
    int64_t n = static_cast<int64_t>(sizeof(Metafile)) + bytes_of(m.commands) + bytes_of(m.chunks) + bytes_of(m.points) +
                bytes_of(m.states) + bytes_of(m.texts) + bytes_of(m.regions) + bytes_of(m.blits) +
                bytes_of(m.nested);
    for (const std::string& t : m.texts) n += static_cast<int64_t>(t.capacity());
    std::vector<const RegionShape*> seen;  // the bands of a gradient share their rings and area
    for (const RegionRef& r : m.regions) n += shape_bytes(*r, seen);
    for (const BlitData& b : m.blits) n += b.source.sizeInBytes();
    return n;
}

MetafileObject::~MetafileObject() {
    if (!draw) return;
    std::shared_ptr<const Metafile> freed;
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    if (s.list_of(*this).holds(*this)) s.forget(*this);
    freed = std::move(drawn);  // freed after the lock, when this returns
}

std::shared_ptr<const Metafile> contents_of(const MetafileObject& mf) {
    if (!mf.draw) return mf.meta;
    DrawnStore& s = store();
    {
        std::unique_lock lock(s.mutex);
        // Paint threads meet at shapes that reach over more than one band:
        // one draws, the others wait for its drawing.
        s.drawn.wait(lock, [&] { return mf.drawn || !mf.drawing; });
        if (mf.drawn) {
            DrawnList& list = s.list_of(mf);
            if (list.holds(mf) && list.newest != &mf) {
                list.unlink(mf);
                list.push_front(mf);
            }
            s.use(mf);
            return mf.drawn;
        }
        mf.drawing = true;
    }
    // Drawn outside the lock: the drawing makes and plays other objects.
    struct Done {  // however the drawing ends, the waiting threads go on
        DrawnStore& s;
        const MetafileObject& mf;
        ~Done() {
            {
                std::lock_guard lock(s.mutex);
                mf.drawing = false;
            }
            s.drawn.notify_all();
        }
    } done{s, mf};
    std::shared_ptr<const Metafile> made;
    const Handle dc = create_recording_dc();
    if (dc == kNoHandle) return nullptr;  // no handle left: nothing is drawn this time
    try {
        mf.draw(dc);
        if (const std::shared_ptr<Metafile> taken = take_recording(dc)) {
            find_bounds_exact(*taken);
            made = taken;
        }
    } catch (...) {
        const std::shared_ptr<Metafile> dropped = take_recording(dc);
        made = std::make_shared<Metafile>();  // a failed drawing draws nothing, and is not tried again
    }
    if (!made) return nullptr;
    std::vector<std::shared_ptr<const Metafile>> freed;
    const int64_t bytes = drawing_bytes(*made);
    std::lock_guard lock(s.mutex);
    mf.passing = s.not_kept > 0;
    DrawnList& list = s.list_of(mf);
    mf.drawn = made;
    mf.drawn_bytes = bytes;
    list.bytes += bytes;
    list.push_front(mf);
    s.use(mf);
    if (mf.passing)
        s.trim_passing(DrawnStore::kPassingBudget, freed, &mf);
    else
        s.trim_kept(freed, &mf);
    assert(list.bytes >= 0);
    return made;
}

}  // namespace detail

int64_t set_deferred_budget(int64_t bytes) {
    std::vector<std::shared_ptr<const Metafile>> freed;
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    const int64_t before = s.budget;
    s.budget = std::max<int64_t>(bytes, 0);
    s.last_paint = 0;  // the new budget holds at once; the next paints raise the bound as they need
    s.trim_kept(freed, nullptr);
    return before;
}

namespace {

int64_t bytes_on(DrawnList DrawnStore::*list) {
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    return (s.*list).bytes;
}

}  // namespace

int64_t deferred_bytes() { return bytes_on(&DrawnStore::kept); }

DrawingsNotKept::DrawingsNotKept() {
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    ++s.not_kept;
}

DrawingsNotKept::~DrawingsNotKept() {
    std::vector<std::shared_ptr<const Metafile>> freed;  // freed after the lock
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    if (--s.not_kept == 0) s.trim_passing(0, freed, nullptr);
}

namespace detail {

int64_t passing_bytes() { return bytes_on(&DrawnStore::passing); }

void give_up_passing() {
    std::vector<std::shared_ptr<const Metafile>> freed;  // freed after the lock
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    s.trim_passing(0, freed, nullptr);
}

bool drawings_kept() {
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    return s.not_kept == 0;
}

PaintInProgress::PaintInProgress() {
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    from = ++s.uses;  // later than every paint running: the list stays oldest first
    s.paints.push_back(this);
}

PaintInProgress::~PaintInProgress() {
    std::vector<std::shared_ptr<const Metafile>> freed;  // freed after the lock
    DrawnStore& s = store();
    std::lock_guard lock(s.mutex);
    const auto at = std::find(s.paints.begin(), s.paints.end(), this);
    const bool oldest = at == s.paints.begin();
    s.paints.erase(at);
    // A paint played inside another, or ended while an older one runs, leaves
    // the bound to that one: what it used is counted there too.
    if (oldest && s.not_kept == 0 && used > 0) s.last_paint = used;
    s.trim_kept(freed, nullptr);
}

}  // namespace detail

namespace {

PenInfo pen_info(const PenData* p) {
    if (!p) return PenInfo{PenNull, 0, 0};
    return PenInfo{p->style, p->width, p->colour};
}

BrushInfo brush_info(const BrushData* b) {
    if (!b) return BrushInfo{BrushKind::Null, 0, 0};
    return BrushInfo{b->kind, b->hatch, b->colour};
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void list_commands(const Metafile& m, bool flatten, Offset off, const Style& inherited, uint32_t inherits,
                   std::vector<RecordedCommand>& out) {
    for (const MetaCommand& cmd : m.commands) {
        const MetaState& s = m.states[cmd.state];
        // Modes still open after the enclosing recordings take the outer values.
        Style st;
        st.mix = (s.inherit & InheritMix) ? inherited.mix : s.mix;
        st.bk_mode = (s.inherit & InheritBkMode) ? inherited.bk_mode : s.bk_mode;
        st.bk_colour = (s.inherit & InheritBkColour) ? inherited.bk_colour : s.bk_colour;
        st.text_colour = (s.inherit & InheritTextColour) ? inherited.text_colour : s.text_colour;
        st.fill_mode = (s.inherit & InheritFillMode) ? inherited.fill_mode : s.fill_mode;
        const uint32_t open = s.inherit & inherits;
        const Offset o{off.x + s.origin.x, off.y + s.origin.y};
        if (cmd.kind == CommandKind::Play && flatten) {
            if (const std::shared_ptr<const Metafile> nested = contents_of(*m.nested[cmd.extra].object))
                list_commands(*nested, true, o, st, open, out);
            continue;
        }
        RecordedCommand r;
        r.kind = cmd.kind;
        const Point* p = m.points.data() + cmd.first;
        const uint32_t points = cmd.kind == CommandKind::Play ? 0 : cmd.count;
        for (uint32_t i = 0; i < points; ++i) {
            // Blit sizes are sizes, not places.
            const bool size = cmd.kind == CommandKind::Blit && (i == 1 || i == 3);
            r.points.push_back(size ? p[i] : Point{clamp32(p[i].x + o.x), clamp32(p[i].y + o.y)});
        }
        r.pen = pen_info(s.pen.get());
        r.brush = brush_info(s.brush.get());
        r.mix_mode = st.mix;
        r.background_mode = st.bk_mode;
        r.background_colour = st.bk_colour;
        r.text_colour = st.text_colour;
        r.fill_mode = st.fill_mode;
        r.inherits = static_cast<int32_t>(open);
        if (cmd.kind == CommandKind::SetPixel) r.colour = static_cast<Colour>(cmd.extra);
        if (cmd.kind == CommandKind::TextOut) {
            r.text = m.texts[cmd.extra];
            if (s.font) r.font = s.font->spec;
        }
        if (cmd.kind == CommandKind::Play) {
            r.nested = static_cast<Handle>(cmd.count);
            r.points.push_back(Point{clamp32(o.x), clamp32(o.y)});
        }
        out.push_back(std::move(r));
    }
}

}  // namespace

std::vector<RecordedCommand> metafile_commands(Handle metafile, bool flatten) {
    std::vector<RecordedCommand> out;
    auto* mf = find_raw_as<MetafileObject>(metafile, HandleKind::Metafile);
    if (!mf) return out;
    if (const std::shared_ptr<const Metafile> contents = contents_of(*mf))
        list_commands(*contents, flatten, Offset{}, Style{}, InheritAll, out);
    return out;
}

Handle create_deferred_recording(const Rect& reach, std::function<void(Handle dc)> draw) {
    if (!draw) return kNoHandle;
    auto mf = std::allocate_shared<MetafileObject>(platform::detail::SlabAllocator<MetafileObject>());
    mf->left = reach.left, mf->top = reach.top, mf->right = reach.right, mf->bottom = reach.bottom;
    mf->has_bounds = reach.right > reach.left && reach.bottom > reach.top;
    mf->draw = std::move(draw);
    return platform::detail::add_handle(HandleKind::Metafile, std::move(mf));
}

bool metafile_reach(Handle metafile, Rect* reach) {
    auto* mf = find_raw_as<MetafileObject>(metafile, HandleKind::Metafile);
    if (!mf || !mf->has_bounds) return false;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    if (reach) *reach = Rect{clamp(mf->left), clamp(mf->top), clamp(mf->right), clamp(mf->bottom)};
    return true;
}

}  // namespace platform::gdi
