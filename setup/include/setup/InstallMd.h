#pragma once
// InstallMd: looking files up in the project state and reading and writing
// the project state as a record file (the project file ".istp" and the record
// inside packages and uninstallers).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace setup::InstallMd {

// The index of the first package file whose source path is Path (exact
// comparison); 0 when none is.
int32_t FindFileIndex(const std::string& Path);

// Writes the project state to Path as one whole file, replacing any file
// there only once everything is written. "ready", or the empty text when it
// cannot be written (the old file then stays as it was).
std::string WriteInfo(const std::string& Path);

// Replaces the project state by the record file Path. "ready" after a whole,
// clean read. The empty text, the project state untouched, when Path does
// not exist, and, after the message "文件正在使用或文件错误:" with the file's
// short name, when it cannot be read or is no sound record.
std::string ReadInfo(const std::string& Path);

// ---- the package reader ----------------------------------------------------------
// Every reader checks the whole tail first (setup/PackageFormat.h): a file
// whose tag, size block, record, names or sizes are not sound is refused
// whole.

// The record length that the size block of the file Path holds; 0 when the
// file is no sound package or uninstaller.
int32_t ReadInfoSize(const std::string& Path);
// Loads the project record of the package or uninstaller Path into the
// project state, read in memory (no file is written). "ready"; the empty
// text, the project state untouched, after the message "文件正在使用或文件错误:"
// with the file's short name when it is no sound package.
std::string LoadPackageInfo(const std::string& Path);
// Writes the agreement text of the package Path to a new file in the
// temporary folder and returns its path; the run deletes it. The empty text
// when the package has no agreement text or is no sound package.
std::string ExtractLicense(const std::string& Path);

// ---- paths on this machine -------------------------------------------------------
// The support folder: the system folder & "InstallSupport/".
std::string GetSupportPath();
// The installed path of the support file Fn (a source path).
std::string GetSupportFilePath(const std::string& Fn);
// The folder of package file Index under the installation folder T (ending
// in "/"): the system folder for a position starting with "sys", else T,
// followed by the position's characters after its first three.
std::string GetInstallFolder(int32_t Index, const std::string& T);
// That folder & the package file's short name.
std::string GetInstallFilePath(int32_t Index, const std::string& T);
// Creates the support folder and every package file's folder, one level
// each; results ignored.
void CreateInstallFolders(const std::string& T);

// The free bytes of the file system that holds, or would hold, Root; -1
// when it cannot be told.
double GetDriveFree(const std::string& Root);
// True when the free space for T is at least the running package's length.
bool CheckDiskSpace(const std::string& T);

// ---- the installation run ----------------------------------------------------------
// One line of the progress list.
using ListSink = std::function<void(const std::string& line)>;

struct InstallReport {
    bool ok = false;
    // Support and package files whose registration went wrong
    // (setupMD::RegistrationFailed), by their installed paths.
    std::vector<std::string> failedRegistrations;
};

// Installs the running package (mainMoD.OwnPath) into the folder T: checks
// the package and the disk space, writes the support files, the main program
// and the package files (each replaced whole), registers the support and
// package files once all of them are in place, writes the uninstaller, then
// creates the shortcuts, the uninstall entry and the file association. List
// gets each support, main and package file by its source path and the
// uninstaller by its installed path. A run that fails shows its message
// ("磁盘空间不够!", or "文件正在使用或文件错误:" with the short name of the
// item at fault) and undoes everything it did: files made or replaced,
// folders made, registrations and shared-file references; the package is
// never touched.
InstallReport InstallAll(const std::string& T, const ListSink& List);

// ---- shared support files ----------------------------------------------------------
// The key, under the machine-wide root, that counts for each support file
// (by its name) the installations that use it.
inline constexpr const char* kSharedSupportKey = "SOFTWARE\\Pakvell\\SharedSupport";
// Counts one more installation using the support file Name; a file that was
// there before without a count counts its earlier owner too. The new count.
// Throws platform::Error when the registry cannot be written.
int32_t AddSupportReference(const std::string& Name, bool existedBefore);
// Counts one installation fewer; the count left (0: nobody uses it any
// more, and the count is gone). A file without a count has 0 left.
int32_t DropSupportReference(const std::string& Name);

}  // namespace setup::InstallMd
