// Request sequences into the game-server stand-in's table of the game, with
// robots in the chairs no client plays: two player clients, an onlooker and
// an impostor session send requests of any id and bytes, play their turns,
// leave or lose their connection and come back, while the robots and clocks
// take their steps; each input runs at a room's table and at a match's. The
// table refuses what may not act, stays within its arrays, and keeps every
// card once.
//
// Input: a sequence of steps. Each step is one byte: its low two bits pick
// the sender (the client on chair 2, the one on chair 0, an onlooker of
// chair 2, a session claiming chair 2's seat), the next three the action:
//   0 a request: an id byte (picks a request id the table knows, or any
//     other), a length byte, that many bytes
//   1 a game message: an inner-id byte (picks a known inner id, or any
//     other), a length byte, that many payload bytes
//   2 timed steps: a count byte (at most 64 run)
//   3 the sender's own turn as a client would play it
//   4 the sender leaves (with the step's bit 5: its connection is lost)
//   5 the sender enters   6 the sender presses start
//   7 a throw of the sender's chair: a count byte, then card places of its hand
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/tools/round_driver.h"

namespace {

using round_test::Bytes;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  Bytes Take(std::size_t n) {
    Bytes out;
    while (n-- > 0 && at_ < size_) out.push_back(data_[at_++]);
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

const std::uint32_t kInner[] = {GM_HEARTBEAT,   GM_OFFLINE_REPLY, GM_AUTOPLAY_ON,   GM_AUTOPLAY_OFF,
                                GM_SHOW_TRUMP,  GM_TRUMP_FIXED,   GM_DEAL_FINISHED, GM_BURY_PHASE,
                                GM_BURY,        GM_BURY_SEEN,     GM_PICK_BOTTOM,   GM_BOTTOM_PICKED,
                                GM_PICK_END,    GM_PLAYER_BACK};

// Every card in one place: a hand, the bottom, the trick or out. One walk
// over the records: each card id of the deck seen once (ids outside it,
// which no deal makes, compared among themselves), and the hands counted
// by owner as the table counts them. Run after every step, so it is kept
// to a walk instead of a sort and a walk for every chair.
void CheckCards(CPeMkTable& t) {
  const BoutState* bout = t.GetBoutState();
  std::array<bool, PEMK_CARDS> seen{};
  std::array<CardId, PEMK_CARDS> others;
  std::size_t otherCount = 0;
  std::array<std::int32_t, 4> held{};
  for (const CardRecord& card : bout->cards) {
    const CardId id = card.nCardID;
    if (id >= 0 && id < PEMK_CARDS) {
      if (seen[id]) std::abort();
      seen[id] = true;
    } else {
      others[otherCount++] = id;
    }
    if (card.nState == CARD_IN_HAND && card.nOwner >= 0 && card.nOwner < 4) ++held[card.nOwner];
  }
  std::sort(others.begin(), others.begin() + otherCount);
  if (std::adjacent_find(others.begin(), others.begin() + otherCount) != others.begin() + otherCount) std::abort();
  std::int32_t total = 0;
  for (const std::int32_t count : held) {
    if (count > PEMK_HAND_PLACES) std::abort();
    total += count;
  }
  if (total > PEMK_CARDS) std::abort();
}

void Run(const std::uint8_t* data, std::size_t size, RoomKind kind) {
  LobbySeating seating;
  ApplyRoomKind(seating, kind);
  seating.userId = 55;
  seating.tableNo = 3;
  seating.chairNo = 2;
  seating.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
  RoundSettings settings;
  settings.robotDelayMs = 0;
  settings.seed = 9;
  round_test::FakeServer server;
  RoundTable table(seating, settings, server);
  round_test::SeatClient clients[] = {
      {table, 1, SessionSeat{55, 3, 2, false}},
      {table, 2, SessionSeat{56, 3, 0, false}},
      {table, 3, SessionSeat{57, 3, 2, true}},
      {table, 4, SessionSeat{55, 3, 2, false}},
  };
  PeMkRobot brain(1);
  clients[0].Enter();
  clients[1].Enter();
  clients[2].Enter();
  const std::vector<std::uint32_t>& ids = RoundTable::RequestIds();
  Input in(data, size);
  for (int steps = 0; !in.Done() && steps < 512; ++steps) {
    const std::uint8_t b = in.Byte();
    round_test::SeatClient& who = clients[b & 3];
    switch ((b >> 2) & 7) {
      case 0: {
        const std::uint8_t pick = in.Byte();
        const std::uint32_t id = pick < ids.size() ? ids[pick] : 200000u + pick;
        who.Ask(id, in.Take(in.Byte()));
        break;
      }
      case 1: {
        const std::uint8_t pick = in.Byte();
        const std::uint32_t inner = pick < std::size(kInner) ? kInner[pick] : 19840300u + pick;
        who.Message(inner, in.Take(in.Byte()));
        break;
      }
      case 2:
        for (int n = std::min<int>(in.Byte(), 64); n > 0 && server.RunNext(); --n) {
        }
        break;
      case 3:
        if (!who.seat().lookOn) round_test::PlayClientStep(table, who, brain);
        break;
      case 4:
        if (b & 0x20)
          who.Lose();
        else
          who.Leave();
        break;
      case 5:
        who.Enter();
        break;
      case 6:
        who.Ask(REQ_START_GAME, who.Identity());
        break;
      case 7: {
        const std::vector<CardId> hand = PeMkRobot::HandOf(table.table(), who.chair() < 0 ? 0 : who.chair());
        std::vector<CardId> cards;
        for (int n = in.Byte() % 8; n > 0 && !hand.empty(); --n) cards.push_back(hand[in.Byte() % hand.size()]);
        const BoutState* bout = table.table().GetBoutState();
        who.Throw(BuildThrowRecord(table.table(), who.Head(), cards, bout->nThrowCount == 0, bout->throws[0]));
        break;
      }
    }
    if (table.state().phase != RoundPhase::kWaitingStart) CheckCards(table.table());
    server.sent.clear();  // bounded: the notices are not kept
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run(data, size, RoomKind::kNormal);
  Run(data, size, RoomKind::kMatch);
  return 0;
}
