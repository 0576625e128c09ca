// The safe-box flows of the input bar and the dialogs around them: the
// quick set as a table of (own silver, target, server answers) against
// (requests, box), opening the safe box, the take and store dialogs with
// their recent amounts, and the set-deposit dialog with its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "panels/combo_box.h"
#include "panels/input_box.h"
#include "panels/num_keypad_dlg.h"
#include "panels/safe_box_dlg.h"
#include "panels/save_deposit_dlg.h"
#include "panels/set_deposit_dlg.h"
#include "panels/take_deposit_dlg.h"
#include "port/profile.h"
#include "safe_box_fixture.h"

namespace panels_test {
namespace {

using Answer = ScriptedConnection::Answer;
using Strings = std::vector<std::string>;

// The code here is not RSP_NO_PROTECTION_PASSWORD, so it stands for any other failure. A quick set
// still takes at once after a query refused this way.
const Answer kRefused{0, 10100, "操作失败！", 0};
// A failed query can still mean go ahead: ok is 0, and only the code tells the flows that no
// password is needed and the take may go with answer 0.
const Answer kNoPassword{0, RSP_NO_PROTECTION_PASSWORD, "无保护密码", 0};

// The expected text gives the target itself as the silver now held. With 800 in hand and a target
// of 500 it is StoreText(300, 500): 300 stored, 500 left.
std::string StoreText(int amount, int target) {
  return "设定成功。\r\n\r\n(已经存入保险箱 " + std::to_string(amount) + " 两，升级当前有银子 " + std::to_string(target) +
         " 两)";
}
std::string TakeText(int amount, int target) {
  return "设定成功。\r\n\r\n(已经从保险箱中取出 " + std::to_string(amount) + " 两，升级当前有银子 " +
         std::to_string(target) + " 两)";
}

// Shared steps for the flow tests. Requests go to the scripted connection of host_, which pops one
// queued answer per call and accepts when its queue is empty, so a test queues only the answers
// that matter to it.
class SafeBoxFlowsTest : public SafeBoxTest {
 protected:
  // The balance travels as the value of a queued open answer, which the connection copies into
  // words[1] of the info. A second call in one test returns the same dialog, not a new one. The
  // call leaves "open" in the recorded calls until Forget() clears them.
  CSafeBoxDlg* OpenSafeBox(std::int32_t balance = 5000) {
    host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", balance});
    flows().OpenSafeBox();
    return flows().GetSafeBoxDlg();
  }
  // Clears what was recorded, not what is scripted: an answer still queued stays for the next
  // request, and the lobby texts and own silver stay too.
  void Forget() {
    host_.connection.calls.clear();
    host_.box.boxes.clear();
    host_.waits.clear();
  }
  std::string Read(const char* section, const char* key, const std::string& file) {
    return port::GetProfileString(section, key, std::string_view("<none>"), file);
  }
};

// The sign of own silver minus target picks the request: 800 against 500 saves 300 with no
// password query, 300 against 1000 queries first and then takes 700, and equal amounts send
// nothing. Only a query that succeeds, bringing a challenge, stops before the take and leaves it
// to the keypad.
TEST_F(SafeBoxFlowsTest, AQuickSetStoresOrTakesTheDifference) {
  const struct {
    const char* name;
    std::int32_t own, target;
    std::vector<Answer> query, take, save;
    Strings calls;
    Strings boxes;
  } cases[] = {
      {"store down to the preset", 800, 500, {}, {}, {}, {"save 300"}, {StoreText(300, 500)}},
      {"already there", 800, 800, {}, {}, {}, {}, {"当前银子等于设定值。"}},
      {"no protection password", 300, 1000, {kNoPassword}, {}, {}, {"query", "take 700 answer 0"},
       {TakeText(700, 1000)}},
      {"query unanswered: take at once", 300, 1000, {kRefused}, {}, {}, {"query", "take 700 answer 0"},
       {TakeText(700, 1000)}},
      {"store refused", 800, 500, {}, {}, {{0, 60005, "您的划帐数额超过现在拥有的金额。", 0}}, {"save 300"},
       {"您的划帐数额超过现在拥有的金额。"}},
      {"take refused", 300, 1000, {kNoPassword}, {{0, 60005, "您的保险箱里的银子不够。", 0}}, {},
       {"query", "take 700 answer 0"}, {"您的保险箱里的银子不够。"}},
      {"password needed: the keypad first", 300, 1000, {{1, SAFEBOX_RSP_ACCEPTED, "", 4321}}, {}, {}, {"query"}, {}},
      {"a difference beyond 32 bits is held at the largest amount", 100, INT32_MIN, {}, {}, {},
       {"save 2147483647"}, {StoreText(INT32_MAX, INT32_MIN)}},
  };
  for (const auto& c : cases) {
    Forget();
    host_.ownSilver = c.own;
    // assign() replaces the queue, so an answer left unused by one case cannot reach the next. The
    // flows object itself is the same for all cases.
    host_.connection.query.assign(c.query.begin(), c.query.end());
    host_.connection.take.assign(c.take.begin(), c.take.end());
    host_.connection.save.assign(c.save.begin(), c.save.end());
    flows().QuickSetSilver(c.target);
    // In the 32-bit case 100 - INT32_MIN is 2147483748, which is 101 above INT32_MAX, so the
    // request must show 2147483647 and not a wrapped negative number.
    EXPECT_EQ(host_.connection.calls, c.calls) << c.name;
    EXPECT_EQ(host_.box.Texts(), c.boxes) << c.name;
    for (const ShownBox& box : host_.box.boxes) {
      EXPECT_EQ(box.style, MSGBOX_STYLE_OK) << c.name;
      EXPECT_EQ(box.countdown, 10) << c.name;
      EXPECT_EQ(box.picture, "qmf打牌") << c.name;
      // Type 0 means no record was attached, so OK on these boxes sends no event. The boxes after
      // a take or store from a dialog differ: theirs carries DEPOSIT_EV_DONE.
      EXPECT_EQ(box.ok.type, 0u) << c.name;
    }
  }
  // The last case asked for the password: the keypad shows for the input bar.
  ASSERT_NE(flows().GetKeypad(), nullptr);
}

// The recorder writes "+" for a shown text and "-" for a hidden one. The order proves that the
// query's text is gone before the take's text appears, and that each is taken down again.
TEST_F(SafeBoxFlowsTest, EveryRequestRunsUnderItsWaitText) {
  host_.ownSilver = 300;
  host_.connection.query.push_back(kNoPassword);
  flows().QuickSetSilver(1000);
  EXPECT_EQ(host_.waits, (Strings{"+正在查询保护密码，请稍等......", "-正在查询保护密码，请稍等......",
                                  "+正在取银子，请您稍等......", "-正在取银子，请您稍等......"}));
}

TEST_F(SafeBoxFlowsTest, TheRoomLimitAndTheKeypadLeadToOneTake) {
  host_.ownSilver = 300;
  host_.connection.query.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 777});
  // The event's first parameter is the target. The successful query means a password is set, so
  // the flow stops at the keypad and has to keep 1000 as the target until the keypad reports.
  Send(bar_, INPUTBAR_EV_ROOM_LIMIT, 1000);
  EXPECT_EQ(flows().GetQuickSetTarget(), 1000);
  CNumKeyPadDlg* keypad = flows().GetKeypad();
  ASSERT_NE(keypad, nullptr);
  EXPECT_TRUE(keypad->IsShown());
  // The silver reached the target meanwhile: the keypad's report sends nothing.
  host_.ownSilver = 1000;
  // The difference is worked out afresh when the report arrives: 1000 - 1000 is 0, so no take
  // follows.
  Send(bar_, INPUTBAR_EV_PASSWORD);
  EXPECT_EQ(host_.connection.calls, Strings{"query"});
  host_.ownSilver = 300;
  // The target outlives the first report, so this one finds 1000 - 300 = 700 to take. No key was
  // pressed on the keypad, and the answer sent is 0.
  Send(bar_, INPUTBAR_EV_PASSWORD);
  EXPECT_EQ(host_.connection.calls, (Strings{"query", "take 700 answer 0"}));
}

