// Sections: deals / the tourist (screens, waits, the hand) / checks of the
// table / the banker's tour / the bidding tour.
#include "tests/whole/tour_play.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <signal.h>

#include "port/process.h"
#include "port/rect.h"
#include "port/text.h"
#include "rules/pemk_cards.h"
#include "tests/support/display_loop.h"
#include "tests/whole/frame_checks.h"
#include "tests/whole/hand_reader.h"
#include "tests/whole/skin_checks.h"
#include "tests/whole/table_checks.h"
#include "tools/skin_builder/raster.h"

namespace whole {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChairs = 4, kCards = 108, kDeckFrames = 54;
constexpr int kHeartSuit = 2;

// Bounds of the waits (each stage polls what it waits for).
constexpr unsigned kStartLimitMs = 20000;    // start pressed to the deal
constexpr unsigned kButtonsLimitMs = 20000;  // the deal to the lit suit buttons
constexpr unsigned kPhaseLimitMs = 30000;    // one phase of the round to the next
constexpr unsigned kRoundLimitMs = 240000;   // a round played by auto-play to its result
constexpr unsigned kSettleQuietMs = 800;
constexpr unsigned kSettleLimitMs = 8000;
constexpr unsigned kClickLimitMs = 15000;    // a click to what it changes
constexpr unsigned kBoxLimitMs = 10000;
constexpr unsigned kRepaintLimitMs = 20000;  // a state the client paints once it has taken a notice or a resize
constexpr unsigned kEndLimitMs = 30000;      // the last OK to every process ended
// A close to the box that asks whether to leave, closing again every few
// seconds (below the 30 s a force-quit request waits for its answers).
constexpr unsigned kAskLimitMs = 20000, kAskAgainMs = 4000;
// The confirmation's OK to the client's end, before the window is closed
// again for a new box (the box runs out by itself after 5 s).
constexpr unsigned kConfirmEndMs = 10000;
constexpr int kConfirmAttempts = 3;
constexpr unsigned kPollMs = 50;
constexpr unsigned kPageLimitMs = 30000;     // a tab's click to the web engine's page drawn or hidden

// The local advert page's background (tools/advert), as the web engine draws it.
constexpr std::uint32_t kAdvertPageColour = 0x1f6f8b;
constexpr int kAdvertPageTolerance = 6;
constexpr long kAdvertPagePixels = 4000;  // a page's worth inside the side panel
constexpr long kAdvertStrayPixels = 40;   // what may match by chance elsewhere

// ---- deals ---------------------------------------------------------------------------------------

// A deal that gives `chair` the `hand` and puts `bottom` last; the other
// cards in id order round the other chairs.
std::vector<int> DealGiving(int chair, const std::vector<int>& hand, const std::vector<int>& bottom) {
  std::vector<int> rest;
  for (int id = 0; id < kCards; ++id)
    if (std::find(hand.begin(), hand.end(), id) == hand.end() && std::find(bottom.begin(), bottom.end(), id) == bottom.end())
      rest.push_back(id);
  std::vector<int> deck;
  std::size_t own = 0, other = 0;
  for (int position = 0; position < kCards - static_cast<int>(bottom.size()); ++position)
    deck.push_back(position % kChairs == chair ? hand[own++] : rest[other++]);
  deck.insert(deck.end(), bottom.begin(), bottom.end());
  return deck;
}

std::vector<int> Frames(const std::vector<int>& ids) {
  std::vector<int> frames;
  for (int id : ids) frames.push_back(id % kDeckFrames);
  std::sort(frames.begin(), frames.end());
  return frames;
}

std::string Names(std::vector<int> frames) {
  std::string text;
  for (int f : frames) text += (text.empty() ? "" : " ") + FaceName(f);
  return text;
}

// The hand's cards left to right must fall in strength under the trump
// and level (trumps first); empty when they do.
std::string TrumpFirst(const SeenHand& hand, int level, int trump) {
  for (std::size_t i = 1; i < hand.cards.size(); ++i) {
    const int before = PeMkCardStrength(hand.cards[i - 1].frame, level, trump),
              after = PeMkCardStrength(hand.cards[i].frame, level, trump);
    if (after > before)
      return "the hand is not sorted trumps first: " + FaceName(hand.cards[i].frame) + " stands after " +
             FaceName(hand.cards[i - 1].frame) + " (" + hand.Describe() + ")";
  }
  return {};
}

// The words of a stage line after its name ("banker 2 1 13 ..." -> 2 1 13 ...).
std::vector<int> Numbers(const std::string& line) {
  std::istringstream words(line);
  std::string name;
  words >> name;
  std::vector<int> numbers;
  for (int n; words >> n;) numbers.push_back(n);
  return numbers;
}

// The banker's stage line: chair, round, the round's level, the chairs' levels.
struct Banker {
  int chair = -1, round = 0, level = 0;
  int levels[kChairs] = {};
  int OtherSideLevel() const { return levels[(chair + kChairs - 1) % kChairs]; }
};

bool ParseBanker(const std::string& line, Banker& banker) {
  const std::vector<int> n = Numbers(line);
  if (n.size() != 3 + kChairs || n[0] < 0 || n[0] >= kChairs) return false;
  banker.chair = n[0];
  banker.round = n[1];
  banker.level = n[2];
  std::copy(n.begin() + 3, n.end(), banker.levels);
  return true;
}

// ---- the tourist -----------------------------------------------------------------------------------

class Tourist {
 public:
  explicit Tourist(TableRun& run) : run_(run), checks_(run.window()) {}

  PlayReport report_;

