#pragma once
// Picture files made from a bitmap: JPEG with a quality (4:2:0), PNG (8-bit
// RGB), BMP (24 bits a pixel), TIFF (24 bits a pixel, uncompressed) and GIF
// (one fixed palette of 216 colours, no dithering). Every encoder is named, never guessed from a
// file name. A file is made whole in memory first; write_picture then writes
// it beside the target and renames it over, so a failure leaves neither a
// half-written file under the target's name nor a stray one beside it.
#include <string>
#include <string_view>

#include "platform/handles.h"

namespace platform::picture {

enum class Format { Jpeg, Png, Bmp, Tiff, Gif };

// The file's bytes. jpeg_quality (0..100) is used by JPEG only. Error when
// `bitmap` is no live bitmap, when a side is too long for the format (JPEG
// and GIF keep sides of at most 65,500 and 65,535 pixels) or when the
// encoder is missing or fails.
std::string encode_bitmap(Handle bitmap, Format format, int jpeg_quality = 100);

// encode_bitmap, then the bytes written to `path` as files::write_file_replacing
// writes them. Error on any failure; the old file at `path`, if any, is kept.
void write_picture(Handle bitmap, std::string_view path, Format format, int jpeg_quality = 100);

// The colour a GIF keeps for `colour`: each of red, green and blue taken to
// the nearest of 0, 51, 102, 153, 204 and 255.
Colour gif_palette_colour(Colour colour);

}  // namespace platform::picture
