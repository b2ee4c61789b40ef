// Number texts and ground units of the measures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geometry/MeasureText.h"
#include "platform/numeric.h"

namespace geometry {

namespace {

// Drops trailing zeros of the fraction, and the point itself when nothing is left.
void trim_fraction(std::string& s) {
    if (s.find('.') == std::string::npos) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
}

// `digits` significant digits; exponent form from 10^limit up and below 0.0001.
std::string format_number(double value, int digits, int limit) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0) return "0";

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    const std::string sci(buf);
    const size_t epos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + epos + 1);  // after rounding to `digits`

    if (exponent >= limit || exponent < -4) {
        std::string mantissa = sci.substr(0, epos);
        trim_fraction(mantissa);
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return mantissa + buf;
    }
    const int decimals = digits - 1 - exponent;
    std::snprintf(buf, sizeof buf, "%.*f", decimals > 0 ? decimals : 0, value);
    std::string fixed(buf);
    trim_fraction(fixed);
    return fixed;
}

}  // namespace

std::string number_text(double value) { return format_number(value, 15, 15); }

std::string number_text(float value) { return format_number(static_cast<double>(value), 7, 7); }

double round3(double value) { return platform::round3(value); }

float round3(float value) { return static_cast<float>(platform::round3(static_cast<double>(value))); }

std::string length_unit(double N) {
    if (N >= 100000) return "千米";
    if (N >= 100) return "米";
    if (N > 0) return "厘米";
    return "";
}

std::string area_unit(double N) {
    if (N >= 100000) return "平方千米";
    if (N >= 100) return "平方米";
    if (N > 0) return "平方厘米";
    return "";
}

}  // namespace geometry
