#pragma once
// WORKFrm: the canvas window, the editor's only document window, a child
// window of the main window's document area. On its own surface it draws the
// centimetre rulers and the size grip; it holds the canvas picture workPic,
// the scroll bars HScr and VScr and the hosted text entry control Letrivon.
//
// Sizes and pointer positions of the window itself are in twips (567 to the
// centimetre); the canvas is in screen pixels.
#include <QMdiSubWindow>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/com.h"
#include "platform/host.h"
#include "records/records.h"

class QScrollBar;

namespace platform {
class PictureBox;
}

namespace editor {

class WORKFrm : public QMdiSubWindow {
    Q_OBJECT
public:
    // The loaded canvas window, or nullptr.
    static WORKFrm* instance();
    // Loads the canvas window when it is not loaded (its load handler runs
    // first) and shows it in the main window.
    static WORKFrm* ShowForm();

    explicit WORKFrm(QWidget* parent = nullptr);
    ~WORKFrm() override;

    // Outer size in twips and its change (the resize handling follows).
    double OuterWidth() const;
    double OuterHeight() const;
    void SetOuterSize(double widthTwips, double heightTwips);

    // ---- controls -----------------------------------------------------------------
    platform::PictureBox* surface = nullptr;  // the window's own drawing surface
    platform::PictureBox* workPic = nullptr;  // the canvas
    QScrollBar* HScr = nullptr;
    QScrollBar* VScr = nullptr;
    platform::host::ControlHost Letrivon;     // the text entry control, when registered

    // ---- the window's own variables ---------------------------------------------------
    records::PtInfo SizePt[2] = {};
    records::Flag IfSizing = records::kFalse;

    // ---- canvas input (the canvas's handlers) -----------------------------------------
    // Button: 1 left, 2 right, 4 middle (on a move: the buttons held); Shift:
    // 1 shift, 2 control, 4 alt; X, Y in canvas pixels.
    void workPic_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void workPic_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void workPic_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void workPic_KeyDown(int16_t KeyCode, int16_t Shift);

    // Sets the pointer of the surface and the canvas for the current tool.
    void SetToolCursor();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    // Close request: true when the close may go on.
    bool Form_QueryUnload();
    void HScr_Change();
    void VScr_Change();
    // Re-records the current object's outline after the view moved.
    void RecordSelOutline();
    void Form_MouseDown(int16_t Button, double X, double Y);
    void Form_MouseMove(double X, double Y);
    void Form_MouseUp(double X, double Y);
    void Letrivon_Event(platform::com::DispId event, std::span<platform::com::Value> args);

    bool loaded_ = false;  // the load handler has run
};

}  // namespace editor
