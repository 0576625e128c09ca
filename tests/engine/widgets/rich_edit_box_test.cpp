// The rich-text edit box, typed at through the input module: typing at the
// caret, editing keys, the length limit (which trims what was inserted),
// history recall, the hint text, submitting (the receiver owns the text;
// without one it is freed), pasting, and the password field.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/widgets/rich_edit_box.h"
#include "port/clipboard.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/rich_text_fixture.h"

namespace widget_test {
namespace {

// Types into a live edit box through the input module and compares the text it then holds with
// what a user would see. MakeEdit leaves the new box active, Run feeds it the actions with two
// ticks after each, and TextOf reads the result back. Submitted text travels the other way: the
// box sends kSubmitted to widget_, whose onEvent hook copies the string into a list and frees it.
// Keys go to the active box, so a test with several boxes has to hide, unfocus or reactivate them
// in the right order.
constexpr EventType kSubmitted = 91001;

// Sends one OnChar per byte, so a two-byte character arrives as two calls in a row with no tick
// between them. The cast through uint8_t keeps bytes above 0x7F from turning negative where char
// is signed. The text is captured by value because the action runs after the parameter is gone.
InputAction Type(std::string text) {
  return [=](InputModule& in) {
    for (char c : text) in.OnChar(static_cast<std::uint8_t>(c), 1, 0);
  };
}

class RichEditBoxTest : public RichTextInputTest {
 protected:
  RichEditBoxTest() {
    widget_->onEvent = [this](const EventRecord& r) {
      // Other events pass through the same hook, and their param1 need not be a pointer to text.
      if (r.type != kSubmitted) return;
      char* text = reinterpret_cast<char*>(r.param1);
      submitted.emplace_back(text);
      std::free(text);  // the receiver owns the text
    };
  }
  // A maxLength of -1 sets no limit. Activation comes last, so the keys of the next Run reach this
  // box and not one made earlier.
  RichEditBox* MakeEdit(std::uint32_t flags = RTS_SINGLE_LINE, std::int32_t maxLength = -1) {
    auto* box = Register(new RichEditBox);
    box->CreateEdit(200, 14, flags);
    ShowAt(box, 320, 240);
    box->SetMaxLength(maxLength);
    box->Activate();
    return box;
  }
  // GetText hands over a heap block that the caller must free, so the bytes are copied into a
  // string first.
  static std::string TextOf(RichEditBox* box) {
    char* text = box->GetText();
    std::string out(text);
    std::free(text);
    return out;
  }

