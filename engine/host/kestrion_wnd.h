// The engine host window: the one window the engine draws into and listens
// to. It holds the GameCore, creates the five engine modules and loads them
// into it, registers the root scene object, drives the engine with a 5 ms
// window timer, presents the paint module's picture on WM_PAINT, keeps the
// engine's view size in step with the client area, and hands mouse,
// keyboard and focus messages to the input module as they come (never
// translated, filtered or coalesced; outside the engine tick).
//
// The framework's main window derives from it. A derived window that
// handles WM_SIZE, WM_DESTROY or WM_COPYDATA itself passes the message on
// to CKestrionWnd::WindowProc afterwards, so that the engine keeps its
// size, is unloaded, and the root sees the copied data; one that handles
// WM_DESTROY calls Destroy in its own destructor (port::Window's destructor
// runs only the base handler).
//
// The picture reaches the screen through a presenter (port/presenter.h):
// the window's desktop surface unless another was given before InitEngine.
// The presenter outlives the modules: it is released after the core. The
// canvases draw their images with the sprite renderer (SpriteCanvasBlitter),
// which the window hands to the object module.
//
// While the engine runs, a desktop box that could not be shown is shown as
// the engine's own box (EngineStandInBox, on the root). A close request
// while such a box waits ends the box as closed and comes again once it has
// returned (DeferCloseForBoxes), so the window never goes under a waiting box.
//
// Everything here runs on the window's (UI) thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/game_core.h"
#include "engine/core/host_window_state.h"
#include "engine/media/sprite_canvas_blitter.h"
#include "engine/widgets/engine_stand_in_box.h"
#include "port/presenter.h"
#include "port/window.h"

class AreaWidget;
class ResourceModule;

class CKestrionWnd : public port::Window, public HostWindowState {
 public:
  // The id of the first engine timer of the process; every InitEngine takes
  // the next one.
  static constexpr std::uint32_t kFirstTimerId = 19840323;
  static constexpr std::uint32_t kTickInterval = 5;  // ms

  CKestrionWnd() = default;
  // Destroys the window (unloading the engine) when it still exists.
  ~CKestrionWnd() override;

  using port::Window::Create;
  // Creates the window in a class of its own without class style, cursor or
  // background, with the name, style and client rectangle on the screen.
  // (Extended styles and parent windows have no meaning on our desktop.)
  virtual bool Create(std::string_view windowName, std::uint32_t style, const port::Rect& rect);
  // Starts the engine, once, after the window exists: creates the given
  // resource module (or a new ResourceModule), an ObjectModule (with the
  // window's canvas blitter), a GdiPaintModule, a MusicModule and an
  // InputModule; initialises the core with the window; loads them in that
  // order (a failed load leaves a hole, the others go on); when the paint
  // and object modules are both loaded, sizes the view to the client size,
  // registers the root, builds it and redraws everything; then starts the
  // engine timer. The root then belongs to the object module; a root that
  // could not be registered (GetRoot answers none) stays the caller's.
  virtual void InitEngine(AreaWidget* root, ResourceModule* resources = nullptr);
  // Brings the paint module, the object module's view and the root to the
  // stored client size.
  virtual void OnResize();
  // One engine tick (GameCore::Update).
  virtual void Tick();
  // The last non-zero client size seen in WM_SIZE; 0 before the first.
  virtual std::int32_t GetClientWidth() const { return clientWidth_; }
  virtual std::int32_t GetClientHeight() const { return clientHeight_; }

  GameCore& GetCore() { return core_; }
  AreaWidget* GetRoot() const { return root_; }
  // The engine timer's id; 0 until InitEngine.
  std::uint32_t GetTimerId() const { return timerId_; }
  // The id the next InitEngine will take.
  static std::uint32_t PeekNextTimerId() { return nextTimerId_.load(); }

  // The presenter the paint module shows its picture with; set it before
  // InitEngine (none: the window's desktop surface, made by InitEngine).
  void SetPresenter(std::unique_ptr<port::Presenter> presenter) { presenter_ = std::move(presenter); }
  port::Presenter* GetPresenter() const { return presenter_.get(); }

  // HostWindowState: the object module draws no frame while minimised.
  bool IsMinimised() const override { return port::Window::IsMinimised(); }

  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // The engine's stand-in for desktop boxes; none until InitEngine built a root.
  EngineStandInBox* GetStandInBox() const { return standInBox_.get(); }

 protected:
  // A close (WM_CLOSE, or another message that ends the window) while a
  // stand-in box waits: the boxes end as closed and the message is posted
  // again; true when it was deferred so.
  bool DeferCloseForBoxes(std::uint32_t message = port::WM_CLOSE);
  // The message handlers of the rows that are not input.
  void OnPaint();
  void OnSize(std::int32_t width, std::int32_t height);
  void OnDestroy();
  std::intptr_t OnCopyData(std::uintptr_t sender, const port::CopyData* data);

 private:
  // Finds the window of the handle and runs its Tick.
  static void TimerProc(port::WindowHandle window, std::uint32_t message, std::uintptr_t id, std::uint32_t time);

  inline static std::atomic<std::uint32_t> nextTimerId_{kFirstTimerId};

  AreaWidget* root_ = nullptr;  // not owned: registered with the object module
  std::uint32_t timerId_ = 0;
  std::int32_t clientWidth_ = 0;
  std::int32_t clientHeight_ = 0;
  // Declared before the core so that they are released after the modules.
  std::unique_ptr<port::Presenter> presenter_;
  SpriteCanvasBlitter canvasBlitter_;
  GameCore core_;
  // Withdrawn when the engine unloads, freed with the window (a box may
  // still be returning through it).
  std::unique_ptr<EngineStandInBox> standInBox_;
};
