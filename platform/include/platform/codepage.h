#pragma once
// The ANSI code page of the system is GBK (code page 936), whatever the locale.
// Strings are UTF-8 in memory; files, registry values and byte lengths speak GBK.
// A character GBK cannot hold becomes "?" (one byte). Bytes that decode to no
// character are kept: each becomes the escape character U+F700 + byte (in the
// Private Use Area), which counts one byte and encodes back to that byte, so
// decoding and encoding again gives the bytes read, whatever they were.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::codepage {

// GBK bytes of one Unicode character: 1 for ASCII and escapes, 2 for what GBK holds, 1 ("?") otherwise.
int char_byte_length(char32_t c);
// GBK byte length of a UTF-8 string ("中文abc" is 7).
int32_t byte_length(std::string_view utf8);
std::string utf8_to_gbk(std::string_view utf8);
std::string gbk_to_utf8(std::string_view gbk);
// The UTF-8 string split into characters (each a UTF-8 substring).
std::u32string to_u32(std::string_view utf8);
std::string from_u32(std::u32string_view text);
// Whether c is the escape of a byte that names no character.
bool is_escape(char32_t c);
// Whether the UTF-8 string holds any such escape: text whose bytes were not all characters.
bool holds_escapes(std::string_view utf8);

}  // namespace platform::codepage
