// Map_Ms measures: directions, polar points, intersections, distances and the
// ground-area and length texts.
#include "geometry/Map_Ms.h"

#include <algorithm>
#include <cmath>

#include "geometry/MeasureText.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace geometry {

namespace {

namespace gdi = platform::gdi;

// A zero or negative count passes here, so each caller still has to deal with short lists itself.
// Testing for a positive count first also keeps a negative one from becoming a huge size_t in the
// cast.
void require_points(const std::vector<PtInfo>& pt, int32_t count) {
    if (count > 0 && static_cast<size_t>(count) > pt.size())
        throw platform::Error("point count beyond the point array");
}

// Releases the GDI objects of the area raster, whatever way the measure ends.
struct RasterObjects {
    platform::Handle dc = platform::kNoHandle;
    platform::Handle bitmap = platform::kNoHandle;
    platform::Handle old_bitmap = platform::kNoHandle;
    platform::Handle white = platform::kNoHandle;
    platform::Handle blue = platform::kNoHandle;
    platform::Handle region = platform::kNoHandle;
    // The order matters: GDI does not delete a bitmap that is still selected into a device
    // context, so the old bitmap goes back first, then the context is deleted, then the raster
    // bitmap. Empty handles are skipped, which covers a measure that stops half way.
    ~RasterObjects() {
        if (region) gdi::delete_object(region);
        if (dc && old_bitmap) gdi::select_object(dc, old_bitmap);
        if (dc) gdi::delete_dc(dc);
        if (bitmap) gdi::delete_object(bitmap);
        if (white) gdi::delete_object(white);
        if (blue) gdi::delete_object(blue);
    }
};

constexpr platform::Colour kRasterBlue = 0xFF0000;  // RGB(0, 0, 255)

}  // namespace

// The qualified call reaches the free function; an unqualified one would find this member again
// and recurse without end.
float Map_Ms::getECT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    return geometry::getECT(X1, Y1, X2, Y2);
}

PtInfo Map_Ms::GETpoint(float Gect, int32_t X1, int32_t Y1, float Gsize) {
    return geometry::GETpoint(Gect, X1, Y1, Gsize);
}

float Map_Ms::GETsize(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    return geometry::GETsize(X1, Y1, X2, Y2);
}

// Intersects the line through (X1, Y1) in direction Gect1 with the line through (X2, Y2) in
// direction Gect2. Equal directions return the second point; equal slopes from unequal directions
// return (0, 0).
PtInfo Map_Ms::GETXpoint(float Gect1, int32_t X1, int32_t Y1, float Gect2, int32_t X2, int32_t Y2) {
    // Each line as x = k * y + b.
    PtInfo result{0, 0};
    if (Gect1 == Gect2) result = PtInfo{X2, Y2};

    const double s1 = std::sin(static_cast<double>(Gect1));
    const double s2 = std::sin(static_cast<double>(Gect2));
    // The slope k is cos / sin, so a sine of exactly zero has no finite slope in this form.
    if (s1 == 0.0 || s2 == 0.0) throw platform::Error("GETXpoint: a direction along the x axis");

    const float k1 = static_cast<float>(std::cos(static_cast<double>(Gect1)) / s1);
    const float b1 = static_cast<float>(X1 - static_cast<double>(k1) * Y1);
    const float k2 = static_cast<float>(std::cos(static_cast<double>(Gect2)) / s2);
    const float b2 = static_cast<float>(X2 - static_cast<double>(k2) * Y2);
    if (k1 == k2) return result;

    // Equating both lines gives y: with k1 = 1, b1 = 0, k2 = -1, b2 = 10 it is 10 / 2 = 5, and x
    // is 5. Because x is computed from the rounded y, it belongs to that whole-pixel row.
    const float y = (b2 - b1) / (k1 - k2);
    result.y = platform::round_half_even(y);
    result.x = platform::round_half_even(static_cast<double>(k1) * result.y + b1);

    const double d1 = static_cast<double>(Gect1) * 180.0 / 3.1415;
    // Close to the x axis k1 is large and would multiply the rounding error of y into x, so the
    // row is pinned to Y1 and x is read from the second line.
    if (std::fabs(d1) < 10.0) {
        result.y = Y1;
        result.x = platform::round_half_even(static_cast<double>(k2) * Y1 + b2);
    }
    if (std::fabs(d1 - 180.0) < 10.0) {
        result.x = X2;
        result.y = Y1;
    }
    return result;
}

