// What arrives over the lobby channel: the first byte chooses the record
// type, the rest is the block as a peer sent it. Every reader takes any
// bytes without reading past them.
#include <cstddef>
#include <cstdint>

#include "platform/lobby_link.h"
#include "platform/lobby_messages.h"
#include "platform/platform_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint32_t type = data[0] & 15;
  std::string_view block(reinterpret_cast<const char*>(data + 1), size - 1);
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);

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
    tables.ParseLaunchData(in.plain.data(), in.length);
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
