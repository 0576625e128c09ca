// Drives the game-server stand-in's table without sockets: a fake of the
// server side (notices kept per session, timed steps on a virtual clock) and
// a scripted client that sends a seat's requests as their wire records. The
// table's tests and its fuzz target share it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "platform/game_codes.h"
#include "tools/game_server/round_table.h"

namespace round_test {

using Bytes = std::vector<std::uint8_t>;

template <typename Record>
Bytes ToBytes(const Record& record, std::size_t size = sizeof(Record)) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(p, p + size);
}

template <typename Record>
Record FromBytes(const Bytes& data) {
  Record record{};
  std::memcpy(&record, data.data(), std::min(data.size(), sizeof record));
  return record;
}

struct SentNotice {
  std::uint32_t session;
  std::uint32_t id;
  Bytes data;
};

class FakeServer : public RoundOutput {
 public:
  void Notice(std::uint32_t sessionId, std::uint32_t noticeId, Bytes data) override {
    sent.push_back(SentNotice{sessionId, noticeId, std::move(data)});
  }
  void After(std::uint32_t delayMs, std::function<void()> task) override {
    timers.emplace(now + delayMs, std::move(task));
  }
  // Runs the earliest timed step (moving the virtual clock to it); false
  // when none is left.
  bool RunNext() {
    if (timers.empty()) return false;
    auto it = timers.begin();
    now = it->first;
    std::function<void()> task = std::move(it->second);
    timers.erase(it);
    task();
    return true;
  }
  // The notices a session received, in order.
  std::vector<SentNotice> Of(std::uint32_t session) const {
    std::vector<SentNotice> out;
    for (const SentNotice& n : sent)
      if (n.session == session) out.push_back(n);
    return out;
  }

  std::vector<SentNotice> sent;
  std::multimap<std::uint64_t, std::function<void()>> timers;
  std::uint64_t now = 0;
};

// A deck for SetNextDeck whose deal gives the chair the cards first (the
// deal hands chair c the cards at positions i % 4 == c), the other cards in
// id order everywhere else.
inline std::vector<CardId> DeckGiving(std::int32_t chair, const std::vector<CardId>& cards) {
  std::vector<CardId> rest;
  for (CardId id = 0; id < PEMK_CARDS; ++id)
    if (std::find(cards.begin(), cards.end(), id) == cards.end()) rest.push_back(id);
  std::vector<CardId> deck;
  for (std::size_t i = 0, m = 0, r = 0; i < PEMK_CARDS; ++i)
    deck.push_back(static_cast<std::int32_t>(i % 4) == chair && m < cards.size() ? cards[m++] : rest[r++]);
  return deck;
}

// One client of the table: its session and seat, and its requests.
class SeatClient {
 public:
  SeatClient(RoundTable& table, std::uint32_t session, SessionSeat seat)
      : table_(table), session_(session), seat_(seat) {}

  void Enter() { table_.OnEntered(session_, seat_); }
  void Leave() { table_.OnLeft(session_); }
  void Lose() { table_.OnLeft(session_, true); }  // the connection was lost
  Reply Ask(std::uint32_t id, const Bytes& data) { return table_.OnRequest(session_, seat_, id, data); }
  RequestHead Head() const { return RequestHead{seat_.userId, RoundTable::kRoomId, seat_.tableNo, seat_.chairNo}; }
  Bytes Identity() const { return ToBytes(TableIdentity{Head(), {}}); }
  // A game message in its envelope, from this seat's user.
  Reply Message(std::uint32_t inner, const Bytes& payload) {
    const GameMessageHeader head{RoundTable::kRoomId, seat_.userId, inner, 0, static_cast<std::int32_t>(payload.size())};
    Bytes data(sizeof head + payload.size());
    std::memcpy(data.data(), &head, sizeof head);
    if (!payload.empty()) std::memcpy(data.data() + sizeof head, payload.data(), payload.size());
    return Ask(REQ_GAME_MESSAGE, data);
  }
  Reply Throw(const CardsThrow& record) {
    return Ask(REQ_THROW, ToBytes(record, static_cast<std::size_t>(CardsThrowWireSize(record))));
  }

  std::uint32_t session() const { return session_; }
  const SessionSeat& seat() const { return seat_; }
  std::int32_t chair() const { return seat_.chairNo; }

 private:
  RoundTable& table_;
  std::uint32_t session_;
  SessionSeat seat_;
};

// The step a player client takes in the table's present phase, chosen by a
// robot of its own and sent as requests; false when it has nothing to do.
inline bool PlayClientStep(RoundTable& table, SeatClient& client, PeMkRobot& brain) {
  CPeMkTable& t = table.table();
  const std::int32_t chair = client.chair();
  const Bytes chairWord = ToBytes(chair);
  const std::vector<CardId> hand = PeMkRobot::HandOf(t, chair);
  switch (table.state().phase) {
    case RoundPhase::kDealing:
      return client.Message(GM_DEAL_FINISHED, chairWord).code == RSP_ACCEPTED;
    case RoundPhase::kCalling:
      return client.Message(GM_TRUMP_FIXED, chairWord).code == RSP_ACCEPTED;
    case RoundPhase::kBuryWait:
      return client.Message(GM_BURY_PHASE, {}).code == RSP_ACCEPTED;
    case RoundPhase::kBurying: {
      if (t.m_nFirstChair != chair) return false;
      const std::array<CardId, 4> cards = brain.ChooseBury(t, hand);
      return client.Message(GM_BURY, ToBytes(BuryMessage{chair, {cards[0], cards[1], cards[2], cards[3]}})).code ==
             RSP_ACCEPTED;
    }
    case RoundPhase::kPicking: {
      if (t.m_nReservedWord != chair) return false;  // the show chair picks
      const BottomPickRecord pick = brain.ChoosePick(t, hand, chair);
      if (pick.nCount > 0 && client.Message(GM_PICK_BOTTOM, ToBytes(pick)).code == RSP_ACCEPTED)
        return client.Message(GM_BOTTOM_PICKED, chairWord).code == RSP_ACCEPTED;
      return client.Message(GM_PICK_END, chairWord).code == RSP_ACCEPTED;
    }
    case RoundPhase::kThrowing: {
      if (t.GetCurrentChair() != chair) return false;
      const BoutState* bout = t.GetBoutState();
      const bool leading = bout->nThrowCount == 0;
      const std::vector<CardId> cards = leading ? brain.ChooseLead(t, hand) : brain.ChooseFollow(t, hand, bout->throws[0]);
      return client.Throw(BuildThrowRecord(t, client.Head(), cards, leading, bout->throws[0])).code == RSP_ACCEPTED;
    }
    default:
      return false;
  }
}

// Runs the table until `done` holds: the given clients play their steps,
// the robots and clocks theirs; false when it does not within `limit` steps.
inline bool RunTableUntil(RoundTable& table, FakeServer& server, PeMkRobot& brain,
                          const std::vector<SeatClient*>& players, const std::function<bool()>& done,
                          int limit = 20000) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    for (SeatClient* p : players) PlayClientStep(table, *p, brain);
    if (done()) return true;
    if (!server.RunNext()) return done();
  }
  return false;
}

}  // namespace round_test
