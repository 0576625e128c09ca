// The canvas's surface and drawing: creation, colours, clearing, pixels,
// whole-surface operations, lines, rectangles, borders, images and the
// sliced images, resizing, and what each operation announces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "canvas_fixture.h"
#include "engine/core/object_module.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Points = std::vector<std::pair<int, int>>;

// Draws on small canvases and reads the result back pixel by pixel. MakeCanvas hands each test a
// canvas whose changed flag and dirty rectangles have just been cleared, so what is found
// afterwards comes from the operation under test. Its default clear colour is the colour key,
// which leaves the surface transparent, and Opaque then lists just the points that were drawn.
// Colours passed in and returned by GetPixel hold red in the low byte, while Raw shows the stored
// pixel with alpha on top and blue in the low byte.
constexpr std::uint32_t kKey = IMAGE_DEFAULT_COLOR_KEY;

TEST_F(CanvasTest, CreateMakesAOneFrameSurfaceWithItsDefaults) {
  CanvasObject* canvas = module_->CreateCanvas(100, 50, 0x0000FF, nullptr);
  EXPECT_EQ(canvas->GetType(), OBJTYPE_CANVAS);
  EXPECT_TRUE(canvas->IsRegistered());
  EXPECT_EQ(canvas->GetTextRenderer(), &module_->GetTextRenderer());
  const ImageDesc* desc = canvas->GetImage()->GetDesc();
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->id, 1u);
  EXPECT_EQ(desc->width, 100);
  EXPECT_EQ(desc->height, 50);
  EXPECT_EQ(desc->byteSize, 100u * 50 * 4);
  EXPECT_EQ(desc->colorKey, kKey);
  EXPECT_EQ(desc->frameCount, 1);
  // The changed bit is masked out, so the check is about the lasting flags and holds whether or
  // not creation has marked the image.
  EXPECT_EQ(desc->flags & ~IMAGE_CHANGED, IMAGE_COLOR_KEYED | IMAGE_ALPHA);
  EXPECT_EQ(desc->framesPerRow, 1u);
  // The descriptor points at the canvas's own pixels, not at a copy, so what is drawn shows in the
  // image without a transfer.
  EXPECT_EQ(reinterpret_cast<std::uint32_t*>(desc->pixels), canvas->GetPixels());

  ImageInfo header;
  EXPECT_EQ(canvas->GetImageHeader(&header), &header);
  EXPECT_EQ(header.imageId, 1u);
  EXPECT_EQ(header.width, 100);
  EXPECT_EQ(header.height, 50);
  EXPECT_EQ(header.tint, kKey);
  EXPECT_EQ(canvas->GetTint(), kKey);
  EXPECT_EQ(canvas->GetWidth(), 100.0);
  EXPECT_EQ(canvas->GetHeight(), 50.0);
  EXPECT_EQ(canvas->GetClearColor(), 0x0000FFu);

  TextRendererFont state;
  canvas->GetTextState(&state);
  EXPECT_EQ(state.fontHeight, 25);
  EXPECT_EQ(state.weight, 400);
  EXPECT_EQ(state.penColor, 0u);
  EXPECT_EQ(state.penAlpha, 255);
  EXPECT_EQ(state.wrap, 1);
  EXPECT_EQ(state.faceName[0], '\0');
  EXPECT_EQ(state.letterSpacing + state.rowSpacing + state.leftMargin + state.rightMargin, 0);
  // Cleared with the clear colour, opaque since it is not the key.
  EXPECT_EQ(Raw(canvas, 0, 0), 0xFFFF0000u);
  // The last pixel, index 49 * 100 + 99 = 4999, shows that the clear reached the end of the
  // surface.
  EXPECT_EQ(Raw(canvas, 99, 49), 0xFFFF0000u);
}

TEST_F(CanvasTest, ASurfaceTooLargeOrEmptyHasNoPixels) {
  // A zero side, a negative side and a side that is too long are all refused. 70000 x 1 would need
  // only 280000 bytes, so it is the length of the side that counts here, not the memory.
  for (auto [w, h] : {std::pair{0, 10}, {-4, 4}, {70000, 1}}) {
    CanvasObject* canvas = module_->CreateCanvas(w, h, 0, nullptr);
    EXPECT_EQ(canvas->GetPixels(), nullptr);
    EXPECT_EQ(canvas->GetSurfaceWidth(), 0);
    // Drawing on a canvas without pixels must return before it touches memory, and a read gives 0,
    // as it does for a point outside a normal surface.
    canvas->Clear();
    canvas->DrawRect(0, 0, 5, 5, 1);
    canvas->SetPixel(0, 0, 1);
    EXPECT_EQ(canvas->GetPixel(0, 0), 0u);
  }
}

