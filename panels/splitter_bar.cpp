/*
 * Builds and runs a vertical bar from two canvases, a background that is its content and an arrow
 * laid over it. The frame sets the bar's height through Place, which ends in a full redraw through
 * UpdateArrow and CreateParts. Arrow mouse events come back to OnEvent, which flips the collapsed
 * state, sets the side panel's width and has the frame build itself again.
 */
#include "panels/splitter_bar.h"

#include "engine/core/canvas_object.h"

CSplitterBar::~CSplitterBar() = default;

// ---- parts -------------------------------------------------------------------------------------

CanvasObject* CSplitterBar::GetBackground() const {
  // The parts are kept as ids and looked up on each use; a zero id or another type gives null, so
  // callers test the result.
  return backgroundId_ ? dynamic_cast<CanvasObject*>(FindObjectById(backgroundId_)) : nullptr;
}
CanvasObject* CSplitterBar::GetArrow() const {
  return arrowId_ ? dynamic_cast<CanvasObject*>(FindObjectById(arrowId_)) : nullptr;
}

void CSplitterBar::OnCreated() {
  SetName("SplitterBar");
  ImageInfo arrow;
  GetImageInfo(&arrow, "箭头右", 0);
  // An image without a usable size falls back to 6 by 85, so the bar width reported to the frame
  // stays at least 1.
  arrowWidth_ = arrow.width < 1 ? kFallbackWidth : arrow.width;
  arrowHeight_ = arrow.height < 1 ? kFallbackHeight : arrow.height;
  if (CanvasObject* background = CreateCanvas(arrowWidth_, 10, kColourKey)) {
    backgroundId_ = background->GetId();
    SetContent(background, LINK_CONTENT);
    background->Show();
    background->NotifyChanged();
  }
  if (CanvasObject* canvas = CreateCanvas(arrowWidth_, arrowHeight_, kColourKey)) {
    arrowId_ = canvas->GetId();
    canvas->SubscribeTo(EV_LBUTTON_DOWN, GetId(), SPLITTER_ARROW_PRESSED, 0, 0);
    canvas->SubscribeTo(EV_MOUSE_ENTER, GetId(), SPLITTER_ARROW_ENTER, 0, 0);
    canvas->SubscribeTo(EV_MOUSE_LEAVE, GetId(), SPLITTER_ARROW_LEAVE, 0, 0);
    canvas->Show();
    canvas->NotifyChanged();
  }
}

void CSplitterBar::Place(std::int32_t x, std::int32_t top, std::int32_t bottom) {
  const std::int32_t h = bottom > top ? bottom - top : 0;
  if (CanvasObject* background = GetBackground()) {
    background->Resize(arrowWidth_, h);
    background->SetSize(arrowWidth_, h);
  }
  // MoveTo takes the centre: x 100 with width 6 gives 103, top 20 and bottom 620 give 320.
  // UpdateArrow copies this position to the parts, so it runs after the move.
  MoveTo(x + arrowWidth_ / 2.0, top + h / 2.0);
  NotifyChanged();
  UpdateArrow();
}

void CSplitterBar::UpdateArrow() {
  const auto w = static_cast<std::int32_t>(GetWidth());
  const auto h = static_cast<std::int32_t>(GetHeight());
  if (CanvasObject* background = GetBackground()) {
    background->Resize(w, h);
    background->SetSize(w, h);
    background->MoveTo(GetX(), GetY());
    background->NotifyChanged();
  }
  if (CanvasObject* arrow = GetArrow()) {
    arrow->SetZ(GetZ() + 0.001);
    arrow->MoveTo(GetX(), GetY());
    arrow->NotifyChanged();
  }
  CreateParts();
}

void CSplitterBar::CreateParts() {
  if (CanvasObject* background = GetBackground()) {
    background->Clear();
    ImageInfo info;
    GetImageInfo(&info, "左右分隔条_bg", 0);
    if (info.desc) background->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
  }
  DrawArrow(0);
}

void CSplitterBar::DrawArrow(std::int32_t frame) {
  CanvasObject* arrow = GetArrow();
  if (!arrow) return;
  arrow->Clear();
  ImageInfo info;
  GetImageInfo(&info, ArrowImage(), frame);
  if (info.desc) arrow->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
}

// ---- events ------------------------------------------------------------------------------------

std::uint32_t CSplitterBar::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case SPLITTER_ARROW_ENTER:
      if (GetArrow()) {
        DrawArrow(1);
        PlaySound("SndTouchButton", 1, nullptr);
      }
      return 1;
    case SPLITTER_ARROW_LEAVE:
      DrawArrow(0);
      return 1;
    case SPLITTER_ARROW_PRESSED:
      if (!GetArrow()) return 1;
      PlaySound("SndHitButton", 1, nullptr);
      // The state changes before the redraw, because ArrowImage picks the picture from collapsed_.
      if (IsExpanded()) {
        collapsed_ = 1;
        frame_.SetSidePanelWidth(0);
      } else {
        collapsed_ = 0;
        frame_.SetSidePanelWidth(frame_.GetDefaultSidePanelWidth());
      }
      frame_.Build();
      DrawArrow(0);
      return 1;
    default:
      return ContentWidget::OnEvent(record);
  }
}