  // Saves the screen as the stage's shot and records what failed on it.
  // `known` tells what it showed of a fault already being mended, which
  // does not fail the stage.
  bool Record(const std::string& stage, const ScreenImage& image, const std::string& failure,
              const std::string& known = {}) {
    // Skin names in a failure are GBK: the report is read on a terminal.
    StageOutcome outcome{stage, run_.folder() + std::to_string(report_.stages.size() + 1) + "-" + stage + ".png",
                         port::GbkToUtf8(failure), known};
    if (image.Width() == 0 || !image.Save(outcome.shot)) {
      outcome.shot.clear();
      if (outcome.failure.empty()) outcome.failure = "the screen could not be captured";
    }
    report_.stages.push_back(outcome);
    std::printf("tour: %-16s at %5.1f s: %s\n", stage.c_str(),
                std::chrono::duration<double>(Clock::now() - started_).count(),
                outcome.failure.empty() ? "as it should be" : outcome.failure.c_str());
    if (!known.empty()) std::printf("tour: %-16s known fault: %s\n", stage.c_str(), known.c_str());
    std::fflush(stdout);
    return outcome.failure.empty();
  }
  // Records the stage and goes on whatever it showed (later stages do not
  // depend on it).
  bool Note(const std::string& stage, const ScreenImage& image, const std::string& failure,
            const std::string& known = {}) {
    Record(stage, image, failure, known);
    return true;
  }
  bool Fail(const std::string& stage, const std::string& why) {
    ScreenImage image;
    run_.desktop().Capture(image);
    return Record(stage, image, why);
  }
  bool Wait(const std::string& stage, unsigned limitMs, std::string* line = nullptr, int nth = 1) {
    if (run_.WaitStage(stage, limitMs, line, nth)) return true;
    return Fail(stage, "the server did not signal \"" + stage + "\" within " + std::to_string(limitMs / 1000) + " s" +
                           (run_.ClientRunning() ? "" : " (the client is gone)"));
  }
  ScreenImage Settled(unsigned quietMs = kSettleQuietMs, unsigned limitMs = kSettleLimitMs) {
    ScreenImage image;
    run_.Settle(quietMs, limitMs, image);
    return image;
  }
  // Polls the screen until `done` holds for it (true), or the limit passed
  // or the client ended (false); the last screen in `image`.
  template <typename Done>
  bool Poll(unsigned limitMs, ScreenImage& image, Done done) {
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    do {
      if (run_.desktop().Capture(image) && done(image)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    } while (Clock::now() < end && run_.ClientRunning());
    return false;
  }
  // The pointer off the table's cards and buttons (a card under it lights).
  void PointerAway() { run_.desktop().Move(run_.window().left + 2, run_.window().top + run_.window().Height() / 2); }
  void Click(int x, int y, unsigned button = 1) {
    run_.desktop().Click(x, y, button);
    PointerAway();
  }

  // The own hand as it stands on `image`.
  bool ReadHand(const ScreenImage& image, SeenHand& hand, std::string* why = nullptr) {
    return reader_.Read(image, HandArea(checks_.table()), hand, why);
  }
  // Polls until the own hand reads the same twice running (no card on its
  // way) and `done` holds for it; the last reading in `hand`, its screen in
  // `image`. Each reading goes to `seen` first, if given.
  template <typename Done, typename Seen>
  bool StillHand(unsigned limitMs, ScreenImage& image, SeenHand& hand, Done done, Seen seen) {
    SeenHand last;
    bool haveLast = false;
    return Poll(limitMs, image, [&](const ScreenImage& s) {
      if (!ReadHand(s, hand)) return haveLast = false;
      seen(hand);
      const bool still = haveLast && Same(hand, last);
      last = hand;
      haveLast = true;
      return still && done(hand);
    });
  }
  template <typename Done>
  bool StillHand(unsigned limitMs, ScreenImage& image, SeenHand& hand, Done done) {
    return StillHand(limitMs, image, hand, done, [](const SeenHand&) {});
  }
  static bool Same(const SeenHand& a, const SeenHand& b) {
    return a.cards.size() == b.cards.size() &&
           std::equal(a.cards.begin(), a.cards.end(), b.cards.begin(), [](const SeenCard& x, const SeenCard& y) {
             return x.left == y.left && x.top == y.top && x.frame == y.frame && x.marked == y.marked;
           });
  }
  // Polls until the own hand stands still with `count` cards, none raised.
  bool HandOf(std::size_t count, unsigned limitMs, ScreenImage& image, SeenHand& hand) {
    return StillHand(limitMs, image, hand,
                     [&](const SeenHand& h) { return h.cards.size() == count && h.RaisedCount() == 0; });
  }
  // Clicks the card of the hand in the middle of its corner strip.
  void ClickCard(const SeenHand& hand, std::size_t index) {
    const SeenCard& c = hand.cards[index];
    const int right = index + 1 < hand.cards.size() ? hand.cards[index + 1].left : c.left + hand.width;
    run_.desktop().Click((c.left + right) / 2, c.top + hand.height / 4);
  }

  // ---- checks of the table ----

  std::string Table(const ScreenImage& image) { return checks_.Table(image); }

  // A skin picture's frame somewhere on the table.
  bool Shows(const ScreenImage& image, const char* name, int frame, int& x, int& y, double share = 0.9) {
    return ShowsIn(image, checks_.table(), name, frame, x, y, share);
  }
  bool ShowsIn(const ScreenImage& image, const ScreenRect& region, const char* name, int frame, int& x, int& y,
               double share = 0.9) {
    const skin::Bitmap picture = SkinPicture(name, frame);
    if (!picture.Width() || !image.Find(picture, region, 12, share, x, y)) return false;
    x += picture.Width() / 2;
    y += picture.Height() / 2;
    return true;
  }
  bool Shows(const ScreenImage& image, const char* name, int frame = 0) {
    int x = 0, y = 0;
    return Shows(image, name, frame, x, y);
  }

  // The level frames of the base info panel (top left of the table): the
  // banker's side in yellow, the other side in green, each the frame of its
  // level (1 the twos .. 13 the aces) and no other.
  std::string LevelFrames(const ScreenImage& image, int banker, int other) {
    const ScreenRect panel = checks_.table().Intersect({checks_.table().left, checks_.table().top,
                                                        checks_.table().left + 265, checks_.table().top + 180});
    return Joined({LevelFrame(image, panel, "左上角_庄_数字_黄", banker, "the banker's side"),
                   LevelFrame(image, panel, "左上角_庄_数字_绿", other, "the other side")});
  }
  std::string LevelFrame(const ScreenImage& image, const ScreenRect& region, const char* name, int level,
                         const char* what) {
    const std::vector<skin::Bitmap> frames = SkinFrames(name);
    std::vector<int> shown;
    int x = 0, y = 0;
    for (std::size_t f = 1; f < frames.size(); ++f)
      if (image.Find(frames[f], region, 16, 0.92, x, y)) shown.push_back(static_cast<int>(f));
    if (shown.size() == 1 && shown[0] == level) return {};
    std::string seen;
    for (int f : shown) seen += (seen.empty() ? "" : ", ") + std::to_string(f);
    return std::string(what) + " shows level frame(s) [" + seen + "], the table's level is " + std::to_string(level);
  }

  // The number a digit strip shows in the region (-1 for none): its
  // digits left to right.
  int ReadNumber(const ScreenImage& image, const ScreenRect& region, const char* strip) {
    const std::vector<skin::Bitmap> digits = SkinFrames(strip);
    std::vector<std::pair<int, int>> seen;  // x, digit
    for (int d = 0; d < 10 && d < static_cast<int>(digits.size()); ++d)
      for (const ScreenImage::Match& m : image.FindAll(digits[static_cast<std::size_t>(d)], region, 16, 0.9))
        seen.push_back({m.x, d});
    if (seen.empty()) return -1;
    std::sort(seen.begin(), seen.end());
    int value = 0;
    for (const auto& [x, d] : seen) value = value * 10 + d;
    return value;
  }

  // The client switched auto-play on: its button shows the cancel picture.
  bool AutoPlayOn(const ScreenImage& image) {
    const skin::Bitmap button = SkinPicture("btn_AutoPlay");
    const skin::Bitmap cancel = ScaledPicture(SkinPicture("btn_CancelAutoPlay"), button.Width(), button.Height());
    int x = 0, y = 0;
    return cancel.Width() && image.Find(cancel, run_.window(), 24, 0.8, x, y);
  }
  // Presses the auto-play button once the client shows it.
  bool StartAutoPlay(unsigned limitMs) {
    const skin::Bitmap button = SkinPicture("btn_AutoPlay");
    ScreenImage image;
    int x = 0, y = 0;
    if (!Poll(limitMs, image, [&](const ScreenImage& s) {
          return AutoPlayOn(s) || image.Find(button, run_.window(), 12, 0.9, x, y);
        }))
      return Fail("auto-play", "the auto-play button did not show");
    if (!AutoPlayOn(image)) Click(x + button.Width() / 2, y + button.Height() / 2);
    return true;
  }

  // ---- the stages shared by the tours ----

  // The table as the client first draws it; with `chat`, a line typed into
  // the chat input before the start.
  bool TableAndStart(const TourOptions& options, bool chat = false) {
    // The client may still be filling the table (players, portraits) when
    // its screen first stands still: the table's checks are polled.
    const auto tableChecks = [&](const ScreenImage& s) {
      return Joined({Table(s), SkinAtTable(s, run_.window(), checks_.table())});
    };
    ScreenImage image;
    Poll(kStartLimitMs, image, [&](const ScreenImage& s) { return tableChecks(s).empty(); });
    image = Settled();
    if (!Record("table", image, tableChecks(image))) return false;
    fresh_ = image;
    if (options.maximise && !Maximise()) return false;
    if (!AdvertPage()) return false;
    if (chat && !(ChatTyped() && FacePicked())) return false;
    int x = 0, y = 0;
    image = Settled();
    if (!Record("start", image, checks_.StartButton(image, x, y))) return false;
    Click(x, y);
    return Wait("dealt 1", kStartLimitMs);
  }

  // The frame's own button restores the window to its fitting size, and
  // maximises it again over the work area.
  bool Maximise() {
    ScreenImage image = Settled();
    if (!RestoreAndMaximise("restore", "maximise", image)) return false;
    checks_ = TableChecks(run_.window());
    const std::string table = Table(image);
    // The side panel as the client drew it when it started at this size.
    return Record("maximise", image, Joined({table, table.empty() ? SamePanel(fresh_, image, Panel()) : ""}));
  }

  // From the settled screen `image` of the maximised window: the frame's
  // restore button restores it, the restored frame recorded as `restored`
  // (its maximise button, the chat input inside the window), and that
  // button fills the work area with it again; `image` then shows it settled
  // as the client painted it. False, the failure recorded, when a step fails.
  bool RestoreAndMaximise(const std::string& restored, const std::string& maximised, ScreenImage& image) {
    const ScreenRect full = run_.window();
    int x = 0, y = 0;
    if (!ShowsIn(image, run_.window(), "btnFrameFit", 0, x, y)) return Record(restored, image, "no restore button in the frame");
    Click(x, y);
    if (!Poll(kClickLimitMs, image, [&](const ScreenImage&) { return run_.RefreshWindow() && run_.window().Width() < full.Width(); }))
      return Record(restored, image, "the window was not restored");
    // A loaded machine may show the new size before the client painted it.
    const auto whole = [&](const ScreenImage& s) {
      const bool button = ShowsIn(s, run_.window(), "btnFrameMax", 0, x, y);
      return Joined({button ? "" : "no maximise button in the restored frame", InputInside(s)});
    };
    Poll(kRepaintLimitMs, image, [&](const ScreenImage& s) { return whole(s).empty(); });
    const std::string why = whole(image);
    const bool button = ShowsIn(image, run_.window(), "btnFrameMax", 0, x, y);
    if (!Record(restored, image, why) && !button) return false;
    Click(x, y);
    if (!Poll(kClickLimitMs, image, [&](const ScreenImage&) {
          return run_.RefreshWindow() && run_.window().Width() == full.Width() && run_.window().Height() == full.Height();
        }))
      return Record(maximised, image, "the window did not fill the work area again");
    // A loaded machine may show the new size before the client painted it.
    Poll(kRepaintLimitMs, image, [&](const ScreenImage& s) { return Painted(s); });
    image = Settled();
    return true;
  }

  // ---- the advert bar's page ----

  // The local advert page (its background colour) drawn by the web engine
  // inside the side panel and nowhere else while the advert tab is pushed;
  // gone while the history tab is pushed; back with the advert tab.
  bool AdvertPage() {
    ScreenImage image;
    const auto pagePixels = [&](const ScreenImage& s, const ScreenRect& r) {
      return static_cast<long>(s.Share(r, kAdvertPageColour, kAdvertPageTolerance) * r.Width() * r.Height());
    };
    const auto shown = [&](const ScreenImage& s) {
      const long inPanel = pagePixels(s, Panel());
      return inPanel >= kAdvertPagePixels && pagePixels(s, run_.window()) - inPanel < kAdvertStrayPixels;
    };
    const auto gone = [&](const ScreenImage& s) { return pagePixels(s, run_.window()) < kAdvertStrayPixels; };
    if (!ClickTab(image, "btnAdvertTab") || !Poll(kPageLimitMs, image, shown))
      return Record("advert-page", image, "the advert page is not drawn inside the side panel alone");
    Record("advert-page", image, "");
    if (!ClickTab(image, "btnScoreTab") || !Poll(kPageLimitMs, image, gone))
      return Record("history-tab", image, "the advert page stays on the history tab");
    Record("history-tab", image, "");
    if (!ClickTab(image, "btnAdvertTab") || !Poll(kPageLimitMs, image, shown))
      return Record("advert-again", image, "the advert page did not come back with its tab");
    return Record("advert-again", image, "");
  }
  // Clicks the side panel's tab in whichever of its frames it shows.
  bool ClickTab(ScreenImage& image, const char* name) {
    run_.desktop().Capture(image);
    int x = 0, y = 0;
    for (int frame = 0; frame < 3; ++frame)
      if (ShowsIn(image, Panel(), name, frame, x, y)) {
        Click(x, y);
        return true;
      }
    return false;
  }

  // The window's whole rectangle drawn by the client (not the screen's
  // black behind a window that grew and is not painted yet).
  bool Painted(const ScreenImage& image) const { return image.Share(run_.window(), 0x000000, 0) < kUnpainted; }

  // ---- the side panel ----

  ScreenRect Panel() const { return SidePanel(run_.window(), checks_.table()); }

  // The splitter's arrow at the window's right edge: the side panel is
  // folded (a seat's figure may stand over part of the arrow).
  bool Folded(const ScreenImage& image, int* x = nullptr, int* y = nullptr) {
    const ScreenRect edge{run_.window().right - kFoldedPanel, run_.window().top, run_.window().right, run_.window().bottom};
    int ax = 0, ay = 0;
    const bool folded = ShowsIn(image, edge, "箭头左", 0, ax, ay, 0.6);
    if (x) *x = ax;
    if (y) *y = ay;
    return folded;
  }

  // The chat input wholly inside the window, unless the side panel is
  // folded (a restored window narrower than the wide work areas' folds it).
  std::string InputInside(const ScreenImage& image) {
    if (Folded(image)) return {};
    const ScreenRect panel{std::max(run_.window().left, run_.window().right - kWidestPanel), run_.window().top,
                           run_.window().right, run_.window().bottom};
    ChatInput input;
    return FindChatInput(image, run_.window(), panel, input);
  }

  // The chat input lies wholly in the window; text typed into its field
  // and sent with Enter leaves the field and comes back from the server as
  // a line of the chat box.
  bool ChatTyped() {
    ScreenImage image = Settled();
    ChatInput input;
    const std::string found = FindChatInput(image, run_.window(), Panel(), input);
    if (!found.empty()) return Record("chat-typed", image, found);
    const int empty = FieldInkEnd(image, input);
    Click(input.quick.left - kFieldClickIn, (input.send.top + input.send.bottom) / 2);
    run_.desktop().Type(kTypedChat);
    ScreenImage typed;
    const bool shown = Poll(kClickLimitMs, typed, [&](const ScreenImage& s) { return FieldInkEnd(s, input) > empty + kTypedInk; });
    run_.desktop().PressKey("Return");
    ScreenImage sent;
    const bool echoed = Poll(kClickLimitMs, sent, [&](const ScreenImage& s) {
      return FieldInkEnd(s, input) <= empty + kCaretSlack && s.Differs(image, input.above, kInkTolerance) > 0;
    });
    chatSent_ = Clock::now();
    sent = Settled();
    return Note("chat-typed", sent,
                Joined({shown ? "" : "the typed text did not show in the chat field",
                        echoed ? "" : "Enter did not send the typed line into the chat box (the field " +
                                          std::string(FieldInkEnd(sent, input) <= empty + kCaretSlack ? "emptied" : "kept its text") + ")"}));
  }

  // A side-panel button found by its picture and clicked; false when the
  // panel shows none.
  bool ClickPanelButton(const ScreenImage& image, const char* name) {
    int x = 0, y = 0;
    if (!ShowsIn(image, Panel(), name, 0, x, y)) return false;
    Click(x, y);
    return true;
  }

  // The system bar's face button opens the face panel over the chat, on a
  // plate of its own (its empty cell shows the plate, not what lies under
  // it); a face picked from it goes out as a chat line, and once the panel
  // has closed its place shows what it showed before it opened (the chat
  // cleared before and after).
  bool FacePicked() {
    ScreenImage image = Settled();
    ChatInput input;
    const std::string found = FindChatInput(image, run_.window(), Panel(), input);
    if (!found.empty()) return Record("face-panel", image, found);
    if (!ClickPanelButton(image, "zv清屏按钮")) return Record("face-panel", image, "no clear button on the system bar");
    const ScreenImage chatting = image;
    Poll(kClickLimitMs, image, [&](const ScreenImage& s) { return s.Differs(chatting, input.above, kInkTolerance) > 0; });
    const ScreenImage before = Settled();
    if (!ClickPanelButton(before, "btnFace")) return Record("face-panel", before, "no face button on the system bar");
    // (One page of faces: both page buttons take no input and show so.)
    const skin::Bitmap next = SkinPicture("qmf向后翻页", kDisabledFrame);
    int nx = 0, ny = 0;
    const auto open = [&](const ScreenImage& s) { return s.Find(next, run_.window(), 12, 0.9, nx, ny); };
    if (!Poll(kClickLimitMs, image, open)) return Record("face-panel", image, "the face button opened no face panel");
    image = Settled();
    open(image);
    // The page's last face cell is empty (77 faces, 78 cells); the next-page
    // button stands in the bottom row's last cell.
    const ScreenRect panel{nx - kNextButtonAt.x, ny - kNextButtonAt.y, nx - kNextButtonAt.x + kFacePanel.x,
                           ny - kNextButtonAt.y + kFacePanel.y};
    const ScreenRect empty{panel.left + kEmptyCell.x + kCellInset, panel.top + kEmptyCell.y + kCellInset,
                           panel.left + kEmptyCell.x + kFaceCell - kCellInset, panel.top + kEmptyCell.y + kFaceCell - kCellInset};
    const double plate = image.Share(empty, kFacePlate, 2);
    Record("face-panel", image,
           Joined({panel.top >= run_.window().top && panel.right <= run_.window().right && panel.bottom <= input.send.top
                       ? ""
                       : "the face panel " + std::to_string(panel.left) + "," + std::to_string(panel.top) +
                             " does not stand inside the window above the input bar",
                   plate > 0.95 ? "" : "the face panel's empty cell shows what lies under it (" +
                                           std::to_string(static_cast<int>(plate * 100)) + "% plate)"}));
    // The chat guard lets one own line through in two seconds.
    std::this_thread::sleep_until(chatSent_ + std::chrono::milliseconds(kChatGuardMs));
    Click(panel.left + kFaceCell / 2 + 2, panel.top + kFaceCell / 2 + 2);
    const bool picked = Poll(kClickLimitMs, image, [&](const ScreenImage& s) {
      int x = 0, y = 0;
      return !s.Find(next, run_.window(), 12, 0.9, x, y) && s.Differs(before, input.above, kInkTolerance) > 0;
    });
    chatSent_ = Clock::now();
    image = Settled();
    Note("face-picked", image, picked ? "" : "the picked face sent no chat line, or the panel stayed");
    // The focus to the chat (the face button comes up), the chat cleared.
    Click((input.above.left + input.above.right) / 2, input.above.bottom - kFaceCell);
    ClickPanelButton(Settled(), "zv清屏按钮");
    const ScreenRect place{std::min(panel.left, Panel().left), panel.top, Panel().right, input.send.bottom};
    Poll(kClickLimitMs, image, [&](const ScreenImage& s) { return SamePanel(before, s, place).empty(); });
    image = Settled();
    return Note("face-closed", image, SamePanel(before, image, place));
  }

  // The window restored with the frame's button and maximised again while
  // the table shows `stage`: the chat input inside the restored window, and
  // the side panel maximised again as it was before (a folded panel is
  // unfolded with the splitter's arrow first, as its user would).
  bool ResizedMidRound(const std::string& stage) {
    const ScreenRect maximised = run_.window();
    const ScreenImage before = Settled();
    ScreenImage image = before;
    // A window left at its size (not restored) leaves the later stages their table.
    if (!RestoreAndMaximise(stage + "-restored", stage + "-maximised", image))
      return run_.window().Width() == maximised.Width() && run_.window().Height() == maximised.Height();
    int x = 0, y = 0;
    if (Folded(image, &x, &y)) {
      Click(x, y);
      Poll(kClickLimitMs, image, [&](const ScreenImage& s) { return !Folded(s); });
      image = Settled();
    }
    return Note(stage + "-maximised", image, SamePanel(before, image, Panel()));
  }

  static constexpr int kDisabledFrame = 3;    // a button's frames: normal, hover, pressed, disabled
  static constexpr double kUnpainted = 0.05;  // of the window black: not yet painted
  static constexpr int kFoldedPanel = 40;     // the folded panel's arrow lies this near the window's edge
  static constexpr int kWidestPanel = 320;    // the side panel's width at most
  static constexpr int kFieldClickIn = 30;    // the field's click, left of the quick-chat button
  static constexpr int kTypedInk = 20;        // the typed text's width in the field, at least
  static constexpr int kCaretSlack = 14;      // the caret of an empty field, right of the plate's rim
  static constexpr int kInkTolerance = 60;
  static constexpr const char* kTypedChat = "hello from the tour";
  // The face panel: 10 x 8 cells of 36 pixels; where its next-page button
  // (24 pixels) and its page's empty cell stand in it.
  struct Offset {
    int x, y;
  };
  static constexpr int kFaceCell = 36, kCellInset = 4;
  static constexpr Offset kFacePanel{360, 288}, kNextButtonAt{9 * 36 + 2 + 6, 7 * 36 + 2 + 6}, kEmptyCell{7 * 36, 7 * 36};
  static constexpr std::uint32_t kFacePlate = 0xFEFEFE;
  static constexpr unsigned kChatGuardMs = 2100;
  Clock::time_point chatSent_{};

  TableRun& run_;
  TableChecks checks_;
  HandReader reader_;
  ScreenImage fresh_;  // the table as the client first drew it
  const Clock::time_point started_ = Clock::now();
};

// ---- the banker's tour ----------------------------------------------------------------------------

class BankerTour : public Tourist {
 public:
  using Tourist::Tourist;

