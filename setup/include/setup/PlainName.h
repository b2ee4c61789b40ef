#pragma once
// The one check for every name that the setup program turns into a path or a
// registry key (an uninstall entry, a file type, a shortcut, a program group,
// a sub-folder of an install position): a plain name stands for exactly one
// entry of one folder or key and can reach no other.
#include <string_view>

namespace setup {

// True when every character of the UTF-8 text `text` survives the trip to
// the ANSI code page and back (invalid UTF-8 does not). A text that fails
// would be stored with "?" in place of its characters and no longer name
// what it named.
bool CodePageHolds(std::string_view text);

// True when `name` is a plain name: not empty, not "." or "..", no separator
// of either kind ("/" or "\"), no control character, and held whole by the
// ANSI code page.
bool IsPlainName(std::string_view name);

// Throws platform::Error naming `what` when `name` is not a plain name.
void RequirePlainName(std::string_view name, std::string_view what);

}  // namespace setup
