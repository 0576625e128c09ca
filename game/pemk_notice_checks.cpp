/*
 * Walks through the fields of incoming records and hands them, with their allowed ranges, to the
 * NoticeCheck passed in. The functions return nothing: the verdict gathers in that object, and the
 * chained calls just add to it. The records of a round's start and of the whole table share one
 * helper for their common part and one for the hand, differing in the lowest round number and in
 * how many hand places must hold a card. Card lists are checked over their full arrays, apart from
 * the counts beside them.
 */
#include "game/pemk_notice_checks.h"

#include <span>

using namespace pemk_checks;

namespace {

// Names the bare bool argument at the calls: with it -1 passes as an empty place, and
// !kNoneAllowed demands a real value.
constexpr bool kNoneAllowed = true;
// The cards each chair is dealt.
constexpr std::int32_t kDealtPerChair = 26;

// N is deduced from the array, so the span covers all its places and a plain pointer does not
// compile. The span owns nothing and must not outlive the record.
template <std::size_t N>
std::span<const CardId> Ids(const CardId (&ids)[N]) {
  return std::span<const CardId>(ids, N);
}

// The parts the play record and the table record share.
void CheckGamePart(NoticeCheck& c, const PlayData& p) {
  // nBoutCount is left to the callers, because its lower bound differs: 1 when a round begins, 0
  // for the whole table.
  c.NotNegative("nBaseSilver", p.nBaseSilver)
      .NotNegative("nBaseScore", p.nBaseScore)
      .Chair("nFirstChair", p.nFirstChair, kNoneAllowed)
      .Chair("nCurrentChair", p.nCurrentChair, kNoneAllowed)
      .Within("nThrowTime", p.nThrowTime, 0, kMaxSeconds)
      .Within("nHandCount", p.nHandCount, 0, PEMK_HAND_PLACES)
      .Within("nLevelRank", p.nLevelRank, 0, kMaxLevelRank)
      .Chair("nClockChair", p.nClockChair, kNoneAllowed)
      .Within("nTrumpSuit", p.nTrumpSuit, -1, kMaxSuit)
      .Within("nLevelRankCopy", p.nLevelRankCopy, 0, kMaxLevelRank)
      .Within("nCallTime", p.nCallTime, 0, kMaxSeconds)
      .Within("nBottomTime", p.nBottomTime, 0, kMaxSeconds)
      .Within("nBottomCheckTime", p.nBottomCheckTime, 0, kMaxSeconds)
      .Cards("nBottomCards", Ids(p.nBottomCards), kNoneAllowed);
  // Runs over the chair slots with the chair as part of the field's name, so a refusal can tell
  // which chair's mark was out of range.
  for (std::int32_t chair = 0; chair < PEMK_CHAIR_SLOTS; ++chair)
    c.Within({"nLevelMark", chair}, p.nLevelMark[chair], 0, kMaxLevelRank);
  // The standing trump show, kept as a card list.
  const CardListRecord& shown = p.lastThrow;
  // The counts are bounded on their own and both lists are checked to their ends. Places beyond
  // nShortCount or nLongCount must therefore still hold a card id or -1; leftover bytes there get
  // the record refused.
  c.Chair("lastThrow.nChair", shown.nChair, kNoneAllowed)
      .Card("lastThrow.nCard", shown.nCard, kNoneAllowed)
      .Within("lastThrow.nShortCount", shown.nShortCount, 0, 2)
      .Within("lastThrow.nLongCount", shown.nLongCount, 0, 26)
      .Cards("lastThrow.nShort", Ids(shown.nShort), kNoneAllowed)
      .Cards("lastThrow.nLong", Ids(shown.nLong), kNoneAllowed);
}

// The hand: `held` places of cards first (a player's), then cards or empty places.
void CheckHand(NoticeCheck& c, const PlayData& p, std::int32_t held) {
  const std::span<const CardId> hand = Ids(p.nHand);
  c.Cards("nHand", hand.first(static_cast<std::size_t>(held)), !kNoneAllowed);
  // The index given is the place in the whole hand, not in the remainder: after 26 dealt cards the
  // first one reported here is 26.
  for (std::size_t i = static_cast<std::size_t>(held); i < hand.size(); ++i)
    c.Card({"nHand", static_cast<std::int32_t>(i)}, hand[i], kNoneAllowed);
}

}  // namespace

