// The map properties, canvas size and move-map dialogs: their checks in
// order with their exact messages, what OK does to the header and the
// objects, that each change is marked and survives a save, and that a
// refusal or a failure leaves everything as it was.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialogs_fixture.h"
#include "editor/MvKivoFrm.h"
#include "editor/OdjustFrm.h"
#include "editor/PlateFrm.h"
#include "editor/UpDown.h"

namespace editor_test {
namespace {

using editor::MvKivoFrm;
using editor::OdjustFrm;
using editor::PlateFrm;

// Pixels of c centimetres at 15 twips per pixel.
float Cm(float c) { return c * 567.0f / 15.0f; }

// Starts each test on a document with objects and a cleared change flag. The two helpers write to
// the document directly, past the dialogs, to set up sizes and coordinates that a test needs.
class MapDialogs : public DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        StartWithObjects();
        MainMode.IfChanged = 0;
    }
    // Takes pixels, not centimetres. One centimetre is 567 / 15 = 37.8 pixels, so Cm(8) gives
    // 302.4.
    void Resize(float width, float height) {
        records::KivoInfo h = MainMode.NowKivo().kivoM();
        h.width = width;
        h.height = height;
        MainMode.NowKivo().kivoM(h);
    }
    // Puts rectangle 1 at the given corners.
    void PlaceRect(const Pts& pts) {
        // Changes a copy of the present rectangle, so that its other properties stay as they were.
        records::AngleInfo a = Angle(1);
        SetPoints(a, pts);
        MainMode.NowKivo().Mody_Angle(1, a, 0);
    }
};

// ---- map properties ---------------------------------------------------------------------------

TEST_F(MapDialogs, PropertiesLoadTheHeader) {
    // The scale is kept as a float, yet the field has to show plain digits, "50000". The zoom is
    // not taken from the header: it starts at 100, which means no change.
    records::KivoInfo h = MainMode.NowKivo().kivoM();
    h.scale = 50000;
    MainMode.NowKivo().kivoM(h);
    OdjustFrm dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "图片属性");
    EXPECT_EQ(dlg.NameTxt->text().toStdString(), "map");
    EXPECT_EQ(dlg.Odjusttxt->text().toStdString(), "100");
    EXPECT_EQ(dlg.Stxt->text().toStdString(), "50000");
}

TEST_F(MapDialogs, PropertiesCheckInTheirOrderAndARefusalChangesNothing) {
    const std::string kScale = "比例尺请输入1--1000000000 之间的整数！";
    // This wording and the next differ by one blank before "之间". Text that is no number gets this
    // one; a number out of range or with a fraction gets the other.
    const std::string kZoomLetters = "缩放比例请输入20--200 之间的整数！";
    const std::string kZoom = "缩放比例请输入20--200之间的整数！";
    const std::string kSize = "图片高宽应在3--100 之间！";
    struct Case {
        float cm;  // the map's width and height
        std::string name, scale, zoom, message;
    };
    // The checks run name, scale, zoom, then the resulting size. The second row leaves all three
    // fields blank and still gets the message for the name. The size is tested after the zoom: 8
    // cm at 20 % is 1.6 cm and too small, while 50 cm at 200 % is exactly 100 cm and accepted, so
    // the upper end belongs to the range.
    const Case cases[] = {
        {8, "", "1", "100", "图片名不能为空！"},
        {8, "  ", "", "", "图片名不能为空！"},
        {8, "m", "", "100", "比例尺不能为空！"},
        {8, "m", "abc", "100", kScale},
        {8, "m", "0", "100", kScale},
        {8, "m", "1e10", "100", kScale},
        {8, "m", "1.5", "100", kScale},
        {8, "m", "1000", "", "缩放比例不能为空！"},
        {8, "m", "1000", "abc", kZoomLetters},
        {8, "m", "1000", "300", kZoom},
        {8, "m", "1000", "19", kZoom},
        {8, "m", "1000", "150.5", kZoom},
        {8, "m", "1000", "20", kSize},  // 1.6 cm
        {60, "m", "1000", "200", kSize},  // 120 cm
        {50, "m", "1000", "200", ""},   // 100 cm
        {8, "m", "1000000000", "40", ""},  // 3.2 cm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.scale + "|" + c.zoom);
        // Each case starts from a new document, because an accepted case renames the map and
        // scales its objects.
        StartWithObjects();
        Resize(Cm(c.cm), Cm(c.cm));
        // The flag is cleared after the resize and before the snapshot, so that the state compared
        // after a refusal is an unmarked one.
        MainMode.IfChanged = 0;
        messages.clear();
        const State before = Snapshot();
        OdjustFrm dlg(&Main());
        dlg.Form_Load();
        Type(dlg.NameTxt, c.name);
        Type(dlg.Stxt, c.scale);
        Type(dlg.Odjusttxt, c.zoom);
        dlg.Command1_Click();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
        } else {
            ExpectRefused(c.message, before);
            EXPECT_EQ(dlg.Odjusttxt->text().toStdString(), c.zoom);
        }
    }
}

