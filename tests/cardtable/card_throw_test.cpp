// Throw notices on the table view: the thrown cards leave the hand and fly
// to their trick places on the engine's clock, the hands are renumbered and
// ordered, the boards show the cards left.
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "cardtable/card_table_view.h"
#include "cardtable/throw_notice.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "rules/pemk_records.h"
#include "tests/cardtable/throw_view_fixture.h"

namespace cardtable_test {
namespace {

constexpr std::int32_t kIdsCount = INT32_MIN;

// The notice's bytes: header words, then the ids; kIdsCount: the ids' number.
std::vector<std::uint8_t> Notice(std::int32_t chair, std::int32_t kind, const std::vector<std::int32_t>& ids,
                                 std::int32_t next = 3, std::int32_t seconds = 25, std::int32_t count = kIdsCount) {
  CardsThrow record{};
  record.nChairNO = chair;
  record.nNextChair = next;
  record.nNextTime = seconds;
  record.block.nShape = kind;
  record.block.nCount = count == kIdsCount ? static_cast<std::int32_t>(ids.size()) : count;
  std::vector<std::uint8_t> bytes(CARDS_THROW_HEADER_SIZE + 4 * ids.size());
  std::memcpy(bytes.data(), &record, CARDS_THROW_HEADER_SIZE);
  std::memcpy(bytes.data() + CARDS_THROW_HEADER_SIZE, ids.data(), 4 * ids.size());
  return bytes;
}

class ThrowNoticeTest : public ThrowViewTest {
 protected:
  ThrowNoticeTest() {
    AddImage("digit_restcard", 8, 12, 10);
    NewRecordingView({0, 0, 800, 600});
  }
  // Cards of the chair in its hand, face up, from pool object `first` on.
  std::vector<CCardGroup*> Hand(std::int32_t chair, const std::vector<std::int32_t>& ids, std::int32_t first) {
    std::vector<CCardGroup*> cards;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CCardGroup* card = view_->m_pCards[first + static_cast<std::int32_t>(i)];
      card->m_nChair = chair;
      card->m_nSeat = view_->GetSeat(chair);
      card->m_nPlace = CP_HAND;
      card->m_nIndex = static_cast<std::int32_t>(i);
      card->m_nRowCount = static_cast<std::int32_t>(ids.size());
      card->m_nCardId = ids[i];
      card->m_bFaceUp = 1;
      card->UpdateDisplay();
      cards.push_back(card);
    }
    return cards;
  }
  void Throw(const std::vector<std::uint8_t>& bytes) {
    rv_->OnThrow(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
};

TEST_F(ThrowNoticeTest, ThrownCardsFlyInStepsOfAQuarterLeavingOneIntervalApart) {
  const std::vector<std::int32_t> ids = {Card(0, 3), Card(1, 5), Card(2, 7), Card(3, 9)};
  auto hand = Hand(2, {Card(0, 3), Card(1, 5), Card(2, 7), Card(3, 9), Card(0, 11), Card(1, 12)}, 10);
  struct Flight {
    double x, y;              // where it left
    double speed;             // whole pixels per tick
    int firstMove = -1, landed = -1;
    double lastLeft = 0;      // distance left after the previous tick
  };
  std::vector<Flight> flights;
  for (int i = 0; i < 4; ++i) flights.push_back({hand[i]->GetX(), hand[i]->GetY(), 0});
  Throw(Notice(2, 1, ids));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hand[i]->m_nPlace, CP_TRICK);
    EXPECT_EQ(hand[i]->m_nIndex, i);
    EXPECT_EQ(hand[i]->m_nRowCount, 4);
    EXPECT_EQ(hand[i]->m_nSeat, 2);
    const double d = std::hypot(hand[i]->m_ptTarget.x - flights[i].x, hand[i]->m_ptTarget.y - flights[i].y);
    ASSERT_GT(d, 40);
    flights[i].speed = std::trunc(d / 4);  // 130 ms of 30 ms intervals
    flights[i].lastLeft = d;
  }
  for (int tick = 0; tick < 12; ++tick) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "card " << i << " tick " << tick);
      Flight& f = flights[i];
      const double left = std::hypot(hand[i]->m_ptTarget.x - hand[i]->GetX(), hand[i]->m_ptTarget.y - hand[i]->GetY());
      if (left < f.lastLeft) {
        if (f.firstMove < 0) f.firstMove = tick;
        // Every step but the last covers the whole speed, along the line.
        if (left > 0) {
          EXPECT_NEAR(f.lastLeft - left, f.speed, 1e-6);
        }
      }
      if (left == 0 && f.landed < 0) {
        f.landed = tick;
        EXPECT_EQ(hand[i]->m_bMoving, 0);  // the arrival reached the card
      }
      f.lastLeft = left;
    }
    Tick(30);
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(flights[i].landed, 0);
    // The fourth card leaves three intervals (90 ms) after the first.
    EXPECT_EQ(flights[i].firstMove - flights[0].firstMove, i);
    // Four whole steps, and a fifth for what the whole-pixel speed leaves over.
    EXPECT_LE(flights[i].landed - flights[i].firstMove, 4);
    EXPECT_GE(flights[i].landed - flights[i].firstMove, 3);
  }
}

