// The layer: adding with unique ids and names, deleting and replacing, the
// header, the selection record, the flat object list and the layer drawing.
#include <gtest/gtest.h>

#include <functional>

#include "document/Map_Layer.h"
#include "test_shape_support.h"

namespace {

using namespace shape_test;
using document::Map_Layer;
using gdi::CommandKind;

// A layer whose group list a test can fill directly (groups are made by
// members of their own).
using TestLayer = doc_test::GroupsLayer;

// Every group made here carries the name "com1" and only counts, with no member names filled in.
// Objects join it through their own groupIndex; a count of zero for a kind keeps members of that
// kind from being drawn, which the tests on hidden groups rely on.
records::ComposeInfo group_of(int32_t angles, int32_t lines, int32_t words) {
    records::ComposeInfo g;
    g.name = "com1";
    g.visible = -1;
    g.angleCount = angles;
    g.lineCount = lines;
    g.wordCount = words;
    g.box = records::VbArray<PtInfo>::of(0, {PtInfo{1, 2}, PtInfo{30, 40}});
    g.boxCount = 2;
    return g;
}

// The id and name start out equal, so a test can tell which of them a later step changed. The
// colour doubles as a tag: drawn_colours reports it back, which shows which rectangles were
// painted and in what order.
records::AngleInfo rect(const std::string& name, platform::Colour colour = 0,
                        int32_t groupIndex = 0) {
    records::AngleInfo r = with_points(records::new_angle_info(), {{10, 10}, {40, 30}});
    r.id = r.name = name;
    r.fillStyle = 0;
    r.lineColor = colour;
    r.groupIndex = groupIndex;
    return r;
}

records::LineInfo line(const std::string& name, platform::Colour colour = 0,
                       int32_t groupIndex = 0) {
    records::LineInfo r = with_points(records::new_line_info(), {{0, 0}, {30, 40}});
    r.id = r.name = name;
    r.lineColor = colour;
    r.groupIndex = groupIndex;
    return r;
}

records::WordInfo word(const std::string& name, platform::Colour colour = 0,
                       int32_t groupIndex = 0) {
    // One character at one point, so the text adds a single colour to the result of drawn_colours.
    records::WordInfo r = with_points(records::new_word_info(), {{5, 5}});
    r.text = "A";
    r.id = r.name = name;
    r.color = colour;
    r.groupIndex = groupIndex;
    return r;
}

// The colours of what the layer draws, in drawing order: a polyline's pen
// colour, a text's colour.
std::vector<platform::Colour> drawn_colours(const Map_Layer& layer) {
    // Runs paintLayer against the handle that painted supplies and filters the captured commands.
    // Commands of other kinds are skipped, so the result has one entry per polyline or text output
    // and can be compared with a plain list of colours.
    std::vector<platform::Colour> out;
    for (const auto& c : painted([&](Handle dc) { layer.paintLayer(dc); })) {
        if (c.kind == CommandKind::Polyline) out.push_back(c.pen.colour);
        if (c.kind == CommandKind::TextOut) out.push_back(c.text_colour);
    }
    return out;
}

template <class T>
std::vector<T> items_of(const records::VbArray<T>& array) {
    // Drops the bounds of the array: for the flat object list, whose arrays start at 1, entry 0 of
    // the vector belongs to object 1.
    return array.items();
}

// Reads rectangles back through the selection, since angleM gives the record of the selected
// object. This leaves the layer's selection on the last rectangle read. The count must not exceed
// the rectangles stored, or selecting the next index throws. An entry looks like "S1/S1", or "/S"
// where the id is empty.
std::vector<std::string> stored_ids(Map_Layer& layer, int32_t count) {
    std::vector<std::string> ids;
    for (int32_t i = 1; i <= count; ++i) {
        records::ObjInfo sel = layer.objM();
        sel.kind = records::ObjAngle;
        sel.index = i;
        layer.objM(sel);
        const auto r = layer.angleM();
        ids.push_back(r->id + "/" + r->name);
    }
    return ids;
}

// ---- header ---------------------------------------------------------------

TEST(Layer, NewLayerHeaderAndSelection) {
    Map_Layer layer;
    EXPECT_EQ(layer.layerM(), records::new_layer_info());
    const records::ObjInfo sel = layer.objM();
    EXPECT_EQ(sel.kind, 0);
    EXPECT_EQ(sel.index, 0);
    EXPECT_EQ(sel.count, 0);
    // Even with a count of 0 the point array holds one element at the origin, so it is not an
    // empty array.
    EXPECT_EQ(items(sel.points), (std::vector<PtInfo>{{0, 0}}));
    EXPECT_EQ(sel.opaque, -1);
    EXPECT_EQ(sel.areaText, "0");
    EXPECT_EQ(sel.lengthText, "0");
    EXPECT_EQ(sel.dlgMode, "0");
    EXPECT_EQ(sel.spareS, "0");
    // The scale is 0 only until a selection is written; writing one that points at nothing stores
    // 1 instead, as the clearing test below checks.
    EXPECT_EQ(sel.scale, 0.0f);
    EXPECT_EQ(layer.layerObjM().total, 0);
}

TEST(Layer, HeaderWriteTakesFlagsAndNamesButNotCounts) {
    Map_Layer layer;
    auto r = rect("S");
    layer.Add_Angle(r);
    records::LayerInfo info = layer.layerM();
    info.visible = 0;
    info.name = "roads";
    info.name2 = "roads";
    // The layer holds one rectangle and no text, so 7 and 3 contradict its lists. The header write
    // must drop both counts and the spare value, leaving 1, 0 and 0, while the flag and the names
    // go through.
    info.angleCount = 7;
    info.wordCount = 3;
    info.spareL1 = 9;
    layer.layerM(info);
    const records::LayerInfo stored = layer.layerM();
    EXPECT_EQ(stored.visible, 0);
    EXPECT_EQ(stored.name, "roads");
    EXPECT_EQ(stored.name2, "roads");
    EXPECT_EQ(stored.angleCount, 1);
    EXPECT_EQ(stored.wordCount, 0);
    EXPECT_EQ(stored.spareL1, 0);
}

// ---- unique names ----------------------------------------------------------

TEST(Layer, UniqueNamesAreMadeAgainstTheIdsOfTheKind) {
    // One call of Add_Angle: the name asked for, and the name that must end up as both id and
    // name.
    struct Step {
        std::string proposal;
        std::string stored;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // A taken proposal gets the lowest number from 1 whose result is free. With S and S2 stored, a
    // new S tries S1 and takes it; the next S finds S1 and S2 taken and becomes S3. The comparison
    // is of whole strings, so S01 does not block S1. An empty proposal stays empty even when an
    // empty id is already stored.
    const Case cases[] = {
        {"counting up", {{"S", "S"}, {"S", "S1"}, {"S", "S2"}}},
        {"number appended to the proposal", {{"S1", "S1"}, {"S1", "S11"}, {"S1", "S12"}}},
        {"free proposal kept", {{"S", "S"}, {"T", "T"}, {"S1", "S1"}, {"S", "S2"}}},
        {"first free number", {{"S", "S"}, {"S2", "S2"}, {"S", "S1"}, {"S", "S3"}}},
        {"leading zero is another name", {{"S", "S"}, {"S01", "S01"}, {"S", "S1"}}},
        {"case counts", {{"s", "s"}, {"S", "S"}}},
        {"empty proposal", {{"S", "S"}, {"", ""}, {"", ""}}},
        {"Chinese names", {{"河流", "河流"}, {"河流", "河流1"}}},
    };
    for (const Case& c : cases) {
        // A fresh layer for each case, because ids left by an earlier case would shift the
        // numbers.
        Map_Layer layer;
        std::vector<std::string> expected;
        for (const Step& s : c.steps) {
            records::AngleInfo r = rect(s.proposal);
            layer.Add_Angle(r);
            EXPECT_EQ(r.id, s.stored) << c.what;  // written back to the caller
            EXPECT_EQ(r.name, s.stored) << c.what;
            expected.push_back(s.stored + "/" + s.stored);
        }
        EXPECT_EQ(stored_ids(layer, static_cast<int32_t>(c.steps.size())), expected) << c.what;
    }
}

TEST(Layer, FirstObjectOfAKindIsStoredExactlyAsGiven) {
    Map_Layer layer;
    records::AngleInfo first = rect("S");
    // The id is emptied while the name stays "S", so the two differ and the test can see that
    // neither is copied over the other for the first object.
    first.id = "";
    layer.Add_Angle(first);
    EXPECT_EQ(first.id, "");
    // Proposals are compared with ids: "S" is no id yet.
    records::AngleInfo second = rect("S");
    layer.Add_Angle(second);
    EXPECT_EQ(second.id, "S");
    EXPECT_EQ(stored_ids(layer, 2), (std::vector<std::string>{"/S", "S/S"}));

    // The caller's record is not touched for the first object, even where the
    // stored one is: a text's size is clamped on the way in.
    records::WordInfo w = word("w");
    w.id = "other";
    // Above the upper limit of 72. The stored text must read 72 while the caller's record still
    // says 200, so a caller that needs the real size has to read it back from the layer.
    w.size = 200;
    layer.Add_Word(w);
    EXPECT_EQ(w.id, "other");
    EXPECT_EQ(w.size, 200);
    records::ObjInfo sel = layer.objM();
    sel.kind = records::ObjWord;
    sel.index = 1;
    layer.objM(sel);
    EXPECT_EQ(layer.wordM()->id, "other");
    EXPECT_EQ(layer.wordM()->size, 72);
}

TEST(Layer, DeletedObjectsKeepTheirIdsTaken) {
    Map_Layer layer;
    for (const char* n : {"S", "S", "S"}) {
        auto r = rect(n);
        layer.Add_Angle(r);
    }
    // The ids are now S, S1 and S2, and this marks S1 as deleted. Its record stays in the list and
    // still counts as taken, so the next S becomes S3 and not S1.
    layer.Del_Angle(2, 0);
    auto r = rect("S");
    layer.Add_Angle(r);
    EXPECT_EQ(r.name, "S3");
}

TEST(Layer, IdsAreComparedWithinOneKindOnly) {
    Map_Layer layer;
    auto a = rect("X");
    layer.Add_Angle(a);
    // The second X of a kind is numbered against that kind's own list: the rectangle X1 does not
    // push the second polyline on to X2.
    auto a2 = rect("X");
    layer.Add_Angle(a2);
    auto l = line("X");
    layer.Add_Line(l);
    auto l2 = line("X");
    layer.Add_Line(l2);
    EXPECT_EQ(a2.name, "X1");
    EXPECT_EQ(l.name, "X");
    EXPECT_EQ(l2.name, "X1");

    // Every kind makes its names so.
    auto t = with_points(records::new_tangle_info(), {{0, 0}, {9, 0}, {9, 9}, {0, 0}});
    t.id = t.name = "P";
    auto c = with_points(records::new_circle_info(), {{0, 0}, {9, 9}});
    c.id = c.name = "C";
    auto b = with_points(records::new_bezier_info(), {{0, 0}, {9, 9}});
    b.id = b.name = "B";
    auto w = word("w");
    // Each round adds copies, so the originals keep the proposed names whatever an add writes
    // back. Only the second round meets a taken id, which is why the names are checked there.
    for (int i = 0; i < 2; ++i) {
        auto tc = t;
        auto cc = c;
        auto bc = b;
        auto wc = w;
        layer.Add_Tangle(tc);
        layer.Add_Circle(cc);
        layer.Add_Bezier(bc);
        layer.Add_Word(wc);
        if (i == 1) {
            EXPECT_EQ(tc.name, "P1");
            EXPECT_EQ(cc.name, "C1");
            EXPECT_EQ(bc.name, "B1");
            EXPECT_EQ(wc.name, "w1");
        }
    }
    const records::LayerInfo info = layer.layerM();
    EXPECT_EQ(info.angleCount, 2);
    EXPECT_EQ(info.tangleCount, 2);
    EXPECT_EQ(info.circleCount, 2);
    EXPECT_EQ(info.lineCount, 2);
    EXPECT_EQ(info.bezierCount, 2);
    EXPECT_EQ(info.wordCount, 2);
}

TEST(Layer, RenamedObjectKeepsItsIdForLaterProposals) {
    Map_Layer layer;
    auto r1 = rect("S");
    layer.Add_Angle(r1);
    auto r2 = rect("S");
    layer.Add_Angle(r2);  // S1
    records::AngleInfo renamed = r2;
    // Only the name changes; the id remains S1. A later proposal "road" is therefore free although
    // an object shows that name, while "S1" is still taken and becomes S11. Two objects may thus
    // end up with the same visible name.
    renamed.name = "road";
    layer.Mody_Angle(2, renamed, 0);
    auto r3 = rect("road");
    layer.Add_Angle(r3);
    EXPECT_EQ(r3.name, "road");  // no id equals it
    auto r4 = rect("S1");
    layer.Add_Angle(r4);
    EXPECT_EQ(r4.name, "S11");
}

// ---- deleting and replacing ------------------------------------------------

TEST(Layer, DeletingMarksTheObjectAndKeepsCountsAndIndexes) {
    Map_Layer layer;
    auto a = rect("S", platform::rgb(1, 0, 0));
    layer.Add_Angle(a);
    auto b = rect("S", platform::rgb(2, 0, 0));
    layer.Add_Angle(b);
    // Deletion sets a flag in the record and removes nothing, so the second rectangle keeps index
    // 2 and the count stays 2. Indexes held elsewhere, such as in the selection, remain valid. The
    // picture is updated by the call itself, with no separate DrawerLayer.
    layer.Del_Angle(1, 0);
    layer.Del_Angle(1, 0);  // already deleted: stays so
    EXPECT_EQ(layer.layerM().angleCount, 2);
    const records::LayerObjList list = layer.layerObjM();
    EXPECT_EQ(list.total, 2);
    EXPECT_EQ(list.deleted[1], -1);
    EXPECT_EQ(list.deleted[2], 0);
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{platform::rgb(2, 0, 0)}));

