// RichTextBox: placing elements in lines, the text area, keeping the caret
// or the end in view, and scrolling.
#include <algorithm>
#include <cstdlib>

#include "engine/core/canvas_object.h"
#include "engine/widgets/rich_text_box.h"

// ---- line layout -------------------------------------------------------------------------

std::int32_t RichTextBox::NextLineTop(std::int32_t top, std::int32_t lineHeight) const {
  // A spacing of zero or more is a share of the line height; a negative one is a fixed distance in
  // pixels. For a height of 20 from top 0, 0.25 gives 25 and -4 gives 24. Fractions are cut off.
  const double space = lineSpacing_ >= 0 ? lineHeight * lineSpacing_ : -lineSpacing_;
  return static_cast<std::int32_t>(top + lineHeight + space);
}

// This also writes: each hidden element it skips takes the position e has at the time of the call.
RichTextElement* RichTextBox::NextVisibleElement(RichTextElement* e) const {
  RichTextElement* next = e ? e->next : nullptr;
  while (next && next->Hidden()) {
    next->x = e->x;
    next->y = e->y;
    next->lineTop = e->lineTop;
    next = next->next;
  }
  return next;
}

// Gives the first visible element that reaches below y. For a y in the gap between two lines, that
// is the start of the lower line; past the last line it is null.
RichTextElement* RichTextBox::FindElementAtY(std::int32_t y) const {
  for (RichTextElement* e = first_; e; e = e->next)
    if (!e->Hidden() && e->Bottom() > y) return e;
  return nullptr;
}

// y must equal the line's top exactly. With x = 0 this finds the line's first visible element that
// has any width.
RichTextElement* RichTextBox::LineElementAt(std::int32_t x, std::int32_t y) const {
  for (RichTextElement* e = first_; e; e = e->next)
    if (!e->Hidden() && e->lineTop == y && x < e->x + e->advance) return e;
  return nullptr;
}

void RichTextBox::PlaceLine(RichTextElement* start, RichTextElement* end, std::int32_t x, std::int32_t y,
                            std::int32_t lineHeight, std::int32_t oldHeight) {
  if (x != 0 && lineHeight > oldHeight) {
    // The line an earlier append began grew taller: place all of it again
    // and have the next render draw it anew.
    if (RichTextElement* lineStart = LineElementAt(0, y)) {
      start = lineStart;
      lastDrawnX_ = 0;
      lastDrawnY_ = y - 1;
      x = 0;
    }
  }
  const RichTextElement* visible = nullptr;
  for (RichTextElement* e = start; e && e != end; e = e->next) {
    if (e->Hidden()) {
      // Hidden elements share the place of the visible one before them and take no width.
      if (visible) {
        e->x = visible->x;
        e->y = visible->y;
        e->lineTop = visible->lineTop;
      }
      continue;
    }
    e->x = x;
    x += e->advance;
    // Elements stand on the bottom of the line: at y 100 with line height 24, one of height 16
    // gets y 108. lineTop is 100 for the whole line, which lets other code tell lines apart by
    // comparing it.
    e->y = y + lineHeight - e->height;
    e->lineTop = y;
    visible = e;
  }
}

