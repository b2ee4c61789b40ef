// The main window's menus, toolbar and side buttons: their captions,
// shortcuts, tool tips, places and visibility, and what a click of each does
// to the tool, the status hint, the document and the enabled states.
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "editor/NewFrm.h"
#include "utilities/MAP_filecon.h"
#include "test_menus_fixture.h"

namespace editor_test {
namespace {

using editor::MAINFrm;

// ---- captions, shortcuts, places ---------------------------------------------------------

class MenuLayout : public MenusFixture {
protected:
    // The base SetUp does not start the window, so Start() has to follow it; Main() is used only
    // after that. A test that must prepare something the window reads at its start, as RecentItems
    // does with the recent files, derives from the plain fixture and calls Start() itself at the
    // right moment.
    void SetUp() override {
        MenusFixture::SetUp();
        Start();
    }
};

// The menu bar also carries the property menu, whose action is hidden, so the hidden actions are
// filtered out before the titles are compared. The comparison is of the whole vector, which makes
// an added, lost or moved menu fail as well as a changed caption. The spaces inside the captions
// are part of the expected text.
TEST_F(MenuLayout, MenuTitlesInTheirOrder) {
    std::vector<std::string> titles;
    for (QAction* a : Main().menuBar()->actions())
        if (a->isVisible()) titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"文    件", "编    辑", "对象绘图", "修改工具", "转换与合并工具",
                                                "图层处理", "底图处理", "其它工具", "窗    口", "帮     助（H）"}));
    EXPECT_EQ(Main().MNNproperty->title().toStdString(), "对象属性");
    // Hiding the menu's own action takes the menu off the bar but leaves the items inside it
    // untouched. That is why the MNPROPERTY rows of the next test still expect visible items with
    // working captions and shortcuts.
    EXPECT_FALSE(Main().MNNproperty->menuAction()->isVisible());
}

// Driven by a table: a row names an array, an index in it and the expected state. An index without
// a row is not looked at here; the recent-file slots MNFILE 11 and 12, for example, are covered by
// the RecentItems test. A new menu item therefore needs a row of its own to be checked.
TEST_F(MenuLayout, EveryItemHasItsCaptionShortcutAndVisibility) {
    struct Item {
        // A pointer to a data member, not to a vector: the row says which array of the window is
        // meant, and the loop binds it to the running window with Main().*(it.array).
        std::vector<QAction*> MAINFrm::*array;
        // Separators take an index like any other item, so the numbers are positions in the menu
        // array and not a count of commands: MNOBJ 5 is the fourth command because the separator
        // has 4.
        int index;
        const char* caption;  // "-" a separator
        const char* shortcut;
        bool hidden;
    };
    // Expected state of a window started with no recent files. That is why the separator MNFILE 9
    // and the slots 10 and 13 are hidden here, while RecentItems sees 9 visible after two files
    // have been saved.
    const Item items[] = {
        {&MAINFrm::MNFILE, 1, "新建图片(.KVO)", "Ctrl+N", false},
        {&MAINFrm::MNFILE, 2, "-", "", false},
        {&MAINFrm::MNFILE, 3, "打开图片(.KVO)", "Ctrl+O", false},
        {&MAINFrm::MNFILE, 4, "-", "", false},
        {&MAINFrm::MNFILE, 5, "保存图片(.KVO)", "Ctrl+S", false},
        {&MAINFrm::MNFILE, 6, "保存为(.KVO)", "", false},
        {&MAINFrm::MNFILE, 7, "-", "", false},
        {&MAINFrm::MNFILE, 8, "当前图片输出", "", false},
        {&MAINFrm::MNFILE, 9, "-", "", true},
        {&MAINFrm::MNFILE, 10, "", "", true},
        {&MAINFrm::MNFILE, 13, "", "", true},
        {&MAINFrm::MNFILE, 14, "-", "", false},
        {&MAINFrm::MNFILE, 15, "退    出", "Ctrl+Q", false},
        {&MAINFrm::MNFILEout, 1, "打印当前图片", "Ctrl+P", false},
        {&MAINFrm::MNFILEout, 2, "保存为 JPG ", "", false},
        {&MAINFrm::MNFILEout, 3, "保存为BMP", "", false},
        {&MAINFrm::MNFILEout, 4, "-", "", true},
        {&MAINFrm::MNFILEout, 5, "输出到剪贴板", "", true},
        {&MAINFrm::MNEDIT, 1, "清  除", "Ctrl+D", false},
        {&MAINFrm::MNEDIT, 2, "-", "", false},
        {&MAINFrm::MNEDIT, 3, "剪  切", "Ctrl+X", false},
        {&MAINFrm::MNEDIT, 4, "复  制", "Ctrl+C", false},
        {&MAINFrm::MNEDIT, 5, "-", "", false},
        {&MAINFrm::MNEDIT, 6, "粘  贴", "Ctrl+V", false},
        {&MAINFrm::MNEDIT, 7, "-", "", false},
        {&MAINFrm::MNEDIT, 8, "粘贴到原位置", "", false},
        {&MAINFrm::MNOBJ, 1, "方形对象", "Ctrl+F1", false},
        {&MAINFrm::MNOBJ, 2, "多边形对象", "Ctrl+F2", false},
        {&MAINFrm::MNOBJ, 3, "圆形对象", "Ctrl+F3", false},
        {&MAINFrm::MNOBJ, 4, "-", "", false},
        {&MAINFrm::MNOBJ, 5, "折线对象", "", false},
        {&MAINFrm::MNOBJ, 6, "曲线对象", "Ctrl+F5", false},
        {&MAINFrm::MNOBJ, 7, "-", "", false},
        {&MAINFrm::MNOBJ, 8, "文字对象", "", false},
        {&MAINFrm::MNOBJ, 9, "-", "", false},
        {&MAINFrm::MNOBJ, 10, "对象属性", "", false},
        {&MAINFrm::MNMODIFY, 1, "指针工具", "Ctrl+K", false},
        {&MAINFrm::MNMODIFY, 2, "-", "", false},
        {&MAINFrm::MNMODIFY, 3, "移动控制点工具", "Ctrl+L", false},
        {&MAINFrm::MNMODIFY, 4, "-", "", false},
        {&MAINFrm::MNMODIFY, 5, "增加控制点工具", "", false},
        {&MAINFrm::MNMODIFY, 6, "删除控制点工具", "", false},
        {&MAINFrm::MNTURN, 1, "合并直线工具", "", false},
        {&MAINFrm::MNTURN, 2, "-", "", false},
        {&MAINFrm::MNTURN, 3, "折线转换多边形工具", "Ctrl+F8", false},
        {&MAINFrm::MNTURN, 4, "多边形转换折线工具", "Ctrl+F9", false},
        {&MAINFrm::MNTURN, 5, "-", "", false},
        {&MAINFrm::MNTURN, 6, "镜    像", "", false},
        {&MAINFrm::MNTURN, 7, "-", "", false},
        {&MAINFrm::MNTURN, 8, "截取线段", "", false},
        {&MAINFrm::MNPROPERTY, 1, "面对象属性", "Ctrl+Shift+F1", false},
        {&MAINFrm::MNPROPERTY, 3, "线对象属性", "Ctrl+Shift+F2", false},
        {&MAINFrm::MNPROPERTY, 5, "文字对象属性", "Ctrl+Shift+F3", false},
        {&MAINFrm::MNLAYEREDIT, 1, "新增图层", "Ctrl+Z", false},
        {&MAINFrm::MNLAYEREDIT, 2, "-", "", false},
        {&MAINFrm::MNLAYEREDIT, 3, "删除图层", "Ctrl+F", false},
        {&MAINFrm::MNLAYEREDIT, 4, "-", "", false},
        {&MAINFrm::MNLAYEREDIT, 5, "上移图层", "", false},
        {&MAINFrm::MNLAYEREDIT, 6, "下移图层", "", false},
        {&MAINFrm::MNbasemap, 1, "导入底图文件", "Ctrl+G", false},
        {&MAINFrm::MNbasemap, 2, "从剪帖板增加底图", "", false},
        {&MAINFrm::MNbasemap, 3, "删除底图", "Ctrl+H", false},
        {&MAINFrm::MNbasemap, 4, "隐藏底图", "", false},
        {&MAINFrm::MNbasemap, 5, "显示底图", "", false},
        {&MAINFrm::MNbasemap, 6, "-", "", false},
        {&MAINFrm::MNbasemap, 7, "底图展开", "", false},
        {&MAINFrm::MNbasemap, 8, "底图平铺", "", false},
        {&MAINFrm::MNbasemap, 9, "底图居中", "", false},
        {&MAINFrm::MNbasemap, 10, "匹配图片", "", false},
        {&MAINFrm::MNbasemap, 11, "原图尺寸", "", true},
        {&MAINFrm::MNothertool, 1, "标尺工具", "", true},
        {&MAINFrm::MNothertool, 2, "-", "", true},
        {&MAINFrm::MNothertool, 3, "图片属性", "", true},
        {&MAINFrm::MNothertool, 4, "-", "", true},
        {&MAINFrm::MNothertool, 5, "直尺工具", "Ctrl+I", false},
        {&MAINFrm::MNothertool, 6, "量角器工具", "Ctrl+J", false},
        {&MAINFrm::MNothertool, 7, "-", "", false},
        {&MAINFrm::MNothertool, 8, "移动图片工具", "", false},
        {&MAINFrm::MNothertool, 9, "-", "", false},
        {&MAINFrm::MNothertool, 10, "调整画布", "", false},
        {&MAINFrm::MNwindow, 1, "显示菜单工具栏", "Shift+F1", false},
        {&MAINFrm::MNwindow, 2, "隐藏菜单工具栏", "Shift+F2", false},
        {&MAINFrm::MNwindow, 3, "-", "", false},
        {&MAINFrm::MNwindow, 4, "显示对象控制栏", "Shift+F3", false},
        {&MAINFrm::MNwindow, 5, "隐藏对象控制栏", "Shift+F4", false},
        {&MAINFrm::MNwindow, 6, "-", "", false},
        {&MAINFrm::MNwindow, 7, "显示状态栏", "Shift+F5", false},
        {&MAINFrm::MNwindow, 8, "隐藏状态栏", "Shift+F6", false},
        {&MAINFrm::MNwindow, 9, "-", "", false},
        {&MAINFrm::MNwindow, 10, "显示网格", "", false},
        {&MAINFrm::MNwindow, 11, "隐藏网格", "", false},
        {&MAINFrm::MNHelp, 1, "帮助信息", "F1", false},
        {&MAINFrm::MNHelp, 2, "网上支持", "", false},
        {&MAINFrm::MNHelp, 4, "-", "", false},
        {&MAINFrm::MNHelp, 5, "许可协议", "", false},
        {&MAINFrm::MNHelp, 6, "与我联系", "", true},
        {&MAINFrm::MNHelp, 7, "-", "", false},
        {&MAINFrm::MNHelp, 8, "关于（A）", "Ctrl+A", false},
    };
    for (const Item& it : items) {
        const std::vector<QAction*>& array = Main().*(it.array);
        // The index is checked against the size before the element is read, and the pointer
        // against null before it is used. Both are ASSERTs because going on after a failure would
        // read outside the vector or through a null pointer. The cast avoids comparing a signed
        // with an unsigned number.
        ASSERT_LT(static_cast<size_t>(it.index), array.size()) << it.caption;
        QAction* a = array[static_cast<size_t>(it.index)];
        ASSERT_NE(a, nullptr) << it.caption;
        SCOPED_TRACE(a->objectName().toStdString());
        // The caption is wrapped in a std::string because comparing two char pointers with ==
        // would compare addresses, not text.
        if (std::string(it.caption) == "-") {
            EXPECT_TRUE(a->isSeparator());
        } else {
            EXPECT_FALSE(a->isSeparator());
            EXPECT_EQ(a->text().toStdString(), it.caption);
        }
        // QKeySequence::toString() gives the portable form by default, so "Ctrl+N" does not depend
        // on the platform or its language. An action without a shortcut yields an empty string,
        // which is what "" in the table stands for.
        EXPECT_EQ(a->shortcut().toString().toStdString(), it.shortcut);
        EXPECT_EQ(a->isVisible(), !it.hidden);
    }
    // Element 0 and the Help menu's index 3 hold no item.
    EXPECT_EQ(Main().MNFILE[0], nullptr);
    EXPECT_EQ(Main().MNHelp[3], nullptr);
    // The output entry of the File menu is the submenu's own action stored in the array, so its
    // row in the table checks the submenu's title.
    EXPECT_EQ(Main().MNFILE[8], Main().MNNFILEout->menuAction());
    // The window menu's pairs: of each, the item that would change nothing is off.
    for (int i : {1, 4, 7, 11}) EXPECT_FALSE(Main().MNwindow[i]->isEnabled()) << i;
    // At the start the three bars are shown and the grid is not. Hence the hide items 2, 5 and 8
    // and the show item 10 are on, and their partners 1, 4, 7 and 11 are off.
    for (int i : {2, 5, 8, 10}) EXPECT_TRUE(Main().MNwindow[i]->isEnabled()) << i;
}

