// The card layer's notice handler in a card-game application whose table
// view records the notices it is handed (with the table status it sees at
// that moment) and whose game data keeps the status and the started
// chairs. The own user 55 sits on chair 2 of four; user 56 on chair 3.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cardtable/card_game_app.h"
#include "cardtable/card_table_notify.h"
#include "cardtable/card_table_view.h"
#include "port/files.h"
#include "tests/cardtable/fake_game_data.h"
#include "tests/cardtable/fake_table_host.h"
#include "tests/support/temp_dir.h"

namespace cardtable_test {

// A table view that only records: "Operation:length status" per call.
class RecordingNoticeView : public CCardTableView {
 public:
  RecordingNoticeView(CardTableHost& host, FakeGameData& data) : CCardTableView(host), data_(data) {}
  void OnGameStarted(const void*, std::int32_t n) override { Note("OnGameStarted", n); }
  void OnPlayerOffline(const void*, std::int32_t n) override { Note("OnPlayerOffline", n); }
  void OnViewCardsAnswer(const void*, std::int32_t n) override { Note("OnViewCardsAnswer", n); }
  void OnAskViewCards(const void*, std::int32_t n) override { Note("OnAskViewCards", n); }
  void OnGameMessage(const void*, std::int32_t n) override { Note("OnGameMessage", n); }
  void OnBid(const void*, std::int32_t n) override { Note("OnBid", n); }
  void OnBidFinished(const void*, std::int32_t n) override { Note("OnBidFinished", n); }
  void OnCallTrump(const void*, std::int32_t n) override { Note("OnCallTrump", n); }
  void OnTrumpDecided(const void*, std::int32_t n) override { Note("OnTrumpDecided", n); }
  void OnGameNoticeA(const void*, std::int32_t n) override { Note("OnGameNoticeA", n); }
  void OnGameNoticeB(const void*, std::int32_t n) override { Note("OnGameNoticeB", n); }
  void OnGameNoticeC(const void*, std::int32_t n) override { Note("OnGameNoticeC", n); }
  void OnGameNoticeD(const void*, std::int32_t n) override { Note("OnGameNoticeD", n); }
  void OnThrow(const void*, std::int32_t n) override { Note("OnThrow", n); }
  void OnAllowView(const void*, std::int32_t n) override { Note("OnAllowView", n); }
  void OnTableNotice() override { Note("OnTableNotice", 0); }
  void ForwardToRecorder(std::int32_t id, const void*, std::int32_t n) override {
    recorded.push_back(std::to_string(id) + ":" + std::to_string(n));
  }
  std::vector<std::string> calls;
  std::vector<std::string> recorded;

 private:
  void Note(const char* name, std::int32_t length) {
    char status[16];
    std::snprintf(status, sizeof status, " %#x", data_.status);
    calls.push_back(std::string(name) + ":" + std::to_string(length) + status);
  }
  FakeGameData& data_;
};

class NoticeApp : public CCardGameApp {
 public:
  NoticeApp() : CCardGameApp("NoticeTest", 0, 2, 2) {}
  CCardTableView* GetTableView() const override { return view; }
  CGameDataBase* GetGameData() override { return data; }
  std::int32_t RejectsViewRequests() const override { return rejects; }
  std::int32_t HasLaunchFlagBit17() const override { return recorderHook; }
  CCardTableView* view = nullptr;
  CGameDataBase* data = nullptr;
  std::int32_t rejects = 0;
  std::int32_t recorderHook = 0;
};

// The application, its handler and the recording view over one table.
class NoticeSession {
 public:
  NoticeSession() : folder_(port::ProgramFolder()) {
    port::SetProgramFolder(dir_.path());
    app_ = std::make_unique<NoticeApp>();
    app_->CommandLine().userId = 55;
    app_->CommandLine().chairNo = 2;
    for (auto [chair, user] : {std::pair{2, 55}, std::pair{3, 56}}) {
      UserInfo* slot = app_->Tables().PlayerSlot(chair);
      slot->userId = user;
      slot->chairNo = chair;
    }
    host_.ownChair = 2;
    host_.hasData = false;
    view_ = std::make_unique<RecordingNoticeView>(host_, data);
    app_->view = view_.get();
    app_->data = &data;
    notify_ = std::make_unique<CCardTableNotify>(*app_);
  }
  ~NoticeSession() { port::SetProgramFolder(folder_); }
  int Notice(std::uint32_t id, const std::vector<std::uint8_t>& body) {
    const int result = notify_->Dispatch(id, body.empty() ? nullptr : body.data(), body.size());
    notify_->SetLastNotice(id, body.empty() ? nullptr : body.data(), body.size());
    return result;
  }
  NoticeApp& app() { return *app_; }
  CCardTableNotify& notify() { return *notify_; }
  RecordingNoticeView& view() { return *view_; }

  FakeGameData data;

 private:
  testing_support::TempDir dir_;
  std::string folder_;
  std::unique_ptr<NoticeApp> app_;
  // The view asks a host of its own; the handler never reaches it.
  FakeTableHost host_;

  std::unique_ptr<RecordingNoticeView> view_;
  std::unique_ptr<CCardTableNotify> notify_;
};

// A body of little-endian words, zero-filled to `bytes` (at least the words).
inline std::vector<std::uint8_t> Body(std::vector<std::int32_t> words, std::size_t bytes = 0) {
  std::vector<std::uint8_t> out(std::max(bytes, 4 * words.size()), 0);
  for (std::size_t i = 0; i < words.size(); ++i)
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(words[i]) >> (8 * b));
  out.resize(bytes ? bytes : out.size());
  return out;
}

}  // namespace cardtable_test
