// The object property dialog: each kind's frame loaded from the selection,
// the preview drawn from the fields, what OK stores into the object, the
// current-object record and the defaults, every refusal, and Cancel and the
// close box storing nothing; the colour boxes through the colour picker.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "editor/ColorFrm.h"
#include "editor/Forms.h"
#include "editor/PropertyFrm.h"
#include "editor/UpDown.h"
#include "platform/picture_box.h"
#include "test_menus_fixture.h"

namespace editor_test {
namespace {

using editor::ColorFrm;
using editor::PropertyFrm;

// Tests drive the property dialog against a live document held in the shared MainMode state. A
// test selects an object, opens the dialog, edits its widgets directly, presses a button, and then
// reads the object, the defaults and the selection back. Starting values are written to the
// current-object record first and stored from there into the document. Refusals and cancelled runs
// are judged by comparing snapshots taken before and after. Where the dialog runs modally, the
// edits are queued on a timer before the call that opens it, because that call does not return
// until the dialog closes.
constexpr records::Colour kRed = 0x0000FF;
// Colours keep red in the low byte and blue in the high one, the reverse of Qt's order, so
// 0xFF0000 is blue here.
constexpr records::Colour kBlue = 0xFF0000;
constexpr records::Colour kGreen = 0x00FF00;
constexpr records::Colour kWhite = 0xFFFFFF;

class PropertyDialog : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // The real dialog, not the stand-in: registered at the main window's load.
        editor::MainFrmCon::RegisterCommand("PropertyFrm", nullptr);
        StartWithObjects();
    }

    // The dialog on object `index` of kind `kind`, loaded as its opener leaves it.
    std::unique_ptr<PropertyFrm> Open(int32_t kind, int32_t index) {
        // Form_Load is called directly instead of running the dialog modally, so the test keeps
        // control and can edit fields between checks. The selection and the mode "2" must be in
        // place first, because loading fills the frame from the current object.
        Select(kind, index);
        MainMode.NowTool = editor::ToolNone;
        MainMode.SelObj.dlgMode = "2";
        auto dlg = std::make_unique<PropertyFrm>(&Main());
        dlg->Form_Load();
        return dlg;
    }

