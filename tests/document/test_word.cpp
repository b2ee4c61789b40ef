// The text object: size clamping, the recorded characters and font, the
// opaque and transparent cell background, the hit boxes and failures.
#include <gtest/gtest.h>

#include "document/Map_Word.h"
#include "platform/screen.h"
#include "test_shape_support.h"

namespace {

using namespace shape_test;
using document::Map_Word;
using gdi::CommandKind;

// Each test sets the dots per inch it needs and gives the setting back.
class WordTest : public ::testing::Test {
protected:
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, the figure behind the font heights and
    // hit boxes expected below.
    void SetUp() override { platform::screen::set_dots_per_inch_for_tests(96); }
    // The setting is global, so without this reset it would carry over into tests that run later
    // in the same process.
    void TearDown() override { platform::screen::set_dots_per_inch_for_tests(0); }

    // The record's count follows the number of points, not the length of the text; a test that
    // needs another count overwrites it afterwards.
    static records::WordInfo text(const std::string& s, std::initializer_list<PtInfo> at) {
        records::WordInfo w = with_points(records::new_word_info(), at);
        w.text = s;
        return w;
    }

    // Commands of other kinds are dropped, so entry i is the i-th character written. The tests
    // call DRmpWORD first, since that makes the drawing PAINTword plays.
    static std::vector<gdi::RecordedCommand> texts_of(const Map_Word& w) {
        return of_kind(painted([&](Handle dc) { w.PAINTword(dc); }), CommandKind::TextOut);
    }
};

TEST_F(WordTest, NewTextHoldsTheDefaults) {
    Map_Word w;
    EXPECT_EQ(w.wordM(), records::new_word_info());
    EXPECT_EQ(w.wordM().fontName, "ARIAL");
    EXPECT_EQ(w.wordM().size, 20);
}

TEST_F(WordTest, SizeIsClampedOnTheWayIn) {
    // The range is 5 to 72 with both ends allowed: -4 and 3 are raised to 5, and 100 is lowered to
    // 72.
    const std::pair<int32_t, int32_t> cases[] = {{3, 5}, {5, 5}, {20, 20}, {72, 72}, {100, 72}, {-4, 5}};
    for (const auto& [given, stored] : cases) {
        Map_Word w;
        auto record = records::new_word_info();
        record.size = given;
        w.wordM(record);
        EXPECT_EQ(w.wordM().size, stored) << given;
    }
}

TEST_F(WordTest, EmptyTextRecordsAnEmptyDrawing) {
    Map_Word w;
    w.wordM(text("", {{0, 0}}));
    // One point but no character: recording still succeeds with 1, and what it recorded is empty.
    EXPECT_EQ(w.DRmpWORD(), 1);
    EXPECT_TRUE(painted([&](Handle dc) { w.PAINTword(dc); }).empty());
}

TEST_F(WordTest, EachCharacterIsWrittenAtItsOwnPoint) {
    Map_Word w;
    // The middle character takes three bytes in UTF-8 but one point, so three points serve a text
    // of five bytes.
    auto record = text("a中b", {{100, 50}, {113, 50}, {140, 50}});
    record.color = platform::rgb(1, 2, 3);
    record.fontName = "宋体";
    w.wordM(record);
    ASSERT_EQ(w.DRmpWORD(), 1);
    const auto outs = texts_of(w);
    ASSERT_EQ(outs.size(), 3u);
    const char* expected[] = {"a", "中", "b"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outs[i].text, expected[i]);
        EXPECT_EQ(outs[i].points.at(0), items(record.points)[i]);
        EXPECT_EQ(outs[i].text_colour, platform::rgb(1, 2, 3));
        EXPECT_EQ(outs[i].font.face, "宋体");
        EXPECT_EQ(outs[i].font.weight, 400);
        EXPECT_EQ(outs[i].font.width, 0);
        EXPECT_EQ(outs[i].font.escapement, 0);
        EXPECT_FALSE(outs[i].font.italic || outs[i].font.underline || outs[i].font.strike_out);
        EXPECT_EQ(outs[i].font.charset, 1);
    }
}

