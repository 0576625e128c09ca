// The overlays every widget can raise: the system note (one note, one
// refresh), the system board (sized to its text, timed or kept up), system
// notices (only to a configured receiver), the system detail box and the
// blurred drop shadow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/engine_message_box.h"
#include "input_steps.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

constexpr EventType kNotice = 0x7401;

class OverlaysTest : public WidgetTest {
 protected:
  std::uint32_t Named(const char* name) {
    SceneObject* o = objects_->FindByName(name);
    return o ? o->GetId() : 0;
  }
  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(OverlaysTest, TheSystemNoteIsOneObjectWithOneRefresh) {
  const std::uint32_t tasks = objects_->GetActiveTaskCount();
  widget_->ShowSystemNote(1);
  Tick();
  const ObjectId note = Named("object_systemnote");
  ASSERT_NE(note, 0u);
  widget_->ShowSystemNote(1);
  Tick();
  EXPECT_EQ(Named("object_systemnote"), note);
  EXPECT_EQ(objects_->GetActiveTaskCount(), tasks + 1);
  auto* canvas = static_cast<CanvasObject*>(objects_->FindById(note));
  EXPECT_EQ(canvas->IsShown(), 1u);
  EXPECT_EQ(canvas->GetX(), 50);
  Tick(1000);
  int ink = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) ink += canvas->GetPixelAlpha(x, y) ? 1 : 0;
  EXPECT_GT(ink, 0);  // the figures drawn
  widget_->ShowSystemNote(0);
  Tick();
  EXPECT_EQ(canvas->IsShown(), 0u);
  EXPECT_EQ(objects_->GetActiveTaskCount(), tasks);
}

TEST_F(OverlaysTest, TheBoardIsSizedToItsTextWithinHalfTheView) {
  struct Case {
    std::size_t bytes;
    int width;
  };
  // Half the font height per byte, at most half the 640-pixel view, + 20.
  for (const Case& c : {Case{4, 4 * 15 / 2 + 20}, Case{400, 320 + 20}, Case{0, 20}}) {
    SCOPED_TRACE(c.bytes);
    widget_->ShowSystemBoard(std::string(c.bytes, 'x').c_str(), 0);
    SceneObject* board = widget_->GetSystemBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetWidth(), c.width);
    EXPECT_EQ(static_cast<CanvasObject*>(board)->GetSurfaceWidth(), c.width);
    EXPECT_EQ(board->GetX(), kViewWidth / 2);
  }
  auto* board = static_cast<CanvasObject*>(widget_->GetSystemBoard());
  EXPECT_EQ(board->GetPixel(0, 0), 0xFFFFFFu);  // white over black
  EXPECT_EQ(board->GetPixel(1, 1), 0u);
  EXPECT_EQ(board->GetPixel(10, 10), 0x008000u);
}

TEST_F(OverlaysTest, TheBoardHidesAfterItsSecondsOrWhenTold) {
  widget_->HideSystemBoard();  // no board: nothing
  EXPECT_EQ(widget_->GetSystemBoard(), nullptr);
  widget_->ShowSystemBoard("timed", 2);
  SceneObject* board = widget_->GetSystemBoard();
  for (int i = 0; i < 10; ++i) Tick(100);
  EXPECT_EQ(board->IsShown(), 1u);
  EXPECT_DOUBLE_EQ(board->GetAlpha(), 1.0);
  for (int i = 0; i < 15; ++i) Tick(100);
  EXPECT_EQ(board->IsShown(), 0u);

  // Shown again without seconds it stays up, also past an earlier timer.
  widget_->ShowSystemBoard("one", 1);
  Tick();
  widget_->ShowSystemBoard("two", 0);
  for (int i = 0; i < 30; ++i) Tick(100);
  EXPECT_EQ(board->IsShown(), 1u);
  widget_->HideSystemBoard();
  EXPECT_EQ(board->IsShown(), 0u);
}