    // Replacing with a live record brings it back.
    layer.Mody_Angle(1, a, 0);
    // The restored rectangle returns to its old place below the second one: drawing follows the
    // position in the list, not the time of the last change.
    EXPECT_EQ(drawn_colours(layer),
              (std::vector<platform::Colour>{platform::rgb(1, 0, 0), platform::rgb(2, 0, 0)}));
}

TEST(Layer, ReplacingTakesTheWholeRecordAndReRecords) {
    Map_Layer layer;
    auto a = rect("S", platform::rgb(1, 0, 0));
    layer.Add_Angle(a);
    // Differs from the stored rectangle in id, name, colour and group at once, so the comparison
    // below would catch a replacement that kept some old field. Unlike adding, replacing makes no
    // name unique.
    records::AngleInfo other = rect("elsewhere", platform::rgb(9, 9, 9), 4);
    other.id = "id9";
    layer.Mody_Angle(1, other, 0);
    records::ObjInfo sel = layer.objM();
    sel.kind = records::ObjAngle;
    sel.index = 1;
    layer.objM(sel);
    EXPECT_EQ(*layer.angleM(), other);
    // Grouped now (group 4 does not exist): drawn in neither pass.
    EXPECT_TRUE(drawn_colours(layer).empty());
}

TEST(Layer, IndexZeroReachesNothingThatIsDrawnOrListed) {
    Map_Layer layer;
    auto a = rect("S", platform::rgb(1, 0, 0));
    layer.Add_Angle(a);
    // Index 0 is accepted without an error, unlike -1, but objects are counted from 1. Deleting or
    // replacing at 0 therefore must leave rectangle 1, the total and the picture as they were.
    layer.Del_Angle(0, 0);
    layer.Mody_Angle(0, rect("zero", platform::rgb(5, 5, 5)), 0);
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{platform::rgb(1, 0, 0)}));
    EXPECT_EQ(layer.layerObjM().total, 1);
    EXPECT_EQ(layer.layerM().angleCount, 1);
}

