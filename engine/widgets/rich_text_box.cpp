// RichTextBox: construction, style, faces, appending, removal, the line
// limit and clearing.
#include "engine/widgets/rich_text_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/text_walk.h"

namespace {

// The link flags of the text canvas under the background and of the objects
// placed on the text canvas.
constexpr std::uint32_t kTextLayerLink = LINK_OWNED | LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_Z | LINK_MOVE |
                                        LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
// Unlike kTextLayerLink, this set has LINK_CLIP and lacks LINK_OWNED.
constexpr std::uint32_t kSelectionLink =
    LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_CLIP | LINK_Z | LINK_MOVE | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
// The engine's integer setting of the default font size.
constexpr std::int32_t kFontSizeSetting = 5;
constexpr std::int32_t kFallbackFontSize = 12;

}  // namespace

// Copies at most 31 bytes of a face name, cut on a character boundary.
void CopyFaceName(char (&out)[32], std::string_view name) {
  // Steps by whole characters, so a two-byte character is never split: with 30 bytes taken, a
  // two-byte character would make 32, over 31, and the copy stops at 30. The zero fill after it
  // terminates the name.
  std::size_t n = 0;
  while (n < name.size() && name[n] != '\0') {
    const std::size_t size = WidgetCharSize(name, n);
    if (n + size > 31) break;
    n += size;
  }
  std::memcpy(out, name.data(), n);
  std::memset(out + n, 0, sizeof out - n);
}

RichTextBox::RichTextBox() { pool_.Init(sizeof(RichTextElement), 1024); }

RichTextBox::~RichTextBox() = default;  // the pool frees its blocks at once

// The canvas is looked up by id on each call, so a canvas that is gone gives none instead of a
// stale pointer. The type check is what makes the cast valid. Callers must handle none.
CanvasObject* RichTextBox::GetTextCanvas() const {
  SceneObject* object = textCanvasId_ ? FindObjectById(textCanvasId_) : nullptr;
  return object && object->GetType() == OBJTYPE_CANVAS ? static_cast<CanvasObject*>(object) : nullptr;
}

CanvasObject* RichTextBox::GetBackgroundCanvas() const {
  SceneObject* object = backgroundId_ ? FindObjectById(backgroundId_) : nullptr;
  return object && object->GetType() == OBJTYPE_CANVAS ? static_cast<CanvasObject*>(object) : nullptr;
}

// One step of 0.01 above the text canvas, or above the box itself when there is no text canvas.
double RichTextBox::GetObjectLayerZ() const {
  CanvasObject* text = GetTextCanvas();
  return (text ? text->GetZ() : GetZ()) + 0.01;
}

// ---- construction and setup --------------------------------------------------------------

void RichTextBox::Create(std::int32_t width, std::int32_t height, std::uint32_t styleFlags, std::int32_t reserved) {
  SetSize(width, height);
  CanvasObject* background = CreateCanvas(width, height, IMAGE_DEFAULT_COLOR_KEY);
  CanvasObject* text = CreateCanvas(width, height, IMAGE_DEFAULT_COLOR_KEY);
  if (!background || !text) return;
  background->SetClearColor(0xFFFFFF);
  background->Clear();
  text->SetClearColor(IMAGE_DEFAULT_COLOR_KEY);
  text->Clear();
  background->MoveTo(GetX(), GetY());
  text->SetZ(background->GetZ() + 0.01);
  // The ids must be stored before ApplyStyle runs: it finds the text canvas through textCanvasId_
  // to attach the selection layer, and would create none without it.
  backgroundId_ = background->GetId();
  textCanvasId_ = text->GetId();
  SetContent(background, LINK_CONTENT);
  background->AddChild(text, kTextLayerLink);
  reserved_ = reserved;
  ApplyStyle(styleFlags);
  SetBoxSize(width, height);
  for (const char* face : {"宋体", "黑体", "幼圆"}) AddFontName(face);
  const std::int32_t size = GetIntSetting(kFontSizeSetting);
  style_.fontSize = size > 0 ? size : kFallbackFontSize;
  Clear();
}

