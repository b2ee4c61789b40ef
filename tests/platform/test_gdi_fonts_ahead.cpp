// Fonts made ahead: each is the very font a later create_font gives, made
// once however many ask for it and from however many threads; specifications
// create_font refuses make nothing; making fonts ahead never pushes out the
// fonts already kept; texts given are shaped ahead as drawing shapes them;
// and fonts of one engine share the texts shaped in it.
#include <gtest/gtest.h>

#include <QTextLayout>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "gdi_internal.h"

namespace {

using namespace platform;
using namespace platform::gdi;
namespace fonts = platform::gdi::detail;

// A specification no other test asks for: an odd weight sets it apart.
FontSpec odd_font(int32_t height, int32_t weight, std::string face = "宋体") {
    FontSpec spec;
    spec.height = height;
    spec.weight = weight;
    spec.face = std::move(face);
    return spec;
}

// The pixels of a text drawn in a font on a small white surface.
std::vector<Colour> drawn(const FontSpec& spec, const std::string& text) {
    const Handle dc = create_memory_dc();
    const Handle bitmap = create_bitmap(96, 48);
    const Handle old_bitmap = select_object(dc, bitmap);
    const Handle white = create_solid_brush(0xFFFFFF);
    fill_rect(dc, Rect{0, 0, 96, 48}, white);
    const Handle font = create_font(spec);
    const Handle old_font = select_object(dc, font);
    text_out(dc, 2, 2, text);
    std::vector<Colour> pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) pixels.push_back(get_pixel(dc, x, y));
    select_object(dc, old_font);
    delete_object(font);
    select_object(dc, old_bitmap);
    delete_object(bitmap);
    delete_object(white);
    delete_dc(dc);
    return pixels;
}

TEST(FontsAhead, AFontMadeAheadIsTheOneCreateFontGives) {
    const FontSpec a = odd_font(-23, 401), b = odd_font(31, 401, "Sans");
    drawn(odd_font(-24, 401), "x");  // a DC's own font is made with the first DC
    const size_t before = fonts::fonts_made();
    make_font_ahead(a);
    make_font_ahead(b);
    make_font_ahead(a);
    fonts::finish_fonts_ahead();
    EXPECT_EQ(fonts::fonts_made(), before + 2);

    for (const FontSpec& spec : {a, b}) {
        const Handle font = create_font(spec);
        ASSERT_NE(font, kNoHandle);
        delete_object(font);
    }
    EXPECT_EQ(fonts::fonts_made(), before + 2);
    // Drawing with them makes no font either.
    const std::vector<Colour> first = drawn(a, "A地");
    EXPECT_NE(std::count(first.begin(), first.end(), Colour{0xFFFFFF}), static_cast<ptrdiff_t>(first.size()));
    EXPECT_EQ(drawn(a, "A地"), first);
    EXPECT_EQ(fonts::fonts_made(), before + 2);
}

TEST(FontsAhead, OddSpecificationsAreMadeAsCreateFontMakesThemAndRefusedOnesNotAtAll) {
    const FontSpec odd[] = {
        odd_font(0, 402),                       // the default cell
        odd_font(40000, 402),                   // beyond the largest cell
        odd_font(-40000, 403),                  // beyond the largest character
        odd_font(-12, -7),                      // a weight below any
        odd_font(-12, 5000),                    // and above any
        odd_font(-13, 402, ""),                 // no face
        odd_font(-13, 402, "\xff\xfe bad"),     // a face that is no UTF-8
        odd_font(-13, 402, "No Such Face 19"),  // a face not installed
    };
    const size_t before = fonts::fonts_made();
    for (const FontSpec& spec : odd) make_font_ahead(spec);
    make_font_ahead(odd_font(-14, 402, std::string(257, 'F')));  // create_font refuses it
    fonts::finish_fonts_ahead();
    EXPECT_EQ(fonts::fonts_made(), before + std::size(odd));

    EXPECT_EQ(create_font(odd_font(-14, 402, std::string(257, 'F'))), kNoHandle);
    for (const FontSpec& spec : odd) {
        const Handle font = create_font(spec);
        ASSERT_NE(font, kNoHandle) << spec.height << " " << spec.weight << " " << spec.face;
        delete_object(font);
        EXPECT_EQ(fonts::make_font_data(spec)->spec.face, spec.face);
    }
    EXPECT_EQ(fonts::fonts_made(), before + std::size(odd));
}

