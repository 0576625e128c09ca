// The action buttons follow the own selection: the throw button is enabled
// only for a lead the rules engine accepts or a legal follow of the lead's
// count, the bury and pick-up buttons follow their checks in their phases;
// the shape buttons raise and lower their shapes and are enabled only while
// the hand holds one; the automatic selections raise the engine's follow or
// the lowest cards. An onlooker gets none of it.
#include <gtest/gtest.h>

#include "tests/game/throw_fixture.h"

namespace throw_test {
namespace {

// Checks which action buttons are shown and enabled for a given hand, table state and raised
// selection, and which cards the shape buttons and automatic selections raise. ButtonView replaces
// three of the view's decisions with settable values, so the bury, pick-up and automatic lead
// tests control the answer, while throws and follows are still judged by the real rules. A test
// sets the table, deals to the own chair, raises cards and then calls the update method. That
// order matters because the update reads the state as it stands.
class ButtonView : public ThrowTestView {
 public:
  using ThrowTestView::ThrowTestView;
  bool CanPickSelected() const override { return pickable; }
  std::int32_t IsBottomSelectionComplete() const override { return buryable; }
  // Copies at most max ids and returns how many were written, so a list longer than the caller's
  // buffer is cut.
  std::int32_t FindLowestCards(std::int32_t* out, std::int32_t max) override {
    std::int32_t n = 0;
    for (std::int32_t id : lowest)
      if (n < max) out[n++] = id;
    return n;
  }
  bool pickable = false;
  std::int32_t buryable = 0;
  std::vector<std::int32_t> lowest;
};

// Puts a ButtonView in place of the base fixture's view and gives it the buttons these tests look
// at.
class ActionButtonsTest : public ThrowTest {
 protected:
  ActionButtonsTest() {
    bview = Register(new ButtonView(host));
    bview->SetArea({0, 0, 640, 480});
    // The tests work through view, so it has to point at the same object as bview; bview is kept
    // only for the settable fields.
    view = bview;
    view->m_pBtnMaiDi = MakeButton("btn_埋底");
    view->m_pButtonJd = MakeButton("button_jd");
    view->m_pButtonD = MakeButton("button_d");
    view->m_pButtonJmd = MakeButton("button_jmd");
    view->m_pButtonXwz = MakeButton("button_xwz");
    view->m_pBtnThrow->Show();
  }
  ButtonView* bview = nullptr;
};

// The third argument picks the second copy of a card, so d7 and d7b are different ids with one
// face and together form a pair.
const std::int32_t d6 = Card(kDiamonds, 6), d7 = Card(kDiamonds, 7), d7b = Card(kDiamonds, 7, true);
const std::int32_t d8 = Card(kDiamonds, 8), d8b = Card(kDiamonds, 8, true), d9 = Card(kDiamonds, 9);
const std::int32_t d10 = Card(kDiamonds, 10), c9 = Card(kClubs, 9), h13 = Card(kHearts, 13);

TEST_F(ActionButtonsTest, TheThrowButtonFollowsWhatTheRulesEngineAccepts) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> hand, lead, raised;
    bool enabled;
    int followTips;
  };
  const std::vector<std::int32_t> hand = {d6, d7, d7b, d8, d8b, d9, d10, c9, h13};
  // An empty lead means the own chair leads. On a follow the count has to match and the suit is
  // owed: diamond 12 led allows d6, but not c9 while diamonds are held. To a pair lead d6 and d9
  // are refused although both are diamonds, because the hand holds the pairs 7 and 8.
  const Case cases[] = {
      {"nothing raised on a lead", hand, {}, {}, false, 0},
      {"a single lead", hand, {}, {c9}, true, 0},
      {"a pair lead", hand, {}, {d7, d7b}, true, 0},
      {"a pair run lead", hand, {}, {d7, d7b, d8, d8b}, true, 0},
      {"a straight lead", hand, {}, {d6, d7, d8, d9, d10}, true, 0},
      {"two cards that are no pair", hand, {}, {d7, c9}, false, 0},
      {"nothing raised on a follow: the tip", hand, {Card(kDiamonds, 12)}, {}, false, 1},
      {"a legal follow", hand, {Card(kDiamonds, 12)}, {d6}, true, 1},
      {"one card more than the lead", hand, {Card(kDiamonds, 12)}, {d6, d9}, false, 1},
      {"one card fewer than the lead", hand, {Card(kClubs, 12), Card(kClubs, 12, true)}, {c9}, false, 1},
      {"off suit while the suit is held", hand, {Card(kDiamonds, 12)}, {c9}, false, 1},
      {"the pair held is owed to a pair lead", hand, {Card(kDiamonds, 12), Card(kDiamonds, 12, true)}, {d6, d9},
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's lead, which would otherwise turn a leading row into a follow.
    InitTableData(&Table());
    Table().play.dwStatus = TS_PLAYING_GAME | TS_WAITING_THROW;
    Table().play.nCurrentChair = kOwnChair;
    if (!c.lead.empty()) Lead(3, c.lead);
    view->LowerAllCards();
    DealTo(kOwnChair, c.hand, 0);
    Raise(c.raised);
    view->followTips = 0;
    // Starts enabled, so a row expecting false passes only if the update itself switched the
    // button off.
    view->m_pBtnThrow->EnableInput(1);
    view->UpdateActionButtons();
    EXPECT_EQ(view->m_pBtnThrow->IsInputEnabled() != 0, c.enabled);
    // Despite its name the field holds the number of raised cards: 5 for the straight, 0 with
    // nothing raised.
    EXPECT_EQ(view->m_bSelectionChanged, static_cast<std::int32_t>(c.raised.size()));
    EXPECT_EQ(view->followTips, c.followTips);
  }
}

TEST_F(ActionButtonsTest, NoButtonChangesOffTheOwnTurnOrForAnOnlooker) {
  DealTo(kOwnChair, {d7, d7b}, 0);
  Raise({d7, d7b});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Round 0 is an onlooker at the own chair's turn, round 1 a player while chair 1 is to act;
    // each condition alone has to stop the update.
    host.lookOn = round == 0;
    Table().play.nCurrentChair = round == 0 ? kOwnChair : 1;
    view->m_pBtnThrow->EnableInput(0);
    view->UpdateActionButtons();
    view->ShowShapeButtons();
    EXPECT_EQ(view->m_pBtnThrow->IsInputEnabled(), 0);
  }
  // Round 1 left this false, so the onlooker state is set again for the shape buttons.
  host.lookOn = true;
  view->m_pButtonJmd->EnableInput(0);
  view->UpdateShapeButtons();
  EXPECT_EQ(view->m_pButtonJmd->IsInputEnabled() != 0, false);
}

