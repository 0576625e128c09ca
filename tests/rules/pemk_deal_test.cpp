// The game's hand on the server up to the first throw: time settings,
// shuffle and deal, card records, the bottom given to the banker and buried.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pemk_fixture.h"
#include "rules/table_random.h"

namespace rules_test {
namespace {

// Seats four players before each test, because the shuffle reads seed words from the user of chair
// 0. The helpers read the card records directly, so a test can compare them with the hand counts,
// which the table keeps separately.
class GameDeal : public LoggedGameTableTest {
 protected:
  GameDeal() { SeatAll(table()); }

  // The card ids of the records, in deck order.
  std::vector<CardId> Deck() {
    std::vector<CardId> ids;
    for (const CardRecord& record : table().GetBoutState()->cards) ids.push_back(record.nCardID);
    return ids;
  }

  std::vector<CardId> Hand(std::int32_t chair) {
    CardId ids[PEMK_HAND_PLACES];
    // Only the places that GetChairCards reports as filled are copied; the array is not
    // initialised, so the rest must not be read.
    return std::vector<CardId>(ids, ids + table().GetChairCards(chair, ids));
  }

  std::int32_t CountState(std::int32_t state) {
    std::int32_t n = 0;
    for (const CardRecord& record : table().GetBoutState()->cards) n += record.nState == state;
    return n;
  }

  // A deal, the banker given the bottom and the bury phase with its turn.
  void DealToBury(std::int32_t banker) {
    CPeMkTable& t = table();
    t.m_nBoutCount = 1;
    t.PrepareGame();
    // The banker is set after the deal, so the test's choice stands whatever chair the deal left
    // there, and before the bottom moves, since the bottom goes to this chair. The bury status and
    // the turn come last; BuryBottom refuses a chair without the turn.
    t.m_nFirstChair = banker;
    t.MoveBottomToBanker();
    t.SetTableStatus(TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM);
    t.SetCurrentChair(banker, 30);
  }

  // The deck of a seed worked out by hand: a key per card, the exchange sort
  // by key, largest key first; the number of neighbouring equal keys into *equal.
  static std::vector<CardId> SeededDeck(std::uint32_t seed, std::int32_t* equal = nullptr) {
    // Seeding restarts the shared generator, so the 108 draws must follow at once and in id order
    // to repeat the table's own keys.
    SeedTableRandom(seed);
    std::array<CardId, 108> deck;
    std::array<std::int32_t, 108> keys;
    for (std::int32_t i = 0; i < 108; ++i) {
      deck[i] = i;
      keys[i] = NextTableRandom() % 108000;
    }
    SortCardsByKeyDesc(deck.data(), keys.data(), 108);
    // After the sort equal keys stand side by side. The count is added to *equal without clearing
    // it, so a caller can sum over many seeds and must start it at 0.
    for (std::size_t i = 1; equal && i < keys.size(); ++i) *equal += keys[i] == keys[i - 1] ? 1 : 0;
    return std::vector<CardId>(deck.begin(), deck.end());
  }

