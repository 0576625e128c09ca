// The input bar: its layout (bar buttons, stretched strips, field, edit and
// buttons), the chat edit's submit by Enter and by the send button with the
// request's length limit, quick phrases, and the silver menu with its
// entries handed to the safe box.
#include "panels/input_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu_list.h"
#include "engine/widgets/rich_edit_box.h"
#include "panel_fixture.h"
#include "panels/popup_menu.h"
#include "panels/safe_box_dlg.h"
#include "panels/safe_box_flows.h"
#include "safe_box_fixture.h"

namespace widget_test {
namespace {

// Drives an input bar with simulated mouse and key steps and checks where its parts stand, what
// its strips paint and which calls leave it. RecordingSafeBox writes the safe-box calls down as
// short strings, while InputBarTest supplies the images, plays the side panel and builds the bar
// in Make. SilverMenuTest adds the safe-box button and the built menu. OwnedFlowsTest then swaps
// the recording safe box for the bar's own flows, so the same menu clicks end in calls on a
// recording connection.
class RecordingSafeBox : public CInputBarSafeBox {
 public:
  void OpenSafeBox(CInputBar&) override { calls.push_back("open"); }
  void ShowSetDepositDlg(CInputBar&) override { calls.push_back("set-deposit"); }
  // The unnamed third argument is left out of the log; a test sees just show and mode.
  void AskProtectionPassword(CInputBar&, std::int32_t show, std::int32_t, std::int32_t mode) override {
    calls.push_back("ask " + std::to_string(show) + " " + std::to_string(mode));
  }
  void TakeSilver(CInputBar&, std::int32_t amount, std::int32_t answer) override {
    calls.push_back("take " + std::to_string(amount) + " " + std::to_string(answer));
  }
  // A value that is easy to recognise when it turns up again in a "take" entry.
  std::int32_t GetKeypadAnswer(const CInputBar&) override { return 4321; }
  void LoadQuickSilverAmounts(CInputBar& bar) override {
    // Index 0 becomes 100 and index 5 becomes 600, which the menu's captions repeat.
    for (std::size_t i = 0; i < CInputBar::kPresetCount; ++i) bar.SetPresetAmount(i, 100 * (static_cast<int>(i) + 1));
  }
  void QuickSetSilver(CInputBar&, std::int32_t target) override { calls.push_back("quick " + std::to_string(target)); }
  std::vector<std::string> calls;
};

// Columns left of `middle` red, `middle` and the next green, the rest blue.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class InputBarTest : public PanelTest {
 protected:
  InputBarTest() {
    AddStrip("SystemInputBar", 250, 70);
    AddStrip("InputBoxBkg", 120, 24);
    AddImage("btnQuickChat", 20, 20, 4);
    AddImage("btnSendChat", 40, 24, 4);
    // Plays the side panel's part: a click on either button arrives here as an event and is turned
    // back into a call on the bar. bar_ is null until Make has run, so no such event may come
    // earlier.
    side_->onEvent = [this](const EventRecord& r) {
      if (r.type == FMSG_CHAT_SEND_CLICKED) bar_->SubmitInput();
      if (r.type == FMSG_QUICK_CHAT_CLICKED) bar_->ToggleQuickChatList();
    };
  }
  void AddStrip(const std::string& name, int w, int h) {
    AddImage(name, w, h);
    // Pixels are written as 32-bit values in rows of exactly w, with no padding between rows.
    auto* pixels = reinterpret_cast<std::uint32_t*>(Image(name).desc->pixels);
    // For the 250-wide strip, columns 0 to 124 are red, 125 and 126 green and 127 to 249 blue; for
    // the 120-wide one green is 60 and 61.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[y * w + x] = x < w / 2 ? kRed : (x < w / 2 + 2 ? kGreen : kBlue);
  }
  // A bar of width w along the bottom of the view, ending at its right edge.
  CInputBar* Make(int width) {
    bar_ = Register(new CInputBar);
    bar_->SetHost(&host_);
    bar_->SetSafeBox(&safeBox_);
    bar_->SetSize(width, 70);
    // MoveTo places the centre: a bar 250 wide is centred on (515, 445), so it spans 390 to 640
    // across and 410 to 480 down.
    bar_->MoveTo(640 - width / 2.0, 480 - 35);
    bar_->Show();
    bar_->Layout();
    Tick();
    return bar_;
  }
  // Presses at the object's centre, cut to whole pixels, so nothing may cover that point. With
  // release false the mouse button stays down, and the test has to send the Up itself.
  void Click(SceneObject* object, bool release = true) {
    const int x = static_cast<int>(object->GetX()), y = static_cast<int>(object->GetY());
    Run({Move(x, y), Down(x, y)});
    if (release) Run({Up(x, y)});
  }
  static std::string TextOf(RichEditBox* edit) {
    // GetText hands over a malloc'ed string that the caller frees, so it is copied first.
    char* text = edit->GetText();
    std::string out(text);
    std::free(text);
    return out;
  }

