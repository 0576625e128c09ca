// The chairs' requests as the game's table takes them on the server: bids,
// trump calls and passes, the bottom and exchange steps, the bury and the
// throws, between phase changes of the table's owner. Whatever the records
// hold, the table refuses what may not act and stays within its arrays.
//
// Input: a sequence of steps. Each step is one byte, whose low four bits
// name the request and whose bit 4 makes the request's head this table's
// player at the chair it names, then the request's bytes (missing bytes 0):
//   0 bid (40)  1 call (48)  2 bottom call (48)  3 exchange (48)
//   4 exchange done (48)  5 bottom done (16)  6 bury (32)  7 end of bidding
//   8 end of calling  9 throw (2-byte size, then that many bytes)
//   10 owner: status word (4) and the chair to act (1)
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "rules/pemk_table.h"

namespace {

constexpr std::int32_t kRoom = 7;
constexpr std::int32_t kTable = 3;

std::unique_ptr<CPeMkTable> MakeDealtTable() {
  auto table = std::make_unique<CPeMkTable>(PeMkTableSetup(kRoom, kTable, RULE_JOKER_CALL | RULE_SUIT_OVERCALL));
  for (std::int32_t c = 0; c < 4; ++c) {
    auto* user = new TableUser;
    user->nUserID = 100 + c;
    user->nChairNO = c;
    if (table->AddPlayer(user) < 0) delete user;
  }
  table->m_nBoutCount = 1;
  table->PrepareGame();
  table->m_nTrumpSuit = 2;
  return table;
}

// Reads n bytes into a record (zero behind the input).
class Steps {
 public:
  Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <typename Record>
  Record Take() {
    Record record;
    std::memset(&record, 0, sizeof record);
    const std::size_t n = std::min(sizeof record, size_ - pos_);
    std::memcpy(&record, data_ + pos_, n);
    pos_ += n;
    return record;
  }
  // The next n bytes as they are (fewer at the end).
  const std::uint8_t* Bytes(std::size_t n, std::size_t* got) {
    *got = std::min(n, size_ - pos_);
    const std::uint8_t* at = data_ + pos_;
    pos_ += *got;
    return at;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// This table's player at the chair the head names, when asked.
void Own(std::int32_t& user, std::int32_t& room, std::int32_t& tableNo, std::int32_t chair, bool own) {
  if (!own) return;
  room = kRoom;
  tableNo = kTable;
  if (chair >= 0 && chair < 4) user = 100 + chair;
}

void Own(RequestHead& head, bool own) { Own(head.nUserID, head.nRoomID, head.nTableNO, head.nChairNO, own); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!data) return 0;
  auto table = MakeDealtTable();
  CPeMkTable& t = *table;
  Steps steps(data, size);
  for (std::int32_t count = 0; steps.More() && count < 256; ++count) {
    const std::uint8_t step = steps.Byte();
    const bool own = (step & 0x10) != 0;
    switch (step & 0x0F) {
      case 0: {
        auto bid = steps.Take<BidRequest>();
        Own(bid.head, own);
        std::int32_t finished = 0;
        t.OnBid(&bid, finished);
        break;
      }
      case 1:
      case 2:
      case 3:
      case 4: {
        auto call = steps.Take<CallRequest>();
        Own(call.head, own);
        if ((step & 0x0F) == 1) t.OnCallTrump(&call);
        if ((step & 0x0F) == 2) t.OnSetBottom(&call);
        if ((step & 0x0F) == 3) t.OnExchange(&call);
        if ((step & 0x0F) == 4) t.OnExchangeDone(&call);
        break;
      }
      case 5: {
        auto head = steps.Take<RequestHead>();
        Own(head, own);
        t.OnBottomDone(&head);
        break;
      }
      case 6: {
        auto bury = steps.Take<BuryRequest>();
        Own(bury.head, own);
        t.BuryBottom(&bury);
        break;
      }
      case 7:
        t.FinishBidding();
        break;
      case 8:
        t.FinishCalling();
        break;
      case 9: {
        const std::uint16_t n = static_cast<std::uint16_t>(steps.Byte() | steps.Byte() << 8);
        std::size_t got = 0;
        const std::uint8_t* bytes = steps.Bytes(n, &got);
        CardsThrow record;
        if (!ReadCardsThrow(bytes, got, &record)) break;
        Own(record.nUserID, record.nRoomID, record.nTableNO, record.nChairNO, own);
        CardId out[THROW_CARDS];
        if (!t.ValidateThrow(&record, out)) break;
        t.EnterThrowPhase(&record);
        t.EndThrow(&record);
        break;
      }
      case 10: {
        const auto status = steps.Take<std::uint32_t>();
        t.SetTableStatus(status);
        t.SetCurrentChair(static_cast<std::int8_t>(steps.Byte()), 25);
        break;
      }
      default:
        break;
    }
  }
  GameResult result;
  t.FillGameResult(reinterpret_cast<GameResultBase*>(&result), sizeof result, 0);
  return 0;
}
