// The tournament screens over the table: the sign-up boards with the fee by
// kind and amount, the tables-still-playing notice by mode and counts, the
// text board, the match begin (window raised, screens hidden), the sign-up
// answers, the enter-match reply's boards, and the result's words and the
// match-won banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "frame/match_result.h"
#include "frame_fixture.h"
#include "platform/game_codes.h"
#include "port/files.h"
#include "port/message_loop.h"
#include "test_images.h"

namespace frame_test {
namespace {

// A label that keeps the last text it was given.
class RecordingLabel : public ImageTextLabel {
 public:
  // Each text is recorded before it is passed on, so a test can tell a label that was given an
  // empty text from one that was never touched.
  void SetText(const char* text) override {
    texts.push_back(text);
    ImageTextLabel::SetText(text);
  }
  std::vector<std::string> texts;
};

// Each test gets its own session. The helpers write images as bitmap files, register them under
// resource names and put widgets straight into the frame's pointer members, so a test chooses
// which screens exist before it calls the frame.
class MatchScreens : public ::testing::Test {
 protected:
  MatchScreens() : s(true, 1280, true) {}

  RecordingFrame& frame() { return s.frame(); }
  // The image under the name, of that size.
  void AddImage(const char* name, int width = 40, int height = 30) {
    const std::string file = port::ProgramFolder() + name + ".bmp";
    // The stream is a temporary that closes at the end of this statement, so the bitmap is
    // complete on disk before the frame is told about it.
    std::ofstream(file, std::ios::binary) << SolidBmp(width, height);
    frame().AddResourceFile(file.c_str(), name);
  }
  // Fills the frame's wait sprite slot, which the boards depend on: several tests call the frame
  // before this helper to check that nothing happens without the sprite.
  SpriteObject* MakeWaitSprite() {
    AddImage("animation_WaitArrangeTable", 200, 100);
    ImageInfo info;
    frame().GetImageInfo(&info, "animation_WaitArrangeTable", 0);
    frame().m_pWaitAnimation = frame().CreateSprite(&info);
    frame().m_pWaitAnimation->MoveTo(500, 300);
    return frame().m_pWaitAnimation;
  }
  // The slot is a reference to one of the frame's own pointers, so the frame's code finds the
  // button made here. The empty event record gives Create no event of its own.
  Button* MakeButton(const char* image, Button*& slot) {
    AddImage(image, 60, 24);
    ImageInfo info;
    frame().GetImageInfo(&info, image, 0);
    auto* button = new Button;
    frame().RegisterObject(button);
    const EventRecord none{};
    button->Create(&info, &none, 0, 0);
    slot = button;
    return button;
  }
  // Puts a new hidden label with an empty text list into the slot. Calling it once per case keeps
  // the texts of one case out of the next; the label it replaces is not deleted here.
  RecordingLabel* MakeLabel(ImageTextLabel*& slot) {
    auto* label = new RecordingLabel;
    frame().RegisterObject(label);
    label->Create(40, 42, 18);
    label->Hide();
    slot = label;
    return label;
  }
  // The match information's sign-up fee (read from the match launch data;
  // written in place here).
  void SetFee(std::int32_t kind, std::int32_t amount) {
    // The accessor returns a const reference, hence the cast. The fee kind is the four bytes at
    // offset 1232 and the amount the four at 1236, so these offsets must follow any change to the
    // layout of MatchInfo.
    auto& info = const_cast<MatchInfo&>(s.app.Tables().matchInfo());
    std::memcpy(reinterpret_cast<std::uint8_t*>(&info) + 1232, &kind, 4);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&info) + 1236, &amount, 4);
  }
  std::vector<std::string> Chat() const { return s.app.frame->side->ChatLines(); }

  FrameSession s;
};

