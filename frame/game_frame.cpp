/*
 * Runs the frame scene around the table view and the side panel: it builds the borders and window
 * buttons, lays everything out, opens boxes and steers the window. OnCreated makes the widgets
 * once, and Build later recomputes their places from the view size. Buttons and boxes made here
 * carry event records addressed to this scene, so a click comes back through OnEvent, which calls
 * the connection, the application or the window. Widgets can be missing when an image or a
 * registration fails, which is why their pointers are tested before use. Boxes share one counter
 * setting that decides which lies on top.
 */
#include "frame/game_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "frame/notice_body.h"
#include "frame/player_detail.h"
#include "frame/quit_rules.h"
#include "frame/request_boxes.h"
#include "frame/system_info_box.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "frame/frame_messages.h"
#include "frame/game_frame_app.h"
#include "platform/game_connection.h"
#include "platform/ksl_log.h"
#include "platform/lobby_link.h"
#include "port/clock.h"
#include "port/window.h"

namespace {

constexpr std::int32_t kMarginLeft = 4;
constexpr std::int32_t kMarginTop = 25;
constexpr std::int32_t kMarginRight = 4;
constexpr std::int32_t kMarginBottom = 4;
// The side panel folds below this width: a window 800 wide folds it, one 801 wide does not.
constexpr std::int32_t kNarrowWidth = 801;
// From this work area width on, the restored window is 1050 wide instead of 800 and the maximised
// side panel has a fixed width.
constexpr std::int32_t kWideWorkArea = 1280;
constexpr std::int32_t kRestoredSidePanel = 250;
constexpr std::uint32_t kTitleLink = 0x1980A3;
// How long the sign-up and withdraw buttons stay disabled after a click.
constexpr std::uint32_t kSignUpDisableMs = 5000;
constexpr std::uint32_t kFeeLabelLink = 0x180A3;

// The size test matters as much as the descriptor: the tiling loops step by width and height, and
// a zero step would never end.
bool Exists(const ImageInfo& info) { return info.desc != nullptr && info.width > 0 && info.height > 0; }

}  // namespace

// ---- construction and creation ------------------------------------------------------

CGameFrame::CGameFrame(CGameFrameApp& app) : app_(app) {
  // Relies on m_bWindowMaximized having its initial value already, since that flag picks the
  // width. The qualified call makes plain that no derived version can run during construction.
  m_nSidePanelWidth = m_nSidePanelShown = CGameFrame::GetDefaultSidePanelWidth();
}

CGameFrame::~CGameFrame() = default;

// The order counts: skins are loaded before any image is looked up, and the bars are made before
// CreateTableBackground draws on them. Outside a match the method ends early and the match widgets
// stay null.
void CGameFrame::OnCreated() {
  SetName("GameFrame");
  LoadSkinPackages();
  InitLayoutSettings();
  CreateFrameButtons();
  CreateTableBackground();
  OnChromeCreated();
  if (!app_.IsMatch()) return;
  ImageInfo info;
  if (Exists(*GetImageInfo(&info, "animation_WaitArrangeTable", 0))) {
    m_pWaitAnimation = CreateSprite(&info);
    if (m_pWaitAnimation) m_pWaitAnimation->SetTopMost();
  }
  m_pEventQueue = new EventQueueRunner;
  RegisterObject(m_pEventQueue);
  // An object that failed to register does not belong to the scene, so it has to be deleted here.
  // The same pattern recurs wherever this class makes a widget and checks its registration.
  if (!m_pEventQueue->IsRegistered()) {
    delete m_pEventQueue;
    m_pEventQueue = nullptr;
  }
  // The countdown and fee labels are made only if the match is still waiting at creation; the
  // sign-up and give-up buttons are tried in every match.
  const bool waiting = app_.IsMatchWaiting();
  if (waiting) m_pCountdownLabel = MakeMatchLabel("比赛倒计时:天时分秒小", "word_waitmatchstart");
  m_pBtnSignUp = MakeFrameButton("btn_signup", FMSG_SIGN_UP);
  m_pBtnGiveUp = MakeFrameButton("btn_giveup", FMSG_WITHDRAW);
  if (waiting && m_pBtnSignUp) {
    m_pFeeLabel = MakeMatchLabel("比赛倒计时:天时分秒小报名费银两珑贝", "word_waitmatchstart");
    // The fee label becomes a child of the sign-up button; PlaceMatchWidgets places the button and
    // has no line for the label.
    if (m_pFeeLabel) m_pBtnSignUp->AddChild(m_pFeeLabel, kFeeLabelLink);
  }
  m_pRoundLabel = MakeMatchLabel("定局淘汰第轮", "word_washturn");
  m_pRestTablesLabel = MakeMatchLabel("还有桌游戏中前名晋级，", "word_resttable");
  if (m_pRestTablesLabel && m_pWaitAnimation)
    m_pRestTablesLabel->MoveTo(m_pWaitAnimation->GetX(),
                               m_pWaitAnimation->GetTop() - m_pRestTablesLabel->GetHeight() / 2 - 10);
  // Comes last because it places only those widgets that exist by now.
  PlaceMatchWidgets();
}

// Makes a label whose words and digits are drawn from two images: the caller's string lists the
// characters of the word image, and the ten digits share one image. Returns null when registration
// fails, which the callers accept.
ImageTextLabel* CGameFrame::MakeMatchLabel(const char* characters, const char* wordImage) {
  auto* label = new ImageTextLabel;
  RegisterObject(label);
  if (!label->IsRegistered()) {
    delete label;
    return nullptr;
  }
  label->Create(40, 42, 18);
  label->SetGlyphImage(characters, wordImage);
  label->SetGlyphImage("0123456789", "digit_waitmatchstart");
  return label;
}

void CGameFrame::InitLayoutSettings() {
  SetIntSetting(50007, 28);
  SetIntSetting(50009, 26);
  SetIntSetting(50010, 70);
  SetIntSetting(50008, 22);
  ImageInfo info;
  const char* name = GetStringSetting(27);
  // The name can be null or empty, so both are tested before the lookup. The height is read only
  // after the lookup found an image; otherwise the setting is 0.
  SetIntSetting(50011, name && *name && GetImageInfo(&info, name, 0)->desc ? info.height : 0);
  // OpenSystemBox adds one before use, so the first box after this gets count 2.
  SetIntSetting(kBoxCounterSetting, 1);
}

