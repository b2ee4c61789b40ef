// Wide pens against a plain rasteriser written from their definition: a pixel
// is painted when its sample point (x + 1/64, y + 1/64) lies within width / 2
// of a segment of the line; zero-length segments draw nothing; in the mixes
// other than copy each pixel is combined once however many segments cover it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

constexpr Colour kGround = 0x336699;  // not white, so that XOR shows
constexpr Colour kInk = rgb(200, 30, 90);

struct Figure {
    std::vector<Point> points;
    bool closed = false;  // drawn with polygon() and a null brush
};

double distance2_to_segment(double qx, double qy, const Point& a, const Point& b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double t = std::clamp(((qx - a.x) * dx + (qy - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = a.x + t * dx - qx, ey = a.y + t * dy - qy;
    return ex * ex + ey * ey;
}

// The segments a figure draws: repeated points left out, a closed figure of
// at least two segments closed back to its first point.
std::vector<std::pair<Point, Point>> segments(const Figure& f) {
    std::vector<std::pair<Point, Point>> out;
    std::vector<Point> kept;
    for (const Point& p : f.points)
        if (kept.empty() || !(p == kept.back())) kept.push_back(p);
    for (size_t i = 1; i < kept.size(); ++i) out.emplace_back(kept[i - 1], kept[i]);
    if (f.closed && out.size() > 1 && !(kept.back() == kept.front())) out.emplace_back(kept.back(), kept.front());
    return out;
}

// What the surface should show, the viewport origin `o` added to the points.
QImage reference(const Figure& f, int width, int w, int h, int32_t mix, Point o = {}) {
    QImage img(w, h, QImage::Format_RGB32);
    const QRgb ground = qRgb(0x99, 0x66, 0x33), ink = qRgb(200, 30, 90);
    img.fill(ground);
    const double r = width / 2.0;
    const auto segs = segments(f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double qx = x - o.x + 1.0 / 64, qy = y - o.y + 1.0 / 64;
            const bool painted = std::any_of(segs.begin(), segs.end(), [&](const auto& s) {
                return distance2_to_segment(qx, qy, s.first, s.second) <= r * r;
            });
            if (painted) img.setPixel(x, y, mix == MixXorPen ? (ground ^ ink) | 0xFF000000u : ink);
        }
    return img;
}

QImage drawn(const Figure& f, int width, int w, int h, int32_t mix, Point o = {}) {
    Surface s(w, h, kGround);
    ScopedPen pen(s.dc, PenSolid, width, kInk);
    set_mix_mode(s.dc, mix);
    set_viewport_origin(s.dc, o.x, o.y);
    const int32_t n = static_cast<int32_t>(f.points.size());
    if (f.closed) {
        const Handle old = select_object(s.dc, stock_object(StockNullBrush));
        polygon(s.dc, f.points.data(), n);
        select_object(s.dc, old);
    } else {
        polyline(s.dc, f.points.data(), n);
    }
    return s.image().convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two images differ, as text, or "" when they agree.
std::string first_difference(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ((want.pixel(x, y) & 0xFFFFFF) == 0x996633 ? " painted" : " left out");
    return "";
}

std::string describe(const Figure& f, int width, int32_t mix) {
    std::string s = "width " + std::to_string(width) + " mix " + std::to_string(mix) + (f.closed ? " closed" : "") + ":";
    for (const Point& p : f.points) s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

// Segment vectors: every octant, the axes, 45 degrees and nearly flat ones,
// of lengths 0 to 40 (beyond the reach of the cached short segments too).
std::vector<Point> vectors() {
    std::vector<Point> v = {{0, 0}, {40, 1}, {1, 40}, {-40, 1}, {1, -40}, {39, -2}, {-2, -39}, {33, 33}, {-33, 32}};
    for (int len : {1, 2, 3, 5, 8, 13, 21, 32, 40})
        for (int k = 0; k < 16; ++k) {
            const double a = k * 3.14159265358979 / 8 + 0.1 * (len % 3);
            v.push_back(Point{static_cast<int32_t>(std::lround(len * std::cos(a))), static_cast<int32_t>(std::lround(len * std::sin(a)))});
        }
    return v;
}

class WidePenSegments : public ::testing::TestWithParam<int> {};

TEST_P(WidePenSegments, MatchTheDefinitionEverywhere) {
    const int width = GetParam();
    constexpr int kW = 56, kH = 48;
    // On the surface, across each edge and corner, and from far outside (cut
    // to the window around the surface before they are rasterised).
    const Point starts[] = {{28, 24}, {1, 20}, {-3, 30}, {54, 2}, {20, -2}, {30, 47}, {-1, -1}, {57, 49}};
    for (const Point& d : vectors())
        for (const Point& a : starts) {
            const Figure f{{a, Point{a.x + d.x, a.y + d.y}}};
            for (int32_t mix : {MixCopyPen, MixXorPen}) {
                const std::string diff = first_difference(drawn(f, width, kW, kH, mix), reference(f, width, kW, kH, mix));
                ASSERT_EQ(diff, "") << describe(f, width, mix);
            }
        }
    const Figure far{{{-3000000, 20}, {2000000, 30}}};
    ASSERT_EQ(first_difference(drawn(far, width, kW, kH, MixCopyPen), reference(far, width, kW, kH, MixCopyPen)), "");
}

INSTANTIATE_TEST_SUITE_P(Widths, WidePenSegments, ::testing::Range(2, 10));

TEST(WidePens, LongSegmentsWhollyOnTheSurfaceMatchTheDefinition) {
    // Longer than the cached short segments and clear of the surface's
    // edges, so their rows are painted without cutting: between the end
    // discs each row comes from the band's two sides alone, with runs of
    // every length from one pixel (steep, thin) to whole rows (flat).
    constexpr int kW = 150, kH = 140;
    const Point a{75, 70};
    std::vector<Point> v = {{0, 50}, {0, -50}, {50, 0}, {-50, 0}, {1, 50}, {50, 1}, {49, -1}, {-1, -49}, {35, 35}, {-35, 35}, {33, 2}};
    for (int len : {34, 41, 50})
        for (int k = 0; k < 16; ++k) {
            const double t = k * 3.14159265358979 / 8 + 0.07 * len;
            v.push_back(Point{static_cast<int32_t>(std::lround(len * std::cos(t))), static_cast<int32_t>(std::lround(len * std::sin(t)))});
        }
    for (const Point& d : v)
        for (int width : {2, 3, 4, 5, 7, 10, 19, 33})
            for (int32_t mix : {MixCopyPen, MixXorPen}) {
                const Figure f{{a, Point{a.x + d.x, a.y + d.y}}};
                ASSERT_EQ(first_difference(drawn(f, width, kW, kH, mix), reference(f, width, kW, kH, mix)), "") << describe(f, width, mix);
            }
}

TEST(WidePens, LongLinesAndTheirJoinsMatchTheDefinition) {
    struct Case {
        Figure figure;
        int surfaceWidth, surfaceHeight;
    };
    const Case cases[] = {
        {{{{10, 20}, {70, 100}, {130, 20}, {190, 100}, {130, 99}}}, 200, 120},  // a zig-zag, sharp and flat turns
        {{{{20, 10}, {160, 60}, {21, 110}}, true}, 180, 120},                    // a closed thin wedge
        {{{{6, 6}, {13, 1453}}}, 20, 1460},                                      // steep and as long as the rows go
        {{{{4, 10}, {1404, 14}}}, 1410, 24},                                     // flat and as long
    };
    for (const Case& k : cases)
        for (int width : {2, 3, 6})
            for (int32_t mix : {MixCopyPen, MixXorPen})
                ASSERT_EQ(first_difference(drawn(k.figure, width, k.surfaceWidth, k.surfaceHeight, mix),
                                           reference(k.figure, width, k.surfaceWidth, k.surfaceHeight, mix)),
                          "")
                    << describe(k.figure, width, mix);
}

TEST(WidePens, FiguresMatchTheDefinitionAndXorEachPixelOnce) {
    const std::vector<Figure> figures = {
        {{{5, 5}, {30, 5}, {30, 25}, {5, 25}}, true},                    // a closed box
        {{{5, 5}, {30, 5}, {30, 25}, {5, 25}}, false},                   // the same box open
        {{{10, 30}, {25, 4}, {40, 30}}, true},                           // a closed triangle
        {{{8, 8}, {20, 8}}, true},                                       // one segment: not closed
        {{{4, 20}, {12, 12}, {12, 12}, {20, 20}, {28, 12}, {36, 20}}},   // a zig-zag, a repeated point
        {{{20, 20}, {24, 21}, {20, 22}, {24, 23}, {20, 24}}},            // folded back on itself
        {{{-6, 10}, {15, 12}, {15, -5}, {47, 30}, {20, 40}, {-4, 3}}},   // in and out over the edges
        {{{17, 17}, {17, 17}, {17, 17}}},                                // a point: nothing
        {{{3, 3}, {300, 310}, {40, 2}}},                                 // long, partly far off
    };
    for (const Figure& f : figures)
        for (int width : {2, 3, 4, 5, 7, 9, 16, 40})
            for (int32_t mix : {MixCopyPen, MixXorPen}) {
                const std::string diff = first_difference(drawn(f, width, 48, 44, mix), reference(f, width, 48, 44, mix));
                ASSERT_EQ(diff, "") << describe(f, width, mix);
            }
}

TEST(WidePens, RecurringShapesDrawTheSameAtEveryOffset) {
    // The second and later drawings of a shape come from the cache of short
    // segments; they must show what a fresh rasterisation shows, also where
    // the shape is cut by the surface's edges.
    const Figure hook{{{0, 0}, {7, -3}, {9, 4}, {2, 6}}};
    const Point offsets[] = {{20, 20}, {20, 20}, {21, 33}, {-4, 10}, {40, -5}, {44, 38}, {-8, -5}, {3, 1}};
    for (int width : {2, 3, 6})
        for (const Point& o : offsets) {
            SCOPED_TRACE("width " + std::to_string(width) + " offset " + std::to_string(o.x) + "," + std::to_string(o.y));
            for (int32_t mix : {MixCopyPen, MixXorPen})
                ASSERT_EQ(first_difference(drawn(hook, width, 48, 40, mix, o), reference(hook, width, 48, 40, mix, o)), "");
        }
}

TEST(WidePens, StoredShapesAreKeptApartByKeyAndDrawnOnAnySurface) {
    // Figures that share their start, or their points, with another but not
    // their width, their closing, their number of points or their last point
    // must each show their own pixels; and a shape stored while drawing on one
    // surface must draw right on a surface whose rows are longer. The figures
    // have rows of every length: single pixels, pairs, threes, fours, up to
    // eight and longer.
    const std::vector<Figure> figures = {
        {{{0, 0}, {7, -3}, {9, 4}, {2, 6}}, false},
        {{{0, 0}, {7, -3}, {9, 4}, {2, 6}}, true},   // the same points, closed
        {{{0, 0}, {7, -3}, {9, 4}}, false},          // its first three
        {{{0, 0}, {7, -3}, {9, 4}, {2, 7}}, false},  // its last point one lower
        {{{0, 0}, {21, 1}}, false},                  // nearly flat: long rows
        {{{0, 0}, {2, 19}, {-1, 25}}, false},        // steep: short rows
    };
    struct Case {
        int surfaceWidth;
        Point offset;
    };
    const Case cases[] = {{48, {20, 18}}, {61, {21, 12}}, {48, {14, 20}}, {61, {30, 9}}};
    for (int round = 0; round < 2; ++round)
        for (const Case& k : cases)
            for (const Figure& f : figures)
                for (int width : {2, 3, 7, 9}) {
                    SCOPED_TRACE(describe(f, width, MixCopyPen) + " on " + std::to_string(k.surfaceWidth) + " px, offset " +
                                 std::to_string(k.offset.x) + "," + std::to_string(k.offset.y));
                    ASSERT_EQ(first_difference(drawn(f, width, k.surfaceWidth, 44, MixCopyPen, k.offset),
                                               reference(f, width, k.surfaceWidth, 44, MixCopyPen, k.offset)),
                              "");
                }
}

TEST(WidePens, FiguresAtTheReachOfStoredShapesAreKeptApart) {
    // Segments to points as far from the first one as a stored shape's key
    // holds, and one farther, in each direction and a step either side of
    // the extremes; a few at the largest stored pen width and past it. Each
    // is drawn twice, the second time from the store where it is kept.
    const Point offset{140, 140};
    const int32_t coordinates[] = {-129, -128, -127, -1, 0, 1, 127, 128, 129};
    struct Case {
        Figure figure;
        int width;
    };
    std::vector<Case> cases;
    for (int32_t dx : coordinates)
        for (int32_t dy : coordinates)
            if (dx != 0 || dy != 0) cases.push_back({{{{0, 0}, {dx, dy}}}, 2});
    for (int width : {32, 33}) {
        cases.push_back({{{{0, 0}, {128, -128}}}, width});
        cases.push_back({{{{0, 0}, {0, 128}, {1, 0}, {-128, -128}}}, width});
    }
    for (const Case& k : cases) {
        const QImage want = reference(k.figure, k.width, 280, 280, MixCopyPen, offset);
        for (int round = 0; round < 2; ++round)
            ASSERT_EQ(first_difference(drawn(k.figure, k.width, 280, 280, MixCopyPen, offset), want), "")
                << describe(k.figure, k.width, MixCopyPen) << " round " << round;
    }
}

TEST(WidePens, StoredShapesOfManyPointsAreKeptApart) {
    // Figures of five points that differ only in their last one: far more
    // of them than a store has room for side by side, so that many take a
    // place another one held.
    std::vector<Figure> figures;
    for (int32_t x = -4; x <= 3; ++x)
        for (int32_t y = -4; y <= 3; ++y) figures.push_back({{{0, 0}, {9, -3}, {11, 6}, {2, 9}, {x, y}}});
    for (int round = 0; round < 2; ++round)
        for (const Figure& f : figures)
            ASSERT_EQ(first_difference(drawn(f, 3, 40, 36, MixCopyPen, {14, 14}), reference(f, 3, 40, 36, MixCopyPen, {14, 14})), "")
                << describe(f, 3, MixCopyPen) << " round " << round;
}

TEST(WidePens, CachedShapesSurviveTheCacheFillingUp) {
    // Far more distinct short segments than the cache keeps: after it has been
    // emptied and filled again, earlier shapes still draw as they did.
    const Figure probe{{{10, 10}, {31, 17}, {12, 30}}};
    const QImage before = drawn(probe, 9, 48, 40, MixCopyPen);
    Surface s(64, 64, kGround);
    for (int width = 18; width <= 32; ++width) {
        ScopedPen pen(s.dc, PenSolid, width, kInk);
        for (int dy = -32; dy <= 32; ++dy)
            for (int dx = -32; dx <= 32; ++dx) {
                const Point line[2] = {{32, 32}, {32 + dx, 32 + dy}};
                polyline(s.dc, line, 2);
            }
    }
    EXPECT_EQ(first_difference(drawn(probe, 9, 48, 40, MixCopyPen), before), "");
    EXPECT_EQ(first_difference(before, reference(probe, 9, 48, 40, MixCopyPen)), "");
    // And the last shapes built before the check are right too.
    const Figure last{{{20, 20}, {52, 52}}};
    EXPECT_EQ(first_difference(drawn(last, 32, 48, 40, MixXorPen), reference(last, 32, 48, 40, MixXorPen)), "");
}

}  // namespace
