// The game's side panel and a speech bubble on a real X display (the suite
// runs this under Xvfb): the system bar behind the lists, the chat box and
// the input bar at the panel's foot at two window sizes, and a bubble with
// a face beside a board, read back from the window by region. Skipped when
// no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "tests/game/game_display_fixture.h"
#include "game/pemk_bars_view.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "panels/input_bar.h"
#include "tests/support/skip_missing.h"

namespace game_test {
namespace {

constexpr std::uint32_t kSystemBar = 0xFF4080C0;
constexpr std::uint32_t kChatTop = 0xFFE0D0A0;
constexpr std::uint32_t kChatRows = 0xFFD0E0F0;
constexpr std::uint32_t kInput = 0xFF806040;
constexpr std::uint32_t kBubble = 0xFFF0F0F0;
constexpr std::uint32_t kFace = 0xFFE02020;

class SideDisplayTest : public FrameDisplayFixture {
 protected:
  void AddImages(PaintModule& paint) override {
    AddImage(paint, "bit_SystemBar", 250, 8, 3, kSystemBar);
    AddImage(paint, "SystemChatBox1", 40, 30, 1, kChatTop);
    AddImage(paint, "SystemChatBox2", 40, 20, 1, kChatRows);
    AddImage(paint, "SystemInputBar", 250, 40, 1, kInput);
    AddImage(paint, "UserListBlock", 250, 22, 1, kSystemBar);
    AddImage(paint, "chat", 180, 120, 5, kBubble);
    AddImage(paint, "qmf加油", 40, 40, 4, kFace);
    AddImage(paint, "PlayerBoardSmall", 121, 29, 6, 0xFF202020);
  }
};

TEST_F(SideDisplayTest, ThePanelsBarsAtTwoSizes) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  for (const auto& [w, h] : {std::pair{900, 640}, std::pair{1200, 760}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    CPeMkGameFrame* frame = OpenFrame(w, h);
    ASSERT_NE(frame, nullptr);
    auto* panel = dynamic_cast<CPeMkBarsView*>(frame->GetSubSystem());
    ASSERT_NE(panel, nullptr);
    WidgetArea p{};
    frame->GetSubSystemScreenRect(&p);
    ASSERT_GT(p.right - p.left, 200);
    const CChatBox* chat = panel->GetChatBox();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->IsShown());
    const auto cx = static_cast<std::int32_t>(chat->GetX());
    const auto chatTop = static_cast<std::int32_t>(chat->GetTop());
    const auto chatBottom = static_cast<std::int32_t>(chat->GetBottom());
    const CInputBar* input = panel->GetInputBar();
    ASSERT_NE(input, nullptr);
    frame->RedrawAll();
    ExpectShown({
        {"system bar behind the lists", p.left + 3, static_cast<std::int32_t>(chat->GetTop()) - 6, kSystemBar},
        {"chat box head", cx, chatTop + 10, kChatTop},
        {"chat box rows", cx, chatBottom - 8, kChatRows},
        {"input bar at the foot", p.left + 10, p.bottom - 5, kInput},
    });
    EXPECT_EQ(static_cast<std::int32_t>(input->GetBottom()), p.bottom);
    window_->Destroy();
    window_.reset();
  }
}

TEST_F(SideDisplayTest, ABubbleWithAFaceBesideTheBoard) {
  std::string error;
  if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
  CPeMkGameFrame* frame = OpenFrame(1200, 760);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CPeMkTableView*>(frame->GetMainGame());
  ASSERT_NE(view, nullptr);
  // A board of the top seat (no launch data here: the view seats nobody).
  auto* board = new CPeMkPlayerBoard(*view);
  view->RegisterObject(board);
  ASSERT_TRUE(board->IsRegistered());
  board->m_nSeat = 2;
  board->ShowChatBubble("#加油");
  CChatBubble* bubble = board->FindChatBubble();
  ASSERT_NE(bubble, nullptr);
  ASSERT_EQ(bubble->GetFaceSprites().size(), 1u);
  const CanvasObject* canvas = bubble->GetBubble();
  const CanvasObject* text = bubble->GetBubbleText();
  const auto bx = static_cast<std::int32_t>(canvas->GetX());
  const auto by = static_cast<std::int32_t>(canvas->GetY());
  frame->RedrawAll();
  ExpectShown({
      {"bubble below its text", bx, by + 55, kBubble},
      {"face in the first cell", static_cast<std::int32_t>(text->GetLeft()) + 24,
       static_cast<std::int32_t>(text->GetTop()) + 34 + 14 - 24, kFace},
  });
}

}  // namespace
}  // namespace game_test
