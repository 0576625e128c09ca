#include "tests/whole/round_play.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "port/process.h"
#include "tests/whole/table_checks.h"
#include "tools/skin_builder/raster.h"

namespace whole {

namespace {

constexpr unsigned kStartLimitMs = 20000;    // start pressed to the deal
constexpr unsigned kShowLimitMs = 30000;     // the deal to the robot's show
constexpr unsigned kTrickLimitMs = 60000;    // to the first trick's end
constexpr unsigned kRoundLimitMs = 240000;   // to the settlement
constexpr unsigned kNextLimitMs = 20000;     // continue pressed to the next deal
// A state the screen must come to (polled): generous, for a loaded machine.
constexpr unsigned kLookLimitMs = 30000;
constexpr unsigned kDropLimitMs = 20000;
constexpr unsigned kThrowsLimitMs = 60000;   // the deal to the throws (the auto-play button)
constexpr unsigned kFollowLimitMs = 60000;   // the deal to the own chair's first follow
constexpr unsigned kRelaunchLimitMs = 30000; // a killed client to its window again
constexpr unsigned kMatchWaitLimitMs = 30000;  // a result to the end of its wait
constexpr unsigned kPollMs = 100;

// The place of a whole line in the stage file (npos when absent).
std::size_t LineAt(const std::string& stages, const std::string& line) {
  const std::string text = "\n" + stages;
  const std::size_t at = text.find("\n" + line + "\n");
  return at;
}

class Player {
 public:
  explicit Player(TableRun& run) : run_(run), checks_(run.window()) {}

