/*
 * Pins the packed byte form of the records and the behaviour of its reader and writer at their
 * limits. Bytes written by hand are compared with what pack produces, so an error made alike in
 * reading and writing still shows. Sample records then go through pack and read, whole and cut
 * short at every length. Damaged input must raise platform::Error without a large allocation,
 * which replaced allocation operators measure through two shared atomics. A refused read leaves
 * its target unchanged, and a refused write leaves the output as it was.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/error.h"
#include "records/packing.h"
#include "records/records.h"

using namespace records;

// ------------------------------------------------------------ allocation probe
// The damaged-input cases check that a reader never asks for more memory than
// the bytes left could justify. Every allocation of this test program passes
// through here; the probe only records while a case runs.

namespace {
// Both are atomic because operator new may be called from several threads at once.
std::atomic<bool> g_probe_on{false};
std::atomic<size_t> g_probe_largest{0};
}  // namespace

// The replacements pair malloc with free; the compiler cannot see that pairing
// through the operators and would warn at every inlined delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    if (g_probe_on.load(std::memory_order_relaxed)) {
        size_t seen = g_probe_largest.load(std::memory_order_relaxed);
        // Raises the maximum without a lock. When another thread changes it first, the exchange
        // fails and reloads seen. With 100 stored and n at 300, a rival 200 makes the loop try
        // again and store 300, while a rival 400 ends it.
        while (n > seen && !g_probe_largest.compare_exchange_weak(seen, n)) {
        }
    }
    // malloc(0) may return null, which would look like a failure, whereas operator new must return
    // a usable pointer even for size 0. One byte is asked for instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the operator above so that array allocations are measured too.
void* operator new[](size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The compiler may call the sized forms, so they need replacing as well; free has no use for the
// size.
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Measures for as long as it lives. The maximum is cleared before recording starts, so a figure
// from an earlier case cannot carry over. The state is global, so two probes must not overlap.
struct AllocationProbe {
    AllocationProbe() {
        g_probe_largest = 0;
        g_probe_on = true;
    }
    ~AllocationProbe() { g_probe_on = false; }
    size_t largest() const { return g_probe_largest.load(); }
};

// ------------------------------------------------------------ expected bytes
// Little-endian bytes written out by hand, independent of the Writer.

struct Bytes {
    // Each helper returns the object itself, so a record can be written as one chain in field
    // order.
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t b) {
        v.push_back(b);
        return *this;
    }
    Bytes& raw(std::initializer_list<uint8_t> bs) {
        v.insert(v.end(), bs);
        return *this;
    }
    Bytes& i16(int16_t x) {
        // Going through the unsigned type makes the shift act on the plain bit pattern: -1 becomes
        // 0xFFFF and is stored as FF FF.
        const auto u = static_cast<uint16_t>(x);
        return u8(u & 0xFF).u8(u >> 8);
    }
    Bytes& i32(int64_t x) {
        // Keeps the low 32 bits, so negative values come out in two's complement. 0x123456 is
        // stored as 56 34 12 00.
        const auto u = static_cast<uint32_t>(x);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    // An ASCII string with its 16-bit count.
    Bytes& str(const std::string& s) {
        // Counts the bytes of s as they stand, which equals the GBK count for ASCII text alone.
        // Tests with Chinese text spell out the count and bytes themselves.
        i16(static_cast<int16_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // Head of a one-dimensional array.
    Bytes& dim1(int64_t count, int32_t lower) { return i16(1).i32(count).i32(lower); }
    // An array that was never dimensioned is just the dimension count 0: two bytes, with no
    // element count or lower bound.
    Bytes& undim() { return i16(0); }
};

template <class R>
R unpack(const std::vector<uint8_t>& bytes) {
    Reader rd(bytes);
    R r = read_record<R>(rd);
    // Bytes left over mean that reader and writer disagree on the layout, even when the fields
    // happen to compare equal.
    EXPECT_TRUE(rd.at_end()) << rd.remaining() << " bytes left unread";
    return r;
}

}  // namespace

// ------------------------------------------------------------ golden forms

TEST(PackedForm, TwoPointArrayIs26Bytes) {
    const auto pts = VbArray<PtInfo>::of(0, {{10, 20}, {30, 40}});
    // Dimension count 1 (2 bytes), element count 2 (4), lower bound 0 (4), then two points of two
    // 32-bit numbers (16): 26 bytes.
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,
        0x00, 0x14, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00};
    EXPECT_EQ(pack(pts), expected);
    EXPECT_EQ(unpack<VbArray<PtInfo>>(expected), pts);
}

TEST(PackedForm, SavedHeaderWithOneLayerIs112Bytes) {
    KivoInfo k = new_kivo_info();
    // The arrays run 1..1 here, without the filler element 0 that new_kivo_info puts in.
    k.layerDeleted = VbArray<Flag>::of(1, {0});
    k.layerVisible = VbArray<Flag>::of(1, {-1});
    k.layerNames = VbArray<std::string>::of(1, {"layer01"});
    k.layerNames2 = VbArray<std::string>::of(1, {"layer01"});
    Bytes e;
    e.str("KVO008").str("");
    e.raw({0x00, 0x00, 0x80, 0x3F}).i32(0).i32(0);  // scale 1.0, width 0, height 0
    e.i32(1);
    e.dim1(1, 1).i16(0);
    e.dim1(1, 1).i16(-1);
    e.dim1(1, 1).str("layer01");
    e.dim1(1, 1).str("layer01");
    for (int i = 0; i < 4; ++i) e.i32(0).str("");
    // Magic 8, empty name 2, scale and size 12, layer count 4, two flag arrays of 12 each, two
    // name arrays of 19 each, and four spare pairs of 6 each: 112.
    ASSERT_EQ(e.v.size(), 112u);
    EXPECT_EQ(pack(k), e.v);
}

TEST(PackedForm, NewHeaderKeepsItsArrays0To1) {
    // The constructor's arrays carry an unused element 0: 8 bytes more.
    const KivoInfo k = new_kivo_info();
    const auto bytes = pack(k);
    // Element 0 adds two bytes to each of the four arrays, as a 16-bit flag or as the count of an
    // empty string: 112 + 8.
    EXPECT_EQ(bytes.size(), 120u);
    const KivoInfo back = unpack<KivoInfo>(bytes);
    EXPECT_EQ(back, k);
    EXPECT_EQ(back.layerNames.lower(), 0);
    EXPECT_EQ(back.layerNames.upper(), 1);
}

TEST(PackedForm, NoBaseMapIs61Bytes) {
    Bytes e;
    e.i16(0).str("").i32(0).i32(0).i32(0).i32(0);
    e.dim1(1, 0).u8(0);                   // bytes 0..0 holding 0
    e.i32(1).i32(0).i32(0).i32(0);        // mode, origWidth, origHeight, spareL2
    e.undim();                            // sparePts never dimensioned
    e.i32(1).i32(0).str("").str("");      // visible, spareL3, spareS2, spareS3
    // 20 bytes up to the height, 11 for the one-byte array, 16 for the next four numbers, 2 for
    // the undimensioned array and 12 for the rest.
    ASSERT_EQ(e.v.size(), 61u);
    EXPECT_EQ(pack(no_bmap_info()), e.v);
}

TEST(PackedForm, NewLayerIs62Bytes) {
    Bytes e;
    // Two 16-bit flags, deleted 0 and visible -1, come before the names.
    e.raw({0x00, 0x00, 0xFF, 0xFF}).str("layer01").str("layer01");
    for (int i = 0; i < 7; ++i) e.i32(0);
    e.i32(0).str("").i32(0).str("");
    ASSERT_EQ(e.v.size(), 62u);
    EXPECT_EQ(pack(new_layer_info()), e.v);
}

TEST(PackedForm, ClipHeadIs8Bytes) {
    EXPECT_EQ(pack(ClipHead{ObjCompose, 3}), (Bytes().i32(7).i32(3).v));
}

TEST(PackedForm, TextRecordFieldByField) {
    // Nearly every field gets a value of its own, so two fields written in the wrong order would
    // change the bytes.
    WordInfo w = new_word_info();
    w.id = "w1";
    w.spareL0 = -2;
    w.count = 2;
    w.points = VbArray<PtInfo>::of(0, {{1, 2}, {3, 4}});
    w.name = "w2";
    w.opaque = 0;
    w.text = "中A";
    w.color = 0x0000FF;
    w.spareXY = {5, 6};
    w.size = 12;
    w.fontName = "宋体";
    w.spareL1 = 7;
    w.spareS1 = "s";
    w.spareL2 = 8;
    w.groupIndex = 9;
    Bytes e;
    e.str("w1").i32(-2).i16(0).i32(2).dim1(2, 0).i32(1).i32(2).i32(3).i32(4).str("w2").i16(0);
    // The count is in GBK bytes: 3 for this text, although its UTF-8 form has 4.
    e.i16(3).raw({0xD6, 0xD0, 'A'});         // "中A" in GBK
    e.i32(0xFF).i32(5).i32(6).i32(12);
    e.i16(4).raw({0xCB, 0xCE, 0xCC, 0xE5});  // "宋体" in GBK
    e.i32(7).str("s").i32(8).i32(9);
    EXPECT_EQ(pack(w), e.v);
    EXPECT_EQ(unpack<WordInfo>(e.v), w);
}

TEST(PackedForm, ClosedAndOpenShapesFieldByField) {
    AngleInfo a = new_angle_info();
    a.id = "S";
    a.name = "S1";
    a.lineStyle = 3;
    a.lineColor = 0x123456;
    a.fillStyle = 4;
    a.fillColor = 0x654321;
    a.spareL1 = 10;
    a.spareS1 = "x";
    a.spareL2 = 11;
    a.groupIndex = 12;
    // Closed and open shapes begin with the same fields, so both expectations continue from this
    // head.
    Bytes head;
    head.str("S").i32(0).i16(0).i32(0).undim().str("S1").i16(-1);
    Bytes ea = head;
    ea.i32(3).i32(0x123456).i32(4).i32(0x654321).i32(10).str("x").i32(11).i32(12);
    EXPECT_EQ(pack(a), ea.v);

    LineInfo l = new_line_info();
    l.id = "S";
    l.name = "S1";
    l.lineStyle = 3;
    l.lineColor = 0x123456;
    l.spareL1 = 10;
    l.spareS1 = "x";
    l.spareL2 = 11;
    l.groupIndex = 12;
    Bytes el = head;
    // An open shape has no fill style or colour; after the line colour come the spare fields
    // directly.
    el.i32(3).i32(0x123456).i32(10).str("x").i32(11).i32(12);
    EXPECT_EQ(pack(l), el.v);
}

TEST(PackedForm, GroupRecordFieldByField) {
    ComposeInfo c;
    c.spareL0 = 1;
    c.deleted = 0;
    c.name = "com1";
    c.visible = -1;
    c.lineCount = 2;
    c.angleCount = 1;
    // The name arrays differ in form on purpose: 0..2 with an empty first element, 0..0, 1..1 and
    // undimensioned. Each must be packed with the bounds it has.
    c.lineNames = VbArray<std::string>::of(0, {"", "L", "L1"});
    c.bezierNames = VbArray<std::string>::of(0, {""});
    c.angleNames = VbArray<std::string>::of(1, {"S"});
    c.box = VbArray<PtInfo>::of(0, {{0, 0}, {9, 9}});
    c.boxCount = 2;
    c.spareS2 = "z";
    Bytes e;
    e.i32(1).i16(0).str("com1").i16(-1);
    // Six counts in the order line, bezier, circle, angle, tangle, word; the name arrays below
    // follow the same order.
    e.i32(2).i32(0).i32(0).i32(1).i32(0).i32(0);
    e.dim1(3, 0).str("").str("L").str("L1");
    e.dim1(1, 0).str("");
    e.undim();
    e.dim1(1, 1).str("S");
    e.undim().undim();
    e.dim1(2, 0).i32(0).i32(0).i32(9).i32(9);
    e.i32(2).i32(0).str("").i32(0).str("z");
    EXPECT_EQ(pack(c), e.v);
    EXPECT_EQ(unpack<ComposeInfo>(e.v), c);
}

TEST(PackedForm, ChineseStringCountsGbkBytes) {
    LayerInfo l = new_layer_info();
    l.name = "道路图层";
    l.name2 = l.name;
    const auto bytes = pack(l);
    // Offset 4 comes right after the two 16-bit flags and holds the low byte of the name's count.
    EXPECT_EQ(bytes[4], 8);  // four characters, two bytes each
    EXPECT_EQ(bytes[5], 0);
    // Both names change from 7 bytes to 8, so the layer grows from 62 bytes to 64.
    EXPECT_EQ(bytes.size(), 62u - 2 * 7 + 2 * 8);
    EXPECT_EQ(unpack<LayerInfo>(bytes).name, "道路图层");
}

TEST(PackedForm, EmptyDocumentFileIs235Bytes) {
    KivoInfo k = new_kivo_info();
    k.layerDeleted = VbArray<Flag>::of(1, {0});
    k.layerVisible = VbArray<Flag>::of(1, {-1});
    k.layerNames = VbArray<std::string>::of(1, {"layer01"});
    k.layerNames2 = k.layerNames;
    std::vector<uint8_t> file;
    // One Writer appends the records back to back with nothing between them: 112 + 61 + 62 = 235.
    // They must be read in the order they were written, since no marker tells where one ends.
    Writer w(file);
    write(w, k);
    write(w, no_bmap_info());
    write(w, new_layer_info());
    EXPECT_EQ(file.size(), 235u);

    Reader rd(file);
    EXPECT_EQ(read_record<KivoInfo>(rd), k);
    EXPECT_EQ(read_record<BmapInfo>(rd), no_bmap_info());
    EXPECT_EQ(read_record<LayerInfo>(rd), new_layer_info());
    EXPECT_TRUE(rd.at_end());
}

// ------------------------------------------------------------ round trips

namespace {

void fill_head(ShapeHead& h, VbArray<PtInfo> pts, const std::string& tag) {
    h.id = tag + "id";
    h.spareL0 = 101;
    h.deleted = -1;
    // The count is taken before pts is moved from on the next line.
    h.count = pts.count();
    h.points = std::move(pts);
    h.name = tag + "名";
    h.opaque = 0;
}

void fill_closed(ClosedShapeFields& r, VbArray<PtInfo> pts, const std::string& tag) {
    fill_head(r, std::move(pts), tag);
    r.lineStyle = 66;
    r.lineColor = 0x00FF8040;
    // Uses values from the ends of the 32-bit range, -1 and non-ASCII text, so sign errors and
    // mixed-up byte counts show in the round trip.
    r.fillStyle = 50;
    r.fillColor = -1;
    r.spareL1 = INT32_MIN;
    r.spareS1 = "spare一";
    r.spareL2 = INT32_MAX;
    r.groupIndex = 3;
}

void fill_open(OpenShapeFields& r, VbArray<PtInfo> pts, const std::string& tag) {
    fill_head(r, std::move(pts), tag);
    r.lineStyle = 17;
    r.lineColor = 0x0000FF00;
    r.spareL1 = -5;
    r.spareS1 = "o";
    r.spareL2 = 6;
    r.groupIndex = 2;
}

// Has no general body, so a type added to AllRecords also needs its own sample or the test program
// will not link.
template <class T> T sample();

template <> AngleInfo sample() {
    AngleInfo r;
    fill_closed(r, VbArray<PtInfo>::of(0, {{1, 2}, {30, 40}}), "S");
    return r;
}
template <> TangleInfo sample() {
    TangleInfo r;
    // Lower bound 1, where the angle sample starts at 0; the last point repeats the first.
    fill_closed(r, VbArray<PtInfo>::of(1, {{-5, -6}, {7, 8}, {-5, -6}}), "P");
    return r;
}
template <> CircleInfo sample() {
    CircleInfo r;
    fill_closed(r, VbArray<PtInfo>(), "C");  // never dimensioned
    return r;
}
template <> LineInfo sample() {
    LineInfo r;
    fill_open(r, VbArray<PtInfo>::with_bounds(5, 4), "L");  // dimensioned, no element
    return r;
}
template <> BezierInfo sample() {
    BezierInfo r;
    // A negative lower bound: three elements at -2, -1 and 0.
    fill_open(r, VbArray<PtInfo>::of(-2, {{INT32_MIN, INT32_MAX}, {0, 0}, {9, -9}}), "B");
    return r;
}
template <> WordInfo sample() {
    WordInfo r;
    fill_head(r, VbArray<PtInfo>::of(0, {{0, 0}, {20, 0}, {30, 0}}), "w");
    r.text = "地a图";
    r.color = 0x00123456;
    r.spareXY = {-7, 8};
    r.size = 72;
    r.fontName = "黑体";
    r.spareL1 = 1;
    r.spareS1 = "x";
    r.spareL2 = 2;
    r.groupIndex = 4;
    return r;
}
template <> ComposeInfo sample() {
    ComposeInfo r;
    r.spareL0 = 9;
    r.deleted = -1;
    r.name = "com12";
    r.visible = 0;
    r.lineCount = 2;
    r.bezierCount = 0;
    r.circleCount = 1;
    r.angleCount = 3;
    r.tangleCount = 0;
    r.wordCount = 1;
    r.lineNames = VbArray<std::string>::of(0, {"", "L", "L2"});
    r.bezierNames = VbArray<std::string>::of(0, {""});
    r.circleNames = VbArray<std::string>::of(1, {"圆"});
    r.angleNames = VbArray<std::string>::of(1, {"S", "S1", "S2"});
    r.tangleNames = VbArray<std::string>();
    // Bounds 1..0 give a dimensioned array without elements, next to tangleNames, which was never
    // dimensioned. Both have no elements, yet they are packed differently and must come back as
    // they were.
    r.wordNames = VbArray<std::string>::with_bounds(1, 0);
    r.box = VbArray<PtInfo>::of(0, {{-1, -2}, {300, 400}});
    r.boxCount = 2;
    r.spareL1 = 11;
    r.spareS1 = "a";
    r.spareL2 = 12;
    r.spareS2 = "b";
    return r;
}
template <> LayerInfo sample() {
    LayerInfo r;
    r.deleted = -1;
    r.visible = 0;
    r.name = "河流";
    r.name2 = "河流2";
    r.lineCount = 1;
    r.bezierCount = 2;
    r.circleCount = 3;
    r.angleCount = 4;
    r.tangleCount = 5;
    r.wordCount = 6;
    r.composeCount = 7;
    r.spareL1 = 8;
    r.spareS1 = "p";
    r.spareL2 = 9;
    r.spareS2 = "q";
    return r;
}
template <> KivoInfo sample() {
    KivoInfo r;
    r.magic = "KVO008";
    r.name = "城区图";
    // Floats are compared for equality after the round trip, which holds even for 0.1f because its
    // stored bits are carried over and not rounded again.
    r.scale = 2500.5f;
    r.width = 1234.25f;
    r.height = 0.1f;
    r.layerCount = 3;
    r.layerDeleted = VbArray<Flag>::of(1, {0, -1, 0});
    r.layerVisible = VbArray<Flag>::of(1, {-1, -1, 0});
    r.layerNames = VbArray<std::string>::of(1, {"a", "b", "层"});
    // Runs 0..3 while layerNames runs 1..3, so a reader that used one array's bounds for the other
    // would fail.
    r.layerNames2 = VbArray<std::string>::of(0, {"", "a", "b", "层"});
    r.spareL1 = 1;
    r.spareS1 = "1";
    r.spareL2 = 2;
    r.spareS2 = "2";
    r.spareL3 = 3;
    r.spareS3 = "3";
    r.spareL4 = 4;
    r.spareS4 = "4";
    return r;
}
template <> BmapInfo sample() {
    BmapInfo r;
    r.hasMap = -1;
    r.spareS1 = "s";
    r.byteCount = 5;
    r.spareL1 = 1;
    r.width = 640;
    r.height = 480;
    // Contains 0 and 0xFF, which must pass as plain bytes, neither ending the data nor being
    // converted as text.
    r.bytes = VbArray<uint8_t>::of(1, {'B', 'M', 0, 0xFF, 7});
    r.mode = BmapFit;
    r.origWidth = 640;
    r.origHeight = 480;
    r.spareL2 = 2;
    r.sparePts = VbArray<SpareXY>::of(3, {{1, 2}});
    r.visible = 0;
    r.spareL3 = 3;
    r.spareS2 = "t";
    r.spareS3 = "u";
    return r;
}
template <> ClipHead sample() { return ClipHead{ObjWord, 42}; }

template <class T>
class RoundTrip : public ::testing::Test {};

using AllRecords = ::testing::Types<AngleInfo, TangleInfo, CircleInfo, LineInfo, BezierInfo,
                                    WordInfo, ComposeInfo, LayerInfo, KivoInfo, BmapInfo,
                                    ClipHead>;
// Runs every RoundTrip test once for each record type in the list.
TYPED_TEST_SUITE(RoundTrip, AllRecords);

}  // namespace

TYPED_TEST(RoundTrip, KeepsEveryFieldAndBound) {
    const TypeParam original = sample<TypeParam>();
    const auto bytes = pack(original);
    Reader rd(bytes);
    // The target holds something else first: reading replaces all of it.
    TypeParam target = sample<TypeParam>();
    // The requires test is settled at compile time, so records without such a member skip the line
    // and the same test body fits all types.
    if constexpr (requires { target.name; }) target.name = "old";
    if constexpr (requires { target.points; }) target.points = VbArray<PtInfo>::of(0, {{9, 9}});
    read(rd, target);
    EXPECT_TRUE(rd.at_end());
    EXPECT_EQ(target, original);
    // Packing the result again must give the same bytes, which also covers anything the record's
    // == might not compare.
    EXPECT_EQ(pack(target), bytes);
}

TYPED_TEST(RoundTrip, EveryCutShortCopyIsRefusedAndLeavesTheTargetAlone) {
    const TypeParam original = sample<TypeParam>();
    const auto bytes = pack(original);
    const TypeParam before{};
    // Goes through every length from 0 to one byte short of the whole, so the input ends once
    // inside or before each field. The target is compared after each refusal because a half-filled
    // record would otherwise pass for a read one.
    for (size_t len = 0; len < bytes.size(); ++len) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + len);
        Reader rd(cut);
        TypeParam target = before;
        EXPECT_THROW(read(rd, target), platform::Error) << "length " << len;
        EXPECT_EQ(target, before) << "length " << len;
    }
}

TEST(RoundTrip, UndimensionedArrayStaysUndimensioned) {
    const CircleInfo back = unpack<CircleInfo>(pack(sample<CircleInfo>()));
    EXPECT_FALSE(back.points.dimensioned());
    // The line sample has bounds 5..4. It has no elements but must keep its lower bound, unlike
    // the circle's undimensioned array.
    const LineInfo line = unpack<LineInfo>(pack(sample<LineInfo>()));
    EXPECT_TRUE(line.points.dimensioned());
    EXPECT_EQ(line.points.count(), 0);
    EXPECT_EQ(line.points.lower(), 5);
}

// ------------------------------------------------------------ damaged input

namespace {

// One damaged input with the read to try on it. The message is a part of the expected error text,
// which shows that the intended check refused the input and not some other one.
struct DamagedCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<void(Reader&)> read_it;
    const char* message;  // part of the error text
};

template <class R>
std::function<void(Reader&)> reads() {
    // The record read is thrown away, since these cases look at the error alone. Wrapping the read
    // in a function lets one table hold cases for different types.
    return [](Reader& rd) {
        R r;
        read(rd, r);
    };
}

std::vector<DamagedCase> damaged_cases() {
    std::vector<DamagedCase> cases;
    const Bytes padding = Bytes().i32(0).i32(0).i32(0).i32(0);
    // The count promises 6 bytes and 3 follow.
    cases.push_back({"file ends inside the magic", Bytes().i16(6).raw({'K', 'V', 'O'}).v,
                     reads<KivoInfo>(), "beyond"});
    // Two bytes stand where a four-byte field begins, so the fixed-size read runs out. That is
    // reported differently from a declared length that is too large.
    cases.push_back({"file ends inside a count", Bytes().str("KVO008").str("").raw({0, 0}).v,
                     reads<KivoInfo>(), "ends inside"});
    {
        // A million points need 8,000,000 bytes and the padding supplies 16, so the count has to
        // be checked before space is reserved.
        Bytes b = Bytes().dim1(1000000, 0);
        b.v.insert(b.v.end(), padding.v.begin(), padding.v.end());
        cases.push_back({"point count beyond the bytes left", b.v, reads<VbArray<PtInfo>>(),
                         "beyond"});
    }
    // The third number is the name's count: -1 has the bits FF FF and reads as 65,535, with three
    // bytes left.
    cases.push_back({"string length beyond the bytes left",
                     Bytes().i16(0).i16(-1).i16(-1).raw({'a', 'b', 'c'}).v, reads<LayerInfo>(),
                     "beyond"});
    // Six strings need at least 12 bytes for their counts alone, and the three strings present
    // take up 9.
    cases.push_back({"string array count beyond the bytes left",
                     Bytes().dim1(6, 1).str("a").str("b").str("c").v,
                     reads<VbArray<std::string>>(), "beyond"});
    {
        Bytes b = Bytes().i16(2).i32(1).i32(0).i32(1).i32(0);
        b.v.insert(b.v.end(), padding.v.begin(), padding.v.end());
        cases.push_back({"two dimensions", b.v, reads<VbArray<PtInfo>>(), "dimensions"});
    }
    {
        // Two elements from 2,147,483,647 would end at 2,147,483,648. The padding holds exactly
        // two points, so the bounds are at fault and not the length.
        Bytes b = Bytes().dim1(2, INT32_MAX);
        b.v.insert(b.v.end(), padding.v.begin(), padding.v.end());
        cases.push_back({"lower bound overflows", b.v, reads<VbArray<PtInfo>>(), "32-bit range"});
    }
    // An empty array has its upper bound one below the lower, which here would be less than the
    // smallest 32-bit value.
    cases.push_back({"no element below the lowest bound", Bytes().dim1(0, INT32_MIN).v,
                     reads<VbArray<PtInfo>>(), "32-bit range"});
    cases.push_back({"negative element count", Bytes().dim1(-1, 0).raw({1, 2, 3}).v,
                     reads<VbArray<Flag>>(), "array"});
    cases.push_back({"negative element count, lowest bound", Bytes().dim1(-1, INT32_MIN).v,
                     reads<VbArray<std::string>>(), "array"});
    {
        Bytes b;
        b.i16(-1).str("").i32(5).i32(0).i32(1).i32(1);
        // From lower bound 1 this count ends exactly at 2,147,483,647, so the bounds are valid and
        // the refusal must come from the four bytes left.
        b.dim1(0x7FFFFFFF, 1).raw({'B', 'M', 0, 0});
        cases.push_back({"bitmap byte count beyond the bytes left", b.v, reads<BmapInfo>(),
                         "beyond"});
    }
    {
        Bytes b;
        b.i32(0).i16(0).str("com1").i16(-1);
        for (int i = 0; i < 6; ++i) b.i32(1);
        // 100,000 names need at least 200,000 bytes, with 3 left.
        b.dim1(100000, 0).str("L");
        cases.push_back({"group name count beyond the bytes left", b.v, reads<ComposeInfo>(),
                         "beyond"});
    }
    return cases;
}

}  // namespace

TEST(DamagedInput, RefusedWithAClearErrorAndNoHugeAllocation) {
    // The code page tables are built once per process; build them before measuring.
    (void)platform::codepage::gbk_to_utf8("a");
    for (const DamagedCase& c : damaged_cases()) {
        SCOPED_TRACE(c.what);
        Reader rd(c.bytes);
        std::string message;
        size_t largest = 0;
        {
            // The inner block limits measuring to the read and its error handling. The figure is
            // copied out before the probe goes, and the checks that follow may allocate freely.
            AllocationProbe probe;
            try {
                c.read_it(rd);
            } catch (const platform::Error& e) {
                message = e.what();
            }
            largest = probe.largest();
        }
        // If nothing was thrown, message is still empty and the search fails, so input that was
        // wrongly accepted is reported here.
        EXPECT_NE(message.find(c.message), std::string::npos) << "message: " << message;
        EXPECT_LT(largest, 64u * 1024u) << "largest allocation " << largest;
    }
}

// ------------------------------------------------------------ refused writes

TEST(RefusedWrite, StringLongerThan65535GbkBytes) {
    struct Case {
        const char* what;
        std::string text;
        bool fits;
    };
    std::string wide_fits, wide_too_long;
    // The 90,000 UTF-8 bytes would be over the limit, the 60,000 GBK bytes are not. This case
    // fails if the length is checked before conversion.
    for (int i = 0; i < 30000; ++i) wide_fits += "中";      // 60,000 GBK bytes, 90,000 UTF-8
    for (int i = 0; i < 32768; ++i) wide_too_long += "中";  // 65,536 GBK bytes
    const Case cases[] = {
        {"65,535 ASCII bytes", std::string(65535, 'a'), true},
        {"65,536 ASCII bytes", std::string(65536, 'a'), false},
        {"30,000 Chinese characters", wide_fits, true},
        {"32,768 Chinese characters", wide_too_long, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerInfo l = new_layer_info();
        l.spareS2 = c.text;  // the last field: everything before it is packed first
        // The two bytes already there stand for earlier output. A refused write must leave exactly
        // these, although the layer's other fields come before the string that is too long.
        std::vector<uint8_t> out = {0xAA, 0xBB};
        Writer w(out);
        if (c.fits) {
            write(w, l);
            EXPECT_EQ(unpack<LayerInfo>(std::vector<uint8_t>(out.begin() + 2, out.end())), l);
        } else {
            EXPECT_THROW(write(w, l), platform::Error);
            EXPECT_EQ(out, (std::vector<uint8_t>{0xAA, 0xBB}));
        }
    }
}

TEST(RefusedWrite, ArrayWhoseBoundsTheFormatCannotHold) {
    LineInfo l = new_line_info();
    // A single element at the highest index is still valid, since lower and upper bound are the
    // same.
    l.points = VbArray<PtInfo>::of(INT32_MAX, {{1, 1}});
    l.points.items().push_back({2, 2});  // upper bound now past the 32-bit range
    std::vector<uint8_t> out = {0x01};
    Writer w(out);
    EXPECT_THROW(write(w, l), platform::Error);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x01}));

    l.points.items().pop_back();  // INT32_MAX..INT32_MAX is fine
    // The same Writer is used again after the refusal and appends behind the byte already there,
    // so the failed attempt must not have disturbed it.
    write(w, l);
    EXPECT_EQ(unpack<LineInfo>(std::vector<uint8_t>(out.begin() + 1, out.end())), l);
}
