// The protection keypad: shuffled digit keys by a seeded generator, digits
// by mouse only shown as stars, the length limits, and the password wiped
// once its answer is computed and whenever the keypad closes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/widgets/button.h"
#include "panels/input_box.h"
#include "panels/input_edit.h"
#include "panels/keypad_random.h"
#include "panels/num_keypad_dlg.h"
#include "safe_box_fixture.h"

namespace panels_test {
namespace {

constexpr std::int32_t kChallenge = 123456;
constexpr std::uint32_t kSeed = 20150120;

class KeypadTest : public SafeBoxTest {
 protected:
  // Opens the keypad for the mode; the first opening makes it and fixes
  // its seed, so that every showing shuffles the same way.
  CNumKeyPadDlg* Open(std::int32_t mode) {
    CNumKeyPadDlg* keypad = flows().GetKeypad();
    if (!keypad) {
      flows().AskProtectionPassword(1, kChallenge, mode);
      keypad = flows().GetKeypad();
      EXPECT_NE(keypad, nullptr);
      if (!keypad) return nullptr;
      keypad->SetSeedSource([] { return kSeed; });
      keypad->Hide();
    }
    flows().AskProtectionPassword(1, kChallenge, mode);
    return keypad;
  }
  // Presses the digit keys that show these digits; answers what was typed.
  void Type(CNumKeyPadDlg& keypad, const std::string& digits) {
    for (char c : digits)
      for (std::size_t k = 0; k < CNumKeyPadDlg::kDigitKeys; ++k)
        if (keypad.DigitAt(k) == c - '0') {
          keypad.GetKey(k)->FireClick();
          break;
        }
  }
  std::array<std::int32_t, 10> Digits(const CNumKeyPadDlg& keypad) {
    std::array<std::int32_t, 10> d{};
    for (std::size_t k = 0; k < d.size(); ++k) d[k] = keypad.DigitAt(k);
    return d;
  }
  std::string Shown(const CNumKeyPadDlg& keypad) { return keypad.GetInputBox()->GetText(); }
};

TEST_F(KeypadTest, EveryShowingReshufflesFromThePreviousOrder) {
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  std::array<std::int32_t, 10> previous = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  KeypadRandom random;
  random.Seed(static_cast<std::uint32_t>(clock_.UnixTime()));
  ShuffleValues(previous.data(), previous.size(), random);  // the first showing, seeded by the clock
  random.Seed(kSeed);
  ShuffleValues(previous.data(), previous.size(), random);  // Open's second showing
  EXPECT_EQ(Digits(*keypad), previous);
  for (int showing = 0; showing < 3; ++showing) {
    keypad->CloseDialog();
    Open(KEYPAD_MODE_TAKE_DIALOG);
    random.Seed(kSeed);
    ShuffleValues(previous.data(), previous.size(), random);
    EXPECT_EQ(Digits(*keypad), previous) << showing;
  }
  // The two command keys keep their place and their events.
  EXPECT_EQ(keypad->GetKey(CNumKeyPadDlg::kBackKey)->GetClickEvent().type, KEYPAD_EV_BACK);
  EXPECT_EQ(keypad->GetKey(CNumKeyPadDlg::kOkKey)->GetClickEvent().type, KEYPAD_EV_OK);
  EXPECT_EQ(keypad->GetKey(3)->GetClickEvent().param1, 3u);
}

TEST_F(KeypadTest, AKeyEntersTheDigitItShowsAsAStar) {
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  for (std::size_t k : {0u, 7u, 9u}) {
    keypad->ClearPassword();
    keypad->GetKey(k)->FireClick();
    EXPECT_EQ(Shown(*keypad), "*");
  }
  // Position k enters the shuffled digit, not k: the answer tells.
  keypad->ClearPassword();
  std::string typed;
  for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
    keypad->GetKey(k)->FireClick();
    typed += static_cast<char>('0' + keypad->DigitAt(k));
  }
  EXPECT_EQ(Shown(*keypad), "********");
  Send(keypad, KEYPAD_EV_OK);
  EXPECT_EQ(keypad->GetAnswer(), ComputeProtectionAnswer(typed, kChallenge, ProtectionSettings{}));
}

TEST_F(KeypadTest, LengthsOutsideEightToSixteenAreRefusedOrIgnored) {
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  Send(keypad, KEYPAD_EV_BACK);  // on an empty password: nothing
  EXPECT_EQ(keypad->GetPasswordLength(), 0u);
  Type(*keypad, "1234567");
  Send(keypad, KEYPAD_EV_OK);
  ASSERT_EQ(host_.box.Texts(), std::vector<std::string>{"保护密码至少要有8位,不能超过16位。"});
  EXPECT_EQ(host_.box.boxes[0].style, MSGBOX_STYLE_OK);
  EXPECT_TRUE(keypad->IsShown());
  EXPECT_EQ(keypad->GetPasswordLength(), 7u);
  Type(*keypad, "8901234567");  // the 17th digit is dropped
  EXPECT_EQ(keypad->GetPasswordLength(), 16u);
  EXPECT_EQ(Shown(*keypad), std::string(16, '*'));
  Send(keypad, KEYPAD_EV_BACK);
  EXPECT_EQ(Shown(*keypad), std::string(15, '*'));
  Send(keypad, KEYPAD_EV_OK);
  EXPECT_EQ(host_.box.boxes.size(), 1u);
  EXPECT_EQ(keypad->GetAnswer(), ComputeProtectionAnswer("123456789012345", kChallenge, ProtectionSettings{}));
}

TEST_F(KeypadTest, ThePasswordIsWipedAfterTheAnswerAndOnClosing) {
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  Type(*keypad, "87654321");
  EXPECT_FALSE(keypad->IsPasswordWiped());
  Send(keypad, KEYPAD_EV_OK);
  EXPECT_TRUE(keypad->IsPasswordWiped());
  EXPECT_FALSE(keypad->IsShown());
  const std::int32_t answer = keypad->GetAnswer();

  // A refused password, then the close button: wiped, and the next showing
  // starts empty; the last accepted answer stays readable.
  Open(KEYPAD_MODE_TAKE_DIALOG);
  Type(*keypad, "123");
  Send(keypad, KEYPAD_EV_OK);
  Send(keypad, KEYPAD_EV_CLOSE);
  EXPECT_TRUE(keypad->IsPasswordWiped());
  EXPECT_FALSE(keypad->IsShown());
  Open(KEYPAD_MODE_TAKE_DIALOG);
  EXPECT_EQ(Shown(*keypad), "");
  EXPECT_EQ(keypad->GetPasswordLength(), 0u);
  EXPECT_EQ(flows().GetKeypadAnswer(), answer);
}

TEST_F(KeypadTest, TheKeyboardEntersNothing) {
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  CInputEdit* edit = keypad->GetInputBox()->GetEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetMode() & 0x7u, 0u);
  InputState typed;
  typed.keyDown = 0x35;  // the key of '5'
  typed.character = '5';
  edit->HandleCharEvent(typed);
  EXPECT_EQ(Shown(*keypad), "");
  EXPECT_EQ(keypad->GetPasswordLength(), 0u);
}

