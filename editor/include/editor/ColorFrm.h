#pragma once
// ColorFrm: the colour picker ("调色板"). The caller puts a colour into
// MainMode.NowColor, shows the picker and reads NowColor back: OK replaces it
// with the chosen colour, Cancel and the close box leave it.
//
// The user clicks one of the 8 x 8 palette cells (columns by hue, rows by
// intensity) or types red, green and blue into three boxes; every change of a
// box rewrites it as a whole number 0..255 at once (no number: 0). A tool
// window on light grey, opened just right of and below the mouse pointer and
// kept inside the screen's available area.
#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

#include "records/records.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class PictureBox;
}

namespace editor {

class ColorFrm : public QDialog {
public:
    // The loaded picker, or nullptr.
    static ColorFrm* instance();
    // Loads the picker over parent (by default the active modal dialog or the
    // main window), shows it modally and unloads it when it closes.
    static void ShowForm(QWidget* parent = nullptr);

    explicit ColorFrm(QWidget* parent = nullptr);
    ~ColorFrm() override;

    // The colour of palette cell (column c, row r), 1-based; black outside 1..8.
    static records::Colour CellColour(int32_t c, int32_t r);
    // A box's component for a number typed into it: nearest whole number (an
    // exact half to even), below 0 as 0, 256 and up as 255.
    static int32_t ComponentOf(double value);
    // Where the window's top-left goes for a pointer at `pointer` (screen
    // pixels): 10 twips right of it and 5 twips below, then moved as little as
    // needed for a window of `frame` to lie inside `available`.
    static QPoint PlaceAt(QPoint pointer, QSize frame, QRect available);

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    // The palette drawn afresh.
    void Pic_Paint();
    // A press on the palette at (X, Y), pixels of Pic.
    void Pic_MouseDown(double X, double Y);
    // The change step of box i (0 red, 1 green, 2 blue).
    void Txt_Change(int i);
    // Cd(0) OK, Cd(1) Cancel.
    void Cd_Click(int Index);

    // The components the boxes hold now.
    int32_t r = 0, g = 0, b = 0;

    // ---- controls --------------------------------------------------------------------
    platform::PictureBox* Pic = nullptr;  // the palette
    QFrame* Frame1 = nullptr;
    platform::PictureBox* Pict = nullptr;  // the sample
    QLineEdit* RTxt = nullptr;
    QLineEdit* GTxt = nullptr;
    QLineEdit* BTxt = nullptr;
    std::vector<QLabel*> Labels;       // "Red", "Green", "Blue"
    std::vector<QPushButton*> Cd;      // 0 "确 定", 1 "取 消"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Box(int i) const;
    void ShowSample();
    // The window's outer size, its window manager's frame included.
    QSize FrameSize() const;
    // Moves the window as little as needed to lie inside its screen's
    // available area.
    void KeepOnScreen();
};

}  // namespace editor
