/*
 * Checks the encoding side of the .pps format, both by comparing coded bytes with values worked
 * out by hand and by decoding what was coded. The packet and plane tests hand raw byte vectors to
 * the coders. The whole-image tests fill a SourceImage, pass its descriptor to EncodePps, then
 * decode the result or read its frame headers with FrameHeaders. Animation builds the four-frame
 * picture shared by the round-trip and delta tests. Because expected bytes are written out, a
 * coder change that still round-trips can fail here.
 */
#include "engine/media/pps_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/media/pps_format.h"
#include "pps_images.h"
#include "port/files.h"
#include "tests/support/temp_dir.h"

namespace media_test {
namespace {

// ---- Run-length coding -----------------------------------------------------------

TEST(PpsRleEncode, EqualNeighboursFormRunsAndTheRestLiterals) {
  const std::uint8_t A = 0xA1, B = 0xB2, D = 0xD4, E = 0xE5;
  const ByteVector units = {A, A, B, D, D, D, E};
  // A packet opens with a control byte: the unit count times four, plus 1 for a literal, plus 2
  // for the long form. Two equal units give 2 * 4 = 0x08 and the unit once, three give 0x0C, and a
  // lone unit is a literal of one, 1 * 4 + 1 = 0x05.
  EXPECT_EQ(PpsRleEncode8(units.data(), units.size()), (ByteVector{0x08, A, 0x05, B, 0x0C, D, 0x05, E}));

  // The same with 3-byte units: two equal units, then a different one.
  const ByteVector colours = {1, 2, 3, 1, 2, 3, 1, 2, 4};
  // Counts are in units, not bytes. No two neighbouring bytes are equal here, so the run of two is
  // found only by comparing whole triples.
  EXPECT_EQ(PpsRleEncode(colours.data(), colours.size()), (ByteVector{0x08, 1, 2, 3, 0x05, 1, 2, 4}));
}

TEST(PpsRleEncode, LongPacketsTakeTheCountByteAndSplitAt16383Units) {
  const ByteVector run(20000, 0x33);
  // The long form keeps the low six bits of the count in the control byte and the rest in the next
  // one, so a packet holds at most 255 * 64 + 63 = 16383 units. The remaining 3617 units are 56 *
  // 64 + 33, which gives 33 * 4 + 2 = 0x86 and 56 = 0x38.
  EXPECT_EQ(PpsRleEncode8(run.data(), run.size()), (ByteVector{0xFE, 0xFF, 0x33, 0x86, 0x38, 0x33}));

  ByteVector literal;
  // Rising values have no equal neighbours, so they must stay one literal. 100 is above 63, the
  // largest count the short form can hold, so two bytes precede the data.
  for (int i = 0; i < 100; ++i) literal.push_back(static_cast<std::uint8_t>(i));
  ByteVector coded = PpsRleEncode8(literal.data(), literal.size());
  ASSERT_EQ(coded.size(), 102u);
  EXPECT_EQ(coded[0], 0x93);  // 100 * 4 + 3, low byte
  EXPECT_EQ(coded[1], 0x01);  // 100 >> 6
  EXPECT_EQ(ByteVector(coded.begin() + 2, coded.end()), literal);

  // A literal longer than one packet continues in a second one.
  ByteVector longLiteral;
  // The modulus keeps neighbours different even where 250 wraps to 0, so no run can split the
  // literal, and 16384 is one unit more than a packet holds.
  for (int i = 0; i < 16384; ++i) longLiteral.push_back(static_cast<std::uint8_t>(i % 251));
  coded = PpsRleEncode8(longLiteral.data(), longLiteral.size());
  ASSERT_EQ(coded.size(), 2 + 16383 + 1 + 1);
  EXPECT_EQ(coded[0], 0xFF);
  EXPECT_EQ(coded[1], 0xFF);
  EXPECT_EQ(coded[2 + 16383], 0x05);  // a short literal of the last unit
}

TEST(PpsRleEncode, WhatItCodesDecodesBack) {
  ByteVector plane;
  // Each 21 bytes begin with seven 9s, followed by fourteen changing bytes, so runs and literals
  // alternate. The 9s start at multiples of 21, which is also a 3-byte boundary, so the 3-byte
  // pass finds two equal units there too.
  for (int i = 0; i < 5000; ++i) plane.push_back(static_cast<std::uint8_t>((i / 7) % 3 == 0 ? 9 : i * 31));
  for (std::size_t unit : {1u, 3u}) {
    // A plane must consist of whole units, so the 3-byte pass drops the tail: 5000 / 3 * 3 = 4998.
    const std::size_t length = plane.size() / unit * unit;
    ByteVector coded = unit == 1 ? PpsRleEncode8(plane.data(), length) : PpsRleEncode(plane.data(), length);
    ByteVector out(length);
    ASSERT_TRUE(PpsRleDecodeUnits(coded.data(), coded.size(), out.data(), length, unit)) << unit;
    EXPECT_EQ(out, ByteVector(plane.begin(), plane.begin() + static_cast<std::ptrdiff_t>(length)));
  }
  // An empty plane codes to no bytes at all, not to a packet with a count of zero.
  EXPECT_TRUE(PpsRleEncode8(plane.data(), 0).empty());
}

TEST(PpsEncodePlaneBest, TakesZlibOnlyWhenStrictlySmaller) {
  // Runs: RLE wins.
  const ByteVector runs(600, 7);
  PpsFrameHeader frame;
  ByteVector coded = PpsEncodePlaneBest(runs.data(), runs.size(), IMAGE_PALETTED, frame);
  EXPECT_EQ(frame.flags, PPS_FRAME_RLE);
  EXPECT_EQ(coded, PpsRleEncode8(runs.data(), runs.size()));

  // A repeated pattern without equal neighbours: zlib wins.
  ByteVector pattern;
  // 960 is a multiple of 16 and of 3, so the plane ends on a whole pattern and on a whole 3-byte
  // unit. Run-length coding can only add packet bytes to it, while zlib can refer back 16 bytes.
  for (int i = 0; i < 960; ++i) pattern.push_back(static_cast<std::uint8_t>(i % 16));
  // Clearing the header makes sure that the flag checked below was set by this call and not left
  // by the previous one.
  frame = {};
  coded = PpsEncodePlaneBest(pattern.data(), pattern.size(), 0, frame);
  EXPECT_EQ(frame.flags, PPS_FRAME_ZLIB);
  EXPECT_EQ(coded, PpsZlibCompress(pattern.data(), pattern.size()));

  // Equal sizes: among short planes of a four-value alphabet some code to
  // as many bytes either way.
  bool tieSeen = false;
  for (std::uint32_t seed = 1; seed < 200 && !tieSeen; ++seed) {
    ByteVector plane;
    std::uint32_t state = seed;
    for (int i = 0; i < 20; ++i) {
      // A linear congruential generator with fixed seeds gives the same planes on each run. The
      // value is taken from bit 16 upwards because the low bits of such a sequence repeat after
      // short cycles.
      state = state * 1103515245 + 12345;
      plane.push_back(static_cast<std::uint8_t>((state >> 16) % 4));
    }
    const std::size_t rle = PpsRleEncode8(plane.data(), plane.size()).size();
    if (rle != PpsZlibCompress(plane.data(), plane.size()).size()) continue;
    tieSeen = true;
    frame = {};
    coded = PpsEncodePlaneBest(plane.data(), plane.size(), IMAGE_PALETTED, frame);
    EXPECT_EQ(frame.flags, PPS_FRAME_RLE);
    EXPECT_EQ(coded, PpsRleEncode8(plane.data(), plane.size()));
  }
  // Without this check the test would pass even if no seed had reached the expectations in the
  // loop.
  EXPECT_TRUE(tieSeen) << "no plane with equal RLE and zlib sizes found";
}

// ---- Whole images --------------------------------------------------------------

struct Kind {
  const char* what;
  // Flags that decide the pixel layout; Animation adds those for delays and extra values.
  std::uint32_t flags;
  // Size of a decoded pixel: four bytes without a palette, one for an index, two for an index
  // followed by its alpha.
  std::size_t bytesPerPixel;
};

const Kind kKinds[] = {
    {"32-bit", 0, 4},
    {"32-bit alpha", IMAGE_ALPHA, 4},
    {"32-bit colour key", IMAGE_COLOR_KEYED, 4},
    {"paletted", IMAGE_PALETTED | IMAGE_COLOR_KEYED, 1},
    {"paletted alpha", IMAGE_PALETTED | IMAGE_ALPHA, 2},
};

const std::uint32_t kMethods[] = {PPS_METHOD_STORED, PPS_METHOD_RLE, PPS_METHOD_RLE_ZLIB, PPS_METHOD_ZLIB,
                                  PPS_METHOD_BEST};

// Four frames of 9 x 7: a picture with runs and noise, the same picture
// with two pixels changed, the same again, and noise.
SourceImage Animation(const Kind& kind) {
  SourceImage image;
  image.width = 9;
  image.height = 7;
  image.frames = 4;
  image.flags = kind.flags | IMAGE_OWNS_DELAYS | IMAGE_HAS_EXTRA;
  image.colorKey = kind.flags & IMAGE_PALETTED ? 3 : 0xFF00FF;
  // Distinct values that include 0 reveal a delay that was swapped or replaced by a default. The
  // negative extraX below does the same for a lost sign.
  image.delays = {100, 0, 250, 40};
  image.extraX = -2;
  image.extraY = 7;
  if (kind.flags & IMAGE_PALETTED)
    for (int i = 0; i < 16 * 3; ++i) image.palette.push_back(static_cast<std::uint8_t>(i * 5));
  const std::size_t frameBytes = std::size_t{9} * 7 * kind.bytesPerPixel;
  std::uint32_t noise = 12345;
  auto next = [&noise] {
    noise = noise * 1103515245 + 12345;
    return static_cast<std::uint8_t>(noise >> 16);
  };
  ByteVector first(frameBytes);
  // Half of the frame favours runs and half favours literals: with four bytes per pixel, bytes 0
  // to 125 are 6 and bytes 126 to 251 are noise.
  for (std::size_t i = 0; i < frameBytes; ++i) first[i] = i < frameBytes / 2 ? 6 : next();
  // Index bytes must stay below 16, the number of palette entries built above. With alpha, the
  // stride of two leaves the alpha bytes alone.
  if (kind.flags & IMAGE_PALETTED)
    for (std::size_t i = 0; i < frameBytes; i += kind.bytesPerPixel) first[i] %= 16;
  ByteVector second = first;
  // Both changes hit the first byte of a pixel, never its alpha, so they survive where alpha is
  // dropped. Pixel 10 lies in the constant half and pixel 40 in the noise, and XOR with 1 or 2
  // keeps an index below 16.
  second[kind.bytesPerPixel * 10] ^= 1;
  second[kind.bytesPerPixel * 40] ^= 2;
  ByteVector fourth(frameBytes);
  for (std::size_t i = 0; i < frameBytes; ++i)
    fourth[i] = static_cast<std::uint8_t>(kind.flags & IMAGE_PALETTED && i % kind.bytesPerPixel == 0 ? next() % 16
                                                                                                  : next());
  for (const ByteVector* frame : {&first, &second, &second, &fourth})
    image.pixels.insert(image.pixels.end(), frame->begin(), frame->end());
  return image;
}

TEST(EncodePps, EveryKindAndMethodDecodesToTheSamePixelsDelaysAndValues) {
  for (const Kind& kind : kKinds) {
    for (std::uint32_t method : kMethods) {
      SourceImage image = Animation(kind);
      // The descriptor gives the encoder a writable pointer into image.pixels, so only a copy can
      // show that forming deltas did not alter the source.
      const ByteVector original = image.pixels;
      ByteVector file = EncodePps(image.desc(), nullptr, method);
      ASSERT_FALSE(file.empty()) << kind.what << " " << method;
      EXPECT_EQ(image.pixels, original) << "the encoder changed the image";
      EXPECT_EQ(Le32At(file, 24), file.size());

      DecodedImage out;
      ASSERT_EQ(DecodePps(file.data(), file.size(), &out.desc), original.size()) << kind.what << " " << method;
      const ImageDesc& d = out.desc;
      EXPECT_EQ(d.width, 9);
      EXPECT_EQ(d.height, 7);
      EXPECT_EQ(d.frameCount, 4);
      EXPECT_EQ(d.flags, image.flags);
      EXPECT_EQ(d.colorKey, image.colorKey);
      EXPECT_EQ(d.extraX, -2);
      EXPECT_EQ(d.extraY, 7);
      ASSERT_TRUE(d.frameDelays);
      EXPECT_EQ(std::vector<std::uint32_t>(d.frameDelays, d.frameDelays + 4), image.delays);
      EXPECT_EQ(d.paletteCount, image.palette.size() / 3);
      if (!image.palette.empty()) {
        EXPECT_EQ(ByteVector(d.palette, d.palette + image.palette.size()), image.palette);
      }

      ByteVector expected = original;
      // Coding drops the fourth byte of a 32-bit pixel without IMAGE_ALPHA, and decoding fills in
      // 255, whereas stored frames keep the byte. The source has other values there, so the
      // expectation is adjusted.
      if (kind.bytesPerPixel == 4 && !(kind.flags & IMAGE_ALPHA) && method != PPS_METHOD_STORED)
        for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
      EXPECT_EQ(out.Pixels(), expected) << kind.what << " " << method;
    }
  }
}

// The frame headers of a file without block or palette.
std::vector<PpsFrameHeader> FrameHeaders(const ByteVector& file, std::size_t first = kPpsHeaderSize) {
  std::vector<PpsFrameHeader> headers;
  std::size_t at = first;
  // The frame count is the little-endian 16-bit value at bytes 8 and 9. Counting frames instead of
  // walking to the end of the file keeps the extra word behind the last frame from being read as a
  // header.
  for (int f = 0; f < file[8] + (file[9] << 8); ++f) {
    PpsFrameHeader h = ReadPpsFrameHeader(file.data() + at);
    headers.push_back(h);
    // Each header is followed by its two planes, so the step to the next header needs both sizes.
    at += kPpsFrameHeaderSize + h.plane1Size + h.plane2Size;
  }
  return headers;
}

TEST(EncodePps, AChangedFrameIsCodedAsADeltaAndTheFirstNever) {
  SourceImage image = Animation(kKinds[0]);
  ByteVector file = EncodePps(image.desc(), nullptr, PPS_METHOD_BEST);
  std::vector<PpsFrameHeader> frames = FrameHeaders(file);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_FALSE(frames[0].flags & PPS_FRAME_DELTA);
  // Only two pixels differ, so XOR with the previous frame leaves almost nothing but zeros, which
  // code shorter than the picture itself.
  EXPECT_TRUE(frames[1].flags & PPS_FRAME_DELTA);
  EXPECT_TRUE(frames[2].flags & PPS_FRAME_DELTA);  // equal to the one before
  EXPECT_FALSE(frames[3].flags & PPS_FRAME_DELTA); // noise gains nothing from it
  EXPECT_EQ(frames[1].delay, 0u);
  EXPECT_EQ(frames[2].delay, 250u);
}

TEST(EncodePps, TwoEqualFramesOfSixteenColoursCodeAsALiteralAndADeltaRun) {
  SourceImage image;
  image.width = 4;
  image.height = 4;
  image.frames = 2;
  // IMAGE_OWNS_DELAYS is not set, yet the frame headers are expected to carry these delays.
  image.delays = {10, 20};
  for (int frame = 0; frame < 2; ++frame)
    for (int i = 0; i < 16; ++i) image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(i), 1, 2, 0});
  ByteVector file = EncodePps(image.desc(), nullptr, PPS_METHOD_RLE);
  std::vector<PpsFrameHeader> frames = FrameHeaders(file);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].flags, 0u);
  // Sixteen different colours make one literal: a control byte plus 16 * 3 bytes is 49. The fourth
  // byte of the pixels is left out because the image has no alpha.
  EXPECT_EQ(frames[0].plane1Size, 49u);
  EXPECT_EQ(frames[0].plane2Size, 0u);
  EXPECT_EQ(frames[0].delay, 10u);
  EXPECT_EQ(frames[1].flags, PPS_FRAME_DELTA);
  EXPECT_EQ(frames[1].plane1Size, 4u);
  const std::size_t second = kPpsHeaderSize + kPpsFrameHeaderSize + 49 + kPpsFrameHeaderSize;
  // Equal frames XOR to zeros, a single run of 16 units: 16 * 4 = 0x40, then the 3-byte unit once.
  EXPECT_EQ(ByteVector(file.begin() + second, file.begin() + second + 4), (ByteVector{0x40, 0, 0, 0}));
}