TEST_F(SafeBoxFlowsTest, OpeningShowsTheBalanceOrTellsOfTheFailure) {
  host_.connection.open.push_back({0, 0, "与服务器连接断开。", 0});
  flows().OpenSafeBox();
  EXPECT_EQ(flows().GetSafeBoxDlg(), nullptr);
  // The box shows the flow's own fixed text, not the reason the server sent with the refusal.
  EXPECT_EQ(host_.box.Texts(), Strings{"保险箱打开失败。"});
  EXPECT_EQ(host_.waits, (Strings{"+正在打开保险箱，请稍等......", "-正在打开保险箱，请稍等......"}));

  CSafeBoxDlg* dialog = OpenSafeBox(500);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->GetBalance(), 500);
  EXPECT_DOUBLE_EQ(dialog->GetX(), widget_test::kViewWidth / 2);
  // Opening again with a negative balance keeps the shown one; a refresh shows it.
  OpenSafeBox(-20);
  EXPECT_EQ(dialog->GetBalance(), 500);
  // Unlike opening again, a refresh puts whatever balance the server reports on show, below zero
  // too.
  host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", -20});
  Send(dialog, SAFEBOX_EV_REFRESH);
  EXPECT_EQ(dialog->GetBalance(), -20);
  // A failed refresh keeps it.
  host_.connection.open.push_back(kRefused);
  dialog->RefreshBalance();
  EXPECT_EQ(dialog->GetBalance(), -20);
  EXPECT_EQ(host_.box.Texts().back(), "保险箱打开失败。");
}

