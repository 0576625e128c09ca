/*
 * Sizes a small canvas to its text, places it by a target and fades it in or hides it. AttachTo
 * makes the target's enter and leave events arrive here as EV_SHOW and EV_HIDE, and OnEvent turns
 * them into placing, fading and hiding. OnCreated must have made the canvas before any text is
 * set.
 */
#include "engine/widgets/tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/canvas_object.h"

CanvasObject* Tooltip::Canvas() const {
  SceneObject* content = Content();
  return content && content->GetId() == canvasId_ ? static_cast<CanvasObject*>(content) : nullptr;
}

CanvasObject* Tooltip::GetTextCanvas() { return Canvas(); }

void Tooltip::OnCreated() {
  CanvasObject* canvas = CreateCanvas(10, 10, kKeyColour);
  if (!canvas) return;
  canvas->SetColorKey(kKeyColour);
  canvas->SetTopMost();
  canvas->SetFont(kFontHeight, 400, "宋体");
  canvas->SetPenColor(0, 1.0);
  canvas->NotifyChanged();
  SetContent(canvas, LINK_CONTENT);
  canvasId_ = canvas->GetId();
}

std::int32_t Tooltip::DrawText(const char* text, std::int32_t maxWidth) {
  CanvasObject* canvas = Canvas();
  if (!canvas || !text) return 0;
  TextRendererFont font;
  canvas->GetTextState(&font);
  // Each byte of text counts as half the font height: "Hello" at height 12 gives 5 * 12 / 2 = 30
  // pixels, and the box becomes 36 wide with both margins. The product is 64-bit so that a long
  // text cannot overflow it.
  const std::uint64_t natural = std::uint64_t{std::strlen(text)} * static_cast<std::uint32_t>(font.fontHeight) / 2;
  // Compared without sign: a negative maximum does not limit.
  const auto width = static_cast<std::int32_t>(
      std::min<std::uint64_t>({static_cast<std::uint32_t>(maxWidth), natural, 0x7FFF}));
  const std::int32_t height = std::clamp(canvas->MeasureTextHeight(text, width), 0, 0x7FFF);
  const std::int32_t w = width + 2 * kMargin, h = height + 2 * kMargin;
  canvas->Resize(w, h);
  canvas->SetColorKey(kKeyColour);  // a new surface takes the default key
  // The surface and the object's size in the scene are set separately; PlaceNear works with the
  // latter.
  canvas->SceneObject::Resize(static_cast<double>(w), static_cast<double>(h));
  canvas->SetTextMargins(kMargin, kMargin);
  return kMargin;
}

void Tooltip::DrawBackground() {
  if (CanvasObject* canvas = Canvas()) {
    canvas->Clear();
    canvas->DrawBorder(kBorderColour, 1);
  }
}

void Tooltip::SetText(const char* text, std::int32_t maxWidth) {
  const std::int32_t margin = DrawText(text, maxWidth);
  CanvasObject* canvas = Canvas();
  // A margin of 0 means DrawText had no canvas or no text, so the old picture stays.
  if (margin == 0 || !canvas) return;
  DrawBackground();
  canvas->DrawText(margin, margin, text);
  canvas->NotifyChanged();
}

void Tooltip::AttachTo(SceneObject* target, const char* text, std::int32_t maxWidth) {
  if (!target) return;
  SetText(text, maxWidth);
  // The target's id travels as param1, which lets OnEvent look it up afresh on each entry.
  target->Subscribe(EV_MOUSE_ENTER, MakeEvent(GetId(), EV_SHOW, target->GetId(), 0));
  target->Subscribe(EV_MOUSE_LEAVE, MakeEvent(GetId(), EV_HIDE, 0, 0));
}

void Tooltip::PlaceNear(SceneObject* target) {
  if (!target) return;
  const double tw = GetWidth(), th = GetHeight();
  const double viewWidth = GetViewWidth();
  // Positions are centres, so half the size is added: a target at x 200 and a tip 80 wide give
  // 240, with the left edge at 200.
  double x = std::trunc(target->GetX() + tw / 2);
  double y = std::trunc(target->GetTop() - th / 2);
  if (x + tw / 2 > viewWidth) x = std::trunc(viewWidth - tw / 2);
  // Checked after the right edge, so a tip wider than the view keeps its left edge visible.
  if (x - tw / 2 < 0) x = std::trunc(tw / 2);
  if (y - th / 2 < 0) y = std::trunc(th / 2);
  BringToFront();
  MoveTo(x, y);
  NotifyChanged();
}

void Tooltip::FadeIn(double step, std::int32_t autoHide) {
  CancelObjectEffects(GetId());
  if (!IsShown()) {
    // Alpha is zeroed before Show, or the tip would appear at its old alpha first. A tip already
    // shown keeps its alpha and fades on from there.
    SetAlpha(0.0);
    Show();
    NotifyChanged();
  }
  BeginEffectGroup();
  StartFadeEffect(this, step, 1.0, GetMinEffectInterval(), nullptr);
  if (autoHide) {
    NextEffectGroup();
    StartShowHideEffect(this, 0, nullptr);
  }
  EndEffectGroup();
}

void Tooltip::HideTip() {
  // A fade still running would otherwise go on working on the hidden tip.
  CancelObjectEffects(GetId());
  Hide();
  NotifyChanged();
}

std::uint32_t Tooltip::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case EV_SHOW:
      PlaceNear(FindObjectById(static_cast<ObjectId>(record.param1)));
      FadeIn(kShowStep, 0);
      return 1;
    case EV_HIDE:
      HideTip();
      return 1;
    default:
      return ContentWidget::OnEvent(record);
  }
}
