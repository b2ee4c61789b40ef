/*
 * Saves the project to a file, loads it back and looks up package files by path. WriteInfo and
 * ReadInfo both answer "ready" on success and an empty string on failure.
 */
#include "setup/InstallMd.h"

#include <exception>

#include "platform/error.h"
#include "platform/files.h"
#include "setup/MAP_filecon.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup::InstallMd {

// Returns the 1-based number of the first match, or 0, which is no valid entry.
int32_t FindFileIndex(const std::string& Path) {
    for (int32_t i = 1; i <= Project.Info.FileCount; ++i)
        if (Project.Files.FilePaths[static_cast<size_t>(i)] == Path) return i;
    return 0;
}

std::string WriteInfo(const std::string& Path) {
    try {
        platform::files::write_file_replacing(Path, PackProject(Project));
        return "ready";
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string ReadInfo(const std::string& Path) {
    try {
        // A file that does not exist gives the empty result alone; failures further down also show
        // a message.
        if (!platform::files::exists(Path)) return std::string();
    } catch (const std::exception&) {
        return std::string();
    }
    try {
        if (platform::files::file_size(Path) > LargestProjectSize())
            throw platform::Error("the file is larger than any project record");
        // Unpacking goes into a local first, so a damaged file throws before Project is touched.
        ProjectState read = UnpackProject(platform::files::read_file(Path));
        Project = std::move(read);
        return "ready";
    } catch (const std::exception&) {
        mainMoD.ShowMsg("文件正在使用或文件错误:" + MAP_filecon().GetFileShortN(Path), MsgOk);
        return std::string();
    }
}

}  // namespace setup::InstallMd