  CInputBar* bar_ = nullptr;
  RecordingSafeBox safeBox_;
};

TEST_F(InputBarTest, LaysOutButtonsFieldEditAndSend) {
  CInputBar* bar = Make(250);
  EXPECT_STREQ(bar->GetName(), "InputBar");
  const double left = bar->GetLeft(), top = bar->GetTop();
  const int widths[] = {20, 30, 20};
  // Each centre lies the previous button's full width plus 10 after the previous centre: 20 + 20 +
  // 10 = 50, then 50 + 30 + 10 = 90. The gaps between the buttons therefore differ, 5 and then 15.
  const double centres[] = {20, 50, 90};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(bar->AddBarButton(Place(0, 0, widths[i], 16)));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bar->GetBarButton(i)->GetX(), left + centres[i]);
    EXPECT_EQ(bar->GetBarButton(i)->GetY(), top + 6 + 8);
  }
  // Three buttons are in already; these 17 fill the bar's 20 places, and the next one is refused.
  for (int i = 3; i < 20; ++i) ASSERT_TRUE(bar->AddBarButton(Place(0, 0, 4, 4)));
  EXPECT_FALSE(bar->AddBarButton(Place(0, 0, 4, 4)));
  // Field F = 250 - 20 - 8 - 40 = 182, the edit 182 - 20 - 8 = 154 wide.
  CanvasObject* field = bar->GetInputBackground();
  EXPECT_EQ(field->GetWidth(), 182);
  EXPECT_EQ(field->GetX(), left + 10 + 91);
  EXPECT_EQ(field->GetY(), top + 32 + 12);
  RichEditBox* edit = bar->GetEdit();
  EXPECT_EQ(edit->GetWidth(), 154);
  // Measured from the bar's left edge, the field spans 10 to 192. The edit's centre is 7 left of
  // the field's, so it spans 17 to 171 and leaves room for the quick-chat button at 173 to 193.
  EXPECT_EQ(edit->GetX(), field->GetX() - 10 + 3);
  EXPECT_EQ(edit->GetY(), top + 32 + 12);
  EXPECT_EQ(bar->GetQuickChatButton()->GetX(), field->GetRight() - 10 + 1);
  // Half the button's 40 plus a margin of 10: it spans 200 to 240 of the 250, 8 away from the
  // field.
  EXPECT_EQ(bar->GetSendButton()->GetX(), bar->GetRight() - 20 - 10);
}

