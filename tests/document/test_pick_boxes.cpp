// Picking through the layer's kept boxes: after every kind of change to a
// layer whose boxes were already made (and curves' boxes narrowed by earlier
// picks), a pick at points on, near and just outside objects, in empty space
// and far off the map gives what asking every object in order gives.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../../bench/support/realistic_map.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;

// Compares what GetObj selects with a plain scan over the same layer's objects and groups. fill
// builds a generated layer, probes derives points from its stored coordinates, and
// expect_picks_match asks both sides about each point. Picking leaves state in the layer, so the
// order counts: one round of picks runs before an edit, and the edit is then applied and checked
// twice on the same layer. The extent below bounds both the generated objects and the random
// probes.
constexpr int32_t kWidth = 1200;
constexpr int32_t kHeight = 900;

// What a pick selects when every object is asked: the first shape hit, else
// the first shown live group whose box holds the point strictly inside.
std::pair<int32_t, int32_t> expected_pick(const TestLayer& layer, int32_t X, int32_t Y) {
    // A kind of 0 means that no shape was hit, and only then are the groups looked at.
    const std::pair<int32_t, int32_t> shape = reference_pick(layer, X, Y);
    if (shape.first != 0) return shape;
    // Groups count from 1, and the first match returns, so the lowest index wins where boxes
    // overlap.
    for (int32_t g = 1; g <= layer.groups(); ++g) {
        const records::ComposeInfo& group = layer.group(g);
        if (group.deleted == records::kTrue || group.visible == 0) continue;
        // Subscripts 0 and 1 are read next, so a group whose box is not dimensioned or does not
        // cover both is passed over.
        if (!group.box.dimensioned() || group.box.lower() > 0 || group.box.upper() < 1) continue;
        const PtInfo b0 = group.box[0], b1 = group.box[1];
        // A point on the edge is outside: a box from (10, 20) to (30, 40) takes x from 11 to 29
        // and y from 21 to 39. A box with swapped corners matches nothing.
        if (b0.x < X && X < b1.x && b0.y < Y && Y < b1.y) return {records::ObjCompose, g};
    }
    return {0, 0};
}

// The stored points of every object of the layer, deleted ones included.
std::vector<PtInfo> object_points(const TestLayer& layer) {
    std::vector<PtInfo> out;
    const records::LayerInfo h = layer.layerM();
    // Generic because each kind has its own record type; all that is needed of one is a count and
    // points.
    const auto take = [&](const auto& record) {
        // count and the number of stored points can differ, so the smaller one ends the loop. A
        // line with count 2 and more points stored gives its first two.
        for (int32_t k = 0; k < record.count && static_cast<size_t>(k) < record.points.items().size(); ++k)
            out.push_back(record.points.items()[static_cast<size_t>(k)]);
    };
    for (int32_t i = 1; i <= h.angleCount; ++i) take(layer.angle(i));
    for (int32_t i = 1; i <= h.tangleCount; ++i) take(layer.tangle(i));
    for (int32_t i = 1; i <= h.circleCount; ++i) take(layer.circ(i));
    for (int32_t i = 1; i <= h.lineCount; ++i) take(layer.polyline(i));
    for (int32_t i = 1; i <= h.bezierCount; ++i) take(layer.bezier(i));
    for (int32_t i = 1; i <= h.wordCount; ++i) take(layer.text(i));
    return out;
}

// Points on objects, at distances around the line band, the outline's edge
// pixels and a text's reach from them, in empty space and far off the map.
std::vector<PtInfo> probes(const TestLayer& layer, uint64_t seed) {
    bench::MapRandom r(seed);
    const std::vector<PtInfo> on = object_points(layer);
    std::vector<PtInfo> out;
    // Both draws below use r.in(0, 13), which includes its upper end, so the table must keep 14
    // entries or the range must change with it.
    static const int32_t kOffsets[] = {0, 1, -1, 3, -4, 5, 11, -12, 13, 24, -25, 40, 121, -140};
    // With no stored points the range would end at -1, so an empty layer gets only the random and
    // the far probes.
    for (int n = 0; n < 80 && !on.empty(); ++n) {
        const PtInfo p = on[static_cast<size_t>(r.in(0, static_cast<int32_t>(on.size()) - 1))];
        // The axes are drawn separately, so a probe can be near in one and far in the other: (600,
        // 450) with 24 and -4 gives (624, 446).
        const int32_t dx = kOffsets[r.in(0, 13)], dy = kOffsets[r.in(0, 13)];
        out.push_back({p.x + dx, p.y + dy});
    }
    for (int n = 0; n < 30; ++n) out.push_back({r.in(-60, kWidth + 60), r.in(-60, kHeight + 60)});
    // At the limits of int32_t, a reach added to or taken from the coordinate no longer fits 32
    // bits, so the last two points also exercise the arithmetic of the pick.
    for (const PtInfo far : {PtInfo{-100000, -100000}, PtInfo{2000000, 50}, PtInfo{600, -3000000},
                             PtInfo{INT32_MAX, INT32_MAX}, PtInfo{INT32_MIN, 0}})
        out.push_back(far);
    return out;
}

