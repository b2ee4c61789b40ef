// The text entry control: properties, the three methods, the 100 ms tick with
// its text and caret steps, the keys and the loss of focus of the text box.
#include "textentry/LetrivonCont.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <vector>

#include "document/Map_Word.h"
#include "geometry/MapPUB.h"
#include "geometry/Terravoss_Line.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/numeric.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace textentry {

namespace {

constexpr int kTickMs = 100;
constexpr int kControlTwips = 256;
constexpr int32_t kKeyReturn = 13;

// Converts twips to whole pixels. At 15 twips per pixel, the control's 256 twips give 17.07 and so
// 17 pixels.
int twips_x(int twips) {
    return platform::round_half_even(twips / platform::screen::twips_per_pixel_x());
}
int twips_y(int twips) {
    return platform::round_half_even(twips / platform::screen::twips_per_pixel_y());
}

// The control's toolbox-sized picture: a white cell with a caret and a base line.
QPixmap small_picture(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QColor(128, 128, 128));
    // The outline of drawRect reaches one pixel further than the width and height given, so 1 is
    // taken off each to keep it inside the pixmap.
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(Qt::black);
    p.drawLine(w / 2, 3, w / 2, h - 4);
    p.drawLine(3, h - 3, w - 4, h - 3);
    return pm;
}

// Counts how deeply handlers are nested and is undone on every way out, exceptions included. A
// plain flag would be cleared by the inner of two nested handlers. It refers to the control's own
// counter, so the control must outlive the scope.
struct BusyScope {
    explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
    ~BusyScope() { --depth_; }
    int& depth_;
};

// The text with every space (code 32) taken out.
QString without_spaces(const QString& text) {
    QString out = text;
    // Removes only the ordinary space; a tab or a no-break space stays.
    out.remove(QLatin1Char(' '));
    return out;
}

}  // namespace

int32_t CharWeight(char32_t c) {
    geometry::MapPUB pub;
    const std::string one = platform::codepage::from_u32(std::u32string_view(&c, 1));
    return pub.strlen(one) == 1 ? 10 : 20;
}

std::vector<int32_t> LayOutChars(const std::u32string& text, int32_t x0, int32_t size) {
    const double t = platform::screen::twips_per_pixel_x();
    std::vector<int32_t> xs;
    xs.reserve(text.size());
    if (text.empty()) return xs;
    xs.push_back(x0);
    for (size_t i = 1; i < text.size(); ++i) {
        // The step comes from the character before, so the width of the last character is not part
        // of the result. The checked product throws instead of wrapping around.
        const int32_t advance = platform::checked_mul(size, CharWeight(text[i - 1]));
        // Rounding happens at every character and carries on to the next. With t = 15, size 10 and
        // one-byte characters from 0, the step is 6.67: the second x is 7 and the third 13.67, so
        // 14, where a single rounding at the end would give 13.
        xs.push_back(platform::round_half_even(static_cast<double>(xs.back()) + advance / t));
    }
    return xs;
}

LetrivonCont::LetrivonCont() {
    // Has no parent, so the destructor deletes it; the child widgets go with it. The QPointer
    // members turn null if the window is destroyed earlier, which is why later uses of mText test
    // it.
    UserControl = new QWidget;
    UserControl->setObjectName(QStringLiteral("LetrivonCont"));
    UserControl->setFixedSize(twips_x(kControlTwips), twips_y(kControlTwips));
    UserControl->setFocusPolicy(Qt::NoFocus);

    // Frame1 moves to the corner and takes the control's back colour.
    Frame1 = new QFrame(UserControl);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(0, 0, twips_x(2775), twips_y(1455));
    Frame1->setAutoFillBackground(true);
    QPalette fp = Frame1->palette();
    fp.setColor(QPalette::Window, UserControl->palette().color(QPalette::Window));
    Frame1->setPalette(fp);

    // The text box takes the keystrokes; only its top-left corner lies inside
    // the control's window, and Picture1 covers that corner.
    mText = new QLineEdit(UserControl);
    mText->setObjectName(QStringLiteral("mText"));
    mText->setFrame(false);
    mText->setGeometry(0, 0, twips_x(2010), twips_y(540));
    QPalette tp = mText->palette();
    tp.setColor(QPalette::Base, Qt::white);  // caption-text colour of the standard scheme
    tp.setColor(QPalette::Text, Qt::black);  // menu-text colour of the standard scheme
    mText->setPalette(tp);
    // Stays disabled until ReadyIn, so the box can neither take the focus nor receive keys while
    // the control is idle.
    mText->setEnabled(false);
    // The filter sees events before the box does, so it can consume Enter and spaces.
    mText->installEventFilter(this);

    Picture1 = new QLabel(UserControl);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, twips_x(255), twips_y(255));
    Picture1->setPixmap(small_picture(Picture1->width(), Picture1->height()));
    Picture1->raise();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

