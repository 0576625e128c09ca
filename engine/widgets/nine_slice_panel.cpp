/*
 * Cuts a frame image into nine pieces by its transparency and paints them around a client area of
 * a given size. Scanning fills the source rectangles, layout derives the panel rectangles from
 * their margins, and composing then sizes, places and paints the canvases from both sets. Layout
 * always ends in composing, which does nothing until both canvases exist, so the same path serves
 * building, resizing and a change of skin. Canvases and client are held by id and looked up on
 * each use; an id of 0 means there is none yet.
 */
#include "engine/widgets/nine_slice_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_object.h"

namespace {

constexpr double kAbove = 0.01;

std::int32_t Width(const port::Rect& r) { return r.right - r.left; }
std::int32_t Height(const port::Rect& r) { return r.bottom - r.top; }
bool Empty(const port::Rect& r) { return Width(r) <= 0 || Height(r) <= 0; }

// Surface and object of the canvas take the size; a size of 0 leaves the
// surface as it is (a surface is never empty).
void SizeCanvas(CanvasObject& canvas, std::int32_t width, std::int32_t height) {
  // An unchanged size keeps the surface. Otherwise the colour key is read before the resize and
  // set again after it, because a new surface takes the default key.
  if (width > 0 && height > 0 && (canvas.GetSurfaceWidth() != width || canvas.GetSurfaceHeight() != height)) {
    const std::uint32_t key = canvas.GetColorKey();
    canvas.Resize(width, height);
    canvas.SetColorKey(key);
  }
  canvas.SceneObject::Resize(width, height);
}

}  // namespace

// ---- parts -----------------------------------------------------------------------------------

CanvasObject* NineSlicePanel::GetFrameCanvas() const {
  return frameCanvasId_ ? dynamic_cast<CanvasObject*>(FindObjectById(frameCanvasId_)) : nullptr;
}
CanvasObject* NineSlicePanel::GetTitleCanvas() const {
  return titleCanvasId_ ? dynamic_cast<CanvasObject*>(FindObjectById(titleCanvasId_)) : nullptr;
}
SceneObject* NineSlicePanel::GetClient() const { return clientId_ ? FindObjectById(clientId_) : nullptr; }

port::Rect* NineSlicePanel::GetClientArea(port::Rect* out) const {
  if (out) *out = dst_[kCentre];
  return out;
}

// ---- building --------------------------------------------------------------------------------

void NineSlicePanel::Create(const ImageInfo& frame, std::uint32_t fill, std::int32_t clientWidth,
                            std::int32_t clientHeight) {
  fill_ = fill;
  Build(frame, clientWidth, clientHeight);
}

void NineSlicePanel::CreateFromImage(const ImageInfo& frame, const ImageInfo& centre, std::int32_t clientWidth,
                                     std::int32_t clientHeight) {
  centre_ = centre;
  Build(frame, clientWidth, clientHeight);
}

void NineSlicePanel::Build(const ImageInfo& frame, std::int32_t clientWidth, std::int32_t clientHeight) {
  // The scan must come first, since the layout takes its margins from the source rectangles. On a
  // first build both run without canvases, so nothing is painted until ComposeFrame is called
  // below.
  ScanFrameSlices(frame);
  LayoutSlices(clientWidth, clientHeight);
  // Both sizes are provisional; ComposeFrame sets the real ones from the layout.
  CanvasObject* frameCanvas = CreateCanvas(100, 100, kColourKey);
  CanvasObject* titleCanvas = CreateCanvas(0, 0, kColourKey);
  if (!frameCanvas || !titleCanvas) return;
  frameCanvasId_ = frameCanvas->GetId();
  titleCanvasId_ = titleCanvas->GetId();
  frameCanvas->SetTopMost();
  titleCanvas->SetTopMost();
  ComposeFrame();
  titleCanvas->SetZ(frameCanvas->GetZ() + kAbove);
  frameCanvas->AddChild(titleCanvas, LINK_CONTENT);
  SetContent(frameCanvas, LINK_CONTENT);
}

void NineSlicePanel::SetTitle(const char* text) {
  // Before the panel is built only the string is kept; ComposeFrame draws it later. Null counts as
  // an empty title.
  title_ = text ? text : "";
  DrawTitle();
}

void NineSlicePanel::SetClientSize(std::int32_t clientWidth, std::int32_t clientHeight) {
  LayoutSlices(clientWidth, clientHeight);
}

// ---- slicing ---------------------------------------------------------------------------------

