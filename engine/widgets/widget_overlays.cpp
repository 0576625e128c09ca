// The ready-made overlays every widget can raise: the message box, the
// system detail box, the system note, the system board, system notices and
// drop shadows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/memory_pool.h"
#include "engine/core/object_module.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/effect_ticks.h"
#include "engine/widgets/engine_message_box.h"
#include "engine/widgets/text_button.h"
#include "engine/widgets/widget.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr std::int32_t kFontHeight = 15;
constexpr std::int32_t kFontWeight = 400;
// The colour key of the note, board and shadow canvases.
constexpr std::uint32_t kKey = 0xFF00FF;
constexpr std::uint32_t kGreen = 0x008000;
// The note and the board are found again by these names, not by stored pointers, so all widgets of
// one engine share a single note and a single board.
constexpr const char* kNoteName = "object_systemnote";
constexpr const char* kBoardName = "object-systemboard";
// From alpha 0.0 to 1.0 this makes ten steps, about 0.3 s at the minimum interval of 30 ms.
constexpr double kFadeInStep = 0.1;

// Message box sizing.
constexpr std::int32_t kBoxStartWidth = 200;
// The height with no text at all; each line's measured height is added to it.
constexpr std::int32_t kBoxStartHeight = 70;
constexpr std::int32_t kBoxWidthStep = 50;
constexpr std::int32_t kBoxMaxWidth = 500;
constexpr std::int32_t kBoxTextMargin = 10;
constexpr double kBoxZ = 100000.0;

void UseOverlayFont(CanvasObject& canvas) { canvas.SetFont(kFontHeight, kFontWeight, kFace); }

// Keeps the bits of the setting, so the -1 of a key that is not set becomes 0xFFFFFFFF.
std::uint32_t Colour(std::int32_t setting) { return static_cast<std::uint32_t>(setting); }

// Takes the core as an argument because the note's tick is a free function with no widget of its
// own. Without a core or paint module the figure is 0.0.
double FramesPerSecond(GameCore* core) {
  auto* paint = core ? dynamic_cast<PaintModule*>(core->GetModule(MODULE_ID_PAINT)) : nullptr;
  return paint ? paint->GetFps() : 0.0;
}

// The text cut at every "\n"; a final "\n" adds no empty line.
std::vector<std::string> SplitLines(const char* text) {
  // "a\n\nb\n" gives "a", "" and "b": an empty line in the middle is kept. None and an empty text
  // give no lines.
  std::vector<std::string> lines;
  if (!text) return lines;
  const char* p = text;
  while (*p) {
    const char* end = std::strchr(p, '\n');
    if (!end) end = p + std::strlen(p);
    lines.emplace_back(p, end);
    // Steps over the newline, or stays on the terminator so that the loop ends.
    p = *end ? end + 1 : end;
  }
  return lines;
}

// The running note: once a second the engine figures are drawn again.
std::int32_t NoteRefreshTick(SceneObject* object, void*, GameCore* core, std::uint32_t) {
  auto* note = dynamic_cast<CanvasObject*>(object);
  ObjectModule* objects = note ? note->GetObjectModule() : nullptr;
  // An object that is not a canvas, or one without an object module, has nothing to draw on or
  // report, so the tick answers 1. After a normal refresh it answers 0 and the task goes on.
  if (!objects) return 1;
  // The old figures have to go first, or the new digits would be drawn over them.
  note->Clear();
  // Repeated at every refresh, so objects raised since the last one do not keep the note covered.
  note->BringToFront();
  char line[64];
  std::snprintf(line, sizeof line, "实体:%ld", static_cast<long>(objects->GetObjectCount()));
  note->DrawText(0, 0, line);
  std::snprintf(line, sizeof line, "事件:%ld", static_cast<long>(objects->GetActiveTaskCount()));
  note->DrawText(0, 20, line);
  std::snprintf(line, sizeof line, "FPS :%0.1f", FramesPerSecond(core));
  note->DrawText(0, 40, line);
  note->NotifyChanged();
  return 0;
}

}  // namespace

