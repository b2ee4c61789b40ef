// The document file: exact bytes of what SaveAsKivo writes, compaction and
// relinking through a save and reopen, the progress and pauses of OpenKivo,
// and damaged or foreign files refused without touching the document.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <filesystem>
#include <functional>

#include "platform/error.h"
#include "platform/events.h"
#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "test_kvo_support.h"

namespace {

using namespace kvo_test;
using doc_test::ProgressProbe;
namespace gdi = platform::gdi;

// Checks what becomes of a document on its way through a file and back. Each test has its own
// temporary folder, where saved writes a document and returns its bytes, and open_bytes opens
// bytes that a test has made. Packer joins records without reordering them, so they must be added
// as the file holds them: header, base map, then for each layer its record, groups and objects.
// Snapshots before and after a call show whether a document was touched. Damaged files come from a
// table that runs through one test body, and ProgressProbe watches the progress box.
class KvoFile : public ::testing::Test {
protected:
    // The folder is removed with the fixture, so different tests can use the same file names
    // without meeting.
    std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

    // A second save under the same name replaces the first file, so tests that save twice and need
    // both files pass different names.
    Bytes saved(const document::Map_Kivo& doc, const std::string& name = "doc.KVO") const {
        doc.SaveAsKivo(path(name));
        return read_file(path(name));
    }

    // Opens the bytes as a file into doc.
    int32_t open_bytes(document::Map_Kivo& doc, const Bytes& bytes, platform::PictureBox* box = nullptr) {
        // Writes over the in.KVO of an earlier call. The damaged-file test looks for this name in
        // the error text.
        write_file(path("in.KVO"), bytes);
        return doc.OpenKivo(path("in.KVO"), box);
    }

    // Everything of a document a reader could have changed.
    struct Snapshot {
        records::KivoInfo header;
        records::BmapInfo bmap;
        std::vector<records::LayerObjList> lists;
        int32_t current = 0;
        // The defaulted comparison goes through all members, so a field added to Snapshot is
        // compared without further work.
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    // A list can be read for the current layer alone, so the walk makes each layer current in
    // turn, deleted ones too, and then restores the number. That is why doc is not const. Setting
    // the number also clears the document's copy of the selection, which is not restored.
    static Snapshot snapshot(document::Map_Kivo& doc) {
        Snapshot s;
        s.header = doc.kivoM();
        s.bmap = doc.bmapM();
        s.current = doc.mNowLayerM();
        for (int32_t i = 1; i <= s.header.layerCount; ++i) {
            doc.mNowLayerM(i);
            s.lists.push_back(doc.layerObjM());
        }
        doc.mNowLayerM(s.current);
        return s;
    }

    // A document of every kind of content: layers live, deleted and hidden,
    // deleted objects, a text in Chinese and a base map.
    void fill(document::Map_Kivo& doc) {
        // Add_Layer does not switch, so the objects below go into layer 1 until mNowLayerM(2).
        doc.Add_Layer("道路");
        doc.Add_Layer("gone");
        doc.Add_Layer("hidden");
        records::KivoInfo h = doc.kivoM();
        h.name = "地图";
        h.scale = 5000.0f;
        h.width = 800.0f;
        h.height = 600.0f;
        doc.kivoM(h);
        records::AngleInfo a = angle("S");
        doc.Add_Angle(a);
        // The first call left the name S in the record, so this one asks for S again and gets S1.
        // Deleting object 1 then leaves S1 as the live rectangle.
        doc.Add_Angle(a);
        doc.Del_Angle(1, 0);
        records::LineInfo l = line("L");
        doc.Add_Line(l);
        doc.mNowLayerM(2);
        records::WordInfo w = word("w", "ab");
        w.text = "中文";
        // Counts characters and not bytes: the two characters take six bytes in UTF-8 but need two
        // points.
        w.count = 2;
        w.points = pts({{5, 5}, {25, 5}});
        doc.Add_Word(w);
        // The outcome is layers 1 and 2 live, 3 deleted, and 4 live but hidden. A hidden layer is
        // saved, a deleted one is left out, so the file has three layers.
        doc.Del_Layer(3);
        doc.mNowLayerM(4);
        records::LayerInfo li = doc.layerM();
        li.visible = records::kFalse;
        doc.layerM(li);
        const Bytes bmp = picture_file(4, 3, Qt::red);
        write_file(path("base.bmp"), bmp);
        doc.AddBmap(path("base.bmp"), records::BmapTile);
    }

