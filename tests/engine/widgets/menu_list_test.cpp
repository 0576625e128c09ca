// Menu lists: items stacked top-down in a framed box sized to them, found by
// place, caption and click record, drawn in their own looks as the mouse
// moves over them, and a list that hides when it loses the focus or its
// last item.
#include "engine/widgets/menu_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "input_steps.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

constexpr EventType kPicked = 0x7201;
constexpr EventType kOther = 0x7202;

class MenuListTest : public WidgetTest {
 protected:
  // Items 100 x 20, the list centred on (200, 200) before its first item.
  MenuList* Make() {
    auto* list = Register(new MenuList);
    list->Create(100, 20, 12, 0xFF00FF);
    ShowAt(list, 200, 200);
    return list;
  }
  MenuListItem* Add(MenuList* list, const char* caption, EventType type, EventParam param = 0) {
    const EventRecord click = MakeEvent(widget_->GetId(), type, param, 0);
    return list->AddItem(caption, &click, 0x000000, 0);
  }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(MenuListTest, ItemsStackInsideAFrameSizedToThem) {
  MenuList* list = Make();
  Add(list, "one", kPicked, 1);
  Add(list, "two", kPicked, 2);
  Add(list, "three", kPicked, 3);
  EXPECT_EQ(list->GetWidth(), 104);
  EXPECT_EQ(list->GetHeight(), 64);
  auto* canvas = static_cast<CanvasObject*>(list->GetContentOrSelf());
  EXPECT_EQ(canvas->GetSurfaceHeight(), 64);
  EXPECT_EQ(canvas->GetPixel(0, 0), 0u);  // the black frame
  EXPECT_EQ(canvas->GetPixelAlpha(0, 63), 255);
  EXPECT_EQ(canvas->GetPixelAlpha(50, 30), 0);  // inside: the key colour
  const double top = list->GetTop();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    MenuListItem* item = list->GetItemAt(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetY(), top + 12 + 20 * i);
    EXPECT_EQ(item->GetLeft(), list->GetLeft() + 2);
    EXPECT_GT(item->GetZ(), list->GetZ());
  }
  // The items follow the list.
  list->MoveBy(10, 5);
  EXPECT_EQ(list->GetItemAt(0)->GetY(), top + 12 + 5);
}

TEST_F(MenuListTest, LookUpByPlaceCaptionAndRecord) {
  MenuList* list = Make();
  MenuListItem* a = Add(list, "same", kPicked, 1);
  MenuListItem* b = Add(list, "same", kOther, 2);
  MenuListItem* c = Add(list, "其他", kPicked, 3);
  EXPECT_EQ(list->GetItemAt(-1), nullptr);
  EXPECT_EQ(list->GetItemAt(3), nullptr);
  EXPECT_EQ(list->GetItemAt(1), b);
  EXPECT_EQ(list->FindItemByName("same"), a);  // the first added
  EXPECT_EQ(list->FindItemByName("其他"), c);
  EXPECT_EQ(list->FindItemByName("sam"), nullptr);
  EXPECT_EQ(list->FindItemByName(nullptr), nullptr);

  list->FindItemByEvent(widget_->GetId(), kPicked, 0);
  EXPECT_EQ(a->IsInputEnabled(), 0);
  EXPECT_EQ(b->IsInputEnabled(), 1);
  EXPECT_EQ(c->IsInputEnabled(), 0);
  list->FindItemByEvent(widget_->GetId(), kPicked, 1);
  EXPECT_EQ(a->IsInputEnabled(), 1);
}

TEST_F(MenuListTest, AListWithoutItemsHides) {
  MenuList* list = Make();
  list->LayoutItems();
  EXPECT_EQ(list->IsShown(), 0u);
  list->Show();
  MenuListItem* only = Add(list, "only", kPicked);
  EXPECT_EQ(list->GetItemCount(), 1);
  widget_->DestroyObject(only, 0);
  list->LayoutItems();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetItemAt(0), nullptr);
  EXPECT_EQ(list->IsShown(), 0u);
}

TEST_F(MenuListTest, TheMouseDrivesTheItemLooksAndClicks) {
  MenuList* list = Make();
  Add(list, "one", kPicked, 1);
  MenuListItem* item = Add(list, "two", kPicked, 2);
  list->Show();  // the items show with the list
  list->NotifyChanged();
  auto* canvas = item->GetCanvas();
  EXPECT_EQ(item->IsShown(), 1u);
  const int x = static_cast<int>(item->GetX()), y = static_cast<int>(item->GetY());
  Tick();
  struct Step {
    InputAction input;
    std::uint8_t cornerAlpha;
    std::uint32_t corner;
    int clicks;
  };
  const std::vector<Step> steps = {
      {Move(x, y), 255, 0xBB5B6C, 0},  // hover: framed
      {Down(x, y), 255, 0x44A493, 0},  // pressed: the hover look inverted
      {Up(x, y), 255, 0xBB5B6C, 1},
      {Move(400, 400), 0, 0, 1},       // left: the plain look, no frame
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i].input(*input_);
    Tick();
    EXPECT_EQ(canvas->GetPixelAlpha(0, 0), steps[i].cornerAlpha);
    if (steps[i].cornerAlpha) {
      EXPECT_EQ(canvas->GetPixel(0, 0), steps[i].corner);
    }
    EXPECT_EQ(CountOf(widget_->heard, kPicked), steps[i].clicks);
  }
  ASSERT_EQ(CountOf(widget_->heard, kPicked), 1);
  for (const EventRecord& r : widget_->heard)
    if (r.type == kPicked) {
      EXPECT_EQ(r.param1, 2u);
    }

  // Disabled items fade and take no clicks.
  item->EnableInput(0);
  EXPECT_DOUBLE_EQ(canvas->GetAlpha(), 0.3);
  DragRelease(x, y, x, y)(*input_);
  Tick();
  EXPECT_EQ(CountOf(widget_->heard, kPicked), 1);
  item->EnableInput(1);
  EXPECT_DOUBLE_EQ(canvas->GetAlpha(), 1.0);
}

TEST_F(MenuListTest, LosingTheFocusHidesTheList) {
  MenuList* list = Make();
  MenuListItem* item = Add(list, "one", kPicked);
  list->Show();
  list->NotifyChanged();
  Tick();
  input_->SetFocus(list->GetContentOrSelf()->GetId());
  Tick();
  // A press on an item keeps the focus in the list.
  DragRelease(static_cast<int>(item->GetX()), static_cast<int>(item->GetY()), static_cast<int>(item->GetX()),
              static_cast<int>(item->GetY()))(*input_);
  Tick();
  EXPECT_EQ(list->IsShown(), 1u);
  SceneObject* elsewhere = Place(500, 400, 40, 40);
  elsewhere->SetFocusable(1);
  input_->SetFocus(elsewhere->GetId());
  Tick();
  EXPECT_EQ(list->IsShown(), 0u);
  EXPECT_EQ(item->IsShown(), 0u);
}

TEST_F(MenuListTest, DestroyingTheListDestroysItsItems) {
  MenuList* list = Make();
  const ObjectId item = Add(list, "one", kPicked)->GetId();
  widget_->DestroyObject(list, 0);
  EXPECT_EQ(widget_->FindObjectById(item), nullptr);
}

}  // namespace
}  // namespace widget_test
