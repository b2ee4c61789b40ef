// Deferred recordings: drawn at the first play their reach touches, the same
// pixels and commands as a recording made at once, kept within the budget
// (least recently used given up first) and drawn again when needed; a play
// whose surface the reach misses never draws; a failed drawing draws nothing.
#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

#include "gdi_internal.h"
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

// A kept drawing holds what it draws and no more: a small shape drawn right
// after a large recording has gone (whose lists wait for the next recording)
// is counted, and held, at about its own size.
TEST_F(Deferred, AKeptDrawingHoldsNoRoomBeyondWhatItDraws) {
    auto small_shape_bytes = [](bool after_a_large_recording) {
        set_deferred_budget(0);  // nothing else kept
        set_deferred_budget(int64_t{64} << 20);
        if (after_a_large_recording) {
            const Handle rec = create_recording_dc();
            for (int i = 0; i < 20000; ++i) set_pixel(rec, i % 100, i / 100, kRed);
            delete_metafile(close_recording(rec));
        }
        const Handle h = create_deferred_recording(Rect{0, 0, 40, 30}, [](Handle dc) { draw_box(dc, 5, 5, kRed); });
        Surface s(40, 30);
        play_metafile(s.dc, h);
        const int64_t bytes = deferred_bytes();
        delete_metafile(h);
        return bytes;
    };
    const int64_t alone = small_shape_bytes(false), after = small_shape_bytes(true);
    EXPECT_GT(alone, 0);
    EXPECT_LT(after, alone + 1024);  // not the 20,000 commands' room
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

// ---- what a paint keeps -----------------------------------------------------------
// A paint is one play onto a surface: a document's recording playing its
// layers and shapes, in bands on the worker threads when the surface is tall.

namespace {

constexpr int kShapeWidth = 64, kShapeHeight = 512;

// A deferred shape whose drawing holds a copy of a picture of its own size,
// which makes up nearly all of its weight: a column of one colour. It counts
// its drawings and runs `during` in each.
struct Weighed {
    std::shared_ptr<std::atomic<int>> drawn = std::make_shared<std::atomic<int>>(0);
    Handle h;
    Rect reach;
    Colour colour;
    Weighed(int x, int y, int w, int h_, Colour colour_, std::function<void()> during = {})
        : reach{x, y, x + w, y + h_}, colour(colour_) {
        auto n = drawn;
        const Colour colour = colour_;
        h = create_deferred_recording(Rect{x, y, x + w, y + h_}, [=](Handle dc) {
            ++*n;
            if (during) during();
            const Handle picture_dc = create_memory_dc();
            const Handle picture = create_bitmap(w, h_);
            const Handle old = select_object(picture_dc, picture);
            const Handle brush = create_solid_brush(colour);
            fill_rect(picture_dc, Rect{0, 0, w, h_}, brush);
            bit_blt(dc, x, y, w, h_, picture_dc, 0, 0, RopSrcCopy);
            delete_object(brush);
            select_object(picture_dc, old);
            delete_object(picture);
            delete_dc(picture_dc);
        });
    }
    ~Weighed() { delete_metafile(h); }
};

// Shapes side by side and a recording that plays them all, `rounds` times
// over, as a document plays its shapes.
struct View {
    std::vector<std::unique_ptr<Weighed>> shapes;
    Handle h = kNoHandle;

    View(int count, int rounds, const std::function<std::function<void()>(int)>& during = {}) {
        for (int i = 0; i < count; ++i)
            shapes.push_back(std::make_unique<Weighed>((i * 8) % 192, 0, kShapeWidth, kShapeHeight,
                                                       rgb(40 + i % 200, 255 - i % 200, i * 7 % 256),
                                                       during ? during(i) : std::function<void()>{}));
        const Handle dc = create_recording_dc();
        for (int r = 0; r < rounds; ++r)
            for (const auto& s : shapes) play_metafile(dc, s->h);
        h = close_recording(dc);
    }
    ~View() { delete_metafile(h); }
    int drawings() const {
        int n = 0;
        for (const auto& s : shapes) n += *s->drawn;
        return n;
    }
    int drawn_more_than_once() const {
        int n = 0;
        for (const auto& s : shapes) n += *s->drawn > 1;
        return n;
    }
    // The view painted onto a new surface of the given height.
    QImage paint(int height) const {
        Surface s(256, height);
        EXPECT_TRUE(play_metafile(s.dc, h));
        return s.image();
    }
};

// What the view's shapes draw, filled at once onto a surface.
QImage drawn_at_once(const View& v, int height) {
    Surface s(256, height);
    for (const auto& shape : v.shapes) {
        const Handle brush = create_solid_brush(shape->colour);
        fill_rect(s.dc, shape->reach, brush);
        delete_object(brush);
    }
    return s.image();
}

// Ways a paint meets each shape more than once: a tall surface played in
// bands, each shape reaching over all of them; or one short surface the
// recording plays each shape twice onto.
struct Meeting {
    const char* what;
    int height;  // of the surface
    int rounds;  // plays of each shape in the recording
};
constexpr Meeting kMeetings[] = {{"bands over tall shapes", kShapeHeight, 1}, {"each shape played twice", 100, 2}};

class KeptDrawings : public ::testing::Test {
protected:
    void SetUp() override {
        set_deferred_budget(0);  // nothing kept from before
        set_deferred_budget(int64_t{64} << 20);
        const Weighed probe(0, 0, kShapeWidth, kShapeHeight, kRed);
        Surface s(8, 8);
        play_metafile(s.dc, probe.h);
        one = deferred_bytes();
        ASSERT_GE(one, int64_t{kShapeWidth} * kShapeHeight * 4);
    }
    void TearDown() override {
        set_deferred_budget(0);
        set_deferred_budget(budget);
    }
    // A budget of so many shapes' drawings.
    void budget_of(double shapes) { set_deferred_budget(static_cast<int64_t>(shapes * static_cast<double>(one))); }
    int64_t shapes(double n) const { return static_cast<int64_t>(n * static_cast<double>(one)); }

    const int64_t budget = set_deferred_budget(int64_t{64} << 20);
    int64_t one = 0;  // bytes of one shape's drawing
};

// The budget holds four and a half shapes: a view of ten is more, yet a paint
// of it draws each shape once, and keeps them all for the next paint of it,
// which draws none.
TEST_F(KeptDrawings, AViewOverTheBudgetIsDrawnOnceAndKeptForItsNextPaint) {
    for (const Meeting& m : kMeetings) {
        set_deferred_budget(0);
        budget_of(4.5);
        const View view(10, m.rounds);
        const QImage expected = drawn_at_once(view, m.height);
        EXPECT_EQ(view.paint(m.height), expected) << m.what;
        EXPECT_EQ(view.drawn_more_than_once(), 0) << m.what;
        EXPECT_EQ(view.drawings(), 10) << m.what;
        EXPECT_GE(deferred_bytes(), shapes(9.5)) << m.what;
        EXPECT_EQ(view.paint(m.height), expected) << m.what;
        EXPECT_EQ(view.drawings(), 10) << m.what << ": the second paint drew again";
    }
}

// After a paint of another view the store keeps as much as that paint used,
// or the budget if that is more: the earlier view's drawings are given up
// down to it, and the later view's stay.
TEST_F(KeptDrawings, AnotherViewLetsTheEarlierOnesDrawingsGoDownToTheBound) {
    budget_of(4.5);
    const View first(10, 1), second(7, 1), small(2, 1);
    first.paint(100);
    EXPECT_GE(deferred_bytes(), shapes(9.5));
    second.paint(100);
    EXPECT_LE(deferred_bytes(), shapes(7.5));  // the second's seven
    second.paint(100);
    EXPECT_EQ(second.drawings(), 7);
    small.paint(100);  // fits in the budget: the second view's drawings go down to it
    EXPECT_LE(deferred_bytes(), shapes(4.5));
    EXPECT_GE(deferred_bytes(), shapes(3.5));
    small.paint(100);
    EXPECT_EQ(small.drawings(), 2);
    first.paint(100);
    EXPECT_EQ(first.drawings(), 20);  // none of the first kept: drawn again, and all kept once more
    first.paint(100);
    EXPECT_EQ(first.drawings(), 20);
}

// Whatever a paint needs, the kept drawings never take more than four times
// the budget; the paint still draws every shape.
TEST_F(KeptDrawings, TheCeilingHoldsAndThePaintIsWhole) {
    for (const Meeting& m : kMeetings) {
        set_deferred_budget(0);
        budget_of(2.5);  // a ceiling of ten shapes
        std::atomic<int64_t> most{0};
        const View view(30, m.rounds, [&](int) {
            return [&] {
                const int64_t now = deferred_bytes();
                int64_t seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
            };
        });
        const QImage expected = drawn_at_once(view, m.height);
        EXPECT_EQ(view.paint(m.height), expected) << m.what;
        EXPECT_LE(most.load(), shapes(10.5)) << m.what;
        EXPECT_LE(deferred_bytes(), shapes(10.5)) << m.what;
    }
}

// A paint of a whole picture keeps at most the passing budget of the drawings
// it makes, however often it meets them, and none after.
TEST_F(KeptDrawings, AWholePicturePaintStaysWithinThePassingBudget) {
    for (const Meeting& m : kMeetings) {
        constexpr int kSide = 512;  // a drawing of a megabyte
        std::atomic<int64_t> most{0};
        auto note = [&] {
            const int64_t now = platform::gdi::detail::passing_bytes();
            int64_t seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
        };
        std::vector<std::unique_ptr<Weighed>> big;
        const Handle dc = create_recording_dc();
        for (int i = 0; i < 24; ++i)
            big.push_back(std::make_unique<Weighed>(i, 0, kSide, kSide, rgb(i * 10, 0, 255 - i * 10), note));
        for (int r = 0; r < m.rounds; ++r)
            for (const auto& s : big) play_metafile(dc, s->h);
        const Handle picture = close_recording(dc);
        const int64_t kept = deferred_bytes();
        {
            const DrawingsNotKept not_kept;
            Surface s(kSide + 32, m.height);
            ASSERT_TRUE(play_metafile(s.dc, picture));
            note();
            EXPECT_EQ(s.at(kSide + 20, m.height - 1), rgb(230, 0, 25)) << m.what;  // the last shape on top
            EXPECT_EQ(deferred_bytes(), kept) << m.what;
        }
        EXPECT_LE(most.load(), (int64_t{16} << 20) + int64_t{kSide} * kSide * 4 + 4096) << m.what;
        EXPECT_GT(most.load(), int64_t{8} << 20) << m.what;  // the passing list was used
        EXPECT_EQ(platform::gdi::detail::passing_bytes(), 0) << m.what;
        delete_metafile(picture);
    }
}

// Two views painted at once from two threads: while both paints run, what
// either has used stays, so each draws its shapes once.
TEST_F(KeptDrawings, TwoPaintsAtOnceKeepWhatEachUses) {
    budget_of(4.5);
    std::latch both(2);  // the first view's last shape waits for the second paint to be under way
    auto meet_at = [&](int shape) {
        return [&, shape](int i) {
            if (i != shape) return std::function<void()>{};
            return std::function<void()>([&, once = std::make_shared<std::atomic<bool>>(false)] {
                if (!once->exchange(true)) both.arrive_and_wait();  // a second drawing goes on
            });
        };
    };
    const View first(8, 2, meet_at(7));
    const View second(8, 2, meet_at(0));
    std::thread other([&] { second.paint(100); });
    first.paint(100);
    other.join();
    EXPECT_EQ(first.drawings(), 8);
    EXPECT_EQ(second.drawings(), 8);
    EXPECT_LE(deferred_bytes(), shapes(18.5));  // within the ceiling
}

// A paint inside a drawing (a shape that paints a picture of its own) is part
// of the paint that drew the shape: it leaves the store's bound as it was.
TEST_F(KeptDrawings, APaintInsideADrawingLeavesTheBoundToThePaintAround) {
    budget_of(4.5);
    const View inner(2, 1);
    const View earlier(10, 1);  // kept by a paint of its own
    const Handle first_dc = create_recording_dc();
    // The shapes the next paint does not use come first: they are the oldest.
    for (int i = 7; i < 10; ++i) play_metafile(first_dc, earlier.shapes[static_cast<size_t>(i)]->h);
    for (int i = 0; i < 7; ++i) play_metafile(first_dc, earlier.shapes[static_cast<size_t>(i)]->h);
    const Handle first = close_recording(first_dc);
    {
        Surface s(256, 100);
        play_metafile(s.dc, first);
    }
    EXPECT_EQ(earlier.drawings(), 10);
    // A shape that paints the inner view, then the first seven of the earlier ones.
    const Handle painter = create_deferred_recording(Rect{0, 0, 16, 16}, [&](Handle dc) {
        inner.paint(100);
        const Handle brush = create_solid_brush(kBlue);
        fill_rect(dc, Rect{0, 0, 16, 16}, brush);
        delete_object(brush);
    });
    const Handle next_dc = create_recording_dc();
    play_metafile(next_dc, painter);
    for (int i = 0; i < 7; ++i) play_metafile(next_dc, earlier.shapes[static_cast<size_t>(i)]->h);
    const Handle next = close_recording(next_dc);
    {
        Surface s(256, 100);
        play_metafile(s.dc, next);
    }
    EXPECT_EQ(inner.drawings(), 2);
    EXPECT_EQ(earlier.drawings(), 10);  // the seven still kept
    delete_metafile(next);
    delete_metafile(painter);
    delete_metafile(first);
}

}  // namespace
