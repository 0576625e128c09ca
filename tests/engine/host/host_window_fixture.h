// What the engine window tests share, headless and on a display: a root
// scene object that builds a canvas and a sprite for the view it is given
// and records its builds, the copied data it is handed and the clicks its
// sprite reports; and an engine window that counts its resizes and ticks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/event_record.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/widgets/area_widget.h"
#include "port/rect.h"

namespace host_test {

// What the sprite's click subscription sends to the root.
constexpr EventType kSpriteClicked = 0x7100;

// The canvas (red, 0x00BBGGRR) and the sprite's size.
constexpr std::uint32_t kCanvasColour = 0x0000FF;
constexpr std::int32_t kCanvasWidth = 40;
constexpr std::int32_t kCanvasHeight = 30;
constexpr std::int32_t kSpriteSize = 24;

class SceneRoot : public AreaWidget {
 public:
  // image: the sprite's picture, which outlives the scene. dead: set when
  // the object module deletes the root.
  SceneRoot(const ImageInfo& image, bool* dead = nullptr) : image_(image), dead_(dead) {}
  ~SceneRoot() override {
    if (dead_) *dead_ = true;
  }

  // The canvas at a quarter of the view's width, the sprite at three
  // quarters, both on the middle line; made at the first build.
  void Build() override {
    ObjectModule* objects = GetObjectModule();
    port::Rect view;
    objects->GetViewRect(&view);
    builds.push_back(view);
    if (!canvas) {
      canvas = objects->CreateCanvas(kCanvasWidth, kCanvasHeight, kCanvasColour, this);
      sprite = objects->CreateSprite(image_, this);
      sprite->SubscribeTo(EV_LBUTTON_CLICK, GetId(), kSpriteClicked, 0, 0);
      canvas->Show();
      sprite->Show();
    }
    const std::int32_t w = view.right - view.left, h = view.bottom - view.top;
    canvas->MoveTo(view.left + w / 4, view.top + h / 2);
    sprite->MoveTo(view.left + 3 * w / 4, view.top + h / 2);
    canvas->NotifyChanged();
    sprite->NotifyChanged();
  }
  void OnCopyData(const port::CopyData* data) override { copied.push_back(data); }
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (record.type == kSpriteClicked) ++clicks;
    return AreaWidget::OnEvent(record);
  }

  std::vector<port::Rect> builds;  // the object module's view at each build
  std::vector<const port::CopyData*> copied;
  int clicks = 0;
  CanvasObject* canvas = nullptr;
  SpriteObject* sprite = nullptr;

 private:
  ImageInfo image_;
  bool* dead_;
};

// An engine window that counts what its virtual operations are asked and
// records its left-button presses.
class ProbeWindow : public CKestrionWnd {
 public:
  ~ProbeWindow() override { Destroy(); }
  void OnResize() override {
    ++resizes;
    CKestrionWnd::OnResize();
  }
  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (message == port::WM_LBUTTONDOWN || message == port::WM_LBUTTONDBLCLK) presses.push_back(message);
    return CKestrionWnd::WindowProc(message, wParam, lParam);
  }
  void Tick() override {
    ++ticks;
    CKestrionWnd::Tick();
  }
  int resizes = 0;
  int ticks = 0;
  std::vector<std::uint32_t> presses;  // the left-button presses, double clicks among them
};

}  // namespace host_test
