// Picture files made from a bitmap: libjpeg and zlib for JPEG and PNG (they
// read the bitmap's rows as they are stored and keep an export of a large map
// close to the cost of painting it), Qt's image writers for BMP and TIFF,
// giflib for GIF. See picture_file.h.
#include "platform/picture_file.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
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

std::string qt_encode(const QImage& image, const char* format, int compression) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (compression >= 0) writer.setCompression(compression);
    if (!writer.write(image))
        throw Error(std::string(format) + " encoder: " + writer.errorString().toStdString());
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// ---- JPEG ----

// libjpeg reports a failure through error_exit, which must not return: it
// jumps back to the encoder's start with the message kept.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->back, 1);
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_BGRX;  // 0xFFRRGGBB stored low byte first
#else
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_XRGB;
#endif

// The rows of an RGB32 image as JPEG (4:2:0, as the usual encoders make it).
// False with `error` filled when libjpeg fails; nothing here may need a
// destructor, as a failure jumps back past it.
bool jpeg_encode_rows(const QImage& image, int quality, unsigned char** out, unsigned long* size, char* error) {
    jpeg_compress_struct info;
    JpegError failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpeg_fail;
    failure.message[0] = '\0';
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&info);
        std::strncpy(error, failure.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 4;
    info.in_color_space = kRgb32Layout;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// One JPEG file of libjpeg's, with its buffer freed however it is left.
struct JpegPart {
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    bool ok = false;
    char error[JMSG_LENGTH_MAX] = {};
    JpegPart() = default;
    JpegPart(const JpegPart&) = delete;
    JpegPart& operator=(const JpegPart&) = delete;
    ~JpegPart() { std::free(bytes); }
};

// The offset of the first marker `code` (0xFF, code) in the header of a JPEG
// file, stepping from segment to segment; npos when it is not there.
size_t jpeg_marker(const JpegPart& part, unsigned char code) {
    size_t at = 2;  // after SOI
    while (at + 4 <= part.size && part.bytes[at] == 0xFF) {
        if (part.bytes[at + 1] == code) return at;
        at += 2 + (size_t{part.bytes[at + 2]} << 8 | part.bytes[at + 3]);
    }
    return std::string::npos;
}

// The image as one JPEG file. A large image is encoded in bands of whole MCU
// rows (16 pixel rows at 4:2:0) on a few threads at once, and the bands are
// joined into one scan with a restart marker between them: the restart
// interval is one band, and each band's entropy-coded data begins with the
// fresh predictors a restart asks for.
std::string jpeg_encode(const QImage& image, int quality) {
    const int w = image.width();
    const int h = image.height();
    const int mcus_across = (w + 15) / 16;
    const int mcu_rows = (h + 15) / 16;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int64_t pixels = static_cast<int64_t>(w) * h;
    int bands = static_cast<int>(std::clamp<int64_t>(pixels / (1 << 20), 1, std::min(8u, cores)));
    int rows_a_band = (mcu_rows + bands - 1) / bands;
    rows_a_band = std::min(rows_a_band, 65535 / mcus_across);  // the restart interval is 16 bits
    if (rows_a_band < 1) rows_a_band = mcu_rows;
    bands = (mcu_rows + rows_a_band - 1) / rows_a_band;
    if (bands > 8) bands = 1;  // very wide and tall: one pass rather than many threads

    std::vector<JpegPart> parts(static_cast<size_t>(bands));
    const auto run = [&](int b) {
        const int first = bands == 1 ? 0 : b * rows_a_band * 16;
        const int last = bands == 1 ? h : std::min(h, (b + 1) * rows_a_band * 16);
        const QImage band(image.constScanLine(first), w, last - first, image.bytesPerLine(), image.format());
        JpegPart& part = parts[static_cast<size_t>(b)];
        part.ok = jpeg_encode_rows(band, quality, &part.bytes, &part.size, part.error);
    };
    {
        std::vector<std::jthread> workers;
        for (int b = 1; b < bands; ++b) workers.emplace_back(run, b);
        run(0);
    }
    for (const JpegPart& part : parts)
        if (!part.ok) throw Error(std::string("JPEG encoder: ") + part.error);
    const JpegPart& head = parts[0];
    if (bands == 1) return std::string(reinterpret_cast<const char*>(head.bytes), head.size);

    // The first band's header with the whole height in its frame, a restart
    // interval, then each band's scan data with RST0..RST7 in turn between them.
    const size_t frame = jpeg_marker(head, 0xC0);
    const size_t scan = jpeg_marker(head, 0xDA);
    if (frame == std::string::npos || scan == std::string::npos) throw Error("JPEG encoder: no frame or scan");
    std::string out(reinterpret_cast<const char*>(head.bytes), scan);
    out[frame + 5] = static_cast<char>(h >> 8);
    out[frame + 6] = static_cast<char>(h);
    const unsigned interval = static_cast<unsigned>(rows_a_band * mcus_across);
    const char restart[6] = {'\xFF', '\xDD', 0, 4, static_cast<char>(interval >> 8), static_cast<char>(interval)};
    out.append(restart, 6);
    for (int b = 0; b < bands; ++b) {
        const JpegPart& part = parts[static_cast<size_t>(b)];
        const size_t sos = jpeg_marker(part, 0xDA);
        if (sos == std::string::npos || part.size < sos + 6) throw Error("JPEG encoder: no scan");
        const size_t data = sos + 2 + (size_t{part.bytes[sos + 2]} << 8 | part.bytes[sos + 3]);
        if (b == 0) out.append(reinterpret_cast<const char*>(part.bytes) + sos, data - sos);
        else out.append({'\xFF', static_cast<char>(0xD0 + (b - 1) % 8)});
        out.append(reinterpret_cast<const char*>(part.bytes) + data, part.size - 2 - data);  // without EOI
    }
    out.append({'\xFF', '\xD9'});
    return out;
}

// ---- PNG ----

void put_u32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

void put_chunk(std::string& out, const char type[4], const char* data, size_t length) {
    put_u32(out, static_cast<uint32_t>(length));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data, length);
    put_u32(out, static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(length + 4))));
}

