/*
 * Exercises zlib compression at two levels: whole-buffer calls that hand back an owned array, and
 * pumps that move bytes between stream adapters. A reader adapter feeds the pump and a writer
 * adapter collects its output, each refusing the opposite direction. The tests also fix how
 * failures travel: what happens to the output arguments, how a refused write ends a pump, and how
 * a size limit stops decompression.
 */
#include "platform/ksl_zlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "wire_test_support.h"

namespace {

using wire_test::Bytes;

TEST(ZlibPumps, CompressedFormEndsWithTheSyncFlushAndDecompressesBack) {
  Bytes zeros(200000, 0);  // inflates into several 32768-byte pieces
  const Bytes inputs[] = {Bytes{42}, wire_test::ToBytes("叫主 反主 叫分 捡底 扣底"),
                          wire_test::Pattern(100000, 3), zeros};
  for (const Bytes& in : inputs) {
    std::unique_ptr<std::uint8_t[]> packed;
    std::size_t packedLength = 0;
    ASSERT_EQ(ZlibCompressBuffer(in.data(), in.size(), packed, packedLength), 1);
    ASSERT_GE(packedLength, 4u);
    // These four bytes are the empty stored block that a sync flush leaves. The stream has no
    // final block or checksum, so decompression must succeed on input that never reports its end.
    EXPECT_EQ(Bytes(packed.get() + packedLength - 4, packed.get() + packedLength), (Bytes{0, 0, 0xFF, 0xFF}));
    std::unique_ptr<std::uint8_t[]> unpacked;
    std::size_t unpackedLength = 0;
    ASSERT_EQ(ZlibDecompressBuffer(packed.get(), packedLength, unpacked, unpackedLength), 1);
    EXPECT_EQ(Bytes(unpacked.get(), unpacked.get() + unpackedLength), in);
  }
}

TEST(ZlibPumps, EmptyInputGivesNoOutputAndFails) {
  std::unique_ptr<std::uint8_t[]> out;
  // The odd starting value reveals a write: a failed call must leave both the length and the
  // pointer as they were.
  std::size_t length = 77;
  EXPECT_EQ(ZlibCompressBuffer(nullptr, 0, out, length), 0);
  EXPECT_EQ(ZlibDecompressBuffer(nullptr, 0, out, length), 0);
  EXPECT_EQ(length, 77u);
  EXPECT_FALSE(out);
}

TEST(ZlibPumps, CorruptInputIsAnErrorAndAFinishedStreamIsAccepted) {
  std::unique_ptr<std::uint8_t[]> out;
  std::size_t length = 0;
  Bytes junk = wire_test::ToBytes("this is not zlib data at all");
  EXPECT_EQ(ZlibDecompressBuffer(junk.data(), junk.size(), out, length), 0);

  // A peer that ends its stream properly (final block and checksum).
  Bytes text = wire_test::ToBytes("a stream with its trailer");
  Bytes packed(compressBound(static_cast<uLong>(text.size())));
  // compress2 reads this as the room available and overwrites it with the size used, so it must be
  // set before the call, and only that many bytes are passed on.
  uLongf packedLength = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress2(packed.data(), &packedLength, text.data(), static_cast<uLong>(text.size()), 6), Z_OK);
  ASSERT_EQ(ZlibDecompressBuffer(packed.data(), packedLength, out, length), 1);
  EXPECT_EQ(Bytes(out.get(), out.get() + length), text);
}