    // A preview pixel as a colour 0x00BBGGRR.
    static records::Colour View(const PropertyFrm& d, int x, int y) {
        // QRgb holds red above blue, so the channels are put together again in the other order and
        // alpha is dropped. Red 0, green 128 and blue 255 give 0x8000 | 0xFF0000 = 0xFF8000.
        const QRgb c = d.viewPic->shown_image().pixel(x, y);
        return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
    }
    // Counts exact matches over the full height in columns x0 up to but not including x1, so two
    // halves sharing a border count no pixel twice. Pixels blended with the background at a
    // glyph's edge do not match. Both bounds must lie within the image.
    static int CountOf(const PropertyFrm& d, records::Colour colour, int x0, int x1) {
        const QImage img = d.viewPic->shown_image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x1; ++x) {
                const QRgb c = img.pixel(x, y);
                // The comparison yields 1 or 0, which is what gets added.
                n += (qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)) == colour;
            }
        return n;
    }

    records::WordInfo Word(int32_t i) { return Object<records::WordInfo>(6, i, &document::Map_Kivo::wordM); }

    // A record with points and groups, for before-and-after comparisons.
    struct Snapshot {
        records::AngleInfo angle;
        records::LineInfo line;
        records::WordInfo word;
        editor::ObjDefaultInfo defaults;
        records::LayerObjList list;
    };
    Snapshot Take() {
        // The values fill Snapshot in the order its members are declared, so a member added or
        // moved there needs the same change here.
        return {Angle(1), Line(1), Word(1), MainMode.ObjDefault, MainMode.NowKivo().layerObjM()};
    }
    // The defaults are compared field by field, and their text is not among the fields compared. A
    // test that cares about the default text has to check it itself.
    static void ExpectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.line, b.line);
        EXPECT_EQ(a.word, b.word);
        EXPECT_EQ(a.defaults.lineStyle, b.defaults.lineStyle);
        EXPECT_EQ(a.defaults.lineColor, b.defaults.lineColor);
        EXPECT_EQ(a.defaults.fillStyle, b.defaults.fillStyle);
        EXPECT_EQ(a.defaults.fillColor, b.defaults.fillColor);
        EXPECT_EQ(a.defaults.size, b.defaults.size);
        EXPECT_EQ(a.defaults.fontName, b.defaults.fontName);
        EXPECT_EQ(a.list, b.list);
    }
    void ExpectClosedAndDeselected() {
        EXPECT_EQ(MainMode.SelObj.kind, 0);
        EXPECT_EQ(MainMode.SelObj.index, 0);
        // The document keeps a selected index of its own beside SelObj, and both have to be reset
        // when the dialog closes.
        EXPECT_EQ(MainMode.NowKivo().objM().index, 0);
        EXPECT_EQ(MainMode.NowTool, editor::ToolNone);
    }

    // The current-object record written back into its object.
    static void StoreSel() {
        // PutSelObj copies the shared record into the record of its kind, and the switch then
        // stores that one. Without this step the Mody call would write whatever the per-kind
        // record held before. Kinds outside 1 to 6 store nothing.
        MainMode.PutSelObj();
        document::Map_Kivo& k = MainMode.NowKivo();
        const int32_t i = MainMode.SelObj.index;
        switch (MainMode.SelObj.kind) {
        case 1: k.Mody_Angle(i, MainMode.SelAngle, 0); break;
        case 2: k.Mody_Tangle(i, MainMode.SelTangle, 0); break;
        case 3: k.Mody_Circle(i, MainMode.SelCircle, 0); break;
        case 4: k.Mody_Line(i, MainMode.SelLine, 0); break;
        case 5: k.Mody_Bezier(i, MainMode.SelBezier, 0); break;
        case 6: k.Mody_Word(i, MainMode.SelWord, 0); break;
        default: break;
        }
    }

    void SetStyle(int32_t kind, int32_t index, int32_t lineStyle, records::Colour lineColor, int32_t fillStyle,
                  records::Colour fillColor) {
        // Selecting first fills the record with the object's other fields, so only the four style
        // fields differ when it is stored. The clearing comes last because StoreSel still needs
        // the kind and index.
        Select(kind, index);
        MainMode.SelObj.lineStyle = lineStyle;
        MainMode.SelObj.lineColor = lineColor;
        MainMode.SelObj.fillStyle = fillStyle;
        MainMode.SelObj.fillColor = fillColor;
        StoreSel();
        MainMode.ClearSelObj();
    }
};

// ---- load ------------------------------------------------------------------------------

