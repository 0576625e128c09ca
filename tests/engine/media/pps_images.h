// Images for the ".pps" tests: a descriptor over vectors the test owns, and
// a descriptor filled by the decoder that frees itself.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/image_desc.h"
#include "engine/media/pps_format.h"

namespace media_test {

using ByteVector = std::vector<std::uint8_t>;

// An image whose blocks live in the vectors; desc() points into them and
// must not be freed.
struct SourceImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t flags = 0;
  std::uint32_t colorKey = 0;
  ByteVector pixels;  // frames one after another
  ByteVector palette;
  std::vector<std::uint32_t> delays;
  std::int16_t extraX = 0;
  std::int16_t extraY = 0;
  std::uint16_t frames = 1;

  ImageDesc desc() {
    ImageDesc d;
    d.width = width;
    d.height = height;
    d.pixels = pixels.data();
    d.byteSize = static_cast<std::uint32_t>(pixels.size());
    d.colorKey = colorKey;
    d.frameCount = frames;
    d.flags = flags;
    d.palette = palette.empty() ? nullptr : palette.data();
    d.paletteCount = static_cast<std::uint16_t>(palette.size() / 3);
    d.frameDelays = delays.empty() ? nullptr : delays.data();
    d.extraX = extraX;
    d.extraY = extraY;
    return d;
  }
};

// What DecodePps fills; released on destruction.
struct DecodedImage {
  ImageDesc desc;
  DecodedImage() = default;
  DecodedImage(const DecodedImage&) = delete;
  DecodedImage& operator=(const DecodedImage&) = delete;
  ~DecodedImage() { ReleasePpsImage(&desc); }

  ByteVector Pixels() const { return ByteVector(desc.pixels, desc.pixels + desc.byteSize); }
};

inline void PutLe32(ByteVector& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t Le32At(const ByteVector& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Builds a file by hand: header fields, then the block or palette, then
// frames given as their header and stored bytes; file and decoded sizes are
// filled in by Build unless set.
struct PpsFileBuilder {
  PpsHeader header;
  ByteVector afterHeader;
  std::vector<std::pair<PpsFrameHeader, ByteVector>> frames;
  ByteVector trailer;

  PpsFileBuilder& Frame(std::uint32_t flags, ByteVector planes, std::uint32_t decodedSize, std::uint32_t delay = 0,
                        std::uint32_t plane2Size = 0) {
    PpsFrameHeader f;
    f.flags = flags;
    f.delay = delay;
    f.plane1Size = static_cast<std::uint32_t>(planes.size()) - plane2Size;
    f.plane2Size = plane2Size;
    f.decodedSize = decodedSize;
    frames.emplace_back(f, std::move(planes));
    return *this;
  }

  ByteVector Build() {
    ByteVector out(kPpsHeaderSize);
    out.insert(out.end(), afterHeader.begin(), afterHeader.end());
    std::uint32_t decoded = 0;
    for (auto& [f, planes] : frames) {
      ByteVector h(kPpsFrameHeaderSize);
      WritePpsFrameHeader(f, h.data());
      out.insert(out.end(), h.begin(), h.end());
      out.insert(out.end(), planes.begin(), planes.end());
      decoded += f.decodedSize;
    }
    out.insert(out.end(), trailer.begin(), trailer.end());
    PpsHeader h = header;
    h.frameCount = static_cast<std::uint16_t>(frames.size());
    if (h.decodedSize == 0) h.decodedSize = decoded;
    if (h.fileSize == 0) h.fileSize = static_cast<std::uint32_t>(out.size());
    WritePpsHeader(h, out.data());
    return out;
  }
};

}  // namespace media_test