void NineSlicePanel::ScanFrameSlices(const ImageInfo& frame) {
  frame_ = frame;
  ImageFrameCursor cursor;
  cursor.SetHeader(frame);
  // Only an alpha of exactly 0 counts as a hole; a faintly visible pixel belongs to the drawing.
  const auto clear = [&cursor](std::int32_t x, std::int32_t y) { return cursor.GetPixelAlpha(x, y) == 0; };
  const std::int32_t x = frame.x, y = frame.y, w = frame.width, h = frame.height;
  const std::int32_t x1 = x + w, y1 = y + h;

  // Down the centre column: past the transparent rows around the drawing to
  // the first transparent pixel inside it, the top of the hole.
  const std::int32_t cx = x + w / 2;
  std::int32_t top = y, bottom = y1;
  while (top < bottom && clear(cx, top)) ++top;
  while (top < bottom - 1 && clear(cx, bottom - 1)) --bottom;
  std::int32_t cy = top;
  while (cy < bottom && !clear(cx, cy)) ++cy;
  // No hole in the centre column: the middle row is taken instead. In a fully opaque image the
  // centre then stays empty and the four corners meet in the middle.
  if (cy >= bottom) cy = y + h / 2;

  // The hole grows from (cx, cy) along its row and column.
  port::Rect c{cx, cy, cx, cy};
  while (c.left - 1 >= x && clear(c.left - 1, cy)) --c.left;
  while (c.right < x1 && clear(c.right, cy)) ++c.right;
  while (c.top - 1 >= y && clear(cx, c.top - 1)) --c.top;
  while (c.bottom < y1 && clear(cx, c.bottom)) ++c.bottom;

  // Source rectangles are in image coordinates and include the frame's own offset. A 30 x 30 frame
  // at (0, 0) with a hole from 10 to 19 both ways gives the centre {10, 10, 20, 20}, the top-left
  // piece {0, 0, 10, 10} and the bottom-right piece {20, 20, 30, 30}.
  src_[0] = {x, y, x1, y1};
  src_[1] = {x, y, c.left, c.top};
  src_[2] = {c.left, y, c.right, c.top};
  src_[3] = {c.right, y, x1, c.top};
  src_[4] = {x, c.top, c.left, c.bottom};
  src_[5] = c;
  src_[6] = {c.right, c.top, x1, c.bottom};
  src_[7] = {x, c.bottom, c.left, y1};
  src_[8] = {c.left, c.bottom, c.right, y1};
  src_[9] = {c.right, c.bottom, x1, y1};

  // A built panel keeps its outer size: 200 x 150 with new margins of 10 on each side leaves a
  // client of 180 x 130. Margins wider than the panel make the client 0, and the panel grows to
  // their sum.
  if (CanvasObject* frameCanvas = GetFrameCanvas()) {
    const auto width = static_cast<std::int32_t>(frameCanvas->GetWidth());
    const auto height = static_cast<std::int32_t>(frameCanvas->GetHeight());
    LayoutSlices(width - Width(src_[1]) - Width(src_[3]), height - Height(src_[1]) - Height(src_[7]));
  }
}

void NineSlicePanel::LayoutSlices(std::int32_t clientWidth, std::int32_t clientHeight) {
  // A client cannot be smaller than nothing (new margins wider than the
  // panel).
  const std::int32_t cw = std::max(clientWidth, 0), ch = std::max(clientHeight, 0);
  // The corners alone set the margins. With 10 left and right, 20 on top and 10 below, a 100 x 50
  // client gives a panel of 120 x 80 and the centre {10, 20, 110, 70}.
  const std::int32_t w1 = Width(src_[1]), h1 = Height(src_[1]), w3 = Width(src_[3]), h7 = Height(src_[7]);
  const std::int32_t W = cw + w1 + w3, H = ch + h1 + h7;
  dst_[0] = {0, 0, W, H};
  dst_[1] = {0, 0, w1, h1};
  dst_[2] = {w1, 0, W - w3, h1};
  dst_[3] = {W - w3, 0, W, h1};
  dst_[4] = {0, h1, w1, H - h7};
  dst_[5] = {w1, h1, W - w3, H - h7};
  dst_[6] = {W - w3, h1, W, H - h7};
  dst_[7] = {0, H - h7, w1, H};
  dst_[8] = {w1, H - h7, W - w3, H};
  dst_[9] = {W - w3, H - h7, W, H};
  ComposeFrame();
}

// ---- drawing ---------------------------------------------------------------------------------

void NineSlicePanel::PlaceOn(SceneObject& object, const port::Rect& area) const {
  const CanvasObject* frameCanvas = GetFrameCanvas();
  if (!frameCanvas) return;
  // MoveTo takes the centre, so half the object's own size is added to put its top-left corner on
  // the area's. The object must therefore have its final size first. A frame at left 40.5, an area
  // at 10 and a width of 100 give x = 40 + 10 + 50 = 100.
  object.MoveTo(std::trunc(frameCanvas->GetLeft()) + area.left + object.GetWidth() / 2,
                std::trunc(frameCanvas->GetTop()) + area.top + object.GetHeight() / 2);
}