  bool Play(const TourOptions& options) {
    return TableAndStart(options, true) && SuitButtons() && Shown() && Bottom() && ResizedInTheBury() && BuryByHand() && LeadLostToTheClock() &&
           FollowRaised() && UserMenu() && Leave();
  }

 private:
  // The four suit buttons carry their marks; the hand can show hearts and
  // spades (lit), not clubs or diamonds (grey). Hearts is pressed.
  bool SuitButtons() {
    ScreenImage image;
    const bool lit = Poll(kButtonsLimitMs, image, [&](const ScreenImage& s) {
      return Shows(s, "定主红桃", 0) && Shows(s, "定主黑桃", 0);
    });
    int x = 0, y = 0;
    std::vector<std::string> failures;
    if (!lit) failures.push_back("the hearts and spades buttons were never lit with their marks");
    if (!Shows(image, "定主草花", kDisabledFrame)) failures.push_back("no grey clubs button with its mark");
    if (!Shows(image, "定主方块", kDisabledFrame)) failures.push_back("no grey diamonds button with its mark");
    if (!Record("suit-buttons", image, Joined(failures)) && !lit) return false;
    Shows(image, "定主红桃", 0, x, y);
    Click(x, y);
    return true;
  }

  // The show stands: the own chair's, laid out before it (the big jokers and
  // the heart pairs face up).
  bool Shown() {
    std::string line;
    if (!Wait("shown", kPhaseLimitMs, &line)) return false;
    if (Numbers(line).empty() || Numbers(line)[0] != TableRun::kOwnChair) return Fail("shown", "another chair showed: " + line);
    // The show's row lies above the hand; the client lays it out once it
    // has taken the server's notice, which a loaded machine may delay.
    const std::vector<int> expected = Frames({53, 107, 30, 84, 31, 85, 32, 86});
    const auto laidOut = [&](const ScreenImage& s) -> std::string {
      SeenHand hand, shown;
      std::string why;
      if (!ReadHand(s, hand, &why)) return "no own hand: " + why;
      const ScreenRect above{checks_.table().left, checks_.table().top + checks_.table().Height() / 3,
                             checks_.table().right, hand.rowTop - 1};
      if (!reader_.Read(s, above, shown, &why)) return "no shown cards above the hand: " + why;
      std::vector<int> seen = shown.Frames();
      std::sort(seen.begin(), seen.end());
      return seen == expected ? "" : "the show laid out is " + shown.Describe() + ", not " + Names(expected);
    };
    ScreenImage image;
    Poll(kRepaintLimitMs, image, [&](const ScreenImage& s) { return laidOut(s).empty(); });
    image = Settled();
    const std::string why = laidOut(image);
    return why.rfind("no own hand", 0) == 0 || why.rfind("no shown cards", 0) == 0 ? Record("shown", image, why)
                                                                                     : Note("shown", image, why);
  }

