// The selection marks: handles (Drawpt), character boxes (DrawWordEadge) and
// the selection outline of an object by its kind (DrawObjEagde).
#include <algorithm>

#include "geometry/MapPUB.h"
#include "geometry/Map_Ms.h"
#include "geometry/Terravoss_Line.h"
#include "platform/codepage.h"
#include "platform/numeric.h"
#include "platform/screen.h"
#include "records/records.h"

namespace geometry {

namespace {

constexpr int32_t kThinLine = 1;
// Colour values hold blue in the high byte and red in the low byte, so 0x0000FF is red.
constexpr int32_t kOutlineGrey = 0xA0A0A0;  // RGB(160, 160, 160)
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kGreen = 0x00FF00;

// Handle codes.
constexpr int32_t kFirstHandle = 1;   // red
constexpr int32_t kOtherHandle = 2;   // black
constexpr int32_t kPickedHandle = 3;  // green

// Codes without a case of their own, kOtherHandle among them, come out black.
int32_t handle_colour(int32_t Mstyle) {
    switch (Mstyle) {
    case kFirstHandle: return kRed;
    case kPickedHandle: return kGreen;
    default: return kBlack;
    }
}

}  // namespace

// Draws a cross inside a square reaching 3 pixels to each side: a point at (50, 60) spans x 47 to
// 53 and y 57 to 63.
void Map_Ms::Drawpt(platform::Handle Thdc, PtInfo pt, int32_t Mstyle) {
    const int32_t colour = handle_colour(Mstyle);
    const int32_t x = pt.x, y = pt.y;
    const int32_t l = platform::checked_sub(x, 3), r = platform::checked_add(x, 3);
    const int32_t t = platform::checked_sub(y, 3), b = platform::checked_add(y, 3);
    Terravoss_Line lines;
    lines.DRedge(Thdc, {PtInfo{x, t}, PtInfo{x, b}}, 2, kThinLine, colour);
    lines.DRedge(Thdc, {PtInfo{r, y}, PtInfo{l, y}}, 2, kThinLine, colour);
    lines.DRedge(Thdc, {PtInfo{l, t}, PtInfo{l, b}, PtInfo{r, b}, PtInfo{r, t}, PtInfo{l, t}}, 5,
                 kThinLine, colour);
}

void Map_Ms::DrawWordEadge(platform::Handle Thdc, PtInfo pt, int32_t Wsize, const std::string& mWord) {
    if (mWord.empty()) return;
    MapPUB pub;
    const size_t characters = platform::codepage::to_u32(mWord).size();
    // A string whose pub.strlen equals its character count gets a box half as wide as it is high.
    // With Wsize 12 and 15 twips per pixel that is 8 by 16 pixels; otherwise it is 16 by 16.
    const int32_t w = static_cast<size_t>(pub.strlen(mWord)) == characters ? 10 : 20;
    const int32_t right = platform::round_half_even(
        pt.x + static_cast<double>(Wsize) * w / platform::screen::twips_per_pixel_x());
    const int32_t bottom = platform::round_half_even(
        pt.y + static_cast<double>(Wsize) * 20 / platform::screen::twips_per_pixel_y());
    Terravoss_Line lines;
    lines.DRedge(Thdc,
                 {pt, PtInfo{right, pt.y}, PtInfo{right, bottom}, PtInfo{pt.x, bottom}, pt}, 5,
                 kThinLine, kOutlineGrey);
}

void Map_Ms::DrawObjEagde(platform::Handle Thdc, int32_t OBJstyle, const std::vector<PtInfo>& pt,
                          int32_t PTI, int32_t Wsize, const std::string& wStr, int32_t NowPt) {
    if (PTI <= 0) return;
    // Only the points the array holds are read, whatever the count says.
    const int32_t count =
        static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(PTI), pt.size()));
    // The outline is built in a separate copy, because the generators replace the list they are
    // given and use mPts as scratch. The handles are drawn from the untouched pt.
    mEdgeCount = count;
    mEdgePts.assign(pt.begin(), pt.begin() + count);
    if (count == 0) return;

    Terravoss_Line lines;
    // Indexes pt directly, so upTo must not exceed count.
    auto handles = [&](int32_t upTo) {
        for (int32_t i = 0; i < upTo; ++i) Drawpt(Thdc, pt[i], i == 0 ? kFirstHandle : kOtherHandle);
    };

    switch (OBJstyle) {
    case records::ObjAngle:
        GETANGLEPT(mEdgePts, mEdgeCount);
        lines.DRedge(Thdc, mEdgePts, mEdgeCount, kThinLine, kOutlineGrey);
        // Handles go on the two defining corners, not on the corners GETANGLEPT derives.
        handles(std::min(count, 2));
        break;
    case records::ObjCircle:
    case records::ObjCompose:
        // The box of the two corners.
        GETANGLEPT(mEdgePts, mEdgeCount);
        // A list that did not hold exactly two points comes back unexpanded, and at most its first
        // five points are outlined.
        lines.DRedge(Thdc, mEdgePts, std::min(mEdgeCount, 5), kThinLine, kOutlineGrey);
        handles(std::min(count, 2));
        break;
    case records::ObjTangle:
        lines.DRedge(Thdc, mEdgePts, mEdgeCount, kThinLine, kOutlineGrey);
        handles(count);
        // Drawn over the black handle of the last point, so both the first and the last point show
        // red.
        Drawpt(Thdc, pt[count - 1], kFirstHandle);
        break;
    case records::ObjLine:
        lines.DRedge(Thdc, mEdgePts, mEdgeCount, kThinLine, kOutlineGrey);
        handles(count);
        break;
    case records::ObjBezier:
        // Handles stay on the control points, while the edge follows the sampled curve.
        GETbezierpt(mEdgePts, mEdgeCount);
        lines.DRedge(Thdc, mEdgePts, mEdgeCount, kThinLine, kOutlineGrey);
        handles(count);
        break;
    case records::ObjWord: {
        // Decoding first lets each point be paired with one whole character instead of one byte.
        // Points beyond the end of the text get a handle but no box.
        const std::u32string characters = platform::codepage::to_u32(wStr);
        for (int32_t i = 0; i < count; ++i) {
            if (static_cast<size_t>(i) < characters.size())
                DrawWordEadge(Thdc, pt[i], Wsize,
                              platform::codepage::from_u32(characters.substr(i, 1)));
            Drawpt(Thdc, pt[i], i == 0 ? kFirstHandle : kOtherHandle);
        }
        break;
    }
    default:
        return;  // no outline and no picked-point mark
    }

    // NowPt counts from 1, so 1 marks pt[0], and 0 or a value past count marks nothing. It is
    // drawn last so that green covers the ordinary handle.
    if (NowPt > 0 && NowPt <= count) Drawpt(Thdc, pt[NowPt - 1], kPickedHandle);
}

}  // namespace geometry
