// The fill styles: hatches, 8 x 8 tiles, solid, radial and linear gradients.
#include "geometry/Map_Fill.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/MapPUB.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace geometry {

namespace {

namespace gdi = platform::gdi;
using platform::Handle;
using platform::kNoHandle;

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;
// Upper limit for the rings or bands of one gradient; smaller shapes use fewer.
constexpr int32_t kMaxSteps = 80;
// Thirty-six steps of ten degrees plus the starting point, t = 0 .. 36.
constexpr int32_t kRingPoints = 37;

// A pen, brush, bitmap or region deleted when it goes out of scope.
class OwnedObject {
public:
    // Takes over the handle, so the caller must not delete it as well. kNoHandle means that
    // nothing is owned.
    explicit OwnedObject(Handle handle = kNoHandle) : handle_(handle) {}
    ~OwnedObject() { reset(); }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    // The source is emptied so that one destructor, not two, deletes the object.
    OwnedObject(OwnedObject&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
    OwnedObject& operator=(OwnedObject&& other) noexcept {
        // Without this test a self-assignment would delete the object and be left with kNoHandle.
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = kNoHandle;
        }
        return *this;
    }

    Handle get() const { return handle_; }
    void reset() {
        if (handle_ != kNoHandle) gdi::delete_object(handle_);
        handle_ = kNoHandle;
    }

private:
    Handle handle_;
};

// The first `count` points, checked against the array.
void check_count(const std::vector<PtInfo>& pt, int32_t count) {
    // Zero and negative counts pass; the callers return on them before a point is read.
    if (count > 0 && static_cast<size_t>(count) > pt.size())
        throw platform::Error("fill: point count beyond the point array");
}

struct Box {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Worked out in 64 bits because the sides of a box can be more than 2^31 apart: -2,000,000,000
    // to 2,000,000,000 is 4,000,000,000.
    int64_t width() const { return int64_t{maxX} - minX; }
    int64_t height() const { return int64_t{maxY} - minY; }
};

Box box_of(const std::vector<PtInfo>& pt, int32_t count) {
    // Reads pt[0] unasked, so count must be at least 1 and already checked against the array.
    Box b{pt[0].x, pt[0].y, pt[0].x, pt[0].y};
    for (int32_t i = 1; i < count; ++i) {
        b.minX = std::min(b.minX, pt[i].x);
        b.minY = std::min(b.minY, pt[i].y);
        b.maxX = std::max(b.maxX, pt[i].x);
        b.maxY = std::max(b.maxY, pt[i].y);
    }
    return b;
}

// (hi - lo) / 2 + lo, rounded half-even.
int32_t middle(int32_t lo, int32_t hi) {
    // A box from 0 to 5 gives 2.5 and so 2; one from 1 to 6 gives 3.5 and so 4. The 64-bit
    // difference keeps hi - lo from overflowing.
    return platform::round_half_even(static_cast<double>(int64_t{hi} - lo) / 2.0 + lo);
}

OwnedObject polygon_region(const PtInfo* points, int32_t count) {
    OwnedObject region(gdi::create_polygon_region(points, count, gdi::FillAlternate));
    if (region.get() == kNoHandle) throw platform::Error("fill: polygon region not created");
    return region;
}

OwnedObject empty_region() {
    // A region combination needs an existing region to write its result into; this makes such a
    // target, whose first shape does not matter.
    OwnedObject region(gdi::create_rect_region(0, 0, 0, 0));
    if (region.get() == kNoHandle) throw platform::Error("fill: region not created");
    return region;
}

// Per-channel colour steps from colour 1 to colour 2 over n steps, each a
// whole number (half to even).
struct ColourRamp {
    RgbInfo start;
    int32_t dr = 0, dg = 0, db = 0;

