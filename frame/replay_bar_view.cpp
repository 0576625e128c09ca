// The replay bar in the scene: its board, buttons and slider, its events,
// the hover tips, the time display and the file choice.
#include <cmath>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/file_utils.h"
#include "engine/core/sprite_object.h"
#include "engine/core/text_value.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider_bar.h"
#include "frame/replay_bar.h"
#include "port/file_chooser.h"

namespace {

constexpr std::uint32_t kBoardKey = 0xFF00FF;
constexpr std::uint32_t kTipKey = 0xFFFFFF;
constexpr std::uint32_t kBoardObjectFlag = 0x4;
constexpr std::uint32_t kButtonSpriteFlags = 4;
// Both are added to the board's z, so the tip lies farther from the board than the buttons and
// slider do.
constexpr double kPartZ = 0.01;
constexpr double kTipZ = 0.1;
constexpr double kEdgeInset = 30;
constexpr double kButtonGap = 15;
constexpr double kSliderGap = 10;
constexpr std::int32_t kTipHeight = 18;
constexpr std::int32_t kTipFontSize = 12;
constexpr std::int32_t kTimeFontSize = 10;
constexpr std::uint32_t kTimeColour = 0xFFFFFF;

template <typename T>
T* Typed(SceneObject* object, std::uint32_t type) {
  // The type tag is checked before the cast, so a missing object or one of another type gives
  // null.
  return object && object->GetType() == type ? static_cast<T*>(object) : nullptr;
}

// A content widget reports its content's z but moves its own: ZBy moves
// both by the same step, so the shown z lands where it is asked.
void PlaceZ(SceneObject* object, double z) { object->ZBy(z - object->GetZ()); }

ImageInfo Frame(Widget& widget, const char* name, std::int32_t frame) {
  ImageInfo info;
  widget.GetImageInfo(&info, name, frame);
  return info;
}

}  // namespace

// ---- parts ---------------------------------------------------------------------------------------

Button* CReplayBar::FindButton(ObjectId id) const {
  // An id of 0 means the part was not made yet. The lookup is repeated at each use, so callers
  // must be ready for null.
  return id ? Typed<Button>(FindObjectById(id), OBJTYPE_BUTTON) : nullptr;
}
Button* CReplayBar::GetPlayButton() const { return FindButton(m_pBtnPlay); }
Button* CReplayBar::GetResetButton() const { return FindButton(m_pBtnReset); }
Button* CReplayBar::GetStepBackButton() const { return FindButton(m_pBtnPrevStep); }
Button* CReplayBar::GetStepForwardButton() const { return FindButton(m_pBtnNextStep); }
Button* CReplayBar::GetOpenFileButton() const { return FindButton(m_pBtnOpenFile); }
SliderBar* CReplayBar::GetSlider() const {
  // OBJTYPE_WIDGET does not name a slider in particular; the cast relies on m_pSlider holding only
  // the id that OnCreated stores.
  return m_pSlider ? Typed<SliderBar>(FindObjectById(m_pSlider), OBJTYPE_WIDGET) : nullptr;
}
CanvasObject* CReplayBar::GetBoard() const {
  return boardId_ ? Typed<CanvasObject>(FindObjectById(boardId_), OBJTYPE_CANVAS) : nullptr;
}
CanvasObject* CReplayBar::GetTipCanvas() const {
  return m_pTipCanvas ? Typed<CanvasObject>(FindObjectById(m_pTipCanvas), OBJTYPE_CANVAS) : nullptr;
}

void CReplayBar::SetPlayImage(const char* name) {
  if (Button* play = GetPlayButton()) {
    // Only the picture changes. The button sends REPLAY_EV_TOGGLE_PLAY in both states, and
    // TogglePlay decides what it means.
    play->SetImage(Frame(*this, name, 0), 0);
    play->NotifyChanged();
  }
}

Button* CReplayBar::MakeButton(const char* image, EventType click, double x, double y) {
  // The board is used below without a test, so boardId_ must be set before the first button is
  // made.
  CanvasObject* board = GetBoard();
  auto* button = new Button;
  RegisterObject(button);
  const ImageInfo info = Frame(*this, image, 0);
  // The click is addressed to the bar's own id and arrives in OnEvent.
  const EventRecord record = MakeEvent(GetId(), click, 0, 0);
  button->Create(&info, &record, 0, kButtonSpriteFlags);
  PlaceZ(button, board->GetZ() + kPartZ);
  button->MoveTo(x, y);
  // The hover events carry the button's id as their first parameter, which is how ShowTip knows
  // which label to show.
  button->Subscribe(EV_MOUSE_HOVER, MakeEvent(GetId(), REPLAY_EV_SHOW_TIP, button->GetId(), 0));
  button->Subscribe(EV_MOUSE_HOVER_END, MakeEvent(GetId(), REPLAY_EV_HIDE_TIP, button->GetId(), 0));
  board->AddChild(button, LINK_CONTENT);
  return button;
}

