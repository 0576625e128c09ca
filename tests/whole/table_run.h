// One run of the whole client at a local table: the lobby stand-in, which
// starts the game-server stand-in (three robots, a given deal, no robot
// delay, short phase times, the stages written to a file) and the client in
// a run folder of its own (the skins linked in, its ini and logs kept), on
// the X display in DISPLAY. Every process is stopped with the run.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/whole/screen_image.h"
#include "tests/whole/x_desktop.h"
#include "tools/table/room_kinds.h"

namespace whole {

struct RunPrograms {
  std::string lobby, gameServer, client;
  std::string programDir;  // the client's built program folder (its skins)
};

struct RunOptions {
  std::string folder;      // the run folder (made when missing)
  std::string dropAt;      // a stage at which the server drops the connections ("" none)
  int rounds = 1;          // rounds the server plays (0: no end)
  // The given deal (every round), robots without delay and short phase
  // times; else the server's own shuffle, delays and times, as a person
  // plays.
  bool scripted = true;
  // What the processes write to their standard error goes into errors.log
  // of the run folder instead of the terminal.
  bool keepErrors = false;
  // The given deal is PairsDeal, its showing robot always shows and the
  // robots lead their longest shapes (rounds of few tricks); else the deal
  // is ShowingDeal.
  bool pairsDeal = false;
  std::vector<int> deal = {};  // a deal of the run's own (108 card ids), before both
  RoomKind room = RoomKind::kNormal;
  int seriesRounds = 99;   // the table's series of games (1: every game is its last)
  int throwSeconds = 4;    // a player's clock for a throw (scripted runs)
  int burySeconds = 6;     // the banker's clock for the bury (scripted runs)
  // A robot's further pause before it leads after a complete trick, and
  // after the first (scripted runs; a trick's screenshot is taken then).
  int trickPauseMs = 2500;
  int firstTrickPauseMs = 8000;
  int relaunches = 0;      // how often the lobby starts a client that died again
  bool robotsAgreeQuit = false;  // the robots agree to a force-quit (else they refuse)
  // A looker the table lists (0: none), for an onlooker's run to join.
  int lookerId = 0;
  // An onlooker's run at another run's table (joinPort > 0): that table's
  // game-server port, and the chair the looker (lookerId) watches.
  int joinPort = 0;
  int watchedChair = -1;
  // More options for the game-server stand-in (its misbehaviour).
  std::vector<std::string> serverOptions{};
  // The client's own ini ("pemk.ini" in the run folder); none when empty.
  std::string clientIni{};
  // The runtime folder of the lobby and the client (their window channels),
  // when it must be one of the run's own; empty: the user's.
  std::string runtimeFolder{};
};

// How quickly the client came up, in milliseconds from its process's start
// (-1: not seen).
struct StartupFigures {
  double firstFrameMs = -1;  // a window of the client first showed a picture
  double tableMs = -1;       // the main window first showed the table
};

class TableRun {
 public:
  static constexpr int kOwnChair = 2;
  static constexpr int kShowingChair = 3;  // the robot dealt both big jokers and pairs

  TableRun(RunPrograms programs, RunOptions options);
  ~TableRun();
  TableRun(const TableRun&) = delete;
  TableRun& operator=(const TableRun&) = delete;

  // Starts the lobby and waits until the client has entered the table and
  // its window is on the screen; false with the reason. With `figures`, it
  // watches the screen closely meanwhile and measures the start-up.
  bool Start(std::string* why, StartupFigures* figures = nullptr);
  // Only starts the lobby (with the client and server), waiting for nothing.
  bool Launch(std::string* why);
  // The game server's port (0 before the lobby told it).
  int ServerPort() const;
  // Ends the client by force, as a crash would.
  void KillClient();
  // Waits until the lobby has started the client again and its window is
  // on the screen (the run then follows the new client).
  bool WaitRelaunched(unsigned limitMs, std::string* why);
  // After Launch: waits until the client shows a window (any, its wait
  // window among them); false with the reason.
  bool WaitForClientWindow(unsigned limitMs, std::string* why);

