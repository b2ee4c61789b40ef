// Fills of combined regions one after another on one surface, sharing their
// polygons as the bands of a graded fill do: each paints exactly the pixels
// the plain question (is this pixel in the region?) finds, whatever part of
// the region the surface shows, directly and played from a recording.
#include <algorithm>
#include <cmath>
#include <random>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

Colour pixel_at(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

// A polygon of many points about (cx, cy): a ring with rough edges, or points
// thrown anywhere near (edges that cross), now and then with a point far out
// so that it is cut to the region space (and no longer has whole-number
// vertices).
std::vector<Point> many_points(std::mt19937& random, int cx, int cy) {
    std::uniform_int_distribution<int> count(9, 40), radius(3, 40), jitter(-4, 4), near(-45, 45), kind(0, 3);
    const int n = count(random);
    const int r = radius(random);
    const int k = kind(random);
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) {
        if (k == 0) {
            p.push_back(Point{cx + near(random), cy + near(random)});
        } else {
            const double a = 2 * M_PI * i / n;
            p.push_back(Point{cx + static_cast<int32_t>(std::lround(r * std::cos(a))) + jitter(random),
                              cy + static_cast<int32_t>(std::lround(r * std::sin(a))) + jitter(random)});
        }
    }
    if (k == 3) p[p.size() / 2] = Point{cx + 400000, cy - 300000};
    return p;
}

struct Fill {
    Handle region;
    Colour colour;
    Point origin;
};

// A run of fills whose regions combine a few shared polygons (and now and
// then a rectangle or an ellipse), as bands do: op(op(a, b), c) or op(a, b).
std::vector<Fill> shared_fills(std::mt19937& random, std::vector<Handle>& parts) {
    std::uniform_int_distribution<int> coin(0, 1), op(RgnAnd, RgnDiff), place(10, 50), shift(-25, 25);
    std::uniform_int_distribution<int> mode(0, 2);
    for (int i = 0; i < 6; ++i) {
        const std::vector<Point> p = many_points(random, place(random), place(random));
        parts.push_back(create_polygon_region(p.data(), static_cast<int32_t>(p.size()),
                                              mode(random) == 0 ? FillWinding : FillAlternate));
    }
    parts.push_back(create_rect_region(place(random) - 10, place(random) - 10, place(random) + 10, place(random) + 10));
    parts.push_back(create_ellipse_region(place(random) - 15, place(random) - 15, place(random) + 15, place(random) + 15));
    std::uniform_int_distribution<size_t> pick(0, parts.size() - 1);
    std::vector<Fill> fills;
    Point origin{0, 0};
    for (int i = 0; i < 10; ++i) {
        const Handle inner = create_rect_region(0, 0, 0, 0);
        combine_region_untyped(inner, parts[pick(random)], parts[pick(random)], op(random));
        Handle region = inner;
        if (coin(random)) {
            region = create_rect_region(0, 0, 0, 0);
            combine_region_untyped(region, inner, parts[pick(random)], op(random));
            delete_object(inner);
        }
        if (coin(random) && coin(random)) origin = Point{shift(random), shift(random)};  // another window on them
        fills.push_back(Fill{region, rgb(20 * i, 255 - 20 * i, (73 * i) % 256), origin});
    }
    return fills;
}

// The surface after the fills, from the question asked of each pixel.
QImage expected_pixels(const std::vector<Fill>& fills, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    for (const Fill& f : fills)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (point_in_region(f.region, x - f.origin.x, y - f.origin.y))
                    img.setPixel(x, y, qRgb(f.colour & 0xFF, (f.colour >> 8) & 0xFF, (f.colour >> 16) & 0xFF));
    return img;
}

void fill_all(Handle dc, const std::vector<Fill>& fills) {
    for (const Fill& f : fills) {
        set_viewport_origin(dc, f.origin.x, f.origin.y);
        const Handle brush = create_solid_brush(f.colour);
        ASSERT_TRUE(fill_region(dc, f.region, brush));
        delete_object(brush);
    }
}

TEST(RegionRows, FillsSharingPolygonsPaintTheirPixels) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> side(20, 70);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<Handle> parts;
        const std::vector<Fill> fills = shared_fills(random, parts);
        const int width = side(random), height = side(random);
        const QImage want = expected_pixels(fills, width, height);

        Surface direct(width, height);
        fill_all(direct.dc, fills);
        const QImage got = direct.image();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ASSERT_EQ(pixel_at(got, x, y), pixel_at(want, x, y)) << x << "," << y;

        // Recorded, then played where it was drawn and at another place.
        const Handle rec = create_recording_dc();
        fill_all(rec, fills);
        const Handle mf = close_recording(rec);
        Surface played(width, height);
        ASSERT_TRUE(play_metafile(played.dc, mf));
        EXPECT_EQ(played.image(), got);
        played.clear(kWhite);
        set_viewport_origin(played.dc, 9, -6);
        ASSERT_TRUE(play_metafile(played.dc, mf));
        std::vector<Fill> shifted = fills;
        for (Fill& f : shifted) f.origin = Point{f.origin.x + 9, f.origin.y - 6};
        EXPECT_EQ(played.image(), expected_pixels(shifted, width, height));
        delete_metafile(mf);
        for (const Fill& f : fills) delete_object(f.region);
        for (Handle h : parts) delete_object(h);
    }
}

// One fill that combines more polygons than are kept from fill to fill: those
// beyond are scanned as they come, with the same pixels.
TEST(RegionRows, FillOfManyPolygonsPaintsItsPixels) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(10, 50);
    Handle all = create_rect_region(0, 0, 0, 0);
    std::vector<Handle> parts;
    for (int i = 0; i < 24; ++i) {
        const std::vector<Point> p = many_points(random, place(random), place(random));
        parts.push_back(create_polygon_region(p.data(), static_cast<int32_t>(p.size()), FillAlternate));
        combine_region_untyped(all, all, parts.back(), i % 3 == 2 ? RgnXor : RgnOr);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Fill> fills = {Fill{all, kBlue, Point{pass * 7, -pass * 5}}};
        const QImage want = expected_pixels(fills, 64, 64);
        Surface s(64, 64);
        fill_all(s.dc, fills);
        fill_all(s.dc, fills);
        EXPECT_EQ(s.image(), want);
    }
    delete_object(all);
    for (Handle h : parts) delete_object(h);
}

}  // namespace