// Replaces the whole flag word. The caret is created only when RTS_SELECTABLE and RTS_EDIT are
// both set, since the edit check sits inside the selectable branch.
void RichTextBox::ApplyStyle(std::uint32_t flags) {
  styleFlags_ = flags;
  SetFocusable(1);
  for (EventType type : {EV_MOUSE_MOVE, EV_FOCUS_LOST, EV_WHEEL_UP, EV_WHEEL_DOWN}) SubscribeSelf(type);
  if (flags & RTS_SELECTABLE) {
    SetSelectable(1);
    CanvasObject* text = GetTextCanvas();
    // The layer is made once; applying a style again keeps the existing one.
    if (text && selectionId_ == 0) {
      if (CanvasObject* layer = CreateCanvas(10, 10, IMAGE_DEFAULT_COLOR_KEY)) {
        layer->SetClearColor(IMAGE_DEFAULT_COLOR_KEY);
        layer->Clear();
        layer->SetPenColor(0x7CA781, 1.0);
        layer->SetZ(text->GetZ() + 0.01);
        layer->Show();
        layer->AddFlags(OBJ_INVERSE);
        text->AddChild(layer, kSelectionLink);
        selectionId_ = layer->GetId();
      }
    }
    if (flags & RTS_EDIT) CreateCaret();
  }
  if (flags & RTS_SCROLL_BAR) {
    CreateScrollBars();
    UpdateScrollBars();
  } else {
    for (ObjectId* bar : {&vbarId_, &hbarId_}) {
      if (SceneObject* object = *bar ? FindObjectById(*bar) : nullptr) DestroyObject(object, 1);
      *bar = 0;
    }
    vbarShown_ = hbarShown_ = false;
  }
}

// EV_LBUTTON_UP is kept out of the list, so switching selection off leaves that one subscription
// in place.
void RichTextBox::SetSelectable(std::int32_t on) {
  constexpr EventType kTypes[] = {EV_LBUTTON_DOWN, EV_LBUTTON_DRAG, EV_LBUTTON_DBLCLK, EV_KEY_DOWN};
  if (on) {
    for (EventType type : kTypes) SubscribeSelf(type);
    SubscribeSelf(EV_LBUTTON_UP);
    styleFlags_ |= RTS_SELECTABLE;
  } else {
    for (EventType type : kTypes) Unsubscribe(type);
    styleFlags_ &= ~RTS_SELECTABLE;
  }
}

void RichTextBox::AllowLinkButtons(std::int32_t on) {
  if (on)
    styleFlags_ |= RTS_LINKS;
  else
    styleFlags_ &= ~RTS_LINKS;
}

// Names are not checked for duplicates here. A null face is stored as an empty name, and an
// unchanged count tells the caller that the table was full.
std::int32_t RichTextBox::AddFontName(const char* face) {
  // A full table refuses the name rather than writing past its end.
  if (faceCount_ >= kMaxFaces) return faceCount_;
  CopyFaceName(faces_[faceCount_], face ? face : "");
  return ++faceCount_;
}

// Returns the entry's index, not the count that AddFontName returns. The name is shortened first
// in the same way as the stored ones, so a face of over 31 bytes still matches its own entry
// instead of adding a new one for each character.
std::int32_t RichTextBox::FindOrAddFont(const char* face) {
  char name[32];
  CopyFaceName(name, face ? face : "");
  for (std::int32_t i = 0; i < faceCount_; ++i)
    if (std::strncmp(faces_[i], name, sizeof name) == 0) return i;
  // A full table gives a new face the first entry.
  if (faceCount_ >= kMaxFaces) return 0;
  std::memcpy(faces_[faceCount_], name, sizeof name);
  return faceCount_++;
}

// Entry -1, which object elements carry, gives none.
const char* RichTextBox::FaceName(std::int32_t entry) const {
  return entry >= 0 && entry < faceCount_ ? faces_[entry] : nullptr;
}

void RichTextBox::SetTextColor(std::uint32_t colour) {
  style_.colour = colour;
  SetCaretColor(colour);
}

// The stored value is never positive: both 3 and -3 become -3.0, while the member starts at a
// positive 0.2.
void RichTextBox::SetLineSpacing(std::int32_t n) { lineSpacing_ = -std::abs(static_cast<double>(n)); }

// The text area keeps its size; passing it through SetBoxSize again is what puts the new margins
// into effect.
void RichTextBox::SetMargins(std::int32_t left, std::int32_t top) {
  marginLeft_ = left;
  marginTop_ = top;
  SetBoxSize(static_cast<std::int32_t>(textWidth_), static_cast<std::int32_t>(textHeight_));
}

// Surplus old lines are dropped at once, not at the next append. The loop in ApplyLineLimit also
// stops when lineCount_ reaches 1, so a limit of 0 or less does not empty the box.
void RichTextBox::SetMaxLines(std::int32_t n) {
  lineLimit_ = n;
  ApplyLineLimit();
}

