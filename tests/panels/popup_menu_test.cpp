// The popup menu: its frame sized to the items, the items' looks in each
// state (backgrounds, the press as the normal look inverted, the faded
// disabled item),
// separators, icons in the indent column, centred captions, and the
// look-ups by place, caption and click record.
#include "panels/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Two event types, so that a look-up by click record can be seen to tell items apart by type.
constexpr EventType kPicked = 0x7301;
constexpr EventType kOther = 0x7302;

class PopupMenuTest : public WidgetTest {
 protected:
  // Items 100 x 20, the menu centred on (200, 200).
  CPopupMenu* Make() {
    auto* menu = Register(new CPopupMenu);
    // The 12 is the height the centred captions are measured by: a caption byte counts as half of
    // it, 6 pixels.
    menu->SetItemBox(100, 20, 12, 0xFF00FF);
    ShowAt(menu, 200, 200);
    return menu;
  }
  CPopupMenuItem* Add(CPopupMenu* menu, const char* caption, EventType type = kPicked, EventParam param = 0,
                      std::int32_t bold = 0) {
    // The record is addressed to widget_, so clicks are counted in widget_->heard and
    // EnableItemByEvent finds the item under widget_'s id.
    const EventRecord click = MakeEvent(widget_->GetId(), type, param, 0);
    return menu->AddItem(caption, &click, 0x000000, 0, bold);
  }
  // A background pixel of the item, away from its caption.
  static std::uint32_t Back(CPopupMenuItem* item) { return item->GetCanvas()->GetPixel(2, 2); }

  // Must stay declared before glyphScope_, which is built on it; members are destroyed in reverse,
  // so the scope ends first.
  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(PopupMenuTest, ThreeItemsMakeAFramedMenuOfTouchingRows) {
  CPopupMenu* menu = Make();
  Add(menu, "one");
  Add(menu, "two");
  Add(menu, "three");
  // The frame adds 2 pixels on each side: 100 + 2 * 2 wide and 3 * 20 + 2 * 2 high.
  EXPECT_EQ(menu->GetWidth(), 104);
  EXPECT_EQ(menu->GetHeight(), 64);
  auto* canvas = static_cast<CanvasObject*>(menu->GetContentOrSelf());
  EXPECT_EQ(canvas->GetPixel(0, 0), 0u);
  EXPECT_EQ(canvas->GetPixelAlpha(103, 63), 255);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CPopupMenuItem* item = menu->GetItemAt(i);
    ASSERT_NE(item, nullptr);
    // The rows start at 2, 22 and 42 inside the menu, with no gap between them.
    EXPECT_EQ(item->GetTop(), menu->GetTop() + 2 + 20 * i);
    EXPECT_EQ(item->GetLeft(), menu->GetLeft() + 2);
    EXPECT_EQ(item->GetTextIndent(), 40);
    EXPECT_EQ(Back(item), 0xF0F0F0u);
  }
  // The frame is repainted at once: the pixel on its left edge is read with no Tick between.
  menu->SetBorderColor(0xA503C);
  EXPECT_EQ(canvas->GetPixel(0, 30), 0xA503Cu);
}

TEST_F(PopupMenuTest, AnEmptyMenuAnswersNothing) {
  CPopupMenu* menu = Make();
  // A separator belongs to the last item, so with no items there is nothing to mark and the answer
  // is 0.
  EXPECT_EQ(menu->AddSeparator(), 0);
  EXPECT_EQ(menu->GetItemAt(0), nullptr);
  EXPECT_EQ(menu->FindItemByCaption("x"), nullptr);
  menu->CentreCaptions();  // nothing to do, nothing breaks
  menu->LayoutItems();
  EXPECT_EQ(menu->IsShown(), 0u);
}