// Places up to count elements from (x, y) and returns where the next append continues. That point
// belongs together with lineHeight_, which holds the height of the line left open; a caller
// starting over must reset both.
RichTextBox::Point RichTextBox::LayoutElements(std::int32_t x, std::int32_t y, RichTextElement* e,
                                               std::int32_t count) {
  // Leading hidden elements use up count as well, since it counts list elements and not visible
  // ones.
  while (e && e->Hidden() && count > 0) {
    e = e->next;
    --count;
  }
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (styleFlags_ & RTS_SINGLE_LINE) {
    lineHeight_ = H;
    std::int32_t rx = x;
    for (; e; e = e->next) {
      if (e->Hidden()) continue;
      e->x = rx;
      rx += e->advance;
      // In a single-line box elements stand one pixel above the bottom: with y 0, H 24 and height
      // 16 this gives 7. Taller ones are held at 0.
      e->y = std::max(0, y + H - e->height - 1);
      e->lineTop = y;
      contentWidth_ = std::max(contentWidth_, rx);
    }
    return {rx, y};
  }
  RichTextElement* lineStart = e;
  std::int32_t lineX = x;  // where the line's first new element goes
  std::int32_t cursor = x;
  // The first line may continue one that an earlier call left open, so it starts with that height.
  // oldHeight keeps the earlier value, which tells PlaceLine whether the line has grown.
  std::int32_t lineHeight = lineHeight_;
  std::int32_t oldHeight = lineHeight_;
  bool ended = false;
  const auto nextVisible = [&](RichTextElement* from) {
    RichTextElement* next = NextVisibleElement(from);
    // NextVisibleElement may jump over hidden elements. They are taken off count here, or the loop
    // would run past the elements it was given.
    for (RichTextElement* s = from->next; s != next; s = s->next) --count;
    return next;
  };
  while (e && count > 0) {
    if (static_cast<std::uint32_t>(cursor + e->advance) > static_cast<std::uint32_t>(W)) {
      // If e is still lineStart, nothing new was put on this line and there is nothing to place.
      // This happens when the first new element doesn't fit behind the text already there.
      if (e != lineStart) PlaceLine(lineStart, e, lineX, y, lineHeight, oldHeight);
      ++lineCount_;
      y = NextLineTop(y, lineHeight);
      cursor = lineX = 0;
      lineHeight = oldHeight = 0;
      lineStart = e;
      if (e->advance > W) {
        // Wider than the text area: on a line of its own.
        e->x = 0;
        e->y = y;
        e->lineTop = y;
        y += e->height;
        --count;
        e = nextVisible(e);
        lineStart = e;
        continue;
      }
    }
    cursor += e->advance;
    lineHeight = std::max<std::int32_t>(lineHeight, e->height);
    if (e->flags & RTE_LINE_BREAK) ended = true;
    RichTextElement* taken = e;
    --count;
    e = nextVisible(taken);
    // Looking ahead closes a full line at once. Running out of elements counts as fitting, so the
    // last line stays open for a later append.
    const bool nextFits = !e || count <= 0 || static_cast<std::uint32_t>(cursor + e->advance) <= static_cast<std::uint32_t>(W);
    if (ended || !nextFits) {
      PlaceLine(lineStart, taken->next, lineX, y, lineHeight, oldHeight);
      contentWidth_ = std::max(contentWidth_, cursor);
      ++lineCount_;
      y = NextLineTop(y, lineHeight);
      cursor = lineX = 0;
      lineHeight = oldHeight = 0;
      ended = false;
      lineStart = e;
    }
  }
  // Places the elements of the line left open. It isn't added to lineCount_ yet, because that
  // happens when a line is closed.
  if (lineStart && lineStart != e) PlaceLine(lineStart, e, lineX, y, lineHeight, oldHeight);
  contentWidth_ = std::max(contentWidth_, cursor);
  lineHeight_ = lineHeight;
  return {cursor, y};
}

// ---- the text area -----------------------------------------------------------------------

