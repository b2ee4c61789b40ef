// Shapes that later ones paint over: a kept view's play passes over them and
// shows what a fresh surface shows. The box a fill is known to paint in full
// lies inside its shape; graded bands count as one fill only when they reach
// from the outer ring to the last.
#include <QImage>
#include <atomic>
#include <functional>
#include <random>
#include <vector>

#include "gdi_cover.h"
#include "gdi_region.h"
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;
namespace detail = platform::gdi::detail;

// The size of the view each scene is played on. Scenes spread their content well past it to the
// right and below, so views scrolled that way still have shapes to show.
constexpr int kWidth = 320, kHeight = 240;

// Walks once round the circle from (cx + r, cy) and rounds each vertex to whole pixels, so the
// result is a polygon close to the circle. With 72 points there is a vertex every 5 degrees. The
// first point is not repeated at the end, and with a small radius neighbouring points may round to
// the same one.
std::vector<Point> disc(int cx, int cy, int r, int points = 72) {
    std::vector<Point> p;
    for (int i = 0; i < points; ++i) {
        const double a = 6.283185307179586 * i / points;
        p.push_back(Point{cx + static_cast<int>(std::lround(r * std::cos(a))),
                          cy + static_cast<int>(std::lround(r * std::sin(a)))});
    }
    return p;
}

detail::RegionRef polygon_of(const std::vector<Point>& p, bool winding = false) {
    return detail::polygon_shape(p.data(), p.size(), winding);
}

// Checks two things for each shape: each pixel of the box belongs to the shape, and the box holds
// at least a given share of it. The first alone would pass for an inner_box that gave up and
// returned nothing.
TEST(InnerBox, LiesInItsShapeAndHoldsMostOfIt) {
    struct Case {
        const char* what;
        detail::RegionRef shape;
        double least;  // of the shape's pixels the box holds at least
    };
    // The outline crosses itself and winds twice round the middle, so one list of points gives two
    // shapes: winding fills the middle, even-odd leaves it a hole.
    const std::vector<Point> star = {{100, 10}, {160, 190}, {10, 80}, {190, 80}, {40, 190}};
    // A share of 0.0 asks only that the box lie inside the shape, so an empty box passes there.
    // The rectangle at (5, 7) is 90 by 40, and its polygon runs from 5 to 95 and 7 to 47: both
    // must give a box of all 3600 pixels.
    const Case cases[] = {
        {"a rectangle", detail::rect_shape(QRect(5, 7, 90, 40)), 1.0},
        {"a rectangle as a polygon", polygon_of({{5, 7}, {95, 7}, {95, 47}, {5, 47}}), 1.0},
        {"a disc", polygon_of(disc(100, 80, 60)), 0.55},
        {"a small disc", polygon_of(disc(30, 30, 12, 24)), 0.4},
        {"a triangle", polygon_of({{0, 0}, {200, 20}, {40, 150}}), 0.25},
        {"an L", polygon_of({{0, 0}, {60, 0}, {60, 120}, {160, 120}, {160, 170}, {0, 170}}), 0.3},
        {"a star filled whole", polygon_of(star, true), 0.15},
        {"a star with a hole (even-odd)", polygon_of(star), 0.0},
        {"a ring", detail::combine_shapes(RgnDiff, polygon_of(disc(100, 100, 80)), polygon_of(disc(100, 100, 40))),
         0.0},
        {"a disc cut by a box",
         detail::combine_shapes(RgnAnd, polygon_of(disc(100, 100, 80)), detail::rect_shape(QRect(90, 0, 200, 200))),
         0.4},
        {"a thin bar", polygon_of({{0, 0}, {200, 0}, {200, 9}, {0, 9}}), 0.0},
    };
    for (const Case& c : cases) {
        const detail::PixelBox b = detail::inner_box(*c.shape);
        int64_t inside = 0;
        // Right and bottom are exclusive. Each pixel of the box is asked for on its own, so the
        // count equals the area only if none lies outside the shape.
        for (int64_t y = b.top; y < b.bottom; ++y)
            for (int64_t x = b.left; x < b.right; ++x) inside += detail::shape_contains(*c.shape, x, y);
        // The test for empty comes first because a box with both pairs of edges reversed would
        // multiply two negative lengths into a positive area.
        const int64_t area = b.empty() ? 0 : (b.right - b.left) * (b.bottom - b.top);
        EXPECT_EQ(inside, area) << c.what << ": pixels of the box outside the shape";
        const double all = static_cast<double>(detail::shape_facts(*c.shape, true).area);
        EXPECT_GE(static_cast<double>(area), c.least * all) << c.what << ": " << area << " of " << all;
    }
}

