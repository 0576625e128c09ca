/*
 * Builds a framed edit and redraws it whenever its size changes. Creation runs BuildFramedEdit
 * once and stores the ids of the background and the edit; later calls look both up by id and do
 * nothing to a part that is not found. The size setters store their value and end in Layout, which
 * resizes the canvases, slices the frame image onto the background, places the edit and repaints
 * the interior. Text and mode calls go straight to the edit.
 */
#include "panels/input_box.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/canvas_object.h"
#include "panels/input_edit.h"
#include "panels/panel_drawing.h"

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kEditStyle = RTS_SINGLE_LINE | RTS_HISTORY;

}  // namespace

CInputEdit* CInputBox::GetEdit() const {
  // Null when the id is 0, when no object has it, or when the object is of another type, so
  // callers test the result at each use.
  return editId_ ? dynamic_cast<CInputEdit*>(FindObjectById(editId_)) : nullptr;
}

CanvasObject* CInputBox::GetBackground() const {
  return backgroundId_ ? dynamic_cast<CanvasObject*>(FindObjectById(backgroundId_)) : nullptr;
}

FramedEditParts BuildFramedEdit(ContentWidget& owner, std::int32_t widthLess) {
  FramedEditParts parts;
  ImageInfo image;
  owner.GetImageInfo(&image, kInputBoxImage, 0);
  // An image without a size still gives canvases of 1 x 1.
  const std::int32_t w = std::max(image.width, 1), h = std::max(image.height, 1);
  CanvasObject* content = owner.CreateCanvas(w, h, kColourKey);
  // Without a content canvas both ids stay 0, whereas a failed background further down only leaves
  // its own id 0 and the edit is still made.
  if (!content) return parts;
  content->Show();
  owner.SetContent(content, LINK_CONTENT);
  if (CanvasObject* background = owner.CreateCanvas(w, h, kColourKey)) {
    parts.background = background->GetId();
    if (image.desc) background->DrawImage(image, 0, 0, 0, 0, 0, 1.0);
    background->SetZ(owner.GetZ() + 0.1);
    owner.AddChild(background, kControlPartLink);
  }
  auto* edit = new CInputEdit;
  owner.RegisterObject(edit);
  parts.edit = edit->GetId();
  edit->CreateEdit(w - widthLess, h - 4, kEditStyle);
  edit->SetBackgroundColor(CInputBox::kEditBackColour);
  edit->SetTextColor(CInputBox::kEditTextColour);
  edit->SetZ(owner.GetZ() + 0.2);
  edit->Activate();
  owner.AddChild(edit, kControlPartLink);
  return parts;
}

void CInputBox::OnCreated() {
  const FramedEditParts parts = BuildFramedEdit(*this, 4);
  backgroundId_ = parts.background;
  editId_ = parts.edit;
  // The ids must be stored before this, because FillInner finds the background through
  // GetBackground.
  if (CanvasObject* background = GetBackground())
    FillInner(2, 2, background->GetSurfaceWidth() - 2, background->GetSurfaceHeight() - 2, kEditBackColour);
}

void CInputBox::SetSize(std::int32_t width, std::int32_t height) {
  // Zero passes this test: it asks Layout for the image's own size in that direction.
  if (width < 0 || height < 0) return;
  width_ = width;
  height_ = height;
  Layout();
}

void CInputBox::SetWidth(std::int32_t width) {
  if (width < 0) return;
  width_ = width;
  Layout();
}

void CInputBox::SetHeight(std::int32_t height) {
  if (height < 0) return;
  height_ = height;
  Layout();
}

