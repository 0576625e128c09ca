// The drawing back end: its view buffers, frames of dirty rectangles
// presented through a fake screen, the screen formats, and a whole scene
// drawn from the object module's render pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/display_list.h"
#include "engine/core/memory_pool.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/media/blit_types.h"
#include "engine/media/gdi_paint_module.h"
#include "engine/media/screen_format.h"
#include "media_fixture.h"
#include "port/glyphs.h"
#include "port/presenter.h"
#include "testing/fake_glyph_rasterizer.h"
#include "testing/fake_presenter.h"
#include "tests/support/test_image.h"

namespace media_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using testing_support::TestImage;

// A test image of one colour.
struct FilledImage : TestImage {
  FilledImage(std::int32_t w, std::int32_t h, std::uint32_t pixel, std::int32_t frames = 1) : TestImage(w, h, frames) {
    Fill(pixel);
  }
};

// The sink of engine notices, recording what reaches it.
class NoticeRecorder : public EngineModule {
 public:
  bool Init() override { return true; }
  void Shutdown() override {}
  void Update() override {}
  ModuleId GetId() const override { return MODULE_ID_NOTICE; }
  const char* GetName() const override { return "Notices"; }
  ReturnCode OnMessage(ModuleMessage message, ModuleParam, ModuleParam) override {
    messages.push_back(message);
    return KESTRION_RETURN_OK;
  }
  std::vector<ModuleMessage> messages;
};

// Each byte of the pixel within one of the expected one's.
MATCHER_P(NearPixel, expected, "") {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((arg >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (a - b > 1 || b - a > 1) return false;
  }
  return true;
}

ObjectTransform At(double x, double y, double w, double h, double alpha = 1.0) {
  ObjectTransform t;
  t.x = x, t.y = y, t.width = w, t.height = h, t.alpha = alpha, t.shown = 1;
  return t;
}

class GdiPaintTest : public MediaModuleTest {
 protected:
  explicit GdiPaintTest(std::int32_t depth = 32) : presenter_(depth) {
    paint_ = new GdiPaintModule(&presenter_);
    EXPECT_EQ(core_.LoadModule(paint_, true, true), KESTRION_RETURN_OK);
    pool_.Init(sizeof(DisplayRecord), 64);
  }
  ~GdiPaintTest() override { core_.UnloadAll(); }

  // A display list of the view centre (w / 2, h / 2) as the render pass
  // makes it; the paint module takes it over.
  DisplayList* List(std::vector<port::Rect> rects, std::vector<std::pair<ObjectTransform, ImageFrameCursor*>> records = {}) {
    auto* list = new DisplayList{};
    list->centreX = paint_->GetViewWidth() / 2;
    list->centreY = paint_->GetViewHeight() / 2;
    list->pool = &pool_;
    list->rects = new port::Rect[rects.size()];
    std::copy(rects.begin(), rects.end(), list->rects);
    list->rectCount = static_cast<std::uint32_t>(rects.size());
    DisplayRecord** tail = &list->first;
    for (auto& [transform, image] : records) {
      auto* record = new (pool_.Alloc(sizeof(DisplayRecord))) DisplayRecord{transform, image, nullptr};
      *tail = record;
      tail = &record->next;
    }
    return list;
  }
  // The same list with the areas the changes left.
  static DisplayList* WithChanged(DisplayList* list, std::vector<port::Rect> changed) {
    list->changed = new port::Rect[changed.size()];
    std::copy(changed.begin(), changed.end(), list->changed);
    list->changedCount = static_cast<std::uint32_t>(changed.size());
    return list;
  }
  void Render(DisplayList* list) { core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER, ToParam(list), 0); }

  std::uint32_t Background(std::int32_t x, std::int32_t y) const {
    return paint_->GetBackground()[static_cast<std::size_t>(y) * paint_->GetViewWidth() + x];
  }
  std::uint32_t Presented(std::int32_t x, std::int32_t y) const {
    return paint_->GetPresentation()[static_cast<std::size_t>(y) * paint_->GetViewWidth() + x];
  }
  std::string RunLog() {
    std::string text;
    port::ReadWholeFile(Path("GameRun.log"), text);
    return text;
  }

  ksl_testing::FakePresenter presenter_;
  GdiPaintModule* paint_ = nullptr;  // owned by the core
  MemoryPool pool_;
};