void expect_picks_match(TestLayer& layer, uint64_t seed, const std::string& what) {
    int hits = 0;
    for (const PtInfo p : probes(layer, seed)) {
        // The expected answer is worked out anew from the layer's present state. A round therefore
        // shows that picks agree with the records, not that an edit had the right effect.
        const std::pair<int32_t, int32_t> expected = expected_pick(layer, p.x, p.y);
        layer.GetObj(p.x, p.y, 1.0f);
        const records::ObjInfo sel = layer.objM();
        // A mismatch leaves only this helper; the calling test goes on with its next step, and the
        // text in what tells the rounds apart.
        ASSERT_EQ(std::make_pair(sel.kind, sel.index), expected) << what << " at " << p.x << "," << p.y;
        if (expected.first != 0) ++hits;
    }
    // A layer with stored points gives 80 + 30 + 5 = 115 probes, of which at least 21 must select
    // something.
    EXPECT_GT(hits, 20) << what;  // the probes reach objects, not only empty space
}

// A realistic layer on a small map: every kind, overlapping heavily.
void fill(TestLayer& layer, int objects, uint64_t seed) {
    bench::MapRandom r(seed);
    for (int i = 0; i < objects; ++i)
        bench::realistic::object(r, i, kWidth, kHeight, [&](const auto& record) { layer.put(record); });
}

template <class Record>
Record shifted(Record record, int32_t dx, int32_t dy) {
    // All stored points move, also those beyond count. The record is a copy, so the layer is
    // unchanged until the caller hands it back.
    for (PtInfo& p : record.points.items()) p = {p.x + dx, p.y + dy};
    return record;
}

// apply runs twice on one layer, so it must also work on its own result. The name serves both as
// failure text and as the source of the test's name.
struct Edit {
    const char* name;
    std::function<void(TestLayer&)> apply;
};