void RichTextBox::SetBoxSize(std::int32_t width, std::int32_t height) {
  CanvasObject* text = GetTextCanvas();
  if (!text || width <= 0 || height <= 0) return;
  const double X = GetX(), Y = GetY();
  SceneObject* vbar = vbarShown_ ? FindObjectById(vbarId_) : nullptr;
  SceneObject* hbar = hbarShown_ ? FindObjectById(hbarId_) : nullptr;
  std::int32_t W = width, H = height;
  if ((styleFlags_ & RTS_SCROLL_BAR) && vbar) {
    const std::int32_t b = static_cast<std::int32_t>(vbar->GetWidth());
    W = width - b;
    text->MoveTo(X + marginLeft_ - b / 2, Y + marginTop_);
    // Positions are centres, so halves are added. With width 200, bar width 16 and no margins, the
    // text is 184 wide and centred at X - 8; the bar's centre is at X + 92, flush with the right
    // edge.
    vbar->MoveTo(text->GetX() + W / 2 + b / 2, text->GetY());
    vbar->Resize(b, height);
    vbar->NotifyChanged();
  } else if ((styleFlags_ & RTS_SCROLL_BAR) && hbar) {
    const std::int32_t b = static_cast<std::int32_t>(hbar->GetHeight());
    H = height - b;
    text->MoveTo(X, Y - b / 2);
    hbar->MoveTo(text->GetX(), text->GetY() + H / 2 + b / 2);
    hbar->Resize(width, b);
    hbar->NotifyChanged();
  } else {
    text->MoveTo(X + marginLeft_, Y + marginTop_);
  }
  if (W <= 0 || H <= 0) return;
  textWidth_ = static_cast<std::uint32_t>(W);
  textHeight_ = static_cast<std::uint32_t>(H);
  text->Resize(W, H);
  text->SceneObject::SetSize(W, H);
  text->Clear();
  if (SceneObject* object = selectionId_ ? FindObjectById(selectionId_) : nullptr) {
    auto* layer = static_cast<CanvasObject*>(object);
    layer->Resize(W, H);
    layer->SceneObject::SetSize(W, H);
    layer->MoveTo(text->GetX(), text->GetY());
    layer->Clear();
  }
  // Must run before the layout below, which reads the advance and height stored here for each
  // object.
  FitObjectsToBox();
  PlaceObjects();
  snapshot_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  if (!first_) {
    contentWidth_ = contentHeight_ = 0;
    scrollY_ = firstLineTop_;
  } else {
    // Remembers what is at the top of the view before positions change, so that the view can
    // return to the same text after wrapping at the new width.
    RichTextElement* top = FindElementAtY(scrollY_);
    layoutX_ = 0;
    layoutY_ = firstLineTop_;
    // All elements are placed again, so no line is open. A height left from the old layout would
    // make the first line too tall.
    lineHeight_ = 0;
    lineCount_ = 0;
    contentWidth_ = 0;
    const Point end = LayoutElements(0, firstLineTop_, first_, elementCount_);
    layoutX_ = end.x;
    layoutY_ = end.y;
    if (top) scrollY_ = top->y;
    contentHeight_ = last_ ? last_->Bottom() - firstLineTop_ : 0;
    if (styleFlags_ & RTS_SINGLE_LINE)
      contentWidth_ = std::max(contentWidth_, last_ ? last_->x + last_->advance : 0);
    else
      contentWidth_ = W;
    ApplyLineLimit();
    UpdateView();
  }
  PlaceObjects();
  Render(0);
}

void RichTextBox::FitObjectsToBox() {
  for (RichTextElement* e = first_; e; e = e->next) {
    if (!(e->flags & RTE_OBJECT)) continue;
    RichTextObject* object = FindObject(e->content.objectId);
    if (!object) continue;
    object->OnEvent(MakeEvent(object->GetId(), kRichTextFitRequest, textWidth_, textHeight_));
    // Advance and height are 16-bit fields. Without the clamp a width of 65540 would wrap round to
    // 4.
    e->advance = static_cast<std::uint16_t>(std::clamp(object->GetWidthInt(), 0, 0xFFFF));
    e->height = static_cast<std::uint16_t>(std::clamp(object->GetHeightInt(), 0, 0xFFFF));
  }
}

port::Rect RichTextBox::GetTextClipRect() const {
  CanvasObject* text = GetTextCanvas();
  if (!text) return port::Rect{};
  const std::int32_t cx = static_cast<std::int32_t>(text->GetX());
  const std::int32_t cy = static_cast<std::int32_t>(text->GetY());
  // Halves are rounded up, so an odd size isn't cut: a height of 25 gives 13 on each side of the
  // centre, a clip of 26 rows.
  const std::int32_t hw = static_cast<std::int32_t>((textWidth_ + 1) / 2);
  const std::int32_t hh = static_cast<std::int32_t>((textHeight_ + 1) / 2);
  return port::Rect{cx - hw, cy - hh, cx + hw, cy + hh};
}

// The clip follows the position of the text canvas, so it must be set again whenever the box
// moves. Ids whose object is gone are skipped.
void RichTextBox::PlaceObjects() {
  const port::Rect clip = GetTextClipRect();
  if (CanvasObject* text = GetTextCanvas()) text->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
  for (ObjectId id : attached_)
    if (RichTextObject* object = FindObject(id)) object->SetClip(clip.left, clip.top, clip.right, clip.bottom);
}

void RichTextBox::MoveTo(double x, double y) {
  // The base class moves first, since PlaceObjects reads the canvas position afterwards.
  ContentWidget::MoveTo(x, y);
  PlaceObjects();
}

void RichTextBox::MoveBy(double dx, double dy) {
  ContentWidget::MoveBy(dx, dy);
  PlaceObjects();
}

void RichTextBox::ScaleBy(double fx, double fy) {
  ContentWidget::ScaleBy(fx, fy);
  SetBoxSize(static_cast<std::int32_t>(textWidth_ * fx), static_cast<std::int32_t>(textHeight_ * fy));
}

