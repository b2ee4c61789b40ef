// Fonts and text: cell placement, background, no antialiasing, Chinese faces.
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

class TextTest : public ::testing::Test {
protected:
    Handle select_font(Surface& s, const char* face, int32_t height, int32_t escapement = 0) {
        FontSpec spec;
        spec.face = face;
        spec.height = height;
        spec.escapement = escapement;
        const Handle f = create_font(spec);
        fonts_.push_back(f);
        select_object(s.dc, f);
        return f;
    }
    void release(Surface& s) { select_object(s.dc, stock_object(StockSystemFont)); }
    ~TextTest() override {
        for (Handle f : fonts_) delete_object(f);
    }
    std::vector<Handle> fonts_;
};

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

Box box_of(const std::vector<Point>& pts) {
    Box b;
    for (const Point& p : pts) {
        b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

TEST_F(TextTest, OpaqueCellHasItsTopLeftAtTheAnchor) {
    struct Case {
        const char* face;
        int32_t height;
        const char* text;
    };
    for (const Case& c : {Case{"宋体", -16, "中文ab"}, Case{"黑体", -27, "地图"}, Case{"DejaVu Sans", -12, "Map 1"},
                          Case{"宋体", 20, "a中"}}) {
        Surface s(160, 60);
        select_font(s, c.face, c.height);
        set_background_colour(s.dc, kBlue);
        ASSERT_TRUE(text_out(s.dc, 10, 7, c.text));
        Size size;
        ASSERT_TRUE(text_extent(s.dc, c.text, &size));
        const Box b = box_of(s.marked());
        EXPECT_EQ(b.left, 10) << c.face;
        EXPECT_EQ(b.top, 7) << c.face;
        EXPECT_EQ(b.right, 10 + size.cx - 1) << c.face;
        EXPECT_EQ(b.bottom, 7 + size.cy - 1) << c.face;
        EXPECT_EQ(s.count(kBlue) + s.count(kBlack), size.cx * size.cy) << c.face << ": only ink and ground";
        release(s);
    }
}

TEST_F(TextTest, TransparentTextLeavesTheGroundAndIsNotSmoothed) {
    Surface s(120, 40);
    select_font(s, "宋体", -16);
    set_background_mode(s.dc, BkTransparent);
    set_text_colour(s.dc, kRed);
    ASSERT_TRUE(text_out(s.dc, 4, 3, "中文字"));
    Size size;
    text_extent(s.dc, "中文字", &size);
    const std::vector<Point> ink = s.marked();
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(s.count(kRed), static_cast<int>(ink.size()));  // no grey edges
    const Box b = box_of(ink);
    EXPECT_GE(b.left, 4);
    EXPECT_GE(b.top, 3);
    EXPECT_LE(b.right, 4 + size.cx - 1);
    EXPECT_LE(b.bottom, 3 + size.cy - 1);
    release(s);
}

TEST_F(TextTest, ChineseFacesMapToInstalledFaces) {
    auto picture = [&](const char* face) {
        Surface s(80, 30);
        select_font(s, face, -20);
        text_out(s.dc, 0, 0, "宋黑中");
        release(s);
        return s.image();
    };
    const QImage song = picture("宋体");
    EXPECT_EQ(picture("SimSun"), song);
    // Every Chinese face name is drawn by the one half-width face.
    EXPECT_EQ(picture("黑体"), song);
    EXPECT_NE(picture("DejaVu Sans"), song);
    Surface s(40, 30);
    select_font(s, "宋体", -20);
    Size size;
    text_extent(s.dc, "中文", &size);
    EXPECT_EQ(size.cx, 40);  // full-width characters, one em each
    EXPECT_EQ(size.cy, 20);  // the cell of a Chinese face is one em
    select_font(s, "宋体", 20);
    text_extent(s.dc, "中", &size);
    EXPECT_EQ(size.cy, 20);
    release(s);
}

// A map text steps a single-byte character by half its size and draws each
// character with an opaque cell, so a glyph that reaches past the next
// character's point is cut by that character's cell ("bD" would read "bI").
// Every printable ASCII glyph of the Chinese faces, at every size a text
// takes, keeps its ink between its own point and the next one.
TEST_F(TextTest, ChineseFacesKeepEverySingleByteGlyphInItsHalfWidthCell) {
    for (const char* face : {"宋体", "黑体", "楷体"}) {
        int outside = 0;
        std::string first;
        for (int size = 5; size <= 72; ++size) {
            const int em = static_cast<int>(std::nearbyint(20.0 * size / 15.0));
            const int step = static_cast<int>(std::nearbyint(size * 10.0 / 15.0));
            Surface s(3 * em, 3 * em);
            select_font(s, face, -em);
            set_background_mode(s.dc, BkTransparent);
            for (char c = 0x21; c < 0x7F; ++c) {
                s.clear(kWhite);
                ASSERT_TRUE(text_out(s.dc, em, em, std::string(1, c)));
                const std::vector<Point> ink = s.marked();
                ASSERT_FALSE(ink.empty()) << face << " size " << size << " '" << c << "' draws nothing";
                const Box b = box_of(ink);
                if (b.left < em || b.right >= em + step) {
                    if (outside++ == 0)
                        first = std::string("size ") + std::to_string(size) + " '" + c + "' ink " +
                                std::to_string(b.left - em) + ".." + std::to_string(b.right - em) +
                                " in a cell of " + std::to_string(step);
                }
            }
            release(s);
        }
        EXPECT_EQ(outside, 0) << face << ": glyphs outside their cell, the first " << first;
    }
    // The two letters of the report, drawn as a map draws them: one cell each,
    // opaque, the second after the first. The first keeps all of its ink.
    for (int size : {9, 12, 20, 36}) {
        const int em = static_cast<int>(std::nearbyint(20.0 * size / 15.0));
        const int step = static_cast<int>(std::nearbyint(size * 10.0 / 15.0));
        Surface alone(4 * em, 2 * em), pair(4 * em, 2 * em);
        for (Surface* t : {&alone, &pair}) {
            select_font(*t, "宋体", -em);
            text_out(t->dc, 2, 2, "b");
        }
        text_out(pair.dc, 2 + step, 2, "D");
        const QImage a = alone.image(), p = pair.image();
        for (int y = 0; y < 2 * em; ++y)
            for (int x = 0; x < 2 + step; ++x)
                ASSERT_EQ(p.pixel(x, y), a.pixel(x, y)) << "size " << size << " at " << x << "," << y;
        release(alone);
        release(pair);
    }
}

TEST_F(TextTest, EscapementTurnsTheTextCounterClockwise) {
    Surface s(80, 80);
    select_font(s, "宋体", -16, 900);
    set_background_mode(s.dc, BkTransparent);
    text_out(s.dc, 30, 70, "中文");
    const Box b = box_of(s.marked());
    EXPECT_GE(b.left, 30);
    EXPECT_LE(b.right, 30 + 16);
    EXPECT_LE(b.bottom, 70);
    EXPECT_GE(b.top, 70 - 32);
    EXPECT_LT(b.top, 70 - 20);  // it runs upwards
    release(s);
}

TEST_F(TextTest, EmptyAndFarTextDrawNothing) {
    Surface s(20, 20);
    EXPECT_TRUE(text_out(s.dc, 0, 0, ""));
    EXPECT_TRUE(text_out(s.dc, 2000000000, -2000000000, "abc"));
    set_viewport_origin(s.dc, 2000000000, 2000000000);
    EXPECT_TRUE(text_out(s.dc, 2000000000, 2000000000, "abc"));
    EXPECT_TRUE(s.marked().empty());
}

// A text is drawn the same every time (its layout is kept with the font), in
// whatever colours the DC has at the time, and fonts of equal specifications
// stay independent handles.
TEST_F(TextTest, RepeatedTextsKeepTheirPixelsAndTakeTheColoursOfTheMoment) {
    Surface first(60, 24), again(60, 24);
    select_font(first, "宋体", -16);
    select_font(again, "宋体", -16);
    for (Surface* s : {&first, &again}) {
        for (const char* t : {"地图A", "A", "地"}) EXPECT_TRUE(text_out(s->dc, 2, 3, t));
    }
    EXPECT_EQ(first.image(), again.image());
    EXPECT_FALSE(first.marked().empty());
    // Short texts take the kept layout, long ones are laid out afresh; trailing
    // blanks drawn transparent add nothing, so both ways show the same glyphs.
    for (const char* face : {"宋体", "黑体", "Arial", "DejaVu Sans"}) {
        for (const char* t : {"地图A", "W", "Ta,.", "公路 1"}) {
            SCOPED_TRACE(testing::Message() << face << " " << t);
            Surface kept(90, 30), fresh(90, 30);
            for (Surface* s : {&kept, &fresh}) {
                select_font(*s, face, -17);
                set_background_mode(s->dc, BkTransparent);
            }
            EXPECT_TRUE(text_out(kept.dc, 3, 4, t));
            EXPECT_TRUE(text_out(fresh.dc, 3, 4, std::string(t) + std::string(80, ' ')));
            EXPECT_EQ(kept.image(), fresh.image());
            EXPECT_FALSE(kept.marked().empty());
            release(kept);
            release(fresh);
        }
    }
    // The same text in other colours: nothing of the first colours is kept.
    Surface red(60, 24);
    select_font(red, "宋体", -16);
    set_text_colour(red.dc, kRed);
    set_background_colour(red.dc, kBlue);
    EXPECT_TRUE(text_out(red.dc, 2, 3, "地"));
    Size cell;
    ASSERT_TRUE(text_extent(red.dc, "地", &cell));
    EXPECT_EQ(red.count(kRed) + red.count(kBlue), cell.cx * cell.cy);
    EXPECT_GT(red.count(kRed), 0);
    EXPECT_EQ(red.count(kBlack), 0);
    // Deleting one of two fonts made alike leaves the other drawing and measuring.
    FontSpec spec;
    spec.face = "宋体";
    spec.height = -16;
    const Handle one = create_font(spec), two = create_font(spec);
    ASSERT_NE(one, two);
    Surface s(60, 24);
    select_object(s.dc, two);
    EXPECT_TRUE(delete_object(one));
    Size size;
    ASSERT_TRUE(text_extent(s.dc, "地", &size));
    EXPECT_EQ(size, cell);
    EXPECT_TRUE(text_out(s.dc, 2, 3, "地"));
    Surface ref(60, 24);
    select_font(ref, "宋体", -16);
    EXPECT_TRUE(text_out(ref.dc, 2, 3, "地"));
    EXPECT_EQ(s.image(), ref.image());
    release(ref);
    select_object(s.dc, stock_object(StockSystemFont));
    EXPECT_TRUE(delete_object(two));
    release(first);
    release(again);
    release(red);
}

}  // namespace
