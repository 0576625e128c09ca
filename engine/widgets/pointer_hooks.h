// The mouse routing that the image button and the text button share: enter,
// leave and press go to their hooks; a click only when released on the
// content while input is enabled.
#pragma once

#include "engine/core/event_record.h"
#include "engine/core/input_state.h"
#include "engine/core/module_types.h"

// True when the record was one of the four mouse events (handled or
// refused); false for any other record.
template <typename ButtonLike>
bool RoutePointerEvent(ButtonLike& button, const EventRecord& record) {
  switch (record.type) {
    case EV_MOUSE_ENTER:
      button.OnMouseEnter();
      return true;
    case EV_MOUSE_LEAVE:
      button.OnMouseLeave();
      return true;
    case EV_LBUTTON_DOWN:
      button.OnMouseDown();
      return true;
    case EV_LBUTTON_CLICK:
      if (const auto* state = FromParam<const InputState>(record.param2);
          state && button.HitTestContent(state->x, state->y) && button.IsInputEnabled())
        button.OnClick();
      return true;
    default:
      return false;
  }
}
