#pragma once
// The polyline the line-style benchmarks draw: a zig-zag across a 1280 x 320
// picture, 20 segments of 100 px (60 across, 80 down or up), 2,000 px in all.
#include <vector>

#include "platform/handles.h"

namespace bench {

inline std::vector<platform::Point> zigzag_2000() {
    std::vector<platform::Point> points;
    int32_t x = 10, y = 120;
    points.push_back({x, y});
    for (int i = 0; i < 20; ++i) {
        x += 60;
        y += (i % 2 == 0) ? 80 : -80;
        points.push_back({x, y});
    }
    return points;
}

}  // namespace bench
