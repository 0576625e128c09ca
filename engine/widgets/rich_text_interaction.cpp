// RichTextBox: the box's events, the hit tests, links under the pointer,
// mouse selection (drag, double click), copy and paste through the
// clipboard, focus loss and the caret movements of the arrow keys.
//
// Section index: events / hit tests / links and the pointer / selection /
// clipboard / focus / caret movement
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/input_state.h"
#include "engine/widgets/rich_text_box.h"
#include "port/clipboard.h"
#include "port/key_state.h"
#include "port/open_url.h"
#include "port/window.h"

namespace {

// param2 carries a pointer as a plain integer, so zero comes back as null. That is why the mouse
// and key cases test the result before reading it.
const InputState* Snapshot(const EventRecord& record) { return reinterpret_cast<const InputState*>(record.param2); }

}  // namespace

// ---- events ------------------------------------------------------------------------------

std::uint32_t RichTextBox::OnEvent(const EventRecord& record) {
  const InputState* in = Snapshot(record);
  switch (record.type) {
    case EV_MOUSE_MOVE:
      if (in) OnMouseMoveAt(in->x, in->y);
      return 1;
    case EV_LBUTTON_DOWN:
      if (in) OnMouseDownAt(in->x, in->y);
      return 1;
    case EV_LBUTTON_UP:
      if (in) OnMouseUpAt(in->x, in->y);
      return 1;
    case EV_LBUTTON_DRAG:
      // OnDragAt tests the same flag again and also needs selecting_, so a drag without a press in
      // this box selects nothing.
      if (in && (styleFlags_ & RTS_SELECTABLE)) OnDragAt(in->x, in->y);
      return 1;
    case EV_LBUTTON_DBLCLK:
      if (in) OnDoubleClickAt(in->x, in->y);
      return 1;
    case EV_WHEEL_UP:
    case EV_SCROLL_UP:
    case EV_SCROLL_LEFT:
      ScrollUp();
      return 1;
    case EV_WHEEL_DOWN:
    case EV_SCROLL_DOWN:
    case EV_SCROLL_RIGHT:
      ScrollDown();
      return 1;
    case EV_KEY_DOWN:
      if (in) HandleCopyKey(in->keyDown, in->keyFlags);
      return 1;
    case EV_FOCUS_LOST:
      OnKillFocus();
      return 1;
    case EV_SCROLL_POSITION:
      // param1 points to a double measured from the first line, while ScrollTo takes a position in
      // text coordinates. With firstLineTop_ 10 and a value of 40.7, the call is ScrollTo(50).
      if (record.param1)
        ScrollTo(firstLineTop_ + static_cast<std::int32_t>(*reinterpret_cast<const double*>(record.param1)));
      return 0;
    case EV_SYSTEM_TEXT:
    case kRichTextAppendAndFree:
      AppendTextAndFree(reinterpret_cast<char*>(record.param1));
      return 1;
    case kRichTextRender:
      Render(1);
      return 1;
    case kRichTextCopy:
      CopySelection();
      return 1;
    case kRichTextPointHook:
      // For this event param2 points to a Point, not to an input snapshot, so it must not be read
      // through the pointer taken at the top.
      if (const auto* p = reinterpret_cast<const Point*>(record.param2)) OnPointHook(p->x, p->y);
      return 1;
    case kRichTextClear:
      Clear();
      return 1;
    case kRichTextOpenLink:
      OpenUrl(reinterpret_cast<const char*>(record.param1));
      return 0;
    default:
      return ContentWidget::OnEvent(record);
  }
}

// Turns a pointer position into text coordinates, the space in which elements are laid out. With
// the canvas's left edge at 100 and scrollX_ 30, x = 150 becomes 80. Without a canvas the origin
// counts as 0.
void RichTextBox::ToTextCoords(Point& p) const {
  CanvasObject* text = GetTextCanvas();
  const std::int32_t left = text ? static_cast<std::int32_t>(text->GetLeft()) : 0;
  const std::int32_t top = text ? static_cast<std::int32_t>(text->GetTop()) : 0;
  p.x = p.x - left + scrollX_;
  p.y = p.y - top + scrollY_;
}

// ---- hit tests ---------------------------------------------------------------------------