  // The bottom in the banker's hand: face up, each of its cards marked and
  // no other, the hand sorted trumps first; the level frames against the
  // table's levels.
  bool Bottom() {
    std::string line;
    if (!Wait("banker", kPhaseLimitMs, &line)) return false;
    if (!ParseBanker(line, banker_) || banker_.chair != TableRun::kOwnChair)
      return Fail("bottom", "the own chair is not the banker: " + line);
    // The bury phase: the bury button shows (grey until four cards are raised).
    ScreenImage image;
    const bool complete = StillHand(kPhaseLimitMs, image, hand_, [&](const SeenHand& h) {
      return h.cards.size() == 30 && Shows(image, "btn_埋底", kDisabledFrame);
    });
    std::string why;
    if (!ReadHand(image, hand_, &why)) return Record("bottom", image, "no own hand: " + why);
    std::vector<int> dealt = BankerTourHand(), bottom = BankerTourBottom();
    dealt.insert(dealt.end(), bottom.begin(), bottom.end());
    std::vector<int> seen = hand_.Frames(), marked;
    std::sort(seen.begin(), seen.end());
    for (const SeenCard& c : hand_.cards)
      if (c.marked) marked.push_back(c.frame);
    std::sort(marked.begin(), marked.end());
    const std::vector<int> bottomFrames = Frames(bottom);
    std::vector<int> unmarked;
    std::set_difference(bottomFrames.begin(), bottomFrames.end(), marked.begin(), marked.end(),
                        std::back_inserter(unmarked));
    // Marks only on the bottom's cards, but not on all of them: the table's
    // layout stands the own seat's name plate over the middle of the hand's
    // lower edge, where a mark is drawn, and the plate hides the marks of
    // the cards behind it (printed, not failed).
    const bool someHidden = !unmarked.empty() && !hand_.strayMarks &&
                            std::includes(bottomFrames.begin(), bottomFrames.end(), marked.begin(), marked.end());
    if (someHidden) std::printf("tour: bottom           no mark seen on %s: behind the own seat's plate\n", Names(unmarked).c_str());
    const std::string order = TrumpFirst(hand_, banker_.level, kHeartSuit);
    return Note(
        "bottom", image,
        Joined({complete ? "" : "the hand never showed the bottom's 30 cards with the grey bury button",
                seen == Frames(dealt) ? "" : "the hand shows " + hand_.Describe() + ", not " + Names(Frames(dealt)),
                (marked == bottomFrames && !hand_.strayMarks) || someHidden
                    ? ""
                    : "the marked cards are " + Names(marked) + (hand_.strayMarks ? " and marks on no card" : "") +
                          ", not the bottom's " + Names(bottomFrames),
                order.empty() ? "" : "the hand with the bottom is not re-sorted: " + order,
                LevelFrames(image, banker_.levels[banker_.chair], banker_.OtherSideLevel())}));
  }