TEST_F(SafeBoxFlowsTest, AQuickSetRefreshesAShownSafeBoxOnly) {
  CSafeBoxDlg* dialog = OpenSafeBox(5000);
  ASSERT_NE(dialog, nullptr);
  Forget();
  host_.ownSilver = 800;
  flows().QuickSetSilver(800);  // nothing to do: no refresh
  EXPECT_TRUE(host_.connection.calls.empty());
  // This answers the refresh that follows the save. The new balance comes from the server and is
  // not worked out from the amount stored.
  host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 5300});
  flows().QuickSetSilver(500);
  EXPECT_EQ(host_.connection.calls, (Strings{"save 300", "open"}));
  EXPECT_EQ(dialog->GetBalance(), 5300);
  Send(dialog, SAFEBOX_EV_CLOSE);
  EXPECT_FALSE(dialog->IsShown());
  Forget();
  // The host's silver is a fixed test value that the earlier save did not lower, so the difference
  // is 800 - 400 = 400. With the safe box hidden, no "open" follows.
  flows().QuickSetSilver(400);
  EXPECT_EQ(host_.connection.calls, Strings{"save 400"});
}

TEST_F(SafeBoxFlowsTest, TheAdvertHandsThePayAddressToTheLobby) {
  CSafeBoxDlg* dialog = OpenSafeBox();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->GetAdvertId(), 0u);
  Send(dialog, EV_LBUTTON_CLICK, dialog->GetAdvertId());
  EXPECT_TRUE(host_.lobbyTexts.empty());  // no pay address: nothing
  host_.payUrl = "http://127.0.0.1/pay";
  Send(dialog, EV_LBUTTON_CLICK);  // a click that is not the advert's
  EXPECT_TRUE(host_.lobbyTexts.empty());
  Send(dialog, EV_LBUTTON_CLICK, dialog->GetAdvertId());
  // The recorder puts the code in front of the text, so the address must go out with code 1.
  EXPECT_EQ(host_.lobbyTexts, Strings{"1:http://127.0.0.1/pay"});
  // Redrawing for a new balance keeps the one advert and its one click.
  const ObjectId advert = dialog->GetAdvertId();
  dialog->SetBalance(9);
  dialog->DrawContent();
  EXPECT_EQ(dialog->GetAdvertId(), advert);
  Send(dialog, EV_LBUTTON_CLICK, advert);
  EXPECT_EQ(host_.lobbyTexts.size(), 2u);
}

