// The number-entry edit: digit keys only, and only with keyboard entry on;
// bold text under its mode bit; the length limit; and activation that
// leaves the edit where it stands among its neighbours.
#include "panels/input_edit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/rich_text_fixture.h"

namespace widget_test {
namespace {

// Sends key presses through the input module to a focused number edit and compares text, weight
// and number of submits with what its mode allows. MakeEdit sets mode, limit and submit target
// before it activates the edit, since the keys go to whatever has the focus. Text gets in by two
// routes with different rules: typed characters are filtered by mode, while AppendText works even
// under mode 0 and is cut to the limit.
constexpr EventType kSubmitted = 91101;

// A key press and the character it produces, as the window delivers them.
InputAction Press(std::uint32_t key, char character) {
  // Key and character are passed separately because the edit judges by the key: '1' with '!' types
  // "!", while 0xBB with '5' types nothing. The capture is by value, as the step runs after Press
  // has returned.
  return [=](InputModule& in) {
    in.OnKeyDown(key, 1, 0);
    in.OnChar(static_cast<std::uint8_t>(character), 1, 0);
  };
}

class InputEditTest : public RichTextInputTest {
 protected:
  InputEditTest() {
    widget_->onEvent = [this](const EventRecord& r) {
      if (r.type != kSubmitted) return;
      ++submits;
      // The submit event carries a heap copy of the text, and its receiver has to free it.
      std::free(reinterpret_cast<char*>(r.param1));
    };
  }
  CInputEdit* MakeEdit(std::uint32_t mode, std::int32_t maxLength) {
    auto* edit = Register(new CInputEdit);
    edit->CreateEdit(120, 14, RTS_SINGLE_LINE);
    edit->SetMode(mode);
    edit->SetMaxLength(maxLength);
    edit->SetSubmitEvent(widget_->GetId(), kSubmitted, 0);
    ShowAt(edit, 320, 240);
    edit->Activate();
    return edit;
  }
  static std::string TextOf(CInputEdit* edit) {
    char* text = edit->GetText();
    std::string out(text);
    std::free(text);
    return out;
  }
  static bool AllBold(CInputEdit* edit) {
    // An empty edit counts as all bold, so callers check for elements first where that matters.
    for (const RichTextElement* e = edit->FirstElement(); e; e = e->next)
      if (!(e->flags & RTE_BOLD)) return false;
    return true;
  }

  int submits = 0;
};

TEST_F(InputEditTest, KeysAsTheModeLetsThem) {
  struct Case {
    const char* name;
    std::uint32_t mode;
    std::int32_t maxLength;
    const char* preset;  // appended by the program first
    std::vector<InputAction> keys;
    const char* text;
    bool bold;
    int submits;
  };
  // Without bit 0x1 neither characters nor edit keys get through. Starting from "34", Backspace
  // and Return leave "3" and one submit under mode 1, but "34" and no submit under mode 0.
  const Case cases[] = {
      {"a letter is dropped", 7, -1, "", {Press('A', 'a')}, "", true, 0},
      {"row digits type bold", 7, -1, "", {Press('1', '1'), Press('2', '2')}, "12", true, 0},
      {"keypad digits type", 7, -1, "", {Press(0x60, '0'), Press(0x69, '9')}, "09", true, 0},
      {"a shifted digit key types its character", 7, -1, "", {Press('1', '!')}, "!", true, 0},
      {"a digit character from another key is dropped", 7, -1, "", {Press(0xBB, '5')}, "", true, 0},
      {"mode 1 types in the normal weight", 1, -1, "", {Press('5', '5')}, "5", false, 0},
      {"mode 0 takes no characters", 0, -1, "", {Press('5', '5')}, "", true, 0},
      {"mode 0 takes no edit keys", 0, -1, "34", {Key(kVkBack), Key(kVkReturn)}, "34", false, 0},
      {"mode 1 takes the edit keys", 1, -1, "34", {Key(kVkBack), Key(kVkReturn)}, "3", false, 1},
      {"a full edit takes no further digit", 7, 3, "", {Press('1', '1'), Press('2', '2'), Press('3', '3'),
                                                        Press('4', '4')}, "123", true, 0},
      {"the bit 0x4 alone changes nothing", 4, -1, "", {Press('5', '5')}, "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the count starts again for each.
    submits = 0;
    CInputEdit* edit = MakeEdit(c.mode, c.maxLength);
    edit->AppendText(c.preset);
    Run(c.keys);
    EXPECT_EQ(TextOf(edit), c.text);
    if (edit->GetElementCount() > 0) {
      EXPECT_EQ(AllBold(edit), c.bold);
    }
    EXPECT_EQ(submits, c.submits);
    EXPECT_EQ(edit->GetMode(), c.mode);
    // Removes the focused edit so that the next case's keys reach its own edit.
    widget_->DestroyObject(edit, 0);
  }
}

TEST_F(InputEditTest, TheProgramAppendsBoldWithinTheLimit) {
  CInputEdit* edit = MakeEdit(INPUTEDIT_DEFAULT_MODE, 5);
  edit->AppendText("1234567");
  EXPECT_EQ(TextOf(edit), "12345");  // trimmed back to the limit
  EXPECT_TRUE(AllBold(edit));
  edit->AppendText("8");  // already full
  EXPECT_EQ(TextOf(edit), "12345");
  // The bold wrap closes behind the text: the style after it is the old one.
  edit->Clear();
  // The mode in force when text is appended decides its weight, so this digit comes out normal.
  edit->SetMode(0);
  edit->AppendText("9");
  EXPECT_FALSE(AllBold(edit));
}

TEST_F(InputEditTest, ActivatingTakesTheFocusWithoutComingToTheFront) {
  CInputEdit* edit = MakeEdit(INPUTEDIT_DEFAULT_MODE, -1);
  edit->ShowPlaceholder("请输入", 0x808080);
  SceneObject* above = Place(320, 240, 40, 40);
  // A neighbour five higher: coming to the front would have to change the edit's own z.
  above->SetZ(edit->GetZ() + 5);
  const double z = edit->GetZ();
  // MakeEdit has already activated the edit, so the focus is dropped to make the second activation
  // a real one.
  edit->ClearFocus();
  Tick();
  edit->Activate();
  Tick();
  EXPECT_EQ(edit->GetZ(), z);
  EXPECT_FALSE(edit->IsPlaceholderShown());
  // The placeholder was never part of the text.
  EXPECT_EQ(TextOf(edit), "");
  // A typed digit arriving proves that the focus came back.
  Run({Press('7', '7')});
  EXPECT_EQ(TextOf(edit), "7");
}

}  // namespace
}  // namespace widget_test
