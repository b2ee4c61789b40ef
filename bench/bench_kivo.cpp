// A document of 100,000 mixed objects in 10 layers (with some groups): opening
// it (pauses off), saving it, and painting it into a 4000 x 3000 bitmap.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/gdi.h"
#include "records/packing.h"
#include "support/document_main.h"
#include "support/generated_map.h"

namespace {

constexpr int kLayers = 10;
constexpr int kObjectsPerLayer = 10000;
// Twice this number must stay within the polylines of a layer, about 1,666 with six kinds in turn,
// or the groups would name lines that are not there.
constexpr int kGroupsPerLayer = 200;  // two polylines each

using bench::numbered;
using bench::points;

using bench::put;

// One layer block: its objects spread over the map, the kinds in turn.
void layer_block(std::vector<uint8_t>& out, int layer) {
    bench::LayerLists lists;
    for (int i = 0; i < kObjectsPerLayer; ++i) {
        // Numbered across the whole document, so that layers do not repeat each other's places.
        // The two remainders together repeat only after 113,100 numbers, so no two of the 100,000
        // objects share a place, and x stays below 3900 and y below 2900.
        const int n = layer * kObjectsPerLayer + i;
        // Counts within one kind, since the six kinds alternate: i = 12 to 17 all get k = 2. It
        // restarts in each layer, so ids recur from layer to layer.
        const int k = i / 6;
        bench::mixed_object(i, (n * 37) % 3900, (n * 91) % 2900, [&](auto& r) {
            using Record = std::remove_cvref_t<decltype(r)>;
            // Closed shapes unfilled; polylines in the line styles 1 to 10 in
            // turn, the first ones grouped two by two.
            if constexpr (std::is_base_of_v<records::ClosedShapeFields, Record>) r.fillStyle = 0;
            if constexpr (std::is_same_v<Record, records::LineInfo>) {
                r.lineStyle = 1 + k % 10;
                if (k < 2 * kGroupsPerLayer) r.groupIndex = 1 + k / 2;
            }
            r.id = r.name = numbered(bench::proposal_of(r), k);
            lists.add(r);
        });
    }
    records::LayerInfo info = records::new_layer_info();
    info.name = info.name2 = "layer" + std::to_string(layer + 1);
    // The layer's record goes out ahead of its objects, so the counts have to be complete before
    // it is put.
    lists.count_into(info);
    info.composeCount = kGroupsPerLayer;
    put(out, info);
    // Slot 0 of a name list is a blank filler and the names start at 1, so a kind without members
    // still has one element.
    const auto empty = records::VbArray<std::string>::of(0, {std::string()});
    for (int g = 0; g < kGroupsPerLayer; ++g) {
        records::ComposeInfo c;
        c.name = numbered("com1", g);
        c.visible = records::kTrue;
        c.lineCount = 2;
        c.lineNames = records::VbArray<std::string>::of(
            0, {std::string(), numbered("L", 2 * g), numbered("L", 2 * g + 1)});
        c.bezierNames = c.circleNames = c.angleNames = c.tangleNames = c.wordNames = empty;
        // The same nominal box for every group, not worked out from where its lines lie.
        c.box = points({{0, 0}, {100, 100}});
        c.boxCount = 2;
        put(out, c);
    }
    // The shapes come last in the block, after the layer's record and its groups.
    lists.put_shapes(out);
}

struct Fixture {
    // Declared first and so destroyed last: the document goes before its directory is removed.
    QTemporaryDir dir;
    std::string source;
    std::string target;
    std::unique_ptr<document::Map_Kivo> doc;

    Fixture() {
        source = dir.filePath("big.KVO").toStdString();
        target = dir.filePath("saved.KVO").toStdString();
        std::vector<uint8_t> file;
        records::KivoInfo h = records::new_kivo_info();
        h.width = 4000.0f;
        h.height = 3000.0f;
        h.layerCount = kLayers;
        h.layerDeleted = records::VbArray<records::Flag>::with_bounds(1, kLayers);
        h.layerVisible = records::VbArray<records::Flag>::with_bounds(1, kLayers);
        h.layerNames = records::VbArray<std::string>::with_bounds(1, kLayers);
        h.layerNames2 = records::VbArray<std::string>::with_bounds(1, kLayers);
        // The header's arrays run from 1 while layer_block takes the layer from 0 and adds one, so
        // both write "layer1" for the first.
        for (int i = 1; i <= kLayers; ++i) {
            h.layerVisible[i] = records::kTrue;
            h.layerNames[i] = h.layerNames2[i] = "layer" + std::to_string(i);
        }
        put(file, h);
        put(file, records::no_bmap_info());
        for (int l = 0; l < kLayers; ++l) layer_block(file, l);
        // The stream is a temporary, closed at the end of this statement, so the file is fully
        // written before OpenKivo reads it.
        std::ofstream(source, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        doc = std::make_unique<document::Map_Kivo>();
        doc->OpenKivo(source, nullptr);
    }
};

Fixture& fixture() {
    // Built at the first call, which each benchmark makes ahead of its timed loop; saving and
    // painting share the one opened document.
    static Fixture f;
    return f;
}

void BM_OpenKivo(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto doc = std::make_unique<document::Map_Kivo>();
        benchmark::DoNotOptimize(doc->OpenKivo(f.source, nullptr));
        // Freeing 100,000 objects is kept out of the opening time.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kLayers * kObjectsPerLayer;
}
BENCHMARK(BM_OpenKivo)->Unit(benchmark::kMillisecond);

void BM_SaveAsKivo(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.doc->SaveAsKivo(f.target);
}
BENCHMARK(BM_SaveAsKivo)->Unit(benchmark::kMillisecond);

void BM_PaintKivo(benchmark::State& state) {
    Fixture& f = fixture();
    namespace gdi = platform::gdi;
    const platform::Handle dc = gdi::create_memory_dc();
    // As large as the map in the header, so painting from 0, 0 covers the whole map. It is not
    // cleared between iterations.
    const platform::Handle bitmap = gdi::create_bitmap(4000, 3000);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    for (auto _ : state) f.doc->PaintKivo(dc, 0, 0);
    // The DC gets its first bitmap back so that the big one is no longer selected when it is
    // deleted.
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_dc(dc);
}
BENCHMARK(BM_PaintKivo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_document_benchmarks(argc, argv); }
