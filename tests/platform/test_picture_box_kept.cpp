// The picture a picture box keeps: put back only under the key, size, ground
// and drawing state it was kept with, and not kept when drawing it changed
// the drawing state.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi.h"
#include "platform/picture_box.h"

namespace {

using namespace platform;
using namespace platform::gdi;

void block(Handle dc, int x, int y, Colour c) {
    const Handle b = create_solid_brush(c);
    fill_rect(dc, Rect{x, y, x + 5, y + 4}, b);
    delete_object(b);
}

class KeptPicture : public ::testing::Test {
public:  // the changes of the table reach the fixture through a reference
    KeptPicture() {
        box.resize(40, 30);
        box.set_persistent(true);
    }
    // Clears the box and draws the picture to keep.
    void DrawKept() {
        box.begin_keep();
        box.clear();
        block(box.hdc(), 3, 4, 0x0000FF);
        box.keep_picture(key);
    }
    PictureBox box;
    const std::vector<int64_t> key{7, -1, 3};
};

TEST_F(KeptPicture, PutBackOverLaterDrawingOnlyWhileEverythingMatches) {
    struct Case {
        const char* what;
        std::function<void(KeptPicture&)> change;
        std::vector<int64_t> asked;
        bool shown;
    };
    const Case cases[] = {
        {"nothing changed", [](KeptPicture&) {}, {7, -1, 3}, true},
        {"another key", [](KeptPicture&) {}, {7, -1, 4}, false},
        {"a longer key", [](KeptPicture&) {}, {7, -1, 3, 0}, false},
        {"resized", [](KeptPicture& t) { t.box.resize(41, 30); }, {7, -1, 3}, false},
        {"back colour", [](KeptPicture& t) { t.box.set_back_colour(QColor(0, 0, 255)); }, {7, -1, 3}, false},
        {"text colour", [](KeptPicture& t) { set_text_colour(t.box.hdc(), rgb(1, 2, 3)); }, {7, -1, 3}, false},
        {"mix mode", [](KeptPicture& t) { set_mix_mode(t.box.hdc(), MixXorPen); }, {7, -1, 3}, false},
        {"origin", [](KeptPicture& t) { set_viewport_origin(t.box.hdc(), 2, 0); }, {7, -1, 3}, false},
        {"dropped", [](KeptPicture& t) { t.box.drop_kept(); }, {7, -1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawKept();
        const QImage kept = box.shown_image();
        block(box.hdc(), 20, 10, 0xFF0000);  // drawn after the picture was kept
        box.set_persistent(false);
        block(box.hdc(), 30, 20, 0x00FF00);  // and on the transient layer
        box.set_persistent(true);
        c.change(*this);
        const QImage before = box.shown_image();
        EXPECT_EQ(box.show_kept(c.asked), c.shown);
        EXPECT_TRUE(box.shown_image() == (c.shown ? kept : before));
        // Back to the state the picture is drawn in.
        set_text_colour(box.hdc(), 0);
        set_mix_mode(box.hdc(), MixCopyPen);
        set_viewport_origin(box.hdc(), 0, 0);
        box.set_back_colour(Qt::white);
        box.resize(40, 30);
    }
}

TEST_F(KeptPicture, DrawingThatChangesTheDrawingStateKeepsNothing) {
    box.begin_keep();
    box.clear();
    set_text_colour(box.hdc(), rgb(9, 9, 9));  // left changed by the drawing
    box.keep_picture(key);
    EXPECT_FALSE(box.show_kept(key));

    // A state put back within the drawing is kept.
    box.begin_keep();
    box.clear();
    const Colour old = set_text_colour(box.hdc(), rgb(1, 1, 1));
    block(box.hdc(), 1, 1, 0x00FF00);
    set_text_colour(box.hdc(), old);
    box.keep_picture(key);
    EXPECT_TRUE(box.show_kept(key));
}

TEST_F(KeptPicture, KeepWithoutBeginKeepsNothing) {
    box.clear();
    box.keep_picture(key);
    EXPECT_FALSE(box.show_kept(key));
}

}  // namespace