std::int32_t RichTextBox::ExtentBottom(const RichTextElement* e) const {
  // PlaceLine aligns elements to the bottom of their line, so an element's bottom less lineTop
  // gives back the height of the whole line, even for a small element on a tall line.
  const std::int32_t lineHeight = e->y + e->height - e->lineTop;
  return e->lineTop + std::max(NextLineTop(0, lineHeight), lineHeight);
}

// The gap below a line counts as part of that line. With lineTop 40, line height 20 and a spacing
// of 0.5, the extent runs from 40 up to but not including 70.
bool RichTextBox::InLineExtent(const RichTextElement* e, std::int32_t y) const {
  return y >= e->lineTop && y < ExtentBottom(e);
}

// Takes text coordinates and needs a point really inside an element. Blank space gives null, and
// an element with no advance can't be hit.
RichTextElement* RichTextBox::HitTestElement(std::int32_t x, std::int32_t y) const {
  for (RichTextElement* e = first_; e; e = e->next)
    if (!e->Hidden() && x >= e->x && x < e->x + e->advance && InLineExtent(e, y)) return e;
  return nullptr;
}

// Gives the element the caret should stand before. An element at x 10 with advance 9 splits at 14:
// 10 to 13 give the element itself, 14 to 18 give the next one. Null means after the last element,
// or that nothing matched.
RichTextElement* RichTextBox::CaretElementAt(std::int32_t x, std::int32_t y) const {
  const bool multiLine = !(styleFlags_ & RTS_SINGLE_LINE);
  for (RichTextElement* e = first_; e; e = e->next) {
    if (e->Hidden()) continue;
    if (InLineExtent(e, y)) {
      if (x >= e->x && x < e->x + e->advance / 2) return e;
      if (x >= e->x + e->advance / 2 && x < e->x + e->advance) return e->next;
    }
    // Right of a line's end (or in the gap below it): before its break.
    if (multiLine && (e->flags & RTE_LINE_BREAK) && y < ExtentBottom(e)) return e;
  }
  return nullptr;
}

// Gives the exclusive end of a selection. It differs from CaretElementAt to the right of a line's
// end: there it returns the first element of the next line, so the line break falls inside the
// selection. Null means up to the end of the text.
RichTextElement* RichTextBox::SelectionEndAt(std::int32_t x, std::int32_t y) const {
  for (RichTextElement* e = first_; e; e = e->next) {
    if (e->Hidden()) continue;
    // Elements are in line order, so the first one whose line starts below y means the point lay
    // beside the text of an earlier line.
    if (e->lineTop > y) return e;
    if (InLineExtent(e, y)) {
      if (x >= e->x && x < e->x + e->advance / 2) return e;
      if (x >= e->x + e->advance / 2 && x < e->x + e->advance) return e->next;
    }
  }
  return nullptr;
}

RichTextElement* RichTextBox::LastElementOfLine(RichTextElement* e) const {
  if (!e) return nullptr;
  while (e->next && e->next->lineTop == e->lineTop) e = e->next;
  return e;
}

// The list has no back links, so this walks from the front. Null stands for the position after the
// last element and gives last_; first_ gives null.
RichTextElement* RichTextBox::ElementBefore(const RichTextElement* e) const {
  if (!e) return last_;
  RichTextElement* p = first_;
  while (p && p->next != e) p = p->next;
  return p;
}

// Order is found by walking the list, so the cost grows with the text. A null b counts as the end,
// which puts any listed a before it; a null a comes before nothing.
bool RichTextBox::ComesBefore(const RichTextElement* a, const RichTextElement* b) const {
  if (a == b || !a) return false;
  for (const RichTextElement* e = first_; e; e = e->next) {
    if (e == a) return true;
    if (e == b) return false;
  }
  return false;
}

// ---- links and the pointer ----------------------------------------------------------------

RichTextLink* RichTextBox::FindLinkOfElement(const RichTextElement* element) const {
  // The link belongs to the run, not to its elements: the walk remembers the latest run start,
  // goes past the element and stops at the first run end from there on. A run without an end gives
  // null.
  const RichTextElement* start = nullptr;
  bool passed = false;
  for (const RichTextElement* e = first_; e; e = e->next) {
    if (e->flags & RTE_RUN_START) start = e;
    if (e == element) passed = true;
    if (passed && (e->flags & RTE_RUN_END)) {
      // Id 0 means no link. The dynamic_cast also turns a missing object, or one of another type,
      // into null.
      const ObjectId id = start ? LinkOf(start) : 0;
      SceneObject* object = id ? FindObjectById(id) : nullptr;
      return dynamic_cast<RichTextLink*>(object);
    }
  }
  return nullptr;
}

