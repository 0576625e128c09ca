// The game's frame scene on a real X display (the suite runs this under
// Xvfb): the table pattern, the halo and a corner round the table view, and
// cards placed on the view, face up in the own hand and face down at the
// top seat, read back from the window at two window sizes. Skipped when no
// display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object_module.h"
#include "engine/media/paint_module.h"
#include "game/pemk_app.h"
#include "game/pemk_game_frame.h"
#include "game/pemk_table_view.h"
#include "tests/game/game_display_fixture.h"
#include "tests/support/display_window.h"
#include "tests/game/table_card_images.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kPattern = 0xFF305030;
constexpr std::uint32_t kHalo = 0xFF60A060;
constexpr std::uint32_t kCorner = 0xFFC0C040;
constexpr std::uint32_t kFace = 0xFFF8F8F0;
constexpr std::uint32_t kBack = 0xFF2040C0;

class FrameDisplayTest : public GameFrameDisplayTest {
 protected:
  // The frame scene in a window of w x h with the test's images.
  CPeMkGameFrame* OpenFrame(std::int32_t w, std::int32_t h) {
    CPeMkGameFrame* frame = OpenGameFrame(w, h);
    if (!frame) return nullptr;
    PaintModule* paint = paint_;
    testing_support::AddPaintImage(*paint, "TablePatten", 32, 32, 1, 100, kPattern);
    testing_support::AddPaintImage(*paint, "TableHalo", 200, 100, 1, 100, kHalo);
    for (const char* corner : {"TableCornerLT", "TableCornerRT", "TableCornerLB", "TableCornerRB"})
      testing_support::AddPaintImage(*paint, corner, 12, 12, 1, 100, kCorner);
    AddTableCardImages(*paint, kBack, kFace);
    frame->Build();
    return frame;
  }
};

TEST_F(FrameDisplayTest, PatternHaloCornersAndCardsAtTwoSizes) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  for (const auto& [w, h] : {std::pair{900, 600}, std::pair{1200, 700}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    CPeMkGameFrame* frame = OpenFrame(w, h);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
    ASSERT_NE(view, nullptr);
    WidgetArea t{};
    frame->GetMainGameScreenRect(&t);
    const std::int32_t tw = t.right - t.left, th = t.bottom - t.top;
    ASSERT_GT(tw, 300);

    // Two cards of the own hand face up, one of the top seat face down.
    auto* own0 = static_cast<CPeMkCardGroup*>(view->m_pCards[0]);
    auto* own1 = static_cast<CPeMkCardGroup*>(view->m_pCards[1]);
    auto* top = static_cast<CPeMkCardGroup*>(view->m_pCards[2]);
    const struct {
      CPeMkCardGroup* card;
      std::int32_t seat, index, count, id, faceUp;
    } placed[] = {{own0, 0, 0, 2, 5, 1}, {own1, 0, 1, 2, 60, 1}, {top, 2, 0, 1, 7, 0}};
    for (const auto& p : placed) {
      p.card->m_nPlace = CP_HAND;
      p.card->m_nSeat = p.card->m_nChair = p.seat;
      p.card->m_nIndex = p.index;
      p.card->m_nRowCount = p.count;
      p.card->m_nCardId = p.id;
      p.card->m_bFaceUp = p.faceUp;
      p.card->UpdateDisplay();
    }
    frame->RedrawAll();  // the whole view presented, the background with it
    const auto at = [](const CPeMkCardGroup* c) {
      return std::pair{static_cast<std::int32_t>(c->GetX()), static_cast<std::int32_t>(c->GetY())};
    };
    const auto [ox, oy] = at(own1);
    const auto [tx, ty] = at(top);
    ExpectShown({
        {"pattern above the top hand", t.left + tw / 2, t.top + 20, kPattern},
        {"pattern beside the halo", t.left + tw / 2 - 110, t.top + 3 * th / 7, kPattern},
        {"halo", t.left + tw / 2, t.top + 3 * th / 7, kHalo},
        {"top-left corner", t.left + 3, t.top + 3, kCorner},
        {"bottom-right corner", t.right - 3, t.bottom - 3, kCorner},
        {"own hand face", ox, oy, kFace},
        {"top seat back", tx, ty, kBack},
    });
    window_->Destroy();
    window_.reset();
  }
}

}  // namespace
}  // namespace game_test
