// Fill styles: hatches, tiles, solid, gradients, the even-odd rule, the
// alignment of patterns to the device origin, and what a fill leaves behind.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geometry/Map_Fill.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/recording.h"

namespace {

namespace gdi = platform::gdi;
using geometry::Map_Fill;
using geometry::PtInfo;
using platform::Colour;
using platform::Handle;

constexpr Colour kGrey = 0x808080;    // the surface before the fill
constexpr Colour kYellow = 0x00FFFF;  // the DC's background colour
constexpr Colour kRed = 0x0000FF;     // fill colour
constexpr Colour kBlue = 0xFF0000;    // tile ground colour
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

Colour colour_of(QRgb p) { return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16); }

// A memory DC over a bitmap painted in one colour.
class Surface {
public:
    Surface(int32_t w, int32_t h, Colour ground = kGrey) : w_(w), h_(h) {
        dc_ = gdi::create_memory_dc();
        bitmap_ = gdi::create_bitmap(w, h);
        old_ = gdi::select_object(dc_, bitmap_);
        const Handle brush = gdi::create_solid_brush(ground);
        gdi::fill_rect(dc_, gdi::Rect{0, 0, w, h}, brush);
        gdi::delete_object(brush);
    }
    ~Surface() {
        gdi::select_object(dc_, old_);
        gdi::delete_dc(dc_);
        gdi::delete_object(bitmap_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Handle dc() const { return dc_; }
    QImage image() const { return gdi::image_of_dc(dc_); }
    Colour at(int32_t x, int32_t y) const { return colour_of(image().pixel(x, y)); }

private:
    int32_t w_, h_;
    Handle dc_ = 0, bitmap_ = 0, old_ = 0;
};

std::vector<PtInfo> rect_points(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// Fills a 40 x 40 square at logical (0, 0) on a 48 x 56 surface, under the
// viewport origin (dx, dy), and returns the picture.
QImage fill_square(int32_t style, int32_t dx, int32_t dy, int32_t bkMode) {
    Surface s(48, 56);
    gdi::set_viewport_origin(s.dc(), dx, dy);
    gdi::set_background_mode(s.dc(), bkMode);
    gdi::set_background_colour(s.dc(), kYellow);
    Map_Fill fill;
    const std::vector<PtInfo> square = rect_points(0, 0, 40, 40);
    fill.Fill_Poly_Rgn(s.dc(), square, 4, style, -1, kBlue, kRed);
    return s.image();
}

// ---- tiles -----------------------------------------------------------------

struct TileCase {
    int32_t style;
    std::array<const char*, 8> rows;
};

const TileCase kTiles[] = {
    {9, {"X.......", ".X......", "..X.....", "...X....", "....X...", ".....X..", "......X.", "........"}},
    {10, {"........", ".......X", "......X.", ".....X..", "....X...", "...X....", "..X.....", ".X......"}},
    {11, {"....X...", "....X...", "....X...", "....X...", "XXXXXXXX", "....X...", "....X...", "....X..."}},
    {12, {"XXXXX...", "X...X...", "X...X...", "X...X...", "XXXXX...", "........", "........", "........"}},
    {13, {"........", "........", "........", "........", "XXXXXXXX", "........", "........", "........"}},
    {14, {"XXXXXXXX", "........", "........", "........", "XXXXXXXX", "........", "........", "........"}},
    {15, {"XXXXXXXX", "..X.....", "..X.....", "..X.....", "XXXXXXXX", "......X.", "......X.", "......X."}},
    {16, {"X...X...", "X...X...", "XXXXX...", "X...X...", "X...X...", "X...X...", "X...XXXX", "X...X..."}},
    {17, {"X...X...", "X...X...", "X...X...", "........", "........", "X...X...", "X...X...", "X...X..."}},
    {18, {"........", "........", "........", "........", "........", ".....XXX", "........", "........"}},
    {19, {"........", "........", "........", "........", "........", "XXX..XXX", "........", "........"}},
    {20, {"........", "XXX..XXX", "........", "........", "........", "XXX..XXX", "........", "........"}},
    {21, {"........", "........", "..X...X.", "........", "........", "........", "..X...X.", "........"}},
    {22, {"........", "........", "......X.", "........", "........", "........", "......X.", "........"}},
    {28, {"XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"}},
};

class TileTest : public ::testing::TestWithParam<std::tuple<TileCase, int32_t>> {};

// Every cell of the tile, at every device pixel well inside the square: the
// tile runs from the device's pixel (0, 0), not from the shape or the viewport
// origin, and does not depend on the background mode.
TEST_P(TileTest, EveryCellAlignedToTheDeviceOrigin) {
    const auto& [tile, bkMode] = GetParam();
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{-2, 7}}) {
        const QImage img = fill_square(tile.style, dx, dy, bkMode);
        int checked = 0;
        for (int32_t y = dy + 1; y < dy + 39; ++y) {
            for (int32_t x = dx + 1; x < dx + 39; ++x) {
                if (x < 0 || y < 0) continue;
                const bool mark = tile.rows[y % 8][x % 8] == 'X';
                ASSERT_EQ(colour_of(img.pixel(x, y)), mark ? kRed : kBlue)
                    << "style " << tile.style << " origin (" << dx << "," << dy << ") pixel (" << x
                    << "," << y << ")";
                ++checked;
            }
        }
        EXPECT_GT(checked, 64 * 4);
        // Outside the square nothing changes.
        EXPECT_EQ(colour_of(img.pixel(dx + 42 < 48 ? dx + 42 : 47, 50)), kGrey);
    }
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileTest,
                         ::testing::Combine(::testing::ValuesIn(kTiles),
                                            ::testing::Values(int32_t{gdi::BkOpaque},
                                                              int32_t{gdi::BkTransparent})),
                         [](const auto& info) {
                             return "Style" + std::to_string(std::get<0>(info.param).style) +
                                    (std::get<1>(info.param) == gdi::BkOpaque ? "Opaque"
                                                                              : "Transparent");
                         });

// The circles of styles 23 to 27 follow the platform's ellipse: their marks lie
// inside the given square, touch each of its four sides, leave the middle of
// the circle in the ground colour and repeat every 8 pixels from the device
// origin.
TEST(FillTiles, CirclesInscribedInTheirSquares) {
    const std::pair<int32_t, int32_t> circles[] = {{23, 8}, {24, 6}, {25, 5}, {26, 4}, {27, 3}};
    for (const auto& [style, size] : circles) {
        SCOPED_TRACE("style " + std::to_string(style));
        const QImage img = fill_square(style, 3, 5, gdi::BkOpaque);
        bool top = false, bottom = false, left = false, right = false;
        for (int32_t cy = 0; cy < 8; ++cy) {
            for (int32_t cx = 0; cx < 8; ++cx) {
                // The same cell in two different tile repeats, both inside.
                const Colour c = colour_of(img.pixel(8 + cx, 8 + cy));
                ASSERT_EQ(c, colour_of(img.pixel(24 + cx, 32 + cy)));
                ASSERT_TRUE(c == kRed || c == kBlue);
                if (c != kRed) continue;
                ASSERT_LT(cx, size);
                ASSERT_LT(cy, size);
                top |= cy == 0;
                bottom |= cy == size - 1;
                left |= cx == 0;
                right |= cx == size - 1;
            }
        }
        EXPECT_TRUE(top && bottom && left && right);
        if (size >= 5) {
            const int32_t mid = (size - 1) / 2;
            EXPECT_EQ(colour_of(img.pixel(8 + mid, 8 + mid)), kBlue);
        }
    }
}

// ---- hatches ---------------------------------------------------------------

enum class Lines { Horizontal, Vertical, Cross, Falling, Rising, DiagCross };

bool on_line(Lines kind, int32_t x, int32_t y, int32_t hPhase, int32_t vPhase, int32_t fPhase,
             int32_t rPhase) {
    const bool h = ((y - hPhase) % 8 + 8) % 8 == 0;
    const bool v = ((x - vPhase) % 8 + 8) % 8 == 0;
    const bool f = ((x - y - fPhase) % 8 + 8) % 8 == 0;
    const bool r = ((x + y - rPhase) % 8 + 8) % 8 == 0;
    switch (kind) {
    case Lines::Horizontal: return h;
    case Lines::Vertical: return v;
    case Lines::Cross: return h || v;
    case Lines::Falling: return f;
    case Lines::Rising: return r;
    case Lines::DiagCross: return f || r;
    }
    return false;
}

struct HatchCase {
    int32_t style;
    Lines lines;
};

const HatchCase kHatches[] = {
    {1, Lines::DiagCross}, {2, Lines::Cross},   {3, Lines::Rising},     {4, Lines::Falling},
    {5, Lines::DiagCross}, {6, Lines::Vertical}, {7, Lines::Horizontal}, {8, Lines::Falling},
};

// The phase of each line family, read once from the platform's own hatch
// brushes painted with no viewport origin: the fills must keep it under any
// viewport origin.
struct Phases {
    int32_t h = -1, v = -1, f = -1, r = -1;
};

Phases platform_phases() {
    Phases p;
    Surface s(16, 16);
    for (const auto& [hatch, out] : {std::pair{int32_t{gdi::HatchHorizontal}, &p.h},
                                     std::pair{int32_t{gdi::HatchVertical}, &p.v},
                                     std::pair{int32_t{gdi::HatchFDiagonal}, &p.f},
                                     std::pair{int32_t{gdi::HatchBDiagonal}, &p.r}}) {
        const Handle brush = gdi::create_hatch_brush(hatch, kRed);
        gdi::set_background_colour(s.dc(), kYellow);
        gdi::fill_rect(s.dc(), gdi::Rect{0, 0, 16, 16}, brush);
        gdi::delete_object(brush);
        const QImage img = s.image();
        for (int32_t i = 0; i < 8 && *out < 0; ++i) {
            if (hatch == gdi::HatchHorizontal && colour_of(img.pixel(4, i)) == kRed) *out = i;
            if (hatch == gdi::HatchVertical && colour_of(img.pixel(i, 4)) == kRed) *out = i;
            if (hatch == gdi::HatchFDiagonal && colour_of(img.pixel(8 + i, 8)) == kRed) *out = i;
            if (hatch == gdi::HatchBDiagonal && colour_of(img.pixel(i, 8)) == kRed) *out = (i + 8) % 8;
        }
    }
    return p;
}

class HatchTest : public ::testing::TestWithParam<std::tuple<HatchCase, int32_t>> {};

// Every pixel well inside the square: 1-pixel lines in the fill colour every 8
// pixels from the device origin; the gaps take the DC's background colour when
// it is opaque and keep what was there when it is transparent.
TEST_P(HatchTest, LinesEveryEightPixelsFromTheDeviceOrigin) {
    const auto& [hatch, bkMode] = GetParam();
    const Phases ph = platform_phases();
    ASSERT_TRUE(ph.h >= 0 && ph.v >= 0 && ph.f >= 0 && ph.r >= 0);
    const Colour gap = bkMode == gdi::BkOpaque ? kYellow : kGrey;
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{5, 2}}) {
        const QImage img = fill_square(hatch.style, dx, dy, bkMode);
        int lines = 0;
        for (int32_t y = dy + 1; y < dy + 39; ++y) {
            for (int32_t x = dx + 1; x < dx + 39; ++x) {
                const bool mark = on_line(hatch.lines, x, y, ph.h, ph.v, ph.f, ph.r);
                ASSERT_EQ(colour_of(img.pixel(x, y)), mark ? kRed : gap)
                    << "style " << hatch.style << " origin (" << dx << "," << dy << ") pixel (" << x
                    << "," << y << ")";
                lines += mark;
            }
        }
        EXPECT_GE(lines, 38 * 4);
        EXPECT_EQ(colour_of(img.pixel(47, 50)), kGrey);
    }
}