TEST_F(InputBarTest, StripsStretchOnlyTheirMiddleColumns) {
  struct Case {
    int width;
    std::vector<std::pair<int, std::uint32_t>> bar;    // background pixels
    std::vector<std::pair<int, std::uint32_t>> field;  // field pixels
  };
  // Colours read back with red in the low byte, so red is 0x0000FF and blue 0xFF0000. At width 400
  // the image lacks 150 columns: the 2 green ones become 152, columns 125 to 276, and blue starts
  // at 277. The field of 182 lacks 62 of its image's 120, so green runs from 60 to 123. A field
  // narrower than its image, as at 150 and 149, loses the green altogether.
  const Case cases[] = {
      // As wide as the image: drawn once; the field (182) stretched.
      {250,
       {{124, 0x0000FF}, {125, 0x00FF00}, {126, 0x00FF00}, {127, 0xFF0000}},
       {{59, 0x0000FF}, {60, 0x00FF00}, {121, 0x00FF00}, {123, 0x00FF00}, {124, 0xFF0000}}},
      // Wider: the two middle columns stretched between the halves.
      {400, {{124, 0x0000FF}, {125, 0x00FF00}, {274, 0x00FF00}, {276, 0x00FF00}, {277, 0xFF0000}}, {}},
      // A field of 82 (even) and of 81 (odd): the image's two ends, 41 + 41
      // and 41 + 40 columns.
      {150, {}, {{40, 0x0000FF}, {41, 0xFF0000}, {81, 0xFF0000}}},
      {149, {}, {{40, 0x0000FF}, {41, 0xFF0000}, {80, 0xFF0000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CInputBar* bar = Make(c.width);
    for (const auto& [x, colour] : c.bar) EXPECT_EQ(bar->GetBackground()->GetPixel(x, 30), colour) << x;
    for (const auto& [x, colour] : c.field) EXPECT_EQ(bar->GetInputBackground()->GetPixel(x, 10), colour) << x;
    // Removes this width's bar before the next is built in the same corner. bar_ is not reset, so
    // it must not be used until Make sets it again.
    widget_->DestroyObject(bar, 0);
  }
}

TEST_F(InputBarTest, EnterAndSendSubmitTheTypedTextWithinTheRequestsLimit) {
  CInputBar* bar = Make(250);
  RichEditBox* edit = bar->GetEdit();
  bar->SetInputText("hello");
  Run({Key(kVkReturn)});
  Click(bar->GetSendButton());
  // The same text twice shows that submitting leaves it in the edit; emptying it is a separate
  // call to ClearInput.
  EXPECT_EQ(side_->submitted, (std::vector<std::string>{"hello", "hello"}));
  bar->ClearInput();
  EXPECT_EQ(bar->GetInputElementCount(), 0);
  // What the chat request carries (61 bytes) is what the edit takes, cut
  // on a whole character.
  bar->SetInputText((std::string(60, 'a') + "中文").c_str());
  // A Chinese character takes more than one byte, so after 60 letters none fits and the cut falls
  // before it, not inside it.
  EXPECT_EQ(TextOf(edit), std::string(60, 'a'));
  bar->ClearInput();
  bar->SetInputText("#微笑");
  // The count is in characters, not bytes, and the face code stays three separate characters.
  EXPECT_EQ(bar->GetInputElementCount(), 3);
  EXPECT_EQ(TextOf(edit), "#微笑");
}

TEST_F(InputBarTest, QuickPhrasesOpenOnPressAboveTheirButton) {
  CInputBar* bar = Make(250);
  bar->ToggleQuickChatList();  // no phrase yet: nothing
  EXPECT_EQ(bar->GetQuickChatList(), nullptr);
  bar->AddQuickChatPhrase("快点吧");
  bar->AddQuickChatPhrase("再见");
  // The list comes into being with the first phrase, which is why it was null above.
  MenuList* list = bar->GetQuickChatList();
  ASSERT_NE(list, nullptr);
  Button* quick = bar->GetQuickChatButton();
  Click(quick, false);  // acts on the press
  EXPECT_EQ(list->IsShown(), 1u);
  EXPECT_EQ(list->GetRight(), quick->GetRight());
  EXPECT_EQ(list->GetBottom(), quick->GetTop());
  // Ends the press left open above, so the next click starts with the mouse button up.
  Run({Up(static_cast<int>(quick->GetX()), static_cast<int>(quick->GetY()))});
  // Items keep the order in which the phrases were added, so index 1 is the second phrase.
  Click(list->GetItemAt(1));
  EXPECT_EQ(side_->picked, (std::vector<std::string>{"再见"}));
  bar->ToggleQuickChatList();  // shown (the side panel hides it on a pick): hides
  EXPECT_EQ(list->IsShown(), 0u);
  bar->ToggleQuickChatList();
  EXPECT_EQ(list->IsShown(), 1u);
}

class SilverMenuTest : public InputBarTest {
 protected:
  SilverMenuTest() {
    AddImage("快速设银图标", 16, 16);
    AddImage("保险箱图标", 16, 16);
    AddImage("safe button", 20, 20, 4);
    ImageInfo image = Image("safe button");
    button_ = Register(new Button);
    button_->Create(&image, nullptr, 0, 0);
    // The button is never handed to the bar; this name is what connects the two.
    button_->SetName(kSafeBoxButtonName);
    ShowAt(button_, 460, 420);
    Make(250);
    // Presets are loaded before the menu is built so that its captions have amounts to show, and
    // menu_ can be fetched only after the build.
    bar_->LoadQuickSilverAmounts();
    bar_->BuildSilverMenu(100, 20);
    menu_ = bar_->GetSilverMenu();
  }
  Button* button_ = nullptr;
  CPopupMenu* menu_ = nullptr;
};

TEST_F(SilverMenuTest, ListsTheAmountsThenItsTwoEntries) {
  ASSERT_NE(menu_, nullptr);
  const char* captions[] = {"100 两", "200 两", "300 两", "400 两", "500 两", "600 两", "快速设银", "保 险 箱"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    CPopupMenuItem* item = menu_->GetItemAt(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCaption(), captions[i]);
    // A separator follows each item except the last.
    EXPECT_EQ(item->HasSeparator(), i < 7 ? 1 : 0);
    EXPECT_EQ(item->GetIconSize(), i >= 6 ? 16 : 24);
  }
  EXPECT_EQ(menu_->GetWidth(), 102 + 4);
  // The caption is centred: 36 pixels of text in 102 leave 66, so 33 stand before it.
  EXPECT_EQ(menu_->GetItemAt(0)->GetTextIndent(), (102 - 3 * 12) / 2);
  bar_->SetPresetAmount(0, 30000);
  bar_->UpdateSilverMenuTexts();
  EXPECT_EQ(menu_->GetItemAt(0)->GetCaption(), "30000 两");
}

TEST_F(SilverMenuTest, TheSafeBoxButtonTogglesTheMenuAboveTheInputBar) {
  bar_->ToggleSilverMenu(1);
  EXPECT_EQ(menu_->IsShown(), 1u);
  EXPECT_EQ(button_->IsPushed(), 1);
  // The menu ends 50 pixels from the view's right edge, and its bottom sits on the bar's top at
  // 410.
  EXPECT_EQ(menu_->GetRight(), 640 - 50);
  EXPECT_EQ(menu_->GetBottom(), 480 - 70);
  bar_->ToggleSilverMenu(1);
  EXPECT_EQ(menu_->IsShown(), 0u);
  EXPECT_EQ(button_->IsPushed(), 0);
  // A click elsewhere hides the menu and releases the button.
  bar_->ToggleSilverMenu(1);
  Tick();
  SceneObject* elsewhere = Place(100, 100, 30, 30);
  // The object has to take input and focus for the click to land on it and draw the focus away
  // from the menu.
  elsewhere->SetFocusable(1);
  elsewhere->SetInputEnabled(1);
  Click(elsewhere);
  EXPECT_EQ(menu_->IsShown(), 0u);
  EXPECT_EQ(button_->IsPushed(), 0);
}

TEST_F(SilverMenuTest, EntriesGoToTheSafeBoxAndCloseTheMenu) {
  struct Case {
    int item;
    const char* call;
  };
  // Item 3 is the fourth preset, so it passes on 400, the amount and not the index.
  const Case cases[] = {{3, "quick 400"}, {6, "set-deposit"}, {7, "open"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    safeBox_.calls.clear();
    bar_->ToggleSilverMenu(1);
    Tick();
    Click(menu_->GetItemAt(c.item));
    EXPECT_EQ(safeBox_.calls, (std::vector<std::string>{c.call}));
    EXPECT_EQ(menu_->IsShown(), 0u);
    bar_->ToggleSilverMenu(0);
    button_->SetPushed(0);
  }
  safeBox_.calls.clear();
  bar_->OnEvent(MakeEvent(bar_->GetId(), INPUTBAR_QUICK_SET, 2500, 0));
  // The answer is fetched through GetKeypadAnswer, here 4321, and not from the event, whose
  // parameters are both 0.
  bar_->OnEvent(MakeEvent(bar_->GetId(), INPUTBAR_KEYPAD_DONE, 0, 0));
  EXPECT_EQ(safeBox_.calls, (std::vector<std::string>{"quick 2500", "take 0 4321"}));
}

TEST_F(SilverMenuTest, ARoomWithoutTheSafeBoxDisablesTheAmounts) {
  bar_->SetSafeBoxPermitted(false);
  bar_->UpdateSilverMenuTexts();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu_->GetItemAt(i)->IsBold(), i < 6 ? 1 : 0);
    // Only the six amounts refuse input; the last two entries can still be clicked.
    EXPECT_EQ(menu_->GetItemAt(i)->IsInputEnabled(), i < 6 ? 0 : 1);
  }
}

// The bar with its own safe-box flows over the application and its game
// connection: the entries reach the server, and the take dialog finds the
// bar as the keypad's owner.
class OwnedFlowsTest : public SilverMenuTest {
 protected:
  OwnedFlowsTest() {
    host_.ownSilver = 800;
    host_.userDataPath = ::testing::TempDir() + "no-such-folder/7.dat";  // the default presets
    // Takes the place of the recording safe box set in Make. The menu still shows that one's
    // amounts, so presets and captions are both loaded again.
    bar_->UseSafeBoxFlows(host_);
    bar_->LoadQuickSilverAmounts();
    bar_->UpdateSilverMenuTexts();
  }
  // Hides the base fixture's member of the same name: Make gave the bar that one, while this one
  // serves the safe-box flows.
  panels_test::RecordingHost host_;
};

TEST_F(OwnedFlowsTest, APresetFromTheMenuRunsTheQuickSet) {
  ASSERT_NE(bar_->GetSafeBoxFlows(), nullptr);
  EXPECT_EQ(menu_->GetItemAt(2)->GetCaption(), "500 两");
  bar_->ToggleSilverMenu(1);
  Tick();
  Click(menu_->GetItemAt(2));
  EXPECT_EQ(menu_->IsShown(), 0u);
  // Keeping 500 of the 800 in hand means saving the other 300.
  EXPECT_EQ(host_.connection.calls, (std::vector<std::string>{"save 300"}));
  EXPECT_EQ(host_.box.Texts(),
            (std::vector<std::string>{"设定成功。\r\n\r\n(已经存入保险箱 300 两，升级当前有银子 500 两)"}));

  // The room's limit above the own silver, no protection password: the
  // failed query leads at once to the take.
  host_.connection.calls.clear();
  // The reply is queued before the event because the flow asks for it while handling the event.
  host_.connection.query.push_back({0, RSP_NO_PROTECTION_PASSWORD, "", 0});
  objects_->SendEvent(MakeEvent(bar_->GetId(), INPUTBAR_EV_ROOM_LIMIT, 1000, 0));
  // The recorded save did not change ownSilver, which is still 800, so reaching the limit of 1000
  // takes 200.
  EXPECT_EQ(host_.connection.calls, (std::vector<std::string>{"query", "take 200 answer 0"}));

  // Looks the bar up by name and casts it, which works only while the bar carries this name and
  // derives from KeypadOwner.
  auto* owner = dynamic_cast<KeypadOwner*>(objects_->FindByName(kInputBarName));
  ASSERT_EQ(owner, static_cast<KeypadOwner*>(bar_));
  EXPECT_EQ(owner->GetKeypadAnswer(), 0);  // no keypad yet
}

TEST_F(OwnedFlowsTest, TheSafeBoxOpensFromTheMenuAndTheLayoutCentresItAgain) {
  // The dialog's images have to be in place before the click that opens it.
  panels_test::AddImageFrames(*paint_, "系统信息框模板", 40, 40, 2, [](int, int, int) { return 0xFF336699u; });
  AddImage("系统通知框_按钮", 60, 24, 4);
  AddImage("系统信息框_关闭", 16, 16, 4);
  AddImage("保险箱按钮", 80, 26, 4);
  AddImage("保险箱广告", 300, 60);
  AddImage("保险箱框线", 200, 40);
  // Queued ahead of the click, since opening asks the connection at once and the dialog appears on
  // an accepted reply.
  host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 4200});
  bar_->ToggleSilverMenu(1);
  Tick();
  Click(menu_->GetItemAt(7));
  EXPECT_EQ(host_.connection.calls, (std::vector<std::string>{"open"}));
  CSafeBoxDlg* dialog = bar_->GetSafeBoxFlows()->GetSafeBoxDlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->IsShown(), 1u);
  dialog->MoveTo(100, 100);  // dragged away
  // Laying out the bar also moves a dialog that is already open, back to the middle of the view.
  bar_->Layout();
  EXPECT_EQ(dialog->GetX(), kViewWidth / 2);
  EXPECT_EQ(dialog->GetY(), kViewHeight / 2);
}

}  // namespace
}  // namespace widget_test
