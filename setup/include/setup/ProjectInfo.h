#pragma once
// The project state of the setup program: what it knows about one
// installation project, in three records held once per process, and their
// file format (the project record inside every package and uninstaller, and
// the project file ".istp" beside each package).
//
// Texts are UTF-8 in memory and stored in the ANSI code page, each as a
// 16-bit little-endian byte count followed by its bytes. Numbers are 32-bit
// little-endian. Lists of texts and numbers are 1-based: element 0 is never
// used and never stored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

constexpr int32_t kMaxLinks = 20;     // shortcuts
constexpr int32_t kAssocSlots = 20;   // Assoc(1) extension, Assoc(2) icon, the rest unused
constexpr int32_t kMaxFiles = 1000;   // package files
constexpr int32_t kMaxSupport = 40;   // support files

// The length of a record file without the bytes of its texts: an empty
// project is exactly this long.
constexpr size_t kEmptyProjectSize = 14726;

struct ProjectInfo {
    int32_t SpareL1 = 0;
    std::string SpareS1;
    std::string SpareS2;
    std::string BuilderFile;  // the builder's own program file used by the last build
    std::string SpareS3;
    int32_t BuilderSize = 0;  // its length then; in a package, where the payload starts
    int32_t SpareL2 = 0;
    std::string MainFile;  // source path of the main program
    int32_t MainSize = 0;
    std::string AgreementFile;  // source path of the agreement text; empty: none
    int32_t AgreementSize = 0;
    int32_t SupportCount = 0;  // 0 .. kMaxSupport
    int32_t FileCount = 0;     // 0 .. kMaxFiles
    std::string GroupName;     // program group; empty: no shortcuts
    int32_t LinkCount = 0;     // 0 .. kMaxLinks
    std::vector<std::string> LinkNames = std::vector<std::string>(kMaxLinks + 1);
    std::vector<std::string> LinkTargets = std::vector<std::string>(kMaxLinks + 1);  // package files' source paths
    std::vector<std::string> Assoc = std::vector<std::string>(kAssocSlots + 1);
    std::array<uint8_t, 80> ReservedP{};

    friend bool operator==(const ProjectInfo&, const ProjectInfo&) = default;
};

struct FileListInfo {
    std::vector<std::string> FilePaths = std::vector<std::string>(kMaxFiles + 1);   // source paths
    std::vector<std::string> FilePlaces = std::vector<std::string>(kMaxFiles + 1);  // install positions
    std::vector<int32_t> FileSizes = std::vector<int32_t>(kMaxFiles + 1);
    std::vector<std::string> SpareNames = std::vector<std::string>(kMaxFiles + 1);
    std::array<uint8_t, 4000> ReservedF{};

    friend bool operator==(const FileListInfo&, const FileListInfo&) = default;
};

struct SupportListInfo {
    std::vector<std::string> SupportPaths = std::vector<std::string>(kMaxSupport + 1);
    std::vector<int32_t> SupportSizes = std::vector<int32_t>(kMaxSupport + 1);
    std::vector<std::string> SpareSupport = std::vector<std::string>(kMaxSupport + 1);
    std::array<uint8_t, 160> ReservedS{};

    friend bool operator==(const SupportListInfo&, const SupportListInfo&) = default;
};

// The three records of one project, in their stored order.
struct ProjectState {
    ProjectInfo Info;
    FileListInfo Files;
    SupportListInfo Support;

    friend bool operator==(const ProjectState&, const ProjectState&) = default;
};

// The project state of this process: empty texts and zero numbers at start.
extern ProjectState& Project;

// The record file's bytes for `project`. Throws platform::Error when a text
// cannot be stored: one the ANSI code page cannot hold whole, or one longer
// than 65,535 bytes.
std::string PackProject(const ProjectState& project);

// The project that `bytes` hold. Throws platform::Error, naming what is
// wrong, for anything but one whole, clean record: bytes missing or left
// over, a count outside its range (files 0..1000, support files 0..40,
// shortcuts 0..20), a negative size (of the builder, main file, agreement
// text, or of a listed file), or a text that is not in the ANSI code page.
ProjectState UnpackProject(std::string_view bytes);

// The largest record file the format allows (every text at its longest).
uint64_t LargestProjectSize();

}  // namespace setup
