// Recordings: copied by value, shared when nested, played at the target's
// origin with its state kept, modes left open taken from the target, bounds.
#include "platform/recording.h"
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

// A drawing that uses every kind of command; each object it makes is deleted
// right after use, as the system's code does.
void draw_scene(Handle dc) {
    auto with_pen = [&](int32_t style, int32_t width, Colour c, auto draw) {
        const Handle pen = create_pen(style, width, c);
        const Handle old = select_object(dc, pen);
        draw();
        select_object(dc, old);
        delete_object(pen);
    };
    auto with_brush = [&](Handle brush, auto draw) {
        const Handle old = select_object(dc, brush);
        draw();
        select_object(dc, old);
        delete_object(brush);
    };
    const Point zig[5] = {{5, 5}, {60, 12}, {20, 40}, {70, 55}, {70, 56}};
    with_pen(PenDashDot, 1, kRed, [&] { polyline(dc, zig, 5); });
    with_pen(PenSolid, 4, kBlue, [&] {
        const Point l[3] = {{10, 70}, {40, 60}, {75, 75}};
        polyline(dc, l, 3);
    });
    with_pen(PenDot, 1, kBlack, [&] {
        with_brush(create_hatch_brush(HatchDiagCross, rgb(0, 128, 0)), [&] {
            const Point poly[5] = {{30, 20}, {75, 25}, {70, 50}, {45, 35}, {25, 48}};
            polygon(dc, poly, 5);
        });
    });
    // A pattern brush whose bitmap goes before the brush is used.
    const Handle tile = create_bitmap(8, 8);
    const Handle tdc = create_memory_dc();
    const Handle keep = select_object(tdc, tile);
    for (int i = 0; i < 8; ++i) set_pixel(tdc, i, (i * 3) % 8, rgb(200, 50, 50));
    const Handle pattern = create_pattern_brush(tile);
    select_object(tdc, keep);
    delete_dc(tdc);
    delete_object(tile);
    with_pen(PenNull, 1, 0, [&] { with_brush(pattern, [&] { rectangle(dc, 50, 2, 78, 18); }); });
    set_mix_mode(dc, MixXorPen);
    with_pen(PenSolid, 1, rgb(255, 255, 0), [&] {
        with_brush(create_solid_brush(rgb(0, 255, 255)), [&] { ellipse(dc, 8, 30, 40, 58); });
    });
    set_mix_mode(dc, MixMaskPen);
    const Handle rgn = create_ellipse_region(35, 40, 65, 70);
    const Handle rb = create_solid_brush(rgb(250, 200, 100));
    fill_region(dc, rgn, rb);
    delete_object(rgn);
    delete_object(rb);
    set_mix_mode(dc, MixCopyPen);
    FontSpec spec;
    spec.face = "宋体";
    spec.height = -14;
    const Handle font = create_font(spec);
    const Handle old_font = select_object(dc, font);
    set_text_colour(dc, rgb(128, 0, 128));
    text_out(dc, 12, 58, "地图A");
    select_object(dc, old_font);
    delete_object(font);
    set_pixel(dc, 1, 78, kRed);
    move_to(dc, 0, 79);
    line_to(dc, 30, 79);
    line_to(dc, 30, 70);
    const Handle fb = create_hatch_brush(HatchVertical, kBlue);
    fill_rect(dc, Rect{65, 60, 79, 79}, fb);
    delete_object(fb);
    // A blit from a bitmap that is gone before the recording is played.
    const Handle bmp = create_bitmap(6, 6);
    const Handle bdc = create_memory_dc();
    const Handle bkeep = select_object(bdc, bmp);
    set_pixel(bdc, 2, 2, kWhite);
    bit_blt(dc, 2, 12, 6, 6, bdc, 0, 0, RopSrcPaint);
    stretch_blt(dc, 10, 12, 12, 6, bdc, 0, 0, 6, 6, RopSrcCopy);
    select_object(bdc, bkeep);
    delete_dc(bdc);
    delete_object(bmp);
}

Handle record_scene() {
    const Handle rec = create_recording_dc();
    draw_scene(rec);
    return close_recording(rec);
}

class PlayedAtOffset : public ::testing::TestWithParam<Point> {};