    QTemporaryDir dir_;
};

TEST_F(KvoFile, NewDocumentIs235Bytes) {
    document::Map_Kivo doc;
    const Bytes file = saved(doc);
    ASSERT_EQ(file.size(), 235u);
    // The header is written with its arrays 1..1 (112 bytes), then the base
    // map without picture (61) and the one layer block (62).
    EXPECT_EQ(file, Packer()
                        .add(header_of({"layer01"}))
                        .add(records::no_bmap_info())
                        .add(records::new_layer_info())
                        .bytes());
}

TEST_F(KvoFile, SaveReopenSaveGivesTheSameBytes) {
    document::Map_Kivo doc;
    fill(doc);
    const Bytes first = saved(doc, "a.KVO");
    document::Map_Kivo again;
    ASSERT_EQ(again.OpenKivo(path("a.KVO"), nullptr), 1);
    // The first save has already dropped the deleted parts, so the second has nothing left to
    // compact. A difference here would mean that reading and writing disagree about some field.
    EXPECT_EQ(saved(again, "b.KVO"), first);
}

TEST_F(KvoFile, SavingLeavesTheDocumentAsItWas) {
    document::Map_Kivo doc;
    fill(doc);
    const Snapshot before = snapshot(doc);
    saved(doc);
    EXPECT_EQ(snapshot(doc), before);
    // Compaction happens on the way to the file. The open document keeps its deleted layer, so the
    // layer numbers in use stay valid after a save.
    EXPECT_EQ(doc.kivoM().layerCount, 4);
}

TEST_F(KvoFile, DeletedLayersAndObjectsAreCompacted) {
    document::Map_Kivo doc;
    fill(doc);
    saved(doc);
    document::Map_Kivo back;
    ASSERT_EQ(back.OpenKivo(path("doc.KVO"), nullptr), 1);
    const records::KivoInfo h = back.kivoM();
    // Four layers less the deleted one. The header arrays are cut to 1..3 as well, and the old
    // layer 4 takes its hidden flag along to number 3.
    ASSERT_EQ(h.layerCount, 3);
    EXPECT_EQ(h.layerNames.lower(), 1);
    EXPECT_EQ(h.layerNames.upper(), 3);
    EXPECT_EQ(h.layerNames[2], "道路");
    EXPECT_EQ(h.layerNames[3], "hidden");  // the old layer 4
    EXPECT_EQ(h.layerVisible[3], records::kFalse);
    EXPECT_EQ(h.name, "地图");
    EXPECT_EQ(h.scale, 5000.0f);

    // Layer 1 kept the live rectangle (renumbered 1) and the polyline.
    const records::LayerObjList list = back.layerObjM();
    ASSERT_EQ(list.total, 2);
    EXPECT_EQ(list.kind[1], records::ObjAngle);
    EXPECT_EQ(list.name[1], "S1");
    EXPECT_EQ(list.kind[2], records::ObjLine);
    back.mNowLayerM(2);
    EXPECT_EQ(selected<records::WordInfo>(back, records::ObjWord, 1).text, "中文");
    EXPECT_EQ(back.bmapM(), doc.bmapM());
}

// The layer's group 1 is deleted, group 2 lives; its member was written with
// group number 2 and finds group 1 again by its name.
TEST_F(KvoFile, GroupsAreRenumberedAndMembersRelinked) {
    records::ComposeInfo dead = group("com1", {"L1"});
    // Both groups list L1. The deleted one must not claim the line on opening, or it would end up
    // in group 1.
    dead.deleted = records::kTrue;
    const Bytes fixture = Packer()
                              .add(header_of({"layer01"}))
                              .add(records::no_bmap_info())
                              .add(layer_info("layer01", 1, 0, 2))
                              .add(dead)
                              .add(group("com11", {"L1"}))
                              .add(line("L1", 2))
                              .bytes();
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, fixture), 1);
    // In memory the deleted group still takes up number 1, so the line belongs to 2. The save
    // leaves that group out, com11 becomes the file's group 1, and the line has to be written with
    // 1.
    EXPECT_EQ(selected<records::LineInfo>(doc, records::ObjLine, 1).groupIndex, 2);

