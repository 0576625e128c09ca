// The score bar's base: registered, it stays nameless (so the side panel
// finds no score bar), and a derived bar that names itself is found and has
// its hooks called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_fixture.h"
#include "panels/score_bar_base.h"

namespace {

class NamedScoreBar : public CScoreBarBase {
 public:
  void OnCreated() override { SetName(kName); }
  void Layout() override { calls.push_back("layout"); }
  void Start() override { calls.push_back("start"); }
  void UpdateScores() override { calls.push_back("scores"); }
  std::vector<std::string> calls;
};

class ScoreBarBaseTest : public widget_test::PanelTest {};

TEST_F(ScoreBarBaseTest, OnlyADerivedBarThatNamesItselfIsFound) {
  CScoreBarBase* base = Register(new CScoreBarBase);
  base->Layout();
  base->Start();
  base->UpdateScores();
  base->UpdateMatchScores();
  base->Refresh();
  const char* name = base->GetName();
  EXPECT_TRUE(name == nullptr || std::string(name).empty());
  EXPECT_EQ(widget_->FindObjectByName(CScoreBarBase::kName), nullptr);

  NamedScoreBar* named = Register(new NamedScoreBar);
  auto* found = dynamic_cast<CScoreBarBase*>(widget_->FindObjectByName(CScoreBarBase::kName));
  ASSERT_EQ(found, named);
  found->Layout();
  found->Start();
  found->UpdateScores();
  found->Refresh();  // not replaced: the base's nothing
  EXPECT_EQ(named->calls, (std::vector<std::string>{"layout", "start", "scores"}));
}

}  // namespace
