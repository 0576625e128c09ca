// Leaving a table on the game-server stand-in: the leave question, a
// player's force-quit request to the other players and their answers, and
// the relief, reward and 201302 requests that come with a table. Each acts
// only for the session's seated user.
//
// The leave question breaks a running round (answer 210030) for a seated
// player; a force-quit request goes to the table's other clients as the
// quit-request notice; with no other client the robots answer at once: one
// refuses, or, where the table lets them (RobotsAgreeQuit), each agrees and
// the asking player gets the player-left notice with the agreement (211010),
// after which its leave request takes it from the table. An answer goes to
// the asking user as the quit-answer notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/game_server/request_dispatch.h"
#include "tools/table/table_seating.h"

// What the quit requests need of the server around them.
class QuitTable {
 public:
  virtual ~QuitTable() = default;
  // A round is being played (not waiting for its start).
  virtual bool RoundRunning() const = 0;
  // The notice to every seated player's session but the given one; the
  // number of sessions it went to.
  virtual std::size_t NoticeOtherPlayers(std::uint32_t exceptSession, std::uint32_t noticeId,
                                         const std::vector<std::uint8_t>& data) = 0;
  // The notice to the user's sessions; false when none is connected.
  virtual bool NoticeUser(std::int32_t userId, std::uint32_t noticeId, const std::vector<std::uint8_t>& data) = 0;
};

// The force-quit request: identity (16 bytes), a word, the reason (64).
constexpr std::size_t FORCE_QUIT_REQUEST_SIZE = 84;
// The quit answer: identity, the asking user, the agree flag.
constexpr std::size_t ANSWER_QUIT_REQUEST_SIZE = 40;
// The quit-answer notice: the answering user at 0, the asking one at 16,
// the agree flag at 20.
constexpr std::size_t QUIT_ANSWER_NOTICE_SIZE = 24;
constexpr std::size_t PLAYER_LEFT_NOTICE_SIZE = 36;
// What the stand-in grants: a relief claim, and the largest silver reward.
constexpr std::int32_t STAND_IN_RELIEF_AMOUNT = 2000;
constexpr std::int32_t STAND_IN_MAX_REWARD = 100000;

void RegisterQuitRequests(RequestDispatcher& dispatcher, const LobbySeating& seating, QuitTable& table);
void RegisterClaimRequests(RequestDispatcher& dispatcher);
