// Selection outlines and handles: Drawpt, DrawWordEadge and DrawObjEagde,
// compared against the exact strokes they record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Map_Ms.h"
#include "platform/gdi.h"
#include "platform/recording.h"
#include "platform/screen.h"

namespace {

namespace gdi = platform::gdi;
using geometry::Map_Ms;
using geometry::PtInfo;
using Points = std::vector<PtInfo>;

constexpr platform::Colour kGrey = 0xA0A0A0;
constexpr platform::Colour kRed = 0x0000FF;
constexpr platform::Colour kBlack = 0x000000;
constexpr platform::Colour kGreen = 0x00FF00;

// One recorded stroke: its points and colour.
struct Stroke {
    Points points;
    platform::Colour colour;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

std::ostream& operator<<(std::ostream& os, const Stroke& s) {
    os << "colour " << std::hex << s.colour << std::dec << ":";
    for (const PtInfo& p : s.points) os << " (" << p.x << "," << p.y << ")";
    return os;
}

// Records what `draw` draws and returns its strokes, checking that each is a
// 1-pixel solid polyline.
template <typename Draw>
std::vector<Stroke> strokes_of(Draw draw) {
    const platform::Handle rec = gdi::create_recording_dc();
    draw(rec);
    const platform::Handle mf = gdi::close_recording(rec);
    std::vector<Stroke> out;
    for (const auto& cmd : gdi::metafile_commands(mf)) {
        EXPECT_EQ(cmd.kind, gdi::CommandKind::Polyline);
        EXPECT_EQ(cmd.pen.width, 1);
        EXPECT_EQ(cmd.pen.style, gdi::PenSolid);
        out.push_back({cmd.points, cmd.pen.colour});
    }
    gdi::delete_metafile(mf);
    return out;
}

// The three strokes of a handle at (x, y).
std::vector<Stroke> handle(int32_t x, int32_t y, platform::Colour c) {
    return {{{{x, y - 3}, {x, y + 3}}, c},
            {{{x + 3, y}, {x - 3, y}}, c},
            {{{x - 3, y - 3}, {x - 3, y + 3}, {x + 3, y + 3}, {x + 3, y - 3}, {x - 3, y - 3}}, c}};
}

std::vector<Stroke> box(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {{{{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, kGrey}};
}

std::vector<Stroke> join(std::initializer_list<std::vector<Stroke>> parts) {
    std::vector<Stroke> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<Stroke> selection(int32_t kind, const Points& pt, int32_t count, int32_t nowPt,
                              const std::string& text = "", int32_t size = 12) {
    return strokes_of([&](platform::Handle dc) {
        Map_Ms ms;
        ms.DrawObjEagde(dc, kind, pt, count, size, text, nowPt);
    });
}

TEST(SelectionHandles, ColoursByCode) {
    const std::pair<int32_t, platform::Colour> codes[] = {
        {1, kRed}, {2, kBlack}, {3, kGreen}, {0, kBlack}, {4, kBlack}, {-1, kBlack}};
    for (const auto& [code, colour] : codes) {
        const auto drawn = strokes_of([&](platform::Handle dc) { Map_Ms().Drawpt(dc, {20, 30}, code); });
        EXPECT_EQ(drawn, handle(20, 30, colour)) << code;
    }
}

TEST(SelectionWordBoxes, CellWidthByByteLength) {
    // Size 12 at 96 dpi: a double-byte character is 16 pixels wide, a single-byte
    // one 8, both 16 high; size 11 gives 14.666... and 7.333... wide, 14.666... high.
    struct Case {
        std::string word;
        int32_t size;
        int32_t right, bottom;
    };
    const Case cases[] = {
        {"中", 12, 26, 36}, {"a", 12, 18, 36}, {"中", 11, 25, 35}, {"a", 11, 17, 35},
        {"中", 9, 22, 32},  // 12 x 12 exactly
        {"，", 12, 26, 36},  // full-width punctuation: two bytes
    };
    for (const Case& c : cases) {
        const auto drawn = strokes_of(
            [&](platform::Handle dc) { Map_Ms().DrawWordEadge(dc, {10, 20}, c.size, c.word); });
        EXPECT_EQ(drawn, box(10, 20, c.right, c.bottom)) << c.word << " " << c.size;
    }
    EXPECT_TRUE(strokes_of([](platform::Handle dc) { Map_Ms().DrawWordEadge(dc, {1, 1}, 12, ""); })
                    .empty());
}

TEST(SelectionOutlines, Rectangle) {
    EXPECT_EQ(selection(1, {{10, 10}, {50, 30}}, 2, 0),
              join({box(10, 10, 50, 30), handle(10, 10, kRed), handle(50, 30, kBlack)}));
}

// A degenerate rectangle is outlined one pixel wide and high; the handles stay
// on the caller's points, which are not changed.
TEST(SelectionOutlines, DegenerateRectangleKeepsTheCallersPoints) {
    const Points pt{{10, 10}, {10, 10}};
    const Points copy = pt;
    EXPECT_EQ(selection(1, pt, 2, 0),
              join({box(10, 10, 11, 11), handle(10, 10, kRed), handle(10, 10, kBlack)}));
    EXPECT_EQ(pt, copy);
}

TEST(SelectionOutlines, CircleAndGroupShowTheirBox) {
    for (int32_t kind : {3, 7}) {
        EXPECT_EQ(selection(kind, {{60, 40}, {20, 10}}, 2, 0),
                  join({box(60, 40, 20, 10), handle(60, 40, kRed), handle(20, 10, kBlack)}))
            << kind;
    }
}

TEST(SelectionOutlines, PolygonRedrawsItsLastHandleRed) {
    const Points pt{{0, 0}, {40, 0}, {20, 30}, {0, 0}};
    EXPECT_EQ(selection(2, pt, 4, 0),
              join({{{pt, kGrey}}, handle(0, 0, kRed), handle(40, 0, kBlack), handle(20, 30, kBlack),
                    handle(0, 0, kBlack), handle(0, 0, kRed)}));
}

TEST(SelectionOutlines, PolylineEndsBlackAndThePickedPointIsGreen) {
    const Points pt{{0, 0}, {40, 0}, {40, 30}};
    EXPECT_EQ(selection(4, pt, 3, 0),
              join({{{pt, kGrey}}, handle(0, 0, kRed), handle(40, 0, kBlack), handle(40, 30, kBlack)}));
    EXPECT_EQ(selection(4, pt, 3, 2),
              join({{{pt, kGrey}}, handle(0, 0, kRed), handle(40, 0, kBlack), handle(40, 30, kBlack),
                    handle(40, 0, kGreen)}));
    EXPECT_EQ(selection(2, {{0, 0}, {9, 9}, {0, 9}, {0, 0}}, 4, 1).back(),
              handle(0, 0, kGreen).back());
}

// A curve is outlined by its expanded points; the handles sit on the control points.
TEST(SelectionOutlines, CurveFollowsTheExpandedCurve) {
    const Points control{{0, 0}, {50, 100}, {100, 0}};
    const Points curve{{0, 0},    {45, 92},  {52, 103}, {59, 111}, {64, 116}, {70, 117},
                       {74, 116}, {79, 111}, {82, 103}, {85, 92},  {100, 0}};
    EXPECT_EQ(selection(5, control, 3, 3),
              join({{{curve, kGrey}}, handle(0, 0, kRed), handle(50, 100, kBlack),
                    handle(100, 0, kBlack), handle(100, 0, kGreen)}));
}

// Text: one box and one handle per character, in one pass; points beyond the
// characters get handles but no box.
TEST(SelectionOutlines, TextCellsAndHandles) {
    const Points pt{{10, 20}, {26, 20}, {34, 20}};
    EXPECT_EQ(selection(6, pt, 2, 0, "中a"),
              join({box(10, 20, 26, 36), handle(10, 20, kRed), box(26, 20, 34, 36),
                    handle(26, 20, kBlack)}));
    EXPECT_EQ(selection(6, pt, 3, 0, "中a"),
              join({box(10, 20, 26, 36), handle(10, 20, kRed), box(26, 20, 34, 36),
                    handle(26, 20, kBlack), handle(34, 20, kBlack)}));
}

TEST(SelectionOutlines, UnknownKindOrNoPointsDrawsNothing) {
    const Points pt{{10, 10}, {50, 30}};
    for (int32_t kind : {0, 8, -1}) EXPECT_TRUE(selection(kind, pt, 2, 1).empty()) << kind;
    for (int32_t kind = 1; kind <= 7; ++kind) {
        EXPECT_TRUE(selection(kind, pt, 0, 1).empty()) << kind;
        EXPECT_TRUE(selection(kind, pt, -4, 1).empty()) << kind;
    }
}

// A count larger than the array, or a picked point beyond the points, draws
// what the array holds and reads nothing outside it.
TEST(SelectionOutlines, CountsBeyondThePointsDrawWhatIsThere) {
    struct Case {
        int32_t kind;
        Points pt;
        int32_t count, nowPt;
        std::vector<Stroke> expected;
    };
    const Points three{{0, 0}, {40, 0}, {40, 30}};
    const std::vector<Case> cases = {
        // A rectangle with one corner: no outline, its one handle.
        {1, {{5, 5}}, 2, 2, handle(5, 5, kRed)},
        {3, {{5, 5}}, 2, 0, handle(5, 5, kRed)},
        {7, {}, 2, 1, {}},
        {4, three, 9, 0,
         join({{{three, kGrey}}, handle(0, 0, kRed), handle(40, 0, kBlack), handle(40, 30, kBlack)})},
        {2, three, 5, 7,
         join({{{three, kGrey}}, handle(0, 0, kRed), handle(40, 0, kBlack), handle(40, 30, kBlack),
               handle(40, 30, kRed)})},
        {4, three, 3, 4,
         join({{{three, kGrey}}, handle(0, 0, kRed), handle(40, 0, kBlack), handle(40, 30, kBlack)})},
        {1, {{10, 10}, {50, 30}}, 2, 3,
         join({box(10, 10, 50, 30), handle(10, 10, kRed), handle(50, 30, kBlack)})},
        {6, {{10, 20}}, 4, 2, join({box(10, 20, 26, 36), handle(10, 20, kRed)})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selection(c.kind, c.pt, c.count, c.nowPt, "中中中中"), c.expected)
            << "kind " << c.kind << " count " << c.count << " picked " << c.nowPt;
    }
}

}  // namespace