TEST(Layer, IndexOutsideTheListIsAnErrorAndChangesNothing) {
    Map_Layer layer;
    auto a = rect("S", platform::rgb(1, 0, 0));
    layer.Add_Angle(a);
    const auto before = layer.layerObjM();
    using Call = std::function<void()>;
    // Covers one past the end, a negative index, and index 1 in the text and polyline lists, which
    // are still empty. The bound is that of the kind's own list, so the rectangle already stored
    // does not make index 1 valid for other kinds.
    const Call calls[] = {
        [&] { layer.Del_Angle(2, 0); },
        [&] { layer.Del_Angle(-1, 0); },
        [&] { layer.Mody_Angle(2, rect("x"), 0); },
        [&] { layer.Del_Word(1, 0); },
        [&] { layer.Mody_Line(1, line("x"), 0); },
    };
    for (const Call& call : calls) EXPECT_THROW(call(), platform::Error);
    EXPECT_EQ(layer.layerObjM(), before);
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{platform::rgb(1, 0, 0)}));
}

TEST(Layer, ObjectThatCannotDrawIsStillAddedAndListed) {
    Map_Layer layer;
    // One point is too few to span a rectangle. The add must not throw for that: the object takes
    // an index and is listed, and simply contributes nothing to the picture.
    records::AngleInfo one = with_points(records::new_angle_info(), {{3, 3}});
    one.name = "S";
    layer.Add_Angle(one);
    EXPECT_EQ(layer.layerM().angleCount, 1);
    EXPECT_EQ(layer.layerObjM().listed, 1);
    EXPECT_TRUE(drawn_colours(layer).empty());
}