  BuryRequest Bury(std::int32_t chair, std::array<CardId, 4> cards) {
    // The first word is 101 plus the chair, so chair 1 sends 102, as in the request head built by
    // hand in the bottom test.
    BuryRequest request{{101 + chair, -1, -1, chair}, {}};
    std::copy(cards.begin(), cards.end(), request.nCards);
    return request;
  }
};

TEST_F(GameDeal, EachChairGetsTwentySixCardsAndFourStayAsTheBottom) {
  CPeMkTable& t = table();
  t.m_nBoutCount = 1;
  t.PrepareGame();
  const BoutState* bout = t.GetBoutState();
  // InitHands counts from the records, so calling it on a finished deal still leaves 26 cards per
  // chair.
  EXPECT_EQ(t.InitHands(), 1);
  EXPECT_EQ(bout->nDealPos, 104) << "the bottom does not move the deal position";
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(t.CountHandCards(c), 26);
    EXPECT_EQ(t.CountChairCards(c), 26) << "the hand counts follow the records";
    // Each chair has a row of 30 places, room for 26 dealt cards and the four of the bottom. The
    // place after the last dealt card holds -1.
    EXPECT_EQ(Hand(c), std::vector<CardId>(t.m_pDealtCards.get() + 30 * c, t.m_pDealtCards.get() + 30 * c + 26));
    EXPECT_EQ(t.m_pDealtCards[30 * c + 26], -1);
  }
  // Deck position p went to chair p mod 4, place 0; the last four are the bottom.
  for (std::int32_t p = 0; p < 104; ++p) {
    EXPECT_EQ(bout->cards[p].nOwner, p % 4) << p;
    EXPECT_EQ(bout->cards[p].nPlace, 0) << p;
  }
  EXPECT_EQ(CountState(CARD_BOTTOM), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bout->cards[104 + i].nState, CARD_BOTTOM);
    // A bottom card keeps its deck position as its place, 104 to 107, until the banker takes it or
    // a bury gives it a place from 0 to 3.
    EXPECT_EQ(bout->cards[104 + i].nPlace, 104 + i);
    EXPECT_EQ(t.m_nBottomCards[i], bout->cards[104 + i].nCardID);
  }
  // Without a server ini every setting has its default.
  EXPECT_EQ(t.m_nFirstThrowTime, 25);
  EXPECT_EQ(t.m_nOtherThrowTime, 25);
  EXPECT_EQ(t.m_nOperateTime, 25);
  EXPECT_EQ(t.m_nCallTime, 10);
  EXPECT_EQ(t.m_nBottomTime, 30);
  EXPECT_EQ(t.m_nBottomCheckTime, 20);
  EXPECT_EQ(t.m_nLeastBout, 0);
  EXPECT_EQ(t.m_nLeastRank, 0);
}

TEST_F(GameDeal, TheShuffleIsSeededByTheTickAndTheFirstChairsSeedWords) {
  // The seed is the tick count + 10 x seed word B + seed word A of chair 0's user.
  clock_.SetTickCount(1000);
  table().m_pChairUsers[0]->nSeedA = 5;
  table().m_pChairUsers[0]->nSeedB = 2;
  table().m_nBoutCount = 1;
  table().PrepareGame();
  const std::vector<CardId> seeded = Deck();

  // The same deck by hand: a key per card, largest key first.
  EXPECT_EQ(seeded, SeededDeck(1025));

  // The same seed from the tick alone deals the same; another tick does not.
  auto other = MakeGameTable();
  SeatAll(*other);
  other->m_nBoutCount = 1;
  clock_.SetTickCount(1025);
  other->PrepareGame();
  std::vector<CardId> same;
  for (const CardRecord& record : other->GetBoutState()->cards) same.push_back(record.nCardID);
  EXPECT_EQ(same, seeded);
  clock_.SetTickCount(1026);
  // The same table deals again, so the first deal is cleared before the new tick is used.
  other->Reset(0);
  other->PrepareGame();
  std::vector<CardId> moved;
  for (const CardRecord& record : other->GetBoutState()->cards) moved.push_back(record.nCardID);
  EXPECT_NE(moved, seeded);
}

TEST_F(GameDeal, EveryShuffleOrdersTheDeckAsTheExchangeSortDoes) {
  // Over many seeds, some with two cards of one key (whose order is the
  // exchange sort's own).
  CPeMkTable& t = table();
  std::int32_t withEqualKeys = 0;
  // The seed words are left as seated here, so the tick alone is the seed. A deck has 5778 pairs
  // of cards; with keys spread evenly over 108000 values, about one deck in 19 would hold an equal
  // pair, so 400 ticks are enough to meet several.
  for (std::uint32_t tick = 0; tick < 400; ++tick) {
    clock_.SetTickCount(tick);
    t.m_nBoutCount = 1;
    t.Reset(0);
    t.PrepareGame();
    // The assertion ends the test at the first differing tick, which is then the one to look into.
    ASSERT_EQ(Deck(), SeededDeck(tick, &withEqualKeys)) << "tick " << tick;
  }
  // Without a tie the loop would say nothing about the order of equal keys, so at least one is
  // required.
  EXPECT_GT(withEqualKeys, 0);
}