TEST_F(PropertyDialog, EachKindShowsItsFrameFilledFromTheRecord) {
    SetStyle(2, 1, 40, kRed, 28, kBlue);  // a style above the old 0..10 of the up-down
    SetStyle(4, 1, 66, kGreen, 0, 0);
    Select(6, 1);
    MainMode.SelObj.fontName = "宋体";
    StoreSel();
    struct Case {
        int32_t kind;
        int frame;  // 0 qFram, 1 LFram, 2 wFram
        const char* name;
    } const cases[] = {{1, 0, "S"}, {2, 0, "P"}, {3, 0, "C"}, {4, 1, "L"}, {5, 1, "B"}, {6, 2, "w"}};
    // Kinds 1 to 3 share the closed-shape frame, 4 and 5 the line frame, and 6 has its own. The
    // frame number also indexes the name box and the visibility box, so kind 5 is checked through
    // namTxt[1].
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto d = Open(c.kind, 1);
        EXPECT_EQ(d->windowTitle().toStdString(), "对象属性");
        // At 15 twips to the pixel, 3000 twips make 200 pixels and the frame offset of 120 makes
        // 8.
        EXPECT_EQ(d->width(), 200);  // 3000 twips
        QGroupBox* frames[] = {d->qFram, d->LFram, d->wFram};
        // isVisibleTo asks whether the frame would show if the dialog were shown, so the check
        // does not depend on the dialog being on screen.
        for (int f = 0; f < 3; ++f) EXPECT_EQ(frames[f]->isVisibleTo(d.get()), f == c.frame) << f;
        EXPECT_EQ(frames[c.frame]->pos(), QPoint(8, 8));  // 120 twips
        EXPECT_EQ(d->namTxt[c.frame]->text().toStdString(), c.name);
        EXPECT_TRUE(d->VisibleChck[c.frame]->isChecked());
        EXPECT_EQ(d->Cd[0]->text().toStdString(), "确  定");
        EXPECT_EQ(d->Cd[1]->text().toStdString(), "取  消");
    }
    auto p = Open(2, 1);
    // The style and colour controls are indexed like the frames: 0 for closed shapes, 1 for lines,
    // and 2 for the text's colour.
    EXPECT_EQ(p->LUpD[0]->Value(), 40);
    EXPECT_EQ(p->FUpD[0]->Value(), 28);
    EXPECT_EQ(p->LineColor[0]->Colour(), kRed);
    EXPECT_EQ(p->FColor[0]->Colour(), kBlue);
    EXPECT_EQ(p->LUpD[0]->Max(), 66);
    EXPECT_EQ(p->FUpD[0]->Max(), 50);
    p->Cd_Click(0);  // OK without a change keeps the high style
    EXPECT_EQ(Tangle(1).lineStyle, 40);
    p.reset();
    auto l = Open(4, 1);
    EXPECT_EQ(l->LUpD[1]->Value(), 66);
    EXPECT_EQ(l->LineColor[1]->Colour(), kGreen);
    l->LUpD[1]->StepUp();  // 66 is the top
    l->Cd_Click(0);
    EXPECT_EQ(Line(1).lineStyle, 66);
    l.reset();
    auto w = Open(6, 1);
    EXPECT_EQ(w->namTxt[3]->text().toStdString(), "ab");
    // One entry for each size from 5 to 72 makes 72 - 5 + 1 = 68. Entry i therefore stands for
    // size i + 5, which puts size 12 at index 7. Later tests pick sizes with the same subtraction.
    ASSERT_EQ(w->SCmb->count(), 68);
    EXPECT_EQ(w->SCmb->itemText(0).toStdString(), "5号字");
    EXPECT_EQ(w->SCmb->itemText(67).toStdString(), "72号字");
    EXPECT_EQ(w->SCmb->currentIndex(), 7);  // size 12
    EXPECT_EQ(w->SCmb->currentText().toStdString(), "12号字");
    EXPECT_EQ(w->WCmb->currentText().toStdString(), "宋体");
    // findText gives -1 for a missing entry, so any index from 0 up means the font is offered.
    EXPECT_GE(w->WCmb->findText(QStringLiteral("黑体")), 0);
}

TEST_F(PropertyDialog, AFontOutsideTheListStaysAsTheBoxTextAndIsKept) {
    Select(6, 1);
    MainMode.SelObj.fontName = "No Such Face";
    StoreSel();
    auto d = Open(6, 1);
    // An index of -1 means that no list entry is chosen, so OK can only get the name from the
    // box's text. Storing by index would lose the object's font here.
    EXPECT_EQ(d->WCmb->currentIndex(), -1);
    EXPECT_EQ(d->WCmb->currentText().toStdString(), "No Such Face");
    d->Cd_Click(0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Word(1).fontName, "No Such Face");
    EXPECT_EQ(MainMode.ObjDefault.fontName, "No Such Face");
}

// ---- preview ----------------------------------------------------------------------------