TEST_F(CanvasTest, ConvertColorSwapsRedAndBlueAndMakesTheKeyTransparent) {
  CanvasObject* canvas = MakeCanvas(4, 4);
  // 0x12345678 loses its top byte, then 0x78 moves to red and 0x34 to blue, giving 0xFF785634. A
  // colour equal to the key keeps its swapped colour bytes and only gets alpha 0.
  const struct {
    std::uint32_t colour, key, pixel;
  } cases[] = {
      {0x0000FF, kKey, 0xFFFF0000}, {0xFF00FF, kKey, 0x00FF00FF}, {0x12345678, kKey, 0xFF785634},
      {0x00FF00, 0x00FF00, 0x0000FF00}, {0x000000, kKey, 0xFF000000},
  };
  for (const auto& c : cases) EXPECT_EQ(canvas->ConvertColor(c.colour, c.key), c.pixel) << std::hex << c.colour;
}

TEST_F(CanvasTest, ClearUsesTheClearColourOrTransparentBlackForTheKey) {
  CanvasObject* canvas = MakeCanvas(3, 2, 0x00FF00);
  EXPECT_EQ(Raw(canvas, 2, 1), 0xFF00FF00u);
  // Clearing with the key writes 0 for the whole pixel, unlike ConvertColor, which would keep the
  // key's colour bytes and give 0x00FF00FF.
  canvas->SetClearColor(kKey);
  canvas->Clear();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Raw(canvas, x, y), 0u);
}

TEST_F(CanvasTest, ClearRectAndPixelReadsAreCutToTheSurface) {
  CanvasObject* canvas = MakeCanvas(6, 4, 0x000000);
  // Setting the clear colour repaints nothing by itself. The surface stays black until ClearRect
  // is called, so white marks exactly the cleared points.
  canvas->SetClearColor(0xFFFFFF);
  // Right and bottom are exclusive: cut to the surface, this clears columns 0-1 and rows 0-1, and
  // (2, 1) stays black. The next call is cut down to the single pixel (5, 3).
  canvas->ClearRect(-5, -5, 2, 2);
  canvas->ClearRect(5, 3, 600, 400);
  canvas->ClearRect(7, 0, 9, 2);  // wholly outside
  EXPECT_EQ(canvas->GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas->GetPixel(1, 1), 0xFFFFFFu);
  EXPECT_EQ(canvas->GetPixel(2, 1), 0u);
  EXPECT_EQ(canvas->GetPixel(5, 3), 0xFFFFFFu);
  EXPECT_EQ(canvas->GetPixelAlpha(4, 3), 255);
  // Outside the surface both reads give 0. Colour 0 is also black, so only the alpha tells such a
  // point from an opaque black pixel.
  for (auto [x, y] : {std::pair{-1, 0}, {6, 0}, {0, 4}, {0, -1}}) {
    EXPECT_EQ(canvas->GetPixel(x, y), 0u);
    EXPECT_EQ(canvas->GetPixelAlpha(x, y), 0);
  }
}

TEST_F(CanvasTest, SetPixelStaysInsideAndAlphaIsTruncatedAndHeld) {
  CanvasObject* canvas = MakeCanvas(4, 4);
  canvas->SetPixel(1, 2, 0x336699);
  EXPECT_EQ(canvas->GetPixel(1, 2), 0x336699u);
  EXPECT_EQ(Raw(canvas, 1, 2), 0xFF996633u);
  // Without a check of x, (4, 0) would land on index 4, which is the pixel (0, 1), and (-1, 0)
  // would write before the buffer. The list of opaque points shows that neither happened.
  canvas->SetPixel(4, 0, 0x336699);  // (width, 0)
  canvas->SetPixel(-1, 0, 0x336699);
  EXPECT_THAT(Opaque(canvas), ElementsAre(std::pair{1, 2}));

  // Alpha is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives 254.745
  // and so 254. Values outside 0 to 1 are held at 0 and 255.
  const std::pair<double, int> alphas[] = {{0.5, 127}, {1.0, 255}, {0.999, 254}, {2.0, 255}, {-1.0, 0}};
  for (const auto& [alpha, byte] : alphas) {
    canvas->SetPixelAlpha(1, 2, alpha);
    EXPECT_EQ(canvas->GetPixelAlpha(1, 2), byte) << alpha;
    EXPECT_EQ(canvas->GetPixel(1, 2), 0x336699u);
  }
}

