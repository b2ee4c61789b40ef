// The main window: its load, its close request, the status bar and the pointer
// pictures.
#include "editor/MAINFrm.h"

#include <QBrush>
#include <QCloseEvent>
#include <QColor>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>

#include "editor/Forms.h"
#include "editor/MainFrmCon.h"
#include "editor/MainFrmCon_print.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"

namespace editor {

namespace {

// Keeps the one main window, loads its starting state and decides whether it may close. ShowForm
// builds the window when g_form is null, and otherwise only shows it again. A close request goes
// from closeEvent to Form_QueryUnload, which asks about unsaved changes and releases the map. An
// accepted close also deletes the window, and the destructor clears g_form, so a later ShowForm
// starts afresh.
MAINFrm* g_form = nullptr;

// A pointer picture: a cross with a mark of its own beside it.
QCursor CrossPointer(int mark) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The arms stop short of the centre, leaving the pixels around the hot spot at (15, 15) open
    // so the map under it can be seen.
    auto cross = [&p](const QColor& c, int w) {
        p.setPen(QPen(c, w));
        p.drawLine(15, 2, 15, 12);
        p.drawLine(15, 18, 15, 28);
        p.drawLine(2, 15, 12, 15);
        p.drawLine(18, 15, 28, 15);
    };
    // The wide white cross goes first and the thin black one over it, which leaves a white edge
    // that shows up on dark ground.
    cross(Qt::white, 3);
    cross(Qt::black, 1);
    p.setPen(QPen(Qt::black, 1));
    switch (mark) {
    case 2:  // move a control point: a square on the centre
        p.setBrush(Qt::white);
        p.drawRect(13, 13, 4, 4);
        break;
    case 3:  // add a control point
        p.drawLine(22, 25, 30, 25);
        p.drawLine(26, 21, 26, 29);
        break;
    case 4:  // delete a control point
        p.drawLine(22, 25, 30, 25);
        break;
    case 6: {  // group by a frame
        QPen dash(Qt::black, 1, Qt::DashLine);
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRect(20, 20, 10, 9);
        break;
    }
    // Mark 1 comes here and stays a plain cross.
    default: break;
    }
    // Painting must end before the pixmap is copied into the cursor.
    p.end();
    return QCursor(pm, 15, 15);
}

QCursor ArrowPointer() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QPoint arrow[] = {{1, 1}, {1, 20}, {6, 15}, {10, 24}, {13, 23}, {9, 14}, {15, 14}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    p.end();
    // The hot spot is the arrow's tip, the first corner of the polygon.
    return QCursor(pm, 1, 1);
}

}  // namespace

MAINFrm* MAINFrm::instance() { return g_form; }

MAINFrm* MAINFrm::ShowForm() {
    if (!g_form) {
        // The constructor stores the window in g_form, so the pointer is valid below. Form_Load
        // runs after it because it uses the cursors built there.
        auto* f = new MAINFrm;
        f->Form_Load();
    }
    // Maximised; the geometry is set as well for desktops without a window
    // manager, which ignore the maximised state.
    if (QScreen* screen = QGuiApplication::primaryScreen()) g_form->setGeometry(screen->availableGeometry());
    g_form->showMaximized();
    return g_form;
}

MAINFrm::MAINFrm(QWidget* parent) : QMainWindow(parent) {
    g_form = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TerraVoss"));

    mdiArea = new QMdiArea;
    mdiArea->setBackground(QBrush(QColor(0x80, 0x80, 0x80)));
    setCentralWidget(mdiArea);

    StatuB = statusBar();
    // Panels count from 1, as in SetPanelText and PanelText. Panel 3, where the tool hints go, has
    // the stretch factor and takes the spare width.
    for (int i = 1; i <= 4; ++i) {
        StatuPanel[i] = new QLabel;
        StatuPanel[i]->setFrameShape(QFrame::StyledPanel);
        StatuPanel[i]->setFrameShadow(QFrame::Sunken);
        if (i <= 2) StatuPanel[i]->setMinimumWidth(110);
        if (i == 4) StatuPanel[i]->setMinimumWidth(220);
        StatuB->addWidget(StatuPanel[i], i == 3 ? 1 : 0);
    }

    BuildCursors();
    BuildCommands();
}