ObjectId RichTextBox::LinkOf(const RichTextElement* runStart) const {
  auto it = linkMap_.find(runStart);
  return it == linkMap_.end() ? 0 : it->second;
}

// Without a start the end is dropped too, so code that tests only selStart_ can rely on it. A
// start without an end selects through the last element.
void RichTextBox::SetSelection(RichTextElement* start, RichTextElement* end) {
  selStart_ = start;
  selEnd_ = start ? end : nullptr;
}

// ---- appending ---------------------------------------------------------------------------

void RichTextBox::AppendText(const char* text) {
  if (!text || !*text) return;
  // In an edit box the new text replaces the selection: DeleteForward removes it and leaves caret_
  // where it stood, so the text is inserted there. Any other box keeps the selected text and
  // clears caret_, which makes LayoutAppended add at the end.
  if (selStart_) {
    if (styleFlags_ & RTS_EDIT) {
      DeleteForward();
      ClearSelection();
    } else {
      caret_ = nullptr;
    }
  } else if (!(styleFlags_ & RTS_EDIT)) {
    caret_ = nullptr;
  }
  AppendMarkup(text);
  UpdateView();
  RequestRedraw();
}

// Takes ownership of the block, which is freed even when AppendText ignores an empty text.
void RichTextBox::AppendTextAndFree(char* text) {
  AppendText(text);
  std::free(text);
}

void RichTextBox::AppendObject(RichTextObject* object) {
  if (!object) return;
  // An object larger than the text area is asked to fit before MakeObjectElement copies its width
  // and height into the element; a later change of size would not reach those copies.
  if (object->GetWidthInt() > static_cast<std::int32_t>(textWidth_) ||
      object->GetHeightInt() > static_cast<std::int32_t>(textHeight_))
    object->OnEvent(MakeEvent(0, kRichTextFitRequest, textWidth_, textHeight_));
  if (selStart_) {
    if (styleFlags_ & RTS_EDIT) {
      DeleteForward();
      ClearSelection();
    } else {
      caret_ = nullptr;
    }
  }
  // Starts a new run, so that LayoutAppended lays out this object alone.
  runFirst_ = runLast_ = nullptr;
  runCount_ = 0;
  LinkElement(MakeObjectElement(object));
  LayoutAppended();
  UpdateView();
  RequestRedraw();
}

// Pool memory is raw, so the zero fill stands in for a constructor. The later code relies on it
// for the unused content bytes, the flags and the links.
RichTextElement* RichTextBox::NewElement() {
  auto* e = static_cast<RichTextElement*>(pool_.Alloc(sizeof(RichTextElement)));
  std::memset(e, 0, sizeof *e);
  e->face = -1;
  return e;
}

// Returns the bytes consumed, so the caller knows how far to advance. A two-byte character is as
// wide as the font size and a one-byte character half that, rounded down: at size 13 they take 13
// and 6 pixels. The size is clamped because height and advance are 16-bit fields.
std::int32_t RichTextBox::AppendCharElement(const char* p) {
  RichTextElement* e = NewElement();
  const std::int32_t size = std::clamp(style_.fontSize, 0, 0xFFFF);
  // A lead byte right before the terminating zero is a character of one byte.
  const std::int32_t bytes = IsWidgetLeadByte(p[0]) && p[1] != '\0' ? 2 : 1;
  e->content.bytes[0] = p[0];
  e->height = static_cast<std::uint16_t>(size);
  e->flags = style_.styleBits;
  if (bytes == 2) {
    e->content.bytes[1] = p[1];
    e->advance = static_cast<std::uint16_t>(size);
    e->flags |= RTE_TWO_BYTE;
  } else {
    e->advance = static_cast<std::uint16_t>(size / 2);
    e->flags |= RTE_ONE_BYTE;
    if (p[0] == '\n') e->flags |= RTE_LINE_BREAK;
  }
  e->colour = style_.colour;
  e->face = static_cast<std::int16_t>(FindOrAddFont(style_.faceName));
  LinkElement(e);
  return bytes;
}

