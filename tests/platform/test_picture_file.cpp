// Picture files made from a bitmap: every format read back with Qt's readers
// and compared with the bitmap's pixels, the file layouts asked for (24-bit
// BMP, 24-bit uncompressed TIFF), the GIF palette, and writes that fail.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "picture_compare.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/picture_file.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using picture::Format;

// A bitmap of w x h pixels: white, with bands and blocks of colours in the
// GIF palette, one-pixel lines and single pixels, so a reader that is off by
// one row or swaps red and blue is seen.
class Picture {
public:
    explicit Picture(int w = 61, int h = 37, Colour odd = rgb(51, 204, 102)) {
        bitmap = gdi::create_bitmap(w, h);
        const Handle dc = gdi::create_memory_dc();
        const Handle old = gdi::select_object(dc, bitmap);
        const auto fill = [dc](int l, int t, int r, int b, Colour c) { picture_test::fill(dc, l, t, r, b, c); };
        fill(0, 0, w, h, rgb(255, 255, 255));
        fill(3, 2, 20, 12, rgb(255, 0, 0));
        fill(20, 2, 40, 12, rgb(0, 0, 255));
        fill(3, 14, 40, 15, rgb(0, 0, 0));
        fill(w - 10, h - 10, w - 1, h - 1, odd);
        gdi::set_pixel(dc, 0, 0, rgb(0, 153, 255));
        gdi::set_pixel(dc, w - 1, h - 1, rgb(102, 0, 51));
        gdi::select_object(dc, old);
        gdi::delete_dc(dc);
    }
    ~Picture() { gdi::delete_object(bitmap); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    QImage image() const { return gdi::image_of_bitmap(bitmap); }
    Handle bitmap = kNoHandle;
};

QImage decode(const std::string& bytes, const char* format) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, format);
    return reader.read();
}

struct FormatCase {
    Format format;
    const char* reader;
    bool exact;  // else lossy: a mean channel difference below 4 is allowed
};

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, ReadsBackAsTheBitmap) {
    const FormatCase c = GetParam();
    Picture pic;
    const std::string bytes = picture::encode_bitmap(pic.bitmap, c.format, 100);
    const QImage back = decode(bytes, c.reader);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(61, 37));
    if (c.exact) {
        EXPECT_EQ(picture_test::differing_pixels(back, pic.image()), 0);
    } else {
        const double mean = picture_test::mean_channel_difference(back, pic.image());
        EXPECT_GE(mean, 0);
        EXPECT_LT(mean, 4.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(FormatCase{Format::Png, "png", true}, FormatCase{Format::Bmp, "bmp", true},
                                           FormatCase{Format::Tiff, "tiff", true}, FormatCase{Format::Gif, "gif", true},
                                           FormatCase{Format::Jpeg, "jpeg", false}));

// A picture large enough to be encoded in several bands: PNG's bands join
// into one zlib stream whose check value holds and whose pixels come back
// exactly; JPEG's join into one scan that reads back close everywhere, every
// band and band edge included.
TEST(PictureFile, ALargePictureEncodedInBandsComesBackWhole) {
    const int w = 2600, h = 1900;
    const Handle bitmap = gdi::create_bitmap(w, h);
    const Handle dc = gdi::create_memory_dc();
    const Handle old = gdi::select_object(dc, bitmap);
    picture_test::fill(dc, 0, 0, w, h, rgb(255, 255, 255));
    uint32_t seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 400; ++i) {
        const int x = next(w), y = next(h);
        picture_test::fill(dc, x, y, x + 1 + next(300), y + 1 + next(40), rgb(next(256), next(256), next(256)));
    }
    gdi::select_object(dc, old);
    gdi::delete_dc(dc);
    const std::string bytes = picture::encode_bitmap(bitmap, Format::Png);
    // The IDAT chunks' data: one zlib stream of h rows of 1 + 3w bytes.
    QByteArray stream;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        const uint32_t length = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
        if (bytes.compare(at + 4, 4, "IDAT") == 0) stream.append(bytes.data() + at + 8, length);
        at += 12 + length;
    }
    const uint32_t raw = static_cast<uint32_t>(h) * (1 + 3 * w);
    QByteArray sized;
    for (const int shift : {24, 16, 8, 0}) sized.append(static_cast<char>(raw >> shift));
    EXPECT_EQ(qUncompress(sized + stream).size(), static_cast<qsizetype>(raw));  // empty when the check fails
    const QImage expected = gdi::image_of_bitmap(bitmap);
    EXPECT_EQ(picture_test::differing_pixels(decode(bytes, "png"), expected), 0);

    const QImage jpeg = decode(picture::encode_bitmap(bitmap, Format::Jpeg, 100), "jpeg");
    ASSERT_EQ(jpeg.size(), expected.size());
    for (int y = 0; y < h; y += 50) {
        const int rows = std::min(50, h - y);
        EXPECT_LT(picture_test::mean_channel_difference(jpeg.copy(0, y, w, rows), expected.copy(0, y, w, rows)), 4.0)
            << "rows from " << y;
    }
    gdi::delete_object(bitmap);
}

