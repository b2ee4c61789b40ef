// The package writer: the head, the support files, the main file, the
// package files, the agreement text, the project record, the size block and
// the tag, in this order (setup/PackageFormat.h).
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/file_output.h"
#include "platform/files.h"
#include "setup/CompileMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup::CompileMd {

namespace {

constexpr int64_t kLargestFile = std::numeric_limits<int32_t>::max();

size_t At(int32_t i) { return static_cast<size_t>(i); }

// The two ways a build fails, each with its message.
bool Missing(const std::string& path) {
    mainMoD.ShowMsg("文件不存在或文件错误:" + MAP_filecon().GetFileShortN(path), MsgOk);
    return false;
}
bool InUse(const std::string& path) {
    mainMoD.ShowMsg("文件正在使用或文件错误:" + MAP_filecon().GetFileShortN(path), MsgOk);
    return false;
}

// Measures one input into `size`: false after the message when it is
// missing, or too large for the record's 32-bit lengths.
bool Measure(const std::string& path, int32_t& size) {
    platform::events::let_events_through();
    const int64_t n = GetFileSize(path);
    if (n < 0) return Missing(path);
    if (n > kLargestFile) return InUse(path);
    size = static_cast<int32_t>(n);
    return true;
}

// Appends one input, storing in `size` the length actually written: false
// after the message when it cannot be read, is empty or has grown too large.
bool Append(const std::string& path, platform::files::ReplacingOutput& out, int32_t& size) {
    platform::events::let_events_through();
    const int64_t n = AppendFile(path, out);
    if (n <= 0 || n > kLargestFile) return InUse(path);
    size = static_cast<int32_t>(n);
    return true;
}

}  // namespace

int64_t GetFileSize(const std::string& Path) {
    try {
        if (Path.empty() || !platform::files::is_regular_file(Path)) return -1;
        const uint64_t n = platform::files::file_size(Path);
        return n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? -1 : static_cast<int64_t>(n);
    } catch (const std::exception&) {
        return -1;
    }
}

int64_t AppendFile(const std::string& Path, platform::files::ReplacingOutput& Out) {
    try {
        if (GetFileSize(Path) > kLargestFile) return -1;
        const std::string bytes = platform::files::read_file(Path);
        if (bytes.empty()) return -1;
        Out.append(bytes);
        return static_cast<int64_t>(bytes.size());
    } catch (const std::exception&) {
        return -1;
    }
}

void AppendText(const std::string& Text, platform::files::ReplacingOutput& Out) {
    Out.append(platform::codepage::utf8_to_gbk(Text));
}

bool CollectSupportFiles() {
    MAP_filecon fc;
    ProjectInfo& info = Project.Info;
    SupportListInfo& s = Project.Support;
    const std::string folder = fc.App_path() + kSupportFolderName + "/";
    std::vector<platform::files::FoundEntry> entries;
    try {
        entries = platform::files::find_all(folder + "*");
    } catch (const std::exception&) {
        return InUse(kSupportFolderName);
    }
    int32_t i = 0;
    const auto take = [&](const std::string& path) {
        if (i >= kMaxSupport) return InUse(path);
        int32_t size = 0;
        if (!Measure(path, size)) return false;
        i += 1;
        s.SupportPaths[At(i)] = path;
        s.SupportSizes[At(i)] = size;
        return true;
    };
    for (const platform::files::FoundEntry& e : entries) {
        platform::events::let_events_through();
        const std::string path = folder + e.name;
        bool folderEntry = e.is_folder, regular = false;
        try {
            folderEntry = platform::files::is_folder(path);
            regular = platform::files::is_regular_file(path);
        } catch (const std::exception&) {
        }
        if (folderEntry) continue;
        // A pipe or a device would block the build or never end.
        if (!regular) return InUse(path);
        if (!take(path)) return false;
    }
    if (!info.Assoc[2].empty() && !take(info.Assoc[2])) return false;
    for (int32_t k = i + 1; k <= kMaxSupport; ++k) s.SupportPaths[At(k)].clear();
    info.SupportCount = i;
    return true;
}

bool BuildPackage(const std::string& OutPath) {
    MAP_filecon fc;
    ProjectInfo& info = Project.Info;
    FileListInfo& f = Project.Files;
    SupportListInfo& s = Project.Support;
    const bool withAgreement = !info.AgreementFile.empty();

    // Measuring: nothing is written yet.
    info.BuilderFile = fc.App_path() + kBuilderFileName;
    if (!Measure(info.BuilderFile, info.BuilderSize)) return false;
    if (!CollectSupportFiles()) return false;
    if (!Measure(info.MainFile, info.MainSize)) return false;
    for (int32_t i = 1; i <= info.FileCount; ++i)
        if (!Measure(f.FilePaths[At(i)], f.FileSizes[At(i)])) return false;
    if (withAgreement && !Measure(info.AgreementFile, info.AgreementSize)) return false;
    if (const std::optional<std::string> bad = FirstUnsafeName(Project)) return InUse(*bad);

    // The output must be none of the inputs: it would be destroyed while it
    // is read.
    std::vector<std::string> inputs{info.BuilderFile, info.MainFile};
    for (int32_t i = 1; i <= info.SupportCount; ++i) inputs.push_back(s.SupportPaths[At(i)]);
    for (int32_t i = 1; i <= info.FileCount; ++i) inputs.push_back(f.FilePaths[At(i)]);
    if (withAgreement) inputs.push_back(info.AgreementFile);
    for (const std::string& input : inputs)
        if (platform::files::same_file(input, OutPath)) return InUse(OutPath);

    try {
        platform::files::ReplacingOutput out(OutPath);
        if (!Append(info.BuilderFile, out, info.BuilderSize)) return false;
        for (int32_t i = 1; i <= info.SupportCount; ++i)
            if (!Append(s.SupportPaths[At(i)], out, s.SupportSizes[At(i)])) return false;
        if (!Append(info.MainFile, out, info.MainSize)) return false;
        for (int32_t i = 1; i <= info.FileCount; ++i)
            if (!Append(f.FilePaths[At(i)], out, f.FileSizes[At(i)])) return false;
        if (withAgreement && !Append(info.AgreementFile, out, info.AgreementSize)) return false;
        std::string record;
        try {
            record = PackProject(Project);
        } catch (const std::exception&) {
            return InUse(kInfoFileName);
        }
        out.append(record);
        out.append(SizeBlock(record.size()));
        AppendText(std::string(PackageTag), out);
        out.commit(0755);
    } catch (const std::exception&) {
        return InUse(OutPath);
    }
    return true;
}

}  // namespace setup::CompileMd