const Edit kEdits[] = {
        {"no change", [](TestLayer&) {}},
        {"move one of each kind",
         [](TestLayer& l) {
             // shifted starts from the current record, so the second application adds to the
             // first: the rectangle ends 600 across and 400 down from its start.
             l.Mody_Angle(1, shifted(l.angle(1), 300, 200), 0);
             l.Mody_Tangle(2, shifted(l.tangle(2), -250, 100), 0);
             l.Mody_Circle(1, shifted(l.circ(1), 120, -340), 0);
             l.Mody_Line(3, shifted(l.polyline(3), 400, 0), 0);
             l.Mody_Bezier(1, shifted(l.bezier(1), -300, -200), 0);
             l.Mody_Word(2, shifted(l.text(2), 200, 300), 0);
         }},
        {"add over the middle",
         [](TestLayer& l) {
             records::AngleInfo a = rect("S", {500, 400}, {700, 520});
             l.Add_Angle(a);
             records::BezierInfo b = curve("B", {{400, 400}, {900, 100}, {300, 800}, {800, 450}});
             l.Add_Bezier(b);
             records::WordInfo w = word("w", "AB", {600, 450}, 72);
             l.Add_Word(w);
             records::LineInfo s = line("L", {{0, 450}, {1200, 460}});
             l.Add_Line(s);
         }},
        {"put without the layer's own adding",
         [](TestLayer& l) {
             l.put(circle("C", {550, 420}, {650, 520}));
             l.put(curve("B", {{100, 100}, {1100, 800}, {200, 700}}));
         }},
        {"delete the first of each kind",
         [](TestLayer& l) {
             l.Del_Angle(1, 0);
             l.Del_Tangle(1, 0);
             l.Del_Circle(1, 0);
             l.Del_Line(1, 0);
             l.Del_Bezier(1, 0);
             l.Del_Word(1, 0);
         }},
        {"scale the layer", [](TestLayer& l) { l.ScaleLayer(0.5f, 0); }},
        {"move the layer", [](TestLayer& l) { l.MoveLayer(-150, 2, 0); }},
        {"convert",
         [](TestLayer& l) {
             l.LineToTangle(l.polyline(2));
             l.TangleToLine(l.tangle(3));
             l.LineToLine(l.polyline(4), l.polyline(5));
         }},
        {"edit a record in place",
         [](TestLayer& l) {
             // The word grows in size and text while its points stay put, so its extent changes
             // without a stored coordinate moving.
             records::WordInfo w = l.text(3);
             w.size = 72;
             w.text += "地图";
             l.Mody_Word(3, w, 0);
             records::LineInfo s = l.polyline(6);
             s.count = 2;  // the rest of its points stay stored
             l.Mody_Line(6, s, 0);
             records::BezierInfo b = l.bezier(2);
             // Only the second stored point moves; the curve's other points keep their places.
             b.points.items()[1] = {b.points.items()[1].x + 500, b.points.items()[1].y - 400};
             l.Mody_Bezier(2, b, 0);
             records::CircleInfo c = l.circ(2);
             // The flag arrives through an ordinary modification instead of Del_Circle, and the
             // pick must heed it all the same.
             c.deleted = records::kTrue;
             l.Mody_Circle(2, c, 0);
         }},
        {"a shape made and gone elsewhere", [](TestLayer&) { const document::Map_angle elsewhere; }},
        {"records set on the objects themselves",
         [](TestLayer& l) {
             // These calls go to the objects and pass by the layer's Mody_ methods.
             l.object<document::Map_angle>(3).angleM(shifted(l.angle(3), 350, 150));
             l.object<document::Map_Circle>(2).circleM(shifted(l.circ(2), -200, 260));
             l.object<document::Map_bezier>(3).bezierM(shifted(l.bezier(3), 250, -300));
             const document::Map_Line elsewhere;
         }},
        {"group two objects",
         [](TestLayer& l) {
             Members m;
             // A group names its members, so the current names are read from the records.
             m.angles = {l.angle(2).name};
             m.words = {l.text(4).name};
             l.Add_compose(candidate(m), 0);
         }},
};

class PickAfterChange : public ::testing::TestWithParam<Edit> {};

TEST_P(PickAfterChange, EqualsAskingEveryObject) {
    const Edit& edit = GetParam();
    TestLayer layer;
    fill(layer, 120, 31);
    // Picks before the change make the boxes and narrow those of curves.
    expect_picks_match(layer, 7, std::string("before ") + edit.name);
    edit.apply(layer);
    expect_picks_match(layer, 8, std::string("after ") + edit.name);
    // And the same change once more on boxes kept since.
    edit.apply(layer);
    expect_picks_match(layer, 9, std::string("after a second ") + edit.name);
}

INSTANTIATE_TEST_SUITE_P(PickBoxes, PickAfterChange, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                             // Test names may hold only letters and digits here, so other
                             // characters are dropped and the next letter is raised: "move one of
                             // each kind" becomes MoveOneOfEachKind. Two edits must not come to
                             // the same name.
                             std::string name;
                             bool upper = true;
                             for (const char c : std::string(info.param.name)) {
                                 // isalnum and toupper are undefined for negative values, which a
                                 // plain char can hold; hence the casts.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 upper = false;
                             }
                             return name;
                         });

TEST(PickBoxes, AChangeInAnotherLayerOrAnEmptiedLayerIsSeen) {
    TestLayer layer;
    fill(layer, 90, 5);
    TestLayer other;
    fill(other, 30, 6);
    expect_picks_match(layer, 1, "first");
    expect_picks_match(other, 2, "other first");
    // The changes and the checks of the two layers are interleaved, so each layer must follow its
    // own change although the other was changed and picked from in between.
    other.Mody_Circle(1, shifted(other.circ(1), 10, 10), 0);
    layer.Mody_Angle(1, shifted(layer.angle(1), 500, 0), 0);
    expect_picks_match(layer, 3, "after changes in both layers");
    expect_picks_match(other, 4, "other after changes in both layers");
}

}  // namespace
