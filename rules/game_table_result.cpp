// CGameTable: results, levels, fees and silver settlement.
//
// Settlement arithmetic is 32-bit integer with truncating division, except
// the proportional loss cut and the percentage fees, which are computed in
// double precision and rounded up before they are truncated to an integer.
//
// Room kinds (the room kind start parameter): 0 and 1 cap the base silver; 1
// takes a fixed fee from every chair; 6 takes a fee per hundred of a win;
// 7, 8 and 9 take the table's share out of the stakes before losses are
// balanced (7 a fixed fee, 8 a rate of the smallest stake, 9 a rate of each
// stake above a threshold). Other kinds settle no fee and no cap.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "rules/game_table.h"

namespace {

// ceil(x), truncated to a 32-bit integer (held inside its range).
std::int32_t CeilToInt(double x) {
  double c = std::ceil(x);
  // Converting a double that lies outside the integer range is undefined in C++, so both ends are
  // tested before the cast.
  if (c >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (c <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(c);
}

bool IsStakeKind(std::int32_t kind) { return kind == 7 || kind == 8 || kind == 9; }

}  // namespace

// ---- base values and levels ----

std::int32_t CGameTable::ResolveBaseScore(std::int32_t value) {
  // A value of 1 or more is taken as the base as it stands. Zero or a negative value means that
  // the base is worked out from the scores of the seated users, with an empty chair counted as
  // score 0.
  if (value >= 1) return value;
  std::int32_t scores[MAX_CHAIRS] = {};
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (m_pChairUsers[c]) scores[c] = m_pChairUsers[c]->nScore;
  return CalcBaseFromScores(scores, m_nTableNO);
}

std::int32_t CGameTable::CalcBaseFromScores(const std::int32_t* scores, std::int32_t p) {
  // Table info, when present, decides the base alone, and the scores are then not looked at.
  if (HasTableInfo()) return m_TableInfo.nWord[ServerTableInfo::kBaseScore];
  return BaseFromLevel(scores, p, m_nChairCount, m_nLevelScale);
}

std::int32_t CGameTable::CalcBaseFromSilver(const std::int32_t* silvers, std::int32_t p) {
  return BaseFromMinimum(silvers, p, m_nChairCount);
}

std::int32_t CGameTable::ResolveBaseSilver(std::int32_t multiplier) {
  std::int32_t silvers[MAX_CHAIRS] = {};
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (m_pChairUsers[c]) silvers[c] = m_pChairUsers[c]->nSilver;
  const std::int32_t p = m_bAllFlag2 ? 0 : m_nTableNO;
  // The product is formed in 64 bits first, because a large base times the multiplier can leave
  // the 32-bit range.
  std::int32_t b = Wrap32(static_cast<std::int64_t>(CalcBaseFromSilver(silvers, p)) * multiplier);
  const std::int32_t kind = m_StartParams.nRoomKind;
  const std::int32_t cap = m_StartParams.nSilverBaseCap;
  if (kind == 0 || kind == 1) {
    // For these kinds the cap can only lower the base, and a cap of 0 means no cap.
    if (cap != 0 && b > cap) b = cap;
  } else if (IsStakeKind(kind)) {
    // The smallest positive silver is wanted; 0 stands for "none found yet", so empty and broke
    // chairs do not count.
    std::int32_t m = 0;
    for (std::int32_t c = 0; c < m_nChairCount; ++c)
      if (silvers[c] > 0 && (m == 0 || silvers[c] < m)) m = silvers[c];
    // Here the cap replaces the base, also when the base was lower, once the poorest chair with
    // silver holds at least the cap. With silvers 500 and 800, a cap of 300 and a base of 50, the
    // result is 300.
    if (cap != 0 && m >= cap) b = cap;
  }
  return b;
}

std::int32_t CGameTable::GetLevelFromScore(std::int32_t score, std::int32_t scale) {
  return LevelFromThresholds(score, scale);
}

// Levels follow the score after the change, so scores must hold the values from before the game.
// Passing scores that already include the change would count it twice.
void CGameTable::CalcLevels(const std::int32_t* scores, const std::int32_t* deltas, std::int32_t* levels) {
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    levels[c] = GetLevelFromScore(Wrap32(static_cast<std::int64_t>(scores[c]) + deltas[c]), m_nLevelScale);
}

std::int32_t CGameTable::FillLevelNames(GameResultBase* result, std::int32_t, const LevelNameMap* names) {
  // A nonzero flag ends the call before any name is written, and the flag itself is the return
  // value.
  if (std::int32_t flag = HasSeatFlag1()) return flag;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    LookupLevelName(names, result->nLevel[c], result->szLevelName[c], LEVEL_NAME_SIZE);
  return 0;
}

void CGameTable::ReadBaseScore(GameResultBase* result, std::int32_t, std::int32_t) {
  // The silver is read from the seated users, not from result, so the next base reflects the
  // settlement only if this runs after ApplyResultToPlayers.
  result->nNextBaseSilver = ResolveBaseSilver(m_StartParams.nSilverMultiplier);
}

// ---- silver settlement steps ----

std::int32_t CGameTable::SumValues(const std::int32_t* values) { return SumArray(values, m_nChairCount); }

// Limits each loss to what can be paid and cuts the wins to match. With RULE_OWN_STAKE_CAP, stakes
// 100, 500, 500 and changes -300, +200, +100, the first chair pays 100 and 200 is unpaid. The
// winners lose ceil(133.3) = 134 and ceil(66.7) = 67, which leaves -100, +66, +33. The sum is -1:
// rounding the cuts up may lose a little silver but does not create it.
std::int32_t CGameTable::BalanceLosses(const std::int32_t* stakes, std::int32_t* deltas) {
  const std::int32_t n = m_nChairCount;
  std::int64_t winnings = 0;
  std::int32_t before[MAX_CHAIRS] = {};
  for (std::int32_t c = 0; c < n; ++c) {
    // Cuts are measured against the original wins. If they used the already reduced values, the
    // result would depend on the order of the losing chairs.
    before[c] = deltas[c];
    if (deltas[c] > 0) winnings += deltas[c];
  }
  std::int32_t smallestStake = 0;
  for (std::int32_t c = 0; c < n; ++c)
    if (stakes[c] > 0 && (smallestStake == 0 || stakes[c] < smallestStake)) smallestStake = stakes[c];

  for (std::int32_t c = 0; c < n; ++c) {
    const std::int32_t d = deltas[c];
    // Without the option, one limit holds for the whole table: the smallest positive stake. If no
    // chair has a positive stake, that limit is 0 and every loss is cancelled.
    const std::int32_t cap = (m_dwOptions & RULE_OWN_STAKE_CAP) ? stakes[c] : smallestStake;
    if (d >= 0 || static_cast<std::int64_t>(cap) + d >= 0) continue;
    deltas[c] = -cap;
    // The loss the chair cannot pay is taken back from the winners in
    // proportion to what they won.
    const std::int64_t unpaid = -static_cast<std::int64_t>(d) - cap;
    for (std::int32_t j = 0; j < n; ++j) {
      // The division below is reached only for a chair that won, so winnings is above zero there.
      if (before[j] <= 0) continue;
      const std::int32_t cut =
          CeilToInt(static_cast<double>(unpaid) / static_cast<double>(winnings) * static_cast<double>(before[j]));
      // Rounded-up cuts from several losers can add up to more than the win, so the result stops
      // at 0 and a winner does not turn into a loser.
      deltas[j] = std::max(Wrap32(static_cast<std::int64_t>(deltas[j]) - cut), 0);
    }
  }
  return SumValues(deltas);
}

namespace {

// The fee per hundred of a positive win v (room kind 6), capped at maxPercent of it.
std::int32_t HundredFee(std::int32_t v, std::int32_t feePerHundred, std::int32_t maxPercent) {
  // Only whole hundreds count. With a win of 25000 and a fee of 1 per hundred, f starts at 250, is
  // doubled because ceil(25000 / 20000) is 2, and ends at 500, below the 5 percent limit of 1250.
  std::int32_t f = Wrap32(static_cast<std::int64_t>(v / 100) * feePerHundred);
  // A win of exactly 100 is also free, although it holds one whole hundred.
  if (v <= 100) f = 0;
  if (v > 10000 && v <= 100000)
    f = CeilToInt(std::ceil(static_cast<double>(v) / 20000.0) * static_cast<double>(f));
  else if (v > 100000)
    f = Wrap32(static_cast<std::int64_t>(f) * 5);
  // The limit is counted in whole hundreds too, so a win of 150 at 5 percent allows a fee of 5,
  // not 7.
  return std::min(f, Wrap32(static_cast<std::int64_t>(v / 100) * maxPercent));
}

}  // namespace

// Finds the silver a chair can pay from: the collected chair results when the seat flag is set,
// otherwise the live user. It returns false for an empty chair and then leaves *silver as it was.
bool CGameTable::FixedFeeSilver(std::int32_t chair, std::int32_t* silver) {
  if (HasSeatFlag1000()) {
    if (m_ChairResults[chair].nUserID <= 0) return false;
    *silver = m_ChairResults[chair].nSilver;
    return true;
  }
  if (!m_pChairUsers[chair]) return false;
  *silver = m_pChairUsers[chair]->nSilver;
  return true;
}

// Each fee leaves deltas and enters fees and the total by the same amount, so the sum of deltas
// plus the total stays what it was. Fees are added to the array, which therefore has to start at
// zero.
std::int32_t CGameTable::DeductFees(std::int32_t* deltas, std::int32_t* fees) {
  const std::int32_t n = m_nChairCount;
  std::int32_t total = 0;
  switch (m_StartParams.nRoomKind) {
    case 6:
      for (std::int32_t c = 0; c < n; ++c) {
        if (deltas[c] <= 0) continue;
        const std::int32_t f = HundredFee(deltas[c], m_StartParams.nFeePerHundred, GetMaxFeePercent());
        deltas[c] -= f;
        fees[c] += f;
        total += f;
      }
      return total;
    case 1: {
      // With a fee of 10, take a loser with silver 53 and change -50, and a rich winner with +50.
      // The loser has 3 left and pays 3, which leaves a shortfall of 7. The winner pays 10 and
      // then 7, so the changes end at -53 and +33 and the total is 20.
      const std::int32_t fixed = m_StartParams.nFixedFee;
      std::int64_t shortfall = 0;
      for (std::int32_t c = 0; c < n; ++c) {
        std::int32_t silver = 0;
        if (!FixedFeeSilver(c, &silver)) continue;
        // The fee is paid from the silver left after the game, so the losses must already be
        // balanced.
        const std::int32_t t = Wrap32(static_cast<std::int64_t>(silver) + deltas[c]);
        // A chair that cannot pay the whole fee pays what it has (also a
        // negative amount, which leaves its change at minus its silver).
        const std::int32_t paid = t < fixed ? t : fixed;
        if (t < fixed) shortfall += static_cast<std::int64_t>(fixed) - t;
        deltas[c] -= paid;
        fees[c] += paid;
        total += paid;
      }
      // What was not paid is taken from the winners, in chair order.
      for (std::int32_t c = 0; c < n && shortfall > 0; ++c) {
        // Only wins that remain after the chair's own fee are used, and none is pushed below 0. A
        // shortfall larger than all of them is left uncollected.
        if (deltas[c] <= 0) continue;
        const std::int32_t taken = static_cast<std::int32_t>(std::min<std::int64_t>(deltas[c], shortfall));
        deltas[c] -= taken;
        fees[c] += taken;
        total += taken;
        shortfall -= taken;
      }
      return total;
    }
    default:
      return 0;
  }
}

// Kind 8 passes the smallest stake as base, so richer chairs pay no more than poorer ones; kind 9
// passes the chair's own stake. At a rate of 50 a base of 1001 gives 5.005, which becomes 6, and a
// stake of 4 gives 4.
std::int32_t CGameTable::TakenForRate(std::int32_t stake, std::int32_t base) const {
  // The rate in ten-thousandths of base, rounded up; a smaller stake gives all it has.
  const std::int32_t t =
      CeilToInt(static_cast<double>(base) * static_cast<double>(m_StartParams.nRatePerTenThousand) / 10000.0);
  return stake >= t ? t : stake;
}

// Splits each stake into the table's share and the part left to play for. BalanceLosses must then
// work on kept, or a loss could use up silver already owed as a fee. Chairs that are not charged
// keep their old value in taken, so that array has to start at zero.
std::int32_t CGameTable::ApplySilverLimits(const std::int32_t* stakes, std::int32_t* kept, std::int32_t*,
                                           std::int32_t* taken) {
  const std::int32_t n = m_nChairCount;
  for (std::int32_t c = 0; c < n; ++c) kept[c] = stakes[c];
  std::int32_t total = 0;
  auto give = [&](std::int32_t c, std::int32_t amount) {
    kept[c] = stakes[c] - amount;
    taken[c] = amount;
    total += amount;
  };
  switch (m_StartParams.nRoomKind) {
    case 7:
      for (std::int32_t c = 0; c < n; ++c)
        give(c, stakes[c] >= m_StartParams.nFixedFee ? m_StartParams.nFixedFee : stakes[c]);
      return total;
    case 8: {
      const bool fromResults = HasSeatFlag1000() != 0;
      // With the seat flag set, a chair without a user or silver in the collected results neither
      // sets the smallest stake nor pays.
      auto counts = [&](std::int32_t c) {
        return !fromResults || (m_ChairResults[c].nUserID > 0 && m_ChairResults[c].nSilver > 0);
      };
      std::int32_t m = 0;
      for (std::int32_t c = 0; c < n; ++c)
        if (counts(c) && stakes[c] > 0 && (m == 0 || stakes[c] < m)) m = stakes[c];
      // The poorest counted chair decides for the whole table. With a threshold of 1000, a rate of
      // 100 and stakes 500 and 2000, nobody pays here, while kind 9 would take 20 from the second
      // chair.
      if (m < m_StartParams.nRateThreshold) return 0;
      for (std::int32_t c = 0; c < n; ++c)
        if (counts(c)) give(c, TakenForRate(stakes[c], m));
      return total;
    }
    case 9:
      for (std::int32_t c = 0; c < n; ++c)
        if (stakes[c] >= m_StartParams.nRateThreshold) give(c, TakenForRate(stakes[c], stakes[c]));
      return total;
    default:
      return 0;
  }
}

std::int32_t CGameTable::GetMaxFeePercent() { return 5; }

std::int32_t CGameTable::CheckZeroSum(std::int32_t* deltas, std::int32_t* fees, std::int32_t total) {
  // A sum below zero is accepted, since the rounded-up cuts in BalanceLosses can lose a unit or
  // two.
  if (static_cast<std::int64_t>(SumValues(deltas)) + total <= 0) return 1;
  // The settlement would create silver: it is cancelled for silver.
  for (std::int32_t c = 0; c < m_nChairCount; ++c) deltas[c] = fees[c] = 0;
  return 0;
}

// Limits a loss to the value it is taken from: a value of 30 with a change of -50 makes the change
// -30. The return is 1 when the change was kept and 0 when it was altered.
std::int32_t CGameTable::ClampToZero(std::int32_t value, std::int32_t* delta) {
  if (static_cast<std::int64_t>(value) + *delta >= 0) return 1;
  *delta = Wrap32(-static_cast<std::int64_t>(value));
  return 0;
}

// The rule of CheckZeroSum for two amounts: a sum above zero clears both and returns 0.
std::int32_t CGameTable::CheckNonNegative(std::int32_t* a, std::int32_t* b) {
  if (static_cast<std::int64_t>(*a) + *b <= 0) return 1;
  *a = 0;
  *b = 0;
  return 0;
}

// Works out the fee for one chair without the others, so a fixed fee that cannot be paid in full
// is not made up by the winners as in DeductFees. The return is the running sum in *feeSum, not
// this fee alone.
std::int32_t CGameTable::DeductFee(std::int32_t amount, std::int32_t* delta, std::int32_t* feeSum) {
  std::int32_t f = 0;
  if (m_StartParams.nRoomKind == 6) {
    if (*delta > 0) f = HundredFee(*delta, m_StartParams.nFeePerHundred, GetMaxFeePercent());
  } else if (m_StartParams.nRoomKind == 1) {
    f = std::min(Wrap32(static_cast<std::int64_t>(amount) + *delta), m_StartParams.nFixedFee);
  }
  *delta -= f;
  *feeSum += f;
  return *feeSum;
}

// Does the split of ApplySilverLimits for one amount. When nothing is charged *taken is not
// written but still returned, so the caller has to set it first.
std::int32_t CGameTable::CalcWinLimit(std::int32_t amount, std::int32_t* kept, std::int32_t*, std::int32_t* taken) {
  *kept = amount;
  auto give = [&](std::int32_t part) {
    *kept = amount - part;
    *taken = part;
  };
  switch (m_StartParams.nRoomKind) {
    case 7:
      give(amount >= m_StartParams.nFixedFee ? m_StartParams.nFixedFee : amount);
      break;
    case 8: {
      // The smallest silver comes from the collected chair results whatever the seat flag says, so
      // they must be filled before this is used for kind 8.
      std::int32_t m = 0;
      for (std::int32_t c = 0; c < m_nChairCount; ++c) {
        const std::int32_t s = m_ChairResults[c].nSilver;
        if (s > 0 && (m == 0 || s < m)) m = s;
      }
      if (m >= m_StartParams.nRateThreshold) give(TakenForRate(amount, m));
      break;
    }
    case 9:
      if (amount >= m_StartParams.nRateThreshold) give(TakenForRate(amount, amount));
      break;
    default:
      break;
  }
  return *taken;
}

// ---- the result record ----

void CGameTable::CollectScores(GameResultBase* result, std::int32_t) {
  // An empty chair is skipped when the live users are read, so its entries in result keep their
  // earlier values.
  const bool fromResults = HasSeatFlag1000() != 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    if (fromResults) {
      result->nScore[c] = m_ChairResults[c].nScore;
      result->nSilver[c] = m_ChairResults[c].nSilver;
    } else if (m_pChairUsers[c]) {
      result->nScore[c] = m_pChairUsers[c]->nScore;
      result->nSilver[c] = m_pChairUsers[c]->nSilver;
    }
  }
}

void CGameTable::CollectChairResults(std::int32_t all) {
  if (!HasSeatFlag1000()) return;
  // Clearing first gives chairs that are not copied a user id of 0, the value the fee steps read
  // as an empty chair.
  std::memset(m_ChairResults, 0, sizeof m_ChairResults);
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const TableUser* user = m_pChairUsers[c];
    // Idle users are taken only when all is nonzero. The cast copies just the ChairResult part of
    // the user.
    if (user && (all || user->nIdle == 0)) m_ChairResults[c] = static_cast<const ChairResult&>(*user);
  }
}