void RichTextBox::OnMouseMoveAt(std::int32_t x, std::int32_t y) {
  Point p{x, y};
  ToTextCoords(p);
  RichTextElement* e = HitTestElement(p.x, p.y);
  // The hovered link is kept as an id and looked up on every move, so a link that has been removed
  // since gives null instead of a dangling pointer.
  auto* hovered = hoveredLink_ ? dynamic_cast<RichTextLink*>(FindObjectById(hoveredLink_)) : nullptr;
  if (e && (e->flags & RTE_LINK)) {
    RichTextLink* link = FindLinkOfElement(e);
    if (!link) return;
    // Moving within one link repeats neither call. On a change, the old link is left before the
    // new one is entered. Both get the original pointer position, not text coordinates.
    if (link != hovered) {
      if (hovered) hovered->OnLeave(x, y);
      link->OnHover(x, y);
    }
    link->ShowLinkCursor(x, y);
    hoveredLink_ = link->GetId();
    return;
  }
  RestoreCursor();
  if (hovered) hovered->OnLeave(x, y);
  hoveredLink_ = 0;
}

void RichTextBox::RestoreCursor() { SetWidgetHandCursor(*this, false); }

void RichTextBox::ShowHoverCursor() { SetWidgetHandCursor(*this, true); }

void RichTextBox::OpenUrl(const char* url) {
  // Only web addresses, handed to the desktop's opener as one argument.
  if (url) port::OpenWebUrl(url);
}

void RichTextBox::OnMouseDownAt(std::int32_t x, std::int32_t y) {
  SetFocus(GetId());
  Point p{x, y};
  ToTextCoords(p);
  RichTextElement* e = CaretElementAt(p.x, p.y);
  if (e && (e->flags & RTE_LINK))
    if (RichTextLink* link = FindLinkOfElement(e)) link->OnClick(x, y);
  // Links react in any box, but the caret and the selection below need a selectable one.
  if (!(styleFlags_ & RTS_SELECTABLE)) return;
  // This has to come before selecting_ is set, because ClearSelection resets that flag.
  if (selStart_) ClearSelection();
  UpdateCaret(e);
  selecting_ = true;
  // Both points are in text coordinates, so the anchor stays on the same text when a drag scrolls
  // the box.
  anchor_ = current_ = p;
}

// Only the drag ends here. The selected range stays, and CopySelection accepts it from now on
// because it refuses while selecting_ is set.
void RichTextBox::OnMouseUpAt(std::int32_t, std::int32_t) { selecting_ = false; }

void RichTextBox::OnDragAt(std::int32_t x, std::int32_t y) {
  if (!(styleFlags_ & RTS_SELECTABLE) || !selecting_) return;
  const port::Rect clip = GetTextClipRect();
  // A pointer above the text area acts as its top left corner and one below as its bottom right
  // corner, so the selection reaches the start or end of the visible text.
  if (y < clip.top) {
    x = clip.left;
    y = clip.top;
  } else if (y >= clip.bottom) {
    x = clip.right - 1;
    y = clip.bottom - 1;
  }
  // The inner max keeps the upper bound from dropping below the lower one when the clip is empty,
  // which std::clamp requires.
  x = std::clamp(x, clip.left, std::max(clip.left, clip.right - 1));
  Point p{x, y};
  ToTextCoords(p);
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  // A point on the first or last visible row scrolls one step per drag event. The point is then
  // moved to the same edge of the new view, so the selection grows with the scroll.
  if (p.y == scrollY_) {
    ScrollLinesUp();
    p.y = scrollY_;
  } else if (p.y == scrollY_ + H - 1) {
    ScrollLinesDown();
    p.y = scrollY_ + H - 1;
  }
  if (p.x == scrollX_ && scrollX_ > 0) {
    // Sideways steps are half the font size and stop at the edge: scrollX_ 5 with font size 16
    // gives max(0, -3), so 0.
    scrollX_ = std::max(0, scrollX_ - style_.fontSize / 2);
    RequestRedraw();
  } else if (p.x == scrollX_ + W - 1 && scrollX_ + W < contentWidth_) {
    scrollX_ = std::min(contentWidth_ - W, scrollX_ + style_.fontSize / 2);
    RequestRedraw();
  }
  current_ = p;
  UpdateSelectionFromPoints();
}

