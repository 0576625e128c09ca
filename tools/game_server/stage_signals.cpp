/*
 * Turns successive snapshots of a table into text lines by comparing each with what the tracker
 * remembers. Update first finishes the round it knew, then tells settled rounds and the match,
 * then a new deal, and last the turns, bids, comings and goings. This order keeps a round's
 * closing lines ahead of the next deal's.
 */
#include "tools/game_server/stage_signals.h"

namespace {

constexpr std::int64_t kThrowsPerTrick = 4;

}  // namespace

std::vector<std::string> StageTracker::Update(const RoundState& state) {
  std::vector<std::string> lines;
  if (state.seated > 0 && !entered_) {
    entered_ = true;
    lines.push_back("entered");
  }
  // The round seen last is still the table's: its show and first trick.
  if (round_ > settled_ && state.rounds == round_ - 1) {
    const std::string round = std::to_string(round_);
    if (state.showChair >= 0 && state.showChair != shownChair_) {
      shownChair_ = state.showChair;
      lines.push_back("shown " + std::to_string(shownChair_) + " " + round);
    }
    if (!bankerTold_ && state.banker >= 0) {
      bankerTold_ = true;
      std::string line = "banker " + std::to_string(state.banker) + " " + round + " " + std::to_string(state.level);
      for (std::int32_t level : state.levels) line += " " + std::to_string(level);
      lines.push_back(line);
    }
    if (!trickTold_ && state.throws - throwsAtDeal_ >= kThrowsPerTrick) {
      trickTold_ = true;
      lines.push_back("trick " + round);
    }
  }
  while (state.rounds > settled_) lines.push_back("over " + std::to_string(++settled_));
  if (state.matchWaits > matchWaits_) {
    matchWaits_ = state.matchWaits;
    lines.push_back("waited " + std::to_string(state.rounds));
  }
  if (state.matchOver && !matchOver_) {
    matchOver_ = true;
    lines.push_back("match over");
  }
  // A new deal: the table left the wait for the start beyond the rounds
  // settled (its show may stand already).
  if (state.phase != RoundPhase::kWaitingStart && state.rounds + 1 > round_) {
    // With rounds 0 and round_ 0 this starts round 1; further states of that round compare 1 > 1
    // and add nothing. Once rounds is 1, 2 > 1 starts round 2.
    round_ = state.rounds + 1;
    // The first trick is measured from this count: with 52 throws here, it is told at 56.
    throwsAtDeal_ = state.throws;
    trickTold_ = false;
    bankerTold_ = false;
    shownChair_ = -1;
    lines.push_back("dealt " + std::to_string(round_));
    if (state.showChair >= 0) {
      shownChair_ = state.showChair;
      lines.push_back("shown " + std::to_string(shownChair_) + " " + std::to_string(round_));
    }
  }
  // What happens during the round dealt last.
  const std::string round = std::to_string(round_);
  // The throw count marks the turn: repeated updates at 9 throws tell it once, and the next throw
  // allows another line. A trick that has its four throws asks for nothing.
  if (state.clientTurn && state.trickThrows < kThrowsPerTrick && state.throws != followAt_) {
    followAt_ = state.throws;
    lines.push_back((state.trickThrows > 0 ? "follow " : "lead ") + std::to_string(state.turnChair) + " " + round);
  }
  if (state.clientBids > clientBids_) lines.push_back("bid " + std::to_string(state.bidChair) + " " + round);
  clientBids_ = state.clientBids;
  if (state.aways > aways_) lines.push_back("away " + std::to_string(state.awayChair) + " " + round);
  if (state.rejoins > rejoins_) lines.push_back("rejoined " + std::to_string(state.rejoinChair) + " " + round);
  if (state.lookIns > lookIns_) lines.push_back("looked in " + std::to_string(state.lookInChair) + " " + round);
  aways_ = state.aways, rejoins_ = state.rejoins, lookIns_ = state.lookIns;
  if (seated_ && state.seated <= 0) lines.push_back("left");
  seated_ = state.seated > 0;
  return lines;
}

// The name must be followed by a space or the end, so "over" matches "over 2" but not "overs". A
// line shorter than the name fails the compare before it is indexed.
bool StageTracker::IsStage(const std::string& line, const std::string& name) {
  return line.compare(0, name.size(), name) == 0 && (line.size() == name.size() || line[name.size()] == ' ');
}
