#pragma once
// A record of the pages shown, for tests that start the setup program as a
// process of its own: when the setting PAKVELL_PAGE_LOG names a file, each
// page appends one line to it when it is shown: its name, its caption and its
// main text, separated by tabs. Without the setting nothing is written.
#include <string>

namespace setup {

void NotePageShown(const std::string& page, const std::string& caption, const std::string& text);

}  // namespace setup