    // n must be above 0, which both gradients make sure of before they build a ramp.
    ColourRamp(int32_t colour1, int32_t colour2, int32_t n) {
        MapPUB pub;
        start = pub.Getcolor(colour1);
        const RgbInfo end = pub.Getcolor(colour2);
        // Rounding the step lets the ramp end beside colour 2: from 200 to 0 over 80 steps the
        // exact step is -2.5, rounded to -2, so step 80 gives 40.
        dr = platform::round_half_even(static_cast<double>(end.R - start.R) / n);
        dg = platform::round_half_even(static_cast<double>(end.G - start.G) / n);
        db = platform::round_half_even(static_cast<double>(end.B - start.B) / n);
    }

    // The colour of step k, each channel limited to 0 .. 255.
    int32_t at(int32_t k) const {
        auto channel = [k](int32_t base, int32_t step) {
            // A step rounded away from zero can run past the end: 45 to 0 over 80 steps is
            // -0.5625, rounded to -1, and from step 46 on the sum is negative. Without the limit
            // it would borrow from the neighbouring channel when the colour is put together.
            return std::clamp<int64_t>(int64_t{base} + int64_t{k} * step, 0, 255);
        };
        const int64_t r = channel(start.R, dr);
        const int64_t g = channel(start.G, dg);
        const int64_t b = channel(start.B, db);
        return static_cast<int32_t>(r + 256 * g + 65536 * b);
    }
};

// Paints `band` AND `area` in a solid colour. `piece` is a region of the
// caller's, given the combination: a fill keeps the shape it fills, so one
// region serves every band of a fill.
void paint_band(Handle dc, Handle band, Handle area, Handle piece, int32_t colour) {
    // The result replaces whatever piece held, so nothing has to be cleared between two bands.
    gdi::combine_region_untyped(piece, band, area, gdi::RgnAnd);
    OwnedObject brush(gdi::create_solid_brush(colour));
    gdi::fill_region(dc, piece, brush.get());
}

// ---- hatches -----------------------------------------------------------

int32_t hatch_of(int32_t style) {
    switch (style) {
    case 1: return gdi::HatchDiagCross;
    case 2: return gdi::HatchCross;
    case 3: return gdi::HatchBDiagonal;  // rising from left to right
    case 4: return gdi::HatchFDiagonal;  // falling from left to right
    // Styles 5 and 8 give the same hatches as styles 1 and 4.
    case 5: return gdi::HatchDiagCross;
    case 6: return gdi::HatchVertical;
    case 7: return gdi::HatchHorizontal;
    default: return gdi::HatchFDiagonal;  // 8
    }
}

// ---- tiles -------------------------------------------------------------

// One mark of a tile: a pen line (start pixel in, end pixel out), a single
// pixel, or the circle inscribed in the square (0, 0)-(size, size).
struct Mark {
    enum Kind { Line, Dot, Circle } kind;
    int32_t x0, y0, x1, y1;
};

// Since the end pixel is left out, line(0, 4, 8, 4) sets columns 0 to 7 and meets the next tile
// without a gap or an overlap.
constexpr Mark line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return Mark{Mark::Line, x0, y0, x1, y1};
}
constexpr Mark dot(int32_t x, int32_t y) { return Mark{Mark::Dot, x, y, 0, 0}; }
constexpr Mark circle(int32_t size) { return Mark{Mark::Circle, 0, 0, size, size}; }

