// A shape's recording is drawn only where the box it promises touches the
// surface, so that box must hold everything it draws: for every line and
// fill style, on figures with long and short steps, sharp turns and
// coincident points, and for texts of every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/Map_Circle.h"
#include "document/Map_Line.h"
#include "document/Map_Tangle.h"
#include "document/Map_Word.h"
#include "document/Map_angle.h"
#include "document/Map_bezier.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "../../bench/support/realistic_map.h"

namespace {

namespace gdi = platform::gdi;
using records::PtInfo;

// What the recording draws lies inside the box its plays are tested by.
template <class Shape>
void expect_within_reach(const Shape& shape, const std::string& what) {
    gdi::Rect reach{}, bounds{};
    ASSERT_TRUE(gdi::metafile_reach(shape.recording(), &reach)) << what;
    if (!gdi::metafile_bounds(shape.recording(), &bounds)) return;  // draws nothing
    EXPECT_LE(reach.left, bounds.left) << what;
    EXPECT_LE(reach.top, bounds.top) << what;
    EXPECT_GE(reach.right, bounds.right) << what;
    EXPECT_GE(reach.bottom, bounds.bottom) << what;
}

// Figures of every character: a long walk, a zigzag of sharp turns, short
// steps, a hairpin, coincident points.
std::vector<std::vector<PtInfo>> figures() {
    std::vector<std::vector<PtInfo>> out;
    bench::MapRandom r(3);
    for (int k = 0; k < 3; ++k) out.push_back(bench::realistic::walk(r, 40, 1000, 1000));
    out.push_back({{100, 100}, {300, 110}, {100, 120}, {300, 130}, {100, 140}});
    out.push_back({{500, 500}, {501, 500}, {501, 502}, {503, 501}, {504, 504}});
    out.push_back({{200, 200}, {400, 200}, {200, 201}});
    out.push_back({{50, 60}, {50, 60}});
    out.push_back({{700, 300}, {700, 900}, {701, 300}});
    return out;
}

records::VbArray<PtInfo> as_points(const std::vector<PtInfo>& p) { return records::VbArray<PtInfo>::of(0, p); }

TEST(ShapeReach, LinesAndCurvesOfEveryStyle) {
    for (int style = 0; style <= 67; ++style)
        for (const std::vector<PtInfo>& f : figures()) {
            document::Map_Line line;
            auto l = records::new_line_info();
            l.points = as_points(f);
            l.count = static_cast<int32_t>(f.size());
            l.lineStyle = style;
            line.lineM(l);
            if (line.DRmpLINE() == 1) expect_within_reach(line, "polyline, style " + std::to_string(style));
            document::Map_bezier curve;
            auto b = records::new_bezier_info();
            b.points = l.points;
            b.count = l.count;
            b.lineStyle = style;
            curve.bezierM(b);
            if (curve.DRmpBEZIER() == 1) expect_within_reach(curve, "curve, style " + std::to_string(style));
        }
}

// The record of a closed shape in the styles, over the points.
template <class Record>
Record closed(Record r, const std::vector<PtInfo>& points, int style, int fill) {
    r.points = as_points(points);
    r.count = static_cast<int32_t>(points.size());
    r.lineStyle = style;
    r.fillStyle = fill;
    return r;
}

TEST(ShapeReach, ClosedShapesOfEveryLineAndFillStyle) {
    for (int style = 0; style <= 67; ++style) {
        const int fill = style % 52;  // 0..51: every fill style and one past
        const std::string styles = ", style " + std::to_string(style) + " fill " + std::to_string(fill);
        std::vector<PtInfo> ring = figures()[0];
        ring.push_back(ring.front());
        document::Map_Tangle polygon;
        polygon.tangleM(closed(records::new_tangle_info(), ring, style, fill));
        ASSERT_EQ(polygon.DRmpTANGLE(), 1);
        expect_within_reach(polygon, "polygon" + styles);
        for (const auto& corners : {std::vector<PtInfo>{{100, 100}, {500, 420}}, std::vector<PtInfo>{{300, 300}, {300, 300}}}) {
            document::Map_angle rect;
            rect.angleM(closed(records::new_angle_info(), corners, style, fill));
            ASSERT_EQ(rect.DRmpANGLE(), 1);
            expect_within_reach(rect, "rectangle" + styles);
            document::Map_Circle circle;
            circle.circleM(closed(records::new_circle_info(), corners, style, fill));
            ASSERT_EQ(circle.DRmpCIRCLE(), 1);
            expect_within_reach(circle, "circle" + styles);
        }
    }
}

TEST(ShapeReach, TextsOfEverySizeOpaqueOrNot) {
    for (int size = 5; size <= 72; size += 67 / 6)
        for (const char* text : {"地图", "Wg", "山A河9"})
            for (const records::Flag opaque : {records::kTrue, records::Flag{0}}) {
                document::Map_Word word;
                auto w = records::new_word_info();
                w.text = text;
                w.size = size;
                w.fontName = size % 2 ? "宋体" : "黑体";
                w.opaque = opaque;
                const int n = static_cast<int>(platform::codepage::to_u32(text).size());
                std::vector<PtInfo> at;
                for (int i = 0; i < n; ++i) at.push_back({400 + i * size, 300});
                w.points = as_points(at);
                w.count = n;
                word.wordM(w);
                ASSERT_EQ(word.DRmpWORD(), 1);
                expect_within_reach(word, std::string(text) + ", size " + std::to_string(size));
            }
}

}  // namespace
