// The object property dialog: its three frames, the preview, the colour
// boxes, and what OK, Cancel and the close box do to the object, the current-
// object record and the defaults for new objects.
#include "editor/PropertyFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <exception>
#include <memory>

#include "MainFrmCon_commands.h"
#include "document/Map_Kivo.h"
#include "document/Map_Line.h"
#include "document/Map_Word.h"
#include "document/Map_angle.h"
#include "editor/ColorFrm.h"
#include "editor/DialogFields.h"
#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/ScreenFonts.h"
#include "editor/UpDown.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"
#include "platform/window.h"
#include "twips.h"

namespace editor {

namespace {

using twips::Place;

// Edits the properties of the selected object, MainMode.SelObj, in one of three frames chosen by
// its kind: shapes, lines or text. Form_Load shows the frame, fills it from SelObj and draws a
// preview, which is redrawn as styles, colours or fonts are picked. OK runs Store, which checks
// the fields on a copy, puts it into SelObj and the document, and keeps the choices as defaults
// for new objects. OK, Cancel and the close box all end in CloseStep, which closes once and resets
// the tool.
PropertyFrm* g_form = nullptr;

// Records hold line styles 0..66 and fill styles 0..50.
constexpr int32_t kLineStyles = 66;
constexpr int32_t kFillStyles = 50;
// Font sizes offered in the list, 5 to 72. The entry for a size sits at size - kSmallest, so 12 is
// at index 7.
constexpr int32_t kSmallest = 5;
constexpr int32_t kLargest = 72;

const char* const kSizeSuffix = "号字";

using dialogs::Text;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Nearest(double v) { return platform::round_half_even(v); }

// Whether another object of the kind in the current layer, deleted ones
// included, carries the name.
bool NameTaken(int32_t kind, int32_t index, const std::string& name) {
    const records::LayerObjList list = MainMode.NowKivo().layerObjM();
    // Entries are counted from 1. The object's own entry is passed over by its index, so it does
    // not clash with itself.
    for (int32_t e = 1; e <= list.total; ++e) {
        if (list.kind[e] == kind && list.index[e] != index && list.name[e] == name) return true;
    }
    return false;
}

// Rows of a frame, twips from its top.
constexpr double kRowY[] = {300, 780, 1260, 1740, 2220, 2700};
constexpr double kLabelX = 150;
constexpr double kFieldX = 1260;

}  // namespace

// ---- colour box ----------------------------------------------------------------------

ColourBox::ColourBox(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    SetColour(0);
}

void ColourBox::SetColour(records::Colour colour) {
    // A stored value of 0x02112233 is shown as 0x112233, but Colour() gives back the full value,
    // so opening the dialog and pressing OK does not strip the high byte.
    colour_ = colour;  // kept as stored; shown by its low three bytes
    QPalette p = palette();
    p.setColor(QPalette::Window, dialogs::QColorOf(colour & 0xFFFFFF));
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    setPalette(p);
}

void ColourBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Clicked) Clicked();
}

// ---- the dialog ------------------------------------------------------------------------

PropertyFrm* PropertyFrm::instance() { return g_form; }

void PropertyFrm::ShowForm() {
    dialogs::ShowModal(g_form, MAINFrm::instance());
}

