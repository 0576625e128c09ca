/*
 * Turns a rich text box into an input field: keys edit the text, move the caret or recall history,
 * and characters are inserted at the caret. Key and character records come in through OnEvent,
 * which hands every other record to the base class. Typed, recalled and placeholder text passes
 * through AppendText, where the length limit is enforced in bytes. Submitting copies the text into
 * a heap buffer and sends it with the field's own pointer to the receiver set by SetSubmitEvent.
 */
#include "engine/widgets/rich_edit_box.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "port/key_state.h"

RichEditBox::~RichEditBox() = default;

void RichEditBox::CreateEdit(std::int32_t width, std::int32_t height, std::uint32_t styleFlags) {
  Create(width, height, styleFlags | RTS_KEEP_IN_VIEW | RTS_SELECTABLE | RTS_EDIT | RTS_REDRAW_AT_ONCE, 512);
  // The font is 2 smaller than the field: a height of 20 gives size 18.
  SetFontSize(height - 2);
  SetFocusable(1);
  SubscribeSelf(EV_CHAR);
  RequestRedraw();
}

void RichEditBox::SetSubmitEvent(ObjectId target, EventType type, std::int32_t hideAfterSubmit) {
  submitTarget_ = target;
  submitType_ = type;
  hideAfterSubmit_ = hideAfterSubmit != 0;
}

void RichEditBox::SetPasswordMode(std::int32_t on) {
  if (on)
    styleFlags_ |= RTS_PASSWORD;
  else
    styleFlags_ &= ~RTS_PASSWORD;
}

// The id is kept instead of the pointer, so a partner destroyed later is simply not found by
// ActivatePartner.
void RichEditBox::SetPartner(RichEditBox* partner) { partner_ = partner ? partner->GetId() : 0; }

// ---- events and keys ---------------------------------------------------------------------

std::uint32_t RichEditBox::OnEvent(const EventRecord& record) {
  // Only the two input records below are read this way; for others the parameter may hold
  // something else and is left alone.
  const auto* snapshot = reinterpret_cast<const InputState*>(record.param2);
  switch (record.type) {
    case EV_KEY_DOWN:
      if (snapshot) HandleKeyEvent(*snapshot);
      return 1;
    case EV_CHAR:
      if (snapshot) HandleCharEvent(*snapshot);
      return 1;
    default:
      return RichTextBox::OnEvent(record);
  }
}

void RichEditBox::DropPlaceholder() {
  // Without this check every key or click would wipe what the user typed.
  if (!placeholder_) return;
  Clear();
  placeholder_ = false;
}

void RichEditBox::HandleKeyEvent(const InputState& snapshot) {
  DropPlaceholder();
  if (!OnKey(snapshot.keyDown, snapshot.keyFlags)) HandleCopyKey(snapshot.keyDown, snapshot.keyFlags);
}

void RichEditBox::HandleCharEvent(const InputState& snapshot) {
  // The low byte goes first: 0xE3C4 gives the bytes C4 E3. A one-byte character has a high byte of
  // 0, which ends the string early.
  char text[3] = {static_cast<char>(snapshot.character & 0xFF), static_cast<char>((snapshot.character >> 8) & 0xFF),
                  0};
  AppendText(text);
  SubmitWhenAsked();
}

void RichEditBox::SubmitWhenAsked() {
  if (styleFlags_ & RTS_SUBMIT_ON_CHANGE) SubmitText();
}

std::int32_t RichEditBox::OnKey(std::uint32_t key, std::uint32_t) {
  switch (key) {
    case kVkBack:
      DeleteBackward();
      SubmitWhenAsked();
      return 1;
    case kVkTab:
      ActivatePartner();
      return 1;
    case kVkReturn:
      OnEnterKey();
      return 1;
    case kVkEscape:
      ClearFocus();
      return 1;
    case kVkLeft:
      MoveCaretLeft();
      return 1;
    case kVkUp:
      // History takes precedence; the caret moves only when RecallHistory declines.
      if (!RecallHistory(static_cast<std::uint32_t>(-1))) MoveCaretUp();
      return 1;
    case kVkRight:
      MoveCaretRight();
      return 1;
    case kVkDown:
      if (!RecallHistory(1)) MoveCaretDown();
      return 1;
    case kVkDelete:
      DeleteForward();
      SubmitWhenAsked();
      return 1;
    case kVkPasteLetter:
      // Without Control the key is reported as not handled, and HandleKeyEvent passes it on to
      // HandleCopyKey.
      if (!port::IsControlKeyHeld()) return 0;
      Paste();
      return 1;
    default:
      return 0;
  }
}

bool RichEditBox::RecallHistory(std::uint32_t step) {
  constexpr std::uint32_t kHistoryField = RTS_SINGLE_LINE | RTS_HISTORY;
  if ((styleFlags_ & kHistoryField) != kHistoryField || history_.empty()) return false;
  const auto n = static_cast<std::uint32_t>(history_.size());
  Clear();
  // Adding n keeps a step back from falling below zero: with 3 entries, position 0 and step -1
  // give 2, and position 2 with step 1 gives 0. The step of -1 relies on unsigned wrap-around.
  historyPos_ = (historyPos_ + step + n) % n;
  const std::string text = history_[historyPos_];  // the append may not touch the history, but be safe
  AppendText(text.c_str());
  SelectAll();
  return true;
}

void RichEditBox::OnEnterKey() {
  // Without a receiver, or in a field of several lines, Enter inserts a line break instead.
  if ((styleFlags_ & RTS_SINGLE_LINE) && submitTarget_ != 0 && submitType_ != 0) {
    SubmitText();
    if (hideAfterSubmit_) {
      Hide();
      NotifyChanged();
    }
    return;
  }
  AppendText("\r\n");
}