// ---- selection ---------------------------------------------------------------------------

void RichTextBox::UpdateSelectionFromPoints() {
  if (!selecting_) return;
  RichTextElement* a = CaretElementAt(anchor_.x, anchor_.y);
  RichTextElement* b = SelectionEndAt(current_.x, current_.y);
  // Null stands for the end of the text, so two nulls leave nothing between them to select.
  if (!a && !b) return;
  // Dragging backwards puts b before a, and a null a lies behind everything. Both cases swap the
  // ends, because HighlightRange walks forward from its first argument.
  if (ComesBefore(b, a) || !a)
    HighlightRange(b, a);
  else
    HighlightRange(a, b);
}

// Selects from start up to but not including end; a null end runs through the last element. Equal
// ends record an empty range and paint nothing.
void RichTextBox::HighlightRange(RichTextElement* start, RichTextElement* end) {
  if (!start) return;
  HideCaret();
  SceneObject* object = selectionId_ ? FindObjectById(selectionId_) : nullptr;
  auto* layer = object ? static_cast<CanvasObject*>(object) : nullptr;
  if (layer) {
    layer->Show();
    layer->Clear();
    layer->NotifyChanged();
  }
  // The range is stored before the layer is needed, so copying works even when there is no layer
  // to paint on.
  selStart_ = start;
  selEnd_ = end;
  if (!layer) return;
  for (RichTextElement* e = start; e && e != end; e = e->next) {
    if (e->Hidden() || e->advance == 0) continue;
    // Text coordinates become canvas coordinates by taking off the scroll. With x 50, scrollX_ 20
    // and advance 8, the bar covers columns 30 to 37, and the next element starts at 38.
    const std::int32_t left = e->x - scrollX_;
    const std::int32_t top = e->lineTop - scrollY_;
    layer->DrawRect(left, top, left + e->advance - 1, ExtentBottom(e) - scrollY_ - 1, 1);
  }
}

// Also ends a running drag, so a caller that wants to go on selecting must set selecting_ again
// afterwards.
void RichTextBox::ClearSelection() {
  if (SceneObject* layer = selectionId_ ? FindObjectById(selectionId_) : nullptr) {
    layer->Hide();
    static_cast<CanvasObject*>(layer)->Clear();
    layer->NotifyChanged();
  }
  selStart_ = selEnd_ = nullptr;
  selecting_ = false;
}

void RichTextBox::SelectWordAt(std::int32_t x, std::int32_t y) {
  RichTextElement* hit = HitTestElement(x, y);
  if (!hit || !first_) return;
  RichTextElement* wordStart = nullptr;
  RichTextElement* stop = nullptr;
  bool passed = false;
  for (RichTextElement* e = first_; e; e = e->next) {
    // A word ends at a line break or a one-byte space. Two-byte characters don't end one, so they
    // join the letters next to them.
    const bool boundary =
        (e->flags & RTE_LINE_BREAK) || ((e->flags & RTE_ONE_BYTE) && e->content.bytes[0] == ' ');
    if (boundary) {
      // The first boundary after the hit element is the exclusive end of the word. Boundaries
      // before it just reset wordStart. In "ab cd" a hit on d starts the range at c and leaves
      // stop null. A hit on the space selects "cd", the word after it.
      if (passed) {
        stop = e;
        break;
      }
      wordStart = nullptr;
    } else if (!wordStart) {
      wordStart = e;
      anchor_ = {e->x, e->y};
    }
    if (e == hit) passed = true;
    current_ = {e->x + e->advance, e->y};
  }
  if (passed && wordStart) HighlightRange(wordStart, stop);
}

void RichTextBox::SelectAll() {
  if (last_) HighlightRange(first_, nullptr);
}

