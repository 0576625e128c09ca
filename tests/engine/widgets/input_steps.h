// Mouse and key input for step tables: each helper makes one action that a
// table row feeds to the input module.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/input_module.h"

namespace widget_test {

using InputAction = std::function<void(InputModule&)>;

inline InputAction Move(int x, int y) {
  return [=](InputModule& in) { in.OnMouseMove(x, y, 0); };
}
inline InputAction Down(int x, int y) {
  return [=](InputModule& in) { in.OnLButtonDown(x, y, 0); };
}
inline InputAction Up(int x, int y) {
  return [=](InputModule& in) { in.OnLButtonUp(x, y, 0); };
}
inline InputAction Key(std::uint32_t key) {
  return [=](InputModule& in) { in.OnKeyDown(key, 1, 0); };
}
// Press at (x, y), drag to (x2, y2) and release there.
inline InputAction DragRelease(int x, int y, int x2, int y2) {
  return [=](InputModule& in) {
    in.OnMouseMove(x, y, 0);
    in.OnLButtonDown(x, y, 0);
    in.OnMouseMove(x2, y2, 0);
    in.OnLButtonUp(x2, y2, 0);
  };
}

}  // namespace widget_test
