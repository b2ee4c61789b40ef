// Combinations whose rows hold one span of each part, in every way two spans
// can lie to each other (apart, touching, overlapping, nested, sharing an
// end), alone and cut by a third part: every pixel is what the operations
// make of the parts, filled and asked about, and the region's type follows
// from its pixels (touching spans join into one).
#include <cmath>

#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

struct SpanCase {
    const char* what;
    int32_t left, right;  // the second rectangle's columns, right excluded
};

// The first rectangle covers columns 10..19 and rows 5..14; the second rows
// 8..19, so some rows hold only one of them.
const SpanCase kCases[] = {
    {"apart on the left", 0, 6},        {"touching on the left", 3, 10}, {"over the left end", 5, 13},
    {"sharing the left end", 10, 15},   {"nested", 12, 16},              {"the same columns", 10, 20},
    {"sharing the right end", 15, 20},  {"over the right end", 15, 26},  {"touching on the right", 20, 25},
    {"apart on the right", 22, 30},     {"covering", 5, 26},             {"one pixel inside", 14, 15},
};

const int32_t kOps[] = {RgnAnd, RgnOr, RgnXor, RgnDiff};

// A ring of many points (its rows are scanned once and kept for the fill).
Handle many_point_ring(int cx, int cy, int radius) {
    std::vector<Point> p;
    for (int i = 0; i < 36; ++i) {
        const double a = 2 * M_PI * i / 36;
        p.push_back(Point{cx + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                          cy + static_cast<int32_t>(std::lround(radius * std::sin(a)))});
    }
    return create_polygon_region(p.data(), static_cast<int32_t>(p.size()), FillAlternate);
}

// Checks every pixel of `region` against `want`, asked and filled, and the
// type combine_region gives against the pixels.
template <class Want>
void expect_pixels(Handle region, int32_t type, Want want) {
    constexpr int kSide = 36;
    Surface s(kSide, kSide);
    const Handle brush = create_solid_brush(kBlue);
    ASSERT_TRUE(fill_region(s.dc, region, brush));
    delete_object(brush);
    const QImage img = s.image();
    int64_t count = 0;
    Rect box{kSide, kSide, -1, -1};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool in = want(x, y);
            ASSERT_EQ(point_in_region(region, x, y), in) << x << "," << y;
            const QRgb p = img.pixel(x, y);
            ASSERT_EQ(rgb(qRed(p), qGreen(p), qBlue(p)) == kBlue, in) << x << "," << y;
            if (!in) continue;
            ++count;
            box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    }
    const bool one_box = count == int64_t{box.right - box.left} * (box.bottom - box.top);
    EXPECT_EQ(type, count == 0 ? RegionNull : one_box ? RegionSimple : RegionComplex);
}

TEST(RegionSpans, TwoSpansCombineInEveryPlacing) {
    const Handle a = create_rect_region(10, 5, 20, 15);
    for (const SpanCase& c : kCases) {
        const Handle b = create_rect_region(c.left, 8, c.right, 20);
        for (int32_t op : kOps) {
            SCOPED_TRACE(testing::Message() << c.what << ", op " << op);
            const Handle r = create_rect_region(0, 0, 0, 0);
            const int32_t type = combine_region(r, a, b, op);
            expect_pixels(r, type, [&](int x, int y) {
                return combined(op, point_in_region(a, x, y), point_in_region(b, x, y));
            });
            delete_object(r);
        }
        delete_object(b);
    }
    delete_object(a);
}

// The same rows cut by (or joined to) a third part, as graded fills cut their
// bands to an outline: the third part's rows kept from scan to scan, or a
// rectangle's.
TEST(RegionSpans, TwoSpansThenAThirdPart) {
    const Handle a = create_rect_region(10, 5, 20, 15);
    const Handle thirds[] = {many_point_ring(16, 12, 9), create_rect_region(12, 2, 28, 11)};
    for (const SpanCase& c : kCases) {
        const Handle b = create_rect_region(c.left, 8, c.right, 20);
        for (const Handle third : thirds) {
            for (int32_t op : kOps) {
                for (int32_t last : kOps) {
                    // Into a region of its own, or into the first combination
                    // itself (which then holds all three parts in one shape).
                    for (const bool in_place : {false, true}) {
                        SCOPED_TRACE(testing::Message() << c.what << ", ops " << op << " " << last << " in place "
                                                        << in_place);
                        const Handle first = create_rect_region(0, 0, 0, 0);
                        combine_region(first, a, b, op);
                        const Handle r = in_place ? first : create_rect_region(0, 0, 0, 0);
                        const int32_t type = combine_region(r, first, third, last);
                        expect_pixels(r, type, [&](int x, int y) {
                            return combined(last, combined(op, point_in_region(a, x, y), point_in_region(b, x, y)),
                                            point_in_region(third, x, y));
                        });
                        if (r != first) delete_object(r);
                        delete_object(first);
                    }
                }
            }
        }
        delete_object(b);
    }
    for (const Handle t : thirds) delete_object(t);
    delete_object(a);
}

}  // namespace
