/*
 * Checks how a game table turns the outcome of a game into score and silver changes, and how those
 * reach the seated users. The early tests take single steps: fees, loss caps, the table's share,
 * base values, the zero-sum guard and penalties. The later ones run the whole path, in which the
 * game's hook supplies raw changes, the table balances them and takes fees, and the settled result
 * is written to the users. Amounts are integers, so many expected values depend on rounding and on
 * the order of the steps. State is set directly on the table before each call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "rules/game_table.h"
#include "table_fixture.h"

namespace rules_test {
namespace {

using Words = std::array<std::int32_t, MAX_CHAIRS>;

// Chairs not named get 0, so comparing two Words also checks that the remaining chairs were left
// at 0. The list may hold at most MAX_CHAIRS values, since the copy goes by the length of the
// list.
Words W(std::initializer_list<std::int32_t> values) {
  Words w{};
  std::copy(values.begin(), values.end(), w.begin());
  return w;
}

// A table whose game writes the given score and silver changes.
class SettleTable : public CGameTable {
 public:
  explicit SettleTable(std::uint32_t options = 0) : CGameTable(7, 3, 1, 4, options, 0, 0) {}
  // Both arrays are copied in full, so the caller's buffers must hold MAX_CHAIRS words each. A
  // test has to fill scores and silvers before it asks for a result; left alone they mean no
  // change.
  std::int32_t OnResultHook(GameResultBase*, std::int32_t, std::int32_t* scoreDeltas,
                            std::int32_t* silverDeltas) override {
    std::copy(scores.begin(), scores.end(), scoreDeltas);
    std::copy(silvers.begin(), silvers.end(), silverDeltas);
    return 0;
  }
  Words scores{};
  Words silvers{};
};

class GameTableResult : public TableTest {
 protected:
  // The room kind selects which fee, share and cap rules apply, so tests set it before calling any
  // of those steps.
  void SetKind(CGameTable& table, std::int32_t kind) { table.m_StartParams.nRoomKind = kind; }
};

TEST_F(GameTableResult, HundredFeesOfRoomKindSix) {
  auto table = MakeTable();
  SeatAll(*table);
  SetKind(*table, 6);
  table->m_StartParams.nFeePerHundred = 2;
  struct Case { std::int32_t win, fee; };
  // The fee is the number of whole hundreds times the rate of 2: 101 holds one hundred and pays 2,
  // and 10001 holds a hundred of them and pays 200. A win of exactly 100 is still free. Large wins
  // multiply the fee, by 3 at 45000 and by 5 at 100000, before the cap of 5 % is applied.
  const std::vector<Case> cases = {
      {100, 0}, {101, 2}, {500, 10}, {10001, 200}, {15000, 300},
      {45000, 2250},    // 3 x 900 = 2700, capped at 5 %
      {100000, 5000},   // 5 x 2000 = 10000, capped
      {150000, 7500},   // 5 x 3000 = 15000, capped
      {-500, 0},
  };
  for (const Case& c : cases) {
    // Chair 1 loses 1 and must come out unchanged, since this fee is taken from winners only.
    Words changes = W({c.win, -1, 0, 0});
    Words fees{};
    EXPECT_EQ(table->DeductFees(changes.data(), fees.data()), c.fee) << c.win;
    EXPECT_EQ(fees[0], c.fee) << c.win;
    EXPECT_EQ(changes[0], c.win - c.fee) << c.win;
    EXPECT_EQ(changes[1], -1);

    // The sum starts at 1 to show that the fee is added to a running total and does not replace
    // it.
    std::int32_t one = c.win, sum = 1;
    EXPECT_EQ(table->DeductFee(0, &one, &sum), 1 + c.fee) << "the one-chair form agrees";
    EXPECT_EQ(one, c.win - c.fee);
  }
}

TEST_F(GameTableResult, FixedFeeOfRoomKindOneTakesShortfallsFromTheWinners) {
  auto table = MakeTable();
  SeatAll(*table, {}, {0, 100, 200, 0});
  SetKind(*table, 1);
  table->m_StartParams.nFixedFee = 50;
  // Chair 1 has 100 - 60 = 40 left and pays 40 of the 50, chair 2 pays in full, and chair 3 has no
  // silver and pays nothing. That leaves 10 + 50 = 60 open. Chair 0 pays its own 50 and has only
  // 50 of its win left to give, so its fee ends at 100, its change at 0, and the total at 190.
  Words changes = W({100, -60, -40, 0});
  Words fees{};
  EXPECT_EQ(table->DeductFees(changes.data(), fees.data()), 190);
  EXPECT_EQ(changes, W({0, -100, -90, 0}));
  EXPECT_EQ(fees, W({100, 40, 50, 0}));

  // With seat flag 0x1000 the silver comes from the chair results, and only
  // chairs whose result names a user pay.
  table->m_dwSeatFlags[0] = 0x1000;
  table->m_ChairResults[0] = {201, 0, 0, 0, 0, 0, 500, 0, 0, 0};
  // Only chair 0 has a chair result with a user id, so it alone pays. Its user holds 0 silver, but
  // the 500 in the chair result covers the fee, and 10 - 50 gives -40.
  Words changes2 = W({10, 10, 10, 10});
  Words fees2{};
  EXPECT_EQ(table->DeductFees(changes2.data(), fees2.data()), 50);
  EXPECT_EQ(changes2, W({-40, 10, 10, 10}));

  std::int32_t change = -70, sum = 0;
  EXPECT_EQ(table->DeductFee(100, &change, &sum), 30) << "pays what is left when below the fee";
  EXPECT_EQ(change, -100);
  // Kind 3 has no fee in this step, so the changes pass through and the total is 0.
  SetKind(*table, 3);
  Words untouched = W({5, -5});
  EXPECT_EQ(table->DeductFees(untouched.data(), fees.data()), 0);
  EXPECT_EQ(untouched, W({5, -5}));
}

TEST_F(GameTableResult, BalanceLossesCapsLossesAndCutsTheWinners) {
  struct Case {
    const char* what;
    std::uint32_t options;
    Words stakes, changes, want;
  };
  // Losses are capped first, then the amount cut from the losers is taken from the winners in
  // proportion to their wins. In the second row 300 becomes 100, so 200 is missing from wins of
  // 300; each winner loses 66.7, rounded up to 67, and keeps 33. Rounding up makes the total -1
  // here, so no silver is created. A stake of 0 does not count as the smallest, which is why the
  // fifth row caps at 10.
  const std::vector<Case> cases = {
      {"smallest stake", 0, W({100, 300, 300, 300}), W({-200, 100, 100, 0}), W({-100, 50, 50, 0})},
      {"cut rounded up", 0, W({100, 1000, 1000, 1000}), W({-300, 100, 100, 100}), W({-100, 33, 33, 33})},
      {"two losers", 0, W({500, 50, 300, 300}), W({-200, -100, 150, 150}), W({-50, -50, 50, 50})},
      {"own stake", RULE_OWN_STAKE_CAP, W({500, 50, 300, 300}), W({-200, -100, 150, 150}), W({-200, -50, 125, 125})},
      {"winner cut to zero", 0, W({10, 0, 0, 0}), W({-1000, 5, 0, 0}), W({-10, 0, 0, 0})},
      {"no winner", 0, W({10, 20, 30, 40}), W({-50, -5, 0, 0}), W({-10, -5, 0, 0})},
      {"no stake", 0, W({0, 0, 0, 0}), W({-50, 50, 0, 0}), W({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    auto table = MakeTable(c.options);
    Words changes = c.changes;
    std::int32_t sum = table->BalanceLosses(c.stakes.data(), changes.data());
    EXPECT_EQ(changes, c.want) << c.what;
    // The return value is the sum after balancing, so a caller can see what rounding or an
    // uncovered loss left over.
    EXPECT_EQ(sum, c.want[0] + c.want[1] + c.want[2] + c.want[3]) << c.what;
  }
}

TEST_F(GameTableResult, StakeKindsTakeTheTablesShare) {
  struct Case {
    const char* what;
    std::int32_t kind, fixed, rate, threshold;
    Words stakes, kept, taken;
    std::int32_t total;
  };
  // Kind 7 takes 50 from each stake, or all of it when there is less, so 30 goes entirely. Kind 8
  // charges everybody the rate on the smallest stake that is not 0: 2000 x 100 / 10000 = 20. Kind
  // 9 charges each stake by itself and rounds up: 12345 x 150 / 10000 = 185.2 becomes 186, while
  // 999 is below the threshold and pays nothing.
  const std::vector<Case> cases = {
      {"7: fixed share", 7, 50, 0, 0, W({100, 30, 0, 60}), W({50, 0, 0, 10}), W({50, 30, 0, 50}), 130},
      {"8: rate of the smallest", 8, 0, 100, 1000, W({5000, 2000, 30000, 0}), W({4980, 1980, 29980, 0}),
       W({20, 20, 20, 0}), 60},
      {"8: smallest below the threshold", 8, 0, 100, 3000, W({5000, 2000, 30000, 0}), W({5000, 2000, 30000, 0}),
       W({-1, -1, -1, -1}), 0},
      {"9: rate of each stake", 9, 0, 150, 1000, W({999, 1000, 12345, 5}), W({999, 985, 12159, 5}),
       W({-1, 15, 186, -1}), 201},
      {"other kinds", 6, 50, 100, 0, W({100, 100, 100, 100}), W({100, 100, 100, 100}), W({-1, -1, -1, -1}), 0},
  };
  for (const Case& c : cases) {
    auto table = MakeTable();
    SetKind(*table, c.kind);
    table->m_StartParams.nFixedFee = c.fixed;
    table->m_StartParams.nRatePerTenThousand = c.rate;
    table->m_StartParams.nRateThreshold = c.threshold;
    // Filling taken with -1 tells a share of 0 from a chair that was never written. Where no share
    // applies the -1 must survive, while kept still receives the full stakes.
    Words kept{}, unused{}, taken = W({-1, -1, -1, -1});
    EXPECT_EQ(table->ApplySilverLimits(c.stakes.data(), kept.data(), unused.data(), taken.data()), c.total) << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(taken, c.taken) << c.what;

    // The one-chair form, for the chair with the largest stake.
    std::int32_t k = -9, t = -1;
    const std::int32_t wantTaken = c.kind == 8 ? -1 : c.taken[2];  // 8 reads the chair results, all zero here
    // The third argument may be null. In the first row the stake passed is 0, so the fixed share
    // also comes to 0.
    EXPECT_EQ(table->CalcWinLimit(c.stakes[2], &k, nullptr, &t), wantTaken) << c.what;
  }
}

TEST_F(GameTableResult, BaseSilverFromTheSmallestSilverAndTheRoomsCap) {
  struct Case {
    std::int32_t kind, cap, multiplier;
    bool allFlag2;
    std::int32_t want;
  };
  // The smallest silver, 800, gives a base of 8. For kinds 0 and 1 a cap of 5 lowers that, and a
  // cap of 0 means none. The multiplier comes on top: 3 x 8 = 24 stays under 100. Kind 7 answers
  // with its cap of 800, which the smallest silver just covers; kind 8 with 801, which it does not
  // cover, falls back to 8. Kind 6 ignores the cap.
  const std::vector<Case> cases = {
      {0, 0, 1, true, 8},   {0, 5, 1, true, 5},   {1, 5, 1, true, 5},   {0, 100, 3, true, 24},
      {0, 0, 1, false, 8},  // table 3: 3 / 10 + 1 = 1
      {7, 800, 1, true, 800}, {8, 801, 1, true, 8}, {6, 5, 1, true, 8},
  };
  for (const Case& c : cases) {
    auto table = MakeTable();
    SeatAll(*table, {}, {1000, 5000, 800, 2600});
    SetKind(*table, c.kind);
    table->m_StartParams.nSilverBaseCap = c.cap;
    table->m_bAllFlag2 = c.allFlag2;
    EXPECT_EQ(table->ResolveBaseSilver(c.multiplier), c.want) << "kind " << c.kind << " cap " << c.cap;
  }
  auto table = MakeTable();
  // Table 25 gets the factor 25 / 10 + 1 = 3, and 24 is three times 8. The base therefore does not
  // follow the smallest silver in plain hundreds, since that is 1000 here.
  table->m_nTableNO = 25;
  SeatAll(*table, {}, {1000, 1700, 1700, 1700});
  EXPECT_EQ(table->ResolveBaseSilver(1), 24);
}

TEST_F(GameTableResult, BaseScoreFromTheArgumentTheDescriptionOrTheLowestLevel) {
  auto table = MakeTable();
  SeatAll(*table, {400, 35, 9000, 120});
  // A positive argument wins over everything else. Zero or less falls through to the table
  // description if one is present, and otherwise to the level of the lowest score.
  EXPECT_EQ(table->ResolveBaseScore(7), 7);
  EXPECT_EQ(table->ResolveBaseScore(0), 3) << "level of 35 is 2";
  ServerTableInfo info{};
  // The base score in the description is used together with this word, which marks the description
  // as present and is also what GetTableInfoFlag reports.
  info.nWord[ServerTableInfo::kPresent] = 1;
  info.nWord[ServerTableInfo::kBaseScore] = 66;
  table->SetTableInfo(&info);
  EXPECT_EQ(table->ResolveBaseScore(-1), 66);
  EXPECT_EQ(table->GetTableInfoFlag(), 1);
}

TEST_F(GameTableResult, ZeroSumGuardCancelsSilverThatWouldBeCreated) {
  auto table = MakeTable();
  // The changes add up to 5 with a fee total of 0, so silver would appear from nowhere; both
  // arrays are wiped and 0 is returned. It is the third argument that counts as the fee total, not
  // the words in the fee array. In the fair case -2 + 2 = 0 passes untouched.
  Words changes = W({10, -5, 0, 0});
  Words fees = W({1, 2, 3, 4});
  EXPECT_EQ(table->CheckZeroSum(changes.data(), fees.data(), 0), 0);
  EXPECT_EQ(changes, W({}));
  EXPECT_EQ(fees, W({}));
  Words fair = W({10, -12, 0, 0});
  Words fairFees = W({2, 0, 0, 0});
  EXPECT_EQ(table->CheckZeroSum(fair.data(), fairFees.data(), 2), 1);
  EXPECT_EQ(fair, W({10, -12, 0, 0}));
}

TEST_F(GameTableResult, SmallSteps) {
  auto table = MakeTable();
  // A holder of 100 cannot lose 150, so the change is cut to -100 and 0 reports the cut. The
  // second call finds nothing to cut and returns 1.
  std::int32_t delta = -150;
  EXPECT_EQ(table->ClampToZero(100, &delta), 0);
  EXPECT_EQ(delta, -100);
  EXPECT_EQ(table->ClampToZero(100, &delta), 1);
  // Going by the results and not the name, a pair adding up to 0 passes, while a sum of 1 fails
  // and clears both words.
  std::int32_t a = 5, b = -5;
  EXPECT_EQ(table->CheckNonNegative(&a, &b), 1);
  b = -4;
  EXPECT_EQ(table->CheckNonNegative(&a, &b), 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(table->NegateValue(9), -9);
  EXPECT_EQ(table->GetMaxFeePercent(), 5);
}

TEST_F(GameTableResult, EscapePenalty) {
  auto table = MakeTable();
  SeatAll(*table, {}, {150, 1000, 1000, 1000});
  table->m_nBaseSilver = 100;
  table->m_StartParams.nEscapeFeePercent = 10;
  std::int32_t fee = -1;
  // The penalty is 3 x 100 = 300 before limits. The fee is ten percent of what remains after them:
  // 150 gives 15, the full 300 gives 30, and the cap of 200 gives 20.
  EXPECT_EQ(table->CalcEscapePenalty(0, -3, &fee), -150) << "no more than the silver held";
  EXPECT_EQ(fee, 15);
  EXPECT_EQ(table->CalcEscapePenalty(1, -3, &fee), -300);
  EXPECT_EQ(fee, 30);
  table->m_StartParams.nEscapeCap = 200;
  EXPECT_EQ(table->CalcEscapePenalty(1, -3, &fee), -200);
  EXPECT_EQ(fee, 20);
  // User ids start at 101 for chair 0, so 104 sits in chair 3. An empty chair owes nothing, and
  // the fee word is not written, which the -1 shows.
  table->RemovePlayer(104, 1);
  fee = -1;
  EXPECT_EQ(table->CalcEscapePenalty(3, -3, &fee), 0);
  EXPECT_EQ(fee, -1);
}

TEST_F(GameTableResult, SharesTeamsAndRelations) {
  auto table = MakeTable();
  const std::int32_t teams[] = {0, 1, 0, 1};
  std::copy(teams, teams + 4, table->m_nTeamOfChair);
  // Chair 0's amount is split among the chairs of other teams, here 1 and 3. For 7 the shares are
  // 3 and 4, so nothing is lost to rounding.
  EXPECT_EQ(table->ShareAmong(3, 0, 7), 4) << "the remainder goes to the first other chair walking back";
  EXPECT_EQ(table->ShareAmong(1, 0, 7), 3);
  EXPECT_EQ(table->ShareAmong(1, 0, 8), 4);
  EXPECT_EQ(table->ShareAmong(0, 0, 8), 0);
  // With everybody on one team there are no chairs to share among, and the answer must be 0 and
  // not a division by none.
  const std::int32_t oneTeam[] = {0, 0, 0, 0};
  std::copy(oneTeam, oneTeam + 4, table->m_nTeamOfChair);
  EXPECT_EQ(table->ShareAmong(1, 0, 8), 0) << "nobody outside the team";

  std::copy(teams, teams + 4, table->m_nTeamOfChair);
  // The third argument comes back negated for the chair itself, a partner gives 0, and a chair of
  // another team gives 1.
  EXPECT_EQ(table->GetChairRelation(2, 2, 5), -5);
  EXPECT_EQ(table->GetChairRelation(0, 2, 5), 0);
  EXPECT_EQ(table->GetChairRelation(0, 1, 5), 1);

  // The first chair is 1, so chair 3 is on its team and chair 2 is not. The answer depends on the
  // mode: 1 picks the first chair's side, 4 and 8 pick the other side, and 2 and 0 pick nobody.
  table->m_nFirstChair = 1;
  struct Case { std::uint32_t mode; std::int32_t same, other; };
  for (const Case& c : std::vector<Case>{{1, 1, 0}, {2, 0, 0}, {4, 0, 1}, {8, 0, 1}, {0, 0, 0}}) {
    table->m_dwTeamMode = c.mode;
    EXPECT_EQ(table->IsOpponent(nullptr, 0, 3), c.same) << c.mode;
    EXPECT_EQ(table->IsOpponent(nullptr, 0, 2), c.other) << c.mode;
  }
}

TEST_F(GameTableResult, OthersSettledLooksAtTakingPartChairs) {
  auto table = MakeTable();
  SeatAll(*table);
  EXPECT_EQ(table->AreOthersSettled(0), 0);
  // Seen from chair 0, chair 1 is settled for everybody and chair 2 only toward chair 0, which
  // leaves chair 3. Marking chair 3 idle removes it from the question instead of settling it.
  table->m_bChairSettled[1] = 1;
  table->m_bPairFlags[0][2] = 1;
  EXPECT_EQ(table->AreOthersSettled(0), 0);
  table->m_pChairUsers[3]->nIdle = 1;
  EXPECT_EQ(table->AreOthersSettled(0), 1);
  EXPECT_EQ(table->AreOthersSettled(2), 0) << "the pair flags are per ordered pair";
}

TEST_F(GameTableResult, SettlesAGameIntoTheResultAndTheUsers) {
  SettleTable table;
  SeatAll(table, {100, 50, 10, 0}, {1000, 300, 300, 300});
  // A deliberately wrong level, to show later that settling recomputes it from the new score of 30
  // and stores 2.
  table.m_pChairUsers[2]->nLevel = 9;
  table.m_bSilverGame = 1;
  table.m_nBaseSilver = 100;
  table.m_nBaseScore = 20;
  table.m_nBoutCount = 2;
  table.m_nFirstChair = 3;
  table.m_dwTeamMode = 4;
  // Each chair becomes its own team. It has to run before the result is filled, because the team
  // numbers are copied into it; chair numbers beyond the table get -1.
  table.AssignSoloTeams();
  SetKind(table, 6);
  table.m_StartParams.nFeePerHundred = 2;
  table.m_StartParams.nSilverMultiplier = 1;
  table.scores = W({20, -20, 20, -20});
  table.silvers = W({-400, 400, 200, -200});

  // Filling a result only computes. The users keep their values, so nScore and nSilver hold the
  // state before the game, and the settlement below can start again from the same numbers.
  GameResultBase result{};
  ASSERT_EQ(table.FillGameResult(&result, 0, 1), 1);
  EXPECT_EQ(result.dwTeamMode, 4u);
  EXPECT_EQ(result.nChairCount, 4);
  EXPECT_EQ(result.nBoutCount, 2);
  EXPECT_EQ(result.nFirstChair, 3);
  EXPECT_EQ(result.nTeam[2], 2);
  EXPECT_EQ(result.nTeam[5], -1);
  EXPECT_EQ(result.nOpponent, 1) << "chair 1 is not on chair 3's team";
  EXPECT_EQ(result.nBaseScore, 20);
  EXPECT_EQ(result.nBaseSilver, 100);
  EXPECT_EQ(result.nScore[1], 50);
  EXPECT_EQ(result.nSilver[0], 1000);
  // Chair 0 loses at most the smallest stake, 300; the 100 it cannot pay
  // comes off the winners (67 and 34), then the fees per hundred (6 and 2).
  EXPECT_EQ(W({result.nSilverDelta[0], result.nSilverDelta[1], result.nSilverDelta[2], result.nSilverDelta[3]}),
            W({-300, 327, 164, -200}));
  EXPECT_EQ(W({result.nFee[0], result.nFee[1], result.nFee[2], result.nFee[3]}), W({0, 6, 2, 0}));
  EXPECT_EQ(W({result.nLevel[0], result.nLevel[1], result.nLevel[2], result.nLevel[3]}), W({4, 2, 2, 0}));
  EXPECT_EQ(result.dwEmptyMask, 0u);

  LevelNameMap names;
  // Only level 2 has a name, so chair 1 receives it, while chair 0 at level 4 ends with an empty
  // string.
  LevelNameText two{};
  std::strcpy(two.szName, "短工");
  names[2] = two;
  GameResultBase settled{};
  // This repeats the calculation on a fresh result and then writes it to the users. Chair 0 has
  // 1000 - 300 = 700, which shows that the earlier fill did not already charge it.
  table.SettleGame(&settled, 0, 1, 0, &names);
  EXPECT_EQ(table.m_pChairUsers[0]->nScore, 120);
  EXPECT_EQ(table.m_pChairUsers[0]->nSilver, 700);
  EXPECT_EQ(table.m_pChairUsers[1]->nSilver, 627);
  EXPECT_EQ(table.m_pChairUsers[2]->nLevel, 2);
  EXPECT_EQ(table.m_pChairUsers[3]->nScore, -20);
  EXPECT_STREQ(settled.szLevelName[1], "短工");
  EXPECT_STREQ(settled.szLevelName[0], "");
  EXPECT_EQ(settled.nNextBaseSilver, 1) << "recomputed from the new silver: smallest 100";
}

TEST_F(GameTableResult, NoChangeSettlementKeepsTheUsers) {
  SettleTable table;
  SeatAll(table, {100, 50, 10, 0});
  table.m_pChairUsers[2]->nLevel = 9;
  table.scores = W({5, 5, 5, 5});
  table.m_dwSeatFlags[0] = 0x1;  // no level names are looked up
  GameResultBase result{};
  std::strcpy(result.szLevelName[0], "kept");
  // The fourth argument asks for a settlement without changes. The hook's scores are dropped, so
  // the deltas are 0, and the stored level of 9 is reported as it stands and not recomputed.
  table.SettleGame(&result, 0, 0, 1, nullptr);
  EXPECT_EQ(table.m_pChairUsers[0]->nScore, 100);
  EXPECT_EQ(result.nScoreDelta[0], 0);
  EXPECT_EQ(result.nLevel[2], 9);
  EXPECT_STREQ(result.szLevelName[0], "kept");
}

TEST_F(GameTableResult, SilverThatWouldBeCreatedIsCancelled) {
  SettleTable table;
  SeatAll(table, {}, {1000, 1000, 1000, 1000});
  table.m_bSilverGame = 1;
  table.m_nBaseSilver = 10;
  // The changes add up to 10 and there is no loss to cap, so the zero-sum guard clears them all.
  table.silvers = W({50, -40, 0, 0});
  GameResultBase result{};
  table.FillGameResult(&result, 0, 0);
  EXPECT_EQ(result.nSilverDelta[0], 0);
  EXPECT_EQ(result.nSilverDelta[1], 0);

  // Without a silver game the changes pass as the game wrote them.
  table.m_bSilverGame = 0;
  GameResultBase plain{};
  table.FillGameResult(&plain, 0, 0);
  EXPECT_EQ(plain.nSilverDelta[0], 50);
}

TEST_F(GameTableResult, StakeKindsSettleTheShareBeforeBalancing) {
  SettleTable table;
  SeatAll(table, {}, {100, 30, 500, 500});
  table.m_bSilverGame = 1;
  table.m_nBaseSilver = 10;
  SetKind(table, 7);
  table.m_StartParams.nFixedFee = 50;
  table.silvers = W({-80, -30, 80, 30});
  // The order matters: the share is set aside first, so losses are capped by what is left of the
  // stake and not by the whole stake.
  GameResultBase result{};
  table.FillGameResult(&result, 0, 0);
  // Kept after the share: {50, 0, 450, 450}. The smallest positive kept
  // stake, 50, caps chair 0's loss; the 30 it cannot pay comes off the
  // winners (22 and 9); then each chair pays its share.
  EXPECT_EQ(W({result.nFee[0], result.nFee[1], result.nFee[2], result.nFee[3]}), W({50, 30, 50, 50}));
  // Chair 0 has -50 - 50 = -100, chair 1 has -30 - 30 = -60, chair 2 has 80 - 22 - 50 = 8, and
  // chair 3 has 30 - 9 - 50 = -29. A winner can thus end with a loss.
  EXPECT_EQ(W({result.nSilverDelta[0], result.nSilverDelta[1], result.nSilverDelta[2], result.nSilverDelta[3]}),
            W({-100, -60, 8, -29}));
}

TEST_F(GameTableResult, ScoresComeFromTheChairResultsInTheReadyCountMode) {
  auto table = MakeTable();
  SeatAll(*table, {10, 20, 30, 40}, {1, 2, 3, 4});
  table->m_pChairUsers[1]->nIdle = 1;
  table->CollectChairResults(0);
  EXPECT_EQ(table->m_ChairResults[0].nUserID, 0) << "only with seat flag 0x1000";
  // The flag is set on seat 3 and still makes the results of other chairs be collected, so one
  // flagged seat is enough for the table.
  table->m_dwSeatFlags[3] = 0x1000;
  table->CollectChairResults(0);
  EXPECT_EQ(table->m_ChairResults[0].nScore, 10);
  EXPECT_EQ(table->m_ChairResults[1].nUserID, 0) << "idle chairs are left out";
  // With 1 as the argument idle chairs are collected too.
  table->CollectChairResults(1);
  EXPECT_EQ(table->m_ChairResults[1].nUserID, 102);

  // The user's score is changed after collecting. The result must still show 10, since in this
  // mode the collected copy counts and not the live user.
  table->m_pChairUsers[0]->nScore = 999;
  GameResultBase result{};
  table->CollectScores(&result, 0);
  EXPECT_EQ(result.nScore[0], 10);
  EXPECT_EQ(result.nSilver[3], 4);
}

TEST_F(GameTableResult, ResultHeaderAndEntries) {
  auto table = MakeTable(RULE_WIN_LIMIT);
  SeatAll(*table, {100, 50, 10, 0});
  table->RemovePlayer(103, 1);
  // The start tick has to be taken before the clock moves. The 125 seconds that follow are
  // reported as 2 minutes, because part minutes are dropped.
  table->m_dwGameStartTick = port::TickCount();
  table->m_StartParams.nWinLimit = 30;
  clock_.Advance(125 * 1000);
  GameResultBase result{};
  result.nBaseScore = 5;
  result.nBaseSilver = 6;
  result.nScore[0] = 100;
  result.nScoreDelta[0] = 3;
  result.nScoreDelta[1] = -3;
  // Chair 3 gains silver but its score does not change, and it is entered as a draw: the outcome
  // follows the score change alone.
  result.nSilverDelta[3] = 30;
  result.nLevel[3] = 1;
  result.nFee[3] = 2;
  std::strcpy(result.szLevelName[3], "游民");

  ResultHeader header{};
  ResultEntry entries[MAX_CHAIRS] = {};
  entries[3].bWon = 7;  // one of the three outcome words is set, the others kept
  ASSERT_EQ(table->FillResultHeader(&result, 0, 0, 42, &header, entries), 1);
  EXPECT_EQ(header.nCount, 4);
  EXPECT_EQ(header.nRoomID, 7);
  EXPECT_EQ(header.nRecordNO, 42);
  EXPECT_EQ(header.dwResetTick, 50000u);
  EXPECT_EQ(header.dwFlags, RESULT_FLAG4_BIT | RESULT_SCORE_LIMIT);

  EXPECT_EQ(entries[0].nUserID, 101);
  EXPECT_EQ(entries[0].nRoomID, 7);
  EXPECT_EQ(entries[0].nTableNO, 3);
  EXPECT_EQ(entries[0].nRecordNO, 42);
  EXPECT_EQ(entries[0].nBaseScore, 5);
  EXPECT_EQ(entries[0].nScoreBefore, 100);
  EXPECT_EQ(entries[0].nMinutes, 2);
  EXPECT_EQ(entries[0].nSeconds, 125);
  EXPECT_EQ(entries[0].nOne, 1);
  EXPECT_EQ(entries[0].bWon, 1);
  EXPECT_EQ(entries[1].bLost, 1);
  EXPECT_EQ(entries[3].bDrew, 1);
  EXPECT_EQ(entries[3].bWon, 7);
  EXPECT_EQ(entries[3].nFee, 2);
  EXPECT_STREQ(entries[3].szLevelName, "游民");
  EXPECT_EQ(entries[2].nUserID, 0) << "an empty chair gets no entry";
  EXPECT_EQ(entries[2].nRoomID, 7);
  EXPECT_EQ(table->m_StartParams.nDurationCap, 60000);

  // The minutes are added to each user's running total, so chair 3 reaches 2 + 5 = 7 after the
  // single entry below.
  table->AddResultToRecords(entries);
  EXPECT_EQ(table->m_pChairUsers[0]->nPlayMinutes, 2);
  ResultEntry single{};
  // Chair 2 is empty, and 1000 further down is no chair at all. Both calls still return 1, so the
  // return value does not tell whether a user was updated.
  single.nChairNO = 2;
  single.nMinutes = 5;
  EXPECT_EQ(table->AddUserResult(&single), 1);
  single.nChairNO = 3;
  EXPECT_EQ(table->AddUserResult(&single), 1);
  EXPECT_EQ(table->m_pChairUsers[3]->nPlayMinutes, 7);
  single.nChairNO = 1000;
  EXPECT_EQ(table->AddUserResult(&single), 1);

  ResultEntry packed[MAX_CHAIRS] = {};
  table->m_pChairUsers[0]->nIdle = 1;
  // This form skips the empty chair 2 and the idle chair 0 and leaves no gaps. The index in packed
  // is therefore not a chair number, and the return value says how many entries are valid.
  EXPECT_EQ(table->FillResultEntriesEx(&result, 0, packed), 2);
  EXPECT_EQ(packed[0].nUserID, 102);
  EXPECT_EQ(packed[1].nUserID, 104);
}

TEST_F(GameTableResult, PendingResultIsAppliedFromAReport) {
  auto table = MakeTable();
  SeatAll(*table, {10, 20, 30, 40}, {100, 100, 100, 100});
  table->m_bSilverGame = 1;
  table->m_nBaseSilver = 5;
  table->m_StartParams.nSilverMultiplier = 1;
  ResultReport report{};
  report.header.nCount = 4;
  // The silver changes run from -150 for chair 0 to 150 for chair 3 on a holding of 100, so the
  // first would go below zero.
  for (std::int32_t c = 0; c < 4; ++c) {
    report.entries[c].nScoreBefore = 10 * (c + 1);
    report.entries[c].nSilverBefore = 100;
    report.entries[c].nScoreDelta = 50;
    report.entries[c].nSilverDelta = -150 + 100 * c;
  }
  EXPECT_EQ(table->ApplyPendingResult(&report, nullptr), 0) << "nothing pending";

  GameResultBase pending{};
  table->SetPendingResult(&pending, 8, 3);  // shorter than a result: the table keeps a whole one
  report.header.nCount = 3;
  // A report with the wrong chair count returns 1 like a good one, but the users are left alone
  // and the pending result stays for the next report.
  EXPECT_EQ(table->ApplyPendingResult(&report, nullptr), 1);
  EXPECT_EQ(table->m_pChairUsers[0]->nScore, 10) << "a report for another chair count changes nothing";

  report.header.nCount = 4;
  EXPECT_EQ(table->ApplyPendingResult(&report, nullptr), 1);
  EXPECT_EQ(table->m_pChairUsers[0]->nScore, 60);
  EXPECT_EQ(table->m_pChairUsers[0]->nSilver, 0) << "silver never goes below zero";
  EXPECT_EQ(table->m_pChairUsers[3]->nSilver, 250);
  // The pending result is updated in place and remains after use. Reading it through this cast
  // relies on the table storing a whole GameResultBase, although only 8 bytes were handed in.
  const auto* applied = reinterpret_cast<const GameResultBase*>(table->m_pPendingResult.get());
  EXPECT_EQ(applied->nLevel[0], LevelFromThresholds(60, 1));
  EXPECT_EQ(applied->nNextBaseSilver, 1);

  // A reset is what finally drops the pending result and puts its argument back to -1.
  table->Reset(0);
  EXPECT_EQ(table->m_pPendingResult, nullptr);
  EXPECT_EQ(table->m_nPendingArg, -1);
}

}  // namespace
}  // namespace rules_test
