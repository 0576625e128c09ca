// Random bytes and UUIDs from the operating system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace port {

using Uuid = std::array<std::uint8_t, 16>;

// Fills n bytes from the system's random source; false when it fails.
bool RandomBytes(void* out, std::size_t n);

// A new random (version 4) UUID; false when no random bytes were available.
bool NewUuid(Uuid& out);

}  // namespace port
