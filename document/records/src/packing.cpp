/*
 * Turns the map's records into a flat little-endian byte stream and back. Writer appends numbers,
 * GBK strings and raw bytes to a buffer, and Reader takes the same units off a byte span at a
 * moving position, throwing platform::Error when too few bytes are left. On top of these, the put_
 * and get_ helpers handle array elements, arrays and the field groups that shapes share, and the
 * public write and read overloads list each record's fields. The stream holds no field names or
 * record tags, so each read must take the same fields, in the same order and widths, as its write.
 * A failed write drops the bytes of the record it had begun, and a failed read leaves the target
 * record as it was.
 */
#include "records/packing.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/codepage.h"
#include "platform/error.h"

namespace records {

// ---------------------------------------------------------------- Writer

void Writer::put_u8(uint8_t v) { out_.push_back(v); }

// Low byte first, whatever the byte order of the machine: 0x1234 is stored as 34 12. get_u16 puts
// the bytes together in the same order.
void Writer::put_u16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v & 0xFF));
    out_.push_back(static_cast<uint8_t>(v >> 8));
}

// The cast keeps the bit pattern, so -1 is stored as FF FF and get_i16 turns it back into -1.
void Writer::put_i16(int16_t v) { put_u16(static_cast<uint16_t>(v)); }

void Writer::put_u32(uint32_t v) {
    out_.push_back(static_cast<uint8_t>(v & 0xFF));
    out_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out_.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
    out_.push_back(static_cast<uint8_t>(v >> 24));
}

void Writer::put_i32(int32_t v) { put_u32(static_cast<uint32_t>(v)); }

// The float's bits are copied unchanged into an integer and stored like one, so the value comes
// back bit for bit. The assert stops the build where float is not the 4-byte IEEE format, since
// the bytes would then mean something else.
void Writer::put_f32(float v) {
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put_u32(bits);
}

void Writer::put_string(std::string_view utf8) {
    // Converted before the length is taken, because the stored length counts GBK bytes, not UTF-8
    // bytes: a common Chinese character takes 3 bytes in UTF-8 but 2 in GBK.
    const std::string gbk = platform::codepage::utf8_to_gbk(utf8);
    // The length prefix has 16 bits, so 65535 bytes still fit and 65536 would wrap to 0. The check
    // comes before the first append, so a string that is too long adds nothing.
    if (gbk.size() > 0xFFFF)
        throw platform::Error("string of " + std::to_string(gbk.size()) +
                              " bytes is longer than the 65535 bytes a file string holds");
    put_u16(static_cast<uint16_t>(gbk.size()));
    out_.insert(out_.end(), gbk.begin(), gbk.end());
}

void Writer::put_bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

// Only ever shortens: a mark at or past the end changes nothing. write_whole uses it to take back
// a record that was partly written.
void Writer::truncate(size_t mark) {
    if (mark < out_.size()) out_.resize(mark);
}

// ---------------------------------------------------------------- Reader

void Reader::require(size_t n, const char* what) const {
    // Compares with the bytes left instead of adding n to the position, so a huge n cannot
    // overflow the sum. The getters call this before they move pos_, so a failed check leaves the
    // position where it was.
    if (n > remaining())
        throw platform::Error(std::string("file ends inside ") + what + " at byte " +
                              std::to_string(pos_) + ": " + std::to_string(n) +
                              " bytes needed, " + std::to_string(remaining()) + " left");
}

uint8_t Reader::get_u8() {
    require(1, "a byte");
    return data_[pos_++];
}