TEST_F(CanvasTest, ColorKeysMakeTheirColourTransparentEverywhere) {
  CanvasObject* canvas = MakeCanvas(5, 3, 0x00FF00);
  canvas->SetPixel(2, 1, 0x0000FF);
  // Setting the key applies it to the pixels already there, so the green background turns
  // transparent at once and only the red pixel is left.
  canvas->SetColorKey(0x00FF00);  // the whole surface but one pixel, last row included
  EXPECT_EQ(canvas->GetColorKey(), 0x00FF00u);
  EXPECT_THAT(Opaque(canvas), ElementsAre(std::pair{2, 1}));
  EXPECT_EQ(canvas->GetPixel(4, 2), 0x00FF00u);  // colour kept, alpha 0
  // Pixels of an earlier key stay transparent.
  canvas->SetColorKey(0x0000FF);
  // The second key takes away the last opaque pixel. The green ones keep alpha 0 although green is
  // no longer the key, so changing the key does not bring pixels back.
  EXPECT_THAT(Opaque(canvas), IsEmpty());
}

TEST_F(CanvasTest, TintAndDarkenChangeOnlyVisiblePixels) {
  CanvasObject* canvas = MakeCanvas(2, 1, 0x804020);  // pixel 0xFF204080
  canvas->SetPixelAlpha(1, 0, 0.0);
  canvas->Tint(0xFF0000, 0.5);  // blue 255, a = 127, b = 128
  // Worked out, red is 0x20 * 128 >> 8 = 0x10, green 0x20, and blue (128 * 128 + 255 * 127) >> 8 =
  // 190, so the pixel becomes 0xFF1020BE.
  EXPECT_EQ(Raw(canvas, 0, 0), 0xFF000000u | ((0x20 * 128) >> 8) << 16 | ((0x40 * 128) >> 8) << 8 |
                                   ((0x80 * 128 + 255 * 127) >> 8));
  EXPECT_EQ(Raw(canvas, 1, 0), 0x00204080u);
  // The clear brings back the starting colour and makes both pixels opaque again, so the second
  // one has to be made transparent anew before Darken.
  canvas->Clear();
  canvas->SetPixelAlpha(1, 0, 0.0);
  canvas->Darken();
  // Darken halves each colour byte and leaves alpha alone: 0x20, 0x40, 0x80 become 0x10, 0x20,
  // 0x40.
  EXPECT_EQ(Raw(canvas, 0, 0), 0xFF102040u);
  EXPECT_EQ(Raw(canvas, 1, 0), 0x00204080u);
}

TEST_F(CanvasTest, InvertRectClampsIncludesItsEdgesAndAppliesTheKey) {
  CanvasObject* canvas = MakeCanvas(4, 3, 0x000000);
  canvas->SetPixelAlpha(0, 0, 0.0);
  canvas->SetPixel(3, 2, 0x00FF00);  // inverts to the key's colour
  // Once the corners are ordered and held to the surface, this covers columns 1-3 and rows 0-1,
  // both ends included. Row 2 and column 0 must stay as they were.
  canvas->InvertRect(5, -2, 1, 1);   // corners given backwards, reaching outside
  EXPECT_EQ(canvas->GetPixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas->GetPixel(3, 1), 0xFFFFFFu);
  EXPECT_EQ(canvas->GetPixel(1, 2), 0u);
  EXPECT_EQ(canvas->GetPixel(0, 1), 0u);
  // Equal corners still cover one pixel, since the edges belong to the rectangle. Green inverts to
  // 0xFF00FF, the default key, so the pixel ends transparent.
  canvas->InvertRect(3, 2, 3, 2);
  EXPECT_EQ(canvas->GetPixelAlpha(3, 2), 0);
  EXPECT_EQ(canvas->GetPixelAlpha(0, 0), 0);
}