// Graded bands as a graded fill paints them: rings about a centre, each less
// the next one in and cut to an outline, the innermost cut alone.
void graded_bands(Handle dc, int cx, int cy, int rings, int step, const std::vector<Point>& outline, int left_out) {
    // One outline region serves all the rings; each piece is cut to it before it is filled.
    const Handle area = create_polygon_region(outline.data(), static_cast<int>(outline.size()), FillAlternate);
    auto ring = [&](int k) {
        // Ring k has radius k * step. Its 37 vertices fall elsewhere than the 72 of an outline
        // made with disc's default, so even at equal radii the two edges do not run quite
        // together.
        const std::vector<Point> p = disc(cx, cy, k * step, 37);
        return create_polygon_region(p.data(), static_cast<int>(p.size()), FillAlternate);
    };
    // The loop works inwards and holds one ring from pass to pass: the outer edge of the current
    // band.
    Handle outer = ring(rings);
    for (int k = rings; k >= 1; --k) {
        // The innermost pass has no ring within it, so kNoHandle stands in and must reach neither
        // combine_region nor delete_object.
        const Handle inner = k > 1 ? ring(k - 1) : kNoHandle;
        const Handle band = create_rect_region(0, 0, 0, 0);
        // Band k keeps what lies between radius (k - 1) * step and k * step. At k = 1 this is
        // skipped and the band stays empty, which is why the next combine takes the outer ring
        // itself.
        if (k > 1) combine_region(band, outer, inner, RgnDiff);
        const Handle piece = create_rect_region(0, 0, 0, 0);
        combine_region(piece, k > 1 ? band : outer, area, RgnAnd);
        // Neighbouring bands differ by 12 in red and 9 in green, so a band painted in its
        // neighbour's place changes the image. With 12 rings red runs from 106 to 238, within a
        // byte.
        const Handle brush = create_solid_brush(rgb(250 - 12 * k, 40 + 9 * k, 90));
        // Rings count from 1, so a left_out of 0 leaves none out. The regions are still built for
        // a ring left out; only its fill is missing, and what was painted earlier must show there.
        if (k != left_out) fill_region(dc, piece, brush);
        delete_object(brush);
        delete_object(piece);
        delete_object(band);
        // The inner ring becomes the next pass's outer one, so each ring is made once and deleted
        // once. The last ring has no successor and is deleted after the loop.
        if (k > 1) {
            delete_object(outer);
            outer = inner;
        }
    }
    delete_object(outer);
    delete_object(area);
}

