#pragma once
// The document's base map: one picture painted under all layers. The whole
// picture file is kept inside the record (so a saved document carries it) and
// a memory bitmap decoded from those bytes serves the painting.
//
//  * A base map is loaded from a file (AddBmap) or from the clipboard's
//    picture (GetMapFromClipboard), or read with the document (ReadF).
//    The bytes are decoded in memory; bytes that decode to no picture still
//    make the base map, with a size of 0 x 0, and paint nothing.
//  * A load that fails (a file that cannot be read, a damaged record) throws
//    platform::Error and leaves the previous base map in place.
//  * The memory bitmap always takes the size of the decoded picture; the
//    sizes in the record only place and scale it when painting.
//
// None of the members repaints or re-records anything; the document does.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "records/records.h"

class QImage;

namespace records {
class Reader;
class Writer;
}  // namespace records

namespace document {

class Map_BasicMap {
public:
    Map_BasicMap();
    ~Map_BasicMap();
    Map_BasicMap(const Map_BasicMap&) = delete;
    Map_BasicMap& operator=(const Map_BasicMap&) = delete;

    // A copy of the whole record.
    records::BmapInfo bmapM() const;
    // Takes only the paint mode.
    void bmapM(const records::BmapInfo& vNewValue);

    // Replaces the base map by the picture file Fn, painted in mode Bstyle and
    // shown. Nothing when Fn names no file or folder.
    void AddBmap(const std::string& Fn, int32_t Bstyle);
    // No base map: the record as a new one holds it (spares kept).
    void DelBmap();
    // Paints the base map into DestHdc over a document area of Dw x DY pixels
    // in the record's mode; nothing without a shown base map.
    void PaintBmap(platform::Handle DestHdc, int32_t Dw, int32_t DY) const;
    // Replaces the base map by the clipboard's picture: 1, or 0 when the
    // clipboard holds no picture (nothing changes then).
    int32_t GetMapFromClipboard(int32_t Bstyle);
    // 0 hides the base map, any other value shows it.
    void BaseMapVisible(int32_t Bv);

    // Appends the record to the open document file.
    void WriteF(records::Writer& Fn) const;
    // Reads the record from the open document file and rebuilds the memory
    // bitmap. A damaged record throws platform::Error; nothing changes then.
    void ReadF(records::Reader& Fn);

    // The memory bitmap (0 when none), for tests and the painting above.
    platform::Handle memory_bitmap() const { return mBitmap; }
    // Changes whenever a member may have changed what PaintBmap draws; no two
    // base maps share one.
    uint64_t generation() const { return mGeneration; }

private:
    // The record for the picture file bytes: sizes from the decoded picture.
    void LoadBmapFile(std::vector<uint8_t> fileBytes, int32_t Bstyle);
    // Rebuilds the memory bitmap from the record's bytes.
    void MakeBmapDC();
    // The memory bitmap holding a copy of the decoded picture.
    void BuildBmapDC(const QImage& picture);
    void FreeBmapDC();
    // Copies the whole memory bitmap into the rectangle (x, y, w, h) of DestHdc.
    void StretchBmap(platform::Handle DestHdc, int32_t x, int32_t y, int32_t w, int32_t h) const;
    void PaintTiles(platform::Handle DestHdc, int32_t Dw, int32_t DY) const;

    records::BmapInfo mBmap;
    platform::Handle mBmapDC = platform::kNoHandle;     // memory DC over mBitmap
    platform::Handle mBitmap = platform::kNoHandle;     // the decoded picture, 0 when none
    platform::Handle mOldBitmap = platform::kNoHandle;  // what mBmapDC held before
    bool mHasDC = false;
    uint64_t mGeneration;
};

}  // namespace document
