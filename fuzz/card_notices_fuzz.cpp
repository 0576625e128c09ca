// The card layer's notice handler over a table view that only records:
// the input is a sequence of notices, each one byte choosing the id, two
// bytes of length (cut to what is left) and the body. Every handler reads
// only inside its body, whatever the length words and counts inside claim.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cardtable/card_codes.h"
#include "tests/cardtable/notice_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint32_t kIds[] = {
      NTF_START_GAME,    NTF_GAME_MESSAGE,  NTF_PLAYER_OFFLINE, NTF_TABLE_NOTICE,  NTF_ASK_VIEW_CARDS,
      NTF_VIEW_CARDS_ANSWER, NTF_ALLOW_VIEW, NTF_BID,            NTF_BID_FINISHED,  NTF_CALL_TRUMP,
      NTF_TRUMP_DECIDED, NTF_GAME_NOTICE_A, NTF_GAME_NOTICE_B,  NTF_GAME_NOTICE_C, NTF_GAME_NOTICE_D,
      NTF_THROW,         201211};
  static cardtable_test::NoticeSession session;
  session.view().calls.clear();
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint32_t id = kIds[data[at] % (sizeof kIds / sizeof kIds[0])];
    std::size_t length = data[at + 1] | static_cast<std::size_t>(data[at + 2]) << 8;
    at += 3;
    length = std::min(length, size - at);
    // The body in a block of its own, so that a read past it is caught.
    std::vector<std::uint8_t> body(data + at, data + at + length);
    session.Notice(id, body);
    at += length;
  }
  return 0;
}
