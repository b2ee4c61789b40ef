#pragma once
// LetrivonCont: typing a short text straight over a host's picture. The host
// hands over the picture's device context and window, an anchor, a colour, a
// font face and a size, and calls ReadyIn; the keystrokes go into a hidden
// single-line text box, every 100 ms tick draws the text typed so far and a
// blinking caret on the host's device context, and Enter reports the text with
// WorkEnd. The control erases what it drew only by invalidating the host window.
//
// Everything runs on the user-interface thread.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "records/records.h"

class QEvent;
class QTimer;

namespace textentry {

class LetrivonCont : public QObject {
public:
    // Makes the control's window (unparented, hidden) with its constituents.
    LetrivonCont();
    ~LetrivonCont() override;
    LetrivonCont(const LetrivonCont&) = delete;
    LetrivonCont& operator=(const LetrivonCont&) = delete;

    // ---- properties (plain members, no side effects when read or written) ----
    int32_t PicHdc = 0;   // device context of the host picture
    int32_t mPicWdc = 0;  // window handle of the host picture
    int32_t Tx = 0;       // anchor: top-left of the first character
    int32_t Ty = 0;
    int32_t Tcolor = 0;   // 0x00BBGGRR
    std::string Tfacena;  // font face
    int32_t Tsize = 0;    // font size in points
    std::string Ttext;    // the text as the last text step took it

    // ---- state -----------------------------------------------------------------
    int32_t TypeState = 2;   // 1 typing, 2 idle
    int32_t CaretPhase = 0;  // 0 next caret white, 1 next caret black
    int32_t CaretPos = 0;    // character left of the caret, -1 before the first
    // The text as laid out for drawing.
    const records::WordInfo& word_record() const { return TextRec; }

    // Raised from the Enter handler as WorkEnd(Tx, Ty, Ttext); the handler may
    // read and change the three, the properties are cleared after it returns.
    std::function<void(int32_t& X, int32_t& Y, std::string& Getstr)> WorkEnd;

    // ---- methods -----------------------------------------------------------------
    void ReadyIn();
    void ReadyOut();
    void EndLetrivon();

    // One timer tick: the text step, then the caret step.
    void Timer1_Timer();
    void DrawTxt();
    void DrawCaret();

    // Key handlers of the text box: key down (Enter ends typing) and the
    // character filter (a space is discarded); loss of focus abandons typing.
    void mText_KeyDown(int32_t KeyCode);
    void mText_LostFocus();

    // ---- window --------------------------------------------------------------
    // The control's own window, 256 x 256 twips, and its text box.
    QWidget* window() const { return UserControl; }
    QLineEdit* text_box() const { return mText; }

    // ---- timer -----------------------------------------------------------------
    bool timer_enabled() const { return Timer1Enabled; }
    // With manual ticks the timer never fires by itself; run_tick() runs the
    // tick handler when the timer is enabled (and tells whether it did).
    void set_manual_ticks(bool manual);
    bool run_tick();

    // True while a key handler or a tick of this control is running; whoever
    // lets go of the control then deletes it later (deleteLater), not at once.
    bool busy() const { return Busy > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetTimer(bool enabled);
    void InvalidateHost();
    bool HostDcUsable() const;
    QString BoxText() const;
    void ClearBox();
    void SetBoxEnabled(bool enabled);
    // Trapped drawing: a failure of the layout or the drawing draws nothing.
    template <class Step>
    void Trapped(Step&& step);

    records::WordInfo TextRec;
    QPointer<QWidget> UserControl;
    QPointer<QLabel> Picture1;
    QPointer<QFrame> Frame1;
    QPointer<QLineEdit> mText;
    QTimer* Timer1 = nullptr;
    bool Timer1Enabled = false;
    bool ManualTicks = false;
    bool InReadyOut = false;
    int Busy = 0;
};

// The x of each of the first characters of text laid out from x0 at size
// (points): each next x is nearest(previous x + size x w / t), w 10 for a
// character of one byte in the ANSI code page and 20 for one of two, t the
// screen's twips per pixel across, an exact half to even. platform::Error
// when a value leaves the 32-bit range.
std::vector<int32_t> LayOutChars(const std::u32string& text, int32_t x0, int32_t size);

// The advance w (10 or 20) of one character.
int32_t CharWeight(char32_t c);

}  // namespace textentry