std::int32_t CGameTable::SettleScores(GameResultBase*, std::int32_t, std::int32_t, std::int32_t*) { return 0; }

std::int32_t CGameTable::IsOpponent(GameResultBase*, std::int32_t, std::int32_t chair) {
  // Both chairs index the team array below, so a chair outside it is answered with 0 first.
  if (!InChairArray(chair) || !InChairArray(m_nFirstChair)) return 0;
  const bool sameAsFirst = m_nTeamOfChair[chair] == m_nTeamOfChair[m_nFirstChair];
  switch (m_dwTeamMode) {
    case 1:
      return sameAsFirst ? 1 : 0;
    case 4:
    case 8:
      return sameAsFirst ? 0 : 1;
    default:
      return 0;
  }
}

// These values are OR-ed into dwFlags, so 0 leaves the flags as they are.
std::uint32_t CGameTable::GetResultFlag1(GameResultBase*, std::int32_t) { return 0; }
std::uint32_t CGameTable::GetResultFlag2(GameResultBase*, std::int32_t) { return 0; }
std::int32_t CGameTable::OnResultHook(GameResultBase*, std::int32_t, std::int32_t*, std::int32_t*) { return 0; }

// The order matters: the starting scores and silver are collected first, the hooks then work on
// the changes, and the silver settlement limits whatever changes they leave. nFee has to be zero
// on entry, because the fee steps add to it or skip chairs.
std::int32_t CGameTable::FillGameResult(GameResultBase* result, std::int32_t a, std::int32_t b) {
  result->dwTeamMode = m_dwTeamMode;
  result->nChairCount = m_nChairCount;
  result->nBoutCount = m_nBoutCount;
  result->nFirstChair = m_nFirstChair;
  std::copy(std::begin(m_nTeamOfChair), std::end(m_nTeamOfChair), result->nTeam);
  result->nBaseScore = m_nBaseScore;
  result->nBaseSilver = m_nBaseSilver;
  CollectScores(result, a);
  SettleScores(result, a, b, result->nStep);
  result->nOpponent = IsOpponent(result, a, b);
  OnResultHook(result, a, result->nScoreDelta, result->nSilverDelta);
  RunRobotPass(result, a, result->nScoreDelta, result->nSilverDelta);

  // With a base silver of 0 the settlement is skipped, and ApplyResultToPlayers makes the same
  // test before it touches silver.
  if (m_bSilverGame && m_nBaseSilver != 0) {
    std::int32_t total = 0;
    if (IsStakeKind(m_StartParams.nRoomKind)) {
      std::int32_t kept[MAX_CHAIRS] = {};
      // The share is set aside before the losses and charged after them. With RULE_OWN_STAKE_CAP,
      // silver 100, a share of 10 and a loss of 200, the loss is cut to the kept 90 and the share
      // brings it to -100, exactly what the chair had.
      total = ApplySilverLimits(result->nSilver, kept, result->nSilverDelta, result->nFee);
      BalanceLosses(kept, result->nSilverDelta);
      for (std::int32_t c = 0; c < m_nChairCount; ++c) result->nSilverDelta[c] -= result->nFee[c];
    } else {
      // Here the losses come first, so that a fee is taken from a win that the losers can really
      // pay.
      BalanceLosses(result->nSilver, result->nSilverDelta);
      total = DeductFees(result->nSilverDelta, result->nFee);
    }
    CheckZeroSum(result->nSilverDelta, result->nFee, total);
  }

  CalcLevels(result->nScore, result->nScoreDelta, result->nLevel);
  result->dwFlags |= GetResultFlag1(result, a);
  result->dwFlags |= GetResultFlag2(result, a);
  MarkEmptyChairs(result, a);
  return 1;
}

