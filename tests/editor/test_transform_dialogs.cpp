// The rotate, scale and mirror dialog and the group property dialog: their
// checks in order with their exact messages, the transforms they store, and
// what every way out leaves behind.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs_fixture.h"
#include "editor/ComposeFrm.h"
#include "editor/MirrerFrm.h"
#include "editor/UpDown.h"
#include "geometry/Map_Ms.h"

namespace editor_test {
namespace {

using editor::ComposeFrm;
using editor::MirrerFrm;

// Runs the two dialogs against a document filled by StartWithObjects and checks the stored points,
// the selection and the messages. Most tests select an object, build the form, call Form_Load and
// then press OK through Run; the selection has to come first because the forms work on it. Tests
// of the commands and buttons open the form through the main window and act on it while it is
// shown. Refusals are judged by a Snapshot taken beforehand, which has to match afterwards. A
// successful OK clears the selection, so a test that goes on must select again.
class MirrorDialog : public DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        StartWithObjects();
        MainMode.IfChanged = -1;  // as the opening command leaves it
    }
    // Replaces polyline 1, polygon 1 or curve 1 by the given points and
    // selects it.
    void SetAndSelect(int32_t kind, const Pts& pts) {
        document::Map_Kivo& k = MainMode.NowKivo();
        // Kind 2 is the polygon, 4 the polyline, and anything else falls through to the curve. The
        // existing record is read first and only its points are replaced, so its other fields
        // survive.
        if (kind == 2) {
            records::TangleInfo t = Tangle(1);
            SetPoints(t, pts);
            k.Mody_Tangle(1, t, 0);
        } else if (kind == 4) {
            records::LineInfo l = Line(1);
            SetPoints(l, pts);
            k.Mody_Line(1, l, 0);
        } else {
            records::BezierInfo b = Bezier(1);
            SetPoints(b, pts);
            k.Mody_Bezier(1, b, 0);
        }
        // Selecting comes after the write because the editor holds its own copy of the selected
        // object, which would otherwise keep the old points.
        Select(kind, 1);
    }
    Pts Stored(int32_t kind) {
        if (kind == 2) return PointsOf(Tangle(1).points);
        if (kind == 4) return PointsOf(Line(1).points);
        return PointsOf(Bezier(1).points);
    }
    // Fills the dialog and presses OK.
    void Run(MirrerFrm& dlg, const std::string& angle, const std::string& scale, bool flip = false) {
        Type(dlg.Mtxt, angle);
        Type(dlg.ScaleTxt, scale);
        dlg.TurnChck[1]->setChecked(flip);
        // Calls the handler directly, so the dialog need not be shown and its result can be read
        // as soon as this returns.
        dlg.Command1_Click();
    }
};

TEST_F(MirrorDialog, LoadsWithItsControlsAndStartValues) {
    Select(4, 1);
    MirrerFrm dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "旋转镜像");
    EXPECT_EQ(dlg.Mtxt->text().toStdString(), "0");
    // The scale starts empty and has no default, so OK pressed without typing one is refused.
    EXPECT_EQ(dlg.ScaleTxt->text().toStdString(), "");
    EXPECT_FALSE(dlg.TurnChck[1]->isChecked());
    EXPECT_EQ(dlg.Command1->text().toStdString(), "确  定");
    EXPECT_EQ(dlg.Command2->text().toStdString(), "取  消");
    // The spin control's limits match the range that the angle check accepts.
    EXPECT_EQ(dlg.mUpD->Min(), 0);
    EXPECT_EQ(dlg.mUpD->Max(), 360);
}