// The points a line of the pen draws on a 10 x 8 surface.
TEST_F(CanvasTest, LinesFollowTheirSlopeAndDrawTheFarEndOnlyWhenStraight) {
  // Sloping lines run from the lower x (or y, when steep) and leave out the far end. From (4, 3)
  // to (0, 1), y is 1 + i / 2 cut to a whole number, giving 1, 1, 2, 2 for x = 0 to 3, and (4, 3)
  // is not drawn. The last case spans 4000000000 columns, more than a 32-bit difference can hold,
  // and must still give the ten visible points.
  const struct {
    int x1, y1, x2, y2;
    Points points;
  } cases[] = {
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {2, 5, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {3, 4, 0, 4, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},
      {1, 0, 2, 3, {{1, 0}, {1, 1}, {1, 2}}},  // steep: x = trunc(i / 3 + 1)
      {4, 3, 0, 1, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},
      {-3, 2, 3, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
      {-2000000000, 0, 2000000000, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
  };
  for (const auto& c : cases) {
    CanvasObject* canvas = MakeCanvas(10, 8);
    // No pen is set: a new canvas has pen colour 0 with alpha 255, so the line is opaque black and
    // stands out from the transparent surface.
    canvas->DrawLine(c.x1, c.y1, c.x2, c.y2);
    Points sorted = Opaque(canvas);
    Points expected = c.points;
    // Both lists are sorted by row and then by column, so the comparison depends on which points
    // are drawn and not on the order they are listed in.
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
    EXPECT_EQ(sorted, expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(CanvasTest, RectanglesClampToTheSurfaceAndDegenerateOnesDrawNothing) {
  CanvasObject* canvas = MakeCanvas(100, 50);
  canvas->SetPenColor(0x0000FF, 1.0);
  // A rectangle without width or height draws nothing, as outline or filled, unlike InvertRect,
  // where equal corners still cover a pixel. The canvas is not cleared between the rounds, so the
  // last check covers all the calls before it.
  for (int filled : {0, 1}) {
    canvas->DrawRect(10, 10, 10, 40, filled);
    canvas->DrawRect(10, 10, 40, 10, filled);
    canvas->DrawRect(200, 10, 300, 20, filled);  // wholly outside
    EXPECT_THAT(Opaque(canvas), IsEmpty()) << filled;
  }
  // The corners are moved onto the surface before the outline is drawn, so it runs along the
  // surface's edges. Clipping it instead would leave nothing to see. The corners are counted once:
  // 2 * 100 + 2 * 48 = 296 points.
  canvas->DrawRect(-5, -5, 1000, 1000, 0);
  const Points outline = Opaque(canvas);
  EXPECT_EQ(outline.size(), 2u * 100 + 2u * 48);
  for (auto [x, y] : outline) EXPECT_TRUE(x == 0 || y == 0 || x == 99 || y == 49) << x << "," << y;
  EXPECT_EQ(canvas->GetPixel(99, 49), 0x0000FFu);

  CanvasObject* filled = MakeCanvas(10, 10);
  // Corners may come in either order and both ends are filled: columns 2-6 and rows 3-5 make 5 * 3
  // = 15 pixels.
  filled->DrawRect(6, 5, 2, 3, 1);
  EXPECT_EQ(Opaque(filled).size(), 5u * 3);
  EXPECT_EQ(filled->GetPixelAlpha(2, 3), 255);
  EXPECT_EQ(filled->GetPixelAlpha(6, 5), 255);
  EXPECT_EQ(filled->GetPixelAlpha(7, 5), 0);
}

TEST_F(CanvasTest, DottedShapesTakeEverySecondPixel) {
  CanvasObject* rect = MakeCanvas(8, 8);
  rect->DrawDottedRect(1, 1, 5, 4);
  // Each edge counts from its own left or top end. The left edge takes rows 1 and 3, while (1, 4)
  // comes from the bottom edge, which takes columns 1, 3 and 5. Opaque lists points row by row, so
  // the expected list must keep that order.
  EXPECT_EQ(Opaque(rect), (Points{{1, 1}, {3, 1}, {5, 1}, {1, 3}, {5, 3}, {1, 4}, {3, 4}, {5, 4}}));

  CanvasObject* border = MakeCanvas(5, 4);
  border->DrawDottedBorder(0xFFFFFF);
  EXPECT_EQ(Opaque(border), (Points{{0, 0}, {2, 0}, {4, 0}, {0, 2}, {4, 2}, {0, 3}, {2, 3}, {4, 3}}));
}

TEST_F(CanvasTest, BordersFillTheirThicknessAlongEveryEdge) {
  CanvasObject* canvas = MakeCanvas(6, 5);
  canvas->DrawBorder(0x00FF00, 2);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Two pixels from each side leave only (2, 2) and (3, 2) untouched on a 6 x 5 surface.
      const bool edge = x < 2 || x > 3 || y < 2 || y > 2;
      EXPECT_EQ(canvas->GetPixelAlpha(x, y), edge ? 255 : 0) << x << "," << y;
    }
  CanvasObject* thick = MakeCanvas(3, 3);
  // A thickness far beyond the surface must be held to it: all nine pixels are filled and nothing
  // is written outside.
  thick->DrawBorder(0x00FF00, 1000000);
  EXPECT_EQ(Opaque(thick).size(), 9u);
}

TEST_F(CanvasTest, ResizeScalesThePictureAndResetsTheColourKey) {
  CanvasObject* canvas = MakeCanvas(100, 50, 0x000000);
  canvas->SetPenColor(0xFFFFFF, 1.0);
  canvas->DrawRect(50, 0, 99, 49, 1);  // right half white
  // The key matches no pixel of the picture, so it changes nothing visible and serves only to show
  // that Resize goes back to the default key.
  canvas->SetColorKey(0x123456);
  // DrawRect and SetColorKey have both announced changes. Without this clearing, the check that a
  // refused resize announces nothing would fail.
  module_->ClearDirtyRects();

  // A size with a zero side is refused as a whole: the old surface stays and no change is
  // announced.
  canvas->Resize(0, 10);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 100);
  EXPECT_THAT(module_->GetDirtyRects(), IsEmpty());

  canvas->Resize(200, 100);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 200);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 100);
  EXPECT_EQ(canvas->GetImage()->GetDesc()->byteSize, 200u * 100 * 4);
  EXPECT_EQ(canvas->GetColorKey(), kKey);
  // Both points lie far from the seam between black and white, now near x = 100, so the check does
  // not depend on how scaling mixes neighbouring pixels.
  EXPECT_EQ(canvas->GetPixel(10, 10), 0u);
  EXPECT_EQ(canvas->GetPixel(190, 90), 0xFFFFFFu);
  EXPECT_EQ(canvas->GetWidth(), 100.0);  // the object keeps its size
  EXPECT_TRUE(Changed(canvas));
  EXPECT_THAT(module_->GetDirtyRects(), Not(IsEmpty()));
}

// A canvas made while no blitter is given (an object module outside the
// engine window) keeps working: images leave the surface as it was, and a
// resize gives a cleared surface of the new size.
TEST_F(CanvasTest, WithoutABlitterImagesDrawNothingAndAResizeClears) {
  // The blitter must be taken away before the canvas is made, because a canvas gets its blitter
  // from the module when it is created.
  module_->SetCanvasBlitter(nullptr);
  CanvasObject* canvas = MakeCanvas(4, 4, 0x00FF00);
  EXPECT_EQ(canvas->GetBlitter(), nullptr);
  CanvasTestImage image(2, 2, 1, IMAGE_ALPHA);
  image.Fill(0xFF0000FF);
  canvas->DrawImage(image.Header(), 0, 0, 4, 4, 0.0, 1.0);
  EXPECT_EQ(canvas->GetPixel(1, 1), 0x00FF00u);
  EXPECT_EQ(canvas->GetPixelAlpha(1, 1), 255);

  canvas->Resize(8, 6);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 8);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 6);
  // The resized surface is fully transparent. It is not filled with the clear colour 0x00FF00,
  // which Clear would have made opaque green.
  EXPECT_THAT(Opaque(canvas), IsEmpty());

  module_->SetCanvasBlitter(&blitter_);
  EXPECT_EQ(MakeCanvas(4, 4)->GetBlitter(), &blitter_);
}