TEST_F(PropertyDialog, PreviewOfAClosedShapeIsARectangleTenPixelsInside) {
    SetStyle(3, 1, 1, kRed, 28, kBlue);  // a circle previews as the rectangle
    auto d = Open(3, 1);
    const int W = d->viewPic->width(), H = d->viewPic->height();
    // 2655 / 15 = 177 and 1380 / 15 = 92. Taking 2 border pixels off each side leaves 173 by 88,
    // and the sample points below depend on these sizes.
    ASSERT_EQ(W, 173);  // 2655 x 1380 twips, less the sunken border
    ASSERT_EQ(H, 88);
    EXPECT_EQ(View(*d, 5, 5), kWhite);
    EXPECT_EQ(View(*d, 10, H / 2), kRed);  // the outline
    EXPECT_EQ(View(*d, W / 2, 10), kRed);
    EXPECT_EQ(View(*d, W / 2, H / 2), kBlue);  // the fill
    EXPECT_EQ(View(*d, W - 5, H - 5), kWhite);

    // The up-down redraws at once; style 0 draws no outline.
    d->LUpD[0]->StepDown();
    EXPECT_EQ(d->LUpD[0]->Value(), 0);
    // Once the outline is gone this pixel may belong to the fill or to the background, so the test
    // only requires that it is no longer red.
    EXPECT_NE(View(*d, W / 2, 10), kRed);
    EXPECT_EQ(View(*d, W / 2, H / 2), kBlue);
    d->FUpD[0]->SetValue(0);  // no fill
    EXPECT_EQ(View(*d, W / 2, H / 2), kWhite);
    // The record is untouched until OK.
    EXPECT_EQ(Circle(1).lineStyle, 1);
}

TEST_F(PropertyDialog, PreviewOfALineRunsAcrossTheMiddle) {
    SetStyle(5, 1, 1, kGreen, 0, 0);
    auto d = Open(5, 1);
    const int W = d->viewPic->width(), H = d->viewPic->height();
    const int y = (H - 2) / 2;  // 43
    EXPECT_EQ(View(*d, 10, y), kGreen);
    EXPECT_EQ(View(*d, W / 2, y), kGreen);
    // Five pixels above the line, at y 38, the background must show, and so must x 5, because the
    // line starts at x 10. Together these pin down a thin line with a margin, not a filled area.
    EXPECT_EQ(View(*d, W / 2, y - 5), kWhite);
    EXPECT_EQ(View(*d, 5, y), kWhite);
    d->LUpD[1]->SetValue(0);
    EXPECT_EQ(View(*d, W / 2, y), kWhite);
}

TEST_F(PropertyDialog, PreviewOfATextShowsBothCharactersAtTheChosenSize) {
    Select(6, 1);
    MainMode.SelObj.lineColor = kRed;
    StoreSel();
    auto d = Open(6, 1);
    const int W = d->viewPic->width();
    // The box is 173 wide, so the halves are columns 0 to 85 and 86 to 172. The bound of 20 pixels
    // is low so that the result does not hang on the exact glyph shapes of a font.
    const int left = CountOf(*d, kRed, 0, W / 2);
    const int right = CountOf(*d, kRed, W / 2, W);
    EXPECT_GT(left, 20);  // 你
    EXPECT_GT(right, 20);  // 好, from the middle on
    EXPECT_EQ(CountOf(*d, kRed, 0, 2), 0);  // nothing left of (2, 2)
    // A chosen entry redraws at its size.
    d->SCmb->setCurrentIndex(36 - 5);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test emits it by hand. Index 31 is size 36.
    emit d->SCmb->activated(36 - 5);
    // Going from size 12 to 36 triples both height and width, so the inked area can grow about
    // ninefold. Asking for more than three times leaves room for differences in stroke width.
    EXPECT_GT(CountOf(*d, kRed, 0, W / 2), 3 * left);
}