std::string Map_Ms::GetM(const std::vector<PtInfo>& pt, int32_t PTI, float mScale) {
    require_points(pt, PTI);
    // This runs before the early returns, so even a call that answers "0" replaces the contents of
    // mPts.
    mPts.assign(static_cast<size_t>(std::max(PTI, 0)), PtInfo{});
    if (mScale == 0.0f || PTI < 3) return "0";

    const float px = pxPerCm();
    int32_t minX = pt[0].x, maxX = pt[0].x, minY = pt[0].y, maxY = pt[0].y;
    for (int32_t i = 1; i < PTI; ++i) {
        minX = std::min(minX, pt[i].x);
        maxX = std::max(maxX, pt[i].x);
        minY = std::min(minY, pt[i].y);
        maxY = std::max(maxY, pt[i].y);
    }
    const int32_t W = platform::checked_sub(maxX, minX);
    const int32_t H = platform::checked_sub(maxY, minY);
    if (W == 0 && H == 0) return "";

    // The longer side of the raster is 100 pixels.
    int32_t width, height;
    float factor;
    // A box of 400 by 200 gives a raster of 100 by 50 and a factor of 4 source pixels per raster
    // pixel. The divisor is the larger extent, which is above zero once the check for coinciding
    // points has passed.
    if (W > H) {
        width = 100;
        height = platform::round_half_even(static_cast<double>(H) * 100.0 / W);
        factor = static_cast<float>(W / 100.0);
    } else {
        height = 100;
        width = platform::round_half_even(static_cast<double>(W) * 100.0 / H);
        factor = static_cast<float>(H / 100.0);
    }
    mPtCount = PTI;
    for (int32_t i = 0; i < PTI; ++i) {
        mPts[i].x = platform::round_half_even(static_cast<double>(pt[i].x - int64_t{minX}) / factor);
        mPts[i].y = platform::round_half_even(static_cast<double>(pt[i].y - int64_t{minY}) / factor);
    }

    // Count the pixels of the even-odd polygon on a white raster.
    int64_t count = 0;
    // A very flat outline can round to no rows at all: W = 400 and H = 2 give 0.5, which rounds
    // half-even to 0. The count then stays 0.
    if (width > 0 && height > 0) {
        RasterObjects r;
        r.dc = gdi::create_memory_dc(gdi::screen_dc());
        r.bitmap = gdi::create_bitmap(width, height);
        if (r.dc == platform::kNoHandle || r.bitmap == platform::kNoHandle)
            throw platform::Error("GetM: raster not created");
        r.old_bitmap = gdi::select_object(r.dc, r.bitmap);
        r.white = gdi::create_solid_brush(platform::rgb(255, 255, 255));
        gdi::fill_rect(r.dc, gdi::Rect{0, 0, width, height}, r.white);
        r.region = gdi::create_polygon_region(mPts.data(), PTI, gdi::FillAlternate);
        r.blue = gdi::create_solid_brush(kRasterBlue);
        gdi::fill_region(r.dc, r.region, r.blue);
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                if (gdi::get_pixel(r.dc, x, y) == kRasterBlue) ++count;
    }

    // Dividing by the square of the pixels per centimetre turns the pixel count into square
    // centimetres of the reduced raster; factorSquare below undoes the reduction.
    const float pxSquare = px * px;
    const double mapArea = round3(static_cast<double>(count) / pxSquare);

    std::string text = "实地面积为";
    if (mScale < 0.0f) return text;
    double groundFactor;
    // The scale is divided before squaring because area grows with its square: at 1:500, q is 5
    // and groundFactor 25. With a map area of 3 and a factor of 4 the ground area is 3 * 25 * 16 =
    // 1200.
    if (mScale >= 100000.0f) {
        const double q = mScale / 100000.0;
        groundFactor = q * q;
    } else if (mScale >= 100.0f) {
        const float q = mScale / 100.0f;
        groundFactor = q * q;
    } else {
        groundFactor = mScale * mScale;
    }
    const float factorSquare = factor * factor;
    const double ground = round3(mapArea * groundFactor * static_cast<double>(factorSquare));
    return text + number_text(ground) + area_unit(mScale);
}

std::string Map_Ms::GetLineSize(const std::vector<PtInfo>& pt, int32_t PTI, float mScale) {
    if (PTI < 2) return "0";
    require_points(pt, PTI);

    float sum = 0.0f;
    for (int32_t i = 1; i < PTI; ++i) sum += GETsize(pt[i - 1].x, pt[i - 1].y, pt[i].x, pt[i].y);
    const float mapCm = round3(sum / pxPerCm());

    // Stays empty for a scale of zero or less, so the text then carries the label and the unit
    // without a number. Otherwise 2.5 cm at 1:50000 gives 125000 / 100 = 1250.
    std::string ground;
    const float product = mapCm * mScale;
    if (mScale >= 100000.0f)
        ground = number_text(round3(product / 100000.0));
    else if (mScale >= 100.0f)
        ground = number_text(round3(product / 100.0f));
    else if (mScale > 0.0f)
        ground = number_text(round3(product));
    return "图上长度为:" + number_text(mapCm) + "厘米" + ";  实地长度为:" + ground +
           length_unit(mScale);
}

}  // namespace geometry
