/*
 * Starts the setup program and holds the state and small helpers its pages share. Main finds the
 * program's own file, derives the run mode from the tag in that file's last bytes, and then opens
 * the welcome page. That page reads OwnPath and RunMode while it is being built, so both are set
 * first.
 */
#include "setup/mainMoD.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <exception>
#include <vector>

#include "QtText.h"
#include "platform/error.h"
#include "platform/files.h"
#include "setup/MAP_filecon.h"
#include "setup/WelcomeFrm.h"

namespace setup {

namespace {

constexpr const char* kTitle = "Pakvell";

}  // namespace

// Allocated and not deleted, so it stays usable while other static objects are destroyed at exit.
MainModule& mainMoD = *new MainModule();

// The comparison is case-sensitive: "Demo.exe" becomes "Demo", but "Demo.EXE" stays as it is.
std::string WithoutExe(const std::string& name) {
    constexpr std::string_view exe = ".exe";
    if (name.size() >= exe.size() && name.compare(name.size() - exe.size(), exe.size(), exe) == 0)
        return name.substr(0, name.size() - exe.size());
    return name;
}

// The extension is put back only if one was cut off: short name "Demo.exe" gives
// "DemoUnInstall.exe", "Demo" gives "DemoUnInstall".
std::string UninstallerName(const std::string& MainFile) {
    const std::string name = MAP_filecon().GetFileShortN(MainFile);
    const std::string stem = WithoutExe(name);
    return stem + "UnInstall" + (stem.size() == name.size() ? "" : ".exe");
}

void MainModule::Main(const std::string& firstArgument) {
    MAP_filecon fc;
    try {
        OwnPath = OwnFile ? OwnFile() : platform::files::program_file();
        UnInstallName.clear();
        RunMode = GetRunMode();
    } catch (const std::exception&) {
        ShowMsg("文件正在使用或文件错误:" + fc.GetFileShortN(OwnPath), MsgOk);
        if (EndProgram) EndProgram();
        return;
    }
    CmdLine = firstArgument;
    WelcomeFrm::ShowForm();
}

std::string MainModule::GetRunMode() {
    const uint64_t size = platform::files::file_size(OwnPath);
    // The sizes are unsigned, so without this check the offset below would wrap around for a very
    // short file.
    if (size < kTagLength) return RoleBuilder;
    const std::string tail = platform::files::read_range(OwnPath, size - kTagLength, kTagLength);
    if (tail == PackageTag) return RoleInstaller;
    if (tail == UnInstallTag) return RoleUninstaller;
    return RoleBuilder;
}

int32_t MainModule::ShowMsg(const std::string& Prompt, int32_t Kind) {
    // Only a box with a Cancel button can answer Cancel.
    if (MsgAnswerer) return MsgAnswerer(Prompt, Kind) == AnswerCancel && Kind == MsgOkCancel ? AnswerCancel : AnswerOk;
    const QMessageBox::Icon icon = Kind == MsgInformation ? QMessageBox::Information : QMessageBox::NoIcon;
    QMessageBox box(icon, QtText(kTitle), QtText(Prompt), QMessageBox::NoButton, QApplication::activeWindow());
    if (Kind == MsgOkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Escape and the box's close button count as this button, so dismissing the question means
        // Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Cancel ? AnswerCancel : AnswerOk;
}

void MainModule::CreatePathFolders(const std::string& Path) {
    try {
        std::vector<size_t> slashes;
        for (size_t i = 0; i < Path.size(); ++i)
            if (Path[i] == '/') slashes.push_back(i);
        MAP_filecon fc;
        // Starts at the second slash because the first is the root of an absolute path.
        // "/opt/demo/x.txt" has slashes at 0, 4 and 9, so "/opt" and then "/opt/demo" are made.
        // What follows the last slash is taken as a file name; a folder needs a trailing slash to
        // be made itself.
        for (size_t k = 1; k < slashes.size(); ++k) {
            const std::string F = Path.substr(0, slashes[k]);
            if (!platform::files::is_folder(F)) fc.CreateFolderP(F);
        }
    } catch (const std::exception&) {
        // A level that cannot be made is simply missing; the file operation
        // that needs it reports the failure.
    }
}

// Strips spaces but not tabs or line ends; a text of nothing but spaces returns before STRtermin
// is called.
std::string MainModule::TrimStr(const std::string& Text) {
    const size_t b = Text.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    const size_t e = Text.find_last_not_of(' ');
    std::string t = Text.substr(b, e - b + 1);
    return MAP_filecon().STRtermin(t);
}

void MainModule::CenterForm(QWidget& Form) {
    QScreen* screen = Form.screen() ? Form.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize size = Form.frameGeometry().size();
    // Adding the area's corner keeps the form on its own screen when that screen does not start at
    // 0,0.
    Form.move(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
}

// Clears the four state strings; callbacks such as OwnFile and MsgAnswerer stay set.
void MainModule::ZeroForTests() {
    OwnPath.clear();
    RunMode.clear();
    CmdLine.clear();
    UnInstallName.clear();
}

}  // namespace setup
