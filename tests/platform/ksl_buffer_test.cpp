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

}  // namespace