INSTANTIATE_TEST_SUITE_P(Hatches, HatchTest,
                         ::testing::Combine(::testing::ValuesIn(kHatches),
                                            ::testing::Values(int32_t{gdi::BkOpaque},
                                                              int32_t{gdi::BkTransparent})),
                         [](const auto& info) {
                             return "Style" + std::to_string(std::get<0>(info.param).style) +
                                    (std::get<1>(info.param) == gdi::BkOpaque ? "Opaque"
                                                                              : "Transparent");
                         });

TEST(FillHatches, StylesFiveAndEightRepeatOneAndFour) {
    EXPECT_EQ(fill_square(5, 3, 5, gdi::BkOpaque), fill_square(1, 3, 5, gdi::BkOpaque));
    EXPECT_EQ(fill_square(8, 3, 5, gdi::BkOpaque), fill_square(4, 3, 5, gdi::BkOpaque));
    EXPECT_NE(fill_square(3, 3, 5, gdi::BkOpaque), fill_square(4, 3, 5, gdi::BkOpaque));
}

// ---- what every style shares ------------------------------------------------

TEST(FillStyles, OutsideOneToFiftyPaintsNothing) {
    const QImage untouched = Surface(48, 56).image();
    for (int32_t style : {0, -1, 51, 1000}) {
        EXPECT_EQ(fill_square(style, 3, 5, gdi::BkOpaque), untouched) << style;
    }
}

