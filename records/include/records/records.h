#pragma once
// The records of the map document: points, the six shape records, groups,
// layers, the document header, the base map, the clipboard head, the
// selection record and the flat object list, with the code tables ObjKind and
// BmapMode.
//
// Records are plain values: copying one copies every field, strings and arrays
// included. A default-constructed record holds every field 0 or empty and its
// arrays undimensioned; the new_...() functions below give what a newly built
// object, layer, document or base map holds.
//
// Fields stand in the order in which they are packed into files (packing.h).
// Strings are UTF-8 in memory.
#include <cstdint>
#include <string>

#include "platform/handles.h"
#include "records/vb_array.h"

namespace records {

// -1 true, 0 false; only these two values are stored.
using Flag = int16_t;
constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;

// 0x00BBGGRR, red in the low byte.
using Colour = int32_t;

// One point in map pixels, y growing downwards.
using PtInfo = platform::Point;

// Object kind code (ObjInfo.kind, LayerObjList.kind, ClipHead.kind; the
// editor's drawing tools 1 to 6 use the same numbers).
enum ObjKind : int32_t {
    ObjNone = 0,
    ObjAngle = 1,    // rectangle, AngleInfo, Map_angle
    ObjTangle = 2,   // polygon, TangleInfo, Map_Tangle
    ObjCircle = 3,   // circle, CircleInfo, Map_Circle
    ObjLine = 4,     // polyline, LineInfo, Map_Line
    ObjBezier = 5,   // curve, BezierInfo, Map_bezier
    ObjWord = 6,     // text, WordInfo, Map_Word
    ObjCompose = 7,  // group, ComposeInfo, kept by the layer
};

// Name proposal for a new object of a kind: "S", "P", "C", "L", "B", "w",
// "com1" for a group; empty for any other code.
constexpr const char* obj_name_proposal(int32_t kind) {
    switch (kind) {
    case ObjAngle: return "S";
    case ObjTangle: return "P";
    case ObjCircle: return "C";
    case ObjLine: return "L";
    case ObjBezier: return "B";
    case ObjWord: return "w";
    case ObjCompose: return "com1";
    default: return "";
    }
}

// Base-map paint mode (BmapInfo.mode).
enum BmapMode : int32_t {
    BmapTopLeft = 1,   // natural size at (0,0); also the mode without base map
    BmapTile = 2,      // tiled from (0,0) over the document area
    BmapCentre = 3,    // natural size, centred in the document area
    BmapFit = 4,       // largest size with the bitmap's proportions, centred on the free axis
    BmapOriginal = 5,  // origWidth x origHeight, centred
};

// A spare pair of 32-bit integers (WordInfo.spareXY, BmapInfo.sparePts).
struct SpareXY {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const SpareXY&, const SpareXY&) = default;
};

// The first seven fields of every shape record.
struct ShapeHead {
    std::string id;          // identifier within the kind
    int32_t spareL0 = 0;     // spare, never set
    Flag deleted = 0;        // -1: deleted, kept in its list
    int32_t count = 0;       // number of points; for a text the number of characters
    VbArray<PtInfo> points;  // bounds 0..count-1; undimensioned on a new object
    std::string name;        // display name; key of group membership
    Flag opaque = 0;         // -1 normal; 0 drawn through the mask pen
    friend bool operator==(const ShapeHead&, const ShapeHead&) = default;
};

// Fields of the closed shapes (rectangle, polygon, circle).
struct ClosedShapeFields : ShapeHead {
    int32_t lineStyle = 0;   // 1..66; anything else draws no outline
    Colour lineColor = 0;
    int32_t fillStyle = 0;   // 1..50; anything else fills nothing
    Colour fillColor = 0;
    int32_t spareL1 = 0;
    std::string spareS1;
    int32_t spareL2 = 0;
    int32_t groupIndex = 0;  // 1-based index in the layer's group list; 0 not grouped
    friend bool operator==(const ClosedShapeFields&, const ClosedShapeFields&) = default;
};