// ---- message box and detail box ------------------------------------------------------------

void Widget::ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                            std::int32_t countdown) {
  OpenMessageBox(text, ok, cancel, countdown);
}

EngineMessageBox* Widget::OpenMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                         std::int32_t countdown) {
  // Tested before the box is made, because registering and fading it both need the object module.
  if (!GetObjectModule()) return nullptr;
  auto* box = new EngineMessageBox;
  // Registration comes before Create: an unregistered widget has no core and reaches no module.
  RegisterObject(box);
  // 10 x 10 is a placeholder. The final size depends on the text, which can be measured only once
  // a canvas exists.
  CanvasObject* canvas = box->Create(10, 10, ok, cancel, countdown);
  if (!canvas) return box;
  TextButton* okButton = box->GetOkButton();
  TextButton* cancelButton = box->GetCancelButton();
  CanvasObject* number = box->GetCountdownCanvas();

  canvas->SetPenColor(Colour(GetIntSetting(CORE_INT_BOX_TEXT_COLOUR)), 1.0);
  // Font and margins are set before measuring, so that the text is measured the way it will be
  // drawn.
  UseOverlayFont(*canvas);
  canvas->SetTextMargins(kBoxTextMargin, kBoxTextMargin);

  const std::vector<std::string> lines = SplitLines(text);
  std::vector<std::int32_t> heights(lines.size());
  // Besides answering the total height, this refills heights for the given width. The drawing loop
  // below uses those values, so the last call has to be the one with the final width.
  auto measure = [&](std::int32_t width) {
    std::int32_t height = kBoxStartHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      heights[i] = canvas->MeasureTextHeight(lines[i].c_str(), width);
      height += heights[i];
    }
    return height;
  };
  std::int32_t width = kBoxStartWidth;
  std::int32_t height = measure(width);
  // Widens the box until it is at least as wide as high, or 500 wide. Ten lines measuring 15 each
  // give 70 + 150 = 220: at 200 the box is too narrow, at 250 it fits if the heights stay the
  // same. A long text can still end up higher than 500.
  while (width < height && width < kBoxMaxWidth) {
    width += kBoxWidthStep;
    height = measure(width);
  }

  canvas->Resize(width, height);
  // The qualified name calls SceneObject's own Resize, so the base's size is set to the same
  // values as the canvas's.
  canvas->SceneObject::Resize(width, height);
  canvas->SetClearColor(Colour(GetIntSetting(CORE_INT_BOX_BACK_COLOUR)));
  // Clear uses the colour just set and comes before the borders and text, which it would wipe out.
  canvas->Clear();
  canvas->DrawBorder(0, 2);
  canvas->DrawBorder(Colour(GetIntSetting(CORE_INT_BOX_BORDER_COLOUR)), 1);
  std::int32_t y = kBoxTextMargin;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Centred on the line's middle row; a line too wide starts at the margin.
    canvas->DrawTextCentered(width / 2, y + kFontHeight / 2, lines[i].c_str());
    // Advances by the measured height, so a line that wraps pushes the following ones down.
    y += heights[i];
  }

  const double cx = canvas->GetX();
  // Positions are centres, so this row lies 20 pixels above the bottom edge: a height of 220 puts
  // it 90 below the canvas's centre.
  const double rowY = canvas->GetY() + height / 2 - 20;
  const double right = canvas->GetRight();
  if (okButton && cancelButton) {
    // Each button's centre is moved out by half its own width plus 10, which leaves a gap of 20
    // between them whatever their widths. With widths of 60 the centres are 40 left and 40 right
    // of the middle.
    okButton->MoveTo(cx - okButton->GetWidth() / 2 - 10, rowY);
    cancelButton->MoveTo(cx + cancelButton->GetWidth() / 2 + 10, rowY);
    if (number) number->MoveTo(right - 10, okButton->GetTop() - number->GetHeight() / 2);
  } else if (okButton || cancelButton) {
    (okButton ? okButton : cancelButton)->MoveTo(cx, rowY);
    if (number) number->MoveTo(right - 10, rowY);
  } else if (number) {
    number->MoveTo(cx + number->GetHeight() / 2, rowY);
  }

  box->SetZ(kBoxZ);
  box->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  // Set before the fade starts: StartFadeEffect compares the current alpha with the target, and a
  // box shown at full alpha would flash up before the first step.
  box->SetAlpha(0.0);
  box->Show();
  box->NotifyChanged();
  StartFadeEffect(box, kFadeInStep, 1.0, GetMinEffectInterval(), nullptr);
  return box;
}

