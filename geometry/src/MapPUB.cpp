// Byte length, polygon probes, colour split and the GetSureLng rounding rule.
#include "geometry/MapPUB.h"

#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace geometry {

namespace {

namespace gdi = platform::gdi;

// An even-odd polygon region of points(0 .. count-1), released on scope exit.
class PolygonRegion {
public:
    // The sign is tested first because a negative count would turn into a huge size_t in the
    // second test. A count shorter than the array is accepted and uses just the leading points.
    PolygonRegion(const std::vector<PtInfo>& points, int32_t count) {
        if (count < 0 || static_cast<size_t>(count) > points.size())
            throw platform::Error("polygon count outside the point array");
        handle_ = gdi::create_polygon_region(points.data(), count, gdi::FillAlternate);
        if (handle_ == platform::kNoHandle) throw platform::Error("polygon region not created");
    }
    ~PolygonRegion() { gdi::delete_object(handle_); }
    PolygonRegion(const PolygonRegion&) = delete;
    PolygonRegion& operator=(const PolygonRegion&) = delete;

    // True when the probe square (x-1 .. x) x (y-1 .. y) touches the region.
    bool probe(int32_t x, int32_t y) const {
        // GDI leaves out a rectangle's right and bottom edges, so x = 10 gives 9 to 11 and covers
        // columns 9 and 10. An x or y at either end of the 32-bit range throws here instead of
        // wrapping.
        const gdi::Rect square{platform::checked_sub(x, 1), platform::checked_sub(y, 1),
                               platform::checked_add(x, 1), platform::checked_add(y, 1)};
        return gdi::rect_in_region(handle_, square);
    }

private:
    platform::Handle handle_ = platform::kNoHandle;
};

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

}  // namespace

int16_t MapPUB::strlen(const std::string& Tstr) {
    return platform::checked_int16(static_cast<double>(platform::codepage::byte_length(Tstr)));
}

int16_t MapPUB::IFptINrgn(int32_t Tx, int32_t Ty, const std::vector<PtInfo>& CHPT, int32_t CHPTI) {
    try {
        // Built inside the try so that a bad count or a failed creation also ends as 0.
        const PolygonRegion region(CHPT, CHPTI);
        return region.probe(Tx, Ty) ? kTrue : kFalse;
    } catch (const platform::Error&) {
        return kFalse;
    }
}

int16_t MapPUB::IFrgnINrgn(const std::vector<PtInfo>& mpt, const int32_t& mpti,
                           const std::vector<PtInfo>& CHPT, int32_t CHPTI) {
    try {
        // One region serves every point. It is built before the loop, so a bad CHPTI gives 0 even
        // when mpti <= 0.
        const PolygonRegion region(CHPT, CHPTI);
        for (int32_t i = 0; i < mpti; ++i) {
            // When mpti exceeds the array, the points present are tested first and the first
            // absent one gives 0.
            if (static_cast<size_t>(i) >= mpt.size()) return kFalse;
            if (!region.probe(mpt[i].x, mpt[i].y)) return kFalse;
        }
        return kTrue;
    } catch (const platform::Error&) {
        return kFalse;
    }
}

RgbInfo MapPUB::Getcolor(int32_t Tcolor) {
    RgbInfo c;
    c.R = Tcolor & 255;
    // For 0x00123456 the mask leaves 0x123400, the division 0x1234 and the remainder 0x34, so R,
    // G, B are 86, 52, 18.
    c.G = ((Tcolor & ~int32_t{0xFF}) / 256) % 256;
    c.B = (Tcolor & 0xFF0000) / 65536;
    return c;
}

// The qualifier is needed: a bare GetSureLng would find this member and recurse without end.
int32_t MapPUB::GetSureLng(const float& Lsng) { return geometry::GetSureLng(Lsng); }

}  // namespace geometry
