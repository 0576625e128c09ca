/*
 * Checks the AES block functions, the padded ECB encryption built on them, and the codec stage
 * that runs it by flags. The parameterised tests run once per implementation, chosen by the
 * constructor's argument, and compare results with published vectors and with the libcrypto path.
 * A key must be set before data is processed, while asking for an output length works without one.
 */
#include "platform/ksl_aes.h"

#include <gtest/gtest.h>

#include "platform/ksl_codec_flags.h"
#include "wire_test_support.h"

namespace {

using wire_test::Bytes;

// Two digits make a byte, so "2b7e" gives 0x2b and 0x7e; a single digit left at the end is
// dropped.
Bytes Hex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// All three are hexadecimal; the key's length also selects the AES variant, 32 digits being 128
// bits.
struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// The example vectors of FIPS-197 (appendices B and C).
const Vector kVectors[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
};

// Every test runs on the libcrypto path and, where the processor has them,
// on the AES instructions.
class AesPaths : public ::testing::TestWithParam<bool> {};

TEST_P(AesPaths, BlockFunctionsMatchTheStandardVectors) {
  for (const Vector& v : kVectors) {
    Bytes key = Hex(v.key), plain = Hex(v.plain), cipher = Hex(v.cipher);
    CAes aes(GetParam());
    ASSERT_TRUE(aes.SetKey(key.data(), static_cast<int>(key.size() * 8)));
    // Key words plus 6: 16 bytes give 10 rounds, 24 give 12 and 32 give 14.
    EXPECT_EQ(aes.Rounds(), static_cast<int>(key.size() / 4 + 6));
    std::uint8_t out[16], back[16];
    aes.EncryptBlock(plain.data(), out);
    EXPECT_EQ(Bytes(out, out + 16), cipher) << v.key;
    aes.DecryptBlock(out, back);
    EXPECT_EQ(Bytes(back, back + 16), plain) << v.key;
  }
}

// The output is (n / 16 + 1) * 16 bytes: 15 gives 16, 16 gives 32 and 4000 gives 4016. Output
// buffers must allow for the extra block even when the input is already whole blocks.
TEST_P(AesPaths, EcbPadsToOneBlockMoreThanTheWholeBlocks) {
  CAes aes(GetParam());
  ASSERT_TRUE(aes.SetKey(wire_test::kKey, 128));
  std::uint8_t zero[16] = {}, zeroCipher[16];
  aes.EncryptBlock(zero, zeroCipher);
  struct Case {
    std::size_t n, out;
  };
  for (Case c : {Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{4000, 4016}}) {
    // The 16 bytes beyond the expected output hold 0xEE, so writing too far shows up.
    Bytes in = wire_test::Pattern(c.n, 5), out(c.out + 16, 0xEE);
    std::size_t length = 0;
    ASSERT_TRUE(aes.Encrypt(in.data(), c.n, out.data(), &length));
    ASSERT_EQ(length, c.out) << c.n;
    EXPECT_EQ(out[c.out], 0xEE) << "wrote past the output length";
    // ECB encrypts equal blocks equally, so the padding block matches zeroCipher wherever it
    // stands.
    if (c.n % 16 == 0) {  // a whole-block input ends with an encrypted zero block
      EXPECT_EQ(Bytes(out.begin() + c.n, out.begin() + c.n + 16), Bytes(zeroCipher, zeroCipher + 16));
    }
    // Decrypting follows the same length rule, so 17 bytes become 32 and then 48. The padding is
    // zeros and does not tell where the data ended; the caller has to know n.
    Bytes back(c.out + 16);
    std::size_t backLength = 0;
    ASSERT_TRUE(aes.Decrypt(out.data(), length, back.data(), &backLength));
    EXPECT_EQ(backLength, length + 16);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + c.n), in);
    EXPECT_EQ(Bytes(back.begin() + c.n, back.begin() + backLength), Bytes(backLength - c.n, 0));
  }
}