    // The member is written with the number of its group in the file.
    const Bytes expected = Packer()
                               .add(header_of({"layer01"}))
                               .add(records::no_bmap_info())
                               .add(layer_info("layer01", 1, 0, 1))
                               .add(group("com11", {"L1"}))
                               .add(line("L1", 1))
                               .bytes();
    EXPECT_EQ(saved(doc), expected);

    document::Map_Kivo back;
    ASSERT_EQ(back.OpenKivo(path("doc.KVO"), nullptr), 1);
    EXPECT_EQ(selected<records::LineInfo>(back, records::ObjLine, 1).groupIndex, 1);
    EXPECT_EQ(selected<records::ComposeInfo>(back, records::ObjCompose, 1).name, "com11");
}

// Documents whose groups were thinned out before saving: an earlier group
// ungrouped or deleted, a member of a later one renamed. Every object is
// written with the number of its group in the file, so the file reopens to
// the same groups and saves again to the same bytes.
TEST_F(KvoFile, ThinnedOutGroupsSaveReopenAndSaveToTheSameBytes) {
    struct Case {
        const char* what;
        bool deleteFirst;  // delete the first group's objects with it, else ungroup it
        bool rename;       // rename the later group's member
    };
    for (const Case& c : {Case{"ungrouped, member renamed", false, true},
                          Case{"deleted, member renamed", true, true},
                          Case{"ungrouped", false, false}}) {
        SCOPED_TRACE(c.what);
        // L1 is in the first group, L2 and L3 are in the second. Once the first is gone, the file
        // holds one group, and both L2 and L3 must be written with 1 instead of 2.
        const Bytes fixture = Packer()
                                  .add(header_of({"layer01"}))
                                  .add(records::no_bmap_info())
                                  .add(layer_info("layer01", 3, 0, 2))
                                  .add(group("com1", {"L1"}))
                                  .add(group("com11", {"L2", "L3"}))
                                  .add(line("L1", 1))
                                  .add(line("L2", 2))
                                  .add(line("L3", 2))
                                  .bytes();
        document::Map_Kivo doc;
        ASSERT_EQ(open_bytes(doc, fixture), 1);
        if (c.deleteFirst) {
            // Del_Obj works on the selection, so the group is selected first. Its line L1 is
            // deleted with it.
            records::ObjInfo sel = doc.objM();
            sel.kind = records::ObjCompose;
            sel.index = 1;
            doc.objM(sel);
            doc.Del_Obj();
        } else {
            // Ungrouping keeps L1 as a line without a group, so here the file holds three lines
            // and not two.
            doc.Dis_compose(1, 1);
        }
        if (c.rename) {
            // Takes the line away from L3, the name its group was stored with, so that the case
            // does not rest on finding the member by that name.
            records::LineInfo l = selected<records::LineInfo>(doc, records::ObjLine, 3);
            l.name = "renamed";
            doc.Mody_Line(3, l, 1);
        }
        // Thinning out does not renumber anything in memory: the later group is still number 2
        // until the file is written.
        ASSERT_EQ(selected<records::LineInfo>(doc, records::ObjLine, 3).groupIndex, 2);

        const Bytes first = saved(doc, "first.KVO");
        document::Map_Kivo back;
        ASSERT_EQ(back.OpenKivo(path("first.KVO"), nullptr), 1);
        // The later group is the file's group 1, with both its members.
        const int32_t l3 = c.deleteFirst ? 2 : 3;
        EXPECT_EQ(selected<records::LineInfo>(back, records::ObjLine, l3 - 1).groupIndex, 1);
        EXPECT_EQ(selected<records::LineInfo>(back, records::ObjLine, l3).groupIndex, 1);
        if (!c.deleteFirst) {
            EXPECT_EQ(selected<records::LineInfo>(back, records::ObjLine, 1).groupIndex, 0);
        }
        EXPECT_EQ(saved(back, "second.KVO"), first);
    }
}