// Which operations mark the image changed and which announce the change.
TEST_F(CanvasTest, EachOperationMarksAndAnnouncesAsItShould) {
  CanvasTestImage image(2, 2);
  const ImageInfo header = image.Header();
  // Marking sets IMAGE_CHANGED on the canvas's image, announcing leaves a dirty rectangle in the
  // module. Operations that only mark leave the announcement to their caller, and the two
  // single-pixel setters leave both to it, so many pixels can be set before one update.
  const struct {
    const char* name;
    std::function<void(CanvasObject*)> op;
    bool marks, announces;
  } cases[] = {
      {"Resize", [](CanvasObject* c) { c->Resize(9, 9); }, true, true},
      {"ApplyColorKey", [](CanvasObject* c) { c->ApplyColorKey(); }, true, true},
      {"SetColorKey", [](CanvasObject* c) { c->SetColorKey(1); }, true, true},
      {"InvertRect", [](CanvasObject* c) { c->InvertRect(0, 0, 2, 2); }, true, true},
      {"DrawImage", [&](CanvasObject* c) { c->DrawImage(header, 0, 0, 2, 2, 0.0, 1.0); }, true, true},
      {"DrawVerticalSliced", [&](CanvasObject* c) { c->DrawVerticalSliced(header); }, true, true},
      {"DrawHorizontalSliced", [&](CanvasObject* c) { c->DrawHorizontalSliced(header); }, true, true},
      {"DrawVerticalThreePart", [&](CanvasObject* c) { c->DrawVerticalThreePart(header, header, header); }, true, true},
      {"DrawRect", [](CanvasObject* c) { c->DrawRect(0, 0, 3, 3, 0); }, true, true},
      {"DrawDottedRect", [](CanvasObject* c) { c->DrawDottedRect(0, 0, 3, 3); }, true, true},
      {"DrawLine", [](CanvasObject* c) { c->DrawLine(0, 0, 3, 3); }, true, true},
      {"Clear", [](CanvasObject* c) { c->Clear(); }, true, false},
      {"ClearRect", [](CanvasObject* c) { c->ClearRect(0, 0, 2, 2); }, true, false},
      {"Tint", [](CanvasObject* c) { c->Tint(0, 0.5); }, true, false},
      {"Darken", [](CanvasObject* c) { c->Darken(); }, true, false},
      {"MaskAlpha", [&](CanvasObject* c) { c->MaskAlpha(header); }, true, false},
      {"DrawBorder", [](CanvasObject* c) { c->DrawBorder(0, 1); }, true, false},
      {"DrawDottedBorder", [](CanvasObject* c) { c->DrawDottedBorder(0); }, true, false},
      {"SetPixel", [](CanvasObject* c) { c->SetPixel(1, 1, 0); }, false, false},
      {"SetPixelAlpha", [](CanvasObject* c) { c->SetPixelAlpha(1, 1, 0.5); }, false, false},
  };
  for (const auto& c : cases) {
    // Each case needs its own canvas, since the flag stays set once an operation has marked it.
    // MakeCanvas also empties the module's dirty list, which all canvases share.
    CanvasObject* canvas = MakeCanvas(8, 8, 0);
    c.op(canvas);
    EXPECT_EQ(Changed(canvas), c.marks) << c.name;
    EXPECT_EQ(!module_->GetDirtyRects().empty(), c.announces) << c.name;
  }
}