TEST_F(KeypadTest, AnAcceptedPasswordIsReportedByMode) {
  auto* takeDialog = Register(new widget_test::ProbeWidget);
  takeDialog->SetName(kTakeDepositDlgName);
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  Type(*keypad, "11112222");
  Send(keypad, KEYPAD_EV_OK);
  EXPECT_EQ(widget_test::CountOf(takeDialog->heard, TAKEDLG_EV_PASSWORD), 1);

  // Mode 1: the input bar takes what the quick set's target lacks.
  host_.ownSilver = 300;
  host_.connection.query.push_back({1, SAFEBOX_RSP_ACCEPTED, "", kChallenge});
  flows().QuickSetSilver(1000);
  ASSERT_TRUE(keypad->IsShown());
  EXPECT_EQ(keypad->GetMode(), KEYPAD_MODE_INPUT_BAR);
  Type(*keypad, "33334444");
  Send(keypad, KEYPAD_EV_OK);
  const std::int32_t answer = ComputeProtectionAnswer("33334444", kChallenge, ProtectionSettings{});
  EXPECT_EQ(host_.connection.calls,
            (std::vector<std::string>{"query", "take 700 answer " + std::to_string(answer)}));
  EXPECT_EQ(widget_test::CountOf(takeDialog->heard, TAKEDLG_EV_PASSWORD), 1);
}

TEST_F(KeypadTest, AskingWhileShownChangesNothingAndShowZeroHides) {
  CNumKeyPadDlg* keypad = Open(KEYPAD_MODE_TAKE_DIALOG);
  ASSERT_NE(keypad, nullptr);
  Type(*keypad, "12");
  flows().AskProtectionPassword(1, 99, KEYPAD_MODE_INPUT_BAR);
  EXPECT_EQ(keypad->GetMode(), KEYPAD_MODE_TAKE_DIALOG);
  EXPECT_EQ(keypad->GetPasswordLength(), 2u);
  flows().AskProtectionPassword(0, 0, 0);
  EXPECT_FALSE(keypad->IsShown());
  EXPECT_TRUE(keypad->IsPasswordWiped());
}

}  // namespace
}  // namespace panels_test