// Positions are written in twips and converted to pixels for the comparison. The arrays tips and x
// run parallel to toolCnd, so an entry put into one of them must go to the same index in the
// other.
TEST_F(MenuLayout, ButtonsHaveTheirToolTipsAndPlaces) {
    const char* const tips[29] = {
        "新建图片", "打开图片", "保存文件", "打印图片", "退出", "复制", "剪切", "粘贴",
        "方形对象", "多边形对象", "圆对象", "折线对象", "曲线对象", "文字对象", "对象属性",
        "移动对象", "移动控制点", "增加控制点", "删除控制点", "合并折线", "折线转多边形",
        "多边形转折线", "直尺", "量角器", "图片属性", "移动图片", "镜像", "截取", "控制点顺序反转"};
    // x in twips on the toolbar (y 40), or on the side bar (y 5640).
    const int x[29] = {120,  480,  840,  1200, 1560, 2040, 2400, 2760, 3360, 3720, 4080, 4440, 4800, 5160, 5520,
                       6000, 6360, 6720, 7080, 0,    360,  720,  7560, 7920, 8280, 8640, 1080, 1460, 1820};
    // One pixel is 15 twips, rounded to the nearest: the width 375 gives 25, the height 350 gives
    // 23.33 and so 23, the toolbar's y of 40 gives 2.67 and so 3. A whole number of twips never
    // falls exactly between two pixels, so the rounding mode for ties does not matter.
    auto px = [](int tw) { return static_cast<int>(std::nearbyint(tw / 15.0)); };
    for (int i = 0; i < 29; ++i) {
        QToolButton* b = Main().toolCnd[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->toolTip().toStdString(), tips[i]);
        // Buttons 19 to 21 and 26 to 28 sit on the side bar, the others on the toolbar. This is
        // why x starts again at 0 for index 19 and goes on with 1080 at index 26: these six form
        // one row of their own at y 5640.
        const bool side = (i >= 19 && i <= 21) || i >= 26;
        EXPECT_EQ(b->geometry(), QRect(px(x[i]), px(side ? 5640 : 40), px(375), px(350)));
        // A widget's geometry is relative to its parent, so the right numbers in the wrong bar
        // would still pass the line above. The parent is compared as well, in both directions:
        // side buttons must have the side bar's widget as parent and the others must not.
        EXPECT_EQ(b->parentWidget() == Main().CoolBar1->widget(), side);
    }
    struct Side {
        QWidget* w;
        const char* tip;
        // Holds x, y, width and height in twips; QRect serves just as a holder of four numbers
        // here and is not a pixel rectangle until the loop converts it.
        QRect twips;
    };
    editor::MAINFrm& m = Main();
    const Side sides[] = {
        {m.Composecd[0], "建立组合", {2180, 5640, 300, 300}},
        {m.Composecd[1], "解除组合", {2480, 5640, 300, 300}},
        {m.LAYERCnd[0], "新建图层", {240, 2280, 240, 280}},
        {m.LAYERCnd[2], "删除图层", {480, 2280, 240, 280}},
        {m.LAYERCnd[3], "上移图层", {720, 2280, 240, 280}},
        {m.LAYERCnd[4], "下移图层", {960, 2280, 240, 280}},
        {m.MVlayerCD[0], "图层图片整体向上移动", {2160, 2280, 255, 280}},
        {m.MVlayerCD[1], "图层图片整体向下移动", {1680, 2280, 255, 280}},
        {m.MVlayerCD[2], "图层图片整体向左移动", {1440, 2280, 255, 280}},
        {m.MVlayerCD[3], "图层图片整体向右移动", {1935, 2280, 255, 280}},
        {m.closelayer, "关闭", {0, 0, 250, 230}},
        {m.LPic2[0], "图层可视性", {2280, 360, 300, 250}},
        {m.LPic2[1], "图层", {1320, 360, 300, 250}},
        {m.LPic2[2], "对象名称", {1320, 3080, 300, 250}},
        {m.LPic2[3], "透明（可视）性", {2160, 3120, 300, 250}},
    };
    for (const Side& s : sides) {
        SCOPED_TRACE(s.tip);
        EXPECT_EQ(s.w->toolTip().toStdString(), s.tip);
        // Position and size are converted one by one, not the right and bottom edges. A width of
        // 250 twips becomes 17 pixels wherever the widget stands.
        EXPECT_EQ(s.w->geometry(), QRect(px(s.twips.x()), px(s.twips.y()), px(s.twips.width()), px(s.twips.height())));
    }
    // The layer buttons keep a hole at index 1, so code that walks LAYERCnd has to expect a null
    // pointer there.
    EXPECT_EQ(Main().LAYERCnd[1], nullptr);
    EXPECT_EQ(m.Label1->text().toStdString(), "         图     层");
    EXPECT_EQ(m.Label2->text().toStdString(), "       对   象   控   制");
    EXPECT_EQ(m.Label3->text().toStdString(), "        点    控   制  ");
    EXPECT_EQ(m.Label4->text().toStdString(), "X：");
    EXPECT_EQ(m.Label5->text().toStdString(), "Y：");
    // isVisibleTo() asks whether the widget would be visible if the main window were, so the
    // result reflects the hiding of the widget or a parent in between, not the state of the
    // window. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(m.Label3), static_cast<QWidget*>(m.PtComb),
                       static_cast<QWidget*>(m.Label4), static_cast<QWidget*>(m.Label5)})
        EXPECT_FALSE(w->isVisibleTo(&m));
    EXPECT_EQ(m.CoolBar1->widget()->width(), 200);  // 3000 twips
    // Unlike the tables above, these two rectangles are given in pixels.
    EXPECT_EQ(m.LAYERGrid->geometry(), QRect(0, 8, 187, 97));
    EXPECT_EQ(m.cntGrid->geometry(), QRect(0, 0, 187, 129));
}

