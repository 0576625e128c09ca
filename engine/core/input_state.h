// The input module's picture of the mouse and keyboard. A copy of it is
// param2 of every input event, so every event handler reads this layout.
#pragma once

#include <cstdint>

class MemoryPool;

// InputState::flags.
constexpr std::uint32_t INPUT_LBUTTON_HELD = 0x10;
constexpr std::uint32_t INPUT_RBUTTON_HELD = 0x20;
constexpr std::uint32_t INPUT_HOVER_SENT = 0x10000;
constexpr std::uint32_t INPUT_MBUTTON_HELD = 0x80000;
constexpr std::uint32_t INPUT_KEY_HELD = 0x100000;

struct InputState {
  std::int32_t x = 0;   // pointer, in view coordinates
  std::int32_t y = 0;
  std::int32_t dx = 0;  // change at the last position update
  std::int32_t dy = 0;
  std::uint32_t flags = 0;
  std::uint32_t hovered = 0;   // object id, 0 = none
  std::uint32_t focused = 0;   // object id, 0 = none
  std::uint32_t keyFlags = 0;  // of the last key message
  std::uint32_t keyDown = 0;   // virtual-key code of the last key pressed; 0 once released
  std::uint32_t keyUp = 0;     // of the last key released; 0 once pressed again
  std::uint32_t repeat = 0;
  std::uint32_t character = 0;  // low byte: the character or GBK lead byte; next byte: the trail byte
  MemoryPool* snapshotPool = nullptr;  // the pool snapshots come from; none after focus loss
};
