// RichTextBox: redraw requests, rendering (incremental from the snapshot of
// the previous render), embedded objects, background, caret (which also
// places the input method's composition window) and scroll bars.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/rich_text_box.h"
#include "engine/widgets/scroll_bar.h"

namespace {

// LINK_CLIP is left out because DrawElement gives each object the text area's clip rectangle
// itself.
constexpr std::uint32_t kObjectLink = LINK_OWNED | LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_Z | LINK_MOVE |
                                      LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
constexpr std::uint32_t kCaretLink = LINK_OWNED | LINK_ROTATE | LINK_NOTIFY | LINK_SIZE | LINK_CLIP | LINK_Z | LINK_MOVE;
constexpr std::uint32_t kRenderWait = 5;     // ms in which redraw requests are merged
constexpr std::uint32_t kCaretBlink = 500;  // ms
// A bar does not take the background's size: SetBoxSize gives it its own
// (its thickness by the text area), and a resized background would
// otherwise stretch the bar's pictures over the whole box.
constexpr std::uint32_t kBarLink = LINK_OWNED | LINK_ROTATE | LINK_NOTIFY | LINK_SHOW_HIDE | LINK_Z | LINK_MOVE;
// The string settings naming the part images of a vertical and of a
// horizontal bar (track, thumb part, thumb, two buttons).
constexpr std::int32_t kVerticalBarSettings = 22;
constexpr std::int32_t kHorizontalBarSettings = 27;
// The thickness of a bar drawn plainly, without a track image.
constexpr std::int32_t kPlainBarThickness = 16;

}  // namespace

// Id 0 stands for no object, and the dynamic_cast also gives null for an id that is gone or
// belongs to another kind of object, so callers test the result.
RichTextObject* RichTextBox::FindObject(ObjectId id) const {
  if (id == 0) return nullptr;
  return dynamic_cast<RichTextObject*>(FindObjectById(id));
}

std::int32_t RichTextBox::GetTextFontHeight() const {
  TextRendererFont font;
  if (CanvasObject* text = GetTextCanvas()) text->GetTextState(&font);
  return font.fontHeight;
}

// ---- redraws -----------------------------------------------------------------------------

void RichTextBox::RequestRedraw() {
  // One wait effect serves all requests made while it runs; Render clears the flag. With
  // RTS_REDRAW_AT_ONCE the box renders inside this call and the flag is never set here.
  if (redrawPending_) return;
  if (styleFlags_ & RTS_REDRAW_AT_ONCE) {
    Render(1);
    return;
  }
  redrawPending_ = true;
  const EventRecord done = MakeEvent(GetId(), kRichTextRender, 0, 0);
  // Without a running wait no render event will come, and a flag left set would make every later
  // request return at the top.
  if (StartWaitEffect(kRenderWait, &done) == 0) redrawPending_ = false;
}

// Wipes the text canvas and takes off the objects placed by the previous render. DrawElement fills
// attached_ again for the elements now in view. Objects are looked up by id, so one that has gone
// since is passed over.
void RichTextBox::DetachObjects() {
  CanvasObject* text = GetTextCanvas();
  if (text) text->Clear();
  for (ObjectId id : attached_) {
    if (RichTextObject* object = FindObject(id)) {
      object->HideAndRefresh();
      if (text) text->RemoveChild(id);
    }
  }
  attached_.clear();
  if (text) text->NotifyChanged();
}

