/*
 * Draws a button's four looks on one canvas and switches between them as pointer and enable events
 * arrive. OnEvent offers each record to the pointer router first, then handles enabling and
 * disabling itself and leaves the rest to the base class. Each look is built from the stored
 * caption, text size and border colour, so changing one of these needs a redraw. Create has to run
 * first, since Draw does nothing without the canvas.
 */
#include "engine/widgets/text_button.h"

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/pointer_hooks.h"

namespace {

// Each colour byte of a 0x00BBGGRR colour becomes 255 minus itself.
std::uint32_t Inverted(std::uint32_t colour) { return ~colour & 0xFFFFFF; }

constexpr double kPressedDarkening = 0.5;
constexpr double kDisabledDarkening = 0.2;

}  // namespace

CanvasObject* TextButton::Create(const char* caption, std::int32_t width, std::int32_t height,
                                 std::int32_t textSize, std::uint32_t keyColour, std::uint32_t borderColour,
                                 const EventRecord* click) {
  keyColour_ = keyColour;
  borderColour_ = borderColour;
  caption_ = caption ? caption : "";
  textSize_ = textSize;
  CanvasObject* canvas = CreateCanvas(width, height, keyColour);
  if (canvas) {
    canvas->SetColorKey(keyColour);  // the canvas is cleared to its key: transparent
    canvas->DrawBorder(borderColour, 1);
    canvas->SetTopMost();
    canvas->SetInputEnabled(1);
    canvas->NotifyChanged();
    SetContent(canvas, LINK_CONTENT);
    canvasId_ = canvas->GetId();
  }
  SubscribeSelf(EV_MOUSE_ENTER);
  SubscribeSelf(EV_MOUSE_LEAVE);
  SubscribeSelf(EV_LBUTTON_DOWN);
  SubscribeSelf(EV_LBUTTON_CLICK);
  // Without a record, one given earlier through SetClickEvent stays in force.
  if (click) click_ = *click;
  // Comes after SetContent and canvasId_, because Draw finds the canvas through both.
  Draw(TEXTBTN_NORMAL);
  return canvas;
}

CanvasObject* TextButton::GetCanvas() const {
  SceneObject* content = Content();
  // The cast is made only when the content is the canvas stored by Create; content set by someone
  // else gives nullptr.
  return content && content->GetId() == canvasId_ ? static_cast<CanvasObject*>(content) : nullptr;
}

std::int32_t TextButton::HitTestContent(std::int32_t x, std::int32_t y) const {
  CanvasObject* canvas = GetCanvas();
  return canvas ? canvas->HitTest(x, y) : 0;
}

void TextButton::SetTextColor(std::uint32_t colour) {
  // The pen colour stays in the canvas, so later redraws in other states use it too.
  if (CanvasObject* canvas = GetCanvas()) canvas->SetPenColor(colour, 1.0);
  Draw(TEXTBTN_NORMAL);
}

void TextButton::SetCaption(const char* text) {
  caption_ = text ? text : "";
  Draw(TEXTBTN_NORMAL);
}

void TextButton::ShowHoverCursor() { ShowHandCursor(*this); }
void TextButton::RestoreCursor() { ShowArrowCursor(*this); }

// ---- drawing ---------------------------------------------------------------------------------

void TextButton::DrawCaption(CanvasObject& canvas) {
  if (!caption_.empty()) canvas.DrawTextFitted(caption_.c_str(), textSize_, 0, 0);
}

void TextButton::Draw(std::int32_t state) {
  CanvasObject* canvas = GetCanvas();
  if (!canvas) return;
  // Each state starts from a cleared canvas, otherwise repeated tints would add up. Order matters:
  // pressed tints before the border, which keeps its full inverted colour (0x102030 becomes
  // 0xEFDFCF), while disabled tints last and dims the border as well.
  switch (state) {
    case TEXTBTN_NORMAL:
      canvas->Clear();
      canvas->DrawBorder(borderColour_, 1);
      DrawCaption(*canvas);
      break;
    case TEXTBTN_HOVER:
      canvas->Clear();
      canvas->DrawBorder(Inverted(borderColour_), 1);
      DrawCaption(*canvas);
      break;
    case TEXTBTN_PRESSED:
      canvas->Clear();
      DrawCaption(*canvas);
      canvas->Tint(0, kPressedDarkening);
      canvas->DrawBorder(Inverted(borderColour_), 1);
      break;
    case TEXTBTN_DISABLED:
      canvas->Clear();
      DrawCaption(*canvas);
      canvas->DrawBorder(borderColour_, 1);
      canvas->Tint(0, kDisabledDarkening);
      break;
    default:
      // Leaves without NotifyChanged, as the canvas was not touched.
      return;
  }
  canvas->NotifyChanged();
}

// ---- input -----------------------------------------------------------------------------------

void TextButton::OnMouseEnter() {
  if (!IsInputEnabled()) return;
  Draw(TEXTBTN_HOVER);
  if (handCursor_) ShowHoverCursor();
}

void TextButton::OnMouseLeave() {
  if (!IsInputEnabled()) return;
  Draw(TEXTBTN_NORMAL);
  if (handCursor_) RestoreCursor();
}

void TextButton::OnMouseDown() {
  if (IsInputEnabled()) Draw(TEXTBTN_PRESSED);
}

void TextButton::OnClick() {
  // The hover look is drawn before the event goes out, so whatever the receiver draws on the
  // button is not painted over. A record of type 0 counts as none.
  Draw(TEXTBTN_HOVER);
  if (click_.type != 0) SendEvent(click_);
}

std::uint32_t TextButton::OnEvent(const EventRecord& record) {
  if (RoutePointerEvent(*this, record)) return 0;
  switch (record.type) {
    case EV_ENABLED:
    case EV_DISABLED: {
      CanvasObject* canvas = GetCanvas();
      if (!canvas) return 0;
      if (record.type == EV_ENABLED) {
        InputState state;
        GetInputState(&state);
        // If the mouse already rests on the canvas when the button is enabled, it goes straight to
        // the hover look. The test against 0 keeps "nothing hovered" from matching.
        Draw(state.hovered != 0 && state.hovered == canvas->GetId() ? TEXTBTN_HOVER : TEXTBTN_NORMAL);
        canvas->SetInputEnabled(1);
      } else {
        canvas->SetInputEnabled(0);
        Draw(TEXTBTN_DISABLED);
      }
      canvas->NotifyChanged();
      return 0;
    }
    default:
      return ContentWidget::OnEvent(record);
  }
}
