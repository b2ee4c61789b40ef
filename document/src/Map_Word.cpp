#include "document/Map_Word.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/numeric.h"
#include "platform/screen.h"

namespace document {

namespace gdi = platform::gdi;

namespace {

constexpr int32_t kMinSize = 5;
constexpr int32_t kMaxSize = 72;

// Point i of a text's points, counted from the first element.
const records::PtInfo& point_at(const records::VbArray<records::PtInfo>& points, int32_t i) {
    const std::vector<records::PtInfo>& held = points.items();
    if (i < 0 || static_cast<size_t>(i) >= held.size())
        throw platform::Error("subscript out of range: the text has no point " +
                              std::to_string(i));
    return held[static_cast<size_t>(i)];
}

// Selects a font into a DC for the life of the guard, then selects the
// previous one back and deletes its own.
class SelectedFont {
public:
    SelectedFont(platform::Handle dc, platform::Handle font) : dc_(dc), font_(font) {
        if (font_ != platform::kNoHandle) previous_ = gdi::select_object(dc_, font_);
    }
    ~SelectedFont() {
        if (previous_ != platform::kNoHandle) gdi::select_object(dc_, previous_);
        if (font_ != platform::kNoHandle) gdi::delete_object(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    platform::Handle dc_;
    platform::Handle font_;
    platform::Handle previous_ = platform::kNoHandle;
};

}  // namespace

Map_Word::Map_Word() : ShapeObject(records::new_word_info()) {}

void Map_Word::wordM(const records::WordInfo& vNewValue) {
    mRecord = vNewValue;
    mRecord.size = std::clamp(mRecord.size, kMinSize, kMaxSize);
}

int32_t Map_Word::DRmpWORD() {
    return record_with([this](platform::Handle dc) {
        DRwordText(dc, mRecord.text, mRecord.points, mRecord.count, mRecord.color, 0.0f,
                   mRecord.size, mRecord.fontName, mRecord.opaque);
    });
}

void Map_Word::DRwordText(platform::Handle hdc, const std::string& text,
                          const records::VbArray<records::PtInfo>& points, int32_t count,
                          records::Colour color, float angle, int32_t size,
                          const std::string& fontName, records::Flag opaque) {
    if (text.empty()) return;

    const double tppY = platform::screen::twips_per_pixel_y();
    mLogFont.lfHeight = platform::round_half_even((-20.0 * size) / tppY);
    mLogFont.lfEscapement = platform::round_half_even(static_cast<double>(angle) * 10.0);
    mLogFont.lfWeight = 400;
    mLogFont.lfItalic = 0;
    mLogFont.lfUnderline = 0;
    mLogFont.lfStrikeOut = 0;
    mLogFont.lfCharSet = 1;
    mLogFont.lfOutPrecision = 0;
    mLogFont.lfClipPrecision = 0;
    mLogFont.lfQuality = 250;
    mLogFont.lfPitchAndFamily = 0;
    // The face in the ANSI code page, cut to 31 bytes and NUL-terminated.
    const std::string face = platform::codepage::utf8_to_gbk(fontName);
    const size_t faceBytes = std::min(face.size(), mLogFont.lfFaceName.size() - 1);
    mLogFont.lfFaceName.fill('\0');
    std::memcpy(mLogFont.lfFaceName.data(), face.data(), faceBytes);

    gdi::FontSpec spec;
    spec.height = mLogFont.lfHeight;
    spec.width = mLogFont.lfWidth;
    spec.escapement = mLogFont.lfEscapement;
    spec.weight = mLogFont.lfWeight;
    spec.italic = mLogFont.lfItalic != 0;
    spec.underline = mLogFont.lfUnderline != 0;
    spec.strike_out = mLogFont.lfStrikeOut != 0;
    spec.charset = mLogFont.lfCharSet;
    spec.face = platform::codepage::gbk_to_utf8(std::string(mLogFont.lfFaceName.data()));

    SelectedFont selected(hdc, gdi::create_font(spec));
    gdi::set_text_colour(hdc, color);
    if (opaque == 0) gdi::set_background_mode(hdc, gdi::BkTransparent);

    const std::u32string characters = platform::codepage::to_u32(text);
    for (int32_t i = 0; i < count; ++i) {
        const records::PtInfo& at = point_at(points, i);
        if (static_cast<size_t>(i) >= characters.size()) continue;
        // The character as the ANSI code page holds it ("?" for one it cannot).
        const std::string ansi = platform::codepage::utf8_to_gbk(
            platform::codepage::from_u32(characters.substr(static_cast<size_t>(i), 1)));
        gdi::text_out(hdc, at.x, at.y, platform::codepage::gbk_to_utf8(ansi));
    }
}

records::Flag Map_Word::InWord(int32_t X, int32_t Y) const {
    const double tppX = platform::screen::twips_per_pixel_x();
    const double tppY = platform::screen::twips_per_pixel_y();
    const double width = mRecord.size * 15.0 / tppX;
    const double below = mRecord.size * 20.0 / tppY;
    for (int32_t i = 0; i < mRecord.count; ++i) {
        const records::PtInfo& at = point_at(mRecord.points, i);
        // The box reaches 18 pixels above the cell's top.
        if (X >= at.x && X <= at.x + width && Y >= at.y - 18.0 && Y <= at.y + below)
            return records::kTrue;
    }
    return records::kFalse;
}

}  // namespace document
