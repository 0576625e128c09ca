// The replay bar in the scene: its parts' places, the board with and
// without a replay (the time text following the slider), the hover tips,
// choosing a file, and where a recorded game is saved under which name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider_bar.h"
#include "frame/replay_file_name.h"
#include "port/file_chooser.h"
#include "replay_fixture.h"

namespace replay_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ReplayBarViewTest : public ReplayFixture {
 protected:
  // Whether the canvas shows the same pixels as one drawn by `draw` on a
  // fresh canvas of the same surface size and key.
  template <typename Draw>
  bool Looks(const CanvasObject* canvas, std::uint32_t key, Draw draw) {
    CanvasObject* reference = widget_->CreateCanvas(canvas->GetSurfaceWidth(), canvas->GetSurfaceHeight(), key);
    draw(reference);
    bool same = true;
    for (std::int32_t y = 0; y < canvas->GetSurfaceHeight() && same; ++y)
      for (std::int32_t x = 0; x < canvas->GetSurfaceWidth() && same; ++x)
        same = canvas->GetPixel(x, y) == reference->GetPixel(x, y);
    widget_->DestroyObject(reference, 0);
    return same;
  }
  // The board as DrawBoard makes it, with the time text (none: the picture alone).
  bool BoardShows(CReplayBar* bar, const char* time) {
    CanvasObject* board = bar->GetBoard();
    SliderBar* slider = bar->GetSlider();
    return Looks(board, 0xFF00FF, [&](CanvasObject* c) {
      c->Clear();
      const ImageInfo picture = Image("Rep_bitBoard");
      c->DrawImage(picture, 0, 0, picture.width, picture.height, 0.0, 1.0);
      if (time) {
        c->SetFont(10, 400, "宋体");
        c->SetPenColor(0xFFFFFF, 1.0);
        c->DrawText(static_cast<std::int32_t>(slider->GetRight() - board->GetLeft() - 5.0 * std::strlen(time)),
                    static_cast<std::int32_t>(slider->GetBottom() - board->GetTop()), time);
      }
    });
  }
};

TEST_F(ReplayBarViewTest, ThePartsStandInARowOnTheBoard) {
  CReplayRecorder* bar = MakeBar();
  CanvasObject* board = bar->GetBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->GetSurfaceWidth(), 400);
  EXPECT_EQ(board->GetSurfaceHeight(), 40);
  EXPECT_EQ(bar->GetLeft(), kBarX - 200);
  EXPECT_TRUE(board->GetFlags() & 0x4);
  struct Place {
    Button* button;
    double x;
  };
  // Board 120 .. 520; buttons 30 wide, 15 between a right edge and the next centre.
  const Place places[] = {{bar->GetPlayButton(), 150},
                          {bar->GetResetButton(), 180},
                          {bar->GetStepBackButton(), 210},
                          {bar->GetStepForwardButton(), 240},
                          {bar->GetOpenFileButton(), 490}};
  for (const Place& p : places) {
    ASSERT_NE(p.button, nullptr);
    EXPECT_EQ(p.button->GetX(), p.x);
    EXPECT_EQ(p.button->GetY(), kBarY);
    EXPECT_NEAR(p.button->GetZ(), board->GetZ() + 0.01, 1e-9);
    EXPECT_EQ(p.button->GetClickEvent().target, bar->GetId());
  }
  EXPECT_EQ(bar->GetSlider()->GetX(), 255 + 10 + 50);
  EXPECT_NEAR(bar->GetSlider()->GetZ(), board->GetZ() + 0.01, 1e-9);

  // Dragging the board moves every part with it.
  input_->OnMouseMove(330, 395, 0);
  input_->OnLButtonDown(330, 395, 0);
  input_->OnMouseMove(340, 385, 0);
  input_->OnLButtonUp(340, 385, 0);
  Tick();
  EXPECT_EQ(bar->GetPlayButton()->GetX(), 160);
  EXPECT_EQ(bar->GetPlayButton()->GetY(), kBarY - 10);
}