// Stripes side by side as a linear graded fill paints them: boxes across the
// outline's box, each cut to the outline.
void graded_stripes(Handle dc, int left, int top, int stripes, int width, int height, const std::vector<Point>& outline,
                    int left_out) {
    const Handle area = create_polygon_region(outline.data(), static_cast<int>(outline.size()), FillAlternate);
    // Counted from 1, so a left_out of 0 leaves no stripe out.
    for (int i = 1; i <= stripes; ++i) {
        // The right edge of one stripe is the left edge of the next, so they meet without gap or
        // overlap: with left 0 and width 7, stripe 2 runs from 7 to 14.
        const int a = left + (i - 1) * width, z = left + i * width;
        // The first corner is given again at the end, so the outline is closed by its own points,
        // unlike those from disc.
        const Point box[] = {{a, top}, {z, top}, {z, top + height}, {a, top + height}, {a, top}};
        const Handle stripe = create_polygon_region(box, 5, FillAlternate);
        const Handle piece = create_rect_region(0, 0, 0, 0);
        combine_region(piece, stripe, area, RgnAnd);
        const Handle brush = create_solid_brush(rgb(20 * i % 256, 200, 40));
        if (i != left_out) fill_region(dc, piece, brush);
        delete_object(brush);
        delete_object(piece);
        delete_object(stripe);
    }
    delete_object(area);
}

// A play of deferred recordings, each drawn by `draw` with its index within
// `reach` of it, over small squares and under more of them.
Handle scene(int shapes, const std::function<Rect(int)>& reach, const std::function<void(Handle, int)>& draw,
             bool marks_between = false) {
    // A fixed seed makes the scene the same on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The ranges go beyond the view because it is scrolled: at origin (-260, -190) it shows x from
    // 260 to 580 and y from 190 to 430, still within reach of the squares.
    std::uniform_int_distribution<int> x(-20, kWidth + 300), y(-20, kHeight + 200), colour(0, 255);
    const Handle outer = create_recording_dc();
    auto squares = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const int l = x(random), t = y(random), c = colour(random);
            // The callback captures its numbers by value, since it may run after this loop has
            // moved on. The bounds are a pixel larger than the square it fills, so they promise
            // more than is painted.
            const Handle square = create_deferred_recording(Rect{l, t, l + 11, t + 11}, [=](Handle dc) {
                const Handle brush = create_solid_brush(rgb(c, 255 - c, c / 2));
                fill_rect(dc, Rect{l, t, l + 10, t + 10}, brush);
                delete_object(brush);
            });
            play_metafile(outer, square);
            delete_metafile(square);
        }
    };
    // The large batch goes first to lie under the shapes; the smaller one after them lies partly
    // on top, so a hidden shape can have visible neighbours above and below.
    squares(300);
    for (int i = 0; i < shapes; ++i) {
        // `draw` is copied into the callback, which may be called after scene has returned.
        // Whatever `draw` itself refers to must live as long as the recording is played.
        const Handle shape = create_deferred_recording(reach(i), [=](Handle dc) { draw(dc, i); });
        play_metafile(outer, shape);
        delete_metafile(shape);
        // Every third shape is followed by a line drawn straight into the outer recording, not
        // through a deferred one. With 120 shapes that makes 40 lines lying between shapes in the
        // paint order.
        if (marks_between && i % 3 == 0) {
            const Point mark[] = {{i * 7 % 300, 0}, {i * 7 % 300 + 40, 200}};
            polyline(outer, mark, 2);
        }
    }
    squares(60);
    // The caller owns the recording and deletes it.
    return close_recording(outer);
}


// Where the shapes of the scenes lie: about the view and the views beside it.
Point centre_of(int i) { return Point{(i * 97) % 560 - 40, (i * 61) % 400 - 30}; }

// Takes over both handles and deletes them after the fill, so callers can pass newly made ones in
// place but must not use them again.
void fill_with(Handle dc, Handle region, Handle brush) {
    fill_region(dc, region, brush);
    delete_object(region);
    delete_object(brush);
}

