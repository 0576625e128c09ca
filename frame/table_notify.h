// CTableNotify: the framework's handler of the notices the game server
// pushes to a table client. The main window hands it every relayed notice
// (and the replay player every recorded one): Dispatch maps one of the 54
// framework notice ids to its handler. Every handler is virtual: the card
// game's and the game's handlers take their own ids first and pass the rest
// here, and may replace single handlers.
//
// Handlers read the body only inside its length: each checks first that the
// body holds every field it reads, counts are bounded by the record (and by
// the tables they fill), texts end at their NUL, their field or the body's
// end. A handler answers false when the body is too short for it; Dispatch
// then answers 0 and the main window reports the notice as failed to the
// server. Names put into chat markup are quoted.
//
// Everything here runs on the UI thread with the GameCore update lock held.
//
// Sections: dispatch / texts and boxes / users and tables / match / relays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/event_record.h"
#include "frame/notice_body.h"

class CGameFrameApp;
class CGameFrame;
class SceneObject;

class CTableNotify {
 public:
  explicit CTableNotify(CGameFrameApp& app) : app_(app) {}
  virtual ~CTableNotify() = default;
  CTableNotify(const CTableNotify&) = delete;
  CTableNotify& operator=(const CTableNotify&) = delete;

  // ---- dispatch ----
  // Runs the handler of the id. 1 when handled or when the id has no
  // handler here; 0 when the handler failed (its body was too short).
  virtual int Dispatch(std::uint32_t noticeId, const void* body, std::size_t length);
  // Records the notice after every dispatch, also a failed one (the body
  // is not kept).
  virtual void SetLastNotice(std::uint32_t noticeId, const void* body, std::size_t length);
  // Whether the id is one of the framework's.
  static bool HasHandler(std::uint32_t noticeId);
  // The four words of the last notice, as the failure report carries them.
  void GetLastNoticeWords(std::int32_t out[4]) const;

  // ---- handlers, by notice ----
  virtual bool OnCallPlayer(const NoticeBody& body);            // 201200
  virtual bool OnNotice211400(const NoticeBody& body);          // 211400
  virtual bool OnChatMessage(const NoticeBody& body);           // 201210
  virtual bool OnUserScores(const NoticeBody& body);            // 211030
  virtual bool OnDisconnectNotice(const NoticeBody& body);      // 211000
  virtual bool OnQuitRequest(const NoticeBody& body);           // 201212
  virtual bool OnQuitAnswer(const NoticeBody& body);            // 201213
  virtual bool OnLobbyRelay(const NoticeBody& body);            // 211025
  virtual bool OnLookerLeave(const NoticeBody& body);           // 211020
  virtual bool OnPlayerNotSeated(const NoticeBody& body);       // 211120
  virtual bool OnSilverNotEnough(const NoticeBody& body);       // 211110
  virtual bool OnScoreNotEnough(const NoticeBody& body);        // 211130
  virtual bool OnScoreOverLimit(const NoticeBody& body);        // 211132
  virtual bool OnPlayerBoutsOverLimit(const NoticeBody& body);  // 211134
  virtual bool OnTableBoutsOverLimit(const NoticeBody& body);   // 211136
  virtual bool OnOutOfOpenHours(const NoticeBody& body);        // 211137
  virtual bool OnTableEndText(const NoticeBody& body);          // 211138
  virtual bool OnNotice211200(const NoticeBody& body);          // 211200
  virtual bool OnGameResult(const NoticeBody& body);            // 211410
  virtual bool OnIdleBouts(const NoticeBody& body);             // 211800
  virtual bool OnNotice211900(const NoticeBody& body);          // 211900
  virtual bool OnNotice211910(const NoticeBody& body);          // 211910
  virtual bool OnIdleKick(const NoticeBody& body);              // 211920
  virtual bool OnNotice211011(const NoticeBody& body);          // 211011: a player sits down
  virtual bool OnPlayerLeft(const NoticeBody& body);            // 211010
  virtual bool OnRandomTableAssigned(const NoticeBody& body);   // 211028
  // The own player's record after the players of 211028; nothing here.
  virtual bool OnOwnTableRecord(const NoticeBody& record);
  virtual bool OnEliminationRound(const NoticeBody& body);      // 211150
  virtual bool OnMatchPlayers(const NoticeBody& body);          // 211170
  virtual bool OnNotice211190(const NoticeBody& body);          // 211190
  virtual bool OnNotice211191(const NoticeBody& body);          // 211191
  virtual bool OnMatchStarted(const NoticeBody& body);          // 211199
  virtual bool OnMatchSystemCancel(const NoticeBody& body);     // 211201
  virtual bool OnNotice211202(const NoticeBody& body);          // 211202
  virtual bool OnEliminationFull(const NoticeBody& body);       // 211210
  virtual bool OnWaitOtherTables(const NoticeBody& body);       // 211220
  virtual bool OnGameTimeout();                                 // 211230
  virtual bool OnNotice211241(const NoticeBody& body);          // 211241
  virtual bool OnServerMessageBox(const NoticeBody& body);      // 210530
  virtual bool OnSignUpSucceeded(const NoticeBody& body);       // 211203
  virtual bool OnWithdrawn(const NoticeBody& body);             // 211204
  virtual bool OnSignUpFailed(const NoticeBody& body);          // 211205
  virtual bool OnWithdrawFailed(const NoticeBody& body);        // 211206
  virtual bool OnNotice211242(const NoticeBody& body);          // 211242
  virtual bool OnNotice211243(const NoticeBody& body);          // 211243
  virtual bool OnNotice211510(const NoticeBody& body);          // 211510
  virtual bool OnNotice211600(const NoticeBody& body);          // 211600
  virtual bool OnTableChanged(const NoticeBody& body);          // 211700
  virtual bool OnNotice211430(const NoticeBody& body);          // 211430
  virtual bool OnNotice211440(const NoticeBody& body);          // 211440
  virtual bool OnNotice214100(const NoticeBody& body);          // 214100
  virtual bool OnNotice214101(const NoticeBody& body);          // 214101
  virtual bool OnNotice214102(const NoticeBody& body);          // 214102
  virtual bool OnNotice214103(const NoticeBody& body);          // 214103
  virtual bool OnServerText(const NoticeBody& body);            // 60031

  std::int32_t m_nLastNoticeId = 0;
  std::int32_t m_nLastInnerId = 0;
  std::int32_t m_nLastNoticeLen = 0;
  std::uint32_t m_dwLastNoticeTick = 0;

 protected:
  CGameFrameApp& App() { return app_; }
  // The frame scene, the table view and the side panel; none when absent.
  CGameFrame* Frame();
  SceneObject* MainGame();
  SceneObject* SubSystem();
  // Hands a framework message to a receiver at once (nothing without one).
  // With a body: param1 points at the body and a NUL after it, param2 is
  // the body's length.
  static void Send(SceneObject* receiver, EventType type, EventParam p1 = 0, EventParam p2 = 0);
  static void SendBody(SceneObject* receiver, EventType type, const NoticeBody& body);
  // The ending boxes of 211110 to 211138 and 211800: only while the thread
  // has a main window; countdown, style 1.
  void ShowEndingBox(const std::string& text, std::int32_t seconds);
  // A user's display name, quoted for markup.
  std::string QuotedName(std::int32_t userId);
  // The user's name for a box ("%s" of the ending texts).
  std::string UserName(std::int32_t userId);
  // Whether a seat change is ignored now (a game runs and the room lacks
  // config bit 0x1000).
  bool SeatChangesHeld();

 private:
  CGameFrameApp& app_;
};