TEST(EncodePps, ASingleFrameHasNoDelayAndNoDelta) {
  SourceImage image;
  image.width = 2;
  image.height = 1;
  image.flags = IMAGE_OWNS_DELAYS;
  image.delays = {500};
  image.pixels = {1, 2, 3, 4, 1, 2, 3, 4};
  ByteVector file = EncodePps(image.desc(), nullptr, PPS_METHOD_BEST);
  std::vector<PpsFrameHeader> frames = FrameHeaders(file);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].flags & PPS_FRAME_DELTA);
  // The descriptor offers 500, but a lone frame gets 0.
  EXPECT_EQ(frames[0].delay, 0u);
}

TEST(EncodePps, TheBlockOrThePaletteFollowsTheHeader) {
  SourceImage image;
  image.width = 2;
  image.height = 1;
  image.pixels = {0, 1};
  image.palette = {10, 11, 12, 20, 21, 22};
  ByteVector block(kPpsBlockSize);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0x80 + i);

  // With both flags set, the 32-byte block takes the place of the palette, so the first frame
  // header starts at 32 + 32 = 64.
  image.flags = IMAGE_PPS_BLOCK | IMAGE_PALETTED;
  ByteVector file = EncodePps(image.desc(), block.data(), PPS_METHOD_BEST);
  EXPECT_EQ(ByteVector(file.begin() + 32, file.begin() + 64), block);
  EXPECT_EQ(FrameHeaders(file, 64).at(0).flags & PPS_FRAME_INDEXED, PPS_FRAME_INDEXED);

  // The block flag alone also implies one byte per pixel, which is why two bytes still fill a 2 x
  // 1 picture.
  image.flags = IMAGE_PPS_BLOCK;
  file = EncodePps(image.desc(), nullptr, PPS_METHOD_BEST);  // no block given: zeros
  EXPECT_EQ(ByteVector(file.begin() + 32, file.begin() + 64), ByteVector(kPpsBlockSize, 0));

  image.flags = IMAGE_PALETTED;
  // Without the block flag the block argument is ignored. Two palette entries of three bytes
  // occupy bytes 32 to 37, and their number is stored at byte 28.
  file = EncodePps(image.desc(), block.data(), PPS_METHOD_BEST);
  EXPECT_EQ(ByteVector(file.begin() + 32, file.begin() + 38), image.palette);
  EXPECT_EQ(Le32At(file, 28), 2u);
}