TEST(FillStyles, SolidIgnoresTheGroundColour) {
    const QImage img = fill_square(28, 0, 0, gdi::BkOpaque);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(colour_of(img.pixel(x, y)), kRed);
    EXPECT_EQ(colour_of(img.pixel(40, 20)), kGrey);
    EXPECT_EQ(colour_of(img.pixel(20, 40)), kGrey);
}

// A five-pointed star drawn as one self-crossing polygon: the even-odd rule
// keeps its centre pentagon unfilled, whatever the style and the DC's fill mode.
TEST(FillStyles, StarKeepsItsCentreOpenInEveryStyle) {
    const std::vector<PtInfo> star{{100, 10}, {153, 172}, {15, 72}, {185, 72}, {47, 172}};
    for (int32_t style = 1; style <= 50; ++style) {
        Surface s(200, 200);
        gdi::set_poly_fill_mode(s.dc(), gdi::FillWinding);
        Map_Fill fill;
        fill.Fill_Poly_Rgn(s.dc(), star, 5, style, -1, kWhite, kRed);
        const QImage img = s.image();
        EXPECT_EQ(colour_of(img.pixel(100, 105)), kGrey) << "style " << style;
        // Each style paints something in the arms.
        bool painted = false;
        for (int32_t y = 40; y < 70 && !painted; ++y)
            for (int32_t x = 90; x < 110 && !painted; ++x)
                painted = colour_of(img.pixel(x, y)) != kGrey;
        EXPECT_TRUE(painted) << "style " << style;
    }
}

