// The picture box: persistent image, transient layer, invalidation, handles.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "platform/window.h"

namespace {

using namespace platform;
using namespace platform::gdi;

// Splits Qt's pixel into channels and repacks them with rgb(), dropping alpha, so the result
// compares directly with the Colour values the tests draw with.
Colour shown_at(const PictureBox& box, int x, int y) {
    const QRgb p = box.shown_image().pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

// The rectangle's right and bottom edges are exclusive, so x + 1 and y + 1 fill exactly one pixel.
// The brush is deleted here because the caller never sees its handle.
void dot(Handle dc, int x, int y, Colour c) {
    const Handle b = create_solid_brush(c);
    fill_rect(dc, Rect{x, y, x + 1, y + 1}, b);
    delete_object(b);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own 40 x 30 box and
// no drawing or mode left from another.
class PictureBoxTest : public ::testing::Test {
protected:
    PictureBoxTest() { box.resize(40, 30); }
    PictureBox box;
};

TEST_F(PictureBoxTest, HandlesAndSurface) {
    EXPECT_EQ(handle_kind(box.hdc()), HandleKind::DC);
    EXPECT_EQ(handle_kind(box.hwnd()), HandleKind::Window);
    EXPECT_EQ(window::widget_of(box.hwnd()), &box);
    // Registering a widget that already has a handle returns that handle, so a window never gets
    // two.
    EXPECT_EQ(window::register_widget(&box), box.hwnd());
    Size size;
    ASSERT_TRUE(surface_size(box.hdc(), &size));
    EXPECT_EQ(size, (Size{40, 30}));
    EXPECT_FALSE(delete_dc(box.hdc()));  // the box owns it
}

TEST_F(PictureBoxTest, PersistentDrawingStaysAfterInvalidation) {
    box.set_persistent(true);
    box.set_back_colour(Qt::white);
    dot(box.hdc(), 3, 4, 0x0000FF);
    EXPECT_EQ(shown_at(box, 3, 4), 0x0000FF);
    EXPECT_TRUE(window::invalidate(box.hwnd()));
    EXPECT_EQ(shown_at(box, 3, 4), 0x0000FF);
    EXPECT_EQ(get_pixel(box.hdc(), 3, 4), 0x0000FF);
}

// The mode in force at the time of drawing decides where a dot goes: (1, 1) lands in the
// persistent image, (5, 5) in the layer above it. Invalidation drops the layer, so (5, 5) falls
// back to white and (1, 1) stays.
TEST_F(PictureBoxTest, TransientDrawingGoesWithTheNextInvalidation) {
    box.set_persistent(true);
    dot(box.hdc(), 1, 1, 0x0000FF);
    box.set_persistent(false);
    dot(box.hdc(), 5, 5, 0xFF0000);
    EXPECT_EQ(shown_at(box, 5, 5), 0xFF0000);
    EXPECT_EQ(shown_at(box, 1, 1), 0x0000FF);  // over the persistent image
    window::invalidate(box.hwnd());
    EXPECT_EQ(shown_at(box, 5, 5), 0xFFFFFF);
    EXPECT_EQ(shown_at(box, 1, 1), 0x0000FF);
}

TEST_F(PictureBoxTest, ClearAndBackColour) {
    box.set_persistent(true);
    dot(box.hdc(), 2, 2, 0);
    box.set_back_colour(QColor(0, 255, 0));  // setting the colour clears to it
    EXPECT_EQ(shown_at(box, 2, 2), rgb(0, 255, 0));
    EXPECT_EQ(box.back_colour(), QColor(0, 255, 0));
    // A second dot is needed because the colour change has already wiped the first; now clear()
    // alone must bring the green back.
    dot(box.hdc(), 2, 2, 0);
    box.clear();
    EXPECT_EQ(shown_at(box, 2, 2), rgb(0, 255, 0));
}

TEST_F(PictureBoxTest, GrowingKeepsThePicture) {
    box.set_persistent(true);
    // (39, 29) is the last pixel of the old size and (59, 49) the last of the new one, so the
    // checks cover both the kept picture and the added area, which shows the white background.
    dot(box.hdc(), 39, 29, 0x0000FF);
    box.resize(60, 50);
    Size size;
    surface_size(box.hdc(), &size);
    EXPECT_EQ(size, (Size{60, 50}));
    EXPECT_EQ(shown_at(box, 39, 29), 0x0000FF);
    EXPECT_EQ(shown_at(box, 59, 49), 0xFFFFFF);
    EXPECT_EQ(box.shown_image().size(), QSize(60, 50));
}

TEST(PictureBoxLife, HandlesDieWithTheBox) {
    Handle dc, wnd;
    {
        // The inner block destroys the box while its handle values live on outside. Calls with
        // them must then fail with a plain result instead of reaching the destroyed widget.
        PictureBox box;
        box.resize(10, 10);
        dc = box.hdc();
        wnd = box.hwnd();
    }
    EXPECT_EQ(handle_kind(dc), HandleKind::None);
    EXPECT_EQ(handle_kind(wnd), HandleKind::None);
    const Point line[2] = {{0, 0}, {5, 5}};
    EXPECT_FALSE(polyline(dc, line, 2));
    EXPECT_FALSE(window::invalidate(wnd));
    EXPECT_EQ(window::widget_of(wnd), nullptr);
    EXPECT_FALSE(window::enable(wnd, false));
}

TEST(Windows, RegisteredWidgets) {
    QWidget w;
    const Handle h = window::register_widget(&w);
    ASSERT_NE(h, kNoHandle);
    EXPECT_EQ(window::register_widget(&w), h);
    EXPECT_TRUE(window::enable(h, false));
    EXPECT_FALSE(w.isEnabled());
    EXPECT_TRUE(window::set_topmost(h, true));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // A null widget gets no handle, and passing kNoHandle on is a harmless false, not an error.
    EXPECT_EQ(window::register_widget(nullptr), kNoHandle);
    EXPECT_FALSE(window::invalidate(kNoHandle));
}

}  // namespace
