// The empty base of a game's score bar in the side panel: a content widget
// with seven hooks the game fills. The side panel finds the bar by the name
// "ScoreBar", which only a derived bar gives itself (in its OnCreated).
#pragma once

#include <array>
#include <cstdint>

#include "engine/widgets/content_widget.h"

class CScoreBarBase : public ContentWidget {
 public:
  static constexpr const char* kName = "ScoreBar";

  CScoreBarBase() = default;
  ~CScoreBarBase() override = default;

  void OnCreated() override {}

  // ---- hooks: nothing in the base ----
  using ContentWidget::Reserved1;
  virtual void Reserved1() {}
  // After the view has sized and placed the bar.
  virtual void Layout() {}
  // From the view's start step.
  virtual void Start() {}
  virtual void UpdateScores() {}
  virtual void UpdateMatchScores() {}
  virtual void Refresh() {}
  void Reserved2() override {}

 protected:
  // Five values for the derived bar's use, zero at first.
  std::array<std::int32_t, 5> m_values{};
};