// ---- OK ---------------------------------------------------------------------------------

TEST_F(PropertyDialog, OkStoresTheFieldsIntoTheObjectAndTheDefaults) {
    // Kept for the text size alone, which the OK of a closed shape must leave as it was.
    const editor::ObjDefaultInfo before = MainMode.ObjDefault;
    {
        auto d = Open(2, 1);
        d->namTxt[0]->setText(QStringLiteral("  湖泊 "));
        d->VisibleChck[0]->setChecked(false);
        d->LineColor[0]->SetColour(kRed);
        d->FColor[0]->SetColour(kBlue);
        d->LUpD[0]->SetValue(40);
        d->FUpD[0]->SetValue(28);
        d->Cd_Click(0);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    const records::TangleInfo t = Tangle(1);
    // The typed name loses its outer spaces and goes into both id and name.
    EXPECT_EQ(t.id, "湖泊");
    EXPECT_EQ(t.name, "湖泊");
    // A cleared visibility box is stored as 0, while a visible object carries -1.
    EXPECT_EQ(t.opaque, 0);
    EXPECT_EQ(t.lineColor, kRed);
    EXPECT_EQ(t.fillColor, kBlue);
    EXPECT_EQ(t.lineStyle, 40);
    EXPECT_EQ(t.fillStyle, 28);
    EXPECT_EQ(MainMode.ObjDefault.lineStyle, 40);
    EXPECT_EQ(MainMode.ObjDefault.lineColor, kRed);
    EXPECT_EQ(MainMode.ObjDefault.fillStyle, 28);
    EXPECT_EQ(MainMode.ObjDefault.fillColor, kBlue);
    EXPECT_EQ(MainMode.ObjDefault.size, before.size);
    ExpectClosedAndDeselected();
    EXPECT_EQ(MainMode.SelObj.dlgMode, "0");
    // The object grid shows the new name.
    bool listed = false;
    // A cell may hold more than the name, so the search looks for the name inside the text of
    // every cell.
    for (const auto& row : Cells(Main().cntGrid))
        for (const auto& cell : row) listed = listed || cell.find("湖泊") != std::string::npos;
    EXPECT_TRUE(listed);

    // A polyline's OK takes line style and colour and leaves the fill defaults.
    {
        auto d = Open(4, 2);
        d->LineColor[1]->SetColour(kGreen);
        d->LUpD[1]->SetValue(12);
        d->Cd_Click(0);
    }
    EXPECT_EQ(Line(2).lineStyle, 12);
    EXPECT_EQ(Line(2).lineColor, kGreen);
    EXPECT_EQ(MainMode.ObjDefault.lineStyle, 12);
    EXPECT_EQ(MainMode.ObjDefault.lineColor, kGreen);
    // These two values still come from the polygon stored above. The polyline has no fill fields
    // in its frame, so its OK must not reset them.
    EXPECT_EQ(MainMode.ObjDefault.fillStyle, 28);
    EXPECT_EQ(MainMode.ObjDefault.fillColor, kBlue);

    // A text's OK takes colour, size and font; the default text stays.
    MainMode.ObjDefault.text = "kept";
    {
        auto d = Open(6, 1);
        d->namTxt[3]->setText(QStringLiteral(" cd "));
        d->LineColor[2]->SetColour(kBlue);
        d->SCmb->setCurrentIndex(20 - 5);
        d->WCmb->setCurrentIndex(d->WCmb->findText(QStringLiteral("黑体")));
        d->Cd_Click(0);
    }
    const records::WordInfo w = Word(1);
    EXPECT_EQ(w.text, "cd");
    EXPECT_EQ(w.color, kBlue);
    EXPECT_EQ(w.size, 20);
    EXPECT_EQ(w.fontName, "黑体");
    EXPECT_EQ(MainMode.ObjDefault.size, 20);
    EXPECT_EQ(MainMode.ObjDefault.fontName, "黑体");
    EXPECT_EQ(MainMode.ObjDefault.lineColor, kBlue);
    // The 12 was left by the polyline, because a text has no line style to hand on.
    EXPECT_EQ(MainMode.ObjDefault.lineStyle, 12);
    EXPECT_EQ(MainMode.ObjDefault.text, "kept");
    // The new line colour is the next new object's.
    MainMode.PrepareNewObj(records::ObjCircle);
    EXPECT_EQ(MainMode.SelObj.lineColor, kBlue);
}

TEST_F(PropertyDialog, ATypedSizeIsTakenWhenItNamesASizeFiveToSeventyTwo) {
    // The size may stand alone or before 号字, with spaces around either. Refused are sizes just
    // outside the range (4 and 73), a fraction, text without a number, an empty box, 1e400, which
    // is beyond the range of a double, and a negative zero.
    struct Case {
        const char* typed;
        int32_t size;  // 0: refused with the size message
    } const cases[] = {
        {"20", 20}, {"20号字", 20}, {" 20 号字 ", 20}, {"5", 5}, {"72号字", 72}, {"4", 0}, {"73号字", 0},
        {"12.5", 0}, {"abc", 0}, {"", 0}, {"号字", 0}, {"1e400", 0}, {"-0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // Taken anew for each case, because the accepted sizes change both the object and the
        // defaults that later cases start from.
        const Snapshot before = Take();
        auto d = Open(6, 1);
        // This replaces the text but leaves the current index on the old entry, so OK has to read
        // the text to see the typed size.
        d->SCmb->setEditText(QString::fromUtf8(c.typed));
        d->Cd_Click(0);
        if (c.size) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(Word(1).size, c.size);
            EXPECT_EQ(MainMode.ObjDefault.size, c.size);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"字体大小请输入5--72 之间的整数！"});
            EXPECT_EQ(styles.back(), 0);
            EXPECT_EQ(d->result(), 0);  // still open
            EXPECT_EQ(d->SCmb->currentText().toStdString(), c.typed);
            ExpectSame(before, Take());
        }
    }
}

