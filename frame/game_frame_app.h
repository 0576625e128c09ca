// CGameFrameApp: the application with its frame. It makes the frame window
// (CGameFrameWnd) maximised over the work area with the frame scene as the
// engine's root, owns the notification handler, and is the access point
// the frame's parts share: the frame scene and its two children, the chat
// line into the side panel, the confirmation boxes, the quit state, and the
// lobby's notices, texts and pages. It listens to the platform's tables
// and passes their changes on to the side panel's bars and the frame scene.
// The card game's application derives from it.
//
// Sections: construction / frame / chat and boxes / users / quit / lobby /
// the tables' listener.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event_record.h"
#include "frame/match_scores.h"
#include "platform/game_app.h"

class CAppReplayHost;
class CGameDataBase;
class CGameFrame;
class CGameFrameWnd;
class CReplayHost;
class CTableNotify;
class SceneObject;

// The own force-quit requests of one game: how many were sent and when the
// last one went (0: none pending; a refusal clears it).
struct QuitRequestState {
  std::int32_t count = 0;
  std::uint32_t tick = 0;
};

class CGameFrameApp : public CGameApp, public PlatformTablesListener {
 public:
  CGameFrameApp(std::string name, int port, int major, int minor);
  ~CGameFrameApp() override;

  // ---- frame ----
  // The frame scene the window's engine runs (a new CGameFrame here).
  virtual CGameFrame* CreateGameFrame();
  virtual std::unique_ptr<CTableNotify> CreateNotifyHandler();
  CTableNotify* GetNotifyHandler();
  // After the start-up: the link settings of the client's ini, section
  // [Links]: Shop (the shop page's address) and SignedHosts (the hosts,
  // separated by commas, whose pages get the user's signature).
  int InitInstance(std::string_view commandLine) override;
  CGameFrameWnd* GetFrameWnd() const { return frameWnd_; }
  // The frame scene once the engine holds it; none before or after.
  CGameFrame* GetGameFrame() const;
  SceneObject* GetMainGame() const;
  SceneObject* GetSubSystem() const;
  int ExitInstance() override;