void Widget::ShowSystemDetail() {
  ObjectModule* objects = GetObjectModule();
  if (!objects) return;
  auto* box = new EngineMessageBox;
  RegisterObject(box);
  // No records and a countdown of -1 give a box without buttons or countdown. The size is fixed
  // here, so nothing is measured.
  CanvasObject* canvas = box->Create(300, 200, nullptr, nullptr, -1);
  if (!canvas) return;
  canvas->SetClearColor(kGreen);
  canvas->Clear();
  canvas->DrawBorder(0, 1);
  canvas->SetPenColor(0xFFFFFF, 1.0);
  UseOverlayFont(*canvas);
  char line[96];
  canvas->DrawText(100, 0, "<size=20>系统详情");
  // The figures are read once while the box is built. They do not change afterwards, unlike those
  // of the system note.
  std::snprintf(line, sizeof line, "实体:%d", static_cast<int>(objects->GetObjectCount()));
  canvas->DrawText(10, 20, line);
  std::snprintf(line, sizeof line, "事件:%d", static_cast<int>(objects->GetActiveTaskCount()));
  canvas->DrawText(10, 40, line);
  std::snprintf(line, sizeof line, "内存申请:%ld Byte", static_cast<long>(PoolReservedBytes));
  canvas->DrawText(10, 60, line);
  std::snprintf(line, sizeof line, "内存使用:%ld Byte", static_cast<long>(PoolUsedBytes));
  canvas->DrawText(10, 80, line);
  std::snprintf(line, sizeof line, "FPS:%.1f 帧", FramesPerSecond(GetCore()));
  canvas->DrawText(10, 100, line);
  box->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  box->SetAlpha(0.0);
  box->Show();
  box->NotifyChanged();
  StartFadeEffect(box, kFadeInStep, 1.0, GetMinEffectInterval(), nullptr);
}

// ---- system note and board -------------------------------------------------------------------

void Widget::ShowSystemNote(std::int32_t show) {
  // An object of this name that is not a canvas counts as no note. The setup below runs once;
  // later calls find the same canvas and reuse it.
  auto* note = dynamic_cast<CanvasObject*>(FindObjectByName(kNoteName));
  if (!note) {
    note = CreateCanvas(100, 100, kKey);
    if (!note) return;
    note->SetTopMost();
    note->MoveTo(50, 50);
    note->SetName(kNoteName);
    note->SetPenColor(0x0000FF, 1.0);
    UseOverlayFont(*note);
    note->NotifyChanged();
  }
  // Drops the refresh of an earlier call. Its message is queued ahead of the new task, so showing
  // the note twice leaves one refresh running, and hiding it leaves none.
  CancelObjectEffects(note->GetId());
  if (!show) {
    note->Hide();
    note->NotifyChanged();
    return;
  }
  note->BringToFront();
  note->Show();
  note->NotifyChanged();
  // Bound to the note, so the cancel above can find the task by the note's id.
  PostTask(note, 1000, &NoteRefreshTick, nullptr, 0, nullptr);
}

SceneObject* Widget::GetSystemBoard() const { return FindObjectByName(kBoardName); }

