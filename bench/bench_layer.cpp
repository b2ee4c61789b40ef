// A layer of 100,000 mixed objects: adding one object (its record, its own
// recording and the layer's re-recording) and re-recording the whole layer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <string>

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

// Builds the layer the way a reader of a stored layer does: every object
// records itself, the layer records once at the end.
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
                r.lineStyle = 1 + k % 10;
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

// The editor's road for a new rectangle: the proposal "S" is made unique
// against every rectangle's id, the object records itself, the layer
// re-records.
void BM_AddOneObject(benchmark::State& state) {
    BenchLayer& l = layer();
    records::AngleInfo proposal = records::new_angle_info();
    proposal.points = points({{100, 100}, {160, 140}});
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
