// The new-map dialog: its fields, their checks and the making of the new map.
#include "editor/NewFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "document/Map_Kivo.h"
#include "editor/DialogFields.h"
#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/UpDown.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/screen.h"
#include "twips.h"
#include "utilities/MAP_filecon.h"

namespace editor {

namespace {

NewFrm* g_form = nullptr;

// These limits bound the spin buttons only. Typed values are judged by the field rules named in
// CheckFields.
constexpr double kSizeMin = 3.0;
constexpr double kSizeMax = 100.0;
constexpr double kScaleMax = 1000000000.0;

using dialogs::Text;

// Pixels of c centimetres at t twips per pixel, in single precision.
float CentimetresToPixels(float c, double twipsPerPixel) {
    // 567 is the rounded number of twips in a centimetre. At 15 twips per pixel, 8 cm is 8 * 567 =
    // 4536 twips, or 302.4 pixels; the fraction is kept.
    return c * 567.0f / static_cast<float>(twipsPerPixel);
}

}  // namespace

NewFrm* NewFrm::instance() { return g_form; }

void NewFrm::ShowForm() {
    dialogs::ShowModal(g_form, MAINFrm::instance());
}

NewFrm::NewFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    dialogs::SetUpDialog(*this, QStringLiteral("新建文件"));

    using twips::ToPixelsX;
    using twips::ToPixelsY;
    const auto place = twips::Place;
    auto label = [&](const char* text, double x, double y, double width) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        place(l, x, y, width, 300);
        return l;
    };
    // A field sits 30 twips above its label and is 30 taller: in the row at 840 the label starts
    // at 840 and the field at 810, and both end at 1140.
    auto field = [&](double y, double width) {
        auto* f = new QLineEdit(this);
        place(f, 2280, y - 30, width, 330);
        return f;
    };

    label("图片名称", 240, 300, 1900);
    NameTxt = field(300, 2400);
    label("图片宽度(6-100)厘米", 240, 840, 1900);
    Wtxt = field(840, 1200);
    label("图片高度(6-100)厘米", 240, 1380, 1900);
    Htxt = field(1380, 1200);
    label("图片比例尺 1:", 240, 1920, 1900);
    Stxt = field(1920, 1200);
    label("(1-1000000000)", 3780, 1920, 1500);

    // Spin buttons beside the numeric fields: width, height, scale.
    QLineEdit* const stepped[3] = {Wtxt, Htxt, Stxt};
    const double lows[3] = {kSizeMin, kSizeMin, 1.0};
    const double highs[3] = {kSizeMax, kSizeMax, kScaleMax};
    for (int i = 0; i < 3; ++i) {
        // geometry() is in pixels while place expects twips, so the position is converted back to
        // line the buttons up with their field.
        const double y = stepped[i]->geometry().y() * twips::PerPixelY();
        UpDowns[i] = new UpDown(this);
        place(UpDowns[i], 3480, y, 240, 330);
        UpDownUp[i] = UpDowns[i]->UpButton();
        UpDownDown[i] = UpDowns[i]->DownButton();
        QLineEdit* f = stepped[i];
        const double lo = lows[i];
        const double hi = highs[i];
        // The field and its limits are captured by value because the arrays and loop variables are
        // gone once the constructor returns, long before a button is pressed.
        connect(UpDowns[i], &UpDown::Stepped, this, [f, lo, hi](int32_t d) { dialogs::StepField(f, d, lo, hi); });
    }

    Command1 = new QPushButton(QStringLiteral("确  定"), this);
    place(Command1, 1200, 2580, 1200, 420);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取  消"), this);
    place(Command2, 3000, 2580, 1200, 420);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    setFixedSize(ToPixelsX(5640), ToPixelsY(3360));
}

NewFrm::~NewFrm() {
    // Only the dialog still registered resets the pointer; a newer one would otherwise be lost to
    // instance().
    if (g_form == this) g_form = nullptr;
}

void NewFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    // The name starts blank and must be typed, whereas the size and scale start with usable
    // values.
    NameTxt->setText(QString());
    Wtxt->setText(QStringLiteral("8"));
    Htxt->setText(QStringLiteral("8"));
    Stxt->setText(QStringLiteral("1"));
}

std::optional<std::string> NewFrm::CheckFields() const {
    // A name made up of blanks alone counts as empty. This check comes before the numeric ones,
    // which then run in the order height, width, scale.
    if (dialogs::TrimBlanks(Text(NameTxt)).empty()) return "名称不能为空！";
    return dialogs::FirstFailure({{Text(Htxt), dialogs::MapHeightField()},
                                  {Text(Wtxt), dialogs::MapWidthField()},
                                  {Text(Stxt), dialogs::MapScaleField()}});
}

void NewFrm::Command1_Click() {
    if (const std::optional<std::string> failed = CheckFields()) {
        MainMode.ShowMsg(*failed, MsgOk);
        return;
    }
    // Two forms of the name are kept: the text as typed goes into the window caption, and the
    // trimmed one becomes the map name and NowFile.
    const std::string typedName = Text(NameTxt);
    const std::string name = dialogs::TrimBlanks(typedName);
    // Each value is held exactly by a single, as the checks made sure.
    const float width = static_cast<float>(*dialogs::ReadNumber(Text(Wtxt)));
    const float height = static_cast<float>(*dialogs::ReadNumber(Text(Htxt)));
    const float scale = static_cast<float>(*dialogs::ReadNumber(Text(Stxt)));

    // The open document has no unsaved changes (the dialog is offered only
    // then), so its window closes without a question.
    if (!MainFrmCon::CloseWorkWindow()) return;
    // A fresh document: nothing of an earlier one, shown or not, carries over.
    MainMode.ReleaseKivo();
    utilities::MAP_filecon fc;
    fc.GetRest(500);

    // Obtained after ReleaseKivo, so that the reference belongs to the fresh document and not to
    // the one just released.
    document::Map_Kivo& kivo = MainMode.NowKivo();
    // The header is edited as a copy, which keeps the fresh document's other values. Nothing
    // reaches the document until kivoM(head) stores it.
    records::KivoInfo head = kivo.kivoM();
    head.name = name;
    // Height uses the vertical twips per pixel and width the horizontal, since the two resolutions
    // need not be equal.
    head.height = CentimetresToPixels(height, platform::screen::twips_per_pixel_y());
    head.width = CentimetresToPixels(width, platform::screen::twips_per_pixel_x());
    head.scale = scale;
    kivo.kivoM(head);

    MAINFrm* m = MAINFrm::instance();
    if (m) m->SetDocumentCaption(typedName);
    MainMode.NowFile = name;
    MainFrmCon::NowFileIsMapName(name);
    // Ends the dialog but not this function: the work window is created afterwards, and a failure
    // there is reported with the dialog already finished.
    done(QDialog::Accepted);

    try {
        // The work window has to exist before SetWorkPic sets up its picture, and the picture has
        // to be set up before it is painted.
        WORKFrm* work = WORKFrm::ShowForm();
        WorkFrmCon::SetWorkPic();
        MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
    } catch (const std::exception&) {
        // No half-made document stays open.
        delete WORKFrm::instance();
        // With the window deleted, the base map and document state are reset and IfOpen is
        // cleared, so SetMenuState will treat the editor as having no open document.
        MainMode.ResetBmapInfo();
        MainMode.ResetDocState();
        MainMode.IfOpen = kFalse;
        if ((m = MAINFrm::instance())) m->SetDocumentCaption("");
        MainMode.ShowMsg("工作窗口错误！", MsgOk);
    }
}

// Cancelling also asks the work window to close. The result is not consulted, so the dialog ends
// either way, while Command1_Click stops when the window stays open.
void NewFrm::Command2_Click() {
    MainFrmCon::CloseWorkWindow();
    done(QDialog::Rejected);
}

}  // namespace editor