  // ---- chat and boxes ----
  // One line of chat markup into the side panel's chat (FMSG_CHAT_TEXT).
  void AppendChatText(const std::string& text) override;
  void ShowConfirmBox(const char* text, std::int32_t seconds, std::uint32_t style, const char* picture);
  void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel, std::int32_t seconds,
                      std::uint32_t style, const char* picture);
  // Flashes the main window's caption when another window is in front.
  void FlashMainWindow();
  // The room's notice file into the chat, fetched on a worker of the window.
  void StartNoticeDownload();
  void RelayEvent11(const void* data, std::size_t length) override;
  void RelayEvent12(const void* data, std::size_t length) override;
  void RelayEvent13(const void* data, std::size_t length) override;
  // The skin's title text colour (0x00BBGGRR) and the title of the command line.
  virtual std::uint32_t GetTitleTextColor() const { return Settings().GetTitleTextColor(); }
  std::string GetCommandLineText() const { return GetTitleText(); }
  // The table notice text of 211400 (the game reads it).
  std::string m_strTableNotice;

  // ---- users ----
  std::string GetUserDisplayName(std::int32_t userId) const { return const_cast<CGameFrameApp*>(this)->Tables().GetUserDisplayName(userId); }
  // The user's name without the second name; empty for a user not held.
  std::string GetUserNameByID(std::int32_t userId) const;
  // The match's name of the launch data (match mode).
  std::string GetMatchName() const;
  bool IsChairTaken(std::int32_t chair) const;
  int GetChairCount() const;
  std::string GetRoomName() const;
  std::string GetRoomLocation() const;
  bool IsMatchWaiting() const;
  bool IsMatchRunning() const;
  bool IsMatchOver() const;
  // The two match result words of the last result (the server's word and
  // the place).
  std::int32_t m_nMatchResultWord = 0;
  std::int32_t m_nMatchResultPlace = 0;
  // The match ranking ordered again, the match scores taken from it, and both
  // told to the side panel and table view.
  void OnMatchData();
  const MatchScoreRecord& MatchScores() const { return matchScores_; }
  // The enter-match reply's board on the frame scene.
  void ShowMatchBoard(std::uint32_t reply, const void* data, std::size_t length) override;

  // ---- game and replay ----
  // The game's data object (none here; the game has one).
  virtual CGameDataBase* GetGameData() { return nullptr; }
  // Whether games are recorded: the lobby's launch flag 0x20000 here.
  virtual std::int32_t HasLaunchFlagBit17() const;
  // Replaying also runs alone (no lobby, no server).
  virtual void SetReplayMode(std::int32_t on) {
    replayMode_ = on;
    if (on) SetSoloMode(true);
  }
  virtual std::int32_t IsReplayMode() const { return replayMode_; }
  // Whether a saved match replay is uploaded: 0 in replay mode, else the
  // match table block's upload word.
  virtual std::int32_t ShouldUploadReplay() const;
  // What a replay recorder works with: this application.
  virtual CReplayHost* GetReplayHost();
  // Word `index` of the game's table record, kept in a recording's table
  // block (0 here: the frame has no table record).
  virtual std::int32_t GetTableDataWord(int /*index*/) const { return 0; }
  bool HasRoomConfigBit1() const { return (GetRoomConfigs() & 0x2) != 0; }
  bool HasRoomConfigBit6() const { return (GetRoomConfigs() & 0x40) != 0; }
  bool HasRoomConfigBit7() const { return (GetRoomConfigs() & 0x80) != 0; }
  // A start refused for the silver the user carries (the record: his silver
  // in word 2, the room's limit in word 3): in a room without the safe box
  // the confirmation box says so; with it, a box offers the input bar's
  // quick set to the limit.
  void OnSilverBelowMin(const void* data, std::size_t length) override;
  void OnSilverAboveMax(const void* data, std::size_t length) override;
  static constexpr const char* kSilverShortText = "对不起，您的银子不够啦！";
  static constexpr const char* kSilverExcessText = "客官，您的银子也太多了，快去存起来吧！";
  static constexpr const char* kSilverTakeFormat =
      "本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%lld两,是否从保险箱划银？";
  static constexpr const char* kSilverStoreFormat =
      "本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%lld两,是否将银子存入保险箱？";
  // The server accepted a start (201165 or 201302): the table view's start
  // handling.
  void OnStartAccepted() override;
  // The replies of the relief requests: a failure goes into the chat with
  // the server's text (or a text of its own); a claimed amount is shown.
  virtual void OnReliefConfig(int result, const std::string& text, std::int32_t value, const std::uint8_t* reply);
  virtual void OnReliefClaimed(int result, const std::string& text, std::int32_t value, std::int32_t kind,
                               std::int32_t amount);

  // ---- quit ----
  QuitRequestState& QuitState() { return quit_; }
  // The room allows force-quit requests (config bit 0x2 clear) and fewer
  // than two were sent.
  bool CanRequestForceQuit() const;
  bool HasRoomOptionBit14() const { return (GetRoomOptions() & 0x4000) != 0; }
  bool HasRoomOptionBit2() const { return (GetRoomOptions() & 0x4) != 0; }

  // ---- lobby ----
  // Tells the lobby the client leaves (with the window's handle).
  void SendLobbyNotice();
  void SetLostDuringGame(bool on);
  bool LobbyWindowExists();
  int SendTextToLobby(const std::string& text, std::int32_t code);
  // Opens an http or https page in the user's browser, signed with the
  // user's identity only for the platform's hosts.
  void OpenUrl(const std::string& url, bool sign);
  // The shop endpoint (a setting; empty: no shop).
  std::string m_strShopUrl;

  // ---- the tables' listener (game_frame_app_tables.cpp) ----
  // The side panel's advert bar draws its score history again.
  void ShowAdvertBar() override;
  // A match launch names the main window after the match.
  void SetWindowTitle(const char* title) override;
  // The side panel's user list lays out its rows again from the tables /
  // empties its lookup.
  void RefreshUserListBar() override;
  void ResetUserListBar() override;
  // The frame scene's detail board, when shown, asks for its user again.
  void RefreshPlayerDetail() override;
  std::int32_t ShownDetailUser() override;
  void OnSilverNotice(const void* record, std::size_t length) override;
  void RelayNameNotice(const void* record, std::size_t length) override;
  // The side panel, then the table view, read the ranking again.
  void OnRankingChanged() override;

 protected:
  std::unique_ptr<port::Window> MakeMainWindow() override;
  void StartPulseTimer() override;
  // The window object; the game's frame replaces it.
  virtual std::unique_ptr<CGameFrameWnd> NewFrameWnd();

 private:
  void OnSilverLimit(const void* data, std::size_t length, bool below);

  std::unique_ptr<CTableNotify> notify_;
  CGameFrameWnd* frameWnd_ = nullptr;  // owned as the main window
  QuitRequestState quit_;
  std::int32_t replayMode_ = 0;
  std::unique_ptr<CAppReplayHost> replayHost_;
  MatchScoreRecord matchScores_;
};