TEST(PictureFile, JpegQualityShowsInTheFile) {
    Picture pic(200, 120);
    const std::string best = picture::encode_bitmap(pic.bitmap, Format::Jpeg, 100);
    const std::string worst = picture::encode_bitmap(pic.bitmap, Format::Jpeg, 5);
    EXPECT_LT(worst.size(), best.size());
    // At the best quality the flat colour areas come back close to exact.
    const QImage back = decode(best, "jpeg");
    EXPECT_LE(picture_test::max_channel_difference(back.copy(5, 4, 12, 6), pic.image().copy(5, 4, 12, 6)), 3);
    EXPECT_THROW(picture::encode_bitmap(pic.bitmap, Format::Jpeg, 101), Error);
    EXPECT_THROW(picture::encode_bitmap(pic.bitmap, Format::Jpeg, -1), Error);
}

TEST(PictureFile, BmpAndTiffHoldTwentyFourBitPixels) {
    Picture pic;
    EXPECT_EQ(picture_test::bmp_bits_per_pixel(QByteArray::fromStdString(
                  picture::encode_bitmap(pic.bitmap, Format::Bmp))),
              24);
    const auto tags = picture_test::tiff_tags(QByteArray::fromStdString(picture::encode_bitmap(pic.bitmap, Format::Tiff)));
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.at(256), std::vector<uint32_t>{61});                 // width
    EXPECT_EQ(tags.at(257), std::vector<uint32_t>{37});                 // height
    EXPECT_EQ(tags.at(258), (std::vector<uint32_t>{8, 8, 8}));          // bits a sample
    EXPECT_EQ(tags.at(259), std::vector<uint32_t>{1});                  // no compression
    EXPECT_EQ(tags.at(262), std::vector<uint32_t>{2});                  // RGB
    EXPECT_EQ(tags.at(277), std::vector<uint32_t>{3});                  // samples a pixel
    EXPECT_EQ(tags.count(338), 0u);                                     // no extra (alpha) sample
}

TEST(PictureFile, GifKeepsTheNearestPaletteColour) {
    struct Case {
        Colour in, kept;
    } const cases[] = {
        {rgb(0, 0, 0), rgb(0, 0, 0)},           {rgb(255, 255, 255), rgb(255, 255, 255)},
        {rgb(25, 26, 76), rgb(0, 51, 51)},      {rgb(77, 127, 128), rgb(102, 102, 153)},
        {rgb(230, 229, 240), rgb(255, 204, 255)}, {rgb(200, 100, 10), rgb(204, 102, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture::gif_palette_colour(c.in), c.kept) << std::hex << c.in;
        Picture pic(16, 16, c.in);
        const QImage back = decode(picture::encode_bitmap(pic.bitmap, Format::Gif), "gif");
        ASSERT_FALSE(back.isNull());
        const QRgb p = back.pixel(10, 10);
        EXPECT_EQ(rgb(qRed(p), qGreen(p), qBlue(p)), c.kept) << std::hex << c.in;
    }
}

TEST(PictureFile, NoBitmapIsAnError) {
    for (const Format f : {Format::Jpeg, Format::Png, Format::Bmp, Format::Tiff, Format::Gif}) {
        EXPECT_THROW(picture::encode_bitmap(kNoHandle, f), Error);
        const Handle brush = gdi::create_solid_brush(0);
        EXPECT_THROW(picture::encode_bitmap(brush, f), Error);
        gdi::delete_object(brush);
        Handle dead = gdi::create_bitmap(4, 4);
        gdi::delete_object(dead);
        EXPECT_THROW(picture::encode_bitmap(dead, f), Error);
    }
}

// ---- writing files ----

class PictureWrite : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator())); }

    QTemporaryDir dir;
    Picture pic;
};

TEST_F(PictureWrite, WritesTheEncodedBytesUnderTheNameAsGiven) {
    const std::string path = at("map without extension");
    picture::write_picture(pic.bitmap, path, Format::Png);
    EXPECT_EQ(read(path), picture::encode_bitmap(pic.bitmap, Format::Png));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(PictureWrite, AFailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
    const std::string path = at("old.png");
    std::ofstream(path) << "old bytes";
    // An encoder failure: the old file stays as it was.
    EXPECT_THROW(picture::write_picture(kNoHandle, path, Format::Png), Error);
    EXPECT_THROW(picture::write_picture(pic.bitmap, path, Format::Jpeg, 250), Error);
    EXPECT_EQ(read(path), "old bytes");
    // A target that is a folder, one in a missing folder, one below a file.
    fs::create_directory(at("folder"));
    EXPECT_THROW(picture::write_picture(pic.bitmap, at("folder"), Format::Bmp), Error);
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_TRUE(fs::is_empty(at("folder")));
    EXPECT_THROW(picture::write_picture(pic.bitmap, at("missing/map.bmp"), Format::Bmp), Error);
    EXPECT_THROW(picture::write_picture(pic.bitmap, path + "/map.bmp", Format::Bmp), Error);
    EXPECT_EQ(read(path), "old bytes");
    EXPECT_EQ(entries(), 2u);  // old.png and the folder, nothing else
}

}  // namespace
