#pragma once
// Rounding rules and checked arithmetic shared by every folder.
//
//  * round_half_even: nearest integer, an exact half to the even neighbour
//    (the default conversion of a real number to an integer).
//  * sure_lng: floor, plus one only when the fraction exceeds one half, so an
//    exact half rounds down (polar points, distances, computed coordinates).
//  * round3: nearest 0.001, an exact half to even (measurement texts).
//
// A real number outside the 32-bit range is an error, checked before the
// conversion (which would be undefined behaviour otherwise).
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/error.h"

namespace platform {

inline bool fits_int32(double v) {
    return std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0;
}

inline int32_t checked_int32(double v) {
    if (!fits_int32(v)) throw Error("overflow: real number outside the 32-bit integer range");
    return static_cast<int32_t>(v);
}

inline int32_t checked_int32(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw Error("overflow: integer outside the 32-bit range");
    return static_cast<int32_t>(v);
}

inline int16_t checked_int16(double v) {
    if (!std::isfinite(v) || v < -32768.0 || v > 32767.0)
        throw Error("overflow: real number outside the 16-bit integer range");
    return static_cast<int16_t>(v);
}

// Half to even under the default rounding mode.
inline double round_half_even_real(double v) { return std::nearbyint(v); }

inline int32_t round_half_even(double v) {
    // Adding and taking away 2^52 leaves the nearest integer, an exact half
    // going to the even one, for any |v| below 2^52; it saves the library call
    // on the hot paths of outlines and drawing. Larger values and NaN take the
    // checked way.
    constexpr double kShift = 4503599627370496.0;  // 2^52
    if (std::fabs(v) < 1073741824.0) {
        const double r = v >= 0 ? (v + kShift) - kShift : (v - kShift) + kShift;
        return static_cast<int32_t>(r);
    }
    return checked_int32(std::nearbyint(v));
}

inline int32_t round_half_even(float v) { return round_half_even(static_cast<double>(v)); }

// floor(v), plus one only when the fraction exceeds one half.
inline int32_t sure_lng(double v) {
    if (!std::isfinite(v)) throw Error("overflow: real number outside the 32-bit integer range");
    const double f = std::floor(v);
    const double r = (v - f > 0.5) ? f + 1.0 : f;
    return checked_int32(r);
}

// Nearest 0.001, exact half to even.
inline double round3(double v) { return std::nearbyint(v * 1000.0) / 1000.0; }

inline int32_t checked_add(int32_t a, int32_t b) { return checked_int32(int64_t{a} + b); }
inline int32_t checked_sub(int32_t a, int32_t b) { return checked_int32(int64_t{a} - b); }
inline int32_t checked_mul(int32_t a, int32_t b) { return checked_int32(int64_t{a} * b); }

}  // namespace platform
