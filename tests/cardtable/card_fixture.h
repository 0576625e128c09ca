// The widget test engine with the card images of every size class, the
// board image, and a probe named "MainGame" standing in for the table view.
#pragma once

#include "cardtable/card_group.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace cardtable_test {

class CardTableTest : public widget_test::WidgetTest {
 protected:
  CardTableTest() {
    widget_->SetName(kMainGameName);
    const struct {
      std::int32_t w, h;
    } sizes[] = {{50, 68}, {71, 96}, {82, 110}, {98, 132}};
    for (const auto& s : sizes) {
      AddImage(CardBackName(s.w), s.w, s.h, 1, 100, kBack);
      AddImage(CardFaceName(s.w), s.w, s.h, CARD_FACE_FRAMES, 100, kFace);
    }
    AddImage("PlayerBoardSmall", 121, 29, 6);
  }
  CCardGroup* NewCard() { return Register(new CCardGroup); }

  static constexpr std::uint32_t kBack = 0xFF0000FF;
  static constexpr std::uint32_t kFace = 0xFFFFFFFF;
};

}  // namespace cardtable_test
