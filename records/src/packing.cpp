/*
 * Converts records and arrays to a little-endian byte stream and back. The write and read
 * overloads go through write_whole or read_whole, which make a Packer or Unpacker and hand it to
 * the layout overload that fits the record's type. The layout passes the fields on by reference,
 * and the static type of a field picks the Writer or Reader call. One layout serves both
 * directions, so the order of its fields and their C++ types are the file format. Errors travel as
 * exceptions: a failed write takes back its bytes, and a failed read leaves the target record
 * unchanged.
 */
#include "records/packing.h"

#include <concepts>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/codepage.h"
#include "platform/error.h"

namespace records {

// ---------------------------------------------------------------- Writer

void Writer::put_u8(uint8_t v) { out_.push_back(v); }

// Low byte first whatever the host's byte order: 0x1234 is appended as 34 12.
void Writer::put_u16(uint16_t v) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    out_.insert(out_.end(), bytes, bytes + 2);
}

// The cast wraps modulo 65536, so -1 is stored as FF FF and get_i16 turns it back into -1.
void Writer::put_i16(int16_t v) { put_u16(static_cast<uint16_t>(v)); }

void Writer::put_u32(uint32_t v) {
    // Least significant byte first, appended at once.
    const uint8_t bytes[4] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                              static_cast<uint8_t>((v >> 16) & 0xFF), static_cast<uint8_t>(v >> 24)};
    out_.insert(out_.end(), bytes, bytes + 4);
}

void Writer::put_i32(int32_t v) { put_u32(static_cast<uint32_t>(v)); }

void Writer::put_f32(float v) {
    // The raw bit pattern is what gets stored, so the build must stop on a platform whose float is
    // not a 4-byte IEEE value.
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
    uint32_t bits;
    // memcpy takes the bits without breaking the aliasing rules. 1.0f gives 0x3F800000, stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    put_u32(bits);
}

void Writer::put_string(std::string_view utf8) {
    // Convert before measuring: the length prefix counts GBK bytes, not UTF-8 bytes. A common
    // Chinese character takes 3 bytes in UTF-8 but 2 in GBK.
    const std::string gbk = platform::codepage::utf8_to_gbk(utf8);
    // Checked before anything is appended, since a longer size would be cut to 16 bits below and
    // the reader would lose its place.
    if (gbk.size() > 0xFFFF)
        throw platform::Error("string of " + std::to_string(gbk.size()) +
                              " bytes is longer than the 65535 bytes a file string holds");
    // No terminator follows the text, so an empty string is just the two zero bytes of its length.
    put_u16(static_cast<uint16_t>(gbk.size()));
    out_.insert(out_.end(), gbk.begin(), gbk.end());
}

void Writer::put_bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

// Only ever shortens. A mark past the end is ignored, because resize would otherwise pad the
// output with zeros.
void Writer::truncate(size_t mark) {
    if (mark < out_.size()) out_.resize(mark);
}

// ---------------------------------------------------------------- Reader

