// The package reader and the paths of an installation on this machine.
#include <exception>
#include <memory>
#include <optional>

#include "platform/files.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"
#include "InstallMd_internal.h"

namespace setup::InstallMd {

namespace {

// List positions are int32_t and count from 1, so this turns them into vector indexes without a
// sign warning.
size_t At(int32_t i) { return static_cast<size_t>(i); }

// A function-local static is built on first use and lives until the program ends, so the extracted
// text outlasts the call that wrote it.
std::optional<platform::files::TempFile>& LicenseFile() {
    static std::optional<platform::files::TempFile> file;
    return file;
}

}  // namespace

void DropExtractedLicense() { LicenseFile().reset(); }

// Reads and checks the whole package layout just to measure its record. An exception on the way
// comes back as 0.
int32_t ReadInfoSize(const std::string& Path) {
    try {
        return static_cast<int32_t>(ReadPackageFile(Path).record.size());
    } catch (const std::exception&) {
        return 0;
    }
}

std::string LoadPackageInfo(const std::string& Path) {
    try {
        // The assignment happens after ReadPackageFile has returned, so a package that fails its
        // checks leaves Project as it was.
        Project = ReadPackageFile(Path).project;
        return "ready";
    } catch (const std::exception&) {
        mainMoD.ShowMsg("文件正在使用或文件错误:" + MAP_filecon().GetFileShortN(Path), MsgOk);
        return std::string();
    }
}

std::string ExtractLicense(const std::string& Path) {
    try {
        const PackageLayout p = ReadPackageFile(Path);
        const ProjectInfo& info = p.project.Info;
        // A file with another tag than PackageTag carries no payload, so its record may name an
        // agreement whose text is not there.
        if (info.AgreementFile.empty() || p.tag != PackageTag) return std::string();
        const std::string bytes =
            platform::files::read_range(Path, p.agreementOffset, static_cast<uint64_t>(info.AgreementSize));
        platform::files::TempFile file(".txt");
        platform::files::write_file_replacing(file.path(), bytes);
        // Kept in the slot, the file stays until DropExtractedLicense or the next extraction; as a
        // plain local it would be gone before the caller could open the returned path.
        LicenseFile() = std::move(file);
        return LicenseFile()->path();
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string GetSupportPath() { return MAP_filecon().getSYSpath() + "InstallSupport/"; }

std::string GetSupportFilePath(const std::string& Fn) { return GetSupportPath() + MAP_filecon().GetFileShortN(Fn); }

// The first three characters of the place choose the base: "sysdata/" gives the system folder plus
// "data/". Another marker gives T, which must bring its own trailing slash, as nothing is put
// between.
std::string GetInstallFolder(int32_t Index, const std::string& T) {
    const std::string& place = Project.Files.FilePlaces[At(Index)];
    const std::string base = PositionInSystem(place) ? MAP_filecon().getSYSpath() : T;
    return base + PositionRest(place);
}

std::string GetInstallFilePath(int32_t Index, const std::string& T) {
    return GetInstallFolder(Index, T) + MAP_filecon().GetFileShortN(Project.Files.FilePaths[At(Index)]);
}

void CreateInstallFolders(const std::string& T) {
    MAP_filecon fc;
    try {
        fc.CreateFolderP(GetSupportPath());
        // CreateFolderP answers a failure with an empty string, which is ignored here, so one
        // folder that cannot be made does not stop the others.
        for (int32_t i = 1; i <= Project.Info.FileCount; ++i) fc.CreateFolderP(GetInstallFolder(i, T));
    } catch (const std::exception&) {
    }
}

double GetDriveFree(const std::string& Root) {
    try {
        return static_cast<double>(platform::files::free_disk_space_for(Root));
    } catch (const std::exception&) {
        return -1;
    }
}

bool CheckDiskSpace(const std::string& T) {
    try {
        const double free = GetDriveFree(T);
        // The size of the whole package file stands for the space needed. The first test turns the
        // -1 of a failed query into a refusal.
        return free >= 0 && free >= static_cast<double>(platform::files::file_size(mainMoD.OwnPath));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace setup::InstallMd