// Returns null when the skin lacks the image or the button cannot be registered. The click event
// is addressed to this scene, so OnEvent needs a case for each type passed in here. The button is
// named after its image.
Button* CGameFrame::MakeFrameButton(const char* image, EventType click) {
  ImageInfo info;
  if (!Exists(*GetImageInfo(&info, image, 0))) return nullptr;  // a game without that button
  auto* button = new Button;
  RegisterObject(button);
  if (!button->IsRegistered()) {
    delete button;
    return nullptr;
  }
  const EventRecord record = MakeEvent(GetId(), click, 0, 0);
  button->Create(&info, &record, 0, 0);
  button->SetSound(1, "SndTouchButton");
  button->SetSound(2, "SndHitButton");
  button->SetName(image);
  button->Show();
  return button;
}

void CGameFrame::CreateFrameButtons() {
  // Canvases, buttons and the splitter are made once; a repeated call only checks again whether
  // the panel must fold.
  if (!chromeMade_) {
    chromeMade_ = true;
    ImageInfo info;
    // Each lookup overwrites info, so a size has to be taken before the next image is asked for.
    // Missing images fall back to default sizes.
    const bool hasTop = Exists(*GetImageInfo(&info, "Frame_Top", 0));
    m_nTopHeight = hasTop ? info.height : kDefaultTopHeight;
    const bool hasLeft = Exists(*GetImageInfo(&info, "Frame_Left", 0));
    m_nSideWidth = hasLeft ? info.width : kDefaultSideWidth;
    const bool hasRight = Exists(*GetImageInfo(&info, "Frame_Right", 0));
    const std::int32_t rightWidth = hasRight ? info.width : kDefaultSideWidth;
    const bool hasBottom = Exists(*GetImageInfo(&info, "Frame_Bottom", 0));
    m_nBottomHeight = hasBottom ? info.height : kDefaultBottomHeight;
    // The view may have no size yet, and a canvas needs at least one pixel. The CreateFrame
    // methods resize the bars to the real view later.
    const std::int32_t w = std::max(1, GetViewWidth()), h = std::max(1, GetViewHeight());
    auto key = [](bool exists) { return exists ? kImageColourKey : kMissingColourKey; };
    m_pFrameTop = CreateCanvas(w, m_nTopHeight, key(hasTop));
    m_pFrameLeft = CreateCanvas(m_nSideWidth, h, key(hasLeft));
    m_pFrameRight = CreateCanvas(rightWidth, h, key(hasRight));
    m_pFrameBottom = CreateCanvas(w, m_nBottomHeight, key(hasBottom));
    if (m_pFrameTop) {
      // The top bar stands in for a window caption: double click toggles the maximised state and
      // dragging moves the window.
      m_pFrameTop->SubscribeTo(EV_LBUTTON_DBLCLK, GetId(), FEV_TOGGLE_MAXIMIZE, 0, 0);
      m_pFrameTop->SubscribeTo(EV_LBUTTON_DRAG, GetId(), FEV_DRAG_MOVE, 0, 0);
      m_pFrameTop->SubscribeTo(EV_LBUTTON_DOWN, GetId(), FEV_DRAG_BEGIN, 0, 0);
      m_pFrameTop->SubscribeTo(EV_LBUTTON_UP, GetId(), FEV_DRAG_END, 0, 0);
      // Losing the focus ends a drag just as releasing the button does; otherwise the start point
      // would stay set and later drag events would go on moving the window.
      m_pFrameTop->SubscribeTo(EV_FOCUS_LOST, GetId(), FEV_DRAG_END, 0, 0);
    }
    m_pBtnClose = MakeFrameButton("btnFrameClose", FEV_CLOSE);
    m_pBtnMax = MakeFrameButton("btnFrameFit", FEV_TOGGLE_MAXIMIZE);
    m_pBtnMin = MakeFrameButton("btnFrameMin", FEV_MINIMIZE);
    m_pBtnSet = MakeFrameButton("btnSet2", FEV_SETTINGS);
    m_pBtnHelp = MakeFrameButton("btnHelp2", FEV_HELP);
    m_pBtnShop = MakeFrameButton("btnShop2", FEV_SHOP);
    m_pSplitter = CreateSplitter();
  }
  CollapseWhenNarrow(WorkArea().right - WorkArea().left);
}

// Folds the panel but never unfolds it, so widening the window leaves the user's fold alone. The
// shown width becomes 0 while m_nSidePanelWidth keeps the width to come back to.
void CGameFrame::CollapseWhenNarrow(std::int32_t width) {
  if (width < kNarrowWidth && m_pSplitter && !m_pSplitter->IsCollapsed()) {
    m_pSplitter->SetCollapsed(true);
    m_nSidePanelShown = 0;
  }
}

// ---- chrome ---------------------------------------------------------------------------

void CGameFrame::TileTablePattern() {
  ImageInfo info;
  const std::int32_t w = GetViewWidth(), h = GetViewHeight();
  // The last tile may run past the edge: a 300 wide pattern in a 1000 wide view is drawn at 0,
  // 300, 600 and 900.
  if (Exists(*GetImageInfo(&info, "TablePatten", 0)))
    for (std::int32_t y = 0; y < h; y += info.height)
      for (std::int32_t x = 0; x < w; x += info.width) DrawImage(info, x, y, info.width, info.height, 0);
}

