#pragma once
// Map_Fill: the 51 fill styles of the map symbology. Fill_Poly_Rgn paints the
// inside of a polygon (even-odd rule) in one of the styles:
//
//   0, negative, above 50   nothing
//   1 .. 8                  hatch in the fill colour (gaps follow the target's
//                           background mode and colour)
//   9 .. 27                 an 8 x 8 tile of marks on the ground colour
//   28                      solid fill colour
//   29 .. 35 / 40 .. 46     radial gradient to black / to white, centre code 1..7
//   36 .. 39 / 47 .. 50     linear gradient towards black / white, direction 1..4
//
// Tiles and hatches repeat every 8 pixels, aligned to the device's pixel (0, 0).
// The points are never changed; the first ptCount of them are used. A count
// beyond the array is a platform::Error; every GDI object made for a fill is
// released on every path, and the device context keeps its selected objects.
// The class keeps no state.
#include <cstdint>
#include <vector>

#include "geometry/Direction.h"
#include "platform/handles.h"

namespace geometry {

class Map_Fill {
public:
    // Paints pt(0 .. ptCount-1) in FillStyle with mFillColor; mBackColor is the
    // ground of the tile styles. ifTransparent is accepted and changes nothing.
    void Fill_Poly_Rgn(platform::Handle mHdc, const std::vector<PtInfo>& pt, int32_t ptCount,
                       int32_t FillStyle, int32_t ifTransparent, int32_t mBackColor,
                       int32_t mFillColor);

    // Radial gradient from mColor1 at the centre to mColor2 at the rim, in up to
    // 80 rings. FillStyle is the centre code: 1 top middle, 2 top left, 3 top
    // right, 4 bottom middle, 5 bottom left, 6 bottom right, 7 box centre.
    void gradualFill1(platform::Handle mHdc, const std::vector<PtInfo>& pt, int32_t ptCount,
                      int32_t FillStyle, int32_t mColor1, int32_t mColor2);

    // Linear gradient in up to 80 bands starting with mColor1 at one edge of the
    // box. FillStyle is the direction code: 1 left to right, 2 right to left,
    // 3 top to bottom, 4 bottom to top.
    void gradualFill2(platform::Handle mHdc, const std::vector<PtInfo>& pt, int32_t ptCount,
                      int32_t FillStyle, int32_t mColor1, int32_t mColor2);
};

}  // namespace geometry
