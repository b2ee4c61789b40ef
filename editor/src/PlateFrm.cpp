// The canvas size dialog.
#include "editor/PlateFrm.h"

#include <QLineEdit>
#include <cmath>
#include <cstdio>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/screen.h"

namespace editor {

namespace {

using dialogs::Text;

// Changes the canvas size, entered in centimetres but kept in pixels. Form_Load copies the map
// header into head_ and remembers the two texts it puts in the fields. On OK, the checked texts
// are turned back into pixels in head_, which is written to the map as a whole. The dialog then
// closes, and the work window is shown and repainted at the new size.
PlateFrm* g_form = nullptr;

// Pixels in whole centimetres, rounded up.
std::string CentimetresText(float pixels, double twipsPerPixel) {
    char buf[48];
    // With 567 twips to the centimetre, 800 pixels at 15 twips are 21.16 cm and show as 22.
    std::snprintf(buf, sizeof buf, "%.0f", std::ceil(pixels * twipsPerPixel / 567.0));
    return buf;
}

}  // namespace

PlateFrm* PlateFrm::instance() { return g_form; }

void PlateFrm::ShowForm() { ShowDialog<PlateFrm>(); }

PlateFrm::PlateFrm(QWidget* parent) : DialogForm(parent, "调整画布", Frame::Fixed, 4800, 2100) {
    g_form = this;
    AddLabel("图片宽度(6-100)厘米", 240, 300, 2000);
    Wtxt = AddField(2400, 270, 1500, 330);
    AddLabel("图片高度(6-100)厘米", 240, 840, 2000);
    Htxt = AddField(2400, 810, 1500, 330);
    UpDowns[0] = AddUpDown(Wtxt, 3, 100);
    UpDowns[1] = AddUpDown(Htxt, 3, 100);
    AddButtons(720, 2640, 1440, 1200, 420);
}

PlateFrm::~PlateFrm() {
    if (g_form == this) g_form = nullptr;
}

void PlateFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    // This copy is what Command1_Click changes and writes back, so the header must not change
    // elsewhere while the dialog is open, or the older values would return.
    head_ = MainMode.NowKivo().kivoM();
    startWidth_ = CentimetresText(head_.width, platform::screen::twips_per_pixel_x());
    startHeight_ = CentimetresText(head_.height, platform::screen::twips_per_pixel_y());
    Wtxt->setText(QString::fromStdString(startWidth_));
    Htxt->setText(QString::fromStdString(startHeight_));
}

std::optional<std::string> PlateFrm::CheckFields() const {
    // Height is listed before width, although the width field stands above it in the dialog.
    return dialogs::FirstFailure({{Text(Htxt), dialogs::MapHeightField()}, {Text(Wtxt), dialogs::MapWidthField()}});
}

void PlateFrm::Command1_Click() {
    if (Refused(CheckFields())) return;
    // A side left at its start text keeps its size: the start is rounded up,
    // and taking it back would enlarge the map.
    bool changed = false;
    // Converts one field into its side of head_ and notes whether the pixels really changed; both
    // sides share the one flag.
    const auto side = [&changed](const QLineEdit* field, const std::string& start, float& pixels, double tpp) {
        if (dialogs::TrimBlanks(Text(field)) == start) return;
        const float cm = static_cast<float>(*dialogs::ReadNumber(Text(field)));
        // The inverse of the load: 20 cm at 15 twips per pixel become 20 * 567 / 15 = 756 pixels.
        // Fractions are kept, since the header holds singles.
        const float next = cm * 567.0f / static_cast<float>(tpp);
        if (next != pixels) changed = true;
        pixels = next;
    };
    side(Htxt, startHeight_, head_.height, platform::screen::twips_per_pixel_y());
    side(Wtxt, startWidth_, head_.width, platform::screen::twips_per_pixel_x());
    MainMode.NowKivo().kivoM(head_);
    // The mark is only ever set here, so changes noted earlier stay marked when the size is the
    // same.
    if (changed) MainMode.IfChanged = kTrue;
    done(QDialog::Accepted);

    WORKFrm* work = WORKFrm::ShowForm();
    WorkFrmCon::SetWorkPic();
    MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
}

void PlateFrm::QueryUnload() { ClearSelAndTool(); }

}  // namespace editor
