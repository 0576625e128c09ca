// What the table view sends a throw through: the card connection's throw
// request. It answers the reply's response id: 10 accepted, 222075 a throw
// of several combinations refused, 10100 when the request failed.
#pragma once

#include <cstdint>

struct CardsThrow;

class CardThrowSender {
 public:
  virtual ~CardThrowSender() = default;
  // The record is whole (user, room, table, chair and the throw block).
  // The wait text may be none.
  virtual std::int32_t SendThrow(const char* waitText, const CardsThrow& record) = 0;
};