TEST_P(PlayedAtOffset, GivesTheSamePixelsAsDrawingDirectly) {
    const Point o = GetParam();
    Surface direct(80, 80, rgb(230, 230, 230)), played(80, 80, rgb(230, 230, 230));
    set_viewport_origin(direct.dc, o.x, o.y);
    draw_scene(direct.dc);
    const Handle mf = record_scene();
    ASSERT_NE(mf, kNoHandle);
    set_viewport_origin(played.dc, o.x, o.y);
    ASSERT_TRUE(play_metafile(played.dc, mf));
    EXPECT_EQ(played.image(), direct.image());

    // The same through a layer that holds a reference to it.
    const Handle layer_dc = create_recording_dc();
    ASSERT_TRUE(play_metafile(layer_dc, mf));
    const Handle layer = close_recording(layer_dc);
    EXPECT_TRUE(delete_metafile(mf));  // the layer keeps what it needs
    Surface nested(80, 80, rgb(230, 230, 230));
    set_viewport_origin(nested.dc, o.x, o.y);
    ASSERT_TRUE(play_metafile(nested.dc, layer));
    EXPECT_EQ(nested.image(), direct.image());
    delete_metafile(layer);
}

INSTANTIATE_TEST_SUITE_P(Offsets, PlayedAtOffset,
                         ::testing::Values(Point{0, 0}, Point{7, 3}, Point{-13, -21}, Point{45, -50}, Point{-79, 0},
                                           Point{500, 500}));

// Figures that take turns between a few states (two brushes, a fill and an
// outline), and states that come back with one thing changed: the mix mode,
// the viewport origin, the pen, the background. Each command must draw with
// its own state, also where an equal state was recorded commands before.
void draw_turns(Handle dc) {
    const Handle pen = create_pen(PenSolid, 1, kBlack);
    const Handle other_pen = create_pen(PenSolid, 3, kRed);
    const Handle light = create_solid_brush(rgb(250, 240, 200));
    const Handle dark = create_solid_brush(rgb(40, 90, 160));
    const Handle hatch = create_hatch_brush(HatchCross, rgb(0, 120, 0));
    const Handle old_pen = select_object(dc, pen);
    auto block = [&](int32_t i, Handle brush, int32_t top) {
        const int32_t l = 2 + 7 * i, r = 8 + 7 * i, b = top + 16;
        const Point p[5] = {{l, top}, {r, top}, {r, b}, {l, b}, {l, top}};
        fill_polygon_region(dc, p, 5, FillAlternate, brush);
        polyline(dc, p, 5);
    };
    auto turns = [&](int32_t from, int32_t to, int32_t top) {
        for (int32_t i = from; i < to; ++i) block(i, i % 2 == 0 ? light : dark, top);
    };
    set_mix_mode(dc, MixCopyPen);  // set, as the mix of the blocks below is
    turns(0, 10, 2);
    set_mix_mode(dc, MixXorPen);  // the same objects, another mix
    turns(0, 4, 10);
    set_mix_mode(dc, MixCopyPen);
    turns(6, 10, 10);
    Point origin;
    get_viewport_origin(dc, &origin);
    set_viewport_origin(dc, origin.x + 3, origin.y + 30);  // the same again, elsewhere
    turns(0, 4, 0);
    set_viewport_origin(dc, origin.x, origin.y);
    turns(5, 9, 58);  // and back in place
    select_object(dc, other_pen);
    for (int32_t i = 4; i < 8; ++i) block(i, i % 2 == 0 ? light : hatch, 20);
    set_background_mode(dc, BkTransparent);
    for (int32_t i = 6; i < 10; ++i) block(i, i % 3 == 0 ? hatch : light, 40);
    select_object(dc, pen);
    for (int32_t i = 0; i < 10; ++i) block(i, i % 3 == 0 ? dark : i % 3 == 1 ? hatch : light, 48);
    select_object(dc, old_pen);
    for (Handle h : {pen, other_pen, light, dark, hatch}) delete_object(h);
}