TEST(HiddenShapes, KeptViewsOfShapesPaintedOverShowWhatAFreshSurfaceShows) {
    const Handle pattern_tile = create_bitmap(5, 3);
    {
        const Handle dc = create_memory_dc();
        // The tile is painted through a memory DC and taken out of it again before the DC is
        // deleted, leaving it free for the pattern brushes.
        const Handle old = select_object(dc, pattern_tile);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) set_pixel(dc, x, y, rgb(50 * x, 80 * y, 120));
        select_object(dc, old);
        delete_dc(dc);
    }
    // Held while the scenes play: a pattern whose rows do not divide the
    // bands' keeps the fresh plays on one thread.
    const Handle off_phase = create_pattern_brush(pattern_tile);
    struct Case {
        const char* what;
        std::function<void(Handle, int)> draw;
        bool marks_between = false;
    };
    auto around = [](int r) {
        // The radius is captured by value because the returned function outlives the call to
        // around. The bounds must hold all that is drawn: 70 is enough for the largest disc, whose
        // radius is 20 + 49 = 69.
        return [r](int i) {
            const Point c = centre_of(i);
            return Rect{c.x - r - 2, c.y - r - 2, c.x + r + 3, c.y + r + 3};
        };
    };
    const Case cases[] = {
        {"solid discs and triangles",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             const std::vector<Point> triangle{{c.x - 60, c.y - 60}, {c.x + 60, c.y - 20}, {c.x - 10, c.y + 60}};
             // Odd shapes are discs, even ones triangles, with neither filling its bounding box,
             // so bounds alone cannot tell what is painted over.
             const std::vector<Point> p = i % 2 ? disc(c.x, c.y, 20 + i % 50) : triangle;
             fill_with(dc, create_polygon_region(p.data(), static_cast<int>(p.size()), FillAlternate),
                       create_solid_brush(rgb(30 * i % 256, 120, 200 - i % 100)));
         }},
        {"hatches and patterns",
         [&](Handle dc, int i) {
             const Point c = centre_of(i);
             const std::vector<Point> p = disc(c.x, c.y, 25 + i % 40);
             // The background colour changes with the shape's index, so a hatch drawn with another
             // shape's state would show.
             set_background_colour(dc, rgb(240, 230, 20 * i % 256));
             fill_with(dc, create_polygon_region(p.data(), static_cast<int>(p.size()), FillAlternate),
                       i % 2 ? create_hatch_brush(HatchDiagCross, rgb(20, 20, 200))
                             : create_pattern_brush(pattern_tile));
         }},
        {"graded bands",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             // The outermost band runs from radius 55 to 60 and the outline has radius 55, so the
             // cut leaves next to nothing of it.
             graded_bands(dc, c.x, c.y, 12, 5, disc(c.x, c.y, 55), 0);
         }},
        {"graded bands, one left out",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             // The gap goes through all twelve rings as i grows, from the centre (1) to the
             // outermost (12). Earlier shapes must stay visible through it.
             graded_bands(dc, c.x, c.y, 12, 5, disc(c.x, c.y, 55), 1 + i % 12);
         }},
        {"graded bands cut to a box less than the outer ring",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             const std::vector<Point> box{{c.x - 60, c.y - 60}, {c.x + 60, c.y - 60}, {c.x + 60, c.y + 60},
                                          {c.x - 60, c.y + 60}};
             // The rings are centred 50 pixels up and left of the box's centre and reach 80, so to
             // c.x + 30 at most, while the box goes on to c.x + 60. The rest of the box stays
             // unpainted and must not count as covered.
             graded_bands(dc, c.x - 50, c.y - 50, 10, 8, box, 0);
         }},
        {"graded stripes over part of their outline",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             // Ten stripes of 7 cover 70 of the outline's 120 pixels across, so the right part of
             // the disc shows what lies under it.
             graded_stripes(dc, c.x - 60, c.y - 60, 10, 7, 120, disc(c.x, c.y, 60), 0);
         }},
        {"graded stripes, one left out",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             // Twenty stripes span 140 pixels, more than the disc's 120. The one left out is 5 to
             // 14, from 28 to 98 pixels in, so the gap always crosses the disc.
             graded_stripes(dc, c.x - 60, c.y - 60, 20, 7, 120, disc(c.x, c.y, 60), 5 + i % 10);
         }},
        {"fills that take the surface's mix",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             // Every fourth shape combines with what is under it instead of replacing it, so the
             // shapes below still matter to the result.
             if (i % 4 == 0) set_mix_mode(dc, MixXorPen);
             const std::vector<Point> p = disc(c.x, c.y, 40);
             fill_with(dc, create_polygon_region(p.data(), static_cast<int>(p.size()), FillAlternate),
                       create_solid_brush(rgb(200, 30 * i % 256, 60)));
         }},
        {"lines drawn between the shapes",
         [](Handle dc, int i) {
             const Point c = centre_of(i);
             const std::vector<Point> p = disc(c.x, c.y, 45);
             fill_with(dc, create_polygon_region(p.data(), static_cast<int>(p.size()), FillAlternate),
                       create_solid_brush(rgb(90, 30 * i % 256, 160)));
         },
         true},
    };
    for (const Case& c : cases) {
        const Handle recording = scene(120, around(70), c.draw, c.marks_between);
        // One surface takes all the origins in turn, so later plays can use the view kept from the
        // one before, while fresh_play gives the image to match. The origins go from a small shift
        // to large ones and end with a small step back.
        Surface s(kWidth, kHeight);
        for (const Point o : {Point{0, 0}, Point{-3, -1}, Point{-130, -70}, Point{-260, -190}, Point{-255, -187}}) {
            EXPECT_EQ(play_on(s, recording, o), fresh_play(recording, kWidth, kHeight, o))
                << c.what << ", origin " << o.x << ", " << o.y;
        }
        delete_metafile(recording);
    }
    delete_object(off_phase);
    delete_object(pattern_tile);
}

