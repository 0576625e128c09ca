/*
 * Brings the client up and down in a fixed order and gives the card layer the game's own frame,
 * notice handler and data. Start-up loads the settings, then runs the framework's start-up and
 * builds the main window; a zero from either of these two ends it. Exit saves the settings before
 * the base shuts down. Answers that need the table view or the main window look it up at each call
 * and cope with none.
 */
#include "game/pemk_app.h"

#include <cstring>
#include <vector>

#include "engine/core/canvas_object.h"
#include "frame/game_frame.h"
#include "game/pemk_game_frame.h"
#include "game/pemk_table_notify.h"
#include "game/pemk_table_view.h"
#include "panels/sub_system.h"
#include "platform/ksl_log.h"
#include "port/window.h"

namespace {

constexpr const char* kIconImage = "GameIcon";
constexpr std::uint32_t kIconColourKey = 0xFF00FF;

}  // namespace

// ---- construction ---------------------------------------------------------------------------------

CPeMkApp::CPeMkApp()
    : CCardGameApp(kGameName, kDefaultPort, kMajorVersion, kMinorVersion, std::make_unique<CPeMkConnection>()),
      connection_(static_cast<CPeMkConnection&>(*GetCardConnection())) {
  // The base was handed a CPeMkConnection, which is what lets connection_ be bound by static_cast.
  // The body runs after the members are built, so gameData_ is complete here.
  connection_.SetGameData(&gameData_);
  SetReplayMode(0);
}

// Exits while the connection (the card application's) is still here.
CPeMkApp::~CPeMkApp() { CCardGameApp::ExitInstance(); }

// ---- start-up and exit -----------------------------------------------------------------------------

int CPeMkApp::InitInstance(std::string_view commandLine) {
  RegisterReplayFileType();
  // Loaded before the first step that can end the start-up: main calls ExitInstance even then, and
  // the save there would otherwise write the struct's zeros over the stored values.
  LoadGameSet();
  CheckCommandLineReplay(commandLine);
  // The lobby's command line is always read: a replay named on the command
  // line carries no lobby fields and ends at the lobby question.
  SetSoloMode(false);
  if (!CGameFrameApp::InitInstance(commandLine)) return 0;
  return CreateMainFrame() ? 1 : 0;
}

int CPeMkApp::ExitInstance() {
  SaveGameSet();
  return CCardGameApp::ExitInstance();
}

void CPeMkApp::LoadGameSet() { m_GameSet.Load(Settings().GetIniPath()); }

void CPeMkApp::SaveGameSet() {
  if (!m_GameSet.Save(Settings().GetIniPath())) KslLog("the game settings could not be written");
}

// ---- main window --------------------------------------------------------------------------------------

int CPeMkApp::CreateMainFrame() {
  // The window title names the place of the program's settings; the
  // settings here live in the client's ini, so it is only logged.
  KslLog("settings key: %s", GetTitleText().c_str());
  return CCardGameApp::CreateMainFrame();
}

void CPeMkApp::OnMainWindowShown(port::Window& window) {
  const port::WindowHandle handle = window.handle();
  port::SetForegroundWindow(handle);
  if (CGameFrame* frame = GetGameFrame()) {
    ImageInfo info;
    frame->GetImageInfo(&info, kIconImage, 0);
    if (info.desc && info.width > 0 && info.height > 0) {
      if (CanvasObject* canvas = frame->CreateCanvas(info.width, info.height, kIconColourKey)) {
        canvas->DrawImage(info, 0, 0, -1, -1, 0, 1.0);
        // Copies the pixels out of the canvas, one 32-bit word each with the rows back to back: a
        // 32 x 32 image gives 1024.
        const std::vector<std::uint32_t> pixels(canvas->GetPixels(),
                                                canvas->GetPixels() + info.width * info.height);
        port::SetWindowIcon(handle, pixels.data(), info.width, info.height);
        frame->DestroyObject(canvas, 0);
      }
    }
  }
  // On top of every other window once, without staying there.
  port::SetWindowTopMost(handle, true);
  port::SetWindowTopMost(handle, false);
}

// ---- game objects ----------------------------------------------------------------------------------------

std::unique_ptr<CTableNotify> CPeMkApp::CreateNotifyHandler() { return std::make_unique<CPeMkTableNotify>(*this); }

CGameFrame* CPeMkApp::CreateGameFrame() { return new CPeMkGameFrame(*this); }

// Null both while there is no main game and when it is of another type, so callers test the result
// as ArrangeTable does.
CPeMkTableView* CPeMkApp::GetPeMkTableView() const { return dynamic_cast<CPeMkTableView*>(GetMainGame()); }

CSubSystem* CPeMkApp::GetSidePanel() const { return dynamic_cast<CSubSystem*>(GetSubSystem()); }

// ---- the game's answers ------------------------------------------------------------------------------------

std::int32_t CPeMkApp::GetTableDataWord(int index) const {
  const TableData& table = gameData_.GetTableData();
  // Only whole words inside the record count; index 3 reads bytes 12 to 15.
  if (index < 0 || static_cast<std::size_t>(index) >= sizeof table / 4) return 0;
  std::int32_t word = 0;
  // Copied as bytes because the record is not an array of int32, and reading it through a cast
  // pointer would break the aliasing rules.
  std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&table) + 4 * index, sizeof word);
  return word;
}

std::int32_t CPeMkApp::HasCardTallyOption() const {
  return (const_cast<CPeMkApp*>(this)->CommandLine().launchFlags & kCardTallyFlag) ? 1 : 0;
}

void CPeMkApp::ArrangeTable() {
  if (CPeMkTableView* view = GetPeMkTableView()) view->OnArrangeTable();
}

std::int32_t CPeMkApp::IsSmallWindow() const {
  port::Window* main = const_cast<CPeMkApp*>(this)->MainWindow();
  if (!main) return 0;
  const port::Rect rect = main->GetWindowRect();
  // The limit is included: a width of 800 gives 1, 801 gives 0.
  return rect.right - rect.left <= kSmallWindowWidth ? 1 : 0;
}

void CPeMkApp::FormatTableText(const GameResult& result) {
  const GameResultBase& base = result.card.base;
  // base is a reference, so sizeof gives the size of the record and not of a pointer.
  Tables().ApplyGameResult(&base, sizeof base);
}
