#include "tests/whole/table_run.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "port/files.h"
#include "port/process.h"
#include "port/profile.h"
#include "tests/whole/table_checks.h"
#include "tools/table/table_seating.h"

namespace whole {

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kStartLimitMs = 30000;
// The lobby, asked to stop, gives its client 10 s and each of its servers
// 3 s before it ends them by force: it gets more than all of that, so that
// no server outlives it.
constexpr unsigned kStopGraceMs = 30000;
constexpr unsigned kPollMs = 50;
constexpr unsigned kLeaveGraceMs = 500;    // a close request to the client's end
constexpr unsigned kLeaveStepMs = 3000;    // to the box it shows instead
constexpr unsigned kRefusalPauseMs = 300;  // a box answered to the server's answer
constexpr int kMainWindowWidth = 640, kMainWindowHeight = 480;

// The server ini of a run: the table's series of games (room 1, the
// stand-in's) lasts as long as the run says; 99 rounds give a player the
// continue box after each game and not the last game's box (the rules end
// the series after every game when no least number of rounds is set).
std::string SeriesIni(int rounds) {
  return rounds > 1 ? "[leastbout]\r\n1=" + std::to_string(rounds) + "\r\n" : std::string();
}
// A scripted run's phase times: short enough for a test, long enough for a
// loaded machine; a throw's and the bury's clock as the run says.
std::string ScriptedTimesIni(int throwSeconds, int burySeconds) {
  const std::string throwWait = std::to_string(throwSeconds);
  return "[TimeSet]\r\nThrowWait=" + throwWait + "\r\nThrowWaitEx=" + throwWait +
         "\r\nOperateTime=4\r\nCallMain=4\r\nWaitBottom=" + std::to_string(burySeconds) +
         "\r\nWaitCheckBottom=4\r\n";
}

// The n-th line of the text that starts with the key: the number after it
// (0 when there is none).
int NumberAfter(const std::string& text, const std::string& key, int nth) {
  std::size_t at = 0;
  for (int seen = 0; (at = text.find(key, at)) != std::string::npos; at += key.size())
    if (++seen == nth) return std::atoi(text.c_str() + at + key.size());
  return 0;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

std::string Read(const std::string& path) {
  std::string text;
  port::ReadWholeFile(path, text);
  return text;
}

// A file of /proc (whose size reads as 0).
std::string ReadProc(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs)); }

}  // namespace

std::vector<int> ShowingDeal() {
  constexpr int kCards = 108, kChairs = 4;
  const std::vector<int> shown = {53, 107, 39, 93, 40, 94, 41, 95};  // big jokers, spades 2, 3, 4 twice
  std::vector<int> deck(kCards, -1);
  for (std::size_t i = 0; i < shown.size(); ++i) deck[TableRun::kShowingChair + kChairs * i] = shown[i];
  int next = 0;
  for (int& slot : deck) {
    if (slot >= 0) continue;
    while (std::find(shown.begin(), shown.end(), next) != shown.end()) ++next;
    slot = next++;
  }
  return deck;
}

std::vector<int> PairsDeal() {
  constexpr int kChairs = 4, kRanks = 13, kDeck = 54, kHand = 26;
  constexpr int kSpades = 3 * kRanks, kHeartAce = kSpades - 1, kSpadeAce = 4 * kRanks - 1;
  std::vector<std::vector<int>> hands(kChairs);
  // Both copies of each card: spades two to king and the big jokers to the
  // showing chair; the spade ace and the diamonds, clubs and hearts but the
  // heart ace by turns to the others, so that each holds both colours.
  std::vector<int> others;
  for (int id = 0; id < kHeartAce; ++id) others.push_back(id);
  others.push_back(kSpadeAce);
  for (std::size_t k = 0; k < others.size(); ++k) {
    std::vector<int>& hand = hands[k % 3];
    hand.insert(hand.end(), {others[k], others[k] + kDeck});
  }
  std::vector<int>& showing = hands[TableRun::kShowingChair];
  for (int id = kSpades; id < kSpadeAce; ++id) showing.insert(showing.end(), {id, id + kDeck});
  showing.insert(showing.end(), {53, 53 + kDeck});
  std::vector<int> deck;
  for (int k = 0; k < kHand; ++k)
    for (const std::vector<int>& hand : hands) deck.push_back(hand[static_cast<std::size_t>(k)]);
  // The bottom holds no spade: no pick follows the bury.
  deck.insert(deck.end(), {kHeartAce, kHeartAce + kDeck, 52, 52 + kDeck});
  return deck;
}

