// Helpers of the tests that run the engine window on an X display: solid
// skin images straight into the paint module, a message loop until a
// condition holds, and the window's pixel compared with a colour.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "port/message_loop.h"

namespace testing_support {

// An image of as many frames as colours (0xAARRGGBB), each frame all of its colour.
inline void AddSolidImage(PaintModule& paint, const std::string& name, std::int32_t w, std::int32_t h,
                          const std::vector<std::uint32_t>& colours) {
  const auto frames = static_cast<std::int32_t>(colours.size());
  auto* desc = new ImageDesc;
  const std::size_t perFrame = static_cast<std::size_t>(w) * h;
  desc->width = static_cast<std::uint16_t>(w);
  desc->height = static_cast<std::uint16_t>(h);
  desc->pixels = static_cast<std::uint8_t*>(std::malloc(perFrame * frames * 4));
  for (std::int32_t f = 0; f < frames; ++f)
    for (std::size_t i = 0; i < perFrame; ++i)
      reinterpret_cast<std::uint32_t*>(desc->pixels)[f * perFrame + i] = colours[static_cast<std::size_t>(f)];
  desc->byteSize = static_cast<std::uint32_t>(perFrame * frames * 4);
  desc->colorKey = IMAGE_DEFAULT_COLOR_KEY;
  desc->frameCount = static_cast<std::uint16_t>(frames);
  desc->framesPerRow = 1;
  desc->frameDelays = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * frames));
  for (std::int32_t i = 0; i < frames; ++i) desc->frameDelays[i] = 100;
  desc->flags = IMAGE_OWNS_DELAYS;
  ResourceKey key;
  MakeResourceKey(key, (name + ".imge").c_str());
  paint.AddImage(key, desc);
  delete desc;  // the store took its blocks over
}

// Runs the thread's messages until the condition holds, five seconds at most.
inline bool LoopUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  port::RunModalLoop([&] { return condition() || std::chrono::steady_clock::now() > deadline; });
  return condition();
}

// Whether the window's pixel is the colour (0xRRGGBB), within 2 per channel.
inline bool WindowShows(CKestrionWnd& window, std::int32_t x, std::int32_t y, std::uint32_t colour) {
  std::uint32_t seen = 0;
  if (!window.GetPresenter() || !window.GetPresenter()->ReadPixel(x, y, &seen)) return false;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((seen >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
    if ((a > b ? a - b : b - a) > 2) return false;
  }
  return true;
}

}  // namespace testing_support
