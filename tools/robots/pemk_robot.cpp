// PeMkRobot: section index
//   draws and hands
//   bidding, calls and shows
//   bury and pick
//   leads and follows
#include "tools/robots/pemk_robot.h"

#include <algorithm>

// ---- draws and hands ----

std::int32_t PeMkRobot::Draw(std::int32_t n) {
  // Gives 0 to n - 1. For n of 1 or less the result is 0 and the generator does not advance.
  return n <= 1 ? 0 : static_cast<std::int32_t>(random_() % static_cast<std::uint32_t>(n));
}

std::vector<CardId> PeMkRobot::HandOf(CPeMkTable& table, std::int32_t chair) {
  CardId ids[PEMK_HAND_PLACES];
  const std::int32_t n = table.GetChairCards(chair, ids);
  return std::vector<CardId>(ids, ids + n);
}

// Weakest first, with equal strengths left in hand order. Cards beyond PEMK_HAND_PLACES are
// dropped.
std::vector<CardId> PeMkRobot::ByStrength(CPeMkTable& table, const std::vector<CardId>& cards) {
  // Keys of strength, then place: a hand has at most 30 cards.
  std::array<std::int32_t, PEMK_HAND_PLACES> keys{};
  const std::size_t n = std::min(cards.size(), keys.size());
  // Strength 5 at place 3 gives key 323, and 323 % 64 returns place 3 after sorting. This needs
  // places below 64 and strengths that are not negative.
  for (std::size_t i = 0; i < n; ++i) keys[i] = table.GetCardStrength(cards[i]) * 64 + static_cast<std::int32_t>(i);
  std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<CardId> sorted(n);
  for (std::size_t i = 0; i < n; ++i) sorted[i] = cards[static_cast<std::size_t>(keys[i] % 64)];
  return sorted;
}

// ---- bidding, calls and shows ----

BidRequest PeMkRobot::ChooseBid(CPeMkTable& table, const RequestHead& head) {
  const bool low = (table.m_dwOptions & RULE_LOW_BID_WINS) != 0;
  BidRequest request{head, 0, 0, {}};
  // From a bid count of six on there is no more chance involved: the robot names the winning
  // value, which keeps random bidding from running on.
  if (table.m_nBidCount >= 6) {
    request.nValue = low ? table.m_nLowBidWinAt : table.m_nBidWinAt;  // so that the bidding ends
  } else if (Draw(100) < 35) {
    request.nPass = 1;
  } else {
    // Steps of ten: 10 to 100 when low bids win, otherwise 100 to 400.
    request.nValue = low ? 10 * (1 + Draw(10)) : 100 + 10 * Draw(31);
  }
  return request;
}

// Declines in 40 of 100 cases, and also when the hand has neither a level card nor a joker.
std::optional<CallRequest> PeMkRobot::ChooseCall(CPeMkTable& table, const RequestHead& head) {
  if (Draw(100) < 40) return std::nullopt;
  // The level cards of one suit, or the jokers of one kind.
  std::array<std::vector<CardId>, 6> shown;  // suits 0..3, small jokers, big jokers
  for (CardId id : HandOf(table, head.nChairNO)) {
    const std::int32_t suit = CardSuit(id, 0);
    const std::int32_t rank = CardRank(id, 0);
    // Joker ranks must be 1 and 2 to land in slots 4 and 5. Cards that are neither jokers nor of
    // the level rank are skipped.
    if (suit == PEMK_JOKER_SUIT)
      shown[static_cast<std::size_t>(3 + rank)].push_back(id);
    else if (rank == table.m_nLevelRank)
      shown[static_cast<std::size_t>(suit)].push_back(id);
  }
  // Only filled slots are drawn from, so cards[0] below always exists.
  std::vector<std::int32_t> options;
  for (std::int32_t i = 0; i < 6; ++i)
    if (!shown[static_cast<std::size_t>(i)].empty()) options.push_back(i);
  if (options.empty()) return std::nullopt;
  const std::int32_t pick = options[static_cast<std::size_t>(Draw(static_cast<std::int32_t>(options.size())))];
  const std::vector<CardId>& cards = shown[static_cast<std::size_t>(pick)];
  // The count covers the whole group although at most two of its ids are carried; the second is -1
  // for a lone card.
  return CallRequest{head,
                     cards[0],
                     pick < 4 ? pick : PEMK_JOKER_SUIT,
                     CardRank(cards[0], 0),
                     static_cast<std::int32_t>(cards.size()),
                     cards.size() > 1 ? cards[1] : -1,
                     {}};
}