TEST_F(SafeBoxFlowsTest, ARoomWithoutTheSafeBoxLeavesOnlyClosing) {
  host_.roomAllows = false;
  CSafeBoxDlg* dialog = OpenSafeBox();
  ASSERT_NE(dialog, nullptr);
  int enabled = 0, buttons = 0;
  // The dialog's buttons are found by walking the object ids and keeping those whose click event
  // goes to the dialog. Ids with no object give null and are skipped. The bound of 2000 must stay
  // above the ids this scene hands out, or the count of 4 falls short.
  for (ObjectId id = 1; id < 2000; ++id) {
    auto* button = dynamic_cast<Button*>(objects_->FindById(id));
    if (!button || button->GetClickEvent().target != dialog->GetId()) continue;
    ++buttons;
    enabled += button->IsInputEnabled() ? 1 : 0;
  }
  EXPECT_EQ(buttons, 4);
  EXPECT_EQ(enabled, 2);
}

// ---- the take dialog ------------------------------------------------------------------

class TakeDialogTest : public SafeBoxFlowsTest {
 protected:
  // Forget() drops the "open" call made on the way, so the tests can compare the recorded calls
  // from the first request of the take itself. Returns null if the safe box did not open.
  CTakeDepositDlg* OpenTake() {
    CSafeBoxDlg* safeBox = OpenSafeBox();
    if (!safeBox) return nullptr;
    Send(safeBox, SAFEBOX_EV_TAKE);
    Forget();
    return safeBox->GetTakeDialog();
  }
  // AppendText() adds to what the box holds, and the dialog keeps its text between uses, so the
  // box is cleared first: otherwise "9" after "700" would give "7009".
  void TypeAmount(CAmountDialog& dialog, const char* text) {
    dialog.GetAmountBox()->Clear();
    dialog.GetAmountBox()->AppendText(text);
  }
};

TEST_F(TakeDialogTest, NoAmountNoRequest) {
  CTakeDepositDlg* take = OpenTake();
  ASSERT_NE(take, nullptr);
  EXPECT_TRUE(take->IsShown());
  // An empty box and a typed zero count alike as no amount. Both stop before the protection query.
  for (const char* text : {"", "0"}) {
    TypeAmount(*take, text);
    Send(take, TAKEDLG_EV_OK);
  }
  EXPECT_TRUE(host_.connection.calls.empty());
  EXPECT_EQ(host_.box.Texts(), (Strings{"请输入银子数额。", "请输入银子数额。"}));
  EXPECT_TRUE(take->IsShown());
}

TEST_F(TakeDialogTest, WithoutAPasswordTheTakeGoesAtOnceAndTheSafeBoxClosesOnConfirming) {
  CTakeDepositDlg* take = OpenTake();
  ASSERT_NE(take, nullptr);
  TypeAmount(*take, "700");
  host_.connection.query.push_back(kNoPassword);
  // Consumed last, by the refresh after the accepted take: 5000 - 700 = 4300. The take has no
  // scripted answer and is therefore accepted.
  host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 4300});
  Send(take, TAKEDLG_EV_OK);
  EXPECT_EQ(host_.connection.calls, (Strings{"query", "take 700 answer 0", "open"}));
  EXPECT_FALSE(take->IsShown());
  EXPECT_EQ(flows().GetSafeBoxDlg()->GetBalance(), 4300);
  ASSERT_EQ(host_.box.Texts(), Strings{"银子已经成功划入 升级"});
  EXPECT_EQ(host_.box.boxes[0].ok.type, DEPOSIT_EV_DONE);
  // Each recorded amount is followed by its own bar, the last one included.
  EXPECT_EQ(Read("DEPOSIT", "Take", host_.iniPath), "700|");
  EXPECT_EQ(take->GetAmountBox()->GetItems(), std::deque<std::string>{"700"});
  // Only confirming the box sends DEPOSIT_EV_DONE, and that event is what hides the safe box.
  ConfirmLastBox();
  EXPECT_FALSE(flows().GetSafeBoxDlg()->IsShown());
}