void Widget::ShowSystemBoard(const char* text, std::int32_t seconds) {
  auto* board = dynamic_cast<CanvasObject*>(GetSystemBoard());
  if (!board) {
    // A placeholder size; the board takes its real size when a text is given.
    board = CreateCanvas(10, 10, kKey);
    if (!board) return;
    board->SetTopMost();
    board->SetName(kBoardName);
    board->SetPenColor(0, 1.0);
    UseOverlayFont(*board);
    board->SetDraggable(1);
  }
  // A board shown again starts its timer afresh.
  CancelObjectEffects(board->GetId());
  // Without a text the board keeps its size and picture, and only its place, fade and timer are
  // renewed.
  if (text) {
    TextRendererFont font;
    board->GetTextState(&font);
    // Estimates the width at half the font height per byte: 20 bytes at height 15 give 150. Done
    // in 64 bits so that a very long text cannot overflow the product.
    const std::uint64_t natural = std::uint64_t{std::strlen(text)} * static_cast<std::uint32_t>(font.fontHeight) / 2;
    // The negative case is cut off before the cast, which would otherwise turn it into a huge
    // limit. In a view 800 wide, a 200-byte text estimated at 1500 is held to 400, and the board
    // becomes 420 wide.
    const auto limit = static_cast<std::uint64_t>(std::max(GetViewWidth() / 2, 0));
    const auto textWidth = static_cast<std::int32_t>(std::min(natural, limit));
    const std::int32_t width = textWidth + 20;
    // The clamp leaves room for the 20 pixels of margin, so the height stays between 20 and 65535.
    const std::int32_t height = std::clamp(board->MeasureTextHeight(text, textWidth), 0, 0xFFFF - 20) + 20;
    board->Resize(width, height);
    board->SceneObject::Resize(width, height);
    board->SetClearColor(kGreen);
    board->SetTextMargins(10, 10);
    board->Clear();
    board->DrawText(0, 10, text);
    board->DrawBorder(0, 2);
    board->DrawBorder(0xFFFFFF, 1);
  }
  board->BringToFront();
  board->Show();
  // Done at every showing, so a board the user has dragged away returns to the centre.
  board->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  board->SetAlpha(0.0);
  board->NotifyChanged();
  StartFadeEffect(board, kFadeInStep, 1.0, GetMinEffectInterval(), nullptr);
  // Below 1 second no timer is posted and the board stays until it is hidden. The seconds are
  // capped at 2147483 before the multiplication, so the milliseconds stay within 31 bits; 5 gives
  // 5000.
  if (seconds >= 1) {
    // Bound to the board, so that hiding the board stops it too.
    const effects::WaitParams wait{static_cast<std::uint32_t>(std::min(seconds, 0x7FFFFFFF / 1000)) * 1000};
    const EventRecord hide = MakeEvent(board->GetId(), EV_HIDE, 0, 0);
    // Posted directly because StartWaitEffect binds its task to no object, out of reach of
    // CancelObjectEffects. The fade runs at the same time, so its duration is part of the seconds.
    // The hide record is copied into the task and may be a local.
    PostTask(board, wait.duration, &effects::WaitTick, &wait, sizeof wait, &hide);
  }
}

void Widget::HideSystemBoard() {
  SceneObject* board = GetSystemBoard();
  if (!board) return;
  // Without this, a timer still pending could hide the board again after a later showing.
  CancelObjectEffects(board->GetId());
  board->Hide();
  board->NotifyChanged();
}

// ---- notices ---------------------------------------------------------------------------------

void Widget::SendSystemNotice(EventParam param1, EventParam param2) {
  const std::int32_t target = GetIntSetting(CORE_INT_NOTICE_OBJECT);
  const std::int32_t type = GetIntSetting(CORE_INT_NOTICE_EVENT);
  if (target <= 0 || type <= 0) return;  // not set (-1), no core (-2) or none (0)
  SendEvent(MakeEvent(static_cast<ObjectId>(target), static_cast<EventType>(type), param1, param2));
}

// ---- drop shadow -----------------------------------------------------------------------------