// Texts whose bytes name no character in the code page (FF FF, a lone lead
// byte 81, a pair that names nothing) are written back as they were read.
TEST_F(KvoFile, BytesThatAreNoCharactersSaveReopenAndSaveUnchanged) {
    auto raw = [](std::initializer_list<int> bytes) {
        std::string s;
        for (int b : bytes) s += static_cast<char>(b);
        return s;
    };
    // The strings are packed as bytes: the fixture is made with the names and
    // texts in place of same-length markers, then the markers are replaced.
    struct Field {
        std::string marker, bytes;
    };
    // Marker #2 is two bytes long but stands for one, so the loop below replaces the stored length
    // together with the text, and erases and inserts instead of writing over the bytes.
    const std::vector<Field> fields = {
        {"#1", raw({0xFF, 0xFF})},       {"#2", raw({0x81})},
        {"#3xx", raw({0xB5, 0xD8, 0x81, 0x41})},  // 地 and then 丂: valid, for contrast
        {"#4", raw({0xA2, 0xA0})},       {"#5", raw({0x41, 0x81})},
    };
    records::WordInfo w = word("#1", "#3xx");
    w.fontName = "#4";
    w.spareS1 = "#5";
    records::LineInfo l = line("#2");
    // The layer has the same marker in the header and in its own record, because a file in which
    // the two names differ is refused. The loop replaces both.
    records::KivoInfo h = header_of({"#1"});
    h.name = "#2";
    records::LayerInfo li = layer_info("#1", 1, 0, 0);
    // The counts in the layer record tell the reader what follows: one line and one text.
    li.wordCount = 1;
    Bytes fixture = Packer().add(h).add(records::no_bmap_info()).add(li).add(l).add(w).bytes();
    for (const Field& f : fields) {
        // Each marker is stored as its length, then its bytes: both are replaced.
        const std::string stored = std::string(1, char(f.marker.size())) + '\0' + f.marker;
        // A stored string starts with a two-byte length, low byte first; the high byte is 0 for
        // strings this short. Marker #1 is stored as 02 00 23 31 and becomes 02 00 FF FF.
        const std::string with = std::string(1, char(f.bytes.size())) + '\0' + f.bytes;
        ASSERT_EQ(stored.size(), with.size() + (f.marker.size() - f.bytes.size()));
        // The size is read again in each round, as a replacement can shorten the fixture, and the
        // bound keeps std::equal inside it. After a replacement the scan goes on behind the new
        // bytes, so they are not searched again.
        for (size_t at = 0; at + stored.size() <= fixture.size();) {
            if (std::equal(stored.begin(), stored.end(), fixture.begin() + static_cast<std::ptrdiff_t>(at))) {
                fixture.erase(fixture.begin() + static_cast<std::ptrdiff_t>(at),
                              fixture.begin() + static_cast<std::ptrdiff_t>(at + stored.size()));
                fixture.insert(fixture.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
                at += with.size();
            } else {
                ++at;
            }
        }
    }
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, fixture), 1);
    // The text shows its valid characters.
    EXPECT_EQ(selected<records::WordInfo>(doc, records::ObjWord, 1).text.substr(0, 3), "地");
    // Text has another encoding in memory than in the file: 地 is B5 D8 in the file and three bytes
    // in the record. Bytes that name no character have to survive both conversions.
    EXPECT_EQ(saved(doc, "first.KVO"), fixture);
    document::Map_Kivo back;
    ASSERT_EQ(back.OpenKivo(path("first.KVO"), nullptr), 1);
    EXPECT_EQ(saved(back, "second.KVO"), fixture);
}