TEST(Metafiles, StatesThatComeBackDrawAsTheyDidFirst) {
    for (const Point o : {Point{0, 0}, Point{5, 9}, Point{-20, -4}}) {
        Surface direct(80, 80, rgb(230, 230, 230)), played(80, 80, rgb(230, 230, 230));
        set_viewport_origin(direct.dc, o.x, o.y);
        draw_turns(direct.dc);
        const Handle rec = create_recording_dc();
        draw_turns(rec);
        const Handle mf = close_recording(rec);
        ASSERT_NE(mf, kNoHandle);
        set_viewport_origin(played.dc, o.x, o.y);
        ASSERT_TRUE(play_metafile(played.dc, mf));
        EXPECT_EQ(played.image(), direct.image()) << o.x << "," << o.y;
        delete_metafile(mf);
    }
}

TEST(Metafiles, PlayingKeepsTheTargetsState) {
    const Handle mf = record_scene();
    Surface s(80, 80);
    set_mix_mode(s.dc, MixNotXorPen);
    set_background_mode(s.dc, BkTransparent);
    set_viewport_origin(s.dc, 2, 3);
    move_to(s.dc, 9, 9);
    const Handle pen = create_pen(PenDash, 1, kRed);
    select_object(s.dc, pen);
    ASSERT_TRUE(play_metafile(s.dc, mf));
    EXPECT_EQ(get_mix_mode(s.dc), MixNotXorPen);
    EXPECT_EQ(get_background_mode(s.dc), BkTransparent);
    Point o, pos;
    get_viewport_origin(s.dc, &o);
    EXPECT_EQ(o, (Point{2, 3}));
    move_to(s.dc, 0, 0, &pos);
    EXPECT_EQ(pos, (Point{9, 9}));
    EXPECT_EQ(current_object(s.dc, HandleKind::Pen), pen);
    select_object(s.dc, stock_object(StockBlackPen));
    delete_object(pen);
    delete_metafile(mf);
}

TEST(Metafiles, HandleZeroAndWrongHandlesPlayNothing) {
    Surface s(10, 10);
    EXPECT_FALSE(play_metafile(s.dc, kNoHandle));
    EXPECT_FALSE(play_metafile(s.dc, s.bitmap));
    const Handle rec = create_recording_dc();
    EXPECT_FALSE(play_metafile(s.dc, rec));  // an open recording is no metafile
    EXPECT_FALSE(play_metafile(rec, kNoHandle));
    EXPECT_EQ(close_recording(s.dc), kNoHandle);
    const Handle mf = close_recording(rec);
    EXPECT_EQ(handle_kind(rec), HandleKind::None);
    EXPECT_EQ(close_recording(rec), kNoHandle);
    EXPECT_EQ(metafile_command_count(mf), 0);
    Rect b;
    EXPECT_FALSE(metafile_bounds(mf, &b));
    EXPECT_TRUE(play_metafile(s.dc, mf));
    EXPECT_TRUE(delete_metafile(mf));
    EXPECT_FALSE(delete_metafile(mf));
    EXPECT_FALSE(play_metafile(s.dc, mf));
    EXPECT_TRUE(s.marked().empty());
    // A discarded recording.
    const Handle gone = create_recording_dc();
    EXPECT_TRUE(delete_dc(gone));
    EXPECT_EQ(close_recording(gone), kNoHandle);
}

TEST(Metafiles, RecordingDcsHaveNoPixels) {
    const Handle rec = create_recording_dc();
    Surface s(4, 4);
    EXPECT_EQ(get_pixel(rec, 0, 0), kInvalidColour);
    EXPECT_FALSE(bit_blt(s.dc, 0, 0, 2, 2, rec, 0, 0, RopSrcCopy));
    EXPECT_TRUE(bit_blt(rec, 0, 0, 2, 2, kNoHandle, 0, 0, RopBlackness));  // needs no source
    Size size;
    EXPECT_FALSE(surface_size(rec, &size));
    delete_metafile(close_recording(rec));
}

