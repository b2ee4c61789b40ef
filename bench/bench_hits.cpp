// Picking at a point in a layer of 100,000 mixed objects (rectangles,
// polygons, circles, polylines, curves and texts scattered over a 4000 x 3000
// map): a pick that visits every object and hits nothing, picks spread over
// the map (most of them hitting something), and the control-point pick of
// the selected object.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Map_Layer.h"
#include "platform/events.h"

namespace {

using records::PtInfo;

constexpr int kObjects = 100000;

records::VbArray<PtInfo> points(std::vector<PtInfo> list) {
    return records::VbArray<PtInfo>::of(0, std::move(list));
}

std::string numbered(const char* proposal, int k) {
    return k == 0 ? std::string(proposal) : proposal + std::to_string(k);
}

// Built as a reader of a stored layer builds one.
class BenchLayer : public document::Map_Layer {
public:
    BenchLayer() {
        for (int i = 0; i < kObjects; ++i) {
            const int32_t x = (i * 37) % 4000;
            const int32_t y = (i * 91) % 3000;
            const int k = i / 6;
            switch (i % 6) {
            case 0: {
                auto r = records::new_angle_info();
                r.points = points({{x, y}, {x + 30, y + 20}});
                r.count = 2;
                r.id = r.name = numbered("S", k);
                append_object<document::Map_angle>(r);
                break;
            }
            case 1: {
                auto r = records::new_tangle_info();
                r.points = points({{x, y}, {x + 40, y + 5}, {x + 20, y + 30}, {x, y}});
                r.count = 4;
                r.id = r.name = numbered("P", k);
                append_object<document::Map_Tangle>(r);
                break;
            }
            case 2: {
                auto r = records::new_circle_info();
                r.points = points({{x, y}, {x + 25, y + 25}});
                r.count = 2;
                r.id = r.name = numbered("C", k);
                append_object<document::Map_Circle>(r);
                break;
            }
            case 3: {
                auto r = records::new_line_info();
                r.points = points({{x, y}, {x + 50, y + 10}, {x + 80, y + 40}});
                r.count = 3;
                r.id = r.name = numbered("L", k);
                append_object<document::Map_Line>(r);
                break;
            }
            case 4: {
                auto r = records::new_bezier_info();
                r.points = points({{x, y}, {x + 30, y + 40}, {x + 60, y}});
                r.count = 3;
                r.id = r.name = numbered("B", k);
                append_object<document::Map_bezier>(r);
                break;
            }
            default: {
                auto r = records::new_word_info();
                r.text = "地图";
                r.points = points({{x, y}, {x + 27, y}});
                r.count = 2;
                r.id = r.name = numbered("w", k);
                append_object<document::Map_Word>(r);
                break;
            }
            }
        }
        DrawerLayer();
    }
};

BenchLayer& layer() {
    static std::unique_ptr<BenchLayer> built = std::make_unique<BenchLayer>();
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::events::set_service(platform::events::instant_service());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
