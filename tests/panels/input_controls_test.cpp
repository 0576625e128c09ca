// The framed input box and the combo box: sizing from the frame image,
// the edit's fill, the combo's list of at most six texts and picking.
#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "panels/combo_box.h"
#include "panels/input_box.h"
#include "panels/input_edit.h"
#include "safe_box_fixture.h"

namespace panels_test {
namespace {

// Checks how the input box and the combo box build their frame and edit from a given size, and how
// the combo's list fills, opens and hands back a pick. A control is registered and placed first
// and sized afterwards, and the tests read the background only after that sizing. Most steps are
// direct calls; the drop button's work is triggered by sending its event, and a pick by calling
// the item's OnClick.
class InputControlsTest : public SafeBoxTest {
 protected:
  CInputBox* NewBox() {
    auto* box = Register(new CInputBox);
    box->MoveTo(200, 100);
    return box;
  }
  CComboBox* NewCombo() {
    auto* combo = Register(new CComboBox);
    combo->MoveTo(200, 100);
    combo->Show();
    return combo;
  }
};

TEST_F(InputControlsTest, AnInputBoxTakesTheImageSizeForWhatIsNotGiven) {
  CInputBox* box = NewBox();
  box->SetWidth(90);
  EXPECT_EQ(box->GetBoxWidth(), 90);
  EXPECT_EQ(box->GetBoxHeight(), 21);  // the height of "InputBoxBkg"
  ASSERT_NE(box->GetBackground(), nullptr);
  EXPECT_EQ(box->GetBackground()->GetSurfaceWidth(), 90);
  EXPECT_EQ(box->GetBackground()->GetSurfaceHeight(), 21);
  // One negative value changes nothing.
  box->SetSize(120, -1);
  // Each call has one valid side, yet neither 120 nor 40 is taken over.
  box->SetSize(-1, 40);
  EXPECT_EQ(box->GetBoxWidth(), 90);
  EXPECT_EQ(box->GetBoxHeight(), 21);
  box->SetSize(166, 32);
  EXPECT_EQ(box->GetBackground()->GetSurfaceHeight(), 32);
  ASSERT_NE(box->GetEdit(), nullptr);
  // Two pixels of frame on each side: 166 - 4 = 162.
  EXPECT_EQ(box->GetEdit()->GetWidth(), 162);
}

TEST_F(InputControlsTest, TheFrameKeepsItsEdgeAndItsInteriorTakesTheEditColour) {
  CInputBox* box = NewBox();
  box->SetSize(90, 30);
  const CanvasObject* bg = box->GetBackground();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->GetPixel(0, 0), 0x808080u);    // frame corner
  EXPECT_EQ(bg->GetPixel(89, 29), 0x808080u);  // the far corner, stretched to the new size
  // The frame is two pixels thick, so in a box of 90 by 30 the fill covers 2 to 87 across and 2 to
  // 27 down, and (88, 28) is frame again.
  EXPECT_EQ(bg->GetPixel(2, 2), CInputBox::kEditBackColour);
  EXPECT_EQ(bg->GetPixel(87, 27), CInputBox::kEditBackColour);
  EXPECT_EQ(bg->GetPixel(88, 28), 0x808080u);
  // The colour key paints nothing.
  box->FillInner(0, 0, 90, 30, 0xFF00FF);
  EXPECT_EQ(bg->GetPixel(0, 0), 0x808080u);
  box->FillInner(0, 0, 1, 1, 0x0000FF);
  EXPECT_EQ(bg->GetPixel(0, 0), 0x0000FFu);
}

TEST_F(InputControlsTest, TheEditTakesOnlyWhatItsModeAllowsAndTheBoxReadsItBack) {
  CInputBox* box = NewBox();
  box->SetWidth(90);
  box->SetMaxLength(8);
  box->AppendText("1234");
  EXPECT_EQ(box->GetText(), "1234");
  // Four characters plus six make ten; the first eight stay and the end is cut.
  box->AppendText("567890");  // trimmed back to eight bytes
  EXPECT_EQ(box->GetText(), "12345678");
  box->Clear();
  EXPECT_EQ(box->GetText(), "");
  box->SetEditMode(0);
  EXPECT_EQ(box->GetEditMode(), 0u);
  // A box that was never registered or sized still answers, with 0.
  CInputBox unregistered;
  EXPECT_EQ(unregistered.GetEditMode(), 0u);
}

TEST_F(InputControlsTest, AComboOfWidthZeroIsAsWideAsItsImage) {
  CComboBox* combo = NewCombo();
  combo->SetWidth(100);
  ASSERT_NE(combo->GetBackground(), nullptr);
  EXPECT_EQ(combo->GetBackground()->GetSurfaceWidth(), 100);
  combo->SetWidth(0);
  // Zero asks for the image's own width, 30, and replaces the 100 set before.
  EXPECT_EQ(combo->GetBoxWidth(), 30);
  EXPECT_EQ(combo->GetBackground()->GetSurfaceWidth(), 30);
  // The drop button stands at the right end, level with the edit.
  combo->SetWidth(100);
  const Button* drop = combo->GetDropButton();
  ASSERT_NE(drop, nullptr);
  // The button's centre lies 7 pixels inside the right end.
  EXPECT_EQ(drop->GetX(), combo->GetBackground()->GetRight() - 8 + 1);
  EXPECT_EQ(drop->GetY(), combo->GetEdit()->GetY());
}

TEST_F(InputControlsTest, TheListKeepsTheNewestSixTexts) {
  CComboBox* combo = NewCombo();
  combo->SetWidth(100);
  // Eight texts go in, and the two oldest, 100 and 200, drop out at the front.
  for (int i = 1; i <= 8; ++i) combo->AddItem(std::to_string(i * 100).c_str());
  const std::deque<std::string> expected = {"300", "400", "500", "600", "700", "800"};
  EXPECT_EQ(combo->GetItems(), expected);
  CComboDropList* list = combo->GetDropList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 6);
  EXPECT_EQ(list->GetItemAt(0)->GetCaption(), "300");
  EXPECT_EQ(list->GetItemAt(5)->GetCaption(), "800");  // the newest at the bottom
}

TEST_F(InputControlsTest, TheDropButtonTogglesTheListUnderItAndAPickReplacesTheText) {
  CComboBox* combo = NewCombo();
  combo->SetWidth(100);
  combo->ToggleDropList();  // no list yet: nothing
  combo->AddItem("500");
  combo->AddItem("1000");
  CComboDropList* list = combo->GetDropList();
  ASSERT_NE(list, nullptr);
  // Adding items creates the list but does not open it.
  EXPECT_FALSE(list->IsShown());
  Send(combo, COMBO_EV_DROP);
  EXPECT_TRUE(list->IsShown());
  const Button* drop = combo->GetDropButton();
  EXPECT_DOUBLE_EQ(list->GetRight(), drop->GetRight());
  EXPECT_DOUBLE_EQ(list->GetTop(), drop->GetBottom());
  Send(combo, COMBO_EV_DROP);
  EXPECT_FALSE(list->IsShown());

  // Text typed before the pick shows that the pick replaces it; appending would give "771000".
  combo->AppendText("77");
  Send(combo, COMBO_EV_DROP);
  list->GetItemAt(1)->OnClick();
  EXPECT_EQ(combo->GetText(), "1000");
  // The pick itself closes the list, with no second drop event.
  EXPECT_FALSE(list->IsShown());
}

}  // namespace
}  // namespace panels_test
