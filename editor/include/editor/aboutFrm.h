#pragma once
// aboutFrm: the about box ("关于 Terravoss"): the product's name and version,
// the maker's contact data, a web link (the address in "website.txt") and a
// mail link. Both links are red and underlined; the pointer over a label turns
// them red again and the link under it blue; releasing a mouse button over a
// link opens it.
//
// A fixed tool window without minimise and maximise buttons, shown modally
// and centred when it loads; one instance while it is loaded.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"

class QFrame;
class QLabel;
class QPushButton;

namespace editor {

// An address the web link may hand to the desktop's opener: "http://" or
// "https://" (in any case) followed by at least one character, and no blank
// or control character anywhere. Anything else opens nothing.
bool IsWebAddress(const std::string& address);

class aboutFrm : public QDialog {
public:
    // The maker's data shown in the box; the mail link opens "mailto:" and kMail.
    static constexpr const char* kMaker = "北岭测绘软件工作室";
    static constexpr const char* kMail = "support@terravoss.example.org";
    static constexpr const char* kAddress = "青川市云杉路 18 号 6 楼";
    static constexpr const char* kPostcode = "654321";
    // Link colours, 0x00BBGGRR.
    static constexpr platform::Colour kRed = 0x0000FF;
    static constexpr platform::Colour kBlue = 0xFF0000;

    // The loaded box, or nullptr.
    static aboutFrm* instance();
    // Loads the box (its load handler runs first), shows it modally and
    // unloads it when it closes.
    static void ShowForm();

    explicit aboutFrm(QWidget* parent = nullptr);
    ~aboutFrm() override;

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    // The pointer moves over label Index.
    void Lb_MouseMove(int Index);
    // A mouse button (1 left, 2 right, 4 middle) is released over label Index.
    void Lb_MouseUp(int Index, int16_t Button);
    void Cd_Click();

    // The colour a label's text shows in, 0x00BBGGRR.
    platform::Colour LabelColour(int Index) const;

    // ---- controls --------------------------------------------------------------------
    // Lb(0) to Lb(11); 6 and 9 are not used (nullptr). 7 is the web link, 8
    // the mail link.
    std::vector<QLabel*> Lb;
    QLabel* Picture1 = nullptr;
    QFrame* Picture3 = nullptr;
    QPushButton* Cd = nullptr;  // "确     定"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetLabelColour(int Index, platform::Colour colour);
};

}  // namespace editor
