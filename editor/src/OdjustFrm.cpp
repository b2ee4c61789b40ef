// The map properties dialog.
#include "editor/OdjustFrm.h"

#include <QLineEdit>
#include <cmath>
#include <cstdio>
#include <exception>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "platform/screen.h"

namespace editor {

namespace {

using dialogs::Text;

// Edits the map's name, zoom and scale. Form_Load fills the fields from the map header, with the
// zoom starting at 100. On OK, CheckFields must pass before the texts are converted; the drawing
// is then scaled, and name and scale are written to the header last. A failed scaling shows a
// message and leaves the dialog open with neither of them stored.
OdjustFrm* g_form = nullptr;

// The zoom's "not a number" has a blank before "之间", its range and whole
// texts none.
dialogs::NumberField ZoomField() {
    dialogs::NumberField f = dialogs::NumberField::Of(20, 200, "缩放比例请输入20--200之间的整数！", true, true);
    f.emptyText = "缩放比例不能为空！";
    f.numberText = "缩放比例请输入20--200 之间的整数！";
    return f;
}

// A single as the field shows it: a whole number without a point.
std::string NumberText(float v) {
    char buf[48];
    // Whole values below 1e15 print in full, so 1000000 shows as 1000000 where seven significant
    // digits could turn to exponent form. Others keep up to seven digits, such as 2.5; the finite
    // test sends infinities and NaN there too.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15f)
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    else
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

// Whether pixels zoomed by `zoom` percent lie within 3..100 centimetres (the
// vertical twips per pixel for both sides).
bool ZoomedSizeFits(double zoom, float pixels) {
    // A centimetre is about 567 twips. At 15 twips per pixel, 1000 pixels zoomed to 50 percent
    // give 500 * 15 / 567, about 13.2 cm, which fits; at 10 percent they give about 2.6 cm and are
    // refused.
    const float cm = static_cast<float>(zoom * pixels / 100.0 * platform::screen::twips_per_pixel_y() / 567.0);
    return cm >= 3.0f && cm <= 100.0f;
}

}  // namespace

OdjustFrm* OdjustFrm::instance() { return g_form; }

void OdjustFrm::ShowForm() { ShowDialog<OdjustFrm>(); }

OdjustFrm::OdjustFrm(QWidget* parent) : DialogForm(parent, "图片属性", Frame::Sizable, 5640, 2640) {
    g_form = this;
    AddLabel("图片名称", 240, 300, 1900);
    NameTxt = AddField(2280, 270, 2400, 330);
    AddLabel("缩放比例(20-200)%", 240, 840, 1900);
    Odjusttxt = AddField(2280, 810, 1200, 330);
    AddLabel("图片比例尺 1:", 240, 1380, 1900);
    Stxt = AddField(2280, 1350, 1200, 330);
    AddLabel("(1-1000000000)", 3720, 1380, 1600);
    UpDowns[0] = AddUpDown(Odjusttxt, 20, 200);
    UpDowns[1] = AddUpDown(Stxt, 1, 1000000000.0);
    AddButtons(1200, 3000, 1980, 1200, 420);
}

OdjustFrm::~OdjustFrm() {
    if (g_form == this) g_form = nullptr;
}

void OdjustFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    const records::KivoInfo head = MainMode.NowKivo().kivoM();
    NameTxt->setText(QString::fromStdString(head.name));
    Odjusttxt->setText(QStringLiteral("100"));
    Stxt->setText(QString::fromStdString(NumberText(head.scale)));
}

std::optional<std::string> OdjustFrm::CheckFields() const {
    if (dialogs::TrimBlanks(Text(NameTxt)).empty()) return "图片名不能为空！";
    if (auto failed = dialogs::FirstFailure({{Text(Stxt), dialogs::MapScaleField()}, {Text(Odjusttxt), ZoomField()}}))
        return failed;
    // ReadNumber's result can be dereferenced here because the zoom text has just passed its
    // number check.
    const double zoom = *dialogs::ReadNumber(Text(Odjusttxt));
    const records::KivoInfo head = MainMode.NowKivo().kivoM();
    if (!ZoomedSizeFits(zoom, head.height) || !ZoomedSizeFits(zoom, head.width)) return "图片高宽应在3--100 之间！";
    return std::nullopt;
}

void OdjustFrm::Command1_Click() {
    if (Refused(CheckFields())) return;
    // The field holds percent and ScaleKivo takes a factor: 150 becomes 1.5.
    const float zoom = static_cast<float>(*dialogs::ReadNumber(Text(Odjusttxt)) / 100.0);
    const float scale = static_cast<float>(*dialogs::ReadNumber(Text(Stxt)));
    document::Map_Kivo& kivo = MainMode.NowKivo();
    MAINFrm* m = MAINFrm::instance();
    try {
        // Puts the header and every layer back itself when it fails.
        kivo.ScaleKivo(zoom, m ? m->ProPic : nullptr, 0);
    } catch (const std::exception&) {
        ShowNewLayout();
        MainMode.ShowMsg(kFailedText, MsgOk);
        return;
    }
    // Read after ScaleKivo, so that writing the header back keeps what the scaling changed in it;
    // a copy taken earlier would undo that.
    records::KivoInfo head = kivo.kivoM();
    head.name = dialogs::TrimBlanks(Text(NameTxt));
    head.scale = scale;
    kivo.kivoM(head);
    ShowNewLayout();
    done(QDialog::Accepted);
}

void OdjustFrm::QueryUnload() { ClearSelAndTool(); }

}  // namespace editor
