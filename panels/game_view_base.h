// CGameViewBase: the side panel with a game's score bar between the advert
// bar and the user list. A game derives its view from it and replaces
// CreateScoreBar to build its own bar, which names itself "ScoreBar"; the
// base's bar carries no name and is never found.
#pragma once

#include <cstdint>

#include "panels/sub_system.h"

class CScoreBarBase;

class CGameViewBase : public CSubSystem {
 public:
  using CSubSystem::CSubSystem;
  ~CGameViewBase() override = default;

  void OnCreated() override { CSubSystem::OnCreated(); }
  void Build() override;
  // The panel's start, the score bar's Start before the welcome, and the
  // welcome always naming the table.
  void Start() override;
  std::uint32_t OnEvent(const EventRecord& record) override { return CSubSystem::OnEvent(record); }
  void UpdateScoreBar() override;
  void UpdateMatchList() override;

  virtual void RefreshScoreBar();
  virtual CScoreBarBase* CreateScoreBar();
  // Four rows whatever the chair count: 4 x S(50009) + S(50011) + 1.
  virtual std::int32_t GetScoreBarHeight() const;

  CScoreBarBase* GetScoreBar() const;

 protected:
  void CreateMiddleBars() override { CreateScoreBar(); }
  void LayoutScoreBar(const BarPlace& place) override;
};
