// The ruler: its strip, its ticks and its ground-distance readout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Map_Ms.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/recording.h"

namespace {

namespace gdi = platform::gdi;
using geometry::Map_Ms;
using geometry::PtInfo;

constexpr platform::Colour kGauge = 0xA0A0F0;

struct Drawn {
    std::string text;
    std::vector<gdi::RecordedCommand> commands;
};

Drawn ruler(PtInfo from, PtInfo to, int32_t scale) {
    const platform::Handle rec = gdi::create_recording_dc();
    Map_Ms ms;
    Drawn d;
    d.text = ms.DRruber(rec, {from, to}, scale);
    const platform::Handle mf = gdi::close_recording(rec);
    d.commands = gdi::metafile_commands(mf);
    gdi::delete_metafile(mf);
    return d;
}

struct TextCase {
    PtInfo from, to;
    int32_t scale;
    const char* text;
};

// 378 pixels are 10 cm at 96 dpi; 100 pixels 2.646 cm (2.6455 rounded).
const TextCase kTexts[] = {
    {{0, 100}, {378, 100}, 500, "实地距离为50米"},
    {{0, 100}, {378, 100}, 0, ""},
    {{0, 100}, {378, 100}, -1, "实地距离为"},
    {{0, 100}, {378, 100}, 100000, "实地距离为10千米"},
    {{0, 100}, {378, 100}, 250000, "实地距离为25千米"},
    {{0, 100}, {378, 100}, 99, "实地距离为990厘米"},
    {{0, 100}, {378, 100}, 1, "实地距离为10厘米"},
    {{0, 100}, {378, 100}, 100, "实地距离为10米"},
    {{0, 0}, {100, 0}, 1000, "实地距离为26.46米"},
    {{0, 0}, {100, 0}, 123456, "实地距离为3.267千米"},  // 2.646 x 1.23456 = 3.26664...
    {{0, 0}, {60, 80}, 1000, "实地距离为26.46米"},       // 100 pixels on a slant
    {{5, 5}, {5, 5}, 1000, "实地距离为0米"},
};

TEST(Ruler, ReadoutTexts) {
    for (const TextCase& c : kTexts)
        EXPECT_EQ(ruler(c.from, c.to, c.scale).text, c.text)
            << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ") 1:"
            << c.scale;
}

// The example ruler: a 20-pixel strip above the line in a 2-pixel pen, then
// 10 centimetre ticks of 15 pixels and 50 small ticks of 10, all pointing up,
// every stroke in the gauge colour.
TEST(Ruler, StripAndTicksOfTheExample) {
    const Drawn d = ruler({0, 100}, {378, 100}, 500);
    ASSERT_EQ(d.commands.size(), 1u + 10u + 50u);
    for (const auto& cmd : d.commands) {
        ASSERT_EQ(cmd.kind, gdi::CommandKind::Polyline);
        EXPECT_EQ(cmd.pen.colour, kGauge);
        EXPECT_EQ(cmd.pen.style, gdi::PenSolid);
    }
    const auto& body = d.commands[0];
    EXPECT_EQ(body.pen.width, 2);
    EXPECT_EQ(body.points,
              (std::vector<PtInfo>{{0, 100}, {378, 100}, {378, 80}, {0, 80}, {0, 100}}));

    for (int i = 0; i < 10; ++i) {
        const auto& tick = d.commands[1 + i];
        EXPECT_EQ(tick.pen.width, 1);
        ASSERT_EQ(tick.points.size(), 2u);
        EXPECT_EQ(tick.points[0].y, 100);
        EXPECT_EQ(tick.points[1].y, 85);
        EXPECT_EQ(tick.points[1].x, tick.points[0].x);
    }
    // Ticks at 37.8, 75.6, ... pixels, rounded with halves down.
    EXPECT_EQ(d.commands[1].points[0].x, 38);
    EXPECT_EQ(d.commands[2].points[0].x, 76);
    EXPECT_EQ(d.commands[10].points[0].x, 378);
    for (int i = 0; i < 50; ++i) {
        const auto& tick = d.commands[11 + i];
        ASSERT_EQ(tick.points.size(), 2u);
        EXPECT_EQ(tick.points[1].y, 90);
    }
    EXPECT_EQ(d.commands[11].points[0].x, 8);  // 7.56
    // Every fifth small tick lies on a centimetre tick.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d.commands[11 + 5 * i + 4].points[0], d.commands[1 + i].points[0]) << i;
}

TEST(Ruler, ShortRulersDrawFewerTicks) {
    struct Case {
        int32_t length;
        size_t cmTicks, smallTicks;
    };
    const Case cases[] = {{0, 0, 0}, {7, 0, 0}, {8, 0, 1}, {37, 0, 4}, {38, 1, 5}, {76, 2, 10}};
    for (const Case& c : cases) {
        const Drawn d = ruler({10, 50}, {10 + c.length, 50}, 1000);
        size_t cm = 0, small = 0;
        for (size_t i = 1; i < d.commands.size(); ++i)
            (d.commands[i].points[1].y == 35 ? cm : small)++;
        EXPECT_EQ(cm, c.cmTicks) << c.length;
        EXPECT_EQ(small, c.smallTicks) << c.length;
    }
}

// Drawn from right to left, the strip and the ticks lie below the line; drawn
// downwards, they lie to the right of it (the left of the travel direction).
TEST(Ruler, StripLiesLeftOfTheDirection) {
    const Drawn back = ruler({378, 100}, {0, 100}, 500);
    EXPECT_EQ(back.text, "实地距离为50米");
    EXPECT_EQ(back.commands[0].points,
              (std::vector<PtInfo>{{378, 100}, {0, 100}, {0, 120}, {378, 120}, {378, 100}}));
    EXPECT_EQ(back.commands[1].points[1].y, 115);

    const Drawn down = ruler({50, 0}, {50, 100}, 500);
    EXPECT_EQ(down.commands[0].points[2], (PtInfo{70, 100}));
    EXPECT_EQ(down.commands[0].points[3], (PtInfo{70, 0}));
}

TEST(Ruler, NeedsTwoPoints) {
    Map_Ms ms;
    const platform::Handle rec = gdi::create_recording_dc();
    EXPECT_THROW(ms.DRruber(rec, {PtInfo{1, 1}}, 500), platform::Error);
    gdi::delete_metafile(gdi::close_recording(rec));
}

// The gauge draws with its own pens and gives the DC's pen back.
TEST(Ruler, KeepsTheDcPen) {
    const platform::Handle rec = gdi::create_recording_dc();
    const platform::Handle pen = gdi::current_object(rec, platform::HandleKind::Pen);
    const int pens = platform::live_handle_count(platform::HandleKind::Pen);
    Map_Ms ms;
    ms.DRruber(rec, {PtInfo{0, 0}, PtInfo{200, 90}}, 500);
    EXPECT_EQ(gdi::current_object(rec, platform::HandleKind::Pen), pen);
    EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Pen), pens);
    gdi::delete_metafile(gdi::close_recording(rec));
}

}  // namespace
