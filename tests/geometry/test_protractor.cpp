// The protractor: its readout in degrees and its strokes.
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

Drawn protractor(PtInfo centre, PtInfo rim) {
    const platform::Handle rec = gdi::create_recording_dc();
    Map_Ms ms;
    Drawn d;
    d.text = ms.DRcircletool(rec, {centre, rim});
    const platform::Handle mf = gdi::close_recording(rec);
    d.commands = gdi::metafile_commands(mf);
    gdi::delete_metafile(mf);
    return d;
}

// Degrees from the float direction with pi taken as 3.14, written with up to
// 15 significant digits: straight right is never exactly 0.
TEST(Protractor, ReadoutTexts) {
    const std::pair<PtInfo, const char*> cases[] = {
        {{10, 10}, "45.0228259062311度"},
        {{10, 0}, "0.000100050711970056度"},
        {{0, 10}, "90.0457474836119度"},
        {{0, -10}, "270.137030607576度"},
    };
    for (const auto& [rim, text] : cases)
        EXPECT_EQ(protractor({0, 0}, rim).text, text) << rim.x << "," << rim.y;
    // The readout depends on the direction only.
    EXPECT_EQ(protractor({200, 300}, {300, 400}).text, "45.0228259062311度");
}

// 5 spokes, 13 long ticks, 37 short ticks, the rim and the centre mark, all
// 1-pixel strokes in the gauge colour.
TEST(Protractor, Strokes) {
    const PtInfo c{200, 150};
    const Drawn d = protractor(c, {300, 150});  // radius 100
    ASSERT_EQ(d.commands.size(), 5u + 13u + 37u + 2u);
    for (const auto& cmd : d.commands) {
        ASSERT_EQ(cmd.kind, gdi::CommandKind::Polyline);
        EXPECT_EQ(cmd.pen.colour, kGauge);
        EXPECT_EQ(cmd.pen.width, 1);
        EXPECT_EQ(cmd.pen.style, gdi::PenSolid);
    }
    // Spokes from the rim to the centre: right, down, left, up, and right again.
    const PtInfo spokeEnds[] = {{300, 150}, {200, 250}, {100, 150}, {200, 50}, {300, 150}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.commands[i].points, (std::vector<PtInfo>{spokeEnds[i], c})) << i;
    }
    // Long ticks reach 20 pixels in, short ones 10.
    EXPECT_EQ(d.commands[5].points, (std::vector<PtInfo>{{300, 150}, {280, 150}}));
    EXPECT_EQ(d.commands[5 + 3].points, (std::vector<PtInfo>{{200, 250}, {200, 230}}));
    EXPECT_EQ(d.commands[18].points, (std::vector<PtInfo>{{300, 150}, {290, 150}}));
    EXPECT_EQ(d.commands[18 + 9].points, (std::vector<PtInfo>{{200, 250}, {200, 240}}));

    // The rim: 38 points through the outer ends of the short ticks, closed.
    const auto& rim = d.commands[55].points;
    ASSERT_EQ(rim.size(), 38u);
    for (int i = 0; i < 37; ++i) EXPECT_EQ(rim[i], d.commands[18 + i].points[0]) << i;
    EXPECT_EQ(rim[37], rim[0]);
    // The centre mark: a diamond of radius 10, closed.
    EXPECT_EQ(d.commands[56].points,
              (std::vector<PtInfo>{{210, 150}, {200, 160}, {190, 150}, {200, 140}, {210, 150},
                                   {210, 150}}));
}

// Radius 0: everything collapses onto the centre; nothing fails.
TEST(Protractor, RadiusZero) {
    const Drawn d = protractor({50, 50}, {50, 50});
    EXPECT_EQ(d.text, "270.137030607576度");  // 270.0001 degrees, as straight up
    EXPECT_FALSE(d.commands.empty());
}

TEST(Protractor, NeedsTwoPoints) {
    Map_Ms ms;
    const platform::Handle rec = gdi::create_recording_dc();
    EXPECT_THROW(ms.DRcircletool(rec, {}), platform::Error);
    gdi::delete_metafile(gdi::close_recording(rec));
}

}  // namespace
