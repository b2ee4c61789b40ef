// Picture files made from a bitmap: Qt's image writers for JPEG, PNG, BMP and
// TIFF, giflib for GIF. See picture_file.h.
#include "platform/picture_file.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/image.h"

namespace platform::picture {

namespace {

constexpr int kJpegMaxSide = 65500;
constexpr int kGifMaxSide = 65535;

// The level (0..5) of one channel in the GIF palette: the nearest of 0, 51, ..., 255.
constexpr int gif_level(int channel) { return (channel + 25) / 51; }

std::string qt_encode(const QImage& image, const char* format, int quality, int compression) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (compression >= 0) writer.setCompression(compression);
    if (!writer.write(image))
        throw Error(std::string(format) + " encoder: " + writer.errorString().toStdString());
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

int write_to_string(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

std::string gif_encode(const QImage& image) {
    if (image.width() > kGifMaxSide || image.height() > kGifMaxSide)
        throw Error("GIF encoder: a side longer than 65,535 pixels");
    std::array<GifColorType, 256> colours{};
    for (int i = 0; i < 216; ++i) {
        colours[static_cast<size_t>(i)].Red = static_cast<GifByteType>(i / 36 * 51);
        colours[static_cast<size_t>(i)].Green = static_cast<GifByteType>(i / 6 % 6 * 51);
        colours[static_cast<size_t>(i)].Blue = static_cast<GifByteType>(i % 6 * 51);
    }
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours.data()),
                                                                   GifFreeMapObject);
    if (!map) throw Error("GIF encoder: out of memory");

    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_to_string, &error);
    if (!gif) throw Error(std::string("GIF encoder: ") + GifErrorString(error));
    const auto fail = [&gif](const char* step) {
        const int code = gif->Error;
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        throw Error(std::string("GIF encoder: ") + step + ": " + GifErrorString(code));
    };
    const int white = 5 * 36 + 5 * 6 + 5;
    if (EGifPutScreenDesc(gif, image.width(), image.height(), 8, white, map.get()) == GIF_ERROR) fail("screen");
    if (EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_ERROR) fail("image");

    // Palette indices of each channel value, scaled for their place in the index.
    std::array<uint8_t, 256> red{}, green{}, blue{};
    for (int v = 0; v < 256; ++v) {
        red[static_cast<size_t>(v)] = static_cast<uint8_t>(gif_level(v) * 36);
        green[static_cast<size_t>(v)] = static_cast<uint8_t>(gif_level(v) * 6);
        blue[static_cast<size_t>(v)] = static_cast<uint8_t>(gif_level(v));
    }
    std::vector<GifPixelType> line(static_cast<size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            line[static_cast<size_t>(x)] = static_cast<GifPixelType>(
                red[static_cast<size_t>(qRed(p))] + green[static_cast<size_t>(qGreen(p))] +
                blue[static_cast<size_t>(qBlue(p))]);
        }
        if (EGifPutLine(gif, line.data(), image.width()) == GIF_ERROR) fail("line");
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR) throw Error(std::string("GIF encoder: ") + GifErrorString(error));
    return out;
}

}  // namespace

std::string encode_bitmap(Handle bitmap, Format format, int jpeg_quality) {
    if (handle_kind(bitmap) != HandleKind::Bitmap) throw Error("picture: no bitmap");
    const QImage image = gdi::image_of_bitmap(bitmap);
    if (image.isNull()) throw Error("picture: the bitmap cannot be read");
    switch (format) {
    case Format::Jpeg:
        if (jpeg_quality < 0 || jpeg_quality > 100) throw Error("JPEG encoder: a quality outside 0..100");
        if (image.width() > kJpegMaxSide || image.height() > kJpegMaxSide)
            throw Error("JPEG encoder: a side longer than 65,500 pixels");
        return qt_encode(image, "jpeg", jpeg_quality, -1);
    case Format::Png: return qt_encode(image, "png", -1, -1);
    case Format::Bmp: return qt_encode(image, "bmp", -1, -1);
    case Format::Tiff: {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        if (rgb.isNull()) throw Error("TIFF encoder: out of memory");
        return qt_encode(rgb, "tiff", -1, 0);
    }
    case Format::Gif: return gif_encode(image);
    }
    throw Error("picture: unknown format");
}

void write_picture(Handle bitmap, std::string_view path, Format format, int jpeg_quality) {
    files::write_file_replacing(path, encode_bitmap(bitmap, format, jpeg_quality));
}

Colour gif_palette_colour(Colour colour) {
    return rgb(gif_level(colour & 0xFF) * 51, gif_level((colour >> 8) & 0xFF) * 51,
               gif_level((colour >> 16) & 0xFF) * 51);
}

}  // namespace platform::picture
