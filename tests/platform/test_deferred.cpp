// Deferred recordings: drawn at the first play their reach touches, the same
// pixels and commands as a recording made at once, kept within the budget
// (least recently used given up first) and drawn again when needed; a play
// whose surface the reach misses never draws; a failed drawing draws nothing.
#include <functional>
#include <memory>

#include "platform/recording.h"
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

constexpr Colour kGreen = 0x00FF00;

// The kinds, points, pens and brushes of a recording's commands.
std::vector<std::string> listed(Handle metafile) {
    std::vector<std::string> out;
    for (const RecordedCommand& c : metafile_commands(metafile)) {
        std::string s = std::to_string(static_cast<int>(c.kind)) + " pen " + std::to_string(c.pen.width) + "/" +
                        std::to_string(c.pen.colour) + " brush " + std::to_string(static_cast<int>(c.brush.kind));
        for (const Point& p : c.points) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        out.push_back(s);
    }
    return out;
}

// A filled, outlined box with a wide pen, drawn at (x, y) of the DC.
void draw_box(Handle dc, int x, int y, Colour colour) {
    const Handle pen = create_pen(PenSolid, 3, colour);
    const Handle brush = create_hatch_brush(HatchCross, colour);
    const Handle old_pen = select_object(dc, pen);
    const Handle old_brush = select_object(dc, brush);
    rectangle(dc, x, y, x + 20, y + 14);
    select_object(dc, old_pen);
    select_object(dc, old_brush);
    delete_object(pen);
    delete_object(brush);
}

// A deferred box that counts its drawings.
struct Counted {
    std::shared_ptr<int> drawn = std::make_shared<int>(0);
    Handle h;
    Counted(int x, int y, Colour colour) {
        auto n = drawn;
        h = create_deferred_recording(Rect{x - 2, y - 2, x + 23, y + 17}, [=](Handle dc) {
            ++*n;
            draw_box(dc, x, y, colour);
        });
    }
    ~Counted() { delete_metafile(h); }
};

class Deferred : public ::testing::Test {
protected:
    void TearDown() override { set_deferred_budget(budget); }
    const int64_t budget = set_deferred_budget(int64_t{64} << 20);
};

TEST_F(Deferred, PlaysAsARecordingMadeAtOnce) {
    const Handle now = create_recording_dc();
    draw_box(now, 10, 12, kRed);
    const Handle eager = close_recording(now);
    Counted later(10, 12, kRed);
    EXPECT_EQ(*later.drawn, 0);
    EXPECT_EQ(listed(later.h), listed(eager));
    struct Place {
        int x, y;
    };
    for (const Place p : {Place{0, 0}, Place{-15, -9}, Place{7, 3}}) {
        Surface direct(40, 30), deferred(40, 30);
        set_viewport_origin(direct.dc, p.x, p.y);
        set_viewport_origin(deferred.dc, p.x, p.y);
        ASSERT_TRUE(play_metafile(direct.dc, eager));
        ASSERT_TRUE(play_metafile(deferred.dc, later.h));
        EXPECT_EQ(deferred.image(), direct.image()) << p.x << "," << p.y;
    }
    // Nested in a recording it is one reference, drawn when that is played.
    const Handle outer_dc = create_recording_dc();
    ASSERT_TRUE(play_metafile(outer_dc, later.h));
    const Handle outer = close_recording(outer_dc);
    EXPECT_EQ(metafile_command_count(outer), 1);
    Surface direct(40, 30), nested(40, 30);
    play_metafile(direct.dc, eager);
    play_metafile(nested.dc, outer);
    EXPECT_EQ(nested.image(), direct.image());
    EXPECT_EQ(*later.drawn, 1);  // drawn once, kept for every play after
    Rect bounds{}, eager_bounds{};
    ASSERT_TRUE(metafile_bounds(later.h, &bounds));
    ASSERT_TRUE(metafile_bounds(eager, &eager_bounds));
    EXPECT_EQ(bounds, eager_bounds);
    delete_metafile(outer);
    delete_metafile(eager);
}

TEST_F(Deferred, APlayTheReachMissesNeverDraws) {
    Counted box(100, 100, kBlue);
    Surface s(50, 50);
    const Handle outer_dc = create_recording_dc();
    play_metafile(outer_dc, box.h);
    const Handle outer = close_recording(outer_dc);
    struct Miss {
        const char* what;
        int x, y;
    };
    for (const Miss m : {Miss{"left of it", 0, 0}, Miss{"right of it", -125, -100}, Miss{"below it", -100, -120}}) {
        set_viewport_origin(s.dc, m.x, m.y);
        EXPECT_TRUE(play_metafile(s.dc, box.h)) << m.what;
        EXPECT_TRUE(play_metafile(s.dc, outer)) << m.what;
    }
    EXPECT_EQ(*box.drawn, 0);
    set_viewport_origin(s.dc, -90, -90);  // the box's corner shows
    play_metafile(s.dc, outer);
    EXPECT_EQ(*box.drawn, 1);
    EXPECT_NE(s.at(11, 11), kWhite);
    delete_metafile(outer);
}

