// The engine window on a headless desktop: starting the engine (modules,
// root, view, timer), painting, sizing and minimising, input before and
// after the engine runs, a password typed with keys while the input method
// is off, copied data, a module that fails to load, and the end of the
// window. The picture goes to a fake screen.
#include "engine/host/kestrion_wnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "engine/core/input_module.h"
#include "engine/media/gdi_paint_module.h"
#include "engine/media/music_module.h"
#include "engine/media/resource_module.h"
#include "engine/widgets/engine_message_box.h"
#include "engine/widgets/rich_edit_box.h"
#include "engine/widgets/text_button.h"
#include "host_window_fixture.h"
#include "port/audio.h"
#include "port/message_box_sdl.h"
#include "port/message_loop.h"
#include "port/window_headless.h"
#include "testing/fake_presenter.h"
#include "testing/null_audio.h"
#include "tests/engine/core/engine_fixture.h"
#include "tests/support/test_image.h"

namespace host_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr port::Rect kWindow{100, 50, 420, 290};  // a 320 x 240 client area
constexpr std::uint32_t kSpriteColour = 0x00FF00;  // as the screen shows it

// Each colour byte within one step of the expected one's (a canvas blends
// its opaque pixels to within one step).
MATCHER_P(NearColour, expected, "") {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((arg >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (a - b > 1 || b - a > 1) return false;
  }
  return true;
}

// A resource module that cannot start.
class FailingResources : public ResourceModule {
 public:
  bool Init() override { return false; }
};

class HostWindowTest : public engine_test::EngineTest {
 protected:
  HostWindowTest() {
    image_.Fill(0xFF00FF00);
    EXPECT_TRUE(window_.Create("engine", port::WS_VISIBLE, kWindow));
    port::PumpMessages();
  }

  // Starts the engine with the scene root and a fake screen.
  void Start(ResourceModule* resources = nullptr) {
    root_ = new SceneRoot(image_.Header(), &rootDead_);
    auto screen = std::make_unique<ksl_testing::FakePresenter>();
    screen_ = screen.get();
    window_.SetPresenter(std::move(screen));
    window_.InitEngine(root_, resources);
  }
  // The timer's ticks for that many milliseconds, 5 at a time.
  void Run(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 5) {
      clock_.Advance(5);
      port::PumpMessages();
    }
  }
  std::uint32_t Colour(std::int32_t x, std::int32_t y) const {
    std::uint32_t colour = 0xDEADBEEF;
    EXPECT_TRUE(screen_->ReadPixel(x, y, &colour)) << x << "," << y;
    return colour;
  }
  port::Point Screen(std::int32_t x, std::int32_t y) const { return {kWindow.left + x, kWindow.top + y}; }
  GameCore& Core() { return window_.GetCore(); }
  ObjectModule* Objects() { return dynamic_cast<ObjectModule*>(Core().GetModule(MODULE_ID_OBJECT)); }
  GdiPaintModule* Paint() { return dynamic_cast<GdiPaintModule*>(Core().GetModule(MODULE_ID_PAINT)); }

  port::HeadlessWindowBackend desktop_;
  port::ScopedWindowBackend desktopScope_{desktop_};
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  testing_support::TestImage image_{kSpriteSize, kSpriteSize};  // outlives the scene
  bool rootDead_ = false;
  ProbeWindow window_;
  SceneRoot* root_ = nullptr;             // the object module's once registered
  ksl_testing::FakePresenter* screen_ = nullptr;  // the window's
};

TEST_F(HostWindowTest, StartingTheEngineLoadsTheFiveModulesWithTheirFlags) {
  EXPECT_EQ(window_.GetTimerId(), 0u);
  Start();
  struct Row {
    ModuleId id;
    bool guarded;
  };
  const Row rows[] = {{MODULE_ID_RESOURCE, true}, {MODULE_ID_OBJECT, false}, {MODULE_ID_PAINT, true},
                      {MODULE_ID_MUSIC, false},   {MODULE_ID_INPUT, true}};
  for (const Row& row : rows) {
    EngineModule* module = Core().GetModule(row.id);
    ASSERT_NE(module, nullptr) << row.id;
    EXPECT_TRUE(module->IsEnabled()) << row.id;
    EXPECT_EQ(module->IsGuarded(), row.guarded) << row.id;
  }
  EXPECT_EQ(Core().ModuleCount(), 5u);
  EXPECT_EQ(Core().GetHwnd(), window_.handle());
  // The paint module shows through the window's presenter and was loaded
  // after the core was given the window.
  EXPECT_EQ(Paint()->GetPresenter(), screen_);
  EXPECT_THAT(RunLog(), HasSubstr("GDI PaintModule Load!"));
  EXPECT_NE(window_.GetTimerId(), 0u);
}

