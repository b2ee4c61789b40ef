// The raster back end's text: shaped by Qt once per text and font in the
// font's own engine, drawn without antialiasing.
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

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

// Lays a text out as one line, left to right, and returns that line.
QTextLine one_line(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

// A layout's width as QFontMetrics gives it: the advances of all its glyphs
// (trailing blanks included), rounded half up.
int rounded_width(qreal advance) {
    const int64_t v = std::llround(advance * 64);
    return static_cast<int>((v + 32) >> 6);
}

constexpr size_t kShapedText = 64;  // longer texts are measured and drawn afresh

// The elements of all fonts' kept outlines (24 bytes each): about 48 MB at most.
constexpr size_t kKeepOutlineElements = size_t{1} << 21;
std::atomic<size_t> kept_outline_elements{0};

// A path builds what the raster engine reads of it (its vector form and the
// box of its points) the first time it is filled, in data its copies share:
// threads filling copies of one path at once for the first time would build it
// at once, and one could draw through the other's half-made or freed form. It
// is filled here once, before any thread is given it, so that they only read it.
void ready_to_share(const QPainterPath& path) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    QPainter p(&pixel);
    p.fillPath(path, Qt::black);
    p.end();
    (void)path.boundingRect();
    (void)path.controlPointRect();
}

// The glyphs of a simple text of up to kShapedText bytes, shaped in the
// font's own engine once and kept with the font.
std::shared_ptr<const TextGlyphs> glyphs_of(const FontData& font, const std::string& text, const QString& q) {
    constexpr size_t kKeep = 4096;
    assert(text.size() <= kShapedText);
    TextShapes& kept = *font.shapes;
    {
        std::lock_guard lock(kept.mutex);
        auto it = kept.glyphs.find(text);
        if (it != kept.glyphs.end()) return it->second;
    }
    auto g = std::make_shared<TextGlyphs>();
    {
        std::lock_guard lock(text_lock());
        QTextLayout layout(q);
        layout.setRawFont(font.face);
        const QTextLine line = one_line(layout);
        if (line.isValid() && font.face.isValid()) {
            g->runs = layout.glyphRuns();
            // A character the face lacks comes from another face, found by
            // this thread: such a text keeps to the thread that draws it.
            g->shared = std::all_of(g->runs.cbegin(), g->runs.cend(),
                                    [&](const QGlyphRun& run) { return run.rawFont() == font.face; });
            g->ascent = line.ascent();
            g->width = rounded_width(line.cursorToX(static_cast<int>(q.size())));
        }
        if (!g->shared) g->runs.clear();
        if (g->shared && font.fills_outlines) {
            // As the raster engine fills them: the glyphs' outlines at their
            // drawn positions (whole 64ths, so placing them adds no rounding)
            // in one path, nonzero winding.
            g->outline.setFillRule(Qt::WindingFill);
            const QPointF at(0, font.ascent - g->ascent);
            for (const QGlyphRun& run : g->runs) {
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype i = 0; i < std::min(indexes.size(), positions.size()); ++i) {
                    QPainterPath glyph = font.face.pathForGlyph(indexes[i]);
                    glyph.translate(at + positions[i]);
                    g->outline.addPath(glyph);
                }
            }
            ready_to_share(g->outline);
            g->outlined = true;
        }
    }
    std::lock_guard lock(kept.mutex);
    if (kept.glyphs.size() >= kKeep) {
        kept.glyphs.clear();
        kept_outline_elements -= kept.outline_elements;
        kept.outline_elements = 0;
    }
    auto [it, added] = kept.glyphs.emplace(text, nullptr);
    if (!added) return it->second;  // another thread was first
    if (g->outlined) {
        const size_t n = static_cast<size_t>(g->outline.elementCount());
        if (kept_outline_elements.fetch_add(n) + n > kKeepOutlineElements) {
            kept_outline_elements -= n;
            g->outlined = false;  // drawn through the engine
            g->outline = QPainterPath();
        } else {
            kept.outline_elements += n;
        }
    }
    it->second = std::move(g);
    return it->second;
}

// Draws the glyphs of a layout with the baseline at the font's ascent below (0, 0).
void draw_runs(QPainter& p, const FontData& font, qreal ascent, const QList<QGlyphRun>& runs) {
    const QPointF at(0, font.ascent - ascent);
    for (const QGlyphRun& run : runs) p.drawGlyphRun(at, run);
}

}  // namespace

TextShapes::~TextShapes() { kept_outline_elements -= outline_elements; }

std::shared_ptr<const TextGlyphs> text_glyphs(const FontData& font, const std::string& text) {
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (text.size() > kShapedText || !lays_out_simply(font, q)) return nullptr;
    return glyphs_of(font, text, q);
}

Size measure_text(const FontData& font, const std::string& text) {
    constexpr size_t kShortText = 32, kKeepWidths = 4096;
    const int height = font.ascent + font.descent;
    const bool short_text = text.size() <= kShortText;
    if (short_text) {
        std::lock_guard lock(font.widths_mutex);
        auto it = font.widths.find(text);
        if (it != font.widths.end()) return Size{it->second, height};
    }
    int width = 0;
    const std::shared_ptr<const TextGlyphs> g = text_glyphs(font, text);
    if (g && g->shared) {
        width = g->width;
    } else {
        std::lock_guard lock(text_lock());
        const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        width = QFontMetrics(font.font).horizontalAdvance(q);
    }
    if (short_text) {
        std::lock_guard lock(font.widths_mutex);
        if (font.widths.size() >= kKeepWidths) font.widths.clear();
        font.widths.emplace(text, width);
    }
    return Size{width, height};
}

void render_text(Canvas& c, const Style& s, int64_t x, int64_t y, const std::string& text) {
    if (!s.font || text.empty()) return;
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const Size size = measure_text(*s.font, text);
    // Anything that could reach the canvas lies within the text's diagonal of the anchor.
    const int64_t reach = static_cast<int64_t>(size.cx) + size.cy + 2;
    if (x - reach > c.width() || y - reach > c.height() || x + reach < 0 || y + reach < 0) return;
    QPainter& p = c.painter();
    const int angle = s.font->spec.escapement;
    if (angle % 3600 == 0 && text.size() <= kShapedText && lays_out_simply(*s.font, q)) {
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
        p.setPen(QColor::fromRgb(to_pixel(s.text_colour)));
        p.translate(static_cast<double>(x), static_cast<double>(y));
        const std::shared_ptr<const TextGlyphs> g = glyphs_of(*s.font, text, q);
        if (g->outlined) {
            if (!g->outline.isEmpty()) p.fillPath(g->outline, QBrush(p.pen().color()));
        } else if (g->shared) {
            std::shared_lock shared(text_lock());
            std::lock_guard engine(*s.font->engine_lock);
            draw_runs(p, *s.font, g->ascent, g->runs);
        } else {
            // Laid out by this thread through the font's Qt font, and not kept.
            std::lock_guard lock(text_lock());
            QTextLayout layout(q, s.font->font);
            const QTextLine line = one_line(layout);
            if (line.isValid()) draw_runs(p, *s.font, line.ascent(), layout.glyphRuns());
        }
        p.resetTransform();
        return;
    }
    std::lock_guard lock(text_lock());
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