  std::vector<std::string> submitted;
};

// One row of the typing table: the limit in bytes, the actions fed one by one, and the text the
// box must hold at the end.
struct EditCase {
  const char* name;
  std::int32_t maxLength;
  std::vector<InputAction> actions;
  const char* text;
};

TEST_F(RichEditBoxTest, TypingAndEditingKeys) {
  // The limit counts bytes and takes back what was just inserted. Nine digits plus a two-byte
  // character make 11, over 10, so the whole character goes and 9 bytes stay. In the last row
  // eight Lefts bring the caret to the start; the insert makes 10 bytes against 9, and the new
  // character goes, not the "h" at the end.
  const EditCase cases[] = {
      {"typed at the end", -1, {Type("abc")}, "abc"},
      {"typed at the caret", -1, {Type("abc"), Key(kVkLeft), Key(kVkLeft), Type("X")}, "aXbc"},
      {"backspace", -1, {Type("abc"), Key(kVkLeft), Key(kVkBack)}, "ac"},
      {"delete", -1, {Type("abc"), Key(kVkLeft), Key(kVkLeft), Key(kVkDelete)}, "ac"},
      {"two-byte characters", -1, {Type("中文"), Key(kVkLeft), Type("a")}, "中a文"},
      {"a typed tag stays text", -1, {Type("<b>x")}, "<b>x"},
      {"a typed image tag stays text", -1, {Type("<z=a>")}, "<z=a>"},
      {"V alone types the letter", -1, {Key(kVkPasteLetter), Type("v")}, "v"},
      {"tab without a partner is used up", -1, {Type("a"), Key(kVkTab), Type("b")}, "ab"},
      {"a limit of 10 takes the tenth byte", 10, {Type("123456789"), Type("a")}, "123456789a"},
      {"a two-byte character past the limit goes", 10, {Type("123456789"), Type("中")}, "123456789"},
      {"a full field drops what is typed", 3, {Type("abc"), Type("d")}, "abc"},
      {"the limit keeps the text after the caret",
       9,
       {Type("abcdefgh"), Key(kVkLeft), Key(kVkLeft), Key(kVkLeft), Key(kVkLeft), Key(kVkLeft), Key(kVkLeft),
        Key(kVkLeft), Key(kVkLeft), Type("中")},
       "abcdefgh"},
  };
  for (const EditCase& c : cases) {
    RichEditBox* box = MakeEdit(RTS_SINGLE_LINE, c.maxLength);
    Run(c.actions);
    EXPECT_EQ(TextOf(box), c.text) << c.name;
    // The box is not destroyed here, so it gives up the focus and hides before the next row makes
    // its own.
    box->ClearFocus();
    box->Hide();
    box->NotifyChanged();
  }
}

TEST_F(RichEditBoxTest, APasteOverTheLimitIsCutFromItsOwnEnd) {
  RichEditBox* box = MakeEdit(RTS_SINGLE_LINE, 9);
  Run({Type("abcdefgh")});
  for (int i = 0; i < 8; ++i) Run({Key(kVkLeft)});
  clipboard_.SetText("XYZ");
  CtrlKey(kVkPasteLetter);
  // 8 + 3 = 11 bytes against a limit of 9, so two bytes go from the end of the paste: "XYZ"
  // shrinks to "X" and the old text stays whole.
  EXPECT_EQ(TextOf(box), "Xabcdefgh");
  EXPECT_EQ(box->GetTextLength(), 9);
}

TEST_F(RichEditBoxTest, AnObjectCountsSixBytesAndReadsAsItsPlaceholderText) {
  RichEditBox* box = MakeEdit();
  auto* object = Register(new RichTextObject);
  object->SetSize(10, 10);
  box->AppendText("a");
  box->AppendObject(object);
  // One byte for "a" and six for the object, which is also the length of its placeholder text with
  // two-byte characters: 1 + 4 + 1.
  EXPECT_EQ(box->GetTextLength(), 7);
  EXPECT_EQ(TextOf(box), "a[控件]");
}

TEST_F(RichEditBoxTest, HistoryIsRecalledRoundTheRingAndSelectedWhole) {
  RichEditBox* box = MakeEdit(RTS_SINGLE_LINE | RTS_HISTORY);
  box->SetSubmitEvent(widget_->GetId(), kSubmitted, 0);
  for (const char* line : {"first", "second", "third"}) {
    Run({Type(line), Key(kVkReturn)});
    // The box keeps its text after a submit, so without this the next line would be added to the
    // previous one.
    box->Clear();
  }
  EXPECT_EQ(submitted, (std::vector<std::string>{"first", "second", "third"}));
  struct Step {
    std::uint32_t key;
    const char* shown;
  };
  // With the entries numbered 0 to 2 and the position on the newest, 2, Up goes to 1, to 0 and
  // round to 2, and Down goes round from 2 to 0. The first Up therefore shows "second", not the
  // line just submitted.
  const Step steps[] = {{kVkUp, "second"}, {kVkUp, "first"}, {kVkUp, "third"}, {kVkDown, "first"}};
  for (const Step& s : steps) {
    Run({Key(s.key)});
    EXPECT_EQ(TextOf(box), s.shown);
  }
  Run({Type("x")});  // replaces the selected recall
  EXPECT_EQ(TextOf(box), "x");
}

TEST_F(RichEditBoxTest, EnterSubmitsOnlyASingleLineFieldWithATarget) {
  RichEditBox* multi = MakeEdit(0);
  multi->SetSubmitEvent(widget_->GetId(), kSubmitted, 0);
  Run({Type("a"), Key(kVkReturn), Type("b")});
  EXPECT_EQ(TextOf(multi), "a\nb");
  multi->Hide();
  RichEditBox* single = MakeEdit(RTS_SINGLE_LINE);
  Run({Type("a"), Key(kVkReturn)});
  EXPECT_EQ(TextOf(single), "a\n");  // no target: a line break
  single->SetSubmitEvent(widget_->GetId(), kSubmitted, 1);
  Run({Key(kVkReturn)});
  // The empty test keeps back() from being called on an empty vector; the count on the next line
  // then reports a missing submit.
  EXPECT_TRUE(submitted.empty() || submitted.back() == "a\n");
  EXPECT_EQ(submitted.size(), 1u);
  EXPECT_FALSE(single->IsShown());  // hidden after the submit
  EXPECT_EQ(TextOf(single), "a\n");  // the box keeps its text
}

TEST_F(RichEditBoxTest, SubmittingOnEveryChangeSendsTheWholeTextAndWithoutATargetFreesIt) {
  RichEditBox* box = MakeEdit(RTS_SINGLE_LINE | RTS_SUBMIT_ON_CHANGE);
  Run({Type("a")});  // no target yet: the text is freed (the leak check sees it)
  box->SetSubmitEvent(widget_->GetId(), kSubmitted, 0);
  clipboard_.SetText("cd");
  // "b" sends "ab", Backspace sends "a" and Delete sends the empty text. Left changes nothing and
  // sends nothing, so these four keys add three entries.
  Run({Type("b"), Key(kVkBack), Key(kVkLeft), Key(kVkDelete)});
  CtrlKey(kVkPasteLetter);
  clipboard_.hasText = false;
  CtrlKey(kVkPasteLetter);  // nothing to paste, still submits
  EXPECT_EQ(submitted, (std::vector<std::string>{"ab", "a", "", "cd", "cd"}));
}

TEST_F(RichEditBoxTest, ThePlaceholderGoesAtTheFirstKeyOrClickAndTheTextTakesThePreviousColour) {
  struct Case {
    const char* name;
    InputAction first;
  };
  const Case cases[] = {{"key", Key(kVkRight)}, {"click", DragRelease(321, 240, 321, 240)}};
  for (const Case& c : cases) {
    RichEditBox* box = MakeEdit();
    // MakeEdit has activated the box, so the focus is dropped before the hint goes up and comes
    // back just before the first key or click.
    box->ClearFocus();
    box->SetTextColor(0x000001);
    box->ShowPlaceholder("hint", 0x808080);
    ASSERT_TRUE(box->IsPlaceholderShown());
    EXPECT_EQ(box->FirstElement()->colour, 0x808080u);
    box->SetFocus(box->GetId());
    Run({c.first});
    EXPECT_FALSE(box->IsPlaceholderShown()) << c.name;
    Run({Type("x")});
    EXPECT_EQ(TextOf(box), "x") << c.name;
    EXPECT_NE(box->FirstElement()->colour, 0x808080u) << c.name;
    box->Hide();
    box->NotifyChanged();
  }
}

TEST_F(RichEditBoxTest, APastedStyleTagTakesEffectAndAnImageTagStaysText) {
  RichEditBox* box = MakeEdit();
  clipboard_.SetText("<e=b>ab<z=a>");
  CtrlKey(kVkPasteLetter);
  EXPECT_EQ(TextOf(box), "ab<z=a>");
  EXPECT_NE(box->FirstElement()->flags & RTE_BOLD, 0u);
}

TEST_F(RichEditBoxTest, TabActivatesThePartnerAndEscapeGivesTheFocusAway) {
  RichEditBox* name = MakeEdit();
  RichEditBox* password = MakeEdit();
  name->SetPartner(password);
  // Making the second box activated it, so the first has to be activated again before "me" is
  // typed.
  name->Activate();
  Run({Type("me"), Key(kVkTab), Type("pw")});
  EXPECT_EQ(TextOf(name), "me");
  EXPECT_EQ(TextOf(password), "pw");
  Run({Key(kVkEscape), Type("z")});
  EXPECT_EQ(TextOf(password), "pw");
}

TEST_F(RichEditBoxTest, APasswordFieldCopiesNothingAndTurnsCompositionOffButKeepsItsText) {
  RichEditBox* box = MakeEdit();
  box->SetPasswordMode(1);
  Run({Type("s3cret")});
  box->SelectAll();
  CtrlKey('C');
  EXPECT_TRUE(clipboard_.copies.empty());
  EXPECT_FALSE(desktop_.TextInputEnabled());
  EXPECT_EQ(TextOf(box), "s3cret");
  // The typed password must not reach the log either.
  EXPECT_EQ(RunLog().find("s3cret"), std::string::npos);
}

TEST_F(RichEditBoxTest, TheKeyboardCanBeTurnedOffAndOn) {
  RichEditBox* box = MakeEdit();
  box->DisableKeyboard();
  Run({Type("a")});
  EXPECT_EQ(TextOf(box), "");
  box->EnableKeyboard();
  // Only "b" shows up, so the "a" typed while the keyboard was off is dropped and not held back
  // for later.
  Run({Type("b")});
  EXPECT_EQ(TextOf(box), "b");
}

}  // namespace
}  // namespace widget_test