// ---- choosing tools ---------------------------------------------------------------------

class Commands : public MenusFixture {
protected:
    // Starts with a document that holds objects of the kinds 1 to 7: three of kind 1, two of them
    // in the one group of kind 7, one each of 2 and 3, and two of kind 4. The counts in the tests
    // below build on this. The changed flag is zeroed last, so that a later -1, the value used for
    // true, comes from the command under test.
    void SetUp() override {
        MenusFixture::SetUp();
        StartWithObjects();
        MainMode.IfChanged = 0;
    }
    std::vector<QAction*>& Menu(std::vector<QAction*> MAINFrm::*array) { return Main().*array; }
};

// Six tools are each chosen twice, by menu item and by button, and both ways must leave the same
// state. The numbers differ between the ways: menu items 1, 2, 3, 5, 6 and 8 step over the
// separators at 4 and 7, buttons 8 to 13 are consecutive, and both lead to tools 1 to 6.
TEST_F(Commands, ShapeAndTextToolsFromMenuAndToolbar) {
    struct Case {
        const char* control;
        // The click is kept as a function so that one loop can drive menu items and buttons alike;
        // Main() is looked up when the function runs, not when the table is built.
        std::function<void()> click;
        int32_t tool;
        const char* hint;
        bool setsUpObject;  // kind, dlgMode "1", defaults, document marked changed
    };
    const Case cases[] = {
        {"MNOBJ 1", [this] { this->Trigger(this->Main().MNOBJ[1]); }, 1, "拖动鼠标绘制方形对象。", true},
        {"MNOBJ 2", [this] { this->Trigger(this->Main().MNOBJ[2]); }, 2, "拖动鼠标绘制多边形对象,右击鼠标结束。", true},
        {"MNOBJ 3", [this] { this->Trigger(this->Main().MNOBJ[3]); }, 3, "拖动鼠标绘制圆形对象。", true},
        {"MNOBJ 5", [this] { this->Trigger(this->Main().MNOBJ[5]); }, 4, "拖动鼠标绘制直线对象,右击鼠标结束。", true},
        {"MNOBJ 6", [this] { this->Trigger(this->Main().MNOBJ[6]); }, 5, "拖动鼠标绘制曲线对象,右击鼠标结束。", true},
        {"MNOBJ 8", [this] { this->Trigger(this->Main().MNOBJ[8]); }, 6, "左击鼠标绘制文字对象,回车键结束。", false},
        {"toolCnd 8", [this] { this->Press(this->Main().toolCnd[8]); }, 1, "拖动鼠标绘制方形对象。", true},
        {"toolCnd 9", [this] { this->Press(this->Main().toolCnd[9]); }, 2, "拖动鼠标绘制多边形对象,右击鼠标结束。", true},
        {"toolCnd 10", [this] { this->Press(this->Main().toolCnd[10]); }, 3, "拖动鼠标绘制圆形对象。", true},
        {"toolCnd 11", [this] { this->Press(this->Main().toolCnd[11]); }, 4, "拖动鼠标绘制直线对象,右击鼠标结束。", true},
        {"toolCnd 12", [this] { this->Press(this->Main().toolCnd[12]); }, 5, "拖动鼠标绘制曲线对象,右击鼠标结束。", true},
        {"toolCnd 13", [this] { this->Press(this->Main().toolCnd[13]); }, 6, "左击鼠标绘制文字对象,回车键结束。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Select(4, 1);  // a selection the choice drops
        // Reset in each round: the shape tools leave the flag at -1, and the text tool, which is
        // expected to leave it at 0, would otherwise fail because of the round before.
        MainMode.IfChanged = 0;
        c.click();
        EXPECT_EQ(MainMode.NowTool, c.tool);
        EXPECT_EQ(Hint(), c.hint);
        EXPECT_EQ(MainMode.SelObj.index, 0);
        EXPECT_EQ(MainMode.IfChanged, c.setsUpObject ? -1 : 0);
        // For the shapes the kind being set up has the same number as the tool, 1 to 5. The text
        // tool sets up nothing at this point, so kind stays 0 and dlgMode "0".
        EXPECT_EQ(MainMode.SelObj.kind, c.setsUpObject ? c.tool : 0);
        EXPECT_EQ(MainMode.SelObj.dlgMode, c.setsUpObject ? "1" : "0");
        if (c.setsUpObject) {
            // Index 0 together with a kind means a new figure in preparation, not a stored object.
            // Its name is therefore the proposal for that kind.
            EXPECT_EQ(MainMode.SelObj.name, records::obj_name_proposal(c.tool));
        }
        // No selection any more: the object commands are off, the drawing tools on.
        EXPECT_FALSE(Main().MNEDIT[1]->isEnabled());
        EXPECT_FALSE(Main().toolCnd[14]->isEnabled());
        EXPECT_TRUE(Main().MNOBJ[1]->isEnabled());
    }
}

// The counterpart of the point tools below: these choices succeed without a selection and drop the
// one there is. Tools 7 and 11 mark the document changed, while 12, 13 and 14 do not.
TEST_F(Commands, ToolsThatNeedNoSelection) {
    struct Case {
        const char* control;
        std::function<void()> click;
        int32_t tool;
        const char* hint;  // nullptr: panel 3 as the refresh left it (empty)
        bool marksChanged;
    };
    const Case cases[] = {
        {"MNMODIFY 1", [this] { this->Trigger(this->Main().MNMODIFY[1]); }, 7, nullptr, true},
        {"toolCnd 15", [this] { this->Press(this->Main().toolCnd[15]); }, 7, nullptr, true},
        {"MNTURN 1", [this] { this->Trigger(this->Main().MNTURN[1]); }, 11, nullptr, true},
        {"toolCnd 19", [this] { this->Press(this->Main().toolCnd[19]); }, 11, nullptr, true},
        {"MNothertool 5", [this] { this->Trigger(this->Main().MNothertool[5]); }, 12, nullptr, false},
        {"toolCnd 22", [this] { this->Press(this->Main().toolCnd[22]); }, 12, nullptr, false},
        {"MNothertool 6", [this] { this->Trigger(this->Main().MNothertool[6]); }, 13, nullptr, false},
        {"toolCnd 23", [this] { this->Press(this->Main().toolCnd[23]); }, 13, nullptr, false},
        {"Composecd 0", [this] { this->Press(this->Main().Composecd[0]); }, 14, "拖动鼠标选择对象。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Something is selected on purpose, so that kind 0 after the click proves that the
        // selection was dropped and not that there was none.
        Select(1, 1);
        MainMode.IfChanged = 0;
        // Panel 3 is given a text beforehand; without it an empty hint after the click could not
        // be told from one that was never touched.
        Main().SetPanelText(3, "old");
        c.click();
        EXPECT_EQ(MainMode.NowTool, c.tool);
        // A null hint is turned into "" first, because comparing a std::string with a null char
        // pointer is undefined behaviour.
        EXPECT_EQ(Hint(), c.hint ? c.hint : "");
        EXPECT_EQ(MainMode.SelObj.kind, 0);
        EXPECT_EQ(MainMode.IfChanged, c.marksChanged ? -1 : 0);
    }
}

// Tool 8 is accepted for a rectangle and a text, tools 9 and 10 for the polygon, curve and
// polyline cases. A refused choice does not keep the former tool: it ends with tool 0 and leaves
// the selection as it was.
TEST_F(Commands, PointToolsNeedASelectionOfTheirKind) {
    struct Case {
        const char* control;
        std::function<void()> click;
        int32_t kind;  // of the selection; 0 none
        int32_t tool;  // chosen
    };
    // The refused cases call the click handler directly. Triggering a disabled action does nothing
    // in Qt, so going through the menu would test the disabling and not the handler's own check.
    const Case cases[] = {
        {"MNMODIFY 3, nothing selected", [this] { this->Main().MNMODIFY_Click(3); }, 0, 0},
        {"MNMODIFY 3, rectangle", [this] { this->Trigger(this->Main().MNMODIFY[3]); }, 1, 8},
        {"toolCnd 16, text", [this] { this->Press(this->Main().toolCnd[16]); }, 6, 8},
        {"MNMODIFY 5, rectangle", [this] { this->Main().MNMODIFY_Click(5); }, 1, 0},
        {"MNMODIFY 5, polygon", [this] { this->Trigger(this->Main().MNMODIFY[5]); }, 2, 9},
        {"toolCnd 17, curve", [this] { this->Press(this->Main().toolCnd[17]); }, 5, 9},
        {"MNMODIFY 6, polyline", [this] { this->Trigger(this->Main().MNMODIFY[6]); }, 4, 10},
        {"toolCnd 18, circle", [this] { this->Main().toolCnd_Click(18); }, 3, 0},
        {"toolCnd 18, polyline", [this] { this->Press(this->Main().toolCnd[18]); }, 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Kind 0 has no object to select, so the selection is cleared instead; otherwise the one
        // from the round before would still be there.
        if (c.kind)
            Select(c.kind, 1);
        else
            MainMode.ClearSelObj();
        MainMode.NowTool = 7;
        c.click();
        // The tool was set to 7 before the click, so a 0 here was written by the handler.
        EXPECT_EQ(MainMode.NowTool, c.tool);
        EXPECT_EQ(MainMode.SelObj.kind, c.kind);  // the selection stays for the tool
        EXPECT_EQ(MainMode.SelObj.index, c.kind ? 1 : 0);
    }
}

TEST_F(Commands, GatedCommandsDoNothingWithoutADocument) {
    Work().close();
    // Deferred deletions wait for an event loop, and the test runs none at this point. Sending
    // them explicitly completes the closing of the document window before its effects are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(MainMode.IfOpen, 0);
    // Called directly: the items are disabled as well.
    const std::vector<std::function<void(MAINFrm&)>> clicks = {
        [](MAINFrm& m) { m.MNOBJ_Click(1); },       [](MAINFrm& m) { m.MNOBJ_Click(8); },
        [](MAINFrm& m) { m.MNOBJ_Click(10); },      [](MAINFrm& m) { m.MNMODIFY_Click(1); },
        [](MAINFrm& m) { m.MNTURN_Click(1); },      [](MAINFrm& m) { m.MNTURN_Click(6); },
        [](MAINFrm& m) { m.MNTURN_Click(8); },      [](MAINFrm& m) { m.MNLAYEREDIT_Click(1); },
        [](MAINFrm& m) { m.MNLAYEREDIT_Click(3); }, [](MAINFrm& m) { m.MNbasemap_Click(1); },
        [](MAINFrm& m) { m.MNbasemap_Click(3); },   [](MAINFrm& m) { m.MNothertool_Click(3); },
        [](MAINFrm& m) { m.MNothertool_Click(5); }, [](MAINFrm& m) { m.MNothertool_Click(8); },
        [](MAINFrm& m) { m.MNwindow_Click(10); },   [](MAINFrm& m) { m.toolCnd_Click(2); },
        [](MAINFrm& m) { m.toolCnd_Click(3); },     [](MAINFrm& m) { m.toolCnd_Click(15); },
        [](MAINFrm& m) { m.toolCnd_Click(24); },    [](MAINFrm& m) { m.toolCnd_Click(28); },
        [](MAINFrm& m) { m.Composecd_Click(0); },   [](MAINFrm& m) { m.Composecd_Click(1); },
        [](MAINFrm& m) { m.LAYERCnd_Click(0); },    [](MAINFrm& m) { m.MVlayerCD_Click(0); },
        [](MAINFrm& m) { m.MNFILEout_Click(1); },   [](MAINFrm& m) { m.MNFILE_Click(5); },
    };
    // Only the tool is reset between the rounds. The changed flag and the recorded forms, messages
    // and dialogs add up, so after a leak the later rounds fail too; the lowest index traced is
    // the one to look at.
    for (size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(i);
        MainMode.NowTool = 0;
        clicks[i](Main());
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(MainMode.IfChanged, 0);
        EXPECT_EQ(MainMode.ShowGrid, 0);
        EXPECT_TRUE(forms.empty());
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(dialogs, 0);
    }
    // The canvas size dialog has no gate.
    Main().MNothertool_Click(10);
    // The list is compared as a whole, so this also confirms that none of the calls above opened a
    // form.
    EXPECT_EQ(forms, std::vector<std::string>{"PlateFrm"});
}

// ---- edit commands -------------------------------------------------------------------------

TEST_F(Commands, CopyKeepsTheDocumentUnchangedAndEnablesPaste) {
    // Paste must be off beforehand, otherwise its being enabled afterwards would say nothing about
    // the copy. The copied object is kept in the file Edit_File in the data folder. Since copying
    // clears the selection, the copy item goes off again right away.
    Select(1, 1);
    ASSERT_FALSE(Main().MNEDIT[6]->isEnabled());
    Trigger(Main().MNEDIT[4]);
    EXPECT_TRUE(std::filesystem::exists(dataFolder + "/Edit_File"));
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.SelObj.index, 0);  // cleared
    EXPECT_EQ(Count(1), 3);
    for (int i : {6, 8}) EXPECT_TRUE(Main().MNEDIT[i]->isEnabled()) << i;
    EXPECT_TRUE(Main().toolCnd[7]->isEnabled());
    EXPECT_FALSE(Main().MNEDIT[4]->isEnabled());
}

TEST_F(Commands, CutThenPasteInPlacePutsTheObjectBackAsANewOne) {
    Select(4, 1);
    Press(Main().toolCnd[6]);  // cut
    EXPECT_EQ(Count(4), 1);
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_FALSE(Main().MNEDIT[3]->isEnabled());
    Trigger(Main().MNEDIT[8]);  // paste in place
    ASSERT_EQ(Count(4), 2);
    // The cut polyline keeps its number: after the cut, number 1 is deleted and 2 remains, so the
    // pasted one becomes 3 although the count is back at 2. Pasting in place keeps the coordinates
    // of the original.
    EXPECT_EQ(PointsOf(Line(3).points), (Pts{{10, 100}, {60, 120}, {110, 100}}));
    EXPECT_EQ(MainMode.NowTool, 0);
}

TEST_F(Commands, PasteLandsAtTheTopLeftOfTheVisibleCanvas) {
    Select(1, 1);
    Trigger(Main().MNEDIT[4]);
    MainMode.ScrollX = 40;  // as a scrolled view leaves them
    MainMode.ScrollY = 25;
    Trigger(Main().MNEDIT[6]);
    ASSERT_EQ(Count(1), 4);
    // The copied rectangle starts at 10,10 and is 40 wide and 30 high. Its first corner is moved
    // to the scroll position 40,25, a shift of 30 and 15, so the other one lands at 80,55 and the
    // size stays the same.
    EXPECT_EQ(PointsOf(Angle(4).points), (Pts{{40, 25}, {80, 55}}));
    EXPECT_EQ(MainMode.IfChanged, -1);
    // The toolbar's paste does the same.
    MainMode.NowTool = 7;
    // The tool is set to 7 before this, so the 0 below shows that pasting resets it. The second
    // paste also shows that the copy is not used up by the first.
    Press(Main().toolCnd[7]);
    EXPECT_EQ(Count(1), 5);
    EXPECT_EQ(MainMode.NowTool, 0);
}

TEST_F(Commands, DeleteRemovesTheSelectionAndNeedsOne) {
    Trigger(Main().MNEDIT[1]);  // disabled: nothing selected
    Main().MNEDIT_Click(1);     // and the command itself needs a selection
    EXPECT_EQ(Count(3), 1);
    EXPECT_EQ(MainMode.IfChanged, 0);
    // The group owns two of the three rectangles, so deleting it must leave one rectangle and no
    // group.
    Select(7, 1);
    Trigger(Main().MNEDIT[1]);
    EXPECT_EQ(Count(7), 0);
    EXPECT_EQ(Count(1), 1);  // the group went with its members
    EXPECT_EQ(MainMode.IfChanged, -1);
}

// ---- object commands -----------------------------------------------------------------------

TEST_F(Commands, PropertiesOpenTheDialogOfTheSelectionsKind) {
    // The item and the handler are tried separately: the first shows that the item is off, the
    // second that the handler refuses without a selection and leaves the changed flag alone.
    Trigger(Main().MNOBJ[10]);  // nothing selected: disabled
    Main().MNOBJ_Click(10);
    EXPECT_TRUE(forms.empty());
    EXPECT_EQ(MainMode.IfChanged, 0);

    Select(3, 1);
    Trigger(Main().MNOBJ[10]);
    EXPECT_EQ(forms, std::vector<std::string>{"PropertyFrm"});
    // "2" is the mode for the properties of a stored object; choosing a drawing tool sets "1" for
    // a new one.
    EXPECT_EQ(MainMode.SelObj.dlgMode, "2");
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.SelObj.index, 1);  // the menu does nothing after the dialog

    Select(7, 1);
    Press(Main().toolCnd[14]);
    EXPECT_EQ(forms.back(), "ComposeFrm");
    EXPECT_EQ(MainMode.SelObj.index, 0);  // the toolbar clears after the dialog
    EXPECT_FALSE(Main().toolCnd[14]->isEnabled());
}

TEST_F(Commands, PolylineToPolygonAddsAPolygonAndKeepsTheLine) {
    Select(4, 1);
    Trigger(Main().MNTURN[3]);
    ASSERT_EQ(Count(2), 2);
    EXPECT_EQ(Count(4), 2);
    // A polygon stores its first point once more at the end, so three polyline points become four.
    // The polyline itself stays, which is why its count does not drop.
    EXPECT_EQ(PointsOf(Tangle(2).points), (Pts{{10, 100}, {60, 120}, {110, 100}, {10, 100}}));
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.IfChanged, -1);

    // A polyline of two points converts nothing, yet marks the document changed.
    Select(4, 2);
    // The first conversion already set the flag; it is cleared so that the -1 below belongs to the
    // second one.
    MainMode.IfChanged = 0;
    Press(Main().toolCnd[20]);
    EXPECT_EQ(Count(2), 2);
    EXPECT_EQ(MainMode.IfChanged, -1);
}

