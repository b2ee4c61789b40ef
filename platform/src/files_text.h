#pragma once
// Text helpers shared by the file search and the registry: names compared
// without regard to case (full Unicode case folding), paths checked for NUL.
#include <string>
#include <string_view>

namespace platform::files::detail {

// The case-folded code points of a UTF-8 text (invalid bytes fold to U+FFFD).
std::u32string fold(std::string_view utf8);
// True when the two texts are equal once case-folded.
bool same_ignoring_case(std::string_view a, std::string_view b);
// Error when `path` holds a NUL character.
void require_no_nul(std::string_view path, const char* what);

}  // namespace platform::files::detail
