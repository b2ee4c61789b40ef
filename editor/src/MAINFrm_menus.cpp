// The main window's commands: the menu bar, the toolbar CoolBar2 and the side
// bar CoolBar1 with their control arrays, each item wired to the click
// handler of its array (MAINFrm_commands.cpp).
//
// Places and sizes are given in twips and become pixels at the screen's twips
// per pixel.
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "platform/picture_box.h"
#include "twips.h"

namespace editor {

namespace {

// The tables of tool tips, toolbar positions and side-bar positions, and the array toolCnd, all
// share this size and index. A table with too few entries still compiles, its tail filled with
// null or 0, so a new button needs an entry in every table.
constexpr int kToolButtons = 29;

// Tool tips of toolCnd 0..28.
const char* const kToolTips[kToolButtons] = {
    "新建图片", "打开图片", "保存文件", "打印图片", "退出", "复制", "剪切", "粘贴",
    "方形对象", "多边形对象", "圆对象", "折线对象", "曲线对象", "文字对象", "对象属性",
    "移动对象", "移动控制点", "增加控制点", "删除控制点", "合并折线", "折线转多边形",
    "多边形转折线", "直尺", "量角器", "图片属性", "移动图片", "镜像", "截取", "控制点顺序反转"};

// x of the toolbar buttons in twips; -1: the button sits on the side bar.
const int kToolX[kToolButtons] = {120,  480,  840,  1200, 1560, 2040, 2400, 2760, 3360, 3720,
                                  4080, 4440, 4800, 5160, 5520, 6000, 6360, 6720, 7080, -1,
                                  -1,   -1,   7560, 7920, 8280, 8640, -1,   -1,   -1};

// One item of a menu: its index in the menu's control array, caption ("-" a
// separator), shortcut, and whether it starts disabled or hidden.
struct MenuItem {
    // Position of the action in the vector BuildMenu returns, and the argument of the click
    // handler. Numbers may have gaps; the order on screen is the order of the table, not of the
    // index.
    int index;
    const char* caption;
    // Key sequence in Latin-1 text; an empty string means no shortcut.
    const char* shortcut;
    // Only the starting state: the flag is read once, while the menu is built.
    bool off;
    bool hidden;
};

// Items 9 to 13 start hidden and without text because they are the slots for recent documents:
// LoadRecentMenu finds them by object name, fills in the paths and shows those in use. Item 8 is a
// placeholder that BuildCommands replaces with the submenu's own action.
const MenuItem kFileItems[] = {
    {1, "新建图片(.KVO)", "Ctrl+N", false, false},
    {2, "-", "", false, false},
    {3, "打开图片(.KVO)", "Ctrl+O", false, false},
    {4, "-", "", false, false},
    {5, "保存图片(.KVO)", "Ctrl+S", true, false},
    {6, "保存为(.KVO)", "", true, false},
    {7, "-", "", false, false},
    {8, "当前图片输出", "", false, false},  // the submenu MNNFILEout
    {9, "-", "", false, true},
    {10, "", "", false, true},
    {11, "", "", false, true},
    {12, "", "", false, true},
    {13, "", "", false, true},
    {14, "-", "", false, false},
    {15, "退    出", "Ctrl+Q", false, false},
};
const MenuItem kFileOutItems[] = {
    {1, "打印当前图片", "Ctrl+P", true, false},
    {2, "保存为 JPG ", "", true, false},
    {3, "保存为BMP", "", true, false},
    {4, "-", "", false, true},
    {5, "输出到剪贴板", "", false, true},
};
const MenuItem kEditItems[] = {
    {1, "清  除", "Ctrl+D", true, false},  {2, "-", "", false, false},
    {3, "剪  切", "Ctrl+X", true, false},  {4, "复  制", "Ctrl+C", true, false},
    {5, "-", "", false, false},            {6, "粘  贴", "Ctrl+V", true, false},
    {7, "-", "", false, false},            {8, "粘贴到原位置", "", true, false},
};
const MenuItem kObjItems[] = {
    {1, "方形对象", "Ctrl+F1", true, false}, {2, "多边形对象", "Ctrl+F2", true, false},
    {3, "圆形对象", "Ctrl+F3", true, false}, {4, "-", "", false, false},
    {5, "折线对象", "", true, false},        {6, "曲线对象", "Ctrl+F5", true, false},
    {7, "-", "", false, false},              {8, "文字对象", "", true, false},
    {9, "-", "", false, false},              {10, "对象属性", "", true, false},
};
const MenuItem kModifyItems[] = {
    {1, "指针工具", "Ctrl+K", true, false},       {2, "-", "", false, false},
    {3, "移动控制点工具", "Ctrl+L", true, false}, {4, "-", "", false, false},
    {5, "增加控制点工具", "", true, false},       {6, "删除控制点工具", "", true, false},
};
const MenuItem kTurnItems[] = {
    {1, "合并直线工具", "", true, false},
    {2, "-", "", false, false},
    {3, "折线转换多边形工具", "Ctrl+F8", true, false},
    {4, "多边形转换折线工具", "Ctrl+F9", true, false},
    {5, "-", "", false, false},
    {6, "镜    像", "", true, false},
    {7, "-", "", false, false},
    {8, "截取线段", "", true, false},
};
const MenuItem kPropertyItems[] = {
    {1, "面对象属性", "Ctrl+Shift+F1", true, false}, {2, "-", "", false, false},
    {3, "线对象属性", "Ctrl+Shift+F2", true, false}, {4, "-", "", false, false},
    {5, "文字对象属性", "Ctrl+Shift+F3", true, false},
};
const MenuItem kLayerItems[] = {
    {1, "新增图层", "Ctrl+Z", true, false}, {2, "-", "", false, false},
    {3, "删除图层", "Ctrl+F", true, false}, {4, "-", "", false, false},
    {5, "上移图层", "", true, false},       {6, "下移图层", "", true, false},
};
const MenuItem kBasemapItems[] = {
    {1, "导入底图文件", "Ctrl+G", true, false}, {2, "从剪帖板增加底图", "", true, false},
    {3, "删除底图", "Ctrl+H", true, false},     {4, "隐藏底图", "", true, false},
    {5, "显示底图", "", true, false},           {6, "-", "", false, false},
    {7, "底图展开", "", true, false},           {8, "底图平铺", "", true, false},
    {9, "底图居中", "", true, false},           {10, "匹配图片", "", true, false},
    {11, "原图尺寸", "", true, true},
};
const MenuItem kOtherItems[] = {
    {1, "标尺工具", "", true, true},      {2, "-", "", false, true},
    {3, "图片属性", "", true, true},      {4, "-", "", false, true},
    {5, "直尺工具", "Ctrl+I", false, false}, {6, "量角器工具", "Ctrl+J", false, false},
    {7, "-", "", false, false},           {8, "移动图片工具", "", false, false},
    {9, "-", "", false, false},           {10, "调整画布", "", false, false},
};
// In each show/hide pair exactly one item starts enabled. For the two bars and the status bar that
// is the hide item, for the grid it is the show item.
const MenuItem kWindowItems[] = {
    {1, "显示菜单工具栏", "Shift+F1", true, false}, {2, "隐藏菜单工具栏", "Shift+F2", false, false},
    {3, "-", "", false, false},                    {4, "显示对象控制栏", "Shift+F3", true, false},
    {5, "隐藏对象控制栏", "Shift+F4", false, false}, {6, "-", "", false, false},
    {7, "显示状态栏", "Shift+F5", true, false},     {8, "隐藏状态栏", "Shift+F6", false, false},
    {9, "-", "", false, false},                    {10, "显示网格", "", false, false},
    {11, "隐藏网格", "", true, false},
};
// No item has index 3, so MNHelp[3] stays null; code that walks the array must test for that.
const MenuItem kHelpItems[] = {
    {1, "帮助信息", "F1", false, false}, {2, "网上支持", "", false, false},
    {4, "-", "", false, false},          {5, "许可协议", "", false, false},
    {6, "与我联系", "", false, true},    {7, "-", "", false, false},
    {8, "关于（A）", "Ctrl+A", false, false},
};

// Runs one click of a control. A run-time error ends the click at the failing
// step; what was done before it stays done, and the program goes on.
void Guarded(const std::function<void()>& click) {
    // Qt does not support exceptions that leave a slot or an event handler, so they have to be
    // caught here, inside the slot. Only std::exception and its descendants are caught; anything
    // else thrown still passes through.
    try {
        click();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "terravoss: command ended: %s\n", e.what());
    }
}

// A small picture for a button: the shape of a drawing tool, an arrow, or the
// first character of its tool tip.
QIcon ButtonPicture(int index, const QString& tip) {
    // Indices 8 to 12 get a drawn shape; the others fall to the default case, so button 0 with the
    // tip "新建图片" shows "新".
    QPixmap pm(20, 20);
    // A new pixmap has undefined contents; without the fill, stray pixels would show around the
    // drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    switch (index) {
    case 8: p.drawRect(3, 4, 13, 11); break;
    case 9: {
        const QPoint poly[] = {{3, 15}, {8, 3}, {17, 7}, {14, 16}};
        p.drawPolygon(poly, 4);
        break;
    }
    case 10: p.drawEllipse(3, 3, 13, 13); break;
    case 11: {
        const QPoint line[] = {{2, 16}, {7, 5}, {12, 13}, {18, 3}};
        p.drawPolyline(line, 4);
        break;
    }
    case 12: {
        QPainterPath path(QPointF(2, 16));
        path.cubicTo(QPointF(6, 0), QPointF(13, 22), QPointF(18, 4));
        p.drawPath(path);
        break;
    }
    default: {
        QFont f = p.font();
        f.setPixelSize(13);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, tip.left(1));
        break;
    }
    }
    // Painting must be finished before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(pm);
}

