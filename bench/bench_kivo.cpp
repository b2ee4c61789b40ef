// A document of 100,000 mixed objects in 10 layers (with some groups): opening
// it (pauses off), saving it, and painting it into a 4000 x 3000 bitmap.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/Map_Kivo.h"
#include "platform/gdi.h"
#include "support/document_main.h"
#include "support/kivo_file.h"

namespace {

using bench::kivo_file::fixture;
using bench::kivo_file::Fixture;
using bench::kivo_file::kLayers;
using bench::kivo_file::kObjectsPerLayer;

void BM_OpenKivo(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto doc = std::make_unique<document::Map_Kivo>();
        benchmark::DoNotOptimize(doc->OpenKivo(f.source, nullptr));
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
    const platform::Handle bitmap = gdi::create_bitmap(4000, 3000);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    for (auto _ : state) f.doc->PaintKivo(dc, 0, 0);
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_dc(dc);
}
BENCHMARK(BM_PaintKivo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_document_benchmarks(argc, argv); }