// Level names are filled after the apply or clear step because ClearResultDeltas puts the old
// levels back. ReadBaseScore comes last, since it reads the silver the users hold by then.
void CGameTable::SettleGame(GameResultBase* result, std::int32_t a, std::int32_t b, std::int32_t noChange,
                            const LevelNameMap* names) {
  FillGameResult(result, a, b);
  if (noChange)
    ClearResultDeltas(result, a);
  else
    ApplyResultToPlayers(result, a);
  FillLevelNames(result, a, names);
  ReadBaseScore(result, a, b);
}

void CGameTable::ApplyResultToPlayers(GameResultBase* result, std::int32_t) {
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    TableUser* user = m_pChairUsers[c];
    if (!user || user->nIdle != 0) continue;
    // The new score is built from the collected value plus the change, not from the user's present
    // score, so applying the same result twice does not add the change twice.
    user->nScore = Wrap32(static_cast<std::int64_t>(result->nScore[c]) + result->nScoreDelta[c]);
    user->nLevel = result->nLevel[c];
    if (m_bSilverGame && m_nBaseSilver != 0)
      user->nSilver = std::max(Wrap32(static_cast<std::int64_t>(result->nSilver[c]) + result->nSilverDelta[c]), 0);
  }
}

void CGameTable::ClearResultDeltas(GameResultBase* result, std::int32_t) {
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    if (!m_pChairUsers[c]) continue;
    result->nScoreDelta[c] = 0;
    result->nSilverDelta[c] = 0;
    // CalcLevels has already used the changes that are cleared here, so the level the user still
    // holds is put back.
    result->nLevel[c] = m_pChairUsers[c]->nLevel;
  }
}