// ---- the table's records ------------------------------------------------------------------------

void CheckPlayData(NoticeCheck& c, const PlayData& play, bool player) {
  // Round 0 is refused here, as this record announces a round that has begun; CheckTableData
  // accepts it.
  c.Within("nBoutCount", play.nBoutCount, 1, kMaxRound);
  CheckGamePart(c, play);
  // For a player the first 26 places must be real cards. For anyone else the number is 0, so a
  // hand hidden behind -1 in all places passes.
  CheckHand(c, play, player ? kDealtPerChair : 0);
}

void CheckTableData(NoticeCheck& c, const TableData& table, bool player) {
  const PlayData& play = table.play;
  // 0 stands for a table whose first round has not begun, so the state can be taken before any
  // deal.
  c.Within("nBoutCount", play.nBoutCount, 0, kMaxRound);
  CheckGamePart(c, play);
  CheckHand(c, play, player ? play.nHandCount : 0);
  c.Within("nTurnSeconds", play.nTurnSeconds, 0, kMaxSeconds);

  const BoutState& bout = table.bout;
  // A trick slot may be unused: order -1, count 0 and cards of -1 pass together. A used slot is
  // held to at most THROW_CARDS cards.
  for (std::int32_t k = 0; k < PEMK_TRICK_SLOTS; ++k) {
    c.Chair({"nTrickOrder", k}, bout.nTrickOrder[k], kNoneAllowed)
        .Within({"throws", k, "nCount"}, bout.throws[k].nCount, 0, THROW_CARDS)
        .Cards({"throws", k, "nCards"}, Ids(bout.throws[k].nCards), kNoneAllowed);
  }
  // The lead suit may be -1 while no suit is led, and the winner -1 while nobody holds the trick.
  c.Within("nLeadSuit", bout.nLeadSuit, -1, kMaxSuit)
      .Within("nThrowCount", bout.nThrowCount, 0, PEMK_TRICK_SLOTS)
      .NotNegative("nTrickPoints", bout.nTrickPoints)
      .Chair("nTrickWinner", bout.nTrickWinner, kNoneAllowed)
      .Cards("nTrickPointCards", Ids(bout.nTrickPointCards), kNoneAllowed)
      .Within("nTrickPointCount", bout.nTrickPointCount, 0, PEMK_POINT_CARDS)
      .Cards("nDefenderPointCards", Ids(bout.nDefenderPointCards), kNoneAllowed)
      .Within("nDefenderPointCount", bout.nDefenderPointCount, 0, PEMK_POINT_CARDS);
  // Covers the records of the whole deck. Id and owner may each be -1, so a card hidden from the
  // receiver or not yet owned is no reason for refusal.
  for (std::int32_t k = 0; k < PEMK_CARDS; ++k) {
    const CardRecord& card = bout.cards[k];
    c.Card({"cards", k, "nCardID"}, card.nCardID, kNoneAllowed)
        .Chair({"cards", k, "nOwner"}, card.nOwner, kNoneAllowed)
        .Within({"cards", k, "nCount"}, card.nCount, 0, PEMK_CARDS);
  }
  // These per-chair values include nPoints, which the player boards show as the score; a negative
  // one is refused here.
  for (std::int32_t chair = 0; chair < PEMK_CHAIR_SLOTS; ++chair) {
    const ChairState& seat = table.chairs[chair];
    c.Within({"chairs", chair, "nCardCount"}, seat.nCardCount, 0, PEMK_HAND_PLACES)
        .Within({"chairs", chair, "nPointCardCount"}, seat.nPointCardCount, 0, PEMK_POINT_CARDS)
        .NotNegative({"chairs", chair, "nPoints"}, seat.nPoints)
        .Cards({"chairs", chair, "nPointCards"}, Ids(seat.nPointCards), kNoneAllowed);
  }
}