TEST_F(MapDialogs, PropertiesZoomTheMapAndTakeTheTrimmedNameAndTheScale) {
    // At 200 % this becomes 100 by 80 cm, which just fits the largest size allowed.
    Resize(Cm(50), Cm(40));
    const std::string caption = Main().Caption();
    OdjustFrm dlg(&Main());
    dlg.Form_Load();
    Type(dlg.NameTxt, "  城区图 ");
    Type(dlg.Stxt, " 2000 ");
    Type(dlg.Odjusttxt, "200");
    dlg.Command1_Click();
    EXPECT_TRUE(messages.empty());
    const records::KivoInfo h = MainMode.NowKivo().kivoM();
    EXPECT_EQ(h.name, "城区图");
    EXPECT_EQ(h.scale, 2000.0f);
    EXPECT_EQ(h.width, 2.0f * Cm(50));
    EXPECT_EQ(h.height, 2.0f * Cm(40));
    // Both corners are doubled from the origin: {10, 10} and {50, 40} become {20, 20} and {100,
    // 80}.
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{20, 20}, {100, 80}}));
    EXPECT_EQ(PointsOf(Angle(3).points), (Pts{{660, 600}, {700, 640}}));  // inside the group
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_TRUE(Main().ProPic->isHidden());
    EXPECT_EQ(Main().Caption(), caption);  // the caption does not follow the name
}

TEST_F(MapDialogs, AZoomThatOverflowsChangesNothingNameAndScaleIncluded) {
    // Twice 1500000000 is 3000000000, more than the 2147483647 a 32-bit coordinate can hold, so
    // the zoom fails even though the typed values pass the checks.
    PlaceRect({{1500000000, 10}, {1500000100, 40}});
    const State before = Snapshot();
    OdjustFrm dlg(&Main());
    dlg.Form_Load();
    // Name and scale are valid here. They must not stay changed when the zoom fails, so the three
    // settings take effect together or not at all.
    Type(dlg.NameTxt, "renamed");
    Type(dlg.Stxt, "77");
    Type(dlg.Odjusttxt, "200");
    dlg.Command1_Click();
    ExpectRefused(kFailed, before);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "map");
    EXPECT_TRUE(Main().ProPic->isHidden());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(MapDialogs, PropertiesButtonMarksTheChangeWhichSurvivesASave) {
    UseRealForm("OdjustFrm");
    // 20 cm at 50 % gives 10 cm, well inside the permitted sizes.
    Resize(Cm(20), Cm(20));
    WhileShown<OdjustFrm>([this] { Press(Main().toolCnd[24]); },
                          [](OdjustFrm& f) {
                              Type(f.NameTxt, "新名");
                              Type(f.Stxt, "25000");
                              Type(f.Odjusttxt, "50");
                              f.Command1->click();
                          });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, -1);
    // The values are read back from the reopened document, which shows that they reached the saved
    // file and not just the document in memory.
    SaveAndReopen();
    const records::KivoInfo h = MainMode.NowKivo().kivoM();
    EXPECT_EQ(h.name, "新名");
    EXPECT_EQ(h.scale, 25000.0f);
    EXPECT_EQ(h.width, Cm(20) * 0.5f);
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{5, 5}, {25, 20}}));
}

