// The engine as the engine window runs it, without the window's timer: a
// core on a headless desktop window with the resource, object, paint,
// music and input modules loaded in the window's order, a 640 x 480 view,
// a fake clock and a temporary program folder. The paint module draws
// nothing and records the direct draws it is asked for; canvases draw
// images into their own surfaces with the sprite renderer, as in the window. Widgets are driven
// by ticks of the core and by input fed to the input module.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/display_list.h"
#include "engine/core/game_core.h"
#include "engine/core/input_module.h"
#include "engine/core/object_module.h"
#include "engine/media/music_module.h"
#include "engine/media/paint_module.h"
#include "engine/media/resource_module.h"
#include "engine/media/sprite_canvas_blitter.h"
#include "engine/widgets/content_widget.h"
#include "port/audio.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/window.h"
#include "port/window_headless.h"
#include "testing/fake_clock.h"
#include "testing/null_audio.h"
#include "tests/support/paint_images.h"
#include "tests/support/temp_dir.h"

namespace widget_test {

constexpr std::int32_t kViewWidth = 640;
constexpr std::int32_t kViewHeight = 480;

// A paint back end that draws nothing and records direct draws.
class RecordingPaint : public PaintModule {
 public:
  struct Draw {
    std::int32_t x, y, width, height;
    double angle;
    bool operator==(const Draw&) const = default;
  };
  void Resize(std::int32_t width, std::int32_t height) override { SetViewSize(width, height); }
  void RenderFrame(DisplayList* list) override { FreeDisplayList(list); }
  void DrawImageSource(DisplayRecord*, ImageFrameCursor*) override {}
  void DrawImage(const ImageInfo*, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 double angle) override {
    draws.push_back({x, y, width, height, angle});
  }
  void Clear(std::uint32_t colour) override { clears.push_back(colour); }
  PaintSurface* GetSurface(PaintSurface* out) override { return out; }

  std::vector<Draw> draws;
  std::vector<std::uint32_t> clears;
};

// A content widget that records what its handlers hear.
class ProbeWidget : public ContentWidget {
 public:
  std::uint32_t OnEvent(const EventRecord& record) override {
    heard.push_back(record);
    if (onEvent) onEvent(record);
    return ContentWidget::OnEvent(record);
  }
  std::uint32_t PreEvent(const EventRecord& record) override {
    preHeard.push_back(record);
    return 1;
  }
  // The types heard, forgotten afterwards.
  std::vector<EventType> Types() {
    std::vector<EventType> types;
    for (const EventRecord& r : heard) types.push_back(r.type);
    heard.clear();
    return types;
  }
  std::vector<EventRecord> heard;
  std::vector<EventRecord> preHeard;
  std::function<void(const EventRecord&)> onEvent;
};

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    previousFolder_ = port::ProgramFolder();
    port::SetProgramFolder(dir_.path());
    clock_.SetLocalTime(2015, 1, 20, 9, 5, 3);
    clock_.Advance(1000);  // the engine clock starts at a non-zero time
    EXPECT_TRUE(window_.Create(port::WindowClass{}, "engine", port::WS_VISIBLE, port::Rect{0, 0, kViewWidth, kViewHeight}));
    core_.Init(window_.handle());
    resources_ = new ResourceModule;
    objects_ = new ObjectModule;
    paint_ = new RecordingPaint;
    music_ = new MusicModule;
    input_ = new InputModule;
    EXPECT_EQ(core_.LoadModule(resources_, true, true), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(objects_, true, false), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(paint_, true, true), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(music_, true, false), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(input_, true, true), KESTRION_RETURN_OK);
    paint_->Resize(kViewWidth, kViewHeight);
    objects_->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
    objects_->SetViewSize(kViewWidth, kViewHeight);
    objects_->SetCanvasBlitter(&canvasBlitter_);  // canvases draw images as in the window
    widget_ = Register(new ProbeWidget);
  }
  ~WidgetTest() override {
    core_.UnloadAll();
    port::SetProgramFolder(previousFolder_);
  }

  template <typename T>
  T* Register(T* object) {
    objects_->AddObject(object, nullptr);
    return object;
  }
  // A shown object of the given size centred on (x, y).
  SceneObject* Place(double x, double y, double w, double h) {
    SceneObject* object = widget_->CreateObject();
    object->SetSize(w, h);
    object->MoveTo(x, y);
    object->Show();
    object->NotifyChanged();
    return object;
  }
  // One tick of the core after `ms` milliseconds; the object module runs
  // when more than 10 ms have passed since its last run.
  void Tick(std::uint32_t ms = 11) {
    clock_.Advance(ms);
    core_.Update();
  }
  // Registers a w x h image of `frames` frames (each `delay` ms) in the
  // paint module under the name; every pixel is `pixel`.
  void AddImage(const std::string& name, std::int32_t w, std::int32_t h, std::int32_t frames = 1,
                std::uint32_t delay = 100, std::uint32_t pixel = 0xFF00FF00) {
    testing_support::AddPaintImage(*paint_, name, w, h, frames, delay, pixel);
  }
  ImageInfo Image(const std::string& name, std::int32_t frame = 0) {
    ImageInfo info;
    paint_->GetImageInfo(&info, name.c_str(), frame);
    return info;
  }
  std::string RunLog() {
    std::string text;
    port::ReadWholeFile(dir_.path() + "GameRun.log", text);
    return text;
  }

  testing_support::TempDir dir_;
  std::string previousFolder_;
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  port::HeadlessWindowBackend desktop_;
  port::ScopedWindowBackend desktopScope_{desktop_};
  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  SpriteCanvasBlitter canvasBlitter_;  // outlives the core's canvases
  port::Window window_;
  GameCore core_;
  ResourceModule* resources_ = nullptr;  // the modules are the core's
  ObjectModule* objects_ = nullptr;
  RecordingPaint* paint_ = nullptr;
  MusicModule* music_ = nullptr;
  InputModule* input_ = nullptr;
  ProbeWidget* widget_ = nullptr;  // the object module's
};

}  // namespace widget_test
