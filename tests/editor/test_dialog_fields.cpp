// The dialogs' common ground: the number check, the bare up-down control, the
// screen font list and the registration of the forms reached by name.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "editor/DialogFields.h"
#include "editor/Forms.h"
#include "editor/MainFrmCon.h"
#include "editor/NewFrm.h"
#include "editor/ScreenFonts.h"
#include "editor/UpDown.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

using editor::dialogs::CheckNumber;
using editor::dialogs::NumberField;
using editor::dialogs::ReadNumber;

// Distinct messages for each step, so the table shows which step failed.
NumberField Field(double low, double high, bool whole, bool single) {
    NumberField f;
    f.low = low;
    f.high = high;
    f.whole = whole;
    f.single = single;
    f.emptyText = "empty";
    f.numberText = "number";
    f.rangeText = "range";
    f.wholeText = "whole";
    return f;
}

TEST(NumberCheck, StepsRunInOrderAndTheFirstFailureIsTold) {
    const NumberField percent = Field(0, 100, true, false);
    const NumberField scale = Field(1, 1e9, true, true);     // stored as a single
    const NumberField wide = Field(1, 1e9, true, false);     // stored as a double or an integer
    const NumberField factor = Field(-10, 10, false, true);  // fractions allowed
    struct Case {
        const char* text;
        const NumberField* field;
        const char* message;  // "" accepted
        double value;         // the value read, when it is one
    };
    const Case cases[] = {
        {"80", &percent, "", 80},
        {" 80 ", &percent, "", 80},  // blanks around are dropped
        {"+80", &percent, "", 80},
        {"80.", &percent, "", 80},
        {".5E2", &percent, "", 50},
        {"8e1", &percent, "", 80},
        {"0", &percent, "", 0},
        {"100", &percent, "", 100},
        {"-0", &percent, "", 0},  // reads as 0, within 0..100
        {"-0", &scale, "range", 0},
        {"", &percent, "empty", 0},
        {"   ", &percent, "empty", 0},
        {"abc", &percent, "number", 0},
        {"8 0", &percent, "number", 0},
        {"8e", &percent, "number", 0},
        {"e5", &percent, "number", 0},
        {".", &percent, "number", 0},
        {"-", &percent, "number", 0},
        {"0x10", &percent, "number", 0},
        {"inf", &percent, "number", 0},
        {"nan", &percent, "number", 0},
        {"1,5", &percent, "number", 0},
        {"８０", &percent, "number", 0},  // full-width digits are no number
        {"\t80", &percent, "number", 0},  // only blanks are trimmed
        {"101", &percent, "range", 101},
        {"-1", &percent, "range", -1},
        {"1e400", &percent, "range", HUGE_VAL},
        {"-1e400", &percent, "range", -HUGE_VAL},
        {"100.5", &percent, "range", 100.5},  // range before whole
        {"99.5", &percent, "whole", 99.5},
        {"1e-400", &percent, "", 0},
        // Above 2^24 a single skips whole numbers: a field stored so refuses
        // them rather than storing a neighbour.
        {"16777216", &scale, "", 16777216},
        {"16777217", &scale, "range", 16777217},
        {"16777218", &scale, "", 16777218},
        {"999999999", &scale, "range", 999999999},
        {"1000000000", &scale, "", 1e9},
        {"16777217", &wide, "", 16777217},
        {"999999999", &wide, "", 999999999},
        {"1000000001", &wide, "range", 1000000001},
        {"2.5", &factor, "", 2.5},
        {"-10", &factor, "", -10},
        {"-10.01", &factor, "range", -10.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        const editor::dialogs::NumberCheck r = CheckNumber(c.text, *c.field);
        EXPECT_EQ(r.message, c.message);
        const std::string msg = c.message;
        if (msg != "empty" && msg != "number") {
            EXPECT_EQ(r.value, c.value);
            EXPECT_FALSE(std::signbit(r.value) && r.value == 0) << "a negative zero";
        }
    }
}

TEST(NumberCheck, OneMessageFieldsAndAnEmptyFieldWithoutItsOwnText) {
    const NumberField f = NumberField::Of(5, 72, "size");
    EXPECT_EQ(CheckNumber("", f).message, "size");
    EXPECT_EQ(CheckNumber("x", f).message, "size");
    EXPECT_EQ(CheckNumber("4", f).message, "size");
    EXPECT_EQ(CheckNumber("5.5", f).message, "size");
    EXPECT_TRUE(CheckNumber(" 72 ", f).ok());
}

// ---- the new-map dialog runs the same check ----

class DialogGround : public EditorFixture {};

TEST_F(DialogGround, NewMapScaleIsJudgedExactlyAboveTwoToThe24) {
    Start();
    const std::string kScale = "比例尺请输入1--1000000000 之间的整数！";
    struct Case {
        const char* scale;
        const char* message;
    } const cases[] = {
        {"16777217", "比例尺请输入1--1000000000 之间的整数！"},
        {"999999999", "比例尺请输入1--1000000000 之间的整数！"},
        {"-0", "比例尺请输入1--1000000000 之间的整数！"},
        {"16777216", nullptr},
        {" 1000000000 ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        editor::NewFrm dlg(&Main());
        dlg.Form_Load();
        dlg.NameTxt->setText(QStringLiteral("m"));
        dlg.Stxt->setText(QString::fromUtf8(c.scale));
        const std::optional<std::string> failed = dlg.CheckFields();
        if (c.message) {
            EXPECT_EQ(failed, std::optional<std::string>(c.message));
        } else {
            EXPECT_EQ(failed, std::nullopt);
        }
    }
    // An accepted scale is stored as typed.
    editor::NewFrm dlg(&Main());
    dlg.Form_Load();
    dlg.NameTxt->setText(QStringLiteral("m"));
    dlg.Stxt->setText(QStringLiteral("16777218"));
    dlg.Command1_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.NowKivo().kivoM().scale, 16777218.0f);
}

// ---- the bare up-down ----

TEST_F(DialogGround, UpDownStepsWithinItsRangeAndTellsEachChange) {
    Start();
    editor::UpDown ud;
    ud.SetRange(0, 66);
    ud.SetValue(65);
    QSignalSpy changes(&ud, &editor::UpDown::Change);
    QSignalSpy steps(&ud, &editor::UpDown::Stepped);
    ud.UpButton()->click();  // 66
    ud.UpButton()->click();  // stays at 66
    EXPECT_EQ(ud.Value(), 66);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(steps.count(), 2);  // every press is told
    ud.DownButton()->click();
    EXPECT_EQ(ud.Value(), 65);
    ud.SetValue(200);  // beyond the range: the top
    EXPECT_EQ(ud.Value(), 66);
    ud.SetValue(-3);
    EXPECT_EQ(ud.Value(), 0);
    ud.DownButton()->click();
    EXPECT_EQ(ud.Value(), 0);
    ud.SetValue(40);
    ud.SetRange(0, 10);  // a narrower range brings the value in
    EXPECT_EQ(ud.Value(), 10);
    EXPECT_EQ(changes.takeLast().at(0).toInt(), 10);
    // It shows no number: nothing but its two buttons.
    EXPECT_TRUE(ud.findChildren<QLineEdit*>().isEmpty());
}

// ---- the font list ----

TEST_F(DialogGround, ScreenFontsNameTheDocumentsFacesAndTheInstalledOnes) {
    Start();
    const std::vector<std::string> fonts = editor::ScreenFonts();
    auto has = [&](const std::string& f) { return std::find(fonts.begin(), fonts.end(), f) != fonts.end(); };
    for (const char* face : {"宋体", "黑体", "楷体", "仿宋", "新宋体", "微软雅黑"}) EXPECT_TRUE(has(face)) << face;
    EXPECT_FALSE(has("simsun"));  // no alias in a case of the table's own
    EXPECT_TRUE(has("Noto Sans CJK SC") || has("Noto Serif CJK SC"));
    // Chinese names come first, and no face is listed twice.
    ASSERT_FALSE(fonts.empty());
    EXPECT_GE(static_cast<unsigned char>(fonts.front()[0]), 0x80);
    std::vector<std::string> sorted = fonts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// ---- registration ----

TEST_F(DialogGround, RegistrationKeepsStandInsRestoresClearedFormsAndLeavesUnknownNamesAlone) {
    Start();  // the main window's load registers the built forms
    for (const char* built : {"PropertyFrm", "ComposeFrm", "MirrerFrm", "OdjustFrm", "MvKivoFrm", "PlateFrm",
                              "NewLayerFrm", "LayerNam", "licenseFrm", "aboutFrm", "PrintPic", "SavePicAs"})
        EXPECT_TRUE(editor::MainFrmCon::HasCommand(built)) << built;
    // A name nothing registered runs nothing.
    EXPECT_FALSE(editor::MainFrmCon::HasCommand("NoSuchFrm"));
    EXPECT_FALSE(editor::MainFrmCon::RunCommand("NoSuchFrm"));

    std::vector<std::string> ran;
    editor::MainFrmCon::RegisterCommand("MirrerFrm", [&](int32_t arg) { ran.push_back(std::to_string(arg)); });
    editor::forms::RegisterForms();  // a stand-in stays
    EXPECT_TRUE(editor::MainFrmCon::RunCommand("MirrerFrm", 3));
    EXPECT_EQ(ran, std::vector<std::string>{"3"});
    editor::MainFrmCon::RegisterCommand("MirrerFrm", nullptr);
    EXPECT_FALSE(editor::MainFrmCon::HasCommand("MirrerFrm"));

    // A built form cleared gets its own command back at the next call.
    editor::MainFrmCon::RegisterCommand("PropertyFrm", nullptr);
    EXPECT_FALSE(editor::MainFrmCon::RunCommand("PropertyFrm"));
    editor::forms::RegisterForms();
    EXPECT_TRUE(editor::MainFrmCon::HasCommand("PropertyFrm"));
}

}  // namespace
}  // namespace editor_test
