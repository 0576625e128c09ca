// A table view that records what it asks of the parts other layers fill
// (sounds, chat lines, the current chair, the throw animation, hints) and
// answers the trick state and the hint searches as the test sets them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rules/card_records.h"
#include "tests/cardtable/deck_ids.h"
#include "tests/cardtable/table_view_fixture.h"

namespace cardtable_test {

// A hint search: (ids, n, out) -> found; the record is the combination asked.
using HintSearch = std::function<std::int32_t(const std::int32_t*, std::int32_t, std::int32_t*, ThrowCombination&)>;

class ThrowRecordingView : public CCardTableView {
 public:
  using CCardTableView::CCardTableView;

  void PlaySound(const char* name, std::int32_t, const EventRecord*) override { sounds.emplace_back(name); }
  void AppendChatText(const char* text) override { chat.emplace_back(text); }
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override {
    current.push_back({chair, seconds});
  }
  void PlayThrowAnimation(std::int32_t, std::int32_t kind, const std::int32_t* ids, std::int32_t n) override {
    animations.push_back(kind);
    animatedIds.assign(ids, ids + n);
  }
  void FindHint() override {
    ++hints;
    if (hintAction) hintAction();
  }
  std::int32_t RaiseMatchingHint() override { return matchingHint; }
  std::int32_t FindHintFollow(const std::int32_t* ids, std::int32_t n, std::int32_t* out, std::int32_t,
                              std::int32_t* record) override {
    return follow ? follow(ids, n, out, *reinterpret_cast<ThrowCombination*>(record)) : 0;
  }
  std::int32_t FindHintPairs(const std::int32_t* ids, std::int32_t n, std::int32_t* out, std::int32_t,
                             std::int32_t* record) override {
    return pairs ? pairs(ids, n, out, *reinterpret_cast<ThrowCombination*>(record)) : 0;
  }
  // With a stub the raised ids go to it; without, the view's own check and request.
  std::int32_t ThrowSelected(const std::int32_t* ids, std::int32_t n) override {
    if (!throwStub) return CCardTableView::ThrowSelected(ids, n);
    thrown.assign(ids, ids + n);
    return throwStub();
  }
  std::int32_t GetScoreCardCount() const override { return scoreRows; }
  std::int32_t GetTrickThrowCount() const override { return trickThrows; }
  void CountTrickThrow() override { ++trickThrows; }
  const ThrowCombination* GetLeadCombination() const override { return trickThrows ? &lead : nullptr; }

  std::vector<std::string> sounds, chat;
  struct Turn {
    std::int32_t chair, seconds;
    friend bool operator==(const Turn&, const Turn&) = default;
  };
  std::vector<Turn> current;
  std::vector<std::int32_t> animations, animatedIds, thrown;
  int hints = 0;
  std::int32_t matchingHint = 0;
  HintSearch follow, pairs;
  std::function<std::int32_t()> throwStub;
  std::function<void()> hintAction;
  std::int32_t scoreRows = 0;
  std::int32_t trickThrows = 0;
  ThrowCombination lead{};
};

class ThrowViewTest : public TableViewTest {
 protected:
  ThrowRecordingView* NewRecordingView(const WidgetArea& area, std::int32_t scoreRows = 0) {
    auto* view = new ThrowRecordingView(host_);
    view->scoreRows = scoreRows;
    rv_ = Register(view);
    view_ = rv_;
    rv_->SetArea(area);
    return rv_;
  }
  // The own cards raised, by id in pool order.
  std::vector<std::int32_t> Raised() const {
    std::vector<std::int32_t> ids;
    for (const CCardGroup* card : view_->m_pCards)
      if (card->m_nChair == host_.ownChair && card->m_nPlace == CP_HAND && card->m_bRaised) ids.push_back(card->m_nCardId);
    return ids;
  }

  DeckFunctions deck_;
  ThrowRecordingView* rv_ = nullptr;
};

}  // namespace cardtable_test
