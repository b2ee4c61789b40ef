// The new-layer and layer rename dialogs: the name checks both make, in
// order with their messages, the layer each adds or renames, and what every
// way out leaves behind.
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "dialogs_fixture.h"
#include "editor/LayerNam.h"
#include "editor/NewLayerFrm.h"

namespace editor_test {
namespace {

using editor::LayerNam;
using editor::NewLayerFrm;

const std::string kEmpty = "名称不能为空！";
const std::string kTaken = "名称重复，请重新输入！";
const std::string kMarked = "名称不能以“WORK:  ”开头！";

// The tests count on fixed layer numbers: 1 is current, 2 is deleted but still listed in the
// header, and 3 keeps its number. Deleting must not renumber, since later tests reach "third" as
// layer 3 and as Names()[2].
class LayerDialogs : public DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        StartWithObjects();
        // Layers "layer01" (current), "gone" (deleted), "third".
        document::Map_Kivo& k = MainMode.NowKivo();
        k.Add_Layer("gone");
        k.Add_Layer("third");
        k.mNowLayerM(2);
        k.Del_Layer(2);
        k.mNowLayerM(1);
        // The layers were changed directly on the document, so the grid is filled again for the
        // tests that read or press its rows.
        editor::MainFrmCon::FillLayerGrid();
        // Cleared after the set-up edits, so that a -1 found later comes from what the test itself
        // did.
        MainMode.IfChanged = 0;
    }
    // Lists the names in layer order, a deleted layer included until the document is saved and
    // reopened. The header's array is read from 1 and the vector from 0, so layer 3 is Names()[2].
    std::vector<std::string> Names() {
        const records::KivoInfo h = MainMode.NowKivo().kivoM();
        std::vector<std::string> names;
        for (int32_t i = 1; i <= h.layerCount; ++i) names.push_back(h.layerNames[i]);
        return names;
    }
};

// One typed name and the answer expected from both dialogs. The mark counts with both its blanks:
// "WORK:  x" is refused, while "WORK: x" with a single blank is accepted.
struct NameCase {
    std::string typed, message;  // message empty: accepted
};
// The accepted names come last and differ from each other, so each case
// meets the layers of the fixture.
const NameCase kNameCases[] = {
    {"", kEmpty},
    {"    ", kEmpty},
    {"layer01", kTaken},  // the current layer's own name
    {" layer01 ", kTaken},
    {"third", kTaken},
    {"gone", kTaken},  // a deleted layer keeps its name taken
    {"WORK:  third", kMarked},
    {"WORK:  x", kMarked},
    {"Layer01", ""},  // names compare case-sensitively
    {"WORK: x", ""},
    {"  河流 ", ""},
};

// The document is kept from case to case, so the three accepted names pile up as layers 4, 5 and
// 6, and Names().back() is the latest of them. The dialog is driven by direct calls to Form_Load
// and Command1_Click instead of through WhileShown.
TEST_F(LayerDialogs, NewLayerChecksInTheirOrderAndARefusalChangesNothing) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        const State before = Snapshot();
        NewLayerFrm dlg(&Main());
        dlg.Form_Load();
        EXPECT_EQ(dlg.Mtxt->text().toStdString(), "");
        Type(dlg.Mtxt, c.typed);
        dlg.Command1_Click();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(Names().back(), editor::dialogs::TrimBlanks(c.typed));
        } else {
            ExpectRefused(c.message, before);
            // The field keeps the text exactly as typed: " layer01 " still has its blanks, though
            // the check that refused it compared the trimmed name.
            EXPECT_EQ(dlg.Mtxt->text().toStdString(), c.typed);
        }
    }
}

// Layer 1 stays current throughout, so each accepted name replaces the one before it at
// Names().front(): "Layer01", then "WORK: x", then "河流". After the first of them "layer01" is no
// longer taken, so a case expecting it to be taken would fail if it ran later.
TEST_F(LayerDialogs, RenameChecksInTheirOrderAndARefusalChangesNothing) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        const State before = Snapshot();
        LayerNam dlg(&Main());
        dlg.Form_Load();
        EXPECT_EQ(dlg.Mtxt->text().toStdString(), "");  // the present name is not shown
        Type(dlg.Mtxt, c.typed);
        dlg.Command1_Click();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(Names().front(), editor::dialogs::TrimBlanks(c.typed));
        } else {
            ExpectRefused(c.message, before);
        }
    }
}

// The deleted layer still counts: with three layers in the header the new one gets number 4, and
// number 2 is not used again.
TEST_F(LayerDialogs, NewLayerTakesTheNextNumberAndBecomesCurrent) {
    // An object is selected beforehand, so that the index of 0 checked below shows the dialog
    // clearing the selection.
    Select(1, 1);
    NewLayerFrm dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "图层");
    Type(dlg.Mtxt, " roads ");
    dlg.Command1_Click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"layer01", "gone", "third", "roads"}));
    EXPECT_EQ(NowLayer(), 4);
    EXPECT_EQ(LayerVisible(4), -1);
    EXPECT_EQ(LayerDeleted(4), 0);
    EXPECT_EQ(MainMode.NowKivo().layerM().name2, "roads");
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.NowTool, 0);
    // The grid lists the highest layer number first, so layer 4 stands in row 0, and the mark
    // shows that it is the current layer.
    EXPECT_EQ(Main().LAYERGrid->item(0, 1)->text().toStdString(), "WORK:  roads");
}