// ---- module -----------------------------------------------------------------

TEST_F(GdiPaintTest, InitLogsTheBackEndAndMarksItInUse) {
  EXPECT_THAT(RunLog(), HasSubstr("GDI PaintModule Load!"));
  EXPECT_EQ(core_.GetInt(CORE_INT_GDI_PAINT), 1);
  EXPECT_EQ(paint_->GetScreenDepth(), 32);

  // Without a resource module the load fails: no log line, the mark is set.
  GameCore bare;
  ksl_testing::FakePresenter screen24(24);
  const std::string before = RunLog();
  EXPECT_EQ(bare.LoadModule(new GdiPaintModule(&screen24), true, true), KESTRION_RETURN_MODULE_INITIAL_FAILD);
  EXPECT_EQ(bare.GetInt(CORE_INT_GDI_PAINT), 1);
  EXPECT_EQ(RunLog(), before);
}

TEST_F(GdiPaintTest, NothingBreaksBeforeTheFirstResize) {
  FilledImage image(4, 4, 0xFF0000FF);
  ImageFrameCursor cursor;
  cursor.SetHeader(image.Header());
  Render(List({{0, 0, 10, 10}}, {{At(5, 5, 4, 4), &cursor}}));
  const std::uint32_t freeBefore = pool_.FreeBytes();
  EXPECT_EQ(freeBefore, pool_.TotalBytes());  // the record went back
  const ImageInfo header = image.Header();
  paint_->DrawImage(&header, 0, 0, 4, 4, 0.0);
  paint_->Clear(0xFFFFFF);
  core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_PRESENT, 0, 0);
  PaintSurface surface;
  paint_->GetSurface(&surface);
  EXPECT_EQ(surface.pixels, nullptr);
  EXPECT_EQ(surface.width, 0);
  EXPECT_THAT(presenter_.Calls(), IsEmpty());
}

// ---- buffers ----------------------------------------------------------------

TEST_F(GdiPaintTest, ResizeMakesTransparentBuffersAndKeepsThemAtTheSameSize) {
  paint_->Resize(40, 30);
  ASSERT_NE(paint_->GetBackground(), nullptr);
  EXPECT_EQ(paint_->GetViewWidth(), 40);
  EXPECT_EQ(paint_->GetScreenBuffer(), nullptr);  // a 32-bit screen needs none
  for (std::int32_t i = 0; i < 40 * 30; ++i) EXPECT_EQ(paint_->GetPresentation()[i], 0u);

  paint_->Clear(0x000000FF);
  EXPECT_EQ(Background(0, 0), 0xFFFF0000u);
  EXPECT_EQ(Background(39, 29), 0xFFFF0000u);
  paint_->Resize(40, 30);  // the current size: content kept
  EXPECT_EQ(Background(39, 29), 0xFFFF0000u);
  paint_->Resize(20, 30);
  EXPECT_EQ(Background(19, 29), 0u);

  PaintSurface surface;
  EXPECT_EQ(paint_->GetSurface(&surface), &surface);
  EXPECT_EQ(surface.pixels, paint_->GetBackground());
  EXPECT_EQ(surface.width, 20);
  EXPECT_EQ(surface.height, 30);
  EXPECT_EQ(surface.depth, 32);
  EXPECT_EQ(surface.colorKey, 0xFF00FFu);
}

TEST_F(GdiPaintTest, ClearTurnsTheColourIntoAnOpaquePixel) {
  paint_->Resize(2, 2);
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0x000000FF, 0xFFFF0000}, {0x00FF0000, 0xFF0000FF}, {0x12345678, 0xFF785634}, {0, 0xFF000000}};
  for (const auto& [colour, pixel] : cases) {
    paint_->Clear(colour);
    EXPECT_EQ(Background(1, 1), pixel) << std::hex << colour;
  }
}

