// The nine-slice panel: a frame image split by its transparent hole, drawn
// around client areas of any size (checked by the pixels at its corners,
// edges and centre), its title strip and its client object.
#include "engine/widgets/nine_slice_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/canvas_object.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

constexpr std::uint32_t kClear = 0x1000000;  // no colour: a transparent pixel

// The canvas colour of each region of the test frames (0x00BBGGRR), in
// reading order: rows top, middle, bottom; columns left, middle, right.
constexpr std::uint32_t kRegion[3][3] = {{0x000011, 0x002200, 0x330000},
                                         {0x000044, 0x000000, 0x660000},
                                         {0x000077, 0x008800, 0x990000}};
constexpr std::uint32_t kFill = 0x00FF00;

class NineSliceTest : public WidgetTest {
 protected:
  // A w x h image whose pixels come from colour(x, y) (kClear: transparent).
  ImageInfo MakeImage(const std::string& name, int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
    auto* desc = new ImageDesc;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    desc->width = static_cast<std::uint16_t>(w);
    desc->height = static_cast<std::uint16_t>(h);
    desc->pixels = static_cast<std::uint8_t*>(std::malloc(count * 4));
    auto* words = reinterpret_cast<std::uint32_t*>(desc->pixels);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t c = colour(x, y);
        // 0x00BBGGRR to a pixel word 0xAARRGGBB.
        words[y * w + x] = c == kClear ? 0 : 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
      }
    desc->byteSize = static_cast<std::uint32_t>(count * 4);
    desc->colorKey = IMAGE_DEFAULT_COLOR_KEY;
    desc->frameCount = 1;
    desc->framesPerRow = 1;
    desc->frameDelays = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t)));
    desc->frameDelays[0] = 100;
    desc->flags = IMAGE_OWNS_DELAYS | IMAGE_ALPHA;
    ResourceKey key;
    MakeResourceKey(key, (name + ".imge").c_str());
    paint_->AddImage(key, desc);
    delete desc;
    return Image(name);
  }
  // A w x h frame with margins left l, top t, right r, bottom b around a
  // transparent hole, each of its eight regions in its own colour.
  ImageInfo Frame(const std::string& name, int w, int h, int l, int t, int r, int b) {
    return MakeImage(name, w, h, [=](int x, int y) {
      const int col = x < l ? 0 : x < w - r ? 1 : 2;
      const int row = y < t ? 0 : y < h - b ? 1 : 2;
      return row == 1 && col == 1 ? kClear : kRegion[row][col];
    });
  }
  NineSlicePanel* Panel() {
    auto* panel = Register(new NineSlicePanel);
    panel->MoveTo(300, 200);
    return panel;
  }
  static std::string Pixel(const CanvasObject& c, int x, int y) {
    char text[32];
    if (c.GetPixelAlpha(x, y) == 0) return "clear";
    std::snprintf(text, sizeof text, "%06X", c.GetPixel(x, y));
    return text;
  }
  static std::string Hex(std::uint32_t c) {
    char text[32];
    std::snprintf(text, sizeof text, "%06X", c);
    return text;
  }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(NineSliceTest, CornersKeepTheirSizeAndEdgesStretch) {
  // Margins left 4, top 5, right 6, bottom 7 around a 40 x 30 client.
  NineSlicePanel* panel = Panel();
  panel->Create(Frame("f", 20, 24, 4, 5, 6, 7), kFill, 40, 30);
  CanvasObject* frame = panel->GetFrameCanvas();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetSurfaceWidth(), 50);
  EXPECT_EQ(frame->GetSurfaceHeight(), 42);
  EXPECT_EQ(panel->GetWidth(), 50);
  EXPECT_EQ(panel->GetSourceRect(5), (port::Rect{4, 5, 14, 17}));
  port::Rect area;
  EXPECT_EQ(*panel->GetClientArea(&area), (port::Rect{4, 5, 44, 35}));
  struct Px {
    int x, y;
    std::uint32_t colour;
  };
  const Px table[] = {
      {0, 0, kRegion[0][0]},   {3, 4, kRegion[0][0]},   {4, 4, kRegion[0][1]},   {25, 0, kRegion[0][1]},
      {43, 4, kRegion[0][1]},  {44, 4, kRegion[0][2]},  {49, 0, kRegion[0][2]},  {3, 5, kRegion[1][0]},
      {0, 20, kRegion[1][0]},  {3, 34, kRegion[1][0]},  {49, 20, kRegion[1][2]}, {44, 5, kRegion[1][2]},
      {0, 35, kRegion[2][0]},  {0, 41, kRegion[2][0]},  {4, 35, kRegion[2][1]},  {25, 41, kRegion[2][1]},
      {44, 35, kRegion[2][2]}, {49, 41, kRegion[2][2]}, {4, 5, kFill},           {25, 20, kFill},
      {43, 34, kFill},
  };
  for (const Px& p : table) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(Pixel(*frame, p.x, p.y), Hex(p.colour));
  }
}