// The element keeps the object's id, not a pointer, so later steps look it up again and cope with
// an object that is gone.
RichTextElement* RichTextBox::MakeObjectElement(RichTextObject* object) {
  if (GetFlags() & OBJ_TOPMOST) object->SetTopMost();
  const port::Rect clip = GetTextClipRect();
  object->SetClip(clip.left, clip.top, clip.right, clip.bottom);
  object->SetZ(GetObjectLayerZ());
  object->NotifyChanged();
  RichTextElement* e = NewElement();
  e->flags = RTE_OBJECT;
  e->advance = static_cast<std::uint16_t>(std::clamp(object->GetWidthInt(), 0, 0xFFFF));
  e->height = static_cast<std::uint16_t>(std::clamp(object->GetHeightInt(), 0, 0xFFFF));
  e->content.objectId = object->GetId();
  return e;
}

// Collects elements in a pending run that is not laid out yet. In an empty box first_ is set here
// while last_ stays none, so last_, not first_, tells whether anything has been laid out.
void RichTextBox::LinkElement(RichTextElement* element) {
  element->next = nullptr;
  if (!runFirst_) {
    runFirst_ = runLast_ = element;
    if (!first_) first_ = element;
  } else {
    runLast_->next = element;
    runLast_ = element;
  }
  ++runCount_;
}

void RichTextBox::RegisterLink(RichTextElement* runStart, ObjectId link) { linkMap_[runStart] = link; }

// No caret element means the end of the text. Otherwise the run goes in before the caret: with A B
// C, the caret at B and a run X, the cut leaves A, then X is attached, then B C. The caret stays
// at B, so the next character lands after X. Only the append path applies the line limit here.
void RichTextBox::LayoutAppended() {
  if (!runFirst_) return;
  RichTextElement* run = runFirst_;
  RichTextElement* runLast = runLast_;
  const std::int32_t count = runCount_;
  runFirst_ = runLast_ = nullptr;
  runCount_ = 0;
  if (!caret_ || !last_) {
    if (last_)
      last_->next = run;
    else
      first_ = run;
    const Point end = LayoutElements(layoutX_, layoutY_, run, count);
    layoutX_ = end.x;
    layoutY_ = end.y;
    last_ = runLast;
    elementCount_ += count;
    contentHeight_ = last_->Bottom() - firstLineTop_;
    ApplyLineLimit();
    return;
  }
  // Insertion before the caret element: the run, then the rest behind it.
  RichTextElement* caret = caret_;
  CutListAt(caret);
  AttachAndLayout(run);
  AttachAndLayout(caret);
  caret_ = caret;
}

// ---- removal -----------------------------------------------------------------------------

RichTextElement* RichTextBox::ElementAt(std::int32_t index) const {
  if (index < 0 || index >= elementCount_) return nullptr;
  RichTextElement* e = first_;
  for (std::int32_t i = 0; e && i < index; ++i) e = e->next;
  return e;
}

// Frees nothing: `from` and its followers stay linked to each other, and the caller must release
// or reattach them. The layout position returns to where `from` stood, so layout can resume there.
// When everything is cut it restarts at firstLineTop_, not 0, because dropped lines have moved the
// top down.
void RichTextBox::CutListAt(RichTextElement* from) {
  std::int32_t n = 0;
  for (RichTextElement* e = from; e; e = e->next) ++n;
  elementCount_ -= n;
  if (from == first_) {
    layoutX_ = 0;
    layoutY_ = firstLineTop_;
    lineHeight_ = 0;
    first_ = last_ = nullptr;
    return;
  }
  RichTextElement* pred = first_;
  while (pred && pred->next != from) pred = pred->next;
  if (!pred) return;
  layoutX_ = from->x;
  layoutY_ = from->lineTop;
  lineHeight_ = pred->LineHeight();
  last_ = pred;
  pred->next = nullptr;
}

// With no rest it only recounts, which a removal at the end of the text needs. The old end
// position from CutListAt is where layout continues.
void RichTextBox::AttachAndLayout(RichTextElement* rest) {
  std::int32_t count = 0;
  RichTextElement* tail = nullptr;
  for (RichTextElement* e = rest; e; e = e->next) {
    ++count;
    tail = e;
  }
  if (rest) {
    if (last_)
      last_->next = rest;
    else
      first_ = rest;
    last_ = tail;
    const Point end = LayoutElements(layoutX_, layoutY_, rest, count);
    layoutX_ = end.x;
    layoutY_ = end.y;
    elementCount_ += count;
  }
  RecountLines();
}

