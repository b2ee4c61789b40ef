// Terravoss_Line: every style against its recorded commands, the figures of
// the pattern styles point by point, and the fills they make.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/Direction.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "test_line_support.h"

namespace {

using namespace line_test;
using geometry::Terravoss_Line;
using gdi::CommandKind;
using gdi::PenInfo;

constexpr int32_t C = 0x204080;       // red 0x80, green 0x40, blue 0x20
constexpr int32_t kDarker = 0x000008;  // each channel - 120, floored at 0
constexpr int32_t kLighter = 0x98B8F8;  // each channel + 120
constexpr int32_t kShade1 = 0x5C7CBC, kShade2 = 0x98B8F8, kShade3 = 0xD4F4FE, kShade4 = 0xFEFEFE;

// ---- every style on one line -----------------------------------------------

struct StyleRow {
    int32_t style;
    std::size_t polylines;
    std::size_t fills;
    std::vector<PenInfo> pens;           // pens of the polylines, repeats merged
    std::vector<int32_t> fill_colours;   // the first fills' brush colours
};

std::vector<PenInfo> merged_pens(const std::vector<gdi::RecordedCommand>& lines) {
    std::vector<PenInfo> pens;
    for (const auto& l : lines)
        if (pens.empty() || !(pens.back() == l.pen)) pens.push_back(l.pen);
    return pens;
}

std::string pens_text(const std::vector<PenInfo>& pens) {
    std::ostringstream out;
    for (const auto& p : pens) out << p.style << "/" << p.width << "/" << std::hex << p.colour << std::dec << " ";
    return out.str();
}

class LineStyleTable : public testing::TestWithParam<StyleRow> {};

// On (0,0)-(100,0): 100 resampled points.
TEST_P(LineStyleTable, DrawsItsCommandsWithItsPens) {
    const StyleRow& row = GetParam();
    const auto commands = record(row.style, {{0, 0}, {100, 0}}, C);
    const auto lines = polylines(commands);
    const auto filled = fills(commands);
    EXPECT_EQ(commands.size(), lines.size() + filled.size()) << "only polylines and fills";
    EXPECT_EQ(lines.size(), row.polylines);
    EXPECT_EQ(filled.size(), row.fills);
    EXPECT_EQ(pens_text(merged_pens(lines)), pens_text(row.pens));
    ASSERT_GE(filled.size(), row.fill_colours.size());
    for (std::size_t i = 0; i < row.fill_colours.size(); ++i) {
        EXPECT_EQ(filled[i].brush.kind, gdi::BrushKind::Solid);
        EXPECT_EQ(filled[i].brush.colour, row.fill_colours[i]) << "fill " << i;
    }
    for (const auto& l : lines) EXPECT_GE(l.points.size(), 2u);
}

PenInfo solid(int32_t width, int32_t colour = C) { return {gdi::PenSolid, width, colour}; }
PenInfo pen(int32_t style) { return {style, 1, C}; }

const StyleRow kStyleRows[] = {
    {0, 0, 0, {}, {}},
    {67, 0, 0, {}, {}},
    {-1, 0, 0, {}, {}},
    {1, 1, 0, {solid(1)}, {}},
    {2, 1, 0, {pen(gdi::PenDash)}, {}},
    {3, 1, 0, {pen(gdi::PenDot)}, {}},
    {4, 1, 0, {pen(gdi::PenDashDot)}, {}},
    {5, 1, 0, {pen(gdi::PenDashDotDot)}, {}},
    {6, 1, 0, {solid(2)}, {}},
    {7, 1, 0, {solid(3)}, {}},
    {8, 1, 0, {solid(4)}, {}},
    {9, 1, 0, {solid(5)}, {}},
    {10, 1, 0, {solid(8)}, {}},
    {11, 2, 0, {solid(4), {gdi::PenDot, 1, kDarker}}, {}},
    {12, 1, 0, {solid(1)}, {}},
    {13, 1, 0, {solid(1)}, {}},
    {14, 2, 0, {pen(gdi::PenDot), {gdi::PenDot, 1, 0}}, {}},
    {15, 9, 9, {solid(1, 0)}, {0xFFFFFF, C, 0xFFFFFF, C}},
    {16, 9, 9, {solid(1, 0)}, {0xFFFFFF, C}},
    {17, 9, 9, {solid(1, 0)}, {0xFFFFFF, C}},
    {18, 9, 9, {solid(1, 0)}, {0xFFFFFF, C}},
    {19, 1 + 4 * 3, 0, {solid(1)}, {}},
    {20, 1 + 4 * 3, 0, {solid(1)}, {}},
    {21, 1 + 4, 0, {solid(1)}, {}},
    {22, 1 + 4, 0, {solid(1)}, {}},
    {23, 1 + 4 * 2, 0, {solid(1)}, {}},
    {24, 1 + 4 * 2, 0, {solid(1)}, {}},
    {25, 1 + 4, 0, {solid(1)}, {}},
    {26, 1 + 4, 0, {solid(1)}, {}},
    {27, 1 + 4, 0, {solid(1)}, {}},
    {28, 4 * 3, 0, {solid(1)}, {}},
    {29, 4 * 3, 0, {solid(1)}, {}},
    {30, 4 * 3, 0, {solid(1)}, {}},
    {31, 4, 0, {solid(1)}, {}},
    {32, 4, 0, {solid(2)}, {}},
    {33, 2, 0, {solid(1)}, {}},
    {34, 2, 0, {solid(2)}, {}},
    {35, 2, 0, {solid(3)}, {}},
    {36, 1, 1, {solid(1)}, {C}},
    {37, 1, 1, {solid(2)}, {C}},
    {38, 1, 1, {solid(3)}, {C}},
    {39, 19 * 2, 0, {solid(1)}, {}},
    {40, 9 * 2, 0, {solid(1)}, {}},
    {41, 9 * 2, 0, {solid(2)}, {}},
    {42, 6 * 2, 0, {solid(2)}, {}},
    {43, 24, 0, {solid(1)}, {}},
    {44, 12, 0, {solid(1)}, {}},
    {45, 1 + 12, 0, {solid(1)}, {}},
    {46, 1 + 24, 0, {solid(1)}, {}},
    {47, 1 + 12, 0, {solid(1)}, {}},
    {48, 1 + 2, 0, {solid(1)}, {}},
    {49, 12, 0, {solid(1)}, {}},
    {50, 12, 0, {solid(1)}, {}},
    {51, 12, 0, {solid(1)}, {}},
    {52, 12, 0, {solid(1)}, {}},
    {53, 2, 0, {solid(1)}, {}},
    {54, 2, 0, {solid(1)}, {}},
    {55, 2, 0, {solid(1)}, {}},
    {56, 2, 0, {solid(1)}, {}},
    {57, 2, 0, {pen(gdi::PenDash)}, {}},
    {58, 2, 0, {pen(gdi::PenDash)}, {}},
    {59, 2, 0, {pen(gdi::PenDot)}, {}},
    {60, 2, 0, {pen(gdi::PenDot)}, {}},
    {61, 2, 0, {pen(gdi::PenDashDot)}, {}},
    {62, 2, 0, {pen(gdi::PenDashDot)}, {}},
    {63, 3, 0, {solid(4), solid(4, kLighter)}, {}},
    {64, 4, 0, {solid(4, kShade3), solid(4, kShade2), solid(4, kShade1), solid(4)}, {}},
    {65, 5, 0, {solid(5, kShade4), solid(5, kShade3), solid(5, kShade2), solid(5, kShade1), solid(5)}, {}},
    {66, 4, 0, {solid(2, kShade3), solid(2, kShade2), solid(2, kShade1), solid(2)}, {}},
};

INSTANTIATE_TEST_SUITE_P(AllStyles, LineStyleTable, testing::ValuesIn(kStyleRows),
                         [](const testing::TestParamInfo<StyleRow>& info) {
                             const int32_t s = info.param.style;
                             return s < 0 ? std::string("minus") + std::to_string(-s)
                                          : "style" + std::to_string(s);
                         });

// ---- the figures point by point --------------------------------------------

struct FigureCase {
    const char* name;
    int32_t style;
    std::vector<PtInfo> points;
    std::vector<std::string> expected;  // the first polylines, in drawing order
    std::size_t total = 0;              // all polylines; 0 = not checked
};

class LineFigures : public testing::TestWithParam<FigureCase> {};

TEST_P(LineFigures, PlaceTheirPointsOnTheLeftOfTheLine) {
    const FigureCase& c = GetParam();
    const auto lines = polylines(record(c.style, c.points, C));
    ASSERT_GE(lines.size(), c.expected.size());
    if (c.total) {
        EXPECT_EQ(lines.size(), c.total);
    }
    for (std::size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(text(lines[i].points), c.expected[i]) << "polyline " << i;
}

const std::vector<PtInfo> k20 = {{0, 0}, {20, 0}};
const std::vector<PtInfo> k40 = {{0, 0}, {40, 0}};
const char* const kBase40 = "(0,0) (40,0)";

const FigureCase kFigures[] = {
    {"wall_one_tooth", 12, k20, {"(1,0) (6,0) (6,-5) (11,-5)"}, 1},
    {"wall_tail", 12, {{0, 0}, {26, 0}},
     {"(1,0) (6,0) (6,-5) (11,-5) (11,0) (16,0) (16,-5) (21,-5) (21,0) (26,0)"}, 1},
    {"wall_no_tail", 12, {{0, 0}, {25, 0}},
     {"(1,0) (6,0) (6,-5) (11,-5) (11,0) (16,0) (16,-5) (21,-5)"}, 1},
    {"wall_small", 13, {{0, 0}, {16, 0}}, {"(1,0) (4,0) (4,-3) (7,-3) (7,0) (10,0) (10,-3) (13,-3) (13,0) (16,0)"}, 1},
    {"railway", 15, k20, {"(2,0) (11,0) (11,-2) (2,-2) (2,0)"}, 1},
    // Consecutive blocks share their outer corner.
    {"railway_chain", 18, {{0, 0}, {30, 0}},
     {"(2,0) (11,0) (11,-5) (2,-5) (2,0)", "(12,0) (21,0) (21,-5) (11,-5) (12,0)"}, 2},
    {"rays", 19, k40, {kBase40, "(21,0) (14,-4)", "(21,0) (17,-7)", "(21,0) (21,-8)"}, 4},
    {"wedge", 21, k40, {kBase40, "(21,0) (14,-4) (17,-7) (21,0)"}, 2},
    {"cross", 23, k40, {kBase40, "(14,-4) (28,4)", "(17,-7) (25,7)"}, 3},
    {"kite", 25, k40, {kBase40, "(21,0) (14,-4) (21,-14) (25,-7) (21,0)"}, 2},
    {"box", 27, k40, {kBase40, "(11,-2) (21,-2) (21,2) (11,2) (11,-2)"}, 2},
    {"fan", 28, k40, {"(21,0) (16,-3) (18,-5) (21,0)"}, 3},
    {"hollow_dash", 31, k40, {"(7,-2) (21,-2) (21,2) (7,2) (7,-2)"}, 1},
    {"arrow_chain", 33, {{0, 0}, {100, 0}}, {"(11,0) (51,0)", "(37,-5) (51,0) (37,5)"}, 2},
    {"arrow_end", 36, k20, {"(0,0) (20,0)"}, 1},
    {"hook", 39, k40, {"(4,0) (7,-1)", "(6,3) (3,1) (3,-1) (6,-3)"}, 14},
    {"hook_unit2", 40, k40, {"(5,0) (11,-3)", "(9,7) (3,2) (3,-2) (9,-7)"}, 6},
    {"comb", 43, k40, {"(5,0) (5,-10)", "(9,0) (9,-10)"}, 9},
    {"tick_line", 45, k40, {kBase40, "(9,0) (9,-3)"}, 5},
    {"slant_60", 49, k40, {"(9,0) (3,-10)"}, 4},
    {"slant_minus60", 50, k40, {"(9,0) (3,10)"}, 4},
    {"slant_120", 51, k40, {"(9,0) (15,-10)"}, 4},
    {"slant_minus120", 52, k40, {"(9,0) (15,10)"}, 4},
    // Going down the screen the left is +x.
    {"comb_down", 44, {{0, 0}, {0, 20}}, {"(0,9) (10,9)", "(0,17) (10,17)"}, 2},
    // Lines shorter than one spacing: the base line alone, or nothing.
    {"rays_short", 19, k20, {"(0,0) (20,0)"}, 1},
    {"railway_short", 15, {{0, 0}, {10, 0}}, {}, 0},
    {"arrow_chain_short", 33, {{0, 0}, {50, 0}}, {}, 0},
    {"tick_short", 48, k40, {kBase40}, 1},
    {"comb_short", 44, {{0, 0}, {8, 0}}, {}, 0},
    // The spacing runs on across a vertex: ticks at indexes 8, 16 and 24; the
    // middle one leans, its direction spanning the corner.
    {"comb_corner", 44, {{0, 0}, {12, 0}, {12, 13}}, {"(9,0) (9,-10)", "(12,5) (21,1)", "(12,13) (22,13)"}, 3},
    // The arrowhead needs only the last two points.
    {"arrow_end_short", 38, {{0, 0}, {1, 0}}, {"(0,0) (1,0)"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Examples, LineFigures, testing::ValuesIn(kFigures),
                         [](const testing::TestParamInfo<FigureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LineFiguresTooShort, StylesWithoutABaseLineDrawNothing) {
    // 4 resampled points: one short of the closest spacing (4 px).
    for (int32_t style = 15; style <= 52; ++style) {
        const auto commands = record(style, {{0, 0}, {4, 0}}, C);
        const bool base = (style >= 19 && style <= 27) || (style >= 36 && style <= 38) ||
                          (style >= 45 && style <= 48);
        EXPECT_EQ(commands.size(), base ? ((style >= 36 && style <= 38) ? 2u : 1u) : 0u) << style;
    }
}

// ---- ticks against the polar point, on many directions -----------------------

// The figure code remembers the directions it has met; on random polylines (near
// the origin and far from it) every tick must still end where the polar point
// of its own direction puts it.
TEST(LineTicksOnRandomLines, EndWhereThePolarPointSays) {
    struct Comb {
        int32_t style, length, spacing;
        double angle;
    };
    const Comb combs[] = {{43, 10, 4, 282.6 / 180},  {45, 3, 8, 282.6 / 180},
                          {49, 12, 8, 60.0 * 3.14 / 180}, {52, 12, 8, -120.0 * 3.14 / 180}};
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> step(-90, 90);
    for (int32_t origin : {0, -3000, 6000000}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<PtInfo> points = {{origin, origin / 2}};
            for (int i = 0; i < 8; ++i)
                points.push_back({points.back().x + step(random), points.back().y + step(random)});
            geometry::Terravoss_Line resampler;
            const std::vector<PtInfo> u = geometry::TerravossLineTestAccess::unit_points(
                resampler, points, static_cast<int32_t>(points.size()));
            for (const Comb& comb : combs) {
                auto ticks = polylines(record(comb.style, points, C));
                if (comb.style == 45) ticks.erase(ticks.begin());  // the base line
                std::size_t n = 0;
                for (int32_t c = comb.spacing; c <= static_cast<int32_t>(u.size()) - 1;
                     c += comb.spacing, ++n) {
                    ASSERT_LT(n, ticks.size());
                    const PtInfo q = u[c], back = u[c - comb.spacing + 1];
                    const float theta = geometry::getECT(q.x, q.y, back.x, back.y);
                    const PtInfo end = geometry::GETpoint(static_cast<float>(theta + comb.angle), q.x,
                                                          q.y, static_cast<float>(comb.length));
                    ASSERT_EQ(text(ticks[n].points), text({q, end}))
                        << "style " << comb.style << " tick " << n << " on " << text(points);
                }
                EXPECT_EQ(n, ticks.size());
            }
            // The offset copy: each point along the normal of its 4-px chord.
            for (float size : {12.0f, -12.0f, 2.5f}) {
                std::vector<PtInfo> copy = points;
                int32_t count = static_cast<int32_t>(copy.size());
                geometry::Terravoss_Line line;
                line.GetdbLinePt(copy, count, size);
                const int32_t m = static_cast<int32_t>(u.size());
                if (m < 8) continue;
                ASSERT_EQ(count, m / 4);
                for (int32_t i = 1, n = 0; i <= 4 * (m / 4) - 7; i += 4) {
                    const float phi = static_cast<float>(
                        geometry::getECT(u[i].x, u[i].y, u[i + 4].x, u[i + 4].y) - 282.6 / 180);
                    if (i == 1) {
                        ASSERT_EQ(text({copy[n++]}), text({geometry::GETpoint(phi, u[1].x, u[1].y, size)}));
                    }
                    ASSERT_EQ(text({copy[n++]}),
                              text({geometry::GETpoint(phi, u[i + 4].x, u[i + 4].y, size)}));
                }
            }
        }
    }
}

// ---- figures against their definitions, anywhere in the coordinate range ----

// Each figure by its definition, from the plainly resampled points u: the
// polar point of getECT plus the figure's angle, one point at a time. The
// polylines go into out as they are made, so when a point fails, out holds
// those drawn before it.
using Figures = std::vector<std::vector<PtInfo>>;

float direction(const PtInfo& from, const PtInfo& to) {
    return geometry::getECT(from.x, from.y, to.x, to.y);
}

void plain_ticks(const std::vector<PtInfo>& u, int32_t length, int32_t spacing, double angle,
                 Figures& out) {
    for (int32_t c = spacing; c <= static_cast<int32_t>(u.size()) - 1; c += spacing) {
        const float theta = direction(u[c], u[c - spacing + 1]);
        out.push_back({u[c], plain_polar(theta, angle, u[c], static_cast<float>(length))});
    }
}

// The wave is one polyline, drawn only when all of it is made.
void plain_wall(const std::vector<PtInfo>& u, int32_t period, int32_t height, Figures& out) {
    const int32_t m = static_cast<int32_t>(u.size());
    const float h = static_cast<float>(height);
    std::vector<PtInfo> wave;
    int32_t last = 0;
    for (int32_t i = period; i <= m - 1; i += period) {
        const float theta = direction(u[i], u[i - period]);
        const PtInfo b = plain_polar(theta, 565.2 / 180, u[i], -h);
        wave.insert(wave.end(), {u[i - period], b, plain_polar(theta, 282.6 / 180, b, h),
                                 plain_polar(theta, 282.6 / 180, u[i], h)});
        last = i;
    }
    if (m - last > height && m - last < period) wave.insert(wave.end(), {u[last], u[last + height]});
    if (wave.size() >= 2) out.push_back(wave);
}

void plain_hooks(const std::vector<PtInfo>& u, Figures& out) {  // unit 1: every 5 px, 3 back
    for (int32_t d = 5; d <= static_cast<int32_t>(u.size()) - 1; d += 5) {
        const PtInfo anchor = u[d - 3];
        const float theta = direction(anchor, u[d]);
        const auto f = [&](double a, float r) { return plain_polar(theta, a, anchor, r); };
        out.push_back({f(0.0, 1.0f), f(-62.8 / 180, 4.0f)});
        out.push_back({f(157.0 / 180, 4.0f), f(282.6 / 180, 1.0f), f(-282.6 / 180, 1.0f),
                       f(-157.0 / 180, 4.0f)});
    }
}

void plain_crosses(const std::vector<PtInfo>& points, const std::vector<PtInfo>& u, Figures& out) {
    out.push_back(points);  // the base line
    for (int32_t i = 20; i <= static_cast<int32_t>(u.size()) - 1; i += 20) {
        const float theta = direction(u[i], u[i - 19]);
        out.push_back({plain_polar(theta, 94.2 / 180, u[i], 8.0f), plain_polar(theta, 659.4 / 180, u[i], 8.0f)});
        out.push_back({plain_polar(theta, 188.4 / 180, u[i], 8.0f), plain_polar(theta, 753.6 / 180, u[i], 8.0f)});
    }
}

// Style 25: a kite of two 8-px sides and a 14-px reach every 20 px.
void plain_kites(const std::vector<PtInfo>& points, const std::vector<PtInfo>& u, Figures& out) {
    out.push_back(points);  // the base line
    for (int32_t i = 20; i <= static_cast<int32_t>(u.size()) - 1; i += 20) {
        const float theta = direction(u[i], u[i - 19]);
        out.push_back({u[i], plain_polar(theta, 94.2 / 180, u[i], 8.0f),
                       plain_polar(theta, 282.6 / 180, u[i], 14.0f),
                       plain_polar(theta, 376.8 / 180, u[i], 8.0f), u[i]});
    }
}

// Style 28: three 6-px wedges about every 20th point.
void plain_fans(const std::vector<PtInfo>& u, Figures& out) {
    const auto deg = [](int32_t d) { return d * 3.14 / 180; };
    for (int32_t i = 20; i <= static_cast<int32_t>(u.size()) - 1; i += 20) {
        const float theta = direction(u[i], u[i - 19]);
        for (int32_t first : {30, 150, 270})
            out.push_back({u[i], plain_polar(theta, deg(first), u[i], 6.0f),
                           plain_polar(theta, deg(first + 30), u[i], 6.0f), u[i]});
    }
}

// Style 27: a 4-px box over the second half of every 20 px.
void plain_boxes(const std::vector<PtInfo>& points, const std::vector<PtInfo>& u, Figures& out) {
    out.push_back(points);  // the base line
    for (int32_t i = 20; i <= static_cast<int32_t>(u.size()) - 1; i += 20) {
        const float theta = direction(u[i], u[i - 19]);
        const auto side = [&](double a, const PtInfo& q) { return plain_polar(theta, a, q, 2.0f); };
        const PtInfo first = side(282.6 / 180, u[i - 10]);
        out.push_back({first, side(282.6 / 180, u[i]), side(-282.6 / 180, u[i]),
                       side(-282.6 / 180, u[i - 10]), first});
    }
}

// The offset copy by its definition (for 8 resampled points or more): the
// first point and every 4th after it, moved along the left normal of the
// 4-px chord that ends there.
std::vector<PtInfo> plain_offset(const std::vector<PtInfo>& u, float size) {
    std::vector<PtInfo> copy;
    const int32_t m = static_cast<int32_t>(u.size());
    for (int32_t i = 1; i <= 4 * (m / 4) - 7; i += 4) {
        const float theta = direction(u[i], u[i + 4]);
        if (i == 1) copy.push_back(plain_polar(theta, -282.6 / 180, u[1], size));
        copy.push_back(plain_polar(theta, -282.6 / 180, u[i + 4], size));
    }
    return copy;
}

// Style 56: the copies 5 px to the right and to the left, drawn when both are made.
void plain_double(const std::vector<PtInfo>& u, Figures& out) {
    std::vector<PtInfo> right = plain_offset(u, -5.0f);
    std::vector<PtInfo> left = plain_offset(u, 5.0f);
    out.push_back(right);
    out.push_back(left);
}

// The polylines of one DRedge call; false when the call fails.
bool drawn_polylines(int32_t style, const std::vector<PtInfo>& points, Figures& out) {
    const Handle dc = gdi::create_recording_dc();
    Terravoss_Line line;
    bool drawn = true;
    try {
        line.DRedge(dc, points, static_cast<int32_t>(points.size()), style, C);
    } catch (const platform::Error&) {
        drawn = false;
    }
    const Handle metafile = gdi::close_recording(dc);
    for (const auto& c : polylines(gdi::metafile_commands(metafile))) out.push_back(c.points);
    gdi::delete_metafile(metafile);
    return drawn;
}

// Shapes to place anywhere: a zig-zag, a random walk and a circle of 200
// vertices, whose many directions are more than the figure code keeps.
std::vector<std::vector<PtInfo>> shapes() {
    std::vector<std::vector<PtInfo>> out(3);
    for (int i = 0; i <= 6; ++i) out[0].push_back({60 * i, (i % 2) * 80});
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> step(-90, 90);
    out[1].push_back({0, 0});
    for (int i = 0; i < 10; ++i) out[1].push_back({out[1].back().x + step(random), out[1].back().y + step(random)});
    for (int i = 0; i <= 200; ++i) {
        const double a = i * 6.283185307179586 / 200;
        out[2].push_back({static_cast<int32_t>(std::lround(600 * std::cos(a))),
                          static_cast<int32_t>(std::lround(600 * std::sin(a)))});
    }
    return out;
}

TEST(LineFiguresAnywhere, AreThePolarPointsOfTheirOwnDirections) {
    constexpr int32_t kSwitch = (1 << 22) - 128;  // where the unchecked rounding ends
    constexpr int32_t kMax = 2147483647;
    struct Style {
        int32_t style;
        void (*plain)(const std::vector<PtInfo>& points, const std::vector<PtInfo>& u, Figures& out);
    };
    const Style styles[] = {
        {12, [](const auto&, const auto& u, Figures& out) { plain_wall(u, 10, 5, out); }},
        {13, [](const auto&, const auto& u, Figures& out) { plain_wall(u, 6, 3, out); }},
        {23, plain_crosses},
        {25, plain_kites},
        {27, plain_boxes},
        {28, [](const auto&, const auto& u, Figures& out) { plain_fans(u, out); }},
        {56, [](const auto&, const auto& u, Figures& out) { plain_double(u, out); }},
        {39, [](const auto&, const auto& u, Figures& out) { plain_hooks(u, out); }},
        {43, [](const auto&, const auto& u, Figures& out) { plain_ticks(u, 10, 4, 282.6 / 180, out); }},
        {49, [](const auto&, const auto& u, Figures& out) {
             plain_ticks(u, 12, 8, 60.0f * 3.14 / 180, out);
         }},
    };
    // Each shape starts at the origin given, drawn to the right or mirrored to the left.
    // Between the origin and the switch the figure points are whole-pixel
    // offsets of their anchors only as far out as their rounding allows: the
    // origins on the way out catch an offset taken where it no longer holds.
    const PtInfo origins[] = {{0, 0},
                              {-700, 300},
                              {4093, -4100},
                              {65536 - 20, 3},
                              {-262144 - 7, 262144 + 7},
                              {1 << 20, -(1 << 20)},
                              {(1 << 21) - 30, 99},
                              {-(1 << 21) - 600, -(1 << 21) + 5},
                              {3 << 20, (3 << 20) + 11},
                              {kSwitch - 60, -(kSwitch - 60)},
                              {(1 << 22) + 3, 5},
                              {-(1 << 22) - 10, (1 << 22) - 100},
                              {kMax - 1300, -kMax + 1300},
                              {kMax - 3, 0},
                              {-kMax - 1 + 2, 700},
                              {0, kMax - 85}};  // the zig-zag's lower corners 5 px from the end
    int failures = 0;
    for (const std::vector<PtInfo>& shape : shapes()) {
        for (const PtInfo& origin : origins) {
            for (int32_t mirror : {1, -1}) {
                std::vector<PtInfo> points;
                for (const PtInfo& p : shape) {
                    const int64_t x = int64_t{origin.x} + int64_t{mirror} * p.x;
                    const int64_t y = int64_t{origin.y} + p.y;
                    if (x < -kMax - 1 || x > kMax || y < -kMax - 1 || y > kMax) break;
                    points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
                }
                if (points.size() < shape.size()) continue;  // the shape does not fit here
                for (const Style& s : styles) {
                    Figures expected;
                    bool fails = false;
                    try {
                        s.plain(points, plain_unit_points(points), expected);
                    } catch (const platform::Error&) {
                        fails = true;
                    }
                    Figures drawn;
                    const bool drew = drawn_polylines(s.style, points, drawn);
                    ASSERT_EQ(drew, !fails) << "style " << s.style << " on " << text(points);
                    failures += fails ? 1 : 0;
                    // A failing style draws only what was made before its failure.
                    ASSERT_EQ(drawn.size(), expected.size()) << "style " << s.style << " on " << text(points);
                    for (std::size_t i = 0; i < drawn.size(); ++i)
                        ASSERT_EQ(text(drawn[i]), text(expected[i]))
                            << "style " << s.style << " polyline " << i << " on " << text(points);
                }
            }
        }
    }
    // Near the ends of the range the resampled points themselves leave it (floats
    // there are 128 apart): those lines must fail.
    EXPECT_GT(failures, 0);
}

// One instance draws line after line and keeps its lists' room between them:
// what a longer line left there must never reach a shorter one's drawing.
TEST(LineReuse, EachLineDrawsAsOnAFreshInstance) {
    const std::vector<std::vector<PtInfo>> lines = {
        {{0, 0}, {600, 0}, {600, 400}, {0, 400}},  // long: many figures
        {{10, 10}, {70, 90}},                       // short: a few
        {{5, 5}, {8, 9}},                           // shorter than every spacing
        {{-40, 30}, {400, -200}, {20, 20}},
    };
    const auto drawn = [](Terravoss_Line& line, int32_t style, const std::vector<PtInfo>& points) {
        const Handle dc = gdi::create_recording_dc();
        line.DRedge(dc, points, static_cast<int32_t>(points.size()), style, C);
        const Handle metafile = gdi::close_recording(dc);
        const std::string text = describe(gdi::metafile_commands(metafile));
        gdi::delete_metafile(metafile);
        return text;
    };
    for (int32_t style = 12; style <= 66; ++style) {
        Terravoss_Line reused;
        for (const std::vector<PtInfo>& points : lines) {
            Terravoss_Line fresh;
            ASSERT_EQ(drawn(reused, style, points), drawn(fresh, style, points))
                << "style " << style << " on " << text(points);
        }
    }
}

// ---- fills, by their pixels ------------------------------------------------

class LineFills : public testing::Test {
protected:
    void SetUp() override {
        dc_ = gdi::create_memory_dc();
        bitmap_ = gdi::create_bitmap(60, 40);
        old_ = gdi::select_object(dc_, bitmap_);
        const Handle grey = gdi::create_solid_brush(0x808080);
        gdi::fill_rect(dc_, {0, 0, 60, 40}, grey);
        gdi::delete_object(grey);
    }
    void TearDown() override {
        gdi::select_object(dc_, old_);
        gdi::delete_object(bitmap_);
        gdi::delete_dc(dc_);
    }
    Handle dc_ = 0, bitmap_ = 0, old_ = 0;
};

TEST_F(LineFills, ArrowheadIsAFilledTriangleBeyondTheEnd) {
    Terravoss_Line line;
    line.DRedge(dc_, {{10, 20}, {30, 20}}, 2, 36, 0x0000FF);
    // Triangle (19,15), (33,20), (19,25).
    EXPECT_EQ(gdi::get_pixel(dc_, 22, 20), 0x0000FF);
    EXPECT_EQ(gdi::get_pixel(dc_, 20, 17), 0x0000FF);
    EXPECT_EQ(gdi::get_pixel(dc_, 20, 23), 0x0000FF);
    EXPECT_EQ(gdi::get_pixel(dc_, 35, 20), 0x808080);
    EXPECT_EQ(gdi::get_pixel(dc_, 25, 14), 0x808080);
}

TEST_F(LineFills, RailwayBlocksAlternateWhiteAndColourInBlackOutlines) {
    Terravoss_Line line;
    line.DRedge(dc_, {{10, 20}, {40, 20}}, 2, 18, 0x0000FF);
    // Blocks 5 px wide on the left (above): x 12..21 white, 22..31 colour.
    EXPECT_EQ(gdi::get_pixel(dc_, 16, 18), 0xFFFFFF);
    EXPECT_EQ(gdi::get_pixel(dc_, 27, 18), 0x0000FF);
    EXPECT_EQ(gdi::get_pixel(dc_, 16, 20), 0x000000);  // the outline on the line
    EXPECT_EQ(gdi::get_pixel(dc_, 16, 22), 0x808080);  // nothing on the right
    EXPECT_EQ(gdi::get_pixel(dc_, 5, 18), 0x808080);   // nor before the first block
}

TEST_F(LineFills, WhiteIsDrawnAsNearWhite) {
    Terravoss_Line line;
    line.DRedge(dc_, {{5, 10}, {50, 10}}, 2, 8, 0xFFFFFF);
    EXPECT_EQ(gdi::get_pixel(dc_, 20, 10), 0xFFFFF5);
}

}  // namespace
