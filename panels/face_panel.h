// CFacePanel: the face picker above the chat input. The faces of the face
// index stand as small pictures in a grid, one page at a time; the last two
// cells hold the page buttons. The face under the pointer is framed and
// previewed as an animation with its text in the top corner away from the
// pointer; a press on a face hands its text to the side panel and hides
// the picker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/widgets/content_widget.h"
#include "panels/face_index.h"

class Button;
class CanvasObject;
class SpriteObject;

class CFacePanel : public ContentWidget {
 public:
  CFacePanel() = default;
  ~CFacePanel() override = default;

  // Stops the preview animation, then hides the panel.
  void Hide() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // Builds the grid, the highlight and the page buttons; nothing when
  // columns or rows is 0.
  virtual void Create(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t margin);
  // Appended to the list; nothing is redrawn.
  virtual void AddFace(const char* name, const char* text, std::int32_t index);
  virtual void DrawPage();
  // New counts: the grid and the panel resized, back to page 0, redrawn.
  virtual void SetGrid(std::int32_t columns, std::int32_t rows);
  // Points relative to the panel's left and top edges.
  virtual void HoverAt(std::int32_t x, std::int32_t y);
  virtual void ClickAt(std::int32_t x, std::int32_t y);
  virtual void RightClickAt(std::int32_t x, std::int32_t y);

  std::int32_t GetPitch() const { return cellSize_ + 2 * margin_; }
  std::int32_t FacesPerPage() const { return columns_ * rows_ - 2; }
  std::int32_t GetPage() const { return page_; }
  std::int32_t GetPageCount() const { return pageCount_; }
  std::int32_t GetHoverPosition() const { return hoverPos_; }
  const std::vector<FaceItem>& Faces() const { return faces_; }
  CanvasObject* GetGrid() const;
  CanvasObject* GetHighlight() const;
  CanvasObject* GetPreviewFrame() const;
  SpriteObject* GetPreview() const;
  Button* GetPrevButton() const;
  Button* GetNextButton() const;

 private:
  struct Cell {
    std::int32_t column, row, index, position;
    double centreX, centreY;
  };
  Cell CellAt(std::int32_t x, std::int32_t y) const;
  // The face at the cell, when the cell is a face cell with one.
  const FaceItem* FaceAt(const Cell& cell) const;
  void Choose(std::int32_t x, std::int32_t y, EventType message);
  void ShowPreview(const Cell& cell, const FaceItem& face);
  void HidePreview();
  void PlacePageButton(Button* button, std::int32_t column, std::int32_t row, bool enabled);
  void UpdatePageCount();
  // The point of a mouse event relative to the panel.
  void PointOf(const EventRecord& record, std::int32_t& x, std::int32_t& y) const;

  ObjectId gridId_ = 0;
  ObjectId highlightId_ = 0;
  ObjectId previewId_ = 0;
  ObjectId previewFrameId_ = 0;
  ObjectId prevId_ = 0;
  ObjectId nextId_ = 0;
  std::int32_t page_ = 0;
  std::int32_t pageCount_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t hoverPos_ = -1;
  std::int32_t cellSize_ = 32;
  std::int32_t margin_ = 0;
  std::vector<FaceItem> faces_;
};