// `to` must be none or stand behind `from`; otherwise the loop frees everything to the end. With A
// B C D, removing from B to D frees B and C, lays out D after A and leaves the caret at D. The
// predecessor is found before the cut, while the list is still whole.
void RichTextBox::RemoveElements(RichTextElement* from, RichTextElement* to) {
  if (!from) return;
  if (to == from) to = from->next;
  const bool wasFirst = from == first_;
  RichTextElement* pred = nullptr;
  if (!wasFirst)
    for (pred = first_; pred && pred->next != from; pred = pred->next) {
    }
  CutListAt(from);
  for (RichTextElement* e = from; e && e != to;) {
    RichTextElement* next = e->next;
    ReleaseElement(e);
    e = next;
  }
  AttachAndLayout(to);
  caret_ = wasFirst ? first_ : (pred ? pred->next : nullptr);
}

void RichTextBox::RemoveElementAt(std::int32_t index) {
  if (RichTextElement* e = ElementAt(index)) RemoveElements(e, e);
}

void RichTextBox::RemoveObject(ObjectId id, std::int32_t destroy) {
  RichTextElement* e = first_;
  while (e && !((e->flags & RTE_OBJECT) && e->content.objectId == id)) e = e->next;
  if (!e) return;
  // Clearing the id keeps ReleaseElement from destroying the object, which then outlives its
  // element.
  if (!destroy) {
    e->content.objectId = 0;
    linkMap_.erase(e);
  }
  RemoveElements(e, e);
}

void RichTextBox::ForgetElement(const RichTextElement* e) {
  if (caret_ == e) caret_ = nullptr;
  if (selStart_ == e || selEnd_ == e) ClearSelection();
}

// The element must already be out of the list, since nothing is unlinked here. A link object is
// registered under the first element of its run, so it is destroyed with that element; releasing
// another character of the run leaves it alone.
void RichTextBox::ReleaseElement(RichTextElement* element) {
  if (!element) return;
  ForgetElement(element);
  if (element->flags & RTE_OBJECT) {
    if (SceneObject* object = element->content.objectId ? FindObjectById(element->content.objectId) : nullptr)
      DestroyObject(object, 1);
    linkMap_.erase(element);
  }
  if ((element->flags & (RTE_LINK | RTE_RUN_START)) == (RTE_LINK | RTE_RUN_START)) {
    auto it = linkMap_.find(element);
    if (it != linkMap_.end()) {
      if (it->second == hoveredLink_) hoveredLink_ = 0;
      if (SceneObject* link = FindObjectById(it->second)) DestroyObject(link, 1);
      linkMap_.erase(it);
    }
  }
  pool_.Free(element);
}

// The range is passed by value, so it holds even though releasing the selected elements clears the
// selection through ForgetElement.
void RichTextBox::RemoveSelection() {
  RemoveElements(selStart_, selEnd_);
  ClearSelection();
  UpdateCaret(caret_);
}

void RichTextBox::DeleteBackward() {
  if (!first_) return;
  if (selStart_) {
    RemoveSelection();
  } else {
    SceneObject* caret = caretId_ ? FindObjectById(caretId_) : nullptr;
    // Without a selection the key works only while the caret is shown, and at the very start there
    // is nothing before it to delete.
    if (!caret || !caret->IsShown() || caret_ == first_) return;
    // The element to delete is the one before the caret, or the last one when the caret is at the
    // end. In "abc" with the caret at c, b goes and the caret stays at c.
    RichTextElement* target = last_;
    if (caret_)
      for (target = first_; target && target->next != caret_; target = target->next) {
      }
    if (!target) return;
    const std::int32_t advance = target->advance;
    RichTextElement* keep = caret_;
    RemoveElements(target, target);
    caret_ = keep;
    // Scrolls back by the width removed, but not past the left edge.
    if (scrollX_ > 0) scrollX_ = std::max(0, scrollX_ - advance);
  }
  RecountLines();
  RequestRedraw();
}

void RichTextBox::DeleteForward() {
  if (!first_) return;
  if (selStart_) {
    RemoveSelection();
  } else {
    SceneObject* caret = caretId_ ? FindObjectById(caretId_) : nullptr;
    // No caret element means the caret is at the end, with nothing after it to delete.
    if (!caret || !caret->IsShown() || !caret_) return;
    RemoveElements(caret_, caret_);
  }
  RecountLines();
  RequestRedraw();
}

// Sets the mark only; positions, counts and the drawn picture stay as they are until the next
// layout, recount or redraw.
void RichTextBox::HideElementAt(std::int32_t index) {
  RichTextElement* e = ElementAt(index);
  if (!e) return;
  e->flags |= RTE_HIDDEN;
  if (e->flags & RTE_OBJECT)
    if (RichTextObject* object = FindObject(e->content.objectId)) object->HideAndRefresh();
}