TEST_F(LayerDialogs, RenameChangesBothNamesAndMarksTheDocument) {
    LayerNam dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "图层名");
    Type(dlg.Mtxt, "底图");
    dlg.Command1_Click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"底图", "gone", "third"}));
    EXPECT_EQ(MainMode.NowKivo().layerM().name, "底图");
    EXPECT_EQ(MainMode.NowKivo().layerM().name2, "底图");
    EXPECT_EQ(MainMode.NowKivo().kivoM().layerNames2[1], "底图");
    EXPECT_EQ(NowLayer(), 1);
    EXPECT_EQ(MainMode.IfChanged, -1);  // so closing asks before the new name is lost
    // Layer 1 is found in the last row, because the grid runs from the highest number down.
    const QTableWidget* g = Main().LAYERGrid;
    EXPECT_EQ(g->item(g->rowCount() - 1, 1)->text().toStdString(), "WORK:  底图");
}

TEST_F(LayerDialogs, ANameThatReadsLikeTheCurrentLayersRowIsRefused) {
    // Were layer 3 named "WORK:  layer01", its row and the current layer 1's
    // would read the same, and a press on either would act on layer 3.
    UseRealForm("LayerNam");
    // The rename dialog acts on the current layer, so layer 3 has to be current before the command
    // runs.
    MainMode.NowKivo().mNowLayerM(3);
    WhileShown<LayerNam>(
        [] { editor::MainFrmCon::RunCommand("LayerNam"); },
        [](LayerNam& f) {
            Type(f.Mtxt, "WORK:  layer01");
            f.Command1->click();
        });
    EXPECT_EQ(messages, std::vector<std::string>{kMarked});
    EXPECT_EQ(Names()[2], "third");
}

// Saving drops the deleted layer and closes the gap: "third" comes back as layer 2, and the new
// "gone" becomes layer 3.
TEST_F(LayerDialogs, ADeletedLayersNameIsFreeOnceTheDocumentIsSavedAndReopened) {
    SaveAndReopen();
    EXPECT_EQ(Names(), (std::vector<std::string>{"layer01", "third"}));
    NewLayerFrm dlg(&Main());
    dlg.Form_Load();
    Type(dlg.Mtxt, "gone");
    dlg.Command1_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"layer01", "third", "gone"}));
}

TEST_F(LayerDialogs, NewLayerFromTheSideButtonSurvivesASave) {
    UseRealForm("NewLayerFrm");
    WhileShown<NewLayerFrm>([this] { Press(Main().LAYERCnd[0]); },
                            [](NewLayerFrm& f) {
                                Type(f.Mtxt, "水系");
                                f.Command1->click();
                            });
    EXPECT_EQ(MainMode.IfChanged, -1);
    // Number 4 holds until the save; after reopening, the same layer is the last of three.
    EXPECT_EQ(NowLayer(), 4);
    SaveAndReopen();
    EXPECT_EQ(Names(), (std::vector<std::string>{"layer01", "third", "水系"}));
}

TEST_F(LayerDialogs, RenameFromTheLayerGridSurvivesASave) {
    UseRealForm("LayerNam");
    QTableWidget* g = Main().LAYERGrid;
    const int row = 0;  // the top row: layer 3
    ASSERT_EQ(g->item(row, 1)->text().toStdString(), "third");
    g->setCurrentCell(row, 1);
    // The press lands on the row of a layer that is not current. It makes layer 3 current and
    // opens the rename dialog on it, so the row goes from "third" to the marked new name.
    WhileShown<LayerNam>([&] { PressGrid(g, 1000, RowY(g, row)); },
                         [](LayerNam& f) {
                             Type(f.Mtxt, "道路");
                             f.Command1->click();
                         });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(NowLayer(), 3);
    EXPECT_EQ(g->item(row, 1)->text().toStdString(), "WORK:  道路");
    EXPECT_EQ(MainMode.IfChanged, -1);
    SaveAndReopen();
    EXPECT_EQ(Names(), (std::vector<std::string>{"layer01", "道路"}));
}

TEST_F(LayerDialogs, CancelAndTheCloseBoxAddAndRenameNothing) {
    UseRealForm("NewLayerFrm");
    UseRealForm("LayerNam");
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        Select(1, 1);
        MainMode.NowTool = editor::ToolPointer;
        const State before = Snapshot();
        WhileShown<NewLayerFrm>([] { editor::MainFrmCon::RunCommand("NewLayerFrm"); },
                                [&](NewLayerFrm& f) {
                                    Type(f.Mtxt, "new");
                                    if (closeBox)
                                        f.close();
                                    else
                                        f.Command2->click();
                                });
        // Just the bytes are compared here, because this dialog does reset the selection and the
        // tool even when it is cancelled.
        EXPECT_EQ(Snapshot().bytes, before.bytes);
        EXPECT_EQ(Names().size(), 3u);
        EXPECT_EQ(MainMode.SelObj.index, 0);  // the new-layer dialog clears the selection
        EXPECT_EQ(MainMode.NowTool, 0);

        // The new-layer dialog cleared both, so they are set again to give the rename dialog
        // something to lose.
        Select(1, 1);
        MainMode.NowTool = editor::ToolPointer;
        const State renaming = Snapshot();
        WhileShown<LayerNam>([] { editor::MainFrmCon::RunCommand("LayerNam"); },
                             [&](LayerNam& f) {
                                 Type(f.Mtxt, "new");
                                 if (closeBox)
                                     f.close();
                                 else
                                     f.Command2->click();
                             });
        EXPECT_EQ(Snapshot(), renaming);  // the rename dialog only closes
    }
}

}  // namespace
}  // namespace editor_test
