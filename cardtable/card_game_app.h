// CCardGameApp: the card-game level of the application chain, over the
// application with its frame (CGameFrameApp). It adds what
// every trick-taking card game shares: the replay file type and its
// association, a replay file named on the command line, the advert area's
// colours, the program's own sounds, the per-game values the table view
// asks for, the large-layout flag and the network-failure text.
//
// Sections: construction / start-up and exit / replay / values / failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardtable/card_connection.h"
#include "frame/game_frame_app.h"

class CCardTableView;
class CGameDataBase;

class CCardGameApp : public CGameFrameApp {
 public:
  // Default colours of the advert area (0x00BBGGRR).
  static constexpr std::uint32_t kDefaultAdvBk = 0xDDEFE9;
  static constexpr std::uint32_t kDefaultAdvGrid = 0xCEE5DD;
  static constexpr const char* kNetworkFailureText = "您的网络出现了异常，请重新登录大厅。";

  CCardGameApp(std::string name, int port, int major, int minor);
  // With the game's own level of the card connection: the application's
  // one connection, the one every request goes through.
  CCardGameApp(std::string name, int port, int major, int minor, std::unique_ptr<CCardConnection> connection);
  // Ends like the application, with the card connection still there.
  ~CCardGameApp() override;

  // ---- start-up and exit ----
  int InitInstance(std::string_view commandLine) override;
  int ExitInstance() override;
  // Writes the replay file type's association for this user; failures are skipped.
  void RegisterReplayFileType();
  // The command line of the program and its arguments, arguments with
  // blanks or quotes in double quotes.
  static std::string BuildCommandLine(const std::string& programPath, const std::vector<std::string>& arguments);
  // The program's full path.
  static std::string ProgramPath();

  // ---- replay ----
  virtual void CheckCommandLineReplay(std::string_view commandLine);
  const std::string& GetReplayPath() const { return m_strReplayPath; }
  void SetReplayMode(std::int32_t on) override { replayMode_ = on; }
  std::int32_t IsReplayMode() const override { return replayMode_; }

  // ---- values ----
  std::int32_t HasLaunchFlagBit17() const override { return 0; }
  virtual std::int32_t RejectsViewRequests() const { return 0; }
  virtual std::int32_t GetBidEndSeconds() const { return 20; }
  virtual std::int32_t GetTrumpDecidedSeconds() const { return 20; }
  virtual std::int32_t GetTrumpSuit() const { return 3; }
  virtual std::int32_t GetTrumpRank() const { return 0; }
  virtual std::int32_t GetMaxHandCards() const { return 64; }
  virtual std::int32_t IsLargeLayout() const { return m_bLargeLayout; }
  virtual void SetLargeLayout(std::int32_t value) { m_bLargeLayout = value; }
  std::uint32_t GetAdvBkColor() const { return advBk_; }
  std::uint32_t GetAdvGridColor() const { return advGrid_; }
  // Plays one of the program's own waves unless the game mutes them
  // (GetGameGlobal); 1 when a wave started.
  virtual int PlayProgramSound(int resourceId, std::uint32_t flags);
  virtual std::int32_t GetGameGlobal() const { return 0; }

  // ---- failure ----
  // Outside stand-alone mode: the table is cleared and resumed, lobby
  // notices stop and the failure text is shown in the frame's
  // confirmation box (10 seconds, OK only).
  virtual void OnNetworkFailure();
  static constexpr std::int32_t kNetworkFailureSeconds = 10;

  // The frame's table view, when the main game is one; none before the
  // frame exists.
  virtual CCardTableView* GetTableView() const;

  // ---- requests and notices ----
  // The card connection replaces the framework's; the game's connection
  // is this same object.
  CGameConnection* GetConnection() final { return cardConnection_.get(); }
  CCardConnection* GetCardConnection() { return cardConnection_.get(); }
  // The card layer's notice handler.
  std::unique_ptr<CTableNotify> CreateNotifyHandler() override;
  // The option word of a user of the table (player or onlooker); 0 for a
  // user found in neither.
  std::int32_t GetUserOption(std::int32_t userId);

  std::string m_strReplayPath;
  std::int32_t m_bEndedByLeave = 0;
  std::int32_t m_bLargeLayout = 0;

 private:
  std::unique_ptr<CCardConnection> cardConnection_;
  std::int32_t replayMode_ = 0;
  std::uint32_t advBk_ = kDefaultAdvBk;
  std::uint32_t advGrid_ = kDefaultAdvGrid;
};
