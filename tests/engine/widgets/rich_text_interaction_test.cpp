// The rich-text box under the mouse and keys, fed through the input module:
// links hover, leave and open (web addresses only); drags and double
// clicks select; Ctrl+C copies the painted selection; pastes are markup;
// the arrow keys move the caret; the caret places the input method.
#include <string>
#include <vector>

#include "engine/widgets/rich_edit_box.h"
#include "engine/widgets/rich_text_box.h"
#include "port/clipboard.h"
#include "port/open_url.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/rich_text_fixture.h"

namespace widget_test {
namespace {

// The text area of a 200 x 60 box centred on (320, 240) starts here; at
// font size 12 a one-byte character is 6 wide, a two-byte one 12, and
// lines are 14 apart.
constexpr int kLeft = 220;
// The centre less half the size: 320 - 200 / 2 = 220 and 240 - 60 / 2 = 210. A point at kTop + 5
// therefore lies in the first line.
constexpr int kTop = 210;
constexpr std::uint32_t kSelectable = RTS_KEEP_IN_VIEW | RTS_BACK_COLOUR | RTS_SELECTABLE | RTS_LINKS;

// The five calls form one action, so no tick falls between the two clicks and the fake clock
// stands still. The move comes first to bring the mouse over the box.
InputAction DoubleClick(int x, int y) {
  return [=](InputModule& in) {
    in.OnMouseMove(x, y, 0);
    in.OnLButtonDown(x, y, 0);
    in.OnLButtonUp(x, y, 0);
    in.OnLButtonDown(x, y, 0);
    in.OnLButtonUp(x, y, 0);
  };
}
// Presses at (x, y) and drags to (x2, y2) without letting go.
InputAction DragHeld(int x, int y, int x2, int y2) {
  // The button stays down when this returns, so a test that goes on has to send the release
  // itself.
  return [=](InputModule& in) {
    in.OnMouseMove(x, y, 0);
    in.OnLButtonDown(x, y, 0);
    in.OnMouseMove(x2, y2, 0);
  };
}

class RichTextInteractionTest : public RichTextInputTest {
 protected:
  RichTextInteractionTest() {
    AddImage("a", 10, 12);
    // Addresses are recorded here instead of reaching a browser, and true reports the opening as
    // done. The opener is global and captures this fixture, so the destructor has to take it out
    // again.
    port::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~RichTextInteractionTest() override { port::SetUrlOpener(nullptr); }

  // Takes a box of one table row away before the next row's box comes.
  void Discard(RichTextBox* box) {
    // The box may not be used after this call. The tick lets the removal run, so the old box does
    // not lie under the mouse when the next row puts one in the same place.
    widget_->DestroyObject(box, 0);
    Tick(120);
  }

  RichTextBox* MakeBox(std::uint32_t flags = kSelectable) {
    auto* box = Register(new RichTextBox);
    box->MoveTo(320, 240);
    box->Create(200, 60, flags, 512);
    return ShowAt(box, 320, 240);
  }

  std::vector<std::string> opened;
};

// ---- links ---------------------------------------------------------------------------------

TEST_F(RichTextInteractionTest, LinksGetOneHoverAndOneLeaveAndTheArrowComesBackOffText) {
  RichTextBox* box = MakeBox();
  box->AppendText("<url=http://a.cn/x><url=http://b.cn/y> tail");
  Tick();
  const ObjectId first = box->LinkOf(box->FirstElement());
  ASSERT_NE(first, 0u);
  struct Step {
    int x;
    ObjectId hovered;  // 1: the second link
  };
  // The first link's run is 13 characters (78 px), the second's follows.
  const Step steps[] = {{kLeft + 3, first}, {kLeft + 40, first}, {kLeft + 80, 1}, {kLeft + 199, 0}, {kLeft + 3, first}};
  // The last step goes back to the first link, so the hand cursor is expected right after the
  // loop. The step before it, at 199, lies past the end of the text: 78 + 78 + 30 = 186.
  for (const Step& s : steps) {
    Run({Move(s.x, kTop + 5)});
    if (s.hovered == 1) {
      EXPECT_NE(box->HoveredLink(), 0u) << s.x;
      EXPECT_NE(box->HoveredLink(), first) << s.x;
    } else {
      EXPECT_EQ(box->HoveredLink(), s.hovered) << s.x;
    }
  }
  EXPECT_EQ(port::GetCursor(), port::LoadCursor(port::IDC_HAND));
  Run({Move(kLeft + 199, kTop + 5)});
  EXPECT_EQ(port::GetCursor(), port::LoadCursor(port::IDC_ARROW));
}

struct LinkCase {
  const char* markup;
  int clickX;  // within the first line
  std::vector<std::string> opened;
};

TEST_F(RichTextInteractionTest, AClickOpensOnlyWebAddressesAndOnlyOnTheLinksOwnHalf) {
  // The address is 11 characters long, so its last one covers 60 to 65 and its middle is at 63: a
  // click at 62 opens the link, one at 64 does not. The scheme is matched without regard to case.
  // Other schemes, a leading character before "http" and a control byte inside the address all
  // keep the link from opening.
  const LinkCase cases[] = {
      {"<url=http://a.cn>", kLeft + 3, {"http://a.cn"}},
      {"<url=HTTPS://a.cn/p?q=1>", kLeft + 3, {"HTTPS://a.cn/p?q=1"}},
      // The left half of the last character clicks, the right half does not.
      {"<url=http://a.cn>z", kLeft + 10 * 6 + 2, {"http://a.cn"}},
      {"<url=http://a.cn>z", kLeft + 10 * 6 + 4, {}},
      {"<url=file:///etc/passwd>", kLeft + 3, {}},
      {"<url=-http://a.cn>", kLeft + 3, {}},
      {"<url=javascript:alert(1)>", kLeft + 3, {}},
      {"<url=http://a.cn/\x01x>", kLeft + 3, {}},
  };
  for (const LinkCase& c : cases) {
    opened.clear();
    RichTextBox* box = MakeBox();
    box->AppendText(c.markup);
    // Press and release at the same point make a plain click.
    Run({DragRelease(c.clickX, kTop + 5, c.clickX, kTop + 5)});
    EXPECT_EQ(opened, c.opened) << c.markup;
    Discard(box);
  }
}

TEST_F(RichTextInteractionTest, InABoxThatIsNotSelectableLinksHoverButDoNotOpen) {
  RichTextBox* box = MakeBox(kSelectable & ~RTS_SELECTABLE);
  box->AppendText("<url=http://a.cn>");
  Run({Move(kLeft + 3, kTop + 5)});
  EXPECT_NE(box->HoveredLink(), 0u);
  Run({DragRelease(kLeft + 3, kTop + 5, kLeft + 3, kTop + 5)});
  EXPECT_TRUE(opened.empty());
}

// ---- selection and copy --------------------------------------------------------------------

struct CopyCase {
  const char* name;
  const char* markup;
  std::uint32_t flags;
  std::vector<InputAction> actions;
  bool selectAll;
  // Every copy made during the row, in order. An empty list means that the clipboard was not
  // touched, not that an empty text was copied.
  std::vector<std::string> copies;
};

TEST_F(RichTextInteractionTest, CtrlCCopiesWhatIsPainted) {
  // The pixel positions pick characters by halves. The drag from 1 to 29 ends in the right half of
  // the "o" at 24 to 29 and takes it in. The backward drag runs from 65, in the right half of the
  // last "d", to 37, in the left half of the "w" at 36. The double click at 15 hits the second
  // two-byte character, which covers 12 to 23, and selects it alone.
  const CopyCase cases[] = {
      {"drag", "hello world", kSelectable, {DragRelease(kLeft + 1, kTop + 5, kLeft + 29, kTop + 5)}, false, {"hello"}},
      {"drag backwards",
       "hello world",
       kSelectable,
       {DragRelease(kLeft + 65, kTop + 5, kLeft + 37, kTop + 5)},
       false,
       {"world"}},
      {"double click a word", "hello world", kSelectable, {DoubleClick(kLeft + 40, kTop + 5)}, false, {"world"}},
      {"double click without spaces", "abc", kSelectable, {DoubleClick(kLeft + 7, kTop + 5)}, false, {"abc"}},
      {"double click a two-byte character",
       "中文字",
       kSelectable,
       {DoubleClick(kLeft + 15, kTop + 5)},
       false,
       {"文"}},
      {"two characters and an image", "中文<z=a>", kSelectable, {}, true, {"中文[图片]"}},
      {"select all after a drag",
       "hello world",
       kSelectable,
       {DragRelease(kLeft + 1, kTop + 5, kLeft + 13, kTop + 5)},
       true,
       {"hello world"}},
      {"password box", "secret", kSelectable | RTS_PASSWORD, {}, true, {}},
      {"nothing selected", "hello", kSelectable, {DragRelease(kLeft + 1, kTop + 5, kLeft + 1, kTop + 5)}, false, {}},
  };
  for (const CopyCase& c : cases) {
    clipboard_.copies.clear();
    RichTextBox* box = MakeBox(c.flags);
    box->AppendText(c.markup);
    Run(c.actions);
    // This comes after the mouse actions, so it has to replace a selection they made.
    if (c.selectAll) box->SelectAll();
    // Rows without mouse actions have not given the box the focus, and Ctrl+C goes to the focused
    // box.
    box->SetFocus(box->GetId());
    CtrlKey(kVkCopyLetter);
    EXPECT_EQ(clipboard_.copies, c.copies) << c.name;
    Discard(box);
  }
}

TEST_F(RichTextInteractionTest, CWithoutCtrlOrWithTheButtonHeldCopiesNothing) {
  RichTextBox* box = MakeBox();
  box->AppendText("hello world");
  Run({DragHeld(kLeft + 1, kTop + 5, kLeft + 29, kTop + 5)});
  ASSERT_TRUE(box->IsSelecting());
  CtrlKey(kVkCopyLetter);
  Run({Up(kLeft + 29, kTop + 5), Key(kVkCopyLetter)});
  EXPECT_TRUE(clipboard_.copies.empty());
  // The same selection is copied now, which shows that the two earlier presses were refused and
  // did not just lack a selection.
  CtrlKey(kVkCopyLetter);
  EXPECT_EQ(clipboard_.copies, std::vector<std::string>{"hello"});
}

TEST_F(RichTextInteractionTest, APastedColourTagColoursWhatFollowsIt) {
  RichEditBox* box = Register(new RichEditBox);
  box->CreateEdit(200, 14, 0);
  ShowAt(box, 320, 240);
  box->Activate();
  // The value is decimal, 255 = 0x0000FF. The tag leaves no element of its own, so the list is
  // exactly "a" and "b", and "a" keeps the colour it had.
  clipboard_.SetText("a<c=255>b");
  CtrlKey(kVkPasteLetter);
  RichTextElement* a = box->FirstElement();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->next, nullptr);
  EXPECT_NE(a->colour, 0x0000FFu);
  EXPECT_EQ(a->next->colour, 0x0000FFu);
  EXPECT_EQ(a->next->next, nullptr);
}

// ---- caret movement ------------------------------------------------------------------------

struct CaretCase {
  const char* name;
  const char* text;
  std::vector<std::uint32_t> keys;
  // The index of the element the caret stands before; at the end there is no such element and
  // CaretElement is null.
  int caretIndex;  // -1: the end
};

// In "abc\ndefgh" the break has index 3 and "d" to "h" have 4 to 8. Up from the very end first
// goes to "h", 8. The next Up looks above x = 24, where the line ends at its break, 3. Down from
// there, at x = 18, meets "g", 7. After a closing break the caret stands at x = 0 of an empty
// line, so Up finds "d", 4.
TEST_F(RichTextInteractionTest, ArrowKeysMoveTheCaret) {
  // Lines of a 200 px edit box: "abc\n" / "defgh" (every character 6 wide).
  const CaretCase cases[] = {
      {"up from the end", "abc\ndefgh", {kVkUp}, 8},
      {"up from the end after a break", "abc\ndefgh\n", {kVkUp}, 4},
      {"up twice", "abc\ndefgh", {kVkUp, kVkUp}, 3},
      {"up on the first line", "abc", {kVkLeft, kVkUp}, 2},
      {"down from the last line", "abc\ndefgh", {kVkLeft, kVkDown}, -1},
      {"down to the next line", "abc\ndefgh", {kVkUp, kVkUp, kVkDown}, 7},
      {"left then right", "abc", {kVkLeft, kVkLeft, kVkRight}, 2},
      {"right at the end", "abc", {kVkRight}, -1},
      {"left at the start", "ab", {kVkLeft, kVkLeft, kVkLeft}, 0},
  };
  for (const CaretCase& c : cases) {
    RichEditBox* box = Register(new RichEditBox);
    box->CreateEdit(200, 60, 0);
    ShowAt(box, 320, 240);
    box->SetFontSize(12);
    box->AppendText(c.text);
    box->Activate();
    for (std::uint32_t k : c.keys) Run({Key(k)});
    int index = 0;
    RichTextElement* e = box->FirstElement();
    while (e && e != box->CaretElement()) e = e->next, ++index;
    // With a null caret the loop has counted the whole list, so the count is replaced by -1.
    EXPECT_EQ(box->CaretElement() ? index : -1, c.caretIndex) << c.name;
    Discard(box);
  }
}

TEST_F(RichTextInteractionTest, FocusLossPutsTheCaretBackAtTheEnd) {
  RichEditBox* box = Register(new RichEditBox);
  box->CreateEdit(200, 14, 0);
  ShowAt(box, 320, 240);
  box->SetFontSize(12);
  box->AppendText("abc");
  // A click in the left half of "a" puts the caret before it, so the return to the end can be
  // seen.
  Run({DragRelease(kLeft + 1, 240, kLeft + 1, 240)});
  EXPECT_EQ(box->CaretElement(), box->FirstElement());
  box->SetFocus(0);
  Tick();
  Tick();
  EXPECT_EQ(box->CaretElement(), nullptr);
}

// ---- the input method -----------------------------------------------------------------------

TEST_F(RichTextInteractionTest, TheCompositionWindowFollowsTheCaretAndIsOffInAPasswordField) {
  RichEditBox* box = Register(new RichEditBox);
  box->CreateEdit(200, 14, 0);
  ShowAt(box, 320, 240);
  box->SetFontSize(12);
  box->AppendText("abc");
  box->Activate();
  EXPECT_TRUE(desktop_.TextInputEnabled());
  const int endX = desktop_.TextInputArea().left;
  Run({Key(kVkLeft)});
  EXPECT_EQ(desktop_.TextInputArea().left, endX - 6);
  box->SetPasswordMode(1);
  // The caret moves once more in password mode, since a caret move must not turn the input method
  // on again.
  Run({Key(kVkLeft)});
  EXPECT_FALSE(desktop_.TextInputEnabled());
}

}  // namespace
}  // namespace widget_test
