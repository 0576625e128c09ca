// CCardTableNotify: the card game's level of the notice handler. It takes
// the card layer's sixteen notices, each to one handler that does at most
// one step of its own (a filter, or the status of the client's table copy)
// and then calls the matching operation of the table view; every other id
// goes to the framework's handler (CTableNotify). After each dispatch the
// last-notice record also keeps a game message's inner id.
//
// A body too short for what its handler reads is refused and logged (the
// main window then reports the notice as failed), and so is a throw with a
// value out of range (notice_checks.h) and an offline notice of a user who
// is no player of the table; a chair outside the table is ignored and
// logged. No pointer into a body is kept.
//
// Everything here runs on the UI thread under the GameCore update lock.
//
// Sections: dispatch / handlers / checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/table_notify.h"

class CCardGameApp;
class CCardTableView;
class CGameDataBase;

class CCardTableNotify : public CTableNotify {
 public:
  explicit CCardTableNotify(CCardGameApp& app);
  ~CCardTableNotify() override = default;

  // ---- dispatch ----
  int Dispatch(std::uint32_t noticeId, const void* body, std::size_t length) override;
  void SetLastNotice(std::uint32_t noticeId, const void* body, std::size_t length) override;
  // Whether the id is one of the card layer's.
  static bool IsCardNotice(std::uint32_t noticeId);

  // ---- handlers (false: the body is too short) ----
  virtual bool OnGameStarted(const NoticeBody& body);       // 201160
  virtual bool OnGameMessage(const NoticeBody& body);       // 229500
  virtual bool OnPlayerOffline(const NoticeBody& body);     // 211240
  virtual bool OnTableNotice();                             // 211300
  virtual bool OnAskViewCards(const NoticeBody& body);      // 229550
  virtual bool OnViewCardsAnswer(const NoticeBody& body);   // 229570
  virtual bool OnAllowView(const NoticeBody& body);         // 229580
  virtual bool OnBid(const NoticeBody& body);               // 222150
  virtual bool OnBidFinished(const NoticeBody& body);       // 222151
  virtual bool OnCallTrump(const NoticeBody& body);         // 222155
  virtual bool OnTrumpDecided(const NoticeBody& body);      // 222156
  virtual bool OnGameNoticeA(const NoticeBody& body);       // 222160
  virtual bool OnGameNoticeB(const NoticeBody& body);       // 225165
  virtual bool OnGameNoticeC(const NoticeBody& body);       // 225166
  virtual bool OnGameNoticeD(const NoticeBody& body);       // 222175
  virtual bool OnThrow(const NoticeBody& body);             // 222170

 protected:
  CCardGameApp& CardApp() { return app_; }
  // The table view and the client's table copy; none when absent.
  CCardTableView* View();
  CGameDataBase* GameData();
  // Whether the body holds `size` bytes; logs the refusal when not.
  static bool Needs(std::uint32_t noticeId, const NoticeBody& body, std::size_t size);
  // Whether the chair is one of the table's; logs the notice when not.
  bool IsTableChair(std::uint32_t noticeId, std::int32_t chair);
  // Whether the user sits at one of the table's chairs; logs the notice
  // as refused when not.
  bool IsTablePlayer(std::uint32_t noticeId, std::int32_t userId);
  // Hands the notice to the replay recorder when the application opens
  // that hook.
  void ForwardToRecorder(std::uint32_t noticeId, const void* body, std::size_t length);

 private:
  CCardGameApp& app_;
};
