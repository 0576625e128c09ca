/*
 * Pins down how .pps data is decoded, from single packets through joined planes to whole files,
 * and how damaged input is refused. Files come from PpsFileBuilder, which lays out headers and
 * planes by hand, or from EncodePps, often through SampleFile; the refusal tests then alter a
 * copy. DecodePps returns the number of pixel bytes, or 0 for a refused file, whose caller must
 * find the descriptor as it was, which Sentinel and SameDesc check. Successful results are held in
 * DecodedImage, whose destructor releases them.
 */
#include "engine/media/pps_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/media/pps_encoder.h"
#include "pps_images.h"

namespace media_test {
namespace {

// ---- Run-length packets --------------------------------------------------------

struct RlePacketCase {
  // Printed with a failed expectation, since the cases run in one loop.
  const char* what;
  ByteVector packets;
  // Bytes per unit: 1 for indices, 3 for colours. Packet counts are multiplied by it.
  std::size_t unit;
  // Size of the plane in bytes, not units. The packets must fill it exactly: both a shortfall and
  // an excess are refused.
  std::size_t outSize;
  bool ok;
  ByteVector expected;  // when ok
};

ByteVector Repeat(std::size_t n, std::uint8_t v) { return ByteVector(n, v); }

// Lets a table row put a packet header in front of a longer literal that was built beforehand.
ByteVector Concat(std::initializer_list<ByteVector> parts) {
  ByteVector out;
  for (const ByteVector& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PpsRleDecode, PacketFormsAndTheirBounds) {
  ByteVector literal64;
  for (int i = 0; i < 64; ++i) literal64.push_back(static_cast<std::uint8_t>(i));
  // In a control byte, bit 0 marks a literal, bit 1 the long form, and the upper six bits hold the
  // count. In the long form the next byte adds 64 per step, so 0x02 0x02 is a run of 0 + 2 * 64 =
  // 128 and 0x03 0x01 a literal of 64. A run of 0 still consumes its unit: after 0x00 0x77,
  // decoding resumes at 0x04.
  const RlePacketCase cases[] = {
      {"short run of 2", {0x08, 0xAA}, 1, 2, true, {0xAA, 0xAA}},
      {"short literal of 3", {0x0D, 1, 2, 3}, 1, 3, true, {1, 2, 3}},
      {"long run of 128", {0x02, 0x02, 0x55}, 1, 128, true, Repeat(128, 0x55)},
      {"long literal of 64", Concat({{0x03, 0x01}, literal64}), 1, 64, true, literal64},
      {"run of 3-byte units", {0x08, 1, 2, 3}, 3, 6, true, {1, 2, 3, 1, 2, 3}},
      {"literal of 3-byte units", {0x09, 1, 2, 3, 4, 5, 6}, 3, 6, true, {1, 2, 3, 4, 5, 6}},
      {"run of 0 writes nothing", {0x00, 0x77, 0x04, 0x11}, 1, 1, true, {0x11}},
      {"packets in sequence", {0x08, 0xAA, 0x05, 0xBB, 0x0C, 0xDD}, 1, 6, true, {0xAA, 0xAA, 0xBB, 0xDD, 0xDD, 0xDD}},
      {"literal cut short", {0x09, 0x01}, 1, 2, false, {}},
      {"run without its unit", {0x08}, 1, 2, false, {}},
      {"long form without its count byte", {0x02}, 1, 2, false, {}},
      {"3-byte run cut short", {0x08, 1, 2}, 3, 6, false, {}},
      {"run past the plane", {0x0C, 0xAA}, 1, 2, false, {}},
      {"long run past the plane", {0xFE, 0xFF, 0xAA}, 1, 100, false, {}},
      {"plane left short", {0x04, 0xAA}, 1, 2, false, {}},
      {"no packets for a plane", {}, 1, 1, false, {}},
  };
  for (const RlePacketCase& c : cases) {
    // The output is filled with 0xEE so that a write beyond outSize shows up in the last four
    // bytes, which are checked for refused packets too.
    ByteVector out(c.outSize + 4, 0xEE);  // guard bytes behind the plane
    const bool ok = PpsRleDecodeUnits(c.packets.data(), c.packets.size(), out.data(), c.outSize, c.unit);
    EXPECT_EQ(ok, c.ok) << c.what;
    // After a refusal the contents of the plane are left open; only the guard bytes matter then.
    if (c.ok) {
      EXPECT_EQ(ByteVector(out.begin(), out.begin() + c.outSize), c.expected) << c.what;
    }
    EXPECT_EQ(ByteVector(out.end() - 4, out.end()), Repeat(4, 0xEE)) << c.what << ": wrote past the plane";
  }
}

TEST(PpsRleDecode, MethodSixPlaneFollowsTheFrameFlags) {
  const ByteVector rle1 = {0x08, 0xAA};
  ByteVector out(2);
  // The argument order differs from PpsRleDecodeUnits: both pointers come first, then both sizes.
  // PPS_FRAME_INDEXED selects 1-byte units.
  EXPECT_TRUE(PpsRleDecode(rle1.data(), out.data(), rle1.size(), 2, PPS_FRAME_INDEXED));
  EXPECT_EQ(out, (ByteVector{0xAA, 0xAA}));

  // Without the indexed flag the unit is a 3-byte colour, so the run of one in 0x04 yields three
  // bytes.
  const ByteVector rle3 = {0x04, 1, 2, 3};
  ByteVector out3(3);
  EXPECT_TRUE(PpsRleDecode(rle3.data(), out3.data(), rle3.size(), 3, 0));
  EXPECT_EQ(out3, (ByteVector{1, 2, 3}));

  const ByteVector plane = {9, 8, 7, 6};
  const ByteVector z = PpsZlibCompress(plane.data(), plane.size());
  ByteVector outZ(4);
  // The zlib flag takes precedence over run-length decoding, whatever the unit would have been.
  EXPECT_TRUE(PpsRleDecode(z.data(), outZ.data(), z.size(), 4, PPS_FRAME_ZLIB | PPS_FRAME_INDEXED));
  EXPECT_EQ(outZ, plane);
  // A stream that inflates to less than the plane is refused.
  ByteVector outLong(5);
  EXPECT_FALSE(PpsRleDecode(z.data(), outLong.data(), z.size(), 5, PPS_FRAME_ZLIB));
}

TEST(PpsPlanes, MergeJoinsIndexAlphaPairsAndColourAlphaPixels) {
  const ByteVector indices = {1, 2};
  const ByteVector alphas = {10, 20};
  ByteVector pairs(4);
  // The count is in pixels, not bytes. With IMAGE_ALPHA the first plane supplies one byte per
  // pixel, and with flags of 0 it supplies three, so two pixels become 4 and 8 bytes.
  MergeColorAlphaPlanes(indices.data(), alphas.data(), pairs.data(), 2, IMAGE_ALPHA);
  EXPECT_EQ(pairs, (ByteVector{1, 10, 2, 20}));
  const ByteVector colours = {1, 2, 3, 4, 5, 6};
  ByteVector pixels(8);
  MergeColorAlphaPlanes(colours.data(), alphas.data(), pixels.data(), 2, 0);
  EXPECT_EQ(pixels, (ByteVector{1, 2, 3, 10, 4, 5, 6, 20}));
}

// ---- Whole files ---------------------------------------------------------------

bool SameDesc(const ImageDesc& a, const ImageDesc& b) { return std::memcmp(&a, &b, sizeof(ImageDesc)) == 0; }

// Gives several fields unusual values, so that a decoder which clears or fills the descriptor
// before it has accepted the file is noticed.
ImageDesc Sentinel() {
  ImageDesc d;
  d.id = 77;
  d.width = 3;
  d.colorKey = 5;
  d.flags = 0x123;
  d.framesPerRow = 9;
  return d;
}

TEST(DecodePps, AFileWithoutTheMagicGivesZeroAndLeavesTheDescriptor) {
  ByteVector file = PpsFileBuilder().Frame(0, Repeat(4, 1), 4).Build();
  // The magic takes up the first three bytes; byte 3 is the method, so index 2 is the last one
  // that can break the magic.
  file[2] = 'x';
  ImageDesc desc = Sentinel();
  std::string error;
  EXPECT_EQ(DecodePps(file.data(), file.size(), &desc, &error), 0u);
  EXPECT_TRUE(SameDesc(desc, Sentinel()));
  EXPECT_FALSE(error.empty());
  // Input shorter than the magic, or absent altogether, must be refused as well; the error
  // argument is optional.
  EXPECT_EQ(DecodePps(file.data(), 2, &desc), 0u);
  EXPECT_EQ(DecodePps(nullptr, 0, &desc), 0u);
}

// A 1 x 2 32-bit image of two stored frames, each marked as a delta.
PpsFileBuilder TwoStoredDeltaFrames() {
  PpsFileBuilder b;
  b.header.method = PPS_METHOD_STORED;
  b.header.width = 1;
  b.header.height = 2;
  // The delta flag on the first frame must have no effect, because there is no earlier frame to
  // combine with.
  b.Frame(PPS_FRAME_DELTA, {1, 2, 3, 4, 5, 6, 7, 8}, 8);
  b.Frame(PPS_FRAME_DELTA, {0xFF, 0, 0xF0, 0, 1, 1, 1, 1}, 8);
  return b;
}

TEST(DecodePps, DeltaFramesXorThePreviousFrameAndTheFirstNeverDoes) {
  ByteVector file = TwoStoredDeltaFrames().Build();
  DecodedImage out;
  ASSERT_EQ(DecodePps(file.data(), file.size(), &out.desc), 16u);
  EXPECT_EQ(out.desc.frameCount, 2);
  // The second half is the XOR of the two stored frames, for example 1 ^ 0xFF = 0xFE and 3 ^ 0xF0
  // = 0xF3. Stored deltas cover the fourth byte too: 8 ^ 1 = 9.
  EXPECT_EQ(out.Pixels(), (ByteVector{1, 2, 3, 4, 5, 6, 7, 8, 0xFE, 2, 0xF3, 4, 4, 7, 6, 9}));
}

TEST(DecodePps, ACodedOpaqueDeltaFrameStaysOpaque) {
  // Two 1 x 1 frames under RLE, the second an unchanged delta: its alpha
  // bytes are not part of the delta, so 255 must not become 255 ^ 255.
  PpsFileBuilder b;
  b.header.method = PPS_METHOD_RLE;
  b.header.width = 1;
  b.header.height = 1;
  // The declared decoded size is 4 although the plane holds one 3-byte colour, because it counts
  // the finished pixel with its alpha.
  b.Frame(0, {0x05, 1, 2, 3}, 4);
  // The third colour byte does change, 3 ^ 0x10 = 0x13, which proves that the delta is applied
  // while alpha stays 255.
  b.Frame(PPS_FRAME_DELTA, {0x05, 0, 0, 0x10}, 4);
  ByteVector file = b.Build();
  DecodedImage out;
  ASSERT_EQ(DecodePps(file.data(), file.size(), &out.desc), 8u);
  EXPECT_EQ(out.Pixels(), (ByteVector{1, 2, 3, 255, 1, 2, 0x13, 255}));
}

TEST(DecodePps, StoredFramesKeepTheirAlphaAndCodedFramesWithoutAlphaAreOpaque) {
  SourceImage image;
  image.width = 2;
  image.height = 2;
  // None of the alpha values is 255, so a byte that was forced opaque can be told from one that
  // was kept.
  image.pixels = {1, 2, 3, 0, 4, 5, 6, 9, 7, 8, 9, 100, 10, 11, 12, 0};
  const std::uint32_t methods[] = {PPS_METHOD_STORED, PPS_METHOD_RLE, PPS_METHOD_RLE_ZLIB, PPS_METHOD_ZLIB,
                                   PPS_METHOD_BEST};
  for (std::uint32_t method : methods) {
    ByteVector file = EncodePps(image.desc(), nullptr, method);
    DecodedImage out;
    ASSERT_EQ(DecodePps(file.data(), file.size(), &out.desc), 16u) << method;
    ByteVector expected = image.pixels;
    if (method != PPS_METHOD_STORED)
      for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
    EXPECT_EQ(out.Pixels(), expected) << method;
  }
}

// An indexed frame behind a 32-byte block.
PpsFileBuilder BlockImage(std::uint32_t flags) {
  PpsFileBuilder b;
  b.header.method = PPS_METHOD_STORED;
  b.header.flags = flags;
  b.header.width = 2;
  b.header.height = 1;
  // The key is in the header whatever the flags say, so the test below can tell whether it is used
  // or replaced.
  b.header.colorKey = 7;
  b.afterHeader = Repeat(kPpsBlockSize, 0xB1);
  b.Frame(PPS_FRAME_INDEXED, {3, 4}, 2);
  return b;
}

TEST(DecodePps, ABlockImageWithoutColourKeyFlagGetsKey256) {
  struct Case {
    std::uint32_t flags;
    // A one-byte index reaches at most 255, so a key of 256 matches no pixel.
    std::uint32_t key;
  } cases[] = {{IMAGE_PPS_BLOCK, 256}, {IMAGE_PPS_BLOCK | IMAGE_COLOR_KEYED, 7}};
  for (const Case& c : cases) {
    ByteVector file = BlockImage(c.flags).Build();
    DecodedImage out;
    ASSERT_EQ(DecodePps(file.data(), file.size(), &out.desc), 2u);
    EXPECT_EQ(out.desc.colorKey, c.key) << c.flags;
    ASSERT_TRUE(out.desc.palette);
    // The 32 block bytes are handed out through the palette pointer.
    EXPECT_EQ(ByteVector(out.desc.palette, out.desc.palette + kPpsBlockSize), Repeat(kPpsBlockSize, 0xB1));
  }
}

TEST(DecodePps, ExtraWordGivesTheTwoExtraValuesHighHalfFirst) {
  PpsFileBuilder b;
  b.header.method = PPS_METHOD_STORED;
  b.header.flags = IMAGE_HAS_EXTRA;
  b.header.width = 1;
  b.header.height = 1;
  b.Frame(0, {1, 2, 3, 4}, 4);
  // The trailing word is little-endian, 0x00050003: its high half 5 becomes extraX and its low
  // half 3 becomes extraY.
  b.trailer = {3, 0, 5, 0};
  ByteVector file = b.Build();
  DecodedImage out;
  ASSERT_EQ(DecodePps(file.data(), file.size(), &out.desc), 4u);
  EXPECT_EQ(out.desc.extraX, 5);
  EXPECT_EQ(out.desc.extraY, 3);
}

TEST(DecodePps, FieldsTheFileDoesNotDescribeKeepTheCallersValues) {
  ByteVector file = TwoStoredDeltaFrames().Build();
  DecodedImage out;
  // These fields have no counterpart in the file, so values set before decoding must survive a
  // successful decode.
  out.desc.id = 42;
  out.desc.framesPerRow = 3;
  out.desc.loadTime = 99;
  ASSERT_NE(DecodePps(file.data(), file.size(), &out.desc), 0u);
  EXPECT_EQ(out.desc.id, 42u);
  EXPECT_EQ(out.desc.framesPerRow, 3u);
  EXPECT_EQ(out.desc.loadTime, 99u);
  EXPECT_EQ(out.desc.frameDelays, nullptr);  // no IMAGE_OWNS_DELAYS
}

// ---- Hostile files -------------------------------------------------------------

// A 3 x 2 paletted image with alpha in three frames (delays, extra word),
// under the given method.
ByteVector SampleFile(std::uint32_t method) {
  SourceImage image;
  image.width = 3;
  image.height = 2;
  image.frames = 3;
  image.flags = IMAGE_PALETTED | IMAGE_ALPHA | IMAGE_OWNS_DELAYS | IMAGE_HAS_EXTRA | IMAGE_COLOR_KEYED;
  image.colorKey = 1;
  image.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0};
  image.delays = {40, 80, 120};
  for (int f = 0; f < 3; ++f)
    for (int p = 0; p < 6; ++p) {
      // The index of each pixel differs from frame to frame, and the alpha of the lower row goes
      // 0, 40, 80, so neither plane repeats in the next frame.
      image.pixels.push_back(static_cast<std::uint8_t>((p + f) % 3));
      image.pixels.push_back(static_cast<std::uint8_t>(p < 3 ? 255 : 40 * f));
    }
  image.extraX = 1;
  image.extraY = 2;
  return EncodePps(image.desc(), nullptr, method);
}

// One named change, applied in place to a copy of a valid file.
struct Mutation {
  const char* what;
  std::function<void(ByteVector&)> apply;
};

// Offsets in SampleFile: the header, the 9-byte palette, then frame 0.
constexpr std::size_t kFirstFrame = kPpsHeaderSize + 9;

TEST(DecodePps, FilesWhoseSizesDisagreeAreRefusedWithoutTouchingTheDescriptor) {
  // Header offsets used here: 3 method, 8 frame count, 10 width, 12 height, 20 decoded size, 24
  // file size, 28 palette entries. Within a frame header: 0 flags, 8 and 12 plane sizes, 16
  // decoded size. The huge plane sizes would wrap in a 32-bit sum: an offset plus 0xFFFFFFF0 comes
  // out 16 below the offset, back inside the file.
  const Mutation mutations[] = {
      {"method 0", [](ByteVector& f) { f[3] = 0; }},
      {"method 2", [](ByteVector& f) { f[3] = 2; }},
      {"method 7", [](ByteVector& f) { f[3] = 7; }},
      {"no frames", [](ByteVector& f) { f[8] = f[9] = 0; }},
      {"width 0", [](ByteVector& f) { f[10] = f[11] = 0; }},
      {"one frame more than stored", [](ByteVector& f) { f[8] = 4; }},
      {"one frame less than stored", [](ByteVector& f) { f[8] = 2; }},
      {"decoded size one more", [](ByteVector& f) { PutLe32(f, 20, Le32At(f, 20) + 1); }},
      {"file size one more", [](ByteVector& f) { PutLe32(f, 24, Le32At(f, 24) + 1); }},
      {"file size one less", [](ByteVector& f) { PutLe32(f, 24, Le32At(f, 24) - 1); }},
      {"file size 0", [](ByteVector& f) { PutLe32(f, 24, 0); }},
      {"file size inside the header", [](ByteVector& f) { PutLe32(f, 24, 31); }},
      {"palette of 257 entries", [](ByteVector& f) { PutLe32(f, 28, 257); }},
      {"palette running past the file", [](ByteVector& f) { PutLe32(f, 28, 200); }},
      {"frame decoded size other than the image's",
       [](ByteVector& f) { PutLe32(f, kFirstFrame + 16, Le32At(f, kFirstFrame + 16) + 2); }},
      {"frame not indexed", [](ByteVector& f) { PutLe32(f, kFirstFrame, Le32At(f, kFirstFrame) & ~1u); }},
      {"plane 1 size huge", [](ByteVector& f) { PutLe32(f, kFirstFrame + 8, 0xFFFFFFFF); }},
      {"plane 2 size huge", [](ByteVector& f) { PutLe32(f, kFirstFrame + 12, 0xFFFFFFF0); }},
      {"planes moved by one byte",
       [](ByteVector& f) {
         // The sum of both plane sizes stays the same, so the file length still fits and only
         // decoding the planes to their exact lengths can reveal the change.
         PutLe32(f, kFirstFrame + 8, Le32At(f, kFirstFrame + 8) + 1);
         PutLe32(f, kFirstFrame + 12, Le32At(f, kFirstFrame + 12) - 1);
       }},
      {"huge picture from a small file",
       [](ByteVector& f) {
         f[10] = f[12] = 0;
         f[11] = f[13] = 0x10;  // 4096 x 4096
         // The total is made to agree with the new dimensions, 4096 * 4096 pixels of two bytes in
         // three frames, about 100 million bytes, while the frame headers still describe the small
         // picture.
         PutLe32(f, 20, 4096u * 4096u * 2 * 3);
       }},
  };
  for (std::uint32_t method : {PPS_METHOD_RLE, PPS_METHOD_BEST, PPS_METHOD_ZLIB}) {
    const ByteVector good = SampleFile(method);
    {
      DecodedImage out;
      // The unaltered sample must decode to 3 * 2 pixels * 2 bytes * 3 frames = 36, or the
      // refusals below would prove nothing.
      ASSERT_EQ(DecodePps(good.data(), good.size(), &out.desc), 36u) << method;
    }
    for (const Mutation& m : mutations) {
      ByteVector file = good;
      m.apply(file);
      ImageDesc desc = Sentinel();
      std::string error;
      EXPECT_EQ(DecodePps(file.data(), file.size(), &desc, &error), 0u) << m.what << ", method " << method;
      EXPECT_TRUE(SameDesc(desc, Sentinel())) << m.what;
      EXPECT_FALSE(error.empty()) << m.what;
    }
  }
}

TEST(DecodePps, EveryTruncationIsRefusedWhetherOrNotTheFileSizeFieldFollows) {
  for (std::uint32_t method : {PPS_METHOD_STORED, PPS_METHOD_RLE, PPS_METHOD_RLE_ZLIB, PPS_METHOD_BEST}) {
    const ByteVector good = SampleFile(method);
    for (std::size_t length = 0; length < good.size(); ++length) {
      ByteVector cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
      ImageDesc desc = Sentinel();
      EXPECT_EQ(DecodePps(cut.data(), cut.size(), &desc), 0u) << "length " << length;
      if (length >= kPpsHeaderSize) {
        // First the size field promises more than the buffer holds; now it is made to match the
        // cut, so that the loss can only show in the palette, frames or trailing word. The field
        // ends at byte 28, hence the length check.
        PutLe32(cut, 24, static_cast<std::uint32_t>(length));
        EXPECT_EQ(DecodePps(cut.data(), cut.size(), &desc), 0u) << "length " << length << " declared";
      }
      EXPECT_TRUE(SameDesc(desc, Sentinel()));
    }
  }
}

TEST(DecodePps, DamagedPlanesAreRefused) {
  // Every single byte of the frames flipped in turn: a plane that no longer
  // decodes to its length is refused, one that still does decodes in bounds.
  const ByteVector good = SampleFile(PPS_METHOD_BEST);
  int refused = 0;
  // The range covers frame headers as well as planes and stops before the 4-byte extra word, which
  // is not part of the frames.
  for (std::size_t at = kFirstFrame; at < good.size() - 4; ++at) {
    ByteVector file = good;
    file[at] ^= 0x5A;
    DecodedImage out;
    if (DecodePps(file.data(), file.size(), &out.desc) == 0) {
      ++refused;
      EXPECT_EQ(out.desc.pixels, nullptr);
    } else {
      // Damage to a delay or a literal value can leave the lengths intact, so acceptance is
      // allowed as long as the size is still 36.
      EXPECT_EQ(out.desc.byteSize, 36u);
    }
  }
  // Guards against a decoder that accepts whatever it is given, which the loop alone would let
  // pass.
  EXPECT_GT(refused, 0);
}

TEST(DecodePps, BytesBeyondTheDeclaredFileAreIgnored) {
  ByteVector file = SampleFile(PPS_METHOD_RLE);
  // The size field still gives the original length, so decoding must go by it and not by the end
  // of the buffer.
  file.insert(file.end(), {1, 2, 3});
  DecodedImage out;
  EXPECT_EQ(DecodePps(file.data(), file.size(), &out.desc), 36u);
}

}  // namespace
}  // namespace media_test
