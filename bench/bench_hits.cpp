// Picking at a point in a layer of 100,000 mixed objects (rectangles,
// polygons, circles, polylines, curves and texts scattered over a 4000 x 3000
// map): a pick that visits every object and hits nothing, picks spread over
// the map (most of them hitting something), and the control-point pick of
// the selected object.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Map_Layer.h"
#include "support/document_main.h"
#include "support/generated_map.h"

namespace {

using records::PtInfo;

constexpr int kObjects = 100000;

// Built as a reader of a stored layer builds one.
using BenchLayer = bench::MixedLayer;

BenchLayer& layer() {
    static std::unique_ptr<BenchLayer> built = std::make_unique<BenchLayer>(kObjects, /*lineStylesInTurn=*/false);
    return *built;
}

// Every object is visited and none is hit: the longest pick there is.
void BM_GetObjMiss(benchmark::State& state) {
    BenchLayer& l = layer();
    for (auto _ : state) {
        l.GetObj(4500, 3500, 1000.0f);
        benchmark::DoNotOptimize(l.objM().kind);
    }
}
BENCHMARK(BM_GetObjMiss)->Unit(benchmark::kMillisecond);

// Picks at points spread over the map, one per iteration.
void BM_GetObjOverTheMap(benchmark::State& state) {
    BenchLayer& l = layer();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> x(0, 4000), y(0, 3000);
    std::vector<PtInfo> at(256);
    for (PtInfo& p : at) p = {x(rng), y(rng)};
    size_t n = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const PtInfo p = at[n++ % at.size()];
        l.GetObj(p.x, p.y, 1000.0f);
        if (l.objM().kind != 0) ++hits;
    }
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetObjOverTheMap)->Unit(benchmark::kMillisecond);

void BM_GetPt(benchmark::State& state) {
    BenchLayer& l = layer();
    l.GetObj(4005, 3005, 1000.0f);
    records::ObjInfo sel = l.objM();
    sel.kind = records::ObjLine;
    sel.index = l.layerM().lineCount;
    l.objM(sel);
    for (auto _ : state) {
        l.GetPt(0, 0);
        benchmark::DoNotOptimize(l.objM().NowPt);
    }
}
BENCHMARK(BM_GetPt);

}  // namespace

int main(int argc, char** argv) { return bench::run_document_benchmarks(argc, argv); }
