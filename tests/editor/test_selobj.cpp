// The current-object record: clearing, the defaults for new objects, the copy
// into the per-kind records and the load from the document.
#include "editor_fixture.h"

namespace editor_test {
namespace {

// Exercises the shared current-object record directly, without any dialog or mouse input. A kind
// and sometimes an index are set on the record, one MainMode call is made, and the fields are
// compared. Data goes two ways: PutSelObj carries the record into the per-kind records, and
// GetSelObj brings a stored object back through the per-kind record into the shared one. The kind
// decides which fields take part, so it must be set before the call.
class CurrentObject : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The two colours differ and the text is distinctive, so a default that lands in the wrong
        // field shows up in the comparisons.
        MainMode.ObjDefault = {1, 0x112233, 1, 0x445566, "typed", 12, "宋体"};
    }
    records::ObjInfo& Sel() { return MainMode.SelObj; }
};

TEST_F(CurrentObject, ClearLeavesTheEmptyRecordAndKeepsTheScale) {
    // Fields are first moved off their cleared values, so that a field the clearing skips would be
    // noticed.
    Sel().kind = 4;
    Sel().index = 3;
    Sel().lineStyle = 33;
    Sel().fillStyle = 7;
    Sel().scale = 2500.0f;
    Sel().dlgMode = "2";
    Sel().NowPt = 2;
    Sel().pickedLine = 5;
    Sel().opaque = 0;
    MainMode.IfDrawing = -1;
    MainMode.ClearSelObj();
    const records::ObjInfo& o = Sel();
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.index, 0);
    EXPECT_EQ(o.count, 0);
    // The cleared record keeps an array of one element although its count is 0, so code must go by
    // count and not by the array's size.
    EXPECT_EQ(o.points.count(), 1);
    EXPECT_EQ(o.opaque, -1);
    EXPECT_EQ(o.lineStyle, 1);
    EXPECT_EQ(o.fillStyle, 0);
    EXPECT_EQ(o.areaText, "0");
    EXPECT_EQ(o.lengthText, "0");
    EXPECT_EQ(o.dlgMode, "0");
    EXPECT_EQ(o.spareS, "0");
    EXPECT_EQ(o.NowPt, 0);
    EXPECT_EQ(o.pickedLine, 0);
    EXPECT_EQ(o.scale, 2500.0f);
    EXPECT_EQ(MainMode.IfDrawing, 0);
}

TEST_F(CurrentObject, DefaultsForEachKind) {
    struct Case {
        int32_t kind;
        int32_t defaultLineStyle;
        const char* name;
        int32_t lineStyle;  // what the record gets
        int32_t fillStyle;
    };
    // Closed shapes accept default line styles up to 10 and fall back to 1 above that: 10 stays
    // 10, while 11 and 33 become 1. Polylines and curves take 33 and 66 as they are.
    const Case cases[] = {
        {1, 33, "S", 1, 1},  {2, 10, "P", 10, 1}, {3, 11, "C", 1, 1},
        {4, 33, "L", 33, 0}, {5, 66, "B", 66, 0},
    };
    for (const Case& c : cases) {
        // Clearing in each round resets the fill to 0. Otherwise the line kinds, which do not set
        // it, would show the fill of the closed shape before them.
        MainMode.ClearSelObj();
        MainMode.ObjDefault.lineStyle = c.defaultLineStyle;
        Sel().kind = c.kind;
        MainMode.SetObjDefault();
        EXPECT_EQ(Sel().id, c.name);
        EXPECT_EQ(Sel().name, c.name);
        EXPECT_EQ(Sel().lineStyle, c.lineStyle) << c.kind;
        EXPECT_EQ(Sel().fillStyle, c.fillStyle) << c.kind;  // lines keep the cleared fill
        EXPECT_EQ(Sel().lineColor, 0x112233);
        EXPECT_EQ(Sel().fillColor, c.kind <= 3 ? 0x445566 : 0);
        EXPECT_EQ(Sel().opaque, -1);
    }
    MainMode.ClearSelObj();
    Sel().kind = 6;
    MainMode.SetObjDefault();
    EXPECT_EQ(Sel().name, "w");
    EXPECT_EQ(Sel().text, "typed");
    EXPECT_EQ(Sel().size, 12);
    EXPECT_EQ(Sel().fontName, "宋体");
    EXPECT_EQ(Sel().lineColor, 0x112233);
}