TEST_F(HostWindowTest, TheRootIsRegisteredAndBuiltForTheClientSizeAndTheSceneIsShown) {
  EXPECT_EQ(window_.GetClientWidth(), 320);
  EXPECT_EQ(window_.GetClientHeight(), 240);
  Start();
  EXPECT_EQ(window_.GetRoot(), root_);
  EXPECT_EQ(root_->GetId(), 1u);
  EXPECT_THAT(root_->builds, ElementsAre(port::Rect{0, 0, 320, 240}));
  EXPECT_EQ(Objects()->GetViewCentreX(), 160);
  EXPECT_EQ(Objects()->GetViewCentreY(), 120);
  EXPECT_EQ(Paint()->GetViewWidth(), 320);
  EXPECT_EQ(Paint()->GetViewHeight(), 240);

  // The redraw at the start put the whole scene on the screen.
  ASSERT_FALSE(screen_->Calls().empty());
  EXPECT_EQ(screen_->Width(), 320);
  EXPECT_EQ(screen_->Height(), 240);
  EXPECT_THAT(Colour(80, 120), NearColour(0xFF0000u));  // the canvas (red)
  EXPECT_EQ(Colour(240, 120), kSpriteColour);
  EXPECT_EQ(Colour(240 + kSpriteSize / 2, 120), 0u);  // just right of the sprite
  EXPECT_EQ(Colour(5, 5), 0u);

  // What changes later reaches the screen with the ticks.
  root_->sprite->MoveTo(200, 60);
  root_->sprite->NotifyChanged();
  Run(20);
  EXPECT_EQ(Colour(200, 60), kSpriteColour);
  EXPECT_EQ(Colour(240, 120), 0u);
}

TEST_F(HostWindowTest, EachEngineWindowTakesTheNextTimerId) {
  EXPECT_EQ(CKestrionWnd::kFirstTimerId, 19840323u);
  const std::uint32_t first = CKestrionWnd::PeekNextTimerId();
  EXPECT_GE(first, CKestrionWnd::kFirstTimerId);
  Start();
  ProbeWindow second;
  ASSERT_TRUE(second.Create("second", port::WS_VISIBLE, port::Rect{0, 0, 64, 48}));
  second.InitEngine(nullptr);
  EXPECT_EQ(window_.GetTimerId(), first);
  EXPECT_EQ(second.GetTimerId(), first + 1);
  EXPECT_EQ(second.GetRoot(), nullptr);
  // Both tick, each through its own timer.
  Run(10);
  EXPECT_EQ(window_.ticks, 2);
  EXPECT_EQ(second.ticks, 2);
}

TEST_F(HostWindowTest, TheTimerTicksTheEngineEvery5Milliseconds) {
  Start();
  EXPECT_EQ(window_.ticks, 0);
  clock_.Advance(4);
  port::PumpMessages();
  EXPECT_EQ(window_.ticks, 0);
  clock_.Advance(1);
  port::PumpMessages();
  EXPECT_EQ(window_.ticks, 1);
  // A late loop gets one tick, not a burst; each tick runs the core.
  const std::uint32_t before = Objects()->GetLastTick();
  clock_.Advance(50);
  port::PumpMessages();
  EXPECT_EQ(window_.ticks, 2);
  EXPECT_GT(Objects()->GetLastTick(), before);
}

