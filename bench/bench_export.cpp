// Print and picture export of the 100,000-object document (4000 x 3000
// pixels): the whole-map picture alone (a white bitmap and PaintKivo), that
// picture encoded as PNG and JPEG in memory, and the whole export to a PNG
// and a JPEG file. The goal: an export within twice the picture alone.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "document/Map_Kivo.h"
#include "editor/FileOutTo.h"
#include "editor/MainMode.h"
#include "platform/picture_file.h"
#include "support/document_main.h"
#include "support/kivo_file.h"

namespace {

// The document made the editor's one document, once.
struct Editor {
    Editor() {
        auto doc = std::make_unique<document::Map_Kivo>();
        doc->OpenKivo(bench::kivo_file::fixture().source, nullptr);
        editor::MainMode.AdoptKivo(std::move(doc));
        editor::MainMode.IfOpen = editor::kTrue;
    }
    QTemporaryDir dir;
};

Editor& TheEditor() {
    static Editor e;
    return e;
}

void BM_MapPicture(benchmark::State& state) {
    TheEditor();
    for (auto _ : state) {
        editor::PictureObject picture = editor::FileOutTo::MapPicture();
        benchmark::DoNotOptimize(picture.Handle());
    }
}
BENCHMARK(BM_MapPicture)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
    TheEditor();
    const auto format = static_cast<platform::picture::Format>(state.range(0));
    const editor::PictureObject picture = editor::FileOutTo::MapPicture();
    size_t bytes = 0;
    for (auto _ : state) bytes = platform::picture::encode_bitmap(picture.Handle(), format, editor::FileOutTo::kJpegQuality).size();
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(format == platform::picture::Format::Png ? "png" : "jpeg");
}
BENCHMARK(BM_Encode)
    ->Arg(static_cast<int>(platform::picture::Format::Png))
    ->Arg(static_cast<int>(platform::picture::Format::Jpeg))
    ->Unit(benchmark::kMillisecond);

void BM_PicFileOut(benchmark::State& state) {
    Editor& e = TheEditor();
    const std::string type = state.range(0) == 0 ? ".png" : ".jpg";
    const std::string path = e.dir.filePath(QString::fromStdString("map" + type)).toStdString();
    for (auto _ : state) benchmark::DoNotOptimize(editor::FileOutTo::PicFileOut(path, type));
    state.SetLabel(type);
}
BENCHMARK(BM_PicFileOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = bench::run_document_benchmarks(argc, argv);
    editor::MainMode.ReleaseKivo();
    return result;
}
