#pragma once
// CommonDialogMd: the file and folder dialogs of the setup program's pages.
// Each wrapper answers true or false and leaves its text result in
// LastOpenFile, LastSaveFile or TargetFolder, which the calling page reads
// right after the call (through mainMoD.TrimStr, which cuts a file buffer at
// its first NUL).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/handles.h"
#include "setup/MAP_filecon.h"

namespace setup {

// What a page asks of a dialog; handed to the chooser.
struct DialogRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    platform::Handle owner = 0;
    std::string title;
    std::string filter;  // pairs of description and pattern, each ended by NUL
    int32_t filterIndex = 0;
    std::string initialDir;
    int32_t flags = 0;
    std::string name;  // the file or folder name passed in
};

class CommonDialogModule {
public:
    // The file buffer of the last open dialog: the chosen path, or after a
    // cancel the name passed in, followed by NUL characters.
    std::string LastOpenFile;
    // The same for the save dialog.
    std::string LastSaveFile;
    // The last folder chosen (without NUL and without a trailing "/", the
    // root "/" excepted), or after a cancel the name passed in.
    std::string TargetFolder;

    // Lets the user choose an existing file. True when one was chosen:
    // FileName then holds its path followed by NUL characters (255 in all).
    // A path longer than 255 bytes in the code page, or one the code page
    // cannot hold, cannot be chosen.
    Flag ShowOpen(platform::Handle Owner, std::string& FileName, const std::string& Title,
                  const std::string& Filter, int32_t FilterIndex, const std::string& InitialDir, int32_t Flags);
    // Lets the user choose a file name to write (Flags bit 2: ask before an
    // existing file is replaced). As ShowOpen, with a buffer of FileName's
    // length plus 255.
    Flag ShowSave(platform::Handle Owner, std::string& FileName, const std::string& Title,
                  const std::string& Filter, int32_t FilterIndex, const std::string& InitialDir, int32_t Flags);
    // Lets the user choose a folder. True when one was chosen: FolderName then
    // holds its path. Root 0 is the top of the file system.
    Flag BrowseFolder(platform::Handle Owner, std::string& FolderName, const std::string& Title, int32_t Flags,
                      int32_t Root);

    // Shows the dialog that `request` describes and answers the chosen path,
    // or nothing when the user cancelled. Tests replace it; by default the
    // desktop's file dialogs.
    std::function<std::optional<std::string>(const DialogRequest& request)> Chooser;

    // The results back to their empty start; the chooser is kept.
    void ZeroForTests();
};

// The one instance of the module.
extern CommonDialogModule& CommonDialogMd;

}  // namespace setup