// Fields of the open shapes (polyline, curve).
struct OpenShapeFields : ShapeHead {
    int32_t lineStyle = 0;   // 1..66; anything else draws nothing
    Colour lineColor = 0;
    int32_t spareL1 = 0;
    std::string spareS1;
    int32_t spareL2 = 0;
    int32_t groupIndex = 0;
    friend bool operator==(const OpenShapeFields&, const OpenShapeFields&) = default;
};

// Rectangle: two opposite corners.
struct AngleInfo : ClosedShapeFields {
    friend bool operator==(const AngleInfo&, const AngleInfo&) = default;
};
// Polygon: its closed ring, last point equal to the first.
struct TangleInfo : ClosedShapeFields {
    friend bool operator==(const TangleInfo&, const TangleInfo&) = default;
};
// Circle: two defining points.
struct CircleInfo : ClosedShapeFields {
    friend bool operator==(const CircleInfo&, const CircleInfo&) = default;
};
// Polyline.
struct LineInfo : OpenShapeFields {
    friend bool operator==(const LineInfo&, const LineInfo&) = default;
};
// Curve; points are the control points.
struct BezierInfo : OpenShapeFields {
    friend bool operator==(const BezierInfo&, const BezierInfo&) = default;
};

// Text: count characters of text, one top-left point per character.
struct WordInfo : ShapeHead {
    std::string text;
    Colour color = 0;
    SpareXY spareXY;         // spare, never set
    int32_t size = 0;        // font size in points, 5..72
    std::string fontName;
    int32_t spareL1 = 0;
    std::string spareS1;
    int32_t spareL2 = 0;
    int32_t groupIndex = 0;
    friend bool operator==(const WordInfo&, const WordInfo&) = default;
};

// Group: member names per kind, indexes 1..count (bounds as built).
struct ComposeInfo {
    int32_t spareL0 = 0;
    Flag deleted = 0;
    std::string name;
    Flag visible = 0;
    int32_t lineCount = 0;
    int32_t bezierCount = 0;
    int32_t circleCount = 0;
    int32_t angleCount = 0;
    int32_t tangleCount = 0;
    int32_t wordCount = 0;
    VbArray<std::string> lineNames;
    VbArray<std::string> bezierNames;
    VbArray<std::string> circleNames;
    VbArray<std::string> angleNames;
    VbArray<std::string> tangleNames;
    VbArray<std::string> wordNames;
    VbArray<PtInfo> box;     // 0..1: minimum corner, maximum corner
    int32_t boxCount = 0;    // 2
    int32_t spareL1 = 0;
    std::string spareS1;
    int32_t spareL2 = 0;
    std::string spareS2;
    friend bool operator==(const ComposeInfo&, const ComposeInfo&) = default;
};

// Layer header. In memory the counts are the lengths of the layer's lists;
// in a layer block of a file they count the live records that follow.
struct LayerInfo {
    Flag deleted = 0;
    Flag visible = 0;
    std::string name;
    std::string name2;       // always equal to name
    int32_t lineCount = 0;
    int32_t bezierCount = 0;
    int32_t circleCount = 0;
    int32_t angleCount = 0;
    int32_t tangleCount = 0;
    int32_t wordCount = 0;
    int32_t composeCount = 0;
    int32_t spareL1 = 0;
    std::string spareS1;
    int32_t spareL2 = 0;
    std::string spareS2;
    friend bool operator==(const LayerInfo&, const LayerInfo&) = default;
};

