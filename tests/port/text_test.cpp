#include "port/text.h"

#include <gtest/gtest.h>

namespace port {
namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(GbkText, LiteralsAreCompiledToGbk) {
  EXPECT_EQ(std::string("中文"), std::string("\xd6\xd0\xce\xc4"));
}

TEST(GbkText, RoundTripsThroughUtf8AndUtf32) {
  const std::string cases[] = {
      "",
      "plain ascii",
      "中文表能",
      "\x81\x5c" "abc",          // trail byte 0x5C
      "a\\b\x81\x5c\\c",         // backslashes around a 0x5C trail
      "叫主、反主：+10分",
  };
  for (const std::string& gbk : cases) {
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(gbk)), gbk) << gbk;
    EXPECT_EQ(Utf32ToGbk(GbkToUtf32(gbk)), gbk) << gbk;
  }
  EXPECT_EQ(GbkToUtf8("中文"), U8(u8"中文"));
  EXPECT_EQ(GbkToUtf8("\x81\x5c"), U8(u8"乗"));
  EXPECT_EQ(Utf8ToGbk(U8(u8"托管")), std::string("托管"));
}

TEST(GbkText, LeadByteBeforeNulOrEndIsOneCharacter) {
  const char text[] = "a\xd6";  // lead byte, then the terminating NUL
  EXPECT_EQ(GbkCharSize(text + 1), 1u);
  EXPECT_EQ(GbkCharSize(std::string_view("\xd6", 1), 0), 1u);
  EXPECT_EQ(GbkCharSize(std::string_view("\xd6\0x", 3), 0), 1u);
  EXPECT_EQ(GbkCharSize(std::string_view("\xd6\xd0", 2), 0), 2u);
  // A lone lead byte decodes to the replacement character, not to its neighbour.
  EXPECT_EQ(GbkToUtf32(std::string_view("\xd6", 1)), std::u32string(U"\uFFFD"));
}

TEST(GbkText, UndecodableAndUnrepresentable) {
  EXPECT_EQ(GbkDecodePair(0x81, 0x7F), 0u);
  EXPECT_EQ(GbkToUtf32("\x80"), std::u32string(U"\uFFFD"));
  EXPECT_EQ(Utf32ToGbk(U"a\U0001F600b"), "a?b");
  EXPECT_EQ(Utf8ToUtf32("\xC3"), std::u32string(U"\uFFFD"));      // truncated sequence
  EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));  // overlong
}

TEST(GbkText, BackslashRewriteLeavesTrailBytes) {
  EXPECT_EQ(BackslashesToSlashes("C:\\dir\\f.ini"), "C:/dir/f.ini");
  EXPECT_EQ(BackslashesToSlashes("skin\\\x81\x5c\\a"), "skin/\x81\x5c/a");
}

TEST(GbkText, CutAndCaseFolding) {
  EXPECT_EQ(GbkCutLength("ab中文", 3), 2u);
  EXPECT_EQ(GbkCutLength("ab中文", 4), 4u);
  EXPECT_EQ(GbkCutLength("ab", 10), 2u);
  EXPECT_TRUE(GbkEqualsNoCase("GameSet", "gameSET"));
  // 0x81 0x5A and 0x81 0x7A: a case fold of the trail byte would make them equal.
  EXPECT_FALSE(GbkEqualsNoCase("\x81\x5a", "\x81\x7a"));
}

TEST(GbkText, MarkupEscapes) {
  EXPECT_EQ(EscapeMarkup("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
  EXPECT_EQ(EscapeMarkup("&amp;"), "&amp;amp;");
  EXPECT_EQ(EscapeMarkup("\xd6\xd0\x81\x40"), "\xd6\xd0\x81\x40");  // GBK passes untouched
  EXPECT_EQ(EscapeMarkup(""), "");
}

}  // namespace
}  // namespace port
