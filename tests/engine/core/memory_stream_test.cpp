#include "engine/core/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Contents(MemoryStream& s) { return std::string(reinterpret_cast<char*>(s.Data()), s.Size()); }

TEST(MemoryStream, GrowsWhileTheBytesWouldNotLeaveAFreeByte) {
  struct Case {
    int first, second;  // two appends
    int capacity;       // capacity after them
  } cases[] = {
      {40, 0, 64},   // 40 bytes into a fresh stream: 32 -> 64 before copying
      {31, 0, 32},   // 31 fit
      {32, 0, 64},   // size + n equal to the capacity grows too
      {20, 12, 64},  // the same, in two appends
      {20, 11, 32},
      {100, 0, 128},
      {0, 0, 32},
  };
  for (const Case& c : cases) {
    MemoryStream s;
    std::string a(c.first, 'a'), b(c.second, 'b');
    s.Append(a.data(), c.first);
    EXPECT_EQ(s.Append(b.data(), c.second), c.first + c.second);
    EXPECT_EQ(s.Capacity(), c.capacity) << c.first << "+" << c.second;
    EXPECT_EQ(Contents(s), a + b);
    EXPECT_EQ(s.Cursor(), s.Data() + s.Size());
  }
}

TEST(MemoryStream, AtAnswersUpToTheEnd) {
  MemoryStream s;
  s.Append("hello", 5);
  EXPECT_EQ(s.At(0), s.Data());
  EXPECT_EQ(s.At(5), s.Data() + 5);  // the end
  EXPECT_EQ(s.At(6), nullptr);
  EXPECT_EQ(s.At(-1), nullptr);
}

TEST(MemoryStream, SeekAndAdvanceMoveTheReader) {
  MemoryStream s;
  s.Append("abcdef", 6);
  s.Seek(2);
  EXPECT_EQ(*s.Cursor(), 'c');
  s.Advance(2);
  EXPECT_EQ(*s.Cursor(), 'e');
  s.Seek(100);  // cut to the size
  EXPECT_EQ(s.Cursor(), s.Data() + 6);
  s.Seek(-3);
  EXPECT_EQ(s.Cursor(), s.Data());
  s.Advance(-10);  // never before the data
  EXPECT_EQ(s.Cursor(), s.Data());
}

TEST(MemoryStream, AppendAfterSeekOverwritesButStillAddsToTheSize) {
  MemoryStream s;
  s.Append("abcdef", 6);
  s.Seek(1);
  EXPECT_EQ(s.Append("XY", 2), 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.Data()), 6), "aXYdef");
  EXPECT_EQ(s.Cursor(), s.Data() + 3);
  // Growing puts the cursor at the end of the written bytes first.
  std::string big(40, 'z');
  s.Append(big.data(), 40);
  EXPECT_EQ(s.Size(), 48);
  EXPECT_EQ(std::memcmp(s.Data() + 8, big.data(), 40), 0);
}

TEST(MemoryStream, AppendAfterAdvancingPastTheEndStaysInside) {
  MemoryStream s;
  s.Append("ab", 2);
  s.Advance(28);  // cursor at 30 of 32
  std::string text(20, 'q');
  s.Append(text.data(), 20);  // would run past the old array
  EXPECT_EQ(s.Size(), 22);
  EXPECT_GE(s.Capacity(), 64);
}

TEST(MemoryStream, ClearKeepsTheCapacityAndZeroesTheData) {
  MemoryStream s;
  std::string text(50, 'x');
  s.Append(text.data(), 50);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Capacity(), 64);
  EXPECT_EQ(s.Cursor(), s.Data());
  for (int i = 0; i < 64; ++i) ASSERT_EQ(s.Data()[i], 0);
}

TEST(MemoryStream, BadAppendsWriteNothing) {
  MemoryStream s;
  s.Append("ab", 2);
  EXPECT_EQ(s.Append("x", -1), 2);
  EXPECT_EQ(s.Append(nullptr, 4), 2);
  EXPECT_EQ(s.Append("x", 0x7FFFFFFF), 2);
  EXPECT_EQ(s.Capacity(), 32);
}

}  // namespace
