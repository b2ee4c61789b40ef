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
    EXPECT_NE(picture("黑体"), song);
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

}  // namespace