TEST(Layer, DegeneratePointsAreNudgedInTheStoredRecordOnly) {
    Map_Layer layer;
    // Both ends coincide, so the stored second point moves by one in each direction, from (4,4) to
    // (5,5). The caller's record keeps the original points and no longer matches the stored one.
    records::LineInfo l = with_points(records::new_line_info(), {{4, 4}, {4, 4}});
    layer.Add_Line(l);
    EXPECT_EQ(items(l.points), (std::vector<PtInfo>{{4, 4}, {4, 4}}));
    records::ObjInfo sel = layer.objM();
    sel.kind = records::ObjLine;
    sel.index = 1;
    layer.objM(sel);
    EXPECT_EQ(items(layer.lineM()->points), (std::vector<PtInfo>{{4, 4}, {5, 5}}));
}

// ---- selection ---------------------------------------------------------------

TEST(Layer, SelectionOfNothingIsClearedButKeepsTheCallersFields) {
    Map_Layer layer;
    auto a = rect("S");
    layer.Add_Angle(a);
    // Either value being zero is enough to mean that nothing is selected, so a lone kind or a lone
    // index is stored as 0 and 0, even though rectangle 1 exists.
    struct Case {
        int32_t kind, index;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{7, 0}}) {
        records::ObjInfo sel;
        sel.kind = c.kind;
        sel.index = c.index;
        sel.id = "id";
        sel.name = "nm";
        sel.dlgMode = "2";
        sel.NowPt = 3;
        // These values describe a selected object and must be reset, together with the points and
        // the scale. Id, name, dlgMode and pickedLine are the caller's and must survive.
        sel.count = 9;
        sel.text = "t";
        sel.size = 12;
        sel.lengthText = "L";
        sel.scale = 500.0f;
        sel.pickedLine = 4;
        layer.objM(sel);
        const records::ObjInfo stored = layer.objM();
        EXPECT_EQ(stored.kind, 0);
        EXPECT_EQ(stored.index, 0);
        EXPECT_EQ(stored.NowPt, 0);
        EXPECT_EQ(stored.count, 0);
        EXPECT_EQ(stored.text, "");
        EXPECT_EQ(stored.size, 0);
        EXPECT_EQ(stored.lengthText, "0");
        EXPECT_EQ(stored.areaText, "0");
        EXPECT_EQ(stored.scale, 1.0f);
        EXPECT_EQ(items(stored.points), (std::vector<PtInfo>{{0, 0}}));
        EXPECT_EQ(stored.id, "id");
        EXPECT_EQ(stored.name, "nm");
        EXPECT_EQ(stored.dlgMode, "2");
        EXPECT_EQ(stored.pickedLine, 4);
        EXPECT_FALSE(layer.angleM().has_value());
    }
}

