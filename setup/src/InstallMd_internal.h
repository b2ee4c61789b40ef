#pragma once
// What the package reader and the installation run share inside InstallMd.
namespace setup::InstallMd {

// Deletes the agreement text that ExtractLicense wrote, when it wrote one.
void DropExtractedLicense();

}  // namespace setup::InstallMd