// Every fill releases what it made and gives the DC back its own pen and brush.
TEST(FillStyles, ReleasesItsObjectsAndKeepsTheDcSelection) {
    using platform::HandleKind;
    const HandleKind kinds[] = {HandleKind::DC, HandleKind::Pen, HandleKind::Brush,
                                HandleKind::Region, HandleKind::Bitmap};
    Surface s(120, 90);
    const std::vector<PtInfo> shape{{5, 5}, {110, 12}, {90, 85}, {10, 60}};
    const Handle pen = gdi::current_object(s.dc(), HandleKind::Pen);
    const Handle brush = gdi::current_object(s.dc(), HandleKind::Brush);
    std::vector<int> before;
    for (HandleKind k : kinds) before.push_back(platform::live_handle_count(k));
    Map_Fill fill;
    for (int32_t style = 0; style <= 51; ++style)
        fill.Fill_Poly_Rgn(s.dc(), shape, 4, style, -1, kWhite, 0x3366CC);
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(platform::live_handle_count(kinds[i]), before[i]) << "kind " << i;
    EXPECT_EQ(gdi::current_object(s.dc(), HandleKind::Pen), pen);
    EXPECT_EQ(gdi::current_object(s.dc(), HandleKind::Brush), brush);
}

// A count beyond the array is refused with the project's error, for every
// kind of style, and leaves nothing behind; a count below three paints nothing.
TEST(FillStyles, CountBeyondThePointsIsAnError) {
    Surface s(60, 60);
    const std::vector<PtInfo> shape = rect_points(0, 0, 40, 40);
    const int regions = platform::live_handle_count(platform::HandleKind::Region);
    const int brushes = platform::live_handle_count(platform::HandleKind::Brush);
    Map_Fill fill;
    for (int32_t style : {1, 9, 23, 28, 29, 36, 40, 47})
        EXPECT_THROW(fill.Fill_Poly_Rgn(s.dc(), shape, 9, style, -1, kWhite, kRed), platform::Error)
            << style;
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Region), regions);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Brush), brushes);

    const QImage untouched = s.image();
    for (int32_t count : {0, 1, 2, -3})
        for (int32_t style : {1, 9, 28, 29, 36}) {
            fill.Fill_Poly_Rgn(s.dc(), shape, count, style, -1, kWhite, kRed);
            EXPECT_EQ(s.image(), untouched) << "count " << count << " style " << style;
        }
}

