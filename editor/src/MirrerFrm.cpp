// The rotate, scale and mirror dialog.
#include "editor/MirrerFrm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <exception>
#include <vector>

#include "document/Map_Kivo.h"
#include "editor/MainMode.h"
#include "editor/UpDown.h"
#include "editor/WorkFrmCon.h"
#include "geometry/Map_Ms.h"
#include "twips.h"

namespace editor {

namespace {

using dialogs::Text;

// Set by the constructor and reset by the destructor, so instance() gives null while no dialog
// exists.
MirrerFrm* g_form = nullptr;

dialogs::NumberField AngleField() {
    dialogs::NumberField f;
    f.low = 0;
    f.high = 360;
    f.single = true;
    f.emptyText = "角度不能为空！";
    f.numberText = "角度请输入数字！";
    f.rangeText = "角度请输入0---360数字！";
    f.wholeText = "角度请输入整数！";
    return f;
}

// The range message names 0---200 while 50..200 is accepted.
dialogs::NumberField ScaleField() {
    dialogs::NumberField f;
    f.low = 50;
    f.high = 200;
    f.single = true;
    f.emptyText = "缩放比例不能为空！";
    f.numberText = "缩放比例请输入数字！";
    f.rangeText = "缩放比例请输入0---200数字！";
    f.wholeText = "缩放比例请输入整数！";
    return f;
}

}  // namespace

MirrerFrm* MirrerFrm::instance() { return g_form; }

void MirrerFrm::ShowForm() { ShowDialog<MirrerFrm>(); }

MirrerFrm::MirrerFrm(QWidget* parent) : DialogForm(parent, "旋转镜像", Frame::Fixed, 3750, 2295) {
    g_form = this;
    AddLabel("旋转角度(0-360)", 240, 240, 1575);
    Mtxt = AddField(1800, 240, 1695, 270);
    // The step range repeats the limits in AngleField, so stepping and checking agree.
    mUpD = AddUpDown(Mtxt, 0, 360);
    AddLabel("缩放比例(50-200)%", 240, 720, 1575);
    ScaleTxt = AddField(1800, 720, 1695, 270);
    AddLabel("上下翻转", 1200, 1245, 735);
    TurnChck[1] = new QCheckBox(this);
    twips::Place(TurnChck[1], 2145, 1200, 255, 255);
    AddButtons(600, 2040, 1680, 1095, 495);
}

MirrerFrm::~MirrerFrm() {
    // The comparison keeps the pointer of a newer dialog if one was created before this one is
    // destroyed.
    if (g_form == this) g_form = nullptr;
}

void MirrerFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    Mtxt->setText(QStringLiteral("0"));
    // The scale starts blank while the angle starts at 0, so a percentage has to be entered even
    // if only a turn or a flip is wanted; 100 keeps the size.
    ScaleTxt->setText(QString());
    TurnChck[1]->setChecked(false);
}

// An empty result means both fields passed. The angle is listed before the scale, so its message
// comes first when both are wrong.
std::optional<std::string> MirrerFrm::CheckFields() const {
    return dialogs::FirstFailure({{Text(Mtxt), AngleField()}, {Text(ScaleTxt), ScaleField()}});
}

void MirrerFrm::Command1_Click() {
    if (Refused(CheckFields())) return;
    // Dereferencing the parsed numbers depends on CheckFields having accepted both texts just
    // above.
    const float angle = static_cast<float>(*dialogs::ReadNumber(Text(Mtxt)));
    const int32_t scale = static_cast<int32_t>(*dialogs::ReadNumber(Text(ScaleTxt)));
    const bool flip = TurnChck[1]->isChecked();

    records::ObjInfo& sel = MainMode.SelObj;
    // The points are transformed on a copy: a transform that fails (a point
    // would leave the 32-bit range) leaves the object and the record alone.
    std::vector<records::PtInfo> points(sel.points.items().begin(), sel.points.items().begin() + sel.count);
    // Saved for the catch block: PutSelObj overwrites one of these three records, and the later
    // document call can still throw after that.
    const records::ObjInfo before = sel;
    const records::TangleInfo tangle = MainMode.SelTangle;
    const records::LineInfo line = MainMode.SelLine;
    const records::BezierInfo bezier = MainMode.SelBezier;
    try {
        geometry::Map_Ms ms;
        // Flip, turn and scale each work on the result of the step before. A flip and a turn are
        // not interchangeable in general, so changing their order would change the figure.
        if (flip) ms.UpTurnDown(points, sel.count);
        // 0 and 360 degrees both leave the figure as it is, so the turn is skipped and the points
        // gain no rounding error. A scale of 100 percent is skipped likewise.
        if (angle != 0.0f && angle != 360.0f) ms.GetMirrorPoints(points, sel.count, angle);
        if (scale != 100) ms.GetScalePoints(points, sel.count, scale);

        for (int32_t i = 0; i < sel.count; ++i) sel.points[i] = points[static_cast<size_t>(i)];
        // Carries the new points from SelObj into the record of its kind. Without this step the
        // Mody_ call below would hand the document the old points.
        MainMode.PutSelObj();
        document::Map_Kivo& kivo = MainMode.NowKivo();
        switch (sel.kind) {
        case records::ObjBezier: kivo.Mody_Bezier(sel.index, MainMode.SelBezier, 0); break;
        case records::ObjLine: kivo.Mody_Line(sel.index, MainMode.SelLine, 0); break;
        case records::ObjTangle: kivo.Mody_Tangle(sel.index, MainMode.SelTangle, 0); break;
        default: break;
        }
    } catch (const std::exception&) {
        // Returning without done() keeps the dialog open, with the selection and records as they
        // were before the attempt.
        sel = before;
        MainMode.SelTangle = tangle;
        MainMode.SelLine = line;
        MainMode.SelBezier = bezier;
        MainMode.ShowMsg(kFailedText, MsgOk);
        return;
    }

    // The selection is cleared before SetMenuState runs, because that method derives the enabled
    // commands from SelObj.
    MainMode.ClearSelObj();
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
    done(QDialog::Accepted);
}

}  // namespace editor