TEST_F(GameDeal, TheServerIniSetsTheTimesAndTheMatchOfTheRoom) {
  // Every time differs from its default and from the others, so a value read from the wrong key
  // shows. The entry for room 7 must not be taken, as this table's room is -1.
  fs_.WriteWholeFile("/prog/PeMkSvr.ini",
                     "[TimeSet]\r\nThrowWait=15\r\nThrowWaitEx=16\r\nOperateTime=17\r\nCallMain=18\r\n"
                     "WaitBottom=19\r\nWaitCheckBottom=21\r\n[leastbout]\r\n-1=5\r\n7=9\r\n[leastrankex]\r\n-1=11\r\n");
  CPeMkTable& t = table();
  EXPECT_EQ(t.GetIniFileName(), "/prog/PeMkSvr.ini");
  t.m_nBoutCount = 1;
  t.PrepareGame();
  EXPECT_EQ(t.m_nFirstThrowTime, 15);
  EXPECT_EQ(t.m_nOtherThrowTime, 16);
  EXPECT_EQ(t.m_nOperateTime, 17);
  EXPECT_EQ(t.m_nCallTime, 18);
  EXPECT_EQ(t.m_nBottomTime, 19);
  EXPECT_EQ(t.m_nBottomCheckTime, 21);
  EXPECT_EQ(t.m_nLeastBout, 5) << "the key of room -1";
  EXPECT_EQ(t.m_nLeastRank, 11);
  // The operate time is also copied to each chair, so a change of the setting has to reach both
  // places.
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(t.GetChairState(c)->nOperateTime, 17);

  // Read again at every deal: a removed section goes back to 0.
  fs_.WriteWholeFile("/prog/PeMkSvr.ini", "[leastbout]\r\n-1=3\r\n");
  t.ReadLeastBout();
  EXPECT_EQ(t.m_nLeastBout, 3);
  EXPECT_EQ(t.m_nLeastRank, 0);
}

TEST_F(GameDeal, TheFirstBankerIsDrawnInTheFirstBoutOnly) {
  CPeMkTable& t = table();
  t.m_nBoutCount = 1;
  const std::int32_t drawn = t.PickFirstChair();
  // The clock is not moved between the two draws, so seeding by the same time gives the same chair
  // again.
  EXPECT_EQ(drawn, RandomBelow(4)) << "the table's generator, seeded by the time";
  t.m_nBoutCount = 2;
  t.m_nFirstChair = 3;
  EXPECT_EQ(t.PickFirstChair(), 3);

  GameResult result{};
  result.card.nNextBanker = 1;
  EXPECT_EQ(t.PickNextFirstChair(&result, sizeof result), 1);
  // The length passed decides, not the object behind it: 644 bytes do not reach the next banker,
  // so its value 1 is ignored and chair 3 stays.
  EXPECT_EQ(t.PickNextFirstChair(&result, 4 * 161), 3) << "a record too short keeps the banker";
  result.card.nNextBanker = 9;
  EXPECT_EQ(t.PickNextFirstChair(&result, sizeof result), 3) << "no such chair";
}

TEST_F(GameDeal, TheHandsHoldEveryCardOncePerDeck) {
  CPeMkTable& t = table();
  t.m_nBoutCount = 1;
  t.PrepareGame();
  BoutState* bout = t.GetBoutState();
  const CardId kept = bout->cards[5].nCardID;
  // The check counts both copies of a card together and allows two. The repeated id in records 5
  // and 6 plus the other copy elsewhere makes three.
  bout->cards[5].nCardID = bout->cards[6].nCardID;
  EXPECT_EQ(t.InitHands(), 0) << "a card three times";
  bout->cards[5].nCardID = -1;
  EXPECT_EQ(t.InitHands(), 0) << "no card";
  bout->cards[5].nCardID = kept;
  // Putting the id back makes the same call succeed, so a refusal leaves nothing behind that
  // spoils a later count.
  EXPECT_EQ(t.InitHands(), 1);
}