// A gradient whose rings or bands leave the 32-bit range fails part-way with
// the project's error and still releases every region and brush it made.
TEST(FillStyles, OverflowPartWayReleasesEverything) {
    Surface s(20, 20);
    const int32_t big = 2147483600;
    const std::vector<PtInfo> farOut{{big, 0}, {big + 47, 0}, {big + 47, 40}, {big, 40}};
    const int regions = platform::live_handle_count(platform::HandleKind::Region);
    const int brushes = platform::live_handle_count(platform::HandleKind::Brush);
    Map_Fill fill;
    for (int32_t style : {29, 35, 36, 41, 47})
        EXPECT_THROW(fill.Fill_Poly_Rgn(s.dc(), farOut, 4, style, -1, kWhite, kRed), platform::Error)
            << style;
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Region), regions);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Brush), brushes);
}

// ---- gradients ---------------------------------------------------------------

int32_t red_of(const QImage& img, int32_t x, int32_t y) { return qRed(img.pixel(x, y)); }

// Style 36 on a 200 x 100 rectangle: 80 steps of -3 per channel from white,
// bands 5 pixels wide, so 40 bands cover the box and the right edge shows step
// 40 (135), about half-way to black.
TEST(FillGradients, LinearBandsOfTheRectangleExample) {
    Surface s(220, 110);
    Map_Fill fill;
    fill.Fill_Poly_Rgn(s.dc(), rect_points(0, 0, 200, 100), 4, 36, -1, kWhite, kWhite);
    const QImage img = s.image();
    std::set<Colour> colours;
    for (int32_t x = 0; x < 200; ++x) {
        const int32_t step = x / 5 + 1;
        const Colour expected = 0x010101 * (255 - 3 * step);
        ASSERT_EQ(colour_of(img.pixel(x, 0)), expected) << x;
        ASSERT_EQ(colour_of(img.pixel(x, 99)), expected) << x;
        colours.insert(colour_of(img.pixel(x, 50)));
    }
    EXPECT_EQ(colours.size(), 40u);
    EXPECT_EQ(colour_of(img.pixel(199, 50)), 0x878787);  // 135
    EXPECT_EQ(colour_of(img.pixel(200, 50)), kGrey);
}