// Paints from back to front: the pattern over the whole view, then the halo and corners on the
// table area, then the bars. The table area must be set before this runs, because the halo, the
// corners and the splitter take their places from it.
void CGameFrame::CreateTableBackground() {
  ImageInfo info;
  TileTablePattern();
  if (m_pMainGame) {
    WidgetArea area;
    GetMainGameScreenRect(&area);
    const std::int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    if (Exists(*GetImageInfo(&info, "TableHalo", 0))) {
      // The halo stays square and centred: in a 900 by 600 area it is 600 wide and starts 150 from
      // the left.
      const std::int32_t side = std::min(aw, ah);
      DrawImage(info, area.left + (aw - side) / 2, area.top + (ah - side) / 2, side, side, 0);
    }
    if (Exists(*GetImageInfo(&info, "TableCornerLT", 0)))
      DrawImage(info, area.left, area.top, info.width, info.height, 0);
    if (Exists(*GetImageInfo(&info, "TableCornerRT", 0)))
      DrawImage(info, area.right - info.width, area.top, info.width, info.height, 0);
    if (Exists(*GetImageInfo(&info, "TableCornerLB", 0)))
      DrawImage(info, area.left, area.bottom - info.height, info.width, info.height, 0);
    if (Exists(*GetImageInfo(&info, "TableCornerRB", 0)))
      DrawImage(info, area.right - info.width, area.bottom - info.height, info.width, info.height, 0);
  }
  CreateFrameTop();
  CreateFrameLeft();
  CreateFrameRight();
  CreateFrameBottom();
  CreateSplitterBar();
}

void CGameFrame::CreateFrameTop() {
  if (!m_pFrameTop) return;
  // The middle line is rounded up, so a bar 25 high has its buttons centred at 13.
  const std::int32_t w = GetViewWidth(), t = m_nTopHeight, m = (t + 1) / 2;
  if (w <= 0) return;
  // The surface is resized and cleared before drawing, so nothing of the old width remains.
  m_pFrameTop->Resize(w, t);
  m_pFrameTop->Clear();
  ImageInfo info;
  if (Exists(*GetImageInfo(&info, "Frame_Top", 0)))
    for (std::int32_t x = 0; x < m_pFrameTop->GetSurfaceWidth(); x += info.width)
      m_pFrameTop->DrawImage(info, x, 0, -1, -1, 0, 1.0);
  if (Exists(*GetImageInfo(&info, "FramePatternLeft", 0))) m_pFrameTop->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
  if (Exists(*GetImageInfo(&info, "FramePatternRight", 0)))
    m_pFrameTop->DrawImage(info, w - info.width, 0, -1, -1, 0, 1.0);
  if (Exists(*GetImageInfo(&info, "FramePatternMiddle", 0)))
    m_pFrameTop->DrawImage(info, w / 2 - info.width / 2, 0, -1, -1, 0, 1.0);
  m_pFrameTop->SetZ(kTopZ);
  // Positions are centres, not corners: half the width and half the height put the bar flush with
  // the top left of the view.
  m_pFrameTop->MoveTo(w / 2.0, m);
  m_pFrameTop->Show();
  m_pFrameTop->NotifyChanged();

  // The window buttons, right to left, edge to edge.
  double right = w - 4;
  // A button the skin lacks takes no room and the next one closes up. With w 800 and buttons 20
  // wide, the first centre is at 786 and the next at 766.
  for (Button* button : {m_pBtnClose, m_pBtnMax, m_pBtnMin, m_pBtnHelp, m_pBtnSet, m_pBtnShop}) {
    if (!button) continue;
    const double bw = button->GetWidth();
    button->MoveTo(right - bw / 2, m);
    button->SetZ(kTopZ + 1);
    button->NotifyChanged();
    right -= bw;
  }

  // The caption is drawn on the first call only, so its text, colour and icon stay as they were
  // then; later calls just move it.
  if (!m_pTitle) {
    m_pTitle = CreateCanvas(200, t, kImageColourKey);
    if (!m_pTitle) return;
    m_pTitle->SetFont(12, 400, "宋体");
    m_pTitle->SetPenColor(app_.GetTitleTextColor(), 1.0);
    std::int32_t iconWidth = 0;
    if (Exists(*GetImageInfo(&info, "GameIcon", 0))) {
      m_pTitle->DrawImage(info, 10, (t + 1) / 2 - info.height / 2, -1, -1, 0, 1.0);
      iconWidth = info.width;
    }
    m_pTitle->DrawText(iconWidth + 15, m - 7, app_.GetCommandLineText().c_str());
    m_pTitle->MoveTo(m_pTitle->GetWidth() / 2, m_pFrameTop->GetY());
    // A tiny step puts the caption above the bar and still below the window buttons, which lie a
    // whole unit higher.
    m_pTitle->SetZ(m_pFrameTop->GetZ() + 1e-7);
    m_pFrameTop->AddChild(m_pTitle, kTitleLink);
    m_pTitle->Show();
  }
  // Keeps the caption at the bar's left end after the bar has been resized and centred anew.
  m_pTitle->MoveTo(m_pFrameTop->GetLeft() + m_pTitle->GetWidth() / 2, m_pTitle->GetY());
  m_pTitle->NotifyChanged();
}

void CGameFrame::CreateFrameLeft() {
  const std::int32_t h = GetViewHeight();
  if (!m_pFrameLeft || h <= 0) return;
  // The width stays the one chosen at creation; only the height follows the view.
  const std::int32_t width = m_pFrameLeft->GetSurfaceWidth();
  m_pFrameLeft->Resize(width, h);
  m_pFrameLeft->Clear();
  ImageInfo info;
  if (Exists(*GetImageInfo(&info, "Frame_Left", 0))) m_pFrameLeft->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
  m_pFrameLeft->SetZ(kSideZ);
  m_pFrameLeft->MoveTo(width / 2.0, h / 2.0);
  m_pFrameLeft->Show();
  m_pFrameLeft->NotifyChanged();
}

void CGameFrame::CreateFrameRight() {
  const std::int32_t w = GetViewWidth(), h = GetViewHeight();
  if (!m_pFrameRight || h <= 0) return;
  const std::int32_t width = m_pFrameRight->GetSurfaceWidth();
  m_pFrameRight->Resize(width, h);
  m_pFrameRight->Clear();
  ImageInfo info;
  if (Exists(*GetImageInfo(&info, "Frame_Right", 0))) m_pFrameRight->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
  m_pFrameRight->SetZ(kSideZ);
  // Half the width in from the view's edge, computed in doubles so that an odd width still ends
  // exactly at the edge: 5 wide in an 800 view gives 797.5.
  m_pFrameRight->MoveTo(w - width / 2.0, h / 2.0);
  m_pFrameRight->Show();
  m_pFrameRight->NotifyChanged();
}

