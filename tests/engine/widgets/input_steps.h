// Mouse and key input for step tables: each helper makes one action that a
// table row feeds to the input module. Also the small chores around them:
// putting a widget on screen and counting what a probe heard.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/event_record.h"
#include "engine/core/input_module.h"
#include "engine/core/scene_object.h"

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

// Centred on (x, y), shown and announced.
template <typename W>
W* ShowAt(W* widget, double x, double y) {
  widget->MoveTo(x, y);
  widget->Show();
  widget->NotifyChanged();
  return widget;
}

inline int CountOf(const std::vector<EventRecord>& heard, EventType type) {
  int n = 0;
  for (const EventRecord& r : heard) n += r.type == type ? 1 : 0;
  return n;
}

}  // namespace widget_test
