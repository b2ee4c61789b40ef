#pragma once
// The geometry and measuring class of the map editor: directions, polar points
// and distances, ground measures with their texts, the ruler and protractor,
// the outline generators (rectangle, ellipse, curve), the point transforms
// (rotate, scale, flip), control-point editing and the selection outlines.
//
// Point arrays are 0-based with a separate 32-bit count. An instance keeps no
// state that means anything between calls, but its scratch lists are shared by
// its members, so an instance serves one call at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Direction.h"
#include "platform/handles.h"

namespace geometry {

class Map_Ms {
public:
    // ---- measures ------------------------------------------------------
    // Direction from (X1, Y1) to (X2, Y2), radians clockwise from +x.
    float getECT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // The point at distance Gsize from (X1, Y1) in direction Gect.
    PtInfo GETpoint(float Gect, int32_t X1, int32_t Y1, float Gsize);
    // Intersection of the line through (X1, Y1) in direction Gect1 with the
    // line through (X2, Y2) in direction Gect2. Throws platform::Error for a
    // direction whose sine is exactly 0.
    PtInfo GETXpoint(float Gect1, int32_t X1, int32_t Y1, float Gect2, int32_t X2, int32_t Y2);
    // Distance in whole pixels.
    float GETsize(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Ground-area text of the closed outline pt(0 .. PTI-1) at the scale 1:mScale.
    std::string GetM(const std::vector<PtInfo>& pt, int32_t PTI, float mScale);
    // Map-length and ground-length text of the polyline pt(0 .. PTI-1).
    std::string GetLineSize(const std::vector<PtInfo>& pt, int32_t PTI, float mScale);

    // ---- ruler and protractor --------------------------------------------
    // Draws a ruler from RBpt(0) to RBpt(1) and returns the ground distance text.
    std::string DRruber(platform::Handle Thdc, const std::vector<PtInfo>& RBpt, int32_t mScale);
    // Draws a protractor centred on Clpt(0) with its rim through Clpt(1) and
    // returns the direction in degrees followed by "度".
    std::string DRcircletool(platform::Handle Thdc, const std::vector<PtInfo>& Clpt);

    // ---- transforms about the centre of the bounding box ----------------
    // Rotates by mEct degrees clockwise on the screen.
    void GetMirrorPoints(std::vector<PtInfo>& pt, int32_t ptCount, float mEct);
    // Scales distances from the centre by mScale / 100.
    void GetScalePoints(std::vector<PtInfo>& pt, int32_t ptCount, int32_t mScale);
    // Flips upside down.
    void UpTurnDown(std::vector<PtInfo>& pt, int32_t ptCount);

    // ---- outline generators -----------------------------------------------
    // 2 corners become the closed 5-point rectangle.
    void GETANGLEPT(std::vector<PtInfo>& Tpt, int32_t& Tpti);
    // n >= 3 control points become 9 * (n - 2) + 2 curve points.
    void GETbezierpt(std::vector<PtInfo>& DBpt, int32_t& DBptcount);
    // 2 corners become the closed 361-point ellipse.
    void GETcirclept(std::vector<PtInfo>& Tpt, int32_t& Tpti);

    // ---- control-point editing ---------------------------------------------
    // Inserts (X, Y), each rounded half-even, at index Ki + 1.
    void ADD_pt(std::vector<PtInfo>& mpt, int32_t& mpti, int32_t Ki, float X, float Y);
    // Removes the point at index Ki; nothing when mpti <= 2.
    void Del_pt(std::vector<PtInfo>& mpt, int32_t& mpti, int32_t Ki);

    // ---- selection outlines and handles --------------------------------
    // One 7 x 7 handle centred on pt: 1 red, 2 black, 3 green, other black.
    void Drawpt(platform::Handle Thdc, PtInfo pt, int32_t Mstyle);
    // The grey cell box of one character whose top-left is pt.
    void DrawWordEadge(platform::Handle Thdc, PtInfo pt, int32_t Wsize, const std::string& mWord);
    // The grey selection outline of an object of kind OBJstyle with its handles;
    // NowPt (1-based, 0 = none) is the picked control point, drawn green.
    void DrawObjEagde(platform::Handle Thdc, int32_t OBJstyle, const std::vector<PtInfo>& pt,
                      int32_t PTI, int32_t Wsize, const std::string& wStr, int32_t NowPt);

    // Reverses the order of the first PTI points; the array keeps its length.
    void resetPt(std::vector<PtInfo>& pt, int32_t PTI);

private:
    // Scratch list of GetM, the outline generators and the point editing.
    std::vector<PtInfo> mPts;
    int32_t mPtCount = 0;
    // DrawObjEagde's private copy of the selection outline.
    std::vector<PtInfo> mEdgePts;
    int32_t mEdgeCount = 0;
};

}  // namespace geometry
