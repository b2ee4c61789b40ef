// Texts shaped, measured and drawn with a font's one shared engine give what
// Qt's own layout through the font gives on a thread of its own: the same
// glyphs at the same positions, the same widths and the same pixels; and
// threads drawing texts of one font at once draw what one thread draws.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTextLayout>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "gdi_render.h"
#include "platform/numeric.h"

namespace {

using namespace platform;
using namespace platform::gdi;
using namespace platform::gdi::detail;

// Common Chinese characters, the realistic map's place-name characters among them.
const char* const kCommonHanzi =
    "的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可你年生自会那后能对着事其里所去行过"
    "家十用发天如然作方成者多日都三小军二无同么经法当起与好看学进种将还分此心前面又定见只主没公从知使样本现长"
    "理外高正美把手很最重新问意民动部工体机开力电给实间路产全点山水河村镇林湖桥铁站县市江岭图北南东西区街道"
    "省州城乡口门场车关海岛港湾溪泉峰坡沟岗庄寨堡屯营铺店集坝渠闸塘池沙石田园林农牧矿厂校院所局馆寺庙塔宫殿"
    "陵墓碑亭台楼阁号线环省界国道高速公铁隧航机场码头客货运输水库电网管道气油煤金银铜锡铅锌钢化肥料粮棉麻丝"
    "茶糖烟酒盐药医卫生教育科文体旅游商贸金融保险信息邮政广播影视报刊出版社团军警法检司税务海关边防武装消防";

// Printable ASCII, one character a text.
std::vector<std::string> ascii_texts() {
    std::vector<std::string> t;
    for (char c = 0x20; c < 0x7F; ++c) t.emplace_back(1, c);
    return t;
}

std::vector<std::string> hanzi() {
    std::vector<std::string> t;
    const std::string all = kCommonHanzi;
    for (size_t i = 0; i + 3 <= all.size(); i += 3) t.push_back(all.substr(i, 3));
    return t;
}

// Texts of both kinds mixed, the pairs that kern or join in Latin faces among them.
std::vector<std::string> mixed_texts() {
    std::vector<std::string> t = {"AV", "Ta", "To", "Wa", "LT", "r.", "fi", "ffl", "Yo", "P,", "地图A", "公路 1",
                                  "A地B图C", "  x ", "1:50000", "G107国道"};
    const std::vector<std::string> latin = ascii_texts(), han = hanzi();
    std::mt19937 random(7);
    for (int i = 0; i < 120; ++i) {
        std::string s;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < n; ++k)
            s += random() % 3 == 0 ? han[random() % han.size()] : latin[random() % latin.size()];
        if (s.size() <= 64) t.push_back(s);
    }
    return t;
}

