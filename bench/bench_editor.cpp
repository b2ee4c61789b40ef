// The editor's canvas repaint (clear, grid when shown, base map, the document
// at the scroll offset) of a 100,000-object document on a 1600 x 1200 canvas
// scrolled into the middle of the map.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "platform/events.h"
#include "platform/picture_box.h"
#include "support/generated_map.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kMapWidth = 16000;
constexpr int kMapHeight = 12000;

// 100,000 objects of the six kinds spread over a 16000 x 12000 map, in two
// layers, added as the drawing tools add them.
std::unique_ptr<document::Map_Kivo> BuildDocument() {
    auto kivo = std::make_unique<document::Map_Kivo>();
    records::KivoInfo head = kivo->kivoM();
    head.name = "bench";
    head.width = kMapWidth;
    head.height = kMapHeight;
    head.scale = 10000.0f;
    kivo->kivoM(head);
    kivo->Add_Layer("layer02");
    for (int i = 0; i < kObjects; ++i) {
        if (i == kObjects / 2) kivo->mNowLayerM(2);
        const int32_t x = static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % (kMapWidth - 100));
        const int32_t y = static_cast<int32_t>((static_cast<int64_t>(i) * 104729) % (kMapHeight - 100));
        bench::mixed_object(i, x, y, [&](auto& r) {
            using Record = std::remove_cvref_t<decltype(r)>;
            r.id = r.name = bench::proposal_of(r);
            if constexpr (std::is_same_v<Record, records::AngleInfo>) {
                r.fillStyle = 1 + i % 28;
                kivo->Add_Angle(r);
            } else if constexpr (std::is_same_v<Record, records::TangleInfo>) {
                r.fillStyle = 28;
                r.fillColor = 0x80C0F0;
                kivo->Add_Tangle(r);
            } else if constexpr (std::is_same_v<Record, records::CircleInfo>) {
                kivo->Add_Circle(r);
            } else if constexpr (std::is_same_v<Record, records::LineInfo>) {
                r.lineStyle = 1 + (i / 6) % 10;
                kivo->Add_Line(r);
            } else if constexpr (std::is_same_v<Record, records::BezierInfo>) {
                kivo->Add_Bezier(r);
            } else {
                r.size = 10;
                r.fontName = "宋体";
                kivo->Add_Word(r);
            }
        });
    }
    kivo->mNowLayerM(1);
    return kivo;
}

struct Canvas {
    Canvas() {
        editor::MainMode.AdoptKivo(BuildDocument());
        editor::MainMode.ScrollX = 7000;
        editor::MainMode.ScrollY = 5000;
        pic = std::make_unique<platform::PictureBox>();
        pic->resize(1600, 1200);
        pic->show();
        QApplication::processEvents();
    }
    std::unique_ptr<platform::PictureBox> pic;
};

Canvas& TheCanvas() {
    static Canvas canvas;
    return canvas;
}

void BM_PaintWork(benchmark::State& state) {
    Canvas& c = TheCanvas();
    const records::Flag grid = state.range(0) ? records::kTrue : records::kFalse;
    for (auto _ : state) {
        editor::MainFrmCon::PaintWork(*c.pic, grid);
        benchmark::ClobberMemory();
    }
    state.SetLabel(grid ? "grid shown" : "no grid");
}
BENCHMARK(BM_PaintWork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::events::set_service(platform::events::instant_service());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    editor::MainMode.ReleaseKivo();
    return 0;
}
