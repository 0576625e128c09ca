/*
 * Draws one page of face pictures on a canvas and turns pointer positions into cells, faces and an
 * animated preview. Create has to come first, since it builds the canvas and sets the cell
 * geometry; faces added later show only after another DrawPage. Mouse events pass through PointOf
 * to HoverAt or Choose, which find the face with CellAt and FaceAt from the same page, column
 * count and pitch that DrawPage uses. Parts are kept by id and looked up at each use, so a part
 * that is gone reads as null instead of a stale pointer.
 */
#include "panels/face_panel.h"

#include <cmath>

#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "panels/panel_events.h"
#include "panels/panel_host.h"

namespace {

constexpr std::uint32_t kGridKey = 0xFFFFFF;
// The grid's and the preview's own background: opaque (not the colour
// key), so that nothing under the panel shows through its cells.
constexpr std::uint32_t kPanelBackground = 0xFEFEFE;
constexpr std::uint32_t kHighlightKey = 0xFF00FF;
constexpr std::uint32_t kHighlightBorder = 0xFF0000;
constexpr std::uint32_t kGridLine = 0xE1E1E1;
constexpr std::int32_t kPreviewFrame = 64;
constexpr std::int32_t kPreviewSize = 48;
constexpr std::uint32_t kPreviewText = 0xFF0000;
// What follows the grid: the highlight is shown and hidden on its own, the
// page buttons show and hide with the grid, the preview frame hides with it.
// None follows the grid's size (a sized link gives the child the grid's).
// Each is repainted with the grid, so that a part hidden with it leaves
// nothing on the screen.
constexpr std::uint32_t kFollowGrid = LINK_OWNED | LINK_MOVE | LINK_Z | LINK_NOTIFY;
constexpr std::uint32_t kHighlightLink = kFollowGrid | LINK_CLIP | LINK_ALPHA | LINK_ROTATE;
constexpr std::uint32_t kButtonLink = kFollowGrid | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
constexpr std::uint32_t kPreviewFrameLink = kFollowGrid | LINK_ALWAYS_HIDE;
constexpr std::uint32_t kPreviewLink = LINK_OWNED | LINK_MOVE | LINK_Z | LINK_NOTIFY | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;

}  // namespace

// ---- parts -------------------------------------------------------------------------------------

CanvasObject* CFacePanel::GetGrid() const { return dynamic_cast<CanvasObject*>(FindObjectById(gridId_)); }
// The id stays 0 until the part is built, which gives null without a lookup. The cast also gives
// null if the id belongs to an object of another type.
CanvasObject* CFacePanel::GetHighlight() const {
  return highlightId_ ? dynamic_cast<CanvasObject*>(FindObjectById(highlightId_)) : nullptr;
}
CanvasObject* CFacePanel::GetPreviewFrame() const {
  return previewFrameId_ ? dynamic_cast<CanvasObject*>(FindObjectById(previewFrameId_)) : nullptr;
}
SpriteObject* CFacePanel::GetPreview() const {
  return previewId_ ? dynamic_cast<SpriteObject*>(FindObjectById(previewId_)) : nullptr;
}
Button* CFacePanel::GetPrevButton() const { return prevId_ ? dynamic_cast<Button*>(FindObjectById(prevId_)) : nullptr; }
Button* CFacePanel::GetNextButton() const { return nextId_ ? dynamic_cast<Button*>(FindObjectById(nextId_)) : nullptr; }

// ---- building ----------------------------------------------------------------------------------

