// The clipboard file: what copy writes, paste moved and in place, groups with
// their members, delete and cut, and files that paste refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/files.h"
#include "records/packing.h"
#include "test_hits_support.h"

namespace {

using namespace hits_test;
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Clipboard contents live on disk, outside the layer objects. Removing the file before and after
// each test keeps one test from pasting what another copied.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        folder = platform::files::system_folder() + "/Kivo_Dll";
        fs::create_directories(folder);
        path = folder + "/Edit_File";
        fs::remove(path);
    }
    void TearDown() override { fs::remove(path); }

    // A file that is missing reads as an empty byte list, so a comparison with expected bytes
    // fails instead of raising an error.
    Bytes file() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write_file(const Bytes& bytes) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    template <class... Records>
    static Bytes packed(const Records&... records) {
        // The fold over the comma operator writes the records strictly in argument order, with
        // nothing added between them. The arguments of a call therefore spell out the expected
        // file layout.
        Bytes out;
        records::Writer w(out);
        (records::write(w, records), ...);
        return out;
    }
    // Paste_Obj takes its offsets by reference and may set them to 0. Holding them as by-value
    // parameters here lets tests pass plain numbers when the offsets afterwards do not matter.
    static void paste(TestLayer& layer, int32_t x, int32_t y, records::Flag ifMove) {
        layer.Paste_Obj(x, y, ifMove);
    }

    std::string folder;
    std::string path;
};

TEST_F(Clipboard, TheFileLivesInTheUsersDataFolder) {
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::path(platform::files::platform_root()) / "system");
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.select(records::ObjAngle, 1);
    layer.Copy_Obj();
    EXPECT_TRUE(fs::exists(path));

    // The folder is not made here: without it the copy fails.
    fs::remove_all(folder);
    EXPECT_THROW(layer.Copy_Obj(), platform::Error);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(Clipboard, ACopyReplacesTheWholeFile) {
    TestLayer layer;
    for (int i = 0; i < 3; ++i) layer.put(rect("S" + std::to_string(i), {i, i}, {20, 20}));
    layer.put(line("L", {{0, 0}, {5, 5}, {9, 1}, {20, 20}}));
    layer.select(records::ObjLine, 1);
    layer.Copy_Obj();
    layer.select(records::ObjAngle, 3);
    layer.Copy_Obj();
    // The head holds the kind and index of the selected object, here rectangle 3. Bytes left over
    // from the polyline copied first would make this comparison fail.
    EXPECT_EQ(file(), packed(records::ClipHead{1, 3}, layer.angle(3)));
}

TEST_F(Clipboard, NothingSelectedLeavesTheFileAlone) {
    // Three arbitrary bytes serve as a marker, since any write by Copy_Obj would replace them.
    write_file({1, 2, 3});
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.Copy_Obj();
    records::ObjInfo odd = layer.objM();
    // Kind 8 belongs to no object kind, so even with a usable index the copy must end without
    // touching the file.
    odd.kind = 8;
    odd.index = 1;
    layer.objM(odd);
    layer.Copy_Obj();
    EXPECT_EQ(file(), (Bytes{1, 2, 3}));
}