TEST_F(HostWindowTest, PaintPresentsTheWholeViewAndValidates) {
  // Without an engine the window is only validated.
  window_.Invalidate();
  port::PumpMessages();
  EXPECT_FALSE(window_.GetUpdateRect(nullptr));

  Start();
  screen_->ClearCalls();
  window_.Invalidate();
  port::PumpMessages();
  ASSERT_EQ(screen_->Calls().size(), 1u);
  EXPECT_THAT(screen_->Calls()[0].rects, ElementsAre(port::Rect{0, 0, 320, 240}));
  EXPECT_FALSE(window_.GetUpdateRect(nullptr));
}

TEST_F(HostWindowTest, OnlyANewNonZeroSizeResizesTheEngine) {
  // The size at creation was new; no module was there to follow it.
  EXPECT_EQ(window_.resizes, 1);
  Start();
  struct Case {
    std::int32_t width, height;
    int resizes;  // after this size
  };
  const Case cases[] = {
      {0, 0, 1},      // minimised
      {320, 240, 1},  // back to the same size
      {0, 300, 1},    // one side 0
      {400, 0, 1},
      {400, 300, 2},
      {400, 300, 2},  // unchanged
      {401, 300, 3},  // an odd width: the centre rounds down
  };
  for (const Case& c : cases) {
    window_.Send(port::WM_SIZE, port::SIZE_RESTORED, port::MakeSizeParam(c.width, c.height));
    EXPECT_EQ(window_.resizes, c.resizes) << c.width << "x" << c.height;
  }
  EXPECT_EQ(window_.GetClientWidth(), 401);
  EXPECT_EQ(window_.GetClientHeight(), 300);
  EXPECT_EQ(Paint()->GetViewWidth(), 401);
  EXPECT_EQ(Objects()->GetViewCentreX(), 200);
  EXPECT_EQ(Objects()->GetViewCentreY(), 150);
  ASSERT_EQ(root_->builds.size(), 3u);
  EXPECT_EQ(root_->builds[1].right - root_->builds[1].left, 400);
  // The scene was laid out again and redrawn at the new size.
  EXPECT_EQ(screen_->Width(), 401);
  EXPECT_EQ(Colour(300, 150), kSpriteColour);
}

TEST_F(HostWindowTest, AMinimisedWindowKeepsItsSizeAndDrawsNoFrame) {
  Start();
  desktop_.Minimise(window_.handle());
  port::PumpMessages();
  ASSERT_TRUE(window_.IsMinimised());
  EXPECT_EQ(window_.GetClientWidth(), 320);
  EXPECT_EQ(window_.resizes, 1);
  screen_->ClearCalls();
  root_->sprite->MoveTo(200, 60);
  root_->sprite->NotifyChanged();
  Run(50);
  EXPECT_THAT(screen_->Calls(), IsEmpty());

  // Restored at the same size: no rebuild, and the change waiting is drawn.
  desktop_.Restore(window_.handle());
  Run(20);
  EXPECT_EQ(window_.resizes, 1);
  EXPECT_EQ(root_->builds.size(), 1u);
  EXPECT_EQ(Colour(200, 60), kSpriteColour);
}

TEST_F(HostWindowTest, InputBeforeTheEngineRunsNeitherFocusesNorCaptures) {
  desktop_.MoveMouse(Screen(240, 120));
  desktop_.Button(port::MouseButton::kLeft, true);
  port::PumpMessages();
  EXPECT_EQ(port::GetFocus(), 0u);
  EXPECT_EQ(port::GetCapture(), 0u);
  desktop_.Button(port::MouseButton::kRight, true);
  port::PumpMessages();
  EXPECT_EQ(port::GetCapture(), 0u);
  desktop_.Button(port::MouseButton::kRight, false);
  desktop_.Button(port::MouseButton::kLeft, false);
  port::PumpMessages();
  // The cursor message answers 0 with or without the engine.
  EXPECT_EQ(window_.Send(port::WM_SETCURSOR, window_.handle(), port::HTCLIENT), 0);
  Start();
  EXPECT_EQ(window_.Send(port::WM_SETCURSOR, window_.handle(), port::HTCLIENT), 0);
}