TEST_P(AesPaths, AgreesWithTheOtherPathForEveryKeyLengthAndWorksInPlace) {
  for (int bits : {128, 192, 256}) {
    // The pattern is always 32 bytes long; SetKey is told by the bit count how much of it is the
    // key.
    Bytes key = wire_test::Pattern(32, bits);
    CAes aes(GetParam()), portable(false);
    ASSERT_TRUE(aes.SetKey(key.data(), bits));
    ASSERT_TRUE(portable.SetKey(key.data(), bits));
    // The lengths lie on both sides of a block boundary: 127 bytes pad to 8 blocks, 128 and 129 to
    // 9.
    for (std::size_t n : {1u, 31u, 127u, 128u, 129u, 4000u}) {
      Bytes in = wire_test::Pattern(n, static_cast<std::uint32_t>(n));
      Bytes a(CAes::OutputLength(n)), b(CAes::OutputLength(n));
      std::size_t la = 0, lb = 0;
      aes.Encrypt(in.data(), n, a.data(), &la);
      portable.Encrypt(in.data(), n, b.data(), &lb);
      ASSERT_EQ(a, b) << bits << " bits, " << n << " bytes";
      // In place: the buffer holds the output length.
      Bytes inPlace = in;
      // Grown before the call, since the padded result is longer than the input; the length passed
      // is still n.
      inPlace.resize(CAes::OutputLength(n));
      aes.Encrypt(inPlace.data(), n, inPlace.data(), &la);
      EXPECT_EQ(inPlace, a);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, AesPaths, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Hardware" : "LibCrypto"; });

TEST(Aes, LengthQueryAndRefusedKeys) {
  CAes aes;
  std::size_t length = 0;
  EXPECT_TRUE(aes.Encrypt(nullptr, 33, nullptr, &length));  // a length query needs no key
  // 33 bytes need three blocks.
  EXPECT_EQ(length, 48u);
  std::uint8_t out[16];
  EXPECT_FALSE(aes.Encrypt(wire_test::kKey, 16, out, &length)) << "no key set";
  EXPECT_FALSE(aes.SetKey(wire_test::kKey, 64));
  EXPECT_FALSE(aes.SetKey(wire_test::kKey, 129));
  EXPECT_FALSE(aes.SetKey(nullptr, 128));
  EXPECT_FALSE(CAes(false).UsesHardware());
}

// Bit 1 encrypts and bit 2 decrypts, and either needs KSL_CODEC_AES beside it. Otherwise the stage
// returns 0 and leaves the length alone, which the odd starting value 12345 makes visible.
TEST(AesStage, ActsOnlyOnTheCipherFlagWithADirection) {
  CAesStage stage;
  Bytes in = wire_test::Pattern(20);
  Bytes out(32);
  std::size_t length = 12345;
  EXPECT_EQ(stage.Process(wire_test::kKey, 128, in.data(), 20, out.data(), &length, 0x400 | 1), 0);
  EXPECT_EQ(length, 12345u) << "left as it was";
  EXPECT_EQ(stage.Process(wire_test::kKey, 128, in.data(), 20, out.data(), &length, KSL_CODEC_AES), 0);
  EXPECT_EQ(length, 12345u);

  // A null output asks for the size: 20 bytes need 32.
  EXPECT_EQ(stage.Process(wire_test::kKey, 128, in.data(), 20, nullptr, &length, KSL_CODEC_AES | 1), 1);
  EXPECT_EQ(length, 32u);
  ASSERT_EQ(stage.Process(wire_test::kKey, 128, in.data(), 20, out.data(), &length, KSL_CODEC_AES | 1), 1);
  // Decrypting 32 bytes yields 48, so the buffer is larger than the encrypted data.
  Bytes back(48);
  ASSERT_EQ(stage.Process(wire_test::kKey, 128, out.data(), 32, back.data(), &length, KSL_CODEC_AES | 2), 1);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 20), in);
  EXPECT_EQ(stage.Process(nullptr, 128, in.data(), 20, out.data(), &length, KSL_CODEC_AES | 1), 0);
}

}  // namespace