// ---- construction --------------------------------------------------------------------------------

void CReplayBar::OnCreated() {
  const ImageInfo picture = Frame(*this, "Rep_bitBoard", 0);
  // A picture without a size still gives a canvas of at least 1 by 1.
  CanvasObject* board = CreateCanvas(std::max(picture.width, 1), std::max(picture.height, 1), kBoardKey);
  // Without a board no parts are made; their ids stay 0 and the getters return null.
  if (!board) return;
  boardId_ = board->GetId();
  SetContent(board, LINK_CONTENT);
  board->SetDraggable(1);
  board->AddFlags(kBoardObjectFlag);

  const double y = board->GetY();
  // The buttons run from left to right, each placed from the right edge of the one before: if that
  // edge is at 60, the next goes to 75. They must be created in this order.
  Button* play = MakeButton("Rep_btnPlay", REPLAY_EV_TOGGLE_PLAY, board->GetLeft() + kEdgeInset, y);
  m_pBtnPlay = play->GetId();
  Button* reset = MakeButton("Rep_btnReset", REPLAY_EV_RESET, play->GetRight() + kButtonGap, y);
  m_pBtnReset = reset->GetId();
  Button* back = MakeButton("Rep_btnPreStep", REPLAY_EV_STEP_BACK, reset->GetRight() + kButtonGap, y);
  m_pBtnPrevStep = back->GetId();
  Button* next = MakeButton("Rep_btnNextStep", REPLAY_EV_STEP_FORWARD, back->GetRight() + kButtonGap, y);
  m_pBtnNextStep = next->GetId();

  auto* slider = new SliderBar;
  RegisterObject(slider);
  slider->Create(Frame(*this, "Rep_Rrogressbar", 0), Frame(*this, "Rep_Rrogressbar", 1), 0);
  // The slider routes presses on its bar to its target only once it has a
  // thumb: an invisible one makes the bar its target, so a press seeks.
  slider->CreateThumb(ImageInfo{}, GetId());
  // MoveTo takes the centre, so half the width is added to keep the gap at the left edge. With the
  // last button ending at 200 and a slider 100 wide, the centre is 260 and the left edge 210.
  slider->MoveTo(next->GetRight() + kSliderGap + slider->GetWidth() / 2, y);
  PlaceZ(slider, board->GetZ() + kPartZ);
  board->AddChild(slider, LINK_CONTENT);
  m_pSlider = slider->GetId();

  // Placed from the board's right edge, so the slider's width does not move it.
  Button* open = MakeButton("Rep_btnOpenFile", REPLAY_EV_OPEN_FILE, board->GetRight() - kEdgeInset, y);
  m_pBtnOpenFile = open->GetId();

  // With no replay loaded this disables play, reset and both steps. The open button is left out of
  // UpdateButtons and so stays usable.
  UpdateButtons();
  DrawBoard();
}

// ---- events --------------------------------------------------------------------------------------

std::uint32_t CReplayBar::OnEvent(const EventRecord& record) {
  // Cases that break go on to DrawBoard, which refreshes the time display; the tip cases return
  // early because they leave the board as it is.
  switch (record.type) {
    case REPLAY_EV_TOGGLE_PLAY:
      TogglePlay();
      break;
    case REPLAY_EV_PLAY_TICK:
      // A wait that ended in the same update as a stop plays nothing.
      m_qwTickTask = 0;
      if (m_bPlaying) OnPlayTick();
      break;
    case REPLAY_EV_RESET:
      ResetPlayback();
      break;
    case REPLAY_EV_STEP_BACK:
      StepBackward();
      break;
    case REPLAY_EV_STEP_FORWARD:
      StepForward();
      break;
    case REPLAY_EV_OPEN_FILE:
      ChooseReplayFile();
      break;
    // A position report redraws the time but does not seek; only EV_SLIDER_CHANGED moves the
    // playback.
    case EV_SCROLL_POSITION:
      break;
    case EV_SLIDER_CHANGED:
      // The parameter carries the address of a double, so 0 means there is no position to read.
      if (IsLoaded() && record.param1 != 0) {
        const double position = *FromParam<const double>(record.param1);
        // The position is a fraction of the game length: 0.25 of 120000 seeks to 30000. The test
        // below turns a negative result into 0 before the unsigned cast.
        const double target = std::trunc(static_cast<double>(GetHeader().gameLength) * position);
        SeekTime(target > 0 ? static_cast<std::uint32_t>(target) : 0);
      }
      break;
    case REPLAY_EV_SHOW_TIP:
      ShowTip(static_cast<ObjectId>(record.param1));
      return 1;
    case REPLAY_EV_HIDE_TIP:
      if (CanvasObject* tip = GetTipCanvas()) {
        tip->Hide();
        tip->NotifyChanged();
      }
      return 1;
    default:
      return ContentWidget::OnEvent(record);
  }
  DrawBoard();
  return 1;
}