void CFacePanel::Create(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t margin) {
  if (columns <= 0 || rows <= 0 || cellSize <= 0 || margin < 0) return;
  // The margin stands on both sides of a picture: a cell size of 32 with margin 2 gives a pitch of
  // 36, so six columns are 216 wide.
  const std::int32_t pitch = cellSize + 2 * margin;
  CanvasObject* grid = CreateCanvas(columns * pitch, rows * pitch, kGridKey);
  if (!grid) return;
  grid->SetColorKey(kGridKey);
  grid->SetClearColor(kPanelBackground);
  gridId_ = grid->GetId();
  if (CanvasObject* highlight = CreateCanvas(pitch, pitch, kHighlightKey)) {
    // The key is the colour the canvas is created with, so that just the border drawn next stands
    // over the face.
    highlight->SetColorKey(kHighlightKey);
    highlight->DrawBorder(kHighlightBorder, 1);
    // The parts are layered by small offsets from the grid's Z: the highlight here, the buttons at
    // 0.2, the preview frame at 0.25 and its picture at 0.3. HoverAt moves the highlight to 0.1,
    // still below the buttons' offset.
    highlight->SetZ(grid->GetZ() + 0.001);
    grid->AddChild(highlight, kHighlightLink);
    highlightId_ = highlight->GetId();
  }
  const struct {
    const char* image;
    EventType type;
    ObjectId* id;
  } buttons[] = {{"qmf向前翻页", EV_FACE_PAGE_PREV, &prevId_}, {"qmf向后翻页", EV_FACE_PAGE_NEXT, &nextId_}};
  for (const auto& b : buttons) {
    ImageInfo image;
    GetImageInfo(&image, b.image, 0);
    // The record holds this panel's id and a page event; OnEvent answers the two page events by
    // turning the page and redrawing.
    const EventRecord click = MakeEvent(GetId(), b.type, 0, 0);
    auto* button = new Button;
    RegisterObject(button);
    button->Create(&image, &click, 0, 0);
    button->SetZ(grid->GetZ() + 0.2);
    grid->AddChild(button, kButtonLink);
    *b.id = button->GetId();
  }
  SetContent(grid, LINK_CONTENT);
  SetTopMost();
  for (EventType type : {EV_MOUSE_MOVE, EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
    SubscribeSelf(type);
  columns_ = columns;
  rows_ = rows;
  cellSize_ = cellSize;
  margin_ = margin;
  // FacesPerPage reads the counts stored just above. Two cells belong to the page buttons, so a
  // grid of 2 by 1 leaves 2 - 2 = 0 faces and the panel is hidden.
  if (FacesPerPage() < 1) {
    pageCount_ = 0;
    Hide();
  }
}

// A null name or text is stored as an empty string. The page count keeps its old value until the
// next DrawPage.
void CFacePanel::AddFace(const char* name, const char* text, std::int32_t index) {
  faces_.push_back(FaceItem{name ? name : "", text ? text : "", index});
}

void CFacePanel::SetGrid(std::int32_t columns, std::int32_t rows) {
  CanvasObject* grid = GetGrid();
  if (!grid || columns <= 0 || rows <= 0) return;
  columns_ = columns;
  rows_ = rows;
  const std::int32_t pitch = GetPitch();
  grid->Resize(columns * pitch, rows * pitch);
  grid->SetColorKey(kGridKey);
  // The qualified call runs SceneObject's own Resize and bypasses any override, in addition to the
  // canvas's Resize above.
  grid->SceneObject::Resize(columns * pitch, rows * pitch);
  NotifyChanged();
  page_ = 0;
  // Positions map to other cells once the column count changes: position 7 is column 1 of row 1
  // with six columns, but column 2 with five. Without the reset, HoverAt could take a new cell for
  // the one already hovered.
  hoverPos_ = -1;
  DrawPage();
  // The same condition as FacesPerPage() < 1. DrawPage has then returned before updating the page
  // count, so it is set to 0 here.
  if (columns * rows < 3) {
    pageCount_ = 0;
    Hide();
  }
}

// ---- drawing -----------------------------------------------------------------------------------

void CFacePanel::UpdatePageCount() {
  const std::int32_t perPage = FacesPerPage();
  // The added 1 takes in the remainder: 50 faces at 22 a page give 50 / 22 + 1 = 3. It also keeps
  // the count at 1 with no faces, so that the clamp in DrawPage cannot bring page_ below 0.
  pageCount_ = perPage < 1 ? 0 : static_cast<std::int32_t>(faces_.size()) / perPage + 1;
}

void CFacePanel::PlacePageButton(Button* button, std::int32_t column, std::int32_t row, bool enabled) {
  if (!button) return;
  const std::int32_t pitch = GetPitch();
  // The offset leads to the middle of the cell plus one margin: column 4 with pitch 36 and margin
  // 2 lies 4 * 36 + 18 + 2 = 164 right of the panel's floored left edge.
  button->MoveTo(std::floor(GetLeft()) + column * pitch + pitch / 2 + margin_,
                 std::floor(GetTop()) + row * pitch + pitch / 2 + margin_);
  button->EnableInput(enabled ? 1 : 0);
  button->NotifyChanged();
}

void CFacePanel::DrawPage() {
  const std::int32_t perPage = FacesPerPage();
  CanvasObject* grid = GetGrid();
  if (perPage < 1 || !grid) return;
  const std::int32_t pitch = GetPitch();
  const std::int32_t width = grid->GetSurfaceWidth(), height = grid->GetSurfaceHeight();
  grid->Clear();
  grid->SetPenColor(kGridLine, 1.0);
  for (std::int32_t c = 1; c < columns_; ++c) grid->DrawLine(c * pitch, 0, c * pitch, height);
  for (std::int32_t r = 1; r < rows_; ++r) grid->DrawLine(0, r * pitch, width, r * pitch);
  // The count must be fresh before page_ is clamped to it, because the clamped page picks the
  // faces below and decides which page button takes input.
  UpdatePageCount();
  if (page_ >= pageCount_) page_ = pageCount_ - 1;
  for (std::int32_t c = 0; c < columns_; ++c) {
    for (std::int32_t r = 0; r < rows_; ++r) {
      // Cells are numbered row by row although the loops run column by column. With 6 columns and
      // 4 rows perPage is 22: cells 0 to 21 hold faces, 22 the previous button and 23 the next
      // button.
      const std::int32_t cell = r * columns_ + c;
      if (cell < perPage) {
        const std::size_t position = static_cast<std::size_t>(page_) * perPage + cell;
        if (position >= faces_.size()) continue;
        ImageInfo image;
        // The small grid picture has the prefix "qmfs"; ShowPreview looks up the same name under
        // "qmf".
        GetImageInfo(&image, ("qmfs" + faces_[position].name).c_str(), 0);
        // A face without a picture leaves its cell blank, but it keeps its position and can still
        // be hovered and chosen.
        if (image.desc)
          grid->DrawImage(image, c * pitch + margin_, r * pitch + margin_, cellSize_, cellSize_, 0.0, 1.0);
      } else if (cell == perPage) {
        PlacePageButton(GetPrevButton(), c, r, page_ != 0);
      } else {
        PlacePageButton(GetNextButton(), c, r, page_ != pageCount_ - 1);
      }
    }
  }
  grid->DrawBorder(0, 1);
  grid->NotifyChanged();
}

// ---- pointer -----------------------------------------------------------------------------------

CFacePanel::Cell CFacePanel::CellAt(std::int32_t x, std::int32_t y) const {
  // Callers must reject negative points first, since integer division would put x = -5 into column
  // 0. With pitch 36 and six columns, the point (80, 40) is column 2, row 1, index 8; on page 1
  // with 22 faces a page its position is 30.
  const std::int32_t pitch = GetPitch();
  Cell cell{};
  cell.column = x / pitch;
  cell.row = y / pitch;
  cell.index = cell.row * columns_ + cell.column;
  cell.position = cell.index + page_ * FacesPerPage();
  cell.centreX = std::trunc(GetLeft() + cell.column * pitch + pitch / 2);
  cell.centreY = std::trunc(GetTop() + cell.row * pitch + pitch / 2);
  return cell;
}

const FaceItem* CFacePanel::FaceAt(const Cell& cell) const {
  if (cell.column < 0 || cell.row < 0 || cell.column >= columns_ || cell.row >= rows_) return nullptr;
  // Keeps the button cells from standing for faces: with 22 faces a page, cell 22 of page 0 would
  // otherwise yield position 22, the first face of page 1.
  if (cell.index >= FacesPerPage() || cell.position < 0) return nullptr;
  // The pointer leads into faces_ and holds only until the list changes, as an AddFace may move
  // the elements.
  return static_cast<std::size_t>(cell.position) < faces_.size() ? &faces_[static_cast<std::size_t>(cell.position)]
                                                                  : nullptr;
}

void CFacePanel::HoverAt(std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || columns_ <= 0 || FacesPerPage() < 1) return;
  const Cell cell = CellAt(x, y);
  if (cell.column >= columns_ || cell.row >= rows_) return;
  // Moves within one cell end here, so the preview is not restarted at every mouse event. The
  // position includes the page, so the same cell on another page counts as new.
  if (cell.position == hoverPos_) return;
  hoverPos_ = cell.position;
  CanvasObject* highlight = GetHighlight();
  if (const FaceItem* face = FaceAt(cell)) {
    if (highlight) {
      highlight->MoveTo(cell.centreX, cell.centreY);
      if (CanvasObject* grid = GetGrid()) highlight->SetZ(grid->GetZ() + 0.1);
      highlight->Show();
      highlight->NotifyChanged();
    }
    ShowPreview(cell, *face);
    return;
  }
  if (highlight) {
    highlight->MoveTo(cell.centreX, cell.centreY);
    highlight->Hide();
    highlight->NotifyChanged();
  }
  HidePreview();
}

void CFacePanel::HidePreview() {
  SpriteObject* preview = GetPreview();
  CanvasObject* frame = GetPreviewFrame();
  if (!preview || !frame) return;
  // The animation is stopped before the frame goes. The picture has no Hide of its own here: its
  // link to the frame carries LINK_ALWAYS_HIDE.
  CancelObjectEffects(preview->GetId());
  frame->Hide();
  frame->NotifyChanged();
  preview->NotifyChanged();
}

void CFacePanel::ShowPreview(const Cell& cell, const FaceItem& face) {
  CanvasObject* grid = GetGrid();
  if (!grid) return;
  ImageInfo image;
  GetImageInfo(&image, ("qmf" + face.name).c_str(), 0);
  CanvasObject* frame = GetPreviewFrame();
  SpriteObject* preview = GetPreview();
  // Frame and picture are built at the first face hovered; later calls reuse them and exchange the
  // image.
  if (!frame || !preview) {
    frame = CreateCanvas(kPreviewFrame, kPreviewFrame, kGridKey);
    if (!frame) return;
    frame->SetColorKey(kGridKey);
    frame->SetClearColor(kPanelBackground);
    frame->SetZ(grid->GetZ() + 0.25);
    grid->AddChild(frame, kPreviewFrameLink);
    previewFrameId_ = frame->GetId();
    preview = CreateSprite(&image);
    if (!preview) return;
    preview->SetZ(grid->GetZ() + 0.3);
    preview->MoveTo(frame->GetX(), frame->GetY());
    frame->AddChild(preview, kPreviewLink);
    previewId_ = preview->GetId();
  } else {
    preview->SetImage(image, 1);
  }
  preview->SetSize(kPreviewSize, kPreviewSize);
  frame->Clear();
  frame->SetFont(12, 400, "宋体");
  frame->SetPenColor(kPreviewText, 1.0);
  frame->DrawText(2, 2, face.text.c_str());
  frame->DrawBorder(0, 1);
  const double p = GetPitch();
  double x, y;
  // Picks a corner away from the pointer, one pitch in from the edges. Below three columns the
  // preview stays left and changes between bottom (rows 0 and 1) and top. Otherwise it stays at
  // the top: with six columns, columns 0 to 2 send it right and 3 to 5 send it left.
  if (columns_ < 3) {
    x = GetLeft() + p;
    y = cell.row <= 1 ? GetBottom() - p : GetTop() + p;
  } else {
    x = cell.column < 3 ? GetRight() - p : GetLeft() + p;
    y = GetTop() + p;
  }
  frame->MoveTo(x, y);
  frame->Show();
  frame->NotifyChanged();
  // A reused sprite may still be running the previous face's animation, which is ended before a
  // new one starts.
  CancelObjectEffects(preview->GetId());
  StartAnimateEffect(preview, 0, -1, 0, GetMinEffectInterval(), nullptr);
}

void CFacePanel::Choose(std::int32_t x, std::int32_t y, EventType message) {
  if (x < 0 || y < 0 || FacesPerPage() < 1) return;
  const Cell cell = CellAt(x, y);
  const FaceItem* face = FaceAt(cell);
  if (!face) return;
  if (SceneObject* panel = FindObjectByName(kSubSystemName)) {
    const std::string text = face->text;  // the handler may change the list
    std::int32_t position = cell.position;
    // Both parameters are addresses of locals, so the handler must copy the text and the position
    // if it needs them after returning.
    panel->OnEvent(MakeEvent(0, message, reinterpret_cast<EventParam>(text.c_str()),
                             reinterpret_cast<EventParam>(&position)));
  }
  // The highlight needs its own Hide because its link lacks LINK_ALWAYS_HIDE; the buttons and the
  // preview frame have it and go with the grid below. This happens even when no side panel was
  // found.
  if (CanvasObject* highlight = GetHighlight()) {
    highlight->Hide();
    highlight->NotifyChanged();
  }
  if (SpriteObject* preview = GetPreview()) CancelObjectEffects(preview->GetId());
  if (CanvasObject* grid = GetGrid()) {
    grid->Hide();
    grid->NotifyChanged();
  }
}

void CFacePanel::ClickAt(std::int32_t x, std::int32_t y) { Choose(x, y, FMSG_FACE_CLICKED); }
void CFacePanel::RightClickAt(std::int32_t x, std::int32_t y) { Choose(x, y, FMSG_FACE_RIGHT_CLICKED); }

// ---- events ------------------------------------------------------------------------------------

void CFacePanel::Hide() {
  if (SpriteObject* preview = GetPreview()) CancelObjectEffects(preview->GetId());
  ContentWidget::Hide();
  if (CanvasObject* grid = GetGrid()) grid->NotifyChanged();
}

void CFacePanel::PointOf(const EventRecord& record, std::int32_t& x, std::int32_t& y) const {
  const auto* state = reinterpret_cast<const InputState*>(record.param2);
  // A record without a state gives (-1, -1), which HoverAt and Choose refuse. The cast drops the
  // fraction: 130 with a left edge of 50.5 gives 79.
  x = state ? static_cast<std::int32_t>(state->x - GetLeft()) : -1;
  y = state ? static_cast<std::int32_t>(state->y - GetTop()) : -1;
}

std::uint32_t CFacePanel::OnEvent(const EventRecord& record) {
  std::int32_t x = 0, y = 0;
  switch (record.type) {
    case EV_MOUSE_LEAVE:
      if (CanvasObject* highlight = GetHighlight()) {
        highlight->Hide();
        highlight->NotifyChanged();
      }
      return 1;
    case EV_MOUSE_MOVE:
      PointOf(record, x, y);
      HoverAt(x, y);
      return 1;
    case EV_LBUTTON_DOWN:
      PointOf(record, x, y);
      ClickAt(x, y);
      return 1;
    case EV_RBUTTON_DOWN:
      PointOf(record, x, y);
      RightClickAt(x, y);
      return 1;
    case EV_FACE_PAGE_PREV:
      if (page_ > 0) --page_;
      DrawPage();
      return 1;
    case EV_FACE_PAGE_NEXT:
      // On the last page the page number stays, but DrawPage still runs and recounts, so faces
      // added since the last drawing are taken in.
      if (page_ < pageCount_ - 1) ++page_;
      DrawPage();
      return 1;
    default:
      return ContentWidget::OnEvent(record);
  }
}