void CheckGameResult(NoticeCheck& c, const GameResult& result) {
  // The result is nested three deep: general fields in base, card game fields in card, and this
  // game's own in result. The one chain below covers all three levels.
  const CardGameResult& card = result.card;
  const GameResultBase& base = card.base;
  // nNextLevelRank may be -1, whereas the chairs' levels start at 0. nBottomPoints stops at 40, so
  // 40 passes and 45 is refused.
  c.Within("nBoutCount", base.nBoutCount, 0, kMaxRound)
      .Chair("nFirstChair", base.nFirstChair, kNoneAllowed)
      .NotNegative("nBaseScore", base.nBaseScore)
      .NotNegative("nBaseSilver", base.nBaseSilver)
      .NotNegative("nNextBaseSilver", base.nNextBaseSilver)
      .NotNegative("nPoints", card.nPoints)
      .Flag("bBottomToDefenders", card.bBottomToDefenders)
      .Within("nBottomMultiplier", card.nBottomMultiplier, 0, THROW_CARDS)
      .Within("nBottomPoints", card.nBottomPoints, 0, kMaxBottomPoints)
      .Cards("nBottomCards", Ids(card.nBottomCards), kNoneAllowed)
      .Chair("nNextBanker", card.nNextBanker, kNoneAllowed)
      .NotNegative("nNextBaseScore", card.nNextBaseScore)
      .Within("nNextLevelRank", result.nNextLevelRank, -1, kMaxLevelRank)
      .NotNegative("nBonusUnit", result.nBonusUnit)
      .Within("nConst5", result.nConst5, 0, kMaxSeconds)
      .Flag("bMatchOver", result.bMatchOver)
      .Cards("nDealtCards", Ids(result.nDealtCards), kNoneAllowed);
  for (std::int32_t chair = 0; chair < PEMK_CHAIR_SLOTS; ++chair) {
    c.NotNegative({"nChairPoints", chair}, card.nChairPoints[chair])
        .Within({"nChairLevel", chair}, card.nChairLevel[chair], 0, kMaxLevelRank);
  }
}

// ---- the phase records of a deal ----------------------------------------------------------------

void CheckTrumpShow(NoticeCheck& c, const TrumpShowRecord& show) {
  // The showing chair is passed without kNoneAllowed, since a show must come from somebody. The
  // suit ends at 3 here, not at kMaxSuit, so 4 is refused although nTrumpSuit may hold it.
  c.Chair("nChairNO", show.nChairNO)
      .Within("nSuit", show.nSuit, -1, 3)
      .Within("nJokerCount", show.nJokerCount, 0, 2)
      .Within("nCardCount", show.nCardCount, 0, 26)
      .Cards("anJokers", Ids(show.anJokers), kNoneAllowed)
      .Cards("anCards", Ids(show.anCards), kNoneAllowed);
}

void CheckTrumpFixed(NoticeCheck& c, const TrumpFixedNotice& fixed, bool withBottom) {
  // Banker and showing chair must both be real chairs: once the trump is fixed neither may be
  // open.
  c.Chair("nBanker", fixed.nBanker).Chair("nShowChair", fixed.nShowChair);
  // anBottom is read only when the caller says the notice brought it, so a shorter notice is not
  // judged by places it never filled.
  if (withBottom) c.Cards("anBottom", Ids(fixed.anBottom), kNoneAllowed);
}

void CheckBury(NoticeCheck& c, const BuryMessage& bury) {
  // The list may contain -1, so a bury whose cards are hidden from the receiver still passes with
  // its chair.
  c.Chair("nChairNO", bury.nChairNO).Cards("anCards", Ids(bury.anCards), kNoneAllowed);
}

void CheckBottomPick(NoticeCheck& c, const BottomPickRecord& pick) {
  // A pick moves at least one card, so a count of 0 is refused, and at most the whole bottom.
  // Given and taken cards may be -1, which leaves room for unused or hidden places.
  c.Chair("nChairNO", pick.nChairNO)
      .Within("nCount", pick.nCount, 1, PEMK_BOTTOM_CARDS)
      .Cards("anGiven", Ids(pick.anGiven), kNoneAllowed)
      .Cards("anTaken", Ids(pick.anTaken), kNoneAllowed);
}

void CheckCardSync(NoticeCheck& c, const CardSyncList& list) {
  // The list has one entry for each card of the deck, and id and chair may be -1 independently, so
  // a partly filled list is accepted.
  for (std::int32_t k = 0; k < PEMK_CARDS; ++k) {
    c.Card({"entries", k, "nCardID"}, list.entries[k].nCardID, kNoneAllowed)
        .Chair({"entries", k, "nChairNO"}, list.entries[k].nChairNO, kNoneAllowed);
  }
}
