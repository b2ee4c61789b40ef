#pragma once
// PropertyFrm: the object property dialog ("对象属性"). It edits the selected
// object that the current-object record MainMode.SelObj holds (kinds 1..6):
// name and opaque flag, and by kind the outline colour and style with the
// fill colour and style (rectangle, polygon, circle: frame qFram), the line
// colour and style (polyline, curve: LFram), or the text, its colour, font and
// size (text: wFram). A preview under the frame draws a sample in the chosen
// attributes.
//
// OK checks the fields (first failure: one message, the dialog stays open and
// nothing is stored), stores them into the current-object record and the
// defaults for new objects, and has the document replace the object. Cancel
// and the close box store nothing. After any closing no object is selected
// and the tool is none. Modal; one instance while it is loaded.
#include <QDialog>
#include <QFrame>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/records.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class PictureBox;
}

namespace editor {

class UpDown;

// A colour box: a small framed swatch that shows one colour and tells a click.
class ColourBox : public QFrame {
public:
    explicit ColourBox(QWidget* parent = nullptr);
    records::Colour Colour() const { return colour_; }
    void SetColour(records::Colour colour);
    std::function<void()> Clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    records::Colour colour_ = 0;
};

class PropertyFrm : public QDialog {
public:
    // The loaded dialog, or nullptr.
    static PropertyFrm* instance();
    // Loads the dialog (its load step runs first), shows it modally and
    // unloads it when it closes.
    static void ShowForm();

    explicit PropertyFrm(QWidget* parent = nullptr);
    ~PropertyFrm() override;

    // Messages of the checks on OK.
    static constexpr const char* kNoName = "对象名不能为空！";
    static constexpr const char* kNameTaken = "对象名已存在！";
    static constexpr const char* kNoText = "文字不能为空！";
    static constexpr const char* kBadSize = "字体大小请输入5--72 之间的整数！";

    // The size a size box text names: "20" or "20号字" (blanks around
    // ignored), a whole number 5..72; otherwise the message of the failure.
    static std::optional<int32_t> SizeOfText(const std::string& text, std::string* message = nullptr);

    // ---- handlers ------------------------------------------------------------------
    // Width 3000 twips, centred, the frame of the record's kind shown and
    // filled, the preview drawn.
    void Form_Load();
    // Fills the frame of the record's kind from the current-object record.
    void LoadFields();
    // Redraws the preview from the fields.
    void DrawView();
    // A click on a colour box: the colour picker chooses, the box shows it.
    void Colour_Click(ColourBox* box);
    // Cd(0) OK, Cd(1) Cancel.
    void Cd_Click(int Index);

    // ---- controls --------------------------------------------------------------------
    QGroupBox* qFram = nullptr;  // kinds 1..3
    QGroupBox* LFram = nullptr;  // kinds 4, 5
    QGroupBox* wFram = nullptr;  // kind 6
    std::vector<QLineEdit*> namTxt;        // 0..2 the names per frame, 3 the text
    std::vector<QCheckBox*> VisibleChck;   // 0..2 "非透明性" per frame
    std::vector<ColourBox*> LineColor;     // 0..2 outline, line and text colour
    std::vector<ColourBox*> FColor;        // 0 fill colour
    std::vector<UpDown*> LUpD;             // 0 outline style, 1 line style: 0..66
    std::vector<UpDown*> FUpD;             // 0 fill style: 0..50
    QComboBox* WCmb = nullptr;             // font
    QComboBox* SCmb = nullptr;             // size, "5号字" .. "72号字"
    platform::PictureBox* viewPic = nullptr;
    std::vector<QPushButton*> Cd;          // 0 "确  定", 1 "取  消"
    std::vector<QLabel*> Labels;

protected:
    // The close box and Escape: the close step.
    void reject() override;

private:
    // Checks the fields and stores them; false when a check failed (after its
    // message).
    bool Store();
    // Every closing: no selection, the dialog unloaded (with result), no tool.
    void CloseStep(int result = QDialog::Rejected);
    // The frame of the record's kind: 0 qFram, 1 LFram, 2 wFram.
    int FrameOfKind() const;
    // The size the size box shows now, for the preview.
    int32_t PreviewSize() const;

    std::string textAtLoad_;
    int32_t sizeAtLoad_ = 0;
    bool closed_ = false;
};

}  // namespace editor