PropertyFrm::PropertyFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    dialogs::SetUpDialog(*this, QStringLiteral("对象属性"));

    // All three frames are built side by side and hidden; Form_Load moves the one it needs to the
    // left edge and shows it.
    auto frame = [this](double x) {
        auto* f = new QGroupBox(this);
        Place(f, x, 120, 2655, 3375);
        f->hide();
        return f;
    };
    qFram = frame(120);
    LFram = frame(3240);
    wFram = frame(6360);

    auto label = [this](QWidget* in, const char* text, int row) {
        auto* l = new QLabel(QString::fromUtf8(text), in);
        Place(l, kLabelX, kRowY[row] + 15, 1110, 270);
        Labels.push_back(l);
    };
    auto name = [this](QWidget* in, int row) {
        auto* t = new QLineEdit(in);
        Place(t, kFieldX, kRowY[row], 1245, 300);
        namTxt.push_back(t);
    };
    auto check = [this](QWidget* in, int row) {
        auto* c = new QCheckBox(QStringLiteral("非透明性"), in);
        Place(c, kLabelX, kRowY[row], 1800, 300);
        VisibleChck.push_back(c);
    };
    auto colour = [this](QWidget* in, int row, std::vector<ColourBox*>& into) {
        auto* c = new ColourBox(in);
        Place(c, kFieldX, kRowY[row], 615, 300);
        ColourBox* box = c;
        c->Clicked = [this, box] { Colour_Click(box); };
        into.push_back(c);
    };
    // Line and fill styles start at 0 and end at max inclusive. Only shapes and lines have a line
    // style, so LUpD has two entries, and FUpD has one.
    auto upDown = [this](QWidget* in, int row, int32_t max, std::vector<UpDown*>& into) {
        auto* u = new UpDown(in);
        Place(u, kFieldX, kRowY[row] - 30, 255, 360);
        u->SetRange(0, max);
        connect(u, &UpDown::Change, this, [this] { DrawView(); });
        into.push_back(u);
    };

    // The rows that shapes and lines share: name, flag, outline colour and style.
    auto outlineRows = [&](QGroupBox* in) {
        label(in, "名 称", 0);
        name(in, 0);
        check(in, 1);
        label(in, "描 边 色", 2);
        colour(in, 2, LineColor);
        label(in, "描 边 方 式", 3);
        upDown(in, 3, kLineStyles, LUpD);
    };

    // Rectangle, polygon, circle.
    outlineRows(qFram);
    label(qFram, "填 充 色", 4);
    colour(qFram, 4, FColor);
    label(qFram, "填 充 方 式", 5);
    upDown(qFram, 5, kFillStyles, FUpD);

    // Polyline, curve.
    outlineRows(LFram);

    // Text.
    label(wFram, "名 称", 0);
    name(wFram, 0);
    label(wFram, "文 字", 1);
    // It comes after the three name fields, which is why the text is at index 3 rather than at the
    // frame's own index.
    name(wFram, 1);  // namTxt(3), the text
    check(wFram, 2);
    label(wFram, "描 边 色", 3);
    colour(wFram, 3, LineColor);
    label(wFram, "字    体", 4);
    WCmb = new QComboBox(wFram);
    Place(WCmb, kFieldX, kRowY[4] - 15, 1245, 330);
    label(wFram, "字体大小", 5);
    SCmb = new QComboBox(wFram);
    Place(SCmb, kFieldX, kRowY[5] - 15, 1245, 330);
    for (QComboBox* box : {WCmb, SCmb}) {
        // A size or font outside the list can be typed, and NoInsert keeps such entries from being
        // added to the list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(12);
        // The signal comes from the user's choice, not from the index changes LoadFields makes, so
        // filling the boxes does not redraw the preview.
        connect(box, &QComboBox::activated, this, [this] { DrawView(); });
    }

    // The preview, in a sunken border.
    auto* border = new QFrame(this);
    Place(border, 120, 3720, 2655, 1380);
    border->setFrameShape(QFrame::Panel);
    border->setFrameShadow(QFrame::Sunken);
    border->setLineWidth(2);
    viewPic = new platform::PictureBox(border);
    viewPic->setGeometry(border->contentsRect());
    viewPic->set_back_colour(QColor(255, 255, 255));  // the caption-text colour
    viewPic->set_persistent(true);

    // The buttons report their position: 0 is OK and 1 is Cancel, as Cd_Click expects.
    Cd = dialogs::ButtonArray(this, {"确  定", "取  消"}, {240, 1680}, 5280, 975, 375, [this](int i) { Cd_Click(i); });

    setFixedSize(twips::ToPixelsX(9195), twips::ToPixelsY(5865));
}

PropertyFrm::~PropertyFrm() {
    if (g_form == this) g_form = nullptr;
}

// The tests rely on the order of the kind numbers: shapes up to ObjCircle, then lines up to
// ObjBezier, then text. The result also serves as the index of the frame's controls. It is read
// from SelObj on each call, so SelObj must keep its kind while the dialog is in use.
int PropertyFrm::FrameOfKind() const {
    const int32_t kind = MainMode.SelObj.kind;
    return kind <= records::ObjCircle ? 0 : kind <= records::ObjBezier ? 1 : 2;
}