TEST_F(HostWindowTest, AClickOnTheSpriteReachesItsSubscriber) {
  Start();
  desktop_.MoveMouse(Screen(240, 120));
  desktop_.Button(port::MouseButton::kLeft, true);
  port::PumpMessages();
  // The press focuses and captures.
  EXPECT_EQ(port::GetFocus(), window_.handle());
  EXPECT_EQ(port::GetCapture(), window_.handle());
  desktop_.Button(port::MouseButton::kLeft, false);
  Run(120);
  EXPECT_EQ(port::GetCapture(), 0u);
  EXPECT_EQ(root_->clicks, 1);
  // A click on the canvas is nobody's.
  desktop_.MoveMouse(Screen(80, 120));
  desktop_.Click();
  Run(120);
  EXPECT_EQ(root_->clicks, 1);
}

TEST_F(HostWindowTest, APasswordIsTypedWithKeysWhileTheInputMethodIsOff) {
  Start();
  auto* field = new RichEditBox;
  Objects()->AddObject(field, nullptr);
  field->CreateEdit(200, 14, RTS_SINGLE_LINE);
  field->SetPasswordMode(1);
  field->MoveTo(160, 60);
  field->Show();
  field->NotifyChanged();
  desktop_.MoveMouse(Screen(160, 60));
  desktop_.Click();
  Run(120);
  ASSERT_EQ(port::GetFocus(), window_.handle());
  ASSERT_FALSE(desktop_.TextInputEnabled());
  struct Stroke {
    std::uint32_t key;
    std::uint32_t modifiers;
  };
  const Stroke strokes[] = {{'P', port::kModShift}, {'W', 0}, {'3', 0}, {'1', port::kModShift},
                            {'K', port::kModCapsLock}, {'K', port::kModCapsLock | port::kModShift},
                            {port::VK_OEM_MINUS, port::kModShift}, {port::VK_NUMPAD0 + 7, port::kModNumLock},
                            {port::VK_NUMPAD0 + 7, 0}, {'B', port::kModControl}};
  for (const Stroke& s : strokes) {
    desktop_.SetModifiers(s.modifiers);
    desktop_.Key(s.key, true);
    desktop_.Key(s.key, false);
  }
  desktop_.SetModifiers(0);
  desktop_.Type("x");  // the desktop's text would come twice: dropped
  Run(120);
  char* text = field->GetText();
  EXPECT_EQ(std::string(text), "Pw3!Kk_7");
  std::free(text);
}

TEST_F(HostWindowTest, ItsOwnClassTakesNoDoubleClicksAndHasNoCursorOrBackground) {
  EXPECT_EQ(window_.GetClass().style, 0u);
  EXPECT_EQ(window_.GetClass().cursor, 0u);
  EXPECT_EQ(window_.GetClass().background, port::kNoBackground);
  Start();
  desktop_.MoveMouse(Screen(240, 120));
  desktop_.Click();
  desktop_.Click();  // quick enough for a double click, but the class does not ask for one
  port::PumpMessages();
  EXPECT_THAT(window_.presses, ElementsAre(port::WM_LBUTTONDOWN, port::WM_LBUTTONDOWN));
}

TEST_F(HostWindowTest, ErasingTheBackgroundAnswers1AndLeavesThePixels) {
  Start();
  EXPECT_EQ(window_.Send(port::WM_ERASEBKGND, 0, 0), 1);
  window_.Invalidate(nullptr, true);
  port::PumpMessages();
  EXPECT_THAT(desktop_.Erased(), IsEmpty());
  EXPECT_EQ(Colour(240, 120), kSpriteColour);
}

TEST_F(HostWindowTest, CopiedDataIsHandedToTheRoot) {
  const char bytes[] = "abc";
  const port::CopyData block{7, 3, bytes};
  // Before the engine there is no root to hand it to.
  EXPECT_EQ(window_.Send(port::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&block)), 0);
  Start();
  EXPECT_EQ(window_.Send(port::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&block)), 0);
  EXPECT_THAT(root_->copied, ElementsAre(&block));
}

TEST_F(HostWindowTest, DestroyingTheWindowUnloadsTheEngineAndStopsTheTimer) {
  Start();
  Run(10);
  const int ticks = window_.ticks;
  ASSERT_TRUE(window_.Destroy());
  EXPECT_EQ(Core().ModuleCount(), 0u);
  EXPECT_EQ(window_.GetRoot(), nullptr);
  EXPECT_TRUE(rootDead_);  // the object module released the scene
  Run(50);
  EXPECT_EQ(window_.ticks, ticks);
}

