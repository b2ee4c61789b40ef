// The GBK code page: byte lengths and conversions both ways.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

using namespace platform::codepage;

struct LengthCase {
    const char* utf8;
    int32_t bytes;
};

class ByteLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ByteLengths, CountGbkBytes) {
    EXPECT_EQ(byte_length(GetParam().utf8), GetParam().bytes) << GetParam().utf8;
    EXPECT_EQ(static_cast<int32_t>(utf8_to_gbk(GetParam().utf8).size()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, ByteLengths,
                         ::testing::Values(LengthCase{"中文abc", 7}, LengthCase{"", 0}, LengthCase{"abc", 3},
                                           LengthCase{"实地面积为", 10}, LengthCase{"正 在 处 理", 11},
                                           LengthCase{"，。！", 6},       // full-width punctuation
                                           LengthCase{"€", 1},            // the one upper single byte
                                           LengthCase{"é", 2},            // pinyin letters are in GBK
                                           LengthCase{"😀", 1},           // beyond GBK: "?"
                                           LengthCase{"\xE4\xB8", 2},     // a cut sequence: one "?" per byte
                                           LengthCase{"a\xFF" "b", 3},
                                           LengthCase{"\xEF\x9E\x81", 1}));  // the escape of byte 81

TEST(Codepage, CharacterLengths) {
    EXPECT_EQ(char_byte_length(U'a'), 1);
    EXPECT_EQ(char_byte_length(U'中'), 2);
    EXPECT_EQ(char_byte_length(U'　'), 2);  // ideographic space
    EXPECT_EQ(char_byte_length(U'\u0E01'), 1);  // Thai is not in GBK
    EXPECT_EQ(char_byte_length(U'\U0001F600'), 1);
    EXPECT_EQ(char_byte_length(0x110000), 1);
}

TEST(Codepage, ConvertsBothWays) {
    const std::string gbk = utf8_to_gbk("地图ab");
    EXPECT_EQ(gbk, "\xB5\xD8\xCD\xBC"
                   "ab");
    EXPECT_EQ(gbk_to_utf8(gbk), "地图ab");
    EXPECT_EQ(utf8_to_gbk("a😀b"), "a?b");
    EXPECT_EQ(gbk_to_utf8("\x80"), "€");
    EXPECT_EQ(utf8_to_gbk(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// A byte that starts no character decodes to U+F700 + the byte, so reading a
// damaged or foreign string and writing it again keeps its bytes.
std::string escape(unsigned char b) {
    std::string out;
    const char32_t c = 0xF700 + b;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

TEST(Codepage, BytesThatAreNoCharacterAreKeptAsEscapes) {
    struct Case {
        std::string gbk, utf8;
    };
    for (const Case& c : {Case{"\xFF", escape(0xFF)}, Case{"\xFF\xFF", escape(0xFF) + escape(0xFF)},
                          Case{"\x81", escape(0x81)}, Case{"a\xB5", "a" + escape(0xB5)},
                          Case{"\xB5 x", escape(0xB5) + " x"}, Case{"\xB5\x7F", escape(0xB5) + "\x7F"},
                          Case{"\xA2\xA0", escape(0xA2) + escape(0xA0)},  // a pair that names nothing
                          Case{"\xB5\xD8\xFF\xCD\xBC", "地" + escape(0xFF) + "图"}}) {
        SCOPED_TRACE(c.gbk);
        EXPECT_EQ(gbk_to_utf8(c.gbk), c.utf8);
        EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk);
        EXPECT_EQ(byte_length(c.utf8), static_cast<int32_t>(c.gbk.size()));
        EXPECT_TRUE(holds_escapes(c.utf8));
    }
    EXPECT_FALSE(holds_escapes("地图 map"));
    EXPECT_FALSE(holds_escapes(""));
}

// Every byte, every pair of bytes and the pairs behind a third byte read back
// to the bytes they came from.
TEST(Codepage, EveryByteStringRoundTrips) {
    int differing = 0;
    std::string first;
    auto check = [&](const std::string& bytes) {
        if (utf8_to_gbk(gbk_to_utf8(bytes)) == bytes) return;
        if (differing++ == 0)
            for (unsigned char b : bytes) first += std::to_string(b) + " ";
    };
    for (int a = 0; a < 0x100; ++a) {
        check(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 0x100; ++b) {
            check(std::string{static_cast<char>(a), static_cast<char>(b)});
            if (a >= 0x80 && b % 7 == 0) check(std::string{'\x81', static_cast<char>(a), static_cast<char>(b)});
        }
    }
    EXPECT_EQ(differing, 0) << "first: " << first;
}

TEST(Codepage, AnEditedEscapeNeverJoinsTheNextByte) {
    // An escaped lead byte put in front of a trail byte would read back as one
    // character with it: it is written as "?" instead.
    EXPECT_EQ(utf8_to_gbk(escape(0x81) + "A"), "?A");
    EXPECT_EQ(utf8_to_gbk(escape(0x81) + escape(0x81)), "?\x81");
    EXPECT_EQ(utf8_to_gbk(escape(0x81) + " "), "\x81 ");
    EXPECT_EQ(utf8_to_gbk(escape(0xFF) + "A"), "\xFF" "A");  // FF leads no pair
}

TEST(Codepage, Utf32RoundTrip) {
    const std::u32string u = to_u32("中a😀");
    EXPECT_EQ(u, U"中a😀");
    EXPECT_EQ(from_u32(u), "中a😀");
    EXPECT_EQ(to_u32("\xC0\x80"), std::u32string(2, U'\uFFFD'));  // over-long forms are not characters
    EXPECT_EQ(from_u32(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