TEST_F(TakeDialogTest, APasswordGoesThroughTheKeypadAndItsAnswerTravels) {
  CTakeDepositDlg* take = OpenTake();
  ASSERT_NE(take, nullptr);
  TypeAmount(*take, "1500");
  host_.connection.query.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 98765});
  Send(take, TAKEDLG_EV_OK);
  EXPECT_FALSE(take->IsShown());
  CNumKeyPadDlg* keypad = flows().GetKeypad();
  ASSERT_NE(keypad, nullptr);
  ASSERT_TRUE(keypad->IsShown());
  EXPECT_EQ(keypad->GetMode(), KEYPAD_MODE_TAKE_DIALOG);
  std::string typed;
  for (std::size_t k = 0; k < 8; ++k) {
    keypad->GetKey(k)->FireClick();
    // The digit is asked of the keypad because key k need not show digit k. The typed text must
    // follow the keypad's own layout for the answer below to match.
    typed += static_cast<char>('0' + keypad->DigitAt(k));
  }
  Send(keypad, KEYPAD_EV_OK);
  // The expected answer is computed from the typed digits and the challenge 98765, so the test
  // fails if either is lost between the query reply and the take.
  const std::int32_t answer = ComputeProtectionAnswer(typed, 98765, ProtectionSettings{});
  EXPECT_EQ(host_.connection.calls[1], "take 1500 answer " + std::to_string(answer));
  EXPECT_TRUE(keypad->IsPasswordWiped());
}

TEST_F(TakeDialogTest, AFailedQueryKeepsTheDialogAndAFailedTakeRecordsNothing) {
  CTakeDepositDlg* take = OpenTake();
  ASSERT_NE(take, nullptr);
  TypeAmount(*take, "700");
  // A code other than the missing password stops the dialog's take, where a quick set would go on.
  // The dialog stays open with its amount, so OK can be pressed again without typing.
  host_.connection.query.push_back({0, 60019, "非常抱歉，系统正在维护中，请稍候再操作。", 0});
  Send(take, TAKEDLG_EV_OK);
  EXPECT_TRUE(take->IsShown());
  EXPECT_EQ(host_.box.Texts(), Strings{"非常抱歉，系统正在维护中，请稍候再操作。"});
  host_.connection.query.push_back(kNoPassword);
  host_.connection.take.push_back({0, 1011, "保护密码计算结果错误。", 0});
  Send(take, TAKEDLG_EV_OK);
  EXPECT_EQ(host_.box.Texts().back(), "保护密码计算结果错误。");
  // The dialog hides once the query lets the take go ahead, so a refused take does not bring it
  // back.
  EXPECT_FALSE(take->IsShown());
  EXPECT_EQ(Read("DEPOSIT", "Take", host_.iniPath), "<none>");
  EXPECT_TRUE(take->GetRecentAmounts().empty());
}

TEST_F(TakeDialogTest, TheSameAmountTwiceIsRecordedOnce) {
  port::WriteProfileString("DEPOSIT", "Take", "1|2|3|4|5|6|7|8|", host_.iniPath);
  CTakeDepositDlg* take = OpenTake();
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->GetRecentAmounts().size(), 8u);
  // The record holds eight amounts, oldest first, but the box lists only the newest six.
  EXPECT_EQ(take->GetAmountBox()->GetItems(), (std::deque<std::string>{"3", "4", "5", "6", "7", "8"}));
  for (int i = 0; i < 2; ++i) {
    TypeAmount(*take, "9");
    host_.connection.query.push_back(kNoPassword);
    Send(take, TAKEDLG_EV_OK);
  }
  // The first 9 pushes out the oldest amount, 1, to keep eight. The second take finds 9 already
  // there and changes nothing.
  EXPECT_EQ(Read("DEPOSIT", "Take", host_.iniPath), "2|3|4|5|6|7|8|9|");
  EXPECT_EQ(take->GetAmountBox()->GetItems(), (std::deque<std::string>{"4", "5", "6", "7", "8", "9"}));
}

// ---- the store dialog ---------------------------------------------------------------------

