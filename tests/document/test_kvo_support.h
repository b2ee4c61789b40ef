#pragma once
// Shared helpers of the document, base-map and document-file tests: a
// document and a layer whose insides a test may look at, file bytes, small
// records and byte fixtures packed record by record.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "document/Map_Layer.h"
#include "records/packing.h"
#include "records/records.h"
#include "test_document_support.h"

namespace kvo_test {

using records::PtInfo;
using Bytes = std::vector<uint8_t>;

using doc_test::named;
using doc_test::pts;

// A layer whose lists and groups a test can fill and read directly.
class TestLayer : public doc_test::GroupsLayer {
public:
    template <class Shape>
    const typename Shape::RecordType& record(int32_t index) const {
        return object_at<Shape>(index).record();
    }
    template <class Shape>
    int32_t count() const {
        return static_cast<int32_t>(list_of<Shape>().size()) - 1;
    }
    // Appends an object as stored, no name made unique.
    template <class Shape>
    void put(const typename Shape::RecordType& r) {
        append_object<Shape>(r);
    }
};

// A document whose recordings and base map a test can reach.
class TestKivo : public document::Map_Kivo {
public:
    platform::Handle recording() const { return mMeta; }
    platform::Handle outline() const { return mEdgeMeta; }
    const document::Map_BasicMap& base_map() const { return *mBaseMap; }
    using Map_Kivo::DrawProgress;
};

// The record of object `index` of a kind (or group, kind 7) in the current
// layer, through the selection as the editor reads it.
template <class Record>
Record selected(document::Map_Kivo& doc, int32_t kind, int32_t index) {
    records::ObjInfo sel = doc.objM();
    sel.kind = kind;
    sel.index = index;
    doc.objM(sel);
    std::optional<Record> r;
    if constexpr (std::is_same_v<Record, records::AngleInfo>) r = doc.angleM();
    else if constexpr (std::is_same_v<Record, records::LineInfo>) r = doc.lineM();
    else if constexpr (std::is_same_v<Record, records::WordInfo>) r = doc.wordM();
    else if constexpr (std::is_same_v<Record, records::ComposeInfo>) r = doc.composeM();
    EXPECT_TRUE(r.has_value());
    return r.value_or(Record{});
}

inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Packs records one after another, as a file holds them.
class Packer {
public:
    template <class R>
    Packer& add(const R& r) {
        records::Writer w(bytes_);
        records::write(w, r);
        return *this;
    }
    Packer& raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

inline records::AngleInfo angle(const std::string& name, int32_t groupIndex = 0) {
    return named(records::new_angle_info(), name, {{10, 10}, {40, 30}}, groupIndex);
}
inline records::LineInfo line(const std::string& name, int32_t groupIndex = 0) {
    return named(records::new_line_info(), name, {{0, 0}, {30, 40}, {60, 0}}, groupIndex);
}
inline records::WordInfo word(const std::string& name, const std::string& text) {
    records::WordInfo w = named(records::new_word_info(), name, {}, 0);
    w.text = text;
    std::vector<PtInfo> p;
    for (size_t i = 0; i < text.size(); ++i) p.push_back({int32_t(10 + 20 * i), 10});
    w.points = records::VbArray<PtInfo>::of(0, p);
    w.count = static_cast<int32_t>(p.size());
    return w;
}

// A group listing polyline and rectangle names at 1..n (element 0 empty).
inline records::ComposeInfo group(const std::string& name, std::vector<std::string> lines,
                                  std::vector<std::string> angles = {}) {
    records::ComposeInfo g;
    g.name = name;
    g.visible = records::kTrue;
    g.lineCount = static_cast<int32_t>(lines.size());
    g.angleCount = static_cast<int32_t>(angles.size());
    lines.insert(lines.begin(), std::string());
    angles.insert(angles.begin(), std::string());
    g.lineNames = records::VbArray<std::string>::of(0, lines);
    g.angleNames = records::VbArray<std::string>::of(0, angles);
    const auto empty = records::VbArray<std::string>::of(0, {std::string()});
    g.bezierNames = g.circleNames = g.tangleNames = g.wordNames = empty;
    g.box = pts({{0, 0}, {60, 40}});
    g.boxCount = 2;
    return g;
}

// A layer header with the given counts (polylines, rectangles, groups).
inline records::LayerInfo layer_info(const std::string& name, int32_t lines, int32_t angles,
                                     int32_t groups) {
    records::LayerInfo l = records::new_layer_info();
    l.name = l.name2 = name;
    l.lineCount = lines;
    l.angleCount = angles;
    l.composeCount = groups;
    return l;
}

// A document header over layers with these names, arrays 1..n, all live and shown.
inline records::KivoInfo header_of(const std::vector<std::string>& names) {
    records::KivoInfo h = records::new_kivo_info();
    const int32_t n = static_cast<int32_t>(names.size());
    h.layerCount = n;
    h.layerDeleted = records::VbArray<records::Flag>::with_bounds(1, n);
    h.layerVisible = records::VbArray<records::Flag>::with_bounds(1, n);
    h.layerNames = records::VbArray<std::string>::with_bounds(1, n);
    h.layerNames2 = records::VbArray<std::string>::with_bounds(1, n);
    for (int32_t i = 1; i <= n; ++i) {
        h.layerVisible[i] = records::kTrue;
        h.layerNames[i] = h.layerNames2[i] = names[static_cast<size_t>(i - 1)];
    }
    return h;
}

// The bytes of a small picture file in the given format.
inline Bytes picture_file(int w, int h, QColor colour, const char* format = "BMP") {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

}  // namespace kvo_test