TEST_F(MapDialogs, PropertiesCancelClosesAndClearsTheSelection) {
    UseRealForm("OdjustFrm");
    Select(1, 1);
    const State before = Snapshot();
    WhileShown<OdjustFrm>([] { editor::MainFrmCon::RunCommand("OdjustFrm"); },
                          [](OdjustFrm& f) {
                              Type(f.Odjusttxt, "200");
                              f.Command2->click();
                          });
    // The comparison is limited to the bytes, because cancelling still clears the selection made
    // above.
    EXPECT_EQ(Snapshot().bytes, before.bytes);
    EXPECT_EQ(MainMode.SelObj.index, 0);
}

// ---- canvas size ------------------------------------------------------------------------------

TEST_F(MapDialogs, CanvasSizeStartsFromTheSizeRoundedUp) {
    struct Case {
        float width, height;
        std::string w, h;
    };
    // 302.4 pixels are exactly 8 cm and must not turn into 9 through float rounding; 310 pixels
    // are about 8.2 cm and show as 9. An empty size shows as 0, below the smallest size that OK
    // accepts.
    const Case cases[] = {{302.4f, 302.4f, "8", "8"}, {310, 302.4f, "9", "8"}, {0, 0, "0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w + "x" + c.h);
        Resize(c.width, c.height);
        PlateFrm dlg(&Main());
        dlg.Form_Load();
        EXPECT_EQ(dlg.windowTitle().toStdString(), "调整画布");
        EXPECT_EQ(dlg.Wtxt->text().toStdString(), c.w);
        EXPECT_EQ(dlg.Htxt->text().toStdString(), c.h);
    }
}

TEST_F(MapDialogs, CanvasSizeChecksInTheirOrderAndARefusalChangesNothing) {
    const std::string kSize = "图片高宽请输入3--100 之间的整数！";
    // Differs from the message above by one blank. It answers a width that is no number or is out
    // of range; a width with a fraction, such as 8.5, gets the message above, as the table
    // expects.
    const std::string kWidth = "图片高宽请输入3--100之间的整数！";
    struct Case {
        std::string w, h, message;
    };
    // The height is judged completely before the width is looked at, so "abc" with an empty height
    // is answered for the height alone. The accepted rows 3 and 100 show that both ends belong to
    // the range.
    const Case cases[] = {
        {"abc", "", "高度不能为空！"},  // the height is checked first
        {"8", "  ", "高度不能为空！"},
        {"8", "abc", kSize},
        {"8", "2", kSize},
        {"8", "101", kSize},
        {"8", "8.5", kSize},
        {"", "8", "宽度不能为空！"},
        {"abc", "8", kWidth},
        {"2", "8", kWidth},
        {"101", "8", kWidth},
        {"8.5", "8", kSize},
        {"3", "3", ""},
        {"100", "100", ""},
        {" 12 ", " 7 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w + "|" + c.h);
        // Accepted cases change the size, so each case begins again at 8 by 8 cm. The accepted
        // rows all type something other than the "8" the fields start with, which is why each of
        // them marks the document.
        Resize(Cm(8), Cm(8));
        MainMode.IfChanged = 0;
        messages.clear();
        const State before = Snapshot();
        PlateFrm dlg(&Main());
        dlg.Form_Load();
        Type(dlg.Wtxt, c.w);
        Type(dlg.Htxt, c.h);
        dlg.Command1_Click();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            const records::KivoInfo h = MainMode.NowKivo().kivoM();
            // std::stof skips leading blanks and stops at the trailing one, so " 12 " gives 12 and
            // a width of 12 * 567 / 15 = 453.6 pixels.
            EXPECT_EQ(h.width, std::stof(c.w) * 567.0f / 15.0f);
            EXPECT_EQ(h.height, std::stof(c.h) * 567.0f / 15.0f);
            EXPECT_EQ(MainMode.IfChanged, -1);  // so closing asks before the change is lost
        } else {
            ExpectRefused(c.message, before);
            EXPECT_EQ(dlg.Wtxt->text().toStdString(), c.w);
        }
    }
}

// A side is written back just when its text was changed. Writing the rounded text instead would
// turn 310 pixels into 9 cm, 340.2 pixels, and so enlarge the map each time OK is pressed on an
// untouched dialog.
TEST_F(MapDialogs, CanvasSizeKeepsASideLeftAtItsStartText) {
    Resize(310, 250);  // 8.2 and 6.6 cm, shown as 9 and 7
    PlateFrm dlg(&Main());
    dlg.Form_Load();
    dlg.Command1_Click();
    EXPECT_EQ(MainMode.NowKivo().kivoM().width, 310.0f);
    EXPECT_EQ(MainMode.NowKivo().kivoM().height, 250.0f);
    EXPECT_EQ(MainMode.IfChanged, 0);  // nothing changed

    // Now one side is typed. The height becomes 10 cm, 378 pixels, while the width keeps its 310
    // pixels although its field shows 9.
    PlateFrm height(&Main());
    height.Form_Load();
    Type(height.Htxt, "10");
    height.Command1_Click();
    EXPECT_EQ(MainMode.NowKivo().kivoM().width, 310.0f);
    EXPECT_EQ(MainMode.NowKivo().kivoM().height, Cm(10));
    EXPECT_EQ(MainMode.IfChanged, -1);
}

// The map shrinks to 113.4 pixels a side, which leaves the grouped rectangle 3, at x 330, beyond
// the edge. Nothing is moved, scaled or cut to fit.
TEST_F(MapDialogs, CanvasSizeLeavesTheObjectsWhereTheyAre) {
    const Pts rect = PointsOf(Angle(1).points);
    PlateFrm dlg(&Main());
    dlg.Form_Load();
    Type(dlg.Wtxt, "3");
    Type(dlg.Htxt, "3");
    dlg.Command1_Click();
    EXPECT_EQ(PointsOf(Angle(1).points), rect);
    EXPECT_EQ(Count(7), 1);
    // The canvas has whole pixels, so the fraction is dropped: 113.4 becomes 113.
    EXPECT_EQ(Canvas().width(), static_cast<int>(Cm(3)));
}

TEST_F(MapDialogs, CanvasSizeSurvivesASave) {
    UseRealForm("PlateFrm");
    WhileShown<PlateFrm>([this] { Main().MNothertool_Click(10); },
                         [](PlateFrm& f) {
                             Type(f.Wtxt, "12");
                             Type(f.Htxt, "9");
                             f.Command1->click();
                         });
    EXPECT_EQ(MainMode.IfChanged, -1);
    SaveAndReopen();
    EXPECT_EQ(MainMode.NowKivo().kivoM().width, Cm(12));
    EXPECT_EQ(MainMode.NowKivo().kivoM().height, Cm(9));
}

// Leaves out StartWithObjects, so that these tests begin with no document open.
class CanvasSizeWithoutADocument : public DialogsFixture {};

TEST_F(CanvasSizeWithoutADocument, OkOpensTheCanvasWindowOnAnUntitledMap) {
    Start();
    UseRealForm("PlateFrm");
    ASSERT_EQ(MainMode.IfOpen, 0);
    const std::string caption = Main().Caption();
    WhileShown<PlateFrm>([this] { Main().MNothertool_Click(10); },
                         [](PlateFrm& f) {
                             // With no document there is no size to start from, so both fields
                             // show 0 and both have to be filled in before OK can succeed.
                             EXPECT_EQ(f.Wtxt->text().toStdString(), "0");
                             EXPECT_EQ(f.Htxt->text().toStdString(), "0");
                             Type(f.Wtxt, "10");
                             Type(f.Htxt, "6");
                             f.Command1->click();
                         });
    EXPECT_TRUE(messages.empty());
    // A hard stop, because the checks that follow read the document that comes with the canvas
    // window.
    ASSERT_NE(editor::WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, -1);
    const records::KivoInfo h = MainMode.NowKivo().kivoM();
    EXPECT_EQ(h.width, Cm(10));
    EXPECT_EQ(h.height, Cm(6));
    // The new map has a size but no name and no file, a scale of 1 and a single layer, whose name
    // is at index 1 of the header's array.
    EXPECT_EQ(h.name, "");
    EXPECT_EQ(h.scale, 1.0f);
    ASSERT_EQ(h.layerCount, 1);
    EXPECT_EQ(h.layerNames[1], "layer01");
    EXPECT_EQ(MainMode.NowFile, "");
    EXPECT_EQ(Main().Caption(), caption);
}

TEST_F(CanvasSizeWithoutADocument, CancelOpensNothing) {
    Start();
    UseRealForm("PlateFrm");
    WhileShown<PlateFrm>([this] { Main().MNothertool_Click(10); }, [](PlateFrm& f) { f.Command2->click(); });
    // Opening the size dialog must not create the canvas window or the document by itself; that
    // waits for OK.
    EXPECT_EQ(editor::WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, 0);
}

// ---- move map ---------------------------------------------------------------------------------

TEST_F(MapDialogs, MoveChecksInTheirOrderAndARefusalChangesNothing) {
    const std::string kShift = "请输入-500--500 之间的整数！";
    struct Case {
        std::string w, h, message;
    };
    // The vertical shift in h is judged completely before the horizontal one in w. Both ends of
    // the range are accepted, and fractions are refused even when they lie between them.
    const Case cases[] = {
        {"abc", "", "数据不能为空！"},  // the vertical shift is checked first
        {"0", "abc", kShift},
        {"0", "501", kShift},
        {"0", "-501", kShift},
        {"0", "0.5", kShift},
        {"", "0", "数据不能为空！"},
        {"501", "0", kShift},
        {"0.5", "0", kShift},
        {"x1", "0", kShift},
        {"500", "-500", ""},
        {"-500", "500", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w + "|" + c.h);
        MainMode.IfChanged = 0;
        messages.clear();
        const State before = Snapshot();
        // The rectangle is read again for each case because accepted moves add up: the first takes
        // its corner from {10, 10} to {510, -490}, and the second brings it back.
        const Pts rect = PointsOf(Angle(1).points);
        MvKivoFrm dlg(&Main());
        dlg.Form_Load();
        Type(dlg.Wtxt, c.w);
        Type(dlg.Htxt, c.h);
        dlg.Command1_Click();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            const int32_t dx = std::stoi(c.w), dy = std::stoi(c.h);
            EXPECT_EQ(PointsOf(Angle(1).points),
                      (Pts{{rect[0].x + dx, rect[0].y + dy}, {rect[1].x + dx, rect[1].y + dy}}));
            EXPECT_EQ(MainMode.IfChanged, -1);  // so closing asks before the move is lost
        } else {
            ExpectRefused(c.message, before);
            EXPECT_EQ(dlg.Htxt->text().toStdString(), c.h);
        }
    }
}