TEST(Layer, SelectedShapesGetTheirTextsAndPoints) {
    Map_Layer layer;
    auto a = rect("S");
    layer.Add_Angle(a);
    auto l = line("L");
    layer.Add_Line(l);
    auto w = word("w");
    w.text = "ab中";
    w.size = 30;
    // Three characters, the last of them several bytes long, with one point for each. The count
    // follows the characters and not the bytes of the string.
    w.points = pts({{0, 0}, {20, 0}, {40, 0}});
    w.count = 3;
    layer.Add_Word(w);

    records::ObjInfo sel;
    sel.kind = records::ObjAngle;
    sel.index = 1;
    sel.scale = 1000.0f;
    // A marker that shows who wrote the text: a rectangle replaces it with a computed area, while
    // a polyline and a text leave it as given.
    sel.areaText = "given";
    layer.objM(sel);
    // A separate shape loaded with the same record supplies the expected texts, so the test checks
    // that the selection's scale reaches GetS and GetQ without fixing their format here.
    document::Map_angle probe;
    probe.angleM(a);
    EXPECT_EQ(layer.objM().lengthText, probe.GetS(1000.0f));
    EXPECT_EQ(layer.objM().areaText, probe.GetQ(1000.0f));
    EXPECT_EQ(layer.objM().count, 2);
    EXPECT_EQ(items(layer.objM().points), items(a.points));

    // The local record still holds "given", because the layer filled in its own copy. Selecting a
    // polyline replaces the length but not the area, and it makes angleM empty, as the selected
    // kind no longer matches.
    sel.kind = records::ObjLine;
    layer.objM(sel);
    document::Map_Line lineProbe;
    lineProbe.lineM(l);
    EXPECT_EQ(layer.objM().lengthText, lineProbe.GetS(1000.0f));
    EXPECT_EQ(layer.objM().areaText, "given");
    EXPECT_FALSE(layer.angleM().has_value());
    EXPECT_TRUE(layer.lineM().has_value());

    sel.kind = records::ObjWord;
    sel.lengthText = "len";
    layer.objM(sel);
    EXPECT_EQ(layer.objM().text, "ab中");
    EXPECT_EQ(layer.objM().size, 30);
    EXPECT_EQ(layer.objM().count, 3);
    EXPECT_EQ(layer.objM().lengthText, "len");
    EXPECT_EQ(layer.objM().areaText, "given");
}

TEST(Layer, SelectedGroupLoadsItsBoxAndKeepsItsTexts) {
    TestLayer layer;
    layer.plant_group(group_of(0, 1, 0));
    records::ObjInfo sel;
    sel.kind = records::ObjCompose;
    sel.index = 1;
    sel.lengthText = "x";
    layer.objM(sel);
    // Count and points come from the group's box and not from its members; none has been added
    // here.
    EXPECT_EQ(layer.objM().count, 2);
    EXPECT_EQ(items(layer.objM().points), (std::vector<PtInfo>{{1, 2}, {30, 40}}));
    EXPECT_EQ(layer.objM().lengthText, "x");
    ASSERT_TRUE(layer.composeM().has_value());
    EXPECT_EQ(layer.composeM()->name, "com1");
}