TEST_F(PopupMenuTest, LookUpsByPlaceCaptionAndRecord) {
  CPopupMenu* menu = Make();
  CPopupMenuItem* a = Add(menu, "快速设银", kPicked, 1);
  CPopupMenuItem* b = Add(menu, "保 险 箱", kOther, 2);
  EXPECT_EQ(menu->GetItemAt(1), b);
  EXPECT_EQ(menu->GetItemAt(2), nullptr);
  EXPECT_EQ(menu->FindItemByCaption("保 险 箱"), b);
  // Captions match byte for byte, spaces included.
  EXPECT_EQ(menu->FindItemByCaption("保险箱"), nullptr);
  // The match is on the receiver's id and the event type, without the parameter; a has the same
  // receiver but another type and stays enabled.
  menu->EnableItemByEvent(widget_->GetId(), kOther, 0);
  EXPECT_EQ(a->IsInputEnabled(), 1);
  EXPECT_EQ(b->IsInputEnabled(), 0);
  EXPECT_DOUBLE_EQ(b->GetCanvas()->GetAlpha(), 0.3);  // the disabled look
  menu->EnableItemByEvent(widget_->GetId(), kOther, 1);
  EXPECT_DOUBLE_EQ(b->GetCanvas()->GetAlpha(), 1.0);
}