TEST_F(MapDialogs, MoveShiftsEveryLayerAndKeepsTheCanvas) {
    document::Map_Kivo& k = MainMode.NowKivo();
    k.Add_Layer("two");
    k.mNowLayerM(2);
    // Objects are numbered within their layer, so this is rectangle 1 of layer 2, apart from
    // rectangle 1 of layer 1.
    AddAngle({{0, 0}, {10, 10}});
    k.Del_Layer(2);  // deleted layers move too
    const records::KivoInfo head = k.kivoM();
    MvKivoFrm dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "移动图片");
    EXPECT_EQ(dlg.Wtxt->text().toStdString(), "0");
    EXPECT_EQ(dlg.Htxt->text().toStdString(), "0");
    Type(dlg.Wtxt, "-30");
    Type(dlg.Htxt, "7");
    dlg.Command1_Click();
    // Still read from layer 1: {10, 10} shifted by -30 and 7 gives {-20, 17}. Negative coordinates
    // are allowed, so an object may leave the canvas.
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{-20, 17}, {20, 47}}));
    EXPECT_EQ(PointsOf(Angle(3).points), (Pts{{300, 307}, {320, 327}}));  // inside the group
    // Angle reads from the current layer, so the deleted layer is made current to see that its
    // rectangle moved as well.
    k.mNowLayerM(2);
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{-30, 7}, {-20, 17}}));
    EXPECT_EQ(k.kivoM().width, head.width);
    EXPECT_EQ(MainMode.SelObj.index, 0);
}