void CGameFrame::CreateFrameBottom() {
  const std::int32_t w = GetViewWidth(), h = GetViewHeight(), b = m_nBottomHeight;
  if (!m_pFrameBottom || w <= 0) return;
  m_pFrameBottom->Resize(w, b);
  m_pFrameBottom->Clear();
  ImageInfo info;
  if (Exists(*GetImageInfo(&info, "Frame_Bottom", 0))) m_pFrameBottom->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
  // The side images are drawn over both ends so that the side borders run on into the corners.
  // They stop one row short of the bottom, and a strip one pixel high has no room for them.
  if (b - 1 > 0) {
    if (Exists(*GetImageInfo(&info, "Frame_Left", 0))) m_pFrameBottom->DrawImage(info, 0, 0, info.width, b - 1, 0, 1.0);
    if (Exists(*GetImageInfo(&info, "Frame_Right", 0)))
      m_pFrameBottom->DrawImage(info, w - info.width, 0, info.width, b - 1, 0, 1.0);
  }
  m_pFrameBottom->SetZ(kBottomZ);
  m_pFrameBottom->MoveTo(w / 2.0, h - b / 2.0);
  m_pFrameBottom->Show();
  m_pFrameBottom->NotifyChanged();
}

void CGameFrame::CreateSplitterBar() {
  if (!m_pSplitter) return;
  WidgetArea area;
  GetMainGameScreenRect(&area);
  // The bar stands at the table view's right edge, so the table's area has to be current.
  m_pSplitter->Place(area.right, area.top, area.bottom);
}

// Takes the object as the table view: keeps the pointer, gives it the name by which it can be
// found and registers it unless that was done before. Null just clears the pointer.
void CGameFrame::GetMainGameName(SceneObject* object) {
  m_pMainGame = object;
  if (!object) return;
  object->SetName("MainGame");
  if (!object->IsRegistered()) RegisterObject(object);
}

// Does the same for the side panel.
void CGameFrame::GetSubSystemName(SceneObject* object) {
  m_pSubSystem = object;
  if (!object) return;
  object->SetName("SubSystem");
  if (!object->IsRegistered()) RegisterObject(object);
}

std::int32_t CGameFrame::GetDefaultSidePanelWidth() {
  if (m_bWindowMaximized == 0) return kRestoredSidePanel;
  const port::Rect area = WorkArea();
  const std::int32_t width = area.right - area.left;
  // The fraction applies below the wide limit and never goes under the restored width: a work area
  // of 1152 gives 256, while 1024 would give 227 and so gets 250.
  return std::max(kRestoredSidePanel, width >= kWideWorkArea ? 282 : width * 2 / 9);
}

// ---- layout -----------------------------------------------------------------------------

void CGameFrame::SetSidePanelWidth(std::int32_t width) {
  // Zero or a negative width hides the panel but leaves the remembered width untouched for when it
  // is shown again.
  m_nSidePanelShown = width > 0 ? width : 0;
  if (width > 0) m_nSidePanelWidth = width;
}

void CGameFrame::Build() {
  const std::int32_t w = GetViewWidth(), h = GetViewHeight();
  // A view without a size, as in a minimised window, keeps its last layout.
  if (w <= 0 || h <= 0) return;
  // The advert browser is its own window over the scene: out of the way while
  // everything moves.
  auto* advert = dynamic_cast<FrameAdvertBar*>(FindObjectByName(FrameAdvertBar::kName));
  // Remembered so that the browser is brought back at the end only if its tab was the active one.
  const bool browserShown = advert && advert->IsAdvertTab();
  if (browserShown) advert->HideBrowser();
  const bool collapsed = m_pSplitter && m_pSplitter->IsCollapsed();
  const std::int32_t splitterWidth = m_pSplitter ? m_pSplitter->GetBarWidth() : 0;
  // A folded panel keeps its full width but starts at the view's right edge, out of sight.
  // Otherwise, with a view 1050 wide and 250 shown, it starts at 796.
  const std::int32_t sideLeft = collapsed ? w : w - m_nSidePanelShown - kMarginRight;
  if (auto* side = dynamic_cast<AreaWidget*>(m_pSubSystem))
    side->SetArea(WidgetArea{sideLeft, kMarginTop, sideLeft + m_nSidePanelWidth, h - kMarginBottom});
  // The table ends where the splitter begins. Folded, the right margin takes the place of the
  // panel: a view 1050 wide ends the table at 1046 less the splitter's width.
  const std::int32_t right = (collapsed ? w - kMarginRight : sideLeft) - splitterWidth;
  if (auto* table = dynamic_cast<AreaWidget*>(m_pMainGame))
    table->SetArea(WidgetArea{kMarginLeft, kMarginTop, right, h - kMarginBottom});
  // Both areas are set by now, which the background and the match widgets depend on.
  CreateTableBackground();
  PlaceMatchWidgets();
  if (browserShown) advert->ShowBrowser();
}

void CGameFrame::PlaceMatchWidgets() {
  WidgetArea area;
  GetMainGameScreenRect(&area);
  const double x0 = area.left, y0 = area.top, w = area.right - area.left, h = area.bottom - area.top;
  const double cx = x0 + w / 2;
  if (m_pWaitAnimation) {
    // The animation moves first, because the label's place is measured from the animation's new
    // top.
    m_pWaitAnimation->MoveTo(cx, y0 + h / 2);
    if (m_pRestTablesLabel)
      m_pRestTablesLabel->MoveTo(cx, m_pWaitAnimation->GetTop() - m_pRestTablesLabel->GetHeight() / 2 - 5);
  }
  if (m_pCountdownLabel) m_pCountdownLabel->MoveTo(cx, y0 + h / 2);
  if (m_pRoundLabel) m_pRoundLabel->MoveTo(cx, y0 + h / 2);
  // The give-up button sits in the table's bottom left corner, the sign-up button two thirds of
  // the way down the middle.
  if (m_pBtnGiveUp) m_pBtnGiveUp->MoveTo(x0 + m_pBtnGiveUp->GetWidth() / 2, y0 + h - m_pBtnGiveUp->GetHeight() / 2);
  if (m_pBtnSignUp) m_pBtnSignUp->MoveTo(cx, y0 + 2 * h / 3);
}