// One band of rows, filtered ("up": each byte less the byte above it) and
// deflated as raw blocks that end on a byte boundary, so the bands of an
// image follow one another in one stream. The band's adler-32 over its
// filtered rows goes to `adler`.
std::string deflate_band(const QImage& image, int first, int last, bool final_band, uLong* adler, bool* ok) {
    const int w = image.width();
    const size_t row_bytes = 1 + 3 * static_cast<size_t>(w);
    std::vector<unsigned char> row(row_bytes), above(row_bytes, 0), here(row_bytes);
    const auto rgb_of = [&](int y, unsigned char* to) {
        const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            to[3 * x] = static_cast<unsigned char>(qRed(p[x]));
            to[3 * x + 1] = static_cast<unsigned char>(qGreen(p[x]));
            to[3 * x + 2] = static_cast<unsigned char>(qBlue(p[x]));
        }
    };
    if (first > 0) rgb_of(first - 1, above.data() + 1);
    z_stream z{};
    std::string out;
    *ok = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (!*ok) return out;
    *adler = adler32(0, nullptr, 0);
    std::vector<unsigned char> buffer(1 << 16);
    for (int y = first; y < last; ++y) {
        rgb_of(y, here.data() + 1);
        row[0] = 2;  // filter "up"
        for (size_t i = 1; i < row_bytes; ++i) row[i] = static_cast<unsigned char>(here[i] - above[i]);
        std::swap(above, here);
        *adler = adler32(*adler, row.data(), static_cast<uInt>(row_bytes));
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row_bytes);
        const int flush = y + 1 < last ? Z_NO_FLUSH : final_band ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) *ok = false;
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0 && *ok);
    }
    deflateEnd(&z);
    return out;
}

// The image as a PNG of 8-bit RGB. Large images are deflated in bands on a
// few threads at once; the bands join into one zlib stream.
std::string png_encode(const QImage& image) {
    const int h = image.height();
    const int64_t bytes = static_cast<int64_t>(image.width()) * 3 * h;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::clamp<int64_t>(bytes / (4 << 20), 1, std::min(8u, cores)));
    std::vector<std::string> parts(static_cast<size_t>(bands));
    std::vector<uLong> adlers(static_cast<size_t>(bands));
    std::vector<char> oks(static_cast<size_t>(bands), 0);
    std::vector<int> starts(static_cast<size_t>(bands) + 1);
    for (int b = 0; b <= bands; ++b) starts[static_cast<size_t>(b)] = static_cast<int>(static_cast<int64_t>(h) * b / bands);
    const auto run = [&](int b) {
        bool ok = false;
        parts[static_cast<size_t>(b)] = deflate_band(image, starts[static_cast<size_t>(b)], starts[static_cast<size_t>(b) + 1],
                                                     b + 1 == bands, &adlers[static_cast<size_t>(b)], &ok);
        oks[static_cast<size_t>(b)] = ok ? 1 : 0;
    };
    {
        std::vector<std::jthread> workers;
        for (int b = 1; b < bands; ++b) workers.emplace_back(run, b);
        run(0);
    }
    std::string stream("\x78\x01", 2);  // deflate, 32 KB window, fastest
    uLong adler = adlers[0];
    for (int b = 0; b < bands; ++b) {
        if (!oks[static_cast<size_t>(b)]) throw Error("PNG encoder: deflate failed");
        stream += parts[static_cast<size_t>(b)];
        if (b > 0) {
            const z_off_t length = static_cast<z_off_t>(starts[static_cast<size_t>(b) + 1] - starts[static_cast<size_t>(b)]) *
                                   static_cast<z_off_t>(1 + 3 * static_cast<int64_t>(image.width()));
            adler = adler32_combine(adler, adlers[static_cast<size_t>(b)], length);
        }
    }
    put_u32(stream, static_cast<uint32_t>(adler));

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(header, static_cast<uint32_t>(image.width()));
    put_u32(header, static_cast<uint32_t>(h));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
    put_chunk(out, "IHDR", header.data(), header.size());
    constexpr size_t kChunk = 1 << 20;
    for (size_t at = 0; at < stream.size(); at += kChunk)
        put_chunk(out, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    put_chunk(out, "IEND", "", 0);
    return out;
}

// ---- GIF ----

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
    QImage image = gdi::image_of_bitmap(bitmap);
    if (image.isNull()) throw Error("picture: the bitmap cannot be read");
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    switch (format) {
    case Format::Jpeg:
        if (jpeg_quality < 0 || jpeg_quality > 100) throw Error("JPEG encoder: a quality outside 0..100");
        if (image.width() > kJpegMaxSide || image.height() > kJpegMaxSide)
            throw Error("JPEG encoder: a side longer than 65,500 pixels");
        return jpeg_encode(image, jpeg_quality);
    case Format::Png: return png_encode(image);
    case Format::Bmp: return qt_encode(image, "bmp", -1);
    case Format::Tiff: {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        if (rgb.isNull()) throw Error("TIFF encoder: out of memory");
        return qt_encode(rgb, "tiff", 0);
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
