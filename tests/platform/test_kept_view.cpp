// A DC's kept last view of a large recording: a play at another origin takes
// the part both views share from it and draws the rest, and shows exactly what
// a fresh surface shows, brush patterns lined up with the surface's (0, 0).
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

constexpr int kWidth = 320, kHeight = 240;

// A bitmap of w x h pixels in a few colours, for pattern brushes.
Handle tile_bitmap(int w, int h) {
    const Handle bitmap = create_bitmap(w, h);
    const Handle dc = create_memory_dc();
    const Handle old = select_object(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set_pixel(dc, x, y, rgb(40 * x % 256, 60 * y % 256, (x + y) % 2 ? 200 : 30));
    select_object(dc, old);
    delete_dc(dc);
    return bitmap;
}

// A recording of many small recordings (as a document plays its shapes), each
// drawn by `draw` with its index into the recording DC.
Handle scene(int shapes, const std::function<void(Handle, int)>& draw) {
    const Handle outer = create_recording_dc();
    for (int i = 0; i < shapes; ++i) {
        const Handle rec = create_recording_dc();
        draw(rec, i);
        const Handle m = close_recording(rec);
        play_metafile(outer, m);
        delete_metafile(m);
    }
    return close_recording(outer);
}

// Fills, lines and texts in every brush kind: hatches, patterns of 8 x 8 and
// of an odd size, solid; regions, polygons, rectangles and ellipses.
void patterned_shape(Handle dc, int i) {
    static const Handle bitmaps[] = {tile_bitmap(8, 8), tile_bitmap(3, 5)};
    const int x = (i * 53) % 560 - 80, y = (i * 37) % 420 - 60;
    Handle brush;
    switch (i % 9) {
    case 0: brush = create_solid_brush(rgb(20 * i % 256, 90, 160)); break;
    case 7: brush = create_pattern_brush(bitmaps[0]); break;
    case 8: brush = create_pattern_brush(bitmaps[1]); break;
    default: brush = create_hatch_brush(i % 9 - 1 > 5 ? HatchCross : i % 9 - 1, rgb(200, 30 * i % 256, 40)); break;
    }
    const Handle pen = create_pen(i % 3 == 0 ? PenDash : PenSolid, i % 4 == 0 ? 5 : 1, rgb(0, 0, 10 * i % 256));
    const Handle oldBrush = select_object(dc, brush);
    const Handle oldPen = select_object(dc, pen);
    set_background_colour(dc, rgb(250, 240, 10 * i % 256));
    const Point poly[] = {{x, y}, {x + 90, y + 10}, {x + 60, y + 70}, {x + 5, y + 50}};
    switch (i % 4) {
    case 0: {
        const Handle region = create_polygon_region(poly, 4, FillAlternate);
        fill_region(dc, region, brush);
        delete_object(region);
        break;
    }
    case 1: polygon(dc, poly, 4); break;
    case 2: rectangle(dc, x, y, x + 70, y + 45); break;
    default: ellipse(dc, x, y, x + 80, y + 60); break;
    }
    polyline(dc, poly, 4);
    if (i % 5 == 0) text_out(dc, x + 4, y + 4, "Map 地图");
    select_object(dc, oldBrush);
    select_object(dc, oldPen);
    delete_object(brush);
    delete_object(pen);
}

// The recording played at `origin` onto a fresh surface, with no view kept.
QImage fresh_play(Handle recording, Point origin, Colour ground = 0xFFFFFF) {
    return gdi_test::fresh_play(recording, kWidth, kHeight, origin, ground);
}

TEST(KeptView, ScrolledPlaysShowWhatAFreshSurfaceShows) {
    const Handle recording = scene(160, patterned_shape);
    Surface s(kWidth, kHeight);
    // Origins one to seven pixels apart (every phase of the patterns), across,
    // down and both, then a view that shares nothing.
    const Point origins[] = {{0, 0},     {-1, 0},    {-2, -1},   {-5, -4},   {-12, -4},  {-7, -11},
                             {-40, -30}, {-37, -33}, {-37, 20},  {10, 21},   {-300, -5}, {-301, -230},
                             {-900, 0},  {-899, -3}, {-899, -3}};
    const KeptViewCounts before = kept_view_counts();
    for (const Point& o : origins) {
        EXPECT_EQ(play_on(s, recording, o), fresh_play(recording, o)) << "origin " << o.x << ", " << o.y;
    }
    const KeptViewCounts after = kept_view_counts();
    EXPECT_EQ(after.full - before.full, 2);  // the first view and the one 600 pixels on
    EXPECT_EQ(after.part - before.part, static_cast<int64_t>(std::size(origins)) - 2);
    EXPECT_EQ(after.not_kept, before.not_kept);

    // Steps about as long as the distance the kept area reaches beyond the
    // view (drawn ahead, or not), in every direction.
    Surface t(kWidth, kHeight);
    Point at{-400, -300};
    for (const int step : {255, 256, 257, 129, 1, 300}) {
        for (const Point dir : {Point{1, 0}, Point{0, 1}, Point{-1, 0}, Point{0, -1}, Point{1, -1}}) {
            at = Point{at.x - dir.x * step, at.y - dir.y * step};
            EXPECT_EQ(play_on(t, recording, at), fresh_play(recording, at)) << "step " << step << " to " << at.x << ", " << at.y;
        }
    }
    delete_metafile(recording);
}

// An outline of many commands played over the view (as the editor plays the
// selection's) is drawn as usual and leaves the document's view kept.
TEST(KeptView, AnOutlinePlayedOverTheViewLeavesItKept) {
    const Handle document = scene(60, patterned_shape);
    const Handle outline_dc = create_recording_dc();
    for (int i = 0; i < 700; ++i) {
        const Point mark[] = {{i % 300, i / 3}, {i % 300 + 4, i / 3 + 4}};
        polyline(outline_dc, mark, 2);
    }
    const Handle outline = close_recording(outline_dc);
    Surface s(kWidth, kHeight);
    play_on(s, document, Point{0, 0});
    const KeptViewCounts before = kept_view_counts();
    play_metafile(s.dc, outline);
    QImage expected;
    {
        const DrawingsNotKept as_usual;
        Surface f(kWidth, kHeight);
        play_metafile(f.dc, document);
        play_metafile(f.dc, outline);
        expected = f.image();
    }
    EXPECT_EQ(s.image(), expected);
    EXPECT_EQ(play_on(s, document, Point{-1, 0}), fresh_play(document, Point{-1, 0}));
    const KeptViewCounts after = kept_view_counts();
    EXPECT_EQ(after.full, before.full);
    EXPECT_EQ(after.part - before.part, 1);
    delete_metafile(outline);
    delete_metafile(document);
}

// What a tag cannot stand for: the recording is drawn as usual, now and later.
TEST(KeptView, RecordingsThatReadTheSurfaceAreDrawnAsUsual) {
    struct Case {
        const char* what;
        std::function<void(Handle)> draw;
    };
    const Handle source = tile_bitmap(16, 16);
    const Handle source_dc = create_memory_dc();
    const Handle old_source = select_object(source_dc, source);
    const Case cases[] = {
        {"a transparent hatch",
         [](Handle dc) {
             set_background_mode(dc, BkTransparent);
             const Handle brush = create_hatch_brush(HatchDiagCross, rgb(0, 120, 0));
             fill_rect(dc, Rect{20, 20, 200, 150}, brush);
             delete_object(brush);
         }},
        {"a pen that xors",
         [](Handle dc) {
             set_mix_mode(dc, MixXorPen);
             const Point line[] = {{0, 0}, {300, 200}};
             polyline(dc, line, 2);
         }},
        {"a blit", [&](Handle dc) { bit_blt(dc, 50, 40, 16, 16, source_dc, 0, 0, RopSrcCopy); }},
    };
    for (const Case& c : cases) {
        const Handle recording = scene(40, [&](Handle dc, int i) {
            patterned_shape(dc, i);
            if (i == 20) c.draw(dc);
        });
        Surface s(kWidth, kHeight, rgb(200, 200, 255));
        const KeptViewCounts before = kept_view_counts();
        for (const Point o : {Point{0, 0}, Point{-3, -1}, Point{-9, -9}}) {
            EXPECT_EQ(play_on(s, recording, o, rgb(200, 200, 255)), fresh_play(recording, o, rgb(200, 200, 255)))
                << c.what << ", origin " << o.x << ", " << o.y;
        }
        const KeptViewCounts after = kept_view_counts();
        EXPECT_EQ(after.not_kept - before.not_kept, 1) << c.what;
        EXPECT_EQ(after.full + after.part, before.full + before.part) << c.what;
        delete_metafile(recording);
    }
    select_object(source_dc, old_source);
    delete_dc(source_dc);
    delete_object(source);
}

// A play takes nothing from a view drawn with other modes of the DC or from
// another recording.
TEST(KeptView, AViewIsTakenOnlyForTheSameRecordingAndModes) {
    // Hatches that take the DC's background colour and mode, texts its text colour.
    auto inheriting = [](Handle dc, int i) {
        const Handle brush = create_hatch_brush(i % 6, rgb(0, 0, 200));
        const Handle old = select_object(dc, brush);
        rectangle(dc, (i * 31) % 300, (i * 17) % 220, (i * 31) % 300 + 60, (i * 17) % 220 + 40);
        text_out(dc, (i * 29) % 300, (i * 19) % 220, "abc");
        select_object(dc, old);
        delete_object(brush);
    };
    struct Change {
        const char* what;
        std::function<void(Handle)> set;
    };
    const Change changes[] = {
        {"background colour", [](Handle dc) { set_background_colour(dc, rgb(255, 230, 0)); }},
        {"text colour", [](Handle dc) { set_text_colour(dc, rgb(255, 0, 0)); }},
        {"background mode", [](Handle dc) { set_background_mode(dc, BkTransparent); }},
    };
    const Handle recording = scene(40, inheriting);
    for (const Change& c : changes) {
        Surface s(kWidth, kHeight);
        play_on(s, recording, Point{0, 0});
        c.set(s.dc);
        QImage expected;
        {
            const DrawingsNotKept as_usual;
            Surface f(kWidth, kHeight);
            c.set(f.dc);
            play_metafile(f.dc, recording);
            expected = f.image();
        }
        EXPECT_EQ(play_on(s, recording, Point{0, 0}), expected) << c.what;
    }

    // Another recording in its place, made after the first is gone.
    Surface s(kWidth, kHeight);
    play_on(s, recording, Point{0, 0});
    delete_metafile(recording);
    const Handle other = scene(40, [](Handle dc, int i) { patterned_shape(dc, i + 3); });
    const KeptViewCounts before = kept_view_counts();
    EXPECT_EQ(play_on(s, other, Point{0, 0}), fresh_play(other, Point{0, 0}));
    EXPECT_EQ(kept_view_counts().full - before.full, 1);
    delete_metafile(other);
}

}  // namespace