// Redraws the view from the first element at scrollY_. With incremental set, pixels of the
// previous render are reused where DrawElement finds them still valid; 0 draws every character
// afresh.
void RichTextBox::Render(std::int32_t incremental) {
  redrawPending_ = false;
  // Reuse assumes that an element has the same place and look as in the previous render, which
  // editing can change.
  if (styleFlags_ & RTS_EDIT) incremental = 0;
  lastRenderTime_ = GetTime();
  ++renderCount_;
  if (SceneObject* caret = caretId_ ? FindObjectById(caretId_) : nullptr; caret && caret->IsShown())
    UpdateCaret(caret_);
  CanvasObject* text = GetTextCanvas();
  if (!text) return;
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  const std::size_t pixels = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
  bool copied = false;
  // The old and new views must overlap: with H = 200, scrolling from 100 to 150 qualifies, from
  // 100 to 350 does not. The subtraction is done in 64 bits so distant positions cannot overflow.
  // The surface must measure exactly W by H, since the pixels are copied as one block and later
  // addressed in rows of W.
  if (incremental && std::abs(static_cast<std::int64_t>(scrollY_) - lastScrollY_) < H && text->GetPixels() &&
      snapshot_.size() >= pixels && text->GetSurfaceWidth() == W && text->GetSurfaceHeight() == H) {
    // This has to come before DetachObjects, which clears the canvas.
    std::memcpy(snapshot_.data(), text->GetPixels(), pixels * sizeof(std::uint32_t));
    copied = true;
  }
  DetachObjects();
  RichTextElement* e = FindElementAtY(scrollY_);
  if (!e) return;
  std::int32_t lastX = lastDrawnX_, lastY = lastDrawnY_;
  // The list is walked in order and left at the first element whose top is at or below the lower
  // edge, so it relies on y not decreasing along the list.
  while (e && static_cast<std::uint32_t>(e->y) < static_cast<std::uint32_t>(scrollY_ + H)) {
    // Elements partly in view are drawn too. With scrollX_ = 30 and W = 100, an element from 20 to
    // 30 still passes and one starting at 130 does not.
    if (scrollX_ <= e->x + e->advance && e->x < scrollX_ + W) DrawElement(e, copied ? 1 : 0);
    lastX = e->x;
    lastY = e->y;
    e = e->next;
  }
  // Stored only after the loop, as is lastScrollY_ below: DrawElement compares each element with
  // the values of the previous render while the loop runs.
  lastDrawnX_ = lastX;
  lastDrawnY_ = lastY;
  NotifyChanged();
  lastScrollY_ = scrollY_;
  // Comes last because showing or hiding a bar calls SetBoxSize, which changes the box while the
  // values of this render must already be in place.
  UpdateScrollBars();
}

// An element is handled in one of three ways: an object is placed over the canvas as a child, a
// character still valid in the snapshot is copied, and any other character is drawn. Hidden
// elements leave no trace.
void RichTextBox::DrawElement(RichTextElement* e, std::int32_t incremental) {
  if (e->Hidden()) return;
  CanvasObject* text = GetTextCanvas();
  if (!text) return;
  const std::int32_t W = static_cast<std::int32_t>(textWidth_);
  const std::int32_t H = static_cast<std::int32_t>(textHeight_);
  if (e->flags & RTE_OBJECT) {
    RichTextObject* object = FindObject(e->content.objectId);
    if (!object) return;
    // MoveTo takes the centre, and the half size is rounded up: with the canvas at 50, e->x = 30,
    // scrollX_ = 10 and an advance of 21, cx is 50 + 30 - 10 + 11 = 81.
    const double cx = static_cast<std::int32_t>(text->GetLeft()) + e->x - scrollX_ + (e->advance + 1) / 2;
    const double cy = static_cast<std::int32_t>(text->GetTop()) + e->y - scrollY_ + (e->height + 1) / 2;
    const port::Rect clip = GetTextClipRect();
    object->SetClip(clip.left, clip.top, clip.right, clip.bottom);
    if (IsShown()) object->ShowAndRefresh(0);
    object->SetZ(text->GetZ() + 0.001);
    object->MoveTo(cx, cy);
    object->NotifyChanged();
    text->AddChild(object, kObjectLink);
    // DetachObjects finds the objects to remove through this list; one not entered would stay on
    // the canvas after scrolling out of view.
    attached_.push_back(object->GetId());
    return;
  }
  // Whether the element lies wholly in the view at the given scroll position. An element touching
  // the lower edge fails: with scroll = 40 and H = 100, y = 120 and height 20 give 140 < 140.
  const auto inside = [&](std::int32_t scroll) { return scroll <= e->y && e->y + e->height < scroll + H; };
  // Only elements up to the last one walked before can be in the snapshot. x and y are tested
  // separately, so after a last element at (40, 80) one at (60, 20) is drawn anew, which costs
  // time but not correctness. The x limits keep each copied run within one pixel row.
  if (incremental && e->x <= lastDrawnX_ && e->y <= lastDrawnY_ && inside(lastScrollY_) && inside(scrollY_) &&
      e->x >= 0 && e->x + e->advance <= W) {
    std::uint32_t* pixels = text->GetPixels();
    const std::size_t width = static_cast<std::size_t>(W);
    for (std::int32_t row = 0; row < e->height; ++row) {
      // The same element has a different row in each view: with y = 120, a move from scroll 100 to
      // 110 and W = 300, its first row is read at 20 * 300 + x and written at 10 * 300 + x.
      const std::size_t from = static_cast<std::size_t>(e->y - lastScrollY_ + row) * width + e->x;
      const std::size_t to = static_cast<std::size_t>(e->y - scrollY_ + row) * width + e->x;
      std::memcpy(pixels + to, snapshot_.data() + from, e->advance * sizeof(std::uint32_t));
    }
    return;
  }
  text->SetTextItalic((e->flags & RTE_ITALIC) ? 1 : 0);
  text->SetFont(e->height, (e->flags & RTE_BOLD) ? 700 : 400, FaceName(e->face));
  text->SetTextUnderline((e->flags & RTE_UNDERLINE) ? 1 : 0);
  text->SetPenColor(e->colour, 1.0);
  // Room for a character of two bytes and the closing zero.
  char glyph[3] = {};
  // One star for each byte, so a two-byte character becomes two stars.
  if (styleFlags_ & RTS_PASSWORD) {
    glyph[0] = '*';
    if (e->flags & RTE_TWO_BYTE) glyph[1] = '*';
  } else {
    glyph[0] = e->content.bytes[0];
    glyph[1] = e->content.bytes[1];
  }
  text->DrawText(e->x - scrollX_, e->y - scrollY_, glyph);
}

