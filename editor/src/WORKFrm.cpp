// The canvas window: loading and closing it, resizing (also by its own size
// grip), scrolling, and the hosted text entry control.
#include "editor/WORKFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <string>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"
#include "textentry/Letrivon_ids.h"
#include "twips.h"

namespace editor {

namespace {

// Runs the canvas window inside the main window's MDI area. ShowForm builds it and calls
// Form_Load, which sizes it and resets the editing state; after that, resizes and scroll bar
// changes update the offsets in MainMode, have WorkFrmCon::SetWorkPic lay out the canvas, and
// repaint. Mouse and key events of the canvas and of the surface around it arrive through
// eventFilter, which turns them into numeric codes for the workPic_ handlers or passes them to the
// size grip. Closing goes through Form_QueryUnload, which can refuse.
WORKFrm* g_form = nullptr;

constexpr double kMinOuter = 4000.0;  // twips
// Wider than the hover zone, so a drag can begin a little before the pointer changes its shape.
constexpr double kGripPress = 777.0;  // twips from the outer corner
constexpr double kGripHover = 567.0;

int16_t ButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The values of ButtonCode combined as bits, because several buttons may be held during a move:
// left and right together give 1 | 2 = 3.
int16_t ButtonsCode(Qt::MouseButtons b) {
    int16_t code = 0;
    if (b & Qt::LeftButton) code |= 1;
    if (b & Qt::RightButton) code |= 2;
    if (b & Qt::MiddleButton) code |= 4;
    return code;
}

int16_t ShiftCode(Qt::KeyboardModifiers m) {
    int16_t code = 0;
    if (m & Qt::ShiftModifier) code |= 1;
    if (m & Qt::ControlModifier) code |= 2;
    if (m & Qt::AltModifier) code |= 4;
    return code;
}

// Covers the five keys the canvas handles; at 0, eventFilter leaves the key to Qt's normal
// handling.
int16_t KeyCode(int key) {
    switch (key) {
    case Qt::Key_Delete: return 46;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

// The custom pointer of ImgLst1 for the current tool.
QCursor ToolCursor(int32_t image) {
    MAINFrm* m = MAINFrm::instance();
    // Image numbers start at 1, so entry 0 is not used: a list of 7 serves images 1 to 6. Other
    // numbers, or no main window, give the cross.
    if (m && image >= 1 && static_cast<size_t>(image) < m->ImgLst1.size())
        return m->ImgLst1[static_cast<size_t>(image)];
    return QCursor(Qt::CrossCursor);
}

int32_t CursorImage(int32_t tool) {
    switch (tool) {
    case ToolPointer: return 5;
    case ToolMovePt: return 2;
    case ToolAddPt: return 3;
    case ToolDelPt: return 4;
    case ToolCompose: return 6;
    default: return 1;
    }
}

}  // namespace

WORKFrm* WORKFrm::instance() { return g_form; }

WORKFrm* WORKFrm::ShowForm() {
    // An existing window is only shown again; Form_Load does not run a second time, so this call
    // resets neither selection nor scroll offset.
    if (g_form) {
        g_form->show();
        return g_form;
    }
    MAINFrm* m = MAINFrm::instance();
    if (!m) throw platform::Error("the canvas window needs the main window");
    auto* f = new WORKFrm;
    m->mdiArea->addSubWindow(f);
    f->show();
    f->Form_Load();
    return f;
}

WORKFrm::WORKFrm(QWidget* parent) : QMdiSubWindow(parent) {
    g_form = this;
    // An accepted close deletes the window; the destructor then clears g_form, and the next
    // ShowForm builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // A sizable tool-window frame: a caption and a close box, no minimise or
    // maximise button.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(twips::ToPixelsX(kMinOuter), twips::ToPixelsY(kMinOuter));

    surface = new platform::PictureBox;
    surface->set_back_colour(QApplication::palette().color(QPalette::Window));
    // Without tracking, moves arrive only while a button is held, and the grip's hover pointer
    // would not appear.
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
    setWidget(surface);

    workPic = new platform::PictureBox(surface);
    workPic->set_back_colour(QApplication::palette().color(QPalette::Base));
    workPic->setMouseTracking(true);
    workPic->setFocusPolicy(Qt::StrongFocus);
    workPic->installEventFilter(this);

    HScr = new QScrollBar(Qt::Horizontal, surface);
    HScr->setSingleStep(1);
    HScr->setPageStep(1);
    HScr->hide();
    VScr = new QScrollBar(Qt::Vertical, surface);
    VScr->setSingleStep(1);
    VScr->setPageStep(1);
    VScr->hide();
    // These run for setValue calls in code as well as for the user's scrolling. Qt emits
    // valueChanged only for a different value, which ends the recursion when SetWorkPic, called
    // from the handler, sets the bar to 0.
    connect(HScr, &QScrollBar::valueChanged, this, [this] { HScr_Change(); });
    connect(VScr, &QScrollBar::valueChanged, this, [this] { VScr_Change(); });

    // The text entry control, created by its class name. Without a registered
    // control the canvas works on; only typing texts is unavailable.
    Letrivon.set_event_handler(
        [this](platform::com::DispId event, std::span<platform::com::Value> args) {
            Letrivon_Event(event, args);
        });
    if (platform::com::succeeded(Letrivon.create(textentry::kLetrivonClassName, surface,
                                                 twips::ToPixelsX(1440), twips::ToPixelsY(1680)))) {
        if (QWidget* w = Letrivon.window()) {
            w->resize(twips::ToPixelsX(255), twips::ToPixelsY(255));
            w->lower();  // behind the canvas
        }
    }
}

WORKFrm::~WORKFrm() {
    // Clears the pointer only while it is this window's own, so a newer instance stays registered.
    if (g_form == this) g_form = nullptr;
    // Done before the base destructor deletes surface, the parent given to the control.
    Letrivon.destroy();
}

double WORKFrm::OuterWidth() const { return twips::FromPixelsX(width()); }
double WORKFrm::OuterHeight() const { return twips::FromPixelsY(height()); }

void WORKFrm::SetOuterSize(double widthTwips, double heightTwips) {
    resize(twips::ToPixelsX(widthTwips), twips::ToPixelsY(heightTwips));
}

void WORKFrm::SetToolCursor() {
    const QCursor c = ToolCursor(CursorImage(MainMode.NowTool));
    workPic->setCursor(c);
}

// ---- load, resize, close ------------------------------------------------------------------

void WORKFrm::Form_Load() {
    move(0, 0);
    // Setting the size runs the resize handling, which lays out and repaints;
    // a window already of that size is laid out all the same.
    loaded_ = true;
    const QSize before = size();
    SetOuterSize(8000, 7000);
    // A visible window gets its resize event inside the call above, so the layout is already made.
    // A hidden one would get it only when shown, hence the second test.
    if (size() == before || !isVisible()) Form_Resize();
    const QCursor c = ToolCursor(1);
    surface->setCursor(c);
    workPic->setCursor(c);
    MainMode.IfOpen = kTrue;
    MainMode.ClearSelObj();
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
    MainFrmCon::FillLayerGrid();
}

void WORKFrm::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    // Resize events that come while the window is being added and shown are ignored until
    // Form_Load sets loaded_.
    if (!loaded_) return;
    try {
        Form_Resize();
    } catch (const std::exception&) {
        // A layout that cannot be made leaves the window as it is.
    }
}

void WORKFrm::Form_Resize() {
    // On a visible window this raises a nested resize event, so the layout runs inside the call
    // and once more below. The recursion ends because resizing to the current size raises no
    // event.
    if (OuterWidth() < kMinOuter || OuterHeight() < kMinOuter)
        SetOuterSize(std::max(OuterWidth(), kMinOuter), std::max(OuterHeight(), kMinOuter));
    // Each resize returns the view to the document's top-left corner. A bar that was not at 0
    // fires its change handler here; the layout and painting below are still needed for bars
    // already at 0, which fire nothing.
    MainMode.ScrollX = 0;
    HScr->setValue(0);
    MainMode.ScrollY = 0;
    VScr->setValue(0);
    WorkFrmCon::SetWorkPic();
    RecordSelOutline();
    MainFrmCon::PaintWork(*workPic, MainMode.ShowGrid);
}

void WORKFrm::closeEvent(QCloseEvent* event) {
    // An exception counts as a refusal, so a failed query keeps the window open.
    bool go = false;
    try {
        go = Form_QueryUnload();
    } catch (const std::exception&) {
        go = false;
    }
    if (!go) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

bool WORKFrm::Form_QueryUnload() {
    // The selection is dropped before the question, so it is gone even if the user cancels and the
    // window stays.
    MainMode.ClearSelObj();
    MainMode.SetMenuState();
    if (MainMode.IfChanged != kFalse) {
        MainMode.ShowMsg("文件已改动,是否退出？", MsgOkCancel);
        if (MainMode.MsgResult == AnswerCancel) return false;
    }
    MainMode.ResetBmapInfo();
    MainMode.ResetDocState();
    MainMode.ClearSelObj();
    if (MAINFrm* m = MAINFrm::instance()) {
        m->SetCaption("TerraVoss  ");
        if (m->LAYERGrid) m->LAYERGrid->setRowCount(0);
        if (m->cntGrid) m->cntGrid->setRowCount(0);
    }
    MainMode.SetMenuState();
    MainMode.ReleaseKivo();
    MainMode.IfOpen = kFalse;
    return true;
}

// ---- scrolling ----------------------------------------------------------------------------

void WORKFrm::RecordSelOutline() {
    records::ObjInfo& sel = MainMode.SelObj;
    // Both numbers must be positive for a selection to exist. The call gets local copies, so the
    // record's kind, size and text stay as they are whatever it does with its arguments; nowPt 0
    // marks no point.
    if (sel.kind > 0 && sel.index > 0) {
        int32_t kind = sel.kind;
        int32_t count = MainMode.WorkPtCount;
        int32_t size = sel.size;
        std::string text = sel.text;
        int32_t nowPt = 0;
        MainMode.NowKivo().DrawerEadge(kind, MainMode.WorkPt.items(), count, size, text, nowPt);
    }
}

void WORKFrm::HScr_Change() {
    try {
        // Stored before the layout, because DrawRuler numbers its marks from this offset. If the
        // document now fits the window, SetWorkPic puts it back to 0.
        MainMode.ScrollX = HScr->value();
        WorkFrmCon::SetWorkPic();
        RecordSelOutline();
        MainFrmCon::PaintWork(*workPic, MainMode.ShowGrid);
    } catch (const std::exception&) {
    }
}

void WORKFrm::VScr_Change() {
    try {
        MainMode.ScrollY = VScr->value();
        WorkFrmCon::SetWorkPic();
        RecordSelOutline();
        MainFrmCon::PaintWork(*workPic, MainMode.ShowGrid);
    } catch (const std::exception&) {
    }
}

// ---- the size grip ------------------------------------------------------------------------

void WORKFrm::Form_MouseDown(int16_t, double X, double Y) {
    // Positions are twips on the surface, compared with the window's outer size: at 8000 by 7000 a
    // press counts beyond X 7223 and Y 6223.
    if (X > OuterWidth() - kGripPress && Y > OuterHeight() - kGripPress) {
        SizePt[0] = {platform::round_half_even(X), platform::round_half_even(Y)};
        surface->setCursor(Qt::SizeFDiagCursor);
        IfSizing = kTrue;
    }
}

void WORKFrm::Form_MouseMove(double X, double Y) {
    if (X > OuterWidth() - kGripHover && Y > OuterHeight() - kGripHover) {
        surface->setCursor(Qt::SizeFDiagCursor);
        return;
    }
    surface->setCursor(ToolCursor(CursorImage(MainMode.NowTool)));
}

void WORKFrm::Form_MouseUp(double X, double Y) {
    // Set only by a press in the grip; other releases change nothing.
    if (IfSizing == kFalse) return;
    SizePt[1] = {platform::round_half_even(X), platform::round_half_even(Y)};
    // The size changes by the length of the drag and is not set to the pointer's position: pressed
    // at X 7500 and released at 8100, a window 8000 wide becomes 8600. It changes once, at the
    // release, as moves only set the pointer.
    const double w = OuterWidth() + (SizePt[1].x - SizePt[0].x);
    const double h = OuterHeight() + (SizePt[1].y - SizePt[0].y);
    surface->setCursor(ToolCursor(1));
    IfSizing = kFalse;
    SetOuterSize(w, h);
}

// ---- the text entry control ---------------------------------------------------------------

void WORKFrm::Letrivon_Event(platform::com::DispId event, std::span<platform::com::Value> args) {
    if (event != textentry::kDispWorkEnd || args.size() != 3) return;
    try {
        // All three values are converted first, so a conversion that throws drops the event before
        // WordDone sees any part of it.
        const int32_t X = args[0].as_int32();
        const int32_t Y = args[1].as_int32();
        const std::string text = args[2].as_string();
        WorkFrmCon::WordDone(text, X, Y);
    } catch (const std::exception&) {
    }
}

// ---- events -------------------------------------------------------------------------------

bool WORKFrm::eventFilter(QObject* watched, QEvent* event) {
    // Exceptions must not travel through Qt's event delivery, so the handlers run inside this try.
    try {
        if (watched == workPic) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            // Qt reports the second press of a double click as a type of its own; taken as a
            // press, quick clicks each reach the tools.
            case QEvent::MouseButtonDblClick: {
                auto* e = static_cast<QMouseEvent*>(event);
                // Delete and the arrow keys go to the widget with the focus, so a press claims it
                // before the tools run.
                workPic->setFocus(Qt::MouseFocusReason);
                workPic_MouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()),
                                  static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
                return true;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                // In a move event button() is NoButton, so the held buttons are passed instead.
                workPic_MouseMove(ButtonsCode(e->buttons()), ShiftCode(e->modifiers()),
                                  static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                workPic_MouseUp(ButtonCode(e->button()), ShiftCode(e->modifiers()),
                                static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
                return true;
            }
            case QEvent::KeyPress: {
                auto* e = static_cast<QKeyEvent*>(event);
                const int16_t code = KeyCode(e->key());
                if (code == 0) return false;
                workPic_KeyDown(code, ShiftCode(e->modifiers()));
                return true;
            }
            default: break;
            }
        } else if (watched == surface) {
            switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                // The surface handlers take twips, the canvas handlers above pixels.
                Form_MouseDown(ButtonCode(e->button()), twips::FromPixelsX(e->position().x()),
                               twips::FromPixelsY(e->position().y()));
                return true;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                Form_MouseMove(twips::FromPixelsX(e->position().x()), twips::FromPixelsY(e->position().y()));
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                Form_MouseUp(twips::FromPixelsX(e->position().x()), twips::FromPixelsY(e->position().y()));
                return true;
            }
            default: break;
            }
        }
    } catch (const std::exception&) {
        // A failing handler ends at the failure; the window goes on.
        return true;
    }
    // QMdiSubWindow watches its inner widget through this same function, so events not consumed
    // above must still reach it.
    return QMdiSubWindow::eventFilter(watched, event);
}

}  // namespace editor
