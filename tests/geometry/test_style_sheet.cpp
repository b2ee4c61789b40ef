// A sheet of the map symbology to look at: every line style on a sample
// polyline and a curve, and every fill style on a sample polygon, each labelled
// with its number, written as a PNG into the build folder
// (<build>/style_sheet.png, or the path in TERRAVOSS_STYLE_SHEET).
//
// The sheet is made of sections stacked from the top; each section draws into
// the rectangle it is given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Map_Fill.h"
#include "geometry/Terravoss_Line.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/numeric.h"

namespace {

using geometry::PtInfo;
using platform::Handle;
namespace gdi = platform::gdi;

// The width divides evenly by both column counts, 1320 / 6 = 220 and 1320 / 11 = 120, so the cells
// of either grid end exactly at the right edge. A width that leaves a remainder would leave an
// unused strip there.
constexpr int32_t kSheetWidth = 1320;
constexpr int32_t kTitleHeight = 30;
constexpr int32_t kInk = platform::rgb(20, 60, 160);

// One band of the sheet. The test draws the title itself in the kTitleHeight pixels above the
// area, then calls draw with a rectangle exactly height pixels tall, so height must cover
// everything that draw paints.
struct SheetSection {
    std::string title;
    int32_t height;  // below the title
    std::function<void(Handle dc, const gdi::Rect& area)> draw;
};

// Creates the font for this one call and deletes it again, so callers own nothing. The negated
// height follows the GDI convention in which a negative value asks for the height of the
// characters rather than of the whole text line.
void draw_text(Handle dc, int32_t x, int32_t y, const std::string& text, int32_t height,
               int32_t weight) {
    gdi::FontSpec spec;
    spec.height = -height;
    spec.weight = weight;
    spec.face = "黑体";
    const Handle font = gdi::create_font(spec);
    const Handle old = gdi::select_object(dc, font);
    gdi::set_background_mode(dc, gdi::BkTransparent);
    gdi::text_out(dc, x, y, text);
    // The previous font goes back first, because a GDI object must not be deleted while it is
    // selected into a device context.
    gdi::select_object(dc, old);
    gdi::delete_object(font);
}

// A cell's samples: a polyline with a sharp and a blunt corner, and a curve.
std::vector<PtInfo> sample_polyline(int32_t left, int32_t top) {
    return {{left + 30, top + 52}, {left + 80, top + 22}, {left + 120, top + 52},
            {left + 150, top + 30}, {left + 205, top + 30}};
}

// Samples the Bezier curve at 33 values of t, both ends included, so the first point is exactly
// (left + 15, top + 100) and the last (left + 205, top + 78). Halfway, at i = 16, the weights are
// 1/8, 3/8, 3/8 and 1/8, giving the offset (106.25, 89.75), which is rounded to (106, 90).
std::vector<PtInfo> sample_curve(int32_t left, int32_t top) {
    // A cubic from the lower left, bulging up and down again.
    const double x0 = left + 15, y0 = top + 100, x1 = left + 70, y1 = top + 55;
    const double x2 = left + 140, y2 = top + 125, x3 = left + 205, y3 = top + 78;
    std::vector<PtInfo> points;
    for (int i = 0; i <= 32; ++i) {
        const double t = i / 32.0, s = 1 - t;
        const double x = s * s * s * x0 + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x3;
        const double y = s * s * s * y0 + 3 * s * s * t * y1 + 3 * s * t * t * y2 + t * t * t * y3;
        points.push_back({platform::round_half_even(x), platform::round_half_even(y)});
    }
    return points;
}

constexpr int32_t kLineColumns = 6;
constexpr int32_t kLineCellWidth = kSheetWidth / kLineColumns;
constexpr int32_t kLineCellHeight = 132;
// Rounds up so that a partly filled last row still gets its height: (66 + 5) / 6 = 11 rows, here
// all full. The 66 is repeated in the drawing loop, the ink check and the section title, and these
// have to change together.
constexpr int32_t kLineRows = (66 + kLineColumns - 1) / kLineColumns;

// Line styles count from 1, hence the subtraction: style 8 becomes index 7, column 1 and row 1, so
// its cell starts 220 right of and 132 below the area's corner. Drawing and checking both use this
// function, so the pixels counted are those of the style drawn.
gdi::Rect line_cell(const gdi::Rect& area, int32_t style) {
    const int32_t column = (style - 1) % kLineColumns;
    const int32_t row = (style - 1) / kLineColumns;
    const int32_t left = area.left + column * kLineCellWidth;
    const int32_t top = area.top + row * kLineCellHeight;
    return {left, top, left + kLineCellWidth, top + kLineCellHeight};
}

void draw_line_styles(Handle dc, const gdi::Rect& area) {
    geometry::Terravoss_Line line;
    const Handle rule = gdi::create_solid_brush(platform::rgb(225, 225, 225));
    for (int32_t style = 1; style <= 66; ++style) {
        const gdi::Rect cell = line_cell(area, style);
        // The grey rules take the last pixel row and the last pixel column of the cell. The ink
        // check stops one pixel short of both, otherwise the rules alone would count as ink.
        gdi::fill_rect(dc, {cell.left, cell.bottom - 1, cell.right, cell.bottom}, rule);
        gdi::fill_rect(dc, {cell.right - 1, cell.top, cell.right, cell.bottom}, rule);
        draw_text(dc, cell.left + 6, cell.top + 4, std::to_string(style), 14, 700);
        const std::vector<PtInfo> polyline = sample_polyline(cell.left, cell.top);
        const std::vector<PtInfo> curve = sample_curve(cell.left, cell.top);
        line.DRedge(dc, polyline, static_cast<int32_t>(polyline.size()), style, kInk);
        line.DRedge(dc, curve, static_cast<int32_t>(curve.size()), style, kInk);
    }
    gdi::delete_object(rule);
}

constexpr int32_t kFillColumns = 11;
constexpr int32_t kFillCellWidth = kSheetWidth / kFillColumns;
constexpr int32_t kFillCellHeight = 110;
constexpr int32_t kFillStyles = 51;  // 0 .. 50
// Rounds up to whole rows: (51 + 10) / 11 = 5, the last of which holds only the seven styles 44 to
// 50.
constexpr int32_t kFillRows = (kFillStyles + kFillColumns - 1) / kFillColumns;

// Fill styles count from 0, so the number is used as the index directly, unlike in line_cell:
// style 12 lands in column 1 of row 1.
gdi::Rect fill_cell(const gdi::Rect& area, int32_t style) {
    const int32_t left = area.left + (style % kFillColumns) * kFillCellWidth;
    const int32_t top = area.top + (style / kFillColumns) * kFillCellHeight;
    return {left, top, left + kFillCellWidth, top + kFillCellHeight};
}

// A bent six-sided polygon with a notch, so each fill meets slanted, straight
// and concave edges.
std::vector<PtInfo> sample_polygon(int32_t left, int32_t top) {
    // Offsets from the cell's corner; (52, 70) is the notch. The test samples columns 30 to 79 and
    // rows 35 to 59, which lie wholly inside this shape, so moving a corner means checking that
    // window again.
    const PtInfo shape[] = {{8, 22}, {70, 18}, {108, 40}, {96, 100}, {52, 70}, {14, 98}};
    std::vector<PtInfo> points;
    for (const PtInfo& p : shape) points.push_back({left + p.x, top + p.y});
    return points;
}

void draw_fill_styles(Handle dc, const gdi::Rect& area) {
    geometry::Map_Fill fill;
    geometry::Terravoss_Line line;
    for (int32_t style = 0; style < kFillStyles; ++style) {
        const gdi::Rect cell = fill_cell(area, style);
        std::vector<PtInfo> points = sample_polygon(cell.left, cell.top);
        // The fill gets the six corners without a closing point, and it is drawn before the
        // outline and the label so that these stay visible on top.
        fill.Fill_Poly_Rgn(dc, points, static_cast<int32_t>(points.size()), style, -1, 0xFFFFFF,
                           kInk);
        // Repeating the first corner makes seven points, which gives the outline its last edge
        // from (14, 98) back to (8, 22).
        points.push_back(points.front());
        line.DRedge(dc, points, static_cast<int32_t>(points.size()), 1, 0);
        draw_text(dc, cell.left + 6, cell.top + 2, std::to_string(style), 13, 700);
    }
}

// The sections of the sheet, top to bottom.
std::vector<SheetSection> sheet_sections() {
    // The order matters beyond the look of the sheet: the test takes areas[0] for the lines and
    // areas[1] for the fills, so a new section belongs at the end unless those indexes change too.
    return {
        {"Line styles 1-66", kLineRows * kLineCellHeight, draw_line_styles},
        {"Fill styles 0-50", kFillRows * kFillCellHeight, draw_fill_styles},
    };
}

std::string sheet_path() {
    // A variable that is set but empty counts as unset and falls through to the default path.
    if (const char* path = std::getenv("TERRAVOSS_STYLE_SHEET"); path && *path) return path;
    return QCoreApplication::applicationDirPath().toStdString() + "/../style_sheet.png";
}

TEST(StyleSheet, DrawsEveryStyleIntoOnePng) {
    const std::vector<SheetSection> sections = sheet_sections();
    int32_t height = 0;
    // The bitmap needs its full height before anything is drawn: 30 + 1452 for the lines and 30 +
    // 550 for the fills make 2062.
    for (const auto& s : sections) height += kTitleHeight + s.height;

    const Handle dc = gdi::create_memory_dc();
    const Handle bitmap = gdi::create_bitmap(kSheetWidth, height);
    ASSERT_NE(bitmap, platform::kNoHandle);
    // Drawing on a memory device context lands in the bitmap selected into it, so this has to come
    // before the first fill.
    const Handle old_bitmap = gdi::select_object(dc, bitmap);
    const Handle white = gdi::create_solid_brush(0xFFFFFF);
    // The ground must be pure white, because the checks below count each pixel that differs from
    // 0xFFFFFF as painted.
    gdi::fill_rect(dc, {0, 0, kSheetWidth, height}, white);
    gdi::delete_object(white);

    std::vector<gdi::Rect> areas;
    int32_t top = 0;
    for (const auto& s : sections) {
        draw_text(dc, 8, top + 6, s.title, 16, 700);
        const gdi::Rect area{0, top + kTitleHeight, kSheetWidth, top + kTitleHeight + s.height};
        s.draw(dc, area);
        areas.push_back(area);
        top = area.bottom;
    }

    // The pixels are taken while the bitmap is still selected. After that the old bitmap goes back
    // before the deletes, for the same reason as the font in draw_text.
    const QImage sheet = gdi::image_of_dc(dc);
    gdi::select_object(dc, old_bitmap);
    gdi::delete_object(bitmap);
    gdi::delete_dc(dc);

    // A wrong size ends the test here, since the loops below address pixels by the computed cell
    // positions.
    ASSERT_EQ(sheet.width(), kSheetWidth);
    ASSERT_EQ(sheet.height(), height);
    const std::string path = sheet_path();
    // Saving comes before the checks of the single styles, so the picture is there to look at even
    // when one of them fails.
    EXPECT_TRUE(sheet.save(QString::fromStdString(path), "PNG")) << path;

    // Every line style leaves ink in its cell, away from the label.
    for (int32_t style = 1; style <= 66; ++style) {
        const gdi::Rect cell = line_cell(areas[0], style);
        int ink = 0;
        // Starting 20 rows down skips the label, which is 14 high and begins at row 4. The mask
        // drops the alpha byte, so only the colour is compared.
        for (int32_t y = cell.top + 20; y < cell.bottom - 1; ++y)
            for (int32_t x = cell.left + 10; x < cell.right - 1; ++x)
                if ((sheet.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
        EXPECT_GT(ink, 100) << "style " << style;
    }

    // Fill style 0 leaves its polygon white; every other style paints inside it.
    const auto painted_inside = [&](int32_t style) {
        const gdi::Rect cell = fill_cell(areas[1], style);
        int painted = 0;
        // The window of 50 by 25 pixels stays clear of the label and the outline. Both are drawn
        // for style 0 as well and would spoil its expected count of zero.
        for (int32_t y = cell.top + 35; y < cell.top + 60; ++y)
            for (int32_t x = cell.left + 30; x < cell.left + 80; ++x)
                painted += (sheet.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return painted;
    };
    EXPECT_EQ(painted_inside(0), 0);
    for (int32_t style = 1; style < kFillStyles; ++style)
        EXPECT_GT(painted_inside(style), 0) << "fill style " << style;
}

}  // namespace