// ---- background --------------------------------------------------------------------------

void RichTextBox::DrawBackground() {
  CanvasObject* background = GetBackgroundCanvas();
  if (!background) return;
  background->Clear();
  if (styleFlags_ & RTS_BACK_IMAGE) {
    ImageInfo image;
    GetImageInfo(&image, backgroundImage_.c_str(), 0);
    // When no image was found the background stays as Clear left it.
    if (image.desc) background->DrawImage(image, 0, 0, 0, 0, 0, 1.0);
  }
  background->NotifyChanged();
}

void RichTextBox::SetBackgroundColor(std::uint32_t colour) {
  // The colour and image flags exclude each other; each setter drops the other's flag before it
  // redraws.
  styleFlags_ = (styleFlags_ & ~RTS_BACK_IMAGE) | RTS_BACK_COLOUR;
  if (CanvasObject* background = GetBackgroundCanvas()) background->SetClearColor(colour);
  DrawBackground();
}

void RichTextBox::SetBackgroundImage(const char* name) {
  // Replaces a colour left by SetBackgroundColor, which would otherwise remain the one Clear uses
  // behind the image.
  if (CanvasObject* background = GetBackgroundCanvas()) background->SetClearColor(IMAGE_DEFAULT_COLOR_KEY);
  styleFlags_ = (styleFlags_ & ~RTS_BACK_COLOUR) | RTS_BACK_IMAGE;
  // A std::string must not be assigned from a null pointer.
  backgroundImage_ = name ? name : "";
  DrawBackground();
}

void RichTextBox::ResizeBackground(std::int32_t width, std::int32_t height) {
  CanvasObject* background = GetBackgroundCanvas();
  if (!background || width <= 0 || height <= 0) return;
  // The surface and the scene object each have a size and must agree. The qualified call runs the
  // base class's SetSize directly, not an override.
  background->Resize(width, height);
  background->SceneObject::SetSize(width, height);
  DrawBackground();
}

void RichTextBox::DrawOnBackground(const ImageInfo& image, std::int32_t x, std::int32_t y, std::int32_t width,
                                   std::int32_t height) {
  // Painted straight onto the canvas and not remembered: the next DrawBackground, for example
  // after a resize, clears it.
  if (CanvasObject* background = GetBackgroundCanvas()) background->DrawImage(image, x, y, width, height, 0, 1.0);
}

// ---- caret -------------------------------------------------------------------------------

void RichTextBox::CreateCaret() {
  // Makes the caret once, as a child of the selection layer if there is one, otherwise of the box.
  // Its size of 1 by 10 is provisional; UpdateCaret fits it to the line.
  if (caretId_ != 0) return;
  SceneObject* layer = selectionId_ ? FindObjectById(selectionId_) : nullptr;
  CanvasObject* caret = CreateCanvas(1, 10, IMAGE_DEFAULT_COLOR_KEY);
  if (!caret) return;
  // The caret is nothing but its clear colour, which is why SetCaretColor only needs to change
  // that and clear again.
  caret->SetClearColor(0);
  caret->Clear();
  caret->SetZ((layer ? layer->GetZ() : GetObjectLayerZ()) + 0.01);
  const port::Rect clip = GetTextClipRect();
  caret->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
  if (layer)
    layer->AddChild(caret, kCaretLink);
  else
    AddChild(caret, kCaretLink);
  caretId_ = caret->GetId();
}