TEST(Layer, UnknownKindIsStoredExactlyAsWritten) {
    Map_Layer layer;
    records::ObjInfo sel;
    // Kind 7, the group, is the highest kind used in these tests. For 8 there is no list to check
    // index 3 against, so nothing is looked up, cleared or computed and no error is raised.
    sel.kind = 8;
    sel.index = 3;
    sel.count = 5;
    sel.lengthText = "abc";
    sel.points = pts({{9, 9}});
    layer.objM(sel);
    EXPECT_EQ(layer.objM(), sel);
}

TEST(Layer, SelectionBeyondTheListIsAnErrorAndKeepsTheOldOne) {
    Map_Layer layer;
    auto a = rect("S");
    layer.Add_Angle(a);
    records::ObjInfo sel;
    sel.kind = records::ObjAngle;
    sel.index = 1;
    layer.objM(sel);
    const records::ObjInfo before = layer.objM();
    // There is one rectangle and no group, so index 2 is out of range for both attempts. The range
    // check has to come before the selection is stored; otherwise the failed write would leave a
    // selection that names no object.
    sel.index = 2;
    EXPECT_THROW(layer.objM(sel), platform::Error);
    sel.kind = records::ObjCompose;
    EXPECT_THROW(layer.objM(sel), platform::Error);
    EXPECT_EQ(layer.objM(), before);
}

TEST(Layer, RecordPropertyFollowsTheObjectNotTheSelection) {
    Map_Layer layer;
    auto a = rect("S", platform::rgb(1, 1, 1));
    layer.Add_Angle(a);
    records::ObjInfo sel;
    sel.kind = records::ObjAngle;
    sel.index = 1;
    layer.objM(sel);
    // The selection holds a copy of the points made when it was written, while angleM looks the
    // object up at each call. After the replacement the colour is therefore new and the selected
    // points are old; a caller that wants fresh points must select again.
    auto changed = rect("S", platform::rgb(7, 7, 7));
    changed.points = pts({{100, 100}, {120, 130}});
    layer.Mody_Angle(1, changed, 0);
    EXPECT_EQ(layer.angleM()->lineColor, platform::rgb(7, 7, 7));
    EXPECT_EQ(items(layer.objM().points), items(a.points));  // not refreshed
}

// ---- flat object list -------------------------------------------------------

TEST(Layer, FlatListNamesEveryObjectThenTheGroups) {
    TestLayer layer;
    auto r1 = rect("S");
    layer.Add_Angle(r1);
    auto r2 = rect("S");
    layer.Add_Angle(r2);
    layer.Del_Angle(1, 0);
    // Belongs to group 1, which is planted only afterwards. In the list it appears as grouped and
    // is not counted in listed, since its group stands for it.
    auto l = line("L", 0, 1);
    l.opaque = 0;
    layer.Add_Line(l);
    layer.plant_group(group_of(0, 1, 0));

    const records::LayerObjList list = layer.layerObjM();
    ASSERT_EQ(list.total, 4);
    // Of the four entries, S drops out because it is deleted and L because it is grouped, which
    // leaves two. Both still have their rows, so total and listed must not be used for each other.
    EXPECT_EQ(list.listed, 2);  // the second rectangle and the group
    EXPECT_EQ(items_of(list.kind), (std::vector<int32_t>{1, 1, 4, 7}));
    EXPECT_EQ(items_of(list.index), (std::vector<int32_t>{1, 2, 1, 1}));
    EXPECT_EQ(items_of(list.name), (std::vector<std::string>{"S", "S1", "L", "com1"}));
    EXPECT_EQ(items_of(list.deleted), (std::vector<records::Flag>{-1, 0, 0, 0}));
    EXPECT_EQ(items_of(list.grouped), (std::vector<records::Flag>{0, 0, -1, 0}));
    EXPECT_EQ(items_of(list.opaque), (std::vector<records::Flag>{-1, -1, 0, -1}));
    EXPECT_EQ(list.kind.lower(), 1);
}

TEST(Layer, HiddenGroupsCountInTheListDeletedOnesDoNot) {
    TestLayer layer;
    auto hidden = group_of(0, 0, 0);
    // For a group the visible flag appears in the opaque column. Hiding does not take it out of
    // listed, but deletion does, so of the two groups one counts.
    hidden.visible = 0;
    layer.plant_group(hidden);
    auto gone = group_of(0, 0, 0);
    gone.deleted = -1;
    layer.plant_group(gone);
    const records::LayerObjList list = layer.layerObjM();
    ASSERT_EQ(list.total, 2);
    EXPECT_EQ(list.listed, 1);
    EXPECT_EQ(list.opaque[1], 0);
    EXPECT_EQ(list.deleted[2], -1);
}

