// The bytes a proxy answers during a handshake. Byte 0 picks the proxy type
// (bits 0-1: SOCKS4, SOCKS4a, SOCKS5, HTTP), whether credentials are
// offered (bit 2), a bind instead of a connect (bit 3) and a target by name
// instead of by address (bit 4); the rest is the proxy's stream, fed as the
// socket does: never more than the handshake wants.
#include <cstdint>
#include <vector>

#include "platform/ksl_proxy_handshake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t setup = data[0];
  ++data;
  --size;

  CProxyHandshake h;
  h.SetProxy(1 + (setup & 3), (setup & 4) != 0, "player", "secret");
  KslProxyTarget target;
  target.host = "game.host";
  target.address = (setup & 16) ? 0 : 0x0100007F;
  target.port = 0x2C54;
  h.Begin((setup & 8) ? KSL_PROXY_OP_LISTEN : KSL_PROXY_OP_CONNECT, target);
  std::vector<std::uint8_t> request;
  if (!h.BuildRequest(request)) return 0;

  std::size_t at = 0;
  while (at < size && h.Running()) {
    std::size_t wanted = h.Wanted();
    if (wanted == 0) __builtin_trap();  // a running handshake always wants more
    std::size_t n = size - at < wanted ? size - at : wanted;
    CProxyHandshake::Outcome o = h.Consume(data + at, n);
    at += n;
    if (o.kind == CProxyHandshake::Outcome::kFailed) break;
    if (o.kind == CProxyHandshake::Outcome::kConnected || o.kind == CProxyHandshake::Outcome::kAccepted) {
      if (h.Running()) __builtin_trap();
      break;
    }
  }
  return 0;
}
