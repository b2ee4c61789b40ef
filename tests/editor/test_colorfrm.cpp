// The colour picker: its palette, the change step of its three boxes, picking
// a cell, OK and Cancel through MainMode.NowColor, and where it opens.
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "editor/ColorFrm.h"
#include "platform/picture_box.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

using editor::ColorFrm;

// Red is in the lowest byte, the reverse of QRgb, where blue is lowest. Rgb(127, 127, 0) is 127 +
// 32512 = 32639.
records::Colour Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Takes the pixel apart and rebuilds it in the order of records::Colour, so that results can be
// compared directly with NowColor and CellColour.
records::Colour PixelOf(const platform::PictureBox& p, int x, int y) {
    const QRgb c = p.shown_image().pixel(x, y);
    return Rgb(qRed(c), qGreen(c), qBlue(c));
}

class ColourPicker : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Start();
    }
    // NowColor must be set before Form_Load, which fills the boxes from it. The form has Main as
    // its Qt parent but belongs to the returned pointer, and destroying it first also detaches it
    // from the parent.
    std::unique_ptr<ColorFrm> Open(records::Colour now) {
        MainMode.NowColor = now;
        auto c = std::make_unique<ColorFrm>(&Main());
        c->Form_Load();
        return c;
    }
    static std::vector<std::string> Boxes(const ColorFrm& c) {
        return {c.RTxt->text().toStdString(), c.GTxt->text().toStdString(), c.BTxt->text().toStdString()};
    }
    // The middle of cell (c, r) of the palette.
    static QPoint CellMiddle(const ColorFrm& f, int c, int r) {
        // Cells count from 1, so the middle lies half a cell back. Cell (8, 8) of a 192 x 189
        // palette gives 192 * 7.5 / 8 = 180 and 189 * 7.5 / 8 = 177.19, cut to 177.
        const double W = f.Pic->width(), H = f.Pic->height();
        return QPoint(static_cast<int>(W * (c - 0.5) / 8), static_cast<int>(H * (r - 0.5) / 8));
    }
};

TEST_F(ColourPicker, PaletteCellsHoldTheirColours) {
    // Brightness rises by 32 a row, so row 3 gives 96 and row 7 gives 224, but row 8 gives 254.
    // Column 8 has half of that: 16 in row 1 and 127 in row 8. Indexes 0 and 9 are outside the
    // palette and yield 0.
    struct Case {
        int c, r;
        records::Colour colour;
    } const cases[] = {
        {1, 1, Rgb(32, 32, 32)},   {2, 3, Rgb(0, 96, 0)},     {3, 4, Rgb(0, 128, 128)}, {4, 7, Rgb(0, 0, 224)},
        {5, 2, Rgb(64, 0, 64)},    {6, 5, Rgb(160, 0, 0)},    {7, 6, Rgb(192, 192, 0)}, {8, 1, Rgb(16, 16, 0)},
        {8, 8, Rgb(127, 127, 0)},  {1, 8, Rgb(254, 254, 254)}, {6, 8, Rgb(254, 0, 0)},  {0, 1, 0},
        {9, 1, 0},                 {1, 0, 0},                 {1, 9, 0},
    };
    auto f = Open(0);
    EXPECT_EQ(f->windowTitle().toStdString(), "调色板");
    // The fixed pixel positions further down hold only for this size, so the test stops here if it
    // differs.
    ASSERT_EQ(f->Pic->size(), QSize(192, 189));  // 2880 x 2835 twips
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + "," + std::to_string(c.r));
        EXPECT_EQ(ColorFrm::CellColour(c.c, c.r), c.colour);
        // Cells outside the palette have a defined colour value but no place on the picture to
        // sample.
        if (c.c >= 1 && c.c <= 8 && c.r >= 1 && c.r <= 8) {
            const QPoint m = CellMiddle(*f, c.c, c.r);
            EXPECT_EQ(PixelOf(*f->Pic, m.x(), m.y()), c.colour);
        }
    }
    // The gaps between cells, the black frame and its light right and bottom edges.
    const records::Colour ground = PixelOf(*f->Pic, 24, 50);  // between columns 1 and 2
    EXPECT_NE(ground, ColorFrm::CellColour(1, 3));
    EXPECT_NE(ground, ColorFrm::CellColour(2, 3));
    EXPECT_EQ(PixelOf(*f->Pic, 0, 50), 0u);
    EXPECT_EQ(PixelOf(*f->Pic, 50, 0), 0u);
    EXPECT_EQ(PixelOf(*f->Pic, 191, 50), Rgb(200, 200, 200));
    EXPECT_EQ(PixelOf(*f->Pic, 50, 188), Rgb(200, 200, 200));
}

