// platform_demo: a window with a picture box that the drawing layer paints:
// pens, hatches, a pattern brush, text in 宋体 and a recording played twice.
//   platform_demo [--save picture.png]   (with --save: write the picture and quit)
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "platform/window.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The old pen goes back into the context before the new one is deleted, so the context is not left
// holding a deleted object.
void with_pen(Handle dc, int32_t style, int32_t width, Colour colour, const auto& draw) {
    const Handle pen = create_pen(style, width, colour);
    const Handle old = select_object(dc, pen);
    draw();
    select_object(dc, old);
    delete_object(pen);
}

// Takes over the brush and deletes it after drawing, so callers pass a freshly created one and
// must not use it again.
void with_brush(Handle dc, Handle brush, const auto& draw) {
    const Handle old = select_object(dc, brush);
    draw();
    select_object(dc, old);
    delete_object(brush);
}

void caption(Handle dc, int x, int y, const char* text) {
    FontSpec spec;
    spec.face = "宋体";
    spec.height = -14;
    const Handle font = create_font(spec);
    const Handle old = select_object(dc, font);
    set_background_mode(dc, BkTransparent);
    set_text_colour(dc, rgb(60, 60, 60));
    text_out(dc, x, y, text);
    // Leaves the mode opaque for later text, but the grey text colour stays set.
    set_background_mode(dc, BkOpaque);
    select_object(dc, old);
    delete_object(font);
}

void draw_pens(Handle dc) {
    caption(dc, 20, 10, "画笔");
    const int32_t styles[] = {PenSolid, PenDash, PenDot, PenDashDot, PenDashDotDot};
    for (int i = 0; i < 5; ++i) {
        with_pen(dc, styles[i], 1, rgb(0, 0, 160), [&] {
            const Point line[3] = {{20, 40 + 14 * i}, {150, 40 + 14 * i}, {190, 30 + 14 * i}};
            polyline(dc, line, 3);
        });
    }
    // Widths 2, 5 and 8; the offset 20 * w starts the three strokes at x = 60, 120 and 180.
    for (int w = 2; w <= 8; w += 3) {
        with_pen(dc, PenSolid, w, rgb(180, 40, 40), [&] {
            const Point line[3] = {{20 + 20 * w, 130}, {40 + 20 * w, 170}, {60 + 20 * w, 135}};
            polyline(dc, line, 3);
        });
    }
}

void draw_brushes(Handle dc) {
    caption(dc, 220, 10, "阴影与图案");
    with_pen(dc, PenSolid, 1, 0, [&] {
        for (int h = HatchHorizontal; h <= HatchDiagCross; ++h) {
            // Three hatches to a row: h = 4 falls in column 1 of row 1, at x = 280, y = 95.
            const int x = 220 + (h % 3) * 60, y = 35 + (h / 3) * 60;
            with_brush(dc, create_hatch_brush(h, rgb(0, 120, 0)), [&] { rectangle(dc, x, y, x + 52, y + 52); });
        }
        // A pattern brush from an 8 x 8 tile: bricks.
        const Handle tile = create_bitmap(8, 8);
        const Handle tdc = create_memory_dc();
        const Handle keep = select_object(tdc, tile);
        const Handle ground = create_solid_brush(rgb(255, 240, 220));
        fill_rect(tdc, Rect{0, 0, 8, 8}, ground);
        delete_object(ground);
        with_pen(tdc, PenSolid, 1, rgb(160, 60, 20), [&] {
            // The joints sit at x = 2 in the upper course and x = 6 in the lower, half a tile
            // apart, so the repeated tile shows staggered bricks 8 wide and 4 high.
            const Point rows[2][2] = {{{0, 0}, {8, 0}}, {{0, 4}, {8, 4}}};
            for (const auto& r : rows) polyline(tdc, r, 2);
            const Point joints[2][2] = {{{2, 0}, {2, 4}}, {{6, 4}, {6, 8}}};
            for (const auto& j : joints) polyline(tdc, j, 2);
        });
        const Handle bricks = create_pattern_brush(tile);
        // The tile is taken out of the memory context before either is deleted. The brush is used
        // after the tile is gone, so it must not depend on that handle.
        select_object(tdc, keep);
        delete_dc(tdc);
        delete_object(tile);
        with_brush(dc, bricks, [&] {
            const Point star[5] = {{480, 30}, {520, 150}, {420, 75}, {540, 75}, {440, 150}};
            polygon(dc, star, 5);
        });
    });
}