TEST_F(CanvasTest, DrawImageScalesToTheSizeGivenWithZeroAndNegativeMeaningSurfaceAndSource) {
  CanvasTestImage image(2, 2, 1, IMAGE_ALPHA);
  image.Fill(0xFF0000FF);
  const struct {
    int x, y, w, h;
    std::size_t opaque;
  } cases[] = {{1, 1, 4, 3, 12}, {0, 0, 0, 0, 60}, {3, 3, -1, -1, 4}, {0, 2, 0, -1, 20}};
  // Width and height are resolved separately: 0 takes the surface's size, -1 the source's. So 0 x
  // 0 fills 10 * 6 = 60 pixels, -1 x -1 draws 2 * 2 = 4, and 0 x -1 draws 10 * 2 = 20.
  for (const auto& c : cases) {
    CanvasObject* canvas = MakeCanvas(10, 6);
    canvas->DrawImage(image.Header(), c.x, c.y, c.w, c.h, 0.0, 1.0);
    EXPECT_EQ(Opaque(canvas).size(), c.opaque) << c.w << "x" << c.h;
    EXPECT_EQ(canvas->GetPixelAlpha(c.x, c.y), 255);
  }
  CanvasObject* canvas = MakeCanvas(4, 4);
  // A header that names no image ends the call before anything is marked as changed.
  ImageInfo none;
  canvas->DrawImage(none, 0, 0, 4, 4, 0.0, 1.0);
  EXPECT_FALSE(Changed(canvas));
}

TEST_F(CanvasTest, DrawImageReadsStackedFramesAndCutsGridFramesFirst) {
  CanvasTestImage strip(2, 1, 3);  // three frames of one row
  strip.FillRow(0, 0xFF000001);
  strip.FillRow(1, 0xFF000002);
  strip.FillRow(2, 0xFF000003);
  CanvasObject* canvas = MakeCanvas(2, 1);
  canvas->DrawImage(strip.Header(2), 0, 0, 2, 1, 0.0, 1.0);
  EXPECT_EQ(Raw(canvas, 1, 0), 0xFF000003u);

  // Two frames side by side in each row of the block.
  CanvasTestImage grid(4, 1);
  // The block stays four pixels wide, but the descriptor now describes two frames of width 2 in
  // one row. Frame 1 is therefore pixels 2 and 3.
  grid.desc.width = 2;
  grid.desc.frameCount = 2;
  grid.desc.framesPerRow = 2;
  grid.Pixels()[0] = grid.Pixels()[1] = 0xFF00000A;
  grid.Pixels()[2] = grid.Pixels()[3] = 0xFF00000B;
  canvas->DrawImage(grid.Header(1), 0, 0, 2, 1, 0.0, 1.0);
  EXPECT_EQ(Raw(canvas, 0, 0), 0xFF00000Bu);
  EXPECT_EQ(Raw(canvas, 1, 0), 0xFF00000Bu);

  // Drawing ends with the colour key applied.
  CanvasTestImage magenta(2, 1);
  // The source pixels are opaque, yet their colour is the canvas's key, so they end with alpha 0.
  magenta.FillRow(0, 0xFFFF00FF);
  canvas->DrawImage(magenta.Header(), 0, 0, 2, 1, 0.0, 1.0);
  EXPECT_EQ(canvas->GetPixelAlpha(0, 0), 0);
}