// A deferred recording of `reach` drawn by `draw`, and the shape a play of it
// at no offset with `inherited` meets, added to a part.
struct Deferred {
    // Parts hold the bare address of this object. Behind a shared pointer it stays put when a
    // Deferred is moved, as when a vector of them grows.
    std::shared_ptr<detail::MetafileObject> object = std::make_shared<detail::MetafileObject>();
    Deferred(Rect reach, std::function<void(Handle)> draw) {
        object->left = reach.left, object->top = reach.top, object->right = reach.right, object->bottom = reach.bottom;
        object->has_bounds = true;
        object->draw = std::move(draw);
    }
    // Each shape gets a style entry of its own and refers to it by index, so the entry must be
    // pushed first. The order of calls is the paint order, and the Deferred must stay alive while
    // the part is worked on.
    void add_to(detail::PartShapes& part, const detail::Style& inherited = {}) const {
        part.styles.push_back(inherited);
        part.shapes.emplace_back(object.get(), detail::Offset{}, static_cast<uint32_t>(part.styles.size() - 1));
    }
};

// A later shape that paints over the whole of an earlier one hides it; one
// that leaves a pixel of it, or paints only through a mix, does not.
TEST(HiddenShapes, OnlyWhatIsPaintedOverInFullIsHidden) {
    struct Case {
        const char* what;
        std::function<void(Handle)> top;
        bool hides;
        int32_t mix = MixCopyPen, ground = BkOpaque;  // what the later shape inherits
    };
    const Case cases[] = {
        {"a box over it",
         [](Handle dc) {
             const Handle b = create_solid_brush(rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         true},
        {"a box a pixel short of it",
         [](Handle dc) {
             // The bottom edge is exclusive, so this box ends with row 78 and leaves row 79 of the
             // square below in sight.
             const Handle b = create_solid_brush(rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 79), b);
         },
         false},
        {"a box in xor",
         [](Handle dc) {
             set_mix_mode(dc, MixXorPen);
             const Handle b = create_solid_brush(rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         false},
        {"a hatch on a clear ground",
         [](Handle dc) {
             // Between the hatch lines nothing is painted on a transparent ground, so the square
             // shows through although the region covers it.
             set_background_mode(dc, BkTransparent);
             const Handle b = create_hatch_brush(HatchCross, rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         false},
        {"a hatch on the surface's ground",
         [](Handle dc) {
             const Handle b = create_hatch_brush(HatchCross, rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         true},
        {"a hatch played on a clear ground",
         [](Handle dc) {
             // The same drawing as the case before. Only the inherited background mode differs, so
             // the answer depends on the style of the play and not on the recording alone.
             const Handle b = create_hatch_brush(HatchCross, rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         false, MixCopyPen, BkTransparent},
        {"a box played in xor",
         [](Handle dc) {
             const Handle b = create_solid_brush(rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         false, MixXorPen},
        {"a box set to copy, played in xor",
         [](Handle dc) {
             // The recording sets its own mix, which overrides the inherited xor, so the box does
             // replace what is under it.
             set_mix_mode(dc, MixCopyPen);
             const Handle b = create_solid_brush(rgb(1, 2, 3));
             fill_with(dc, create_rect_region(20, 20, 120, 120), b);
         },
         true, MixXorPen},
    };
    for (const Case& c : cases) {
        // The earlier shape: a square of 40 x 40 pixels at (40, 40).
        const Deferred under(Rect{40, 40, 80, 80}, [](Handle dc) {
            const Handle b = create_solid_brush(rgb(200, 0, 0));
            fill_rect(dc, Rect{40, 40, 80, 80}, b);
            delete_object(b);
        });
        const Deferred over(Rect{20, 20, 120, 120}, c.top);
        detail::Style inherited;
        inherited.mix = c.mix, inherited.bk_mode = c.ground;
        std::vector<detail::PartShapes> parts(1);
        parts[0].width = kWidth, parts[0].height = kHeight;
        // Added first, the square is painted first and can be hidden by the box added after it.
        // The other way round the test would ask about the wrong shape.
        under.add_to(parts[0]);
        over.add_to(parts[0], inherited);
        detail::find_hidden(parts);
        const std::vector<detail::MetShape>& met = parts[0].shapes;
        EXPECT_EQ(met[0].hidden, c.hides) << c.what;
        // Nothing follows the last shape, so it cannot be hidden, whatever its mix; its drawing
        // must also be there afterwards.
        EXPECT_FALSE(met[1].hidden) << c.what;
        EXPECT_TRUE(met[1].drawing) << c.what;
    }
}

// The cells at a part's right and bottom edges are cut short: a box to the
// edge covers them, a box a pixel short of it does not.
TEST(HiddenShapes, CellsCutShortByThePartsEdgeAreCoveredToTheEdge) {
    struct Case {
        const char* what;
        Rect over;
        bool hides;
    };
    const Case cases[] = {
        {"over to the corner", Rect{250, 200, 317, 233}, true},
        {"a column short of the right edge", Rect{250, 200, 316, 233}, false},
        {"a row short of the bottom edge", Rect{250, 200, 317, 232}, false},
        {"beyond the corner", Rect{250, 200, 400, 300}, true},
    };
    for (const Case& c : cases) {
        std::vector<detail::PartShapes> parts(1);
        // Both sizes are prime, so no cell larger than a pixel divides them and the last column
        // and row of cells are cut short.
        parts[0].width = 317, parts[0].height = 233;
        std::vector<Deferred> shapes;
        // The small box in the corner comes first and the case's box over it. At a right edge of
        // 316, column 316 of the small box stays uncovered.
        for (const Rect r : {Rect{300, 220, 317, 233}, c.over}) {
            shapes.emplace_back(r, [r](Handle dc) {
                const Handle b = create_solid_brush(rgb(9, 9, 9));
                fill_with(dc, create_rect_region(r.left, r.top, r.right, r.bottom), b);
            });
            shapes.back().add_to(parts[0]);
        }
        detail::find_hidden(parts);
        EXPECT_EQ(parts[0].shapes[0].hidden, c.hides) << c.what;
    }
}

// Shapes under one that paints over them all are, but for the first few
// drawn at once with it, never drawn.
TEST(HiddenShapes, ShapesPaintedOverAreMostlyNotDrawn) {
    std::vector<detail::PartShapes> parts(1);
    parts[0].width = kWidth, parts[0].height = kHeight;
    // The count is shared because each callback holds its own copy of the pointer; a plain int
    // captured by value would be counted apart.
    auto drawn = std::make_shared<int>(0);
    std::vector<Deferred> objects;
    auto add = [&](Rect reach, std::function<void(Handle)> draw) {
        objects.emplace_back(reach, [drawn, draw](Handle dc) {
            ++*drawn;
            draw(dc);
        });
        objects.back().add_to(parts[0]);
    };
    constexpr int kUnder = 400;
    for (int i = 0; i < kUnder; ++i) {
        // A grid of 25 columns and 16 rows: shape 26 lies at (21, 23). Squares of 10 at steps of
        // 11 and 13 never touch, so none hides another and only the last box can.
        const int x = 10 + i % 25 * 11, y = 10 + i / 25 * 13;
        add(Rect{x, y, x + 10, y + 10}, [=](Handle dc) {
            const Handle b = create_solid_brush(rgb(i % 256, 0, 0));
            fill_rect(dc, Rect{x, y, x + 10, y + 10}, b);
            delete_object(b);
        });
    }
    add(Rect{0, 0, kWidth, kHeight}, [](Handle dc) {
        const Handle b = create_solid_brush(rgb(0, 0, 200));
        fill_with(dc, create_rect_region(0, 0, kWidth, kHeight), b);
    });
    detail::find_hidden(parts);
    for (int i = 0; i < kUnder; ++i) EXPECT_TRUE(parts[0].shapes[static_cast<size_t>(i)].hidden) << i;
    EXPECT_FALSE(parts[0].shapes.back().hidden);
    // The covering box is counted too, so fewer than 100 of the 401 callbacks may run. All 400
    // must be marked hidden even so, most of them without being drawn.
    EXPECT_LT(*drawn, kUnder / 4);
}

// A whole picture (its drawings not kept, its bands played in runs) draws
// few of the shapes under one that paints over them all, and shows that one.
TEST(HiddenShapes, AWholePictureDrawsFewOfTheShapesPaintedOver) {
    constexpr int w = 300, h = 700, kUnder = 400;
    // Atomic, so the count holds even if bands are drawn on several threads.
    auto drawn = std::make_shared<std::atomic<int>>(0);
    const Handle outer = create_recording_dc();
    for (int i = 0; i <= kUnder; ++i) {
        const bool cover = i == kUnder;
        // The covering box comes last, at i = kUnder. The others form a grid of 20 by 20 with gaps
        // between them: shape 41 lies at (14, 66).
        const Rect r = cover ? Rect{0, 0, w, h} : Rect{i % 20 * 14, i / 20 * 33, i % 20 * 14 + 12, i / 20 * 33 + 30};
        const Handle shape = create_deferred_recording(r, [=](Handle dc) {
            if (!cover) ++*drawn;
            const Handle b = create_solid_brush(cover ? rgb(0, 0, 200) : rgb(i % 256, 0, 0));
            fill_with(dc, create_rect_region(r.left, r.top, r.right, r.bottom), b);
        });
        play_metafile(outer, shape);
        delete_metafile(shape);
    }
    const Handle recording = close_recording(outer);
    Surface s(w, h);
    {
        // Holds for this block only, so the play inside it keeps no drawings.
        const DrawingsNotKept whole_picture;
        play_metafile(s.dc, recording);
    }
    // No shape underneath has any blue, so this colour can come only from the covering box, which
    // must fill all 210000 pixels.
    EXPECT_EQ(s.count(rgb(0, 0, 200)), w * h);
    EXPECT_LT(drawn->load(), kUnder / 4);
    delete_metafile(recording);
}

}  // namespace