void draw_text(Handle dc) {
    caption(dc, 20, 190, "文字");
    FontSpec spec;
    spec.face = "宋体";
    spec.height = -24;
    const Handle font = create_font(spec);
    const Handle old = select_object(dc, font);
    // This colour shows behind the text because caption has just set the mode back to opaque.
    set_background_colour(dc, rgb(255, 255, 160));
    set_text_colour(dc, rgb(200, 0, 0));
    text_out(dc, 20, 215, "宋体：地图绘制 Map 1:5000");
    spec.face = "黑体";
    // Escapement counts tenths of a degree, so 150 tilts the text by 15 degrees. The height of -24
    // carries over from the first font.
    spec.escapement = 150;
    const Handle bold = create_font(spec);
    select_object(dc, bold);
    set_background_mode(dc, BkTransparent);
    set_text_colour(dc, rgb(0, 0, 160));
    text_out(dc, 20, 290, "黑体 倾斜十五度");
    set_background_mode(dc, BkOpaque);
    // old is still the font from before both selections, so putting it back frees the two fonts
    // for deletion.
    select_object(dc, old);
    delete_object(font);
    delete_object(bold);
}

// A little map symbol recorded once and played at two places.
Handle record_symbol() {
    const Handle rec = create_recording_dc();
    with_pen(rec, PenSolid, 2, rgb(0, 90, 160), [&] {
        with_brush(rec, create_hatch_brush(HatchCross, rgb(0, 160, 220)), [&] { ellipse(rec, 0, 0, 80, 60); });
    });
    // MixMaskPen combines the new colour with the one beneath by bitwise AND: where the rectangle
    // covers a hatch line, (250, 200, 120) and (0, 160, 220) give (0, 128, 88).
    set_mix_mode(rec, MixMaskPen);
    with_pen(rec, PenNull, 1, 0, [&] {
        with_brush(rec, create_solid_brush(rgb(250, 200, 120)), [&] { rectangle(rec, 30, 20, 110, 70); });
    });
    // Without this the dashed frame would be masked with the figures under it as well.
    set_mix_mode(rec, MixCopyPen);
    with_pen(rec, PenDashDot, 1, rgb(120, 0, 120), [&] {
        const Point edge[5] = {{0, 80}, {110, 80}, {110, 0}, {0, 0}, {0, 80}};
        polyline(rec, edge, 5);
    });
    // The caller owns the returned recording and frees it with delete_metafile.
    return close_recording(rec);
}

void draw_recordings(Handle dc) {
    caption(dc, 360, 190, "记录与回放");
    const Handle symbol = record_symbol();
    for (Point at : {Point{360, 215}, Point{480, 260}}) {
        // The symbol is recorded around its own origin, so moving the viewport origin is what
        // places each copy.
        set_viewport_origin(dc, at.x, at.y);
        play_metafile(dc, symbol);
    }
    // Put back so that later drawing is not shifted by the last copy's offset.
    set_viewport_origin(dc, 0, 0);
    delete_metafile(symbol);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* save = nullptr;
    // Stops one short of the end so that argv[i + 1] exists: a trailing --save without a path is
    // ignored, and the last of several wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--save") == 0) save = argv[i + 1];

    PictureBox box;
    box.setWindowTitle(QStringLiteral("TerraVoss platform demo"));
    box.resize(600, 380);
    // The picture is painted once, before the box is shown, and not from a paint handler, so the
    // box has to keep it.
    box.set_persistent(true);
    box.set_back_colour(Qt::white);
    const Handle dc = box.hdc();
    draw_pens(dc);
    draw_brushes(dc);
    draw_text(dc);
    draw_recordings(dc);
    window::invalidate(box.hwnd());

    // Saving needs no event loop: the program writes the image and ends with 0, or 1 if the file
    // could not be written.
    if (save) {
        const bool ok = box.shown_image().save(QString::fromLocal8Bit(save));
        std::fprintf(ok ? stdout : stderr, ok ? "saved %s\n" : "could not save %s\n", save);
        return ok ? 0 : 1;
    }
    box.show();
    return app.exec();
}