void Reader::require(size_t n, const char* what) const {
    // Comparing n with what is left avoids the sum pos_ + n, which could wrap for a huge n. The
    // position does not move when this throws.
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
    // Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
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

std::string Reader::get_string() {
    // Kept so that a bad length can put the position back in front of the length field, not just
    // after it.
    const size_t start = pos_;
    const uint16_t n = get_u16();
    if (n > remaining()) {
        pos_ = start;
        // The position is already back at start, so remaining() counts the two length bytes again
        // and they are subtracted. With 10 bytes left and a length of 50, the message says 8.
        throw platform::Error("string length " + std::to_string(n) + " at byte " +
                              std::to_string(start) + " is beyond the " +
                              std::to_string(remaining() >= 2 ? remaining() - 2 : 0) +
                              " bytes left");
    }
    const auto* p = reinterpret_cast<const char*>(data_.data() + pos_);
    pos_ += n;
    return platform::codepage::gbk_to_utf8(std::string_view(p, n));
}

// Returns a view into the reader's data, not a copy, so it can be used only while those bytes
// live.
std::span<const uint8_t> Reader::get_bytes(size_t n) {
    require(n, "a block of bytes");
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

// ---------------------------------------------------------------- fields

namespace {

// Least packed size of one element, to check element counts against the
// bytes left before anything is reserved.
template <class T> constexpr size_t min_packed_size();
// An element type needs a specialization here before arrays of it can be read. The value must not
// exceed the smallest real packed size, or valid arrays would be refused. A point is two 4-byte
// integers, hence 8.
template <> constexpr size_t min_packed_size<PtInfo>() { return 8; }
template <> constexpr size_t min_packed_size<SpareXY>() { return 8; }
template <> constexpr size_t min_packed_size<Flag>() { return 2; }
template <> constexpr size_t min_packed_size<uint8_t>() { return 1; }
// Even an empty string costs its 2-byte length.
template <> constexpr size_t min_packed_size<std::string>() { return 2; }

template <class T, class... Of>
constexpr bool is_one_of = (std::is_same_v<T, Of> || ...);

// Lets the single-field layout accept arrays while leaving records to their own layouts.
template <class T> constexpr bool is_vb_array = false;
template <class T> constexpr bool is_vb_array<VbArray<T>> = true;

// Packs fields in the order they are given; the packed form follows the
// field's type exactly: int16_t (Flag) 2 bytes, int32_t (Colour) 4, float 4,
// a string, a point or spare pair (x then y), an array.
class Packer {
public:
    explicit Packer(Writer& w) : w_(w) {}

    // The comma fold runs left to right, which fixes the byte order of the fields. Passing the put
    // calls as function arguments would not guarantee that.
    template <class... T>
    void operator()(const T&... fields) {
        (put(fields), ...);
    }

private:
    template <class T>
    void put(const T& v) {
        // Types are matched exactly, with no conversion, so changing a field from int16_t to
        // int32_t in its record changes the file format.
        if constexpr (std::is_same_v<T, int16_t>) {
            w_.put_i16(v);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            w_.put_i32(v);
        } else if constexpr (std::is_same_v<T, float>) {
            w_.put_f32(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            w_.put_string(v);
        } else {
            static_assert(is_one_of<T, PtInfo, SpareXY>, "no packed form for this field type");
            w_.put_i32(v.x);
            w_.put_i32(v.y);
        }
    }

    // Chosen over the general put for arrays because it is the more specialized template. Its form
    // is a dimension count, then the element count, lower bound and elements.
    template <class T>
    void put(const VbArray<T>& a) {
        // An array that was never dimensioned is stored as the 2-byte zero alone. A dimensioned
        // array without elements takes 10 bytes (2 + 4 + 4), so the two stay distinct when read
        // back.
        if (!a.dimensioned()) {
            w_.put_u16(0);
            return;
        }
        const size_t n = a.items().size();
        if (n > std::numeric_limits<uint32_t>::max())
            throw platform::Error("array of " + std::to_string(n) +
                                  " elements is longer than a file array holds");
        const int32_t lower = a.lower();
        // The upper bound is inclusive: lower 0 with 3 elements gives 2, and with none gives -1.
        // The sum is done in 64 bits so that it can leave the 32-bit range and be caught below.
        const int64_t upper = int64_t{lower} + static_cast<int64_t>(n) - 1;
        if (upper > std::numeric_limits<int32_t>::max() ||
            upper < std::numeric_limits<int32_t>::min())
            throw platform::Error("array bounds " + std::to_string(lower) + " to " +
                                  std::to_string(upper) + " are outside the 32-bit range");
        w_.put_u16(1);
        w_.put_u32(static_cast<uint32_t>(n));
        w_.put_i32(lower);
        // Bytes go out as one block. This branch is required, since the element-wise put has no
        // form for uint8_t and would fail its static_assert.
        if constexpr (std::is_same_v<T, uint8_t>) {
            w_.put_bytes(a.items());
        } else {
            for (const T& e : a.items()) put(e);
        }
    }

    Writer& w_;
};

// Reads fields in the order they are given, each in the packed form of its
// type (as Packer writes it).
class Unpacker {
public:
    explicit Unpacker(Reader& rd) : rd_(rd) {}

    template <class... T>
    void operator()(T&... fields) {
        (get(fields), ...);
    }

private:
    template <class T>
    void get(T& v) {
        if constexpr (std::is_same_v<T, int16_t>) {
            v = rd_.get_i16();
        } else if constexpr (std::is_same_v<T, int32_t>) {
            v = rd_.get_i32();
        } else if constexpr (std::is_same_v<T, float>) {
            v = rd_.get_f32();
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = rd_.get_string();
        } else {
            static_assert(is_one_of<T, PtInfo, SpareXY>, "no packed form for this field type");
            v.x = rd_.get_i32();
            v.y = rd_.get_i32();
        }
    }

    template <class T>
    void get(VbArray<T>& a) {
        const size_t start = rd_.position();
        const uint16_t dims = rd_.get_u16();
        if (dims == 0) {
            // Replaces the array with an undimensioned one, the counterpart of the lone zero that
            // Packer writes.
            a = VbArray<T>();
            return;
        }
        if (dims != 1)
            throw platform::Error("array at byte " + std::to_string(start) + " has " +
                                  std::to_string(dims) + " dimensions; only 0 or 1 are stored");
        const uint32_t n = rd_.get_u32();
        const int32_t lower = rd_.get_i32();
        const int64_t upper = int64_t{lower} + int64_t{n} - 1;
        // The count needs its own test: lower -2147483648 with 4294967295 elements gives an upper
        // bound of 2147483646, which fits although the count does not.
        if (upper > std::numeric_limits<int32_t>::max() ||
            upper < std::numeric_limits<int32_t>::min() ||
            n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            throw platform::Error("array at byte " + std::to_string(start) + " has bounds " +
                                  std::to_string(lower) + " to " + std::to_string(upper) +
                                  ", outside the 32-bit range");
        // Never reserve more than the bytes left could hold.
        const uint64_t need = uint64_t{n} * min_packed_size<T>();
        // Runs before the vector is allocated, so a damaged count cannot ask for gigabytes: 1000
        // points need 8000 bytes left. For strings this is only a lower limit, and get_string
        // checks each length again.
        if (need > rd_.remaining())
            throw platform::Error("array at byte " + std::to_string(start) + " claims " +
                                  std::to_string(n) + " elements, beyond the " +
                                  std::to_string(rd_.remaining()) + " bytes left");
        std::vector<T> items(n);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const auto src = rd_.get_bytes(n);
            // An empty vector or span may give a null pointer, which memcpy must not receive even
            // for zero bytes.
            if (n) std::memcpy(items.data(), src.data(), n);
        } else {
            for (T& e : items) get(e);
        }
        // The array is assigned only after all its elements were read.
        a = VbArray<T>::of(lower, std::move(items));
    }

    Reader& rd_;
};

// ------------------------------------------------------- record layouts
//
// Each layout names a record's fields once, in file order; io is a Packer
// (R const) or an Unpacker.

// A record whose type is Base or derives from it, const or not.
template <class R, class Base>
concept record_of = std::derived_from<std::remove_const_t<R>, Base>;

// A point, a spare pair or an array on its own is one field.
template <class IO, class R>
    requires is_one_of<std::remove_const_t<R>, PtInfo, SpareXY> ||
             is_vb_array<std::remove_const_t<R>>
void layout(IO& io, R& r) {
    io(r);
}

// The first seven fields of every shape record.
template <class IO, record_of<ShapeHead> R>
void head_layout(IO& io, R& r) {
    io(r.id, r.spareL0, r.deleted, r.count, r.points, r.name, r.opaque);
}

// The last four fields of every shape record.
template <class IO, record_of<ShapeHead> R>
void tail_layout(IO& io, R& r) {
    // Spare fields are packed like the others, so reading a record and writing it again keeps
    // their values.
    io(r.spareL1, r.spareS1, r.spareL2, r.groupIndex);
}

// The style fields lie between the shared head and tail, so the three steps must stay in this
// order.
template <class IO, record_of<ClosedShapeFields> R>
void layout(IO& io, R& r) {
    head_layout(io, r);
    io(r.lineStyle, r.lineColor, r.fillStyle, r.fillColor);
    tail_layout(io, r);
}

// Lacks the fill fields of the closed layout. No mark of the record's type is written, so the
// caller must know which type comes next in the stream.
template <class IO, record_of<OpenShapeFields> R>
void layout(IO& io, R& r) {
    head_layout(io, r);
    io(r.lineStyle, r.lineColor);
    tail_layout(io, r);
}

template <class IO, record_of<WordInfo> R>
void layout(IO& io, R& r) {
    head_layout(io, r);
    io(r.text, r.color, r.spareXY, r.size, r.fontName);
    tail_layout(io, r);
}

// Does not use the shape head or tail. The separate io calls run one after another and give the
// same bytes as one long call; the six name arrays follow the order of the six counts.
template <class IO, record_of<ComposeInfo> R>
void layout(IO& io, R& r) {
    io(r.spareL0, r.deleted, r.name, r.visible);
    io(r.lineCount, r.bezierCount, r.circleCount, r.angleCount, r.tangleCount, r.wordCount);
    io(r.lineNames, r.bezierNames, r.circleNames, r.angleNames, r.tangleNames, r.wordNames);
    io(r.box, r.boxCount);
    io(r.spareL1, r.spareS1, r.spareL2, r.spareS2);
}

// Here visible comes before the names, while in ComposeInfo it follows the name.
template <class IO, record_of<LayerInfo> R>
void layout(IO& io, R& r) {
    io(r.deleted, r.visible, r.name, r.name2);
    io(r.lineCount, r.bezierCount, r.circleCount, r.angleCount, r.tangleCount, r.wordCount,
       r.composeCount);
    io(r.spareL1, r.spareS1, r.spareL2, r.spareS2);
}

// magic passes through as an ordinary field, so a read does not depend on its value.
template <class IO, record_of<KivoInfo> R>
void layout(IO& io, R& r) {
    io(r.magic, r.name, r.scale, r.width, r.height, r.layerCount);
    io(r.layerDeleted, r.layerVisible, r.layerNames, r.layerNames2);
    io(r.spareL1, r.spareS1, r.spareL2, r.spareS2, r.spareL3, r.spareS3, r.spareL4, r.spareS4);
}

// byteCount is stored apart from the element count that the bytes array carries itself. The two
// can differ: no_bmap_info sets byteCount 0 with a one-element array.
template <class IO, record_of<BmapInfo> R>
void layout(IO& io, R& r) {
    io(r.hasMap, r.spareS1, r.byteCount, r.spareL1, r.width, r.height, r.bytes);
    io(r.mode, r.origWidth, r.origHeight, r.spareL2, r.sparePts);
    io(r.visible, r.spareL3, r.spareS2, r.spareS3);
}

template <class IO, record_of<ClipHead> R>
void layout(IO& io, R& r) {
    io(r.kind, r.index);
}

// Packs one record (or array); on failure drops what it appended.
template <class R>
void write_whole(Writer& w, const R& r) {
    // Marks the end of what earlier writes appended, so a failure in a late field removes this
    // record's bytes and nothing before them.
    const size_t mark = w.size();
    try {
        Packer io(w);
        layout(io, r);
    } catch (...) {
        w.truncate(mark);
        throw;
    }
}

// Reads into a fresh value and replaces the target only on success.
template <class R>
void read_whole(Reader& rd, R& target) {
    // Fields that the layout does not name end up with their default-constructed state, not with
    // the target's former values.
    R r;
    Unpacker io(rd);
    // If this throws, the target is untouched, but the reader stays where it stopped; a caller
    // that wants to try again must keep its own position.
    layout(io, r);
    target = std::move(r);
}

}  // namespace

// ---------------------------------------------------------------- write

void write(Writer& w, const PtInfo& r) { write_whole(w, r); }
void write(Writer& w, const SpareXY& r) { write_whole(w, r); }
// The templates are local to the unnamed namespace, so a new record type needs a write here and a
// read below besides its layout.
void write(Writer& w, const AngleInfo& r) { write_whole(w, r); }
void write(Writer& w, const TangleInfo& r) { write_whole(w, r); }
void write(Writer& w, const CircleInfo& r) { write_whole(w, r); }
void write(Writer& w, const LineInfo& r) { write_whole(w, r); }
void write(Writer& w, const BezierInfo& r) { write_whole(w, r); }
void write(Writer& w, const WordInfo& r) { write_whole(w, r); }
void write(Writer& w, const ComposeInfo& r) { write_whole(w, r); }
void write(Writer& w, const LayerInfo& r) { write_whole(w, r); }
void write(Writer& w, const KivoInfo& r) { write_whole(w, r); }
void write(Writer& w, const BmapInfo& r) { write_whole(w, r); }
void write(Writer& w, const ClipHead& r) { write_whole(w, r); }

void write(Writer& w, const VbArray<PtInfo>& a) { write_whole(w, a); }
void write(Writer& w, const VbArray<SpareXY>& a) { write_whole(w, a); }
// Flags are packed as int16_t: two of them take 14 bytes, 10 for the array header and 2 for each
// flag.
void write(Writer& w, const VbArray<Flag>& a) { write_whole(w, a); }
void write(Writer& w, const VbArray<uint8_t>& a) { write_whole(w, a); }
// The strings "" and "layer01" take 21 bytes: 10 for the array header, 2 for the empty string and
// 2 + 7 for the other.
void write(Writer& w, const VbArray<std::string>& a) { write_whole(w, a); }

// ---------------------------------------------------------------- read

void read(Reader& rd, PtInfo& r) { read_whole(rd, r); }
void read(Reader& rd, SpareXY& r) { read_whole(rd, r); }
void read(Reader& rd, AngleInfo& r) { read_whole(rd, r); }
void read(Reader& rd, TangleInfo& r) { read_whole(rd, r); }
void read(Reader& rd, CircleInfo& r) { read_whole(rd, r); }
void read(Reader& rd, LineInfo& r) { read_whole(rd, r); }
void read(Reader& rd, BezierInfo& r) { read_whole(rd, r); }
void read(Reader& rd, WordInfo& r) { read_whole(rd, r); }
void read(Reader& rd, ComposeInfo& r) { read_whole(rd, r); }
void read(Reader& rd, LayerInfo& r) { read_whole(rd, r); }
void read(Reader& rd, KivoInfo& r) { read_whole(rd, r); }
void read(Reader& rd, BmapInfo& r) { read_whole(rd, r); }
void read(Reader& rd, ClipHead& r) { read_whole(rd, r); }

// An array read on its own has the same form as one inside a record, and takes its lower bound
// from the stream.
void read(Reader& rd, VbArray<PtInfo>& a) { read_whole(rd, a); }
void read(Reader& rd, VbArray<SpareXY>& a) { read_whole(rd, a); }
void read(Reader& rd, VbArray<Flag>& a) { read_whole(rd, a); }
void read(Reader& rd, VbArray<uint8_t>& a) { read_whole(rd, a); }
void read(Reader& rd, VbArray<std::string>& a) { read_whole(rd, a); }

}  // namespace records
