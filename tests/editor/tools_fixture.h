#pragma once
// The canvas tools that work on existing objects, under test: an open 420 x
// 300 map at the scale 1:500, objects added straight to the document, tools
// chosen with the toolbar's buttons and driven by mouse events on the canvas.
#include <QMenu>
#include <string>
#include <vector>

#include "editor/WorkFrmCon.h"
#include "test_menus_fixture.h"

namespace editor_test {

class ToolsFixture : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        editor::WorkFrmCon::Tools.ZeroForTests();
        StartBlank(420, 300, "map");
        records::KivoInfo head = MainMode.NowKivo().kivoM();
        head.scale = 500.0f;
        MainMode.NowKivo().kivoM(head);
        ASSERT_EQ(Canvas().width(), 420);
        ASSERT_EQ(Canvas().height(), 300);
    }
    void TearDown() override {
        editor::WorkFrmCon::Tools.ZeroForTests();
        MenusFixture::TearDown();
    }

public:
    using EditorFixture::Press;
    using MenusFixture::Press;

    // The map emptied: a new document with this map's header.
    void Fresh() {
        document::Map_Kivo& k = MainMode.NowKivo();
        const records::KivoInfo head = k.kivoM();
        k.Class_ini();
        k.kivoM(head);
        MainMode.ClearSelObj();
    }

    // ---- objects (each added as the last of its kind; returns its index) ----
    template <class Rec, class Add>
    int32_t AddObject(Rec r, const char* name, const Pts& pts, Add add) {
        r.id = r.name = name;
        SetPoints(r, pts);
        (MainMode.NowKivo().*add)(r);
        const records::LayerInfo layer = MainMode.NowKivo().layerM();
        switch (KindOf(r)) {
        case 1: return layer.angleCount;
        case 2: return layer.tangleCount;
        case 3: return layer.circleCount;
        case 4: return layer.lineCount;
        case 5: return layer.bezierCount;
        default: return layer.wordCount;
        }
    }
    static int32_t KindOf(const records::AngleInfo&) { return 1; }
    static int32_t KindOf(const records::TangleInfo&) { return 2; }
    static int32_t KindOf(const records::CircleInfo&) { return 3; }
    static int32_t KindOf(const records::LineInfo&) { return 4; }
    static int32_t KindOf(const records::BezierInfo&) { return 5; }
    static int32_t KindOf(const records::WordInfo&) { return 6; }
    int32_t Rect(const Pts& p) { return AddObject(records::new_angle_info(), "S", p, &document::Map_Kivo::Add_Angle); }
    int32_t Poly(const Pts& p) { return AddObject(records::new_tangle_info(), "P", p, &document::Map_Kivo::Add_Tangle); }
    int32_t Circ(const Pts& p) { return AddObject(records::new_circle_info(), "C", p, &document::Map_Kivo::Add_Circle); }
    int32_t PLine(const Pts& p, const char* name = "L") {
        return AddObject(records::new_line_info(), name, p, &document::Map_Kivo::Add_Line);
    }
    int32_t Curve(const Pts& p) { return AddObject(records::new_bezier_info(), "B", p, &document::Map_Kivo::Add_Bezier); }
    int32_t Text(const std::string& text, const Pts& p) {
        records::WordInfo w = records::new_word_info();
        w.text = text;
        w.size = 12;
        w.fontName = "宋体";
        return AddObject(w, "w", p, &document::Map_Kivo::Add_Word);
    }
    // A group of whatever lies inside the closed outline of the box a .. b;
    // returns the layer's group count.
    int32_t GroupIn(records::PtInfo a, records::PtInfo b) {
        document::Map_Kivo& k = MainMode.NowKivo();
        const Pts frame = {a, {b.x, a.y}, b, {a.x, b.y}, a};
        k.Add_compose(k.Get_compOBJ(frame, 5, 0), 0);
        return Groups();
    }
    int32_t Groups() { return MainMode.NowKivo().layerM().composeCount; }
    // Stored records, read through the document's selection, which is put
    // back afterwards: the tools look at it.
    template <class F>
    auto KeepingSelection(F read) {
        const records::ObjInfo held = MainMode.NowKivo().objM();
        auto r = read();
        MainMode.NowKivo().objM(held);
        return r;
    }
    records::AngleInfo Angle(int32_t i) { return KeepingSelection([&] { return EditorFixture::Angle(i); }); }
    records::TangleInfo Tangle(int32_t i) { return KeepingSelection([&] { return EditorFixture::Tangle(i); }); }
    records::CircleInfo Circle(int32_t i) { return KeepingSelection([&] { return EditorFixture::Circle(i); }); }
    records::LineInfo Line(int32_t i) { return KeepingSelection([&] { return EditorFixture::Line(i); }); }
    records::BezierInfo Bezier(int32_t i) { return KeepingSelection([&] { return EditorFixture::Bezier(i); }); }
    records::WordInfo Word(int32_t i) {
        return KeepingSelection([&] { return Object<records::WordInfo>(6, i, &document::Map_Kivo::wordM); });
    }
    records::ComposeInfo Group(int32_t i) {
        return KeepingSelection([&] { return Object<records::ComposeInfo>(7, i, &document::Map_Kivo::composeM); });
    }

    // The stored points of object `index` of a kind (1 to 6).
    Pts StoredPoints(int32_t kind, int32_t index) {
        switch (kind) {
        case 1: return PointsOf(Angle(index).points);
        case 2: return PointsOf(Tangle(index).points);
        case 3: return PointsOf(Circle(index).points);
        case 4: return PointsOf(Line(index).points);
        case 5: return PointsOf(Bezier(index).points);
        default: return PointsOf(Word(index).points);
        }
    }
    static Pts Moved(Pts pts, int dx, int dy) {
        for (records::PtInfo& p : pts) p = {p.x + dx, p.y + dy};
        return pts;
    }

    // ---- tools, through the toolbar ----
    enum Button { kPointer = 15, kMovePt = 16, kAddPt = 17, kDelPt = 18, kMerge = 19, kRuler = 22,
                  kProtractor = 23, kExtract = 27 };
    void Choose(Button b) { Press(Main().toolCnd[static_cast<size_t>(b)]); }
    void ChooseGroupTool() { Press(Main().Composecd[0]); }
    // Picks the object under a canvas point with the pointer tool.
    void PickAt(QPoint at) {
        Choose(kPointer);
        Click(at);
    }
    // The popup menu that a right click on the canvas opens, closed again.
    void ClosePopup() {
        if (Main().MNNEDIT) Main().MNNEDIT->hide();
    }
    records::ObjInfo& Sel() { return MainMode.SelObj; }
    Pts WorkCopy() {
        Pts p = PointsOf(MainMode.WorkPt);
        p.resize(static_cast<size_t>(std::max(MainMode.WorkPtCount, 0)));
        return p;
    }
    int PtCombCount() { return Main().PtComb->count(); }
    static bool White(QRgb c) { return c == 0xFFFFFFu; }
};

}  // namespace editor_test