// Places the caret before element c, or at the end of the text when c is null, then restarts its
// blinking and moves the composition window along.
void RichTextBox::UpdateCaret(RichTextElement* c) {
  // Stored before the early return, so the position is kept even while there is no caret canvas.
  caret_ = c;
  SceneObject* object = caretId_ ? FindObjectById(caretId_) : nullptr;
  CanvasObject* text = GetTextCanvas();
  if (!object || !text) return;
  auto* caret = static_cast<CanvasObject*>(object);
  const std::int32_t L = static_cast<std::int32_t>(text->GetLeft());
  const std::int32_t T = static_cast<std::int32_t>(text->GetTop());
  std::int32_t left, top, height;
  if (c) {
    left = L + c->x - scrollX_;
    top = T + c->lineTop - scrollY_;
    height = c->LineHeight();
  } else if (!last_) {
    // Empty text has no element to take a height from: a single-line box uses its full height, any
    // other the font size of the current style.
    left = L + 1;
    top = T;
    height = (styleFlags_ & RTS_SINGLE_LINE) ? static_cast<std::int32_t>(textHeight_) : style_.fontSize;
  } else if ((last_->flags & RTE_LINE_BREAK) && !(styleFlags_ & RTS_SINGLE_LINE)) {
    // After a closing line break the caret stands at the start of the next line, which has no
    // element yet. With T = 100, lineTop = 40, height 16 and no scrolling, top is 156.
    left = L + 1;
    top = T + last_->height + last_->lineTop - scrollY_;
    height = last_->LineHeight();
  } else {
    left = L + last_->x + last_->advance - scrollX_;
    top = T + last_->lineTop - scrollY_;
    height = last_->LineHeight();
  }
  height = std::max(height, 1);
  caret->Resize(1, height);
  caret->SceneObject::SetSize(1, height);
  caret->Clear();
  caret->Show();
  // Converts the top to a centre, rounding the half up: heights 15 and 16 both give top + 8.
  caret->MoveTo(left + 1, top + height - height / 2);
  caret->NotifyChanged();
  // The running pulse is cancelled first, so repeated calls never leave several pulses on one
  // caret.
  CancelObjectEffects(caret->GetId());
  StartPulseEffect(caret, 1.0, -1, kCaretBlink, 1.0, 0, nullptr);
  PlaceComposition(left, top, height);
}

// Render updates the caret only while it is shown, so once hidden it stays so until UpdateCaret is
// called from elsewhere.
void RichTextBox::HideCaret() {
  SceneObject* caret = caretId_ ? FindObjectById(caretId_) : nullptr;
  if (!caret) return;
  CancelObjectEffects(caret->GetId());
  caret->Hide();
  caret->NotifyChanged();
}

void RichTextBox::SetCaretColor(std::uint32_t colour) {
  SceneObject* object = caretId_ ? FindObjectById(caretId_) : nullptr;
  if (!object) return;
  auto* caret = static_cast<CanvasObject*>(object);
  caret->SetClearColor(colour);
  caret->Clear();
}

// ---- scroll bars -------------------------------------------------------------------------

