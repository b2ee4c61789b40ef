// The document file: SaveAsKivo writes the header over the live layers, the
// base map and one block per live layer; OpenKivo reads them into a document
// built aside and takes it only when the whole file read cleanly.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Map_Kivo_fileio.h"
#include "document/Map_Kivo.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/files.h"
#include "records/packing.h"
#include "utilities/MAP_filecon.h"

namespace document {

namespace {

using fileio::damaged;
using fileio::normal_flag;

constexpr int32_t kLayerPause = 500;

// True when a header array holds the elements 1..count.
template <class T>
bool covers(const records::VbArray<T>& a, int32_t count) {
    return a.dimensioned() && a.lower() <= 1 && a.upper() >= count;
}

void check_header(records::KivoInfo& h, size_t bytesLeft) {
    const int32_t n = h.layerCount;
    if (n < 1) throw damaged("it holds " + std::to_string(n) + " layers");
    // The least a layer block takes: its header with empty names.
    static const size_t leastBlock = records::pack(records::LayerInfo{}).size();
    if (static_cast<uint64_t>(n) > bytesLeft / leastBlock)
        throw damaged("it counts " + std::to_string(n) + " layers, more than its " +
                      std::to_string(bytesLeft) + " remaining bytes can hold");
    if (!covers(h.layerDeleted, n) || !covers(h.layerVisible, n) || !covers(h.layerNames, n) ||
        !covers(h.layerNames2, n))
        throw damaged("its layer lists do not cover its " + std::to_string(n) + " layers");
    for (records::Flag& f : h.layerDeleted) f = normal_flag(f);
    for (records::Flag& f : h.layerVisible) f = normal_flag(f);
}

}  // namespace

void Map_Kivo::SaveAsKivo(const std::string& Fn) const {
    // The live layers, found by one test for the count and for the blocks.
    std::vector<int32_t> live;
    for (int32_t i = 1; i <= mHeader.layerCount; ++i)
        if (mHeader.layerDeleted.at(i) == 0) live.push_back(i);
    if (live.empty()) throw platform::Error("the document has no live layer to save");
    const int32_t n = static_cast<int32_t>(live.size());

    const records::KivoInfo copy = fileio::header_of_layers(
        mHeader, n, [&](int32_t k) { return layer_at(live[static_cast<size_t>(k - 1)]).layerM(); });

    // The whole file is made in memory first; the file on disk is replaced
    // only by a complete, flushed copy.
    std::vector<uint8_t> file;
    file.reserve(mFileBytes + mFileBytes / 8);
    records::Writer w(file);
    records::write(w, copy);
    mBaseMap->WriteF(w);
    for (const int32_t i : live) layer_at(i).inFile(file);
    platform::files::write_file_replacing(
        Fn, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    mFileBytes = file.size();
}

int32_t Map_Kivo::OpenKivo(const std::string& Fn, platform::PictureBox* Wpic) {
    const std::optional<std::vector<uint8_t>> file = fileio::read_file_bytes(Fn);
    if (!file) return 0;
    const std::vector<uint8_t>& bytes = *file;

    // The magic first: a file that does not begin with it is no document.
    try {
        records::Reader probe(bytes);
        if (probe.get_string() != records::kKivoMagic) return 0;
    } catch (const platform::Error&) {
        return 0;
    }

    records::KivoInfo header;
    auto baseMap = std::make_unique<Map_BasicMap>();
    std::vector<std::unique_ptr<Map_Layer>> layers;
    try {
        records::Reader rd(bytes);
        records::read(rd, header);
        baseMap->ReadF(rd);
        check_header(header, rd.remaining());
        const int32_t n = header.layerCount;
        layers.resize(static_cast<size_t>(n) + 1);

        // Events are let through while the layers load; user input is held
        // off so nothing reaches a document that is half read.
        platform::events::InputBlocker blocker;
        utilities::MAP_filecon files;
        DrawProgress(Wpic, static_cast<float>(100.0 / (n + 1.0)));
        files.GetRest(kLayerPause);
        size_t pos = rd.position();
        for (int32_t i = 1; i <= n; ++i) {
            platform::events::let_events_through();
            auto layer = std::make_unique<Map_Layer>();
            try {
                layer->outFile(bytes, pos);
            } catch (const platform::Error& e) {
                throw platform::Error("layer " + std::to_string(i) + ": " + e.what());
            }
            layers[static_cast<size_t>(i)] = std::move(layer);
            DrawProgress(Wpic, static_cast<float>((100.0 * i + 100.0) / (n + 1.0)));
            files.GetRest(kLayerPause);
        }

        // The header's lists mirror the layers' own records.
        int32_t live = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const records::LayerInfo info = layers[static_cast<size_t>(i)]->layerM();
            if (header.layerDeleted[i] != info.deleted || header.layerVisible[i] != info.visible ||
                header.layerNames[i] != info.name || header.layerNames2[i] != info.name2)
                throw damaged("the header's entry for layer " + std::to_string(i) +
                              " disagrees with the layer");
            if (info.deleted == 0) ++live;
        }
        if (live == 0) throw damaged("none of its layers is live");
    } catch (const platform::Error& e) {
        throw platform::Error("the document file " + Fn + " is damaged: " + e.what());
    }

    mHeader = std::move(header);
    mBaseMap.swap(baseMap);
    mLayers.swap(layers);
    mFileBytes = bytes.size();
    DrawerKivo();
    return 1;
}

}  // namespace document
