// CPeMkGameFrame: the game's frame scene, the root object of the main
// window. Over the framework's frame it loads the game's skin packages,
// tiles the table pattern with the halo and the corners round the table,
// creates the side panel and the table view "MainGame", sizes the side panel
// for the work area, places the auto-play animation and the player board,
// and sends the help page's address to the lobby.
//
// Sections: construction / creation / layout / window / boards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/game_frame.h"

class CGameAppSubSystemHost;
class CPeMkApp;
class CPeMkBarsWindow;
class CPeMkTableView;
class CSubSystem;
class CardTableHost;

// The board's centre for a point of the table.
struct FrameBoardPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const FrameBoardPoint&, const FrameBoardPoint&) = default;
};

class CPeMkGameFrame : public CGameFrame {
 public:
  // The skin packages, in loading order; the card counter's only with the
  // launch flag.
  static constexpr const char* kCardTallyPackage = "skins\\cardtally.qmr";
  static constexpr const char* kSkinPackages[] = {
      "skins\\frame.qmr",          "skins\\common.qmr",     kCardTallyPackage,
      "skins\\聊天框资源包.qmr",   "skins\\qmface_renra.qmr", "skins\\qmfaces_renra.qmr",
      "skins\\大分辨率对应.qmr",   "skins\\peiyin.qmr",
  };
  static constexpr std::int32_t kRestoredSidePanel = 250;
  static constexpr std::int32_t kWideSidePanel = 282;
  // The client ini's key of the help page's address.
  static constexpr const char* kHelpSection = "INSTALL";
  static constexpr const char* kHelpKey = "HelpPage";
  static constexpr std::int32_t kHelpTextCode = 1;
  static constexpr EventType kAutoPlayOffEvent = 80000174;

  // ---- construction ----
  explicit CPeMkGameFrame(CPeMkApp& app);
  ~CPeMkGameFrame() override;

  // ---- creation ----
  void InitLayoutSettings() override;
  void LoadSkinPackages() override;
  void CreateTableBackground() override;
  void OnChromeCreated() override { CreateViews(); }
  // The game's splitter bar between the table and the side panel.
  FrameSplitter* CreateSplitter() override;
  // The side panel at the default width, then the table view.
  virtual void CreateViews();

  // ---- layout ----
  // 250 while the window is not maximised, else the maximised width.
  std::int32_t GetDefaultSidePanelWidth() override;
  std::int32_t GetMaximizedSidePanelWidth();
  // 282 from 1280 pixels of work area on, else 2/9 of it, at least 250.
  static std::int32_t MaximizedSidePanelWidth(std::int32_t workAreaWidth);

  // ---- window ----
  void ToggleMaximize() override;
  // The help page's address to the lobby.
  void OnHelpButton() override;

  // ---- boards ----
  void ShowPlayerBoard(std::int32_t userId, std::int32_t x, std::int32_t y) override;
  void ShowAutoPlaying(std::int32_t on) override;
  // Where the player board stands for the point (x, y) of a table at
  // (left, top) of w x h: beside the point away from the nearer side, kept
  // `margin` inside the table, but reaching up to half of the side panel's
  // width `panel` into it at the right edge.
  static FrameBoardPoint PlayerBoardCentre(const WidgetArea& table, std::int32_t boardW, std::int32_t boardH,
                                           std::int32_t margin, std::int32_t panel, std::int32_t x, std::int32_t y);

 protected:
  // The side panel and the table view; the game's own bars replace the
  // panel's generic form.
  virtual CSubSystem* NewSidePanel();
  virtual CPeMkTableView* NewTableView();
  CPeMkApp& Game() const { return game_; }

 private:
  CPeMkApp& game_;
  std::unique_ptr<CardTableHost> tableHost_;
  // What the side panel reads of the application and the main window.
  std::unique_ptr<CGameAppSubSystemHost> panelHost_;
  std::unique_ptr<CPeMkBarsWindow> barsWindow_;
};
