// Playing recordings, and their readable view for tests.
#include <algorithm>

#include "gdi_dc.h"
#include "handle_table.h"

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

}  // namespace

void play_onto(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset& pos) {
    if (!m.has_bounds && m.commands.empty()) return;
    // A recording wholly outside the canvas costs nothing.
    if (m.has_bounds && (m.right + off.x <= 0 || m.bottom + off.y <= 0 || m.left + off.x >= c.width() ||
                         m.top + off.y >= c.height()))
        return;
    uint32_t current = UINT32_MAX;
    Style st;
    Offset o;
    for (const MetaCommand& cmd : m.commands) {
        if (cmd.state != current) {
            current = cmd.state;
            const MetaState& s = m.states[cmd.state];
            st = resolve(s, inherited);
            o = Offset{off.x + s.origin.x, off.y + s.origin.y};
        }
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
            const BlitData& b = m.blits[cmd.extra];
            const QImage* src = b.source.isNull() ? nullptr : &b.source;
            render_blit(c, p[0].x + o.x, p[0].y + o.y, p[1].x, p[1].y, src, -b.copy_origin.x(),
                        -b.copy_origin.y(), p[3].x, p[3].y, b.rop, st.brush);
            break;
        }
        case CommandKind::Play: {
            const NestedPlay& n = m.nested[cmd.extra];
            Offset inner = pos;  // a nested playing keeps its position to itself
            play_onto(c, *n.object->meta, o, st, inner);
            break;
        }
        }
    }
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
            list_commands(*m.nested[cmd.extra].object->meta, true, o, st, open, out);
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
    if (!mf || !mf->meta) return out;
    list_commands(*mf->meta, flatten, Offset{}, Style{}, InheritAll, out);
    return out;
}

}  // namespace platform::gdi
