#pragma once
// A readable view of a closed recording, for tests that compare drawing against
// exact commands (points, pens, brushes) rather than pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

struct PenInfo {
    int32_t style = PenSolid;
    int32_t width = 1;
    Colour colour = 0;
    friend bool operator==(const PenInfo&, const PenInfo&) = default;
};

enum class BrushKind : int32_t { Solid, Hatch, Pattern, Null };

struct BrushInfo {
    BrushKind kind = BrushKind::Solid;
    int32_t hatch = 0;  // HatchStyle for BrushKind::Hatch
    Colour colour = 0;
    friend bool operator==(const BrushInfo&, const BrushInfo&) = default;
};

enum class CommandKind : int32_t {
    MoveTo,
    LineTo,
    Polyline,
    Polygon,
    Rectangle,   // points: top-left, bottom-right
    Ellipse,     // points: top-left, bottom-right
    FillRegion,  // region: the region's rectangles are not listed; brush set
    FillRect,
    TextOut,     // points: the anchor; text
    SetPixel,    // points: the pixel; colour
    Blit,        // points: dest top-left, dest size, source top-left, source size
    Play,        // points: the place it is played at; nested: the recording
};

// Modes of a command that its recording never set: playing takes them from the
// DC it plays on (a recording played into another passes its own on).
enum RecordedInherit : int32_t {
    InheritsMixMode = 1,
    InheritsBackgroundMode = 2,
    InheritsBackgroundColour = 4,
    InheritsTextColour = 8,
    InheritsFillMode = 16,
};

// One drawing command with the state it was drawn with.
struct RecordedCommand {
    CommandKind kind = CommandKind::Polyline;
    std::vector<Point> points;
    PenInfo pen;
    BrushInfo brush;
    int32_t mix_mode = MixCopyPen;
    int32_t background_mode = BkOpaque;
    Colour background_colour = 0xFFFFFF;
    Colour text_colour = 0;
    int32_t fill_mode = FillAlternate;
    // RecordedInherit bits of the modes above that are only defaults here, to be
    // taken from the DC the recording is played on.
    int32_t inherits = 0;
    Colour colour = 0;  // SetPixel
    std::string text;   // TextOut (UTF-8)
    FontSpec font;      // TextOut
    Handle nested = kNoHandle;  // Play
};

// The commands of a closed recording in drawing order. With `flatten`, nested
// recordings are expanded in place (and no Play entries appear).
std::vector<RecordedCommand> metafile_commands(Handle metafile, bool flatten = true);

}  // namespace platform::gdi
