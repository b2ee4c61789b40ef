#pragma once
// Small helpers shared by the document file, the layer blocks and the base
// map: whole-file reading, flag normalising, the damaged-file error and the
// header's layer arrays.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "records/records.h"

namespace document::fileio {

// The whole content of the file at path; nullopt when nothing exists there.
// A folder, a file that cannot be opened or read, or a path holding a NUL
// throws platform::Error.
std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path);

// A flag as read from a file: any value other than 0 is true (-1).
inline records::Flag normal_flag(records::Flag f) { return f != 0 ? records::kTrue : records::kFalse; }

// The error of a file whose content cannot be a document written by us; the
// reader that opened the file names it in front.
inline platform::Error damaged(const std::string& what) { return platform::Error(what); }

// Element `number` of the header's four layer arrays takes the layer's
// deleted, visible, name and name2.
inline void mirror_layer(records::KivoInfo& header, int32_t number, const records::LayerInfo& layer) {
    header.layerDeleted.at(number) = layer.deleted;
    header.layerVisible.at(number) = layer.visible;
    header.layerNames.at(number) = layer.name;
    header.layerNames2.at(number) = layer.name2;
}

// header for n layers: the layer count n and the four layer arrays made 1..n
// afresh, element k mirroring the LayerInfo layer_of(k).
template <class LayerOf>
records::KivoInfo header_of_layers(records::KivoInfo header, int32_t n, LayerOf&& layer_of) {
    header.layerCount = n;
    header.layerDeleted.redim(1, n);
    header.layerVisible.redim(1, n);
    header.layerNames.redim(1, n);
    header.layerNames2.redim(1, n);
    for (int32_t k = 1; k <= n; ++k) mirror_layer(header, k, layer_of(k));
    return header;
}

}  // namespace document::fileio
