/*
 * Sorts window messages to the input module's handlers, after unpacking position and key data from
 * the two message parameters. For a message it knows it answers true even when the core has no
 * input module; any other gives false and leaves *result untouched. The left and right buttons
 * also take the mouse capture on press and give it back on release.
 */
#include "engine/core/input_forwarding.h"

#include "engine/core/game_core.h"
#include "engine/core/input_module.h"

bool ForwardInputMessage(GameCore& core, port::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam, std::intptr_t* result) {
  using namespace port;
  std::intptr_t answer = 0;
  auto* input = dynamic_cast<InputModule*>(core.GetModule(MODULE_ID_INPUT));
  const std::int32_t x = PointParamX(lParam);
  const std::int32_t y = PointParamY(lParam);
  const auto keys = static_cast<std::uint32_t>(wParam);
  switch (message) {
    case WM_SETCURSOR:
      if (input) input->OnSetCursor();
      break;
    case WM_MOUSEMOVE:
      if (input) input->OnMouseMove(x, y, keys);
      break;
    case WM_LBUTTONDOWN:
      if (input) {
        // Capture keeps moves and the release coming when the pointer leaves the window during a
        // drag. Focus and capture are both taken before the handler runs.
        SetFocus(window);
        SetCapture(window);
        input->OnLButtonDown(x, y, keys);
      }
      break;
    case WM_LBUTTONUP:
      if (input) {
        ReleaseCapture();
        input->OnLButtonUp(x, y, keys);
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (input) input->OnLButtonDblClk(x, y, keys);
      break;
    case WM_RBUTTONDOWN:
      if (input) {
        SetCapture(window);
        input->OnRButtonDown(x, y, keys);
      }
      break;
    case WM_RBUTTONUP:
      if (input) {
        ReleaseCapture();
        input->OnRButtonUp(x, y, keys);
      }
      break;
    case WM_MBUTTONDOWN:
      if (input) input->OnMButtonDown(x, y, keys);
      break;
    case WM_MBUTTONUP:
      if (input) input->OnMButtonUp(x, y, keys);
      break;
    case WM_MOUSEWHEEL:
      // The wheel's point is on the screen; the module converts it.
      if (input) answer = input->OnMouseWheel(x, y, WheelParamDelta(wParam), WheelParamKeys(wParam));
      break;
    case WM_KEYDOWN:
      if (input) input->OnKeyDown(keys, KeyDataRepeat(lParam), KeyDataFlags(lParam));
      break;
    case WM_KEYUP:
      if (input) input->OnKeyUp(keys, KeyDataRepeat(lParam), KeyDataFlags(lParam));
      break;
    case WM_CHAR:
      if (input) input->OnChar(keys, KeyDataRepeat(lParam), KeyDataFlags(lParam));
      break;
    case WM_KILLFOCUS:
      if (input) input->OnKillFocus();
      break;
    default:
      return false;
  }
  // A caller that does not need the answer may pass no result.
  if (result) *result = answer;
  return true;
}
