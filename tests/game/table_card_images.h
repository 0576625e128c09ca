// The card images of every size class of the game's table, each a plain
// colour: the backs in one, the 54-frame faces in another.
#pragma once

#include <cstdint>

#include "engine/media/paint_module.h"
#include "tests/support/paint_images.h"

namespace game_test {

inline void AddTableCardImages(PaintModule& paint, std::uint32_t back, std::uint32_t face) {
  const struct {
    const char* back;
    const char* face;
    std::int32_t w, h;
  } sizes[] = {{"牌背面50x68", "牌正面50x68", 50, 68},
               {"牌背面71x96", "牌正面71x96", 71, 96},
               {"牌背面82x110", "牌正面82x110", 82, 110},
               {"牌背面98x132", "牌正面98x132", 98, 132}};
  for (const auto& s : sizes) {
    testing_support::AddPaintImage(paint, s.back, s.w, s.h, 1, 100, back);
    testing_support::AddPaintImage(paint, s.face, s.w, s.h, 54, 100, face);
  }
}

}  // namespace game_test