  // The window restored and maximised again while the bury's clock runs;
  // the hand read again where it stands now.
  bool ResizedInTheBury() {
    if (!ResizedMidRound("bury")) return false;
    ScreenImage image;
    if (!HandOf(30, kPhaseLimitMs, image, hand_)) return Record("bury", image, "no hand of 30 cards after the resize");
    return true;
  }

  // The four bottom cards raised by hand, each over its own slot, and
  // buried with the bury button: the hand is the dealt one again, without
  // marks, trumps first.
  bool BuryByHand() {
    const std::vector<int> bottom = Frames(BankerTourBottom());
    const SeenHand before = hand_;
    // The marked cards (the bottom's copy where the hand holds the same card
    // twice), else any card of the bottom's faces.
    std::vector<int> clicked;
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < before.cards.size() && clicked.size() < bottom.size(); ++i) {
        const int frame = before.cards[i].frame;
        if ((pass == 0) != before.cards[i].marked ||
            std::count(bottom.begin(), bottom.end(), frame) <= std::count(clicked.begin(), clicked.end(), frame))
          continue;
        ClickCard(before, i);
        clicked.push_back(frame);
      }
    PointerAway();
    ScreenImage image;
    SeenHand raised;
    StillHand(kClickLimitMs, image, raised, [&](const SeenHand& h) { return h.RaisedCount() == 4; });
    int x = 0, y = 0;
    const bool lit = Shows(image, "btn_埋底", 0, x, y);
    if (!Record("bury-raised", image,
                Joined({RaisedOverTheirSlots(before, raised, clicked),
                        lit ? "" : "the bury button is not lit for a whole bury"})) &&
        !lit)
      return false;
    Click(x, y);
    const bool buried = HandOf(26, kPhaseLimitMs, image, hand_);
    std::vector<int> seen = hand_.Frames();
    std::sort(seen.begin(), seen.end());
    int marks = 0;
    for (const SeenCard& c : hand_.cards) marks += c.marked;
    // The bottom's marks go with its cards: none is left drawn where they stood.
    return Note("buried", image,
                Joined({buried ? "" : "the bury button buried nothing",
                        seen == Frames(BankerTourHand()) ? "" : "the hand after the bury is " + hand_.Describe(),
                        marks ? std::to_string(marks) + " cards stay marked after the bury (" + hand_.Describe() + ")" : "",
                        hand_.strayMarks ? std::to_string(hand_.strayMarks) + " marks stay drawn over no card after the bury"
                                         : "",
                        TrumpFirst(hand_, banker_.level, kHeartSuit)}));
  }

  // The cards raised in `after` (and no others) are `frames`, each straight
  // above its own slot of `before`.
  static std::string RaisedOverTheirSlots(const SeenHand& before, const SeenHand& after, std::vector<int> frames) {
    std::vector<int> raised;
    for (const SeenCard& c : after.cards)
      if (c.raised) raised.push_back(c.frame);
    std::sort(raised.begin(), raised.end());
    std::sort(frames.begin(), frames.end());
    return Joined({SameSlots(before, after),
                   raised == frames ? "" : "raised: " + Names(raised) + ", not " + Names(frames)});
  }