void RichTextBox::ShowElementAt(std::int32_t index) {
  if (RichTextElement* e = ElementAt(index)) e->flags &= ~RTE_HIDDEN;
}

void RichTextBox::ShowAllElements() {
  for (RichTextElement* e = first_; e; e = e->next) e->flags &= ~RTE_HIDDEN;
}

void RichTextBox::RecountLines() {
  lineCount_ = 0;
  contentWidth_ = 0;
  elementCount_ = 0;
  const RichTextElement* prev = nullptr;
  const RichTextElement* lastLineStart = nullptr;
  for (const RichTextElement* e = first_; e; e = e->next) {
    ++elementCount_;
    if (e->Hidden()) continue;
    if (!prev || prev->lineTop != e->lineTop) {
      if (prev) ++lineCount_;
      lastLineStart = e;
    }
    contentWidth_ = std::max(contentWidth_, e->x + e->advance);
    prev = e;
  }
  // A text of one line counts no height: only the lines below the first do.
  contentHeight_ = lastLineStart && lineCount_ > 0 ? lastLineStart->Bottom() - firstLineTop_ : 0;
}

// ---- line limit and clearing -------------------------------------------------------------

void RichTextBox::ApplyLineLimit() {
  while (lineCount_ > lineLimit_ && lineCount_ > 1 && first_) DropFirstLine();
  // Once the text is taller than the view, an edit box counts one more line step as height. A text
  // shorter than the view scrolls back to its top, which is firstLineTop_ rather than 0.
  if (contentHeight_ > static_cast<std::int32_t>(textHeight_) && last_) {
    if (styleFlags_ & RTS_EDIT) {
      const std::int32_t lineHeight = last_->LineHeight();
      contentHeight_ += std::max(0, NextLineTop(0, lineHeight));
    }
  } else if (contentHeight_ < static_cast<std::int32_t>(textHeight_)) {
    scrollY_ = firstLineTop_;
  }
}

// The remaining elements keep their coordinates and only the top moves. With the top at 0, a first
// line ending at 20 and a height of 60, the height becomes 40 and the top 20, and a scroll
// position of 5 is raised to 20.
void RichTextBox::DropFirstLine() {
  if (lineCount_ <= 1 || !first_) return;
  const std::int32_t bottom = first_->Bottom();
  const std::int32_t top = first_->lineTop;
  while (first_ && first_->lineTop == top) {
    RichTextElement* e = first_;
    first_ = e->next;
    if (e == last_) last_ = nullptr;
    ReleaseElement(e);
    --elementCount_;
  }
  contentHeight_ -= bottom - firstLineTop_;
  firstLineTop_ = bottom;
  scrollY_ = std::max(scrollY_, firstLineTop_);
  --lineCount_;
}

// Destroys embedded objects and links but does not return the elements to the pool; Clear does
// that with pool_.Reset, so the list must not be used in between.
void RichTextBox::ReleaseAllElements() {
  for (RichTextElement* e = first_; e; e = e->next) {
    if ((e->flags & RTE_OBJECT) && e->content.objectId)
      if (SceneObject* object = FindObjectById(e->content.objectId)) DestroyObject(object, 1);
  }
  for (const auto& [element, link] : linkMap_)
    if (SceneObject* object = FindObjectById(link)) DestroyObject(object, 1);
  linkMap_.clear();
}

// The order matters: objects, selection and links are dealt with while the elements still exist,
// and the pool is reset only after every pointer into it has been cleared.
void RichTextBox::Clear() {
  DetachObjects();
  ClearSelection();
  ReleaseAllElements();
  layoutX_ = layoutY_ = 0;
  firstLineTop_ = scrollX_ = scrollY_ = 0;
  contentHeight_ = contentWidth_ = lineHeight_ = lineCount_ = elementCount_ = 0;
  caret_ = first_ = last_ = nullptr;
  runFirst_ = runLast_ = nullptr;
  runCount_ = 0;
  hoveredLink_ = 0;
  lastScrollY_ = kNoLastScroll;
  // At most the first two faces survive; no element is left that could refer to a later entry.
  faceCount_ = std::min(faceCount_, 2);
  if (CanvasObject* text = GetTextCanvas()) {
    text->Clear();
    text->NotifyChanged();
  }
  pool_.Reset();
  UpdateScrollBars();
  if (SceneObject* caret = caretId_ ? FindObjectById(caretId_) : nullptr; caret && caret->IsShown())
    UpdateCaret(nullptr);
}