// An image of ten rows in three bands: rows 0-2, 3-6, 7-9.
struct BandedImage : CanvasTestImage {
  // The low byte of each row's colour is the number of its band, which Rows turns back into a
  // digit.
  BandedImage() : CanvasTestImage(2, 10) {
    for (int y = 0; y < 10; ++y) FillRow(y, y < 3 ? 0xFF000001 : y < 7 ? 0xFF000002 : 0xFF000003);
    desc.extraY = -2;  // end size 3 = -2 + (10 + 1) / 2
  }
  // The band shown in each surface row of a canvas.
  static std::string Rows(const CanvasObject* canvas) {
    // Only the first pixel of each row is read, so the string tells how the bands lie from top to
    // bottom but not whether they reach the right edge.
    std::string bands;
    for (int y = 0; y < canvas->GetSurfaceHeight(); ++y)
      bands += static_cast<char>('0' + (canvas->GetPixels()[y * canvas->GetSurfaceWidth()] & 0xFF));
    return bands;
  }
};

TEST_F(CanvasTest, VerticalSlicesKeepTheirEndsAndStretchTheMiddle) {
  BandedImage image;
  CanvasObject* tall = MakeCanvas(4, 30);
  // Each end keeps its 3 rows, and the four middle rows are stretched over the remaining 30 - 2 *
  // 3 = 24.
  tall->DrawVerticalSliced(image.Header());
  EXPECT_EQ(BandedImage::Rows(tall), "111" + std::string(24, '2') + "333");
  EXPECT_EQ(Raw(tall, 3, 0), 0xFF000001u);  // across the surface's width

  CanvasObject* shortCanvas = MakeCanvas(4, 4);
  shortCanvas->DrawVerticalSliced(image.Header());  // 2 * 3 >= 4: two halves
  EXPECT_EQ(BandedImage::Rows(shortCanvas), "1133");
}

TEST_F(CanvasTest, HorizontalSlicesKeepTheirEndsAndStretchTheMiddle) {
  CanvasTestImage image(10, 1);
  for (int x = 0; x < 10; ++x) image.Pixels()[x] = x < 3 ? 0xFF000001 : x < 7 ? 0xFF000002 : 0xFF000003;
  // The end size follows the same rule as for rows, -2 + (10 + 1) / 2 = 3, which leaves 20 - 6 =
  // 14 columns for the middle. Reading row 1 below also shows that the one-row image fills the
  // full height.
  image.desc.extraX = -2;
  CanvasObject* wide = MakeCanvas(20, 2);
  wide->DrawHorizontalSliced(image.Header());
  std::string columns;
  for (int x = 0; x < 20; ++x) columns += static_cast<char>('0' + (Raw(wide, x, 1) & 0xFF));
  EXPECT_EQ(columns, "111" + std::string(14, '2') + "333");
}

TEST_F(CanvasTest, ThreePartsStackOrSqueezeTopAndBottomIntoHalves) {
  CanvasTestImage top(2, 20), middle(2, 5), bottom(2, 20);
  for (int y = 0; y < 20; ++y) top.FillRow(y, 0xFF000001), bottom.FillRow(y, 0xFF000003);
  for (int y = 0; y < 5; ++y) middle.FillRow(y, 0xFF000002);
  CanvasObject* squeezed = MakeCanvas(3, 30);
  // Top and bottom together need 40 rows but only 30 exist, so each is squeezed into 15 and the
  // middle part is left out.
  squeezed->DrawVerticalThreePart(top.Header(), middle.Header(), bottom.Header());
  EXPECT_EQ(BandedImage::Rows(squeezed), std::string(15, '1') + std::string(15, '3'));

  CanvasObject* stacked = MakeCanvas(3, 50);
  // Here both ends fit at their own height, and the middle part fills the 50 - 40 = 10 rows
  // between them.
  stacked->DrawVerticalThreePart(top.Header(), middle.Header(), bottom.Header());
  EXPECT_EQ(BandedImage::Rows(stacked), std::string(20, '1') + std::string(10, '2') + std::string(20, '3'));
}

