// Cursor files come with skins and may be anything. Whatever is read must
// keep the promises the desktop back ends rely on: bounded pictures with
// every pixel present, hot spots inside, steps naming frames.
#include <cstdint>
#include <string>

#include "port/cursor_file.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  port::CursorFile file;
  std::string error;
  if (!port::ParseCursorFile(data, size, file, &error)) {
    Check(!error.empty() && file.frames.empty());
    return 0;
  }
  Check(!file.frames.empty() && file.frames.size() <= port::kMaxCursorFrames);
  Check(!file.steps.empty() && file.steps.size() == file.stepMs.size() && file.steps.size() <= port::kMaxCursorSteps);
  for (std::uint32_t step : file.steps) Check(step < file.frames.size());
  std::uint32_t sum = 0;
  for (const port::CursorImage& image : file.frames) {
    Check(image.width >= 1 && image.height >= 1 && image.width <= port::kMaxCursorSide &&
          image.height <= port::kMaxCursorSide);
    Check(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    Check(image.hotSpot.x >= 0 && image.hotSpot.x < image.width && image.hotSpot.y >= 0 &&
          image.hotSpot.y < image.height);
    for (std::uint32_t pixel : image.pixels) sum += pixel;
  }
  volatile std::uint32_t keep = sum;
  (void)keep;
  return 0;
}