TEST_F(ColourPicker, OpensWithTheComponentsOfNowColor) {
    auto f = Open(0x0000FF);  // pure red
    EXPECT_EQ(Boxes(*f), (std::vector<std::string>{"255", "0", "0"}));
    EXPECT_EQ(PixelOf(*f->Pict, 10, 10), Rgb(255, 0, 0));
    // The second form is built before the assignment destroys the first, so two exist for a
    // moment.
    f = Open(Rgb(1, 2, 3));
    EXPECT_EQ(Boxes(*f), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(PixelOf(*f->Pict, 10, 10), Rgb(1, 2, 3));
    EXPECT_EQ(f->Labels[0]->text().toStdString(), "Red");
    EXPECT_EQ(f->Cd[0]->text().toStdString(), "确 定");
    EXPECT_EQ(f->Cd[1]->text().toStdString(), "取 消");
}

TEST_F(ColourPicker, EveryChangeRewritesTheBoxAsAWholeNumberFrom0To255) {
    // Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. Out of range values
    // stop at 0 or 255, even 3e9, which is too large for a 32-bit integer, and 1e400, which is too
    // large for a double. Text that is no number counts as 0.
    struct Case {
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"300", "255"}, {"-", "0"},     {"", "0"},       {"12.5", "12"}, {"13.5", "14"}, {"255.4", "255"},
        {"255.5", "255"}, {"-0.4", "0"}, {"-7", "0"},    {" 7 ", "7"},   {"abc", "0"},   {"1e400", "255"},
        {"-1e400", "0"}, {"3e9", "255"}, {"-3e9", "0"},  {"1e2", "100"}, {"007", "7"},   {".", "0"},
    };
    auto f = Open(Rgb(10, 20, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // setText raises the change signal, so the box is already rewritten when the next line
        // reads it.
        f->GTxt->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f->GTxt->text().toStdString(), c.shown);
        EXPECT_EQ(f->g, std::stoi(c.shown));
        EXPECT_EQ(PixelOf(*f->Pict, 5, 5), Rgb(10, f->g, 30));  // the sample follows
    }
    // Typed key by key, a decimal point goes at once.
    f->BTxt->clear();
    // The emptied box reads 0. Typing 4 makes 04, rewritten as 4; the point makes 4., rewritten as
    // 4 again; the 5 then gives 45.
    QTest::keyClicks(f->BTxt, "4.5");
    EXPECT_EQ(f->BTxt->text().toStdString(), "45");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ColourPicker, PickingACellFillsTheBoxesAndFramesTheCell) {
    auto f = Open(0);
    const QPoint m = CellMiddle(*f, 8, 8);
    QTest::mousePress(f->Pic, Qt::RightButton, Qt::NoModifier, m);  // any button
    EXPECT_EQ(Boxes(*f), (std::vector<std::string>{"127", "127", "0"}));
    EXPECT_EQ(PixelOf(*f->Pict, 5, 5), Rgb(127, 127, 0));
    // The outline's top edge lies one pixel above the cell's fill.
    const int top = static_cast<int>(std::nearbyint(189.0 * 7 / 8));  // 165
    EXPECT_EQ(PixelOf(*f->Pic, m.x(), top), 0u);
    // Two pixels below the outline's edge the cell's own colour is back, so the frame does not
    // cover the fill.
    EXPECT_EQ(PixelOf(*f->Pic, m.x(), top + 2), Rgb(127, 127, 0));
    // Another pick repaints the palette: the first outline goes.
    const QPoint n = CellMiddle(*f, 1, 1);
    QTest::mousePress(f->Pic, Qt::LeftButton, Qt::NoModifier, n);
    EXPECT_EQ(Boxes(*f), (std::vector<std::string>{"32", "32", "32"}));
    EXPECT_NE(PixelOf(*f->Pic, m.x(), top), 0u);
}