TEST_F(GameDeal, CardRecordsChangeHandsAndStates) {
  CPeMkTable& t = table();
  t.m_nBoutCount = 1;
  t.PrepareGame();
  BoutState* bout = t.GetBoutState();
  // Position 108 is past the last record, so there is no card to deal and the answer is -1.
  bout->nDealPos = 108;
  EXPECT_EQ(t.DealOneCard(0), -1);

  const CardId card = Hand(2)[0];
  const std::int32_t index = CardIndex(card, 0);
  // Chair 3 may already hold the other copy, which shares this index, so the test looks for a rise
  // of one and not for a count of 1.
  const std::int32_t before = t.m_nHandCounts[3][index];
  EXPECT_EQ(t.TransferCard(1, 3, card), 0) << "not chair 1's card";
  EXPECT_EQ(t.TransferCard(2, 3, card), 1);
  EXPECT_EQ(t.FindCardOwner(card)->nOwner, 3);
  EXPECT_EQ(t.m_nHandCounts[3][index], before + 1);
  EXPECT_EQ(t.CountChairCards(2), 25);
  EXPECT_EQ(t.TransferCard(3, 3, 999), 0) << "no such card";

  EXPECT_EQ(t.SetCardState(999, 0, CARD_OUT), 0);
  // SetCardState writes the owner together with the state: the card was in chair 3's hand and
  // belongs to chair 1 afterwards.
  EXPECT_EQ(t.SetCardState(card, 1, CARD_THROWN), 1);
  EXPECT_EQ(t.FindCardOwner(card)->nState, CARD_THROWN);
  EXPECT_EQ(t.FindCardOwner(card)->nOwner, 1);

  struct Step {
    void (CPeMkTable::*mark)();
    std::int32_t from;
    std::int32_t to;
  } steps[] = {{&CPeMkTable::MarkThrownCardsPlayed, CARD_THROWN, CARD_LAST_TRICK},
               {&CPeMkTable::MarkPlayedCardsOut, CARD_LAST_TRICK, CARD_OUT},
               {&CPeMkTable::MarkThrownCardsOut, CARD_THROWN, CARD_OUT}};
  for (const Step& step : steps) {
    t.SetCardState(card, 1, step.from);
    // Counted after the card is put in its starting state. In the third step the card is still out
    // from the second, and setting it to thrown first takes it off that count, so the mark must
    // add exactly one.
    const std::int32_t out = CountState(step.to);
    (t.*step.mark)();
    EXPECT_EQ(t.FindCardOwner(card)->nState, step.to);
    EXPECT_EQ(CountState(step.to), out + 1);
  }
  EXPECT_EQ(t.SetTrumpRank(7), 7);
  EXPECT_EQ(t.GetTrumpRank(), 7);
}

TEST_F(GameDeal, TheBankerTakesTheBottomAndBuriesFourCards) {
  CPeMkTable& t = table();
  DealToBury(1);
  const BoutState* bout = t.GetBoutState();
  EXPECT_EQ(t.CountHandCards(1), 30);
  EXPECT_EQ(t.CountChairCards(1), 30);
  EXPECT_EQ(CountState(CARD_BOTTOM), 0);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(bout->cards[104 + i].nPlace, i) << "in record order";

  // The throwing cannot start with the bottom in the banker's hand.
  const RequestHead head{102, -1, -1, 1};
  // All four bottom cards are in the banker's hand at this point, so no record has the bottom
  // state and the start of throwing is refused.
  EXPECT_EQ(t.OnBottomDone(&head), 0);
  EXPECT_NE(Log().find("the bottom is not buried"), std::string::npos);

  const std::vector<CardId> hand = Hand(1);
  // The cards are picked out of hand order on purpose: the places 0 to 3 checked below follow the
  // order of the request, not that of the hand.
  const std::array<CardId, 4> cards = {hand[29], hand[3], hand[0], hand[17]};
  const BuryRequest request = Bury(1, cards);
  EXPECT_EQ(t.BuryBottom(&request), 1);
  EXPECT_EQ(t.CountHandCards(1), 26);
  EXPECT_EQ(t.CountChairCards(1), 26);
  for (std::int32_t i = 0; i < 4; ++i) {
    const CardRecord* record = t.FindCardOwner(cards[i]);
    EXPECT_EQ(record->nState, CARD_BOTTOM);
    EXPECT_EQ(record->nOwner, -1);
    EXPECT_EQ(record->nPlace, i);
    EXPECT_EQ(t.m_nBottomCards[i], cards[i]);
  }
  EXPECT_EQ(t.m_dwStatus, TS_PLAYING_GAME | TS_WAITING_THROW);
  EXPECT_EQ(t.GetCurrentChair(), 1);
  // The limit equals 1000 x (25 + 1), with 25 the default throw time, and replaces the one set for
  // the bury phase.
  EXPECT_EQ(t.m_dwTurnLimit, 26000u);
}