  // The own lead: a trump and a plain card raised by hand, each over its
  // own slot; the clock runs out, the client leads for its user and
  // switches auto-play on.
  bool LeadLostToTheClock() {
    std::string line;
    if (!Wait("lead " + std::to_string(TableRun::kOwnChair), kPhaseLimitMs, &line)) return false;
    ScreenImage image;
    SeenHand before;
    if (!HandOf(26, kPhaseLimitMs, image, before)) return Record("lead-raised", image, "no hand of 26 cards to lead from");
    // The last trump and the first plain card after it.
    std::size_t trump = 0;
    while (trump + 1 < before.cards.size() && PeMkCardStrength(before.cards[trump + 1].frame, banker_.level, kHeartSuit) > 100)
      ++trump;
    const std::vector<std::size_t> picks = {trump, std::min(trump + 1, before.cards.size() - 1)};
    for (std::size_t i : picks) ClickCard(before, i);
    PointerAway();
    SeenHand raised;
    StillHand(kClickLimitMs, image, raised, [&](const SeenHand& h) { return h.RaisedCount() == 2; });
    Note("lead-raised", image,
         RaisedOverTheirSlots(before, raised, {before.cards[picks[0]].frame, before.cards[picks[1]].frame}));
    // The clock: the hand loses its lead, no card stays raised, auto-play is on.
    SeenHand after;
    const bool led = StillHand(kPhaseLimitMs, image, after, [&](const SeenHand& h) {
      return h.cards.size() < before.cards.size() && AutoPlayOn(image);
    });
    return Note("timed-out", image,
                  Joined({led ? "" : "the clock ran out without a lead and auto-play (" + after.Describe() + ")",
                          after.RaisedCount() ? "cards stay raised after the lead: " + after.Describe() : "",
                          SkinInRound(image, run_.window(), checks_.table())}));
  }

  // A follow the client raises for its user (auto-play is on): each raised
  // card over its own slot.
  bool FollowRaised() {
    if (!Wait("follow " + std::to_string(TableRun::kOwnChair), kPhaseLimitMs)) return false;
    ScreenImage image;
    SeenHand before, now;
    bool haveBefore = false;
    const bool raised = StillHand(
        kPhaseLimitMs, image, now,
        [&](const SeenHand& h) { return h.RaisedCount() > 0 && haveBefore && h.cards.size() == before.cards.size(); },
        [&](const SeenHand& h) {
          if (h.RaisedCount() == 0) before = h, haveBefore = true;
        });
    if (!raised) return Note("follow-raised", image, "no follow was raised in the own hand (" + now.Describe() + ")");
    std::vector<int> frames;
    for (const SeenCard& c : now.cards)
      if (c.raised) frames.push_back(c.frame);
    return Note("follow-raised", image, RaisedOverTheirSlots(before, now, frames));
  }

  // The user list's rows (the skin's row picture, top to bottom); the own
  // row is its chair's. A right click there opens the user menu, whose
  // level shows; its details item opens the details box with the level.
  bool UserMenu() {
    ScreenImage image = Settled();
    const std::vector<ScreenImage::Match> rows = UserListRows(image);
    if (rows.size() <= static_cast<std::size_t>(TableRun::kOwnChair))
      return Note("user-menu", image, "the user list shows " + std::to_string(rows.size()) + " rows");
    const skin::Bitmap row = UserListRow();
    const ScreenImage::Match& own = rows[TableRun::kOwnChair];
    const int clickX = own.x + row.Width() / 3, clickY = own.y + row.Height() / 2;
    Click(clickX, clickY, 3);
    ScreenRect menu;
    const bool shown = Poll(kClickLimitMs, image, [&](const ScreenImage& s) { return checks_.PopupMenu(s, clickX, clickY, kMenuLevel + 1, menu).empty(); });
    image = Settled();
    checks_.PopupMenu(image, clickX, clickY, kMenuLevel + 1, menu);
    if (!shown) return Note("user-menu", image, "no user menu after a right click on the own row");
    // Its items: the name, the details, silver, score, level, ...
    const int item = TableChecks::kMenuItemHeight;
    const auto band = [&](int k) { return ScreenRect{menu.left, menu.top + item * k + item / 5, menu.right, menu.top + item * (k + 1) - item / 5}; };
    const int score = image.LastColumnOff(band(kMenuScore), TableChecks::kMenuColour, kInkTolerance), level = image.LastColumnOff(band(kMenuLevel), TableChecks::kMenuColour, kInkTolerance);
    Record("user-menu", image,
           level >= score - 8 ? "" : "the menu's level item shows no level (its text ends at x " + std::to_string(level) +
                                         ", the score item's at " + std::to_string(score) + ")");
    const ScreenRect details = band(kMenuDetails);
    // The pointer stays on the item: the box opens where it is when the
    // lobby's answer comes.
    const port::Point at{(details.left + details.right) / 2, (details.top + details.bottom) / 2};
    run_.desktop().Click(at.x, at.y);
    return DetailsBox(at);
  }

