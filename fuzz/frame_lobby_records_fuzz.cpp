// The lobby's copied-data records as the frame window takes them: the first
// byte chooses the record type, the rest is the enciphered block. A record is
// checked for length before it is deciphered and read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "frame_fuzz_client.h"
#include "platform/lobby_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  frame_fuzz::QuietApp& app = frame_fuzz::Client();
  CGameFrameWnd* wnd = app.GetFrameWnd();
  if (!wnd) return 0;
  std::uint8_t key[KSL_CHANNEL_KEY_SIZE];
  LoadLobbyKey("", key);
  auto record = std::make_unique<LobbyInbound>();
  std::string_view block(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!DecodeLobbyCopyData(data[0] & 15, block, key, *record)) return 0;
  wnd->Send(WM_GAME_LOBBY_RECORD, reinterpret_cast<std::uintptr_t>(record.release()));
  frame_fuzz::DropPosted();
  return 0;
}