TEST_F(MirrorDialog, ChecksRunInTheirOrderAndARefusalChangesNothing) {
    struct Case {
        std::string angle, scale, message;  // message empty: accepted
    };
    // The angle is checked in full before the scale is looked at, so 400 with an empty scale
    // reports the angle. Within a field the order is empty, not a number, out of range, not whole:
    // 360.5 fails on its range, while 90.5 gets as far as the whole number check. Spaces alone
    // count as empty and spaces around a number are ignored. Accepted scales run from 50 to 200,
    // both included, and 1e2 and 1.5e2 are read as 100 and 150.
    const Case cases[] = {
        {"", "100", "角度不能为空！"},
        {"   ", "", "角度不能为空！"},
        {"abc", "", "角度请输入数字！"},
        {"1,5", "100", "角度请输入数字！"},
        {"-1", "100", "角度请输入0---360数字！"},
        {"400", "", "角度请输入0---360数字！"},
        {"360.5", "100", "角度请输入0---360数字！"},
        {"90.5", "100", "角度请输入整数！"},
        {"90", "", "缩放比例不能为空！"},
        {"90", "  ", "缩放比例不能为空！"},
        {"90", "abc", "缩放比例请输入数字！"},
        {"90", "40", "缩放比例请输入0---200数字！"},
        {"90", "201", "缩放比例请输入0---200数字！"},
        {"90", "49.9", "缩放比例请输入0---200数字！"},
        {"90", "50.5", "缩放比例请输入整数！"},
        {"0", "50", ""},
        {"360", "200", ""},
        {" 90 ", " 100 ", ""},
        {"1e2", "1.5e2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle + "|" + c.scale);
        // Set up again for each case, because an accepted one changes the polyline and clears the
        // selection.
        SetAndSelect(4, {{10, 100}, {60, 120}, {110, 100}});
        MainMode.IfChanged = -1;
        messages.clear();
        // Taken before the form is built, so loading the dialog must not change the state either.
        const State before = Snapshot();
        MirrerFrm dlg(&Main());
        dlg.Form_Load();
        Run(dlg, c.angle, c.scale);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(MainMode.SelObj.index, 0);
        } else {
            ExpectRefused(c.message, before);
            // Rejected is also the result a QDialog has before it is closed, so this shows that
            // the refused OK did not accept the dialog.
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_EQ(dlg.Mtxt->text().toStdString(), c.angle);  // what was typed stays
            EXPECT_EQ(dlg.ScaleTxt->text().toStdString(), c.scale);
        }
    }
}

