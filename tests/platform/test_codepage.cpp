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
                                           LengthCase{"a\xFF" "b", 3}));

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

TEST(Codepage, InvalidBytesDecodeAsQuestionMarks) {
    struct Case {
        std::string gbk, utf8;
    };
    for (const Case& c : {Case{"\xFF", "?"}, Case{"\xB5", "?"}, Case{"a\xB5", "a?"}, Case{"\xB5 x", "? x"},
                          Case{"\xB5\x7F", "?\x7F"}, Case{"\xA2\xA0", "?"}, Case{"\xB5\xD8\xFF\xCD\xBC", "地?图"}}) {
        EXPECT_EQ(gbk_to_utf8(c.gbk), c.utf8);
    }
}

TEST(Codepage, Utf32RoundTrip) {
    const std::u32string u = to_u32("中a😀");
    EXPECT_EQ(u, U"中a😀");
    EXPECT_EQ(from_u32(u), "中a😀");
    EXPECT_EQ(to_u32("\xC0\x80"), std::u32string(2, U'\uFFFD'));  // over-long forms are not characters
    EXPECT_EQ(from_u32(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