TEST_F(ActionButtonsTest, TheBuryAndPickUpButtonsFollowTheirChecksInTheirPhases) {
  struct Case {
    const char* name;
    std::uint32_t status;
    std::int32_t banker, showChair;
    bool check;
    bool maiDiShown, maiDiEnabled, jdShown, jdEnabled;
    int bottomTips;
  };
  const Case cases[] = {
      {"bury, complete", 0x800001, kOwnChair, -1, true, true, true, false, false, 1},
      {"bury, incomplete", 0x800001, kOwnChair, -1, false, true, false, false, false, 1},
      {"bury by another banker", 0x800001, 1, -1, true, false, false, false, false, 0},
      {"pick-up, allowed", 0x2000001, 1, kOwnChair, true, false, false, true, true, 0},
      {"pick-up, refused", 0x2000001, 1, kOwnChair, false, false, false, true, false, 0},
      {"pick-up by another chair", 0x2000001, 1, 3, true, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both buttons start hidden and disabled, so nothing shown in an earlier row carries over.
    for (Button* b : {view->m_pBtnMaiDi, view->m_pButtonJd}) {
      b->Hide();
      b->EnableInput(0);
    }
    view->bottomTips = 0;
    Table().play.dwStatus = c.status;
    // The bury phase compares the own chair with nFirstChair, the pick-up phase with nClockChair.
    Table().play.nFirstChair = c.banker;
    Table().play.nClockChair = c.showChair;
    // One value feeds both checks, so the phase and chair alone decide which button reacts: in the
    // "bury, complete" row pick-up is allowed too, yet its button stays hidden.
    bview->buryable = c.check ? 1 : 0;
    bview->pickable = c.check;
    view->UpdateActionButtons();
    EXPECT_EQ(view->m_pBtnMaiDi->IsShown() != 0, c.maiDiShown);
    EXPECT_EQ(view->m_pBtnMaiDi->IsInputEnabled() != 0, c.maiDiEnabled);
    EXPECT_EQ(view->m_pButtonJd->IsShown() != 0, c.jdShown);
    EXPECT_EQ(view->m_pButtonJd->IsInputEnabled() != 0, c.jdEnabled);
    EXPECT_EQ(view->bottomTips, c.bottomTips);
  }
}

TEST_F(ActionButtonsTest, ShapeButtonsRaiseAndLowerTheirShapes) {
  const std::vector<std::int32_t> sevens = {d7, Card(kClubs, 7), Card(kHearts, 7), Card(kSpades, 7)};
  const std::vector<std::int32_t> pairRun = {d7, d7b, d8, d8b};
  const std::vector<std::int32_t> straight = {d6, d7, d8, d9, d10};
  std::vector<std::int32_t> hand = {d6, d7, d7b, d8, d8b, d9, d10, Card(kClubs, 7), Card(kHearts, 7),
                                    Card(kSpades, 7), h13};
  DealTo(kOwnChair, hand, 0);
  view->UpdateShapeButtons();
  EXPECT_TRUE(view->m_bHasShape1 && view->m_bHasShape2 && view->m_bHasShape3);
  struct Step {
    const char* name;
    std::int32_t kind;
    std::vector<std::int32_t> raisedBefore;  // by hand before the press
    bool raises;                             // the shape rises; else nothing stays raised
  };
  // The steps share one view and run in order, with nothing lowered in between. Step 3 leaves the
  // straight's toggle on and step 4 adds h13 by hand, so that press lowers the whole selection;
  // step 5 then starts from nothing and raises again.
  const Step steps[] = {
      {"pair runs raised", 2, {}, true},
      {"the same press lowers them", 2, {}, false},
      {"straights raised", 3, {}, true},
      {"a toggle left on lowers a hand selection", 3, {h13}, false},
      {"with nothing raised a press raises again", 3, {}, true},
      {"four-suit sets raised", 1, {}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Raise(s.raisedBefore);
    view->ShowShapeHint(s.kind);
    const std::vector<std::int32_t> raised = RaisedIds();
    if (!s.raises) {
      EXPECT_TRUE(raised.empty());
      continue;
    }
    // Either copy of a card may serve the shape.
    std::vector<std::int32_t> expected = s.kind == 1 ? sevens : s.kind == 2 ? pairRun : straight;
    // id % 54 gives both copies of a card the same face, so d7 and d7b count alike.
    std::vector<std::int32_t> faces;
    for (std::int32_t id : raised) faces.push_back(id % 54);
    for (std::int32_t id : expected) {
      const auto at = std::find(faces.begin(), faces.end(), id % 54);
      EXPECT_NE(at, faces.end()) << id;
      // A matched face is used up, so a pair in the expected shape needs two raised cards and not
      // one counted twice.
      if (at != faces.end()) faces.erase(at);
    }
    EXPECT_FALSE(std::count(raised.begin(), raised.end(), h13));
  }
  // The raised sets can be thrown: the throw button follows.
  EXPECT_EQ(view->m_pBtnThrow->IsInputEnabled() != 0, g_PeMkTable.IsValidShape(sevens.data(), 4) != 0);
}

TEST_F(ActionButtonsTest, ShapeButtonsAreEnabledOnlyWhileTheHandHoldsTheShape) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> hand;
    bool d, jmd, xwz;
  };
  // The near misses mark the limits: a single pair is no pair run, and 6 to 9 is one card short of
  // the five a straight needs.
  const Case cases[] = {
      {"nothing", {d6, d8, c9, h13}, false, false, false},
      {"a four-suit set", {d7, Card(kClubs, 7), Card(kHearts, 7), Card(kSpades, 7)}, true, false, false},
      {"a four-suit set of trump value", {Card(kDiamonds, 11), Card(kClubs, 11), Card(kHearts, 11), Card(kSpades, 11)},
       true, false, false},
      {"a pair run", {d7, d7b, d8, d8b, h13}, false, true, false},
      {"only a pair", {d7, d7b, h13}, false, false, false},
      {"a straight", {d6, d7, d8, d9, d10}, false, false, true},
      {"four in a row", {d6, d7, d8, d9, h13}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sends the previous row's cards back to the deck; left in place they would add to the new
    // hand and could complete a shape. Slots may be null.
    for (CCardGroup* card : view->m_pCards)
      if (card) card->m_nPlace = CP_DECK;
    DealTo(kOwnChair, c.hand, 0);
    view->UpdateShapeButtons();
    EXPECT_EQ(view->m_pButtonD->IsInputEnabled() != 0, c.d);
    EXPECT_EQ(view->m_pButtonJmd->IsInputEnabled() != 0, c.jmd);
    EXPECT_EQ(view->m_pButtonXwz->IsInputEnabled() != 0, c.xwz);
  }
  // The last row's hand holds none of the shapes, so being shown does not depend on being enabled.
  view->ShowShapeButtons();
  EXPECT_TRUE(view->m_pButtonD->IsShown() && view->m_pButtonJmd->IsShown() && view->m_pButtonXwz->IsShown());
}

TEST_F(ActionButtonsTest, AutomaticSelectionsRaiseTheFollowOrTheLowestCards) {
  DealTo(kOwnChair, {c9, d7, d7b, h13, d10}, 0);
  // No lead: no follow.
  EXPECT_EQ(view->SelectAutoFollow(0), 0);
  EXPECT_TRUE(RaisedIds().empty());
  // c9 is the only club in the hand, so it is the one legal answer to a club lead.
  Lead(1, {Card(kClubs, 12)});
  EXPECT_EQ(view->SelectAutoFollow(0), 1);
  EXPECT_EQ(RaisedIds(), (std::vector<std::int32_t>{c9}));
  view->LowerAllCards();
  // The trick ended: its old lead is no longer followed.
  Table().bout.nTrickOrder[0] = -1;
  EXPECT_EQ(view->SelectAutoFollow(0), 0);
  EXPECT_TRUE(RaisedIds().empty());
  // The lead's choice: a card not in the hand raises nothing in its place.
  bview->lowest = {d7, Card(kHearts, 3)};
  view->SelectAutoLead();
  // Heart 3 is not in the hand and is passed over; h13, of the same suit, must not rise instead.
  EXPECT_EQ(RaisedIds(), (std::vector<std::int32_t>{d7}));
}

}  // namespace
}  // namespace throw_test