TEST_F(HostWindowTest, WithoutAudioTheMusicModuleIsSilentAndTheRestRuns) {
  audio_.SetInitFails(true);
  Start();
  auto* music = dynamic_cast<MusicModule*>(Core().GetModule(MODULE_ID_MUSIC));
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->HasAudio());
  EXPECT_EQ(Core().ModuleCount(), 5u);
  EXPECT_EQ(window_.GetRoot(), root_);
  EXPECT_EQ(Colour(240, 120), kSpriteColour);
}

TEST_F(HostWindowTest, WithoutPaintAndResourcesTheRootIsNotTakenButTheEngineTicks) {
  // The paint and music modules need the resource module: all three fail.
  Start(new FailingResources);
  for (ModuleId id : {MODULE_ID_RESOURCE, MODULE_ID_PAINT, MODULE_ID_MUSIC})
    EXPECT_EQ(Core().GetModule(id), nullptr) << id;
  ASSERT_NE(Objects(), nullptr);
  ASSERT_NE(Core().GetModule(MODULE_ID_INPUT), nullptr);
  EXPECT_EQ(window_.GetRoot(), nullptr);
  EXPECT_FALSE(root_->IsRegistered());
  EXPECT_THAT(root_->builds, IsEmpty());
  EXPECT_NE(window_.GetTimerId(), 0u);
  Run(10);
  EXPECT_EQ(window_.ticks, 2);
  // A size change reaches only the modules that are there; paint asks for
  // nothing.
  window_.Send(port::WM_SIZE, port::SIZE_RESTORED, port::MakeSizeParam(200, 100));
  EXPECT_EQ(Objects()->GetViewCentreX(), 100);
  window_.Invalidate();
  port::PumpMessages();
  EXPECT_FALSE(window_.GetUpdateRect(nullptr));
  // Input still reaches the engine.
  desktop_.MoveMouse(Screen(10, 10));
  desktop_.Click();
  port::PumpMessages();
  EXPECT_EQ(port::GetFocus(), window_.handle());
  delete root_;  // never registered: still ours
}

// ---- boxes the desktop cannot show -------------------------------------------------------

// The desktop has no message system: every box it is asked for goes on to
// the engine's own box while the engine runs. The user is played by the
// thread's own messages: each turn of the box's loop moves the clock on by
// 5 ms and acts once the box is up.
class StandInBoxTest : public HostWindowTest {
 protected:
  static constexpr std::uintptr_t kUserTimer = 0x7F01;
  static constexpr int kTurnsApart = 20;  // 100 ms between the user's steps
  using Step = std::function<void(EngineMessageBox&)>;

  ~StandInBoxTest() override { current_ = nullptr; }

  // Shows the box, whose user takes the steps once it is up. The user's
  // timer on the window moves the (fake) clock on by 5 ms each time it
  // fires, so that the engine's timer, running in the box's loop, ticks.
  int ShowBox(port::MessageBoxButtons buttons, std::vector<Step> steps = {}) {
    steps_ = std::move(steps);
    turns_ = 0;
    current_ = this;
    if (window_.IsCreated()) port::SetTimer(window_.handle(), kUserTimer, 5, &UserTurn);
    clock_.Advance(5);
    const int answer = port::ShowAppMessageBox("通讯线程创建失败。", buttons);
    if (window_.IsCreated()) port::KillTimer(window_.handle(), kUserTimer);
    return answer;
  }
  static void UserTurn(port::WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
    StandInBoxTest* self = current_;
    if (!self) return;
    self->clock_.Advance(5);
    EngineMessageBox* box = self->OpenBox();
    if (!box || self->steps_.empty() || ++self->turns_ % kTurnsApart != 0) return;
    Step step = std::move(self->steps_.front());
    self->steps_.erase(self->steps_.begin());
    step(*box);
  }
  EngineMessageBox* OpenBox() {
    for (ObjectId id = 1; id < 500; ++id)
      if (auto* box = dynamic_cast<EngineMessageBox*>(Objects() ? Objects()->FindById(id) : nullptr);
          box && box->IsShown() && !box->IsAnswered())
        return box;
    return nullptr;
  }
  // A press on the object's centre, and its release a step later.
  std::vector<Step> ClickOn(std::function<SceneObject*(EngineMessageBox&)> target) {
    return {[this, target](EngineMessageBox& box) {
              const SceneObject* object = target(box);
              desktop_.MoveMouse(
                  Screen(static_cast<std::int32_t>(object->GetX()), static_cast<std::int32_t>(object->GetY())));
              desktop_.Button(port::MouseButton::kLeft, true);
            },
            [this](EngineMessageBox&) { desktop_.Button(port::MouseButton::kLeft, false); }};
  }

