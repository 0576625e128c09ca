// CMainGame: the base of the table view "MainGame" that the frame scene
// hosts beside the side panel. It draws nothing; it gives every game's
// table what the frame expects of it: the replay recorder (made only when
// the application records or replays), the idle kick of a player who does
// not start a game, the relief and silver-reward claims with their wait
// texts, request 201302, and one handler that turns framework messages into
// hooks. A view that derives from it handles its own events first and hands
// the rest to CMainGame::OnEvent, which answers every record itself.
//
// The application is the one given, or else the frame scene's (found by
// its name in the scene); without one the requests and boxes do nothing.
//
// Sections (main_game.cpp): construction / events / recorder / idle kick /
// claims.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/area_widget.h"

class CGameConnection;
class CGameDataBase;
class CGameFrame;
class CGameFrameApp;
class CReplayBar;
class EventQueueRunner;

class CMainGame : public AreaWidget {
 public:
  // The idle kick's box text.
  static constexpr const char* kIdleKickText = "由于您长时间没有开始游戏，系统请您离开游戏";
  // Where the enter reply keeps the idle limit (seconds).
  static constexpr std::size_t kIdleLimitOffset = 56;
  static constexpr std::uint32_t kRecorderMaxWaitMs = 5000;

  explicit CMainGame(CGameFrameApp* app = nullptr) : app_(app) {}
  ~CMainGame() override = default;

  // The first framework message number; engine events lie below.
  static constexpr EventType kFirstFrameworkEvent = 80000001;
  // Answers 1 for every framework record; those it does not know are
  // dropped. Engine events go on to the area widget.
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- hooks and operations ----
  // The players and the table arranged anew (framework messages 80000002
  // and 80000003, which a table view takes to this one operation).
  virtual void OnArrangeTable() {}
  virtual void CreateReplayRecorder();
  virtual void OnShowScoreBar() {}
  virtual void OnHideScoreBar() {}
  virtual void LoadIdleLimit();
  virtual void StartIdleTimer();
  virtual void CancelIdleTimer();
  virtual void SendRequest201302();
  virtual void RequestReliefConfig(std::int32_t value);
  virtual void ClaimRelief(std::int32_t value, std::int32_t kind);
  virtual void ClaimReliefEx(std::int32_t value, std::int32_t kind);
  virtual void ClaimSilverReward(std::int32_t amount);
  virtual void OnIdleKickNotice(const void* /*record*/) {}
  // The server accepted the user's start (the application's start replies).
  virtual void OnStartAccepted() {}
  // A user's new status (notice 211430): its body and the body's length.
  virtual void OnFrameMessage64(const void* /*record*/, std::int32_t /*length*/) {}
  virtual void OnLotteryState(const void* /*record*/) {}
  virtual void OnLotteryState2(const void* /*record*/) {}
  virtual void OnLotteryResult(const void* /*record*/) {}
  virtual void OnLotteryBroadcast(const void* /*record*/) {}
  virtual void OnSystemNotice(const void* /*record*/) {}

  // ---- accessors ----
  CGameDataBase* GetGameData() const;
  CGameFrame* GetGameFrame() const;
  EventQueueRunner* GetEventQueue() const;
  // The application (the given one, else the frame scene's); none alone.
  CGameFrameApp* GetFrameApp() const;

  CReplayBar* m_pRecorder = nullptr;  // the engine owns it (this object is its creator)
  std::uint64_t m_qwIdleTask = 0;
  std::int32_t m_nIdleLimit = -1;

 protected:
  // The idle kick's box: leave, at the latest when its countdown ends.
  virtual void ShowIdleKickBox();
  // The room configuration has both idle-kick bits.
  bool IdleKickRoom() const;

 private:
  using ReliefClaim = int (CGameConnection::*)(std::string&, std::int32_t, std::int32_t, std::int32_t*);
  void ClaimReliefWith(ReliefClaim claim, std::int32_t value, std::int32_t kind);
  // One claim: the wait text shown while the request waits.
  template <typename Request>
  int WithWaitText(const char* text, Request request);

  CGameFrameApp* app_;
};
