// Feeds arbitrary bytes to the package reader as a package file: its tag,
// size block, project record and sizes. A damaged package must be refused
// with platform::Error, never crash. A package it accepts must be exactly
// what its record says: the record packs back to the same bytes, every name
// is safe, and the parts fill the file to its last byte.
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "package reader fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    setup::PackageLayout layout;
    try {
        layout = setup::ReadPackageLayout(size, [&](uint64_t offset, uint64_t count) {
            if (offset > bytes.size() || count > bytes.size() - offset) throw platform::Error("out of range");
            return std::string(bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(count)));
        });
    } catch (const platform::Error&) {
        return 0;
    }
    const setup::ProjectInfo& info = layout.project.Info;
    require(setup::PackProject(layout.project) == layout.record, "the record does not pack back to its bytes");
    require(!setup::FirstUnsafeName(layout.project), "an unsafe name was accepted");
    require(layout.length == size, "the length is not the file's");
    require(layout.payloadStart == static_cast<uint64_t>(info.BuilderSize), "the payload does not start at the head");
    require(layout.agreementOffset >= layout.payloadStart &&
                layout.agreementOffset + layout.record.size() + setup::kTrailerLength <= size,
            "the agreement text lies outside the payload");
    require(setup::ParseSizeBlock(layout.sizeBlock) == layout.record.size(), "the size block does not name the record");
    return 0;
}