TEST_F(GdiPaintTest, DrawImageCoversExactlyItsRectangleOnTheBackground) {
  paint_->Resize(30, 30);
  FilledImage image(5, 5, 0xFF00FF00);
  const ImageInfo header = image.Header();
  paint_->DrawImage(&header, 10, 10, 5, 5, 0.0);
  for (std::int32_t y = 8; y < 17; ++y)
    for (std::int32_t x = 8; x < 17; ++x) {
      const bool inside = x >= 10 && x <= 14 && y >= 10 && y <= 14;
      EXPECT_EQ(Background(x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
    }
  // Another size scales; frame 1 of a two-frame strip is read below frame 0.
  FilledImage strip(2, 2, 0xFF000001, 2);
  strip.Pixels()[4] = strip.Pixels()[5] = strip.Pixels()[6] = strip.Pixels()[7] = 0xFF000002;
  const ImageInfo second = strip.Header(1);
  paint_->DrawImage(&second, 0, 0, 6, 4, 0.0);
  EXPECT_EQ(Background(5, 3), 0xFF000002u);
  EXPECT_EQ(Background(6, 3), 0u);
  // No descriptor draws nothing.
  ImageInfo none;
  paint_->DrawImage(&none, 20, 20, 5, 5, 0.0);
  EXPECT_EQ(Background(22, 22), 0u);
}

// ---- frames -----------------------------------------------------------------

TEST_F(GdiPaintTest, AFrameRestoresDrawsAndPresentsOnlyTheDirtyRectangles) {
  paint_->Resize(40, 20);
  paint_->Clear(0x0000FF);  // background 0xFFFF0000
  FilledImage card(10, 10, 0xFF00FF00);
  ImageFrameCursor cursor;
  cursor.SetHeader(card.Header());
  // The card covers (5, 5) to (15, 15); the dirty rectangle only its left half.
  Render(List({{0, 0, 10, 20}}, {{At(10, 10, 10, 10), &cursor}}));

  EXPECT_EQ(Presented(0, 0), 0xFFFF0000u);   // background restored
  EXPECT_EQ(Presented(5, 5), 0xFF00FF00u);   // the card
  EXPECT_EQ(Presented(9, 14), 0xFF00FF00u);
  EXPECT_EQ(Presented(10, 10), 0u);          // outside the rectangle: not copied
  EXPECT_EQ(paint_->GetComposition()[10 * 40 + 12], 0u);  // nor drawn there: never shown
  ASSERT_EQ(presenter_.Calls().size(), 1u);
  EXPECT_THAT(presenter_.Calls()[0].rects, ElementsAre(port::Rect{0, 0, 10, 20}));
  EXPECT_EQ(presenter_.PixelAt(5, 5), 0xFF00FF00u);
  EXPECT_EQ(presenter_.PixelAt(12, 10), 0u);
  EXPECT_EQ(paint_->GetViewCentreX(), 20);

  // The card is gone: a list without records shows the background again.
  Render(List({{5, 5, 15, 15}}));
  EXPECT_EQ(presenter_.PixelAt(5, 5), 0xFFFF0000u);
  EXPECT_EQ(Presented(12, 12), 0xFFFF0000u);
  EXPECT_EQ(pool_.FreeBytes(), pool_.TotalBytes());
}

TEST_F(GdiPaintTest, RectanglesAreClampedToTheViewBeforeUse) {
  paint_->Resize(30, 20);
  paint_->Clear(0xFFFFFF);
  Render(List({{-10, -5, 4, 3}, {25, 15, 90, 99}, {40, 0, 50, 10}, {-9, 0, -1, 5}}));
  ASSERT_EQ(presenter_.Calls().size(), 1u);
  // The two rectangles outside the view are left empty and not presented.
  EXPECT_THAT(presenter_.Calls()[0].rects, ElementsAre(port::Rect{0, 0, 4, 3}, port::Rect{25, 15, 30, 20}));
  EXPECT_EQ(Presented(3, 2), 0xFFFFFFFFu);
  EXPECT_EQ(Presented(29, 19), 0xFFFFFFFFu);
  EXPECT_EQ(Presented(4, 2), 0u);

  port::Rect r{-3, 8, 99, 7};
  paint_->RestoreBackground(&r, nullptr, nullptr);
  EXPECT_EQ(r, (port::Rect{0, 7, 30, 7}));  // then top not below bottom
}

TEST_F(GdiPaintTest, RecordsAreDrawnWithTheirTransformAlphaAndTint) {
  paint_->Resize(20, 20);
  paint_->Clear(0x000000);
  FilledImage white(4, 4, 0xFFFFFFFF);
  ImageFrameCursor half;
  half.SetHeader(white.Header());
  Render(List({{0, 0, 20, 20}}, {{At(4, 4, 4, 4, 0.5), &half}}));
  const std::uint32_t blended = Presented(3, 3);
  EXPECT_GT(blended & 0xFF, 0x70u);
  EXPECT_LT(blended & 0xFF, 0x90u);

  // A hidden-away stale header (released image, id 0) is not drawn.
  FilledImage red(4, 4, 0xFFFF0000);
  ImageInfo stale = red.Header();
  stale.imageId = 0;
  ImageFrameCursor old;
  old.SetHeader(stale);
  Render(List({{0, 0, 20, 20}}, {{At(14, 14, 4, 4), &old}}));
  EXPECT_EQ(Presented(14, 14), 0xFF000000u);
}

// Records are drawn only inside the frame's rectangles, yet the screen is
// the one a redraw of the whole view gives, over rectangles that overlap,
// cover one another or reach past the view, with turned, scaled, smooth and
// per-pixel-alpha sprites overlapping each other.
TEST_F(GdiPaintTest, AFrameShowsInsideItsRectanglesWhatAWholeRedrawShows) {
  constexpr std::int32_t kW = 90, kH = 70;
  paint_->Resize(kW, kH);
  TestImage backdrop(kW, kH);
  for (std::int32_t i = 0; i < kW * kH; ++i) backdrop.Pixels()[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  const ImageInfo backdropInfo = backdrop.Header();
  paint_->DrawImage(&backdropInfo, 0, 0, kW, kH, 0.0);
  TestImage card(13, 17, 1, IMAGE_ALPHA);
  for (std::int32_t i = 0; i < 13 * 17; ++i) {  // clear, half and opaque pixels
    const std::uint32_t alpha = i % 5 == 0 ? 0x00u : i % 3 == 0 ? 0x80u : 0xFFu;
    card.Pixels()[i] = alpha << 24 | (static_cast<std::uint32_t>(i) * 40503u & 0xFFFFFFu);
  }
  TestImage plain(9, 7);
  plain.Fill(0xFF3060C0);
  ImageFrameCursor cardCursor, plainCursor;
  cardCursor.SetHeader(card.Header());
  plainCursor.SetHeader(plain.Header());

  auto records = [&] {
    std::vector<std::pair<ObjectTransform, ImageFrameCursor*>> r;
    r.push_back({At(20, 20, 13, 17), &cardCursor});
    ObjectTransform turned = At(30, 28, 13, 17, 0.8);
    turned.angle = 30.0;
    r.push_back({turned, &cardCursor});
    ObjectTransform smooth = At(55, 35, 30, 22);
    smooth.angle = 200.0;
    smooth.flags = OBJ_SMOOTH_ROTATE | OBJ_SMOOTH_SCALE;
    r.push_back({smooth, &cardCursor});
    ObjectTransform scaled = At(60, 50, 25, 11);
    scaled.flags = OBJ_SMOOTH_SCALE;
    r.push_back({scaled, &plainCursor});
    ObjectTransform big = At(70, 20, 20, 26);
    r.push_back({big, &cardCursor});
    ObjectTransform tilted = At(45, 60, 18, 14);
    tilted.angle = 77.0;
    r.push_back({tilted, &plainCursor});
    return r;
  };
  Render(List({{0, 0, kW, kH}}, records()));
  std::vector<std::uint32_t> whole;
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x) whole.push_back(presenter_.PixelAt(x, y));

  const std::vector<std::vector<port::Rect>> sets = {
      {{10, 10, 40, 40}},
      {{15, 12, 35, 30}, {25, 20, 60, 45}, {5, 5, 12, 70}},                // overlapping
      {{0, 0, 90, 70}, {20, 20, 30, 30}},                                  // one covers the other
      {{-20, 30, 200, 34}, {44, -9, 47, 99}, {50, 40, 80, 60}},            // past the view
      {{13, 11, 14, 60}, {13, 11, 80, 12}, {52, 25, 58, 47}, {52, 25, 58, 47}},
      {{0, 0, 60, 70}, {50, 10, 90, 50}, {70, 55, 75, 65}},               // most of the view
  };
  for (const auto& set : sets) {
    Render(List({{0, 0, kW, kH}}));  // the background alone
    Render(List(set, records()));
    for (std::int32_t y = 0; y < kH; ++y)
      for (std::int32_t x = 0; x < kW; ++x) {
        bool inside = false;
        for (const port::Rect& r : set) inside = inside || port::PtInRect(r, x, y);
        const std::uint32_t want = inside ? whole[static_cast<std::size_t>(y) * kW + x] : Background(x, y);
        ASSERT_EQ(presenter_.PixelAt(x, y), want) << "set of " << set.size() << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(pool_.FreeBytes(), pool_.TotalBytes());
}

// A frame over most of the view is drawn only in the tiles its changes
// met, within its rectangles, since the rest of the picture is right
// already; it still shows every dirty rectangle. A smaller frame draws all
// of its rectangles whatever changed.
TEST_F(GdiPaintTest, AFrameOverMostOfTheViewDrawsOnlyWhereItsChangesWere) {
  constexpr std::int32_t kTile = GdiPaintModule::kChangeTile;
  constexpr std::int32_t kW = 5 * kTile, kH = 3 * kTile;
  paint_->Resize(kW, kH);
  // A bar across tile columns 0 to 2 of row 1, as green as the new
  // background: nothing of it may show outside the tiles drawn.
  FilledImage bar(80, 6, 0xFF00FF00);
  ImageFrameCursor cursor;
  cursor.SetHeader(bar.Header());
  struct Case {
    port::Rect dirty;
    std::vector<port::Rect> changed;
    std::vector<port::Rect> drawn;  // where the new background and the card show
  };
  const Case cases[] = {
      // Two overlapping areas, within the tiles of column 1 and 2, row 1.
      {{0, 0, kW, kH}, {{kTile + 8, kTile + 8, kTile + 18, kTile + 18}, {kTile + 13, kTile + 13, 2 * kTile + 6, kTile + 20}},
       {{kTile, kTile, 3 * kTile, 2 * kTile}}},
      // Tiles apart in one row: the bar is drawn in both, not between.
      {{0, 0, kW, kH}, {{4, kTile + 4, 10, kTile + 12}, {2 * kTile + 6, kTile + 4, 2 * kTile + 16, kTile + 12}},
       {{0, kTile, kTile, 2 * kTile}, {2 * kTile, kTile, 3 * kTile, 2 * kTile}}},
      {{0, 0, 4 * kTile, kH}, {{-5, -5, 9, 9}}, {{0, 0, kTile, kTile}}},  // clamped to the view
      {{0, 0, 3 * kTile + 4, kH}, {{2 * kTile + 1, 1, 3 * kTile + 2, 9}},  // tiles cut to the dirty rectangle
       {{2 * kTile, 0, 3 * kTile + 4, kTile}}},
      {{0, 0, kW, kH}, {}, {}},  // a pass that changed nothing
      {{0, 0, 2 * kTile, kH}, {{2, 2, 10, 10}}, {{0, 0, 2 * kTile, kH}}},  // not most of the view
  };
  for (const Case& c : cases) {
    paint_->Clear(0x0000FF);  // 0xFFFF0000
    Render(List({{0, 0, kW, kH}}));
    paint_->Clear(0x00FF00);  // 0xFF00FF00 from now on, shown only where drawn
    presenter_.ClearCalls();
    Render(WithChanged(List({c.dirty}, {{At(48, kTile + 8, 80, 6), &cursor}}), c.changed));
    for (std::int32_t y = 0; y < kH; ++y)
      for (std::int32_t x = 0; x < kW; ++x) {
        bool drawn = false;
        for (const port::Rect& r : c.drawn) drawn = drawn || port::PtInRect(r, x, y);
        ASSERT_EQ(presenter_.PixelAt(x, y), drawn ? 0xFF00FF00u : 0xFFFF0000u)
            << "dirty right " << c.dirty.right << " at " << x << "," << y;
      }
    ASSERT_EQ(presenter_.Calls().size(), 1u);
    EXPECT_THAT(presenter_.Calls()[0].rects, ElementsAre(c.dirty));
  }
  EXPECT_EQ(pool_.FreeBytes(), pool_.TotalBytes());
}

class NoticeTest : public GdiPaintTest {
 protected:
  NoticeTest() : GdiPaintTest(8) {
    notices_ = new NoticeRecorder;
    EXPECT_EQ(core_.LoadModule(notices_, true, false), KESTRION_RETURN_OK);
  }
  NoticeRecorder* notices_ = nullptr;
};

TEST_F(NoticeTest, AScreenDepthItCannotConvertToIsReportedEveryFrame) {
  paint_->Resize(10, 10);
  Render(List({{0, 0, 10, 10}}));
  Render(List({{0, 0, 5, 5}}));
  EXPECT_THAT(notices_->messages, ElementsAre(MODMSG_NOTICE_PAINT_FAILED, MODMSG_NOTICE_PAINT_FAILED));
  core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_PRESENT, 0, 0);
  EXPECT_THAT(presenter_.Calls(), IsEmpty());
}

// Each screen depth the module converts to: what the screen shows of one
// pixel.
class ScreenDepthTest : public GdiPaintTest, public ::testing::WithParamInterface<std::int32_t> {
 protected:
  ScreenDepthTest() : GdiPaintTest(GetParam()) {}
};

TEST_P(ScreenDepthTest, TheScreenGetsThePresentationInItsFormat) {
  const std::int32_t depth = GetParam();
  EXPECT_EQ(paint_->GetScreenDepth(), depth);
  paint_->Resize(6, 4);
  EXPECT_EQ(paint_->GetBytesPerScreenPixel(), depth / 8);
  paint_->Clear(0x4080FF);  // pixel 0xFFFF8040
  Render(List({{1, 1, 3, 3}}));
  ASSERT_EQ(presenter_.Calls().size(), 1u);
  EXPECT_EQ(presenter_.Calls()[0].bitsPerPixel, depth);
  const std::uint32_t expected = depth == 32 ? 0xFFFF8040u : depth == 24 ? 0xFF8040u : 0xFC08u;
  EXPECT_EQ(presenter_.PixelAt(2, 2), expected);
  EXPECT_EQ(presenter_.PixelAt(3, 2), 0u);

  // The host's paint shows the whole view, here or on the screen it names.
  ksl_testing::FakePresenter other(depth);
  core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_PRESENT, ToParam(&other), 0);
  ASSERT_EQ(other.Calls().size(), 1u);
  EXPECT_THAT(other.Calls()[0].rects, ElementsAre(port::Rect{0, 0, 6, 4}));
  EXPECT_EQ(other.PixelAt(2, 2), expected);
  core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_PRESENT, 0, 0);
  EXPECT_EQ(presenter_.Calls().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepthTest, ::testing::Values(32, 24, 16));

TEST(ScreenFormatTest, PacksPixelsFor24And16BitScreens) {
  const std::pair<std::uint32_t, std::uint16_t> cases565[] = {
      {0x00FF8040, 0xFC08}, {0xFFFFFFFF, 0xFFFF}, {0x00070307, 0x0000}, {0x000000F8, 0x001F}, {0x0000FC00, 0x07E0}};
  for (const auto& [pixel, packed] : cases565) EXPECT_EQ(PackPixel565(pixel), packed) << std::hex << pixel;

  const std::uint32_t row[] = {0xAA112233, 0x00445566};
  std::uint8_t out24[6] = {};
  PackRow24(row, 2, out24);
  EXPECT_THAT(out24, ElementsAre(0x33, 0x22, 0x11, 0x66, 0x55, 0x44));
  const std::uint32_t row16[] = {0x00FF8040};
  std::uint8_t out16[2] = {};
  PackRow565(row16, 1, out16);
  EXPECT_THAT(out16, ElementsAre(0x08, 0xFC));
}

// ---- a whole scene ---------------------------------------------------------

// The object module's render pass feeding the back end, as the host sets
// them up: view centre, view size, paint size, then a redraw.
class SceneFrameTest : public GdiPaintTest {
 protected:
  SceneFrameTest() {
    objects_ = new ObjectModule;
    EXPECT_EQ(core_.LoadModule(objects_, true, false), KESTRION_RETURN_OK);
    objects_->SetViewCentre(32, 24);
    objects_->SetViewSize(64, 48);
    paint_->Resize(64, 48);
    paint_->Clear(0x0000FF);
    objects_->RedrawAll();
  }
  ~SceneFrameTest() override { core_.UnloadAll(); }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  ObjectModule* objects_ = nullptr;  // owned by the core
};

// Frames that move every sprite a little, so that the dirty rectangles
// merge over most of the view: after each, the screen is what a redraw of
// the whole view shows, and so is the whole finished picture, which the
// window's paint shows again.
TEST_F(SceneFrameTest, MovingEverySpriteShowsWhatAWholeRedrawShows) {
  TestImage backdrop(64, 48);
  for (std::int32_t i = 0; i < 64 * 48; ++i) backdrop.Pixels()[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2654435761u >> 8);
  SpriteObject* back = objects_->CreateSprite(backdrop.Header(), nullptr);
  back->MoveTo(32, 24);
  back->Show();
  back->NotifyChanged();
  TestImage card(9, 12, 1, IMAGE_ALPHA);
  for (std::int32_t i = 0; i < 9 * 12; ++i) {
    const std::uint32_t alpha = i % 5 == 0 ? 0x00u : i % 3 == 0 ? 0x80u : 0xFFu;
    card.Pixels()[i] = alpha << 24 | (static_cast<std::uint32_t>(i) * 40503u & 0xFFFFFFu);
  }
  std::vector<SpriteObject*> cards;
  for (int i = 0; i < 14; ++i) {
    SpriteObject* s = objects_->CreateSprite(card.Header(), nullptr);
    s->MoveTo(6 + i * 4, i % 2 ? 10 : 38);  // two overlapping hands
    s->SetLayer(1);
    if (i % 5 == 4) s->SetAngle(30.0);
    s->Show();
    s->NotifyChanged();
    cards.push_back(s);
  }
  Tick();
  for (int frame = 0; frame < 12; ++frame) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const double step = frame % 2 ? -1.0 : 1.0;
      cards[i]->MoveTo(cards[i]->GetX() + step * (1 + i % 3), cards[i]->GetY() + step);
      cards[i]->NotifyChanged();
    }
    Tick();
    std::vector<std::uint32_t> kept, picture(paint_->GetPresentation(), paint_->GetPresentation() + 64 * 48);
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) kept.push_back(presenter_.PixelAt(x, y));
    objects_->RedrawAll();
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * 64 + x;
        ASSERT_EQ(kept[i], presenter_.PixelAt(x, y)) << "frame " << frame << " at " << x << "," << y;
        ASSERT_EQ(picture[i], paint_->GetPresentation()[i]) << "frame " << frame << " at " << x << "," << y;
      }
  }
}

