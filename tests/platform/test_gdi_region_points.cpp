// Polygon regions of many whole-number points, which keep their points and
// make their edges when scanned: filled directly, played from a recording,
// asked about pixel by pixel and combined as the bands of a graded fill, they
// hold exactly the pixels the plain integer rule finds, out to the corners of
// the region space and in both fill modes.
#include <algorithm>
#include <cmath>
#include <random>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

constexpr int32_t kLimit = 1 << 18;  // polygons beyond this are cut, and leave the whole-number scan
constexpr int kSize = 48;            // the window each case is looked at through

// The winding number about the centre of pixel (px, py): the edges that cross
// its row's centre line left of its centre, upward ones counted the other
// way (an edge holds the rows whose centres lie from its top end to short of
// its bottom end). In integers: no rounding.
int winding_at(const std::vector<Point>& p, int64_t px, int64_t py) {
    int w = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Point a = p[i], b = p[(i + 1) % p.size()];
        if (a.y == b.y) continue;
        const int dir = b.y > a.y ? 1 : -1;
        if (a.y > b.y) std::swap(a, b);
        const int64_t yc2 = 2 * py + 1;  // twice the centre line
        if (yc2 < 2 * int64_t{a.y} || yc2 >= 2 * int64_t{b.y}) continue;
        const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
        // crossing x = a.x + (yc - a.y) * dx / dy < px + 0.5, times 2 dy
        if (2 * int64_t{a.x} * dy + (yc2 - 2 * int64_t{a.y}) * dx < (2 * px + 1) * dy) w += dir;
    }
    return w;
}

bool inside(const std::vector<Point>& p, int32_t mode, int64_t px, int64_t py) {
    const int w = winding_at(p, px, py);
    return mode == FillWinding ? w != 0 : (w % 2) != 0;
}

struct Case {
    std::vector<Point> points;
    Point corner;  // the region pixel at the window's top left
};

Point clamped(int64_t x, int64_t y) {
    return Point{static_cast<int32_t>(std::clamp<int64_t>(x, -kLimit, kLimit)),
                 static_cast<int32_t>(std::clamp<int64_t>(y, -kLimit, kLimit))};
}

// Polygons of 9 to 60 points about the corners of the region space and its
// middle: points thrown about a window (edges that cross), rough rings as a
// graded fill makes them, and figures with a few points far off, whose long
// edges cross the window at slopes of every kind.
std::vector<Case> cases() {
    std::mt19937 random(20);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Point centres[] = {{0, 0}, {kLimit - 30, kLimit - 30}, {-kLimit + 20, kLimit - 25}, {kLimit - 24, -kLimit + 24},
                             {-kLimit + 10, -kLimit + 10}, {12345, -67890}};
    std::vector<Case> out;
    for (const Point& c : centres) {
        for (int i = 0; i < 12; ++i) {
            std::vector<Point> p;
            const int n = in(9, 60);
            switch (i % 3) {
            case 0:  // thrown about
                for (int k = 0; k < n; ++k) p.push_back(clamped(int64_t{c.x} + in(-30, 30), int64_t{c.y} + in(-30, 30)));
                break;
            case 1: {  // a rough ring
                const int r = in(5, 40);
                for (int k = 0; k < n; ++k) {
                    const double a = 2 * M_PI * k / n;
                    p.push_back(clamped(c.x + std::lround(r * std::cos(a)) + in(-2, 2),
                                        c.y + std::lround(r * std::sin(a)) + in(-2, 2)));
                }
                break;
            }
            default:  // near the window, now and then a point out to the edge of the space
                for (int k = 0; k < n; ++k) {
                    if (in(0, 5) == 0) p.push_back(Point{in(0, 1) ? kLimit : -kLimit, in(-kLimit, kLimit)});
                    else p.push_back(clamped(int64_t{c.x} + in(-40, 40), int64_t{c.y} + in(-40, 40)));
                }
            }
            out.push_back(Case{p, clamped(int64_t{c.x} - kSize / 2, int64_t{c.y} - kSize / 2)});
        }
        // Stairs with level runs, three of them spurs out beyond every sloping
        // edge: a point met only by level edges adds no column of pixels.
        const Point stairs[] = {{0, 0},   {5, 0},   {5, 4},    {9, 4},   {9, 8},  {13, 8},   {13, 12},
                                {17, 12}, {17, 16}, {30, 16},  {21, 16}, {21, 20}, {10, 24}, {0, 20},
                                {0, 14},  {-12, 14}, {-3, 14}, {-3, 6},  {-20, 6}, {-2, 6},  {-2, 0}};
        std::vector<Point> p;
        for (const Point& s : stairs) p.push_back(clamped(int64_t{c.x} + s.x - 5, int64_t{c.y} + s.y - 12));
        out.push_back(Case{p, clamped(int64_t{c.x} - kSize / 2, int64_t{c.y} - kSize / 2)});
    }
    return out;
}

