#pragma once
// The setup program's build of the utility class MAP_filecon. It reuses the
// editor's members (GetNewName, DELETE_file, App_path, SAVE_RECENT_file, ...)
// as they are, and differs in FILExit (which tells files from folders) and
// getSYSpath (which ends in "/"); it makes STRtermin public and adds members
// for the uninstall entry, the removal of a file type, file paths, copying
// and folders. An instance keeps no state between calls.
//
// Every name that becomes a registry key (the uninstall entry's name, the
// extension of a file type) must be a plain name (setup/PlainName.h);
// anything else is refused.
#include <cstdint>
#include <string>

#include "utilities/MAP_filecon.h"

namespace setup {

using utilities::Flag;
using utilities::kFalse;
using utilities::kTrue;

// The key, under the machine-wide root, that holds the uninstall entries.
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The key, under the classes root, where the setup program keeps what a file
// type held before it wrote it, so that removing the type can put it back.
inline constexpr const char* kSavedTypesKey = "Pakvell.SavedTypes";

// Results of FILExit.
enum FileExistence : int32_t { NothingFound = 0, FileFound = 1, FolderFound = 2, SearchFailed = 3 };

class MAP_filecon : private utilities::MAP_filecon {
public:
    using utilities::MAP_filecon::App_path;
    using utilities::MAP_filecon::DELETE_file;
    using utilities::MAP_filecon::EnterWeb;
    using utilities::MAP_filecon::GetFileShortN;
    using utilities::MAP_filecon::GetNewName;
    using utilities::MAP_filecon::SAVE_RECENT_file;
    using utilities::MAP_filecon::setENABLEmouse;
    using utilities::MAP_filecon::setFIRSTwinpos;
    using utilities::MAP_filecon::SHOWhlp;
    using utilities::MAP_filecon::STRtermin;
    using utilities::MAP_filecon::sysAVAILPHYS;

    // First-match search of Fstr ("*" and "?" in its last part are
    // wildcards): 0 nothing found, 1 a file, 2 a folder (the first match
    // decides), 3 when the search fails. Code that checks one concrete path
    // uses the plain tests of platform/files.h instead.
    int32_t FILExit(const std::string& Fstr);
    // The system folder followed by "/". Throws platform::Error when it
    // cannot be found or made.
    std::string getSYSpath();

    // Registers the file type EXTname (a plain name, without its dot) as the
    // editor's build does, first noting under kSavedTypesKey what the values
    // it writes held before. True at once for an empty EXTname; false for a
    // name that is not plain or when the registry cannot be written.
    Flag setMINEFILEtype(const std::string& EXTname, const std::string& OPENname, const std::string& icoFILENAME);
    // Removes the file type that setMINEFILEtype wrote for EXTname: each value
    // that still holds what this program wrote gets back what it held before
    // (or goes, when it held nothing), a value changed since is left alone,
    // and a key left empty by this goes too; the parent keys stay. Nothing
    // happens for an empty or not plain EXTname or a type this program did not
    // write. Throws platform::Error when the registry cannot be read or written.
    void DelMyFileType(const std::string& EXTname);
    // Writes the uninstall entry MainFile (a plain name): DisplayName,
    // UninstallString and QuietUninstallString. Quietly nothing for a name
    // that is not plain or when the registry cannot be written.
    void CreateRegInfo(const std::string& MainFile, const std::string& UnInstallExe);
    // Removes the uninstall entry MainFile when its UninstallString is
    // UnInstallExe: its three values, then the key when nothing else is left
    // in it. MainFile when no such entry remains afterwards; the empty text
    // for a name that is not plain, an entry of another program (kept), or a
    // registry failure.
    std::string DelRegInfo(const std::string& MainFile, const std::string& UnInstallExe);
    // The part of Fn up to and including its last "/"; empty when it has none.
    std::string GetFilePath(const std::string& Fn);
    // Copies ScrFile over DestFile (replaced whole, with ScrFile's mode).
    // Throws platform::Error on a failure.
    void CopyFileTo(const std::string& ScrFile, const std::string& DestFile);
    // Creates the one folder level FolderStr. The path with a trailing "/"
    // when it is a folder afterwards that was not one before; the empty text
    // when it already was a folder or could not be made.
    std::string CreateFolderP(const std::string& FolderStr);
    // Deletes the folder Ffolders with everything in it, following no
    // symbolic link. A trailing "/" is removed from Ffolders first. Ffolders
    // when nothing is left at that path afterwards; the empty text otherwise.
    std::string DelFolder(std::string& Ffolders);
};

}  // namespace setup
