// A table view of the game that records which of its notice operations ran
// ("OnThrow:120": the operation and the record's length), and a side panel
// that records its score-bar and match-list updates. Shared by the game's
// tests and its fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pemk_table_view.h"
#include "panels/sub_system.h"

namespace game_test {

class RecordingView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;

  void OnTrumpShown(const void* record, std::int32_t n) override {
    Add("OnTrumpShown", n);
    if (realShows) CPeMkTableView::OnTrumpShown(record, n);
  }
  void OnTrumpFixed(const void* record, std::int32_t n) override {
    Add("OnTrumpFixed", n);
    if (realShows) CPeMkTableView::OnTrumpFixed(record, n);
  }
  void OnCallPhase() override { Add("OnCallPhase"); }
  void OnBuryPhase() override { Add("OnBuryPhase"); }
  void OnBottomBuried(const void*, std::int32_t n) override { Add("OnBottomBuried", n); }
  void OnPickPhase() override { Add("OnPickPhase"); }
  void OnBottomPicked(const void*, std::int32_t n) override { Add("OnBottomPicked", n); }
  void OnPickEnd() override { Add("OnPickEnd"); }
  void OnThrowPhase() override { Add("OnThrowPhase"); }
  void CheckCardSync(const void*, std::int32_t n) override { Add("CheckCardSync", n); }
  void OnQuickVoice(const void* record, std::int32_t n) override {
    Add("OnQuickVoice", n);
    if (realQuickVoice) CPeMkTableView::OnQuickVoice(record, n);
  }
  // The voices asked for ("chair:word"), never played.
  void PlayVoice(std::int32_t chair, const char* word) override {
    voices.push_back(std::to_string(chair) + ":" + (word ? word : ""));
  }
  void QueueRoundEnd() override { Add("QueueRoundEnd"); }
  void ReloadTable() override { Add("ReloadTable"); }
  void ResetTable() override { Add("ResetTable"); }
  void ShowRoundBanner() override { Add("ShowRoundBanner"); }
  void OnGameStarted(const void*, std::int32_t n) override { Add("OnGameStarted", n); }
  void OnPlayerOffline(const void*, std::int32_t n) override { Add("OnPlayerOffline", n); }
  void OnThrow(const void*, std::int32_t n) override { Add("OnThrow", n); }
  void OnGameMessage(const void*, std::int32_t n) override { Add("OnGameMessage", n); }

  std::vector<std::string> calls;
  // The show notices also reach the view's own handlers (the fuzz target's).
  bool realShows = false;
  // Chat lines also reach the view's quick voice.
  bool realQuickVoice = false;
  std::vector<std::string> voices;

 private:
  void Add(const char* name, std::int32_t length = -1) {
    calls.push_back(length < 0 ? std::string(name) : std::string(name) + ":" + std::to_string(length));
  }
};

class RecordingSidePanel : public CSubSystem {
 public:
  RecordingSidePanel() : CSubSystem(nullptr) {}
  void UpdateScoreBar() override { calls.push_back("UpdateScoreBar"); }
  void UpdateMatchList() override { calls.push_back("UpdateMatchList"); }
  std::vector<std::string> calls;
};

}  // namespace game_test