TEST_F(ReplayBarViewTest, TheBoardShowsTheTimeOfALoadedReplayFollowingTheSlider) {
  CReplayRecorder* bar = MakeBar();
  EXPECT_TRUE(BoardShows(bar, nullptr));  // only the picture without a replay
  ASSERT_EQ(bar->OpenReplayFile(Record(bar, SampleGame())), 1);
  bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_STEP_FORWARD, 0, 0));
  EXPECT_TRUE(BoardShows(bar, "00:01/00:04"));
  double half = 0.5;
  bar->OnEvent(MakeEvent(bar->GetId(), EV_SLIDER_CHANGED, ToParam(&half), 0));
  bar->GetSlider()->SetPosition(0.5);
  bar->DrawBoard();
  EXPECT_TRUE(BoardShows(bar, "00:02/00:04"));
}

TEST_F(ReplayBarViewTest, HoverTipsNameTheButtons) {
  CReplayRecorder* bar = MakeBar();
  struct Tip {
    Button* button;
    const char* text;
  };
  const Tip tips[] = {{bar->GetPlayButton(), "播放"},
                      {bar->GetResetButton(), "停止"},  // the reset button's tip says stop
                      {bar->GetStepBackButton(), "上一步"},
                      {bar->GetStepForwardButton(), "下一步"},
                      {bar->GetOpenFileButton(), "选择录像"}};
  ObjectId tipId = 0;
  for (const Tip& t : tips) {
    SCOPED_TRACE(t.text);
    bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_SHOW_TIP, t.button->GetId(), 0));
    CanvasObject* tip = bar->GetTipCanvas();
    ASSERT_NE(tip, nullptr);
    if (tipId == 0) tipId = tip->GetId();
    EXPECT_EQ(tip->GetId(), tipId);  // one canvas moves from button to button
    const auto width = static_cast<std::int32_t>(6 * std::strlen(t.text) + 6);
    EXPECT_EQ(tip->GetSurfaceWidth(), width);
    EXPECT_EQ(tip->GetSurfaceHeight(), 18);
    EXPECT_EQ(tip->GetWidth(), width);
    EXPECT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetX(), t.button->GetRight());
    EXPECT_EQ(tip->GetY(), bar->GetTop() - 9 + 10);
    EXPECT_NEAR(tip->GetZ(), bar->GetBoard()->GetZ() + 0.1, 1e-9);
    EXPECT_TRUE(Looks(tip, 0xFFFFFF, [&](CanvasObject* c) {
      c->SetFont(12, 400, "宋体");
      c->Clear();
      c->DrawText(3, 3, t.text);
      c->DrawBorder(0, 1);
    }));
  }
  bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_HIDE_TIP, bar->GetOpenFileButton()->GetId(), 0));
  EXPECT_FALSE(bar->GetTipCanvas()->IsShown());
  // Another object shows nothing.
  bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_SHOW_TIP, bar->GetBoard()->GetId(), 0));
  EXPECT_FALSE(bar->GetTipCanvas()->IsShown());

  // The pointer resting on a button brings its tip (the open-file button:
  // the others are disabled without a replay); moving off takes it away.
  const Button* open = bar->GetOpenFileButton();
  input_->OnMouseMove(static_cast<int>(open->GetX()), static_cast<int>(open->GetY()), 0);
  Run(600);
  EXPECT_TRUE(bar->GetTipCanvas()->IsShown());
  EXPECT_EQ(bar->GetTipCanvas()->GetSurfaceWidth(), 54);
  input_->OnMouseMove(10, 10, 0);
  Run(20);
  EXPECT_FALSE(bar->GetTipCanvas()->IsShown());
}

// A chooser that records the request and answers a given path or cancel.
class ScriptedChooser : public port::FileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const port::OpenFileRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<std::string> answer;
  std::vector<port::OpenFileRequest> requests;
};