std::int32_t CGameTable::IsScoreLimitReached(GameResultBase* result, std::int32_t) {
  // A limit of 0 switches the test off even when the option is set. The test is on the silver
  // change, so it needs a settled result.
  if (!(m_dwOptions & RULE_WIN_LIMIT) || m_StartParams.nWinLimit == 0) return 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (result->nSilverDelta[c] >= m_StartParams.nWinLimit) return 1;
  return 0;
}

// ---- other results ----

std::int32_t CGameTable::CalcEscapePenalty(std::int32_t chair, std::int32_t multiplier, std::int32_t* fee) {
  const TableUser* user = ChairUser(chair);
  if (!user) return 0;
  std::int64_t p = static_cast<std::int64_t>(multiplier) * m_nBaseSilver;
  if (user->nSilver < -p) p = -static_cast<std::int64_t>(user->nSilver);
  if (m_StartParams.nEscapeCap != 0 && -p > m_StartParams.nEscapeCap) p = -static_cast<std::int64_t>(m_StartParams.nEscapeCap);
  *fee = Wrap32(-p * m_StartParams.nEscapeFeePercent / 100);
  return Wrap32(p);
}

// Gives chairA its part of value, with the remainder going to the first chair after chairB outside
// its team. A value of 10 among three chairs gives 4 to that chair and 3 to each of the others, so
// nothing is lost in the division.
std::int32_t CGameTable::ShareAmong(std::int32_t chairA, std::int32_t chairB, std::int32_t value) {
  if (chairA == chairB || !InChairArray(chairB)) return 0;
  const std::int32_t team = m_nTeamOfChair[chairB];
  const std::int32_t n = GetOtherTeamsSize(team);
  // With no chair outside the team there is nobody to share among.
  if (n == 0) return 0;
  if (value % n == 0) return value / n;
  if (chairA == NextChairNotOfTeam(chairB, team)) return value / n + value % n;
  return value / n;
}