std::vector<Mark> marks_of(int32_t style) {
    switch (style) {
    // Sets (0, 0) to (6, 6); pixel (7, 7) keeps the ground colour, so the diagonal is broken by
    // one pixel in each tile.
    case 9: return {line(0, 0, 7, 7)};
    case 10: return {line(7, 1, 0, 8)};
    case 11: return {line(0, 4, 8, 4), line(4, 0, 4, 8)};
    // Each line starts on the corner that the line before it left out, which closes the 5 x 5
    // outline.
    case 12: return {line(0, 0, 4, 0), line(4, 0, 4, 4), line(4, 4, 0, 4), line(0, 4, 0, 0)};
    case 13: return {line(0, 4, 8, 4)};
    case 14: return {line(0, 0, 8, 0), line(0, 4, 8, 4)};
    // A brick pattern: the upright joint is in column 2 for rows 0 to 3 and in column 6 for rows 4
    // to 7, half a tile apart.
    case 15: return {line(0, 0, 8, 0), line(0, 4, 8, 4), line(2, 0, 2, 4), line(6, 4, 6, 8)};
    case 16: return {line(0, 0, 0, 8), line(4, 0, 4, 8), line(0, 2, 5, 2), line(4, 6, 8, 6)};
    case 17: return {line(0, 0, 0, 3), line(4, 0, 4, 3), line(0, 5, 0, 8), line(4, 5, 4, 8)};
    case 18: return {line(5, 5, 8, 5)};
    // The dashes cover columns 0 to 2 and 5 to 7. Across the tile border they join into one dash
    // of 6 pixels with a gap of 2.
    case 19: return {line(0, 5, 3, 5), line(5, 5, 8, 5)};
    case 20: return {line(0, 1, 3, 1), line(5, 1, 8, 1), line(0, 5, 3, 5), line(5, 5, 8, 5)};
    case 21: return {dot(2, 2), dot(6, 2), dot(2, 6), dot(6, 6)};
    case 22: return {dot(6, 2), dot(6, 6)};
    case 23: return {circle(8)};
    case 24: return {circle(6)};
    case 25: return {circle(5)};
    case 26: return {circle(4)};
    case 27: return {circle(3)};
    default: return {};  // 28: the whole tile in the fill colour
    }
}

// A memory DC over a fresh 8 x 8 bitmap; the bitmap outlives the DC.
class TileCanvas {
public:
    TileCanvas() : bitmap_(gdi::create_bitmap(8, 8)) {
        dc_ = gdi::create_memory_dc(kNoHandle);
        // A constructor that throws gets no destructor call, so the DC is released by hand here.
        // The bitmap is a finished member and deletes itself.
        if (dc_ == kNoHandle || bitmap_.get() == kNoHandle) {
            release();
            throw platform::Error("fill: tile bitmap not created");
        }
        // The previous bitmap is kept because it must be selected back before the DC is deleted,
        // which also frees the tile bitmap for the brush.
        old_bitmap_ = gdi::select_object(dc_, bitmap_.get());
    }
    ~TileCanvas() { release(); }
    TileCanvas(const TileCanvas&) = delete;
    TileCanvas& operator=(const TileCanvas&) = delete;

    Handle dc() const { return dc_; }
    // Ends the drawing and hands out a pattern brush of the tile.
    OwnedObject brush() {
        // The bitmap must leave the DC before a brush is made from it. After this call dc() is
        // kNoHandle, so all drawing has to be done and every Selection on the DC ended.
        release();
        OwnedObject brush(gdi::create_pattern_brush(bitmap_.get()));
        if (brush.get() == kNoHandle) throw platform::Error("fill: pattern brush not created");
        return brush;
    }

private:
    void release() {
        // Makes a second call harmless: brush() releases first, and the destructor calls this
        // again.
        if (dc_ == kNoHandle) return;
        if (old_bitmap_ != kNoHandle) gdi::select_object(dc_, old_bitmap_);
        gdi::delete_dc(dc_);
        dc_ = kNoHandle;
    }

    OwnedObject bitmap_;
    Handle dc_ = kNoHandle;
    Handle old_bitmap_ = kNoHandle;
};