LetrivonCont::~LetrivonCont() {
    // Comes first, so that no event raised while the box is being torn down gets back into the
    // half-destroyed control.
    if (mText) mText->removeEventFilter(this);
    InReadyOut = true;  // nothing of what follows is a loss of focus
    PicHdc = 0;
    mPicWdc = 0;
    Tx = Ty = Tcolor = Tsize = 0;
    Tfacena.clear();
    Ttext.clear();
    TypeState = 2;
    CaretPhase = 0;
    ClearBox();
    SetTimer(false);
    delete UserControl.data();
}

// ---- methods -----------------------------------------------------------------

void LetrivonCont::ReadyIn() {
    // The drawing properties are not touched here, so the host may set them before this call.
    // ReadyOut clears them, so they have to be set again for each round of typing.
    SetTimer(true);
    SetBoxEnabled(true);
    Ttext.clear();
    ClearBox();
    // Must follow the enabling above, since a disabled widget does not get the keyboard focus.
    if (mText) mText->setFocus(Qt::OtherFocusReason);
    CaretPhase = 0;
    // Set last: until here Enter and a loss of focus are ignored, so events raised by the lines
    // above cannot end the typing that is just starting.
    TypeState = 1;
}

void LetrivonCont::ReadyOut() {
    // Taking the focus away from the text box below is no loss of focus.
    const bool outer = !InReadyOut;
    InReadyOut = true;
    PicHdc = 0;
    Ttext.clear();
    ClearBox();
    Tx = 0;
    Ty = 0;
    Tcolor = 0;
    Tfacena.clear();
    Tsize = 0;
    // Disabling a box that has the focus sends it a FocusOut. InReadyOut makes mText_LostFocus
    // return then; otherwise it would call EndLetrivon and come back in here.
    SetBoxEnabled(false);
    SetTimer(false);
    CaretPhase = 0;
    TypeState = 2;
    mPicWdc = 0;
    // Only the outermost call lifts the guard, so a nested call, or one made while the destructor
    // holds it, leaves it set.
    if (outer) InReadyOut = false;
}

void LetrivonCont::EndLetrivon() {
    // Must come before ReadyOut, which sets mPicWdc to 0 and with it loses the window to be
    // repainted.
    InvalidateHost();
    ReadyOut();
    Tx = 0;
    Ty = 0;
    Ttext.clear();
}

// ---- tick ----------------------------------------------------------------------

template <class Step>
void LetrivonCont::Trapped(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
        // A size or an anchor the layout cannot hold draws nothing.
    }
}

void LetrivonCont::Timer1_Timer() {
    const BusyScope busy(Busy);
    // The text step goes first because the caret step reads the CaretPos and TextRec it sets. Each
    // is trapped by itself, so a failure in the text does not stop the caret from blinking.
    Trapped([this] { DrawTxt(); });
    Trapped([this] { DrawCaret(); });
}

