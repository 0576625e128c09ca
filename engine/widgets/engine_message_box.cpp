/*
 * Builds a message box from a text canvas, up to two buttons and an optional number, then drives
 * it by event records sent to its own id. Create comes first: it stores the part ids and copies of
 * the caller's records that OnEvent later works from. Button clicks and an expired countdown both
 * end in Answer, which posts the chosen record and starts the fade-out. Parts are held as ids and
 * looked up at each use, so a lookup may answer null.
 */
#include "engine/widgets/engine_message_box.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/widgets/text_button.h"

namespace {

constexpr std::uint32_t kCanvasKey = 0xFF00FF;
// What the buttons and the countdown follow of the box: everything of a
// content link but scaling.
constexpr std::uint32_t kPartLink = LINK_CONTENT & ~LINK_SCALE;
// What the countdown follows of the OK button beside it.
constexpr std::uint32_t kBesideOkLink = LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
constexpr const char* kFace = "宋体";

// Id 0 stands for a part that was not made. The dynamic_cast also gives null when the id belongs
// to an object of another type, so callers test the result.
template <typename T>
T* Find(const Widget& widget, ObjectId id) {
  return id ? dynamic_cast<T*>(widget.FindObjectById(id)) : nullptr;
}

}  // namespace

CanvasObject* EngineMessageBox::GetCanvas() const { return Find<CanvasObject>(*this, canvasId_); }
TextButton* EngineMessageBox::GetOkButton() const { return Find<TextButton>(*this, okId_); }
TextButton* EngineMessageBox::GetCancelButton() const { return Find<TextButton>(*this, cancelId_); }
CanvasObject* EngineMessageBox::GetCountdownCanvas() const { return Find<CanvasObject>(*this, countdownId_); }

// The click record is addressed to the box, not to the caller's target, so that OnEvent can refuse
// a second answer before the caller's record is posted.
TextButton* EngineMessageBox::MakeButton(const char* caption, EventType answer, std::uint32_t keyColour) {
  auto* button = new TextButton;
  RegisterObject(button);
  const EventRecord click = MakeEvent(GetId(), answer, 0, 0);
  button->Create(caption, kButtonWidth, kButtonHeight, kButtonTextSize, keyColour, 0, &click);
  button->SetZ(GetZ() + 0.001);
  AddChild(button, kPartLink);
  return button;
}

CanvasObject* EngineMessageBox::Create(std::int32_t width, std::int32_t height, const EventRecord* ok,
                                       const EventRecord* cancel, std::int32_t countdown) {
  const auto keyColour = static_cast<std::uint32_t>(GetIntSetting(CORE_INT_BOX_BUTTON_COLOUR));
  CanvasObject* canvas = CreateCanvas(width, height, kCanvasKey);
  if (!canvas) return nullptr;
  SetContent(canvas, LINK_CONTENT);
  canvasId_ = canvas->GetId();

  TextButton* okButton = nullptr;
  if (ok) {
    okButton = MakeButton("确定", EV_MSGBOX_OK, keyColour);
    okId_ = okButton->GetId();
    ok_ = *ok;
  }
  if (cancel) {
    cancelId_ = MakeButton("取消", EV_MSGBOX_CANCEL, keyColour)->GetId();
    cancel_ = *cancel;
  }

  canvas->Subscribe(EV_LBUTTON_DRAG, MakeEvent(GetId(), EV_MOVE_BY, 0, 0));
  canvas->SetInputEnabled(1);

  if (countdown > 0) {
    countdown_ = std::min(countdown, kMaxCountdown);
    CanvasObject* number = CreateCanvas(kCountdownWidth, kCountdownHeight, kCanvasKey);
    if (number) {
      countdownId_ = number->GetId();
      number->SetZ(GetZ() + 0.002);
      number->Show();
      if (okButton) {
        const CanvasObject* okCanvas = okButton->GetCanvas();
        const std::int32_t okWidth = okCanvas ? okCanvas->GetSurfaceWidth() : kButtonWidth;
        // Positions are centres: an OK button at x 100 and 80 wide ends at 140, and the number, 40
        // wide, is centred at 100 + 40 + 5 + 20 = 165, which leaves a gap of 5.
        number->MoveTo(okButton->GetX() + okWidth / 2 + 5 + kCountdownWidth / 2, okButton->GetY());
        okButton->AddChild(number, kBesideOkLink);
      }
      AddChild(number, kPartLink);
      ShowNumber();
    }
    // The countdown runs even when its canvas could not be made; ShowNumber then does nothing.
    const EventRecord tick = MakeEvent(GetId(), EV_MSGBOX_TICK, 0, 0);
    tickKey_ = StartWaitEffect(kTickMs, &tick);
  }

  SetTopMost();
  BringToFront();
  NotifyChanged();
  return canvas;
}

void EngineMessageBox::ShowNumber() {
  CanvasObject* number = GetCountdownCanvas();
  if (!number) return;
  number->SetFont(20, 400, kFace);
  number->SetPenColor(0xFFFFFF, 1.0);
  number->Clear();
  char text[16];
  std::snprintf(text, sizeof text, "%d", countdown_);
  number->DrawText(0, 0, text);
  number->NotifyChanged();
}

void EngineMessageBox::FadeOutAndClose() {
  if (CanvasObject* number = GetCountdownCanvas()) CancelObjectEffects(number->GetId());
  // The countdown's wait names no object: it is stopped by its key.
  if (tickKey_) CancelEffect(tickKey_);
  tickKey_ = 0;
  // A fade-in still running would hold the fade-out back for ever.
  CancelObjectEffects(GetId());
  // Fade and destruction go into successive effect groups, so that the box is destroyed only after
  // the fade has ended.
  BeginEffectGroup();
  StartFadeEffect(this, -kFadeStep, 0.0, GetMinEffectInterval(), nullptr);
  NextEffectGroup();
  StartDestroyEffect(this, nullptr);
  EndEffectGroup();
}

bool EngineMessageBox::Answer(const EventRecord& record) {
  if (answered_) return false;
  answered_ = true;
  // A record of type 0 is not posted, yet the box still closes.
  if (record.type != 0) PostEvent(record);
  FadeOutAndClose();
  return true;
}

std::uint32_t EngineMessageBox::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case EV_MSGBOX_OK:
      Answer(ok_);
      return 0;
    case EV_MSGBOX_CANCEL:
      Answer(cancel_);
      return 0;
    case EV_LBUTTON_DRAG:
      // Without an input state in param2 the drag moves nothing.
      if (const auto* state = FromParam<const InputState>(record.param2)) {
        MoveBy(static_cast<double>(state->dx), static_cast<double>(state->dy));
        NotifyChanged();
      }
      return 0;
    case EV_MSGBOX_TICK:
      if (answered_) return 0;
      // Each wait brings one tick and is started anew below. A countdown of 2 shows 2, 1 and 0 and
      // answers on the third tick, since 0 also stays for a full wait.
      if (countdown_ <= 0) {
        tickKey_ = 0;  // this wait has ended
        Answer(cancel_);
        return 1;
      } else {
        countdown_ -= 1;
        ShowNumber();
        const EventRecord tick = MakeEvent(GetId(), EV_MSGBOX_TICK, 0, 0);
        tickKey_ = StartWaitEffect(kTickMs, &tick);
      }
      return 0;
    default:
      return ContentWidget::OnEvent(record);
  }
}