std::int32_t CGameTable::GetChairRelation(std::int32_t chairA, std::int32_t chairB, std::int32_t value) {
  if (chairA == chairB) return -value;
  if (InChairArray(chairA) && InChairArray(chairB) && m_nTeamOfChair[chairA] == m_nTeamOfChair[chairB]) return 0;
  return 1;
}

std::int32_t CGameTable::NegateValue(std::int32_t value) { return Wrap32(-static_cast<std::int64_t>(value)); }

// Another chair counts as settled either for everyone or just for this chair through the pair
// flag. Chairs that take no part are ignored, and a chair outside the array gives 1.
std::int32_t CGameTable::AreOthersSettled(std::int32_t chair) {
  if (!InChairArray(chair)) return 1;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    if (c == chair || !IsTakingPart(c)) continue;
    if (!m_bChairSettled[c] && !m_bPairFlags[chair][c]) return 0;
  }
  return 1;
}

std::int32_t CGameTable::GetGameDuration(std::int32_t* seconds, std::int32_t* minutes) {
  // A missing cap is replaced in the start parameters themselves, so later readers see 60000 as
  // well.
  if (m_StartParams.nDurationCap < 1) m_StartParams.nDurationCap = 60000;
  return ElapsedSeconds(m_dwGameStartTick, seconds, minutes, m_StartParams.nDurationCap);
}

