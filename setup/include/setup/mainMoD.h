#pragma once
// mainMoD: the setup program's start procedure, its process-wide state (own
// path, role, command line, uninstaller name), the role test, and the small
// routines every page uses: messages, folder chains, trimming, centring.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace setup {

// The end tags that tell a package and an uninstaller from the plain program.
inline constexpr std::string_view PackageTag = "83441960197785014419";
inline constexpr std::string_view UnInstallTag = "85011960834419778501";
inline constexpr size_t kTagLength = 20;

// Roles kept in RunMode.
inline constexpr const char* RoleBuilder = "A";
inline constexpr const char* RoleInstaller = "B";
inline constexpr const char* RoleUninstaller = "C";

// Message kinds of ShowMsg and its answers.
enum MsgKind : int32_t { MsgOk = 1, MsgOkCancel = 2, MsgInformation = 3 };
enum MsgAnswer : int32_t { AnswerOk = 1, AnswerCancel = 2 };

// A program's name without the ".exe" that ends it on some systems: "Setup.exe"
// gives "Setup", "Pakvell" stays "Pakvell".
std::string WithoutExe(const std::string& name);
// The file name of the uninstaller for the main file MainFile (a path): its
// short name without ".exe", then "UnInstall", then ".exe" again when the main
// file had it ("/src/App.exe" gives "AppUnInstall.exe", "/src/app" gives
// "appUnInstall").
std::string UninstallerName(const std::string& MainFile);

class MainModule {
public:
    // ---- process-wide state ------------------------------------------------------
    std::string OwnPath;        // the running program's own file
    std::string RunMode;        // "A" builder, "B" installer, "C" uninstaller
    std::string CmdLine;        // the first argument as given; empty when none
    std::string UnInstallName;  // the uninstaller's file name; set by the welcome page of a package

    // The start procedure: sets the state above in order and shows the
    // welcome page. `firstArgument` is the program's first argument (empty:
    // none). When the program's own file cannot be read no role can be told:
    // a message, and the program ends.
    void Main(const std::string& firstArgument);
    // "B" when OwnPath ends in PackageTag, "C" when it ends in UnInstallTag,
    // else "A" (a file shorter than a tag included). Throws platform::Error
    // when the file cannot be read.
    std::string GetRunMode();
    // Shows Prompt in a message box of Kind (1 OK, 2 OK and Cancel, 3 OK with
    // the information icon, any other OK) under the program's title; 1 for OK,
    // 2 for Cancel.
    int32_t ShowMsg(const std::string& Prompt, int32_t Kind);
    // Creates every missing folder of Path before its last "/", outside in;
    // the part before the first "/" is never made. Reports nothing.
    void CreatePathFolders(const std::string& Path);
    // Text without leading and trailing blanks, then cut before its first NUL.
    std::string TrimStr(const std::string& Text);
    // Places a window in the middle of the screen.
    void CenterForm(QWidget& Form);

    // ---- seams for tests ---------------------------------------------------------
    // When set, answers every message box instead of showing it: called with
    // the prompt and the kind, returns 1 (OK) or 2 (Cancel).
    std::function<int32_t(const std::string& prompt, int32_t kind)> MsgAnswerer;
    // Ends the program at once. Tests replace it.
    std::function<void()> EndProgram;
    // The running program's own file; tests replace it.
    std::function<std::string()> OwnFile;

    // Every variable back to its state at program start; the seams are kept.
    void ZeroForTests();
};

// The one instance of the module.
extern MainModule& mainMoD;

}  // namespace setup
