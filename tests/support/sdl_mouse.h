// Mouse and key input pushed into SDL's event queue, as the display would
// deliver it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace testing_support {

// A left-button press (SDL_MOUSEBUTTONDOWN) or release (SDL_MOUSEBUTTONUP)
// at (x, y) of the window.
inline void PushLeftButton(SDL_Window* window, std::uint32_t type, std::int32_t x, std::int32_t y) {
  SDL_Event event{};
  event.type = type;
  event.button.windowID = SDL_GetWindowID(window);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A key pressed and let go in the window.
inline void PushKeyPress(SDL_Window* window, SDL_Keycode code) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(window);
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = code;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

}  // namespace testing_support