TEST_F(ThrowNoticeTest, ANoticeRenumbersTheHandHandsOnTheTurnAndLaysOutByKind) {
  const std::int32_t c3 = Card(1, 3), d5 = Card(0, 5), s9 = Card(3, 9), h12 = Card(2, 12);
  const struct {
    std::int32_t kind;
    std::vector<std::int32_t> order;  // thrown ids by throw index
  } cases[] = {
      {1, {c3, d5, s9, h12}},       // the record's order
      {0x100, {c3, d5, s9, h12}},
      {0x20, {c3, h12, s9, d5}},    // card order, high first (clubs trump the test deck)
      {0x10, {c3, h12, s9, d5}},
      {0x40, {c3, h12, s9, d5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    NewRecordingView({0, 0, 800, 600});
    auto hand = Hand(1, {Card(0, 13), c3, d5, Card(1, 1), s9, h12}, 20);
    Throw(Notice(1, c.kind, {c3, d5, s9, h12}, 0, -1));
    std::vector<std::int32_t> order(4, -2);
    for (CCardGroup* card : hand)
      if (card->m_nPlace == CP_TRICK) order[card->m_nIndex] = card->m_nCardId;
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(rv_->animatedIds, c.order);
    EXPECT_EQ(rv_->animations, std::vector<std::int32_t>{c.kind});
    // The two left are renumbered in ascending card order and counted.
    EXPECT_EQ(hand[0]->m_nRowCount, 2);
    EXPECT_EQ(hand[3]->m_nRowCount, 2);
    EXPECT_EQ(hand[0]->m_nIndex, 0);  // the plain ace of diamonds below the trump two of clubs
    EXPECT_EQ(hand[3]->m_nIndex, 1);
    EXPECT_EQ(rv_->current, (std::vector<ThrowRecordingView::Turn>{{0, -1}}));
    EXPECT_EQ(rv_->trickThrows, 1);
    EXPECT_FALSE(view_->m_pBtnThrow->IsShown());
    EXPECT_FALSE(view_->m_pBtnRemind->IsShown());
  }
}

TEST_F(ThrowNoticeTest, FaceDownHandsGiveTheirFirstCardsToAThrow) {
  auto hand = Hand(3, {-1, -1, -1, -1, -1}, 40);
  Throw(Notice(3, 2, {Card(2, 6), Card(2, 6) + 54}));
  EXPECT_EQ(hand[0]->m_nPlace, CP_TRICK);
  EXPECT_EQ(hand[0]->m_nCardId, Card(2, 6));
  EXPECT_EQ(hand[1]->m_nPlace, CP_TRICK);
  EXPECT_EQ(hand[1]->m_nCardId, Card(2, 6) + 54);
  EXPECT_EQ(view_->CountCards(3, CP_HAND), 3);
  EXPECT_EQ(hand[2]->m_nRowCount, 3);
}

TEST_F(ThrowNoticeTest, TheOwnThrowReordersTheOwnHandOthersOnlyRenumber) {
  host_.trumpRank = 13;
  auto own = Hand(0, {Card(1, 2), Card(3, 12), Card(0, 4), Card(4, 2), Card(2, 8)}, 0);
  auto other = Hand(2, {Card(3, 1), Card(0, 1), Card(2, 3)}, 60);
  Throw(Notice(2, 1, {Card(2, 3)}, 0));
  // Another chair's throw leaves the own hand's order alone.
  EXPECT_EQ(own[0]->m_nIndex, 0);
  EXPECT_EQ(own[4]->m_nIndex, 4);
  EXPECT_EQ(other[1]->m_nIndex, 0);  // diamond two below the spade two
  EXPECT_EQ(other[0]->m_nIndex, 1);
  Throw(Notice(0, 1, {Card(3, 12)}, 1));
  // Now ordered high first: big joker, the trump three, heart nine, diamond five.
  EXPECT_EQ(own[3]->m_nIndex, 0);
  EXPECT_EQ(own[0]->m_nIndex, 1);
  EXPECT_EQ(own[4]->m_nIndex, 2);
  EXPECT_EQ(own[2]->m_nIndex, 3);
  for (CCardGroup* card : {own[0], own[2], own[3], own[4]}) EXPECT_EQ(card->m_nRowCount, 4);
  EXPECT_EQ(own[1]->m_nPlace, CP_TRICK);
}

TEST_F(ThrowNoticeTest, ShortOddAndOversizedNoticesAreCutOrDropped) {
  const std::vector<std::int32_t> ids = {Card(0, 2), Card(0, 3), Card(0, 4)};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t thrown;  // -1: dropped
    const char* log;
  } cases[] = {
      {"whole", Notice(1, 1, ids), 3, nullptr},
      {"short of the header", [&] { auto b = Notice(1, 1, ids); b.resize(CARDS_THROW_HEADER_SIZE - 1); return b; }(),
       -1, "shorter than its header"},
      {"count beyond the bytes", Notice(1, 1, ids, 3, 25, 64), 3, nullptr},
      {"count beyond the places", Notice(1, 1, ids, 3, 25, 100000), 3, nullptr},
      {"negative count", Notice(1, 1, ids, 3, 25, -7), 0, nullptr},
      {"bytes cut inside an id", [&] { auto b = Notice(1, 1, ids); b.resize(b.size() - 2); return b; }(), 2, nullptr},
      {"chair outside the table", Notice(4, 1, ids), -1, "chair 4 ignored"},
      {"negative chair", Notice(-1, 1, ids), -1, "chair -1 ignored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewRecordingView({0, 0, 800, 600});
    Hand(1, {Card(0, 2), Card(0, 3), Card(0, 4), Card(3, 3)}, 100);
    Throw(c.bytes);
    if (c.thrown < 0) {
      EXPECT_TRUE(rv_->current.empty());
      EXPECT_EQ(view_->CountCards(1, CP_HAND), 4);
    } else {
      EXPECT_EQ(view_->CountCards(1, CP_TRICK), c.thrown);
      EXPECT_EQ(rv_->current.size(), 1u);
    }
    if (c.log) {
      EXPECT_NE(RunLog().find(c.log), std::string::npos);
    }
  }
}

TEST_F(ThrowNoticeTest, TheSideBoardsShowTheCardsLeftBesideTheirRows) {
  for (const std::int32_t chairs : {4, 3}) {
    SCOPED_TRACE(chairs);
    host_.chairs = chairs;
    NewRecordingView({0, 0, 800, 600});
    for (std::int32_t chair = 0; chair < chairs; ++chair)
      Hand(chair, {Card(0, 2), Card(0, 3), Card(0, 4), Card(1, 5), Card(2, 6)}, 10 * chair);
    for (std::int32_t chair = 0; chair < chairs; ++chair) view_->LayoutHand(chair);
    EXPECT_FALSE(view_->m_pBoards[0]->m_pCardsLeft->IsShown());  // the own board shows none
    for (std::int32_t seat = 1; seat < chairs; ++seat) {
      SCOPED_TRACE(seat);
      const ImageNumber* digits = view_->m_pBoards[seat]->m_pCardsLeft;
      ASSERT_TRUE(digits->IsShown());
      EXPECT_EQ(digits->GetValue(), 5);
      const bool aside = seat == 2 && chairs == 4;
      const CCardGroup* card = view_->FindHandCardAt(seat, seat == 1 || aside ? 0 : 4);
      const double W = card->GetWidth();
      if (aside) {
        EXPECT_EQ(digits->GetX(), std::trunc(card->GetX() + W / 2 + digits->GetWidth() / 2 + 5));
        EXPECT_EQ(digits->GetY(), std::trunc(card->GetY()));
      } else {
        EXPECT_EQ(digits->GetX(), std::trunc(card->GetX()));
        EXPECT_EQ(digits->GetY(), std::trunc(card->GetY() + W / 2 + digits->GetHeight() / 2 + 5));
      }
    }
    // An empty hand hides the digits.
    for (CCardGroup* card : view_->m_pCards)
      if (card->m_nChair == 1) card->m_nPlace = CP_TRICK;
    view_->LayoutHand(1);
    EXPECT_FALSE(view_->m_pBoards[1]->m_pCardsLeft->IsShown());
  }
}

TEST_F(ThrowNoticeTest, UnderATrumpTheOwnHandIsLaidOutByTheTrumpKey) {
  auto own = Hand(0, {Card(0, 5), Card(3, 2), Card(2, 4), Card(1, 9), Card(3, 13)}, 0);
  const double startX = own[0]->m_ptTarget.x;
  // Trump by the ten of spades: hearts five 167, spade three 163, club ten 159, spade ace 52, diamond six 6.
  view_->SortOwnHandUnderTrump(Card(3, 9));
  const std::vector<CCardGroup*> expected = {own[2], own[1], own[3], own[4], own[0]};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i]->m_nIndex, static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(own[2]->m_ptTarget.x, startX);
  EXPECT_LT(own[2]->GetX(), own[0]->GetX());
}

// ---- the throw's sound and animation ----

// The card layer's own view, hearing its sounds.
class HearingView : public CCardTableView {
 public:
  using CCardTableView::CCardTableView;
  void PlaySound(const char* name, std::int32_t loops, const EventRecord* notify) override {
    sounds.emplace_back(name);
    CCardTableView::PlaySound(name, loops, notify);
  }
  std::vector<std::string> sounds;
};

class ThrowSoundTest : public TableViewTest {
 protected:
  DeckFunctions deck_;
};

// A throw plays the animation of a special throw, else the sound of its
// kind: jokers by their count and colour, runs of pairs, rubbish; a plain
// single or pair plays nothing. Every throw of the card layer is a lead.
TEST_F(ThrowSoundTest, AThrowPlaysItsSpecialAnimationOrTheSoundOfItsKind) {
  const std::int32_t small = Card(4, 1), big = Card(4, 2);
  const struct {
    std::int32_t kind;
    std::vector<std::int32_t> ids;
    const char* sound;  // none: nullptr
  } cases[] = {
      {1, {small}, "Joker"},
      {1, {big}, "JokerS"},
      {2, {small, small + 54}, "2Joker"},
      {8, {big, big + 54, big, big + 54}, "4JokerS"},
      {1, {Card(2, 4)}, "Snd_Heart5"},
      {2, {Card(2, 4), Card(2, 4) + 54}, "Snd_Heart5"},
      {1, {Card(0, 5)}, nullptr},
      {16, {Card(0, 4), Card(0, 9), Card(0, 12)}, "Snd_Wind"},
      {32, {Card(1, 3), Card(1, 3) + 54, Card(1, 4), Card(1, 4) + 54}, "tractor"},
      {256, {Card(0, 2), Card(1, 7)}, "rubish"},
      {128, {Card(0, 2)}, "Snd_Throw"},
  };
  host_.data.status = TS_PLAYING_GAME | TS_WAITING_THROW;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", first id " << c.ids[0]);
    auto* view = Register(new HearingView(host_));
    view->SetArea({0, 0, 800, 600});
    const auto bytes = Notice(1, c.kind, c.ids);
    view->OnThrow(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(view->sounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace cardtable_test