TEST_F(Commands, PolygonToPolylineAddsAPolylineWithTheClosingPoint) {
    Select(2, 1);
    Press(Main().toolCnd[21]);
    ASSERT_EQ(Count(4), 3);
    // The polygon's stored closing point is taken over as an ordinary point. The new polyline has
    // four points and ends where it starts, at 100,10.
    EXPECT_EQ(PointsOf(Line(3).points), (Pts{{100, 10}, {150, 10}, {120, 60}, {100, 10}}));
    EXPECT_EQ(Count(2), 1);
}

// The menu state follows the kind alone, so these items are enabled for an unfinished figure too.
// Index 0 says that no stored object stands behind it, and the handlers have to test for that
// before they use the index.
TEST_F(Commands, ConversionsLeaveAFigureBeingSetUpAlone) {
    // The polyline tool with a figure just drawn: kind 4 and its points, index 0.
    auto figure = [this](QAction* tool) {
        // Choosing the tool sets the kind and leaves index 0; the three points are then put in by
        // hand, as if the mouse had drawn them.
        Trigger(tool);
        MainMode.SelObj.count = 3;
        MainMode.SelObj.points = records::VbArray<records::PtInfo>::of(0, {{1, 1}, {5, 9}, {9, 1}});
        MainMode.SetMenuState();  // as the next refresh enables them
    };
    figure(Main().MNOBJ[5]);
    ASSERT_TRUE(Main().MNTURN[3]->isEnabled());  // the enabling follows the kind alone
    Trigger(Main().MNTURN[3]);
    EXPECT_EQ(Count(2), 1);
    figure(Main().MNOBJ[2]);
    ASSERT_TRUE(Main().MNTURN[4]->isEnabled());
    Trigger(Main().MNTURN[4]);
    EXPECT_EQ(Count(4), 2);
    // Nor is the extract tool chosen, the points reversed or the mirror opened for it.
    figure(Main().MNOBJ[5]);
    Trigger(Main().MNTURN[8]);
    EXPECT_EQ(MainMode.NowTool, 0);
    // The enabled state is asserted before each press, since a press on a disabled button would
    // have no effect and the test would pass without reaching the handler.
    ASSERT_TRUE(Main().toolCnd[28]->isEnabled());
    Press(Main().toolCnd[28]);
    ASSERT_TRUE(Main().toolCnd[26]->isEnabled());
    Press(Main().toolCnd[26]);
    EXPECT_TRUE(forms.empty());
    // Both stored polylines are compared, because a reversal with index 0 has no particular line
    // that it would have to hit.
    EXPECT_EQ(PointsOf(Line(1).points), (Pts{{10, 100}, {60, 120}, {110, 100}}));
    EXPECT_EQ(PointsOf(Line(2).points), (Pts{{10, 200}, {60, 220}}));
}