void PropertyFrm::Form_Load() {
    // Narrows the window from the three-frame width to a single frame and keeps its height.
    setFixedSize(twips::ToPixelsX(3000), height());
    QGroupBox* const frames[] = {qFram, LFram, wFram};
    QGroupBox* shown = frames[FrameOfKind()];
    shown->move(twips::ToPixelsX(120), twips::ToPixelsY(120));
    shown->show();
    WorkFrmCon::SetFrmPos(*this);
    LoadFields();
    // Drawn after LoadFields, since the preview takes its colours, styles and font from the
    // controls.
    DrawView();
}

void PropertyFrm::LoadFields() {
    const records::ObjInfo& sel = MainMode.SelObj;
    const int f = FrameOfKind();
    namTxt[f]->setText(QString::fromStdString(sel.id));
    // Only -1 counts as set; other values leave the box unchecked.
    VisibleChck[f]->setChecked(sel.opaque == -1);
    LineColor[f]->SetColour(sel.lineColor);
    if (f == 0) {
        LUpD[0]->SetValue(sel.lineStyle);
        FUpD[0]->SetValue(sel.fillStyle);
        FColor[0]->SetColour(sel.fillColor);
    } else if (f == 1) {
        LUpD[1]->SetValue(sel.lineStyle);
    } else {
        SCmb->clear();
        // Gives 68 entries, from 5 to 72, each with the suffix that SizeOfText strips again.
        for (int32_t s = kSmallest; s <= kLargest; ++s)
            SCmb->addItem(QString::number(s) + QString::fromUtf8(kSizeSuffix));
        WCmb->clear();
        for (const std::string& face : ScreenFonts()) WCmb->addItem(QString::fromStdString(face));
        namTxt[3]->setText(QString::fromStdString(sel.text));
        // Text and size as loaded; Store compares against them to decide whether the characters
        // need new positions.
        textAtLoad_ = sel.text;
        sizeAtLoad_ = sel.size;
        if (sel.size >= kSmallest && sel.size <= kLargest) {
            SCmb->setCurrentIndex(sel.size - kSmallest);
        } else {
            // A size outside the list, such as 90, has no entry. The selection is cleared first,
            // because changing the index also changes the edit text, and then the bare number is
            // put in.
            SCmb->setCurrentIndex(-1);
            SCmb->setEditText(QString::number(sel.size));
        }
        // A face the list does not hold stays as the box's text.
        const int at = WCmb->findText(QString::fromStdString(sel.fontName), Qt::MatchExactly | Qt::MatchCaseSensitive);
        WCmb->setCurrentIndex(at);
        if (at < 0) WCmb->setEditText(QString::fromStdString(sel.fontName));
    }
}

