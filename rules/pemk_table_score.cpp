// CPeMkTable: the end of a hand. The defenders' points (captured, plus the
// bottom bonus) give the result step of every chair and the level steps of
// the winning side; the level marks and match levels advance, the next
// banker is chosen, the score history is kept; a match lasts a least number
// of hands or until a chair reaches a least level. The settings come from
// the server ini next to the program.
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/ksl_log.h"
#include "port/files.h"
#include "port/profile.h"
#include "rules/pemk_table.h"

namespace {

GameResult* WholeResult(GameResultBase* base) { return reinterpret_cast<GameResult*>(base); }

// One row of the steps table: from that many defenders' points on.
struct PointBand {
  std::int32_t from;
  std::int32_t defendersWon;
  std::int32_t levelSteps;   // for the winning side
  std::int32_t bankerSteps;  // the result step of the banker's side
};

constexpr PointBand kPointBands[] = {
    {156, 1, 2, -6},
    {116, 1, 1, -4},
    {76, 1, 0, -2},
    {36, 0, 1, 2},
    {INT32_MIN, 0, 2, 4},
};

const PointBand& BandOf(std::int32_t points) {
  for (const PointBand& band : kPointBands)
    if (points >= band.from) return band;
  return kPointBands[std::size(kPointBands) - 1];
}

// The banker's partner keeps the bank below this many defenders' points.
constexpr std::int32_t kBankerKeepsBelow = 80;

// Whether an advance from o to n passes a stop rank: the banker's side
// passes it only from the stop itself, the defenders not even then.
bool PassesStop(std::int32_t o, std::int32_t n, std::int32_t stop, std::int32_t defenders) {
  return (defenders ? o <= stop : o < stop) && n > stop;
}

}  // namespace

// ---- the server ini ----

std::string CPeMkTable::GetIniFileName() { return port::ProgramFolder() + "PeMkSvr.ini"; }

port::ProfileDocument CPeMkTable::ReadServerIni() {
  std::string text;
  if (!port::ReadWholeFile(GetIniFileName(), text)) return port::ProfileDocument();
  return port::ProfileDocument(text);
}

void CPeMkTable::ReadLeastBout() { ReadLeastBout(ReadServerIni()); }

void CPeMkTable::ReadLeastBout(const port::ProfileDocument& ini) {
  m_nLeastBout = 0;
  m_nLeastRank = 0;
  const std::string room = std::to_string(static_cast<long>(m_nRoomID));
  m_nLeastBout = ini.GetInt("leastbout", room, 0);
  m_nLeastRank = ini.GetInt("leastrankex", room, 0);
}

void CPeMkTable::ReadBaseScore(GameResultBase* base, std::int32_t a, std::int32_t b) {
  CCardTable::ReadBaseScore(base, a, b);
  CardGameResult& card = WholeResult(base)->card;
  card.nNextBaseScore = ResolveBaseScore(0);
  const std::string room = std::to_string(static_cast<long>(m_nRoomID));
  const std::int32_t configured = ReadServerIni().GetInt("basescore", room, 0);
  if (configured > 0) card.nNextBaseScore = configured;
}

// ---- levels ----

std::int32_t CPeMkTable::GetTrumpRankValue() { return m_nBoutCount == 1 ? m_nLowestLevel : m_nLevelRank; }

std::int32_t CPeMkTable::InitChairLevels() {
  if (m_nBoutCount == 1) {
    const std::int32_t level = GetTrumpRankValue();
    for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) m_nChairLevel[c] = level;
  }
  return 1;
}

std::int32_t CPeMkTable::CalcLevelChange(CardGameResult* result, std::int32_t, std::int32_t& defendersWon) {
  const PointBand& band = BandOf(result->nPoints);
  if (band.defendersWon) defendersWon = 1;
  return band.levelSteps;
}

std::int32_t CPeMkTable::CalcResult(CardGameResult* result, std::int32_t a, std::int32_t& defendersWon,
                                    std::int32_t& wraps) {
  const std::int32_t steps = CalcLevelChange(result, a, defendersWon);
  const std::int32_t defenders = defendersWon ? 1 : 0;
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) {
    const bool bankerSide = IsSameTeam(m_nFirstChair, c) != 0;
    if (bankerSide == (defenders != 0)) continue;
    AdvanceChairMark(c, steps, defenders);
    AdvanceChairLevel(c, steps, defenders);
  }
  return wraps;
}

std::int32_t CPeMkTable::AdvanceChairMark(std::int32_t chair, std::int32_t steps, std::int32_t defenders) {
  if (!::IsValidChair(chair)) return 0;
  std::int32_t& mark = m_nLevelMark[chair];
  const std::int32_t o = mark;
  const std::int32_t n = o + steps;
  std::int32_t r = n % 13;
  // The ten (9) and the king (12) stop a side's advance.
  if (PassesStop(o, n, 9, defenders)) r = 9;
  if (PassesStop(o, n, 12, defenders)) {
    mark = 12;
    return mark;
  }
  mark = r == 0 ? 13 : r;
  return mark;
}