// Unlike the drawing tools, this one works on the selected polyline, so the selection must
// survive. Only the picked point is dropped: NowPt goes from 2 to 0.
TEST_F(Commands, ExtractToolKeepsThePolylineSelected) {
    Select(4, 1);
    MainMode.NowTool = 8;
    MainMode.SelObj.NowPt = 2;
    Press(Main().toolCnd[27]);
    EXPECT_EQ(MainMode.NowTool, 16);
    EXPECT_EQ(Hint(), "选择两个节点，其中间部分将自动建立新的线对象。");
    EXPECT_EQ(MainMode.SelObj.index, 1);
    EXPECT_EQ(MainMode.SelObj.NowPt, 0);
    EXPECT_EQ(MainMode.IfChanged, -1);

    Select(4, 2);  // two points only
    // Panel 3 still shows the hint of the successful choice; it is emptied so that the check below
    // proves that the refused choice writes none.
    Main().SetPanelText(3, "");
    Trigger(Main().MNTURN[8]);
    // The refused choice leaves tool 0, not the 16 from the first half of the test.
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_EQ(Hint(), "");
    EXPECT_EQ(MainMode.SelObj.index, 2);
}

// Kinds 2, 4 and 5 have a mirror. For the others no dialog opens and the selection stays, yet the
// handler marks the document changed in both cases.
TEST_F(Commands, MirrorOpensItsDialogForPolygonsLinesAndCurves) {
    for (int32_t kind : {1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(kind);
        forms.clear();
        Select(kind, 1);
        MainMode.IfChanged = 0;
        const bool opens = kind == 2 || kind == 4 || kind == 5;
        EXPECT_EQ(Main().MNTURN[6]->isEnabled(), opens);
        Main().MNTURN_Click(6);  // called directly: the item is off for the other kinds
        EXPECT_EQ(forms, opens ? std::vector<std::string>{"MirrerFrm"} : std::vector<std::string>{});
        EXPECT_EQ(MainMode.SelObj.index, opens ? 0 : 1);
        EXPECT_EQ(MainMode.IfChanged, -1);
    }
}

TEST_F(Commands, ReversingAPolylineStoresItsPointsBackwards) {
    Select(4, 1);
    Press(Main().toolCnd[28]);
    // The order is changed in the stored object itself and no new one is added: 10,100 was the
    // first point and is now the last.
    EXPECT_EQ(PointsOf(Line(1).points), (Pts{{110, 100}, {60, 120}, {10, 100}}));
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.IfChanged, -1);
    // Any other kind: only the document is marked changed.
    Select(2, 1);
    MainMode.IfChanged = 0;
    Main().toolCnd_Click(28);
    // A reversed polygon would read 100,10, 120,60, 150,10, 100,10. Its two ends are equal, so it
    // is the middle points that show the order was kept.
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{100, 10}, {150, 10}, {120, 60}, {100, 10}}));
    EXPECT_EQ(MainMode.IfChanged, -1);
}

