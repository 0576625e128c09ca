/*
 * Builds the main window's scene for this game on top of the framework's frame: skin packages feed
 * the images, the table background is drawn from them, and the side panel and table view are made
 * once the chrome exists. Both views work through host objects that the frame makes on first use
 * and keeps as members. The side panel's width follows from the work area and also sets how far
 * the player board may reach over the panel. Halo, corner and button images are tested before use,
 * so an absent one merely leaves its part out.
 */
#include "game/pemk_game_frame.h"

#include <algorithm>

#include "engine/core/canvas_object.h"
#include "engine/core/file_utils.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "game/pemk_app.h"
#include "game/pemk_table_host.h"
#include "game/pemk_table_view.h"
#include "game/pemk_bars_view.h"
#include "panels/game_app_sub_system_host.h"
#include "platform/ksl_log.h"
#include "port/profile.h"
#include "port/window.h"

namespace {

constexpr std::int32_t kWideWorkArea = 1280;
constexpr std::int32_t kNarrowWorkArea = 800;
constexpr std::int32_t kAdvertTabSetting = 50007;
constexpr double kBoardZ = 70000.0;
constexpr double kAutoPlayZ = 52000.0;
constexpr const char* kBoardActionButton = "btn_buycharacter";

// An entry counts as an image only with a descriptor and a positive size; callers skip anything
// else instead of drawing it.
bool Exists(const ImageInfo& info) { return info.desc != nullptr && info.width > 0 && info.height > 0; }

}  // namespace

// ---- construction -------------------------------------------------------------------------------

CPeMkGameFrame::CPeMkGameFrame(CPeMkApp& app) : CGameFrame(app), game_(app) {}

// The unique_ptr members own types that the header only forward-declares. Defaulting the
// destructor in the header would make files that include just the header need the full
// definitions.
CPeMkGameFrame::~CPeMkGameFrame() = default;

// ---- creation -----------------------------------------------------------------------------------

void CPeMkGameFrame::InitLayoutSettings() {
  CGameFrame::InitLayoutSettings();
  ImageInfo tab;
  GetImageInfo(&tab, "btnAdvertTab", 0);
  // Integer division rounds the tab's width down to an even number: 33 becomes 32, and 32 stays
  // 32.
  SetIntSetting(kAdvertTabSetting, tab.width / 2 * 2);
}

void CPeMkGameFrame::LoadSkinPackages() {
  const bool tally = game_.HasCardTallyOption() == 1;
  for (const char* package : kSkinPackages) {
    // Any option value other than 1 leaves the card tally package out; the order of the remaining
    // packages does not change.
    if (package == kCardTallyPackage && !tally) continue;
    LoadResourcePackage(GetExePath(package).c_str());
  }
}

void CPeMkGameFrame::CreateTableBackground() {
  ImageInfo info;
  TileTablePattern();
  // The halo and the corners are placed by the table's rectangle, so without a table view just the
  // pattern and the frame's own parts are made.
  if (m_pMainGame) {
    WidgetArea area;
    GetMainGameScreenRect(&area);
    const std::int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    // The halo is centred across the table but sits a little above the middle: in a table 700 high
    // its centre is 300 below the top.
    if (Exists(*GetImageInfo(&info, "TableHalo", 0)))
      DrawImage(info, area.left + aw / 2 - info.width / 2, area.top + 3 * ah / 7 - info.height / 2, info.width,
                info.height, 0);
    const struct {
      const char* name;
      bool right, bottom;
    } corners[] = {{"TableCornerLT", false, false},
                   {"TableCornerRT", true, false},
                   {"TableCornerLB", false, true},
                   {"TableCornerRB", true, true}};
    for (const auto& corner : corners) {
      if (!Exists(*GetImageInfo(&info, corner.name, 0))) continue;
      // Images are placed by their top-left corner, so the right and bottom ones step back by
      // their own size to end flush with the table's edge.
      DrawImage(info, corner.right ? area.left + aw - info.width : area.left,
                corner.bottom ? area.top + ah - info.height : area.top, info.width, info.height, 0);
    }
  }
  CreateFrameTop();
  CreateFrameLeft();
  CreateFrameRight();
  CreateFrameBottom();
  CreateSplitterBar();
}

