// The running client's side panel: the application makes the frame scene
// with the side panel, its advert bar and the splitter, and the panel
// reads the application through its host.
#include <gtest/gtest.h>

#include <string>

#include "panels/advert_bar.h"
#include "panels/chat_box.h"
#include "panels/game_app_sub_system_host.h"
#include "frame/system_info_box.h"
#include "panels/input_bar.h"
#include "panels/panel_events.h"
#include "panels/safe_box_flows.h"
#include "panels/splitter_bar.h"
#include "panels/user_list_bar.h"
#include "app_session.h"

namespace {

class PanelTestApp : public CPanelGameApp {
 public:
  PanelTestApp() : CPanelGameApp("FrameTest", 0, 2, 2) {}

 protected:
  void Pause(std::uint32_t) override {}
  void NotifyLobbyOfFailure() override {}
};

using ClientSession = panels_test::AppSession<PanelTestApp>;

TEST(ClientSidePanel, TheApplicationMakesThePanelWithItsBarsAndTheSplitter) {
  ClientSession s;
  auto* panel = dynamic_cast<CSubSystem*>(s.app.GetSubSystem());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetName(), std::string("SubSystem"));
  EXPECT_NE(panel->GetChatBox(), nullptr);
  EXPECT_NE(panel->GetInputBar(), nullptr);
  EXPECT_NE(panel->GetUserListBar(), nullptr);
  CAdvertBar* advert = panel->GetAdvertBar();
  ASSERT_NE(advert, nullptr);
  EXPECT_TRUE(dynamic_cast<CSplitterBar*>(s.app.GetGameFrame()->GetSplitter()) != nullptr);
  // The advert bar stands at the panel's top, as wide as the panel less 2.
  WidgetArea area;
  panel->GetArea(&area);
  EXPECT_NEAR(advert->GetTop(), area.top, 0.5);  // centred by whole pixels
  EXPECT_DOUBLE_EQ(advert->GetWidth(), area.right - area.left - 2);
  // Its browser reads the platform's host list; entering opened the advert
  // page (stand-alone: the shop page, none here), kept behind the history tab.
  EXPECT_EQ(s.app.SubSystemHost().GetHostListPath(), GetDomainListPath());
  EXPECT_EQ(advert->CurrentTab(), 1);
  EXPECT_FALSE(advert->Browser().View().IsShown());
}

TEST(ClientSidePanel, TheScoreHistoryComesFromTheApplicationsTables) {
  ClientSession s;
  CAdvertBar* advert = dynamic_cast<CSubSystem*>(s.app.GetSubSystem())->GetAdvertBar();
  ASSERT_NE(advert, nullptr);
  const std::int32_t scores[8] = {0, 0, 30, -30};
  s.app.Tables().AddScoreRound(scores);
  advert->OnEvent(MakeEvent(advert->GetId(), CAdvertBar::kScoreHistory, 0, 0));
  const auto& cells = advert->HistoryCells();
  ASSERT_EQ(cells.size(), 3u);  // header, chairs 2 and 3 (the own user and "east")
  EXPECT_EQ(cells[0].back(), "第1局");
  EXPECT_EQ(cells[1].at(1), "30");
  EXPECT_EQ(cells[2].at(0), "east");
  EXPECT_EQ(cells[2].at(2), "-30");
}

// The input bar's safe box runs over the application: its menu's entry
// asks the application's connection for the balance (none here: the
// request fails) and tells the failure in the frame's own message box.
TEST(ClientSidePanel, TheInputBarsSafeBoxRunsOverTheApplicationAndTheFramesBox) {
  ClientSession s;
  auto* panel = dynamic_cast<CSubSystem*>(s.app.GetSubSystem());
  ASSERT_NE(panel, nullptr);
  CInputBar* bar = panel->GetInputBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->GetSafeBoxFlows(), nullptr);
  CGameFrame* frame = s.app.GetGameFrame();
  auto boxes = [&] {
    std::vector<CSystemInfoBox*> found;
    for (ObjectId id = 1; id < 20000; ++id)
      if (auto* b = dynamic_cast<CSystemInfoBox*>(frame->FindObjectById(id))) found.push_back(b);
    return found;
  };
  const std::size_t before = boxes().size();
  bar->OnEvent(MakeEvent(bar->GetId(), INPUTBAR_OPEN_SAFE_BOX, 0, 0));
  const std::vector<CSystemInfoBox*> after = boxes();
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back()->GetStyle(), 0x30u);
  EXPECT_EQ(after.back()->GetCountdown(), 10);
  EXPECT_EQ(bar->GetSafeBoxFlows()->GetSafeBoxDlg(), nullptr);  // no balance, no dialog
}

TEST(ClientSidePanel, AWindowWithoutAPictureSavesNoScreenshot) {
  ClientSession s;
  // The headless window presents nothing, so there is nothing to write.
  EXPECT_FALSE(s.app.SubSystemHost().CaptureScreenToJpeg(port::ProgramFolder() + "temp/x.jpg", 75));
  EXPECT_FALSE(port::PathExists(port::ProgramFolder() + "temp/x.jpg"));
}

}  // namespace
