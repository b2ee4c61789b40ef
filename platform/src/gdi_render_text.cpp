// The raster back end's text: laid out by Qt once per text and font, drawn
// without antialiasing.
#include <QTextLayout>
#include <algorithm>

#include "gdi_render.h"

namespace platform::gdi::detail {

namespace {

// Texts that lay out the same way as one line of a QTextLayout and through
// QPainter::drawText: no control characters, nothing written right to left,
// no decoration lines.
bool lays_out_simply(const FontData& font, const QString& q) {
    if (font.font.underline() || font.font.strikeOut() || font.font.overline()) return false;
    for (QChar ch : q) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
        if (u >= 0x0590 && u < 0x0900) return false;   // Hebrew, Arabic, Syriac, Thaana, N'Ko ...
        if (u >= 0x200B && u < 0x2070) {               // marks that steer direction or joining
            if (u <= 0x200F || (u >= 0x202A && u <= 0x202E) || u >= 0x2066) return false;
        }
        if (u >= 0xFB1D && u < 0xFE00) return false;   // Hebrew and Arabic presentation forms
        if (u >= 0xFE70 && u < 0xFF00) return false;
        if (ch.isSurrogate()) return false;
    }
    return true;
}

// The glyphs of a short text in a font, laid out once.
std::shared_ptr<const TextGlyphs> glyphs_of(const FontData& font, const std::string& text, const QString& q) {
    constexpr size_t kKeep = 4096;
    {
        std::lock_guard lock(font.widths_mutex);
        auto it = font.glyphs.find(text);
        if (it != font.glyphs.end()) return it->second;
    }
    auto g = std::make_shared<TextGlyphs>();
    QTextLayout layout(q, font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        g->runs = layout.glyphRuns();
        g->ascent = line.ascent();
    }
    std::lock_guard lock(font.widths_mutex);
    if (font.glyphs.size() >= kKeep) font.glyphs.clear();
    return font.glyphs.emplace(text, std::move(g)).first->second;
}

}  // namespace

void render_text(Canvas& c, const Style& s, int64_t x, int64_t y, const std::string& text) {
    if (!s.font || text.empty()) return;
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const Size size = measure_text(*s.font, text);
    // Anything that could reach the canvas lies within the text's diagonal of the anchor.
    const int64_t reach = static_cast<int64_t>(size.cx) + size.cy + 2;
    if (x - reach > c.width() || y - reach > c.height() || x + reach < 0 || y + reach < 0) return;
    QPainter& p = c.painter();
    const int angle = s.font->spec.escapement;
    if (angle % 3600 == 0 && text.size() <= 64 && lays_out_simply(*s.font, q)) {
        // Short texts are drawn again and again (a map draws its labels one
        // character at a time): their shaping is kept with the font, and the
        // opaque cell is filled here.
        if (s.bk_mode != BkTransparent && size.cx > 0 && size.cy > 0) {
            const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
            const int64_t r = std::min<int64_t>(x + size.cx, c.width()), b = std::min<int64_t>(y + size.cy, c.height());
            if (l < r && t < b) {
                const uint32_t ground = to_pixel(s.bk_colour);
                c.prepare_direct();
                for (int64_t row = t; row < b; ++row) {
                    uint32_t* line = c.row(static_cast<int>(row));
                    std::fill(line + l, line + r, ground);
                }
            }
        }
        const std::shared_ptr<const TextGlyphs> g = glyphs_of(*s.font, text, q);
        if (g->runs.isEmpty()) return;
        p.setPen(QColor::fromRgb(to_pixel(s.text_colour)));
        p.translate(static_cast<double>(x), static_cast<double>(y));
        const QPointF at(0, s.font->ascent - g->ascent);
        for (const QGlyphRun& run : g->runs) p.drawGlyphRun(at, run);
        p.resetTransform();
        return;
    }
    p.save();
    p.translate(static_cast<double>(x), static_cast<double>(y));
    if (angle % 3600 != 0) p.rotate(-angle / 10.0);
    if (s.bk_mode != BkTransparent) p.fillRect(QRect(0, 0, size.cx, size.cy), QColor::fromRgb(to_pixel(s.bk_colour)));
    p.setFont(s.font->font);
    p.setPen(QColor::fromRgb(to_pixel(s.text_colour)));
    p.drawText(QPointF(0, s.font->ascent), q);
    p.restore();
}

}  // namespace platform::gdi::detail