uint16_t Reader::get_u16() {
    require(2, "a 16-bit field");
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

int16_t Reader::get_i16() { return static_cast<int16_t>(get_u16()); }

uint32_t Reader::get_u32() {
    require(4, "a 32-bit field");
    // Each byte is widened to uint32_t before its shift. A plain uint8_t would be promoted to a
    // signed int, and a top byte of 0x80 or more shifted by 24 would run into the sign bit.
    const uint32_t v = uint32_t{data_[pos_]} | (uint32_t{data_[pos_ + 1]} << 8) |
                       (uint32_t{data_[pos_ + 2]} << 16) | (uint32_t{data_[pos_ + 3]} << 24);
    pos_ += 4;
    return v;
}

int32_t Reader::get_i32() { return static_cast<int32_t>(get_u32()); }

float Reader::get_f32() {
    const uint32_t bits = get_u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Reads the 16-bit byte count, then that many GBK bytes, and returns them as UTF-8 in a string of
// its own. A count of 0 gives an empty string.
std::string Reader::get_string() {
    const size_t start = pos_;
    const uint16_t n = get_u16();
    if (n > remaining()) {
        // Steps back over the length so that the position again stands at the start of the string.
        // remaining() then includes the 2 length bytes, which is why the message subtracts them:
        // with 5 bytes left in all and a length of 10, it reports 3 bytes left.
        pos_ = start;
        throw platform::Error("string length " + std::to_string(n) + " at byte " +
                              std::to_string(start) + " is beyond the " +
                              std::to_string(remaining() >= 2 ? remaining() - 2 : 0) +
                              " bytes left");
    }
    const auto* p = reinterpret_cast<const char*>(data_.data() + pos_);
    pos_ += n;
    return platform::codepage::gbk_to_utf8(std::string_view(p, n));
}

// Returns a view into the reader's input, not a copy, so it must not be used after that input is
// gone. get_array copies the bytes out at once.
std::span<const uint8_t> Reader::get_bytes(size_t n) {
    require(n, "a block of bytes");
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

// ---------------------------------------------------------------- elements

namespace {

// Least packed size of one element, to check element counts against the
// bytes left before anything is reserved.
template <class T> constexpr size_t min_packed_size();
// These sizes must not exceed what put_elem writes for the type, or get_array would refuse good
// arrays. A point is two 32-bit numbers, so 8; a string may be just its 2-byte length, so 2. The
// general template has no body, so a new element type needs its own line here.
template <> constexpr size_t min_packed_size<PtInfo>() { return 8; }
template <> constexpr size_t min_packed_size<SpareXY>() { return 8; }
template <> constexpr size_t min_packed_size<Flag>() { return 2; }
template <> constexpr size_t min_packed_size<uint8_t>() { return 1; }
template <> constexpr size_t min_packed_size<std::string>() { return 2; }

// One overload for each element type, matched by a get_elem below that reads the same parts in the
// same order. uint8_t has none, because put_array and get_array move byte arrays as one block.
void put_elem(Writer& w, const PtInfo& p) { w.put_i32(p.x); w.put_i32(p.y); }
void put_elem(Writer& w, const SpareXY& p) { w.put_i32(p.x); w.put_i32(p.y); }
void put_elem(Writer& w, Flag f) { w.put_i16(f); }
void put_elem(Writer& w, const std::string& s) { w.put_string(s); }

void get_elem(Reader& rd, PtInfo& p) { p.x = rd.get_i32(); p.y = rd.get_i32(); }
void get_elem(Reader& rd, SpareXY& p) { p.x = rd.get_i32(); p.y = rd.get_i32(); }
void get_elem(Reader& rd, Flag& f) { f = rd.get_i16(); }
void get_elem(Reader& rd, std::string& s) { s = rd.get_string(); }

// Layout: a 16-bit dimension count, then, when it is 1, a 32-bit element count, the 32-bit lower
// bound and the elements. All checks come before the first put, so a refused array adds nothing,
// though a string element may still fail later.
template <class T>
void put_array(Writer& w, const VbArray<T>& a) {
    // An array that was never dimensioned is the single number 0. This differs from a dimensioned
    // array without elements, which keeps its lower bound and is stored as 1, 0, lower.
    if (!a.dimensioned()) {
        w.put_u16(0);
        return;
    }
    const size_t n = a.items().size();
    if (n > std::numeric_limits<uint32_t>::max())
        throw platform::Error("array of " + std::to_string(n) +
                              " elements is longer than a file array holds");
    const int32_t lower = a.lower();
    // Worked out in 64 bits so that the sum cannot overflow before it is checked. Lower 1 with 3
    // elements gives upper 3; lower 1 with none gives upper 0, which is allowed. The result falls
    // below the 32-bit range only for an empty array whose lower bound is the smallest int32_t.
    const int64_t upper = int64_t{lower} + static_cast<int64_t>(n) - 1;
    if (upper > std::numeric_limits<int32_t>::max() || upper < std::numeric_limits<int32_t>::min())
        throw platform::Error("array bounds " + std::to_string(lower) + " to " +
                              std::to_string(upper) + " are outside the 32-bit range");
    w.put_u16(1);
    w.put_u32(static_cast<uint32_t>(n));
    w.put_i32(lower);
    if constexpr (std::is_same_v<T, uint8_t>) {
        w.put_bytes(a.items());
    } else {
        for (const T& e : a.items()) put_elem(w, e);
    }
}

// Reads what put_array writes. Nothing is allocated until the dimension count, the bounds and the
// claimed size have passed, so a damaged count ends in an error instead of a huge allocation.
template <class T>
VbArray<T> get_array(Reader& rd) {
    const size_t start = rd.position();
    const uint16_t dims = rd.get_u16();
    if (dims == 0) return VbArray<T>();
    if (dims != 1)
        throw platform::Error("array at byte " + std::to_string(start) + " has " +
                              std::to_string(dims) + " dimensions; only 0 or 1 are stored");
    const uint32_t n = rd.get_u32();
    const int32_t lower = rd.get_i32();
    const int64_t upper = int64_t{lower} + int64_t{n} - 1;
    // The count is tested by itself as well, because a very negative lower bound can hide a large
    // one: lower -2147483648 with 3000000000 elements gives upper 852516351, which is in range.
    if (upper > std::numeric_limits<int32_t>::max() || upper < std::numeric_limits<int32_t>::min() ||
        n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        throw platform::Error("array at byte " + std::to_string(start) + " has bounds " +
                              std::to_string(lower) + " to " + std::to_string(upper) +
                              ", outside the 32-bit range");
    // Never reserve more than the bytes left could hold.
    const uint64_t need = uint64_t{n} * min_packed_size<T>();
    // The product is taken in 64 bits, so it cannot wrap. A claim of 1000 points needs 8000 bytes
    // and is refused when 7999 are left. For strings this is only a lower limit, and get_string
    // still checks each one.
    if (need > rd.remaining())
        throw platform::Error("array at byte " + std::to_string(start) + " claims " +
                              std::to_string(n) + " elements, beyond the " +
                              std::to_string(rd.remaining()) + " bytes left");
    std::vector<T> items(n);
    if constexpr (std::is_same_v<T, uint8_t>) {
        const auto src = rd.get_bytes(n);
        // Skipped for an empty array, whose data pointers may be null; memcpy must not be given
        // null pointers even for 0 bytes.
        if (n) std::memcpy(items.data(), src.data(), n);
    } else {
        for (T& e : items) get_elem(rd, e);
    }
    return VbArray<T>::of(lower, std::move(items));
}

// Runs one record's packing; on failure drops what it appended.
template <class F>
void write_whole(Writer& w, F&& pack_fields) {
    // Remembers where this record starts, so that records written earlier stay untouched. If the
    // buffer held 100 bytes and packing fails at 140, it is cut back to 100 and the same exception
    // goes on to the caller.
    const size_t mark = w.size();
    try {
        pack_fields();
    } catch (...) {
        w.truncate(mark);
        throw;
    }
}

// Reads into a fresh value and replaces the target only on success.
template <class R, class F>
void read_whole(R& target, F&& unpack_fields) {
    // Fields are filled into a local value, so an exception on the way leaves target with its old
    // contents. The reader is not rewound: after a failure its position may stand inside the
    // record.
    R r;
    unpack_fields(r);
    target = std::move(r);
}

// ------------------------------------------------------- record fields

void put_head(Writer& w, const ShapeHead& r) {
    w.put_string(r.id);
    w.put_i32(r.spareL0);
    w.put_i16(r.deleted);
    w.put_i32(r.count);
    put_array(w, r.points);
    w.put_string(r.name);
    w.put_i16(r.opaque);
}

void get_head(Reader& rd, ShapeHead& r) {
    r.id = rd.get_string();
    r.spareL0 = rd.get_i32();
    r.deleted = rd.get_i16();
    r.count = rd.get_i32();
    r.points = get_array<PtInfo>(rd);
    r.name = rd.get_string();
    r.opaque = rd.get_i16();
}

// Used for the rectangle, tangle and circle records. It differs from put_open only by fillStyle
// and fillColor between the line colour and the spare fields. The spare fields are written as they
// stand, so they survive loading and saving.
void put_closed(Writer& w, const ClosedShapeFields& r) {
    put_head(w, r);
    w.put_i32(r.lineStyle);
    w.put_i32(r.lineColor);
    w.put_i32(r.fillStyle);
    w.put_i32(r.fillColor);
    w.put_i32(r.spareL1);
    w.put_string(r.spareS1);
    w.put_i32(r.spareL2);
    w.put_i32(r.groupIndex);
}

void get_closed(Reader& rd, ClosedShapeFields& r) {
    get_head(rd, r);
    r.lineStyle = rd.get_i32();
    r.lineColor = rd.get_i32();
    r.fillStyle = rd.get_i32();
    r.fillColor = rd.get_i32();
    r.spareL1 = rd.get_i32();
    r.spareS1 = rd.get_string();
    r.spareL2 = rd.get_i32();
    r.groupIndex = rd.get_i32();
}

// Used for line and curve records, which have no fill. Reading one of these with get_closed would
// take spareL1 and the string after it as the fill and shift everything that follows.
void put_open(Writer& w, const OpenShapeFields& r) {
    put_head(w, r);
    w.put_i32(r.lineStyle);
    w.put_i32(r.lineColor);
    w.put_i32(r.spareL1);
    w.put_string(r.spareS1);
    w.put_i32(r.spareL2);
    w.put_i32(r.groupIndex);
}

void get_open(Reader& rd, OpenShapeFields& r) {
    get_head(rd, r);
    r.lineStyle = rd.get_i32();
    r.lineColor = rd.get_i32();
    r.spareL1 = rd.get_i32();
    r.spareS1 = rd.get_string();
    r.spareL2 = rd.get_i32();
    r.groupIndex = rd.get_i32();
}

}  // namespace

// ---------------------------------------------------------------- write

void write(Writer& w, const PtInfo& r) { write_whole(w, [&] { put_elem(w, r); }); }
void write(Writer& w, const SpareXY& r) { write_whole(w, [&] { put_elem(w, r); }); }
// The three closed kinds share one layout, and the two open kinds below share another. No kind is
// written with them, so the bytes alone do not tell a rectangle from a circle: the caller has to
// know which type to read next.
void write(Writer& w, const AngleInfo& r) { write_whole(w, [&] { put_closed(w, r); }); }
void write(Writer& w, const TangleInfo& r) { write_whole(w, [&] { put_closed(w, r); }); }
void write(Writer& w, const CircleInfo& r) { write_whole(w, [&] { put_closed(w, r); }); }
void write(Writer& w, const LineInfo& r) { write_whole(w, [&] { put_open(w, r); }); }
void write(Writer& w, const BezierInfo& r) { write_whole(w, [&] { put_open(w, r); }); }

// Text has its own fields between the common head and the closing spare fields, so it uses neither
// put_closed nor put_open. spareXY goes in as two bare 32-bit numbers without an array header.
void write(Writer& w, const WordInfo& r) {
    write_whole(w, [&] {
        put_head(w, r);
        w.put_string(r.text);
        w.put_i32(r.color);
        put_elem(w, r.spareXY);
        w.put_i32(r.size);
        w.put_string(r.fontName);
        w.put_i32(r.spareL1);
        w.put_string(r.spareS1);
        w.put_i32(r.spareL2);
        w.put_i32(r.groupIndex);
    });
}

// The six counts come first and the six name arrays after them, both in the order line, bezier,
// circle, angle, tangle, word. Each array also carries its own element count, and the two are not
// compared here.
void write(Writer& w, const ComposeInfo& r) {
    write_whole(w, [&] {
        w.put_i32(r.spareL0);
        w.put_i16(r.deleted);
        w.put_string(r.name);
        w.put_i16(r.visible);
        w.put_i32(r.lineCount);
        w.put_i32(r.bezierCount);
        w.put_i32(r.circleCount);
        w.put_i32(r.angleCount);
        w.put_i32(r.tangleCount);
        w.put_i32(r.wordCount);
        put_array(w, r.lineNames);
        put_array(w, r.bezierNames);
        put_array(w, r.circleNames);
        put_array(w, r.angleNames);
        put_array(w, r.tangleNames);
        put_array(w, r.wordNames);
        put_array(w, r.box);
        w.put_i32(r.boxCount);
        w.put_i32(r.spareL1);
        w.put_string(r.spareS1);
        w.put_i32(r.spareL2);
        w.put_string(r.spareS2);
    });
}

// Holds only the counts of the layer's shapes and groups, not the objects themselves; those are
// separate records that the caller writes.
void write(Writer& w, const LayerInfo& r) {
    write_whole(w, [&] {
        w.put_i16(r.deleted);
        w.put_i16(r.visible);
        w.put_string(r.name);
        w.put_string(r.name2);
        w.put_i32(r.lineCount);
        w.put_i32(r.bezierCount);
        w.put_i32(r.circleCount);
        w.put_i32(r.angleCount);
        w.put_i32(r.tangleCount);
        w.put_i32(r.wordCount);
        w.put_i32(r.composeCount);
        w.put_i32(r.spareL1);
        w.put_string(r.spareS1);
        w.put_i32(r.spareL2);
        w.put_string(r.spareS2);
    });
}

// The layer flags and names are four separate arrays, each with its own bounds. magic is stored
// like any other string, and read() takes it back without comparing it with anything, so
// recognising a file is up to the caller.
void write(Writer& w, const KivoInfo& r) {
    write_whole(w, [&] {
        w.put_string(r.magic);
        w.put_string(r.name);
        w.put_f32(r.scale);
        w.put_f32(r.width);
        w.put_f32(r.height);
        w.put_i32(r.layerCount);
        put_array(w, r.layerDeleted);
        put_array(w, r.layerVisible);
        put_array(w, r.layerNames);
        put_array(w, r.layerNames2);
        w.put_i32(r.spareL1);
        w.put_string(r.spareS1);
        w.put_i32(r.spareL2);
        w.put_string(r.spareS2);
        w.put_i32(r.spareL3);
        w.put_string(r.spareS3);
        w.put_i32(r.spareL4);
        w.put_string(r.spareS4);
    });
}

// visible is a 32-bit number here, while the groups and layers store theirs in 16 bits. Using the
// wrong width would shift every field after it by 2 bytes. byteCount is stored apart from the
// length that the bytes array carries.
void write(Writer& w, const BmapInfo& r) {
    write_whole(w, [&] {
        w.put_i16(r.hasMap);
        w.put_string(r.spareS1);
        w.put_i32(r.byteCount);
        w.put_i32(r.spareL1);
        w.put_i32(r.width);
        w.put_i32(r.height);
        put_array(w, r.bytes);
        w.put_i32(r.mode);
        w.put_i32(r.origWidth);
        w.put_i32(r.origHeight);
        w.put_i32(r.spareL2);
        put_array(w, r.sparePts);
        w.put_i32(r.visible);
        w.put_i32(r.spareL3);
        w.put_string(r.spareS2);
        w.put_string(r.spareS3);
    });
}

// Always 8 bytes: two 32-bit numbers.
void write(Writer& w, const ClipHead& r) {
    write_whole(w, [&] {
        w.put_i32(r.kind);
        w.put_i32(r.index);
    });
}

// An array on its own is stored just as it is inside a record. write_whole matters most for
// strings, where a later element can fail after earlier ones were appended.
void write(Writer& w, const VbArray<PtInfo>& a) { write_whole(w, [&] { put_array(w, a); }); }
void write(Writer& w, const VbArray<SpareXY>& a) { write_whole(w, [&] { put_array(w, a); }); }
void write(Writer& w, const VbArray<Flag>& a) { write_whole(w, [&] { put_array(w, a); }); }
void write(Writer& w, const VbArray<uint8_t>& a) { write_whole(w, [&] { put_array(w, a); }); }
void write(Writer& w, const VbArray<std::string>& a) { write_whole(w, [&] { put_array(w, a); }); }

// ---------------------------------------------------------------- read

void read(Reader& rd, PtInfo& r) { read_whole(r, [&](PtInfo& t) { get_elem(rd, t); }); }
void read(Reader& rd, SpareXY& r) { read_whole(r, [&](SpareXY& t) { get_elem(rd, t); }); }
// The target type picks the layout, as in write. Each overload fills a fresh record through
// read_whole, so old values of the target never mix with new ones.
void read(Reader& rd, AngleInfo& r) { read_whole(r, [&](AngleInfo& t) { get_closed(rd, t); }); }
void read(Reader& rd, TangleInfo& r) { read_whole(r, [&](TangleInfo& t) { get_closed(rd, t); }); }
void read(Reader& rd, CircleInfo& r) { read_whole(r, [&](CircleInfo& t) { get_closed(rd, t); }); }
void read(Reader& rd, LineInfo& r) { read_whole(r, [&](LineInfo& t) { get_open(rd, t); }); }
void read(Reader& rd, BezierInfo& r) { read_whole(r, [&](BezierInfo& t) { get_open(rd, t); }); }

void read(Reader& rd, WordInfo& r) {
    read_whole(r, [&](WordInfo& t) {
        get_head(rd, t);
        t.text = rd.get_string();
        t.color = rd.get_i32();
        get_elem(rd, t.spareXY);
        t.size = rd.get_i32();
        t.fontName = rd.get_string();
        t.spareL1 = rd.get_i32();
        t.spareS1 = rd.get_string();
        t.spareL2 = rd.get_i32();
        t.groupIndex = rd.get_i32();
    });
}

// The names are read by the lengths in their own arrays, not by the counts above them, so a count
// that disagrees does not move the reading position.
void read(Reader& rd, ComposeInfo& r) {
    read_whole(r, [&](ComposeInfo& t) {
        t.spareL0 = rd.get_i32();
        t.deleted = rd.get_i16();
        t.name = rd.get_string();
        t.visible = rd.get_i16();
        t.lineCount = rd.get_i32();
        t.bezierCount = rd.get_i32();
        t.circleCount = rd.get_i32();
        t.angleCount = rd.get_i32();
        t.tangleCount = rd.get_i32();
        t.wordCount = rd.get_i32();
        t.lineNames = get_array<std::string>(rd);
        t.bezierNames = get_array<std::string>(rd);
        t.circleNames = get_array<std::string>(rd);
        t.angleNames = get_array<std::string>(rd);
        t.tangleNames = get_array<std::string>(rd);
        t.wordNames = get_array<std::string>(rd);
        t.box = get_array<PtInfo>(rd);
        t.boxCount = rd.get_i32();
        t.spareL1 = rd.get_i32();
        t.spareS1 = rd.get_string();
        t.spareL2 = rd.get_i32();
        t.spareS2 = rd.get_string();
    });
}

void read(Reader& rd, LayerInfo& r) {
    read_whole(r, [&](LayerInfo& t) {
        t.deleted = rd.get_i16();
        t.visible = rd.get_i16();
        t.name = rd.get_string();
        t.name2 = rd.get_string();
        t.lineCount = rd.get_i32();
        t.bezierCount = rd.get_i32();
        t.circleCount = rd.get_i32();
        t.angleCount = rd.get_i32();
        t.tangleCount = rd.get_i32();
        t.wordCount = rd.get_i32();
        t.composeCount = rd.get_i32();
        t.spareL1 = rd.get_i32();
        t.spareS1 = rd.get_string();
        t.spareL2 = rd.get_i32();
        t.spareS2 = rd.get_string();
    });
}

void read(Reader& rd, KivoInfo& r) {
    read_whole(r, [&](KivoInfo& t) {
        t.magic = rd.get_string();
        t.name = rd.get_string();
        t.scale = rd.get_f32();
        t.width = rd.get_f32();
        t.height = rd.get_f32();
        t.layerCount = rd.get_i32();
        t.layerDeleted = get_array<Flag>(rd);
        t.layerVisible = get_array<Flag>(rd);
        t.layerNames = get_array<std::string>(rd);
        t.layerNames2 = get_array<std::string>(rd);
        t.spareL1 = rd.get_i32();
        t.spareS1 = rd.get_string();
        t.spareL2 = rd.get_i32();
        t.spareS2 = rd.get_string();
        t.spareL3 = rd.get_i32();
        t.spareS3 = rd.get_string();
        t.spareL4 = rd.get_i32();
        t.spareS4 = rd.get_string();
    });
}

// The bytes array is sized by its own header; byteCount, width and height are taken as stored and
// not checked against it.
void read(Reader& rd, BmapInfo& r) {
    read_whole(r, [&](BmapInfo& t) {
        t.hasMap = rd.get_i16();
        t.spareS1 = rd.get_string();
        t.byteCount = rd.get_i32();
        t.spareL1 = rd.get_i32();
        t.width = rd.get_i32();
        t.height = rd.get_i32();
        t.bytes = get_array<uint8_t>(rd);
        t.mode = rd.get_i32();
        t.origWidth = rd.get_i32();
        t.origHeight = rd.get_i32();
        t.spareL2 = rd.get_i32();
        t.sparePts = get_array<SpareXY>(rd);
        t.visible = rd.get_i32();
        t.spareL3 = rd.get_i32();
        t.spareS2 = rd.get_string();
        t.spareS3 = rd.get_string();
    });
}

void read(Reader& rd, ClipHead& r) {
    read_whole(r, [&](ClipHead& t) {
        t.kind = rd.get_i32();
        t.index = rd.get_i32();
    });
}

// These need no read_whole: get_array returns a finished array or throws, so the assignment
// happens only after the whole array has been read.
void read(Reader& rd, VbArray<PtInfo>& a) { a = get_array<PtInfo>(rd); }
void read(Reader& rd, VbArray<SpareXY>& a) { a = get_array<SpareXY>(rd); }
void read(Reader& rd, VbArray<Flag>& a) { a = get_array<Flag>(rd); }
void read(Reader& rd, VbArray<uint8_t>& a) { a = get_array<uint8_t>(rd); }
void read(Reader& rd, VbArray<std::string>& a) { a = get_array<std::string>(rd); }

}  // namespace records
