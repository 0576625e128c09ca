// How the engine window hands its input messages to the input module: the
// input rows of the engine window's message handler, in one place. Each
// row does nothing (the focus and capture steps included) while the core
// has no input module, so input before the engine runs neither focuses nor
// captures; WM_SETCURSOR always answers 0.
#pragma once

#include <cstdint>

#include "port/window.h"

class GameCore;

// For WM_SETCURSOR, the mouse, wheel, key and character messages and
// WM_KILLFOCUS: does the row's work and stores the handler's answer in
// *result (0, or the wheel's answer); true. Any other message: false, and
// the window handles it itself. WM_KILLFOCUS still wants the window's
// default processing afterwards.
bool ForwardInputMessage(GameCore& core, port::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam, std::intptr_t* result);