  // Captures the screen until the check passes on two captures in a row
  // (the state stands, not a frame of an animation passing through it) or
  // the limit passes; saves the last picture. False when the check failed.
  bool Look(const std::string& stage, unsigned limitMs, std::string (Player::*check)(const ScreenImage&)) {
    return LookUntil(stage, limitMs, check, 2);
  }
  // The same for a state that lasts a moment only (a trick's throws): once
  // passed is enough; the wait also ends once the server has signalled
  // `endStage`, after which the state cannot come any more.
  bool LookUntil(const std::string& stage, unsigned limitMs, std::string (Player::*check)(const ScreenImage&),
                 int passesInARow = 1, const std::string& endStage = "") {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    StageOutcome outcome{stage, run_.folder() + std::to_string(report_.stages.size() + 1) + "-" + stage + ".png", {}, {}};
    ScreenImage image;
    int passes = 0;
    for (;;) {
      if (!run_.desktop().Capture(image)) {
        outcome.failure = "the screen could not be captured";
        break;
      }
      outcome.failure = (this->*check)(image);
      passes = outcome.failure.empty() ? passes + 1 : 0;
      if (passes >= passesInARow) break;
      if (std::chrono::steady_clock::now() >= end) break;
      if (!endStage.empty() && outcome.failure.size() && run_.WaitStage(endStage, 0)) {
        outcome.failure += " (until the server signalled \"" + endStage + "\")";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (image.Width() == 0 || !image.Save(outcome.shot)) outcome.shot.clear();
    report_.stages.push_back(outcome);
    return outcome.failure.empty();
  }
  bool Fail(const std::string& stage, const std::string& why) {
    report_.stages.push_back({stage, "", why, {}});
    return false;
  }
  bool Wait(const std::string& stage, unsigned limitMs, std::string* line = nullptr, int nth = 1) {
    if (run_.WaitStage(stage, limitMs, line, nth)) return true;
    return Fail(stage, "the server did not signal \"" + stage + "\" within " + std::to_string(limitMs / 1000) + " s" +
                           (run_.ClientRunning() ? "" : " (the client is gone)"));
  }

  std::string CheckTable(const ScreenImage& image) { return checks_.Table(image); }
  std::string CheckStart(const ScreenImage& image) { return checks_.StartButton(image, startX_, startY_); }
  std::string CheckDealt(const ScreenImage& image) { return checks_.Dealt(image); }
  std::string CheckShown(const ScreenImage& image) { return checks_.ShownAt(image, shownSeat_); }
  std::string CheckTrick(const ScreenImage& image) { return checks_.Trick(image); }
  std::string CheckResult(const ScreenImage& image) { return checks_.Result(image, continueX_, continueY_); }
  std::string CheckLastResult(const ScreenImage& image) { return checks_.Result(image, continueX_, continueY_, true); }
  // A match's rounds are the server's to start: no start button.
  std::string NoStartButton(const ScreenImage& image) {
    int x = 0, y = 0;
    return checks_.StartButton(image, x, y).empty() ? "the start button shows in a match" : std::string();
  }
  // The round dealt: the robot's show, made as the deal began, before its
  // seat, and no start button.
  std::string CheckMatchDealt(const ScreenImage& image) {
    const std::string why = checks_.DealtWithShow(image, shownSeat_);
    return why.empty() ? NoStartButton(image) : why;
  }
  std::string CheckMatchResult(const ScreenImage& image) {
    const std::string why = CheckResult(image);
    return why.empty() ? NoStartButton(image) : why;
  }
  std::string CheckMatchEnd(const ScreenImage& image) {
    int x = 0, y = 0;
    const std::string why = checks_.PictureInWindow(image, "btn_ExChange", x, y);
    return why.empty() ? NoStartButton(image) : "no final place's dialog: " + why;
  }
  std::string CheckRunning(const ScreenImage& image) { return checks_.RunningRound(image, true); }
  std::string CheckWatched(const ScreenImage& image) { return checks_.RunningRound(image, false); }
  std::string CheckBox(const ScreenImage& image) {
    box_ = image;
    return checks_.MessageBox(image, boxX_, boxY_);
  }
  std::string CheckSafeBoxButton(const ScreenImage& image) {
    return checks_.PictureInWindow(image, "zv保险箱按钮", pictureX_, pictureY_);
  }
  std::string CheckSafeBoxEntry(const ScreenImage& image) {
    return checks_.PictureInWindow(image, "保险箱图标", pictureX_, pictureY_);
  }
  // The safe-box dialog with its advert; where its close button is.
  std::string CheckSafeBoxDialog(const ScreenImage& image) {
    int x = 0, y = 0;
    if (std::string why = checks_.PictureInWindow(image, "保险箱广告", x, y); !why.empty()) return why;
    return checks_.PictureInWindow(image, "系统信息框_关闭", pictureX_, pictureY_);
  }
  // The score-bidding box's arrows on the table (the side panel has arrows
  // of its own), in any state but the disabled one, whose plain grey any
  // disabled button shares.
  bool BidBoxShown(const ScreenImage& image) {
    for (const char* name : {"叫分框左箭头", "叫分框右箭头"})
      for (int frame = 0; frame < 3; ++frame) {
        const skin::Bitmap button = SkinPicture(name, frame);
        int x = 0, y = 0;
        if (button.Width() && image.Find(button, checks_.table(), 12, 0.9, x, y)) return true;
      }
    return false;
  }
  std::string CheckTrickWithoutBidBox(const ScreenImage& image) {
    const std::string why = CheckTrick(image);
    if (!why.empty()) return why;
    return BidBoxShown(image) ? "the score-bidding box is still on the table at the tricks" : std::string();
  }
  // The pointer over the box's button lights it: the client still paints.
  std::string CheckHover(const ScreenImage& image) {
    const ScreenRect button{boxX_ - 20, boxY_ - 8, boxX_ + 20, boxY_ + 8};
    if (image.Differs(box_, button, 8) < 0.05) return "the box's button does not light under the pointer";
    return {};
  }

  bool Table() { return Look("table", kLookLimitMs, &Player::CheckTable); }

  bool StartAndDeal() {
    if (!Table()) return false;
    if (!Look("start", kLookLimitMs, &Player::CheckStart)) return false;
    run_.desktop().Click(startX_, startY_);
    return Wait("dealt", kStartLimitMs);
  }

  // The client plays for its user from now on: its auto-play button when
  // the skin's picture is on the screen, else its clock does it.
  void AutoPlay() {
    ScreenImage image;
    if (!run_.desktop().Capture(image)) return;
    int x = 0, y = 0;
    const skin::Bitmap button = SkinPicture("btn_AutoPlay");
    if (button.Width() && image.Find(button, run_.window(), 12, 0.9, x, y))
      run_.desktop().Click(x + button.Width() / 2, y + button.Height() / 2);
  }

  // Clicks the auto-play button once the client shows it (the throws have
  // begun), unless auto-play is on already (its button cancels it then);
  // false when neither showed in time.
  // Done too once the server signalled `roundOver`: on a loaded machine the
  // server may have played the rest of the round for a chair whose clock
  // ran out before the button was seen.
  bool AutoPlayWhenShown(unsigned limitMs, const std::string& roundOver) {
    // Once on, the button shows the cancel picture in the auto-play button's size.
    const skin::Bitmap button = SkinPicture("btn_AutoPlay");
    const skin::Bitmap cancel = ScaledPicture(SkinPicture("btn_CancelAutoPlay"), button.Width(), button.Height());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end && run_.ClientRunning()) {
      ScreenImage image;
      int x = 0, y = 0;
      if (run_.desktop().Capture(image)) {
        if (cancel.Width() && image.Find(cancel, run_.window(), 24, 0.8, x, y)) return true;
        if (button.Width() && image.Find(button, run_.window(), 12, 0.9, x, y)) {
          run_.desktop().Click(x + button.Width() / 2, y + button.Height() / 2);
          return true;
        }
      }
      if (run_.WaitStage(roundOver, 0)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return Fail("auto-play", "the auto-play button did not show");
  }

  // Each round of a match: dealt after the match's begin or the previous
  // result's wait, played to its result.
  bool Match(int rounds) {
    if (!Table()) return false;
    for (int r = 1; r <= rounds; ++r) {
      const std::string round = std::to_string(r);
      if (!Wait("dealt " + round, r == 1 ? kStartLimitMs + kMatchWaitLimitMs : kMatchWaitLimitMs)) return false;
      if (r > 1) {
        // The deal came after the previous result and the end of its wait.
        const std::string stages = run_.Stages();
        const std::string before = std::to_string(r - 1);
        const std::size_t over = LineAt(stages, "over " + before), waited = LineAt(stages, "waited " + before),
                          dealt = LineAt(stages, "dealt " + round);
        if (!(over < waited && waited < dealt))
          return Fail("dealt " + round, "round " + round + " was not dealt after round " + before +
                                            "'s result and its wait:\n" + stages);
      }
      // The robots show at once, while the client still deals.
      std::string line;
      if (!Wait("shown", kShowLimitMs, &line, r)) return false;
      if (!ShownByRobot(line)) return false;
      if (!Look("dealt-" + round, kLookLimitMs, &Player::CheckMatchDealt)) return false;
      if (!AutoPlayWhenShown(kThrowsLimitMs, "over " + round)) return false;
      if (!Wait("over " + round, kRoundLimitMs)) return false;
      if (r == rounds) break;
      // The box stands only for the match's wait (5 s), which the client
      // ends by itself: one capture of it is enough, and once the wait is
      // over it cannot come any more.
      if (!LookUntil("result-" + round, kLookLimitMs, &Player::CheckMatchResult, 1, "waited " + round)) return false;
      if (!Wait("waited " + round, kMatchWaitLimitMs)) return false;
    }
    // The last round's result gives way to the match's end: the final
    // place's dialog over the table, with its exchange button.
    if (!Wait("match over", kMatchWaitLimitMs)) return false;
    return Look("match-end", kLookLimitMs, &Player::CheckMatchEnd);
  }

  // The seat of the robot whose show the stage line tells of.
  bool ShownByRobot(const std::string& line) {
    const int chair = std::atoi(line.c_str() + 6);
    if (chair == TableRun::kOwnChair) return Fail("shown", "the own chair showed, not a robot: " + line);
    shownSeat_ = (chair - TableRun::kOwnChair + 4) % 4;
    return true;
  }

  // Killed while its chair is to follow, started again, back in the round.
  bool Rejoin() {
    if (!StartAndDeal()) return false;
    const std::string own = std::to_string(TableRun::kOwnChair);
    if (!Wait("follow " + own + " 1", kFollowLimitMs)) return false;
    run_.KillClient();
    if (!Wait("away " + own + " 1", kDropLimitMs)) return false;
    std::string why;
    if (!run_.WaitRelaunched(kRelaunchLimitMs, &why)) return Fail("relaunch", why);
    checks_ = TableChecks(run_.window());
    if (!Wait("rejoined " + own + " 1", kRelaunchLimitMs)) return false;
    if (!Table()) return false;
    if (!Look("rejoined", kLookLimitMs, &Player::CheckRunning)) return false;
    if (!AutoPlayWhenShown(kThrowsLimitMs, "over 1")) return false;
    if (!Wait("over 1", kRoundLimitMs)) return false;
    return Look("result", kLookLimitMs, &Player::CheckResult);
  }

  // The own chair waits for its user; the onlooker comes in meanwhile.
  bool AwaitFollow() {
    if (!StartAndDeal()) return false;
    return Wait("follow " + std::to_string(TableRun::kOwnChair) + " 1", kFollowLimitMs);
  }
  bool LookIn(TableRun& player) {
    std::string why;
    if (!run_.Start(&why)) return Fail("onlooker", why);
    checks_ = TableChecks(run_.window());
    std::string line;
    if (!player.WaitStage("looked in", kRelaunchLimitMs, &line))
      return Fail("looked in", "the player's table did not see the onlooker come in");
    if (!Table()) return false;
    return Look("looked-in", kLookLimitMs, &Player::CheckWatched);
  }

  // The last game's box, its OK button, and the start button again.
  bool SeriesEnd() {
    if (!StartAndDeal()) return false;
    if (!AutoPlayWhenShown(kThrowsLimitMs, "over 1")) return false;
    if (!Wait("over 1", kRoundLimitMs)) return false;
    if (!Look("result", kLookLimitMs, &Player::CheckLastResult)) return false;
    run_.desktop().Click(continueX_, continueY_);
    run_.desktop().Move(run_.window().left + 2, run_.window().bottom - 2);
    if (!Look("start-again", kLookLimitMs, &Player::CheckStart)) return false;
    // It starts the next series.
    run_.desktop().Click(startX_, startY_);
    if (!Wait("dealt 2", kStartLimitMs)) return Fail("next", "the start button dealt no next round");
    return Look("next", kLookLimitMs, &Player::CheckDealt);
  }

  // The bidding (the box opens with its first bid, which the own chair's
  // clock may hold), then the first trick without the box.
  bool BiddingTricks() {
    if (!StartAndDeal()) return false;
    if (!AutoPlayWhenShown(kThrowsLimitMs, "over 1")) return false;
    if (!Wait("trick", kTrickLimitMs)) return false;
    return LookUntil("trick", kTrickLimitMs, &Player::CheckTrickWithoutBidBox, 1, "over");
  }

  // A start the room's silver limit refuses.
  bool SilverRefusal() {
    if (!Table()) return false;
    if (!Look("start", kLookLimitMs, &Player::CheckStart)) return false;
    run_.desktop().Click(startX_, startY_);
    run_.desktop().Move(run_.window().left + 2, run_.window().bottom - 2);
    if (!Look("refused", kLookLimitMs, &Player::CheckBox)) return false;
    if (run_.WaitStage("dealt", 0)) return Fail("refused", "the round was dealt");
    if (!Look("start-again", kLookLimitMs, &Player::CheckStart)) return false;
    // The offer's OK: the lacking silver comes from the safe box, told in
    // a box of its own.
    run_.desktop().Click(boxX_, boxY_);
    run_.desktop().Move(run_.window().left + 2, run_.window().bottom - 2);
    if (!Look("taken", kLookLimitMs, &Player::CheckBox)) return false;
    run_.desktop().Click(boxX_, boxY_);
    // The input bar's safe-box button, then its menu's safe-box entry.
    if (!Look("safe-box-menu", kLookLimitMs, &Player::CheckSafeBoxButton)) return false;
    run_.desktop().Click(pictureX_, pictureY_);
    if (!Look("safe-box-entry", kLookLimitMs, &Player::CheckSafeBoxEntry)) return false;
    run_.desktop().Click(pictureX_, pictureY_);
    run_.desktop().Move(run_.window().left + 2, run_.window().bottom - 2);
    if (!Look("safe-box", kLookLimitMs, &Player::CheckSafeBoxDialog)) return false;
    run_.desktop().Click(pictureX_, pictureY_);  // its frame's close button
    run_.desktop().Move(run_.window().left + 2, run_.window().bottom - 2);
    if (!Look("start-topped-up", kLookLimitMs, &Player::CheckStart)) return false;
    run_.desktop().Click(startX_, startY_);
    if (!Wait("dealt", kStartLimitMs)) return Fail("dealt", "the start after the take dealt no round");
    return Look("dealt", kLookLimitMs, &Player::CheckDealt);
  }

  bool Round() {
    if (!StartAndDeal()) return false;
    if (!Look("dealt", kLookLimitMs, &Player::CheckDealt)) return false;
    AutoPlay();
    // A bidding room calls its trump with level cards: no show to see.
    if (run_.room() != RoomKind::kBidding) {
      std::string line;
      if (!Wait("shown", kShowLimitMs, &line)) return false;
      if (!ShownByRobot(line)) return false;
      if (!Look("shown", kLookLimitMs, &Player::CheckShown)) return false;
    }
    // The four throws of the first trick, or of a later one where a loaded
    // machine draws the first too late: each stays in sight a moment only.
    if (!Wait("trick", kTrickLimitMs)) return false;
    if (!LookUntil("trick", kTrickLimitMs, &Player::CheckTrick, 1, "over")) return false;
    if (!Wait("over", kRoundLimitMs)) return false;
    if (!Look("result", kLookLimitMs, &Player::CheckResult)) return false;
    // The continue button starts the next round: a second deal, the own
    // hand's faces on the table again.
    run_.desktop().Click(continueX_, continueY_);
    if (!Wait("dealt", kNextLimitMs, nullptr, 2)) return Fail("next", "the continue button dealt no next round");
    return Look("next", kLookLimitMs, &Player::CheckDealt);
  }

  bool Disconnect(bool midRound) {
    if (!(midRound ? StartAndDeal() : Table())) return false;
    if (!Wait("dropped", kDropLimitMs)) return false;
    if (!Look("disconnect", kLookLimitMs, &Player::CheckBox)) return false;
    if (run_.ClientLog().find("connection to the game server was lost") == std::string::npos)
      return Fail("disconnect", "the client's log does not tell of the lost connection");
    if (!run_.ClientRunning()) return Fail("disconnect", "the client ended by itself");
    run_.desktop().Move(boxX_, boxY_);
    return Look("pointer", kLookLimitMs, &Player::CheckHover);
  }

  PlayReport report_;

 private:
  TableRun& run_;
  TableChecks checks_;
  int startX_ = 0, startY_ = 0;
  int shownSeat_ = 0;
  int boxX_ = 0, boxY_ = 0;
  int pictureX_ = 0, pictureY_ = 0;
  int continueX_ = 0, continueY_ = 0;
  ScreenImage box_;
};

}  // namespace

bool PlayReport::Passed() const {
  for (const StageOutcome& s : stages)
    if (!s.failure.empty()) return false;
  return !stages.empty();
}

std::string PlayReport::Describe() const {
  std::string text;
  for (const StageOutcome& s : stages) {
    text += s.stage + ": " + (s.failure.empty() ? "as it should be" : s.failure);
    if (!s.known.empty()) text += " (known fault: " + s.known + ")";
    if (!s.shot.empty()) text += "  [" + s.shot + "]";
    text += "\n";
  }
  return text;
}

PlayReport PlayTable(TableRun& run) {
  Player player(run);
  player.Table();
  return player.report_;
}

PlayReport PlayStart(TableRun& run) {
  Player player(run);
  if (player.StartAndDeal()) player.Look("dealt", kLookLimitMs, &Player::CheckDealt);
  return player.report_;
}

PlayReport PlayRound(TableRun& run) {
  Player player(run);
  player.Round();
  return player.report_;
}

PlayReport PlayDisconnect(TableRun& run, bool midRound) {
  Player player(run);
  player.Disconnect(midRound);
  return player.report_;
}

PlayReport PlayMatch(TableRun& run, int rounds) {
  Player player(run);
  player.Match(rounds);
  return player.report_;
}

PlayReport PlayRejoin(TableRun& run) {
  Player player(run);
  player.Rejoin();
  return player.report_;
}

PlayReport PlayLookIn(TableRun& player, TableRun& onlooker) {
  Player seated(player);
  PlayReport report;
  if (seated.AwaitFollow()) {
    Player watcher(onlooker);
    watcher.LookIn(player);
    report = watcher.report_;
  }
  report.stages.insert(report.stages.begin(), seated.report_.stages.begin(), seated.report_.stages.end());
  return report;
}

PlayReport PlaySeriesEnd(TableRun& run) {
  Player player(run);
  player.SeriesEnd();
  return player.report_;
}

PlayReport PlayBiddingTricks(TableRun& run) {
  Player player(run);
  player.BiddingTricks();
  return player.report_;
}

PlayReport PlaySilverRefusal(TableRun& run) {
  Player player(run);
  player.SilverRefusal();
  return player.report_;
}


}  // namespace whole
