/*
 * Pins down two Base64 forms. CBase64 closes its text with an equals sign even where no padding is
 * needed, and its string overload also breaks the line once, which its byte overload does not;
 * KslBase64Line gives the standard padded form on one line. Fixed texts are compared first and
 * round trips follow, because an encoder and decoder that share a mistake would still agree with
 * each other.
 */
#include "platform/ksl_base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Encode(const std::string& s) {
  CBase64 b;
  std::string out;
  EXPECT_TRUE(b.Encode(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), out));
  return out;
}

TEST(Base64, EncodeEndsEveryTextWithAnEqualsSign) {
  // Padding already closes a text, so whole groups alone gain the extra sign: "abc" fills its
  // group and becomes "YWJj=", while "ab" keeps the one "=" of its padding.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "YWJj="}, {"ab", "YWI="}, {"a", "YQ=="}, {"", "="}, {"abcdef", "YWJjZGVm="}, {"abcd", "YWJjZA=="},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.in), c.out) << c.in;
}

TEST(Base64, EncodeBreaksTheLineOnceAfterThe72ndCharacter) {
  // 54 bytes fill 72 characters exactly; the closing "=" comes after the break.
  std::string text = Encode(std::string(54, 'x'));
  ASSERT_EQ(text.size(), 72u + 2 + 1);
  EXPECT_EQ(text.substr(72), "\r\n=");
  EXPECT_EQ(text.find('\r'), 72u);

  // 120 bytes: 160 characters, one break only.
  text = Encode(std::string(120, 'y'));
  EXPECT_EQ(text.size(), 160u + 1 + 2);
  EXPECT_EQ(text.find("\r\n"), 72u);
  EXPECT_EQ(text.find("\r\n", 73), std::string::npos);

  // 53 bytes: 72 characters with the padding, the break after the last.
  text = Encode(std::string(53, 'z'));
  // 53 bytes are 17 whole groups (68 characters) and 2 bytes over, which give 3 characters and one
  // "=": 72 in all, then the break. No further "=" follows, since the padding closes the text.
  EXPECT_EQ(text.size(), 74u);
  EXPECT_EQ(text.substr(71), "=\r\n");
}

TEST(Base64, BytesToBytesHasNoLineBreak) {
  CBase64 b;
  Bytes in(120, 'y');
  Bytes out;
  ASSERT_TRUE(b.Encode(in.data(), in.size(), out));
  std::string text(out.begin(), out.end());
  EXPECT_EQ(text.size(), 161u);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.back(), '=');
}

TEST(Base64, DecodeOnlyAClosingEqualsSignCountsAsSuccess) {
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"YWJj=", true, "abc"},
      {"YWI=", true, "ab"},
      {"YQ==", true, "a"},
      {"=", true, ""},
      {"YWJj=ignored", true, "abc"},    // the text ends at the "="
      {"YWJjY=", true, "abc"},          // "=" second in its group: no byte from it
      {"YW\r\nJ j\t=", true, "abc"},    // blanks and line ends are skipped
      {"YWJj", false, "abc"},           // whole groups but no closing "=": bytes kept, failure
      {"", false, ""},
      {"YWJ", false, ""},               // ends inside a group
      {"YW*j=", false, ""},             // invalid character
      {"YWJjZA-=", false, ""},
  };
  CBase64 b;
  for (const Case& c : cases) {
    // The two 9s must vanish in every case, so Decode has to replace old contents even when it
    // fails. An invalid character also discards groups already decoded: "YWJjZA-=" leaves nothing.
    Bytes out{9, 9};
    EXPECT_EQ(b.Decode(c.in, out), c.ok) << c.in;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.out) << c.in;
  }
}

TEST(Base64, EncodedBytesDecodeBackWithTheLineBreak) {
  CBase64 b;
  // 0 to 3 cover each remainder of a group; 53, 54 and 55 lie around the line break.
  for (std::size_t n : {0u, 1u, 2u, 3u, 53u, 54u, 55u, 200u}) {
    Bytes in = wire_test::Pattern(n, static_cast<std::uint32_t>(n + 3));
    std::string text;
    ASSERT_TRUE(b.Encode(in.data(), in.size(), text));
    Bytes back;
    EXPECT_TRUE(b.Decode(text, back)) << n;
    EXPECT_EQ(back, in) << n;
    Bytes viaBytes;
    EXPECT_TRUE(b.Decode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), viaBytes)) << n;
    EXPECT_EQ(viaBytes, in) << n;
  }
}

TEST(Base64, StandardOneLineForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) EXPECT_EQ(KslBase64Line(c.in, std::strlen(c.in)), c.out) << c.in;
  std::string longText(90, 'q');
  std::string line = KslBase64Line(longText.data(), longText.size());
  EXPECT_EQ(line.size(), 120u);
  EXPECT_EQ(line.find_first_of("\r\n="), std::string::npos);
}

}  // namespace
