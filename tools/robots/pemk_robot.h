// PeMkRobot: the choices of a robot chair at a table of the game, made
// through the rules engine's own searches: a bid, a trump call (level cards
// or jokers) on a bidding table, a trump show or none, the bury the bury
// rule allows, a bottom pick or none, and every lead and follow. Each choice
// is legal for the table it is given; the robot keeps only its random
// generator, so one robot may serve any number of chairs.
//
// The self-play of the rules tests, its benchmark and the game-server
// stand-in's robot seats share it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "rules/pemk_messages.h"
#include "rules/pemk_table.h"

class PeMkRobot {
 public:
  explicit PeMkRobot(std::uint32_t seed) : random_(seed) {}

  // 0..n-1 from the robot's generator (0 for n <= 1).
  std::int32_t Draw(std::int32_t n);
  std::mt19937& random() { return random_; }

  // The chair's cards in the table's record order.
  static std::vector<CardId> HandOf(CPeMkTable& table, std::int32_t chair);
  // The cards weakest first under the table's trump, equal cards in their order.
  static std::vector<CardId> ByStrength(CPeMkTable& table, const std::vector<CardId>& cards);

  // A bid at its turn: a pass, a value, or late in the bidding the winning value.
  BidRequest ChooseBid(CPeMkTable& table, const RequestHead& head);
  // A call of the level cards of one suit or of a joker kind, or none.
  std::optional<CallRequest> ChooseCall(CPeMkTable& table, const RequestHead& head);
  // A show that beats the standing one, or none (chance: percent of the
  // times it shows when it can).
  std::optional<TrumpShowRecord> ChooseShow(const std::vector<CardId>& hand, std::int32_t chair,
                                            const TrumpShowRecord& standing, std::int32_t chance = 60);
  // Four cards to bury: the weakest the bury rule allows, pointless ones
  // first; when fewer than four may be buried, the weakest cards.
  std::array<CardId, 4> ChooseBury(CPeMkTable& table, const std::vector<CardId>& hand);
  // A pick of the show chair, or none (nCount 0).
  BottomPickRecord ChoosePick(CPeMkTable& table, const std::vector<CardId>& hand, std::int32_t chair);
  // A lead: a long shape, a pair or a single card; with longFirst the
  // longest shape the hand has whenever it has one.
  std::vector<CardId> ChooseLead(CPeMkTable& table, const std::vector<CardId>& hand, bool longFirst = false);
  // A follow to the lead: random cards when the follow rules allow them,
  // else the follow hint (as many cards as the lead when the hint works).
  std::vector<CardId> ChooseFollow(CPeMkTable& table, const std::vector<CardId>& hand, const ThrowBlock& lead);

 private:
  std::vector<CardId> LongestShape(CPeMkTable& table, CardId* cards, std::int32_t count, std::int32_t least);

  std::mt19937 random_;
};

// The throw record of chosen cards as the table view builds it: the head,
// the cards, their shape (a lead's own, or how they follow the lead) and its
// order. The next chair and the outcome words are the table's to fill.
CardsThrow BuildThrowRecord(CPeMkTable& table, const RequestHead& head, const std::vector<CardId>& cards,
                            bool leading, const ThrowBlock& lead);
