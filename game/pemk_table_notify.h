// CPeMkTableNotify: the game's notice handler. Dispatch takes the game's
// own notices (start, game begin and over, table data, a player offline,
// throws, game messages and the phase messages of a deal) and hands each to
// the game data and the table view; every other id goes to the card layer's
// dispatcher (its notices to its handlers, the rest to the framework's). The forced end and the players' chat records keep the
// framework's handling and add the game's.
//
// Every handler checks the record's length before it reads or copies it,
// then its values against the table (pemk_notice_checks.h: chairs, card
// ids, counts, rounds, scores): a short record or one with a value out of
// range is dropped whole with a log line naming the notice and the field,
// and Dispatch answers 0 (the main window reports the notice as failed).
// Records that only the view reads reach it with their length.
//
// Runs on the UI thread with the engine's update lock held.
//
// Sections: dispatch / game notices / framework notices the game extends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardtable/card_table_notify.h"
#include "cardtable/notice_checks.h"

class CPeMkApp;
class CPeMkTableView;

class CPeMkTableNotify : public CCardTableNotify {
 public:
  // Bytes of the records read here.
  static constexpr std::size_t kStartRecordSize = 16;
  static constexpr std::size_t kOfflineRecordSize = 4;
  static constexpr std::size_t kForcedEndSize = 28;
  static constexpr const char* kForcedQuitFormat = "%s 已经强行退出，游戏结束。(扣除%d两,%d分)";
  static constexpr const char* kLeftFormat = "%s 已经离开，游戏结束。";
  static constexpr const char* kForcedEndFace = "qmf抱歉";
  static constexpr std::int32_t kForcedEndSeconds = 10;
  static constexpr std::uint32_t kForcedEndStyle = 48;

  explicit CPeMkTableNotify(CPeMkApp& app);
  ~CPeMkTableNotify() override = default;

  // ---- dispatch ----
  // 1 when handled (or an id nobody handles), 0 when the record was too short.
  int Dispatch(std::uint32_t noticeId, const void* body, std::size_t length) override;
  // Whether the id is one the game takes before the framework.
  static bool IsGameNotice(std::uint32_t noticeId);

  // ---- game notices ----
  virtual bool OnStartGame(const NoticeBody& body);
  virtual bool OnGameBegin(const NoticeBody& body);
  virtual bool OnGameOver(const NoticeBody& body);
  virtual bool OnTableData(const NoticeBody& body);
  bool OnPlayerOffline(const NoticeBody& body) override;
  bool OnThrow(const NoticeBody& body) override;
  bool OnGameMessage(const NoticeBody& body) override;
  // The phase messages of a deal (GM_SHOW_TRUMP .. GM_CARD_SYNC, but not
  // GM_BURY_SEEN): each to its view operation.
  virtual bool OnPhaseMessage(std::uint32_t noticeId, const NoticeBody& body);

  // ---- framework notices the game extends ----
  // A player left and the table's game is over: the framework's handling,
  // the table closed, the window to the front and the text in a box.
  bool OnDisconnectNotice(const NoticeBody& body) override;
  // A player's chat record: voiced by the view, then the framework's way.
  bool OnNotice211200(const NoticeBody& body) override;

 protected:
  CPeMkApp& Game() { return game_; }
  CPeMkTableView* View();
  // A check of the notice's values against this table.
  NoticeCheck Check(std::uint32_t noticeId);

 private:
  CPeMkApp& game_;
};