TableRun::TableRun(RunPrograms programs, RunOptions options)
    : programs_(std::move(programs)), options_(std::move(options)) {
  if (!options_.folder.empty() && options_.folder.back() != '/') options_.folder += '/';
}

TableRun::~TableRun() { Stop(kStopGraceMs); }

bool TableRun::Prepare(std::string* why) {
  const std::string& f = options_.folder;
  std::error_code failed;
  std::filesystem::create_directories(f + "data", failed);
  std::filesystem::create_directories(f + "config/ksl-client", failed);
  std::filesystem::create_directories(f + "server", failed);
  // The client runs from the run folder: the built skins linked in.
  std::filesystem::remove(f + "skins", failed);
  std::filesystem::create_directory_symlink(std::filesystem::absolute(programs_.programDir + "/skins"), f + "skins",
                                            failed);
  if (failed) {
    *why = "cannot link the skins into " + f + ": " + failed.message();
    return false;
  }
  // The user at its chair, a robot at each other one; an onlooker's run
  // watches a chair of such a table, the user at its chair a player there.
  LobbySeating seating;
  ApplyRoomKind(seating, options_.room);
  seating.robotsAgreeQuit = options_.robotsAgreeQuit;
  if (seating.robotsAgreeQuit) seating.roomConfigs |= ROOM_CONFIG_LEAVE_IN_GAME;
  for (int chair = 0, n = 1; chair < 4; ++chair)
    if (chair != kOwnChair)
      seating.otherPlayers.push_back(MakeLobbyUser(seating.userId + chair + 1, chair, 0, "robot " + std::to_string(n++)));
  if (options_.joinPort > 0) {
    seating.otherPlayers.push_back(MakeLobbyUser(seating.userId, kOwnChair, 0, "player"));
    seating.userId = options_.lookerId;
    seating.lookOn = 1;
    seating.chairNo = options_.watchedChair;
    seating.serverPort = options_.joinPort;
  } else {
    seating.chairNo = kOwnChair;
    if (options_.lookerId > 0) seating.lookers.push_back(MakeLobbyUser(options_.lookerId, -1, 1, "looker"));
  }
  if (!WriteTableSeating(f + "table.ini", seating)) {
    *why = "cannot write " + f + "table.ini";
    return false;
  }
  std::ostringstream deal;
  const std::vector<int> deck = !options_.deal.empty() ? options_.deal : options_.pairsDeal ? PairsDeal() : ShowingDeal();
  for (int id : deck) deal << id << ' ';
  if (!port::WriteWholeFile(f + "deal.txt", deal.str()) ||
      !port::WriteWholeFile(f + "server/PeMkSvr.ini", (options_.scripted ? ScriptedTimesIni(options_.throwSeconds, options_.burySeconds) : "") +
                                                          SeriesIni(options_.seriesRounds))) {
    *why = "cannot write the server's files into " + f;
    return false;
  }
  // The platform client's ini names the build's platform folder (its
  // character pictures) as the folder of the platform's program.
  const std::filesystem::path platform = std::filesystem::absolute(programs_.programDir + "/platform");
  const std::string exePath = (platform / std::filesystem::path(programs_.lobby).filename()).string();
  if (!port::WriteProfileString("SYSTEM", "ExePath", exePath.c_str(), f + "config/ksl-client/gvlt.ini")) {
    *why = "cannot write the platform's ini into " + f;
    return false;
  }
  std::filesystem::remove(f + "pemk.ini", failed);
  if (!options_.clientIni.empty() && !port::WriteWholeFile(f + "pemk.ini", options_.clientIni)) {
    *why = "cannot write the client's ini into " + f;
    return false;
  }
  // What an earlier run left.
  std::filesystem::remove(f + "stages.txt", failed);
  std::filesystem::remove(f + "lobby.log", failed);
  for (const port::FoundFile& file : port::FindFiles(f + "Game*.log")) std::filesystem::remove(f + file.name, failed);
  return true;
}

