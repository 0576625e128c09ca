// What the side panel must show at any window size, checked on screens:
// the chat input wholly inside the window with its field taking typed text,
// and the panel after a resize the same as the panel the client drew at
// that size before (nothing of the other size left behind). Each check
// answers an empty text when the screen passes, else what is wrong.
#pragma once

#include <string>

#include "tests/whole/screen_image.h"

namespace whole {

// The side panel's column of the window: right of the table (with the
// splitter), the window's full height.
ScreenRect SidePanel(const ScreenRect& window, const ScreenRect& table);

// The chat input on the panel's input bar, found by its buttons' pictures.
struct ChatInput {
  ScreenRect send, quick;
  // The field's rows, from the panel's left edge to the quick-chat button.
  ScreenRect field;
  // The rows of the panel above the input bar (where the chat box is).
  ScreenRect above;
};

// The send and quick-chat buttons wholly inside the window and above its
// bottom border, side by side on one row of the panel.
std::string FindChatInput(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& panel,
                          ChatInput& input);

// The last column of the field that is not its white plate: where the
// typed text (or the caret, with no text) ends.
int FieldInkEnd(const ScreenImage& screen, const ChatInput& input);

// The panel of `after` shows what the panel of `before` showed (both of
// one moment of the table, the window the same size): a few pixels may
// differ, no region.
std::string SamePanel(const ScreenImage& before, const ScreenImage& after, const ScreenRect& panel);

}  // namespace whole
