// Map_Ms measures: intersections, ground areas and lengths and their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Map_Ms.h"
#include "geometry/MeasureText.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/screen.h"

namespace {

using geometry::Map_Ms;
using geometry::PtInfo;
using platform::HandleKind;

class Measures : public testing::Test {
protected:
    void SetUp() override {
        platform::screen::set_dots_per_inch_for_tests(96);
        // The screen DC, the stock objects and the memory DCs' default bitmap
        // come into being on first use.
        platform::gdi::delete_dc(platform::gdi::create_memory_dc(platform::gdi::screen_dc()));
        for (auto kind : kKinds) before.push_back(platform::live_handle_count(kind));
    }
    void TearDown() override {
        // The area raster leaves no DC, bitmap, brush or region behind.
        for (size_t i = 0; i < std::size(kKinds); ++i)
            EXPECT_EQ(platform::live_handle_count(kKinds[i]), before[i]);
        platform::screen::set_dots_per_inch_for_tests(0);
    }
    static constexpr HandleKind kKinds[] = {HandleKind::DC, HandleKind::Bitmap, HandleKind::Brush,
                                            HandleKind::Region};
    std::vector<int> before;
    Map_Ms ms;
};

std::vector<PtInfo> closed_rect(int32_t w, int32_t h) {
    return {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
}

TEST(MeasureText, NumberTexts) {
    struct Case {
        double value;
        const char* text;
    };
    const Case doubles[] = {
        {0.0, "0"},
        {50.0, "50"},
        {0.375, "0.375"},
        {-2.5, "-2.5"},
        {699.9, "699.9"},
        {12345678.0, "12345678"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.234567890123456789, "1.23456789012346"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {-3.25e20, "-3.25E+20"},
        {1e100, "1E+100"},
        {0.000100050711970056, "0.000100050711970056"},
    };
    for (const auto& c : doubles) EXPECT_EQ(geometry::number_text(c.value), c.text) << c.text;

    struct FloatCase {
        float value;
        const char* text;
    };
    const FloatCase floats[] = {
        {0.0f, "0"},          {0.1f, "0.1"},          {37.8f, "37.8"},
        {9999999.0f, "9999999"}, {12345678.0f, "1.234568E+07"}, {1e7f, "1E+07"},
        {1e-5f, "1E-05"},     {0.265f, "0.265"},      {-0.5f, "-0.5"},
    };
    for (const auto& c : floats) EXPECT_EQ(geometry::number_text(c.value), c.text) << c.text;
}

TEST(MeasureText, GroundUnitsByScale) {
    EXPECT_EQ(geometry::length_unit(100000), "千米");
    EXPECT_EQ(geometry::length_unit(99999), "米");
    EXPECT_EQ(geometry::length_unit(100), "米");
    EXPECT_EQ(geometry::length_unit(99.5), "厘米");
    EXPECT_EQ(geometry::length_unit(0), "");
    EXPECT_EQ(geometry::area_unit(250000), "平方千米");
    EXPECT_EQ(geometry::area_unit(1000), "平方米");
    EXPECT_EQ(geometry::area_unit(1), "平方厘米");
    EXPECT_EQ(geometry::area_unit(-5), "");
}

TEST_F(Measures, GetMWorkedExampleSquare) {
    EXPECT_EQ(ms.GetM(closed_rect(100, 100), 5, 1000), "实地面积为699.9平方米");
}

TEST_F(Measures, GetMUnitsAndRasterScale) {
    struct Case {
        std::vector<PtInfo> outline;
        float scale;
        const char* text;
    };
    const Case cases[] = {
        // 10000 pixels counted, 6.999 cm2 on the raster.
        {closed_rect(100, 100), 100000, "实地面积为6.999平方千米"},
        {closed_rect(100, 100), 200000, "实地面积为27.996平方千米"},
        {closed_rect(100, 100), 50, "实地面积为17497.5平方厘米"},
        {closed_rect(100, 100), 100, "实地面积为6.999平方米"},
        // Raster 100 x 100 at 10 map pixels per raster pixel.
        {closed_rect(1000, 1000), 1000, "实地面积为69990平方米"},
        // Raster 100 x 50, 2 map pixels per raster pixel: 5000 / 37.8^2 = 3.499.
        {closed_rect(200, 100), 1000, "实地面积为1399.6平方米"},
        {closed_rect(100, 200), 1000, "实地面积为1399.6平方米"},
        // An outline 50 pixels across is enlarged to the 100-pixel raster.
        {closed_rect(50, 50), 1000, "实地面积为174.975平方米"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms.GetM(c.outline, static_cast<int32_t>(c.outline.size()), c.scale), c.text)
            << c.text;
}

TEST_F(Measures, GetMOffsetOutlineMeasuresTheSame) {
    std::vector<PtInfo> moved = closed_rect(100, 100);
    for (auto& p : moved) p = PtInfo{p.x - 5000, p.y + 321};
    EXPECT_EQ(ms.GetM(moved, 5, 1000), "实地面积为699.9平方米");
}

TEST_F(Measures, GetMDegenerateInputs) {
    const auto square = closed_rect(100, 100);
    EXPECT_EQ(ms.GetM(square, 2, 1000), "0");
    EXPECT_EQ(ms.GetM(square, 5, 0), "0");
    EXPECT_EQ(ms.GetM(square, 5, -5), "实地面积为");
    const std::vector<PtInfo> dot = {{7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(ms.GetM(dot, 3, 1000), "");
    // Zero height but some width: a raster of height 0, nothing counted.
    const std::vector<PtInfo> flat = {{0, 0}, {50, 0}, {100, 0}};
    EXPECT_EQ(ms.GetM(flat, 3, 1000), "实地面积为0平方米");
    const std::vector<PtInfo> upright = {{0, 0}, {0, 50}, {0, 100}};
    EXPECT_EQ(ms.GetM(upright, 3, 1000), "实地面积为0平方米");
    // A count beyond the array is an error, not a read outside it.
    EXPECT_THROW(ms.GetM(square, 6, 1000), platform::Error);
}

TEST_F(Measures, GetLineSizeTexts) {
    const std::vector<PtInfo> seg = {{0, 0}, {378, 0}};
    struct Case {
        float scale;
        const char* text;
    };
    const Case cases[] = {
        {500, "图上长度为:10厘米;  实地长度为:50米"},
        {100000, "图上长度为:10厘米;  实地长度为:10千米"},
        {250000, "图上长度为:10厘米;  实地长度为:25千米"},
        {99, "图上长度为:10厘米;  实地长度为:990厘米"},
        {0.5f, "图上长度为:10厘米;  实地长度为:5厘米"},
        {0, "图上长度为:10厘米;  实地长度为:"},
        {-3, "图上长度为:10厘米;  实地长度为:"},
    };
    for (const auto& c : cases) EXPECT_EQ(ms.GetLineSize(seg, 2, c.scale), c.text) << c.text;
}

TEST_F(Measures, GetLineSizeSumsWholePixelSegments) {
    // Each diagonal step counts 1 pixel: 2 pixels = 0.0529 cm, rounded 0.053.
    const std::vector<PtInfo> steps = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(ms.GetLineSize(steps, 3, 500), "图上长度为:0.053厘米;  实地长度为:0.265米");
    EXPECT_EQ(ms.GetLineSize(steps, 1, 500), "0");
    EXPECT_EQ(ms.GetLineSize(steps, 0, 500), "0");
    EXPECT_THROW(ms.GetLineSize(steps, 4, 500), platform::Error);
}

TEST_F(Measures, GetLineSizeMetresAreFloatKilometresDouble) {
    // 100 segments of 37800 pixels: 100000 cm on the map.
    std::vector<PtInfo> line;
    for (int i = 0; i <= 100; ++i) line.push_back({i * 37800, 0});
    // 100000 x 99999 / 100 stays a float: 7 digits, exponent form.
    EXPECT_EQ(ms.GetLineSize(line, 101, 99999), "图上长度为:100000厘米;  实地长度为:9.9999E+07米");
    // 100000 x 2^24 / 100000 becomes a double: written in full.
    EXPECT_EQ(ms.GetLineSize(line, 101, 16777216.0f),
              "图上长度为:100000厘米;  实地长度为:16777216千米");
}

TEST_F(Measures, PixelsPerCentimetreFollowTheScreen) {
    platform::screen::set_dots_per_inch_for_tests(120);  // 12 twips per pixel: 47.25 px/cm
    const std::vector<PtInfo> seg = {{0, 0}, {378, 0}};
    EXPECT_EQ(ms.GetLineSize(seg, 2, 500), "图上长度为:8厘米;  实地长度为:40米");
}

TEST_F(Measures, GetXpointIntersectsTwoLines) {
    const float down_right = ms.getECT(0, 0, 10, 10);
    const float down_left = ms.getECT(10, 0, 0, 10);
    EXPECT_EQ(ms.GETXpoint(down_right, 0, 0, down_left, 10, 0), (PtInfo{5, 5}));
    // The same direction gives the second point.
    EXPECT_EQ(ms.GETXpoint(down_right, 0, 0, down_right, 30, 4), (PtInfo{30, 4}));
    // A first direction near 0 degrees is taken as the horizontal through the
    // first point.
    const float right = ms.getECT(0, 0, 10, 0);
    const float down = ms.getECT(5, 0, 5, 10);
    EXPECT_EQ(ms.GETXpoint(right, 0, 0, down, 5, 5), (PtInfo{5, 0}));
    // Near 180 degrees: (X2, Y1).
    const float left = ms.getECT(0, 0, -10, 0);
    EXPECT_EQ(ms.GETXpoint(left, 3, 7, down, 5, 5), (PtInfo{5, 7}));
    // A direction without a sine cannot be written as x = k y + b.
    EXPECT_THROW(ms.GETXpoint(0.0f, 0, 0, down, 5, 5), platform::Error);
}

TEST_F(Measures, MembersAgreeWithTheSharedFunctions) {
    EXPECT_EQ(ms.getECT(3, 4, -7, 9), geometry::getECT(3, 4, -7, 9));
    EXPECT_EQ(ms.GETsize(0, 0, 2, 2), 3.0f);
    EXPECT_EQ(ms.GETpoint(ms.getECT(0, 0, 0, 10), 4, 4, 0.0f), (PtInfo{4, 4}));
}

}  // namespace