TEST_F(NineSliceTest, TheDefaultFillLeavesTheCentreSeeThroughAndACentreImageCoversIt) {
  NineSlicePanel* keyed = Panel();
  keyed->Create(Frame("f", 20, 24, 4, 5, 6, 7), NineSlicePanel::kColourKey, 10, 10);
  EXPECT_EQ(Pixel(*keyed->GetFrameCanvas(), 8, 10), "clear");
  EXPECT_EQ(Pixel(*keyed->GetFrameCanvas(), 0, 0), Hex(kRegion[0][0]));

  NineSlicePanel* imaged = Panel();
  const ImageInfo centre = MakeImage("c", 4, 4, [](int, int) { return 0x123456u; });
  imaged->CreateFromImage(Frame("f", 20, 24, 4, 5, 6, 7), centre, 30, 20);
  EXPECT_EQ(Pixel(*imaged->GetFrameCanvas(), 4, 5), "123456");
  EXPECT_EQ(Pixel(*imaged->GetFrameCanvas(), 33, 24), "123456");
  EXPECT_EQ(Pixel(*imaged->GetFrameCanvas(), 34, 24), Hex(kRegion[1][2]));
}

TEST_F(NineSliceTest, OddFramesSplitSafely) {
  struct Case {
    const char* name;
    std::function<std::uint32_t(int, int)> colour;
    port::Rect centre;
    int width, height;  // of the panel with a 0 x 0 client
  };
  const Case cases[] = {
      // No hole on the centre column: the middle row seeds an empty centre.
      {"opaque", [](int, int) { return 0x000011u; }, {10, 12, 10, 12}, 20, 24},
      // The hole reaches the left border: no left column.
      {"open left", [](int x, int y) { return x < 14 && y >= 5 && y < 17 ? kClear : 0x000011u; }, {0, 5, 14, 17}, 6, 12},
      // Transparent rows above the drawing are skipped to find the hole.
      {"air above",
       [](int x, int y) { return y < 3 || (x >= 4 && x < 14 && y >= 8 && y < 17) ? kClear : 0x000011u; },
       {4, 8, 14, 17}, 10, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NineSlicePanel* panel = Panel();
    panel->Create(MakeImage(c.name, 20, 24, c.colour), kFill, 0, 0);
    EXPECT_EQ(panel->GetSourceRect(5), c.centre);
    EXPECT_EQ(panel->GetWidth(), c.width);
    EXPECT_EQ(panel->GetHeight(), c.height);
    EXPECT_EQ(Pixel(*panel->GetFrameCanvas(), 0, c.height - 1), "000011");
  }
}

TEST_F(NineSliceTest, ANewFrameKeepsTheOuterSize) {
  NineSlicePanel* panel = Panel();
  panel->Create(Frame("f", 20, 24, 4, 5, 6, 7), kFill, 40, 30);
  panel->ScanFrameSlices(Frame("thin", 10, 10, 2, 2, 2, 2));
  EXPECT_EQ(panel->GetWidth(), 50);
  EXPECT_EQ(panel->GetHeight(), 42);
  port::Rect area;
  EXPECT_EQ(*panel->GetClientArea(&area), (port::Rect{2, 2, 48, 40}));
  EXPECT_EQ(Pixel(*panel->GetFrameCanvas(), 1, 1), Hex(kRegion[0][0]));
  EXPECT_EQ(Pixel(*panel->GetFrameCanvas(), 2, 2), Hex(kFill));
  // Margins wider than the panel leave no client rather than a negative one.
  panel->ScanFrameSlices(Frame("wide", 80, 80, 30, 30, 30, 30));
  EXPECT_EQ(panel->GetWidth(), 60);
}

TEST_F(NineSliceTest, TitleAndClientLieOnTheirAreas) {
  NineSlicePanel* panel = Panel();
  panel->SetTitle("before");  // nothing is drawn before the build
  panel->ComposeFrame();
  EXPECT_EQ(panel->GetFrameCanvas(), nullptr);
  EXPECT_EQ(panel->CreateClientArea(), nullptr);

  panel->Create(Frame("f", 20, 24, 4, 5, 6, 7), kFill, 40, 30);
  panel->Show();
  const double left = panel->GetLeft(), top = panel->GetTop();
  CanvasObject* title = panel->GetTitleCanvas();
  EXPECT_EQ(title->GetWidth(), 40);
  EXPECT_EQ(title->GetHeight(), 5);
  EXPECT_EQ(title->GetLeft(), left + 4);
  EXPECT_EQ(title->GetTop(), top);
  EXPECT_GT(title->GetZ(), panel->GetFrameCanvas()->GetZ());
  EXPECT_EQ(panel->GetTitle(), "before");

  SceneObject* client = panel->CreateClientArea();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(panel->CreateClientArea(), client);
  EXPECT_EQ(client->GetLeft(), left + 4);
  EXPECT_EQ(client->GetTop(), top + 5);
  EXPECT_EQ(client->GetWidth(), 40);
  EXPECT_EQ(client->IsShown(), 1u);
  panel->SetClientSize(60, 40);
  EXPECT_EQ(client->GetWidth(), 60);
  EXPECT_EQ(static_cast<CanvasObject*>(client)->GetSurfaceHeight(), 40);
  EXPECT_EQ(client->GetLeft(), panel->GetLeft() + 4);
  panel->MoveBy(10, 10);
  EXPECT_EQ(client->GetLeft(), panel->GetLeft() + 4);

  // A new client replaces the old one, which goes.
  const ObjectId old = client->GetId();
  SceneObject* mine = widget_->CreateCanvas(20, 20, 0xFF00FF);
  panel->CreateClientCanvas(mine);
  EXPECT_EQ(panel->CreateClientArea(), mine);
  Tick();
  Tick();
  EXPECT_EQ(objects_->FindById(old), nullptr);
}

}  // namespace
}  // namespace widget_test