TEST_F(PopupMenuTest, TheMouseDrawsEachStateAndClicksSendTheRecord) {
  struct Case {
    const char* name;
    std::uint32_t pressedBack;
    std::uint32_t pressedLook;
  };
  // A pressed colour of 0 stands for none. The look then comes from the normal background, not the
  // hover one: 0xFF - 0xF0 = 0x0F in each channel, where inverting 0xCBDADC would give 0x342523.
  const Case cases[] = {
      {"no pressed colour inverts the normal look", 0, 0x0F0F0F},
      {"a pressed colour fills the item", 0x6000, 0x6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPopupMenu* menu = Make();
    Add(menu, "one", kPicked, 1);
    CPopupMenuItem* item = Add(menu, "two", kPicked, 2);
    menu->SetItemBackColors(0xF0F0F0, 0xCBDADC, c.pressedBack);
    menu->Show();
    menu->NotifyChanged();
    Tick();
    const int x = static_cast<int>(item->GetX()), y = static_cast<int>(item->GetY());
    // Drops what was heard before, including the previous case's click, so that the count below is
    // this click's alone.
    widget_->heard.clear();
    Move(x, y)(*input_);
    Tick();
    EXPECT_EQ(Back(item), 0xCBDADCu);
    Down(x, y)(*input_);
    Tick();
    EXPECT_EQ(Back(item), c.pressedLook);
    Up(x, y)(*input_);
    Tick();
    // Both items send kPicked, so a count of 1 also shows that the first item stayed silent.
    EXPECT_EQ(CountOf(widget_->heard, kPicked), 1);
    Move(500, 400)(*input_);
    Tick();
    EXPECT_EQ(Back(item), 0xF0F0F0u);
    // The next case makes its menu at the same place, where this one would still be in the
    // pointer's way.
    widget_->DestroyObject(menu, 0);
    Tick();
  }
}

TEST_F(PopupMenuTest, SeparatorsAreTwoEtchedLinesInsideTheInset) {
  CPopupMenu* menu = Make();
  CPopupMenuItem* item = Add(menu, "one");
  Add(menu, "two");
  // The separator is no row of its own: it is drawn in the bottom two lines, 18 and 19, of the
  // 20-pixel item.
  ASSERT_EQ(menu->AddSeparator(), 1);  // on the last item
  CPopupMenuItem* last = menu->GetItemAt(1);
  EXPECT_EQ(item->HasSeparator(), 0);
  EXPECT_EQ(last->HasSeparator(), 1);
  CanvasObject* canvas = last->GetCanvas();
  EXPECT_EQ(canvas->GetPixel(50, 18), 0xA0A0A0u);
  EXPECT_EQ(canvas->GetPixel(50, 19), 0xFFFFFFu & 0xFFFFFF);
  EXPECT_EQ(canvas->GetPixel(2, 18), 0xF0F0F0u);  // left of the inset of 4
  menu->SetItemSeparatorColors(0xAFC8BE, 0xC8E6DC);
  // With the inset down from 4 to 1, column 2 now falls within the lines.
  menu->SetItemSeparatorInset(1);
  EXPECT_EQ(canvas->GetPixel(2, 18), 0xAFC8BEu);
  EXPECT_EQ(canvas->GetPixel(2, 19), 0xC8E6DCu);
}

TEST_F(PopupMenuTest, IconsSitCentredInTheIndentColumnAtMost24Square) {
  struct Case {
    std::int32_t height;
    std::int32_t side;
    std::int32_t left;
  };
  // The left edge is (40 - side) / 2 in the indent column of 40: an icon of 32 is reduced to 24
  // and starts at 8, one of 16 keeps its size and starts at 12.
  const Case cases[] = {{32, 24, 8}, {16, 16, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const std::string name = "icon" + std::to_string(c.height);
    AddImage(name, c.height, c.height);
    CPopupMenu* menu = Make();
    CPopupMenuItem* item = Add(menu, "x");
    EXPECT_EQ(item->GetIconSize(), 24);  // no icon yet
    item->SetIcon(Image(name));
    EXPECT_EQ(item->GetIconSize(), c.side);
    item->Draw(TEXTBTN_NORMAL);
    CanvasObject* canvas = item->GetCanvas();
    // Half of the 20-pixel row. A 24-pixel icon is taller than the row, so only its left and right
    // edges are checked, along this line.
    const int middle = 10;
    EXPECT_EQ(canvas->GetPixel(c.left, middle), 0x00FF00u);
    EXPECT_EQ(canvas->GetPixel(c.left + c.side - 1, middle), 0x00FF00u);
    EXPECT_EQ(canvas->GetPixel(c.left - 1, middle), 0xF0F0F0u);
    EXPECT_EQ(canvas->GetPixel(c.left + c.side, middle), 0xF0F0F0u);
    widget_->DestroyObject(menu, 0);
  }
}

TEST_F(PopupMenuTest, CentredCaptionsTakeTheirIndentFromTheirByteLength) {
  struct Case {
    const char* caption;
    std::int32_t indent;
  };
  // The indent is (100 - 6 * bytes) / 2, so a two-byte character counts as two halves. The last
  // caption has 18 bytes, 108 pixels, more than the row holds.
  const Case cases[] = {
      {"abcd", 38},                // (100 - 2 * 12) / 2
      {"abcde", 35},               // (100 - 2.5 * 12) / 2
      {"100 两", 32},              // 6 bytes
      {"abcdefghijklmnopqr", 40},  // would need -4: the indent stays
  };
  CPopupMenu* menu = Make();
  for (const Case& c : cases) Add(menu, c.caption);
  menu->CentreCaptions();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(menu->GetItemAt(static_cast<std::int32_t>(i))->GetTextIndent(), cases[i].indent) << cases[i].caption;
  // The setter answers the indent in force, so a refused 0 gives back the centred 38.
  EXPECT_EQ(menu->GetItemAt(0)->SetTextIndent(0), 38);  // not taken
}

TEST_F(PopupMenuTest, BoldItemsAreBoldFromTheirFirstDrawing) {
  CPopupMenu* menu = Make();
  EXPECT_EQ(Add(menu, "plain")->IsBold(), 0);
  CPopupMenuItem* bold = Add(menu, "bold", kPicked, 0, 1);
  EXPECT_EQ(bold->IsBold(), 1);
  TextRendererFont font;
  // Reads the font that adding the item left on the canvas; nothing is redrawn in between.
  bold->GetCanvas()->GetTextState(&font);
  EXPECT_EQ(font.weight, 600);
}

TEST_F(PopupMenuTest, LosingTheFocusHidesTheMenu) {
  CPopupMenu* menu = Make();
  CPopupMenuItem* item = Add(menu, "one");
  menu->Show();
  menu->NotifyChanged();
  Tick();
  // The menu must hold the focus first, or there would be none to lose.
  menu->SetFocus(menu->GetContentOrSelf()->GetId());
  Tick();
  SceneObject* elsewhere = Place(500, 400, 40, 40);
  elsewhere->SetFocusable(1);
  menu->SetFocus(elsewhere->GetId());
  Tick();
  EXPECT_EQ(menu->IsShown(), 0u);
  // The items are hidden along with their menu.
  EXPECT_EQ(item->IsShown(), 0u);
}

}  // namespace
}  // namespace widget_test
