// The face index: entries split at '|' (never at a '|' that is the trail
// byte of a character), name before the first '=', the number after it.
#include "panels/face_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<FaceItem>& faces) {
  std::string out;
  for (const FaceItem& f : faces) {
    if (!out.empty()) out += ' ';
    out += f.name + "=" + std::to_string(f.index) + "(" + f.text + ")";
  }
  return out;
}

constexpr char kWithZero[] = "微笑=1|大\0笑=2";

TEST(FaceIndex, EntriesInFileOrder) {
  struct Case {
    std::string text;
    const char* faces;
  };
  const Case cases[] = {
      {"微笑=1", "微笑=1(#微笑)"},
      {"微笑=1|大笑=2|", "微笑=1(#微笑) 大笑=2(#大笑)"},
      {"微笑=1||大笑=2", "微笑=1(#微笑) 大笑=2(#大笑)"},
      {"坏的|大笑=2", "大笑=2(#大笑)"},  // no '=': skipped, the rest loads
      {"微笑=|大笑=x", "微笑=0(#微笑) 大笑=0(#大笑)"},
      {"a=b=3", "a=0(#a)"},
      {"\r\n微笑= 7\r\n|", "\r\n微笑=7(#\r\n微笑)"},
      {"微笑=-5|x=99999999999", "微笑=-5(#微笑) x=2147483647(#x)"},
      {"\x81|=1|大笑=2", "\x81|=1(#\x81|) 大笑=2(#大笑)"},  // '|' as a trail byte
      {std::string(kWithZero, sizeof kWithZero - 1), "微笑=1(#微笑)"},  // stops at the zero
      {"", ""},
      {"|||", ""},
      {"ends in a lead byte=1|\x81", "ends in a lead byte=1(#ends in a lead byte)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseFaceIndex(c.text)), c.faces) << c.text;
}

TEST(FaceIndex, NamesAndEntriesAreBounded) {
  const std::string longName = std::string(30, 'a') + "微笑";  // 34 bytes
  const std::vector<FaceItem> faces = ParseFaceIndex(longName + "=1");
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].name, std::string(30, 'a'));  // cut before the character that would not fit
  std::string many;
  for (std::size_t i = 0; i < kMaxIndexFaces + 10; ++i) many += "x=1|";
  EXPECT_EQ(ParseFaceIndex(many).size(), kMaxIndexFaces);
}

}  // namespace