TEST_F(MatchScreens, SignUpBoardsShowTheFeeByKindAndAmount) {
  struct Case {
    const char* what;
    bool selfCancel;
    std::int32_t kind, amount;
    // An empty list means SetText was not called at all, while a list holding one empty string
    // means it was called once with an empty text.
    std::vector<std::string> texts;  // what the fee label was given
  };
  const Case cases[] = {
      {"silver", false, 1, 200, {"报名费200两\r\n"}},
      {"the other coin", false, 2, 500, {"报名费500珑贝\r\n"}},
      {"an unknown kind shows an empty label", false, 3, 500, {""}},
      {"no amount leaves the label alone", false, 1, 0, {}},
      {"self-cancelled", true, 2, 500, {"报名费500珑贝\r\n"}},
  };
  RecordingFrame& f = frame();
  // This has to run before MakeWaitSprite, as it checks that the missing sprite is tolerated.
  f.ShowNoSignUpBoard();  // without the wait sprite: nothing
  SpriteObject* wait = MakeWaitSprite();
  Button* signUp = MakeButton("btn_signup", f.m_pBtnSignUp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both widgets are hidden again so that the checks below see what this case showed and not
    // what the previous one left.
    wait->Hide();
    signUp->Hide();
    RecordingLabel* fee = MakeLabel(f.m_pFeeLabel);
    SetFee(c.kind, c.amount);
    if (c.selfCancel) f.ShowSelfCancelBoard();
    else f.ShowNoSignUpBoard();
    EXPECT_TRUE(wait->IsShown());
    EXPECT_TRUE(signUp->IsShown());
    EXPECT_EQ(signUp->GetX(), wait->GetX());
    EXPECT_EQ(signUp->GetY(), wait->GetBottom() + signUp->GetHeight());
    EXPECT_EQ(fee->texts, c.texts);
    // The label is shown whenever it was given a text, even an empty one: kind 3 with amount 500
    // shows it blank, while amount 0 leaves it hidden.
    EXPECT_EQ(fee->IsShown() != 0, !c.texts.empty());
    if (!c.texts.empty()) {
      // The fee sits to the right of the button by half its own width plus a gap, which is 5 on
      // the self-cancel board and 10 on the other.
      EXPECT_EQ(fee->GetX(), signUp->GetRight() + fee->GetWidth() / 2 + (c.selfCancel ? 5 : 10));
    }
  }
}

TEST_F(MatchScreens, TheTablesNoticeByModeAndCounts) {
  struct Case {
    const char* what;
    std::int32_t mode, tables, players;
    // The text has two uses: in mode 0 it is the chat line, in mode 2 it is the name of the board
    // image.
    std::string text;
    std::vector<std::string> chat;
    std::vector<std::string> label;  // what the tables label was given
    bool boardShown;                 // the wait sprite took the named board
  };
  const Case cases[] = {
      {"a chat line", 0, 3, 8, "半决赛即将开始", {" <z=zv系统通知><c=255> 半决赛即将开始"}, {" 还有3桌游戏中，前8名晋级"}, false},
      {"an empty text writes no chat", 0, 2, 0, "", {}, {"还有2桌游戏中"}, false},
      {"no tables leave the label alone", 0, 0, 8, "x", {" <z=zv系统通知><c=255> x"}, {}, false},
      {"a named board", 2, 1, 1, "bit_MatchEnd", {}, {" 还有1桌游戏中，前1名晋级"}, true},
  };
  RecordingFrame& f = frame();
  SpriteObject* wait = MakeWaitSprite();
  AddImage("bit_MatchEnd", 120, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wait->Hide();
    RecordingLabel* tables = MakeLabel(f.m_pRestTablesLabel);
    // Chat lines pile up over the cases, so only those past this count belong to the current one.
    const std::size_t chatBefore = Chat().size();
    Body body;
    // The body holds the mode at byte 16, the tables at 20, the players at 24 and the text from 28
    // on, so it needs at least 28 bytes to carry its three words.
    body.Word(16, c.mode).Word(20, c.tables).Word(24, c.players).Text(28, c.text);
    EXPECT_EQ(s.Notice(NTF_WAIT_OTHER_TABLES, body), 1);
    const std::vector<std::string> all = Chat();
    const std::vector<std::string> chat(all.begin() + static_cast<std::ptrdiff_t>(chatBefore), all.end());
    EXPECT_EQ(chat, c.chat);
    EXPECT_EQ(tables->texts, c.label);
    EXPECT_EQ(wait->IsShown() != 0, c.boardShown);
    if (c.boardShown) {
      // The sprite was made 200 wide, so a width of 120 proves that it took over the named image
      // and was not merely shown.
      EXPECT_EQ(wait->GetWidth(), 120);
    }
  }
  // A body without its three words is refused; a match that is over shows nothing.
  EXPECT_EQ(s.Notice(NTF_WAIT_OTHER_TABLES, Body(27)), 0);
  s.app.Tables().SetMatchStage(600);
  // Three remaining tables would normally fill this label, so its empty list shows that the match
  // stage is what stops the notice.
  RecordingLabel* tables = MakeLabel(f.m_pRestTablesLabel);
  f.CGameFrame::ShowMatchNotice(Body().Word(16, 0).Word(20, 3).Word(24, 1).Text(28, "t").bytes().data(), 33);
  EXPECT_TRUE(tables->texts.empty());
}

