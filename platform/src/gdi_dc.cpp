// Device contexts: creation, selection, state, and the drawing calls, which
// either paint on the DC's canvas or append a command to its recording.
#include <QWidget>
#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <mutex>

#include "gdi_dc.h"
#include "gdi_bands.h"
#include "gdi_kept_view.h"
#include "handle_table.h"
#include "slab.h"

namespace platform::gdi {

using namespace detail;
using platform::detail::find_as;
using platform::detail::find_raw_as;

namespace detail {

// Returns a borrowed pointer, or null for a handle that is no live DC. The functions below test it
// before use, and nothing may keep it past the removal of the handle.
DcObject* find_dc(Handle dc) { return find_raw_as<DcObject>(dc, HandleKind::DC); }

// The copy of `cur` shares ownership of the pen, brush and font, so a snapshot keeps them alive,
// but it leaves their `selected` counts alone. Of the saved states it takes the depth, not their
// contents.
std::optional<DcSnapshot> dc_snapshot(Handle dc) {
    const DcObject* d = find_dc(dc);
    if (!d) return std::nullopt;
    return DcSnapshot{d->cur, d->saved.size()};
}

// Compares objects by address and handle, not by content, so two pens that look alike still count
// as different. Saved states are compared by depth alone: a restore followed by a new save at the
// same depth goes unnoticed here.
bool same_state(const DcSnapshot& a, const DcSnapshot& b) {
    const Selection& x = a.cur;
    const Selection& y = b.cur;
    return a.saved == b.saved && x.pen == y.pen && x.pen_h == y.pen_h && x.brush == y.brush &&
           x.brush_h == y.brush_h && x.font == y.font && x.font_h == y.font_h && x.mix == y.mix &&
           x.bk_mode == y.bk_mode && x.bk_colour == y.bk_colour && x.text_colour == y.text_colour &&
           x.fill_mode == y.fill_mode && x.origin.x == y.origin.x && x.origin.y == y.origin.y &&
           x.pos.x == y.pos.x && x.pos.y == y.pos.y && x.set == y.set;
}

namespace {

// Large command lists of recordings that are gone, kept for the next
// recordings: rebuilding a layer of many objects then writes into memory that
// is already there.
template <class T>
class ListPool {
public:
    // The pool is allocated once and not destroyed, so a recording that ends during program
    // shutdown can still hand its lists back.
    static ListPool& instance() {
        static ListPool* p = new ListPool;
        return *p;
    }
    // Hands out the list given back last. It has no elements but keeps its capacity; with an empty
    // pool the caller gets an ordinary vector that has to grow.
    std::vector<T> take() {
        std::lock_guard lock(mutex_);
        if (lists_.empty()) return {};
        std::vector<T> v = std::move(lists_.back());
        lists_.pop_back();
        return v;
    }
    // A list below the size limit is left untouched for its owner to free. With the pool full, the
    // list comes back cleared but still owning its memory, so the caller must be about to drop or
    // overwrite it.
    void give(std::vector<T>& v) {
        if (v.capacity() < kKeepFrom) return;
        // A nested recording that ends here runs ~Metafile, which calls give() on this same pool.
        // std::mutex can't be locked twice by one thread, so moving this line below the lock could
        // hang.
        v.clear();  // outside the lock: clearing may end nested recordings
        std::lock_guard lock(mutex_);
        if (lists_.size() < kLists) lists_.push_back(std::move(v));
    }

private:
    // Both limits hold for each element type separately, and the capacity is counted in elements,
    // not bytes.
    static constexpr size_t kKeepFrom = 4096, kLists = 4;
    std::mutex mutex_;
    std::vector<std::vector<T>> lists_;
};

}  // namespace

// Both lists may start with the capacity of an earlier recording. The destructor is the other half
// of this and offers them back, unless take_recording has already cut them to size.
Metafile::Metafile() {
    commands = ListPool<MetaCommand>::instance().take();
    nested = ListPool<NestedPlay>::instance().take();
}

Metafile::~Metafile() {
    ListPool<MetaCommand>::instance().give(commands);
    ListPool<NestedPlay>::instance().give(nested);
}

namespace {

// Closes the open chunk and those after it up to (not including) chunk `index`.
void close_chunks(Metafile& m, size_t index) {
    // The first round stores the open chunk, and further rounds store empty ones. With 1 chunk
    // stored and `index` 3, the open chunk becomes number 1 and an empty one number 2. The
    // numbering thus stays tied to command numbers even when commands in between reported no
    // bounds.
    while (m.chunks.size() < index) {
        m.chunks.push_back(m.open_chunk);
        m.open_chunk = CommandChunk{};
    }
}

// The chunk of a recording's last command.
CommandChunk& last_chunk(Metafile& m) {
    // The callers below describe the command just appended, so the command has to be in the list
    // before its bounds or flags are reported. Reported earlier, they would land on the previous
    // command and perhaps on the previous chunk.
    assert(!m.commands.empty());
    // Chunks are closed late, when a command of a later chunk first reports something. With k
    // commands a chunk, command k - 1 gives index 0 and command k gives index 1, which closes
    // chunk 0.
    close_chunks(m, (m.commands.size() - 1) / CommandChunk::kCommandsAChunk);
    return m.open_chunk;
}

// Chunk boxes are stored in 32 bits while the recording's whole box is kept in 64, so chunk edges
// are held at the ends of the range instead of wrapping round.
int32_t clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Ends the chunk bookkeeping, so it has to run after the last command. A recording that fits in
// one chunk keeps no chunk list at all; its overall bounds are still there.
void Metafile::finish_chunks() {
    constexpr size_t k = CommandChunk::kCommandsAChunk;
    if (commands.size() <= k) {
        chunks = {};
    } else {
        // Rounds up so that a partly filled last chunk is stored too: k + 1 commands give 2k / k =
        // 2 chunks, and exactly 2k commands also give 2.
        close_chunks(*this, (commands.size() + k - 1) / k);
        chunks.shrink_to_fit();
    }
    open_chunk = CommandChunk{};
}

// Flags the chunk of the last command as one whose box does not tell all that it may touch. Text
// uses this, and so does a nested play without bounds.
void Metafile::reach_unknown() { last_chunk(*this).always = true; }

void Metafile::sets_position() {
    // A later call in the same chunk overwrites the number, so the chunk ends up with the index of
    // its last command that set the position.
    last_chunk(*this).last_position = static_cast<uint32_t>(commands.size() - 1);
}

void Metafile::add_bounds(int64_t l, int64_t t, int64_t r, int64_t b) {
    // Boxes are half open, with right and bottom just outside. An empty or reversed box adds
    // nothing and leaves the bounds unset if they were.
    if (r <= l || b <= t) return;
    CommandChunk& c = last_chunk(*this);
    // An empty chunk box means that no bounds have come in yet, so the first box is taken as it
    // is. Joining it with the zeros of a fresh chunk would stretch it to the point (0, 0).
    if (c.right <= c.left || c.bottom <= c.top) {
        c.left = clamped(l), c.top = clamped(t), c.right = clamped(r), c.bottom = clamped(b);
    } else {
        c.left = std::min(c.left, clamped(l)), c.top = std::min(c.top, clamped(t));
        c.right = std::max(c.right, clamped(r)), c.bottom = std::max(c.bottom, clamped(b));
    }
    if (!has_bounds) {
        left = l, top = t, right = r, bottom = b;
        has_bounds = true;
        return;
    }
    // The joined box covers both: (0, 0, 10, 10) and then (5, -2, 8, 4) give (0, -2, 10, 10).
    left = std::min(left, l), top = std::min(top, t);
    right = std::max(right, r), bottom = std::max(bottom, b);
}

}  // namespace detail

namespace {

// A default surface for memory DCs without a bitmap of their own.
Handle default_bitmap() {
    // Made on first use and then shared by the memory DCs. The `stock` mark lets many DCs hold it
    // at once, because the one-DC rule in select_object and the `selected_in` bookkeeping both
    // skip stock bitmaps.
    static const Handle h = [] {
        auto obj = std::make_shared<BitmapObject>();
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(0xFF000000u);
        obj->canvas.reset(std::move(one));
        obj->stock = true;
        return platform::detail::add_handle(HandleKind::Bitmap, std::move(obj), true);
    }();
    return h;
}

void select_into(Selection& s, HandleKind kind, Handle h, std::shared_ptr<GdiObject> obj) {
    // The old object's count goes down before the new one's goes up, so selecting the same object
    // again leaves its count unchanged. The casts are unchecked: `kind` must be the true kind of
    // `obj`. A null `obj` empties the slot.
    switch (kind) {
    case HandleKind::Pen:
        if (s.pen) --s.pen->selected;
        s.pen = std::static_pointer_cast<PenObject>(obj);
        s.pen_h = h;
        if (s.pen) ++s.pen->selected;
        break;
    case HandleKind::Brush:
        if (s.brush) --s.brush->selected;
        s.brush = std::static_pointer_cast<BrushObject>(obj);
        s.brush_h = h;
        if (s.brush) ++s.brush->selected;
        break;
    case HandleKind::Font:
        if (s.font) --s.font->selected;
        s.font = std::static_pointer_cast<FontObject>(obj);
        s.font_h = h;
        if (s.font) ++s.font->selected;
        break;
    default: break;
    }
}

void select_defaults(Selection& s) {
    // The kind is read from each stock handle, so select_into picks the right slot whatever the
    // order of this list.
    for (int32_t which : {int32_t(StockBlackPen), int32_t(StockWhiteBrush), int32_t(StockSystemFont)}) {
        const Handle h = stock_object(which);
        const HandleKind kind = handle_kind(h);
        select_into(s, kind, h, std::static_pointer_cast<GdiObject>(platform::detail::find_handle(h, kind)));
    }
}

// Takes the DC's objects out of their slots so that their `selected` counts drop. Letting the
// Selection die without this would free the references but leave the counts too high.
void release_selection(Selection& s) {
    select_into(s, HandleKind::Pen, kNoHandle, nullptr);
    select_into(s, HandleKind::Brush, kNoHandle, nullptr);
    select_into(s, HandleKind::Font, kNoHandle, nullptr);
}

Handle register_dc(std::shared_ptr<DcObject> dc, bool permanent = false) {
    // The pointer is taken before the move empties `dc`, and is used only once the table has
    // accepted the object. The DC has to know its own handle, because bitmaps store it in
    // `selected_in`.
    DcObject* raw = dc.get();
    const Handle h = platform::detail::add_handle(HandleKind::DC, std::move(dc), permanent);
    if (h != kNoHandle) raw->self = h;
    return h;
}

std::shared_ptr<DcObject> new_dc(DcType type) {
    auto dc = std::make_shared<DcObject>();
    dc->type = type;
    select_defaults(dc->cur);
    // In this code restyle() follows every change of pen, brush, font, mix, colours or modes,
    // since canvas drawing reads style() and not `cur`. A new setter for such a value has to call
    // it too.
    dc->restyle();
    return dc;
}

void set_memory_bitmap(DcObject& dc, Handle h, std::shared_ptr<BitmapObject> bmp) {
    // The old bitmap is released before the new one is marked. When both are the same bitmap, the
    // mark thus ends as this DC and not as kNoHandle.
    if (dc.bitmap && !dc.bitmap->stock) dc.bitmap->selected_in = kNoHandle;
    dc.bitmap = std::move(bmp);
    dc.bitmap_h = h;
    if (dc.bitmap && !dc.bitmap->stock) dc.bitmap->selected_in = dc.self;
}

// A null pointer is accepted only with a count of zero. The upper limit also keeps later size and
// index sums small.
bool valid_points(const Point* p, int32_t n) { return n >= 0 && n <= kMaxPoints && (n == 0 || p); }

// After a draw on a canvas: windows repaint.
void drew(DcObject& d) {
    if (d.type == DcType::Window && d.window) d.window->drew();
}

Offset origin_of(const DcObject& d) { return Offset{d.cur.origin.x, d.cur.origin.y}; }

// ---- recording ---------------------------------------------------------------------
int64_t pen_reach(const PenData* pen) {
    // The negative value tells bound_points to add no bounds at all, which differs from a reach of
    // 0, where the points' own pixels still count.
    if (!pen || pen->style == PenNull) return -1;  // draws nothing
    // Half the width plus a margin of 2 pixels: width 5 gives 4 and width 10 gives 7. Widths of 1
    // or less give 1.
    return pen->width <= 1 ? 1 : pen->width / 2 + 2;
}

// The states a new command's state is looked for among, besides the last
// command's: the latest ones. A patterned line's figures alternate between a
// few states (a fill in one brush, its outline, a fill in the other brush),
// which then are kept once each rather than once a command.
constexpr size_t kStatesLookedAt = 4;

// The index of the recording's state for the DC's current state (a new entry
// only when it is none of the states looked at).
uint32_t record_state(DcObject& d, const std::shared_ptr<const BrushData>* brush_override = nullptr) {
    Metafile& m = *d.recording;
    const Selection& c = d.cur;
    const PenData* pen = c.pen ? c.pen->data.get() : nullptr;
    const std::shared_ptr<const BrushData>& brush =
        brush_override ? *brush_override : (c.brush ? c.brush->data : std::shared_ptr<const BrushData>());
    const FontData* font = c.font ? c.font->data.get() : nullptr;
    // Marks the attributes that this DC was not explicitly given. A DC that has set just its mix
    // mode gets every inherit bit but that one.
    const uint32_t inherit = InheritAll & ~c.set;
    // A state holds its objects' data, so data at the same address is the same data.
    auto same = [&](const MetaState& k) {
        return k.pen.get() == pen && k.brush == brush && k.font.get() == font && k.mix == c.mix &&
               k.bk_mode == c.bk_mode && k.bk_colour == c.bk_colour && k.text_colour == c.text_colour &&
               k.fill_mode == c.fill_mode && k.inherit == inherit && k.origin == c.origin;
    };
    // The last command may use a state older than the latest few, so it is tried on its own first.
    // This is also the cheapest hit when many commands in a row share one state.
    if (!m.commands.empty()) {
        const uint32_t previous = m.commands.back().state;
        if (same(m.states[previous])) return previous;
    }
    const size_t n = m.states.size();
    // Walks back from the newest state. With n = 6 it looks at indexes 5, 4, 3 and 2, and with n =
    // 2 at 1 and 0. The std::min keeps the unsigned subtraction from wrapping when there are fewer
    // states than that.
    for (size_t i = n; i > n - std::min(n, kStatesLookedAt); --i)
        if (same(m.states[i - 1])) return static_cast<uint32_t>(i - 1);
    // The new state shares ownership of the pen, brush and font data, so the recording stays
    // playable after the objects' handles are deleted.
    MetaState s;
    if (c.pen) s.pen = c.pen->data;
    s.brush = brush;
    if (c.font) s.font = c.font->data;
    s.mix = c.mix;
    s.bk_mode = c.bk_mode;
    s.bk_colour = c.bk_colour;
    s.text_colour = c.text_colour;
    s.fill_mode = c.fill_mode;
    s.inherit = inherit;
    s.origin = c.origin;
    m.states.push_back(std::move(s));
    return static_cast<uint32_t>(m.states.size() - 1);
}

// Appends one command and copies its points to the shared list, where the command finds them by
// first index and count. `extra` is often an index into a side list, so callers pass that list's
// size before they append the entry. A null `p` is fine when `n` is 0.
void record(DcObject& d, CommandKind kind, const Point* p, int32_t n, uint32_t extra = 0,
            const std::shared_ptr<const BrushData>* brush = nullptr) {
    Metafile& m = *d.recording;
    const uint32_t state = record_state(d, brush);
    const uint32_t first = static_cast<uint32_t>(m.points.size());
    m.points.insert(m.points.end(), p, p + n);
    m.commands.push_back(MetaCommand{kind, state, first, static_cast<uint32_t>(n), extra});
}

// Bounds of points (logical) moved by the origin and grown by `reach`.
void bound_points(DcObject& d, const Point* p, int32_t n, int64_t reach) {
    // A negative reach stands for a pen that draws nothing, so the command stays recorded but adds
    // no bounds.
    if (n <= 0 || reach < 0) return;
    int64_t l = p[0].x, r = l, t = p[0].y, b = t;
    for (int32_t i = 1; i < n; ++i) {
        l = std::min<int64_t>(l, p[i].x), r = std::max<int64_t>(r, p[i].x);
        t = std::min<int64_t>(t, p[i].y), b = std::max<int64_t>(b, p[i].y);
    }
    const int64_t ox = d.cur.origin.x, oy = d.cur.origin.y;
    // The extra 1 turns the last covered pixel into a half-open edge. A line from (0, 0) to (10,
    // 0) with reach 1 and no origin gives (-1, -1, 12, 2). The sums are in 64 bits, so coordinates
    // near the limits do not wrap.
    d.recording->add_bounds(l + ox - reach, t + oy - reach, r + ox + reach + 1, b + oy + reach + 1);
}

}  // namespace

// ---- creation ------------------------------------------------------------------------
Handle create_memory_dc(Handle compatible) {
    // The handle is only checked for its kind; no state or size is taken over from that DC.
    if (compatible != kNoHandle && handle_kind(compatible) != HandleKind::DC) return kNoHandle;
    auto dc = new_dc(DcType::Memory);
    DcObject* raw = dc.get();
    const Handle h = register_dc(std::move(dc));
    // `raw` may be used below because the handle table now holds the object. After a failed
    // registration it must not be touched.
    if (h == kNoHandle) return kNoHandle;
    const Handle def = default_bitmap();
    set_memory_bitmap(*raw, def, find_as<BitmapObject>(def, HandleKind::Bitmap));
    return h;
}

Handle create_recording_dc() {
    auto dc = new_dc(DcType::Recording);
    dc->recording = std::make_shared<Metafile>();
    return register_dc(std::move(dc));
}

Handle screen_dc() {
    // One shared DC, created on first use with a 1 by 1 canvas of its own and registered as
    // permanent. delete_dc refuses it.
    static const Handle h = [] {
        auto dc = new_dc(DcType::Screen);
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(0xFF000000u);
        dc->own = std::make_unique<Canvas>(std::move(one));
        return register_dc(std::move(dc), true);
    }();
    return h;
}

namespace detail {

Handle create_window_dc(std::shared_ptr<WindowSurface> surface) {
    auto dc = new_dc(DcType::Window);
    dc->window = std::move(surface);
    return register_dc(std::move(dc));
}

// The way to end a window's DC, as delete_dc refuses that type. Handles of other DC types are
// ignored.
void delete_window_dc(Handle dc) {
    DcObject* d = find_dc(dc);
    if (!d || d->type != DcType::Window) return;
    release_selection(d->cur);
    d->restyle();
    d->saved.clear();
    d->window.reset();
    platform::detail::remove_handle(dc, HandleKind::DC);
}

}  // namespace detail

namespace {

bool destroy_dc(Handle dc, DcObject& d) {
    // Everything is given up while the object is still there, and the handle goes last, since `d`
    // may be destroyed with it. Callers must not use their pointer afterwards.
    release_selection(d.cur);
    d.restyle();
    d.saved.clear();
    // Clears the bitmap's `selected_in`, without which no other DC could select that bitmap again.
    if (d.type == DcType::Memory) set_memory_bitmap(d, kNoHandle, nullptr);
    return platform::detail::remove_handle(dc, HandleKind::DC);
}

}  // namespace

bool delete_dc(Handle dc) {
    DcObject* d = find_dc(dc);
    if (!d || d->type == DcType::Screen || d->type == DcType::Window) return false;
    return destroy_dc(dc, *d);
}

Handle close_recording(Handle recording_dc) {
    DcObject* d = find_dc(recording_dc);
    if (!d || d->type != DcType::Recording || !d->recording) return kNoHandle;
    auto mf = std::allocate_shared<MetafileObject>(platform::detail::SlabAllocator<MetafileObject>());
    // The reference stays good after the move below, because the move passes on ownership and
    // leaves the Metafile where it is.
    Metafile& m = *d->recording;
    m.finish_chunks();
    // The bounds are copied to the handle's object because play_metafile reads them there when it
    // nests a recording, without opening the contents.
    mf->left = m.left, mf->top = m.top, mf->right = m.right, mf->bottom = m.bottom;
    mf->has_bounds = m.has_bounds;
    mf->meta = std::shared_ptr<const Metafile>(std::move(d->recording));
    const Handle h = platform::detail::add_handle(HandleKind::Metafile, std::move(mf));
    // The DC goes away whether or not a handle could be made, so a caller that gets kNoHandle from
    // here can't go on recording or try again.
    destroy_dc(recording_dc, *d);
    return h;
}

namespace detail {

namespace {

// A list cut to its size; a large one of the pool goes back to it.
template <class T>
void fit_pooled(std::vector<T>& v) {
    // With no spare room there is nothing to gain, and the list stays where it is.
    if (v.capacity() == v.size()) return;
    std::vector<T> fitted(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    // shrink_to_fit would free the large block. Here the elements move to a list of exact size
    // first, so the old block can serve a later recording; a small one is freed by the assignment
    // that follows.
    ListPool<T>::instance().give(v);
    v = std::move(fitted);
}

}  // namespace

// Ends a recording like close_recording, but hands the contents straight to the caller with no
// handle made. The contents are moved out first, so destroying the DC does not end them.
std::shared_ptr<Metafile> take_recording(Handle recording_dc) {
    DcObject* d = find_dc(recording_dc);
    if (!d || d->type != DcType::Recording || !d->recording) return nullptr;
    std::shared_ptr<Metafile> m = std::move(d->recording);
    destroy_dc(recording_dc, *d);
    m->finish_chunks();
    // The drawing is kept for the plays to come: its lists hold what it
    // draws and no room to grow (a drawing's lists had a quarter of their
    // room unused, and some the whole of a large list left by another).
    fit_pooled(m->commands);
    fit_pooled(m->nested);
    m->points.shrink_to_fit();
    m->states.shrink_to_fit();
    m->texts.shrink_to_fit();
    m->regions.shrink_to_fit();
    m->blits.shrink_to_fit();
    return m;
}

}  // namespace detail

int save_dc(Handle dc) {
    DcObject* d = find_dc(dc);
    if (!d) return 0;
    // What is saved is the Selection, so a memory DC's bitmap is not covered and stays as it is on
    // restore.
    d->saved.push_back(d->cur);
    Selection& s = d->saved.back();
    (void)s;  // saved selections hold their objects but do not count as selected
    // The new depth doubles as the level to pass to restore_dc, counted from 1, which leaves 0
    // free to report failure.
    return static_cast<int>(d->saved.size());
}

bool restore_dc(Handle dc, int saved) {
    DcObject* d = find_dc(dc);
    if (!d || saved == 0) return false;
    const int n = static_cast<int>(d->saved.size());
    // Negative values count back from the newest save. With 3 saved, -1 gives level 3 and -3 gives
    // level 1, while -4 gives 0 and is refused.
    const int level = saved < 0 ? n + 1 + saved : saved;
    if (level < 1 || level > n) return false;
    // Copied because the resize below destroys this entry, along with the ones saved after it.
    Selection next = d->saved[level - 1];
    d->saved.resize(level - 1);
    Selection& c = d->cur;
    // The objects go through select_into so that the `selected` counts follow. Assigning the whole
    // Selection at once would leave the old objects counted and the restored ones not.
    select_into(c, HandleKind::Pen, next.pen_h, next.pen);
    select_into(c, HandleKind::Brush, next.brush_h, next.brush);
    select_into(c, HandleKind::Font, next.font_h, next.font);
    c.mix = next.mix;
    c.bk_mode = next.bk_mode;
    c.bk_colour = next.bk_colour;
    c.text_colour = next.text_colour;
    c.fill_mode = next.fill_mode;
    c.origin = next.origin;
    c.pos = next.pos;
    // The record of explicitly set attributes goes back as well, so an attribute set since the
    // save is inherited again in later recorded states.
    c.set = next.set;
    d->restyle();
    return true;
}

Handle select_object(Handle dc, Handle object) {
    DcObject* d = find_dc(dc);
    if (!d) return kNoHandle;
    const HandleKind kind = handle_kind(object);
    switch (kind) {
    case HandleKind::Pen:
    case HandleKind::Brush:
    case HandleKind::Font: {
        auto obj = std::static_pointer_cast<GdiObject>(platform::detail::find_handle(object, kind));
        if (!obj) return kNoHandle;
        Selection& c = d->cur;
        // Read before select_into overwrites it. Callers can pass the returned handle back in to
        // undo the selection.
        const Handle previous = kind == HandleKind::Pen ? c.pen_h : kind == HandleKind::Brush ? c.brush_h : c.font_h;
        select_into(c, kind, object, std::move(obj));
        d->restyle();
        return previous;
    }
    case HandleKind::Bitmap: {
        if (d->type != DcType::Memory) return kNoHandle;
        auto bmp = find_as<BitmapObject>(object, HandleKind::Bitmap);
        if (!bmp) return kNoHandle;
        // A bitmap belongs to one memory DC at a time. Selecting it again into the DC that holds
        // it is allowed, and stock bitmaps are exempt.
        if (!bmp->stock && bmp->selected_in != kNoHandle && bmp->selected_in != dc) return kNoHandle;
        const Handle previous = d->bitmap_h;
        set_memory_bitmap(*d, object, std::move(bmp));
        return previous;
    }
    default: return kNoHandle;
    }
}

Handle current_object(Handle dc, HandleKind kind) {
    DcObject* d = find_dc(dc);
    if (!d) return kNoHandle;
    switch (kind) {
    case HandleKind::Pen: return d->cur.pen_h;
    case HandleKind::Brush: return d->cur.brush_h;
    case HandleKind::Font: return d->cur.font_h;
    case HandleKind::Bitmap: return d->type == DcType::Memory ? d->bitmap_h : kNoHandle;
    default: return kNoHandle;
    }
}

// ---- state ---------------------------------------------------------------------------
int32_t set_mix_mode(Handle dc, int32_t mode) {
    DcObject* d = find_dc(dc);
    if (!d || mode < MixBlack || mode > MixWhite) return 0;
    const int32_t previous = d->cur.mix;
    d->cur.mix = mode;
    d->restyle();
    // The bit is set even when the mode did not change: a recording then keeps this value as its
    // own instead of inheriting one.
    d->cur.set |= InheritMix;
    return previous;
}

int32_t get_mix_mode(Handle dc) {
    DcObject* d = find_dc(dc);
    return d ? d->cur.mix : 0;
}

int32_t set_background_mode(Handle dc, int32_t mode) {
    DcObject* d = find_dc(dc);
    if (!d || (mode != BkTransparent && mode != BkOpaque)) return 0;
    const int32_t previous = d->cur.bk_mode;
    d->cur.bk_mode = mode;
    d->restyle();
    d->cur.set |= InheritBkMode;
    return previous;
}

int32_t get_background_mode(Handle dc) {
    DcObject* d = find_dc(dc);
    return d ? d->cur.bk_mode : 0;
}

Colour set_background_colour(Handle dc, Colour colour) {
    DcObject* d = find_dc(dc);
    // Tested before the mask below, because cutting the value to 24 bits would make the invalid
    // marker look like an ordinary colour.
    if (!d || colour == kInvalidColour) return kInvalidColour;
    const Colour previous = d->cur.bk_colour;
    d->cur.bk_colour = colour & 0xFFFFFF;
    d->restyle();
    d->cur.set |= InheritBkColour;
    return previous;
}

Colour set_text_colour(Handle dc, Colour colour) {
    DcObject* d = find_dc(dc);
    if (!d || colour == kInvalidColour) return kInvalidColour;
    const Colour previous = d->cur.text_colour;
    d->cur.text_colour = colour & 0xFFFFFF;
    d->restyle();
    d->cur.set |= InheritTextColour;
    return previous;
}

int32_t set_poly_fill_mode(Handle dc, int32_t mode) {
    DcObject* d = find_dc(dc);
    if (!d || (mode != FillAlternate && mode != FillWinding)) return 0;
    const int32_t previous = d->cur.fill_mode;
    d->cur.fill_mode = mode;
    d->restyle();
    d->cur.set |= InheritFillMode;
    return previous;
}

bool set_viewport_origin(Handle dc, int32_t x, int32_t y, Point* previous) {
    DcObject* d = find_dc(dc);
    if (!d) return false;
    if (previous) *previous = d->cur.origin;
    // No restyle and no command are needed: the drawing calls pass the origin along separately,
    // and a recording picks it up in the state of its next command.
    d->cur.origin = Point{x, y};
    return true;
}

bool get_viewport_origin(Handle dc, Point* origin) {
    DcObject* d = find_dc(dc);
    if (!d || !origin) return false;
    *origin = d->cur.origin;
    return true;
}

// ---- drawing ---------------------------------------------------------------------------
bool move_to(Handle dc, int32_t x, int32_t y, Point* previous) {
    DcObject* d = find_dc(dc);
    if (!d) return false;
    if (previous) *previous = d->cur.pos;
    d->cur.pos = Point{x, y};
    // A recorded state has no position, so the move must become a command of its own. It paints
    // nothing and therefore adds no bounds.
    if (d->type == DcType::Recording) {
        const Point p{x, y};
        record(*d, CommandKind::MoveTo, &p, 1);
        d->recording->sets_position();
    }
    return true;
}

bool line_to(Handle dc, int32_t x, int32_t y) {
    DcObject* d = find_dc(dc);
    if (!d) return false;
    // Both ends are taken before the position moves. The position advances even when there turns
    // out to be no canvas and the call returns false.
    const Point seg[2] = {d->cur.pos, Point{x, y}};
    d->cur.pos = seg[1];
    if (d->type == DcType::Recording) {
        // Only the end point is stored; the start is whatever position the commands before it
        // left. The bounds still need both ends, hence `seg` below.
        record(*d, CommandKind::LineTo, &seg[1], 1);
        d->recording->sets_position();
        bound_points(*d, seg, 2, pen_reach(d->cur.pen ? d->cur.pen->data.get() : nullptr));
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    render_polyline(*c, d->style(), seg, 2, origin_of(*d), false);
    drew(*d);
    return true;
}

bool polyline(Handle dc, const Point* points, int32_t count) {
    DcObject* d = find_dc(dc);
    // Unlike line_to, this neither reads nor moves the current position. Fewer than two points are
    // refused, even though valid_points accepts them.
    if (!d || !valid_points(points, count) || count < 2) return false;
    if (d->type == DcType::Recording) {
        record(*d, CommandKind::Polyline, points, count);
        bound_points(*d, points, count, pen_reach(d->cur.pen ? d->cur.pen->data.get() : nullptr));
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    render_polyline(*c, d->style(), points, count, origin_of(*d), false);
    drew(*d);
    return true;
}

namespace {

// Whether counts[0 .. n - 1] (n <= kMaxPoints) are none of them negative and
// add up to at most kMaxPoints, with the points there when there are any.
// Without a branch a count: there is one a figure of a pattern.
bool valid_counts(const Point* points, const int32_t* counts, int32_t n) {
    int64_t total = 0;
    int32_t lowest = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The sum can't overflow: fewer than 2^31 counts, each below 2^31, stay under 2^62. The
        // lowest value is tracked separately because a sum can hide a negative count, as 5 and -3
        // add up to a harmless 2.
        total += counts[i];
        lowest = std::min(lowest, counts[i]);
    }
    return lowest >= 0 && total <= kMaxPoints && (total == 0 || points);
}

}  // namespace

bool poly_polyline(Handle dc, const Point* points, const int32_t* counts, int32_t polylines) {
    DcObject* d = find_dc(dc);
    if (!d || polylines < 0 || polylines > kMaxPoints || (polylines > 0 && !counts)) return false;
    if (!valid_counts(points, counts, polylines)) return false;
    if (d->type == DcType::Recording) {
        const int64_t reach = pen_reach(d->cur.pen ? d->cur.pen->data.get() : nullptr);
        // The step advances `points` by the current count before `i` moves on, and it also runs
        // after `continue`. Lines that are too short are skipped, but their points are still
        // stepped over.
        for (int32_t i = 0; i < polylines; points += counts[i], ++i) {
            if (counts[i] < 2) continue;
            record(*d, CommandKind::Polyline, points, counts[i]);
            bound_points(*d, points, counts[i], reach);
        }
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    render_polylines(*c, d->style(), points, counts, polylines, origin_of(*d));
    drew(*d);
    return true;
}

bool polygon(Handle dc, const Point* points, int32_t count) {
    DcObject* d = find_dc(dc);
    if (!d || !valid_points(points, count) || count < 2) return false;
    if (d->type == DcType::Recording) {
        record(*d, CommandKind::Polygon, points, count);
        // A polygon without a visible pen can still be filled. The pen's -1 is therefore raised to
        // 1, or bound_points would leave the figure out of the bounds.
        bound_points(*d, points, count, std::max<int64_t>(pen_reach(d->cur.pen ? d->cur.pen->data.get() : nullptr), 1));
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    render_polygon(*c, d->style(), points, count, origin_of(*d));
    drew(*d);
    return true;
}

namespace {

bool box_shape(Handle dc, CommandKind kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DcObject* d = find_dc(dc);
    if (!d) return false;
    if (d->type == DcType::Recording) {
        // The corners are stored as given, possibly swapped. bound_points sorts them for the
        // bounds.
        const Point p[2] = {{left, top}, {right, bottom}};
        record(*d, kind, p, 2);
        bound_points(*d, p, 2, std::max<int64_t>(pen_reach(d->cur.pen ? d->cur.pen->data.get() : nullptr), 1));
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    const Offset o = origin_of(*d);
    if (kind == CommandKind::Rectangle)
        render_rectangle(*c, d->style(), left + o.x, top + o.y, right + o.x, bottom + o.y);
    else
        render_ellipse(*c, d->style(), left + o.x, top + o.y, right + o.x, bottom + o.y);
    drew(*d);
    return true;
}

}  // namespace

bool rectangle(Handle dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return box_shape(dc, CommandKind::Rectangle, left, top, right, bottom);
}

bool ellipse(Handle dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return box_shape(dc, CommandKind::Ellipse, left, top, right, bottom);
}

bool text_out(Handle dc, int32_t x, int32_t y, std::string_view text) {
    DcObject* d = find_dc(dc);
    if (!d || text.size() > static_cast<size_t>(kMaxTextBytes)) return false;
    if (!d->cur.font) return false;
    const std::string s(text);
    if (d->type == DcType::Recording) {
        Metafile& m = *d->recording;
        const Point p{x, y};
        // The index is the size before the push on the next line, so it points at the text about
        // to be added.
        record(*d, CommandKind::TextOut, &p, 1, static_cast<uint32_t>(m.texts.size()));
        m.texts.push_back(s);
        const Size size = measure_text(*d->cur.font->data, s);
        // Turned text may run in any direction from its start, so the box grows on all sides by
        // width plus height. At 40 by 10 the reach is 50 and the box runs from x - 50 to x + 91;
        // unturned it runs from x to x + 41.
        const int64_t reach = d->cur.font->data->spec.escapement % 3600 != 0 ? int64_t{size.cx} + size.cy : 0;
        const int64_t ox = d->cur.origin.x + int64_t{x}, oy = d->cur.origin.y + int64_t{y};
        // A width or height of zero counts as 1 here.
        m.add_bounds(ox - reach, oy - reach, ox + std::max<int64_t>(size.cx, 1) + reach + 1,
                     oy + std::max<int64_t>(size.cy, 1) + reach + 1);
        m.reach_unknown();  // a glyph may stand out of the text's box
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    render_text(*c, d->style(), int64_t{x} + d->cur.origin.x, int64_t{y} + d->cur.origin.y, s);
    drew(*d);
    return true;
}

bool text_extent(Handle dc, std::string_view text, Size* size) {
    DcObject* d = find_dc(dc);
    if (!d || !d->cur.font || !size || text.size() > static_cast<size_t>(kMaxTextBytes)) return false;
    *size = measure_text(*d->cur.font->data, std::string(text));
    return true;
}

Colour set_pixel(Handle dc, int32_t x, int32_t y, Colour colour) {
    DcObject* d = find_dc(dc);
    if (!d || colour == kInvalidColour) return kInvalidColour;
    colour &= 0xFFFFFF;
    if (d->type == DcType::Recording) {
        const Point p{x, y};
        // Here `extra` holds the colour itself, not an index.
        record(*d, CommandKind::SetPixel, &p, 1, static_cast<uint32_t>(colour));
        bound_points(*d, &p, 1, 0);
        return colour;
    }
    Canvas* c = d->canvas();
    if (!c) return kInvalidColour;
    const int64_t px = int64_t{x} + d->cur.origin.x, py = int64_t{y} + d->cur.origin.y;
    // On a canvas a pixel outside the surface is reported as a failure. A recording can't know its
    // surface yet, so it accepts any position.
    if (px < 0 || py < 0 || px >= c->width() || py >= c->height()) return kInvalidColour;
    render_set_pixel(*c, px, py, colour);
    drew(*d);
    return colour;
}

Colour get_pixel(Handle dc, int32_t x, int32_t y) {
    DcObject* d = find_dc(dc);
    if (!d) return kInvalidColour;
    const QImage* img = d->shown();
    if (!img) return kInvalidColour;
    // Added in 64 bits, so a large coordinate plus a large origin fails the range test below
    // instead of wrapping to a valid pixel.
    const int64_t px = int64_t{x} + d->cur.origin.x, py = int64_t{y} + d->cur.origin.y;
    if (px < 0 || py < 0 || px >= img->width() || py >= img->height()) return kInvalidColour;
    const auto* line = reinterpret_cast<const uint32_t*>(img->constScanLine(static_cast<int>(py)));
    return to_colour(line[px]);
}

bool stretch_blt(Handle dest, int32_t x, int32_t y, int32_t width, int32_t height, Handle source, int32_t source_x,
                 int32_t source_y, int32_t source_width, int32_t source_height, uint32_t rop) {
    DcObject* d = find_dc(dest);
    if (!d || width <= 0 || height <= 0) return false;
    const uint32_t code = (rop >> 16) & 0xFFu;
    // In a ternary raster code, bit 1 of a result's index is the source. The test compares results
    // that differ in that bit alone. Code 0xCC gives 0x33 against 0, so the source matters; 0xF0
    // gives 0x30 on both sides, so it does not.
    const bool uses_source = ((code >> 2) & 0x33u) != (code & 0x33u);
    const QImage* src = nullptr;
    int64_t sx = source_x, sy = source_y;
    // An operation that ignores the source does not look at its handle or size at all, so callers
    // may pass kNoHandle there.
    if (uses_source) {
        DcObject* s = find_dc(source);
        if (!s || source_width <= 0 || source_height <= 0) return false;
        src = s->shown();
        if (!src) return false;
        sx += s->cur.origin.x;
        sy += s->cur.origin.y;
    }
    const std::shared_ptr<const BrushData> brush = d->cur.brush ? d->cur.brush->data : nullptr;
    if (d->type == DcType::Recording) {
        // Keep a copy of the source pixels the blit reads.
        Metafile& m = *d->recording;
        BlitData blit;
        blit.rop = rop;
        if (src) {
            const QRect want(QPoint(static_cast<int>(std::clamp<int64_t>(sx, INT32_MIN / 2, INT32_MAX / 2)),
                                    static_cast<int>(std::clamp<int64_t>(sy, INT32_MIN / 2, INT32_MAX / 2))),
                             QSize(source_width, source_height));
            // Only the part inside the source surface is copied. A 20 by 10 area wanted at (-5, 0)
            // of a 100 by 100 image gives a 15 by 10 copy with `copy_origin` (5, 0).
            const QRect have = want.intersected(src->rect());
            blit.source = have.isEmpty() ? QImage() : src->copy(have);
            blit.copy_origin = have.isEmpty() ? QPoint() : have.topLeft() - want.topLeft();
            // Marks a blit whose source area missed the surface. An overlap lies inside the wanted
            // area, so its own offset can't be negative and the mark is unmistakable.
            if (blit.source.isNull()) blit.copy_origin = QPoint(-1, -1);
        }
        // The points double as plain storage here: target corner, target size, source corner,
        // source size.
        const Point p[4] = {{x, y}, {width, height}, {source_x, source_y}, {source_width, source_height}};
        record(*d, CommandKind::Blit, p, 4, static_cast<uint32_t>(m.blits.size()));
        m.blits.push_back(std::move(blit));
        const int64_t ox = d->cur.origin.x + int64_t{x}, oy = d->cur.origin.y + int64_t{y};
        m.add_bounds(ox, oy, ox + width, oy + height);
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    QImage same;
    // `same` is declared outside this block because `src` points to it until render_blit is done.
    if (src && src == &c->image()) {  // a blit within one surface reads the pixels as they were
        same = src->copy();
        src = &same;
    }
    render_blit(*c, int64_t{x} + d->cur.origin.x, int64_t{y} + d->cur.origin.y, width, height, src, sx, sy,
                source_width, source_height, rop, brush.get());
    drew(*d);
    return true;
}

bool bit_blt(Handle dest, int32_t x, int32_t y, int32_t width, int32_t height, Handle source, int32_t source_x,
             int32_t source_y, uint32_t rop) {
    // Equal sizes on both sides, so nothing is scaled.
    return stretch_blt(dest, x, y, width, height, source, source_x, source_y, width, height, rop);
}

bool fill_rect(Handle dc, const Rect& rect, Handle brush) {
    DcObject* d = find_dc(dc);
    auto* b = find_raw_as<BrushObject>(brush, HandleKind::Brush);
    if (!d || !b) return false;
    if (d->type == DcType::Recording) {
        const Point p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        // The brush goes in as an override for this command's state; the one selected in the DC
        // stays selected.
        record(*d, CommandKind::FillRect, p, 2, 0, &b->data);
        bound_points(*d, p, 2, 0);
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    const Offset o = origin_of(*d);
    int64_t l = rect.left, t = rect.top, r = rect.right, bt = rect.bottom;
    // Swapped edges are put in order for the canvas, while a recording stores them as given. The
    // edges are 64-bit, so adding the origin can't overflow.
    if (r < l) std::swap(l, r);
    if (bt < t) std::swap(t, bt);
    render_fill_rect(*c, *b->data, d->style(), l + o.x, t + o.y, r + o.x, bt + o.y);
    drew(*d);
    return true;
}

namespace {

// Records the fill of a shape with a brush.
void record_fill(DcObject& d, RegionRef shape, const BrushObject& brush) {
    Metafile& m = *d.recording;
    record(d, CommandKind::FillRegion, nullptr, 0, static_cast<uint32_t>(m.regions.size()), &brush.data);
    const PixelBox& box = shape->box;
    // A fill with an empty shape is still recorded, but it adds nothing to the bounds.
    if (!box.empty()) {
        const int64_t ox = d.cur.origin.x, oy = d.cur.origin.y;
        m.add_bounds(box.left + ox, box.top + oy, box.right + ox, box.bottom + oy);
    }
    // Comes last because the move empties `shape`, and `box` above refers into it. The command
    // already holds this entry's index.
    m.regions.push_back(std::move(shape));
}

}  // namespace

bool fill_region(Handle dc, Handle region, Handle brush) {
    const Handle handles[3] = {dc, region, brush};
    static constexpr HandleKind kinds[3] = {HandleKind::DC, HandleKind::Region, HandleKind::Brush};
    void* objects[3];
    // Looks the three handles up in one call. A handle that gives no object leaves a null, which
    // is tested just below.
    platform::detail::find_raw_each(handles, kinds, objects, 3);
    auto* d = static_cast<DcObject*>(objects[0]);
    auto* r = static_cast<RegionObject*>(objects[1]);
    auto* b = static_cast<BrushObject*>(objects[2]);
    if (!d || !r || !b) return false;
    if (d->type == DcType::Recording) {
        record_fill(*d, r->shape, *b);  // the shape as it is now: combining makes a new one
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    // A copy of the style, so the brush can be replaced for this one fill without touching the
    // DC's own.
    Style s = d->style();
    s.brush = b->data.get();
    render_fill_region(*c, s, *r->shape, origin_of(*d));
    drew(*d);
    return true;
}

namespace {

// The fill of a small polygon through a shape of its own, made for this fill
// only (no handle, no heap block): from the rows known_small_polygon found,
// `at` then moved by the first point's column, or scanned afresh.
void fill_small_shape(Canvas& c, Style s, const BrushData& fill, const Point* points, int32_t count,
                      const uint8_t* rows, const PixelBox& box, Offset at) {
    SmallPolygonShape local;
    // With cached rows the points are not read, and `at` must already include the first point's
    // column. Without them the shape is built from the points, in their own coordinates.
    if (rows) known_fill_shape(local, rows, box);
    else if (!make_small_polygon(local, points, static_cast<size_t>(count))) return;  // no pixel
    s.brush = &fill;
    render_fill_region(c, s, local, at);
}

// Fills such a polygon on the canvas of a DC that is not a recording, as a
// region made of it would be filled.
void fill_small_polygon_on(DcObject& d, Canvas& c, const Point* points, int32_t count, const BrushData& fill) {
    PixelBox box;
    const uint8_t* rows = known_small_polygon(points, static_cast<size_t>(count), box);
    Offset at = origin_of(d);
    if (rows) at.x += points[0].x;  // the cache's columns are relative to the first point
    // The shortcut writes plain pixels, so it needs a solid brush and the copy mode, where the
    // result does not depend on what is already there.
    if (rows && fill.kind == BrushKind::Solid && d.style().mix == MixCopyPen && c.width() > 0) {
        // A figure met lately (a pattern's repeating block), wholly on the
        // canvas: its rows straight from the cache of figures.
        c.prepare_direct();
        // A false result means that the rows could not be written directly, and the figure then
        // takes the general way below.
        if (fill_rows_on_canvas(c, rows, box, at, to_pixel(fill.colour))) return;
    }
    fill_small_shape(c, d.style(), fill, points, count, rows, box, at);
}

}  // namespace

bool fill_polygon_region(Handle dc, const Point* points, int32_t count, int32_t fill_mode, Handle brush) {
    // Small polygons skip the handle table for the region, since no region object is made. The
    // others go through a temporary region further down.
    if (small_near_polygon(points, count, fill_mode)) {
        const Handle handles[2] = {dc, brush};
        static constexpr HandleKind kinds[2] = {HandleKind::DC, HandleKind::Brush};
        void* objects[2];
        platform::detail::find_raw_each(handles, kinds, objects, 2);
        auto* d = static_cast<DcObject*>(objects[0]);
        auto* b = static_cast<BrushObject*>(objects[1]);
        if (!d || !b) return false;
        if (d->type == DcType::Recording) {  // a recording keeps the shape the polygon's region would hold
            // The recording shares ownership of the shape, so it needs no region handle to stay
            // alive.
            record_fill(*d, polygon_shape(points, static_cast<size_t>(count), false), *b);
            return true;
        }
        Canvas* c = d->canvas();
        if (!c) return false;
        fill_small_polygon_on(*d, *c, points, count, *b->data);
        drew(*d);
        return true;
    }
    const Handle region = create_polygon_region(points, count, fill_mode);
    if (region == kNoHandle) return false;
    const bool filled = fill_region(dc, region, brush);
    // Deleted whether or not the fill worked. A recording made by it keeps its own reference to
    // the shape.
    delete_object(region);
    return filled;
}

bool fill_and_trace_polygons(Handle dc, const Point* points, const int32_t* counts, const Handle* brushes,
                             int32_t polygons) {
    DcObject* d = find_dc(dc);
    if (!d || polygons < 0 || polygons > kMaxPoints || (polygons > 0 && (!counts || !brushes))) return false;
    if (!valid_counts(points, counts, polygons)) return false;
    // The brushes, each looked up once while the blocks alternate between two
    // (nullptr for a dead one); a third takes the place of the one seen longer ago.
    Handle seen[2] = {kNoHandle, kNoHandle};
    // Plain pointers into the brush objects, good for the length of this call.
    const BrushData* data[2] = {nullptr, nullptr};
    size_t older = 0;
    auto brush_data = [&](Handle b) -> const BrushData* {
        // The empty slots hold kNoHandle, which can't match by mistake because both callers skip
        // that value first.
        if (b == seen[0]) return data[0];
        if (b == seen[1]) return data[1];
        const auto* object = find_raw_as<BrushObject>(b, HandleKind::Brush);
        // With brushes A, B, A, C, A fills slot 0 and B slot 1, the second A is found there, and C
        // then replaces A. The slot to reuse goes by when it was filled, so a hit changes nothing.
        seen[older] = b;
        data[older] = object ? object->data.get() : nullptr;
        const BrushData* found = data[older];
        older ^= 1;
        return found;
    };
    for (int32_t i = 0; i < polygons; ++i)  // a dead brush refuses the whole call before anything is drawn
        if (brushes[i] != kNoHandle && !brush_data(brushes[i])) return false;
    // From here on a null `c` means a recording, which the loop uses to choose between drawing and
    // recording.
    Canvas* c = d->type == DcType::Recording ? nullptr : d->canvas();
    if (d->type != DcType::Recording && !c) return false;
    for (int32_t i = 0; i < polygons;) {
        const int32_t n = counts[i];
        // kNoHandle as a brush means no fill; the figure is still traced.
        if (brushes[i] != kNoHandle) {
            if (!c || !small_near_polygon(points, n, FillAlternate)) {
                // The result is not looked at, so a figure that can't be filled does not stop the
                // ones after it.
                fill_polygon_region(dc, points, n, FillAlternate, brushes[i]);
            } else {  // a small block: its rows, with no region made
                fill_small_polygon_on(*d, *c, points, n, *brush_data(brushes[i]));
            }
        }
        // The line comes after its own fill and before the next figure, so it lies on top of this
        // fill but under later ones.
        if (n >= 2) {
            if (c) render_polyline(*c, d->style(), points, n, origin_of(*d), false);
            else polyline(dc, points, n);
        }
        // Steps past this figure's points and on to the next figure in one go, so it has to stay
        // the last use of `i` in the round.
        points += counts[i++];
    }
    if (c) drew(*d);
    return true;
}

// ---- metafiles -------------------------------------------------------------------------
bool play_metafile(Handle dc, Handle metafile) {
    if (metafile == kNoHandle) return false;
    DcObject* d = find_dc(dc);
    auto* mf = find_raw_as<MetafileObject>(metafile, HandleKind::Metafile);
    // A metafile can be played if it has its contents or can still produce them.
    if (!d || !mf || (!mf->meta && !mf->deferred())) return false;
    if (d->type == DcType::Recording) {
        Metafile& m = *d->recording;
        const uint32_t state = record_state(*d);
        // A Play command has no points. Its count field carries the metafile's handle value
        // instead, so code that walks the points must check the kind first.
        m.commands.push_back(MetaCommand{CommandKind::Play, state, 0, static_cast<uint32_t>(metafile),
                                         static_cast<uint32_t>(m.nested.size())});
        // Nests by reference, not by copying commands. The shared pointer keeps the inner metafile
        // alive after its handle is deleted.
        m.nested.push_back(NestedPlay{mf->shared_from_this()});
        if (mf->has_bounds) {
            const int64_t ox = d->cur.origin.x, oy = d->cur.origin.y;
            m.add_bounds(mf->left + ox, mf->top + oy, mf->right + ox, mf->bottom + oy);
        } else {
            m.reach_unknown();
        }
        return true;
    }
    Canvas* c = d->canvas();
    if (!c) return false;
    const Offset origin = origin_of(*d);
    // A deferred recording is drawn only when its reach touches the surface.
    if (mf->deferred() && !meets_canvas(*mf, origin, *c)) return true;
    const PaintInProgress paint;  // what this play draws from the kept drawings stays while it runs
    // Held in a local so that the contents outlive the play even if the metafile lets go of them
    // meanwhile.
    const std::shared_ptr<const Metafile> contents = contents_of(*mf);
    if (!contents) return true;
    c = d->canvas();  // drawing a deferred recording may have made other objects
    if (!c) return false;
    // The play gets its own copy of the position, in surface coordinates: (10, 5) with origin
    // (100, 0) becomes (110, 5).
    Offset pos{int64_t{d->cur.pos.x} + d->cur.origin.x, int64_t{d->cur.pos.y} + d->cur.origin.y};
    if (!play_through_kept_view(*d, *c, *mf, *contents, origin, pos))
        play_in_bands(*c, *contents, origin, d->style(), pos);  // the DC's own state is left as it was
    // Runs for both ways of playing, and before the window is told to repaint.
    c->end_paint();
    drew(*d);
    return true;
}

bool delete_metafile(Handle metafile) {
    if (!find_raw_as<MetafileObject>(metafile, HandleKind::Metafile)) return false;
    // Recordings that nest this metafile hold their own reference and can still play it.
    return platform::detail::remove_handle(metafile, HandleKind::Metafile);
}

bool metafile_bounds(Handle metafile, Rect* bounds) {
    auto* mf = find_raw_as<MetafileObject>(metafile, HandleKind::Metafile);
    if (!mf) return false;
    // Reads the contents and not the handle's copied bounds, so asking a deferred metafile may
    // make it draw its recording first.
    const std::shared_ptr<const Metafile> contents = contents_of(*mf);
    if (!contents || !contents->has_bounds) return false;
    const Metafile& m = *contents;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // `bounds` may be null when the caller just wants to know whether there are any. The 64-bit
    // edges are held to the 32-bit range.
    if (bounds) *bounds = Rect{clamp(m.left), clamp(m.top), clamp(m.right), clamp(m.bottom)};
    return true;
}

int32_t metafile_command_count(Handle metafile) {
    auto* mf = find_raw_as<MetafileObject>(metafile, HandleKind::Metafile);
    if (!mf) return 0;
    const std::shared_ptr<const Metafile> contents = contents_of(*mf);
    // A nested metafile counts as one command, however many it holds itself.
    return contents ? static_cast<int32_t>(contents->commands.size()) : 0;
}

// ---- surfaces --------------------------------------------------------------------------
bool surface_size(Handle dc, Size* size) {
    DcObject* d = find_dc(dc);
    if (!d || !size) return false;
    // Measures the image that get_pixel reads, so the size gives the range of valid pixels before
    // the origin is applied.
    const QImage* img = d->shown();
    if (!img) return false;
    *size = Size{img->width(), img->height()};
    return true;
}

}  // namespace platform::gdi
