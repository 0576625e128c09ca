/*
 * Fills buffers from the kernel's random source and makes UUIDs from 16 such bytes with the fixed
 * bits set.
 */
#include "port/random.h"

#include <sys/random.h>

#include <cerrno>

namespace port {

bool RandomBytes(void* out, std::size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A call may deliver fewer bytes than asked, so the loop continues behind them.
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool NewUuid(Uuid& out) {
  if (!RandomBytes(out.data(), out.size())) return false;
  out[6] = static_cast<std::uint8_t>((out[6] & 0x0F) | 0x40);  // version 4
  out[8] = static_cast<std::uint8_t>((out[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return true;
}

}  // namespace port