// Builds a show from jokers of one kind plus the longest run of pairs in one suit, and returns it
// only if it beats the standing show and the draw falls below chance. A chance of 100 always
// shows, 0 never does.
std::optional<TrumpShowRecord> PeMkRobot::ChooseShow(const std::vector<CardId>& hand, std::int32_t chair,
                                                     const TrumpShowRecord& standing, std::int32_t chance) {
  if (standing.nChairNO == chair) return std::nullopt;  // a robot does not strengthen its own show
  std::vector<CardId> small, big;
  for (CardId id : hand) {
    // Ids repeat every 54 cards, so 52 and 106 are both small jokers.
    if (id % 54 == 52) small.push_back(id);
    if (id % 54 == 53) big.push_back(id);
  }
  // The kind held in greater number is used; on a tie, the big ones.
  const std::vector<CardId>& jokers = small.size() > big.size() ? small : big;
  const auto j = static_cast<std::int32_t>(jokers.size());
  // Fewer jokers than the standing show can never beat it, whatever the pairs.
  if (j == 0 || j < standing.nJokerCount) return std::nullopt;
  // The longest run of pairs of each suit, the ace at place 0 or 13.
  TrumpShowRecord best = EmptyTrumpShow();
  for (std::int32_t suit = 0; suit < 4; ++suit) {
    std::array<std::vector<CardId>, 14> byPlace;  // place = rank, the ace also at 0
    for (CardId id : hand) {
      if (PeMkCardSuit(id, 0) != suit) continue;
      const std::int32_t rank = PeMkCardRank(id, 0);
      byPlace[static_cast<std::size_t>(rank)].push_back(id);
      if (rank == 13) byPlace[0].push_back(id);
    }
    std::int32_t runStart = 0, runLength = 0, start = 0;
    // Place 14 is never a pair, so it closes a run that reaches 13. Pairs at 3, 4 and 5 with a gap
    // at 6 give start 3 and length 3. Of equally long runs the lowest is kept.
    for (std::int32_t place = 0; place <= 14; ++place) {
      const bool pair = place < 14 && byPlace[static_cast<std::size_t>(place)].size() >= 2;
      if (pair) continue;
      if (place - start > runLength) {
        runLength = place - start;
        runStart = start;
      }
      start = place + 1;
    }
    // A length of 14 would use the same two aces at both ends and list them twice.
    if (runLength > 13) {  // every rank paired: the ace once, above the king
      runStart = 1;
      runLength = 13;
    }
    const std::int32_t cards = 2 * runLength;
    // Strictly longer is required, so on a tie the earlier suit stays.
    if (cards == 0 || cards <= best.nCardCount) continue;
    // Neither count may fall below the standing one, and at least one must exceed it. Against 1
    // joker and 4 cards, 2 jokers with 4 cards pass, while 1 joker needs 6 cards.
    if (cards < standing.nCardCount || (j <= standing.nJokerCount && cards <= standing.nCardCount)) continue;
    best = EmptyTrumpShow();
    best.nChairNO = chair;
    best.nSuit = suit;
    best.nJokerCount = j;
    std::copy(jokers.begin(), jokers.end(), best.anJokers);
    // Two cards per rank, lowest place first; further copies of a rank stay in the hand.
    for (std::int32_t place = runStart; place < runStart + runLength; ++place) {
      const std::vector<CardId>& pair = byPlace[static_cast<std::size_t>(place)];
      best.anCards[best.nCardCount++] = pair[0];
      best.anCards[best.nCardCount++] = pair[1];
    }
  }
  // A negative chair means that no suit qualified; in that case no random number is drawn.
  if (best.nChairNO < 0 || Draw(100) >= chance) return std::nullopt;
  return best;
}

// ---- bury and pick ----

std::array<CardId, 4> PeMkRobot::ChooseBury(CPeMkTable& table, const std::vector<CardId>& hand) {
  std::vector<CardId> sorted = ByStrength(table, hand);
  const std::int32_t level = table.m_nLevelRank;
  // Moves the cards that may be buried to the front and keeps both groups weakest first. If fewer
  // than four may be buried, the weakest of the others fill up; a hand under four leaves -1 in the
  // remaining places.
  std::stable_partition(sorted.begin(), sorted.end(), [level](CardId id) { return PeMkMayBury(id, level); });
  std::array<CardId, 4> cards{-1, -1, -1, -1};
  for (std::size_t i = 0; i < cards.size() && i < sorted.size(); ++i) cards[i] = sorted[i];
  return cards;
}

