// Command enabling: the enabled state of every controlled item over a table
// of document states, and the items the enabling leaves alone.
#include <functional>

#include "test_menus_fixture.h"

namespace editor_test {
namespace {

// Groups of controls that the enabling switches together.
using Names = std::set<std::string>;
// The baseline: every case with a document open expects at least this set. Each name is a control
// array's name plus an index, spelled as EnabledControls builds it, so a misspelt name here shows
// up as a mismatch.
const Names kOpen = {"Composecd0", "MNFILE5",     "MNFILE6",     "toolCnd2",    "MNFILEout1",  "MNFILEout2",
                     "MNFILEout3", "toolCnd3",    "MNOBJ1",      "MNOBJ2",      "MNOBJ3",      "MNOBJ5",
                     "MNOBJ6",     "MNOBJ8",      "toolCnd8",    "toolCnd9",    "toolCnd10",   "toolCnd11",
                     "toolCnd12",  "toolCnd13",   "MNMODIFY1",   "toolCnd15",   "MNTURN1",     "toolCnd19",
                     "MNLAYEREDIT1", "LAYERCnd0", "MVlayerCD0",  "MVlayerCD1",  "MVlayerCD2",  "MVlayerCD3",
                     "MNbasemap1", "MNbasemap2",  "MNothertool3", "MNothertool5", "MNothertool6",
                     "MNothertool8", "MNothertool10", "toolCnd22", "toolCnd23", "toolCnd24", "toolCnd25"};
// Follows the presence of Edit_File in the data folder and needs no selection.
const Names kPaste = {"MNEDIT6", "MNEDIT8", "toolCnd7"};
// Needs a selected object, that is a nonzero index. The setup states (2, 0) and (4, 0) have a kind
// but index 0, so they leave this group off.
const Names kSel = {"MNEDIT1", "MNEDIT3", "MNEDIT4", "toolCnd5", "toolCnd6", "MNOBJ10", "toolCnd14"};
// Expected for a selected object of kinds 1 to 6; a group, kind 7, gets kSel without it.
const Names kMovePt = {"MNMODIFY3", "toolCnd16"};
// Depends on kind 4 alone, so it is on for (4, 0) as well as (4, 1).
const Names kLine = {"MNTURN3", "toolCnd20", "MNTURN8", "toolCnd27", "toolCnd28"};
const Names kPoly = {"MNTURN4", "toolCnd21"};
// Kinds 2 and 4 get this even at index 0; the curve, kind 5, is tested with index 1.
const Names kMirror = {"MNTURN6", "toolCnd26"};
// Like kMirror this covers kinds 2, 4 and 5, but it also needs a nonzero index: (2, 3) has it, (2,
// 0) does not.
const Names kPoints = {"MNMODIFY5", "MNMODIFY6", "toolCnd17", "toolCnd18"};
// Needs a second live layer. With layer 2 of two deleted, one live layer is left and the group
// stays off.
const Names kDelLayer = {"MNLAYEREDIT3", "LAYERCnd2"};
// Needs a live layer numbered above the current one. With layers 1 and 2 live, 3 deleted and 2
// current, the deleted layer does not count, so this is off.
const Names kUp = {"MNLAYEREDIT5", "LAYERCnd3"};
// Needs a live layer numbered below the current one. With 3 current and 2 deleted, layer 1 still
// counts, so this is on.
const Names kDown = {"MNLAYEREDIT6", "LAYERCnd4"};
// On while a base map is loaded, shown or hidden; visibility then picks exactly one of kHide and
// kShow.
const Names kBmap = {"MNbasemap3", "MNbasemap7", "MNbasemap8", "MNbasemap9", "MNbasemap10", "MNbasemap11"};
const Names kHide = {"MNbasemap4"};
const Names kShow = {"MNbasemap5"};
const Names kUngroup = {"Composecd1"};

Names Union(std::initializer_list<Names> groups) {
    Names all;
    for (const Names& g : groups) all.insert(g.begin(), g.end());
    return all;
}

class Enabling : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        StartBlank(400, 300);
    }
    // Sets just the kind and index and, unlike Select, never fetches the object, so a case can
    // name polygon 3 without creating it.
    void Selection(int32_t kind, int32_t index) {
        MainMode.SelObj.kind = kind;
        MainMode.SelObj.index = index;
    }
    // Layers 1..n, then the listed ones deleted, then `current` made current.
    void Layers(int n, std::initializer_list<int> deleted, int current) {
        document::Map_Kivo& k = MainMode.NowKivo();
        // Starts at 2 because the blank document already has layer 1.
        for (int i = 2; i <= n; ++i) k.Add_Layer("layer" + std::to_string(i));
        for (int d : deleted) {
            // The layer is made current before it is deleted, which moves the current layer; the
            // last line of the helper therefore has to set the wanted one afterwards. Deleted
            // layers keep their numbers: Layers(3, {2}, 3) leaves 1 and 3 live.
            k.mNowLayerM(d);
            k.Del_Layer(d);
        }
        k.mNowLayerM(current);
    }
};