TEST_F(WordTest, OnlyTheFirstCountCharactersAreDrawn) {
    Map_Word w;
    auto record = text("abcd", {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // Four characters and four points are there, but the count decides: c and d are left out.
    record.count = 2;
    w.wordM(record);
    ASSERT_EQ(w.DRmpWORD(), 1);
    const auto outs = texts_of(w);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[1].text, "b");

    // A count beyond the text draws nothing for the missing characters.
    record = text("ab", {{0, 0}, {10, 0}, {20, 0}});
    // The same object is recorded again. The new drawing replaces the old one, so two characters
    // come back and not four.
    w.wordM(record);
    ASSERT_EQ(w.DRmpWORD(), 1);
    EXPECT_EQ(texts_of(w).size(), 2u);
}

TEST_F(WordTest, CharacterOutsideTheAnsiCodePageIsWrittenAsQuestionMark) {
    Map_Word w;
    // The four escaped bytes are a single code point, so the text is two characters for two points
    // and gives one question mark, not one per byte.
    w.wordM(text("x\xF0\x9F\x98\x80", {{0, 0}, {10, 0}}));
    ASSERT_EQ(w.DRmpWORD(), 1);
    const auto outs = texts_of(w);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[1].text, "?");
}

TEST_F(WordTest, FontHeightIsTheCharacterHeightRoundedHalfToEven) {
    struct Case {
        int dpi;
        int32_t size;
        int32_t height;
    };
    // 15 twips per pixel at 96 dpi; 8 at 180 dpi, where size 5 gives -12.5.
    const Case cases[] = {{96, 20, -27}, {96, 12, -16}, {180, 5, -12}, {96, 72, -96}};
    for (const Case& c : cases) {
        // This must come before DRmpWORD, because the font height is worked out from the
        // resolution while the text is recorded.
        platform::screen::set_dots_per_inch_for_tests(c.dpi);
        Map_Word w;
        auto record = text("A", {{0, 0}});
        record.size = c.size;
        w.wordM(record);
        ASSERT_EQ(w.DRmpWORD(), 1);
        const auto outs = texts_of(w);
        ASSERT_EQ(outs.size(), 1u);
        EXPECT_EQ(outs[0].font.height, c.height) << c.size << " at " << c.dpi;
    }
}

TEST_F(WordTest, LongFaceNameIsCutTo31AnsiBytes) {
    Map_Word w;
    auto record = text("A", {{0, 0}});
    record.fontName = std::string(40, 'F');
    w.wordM(record);
    ASSERT_EQ(w.DRmpWORD(), 1);
    const auto outs = texts_of(w);
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].font.face, std::string(31, 'F'));
}

TEST_F(WordTest, TransparentTextSetsTheBackgroundModeOpaqueLeavesIt) {
    // Flags hold -1 for true and 0 for false, so the first round is the opaque one.
    for (const records::Flag opaque : {records::Flag{-1}, records::Flag{0}}) {
        Map_Word w;
        auto record = text("W", {{0, 0}});
        record.opaque = opaque;
        w.wordM(record);
        ASSERT_EQ(w.DRmpWORD(), 1);
        const auto outs = texts_of(w);
        ASSERT_EQ(outs.size(), 1u);
        EXPECT_EQ(outs[0].background_mode, opaque == 0 ? gdi::BkTransparent : gdi::BkOpaque);
    }
}