// ---- keeping in view and scrolling -------------------------------------------------------

void RichTextBox::UpdateView() {
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (styleFlags_ & RTS_GROW) {
    // SetBoxSize calls back into this method. The test against H ends that recursion once the text
    // area is as high as the content.
    if (GetViewHeight() - GetHeight() > contentHeight_ && contentHeight_ != H && contentHeight_ > 0) {
      const double top = GetTop();
      SetSize(GetWidth(), contentHeight_);
      SetBoxSize(W, contentHeight_);
      // The y position is the centre, so a new height would shift the top edge. With top 100 and
      // content height 40 the centre goes to 120, and the top stays put.
      MoveTo(GetX(), top + contentHeight_ / 2.0);
      NotifyChanged();
    }
    return;
  }
  if (!(styleFlags_ & RTS_KEEP_IN_VIEW)) return;
  if (!(styleFlags_ & RTS_SINGLE_LINE)) {
    // No caret element means the end of the text, so new text is followed there.
    if (!caret_)
      ScrollToEnd();
    else if (caret_->lineTop + caret_->height >= scrollY_ + H || caret_->lineTop < scrollY_)
      ScrollTo(caret_->lineTop);
    return;
  }
  const std::int32_t right = caret_ ? caret_->x + caret_->advance : contentWidth_;
  // Leaves two pixels free behind the right edge: with right 260, scrollX_ 0 and W 200, the view
  // moves to 62.
  if (static_cast<std::uint32_t>(right - scrollX_) >= static_cast<std::uint32_t>(W)) scrollX_ = right - W + 2;
}

// Takes a position in text coordinates and holds it within the content. With firstLineTop_ 0,
// content height 500 and H 200, position 400 becomes 300. Content smaller than the view goes back
// to its start.
void RichTextBox::ScrollTo(std::int32_t position) {
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (styleFlags_ & RTS_SINGLE_LINE) {
    scrollX_ = std::max(position, 0);
    if (contentWidth_ < W)
      scrollX_ = 0;
    else if (contentWidth_ < position + W)
      scrollX_ = contentWidth_ - W;
  } else {
    scrollY_ = std::max(position, firstLineTop_);
    if (contentHeight_ < H)
      scrollY_ = firstLineTop_;
    else if (firstLineTop_ + contentHeight_ <= position + H)
      scrollY_ = firstLineTop_ + contentHeight_ - H;
  }
  RequestRedraw();
}

void RichTextBox::ScrollLinesUp() {
  if (styleFlags_ & RTS_SINGLE_LINE) {
    // A single-line box moves by a full view width; ScrollTo turns a negative result into 0.
    if (scrollX_ > 0) ScrollTo(scrollX_ - static_cast<std::int32_t>(textWidth_));
    return;
  }
  if (scrollY_ <= firstLineTop_) return;
  // The step is three times the height of the line at the top of the view, so it varies where line
  // heights differ.
  if (const RichTextElement* e = FindElementAtY(scrollY_))
    ScrollTo(std::max(firstLineTop_, scrollY_ - 3 * e->LineHeight()));
}

void RichTextBox::ScrollLinesDown() {
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (styleFlags_ & RTS_SINGLE_LINE) {
    if (W <= contentWidth_) ScrollTo(scrollX_ + W);
    return;
  }
  if (H > contentHeight_) return;
  // The step stops at the last full view: with content height 500, H 200, scrollY_ 280 and lines
  // of 20, 340 is cut to 300.
  if (const RichTextElement* e = FindElementAtY(scrollY_))
    ScrollTo(std::min(firstLineTop_ + contentHeight_ - H, scrollY_ + 3 * e->LineHeight()));
}

// Unlike ScrollTo, this leaves the scroll position alone and asks for no redraw when the content
// is smaller than the view.
void RichTextBox::ScrollToEnd() {
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (styleFlags_ & RTS_SINGLE_LINE) {
    if (contentWidth_ < W) return;
    scrollX_ = contentWidth_ - W;
  } else {
    if (contentHeight_ < H) return;
    scrollY_ = firstLineTop_ + contentHeight_ - H;
  }
  RequestRedraw();
}

void RichTextBox::ApplyScrollPosition() {
  // Already at the first line, so no redraw is requested.
  if (scrollY_ == firstLineTop_) return;
  scrollY_ = firstLineTop_;
  RequestRedraw();
}