WidgetArea* CGameFrame::GetMainGameScreenRect(WidgetArea* out) {
  // Without a table view that is an AreaWidget, the scene's own area stands in, so callers always
  // get a rectangle.
  if (auto* table = dynamic_cast<AreaWidget*>(m_pMainGame)) return table->GetArea(out);
  return GetArea(out);
}

WidgetArea* CGameFrame::GetSubSystemScreenRect(WidgetArea* out) {
  if (auto* side = dynamic_cast<AreaWidget*>(m_pSubSystem)) return side->GetArea(out);
  return GetArea(out);
}

void CGameFrame::Start() {
  // Both views are started before the application enters, so they are running by the time it does.
  if (auto* table = dynamic_cast<AreaWidget*>(m_pMainGame)) table->Start();
  if (auto* side = dynamic_cast<AreaWidget*>(m_pSubSystem)) side->Start();
  app_.Enter();
}

// ---- window -----------------------------------------------------------------------------

port::Rect CGameFrame::WorkArea() const { return port::GetWorkArea(); }

void CGameFrame::PostClose() {
  // The message is posted, not handled on the spot, so the event handler that led here finishes
  // first.
  if (port::Window* wnd = app_.MainWindow()) wnd->Post(port::WM_CLOSE);
}

std::int32_t CGameFrame::GetFitWidth() {
  const port::Rect area = WorkArea();
  return area.right - area.left >= kWideWorkArea ? 1050 : 800;
}

std::int32_t CGameFrame::GetFitHeight() { return 600; }

// Compares the window's size with the work area, not its position, and refreshes the cached flag.
// Without a window the last known state is returned.
std::int32_t CGameFrame::IsWindowMaximized() {
  const port::Rect area = WorkArea();
  port::Window* wnd = app_.MainWindow();
  if (!wnd) return m_bWindowMaximized;
  const port::Rect rect = wnd->GetWindowRect();
  m_bWindowMaximized = (rect.right - rect.left == area.right - area.left &&
                        rect.bottom - rect.top == area.bottom - area.top) ? 1 : 0;
  return m_bWindowMaximized;
}

void CGameFrame::ToggleMaximize() {
  port::Window* wnd = app_.MainWindow();
  const port::Rect area = WorkArea();
  if (!IsWindowMaximized()) {
    // Set before the width is asked for, since GetDefaultSidePanelWidth returns the restored width
    // while this flag is 0.
    m_bWindowMaximized = 1;
    m_nSidePanelWidth = m_nSidePanelShown = GetDefaultSidePanelWidth();
    // The window has not moved yet, so the width it is about to have is passed in.
    CollapseWhenNarrow(area.right - area.left);
    m_bMaximized = 1;
    if (wnd) wnd->Move(area);
    ImageInfo info;
    // Maximised, the button shows the image for fitting back; if the skin lacks it, the present
    // image stays.
    if (m_pBtnMax && Exists(*GetImageInfo(&info, "btnFrameFit", 0))) m_pBtnMax->SetImage(info, 0);
  } else {
    m_bWindowMaximized = 0;
    m_nSidePanelWidth = m_nSidePanelShown = kRestoredSidePanel;
    CollapseWhenNarrow(GetFitWidth());
    m_bMaximized = 0;
    // Goes back to the remembered position, which DragMoveWindow updates, at the fitted size
    // rather than at the size before maximising.
    if (wnd) wnd->Move(port::Rect{m_nWindowX, m_nWindowY, m_nWindowX + GetFitWidth(), m_nWindowY + GetFitHeight()});
    ImageInfo info;
    if (m_pBtnMax && Exists(*GetImageInfo(&info, "btnFrameMax", 0))) m_pBtnMax->SetImage(info, 0);
  }
}

void CGameFrame::MinimizeWindow() {
  if (port::Window* wnd = app_.MainWindow()) {
    wnd->Show(port::SW_SHOWMINIMIZED);
    wnd->Update();
  }
}

void CGameFrame::BeginDrag(std::int32_t x, std::int32_t y) {
  port::Window* wnd = app_.MainWindow();
  const port::Rect rect = wnd ? wnd->GetWindowRect() : port::Rect{};
  // Turns the scene point into a screen point, the form DragMoveWindow compares with the cursor: a
  // window at 100, 50 pressed at 30, 10 gives 130, 60.
  m_nDragX = rect.left + x;
  m_nDragY = rect.top + y;
}

// A negative start point means that no drag is running; DragMoveWindow tests for it.
void CGameFrame::EndDrag() { m_nDragX = m_nDragY = -1; }

void CGameFrame::DragMoveWindow() {
  port::Window* wnd = app_.MainWindow();
  port::Point c;
  if (!wnd || m_nDragX < 0 || m_nDragY < 0 || !port::GetCursorPos(c)) return;
  const port::Rect rect = wnd->GetWindowRect();
  const std::int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!IsWindowMaximized()) {
    // Moves by the distance since the last event, then takes the cursor as the new start point, so
    // the steps add up without being counted twice.
    m_nWindowX += c.x - m_nDragX;
    m_nWindowY += c.y - m_nDragY;
    wnd->Move(port::Rect{m_nWindowX, m_nWindowY, m_nWindowX + width, m_nWindowY + height});
    wnd->Update();
    m_nDragX = c.x;
    m_nDragY = c.y;
    return;
  }
  if (width <= 0 || height <= 0) return;
  // Dragging a maximised window restores it under the cursor at the same relative place. At 1920
  // wide with a fitted width of 1050, a cursor at 960 gives 960 * 870 / 1920 = 435, so it is still
  // over the middle. The 64-bit product cannot overflow.
  m_nWindowX = static_cast<std::int32_t>(static_cast<std::int64_t>(c.x) * (width - GetFitWidth()) / width);
  m_nWindowY = static_cast<std::int32_t>(static_cast<std::int64_t>(c.y) * (height - GetViewHeight()) / height);
  // Restores the window at the position just computed, so the two values have to be set before
  // this call.
  ToggleMaximize();
}

void CGameFrame::SendMainGameClick() { SendTo(m_pMainGame, FEV_SETTINGS_CLICK); }

