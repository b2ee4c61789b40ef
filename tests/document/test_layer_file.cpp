// The layer block: what inFile writes (live records only, live counts) and
// what outFile reads back (relinking by name, damaged blocks refused whole).
#include <gtest/gtest.h>

#include <functional>

#include "platform/error.h"
#include "test_kvo_support.h"

namespace {

using namespace kvo_test;
using document::Map_angle;
using document::Map_Line;
using document::Map_Word;

// The buffer starts empty because inFile appends, so the result is the layer's block and nothing
// else.
Bytes block_of(const TestLayer& layer) {
    Bytes out;
    layer.inFile(out);
    return out;
}

TEST(LayerFile, NewLayerWritesItsHeaderOnly) {
    TestLayer layer;
    const Bytes block = block_of(layer);
    // The size is given as a plain number as well, since a change to the record layout could alter
    // both sides of the next comparison alike and pass unnoticed there.
    EXPECT_EQ(block.size(), 62u);
    EXPECT_EQ(block, records::pack(records::new_layer_info()));
}

TEST(LayerFile, DeletedEntriesAreLeftOutAndUncounted) {
    TestLayer layer;
    layer.put<Map_angle>(angle("S"));
    // Three rectangles go in and this second one is deleted, so the block must hold S and S2 and
    // count 2.
    records::AngleInfo gone = angle("S1");
    gone.deleted = records::kTrue;
    layer.put<Map_angle>(gone);
    layer.put<Map_angle>(angle("S2", 2));
    layer.put<Map_Line>(line("L", 2));
    // The dead group takes slot 1, which makes com11 group 2 in memory. S2 and L are put with
    // group number 2 to match, and the save has to turn that into 1 once the dead group is
    // dropped.
    records::ComposeInfo dead = group("com1", {"x"});
    dead.deleted = records::kTrue;
    layer.plant_group(dead);
    layer.plant_group(group("com11", {"L"}, {"S2"}));

    // Counts of the live entries; records in the order groups, rectangles,
    // ..., polylines; the members written with their group's number in the
    // file (the live group 2 is the file's group 1).
    records::LayerInfo head = layer.layerM();
    // Just the three counts are set by hand; the rest of the header is expected exactly as the
    // layer holds it.
    head.angleCount = 2;
    head.lineCount = 1;
    head.composeCount = 1;
    const Bytes expected = Packer()
                               .add(head)
                               .add(group("com11", {"L"}, {"S2"}))
                               .add(angle("S"))
                               .add(angle("S2", 1))
                               .add(line("L", 1))
                               .bytes();
    EXPECT_EQ(block_of(layer), expected);
}

TEST(LayerFile, AppendsAtTheEndOfTheFileBytes) {
    TestLayer layer;
    Bytes out = {1, 2, 3};
    layer.inFile(out);
    // 3 bytes already there plus the 62 of a new layer's block. This is an ASSERT because the next
    // check takes iterators up to the third byte, which must exist.
    ASSERT_EQ(out.size(), 65u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{1, 2, 3}));
}

TEST(LayerFile, ReadReplacesTheLayerAndMovesPastTheBlock) {
    TestLayer source;
    source.put<Map_angle>(angle("S"));
    source.put<Map_Word>(word("w", "ab"));
    Bytes file = {9, 9};
    source.inFile(file);
    // Taken before the extra byte is added, so it marks the end of the block and not of the file.
    const size_t blockEnd = file.size();
    file.push_back(7);  // whatever follows is not read

    TestLayer layer;
    // A polyline that the block does not contain: it must be gone after the read, which shows that
    // the read replaces the content and does not add to it.
    layer.put<Map_Line>(line("old"));
    // The block starts after the two leading 9s. outFile takes the position by reference and moves
    // it on, so a caller can read what follows from there.
    size_t pos = 2;
    layer.outFile(file, pos);
    EXPECT_EQ(pos, blockEnd);
    EXPECT_EQ(layer.count<Map_Line>(), 0);
    ASSERT_EQ(layer.count<Map_angle>(), 1);
    ASSERT_EQ(layer.count<Map_Word>(), 1);
    EXPECT_EQ(layer.record<Map_angle>(1), angle("S"));
    EXPECT_EQ(layer.record<Map_Word>(1), word("w", "ab"));
    EXPECT_EQ(layer.layerM().angleCount, 1);
    EXPECT_EQ(layer.layerM().lineCount, 0);
    // The read draws the layer too: a recording exists although the test never calls DrawerLayer.
    EXPECT_NE(layer.recording(), platform::kNoHandle);
}

