// The fast row fill of the raster back end against the brush's pixel-by-pixel
// definition: every brush kind (solid, each hatch, patterns of tile sizes that
// take the 8-pixel row and of sizes that do not), both background modes and
// every mix mode, over runs that start at every phase of the tile, on negative
// rows and columns too, with one filler going back and forth between rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gdi_render.h"

namespace {

using namespace platform;
using namespace platform::gdi;
using namespace platform::gdi::detail;

// A tile of pseudo-random pixels, alpha bytes included (a brush's pixels
// always come out opaque).
QImage random_tile(int w, int h, std::mt19937& rng) {
    QImage tile(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(tile.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = static_cast<uint32_t>(rng());
    }
    return tile;
}

struct BrushCase {
    std::string name;
    BrushData brush;
};

std::vector<BrushCase> brush_cases(std::mt19937& rng) {
    std::vector<BrushCase> cases;
    cases.push_back({"solid", BrushData{BrushKind::Solid, 0, 0x123456, QImage()}});
    cases.push_back({"null", BrushData{BrushKind::Null, 0, 0x123456, QImage()}});
    for (int32_t h = HatchHorizontal; h <= HatchDiagCross; ++h)
        cases.push_back({"hatch " + std::to_string(h), BrushData{BrushKind::Hatch, h, 0x0000FF, QImage()}});
    const int sizes[][2] = {{8, 8}, {1, 1}, {2, 4}, {4, 8}, {8, 3}, {3, 5}, {13, 7}, {16, 16}, {9, 1}};
    for (const auto& s : sizes)
        cases.push_back({"pattern " + std::to_string(s[0]) + "x" + std::to_string(s[1]),
                         BrushData{BrushKind::Pattern, 0, 0, random_tile(s[0], s[1], rng)}});
    return cases;
}

TEST(BrushRows, FillsEveryRunAsTheBrushPutsItsPixels) {
    std::mt19937 rng(20);
    constexpr int kMargin = 64;  // columns -64..-1 of the test row exist
    constexpr int kWidth = 160;
    for (const BrushCase& bc : brush_cases(rng)) {
        for (const int32_t bk_mode : {BkOpaque, BkTransparent}) {
            for (int32_t mix = MixBlack; mix <= MixWhite; ++mix) {
                // A band's rows start lower on its surface: 13 is off every tile's height.
                const int phase = mix % 2 ? 13 : 0;
                SCOPED_TRACE(bc.name + (bk_mode == BkOpaque ? " opaque" : " transparent") + " mix " +
                             std::to_string(mix) + " row phase " + std::to_string(phase));
                Style style;
                style.brush = &bc.brush;
                style.mix = mix;
                style.bk_mode = bk_mode;
                style.bk_colour = 0x00C0FFEE;
                BrushSampler sampler(&bc.brush, style);
                sampler.row_phase = phase;
                RowFiller filler(sampler, mix);
                // One row per device row -20..19, each starting from its own
                // pseudo-random pixels, the rows met in a shuffled order and
                // each more than once.
                std::vector<std::vector<uint32_t>> fast(40), slow(40);
                for (int i = 0; i < 40; ++i) {
                    fast[i].resize(kMargin + kWidth);
                    for (uint32_t& p : fast[i]) p = static_cast<uint32_t>(rng()) | 0xFF000000u;
                    slow[i] = fast[i];
                }
                for (int run = 0; run < 200; ++run) {
                    const int row = static_cast<int>(rng() % 40);
                    const int y = row - 20;
                    const int from = static_cast<int>(rng() % 100) - kMargin;
                    const int length = run % 4 == 0 ? 1 + static_cast<int>(rng() % 90) : 1 + static_cast<int>(rng() % 12);
                    const int to = std::min(from + length - 1, kWidth - 1);
                    filler.fill(fast[row].data() + kMargin, y, from, to);
                    uint32_t* line = slow[row].data() + kMargin;
                    for (int x = from; x <= to; ++x) {
                        uint32_t src;
                        if (sampler.sample(x, y, src)) line[x] = apply_mix(mix, src, line[x]);
                    }
                }
                for (int i = 0; i < 40; ++i)
                    for (int x = 0; x < kMargin + kWidth; ++x)
                        ASSERT_EQ(fast[i][x], slow[i][x]) << "row " << i - 20 << " column " << x - kMargin;
            }
        }
    }
}

// A pattern repeats from the device's (0, 0) to the left and up as well.
TEST(BrushRows, PatternTilesRepeatBeforeTheOrigin) {
    std::mt19937 rng(7);
    const BrushData brush{BrushKind::Pattern, 0, 0, random_tile(3, 5, rng)};
    Style style;
    const BrushSampler sampler(&brush, style);
    for (int y = -11; y <= 11; ++y)
        for (int x = -7; x <= 7; ++x) {
            uint32_t at = 0, again = 0;
            ASSERT_TRUE(sampler.sample(x, y, at));
            ASSERT_TRUE(sampler.sample(x + 3 * 4, y + 5 * 3, again));
            EXPECT_EQ(at, again) << x << ", " << y;
            EXPECT_EQ(at, brush.pattern.pixel((x + 30) % 3, (y + 50) % 5) | 0xFF000000u) << x << ", " << y;
        }
}

}  // namespace