void LetrivonCont::DrawTxt() {
    const QString box = BoxText();
    const std::string boxText = box.toStdString();
    // The new text is drawn over the host's picture, so any change, a deletion too, first asks the
    // host to repaint and so remove the old characters.
    if (boxText != Ttext) InvalidateHost();

    if (boxText.empty()) {
        Ttext.clear();
        CaretPos = 0;
        // Even without text the record keeps one point at the anchor, because DrawCaret reads
        // points[0] then.
        TextRec.count = 1;
        TextRec.points.redim(0, 1);
        TextRec.points[0] = records::PtInfo{Tx, Ty};
        TextRec.size = Tsize;
        return;
    }

    Ttext = boxText;
    const int cursor = mText ? mText->cursorPosition() : static_cast<int>(box.size());
    // The box counts its cursor in UTF-16 units, the layout in whole characters; the conversion
    // counts a surrogate pair as one. With ab typed, the cursor at the end gives 1, and at the
    // start -1.
    CaretPos = static_cast<int32_t>(box.left(cursor).toUcs4().size()) - 1;

    const std::u32string chars = platform::codepage::to_u32(Ttext);
    const std::vector<int32_t> xs = LayOutChars(chars, Tx, Tsize);
    const int32_t n = static_cast<int32_t>(chars.size());
    TextRec.count = n;
    TextRec.points.redim(0, n - 1);
    TextRec.opaque = records::kTrue;
    for (int32_t i = 0; i < n; ++i) TextRec.points[i] = records::PtInfo{xs[i], Ty};
    TextRec.color = Tcolor;
    TextRec.fontName = Tfacena;
    TextRec.size = Tsize;
    TextRec.text = Ttext;

    // The record is complete by now, so word_record() and the caret step stay up to date even when
    // there is no device context to draw on.
    if (!HostDcUsable()) return;
    document::Map_Word word;
    word.wordM(TextRec);
    word.DRmpWORD();
    word.PAINTword(PicHdc);
}

void LetrivonCont::DrawCaret() {
    int32_t colour = 0;
    // The phase changes before anything below can throw or return, so the colour alternates on
    // each tick, white first after ReadyIn.
    if (CaretPhase == 0) {
        colour = 0xFFFFFF;
        CaretPhase = 1;
    } else {
        colour = 0;
        CaretPhase = 0;
    }

    const double t = platform::screen::twips_per_pixel_x();
    records::PtInfo p;
    int32_t x = 0;
    if (BoxText().isEmpty()) {
        p = TextRec.points[CaretPos];
        x = platform::checked_add(p.x, 1);
    } else if (CaretPos < 0) {
        // The cursor stands before the first character, so the caret goes one pixel right of the
        // anchor, as in an empty box.
        p = TextRec.points[0];
        x = platform::checked_add(p.x, 1);
    } else {
        p = TextRec.points[CaretPos];
        const std::u32string chars = platform::codepage::to_u32(Ttext);
        // CaretPos comes from the box and chars from Ttext converted again; the check keeps a
        // mismatch from reading past the end. During a tick, Trapped catches the exception and no
        // caret is drawn.
        if (CaretPos >= static_cast<int32_t>(chars.size()))
            throw platform::Error("caret beyond the text");
        const int32_t advance = platform::checked_mul(Tsize, CharWeight(chars[CaretPos]));
        // Puts the caret one pixel behind the character to its left. With size 12, t = 15, a
        // one-byte character and p.x = 100, the advance is 120 / 15 = 8 and x is 109.
        x = platform::round_half_even(advance / t + (static_cast<double>(p.x) + 1.0));
    }
    // A point is 20 twips. Size 12 gives 240 twips, at t = 15 a height of 16 pixels; with p.y = 50
    // the caret runs from 52 to 64.
    const int32_t height = platform::checked_mul(Tsize, 20);
    const std::vector<records::PtInfo> line = {
        records::PtInfo{x, platform::checked_add(p.y, 2)},
        records::PtInfo{x, platform::round_half_even(height / t + p.y - 2.0)},
    };

    if (!HostDcUsable()) return;
    geometry::Terravoss_Line drawer;
    drawer.DRedge(PicHdc, line, 2, 1, colour);
}