// The files the program ships are written back byte for byte.
TEST_F(KvoFile, TheSampleMapSavesToItsOwnBytes) {
    const Bytes sample = read_file(TERRAVOSS_SAMPLE_MAP);
    // Tells a sample that could not be read from one that OpenKivo refuses.
    ASSERT_FALSE(sample.empty());
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, sample), 1);
    // Holds for a sample without deleted layers or groups, since a save leaves those out.
    EXPECT_EQ(saved(doc), sample);
}

TEST_F(KvoFile, RenamedMemberKeepsItsWrittenGroupNumber) {
    const Bytes fixture = Packer()
                              .add(header_of({"layer01"}))
                              .add(records::no_bmap_info())
                              .add(layer_info("layer01", 1, 0, 1))
                              .add(group("com1", {"old name"}))
                              .add(line("L1", 1))
                              .bytes();
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, fixture), 1);
    // The group lists "old name", which no line bears. The search by name finds nothing, and the
    // line keeps the 1 it was written with instead of losing its group.
    EXPECT_EQ(selected<records::LineInfo>(doc, records::ObjLine, 1).groupIndex, 1);
}

TEST_F(KvoFile, TrailingBytesAreIgnored) {
    document::Map_Kivo source;
    records::AngleInfo a = angle("S");
    source.Add_Angle(a);
    Bytes file = saved(source);
    const Bytes exact = file;
    file.insert(file.end(), {1, 2, 3, 4, 5});
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, file), 1);
    // The five extra bytes are not kept with the document, so the next save gives the file without
    // them.
    EXPECT_EQ(saved(doc), exact);
}