TEST_F(SceneFrameTest, SpritesAndCanvasesReachTheScreen) {
  EXPECT_EQ(presenter_.PixelAt(63, 47), 0xFFFF0000u);  // the background
  FilledImage card(8, 8, 0xFF00FF00);
  SpriteObject* sprite = objects_->CreateSprite(card.Header(), nullptr);
  sprite->MoveTo(10, 10);
  sprite->Show();
  sprite->NotifyChanged();
  CanvasObject* canvas = objects_->CreateCanvas(6, 4, 0x00FF00, nullptr);  // clear colour green
  canvas->SetPixel(0, 0, 0xFF0000);                                          // blue
  canvas->MoveTo(40, 30);
  canvas->Show();
  canvas->NotifyChanged();
  Tick();

  EXPECT_EQ(presenter_.PixelAt(6, 6), 0xFF00FF00u);
  EXPECT_EQ(presenter_.PixelAt(13, 13), 0xFF00FF00u);
  EXPECT_EQ(presenter_.PixelAt(14, 14), 0xFFFF0000u);
  // A canvas has per-pixel alpha: its opaque pixels blend to within one
  // step of their colour.
  EXPECT_THAT(presenter_.PixelAt(37, 28), NearPixel(0xFF0000FF));  // the canvas's top-left pixel
  EXPECT_THAT(presenter_.PixelAt(42, 31), NearPixel(0xFF00FF00));

  // Removing the canvas hands its surface to the paint module and shows the
  // background where it was.
  objects_->RemoveObject(canvas->GetId());
  Tick();
  EXPECT_EQ(presenter_.PixelAt(37, 28), 0xFFFF0000u);
  EXPECT_EQ(presenter_.PixelAt(6, 6), 0xFF00FF00u);
}

}  // namespace
}  // namespace media_test
