// A text's font is made while the text is recorded, long before it is drawn:
// the first paint of an opened document makes no font, and a text whose font
// name is odd records, keeps its record and draws as before.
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

TEST_F(WordFonts, OddFontNamesRecordKeepTheirRecordAndDraw) {
    const std::string names[] = {"", "宋体", std::string(40, 'F'), "\xff\xfe\x80", "No Such Face 23", "黑体 "};
    for (const std::string& name : names) {
        records::WordInfo record = with_points(records::new_word_info(), {{4, 4}, {30, 4}});
        record.text = "A地";
        record.fontName = name;
        record.size = 19;
        Map_Word w;
        w.wordM(record);
        ASSERT_EQ(w.DRmpWORD(), 1) << name;
        EXPECT_EQ(w.wordM(), record) << name;
        Canvas canvas(80, 40, 0xFFFFFF);  // a DC's own font is made with the first DC
        gdi::detail::finish_fonts_ahead();
        const size_t made = gdi::detail::fonts_made();
        ASSERT_EQ(w.PAINTword(canvas.dc()), 1);
        EXPECT_EQ(gdi::detail::fonts_made(), made) << name;
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) inked += canvas.pixel(x, y) != 0xFFFFFF;
        EXPECT_GT(inked, 10) << name;
    }
}

}  // namespace
