// A layer of 100,000 mixed objects: adding one object (its record, its own
// recording and the layer's re-recording) and re-recording the whole layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/Map_Layer.h"
#include "support/document_main.h"
#include "support/generated_map.h"

namespace {

constexpr int kObjects = 100000;

// Every object records itself, the layer records once at the end; the
// polylines take the line styles 1 to 10 in turn.
using BenchLayer = bench::MixedLayer;

BenchLayer& layer() {
    static std::unique_ptr<BenchLayer> built = std::make_unique<BenchLayer>(kObjects, /*lineStylesInTurn=*/true);
    return *built;
}

// The editor's road for a new rectangle: the proposal "S" is made unique
// against every rectangle's id, the object records itself, the layer
// re-records.
void BM_AddOneObject(benchmark::State& state) {
    BenchLayer& l = layer();
    records::AngleInfo proposal = records::new_angle_info();
    proposal.points = bench::points({{100, 100}, {160, 140}});
    proposal.count = 2;
    for (auto _ : state) {
        records::AngleInfo r = proposal;
        r.id = r.name = "S";
        l.Add_Angle(r);
        benchmark::DoNotOptimize(r.name);
    }
    state.counters["objects"] = static_cast<double>(l.layerObjM().total);
}
BENCHMARK(BM_AddOneObject)->Unit(benchmark::kMillisecond);

void BM_DrawerLayer(benchmark::State& state) {
    BenchLayer& l = layer();
    for (auto _ : state) l.DrawerLayer();
}
BENCHMARK(BM_DrawerLayer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_document_benchmarks(argc, argv); }