TEST_F(Commands, UngroupDissolvesTheSelectedGroupOnly) {
    Select(1, 1);
    // Called directly with a rectangle selected: the handler must look at the kind, and neither
    // the group nor the changed flag may be touched.
    Main().Composecd_Click(1);
    EXPECT_EQ(Count(7), 1);
    EXPECT_EQ(MainMode.IfChanged, 0);
    Select(7, 1);
    ASSERT_TRUE(Main().Composecd[1]->isEnabled());
    Press(Main().Composecd[1]);
    EXPECT_EQ(Count(7), 0);
    EXPECT_EQ(Count(1), 3);  // the members stay, now on their own
    // The grid lists a group as one row and does not list its members. Of the 8 rows at the start
    // the group's goes and its two members get one each: 8 - 1 + 2 = 9.
    EXPECT_EQ(Main().cntGrid->rowCount(), 9);
    EXPECT_EQ(MainMode.IfChanged, -1);  // so closing asks before the change is lost
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_FALSE(Main().Composecd[1]->isEnabled());
}

// ---- layers ---------------------------------------------------------------------------------

TEST_F(Commands, NewLayerOpensItsDialog) {
    // Both ways to the command are used one after the other, which is why the same form is
    // expected twice.
    Select(1, 1);
    Trigger(Main().MNLAYEREDIT[1]);
    Press(Main().LAYERCnd[0]);
    EXPECT_EQ(forms, (std::vector<std::string>{"NewLayerFrm", "NewLayerFrm"}));
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.SelObj.index, 0);
}

TEST_F(Commands, DeleteLayerAsksFirstAndKeepsTheLastOne) {
    Main().MNLAYEREDIT_Click(3);  // one layer: nothing is asked
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, -1);  // marked all the same

    MainMode.NowKivo().Add_Layer("second");
    MainMode.NowKivo().mNowLayerM(2);
    // The layer was added straight to the document, past the commands that refresh the window, so
    // the enabled states have to be brought up to date by hand.
    MainMode.SetMenuState();
    ASSERT_TRUE(Main().LAYERCnd[2]->isEnabled());
    answers = {2};
    Press(Main().LAYERCnd[2]);
    EXPECT_EQ(messages, std::vector<std::string>{"是否确定删除？"});
    EXPECT_EQ(styles.back(), 1);
    // The answer 2 declines, so the flag stays 0. In the second attempt the layer is only marked
    // with -1 and keeps its number; layer 1 becomes current and the grid no longer lists the
    // deleted one.
    EXPECT_EQ(LayerDeleted(2), 0);
    Trigger(Main().MNLAYEREDIT[3]);
    EXPECT_EQ(LayerDeleted(2), -1);
    EXPECT_EQ(NowLayer(), 1);
    EXPECT_EQ(Main().LAYERGrid->rowCount(), 1);
    EXPECT_FALSE(Main().LAYERCnd[2]->isEnabled());
}

