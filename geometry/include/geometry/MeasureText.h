#pragma once
// Number texts and ground units of the measures (lengths, distances, areas).
//
// A measure is written with "." as decimal point, no thousands separator and
// no trailing zeros, with up to 15 significant digits for a double and 7 for a
// float; values of 1e15 and more (1e7 for a float) or below 0.0001 are written
// as mantissa, "E", sign and at least two exponent digits (1.234568E+07, 1E-05).
#include <string>

namespace geometry {

std::string number_text(double value);
std::string number_text(float value);

// Nearest multiple of 0.001, an exact half to the even neighbour. The float
// form rounds the float's exact value and gives the nearest float back.
double round3(double value);
float round3(float value);

// Ground units by the map scale 1:N: N >= 100000 kilometres, 100 <= N < 100000
// metres, 0 < N < 100 centimetres, none for N <= 0 (the empty text).
std::string length_unit(double N);  // "千米", "米", "厘米" or ""
std::string area_unit(double N);    // "平方千米", "平方米", "平方厘米" or ""

}  // namespace geometry
