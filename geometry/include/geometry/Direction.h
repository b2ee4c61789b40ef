#pragma once
// Directions, polar points and distances shared by the measures (Map_Ms), the
// line styles and the fills. Free functions, so the classes that use them need
// not know each other.
//
// A direction is a 32-bit float in radians from the positive x axis, growing
// clockwise on the screen (y grows downwards): 0 right, pi/2 down, pi left,
// 3pi/2 up. Distances are whole pixels; computed coordinates are rounded by
// GetSureLng (an exact half rounds down).
#include <bit>
#include <cstdint>

#include "platform/handles.h"

namespace geometry {

using PtInfo = platform::Point;

// Floor, plus one only when the fraction exceeds one half: 2.5 -> 2,
// -2.5 -> -3, 2.6 -> 3. Throws platform::Error when the result leaves the
// 32-bit range.
int32_t GetSureLng(float Lsng);

// Below this magnitude sure_lng_near gives what GetSureLng gives.
inline constexpr float kNearLimit = 4194304.0f;  // 2^22

// GetSureLng for |v| < 2^22, without checks, branches or conversions, so that
// loops over many points can run several at once. There v - 0.5 is exact, and
// the integer below v plus one when the fraction exceeds one half is the
// ceiling of v - 0.5. Adding 1.5 * 2^23 rounds that to the nearest whole
// number, which then stands in the low bits of the sum; one step up where
// the nearest fell below gives the ceiling.
inline int32_t sure_lng_near(float v) {
    constexpr float kMagic = 12582912.0f;  // 1.5 * 2^23: a sum with a unit last place
    const float w = v - 0.5f;
    const float sum = w + kMagic;
    const float nearest = sum - kMagic;
    const int32_t n = std::bit_cast<int32_t>(sum) - std::bit_cast<int32_t>(kMagic);
    return n + (nearest < w ? 1 : 0);
}

// Direction from (X1, Y1) to (X2, Y2). Never exactly 0, 180 or 360 degrees:
// a horizontal direction to the right is 1.745329e-06, a point to itself
// 4.712390 (270.0001 degrees).
float getECT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

// The point at distance Gsize from (X1, Y1) in direction Gect; a negative
// distance points the other way. Each coordinate goes through a 32-bit float
// and GetSureLng.
PtInfo GETpoint(float Gect, int32_t X1, int32_t Y1, float Gsize);

// Distance of two points as a whole number of pixels (GetSureLng of the
// float square root), held in a float: (0,0)-(1,1) is 1, (0,0)-(2,2) is 3.
float GETsize(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

// Pixels per centimetre on the screen: 567 / twips per pixel across, a
// 32-bit float (37.8 at 96 dpi), read afresh at each call.
float pxPerCm();

}  // namespace geometry