TEST_F(OverlaysTest, NoticesGoOnlyToAConfiguredReceiver) {
  widget_->SendSystemNotice(0, 2);
  EXPECT_EQ(CountOf(widget_->heard, EV_SYSTEM_TEXT), 0);
  widget_->SetIntSetting(CORE_INT_NOTICE_OBJECT, static_cast<std::int32_t>(widget_->GetId()));
  widget_->SendSystemNotice(ToParam(std::malloc(8)), 2);  // a text block the receiver frees
  ASSERT_EQ(CountOf(widget_->heard, EV_SYSTEM_TEXT), 1);  // the default event type, at once
  widget_->SetIntSetting(CORE_INT_NOTICE_EVENT, kNotice);
  widget_->SendSystemNotice(3, 4);
  ASSERT_EQ(widget_->heard.back(), MakeEvent(widget_->GetId(), kNotice, 3, 4));
  widget_->SetIntSetting(CORE_INT_NOTICE_EVENT, 0);
  widget_->SendSystemNotice(5, 6);
  EXPECT_EQ(CountOf(widget_->heard, kNotice), 1);
}

TEST_F(OverlaysTest, TheDetailBoxIsAButtonlessPanel) {
  widget_->ShowSystemDetail();
  EngineMessageBox* box = nullptr;
  for (ObjectId id = 1; id < 1000 && !box; ++id) box = dynamic_cast<EngineMessageBox*>(objects_->FindById(id));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetWidth(), 300);
  EXPECT_EQ(box->GetHeight(), 200);
  EXPECT_EQ(box->GetOkButton(), nullptr);
  EXPECT_EQ(box->GetCountdownCanvas(), nullptr);
  EXPECT_EQ(box->GetCanvas()->GetPixel(150, 190), 0x008000u);
  EXPECT_EQ(box->GetCanvas()->GetPixel(0, 0), 0u);
}

TEST_F(OverlaysTest, TheShadowOfASquareIsItsBlurredSilhouette) {
  AddImage("sq", 10, 10, 1, 100, 0xFFFFFFFF);
  const ImageInfo info = Image("sq");
  SpriteObject* sprite = widget_->CreateSprite(&info);
  sprite->MoveTo(100, 100);  // left and top at 95
  sprite->Show();
  CanvasObject* shadow = widget_->CreateShadow(sprite);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->GetSurfaceWidth(), 12);
  EXPECT_EQ(shadow->GetSurfaceHeight(), 12);
  EXPECT_EQ(shadow->GetLeft(), 96);
  EXPECT_EQ(shadow->GetTop(), 96);
  EXPECT_LT(shadow->GetZ(), sprite->GetZ());
  EXPECT_EQ(shadow->IsShown(), 1u);
  struct Px {
    int x, y;
    std::uint8_t alpha;
  };
  // Means of the 3 x 3 windows cut to the buffer: inside all opaque; at
  // the rim the share of the window that the square covers.
  for (const Px& p : {Px{5, 5, 255}, Px{2, 2, 255}, Px{1, 1, 4 * 255 / 9}, Px{0, 0, 255 / 4},
                      Px{0, 5, 3 * 255 / 6}, Px{1, 5, 6 * 255 / 9}, Px{11, 11, 255 / 4}, Px{11, 0, 255 / 4}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(shadow->GetPixelAlpha(p.x, p.y), p.alpha);
    EXPECT_EQ(shadow->GetPixel(p.x, p.y), 0u);
  }
  // It follows the object.
  sprite->MoveBy(10, 0);
  EXPECT_EQ(shadow->GetLeft(), 106);
  // An object without an image casts none.
  EXPECT_EQ(widget_->CreateShadow(Place(10, 10, 5, 5)), nullptr);
  EXPECT_EQ(widget_->CreateShadow(nullptr), nullptr);
}

}  // namespace
}  // namespace widget_test