TEST_F(ReplayBarViewTest, TheOpenFileButtonChoosesAReplay) {
  CReplayRecorder* bar = MakeBar();
  const std::string path = Record(bar, SampleGame());
  ScriptedChooser chooser;
  port::ScopedFileChooser scope(chooser);

  // Cancelled: nothing happens.
  bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_OPEN_FILE, 0, 0));
  ASSERT_EQ(chooser.requests.size(), 1u);
  const port::OpenFileRequest& request = chooser.requests[0];
  EXPECT_EQ(request.folder, dir_.path() + "replays/");
  EXPECT_EQ(request.fileName, "Replay Name");
  EXPECT_EQ(request.filterName, "Rep file(*.zvrep)");
  EXPECT_EQ(request.pattern, "*.zvrep");
  EXPECT_FALSE(bar->IsLoaded());
  EXPECT_EQ(host_.replayMode, 0);

  // A name without its extension gets the default one.
  ASSERT_EQ(path.substr(path.size() - 6), ".zvrep");
  chooser.answer = path.substr(0, path.size() - 6);
  bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_OPEN_FILE, 0, 0));
  EXPECT_TRUE(bar->IsLoaded());
  EXPECT_EQ(host_.replayMode, 1);
  EXPECT_THAT(host_.DispatchedIds(), ElementsAre(211040));

  // A file that cannot be read leaves the loaded one.
  chooser.answer = dir_.path() + "missing.zvrep";
  bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_OPEN_FILE, 0, 0));
  EXPECT_TRUE(bar->IsLoaded());
}

// ---- file naming ----

TEST_F(ReplayBarViewTest, AGameIsSavedUnderTheUserAndTitleWithItsTimeInTheName) {
  CReplayRecorder* bar = MakeBar();
  const std::string platform = host_.platformDir;
  const std::string path = Record(bar, SampleGame());
  EXPECT_EQ(path, platform + "replays/1001/升级/升级_2015年1月20日9时5分8秒.zvrep");
  EXPECT_TRUE(port::PathExists(path));
  EXPECT_EQ(ReadFile(platform + "replays/1001/user.text"), "玩家1");
  const std::string icon = platform + "replays/skins/ico_升级.pps";
  ASSERT_TRUE(port::PathExists(icon));
  EXPECT_FALSE(ReadFile(icon).empty());

  // The icon is written once; a second game in the same second replaces
  // the first file.
  port::WriteWholeFile(icon, "kept");
  const std::string again = Record(bar, {{0, 42, "second"}});
  EXPECT_EQ(again, path);
  EXPECT_EQ(ReadFile(icon), "kept");
  host_.dispatched.clear();
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  EXPECT_THAT(host_.DispatchedIds(), ElementsAre(42));

  // In match mode the stem carries the match's name, the folder the title.
  auto* match = MakeBar<CReplayRecorder2>();
  EXPECT_EQ(Record(match, {}), platform + "replays/1001/升级/春季赛_2015年1月20日9时5分8秒.zvrep");
}

TEST_F(ReplayBarViewTest, TitlesBecomeOnePathComponent) {
  struct Case {
    std::string text, part;
  };
  const Case cases[] = {
      {"升级", "升级"},
      {"../../etc", "....etc"},
      {"a\\b/c", "abc"},
      {"..", ""},
      {".", ""},
      {"...", "..."},
      {std::string("a\x01\tb\x7f", 5), "ab"},
      {std::string("x\0y", 3), "xy"},
      {"\x95\x5c\xb0\xa1", "\x95\x5c\xb0\xa1"},  // a character whose second byte is a backslash stays whole
      {"\x95", "\x95"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplayPathPart(c.text), c.part) << c.text;

  CReplayRecorder* bar = MakeBar();
  host_.title = "../..";
  const std::string path = Record(bar, {});
  EXPECT_EQ(path, host_.platformDir + "replays/1001/..../...._2015年1月20日9时5分4秒.zvrep");
  EXPECT_TRUE(port::PathExists(path));
}

}  // namespace
}  // namespace replay_test