CSubSystem* CPeMkGameFrame::NewSidePanel() {
  // The hosts are made once and reused if a further panel is asked for. The panel gets raw
  // pointers, so the frame keeps ownership and must outlive it.
  if (!panelHost_) panelHost_ = std::make_unique<CGameAppSubSystemHost>(game_);
  if (!barsWindow_) barsWindow_ = std::make_unique<CFrameBarsWindow>(*this, game_);
  return new CPeMkBarsView(panelHost_.get(), barsWindow_.get());
}

FrameSplitter* CPeMkGameFrame::CreateSplitter() {
  auto* bar = new CPeMkSplitterBar(*this);
  RegisterObject(bar);
  // A bar that could not be registered is freed here and null is returned, which is why
  // ToggleMaximize tests m_pSplitter before using it.
  if (!bar->IsRegistered()) {
    delete bar;
    return nullptr;
  }
  return bar;
}

CPeMkTableView* CPeMkGameFrame::NewTableView() {
  if (!tableHost_) tableHost_ = std::make_unique<CPeMkTableHost>(game_);
  return new CPeMkTableView(*tableHost_);
}

void CPeMkGameFrame::CreateViews() {
  // A view is made only while its pointer is still null, so calling this again with both views in
  // place just resets the panel's widths.
  if (!m_pSubSystem) GetSubSystemName(NewSidePanel());
  m_nSidePanelWidth = m_nSidePanelShown = GetDefaultSidePanelWidth();
  if (!m_pMainGame) GetMainGameName(NewTableView());
}

// ---- layout -------------------------------------------------------------------------------------

std::int32_t CPeMkGameFrame::MaximizedSidePanelWidth(std::int32_t workAreaWidth) {
  // The 2/9 share applies below 1280: a work area of 1200 gives 266, while 1024 would give 227 and
  // is raised to 250.
  if (workAreaWidth >= kWideWorkArea) return kWideSidePanel;
  return std::max(kRestoredSidePanel, 2 * workAreaWidth / 9);
}

std::int32_t CPeMkGameFrame::GetMaximizedSidePanelWidth() {
  const port::Rect area = WorkArea();
  return MaximizedSidePanelWidth(area.right - area.left);
}

std::int32_t CPeMkGameFrame::GetDefaultSidePanelWidth() {
  return IsWindowMaximized() ? GetMaximizedSidePanelWidth() : kRestoredSidePanel;
}

// ---- window -------------------------------------------------------------------------------------

void CPeMkGameFrame::ToggleMaximize() {
  // Restoring is left wholly to the base class; the code below handles only the step from restored
  // to maximised.
  if (IsWindowMaximized()) {
    CGameFrame::ToggleMaximize();
    return;
  }
  const port::Rect area = WorkArea();
  const std::int32_t width = area.right - area.left, height = area.bottom - area.top;
  // Asks for the maximised width directly: GetDefaultSidePanelWidth goes by the window's state,
  // and the maximised flags are set only further down.
  m_nSidePanelWidth = m_nSidePanelShown = GetMaximizedSidePanelWidth();
  // On a work area of 800 or less the panel is folded to leave the room to the table. This must
  // come before the collapse test below, which then sets the shown width to 0 while
  // m_nSidePanelWidth keeps the full one.
  if (width <= kNarrowWorkArea && m_pSplitter) m_pSplitter->SetCollapsed(true);
  // A folded panel (folded now or by the user before) shows nothing.
  if (m_pSplitter && m_pSplitter->IsCollapsed()) m_nSidePanelShown = 0;
  if (port::Window* wnd = App().MainWindow()) {
    port::SetWindowTopMost(wnd->handle(), false);
    wnd->Move(port::Rect{0, 0, width, height});
  }
  m_bWindowMaximized = 1;
  m_bMaximized = 1;
  ImageInfo fit;
  if (m_pBtnMax && Exists(*GetImageInfo(&fit, "btnFrameFit", 0))) {
    m_pBtnMax->SetImage(fit, 0);
    m_pBtnMax->NotifyChanged();
  }
}

