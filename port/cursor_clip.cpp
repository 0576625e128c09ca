/*
 * Holds the one slot for the cursor confinement back end, with a shared headless instance as
 * default.
 */
#include "port/cursor_clip.h"

namespace port {
namespace {

CursorClipService& HeadlessDefault() {
  static HeadlessCursorClip headless;
  return headless;
}

}  // namespace

ServiceSlot<CursorClipService>& CursorClipSlot() {
  static constinit ServiceSlot<CursorClipService> slot{&HeadlessDefault};
  return slot;
}

}  // namespace port