  // The row picture's left part: a narrow window clips the list's rows.
  static skin::Bitmap UserListRow() {
    const skin::Bitmap whole = SkinPicture("UserListBlock");
    skin::Bitmap left(std::min(whole.Width(), kRowShown), whole.Height());
    for (int y = 0; y < left.Height(); ++y)
      for (int x = 0; x < left.Width(); ++x) left.Set(x, y, whole.At(x, y));
    return left;
  }
  // The rows of the user list, top to bottom: the first run of places of
  // the row picture a row's height apart (empty lists elsewhere in the
  // window show the same plate, singly).
  std::vector<ScreenImage::Match> UserListRows(const ScreenImage& image) {
    const skin::Bitmap row = UserListRow();
    // Each row carries its player's small portrait at the left and the
    // name, score and level texts: most, not all, of the plate shows. A
    // place without dark text is an empty light panel, not a row.
    std::vector<ScreenImage::Match> found = image.FindAll(row, run_.window(), 16, 0.7);
    std::erase_if(found, [&](const ScreenImage::Match& m) {
      int ink = 0;
      for (int y = m.y; y < m.y + row.Height() && y < image.Height(); ++y)
        for (int x = m.x; x < m.x + row.Width() && x < image.Width(); ++x) {
          const std::uint32_t c = image.At(x, y);
          const auto plate = row.At(x - m.x, y - m.y);
          if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 120 && plate.r + plate.g + plate.b > 3 * 160) ++ink;
        }
      return ink < kRowInk;
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::vector<ScreenImage::Match> rows;
    for (const ScreenImage::Match& m : found) {
      // (The plate is alike along its width: a row may match a little left
      // or right of the others.)
      if (!rows.empty() && std::abs(m.y - rows.back().y - row.Height()) > 3) {
        if (rows.size() >= static_cast<std::size_t>(kChairs)) break;
        rows.clear();
      }
      rows.push_back(m);
    }
    return rows;
  }

  // The details box with the user's score and level: the level's line
  // shows text past where the score's ends (the score is short).
  bool DetailsBox(const port::Point& at) {
    const skin::Bitmap board = SkinPicture("bit_playerdetail"), cross = SkinPicture("btn_redcrossEx");
    const std::uint32_t plate = MainColour(board);
    const ScreenRect around = ScreenRect{at.x - board.Width() - kNear, at.y - board.Height() - kNear,
                                         at.x + board.Width() + kNear, at.y + board.Height() + kNear}
                                  .Intersect(run_.window());
    // The box: its cross (centred 10 in from its right and 19 down), and
    // its plate below.
    ScreenRect box;
    int cx = 0, cy = 0;
    const auto shows = [&](const ScreenImage& s) {
      if (!ShowsIn(s, around, "btn_redcrossEx", 0, cx, cy, 0.8)) return false;
      const int right = cx + cross.Width() / 2 + kCrossIn, top = cy - kCrossDown;
      box = {right - board.Width(), top, right, top + board.Height()};
      return s.Share(box, plate, 16) > kPlateShare;
    };
    ScreenImage image;
    const bool shown = Poll(kClickLimitMs, image, shows);
    image = Settled();
    if (!shown || !shows(image)) return Note("details", image, "no details box after the menu's details item");
    const ScreenRect score{box.left + kDetailsTextX, box.top + kDetailsScoreY, box.right, box.top + kDetailsScoreY + kDetailsLine},
        level{box.left + kDetailsTextX, box.top + kDetailsLevelY, box.right, box.top + kDetailsLevelY + kDetailsLine};
    const int scoreEnd = image.LastColumnOff(score, plate, kInkTolerance), levelEnd = image.LastColumnOff(level, plate, kInkTolerance);
    Record("details", image,
           levelEnd > scoreEnd ? "" : "the details box shows no level (its line ends at x " + std::to_string(levelEnd) +
                                          ", the score's at " + std::to_string(scoreEnd) + ")");
    // Its cross hides it.
    Click(cx, cy);
    const bool gone = Poll(kClickLimitMs, image, [&](const ScreenImage& s) { return s.Share(box, plate, 16) < kPlateShare; });
    return Note("details-closed", image, gone ? "" : "the details box stayed after its cross was clicked");
  }

  // The user menu's items, the details box's text lines, text's ink.
  static constexpr int kMenuDetails = 1, kMenuScore = 3, kMenuLevel = 4;
  static constexpr int kRowShown = 200;  // of the user list row's picture
  static constexpr int kRowInk = 8;      // dark pixels of a row's texts, at least
  static constexpr int kNear = 8;
  static constexpr int kCrossIn = 10, kCrossDown = 19;
  static constexpr double kPlateShare = 0.5;
  static constexpr int kDetailsTextX = 145, kDetailsScoreY = 70, kDetailsLevelY = 88, kDetailsLine = 14;

  // Closing the window mid-round: the force-quit request's box twice
  // (refused by the robots), then the confirmation, whose OK ends every
  // process.
  bool Leave() {
    for (int request = 1; request <= kForceQuitRequests; ++request) {
      const std::string n = std::to_string(request);
      int x = 0, y = 0;
      ScreenImage asked;
      const std::string box = AskToLeave(x, y, asked);
      if (!box.empty()) return Record("leave-asked-" + n, asked, box);
      Click(x, y);
      Record("leave-asked-" + n, asked, "");
      ScreenImage image;
      const bool gone = Poll(kBoxLimitMs, image, [&](const ScreenImage& s) {
        int bx = 0, by = 0;
        return !checks_.MessageBox(s, bx, by).empty();
      });
      if (!Record("leave-refused-" + n, image,
                  Joined({gone ? "" : "the request's box stayed after its OK",
                          run_.ClientRunning() ? "" : "the client left on a refused request"})))
        return false;
    }
    // The confirmation: its OK ends every process. A loaded machine may see
    // the box so late that the click comes after it ran out (it then answers
    // Cancel by itself, and the client stays): the window is closed again
    // for a new box, a few times at most.
    const int client = run_.clientPid();
    int status = port::kProcessRunning;
    for (int attempt = 1; attempt <= kConfirmAttempts && status == port::kProcessRunning; ++attempt) {
      int x = 0, y = 0;
      ScreenImage confirm;
      const std::string box = AskToLeave(x, y, confirm);
      if (!box.empty()) return Record("leave-confirm", confirm, box);
      run_.desktop().Click(x, y);
      Record(attempt == 1 ? "leave-confirm" : "leave-confirm-again", confirm, "");
      status = run_.WaitEnded(kConfirmEndMs);
      // Once the client is leaving, it only ends slowly.
      if (status == port::kProcessRunning && (run_.WaitStage("left", 0) || !run_.ClientRunning()))
        status = run_.WaitEnded(kEndLimitMs);
    }
    ScreenImage image;
    run_.desktop().Capture(image);
    return Record("left", image,
                  Joined({status == port::kProcessRunning ? "the confirmation's OK did not end the client" : "",
                          status != port::kProcessRunning && status != 0 ? "the lobby ended with status " + std::to_string(status) : "",
                          kill(client, 0) == 0 ? "the client still runs" : "",
                          run_.WaitStage("left", 0) ? "" : "the server did not see the client leave"}));
  }
  // Closes the window and polls for the box the client asks with, whole
  // (its OK button found, its frame closed); why it did not come, or "".
  // The robot's refusal of an earlier request comes as a notice the client
  // may not have taken yet, and while a request waits for its answers a
  // close only says so in the chat: the window is closed again every few
  // seconds, well inside the time after which a request no longer counts
  // as waiting, so a box proves the refusal ended the request. The boxes
  // count down a few seconds and then answer by themselves, so the caller
  // answers at once rather than after a quiet screen.
  std::string AskToLeave(int& x, int& y, ScreenImage& image) {
    const auto whole = [&](const ScreenImage& s) {
      return Joined({checks_.MessageBox(s, x, y), SkinOfBox(s, run_.window())});
    };
    const auto end = Clock::now() + std::chrono::milliseconds(kAskLimitMs);
    do {
      run_.desktop().RequestClose(run_.windowId());
      if (Poll(kAskAgainMs, image, [&](const ScreenImage& s) { return whole(s).empty(); })) return "";
    } while (Clock::now() < end && run_.ClientRunning());
    return whole(image);
  }

  static constexpr int kForceQuitRequests = 2;

  Banker banker_;
  SeenHand hand_;
};

// ---- the bidding tour -----------------------------------------------------------------------------

class BiddingTour : public Tourist {
 public:
  using Tourist::Tourist;

  bool Play(const TourOptions& options) {
    if (!TableAndStart(options)) return false;
    int nextLevel = 0;
    for (int round = 1; round <= kRounds; ++round) {
      if (round > 1 && !Wait("dealt " + std::to_string(round), kStartLimitMs)) return false;
      // The first round's bid is the own; later the own turns pass.
      if ((round == 1 && !Bid(round)) || !PassUntilDecided(round) || !Levels(round, nextLevel) ||
          !StartAutoPlay(kRoundLimitMs) || !Result(round, nextLevel))
        return false;
    }
    return true;
  }

 private:
  // The bid box: the score raised with its arrow, then bid; the box takes
  // the bid (its buttons turn grey).
  bool Bid(int round) {
    const std::string n = std::to_string(round);
    ScreenImage image;
    if (!FindBidBox(image)) return Fail("bid-box-" + n, "no bid box");
    // Lit on the own turn.
    if (!Poll(kBidLimitMs, image, [&](const ScreenImage& s) { return ShowsAt(s, "叫分框叫分", 0, bid_); }))
      return Record("bid-box-" + n, image, "the bid box's bid button was never lit");
    Record("bid-box-" + n, image, BoxHoldsItsButtons(image));
    // The score: raised a step at a time past the least bid the box takes,
    // so that the robots may outbid it.
    int value = ReadNumber(image, score_, "digit_auction");
    for (int step = 0; step < kMaxRaises && value < kOwnBid; ++step) {
      run_.desktop().Click(raise_.x, raise_.y);
      const int before = value;
      if (!Poll(kClickLimitMs, image,
                [&](const ScreenImage& s) { return (value = ReadNumber(s, score_, "digit_auction")) != before; }))
        return Fail("bid-" + n, "the raising arrow left the score at " + std::to_string(before));
    }
    const std::string own = "bid " + std::to_string(TableRun::kOwnChair) + " " + n;
    Click(bid_.x, bid_.y);
    // The server takes the bid.
    const bool taken = run_.WaitStage(own, kClickLimitMs);
    run_.desktop().Capture(image);
    return Note("bid-" + n, image, taken ? "" : "the bid button sent no bid (the score " + std::to_string(value) + ")");
  }

