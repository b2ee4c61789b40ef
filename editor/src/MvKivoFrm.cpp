// The move-map dialog.
#include "editor/MvKivoFrm.h"

#include <QLineEdit>
#include <exception>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"

namespace editor {

namespace {

using dialogs::Text;

MvKivoFrm* g_form = nullptr;

// Both directions share this rule. The text for an empty field is set separately, because Of
// receives just one message.
dialogs::NumberField ShiftField() {
    dialogs::NumberField f = dialogs::NumberField::Of(-500, 500, "请输入-500--500 之间的整数！", true, true);
    f.emptyText = "数据不能为空！";
    return f;
}

}  // namespace

MvKivoFrm* MvKivoFrm::instance() { return g_form; }

void MvKivoFrm::ShowForm() { ShowDialog<MvKivoFrm>(); }

MvKivoFrm::MvKivoFrm(QWidget* parent) : DialogForm(parent, "移动图片", Frame::Fixed, 4800, 2100) {
    g_form = this;
    AddLabel("左右移动(-500-500)象素", 240, 300, 2100);
    Wtxt = AddField(2400, 270, 1500, 330);
    AddLabel("上下移动(-500-500)象素", 240, 840, 2100);
    Htxt = AddField(2400, 810, 1500, 330);
    UpDowns[0] = AddUpDown(Wtxt, -500, 500);
    UpDowns[1] = AddUpDown(Htxt, -500, 500);
    AddButtons(720, 2640, 1440, 1200, 420);
}

MvKivoFrm::~MvKivoFrm() {
    if (g_form == this) g_form = nullptr;
}

void MvKivoFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    // Accepting the dialog unchanged gives a shift of 0, 0, which Command1_Click does not count as
    // a change to the document.
    Wtxt->setText(QStringLiteral("0"));
    Htxt->setText(QStringLiteral("0"));
}

// The vertical field is checked first, so its message is the one shown when both are wrong.
std::optional<std::string> MvKivoFrm::CheckFields() const {
    return dialogs::FirstFailure({{Text(Htxt), ShiftField()}, {Text(Wtxt), ShiftField()}});
}

void MvKivoFrm::Command1_Click() {
    if (Refused(CheckFields())) return;
    // Wtxt holds the left-right shift and Htxt the up-down shift. The dereferences rely on the
    // check above having passed.
    const int32_t Dx = static_cast<int32_t>(*dialogs::ReadNumber(Text(Wtxt)));
    const int32_t Dy = static_cast<int32_t>(*dialogs::ReadNumber(Text(Htxt)));
    MAINFrm* m = MAINFrm::instance();
    try {
        // Puts every layer back itself when it fails.
        MainMode.NowKivo().MvKivo(Dx, Dy, m ? m->ProPic : nullptr);
    } catch (const std::exception&) {
        // The layout is shown again before the message appears, and the dialog stays open for
        // another try.
        ShowNewLayout();
        MainMode.ShowMsg(kFailedText, MsgOk);
        return;
    }
    // Reached only after a successful move. A shift such as 0, 5 marks the document as changed; 0,
    // 0 leaves the flag as it was.
    if (Dx != 0 || Dy != 0) MainMode.IfChanged = kTrue;
    // The dialog is finished first and the new layout shown afterwards; done() does not leave this
    // function.
    done(QDialog::Accepted);
    ShowNewLayout();
}

void MvKivoFrm::QueryUnload() { ClearSelAndTool(); }

}  // namespace editor