  port::SdlMessageBox noMessageSystem_{[](const port::DesktopMessageBox&, int&) { return false; }};
  port::ScopedMessageBox boxScope_{noMessageSystem_};
  std::vector<Step> steps_;
  int turns_ = 0;
  inline static StandInBoxTest* current_ = nullptr;
};

TEST_F(StandInBoxTest, TheEnginesBoxWaitsForItsAnswerAndKeepsTheSceneFromClicks) {
  Start();
  root_->sprite->MoveTo(300, 220);  // in a corner the box leaves free
  root_->sprite->NotifyChanged();
  Run(10);
  bool seenAtOnce = false;
  std::vector<Step> user{[&](EngineMessageBox& box) { seenAtOnce = box.GetAlpha() == 1.0; }};
  // The scene is out of reach while the box waits; then OK.
  for (auto& step : ClickOn([this](EngineMessageBox&) { return root_->sprite; })) user.push_back(step);
  for (auto& step : ClickOn([](EngineMessageBox& box) { return box.GetOkButton(); })) user.push_back(step);
  EXPECT_EQ(ShowBox(port::MessageBoxButtons::kOkCancel, user), port::kIdOk);
  EXPECT_TRUE(seenAtOnce);  // not faded in: it shows even where no effect runs
  EXPECT_EQ(root_->clicks, 0);
  EXPECT_THAT(DailyLog(), HasSubstr("message box shown by the engine: [] 通讯线程创建失败。"));
  EXPECT_THAT(DailyLog(), HasSubstr("message box answered 确定"));
  // The scene takes clicks again.
  desktop_.MoveMouse(Screen(300, 220));
  desktop_.Button(port::MouseButton::kLeft, true);
  Run(60);
  desktop_.Button(port::MouseButton::kLeft, false);
  Run(120);
  EXPECT_EQ(root_->clicks, 1);
}

TEST_F(StandInBoxTest, ClosingTheWindowEndsTheBoxAsClosedAndThenCloses) {
  Start();
  Run(10);
  const int answer = ShowBox(port::MessageBoxButtons::kYesNo, {[this](EngineMessageBox&) {
                               port::PostMessage(window_.handle(), port::WM_CLOSE, 0, 0);
                             }});
  EXPECT_EQ(answer, port::kIdNo);
  EXPECT_TRUE(window_.IsCreated());  // still there when the box returns
  port::PumpMessages();
  EXPECT_FALSE(window_.IsCreated());  // the close came again
}

TEST_F(StandInBoxTest, WithoutARunningEngineTheTerminalSaysTheDefaultItTakes) {
  std::vector<std::string> logged;
  port::TerminalMessageBox terminal([&](const std::string& line) { logged.push_back(line); });
  port::ScopedTerminalMessageBox terminalScope(terminal);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowBox(port::MessageBoxButtons::kYesNo), port::kIdYes);  // before the engine
  Start();
  Core().GetModule(MODULE_ID_PAINT)->Disable();  // an engine that no longer draws
  EXPECT_EQ(ShowBox(port::MessageBoxButtons::kOk), port::kIdOk);
  window_.Destroy();
  EXPECT_EQ(ShowBox(port::MessageBoxButtons::kOk), port::kIdOk);  // after it
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], "message box not shown: [] 通讯线程创建失败。 -- answered 是");
}

}  // namespace
}  // namespace host_test
