// A sheet of all 51 fill styles on one sample polygon, each labelled with its
// style number, written to the build folder (<build>/fill_sheet.png, beside
// the line-style sheet) for review.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <string>
#include <vector>

#include "geometry/Map_Fill.h"
#include "platform/gdi.h"
#include "platform/image.h"

namespace {

namespace gdi = platform::gdi;
using geometry::Map_Fill;
using geometry::PtInfo;
using platform::Handle;

constexpr int32_t kColumns = 9;
constexpr int32_t kCellW = 120;
constexpr int32_t kCellH = 110;
constexpr int32_t kStyles = 51;  // 0 .. 50
constexpr platform::Colour kFillColour = 0xC06020;  // RGB(32, 96, 192)

// The sample polygon of a cell: a bent six-sided shape with a notch, so the
// sheet shows how each style meets slanted, straight and concave edges.
std::vector<PtInfo> sample(int32_t left, int32_t top) {
    const PtInfo shape[] = {{8, 22}, {70, 18}, {108, 40}, {96, 100}, {52, 70}, {14, 98}};
    std::vector<PtInfo> points;
    for (const PtInfo& p : shape) points.push_back({left + p.x, top + p.y});
    return points;
}

TEST(FillSheet, AllFiftyOneStyles) {
    const int32_t rows = (kStyles + kColumns - 1) / kColumns;
    const int32_t width = kColumns * kCellW, height = rows * kCellH;
    const Handle dc = gdi::create_memory_dc();
    const Handle bitmap = gdi::create_bitmap(width, height);
    const Handle oldBitmap = gdi::select_object(dc, bitmap);
    const Handle white = gdi::create_solid_brush(0xFFFFFF);
    gdi::fill_rect(dc, gdi::Rect{0, 0, width, height}, white);
    gdi::delete_object(white);

    gdi::FontSpec spec;
    spec.height = -13;
    spec.face = "DejaVu Sans";
    const Handle font = gdi::create_font(spec);
    const Handle oldFont = gdi::select_object(dc, font);
    const Handle pen = gdi::create_pen(gdi::PenSolid, 1, 0x000000);
    const Handle oldPen = gdi::select_object(dc, pen);
    gdi::set_background_mode(dc, gdi::BkTransparent);

    Map_Fill fill;
    for (int32_t style = 0; style < kStyles; ++style) {
        const int32_t left = (style % kColumns) * kCellW;
        const int32_t top = (style / kColumns) * kCellH;
        std::vector<PtInfo> points = sample(left, top);
        fill.Fill_Poly_Rgn(dc, points, static_cast<int32_t>(points.size()), style, -1, 0xFFFFFF,
                           kFillColour);
        points.push_back(points.front());
        gdi::polyline(dc, points.data(), static_cast<int32_t>(points.size()));
        gdi::text_out(dc, left + 6, top + 2, std::to_string(style));
    }

    const QImage sheet = gdi::image_of_dc(dc);
    gdi::select_object(dc, oldPen);
    gdi::select_object(dc, oldFont);
    gdi::select_object(dc, oldBitmap);
    gdi::delete_object(pen);
    gdi::delete_object(font);
    gdi::delete_dc(dc);
    gdi::delete_object(bitmap);

    ASSERT_EQ(sheet.width(), width);
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../fill_sheet.png");
    ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();

    // Style 0 leaves its polygon white; every other style paints inside it.
    const auto inside = [&](int32_t style) {
        const int32_t left = (style % kColumns) * kCellW;
        const int32_t top = (style / kColumns) * kCellH;
        int painted = 0;
        for (int32_t y = top + 35; y < top + 60; ++y)
            for (int32_t x = left + 30; x < left + 80; ++x)
                painted += sheet.pixel(x, y) != qRgb(255, 255, 255);
        return painted;
    };
    EXPECT_EQ(inside(0), 0);
    for (int32_t style = 1; style < kStyles; ++style) EXPECT_GT(inside(style), 0) << style;
}

}  // namespace