// ---- events -------------------------------------------------------------------------------

std::uint32_t CGameFrame::OnEvent(const EventRecord& record) {
  // Types handled here return 1 even when their condition kept them from acting; types without a
  // case go to the base class.
  switch (record.type) {
    case FMSG_MATCH_BEGIN_SHOWN:
      app_.GetConnection()->SendRequest201221();
      return 1;
    case FEV_FORCE_QUIT_REASON: {
      // The reason box keeps the text and frees it once this returns.
      const char* reason = reinterpret_cast<const char*>(record.param1);
      app_.GetConnection()->ForceQuit(reason ? reason : "");
      QuitRequestState& quit = app_.QuitState();
      ++quit.count;
      quit.tick = port::TickCount();
      // Both handles are dropped, so the next ShowForceQuitBox makes a fresh box instead of
      // touching the answered one.
      m_pForceQuitBox = nullptr;
      forceQuitBoxId_ = 0;
      return 1;
    }
    case FEV_FORCE_QUIT_CANCELLED:
      m_pForceQuitBox = nullptr;
      forceQuitBoxId_ = 0;
      return 1;
    case FEV_ANSWER_QUIT:
      // ShowQuitRequest packed these: the asking user's id, then 1 for agree or 0 for refuse.
      app_.GetConnection()->AnswerQuit(static_cast<std::int32_t>(record.param1),
                                       static_cast<std::int32_t>(record.param2));
      return 1;
    case FMSG_REQUEST_201161: {
      std::string text;
      if (app_.IsStateFlagSet()) app_.GetConnection()->SendRequest201161(text);
      return 1;
    }
    case FMSG_MATCH_WON:
    case FMSG_MATCH_RESULT:
      return OnQueuedMatchRecord(record);
    case FMSG_SIGN_UP: SendSignUp(); return 1;
    case FMSG_WITHDRAW: SendWithdraw(); return 1;
    case FMSG_BUY_CHARACTER: OpenShopForClothes(m_nDetailClothesId); return 1;
    case FMSG_COUNTDOWN_TICK: TickCountdown(); return 1;
    case FMSG_SHOW_DETAIL:
    case FMSG_DETAIL_LEAVE:
    case FMSG_DETAIL_ENTER:
    case FMSG_DETAIL_EXIT:
    case FMSG_HIDE_DETAIL:
      return OnDetailEvent(record);
    case FEV_EMPTY_42: return 1;
    case FEV_SETTINGS: SendMainGameClick(); return 1;
    case FEV_HELP: OnHelpButton(); return 1;
    case FEV_SHOP: OpenShop(); return 1;
    case FEV_CLOSE: PostClose(); return 1;
    case FMSG_BOX_OK:
      // Leaves the table first and closes only if that succeeds; the cancel event below posts the
      // close directly.
      ConfirmQuit();
      return 1;
    case FMSG_BOX_CANCEL: PostClose(); return 1;
    case FEV_TITLE_DRAG_ON: m_bTitleDrag = 1; return 1;
    case FEV_TITLE_DRAG_OFF: m_bTitleDrag = 0; return 1;
    case FEV_TOGGLE_MAXIMIZE: ToggleMaximize(); return 1;
    case FEV_MINIMIZE: MinimizeWindow(); return 1;
    case FEV_DRAG_MOVE: DragMoveWindow(); return 1;
    case FEV_DRAG_BEGIN: {
      const auto* state = reinterpret_cast<const InputState*>(record.param2);
      // The coordinates are taken out at once, as the input state is not kept beyond this call.
      if (state) BeginDrag(state->x, state->y);
      return 1;
    }
    case FEV_DRAG_END: EndDrag(); return 1;
    case FEV_AWARD_LINK: OpenAwardLink(); return 1;
    case FEV_EXCHANGE_LINK: OpenExchangeLink(); return 1;
    default:
      return AreaWidget::OnEvent(record);
  }
}

// ---- quit ---------------------------------------------------------------------------------

void CGameFrame::ConfirmQuit() {
  // The window closes only when LeaveTable returns a true value. AskQuit puts the quit rules in
  // front of this step; the OK event of a confirm box skips them.
  if (LeaveTable(app_, this)) PostClose();
}

void CGameFrame::AskQuit() {
  if (RunQuitRules(app_, this)) ConfirmQuit();
}

