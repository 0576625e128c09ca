// The frame's bounded GBK copy.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frame/frame_utils.h"

namespace {

struct BoundedCase {
  const char* source;
  std::size_t size;
  const char* bytes;        // the destination's first `size` bytes ('Z' = untouched)
};

TEST(CopyGbkBounded, CutsOnWholeCharactersAndMarksTheCut) {
  const BoundedCase cases[] = {
      {"六个汉字名字", 10, "六个汉字."},          // four characters, ".", NUL
      {"abcdefghijkl", 10, "abcdefg.."},             // seven characters, "..", NUL
      {"abc", 10, "abc"},                             // shorter: with its terminator
      {"abcdefghij", 10, "abcdefghij"},              // exactly size: no terminator
      {"abcde\xb0\xa1xyz", 8, "abcde.."},           // a character crossing the mark
      {"abc\xb0\xa1xyz", 7, "abc\xb0\xa1."},        // a character on the mark
      {"abcdef", 4, "a.."},
      {"\xb0\xa1\xb0\xa1\xb0", 4, "\xb0\xa1."},
      {"abc", 2, "ZZ"},                               // nothing fits: untouched
      {"abcdef", 3, "ZZZ"},
  };
  for (const BoundedCase& c : cases) {
    SCOPED_TRACE(c.source);
    char buffer[32];
    std::memset(buffer, 'Z', sizeof buffer);
    CopyGbkBounded(c.source, buffer, c.size);
    const std::size_t expected = std::strlen(c.bytes);
    EXPECT_EQ(std::string(buffer, expected), c.bytes);
    if (expected < c.size) {
      EXPECT_EQ(buffer[expected], '\0');
    }
    EXPECT_EQ(buffer[c.size], 'Z');  // never past the destination
  }
}

TEST(CopyGbkBounded, SourceAndDestinationMayBeOneBuffer) {
  char name[16] = "abcdefghijkl";
  CopyGbkBounded(name, name, 10);
  EXPECT_STREQ(name, "abcdefg..");
}

}  // namespace
