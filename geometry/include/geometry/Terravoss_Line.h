#pragma once
// Terravoss_Line: the 66 line styles of the map symbology. DRedge draws a
// polyline into any device context (memory, recording, picture box) in one of
// the styles 1..66; any other style number draws nothing. GetdbLinePt makes the
// sideways offset copy of a polyline that the double lines, the shaded edges and
// the hit bands of polylines and curves are built from.
//
// The device context's selected objects are the same after every call as before
// it, also when a computation fails (a computed point outside the 32-bit range,
// or a line of more than 2^24 pixels to resample): the platform::Error then
// reaches the caller, whose drawing routine traps it.
//
// An instance keeps its scratch point lists between its members; it serves one
// call at a time, and nothing one call leaves in them is read by the next.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/Direction.h"
#include "platform/handles.h"

namespace geometry {

class Terravoss_Line {
public:
    // Draws the first ALPTCOUNT points of ALPT in style DRstyle and colour
    // DrColor (0x00BBGGRR; pure white is drawn as 0xFFFFF5). ALPT is not changed.
    // A count below 2 draws nothing; a count above ALPT's size draws the points
    // that are there.
    void DRedge(platform::Handle mPicDC, const std::vector<PtInfo>& ALPT, int32_t ALPTCOUNT,
                int32_t DRstyle, int32_t DrColor);

    // Replaces DRpoint by a copy of its first DRpointi points moved Tsize pixels
    // sideways (positive to the left of the direction of travel) and thinned to
    // one point every 4 pixels, and DRpointi by the copy's count. A count below 2
    // leaves both unchanged; any other polyline gives at least two points.
    void GetdbLinePt(std::vector<PtInfo>& DRpoint, int32_t& DRpointi, float Tsize);

private:
    friend struct TerravossLineTestAccess;

    // One point per pixel of length into unitPts / unitCount.
    void GetUnitPt(const std::vector<PtInfo>& points, int32_t count);
    // Two offset copies of the polyline, gap apart, with the selected pen.
    void DRdbLine(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count, float gap);
    // Styles 63 to 66 and the double lines.
    void DRroad(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count, int32_t colour);
    void DRshadedEdge(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                      int32_t colour, int32_t strokes, int32_t penWidth, int32_t step);
    void DRtwoToneDot(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                      int32_t colour);

    // Square waves into workPts / workCount (styles 12, 13).
    void GetWallPt(const std::vector<PtInfo>& points, int32_t count);
    void GetWallPtS(const std::vector<PtInfo>& points, int32_t count);
    void GetWall(const std::vector<PtInfo>& points, int32_t count, int32_t period, int32_t height);

    // Pattern procedures (styles 15 to 52).
    void DRrailway(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                   int32_t colour, float width);
    void DRrayTick(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                   int32_t colour);
    void DRrayTickS(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                    int32_t colour);
    void DRwedge(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                 int32_t colour);
    void DRwedgeS(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                  int32_t colour);
    void DRcrossTick(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                     int32_t colour);
    void DRcrossTickS(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                      int32_t colour);
    void DRkite(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                int32_t colour);
    void DRkiteS(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                 int32_t colour);
    void DRboxChain(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                    int32_t colour);
    void DRtriFan(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                  int32_t colour, float size);
    void DRhollowDash(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                      int32_t colour, int32_t penWidth);
    void DRarrowChain(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                      int32_t colour, int32_t penWidth);
    void DRarrowEnd(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                    int32_t colour, int32_t width);
    void DRhookLine(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                    int32_t colour, int32_t penWidth, float unit);
    void DRcomb(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                int32_t colour, int32_t length, int32_t spacing);
    void DRtickLine(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                    int32_t colour, int32_t length, int32_t spacing);
    void DRslantComb(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                     int32_t colour, int32_t length, int32_t spacing, float angle);

    // Shared bodies of the small/large figure pairs.
    // The 4 px wide boxes of the box chain and the hollow dashes on the resampled
    // line: one every 20 px, reaching `length` px back from its anchor.
    void DRboxes(platform::Handle dc, int32_t length);
    void DRrays(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                int32_t colour, float length);
    void DRwedges(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                  int32_t colour, float length);
    void DRcrosses(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                   int32_t colour, float length);
    void DRkites(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                 int32_t colour, float side, float reach);
    void DRticks(platform::Handle dc, const std::vector<PtInfo>& points, int32_t count,
                 int32_t colour, int32_t length, int32_t spacing, double angle, bool baseLine);

    void clearScratch();

    // An allocator that leaves new elements unset when no value is given: the
    // resampled points are all written before they are read, so growing the
    // list need not set each one first.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        using value_type = T;
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U>
        void construct(U*) noexcept {}
        template <class U, class... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using UnitPoints = std::vector<PtInfo, UnsetAllocator<PtInfo>>;

    UnitPoints unitPts;
    int32_t unitCount = 0;
    std::vector<PtInfo> unitFrom;  // the points unitPts were resampled from
    std::vector<PtInfo> workPts;
    int32_t workCount = 0;
    std::vector<PtInfo> edgePts;
    int32_t edgeCount = 0;
    // The polylines of a pattern's figures, collected before they are drawn.
    // They keep their size from one call to the next (to spare allocating and
    // clearing them again); each call reads only what it wrote.
    std::vector<PtInfo> figurePts;
    std::vector<int32_t> figureSizes;
    std::vector<platform::Handle> figureBrushes;  // the brush of each filled figure
};

}  // namespace geometry