// ---- result entries ----

void CGameTable::FillHeaderBase(ResultHeader* header, std::int32_t count, std::int32_t recordNo) const {
  header->nCount = count;
  header->nRoomID = m_nRoomID;
  header->nRecordNO = recordNo;
  header->dwResetTick = m_dwResetTick;
}

// The chair must have a user, which is read without a test here.
void CGameTable::FillOneEntry(GameResultBase* result, std::int32_t c, ResultEntry* entry) {
  const TableUser* user = m_pChairUsers[c];
  entry->nUserID = user->nUserID;
  entry->nTableNO = m_nTableNO;
  entry->nChairNO = c;
  entry->nBaseScore = result->nBaseScore;
  entry->nBaseSilver = result->nBaseSilver;
  // The "before" values come from result, because the user may already hold the settled score and
  // silver.
  entry->nScoreBefore = result->nScore[c];
  entry->nSilverBefore = result->nSilver[c];
  GetGameDuration(&entry->nSeconds, &entry->nMinutes);
  entry->nOne = 1;
  entry->nZero = 0;
  // Won, lost or drawn is decided by the score change alone, whatever the silver did. Only the
  // matching mark is set, so the entry should arrive cleared.
  const std::int32_t delta = result->nScoreDelta[c];
  if (delta >= 1)
    entry->bWon = 1;
  else if (delta < 0)
    entry->bLost = 1;
  else
    entry->bDrew = 1;
  entry->nScoreDelta = delta;
  entry->nSilverDelta = result->nSilverDelta[c];
  entry->nLevel = result->nLevel[c];
  std::memcpy(entry->szLevelName, result->szLevelName[c], LEVEL_NAME_SIZE);
  entry->nFee = result->nFee[c];
}

