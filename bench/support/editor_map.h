#pragma once
// The editor benchmarks' document: 100,000 objects of the six kinds spread
// over a 16000 x 12000 map in two layers, added as the drawing tools add them,
// and the editor holding it with a canvas of 1600 x 1200 scrolled into the
// middle of the map.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <type_traits>

#include "document/Map_Kivo.h"
#include "editor/MainMode.h"
#include "platform/events.h"
#include "platform/picture_box.h"
#include "generated_map.h"

namespace bench {

constexpr int kEditorObjects = 100000;
constexpr int kEditorMapWidth = 16000;
constexpr int kEditorMapHeight = 12000;

inline std::unique_ptr<document::Map_Kivo> BuildEditorDocument() {
    auto kivo = std::make_unique<document::Map_Kivo>();
    records::KivoInfo head = kivo->kivoM();
    head.name = "bench";
    head.width = kEditorMapWidth;
    head.height = kEditorMapHeight;
    head.scale = 10000.0f;
    kivo->kivoM(head);
    kivo->Add_Layer("layer02");
    for (int i = 0; i < kEditorObjects; ++i) {
        if (i == kEditorObjects / 2) kivo->mNowLayerM(2);
        const int32_t x = static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % (kEditorMapWidth - 100));
        const int32_t y = static_cast<int32_t>((static_cast<int64_t>(i) * 104729) % (kEditorMapHeight - 100));
        mixed_object(i, x, y, [&](auto& r) {
            using Record = std::remove_cvref_t<decltype(r)>;
            r.name = std::string(proposal_of(r));  // (a move: GCC 12 warns wrongly about copying into it)
            r.id = r.name;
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

// The editor holding the document, its canvas shown.
struct EditorCanvas {
    static constexpr int32_t kScrollX = 7000;
    static constexpr int32_t kScrollY = 5000;
    explicit EditorCanvas(std::unique_ptr<document::Map_Kivo> kivo) {
        editor::MainMode.AdoptKivo(std::move(kivo));
        editor::MainMode.ScrollX = kScrollX;
        editor::MainMode.ScrollY = kScrollY;
        pic = std::make_unique<platform::PictureBox>();
        pic->resize(1600, 1200);
        pic->show();
        QApplication::processEvents();
    }
    std::unique_ptr<platform::PictureBox> pic;
};

// The main program of an editor benchmark: an application on the offscreen
// platform unless one is named, pauses made instant, the benchmarks run, the
// document released.
inline int RunEditorBenchmarks(int argc, char** argv) {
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

}  // namespace bench