BottomPickRecord PeMkRobot::ChoosePick(CPeMkTable& table, const std::vector<CardId>& hand, std::int32_t chair) {
  BottomPickRecord pick{chair, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
  // In 30 of 100 cases nothing is picked and the record goes back with count 0.
  if (Draw(100) >= 70) return pick;
  for (CardId id : hand) {
    if (pick.nCount == 4) break;
    // Each card is tried in the next free place together with those already accepted. A refused
    // card is reset to -1 and its place reused, so the given cards stay packed at the front.
    pick.anGiven[pick.nCount] = id;
    if (PeMkIsValidPick(pick.anGiven, pick.nCount + 1, table.m_nBottomCards, table.m_nTrumpSuit,
                        table.m_nLevelRank))
      ++pick.nCount;
    else
      pick.anGiven[pick.nCount] = -1;
  }
  return pick;
}

// ---- leads and follows ----

std::vector<CardId> PeMkRobot::LongestShape(CPeMkTable& table, CardId* cards, std::int32_t count,
                                            std::int32_t least) {
  // Only leading parts of the list are tried, longest first, so the result depends on the order of
  // cards. Empty when no part of at least `least` cards is one shape.
  for (std::int32_t len = count; len >= least; --len)
    if (table.IsValidShape(cards, len)) return std::vector<CardId>(cards, cards + len);
  return {};
}

// Without longFirst, draws 0 to 3 try a long shape, 4 to 6 a pair and 7 to 9 play a single card. A
// try that finds nothing falls through to the next simpler one. The hand must not be empty, since
// the last line indexes it.
std::vector<CardId> PeMkRobot::ChooseLead(CPeMkTable& table, const std::vector<CardId>& hand, bool longFirst) {
  const auto n = static_cast<std::int32_t>(hand.size());
  const std::int32_t kind = longFirst ? 0 : Draw(10);
  if (kind < 4) {
    // A long shape: the first pair run, straight or four-suit set the
    // extractions find, cut to the longest part that is one shape.
    std::array<std::int32_t, 3> extractors = {0, 1, 2};
    std::shuffle(extractors.begin(), extractors.end(), random_);
    for (std::int32_t which : extractors) {
      // The extractions take a writable pointer, so each gets a fresh copy and the hand stays
      // intact for the next try.
      std::vector<CardId> cards = hand;
      std::vector<CardId> found(hand.size(), -1);
      std::int32_t count = 0;
      if (which == 0) table.ExtractPairRuns(cards.data(), n, found.data(), &count);
      if (which == 1) table.ExtractStraights(cards.data(), n, found.data(), &count);
      if (which == 2) table.ExtractFourSuitSets(cards.data(), n, found.data(), &count);
      std::vector<CardId> lead = LongestShape(table, found.data(), count, 4);
      if (!lead.empty()) return lead;
    }
  }
  if (kind < 7) {
    // Equal remainders mean the same card from different decks, such as ids 7 and 61.
    for (std::int32_t i = 0; i < n; ++i)
      for (std::int32_t j = i + 1; j < n; ++j)
        if (hand[i] % 54 == hand[j] % 54) return {hand[i], hand[j]};
  }
  return {hand[static_cast<std::size_t>(Draw(n))]};
}

std::vector<CardId> PeMkRobot::ChooseFollow(CPeMkTable& table, const std::vector<CardId>& hand,
                                            const ThrowBlock& lead) {
  const auto n = static_cast<std::int32_t>(hand.size());
  const std::int32_t k = lead.nCount;
  // The test k <= n keeps the resize below from adding cards that are not in the hand. A random
  // choice that the rules refuse is not retried; the hint takes over.
  if (Draw(100) < 40 && k <= n) {
    // Any k cards, when the follow rules allow them.
    std::vector<CardId> cards = hand;
    std::shuffle(cards.begin(), cards.end(), random_);
    cards.resize(static_cast<std::size_t>(k));
    if (table.ValidateFollow(hand.data(), n, cards.data(), k, lead)) return cards;
  }
  // The hint takes cards from the back of the hand as the table view keeps
  // it: weakest first.
  const std::vector<CardId> sorted = ByStrength(table, hand);
  // Places the hint leaves unfilled stay -1 and are filtered out below.
  std::vector<CardId> hint(hand.size(), -1);
  table.FindFollowHint(sorted.data(), n, hint.data(), lead);
  std::vector<CardId> cards;
  for (CardId id : hint)
    if (id >= 0) cards.push_back(id);
  return cards;
}

// The lead is read only when following; a leading throw is classified by its own cards.
CardsThrow BuildThrowRecord(CPeMkTable& table, const RequestHead& head, const std::vector<CardId>& cards,
                            bool leading, const ThrowBlock& lead) {
  CardsThrow record{};
  record.nUserID = head.nUserID;
  record.nRoomID = head.nRoomID;
  record.nTableNO = head.nTableNO;
  record.nChairNO = head.nChairNO;
  // Cards beyond THROW_CARDS are cut off, so the copy stays inside the block.
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(cards.size(), THROW_CARDS));
  // Empty places hold -1 because 0 is a valid card id.
  std::fill(std::begin(record.block.nCards), std::end(record.block.nCards), -1);
  std::copy(cards.begin(), cards.begin() + n, record.block.nCards);
  record.block.nCount = n;
  const std::int32_t shape =
      leading ? table.ClassifyShape(record.block.nCards, n) : table.CheckFollowShape(record.block.nCards, n, lead);
  record.block.nShape = record.block.nShapeCopy = shape;
  // Needs the shape found above, so it comes last.
  record.block.nShapeOrder = table.GetShapeOrder(record.block.nCards, n, shape);
  return record;
}