TEST_F(CurrentObject, DefaultsChangeNothingForNoKindOrAGroup) {
    for (int32_t kind : {0, 7}) {
        MainMode.ClearSelObj();
        Sel().kind = kind;
        const records::ObjInfo before = Sel();
        MainMode.SetObjDefault();
        EXPECT_EQ(Sel(), before) << kind;
    }
}

TEST_F(CurrentObject, PutCopiesOnlyTheFieldsOfTheKind) {
    // Values set beforehand show that the line record is rebuilt and not merely overwritten in
    // part: the group index 4 goes back to 0 and the spare text "x" to "0".
    MainMode.SelLine.groupIndex = 4;
    MainMode.SelLine.spareS1 = "x";
    Sel().kind = 4;
    Sel().id = "L";
    Sel().name = "L2";
    Sel().count = 2;
    Sel().points = records::VbArray<records::PtInfo>::of(0, {{1, 2}, {3, 4}});
    Sel().lineStyle = 33;
    Sel().lineColor = 0xFF;
    Sel().fillStyle = 9;
    Sel().fillColor = 0xAA;
    MainMode.PutSelObj();
    const records::LineInfo& l = MainMode.SelLine;
    EXPECT_EQ(l.name, "L2");
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(PointsOf(l.points), (std::vector<records::PtInfo>{{1, 2}, {3, 4}}));
    EXPECT_EQ(l.lineStyle, 33);
    EXPECT_EQ(l.groupIndex, 0);
    EXPECT_EQ(l.spareS1, "0");
    EXPECT_EQ(MainMode.SelAngle, records::AngleInfo());  // other kinds untouched

    Sel().kind = 6;
    Sel().text = "ab";
    Sel().size = 20;
    MainMode.PutSelObj();
    EXPECT_EQ(MainMode.SelWord.color, 0xFF);  // the line colour is the text colour
    EXPECT_EQ(MainMode.SelWord.text, "ab");
    EXPECT_EQ(MainMode.SelWord.size, 20);

    // A group behaves differently from a line: its lineCount of 3 survives, while name, visibility
    // and box count are taken from the shared record.
    MainMode.SelCompose.lineCount = 3;
    Sel().kind = 7;
    Sel().opaque = 0;
    MainMode.PutSelObj();
    EXPECT_EQ(MainMode.SelCompose.name, "L2");
    EXPECT_EQ(MainMode.SelCompose.visible, 0);
    EXPECT_EQ(MainMode.SelCompose.boxCount, 2);
    EXPECT_EQ(MainMode.SelCompose.lineCount, 3);  // member lists stay
}

TEST_F(CurrentObject, GetLoadsTheSelectedObjectFromTheDocument) {
    records::CircleInfo c = records::new_circle_info();
    c.id = c.name = "C";
    c.count = 2;
    c.points = records::VbArray<records::PtInfo>::of(0, {{10, 20}, {40, 60}});
    c.lineStyle = 6;
    c.fillStyle = 28;
    c.fillColor = 0x00FF00;
    MainMode.NowKivo().Add_Circle(c);
    // Kind and index are all the call needs. The circle is the first one added, so its index is 1.
    Sel().kind = 3;
    Sel().index = 1;
    MainMode.GetSelObj();
    EXPECT_EQ(MainMode.SelCircle.name, "C");
    EXPECT_EQ(Sel().name, "C");
    EXPECT_EQ(Sel().count, 2);
    EXPECT_EQ(PointsOf(Sel().points), (std::vector<records::PtInfo>{{10, 20}, {40, 60}}));
    EXPECT_EQ(Sel().lineStyle, 6);
    EXPECT_EQ(Sel().fillStyle, 28);
    EXPECT_EQ(Sel().fillColor, 0x00FF00);
}

TEST_F(CurrentObject, GetWithoutASelectedObjectIsAnError) {
    Sel().kind = 1;
    Sel().index = 5;
    // No rectangle has index 5, so the load must throw instead of leaving old data to pass for the
    // selected object.
    EXPECT_THROW(MainMode.GetSelObj(), platform::Error);
}

}  // namespace
}  // namespace editor_test