std::int32_t CPeMkTable::AdvanceChairLevel(std::int32_t chair, std::int32_t steps, std::int32_t defenders) {
  if (!::IsValidChair(chair)) return 0;
  std::int32_t& level = m_nMatchLevel[chair];
  const std::int32_t o = level;
  const std::int32_t n = o + steps;
  // The jack (10) and the ace (13) stop an advance while the level is within
  // the first round of ranks; a stop is where the level stays.
  const bool pastJack = PassesStop(o, n, 10, defenders);
  const bool pastAce = PassesStop(o, n, 13, defenders);
  std::int32_t r = n % 13;
  if (pastJack) r = 10;
  if (pastAce) r = 13;
  if (pastJack || pastAce)
    level = r;  // the stops lie in the first round, also for the defenders standing on the ace
  else if (o < 13 && r == 0)
    level = 13;  // reaching the ace exactly
  else
    level = 13 * (o / 13) + r;
  return level;
}

// ---- settlement ----

std::int32_t CPeMkTable::SettleScores(GameResultBase* base, std::int32_t, std::int32_t, std::int32_t* steps) {
  const std::int32_t v = BandOf(WholeResult(base)->card.nPoints).bankerSteps;
  const std::int32_t chairs = std::min(m_nChairCount, PEMK_CHAIR_SLOTS);
  std::int64_t sum = 0;
  for (std::int32_t c = 0; c < chairs; ++c) {
    steps[c] = IsSameTeam(m_nFirstChair, c) ? v : -v;
    sum += steps[c];
  }
  if (sum != 0) {
    KslLog("错误的记分错误，记分总和不为0!");
    for (std::int32_t c = 0; c < chairs; ++c) steps[c] = 0;
  }
  return 1;
}

std::int32_t CPeMkTable::OnResultHook(GameResultBase* base, std::int32_t, std::int32_t* scoreChanges,
                                      std::int32_t* silverChanges) {
  const std::int32_t chairs = std::min(m_nChairCount, PEMK_CHAIR_SLOTS);
  for (std::int32_t c = 0; c < chairs; ++c) {
    const std::int32_t step = base->nStep[c];
    scoreChanges[c] = Wrap32(static_cast<std::int64_t>(step) * m_nBaseScore);
    if (m_nBaseSilver != 0) silverChanges[c] = Wrap32(static_cast<std::int64_t>(step) * m_nBaseSilver);
  }
  return 0;
}

std::int32_t CPeMkTable::ChooseBanker(CardGameResult* result, std::int32_t, std::int32_t banker) {
  return result->nPoints < kBankerKeepsBelow ? GetPartnerChair(banker) : GetPrevChair(banker);
}

void CPeMkTable::ApplyResultToPlayers(GameResultBase* base, std::int32_t a) {
  CCardTable::ApplyResultToPlayers(base, a);
  if (m_nBoutCount < 1) return;
  const std::int32_t p = (m_nBoutCount - 1) % SCORE_HISTORY_GAMES;
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c) {
    const std::int32_t change = m_nBaseSilver != 0 ? base->nSilverDelta[c] : base->nScoreDelta[c];
    m_nScoreHistory[c][p] = change;
    m_nScoreTotal[c] = Wrap32(static_cast<std::int64_t>(m_nScoreTotal[c]) + change);
  }
}

// ---- match length ----

namespace {

bool EveryLevelBelow(const std::int32_t* levels, std::int32_t least) {
  for (std::int32_t c = 0; c < PEMK_CHAIR_SLOTS; ++c)
    if (levels[c] >= least) return false;
  return true;
}

}  // namespace

std::int32_t CPeMkTable::IsMatchOver() {
  const bool boutsDone = m_nLeastBout == 0 || m_nBoutCount >= m_nLeastBout;
  const bool rankDone = m_nLeastRank == 0 || !EveryLevelBelow(m_nMatchLevel, m_nLeastRank);
  return boutsDone && rankDone ? 1 : 0;
}

std::int32_t CPeMkTable::IsPlaying(std::int32_t, std::int32_t) {
  const bool boutsPending = m_nLeastBout != 0 && m_nBoutCount > 0 && m_nBoutCount < m_nLeastBout;
  const bool rankPending = m_nLeastRank != 0 && EveryLevelBelow(m_nMatchLevel, m_nLeastRank);
  if (boutsPending || rankPending) return 1;
  return (m_dwStatus & TS_PLAYING_GAME) ? 1 : 0;
}

std::int32_t CPeMkTable::IsGameIdle() {
  if (m_dwStatus & TS_PLAYING_GAME) return 0;
  if (m_nLeastBout != 0 && m_bMatchLatched == 1 && m_nBoutCount < m_nLeastBout) return 0;
  return m_nLeastRank == 0 || !EveryLevelBelow(m_nMatchLevel, m_nLeastRank) ? 1 : 0;
}

std::int32_t CPeMkTable::CheckTurnTimeout(std::int32_t chair, std::int32_t seconds) {
  const bool boutsPending = m_nLeastBout != 0 && m_nBoutCount > 0 && m_nBoutCount < m_nLeastBout;
  const bool rankPending = m_nLeastRank != 0 && EveryLevelBelow(m_nMatchLevel, m_nLeastRank);
  if (chair == GetCurrentChair() || boutsPending || rankPending ||
      ElapsedSince(m_dwTurnStartTick) <= static_cast<std::int64_t>(seconds) * 1000)
    return chair;
  return GetCurrentChair();
}
