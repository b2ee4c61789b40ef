// Building and installing a package of 1,000 files totalling 200 MB, beside
// copying the same files with `cp -r` on the same disk. The list's pacing
// (20 ms a line, 20 s for this package) is the progress page's, not file
// work, so pauses and event pumping run instantly here, as in the tests.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/files.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

// POSIX leaves this declaration to the program. Run hands it to its children, so they also see the
// variables main sets.
extern char** environ;

namespace {

constexpr int kFiles = 1000;
// Divided over kFiles this gives 209,715 bytes a file, the remainder of 200 bytes being dropped.
constexpr size_t kTotal = 200u * 1024 * 1024;

// main fills one Scene before the benchmarks run. They read the source files, the finished package
// and the project from it and put their own output in other folders under top, which they remove
// again.
struct Scene {
    std::string top;
    std::string src;  // the 1,000 files
    std::string package;
    setup::ProjectState project;
};

// Points at a local of main, so it is valid only until main returns. Build reads the project
// through it and needs it set first.
Scene* g_scene = nullptr;

// Runs a command found through PATH and waits for it to end. argv must name at least the program.
// A failed start, a signal or a nonzero exit aborts, since the time of a failed copy would mean
// nothing.
void Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which outlive the call; the cast only meets the
    // signature of posix_spawnp.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// A path that does not exist is no error here; other failures throw.
void Remove(const std::string& path) { std::filesystem::remove_all(path); }

// Builds the package of the scene's project at `out`.
void Build(const std::string& out) {
    // Copied afresh for each build, because Install empties the global project.
    setup::Project = g_scene->project;
    if (!setup::CompileMd::BuildPackage(out)) std::abort();
}

void Install(const std::string& package, const std::string& target) {
    setup::mainMoD.OwnPath = package;
    // The install starts from an empty project, not from the one Build left in this same process.
    setup::Project = setup::ProjectState{};
    if (!setup::InstallMd::InstallAll(target, nullptr).ok) std::abort();
}

void BM_CopyWithCp(benchmark::State& state) {
    const std::string dst = g_scene->top + "/copy";
    for (auto _ : state) {
        Run({"cp", "-r", g_scene->src, dst});
        state.PauseTiming();
        // cp -r onto an existing folder would copy into it, as copy/src, so each pass needs dst
        // gone.
        Remove(dst);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// The same copy made as durable as the package the builder writes, whose
// bytes are flushed to the disk before it is put in place.
void BM_CopyWithCpAndSync(benchmark::State& state) {
    const std::string dst = g_scene->top + "/copy";
    for (auto _ : state) {
        Run({"cp", "-r", g_scene->src, dst});
        // Flushes the whole file system that holds dst, inside the timed part.
        Run({"sync", "-f", dst});
        state.PauseTiming();
        Remove(dst);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void BM_BuildPackage(benchmark::State& state) {
    const std::string out = g_scene->top + "/built/App_Setup";
    std::filesystem::create_directories(g_scene->top + "/built");
    // Nothing is removed between passes, so from the second on each build finds the previous
    // package at out.
    for (auto _ : state) Build(out);
    Remove(out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void BM_InstallPackage(benchmark::State& state) {
    const std::string T = g_scene->top + "/T/";
    for (auto _ : state) {
        Install(g_scene->package, T);
        state.PauseTiming();
        Remove(T);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// The whole road: the package built, then installed.
void BM_BuildAndInstall(benchmark::State& state) {
    const std::string out = g_scene->top + "/built/App_Setup";
    const std::string T = g_scene->top + "/T/";
    std::filesystem::create_directories(g_scene->top + "/built");
    for (auto _ : state) {
        Build(out);
        Install(out, T);
        state.PauseTiming();
        Remove(T);
        Remove(out);
        state.ResumeTiming();
    }
    // The bytes count once a pass, though they are both packed and installed, so the rate is that
    // of the two steps together.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// Wall-clock time is used because the work of cp happens in a child process, whose processor time
// the benchmark's own would not include.
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_BuildPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_InstallPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_BuildAndInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    // The scene lies on the disk of the build folder (or BENCH_FOLDER).
    const char* where = std::getenv("BENCH_FOLDER");
    QTemporaryDir fresh(QString::fromStdString(std::string(where ? where : ".") + "/bench_setup-XXXXXX"));
    if (!fresh.isValid()) return 2;
    Scene scene;
    scene.top = fresh.path().toStdString();
    for (const char* f : {"root", "tmp", "data", "program", "src"}) std::filesystem::create_directories(scene.top + "/" + f);
    setenv("TERRAVOSS_ROOT", (scene.top + "/root").c_str(), 1);
    setenv("TMPDIR", (scene.top + "/tmp").c_str(), 1);
    setenv("XDG_DATA_HOME", (scene.top + "/data").c_str(), 1);
    // Must be set before QApplication is made, which picks its platform then. A value already
    // given by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::files::set_program_folder_for_tests(scene.top + "/program");
    QApplication app(argc, argv);
    platform::events::set_service(platform::events::instant_service());

    std::filesystem::copy_file(PAKVELL_PROGRAM, scene.top + "/program/Pakvell");
    scene.src = scene.top + "/src";
    // The fixed seed gives the same file contents in every run, and random bytes leave compression
    // nothing to gain.
    std::mt19937_64 random(26);
    const size_t each = kTotal / kFiles;
    std::string bytes(each, '\0');
    setup::Project = setup::ProjectState{};
    setup::Project.Info.MainFile = scene.src + "/App";
    platform::files::write_file_with_mode(scene.src + "/App", "#!/bin/sh\n", 0755);
    for (int i = 1; i <= kFiles; ++i) {
        // Fills 26,214 whole words, 209,712 bytes; the last 3 bytes of each file stay zero.
        for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
            const uint64_t v = random();
            std::memcpy(&bytes[k], &v, 8);
        }
        const std::string path = scene.src + "/file" + std::to_string(i) + ".dat";
        platform::files::write_file_replacing(path, bytes);
        setup::CompileMd::AddFile(path);
        // Every tenth file, 100 in all, goes to a different place from the rest.
        if (i % 10 == 0) setup::Project.Files.FilePlaces[static_cast<size_t>(i)] = "appdata/";
    }
    scene.project = setup::Project;
    g_scene = &scene;
    scene.package = scene.top + "/App_Setup";
    // Built once, untimed, for BM_InstallPackage; it comes after g_scene is set because Build
    // reads the project there.
    Build(scene.package);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