namespace {
// The board's centre on the table view's area.
void CentreOn(SceneObject* object, const WidgetArea& area) {
  object->MoveTo((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}
}  // namespace

void CGameFrame::ShowQuitDialog() {
  // The board is built on first use and reused after that. The pointer is set only once the canvas
  // exists, so a failed attempt is repeated next time.
  if (!m_pQuitBoard) {
    ImageInfo board;
    GetImageInfo(&board, "bit_systemboard", 0);
    // A missing board image would give a size of 0, so at least one pixel is asked for.
    CanvasObject* canvas = CreateCanvas(std::max(board.width, 1), std::max(board.height, 1), kImageColourKey);
    if (!canvas) return;
    canvas->DrawImage(board, 0, 0, -1, -1, 0.0, 1.0);
    ImageInfo sure;
    GetImageInfo(&sure, "bit_SureQuit", 0);
    canvas->DrawImage(sure, 23, 67, sure.width, sure.height, 0.0, 1.0);
    canvas->SetTopMost();
    canvas->SetDraggable(1);
    m_pQuitBoard = canvas;
    // OK asks the window to close (the quit rules decide); Cancel hides the board.
    const EventRecord ok = MakeEvent(GetId(), FMSG_BOX_CANCEL, 0, 0);
    // Addressed to the board itself, so cancelling hides it without passing through this scene's
    // OnEvent.
    const EventRecord hide = MakeEvent(canvas->GetId(), EV_HIDE, 0, 0);
    const struct {
      const char* image;
      const EventRecord* click;
      double dx;
    } buttons[] = {{"btn_gameset_ok", &ok, 145}, {"btn_gameset_cancel", &hide, 200}};
    for (const auto& b : buttons) {
      ImageInfo info;
      GetImageInfo(&info, b.image, 0);
      auto* button = new Button;
      RegisterObject(button);
      if (!button->IsRegistered()) {
        delete button;
        continue;
      }
      button->Create(&info, b.click, 0, 4);
      button->SetName(b.image);
      // The offsets are counted from the board's present corner, so the buttons fit wherever the
      // canvas was created.
      button->MoveTo(canvas->GetLeft() + b.dx, canvas->GetTop() + 163);
      button->SetZ(canvas->GetZ() + 0.1);
      button->Show();
      canvas->AddChild(button, LINK_CONTENT);
    }
  }
  WidgetArea area{};
  // Centred at every showing, because the table area may have changed since the last one.
  GetMainGameScreenRect(&area);
  CentreOn(m_pQuitBoard, area);
  m_pQuitBoard->Show();
  m_pQuitBoard->NotifyChanged();
}

void CGameFrame::ShowForceQuitBox() {
  // The id is looked up before the pointer is followed, since the box may have been destroyed
  // meanwhile and the pointer would dangle. An open, unanswered box is left as it is, so a second
  // request does not stack another.
  if (m_pForceQuitBox && forceQuitBoxId_ && FindObjectById(forceQuitBoxId_) && m_pForceQuitBox->IsShown() &&
      !m_pForceQuitBox->IsAnswered())
    return;
  m_pForceQuitBox = nullptr;
  forceQuitBoxId_ = 0;
  const std::string prompt = ForceQuitPrompt(app_.HasRoomOptionBit2());
  auto* box = new CForceQuitReasonBox;
  RegisterObject(box);
  if (!box->IsRegistered()) {
    delete box;
    return;
  }
  box->SetDefaultTitle(app_.GetCommandLineText());
  const EventRecord ok = MakeEvent(GetId(), FEV_FORCE_QUIT_REASON, 0, 0);
  const EventRecord cancel = MakeEvent(GetId(), FEV_FORCE_QUIT_CANCELLED, 0, 0);
  box->SetPrompt(prompt.c_str(), &ok, &cancel, 3);
  box->SetDraggable(1);
  // ZBy shifts by a difference, so this lands the box at 90000 and its parts move along with it.
  box->ZBy(90000.0 - box->GetZ());
  box->SetMaxLength(kForceQuitReasonBytes);
  box->SetTitle("请求强退");
  PlaySound("SndHi", 1, nullptr);
  box->Show();
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  CentreOn(box, area);
  box->NotifyChanged();
  m_pForceQuitBox = box;
  forceQuitBoxId_ = box->GetId();
}

// ---- links --------------------------------------------------------------------------------

void CGameFrame::OpenShopForClothes(std::int32_t clothesId) {
  // A negative id means there is no item to buy. An id of 7 adds ?clothesid=7 to the shop address.
  if (clothesId < 0 || app_.m_strShopUrl.empty()) return;
  char query[32];
  std::snprintf(query, sizeof query, "?clothesid=%d", clothesId);
  const std::string url = app_.m_strShopUrl + query;
  // In solo mode the address is opened directly; otherwise the lobby is asked to do it.
  if (app_.IsSoloMode())
    app_.OpenUrl(url, false);
  else
    app_.SendTextToLobby(url, 1);
}

void CGameFrame::OpenShop() {
  const std::string host = UrlHost(app_.m_strShopUrl);
  // Only the host part is sent, and nothing when the address has none.
  if (!host.empty()) app_.SendTextToLobby(host, 1);
}

void CGameFrame::OpenAwardLink() {
  // The field is a fixed array that may be full without a terminator, so the length is bounded by
  // its size.
  const std::string base(app_.Tables().matchInfo().matchString,
                         strnlen(app_.Tables().matchInfo().matchString, sizeof app_.Tables().matchInfo().matchString));
  if (base.empty()) return;
  char query[48];
  // The award id is added to the match's own address: 12 gives &act=lj&awardid=12. The buffer
  // holds the longest 32-bit number.
  std::snprintf(query, sizeof query, "&act=lj&awardid=%d", m_nAwardId);
  app_.SendTextToLobby(base + query, 1);
}

void CGameFrame::OpenExchangeLink() {
  const std::string base(app_.Tables().matchInfo().matchString,
                         strnlen(app_.Tables().matchInfo().matchString, sizeof app_.Tables().matchInfo().matchString));
  if (!base.empty()) app_.SendTextToLobby(base + "&act=dj", 1);
}

// ---- boxes -----------------------------------------------------------------------------------

CSystemInfoBox* CGameFrame::OpenSystemBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                          std::int32_t seconds, std::uint32_t style, const char* picture,
                                          const char* okImage, const char* cancelImage) {
  // Every box raises the counter and takes its z from it: a later box lies above.
  const std::int32_t count = GetIntSetting(kBoxCounterSetting) + 1;
  // Stored at once, so the next box, of whichever kind, counts on from here. Counts 2 and 3 give
  // heights 90004 and 90006.
  SetIntSetting(kBoxCounterSetting, count);
  auto* box = new CSystemInfoBox;
  RegisterObject(box);
  box->SetDefaultTitle(app_.GetCommandLineText());
  // The opener captures this scene, so the box must not outlive it.
  box->SetLinkOpener([this](const std::string& url, std::int32_t) { app_.OpenUrl(url, true); });
  box->CreateBox(text, ok, cancel, seconds, style, picture, okImage, cancelImage);
  box->Show();
  box->SetDraggable(1);
  box->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  box->ZBy(90000 + 2.0 * count - box->GetZ());  // the panel with its parts above it
  box->NotifyChanged();
  PlaySound("Snd_msg", 1, nullptr);
  return box;
}

void CGameFrame::ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                std::int32_t seconds, std::uint32_t style, const char* picture) {
  OpenSystemBox(text, ok, cancel, seconds, style, picture, nullptr, nullptr);
}

void CGameFrame::ShowConfirmBox(const char* text, std::int32_t seconds, std::uint32_t style, const char* picture) {
  // OnEvent ties these to leaving: OK closes the window if the table can be left, Cancel closes it
  // straight away. For a plain message, ShowMessageBox takes the caller's events or none.
  const EventRecord ok = MakeEvent(GetId(), FMSG_BOX_OK, 0, 0);
  const EventRecord cancel = MakeEvent(GetId(), FMSG_BOX_CANCEL, 0, 0);
  OpenSystemBox(text, &ok, &cancel, seconds, style, picture, nullptr, nullptr);
}

