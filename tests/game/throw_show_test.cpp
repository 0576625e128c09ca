// Announced throws shown one after the other through the view's queue on
// the fake clock: the trick state, the cards taken from the hand onto the
// table in display order, the shape animations, the turn passed on (the own
// last cards thrown by themselves, never for an onlooker), the trick's end
// keeping the queue busy; hostile records refused and bad indexes reported
// without stalling the queue; the sound and word of each throw.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine_log.h"
#include "game/throw_voices.h"
#include "tests/game/throw_fixture.h"

namespace throw_test {
namespace {

class ThrowShowTest : public ThrowTest {
 protected:
  ThrowShowTest() {
    AddImage("dun", 40, 40, 3);
    AddImage("sister", 40, 40, 3);
    AddImage("mosquito", 40, 20, 1);
    view->m_pAnimDun = Sprite("dun");
    view->m_pAnimSisterPair = Sprite("sister");
    view->m_pAnimMosquito = Sprite("mosquito");
    view->m_pScoreNumber = Register(new ImageNumber);
    view->m_pScoreNumber->Show();
    // Hands of every chair; the others' cards face down.
    DealTo(0, {Card(kDiamonds, 3), Card(kClubs, 3), Card(kHearts, 6)}, 0);
    DealTo(1, {Card(kDiamonds, 4), Card(kClubs, 8), Card(kHearts, 9)}, 10);
    DealTo(kOwnChair, {Card(kDiamonds, 9), Card(kClubs, 9), Card(kHearts, 12)}, 20);
    DealTo(3, {Card(kDiamonds, 13), Card(kClubs, 10), Card(kHearts, 13)}, 30);
  }
  SpriteObject* Sprite(const char* image) {
    auto* sprite = Register(new SpriteObject);
    ImageInfo info = Image(image);
    sprite->SetImage(info, 1);
    sprite->Hide();
    return sprite;
  }
  // The objects in the trick of a chair, by their place in the throw.
  std::vector<CCardGroup*> TrickCards(std::int32_t chair) {
    std::vector<CCardGroup*> cards;
    for (CCardGroup* card : view->m_pCards)
      if (card && card->m_nPlace == CP_TRICK && card->m_nChair == chair) cards.push_back(card);
    std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->m_nIndex < b->m_nIndex; });
    return cards;
  }
  // Their ids; with `faces`, the card of either deck (id mod 54).
  std::vector<std::int32_t> TrickOf(std::int32_t chair, bool faces = false) {
    std::vector<std::int32_t> ids;
    for (const CCardGroup* card : TrickCards(chair)) ids.push_back(faces ? card->m_nCardId % 54 : card->m_nCardId);
    return ids;
  }
  void Run(int ticks = 6) {
    for (int i = 0; i < ticks; ++i) Tick(11);
  }
};

