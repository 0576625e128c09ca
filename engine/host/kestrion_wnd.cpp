#include "engine/host/kestrion_wnd.h"

#include "engine/core/input_forwarding.h"
#include "engine/core/input_module.h"
#include "engine/core/object_module.h"
#include "engine/media/gdi_paint_module.h"
#include "engine/media/music_module.h"
#include "engine/media/paint_module.h"
#include "engine/media/resource_module.h"
#include "engine/widgets/area_widget.h"

CKestrionWnd::~CKestrionWnd() {
  // Our WM_DESTROY handler must run while this object is whole.
  Destroy();
  if (standInBox_) port::RemoveStandInMessageBox(*standInBox_);
  // An engine started without a window: nothing may outlive this object
  // that still points at it (the object module asks it about minimising).
  core_.UnloadAll();
}

bool CKestrionWnd::Create(std::string_view windowName, std::uint32_t style, const port::Rect& rect) {
  const port::WindowClass anonymous{};  // no class style, cursor or background
  return port::Window::Create(anonymous, windowName, style, rect);
}

void CKestrionWnd::InitEngine(AreaWidget* root, ResourceModule* resources) {
  if (!resources) resources = new ResourceModule;
  auto* objects = new ObjectModule;
  objects->SetHostWindow(this);
  objects->SetCanvasBlitter(&canvasBlitter_);
  if (!presenter_) presenter_ = port::CreateWindowPresenter(*this);
  auto* paint = new GdiPaintModule(presenter_.get());
  auto* music = new MusicModule;
  auto* input = new InputModule;

  core_.Init(handle());
  // A module that fails to load has been deleted by the core; the others
  // still load and run.
  core_.LoadModule(resources, true, true);
  core_.LoadModule(objects, true, false);
  core_.LoadModule(paint, true, true);
  core_.LoadModule(music, true, false);
  core_.LoadModule(input, true, true);

  // Asked of the core rather than taken from the pointers above, which a
  // failed load has left dangling.
  auto* loadedPaint = dynamic_cast<PaintModule*>(core_.GetModule(MODULE_ID_PAINT));
  auto* loadedObjects = dynamic_cast<ObjectModule*>(core_.GetModule(MODULE_ID_OBJECT));
  if (loadedPaint && loadedObjects) {
    loadedPaint->Resize(clientWidth_, clientHeight_);
    loadedObjects->SetViewCentre(clientWidth_ / 2, clientHeight_ / 2);
    loadedObjects->SetViewSize(clientWidth_, clientHeight_);
    root_ = root;
    if (root_) {
      loadedObjects->AddObject(root_, nullptr);
      root_->Build();
    }
    loadedObjects->RedrawAll();
  }

  timerId_ = nextTimerId_.fetch_add(1);
  port::SetTimer(handle(), timerId_, kTickInterval, &CKestrionWnd::TimerProc);
  if (root_ && !standInBox_) {
    standInBox_ = std::make_unique<EngineStandInBox>(*root_);
    port::AddStandInMessageBox(*standInBox_);
  }
}

bool CKestrionWnd::DeferCloseForBoxes(std::uint32_t message) {
  if (!standInBox_ || !standInBox_->CloseWaitingBoxes()) return false;
  Post(message);
  return true;
}

void CKestrionWnd::OnResize() {
  if (auto* paint = dynamic_cast<PaintModule*>(core_.GetModule(MODULE_ID_PAINT)))
    paint->Resize(clientWidth_, clientHeight_);
  if (auto* objects = dynamic_cast<ObjectModule*>(core_.GetModule(MODULE_ID_OBJECT))) {
    objects->SetViewCentre(clientWidth_ / 2, clientHeight_ / 2);
    objects->SetViewSize(clientWidth_, clientHeight_);
    if (root_) root_->Build();
    objects->RedrawAll();
  }
}

void CKestrionWnd::Tick() { core_.Update(); }

void CKestrionWnd::TimerProc(port::WindowHandle window, std::uint32_t, std::uintptr_t, std::uint32_t) {
  if (auto* self = dynamic_cast<CKestrionWnd*>(port::FromHandle(window))) self->Tick();
}

// ---- message handling -------------------------------------------------------------

std::intptr_t CKestrionWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  using namespace port;
  std::intptr_t result = 0;
  if (ForwardInputMessage(core_, handle(), message, wParam, lParam, &result)) {
    if (message == WM_KILLFOCUS) DefWindowProc(message, wParam, lParam);
    return result;
  }
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SIZE:
      DefWindowProc(message, wParam, lParam);
      OnSize(SizeParamWidth(lParam), SizeParamHeight(lParam));
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      if (DeferCloseForBoxes()) return 0;
      return DefWindowProc(message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;  // never erased: no flicker between frames
    case WM_COPYDATA:
      return OnCopyData(wParam, reinterpret_cast<const CopyData*>(lParam));
    default:
      return DefWindowProc(message, wParam, lParam);
  }
}

void CKestrionWnd::OnPaint() {
  // Whether or not a paint module answers, the default processing
  // validates the window.
  core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_PRESENT, 0, 0);
  DefWindowProc(port::WM_PAINT, 0, 0);
}

void CKestrionWnd::OnSize(std::int32_t width, std::int32_t height) {
  // Minimising (a size of 0) and a restore to the same size change nothing.
  if (width == 0 || height == 0) return;
  if (width == clientWidth_ && height == clientHeight_) return;
  clientWidth_ = width;
  clientHeight_ = height;
  OnResize();
}

void CKestrionWnd::OnDestroy() {
  if (standInBox_) {
    port::RemoveStandInMessageBox(*standInBox_);
    standInBox_->Withdraw();
  }
  core_.UnloadAll();  // the object module releases the scene, the root with it
  root_ = nullptr;
  if (timerId_) port::KillTimer(handle(), timerId_);
}

std::intptr_t CKestrionWnd::OnCopyData(std::uintptr_t sender, const port::CopyData* data) {
  if (root_) root_->OnCopyData(data);
  return DefWindowProc(port::WM_COPYDATA, sender, reinterpret_cast<std::intptr_t>(data));
}