TEST_F(MatchScreens, TheTextBoardNeedsItsImageAndClosesOnOk) {
  RecordingFrame& f = frame();
  // Naming CGameFrame in the call runs the base class's code directly, past any override in
  // RecordingFrame.
  f.CGameFrame::ShowSystemBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
  EXPECT_EQ(f.m_pSystemBoard, nullptr);  // no "bit_systemboard": nothing anywhere
  AddImage("bit_systemboard", 270, 200);
  AddImage("btn_gameset_ok", 60, 24);
  f.CGameFrame::ShowSystemBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
  ASSERT_NE(f.m_pSystemBoard, nullptr);
  CanvasObject* board = f.m_pSystemBoard;
  EXPECT_TRUE(board->IsShown());
  WidgetArea area{};
  f.GetMainGameScreenRect(&area);
  // The board is centred across the game screen and placed a third of the way down: in an area
  // from 0 to 600 its y would be 200.
  EXPECT_EQ(board->GetX(), area.left + (area.right - area.left) / 2);
  EXPECT_EQ(board->GetY(), area.top + (area.bottom - area.top) / 3);
  f.CGameFrame::ShowSystemBoard("您已退赛！", 0xFFFFFF, 16);
  EXPECT_EQ(f.m_pSystemBoard, board);  // made once
}

TEST_F(MatchScreens, TheMatchBeginRaisesTheWindowAndHidesTheWaitingScreens) {
  RecordingFrame& f = frame();
  const port::WindowHandle window = s.app.GetFrameWnd()->handle();
  f.CGameFrame::OnMatchBegin(nullptr, 0);  // without the wait sprite: nothing
  EXPECT_EQ(s.env.backend().RaiseCount(window), 0);

  MakeWaitSprite();
  Button* signUp = MakeButton("btn_signup", f.m_pBtnSignUp);
  RecordingLabel* countdown = MakeLabel(f.m_pCountdownLabel);
  // MakeLabel leaves the label hidden, so it is shown here to make the later check mean something.
  countdown->Show();
  AddImage("animation_MatchBegin", 300, 90);
  // Clearing the list lets the check below demand that the match begin is the one event the side
  // panel hears.
  s.app.frame->side->heard.clear();
  f.CGameFrame::OnMatchBegin(nullptr, 0);
  EXPECT_EQ(s.env.backend().RaiseCount(window), 1);
  EXPECT_EQ(s.app.frame->side->Types(), std::vector<EventType>{FMSG_MATCH_BEGIN});
  EXPECT_FALSE(signUp->IsShown());
  EXPECT_FALSE(countdown->IsShown());
  ASSERT_NE(f.m_pMatchAnimation, nullptr);  // the banner plays the begin animation
  EXPECT_NE(f.m_nEffectGroup, nullptr);
  // The match-won record cuts the begin animation short (it waits behind a
  // busy queue here, and goes with it).
  ASSERT_NE(f.m_pEventQueue, nullptr);
  // With the queue busy the won record cannot take its turn, so the cleared effect group below
  // shows that the animation is cut when the record arrives, not when it is played.
  f.m_pEventQueue->SetBusy();
  const std::uint8_t won[40] = {};
  f.CGameFrame::SendEvent27(won, sizeof won);
  EXPECT_EQ(f.m_nEffectGroup, nullptr);
}

TEST_F(MatchScreens, SignUpAnswersHideTheScreensAndTellTheResult) {
  RecordingFrame& f = frame();
  Button* signUp = MakeButton("btn_signup", f.m_pBtnSignUp);
  Button* giveUp = MakeButton("btn_giveup", f.m_pBtnGiveUp);
  f.CGameFrame::OnSignUpSucceeded();
  EXPECT_FALSE(signUp->IsShown());
  EXPECT_FALSE(giveUp->IsShown());
  f.CGameFrame::OnWithdrawn();
  // The handlers are the base class's, but the boards they open are recorded by RecordingFrame.
  // Comparing the whole list also rules out further recorded calls.
  EXPECT_EQ(f.calls, (std::vector<std::string>{"board:恭喜您，报名成功！", "board:您已退赛！"}));
}

