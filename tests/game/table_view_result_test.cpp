// The round's result: the chat lines by room and name, the choice of the OK
// or the continue box by role and series with their timers, the match's
// hold, and what a box draws.
#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "tests/game/trick_view_fixture.h"

namespace game_test {
namespace {

// Codes passed to view->Heard, which gives back the events of one code with the times they came.
constexpr EventType kReadyTick = 80000205;
constexpr EventType kNextGame = 80000170;
constexpr EventType kMatchWaitOver = 80000129;
// One distinct opaque colour per picture, so a single pixel read back from the drawn box tells
// which picture was painted there.
constexpr std::uint32_t kBoxPixel = 0xFF202020;
constexpr std::uint32_t kScoreBasePixel = 0xFF00FF00;   // green
constexpr std::uint32_t kSilverBasePixel = 0xFFFF0000;  // red

// Registers the pictures the result boxes draw and a default result in which chair 0 gains 12 and
// chair 1 loses 12. Tests alter single fields through Result() and then call the view. Host flags
// and result fields outlast a loop pass, so a case has to write the ones it depends on.
class ResultTest : public TrickViewTest {
 protected:
  ResultTest() {
    AddImage("游戏结果框", 480, 330, 1, 100, kBoxPixel);
    AddImage("结果框关闭", 20, 20, 4);
    AddImage("结果框确定", 80, 30, 4);
    AddImage("结果框继续游戏", 90, 30, 4);
    AddImage("ScoreDigit", 12, 16, 10);
    AddImage("下局基础分", 60, 20, 1, 100, kScoreBasePixel);
    AddImage("下局基础银", 60, 20, 1, 100, kSilverBasePixel);
    AddImage("图标_胜败", 40, 40, 2);
    AddImage("左上角_庄_数字_黄", 16, 16, 14);
    for (std::int32_t chair = 0; chair < 4; ++chair) host.players[chair].character = 5;
    Result().card.base.nScoreDelta[0] = 12;
    Result().card.base.nScoreDelta[1] = -12;
    Result().nConst5 = 5;
  }
  GameResult& Result() { return host.pemk.GetGameResult(); }
  // The canvas pixel as 0x00RRGGBB of the image's pixel (ARGB).
  static std::uint32_t Rgb(std::uint32_t argb) {
    // Exchanges the lowest and third bytes and drops the alpha: 0xFFFF0000 becomes 0x000000FF,
    // while 0xFF00FF00 becomes 0x0000FF00. Expected colours must pass through here before they can
    // equal a GetPixel value.
    return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
  }
};

TEST_F(ResultTest, ChatLinesByRoomNameAndChange) {
  struct Case {
    const char* what;
    std::string name1;  // chair 1's name (GBK)
    std::int32_t score1, silver1;
    bool silverRoom;
    // This is 21 minus the name's bytes and its two brackets: "bob" gives 21 - 5 = 16, 18 bytes
    // give 1, 19 give 0. The name "<c=1>x" counts as its 6 shown bytes, 21 - 8 = 13, however long
    // its quoted form is.
    std::size_t pad;     // spaces after the bracketed name
    const char* change;  // as the line shows it
  };
  const std::vector<Case> cases = {
      {"a short name is padded to 21 bytes", "bob", -12, 0, false, 16, "-12"},
      {"a change of 0 has the plus sign", "bob", 0, 0, false, 16, "+0"},
      {"a silver room still shows the score change", "bob", 30, -500, true, 16, "+30"},
      {"18 bytes: one space", std::string(18, 'n'), 5, 0, false, 1, "+5"},
      {"19 bytes or more: no padding", std::string(19, 'n'), 5, 0, false, 0, "+5"},
      {"markup in a name is quoted, the padding counts it as shown", "<c=1>x", 7, 0, false, 13, "+7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.players[1].name = c.name1;
    host.silver = c.silverRoom;
    Result().card.base.nScoreDelta[1] = c.score1;
    Result().card.base.nSilverDelta[1] = c.silver1;
    std::string chat;
    for (const std::string& text : view->ResultChatTexts(Result())) chat += text;
    const std::string heading = "\r\n <c=0><size=14>===本局结果===\r\n";
    // "[p0]" has 4 bytes, hence 17 spaces. The +12 comes from the fixture's constructor, and no
    // case changes it.
    const std::string own = " <c=255>[p0]" + std::string(17, ' ') + "<c=255>+12分\r\n";
    const std::string line1 = " <c=2302755>[" + QuoteRichText(c.name1) + "]" + std::string(c.pad, ' ') +
                              "<c=2302755>" + c.change + "分\r\n";
    EXPECT_EQ(chat.substr(0, heading.size()), heading);
    EXPECT_EQ(chat.substr(heading.size(), own.size()), own);
    EXPECT_EQ(chat.substr(heading.size() + own.size(), line1.size()), line1);
    EXPECT_EQ(chat.substr(chat.size() - 4), "\r\n\r\n");
  }
  // The expected lines use QuoteRichText themselves, so without this check the markup case would
  // also pass if quoting changed nothing.
  EXPECT_NE(QuoteRichText("<c=1>x"), "<c=1>x");
}

// Tries both ends of the range 1 to 13 and the first value beyond each. The cases share one view,
// so the 0 after the 1 also proves that a level shown earlier is replaced by -1.
TEST_F(ResultTest, TheNextLevelShowsItsFrameOnlyForALevel) {
  const struct {
    std::int32_t next, shown;
  } cases[] = {{13, 13}, {1, 1}, {0, -1}, {14, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    Result().nNextLevelRank = c.next;
    view->ShowRoundResult();
    EXPECT_EQ(view->GetShownLevels().next, c.shown);
  }
}

TEST_F(ResultTest, TheBoxFollowsTheRoleAndTheSeries) {
  struct Case {
    const char* what;
    bool lookOn;
    std::int32_t seriesOver;
    bool continueBox;
  };
  const Case cases[] = {
      {"a player while games follow: continue box and ready countdown", false, 0, true},
      {"a player after the last game: OK box", false, 1, false},
      {"an onlooker: OK box even while games follow", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.lookOn = c.lookOn;
    Result().bMatchOver = c.seriesOver;
    // The boxes are kept from case to case and are null until first made. Hiding them here makes
    // IsShown below speak for this case alone.
    if (view->m_pResultPanel) view->m_pResultPanel->Hide();
    if (view->m_pContinueBox) view->m_pContinueBox->Hide();
    // A new round stops the countdown of the case before at its next tick.
    view->m_bRoundRunning = 1;
    // Long enough for a one-second tick to come due, so the old countdown has ended before its
    // field is zeroed and the event list is emptied.
    Run(1100);
    view->m_nReadyCountdown = 0;
    view->events.clear();
    view->chat.clear();
    const std::uint32_t start = view->GetTime();
    view->ShowRoundResult();
    EXPECT_NE(view->chat.find("===本局结果==="), std::string::npos);
    SceneObject* shown = c.continueBox ? static_cast<SceneObject*>(view->m_pContinueBox) : view->m_pResultPanel;
    SceneObject* other = c.continueBox ? view->m_pResultPanel : static_cast<SceneObject*>(view->m_pContinueBox);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    // The other box may not have been made yet, which counts as not shown.
    if (other) {
      EXPECT_FALSE(other->IsShown());
    }
    // The box stands in the middle of the table, 25 pixels up.
    EXPECT_DOUBLE_EQ(shown->GetX(), 320);
    EXPECT_DOUBLE_EQ(shown->GetY(), 215);
    // The flag was set to 1 above, so 0 is the continue box's doing and 1 means the OK box left it
    // alone.
    EXPECT_EQ(view->m_bRoundRunning, c.continueBox ? 0 : 1);
    EXPECT_EQ(view->m_nReadyCountdown, c.continueBox ? 30 : 0);
    EXPECT_FALSE(view->m_pClock && view->m_pClock->IsShown());

    // Runs past both events of the continue box, the next game at 10 seconds and the ready event
    // at 12, so that one too many or one too few would show in the counts.
    Run(12100);
    const auto ready = view->Heard(kReadyTick);
    const auto next = view->Heard(kNextGame);
    ASSERT_EQ(ready.size(), c.continueBox ? 1u : 0u);
    ASSERT_EQ(next.size(), c.continueBox ? 1u : 0u);
    if (c.continueBox) {
      EXPECT_NEAR(static_cast<double>(ready[0].time - start), 12000, 60);
      EXPECT_NEAR(static_cast<double>(next[0].time - start), 10000, 60);
      EXPECT_EQ(view->m_pContinueCountNumber->GetValue(), 0);
    }
    EXPECT_TRUE(view->Heard(kMatchWaitOver).empty());
  }
  // Each box was made once and kept.
  EXPECT_NE(view->m_pResultButton, nullptr);
  EXPECT_NE(view->m_pContinueButton, nullptr);
}

// The hold is nConst5 in seconds, limited to 0 through 60: 5 gives 5000 ms, 100000 gives 60000 and
// -3 gives 0. A hold of 0 still sends its one event, whereas an onlooker or a replay gets none.
TEST_F(ResultTest, AMatchHoldsTheQueueForTheResultsSecondsAtMostAMinute) {
  struct Case {
    std::int32_t hold;
    bool lookOn, replay;
    std::int32_t expectMs;  // -1: no hold
  };
  const Case cases[] = {{5, false, false, 5000}, {100000, false, false, 60000}, {-3, false, false, 0},
                        {5, true, false, -1},    {5, false, true, -1}};
  host.match = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    host.lookOn = c.lookOn;
    host.replay = c.replay;
    Result().nConst5 = c.hold;
    // With the series over a player gets the OK box, so no continue countdown starts the next game
    // during the long run below.
    Result().bMatchOver = 1;
    view->events.clear();
    const std::uint32_t start = view->GetTime();
    view->ShowRoundResult();
    // One second beyond the longest hold, so a missing event is really missing and no hold reaches
    // into the next case.
    Run(61000);
    const auto over = view->Heard(kMatchWaitOver);
    ASSERT_EQ(over.size(), c.expectMs < 0 ? 0u : 1u);
    if (c.expectMs >= 0) {
      EXPECT_NEAR(static_cast<double>(over[0].time - start), c.expectMs, 60);
    }
  }
}

TEST_F(ResultTest, TheBoxShowsTheBaseOfItsRoomAndItsColumnFitsTheBonus) {
  struct Case {
    const char* what;
    bool silver;
    std::int32_t bonus, multiple, points;
    std::int32_t column;  // the text column's left edge
    std::uint32_t basePixel;
    const char* sound;
  };
  const Case cases[] = {
      {"score room, no bonus", false, 0, 0, 0, 46, kScoreBasePixel, "Snd_BankerWin"},
      {"silver room", true, 0, 0, 0, 46, kSilverBasePixel, "Snd_BankerWin"},
      {"a bottom bonus of 20 x 2 widens the column", false, 1, 2, 20, 32, kScoreBasePixel, "Snd_lose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.silver = c.silver;
    Result().bMatchOver = 1;
    Result().card.bBottomToDefenders = c.bonus;
    Result().card.nBottomMultiplier = c.multiple;
    Result().card.nBottomPoints = c.points;
    // A change of 0 is not a win: the bonus case expects the losing sound.
    Result().card.base.nScoreDelta[0] = c.bonus ? 0 : 12;  // the own change decides the sound
    view->sounds.clear();
    view->ShowResultBox();
    auto* box = dynamic_cast<CanvasObject*>(view->m_pResultPanel);
    ASSERT_NE(box, nullptr);
    // The next base's picture at (column - 3, 240), 60 x 20.
    EXPECT_EQ(box->GetPixel(c.column - 3 + 1, 241), Rgb(c.basePixel));
    EXPECT_EQ(box->GetPixel(c.column - 3 + 58, 258), Rgb(c.basePixel));
    EXPECT_EQ(box->GetPixel(c.column - 3 - 2, 241), Rgb(kBoxPixel));
    EXPECT_EQ(view->Sounds(c.sound), 1);
  }
  // The avatars sit beside the rows: the own chair first, then the partner.
  for (std::int32_t k = 0; k < 2; ++k) {
    const std::int32_t chair = k == 0 ? 0 : 2;
    CanvasObject* avatar = view->m_apResultAvatars[chair];
    ASSERT_NE(avatar, nullptr);
    // Places are expected relative to the box's left and top: chair 0 at 95 down, its partner
    // chair 2 one row of 40 lower at 135.
    EXPECT_DOUBLE_EQ(avatar->GetX(), view->m_pResultPanel->GetLeft() + 207);
    EXPECT_DOUBLE_EQ(avatar->GetY(), view->m_pResultPanel->GetTop() + 95 + 40 * k);
    EXPECT_TRUE(avatar->IsShown());
  }
}

}  // namespace
}  // namespace game_test
