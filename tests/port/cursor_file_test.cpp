// Cursor files: pictures of each depth with their masks and own alpha, PNG
// pictures, the choice among several pictures, hot spots, animated cursors
// with their steps, refusals of malformed files (every truncation of good
// ones included), and cursors made from files through the window layer on
// the headless desktop.
#include "port/cursor_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "port/files.h"
#include "port/window.h"
#include "port/window_headless.h"
#include "testing/memory_file_system.h"
#include "tests/port/image_fixtures.h"

namespace port {
namespace {

using fixtures::AniCursor;
using fixtures::BmpPicture;
using fixtures::Bytes;
using fixtures::CursorEntry;
using fixtures::MakeAniCursor;
using fixtures::MakeCursorDib;
using fixtures::MakeCursorFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Pixels are 0xAARRGGBB. The clear value has no colour bits either, so comparing with it also
// demands that a masked-out pixel loses its colour.
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A w x h 8-bit picture of palette indices 0 black, 1 red, 2 blue (rows
// top to bottom), masked where `mask` says.
Bytes EightBit(int w, int h, const Bytes& indices, const Bytes& mask) {
  return MakeCursorDib(BmpPicture{w, h, 8, {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, indices}, mask);
}

// A 2 x 2 32-bit picture of 0xAARRGGBB pixels.
Bytes ThirtyTwoBit(const std::vector<std::uint32_t>& argb, const Bytes& mask) {
  BmpPicture pic{2, 2, 32, {}, {}};
  // The fixture takes the bytes as red, green, blue, alpha, so 0x80FF0000 is appended as FF 00 00
  // 80.
  for (std::uint32_t p : argb)
    pic.pixels.insert(pic.pixels.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                         static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
  return MakeCursorDib(pic, mask);
}

// For tests that care only about the pictures: rates, sequence and header values keep the
// fixture's defaults.
AniCursor Frames(std::vector<Bytes> frames) {
  AniCursor ani;
  ani.frames = std::move(frames);
  return ani;
}

// The directory entry claims a square of `side`, but the picture may be lower: some cases put a 2
// x 1 picture under a 2 x 2 entry and expect two pixels, so the size has to come from the
// picture's own header.
Bytes Cur(int side, int hotX, int hotY, Bytes picture) {
  return MakeCursorFile({CursorEntry{side, side, hotX, hotY, std::move(picture)}});
}

// A failed parse is reported with the parser's reason but does not stop the test, so the returned
// file may have no frames; check the count before indexing where that matters.
CursorFile Parse(const Bytes& bytes) {
  CursorFile file;
  std::string error;
  EXPECT_TRUE(ParseCursorFile(bytes.data(), bytes.size(), file, &error)) << error;
  return file;
}

// Besides returning the reason, this holds the parser to leaving no frames behind when it refuses.
std::string Refusal(const Bytes& bytes) {
  CursorFile file;
  std::string error;
  EXPECT_FALSE(ParseCursorFile(bytes.data(), bytes.size(), file, &error));
  EXPECT_TRUE(file.frames.empty());
  return error;
}

TEST(CursorFileTest, PicturesOfEachFormGiveColourAndAlpha) {
  struct Case {
    const char* what;
    Bytes picture;
    std::vector<std::uint32_t> pixels;  // rows top to bottom
  };
  // Pixel values here are palette indices, one per byte, whatever the depth; the fixture packs
  // them. The 24-bit picture below lists red, green, blue instead, so its second pixel is blue.
  BmpPicture mono{2, 2, 1, {{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 0}};
  BmpPicture four{2, 1, 4, {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, {1, 2}};
  BmpPicture rgb{2, 1, 24, {}, {0, 0, 0, 0, 0, 255}};
  fixtures::PngPicture png;
  png.width = 2;
  png.height = 1;
  png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  png.rows = {255, 0, 0, 255, 0, 0, 255, 0};
  constexpr std::uint32_t kHalfRed = 0x80FF0000;
  constexpr std::uint32_t kClearRed = 0x00FF0000;
  // A mask bit of 1 over black gives a clear pixel, and over any other colour opaque black, since
  // inverting the screen has no ARGB value. In the 1-bit case black, white, white, black with mask
  // 0, 1, 0, 1 becomes black, black, white, clear. A 32-bit picture with any alpha above zero
  // ignores its mask; if all alpha bytes are zero, the mask decides. Pixels that are clear by
  // their own alpha keep their colour, as 0x00FF0000 and the PNG's 0x000000FF show.
  const std::vector<Case> cases = {
      {"8 bits, a masked black pixel is clear", EightBit(2, 2, {1, 2, 0, 1}, {0, 0, 1, 0}), {kRed, kBlue, kClear, kRed}},
      {"8 bits, a masked coloured pixel inverts: black", EightBit(2, 1, {2, 1}, {1, 0}), {kBlack, kRed}},
      {"1 bit", MakeCursorDib(mono, {0, 1, 0, 1}), {kBlack, kBlack, kWhite, kClear}},
      {"4 bits", MakeCursorDib(four, {0, 0}), {kRed, kBlue}},
      {"24 bits", MakeCursorDib(rgb, {1, 0}), {kClear, kBlue}},
      {"32 bits with alpha: the mask is not used", ThirtyTwoBit({kRed, kHalfRed, kClearRed, kBlue}, {1, 1, 1, 1}),
       {kRed, kHalfRed, kClearRed, kBlue}},
      {"32 bits without alpha: the mask gives it", ThirtyTwoBit({0xFF0000, 0, 0, 0xFF}, {0, 1, 1, 0}),
       {kRed, kClear, kClear, kBlue}},
      {"32 bits without a mask", ThirtyTwoBit({kRed, kClearRed, kRed, kRed}, {}), {kRed, kClearRed, kRed, kRed}},
      {"PNG", fixtures::MakePng(png), {kRed, 0x000000FF}},
  };
  for (const Case& c : cases) {
    const CursorFile file = Parse(Cur(2, 1, 0, c.picture));
    ASSERT_EQ(file.frames.size(), 1u) << c.what;
    EXPECT_EQ(file.frames[0].pixels, c.pixels) << c.what;
    // The hot spot (1, 0) lies inside even the one-row pictures, so it must come through
    // unchanged.
    EXPECT_EQ(file.frames[0].hotSpot, (Point{1, 0})) << c.what;
    EXPECT_FALSE(file.animated);
    EXPECT_THAT(file.steps, ElementsAre(0u));
  }
}

TEST(CursorFileTest, TheNearestPictureToThirtyTwoPixelsIsTakenAndTheHotSpotStaysInside) {
  const Bytes small = EightBit(16, 16, Bytes(256, 1), Bytes(256, 0));
  const Bytes mid = EightBit(32, 32, Bytes(1024, 2), Bytes(1024, 0));
  const Bytes large = EightBit(48, 48, Bytes(48 * 48, 1), Bytes(48 * 48, 0));
  // The 32-pixel picture comes last and is neither the smallest nor the largest, so taking the
  // first, the last-but-one or an extreme would fail. Its blue fill and its own hot spot show that
  // pixels and entry belong together.
  CursorFile file = Parse(MakeCursorFile({{16, 16, 1, 1, small}, {48, 48, 2, 2, large}, {32, 32, 5, 6, mid}}));
  EXPECT_EQ(file.frames[0].width, 32);
  EXPECT_EQ(file.frames[0].pixels[0], kBlue);
  EXPECT_EQ(file.frames[0].hotSpot, (Point{5, 6}));

  // A hot spot past the picture is taken to its edge; an icon's is its centre.
  EXPECT_EQ(Parse(Cur(16, 40, 99, small)).frames[0].hotSpot, (Point{15, 15}));
  // Type 1 marks an icon, whose entry holds planes and bit depth where a cursor keeps its hot
  // spot. The 1 and 8 must therefore be ignored, and the centre is 16 / 2 = 8 both ways.
  EXPECT_EQ(Parse(MakeCursorFile({{16, 16, 1, 8, small}}, 1)).frames[0].hotSpot, (Point{8, 8}));
}

TEST(CursorFileTest, AnimatedCursorsKeepFramesStepsAndTimes) {
  const Bytes red = Cur(2, 0, 0, EightBit(2, 2, {1, 1, 1, 1}, {0, 0, 0, 0}));
  const Bytes blue = Cur(2, 1, 1, EightBit(2, 2, {2, 2, 2, 2}, {0, 0, 0, 0}));
  struct Case {
    const char* what;
    AniCursor ani;
    std::vector<std::uint32_t> steps;
    std::vector<std::uint32_t> ms;
  };
  // The fields are frames, rates, sequence, header step count, header rate and flags. Rates are in
  // sixtieths of a second and each unit counts as 16 ms: 6 gives 96, and 3, 12, 60 give 48, 192,
  // 960. A rate of 0 is raised to one unit, so a step never lasts no time. Rates of their own win
  // over the header's 6.
  const std::vector<Case> cases = {
      {"frames in order at the header's rate", AniCursor{{red, blue}, {}, {}, 0, 6, 1}, {0, 1}, {96, 96}},
      {"a sequence with rates", AniCursor{{red, blue}, {3, 12, 60}, {1, 0, 1}, 3, 6, 1}, {1, 0, 1}, {48, 192, 960}},
      {"the header's step count cuts the sequence", AniCursor{{red, blue}, {}, {1, 0, 1}, 2, 1, 1}, {1, 0}, {16, 16}},
      {"a rate of 0 still shows the step", AniCursor{{red}, {0}, {}, 0, 6, 1}, {0}, {16}},
  };
  for (const Case& c : cases) {
    const CursorFile file = Parse(MakeAniCursor(c.ani));
    EXPECT_TRUE(file.animated) << c.what;
    // Steps refer to frames by index, so the sequence 1, 0, 1 gives three steps but still only two
    // stored frames.
    EXPECT_EQ(file.frames.size(), c.ani.frames.size()) << c.what;
    EXPECT_EQ(file.steps, c.steps) << c.what;
    EXPECT_EQ(file.stepMs, c.ms) << c.what;
  }
  const CursorFile file = Parse(MakeAniCursor(Frames({red, blue})));
  // Frames stay in file order, and each takes the hot spot from its own embedded cursor.
  EXPECT_EQ(file.frames[1].pixels[0], kBlue);
  EXPECT_EQ(file.frames[1].hotSpot, (Point{1, 1}));
}

TEST(CursorFileTest, MalformedFilesAreRefusedWithAReason) {
  const Bytes good = EightBit(2, 2, {1, 1, 1, 1}, {0, 0, 0, 0});
  const Bytes goodCur = Cur(2, 0, 0, good);
  // The bytes are taken by value, so each case damages a fresh copy and the good file stays good
  // for the next one. The offset is not checked and must lie inside the file.
  auto patched = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  // Offsets inside a one-entry file: the picture starts at 22.
  constexpr std::size_t kPicture = 22;
  AniCursor tooMany;
  // One frame over the limit, each of them valid, so that only the count can be the reason for
  // refusal.
  tooMany.frames.assign(kMaxCursorFrames + 1, goodCur);
  // Every entry names frame 0, which exists; otherwise the missing-frame refusal could hide the
  // one for too many steps.
  std::vector<std::uint32_t> longSequence(kMaxCursorSteps + 1, 0);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  // Byte 18 is the low byte of the entry's picture offset: 200 instead of 22 pushes the picture's
  // end past the file. From the picture's start, 4 is the width (44 + 256 = 300), 8 the height,
  // which counts picture and mask rows together and so must be even, 14 the bit depth and 16 the
  // compression. The mask is two rows padded to 4 bytes, hence the 8 bytes cut. In the animated
  // file 12 bytes of RIFF header and a 44-byte header chunk come first, and 4 more reach the
  // list's size.
  const std::vector<Case> cases = {
      {"empty", {}, "empty"},
      {"too large", Bytes(kMaxCursorFileBytes + 1, 0), "refused"},
      {"not a cursor", {'B', 'M', 0, 0, 0, 0, 0, 0}, "not a cursor"},
      {"no entries", {0, 0, 2, 0, 0, 0}, "not a cursor"},
      {"directory past the end", {0, 0, 2, 0, 3, 0, 1, 2, 3}, "truncated"},
      {"picture past the end", patched(goodCur, 18, 200), "outside"},
      {"odd height", patched(goodCur, kPicture + 8, 3), "height"},
      {"300 pixels wide", patched(patched(goodCur, kPicture + 4, 300 & 0xFF), kPicture + 5, 1), "refused"},
      {"16 bits", patched(goodCur, kPicture + 14, 16), "16-bit"},
      {"compressed", patched(goodCur, kPicture + 16, 1), "compressed"},
      {"mask missing", Cur(2, 0, 0, Bytes(good.begin(), good.end() - 8)), "mask"},
      {"animated without header", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'}, "no header"},
      {"animated, list past its end", patched(MakeAniCursor(Frames({goodCur})), 12 + 44 + 4, 0xFF), "past"},
      {"animated raw frames", MakeAniCursor(AniCursor{{goodCur}, {}, {}, 0, 6, 0}), "raw frames"},
      {"animated step past the frames", MakeAniCursor(AniCursor{{goodCur}, {}, {0, 1}, 2, 6, 1}), "missing frame"},
      {"animated without frames", MakeAniCursor(AniCursor{}), "no frames"},
      {"animated, too many frames", MakeAniCursor(tooMany), "too many frames"},
      {"animated, too many steps", MakeAniCursor(AniCursor{{goodCur}, {}, longSequence, 0, 6, 1}), "too many steps"},
      {"animated with a broken frame", MakeAniCursor(Frames({patched(goodCur, kPicture + 14, 2)})), "2-bit"},
  };
  for (const Case& c : cases) EXPECT_THAT(Refusal(c.bytes), HasSubstr(c.reason)) << c.what;
}

TEST(CursorFileTest, EveryTruncationOfAGoodFileIsRefusedCleanly) {
  const Bytes cur = Cur(2, 0, 0, EightBit(2, 2, {1, 1, 1, 1}, {0, 0, 0, 0}));
  // Rates and a sequence are included so that the cuts also fall inside those chunks, not just in
  // the header and the frames.
  const Bytes ani = MakeAniCursor(AniCursor{{cur, cur}, {6, 6}, {1, 0}, 0, 6, 1});
  for (const Bytes* whole : {&cur, &ani}) {
    for (std::size_t n = 0; n + 1 < whole->size(); ++n) {
      CursorFile file;
      // The null error pointer also checks that a caller may refuse the reason.
      EXPECT_FALSE(ParseCursorFile(whole->data(), n, file, nullptr)) << "cut at " << n;
      EXPECT_TRUE(file.frames.empty());
    }
  }
}

// ---- cursors made from files through the window layer ----

class FileCursorTest : public ::testing::Test {
 protected:
  FileCursorTest() : files_(filesystem_), desktop_(backend_) {}
  // Declaration order matters: each scope refers to the object declared just before it, so that
  // object is built first and destroyed after the scope has ended.
  ksl_testing::MemoryFileSystem filesystem_;
  ScopedFileSystem files_;
  HeadlessWindowBackend backend_;
  ScopedWindowBackend desktop_;
};

TEST_F(FileCursorTest, AFileCursorIsMadeOncePerPathAndShownByTheDesktop) {
  const Bytes cur = Cur(2, 1, 1, EightBit(2, 2, {1, 1, 1, 2}, {0, 0, 0, 0}));
  // Frame 0 is wholly clear (black under a full mask) and frame 1 is the cursor above. The
  // sequence 1, 0 begins with frame 1, so the blue last pixel checked later tells the first step
  // from the first frame.
  const Bytes ani = MakeAniCursor(AniCursor{{Cur(2, 0, 0, EightBit(2, 2, {0, 0, 0, 0}, {1, 1, 1, 1})), cur}, {}, {1, 0}, 0, 6, 1});
  filesystem_.WriteWholeFile("skin/hand.cur", std::string(cur.begin(), cur.end()));
  filesystem_.WriteWholeFile("skin/busy.ani", std::string(ani.begin(), ani.end()));
  filesystem_.WriteWholeFile("skin/bad.cur", "not a cursor");

  std::string error;
  const CursorHandle hand = LoadCursorFromFile("skin/hand.cur", &error);
  ASSERT_NE(hand, 0u) << error;
  // A second load of the same path must give the handle already made, not a new cursor.
  EXPECT_EQ(LoadCursorFromFile("skin/hand.cur"), hand);
  for (CursorHandle standard : {IDC_ARROW, IDC_HAND, IDC_APPSTARTING}) EXPECT_NE(hand, standard);
  CursorImage image;
  ASSERT_TRUE(GetFileCursorImage(hand, image));
  EXPECT_EQ(image.hotSpot, (Point{1, 1}));
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{kRed, kRed, kRed, kBlue}));
  // Standard cursors have no file picture, so the query answers false for them.
  EXPECT_FALSE(GetFileCursorImage(IDC_ARROW, image));

  // An animated cursor shows its first step's frame.
  const CursorHandle busy = LoadCursorFromFile("skin/busy.ani");
  ASSERT_NE(busy, 0u);
  ASSERT_TRUE(GetFileCursorImage(busy, image));
  EXPECT_EQ(image.pixels.back(), kBlue);

  // Each failure gives handle 0 and its own reason: an unreadable file, a bad one, and an empty
  // path.
  EXPECT_EQ(LoadCursorFromFile("skin/missing.cur", &error), 0u);
  EXPECT_THAT(error, HasSubstr("cannot read"));
  EXPECT_EQ(LoadCursorFromFile("skin/bad.cur", &error), 0u);
  EXPECT_THAT(error, HasSubstr("not a cursor"));
  EXPECT_EQ(LoadCursorFromFile("", &error), 0u);
  EXPECT_THAT(error, HasSubstr("no cursor file"));

  SetCursor(hand);
  EXPECT_EQ(backend_.CursorShape(), hand);
  SetCursor(IDC_ARROW);
}

TEST_F(FileCursorTest, CursorsFromFilesAreBoundedInNumber) {
  const Bytes cur = Cur(2, 0, 0, EightBit(2, 2, {1, 1, 1, 1}, {0, 0, 0, 0}));
  std::vector<CursorHandle> made;
  std::string error;
  // The paths differ because a repeated one would return its old handle and never fill the table.
  // The loop tries one more than the limit, so a refusal must come by the last pass.
  for (std::size_t i = 0; i <= kMaxFileCursors; ++i) {
    const std::string path = "many/" + std::to_string(i) + ".cur";
    filesystem_.WriteWholeFile(path, std::string(cur.begin(), cur.end()));
    const CursorHandle handle = LoadCursorFromFile(path, &error);
    // Stopping at once keeps the refusal's reason in `error` for the check below.
    if (handle == 0) break;
    made.push_back(handle);
  }
  // Only an upper bound is checked, since cursors already made in this process could take up part
  // of the limit.
  EXPECT_LE(made.size(), kMaxFileCursors);
  EXPECT_THAT(error, HasSubstr("too many"));
  // Those made stay, each its own.
  EXPECT_EQ(LoadCursorFromFile("many/0.cur"), made.front());
  // Sorting brings equal handles side by side for the search. It must follow the use of front(),
  // which relies on the order of making.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(std::adjacent_find(made.begin(), made.end()), made.end());
}

}  // namespace
}  // namespace port
