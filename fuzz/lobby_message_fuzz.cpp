// What arrives over the lobby channel: the first byte chooses the record
// type (low four bits) and whether the rest is the block as a peer sent it
// or a plain record that is enciphered first (bit 4), so that the record
// handlers see chosen records too. Every reader takes any bytes without
// reading past them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/lobby_link.h"
#include "platform/lobby_messages.h"
#include "platform/lobby_records.h"
#include "platform/platform_tables.h"

namespace {

// The main window's part, over the tables the records change.
class TablesHost : public LobbyRecordHost {
 public:
  explicit TablesHost(CPlatformTables& tables) : tables_(tables) {}
  void OnLaunchRecord(const void* data, std::size_t length) override { tables_.ParseLaunchData(data, length); }
  void OnLookerRecord(const UserInfo& user) override { tables_.AddLooker(user); }
  void OnShowPlayerRecord(const UserInfo& user) override { tables_.GetUserDisplayName(user.userId); }
  void OnPlayerLeftRecord(const LobbySeatRecord& seat) override {
    const UserInfo* user = tables_.Player(seat.chairNo);
    char text[256];
    std::snprintf(text, sizeof text, "%s", user ? tables_.GetUserDisplayName(user->userId).c_str() : "");
  }
  bool IsCloseAllowed() const override { return true; }
  std::int32_t OwnTableNo() const override { return 3; }
  std::uint32_t LobbyWindow() const override { return 0x4242; }

 private:
  CPlatformTables& tables_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint32_t type = data[0] & 15;
  std::string_view block(reinterpret_cast<const char*>(data + 1), size - 1);
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);
  std::vector<std::uint8_t> cipher;
  if ((data[0] & 16) && EncryptLobbyData(block.size(), block.data(), cipher, key))
    block = std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size());

  LobbyInbound in;
  if (DecodeLobbyCopyData(type, block, key, in)) {
    UserInfo user;
    LobbySeatRecord seat;
    LobbyQueryReply reply;
    ReadLobbyUser(in, user);
    ReadLobbySeat(in, seat);
    ReadLobbyQueryReply(in, reply);
    LobbyCommandLine line;
    CPlatformTables tables(line, 4, false);
    TablesHost host(tables);
    for (int i = 0; i < 2; ++i) DispatchLobbyRecord(in, host);  // twice: the second looker takes the next slot
  }
  LobbyNotice notice;
  DecodeLobbyNotice(block, notice);
  LobbyTextRecord text;
  DecodeLobbyText(block, key, text);

  LobbyCommandLine line;
  LobbyLinkHost host;
  CLobbyLink link(line, key, host);
  link.OnQueryReply(block);
  UrlHost(std::string(block));
  return 0;
}
