// The map editor terravoss. Started with an optional document path (the whole
// argument text), it runs the start procedure and then the forms' event loop.
//
// Two set-up commands serve the installation, not the editing:
//   terravoss --install-data <folder>     copies the data files into the data folder
//   terravoss --register-control <file>   registers a component library
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "editor/program_setup.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr const char* kDataFiles[] = {"flashmap.KVO", "website.txt", "helper.hlp", "license.txt"};

int InstallData(const std::string& from) {
    try {
        const std::string to = platform::files::system_folder() + "/Kivo_Dll";
        std::filesystem::create_directories(to);
        for (const char* name : kDataFiles) {
            std::ifstream in(from + "/" + name, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "terravoss: %s/%s cannot be read\n", from.c_str(), name);
                return 1;
            }
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            platform::files::write_file_replacing(to + "/" + name, bytes);
        }
        std::printf("data files installed in %s\n", to.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "terravoss: %s\n", e.what());
        return 1;
    }
}

int RegisterControl(const std::string& file) {
    try {
        const std::string path = std::filesystem::absolute(file).lexically_normal().string();
        const platform::system::Library library = platform::system::Library::load(path);
        auto entry = reinterpret_cast<platform::com::RegisterServerEntry>(
            library.procedure(platform::com::kRegisterServerName));
        if (!entry) {
            std::fprintf(stderr, "terravoss: %s has no %s\n", path.c_str(), platform::com::kRegisterServerName);
            return 1;
        }
        const platform::com::Result r = entry();
        if (platform::com::failed(r)) {
            std::fprintf(stderr, "terravoss: registering %s failed (0x%08X)\n", path.c_str(),
                         static_cast<unsigned>(r));
            return 1;
        }
        std::printf("%s registered\n", path.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "terravoss: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The set-up commands need no display.
    if (argc == 3 && std::string(argv[1]) == "--install-data") return InstallData(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--register-control") return RegisterControl(argv[2]);

    QApplication app(argc, argv);
    editor::SetUpProgram();
    const QStringList args = QCoreApplication::arguments();
    // The argument text is one document path, blanks included.
    QStringList rest = args.mid(1);
    editor::MainMode.Main(rest.join(QLatin1Char(' ')).toStdString());
    // Start-up may have ended the program, or the user closed the main window
    // while the splash ran.
    editor::MAINFrm* frm = editor::MAINFrm::instance();
    if (!frm || !frm->isVisible()) return 0;
    return app.exec();
}
