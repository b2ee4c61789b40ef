#pragma once
// MAINFrm: the editor's main window, a multi-document frame around the one
// canvas window, with the menu bar, the toolbar CoolBar2 across the top, the
// side bar CoolBar1 down the left edge and the status bar StatuB.
//
// The controls are kept as the control arrays the commands address them by
// (toolCnd 0..28, LAYERCnd 0..4 without 1, ...); an index without a control
// holds nullptr. The menus, toolbar buttons and side-bar panels are built by
// BuildCommands (MAINFrm_menus.cpp).
#include <QCursor>
#include <QMainWindow>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace platform {
class PictureBox;
}

namespace editor {

class MAINFrm : public QMainWindow {
    Q_OBJECT
public:
    // The loaded main window, or nullptr.
    static MAINFrm* instance();
    // Loads the main window when it is not loaded (its load handler runs
    // first) and shows it maximised.
    static MAINFrm* ShowForm();

    explicit MAINFrm(QWidget* parent = nullptr);
    ~MAINFrm() override;

    // The caption as text.
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // The caption of the program showing a document: "TerraVoss  " and the
    // document's name (none: the prefix alone).
    void SetDocumentCaption(const std::string& document);

    // Status-bar panels 1..4.
    void SetPanelText(int panel, const std::string& text);
    std::string PanelText(int panel) const;

    // Shows the Edit menu as a popup menu at a global position.
    void PopupEditMenu(const QPoint& globalPos);

    // ---- commands (MAINFrm_menus.cpp) ---------------------------------------------------
    // Chooses the rectangle, polygon, circle, polyline or curve tool (1..5):
    // the current-object record is prepared for a new object of that kind.
    void ChooseShapeTool(int32_t tool);

    // ---- controls -----------------------------------------------------------------
    QMdiArea* mdiArea = nullptr;
    QToolBar* CoolBar2 = nullptr;       // the toolbar
    QDockWidget* CoolBar1 = nullptr;    // the side bar
    QStatusBar* StatuB = nullptr;       // the status bar
    QLabel* StatuPanel[5] = {};         // its panels 1..4
    platform::PictureBox* ProPic = nullptr;  // progress bar of document loading
    std::vector<QToolButton*> toolCnd;   // 0..28
    std::vector<QToolButton*> LAYERCnd;  // 0, 2, 3, 4
    std::vector<QToolButton*> MVlayerCD; // 0..3
    std::vector<QToolButton*> Composecd; // 0, 1
    QToolButton* closelayer = nullptr;
    QTableWidget* LAYERGrid = nullptr;
    QTableWidget* cntGrid = nullptr;
    QMenu* MNNEDIT = nullptr;            // the Edit menu, also the canvas popup
    // Pointer pictures 1..6 (element 0 unused).
    std::vector<QCursor> ImgLst1;

    // ==== menus, side bar and command handlers (MAINFrm_menus.cpp, MAINFrm_commands*.cpp) ====
    // Menu titles and the menus' control arrays, indexed as the commands
    // address them (element 0 and indices without an item hold nullptr; a
    // separator is an action of its own). Each action's object name is the
    // array's name and its index ("MNFILE_5").
    QMenu* MNNFILE = nullptr;
    QMenu* MNNFILEout = nullptr;  // the output submenu of MNFILE 8
    QMenu* MNNOBJ = nullptr;
    QMenu* MNNMODIFY = nullptr;
    QMenu* MNNTURN = nullptr;
    QMenu* MNNproperty = nullptr;  // never shown
    QMenu* MNNLAYEREDIT = nullptr;
    QMenu* MNNbasemap = nullptr;
    QMenu* MNNothertool = nullptr;
    QMenu* MNNwindow = nullptr;
    QMenu* MNNHLP = nullptr;
    std::vector<QAction*> MNFILE;       // 1..15
    std::vector<QAction*> MNFILEout;    // 1..5
    std::vector<QAction*> MNEDIT;       // 1..8
    std::vector<QAction*> MNOBJ;        // 1..10
    std::vector<QAction*> MNMODIFY;     // 1..6
    std::vector<QAction*> MNTURN;       // 1..8
    std::vector<QAction*> MNPROPERTY;   // 1..5
    std::vector<QAction*> MNLAYEREDIT;  // 1..6
    std::vector<QAction*> MNbasemap;    // 1..11
    std::vector<QAction*> MNothertool;  // 1..10
    std::vector<QAction*> MNwindow;     // 1..11
    std::vector<QAction*> MNHelp;       // 1..8

    // Side-bar controls besides the grids and buttons above.
    QLabel* Label1 = nullptr;  // title over the layers
    QLabel* Label2 = nullptr;  // title over the objects
    QLabel* Label3 = nullptr;  // title of the control-point panel
    QLabel* Label4 = nullptr;  // x of the current control point
    QLabel* Label5 = nullptr;  // y of the current control point
    std::vector<QLabel*> LPic2;  // 0..3, heading pictures over the grids' columns
    QWidget* Frame1 = nullptr;   // holds LAYERGrid
    QWidget* Frame2 = nullptr;   // holds cntGrid
    QComboBox* PtComb = nullptr; // the control points of the selection

    // Click handlers of the control arrays: each dispatches on the index of
    // the clicked item. An index without an item does nothing.
    void MNFILE_Click(int Index);
    void MNFILEout_Click(int Index);
    void MNEDIT_Click(int Index);
    void MNOBJ_Click(int Index);
    void MNMODIFY_Click(int Index);
    void MNTURN_Click(int Index);
    void MNLAYEREDIT_Click(int Index);
    void MNbasemap_Click(int Index);
    void MNothertool_Click(int Index);
    void MNwindow_Click(int Index);
    void MNHelp_Click(int Index);
    void toolCnd_Click(int Index);
    void Composecd_Click(int Index);
    void LAYERCnd_Click(int Index);
    void MVlayerCD_Click(int Index);
    void closelayer_Click();
    // ==== end of menus, side bar and command handlers ====

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Load handler.
    void Form_Load();
    // Close request: true when the close may go on.
    bool Form_QueryUnload();
    // Builds menus, toolbar, side bar and their control arrays.
    void BuildCommands();
    void BuildCursors();
};

}  // namespace editor