TEST_F(Deferred, DrawingsAreKeptWithinTheBudgetOldestGivenUpFirst) {
    Counted a(0, 0, kRed), b(30, 0, kGreen), c(60, 0, kBlue);
    Surface s(100, 20);
    play_metafile(s.dc, a.h);
    const int64_t one = deferred_bytes();
    ASSERT_GT(one, 0);
    set_deferred_budget(2 * one + one / 2);  // room for two
    play_metafile(s.dc, b.h);
    play_metafile(s.dc, a.h);  // a is now the most recently used
    play_metafile(s.dc, c.h);  // b goes
    EXPECT_LE(deferred_bytes(), 2 * one + one / 2);
    play_metafile(s.dc, a.h);
    play_metafile(s.dc, c.h);
    EXPECT_EQ(*a.drawn, 1);
    EXPECT_EQ(*c.drawn, 1);
    play_metafile(s.dc, b.h);
    EXPECT_EQ(*b.drawn, 2);  // given up, drawn again
    // No budget: each drawing is given up when the next one is made.
    set_deferred_budget(0);
    EXPECT_LE(deferred_bytes(), one);
    Surface again(100, 20);
    for (const Counted* k : {&a, &b, &c}) play_metafile(again.dc, k->h);
    EXPECT_EQ(again.image(), s.image());
    EXPECT_LE(deferred_bytes(), one);
}

TEST_F(Deferred, DeletedRecordingsGiveBackTheirDrawingsAndNestedOnesLiveOn) {
    const int64_t before = deferred_bytes();
    Surface s(40, 30), expected(40, 30);
    draw_box(expected.dc, 5, 5, kRed);
    Handle outer = kNoHandle;
    {
        Counted box(5, 5, kRed);
        play_metafile(s.dc, box.h);
        EXPECT_GT(deferred_bytes(), before);
        const Handle outer_dc = create_recording_dc();
        play_metafile(outer_dc, box.h);
        outer = close_recording(outer_dc);
    }  // the box's handle is deleted; the outer recording still plays it
    Surface later(40, 30);
    set_deferred_budget(0);  // its drawing given up: drawn again from what it holds
    play_metafile(later.dc, outer);
    EXPECT_EQ(later.image(), expected.image());
    delete_metafile(outer);
    EXPECT_EQ(deferred_bytes(), before);
}

TEST_F(Deferred, AFailedDrawingDrawsNothingAndIsNotTriedAgain) {
    int tries = 0;
    const Handle h = create_deferred_recording(Rect{0, 0, 30, 30}, [&](Handle dc) {
        ++tries;
        draw_box(dc, 2, 2, kRed);
        throw std::runtime_error("failed halfway");
    });
    Surface s(30, 30);
    EXPECT_TRUE(play_metafile(s.dc, h));
    EXPECT_TRUE(play_metafile(s.dc, h));
    EXPECT_EQ(s.at(2, 2), kWhite);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(metafile_commands(h).empty());
    EXPECT_FALSE(metafile_bounds(h, nullptr));
    EXPECT_TRUE(delete_metafile(h));
    EXPECT_EQ(create_deferred_recording(Rect{0, 0, 1, 1}, nullptr), kNoHandle);
}

}  // namespace

// The budget counts what a drawing's regions really hold: a region of a
// thousand-point polygon takes its points' memory, and bands that share one
// area polygon count it once.
TEST_F(Deferred, RegionsCountTheirEdgesAndSharedShapesOnce) {
    std::vector<Point> star;
    for (int i = 0; i < 1000; ++i) star.push_back(Point{(i * 37) % 400, (i * 53) % 300});
    auto measured = [&](int bands) {
        set_deferred_budget(0);  // nothing else kept
        set_deferred_budget(int64_t{64} << 20);
        const Handle h = create_deferred_recording(Rect{0, 0, 400, 300}, [&](Handle dc) {
            const Handle area = create_polygon_region(star.data(), static_cast<int>(star.size()), FillAlternate);
            const Handle brush = create_solid_brush(kRed);
            for (int k = 0; k < bands; ++k) {
                const Handle band = create_rect_region(0, 10 * k, 400, 10 * k + 10);
                const Handle piece = create_rect_region(0, 0, 0, 0);
                combine_region_untyped(piece, band, area, RgnAnd);
                fill_region(dc, piece, brush);
                delete_object(piece);
                delete_object(band);
            }
            delete_object(brush);
            delete_object(area);
        });
        Surface s(400, 300);
        play_metafile(s.dc, h);
        const int64_t bytes = deferred_bytes();
        delete_metafile(h);
        return bytes;
    };
    const int64_t one = measured(1), ten = measured(10);
    EXPECT_GT(one, int64_t{1000} * 4);  // at least 4 bytes a point
    EXPECT_LT(ten, 2 * one);             // the area once, not ten times
}

// A paint of a whole picture keeps nothing new: what it draws serves the
// plays of that paint and is given up when it ends; the drawings kept before
// stay kept and are not drawn again.
TEST_F(Deferred, DrawingsMadeWhileNotKeptAreGivenUpAndTheKeptOnesStay) {
    Counted kept(0, 0, kRed), passing(30, 0, kGreen);
    Surface s(60, 20), expected(60, 20);
    play_metafile(s.dc, kept.h);
    const int64_t before = deferred_bytes();
    {
        const DrawingsNotKept not_kept;
        for (int i = 0; i < 2; ++i) {
            play_metafile(s.dc, kept.h);
            play_metafile(s.dc, passing.h);
        }
        EXPECT_EQ(deferred_bytes(), before);
    }
    EXPECT_EQ(*kept.drawn, 1);
    EXPECT_EQ(*passing.drawn, 1);
    draw_box(expected.dc, 0, 0, kRed);
    draw_box(expected.dc, 30, 0, kGreen);
    EXPECT_EQ(s.image(), expected.image());
    play_metafile(s.dc, passing.h);  // given up with the scope: drawn again, and kept now
    play_metafile(s.dc, passing.h);
    EXPECT_EQ(*passing.drawn, 2);
    EXPECT_GT(deferred_bytes(), before);
}