TEST_F(MapDialogs, AMoveByNothingLeavesTheDocumentUnmarked) {
    MvKivoFrm dlg(&Main());
    dlg.Form_Load();
    // Both fields still hold the 0 they start with. That is a valid shift, so OK gives no message,
    // and the change flag stays clear.
    dlg.Command1_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, 0);
}

TEST_F(MapDialogs, AMoveThatOverflowsChangesNothing) {
    // The first corner still fits after the move, at 2147483100, but the second would reach
    // 2147483700, beyond 2147483647. The refusal therefore has to leave the first corner unmoved
    // too.
    PlaceRect({{2147483000, 10}, {2147483600, 40}});
    const State before = Snapshot();
    MvKivoFrm dlg(&Main());
    dlg.Form_Load();
    Type(dlg.Wtxt, "100");
    Type(dlg.Htxt, "-100");
    dlg.Command1_Click();
    ExpectRefused(kFailed, before);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(MapDialogs, MoveFromTheMenuSurvivesASave) {
    UseRealForm("MvKivoFrm");
    WhileShown<MvKivoFrm>([this] { Main().MNothertool_Click(8); },
                          [](MvKivoFrm& f) {
                              Type(f.Wtxt, "5");
                              Type(f.Htxt, "-5");
                              f.Command1->click();
                          });
    EXPECT_EQ(MainMode.IfChanged, -1);
    SaveAndReopen();
    // Both corners shift by 5 and -5: {10, 10} becomes {15, 5} and {50, 40} becomes {55, 35}.
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{15, 5}, {55, 35}}));
}

