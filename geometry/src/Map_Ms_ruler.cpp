// The measuring gauges: the ruler (DRruber) and the protractor (DRcircletool).
#include "geometry/Map_Ms.h"
#include "geometry/MeasureText.h"
#include "geometry/Terravoss_Line.h"
#include "platform/error.h"

namespace geometry {

namespace {

// The gauges' colour, RGB(240, 160, 160).
constexpr int32_t kGaugeColour = 0xA0A0F0;
constexpr int32_t kThinLine = 1;  // 1-pixel solid line
constexpr int32_t kBodyLine = 6;  // 2-pixel solid line

// A quarter turn counter-clockwise on the screen, with pi taken as 3.14.
constexpr double kQuarterTurn = 282.6 / 180;

// Degrees to a direction, with pi taken as 3.14.
float direction_of(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * 3.14 / 180);
}

void stroke(Terravoss_Line& lines, platform::Handle dc, PtInfo from, PtInfo to) {
    const std::vector<PtInfo> points{from, to};
    lines.DRedge(dc, points, 2, kThinLine, kGaugeColour);
}

void require_two_points(const std::vector<PtInfo>& points) {
    if (points.size() < 2) throw platform::Error("gauge: two points are needed");
}

// The ground distance text of a map length in centimetres at the scale 1:N.
std::string distance_text(double mapCm, int32_t N) {
    const std::string lead = "实地距离为";
    if (N == 0) return std::string();
    if (N < 0) return lead;
    double ground;
    std::string unit;
    if (N >= 100000) {
        ground = mapCm * N / 100000;
        unit = "千米";
    } else if (N >= 100) {
        ground = mapCm * N / 100;
        unit = "米";
    } else {
        ground = mapCm * N;
        unit = "厘米";
    }
    return lead + number_text(round3(ground)) + unit;
}

// Ticks every `step` pixels along the line from `start` in direction `ect`,
// `length` pixels long towards `side`, while the distance stays within `dist`.
void draw_ticks(Terravoss_Line& lines, platform::Handle dc, PtInfo start, float ect, float side,
                float dist, float step, float length) {
    for (float g = step; g <= dist; g += step) {
        const PtInfo a = GETpoint(ect, start.x, start.y, g);
        const PtInfo b = GETpoint(side, a.x, a.y, length);
        stroke(lines, dc, a, b);
        if (g + step == g) break;  // the float no longer advances
    }
}

}  // namespace

std::string Map_Ms::DRruber(platform::Handle Thdc, const std::vector<PtInfo>& RBpt, int32_t mScale) {
    require_two_points(RBpt);
    const PtInfo p0 = RBpt[0];
    const PtInfo p1 = RBpt[1];
    Terravoss_Line lines;

    const float cm = pxPerCm();
    const float ect = getECT(p0.x, p0.y, p1.x, p1.y);
    const float side = static_cast<float>(static_cast<double>(ect) - kQuarterTurn);

    const std::vector<PtInfo> body{p0, p1, GETpoint(side, p1.x, p1.y, 20.0f),
                                   GETpoint(side, p0.x, p0.y, 20.0f), p0};
    lines.DRedge(Thdc, body, 5, kBodyLine, kGaugeColour);

    const float dist = GETsize(p0.x, p0.y, p1.x, p1.y);
    const double mapCm = round3(static_cast<double>(dist) / static_cast<double>(cm));
    const std::string text = distance_text(mapCm, mScale);

    draw_ticks(lines, Thdc, p0, ect, side, dist, cm, 15.0f);
    draw_ticks(lines, Thdc, p0, ect, side, dist, cm / 5.0f, 10.0f);
    return text;
}

std::string Map_Ms::DRcircletool(platform::Handle Thdc, const std::vector<PtInfo>& Clpt) {
    require_two_points(Clpt);
    const PtInfo c = Clpt[0];
    const PtInfo rim = Clpt[1];
    Terravoss_Line lines;

    const float ect = getECT(c.x, c.y, rim.x, rim.y);
    const std::string text = number_text(static_cast<double>(ect) * 180 / 3.14) + "度";
    const float r = GETsize(c.x, c.y, rim.x, rim.y);

    // Spokes.
    for (float a = 0; a <= 360; a += 90)
        stroke(lines, Thdc, GETpoint(direction_of(a), c.x, c.y, r), c);
    // Long ticks every 30 degrees.
    for (float a = 0; a <= 360; a += 30) {
        const float d = direction_of(a);
        stroke(lines, Thdc, GETpoint(d, c.x, c.y, r), GETpoint(d, c.x, c.y, r - 20));
    }
    // Short ticks every 10 degrees and the rim through their outer ends.
    std::vector<PtInfo> rimPts(38);
    int32_t i = 0;
    for (float a = 0; a <= 360; a += 10, ++i) {
        const float d = direction_of(a);
        const PtInfo outer = GETpoint(d, c.x, c.y, r);
        stroke(lines, Thdc, outer, GETpoint(d, c.x, c.y, r - 10));
        rimPts[i] = outer;
    }
    rimPts[37] = rimPts[0];
    lines.DRedge(Thdc, rimPts, 38, kThinLine, kGaugeColour);
    // The centre mark: a small diamond of radius 10.
    std::vector<PtInfo> mark(6);
    i = 0;
    for (float a = 0; a <= 360; a += 90, ++i) mark[i] = GETpoint(direction_of(a), c.x, c.y, 10.0f);
    mark[5] = mark[0];
    lines.DRedge(Thdc, mark, 6, kThinLine, kGaugeColour);
    return text;
}

}  // namespace geometry
