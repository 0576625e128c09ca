// Records of the game's notices as a server sends them at a table where
// the own user sits on chair 2 (frame_test::TestSeating): plausible in
// every field, so that a test can change one field and see the notice
// refused for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame_fixture.h"
#include "rules/pemk_messages.h"
#include "rules/pemk_records.h"
#include "rules/table_functions.h"

namespace game_test {

template <typename Record>
frame_test::Body RecordBody(const Record& record, std::size_t size = sizeof(Record)) {
  static_assert(sizeof(Record) % 4 == 0);
  frame_test::Body body(size);
  for (std::size_t at = 0; at + 4 <= size && at + 4 <= sizeof record; at += 4) {
    std::int32_t word;
    std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&record) + at, sizeof word);
    body.Word(at, word);
  }
  return body;
}

// Round 1 begins with base score 10; the own hand is cards 0..25.
inline PlayData BeginRecord() {
  PlayData p{};
  p.nBoutCount = 1;
  p.nBaseScore = 10;
  p.nFirstChair = p.nCurrentChair = p.nClockChair = p.nTrumpSuit = -1;
  p.nThrowTime = 25;
  p.nConst90 = 90;
  p.nConst3 = 3;
  p.nHandCount = 26;
  p.nLevelRankCopy = 13;
  for (std::int32_t& mark : p.nLevelMark) mark = 13;
  p.nCallTime = 10;
  p.nBottomTime = 30;
  for (std::int32_t k = 0; k < PEMK_HAND_PLACES; ++k) p.nHand[k] = k < 26 ? k : -1;
  FillInvalid(p.nBottomCards, PEMK_BOTTOM_CARDS);
  ClearThrowRecord(&p.lastThrow);
  return p;
}

// The table while the own chair throws in round 3, 25 cards in hand.
inline TableData TableRecord() {
  TableData t{};
  InitTableData(&t);
  const PlayData begin = BeginRecord();
  std::memcpy(&t.play, &begin, sizeof begin);
  t.play.nBoutCount = 3;
  t.play.nFirstChair = 0;
  t.play.nCurrentChair = 2;
  t.play.dwStatus = 0x101;
  t.play.nHandCount = 25;
  t.play.nHand[25] = -1;
  t.play.nTrumpSuit = 1;
  t.play.nLevelRank = 5;
  t.play.nTurnSeconds = 4;
  for (ChairState& chair : t.chairs) chair.nCardCount = 25;
  return t;
}

// The round's result: the banker's side lost 40 points.
inline GameResult ResultRecord() {
  GameResult r{};
  CardGameResult& c = r.card;
  c.base.nChairCount = 4;
  c.base.nBoutCount = 3;
  c.base.nBaseScore = 10;
  for (std::int32_t chair = 0; chair < 4; ++chair) c.base.nScoreDelta[chair] = chair % 2 ? 40 : -40;
  c.nPoints = 120;
  c.nNextBanker = 1;
  FillInvalid(c.nBottomCards, MAX_BOTTOM_CARDS);
  for (std::int32_t& level : c.nChairLevel) level = 1;
  r.nNextLevelRank = 6;
  r.nConst5 = 5;
  FillInvalid(r.nDealtCards, 104);
  return r;
}

// Chair 3 leads the two of spades (card 0); chair 2 throws next.
inline CardsThrow ThrowRecord() {
  CardsThrow t{};
  t.nChairNO = 3;
  t.nNextChair = 2;
  t.nNextTime = 25;
  t.block.nShape = SHAPE_SINGLE;
  t.block.nCount = 1;
  FillInvalid(t.block.nCards, THROW_CARDS);
  t.block.nCards[0] = 0;
  return t;
}
inline constexpr std::size_t kOneCardThrow = CARDS_THROW_HEADER_SIZE + 4;

}  // namespace game_test
