// The card connection's requests the table view's own flows send: game
// messages in their envelope, and the onlooker's ask to see a hand with the
// player's answer. The client's card connection answers it; tests answer it
// with a recorder or a relay between two views.
#pragma once

#include <cstdint>
#include <vector>

class CardTableRequests {
 public:
  virtual ~CardTableRequests() = default;
  // A game message without waiting; the response id (10100 when not sent).
  virtual std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) = 0;
  // A game message that waits for its reply: the reply block (empty when
  // none came) and the result code the sender filled (0 when it filled none).
  virtual std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload,
                                           std::int32_t* resultCode, std::vector<std::uint8_t>* reply) = 0;
  virtual std::int32_t SendAskViewCards() = 0;
  virtual std::int32_t SendAnswerViewCards(std::int32_t askerId, std::int32_t allow) = 0;
};