TEST_F(KvoFile, MissingFileGivesZeroAndCreatesNothing) {
    document::Map_Kivo doc;
    // A missing file is answered with 0 and not with an exception.
    EXPECT_EQ(doc.OpenKivo(path("none.KVO"), nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(path("none.KVO")));
}

TEST_F(KvoFile, ForeignFilesGiveZeroAndChangeNothing) {
    // The magic is compared exactly: kvo008 differs from KVO008 in letter case, KVO007 in the last
    // digit, and both are refused.
    records::KivoInfo lower = header_of({"layer01"});
    lower.magic = "kvo008";
    records::KivoInfo older = header_of({"layer01"});
    older.magic = "KVO007";
    // Besides the two wrong magics there are files that end before a whole one: no bytes at all,
    // half a length, and a length of FFFF with three characters behind it. The picture is a file
    // of another format.
    const std::vector<Bytes> files = {
        Packer().add(lower).add(records::no_bmap_info()).add(records::new_layer_info()).bytes(),
        Packer().add(older).add(records::no_bmap_info()).add(records::new_layer_info()).bytes(),
        Bytes{},
        Bytes{0x06},
        Bytes{0xFF, 0xFF, 'K', 'V', 'O'},
        picture_file(2, 2, Qt::blue),
    };
    for (const Bytes& f : files) {
        document::Map_Kivo doc;
        records::AngleInfo a = angle("S");
        // With an object of its own the document differs from a new one, so a reset by OpenKivo
        // would show in the snapshot.
        doc.Add_Angle(a);
        const Snapshot before = snapshot(doc);
        EXPECT_EQ(open_bytes(doc, f), 0);
        EXPECT_EQ(snapshot(doc), before);
    }
}

TEST_F(KvoFile, EveryTruncationIsRefusedWithoutChangingTheDocument) {
    document::Map_Kivo source;
    fill(source);
    const Bytes whole = saved(source);
    document::Map_Kivo doc;
    records::LineInfo l = line("mine");
    doc.Add_Line(l);
    const Snapshot before = snapshot(doc);
    for (size_t n = 0; n < whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        // The magic takes 8 bytes, two for its length and six characters. A shorter file is
        // answered with 0 like a foreign one; from 8 bytes on it counts as a document, and a
        // missing rest throws.
        if (n < 8) {
            EXPECT_EQ(open_bytes(doc, cut), 0) << n;  // the magic itself is cut
        } else {
            EXPECT_THROW(open_bytes(doc, cut), platform::Error) << n;
        }
    }
    // One document goes through all the refused openings, so a change left by one of the cuts
    // would show here.
    EXPECT_EQ(snapshot(doc), before);
}

// A function and not ready bytes, so the records are built when the case runs and not while the
// table is set up at program start. The text in what also becomes the name of the case.
struct DamagedFile {
    const char* what;
    std::function<Bytes()> make;
};

// Puts blank layers named layer01 behind the header. A case can ask for as many blocks as its
// header claims: the one with layerCount 3 passes 3, so that its file does not run short of layers
// as well.
Bytes with_header(const records::KivoInfo& h, int blocks = 1) {
    Packer p;
    p.add(h).add(records::no_bmap_info());
    for (int i = 0; i < blocks; ++i) p.add(records::new_layer_info());
    return p.bytes();
}

// Adds WithParamInterface and not TestWithParam, because KvoFile already derives from
// ::testing::Test and a second such base would clash.
class KvoFileDamaged : public KvoFile, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(KvoFileDamaged, IsRefusedWithAClearError) {
    document::Map_Kivo doc;
    records::AngleInfo a = angle("S");
    doc.Add_Angle(a);
    const Snapshot before = snapshot(doc);
    try {
        open_bytes(doc, GetParam().make());
        ADD_FAILURE() << GetParam().what << ": opened";
    } catch (const platform::Error& e) {
        // The message has to name the file that failed. An exception of another type is not caught
        // here and fails the test.
        EXPECT_NE(std::string(e.what()).find("in.KVO"), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(doc), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KvoFileDamaged,
    ::testing::Values(
        DamagedFile{"no layers",
                    [] {
                        records::KivoInfo h = header_of({});
                        return with_header(h, 0);
                    }},
        DamagedFile{"negative layer count",
                    [] {
                        records::KivoInfo h = header_of({"layer01"});
                        h.layerCount = -1;
                        return with_header(h);
                    }},
        DamagedFile{"layer count beyond the bytes",
                    [] {
                        records::KivoInfo h = header_of({"layer01"});
                        // Two billion layers are claimed and one follows. The refusal must be a
                        // platform::Error: running out of memory over such a count would fail the
                        // test.
                        h.layerCount = 2000000000;
                        return with_header(h);
                    }},
        DamagedFile{"arrays shorter than the layers",
                    [] {
                        records::KivoInfo h = header_of({"a", "b"});
                        // The arrays run from 1 to 2, so there is no entry for the third layer
                        // that the count claims.
                        h.layerCount = 3;
                        return with_header(h, 3);
                    }},
        DamagedFile{"name disagreeing with the layer",
                    [] {
                        // The header says "other" while the layer record says "layer01".
                        records::KivoInfo h = header_of({"other"});
                        return with_header(h);
                    }},
        DamagedFile{"visible flag disagreeing with the layer",
                    [] {
                        records::KivoInfo h = header_of({"layer01"});
                        h.layerVisible[1] = 0;
                        return with_header(h);
                    }},
        DamagedFile{"arrays never dimensioned",
                    [] {
                        records::KivoInfo h = header_of({"layer01"});
                        // An array without dimensions has no bounds, so it holds no entry for
                        // layer 1.
                        h.layerNames2 = {};
                        return with_header(h);
                    }},
        DamagedFile{"no live layer",
                    [] {
                        records::KivoInfo h = header_of({"layer01"});
                        h.layerDeleted[1] = records::kTrue;
                        // The layer record agrees with the header that the layer is deleted, so
                        // the refusal comes from the lack of a live layer and not from differing
                        // flags.
                        records::LayerInfo l = records::new_layer_info();
                        l.deleted = records::kTrue;
                        return Packer().add(h).add(records::no_bmap_info()).add(l).bytes();
                    }},
        DamagedFile{"damaged base map",
                    [] {
                        records::BmapInfo b = records::no_bmap_info();
                        b.bytes = records::VbArray<uint8_t>::of(1, {1, 2, 3});
                        Bytes bytes = Packer().add(header_of({"layer01"})).add(b).bytes();
                        // A base map record without picture takes 61 bytes, so cutting 20 off the
                        // end damages this record and leaves the header whole.
                        bytes.resize(bytes.size() - 20);
                        return bytes;
                    }},
        DamagedFile{"damaged layer block",
                    [] {
                        records::LineInfo l = line("L");
                        // The count says 99 while the point array keeps its size, so the two
                        // disagree.
                        l.count = 99;
                        return Packer()
                            .add(header_of({"layer01"}))
                            .add(records::no_bmap_info())
                            .add(layer_info("layer01", 1, 0, 0))
                            .add(l)
                            .bytes();
                    }},
        DamagedFile{"magic followed by garbage",
                    [] {
                        // The length 6 and KVO008 get the file past the check that answers 0. What
                        // follows makes no header, so this has to throw.
                        Bytes b = {6, 0, 'K', 'V', 'O', '0', '0', '8'};
                        b.insert(b.end(), 40, 0xEE);
                        return b;
                    }}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) {
        // GoogleTest allows letters, digits and underscores in the name of a case: "no layers"
        // runs as no_layers. The texts must stay distinct after this change, as two cases cannot
        // share a name.
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(KvoFile, OddFlagsOfLayersAreReadAsTrue) {
    records::KivoInfo h = header_of({"a", "b"});
    h.layerVisible[2] = 1;
    records::LayerInfo la = layer_info("a", 0, 0, 0);
    records::LayerInfo lb = layer_info("b", 0, 0, 0);
    // The same 1 stands in header and layer, so they agree and the file is accepted. Both are
    // turned into kTrue on reading, which lets other code compare with kTrue.
    lb.visible = 1;
    const Bytes fixture = Packer().add(h).add(records::no_bmap_info()).add(la).add(lb).bytes();
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, fixture), 1);
    EXPECT_EQ(doc.kivoM().layerVisible[2], records::kTrue);
    doc.mNowLayerM(2);
    EXPECT_EQ(doc.layerM().visible, records::kTrue);
}

TEST_F(KvoFile, BaseMapSizesFromTheFileDoNotSizeTheBitmap) {
    records::BmapInfo b = records::no_bmap_info();
    const Bytes bmp = picture_file(4, 3, Qt::green);
    b.hasMap = records::kTrue;
    b.byteCount = static_cast<int32_t>(bmp.size());
    b.bytes = records::VbArray<uint8_t>::of(1, bmp);
    // The record claims 100000 pixels a side for a picture of 4 by 3. The claim is kept in the
    // record, but the bitmap takes the picture's own size; at four bytes a pixel the claimed one
    // would need 40 GB.
    b.width = b.height = b.origWidth = b.origHeight = 100000;
    const Bytes fixture = Packer().add(header_of({"layer01"})).add(b).add(records::new_layer_info()).bytes();
    TestKivo doc;
    ASSERT_EQ(open_bytes(doc, fixture), 1);
    EXPECT_EQ(doc.bmapM().width, 100000);
    EXPECT_EQ(gdi::bitmap_size(doc.base_map().memory_bitmap()), (gdi::Size{4, 3}));
}

// ---- saving failures -------------------------------------------------------

TEST_F(KvoFile, AFailedSaveKeepsThePreviousFile) {
    document::Map_Kivo doc;
    const Bytes old = saved(doc);
    // A name longer than a stored string can hold fails in the middle of
    // packing.
    records::LayerInfo l = doc.layerM();
    // The length of a stored string has two bytes and ends at 65535, so 70000 characters cannot be
    // written.
    l.name = l.name2 = std::string(70000, 'x');
    doc.layerM(l);
    EXPECT_THROW(doc.SaveAsKivo(path("doc.KVO")), platform::Error);
    EXPECT_EQ(read_file(path("doc.KVO")), old);
    // Hidden files are counted too, so a temporary file left behind by the failed save would be
    // noticed next to doc.KVO.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(KvoFile, SavingIntoAMissingFolderIsReported) {
    document::Map_Kivo doc;
    EXPECT_THROW(doc.SaveAsKivo(path("no/such/folder/doc.KVO")), platform::Error);
}

TEST_F(KvoFile, SavingOverAFolderIsReported) {
    document::Map_Kivo doc;
    // A folder already bears the name, so the file cannot take its place.
    QDir(dir_.path()).mkdir("taken.KVO");
    EXPECT_THROW(doc.SaveAsKivo(path("taken.KVO")), platform::Error);
}

TEST_F(KvoFile, ADocumentWithoutLiveLayerIsNotSaved) {
    document::Map_Kivo doc;
    records::LayerInfo l = doc.layerM();
    // Del_Layer keeps the last live layer, so the flag is set through the layer property to get a
    // document without one.
    l.deleted = records::kTrue;
    doc.layerM(l);
    EXPECT_THROW(doc.SaveAsKivo(path("doc.KVO")), platform::Error);
    EXPECT_FALSE(std::filesystem::exists(path("doc.KVO")));
}

// ---- progress, pauses and events ----------------------------------------------

TEST_F(KvoFile, OpeningShowsProgressPausesAndHoldsInputOff) {
    const Bytes fixture = Packer()
                              .add(header_of({"a", "b"}))
                              .add(records::no_bmap_info())
                              .add(layer_info("a", 1, 0, 2))
                              .add(group("g1", {"L"}))
                              .add(group("g2", {}))
                              .add(line("L"))
                              .add(layer_info("b", 0, 0, 0))
                              .bytes();
    platform::PictureBox box;
    box.resize(200, 30);
    const ProgressProbe probe(&box);

    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, fixture, &box), 1);
    // 100/3, 200/3, 100: three, six and ten tenths of a 200-pixel box.
    EXPECT_EQ(probe.pauses, (std::vector<int>{500, 500, 500}));
    // Two layers make three steps. The percentage is cut to whole tenths of 20 pixels: 33.3 gives
    // 3 tenths or 60 pixels, 66.7 gives 6 or 120.
    EXPECT_EQ(probe.bars, (std::vector<int>{60, 120, 200}));
    // One pump before each layer and one before each group's relinking.
    EXPECT_EQ(probe.blocked, (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(box.isVisible());
    // Input was held off during the four pumps, two for the layers and two for the groups. It has
    // to be let in again at the end, or the program would stop answering the user.
    EXPECT_FALSE(platform::events::input_blocked());
}

TEST_F(KvoFile, OneLayerShowsHalfThenAll) {
    document::Map_Kivo source;
    const Bytes file = saved(source);
    platform::PictureBox box;
    box.resize(100, 30);
    const ProgressProbe probe(&box);
    document::Map_Kivo doc;
    ASSERT_EQ(open_bytes(doc, file, &box), 1);
    // One layer makes two steps, 50 and 100 percent, and a tenth of this box is 10 pixels.
    EXPECT_EQ(probe.bars, (std::vector<int>{50, 100}));
}

TEST_F(KvoFile, OpeningRecordsTheDrawing) {
    document::Map_Kivo source;
    records::AngleInfo a = angle("S");
    a.lineColor = platform::rgb(255, 0, 0);
    source.Add_Angle(a);
    saved(source);
    TestKivo doc;
    ASSERT_EQ(doc.OpenKivo(path("doc.KVO"), nullptr), 1);
    // OpenKivo makes the drawing itself, without a call to DrawerKivo.
    ASSERT_NE(doc.recording(), platform::kNoHandle);
    gdi::Rect bounds;
    ASSERT_TRUE(gdi::metafile_bounds(doc.recording(), &bounds));
    // Inequalities, because the width of the pen may carry the bounds beyond the corners of the
    // frame.
    EXPECT_LE(bounds.left, 10);
    EXPECT_GE(bounds.right, 40);
}

}  // namespace
