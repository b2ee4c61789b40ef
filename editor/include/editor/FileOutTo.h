#pragma once
// FileOutTo: the whole map as one picture, for printing and for picture files.
#include <cstdint>
#include <string>

#include "editor/Picture_control.h"

namespace editor::FileOutTo {

// The JPEG quality of every picture file (the best the encoder offers), and
// the TIFF parameters: 24 bits a pixel, no compression.
constexpr int32_t kJpegQuality = 100;
constexpr int32_t kTiffColorDepth = 24;
constexpr int32_t kTiffCompression = 6;

// Shown when the map's size gives no bitmap.
constexpr const char* kMapSizeText = "地图尺寸为零或过大，无法生成图片！";

// The whole document in a new bitmap of the map's size (the header's width
// and height, nearest whole pixels, halves to even): white, then
// Map_Kivo::PaintKivo with no offset, so base map and drawing show whatever
// part of the map the canvas window shows; no grid. An empty picture, after
// the message kMapSizeText, when the size is below one pixel, not a number or
// too large for a bitmap.
PictureObject MapPicture();

// MapPicture written to path as PicType says (Picture_control::Save_Pic).
// True when the file was written; false after a message otherwise.
bool PicFileOut(const std::string& path, const std::string& PicType);

}  // namespace editor::FileOutTo
