#pragma once
// A host for the control's logic: a shown form with a picture whose window
// handle counts repaints, a recording device context as the picture's DC, and
// the control with its ticks run by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/recording.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "textentry/LetrivonCont.h"

namespace letrivon_test {

// Types text into a widget as key presses, one character at a time (also
// characters no key of the keyboard names).
inline void type_keys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, c == QLatin1Char(' ') ? Qt::Key_Space : 0,
                          Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// A picture that counts how often it was repainted.
class CountingPicture : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class LetrivonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::screen::set_dots_per_inch_for_tests(96);
        form = std::make_unique<QWidget>();
        form->resize(420, 320);
        picture = new CountingPicture(form.get());
        picture->setGeometry(0, 0, 400, 260);
        hwnd = platform::window::register_widget(picture);
        ctl = std::make_unique<textentry::LetrivonCont>();
        ctl->set_manual_ticks(true);
        ctl->window()->setParent(form.get());
        ctl->window()->move(400, 280);  // clear of the picture, whose repaints count
        ctl->window()->show();
        form->show();
        QApplication::processEvents();
        dc = platform::gdi::create_recording_dc();
        invalidations();  // forget the first paint
    }

    void TearDown() override {
        ctl.reset();
        const platform::Handle left = platform::gdi::close_recording(dc);
        if (left) platform::gdi::delete_metafile(left);
        form.reset();
        platform::screen::set_dots_per_inch_for_tests(0);
    }

    // What the host does before typing starts.
    void start(int32_t x, int32_t y, int32_t size, int32_t colour = 0x0000FF,
               const std::string& face = "宋体") {
        ctl->PicHdc = dc;
        ctl->mPicWdc = hwnd;
        ctl->Tx = x;
        ctl->Ty = y;
        ctl->Tcolor = colour;
        ctl->Tfacena = face;
        ctl->Tsize = size;
        ctl->ReadyIn();
    }

    // Repaints the host asked for since the last call (each tick asks at most once).
    int invalidations() {
        QApplication::processEvents();
        const int n = picture->paints;
        picture->paints = 0;
        return n;
    }

    // Everything drawn on the DC since the last call; the control keeps drawing
    // on a fresh recording.
    std::vector<platform::gdi::RecordedCommand> take_drawing() {
        const platform::Handle mf = platform::gdi::close_recording(dc);
        std::vector<platform::gdi::RecordedCommand> commands;
        if (mf) {
            commands = platform::gdi::metafile_commands(mf, true);
            platform::gdi::delete_metafile(mf);
        }
        const platform::Handle old = dc;
        dc = platform::gdi::create_recording_dc();
        if (ctl->PicHdc == old) ctl->PicHdc = dc;
        return commands;
    }

    static std::vector<platform::gdi::RecordedCommand> of_kind(
        const std::vector<platform::gdi::RecordedCommand>& commands,
        platform::gdi::CommandKind kind) {
        std::vector<platform::gdi::RecordedCommand> out;
        for (const auto& c : commands)
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    // x of every character as recorded in the control's text record.
    std::vector<int32_t> laid_out_x() const {
        std::vector<int32_t> xs;
        const records::WordInfo& w = ctl->word_record();
        for (int32_t i = 0; i < w.count; ++i) xs.push_back(w.points[i].x);
        return xs;
    }

    std::unique_ptr<QWidget> form;
    CountingPicture* picture = nullptr;
    platform::Handle hwnd = 0;
    platform::Handle dc = 0;
    std::unique_ptr<textentry::LetrivonCont> ctl;
};

}  // namespace letrivon_test
