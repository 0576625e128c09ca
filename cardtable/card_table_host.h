// What the table view asks of the application and the game around it: the
// table's chairs and players, the own chair, the modes and rule word of the
// room, the trump, the game data and the large-layout flag. The card-game
// application answers it for the client (CAppTableHost); tests answer it
// with fixed values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cardtable/bid_requests.h"
#include "cardtable/player_board.h"
#include "frame/match_scores.h"

class CCardGameApp;
class CGameDataBase;
class CardTableRequests;
class CardThrowSender;
struct UserInfo;

// The match scores shown on the boards: the application's record.
using TableMatchScores = MatchScoreRecord;

class CardTableHost {
 public:
  // One player against three: the rule bit that changes teams and phases.
  static constexpr std::uint32_t kRuleOneAgainstThree = 0x40000;

  virtual ~CardTableHost() = default;
  virtual std::int32_t GetChairCount() const = 0;
  // The own chair; an onlooker's is the chair he watches.
  virtual std::int32_t GetChairNO() const = 0;
  virtual bool IsLookOn() const = 0;
  // False when the chair holds no player.
  virtual bool GetPlayer(std::int32_t chair, BoardPlayer& out) const = 0;
  virtual std::string GetCharacterImage(std::int32_t character, std::int32_t type) const = 0;
  virtual ObjectId GetGameFrameId() const = 0;
  virtual bool IsMatch() const = 0;
  virtual bool IsReplayMode() const = 0;
  // The application's state flag: notices of the table wait while it is set.
  virtual bool IsStateFlagSet() const = 0;
  // Room configuration bit 0x2: the table waits for a partner alone.
  virtual bool HasRoomConfigBit1() const = 0;
  virtual bool IsRelaunched() const = 0;
  virtual std::uint32_t GetRuleWord() const = 0;
  virtual std::int32_t GetTrumpSuit() const = 0;
  virtual std::int32_t GetTrumpRank() const = 0;
  virtual void SetLargeLayout(std::int32_t on) = 0;
  // The game's copy of the table state; null before the game made it.
  virtual CGameDataBase* GetGameData() = 0;
  // The replay file named on the command line (empty: none), and whether a
  // recorded game is kept as a file.
  virtual std::string GetReplayPath() const { return {}; }
  virtual bool KeepsReplayFiles() const { return true; }

  // ---- table events and game cycle ----
  // The user, room and table of the client; the chair of a player of the
  // table (-1 for anyone else); names (GBK) as the chat shows them.
  virtual std::int32_t GetUserID() const { return 0; }
  virtual std::int32_t GetRoomID() const { return 0; }
  virtual std::int32_t GetTableNO() const { return 0; }
  virtual std::int32_t GetUserChairNO(std::int32_t) const { return -1; }
  virtual std::string GetChairUserName(std::int32_t chair) const;
  virtual std::string GetChairDisplayName(std::int32_t chair) const { return GetChairUserName(chair); }
  virtual std::string GetUserNameByID(std::int32_t) const { return {}; }
  // A user of the table's lists, player or onlooker: name and figure.
  virtual bool FindUser(std::int32_t, BoardPlayer&) const { return false; }
  // The application's whole record of a user of the table's lists; none
  // for a user it does not hold.
  virtual const UserInfo* FindUserInfo(std::int32_t) const { return nullptr; }
  // The portrait path of a figure in a size (1 small).
  virtual std::string GetCharacterImagePath(std::int32_t character, std::int32_t size) const {
    return GetCharacterImage(character, size);
  }
  virtual bool IsRandomTableRoom() const { return false; }
  // Room option 0x4: silver rooms.
  virtual bool HasRoomOptionBit2() const { return false; }
  virtual std::uint32_t GetRoomConfigs() const { return 0; }
  virtual bool IsSoloMode() const { return false; }
  // A player's leaving ended the table's game.
  virtual bool IsEndedByLeave() const { return false; }
  // The knockout round of a match (0: none) and whether a ranking text is kept.
  virtual std::int32_t GetKnockoutRound() const { return 0; }
  virtual bool HasMatchRankingText() const { return false; }
  virtual bool GetMatchScores(TableMatchScores&) const { return false; }
  // The game's sound switch (0: music muted) and the seconds of a throw turn.
  virtual std::int32_t GetGameGlobal() const { return 1; }
  virtual std::int32_t GetThrowSeconds() const { return 20; }
  // Framework requests; each answers 1 or 0 and fills what the user is told.
  virtual int StartGame(std::string& text) { text.clear(); return 0; }
  virtual int StartGameAlt(std::string& text) { text.clear(); return 0; }
  virtual int ChangeTable(std::string& text) { text.clear(); return 0; }
  virtual int SendRequest201302(std::string& text) { text.clear(); return 0; }
  // The card connection's requests of the view; none before it exists.
  virtual CardTableRequests* GetCardRequests() { return nullptr; }
  // What the view's throws go through; none: a throw fails.
  virtual CardThrowSender* GetThrowSender() { return nullptr; }
  // A notice handed to the notification handler's dispatcher.
  virtual void DispatchNotice(std::uint32_t, const void*, std::uint32_t) {}
  // The frame: a request box brought to the user's attention (shown here;
  // the frame slides it in and flashes the main window), the quit flow, its
  // boards.
  virtual void FlashIfInactive(SceneObject* box);
  virtual void CloseMainWindow() {}
  virtual void ShowAutoPlaying(std::int32_t) {}
  virtual void HideResultBoards() {}
  virtual void HideMatchBoards() {}
  // Refreshes the ranking the advert page shows.
  virtual void RefreshAdvertRanking() {}
  // The application's match-data flag; while set, boards keep their players
  // when a match round's wait ends.
  virtual std::int32_t GetMatchDataFlag() const { return 0; }
  // Tells the server that a match round's wait is over (REQ_201221).
  virtual void SendMatchWaitOver() {}
  // The side panel's score bar follows the game data (its score-bar update).
  virtual void UpdateScoreBar() {}
  // Flashes the application's main window (the user's turn).
  virtual void FlashMainWindow() {}