TEST_F(CanvasTest, MaskAlphaReadsTheFrameOfTheDescriptorTheCursorShows) {
  CanvasObject* canvas = MakeCanvas(2, 2, 0x000000);
  // Its own surface: every opaque pixel stays.
  ImageInfo itself;
  // The pixels of the mask come from the descriptor held by the canvas's image, and the header
  // passed in supplies the frame.
  canvas->MaskAlpha(*canvas->GetImageHeader(&itself));
  EXPECT_EQ(Opaque(canvas).size(), 4u);
  EXPECT_TRUE(Changed(canvas));

  // A two-frame mask shown by the cursor; frame 3 is frame 1.
  CanvasTestImage mask(2, 2, 2);
  // Frame 1 starts at pixel 2 * 2 = 4, so entries 4 and 7 are its points (0, 0) and (1, 1). Frame
  // 3 of two wraps round to it, as 3 % 2 = 1.
  mask.Pixels()[4] = 0xFF000000;
  mask.Pixels()[7] = 0x80000000;
  ImageDesc* own = canvas->GetImage()->GetDesc();
  // The canvas's own descriptor is put back after the call. The mask lives on the test's stack,
  // while the canvas lives on until the fixture is torn down and must then release its own
  // surface.
  canvas->GetImage()->SetDesc(&mask.desc);
  ImageInfo header;
  header.frame = 3;
  canvas->MaskAlpha(header);
  canvas->GetImage()->SetDesc(own);
  EXPECT_EQ(Opaque(canvas), (Points{{0, 0}, {1, 1}}));

  // Paletted: the alpha of (index, alpha) pairs; without alpha nothing.
  canvas->Clear();
  // Each point takes two bytes, the second being its alpha, so only the first (255) and the last
  // (9) stay visible. The Clear before this made all four pixels opaque again, so the earlier mask
  // cannot account for the result.
  std::uint8_t pairs[8] = {0, 255, 0, 0, 0, 0, 0, 9};
  std::uint8_t palette[3] = {};
  ImageDesc paletted;
  paletted.width = paletted.height = 2;
  paletted.pixels = pairs;
  paletted.byteSize = 8;
  paletted.frameCount = 1;
  paletted.palette = palette;
  paletted.paletteCount = 1;
  paletted.flags = IMAGE_PALETTED;
  canvas->GetImage()->SetDesc(&paletted);
  canvas->MaskAlpha(header);
  // The changed flag is looked for on the paletted descriptor, because that is the one the image
  // shows during the call.
  EXPECT_EQ((paletted.flags & IMAGE_CHANGED), 0u);
  paletted.flags |= IMAGE_ALPHA;
  canvas->MaskAlpha(header);
  canvas->GetImage()->SetDesc(own);
  EXPECT_EQ(Opaque(canvas), (Points{{0, 0}, {1, 1}}));
}

// ---- the surface's end ---------------------------------------------------------

TEST_F(CanvasTest, DestroyingACanvasHandsItsSurfaceToThePaintModule) {
  auto* paint = new TestModule(MODULE_ID_PAINT, "PaintModule");
  paint->answer = 0;
  // Whoever receives the message owns the surface: the handler frees the pixels first and then the
  // descriptor that points at them.
  paint->onMessage = [](const Seen& seen) {
    if (seen.message != MODMSG_PAINT_FREE_IMAGE) return;
    ImageDesc* desc = FromParam<ImageDesc>(seen.p1);
    ImageDesc::Free(desc);
    delete desc;
  };
  ASSERT_EQ(core_.LoadModule(paint, true, false), KESTRION_RETURN_OK);
  CanvasObject* canvas = MakeCanvas(4, 4);
  // The address has to be taken before the canvas is removed. Afterwards it is only compared and
  // must not be followed, as the handler has deleted the descriptor.
  const ModuleParam desc = ToParam(canvas->GetImage()->GetDesc());
  module_->RemoveObject(canvas->GetId());
  EXPECT_THAT(paint->seen, ElementsAre(Seen{MODMSG_PAINT_FREE_IMAGE, desc, 0}));

  // Without a paint module the canvas frees the surface itself.
  core_.UnloadModule(MODULE_ID_PAINT);
  CanvasObject* alone = MakeCanvas(4, 4);
  module_->RemoveObject(alone->GetId());
  // A canvas that was never registered with a module must also release its surface in its
  // destructor. Neither of these last two cases has an expectation, so a double free would show
  // only as a crash or in a memory checker.
  auto* unregistered = new CanvasObject;
  unregistered->Create(3, 3, 0, nullptr);
  delete unregistered;
}

}  // namespace
}  // namespace engine_test