// ---- drawing -------------------------------------------------------------------------------------

void CReplayBar::DrawBoard() {
  CanvasObject* board = GetBoard();
  if (!board) return;
  board->Clear();
  const ImageInfo picture = Frame(*this, "Rep_bitBoard", 0);
  // Without picture data the board stays cleared, and the time is still drawn.
  if (picture.desc) board->DrawImage(picture, 0, 0, picture.width, picture.height, 0.0, 1.0);
  SliderBar* slider = GetSlider();
  if (IsLoaded() && slider) {
    const std::uint32_t total = GetHeader().gameLength;
    // The shown time comes from the slider and not from the played time, so it agrees with where
    // the slider stands.
    const double current = std::trunc(slider->GetPosition() * total);
    const std::string text = FormatDuration(current > 0 ? static_cast<std::uint32_t>(current) : 0) + "/" +
                             FormatDuration(total);
    board->SetFont(kTimeFontSize, 400, "宋体");
    board->SetPenColor(kTimeColour, 1.0);
    // Aligns the text to the slider's right edge, counting 5 units a character, in coordinates
    // relative to the board. An edge 300 from the board's left and a text of 11 characters give
    // 245.
    const auto x = static_cast<std::int32_t>(
        std::trunc(slider->GetRight() - board->GetLeft() - 5.0 * static_cast<double>(text.size())));
    const auto y = static_cast<std::int32_t>(std::trunc(slider->GetBottom() - board->GetTop()));
    board->DrawText(x, y, text.c_str());
  }
  board->NotifyChanged();
}

void CReplayBar::ShowTip(ObjectId id) {
  const char* text = nullptr;
  if (id == 0) return;
  if (id == m_pBtnPlay) text = "播放";
  else if (id == m_pBtnReset) text = "停止";
  else if (id == m_pBtnPrevStep) text = "上一步";
  else if (id == m_pBtnNextStep) text = "下一步";
  else if (id == m_pBtnOpenFile) text = "选择录像";
  SceneObject* button = FindObjectById(id);
  // An id that is none of the five buttons has no label and shows nothing.
  if (!text || !button) return;
  CanvasObject* tip = GetTipCanvas();
  // The canvas is made at the first hover and kept by id; later hovers resize and redraw it, and
  // the end of a hover only hides it.
  if (!tip) {
    CanvasObject* board = GetBoard();
    tip = CreateCanvas(10, 10, kTipKey);
    if (!tip) return;
    m_pTipCanvas = tip->GetId();
    PlaceZ(tip, (board ? board->GetZ() : GetZ()) + kTipZ);
    tip->SetFont(kTipFontSize, 400, "宋体");
  }
  // The width follows the bytes of the label, not its characters. Two Chinese characters in UTF-8
  // are 6 bytes, which gives 42.
  const auto width = static_cast<std::int32_t>(6 * std::strlen(text) + 6);
  tip->Clear();
  tip->Resize(width, kTipHeight);
  // The qualified call runs the base class version, past any override in CanvasObject.
  tip->SceneObject::Resize(width, kTipHeight);
  tip->Clear();
  tip->DrawText(3, 3, text);
  tip->Show();
  // With a height of 18 the vertical position comes to the bar's top minus 9 plus 10, so top plus
  // 1.
  tip->MoveTo(button->GetRight(), GetTop() - kTipHeight / 2.0 + 10);
  tip->DrawBorder(0, 1);
  tip->NotifyChanged();
}

// ---- choosing a file -----------------------------------------------------------------------------

void CReplayBar::ChooseReplayFile() {
  port::OpenFileRequest request;
  request.folder = GetExePath("replays/");
  request.fileName = "Replay Name";
  request.filterName = "Rep file(*.zvrep)";
  request.pattern = "*.zvrep";
  std::optional<std::string> chosen = port::ChooseFileToOpen(request);
  // A cancelled dialog leaves the loaded replay and its position untouched.
  if (!chosen || chosen->empty()) return;
  // The default extension, as the dialog adds it to a name without one.
  if (GetFileExtLower(*chosen).empty()) *chosen += ".zvrep";
  // The result can be ignored here: a refused file has already updated the buttons, and OnEvent
  // redraws the board afterwards in either case.
  OpenReplayFile(*chosen);
}
