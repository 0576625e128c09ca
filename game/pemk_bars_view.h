// The game's side panel "SubSystem" and the two small parts that go with it.
//
// CPeMkBarsView stacks the panel's bars from the top (operate bar, advert
// bar, score bar, match list or user list, chat box) down to the input bar
// at the foot, by the window's size and the match mode; it greets the user,
// fills the quick-phrase list with the game's voice phrases and hands score
// cards to the game's score bar. What it reads of the main window (maximised
// or not, its width) comes through CPeMkBarsWindow.
//
// CPeMkChatBox is the chat box with the game's text margins; CPeMkSplitterBar
// is the bar between the table and the panel whose arrow folds the panel to
// nothing and gives it back its default width.
//
// Sections: layout arithmetic / window / panel / chat box / splitter bar.
#pragma once

#include <cstdint>

#include "panels/chat_box.h"
#include "panels/game_view_base.h"
#include "panels/splitter_bar.h"
#include "panels/sub_system_layout.h"
#include "port/rect.h"

class CPeMkScoreBar;

// ---- layout arithmetic ------------------------------------------------------------------------------

// The game's heights of the bars that depend on the window: the score bar
// from the frame's settings (b = 50008, a = 50009, c = 50011), the user
// list by the rows the window state allows, the chat box by what is left.
struct PeMkBarInput {
  bool match = false;
  bool maximized = false;
  bool smallWindow = false;        // the main window is at most 800 pixels wide
  std::int32_t windowWidth = 0;    // the main window's rectangle
  std::int32_t panelWidth = 0;
  std::int32_t panelHeight = 0;
  std::int32_t chairs = 4;
  std::int32_t advertBottom = 0, advertRow = 0, extra = 0;  // settings 50008, 50009, 50011
  std::int32_t userRow = 0, userListImage = 0;              // "UserListBlock", "SystemUserListBar"
  std::int32_t operate = 0, advert = 0, matchList = 0, input = 0;
};

std::int32_t PeMkScoreBarHeight(const PeMkBarInput& in);
// Rows the user list shows: the chairs and one onlooker, 2 in a restored
// window or a small maximised one, at most 4 otherwise.
std::int32_t PeMkUserListRows(const PeMkBarInput& in);
std::int32_t PeMkUserListBarHeight(const PeMkBarInput& in);
std::int32_t PeMkChatBoxHeight(const PeMkBarInput& in);

// The places of the bars in the panel's area for the heights. Bars start at
// y = 32 when the area's top lies above 30; the chat box then still ends on
// the input bar's top edge (it is as much shorter). `currentMatchListHeight`
// is the match list's height before it is sized (its centre is set first).
SubSystemPlaces ComputePeMkBarPlaces(const WidgetArea& area, const SubSystemHeights& h,
                                     double currentMatchListHeight);

// ---- window -----------------------------------------------------------------------------------------

// What the panel reads of the main window.
class CPeMkBarsWindow {
 public:
  virtual ~CPeMkBarsWindow() = default;
  virtual bool IsWindowMaximized() = 0;
  // The width of the main window's rectangle.
  virtual std::int32_t GetWindowWidth() = 0;
  // The main window is at most 800 pixels wide.
  virtual bool IsSmallWindow() = 0;
};

class CGameFrame;
class CPeMkApp;

// The running client's main window: the frame's maximised state, the
// application's window.
class CFrameBarsWindow : public CPeMkBarsWindow {
 public:
  CFrameBarsWindow(CGameFrame& frame, CPeMkApp& app) : frame_(frame), app_(app) {}
  bool IsWindowMaximized() override;
  std::int32_t GetWindowWidth() override;
  bool IsSmallWindow() override;

 private:
  CGameFrame& frame_;
  CPeMkApp& app_;
};

// ---- panel ------------------------------------------------------------------------------------------

class CPeMkBarsView : public CGameViewBase {
 public:
  static constexpr std::int32_t kSettingAdvertBottom = 50008;
  static constexpr std::int32_t kSettingAdvertRow = 50009;
  static constexpr std::int32_t kSettingExtra = 50011;
  static constexpr std::int32_t kSettingLargeCardWidth = 50018;

  // Neither is owned; without a window the panel counts it restored and
  // 0 pixels wide.
  CPeMkBarsView(CSubSystemHost* host, CPeMkBarsWindow* window) : CGameViewBase(host), window_(window) {}
  ~CPeMkBarsView() override = default;

  // ---- layout ----
  void Build() override;
  std::int32_t GetUserListBarHeight() const override;
  std::int32_t GetChatBoxHeight() const override;
  std::int32_t GetScoreBarHeight() const override;
  // The heights' inputs as they stand now.
  PeMkBarInput BarInput() const;

  // ---- bars ----
  CChatBox* CreateChatBox() override;
  CScoreBarBase* CreateScoreBar() override;
  // The game's 13 quick voice phrases, in order, in place of the
  // framework's ten.
  void LoadQuickChatPhrases() override;

  // ---- chat ----
  // A chosen face or phrase: into the edit (always when forced, else when
  // the edit holds text; the table's cards then redraw their images), or
  // sent at once as a chat line.
  void SetInputText(const char* text, EventParam position, std::int32_t force) override;

  // ---- score cards ----
  // Reserves the card's place in the score bar and writes it to `point` in
  // window coordinates (the card's centre column); 0 without a score bar or
  // a free place.
  std::int32_t AddScoreCard(std::int32_t cardId, port::Point* point);
  // The card landed: its place is shown.
  void ShowScoreCard(std::int32_t cardId);
  CPeMkScoreBar* GetPeMkScoreBar() const;

 private:
  // The table view's card objects redraw their pictures.
  void ReloadTableCards();

  CPeMkBarsWindow* window_ = nullptr;
};

// ---- chat box ---------------------------------------------------------------------------------------

class CPeMkChatBox : public CChatBox {
 public:
  // The base's background, then the game's margins (0, 1) and a text area
  // of (w - 12) x (h - 17).
  void ArrangeView() override;
};

// ---- splitter bar -----------------------------------------------------------------------------------

// The arrow's press (80000004): "SndHitButton", then fold to width 0 or
// unfold to the frame's default side-panel width, the frame laid out again
// and the arrow redrawn; the base bar does exactly this with the frame's
// GetDefaultSidePanelWidth, which the game's frame answers.
class CPeMkSplitterBar : public CSplitterBar {
 public:
  using CSplitterBar::CSplitterBar;
};
