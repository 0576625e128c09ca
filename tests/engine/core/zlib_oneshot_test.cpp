/*
 * Checks one-call zlib compression and decompression on buffers held in memory. A helper packs an
 * input and unpacks it again, passing the stream's length from one call to the other. The
 * remaining tests pin the edges: empty input, streams that must be refused, a buffer larger than
 * the data, and a null input. The length arguments are references, so the tests also check what is
 * left in them after success and after failure.
 */
#include "engine/core/zlib_oneshot.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns a marker text on failure because a fatal gtest assertion cannot be used in a function
// that returns a value.
std::string RoundTrip(const std::string& input, std::uint32_t* compressedLength = nullptr) {
  std::uint32_t length = 0;
  auto packed = ZlibCompressGrow(length, input.data(), static_cast<std::uint32_t>(input.size()));
  EXPECT_NE(packed, nullptr);
  if (!packed) return "<none>";
  if (compressedLength) *compressedLength = length;
  // Goes in as the room available and comes back as the number of bytes written.
  std::uint32_t outLength = static_cast<std::uint32_t>(input.size());
  auto unpacked = ZlibUncompress(outLength, packed.get(), length);
  EXPECT_NE(unpacked, nullptr);
  if (!unpacked) return "<none>";
  return std::string(reinterpret_cast<char*>(unpacked.get()), outLength);
}

TEST(ZlibOneShot, RoundTripsOfEveryKind) {
  std::string incompressible;
  // A fixed seed gives the same bytes on every run; the high byte of each step is taken because
  // the low bits of such a generator repeat quickly.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 7; ++i) {
    seed = seed * 1103515245u + 12345u;
    incompressible += static_cast<char>(seed >> 24);
  }
  std::string large(200000, 'r');
  for (std::size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>(i);
  for (const std::string& input : {std::string(), std::string("a"), incompressible, large}) {
    std::uint32_t length = 0;
    EXPECT_EQ(RoundTrip(input, &length), input);
    // The buffer is exactly the stream: its last 4 bytes are the Adler-32.
    EXPECT_LE(length, compressBound(static_cast<uLong>(input.size())));
  }
}

TEST(ZlibOneShot, EmptyInputGivesAValidStream) {
  // Starts at a wrong value, so the 8 expected below must have been written by the call.
  std::uint32_t length = 99;
  auto packed = ZlibCompressGrow(length, "", 0);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(length, 8u);  // header, an empty final block, the checksum
  std::uint32_t outLength = 0;
  auto out = ZlibUncompress(outLength, packed.get(), length);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(outLength, 0u);
}

TEST(ZlibOneShot, UncompressReportsEveryFailure) {
  std::string text(1000, 'k');
  std::uint32_t length = 0;
  auto packed = ZlibCompressGrow(length, text.data(), 1000);
  ASSERT_NE(packed, nullptr);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> input;
    std::uint32_t room;
  } cases[] = {
      {"too small a buffer", std::vector<std::uint8_t>(packed.get(), packed.get() + length), 999},
      {"truncated", std::vector<std::uint8_t>(packed.get(), packed.get() + length / 2), 1000},
      {"bad checksum", std::vector<std::uint8_t>(packed.get(), packed.get() + length), 1000},
      {"not zlib", {'h', 'e', 'l', 'l', 'o'}, 1000},
      {"empty", {}, 1000},
  };
  // Flips the last byte of the Adler-32, leaving the compressed data intact, so only the checksum
  // comparison can fail. The index ties this line to the table's order.
  cases[2].input.back() ^= 0xFF;
  for (Case& c : cases) {
    // A copy, since the call overwrites it: a failure must leave 0 here, not the room offered.
    std::uint32_t room = c.room;
    auto out = ZlibUncompress(room, c.input.data(), static_cast<std::uint32_t>(c.input.size()));
    EXPECT_EQ(out, nullptr) << c.what;
    EXPECT_EQ(room, 0u) << c.what;
  }
  std::uint32_t room = 10;
  EXPECT_EQ(ZlibUncompress(room, nullptr, 5), nullptr);
}

TEST(ZlibOneShot, ALargerBufferIsZeroFilledAfterTheData) {
  std::uint32_t length = 0;
  auto packed = ZlibCompressGrow(length, "abc", 3);
  std::uint32_t room = 16;
  auto out = ZlibUncompress(room, packed.get(), length);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(room, 3u);
  // Compares all 16 bytes, 3 of data and 13 zeros; memcmp does not stop at the first zero as a
  // string comparison would.
  EXPECT_EQ(std::memcmp(out.get(), "abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
}

// A null pointer fails, unlike the empty input above, and the length is reset from 5 to 0.
TEST(ZlibOneShot, CompressOfNoInputPointerFails) {
  std::uint32_t length = 5;
  EXPECT_EQ(ZlibCompressGrow(length, nullptr, 10), nullptr);
  EXPECT_EQ(length, 0u);
}

}  // namespace