  // Waits for the nth stage line starting with `name` (stage_signals.h);
  // the whole line in `line`. False when the limit passed or the lobby ended.
  bool WaitStage(const std::string& name, unsigned limitMs, std::string* line = nullptr, int nth = 1);
  // Waits until the screen has stopped changing for quietMs (animations
  // settled), at most limitMs; the last picture in `image`.
  bool Settle(unsigned quietMs, unsigned limitMs, ScreenImage& image);
  // Captures the screen and saves it as NAME.png in the run folder.
  bool Shot(const std::string& name, ScreenImage& image, std::string* path = nullptr);

  // A box the client showed, as it was answered: the screen and where its
  // confirm button was.
  struct AnsweredBox {
    ScreenImage screen;
    int x = 0, y = 0;
  };
  // Closes the client's window as its user would (mid-round answering the
  // boxes the client asks with, and closing again), and waits for the
  // lobby to end: its status, or kProcessRunning when it did not end in
  // time. How many boxes were answered in `boxesAnswered`; each box, also
  // saved as box-N.png in the run folder, in `boxes`.
  int CloseAndWait(unsigned limitMs, int* boxesAnswered = nullptr, std::vector<AnsweredBox>* boxes = nullptr);
  // Waits for the lobby to end without closing anything.
  int WaitEnded(unsigned limitMs);
  // Asks the lobby to stop (it stops the client and the server first),
  // forced past the limit.
  void Stop(unsigned graceMs);

  XDesktop& desktop() { return desktop_; }
  const ScreenRect& window() const { return window_; }
  unsigned long windowId() const { return windowId_; }
  // Looks up where the client's main window is now (after a move or a
  // resize); false when it is not on the screen.
  bool RefreshWindow();
  int clientPid() const { return client_; }
  bool ClientRunning() const;
  // The client's resident memory now and at its most, in KB (0: unknown).
  long ClientResidentKb(bool peak = false) const;
  const std::string& folder() const { return options_.folder; }
  RoomKind room() const { return options_.room; }
  std::string Stages() const;
  std::string LobbyLog() const;
  std::string ClientLog() const;
  // The client's start log (GameRun.log).
  std::string ClientRunLog() const;
  // The processes' standard error, when the run keeps it.
  std::string Errors() const;
  // Everything the run wrote, for a failure's message.
  std::string Transcript() const;
  // What in the logs is noise rather than what went on ("" when none): a
  // picture looked up without a name, a complaint of the sound library on
  // standard error (keepErrors), a module that failed to load, a missing
  // sound output said more than once by a client.
  std::string LogNoise() const;

 private:
  bool Prepare(std::string* why);
  // Waits for the client the lobby started last (its nth "client pid"
  // line) to show its main window; false with the reason.
  bool WaitClient(int nth, unsigned limitMs, std::string* why, StartupFigures* figures);
  // The lobby with the run's arguments; its process id, or -1.
  int StartLobby(const std::vector<std::string>& args);
  void Measure(StartupFigures& figures);
  // Presses the OK button of the box the client shows, once it shows one
  // before `until`, and waits for the box to go; false when none came.
  // The box as it was shown in `answered`.
  bool AnswerBox(std::chrono::steady_clock::time_point until, AnsweredBox& answered);

  RunPrograms programs_;
  RunOptions options_;
  XDesktop desktop_;
  int lobby_ = -1;
  int client_ = 0;
  unsigned long windowId_ = 0;
  ScreenRect window_;
};

// The deal the run plays: chair kShowingChair holds both big jokers and
// the pairs of spades two to four, so its robot can show a trump; the rest
// in order.
std::vector<int> ShowingDeal();
// A deal of pairs: chair kShowingChair holds both big jokers and the
// spades two to king twice (it shows spades and holds the trumps), the
// other chairs share the rest but the bottom (both copies of each card,
// every chair both colours), the bottom the heart aces and the small
// jokers (no spade: no pick follows). Its robot leads trumps, often several
// cards at once, which every hand must follow: a round of few tricks.
std::vector<int> PairsDeal();

}  // namespace whole
