// The main window's commands: the menu bar, the toolbar CoolBar2 and the side
// bar CoolBar1 with their control arrays.
//
// So far the control arrays exist with their places, the tool tips and the
// pictures of the toolbar buttons; the shape tools 1 to 5 are chosen with the
// toolbar buttons 8 to 12 and, for the time being, also with the keys 1 to 5.
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShortcut>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "platform/picture_box.h"
#include "twips.h"

namespace editor {

namespace {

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

// Hints shown in status panel 3 when a shape tool is chosen.
const char* ShapeHint(int32_t tool) {
    switch (tool) {
    case ToolAngle: return "拖动鼠标绘制方形对象。";
    case ToolTangle: return "拖动鼠标绘制多边形对象,右击鼠标结束。";
    case ToolCircle: return "拖动鼠标绘制圆形对象。";
    case ToolLine: return "拖动鼠标绘制直线对象,右击鼠标结束。";
    case ToolBezier: return "拖动鼠标绘制曲线对象,右击鼠标结束。";
    default: return "";
    }
}

// A small picture for a toolbar button: the shape of a drawing tool, or the
// first character of its tool tip.
QIcon ButtonPicture(int index) {
    QPixmap pm(20, 20);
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
        p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf8(kToolTips[index]).left(1));
        break;
    }
    }
    p.end();
    return QIcon(pm);
}

QToolButton* MakeButton(QWidget* parent, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

void MAINFrm::BuildCommands() {
    // ---- menus ----
    MNNEDIT = menuBar()->addMenu(QStringLiteral("编    辑"));

    // ---- toolbar ----
    CoolBar2 = addToolBar(QStringLiteral("CoolBar2"));
    CoolBar2->setMovable(false);
    CoolBar2->setFloatable(false);
    auto* bar = new QWidget;
    bar->setFixedSize(twips::ToPixelsX(12000), twips::ToPixelsY(420));
    CoolBar2->addWidget(bar);

    // ---- side bar ----
    CoolBar1 = new QDockWidget;
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setTitleBarWidget(new QWidget);
    CoolBar1->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(2, 2, 2, 2);
    CoolBar1->setWidget(side);
    addDockWidget(Qt::LeftDockWidgetArea, CoolBar1);

    auto* layerRow = new QHBoxLayout;
    sideLayout->addLayout(layerRow);
    LAYERCnd.assign(5, nullptr);
    const char* const layerTips[5] = {"新建图层", nullptr, "删除图层", "上移图层", "下移图层"};
    for (int i = 0; i < 5; ++i) {
        if (!layerTips[i]) continue;
        LAYERCnd[static_cast<size_t>(i)] = MakeButton(side, QString::fromUtf8(layerTips[i]));
        LAYERCnd[static_cast<size_t>(i)]->setText(QString::fromUtf8(layerTips[i]).left(2));
        LAYERCnd[static_cast<size_t>(i)]->hide();
        layerRow->addWidget(LAYERCnd[static_cast<size_t>(i)]);
    }
    closelayer = MakeButton(side, QStringLiteral("关闭"));
    closelayer->setText(QStringLiteral("关闭"));
    layerRow->addStretch(1);
    layerRow->addWidget(closelayer);

    LAYERGrid = new QTableWidget(side);
    LAYERGrid->verticalHeader()->hide();
    sideLayout->addWidget(LAYERGrid, 1);

    auto* moveRow = new QHBoxLayout;
    sideLayout->addLayout(moveRow);
    const char* const moveTips[4] = {"图层图片整体向上移动", "图层图片整体向下移动", "图层图片整体向左移动",
                                     "图层图片整体向右移动"};
    const char* const moveText[4] = {"↑", "↓", "←", "→"};
    for (int i = 0; i < 4; ++i) {
        MVlayerCD.push_back(MakeButton(side, QString::fromUtf8(moveTips[i])));
        MVlayerCD.back()->setText(QString::fromUtf8(moveText[i]));
        moveRow->addWidget(MVlayerCD.back());
    }
    moveRow->addStretch(1);

    cntGrid = new QTableWidget(side);
    cntGrid->verticalHeader()->hide();
    sideLayout->addWidget(cntGrid, 2);

    auto* objRow = new QHBoxLayout;
    sideLayout->addLayout(objRow);
    const char* const composeTips[2] = {"建立组合", "解除组合"};
    for (int i = 0; i < 2; ++i) {
        Composecd.push_back(MakeButton(side, QString::fromUtf8(composeTips[i])));
        Composecd.back()->setText(QString::fromUtf8(composeTips[i]).left(2));
        objRow->addWidget(Composecd.back());
    }

    toolCnd.assign(kToolButtons, nullptr);
    for (int i = 0; i < kToolButtons; ++i) {
        const QString tip = QString::fromUtf8(kToolTips[i]);
        QToolButton* b = nullptr;
        if (kToolX[i] >= 0) {
            b = MakeButton(bar, tip);
            b->setGeometry(twips::ToPixelsX(kToolX[i]), twips::ToPixelsY(40), twips::ToPixelsX(375),
                           twips::ToPixelsY(350));
            b->setIcon(ButtonPicture(i));
            b->hide();
        } else {
            b = MakeButton(side, tip);
            b->setIcon(ButtonPicture(i));
            objRow->addWidget(b);
            b->setVisible(i >= 26);
        }
        toolCnd[static_cast<size_t>(i)] = b;
    }
    objRow->addStretch(1);

    ProPic = new platform::PictureBox(bar);
    ProPic->setGeometry(twips::ToPixelsX(9120), twips::ToPixelsY(60), twips::ToPixelsX(2655),
                        twips::ToPixelsY(300));
    ProPic->hide();

    // ---- choosing the shape tools ----
    for (int32_t tool = ToolAngle; tool <= ToolBezier; ++tool) {
        connect(toolCnd[static_cast<size_t>(7 + tool)], &QToolButton::clicked, this,
                [this, tool] { ChooseShapeTool(tool); });
        auto* key = new QShortcut(QKeySequence(Qt::Key_0 + tool), this);
        connect(key, &QShortcut::activated, this, [this, tool] { ChooseShapeTool(tool); });
    }
}

void MAINFrm::ChooseShapeTool(int32_t tool) {
    if (MainMode.IfOpen == kFalse) return;
    MainMode.NowTool = ToolNone;
    MainMode.ClearSelObj();
    MainMode.SetMenuState();
    MainFrmCon::FillObjGrid();
    MainMode.SelObj.dlgMode = std::string(1, '1');  // a new object is being set up
    MainMode.SelObj.kind = tool;
    MainMode.IfChanged = kTrue;
    MainMode.SetObjDefault();
    MainMode.NowTool = tool;
    SetPanelText(3, ShapeHint(tool));
}

}  // namespace editor