// ---- drawing --------------------------------------------------------------------

constexpr platform::Colour kRed = platform::rgb(255, 0, 0);
constexpr platform::Colour kGreen = platform::rgb(0, 255, 0);
constexpr platform::Colour kBlue = platform::rgb(0, 0, 255);
constexpr platform::Colour kGrey = platform::rgb(90, 90, 90);

TEST(Layer, EmptyOrUnrecordedLayerPaintsNothing) {
    Map_Layer layer;
    int32_t result = 0;
    EXPECT_TRUE(painted([&](Handle dc) { result = layer.paintLayer(dc); }).empty());
    // The return value is 1 although nothing was painted, both before and after the first
    // recording, so it cannot tell a caller whether anything appeared.
    EXPECT_EQ(result, 1);
    layer.DrawerLayer();
    EXPECT_TRUE(painted([&](Handle dc) { result = layer.paintLayer(dc); }).empty());
    EXPECT_EQ(result, 1);
}

TEST(Layer, KindsAreStackedInDrawingOrderWhateverTheOrderOfCreation) {
    Map_Layer layer;
    // The kinds are added in the reverse of their drawing order. Rectangles must still come first,
    // then polylines, then texts, and within one kind the lower index is drawn first.
    auto w = word("w", kBlue);
    layer.Add_Word(w);
    auto l = line("L", kGreen);
    layer.Add_Line(l);
    auto r1 = rect("S", kRed);
    layer.Add_Angle(r1);
    auto r2 = rect("S", kGrey);
    layer.Add_Angle(r2);
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{kRed, kGrey, kGreen, kBlue}));
}

TEST(Layer, GroupMembersLieUnderUngroupedObjectsGroupByGroup) {
    TestLayer layer;
    // Groups are planted before their members, so that indexes 1 and 2 exist when an add records
    // the layer. The group's position outranks the kind: the text of group 1 lies below the
    // rectangle of group 2, although texts are otherwise drawn after rectangles.
    layer.plant_group(group_of(0, 0, 1));  // group 1: a text
    layer.plant_group(group_of(1, 0, 0));  // group 2: a rectangle
    auto free = rect("S", kRed);
    layer.Add_Angle(free);
    auto member2 = rect("S", kGrey, 2);
    layer.Add_Angle(member2);
    auto member1 = word("w", kBlue, 1);
    layer.Add_Word(member1);
    // Group 1's text, then group 2's rectangle, then the free rectangle.
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{kBlue, kGrey, kRed}));
}

TEST(Layer, HiddenOrDeletedGroupsAndDeletedObjectsAreLeftOut) {
    TestLayer layer;
    layer.plant_group(group_of(1, 0, 0));
    layer.plant_group(group_of(1, 0, 0));
    layer.plant_group(group_of(0, 1, 0));  // lists no rectangle
    auto shown = rect("S", kRed, 1);
    layer.Add_Angle(shown);
    auto inHidden = rect("S", kGreen, 2);
    layer.Add_Angle(inHidden);
    // Group 3 is shown but its rectangle count is 0, so this rectangle is not drawn through it;
    // being grouped, it is not drawn as a free object either. The next one names group 9, which
    // does not exist, and is left out in the same way.
    auto wrongKind = rect("S", kBlue, 3);
    layer.Add_Angle(wrongKind);
    auto nowhere = rect("S", kGrey, 9);
    layer.Add_Angle(nowhere);
    auto deletedFree = line("L", kBlue);
    layer.Add_Line(deletedFree);
    layer.Del_Line(1, 0);

    // group_ref changes the group directly and leaves the recording as it was, so DrawerLayer has
    // to follow before the picture is looked at. Deleting an object through Del_Angle needs no
    // such call.
    layer.group_ref(2).visible = 0;
    layer.DrawerLayer();
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{kRed}));

    // The roles are swapped: group 1 goes and group 2 returns, so only the green rectangle
    // remains. This also shows that a hidden group's members are kept and can reappear.
    layer.group_ref(1).deleted = -1;
    layer.group_ref(2).visible = -1;
    layer.DrawerLayer();
    EXPECT_EQ(drawn_colours(layer), (std::vector<platform::Colour>{kGreen}));

    // A deleted member of a shown group is not painted either.
    layer.Del_Angle(2, 0);
    EXPECT_TRUE(drawn_colours(layer).empty());
}