void CInputBox::Layout() {
  ImageInfo image;
  GetImageInfo(&image, kInputBoxImage, 0);
  const std::int32_t iw = image.width, ih = image.height;
  if (width_ == 0) width_ = iw;
  if (height_ == 0) height_ = ih;
  const std::int32_t W = width_, H = height_;
  // Reached when neither the box nor the image gives a size; the canvases and the edit then stay
  // as they were.
  if (W <= 0 || H <= 0) return;
  auto* content = dynamic_cast<CanvasObject*>(Content());
  CanvasObject* background = GetBackground();
  if (content) {
    ResizeCanvas(*content, W, H);
    content->Clear();
  }
  if (background) {
    ResizeCanvas(*background, W, H);
    background->Clear();
    // Corners of a third of the image (or of the box, when smaller), edges
    // and centre stretched between them.
    const std::int32_t cw = std::min(W, iw) / 3, ch = std::min(H, ih) / 3;
    // The middle row is read from a third of the way down the image even when a low box makes ch
    // smaller than that.
    const std::int32_t midY = ih / 3;
    // With an image of 90 x 30 and a box of 200 x 24, cw is 30, ch is 8 and midY is 10. The centre
    // piece is read at (30, 10) and stretched to 140 x 8 at (30, 8); the bottom right corner goes
    // from (60, 22) to (170, 16). The middle widths and heights are what the corners leave, so
    // they also take up the remainder of the division by 3.
    const struct {
      std::int32_t sx, sy, dx, dy, dw, dh;
    } pieces[] = {
        {0, 0, 0, 0, cw, ch},
        {cw, 0, cw, 0, W - 2 * cw, ch},
        {iw - cw, 0, W - cw, 0, cw, ch},
        {0, midY, 0, ch, cw, H - 2 * ch},
        {cw, midY, cw, ch, W - 2 * cw, H - 2 * ch},
        {iw - cw, midY, W - cw, ch, cw, H - 2 * ch},
        {0, ih - ch, 0, H - ch, cw, ch},
        {cw, ih - ch, cw, H - ch, W - 2 * cw, ch},
        {iw - cw, ih - ch, W - cw, H - ch, cw, ch},
    };
    for (const auto& p : pieces) DrawImagePiece(*background, image, p.sx, p.sy, cw, ch, p.dx, p.dy, p.dw, p.dh);
    background->MoveTo(GetLeft() + W / 2, GetTop() + H / 2);
    background->Show();
  }
  if (CInputEdit* edit = GetEdit()) {
    // The width leaves 2 on each side, but the height is one text line whatever the height of the
    // box.
    edit->SetSize(W - 4, kEditLineHeight);
    edit->SetBoxSize(W - 4, kEditLineHeight);
    if (background) edit->MoveTo(background->GetX(), background->GetY());
    edit->Show();
  }
  // Clearing and slicing have overwritten the interior, so it is painted again after each layout.
  if (background)
    FillInner(2, 2, background->GetSurfaceWidth() - 2, background->GetSurfaceHeight() - 2, kEditBackColour);
  NotifyChanged();
}

void CInputBox::Activate() {
  if (CInputEdit* edit = GetEdit()) edit->Activate();
}

void CInputBox::Clear() {
  if (CInputEdit* edit = GetEdit()) edit->Clear();
}

void CInputBox::AppendText(const char* text) {
  CInputEdit* edit = GetEdit();
  if (!edit || !text) return;
  edit->AppendText(text);
  edit->Activate();
}

std::string CInputBox::GetText() const {
  CInputEdit* edit = GetEdit();
  if (!edit) return {};
  char* text = edit->GetText();
  std::string out = text ? text : "";
  // The edit hands over a C-allocated buffer, so it is copied into the string first and then freed
  // here; freeing null does nothing.
  std::free(text);
  return out;
}

void CInputBox::FillInner(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::uint32_t colour) {
  CanvasObject* background = GetBackground();
  if (!background || colour == kColourKey) return;
  // Only left and top are clamped; right and bottom must lie within the surface. For a surface of
  // 100 x 20 the callers' margins paint x 2 to 97 and y 2 to 17. An empty range paints nothing.
  for (std::int32_t y = std::max(top, 0); y < bottom; ++y)
    for (std::int32_t x = std::max(left, 0); x < right; ++x) background->SetPixel(x, y, colour);
  background->NotifyChanged();
}

void CInputBox::SetMaxLength(std::int32_t bytes) {
  if (CInputEdit* edit = GetEdit()) edit->SetMaxLength(bytes);
}

void CInputBox::SetEditMode(std::uint32_t mode) {
  if (CInputEdit* edit = GetEdit()) edit->SetMode(mode);
}

std::uint32_t CInputBox::GetEditMode() const {
  const CInputEdit* edit = GetEdit();
  // 0 is also a valid mode, with keyboard entry and bold both off, so it does not prove that the
  // edit is missing.
  return edit ? edit->GetMode() : 0;
}