int TableRun::StartLobby(const std::vector<std::string>& args) {
  if (!options_.keepErrors) return port::StartProcess(programs_.lobby, args, false);
  // The lobby, and the server and client it starts, inherit the file as
  // their standard error; this process keeps its own.
  const int file = open((options_.folder + "errors.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return -1;
  const int own = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  const int pid = port::StartProcess(programs_.lobby, args, false);
  dup2(own, STDERR_FILENO);
  close(own);
  close(file);
  return pid;
}

bool TableRun::Launch(std::string* why) {
  if (!Prepare(why)) return false;
  const std::string& f = options_.folder;
  // The client's program, data and configuration folders are the run's.
  setenv("KSL_PROGRAM_DIR", f.c_str(), 1);
  setenv("XDG_DATA_HOME", (f + "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (f + "config").c_str(), 1);
  setenv("KSL_CONFIG_DIR", (f + "config/ksl-client/").c_str(), 1);
  if (!options_.runtimeFolder.empty()) setenv("KSL_RUNTIME_DIR", options_.runtimeFolder.c_str(), 1);
  std::vector<std::string> args = {"--table-ini", f + "table.ini", "--client", programs_.client,
                                   "--client-ini", f + "pemk.ini", "--log", f + "lobby.log",
                                   "--relaunch", std::to_string(options_.relaunches)};
  // The local advert page, served on a loopback port, and the allowed-host
  // file of the platform folder that lets the client's browser load it.
  const std::filesystem::path platform = std::filesystem::absolute(programs_.programDir + "/platform");
  args.insert(args.end(), {"--advert-root", KSL_ADVERT_ROOT, "--host-list",
                           (platform / "Share" / "advert" / "domain.dat").string()});
  if (options_.joinPort <= 0) {
    // The lobby runs the table's server too.
    args.insert(args.end(), {"--game-server", programs_.gameServer});
    std::vector<std::string> server = {"--rounds", std::to_string(options_.rounds), "--stage-file", f + "stages.txt",
                                       "--server-dir", f + "server"};
    if (options_.scripted)
      server.insert(server.end(),
                    {"--deal", f + "deal.txt", "--every-round", "--robot-delay", "0", "--trick-pause",
                     std::to_string(options_.trickPauseMs), "--first-trick-pause",
                     std::to_string(options_.firstTrickPauseMs), "--seed", "7"});
    // A deal of pairs: its showing robot always shows (at once), and the
    // robots lead their longest shapes.
    if (options_.scripted && options_.pairsDeal) server.insert(server.end(), {"--show-chance", "100", "--long-leads"});
    for (const std::string& option : server) args.insert(args.end(), {"--server-option", option});
    if (!options_.dropAt.empty())
      args.insert(args.end(), {"--server-option", "--drop-at", "--server-option", options_.dropAt});
    for (const std::string& option : options_.serverOptions) args.insert(args.end(), {"--server-option", option});
  }
  lobby_ = StartLobby(args);
  if (lobby_ <= 0) {
    *why = "cannot start " + programs_.lobby;
    return false;
  }
  return true;
}

bool TableRun::WaitForClientWindow(unsigned limitMs, std::string* why) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  while (Clock::now() < end) {
    if (!client_) client_ = NumberAfter(LobbyLog(), "client pid ", 1);
    if (client_ && desktop_.FindWindow(client_, windowId_, window_)) return true;
    if (lobby_ <= 0 || port::WaitProcessFor(lobby_, 0) != port::kProcessRunning) {
      *why = "the lobby ended before the client showed a window";
      return false;
    }
    Pause();
  }
  *why = "the client showed no window in time";
  return false;
}

bool TableRun::Start(std::string* why, StartupFigures* figures) {
  if (!desktop_.Open(why) || !Launch(why)) return false;
  return WaitClient(1, kStartLimitMs, why, figures);
}

bool TableRun::WaitClient(int nth, unsigned limitMs, std::string* why, StartupFigures* figures) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  client_ = 0;
  windowId_ = 0;
  while (Clock::now() < end) {
    if (port::WaitProcessFor(lobby_, 0) != port::kProcessRunning) {
      lobby_ = -1;
      *why = "the lobby ended before the client entered";
      return false;
    }
    if (!client_) client_ = NumberAfter(LobbyLog(), "client pid ", nth);
    if (figures && client_) Measure(*figures);
    // The client logs its entry at a table; a match's entry the server tells.
    const bool entered = options_.room == RoomKind::kMatch ? Stages().find("entered") != std::string::npos
                                                           : Count(ClientLog(), "entered table") >= nth;
    // The wait dialog comes first: the main window is the large one.
    if (client_ && entered && desktop_.FindWindow(client_, windowId_, window_) &&
        window_.Width() >= kMainWindowWidth && window_.Height() >= kMainWindowHeight && (!figures || figures->tableMs >= 0))
      return true;
    if (!figures) Pause();
  }
  *why = "the client did not enter the table with its window shown in time";
  return false;
}

bool TableRun::RefreshWindow() {
  unsigned long window = 0;
  ScreenRect where;
  if (!client_ || !desktop_.FindWindow(client_, window, where)) return false;
  windowId_ = window;
  window_ = where;
  return true;
}

int TableRun::ServerPort() const { return NumberAfter(LobbyLog(), "game server port ", 1); }

void TableRun::KillClient() {
  if (client_ > 0) kill(client_, SIGKILL);
}

bool TableRun::WaitRelaunched(unsigned limitMs, std::string* why) {
  const int next = Count(LobbyLog(), "client pid ") + (ClientRunning() ? 1 : 0);
  return WaitClient(std::max(next, 2), limitMs, why, nullptr);
}

bool TableRun::WaitStage(const std::string& name, unsigned limitMs, std::string* line, int nth) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  do {
    std::istringstream lines(Stages());
    int seen = 0;
    for (std::string l; std::getline(lines, l);)
      if (l.compare(0, name.size(), name) == 0 && (l.size() == name.size() || l[name.size()] == ' ') && ++seen == nth) {
        if (line) *line = l;
        return true;
      }
    if (lobby_ <= 0 || port::WaitProcessFor(lobby_, 0) != port::kProcessRunning) return false;
    Pause();
  } while (Clock::now() < end);
  return false;
}

bool TableRun::Settle(unsigned quietMs, unsigned limitMs, ScreenImage& image) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  ScreenImage last;
  if (!desktop_.Capture(last)) return false;
  auto quietSince = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ScreenImage now;
    if (!desktop_.Capture(now)) return false;
    // A blinking caret or a turning clock may go on: a few pixels are calm.
    if (now.Differs(last, window_, 16) > 0.002) quietSince = Clock::now();
    last = std::move(now);
    if (Clock::now() - quietSince >= std::chrono::milliseconds(quietMs)) break;
  }
  image = std::move(last);
  return Clock::now() < end;
}

