// NineSlicePanel: the frame of the dialogs drawn inside the engine window.
// It takes one skin image showing a whole dialog frame with a fully
// transparent hole in the middle, finds the corners, edges and centre from
// the image's transparency alone, and redraws the frame at any client size:
// corners at their own size, edges stretched along one axis, the centre
// filled with a colour or covered by a second image. A title strip lies
// over the top edge and one client object (usually a canvas) over the
// centre.
//
// Rectangles are {left, top, right, bottom}, right and bottom exclusive.
// Index 0 is the whole image (panel), 1 to 9 the pieces in reading order:
// 1 top-left, 2 top, 3 top-right, 4 left, 5 centre, 6 right, 7 bottom-left,
// 8 bottom, 9 bottom-right. Panel rectangles are in panel coordinates; the
// centre's is the client area.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/image_desc.h"
#include "engine/widgets/content_widget.h"
#include "port/rect.h"

class CanvasObject;

class NineSlicePanel : public ContentWidget {
 public:
  static constexpr std::uint32_t kColourKey = 0xFF00FF;
  static constexpr std::size_t kPieces = 10;
  static constexpr std::size_t kCentre = 5;

  NineSlicePanel() = default;
  ~NineSlicePanel() override = default;

  // The centre becomes the fill colour (the colour key: see-through).
  virtual void CreateFromImage(const ImageInfo& frame, const ImageInfo& centre, std::int32_t clientWidth,
                               std::int32_t clientHeight);
  virtual void Create(const ImageInfo& frame, std::uint32_t fill, std::int32_t clientWidth,
                      std::int32_t clientHeight);
  virtual void SetTitle(const char* text);
  // Splits the frame image into its pieces; on a built panel the outer size
  // is kept and the client size follows from the new margins.
  virtual void ScanFrameSlices(const ImageInfo& frame);
  // Lays the pieces out around a client area of that size and redraws.
  virtual void LayoutSlices(std::int32_t clientWidth, std::int32_t clientHeight);
  virtual void SetClientSize(std::int32_t clientWidth, std::int32_t clientHeight);
  // The title in "宋体" 14 at (7, 5) of the title canvas.
  virtual void DrawTitle();
  // Sizes, places and paints the canvases and the client; nothing before
  // the panel is built.
  virtual void ComposeFrame();

  // The object becomes the client (an earlier one is destroyed), above the
  // frame and following it; the caller places it.
  void CreateClientCanvas(SceneObject* object);
  // Copies the client area out; answers out.
  port::Rect* GetClientArea(port::Rect* out) const;
  // The client, made first when there is none: a top-most canvas of the
  // client area's size centred on it.
  SceneObject* CreateClientArea();

  const std::string& GetTitle() const { return title_; }
  CanvasObject* GetFrameCanvas() const;
  CanvasObject* GetTitleCanvas() const;
  SceneObject* GetClient() const;
  const port::Rect& GetSourceRect(std::size_t i) const { return src_.at(i); }
  const port::Rect& GetDestRect(std::size_t i) const { return dst_.at(i); }
  std::uint32_t GetFillColor() const { return fill_; }

 private:
  void Build(const ImageInfo& frame, std::int32_t clientWidth, std::int32_t clientHeight);
  // Centres the object on the panel rectangle.
  void PlaceOn(SceneObject& object, const port::Rect& area) const;

  std::string title_;
  ImageInfo frame_;
  ImageInfo centre_;
  std::uint32_t fill_ = kColourKey;
  ObjectId titleCanvasId_ = 0;
  ObjectId frameCanvasId_ = 0;
  ObjectId clientId_ = 0;
  std::array<port::Rect, kPieces> src_{};
  std::array<port::Rect, kPieces> dst_{};
};
