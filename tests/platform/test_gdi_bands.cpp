// Plays shared out in bands of rows among the paint threads: the pixels are
// those of drawing straight onto the surface (fills, hatches and patterns
// across the bands' tops, wide pens, text, regions, mix modes, wherever the
// viewport origin lies), and a deferred recording that reaches over many bands
// is drawn once.
#include <atomic>
#include <memory>
#include <optional>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

constexpr int kWidth = 300, kHeight = 700;  // tall enough for several bands

// A bitmap of `w` x `h` in stripes, for a pattern brush.
Handle striped_tile(int w, int h) {
    const Handle bitmap = create_bitmap(w, h);
    const Handle dc = create_memory_dc();
    const Handle old = select_object(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set_pixel(dc, x, y, (x + 2 * y) % 3 == 0 ? 0x2040C0 : 0xF0E0A0);
    select_object(dc, old);
    delete_dc(dc);
    return bitmap;
}

// Everything the scene draws with, made once so direct and recorded drawing
// share the same objects.
struct Tools {
    Handle tile8 = striped_tile(8, 8);
    Handle tile_odd;  // 5 x 3: its rows repeat every three, off the bands' eight
    Handle pattern8 = create_pattern_brush(tile8);
    Handle pattern_odd = kNoHandle;
    Handle hatch = create_hatch_brush(HatchCross, 0x008000);
    Handle solid = create_solid_brush(0x3050A0);
    Handle wide = create_pen(PenSolid, 7, 0x802020);
    Handle thin = create_pen(PenDash, 1, 0x101010);
    Handle font;

    explicit Tools(bool odd_pattern) {
        tile_odd = striped_tile(5, 3);
        if (odd_pattern) pattern_odd = create_pattern_brush(tile_odd);
        FontSpec spec;
        spec.height = -24;
        spec.face = "宋体";
        font = create_font(spec);
    }
    ~Tools() {
        for (Handle h : {pattern8, pattern_odd, hatch, solid, wide, thin, font, tile8, tile_odd})
            if (h != kNoHandle) delete_object(h);
    }
};

// Shapes that cross the rows where bands meet, in every kind of fill.
void scene(Handle dc, const Tools& t) {
    set_background_mode(dc, BkOpaque);
    set_background_colour(dc, 0xE0FFE0);
    select_object(dc, t.wide);
    select_object(dc, t.hatch);
    const Point star[5] = {{20, 10}, {280, 200}, {10, 300}, {260, 40}, {150, 650}};
    polygon(dc, star, 5);
    select_object(dc, t.pattern8);
    ellipse(dc, 40, 120, 270, 520);
    if (t.pattern_odd != kNoHandle) {
        select_object(dc, t.pattern_odd);
        rectangle(dc, 5, 60, 140, 690);
    }
    select_object(dc, t.thin);
    const Point walk[6] = {{0, 0}, {299, 130}, {3, 257}, {290, 385}, {7, 511}, {295, 699}};
    polyline(dc, walk, 6);
    const Handle ring = create_ellipse_region(30, 200, 290, 600);
    const Handle hole = create_rect_region(100, 250, 200, 450);
    combine_region(ring, ring, hole, RgnDiff);
    fill_region(dc, ring, t.solid);
    delete_object(ring);
    delete_object(hole);
    set_mix_mode(dc, MixXorPen);
    select_object(dc, t.wide);
    const Point cross[2] = {{0, 690}, {299, 70}};
    polyline(dc, cross, 2);
    set_mix_mode(dc, MixCopyPen);
    select_object(dc, t.font);
    set_text_colour(dc, 0x0000C0);
    for (int y = 55; y < kHeight; y += 121) text_out(dc, 12 + y % 40, y, "地图 Map 123");
    select_object(dc, stock_object(StockBlackPen));
    select_object(dc, stock_object(StockWhiteBrush));
}

// The scene recorded, inside a second recording as a document nests its
// layers (which is what makes a play worth the bands).
Handle recorded_scene(const Tools& t) {
    const Handle inner_dc = create_recording_dc();
    scene(inner_dc, t);
    const Handle inner = close_recording(inner_dc);
    const Handle outer_dc = create_recording_dc();
    play_metafile(outer_dc, inner);
    const Handle outer = close_recording(outer_dc);
    delete_metafile(inner);
    return outer;
}

struct Origin {
    int x, y;
};

class Bands : public ::testing::TestWithParam<bool> {};

TEST_P(Bands, PlayedInBandsAsDrawnStraightOntoTheSurface) {
    const Tools tools(GetParam());
    const Handle played = recorded_scene(tools);
    for (const Origin o : {Origin{0, 0}, Origin{3, -5}, Origin{-13, 21}, Origin{0, 64}}) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        Surface direct(kWidth, kHeight), banded(kWidth, kHeight);
        set_viewport_origin(direct.dc, o.x, o.y);
        set_viewport_origin(banded.dc, o.x, o.y);
        scene(direct.dc, tools);
        ASSERT_TRUE(play_metafile(banded.dc, played));
        EXPECT_EQ(banded.image(), direct.image());
    }
    delete_metafile(played);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Bands, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithAThreeRowPattern" : "EightRowPatterns"; });

// A shape reaching over every band is drawn by one thread while the others
// that meet it wait for that drawing.
TEST(BandsDeferred, AShapeOverManyBandsIsDrawnOnce) {
    const int64_t budget = set_deferred_budget(int64_t{64} << 20);
    auto drawn = std::make_shared<std::atomic<int>>(0);
    const Handle tall = create_deferred_recording(Rect{0, 0, kWidth, kHeight}, [drawn](Handle dc) {
        ++*drawn;
        const Handle brush = create_hatch_brush(HatchCross, 0x0000FF);
        const Handle old = select_object(dc, brush);
        ellipse(dc, 0, 0, kWidth, kHeight);
        select_object(dc, old);
        delete_object(brush);
    });
    const Handle outer_dc = create_recording_dc();
    play_metafile(outer_dc, tall);
    const Handle outer = close_recording(outer_dc);
    Surface s(kWidth, kHeight);
    ASSERT_TRUE(play_metafile(s.dc, outer));
    EXPECT_EQ(drawn->load(), 1);
    EXPECT_GT(s.count(0x0000FF), kWidth * kHeight / 8);  // the hatch in every band
    delete_metafile(outer);
    delete_metafile(tall);
    set_deferred_budget(budget);
}

// A pattern whose rows do not divide the bands' eight, made only while the
// play draws its shapes: in every band it lines up with the surface, whether
// the drawings are kept or not (a picture of the whole map).
TEST(BandsDeferred, APatternMadeByTheShapesLinesUpInEveryBand) {
    constexpr int w = 90;  // too few pixels for a view to be kept: the play is banded
    const Handle tile = striped_tile(5, 3);
    for (const bool kept : {true, false}) {
        const Handle outer_dc = create_recording_dc();
        for (int i = 0; i < 7; ++i) {
            const Rect r{0, i * 100, w, i * 100 + 100};
            const Handle shape = create_deferred_recording(r, [=](Handle dc) {
                const Handle brush = create_pattern_brush(tile);
                fill_rect(dc, r, brush);
                delete_object(brush);
            });
            play_metafile(outer_dc, shape);
            delete_metafile(shape);
        }
        const Handle outer = close_recording(outer_dc);
        Surface s(w, kHeight);
        {
            std::optional<DrawingsNotKept> not_kept;
            if (!kept) not_kept.emplace();
            ASSERT_TRUE(play_metafile(s.dc, outer));
        }
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < w; ++x) wrong += s.at(x, y) != ((x % 5 + 2 * (y % 3)) % 3 == 0 ? 0x2040C0 : 0xF0E0A0);
        EXPECT_EQ(wrong, 0) << (kept ? "drawings kept" : "drawings not kept");
        delete_metafile(outer);
    }
    delete_object(tile);
}

}  // namespace

