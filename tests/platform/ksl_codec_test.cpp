/*
 * Exercises the packet codec, which wraps a message in two nested envelopes: compression inside,
 * encryption outside. Each envelope is 20 bytes of five 32-bit words, with the stage's flag first,
 * the length before the stage in the second word and the length after it in the fifth. Decoding
 * peels them in reverse and goes by the flags it finds, taking the key and the output limit from
 * the decoder object. The tests edit these words by offset to provoke each refusal.
 */
#include "platform/ksl_codec.h"

#include <gtest/gtest.h>

#include "wire_test_support.h"

namespace {

using wire_test::Bytes;
using wire_test::U32At;

// Process works in place, so the input is copied into a buffer and the result read back from it.
// After a failure the returned bytes are whatever the buffer still holds; check the result before
// using them.
Bytes Code(CPacketCodec& codec, const Bytes& in, int mode, int* result = nullptr) {
  CKslBuffer b;
  b.Append(in.data(), in.size());
  int r = codec.Process(b, mode);
  if (result) *result = r;
  return wire_test::ToBytes(b);
}

TEST(PacketCodec, BothStagesOffWrapsTwice) {
  CPacketCodec codec(nullptr, 0, 0, 0);
  Bytes message = wire_test::Pattern(30);
  int result = 0;
  Bytes encoded = Code(codec, message, KSL_CODEC_MODE_ENCODE, &result);
  ASSERT_EQ(result, 1);
  ASSERT_EQ(encoded.size(), 70u);
  // Words 0 to 4 are the outer envelope around 50 bytes, words 5 to 9 the inner one around 30: 20
  // + 20 + 30 gives the 70 above. With a stage off, its two lengths are equal.
  const std::uint32_t expected[] = {0, 50, 0, 0, 50, 0, 30, 0, 0, 30};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(U32At(encoded, 4 * i), expected[i]) << "word " << i;
  EXPECT_EQ(Bytes(encoded.begin() + 40, encoded.end()), message);
  EXPECT_EQ(Code(codec, encoded, KSL_CODEC_MODE_DECODE, &result), message);
  EXPECT_EQ(result, 1);
}

TEST(PacketCodec, GameSettingsEncryptTheCompressionEnvelope) {
  CPacketCodec codec(wire_test::kKey, 128, wire_test::kGameCipher, wire_test::kGameCompression);
  Bytes message(28, 0);  // header and data length, no data
  wire_test::PutU32(message, 4, 200110);
  Bytes encoded = Code(codec, message, KSL_CODEC_MODE_ENCODE);
  // 28 message bytes and the inner envelope make 48; the cipher turns them into 64, and the outer
  // envelope adds 20.
  ASSERT_EQ(encoded.size(), 84u);
  EXPECT_EQ(U32At(encoded, 0), KSL_CODEC_AES);
  EXPECT_EQ(U32At(encoded, 4), 48u);  // the compression envelope's size
  EXPECT_EQ(U32At(encoded, 16), 64u);  // 48 rounded down to 16, plus 16
  EXPECT_EQ(Code(codec, encoded, KSL_CODEC_MODE_DECODE), message);
}

TEST(PacketCodec, EveryStageCombinationRoundTrips) {
  const std::uint32_t ciphers[] = {0, KSL_CODEC_AES};
  const std::uint32_t compressions[] = {0, KSL_CODEC_ZLIB};
  for (std::uint32_t cipher : ciphers)
    for (std::uint32_t compression : compressions)
      for (std::size_t n : {1u, 28u, 4000u, 9000u}) {
        CPacketCodec codec(wire_test::kKey, 128, cipher, compression);
        Bytes message = wire_test::Pattern(n, static_cast<std::uint32_t>(n));
        Bytes encoded = Code(codec, message, KSL_CODEC_MODE_ENCODE);
        EXPECT_EQ(U32At(encoded, 0), cipher);
        if (!cipher) {
          // Offset 20 is the first word after the outer envelope. The flag must stand even for the
          // 1-byte message, which zlib can only make longer.
          EXPECT_EQ(U32At(encoded, 20), compression);  // the inner envelope is in the clear
        }
        int result = 0;
        EXPECT_EQ(Code(codec, encoded, KSL_CODEC_MODE_DECODE, &result), message)
            << std::hex << cipher << " " << compression << std::dec << " " << n;
        EXPECT_EQ(result, 1);
      }
}

TEST(PacketCodec, DecoderFollowsTheEnvelopesNotItsOwnFlags) {
  Bytes message = wire_test::Pattern(500, 4);
  CPacketCodec sender(wire_test::kKey, 128, KSL_CODEC_AES, KSL_CODEC_ZLIB);
  Bytes encoded = Code(sender, message, KSL_CODEC_MODE_ENCODE);
  CPacketCodec receiver(wire_test::kKey, 128, 0, 0);  // only the key is taken from here
  EXPECT_EQ(Code(receiver, encoded, KSL_CODEC_MODE_DECODE), message);

  CPacketCodec plainSender(nullptr, 0, 0, 0);
  Bytes plain = Code(plainSender, message, KSL_CODEC_MODE_ENCODE);
  CPacketCodec game(wire_test::kKey, 128, KSL_CODEC_AES, 0);
  EXPECT_EQ(Code(game, plain, KSL_CODEC_MODE_DECODE), message) << "an unencrypted message is accepted";
}

TEST(PacketCodec, BadEnvelopesAreRejected) {
  CPacketCodec codec(wire_test::kKey, 128, KSL_CODEC_AES, KSL_CODEC_ZLIB);
  Bytes good = Code(codec, wire_test::Pattern(100), KSL_CODEC_MODE_ENCODE);

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  Bytes inputTooLong = good;
  wire_test::PutU32(inputTooLong, 4, 100);
  // The body is resized to these 96 bytes, so the length matches what follows and is a multiple of
  // 16. That leaves the input length of 100 as the contradiction to be caught.
  wire_test::PutU32(inputTooLong, 16, 96);
  inputTooLong.resize(20 + 96);
  cases.push_back({"cipher input length above the encoded length", inputTooLong});
  Bytes shortBody = good;
  shortBody.pop_back();
  cases.push_back({"encoded length does not match the bytes", shortBody});
  Bytes wrongBit = good;
  wire_test::PutU32(wrongBit, 0, 0x200);
  cases.push_back({"cipher envelope without the cipher bit", wrongBit});
  cases.push_back({"shorter than an envelope", Bytes(good.begin(), good.begin() + 19)});
  CPacketCodec plain(nullptr, 0, 0, 0);
  // Both stages are off here, so the outer envelope passes and the refusal has to come from the
  // inner one.
  Bytes badZlib = Code(plain, wire_test::Pattern(40), KSL_CODEC_MODE_ENCODE);
  wire_test::PutU32(badZlib, 20, KSL_CODEC_ZLIB);  // claims compression over bytes that are not
  cases.push_back({"compression envelope over bytes zlib rejects", badZlib});
  Bytes noKeyNeeded = good;
  // Must stay the last case: the loop below gives the null key to the last index, and these bytes
  // are otherwise valid.
  cases.push_back({"no key to decrypt with", noKeyNeeded});

  for (std::size_t i = 0; i < cases.size(); ++i) {
    CPacketCodec decoder(i + 1 == cases.size() ? nullptr : wire_test::kKey, 128, KSL_CODEC_AES, 0);
    int result = 1;
    Code(decoder, cases[i].bytes, KSL_CODEC_MODE_DECODE, &result);
    EXPECT_EQ(result, 0) << cases[i].what;
  }
}

TEST(PacketCodec, UnknownModeFailsAndCompressionFailureSendsPlain) {
  CPacketCodec codec(wire_test::kKey, 128, KSL_CODEC_AES, KSL_CODEC_ZLIB);
  CKslBuffer b;
  b.Append("abc", 3);
  EXPECT_EQ(codec.Process(b, 3), 0);
  // A refused mode leaves the buffer as it was, without an envelope added.
  EXPECT_EQ(b.GetSize(), 3u);

  CKslBuffer empty;  // nothing to compress: the stage wraps it with flags 0
  ASSERT_EQ(codec.CompressionStage(empty, KSL_CODEC_MODE_ENCODE), 1);
  EXPECT_EQ(wire_test::ToBytes(empty), Bytes(20, 0));
}

TEST(PacketCodec, ACompressionEnvelopeInflatesOnlyUpToTheOutputLimit) {
  // A peer's message of 2 MB of zeros travels in some 2 KB; decoding it
  // needs a limit of its whole size.
  CPacketCodec encoder(wire_test::kKey, 128, KSL_CODEC_AES, KSL_CODEC_ZLIB);
  const std::size_t size = 2u << 20;
  Bytes encoded = Code(encoder, Bytes(size, 0), KSL_CODEC_MODE_ENCODE);
  ASSERT_LT(encoded.size(), 8192u);
  struct Case {
    // The limit is inclusive: 2097152 bytes pass at a limit of 2097152 and fail at 2097151. The
    // small encoded size shows that the check must be on inflated bytes, not on received ones.
    std::size_t limit;
    int result;
  } cases[] = {{KSL_DEFAULT_MESSAGE_LIMIT, 0}, {size - 1, 0}, {size, 1}};
  for (const Case& c : cases) {
    CPacketCodec decoder(wire_test::kKey, 128, KSL_CODEC_AES, 0);
    decoder.SetOutputLimit(c.limit);
    int result = -1;
    Bytes decoded = Code(decoder, encoded, KSL_CODEC_MODE_DECODE, &result);
    EXPECT_EQ(result, c.result) << c.limit;
    if (c.result) {
      EXPECT_EQ(decoded, Bytes(size, 0));
    }
  }
}

}  // namespace