struct Shaping {
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    qreal ascent = 0;
    int width = 0;
    bool operator==(const Shaping&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Shaping& s) {
    o << "width " << s.width << " ascent " << s.ascent << " glyphs";
    for (size_t i = 0; i < s.glyphs.size(); ++i)
        o << " " << s.glyphs[i] << "@" << s.positions[i].x() << "," << s.positions[i].y();
    return o;
}

void add_runs(Shaping& s, const QList<QGlyphRun>& runs) {
    for (const QGlyphRun& run : runs) {
        for (quint32 g : run.glyphIndexes()) s.glyphs.push_back(g);
        for (const QPointF& p : run.positions()) s.positions.push_back(p);
    }
}

QTextOption one_line() {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

// A page of texts in a grid of cells, as many as fit 16 to a page.
struct Page {
    int cell_width = 0, cell_height = 0;
    std::vector<std::string> texts;
    QPoint at(size_t i) const { return QPoint(2 + static_cast<int>(i % 4) * cell_width, 2 + static_cast<int>(i / 4) * cell_height); }
    QImage blank() const {
        QImage img(4 * cell_width + 4, 4 * cell_height + 4, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        return img;
    }
};

// What the font's texts were before they shared an engine: laid out by the
// drawing thread through the Qt font, drawn from its glyph runs.
struct Reference {
    std::vector<Shaping> shapings;
    std::vector<QImage> pages;
};

Reference reference_of(const FontData& font, const std::vector<std::string>& texts, const std::vector<Page>& pages) {
    QFont qfont = font.font;
    qfont.setKerning(true);  // a copy of its own, so that this thread's engines stay its own
    Reference r;
    const QFontMetrics metrics(qfont);
    std::unordered_map<std::string, std::pair<QList<QGlyphRun>, qreal>> laid_out;
    for (const std::string& text : texts) {
        const QString q = QString::fromStdString(text);
        QTextLayout layout(q, qfont);
        layout.setTextOption(one_line());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        Shaping s;
        const QList<QGlyphRun> runs = layout.glyphRuns();
        add_runs(s, runs);
        s.ascent = line.ascent();
        s.width = metrics.horizontalAdvance(q);
        laid_out[text] = {runs, s.ascent};
        r.shapings.push_back(std::move(s));
    }
    for (const Page& page : pages) {
        QImage img = page.blank();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(QColor(0, 0, 0));
        for (size_t i = 0; i < page.texts.size(); ++i) {
            const auto& [runs, ascent] = laid_out.at(page.texts[i]);
            p.translate(page.at(i));
            for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(0, font.ascent - ascent), run);
            p.resetTransform();
        }
        p.end();
        r.pages.push_back(std::move(img));
    }
    return r;
}

QImage shared_page(const FontData& font, const Page& page) {
    Canvas c(page.blank());
    Style s;
    s.font = &font;
    s.bk_mode = BkTransparent;
    for (size_t i = 0; i < page.texts.size(); ++i) render_text(c, s, page.at(i).x(), page.at(i).y(), page.texts[i]);
    c.end();
    return c.image().copy();
}

struct FontCase {
    const char* face;
    int32_t height;
    int32_t weight = 400;
    bool italic = false;
    int32_t width = 0;
};

std::string name_of(const FontCase& f) {
    return std::string(f.face) + " " + std::to_string(f.height) + " weight " + std::to_string(f.weight) +
           (f.italic ? " italic" : "") + " width " + std::to_string(f.width);
}

std::vector<FontCase> font_cases() {
    std::vector<FontCase> cases;
    // The map's texts: every size of the editor, in its pixel height at 96 dpi.
    auto em_of = [](int size) { return static_cast<int32_t>(round_half_even(20.0 * size / 15.0)); };
    for (int size = 5; size <= 72; ++size) cases.push_back({"宋体", -em_of(size)});
    for (int size : {5, 9, 12, 17, 36, 72}) {
        const int32_t em = em_of(size);
        cases.push_back({"黑体", -em});
        cases.push_back({"宋体", -em, 700});
        cases.push_back({"宋体", -em, 400, true});
        cases.push_back({"宋体", -em, 400, false, (em + 1) / 2});
        cases.push_back({"宋体", em});
        cases.push_back({"DejaVu Sans", -em});
        cases.push_back({"Noto Sans", -em, 700, true});
    }
    return cases;
}

// Each font of the table, each text: the shared engine's shaping and width
// against Qt's layout and metrics on a thread that never used the shared
// engines, and the drawn pixels against that thread's drawing.
TEST(SharedTextEngine, ShapesMeasuresAndDrawsAsQtLaysOutThroughTheFont) {
    std::vector<std::string> texts = ascii_texts();
    for (const std::string& t : hanzi()) texts.push_back(t);
    for (const std::string& t : mixed_texts()) texts.push_back(t);
    const std::vector<FontCase> cases = font_cases();
    std::vector<std::shared_ptr<const FontData>> fonts;
    std::vector<std::vector<Page>> pages;
    for (const FontCase& c : cases) {
        FontSpec spec;
        spec.face = c.face;
        spec.height = c.height;
        spec.weight = c.weight;
        spec.italic = c.italic;
        spec.width = c.width;
        fonts.push_back(make_font_data(spec));
        const FontData& f = *fonts.back();
        const int em = f.ascent + f.descent;
        std::vector<Page> font_pages;
        for (size_t i = 0; i < texts.size(); i += 16) {
            Page page;
            page.texts.assign(texts.begin() + i, texts.begin() + std::min(texts.size(), i + 16));
            page.cell_height = 2 * em;
            for (const std::string& t : page.texts) page.cell_width = std::max(page.cell_width, measure_text(f, t).cx + em);
            font_pages.push_back(std::move(page));
        }
        pages.push_back(std::move(font_pages));
    }
    // The references come from a thread of their own, with engines of its own.
    std::vector<Reference> references = std::async(std::launch::async, [&] {
                                            std::vector<Reference> r;
                                            for (size_t i = 0; i < fonts.size(); ++i)
                                                r.push_back(reference_of(*fonts[i], texts, pages[i]));
                                            return r;
                                        }).get();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(name_of(cases[i]));
        const FontData& f = *fonts[i];
        const bool chinese = std::string(cases[i].face) != "DejaVu Sans" && std::string(cases[i].face) != "Noto Sans";
        int mismatches = 0;
        for (size_t k = 0; k < texts.size() && mismatches < 5; ++k) {
            const std::shared_ptr<const TextGlyphs> g = text_glyphs(f, texts[k]);
            ASSERT_TRUE(g) << texts[k];
            // The Chinese face has every character: nothing falls back to the drawing thread.
            if (chinese) {
                EXPECT_TRUE(g->shared) << texts[k];
            }
            const Shaping& want = references[i].shapings[k];
            EXPECT_EQ(measure_text(f, texts[k]).cx, want.width) << "'" << texts[k] << "'";
            if (g->shared) {
                Shaping got;
                add_runs(got, g->runs);
                got.ascent = g->ascent;
                got.width = g->width;
                if (!(got == want)) {
                    ++mismatches;
                    ADD_FAILURE() << "'" << texts[k] << "': shared " << got << "; Qt " << want;
                }
            }
        }
        for (size_t p = 0; p < pages[i].size(); ++p) {
            const QImage got = shared_page(f, pages[i][p]);
            if (got != references[i].pages[p]) {
                std::string which;
                for (const std::string& t : pages[i][p].texts) which += "'" + t + "' ";
                ADD_FAILURE() << "page " << p << " draws other pixels: " << which;
                break;
            }
        }
    }
}

// Threads drawing the texts of one font at once, each into its own picture
// and each starting at another text (so that they meet glyphs the engine has
// not drawn yet at the same time), draw what one thread draws alone, and so
// does a thread that draws them after all of those have ended (the font, and
// any text shaped on them, outlive the threads that made them). The fonts are
// of sizes nothing else uses, so the engines' glyph caches start cold.
TEST(SharedTextEngine, ThreadsDrawingOneFontAtOnceDrawWhatOneThreadDraws) {
    std::vector<std::string> texts = hanzi();
    for (const std::string& t : ascii_texts()) texts.push_back(t);
    for (const char* t : {"地图A", "A1", "公路", "Ta"}) texts.push_back(t);
    constexpr int kThreads = 8, kColumns = 20;
    for (int32_t height : {-41, -58, -77}) {
        SCOPED_TRACE(height);
        FontSpec spec;
        spec.face = "宋体";
        spec.height = height;
        spec.width = 2 - height / 3;  // no other test makes these fonts
        // Each picture: every text in a cell of its own, drawn in order from
        // `first`; cells apart by half an em, so that no glyph reaches another's.
        auto draw = [&](size_t first) {
            const std::shared_ptr<const FontData> font = make_font_data(spec);
            const int em = font->ascent + font->descent;
            const int cell_height = em + em / 2;
            int cell_width = 1;
            for (const std::string& t : texts) cell_width = std::max(cell_width, measure_text(*font, t).cx + em / 2);
            const int rows = static_cast<int>(texts.size() + kColumns - 1) / kColumns;
            QImage img(kColumns * cell_width, rows * cell_height, QImage::Format_RGB32);
            img.fill(0xFFFFFFFFu);
            Canvas c(std::move(img));
            Style s;
            s.font = font.get();
            s.bk_colour = 0xE0E0E0;
            for (size_t n = 0; n < texts.size(); ++n) {
                const size_t k = (first + n) % texts.size();
                s.bk_mode = k % 2 ? BkTransparent : BkOpaque;
                render_text(c, s, static_cast<int64_t>(k % kColumns) * cell_width,
                            static_cast<int64_t>(k / kColumns) * cell_height, texts[k]);
            }
            c.end();
            return c.image().copy();
        };
        std::vector<QImage> pictures(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { pictures[t] = draw(static_cast<size_t>(t) * texts.size() / kThreads); });
        for (std::thread& t : threads) t.join();
        const QImage after = draw(texts.size() / 3);
        for (int t = 1; t < kThreads; ++t) EXPECT_TRUE(pictures[t] == pictures[0]) << "thread " << t;
        EXPECT_TRUE(after == pictures[0]) << "after the drawing threads ended";
    }
}

}  // namespace