TEST_F(MirrorDialog, WorkedTransformsOfEachKind) {
    // The centre of this box is 50,25, and both the rotation and the scaling work from there.
    const Pts box = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    struct Case {
        const char* what;
        int32_t kind;
        Pts points;
        std::string angle, scale;
        bool flip;
        Pts expected;
    };
    // At 90 degrees the corner 0,0 lies -50,-25 from the centre, turns to 25,-50 and ends at
    // 75,-25. At 200 percent its offset doubles, giving -50,-25. A flip swaps top and bottom
    // within the bounding box, so with a height of 60 a y of 50 becomes 10. In the combined case
    // 0,0 and 0,10 flip to 0,10 and 0,0, turn about 0,5 to -5,5 and 5,5, and double to -10,5 and
    // 10,5.
    const Case cases[] = {
        {"90 degrees", 4, box, "90", "100", false, {{75, -25}, {75, 75}, {25, 75}, {25, -25}}},
        {"200 percent", 4, box, "0", "200", false, {{-50, -25}, {150, -25}, {150, 75}, {-50, 75}}},
        {"flip", 4, {{0, 0}, {100, 0}, {100, 50}, {0, 60}}, "0", "100", true, {{0, 60}, {100, 60}, {100, 10}, {0, 0}}},
        {"polygon keeps its closing point", 2, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, "90", "100", false,
         {{75, -25}, {75, 75}, {25, 75}, {25, -25}, {75, -25}}},
        {"curve's control points", 5, box, "90", "100", false, {{75, -25}, {75, 75}, {25, 75}, {25, -25}}},
        // Flip first, then rotate about the new box's centre, then scale.
        {"flip, rotate and scale in turn", 4, {{0, 0}, {0, 10}}, "90", "200", true, {{-10, 5}, {10, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAndSelect(c.kind, c.points);
        MirrerFrm dlg(&Main());
        dlg.Form_Load();
        Run(dlg, c.angle, c.scale, c.flip);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(Stored(c.kind), c.expected);
        EXPECT_EQ(MainMode.SelObj.index, 0);  // nothing stays selected
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

TEST_F(MirrorDialog, StepsThatChangeNothingLeaveThePointsExact) {
    // Far from the centre, a point passed through a full turn or through
    // 100 percent moves by a pixel.
    const Pts uneven = {{0, 0}, {100000, 637}, {200000, 3}};
    // The geometry functions are called directly to prove the premise: if they returned these
    // points unchanged, the test could not tell a skipped step from one that ran.
    geometry::Map_Ms ms;
    Pts rotated = uneven, scaled = uneven;
    ms.GetMirrorPoints(rotated, 3, 360.0f);
    ms.GetScalePoints(scaled, 3, 100);
    ASSERT_NE(rotated, uneven);
    ASSERT_NE(scaled, uneven);

    for (const char* angle : {"0", "360"}) {
        SCOPED_TRACE(angle);
        SetAndSelect(4, uneven);
        MirrerFrm dlg(&Main());
        dlg.Form_Load();
        Run(dlg, angle, "100");
        EXPECT_EQ(Stored(4), uneven);
    }
    // A rotation or a scale on its own still runs.
    SetAndSelect(4, uneven);
    MirrerFrm turn(&Main());
    turn.Form_Load();
    Run(turn, "360", "150");
    // Only the scaling is applied to the expected points. A full turn is therefore skipped even
    // when the scale does change something, and its pixel of error must not appear in the result.
    Pts expected = uneven;
    ms.GetScalePoints(expected, 3, 150);
    EXPECT_EQ(Stored(4), expected);
}

// The centre lies at x 2147483320 and the right end 320 beyond it. Doubling would put that end at
// 2147483960, above the limit of 2147483647.
TEST_F(MirrorDialog, ATransformThatOverflowsChangesNothing) {
    SetAndSelect(4, {{2147483000, 0}, {2147483640, 100}});
    const State before = Snapshot();
    MirrerFrm dlg(&Main());
    dlg.Form_Load();
    Run(dlg, "0", "200");
    ExpectRefused(kFailed, before);
    // The editor's copy of the selected polyline must still agree with the stored one, so that a
    // second try starts from the right points.
    EXPECT_EQ(MainMode.SelLine, Line(1));
    EXPECT_NE(dlg.result(), QDialog::Accepted);  // still open for another entry
}

TEST_F(MirrorDialog, CancelAndTheCloseBoxChangeNothing) {
    UseRealForm("MirrerFrm");
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        SetAndSelect(4, {{10, 100}, {60, 120}, {110, 100}});
        const Pts points = Stored(4);
        const records::ObjInfo sel = MainMode.SelObj;
        const State before = Snapshot();
        // The first function opens the form and the second works on it while it is shown. Values
        // are typed before leaving, so that there is something a wrong exit could store.
        WhileShown<MirrerFrm>([] { editor::MainFrmCon::RunCommand("MirrerFrm"); },
                              [&](MirrerFrm& f) {
                                  Type(f.Mtxt, "90");
                                  Type(f.ScaleTxt, "150");
                                  if (closeBox)
                                      f.close();
                                  else
                                      f.Command2->click();
                              });
        EXPECT_EQ(Stored(4), points);
        // Leaving this dialog keeps the object selected, unlike the group dialog, which clears the
        // selection on cancel.
        EXPECT_EQ(MainMode.SelObj, sel);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(MirrorDialog, TheToolbarButtonOpensItAndTheTurnSurvivesASave) {
    UseRealForm("MirrerFrm");
    SetAndSelect(4, {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    // Set back to 0 so that the -1 checked below must come from using the button and the dialog,
    // not from SetUp.
    MainMode.IfChanged = 0;
    WhileShown<MirrerFrm>([this] { Press(Main().toolCnd[26]); },
                          [](MirrerFrm& f) {
                              Type(f.Mtxt, "90");
                              Type(f.ScaleTxt, "100");
                              f.Command1->click();
                          });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.SelObj.index, 0);
    // Reading the points after a reopen shows that the turned polyline reached the file and not
    // only the document in memory.
    SaveAndReopen();
    EXPECT_EQ(PointsOf(Line(1).points), (Pts{{75, -25}, {75, 75}, {25, 75}, {25, -25}}));
}

// ---- the group property dialog -----------------------------------------------------------

class GroupDialog : public DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        StartWithObjects();
        SelectGroup();
    }
    // Group 1 of rectangles 2 (300,300)-(320,320) and 3 (330,300)-(350,320),
    // selected as the properties command leaves it.
    void SelectGroup() {
        Select(7, 1);
        MainMode.SelObj.dlgMode = "2";
        MainMode.IfChanged = -1;
    }
    // composeM() returns the group that the document has selected, so group 1 is selected just for
    // the read. Afterwards the document's selection is empty, whatever it was before, while
    // MainMode.SelObj is not touched here. It is reset before the check for a missing group, so
    // the exception leaves no selection behind either.
    records::ComposeInfo Group() {
        records::ObjInfo o;
        o.kind = 7;
        o.index = 1;
        MainMode.NowKivo().objM(o);
        const auto g = MainMode.NowKivo().composeM();
        MainMode.NowKivo().objM(records::ObjInfo());
        if (!g) throw std::runtime_error("no group");
        return *g;
    }
    void Run(ComposeFrm& dlg, const std::string& name, const std::string& scale, bool visible = true) {
        Type(dlg.NameTxt, name);
        Type(dlg.Stxt, scale);
        dlg.VisibleChck[0]->setChecked(visible);
        dlg.Command1_Click();
    }
};

TEST_F(GroupDialog, LoadsTheGroupsNameAndVisibility) {
    ComposeFrm dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "组合对象属性");
    EXPECT_EQ(dlg.NameTxt->text().toStdString(), "com1");
    EXPECT_EQ(dlg.Stxt->text().toStdString(), "100");
    EXPECT_TRUE(dlg.VisibleChck[0]->isChecked());
    // The box is filled from the selection record: setting its opaque field to 0 is enough to
    // uncheck it, although the group itself is still visible.
    MainMode.SelObj.opaque = 0;
    ComposeFrm hidden(&Main());
    hidden.Form_Load();
    EXPECT_FALSE(hidden.VisibleChck[0]->isChecked());
}

TEST_F(GroupDialog, ChecksRunInTheirOrderAndARefusalChangesNothing) {
    const std::string kScale = "缩放比例请输入25--200 之间的整数！";
    struct Case {
        std::string name, scale, message;
    };
    // The name is checked before the scale, and an empty scale has its own message. Text,
    // fractions and values outside 25 to 200 share the other one. The accepted row is last: it
    // shrinks the group, so a further accepted row would no longer start from 50 x 20.
    const Case cases[] = {
        {"", "100", "名称不能为空！"},   {"   ", "abc", "名称不能为空！"},
        {"g", "", "缩放比例不能为空！"}, {"g", "   ", "缩放比例不能为空！"},
        {"g", "24", kScale},             {"g", "201", kScale},
        {"g", "50.5", kScale},           {"g", "abc", kScale},
        {"g", " 80 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.scale);
        SelectGroup();
        messages.clear();
        const State before = Snapshot();
        ComposeFrm dlg(&Main());
        dlg.Form_Load();
        Run(dlg, c.name, c.scale);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            // 80 percent of 50 x 20 from the fixed top-left corner.
            EXPECT_EQ(PointsOf(Group().box), (Pts{{300, 300}, {340, 316}}));
        } else {
            ExpectRefused(c.message, before);
            EXPECT_EQ(dlg.Stxt->text().toStdString(), c.scale);
        }
    }
}

struct GroupScaleCase {
    std::string scale;
    Pts box, second, third;  // the group's box, rectangles 2 and 3
};

// GroupDialog already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class GroupScale : public GroupDialog, public ::testing::WithParamInterface<GroupScaleCase> {};

TEST_P(GroupScale, ScalesTheGroupFromItsTopLeftCorner) {
    const GroupScaleCase& c = GetParam();
    ComposeFrm dlg(&Main());
    dlg.Form_Load();
    Run(dlg, "com1", c.scale);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PointsOf(Group().box), c.box);
    EXPECT_EQ(PointsOf(Angle(2).points), c.second);
    EXPECT_EQ(PointsOf(Angle(3).points), c.third);
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.NowTool, 0);
}

// At 25 percent the box width of 50 gives 12.5 and is stored as 12, and rectangle 3's left offset
// of 30 gives 7.5 and is stored as 7. At 200 percent that offset becomes 60, so the gap between
// the members grows with them. The scale goes into the test name without a percent sign, since
// such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Percentages, GroupScale,
    ::testing::Values(
        GroupScaleCase{"25", {{300, 300}, {312, 305}}, {{300, 300}, {305, 305}}, {{307, 300}, {312, 305}}},
        GroupScaleCase{"100", {{300, 300}, {350, 320}}, {{300, 300}, {320, 320}}, {{330, 300}, {350, 320}}},
        GroupScaleCase{"200", {{300, 300}, {400, 340}}, {{300, 300}, {340, 340}}, {{360, 300}, {400, 340}}}),
    [](const ::testing::TestParamInfo<GroupScaleCase>& info) { return "Percent" + info.param.scale; });

TEST_F(GroupDialog, StoresTheNameTrimmedAndTheVisibleFlag) {
    ComposeFrm dlg(&Main());
    dlg.Form_Load();
    Run(dlg, "  新组 ", "100", false);
    EXPECT_EQ(Group().name, "新组");
    EXPECT_EQ(Group().visible, 0);
    // OK has cleared the selection, so the group is selected again, which also brings the stored
    // flag into the record that the new form loads from.
    SelectGroup();
    ComposeFrm again(&Main());
    again.Form_Load();
    EXPECT_FALSE(again.VisibleChck[0]->isChecked());
    Run(again, "新组", "100", true);
    EXPECT_EQ(Group().visible, -1);
}

TEST_F(GroupDialog, AScaleThatOverflowsChangesNothing) {
    // Group 2 of two rectangles far to the right: doubling it would take
    // its right edge beyond the 32-bit range.
    document::Map_Kivo& k = MainMode.NowKivo();
    // The member names are numbered from 1. The count is raised before it is used as an index, so
    // the first name goes to slot 1.
    records::ComposeInfo g = records::ComposeInfo();
    g.angleNames = records::VbArray<std::string>::with_bounds(1, 2);
    for (const int32_t y : {0, 20}) {
        records::AngleInfo a = records::new_angle_info();
        a.id = a.name = "far";
        SetPoints(a, {{2000000000, y}, {2100000000, y + 10}});
        k.Add_Angle(a);
        g.angleNames[++g.angleCount] = a.name;
    }
    k.Add_compose(g, 0);
    Select(7, 2);
    // The box was not set above, so it comes from the two members: y 0 to 10 and 20 to 30 join to
    // 0 to 30. Its width of 100000000 doubled from the left edge would reach 2200000000, above
    // 2147483647.
    ASSERT_EQ(PointsOf(MainMode.SelCompose.box), (Pts{{2000000000, 0}, {2100000000, 30}}));
    const State before = Snapshot();
    ComposeFrm dlg(&Main());
    dlg.Form_Load();
    Run(dlg, "big", "200");
    ExpectRefused(kFailed, before);
}

TEST_F(GroupDialog, AMemberThatWouldOverflowChangesNothing) {
    // Rectangle 3 of group 1 lies far outside the group's box (as only a
    // damaged file could leave it): doubling the box would take it beyond
    // the 32-bit range while the group is reshaped.
    records::AngleInfo far = Angle(3);
    SetPoints(far, {{2000000000, 300}, {2000000020, 320}});
    MainMode.NowKivo().Mody_Angle(3, far, 0);
    ASSERT_EQ(Angle(3).groupIndex, 1);
    SelectGroup();
    const State before = Snapshot();
    ComposeFrm dlg(&Main());
    dlg.Form_Load();
    // The box alone would fit, growing from 50 to 100 wide, so the failure comes from the member.
    // A new name and flag are passed as well, to show that these are not stored when the reshaping
    // fails.
    Run(dlg, "renamed", "200", false);
    ExpectRefused(kFailed, before);
    EXPECT_EQ(Group().name, "com1");
    EXPECT_EQ(Group().visible, -1);
}

TEST_F(GroupDialog, CancelClearsTheSelectionAndChangesNothing) {
    UseRealForm("ComposeFrm");
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        SelectGroup();
        // A tool is set first, so that the 0 checked after the dialog shows a reset and not a
        // value that was there already.
        MainMode.NowTool = editor::ToolPointer;
        const records::ComposeInfo group = Group();
        WhileShown<ComposeFrm>([] { editor::MainFrmCon::RunCommand("ComposeFrm"); },
                               [&](ComposeFrm& f) {
                                   Type(f.Stxt, "200");
                                   if (closeBox)
                                       f.close();
                                   else
                                       f.Command2->click();
                               });
        EXPECT_EQ(Group(), group);
        EXPECT_EQ(MainMode.SelObj.index, 0);
        EXPECT_EQ(MainMode.NowTool, 0);
    }
}

TEST_F(GroupDialog, ThePropertiesButtonOpensItAndTheChangeSurvivesASave) {
    UseRealForm("ComposeFrm");
    MainMode.IfChanged = 0;
    WhileShown<ComposeFrm>([this] { Press(Main().toolCnd[14]); },
                           [](ComposeFrm& f) {
                               Type(f.NameTxt, "城区");
                               Type(f.Stxt, "200");
                               f.VisibleChck[0]->setChecked(false);
                               f.Command1->click();
                           });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, -1);
    SaveAndReopen();
    // Group() looks the group up by its index in the reopened document, so the name, the flag, the
    // box and the member's points below are the saved values.
    const records::ComposeInfo g = Group();
    EXPECT_EQ(g.name, "城区");
    EXPECT_EQ(g.visible, 0);
    EXPECT_EQ(PointsOf(g.box), (Pts{{300, 300}, {400, 340}}));
    EXPECT_EQ(PointsOf(Angle(3).points), (Pts{{360, 300}, {400, 340}}));
}

}  // namespace
}  // namespace editor_test