TEST_F(ThrowShowTest, ThrowsAnnouncedTogetherAreShownOneAfterTheOther) {
  Notify(Announced(3, 0, {Card(kDiamonds, 13)}, 0, 18));
  Notify(Announced(0, 1, {Card(kDiamonds, 3)}, 1, 17));
  Notify(Announced(1, 2, {Card(kDiamonds, 4)}, kOwnChair, 16));
  Notify(Announced(kOwnChair, 3, {Card(kDiamonds, 9)}, 3, 0, true, 10));
  // The first is posted; the others wait for it.
  EXPECT_EQ(view->m_pEventQueue->QueuedCount(), 3u);
  Tick(11);
  EXPECT_EQ(view->shown, (std::vector<std::int32_t>{3}));
  Run();
  EXPECT_EQ(view->shown, (std::vector<std::int32_t>{3, 0, 1, kOwnChair}));
  // The turn passed after each throw that did not end the trick.
  EXPECT_EQ(view->turns, (std::vector<ThrowTestView::Pair>{{0, 18}, {1, 17}, {kOwnChair, 16}}));
  EXPECT_EQ(view->preselections, 1);
  EXPECT_GE(view->followTips, 1);  // the turn controls may show it too
  EXPECT_EQ(view->m_nBottomTipCount, 1);
  // The trick's end: clock hidden, the winner and points handed on, the
  // queue kept busy for the end's chain; a later throw waits.
  EXPECT_EQ(view->trickEnds, (std::vector<ThrowTestView::Pair>{{3, 10}}));
  EXPECT_TRUE(view->m_pEventQueue->IsBusy());
  EXPECT_FALSE(view->m_pClock->IsShown());
  Notify(Announced(3, 0, {Card(kClubs, 10)}, 0));
  Run();
  EXPECT_EQ(view->shown.size(), 4u);
  EXPECT_EQ(view->m_pEventQueue->QueuedCount(), 1u);
  // The trick state: a complete trick's first chair reset, the next throw a lead.
  const BoutState& bout = Table().bout;
  EXPECT_EQ(bout.nTrickOrder[0], -1);
  EXPECT_EQ(bout.nTrickOrder[3], kOwnChair);
  EXPECT_EQ(bout.nLeadSuit, -1);
  EXPECT_EQ(bout.nThrowCount, 3);
  for (std::int32_t chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(TrickOf(chair).size(), 1u) << chair;
    EXPECT_EQ(view->CountCards(chair, CP_HAND), 2) << chair;
  }
  // Every thrown card offered to the trick's points; the own hand re-sorted.
  EXPECT_EQ(view->captured.size(), 4u);
  EXPECT_EQ(view->arranged, 1);
  // The end's chain adds the points and releases the queue later.
  view->AddTrickPoints(3, 10);
  EXPECT_EQ(Table().chairs[3].nPoints, 10);
  EXPECT_EQ(view->gains, (std::vector<ThrowTestView::Pair>{{view->GetSeat(3), 10}}));
  view->m_pEventQueue->RunNext();
  Run();
  EXPECT_EQ(view->shown.size(), 5u);
}

TEST_F(ThrowShowTest, ALeadSetsTheLeadSuitAndResetsTheTrickPoints) {
  view->m_pScoreNumber->SetValue(25);
  Notify(Announced(3, 0, {Card(kHearts, 13)}, 0));
  Run();
  EXPECT_FALSE(view->m_pScoreNumber->IsShown());
  EXPECT_EQ(Table().bout.nLeadSuit, kHearts);
  EXPECT_EQ(Table().bout.nTrickOrder[0], 3);
  EXPECT_EQ(Table().bout.throws[0].nCards[0], Card(kHearts, 13));
  EXPECT_EQ(Table().bout.throws[0].nCards[1], -1);
}

// The points lying in the trick count up in the table's corner; a lead that
// comes while they still count hides them, and the next trick's points count
// up from nothing, never down from what the trick before reached.
TEST_F(ThrowShowTest, ALeadStopsTheCountOfTheTrickBefore) {
  Table().bout.nTrickPoints = 40;
  Table().bout.nTrickPointCount = 4;
  view->ShowCapturedPoints();
  Tick(100);
  Tick(100);
  ASSERT_GT(view->m_pScoreNumber->GetValue(), 0);
  ASSERT_LT(view->m_pScoreNumber->GetValue(), 40) << "still counting";
  Notify(Announced(3, 0, {Card(kHearts, 13)}, 0));
  for (int i = 0; i < 12; ++i) Tick(100);
  EXPECT_FALSE(view->m_pScoreNumber->IsShown());
  EXPECT_LT(view->m_pScoreNumber->GetValue(), 10) << "the count of the trick before went on";

  Table().bout.nTrickPoints = 10;
  Table().bout.nTrickPointCount = 1;
  view->ShowCapturedPoints();
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 6; ++i) {
    Tick(100);
    seen.push_back(view->m_pScoreNumber->GetValue());
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
  EXPECT_LE(seen.front(), 5);
  EXPECT_EQ(seen.back(), 10);
  EXPECT_TRUE(view->m_pScoreNumber->IsShown());
}

