// GBK (code page 936) conversions. At first use the layer asks glibc's iconv
// for every GBK byte and byte pair once and keeps the two directions as
// tables, so later conversions are plain look-ups and need no iconv state.
//
// Decoding never loses a byte: a byte that does not start a character which
// encodes back to the same bytes (FF, a lead byte without its trail, a pair
// that names no character) becomes one escape character of the Private Use
// Area, U+F700 plus the byte, and encoding turns the escape back into that
// byte. So every string read from a file is written back byte for byte.
#include "platform/codepage.h"

#include <iconv.h>

#include <array>
#include <memory>

namespace platform::codepage {
namespace {

// Bytes 0x80..0xFF that decode to no character stand as U+F780..U+F7FF;
// GBK holds none of these code points.
constexpr char32_t kEscapeBase = 0xF700;
constexpr char32_t kEscapeFirst = kEscapeBase + 0x80, kEscapeLast = kEscapeBase + 0xFF;

}  // namespace

bool is_escape(char32_t c) { return c >= kEscapeFirst && c <= kEscapeLast; }

namespace {

bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

struct Tables {
    // Unicode (BMP) -> GBK code: 0 = not held; < 0x100 one byte; else lead << 8 | trail.
    std::array<uint16_t, 0x10000> encode{};
    // GBK two-byte code (lead << 8 | trail) -> Unicode, 0 = not held.
    std::array<char16_t, 0x10000> decode_pair{};
    // Single bytes 0x80..0xFF -> Unicode, 0 = not a character by itself.
    std::array<char16_t, 0x100> decode_single{};
};

char32_t iconv_one(iconv_t cd, const unsigned char* bytes, size_t length) {
    char in[2] = {static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char* ip = in;
    size_t il = length;
    uint32_t out[4] = {};
    char* op = reinterpret_cast<char*>(out);
    size_t ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return 0;
    if (ol != sizeof out - 4) return 0;  // exactly one character out
    return out[0];
}

const Tables& tables() {
    static const std::unique_ptr<Tables> t = [] {
        auto t = std::make_unique<Tables>();
        for (int c = 0; c < 0x80; ++c) {
            t->encode[c] = static_cast<uint16_t>(c);
        }
        iconv_t cd = iconv_open("UTF-32LE", "GBK");
        if (cd == reinterpret_cast<iconv_t>(-1)) return t;  // no GBK: only ASCII converts
        for (int b = 0x80; b < 0x100; ++b) {
            const unsigned char in[1] = {static_cast<unsigned char>(b)};
            const char32_t u = iconv_one(cd, in, 1);
            if (u != 0 && u < 0x10000) {
                t->decode_single[b] = static_cast<char16_t>(u);
                if (t->encode[u] == 0) t->encode[u] = static_cast<uint16_t>(b);
            }
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const unsigned char in[2] = {static_cast<unsigned char>(lead),
                                             static_cast<unsigned char>(trail)};
                const char32_t u = iconv_one(cd, in, 2);
                if (u == 0 || u >= 0x10000) continue;
                const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
                t->decode_pair[code] = static_cast<char16_t>(u);
                if (t->encode[u] == 0) t->encode[u] = code;
            }
        }
        iconv_close(cd);
        for (char32_t c = kEscapeFirst; c <= kEscapeLast; ++c) t->encode[c] = 0;
        return t;
    }();
    return *t;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at s[i], advancing i; a malformed sequence is
// one U+FFFD per byte consumed.
char32_t next_char(std::string_view s, size_t& i) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return c;
}

}  // namespace

int char_byte_length(char32_t c) {
    if (c < 0x80) return 1;
    if (c >= 0x10000) return 1;
    const uint16_t code = tables().encode[c];
    if (code == 0) return 1;
    return code < 0x100 ? 1 : 2;
}

int32_t byte_length(std::string_view utf8) {
    int64_t n = 0;
    for (size_t i = 0; i < utf8.size();) n += char_byte_length(next_char(utf8, i));
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// The character a two-byte code decodes to, 0 when the decoder would not take
// the pair as one character (none, or one that encodes to another code).
char16_t pair_char(const Tables& t, unsigned char lead, unsigned char trail) {
    if (lead < 0x81 || lead > 0xFE || !is_trail(trail)) return 0;
    const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
    const char16_t u = t.decode_pair[code];
    return u != 0 && t.encode[u] == code ? u : 0;
}

std::string utf8_to_gbk(std::string_view utf8) {
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    // Where an escaped byte was written last, while nothing has followed it: an
    // escaped lead byte that an edit put in front of a trail byte would read
    // back as one character with it, so it becomes "?" then.
    size_t escaped_at = std::string::npos;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = next_char(utf8, i);
        const size_t start = out.size();
        const uint16_t code = c < 0x10000 ? t.encode[c] : 0;
        if (c == 0) {
            out += '\0';
        } else if (is_escape(c)) {
            out += static_cast<char>(c - kEscapeBase);
        } else if (code == 0) {
            out += '?';
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
        if (escaped_at != std::string::npos &&
            pair_char(t, static_cast<unsigned char>(out[escaped_at]), static_cast<unsigned char>(out[start])) != 0)
            out[escaped_at] = '?';
        escaped_at = is_escape(c) ? start : std::string::npos;
    }
    return out;
}

std::string gbk_to_utf8(std::string_view gbk) {
    const Tables& t = tables();
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    for (size_t i = 0; i < gbk.size();) {
        const unsigned char b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const char16_t single = t.decode_single[b];
        if (single != 0 && t.encode[single] == b) {
            append_utf8(out, single);
            ++i;
            continue;
        }
        const char16_t pair = i + 1 < gbk.size() ? pair_char(t, b, static_cast<unsigned char>(gbk[i + 1])) : 0;
        if (pair != 0) {
            append_utf8(out, pair);
            i += 2;
        } else {
            append_utf8(out, kEscapeBase + b);  // the byte itself, kept for writing back
            ++i;
        }
    }
    return out;
}

std::u32string to_u32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += next_char(utf8, i);
    return out;
}

std::string from_u32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        append_utf8(out, c);
    }
    return out;
}

bool holds_escapes(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();)
        if (is_escape(next_char(utf8, i))) return true;
    return false;
}

}  // namespace platform::codepage
