/*
 * Edits the file and shortcut lists of the shared Project and writes its record to a file. Both
 * lists count from 1: entries 1 to the count are in use, additions go to the end, and a removal
 * moves the later entries down so that no gap appears. An edit that is refused leaves the project
 * unchanged.
 */
#include "setup/CompileMd.h"

#include <exception>

#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"

namespace setup::CompileMd {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

bool LinkAcceptable(const std::string& Target, const std::string& Name) {
    return !Target.empty() && !Name.empty() && CodePageHolds(Target) && IsPlainName(Name);
}

}  // namespace

// Duplicates are not looked for, so adding a path twice gives two entries.
bool AddFile(const std::string& Path) {
    ProjectInfo& info = Project.Info;
    if (Path.empty() || info.FileCount >= kMaxFiles || !CodePageHolds(Path)) return false;
    info.FileCount += 1;
    Project.Files.FilePaths[At(info.FileCount)] = Path;
    Project.Files.FilePlaces[At(info.FileCount)] = "app";
    return true;
}

// A sole entry is compared exactly here; in longer lists InstallMd::FindFileIndex decides what
// matches.
void DelFile(const std::string& Path) {
    if (Project.Info.FileCount == 1) {
        if (Project.Files.FilePaths[1] == Path) ClearFiles();
        return;
    }
    DelFileEntry(Path);
}

void DelFileEntry(const std::string& Path) {
    FileListInfo& f = Project.Files;
    int32_t& count = Project.Info.FileCount;
    const int32_t j = InstallMd::FindFileIndex(Path);
    if (j == 0) return;
    // Removing entry 2 of 4 copies 3 to 2 and 4 to 3, then clears 4. FileSizes is not moved along,
    // as BuildPackage measures each file again.
    for (int32_t k = j; k < count; ++k) {
        f.FilePaths[At(k)] = f.FilePaths[At(k + 1)];
        f.FilePlaces[At(k)] = f.FilePlaces[At(k + 1)];
    }
    f.FilePaths[At(count)].clear();
    f.FilePlaces[At(count)].clear();
    count -= 1;
}

void ClearFiles() {
    for (int32_t i = 1; i <= Project.Info.FileCount; ++i) {
        Project.Files.FilePaths[At(i)].clear();
        Project.Files.FilePlaces[At(i)].clear();
    }
    // Reset last, because the loop above runs up to it.
    Project.Info.FileCount = 0;
}

bool AddLinkEntry(const std::string& Target, const std::string& Name) {
    ProjectInfo& info = Project.Info;
    if (!LinkAcceptable(Target, Name) || info.LinkCount >= kMaxLinks) return false;
    info.LinkCount += 1;
    info.LinkTargets[At(info.LinkCount)] = Target;
    info.LinkNames[At(info.LinkCount)] = Name;
    return true;
}

bool EditLinkEntry(int32_t Index, const std::string& Target, const std::string& Name) {
    ProjectInfo& info = Project.Info;
    // Everything is checked before the first write, so target and name change together or not at
    // all.
    if (!LinkAcceptable(Target, Name) || Index < 1 || Index > info.LinkCount) return false;
    info.LinkTargets[At(Index)] = Target;
    info.LinkNames[At(Index)] = Name;
    return true;
}

void DelLinkEntry(int32_t Index) {
    ProjectInfo& info = Project.Info;
    // Tested before the sole-shortcut rule: with one shortcut, index 5 removes it but index 0 does
    // not.
    if (Index == 0) return;
    // The only shortcut goes whichever index names it.
    if (info.LinkCount == 1) Index = 1;
    if (Index < 1 || Index > info.LinkCount) return;
    for (int32_t k = Index; k < info.LinkCount; ++k) {
        info.LinkTargets[At(k)] = info.LinkTargets[At(k + 1)];
        info.LinkNames[At(k)] = info.LinkNames[At(k + 1)];
    }
    info.LinkTargets[At(info.LinkCount)].clear();
    info.LinkNames[At(info.LinkCount)].clear();
    info.LinkCount -= 1;
}

// Returns the path written, or an empty string when WriteInfo returns nothing or an exception is
// thrown.
std::string WriteInfoFile() {
    try {
        const std::string path = MAP_filecon().App_path() + kInfoFileName;
        return InstallMd::WriteInfo(path).empty() ? std::string() : path;
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace setup::CompileMd
