// Pictures of a test skin: one solid colour each, encoded as the skin
// packages hold them, so that a display test recognises every object in the
// window's picture by its colour.
#pragma once

#include <cstdint>
#include <string>

#include "engine/media/pps_encoder.h"
#include "tests/support/test_image.h"

namespace frame_test {

// A w x h picture of the colour 0xRRGGBB, fully opaque.
inline std::string SolidPps(std::int32_t w, std::int32_t h, std::uint32_t rgb) {
  testing_support::TestImage image(w, h);
  image.Fill(0xFF000000u | rgb);
  const PpsBytes bytes = EncodePps(image.desc, nullptr, PPS_METHOD_BEST);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace frame_test