void RichEditBox::SubmitText() {
  char* text = GetText();
  // History is recorded before the receiver is checked, so a field without one still remembers its
  // entries.
  if (styleFlags_ & RTS_HISTORY) AddHistory(text);
  if (submitTarget_ == 0 || submitType_ == 0 || !FindObjectById(submitTarget_)) {
    // Nobody takes the text over.
    std::free(text);
    return;
  }
  // The buffer now belongs to the receiver, which has to release it with std::free. It is null
  // when GetText could not allocate.
  SendEvent(MakeEvent(submitTarget_, submitType_, reinterpret_cast<EventParam>(text), reinterpret_cast<EventParam>(this)));
}

void RichEditBox::AddHistory(const char* text) {
  if (!(styleFlags_ & RTS_HISTORY) || !text) return;
  history_.emplace_back(text);
  historyPos_ = static_cast<std::uint32_t>(history_.size() - 1);
}

void RichEditBox::Paste() {
  PasteClipboard();
  SubmitWhenAsked();
}

// ---- text --------------------------------------------------------------------------------

std::int32_t RichEditBox::ParseObjectTag(std::string) { return 0; }

void RichEditBox::AppendText(const char* text) {
  if (!text || !*text) return;
  // A limit of 0 or less means no limit.
  if (maxLength_ > 0 && GetTextLength() >= maxLength_) {
    OnLengthLimit();
    return;
  }
  // The element ahead of the insertion point is remembered before the insertion; it marks where
  // the cutting below must stop.
  RichTextElement* at = selStart_ ? selStart_ : caret_;
  RichTextElement* before = at ? ElementBefore(at) : last_;
  RichTextBox::AppendText(text);
  if (maxLength_ <= 0 || GetTextLength() <= maxLength_) return;
  // Too long: the inserted text is cut from its end, so what the user had
  // typed after the caret stays.
  RichTextElement* insertedFirst = before ? before->next : first_;
  RichTextElement* after = caret_;
  bool removed = false;
  // With a limit of 5, inserting XYZ between ab and cd makes 7 bytes; Z and then Y go, leaving
  // abXcd. A two-byte character goes as a whole, so the result can end one below the limit.
  while (GetTextLength() > maxLength_) {
    RichTextElement* lastInserted = ElementBefore(after);
    if (!lastInserted || lastInserted == before) break;
    const bool wasFirst = lastInserted == insertedFirst;
    RemoveElements(lastInserted, lastInserted);
    caret_ = after;
    removed = true;
    if (wasFirst) break;
  }
  if (removed) {
    UpdateCaret(caret_);
    RequestRedraw();
  }
}

std::int32_t RichEditBox::GetTextLength() const {
  std::int32_t n = 0;
  for (const RichTextElement* e = first_; e; e = e->next)
    n += (e->flags & RTE_TWO_BYTE) ? 2 : (e->flags & RTE_ONE_BYTE) ? 1 : kObjectLength;
  return n;
}

char* RichEditBox::GetText() {
  // GetTextLength must weigh elements exactly as the loop below writes them, or the buffer would
  // not fit. The extra zeroed byte ends the string.
  const auto size = static_cast<std::size_t>(GetTextLength()) + 1;
  auto* text = static_cast<char*>(std::calloc(size, 1));
  if (!text) return nullptr;
  std::size_t at = 0;
  for (const RichTextElement* e = first_; e && at < size - 1; e = e->next) {
    if (e->flags & RTE_TWO_BYTE) {
      std::memcpy(text + at, e->content.bytes, 2);
      at += 2;
    } else if (e->flags & RTE_ONE_BYTE) {
      text[at++] = e->content.bytes[0];
    } else {
      std::memcpy(text + at, kObjectText, kObjectLength);
      at += kObjectLength;
    }
  }
  return text;
}

void RichEditBox::ShowPlaceholder(const char* text, std::uint32_t colour) {
  Clear();
  CanvasObject* canvas = GetTextCanvas();
  // The pen colour is saved so that text typed later does not take the placeholder's colour.
  const std::uint32_t pen = canvas ? canvas->GetPenColor() : CurrentStyle().colour;
  SetTextColor(colour);
  AppendText(text);
  placeholder_ = true;
  SetTextColor(pen);
}

// ---- focus and keyboard ------------------------------------------------------------------

void RichEditBox::OnMouseDownAt(std::int32_t x, std::int32_t y) {
  // The base class handles the click while the placeholder's elements still exist; only then are
  // they cleared.
  RichTextBox::OnMouseDownAt(x, y);
  DropPlaceholder();
}

void RichEditBox::Activate() {
  BringToFront();
  SetFocus(GetId());
  UpdateCaret(caret_);
  DropPlaceholder();
}

void RichEditBox::ActivatePartner() {
  SceneObject* object = partner_ ? FindObjectById(partner_) : nullptr;
  if (auto* partner = dynamic_cast<RichEditBox*>(object)) partner->Activate();
}

void RichEditBox::ClearFocus() { SetFocus(0); }

void RichEditBox::EnableKeyboard() {
  styleFlags_ |= RTS_SELECTABLE;
  for (EventType type : {EV_KEY_DOWN, EV_CHAR}) {
    // Unsubscribing first keeps repeated calls from adding a second subscription.
    Unsubscribe(type);
    SubscribeSelf(type);
  }
}

void RichEditBox::DisableKeyboard() {
  styleFlags_ &= ~RTS_SELECTABLE;
  Unsubscribe(EV_KEY_DOWN);
  Unsubscribe(EV_CHAR);
}