TEST(Layer, HiddenOrDeletedLayerPaintsNothing) {
    Map_Layer layer;
    auto r = rect("S", kRed);
    layer.Add_Angle(r);
    // The second pair sets visible to -1 again, so deletion alone has to suppress the painting.
    // The header write takes effect without a new DrawerLayer.
    for (const auto& [visible, deleted] : {std::pair<records::Flag, records::Flag>{0, 0}, {-1, -1}}) {
        records::LayerInfo info = layer.layerM();
        info.visible = visible;
        info.deleted = deleted;
        layer.layerM(info);
        int32_t result = 0;
        EXPECT_TRUE(painted([&](Handle dc) { result = layer.paintLayer(dc); }).empty());
        EXPECT_EQ(result, 1);
    }
}

// A large layer is recorded in parts; a change anywhere in it must reach the
// picture, and nothing else may move.
TEST(Layer, ChangesAnywhereInALargeLayerReachItsPicture) {
    TestLayer layer;
    layer.plant_group(group_of(0, 1, 0));
    const int n = 700;
    std::vector<platform::Colour> expected;
    for (int i = 1; i <= n; ++i) {
        // Red and green together encode the index, so all 700 colours differ: object 300 has red
        // 44 and green 1, as 256 + 44 is 300. A missing or misplaced object shows up at once. The
        // names run L, L1 and so on, so object i is called L followed by i - 1.
        auto l = line("L", platform::rgb(i % 256, i / 256, 0));
        layer.Add_Line(l);
        expected.push_back(platform::rgb(i % 256, i / 256, 0));
    }
    ASSERT_EQ(drawn_colours(layer), expected);

    layer.Del_Line(300, 0);
    // Object 300 sits at position 299 of the zero-based vector.
    expected.erase(expected.begin() + 299);
    EXPECT_EQ(drawn_colours(layer), expected);

    // A new picture for object 10; object 600 joins the group and goes under
    // every ungrouped one.
    layer.Mody_Line(10, line("L9", kGrey), 0);
    expected[9] = kGrey;
    layer.Mody_Line(600, line("L599", kBlue, 1), 0);
    // Object 600 was at position 599, but the deletion of object 300 moved it down to 598. Its new
    // colour goes to the front, because group members are drawn before ungrouped objects.
    expected.erase(expected.begin() + 598);
    expected.insert(expected.begin(), kBlue);
    auto last = line("L", kGreen);
    layer.Add_Line(last);
    expected.push_back(kGreen);
    EXPECT_EQ(drawn_colours(layer), expected);

    // Hiding the group takes its member out; re-recording with nothing changed
    // keeps the picture.
    layer.group_ref(1).visible = 0;
    layer.DrawerLayer();
    // The front entry is the blue group member. The group count is one polyline, so hiding it must
    // remove that entry and no other.
    expected.erase(expected.begin());
    EXPECT_EQ(drawn_colours(layer), expected);
    layer.DrawerLayer();
    EXPECT_EQ(drawn_colours(layer), expected);

    // The layer plays the objects' own recordings, command for command.
    auto r = rect("S", kRed);
    // With the group hidden, this rectangle is the first thing the layer draws, below all the
    // polylines. Its commands are therefore the first ones in the layer's output and can be
    // compared from index 0.
    layer.Add_Angle(r);
    document::Map_angle probe;
    probe.angleM(r);
    // The probe has to record before it can play its commands back through paintANGLE.
    probe.DRmpANGLE();
    const auto own = painted([&](Handle dc) { probe.paintANGLE(dc); });
    const auto all = painted([&](Handle dc) { layer.paintLayer(dc); });
    // Stops the test here if the layer gave fewer commands, since the loop below reads both lists
    // at the same index.
    ASSERT_GE(all.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(all[i].kind, own[i].kind);
        EXPECT_EQ(all[i].points, own[i].points);
    }
}

TEST(Layer, DestroyedLayerReleasesEveryRecording) {
    // Takes the handle counts before any layer exists. The inner blocks end the layers' lives
    // before the second count, so a recording that outlived its layer would make the two differ.
    const HandleCounts before;
    {
        TestLayer layer;
        layer.plant_group(group_of(0, 1, 0));
        auto r = rect("S");
        layer.Add_Angle(r);
        auto l = line("L", 0, 1);
        layer.Add_Line(l);
        auto w = word("w");
        layer.Add_Word(w);
        // The recording of a deleted object has to be released too, and the full recording that
        // follows must not leave the earlier one behind.
        layer.Del_Angle(1, 0);
        layer.DrawerLayer();
    }
    {
        // A layer that was never filled or recorded must also be destroyed without changing the
        // counts.
        Map_Layer never;
    }
    EXPECT_EQ(HandleCounts(), before);
}

}  // namespace