TEST_F(TakeDialogTest, AStoreIsConfirmedFirstAndAPartialRefusalOffersTheAllowedAmount) {
  CSafeBoxDlg* safeBox = OpenSafeBox();
  ASSERT_NE(safeBox, nullptr);
  Send(safeBox, SAFEBOX_EV_SAVE);
  CSaveDepositDlg* save = safeBox->GetSaveDialog();
  ASSERT_NE(save, nullptr);
  Forget();
  TypeAmount(*save, "5000");
  Send(save, SAVEDLG_EV_OK);
  EXPECT_FALSE(save->IsShown());
  ASSERT_EQ(host_.box.Texts(), Strings{"确定要从【升级】划出【5000两】银子到保险箱?"});
  EXPECT_EQ(host_.box.boxes[0].style, MSGBOX_STYLE_OK_CANCEL);
  EXPECT_TRUE(host_.connection.calls.empty());  // Cancel, or the countdown, sends nothing

  // With this code the connection also writes the allowed 3000 back through the amount pointer,
  // which is how the dialog learns it.
  host_.connection.save.push_back({0, RSP_SAVE_PART_ONLY, "只允许转出3000两", 3000});
  ConfirmLastBox();
  // The allowed amount is only offered: no second save goes out until the user presses OK and
  // confirms again.
  EXPECT_EQ(host_.connection.calls, Strings{"save 5000"});
  EXPECT_EQ(host_.box.Texts().back(), "只允许转出3000两");
  EXPECT_EQ(save->GetAmountBox()->GetText(), "3000");
  EXPECT_EQ(Read("DEPOSIT", "Save", host_.iniPath), "<none>");

  Forget();
  // Nothing is typed here; the 3000 left in the box by the partial refusal is the amount used.
  Send(save, SAVEDLG_EV_OK);
  host_.connection.open.push_back({1, SAFEBOX_RSP_ACCEPTED, "", 8000});
  ConfirmLastBox();
  EXPECT_EQ(host_.connection.calls, (Strings{"save 3000", "open"}));
  EXPECT_EQ(safeBox->GetBalance(), 8000);
  EXPECT_EQ(host_.box.Texts().back(), "银子已经存入保险箱！");
  EXPECT_EQ(Read("DEPOSIT", "Save", host_.iniPath), "3000|");
  ConfirmLastBox();
  EXPECT_FALSE(safeBox->IsShown());
}

// ---- the set-deposit dialog ------------------------------------------------------------------

TEST_F(SafeBoxFlowsTest, TheSetDepositDialogWritesThePresetsOnOkOnly) {
  // The presets file lies in this folder, which has to exist before a file can be created in it.
  // With no file yet, loading gives the default presets.
  std::filesystem::create_directories(dir_.path() + "users");
  flows().LoadQuickSilverAmounts();
  EXPECT_EQ(flows().GetPresets(), kDefaultPresets);
  flows().ShowSetDepositDlg();
  CSetDepositDlg* dialog = flows().GetSetDepositDlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->GetBox(0)->GetText(), "100");
  EXPECT_EQ(dialog->GetBox(5)->GetText(), "30000");

  dialog->GetBox(1)->Clear();
  dialog->GetBox(1)->AppendText("250");
  Send(dialog, SETDLG_EV_CANCEL);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(Read("FIXDEPOSIT", "Fix1", host_.userDataPath), "<none>");

  flows().ShowSetDepositDlg();
  dialog->GetBox(1)->Clear();
  dialog->GetBox(1)->AppendText("250");
  dialog->GetBox(4)->Clear();
  Send(dialog, SETDLG_EV_OK);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(Read("FIXDEPOSIT", "Fix1", host_.userDataPath), "250");
  // A box left empty is written as 0, not skipped, so the old preset does not survive.
  EXPECT_EQ(Read("FIXDEPOSIT", "Fix4", host_.userDataPath), "0");
  // The bar's copy changes only when it reads the file again.
  flows().ShowSetDepositDlg();
  // The boxes are filled from the bar's presets on showing, so the old 200 appears although the
  // file already holds 250.
  EXPECT_EQ(dialog->GetBox(1)->GetText(), "200");
  flows().LoadQuickSilverAmounts();
  EXPECT_EQ(flows().GetPresets(), (PresetAmounts{100, 250, 500, 1000, 0, 30000}));
}

}  // namespace
}  // namespace panels_test