TEST_F(Clipboard, PasteMovesTheTopLeftCornerOfThePointsToTheOffsets) {
    TestLayer layer;
    layer.put(line("L", {{10, 50}, {40, 20}}));
    layer.select(records::ObjLine, 1);
    layer.Copy_Obj();
    int32_t x = 100, y = 200;
    layer.Paste_Obj(x, y, records::kTrue);
    // The corner is the smallest x and the smallest y, which may come from different points: 10
    // from the first and 20 from the second. The shift is therefore 90 and 180, turning (10, 50)
    // into (100, 230) and (40, 20) into (130, 200).
    EXPECT_EQ(items(layer.polyline(2).points), (std::vector<PtInfo>{{100, 230}, {130, 200}}));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

TEST_F(Clipboard, PasteInPlaceKeepsThePointsAndResetsTheOffsets) {
    TestLayer layer;
    records::WordInfo w = word("w", "AB", {10, 50});
    // Colour and spare text are given unusual values so that the comparison of whole records below
    // would notice a field lost on the way through the file.
    w.color = 0x123456;
    w.spareS1 = "kept";
    layer.put(w);
    layer.select(records::ObjWord, 1);
    layer.Copy_Obj();
    int32_t x = 100, y = 200;
    layer.Paste_Obj(x, y, 0);
    layer.Paste_Obj(x, y, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_EQ(layer.layerM().wordCount, 3);
    for (int32_t i = 2; i <= 3; ++i) {
        records::WordInfo pasted = layer.text(i);
        EXPECT_EQ(items(pasted.points), items(w.points));
        // Only id and name may differ from the source, because each paste picks a fresh name: w is
        // in use, so w1, then w2. They are set back here so the remaining fields can be compared
        // in one go.
        pasted.id = pasted.name = "w";
        EXPECT_EQ(pasted, w);
    }
    EXPECT_EQ(layer.text(2).name, "w1");
    EXPECT_EQ(layer.text(3).name, "w2");
}

TEST_F(Clipboard, APastedObjectJoinsNoGroupOfItsNewLayer) {
    TestLayer source;
    records::AngleInfo member = rect("S", {0, 0}, {10, 10});
    member.groupIndex = 1;
    source.put(member);
    source.select(records::ObjAngle, 1);
    source.Copy_Obj();

    TestLayer target;
    records::AngleInfo other = rect("T", {50, 50}, {60, 60});
    // The target has its own group 1. If the pasted record kept the groupIndex 1 it had in its old
    // layer, it would wrongly count as a member of this group.
    other.groupIndex = 1;
    target.put(other);
    records::ComposeInfo g = candidate({.angles = {"T", "T"}});
    g.visible = records::kTrue;
    g.box = pts({{50, 50}, {60, 60}});
    target.plant_group(g);
    paste(target, 0, 0, 0);
    EXPECT_EQ(target.angle(2).groupIndex, 0);
    // The point lies only in the pasted rectangle. A hit that reports a rectangle, not a group,
    // confirms that it is free.
    target.GetObj(5, 5, 1.0f);
    EXPECT_EQ(target.objM().kind, records::ObjAngle);
    EXPECT_EQ(target.objM().index, 2);
}

TEST_F(Clipboard, NoFileChangesNothing) {
    TestLayer layer;
    layer.DrawerLayer();
    // The handle of the current recording is kept because a redraw would replace it. An unchanged
    // handle afterwards means the layer was not drawn again.
    const platform::Handle drawn = layer.recording();
    int32_t x = 7, y = 8;
    layer.Paste_Obj(x, y, 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(layer.recording(), drawn);
    EXPECT_EQ(layer.layerObjM().total, 0);
}

TEST_F(Clipboard, AnUnknownKindAddsNothingButRedrawsAndResets) {
    // An unknown kind is not treated as damage: nothing is thrown, though no object is added. The
    // offsets are still reset and a new recording is made, unlike the case without a file.
    for (const int32_t kind : {0, 8, -1}) {
        write_file(packed(records::ClipHead{kind, 1}, rect("S", {0, 0}, {1, 1})));
        TestLayer layer;
        layer.DrawerLayer();
        const platform::Handle drawn = layer.recording();
        int32_t x = 7, y = 8;
        layer.Paste_Obj(x, y, 0);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(layer.layerObjM().total, 0);
        EXPECT_NE(layer.recording(), drawn);
    }
}

// A layer with a group of two rectangles and a text (box (10, 10) .. (60, 40))
// and a free polyline.
class GroupClipboard : public Clipboard {
protected:
    // The base SetUp must run first, since it makes the folder that copying needs. The group lists
    // S1 before S although S was put first, so list order and index order differ on purpose.
    void SetUp() override {
        Clipboard::SetUp();
        source.put(rect("S", {10, 10}, {30, 30}));
        source.put(line("L", {{0, 0}, {500, 500}}));
        source.put(word("w", "A", {20, 20}));
        source.put(rect("S1", {40, 10}, {60, 40}));
        source.Add_compose(candidate({.angles = {"S1", "S"}, .words = {"w"}}), 0);
        source.group_ref(1).box = pts({{10, 10}, {60, 40}});
        source.select(records::ObjCompose, 1);
    }
    TestLayer source;
};

TEST_F(GroupClipboard, TheFileHoldsTheGroupAndItsMembersByKindAndIndex) {
    source.Copy_Obj();
    // Members follow the group kind by kind and by rising index, so S (1) comes before S1 (2)
    // despite the order of the name list. The free polyline is left out.
    EXPECT_EQ(file(), packed(records::ClipHead{7, 1}, source.group(1), source.angle(1), source.angle(2),
                             source.text(1)));
}

TEST_F(GroupClipboard, PastedGroupsComeBackWithFreshNamesAtTheOffsets) {
    source.Copy_Obj();
    TestLayer target;
    // This rectangle takes the name S, which forces renaming: the pasted S becomes S1, and the
    // pasted S1, now finding that name in use, becomes S11.
    target.put(rect("S", {0, 0}, {5, 5}));
    target.Add_compose(candidate({.angles = {"S", "S"}}), 0);  // an unrelated group 1
    const records::ComposeInfo unrelated = target.group(1);

    paste(target, 300, 400, records::kTrue);
    ASSERT_EQ(target.layerM().composeCount, 2);
    const records::ComposeInfo& g = target.group(2);
    EXPECT_EQ(g.name, "com11");
    EXPECT_EQ(g.visible, records::kTrue);
    EXPECT_EQ(g.deleted, 0);
    EXPECT_EQ(g.angleNames, (records::VbArray<std::string>::of(1, {"S1", "S11"})));
    EXPECT_EQ(g.wordNames, (records::VbArray<std::string>::of(1, {"w"})));
    // The box computed where the members lay, then moved: the text's far
    // corner makes it wider than the source's.
    EXPECT_EQ(g.box.items()[0], (PtInfo{300, 400}));
    // The members' groupIndex is rewritten to the new group's index in this layer. Keeping the 1
    // from the source would tie them to the unrelated group.
    EXPECT_EQ(target.angle(2).groupIndex, 2);
    EXPECT_EQ(target.angle(3).groupIndex, 2);
    EXPECT_EQ(target.text(1).groupIndex, 2);
    EXPECT_EQ(items(target.angle(2).points), (std::vector<PtInfo>{{300, 400}, {320, 420}}));
    // The whole group moves by one shift, 300 - 10 = 290 and 400 - 10 = 390, so distances between
    // members stay the same: (40, 10) becomes (330, 400).
    EXPECT_EQ(items(target.angle(3).points), (std::vector<PtInfo>{{330, 400}, {350, 430}}));
    EXPECT_EQ(target.group(1), unrelated);
    EXPECT_EQ(target.angle(1).groupIndex, 1);

    int32_t x = 5, y = 6;
    target.Paste_Obj(x, y, 0);
    EXPECT_EQ(x, 0);
    // com1 and com11 are both in use by now, so the next name tried from com1 is com12.
    EXPECT_EQ(target.group(3).name, "com12");
    EXPECT_EQ(items(target.angle(4).points), items(source.angle(1).points));
}

TEST_F(GroupClipboard, TheFileCountsTheMembersItHolds) {
    // The group lists a name that matches nothing, and one member has been
    // taken over by a later group: the file describes the one member left.
    source.group_ref(1).angleNames = records::VbArray<std::string>::of(1, {"S1", "S", "nobody"});
    source.group_ref(1).angleCount = 3;
    records::AngleInfo taken = source.angle(2);
    // Membership needs both a listed name and a matching groupIndex. S1 is still listed but now
    // points to group 9, so it is not written.
    taken.groupIndex = 9;
    source.Mody_Angle(2, taken, 0);
    source.Copy_Obj();

    records::ComposeInfo written = source.group(1);
    // Count and names are cut down together to the one rectangle that follows. Paste refuses a
    // file whose group announces more members than it holds.
    written.angleCount = 1;
    written.angleNames = records::VbArray<std::string>::of(1, {"S"});
    EXPECT_EQ(file(), packed(records::ClipHead{7, 1}, written, source.angle(1), source.text(1)));

    TestLayer target;
    paste(target, 0, 0, 0);
    EXPECT_EQ(target.layerM().angleCount, 1);
    EXPECT_EQ(target.layerM().wordCount, 1);
    EXPECT_EQ(target.layerM().composeCount, 1);
    EXPECT_EQ(target.group(1).angleNames, (records::VbArray<std::string>::of(1, {"S"})));
}

TEST_F(GroupClipboard, AGroupOfOneMemberMovesNoOtherGroup) {
    // Only the text still carries the group's index: the file holds a group
    // of one member, which pastes as a free object.
    for (int32_t i = 1; i <= 2; ++i) {
        records::AngleInfo a = source.angle(i);
        a.groupIndex = 0;
        source.Mody_Angle(i, a, 0);
    }
    source.Copy_Obj();
    TestLayer target;
    // The target's own group has index 1, the same as the group in the file, so a paste that moved
    // or changed "group 1" would show up here.
    target.put(rect("T", {0, 0}, {5, 5}));
    target.put(rect("T1", {10, 10}, {15, 15}));
    target.Add_compose(candidate({.angles = {"T", "T1"}}), 0);
    const records::ComposeInfo unrelated = target.group(1);
    const records::AngleInfo first = target.angle(1);

    paste(target, 300, 300, records::kTrue);
    EXPECT_EQ(target.layerM().composeCount, 1);
    EXPECT_EQ(target.group(1), unrelated);
    EXPECT_EQ(target.angle(1), first);
    EXPECT_EQ(target.layerM().wordCount, 1);
    // A single member forms no group, so the text arrives with groupIndex 0 and the group count
    // stays at 1.
    EXPECT_EQ(target.text(1).groupIndex, 0);
}

TEST_F(GroupClipboard, DeletingAndCuttingAGroupTakeItsMembers) {
    source.Cut_Obj();
    EXPECT_FALSE(file().empty());
    EXPECT_EQ(source.group(1).deleted, records::kTrue);
    EXPECT_EQ(source.angle(1).deleted, records::kTrue);
    EXPECT_EQ(source.text(1).deleted, records::kTrue);
    EXPECT_EQ(source.polyline(1).deleted, 0);
    // The selection still points to the group after the cut, even though that group is now marked
    // deleted.
    EXPECT_EQ(source.objM().kind, records::ObjCompose);
    EXPECT_EQ(source.objM().index, 1);
}

TEST_F(GroupClipboard, AFailedGroupPasteTakesBackWhatItAdded) {
    source.Copy_Obj();
    TestLayer target;
    target.put(rect("T", {0, 0}, {5, 5}));
    // The snapshot covers the layer's whole object list. S1 ends 50 to the right of the group's
    // left edge, and 2147483600 + 50 passes the limit of 2147483647 by 3.
    const records::LayerObjList before = target.layerObjM();
    // The moved box would reach past the 32-bit range.
    EXPECT_THROW(paste(target, 2147483600, 0, records::kTrue), platform::Error);
    EXPECT_EQ(target.layerObjM(), before);
    EXPECT_EQ(target.layerM().composeCount, 0);
    // The same file pastes normally afterwards, and the group gets the name com1, so the failed
    // attempt left no name or record behind.
    paste(target, 0, 0, records::kTrue);
    EXPECT_EQ(target.layerM().composeCount, 1);
    EXPECT_EQ(target.group(1).name, "com1");
}

TEST_F(Clipboard, CutCopiesThenDeletesAndKeepsTheSelection) {
    TestLayer layer;
    layer.put(rect("S", {0, 0}, {10, 10}));
    layer.select(records::ObjAngle, 1);
    layer.Cut_Obj();
    // The file is written before the deletion, so the copied record carries no deleted flag and
    // equals a fresh rectangle.
    EXPECT_EQ(file(), packed(records::ClipHead{1, 1}, rect("S", {0, 0}, {10, 10})));
    EXPECT_EQ(layer.angle(1).deleted, records::kTrue);
    EXPECT_EQ(layer.objM().index, 1);
    layer.Del_Obj();  // again: stays deleted
    // Deletion only sets a flag. The record stays in the layer and keeps its index, and so the
    // count remains 1.
    EXPECT_EQ(layer.layerM().angleCount, 1);
}

TEST_F(Clipboard, AnOverflowWhileShiftingAddsNothing) {
    TestLayer layer;
    layer.put(line("L", {{0, 0}, {100, 0}}));
    layer.select(records::ObjLine, 1);
    layer.Copy_Obj();
    // The first point would land on 2147483600 and still fit, but the second needs 100 more and
    // does not. The points are shifted before the object is added, so the layer keeps its single
    // polyline.
    EXPECT_THROW(paste(layer, 2147483600, 0, records::kTrue), platform::Error);
    EXPECT_EQ(layer.layerM().lineCount, 1);
}

TEST_F(Clipboard, DamagedFilesAreRefusedWholesale) {
    const records::AngleInfo a = rect("S", {0, 0}, {10, 10});
    records::ComposeInfo g = candidate({.angles = {"S", "S1"}});
    const Bytes good = packed(records::ClipHead{7, 1}, g, a, rect("S1", {5, 5}, {9, 9}));
    records::ComposeInfo longer = g;
    // The group lists two names but claims three members. The case built from it below supplies
    // three rectangles, so the only thing wrong is the count against the names.
    longer.angleCount = 3;
    records::ComposeInfo negative = g;
    negative.wordCount = -1;
    records::AngleInfo overcounted = a;
    overcounted.count = 3;

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"head cut short", Bytes{1, 0, 0}},
        {"record cut short", Bytes(good.begin(), good.end() - 5)},
        {"bytes after the last record", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"a member count beyond its names", packed(records::ClipHead{7, 1}, longer, a, a, a)},
        {"a member count below 0", packed(records::ClipHead{7, 1}, negative, a, a)},
        {"fewer points than the count", packed(records::ClipHead{1, 1}, overcounted)},
        {"a group announcing more members than follow", packed(records::ClipHead{7, 1}, g, a)},
    };
    // A fresh layer is used for each case so that the total must be 0. The offsets staying at 5
    // show that the refusal comes before they are reset.
    for (const Case& c : cases) {
        write_file(c.bytes);
        TestLayer layer;
        int32_t x = 5, y = 5;
        EXPECT_THROW(layer.Paste_Obj(x, y, 0), platform::Error) << c.what;
        EXPECT_EQ(layer.layerObjM().total, 0) << c.what;
        EXPECT_EQ(x, 5) << c.what;
    }
    // The undamaged bytes must paste, which shows that the cases cut from them fail because of the
    // damage alone.
    write_file(good);
    TestLayer layer;
    paste(layer, 0, 0, 0);
    EXPECT_EQ(layer.layerM().composeCount, 1);
}

TEST_F(Clipboard, TheDocumentCopiesAndPastesInItsCurrentLayer) {
    document::Map_Kivo doc;
    records::AngleInfo a = rect("S", {0, 0}, {10, 10});
    doc.Add_Angle(a);
    doc.GetObj(5, 5, 1.0f);
    doc.Copy_Obj();
    doc.Add_Layer("second");
    // Copying and pasting in different layers works because the record travels through the file,
    // not through the layer.
    doc.mNowLayerM(2);
    int32_t x = 50, y = 60;
    doc.Paste_Obj(x, y, records::kTrue);
    EXPECT_EQ(doc.layerM().angleCount, 1);
    // The rectangle was moved to (50, 60) .. (60, 70), so this point is its centre, and the hit
    // selects it for the deletion that follows.
    doc.GetObj(55, 65, 1.0f);
    EXPECT_EQ(doc.objM().kind, records::ObjAngle);
    doc.Del_Obj();
    EXPECT_EQ(doc.layerObjM().deleted[1], records::kTrue);
}

}  // namespace
