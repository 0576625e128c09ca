#include "platform/ksl_crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "wire_test_support.h"

namespace {

// Both the folding path (where the processor has it) and the table path.
class Crc32Paths : public ::testing::TestWithParam<bool> {};

TEST_P(Crc32Paths, CheckValueOfTheStandard) {
  CCrc32 crc(GetParam());
  EXPECT_EQ(crc.Compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc.Compute("", 0), 0u);
}

TEST_P(Crc32Paths, AgreesWithZlibOverLengthsAndAlignments) {
  CCrc32 crc(GetParam());
  wire_test::Bytes data = wire_test::Pattern(4200, 7);
  // Every length around the 16- and 64-byte steps of the folding path, and
  // the frame sizes, each from several misalignments.
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
  for (std::size_t n : {255u, 256u, 1000u, 4000u, 4056u, 4060u}) lengths.push_back(n);
  for (std::size_t offset = 0; offset < 16; offset += 3)
    for (std::size_t n : lengths) {
      const std::uint8_t* p = data.data() + offset;
      ASSERT_EQ(crc.Compute(p, n), crc32(0, p, static_cast<uInt>(n))) << "offset " << offset << " length " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32Paths, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Hardware" : "Tables"; });

TEST(Crc32, TablePathIsUsedWhenHardwareIsNotAllowed) {
  EXPECT_FALSE(CCrc32(false).UsesHardware());
  EXPECT_EQ(CCrc32(true).UsesHardware(), CCrc32::HardwareAvailable());
}

}  // namespace