  // ---- bidding and the info panel ----
  virtual std::int32_t GetBidEndSeconds() const { return 20; }
  virtual std::int32_t GetTrumpDecidedSeconds() const { return 20; }
  // What sends the bid and trump-call requests; none: nothing is sent.
  virtual CardBidRequests* GetBidRequests() { return nullptr; }
  // The application's large-layout flag.
  virtual std::int32_t IsLargeLayout() const { return 0; }
  // The own user has a record in the match.
  virtual bool HasOwnMatchRecord() const { return false; }
  // The match system's name ("定局淘汰", ...) and its description (GBK).
  virtual std::string GetMatchSystemName() const { return {}; }
  virtual std::string GetMatchSystemText() const { return {}; }
};

// CardTableHost over the card-game application: chairs, the own chair, the
// onlooker flag, the players' names and figures, the modes, the trump and
// the large-layout flag come from the application, figure images from its
// frame. What the game adds later answers a default here, which the game's
// host replaces: rule word 0, no game data, and no replay opened from the
// command line.
class CAppTableHost : public CardTableHost {
 public:
  explicit CAppTableHost(CCardGameApp& app) : app_(app) {}

  std::int32_t GetChairCount() const override;
  std::int32_t GetChairNO() const override;
  bool IsLookOn() const override;
  // The user on a taken chair: his name (GBK, without the second name), his
  // figure and id.
  bool GetPlayer(std::int32_t chair, BoardPlayer& out) const override;
  // The frame's figure image of a type (1 the board's portrait, 3 the large
  // figure); empty before the frame exists.
  std::string GetCharacterImage(std::int32_t character, std::int32_t type) const override {
    return GetCharacterImagePath(character, type);
  }
  // The frame scene's id; 0 before the frame exists.
  ObjectId GetGameFrameId() const override;
  bool IsMatch() const override;
  bool IsReplayMode() const override;
  bool IsStateFlagSet() const override;
  bool HasRoomConfigBit1() const override;
  // The lobby's command line marks a start the program made itself.
  bool IsRelaunched() const override;
  std::uint32_t GetRuleWord() const override { return 0; }
  std::int32_t GetTrumpSuit() const override;
  std::int32_t GetTrumpRank() const override;
  void SetLargeLayout(std::int32_t on) override;
  void SendMatchWaitOver() override;
  void UpdateScoreBar() override;
  void FlashMainWindow() override;
  CGameDataBase* GetGameData() override;
  std::string GetReplayPath() const override;
  // The card connection; notices handed back go to the application's handler.
  CardTableRequests* GetCardRequests() override;
  CardThrowSender* GetThrowSender() override;
  void DispatchNotice(std::uint32_t noticeId, const void* data, std::uint32_t length) override;
  // ---- bidding and the info panel ----
  std::int32_t GetBidEndSeconds() const override;
  std::int32_t GetTrumpDecidedSeconds() const override;
  // The application's card connection.
  CardBidRequests* GetBidRequests() override;
  bool HasOwnMatchRecord() const override;
  std::int32_t IsLargeLayout() const override;
  // The launch's two match texts: the match name and the match string.
  std::string GetMatchSystemName() const override;
  std::string GetMatchSystemText() const override;
  // The knockout round the application keeps (the match launch's, then the
  // elimination round's table block).
  std::int32_t GetKnockoutRound() const override;

  // ---- table events and game cycle (card_table_host_cycle.cpp) ----
  std::int32_t GetUserID() const override;
  std::int32_t GetRoomID() const override;
  std::int32_t GetTableNO() const override;
  std::int32_t GetUserChairNO(std::int32_t userId) const override;
  std::string GetChairDisplayName(std::int32_t chair) const override;
  std::string GetUserNameByID(std::int32_t userId) const override;
  bool FindUser(std::int32_t userId, BoardPlayer& out) const override;
  const UserInfo* FindUserInfo(std::int32_t userId) const override;
  std::string GetCharacterImagePath(std::int32_t character, std::int32_t size) const override;
  bool IsRandomTableRoom() const override;
  bool HasRoomOptionBit2() const override;
  std::uint32_t GetRoomConfigs() const override;
  bool IsSoloMode() const override;
  bool IsEndedByLeave() const override;
  std::int32_t GetGameGlobal() const override;
  int StartGame(std::string& text) override;
  int StartGameAlt(std::string& text) override;
  int ChangeTable(std::string& text) override;
  int SendRequest201302(std::string& text) override;
  void FlashIfInactive(SceneObject* box) override;
  void CloseMainWindow() override;
  void ShowAutoPlaying(std::int32_t show) override;
  void HideResultBoards() override;
  void HideMatchBoards() override;
  // The text of notice 211400 is the ranking the advert page shows; the
  // refresh clicks its "刷新排名" links.
  bool HasMatchRankingText() const override;
  void RefreshAdvertRanking() override;
  bool GetMatchScores(TableMatchScores& out) const override;

  CCardGameApp& app() const { return app_; }

 private:
  CCardGameApp& app_;
};