TEST_F(PropertyDialog, EachRefusalShowsItsMessageAndChangesNothing) {
    records::LayerObjList list = MainMode.NowKivo().layerObjM();
    std::string thirdRect;  // rectangle 3's name, deleted below
    for (int32_t e = 1; e <= list.total; ++e)
        if (list.kind[e] == 1 && list.index[e] == 3) thirdRect = list.name[e];
    ASSERT_FALSE(thirdRect.empty());
    // "S" is the name of rectangle 1 itself, and an object's own name is no clash. If rectangle 3
    // shared it, the case for the deleted name below would not be refused.
    ASSERT_NE(thirdRect, "S");
    MainMode.NowKivo().Del_Angle(3, 0);
    records::WordInfo second = records::new_word_info();  // a second text, "w2"
    // The second text gives the clash cases a taken name of kind 6. It carries two points for its
    // two characters.
    second.id = second.name = "w2";
    second.text = "cd";
    second.size = 12;
    SetPoints(second, {{400, 40}, {408, 40}});
    MainMode.NowKivo().Add_Word(second);

    struct Case {
        int32_t kind, index;
        std::string name, text;  // text: only for kind 6
        std::string message;
    } const cases[] = {
        {1, 1, "", "", "对象名不能为空！"},
        {1, 1, "   ", "", "对象名不能为空！"},
        {4, 1, "", "", "对象名不能为空！"},
        {6, 1, "  ", "ab", "对象名不能为空！"},
        {6, 1, "w", "  ", "文字不能为空！"},
        {6, 1, "", "", "对象名不能为空！"},  // the name is checked first
        {4, 1, "L1", "", "对象名已存在！"},           // polyline 2's name
        {1, 1, " " + thirdRect + " ", "", "对象名已存在！"},  // a deleted rectangle's
        {6, 1, "w2", "cd", "对象名已存在！"},               // the other text's
        {6, 1, "w2", "  ", "文字不能为空！"},  // the empty text before the taken name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.text);
        messages.clear();
        const Snapshot before = Take();
        auto d = Open(c.kind, c.index);
        // Maps the kind to its frame: 1 to 3 give 0, 4 and 5 give 1, and 6 gives 2. The text
        // itself sits in box 3, outside this mapping.
        const int f = c.kind <= 3 ? 0 : c.kind <= 5 ? 1 : 2;
        d->namTxt[f]->setText(QString::fromStdString(c.name));
        if (c.kind == 6) d->namTxt[3]->setText(QString::fromStdString(c.text));
        d->Cd_Click(0);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(styles.back(), 0);
        EXPECT_EQ(d->result(), 0);
        // The outer spaces are still in the box after a refusal, so trimming for the checks must
        // not be written back to it.
        EXPECT_EQ(d->namTxt[f]->text().toStdString(), c.name);  // what was typed stays
        EXPECT_EQ(MainMode.SelObj.index, c.index);              // still the selection
        ExpectSame(before, Take());
    }
    // Its own name, or the name of an object of another kind, is no clash.
    messages.clear();
    auto d = Open(1, 1);
    // "L1" belongs to polyline 2, and names only have to be unique within one kind, so a rectangle
    // may take it.
    d->namTxt[0]->setText(QStringLiteral("L1"));
    d->Cd_Click(0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Angle(1).name, "L1");
    // Rectangle 1 is now called "L1", so pressing OK unchanged checks the object's own name. The
    // new dialog is built and loaded before the assignment destroys the old one.
    d = Open(1, 1);
    d->Cd_Click(0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PropertyDialog, ATextIsLaidOutAgainFromItsOwnFirstPointWhenTextOrSizeChanges) {
    MainMode.ScrollX = 100;  // the view's corner plays no part
    MainMode.ScrollY = 50;
    // All rows edit the same text, so each starts from what the row before stored, and "only the
    // size changes" holds only in this order. At 96 dots per inch size 12 is 12 * 96 / 72 = 16
    // pixels for a wide character and 8 for a narrow one. At size 15 these are 20 and 10, which
    // puts the character after "a" at 410.
    struct Case {
        const char* text;
        int32_t size;  // entry size
        const char* font;
        std::vector<records::PtInfo> points;
    } const cases[] = {
        // Three characters at 12: 8 pixels a byte-wide one.
        {"abc", 12, "宋体", {{400, 10}, {408, 10}, {416, 10}}},
        // The same length with wide characters: 16 pixels each.
        {"你好吗", 12, "宋体", {{400, 10}, {416, 10}, {432, 10}}},
        // Only the size changes.
        {"你好吗", 24, "宋体", {{400, 10}, {432, 10}, {464, 10}}},
        // Only the font changes: the points stay.
        {"你好吗", 24, "黑体", {{400, 10}, {432, 10}, {464, 10}}},
        {"a你", 15, "黑体", {{400, 10}, {410, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = Open(6, 1);
        d->namTxt[3]->setText(QString::fromUtf8(c.text));
        d->SCmb->setCurrentIndex(c.size - 5);
        d->WCmb->setEditText(QString::fromUtf8(c.font));
        d->Cd_Click(0);
        const records::WordInfo w = Word(1);
        // The count has to follow the text's length together with the points, and the first point
        // stays at (400, 10) throughout.
        EXPECT_EQ(w.count, static_cast<int32_t>(c.points.size()));
        EXPECT_EQ(PointsOf(w.points), c.points);
    }
}

TEST_F(PropertyDialog, CancelAndTheCloseBoxStoreNothingAndDeselect) {
    // An arbitrary colour that no field uses, so a cancelled dialog that touched the current
    // colour would show.
    MainMode.NowColor = 0x123456;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        const Snapshot before = Take();
        const QString text = QStringLiteral("zz");
        // Closing the dialog drops the selection, so every pass has to select the text again.
        Select(6, 1);
        MainMode.SelObj.dlgMode = "2";
        // RunCommand blocks while the dialog is open, so this must be queued beforehand and runs
        // inside the dialog's own event loop. The captured locals stay alive because the command
        // returns only after the dialog has closed.
        QTimer::singleShot(0, [&] {
            PropertyFrm* d = PropertyFrm::instance();
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isModal());
            d->namTxt[2]->setText(text);
            d->namTxt[3]->setText(text);
            d->LineColor[2]->SetColour(kRed);
            if (way == 0) d->Cd[1]->click();
            if (way == 1) d->close();  // the close box
            if (way == 2) QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_TRUE(editor::MainFrmCon::RunCommand("PropertyFrm"));
        EXPECT_EQ(PropertyFrm::instance(), nullptr);  // unloaded
        ExpectSame(before, Take());
        ExpectClosedAndDeselected();
        EXPECT_EQ(MainMode.NowColor, 0x123456);
    }
}

TEST_F(PropertyDialog, TheMenuOpensItModallyAndOkClosesIt) {
    Select(1, 1);
    QTimer::singleShot(0, [&] {
        PropertyFrm* d = PropertyFrm::instance();
        ASSERT_NE(d, nullptr);
        // Nothing in this test sets the mode, so the "2" must come from the menu command. Open
        // imitates the same state.
        EXPECT_EQ(MainMode.SelObj.dlgMode, "2");
        d->namTxt[0]->setText(QStringLiteral("模态"));
        d->Cd[0]->click();
    });
    Trigger(Main().MNOBJ[10]);
    EXPECT_EQ(PropertyFrm::instance(), nullptr);
    EXPECT_EQ(Angle(1).name, "模态");
    ExpectClosedAndDeselected();
    EXPECT_TRUE(forms.empty());  // no stand-in ran
}

TEST_F(PropertyDialog, AColourBoxTakesThePickersColourOnlyOnOk) {
    SetStyle(1, 1, 1, kRed, 28, kBlue);
    auto d = Open(1, 1);
    const int W = d->viewPic->width(), H = d->viewPic->height();
    QTimer::singleShot(0, [] {
        ColorFrm* c = ColorFrm::instance();
        ASSERT_NE(c, nullptr);
        // The fill colour 0xFF0000 splits into red 0 and blue 255. Typing green 128, which is
        // 0x80, makes it 0xFF8000.
        EXPECT_EQ(c->RTxt->text().toStdString(), "0");  // the box's blue
        EXPECT_EQ(c->BTxt->text().toStdString(), "255");
        c->GTxt->setText(QStringLiteral("128"));
        c->Cd[0]->click();
    });
    // The click opens the picker modally and returns after the queued step has closed it, so the
    // new colour can be read on the next line.
    QTest::mouseClick(d->FColor[0], Qt::LeftButton);
    EXPECT_EQ(d->FColor[0]->Colour(), 0xFF8000);
    EXPECT_EQ(View(*d, W / 2, H / 2), 0xFF8000);  // the preview follows

    QTimer::singleShot(0, [] {
        ColorFrm* c = ColorFrm::instance();
        ASSERT_NE(c, nullptr);
        c->GTxt->setText(QStringLiteral("0"));
        c->Cd[1]->click();
    });
    QTest::mouseClick(d->LineColor[0], Qt::LeftButton);
    EXPECT_EQ(d->LineColor[0]->Colour(), kRed);
    // The picker's OK changes only the dialog's colour box. The object keeps its blue fill because
    // the dialog's own OK was not pressed.
    EXPECT_EQ(Angle(1).fillColor, kBlue);  // nothing stored before OK
}

}  // namespace
}  // namespace editor_test