  // Each further turn of the own chair in the bidding passes (the pass
  // button lights on it) until the banker is decided.
  bool PassUntilDecided(int round) {
    const std::string n = std::to_string(round), own = "bid " + std::to_string(TableRun::kOwnChair) + " " + n;
    const auto end = Clock::now() + std::chrono::milliseconds(kBidLimitMs);
    ScreenImage image;
    int passes = 0;
    while (!run_.WaitStage("banker", 0, nullptr, round)) {
      if (Clock::now() > end || !run_.ClientRunning()) return Fail("bidding-" + n, "the bidding did not end");
      if (run_.desktop().Capture(image) && (bid_.x || FindBidBox(image, 0)) && ShowsAt(image, "叫分框不叫", 0, pass_)) {
        if (passes++ == 0) Record("bid-box-" + n, image, BoxHoldsItsButtons(image));
        const int bids = Count(own);
        Click(pass_.x, pass_.y);
        if (!run_.WaitStage(own, kClickLimitMs, nullptr, bids + 1))
          return Note("passed-" + n, image, "the pass button sent no pass");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
  }

  // Where the bid box stands (its bid button in any state), and so its
  // other buttons and its score; polled for at most limitMs.
  bool FindBidBox(ScreenImage& image, unsigned limitMs = kBidLimitMs) {
    const ScreenRect middle = checks_.table().Part(0.05, 0.1, 0.95, 0.9);
    int x = 0, y = 0;
    const auto found = [&](const ScreenImage& s) {
      for (int frame : {0, kDisabledFrame}) {
        const skin::Bitmap button = SkinPicture("叫分框叫分", frame);
        if (s.Find(button, middle, 12, 0.9, x, y)) {
          x += button.Width() / 2, y += button.Height() / 2;
          return true;
        }
      }
      return false;
    };
    if (limitMs ? !Poll(limitMs, image, found) : !found(image)) return false;
    // The box's layout: its buttons 200 down at x 40, 155, 248 and 338, the
    // score's digits between the arrows.
    bid_ = {x, y};
    pass_ = {x + 338 - 248, y};
    raise_ = {x + 155 - 248, y};
    score_ = {x + 40 - 248, y - kScoreHalfHeight, raise_.x, y + kScoreHalfHeight};
    return true;
  }

  // The picture's frame centred at `at` (give or take a few pixels).
  bool ShowsAt(const ScreenImage& image, const char* name, int frame, const port::Point& at) {
    const skin::Bitmap picture = SkinPicture(name, frame);
    int x = 0, y = 0;
    const ScreenRect near{at.x - picture.Width() / 2 - kNear, at.y - picture.Height() / 2 - kNear,
                          at.x + picture.Width() / 2 + kNear, at.y + picture.Height() / 2 + kNear};
    return picture.Width() && image.Find(picture, near, 12, 0.9, x, y);
  }

  // How many lines the stage file holds that start with `stage`.
  int Count(const std::string& stage) {
    int n = 0;
    while (run_.WaitStage(stage, 0, nullptr, n + 1)) ++n;
    return n;
  }

  // The box's plate lies round its buttons: just past each end of their
  // row and above and below it the plate shows (where its layout puts it).
  std::string BoxHoldsItsButtons(const ScreenImage& image) {
    const std::uint32_t plate = MainColour(SkinPicture("游戏叫分框"));
    const skin::Bitmap lower = SkinPicture("叫分框左箭头"), pass = SkinPicture("叫分框不叫");
    const int left = bid_.x + 40 - 248 - lower.Width() / 2 - kBeyond, right = pass_.x + pass.Width() / 2 + kBeyond;
    const int above = bid_.y - pass.Height() / 2 - kBeyond, below = bid_.y + pass.Height() / 2 + kBeyond;
    const port::Point around[] = {{left, bid_.y}, {right, bid_.y}, {bid_.x, above}, {bid_.x, below}};
    std::string off;
    for (const port::Point& p : around)
      if (!image.Bounds().Intersect({p.x, p.y, p.x + 1, p.y + 1}).Empty() &&
          !testing_support::NearColour(image.At(p.x, p.y), plate, 16))
        off += (off.empty() ? "" : ", ") + std::to_string(p.x) + "," + std::to_string(p.y);
    return off.empty() ? "" : "the bid box's plate does not lie round its buttons (not under " + off + ")";
  }

  // The round's banker and levels: the base info's frames show them, and
  // the level the last result box named is the round's.
  bool Levels(int round, int nextLevel) {
    std::string line;
    if (!Wait("banker", kPhaseLimitMs, &line, round)) return false;
    Banker banker;
    if (!ParseBanker(line, banker)) return Fail("levels-" + std::to_string(round), "a banker line of no sense: " + line);
    ScreenImage image;
    const bool shown = Poll(kPhaseLimitMs, image, [&](const ScreenImage& s) {
      return LevelFrames(s, banker.levels[banker.chair], banker.OtherSideLevel()).empty();
    });
    return Note("levels-" + std::to_string(round), image,
                Joined({shown ? "" : LevelFrames(image, banker.levels[banker.chair], banker.OtherSideLevel()),
                        round > 1 && nextLevel != banker.level
                            ? "the result box named level " + std::to_string(nextLevel) + " for the next round, the table plays " +
                                  std::to_string(banker.level)
                            : ""}));
  }

  // The result box, its next level (the one level frame on it), and its
  // continue button.
  bool Result(int round, int& nextLevel) {
    if (!Wait("over " + std::to_string(round), kRoundLimitMs)) return false;
    // The box closes by itself after a countdown: looked at once it shows.
    ScreenImage image;
    int x = 0, y = 0;
    Poll(kPhaseLimitMs, image, [&](const ScreenImage& s) { return checks_.Result(s, x, y).empty(); });
    const std::string result = checks_.Result(image, x, y);
    const skin::Bitmap plate = SkinPicture("游戏结果框");
    const ScreenRect box{x - plate.Width() / 2, y - kResultButtonDown, x + plate.Width() / 2, y};
    std::vector<int> frames;
    const std::vector<skin::Bitmap> digits = SkinFrames("左上角_庄_数字_黄");
    for (std::size_t f = 1; f < digits.size(); ++f) {
      int dx = 0, dy = 0;
      if (image.Find(digits[f], box, 16, 0.92, dx, dy)) frames.push_back(static_cast<int>(f));
    }
    nextLevel = frames.size() == 1 ? frames[0] : 0;
    if (!Record("result-" + std::to_string(round), image,
                Joined({result, frames.size() == 1 ? "" : "the result box shows " + std::to_string(frames.size()) +
                                                              " level frames for the next round",
                        SkinOfResult(image, run_.window(), box)})) &&
        !result.empty())
      return false;
    if (round < kRounds) Click(x, y);
    return true;
  }

  static constexpr int kRounds = 2;
  static constexpr unsigned kBidLimitMs = 60000;  // the deal and the robots' bids before the own turn
  static constexpr int kOwnBid = 160;       // the least bid the box takes
  static constexpr int kMaxRaises = 20;     // of 10 each, from 100 to 300
  static constexpr int kScoreHalfHeight = 16;
  static constexpr int kNear = 4;
  static constexpr int kBeyond = 6;
  port::Point bid_, pass_, raise_;
  ScreenRect score_;
  static constexpr int kResultButtonDown = 283;  // the result box's button below its top
};

}  // namespace

std::vector<int> BankerTourHand() {
  return {52, 53, 106, 107,            // the four jokers
          30, 84, 31, 85, 32, 86,      // hearts six to eight, twice
          46, 100,                     // the spade nine, twice
          4, 5, 6, 7, 8, 9, 10,        // diamonds six to queen
          17, 18, 19, 20, 21, 22, 23}; // clubs six to queen
}

std::vector<int> BankerTourBottom() { return {15, 43, 44, 60}; }  // club four, spade six and seven, diamond eight

std::vector<int> BankerTourDeal() { return DealGiving(TableRun::kOwnChair, BankerTourHand(), BankerTourBottom()); }

PlayReport TourAsBanker(TableRun& run, const TourOptions& options) {
  BankerTour tour(run);
  tour.Play(options);
  return tour.report_;
}

PlayReport TourBiddingRounds(TableRun& run, const TourOptions& options) {
  BiddingTour tour(run);
  tour.Play(options);
  return tour.report_;
}

}  // namespace whole