// Selects an object into a DC and selects the previous one back on scope exit.
class Selection {
public:
    Selection(Handle dc, Handle object) : dc_(dc), old_(gdi::select_object(dc, object)) {}
    ~Selection() {
        // Puts the old object back so that the selected one can be deleted; GDI does not delete a
        // pen or brush that is still selected.
        if (old_ != kNoHandle) gdi::select_object(dc_, old_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    Handle dc_;
    Handle old_;
};

OwnedObject tile_brush(int32_t style, int32_t backColour, int32_t fillColour) {
    TileCanvas tile;
    {
        // Style 28 has no marks, so its tile would be this ground alone, in the fill colour.
        OwnedObject ground(gdi::create_solid_brush(style == 28 ? fillColour : backColour));
        gdi::fill_rect(tile.dc(), gdi::Rect{0, 0, 8, 8}, ground.get());
    }
    const std::vector<Mark> marks = marks_of(style);
    if (!marks.empty()) {
        OwnedObject pen(gdi::create_pen(gdi::PenSolid, 1, fillColour));
        // An ellipse is filled with the selected brush. With the ground colour selected, circles
        // show as outlines; a new DC's own brush would fill them white.
        OwnedObject inside(gdi::create_solid_brush(backColour));
        // Declared after the pen and brush so that they are destroyed first: the old objects go
        // back into the DC, then the pen and brush are deleted. The block also ends before
        // tile.brush() gives up the DC.
        Selection penSelected(tile.dc(), pen.get());
        Selection brushSelected(tile.dc(), inside.get());
        for (const Mark& m : marks) {
            switch (m.kind) {
            case Mark::Line:
                gdi::move_to(tile.dc(), m.x0, m.y0);
                gdi::line_to(tile.dc(), m.x1, m.y1);
                break;
            case Mark::Dot:
                gdi::set_pixel(tile.dc(), m.x0, m.y0, fillColour);
                break;
            case Mark::Circle:
                gdi::ellipse(tile.dc(), m.x0, m.y0, m.x1, m.y1);
                break;
            }
        }
    }
    return tile.brush();
}

}  // namespace

void Map_Fill::Fill_Poly_Rgn(platform::Handle mHdc, const std::vector<PtInfo>& pt, int32_t ptCount,
                             int32_t FillStyle, int32_t ifTransparent, int32_t mBackColor,
                             int32_t mFillColor) {
    (void)ifTransparent;  // accepted for the callers; no style depends on it
    // Tested ahead of the count, so an unknown style draws nothing even when the count is beyond
    // the array.
    if (FillStyle < 1 || FillStyle > 50) return;
    check_count(pt, ptCount);

    if (FillStyle <= 28) {
        if (ptCount < 3) return;  // no area
        OwnedObject brush = FillStyle <= 8
                                ? OwnedObject(gdi::create_hatch_brush(hatch_of(FillStyle), mFillColor))
                                : tile_brush(FillStyle, mBackColor, mFillColor);
        // Catches a failed hatch brush; tile_brush throws by itself.
        if (brush.get() == kNoHandle) throw platform::Error("fill: brush not created");
        OwnedObject area = polygon_region(pt.data(), ptCount);
        gdi::fill_region(mHdc, area.get(), brush.get());
        return;
    }
    // The subtractions turn the style into the gradient's own code: 29 .. 35 and 40 .. 46 become
    // centre codes 1 .. 7, 36 .. 39 and 47 .. 50 become directions 1 .. 4. Style 42, for example,
    // is centre code 3 towards white.
    if (FillStyle <= 35)
        gradualFill1(mHdc, pt, ptCount, FillStyle - 28, mFillColor, kBlack);
    else if (FillStyle <= 39)
        gradualFill2(mHdc, pt, ptCount, FillStyle - 35, mFillColor, kBlack);
    else if (FillStyle <= 46)
        gradualFill1(mHdc, pt, ptCount, FillStyle - 39, mFillColor, kWhite);
    else
        gradualFill2(mHdc, pt, ptCount, FillStyle - 46, mFillColor, kWhite);
}

void Map_Fill::gradualFill1(platform::Handle mHdc, const std::vector<PtInfo>& pt, int32_t ptCount,
                            int32_t FillStyle, int32_t mColor1, int32_t mColor2) {
    if (FillStyle < 1 || FillStyle > 7 || ptCount <= 0) return;
    check_count(pt, ptCount);

    const Box b = box_of(pt, ptCount);
    const int32_t cx = middle(b.minX, b.maxX);
    const int32_t cy = middle(b.minY, b.maxY);
    PtInfo centre, corner;
    // The corner is the one farthest from the centre, give or take the rounding of the middle, and
    // sets the radius. For code 1 and a box of 100 x 50 at the origin, the centre is (50, 0), the
    // corner (100, 50) and R is 70.7 rounded to 71.
    switch (FillStyle) {
    case 1: centre = {cx, b.minY}; corner = {b.maxX, b.maxY}; break;
    case 2: centre = {b.minX, b.minY}; corner = {b.maxX, b.maxY}; break;
    case 3: centre = {b.maxX, b.minY}; corner = {b.minX, b.maxY}; break;
    case 4: centre = {cx, b.maxY}; corner = {b.minX, b.minY}; break;
    case 5: centre = {b.minX, b.maxY}; corner = {b.maxX, b.minY}; break;
    case 6: centre = {b.maxX, b.maxY}; corner = {b.minX, b.minY}; break;
    default: centre = {cx, cy}; corner = {b.minX, b.minY}; break;
    }
    const int32_t R = platform::checked_int32(
        static_cast<double>(GETsize(centre.x, centre.y, corner.x, corner.y)));
    // Below a radius of 80 there is one ring per pixel. A box that is a single point has R = 0 and
    // returns, which also keeps n from being a zero divisor below.
    const int32_t n = R >= kMaxSteps ? kMaxSteps : R;
    if (n <= 0) return;

    const ColourRamp ramp(mColor1, mColor2, n);
    OwnedObject area = polygon_region(pt.data(), ptCount);

    // The ring angles: ten degrees apart with pi taken as 3.14, so the last
    // one falls just short of a full turn. Each ring's points are GETpoint's
    // at these angles, their cosines and sines worked out once for all rings.
    std::array<double, kRingPoints> cosines, sines;
    for (int32_t t = 0; t < kRingPoints; ++t) {
        const float angle = static_cast<float>(t * 3.14 * 10 / 180);
        cosines[t] = std::cos(static_cast<double>(angle));
        sines[t] = std::sin(static_cast<double>(angle));
    }
    auto ring = [&](int32_t k) {
        // With R = 200 and n = 80 the rings are 2.5 pixels apart. The cast to float matches the
        // distance GETpoint takes.
        const double distance = static_cast<float>(static_cast<double>(R) * k / n);
        std::array<PtInfo, kRingPoints> points;
        // A ring well inside +-2^22 (as every ring on a map is) is rounded
        // without the range checks, which give the same there.
        const double reach = distance + std::max(std::fabs(static_cast<double>(centre.x)), std::fabs(static_cast<double>(centre.y)));
        // One bound covers both coordinates, because a sine or cosine never moves a point farther
        // than the distance itself.
        if (reach < kNearLimit / 2) {
            for (int32_t t = 0; t < kRingPoints; ++t)
                points[t] = PtInfo{sure_lng_near(static_cast<float>(distance * cosines[t] + centre.x)),
                                   sure_lng_near(static_cast<float>(distance * sines[t] + centre.y))};
        } else {
            for (int32_t t = 0; t < kRingPoints; ++t)
                points[t] = PtInfo{GetSureLng(static_cast<float>(distance * cosines[t] + centre.x)),
                                   GetSureLng(static_cast<float>(distance * sines[t] + centre.y))};
        }
        return polygon_region(points.data(), kRingPoints);
    };

    // Each inner ring is the next band's outer ring, so it is built once.
    OwnedObject outer = ring(n);
    const OwnedObject band = empty_region();
    const OwnedObject piece = empty_region();
    // Works from the rim inwards. Ring n gets the colour nearest mColor2 and the inner disc that
    // of step 1, one step away from mColor1: a channel going from 255 to 0 in 80 steps of -3 is 15
    // at the rim and 252 in the middle.
    for (int32_t k = n; k >= 1; --k) {
        if (k > 1) {
            OwnedObject inner = ring(k - 1);
            // The order of the operands matters: outer minus inner leaves the ring between the
            // two.
            gdi::combine_region_untyped(band.get(), outer.get(), inner.get(), gdi::RgnDiff);
            paint_band(mHdc, band.get(), area.get(), piece.get(), ramp.at(k));
            // Deletes the old outer ring and takes over the inner one, so at most two rings exist
            // at a time.
            outer = std::move(inner);
        } else {
            // The innermost step has no ring inside it and is painted as a full disc.
            paint_band(mHdc, outer.get(), area.get(), piece.get(), ramp.at(k));
        }
    }
}

void Map_Fill::gradualFill2(platform::Handle mHdc, const std::vector<PtInfo>& pt, int32_t ptCount,
                            int32_t FillStyle, int32_t mColor1, int32_t mColor2) {
    if (FillStyle < 1 || FillStyle > 4 || ptCount <= 0) return;
    check_count(pt, ptCount);

    const Box b = box_of(pt, ptCount);
    const int64_t width = b.width();
    const int64_t height = b.height();
    int64_t n = kMaxSteps;
    // The shorter side limits the steps whatever the direction: a box of 200 x 30 gets 30 bands. A
    // box without width or height gets none.
    if (width < n) n = width;
    if (height < n) n = height;
    if (n <= 0) return;
    const int32_t steps = static_cast<int32_t>(n);

    const ColourRamp ramp(mColor1, mColor2, steps);
    OwnedObject area = polygon_region(pt.data(), ptCount);

    const bool across = FillStyle <= 2;  // bands follow x
    const int64_t extent = across ? width : height;
    // Each band is twice as wide as an even share, so the bands cross the box in about half of the
    // steps. With an extent of 200 and 80 steps w is 5 and band 40 ends at the far edge; later
    // bands lie outside the area and their combination with it is empty. As steps never exceeds
    // the extent, w is at least 2.
    const int64_t w = platform::round_half_even(2.0 * static_cast<double>(extent) / steps);
    const OwnedObject piece = empty_region();
    for (int32_t i = 1; i <= steps; ++i) {
        int64_t from, to;  // along the direction
        switch (FillStyle) {
        case 1: from = b.minX + (i - 1) * w; to = b.minX + i * w; break;
        // Directions 2 and 4 count from the far edge, but from stays below to. One band's end is
        // the next one's start, so neighbours share an edge without a gap.
        case 2: from = b.maxX - i * w; to = b.maxX - (i - 1) * w; break;
        case 3: from = b.minY + (i - 1) * w; to = b.minY + i * w; break;
        default: from = b.maxY - i * w; to = b.maxY - (i - 1) * w; break;
        }
        // Bands past the box are converted too, so a box close to the end of the 32-bit range can
        // throw here after earlier bands are painted.
        const int32_t a = platform::checked_int32(from);
        const int32_t z = platform::checked_int32(to);
        std::array<PtInfo, 5> band;
        if (across)
            band = {PtInfo{a, b.minY}, PtInfo{z, b.minY}, PtInfo{z, b.maxY}, PtInfo{a, b.maxY},
                    PtInfo{a, b.minY}};
        else
            band = {PtInfo{b.minX, a}, PtInfo{b.maxX, a}, PtInfo{b.maxX, z}, PtInfo{b.minX, z},
                    PtInfo{b.minX, a}};
        OwnedObject region = polygon_region(band.data(), 5);
        // Colouring starts at step 1, so the first band is already one step away from mColor1.
        paint_band(mHdc, region.get(), area.get(), piece.get(), ramp.at(i));
    }
}

}  // namespace geometry
