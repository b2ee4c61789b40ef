// MapPUB: byte length, polygon probes and the colour split.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "geometry/MapPUB.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/handles.h"

namespace {

using geometry::MapPUB;
using geometry::PtInfo;
using geometry::RgbInfo;
namespace gdi = platform::gdi;

TEST(MapPUBStrlen, CountsBytesInTheAnsiCodePage) {
    MapPUB pub;
    EXPECT_EQ(pub.strlen(""), 0);
    EXPECT_EQ(pub.strlen("ab"), 2);
    EXPECT_EQ(pub.strlen("中文"), 4);
    EXPECT_EQ(pub.strlen("实地面积为abc"), 13);
}

TEST(MapPUBStrlen, MoreThan32767BytesIsAnOverflow) {
    MapPUB pub;
    EXPECT_EQ(pub.strlen(std::string(32767, 'a')), 32767);
    EXPECT_THROW(pub.strlen(std::string(32768, 'a')), platform::Error);
    std::string chinese;
    for (int i = 0; i < 16384; ++i) chinese += "图";
    EXPECT_THROW(pub.strlen(chinese), platform::Error);
}

// A square polygon and the pixels its region holds, as the platform fills it.
class MapPUBProbe : public testing::Test {
protected:
    void SetUp() override {
        square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
        const platform::Handle rgn =
            gdi::create_polygon_region(square.data(), 4, gdi::FillAlternate);
        ASSERT_NE(rgn, platform::kNoHandle);
        ASSERT_NE(gdi::region_box(rgn, &box), gdi::RegionNull);
        gdi::delete_object(rgn);
        regions_before = platform::live_handle_count(platform::HandleKind::Region);
    }
    void TearDown() override {
        EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Region), regions_before);
    }
    std::vector<PtInfo> square;
    gdi::Rect box;  // right and bottom excluded
    int regions_before = 0;
    MapPUB pub;
};

TEST_F(MapPUBProbe, ProbeReachesOnePixelLeftAndUp) {
    const int32_t firstX = box.left, firstY = box.top;
    const int32_t lastX = box.right - 1, lastY = box.bottom - 1;
    struct Case {
        int32_t x, y;
        int16_t hit;
    };
    const Case cases[] = {
        {15, 15, -1},
        {firstX, firstY, -1},
        {lastX, lastY, -1},
        {lastX + 1, 15, -1},      // one right of the last pixel still hits
        {15, lastY + 1, -1},      // one below the last pixel still hits
        {lastX + 1, lastY + 1, -1},
        {lastX + 2, 15, 0},
        {15, lastY + 2, 0},
        {firstX - 1, 15, 0},      // one left of the first pixel misses
        {15, firstY - 1, 0},      // one above the first pixel misses
        {100, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pub.IFptINrgn(c.x, c.y, square, 4), c.hit) << c.x << "," << c.y;
}

TEST_F(MapPUBProbe, ClosingPointAndLowerIndicesOnly) {
    std::vector<PtInfo> closed = square;
    closed.push_back(square[0]);
    EXPECT_EQ(pub.IFptINrgn(15, 15, closed, 5), -1);
    // Only the first CHPTI points count, whatever the array holds beyond.
    std::vector<PtInfo> longer = square;
    longer.push_back({500, 500});
    EXPECT_EQ(pub.IFptINrgn(300, 300, longer, 4), 0);
}

TEST_F(MapPUBProbe, PolygonWithoutAreaNeverHits) {
    const std::vector<PtInfo> line = {{0, 0}, {10, 10}, {20, 20}};
    EXPECT_EQ(pub.IFptINrgn(10, 10, line, 3), 0);
    EXPECT_EQ(pub.IFptINrgn(15, 15, square, 2), 0);
    EXPECT_EQ(pub.IFptINrgn(15, 15, square, 0), 0);
    EXPECT_EQ(pub.IFptINrgn(15, 15, square, -3), 0);
}

TEST_F(MapPUBProbe, FailuresGiveFalseAndReleaseTheRegion) {
    // A count beyond the array.
    EXPECT_EQ(pub.IFptINrgn(15, 15, square, 9), 0);
    const std::vector<PtInfo> none;
    EXPECT_EQ(pub.IFptINrgn(0, 0, none, 3), 0);
    // A probe coordinate that overflows.
    EXPECT_EQ(pub.IFptINrgn(2147483647, 15, square, 4), 0);
    EXPECT_EQ(pub.IFptINrgn(15, -2147483647 - 1, square, 4), 0);
}

TEST_F(MapPUBProbe, AllPointsTest) {
    const std::vector<PtInfo> inside = {{12, 12}, {15, 18}, {18, 11}};
    const std::vector<PtInfo> lastOut = {{12, 12}, {15, 18}, {40, 11}};
    const std::vector<PtInfo> firstOut = {{40, 12}, {15, 18}, {18, 11}};
    const std::vector<PtInfo> none;
    EXPECT_EQ(pub.IFrgnINrgn(inside, 3, square, 4), -1);
    EXPECT_EQ(pub.IFrgnINrgn(lastOut, 3, square, 4), 0);
    EXPECT_EQ(pub.IFrgnINrgn(lastOut, 2, square, 4), -1);  // only mpti points
    EXPECT_EQ(pub.IFrgnINrgn(firstOut, 3, square, 4), 0);
    EXPECT_EQ(pub.IFrgnINrgn(none, 0, square, 4), -1);
    EXPECT_EQ(pub.IFrgnINrgn(none, -2, square, 4), -1);
    // Counts beyond the arrays fail without reading outside them.
    EXPECT_EQ(pub.IFrgnINrgn(inside, 4, square, 4), 0);
    EXPECT_EQ(pub.IFrgnINrgn(inside, 3, square, 7), 0);
    // Against a polygon without area every point misses.
    EXPECT_EQ(pub.IFrgnINrgn(inside, 3, square, 2), 0);
}

TEST(MapPUBGetcolor, SplitsTheChannels) {
    struct Case {
        int32_t colour;
        RgbInfo rgb;
    };
    const Case cases[] = {
        {0xFF8040, {64, 128, 255}},
        {0, {0, 0, 0}},
        {0x123456, {0x56, 0x34, 0x12}},
        {0xFFFFFF, {255, 255, 255}},
        {0xA0A0F0, {240, 160, 160}},
        {-1, {255, -1, 255}},  // outside the colour range: green keeps the sign
    };
    MapPUB pub;
    for (const auto& c : cases) {
        const RgbInfo got = pub.Getcolor(c.colour);
        EXPECT_EQ(got, c.rgb) << std::hex << c.colour << ": " << got.R << " " << got.G << " "
                              << got.B;
    }
}

TEST(MapPUBGetSureLng, ExactHalvesRoundDown) {
    MapPUB pub;
    const float values[] = {0.5f, 0.51f, -0.5f, 3.0f, -0.49f, 2.5f, -2.5f, 2.6f, -2.4f, -2.6f};
    const int32_t expected[] = {0, 1, -1, 3, 0, 2, -3, 3, -2, -3};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(pub.GetSureLng(values[i]), expected[i]) << values[i];
    EXPECT_THROW(pub.GetSureLng(5.0e9f), platform::Error);
}

}  // namespace