TEST(Metafiles, ModesNeverSetAreTakenFromTheTarget) {
    // A hatch recorded without a background mode shows the target's.
    const Handle rec = create_recording_dc();
    const Handle brush = create_hatch_brush(HatchHorizontal, kBlue);
    select_object(rec, brush);
    select_object(rec, stock_object(StockNullPen));
    rectangle(rec, 0, 0, 9, 9);
    const Handle mf = close_recording(rec);
    delete_object(brush);
    struct Case {
        int32_t mode;
        Colour gap;
    };
    for (const Case& c : {Case{BkOpaque, kRed}, Case{BkTransparent, kWhite}}) {
        Surface s(8, 8);
        set_background_mode(s.dc, c.mode);
        set_background_colour(s.dc, kRed);
        play_metafile(s.dc, mf);
        EXPECT_EQ(s.at(2, 3), kBlue);
        EXPECT_EQ(s.at(2, 4), c.gap) << "mode " << c.mode;
    }
    const auto cmds = metafile_commands(mf);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].inherits & InheritsBackgroundMode, InheritsBackgroundMode);
    EXPECT_EQ(cmds[0].background_mode, BkOpaque);  // the default it stands for

    // Through a chain: the outer recording sets transparent, the inner leaves it open.
    const Handle outer_dc = create_recording_dc();
    set_background_mode(outer_dc, BkTransparent);
    play_metafile(outer_dc, mf);
    const Handle outer = close_recording(outer_dc);
    Surface s(8, 8);
    set_background_colour(s.dc, kRed);  // opaque by default
    play_metafile(s.dc, outer);
    EXPECT_EQ(s.at(2, 4), kWhite);
    const auto flat = metafile_commands(outer);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].background_mode, BkTransparent);
    EXPECT_EQ(flat[0].inherits & InheritsBackgroundMode, 0);
    delete_metafile(outer);
    delete_metafile(mf);
}

TEST(Metafiles, RecordedMixModeStaysInsideTheRecording) {
    const Handle rec = create_recording_dc();
    set_mix_mode(rec, MixMaskPen);
    const Handle brush = create_solid_brush(rgb(180, 180, 250));
    select_object(rec, brush);
    rectangle(rec, 0, 0, 10, 10);
    set_mix_mode(rec, MixCopyPen);
    const Handle mf = close_recording(rec);
    delete_object(brush);
    Surface s(12, 12, kRed);
    set_mix_mode(s.dc, MixXorPen);
    play_metafile(s.dc, mf);
    EXPECT_EQ(s.at(5, 5), rgb(180, 0, 0));
    EXPECT_EQ(get_mix_mode(s.dc), MixXorPen);
    delete_metafile(mf);
}

TEST(Metafiles, NestingAppendsOneReference) {
    const Handle object = record_scene();
    const int32_t inner = metafile_command_count(object);
    EXPECT_GT(inner, 10);
    const Handle layer_dc = create_recording_dc();
    for (int i = 0; i < 50; ++i) play_metafile(layer_dc, object);
    const Handle layer = close_recording(layer_dc);
    EXPECT_EQ(metafile_command_count(layer), 50);
    const auto top = metafile_commands(layer, false);
    ASSERT_EQ(top.size(), 50u);
    EXPECT_EQ(top[0].kind, CommandKind::Play);
    EXPECT_EQ(top[0].nested, object);
    EXPECT_EQ(metafile_commands(layer, true).size(), 50u * metafile_commands(object, true).size());
    delete_metafile(object);
    delete_metafile(layer);
}

TEST(Metafiles, CommandsListWhatWasDrawn) {
    const Handle rec = create_recording_dc();
    set_viewport_origin(rec, 100, 200);
    const Handle pen = create_pen(PenDash, 1, kRed);
    select_object(rec, pen);
    const Point line[3] = {{1, 2}, {3, 4}, {5, 6}};
    polyline(rec, line, 3);
    select_object(rec, stock_object(StockBlackPen));
    delete_object(pen);
    const Handle mf = close_recording(rec);
    const auto cmds = metafile_commands(mf);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, CommandKind::Polyline);
    EXPECT_EQ(cmds[0].points, (std::vector<Point>{{101, 202}, {103, 204}, {105, 206}}));
    EXPECT_EQ(cmds[0].pen, (PenInfo{PenDash, 1, kRed}));
    EXPECT_EQ(cmds[0].mix_mode, MixCopyPen);

    // Nested and flattened: the inner points move with the place of the play.
    const Handle outer_dc = create_recording_dc();
    set_viewport_origin(outer_dc, -100, -200);
    play_metafile(outer_dc, mf);
    const Handle outer = close_recording(outer_dc);
    const auto flat = metafile_commands(outer);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].points, (std::vector<Point>{{1, 2}, {3, 4}, {5, 6}}));
    delete_metafile(outer);
    delete_metafile(mf);
}