void CPeMkGameFrame::OnHelpButton() {
  const std::string page =
      port::GetProfileString(kHelpSection, kHelpKey, "", game_.Settings().GetIniPath());
  // Without a configured page nothing goes to the lobby; the click leaves only a log line.
  if (page.empty()) {
    KslLog("no help page is set in the client's ini");
    return;
  }
  game_.SendTextToLobby(page, kHelpTextCode);
}

// ---- boards -------------------------------------------------------------------------------------

FrameBoardPoint CPeMkGameFrame::PlayerBoardCentre(const WidgetArea& table, std::int32_t boardW, std::int32_t boardH,
                                                  std::int32_t margin, std::int32_t panel, std::int32_t x,
                                                  std::int32_t y) {
  const std::int32_t w = table.right - table.left, h = table.bottom - table.top;
  const std::int32_t halfW = boardW / 2, halfH = boardH / 2;
  // The board opens towards the table's middle. In a table 800 wide with a board 200 wide, x = 700
  // gives a centre of 600 and x = 100 gives 200.
  std::int32_t cx = x > table.left + w / 2 ? x - halfW : x + halfW;
  std::int32_t cy = y + halfH;
  // The lower limit is applied first and the upper one last, so in a table too low for the board
  // its top edge stays inside.
  cy = std::min(cy, table.top + h - halfH - margin);
  cy = std::max(cy, table.top + halfH + margin);
  cx = std::max(cx, table.left + halfW + margin);
  // In the right half cx + halfW is x again, so the wider limit applies only to points beyond the
  // table's right edge. With width 800, panel 250, margin 10 and a 200 wide board, x = 1000 gives
  // 900, cut to 815; the board then ends at 915.
  const std::int32_t right =
      cx + halfW > table.left + w ? table.left + w + panel / 2 - halfW - margin : table.left + w - halfW - margin;
  cx = std::min(cx, right);
  return {cx, cy};
}

void CPeMkGameFrame::ShowPlayerBoard(std::int32_t userId, std::int32_t x, std::int32_t y) {
  if (!m_pDetailBoard) return;
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  ImageInfo small;
  GetImageInfo(&small, "PlayerBoardSmall", 0);
  // The height of the small board image serves as the margin, which keeps the detail board one
  // such height away from the table's edges.
  const FrameBoardPoint at = PlayerBoardCentre(area, static_cast<std::int32_t>(m_pDetailBoard->GetWidth()),
                                               static_cast<std::int32_t>(m_pDetailBoard->GetHeight()), small.height,
                                               GetDefaultSidePanelWidth(), x, y);
  m_pDetailBoard->SetZ(kBoardZ);
  m_pDetailBoard->Show();
  m_pDetailBoard->SetAlpha(1.0);
  m_pDetailBoard->MoveTo(at.x, at.y);
  m_pDetailBoard->NotifyChanged();
  // The button is hidden on the user's own board and shown again for others, since the same board
  // object is reused for whichever player is asked for.
  if (SceneObject* action = FindObjectByName(kBoardActionButton)) {
    if (userId == game_.GetUserID())
      action->Hide();
    else
      action->Show();
    action->NotifyChanged();
  }
}

void CPeMkGameFrame::ShowAutoPlaying(std::int32_t on) {
  // Taken before the base call: an id that goes from 0 to non-zero there means the sprite has just
  // been made. Placing and subscribing happen only then, so later calls do not subscribe a second
  // time.
  const bool first = m_idAutoPlayAnimation == 0;
  CGameFrame::ShowAutoPlaying(on);
  if (!first || m_idAutoPlayAnimation == 0) return;
  auto* sprite = FindObjectById(m_idAutoPlayAnimation);
  if (!sprite) return;
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  sprite->SetZ(kAutoPlayZ);
  sprite->MoveTo(area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 2);
  sprite->NotifyChanged();
  // A left click on the animation raises the auto-play-off event with the table's id. Without a
  // table object the animation is still placed but has no click action.
  if (const SceneObject* table = FindObjectByName(kMainGameName))
    sprite->Subscribe(EV_LBUTTON_DOWN, MakeEvent(table->GetId(), kAutoPlayOffEvent, 0, 0));
}