void RichTextBox::OnDoubleClickAt(std::int32_t x, std::int32_t y) {
  if (!(styleFlags_ & RTS_SELECTABLE)) return;
  Point p{x, y};
  ToTextCoords(p);
  if (selecting_) {
    ClearSelection();
    selecting_ = true;  // the press of this double click started the selection
  }
  RichTextElement* e = HitTestElement(p.x, p.y);
  if (!e) return;
  // UpdateSelectionFromPoints does nothing unless this is set. It is cleared again at the end so
  // that the new selection can be copied.
  selecting_ = true;
  // A two-byte character is selected alone; anything else selects its whole word.
  if (e->flags & RTE_TWO_BYTE) {
    anchor_ = {e->x, e->y};
    RichTextElement* a = CaretElementAt(anchor_.x, anchor_.y);
    RichTextElement* after = a == e ? e->next : a;
    current_ = after ? Point{after->x, after->y} : Point{e->x + e->advance, e->y};
    // If the next element starts another line, its position would lie on that line. The last
    // column of e is used instead; being in the right half, it still resolves to the next element.
    if (after && after->lineTop != e->lineTop) current_ = {e->x + e->advance - 1, e->y};
    UpdateSelectionFromPoints();
  } else {
    SelectWordAt(p.x, p.y);
  }
  selecting_ = false;
}

// ---- clipboard ---------------------------------------------------------------------------

std::string RichTextBox::SelectedText() const {
  std::string text;
  for (const RichTextElement* e = selStart_; e && e != selEnd_; e = e->next) {
    if (e->flags & RTE_OBJECT) {
      if (RichTextObject* object = FindObject(e->content.objectId)) text += object->GetKindText();
    } else if (e->flags & RTE_TWO_BYTE) {
      // The length is given because both bytes make up one character; nothing here relies on a
      // terminating zero.
      text.append(e->content.bytes, 2);
    } else if (e->flags & RTE_ONE_BYTE) {
      text.push_back(e->content.bytes[0]);
    }
  }
  return text;
}

void RichTextBox::CopySelection() {
  // Nothing leaves a password box, nor a selection still being made. The
  // copy is what is painted, from the selection's start to its end.
  if ((styleFlags_ & RTS_PASSWORD) || selecting_ || !selStart_) return;
  port::SetClipboardText(SelectedText());
}

void RichTextBox::HandleCopyKey(std::uint32_t key, std::uint32_t) {
  if (!selecting_ && key == kVkCopyLetter && port::IsControlKeyHeld()) CopySelection();
}

void RichTextBox::PasteClipboard() {
  std::string text;
  if (port::GetClipboardText(text) && !text.empty()) AppendText(text.c_str());
}

// ---- focus -------------------------------------------------------------------------------

void RichTextBox::OnKillFocus() {
  // A press elsewhere in the box queues the loss before the box takes the
  // focus back; by delivery the loss is stale.
  if (GetFlags() & OBJ_FOCUSED) return;
  // A null caret_ stands for the end of the text, so the old position is forgotten once the focus
  // is really gone.
  caret_ = nullptr;
  HideCaret();
  if (styleFlags_ & RTS_HIDE_ON_FOCUS_LOSS) {
    Hide();
    NotifyChanged();
  }
}

void RichTextBox::PlaceComposition(std::int32_t left, std::int32_t top, std::int32_t height) {
  GameCore* core = GetCore();
  if (!core || !core->GetHwnd()) return;
  // A password field gets no composition window: what is typed there must
  // not pass through the input method.
  if (styleFlags_ & RTS_PASSWORD) {
    port::SetTextInput(core->GetHwnd(), false, nullptr);
    return;
  }
  // The area is one pixel wide and as tall as the given height, which marks a caret position for
  // the input method.
  const port::Rect area{left, top, left + 1, top + height};
  port::SetTextInput(core->GetHwnd(), true, &area);
}

// ---- caret movement ----------------------------------------------------------------------

bool RichTextBox::CaretShown() const {
  SceneObject* caret = caretId_ ? FindObjectById(caretId_) : nullptr;
  return caret && caret->IsShown();
}

