#pragma once
// The map's text object: a string drawn one character at a time, each at its
// own stored point (the top-left corner of its character cell), in one font,
// size and colour, on an opaque or a transparent background.
//
// The object never lays a text out: whoever creates or restyles a text sets
// the points. It depends on nothing of the layer, so the text entry control
// draws with it too.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/ShapeObject.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document {

// The font description filled before each recording; fields never set stay 0.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};  // ANSI bytes, NUL-terminated
};

class Map_Word : public ShapeObject<records::WordInfo> {
public:
    Map_Word();

    // A copy of the record.
    records::WordInfo wordM() const { return mRecord; }
    // Replaces the whole record and keeps its size within 5..72; does not
    // re-record.
    void wordM(const records::WordInfo& vNewValue);
    // As the shapes' exchange_record, with the size held as wordM holds it.
    void exchange_record(records::WordInfo& other);

    // Records the text: 1 recorded (an empty text records an empty drawing),
    // 0 after a failure while drawing.
    int32_t DRmpWORD();
    // Plays the recorded drawing into mHdc; nothing for a deleted record.
    // 1, or 0 when playing failed.
    int32_t PAINTword(platform::Handle mHdc) const { return paint_recording(mHdc); }
    // -1 when (X, Y) lies in the box of one of the characters, else 0.
    records::Flag InWord(int32_t X, int32_t Y) const;

    // Starts making the fonts of these texts, and shaping the characters
    // they draw, in the background (platform::gdi::make_font_ahead), so that
    // their first paint need not wait for either: a document calls it with
    // each layer's texts as it reads them.
    static void make_fonts_ahead(const std::vector<const records::WordInfo*>& texts);

private:
    // Fills mLogFont for a text of that size and face and gives its font.
    platform::gdi::FontSpec font_for(float angle, int32_t size, const std::string& fontName);
    // The font description of a text of that size and face, and its font.
    static LogFont log_font_for(float angle, int32_t size, const std::string& fontName);
    static platform::gdi::FontSpec spec_of(const LogFont& f);
    // Draws the characters of text, each at its point, in the font.
    static void draw_text(platform::Handle hdc, const std::string& text,
                          const records::VbArray<records::PtInfo>& points, int32_t count,
                          records::Colour color, const platform::gdi::FontSpec& spec,
                          records::Flag opaque);
    // A box holding everything draw_text draws for the record.
    static platform::gdi::Rect text_reach(const records::WordInfo& r,
                                          const platform::gdi::FontSpec& spec);

    LogFont mLogFont;
};

}  // namespace document
