// The lobby's command line: any text is parsed without harm, and the line
// the client writes back for a relaunch parses to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/lobby_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  LobbyCommandLine line;
  if (!ParseLobbyCommandLine(text, 21548, line)) return 0;
  std::string again = BuildRelaunchLine(line);
  LobbyCommandLine back;
  if (!ParseLobbyCommandLine(again, 21548, back) || BuildRelaunchLine(back) != again) std::abort();
  return 0;
}