TEST(EncodePps, ImagesOutsideItsDomainGiveNothing) {
  SourceImage image;
  image.width = 2;
  image.height = 2;
  image.pixels = ByteVector(16, 1);
  // The unchanged image must encode, so that each refusal below can be put down to the field
  // altered in its copy.
  EXPECT_FALSE(EncodePps(image.desc(), nullptr, PPS_METHOD_BEST).empty());

  ImageDesc noPixels = image.desc();
  noPixels.pixels = nullptr;
  EXPECT_TRUE(EncodePps(noPixels, nullptr, PPS_METHOD_BEST).empty());
  ImageDesc noWidth = image.desc();
  noWidth.width = 0;
  EXPECT_TRUE(EncodePps(noWidth, nullptr, PPS_METHOD_BEST).empty());
  ImageDesc shortBlock = image.desc();
  shortBlock.frameCount = 2;  // the block holds one frame
  // Two frames would need 2 * 2 * 4 * 2 = 32 bytes, but byteSize is still 16.
  EXPECT_TRUE(EncodePps(shortBlock, nullptr, PPS_METHOD_BEST).empty());
  ImageDesc noPalette = image.desc();
  noPalette.flags = IMAGE_PALETTED;
  noPalette.paletteCount = 4;
  EXPECT_TRUE(EncodePps(noPalette, nullptr, PPS_METHOD_BEST).empty());
}