// The four directions start at their own edge; the towards-white styles ramp up.
TEST(FillGradients, LinearDirections) {
    struct Case {
        int32_t style;
        PtInfo first, second;  // a pixel of band 1 and one of band 2
        Colour from, step;
    };
    // Box 0..160 x 0..120: n = 80, band width 4 across, 3 down.
    const Case cases[] = {
        {36, {0, 60}, {4, 60}, kWhite, -3},    {37, {159, 60}, {155, 60}, kWhite, -3},
        {38, {80, 0}, {80, 3}, kWhite, -3},    {39, {80, 119}, {80, 116}, kWhite, -3},
        {47, {0, 60}, {4, 60}, kBlack, 3},     {50, {80, 119}, {80, 116}, kBlack, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        Surface s(170, 130);
        Map_Fill fill;
        fill.Fill_Poly_Rgn(s.dc(), rect_points(0, 0, 160, 120), 4, c.style, -1, kWhite, c.from);
        const QImage img = s.image();
        const int32_t base = c.from & 0xFF;
        EXPECT_EQ(red_of(img, c.first.x, c.first.y), base + c.step);
        EXPECT_EQ(red_of(img, c.second.x, c.second.y), base + 2 * c.step);
        EXPECT_EQ(colour_of(img.pixel(c.first.x, c.first.y)), 0x010101 * (base + c.step));
    }
}

// The bands are cut to the polygon: a triangle keeps its outside untouched.
TEST(FillGradients, BandsStayInsideThePolygon) {
    Surface s(120, 120);
    Map_Fill fill;
    const std::vector<PtInfo> triangle{{0, 0}, {100, 0}, {0, 100}};
    fill.Fill_Poly_Rgn(s.dc(), triangle, 3, 38, -1, kWhite, kRed);
    fill.Fill_Poly_Rgn(s.dc(), triangle, 3, 33, -1, kWhite, kRed);
    const QImage img = s.image();
    EXPECT_EQ(colour_of(img.pixel(90, 90)), kGrey);
    EXPECT_EQ(colour_of(img.pixel(60, 60)), kGrey);
    EXPECT_NE(colour_of(img.pixel(10, 10)), kGrey);
}

// Style 29 on a 10 x 10 box: R from (5, 0) to (10, 10) is 11, so 11 rings of
// one pixel, stepping -23 per channel from white; each band is one FillRegion.
TEST(FillGradients, RadialBandsOfTheSmallBoxExample) {
    const Handle rec = gdi::create_recording_dc();
    Map_Fill fill;
    fill.Fill_Poly_Rgn(rec, rect_points(0, 0, 10, 10), 4, 29, -1, kWhite, kWhite);
    const Handle mf = gdi::close_recording(rec);
    std::vector<Colour> band_colours;
    for (const auto& cmd : gdi::metafile_commands(mf))
        if (cmd.kind == gdi::CommandKind::FillRegion) band_colours.push_back(cmd.brush.colour);
    gdi::delete_metafile(mf);
    // Every band of the 11 that touches the square is painted, from the rim in.
    ASSERT_FALSE(band_colours.empty());
    ASSERT_LE(band_colours.size(), 11u);
    EXPECT_EQ(band_colours.front(), 0x010101 * (255 - 23 * 11));
    for (size_t i = 0; i < band_colours.size(); ++i)
        EXPECT_EQ(band_colours[i], 0x010101 * (255 - 23 * (11 - static_cast<int32_t>(i))));

    Surface s(20, 20);
    fill.Fill_Poly_Rgn(s.dc(), rect_points(0, 0, 10, 10), 4, 29, -1, kWhite, kWhite);
    const QImage img = s.image();
    EXPECT_EQ(colour_of(img.pixel(9, 9)), 0x020202);   // distance 10.5: ring 11
    EXPECT_EQ(colour_of(img.pixel(5, 5)), 0x757575);   // distance 5.5: ring 6
    EXPECT_EQ(colour_of(img.pixel(10, 5)), kGrey);
}

// White to black in 80 rings steps -3, so the outermost ring is (15, 15, 15)
// and no pixel goes black; towards white from black it stops at 240.
TEST(FillGradients, RadialStepsAreWholeNumbers) {
    for (const auto& [style, from, extreme] :
         {std::tuple{35, kWhite, 15}, std::tuple{46, kBlack, 240}}) {
        Surface s(210, 210);
        Map_Fill fill;
        fill.Fill_Poly_Rgn(s.dc(), rect_points(0, 0, 200, 200), 4, style, -1, kWhite, from);
        const QImage img = s.image();
        std::set<int32_t> reds;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                const QRgb p = img.pixel(x, y);
                if (colour_of(p) == kGrey) continue;  // the corners beyond the outer ring
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
                reds.insert(qRed(p));
            }
        EXPECT_EQ(style == 35 ? *reds.begin() : *reds.rbegin(), extreme) << style;
        EXPECT_EQ(reds.size(), 80u) << style;
        EXPECT_EQ(colour_of(img.pixel(100, 100)), 0x010101 * (from == kWhite ? 252 : 3));
    }
}