bool TableRun::Shot(const std::string& name, ScreenImage& image, std::string* path) {
  if (!desktop_.Capture(image)) return false;
  const std::string file = options_.folder + name + ".png";
  if (path) *path = file;
  return image.Save(file);
}

void TableRun::Measure(StartupFigures& figures) {
  // The client's start on the boot clock, in the kernel's ticks.
  const std::string text = ReadProc("/proc/" + std::to_string(client_) + "/stat");
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double startMs = std::atof(field.c_str()) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double sinceMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;

  unsigned long window = 0;
  ScreenRect where;
  ScreenImage image;
  if (!desktop_.FindWindow(client_, window, where) || !desktop_.CaptureRect(where, image)) return;
  // A picture: not one colour all over.
  if (figures.firstFrameMs < 0 && image.Share(image.Bounds(), image.At(0, 0), 2) < 0.98) figures.firstFrameMs = sinceMs;
  if (figures.tableMs < 0 && where.Width() >= kMainWindowWidth && where.Height() >= kMainWindowHeight &&
      TableChecks(image.Bounds()).Table(image).empty())
    figures.tableMs = sinceMs;
}

long TableRun::ClientResidentKb(bool peak) const {
  std::istringstream status(ReadProc("/proc/" + std::to_string(client_) + "/status"));
  const std::string key = peak ? "VmHWM:" : "VmRSS:";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

bool TableRun::ClientRunning() const { return client_ > 0 && kill(client_, 0) == 0; }

int TableRun::WaitEnded(unsigned limitMs) {
  if (lobby_ <= 0) return -1;
  const int status = port::WaitProcessFor(lobby_, limitMs);
  if (status != port::kProcessRunning) lobby_ = -1;
  return status;
}

void TableRun::Stop(unsigned graceMs) {
  if (lobby_ > 0) port::StopProcess(lobby_, graceMs);
  lobby_ = -1;
}

bool TableRun::AnswerBox(Clock::time_point until, AnsweredBox& answered) {
  const TableChecks checks(window_);
  while (Clock::now() < until && ClientRunning()) {
    ScreenImage image;
    int x = 0, y = 0;
    if (desktop_.Capture(image) && checks.MessageBox(image, x, y).empty()) {
      answered = AnsweredBox{image, x, y};
      desktop_.Click(x, y);
      // Off the box: a button under the pointer lights, and the next box
      // comes up in the same place.
      desktop_.Move(window_.left + 2, window_.bottom - 2);
      // Answered once the box has gone (or the client with it).
      while (Clock::now() < until && ClientRunning() && desktop_.Capture(image) && checks.MessageBox(image, x, y).empty())
        Pause();
      return true;
    }
    Pause();
  }
  return false;
}

int TableRun::CloseAndWait(unsigned limitMs, int* boxesAnswered, std::vector<AnsweredBox>* boxes) {
  if (boxesAnswered) *boxesAnswered = 0;
  int count = 0;
  // While a round runs the client asks before it goes: the force-quit
  // request box (the robots refuse it), and once no request is left the
  // confirmation. Its user answers each box with its OK button and closes
  // the window again, until the client has gone.
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  while (windowId_ && ClientRunning() && Clock::now() < end) {
    desktop_.RequestClose(windowId_);
    // A client that may go goes at once; a box already open (a lost
    // connection's) is left to the close request.
    const auto grace = std::min(end, Clock::now() + std::chrono::milliseconds(kLeaveGraceMs));
    while (ClientRunning() && Clock::now() < grace) Pause();
    // A refusal comes at once; a close before it only tells to wait.
    AnsweredBox box;
    if (AnswerBox(std::min(end, Clock::now() + std::chrono::milliseconds(kLeaveStepMs)), box)) {
      ++count;
      if (boxesAnswered) *boxesAnswered = count;
      box.screen.Save(options_.folder + "box-" + std::to_string(count) + ".png");
      if (boxes) boxes->push_back(std::move(box));
      std::this_thread::sleep_for(std::chrono::milliseconds(kRefusalPauseMs));
    }
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return WaitEnded(static_cast<unsigned>(std::max<long long>(left, 0)));
}

std::string TableRun::Stages() const { return Read(options_.folder + "stages.txt"); }
std::string TableRun::LobbyLog() const { return Read(options_.folder + "lobby.log"); }

std::string TableRun::ClientLog() const {
  std::string all;
  for (const port::FoundFile& f : port::FindFiles(options_.folder + "Game*.log")) all += Read(options_.folder + f.name);
  return all;
}

std::string TableRun::ClientRunLog() const { return Read(options_.folder + "GameRun.log"); }
std::string TableRun::Errors() const { return Read(options_.folder + "errors.log"); }

std::string TableRun::LogNoise() const {
  const std::string runLog = ClientRunLog(), log = ClientLog(), errors = Errors();
  std::string noise;
  auto line = [&noise](const std::string& text, std::size_t at) {
    const std::size_t before = text.rfind('\n', at), end = text.find('\n', at);
    const std::size_t from = before == std::string::npos ? 0 : before + 1;
    noise += text.substr(from, end == std::string::npos ? end : end - from) + "\n";
  };
  if (const std::size_t at = runLog.find("res \"\""); at != std::string::npos) line(runLog, at);
  if (const std::size_t at = errors.find("ALSA"); at != std::string::npos) line(errors, at);
  if (const std::size_t at = log.find("INITIAL_FAILD"); at != std::string::npos) line(log, at);
  // Once by each client the lobby started.
  const std::string audio = "no audio output";
  const int clients = Count(LobbyLog(), "client pid ");
  int said = 0;
  for (std::size_t at = log.find(audio); at != std::string::npos; at = log.find(audio, at + audio.size()))
    if (++said > clients) {
      line(log, at);
      break;
    }
  return noise;
}

std::string TableRun::Transcript() const {
  std::string server;
  for (const port::FoundFile& f : port::FindFiles(options_.folder + "server/Server*.log"))
    server += Read(options_.folder + "server/" + f.name);
  return "--- stages\n" + Stages() + "--- lobby\n" + LobbyLog() + "--- server\n" + server + "--- client\n" +
         ClientLog() + (options_.keepErrors ? "--- standard error\n" + Errors() : std::string());
}

}  // namespace whole
