/*
 * Tells whether a text survives the GBK code page and whether a name can stand as a single path
 * component.
 */
#include "setup/PlainName.h"

#include <string>

#include "platform/codepage.h"
#include "platform/error.h"

namespace setup {

bool CodePageHolds(std::string_view text) {
    if (platform::codepage::holds_escapes(text)) return false;
    const std::string gbk = platform::codepage::utf8_to_gbk(text);
    // A character that GBK lacks does not come back the same, so the round trip shows the loss.
    return platform::codepage::gbk_to_utf8(gbk) == text;
}

bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (!CodePageHolds(name)) return false;
    for (const char32_t c : platform::codepage::to_u32(name)) {
        if (c == U'/' || c == U'\\') return false;
        // Control characters: below 0x20, 0x7F, and 0x80 to 0x9F.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    }
    return true;
}

void RequirePlainName(std::string_view name, std::string_view what) {
    if (!IsPlainName(name))
        throw platform::Error(std::string(what) + " \"" + std::string(name) + "\" is not a plain name");
}

}  // namespace setup