// The centre codes: the pixel at each centre carries the first steps, the far
// corner the last ones.
TEST(FillGradients, RadialCentres) {
    struct Case {
        int32_t style;
        PtInfo centre, far;
    };
    // Box 0..160 x 0..100. The far pixels lie one pixel in from the corner:
    // the corner pixel itself is beyond the outermost 37-gon and unpainted.
    const Case cases[] = {
        {29, {80, 0}, {158, 98}}, {30, {0, 0}, {158, 98}},  {31, {159, 0}, {1, 98}},
        {32, {80, 99}, {1, 1}},   {33, {0, 99}, {158, 1}},  {34, {159, 99}, {1, 1}},
        {35, {80, 50}, {1, 1}},   {40, {80, 0}, {158, 98}}, {46, {80, 50}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        const bool toWhite = c.style >= 40;
        Surface s(170, 110);
        Map_Fill fill;
        fill.Fill_Poly_Rgn(s.dc(), rect_points(0, 0, 160, 100), 4, c.style, -1, kWhite,
                           toWhite ? kBlack : kWhite);
        const QImage img = s.image();
        const int32_t centre = red_of(img, c.centre.x, c.centre.y);
        const int32_t far = red_of(img, c.far.x, c.far.y);
        if (toWhite) {
            EXPECT_LE(centre, 6);
            EXPECT_GE(far, 225);
        } else {
            EXPECT_GE(centre, 249);
            EXPECT_LE(far, 30);
        }
    }
}

// Without height or width, or with radius 0, a gradient has no steps.
TEST(FillGradients, FlatPolygonPaintsNothing) {
    Surface s(60, 60);
    const QImage untouched = s.image();
    Map_Fill fill;
    const std::vector<PtInfo> flat{{0, 20}, {30, 20}, {50, 20}};
    const std::vector<PtInfo> upright{{20, 0}, {20, 30}, {20, 50}};
    const std::vector<PtInfo> dot{{20, 20}, {20, 20}, {20, 20}};
    for (int32_t style = 29; style <= 50; ++style) {
        fill.Fill_Poly_Rgn(s.dc(), flat, 3, style, -1, kWhite, kRed);
        fill.Fill_Poly_Rgn(s.dc(), upright, 3, style, -1, kWhite, kRed);
        fill.Fill_Poly_Rgn(s.dc(), dot, 3, style, -1, kWhite, kRed);
    }
    EXPECT_EQ(s.image(), untouched);
    // The public members refuse codes they do not know.
    fill.gradualFill1(s.dc(), rect_points(0, 0, 40, 40), 4, 8, kWhite, kBlack);
    fill.gradualFill2(s.dc(), rect_points(0, 0, 40, 40), 4, 0, kWhite, kBlack);
    EXPECT_EQ(s.image(), untouched);
}

// Patterns and bands are recorded with the fill, so a metafile plays back the
// same picture as drawing directly.
TEST(FillStyles, RecordedFillPlaysBackTheSamePixels) {
    const std::vector<PtInfo> shape{{3, 4}, {70, 9}, {60, 55}, {8, 40}};
    for (int32_t style : {2, 12, 23, 28, 31, 38, 44, 49}) {
        Surface direct(80, 64), played(80, 64);
        Map_Fill fill;
        fill.Fill_Poly_Rgn(direct.dc(), shape, 4, style, -1, kBlue, kRed);
        const Handle rec = gdi::create_recording_dc();
        fill.Fill_Poly_Rgn(rec, shape, 4, style, -1, kBlue, kRed);
        const Handle mf = gdi::close_recording(rec);
        gdi::play_metafile(played.dc(), mf);
        gdi::delete_metafile(mf);
        EXPECT_EQ(played.image(), direct.image()) << "style " << style;
    }
}

// Every fill style that paints all of its outline, in any of its bands,
// hides what lies under it: a view of a large recording draws few of the
// shapes under the fill (only those drawn with it before its cover is known).
TEST(FillCovers, WhatEveryFillStylePaintsOverIsNotDrawn) {
    constexpr int kSquares = 400;
    for (int32_t style = 1; style <= 50; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        auto drawn = std::make_shared<int>(0);
        const Handle outer = gdi::create_recording_dc();
        std::vector<Handle> shapes;
        for (int i = 0; i < kSquares; ++i) {
            const int32_t x = 60 + i % 20 * 10, y = 50 + i / 20 * 7;
            shapes.push_back(gdi::create_deferred_recording(gdi::Rect{x, y, x + 8, y + 6}, [=](Handle dc) {
                ++*drawn;
                const Handle b = gdi::create_solid_brush(kBlack);
                gdi::fill_rect(dc, gdi::Rect{x, y, x + 8, y + 6}, b);
                gdi::delete_object(b);
            }));
        }
        shapes.push_back(gdi::create_deferred_recording(gdi::Rect{0, 0, 320, 240}, [style](Handle dc) {
            Map_Fill().Fill_Poly_Rgn(dc, rect_points(10, 10, 310, 230), 4, style, -1, kBlue, kRed);
        }));
        for (const Handle h : shapes) {
            gdi::play_metafile(outer, h);
            gdi::delete_metafile(h);
        }
        const Handle recording = gdi::close_recording(outer);
        Surface s(320, 240);
        gdi::play_metafile(s.dc(), recording);
        EXPECT_LT(*drawn, kSquares / 2);
        EXPECT_NE(s.at(160, 120), kBlack);
        gdi::delete_metafile(recording);
    }
}

}  // namespace
