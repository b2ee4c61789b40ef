#pragma once
// The packed file form of the records: fields in record order, little-endian,
// no gaps, tags, lengths or padding.
//
//   int16, Flag      2 bytes
//   int32, colour    4 bytes
//   float32          4 bytes IEEE single
//   byte             1 byte
//   string           uint16 byte count n, then n GBK bytes, no terminator
//   array            uint16 dimension count d (0 or 1); when 1: uint32 element
//                    count and int32 lower bound, then the elements in order;
//                    an undimensioned array is 00 00 alone
//
// Writer appends to a byte vector. A record that cannot be packed (a string
// longer than 65,535 GBK bytes, an array whose bounds the format cannot hold)
// throws platform::Error and leaves the vector as it was before that record.
//
// Reader walks a byte span and throws platform::Error with a clear message on
// any overrun or malformed array; it never reserves more elements than the
// bytes left could hold. A record read that fails leaves the target unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace records {

class Writer {
public:
    // Appends to out, which must outlive the writer.
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void put_u8(uint8_t v);
    void put_i16(int16_t v);
    void put_u16(uint16_t v);
    void put_i32(int32_t v);
    void put_u32(uint32_t v);
    void put_f32(float v);
    // UTF-8 text stored as GBK with a 16-bit byte count.
    void put_string(std::string_view utf8);
    void put_bytes(std::span<const uint8_t> bytes);

    // Bytes in the vector (all of it, not only what this writer appended).
    size_t size() const { return out_.size(); }
    // Drops what was appended after size() returned mark.
    void truncate(size_t mark);

    std::vector<uint8_t>& buffer() { return out_; }

private:
    std::vector<uint8_t>& out_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t get_u8();
    int16_t get_i16();
    uint16_t get_u16();
    int32_t get_i32();
    uint32_t get_u32();
    float get_f32();
    // GBK bytes with a 16-bit count, handed back as UTF-8.
    std::string get_string();
    // n raw bytes.
    std::span<const uint8_t> get_bytes(size_t n);

    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool at_end() const { return pos_ == data_.size(); }

    // Throws unless n more bytes are there; what names the item being read.
    void require(size_t n, const char* what) const;

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// Write one record at the end of the writer's vector.
void write(Writer& w, const PtInfo& r);
void write(Writer& w, const SpareXY& r);
void write(Writer& w, const AngleInfo& r);
void write(Writer& w, const TangleInfo& r);
void write(Writer& w, const CircleInfo& r);
void write(Writer& w, const LineInfo& r);
void write(Writer& w, const BezierInfo& r);
void write(Writer& w, const WordInfo& r);
void write(Writer& w, const ComposeInfo& r);
void write(Writer& w, const LayerInfo& r);
void write(Writer& w, const KivoInfo& r);
void write(Writer& w, const BmapInfo& r);
void write(Writer& w, const ClipHead& r);

// Arrays on their own (every array field is packed so).
void write(Writer& w, const VbArray<PtInfo>& a);
void write(Writer& w, const VbArray<SpareXY>& a);
void write(Writer& w, const VbArray<Flag>& a);
void write(Writer& w, const VbArray<uint8_t>& a);
void write(Writer& w, const VbArray<std::string>& a);

// Read one record from the reader's position, replacing every field of r
// (arrays take the stored bounds).
void read(Reader& rd, PtInfo& r);
void read(Reader& rd, SpareXY& r);
void read(Reader& rd, AngleInfo& r);
void read(Reader& rd, TangleInfo& r);
void read(Reader& rd, CircleInfo& r);
void read(Reader& rd, LineInfo& r);
void read(Reader& rd, BezierInfo& r);
void read(Reader& rd, WordInfo& r);
void read(Reader& rd, ComposeInfo& r);
void read(Reader& rd, LayerInfo& r);
void read(Reader& rd, KivoInfo& r);
void read(Reader& rd, BmapInfo& r);
void read(Reader& rd, ClipHead& r);

void read(Reader& rd, VbArray<PtInfo>& a);
void read(Reader& rd, VbArray<SpareXY>& a);
void read(Reader& rd, VbArray<Flag>& a);
void read(Reader& rd, VbArray<uint8_t>& a);
void read(Reader& rd, VbArray<std::string>& a);

// Convenience: one record read into a fresh value.
template <class R>
R read_record(Reader& rd) {
    R r;
    read(rd, r);
    return r;
}

// Convenience: the packed bytes of one record.
template <class R>
std::vector<uint8_t> pack(const R& r) {
    std::vector<uint8_t> out;
    Writer w(out);
    write(w, r);
    return out;
}

}  // namespace records