// The window after filling `regions` in blue one after another, directly or
// played from one recording (the fills then share what is kept of their polygons).
QImage filled(const std::vector<Handle>& regions, Point corner, bool recorded) {
    Surface s(kSize, kSize);
    set_viewport_origin(s.dc, -corner.x, -corner.y);
    const Handle b = create_solid_brush(kBlue);
    const Handle into = recorded ? create_recording_dc() : s.dc;
    for (Handle r : regions) fill_region(into, r, b);
    if (recorded) {
        const Handle mf = close_recording(into);
        play_metafile(s.dc, mf);
        delete_metafile(mf);
    }
    delete_object(b);
    return s.image();
}

bool blue(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p)) == kBlue;
}

TEST(RegionPoints, ManyPointPolygonsHoldThePixelsOfThePlainRule) {
    for (const Case& c : cases()) {
        for (int32_t mode : {FillAlternate, FillWinding}) {
            const Handle r = create_polygon_region(c.points.data(), static_cast<int32_t>(c.points.size()), mode);
            ASSERT_NE(r, kNoHandle);
            for (bool recorded : {false, true}) {
                const QImage img = filled({r}, c.corner, recorded);
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x) {
                        const int64_t px = int64_t{c.corner.x} + x, py = int64_t{c.corner.y} + y;
                        const bool want = inside(c.points, mode, px, py);
                        ASSERT_EQ(blue(img, x, y), want) << ::testing::PrintToString(c.points) << " mode " << mode
                                                         << " recorded " << recorded << " at " << px << "," << py;
                        if (!recorded && (x + y) % 7 == 0) {
                            ASSERT_EQ(point_in_region(r, static_cast<int32_t>(px), static_cast<int32_t>(py)), want);
                        }
                    }
            }
            delete_object(r);
        }
    }
}

// The bands of a graded fill: each ring less the one inside it, cut to an
// outline, filled one after another on one surface as the canvas keeps the
// rows of the rings and the outline from one band to the next.
TEST(RegionPoints, GradedBandsOfRingsHoldThePixelsOfThePlainRule) {
    const Point centres[] = {{0, 0}, {kLimit - 30, kLimit - 30}, {-kLimit + 24, -kLimit + 20}};
    for (const Point& c : centres) {
        std::vector<std::vector<Point>> rings;
        for (int k = 1; k <= 12; ++k) {
            std::vector<Point> ring;
            for (int t = 0; t < 37; ++t) {
                const double a = t * 3.14 * 10 / 180;
                ring.push_back(clamped(c.x + std::lround(3.0 * k * std::cos(a)), c.y + std::lround(3.0 * k * std::sin(a))));
            }
            rings.push_back(ring);
        }
        std::vector<Point> outline;
        for (int t = 0; t < 11; ++t) {
            const double a = 2 * M_PI * t / 11;
            const double r = t % 2 ? 30 : 14;
            outline.push_back(clamped(c.x + 5 + std::lround(r * std::cos(a)), c.y - 3 + std::lround(r * std::sin(a))));
        }
        std::vector<Handle> made, bands;
        auto polygon = [&](const std::vector<Point>& p) {
            made.push_back(create_polygon_region(p.data(), static_cast<int32_t>(p.size()), FillAlternate));
            return made.back();
        };
        const Handle area = polygon(outline);
        for (size_t k = rings.size() - 1; k >= 1; --k) {
            const Handle band = create_rect_region(0, 0, 0, 0), piece = create_rect_region(0, 0, 0, 0);
            combine_region_untyped(band, polygon(rings[k]), polygon(rings[k - 1]), RgnDiff);
            combine_region_untyped(piece, band, area, RgnAnd);
            made.push_back(band);
            bands.push_back(piece);
        }
        const Point corner = clamped(int64_t{c.x} - kSize / 2, int64_t{c.y} - kSize / 2);
        for (size_t shown = 0; shown < bands.size(); ++shown) {  // each band alone after those before it
            for (bool recorded : {false, true}) {
                const QImage img = filled(std::vector<Handle>(bands.begin(), bands.begin() + shown + 1), corner, recorded);
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x) {
                        const int64_t px = int64_t{corner.x} + x, py = int64_t{corner.y} + y;
                        bool want = false;
                        for (size_t i = 0; i <= shown; ++i) {
                            const size_t k = rings.size() - 1 - i;
                            want = want || (inside(rings[k], FillAlternate, px, py) &&
                                            !inside(rings[k - 1], FillAlternate, px, py) &&
                                            inside(outline, FillAlternate, px, py));
                        }
                        ASSERT_EQ(blue(img, x, y), want) << "centre " << c.x << "," << c.y << " bands " << shown + 1
                                                         << " recorded " << recorded << " at " << px << "," << py;
                    }
            }
        }
        for (Handle h : bands) delete_object(h);
        for (Handle h : made) delete_object(h);
    }
}