// ---- keys and focus --------------------------------------------------------------

void LetrivonCont::mText_KeyDown(int32_t KeyCode) {
    if (KeyCode != kKeyReturn || TypeState != 1) return;
    // The text as it stands in the box now, also when the last keys came less
    // than a tick ago.
    Trapped([this] { DrawTxt(); });
    if (!Ttext.empty()) {
        // Runs before ReadyOut, while the anchor and the text are still set. The host is not
        // invalidated on this path, so the drawn text stays until the host repaints.
        if (WorkEnd) WorkEnd(Tx, Ty, Ttext);
    } else {
        // Nothing was typed, so there is nothing to report; the repaint takes the caret off the
        // picture.
        InvalidateHost();
    }
    ReadyOut();
}

void LetrivonCont::mText_LostFocus() {
    if (InReadyOut || TypeState != 1) return;
    // The typed text is dropped without a WorkEnd.
    EndLetrivon();
}

bool LetrivonCont::eventFilter(QObject* watched, QEvent* event) {
    if (watched != mText.data()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const BusyScope busy(Busy);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // While typing, Enter is consumed here and does not reach the box; when idle it passes
            // through as usual.
            if (TypeState == 1) {
                mText_KeyDown(kKeyReturn);
                return true;
            }
            return false;
        }
        const QString text = key->text();
        if (text.contains(QLatin1Char(' '))) {
            const QString kept = without_spaces(text);
            // The key event as a whole is consumed below, so the characters other than spaces have
            // to be inserted by hand: a key that delivers a, space, b enters ab.
            if (!kept.isEmpty() && mText) mText->insert(kept);
            return true;
        }
        return false;
    }
    case QEvent::InputMethod: {
        // A commit string of an input method is typed text: its spaces go too.
        auto* im = static_cast<QInputMethodEvent*>(event);
        if (im->commitString().contains(QLatin1Char(' ')))
            im->setCommitString(without_spaces(im->commitString()), im->replacementStart(),
                                im->replacementLength());
        return false;
    }
    case QEvent::FocusOut: {
        // Only the focus moving to another control ends typing; a popup menu,
        // a message box or another window taking it over does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            mText_LostFocus();
        return false;
    }
    default:
        return false;
    }
}

// ---- timer -------------------------------------------------------------------------

void LetrivonCont::SetTimer(bool enabled) {
    // Remembers what was asked for, apart from whether the QTimer runs. With manual ticks the
    // timer stays stopped, yet run_tick still works from this flag.
    Timer1Enabled = enabled;
    if (enabled && !ManualTicks)
        Timer1->start();
    else
        Timer1->stop();
}

void LetrivonCont::set_manual_ticks(bool manual) {
    ManualTicks = manual;
    // Applies the present state again under the new mode: the timer stops when manual ticks are
    // switched on and resumes if it was enabled when they are switched off.
    SetTimer(Timer1Enabled);
}

bool LetrivonCont::run_tick() {
    if (!Timer1Enabled) return false;
    Timer1_Timer();
    return true;
}

// ---- host and text box -----------------------------------------------------------

void LetrivonCont::InvalidateHost() {
    if (mPicWdc == 0) return;
    // The number comes from the host and may no longer name a window, or may name another kind of
    // object; then nothing is invalidated.
    if (platform::handle_kind(mPicWdc) != platform::HandleKind::Window) return;
    platform::window::invalidate(mPicWdc);
}

bool LetrivonCont::HostDcUsable() const {
    // Checked again at every drawing step, since the host may release its device context between
    // two ticks.
    return PicHdc != 0 && platform::handle_kind(PicHdc) == platform::HandleKind::DC;
}

QString LetrivonCont::BoxText() const { return mText ? mText->text() : QString(); }

void LetrivonCont::ClearBox() {
    if (mText) mText->clear();
}

void LetrivonCont::SetBoxEnabled(bool enabled) {
    if (mText) mText->setEnabled(enabled);
}

}  // namespace textentry
