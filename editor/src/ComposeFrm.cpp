// The group property dialog.
#include "editor/ComposeFrm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <exception>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/numeric.h"
#include "twips.h"

namespace editor {

namespace {

using dialogs::Text;

// The loaded dialog, or null; set by the constructor and cleared by the destructor.
ComposeFrm* g_form = nullptr;

dialogs::NumberField ScaleField() {
    // One text serves for a value that is no number, out of range or not whole; only an empty
    // field has its own.
    dialogs::NumberField f = dialogs::NumberField::Of(25, 200, "缩放比例请输入25--200 之间的整数！", true, true);
    f.emptyText = "缩放比例不能为空！";
    return f;
}

// The corner `from + p (to - from) / 100`, nearest, halves to even.
int32_t Scaled(int32_t from, int32_t to, double p) {
    // The difference is taken in double, so corners far apart cannot overflow 32 bits. From 100 to
    // 301 at 50 per cent gives 200.5, which rounds to 200.
    return platform::round_half_even(from + p * (static_cast<double>(to) - from) / 100.0);
}

}  // namespace

ComposeFrm* ComposeFrm::instance() { return g_form; }

void ComposeFrm::ShowForm() { ShowDialog<ComposeFrm>(); }

ComposeFrm::ComposeFrm(QWidget* parent) : DialogForm(parent, "组合对象属性", Frame::Fixed, 4680, 2595) {
    g_form = this;
    AddLabel("组合名称", 240, 360, 1000);
    NameTxt = AddField(1320, 240, 2775, 375);
    AddLabel("可 视  性", 1200, 885, 1100);
    VisibleChck[0] = new QCheckBox(this);
    twips::Place(VisibleChck[0], 2400, 840, 255, 255);
    AddLabel("缩放比例（25--200%）", 240, 1320, 2000);
    Stxt = AddField(2280, 1320, 1815, 270);
    AddButtons(480, 2640, 1920, 1455, 495);
}

ComposeFrm::~ComposeFrm() {
    if (g_form == this) g_form = nullptr;
}

void ComposeFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    const records::ObjInfo& sel = MainMode.SelObj;
    NameTxt->setText(QString::fromStdString(sel.name));
    // 100 per cent keeps the second corner where it is, so OK without an edit does not resize the
    // group.
    Stxt->setText(QStringLiteral("100"));
    if (sel.opaque == kTrue)
        VisibleChck[0]->setChecked(true);
    else if (sel.opaque == kFalse)
        VisibleChck[0]->setChecked(false);
}

std::optional<std::string> ComposeFrm::CheckFields() const {
    // A name of blanks alone counts as empty. The name is checked before the scale, so its message
    // comes first.
    if (dialogs::TrimBlanks(Text(NameTxt)).empty()) return "名称不能为空！";
    return dialogs::FirstFailure({{Text(Stxt), ScaleField()}});
}

void ComposeFrm::Command1_Click() {
    if (Refused(CheckFields())) return;
    // The percentage as the single the text reads as.
    const double p = static_cast<float>(*dialogs::ReadNumber(Text(Stxt)));
    const std::string name = dialogs::TrimBlanks(Text(NameTxt));
    document::Map_Kivo& kivo = MainMode.NowKivo();
    try {
        // Works on a copy, so setting its visible field below does not touch the document;
        // Mody_compose does that.
        records::ComposeInfo group = kivo.composeM().value();
        const records::PtInfo b0 = group.box.at(0);
        const records::PtInfo b1 = group.box.at(1);
        // The first corner stays fixed and only the second moves: (0, 0) to (400, 200) at 50 per
        // cent becomes (0, 0) to (200, 100).
        const records::VbArray<records::PtInfo> box = records::VbArray<records::PtInfo>::of(
            0, {b0, {Scaled(b0.x, b1.x, p), Scaled(b0.y, b1.y, p)}});
        group.visible = VisibleChck[0]->isChecked() ? kTrue : kFalse;
        // The group changes as a whole or not at all.
        kivo.Mody_compose(MainMode.SelObj.index, name, group.visible, box, 0);
        MainMode.SelCompose = group;
    } catch (const std::exception&) {
        // After a failure the dialog stays open with the fields as typed, and SelCompose keeps its
        // old value.
        MainMode.ShowMsg(kFailedText, MsgOk);
        return;
    }
    done(QDialog::Accepted);
    // The object grid, the menus and the canvas follow only a change that succeeded; the canvas is
    // skipped when its window is not loaded.
    MainFrmCon::FillObjGrid();
    MainMode.SetMenuState();
    if (WORKFrm* work = WORKFrm::instance()) MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
}

void ComposeFrm::QueryUnload() { ClearSelAndTool(); }

}  // namespace editor