// Polygons whose points lie close one after another keep their steps from
// point to point in 8 bits, others their points: one step of the largest that
// fits (or one over it, either way, in x or in y) among short ones, and a few
// random such walks, must hold the plain rule's pixels either way, out at the
// corners of the region space too.
TEST(RegionPoints, PolygonsOfStepsAtTheLimitHoldThePixelsOfThePlainRule) {
    constexpr int kView = 160;
    std::vector<std::vector<Point>> walks;
    for (int d : {126, 127, 128, 129, -127, -128, -129}) {
        for (bool along_y : {false, true}) {
            // (0, 0), one step of d (and 10 across), then back in short steps.
            std::vector<Point> p{{0, 0}, {d, 10}, {d, 40}};
            for (int k = 1; k <= 9; ++k) p.push_back(Point{d - d * k / 10, 40 + (k % 2 ? 6 : 0)});
            if (along_y)
                for (Point& q : p) std::swap(q.x, q.y);
            walks.push_back(p);
        }
    }
    std::mt19937 random(128);
    std::uniform_int_distribution<int> step(-128, 127), count(9, 40);
    for (int i = 0; i < 20; ++i) {
        std::vector<Point> p{{0, 0}};
        for (int k = count(random); k > 1; --k) {
            const Point& q = p.back();
            p.push_back(Point{std::clamp(q.x + step(random), -70, 70), std::clamp(q.y + step(random), -70, 70)});
        }
        walks.push_back(p);
    }
    const Point centres[] = {{0, 0}, {kLimit - 150, kLimit - 150}, {-kLimit + 150, -kLimit + 150}};
    for (const Point& c : centres) {
        for (const std::vector<Point>& walk : walks) {
            std::vector<Point> p = walk;
            for (Point& q : p) q = Point{q.x + c.x, q.y + c.y};
            const Point corner{c.x - kView / 2, c.y - kView / 2};
            for (int32_t mode : {FillAlternate, FillWinding}) {
                const Handle r = create_polygon_region(p.data(), static_cast<int32_t>(p.size()), mode);
                for (bool recorded : {false, true}) {
                    Surface s(kView, kView);
                    set_viewport_origin(s.dc, -corner.x, -corner.y);
                    const Handle b = create_solid_brush(kBlue);
                    const Handle into = recorded ? create_recording_dc() : s.dc;
                    fill_region(into, r, b);
                    if (recorded) {
                        const Handle mf = close_recording(into);
                        play_metafile(s.dc, mf);
                        delete_metafile(mf);
                    }
                    delete_object(b);
                    const QImage img = s.image();
                    for (int y = 0; y < kView; ++y)
                        for (int x = 0; x < kView; ++x) {
                            const int64_t px = int64_t{corner.x} + x, py = int64_t{corner.y} + y;
                            const bool want = inside(p, mode, px, py);
                            ASSERT_EQ(blue(img, x, y), want) << ::testing::PrintToString(p) << " mode " << mode
                                                             << " recorded " << recorded << " at " << px << "," << py;
                            if (!recorded && (x + 3 * y) % 11 == 0) {
                                ASSERT_EQ(point_in_region(r, static_cast<int32_t>(px), static_cast<int32_t>(py)), want)
                                    << ::testing::PrintToString(p) << " at " << px << "," << py;
                            }
                        }
                }
                delete_object(r);
            }
        }
    }
}

}  // namespace
