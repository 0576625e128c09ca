// The tournament list: reading any ranking record within its bounds, the
// row styles, the rank numbers' places and their counting on the fake
// clock, the one-second clock (never two ticks at once, resumable,
// stoppable), the progress line and the match name's size, and the
// ranking's menu: details, call (not in random-table rooms, only for
// players at the table) and copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/menu_list.h"
#include "fake_list_host.h"
#include "panels/match_player_list.h"
#include "panels/match_ranking.h"
#include "panels/tournament_list.h"
#include "testing/fake_clipboard.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace widget_test {
namespace {

using panels_test::FakeListHost;
using panels_test::MakeUser;
using ::testing::ElementsAre;

// Every field not set here stays zero because the record is value-initialised. Together with the
// size minus one in strncpy, that keeps the last byte of the name zero, so a name that is too long
// is cut but still ends. The score falls as the rank number rises: rank 4 gives 96.
MatchRankRecord Row(std::int32_t id, std::int32_t rank, const char* name, std::int32_t status = 0,
                    std::int32_t out = 0) {
  MatchRankRecord r{};
  r.userId = id;
  r.rank = rank;
  r.score = 100 - rank;
  r.status = status;
  r.out = out;
  std::strncpy(r.userName, name, sizeof r.userName - 1);
  return r;
}

// Builds the ranking as raw bytes, the header first and the rows straight behind it, the layout
// the bar reads back in RefreshRanking. The old content is cleared first, so rows of an earlier,
// longer ranking cannot linger. Nothing here checks the number of rows, so a caller must not pass
// more than a MatchRanking has room for.
void SetRanking(MatchRanking& ranking, const std::vector<MatchRankRecord>& rows, std::int32_t remaining,
                std::int32_t promoted = 0, bool promotion = false) {
  ranking = MatchRanking{};
  MatchRankHeader header{0, static_cast<std::int32_t>(rows.size()), promoted, remaining, 0, promotion ? 1 : 0};
  std::memcpy(&ranking, &header, sizeof header);
  // An empty vector may hand out a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!rows.empty())
    std::memcpy(reinterpret_cast<std::uint8_t*>(&ranking) + sizeof header, rows.data(), rows.size() * sizeof rows[0]);
}

// The row count read is the smallest of the count named, the 100 rows a ranking holds and the
// whole rows really present, and never below zero. The promoted count is then held between zero
// and the rows read, so 9 promoted of 3 rows becomes 3.
TEST(ReadMatchRanking, HoldsEveryCountToTheRecord) {
  struct Case {
    const char* what;
    std::size_t rowsHeld;  // whole rows in the record after the header
    std::int32_t count, promoted;
    // Bytes of an unfinished row: 2 rows and 40 bytes are 168 bytes, and 168 / 64 still gives 2
    // rows.
    std::size_t extraBytes;
    bool ok;
    std::size_t rows;
    std::int32_t promotedRead;
  };
  const Case cases[] = {
      {"as the server sent it", 3, 3, 2, 0, true, 3, 2},
      {"more rows named than a ranking holds", 100, 150, 0, 0, true, 100, 0},
      {"more rows named than sent", 2, 5, 0, 40, true, 2, 0},
      {"a negative count", 3, -7, 0, 0, true, 0, 0},
      {"more promoted than rows", 3, 3, 9, 0, true, 3, 3},
      {"a negative promoted count", 3, 3, -1, 0, true, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer has exactly the size under test, so a reader trusting the named count would run
    // past its end.
    std::vector<std::uint8_t> bytes(sizeof(MatchRankHeader) + c.rowsHeld * 64 + c.extraBytes, 0);
    MatchRankHeader header{0, c.count, c.promoted, 9, 0, 1};
    std::memcpy(bytes.data(), &header, sizeof header);
    // The low byte of each row's user id is set to its position plus one. Reading back 1, 2, 3
    // shows that the rows start right behind the header and lie 64 bytes apart. At most 100 rows
    // are used, so the number fits the byte.
    for (std::size_t i = 0; i < c.rowsHeld; ++i) bytes[sizeof header + i * 64] = static_cast<std::uint8_t>(i + 1);
    MatchRankView view;
    EXPECT_EQ(ReadMatchRanking(bytes.data(), bytes.size(), view), c.ok);
    EXPECT_EQ(view.rows.size(), c.rows);
    EXPECT_EQ(view.promotedCount, c.promotedRead);
    for (std::size_t i = 0; i < view.rows.size(); ++i) EXPECT_EQ(view.rows[i].userId, static_cast<std::int32_t>(i + 1));
  }
  MatchRankView view;
  // One byte less than the 24-byte header. The null record below is refused although its stated
  // length would be enough.
  std::uint8_t shortRecord[23] = {};
  EXPECT_FALSE(ReadMatchRanking(shortRecord, sizeof shortRecord, view));
  EXPECT_FALSE(ReadMatchRanking(nullptr, 100, view));
  // A name filling its field ends inside it.
  std::vector<std::uint8_t> bytes(24 + 64, 'x');
  // Only the header is overwritten; the row stays full of 'x', so its name has no end of its own
  // and the reader has to put one there.
  MatchRankHeader header{0, 1, 0, 1, 0, 0};
  std::memcpy(bytes.data(), &header, sizeof header);
  ASSERT_TRUE(ReadMatchRanking(bytes.data(), bytes.size(), view));
  EXPECT_EQ(std::strlen(view.rows[0].userName), 31u);
}

// The first row has style 5 whatever else holds. Behind it two pairs alternate by index: promoted
// rows take 2 when odd and 1 when even, the others 4 when odd and 3 when even. With 4 promoted,
// indexes 1 to 3 give 2, 1, 2 and index 4 starts the plain pair with 3.
TEST(MatchRowStyle, FirstRowThenPromotedThenTheRest) {
  MatchRankView view;
  view.rows.resize(7);
  view.promotedCount = 4;
  std::vector<std::int32_t> styles;
  view.promotion = true;
  for (std::int32_t i = 0; i < 7; ++i) styles.push_back(MatchRowStyle(view, i));
  EXPECT_THAT(styles, ElementsAre(5, 2, 1, 2, 3, 4, 3));
  styles.clear();
  // The promoted count is still 4 here, so the flag alone turns the promoted styles off.
  view.promotion = false;
  for (std::int32_t i = 0; i < 4; ++i) styles.push_back(MatchRowStyle(view, i));
  EXPECT_THAT(styles, ElementsAre(5, 4, 3, 4));
}

// The game shown is the one after those played, so 4 played gives 05. The time splits as 3725 = 1
// x 3600 + 2 x 60 + 5, each part padded to two digits. Without an own record the game part is left
// out and the line starts with more spaces.
TEST(MatchProgressLine, NamesTheGameForPlayersOnly) {
  MatchPlayerRecord own{};
  own.played = 4;
  EXPECT_EQ(MatchProgressLine(3725, &own),
            " <rgb=115,226,149>总第<rgb=198,255,10> 05 <rgb=115,226,149>局   比赛进行:<rgb=198,255,10>01小时02分05秒");
  EXPECT_EQ(MatchProgressLine(59, nullptr), "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>00小时00分59秒");
}

// The values agree with 30 pixels kept free, the rest divided by the length, and a limit of 16:
// (250 - 30) / 20 = 11, while 220 / 12 = 18 is cut to 16. A length of zero gives 0, as does a
// canvas of 30 pixels or less; 31 pixels leave 1 for a single character.
TEST(MatchNameUnit, ShrinksToTheCanvasAndNeverDividesByNothing) {
  struct Case {
    std::int32_t width;
    std::size_t length;
    std::int32_t unit;
  };
  const Case cases[] = {{250, 20, 11}, {250, 12, 16}, {250, 0, 0}, {20, 5, 0}, {30, 1, 0}, {31, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(MatchNameUnit(c.width, c.length), c.unit) << c.width << " " << c.length;
}

// The bar: 250 x 400 centred on (160, 240): left 35, top 40.
class TournamentListTest : public WidgetTest {
 protected:
  // The panel is registered before any test makes a bar, as the own figure's click is addressed to
  // it. Users 1 and 3 sit at chairs 0 and 2; the menu test relies on user 50 not being seated.
  TournamentListTest() {
    AddImage("SystemMatchListBar", 250, 400);
    AddImage("digitUserRank", 10, 12, 10);
    AddImage("digitUserRest", 10, 12, 10);
    AddImage("bitDivision", 20, 20);
    AddImage("MatchListBlock", 200, 20, 5);
    panel_ = Register(new ProbeWidget);
    panel_->SetName("SubSystem");
    host_.Seat(MakeUser(1, "me", 0));
    host_.Seat(MakeUser(3, "three", 2));
  }
  CMatchListBar* MakeBar() {
    auto* bar = Register(new CMatchListBar(&host_));
    ShowAt(bar, 160, 240);
    bar->LayoutChildren();
    return bar;
  }
  // The rows in the list, in order.
  static std::vector<CMatchListBlock*> Rows(const CMatchPlayerList& list) {
    // Elements without the object flag are passed over before their object id is read, and the
    // cast drops objects that are not rows.
    std::vector<CMatchListBlock*> rows;
    for (RichTextElement* e = list.FirstElement(); e; e = e->next)
      if (e->flags & RTE_OBJECT)
        if (auto* row = dynamic_cast<CMatchListBlock*>(list.FindObjectById(e->content.objectId))) rows.push_back(row);
    return rows;
  }
  // Runs the engine for `ms` in steps of 10 ms.
  void Run(std::uint32_t ms) {
    // A time that is no multiple of 10 is rounded up: 3050 ms makes 305 ticks, 3055 ms makes 306.
    for (std::uint32_t t = 0; t < ms; t += 10) Tick(10);
  }

  FakeListHost host_;
  ProbeWidget* panel_ = nullptr;
};

// One bar goes through all cases in turn, so each refresh must also hide what the case before had
// shown. The last case follows the one with all three numbers and proves that.
TEST_F(TournamentListTest, RankNumbersShowByTheFirstRow) {
  CMatchListBar* bar = MakeBar();
  struct Case {
    const char* what;
    std::vector<MatchRankRecord> rows;
    std::int32_t remaining;
    bool rank, badge, rest;
    double rankY;  // the numbers align their digits themselves about the point given
  };
  const std::vector<Case> cases = {
      {"no rows", {}, 5, false, false, false, 0},
      {"a special status: the rank alone", {Row(1, 4, "me", -2)}, 5, true, false, false, 40 + 125},
      {"running: all three", {Row(1, 4, "me"), Row(3, 5, "three")}, 5, true, true, true, 40 + 115},
      {"nobody remaining", {Row(1, 4, "me")}, 0, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRanking(host_.ranking, c.rows, c.remaining);
    bar->RefreshRanking();
    EXPECT_EQ(bar->GetRankNumber()->IsShown() != 0, c.rank);
    EXPECT_EQ(bar->GetBadge()->IsShown() != 0, c.badge);
    EXPECT_EQ(bar->GetRestNumber()->IsShown() != 0, c.rest);
    // A hidden number has no expected place; the zero in the table is only a filler.
    if (c.rank) {
      EXPECT_EQ(bar->GetRankNumber()->GetY(), c.rankY);
    }
    if (c.badge) {
      EXPECT_EQ(bar->GetBadge()->GetX(), 35 + 178);
      EXPECT_EQ(bar->GetBadge()->GetY(), 40 + 125);
      EXPECT_EQ(bar->GetRestNumber()->GetY(), 40 + 127);
    }
    // The list does not follow the numbers: with nobody remaining they are hidden, but the one row
    // is still listed.
    EXPECT_EQ(Rows(*bar->GetPlayerList()).size(), c.rows.size());
  }
}

TEST_F(TournamentListTest, TheOwnRankCountsToItsNewValueInFifths) {
  CMatchListBar* bar = MakeBar();
  ImageNumber* rank = bar->GetRankNumber();
  std::vector<std::int32_t> seen;
  // Sets a new own rank and returns each different value shown on the way to it. The 200 ticks are
  // a limit of two seconds, so a count that gets stuck fails the comparison instead of hanging the
  // test.
  auto countTo = [&](std::int32_t target) {
    SetRanking(host_.ranking, {Row(1, target, "me")}, 30);
    bar->RefreshRanking();
    seen.clear();
    std::int32_t last = rank->GetValue();
    for (int i = 0; i < 200 && rank->GetValue() != target; ++i) {
      Tick(10);
      if (rank->GetValue() != last) seen.push_back(last = rank->GetValue());
    }
    return seen;
  };
  // Only brings the number to a known start; the values on the way are not checked.
  countTo(12);
  EXPECT_THAT(countTo(10), ElementsAre(11, 10));  // 2 / 5 = 0, made 1
  // The step is fixed when the count starts: 30 / 5 = 6, five times. Worked out anew from the
  // distance left, the second step would be 24 / 5 = 4 and show 20 instead of 22.
  EXPECT_THAT(countTo(40), ElementsAre(16, 22, 28, 34, 40));
  EXPECT_THAT(countTo(10), ElementsAre(34, 28, 22, 16, 10));
  EXPECT_EQ(bar->GetRestNumber()->GetValue(), 30);
}

TEST_F(TournamentListTest, TheClockTicksOnceASecondAndCanAlwaysBeStopped) {
  CMatchListBar* bar = MakeBar();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::uint32_t runMs;
    std::uint32_t elapsed;
  };
  // The steps share one bar and each begins in the state the last one left, so their order
  // matters. A second tick task left running would show up in the sum, as 4 instead of 2 after the
  // restart.
  const std::vector<Step> steps = {
      {"started", [bar] { bar->StartClock(); }, 3000, 3},
      {"started again: from 0, one tick only", [bar] { bar->StartClock(); }, 2000, 2},
      {"resumed while running: still one tick",
       [this, bar] {
         // A negative match clock counts the seconds since the start: 100 are taken over and one
         // tick makes 101.
         host_.matchClock = -100;
         bar->ResumeClock();
       },
       1000, 101},
      {"stopped", [bar] { bar->StopClock(); }, 3000, 101},
      {"resumed before the start: nothing",
       [this, bar] {
         // A positive clock means the match has not begun, so the elapsed time keeps its old 101
         // and no tick starts.
         host_.matchClock = 50;
         bar->ResumeClock();
       },
       2000, 101},
      {"resumed after the start",
       [this, bar] {
         host_.matchClock = -3720;
         bar->ResumeClock();
       },
       5000, 3725},
      {"stopped again", [bar] { bar->StopClock(); }, 2000, 3725},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Run(s.runMs + 50);  // a new tick task starts at the next effect run
    EXPECT_EQ(bar->GetElapsed(), s.elapsed);
  }
  // Stopping also gives up the key of the tick task, not just the counting.
  EXPECT_EQ(bar->GetTickKey(), 0u);
}

TEST_F(TournamentListTest, TheRankingMenuActsOnTheSelectedRow) {
  CMatchListBar* bar = MakeBar();
  SetRanking(host_.ranking, {Row(1, 1, "me"), Row(3, 2, "three"), Row(50, 3, "gone", 0, 1)}, 3);
  bar->RefreshRanking();
  CMatchPlayerList* list = bar->GetPlayerList();
  const std::vector<CMatchListBlock*> rows = Rows(*list);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->GetStyle(), 5);
  EXPECT_EQ(rows[2]->GetUserName(), "gone");
  // Hands the event straight to the list, without the mouse. Row events carry the row's id; menu
  // commands carry 0 and act on the row last selected.
  auto send = [list](EventType type, const CMatchListBlock* row) {
    list->OnEvent(MakeEvent(list->GetId(), type, row ? row->GetId() : 0, 0));
  };
  auto* call = dynamic_cast<MenuListItem*>(list->FindObjectByName(CMatchPlayerList::kCallItemName));
  ASSERT_NE(call, nullptr);

  // Hover highlights a row while the mouse is over it.
  send(CMatchPlayerList::kRowEnter, rows[1]);
  EXPECT_TRUE(rows[1]->IsHighlighted());
  send(CMatchPlayerList::kRowLeave, rows[1]);
  EXPECT_FALSE(rows[1]->IsHighlighted());

  // A left click asks for the details.
  send(CMatchPlayerList::kRowLeft, rows[1]);
  EXPECT_THAT(host_.detailRequests, ElementsAre(3));
  EXPECT_FALSE(list->GetPopup()->IsShown());

  // A player who left the table cannot be called.
  send(CMatchPlayerList::kRowRight, rows[2]);
  EXPECT_TRUE(list->GetPopup()->IsShown());
  EXPECT_FALSE(call->IsInputEnabled());
  // Opening the menu on another row sets the call item anew, so the block from the row before does
  // not stick.
  send(CMatchPlayerList::kRowRight, rows[1]);
  EXPECT_TRUE(call->IsInputEnabled());
  EXPECT_EQ(list->GetPopup()->GetY(), rows[1]->GetY());
  EXPECT_EQ(list->GetPopup()->GetRight(), 160 + 238 / 2 - 20);  // 20 pixels inside the list's right edge

  // Random tables: the call does nothing and the menu stays open.
  host_.randomRoom = true;
  send(CMatchPlayerList::kCallPlayer, nullptr);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(list->GetPopup()->IsShown());
  host_.randomRoom = false;
  send(CMatchPlayerList::kCallPlayer, nullptr);
  EXPECT_THAT(host_.calls, ElementsAre(3));
  // The notice names the chair, not the user id: user 3 sits at chair 2.
  ASSERT_EQ(host_.callNotices.size(), 1u);
  EXPECT_EQ(host_.callNotices[0].calledChair, 2);
  EXPECT_FALSE(list->GetPopup()->IsShown());

  ksl_testing::FakeClipboard clipboard;
  port::ScopedClipboard scope(clipboard);
  send(CMatchPlayerList::kRowRight, rows[1]);
  send(CMatchPlayerList::kCopyName, nullptr);
  EXPECT_THAT(clipboard.copies, ElementsAre("three"));
  // Copying has not dropped the selection, so the details asked for are again those of user 3.
  send(CMatchPlayerList::kDetails, nullptr);
  EXPECT_THAT(host_.detailRequests, ElementsAre(3, 3));

  // After a refresh no row is selected: the commands only close the menu.
  send(CMatchPlayerList::kRowRight, rows[1]);
  // The pointers in rows were taken before this refresh and are not used after it.
  bar->RefreshRanking();
  send(CMatchPlayerList::kCallPlayer, nullptr);
  send(CMatchPlayerList::kDetails, nullptr);
  EXPECT_EQ(host_.calls.size(), 1u);
  EXPECT_EQ(host_.detailRequests.size(), 2u);
  EXPECT_FALSE(list->GetPopup()->IsShown());
}

// The press is subscribed for the panel's id, so the panel and not the bar receives it. For the
// hover only the presence of a subscription is checked.
TEST_F(TournamentListTest, TheOwnFigureAsksThePanelForTheOwnDetails) {
  CMatchListBar* bar = MakeBar();
  const EventRecord* press = bar->GetFigureCanvas()->HasSubscription(EV_LBUTTON_DOWN);
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->target, panel_->GetId());
  EXPECT_EQ(press->type, CMatchListBar::kAskUserDetail);
  EXPECT_EQ(press->param1, 1u);
  EXPECT_NE(bar->GetFigureCanvas()->HasSubscription(EV_MOUSE_HOVER), nullptr);
}

}  // namespace
}  // namespace widget_test
