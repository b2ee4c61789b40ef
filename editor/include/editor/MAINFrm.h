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
