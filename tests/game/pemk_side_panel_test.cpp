// The game's side panel in the running client answers from the application
// and its frame: the lines the panel and its lists write reach the chat,
// the lists read the skin's colours, the frame's character pictures and the
// match clock, and the face panel and the silver menu open at the panel's
// bottom right, above the input bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/widgets/rich_text_box.h"
#include "frame/frame_messages.h"
#include "game/pemk_game_data.h"
#include "game_fixture.h"
#include "panels/chat_box.h"
#include "panels/chat_text_view.h"
#include "panels/face_panel.h"
#include "panels/input_bar.h"
#include "panels/list_host.h"
#include "panels/popup_menu.h"
#include "panels/sub_system.h"
#include "panels/user_list_bar.h"
#include "tests/support/paint_images.h"

namespace game_test {
namespace {

constexpr const char* kSkinColours = "[CommColors]\r\nPlayerViewHeader=1 2 3\r\nPlayerViewText=4 5 6\r\n";
constexpr std::int32_t kOwnUser = 55, kEastUser = 56;

// The chat's characters, markup and objects left out.
std::string ChatText(const CChatBox& box) {
  std::string text;
  const CChatTextView* view = box.GetView();
  for (const RichTextElement* e = view ? view->FirstElement() : nullptr; e; e = e->next)
    if (!(e->flags & RTE_OBJECT)) text.append(e->content.bytes, (e->flags & RTE_TWO_BYTE) ? 2 : 1);
  return text;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The game's client at the test table with the skin's colours, its side
// panel started.
class SidePanelTest : public testing::Test {
 protected:
  void SetUp() override {
    panel_ = dynamic_cast<CSubSystem*>(s_.app.GetSidePanel());
    ASSERT_NE(panel_, nullptr);
    ASSERT_NE(panel_->GetChatBox(), nullptr);
    ASSERT_NE(panel_->GetUserListBar(), nullptr);
    lists_ = panel_->GetUserListBar()->GetHost();
    ASSERT_NE(lists_, nullptr);
    // The launch data's start message starts the frame and with it the panel.
    ASSERT_TRUE(frame_test::RunMessagesUntil([&] { return Contains(ChatText(*panel_->GetChatBox()), "欢迎来到"); }));
  }

  GameSession s_{false, true, 1280, kSkinColours};
  CSubSystem* panel_ = nullptr;
  CListHost* lists_ = nullptr;
};

TEST_F(SidePanelTest, TheLinesOfThePanelAndItsListsReachTheChat) {
  s_.app.GetGameData()->GetTableData().play.nBaseSilver = 500;
  // A silver notice of the own user (kind 0: only the base silver line).
  auto silver = [&](std::int32_t base) {
    const std::int32_t record[6] = {kOwnUser, 0, 0, 0, 0, base};
    panel_->OnEvent(MakeEvent(panel_->GetId(), FMSG_SILVER_NOTICE, reinterpret_cast<EventParam>(record), sizeof record));
  };
  const struct {
    const char* what;
    std::function<void()> action;
    const char* part;
    bool shown;
  } cases[] = {
      {"the welcome names the room", [] {}, "欢迎来到 Room", true},
      {"a call from the user list", [&] {
         lists_->OnCallPlayer({kOwnUser, 0, 0, 2, kEastUser, 3, {0, 0, 0, 0}});
       }, "呼叫 east", true},
      {"a new base silver", [&] { silver(600); }, "当前基础银为600两", true},
      {"the game's own base silver is not repeated", [&] { silver(500); }, "当前基础银为", false},
      {"the table change", [&] {
         panel_->OnEvent(MakeEvent(panel_->GetId(), FMSG_TABLE_CHANGED, 0, 0));
       }, "您已经被换到第", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.action();
    EXPECT_EQ(Contains(ChatText(*panel_->GetChatBox()), c.part), c.shown) << ChatText(*panel_->GetChatBox());
    panel_->GetChatBox()->Clear();
  }
}

TEST_F(SidePanelTest, TheListsReadTheSkinTheFramesPicturesAndTheMatchClock) {
  CGameFrame* frame = s_.app.GetGameFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetPaintModule(), nullptr);
  testing_support::AddPaintImage(*frame->GetPaintModule(), "Character9Type1", 32, 32, 1, 100, 0xFF0000FF);
  testing_support::AddPaintImage(*frame->GetPaintModule(), "Character9Type2", 48, 48, 1, 100, 0xFF00FF00);
  s_.app.Tables().SetMatchSeconds(-75);
  const struct {
    const char* what;
    std::string got, want;
  } cases[] = {
      {"header colour", std::to_string(lists_->GetPlayerViewHeaderColor()), std::to_string(0x030201)},
      {"row colour", std::to_string(lists_->GetPlayerViewTextColor()), std::to_string(0x060504)},
      {"portrait", lists_->GetCharacterImagePath(9, CHARACTER_PORTRAIT), "Character9Type1"},
      {"own figure", lists_->GetCharacterImagePath(9, CHARACTER_FIGURE), "Character9Type2"},
      {"no picture at all", lists_->GetCharacterImagePath(12, CHARACTER_PORTRAIT),
       frame->BuildCharacterImagePath(12, CHARACTER_PORTRAIT)},
      {"match clock", std::to_string(lists_->GetMatchClock()), "-75"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(SidePanelTest, TheFacePanelAndTheSilverMenuOpenAboveTheInputBarAtThePanelsRight) {
  CInputBar* bar = panel_->GetInputBar();
  ASSERT_NE(bar, nullptr);
  WidgetArea area{};
  s_.app.GetGameFrame()->GetSubSystemScreenRect(&area);
  ASSERT_GT(area.right, area.left);
  const struct {
    const char* what;
    std::function<SceneObject*()> open;
  } cases[] = {
      {"face panel", [&]() -> SceneObject* {
         panel_->GetChatBox()->ToggleFacePanel();
         return panel_->GetChatBox()->GetFacePanel();
       }},
      {"silver menu", [&]() -> SceneObject* {
         bar->BuildSilverMenu(100, 20);
         bar->ToggleSilverMenu(1);
         return bar->GetSilverMenu();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* shown = c.open();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->IsShown(), 1u);
    EXPECT_EQ(shown->GetRight(), area.right - 50);
    EXPECT_EQ(shown->GetBottom(), area.bottom - panel_->GetInputBarHeight());
  }
}

}  // namespace
}  // namespace game_test