TEST(EncodePps, AnUnknownMethodWritesFramesOfNoBytesThatDoNotDecode) {
  SourceImage image;
  image.width = 1;
  image.height = 1;
  image.pixels = {1, 2, 3, 4};
  ByteVector file = EncodePps(image.desc(), nullptr, 2);
  ASSERT_EQ(file.size(), kPpsHeaderSize + kPpsFrameHeaderSize);
  std::vector<PpsFrameHeader> frames = FrameHeaders(file);
  EXPECT_EQ(frames[0].plane1Size + frames[0].plane2Size, 0u);
  DecodedImage out;
  EXPECT_EQ(DecodePps(file.data(), file.size(), &out.desc), 0u);
}

// ---- Saving --------------------------------------------------------------------

TEST(SavePps, WritesTheDeclaredFileAndRefusesOtherBuffers) {
  testing_support::TempDir dir;
  SourceImage image;
  image.width = 1;
  image.height = 1;
  image.pixels = {1, 2, 3, 4};
  ByteVector file = EncodePps(image.desc(), nullptr, PPS_METHOD_RLE);
  ByteVector padded = file;
  padded.insert(padded.end(), 5, 0xCC);  // bytes behind the file are not written

  const std::string path = dir.path() + "saved.pps";
  // The number of bytes to write comes from the size field in the header, so the buffer may be
  // longer than the file but not shorter.
  EXPECT_EQ(SavePps(padded.data(), padded.size(), path), 1u);
  std::string written;
  ASSERT_TRUE(port::ReadWholeFile(path, written));
  EXPECT_EQ(ByteVector(written.begin(), written.end()), file);

  const std::string other = dir.path() + "other.pps";
  ByteVector wrongMagic = file;
  wrongMagic[0] = 'q';
  EXPECT_EQ(SavePps(wrongMagic.data(), wrongMagic.size(), other), 0u);
  EXPECT_EQ(SavePps(file.data(), file.size() - 1, other), 0u);  // shorter than it says
  EXPECT_EQ(SavePps(file.data(), 10, other), 0u);
  // The three refused calls share one path, so this single read shows that none of them left a
  // file behind.
  EXPECT_FALSE(port::ReadWholeFile(other, written));
}

}  // namespace
}  // namespace media_test