TEST_F(Commands, LayerUpAndDownSkipDeletedLayers) {
    document::Map_Kivo& k = MainMode.NowKivo();
    k.Add_Layer("two");
    k.Add_Layer("three");
    k.mNowLayerM(2);
    // Layer 2 is deleted but still occupies its number, so the layers left are 1 and 3. Layer 1 is
    // made current again afterwards as the starting point for the move.
    k.Del_Layer(2);
    k.mNowLayerM(1);
    MainMode.SetMenuState();
    // The document was changed directly, so menu state and grid are both refreshed before the
    // commands are used.
    editor::MainFrmCon::FillLayerGrid();
    Trigger(Main().MNLAYEREDIT[5]);  // layer 1 swaps with layer 3
    EXPECT_EQ(NowLayer(), 3);
    // Moving a layer exchanges the contents of two numbers: "layer01" goes to 3 and "three" to 1,
    // while 2 is passed over. The current layer number follows the moved layer from 1 to 3, and
    // the way down takes it back to 1.
    EXPECT_EQ(k.kivoM().layerNames[1], "three");
    EXPECT_EQ(k.kivoM().layerNames[3], "layer01");
    EXPECT_EQ(Count(1), 3);  // the moved layer's objects came along
    EXPECT_FALSE(Main().MNLAYEREDIT[5]->isEnabled());
    Main().MNLAYEREDIT_Click(5);  // already the highest: nothing
    EXPECT_EQ(NowLayer(), 3);
    Press(Main().LAYERCnd[4]);
    EXPECT_EQ(NowLayer(), 1);
    EXPECT_EQ(k.kivoM().layerNames[1], "layer01");
}

// The moves add up over the rounds. From 10,10 the point goes up to 10,9, down to 10,10, left to
// 9,10 and right to 10,10 again, so changing the order of the cases changes the expected points.
TEST_F(Commands, MoveLayerButtonsShiftTheCurrentLayerByOnePixel) {
    const struct {
        int button;
        records::PtInfo first;
    } cases[] = {{0, {10, 9}}, {1, {10, 10}}, {2, {9, 10}}, {3, {10, 10}}};
    for (const auto& c : cases) {
        // Selected anew in each round, so that index 0 afterwards shows that the press dropped the
        // selection.
        Select(1, 1);
        Press(Main().MVlayerCD[c.button]);
        EXPECT_EQ(PointsOf(Angle(1).points)[0], c.first) << c.button;
        EXPECT_EQ(MainMode.SelObj.index, 0);
    }
    EXPECT_EQ(MainMode.IfChanged, -1);
}

// ---- base map ---------------------------------------------------------------------------------

TEST_F(Commands, BaseMapImportAndItsCommands) {
    // An empty file name stands for a cancelled file dialog. The command treats it like a file
    // that does not exist, reports that and has already marked the document changed.
    dialogAnswer = "";  // cancelled
    Trigger(Main().MNbasemap[1]);
    EXPECT_EQ(messages, std::vector<std::string>{"文件不存在！"});
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_FALSE(Main().MNbasemap[3]->isEnabled());

    dialogAnswer = WriteBmp("base.bmp");
    Trigger(Main().MNbasemap[1]);
    ASSERT_EQ(MainMode.NowKivo().bmapM().hasMap, -1);
    // Still the single message from the cancelled attempt, so the successful import reported
    // nothing.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(Main().MNbasemap[4]->isEnabled());
    EXPECT_FALSE(Main().MNbasemap[5]->isEnabled());

    // Items 7 to 11 choose the modes 1 to 5. Item 7 comes last, so mode 1 is reached from 5 and is
    // a real change, not a value that may have been there from the start.
    const struct {
        int item;
        int32_t mode;
    } modes[] = {{8, 2}, {9, 3}, {10, 4}, {11, 5}, {7, 1}};
    for (const auto& m : modes) {
        Main().MNbasemap_Click(m.item);  // 11 is hidden
        EXPECT_EQ(MainMode.NowKivo().bmapM().mode, m.mode) << m.item;
    }
    Trigger(Main().MNbasemap[4]);
    EXPECT_EQ(MainMode.NowKivo().bmapM().visible, 0);
    EXPECT_TRUE(Main().MNbasemap[5]->isEnabled());
    Trigger(Main().MNbasemap[5]);
    // A shown base map has visible 1, whereas hasMap uses -1 for true. The two flags must not be
    // compared with the same constant.
    EXPECT_EQ(MainMode.NowKivo().bmapM().visible, 1);
    Trigger(Main().MNbasemap[3]);
    EXPECT_EQ(MainMode.NowKivo().bmapM().hasMap, 0);
    for (int i : {3, 4, 5, 7, 8, 9, 10}) EXPECT_FALSE(Main().MNbasemap[i]->isEnabled()) << i;

    // Without a base map the commands do not even mark the document changed.
    MainMode.IfChanged = 0;
    Main().MNbasemap_Click(4);
    EXPECT_EQ(MainMode.IfChanged, 0);
}

TEST_F(Commands, BaseMapFromAnEmptyClipboardTellsSo) {
    // The clipboard belongs to the whole application and may hold something from another test, so
    // it is emptied first.
    QGuiApplication::clipboard()->clear();
    Trigger(Main().MNbasemap[2]);
    EXPECT_EQ(messages, std::vector<std::string>{"粘帖板中无图片！"});
    EXPECT_EQ(MainMode.NowKivo().bmapM().hasMap, 0);
}

// ---- other tools, window, help -----------------------------------------------------------

TEST_F(Commands, MapDialogsOpenFromTheirItems) {
    // The hidden item is called directly and opens the same form as toolbar button 24, so the list
    // starts with two equal names.
    Main().MNothertool_Click(3);  // hidden item
    Press(Main().toolCnd[24]);
    Trigger(Main().MNothertool[8]);
    Trigger(Main().MNothertool[10]);
    EXPECT_EQ(forms, (std::vector<std::string>{"OdjustFrm", "OdjustFrm", "MvKivoFrm", "PlateFrm"}));
    Main().MNothertool_Click(1);  // no action
    Press(Main().toolCnd[25]);
    EXPECT_EQ(forms.size(), 4u);
}

TEST_F(Commands, WindowMenuShowsAndHidesTheBarsInPairs) {
    MAINFrm& m = Main();
    Trigger(m.MNwindow[2]);
    // isHidden() reports the explicit hiding of the widget itself, so the result does not depend
    // on whether the main window is on screen.
    EXPECT_TRUE(m.CoolBar2->isHidden());
    EXPECT_FALSE(m.MNwindow[2]->isEnabled());
    EXPECT_TRUE(m.MNwindow[1]->isEnabled());
    Trigger(m.MNwindow[1]);
    EXPECT_FALSE(m.CoolBar2->isHidden());
    Trigger(m.MNwindow[8]);
    EXPECT_TRUE(m.StatuB->isHidden());
    Trigger(m.MNwindow[7]);
    EXPECT_FALSE(m.StatuB->isHidden());
    EXPECT_FALSE(m.MNwindow[7]->isEnabled());

    // The side bar: hidden, the grids are not refilled; shown again, both are.
    Press(m.closelayer);
    EXPECT_TRUE(m.CoolBar1->isHidden());
    EXPECT_FALSE(m.MNwindow[5]->isEnabled());
    EXPECT_TRUE(m.MNwindow[4]->isEnabled());
    // The new rectangle is in the document, but the refill is skipped while the side bar is hidden
    // and the grid stays at 8 rows. Showing the bar has to fill the grids, otherwise they would
    // keep the outdated contents; the ninth row proves it.
    AddAngle({{1, 1}, {2, 2}});
    editor::MainFrmCon::FillLayerGrid();
    EXPECT_EQ(m.cntGrid->rowCount(), 8);
    Trigger(m.MNwindow[4]);
    EXPECT_FALSE(m.CoolBar1->isHidden());
    EXPECT_EQ(m.cntGrid->rowCount(), 9);
    EXPECT_FALSE(m.MNwindow[4]->isEnabled());
    Trigger(m.MNwindow[5]);
    EXPECT_TRUE(m.CoolBar1->isHidden());

    Trigger(m.MNwindow[10]);
    EXPECT_EQ(MainMode.ShowGrid, -1);
    // The mask keeps the three colour bytes and drops the alpha byte, which is of no interest
    // here.
    EXPECT_EQ(CanvasPixel(10, 5) & 0xFFFFFF, 0xE7E7E7u);  // a grid line at x 10
    EXPECT_FALSE(m.MNwindow[10]->isEnabled());
    Trigger(m.MNwindow[11]);
    EXPECT_EQ(MainMode.ShowGrid, 0);
    EXPECT_TRUE(m.MNwindow[10]->isEnabled());
    EXPECT_FALSE(m.MNwindow[11]->isEnabled());
}