// Entries are placed by chair number, and an empty chair leaves a gap. AddResultToRecords relies
// on this layout.
void CGameTable::FillResultEntries(GameResultBase* result, std::int32_t, ResultEntry* entries) {
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (m_pChairUsers[c]) FillOneEntry(result, c, &entries[c]);
}

// Entries are packed without gaps: if chairs 0, 2 and 3 take part, they fill entries 0, 1 and 2
// and the return is 3. The chair is then known only from nChairNO.
std::int32_t CGameTable::FillResultEntriesEx(GameResultBase* result, std::int32_t, ResultEntry* entries) {
  std::int32_t count = 0;
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (IsTakingPart(c)) FillOneEntry(result, c, &entries[count++]);
  return count;
}

std::int32_t CGameTable::FillResultHeader(GameResultBase* result, std::int32_t a, std::int32_t, std::int32_t recordNo,
                                          ResultHeader* header, ResultEntry* entries) {
  FillHeaderBase(header, m_nChairCount, recordNo);
  // FillHeaderBase does not set dwFlags and the bits are only added, so the caller has to clear
  // the field first.
  if (LacksPlayerFlag4()) header->dwFlags |= RESULT_FLAG4_BIT;
  if (IsScoreLimitReached(result, a)) header->dwFlags |= RESULT_SCORE_LIMIT;
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    // Empty chairs get the room and record numbers too, which FillOneEntry does not write.
    entries[c].nRoomID = m_nRoomID;
    entries[c].nRecordNO = recordNo;
  }
  FillResultEntries(result, a, entries);
  return 1;
}

