// Directions, polar points and distances shared by the measures, line styles
// and fills.
#include "geometry/Direction.h"

#include <cmath>

#include "platform/numeric.h"
#include "platform/screen.h"

namespace geometry {

namespace {
// The approximation of pi that directions are computed with.
constexpr double kEctPi = 3.1415925;
}  // namespace

int32_t GetSureLng(float Lsng) {
    // Nearly every coordinate lies well inside the range, where the unchecked
    // form gives the same integer.
    if (std::fabs(Lsng) < kNearLimit) return sure_lng_near(Lsng);
    if (!std::isfinite(Lsng)) throw platform::Error("overflow: GetSureLng of a non-finite value");
    const float f = std::floor(Lsng);
    const float r = Lsng - f;  // exact: the fraction of a float is a float
    return platform::checked_int32(static_cast<double>(r > 0.5f ? f + 1.0 : f));
}

float getECT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    const float dx = std::fabs(static_cast<float>(platform::checked_sub(X2, X1)));
    const float dy = std::fabs(static_cast<float>(platform::checked_sub(Y2, Y1)));
    float angle;
    if (dx == 0.0f) {
        angle = (Y2 > Y1) ? 90.0001f : 270.0001f;
    } else {
        const float q = dy / dx;
        const float a = static_cast<float>(std::fabs(std::atan(static_cast<double>(q)) * 180.0 / kEctPi));
        if (X2 > X1 && Y2 >= Y1)
            angle = a;
        else if (X2 > X1)
            angle = 360.0f - a;
        else if (Y2 > Y1)
            angle = 180.0f - a;
        else
            angle = 180.0f + a;
    }
    if (angle == 0.0f || angle == 180.0f)
        angle += 0.0001f;
    else if (angle == 360.0f)
        angle -= 0.0001f;
    return static_cast<float>(static_cast<double>(angle) * kEctPi / 180.0);
}

PtInfo GETpoint(float Gect, int32_t X1, int32_t Y1, float Gsize) {
    const double size = Gsize;
    const float x = static_cast<float>(size * std::cos(static_cast<double>(Gect)) + X1);
    const float y = static_cast<float>(size * std::sin(static_cast<double>(Gect)) + Y1);
    return PtInfo{GetSureLng(x), GetSureLng(y)};
}

float GETsize(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    // The differences are exact in 64 bits and the squares are summed in
    // double: exact below 2^53 (points up to about 6.7e7 pixels apart), and
    // still sound, never overflowing, for points at opposite ends of the
    // 32-bit range.
    const double dx = static_cast<double>(int64_t{X1} - X2);
    const double dy = static_cast<double>(int64_t{Y1} - Y2);
    const double s = dx * dx + dy * dy;
    const float root = static_cast<float>(std::fabs(std::sqrt(s)));
    return static_cast<float>(GetSureLng(root));
}

float pxPerCm() {
    return static_cast<float>(567.0 / platform::screen::twips_per_pixel_x());
}

}  // namespace geometry