MAINFrm::~MAINFrm() {
    if (g_form == this) g_form = nullptr;
}

std::string MAINFrm::Caption() const { return windowTitle().toStdString(); }

void MAINFrm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// CaptionIsBare compares the trimmed title with the program name, so the fixed part here must stay
// the same as the text there.
void MAINFrm::SetDocumentCaption(const std::string& document) { SetCaption("TerraVoss  " + document); }

void MAINFrm::SetPanelText(int panel, const std::string& text) {
    // A panel number outside 1 to 4 is ignored.
    if (panel >= 1 && panel <= 4 && StatuPanel[panel]) StatuPanel[panel]->setText(QString::fromStdString(text));
}

std::string MAINFrm::PanelText(int panel) const {
    if (panel >= 1 && panel <= 4 && StatuPanel[panel]) return StatuPanel[panel]->text().toStdString();
    return std::string();
}

void MAINFrm::PopupEditMenu(const QPoint& globalPos) {
    if (MNNEDIT) MNNEDIT->popup(globalPos);
}

void MAINFrm::BuildCursors() {
    // Seven entries let the pointer number be the index; entry 0 stays the default cursor.
    ImgLst1.assign(7, QCursor());
    ImgLst1[1] = CrossPointer(1);
    ImgLst1[2] = CrossPointer(2);
    ImgLst1[3] = CrossPointer(3);
    ImgLst1[4] = CrossPointer(4);
    ImgLst1[5] = ArrowPointer();
    ImgLst1[6] = CrossPointer(6);
}

// ---- load and close ---------------------------------------------------------------------

void MAINFrm::Form_Load() {
    MainMode.ResetBmapInfo();
    MainMode.ResetDocState();
    MainFrmCon::LoadRecentMenu();
    MainMode.SetMenuState();
    // The area's background belongs to its viewport, so the cursor is set there.
    mdiArea->viewport()->setCursor(ImgLst1[1]);
    if (LAYERGrid) LAYERGrid->setRowCount(0);
    if (cntGrid) cntGrid->setRowCount(0);
    MainMode.ObjDefault.lineColor = 0;
    MainMode.ObjDefault.fillColor = 0;
    MainMode.ObjDefault.size = 12;
    MainMode.ObjDefault.fontName = "宋体";
    MainMode.ObjDefault.lineStyle = 1;
    MainMode.ObjDefault.fillStyle = 1;
    // The commands must be registered before the first click, since the menus reach the forms only
    // by name.
    forms::RegisterForms();
}

void MAINFrm::closeEvent(QCloseEvent* event) {
    bool go = false;
    try {
        go = Form_QueryUnload();
    } catch (const std::exception&) {
        go = true;  // a failing refresh does not keep the program from ending
    }
    if (!go) {
        event->ignore();
        return;
    }
    // The canvas window gets its own close request; it asks nothing more,
    // the changes having been answered for here.
    if (WORKFrm* work = WORKFrm::instance()) work->close();
    QMainWindow::closeEvent(event);
}

// False means the user chose Cancel and the window stays. Selection, menus and object grid are
// already cleared or refreshed by then, but the document is reset and released only after the
// answer.
bool MAINFrm::Form_QueryUnload() {
    MainMode.ClearSelObj();
    MainMode.SetMenuState();
    MainFrmCon::FillObjGrid();
    if (MainMode.IfChanged != kFalse) {
        MainMode.ShowMsg("文件已改动,是否退出？", MsgOkCancel);
        if (MainMode.MsgResult == AnswerCancel) return false;
    }
    MainMode.ResetBmapInfo();
    MainMode.ResetDocState();
    MainMode.ReleaseKivo();
    return true;
}

}  // namespace editor