void CGameTable::AddResultToRecords(const ResultEntry* entries) {
  for (std::int32_t c = 0; c < m_nChairCount; ++c)
    if (m_pChairUsers[c])
      m_pChairUsers[c]->nPlayMinutes =
          Wrap32(static_cast<std::int64_t>(m_pChairUsers[c]->nPlayMinutes) + entries[c].nMinutes);
}

std::int32_t CGameTable::AddUserResult(const ResultEntry* entry) {
  // The chair is taken from the entry, so this also works for entries packed by
  // FillResultEntriesEx.
  TableUser* user = ChairUser(entry->nChairNO);
  if (user) user->nPlayMinutes = Wrap32(static_cast<std::int64_t>(user->nPlayMinutes) + entry->nMinutes);
  return 1;
}

void CGameTable::SetPendingResult(const void* result, std::int32_t size, std::int32_t arg) {
  // The earlier result is dropped even when the new one is null or has no size, so such a call
  // just clears it.
  FreePendingResult();
  if (!result || size <= 0) return;
  // ApplyPendingResult treats the buffer as a GameResultBase, so it is at least that large even if
  // fewer bytes are given; the bytes beyond size stay zero.
  const std::size_t bytes = std::max({static_cast<std::size_t>(size), sizeof(GameResultBase),
                                      static_cast<std::size_t>(std::max(GetGameResultSize(), 0))});
  // Rounds up to whole 4-byte words: 101 bytes need 26.
  const std::size_t words = (bytes + 3) / 4;
  m_pPendingResult = std::make_unique<std::int32_t[]>(words);  // zero-filled
  std::memcpy(m_pPendingResult.get(), result, static_cast<std::size_t>(size));
  m_nPendingSize = size;
  m_nPendingArg = arg;
}

// Completes the stored result with the reported numbers and applies it. The return is 0 only when
// nothing is pending; a missing report or a different chair count also gives 1, with nothing
// applied. The stored result is kept afterwards.
std::int32_t CGameTable::ApplyPendingResult(const ResultReport* report, const LevelNameMap* names) {
  if (!m_pPendingResult || m_nPendingSize == 0) return 0;
  if (!report || report->header.nCount != m_nChairCount) return 1;
  auto* pending = reinterpret_cast<GameResultBase*>(m_pPendingResult.get());
  for (std::int32_t c = 0; c < m_nChairCount; ++c) {
    const ResultEntry& entry = report->entries[c];
    pending->nScore[c] = entry.nScoreBefore;
    pending->nSilver[c] = entry.nSilverBefore;
    pending->nScoreDelta[c] = entry.nScoreDelta;
    pending->nSilverDelta[c] = entry.nSilverDelta;
    pending->nLevel[c] = entry.nLevel;
    pending->nFee[c] = entry.nFee;
  }
  // The users are updated before ReadBaseScore, which reads their silver. They take the reported
  // level, while the levels in the stored result are worked out again below, before the names are
  // looked up from them.
  ApplyResultToPlayers(pending, m_nPendingSize);
  pending->dwFlags |= GetResultFlag1(pending, m_nPendingSize);
  pending->dwFlags |= GetResultFlag2(pending, m_nPendingSize);
  ReadBaseScore(pending, m_nPendingSize, m_nPendingArg);
  CalcLevels(pending->nScore, pending->nScoreDelta, pending->nLevel);
  FillLevelNames(pending, m_nPendingSize, names);
  return 1;
}

// The size is in bytes and serves SetPendingResult as one of the lower bounds for its buffer.
std::int32_t CGameTable::GetGameResultSize() { return sizeof(GameResultBase); }
