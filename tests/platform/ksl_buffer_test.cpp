/*
 * Tests the growing byte buffer that the codec and the frame reader work on: bytes are appended or
 * prepended, then taken from the front by copying or by discarding. Capacity moves in 1024-byte
 * steps and survives a Clear, so size and capacity are checked separately.
 */
#include "platform/ksl_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KslBuffer, CapacityGrowsInWholeKilobytes) {
  CKslBuffer b;
  EXPECT_EQ(b.GetCapacity(), 0u);
  std::vector<std::uint8_t> bytes(1025, 7);
  EXPECT_EQ(b.Append(bytes.data(), 1), 1u);
  EXPECT_EQ(b.GetCapacity(), 1024u);
  EXPECT_EQ(b.Append(bytes.data(), 1025), 1025u);
  EXPECT_EQ(b.GetCapacity(), 2048u);
  EXPECT_EQ(b.GetSize(), 1026u);
  b.Clear();
  EXPECT_EQ(b.GetSize(), 0u);
  EXPECT_EQ(b.GetCapacity(), 2048u);  // never shrinks
}

TEST(KslBuffer, ClearGivesAtLeastOneBlock) {
  CKslBuffer b;
  b.Clear();
  EXPECT_EQ(b.GetCapacity(), 1024u);
}

TEST(KslBuffer, PrependAndReadFront) {
  CKslBuffer b;
  b.Append("cd", 2);
  b.Prepend("ab", 2);
  // Zeroed so that the byte after the four copied ones ends the string for the comparison below.
  char out[10] = {};
  EXPECT_EQ(b.ReadFront(out, 10), 4u);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(b.GetSize(), 0u);
}

TEST(KslBuffer, ConsumeTakesFromTheFrontAndRefusesMoreThanCapacity) {
  CKslBuffer b;
  b.Append("abcdef", 6);
  EXPECT_EQ(b.Consume(2), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.GetData()), b.GetSize()), "cdef");
  EXPECT_EQ(b.Consume(5000), 0u);  // larger than the capacity: nothing taken
  EXPECT_EQ(b.GetSize(), 4u);
}

TEST(KslBuffer, AppendingPieceByPieceGrowsGeometricallyAndKeepsTheBytes) {
  // A message joined segment by segment: each growth at least doubles, so
  // the copying stays linear in what was appended.
  CKslBuffer b;
  std::vector<std::uint8_t> piece(4004);
  std::size_t capacity = 0;
  int growths = 0;
  for (int i = 0; i < 1000; ++i) {
    piece.assign(piece.size(), static_cast<std::uint8_t>(i));
    b.Append(piece.data(), piece.size());
    if (b.GetCapacity() != capacity) {
      ++growths;
      // The first growth compares against 0 and passes at any size; doubling counts from the
      // second. From 4096, ten doublings reach 4194304, enough for the 4004000 bytes, so 13 leaves
      // some slack.
      EXPECT_GE(b.GetCapacity(), 2 * capacity);
      capacity = b.GetCapacity();
    }
  }
  EXPECT_EQ(b.GetSize(), 4004000u);
  EXPECT_LE(growths, 13);  // 4 KB to 4 MB
  EXPECT_EQ(capacity % 1024, 0u);
  // Looks at the last byte of each piece, where a growth that copied too little would show.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.GetData()[std::size_t(i) * 4004 + 4003], static_cast<std::uint8_t>(i));
}

}  // namespace