// Compares whole sets, so a control enabled by mistake fails a case just as a missing one does.
TEST_F(Enabling, EveryControlledItemFollowsTheDocumentState) {
    struct Case {
        const char* state;
        // Stored as a function so that it runs inside the loop, after the reset; run earlier, its
        // changes would be wiped.
        std::function<void()> setup;
        Names enabled;
    };
    const std::vector<Case> cases = {
        {"no document open, whatever the record and clipboard hold",
         [this] {
             // The file and the polyline selection would each enable commands with a document
             // open, so the empty result shows that IfOpen = 0 overrides both.
             WriteFile(this->dataFolder + "/Edit_File", "x");
             this->Selection(4, 1);
             MainMode.IfOpen = 0;
         },
         {}},
        {"open, nothing selected, one layer", [] {}, kOpen},
        {"clipboard file present", [this] { WriteFile(this->dataFolder + "/Edit_File", "x"); },
         Union({kOpen, kPaste})},
        {"group selected (7, 2)", [this] { this->Selection(7, 2); }, Union({kOpen, kSel, kUngroup})},
        {"polyline selected", [this] { this->Selection(4, 1); },
         Union({kOpen, kSel, kMovePt, kLine, kMirror, kPoints})},
        {"polygon selected", [this] { this->Selection(2, 3); },
         Union({kOpen, kSel, kMovePt, kPoly, kMirror, kPoints})},
        {"curve selected", [this] { this->Selection(5, 1); },
         Union({kOpen, kSel, kMovePt, kMirror, kPoints})},
        {"rectangle selected", [this] { this->Selection(1, 1); }, Union({kOpen, kSel, kMovePt})},
        {"circle selected", [this] { this->Selection(3, 1); }, Union({kOpen, kSel, kMovePt})},
        {"text selected", [this] { this->Selection(6, 1); }, Union({kOpen, kSel, kMovePt})},
        {"polygon being set up (2, 0)", [this] { this->Selection(2, 0); }, Union({kOpen, kPoly, kMirror})},
        {"polyline being set up (4, 0)", [this] { this->Selection(4, 0); },
         Union({kOpen, kLine, kMirror})},
        {"layers 1 and 3 live, 2 deleted, current 3", [this] { this->Layers(3, {2}, 3); },
         Union({kOpen, kDelLayer, kDown})},
        {"layer 1 live, 2 deleted, current 1", [this] { this->Layers(2, {2}, 1); }, kOpen},
        {"three live layers, current 2", [this] { this->Layers(3, {}, 2); },
         Union({kOpen, kDelLayer, kUp, kDown})},
        {"three live layers, current 1", [this] { this->Layers(3, {}, 1); },
         Union({kOpen, kDelLayer, kUp})},
        {"layers 1, 2 live, 3 deleted, current 2", [this] { this->Layers(3, {3}, 2); },
         Union({kOpen, kDelLayer, kDown})},
        {"base map shown", [this] { MainMode.NowKivo().AddBmap(this->WriteBmp("b.bmp"), 1); },
         Union({kOpen, kBmap, kHide})},
        {"base map hidden",
         [this] {
             MainMode.NowKivo().AddBmap(this->WriteBmp("b.bmp"), 1);
             // Hiding comes after loading and swaps kHide for kShow, while kBmap stays on.
             MainMode.NowKivo().BaseMapVisible(0);
         },
         Union({kOpen, kBmap, kShow})},
        {"base map loaded but no document open",
         [this] {
             MainMode.NowKivo().AddBmap(this->WriteBmp("b.bmp"), 1);
             MainMode.IfOpen = 0;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A fresh document and record for every state.
        MainMode.IfOpen = -1;
        // An earlier case may have left the clipboard file, which would add kPaste to later
        // results. Removing a file that does not exist is no error.
        std::filesystem::remove(dataFolder + "/Edit_File");
        MainMode.ReleaseKivo();
        MainMode.ClearSelObj();
        c.setup();
        MainMode.SetMenuState();
        EXPECT_EQ(EnabledControls(), c.enabled);
    }
}

TEST_F(Enabling, BaseMapCopyIsRefreshedFromTheDocument) {
    MainMode.NowKivo().AddBmap(WriteBmp("b.bmp"), 3);
    // The copy is reset after the map is added, so the values checked below have to come from
    // SetMenuState. Mode 3 is the second argument of AddBmap.
    MainMode.ResetBmapInfo();
    MainMode.SetMenuState();
    EXPECT_EQ(MainMode.BmapCopy.hasMap, -1);
    EXPECT_EQ(MainMode.BmapCopy.mode, 3);
    EXPECT_EQ(MainMode.BmapCopy.visible, 1);
}

// The file is looked up when SetMenuState runs, so the paste controls keep their last state until
// the next call.
TEST_F(Enabling, ClipboardFileDeletedWhileOpenDisablesPasteAtTheNextRun) {
    WriteFile(dataFolder + "/Edit_File", "x");
    MainMode.SetMenuState();
    EXPECT_TRUE(Main().MNEDIT[6]->isEnabled());
    std::filesystem::remove(dataFolder + "/Edit_File");
    EXPECT_TRUE(Main().MNEDIT[6]->isEnabled());  // nothing keeps watching
    MainMode.SetMenuState();
    EXPECT_FALSE(Main().MNEDIT[6]->isEnabled());
    EXPECT_FALSE(Main().toolCnd[7]->isEnabled());
}

TEST_F(Enabling, ItemsOutsideTheRulesKeepTheirState) {
    editor::MAINFrm& m = Main();
    // The items start disabled with a document open, so a rule that enabled one of them would show
    // after SetMenuState.
    for (QAction* a : {m.MNFILE[1], m.MNFILE[3], m.MNFILE[8], m.MNFILE[15], m.MNwindow[2], m.MNHelp[1]})
        a->setEnabled(false);
    for (QToolButton* b : {m.toolCnd[0], m.toolCnd[1], m.toolCnd[4]}) b->setEnabled(false);
    m.closelayer->setEnabled(false);
    MainMode.SetMenuState();
    for (QAction* a : {m.MNFILE[1], m.MNFILE[3], m.MNFILE[8], m.MNFILE[15], m.MNwindow[2], m.MNHelp[1]})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QToolButton* b : {m.toolCnd[0], m.toolCnd[1], m.toolCnd[4]}) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(m.closelayer->isEnabled());
    // Never enabled: the ruler item and the hidden property menu.
    EXPECT_FALSE(m.MNothertool[1]->isEnabled());
    for (int i : {1, 3, 5}) EXPECT_FALSE(m.MNPROPERTY[i]->isEnabled()) << i;
}

TEST_F(Enabling, AfterTheDocumentClosedAnyRefreshDisablesEveryDocumentCommand) {
    MainMode.SelObj.kind = 4;
    MainMode.SelObj.index = 1;
    MainMode.SetMenuState();
    // Makes sure something was enabled to begin with; otherwise the empty set at the end would
    // prove nothing.
    ASSERT_FALSE(EnabledControls().empty());
    Work().close();
    // Objects released with deleteLater wait for a deferred-delete event, which is delivered here
    // explicitly because the test runs no event loop of its own.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MainMode.IfOpen, 0);
    // The window's close enables the commands while the document is still
    // open; the next command that refreshes disables them.
    emit Main().MNNFILEout->aboutToShow();
    EXPECT_TRUE(EnabledControls().empty());
}

}  // namespace
}  // namespace editor_test
