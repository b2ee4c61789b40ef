#pragma once
// Drawing and reading pictures back for the print and picture-file tests:
// coloured rectangles, pixel
// differences between two images, the tags of a TIFF file, the header fields
// of a BMP file, and a PDF page turned back into an image with pdftoppm.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace picture_test {

// Fills the rectangle (right and bottom left out) of a DC with a colour.
inline void fill(platform::Handle dc, int left, int top, int right, int bottom, platform::Colour colour) {
    const platform::Handle brush = platform::gdi::create_solid_brush(colour);
    platform::gdi::fill_rect(dc, platform::gdi::Rect{left, top, right, bottom}, brush);
    platform::gdi::delete_object(brush);
}

// The largest difference of one channel over every pixel; -1 when the sizes differ.
inline int max_channel_difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int most = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            most = std::max({most, std::abs(qRed(p[i]) - qRed(q[i])), std::abs(qGreen(p[i]) - qGreen(q[i])),
                             std::abs(qBlue(p[i]) - qBlue(q[i]))});
        }
    }
    return most;
}

// The mean difference of a channel over every pixel and channel; -1 when the
// sizes differ.
inline double mean_channel_difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return x.isNull() ? 0 : sum / (3.0 * x.width() * x.height());
}

// Pixels whose colour differs at all; -1 when the sizes differ.
inline int64_t differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int64_t n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            if ((x.pixel(i, j) & 0xFFFFFFu) != (y.pixel(i, j) & 0xFFFFFFu)) ++n;
    return n;
}

// The first directory's tags of a little- or big-endian TIFF file: the tag's
// values (SHORT and LONG; counts up to 4 read in place, longer lists read
// from their offset). Empty for a file that is no TIFF.
inline std::map<int, std::vector<uint32_t>> tiff_tags(const QByteArray& file) {
    std::map<int, std::vector<uint32_t>> tags;
    if (file.size() < 8) return tags;
    const bool little = file[0] == 'I';
    const auto* d = reinterpret_cast<const uint8_t*>(file.constData());
    const auto u16 = [&](int64_t at) -> uint32_t {
        return little ? d[at] | d[at + 1] << 8 : d[at] << 8 | d[at + 1];
    };
    const auto u32 = [&](int64_t at) -> uint32_t {
        return little ? (u16(at) | u16(at + 2) << 16) : (u16(at) << 16 | u16(at + 2));
    };
    const int64_t ifd = u32(4);
    if (ifd + 2 > file.size()) return tags;
    const uint32_t entries = u16(ifd);
    for (uint32_t e = 0; e < entries; ++e) {
        const int64_t at = ifd + 2 + 12 * static_cast<int64_t>(e);
        if (at + 12 > file.size()) break;
        const uint32_t tag = u16(at), type = u16(at + 2), count = u32(at + 4);
        const int size = type == 3 ? 2 : type == 4 ? 4 : 0;
        if (size == 0) continue;
        const int64_t values = static_cast<int64_t>(count) * size <= 4 ? at + 8 : u32(at + 8);
        std::vector<uint32_t> list;
        for (uint32_t i = 0; i < count && values + (i + 1) * size <= file.size(); ++i)
            list.push_back(size == 2 ? u16(values + 2 * i) : u32(values + 4 * i));
        tags[static_cast<int>(tag)] = list;
    }
    return tags;
}

// Bits a pixel of a BMP file (its header's biBitCount); 0 for no BMP.
inline int bmp_bits_per_pixel(const QByteArray& file) {
    if (file.size() < 30 || file[0] != 'B' || file[1] != 'M') return 0;
    return static_cast<uint8_t>(file[28]) | static_cast<uint8_t>(file[29]) << 8;
}

inline QByteArray read_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A page rendered at `factor` times the picture's resolution, read back at the
// picture's: the centre device pixel of each picture pixel, the picture's
// top-left at picture pixel (left, top) of the page. The centres are clear of
// the blending a renderer may do along each pixel's edges.
inline QImage pixel_centres(const QImage& page, int left, int top, int width, int height, int factor) {
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.setPixel(x, y, page.pixel((left + x) * factor + factor / 2, (top + y) * factor + factor / 2));
    return out;
}

// The smallest rectangle holding every pixel that is not white.
inline QRect inked_box(const QImage& page) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) box |= QRect(x, y, 1, 1);
    return box;
}

// The first page of a PDF file rendered at `dpi` with pdftoppm (PNG); a null
// image when pdftoppm is missing or fails (error says why).
inline QImage pdf_page(const std::string& pdf, int dpi, std::string* error = nullptr) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QString::fromStdString(pdf), out});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = "pdftoppm failed: " + p.errorString().toStdString() + " " + p.readAllStandardError().toStdString();
        return {};
    }
    return QImage(out + QStringLiteral(".png"));
}

// The first page of `pdf` shows `expected` with its top-left at pixel
// (margin, margin) at its natural size at `screen_dpi`, and nothing else.
// The page is rendered at four times the screen's dpi: pdftoppm copies the
// pixels of a picture scaled up four times or more, where it smooths others,
// and the centre of each 4 x 4 block is compared.
inline void expect_printed(const std::string& pdf, const QImage& expected, int screen_dpi, int margin) {
    std::string error;
    const QImage shown = pdf_page(pdf, 4 * screen_dpi, &error);
    ASSERT_FALSE(shown.isNull()) << error;
    // Where the picture is not white, and nowhere else.
    const QRect inked = inked_box(shown);
    const QRect own = inked_box(expected);
    EXPECT_NEAR(inked.left(), 4 * (margin + own.left()), 1);
    EXPECT_NEAR(inked.top(), 4 * (margin + own.top()), 1);
    EXPECT_NEAR(inked.width(), 4 * own.width(), 1);
    EXPECT_NEAR(inked.height(), 4 * own.height(), 1);
    const QImage centres = pixel_centres(shown, margin, margin, expected.width(), expected.height(), 4);
    EXPECT_EQ(differing_pixels(centres, expected), 0);
}

}  // namespace picture_test
