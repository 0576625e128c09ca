// CAdvertBar: the side panel's bar with two tabs ("AdvertBar"). The advert
// tab shows the advert page in the embedded browser (html_ctrl.h): a web
// engine's window over the scene where the desktop has one (WebKitGTK on
// X11, port/web_view.h); without one, in the browser's rectangle a canvas
// names the page's host, and a click on it opens the page in the desktop's
// browser.
// The history tab shows the score history: one row per seated player with
// the total and the last rounds' results, newest first, scrolled sideways.
// The bar starts on the history tab and returns to the advert tab by itself
// after a delay, a set number of times, unless the mouse rests on it.
//
// Sections (advert_bar.cpp): creation / browser / history table /
// scrolling / tabs / events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/widgets/content_widget.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "panels/html_ctrl.h"
#include "panels/url_hook.h"

class Button;
class CanvasObject;
class CScrollBarCtrl;

// Colours of the history table (0x00BBGGRR).
struct AdvertColors {
  std::uint32_t background = 0xFFFFFF;
  std::uint32_t grid = 0xCEE5DD;
  std::uint32_t header = 0x000000;
  std::uint32_t text = 0x000000;
};

// What the bar reads of the application.
class CAdvertBarHost : public CUrlHookHost {
 public:
  virtual bool IsRandomTableRoom() const = 0;
  virtual bool IsLookOn() const = 0;
  virtual bool HasRoomOptionBit2() const = 0;
  virtual std::int32_t GetChairCount() const = 0;
  virtual bool IsChairTaken(std::int32_t chair) const = 0;
  virtual std::string GetChairPlayerName(std::int32_t chair) const = 0;
  // The score history: rounds played, each chair's total, and the result of
  // round k at ring position (k - 1) mod 30.
  virtual std::int32_t ScoreRounds() const = 0;
  virtual std::int32_t ScoreTotal(std::int32_t chair) const = 0;
  virtual std::int32_t ScoreHistory(std::int32_t chair, std::int32_t slot) const = 0;
  virtual AdvertColors GetAdvertColors() const { return {}; }
  // The client ini ([GAMESET] return delay and count, the host-list key).
  virtual std::string GetIniPath() const = 0;
  virtual std::string GetAdvertUrl() const = 0;
  // The shop page of stand-alone mode (a setting; empty: none).
  virtual std::string GetShopUrl() const { return {}; }
  virtual std::string GetHostListPath() const = 0;
};

class CAdvertBar : public ContentWidget, public FrameAdvertBar {
 public:
  static constexpr const char* kName = FrameAdvertBar::kName;
  static constexpr EventType kSelectAdvert = 19840402;
  static constexpr EventType kSelectHistory = 19840403;
  static constexpr EventType kAdvertTimer = 19840404;
  static constexpr EventType kHistoryPressed = 19840405;
  static constexpr EventType kScoreHistory = FMSG_SCORE_HISTORY;
  // The bar's own: the browser's caught addresses run; the page is clicked.
  static constexpr EventType kRunHooks = 80002001;
  static constexpr EventType kOpenPage = 80002002;
  static constexpr std::int32_t kNameColumn = 110;
  static constexpr std::int32_t kHistoryRounds = 30;

  explicit CAdvertBar(CAdvertBarHost& host);
  ~CAdvertBar() override;

  // ---- creation ----
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- browser ----
  // The advert page (stand-alone: the shop page), when there is one.
  void LoadAdvertPage() override;
  virtual void LayoutBrowser();
  void ClickLink(const char* text) override;
  virtual void RefreshBrowser();
  virtual void Navigate(const char* url);
  // ---- history table ----
  virtual void ShowScoreHistory();
  virtual void RefreshScoreHistory();
  // ---- scrolling ----
  virtual void OnScrollPosition(double position, double range);
  virtual void ScrollLeft();
  virtual void ScrollRight();
  // ---- tabs ----
  virtual void SelectAdvertTab();
  virtual void SelectHistoryTab();
  virtual void OnAdvertTimer();
  bool IsAdvertTab() const override;
  void HideBrowser() override;
  void ShowBrowser() override;

  // Read by tests and the frame.
  CGameHtmlCtrl& Browser() { return browser_; }
  std::int32_t CurrentTab() const { return currentTab_; }
  std::int32_t ReturnsLeft() const { return returnsLeft_; }
  std::int32_t ReturnDelay() const { return returnDelay_; }
  Button* GetAdvertTab() const;
  Button* GetHistoryTab() const;
  CanvasObject* GetHistoryCanvas() const;
  CanvasObject* GetPageCanvas() const;
  CScrollBarCtrl* GetScrollBar() const;
  // The table's rows, header first, as drawn (name, total, newest round ...).
  const std::vector<std::vector<std::string>>& HistoryCells() const { return cells_; }

 private:
  bool AdvertOnly() const { return host_.IsRandomTableRoom() && !host_.IsLookOn(); }
  std::int32_t Rows() const;
  Button* MakeTab(const char* image, EventType click);
  CScrollBarCtrl* MakeScrollBar();
  // The page canvas over the browser's rectangle, naming the page's host.
  void DrawPage();
  void SetScroll(double position);
  std::int32_t ScrollOffset() const;

  CAdvertBarHost& host_;
  CGameHtmlCtrl browser_;
  std::int32_t returnDelay_ = 10;
  std::int32_t returnsLeft_ = 3;
  std::int32_t currentTab_ = 0;
  ObjectId advertTabId_ = 0;
  ObjectId historyTabId_ = 0;
  ObjectId canvasId_ = 0;
  ObjectId pageId_ = 0;
  ObjectId scrollId_ = 0;
  std::vector<std::vector<std::string>> cells_;
};

// A text as a canvas draws it literally: every '<' (which could open a
// style tag) becomes the full-width '＜', control bytes become spaces.
std::string PlainCanvasText(const std::string& text);
