#pragma once
// Small routines shared by the drawing, hit-test and geometry code: the byte
// length of a text in the ANSI code page, two polygon containment probes, the
// split of a colour into its channels and the GetSureLng rounding rule.
// The class keeps no state.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Direction.h"

namespace geometry {

// A colour split into its channels.
struct RgbInfo {
    int32_t R = 0;
    int32_t G = 0;
    int32_t B = 0;
    friend bool operator==(const RgbInfo&, const RgbInfo&) = default;
};

class MapPUB {
public:
    // Bytes that Tstr takes in the ANSI code page (a Chinese character 2, an
    // ASCII one 1). Throws platform::Error beyond 32,767 bytes.
    int16_t strlen(const std::string& Tstr);

    // -1 when the probe square (Tx-1 .. Tx) x (Ty-1 .. Ty) touches the
    // even-odd polygon of CHPT(0 .. CHPTI-1), else 0. Any failure (count
    // beyond the array, overflow of a probe coordinate) gives 0.
    int16_t IFptINrgn(int32_t Tx, int32_t Ty, const std::vector<PtInfo>& CHPT, int32_t CHPTI);

    // -1 when every point mpt(0 .. mpti-1) passes the probe against the
    // polygon of CHPT, else 0; stops at the first point that misses. mpti <= 0
    // tests nothing and gives -1. Any failure gives 0.
    int16_t IFrgnINrgn(const std::vector<PtInfo>& mpt, const int32_t& mpti,
                       const std::vector<PtInfo>& CHPT, int32_t CHPTI);

    // The channels of a colour 0x00BBGGRR.
    RgbInfo Getcolor(int32_t Tcolor);

    // Floor, plus one only when the fraction exceeds one half.
    int32_t GetSureLng(const float& Lsng);
};

}  // namespace geometry