TEST_F(MapDialogs, MoveCancelAndCloseBoxClearTheSelectionOnly) {
    UseRealForm("MvKivoFrm");
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        Select(1, 1);
        // Taken after the selection is made. The bytes and the change flag are compared with it
        // one by one, since the selection itself is expected to go.
        const State before = Snapshot();
        WhileShown<MvKivoFrm>([] { editor::MainFrmCon::RunCommand("MvKivoFrm"); },
                              [&](MvKivoFrm& f) {
                                  Type(f.Wtxt, "50");
                                  if (closeBox)
                                      f.close();
                                  else
                                      f.Command2->click();
                              });
        EXPECT_EQ(Snapshot().bytes, before.bytes);
        EXPECT_EQ(MainMode.SelObj.index, 0);
        EXPECT_EQ(MainMode.IfChanged, before.changed);
    }
}

TEST_F(MapDialogs, SpinButtonsStepTheirFieldWithinItsRange) {
    MvKivoFrm move(&Main());
    move.Form_Load();
    PlateFrm plate(&Main());
    plate.Form_Load();
    OdjustFrm props(&Main());
    props.Form_Load();
    // Pairs a spin control with the field it must drive. The order of the controls differs between
    // the dialogs: index 0 is the width or horizontal shift in two of them, but the zoom in the
    // properties dialog, where index 1 is the scale.
    struct Case {
        editor::UpDown* spin;
        QLineEdit* field;
        std::string start;
        int32_t delta;
        std::string expected;
    };
    // A step past either end leaves the value at that end, as with -500 going down and 100 going
    // up. Text that is no number goes to the low end of the range, so "letters" becomes -500 and
    // not 1.
    const Case cases[] = {
        {move.UpDowns[0], move.Wtxt, "0", 1, "1"},
        {move.UpDowns[1], move.Htxt, "-500", -1, "-500"},  // stays at the end of the range
        {move.UpDowns[0], move.Wtxt, "letters", 1, "-500"},
        {plate.UpDowns[0], plate.Wtxt, "8", 1, "9"},
        {plate.UpDowns[1], plate.Htxt, "100", 1, "100"},
        {props.UpDowns[0], props.Odjusttxt, "100", -1, "99"},
        {props.UpDowns[1], props.Stxt, "1000", 1, "1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Type(c.field, c.start);
        (c.delta > 0 ? c.spin->UpButton() : c.spin->DownButton())->click();
        EXPECT_EQ(c.field->text().toStdString(), c.expected);
    }
    // Out-of-range steps and unreadable text are settled silently by the spin controls; the
    // messages belong to the OK button.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace editor_test
