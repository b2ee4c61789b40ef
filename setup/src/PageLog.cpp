/*
 * Appends one tab-separated line per call to the file named by PAKVELL_PAGE_LOG, and does nothing
 * when that is unset or empty.
 */
#include "setup/PageLog.h"

#include <cstdlib>
#include <fstream>

namespace setup {

void NotePageShown(const std::string& page, const std::string& caption, const std::string& text) {
    const char* log = std::getenv("PAKVELL_PAGE_LOG");
    if (!log || !*log) return;
    std::ofstream out(log, std::ios::app | std::ios::binary);
    out << page << '\t' << caption << '\t' << text << '\n';
}

}  // namespace setup