TEST_F(Commands, HelpMenuItems) {
    // /bin/true starts, does nothing and reports success, so no browser or viewer is opened on the
    // machine that runs the tests. The variable is removed at the end because the environment
    // outlives the single test.
    setenv("TERRAVOSS_OPENER", "/bin/true", 1);
    Trigger(Main().MNHelp[2]);  // no website.txt in the data folder
    EXPECT_EQ(messages, std::vector<std::string>{"文件website.txt丢失。"});
    Trigger(Main().MNHelp[5]);
    Trigger(Main().MNHelp[8]);
    EXPECT_EQ(forms, (std::vector<std::string>{"licenseFrm", "aboutFrm"}));
    Select(1, 1);
    Trigger(Main().MNHelp[1]);
    EXPECT_EQ(MainMode.SelObj.index, 0);  // every help click clears first
    unsetenv("TERRAVOSS_OPENER");
}

// The help command says the help file is missing only when it is: with the
// file there, an opener that cannot start is named instead.
TEST_F(Commands, HelpSaysTheFileIsMissingOnlyWhenItIs) {
    // The file is checked before the opener: with neither there, only the missing file is
    // reported. The opener's message names the path that could not be started.
    struct Case {
        const char* what;
        bool file;
        const char* opener;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"file and opener", true, "/bin/true", {}},
        {"no file", false, "/bin/true", {"帮助文件丢失。"}},
        {"no opener", true, "/nonexistent/xdg-open",
         {"帮助文件无法打开：桌面打开程序 /nonexistent/xdg-open 不能启动。"}},
        {"neither", false, "/nonexistent/xdg-open", {"帮助文件丢失。"}},
    };
    // The path is built from the system folder the program uses, so the test puts the file where
    // the command looks for it.
    const std::string help = platform::files::system_folder() + "/Kivo_Dll/helper.hlp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case creates or removes the file itself and so does not rely on the one before it.
        if (c.file)
            WriteFile(help, "<html></html>");
        else
            std::filesystem::remove(help);
        setenv("TERRAVOSS_OPENER", c.opener, 1);
        // The recorded messages would otherwise add up over the cases and the comparison with a
        // single case's list would fail.
        messages.clear();
        Trigger(Main().MNHelp[1]);
        EXPECT_EQ(messages, c.messages);
    }
    unsetenv("TERRAVOSS_OPENER");
    std::filesystem::remove(help);
}

// ---- file commands -----------------------------------------------------------------------

class RecentItems : public MenusFixture {};

TEST_F(RecentItems, ARecentItemOpensTheDocumentItNames) {
    // The name contains spaces and an ampersand on purpose. In a Qt menu text a single & marks the
    // shortcut letter, so a name with one shows whether the path survives its way through the
    // menu.
    const std::string first = WriteMap("first & one.KVO", 100, 100, "first");
    const std::string second = WriteMap("second.KVO", 100, 100, "second");
    utilities::MAP_filecon fc;
    // Both files are saved before Start(), so the recent items are there when the window is built.
    // Two files fill the slots 10 and 11; slot 12 stays hidden.
    fc.SAVE_RECENT_file("KVapp", "KVsection", "KVkey", first);
    fc.SAVE_RECENT_file("KVapp", "KVsection", "KVkey", second);
    Start();
    ASSERT_TRUE(Main().MNFILE[9]->isVisible());
    ASSERT_TRUE(Main().MNFILE[11]->isVisible());
    EXPECT_FALSE(Main().MNFILE[12]->isVisible());
    // The path comes from the entry behind the menu item and not from the action's text. Either
    // file is accepted, so the test does not fix which of the two stands in slot 11; it only
    // requires that the named one is opened.
    const std::string path = editor::MainFrmCon::RecentMenu(11).caption;
    ASSERT_TRUE(path == first || path == second);
    Trigger(Main().MNFILE[11]);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_TRUE(Main().MNFILE[5]->isEnabled());  // the commands follow the open document
}

TEST_F(Commands, NewIsRefusedAfterAnyToolChoice) {
    Trigger(Main().MNOBJ[1]);  // choosing a tool marks the document changed
    Trigger(Main().MNFILE[1]);
    EXPECT_EQ(messages, std::vector<std::string>{"文件已改动,请保存后再新建!"});
    EXPECT_EQ(MainMode.NowTool, 1);  // a File click leaves the tool alone
    // The toolbar button has to refuse in the same way as the menu item, hence a second message.
    Press(Main().toolCnd[0]);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(Commands, NewOpensTheNewMapDialog) {
    bool shown = false;
    // The dialog blocks Trigger() until it is closed, so the code that closes it must be queued
    // beforehand. The timer fires in the dialog's own event loop, notes that the dialog exists and
    // rejects it. Queued after Trigger(), it would never get its turn.
    QTimer::singleShot(0, [&] {
        if (editor::NewFrm* d = editor::NewFrm::instance()) {
            shown = true;
            d->reject();
        }
    });
    Trigger(Main().MNFILE[1]);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Commands, OutputSubmenuAndPrintButton) {
    Main().SetCaption("TerraVoss  map");
    Select(1, 1);
    // The signal is emitted by hand in place of opening the submenu with the mouse.
    emit Main().MNNFILEout->aboutToShow();  // opening the submenu is a File click
    EXPECT_EQ(MainMode.SelObj.index, 0);
    Trigger(Main().MNFILEout[1]);
    Trigger(Main().MNFILEout[2]);
    Trigger(Main().MNFILEout[3]);
    Main().MNFILEout_Click(5);  // hidden, no action
    Press(Main().toolCnd[3]);
    // JPG is passed on as 1 and BMP as 2, one less than their menu indices 2 and 3. The last entry
    // comes from the print button, which leads to the same form as the first menu item.
    EXPECT_EQ(forms, (std::vector<std::string>{"PrintPic", "SavePicAs:1", "SavePicAs:2", "PrintPic"}));
    // With the bare caption no document is shown: the print button does nothing.
    Main().SetCaption(" TerraVoss ");
    Press(Main().toolCnd[3]);
    EXPECT_EQ(forms.size(), 4u);
}

// The answer 2 keeps the window open and 1 lets it close. The changed flag is still set at the
// second attempt, so the exit button has to ask again and needs its own answer.
TEST_F(Commands, ExitClosesTheMainWindowAfterTheQuestion) {
    MainMode.IfChanged = -1;
    answers = {2};
    Trigger(Main().MNFILE[15]);
    EXPECT_EQ(messages, std::vector<std::string>{"文件已改动,是否退出？"});
    ASSERT_NE(MAINFrm::instance(), nullptr);
    EXPECT_TRUE(Main().isVisible());
    answers = {1};
    Press(Main().toolCnd[4]);
    EXPECT_FALSE(Main().isVisible());
}

TEST_F(Commands, ShortcutsRunTheirItems) {
    Main().activateWindow();
    // Qt runs a window's shortcuts only while that window is active. Activation comes
    // asynchronously from the window system, so the test waits for it; keys sent too early would
    // be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    // One shortcut from each of three menus: Ctrl+F2 is the polygon item and gives tool 2, Ctrl+K
    // the pointer item and gives tool 7, Shift+F6 hides the status bar.
    QTest::keyClick(&Main(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(MainMode.NowTool, 2);
    QTest::keyClick(&Main(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(MainMode.NowTool, 7);
    QTest::keyClick(&Main(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(Main().StatuB->isHidden());
}

}  // namespace
}  // namespace editor_test
