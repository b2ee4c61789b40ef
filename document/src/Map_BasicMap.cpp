// The base map: loading, the memory bitmap, painting in the five modes and the
// record in the document file.
#include "document/Map_BasicMap.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "Map_Kivo_fileio.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/numeric.h"
#include "records/packing.h"
#include "utilities/MAP_filecon.h"

namespace document {

namespace gdi = platform::gdi;

namespace {

// The picture the bytes hold, in whatever format the image loader knows; a
// null image when they hold none.
QImage decode(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return QImage();
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
}

// Largest integer not above a / b, for b > 0.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// Generations are drawn from one count for every base map, so that no two
// base maps of a process, nor two states of one, share a generation.
uint64_t next_generation() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

Map_BasicMap::Map_BasicMap() : mBmap(records::no_bmap_info()), mGeneration(next_generation()) {}

Map_BasicMap::~Map_BasicMap() { FreeBmapDC(); }

records::BmapInfo Map_BasicMap::bmapM() const { return mBmap; }

void Map_BasicMap::bmapM(const records::BmapInfo& vNewValue) {
    mGeneration = next_generation();
    mBmap.mode = vNewValue.mode;
}

void Map_BasicMap::AddBmap(const std::string& Fn, int32_t Bstyle) {
    mGeneration = next_generation();
    utilities::MAP_filecon files;
    if (files.FILExit(Fn) == 0) return;  // no such file: the present base map stays
    std::optional<std::vector<uint8_t>> bytes = fileio::read_file_bytes(Fn);
    if (!bytes) return;
    LoadBmapFile(std::move(*bytes), Bstyle);
}

int32_t Map_BasicMap::GetMapFromClipboard(int32_t Bstyle) {
    mGeneration = next_generation();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull()) return 0;
    // The picture becomes a BMP file in memory, stored as any loaded file is.
    QByteArray file;
    QBuffer buffer(&file);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        throw platform::Error("the clipboard's picture could not be stored as a bitmap file");
    buffer.close();
    LoadBmapFile(std::vector<uint8_t>(file.begin(), file.end()), Bstyle);
    return 1;
}

void Map_BasicMap::DelBmap() {
    mGeneration = next_generation();
    mBmap.bytes = records::VbArray<uint8_t>::of(0, {uint8_t{0}});
    mBmap.width = 0;
    mBmap.height = 0;
    mBmap.origWidth = 0;
    mBmap.origHeight = 0;
    mBmap.byteCount = 0;
    mBmap.hasMap = records::kFalse;
    mBmap.mode = records::BmapTopLeft;
    mBmap.visible = 1;
    FreeBmapDC();
}

void Map_BasicMap::BaseMapVisible(int32_t Bv) {
    mGeneration = next_generation();
    mBmap.visible = Bv;
}

void Map_BasicMap::WriteF(records::Writer& Fn) const { records::write(Fn, mBmap); }

void Map_BasicMap::ReadF(records::Reader& Fn) {
    mGeneration = next_generation();
    // Read whole before anything is replaced: a damaged record keeps the
    // present base map.
    records::BmapInfo read;
    records::read(Fn, read);
    read.hasMap = fileio::normal_flag(read.hasMap);
    FreeBmapDC();
    mBmap = std::move(read);
    MakeBmapDC();
}

void Map_BasicMap::LoadBmapFile(std::vector<uint8_t> fileBytes, int32_t Bstyle) {
    if (fileBytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw platform::Error("the picture file is too large for a base map");
    const QImage picture = decode(fileBytes);

    records::BmapInfo next = mBmap;  // the spare fields are carried over
    next.width = picture.isNull() ? 0 : picture.width();
    next.height = picture.isNull() ? 0 : picture.height();
    next.origWidth = next.width;
    next.origHeight = next.height;
    next.byteCount = static_cast<int32_t>(fileBytes.size());
    next.bytes = records::VbArray<uint8_t>::of(1, std::move(fileBytes));
    next.hasMap = records::kTrue;
    next.mode = Bstyle;
    next.visible = 1;

    mBmap = std::move(next);
    BuildBmapDC(picture);
}

void Map_BasicMap::MakeBmapDC() {
    if (mBmap.hasMap == 0) return;
    BuildBmapDC(decode(mBmap.bytes.items()));
}

void Map_BasicMap::BuildBmapDC(const QImage& picture) {
    // The memory bitmap takes the decoded picture's own size, whatever sizes
    // the record says; a picture that did not decode gives none.
    FreeBmapDC();
    mBmapDC = gdi::create_memory_dc(platform::kNoHandle);
    mBitmap = gdi::bitmap_from_image(picture);
    if (mBmapDC != platform::kNoHandle && mBitmap != platform::kNoHandle)
        mOldBitmap = gdi::select_object(mBmapDC, mBitmap);
    mHasDC = true;
}

void Map_BasicMap::FreeBmapDC() {
    if (!mHasDC) return;
    if (mBmapDC != platform::kNoHandle && mOldBitmap != platform::kNoHandle)
        gdi::select_object(mBmapDC, mOldBitmap);
    if (mBitmap != platform::kNoHandle) gdi::delete_object(mBitmap);
    if (mBmapDC != platform::kNoHandle) gdi::delete_dc(mBmapDC);
    mBmapDC = platform::kNoHandle;
    mBitmap = platform::kNoHandle;
    mOldBitmap = platform::kNoHandle;
    mHasDC = false;
}

void Map_BasicMap::StretchBmap(platform::Handle DestHdc, int32_t x, int32_t y, int32_t w,
                               int32_t h) const {
    if (!mHasDC || mBitmap == platform::kNoHandle) return;
    const gdi::Size source = gdi::bitmap_size(mBitmap);
    gdi::stretch_blt(DestHdc, x, y, w, h, mBmapDC, 0, 0, source.cx, source.cy, gdi::RopSrcCopy);
}

void Map_BasicMap::PaintTiles(platform::Handle DestHdc, int32_t Dw, int32_t DY) const {
    const int64_t w = mBmap.width;
    const int64_t h = mBmap.height;
    if (w <= 0 || h <= 0) return;
    int64_t nx = w >= Dw ? 1 : floor_div(Dw, w) + 1;
    int64_t ny = h >= DY ? 1 : floor_div(DY, h) + 1;
    int64_t firstI = 1, firstJ = 1;
    // On a surface of known size only the copies that reach it are made: the
    // pixels are the same, and a tiny bitmap over a huge area stays cheap.
    gdi::Size surface;
    platform::Point origin;
    if (gdi::surface_size(DestHdc, &surface) && gdi::get_viewport_origin(DestHdc, &origin)) {
        // Copy i covers device x from (i - 1) w + origin.x up to i w + origin.x.
        firstI = std::max<int64_t>(firstI, floor_div(-int64_t{origin.x}, w) + 1);
        nx = std::min<int64_t>(nx, floor_div(int64_t{surface.cx} - origin.x + w - 1, w));
        firstJ = std::max<int64_t>(firstJ, floor_div(-int64_t{origin.y}, h) + 1);
        ny = std::min<int64_t>(ny, floor_div(int64_t{surface.cy} - origin.y + h - 1, h));
    }
    for (int64_t i = firstI; i <= nx; ++i) {
        for (int64_t j = firstJ; j <= ny; ++j) {
            StretchBmap(DestHdc, platform::checked_int32((i - 1) * w), platform::checked_int32((j - 1) * h),
                        mBmap.width, mBmap.height);
        }
    }
}

void Map_BasicMap::PaintBmap(platform::Handle DestHdc, int32_t Dw, int32_t DY) const {
    if (mBmap.hasMap == 0 || mBmap.visible == 0) return;
    if (mBmap.width == 0 || mBmap.height == 0) return;
    const double width = mBmap.width;
    const double height = mBmap.height;
    switch (mBmap.mode) {
    case records::BmapTopLeft:
        StretchBmap(DestHdc, 0, 0, mBmap.width, mBmap.height);
        break;
    case records::BmapTile:
        PaintTiles(DestHdc, Dw, DY);
        break;
    case records::BmapCentre: {
        const int32_t x = platform::round_half_even(Dw / 2.0 - width / 2.0);
        const int32_t y = platform::round_half_even(DY / 2.0 - height / 2.0);
        StretchBmap(DestHdc, x, y, mBmap.width, mBmap.height);
        break;
    }
    case records::BmapFit: {
        if (DY == 0) return;
        int32_t x = 0, y = 0, w = 0, h = 0;
        if (static_cast<double>(Dw) / DY >= width / height) {
            h = DY;
            w = platform::round_half_even(width * DY / height);
            x = platform::round_half_even(Dw / 2.0 - w / 2.0);
            y = 0;
        } else {
            w = Dw;
            h = platform::round_half_even(height * Dw / width);
            x = 0;
            y = platform::round_half_even(DY / 2.0 - h / 2.0);
        }
        StretchBmap(DestHdc, x, y, w, h);
        break;
    }
    case records::BmapOriginal: {
        const int32_t x = platform::round_half_even(Dw / 2.0 - mBmap.origWidth / 2.0);
        const int32_t y = platform::round_half_even(DY / 2.0 - mBmap.origHeight / 2.0);
        StretchBmap(DestHdc, x, y, mBmap.origWidth, mBmap.origHeight);
        break;
    }
    default:
        break;
    }
}

}  // namespace document