// Group numbers are found again by name: the later group wins, objects of one
// name join together, an unlisted object keeps its number, and a number
// beyond the groups leaves the object ungrouped.
TEST(LayerFile, MembersAreRelinkedByName) {
    // The header announces 4 polylines, 1 rectangle and 2 groups. The group numbers stored in the
    // members are mostly wrong on purpose, such as 9 and 7 with two groups, so a right result can
    // only come from the name lists.
    const Bytes block = Packer()
                            .add(layer_info("a", 4, 1, 2))
                            .add(group("g1", {"L1", "L2"}))
                            .add(group("g2", {"L2"}, {"S"}))
                            .add(angle("S", 9))
                            .add(line("L1", 7))
                            .add(line("L2", 1))
                            .add(line("L2", 0))
                            .add(line("Lx", 1))
                            .bytes();
    TestLayer layer;
    size_t pos = 0;
    layer.outFile(block, pos);
    EXPECT_EQ(layer.record<Map_angle>(1).groupIndex, 2);
    EXPECT_EQ(layer.record<Map_Line>(1).groupIndex, 1);
    // L2 is listed by g1 and g2, and its two polylines are stored with 1 and 0. Both end at 2, so
    // for a listed name the stored number has no influence.
    EXPECT_EQ(layer.record<Map_Line>(2).groupIndex, 2);
    EXPECT_EQ(layer.record<Map_Line>(3).groupIndex, 2);
    EXPECT_EQ(layer.record<Map_Line>(4).groupIndex, 1);  // listed by no group: kept
}

TEST(LayerFile, ANumberBeyondTheGroupsBecomesUngrouped) {
    const Bytes block = Packer()
                            .add(layer_info("a", 2, 0, 1))
                            .add(group("g1", {"L1"}))
                            .add(line("L1", 0))
                            .add(line("ghost", 3))
                            .bytes();
    TestLayer layer;
    size_t pos = 0;
    layer.outFile(block, pos);
    // L1 is stored as ungrouped, but g1 lists it and that decides. The other polyline is in no
    // list and its 3 exceeds the single group, so it falls back to 0.
    EXPECT_EQ(layer.record<Map_Line>(1).groupIndex, 1);
    EXPECT_EQ(layer.record<Map_Line>(2).groupIndex, 0);
    // Ungrouped, it is listed and drawn again.
    EXPECT_EQ(layer.layerObjM().listed, 2);
}

TEST(LayerFile, OddFlagsAreReadAsTrueSoASaveStaysConsistent) {
    records::AngleInfo odd = angle("S1");
    // Nonzero values other than kTrue. Kept as they are, such a flag could pass for deleted in one
    // test and for live in another, and the saved count would then differ from the records
    // written.
    odd.deleted = 1;
    odd.opaque = 5;
    records::ComposeInfo g = group("g1", {});
    g.visible = 2;
    records::LayerInfo head = layer_info("a", 0, 2, 1);
    head.visible = 1;
    const Bytes block = Packer().add(head).add(g).add(angle("S")).add(odd).bytes();
    TestLayer layer;
    size_t pos = 0;
    layer.outFile(block, pos);
    // The deleted rectangle still has its place as number 2 after the read; it is the next save
    // that leaves it out.
    EXPECT_EQ(layer.record<Map_angle>(2).deleted, records::kTrue);
    EXPECT_EQ(layer.record<Map_angle>(2).opaque, records::kTrue);
    EXPECT_EQ(layer.group(1).visible, records::kTrue);
    EXPECT_EQ(layer.layerM().visible, records::kTrue);

    // Written again, the count and the records agree.
    records::LayerInfo again = layer.layerM();
    // Two rectangles were read and one is deleted, so the new block counts 1.
    again.angleCount = 1;
    // The group is taken from the layer, not from g, because its visible flag has become kTrue and
    // g still holds 2.
    EXPECT_EQ(block_of(layer), Packer().add(again).add(layer.group(1)).add(angle("S")).bytes());
}

// One case of the damaged-block test: the text serves both in the failure message and, with its
// signs replaced, as the test's name.
struct DamagedBlock {
    const char* what;
    // A function, so the block is built while its own test runs and not when the cases are
    // registered.
    std::function<Bytes()> make;
};

// One group listing one polyline, with header counts that agree.
Bytes good_block() {
    return Packer().add(layer_info("a", 1, 0, 1)).add(group("g", {"L"})).add(line("L")).bytes();
}

class LayerFileDamaged : public ::testing::TestWithParam<DamagedBlock> {};