TEST(Metafiles, BoundsIncludeThePenAndNestedPlaces) {
    const Handle rec = create_recording_dc();
    const Handle pen = create_pen(PenSolid, 9, kRed);
    select_object(rec, pen);
    const Point line[2] = {{10, 20}, {50, 20}};
    polyline(rec, line, 2);
    select_object(rec, stock_object(StockBlackPen));
    delete_object(pen);
    const Handle mf = close_recording(rec);
    Rect b;
    ASSERT_TRUE(metafile_bounds(mf, &b));
    EXPECT_LE(b.left, 10 - 5);
    EXPECT_LE(b.top, 20 - 5);
    EXPECT_GE(b.right, 50 + 5);
    EXPECT_GE(b.bottom, 20 + 5);
    EXPECT_GE(b.left, 10 - 8);
    EXPECT_LE(b.right, 50 + 9);

    const Handle outer_dc = create_recording_dc();
    set_viewport_origin(outer_dc, 1000, 0);
    play_metafile(outer_dc, mf);
    const Handle outer = close_recording(outer_dc);
    Rect ob;
    ASSERT_TRUE(metafile_bounds(outer, &ob));
    EXPECT_EQ(ob, (Rect{b.left + 1000, b.top, b.right + 1000, b.bottom}));
    // Wholly outside a small surface: nothing drawn, nothing broken.
    Surface s(20, 20);
    EXPECT_TRUE(play_metafile(s.dc, outer));
    EXPECT_TRUE(s.marked().empty());
    set_viewport_origin(s.dc, -1000, 0);
    play_metafile(s.dc, outer);
    EXPECT_EQ(s.at(12, 20 - 1), kRed);
    delete_metafile(outer);
    delete_metafile(mf);
}

}  // namespace

// A long recording is played a chunk of commands at a time, and the chunks
// that cannot reach a small surface are passed over. Played onto small
// surfaces over parts of a large one (eight-pixel steps, so patterns fall
// alike), it draws what it draws there on the large one: the chunks passed
// over still leave the current position their last MoveTo or LineTo set.
TEST(Metafiles, PartsOfALongRecordingPlayedOnSmallSurfacesDrawWhatTheWholeDraws) {
    const Handle rec = create_recording_dc();
    for (int i = 0; i < 16; ++i) {  // scenes of many commands over 320 x 320 pixels
        Point o;
        set_viewport_origin(rec, (i % 4) * 80, (i / 4) * 80, &o);
        draw_scene(rec);
        set_viewport_origin(rec, o.x, o.y);
    }
    const Handle pen = create_pen(PenSolid, 3, kRed);
    const Handle old = select_object(rec, pen);
    // A chunk of short lines in one corner that ends at (30, 30), then a line from there across the map.
    move_to(rec, 10, 10);
    for (int i = 0; i < 20; ++i) line_to(rec, 10 + i, 30);
    line_to(rec, 30, 30);
    line_to(rec, 310, 300);
    // Chunks of moves alone (no reach at all), the last to (315, 5), then a line from there.
    for (int i = 0; i < 40; ++i) move_to(rec, 1000 + i, -1000);
    move_to(rec, 315, 5);
    line_to(rec, 5, 315);
    select_object(rec, old);
    delete_object(pen);
    const Handle mf = close_recording(rec);
    ASSERT_NE(mf, kNoHandle);
    ASSERT_GT(metafile_command_count(mf), 200);

    Surface whole(320, 320, rgb(230, 230, 230));
    ASSERT_TRUE(play_metafile(whole.dc, mf));
    const QImage all = whole.image();
    for (int y0 = 0; y0 < 320; y0 += 56)
        for (int x0 = 0; x0 < 320; x0 += 48) {
            Surface part(40, 24, rgb(230, 230, 230));
            set_viewport_origin(part.dc, -x0, -y0);
            ASSERT_TRUE(play_metafile(part.dc, mf));
            const int w = std::min(40, 320 - x0), h = std::min(24, 320 - y0);
            EXPECT_EQ(part.image().copy(0, 0, w, h), all.copy(x0, y0, w, h)) << "part at " << x0 << ", " << y0;
        }
    delete_metafile(mf);
}
