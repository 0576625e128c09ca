// ".pps" images come from skin packages and may be anything. Whatever the
// decoder accepts must describe its pixels exactly, and must code back with
// the encoder to a file that decodes to the same picture.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/media/pps_encoder.h"
#include "engine/media/pps_format.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Equal pictures; the alpha bytes of an opaque 32-bit image are left out
// (a stored frame keeps them, a coded one makes them 255).
bool SamePixels(const ImageDesc& a, const ImageDesc& b) {
  if (a.byteSize != b.byteSize) return false;
  if (PpsIsIndexed(a.flags) || (a.flags & IMAGE_ALPHA)) return std::memcmp(a.pixels, b.pixels, a.byteSize) == 0;
  for (std::uint32_t i = 0; i < a.byteSize; ++i)
    if (i % 4 != 3 && a.pixels[i] != b.pixels[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ImageDesc desc;
  std::string error;
  const std::uint32_t decoded = DecodePps(data, size, &desc, &error);
  if (decoded == 0) {
    Check(desc.pixels == nullptr && !error.empty());
    return 0;
  }
  Check(desc.pixels != nullptr && desc.byteSize == decoded && desc.frameCount >= 1);
  Check(PpsFrameBytes(desc.flags, desc.width, desc.height) * desc.frameCount == decoded);
  Check(!(desc.flags & IMAGE_OWNS_DELAYS) || desc.frameDelays != nullptr);

  // Large pictures are not coded again, so that one input stays quick.
  if (decoded <= (1u << 20)) {
    const std::uint32_t method = size % 2 ? PPS_METHOD_BEST : PPS_METHOD_RLE;
    const std::uint8_t* block = (desc.flags & IMAGE_PPS_BLOCK) ? desc.palette : nullptr;
    PpsBytes again = EncodePps(desc, block, method);
    Check(!again.empty());
    ImageDesc back;
    Check(DecodePps(again.data(), again.size(), &back) == decoded);
    Check(SamePixels(desc, back));
    Check(back.flags == desc.flags && back.colorKey == desc.colorKey && back.paletteCount == desc.paletteCount);
    if (desc.frameCount > 1 && desc.frameDelays)
      Check(std::memcmp(back.frameDelays, desc.frameDelays, desc.frameCount * sizeof(std::uint32_t)) == 0);
    ReleasePpsImage(&back);
  }
  ReleasePpsImage(&desc);
  return 0;
}