void RichTextBox::MoveCaretLeft() {
  if (selecting_) return;
  if (selStart_) {
    // Kept in a local because ClearSelection sets selStart_ to null. With a selection, the key
    // just drops it and puts the caret at its start.
    RichTextElement* start = selStart_;
    ClearSelection();
    UpdateCaret(start);
    return;
  }
  if (!CaretShown() || caret_ == first_ || !first_) return;
  // With caret_ null, at the end of the text, this gives last_, so the first step left goes before
  // the last element.
  RichTextElement* e = ElementBefore(caret_);
  if (!e) return;
  caret_ = e;
  if (e->x < scrollX_) {
    scrollX_ = e->x;
    RequestRedraw();
    UpdateCaret(e);
  } else if (e->y < scrollY_) {
    ScrollLinesUp();
    UpdateCaret(e);
  } else {
    UpdateCaret(e);
  }
}

void RichTextBox::MoveCaretRight() {
  if (selecting_) return;
  if (selStart_) {
    RichTextElement* end = selEnd_;
    ClearSelection();
    UpdateCaret(end);
    return;
  }
  if (!CaretShown() || !caret_) return;
  // The element stepped over is kept, because in a single-line box its right edge decides whether
  // the view must scroll.
  RichTextElement* moved = caret_;
  caret_ = caret_->next;
  if (!caret_) {
    ScrollToEnd();
    UpdateCaret(nullptr);
    return;
  }
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (styleFlags_ & RTS_SINGLE_LINE) {
    if (scrollX_ + W < moved->x + moved->advance + 2) {
      scrollX_ = std::max(0, moved->x + moved->advance - 1 - W);
      RequestRedraw();
    }
  } else if (scrollY_ + H < caret_->y + caret_->height) {
    ScrollLinesDown();
  }
  UpdateCaret(caret_);
}

void RichTextBox::MoveCaretUp() {
  if (selecting_ || !first_) return;
  // Unlike the left and right keys, this drops the selection and then goes on to move from its
  // start.
  if (selStart_) {
    RichTextElement* start = selStart_;
    ClearSelection();
    UpdateCaret(start);
  }
  if (!CaretShown()) return;
  Point ref{0, 0};
  if (!caret_) {
    ref.x = (last_->flags & RTE_LINE_BREAK) ? 0 : last_->x + last_->advance;
    ref.y = last_->lineTop;
  } else {
    if (caret_->lineTop == first_->lineTop) return;
    ref.x = caret_->x;
    ref.y = caret_->lineTop;
    // Goes up pixel by pixel until the lookup finds a different element. This also crosses the
    // spacing between lines, where the lookup still gives the caret's own line.
    const RichTextElement* own = FindElementAtY(ref.y);
    while (ref.y > first_->lineTop && FindElementAtY(ref.y) == own) --ref.y;
  }
  RichTextElement* target = CaretElementAt(ref.x, ref.y);
  // The right half of a line's last element resolves to the start of the line below. In that case,
  // or with no match, the last element of the line is used.
  if (!target || target->lineTop > ref.y) target = LastElementOfLine(FindElementAtY(ref.y));
  if (!target) return;
  if (target->lineTop < scrollY_) ScrollLinesUp();
  // If one scroll step doesn't bring the target into view, the caret stays where it was.
  if (target->lineTop >= scrollY_) UpdateCaret(target);
}

void RichTextBox::MoveCaretDown() {
  if (selecting_ || !first_) return;
  if (selStart_) {
    RichTextElement* end = selEnd_;
    ClearSelection();
    UpdateCaret(end);
  }
  if (!CaretShown() || !caret_) return;
  RichTextElement* next = caret_->next;
  while (next && next->lineTop == caret_->lineTop) next = next->next;
  if (!next) {
    ScrollToEnd();
    UpdateCaret(nullptr);
    return;
  }
  // Probing with the caret's own x keeps the column, as far as the next line is long enough.
  RichTextElement* target = CaretElementAt(caret_->x, next->lineTop);
  // Beside a short line that wrapped without a break, CaretElementAt can return the break of a
  // later line. Comparing lineTop catches this and keeps the move to a single line.
  if (!target || target->lineTop != next->lineTop) target = LastElementOfLine(next);
  if (!target) return;
  if (scrollY_ + static_cast<std::int32_t>(textHeight_) <= target->y + target->height) ScrollLinesDown();
  UpdateCaret(target);
}
