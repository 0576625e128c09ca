#include "tools/game_server/match_records.h"

#include <cstdio>
#include <cstring>

#include "platform/platform_records.h"

namespace {

constexpr std::int32_t kRoomId = 1;
constexpr std::int32_t kNeededRankPoints = 100;  // the welcome line's goal
constexpr std::int32_t kRankPointsPerPlace = 10;  // the winner's gain; each place below gains less

template <typename Record>
void Append(std::vector<std::uint8_t>& out, const Record& record, std::size_t size = sizeof(Record)) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  out.insert(out.end(), p, p + size);
}

void PutWordAt(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The seating's record of a user of the table (the own user's too).
UserInfo TableUser(const LobbySeating& s, std::int32_t userId) {
  if (userId == s.userId) return OwnLobbyUser(s);
  for (const UserInfo& u : s.otherPlayers)
    if (u.userId == userId) return u;
  char name[32];
  std::snprintf(name, sizeof name, "robot %d", userId);
  return MakeLobbyUser(userId, -1, 0, name);
}

MatchPlayerRecord PlayerRecord(const LobbySeating& s, const MatchSeat& seat, std::int32_t place) {
  const UserInfo user = TableUser(s, seat.userId);
  MatchPlayerRecord r{};
  r.userId = user.userId;
  r.userFlags = user.userFlags;
  r.words[2] = user.imageId;
  std::memcpy(r.userName, user.userName, sizeof r.userName);
  r.userName[sizeof r.userName - 1] = 0;
  r.chairValue = place;  // the player's rank (no chair badge: the chair flag stays 0)
  r.matchScore = seat.score;
  r.matchSilver = user.silver;
  return r;
}

}  // namespace

std::int32_t MatchPlace(const MatchSeats& seats, std::size_t chair) {
  std::int32_t place = 1;
  for (const MatchSeat& other : seats)
    if (other.score > seats[chair].score) ++place;
  return place;
}

std::vector<std::uint8_t> BuildMatchWaitReply(const LobbySeating& s) {
  std::vector<std::uint8_t> out;
  const MatchPlayerRecord own = PlayerRecord(s, MatchSeat{s.userId, 0}, 1);
  Append(out, own, MATCH_WAIT_REPLY_SIZE - sizeof(MatchState));
  MatchState state{};
  state.stage = kMatchStageWaiting;
  Append(out, state);
  PutWordAt(out, 260 + 36, kNeededRankPoints);  // rank points the next rank needs
  return out;
}

std::vector<std::uint8_t> BuildMatchTable(const LobbySeating& s, const MatchSeats& seats) {
  MatchTableBlock block{};
  block.roomId = kRoomId;
  block.matchId = s.matchId;
  block.tableNo = s.tableNo;
  block.playerCount = static_cast<std::int32_t>(seats.size());
  block.eliminationRound = s.knockoutRound;
  std::vector<std::uint8_t> out;
  Append(out, block);
  for (std::size_t c = 0; c < seats.size(); ++c) Append(out, PlayerRecord(s, seats[c], MatchPlace(seats, c)));
  return out;
}

std::vector<std::uint8_t> BuildMatchRanking(const LobbySeating& s, const MatchSeats& seats) {
  // The head (the entry count at 4, the players still in the match at 12),
  // then an entry per player: user, score, silver, place, and its name at 32.
  const auto count = static_cast<std::int32_t>(seats.size());
  std::vector<std::uint8_t> out(24 + sizeof(MatchRankingEntry) * seats.size(), 0);
  PutWordAt(out, 4, count);
  PutWordAt(out, 12, count);
  for (std::size_t c = 0; c < seats.size(); ++c) {
    const std::size_t at = 24 + sizeof(MatchRankingEntry) * c;
    const UserInfo user = TableUser(s, seats[c].userId);
    PutWordAt(out, at, seats[c].userId);
    PutWordAt(out, at + 4, seats[c].score);
    PutWordAt(out, at + 8, user.silver);
    PutWordAt(out, at + 12, MatchPlace(seats, c));
    std::memcpy(out.data() + at + 32, user.userName, strnlen(user.userName, 31));  // the field's last byte stays 0
  }
  return out;
}

std::vector<std::uint8_t> BuildMatchEnded(const LobbySeating& s) {
  std::vector<std::uint8_t> out(MATCH_ENDED_SIZE, 0);
  PutWordAt(out, 0, s.matchId);
  return out;
}

std::vector<std::uint8_t> BuildMatchPlace(const MatchSeats& seats, std::int32_t userId) {
  std::vector<std::uint8_t> out(MATCH_PLACE_SIZE, 0);
  std::size_t chair = 0;
  while (chair < seats.size() && seats[chair].userId != userId) ++chair;
  if (chair == seats.size()) return {};
  const std::int32_t place = MatchPlace(seats, chair);
  const std::int32_t gained = kRankPointsPerPlace * (static_cast<std::int32_t>(seats.size()) + 1 - place) / 4;
  PutWordAt(out, 12, userId);
  PutWordAt(out, 16, 1);  // the result word the client keeps
  PutWordAt(out, 20, place);
  PutWordAt(out, 24, gained);
  PutWordAt(out, 180, 1);  // the new rank, its points and the next rank's
  PutWordAt(out, 184, gained);
  PutWordAt(out, 188, kNeededRankPoints);
  return out;
}