CanvasObject* Widget::CreateShadow(SceneObject* object) {
  const ImageFrameCursor* image = object ? object->GetImage() : nullptr;
  if (!image || !image->GetDesc()) return nullptr;
  const std::int32_t w = image->GetWidth(), h = image->GetHeight();
  if (w <= 0 || h <= 0) return nullptr;
  // One extra pixel on each side gives the blur room to spread past the image's edge.
  const std::int32_t sw = w + 2, sh = h + 2;
  CanvasObject* shadow = CreateCanvas(sw, sh, kKey);
  // The loops below write sw x sh pixels straight into the surface, so a canvas of any other size
  // is answered as it is, without being filled or linked.
  if (!shadow || shadow->GetSurfaceWidth() != sw || shadow->GetSurfaceHeight() != sh) return shadow;
  // MoveTo takes the centre. With the object's left at 100 and an image 40 wide, the centre is 122
  // and the 42 wide buffer starts at 101. Truncating keeps the shadow on whole pixels.
  shadow->MoveTo(std::trunc(object->GetLeft()) + w / 2 + 2, std::trunc(object->GetTop()) + h / 2 + 2);
  // Just below the object, so the shadow is drawn behind it, with a gap too small for other
  // objects to come between easily.
  shadow->SetZ(object->GetZ() - 0.0000001);
  if (object->IsShown()) shadow->Show();
  object->AddChild(shadow, LINK_CONTENT);

  // The image's alpha, one pixel in from the buffer's edges.
  const auto at = [sw](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x);
  };
  // Starts at 0, so the outer ring stays transparent before blurring.
  std::vector<std::uint32_t> alpha(static_cast<std::size_t>(sw) * sh, 0);
  // The image may be a frame inside a larger picture: buffer pixel (1, 1) reads the frame's
  // origin.
  const std::int32_t ox = image->GetOriginX(), oy = image->GetOriginY();
  for (std::int32_t y = 1; y <= h; ++y)
    for (std::int32_t x = 1; x <= w; ++x) alpha[at(x, y)] = image->GetPixelAlpha(ox + x - 1, oy + y - 1);

  // Summed-area table with a zero row and column in front.
  const std::size_t tw = static_cast<std::size_t>(sw) + 1;
  // Entry (Y, X) holds the sum of all alphas in rows above Y and columns left of X. The zero row
  // and column let windows at the top and left edges use the same formula as the others.
  std::vector<std::uint64_t> sum(tw * (static_cast<std::size_t>(sh) + 1), 0);
  for (std::int32_t y = 0; y < sh; ++y) {
    std::uint64_t row = 0;
    for (std::int32_t x = 0; x < sw; ++x) {
      row += alpha[at(x, y)];
      // The row's sum so far plus everything above it, so the table is built in one pass.
      sum[(y + 1) * tw + (x + 1)] = sum[y * tw + (x + 1)] + row;
    }
  }
  // Each pixel: black, its alpha the mean of the 3 x 3 window cut to the buffer.
  std::uint32_t* pixels = shadow->GetPixels();
  for (std::int32_t y = 0; y < sh; ++y) {
    const std::int32_t y0 = std::max(y - 1, 0), y1 = std::min(y + 1, sh - 1);
    for (std::int32_t x = 0; x < sw; ++x) {
      const std::int32_t x0 = std::max(x - 1, 0), x1 = std::min(x + 1, sw - 1);
      // The area up to the bottom right corner, less the part above and the part to the left; the
      // corner they share was subtracted twice and is added back.
      const std::uint64_t total = sum[(y1 + 1) * tw + (x1 + 1)] - sum[y0 * tw + (x1 + 1)] -
                                  sum[(y1 + 1) * tw + x0] + sum[y0 * tw + x0];
      // 9 pixels inside, 6 along an edge and 4 in a corner. For an opaque image of at least 3 x 3,
      // a corner holds one opaque pixel and gets 255 / 4 = 63, while the middle of an edge holds
      // three and gets 765 / 6 = 127.
      const auto count = static_cast<std::uint64_t>((x1 - x0 + 1) * (y1 - y0 + 1));
      pixels[at(x, y)] = static_cast<std::uint32_t>(total / count) << 24;
    }
  }
  // The pixels were written directly into the surface, so the image is marked as changed before
  // the object gives notice.
  shadow->GetImage()->MarkChanged();
  shadow->NotifyChanged();
  return shadow;
}
