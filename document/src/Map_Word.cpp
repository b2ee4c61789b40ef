#include "document/Map_Word.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <string>
#include <string_view>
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

// Character i of a text as it is drawn: as the ANSI code page holds it ("?"
// for one it cannot).
std::string drawn_character(const std::u32string& characters, size_t i) {
    const std::string ansi = platform::codepage::utf8_to_gbk(platform::codepage::from_u32(characters.substr(i, 1)));
    return platform::codepage::gbk_to_utf8(ansi);
}

}  // namespace

Map_Word::Map_Word() : ShapeObject(records::new_word_info()) {}

void Map_Word::wordM(const records::WordInfo& vNewValue) {
    mRecord = vNewValue;
    mRecord.size = std::clamp(mRecord.size, kMinSize, kMaxSize);
    record_changed();
}

void Map_Word::exchange_record(records::WordInfo& other) {
    ShapeObject::exchange_record(other);
    mRecord.size = std::clamp(mRecord.size, kMinSize, kMaxSize);
}

int32_t Map_Word::DRmpWORD() {
    return record_with([this] {
        const gdi::FontSpec spec = font_for(0.0f, mRecord.size, mRecord.fontName);
        const records::WordInfo& r = mRecord;
        // Each character is drawn at its point: every point up to the count
        // must be there.
        if (!r.text.empty() && r.count > 0 && static_cast<size_t>(r.count) > r.points.items().size())
            point_at(r.points, r.count - 1);
        return std::pair(text_reach(r, spec), [record = mRecord, spec](platform::Handle dc) {
            draw_text(dc, record.text, record.points, record.count, record.color, spec, record.opaque);
        });
    });
}

gdi::FontSpec Map_Word::font_for(float angle, int32_t size, const std::string& fontName) {
    mLogFont = log_font_for(angle, size, fontName);
    return spec_of(mLogFont);
}

LogFont Map_Word::log_font_for(float angle, int32_t size, const std::string& fontName) {
    LogFont f;
    const double tppY = platform::screen::twips_per_pixel_y();
    f.lfHeight = platform::round_half_even((-20.0 * size) / tppY);
    f.lfEscapement = platform::round_half_even(static_cast<double>(angle) * 10.0);
    f.lfWeight = 400;
    f.lfCharSet = 1;
    f.lfQuality = 250;
    // The face in the ANSI code page, cut to 31 bytes and NUL-terminated.
    const std::string face = platform::codepage::utf8_to_gbk(fontName);
    const size_t faceBytes = std::min(face.size(), f.lfFaceName.size() - 1);
    std::memcpy(f.lfFaceName.data(), face.data(), faceBytes);
    return f;
}

gdi::FontSpec Map_Word::spec_of(const LogFont& f) {
    gdi::FontSpec spec;
    spec.height = f.lfHeight;
    spec.width = f.lfWidth;
    spec.escapement = f.lfEscapement;
    spec.weight = f.lfWeight;
    spec.italic = f.lfItalic != 0;
    spec.underline = f.lfUnderline != 0;
    spec.strike_out = f.lfStrikeOut != 0;
    spec.charset = f.lfCharSet;
    spec.face = platform::codepage::gbk_to_utf8(std::string(f.lfFaceName.data()));
    return spec;
}

void Map_Word::make_fonts_ahead(const std::vector<const records::WordInfo*>& texts) {
    // The characters each size and face will draw, each once, in the order met.
    struct Drawn {
        std::unordered_set<char32_t> seen;
        std::u32string characters;
    };
    // By face, then size: the texts are many, their faces few.
    std::unordered_map<std::string_view, std::map<int32_t, Drawn>> fonts;
    for (const records::WordInfo* r : texts) {
        // What a recording draws: nothing for a deleted or empty text, or one
        // that counts more points than it holds.
        if (r->deleted != 0 || r->text.empty() || r->count <= 0 ||
            static_cast<size_t>(r->count) > r->points.items().size())
            continue;
        Drawn& d = fonts[r->fontName][r->size];
        const std::u32string characters = platform::codepage::to_u32(r->text);
        for (size_t i = 0; i < std::min(characters.size(), static_cast<size_t>(r->count)); ++i)
            if (d.seen.insert(characters[i]).second) d.characters.push_back(characters[i]);
    }
    // The fonts mostly draw the same few characters.
    std::unordered_map<char32_t, std::string> asDrawn;
    for (const auto& [face, sizes] : fonts) {
        for (const auto& [size, d] : sizes) {
            std::vector<std::string> drawn;
            drawn.reserve(d.characters.size());
            for (size_t i = 0; i < d.characters.size(); ++i) {
                auto it = asDrawn.find(d.characters[i]);
                if (it == asDrawn.end())
                    it = asDrawn.emplace(d.characters[i], drawn_character(d.characters, i)).first;
                drawn.push_back(it->second);
            }
            gdi::make_font_ahead(spec_of(log_font_for(0.0f, size, std::string(face))), drawn);
        }
    }
}

void Map_Word::draw_text(platform::Handle hdc, const std::string& text,
                         const records::VbArray<records::PtInfo>& points, int32_t count,
                         records::Colour color, const gdi::FontSpec& spec, records::Flag opaque) {
    if (text.empty()) return;
    SelectedFont selected(hdc, gdi::create_font(spec));
    gdi::set_text_colour(hdc, color);
    if (opaque == 0) gdi::set_background_mode(hdc, gdi::BkTransparent);

    const std::u32string characters = platform::codepage::to_u32(text);
    for (int32_t i = 0; i < count; ++i) {
        const records::PtInfo& at = point_at(points, i);
        if (static_cast<size_t>(i) >= characters.size()) continue;
        gdi::text_out(hdc, at.x, at.y, drawn_character(characters, static_cast<size_t>(i)));
    }
}

gdi::Rect Map_Word::text_reach(const records::WordInfo& r, const gdi::FontSpec& spec) {
    if (r.text.empty() || r.count <= 0) return {};
    // A character's cell lies right of and below its point, a character
    // height tall and at most two wide; a glyph may reach out of its cell by
    // less than another height.
    const int64_t h = std::abs(int64_t{spec.height}) + 2;
    const size_t n = std::min(static_cast<size_t>(r.count), r.points.items().size());
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        const records::PtInfo& at = r.points.items()[i];
        left = std::min(left, at.x - h), top = std::min(top, at.y - h);
        right = std::max(right, at.x + 3 * h), bottom = std::max(bottom, at.y + 2 * h);
    }
    if (n == 0) return {};
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return gdi::Rect{clamp(left), clamp(top), clamp(right), clamp(bottom)};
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
