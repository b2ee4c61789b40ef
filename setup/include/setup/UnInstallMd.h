#pragma once
// UnInstallMd: removing an installation that the installation run made, and
// the setup program's deletion of its own file once its run is over.
//
// The uninstaller knows its installation from the project record it carries.
// What the record cannot tell, which files stood in their places before the
// install and which folders the install made, the installation run keeps
// beside the uninstall entry as the installation record below.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "setup/InstallMd.h"

namespace setup::UnInstallMd {

// ---- the installation record -------------------------------------------------------
// The key, under the machine-wide root, holding one sub-key per installation
// (named as its uninstall entry).
inline constexpr const char* kInstallationsKey = "SOFTWARE\\Pakvell\\Installations";

struct InstallationRecord {
    std::string uninstaller;           // the uninstaller's path
    std::vector<std::string> kept;     // files that stood in their places before the install
    std::vector<std::string> folders;  // folders the install made, outside in
    // The keys above the file type's open command that the install made
    // (the type's key, its SHELL and OPEN keys); removing the type leaves
    // them, the uninstall removes them once they are empty.
    std::vector<std::string> typeKeys;
    // The support files (by name) this installation counts as one of their
    // users, so an install repeated over itself counts them once.
    std::vector<std::string> support;
};

// The keys above the open command of the file type EXTname, outside in.
std::vector<std::string> FileTypeParentKeys(const std::string& EXTname);

// Writes the record of the installation Name (a plain name). A record of an
// earlier install by the same uninstaller keeps what it knew: what stood
// before that install still stood before this one. Throws platform::Error
// when the registry cannot be written. `onUndo` gets what puts the earlier
// record back.
void RecordInstallation(const std::string& Name, const InstallationRecord& record,
                        const std::function<void(std::function<void()>)>& onUndo = nullptr);
// The record of Name when it is there and was written for Uninstaller;
// empty lists otherwise.
InstallationRecord ReadInstallation(const std::string& Name, const std::string& Uninstaller);
// Removes the record of Name when it was written for Uninstaller, and the
// keys above it that are left empty.
void DropInstallation(const std::string& Name, const std::string& Uninstaller);

// ---- the uninstallation run -------------------------------------------------------
struct UninstallReport {
    bool ok = false;          // everything of the installation is gone
    bool removedAny = false;  // the run got as far as removing something
    // One line per step that failed: the message it showed.
    std::vector<std::string> failures;
};

// Removes the installation of the running uninstaller (mainMoD.OwnPath),
// which lies in the uninstaller's own folder. A record that does not load or
// whose names are not safe, and a main program that is missing, give one
// message and remove nothing. Otherwise, in order: the shortcuts and the
// group, the unregistration of the support and package files, the package
// files this installation put there (not those that stood there before),
// the support files no other installation still counts, the emptied
// folders the install made, the main program, the file association, and
// last, when nothing of the installation is left, the uninstall entry. A
// file that cannot be deleted shows "文件不存在或文件错误:" with its path and
// the run goes on. Every path comes
// from the record through the installer's own path rules and is deleted only
// when it lies inside the installation folder, the system folder or the
// programs folder. List gets each deleted file and removed folder.
UninstallReport UnInstallAll(const InstallMd::ListSink& List);

// Deletes the shortcuts of the record's group and then the group folder
// when it is empty. A shortcut that is gone already is passed over.
void RemoveLinks();
// Removes the file association the installation registered, then the
// record's parent keys of it that are left empty.
void RemoveFileType();

// Deletes the running program's own file Path, when Path still names the
// running file; in the uninstaller role it then removes the installation
// folder and the support folder when they are empty. True when the file is
// gone; false after the message "文件不存在或文件错误:" with Path.
bool SelfDelete(const std::string& Path);

}  // namespace setup::UnInstallMd