TEST_F(GameDeal, ABuryThatIsNotFourCardsOfTheBankersHandIsRefused) {
  CPeMkTable& t = table();
  DealToBury(1);
  // All requests are built from this one hand. That works because a refusal changes nothing, so
  // the hand is still the same for the next case.
  const std::vector<CardId> hand = Hand(1);
  const CardId other = Hand(2)[0];
  struct Case {
    const char* what;
    BuryRequest request;
    const char* line;
  } cases[] = {
      {"a card of another chair", Bury(1, {hand[0], hand[1], hand[2], other}), "not in its hand"},
      {"a card twice", Bury(1, {hand[0], hand[1], hand[1], hand[2]}), "are not four cards"},
      {"an empty place", Bury(1, {hand[0], hand[1], -1, hand[2]}), "are not four cards"},
      {"no such card", Bury(1, {hand[0], hand[1], 108, hand[2]}), "are not four cards"},
      {"another chair", Bury(2, {hand[0], hand[1], hand[2], hand[3]}), "not its turn"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.BuryBottom(&c.request), 0) << c.what;
    EXPECT_NE(Log().find(c.line), std::string::npos) << c.what;
    // Three good cards beside a bad one must not leave the hand either: the bury takes all four or
    // none.
    EXPECT_EQ(t.CountHandCards(1), 30) << c.what;
    EXPECT_EQ(t.m_dwStatus, TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM) << c.what;
  }
  // The turn of a chair that is not the banker.
  t.SetCurrentChair(2, 30);
  const BuryRequest notBanker = Bury(2, {Hand(2)[0], Hand(2)[1], Hand(2)[2], Hand(2)[3]});
  EXPECT_EQ(t.BuryBottom(&notBanker), 0);
  EXPECT_NE(Log().find("BuryBottom false chair [2]: not the banker [1]"), std::string::npos);
  EXPECT_EQ(t.BuryBottom(nullptr), 0);
}

TEST_F(GameDeal, AGameStartsWithItsFlagsAndTheLowestLevelInTheFirstBout) {
  CPeMkTable& t = table();
  t.SetTableStatus(TS_WAITING_START);
  EXPECT_EQ(t.OnGameStarted(), TS_PLAYING_GAME | TS_FLAG_100000 | TS_FLAG_200000);
  t.m_nLevelRank = 8;
  t.m_nBoutCount = 1;
  // The first bout is played at rank 1, the two, whatever m_nLevelRank holds; from the second bout
  // the stored 8 counts.
  EXPECT_EQ(t.GetTrumpRankValue(), 1);
  EXPECT_EQ(t.InitChairLevels(), 1);
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(t.m_nChairLevel[c], 1);
  t.m_nBoutCount = 2;
  // The value 5 is neither the starting level 1 nor the level rank 8, so any rewrite by
  // InitChairLevels would show.
  t.m_nChairLevel[0] = 5;
  EXPECT_EQ(t.GetTrumpRankValue(), 8);
  EXPECT_EQ(t.InitChairLevels(), 1);
  EXPECT_EQ(t.m_nChairLevel[0], 5) << "kept after the first bout";
}

TEST_F(GameDeal, TheGameKnowsItsOwnMessageIdsBesideTheCardLayers) {
  // The known ids do not form one range: 19840333 is refused between two accepted ids, and
  // 19840343 and 19840344 differ although they are neighbours.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {19840324, 1}, {19840333, 0}, {19840341, 1}, {19840343, 0}, {19840344, 1}, {19840356, 1}, {19840357, 0},
  };
  for (const auto& [id, known] : cases) EXPECT_EQ(table().IsGameMessageId(id), known) << id;
}

}  // namespace
}  // namespace rules_test