TEST_F(ColourPicker, OkGivesRedPlus256GreenPlus65536BlueAndCancelKeepsNowColor) {
    // The ways are OK, Cancel, closing the window, and Cancel after picking a cell.
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        MainMode.NowColor = 0x445566;
        // ShowForm blocks until the dialog closes, so the actions are queued beforehand and run
        // inside its event loop. The way is captured by value for that later run.
        QTimer::singleShot(0, [way] {
            ColorFrm* f = ColorFrm::instance();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->isModal());
            f->RTxt->setText(QStringLiteral("1"));
            f->GTxt->setText(QStringLiteral("2"));
            f->BTxt->setText(QStringLiteral("3"));
            if (way == 0) f->Cd[0]->click();
            if (way == 1) f->Cd[1]->click();
            if (way == 2) f->close();
            if (way == 3) {
                QTest::mousePress(f->Pic, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
                f->Cd[1]->click();  // cancel after a pick
            }
        });
        ColorFrm::ShowForm(&Main());
        EXPECT_EQ(ColorFrm::instance(), nullptr);
        // OK stores 1 + 512 + 196608 = 197121. The other ways must leave the starting value,
        // although the boxes were changed in each of them.
        EXPECT_EQ(MainMode.NowColor, way == 0 ? 1 + 256 * 2 + 65536 * 3 : 0x445566);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ColourPicker, OkWithABoxThatHoldsNoNumberIsRefused) {
    auto f = Open(0x445566);
    // The change step keeps every box numeric; bypass it to reach the check.
    f->RTxt->blockSignals(true);
    f->RTxt->setText(QStringLiteral("x"));
    f->RTxt->blockSignals(false);
    // Index 0 is the OK button. Its handler is called directly, with the invalid text still in the
    // red box.
    f->Cd_Click(0);
    EXPECT_EQ(messages, std::vector<std::string>{"图片高宽请输入0--255 之间的整数！"});
    EXPECT_EQ(styles.back(), 0);
    EXPECT_EQ(MainMode.NowColor, 0x445566);
    // The result stays 0, so the refused OK has not accepted the dialog.
    EXPECT_EQ(f->result(), 0);
}

TEST_F(ColourPicker, OpensBesideThePointerAndStaysInsideTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    const QSize frame(192, 295);
    struct Case {
        // Expected positions at 96 dots per inch use 15 twips a pixel: x is 400 * 15 + 10 = 6010
        // twips, or 400.67, rounded to 401. Near an edge the frame is pushed back to fit: 1600 -
        // 192 = 1408 and 1000 - 295 = 705. Negative positions become 0.
        QPoint pointer;
        int dpi;
        QPoint at;
    } const cases[] = {
        {{400, 300}, 96, {401, 300}},      // 10 and 5 twips: 0.67 and 0.33 pixels
        {{0, 0}, 96, {1, 0}},
        {{400, 300}, 120, {501, 375}},     // 15 twips the pointer's pixel, 12 the screen's
        {{1590, 300}, 96, {1408, 300}},    // near the right edge: moved left
        {{400, 990}, 96, {401, 705}},      // near the bottom: moved up
        {{1599, 999}, 96, {1408, 705}},
        {{-50, -50}, 96, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointer.x()) + "," + std::to_string(c.pointer.y()));
        platform::screen::set_dots_per_inch_for_tests(c.dpi);
        EXPECT_EQ(ColorFrm::PlaceAt(c.pointer, frame, screen), c.at);
    }
    // The override outlasts the loop, and the real window below is expected at the place for 96
    // dots per inch.
    platform::screen::set_dots_per_inch_for_tests(96);
    // The real window, at the real pointer.
    QCursor::setPos(300, 200);
    auto f = Open(0);
    const QPoint at = f->frameGeometry().topLeft();
    // The expected place depends on the pointer really being where it was put, so this is
    // confirmed before the comparison.
    ASSERT_EQ(QCursor::pos(), QPoint(300, 200));
    EXPECT_EQ(at, QPoint(301, 200));
    EXPECT_EQ(f->size(), QSize(192, 295));  // the palette and the buttons whole
}

}  // namespace
}  // namespace editor_test