void NineSlicePanel::DrawTitle() {
  CanvasObject* titleCanvas = GetTitleCanvas();
  if (!titleCanvas) return;
  titleCanvas->Clear();
  titleCanvas->SetFont(14, 400, "宋体");
  titleCanvas->DrawText(7, 5, title_.c_str());
  titleCanvas->NotifyChanged();
}

void NineSlicePanel::ComposeFrame() {
  CanvasObject* frameCanvas = GetFrameCanvas();
  CanvasObject* titleCanvas = GetTitleCanvas();
  if (!frameCanvas || !titleCanvas) return;
  // Sizes come before any PlaceOn, which reads the frame's position and the size of the object it
  // places.
  SizeCanvas(*frameCanvas, Width(dst_[0]), Height(dst_[0]));
  SizeCanvas(*titleCanvas, Width(dst_[2]), Height(dst_[2]));
  if (SceneObject* client = GetClient()) {
    if (auto* canvas = dynamic_cast<CanvasObject*>(client))
      SizeCanvas(*canvas, Width(dst_[kCentre]), Height(dst_[kCentre]));
    else
      client->Resize(Width(dst_[kCentre]), Height(dst_[kCentre]));
    PlaceOn(*client, dst_[kCentre]);
    client->NotifyChanged();
  }
  DrawTitle();
  PlaceOn(*titleCanvas, dst_[2]);
  titleCanvas->NotifyChanged();

  frameCanvas->Clear();
  for (std::size_t i = 1; i < kPieces; ++i) {
    // A piece of no size is left out: a zero size would mean the whole
    // canvas to DrawImage.
    if (i == kCentre || Empty(src_[i]) || Empty(dst_[i])) continue;
    // The copy keeps the frame's image and changes only the rectangle to read from.
    ImageInfo piece = frame_;
    piece.x = src_[i].left;
    piece.y = src_[i].top;
    piece.width = Width(src_[i]);
    piece.height = Height(src_[i]);
    // Corners have equal source and target sizes and are not scaled; the top and bottom pieces
    // stretch in width only, the side pieces in height only.
    frameCanvas->DrawImage(piece, dst_[i].left, dst_[i].top, Width(dst_[i]), Height(dst_[i]), 0.0, 1.0);
  }
  const port::Rect& c = dst_[kCentre];
  if (!Empty(c)) {
    if (centre_.desc == nullptr) {
      TextRendererFont pen;
      // The text state is saved and put back so that the fill colour does not stay behind as the
      // canvas's pen.
      frameCanvas->GetTextState(&pen);
      frameCanvas->SetPenColor(fill_, 1.0);
      frameCanvas->DrawRect(c.left, c.top, c.right - 1, c.bottom - 1, 1);
      frameCanvas->SetTextState(pen);
    } else {
      frameCanvas->DrawImage(centre_, c.left, c.top, Width(c), Height(c), 0.0, 1.0);
    }
  }
  frameCanvas->NotifyChanged();
}

// ---- client ----------------------------------------------------------------------------------

void NineSlicePanel::CreateClientCanvas(SceneObject* object) {
  CanvasObject* frameCanvas = GetFrameCanvas();
  if (!object || !frameCanvas) return;
  SceneObject* previous = GetClient();
  // Passing the current client again must not destroy it, hence the comparison.
  if (previous && previous != object) DestroyObject(previous, 1);
  clientId_ = object->GetId();
  object->SetZ(frameCanvas->GetZ() + kAbove);
  if (IsShown()) object->Show();
  object->NotifyChanged();
  frameCanvas->AddChild(object, LINK_CONTENT);
}

SceneObject* NineSlicePanel::CreateClientArea() {
  // Repeated calls answer the same client instead of stacking a second canvas.
  if (SceneObject* client = GetClient()) return client;
  CanvasObject* frameCanvas = GetFrameCanvas();
  if (!frameCanvas) return nullptr;
  const port::Rect& c = dst_[kCentre];
  CanvasObject* canvas = CreateCanvas(Width(c), Height(c), kColourKey);
  if (!canvas) return nullptr;
  // The object's size must be set before PlaceOn, which centres by it.
  canvas->SceneObject::Resize(Width(c), Height(c));
  canvas->SetTopMost();
  PlaceOn(*canvas, c);
  canvas->SetZ(frameCanvas->GetZ() + kAbove);
  if (IsShown()) canvas->Show();
  canvas->NotifyChanged();
  frameCanvas->AddChild(canvas, LINK_CONTENT);
  clientId_ = canvas->GetId();
  return canvas;
}