// Document header; the four arrays are indexed by layer number.
struct KivoInfo {
    std::string magic;
    std::string name;
    float scale = 0.0f;      // denominator N of the map scale 1:N
    float width = 0.0f;      // pixels
    float height = 0.0f;
    int32_t layerCount = 0;
    VbArray<Flag> layerDeleted;
    VbArray<Flag> layerVisible;
    VbArray<std::string> layerNames;
    VbArray<std::string> layerNames2;
    int32_t spareL1 = 0;
    std::string spareS1;
    int32_t spareL2 = 0;
    std::string spareS2;
    int32_t spareL3 = 0;
    std::string spareS3;
    int32_t spareL4 = 0;
    std::string spareS4;
    friend bool operator==(const KivoInfo&, const KivoInfo&) = default;
};

// Base map: the whole BMP file, elements 1..byteCount (0..0 holding 0 without one).
struct BmapInfo {
    Flag hasMap = 0;
    std::string spareS1;
    int32_t byteCount = 0;
    int32_t spareL1 = 0;
    int32_t width = 0;
    int32_t height = 0;
    VbArray<uint8_t> bytes;
    int32_t mode = 0;        // a BmapMode code
    int32_t origWidth = 0;
    int32_t origHeight = 0;
    int32_t spareL2 = 0;
    VbArray<SpareXY> sparePts;  // spare, never dimensioned
    int32_t visible = 0;     // 1 shown, 0 hidden (not a Flag)
    int32_t spareL3 = 0;
    std::string spareS2;
    std::string spareS3;
    friend bool operator==(const BmapInfo&, const BmapInfo&) = default;
};

// First record of the clipboard file.
struct ClipHead {
    int32_t kind = 0;        // ObjKind
    int32_t index = 0;       // index the copied object had; not used by the reader
    friend bool operator==(const ClipHead&, const ClipHead&) = default;
};

// Selection record (memory only).
struct ObjInfo {
    int32_t kind = 0;
    int32_t index = 0;
    int32_t count = 0;
    VbArray<PtInfo> points;
    std::string id;
    std::string name;
    Flag opaque = 0;         // for a group its visible flag
    int16_t spareI = 0;
    int32_t lineStyle = 0;
    Colour lineColor = 0;    // for a text its colour
    int32_t fillStyle = 0;
    Colour fillColor = 0;
    std::string text;
    int32_t size = 0;
    std::string fontName;
    std::string areaText;    // "0" when none
    std::string lengthText;  // "0" when none
    float scale = 0.0f;
    int32_t NowPt = 0;       // picked control point, 1-based; 0 none
    std::string dlgMode;     // "0" idle, "1" new object, "2" selected object
    int32_t pickedLine = 0;
    std::string spareS;
    friend bool operator==(const ObjInfo&, const ObjInfo&) = default;
};

// Flat list of a layer's objects and groups (memory only); columns 1..total.
struct LayerObjList {
    int32_t total = 0;
    int32_t listed = 0;
    VbArray<int32_t> kind;
    VbArray<int32_t> index;
    VbArray<std::string> name;
    VbArray<Flag> opaque;
    VbArray<Flag> grouped;
    VbArray<Flag> deleted;
    friend bool operator==(const LayerObjList&, const LayerObjList&) = default;
};

// What a newly constructed object holds: names and spares empty, not
// deleted, no points (undimensioned), opaque -1, line style 1, fill style 1,
// colours 0, not grouped.
AngleInfo new_angle_info();
TangleInfo new_tangle_info();
CircleInfo new_circle_info();
LineInfo new_line_info();
BezierInfo new_bezier_info();
// As the others, with text empty, colour 0, size 20 and font "ARIAL".
WordInfo new_word_info();

// A new layer: not deleted, visible, named "layer01" twice, counts 0.
LayerInfo new_layer_info();

// A new document header: magic "KVO008", scale 1, size 0, one layer, the four
// arrays 0..1 with element 1 not deleted, visible, "layer01", "layer01".
KivoInfo new_kivo_info();

// The base-map record without a base map: bytes 0..0 holding 0, mode 1,
// visible 1, everything else 0 or empty, sparePts undimensioned.
BmapInfo no_bmap_info();

// The file magic of the document header.
inline constexpr const char* kKivoMagic = "KVO008";

}  // namespace records