TEST(FontsAhead, ThreadsAskingForTheSameFontsAtOnceHaveEachMadeOnce) {
    std::vector<FontSpec> specs;
    for (int32_t h = 8; h < 20; ++h) specs.push_back(odd_font(-h, 404));
    const size_t before = fonts::fonts_made();
    std::vector<std::thread> threads;
    std::vector<std::vector<const fonts::FontData*>> seen(6);
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            // Half the threads make them ahead first, all of them then ask for them.
            if (t % 2 == 0)
                for (const FontSpec& spec : specs) make_font_ahead(spec);
            for (size_t i = 0; i < specs.size(); ++i) {
                const FontSpec& spec = specs[(i + t) % specs.size()];
                const Handle font = create_font(spec);
                seen[t].push_back(fonts::make_font_data(spec).get());
                delete_object(font);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    fonts::finish_fonts_ahead();
    EXPECT_EQ(fonts::fonts_made(), before + specs.size());
    for (size_t t = 0; t < seen.size(); ++t)
        for (size_t i = 0; i < specs.size(); ++i)
            EXPECT_EQ(seen[t][i], fonts::make_font_data(specs[(i + t) % specs.size()]).get()) << t << " " << i;
}

TEST(FontsAhead, FontsDroppedBeforeTheyAreBegunAreNeverMadeAhead) {
    std::vector<FontSpec> specs;
    for (int32_t h = 1; h <= 8; ++h) specs.push_back(odd_font(-h, 407));
    for (const FontSpec& spec : specs) make_font_ahead(spec, {"地", "G107国道"});
    fonts::drop_fonts_ahead();
    const size_t dropped_at = fonts::fonts_made();
    fonts::finish_fonts_ahead();
    EXPECT_EQ(fonts::fonts_made(), dropped_at);
    // They are still made when asked for, once each.
    for (const FontSpec& spec : specs) EXPECT_EQ(fonts::make_font_data(spec)->spec.height, spec.height);
    const size_t made = fonts::fonts_made();
    for (const FontSpec& spec : specs) fonts::make_font_data(spec);
    EXPECT_EQ(fonts::fonts_made(), made);
}

TEST(FontsAhead, MakingManyAheadKeepsTheFontsAlreadyMade) {
    const FontSpec kept = odd_font(-17, 405);
    const std::shared_ptr<const fonts::FontData> first = fonts::make_font_data(kept);
    for (int32_t h = 1; h <= 400; ++h) make_font_ahead(odd_font(-h, 406));
    fonts::finish_fonts_ahead();
    const size_t made = fonts::fonts_made();
    EXPECT_EQ(fonts::make_font_data(kept), first);
    EXPECT_EQ(fonts::fonts_made(), made);
}

bool shaped(const fonts::FontData& font, const std::string& text) {
    std::lock_guard lock(font.shapes->mutex);
    return font.shapes->glyphs.contains(text);
}

TEST(FontsAhead, TextsGivenAreShapedAheadAsDrawingShapesThem) {
    const FontSpec spec = odd_font(-26, 408);
    const std::string longer(33, 'x');  // longer than the texts whose widths are kept
    // The font is made first: fonts made ahead by the tests before may have
    // left no room to make it ahead.
    const auto font = fonts::make_font_data(spec);
    make_font_ahead(spec, {"地", "A", "G107国道", "", longer, "A"});
    fonts::finish_fonts_ahead();
    for (const char* text : {"地", "A", "G107国道"}) {
        EXPECT_TRUE(shaped(*font, text)) << text;
        // As this thread would shape it, through the font's own engine.
        QTextLayout layout(QString::fromUtf8(text));
        layout.setRawFont(font->face);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const auto ahead = fonts::text_glyphs(*font, text);
        ASSERT_TRUE(ahead && ahead->shared) << text;
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_EQ(ahead->runs.size(), runs.size()) << text;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(ahead->runs[i].glyphIndexes(), runs[i].glyphIndexes()) << text;
            EXPECT_EQ(ahead->runs[i].positions(), runs[i].positions()) << text;
        }
        EXPECT_EQ(ahead->ascent, line.ascent()) << text;
    }
    EXPECT_FALSE(shaped(*font, longer));
    EXPECT_FALSE(shaped(*font, "B"));
}

// The Chinese face names all stand for one face: fonts of different names
// and one size draw through one engine and shape a text once for all of them.
TEST(FontEngines, FontsOfOneEngineShareTheirShapedTexts) {
    const auto song = fonts::make_font_data(odd_font(-21, 407, "宋体"));
    const auto hei = fonts::make_font_data(odd_font(-21, 407, "黑体"));
    const auto other = fonts::make_font_data(odd_font(-22, 407, "宋体"));
    ASSERT_NE(song, hei);
    ASSERT_TRUE(song->face == hei->face);
    EXPECT_EQ(song->engine_lock, hei->engine_lock);
    EXPECT_EQ(song->shapes, hei->shapes);
    EXPECT_NE(song->shapes, other->shapes);
    for (const char* text : {"地", "A", "G107国道"}) {
        const auto shaped = fonts::text_glyphs(*song, text);
        ASSERT_TRUE(shaped) << text;
        EXPECT_EQ(fonts::text_glyphs(*hei, text), shaped) << text;
        EXPECT_NE(fonts::text_glyphs(*other, text), shaped) << text;
    }
    EXPECT_EQ(drawn(odd_font(-21, 407, "宋体"), "地A"), drawn(odd_font(-21, 407, "黑体"), "地A"));
}

}  // namespace