void CGameFrame::ShowConfirmBoxEx(const char* text, const char* link, std::int32_t linkKind, std::int32_t seconds,
                                  std::uint32_t style, const char* picture, const char* okImage,
                                  const char* cancelImage) {
  const EventRecord ok = MakeEvent(GetId(), FMSG_BOX_OK, 0, 0);
  const EventRecord cancel = MakeEvent(GetId(), FMSG_BOX_CANCEL, 0, 0);
  // The box is needed afterwards to attach the link; a null link, or one without a host, leaves it
  // without any.
  CSystemInfoBox* box = OpenSystemBox(text, &ok, &cancel, seconds, style, picture, okImage, cancelImage);
  // http and https only; the application signs only for the platform's hosts.
  if (link && !UrlHost(link).empty()) box->SetLink(link, linkKind);
}

// ---- match widgets ---------------------------------------------------------------------------

void CGameFrame::SendSignUp() {
  // The request goes out even when the button is missing; only the lock on repeated clicks needs
  // it.
  app_.GetConnection()->MatchSignUp();
  if (!m_pBtnSignUp) return;
  m_pBtnSignUp->SetEnabled(0);
  // The enabling event is aimed at the button itself, so it comes back after the wait without a
  // case in OnEvent.
  const EventRecord enable = MakeEvent(m_pBtnSignUp->GetId(), EV_ENABLED, 0, 0);
  StartWaitEffect(kSignUpDisableMs, &enable);
}

void CGameFrame::SendWithdraw() {
  app_.GetConnection()->MatchWithdraw();
  if (!m_pBtnGiveUp) return;
  m_pBtnGiveUp->SetEnabled(0);
  // The same timed lock as for signing up, so a withdrawal cannot be sent twice in quick
  // succession.
  const EventRecord enable = MakeEvent(m_pBtnGiveUp->GetId(), EV_ENABLED, 0, 0);
  StartWaitEffect(kSignUpDisableMs, &enable);
}

// ---- request boxes and overlays --------------------------------------------------------------

void CGameFrame::ShowQuitRequest(const void* body, std::size_t length) {
  NoticeBody notice(body, length);
  // The user id needs the first four bytes; a shorter body is dropped.
  if (!notice.Has(0, 4)) return;
  const std::int32_t userId = notice.Word(0);
  const UserInfo* user = app_.Tables().FindUser(userId);
  // A request from a user the tables do not know is dropped without an answer being sent.
  if (!user) return;
  // The message starts at byte 20; a body that ends before that still opens the box, with an empty
  // message.
  const std::string message = notice.Has(20, 0) ? notice.Text(20) : std::string();
  const std::string name(user->userName, strnlen(user->userName, sizeof user->userName));
  const std::string picture = BuildCharacterImagePath(user->imageId, CHARACTER_SIZE_SMALL);
  auto* box = new CQuitRequestBox;
  RegisterObject(box);
  // Both answers carry the asking user's id, so the right request is answered even when several
  // boxes are open.
  const EventRecord ok = MakeEvent(GetId(), FEV_ANSWER_QUIT, static_cast<EventParam>(userId), 1);
  const EventRecord cancel = MakeEvent(GetId(), FEV_ANSWER_QUIT, static_cast<EventParam>(userId), 0);
  box->SetRequest(name.c_str(), message.c_str(), picture.empty() ? nullptr : picture.c_str(), &ok, &cancel, 30);
  box->SetDraggable(1);
  box->ZBy(90000 - box->GetZ());
  box->NotifyChanged();
  PlaySound("SndHi", 1, nullptr);
  // This call also shows the box and slides it in, so everything else has to be set up before it.
  FlashIfInactive(box);
}

// Raises the box and slides it in from below whether or not the window is active; the flash is
// requested last.
void CGameFrame::FlashIfInactive(SceneObject* box) {
  if (!box) return;
  const std::int32_t count = GetIntSetting(kBoxCounterSetting) + 1;
  SetIntSetting(kBoxCounterSetting, count);
  // Ten units per count instead of two, on the same counter as the system boxes: count 3 gives
  // 90030.
  box->ZBy(90000 + 10.0 * count - box->GetZ());
  const std::int32_t w = static_cast<std::int32_t>(box->GetWidth()), h = static_cast<std::int32_t>(box->GetHeight());
  const std::int32_t vw = GetViewWidth(), vh = GetViewHeight();
  // Starts with its top at the view's lower edge and ends 4 above it. A 200 by 100 box in an 800
  // by 600 view goes from 696, 650 to 696, 546.
  box->MoveTo(vw - w / 2.0 - 4, vh + h / 2.0);
  box->Show();
  box->NotifyChanged();
  StartMoveEffect(box, vw - w / 2 - 4, vh - h / 2 - 4, 15, 0, 15, nullptr);
  app_.FlashMainWindow();
}

void CGameFrame::ShowAutoPlaying(std::int32_t show) {
  // The sprite is remembered by id and looked up each time, so one that has been destroyed is
  // simply made again.
  auto* sprite = m_idAutoPlayAnimation ? dynamic_cast<SpriteObject*>(FindObjectById(m_idAutoPlayAnimation)) : nullptr;
  if (!sprite) {
    ImageInfo info;
    GetImageInfo(&info, "animation_autoplaying", 0);
    sprite = CreateSprite(&info);
    if (!sprite) return;
    m_idAutoPlayAnimation = sprite->GetId();
    sprite->SetZ(52000);
    WidgetArea area{};
    // The place is set only at creation; PlaceMatchWidgets does not move this sprite.
    GetMainGameScreenRect(&area);
    sprite->MoveTo((area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
    sprite->Hide();
  }
  if (!show) {
    // The running animation is cancelled before hiding, so it does not go on working on a hidden
    // sprite.
    CancelObjectEffects(sprite->GetId());
    sprite->Hide();
  } else {
    StartAnimateEffect(sprite, 0, -1, 0, 0, nullptr);
    sprite->Show();
  }
  sprite->NotifyChanged();
}
