// CPeMkApp: the game's application, the last level over the card game's.
// It owns the game's request sender, notice handler and game data, holds
// the seven game settings (read before the start-up, written back at exit),
// starts the client from the lobby's command line, puts the main window in
// front of the others and answers the card layer's and the table view's
// questions about the game.
//
// The rules engine g_PeMkTable is a static object, built before main; the
// program builds its one application object in main, so the engine is
// always there first and goes last.
//
// Sections: construction / start-up and exit / main window / game objects
// / settings / the game's answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cardtable/card_game_app.h"
#include "game/game_settings.h"
#include "game/pemk_connection.h"
#include "game/pemk_game_data.h"

class CPeMkTableView;
class CSubSystem;

class CPeMkApp : public CCardGameApp {
 public:
  static constexpr const char* kGameName = "pemk";
  static constexpr int kDefaultPort = 21548;
  static constexpr int kMajorVersion = 2;
  static constexpr int kMinorVersion = 2;
  static constexpr std::int32_t kChairCount = 4;
  static constexpr std::int32_t kHandStride = 26;
  static constexpr std::uint32_t kCardTallyFlag = 0x40000;
  static constexpr std::int32_t kSmallWindowWidth = 800;

  // ---- construction ----
  CPeMkApp();
  ~CPeMkApp() override;

  // ---- start-up and exit ----
  // The replay file type registered, the settings read, the command-line
  // replay check (stand-alone mode stays off: a command line naming a
  // replay ends at the lobby question), the framework's start-up, the main
  // window. 1 when the client runs.
  int InitInstance(std::string_view commandLine) override;
  // The settings written back, then the framework's exit.
  int ExitInstance() override;
  void LoadGameSet();
  void SaveGameSet();
  // The main window over the work area, shown, in front, the lobby told.
  int CreateMainFrame() override;

  // ---- game objects ----
  // The game's frame scene.
  CGameFrame* CreateGameFrame() override;
  std::unique_ptr<CTableNotify> CreateNotifyHandler() override;
  // The application's one connection (GetConnection, GetCardConnection).
  CPeMkConnection& GetPeMkConnection() { return connection_; }
  CPeMkGameData* GetGameData() override { return &gameData_; }
  StartData* GetStartData() { return &gameData_.GetStartData(); }
  TableData* GetTableData() { return &gameData_.GetTableData(); }
  // The table view and the side panel of the frame; none before the frame
  // holds them.
  virtual CPeMkTableView* GetPeMkTableView() const;
  virtual CSubSystem* GetSidePanel() const;

  // ---- settings ----
  PeMkGameSet m_GameSet;
  std::int32_t GetSoundEffect() const { return m_GameSet.nSoundEffect; }
  std::int32_t GetRejectKanPaiAsk() const { return m_GameSet.nRejectKanPaiAsk; }
  std::int32_t GetScoreType() const { return m_GameSet.nScoreType; }
  std::int32_t GetFlashClickTip() const { return m_GameSet.nFlashClickTip; }
  void SetFlashClickTip(std::int32_t on) { m_GameSet.nFlashClickTip = on; }
  std::int32_t GetFanYan() const { return m_GameSet.nFanYan; }

  // ---- the game's answers ----
  std::int32_t GetChairCount() const { return kChairCount; }
  std::int32_t GetHandStride() const { return kHandStride; }
  std::int32_t GetMaxHandCards() const override { return kHandStride; }
  std::int32_t RejectsViewRequests() const override { return GetRejectKanPaiAsk(); }
  // The framework's recording switch answers as the forward hook does: the
  // game records no games (an application that answers non-zero records).
  std::int32_t HasLaunchFlagBit17() const override { return ShouldForwardNotify(); }
  // A word of the game's table record (0 outside it).
  std::int32_t GetTableDataWord(int index) const override;
  // Launch flag 0x40000 (the card counter's skin).
  std::int32_t HasCardTallyOption() const;
  std::int32_t GetTrumpSuit() const override { return gameData_.GetTrumpSuit(); }
  std::int32_t GetTrumpRank() const override { return GetLevelRank(); }
  std::int32_t GetLevelRank() const { return gameData_.GetLevelRank(); }
  std::int32_t GetThrowWaitTime() const { return gameData_.GetThrowSeconds(); }
  std::int32_t GetBottomWaitTime() const { return gameData_.GetBottomSeconds(); }
  // A chat line is never consumed here: every line goes to the server.
  int OnChatCommand(const char*) { return 0; }
  // The enter request's forward word: 0.
  int ShouldForwardNotify() const override { return 0; }
  void ArrangeTable();
  static std::int32_t GetCardIndex(std::int32_t card) { return card % 54; }
  // 1 when the main window is at most 800 pixels wide.
  std::int32_t IsSmallWindow() const;
  // The table's rule word, from the game-begin record.
  std::uint32_t GetGameOptions() const { return gameOptions_; }
  void SetGameOptions(std::uint32_t options) { gameOptions_ = options; }
  // The result hook: the round's result goes into the players' records and
  // the score history (silver changes in a silver room, else score
  // changes), and the side panel's bars and the detail board show it.
  virtual void FormatTableText(const GameResult& result);

 protected:
  // ---- main window ----
  // In front of the others (raised, topmost on and off again), the icon set.
  void OnMainWindowShown(port::Window& window) override;

 private:
  CPeMkConnection& connection_;  // the card application holds it
  CPeMkGameData gameData_;
  std::uint32_t gameOptions_ = 0;
};