namespace {

// A shape whose drawing paints a tall picture of its own (as a picture object
// might), in every band: the painting thread, the caller among them, paints it
// at once instead of waiting for threads busy with its own bands.
TEST(BandsNested, ADrawingThatPaintsATallPictureOfItsOwnFinishes) {
    const int64_t budget = set_deferred_budget(int64_t{64} << 20);
    const Handle tile_dc = create_recording_dc();
    const Handle blue = create_solid_brush(0x0000FF);
    fill_rect(tile_dc, Rect{0, 0, kWidth, kHeight}, blue);
    delete_object(blue);
    const Handle picture = close_recording(tile_dc);
    const Handle nested_picture_dc = create_recording_dc();
    play_metafile(nested_picture_dc, picture);
    const Handle nested_picture = close_recording(nested_picture_dc);
    std::vector<Handle> shapes;
    for (int top = 0; top < kHeight; top += 32)
        shapes.push_back(create_deferred_recording(Rect{0, top, kWidth, top + 16}, [=](Handle dc) {
            Surface own(kWidth, kHeight);
            play_metafile(own.dc, nested_picture);
            const Handle brush = create_solid_brush(own.at(kWidth / 2, top) == 0x0000FF ? 0x00AA00 : kRed);
            fill_rect(dc, Rect{0, top, kWidth, top + 16}, brush);
            delete_object(brush);
        }));
    const Handle outer_dc = create_recording_dc();
    for (Handle h : shapes) play_metafile(outer_dc, h);
    const Handle outer = close_recording(outer_dc);
    Surface s(kWidth, kHeight);
    ASSERT_TRUE(play_metafile(s.dc, outer));
    for (int top = 0; top < kHeight; top += 32) EXPECT_EQ(s.at(5, top + 8), 0x00AA00) << top;
    delete_metafile(outer);
    for (Handle h : shapes) delete_metafile(h);
    delete_metafile(nested_picture);
    delete_metafile(picture);
    set_deferred_budget(budget);
}

}  // namespace
