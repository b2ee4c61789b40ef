// A text's font is made, and its characters shaped, while the text is
// recorded, long before it is drawn: the first paint of an opened document
// makes no font, and a text whose font name is odd records, keeps its record
// and draws as before.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "../../bench/support/realistic_map.h"
#include "document/Map_Kivo.h"
#include "document/Map_Word.h"
#include "gdi_internal.h"
#include "platform/events.h"
#include "platform/screen.h"
#include "test_shape_support.h"

namespace {

using namespace shape_test;
using document::Map_Word;

class WordFonts : public ::testing::Test {
protected:
    void SetUp() override { platform::screen::set_dots_per_inch_for_tests(96); }
    void TearDown() override { platform::screen::set_dots_per_inch_for_tests(0); }
};

TEST_F(WordFonts, AnOpenedDocumentsFirstViewMakesNoFont) {
    platform::events::set_service(platform::events::instant_service());
    QTemporaryDir dir;
    const std::string path = dir.filePath("map.KVO").toStdString();
    bench::write_realistic_map(path, 1200, 11, 1600, 1200);
    document::Map_Kivo doc;
    ASSERT_EQ(doc.OpenKivo(path, nullptr), 1);
    Canvas view(800, 600, 0xFFFFFF);  // a DC's own font is made with the first DC
    gdi::detail::finish_fonts_ahead();
    const size_t made = gdi::detail::fonts_made();
    doc.PaintKivo(view.dc(), 100, 100);
    EXPECT_EQ(gdi::detail::fonts_made(), made);
}

// The characters a text draws are shaped in its font, each once; a deleted
// text, or one counting more points than it holds, draws nothing and has
// nothing made.
TEST_F(WordFonts, TheCharactersTextsDrawAreShapedAhead) {
    const auto text = [](const std::string& s, int32_t count, int32_t size) {
        records::WordInfo r = with_points(records::new_word_info(), {{4, 4}, {30, 4}, {50, 4}, {70, 4}});
        r.text = s;
        r.count = count;
        r.fontName = "宋体";
        r.size = size;
        return r;
    };
    const records::WordInfo drawn = text("Q镇z岭", 3, 29);  // the last character is not drawn
    records::WordInfo deleted = text("甲", 1, 29);
    deleted.deleted = -1;
    const records::WordInfo overcounted = text("乙丙丁戊己", 5, 29);
    const records::WordInfo overcounted_alone = text("庚", 5, 33);  // its font is not made
    const Canvas first(1, 1, 0xFFFFFF);  // a DC's own font is made with the first DC
    const size_t before = gdi::detail::fonts_made();
    Map_Word::make_fonts_ahead({&drawn, &deleted, &overcounted, &overcounted_alone});
    gdi::detail::finish_fonts_ahead();
    EXPECT_LE(gdi::detail::fonts_made(), before + 1);  // the 29-point font alone
    // The font of a 29-point text at 96 dots per inch.
    gdi::FontSpec spec;
    spec.height = -39;
    spec.face = "宋体";
    const auto font = gdi::detail::make_font_data(spec);
    const auto shaped = [&](const std::string& s) {
        std::lock_guard lock(font->shapes->mutex);
        return font->shapes->glyphs.contains(s);
    };
    EXPECT_TRUE(shaped("Q") && shaped("镇") && shaped("z"));
    EXPECT_FALSE(shaped("岭") || shaped("甲") || shaped("乙"));

    // Recording and painting the text find the font made.
    Map_Word w;
    w.wordM(drawn);
    ASSERT_EQ(w.DRmpWORD(), 1);
    const size_t made = gdi::detail::fonts_made();
    const auto outs = of_kind(painted([&](Handle dc) { w.PAINTword(dc); }), gdi::CommandKind::TextOut);
    ASSERT_EQ(outs.size(), 3u);
    EXPECT_EQ(outs[0].font.height, spec.height);
    EXPECT_EQ(outs[0].font.face, spec.face);
    EXPECT_EQ(gdi::detail::fonts_made(), made);
}

TEST_F(WordFonts, OddFontNamesAreMadeAheadAndDrawAsBefore) {
    const std::string names[] = {"", "宋体", std::string(40, 'F'), "\xff\xfe\x80", "No Such Face 23", "黑体 "};
    for (const std::string& name : names) {
        records::WordInfo record = with_points(records::new_word_info(), {{4, 4}, {30, 4}});
        record.text = "A地";
        record.fontName = name;
        record.size = 19;
        Map_Word w;
        w.wordM(record);
        Map_Word::make_fonts_ahead({&record});
        Canvas canvas(80, 40, 0xFFFFFF);  // a DC's own font is made with the first DC
        gdi::detail::finish_fonts_ahead();
        const size_t made = gdi::detail::fonts_made();
        ASSERT_EQ(w.DRmpWORD(), 1) << name;
        EXPECT_EQ(w.wordM(), record) << name;
        ASSERT_EQ(w.PAINTword(canvas.dc()), 1);
        EXPECT_EQ(gdi::detail::fonts_made(), made) << name;
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) inked += canvas.pixel(x, y) != 0xFFFFFF;
        EXPECT_GT(inked, 10) << name;
    }
}

}  // namespace
