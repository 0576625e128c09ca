// Cursor files: the Windows static cursor (.cur, also an icon file, .ico)
// and the animated cursor (.ani, a RIFF "ACON" whose frames are cursor
// files), read from memory into colour pictures with their hot spots.
//
// Pictures are DIBs of 1, 4, 8, 24 or 32 bits per pixel with their AND
// mask, or PNG. A file holding several pictures gives the one nearest to
// the 32 x 32 pixels of a desktop cursor (the first one on a tie). An
// animated cursor keeps every frame, the order its steps show them in and
// each step's time.
//
// Hostile input is refused with a reason, never read past its end: at most
// kMaxCursorFileBytes bytes, sides of kMaxCursorSide pixels, kMaxCursorFrames
// frames and kMaxCursorSteps steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "port/rect.h"

namespace port {

inline constexpr std::size_t kMaxCursorFileBytes = std::size_t{1} << 20;
inline constexpr std::int32_t kMaxCursorSide = 256;
inline constexpr std::size_t kMaxCursorFrames = 64;
inline constexpr std::size_t kMaxCursorSteps = 256;

// One cursor picture: rows top to bottom, pixels 0xAARRGGBB with straight
// (not premultiplied) alpha; the hot spot lies inside the picture.
struct CursorImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  Point hotSpot;
  std::vector<std::uint32_t> pixels;
};

struct CursorFile {
  std::vector<CursorImage> frames;
  // Step i shows frames[steps[i]] for stepMs[i] milliseconds; a static
  // cursor has one step.
  std::vector<std::uint32_t> steps;
  std::vector<std::uint32_t> stepMs;
  bool animated = false;
};

// Reads a cursor file's bytes (.cur, .ico or .ani, told apart by their
// first bytes). False, with the reason in *error when given, for anything
// it cannot show.
bool ParseCursorFile(const std::uint8_t* data, std::size_t size, CursorFile& out, std::string* error);

}  // namespace port