void RichTextBox::CreateScrollBars() {
  const bool single = (styleFlags_ & RTS_SINGLE_LINE) != 0;
  // A reference, so the shared code below stores the new id in the right member.
  ObjectId& id = single ? hbarId_ : vbarId_;
  CanvasObject* background = GetBackgroundCanvas();
  // An id whose object no longer exists does not count, and the bar is made again.
  if ((id != 0 && FindObjectById(id)) || !background) return;
  // The part images: track, thumb part, thumb, then the two buttons.
  const std::int32_t firstSetting = single ? kHorizontalBarSettings : kVerticalBarSettings;
  // Vertical bars read settings 22 to 26 and horizontal ones 27 to 31, so the down button is 26. A
  // missing setting leaves its entry without a desc, and that part keeps its plain look.
  ImageInfo images[5];
  for (std::int32_t i = 0; i < 5; ++i)
    if (const char* name = GetStringSetting(firstSetting + i)) GetImageInfo(&images[i], name, 0);
  // The bar is registered before Create, which subscribes the track and thumb to the bar's own id.
  auto* bar = new ScrollBar;
  RegisterObject(bar);
  if (single)
    bar->Create(GetId(), 100, images[0].desc ? images[0].height : kPlainBarThickness, 0, 0);
  else
    bar->Create(GetId(), images[0].desc ? images[0].width : kPlainBarThickness, 100, 1, 0);
  background->AddChild(bar, kBarLink);
  const auto apply = [&](std::int32_t i, void (ScrollBar::*set)(const ImageInfo&)) {
    if (images[i].desc) (bar->*set)(images[i]);
  };
  apply(0, &ScrollBar::SetTrackPartImage);
  apply(1, &ScrollBar::SetThumbPartImage);
  apply(2, &ScrollBar::SetThumbImage);
  apply(3, single ? &ScrollBar::CreateLeftButton : &ScrollBar::CreateUpButton);
  apply(4, single ? &ScrollBar::CreateRightButton : &ScrollBar::CreateDownButton);
  id = bar->GetId();
  // The bar starts hidden, matching the cleared flag; UpdateScrollBars shows it once the content
  // outgrows the text area.
  bar->Hide();
  bar->NotifyChanged();
  (single ? hbarShown_ : vbarShown_) = false;
}

void RichTextBox::UpdateScrollBars() {
  if (!(styleFlags_ & RTS_SCROLL_BAR)) return;
  CanvasObject* background = GetBackgroundCanvas();
  const double backgroundZ = background ? background->GetZ() : GetZ();
  if (auto* bar = vbarId_ ? dynamic_cast<ScrollBar*>(FindObjectById(vbarId_)) : nullptr) {
    // Measured from the top of the first line, so the bar's position is 0 there: scrollY_ = 54
    // with firstLineTop_ = 4 gives 50.
    const double position = scrollY_ - firstLineTop_;
    // Equal page and range mean nothing to scroll; this stands when the content fits.
    double page = contentHeight_, range = contentHeight_;
    if (static_cast<std::uint32_t>(contentHeight_) > textHeight_) {
      if (!vbarShown_) {
        bar->SetZ(backgroundZ + 0.2);
        vbarShown_ = true;
        bar->Show();
        bar->NotifyChanged();
        SetBoxSize(static_cast<std::int32_t>(textWidth_), static_cast<std::int32_t>(textHeight_));
      }
      // Read after SetBoxSize, which may have changed the text area. A content height of 500 in an
      // area of 200 leaves 300 to scroll.
      page = textHeight_;
      range = contentHeight_;
    } else if (vbarShown_) {
      vbarShown_ = false;
      bar->Hide();
      bar->NotifyChanged();
      // Hiding gives the bar's thickness back to the text: 284 of text and a bar of 16 make 300.
      SetBoxSize(static_cast<std::int32_t>(textWidth_ + bar->GetWidth()), static_cast<std::int32_t>(textHeight_));
    }
    bar->SetScrollRange(position, page, range, GetTextFontHeight());
  }
  // The same for the width, except that scrollX_ is the position as it stands and the bar's height
  // is what returns to the text.
  if (auto* bar = hbarId_ ? dynamic_cast<ScrollBar*>(FindObjectById(hbarId_)) : nullptr) {
    const double position = scrollX_;
    double page = contentWidth_, range = contentWidth_;
    if (static_cast<std::uint32_t>(contentWidth_) > textWidth_) {
      if (!hbarShown_) {
        bar->SetZ(backgroundZ + 0.2);
        hbarShown_ = true;
        bar->Show();
        bar->NotifyChanged();
        SetBoxSize(static_cast<std::int32_t>(textWidth_), static_cast<std::int32_t>(textHeight_));
      }
      page = textWidth_;
    } else if (hbarShown_) {
      hbarShown_ = false;
      bar->Hide();
      bar->NotifyChanged();
      SetBoxSize(static_cast<std::int32_t>(textWidth_), static_cast<std::int32_t>(textHeight_ + bar->GetHeight()));
    }
    bar->SetScrollRange(position, page, range, GetTextFontHeight());
  }
}

// ---- dragging ------------------------------------------------------------------------------

void RichTextBox::SetDraggable(std::int32_t) {
  // Left-button drags on the background reach the box as EV_MOVE_BY.
  if (CanvasObject* background = GetBackgroundCanvas()) background->SubscribeTo(EV_LBUTTON_DRAG, GetId(), EV_MOVE_BY, 0, 0);
}