TEST_F(ThrowShowTest, BadIndexesAndChairsAreReportedAndTheQueueGoesOn) {
  const struct {
    std::int32_t chair, index;
    std::string line;
  } cases[] = {{0, 4, "错误的出牌序位 throwcnt=4\r\n"},
               {0, -1, "错误的出牌序位 throwcnt=-1\r\n"},
               {9, 1, "错误的出牌序位 throwcnt=1\r\n"}};
  for (const auto& c : cases) Notify(Announced(c.chair, c.index, {Card(kDiamonds, 3)}, 1));
  Notify(Announced(0, 1, {Card(kDiamonds, 3)}, 1));
  Run(10);
  ASSERT_EQ(view->chat.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(view->chat[i], cases[i].line);
  EXPECT_EQ(view->shown.size(), 4u);
  EXPECT_FALSE(view->m_pEventQueue->IsBusy());
  EXPECT_EQ(TrickOf(0), (std::vector<std::int32_t>{Card(kDiamonds, 3)}));
}

TEST_F(ThrowShowTest, HostileRecordsAreRefusedBeforeTheyAreQueued) {
  CardsThrow record = Announced(0, 1, {Card(kDiamonds, 3)}, 1);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  const struct {
    const char* name;
    std::int32_t count, length;
  } cases[] = {{"shorter than the header", 1, 111},
               {"negative count", -1, 116},
               {"count above the card places", 65, 368},
               {"count longer than the record", 2, 116}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record.block.nCount = c.count;
    view->OnThrow(bytes, c.length);
  }
  view->OnThrow(nullptr, 200);
  Run();
  EXPECT_TRUE(view->shown.empty());
  EXPECT_NE(RunLog().find("throw notice of 111 bytes refused"), std::string::npos);
  // A record longer than its cards is taken: only its cards are copied.
  record.block.nCount = 1;
  record.block.nCards[1] = Card(kClubs, 3);
  view->OnThrow(bytes, 200);
  Run();
  EXPECT_EQ(view->shown.size(), 1u);
  EXPECT_EQ(Table().bout.throws[1].nCount, 1);
  EXPECT_EQ(Table().bout.throws[1].nCards[1], -1);
}

TEST_F(ThrowShowTest, StraightsShowInRankOrderAndShapesAnimateAtTheMiddleCard) {
  const struct {
    const char* name;
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> shown;  // by place in the throw
    EventType end;  // 0: no animation
  } cases[] = {
      // As the server may announce it: the display takes the kind given.
      {"a straight from the ace", {Card(kDiamonds, 14), Card(kDiamonds, 3), Card(kDiamonds, 2), Card(kDiamonds, 5),
        Card(kDiamonds, 4)},
       {Card(kDiamonds, 5), Card(kDiamonds, 4), Card(kDiamonds, 3), Card(kDiamonds, 2), Card(kDiamonds, 14)},
       CPeMkTableView::VIEWEV_MOSQUITO_DONE},
      {"a straight to the ace", {Card(kClubs, 10), Card(kClubs, 14), Card(kClubs, 12), Card(kClubs, 13),
        Card(kClubs, 11)},
       {Card(kClubs, 14), Card(kClubs, 13), Card(kClubs, 12), Card(kClubs, 11), Card(kClubs, 10)},
       CPeMkTableView::VIEWEV_MOSQUITO_DONE},
      {"a pair run", {Card(kHearts, 7), Card(kHearts, 8), Card(kHearts, 7, true), Card(kHearts, 8, true)},
       {Card(kHearts, 8), Card(kHearts, 8, true), Card(kHearts, 7), Card(kHearts, 7, true)},
       CPeMkTableView::VIEWEV_SISTER_PAIR_DONE},
      {"a four-suit set", {Card(kDiamonds, 8), Card(kClubs, 8), Card(kHearts, 8), Card(kSpades, 8)}, {},
       CPeMkTableView::VIEWEV_DUN_DONE},
      {"a pair", {Card(kHearts, 9), Card(kHearts, 9, true)}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (CCardGroup* card : view->m_pCards)
      if (card) card->m_nPlace = CP_DECK;
    DealTo(0, c.ids, 40);
    view->animationEnds.clear();
    const bool straight = c.end == CPeMkTableView::VIEWEV_MOSQUITO_DONE;
    Notify(Announced(0, 0, c.ids, 1, 20, false, 0, straight ? SHAPE_STRAIGHT : 0));
    Tick(11);
    const std::vector<CCardGroup*> trick = TrickCards(0);
    if (!c.shown.empty()) {
      std::vector<std::int32_t> faces;
      for (std::int32_t id : c.shown) faces.push_back(id % 54);
      EXPECT_EQ(TrickOf(0, true), faces);
    }
    EXPECT_EQ(trick.size(), c.ids.size());
    SpriteObject* sprite = c.end == CPeMkTableView::VIEWEV_MOSQUITO_DONE  ? view->m_pAnimMosquito
                           : c.end == CPeMkTableView::VIEWEV_SISTER_PAIR_DONE ? view->m_pAnimSisterPair
                           : c.end == CPeMkTableView::VIEWEV_DUN_DONE         ? view->m_pAnimDun
                                                                               : nullptr;
    for (SpriteObject* s : {view->m_pAnimDun, view->m_pAnimSisterPair, view->m_pAnimMosquito})
      EXPECT_EQ(s->IsShown() != 0, s == sprite);
    if (sprite) {
      // Played at the middle card (the straight sweeps from its right).
      const CCardGroup* middle = trick[trick.size() / 2];
      const double dx = sprite == view->m_pAnimMosquito ? 640 / 5 : 0;
      EXPECT_NEAR(sprite->GetY(), static_cast<std::int32_t>(middle->GetY()), 0.5);
      EXPECT_LE(sprite->GetX(), static_cast<std::int32_t>(middle->GetX()) + dx);
      Run(200);
      EXPECT_EQ(view->animationEnds, (std::vector<EventType>{c.end}));
      EXPECT_FALSE(sprite->IsShown());
    }
  }
}

TEST_F(ThrowShowTest, TheOwnLastCardsGoByThemselvesButNeverForAnOnlooker) {
  for (bool onlooker : {false, true}) {
    SCOPED_TRACE(onlooker ? "onlooker" : "player");
    host.lookOn = onlooker;
    connection.requests.clear();
    view->pauses.clear();
    view->preselections = 0;
    for (CCardGroup* card : view->m_pCards)
      if (card) card->m_nPlace = CP_DECK;
    DealTo(1, {Card(kDiamonds, 4)}, 10);
    DealTo(kOwnChair, {Card(kClubs, 6), Card(kHearts, 12)}, 20);
    // The chair after the own one holds nothing more.
    Notify(Announced(1, 0, {Card(kDiamonds, 4)}, kOwnChair, 15));
    Run();
    if (onlooker) {
      EXPECT_TRUE(view->pauses.empty());
      EXPECT_TRUE(connection.requests.empty());
      EXPECT_EQ(view->preselections, 0);
      continue;
    }
    EXPECT_EQ(view->pauses, (std::vector<std::uint32_t>{CPeMkTableView::kLastThrowPauseMs}));
    ASSERT_EQ(connection.requests.size(), 1u);
    EXPECT_EQ(connection.requests[0].id, REQ_THROW);
    EXPECT_EQ(connection.requests[0].Word(27), 2);
    EXPECT_EQ(view->preselections, 0);
    EXPECT_FALSE(view->m_pEventQueue->IsBusy());
  }
}

TEST_F(ThrowShowTest, TheOwnTurnGetsItsButton) {
  view->m_pBtnThrow->Hide();
  Notify(Announced(1, 0, {Card(kDiamonds, 4)}, kOwnChair, 15));
  Run();
  EXPECT_EQ(view->turns.back(), (ThrowTestView::Pair{kOwnChair, 15}));
  EXPECT_TRUE(view->m_pBtnThrow->IsShown());
  EXPECT_EQ(view->preselections, 1);
}

TEST_F(ThrowShowTest, EachThrowSoundsAndSpeaksItsWord) {
  const std::int32_t d10 = Card(kDiamonds, 10);
  const struct {
    const char* name;
    std::int32_t kind;
    std::vector<std::int32_t> ids;
    std::int32_t index;
    bool female, dialect;
    std::vector<std::string> sounds;
  } cases[] = {
      {"a trump single lead", SHAPE_SINGLE, {Card(kSpades, 9)}, 0, false, true, {"Snd_Throw", "man_调主.ogg"}},
      {"a joker lead", SHAPE_SINGLE, {kBigJoker}, 0, true, true, {"Snd_Throw", "woman_调主.ogg"}},
      {"a small joker followed", SHAPE_SINGLE, {kSmallJoker}, 2, false, true, {"Snd_Throw", "man_小王.ogg"}},
      {"a big joker followed", SHAPE_SINGLE, {kBigJoker + 54}, 1, false, true, {"Snd_Throw", "man_大王.ogg"}},
      {"a plain ace", SHAPE_SINGLE, {Card(kDiamonds, 14)}, 0, false, true, {"Snd_Throw", "man_14.ogg"}},
      {"a king", SHAPE_SINGLE, {Card(kClubs, 13)}, 1, false, true, {"Snd_Throw", "man_13.ogg"}},
      {"a two followed", SHAPE_SINGLE, {Card(kHearts, 2)}, 1, false, true, {"Snd_Throw", "man_2.ogg"}},
      {"a pair of tens", SHAPE_PAIR, {d10, d10 + 54}, 0, false, true, {"Snd_Throw", "man_对10.ogg"}},
      {"a pair of big jokers", SHAPE_PAIR, {kBigJoker, kBigJoker + 54}, 0, true, true,
       {"Snd_Throw", "woman_对大王.ogg"}},
      {"a pair of small jokers", SHAPE_PAIR, {kSmallJoker, kSmallJoker + 54}, 1, false, true,
       {"Snd_Throw", "man_对小王.ogg"}},
      {"a pair run, female", SHAPE_PAIR_RUN, {}, 0, true, true, {"Snd_Throw", "woman_姊妹对.ogg"}},
      {"a pair run, male", SHAPE_PAIR_RUN, {}, 0, false, true, {"Snd_Throw", "man_姊妹对.ogg"}},
      {"a straight", SHAPE_STRAIGHT, {}, 0, false, true, {"Snd_Throw", "man_小蚊子.ogg"}},
      {"a straight, dialect off", SHAPE_STRAIGHT, {}, 0, false, false, {"Snd_Throw"}},
      {"a four-suit set", SHAPE_FOUR_SUITS, {}, 0, false, true, {"Snd_Throw", "man_敦.ogg"}},
      {"a trump four-suit set", SHAPE_TRUMP_FOUR_SUITS, {}, 0, false, true, {"Snd_Throw", "man_敦.ogg"}},
      {"a run of sets", SHAPE_TRUMP_FOUR_SUITS_RUN, {}, 0, false, true, {"Snd_Throw", "man_姊妹墩.ogg"}},
      {"four pairs", SHAPE_FOUR_PAIRS, {}, 0, false, true, {"Snd_abt2", "man_八张.ogg"}},
      {"four pairs, dialect off", SHAPE_TRUMP_FOUR_PAIRS, {}, 0, false, false, {"Snd_abt2"}},
      {"a discard", SHAPE_UNMATCHED, {Card(kClubs, 4)}, 1, false, true, {"Snd_Throw"}},
      {"an unknown kind", 3, {Card(kClubs, 4)}, 1, false, true, {"Snd_Throw"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->sounds.clear();
    view->dialect = c.dialect ? 1 : 0;
    view->femaleChair = c.female ? 1 : -1;
    CardsThrow record = Announced(1, c.index, c.ids.empty() ? std::vector<std::int32_t>{Card(kDiamonds, 6)} : c.ids, 2);
    record.block.nShape = c.kind;
    view->PlayThrowVoice(&record);
    EXPECT_EQ(view->sounds, c.sounds);
  }
  // A chair outside the table sounds without a voice.
  view->sounds.clear();
  CardsThrow record = Announced(7, 0, {Card(kDiamonds, 6)}, 2);
  record.block.nShape = SHAPE_PAIR_RUN;
  view->PlayThrowVoice(&record);
  EXPECT_EQ(view->sounds, (std::vector<std::string>{"Snd_Throw"}));
  view->PlayThrowVoice(nullptr);
  EXPECT_EQ(view->sounds.size(), 1u);
  EXPECT_EQ(VoiceFileName("3", true), "woman_3.ogg");
  EXPECT_EQ(ThrowVoiceWord(SHAPE_SINGLE, 500, false), "");
}

}  // namespace
}  // namespace throw_test