// A side-bar picture: a text drawn small, for headings and the layer buttons.
QPixmap SmallText(const QString& text, int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    // Letters are 5 pixels smaller than the picture is high but never under 8 pixels: a height of
    // 16 gives 11, a height of 13 or less gives 8.
    f.setPixelSize(std::max(8, h - 5));
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    p.end();
    return pm;
}

// The button belongs to its parent widget, which deletes it. The caller still has to place it,
// give it a text or icon and connect its click.
QToolButton* MakeButton(QWidget* parent, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

using twips::Place;

// Reports presses on a grid to its handler with the position in twips; the
// pressed row becomes current first.
class GridPress : public QObject {
public:
    using Handler = std::function<void(int16_t, int16_t, double, double)>;
    // The grid becomes the parent, so the filter lives exactly as long as the grid and callers
    // need not keep the pointer that new returns.
    GridPress(QTableWidget* grid, Handler handler) : QObject(grid), grid_(grid), handler_(std::move(handler)) {
        // Mouse events of a table arrive at its viewport, not at the table widget; a filter on the
        // grid itself would miss the presses.
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only presses act; the grid's own handling of the rest (selecting
        // by dragging, double-click) stays out of the way.
        switch (event->type()) {
        // The second press of a double-click arrives as MouseButtonDblClick and is swallowed, so a
        // double-click calls the handler once, for its first press.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: return true;
        // Moves with a button held are swallowed, which stops selecting by dragging; plain
        // hovering passes on to the grid.
        case QEvent::MouseMove: return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        case QEvent::MouseButtonPress: break;
        // Painting, wheel, resize and other events go on to the grid as usual.
        default: return false;
        }
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        // rowAt gives -1 below the last row. The current row then stays as it was, but the handler
        // is still called, so it must not assume that the press hit a row.
        const int row = grid_->rowAt(at.y());
        if (row >= 0) {
            const int col = grid_->columnAt(at.x());
            // A press to the right of the last column has column -1 and counts as column 0 of its
            // row. This runs before the handler, which can therefore rely on the current row.
            grid_->setCurrentCell(row, col >= 0 ? col : 0);
        }
        // Left is 1, right 2, middle 4; other buttons are reported as 0.
        int16_t button = 0;
        switch (e->button()) {
        case Qt::LeftButton: button = 1; break;
        case Qt::RightButton: button = 2; break;
        case Qt::MiddleButton: button = 4; break;
        default: break;
        }
        // A bit mask: Shift adds 1, Ctrl 2, Alt 4, so Ctrl+Shift is reported as 3.
        int16_t shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (e->modifiers() & Qt::ControlModifier) shift |= 2;
        if (e->modifiers() & Qt::AltModifier) shift |= 4;
        // The position is relative to the visible part of the grid, not to its first row when the
        // grid is scrolled.
        const double x = twips::FromPixelsX(at.x());
        const double y = twips::FromPixelsY(at.y());
        Guarded([&] { handler_(button, shift, x, y); });
        // The grid never sees the press itself; the only selection it makes is the one from
        // setCurrentCell above.
        return true;
    }

private:
    QTableWidget* grid_;
    Handler handler_;
};

// A flex grid: no fixed rows or columns, one entry per row, not editable;
// rows 240 twips high.
QTableWidget* MakeGrid(QWidget* parent) {
    // The grid starts without rows and columns; whoever fills it sets both. The parent widget owns
    // it.
    auto* g = new QTableWidget(parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum may exceed the wanted row height, which is 16 pixels for 240 twips
    // at 15 twips per pixel; lowering it keeps the rows from being held taller.
    g->verticalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setDefaultSectionSize(twips::ToPixelsY(240));
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setWordWrap(false);
    // A press on the grid leaves the keyboard focus where it was.
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

// The highlight colours of the side bar's title labels.
QLabel* MakeTitle(QWidget* parent, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    // Without this a label does not paint its background, and the Window colour set below would
    // have no effect.
    l->setAutoFillBackground(true);
    // The highlight colours are moved into the roles a label normally draws with. They are read
    // once, when the label is made.
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
    l->setPalette(pal);
    return l;
}

}  // namespace

// Builds one menu's control array from its items, each action wired to the
// array's click handler with its index.
static std::vector<QAction*> BuildMenu(MAINFrm* form, QMenu* menu, const char* array, const MenuItem* items,
                                       size_t n, void (MAINFrm::*click)(int)) {
    // The vector is sized by the highest index, not by the number of items, so that an index is
    // also its position. kHelpItems has seven entries with highest index 8: nine slots result, and
    // slots 0 and 3 stay null.
    int last = 0;
    for (size_t i = 0; i < n; ++i) last = std::max(last, items[i].index);
    std::vector<QAction*> actions(static_cast<size_t>(last) + 1, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const MenuItem& it = items[i];
        QAction* a = nullptr;
        // A separator is an action too: it gets its slot, its name and its hidden flag like the
        // rest, but neither a shortcut nor a handler.
        if (std::string(it.caption) == "-") {
            a = menu->addSeparator();
        } else {
            a = menu->addAction(QString::fromUtf8(it.caption));
            if (*it.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
            // A null handler is allowed and leaves the actions unconnected, as for MNPROPERTY.
            if (click) {
                // The lambda outlives this loop pass, so it captures a copy of the number. With
                // form as the context object the connection ends when the window is destroyed.
                const int index = it.index;
                QObject::connect(a, &QAction::triggered, form,
                                 [form, click, index] { Guarded([&] { (form->*click)(index); }); });
            }
        }
        // The name, for example "MNFILE_9", is how LoadRecentMenu finds the action with findChild;
        // changing the pattern breaks that lookup.
        a->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(array)).arg(it.index));
        // A disabled action does not react to its shortcut either.
        if (it.off) a->setEnabled(false);
        if (it.hidden) a->setVisible(false);
        actions[static_cast<size_t>(it.index)] = a;
    }
    return actions;
}

// Fills the window's command members from the tables above. The menus come first; then the
// toolbar's strip and the side bar's panel are made, since the loop over toolCnd at the end puts
// its buttons on one or the other. Widgets the splash or a later state reveals are created here
// hidden.
void MAINFrm::BuildCommands() {
    // ---- menus ----
    QMenuBar* bar = menuBar();
    MNNFILE = bar->addMenu(QStringLiteral("文    件"));
    MNFILE = BuildMenu(this, MNNFILE, "MNFILE", kFileItems, std::size(kFileItems), &MAINFrm::MNFILE_Click);
    // Item 8 opens the output submenu; opening it is the item's click.
    MNNFILEout = new QMenu(QStringLiteral("当前图片输出"), MNNFILE);
    MNFILEout = BuildMenu(this, MNNFILEout, "MNFILEout", kFileOutItems, std::size(kFileOutItems),
                          &MAINFrm::MNFILEout_Click);
    {
        // The placeholder made by BuildMenu is exchanged for the submenu's action. Inserting
        // before the old action and then removing it keeps the place between items 7 and 9.
        QAction* item8 = MNFILE[8];
        QAction* sub = MNNFILEout->menuAction();
        // The new action takes over the name of the item it replaces, so a search for "MNFILE_8"
        // leads to the submenu.
        sub->setObjectName(QStringLiteral("MNFILE_8"));
        MNNFILE->insertAction(item8, sub);
        MNNFILE->removeAction(item8);
        delete item8;
        // The slot must be updated as well, or it would keep pointing to the deleted action.
        MNFILE[8] = sub;
        // An action that carries a submenu opens it instead of being triggered, so aboutToShow
        // stands in for the click. It runs at every opening, before the submenu appears.
        connect(MNNFILEout, &QMenu::aboutToShow, this, [this] { Guarded([this] { MNFILE_Click(8); }); });
    }
    MNNEDIT = bar->addMenu(QStringLiteral("编    辑"));
    MNEDIT = BuildMenu(this, MNNEDIT, "MNEDIT", kEditItems, std::size(kEditItems), &MAINFrm::MNEDIT_Click);
    MNNOBJ = bar->addMenu(QStringLiteral("对象绘图"));
    MNOBJ = BuildMenu(this, MNNOBJ, "MNOBJ", kObjItems, std::size(kObjItems), &MAINFrm::MNOBJ_Click);
    MNNMODIFY = bar->addMenu(QStringLiteral("修改工具"));
    MNMODIFY = BuildMenu(this, MNNMODIFY, "MNMODIFY", kModifyItems, std::size(kModifyItems),
                         &MAINFrm::MNMODIFY_Click);
    MNNTURN = bar->addMenu(QStringLiteral("转换与合并工具"));
    MNTURN = BuildMenu(this, MNNTURN, "MNTURN", kTurnItems, std::size(kTurnItems), &MAINFrm::MNTURN_Click);
    MNNproperty = bar->addMenu(QStringLiteral("对象属性"));
    // These actions have no handler and their menu is hidden in the next step, yet MNPROPERTY is
    // filled, so code that indexes it finds valid actions.
    MNPROPERTY = BuildMenu(this, MNNproperty, "MNPROPERTY", kPropertyItems, std::size(kPropertyItems), nullptr);
    MNNproperty->menuAction()->setVisible(false);
    MNNLAYEREDIT = bar->addMenu(QStringLiteral("图层处理"));
    MNLAYEREDIT = BuildMenu(this, MNNLAYEREDIT, "MNLAYEREDIT", kLayerItems, std::size(kLayerItems),
                            &MAINFrm::MNLAYEREDIT_Click);
    MNNbasemap = bar->addMenu(QStringLiteral("底图处理"));
    MNbasemap = BuildMenu(this, MNNbasemap, "MNbasemap", kBasemapItems, std::size(kBasemapItems),
                          &MAINFrm::MNbasemap_Click);
    MNNothertool = bar->addMenu(QStringLiteral("其它工具"));
    MNothertool = BuildMenu(this, MNNothertool, "MNothertool", kOtherItems, std::size(kOtherItems),
                            &MAINFrm::MNothertool_Click);
    MNNwindow = bar->addMenu(QStringLiteral("窗    口"));
    MNwindow = BuildMenu(this, MNNwindow, "MNwindow", kWindowItems, std::size(kWindowItems),
                         &MAINFrm::MNwindow_Click);
    MNNHLP = bar->addMenu(QStringLiteral("帮     助（H）"));
    MNHelp = BuildMenu(this, MNNHLP, "MNHelp", kHelpItems, std::size(kHelpItems), &MAINFrm::MNHelp_Click);

    // ---- toolbar ----
    CoolBar2 = addToolBar(QStringLiteral("CoolBar2"));
    CoolBar2->setObjectName(QStringLiteral("CoolBar2"));
    CoolBar2->setMovable(false);
    CoolBar2->setFloatable(false);
    CoolBar2->toggleViewAction()->setEnabled(false);  // shown and hidden by the window menu only
    auto* strip = new QWidget;
    // A fixed panel without a layout: children keep the twip positions they are given. At 15 twips
    // per pixel it measures 800 by 28 pixels.
    strip->setFixedSize(twips::ToPixelsX(12000), twips::ToPixelsY(420));
    CoolBar2->addWidget(strip);

    // ---- side bar ----
    CoolBar1 = new QDockWidget;
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    // An empty widget in place of the title bar removes the dock's caption and its buttons.
    CoolBar1->setTitleBarWidget(new QWidget);
    // The user cannot close, move or float the side bar.
    CoolBar1->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* side = new QWidget;
    side->setFixedSize(twips::ToPixelsX(3000), twips::ToPixelsY(7560));
    CoolBar1->setWidget(side);
    addDockWidget(Qt::LeftDockWidgetArea, CoolBar1);

    closelayer = MakeButton(side, QStringLiteral("关闭"));
    closelayer->setText(QStringLiteral("关闭"));
    {
        QFont f = closelayer->font();
        f.setPixelSize(9);
        closelayer->setFont(f);
    }
    Place(closelayer, 0, 0, 250, 230);
    connect(closelayer, &QToolButton::clicked, this, [this] { Guarded([this] { closelayer_Click(); }); });

    Label1 = MakeTitle(side, "         图     层");
    Place(Label1, 250, 0, 2550, 225);

    // Four headings: 0 and 1 stand over the layer grid, 2 and 3 over the object grid, as the y
    // values in headPlace show.
    LPic2.assign(4, nullptr);
    const char* const headTips[4] = {"图层可视性", "图层", "对象名称", "透明（可视）性"};
    const char* const headText[4] = {"T", "名", "名", "T"};
    const int headPlace[4][2] = {{2280, 360}, {1320, 360}, {1320, 3080}, {2160, 3120}};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(side);
        l->setToolTip(QString::fromUtf8(headTips[i]));
        l->setPixmap(SmallText(QString::fromUtf8(headText[i]), twips::ToPixelsX(300), twips::ToPixelsY(250)));
        Place(l, headPlace[i][0], headPlace[i][1], 300, 250);
        LPic2[static_cast<size_t>(i)] = l;
    }

    Frame1 = new QWidget(side);
    Place(Frame1, 0, 550, 2800, 1575);
    LAYERGrid = MakeGrid(Frame1);
    // Placed relative to Frame1: the grid begins at 550 + 120 = 670 twips on the side bar, just
    // below the headings, which end at 360 + 250 = 610.
    Place(LAYERGrid, 0, 120, 2800, 1450);
    new GridPress(LAYERGrid, [](int16_t b, int16_t s, double x, double y) {
        MainFrmCon::LAYERGrid_MouseDown(b, s, x, y);
    });

    // Slot 1 has no button and stays null, so LAYERCnd_Click receives 0, 2, 3 or 4 from these
    // buttons, and code that walks the array must test for null.
    LAYERCnd.assign(5, nullptr);
    const char* const layerTips[5] = {"新建图层", nullptr, "删除图层", "上移图层", "下移图层"};
    const char* const layerText[5] = {"+", nullptr, "×", "▲", "▼"};
    const int layerX[5] = {240, 0, 480, 720, 960};
    for (int i = 0; i < 5; ++i) {
        if (!layerTips[i]) continue;
        QToolButton* b = MakeButton(side, QString::fromUtf8(layerTips[i]));
        b->setText(QString::fromUtf8(layerText[i]));
        Place(b, layerX[i], 2280, 240, 280);
        b->hide();  // revealed by the splash
        connect(b, &QToolButton::clicked, this, [this, i] { Guarded([this, i] { LAYERCnd_Click(i); }); });
        LAYERCnd[static_cast<size_t>(i)] = b;
    }

    MVlayerCD.assign(4, nullptr);
    const char* const moveTips[4] = {"图层图片整体向上移动", "图层图片整体向下移动", "图层图片整体向左移动",
                                     "图层图片整体向右移动"};
    const char* const moveText[4] = {"↑", "↓", "←", "→"};
    // The index order is up, down, left, right, but on screen the buttons run left, down, right,
    // up from x 1440 to 2160. Reordering the table would change which number MVlayerCD_Click gets.
    const int moveX[4] = {2160, 1680, 1440, 1935};
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = MakeButton(side, QString::fromUtf8(moveTips[i]));
        b->setText(QString::fromUtf8(moveText[i]));
        Place(b, moveX[i], 2280, 255, 280);
        connect(b, &QToolButton::clicked, this, [this, i] { Guarded([this, i] { MVlayerCD_Click(i); }); });
        MVlayerCD[static_cast<size_t>(i)] = b;
    }

    Label2 = MakeTitle(side, "       对   象   控   制");
    Place(Label2, 0, 2760, 2805, 225);

    Frame2 = new QWidget(side);
    Place(Frame2, 0, 3450, 2800, 1935);
    cntGrid = MakeGrid(Frame2);
    Place(cntGrid, 0, 0, 2800, 1935);
    new GridPress(cntGrid, [](int16_t b, int16_t s, double x, double y) {
        MainFrmCon::cntGrid_MouseDown(b, s, x, y);
    });

    Composecd.assign(2, nullptr);
    const char* const composeTips[2] = {"建立组合", "解除组合"};
    const char* const composeText[2] = {"组", "解"};
    for (int i = 0; i < 2; ++i) {
        QToolButton* b = MakeButton(side, QString::fromUtf8(composeTips[i]));
        b->setText(QString::fromUtf8(composeText[i]));
        // The two buttons stand side by side at x 2180 and 2480, in the same row as the side-bar
        // buttons of toolCnd.
        Place(b, 2180 + 300 * i, 5640, 300, 300);
        connect(b, &QToolButton::clicked, this, [this, i] { Guarded([this, i] { Composecd_Click(i); }); });
        Composecd[static_cast<size_t>(i)] = b;
    }

    Label3 = MakeTitle(side, "        点    控   制  ");
    Place(Label3, 0, 6285, 2805, 225);
    // The heading of the point controls, the list PtComb and the labels for X and Y start hidden.
    Label3->hide();
    PtComb = new QComboBox(side);
    Place(PtComb, 120, 6680, 2655, 300);
    PtComb->hide();
    // Only a choice of the user runs the list's handling; selecting the
    // current point's item from code does not.
    connect(PtComb, &QComboBox::activated, this, [] { Guarded([] { MainFrmCon::PtComb_Click(); }); });
    Label4 = new QLabel(QStringLiteral("X："), side);
    Place(Label4, 120, 7200, 1095, 255);
    Label4->hide();
    Label5 = new QLabel(QStringLiteral("Y："), side);
    Place(Label5, 1680, 7200, 1095, 255);
    Label5->hide();

    // ---- the buttons of toolCnd, on the toolbar and on the side bar ----
    const int sideX[kToolButtons] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 360, 720, 0, 0, 0, 0, 1080, 1460, 1820};
    // One array covers both bars, so toolCnd_Click gets the same numbering wherever a button sits.
    toolCnd.assign(kToolButtons, nullptr);
    for (int i = 0; i < kToolButtons; ++i) {
        const QString tip = QString::fromUtf8(kToolTips[i]);
        QToolButton* b = nullptr;
        // kToolX decides the bar: button 18 has 7080 and goes on the strip, button 19 has -1 and
        // goes on the side bar at sideX 0. The zeros in sideX for toolbar buttons are never read.
        if (kToolX[i] >= 0) {
            b = MakeButton(strip, tip);
            Place(b, kToolX[i], 40, 375, 350);
            b->hide();  // 0 to 24 revealed by the splash, 25 never
        } else {
            b = MakeButton(side, tip);
            Place(b, sideX[i], 5640, 375, 350);
            // Buttons 26 to 28 are visible from the start.
            b->setVisible(i >= 26);  // 19 to 21 revealed with the toolbar
        }
        b->setIcon(ButtonPicture(i, tip));
        connect(b, &QToolButton::clicked, this, [this, i] { Guarded([this, i] { toolCnd_Click(i); }); });
        toolCnd[static_cast<size_t>(i)] = b;
    }

    // Stands to the right of the last toolbar button, which ends at 8640 + 375 = 9015 twips.
    // Opening a document hands this box to OpenKivo and hides it again afterwards.
    ProPic = new platform::PictureBox(strip);
    Place(ProPic, 9120, 60, 2655, 300);
    ProPic->hide();
}

}  // namespace editor
