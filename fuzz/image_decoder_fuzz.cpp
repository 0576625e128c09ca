// Image resources come from skin packages and may be anything. Every input
// is tried as each decoded format; whatever decodes must keep the promises
// the paint module relies on.
#include <cstdint>

#include "port/image_decoder.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads every pixel of the shown frame as the paint module does.
void ReadFrame(const port::ImageDecoder& image) {
  std::uint32_t entries = image.GetPaletteSize() / 4;
  Check(entries <= 256);
  Check(image.GetTransIndex() < static_cast<int>(entries) || entries == 0);
  std::uint32_t sum = image.GetFrameDelay();
  // Large pictures are sampled, so that one input stays quick.
  long width = image.GetWidth(), height = image.GetHeight();
  long step = width * height > 65536 ? 61 : 1;
  for (long row = 0; row < height; row += step)
    for (long x = 0; x < width; x += step) {
      if (entries > 0) Check(image.GetPixelIndex(x, row) < entries);
      port::ImageColor c = image.GetPixelColor(x, row, false);
      sum += c.red + image.AlphaGet(x, row);
    }
  volatile std::uint32_t keep = sum;
  (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::uint32_t format : {port::kImageFormatPng, port::kImageFormatJpg, port::kImageFormatGif,
                               port::kImageFormatBmp}) {
    port::ImageDecoder image(data, size, format);
    if (!image.IsValid()) {
      Check(image.GetWidth() == 0 && image.GetHeight() == 0 && !image.ErrorText().empty());
      continue;
    }
    Check(image.GetWidth() > 0 && image.GetHeight() > 0 && image.GetNumFrames() >= 1);
    int frames = image.GetNumFrames();
    if (frames == 1) {
      ReadFrame(image);
      continue;
    }
    image.SetRetreiveAllFrames(true);
    image.SetFrame(frames - 1);
    Check(image.Decode(data, size, format));
    for (int f = 0; f < frames; ++f) {
      port::ImageDecoder* frame = image.GetFrame(f);
      Check(frame != nullptr);
      image.Copy(*frame);
      ReadFrame(image);
    }
  }
  return 0;
}