// Damage may sit in the last record, after the header and groups have been read without trouble.
// The layer can only stay unchanged if the whole block is checked before any of it is taken over.
TEST_P(LayerFileDamaged, IsRefusedAndTheLayerStays) {
    TestLayer layer;
    layer.put<Map_angle>(angle("keep"));
    const records::LayerInfo before = layer.layerM();
    const Bytes block = GetParam().make();
    size_t pos = 0;
    EXPECT_THROW(layer.outFile(block, pos), platform::Error) << GetParam().what;
    // The position must not move either, so a refused block leaves the caller where it was.
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(layer.layerM(), before);
    ASSERT_EQ(layer.count<Map_angle>(), 1);
    EXPECT_EQ(layer.record<Map_angle>(1).name, "keep");
}

// Apart from the truncated case, each block has a single field set wrong, so a case that is not
// refused points to the check for that field.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerFileDamaged,
    ::testing::Values(
        DamagedBlock{"truncated", [] {
                         Bytes b = good_block();
                         // One byte less cuts into the polyline, the last record; everything
                         // before it is complete.
                         b.pop_back();
                         return b;
                     }},
        DamagedBlock{"negative count", [] { return Packer().add(layer_info("a", -1, 0, 0)).bytes(); }},
        DamagedBlock{"negative groups", [] { return Packer().add(layer_info("a", 0, 0, -3)).bytes(); }},
        DamagedBlock{"count beyond the bytes",
                     [] { return Packer().add(layer_info("a", 0x7FFFFFFF, 0, 0)).add(line("L")).bytes(); }},
        DamagedBlock{"box of three corners",
                     [] {
                         records::ComposeInfo g = group("g", {"L"});
                         g.box = pts({{0, 0}, {1, 1}, {2, 2}});
                         return Packer().add(layer_info("a", 1, 0, 1)).add(g).add(line("L")).bytes();
                     }},
        DamagedBlock{"box 1..2",
                     [] {
                         records::ComposeInfo g = group("g", {"L"});
                         // Two corners, the right number, but the array starts at 1. Code that
                         // reads corners 0 and 1 would miss the first and run outside the bounds.
                         g.box = records::VbArray<PtInfo>::of(1, {PtInfo{0, 0}, PtInfo{1, 1}});
                         return Packer().add(layer_info("a", 1, 0, 1)).add(g).add(line("L")).bytes();
                     }},
        DamagedBlock{"no box",
                     [] {
                         records::ComposeInfo g = group("g", {"L"});
                         // An array without dimensions, unlike the wrongly sized ones above: there
                         // is no corner to read at all.
                         g.box = {};
                         return Packer().add(layer_info("a", 1, 0, 1)).add(g).add(line("L")).bytes();
                     }},
        DamagedBlock{"names shorter than the count",
                     [] {
                         records::ComposeInfo g = group("g", {"L"});
                         // One name is present and two are claimed, so a loop up to the count
                         // would read past the names.
                         g.lineCount = 2;
                         return Packer().add(layer_info("a", 1, 0, 1)).add(g).add(line("L")).bytes();
                     }},
        DamagedBlock{"member names never dimensioned",
                     [] {
                         records::ComposeInfo g = group("g", {}, {"S"});
                         // The names are removed after the group was made with one rectangle, so
                         // its count stays behind without an array.
                         g.angleNames = {};
                         return Packer().add(layer_info("a", 0, 0, 1)).add(g).bytes();
                     }},
        DamagedBlock{"negative member count",
                     [] {
                         records::ComposeInfo g = group("g", {});
                         g.wordCount = -1;
                         return Packer().add(layer_info("a", 0, 0, 1)).add(g).bytes();
                     }},
        DamagedBlock{"points count above its array",
                     [] {
                         records::LineInfo l = line("L");
                         // The points array is left as line made it; the raised count alone is the
                         // damage.
                         l.count = 4;
                         return Packer().add(layer_info("a", 1, 0, 0)).add(l).bytes();
                     }},
        DamagedBlock{"negative points count",
                     [] {
                         records::LineInfo l = line("L");
                         l.count = -2;
                         return Packer().add(layer_info("a", 1, 0, 0)).add(l).bytes();
                     }},
        DamagedBlock{"text counting more points than it holds", [] {
                         records::WordInfo w = word("w", "abc");
                         w.count = 9;
                         records::LayerInfo l = layer_info("a", 0, 0, 0);
                         // layer_info takes the counts of polylines, rectangles and groups only,
                         // so the text is counted here. Without this the text record would not be
                         // read and its damage not met.
                         l.wordCount = 1;
                         return Packer().add(l).add(w).bytes();
                     }}),
    [](const ::testing::TestParamInfo<DamagedBlock>& info) {
        std::string n = info.param.what;
        // Test names may hold only letters, digits and underscores, so "box 1..2" becomes
        // "box_1__2". The texts must stay different after this, as names may not repeat. The cast
        // is needed because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