TEST(ZlibStreams, ReadAndWriteAdaptersRefuseTheOtherDirection) {
  Bytes block = wire_test::ToBytes("abcdef");
  CMemReadStream in(block.data(), block.size());
  char part[4] = {};
  std::uint32_t done = 0;
  // Six bytes read in fours arrive as 4, 2 and 0, with success each time. The end of the data is
  // therefore recognised by a count of 0, not by the return code.
  EXPECT_EQ(in.Read(part, 4, &done), KSL_S_OK);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(in.Read(part, 4, &done), KSL_S_OK);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(std::string(part, 2), "ef");
  EXPECT_EQ(in.Read(part, 4, &done), KSL_S_OK);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(in.Write("x", 1, &done), KSL_E_ACCESSDENIED);

  Bytes array;
  // The stream writes into the caller's array and appends, so "xy" and "z" end up as "xyz". The
  // array has to outlive the stream.
  CByteArrayWriteStream out(array);
  EXPECT_EQ(out.Write("xy", 2, &done), KSL_S_OK);
  EXPECT_EQ(out.Write("z", 1, &done), KSL_S_OK);
  EXPECT_EQ(array, wire_test::ToBytes("xyz"));
  EXPECT_EQ(out.Read(part, 1, &done), KSL_E_ACCESSDENIED);
}

// A sink that takes one write and refuses the rest.
class OneWriteStream : public ISequentialStream {
 public:
  std::int32_t Read(void*, std::uint32_t, std::uint32_t*) override { return KSL_E_ACCESSDENIED; }
  std::int32_t Write(const void* bytes, std::uint32_t n, std::uint32_t* done) override {
    // The counter is 0 only on the first call, which passes; later calls are refused before they
    // touch kept or done.
    if (writes_++) return KSL_E_ACCESSDENIED;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    kept.assign(p, p + n);
    if (done) *done = n;
    return KSL_S_OK;
  }
  Bytes kept;

 private:
  int writes_ = 0;
};

TEST(ZlibStreams, AFailedWriteEndsThePumpAndWhatWasWrittenStands) {
  Bytes big = wire_test::Pattern(50000, 9);  // compresses to many 4096-byte pieces
  CMemReadStream in(big.data(), big.size());
  OneWriteStream out;
  // A refused write stops the pump without turning its result false. A sink that needs to report
  // lost output has to remember it, as CByteArrayWriteStream does with Overflowed().
  EXPECT_TRUE(ZlibDeflateStream(out, in));
  EXPECT_EQ(out.kept.size(), 4096u);
}

TEST(ZlibPumps, DecompressionStopsAtItsLimit) {
  // 32 MB of zeros pack into some 32 KB; the output may reach the limit
  // exactly and not one byte further, however small the input.
  struct Case {
    std::size_t size, limit;
    int result;
  } cases[] = {
      {100000, 100000, 1},
      {100000, 99999, 0},
      {32u << 20, 1u << 20, 0},
  };
  for (const Case& c : cases) {
    Bytes zeros(c.size, 0);
    std::unique_ptr<std::uint8_t[]> packed;
    std::size_t packedLength = 0;
    ASSERT_EQ(ZlibCompressBuffer(zeros.data(), zeros.size(), packed, packedLength), 1);
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t outLength = 0;
    EXPECT_EQ(ZlibDecompressBuffer(packed.get(), packedLength, out, outLength, c.limit), c.result) << c.size;
    // The output length is meaningful only after success, so the refused cases check the result
    // alone.
    if (c.result) {
      EXPECT_EQ(outLength, c.size);
    }
  }
}

TEST(ZlibStreams, ALimitedByteArrayRefusesAWriteThatWouldPassIt) {
  Bytes array;
  CByteArrayWriteStream s(array, 5);
  std::uint32_t done = 9;
  EXPECT_EQ(s.Write("abc", 3, &done), KSL_S_OK);
  EXPECT_EQ(s.Write("de", 2, &done), KSL_S_OK);
  EXPECT_FALSE(s.Overflowed());
  // Three and two bytes fill the limit of 5 exactly, which is allowed. A sixth byte is refused,
  // done drops to 0, the overflow mark is set and the earlier five bytes stay.
  EXPECT_EQ(s.Write("f", 1, &done), KSL_E_OUTOFMEMORY);
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(s.Overflowed());
  EXPECT_EQ(array, wire_test::ToBytes("abcde"));
}

}  // namespace