// An opaque text paints its cells in the target's background colour (white by
// default); a transparent one leaves the ground between the strokes.
TEST_F(WordTest, TextCellsShowTheBackgroundOnlyWhenOpaque) {
    const platform::Colour ground = platform::rgb(255, 0, 0);
    for (const records::Flag opaque : {records::Flag{-1}, records::Flag{0}}) {
        Map_Word w;
        auto record = text("WM", {{4, 4}, {24, 4}});
        record.color = platform::rgb(0, 0, 255);
        record.opaque = opaque;
        w.wordM(record);
        ASSERT_EQ(w.DRmpWORD(), 1);

        Canvas canvas(60, 50, ground);
        ASSERT_EQ(w.PAINTword(canvas.dc()), 1);
        const QImage image = canvas.image();
        int white = 0, ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The mask drops the alpha byte and leaves red, green, blue from high to low.
                // Exact matches alone are counted, so a blended pixel at the edge of a stroke is
                // neither white nor ink.
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                if (p == 0xFFFFFF) ++white;
                if (p == 0x0000FF) ++ink;
            }
        // Without this check the transparent round would also pass if no text were drawn at all.
        EXPECT_GT(ink, 0) << opaque;
        if (opaque == 0)
            EXPECT_EQ(white, 0);
        else
            EXPECT_GT(white, 0);
        EXPECT_EQ(canvas.pixel(59, 49), ground);  // outside every cell
    }
}

TEST_F(WordTest, HitBoxesReachEighteenPixelsAboveTheCell) {
    Map_Word w;
    w.wordM(text("A", {{100, 50}}));  // size 20 at 15 twips per pixel: 20 x 26.67
    struct Case {
        int32_t x, y;
        records::Flag hit;
    };
    // Both ends belong to the box. Across it runs from 100 to 120; down it runs from 50 - 18 = 32
    // to 76, as 50 + 26.67 falls short of 77. Each edge is tried with the pixel inside and the one
    // just outside.
    const Case cases[] = {{120, 76, -1}, {121, 50, 0}, {100, 77, 0}, {100, 32, -1},
                          {100, 31, 0},  {99, 50, 0},  {110, 60, -1}};
    // DRmpWORD has not been called here: the hit test works from the record alone.
    for (const Case& c : cases) EXPECT_EQ(w.InWord(c.x, c.y), c.hit) << c.x << "," << c.y;

    Map_Word two;
    two.wordM(text("AB", {{0, 0}, {200, 0}}));
    EXPECT_EQ(two.InWord(205, 5), -1);
    // x = 100 lies between the two boxes, so each character is tested by itself and not as one box
    // around the text.
    EXPECT_EQ(two.InWord(100, 5), 0);
}

TEST_F(WordTest, CountBeyondThePointsFailsAndReleasesTheFont) {
    // The counts are taken before the text exists and compared after the inner block has destroyed
    // it, so a handle it failed to give back would show.
    const HandleCounts before;
    {
        Map_Word w;
        w.wordM(text("AB", {{0, 0}, {10, 0}}));
        // This recording succeeds first, so that the failing one below has an earlier font and
        // drawing to get rid of.
        ASSERT_EQ(w.DRmpWORD(), 1);
        auto record = text("ABC", {{0, 0}, {10, 0}});
        record.count = 3;
        w.wordM(record);
        EXPECT_EQ(w.DRmpWORD(), 0);
        // Painting reports 1 even after a failed recording; it just draws nothing, not even the
        // earlier text.
        EXPECT_TRUE(painted([&](Handle dc) { EXPECT_EQ(w.PAINTword(dc), 1); }).empty());
        EXPECT_EQ(platform::live_handle_count(platform::HandleKind::Font), before.fonts);
        // The point misses the boxes of A and B, so the search goes on to the third character,
        // which has no point.
        EXPECT_THROW(w.InWord(500, 500), platform::Error);
    }
    EXPECT_EQ(HandleCounts(), before);
}

TEST_F(WordTest, DeletedTextPaintsNothing) {
    Map_Word w;
    auto record = text("A", {{0, 0}});
    w.wordM(record);
    w.DRmpWORD();
    record.deleted = -1;
    // The drawing was recorded while the text was live and DRmpWORD is not called again, so
    // setting the deleted flag must be enough to stop the painting.
    w.wordM(record);
    EXPECT_TRUE(painted([&](Handle dc) { EXPECT_EQ(w.PAINTword(dc), 1); }).empty());
}

}  // namespace
