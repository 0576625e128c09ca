/*
 * Sets up the application shared by the card games: it puts the card connection and the card
 * notice handler into the framework, reads the advert colours at construction and registers the
 * replay file type before the framework starts. A replay named on the command line is only stored
 * here, with the replay mode switched on by its ending. Network failures and table lookups go
 * through GetTableView, which can give none.
 */
#include "cardtable/card_game_app.h"

#include "cardtable/card_table_notify.h"
#include "cardtable/card_table_view.h"
#include "platform/framework_utils.h"
#include "port/file_types.h"
#include "port/files.h"
#include "port/profile.h"

namespace {

constexpr std::size_t kColourTextBytes = 258;

std::string Trim(std::string_view text) {
  // For "  ab " first is 2 and last is 3, so 2 characters are kept; text of blanks alone ends at
  // the npos test, before last is needed.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::uint32_t ReadColour(const std::string& ini, const char* key, std::uint32_t fallback) {
  if (ini.empty()) return fallback;
  char text[kColourTextBytes] = {};
  port::GetProfileString("CommColors", key, "", text, sizeof text, ini);
  return ParseColorTriplet(text, fallback);
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

CCardGameApp::CCardGameApp(std::string name, int port, int major, int minor)
    : CCardGameApp(std::move(name), port, major, minor, std::make_unique<CCardConnection>()) {}

// A connection must be given, since it is used here at once. The card senders dereference its
// application, so SetApp has to come before the first request.
CCardGameApp::CCardGameApp(std::string name, int port, int major, int minor,
                           std::unique_ptr<CCardConnection> connection)
    : CGameFrameApp(std::move(name), port, major, minor), cardConnection_(std::move(connection)) {
  const std::string ini = Settings().GetSkinIniPath();
  advBk_ = ReadColour(ini, "AdvBk", kDefaultAdvBk);
  advGrid_ = ReadColour(ini, "AdvGrid", kDefaultAdvGrid);
  cardConnection_->SetApp(this);
  cardConnection_->SetClientVersion(major, minor);
}

// Runs while the members still exist, so the exit code can still reach the card connection.
CCardGameApp::~CCardGameApp() { CCardGameApp::ExitInstance(); }

// ---- start-up and exit ----------------------------------------------------------------------------

int CCardGameApp::InitInstance(std::string_view commandLine) {
  // Done on each start, so the association follows the folder the platform is in now.
  RegisterReplayFileType();
  return CGameFrameApp::InitInstance(commandLine);
}

int CCardGameApp::ExitInstance() { return CGameFrameApp::ExitInstance(); }

void CCardGameApp::RegisterReplayFileType() {
  const std::string dir = GetPlatformDir();
  port::FileTypeInfo info;
  info.extension = "zvrep";
  info.mimeType = "application/x-zvreplay";
  info.className = "ZvReplay";
  info.description = "Zorvan存盘文件";
  info.iconPath = dir + "share/Image/common/replayico.ico";
  // The folder is joined without a separator, so it has to end in one.
  info.viewerPath = dir + "Rewinder.exe";
  port::CurrentFileTypes().RegisterFileType(info);
}

std::string CCardGameApp::ProgramPath() { return port::ProgramFolder() + port::ProgramFileName(); }

std::string CCardGameApp::BuildCommandLine(const std::string& programPath, const std::vector<std::string>& arguments) {
  auto quoted = [](const std::string& text) {
    // An empty argument becomes a pair of quotes; without them it would vanish from the line and
    // shift the ones after it.
    return text.find_first_of(" \t\"") == std::string::npos && !text.empty() ? text : "\"" + text + "\"";
  };
  std::string line = quoted(programPath);
  for (const std::string& argument : arguments) line += " " + quoted(argument);
  return line;
}

// ---- replay -------------------------------------------------------------------------------------

void CCardGameApp::CheckCommandLineReplay(std::string_view commandLine) {
  std::string line(commandLine);
  // With quotes turned into blanks, "/g/p" "/r/a.zvrep" leaves /r/a.zvrep once the program path
  // /g/p and the outer blanks are gone.
  for (char& c : line)
    if (c == '"') c = ' ';
  line = Trim(line);
  const std::string program = ProgramPath();
  const auto at = program.empty() ? std::string::npos : line.find(program);
  if (at == std::string::npos) return;
  const std::string rest = Trim(std::string_view(line).substr(at + program.size()));
  bool isFolder = false;
  // All that follows the program is taken as one path, so blanks inside it are kept, but two file
  // names together fail the test.
  if (rest.empty() || !port::PathExists(rest, &isFolder) || isFolder) return;
  // The ending is compared in lower case and without its dot. Any other existing file is stored
  // too, but leaves the mode as it was.
  if (rest.size() >= 5 && rest.compare(rest.size() - 5, 5, "zvrep") == 0) SetReplayMode(1);
  m_strReplayPath = rest;
}

// ---- sounds and failure ---------------------------------------------------------------------------

int CCardGameApp::PlayProgramSound(int resourceId, std::uint32_t flags) {
  if (GetGameGlobal() != 0) return 0;
  return PlaySoundResource(resourceId, flags);
}

void CCardGameApp::OnNetworkFailure() {
  if (IsSoloMode()) return;
  // Without a view only the table part is skipped; the lobby notice and the box still follow.
  if (CCardTableView* view = GetTableView()) {
    view->ClearTable();
    view->ReloadTable();
  }
  DisableLobbyNotice(1);
  ShowConfirmBox(kNetworkFailureText, kNetworkFailureSeconds, 0, nullptr);
}

CCardTableView* CCardGameApp::GetTableView() const { return dynamic_cast<CCardTableView*>(GetMainGame()); }

// ---- requests and notices -------------------------------------------------------------------------

std::unique_ptr<CTableNotify> CCardGameApp::CreateNotifyHandler() { return std::make_unique<CCardTableNotify>(*this); }

std::int32_t CCardGameApp::GetUserOption(std::int32_t userId) {
  const UserInfo* user = Tables().FindUser(userId);
  // A result of 0 can also be a known user whose option word is 0.
  return user ? user->userOption : 0;
}
