// Feeds arbitrary bytes to the project record reader. A damaged record must
// be refused with platform::Error, never crash, and reading it as a project
// file must leave the project state as it was. A record that is accepted is
// exactly what the writer writes for what was read.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/error.h"
#include "setup/InstallMd.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace {

std::string* input_path = nullptr;

// A project state unlike anything a short input can hold.
setup::ProjectState Sentinel() {
    setup::ProjectState p;
    p.Info.MainFile = "/keep/Main.exe";
    p.Info.FileCount = 1;
    p.Files.FilePaths[1] = "/keep/data.bin";
    return p;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "project_record_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TERRAVOSS_ROOT")) {
        static QTemporaryDir root;
        qputenv("TERRAVOSS_ROOT", root.path().toLocal8Bit());
    }
    static std::string path = qEnvironmentVariable("TERRAVOSS_ROOT").toStdString() + "/input.istp";
    input_path = &path;
    // Refusals show a message; here it is answered at once.
    setup::mainMoD.MsgAnswerer = [](const std::string&, int32_t) { return setup::AnswerOk; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool accepted = true;
    setup::ProjectState read;
    try {
        read = setup::UnpackProject(bytes);
    } catch (const platform::Error&) {
        accepted = false;
    }
    if (accepted) {
        std::string again;
        try {
            again = setup::PackProject(read);
        } catch (const platform::Error&) {
            Fail("an accepted record cannot be written again");
        }
        if (again != bytes) Fail("an accepted record writes other bytes");
    }

    // The same bytes as a project file.
    {
        std::ofstream out(*input_path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    setup::Project = Sentinel();
    const std::string answer = setup::InstallMd::ReadInfo(*input_path);
    if (accepted) {
        if (answer != "ready" || !(setup::Project == read)) Fail("an accepted record was not read as a file");
    } else if (answer != "" || !(setup::Project == Sentinel())) {
        Fail("a refused record changed the project state");
    }
    return 0;
}
