/*
 * Gives the side panel its view of the running client and puts the panel and the splitter into the
 * frame scene. The host methods fetch the frame, connection, lobby link or game data anew at each
 * call and fall back to a plain value such as 0 or an empty string when it is absent.
 * CPanelGameFrame creates the panel after the base class has built its chrome, and keeps the panel
 * and the splitter only if they were registered.
 */
#include "panels/game_app_sub_system_host.h"

#include "frame/game_frame_wnd.h"
#include "panels/splitter_bar.h"
#include "platform/framework_utils.h"
#include "platform/game_connection.h"
#include "platform/lobby_link.h"
#include "port/files.h"
#include "port/profile.h"
#include "port/screen_capture.h"
#include "rules/game_data_base.h"

namespace {

constexpr std::uint32_t kUserFlagBit0 = 0x1;
// The chat colours the table view sets (own name, other names, others' text).
constexpr std::int32_t kSettingOwnName = 50013, kSettingName = 50014, kSettingText = 50015;

}  // namespace

// ---- people and table ---------------------------------------------------------------------

bool CGameAppSubSystemHost::HasUserFlagBit0(std::int32_t userId) const {
  const UserInfo* user = app_.Tables().FindUser(userId);
  // A user the tables do not know counts as one without the flag.
  return user && (user->userFlags & kUserFlagBit0);
}

bool CGameAppSubSystemHost::IsMemberUser(std::int32_t userId) const { return app_.Tables().IsMemberUser(userId); }

std::int32_t CGameAppSubSystemHost::FrameSetting(std::int32_t key, std::int32_t fallback) const {
  const CGameFrame* frame = app_.GetGameFrame();
  const std::int32_t value = frame ? frame->GetIntSetting(key) : 0;
  // A value of 0 counts as not set, so a stored colour 0x000000 for other names still gives the
  // fallback 0x8B0000.
  return value ? value : fallback;
}

std::int32_t CGameAppSubSystemHost::GetBaseSilver() const {
  CGameDataBase* data = app_.GetGameData();
  return data ? data->GetBaseSilver() : 0;
}

std::int32_t CGameAppSubSystemHost::OwnNameColour() const { return FrameSetting(kSettingOwnName, 0x0000FF); }
std::int32_t CGameAppSubSystemHost::NameColour() const { return FrameSetting(kSettingName, 0x8B0000); }
std::int32_t CGameAppSubSystemHost::TextColour() const { return FrameSetting(kSettingText, 0x000000); }

// ---- the panel ----------------------------------------------------------------------------

int CGameAppSubSystemHost::SendChat(const char* text) {
  CGameConnection* connection = app_.GetConnection();
  return connection ? connection->SendChat(text) : 0;
}

std::string CGameAppSubSystemHost::GetAdviceHost() const {
  // A missing key gives an empty string, which GetAdvertUrl then passes on as its host.
  return port::GetProfileString("Links", "ServiceHost", "", GetIniPath());
}

std::string CGameAppSubSystemHost::GetProgramFolder() const { return port::ProgramFolder(); }

bool CGameAppSubSystemHost::CaptureScreenToJpeg(const std::string& path, int quality) {
  const CGameFrameWnd* window = app_.GetFrameWnd();
  const port::Presenter* presenter = window ? window->GetPresenter() : nullptr;
  // The call is made even without a window, with a null presenter and a size of 0 by 0, so the
  // result in that case is the one this function returns.
  return port::CaptureScreenToJpeg(presenter, window ? window->GetClientWidth() : 0,
                                   window ? window->GetClientHeight() : 0, path, quality);
}

// ---- the chat box and the input bar ----------------------------------------------------------

port::Rect CGameAppSubSystemHost::GetSubSystemScreenRect() const {
  // Zeroed first, so that without a frame the result is the empty rectangle 0, 0, 0, 0.
  WidgetArea area{};
  if (CGameFrame* frame = app_.GetGameFrame()) frame->GetSubSystemScreenRect(&area);
  return {area.left, area.top, area.right, area.bottom};
}

// ---- the advert bar -----------------------------------------------------------------------

std::string CGameAppSubSystemHost::BuildSignedUrl(const std::string& url, bool sign) {
  CLobbyLink* link = app_.Link();
  // Without a lobby link the address comes back unchanged, even when signing was asked for.
  return link ? link->BuildSignedUrl(url, sign) : url;
}

int CGameAppSubSystemHost::PostToLobbyFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
  CLobbyLink* link = app_.Link();
  return link ? link->PostToLobbyFrame(message, wParam, lParam) : 0;
}

std::string CGameAppSubSystemHost::GetChairPlayerName(std::int32_t chair) const {
  const UserInfo* user = app_.Tables().Player(chair);
  return user ? app_.GetUserDisplayName(user->userId) : std::string();
}

std::int32_t CGameAppSubSystemHost::ScoreTotal(std::int32_t chair) const {
  // The chair is checked before the tables are asked; one outside 0 to MAX_PLAYER_SLOTS - 1 gives
  // 0, which looks the same as a real total of 0.
  return chair >= 0 && chair < MAX_PLAYER_SLOTS ? app_.Tables().ScoreTotal(chair) : 0;
}

std::int32_t CGameAppSubSystemHost::ScoreHistory(std::int32_t chair, std::int32_t slot) const {
  if (chair < 0 || chair >= MAX_PLAYER_SLOTS || slot < 0 || slot >= SCORE_HISTORY_GAMES) return 0;
  return app_.Tables().ScoreHistory(chair, slot);
}

AdvertColors CGameAppSubSystemHost::GetAdvertColors() const {
  const CClientSettings& settings = app_.Settings();
  // The braces fill the colours by position, so the order background, grid, header, text has to
  // match AdvertColors.
  return {settings.GetAdvBkColor(), settings.GetAdvGridColor(), settings.GetAdvHeaderColor(),
          settings.GetAdvTextColor()};
}

std::string CGameAppSubSystemHost::GetAdvertUrl() const {
  // The temporary host string lives until the end of this statement, which covers the call that
  // reads its pointer.
  return app_.Settings().GetAdvertUrl(GetAdviceHost().c_str(), app_.GetGameID());
}

std::string CGameAppSubSystemHost::GetHostListPath() const { return GetDomainListPath(); }

// ---- the frame scene and the application --------------------------------------------------

void CPanelGameFrame::OnChromeCreated() {
  CGameFrame::OnChromeCreated();
  CSubSystem* panel = CreateSubSystem();
  if (!panel) return;
  // The frame is given the panel before the registration check, so the failure path has to pass
  // null afterwards, or the address of a deleted panel would be the last one given.
  GetSubSystemName(panel);
  if (!panel->IsRegistered()) {
    delete panel;  // never reached the object module
    GetSubSystemName(nullptr);
  }
}

FrameSplitter* CPanelGameFrame::CreateSplitter() {
  auto* bar = new CSplitterBar(*this);
  RegisterObject(bar);
  // Registration decides who deletes the bar: an unregistered one is freed here and the caller
  // gets null, which it must be ready for.
  if (!bar->IsRegistered()) {
    delete bar;
    return nullptr;
  }
  return bar;
}

CPanelGameApp::CPanelGameApp(std::string name, int port, int major, int minor)
    : CGameFrameApp(std::move(name), port, major, minor) {}