// Reads a size with or without the suffix: "12号字" loses its last two characters and leaves "12",
// and the second trim also allows a blank before the suffix. A failed check gives no value and,
// when message is not null, the reason.
std::optional<int32_t> PropertyFrm::SizeOfText(const std::string& text, std::string* message) {
    std::string t = dialogs::TrimBlanks(text);
    const std::string suffix = kSizeSuffix;
    // The length test comes first: a text shorter than the suffix would make the start position
    // wrap around.
    if (t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
        t = dialogs::TrimBlanks(t.substr(0, t.size() - suffix.size()));
    const dialogs::NumberCheck c = dialogs::CheckNumber(t, dialogs::NumberField::Of(kSmallest, kLargest, kBadSize));
    if (!c.ok()) {
        if (message) *message = c.message;
        return std::nullopt;
    }
    return static_cast<int32_t>(c.value);
}

int32_t PropertyFrm::PreviewSize() const {
    if (const std::optional<int32_t> s = SizeOfText(SCmb->currentText().toStdString())) return *s;
    // While the typed size is not valid, the preview falls back on the loaded size and shows no
    // message; Store is where a bad size is reported.
    return sizeAtLoad_;
}

// Builds a throwaway object of the selected kind from the current controls and paints it into the
// preview, leaving SelObj and the document alone. Each branch goes in the same order: fill the
// record, hand it to the object, run its DRmp step, then paint.
void PropertyFrm::DrawView() {
    viewPic->set_persistent(true);
    viewPic->clear();
    const double W = viewPic->width();
    const double H = viewPic->height();
    const platform::Handle dc = viewPic->hdc();
    const int f = FrameOfKind();
    if (f == 0) {
        document::Map_angle shape;
        records::AngleInfo a = records::new_angle_info();
        a.count = 2;
        // Two opposite corners, 10 pixels in from the edges: a view of 170 by 90 gives (10, 10)
        // and (160, 80).
        a.points = records::VbArray<PtInfo>::of(0, {{10, 10}, {Nearest(W - 10), Nearest(H - 10)}});
        // The preview is drawn opaque whatever the check box says, as in the other two branches.
        a.opaque = kTrue;
        a.lineStyle = LUpD[0]->Value();
        a.lineColor = LineColor[0]->Colour();
        a.fillStyle = FUpD[0]->Value();
        a.fillColor = FColor[0]->Colour();
        shape.angleM(a);
        shape.DRmpANGLE();
        shape.paintANGLE(dc);
    } else if (f == 1) {
        document::Map_Line shape;
        records::LineInfo l = records::new_line_info();
        // Places the line at half the height less 2 pixels: a view 90 high gives y = 44, and both
        // ends share it.
        const int32_t y = Nearest((H - 2) / 2);
        l.count = 2;
        l.points = records::VbArray<PtInfo>::of(0, {{10, y}, {Nearest(W - 10), y}});
        l.opaque = kTrue;
        l.lineStyle = LUpD[1]->Value();
        l.lineColor = LineColor[1]->Colour();
        shape.lineM(l);
        shape.DRmpLINE();
        shape.paintLINE(dc);
    } else {
        document::Map_Word shape;
        records::WordInfo w = records::new_word_info();
        w.text = "你好";
        // One point for each of the two characters, the second starting at half the width, so
        // count must follow the sample text if that changes.
        w.count = 2;
        w.points = records::VbArray<PtInfo>::of(0, {{2, 2}, {Nearest(W / 2), 2}});
        w.opaque = kTrue;
        w.color = LineColor[2]->Colour();
        w.fontName = WCmb->currentText().toStdString();
        w.size = PreviewSize();
        shape.wordM(w);
        shape.DRmpWORD();
        shape.PAINTword(dc);
    }
    // The painting went to the box's device context, so the window still has to be told to show
    // it.
    platform::window::invalidate(viewPic->hwnd());
}

void PropertyFrm::Colour_Click(ColourBox* box) {
    // NowColor carries the colour both ways: the box's colour goes in before the colour dialog
    // opens, and whatever is there when ShowForm returns comes back. If it is unchanged, the box
    // keeps its colour.
    MainMode.NowColor = box->Colour();
    ColorFrm::ShowForm(this);
    box->SetColour(MainMode.NowColor);
    DrawView();
}

// Returns false when a field is refused, after showing the reason, so that the dialog stays open.
// Until all checks have passed, only the copies rec and defaults are changed, so a refusal halfway
// leaves SelObj and the defaults as they were.
bool PropertyFrm::Store() {
    records::ObjInfo rec = MainMode.SelObj;
    ObjDefaultInfo defaults = MainMode.ObjDefault;
    const int f = FrameOfKind();

    const std::string name = dialogs::TrimBlanks(Text(namTxt[f]));
    if (name.empty()) {
        MainMode.ShowMsg(kNoName, MsgOk);
        return false;
    }
    // Read for every kind, but it counts only in the text frame; for shapes and lines the field is
    // empty or unused.
    const std::string text = dialogs::TrimBlanks(Text(namTxt[3]));
    if (f == 2 && text.empty()) {
        MainMode.ShowMsg(kNoText, MsgOk);
        return false;
    }
    // Groups find their members by name: a name another object of the kind
    // carries would pull that object into them.
    if (name != rec.name && NameTaken(rec.kind, rec.index, name)) {
        MainMode.ShowMsg(kNameTaken, MsgOk);
        return false;
    }
    rec.id = rec.name = name;
    rec.opaque = VisibleChck[f]->isChecked() ? kTrue : kFalse;
    rec.lineColor = LineColor[f]->Colour();
    if (f == 0) {
        rec.lineStyle = LUpD[0]->Value();
        rec.fillStyle = FUpD[0]->Value();
        rec.fillColor = FColor[0]->Colour();
        // Defaults take the looks of the object, not its name or opacity.
        defaults.lineStyle = rec.lineStyle;
        defaults.fillStyle = rec.fillStyle;
        defaults.lineColor = rec.lineColor;
        defaults.fillColor = rec.fillColor;
    } else if (f == 1) {
        rec.lineStyle = LUpD[1]->Value();
        defaults.lineStyle = rec.lineStyle;
        defaults.lineColor = rec.lineColor;
    } else {
        std::string message;
        // The size is checked after the name and the text, so only the first wrong field is
        // reported for each press of OK.
        const std::optional<int32_t> size = SizeOfText(SCmb->currentText().toStdString(), &message);
        if (!size) {
            MainMode.ShowMsg(message, MsgOk);
            return false;
        }
        rec.text = text;
        rec.size = *size;
        rec.fontName = WCmb->currentText().toStdString();
        defaults.lineColor = rec.lineColor;
        defaults.size = rec.size;
        defaults.fontName = rec.fontName;
    }

    // SelObj as it stands before the document is asked to store the record; the catch block puts
    // it back.
    const records::ObjInfo before = MainMode.SelObj;
    try {
        // A text whose characters or size changed is laid out again from its
        // own first point; one that kept both keeps its points.
        if (f == 2 && (rec.text != textAtLoad_ || rec.size != sizeAtLoad_)) {
            // The first character stays where it was. A text without points starts 20 in from the
            // top left of the scrolled view: with ScrollX at 300, at x = 320.
            const PtInfo anchor = rec.count > 0 ? rec.points[0]
                                                : PtInfo{platform::checked_add(20, MainMode.ScrollX),
                                                         platform::checked_add(20, MainMode.ScrollY)};
            const std::vector<PtInfo> pts = WorkFrmCon::WordPoints(rec.text, anchor, rec.size);
            // count and points are replaced together, since a longer or shorter text has another
            // number of positions.
            rec.count = static_cast<int32_t>(pts.size());
            rec.points = records::VbArray<PtInfo>::of(0, pts);
        }
        if (MainMode.NowTool == ToolWord) MainMode.NowTool = ToolNone;
        // StoreSelObj takes no argument, so the record has to be in SelObj before the call.
        MainMode.SelObj = rec;
        commands::StoreSelObj();
    } catch (const std::exception&) {
        // The document refused the record: it keeps the object as it was.
        MainMode.SelObj = before;
        // True lets Cd_Click close the dialog, although the record was not stored; the return also
        // skips the new defaults and the repaint.
        return true;
    }
    // Taken over only once the document has accepted the record.
    MainMode.ObjDefault = defaults;
    if (WORKFrm* work = WORKFrm::instance()) work->workPic->clear();
    MainFrmCon::FillObjGrid();
    MainMode.SetMenuState();
    commands::Repaint();
    return true;
}

void PropertyFrm::Cd_Click(int Index) {
    if (Index == 0) {
        // A refused field ends the click here, with the dialog still open and the entries in place
        // for correction.
        if (!Store()) return;
        MainMode.SelObj.dlgMode = "0";
        MainMode.SetMenuState();
        CloseStep(QDialog::Accepted);
        return;
    }
    // Cancel drops the selection whatever the tool is, while CloseStep drops it only for no tool
    // or the text tool.
    MainMode.ClearSelObj();
    CloseStep();
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
}

// Qt sends both Escape and the close box here, so they take the same closing step as the buttons.
void PropertyFrm::reject() { CloseStep(); }

// Ends the dialog with the given result. closed_ is set before anything else, so a second call,
// even one made while done runs, returns without clearing the selection or resetting the tool
// again.
void PropertyFrm::CloseStep(int result) {
    if (closed_) return;
    closed_ = true;
    // Must come before NowTool is reset below: afterwards the test would hold for every tool, and
    // the selection would always be lost.
    if (MainMode.NowTool == ToolNone || MainMode.NowTool == ToolWord) MainMode.ClearSelObj();
    done(result);
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
}

}  // namespace editor