TEST_F(MatchScreens, TheEnterMatchReplyPicksItsBoard) {
  RecordingFrame& f = frame();
  SpriteObject* wait = MakeWaitSprite();
  AddImage("bit_MatchLate", 90, 60);
  wait->Hide();
  s.app.ShowMatchBoard(RSP_MATCH_LATE, nullptr, 0);
  EXPECT_TRUE(wait->IsShown());
  EXPECT_EQ(wait->GetWidth(), 90);
  // A system cancel goes to a board function of its own; with no body its recorded text is empty.
  s.app.ShowMatchBoard(RSP_MATCH_SYSTEM_CANCEL, nullptr, 0);
  EXPECT_EQ(f.calls.back(), "systemCancel:");
}

TEST_F(MatchScreens, AResultKeepsItsWordsAndTheMatchWonBannerPlays) {
  RecordingFrame& f = frame();
  AddImage("MatchResultDlg", 280, 300);
  MatchResultRecord r{};
  // The two values differ so that a mix-up of the word and the place would be noticed.
  r.resultWord = 7;
  r.place = 3;
  f.ShowMatchResult(r);
  EXPECT_EQ(s.app.m_nMatchResultWord, 7);
  EXPECT_EQ(s.app.m_nMatchResultPlace, 3);
  EXPECT_TRUE(std::find(s.app.frame->side->heard.begin(), s.app.frame->side->heard.end(),
                        Heard{FMSG_MATCH_DATA, ""}) != s.app.frame->side->heard.end());

  AddImage("animation_MatchEnd", 320, 100);
  // The banner needs no record: a null pointer is accepted.
  f.OnMatchWon(nullptr);
  ASSERT_NE(f.m_pMatchAnimation, nullptr);
  EXPECT_TRUE(f.m_pMatchAnimation->IsShown());
  EXPECT_EQ(f.m_pMatchAnimation->GetWidth(), 320);
  f.HideMatchResultBoard();
  // Hiding keeps the animation object, so the pointer can still be read here.
  EXPECT_FALSE(f.m_pMatchAnimation->IsShown());
}

// Runs the UI thread's messages until the condition holds (5 s at most).
bool Loop(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  port::QueuedMessage m;
  // The condition is tested before each message, and the wait below is limited to 10 ms so that
  // the deadline is noticed even when no message arrives.
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!port::PeekMessage(m)) {
      port::WaitMessage(10);
      continue;
    }
    // A quit message is taken off the queue but not acted on, so a client that closes does not end
    // the loop before the condition holds.
    if (m.message != port::WM_QUIT) port::DispatchMessage(m);
  }
  return done();
}

TEST(MatchSignUp, TheServerAnswersTheSignUpAndTheWithdrawWithTheirNotices) {
  struct Case {
    EventType button;
    std::uint32_t request;
    std::string board;
  };
  const Case cases[] = {{FMSG_SIGN_UP, REQ_MATCH_SIGN_UP, "board:恭喜您，报名成功！"},
                        {FMSG_WITHDRAW, REQ_MATCH_WITHDRAW, "board:您已退赛！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    port::QueuedMessage stale;
    // The message queue outlives each client, so what the previous case left is discarded before
    // the next client is made.
    while (port::PeekMessage(stale)) {
    }
    // (The answer enters the match again, which the stand-in does not
    // serve: the client then closes.)
    ServedClient client(TestSeating());
    RecordingFrame& frame = *client.app.frame;
    // The button's event starts a full round trip: the client sends its request, the server
    // answers with a notice, and the notice opens the board awaited below.
    frame.OnEvent(MakeEvent(frame.GetId(), c.button, 0, 0));
    EXPECT_TRUE(Loop([&] { return std::find(frame.calls.begin(), frame.calls.end(), c.board) != frame.calls.end(); }));
    EXPECT_TRUE(client.Received(c.request));
  }
}

}  // namespace
}  // namespace frame_test
