// RoundTable: the game-server stand-in's table of the game. It seats the
// clients that entered (players on their chairs, onlookers watching one),
// gives every chair without a client a robot (tools/robots), and plays whole
// rounds with the rules engine's server operations: the start, the deal,
// trump shows and passes (or, on a bidding table, bids and level-card calls),
// the bottom given to the banker and buried, the bottom pick of the show
// chair, every throw, the settlement and the step to the next round. Each
// client gets the notices and records of its own seat; a request is acted
// on only for the seat of the session it came on, in its phase, by the
// chair whose role it is, and is answered at once.
//
// A chair's client that stays silent past its clock (the engine's server
// ini times and a grace) is played by the robot for that step; a client
// that leaves hands its chair to a robot until it comes back, and one whose
// connection is lost mid-round keeps its chair's clocks until it comes back
// or the round ends (its robot acts for it when a clock runs out).
//
// In a match room (tools/table) the table deals on its own: once every
// client at the table has ended the match's wait (request 201221: after the
// match began, and after each round's result; the table is arranged again
// then), and it plays the match's rounds. A player that enters gets the match table and the match's begin;
// after each round the table gets the ranking, and after the last the end
// of the match and each player its result.
//
// It runs on the server's service thread only; RoundOutput carries its
// notices and timed steps, so tests and the fuzz target can drive it
// without sockets.
//
// Sections of the implementation: seats / requests / the round's phases /
// the match / robots and clocks / records for a seat.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/pemk_messages.h"
#include "rules/pemk_table.h"
#include "tools/game_server/match_records.h"
#include "tools/game_server/request_dispatch.h"
#include "tools/game_server/round_settings.h"
#include "tools/game_server/server_session.h"
#include "tools/robots/pemk_robot.h"
#include "tools/table/table_seating.h"

// The server side the table talks to.
class RoundOutput {
 public:
  virtual ~RoundOutput() = default;
  virtual void Notice(std::uint32_t sessionId, std::uint32_t noticeId, std::vector<std::uint8_t> data) = 0;
  // Runs the task later on the same thread (never from inside this call).
  virtual void After(std::uint32_t delayMs, std::function<void()> task) = 0;
  virtual void Changed(const RoundState& state) { (void)state; }
};

class RoundTable {
 public:
  static constexpr std::int32_t kRoomId = 1;
  static constexpr std::int32_t kBaseScore = 2;
  static constexpr std::uint32_t kMaxRelayed = 1024;  // payload bytes of a relayed message
  static constexpr std::size_t kMatchWaitSize = 16;   // request 201221: user, match, room, room word

  RoundTable(const LobbySeating& seating, const RoundSettings& settings, RoundOutput& output);
  ~RoundTable();
  RoundTable(const RoundTable&) = delete;
  RoundTable& operator=(const RoundTable&) = delete;

  // ---- seats ----
  void OnEntered(std::uint32_t sessionId, const SessionSeat& seat);
  // lost: the connection was lost (else the client left the table).
  void OnLeft(std::uint32_t sessionId, bool lost = false);

  // ---- requests ----
  // The request ids the table answers.
  static const std::vector<std::uint32_t>& RequestIds();
  // The reply to a request of the session's seat (a refusal is logged).
  Reply OnRequest(std::uint32_t sessionId, const SessionSeat& seat, std::uint32_t requestId,
                  const std::vector<std::uint8_t>& data);

  // ---- scripting ----
  void SetNextDeck(const std::vector<CardId>& deck) { settings_.deck = deck; }
  const RoundState& state() const { return state_; }
  CPeMkTable& table() { return *table_; }
  // The chair's user (a client's, or its robot's).
  std::int32_t UserOf(std::int32_t chair) const { return chairs_[static_cast<std::size_t>(chair)].userId; }

 private:
  struct Chair {
    std::int32_t userId = 0;
    std::uint32_t sessionId = 0;  // 0: played by its robot
    bool ready = false;
    bool acked = false;   // the deal or bury-phase message came
    bool passed = false;  // passed in the calling
    bool away = false;    // its client was lost mid-round: its clocks still run
    bool waited = false;  // a match client ended its wait for the next round
  };
  struct Onlooker {
    std::int32_t userId = 0;
    std::int32_t chair = -1;  // the chair it watches
    bool allowed = false;     // its player let it see the hand (this round)
  };
  struct Refusal {
    std::string reason;
  };
  using Result = std::optional<Refusal>;  // empty: accepted

  // Requests.
  Result Start(std::int32_t chair);
  Result Throw(std::int32_t chair, const std::vector<std::uint8_t>& data, std::uint32_t& code);
  Result GameMessage(std::uint32_t sessionId, const SessionSeat& seat, const std::vector<std::uint8_t>& data);
  Result Show(std::int32_t chair, const TrumpShowRecord& show);
  Result Pass(std::int32_t chair);
  Result Bury(std::int32_t chair, const CardId* cards);
  Result Pick(std::int32_t chair, const BottomPickRecord& pick);
  Result Decline(std::int32_t chair);
  Result Bid(std::int32_t chair, const BidRequest& bid);
  Result Call(std::int32_t chair, const CallRequest& call);
  Result AskView(const SessionSeat& seat);
  Result AnswerView(std::int32_t chair, std::int32_t askerId, bool allow);
  void Ack(std::int32_t chair);
  Result MatchWaitOver(std::int32_t chair);

  // The round's phases.
  void StartRound();
  void OpenCalling();
  void FinishCallingIfDone();
  void TrumpFixed();
  void OpenBury();
  void AfterBury();
  void EndPicking();
  void OpenThrowing();
  void EndRound();
  // The match.
  std::int32_t RoundLimit() const;  // rounds the table plays (0: no limit)
  MatchSeats MatchSeatsNow() const;
  bool ClientsAtTable() const;      // a player's client at one of the chairs
  bool AllClientsWaited() const;    // and at least one client is at the table
  void EndMatch();
  // A new phase: the step moves on, the clients' acknowledgements are
  // awaited anew, the actors are scheduled.
  void Enter(RoundPhase phase);
  // Tells the table (a notice without data), then enters the phase.
  void Open(RoundPhase phase, std::uint32_t noticeId);

  // Robots and clocks.
  void ScheduleActors();
  void Act(std::int32_t chair, bool robot);  // the chair's step by its robot
  void Later(std::uint32_t delayMs, std::function<void()> task);  // dropped when the step moved on
  std::uint32_t ClockMs(std::int32_t seconds) const;
  bool HasClient(std::int32_t chair) const { return chairs_[static_cast<std::size_t>(chair)].sessionId != 0; }
  // A client plays the chair, or is away from it mid-round.
  bool Played(std::int32_t chair) const {
    const Chair& c = chairs_[static_cast<std::size_t>(chair)];
    return c.sessionId != 0 || c.away;
  }
  bool AllClientsAcked() const;

  // Records for a seat, and sending.
  RequestHead Head(std::int32_t chair) const;
  std::vector<std::uint8_t> PlayDataFor(std::int32_t chair, bool onlooker);
  std::vector<std::uint8_t> TableDataFor(std::int32_t chair, bool onlooker);
  std::vector<std::uint8_t> CardListFor(std::int32_t chair);
  std::vector<std::uint8_t> ShowFor(std::int32_t receiver) const;
  void SendAllowView(std::uint32_t sessionId, const Onlooker& onlooker);
  void RefreshViews(std::int32_t chair);
  // Every session at the table; fn(sessionId, chair, onlooker).
  void ForEachSession(const std::function<void(std::uint32_t, std::int32_t, bool)>& fn) const;
  // To every session of the table but `exceptSession` (0: none).
  void Broadcast(std::uint32_t noticeId, const std::vector<std::uint8_t>& data, std::uint32_t exceptSession = 0);
  void Relay(std::uint32_t fromUser, std::uint32_t inner, const std::uint8_t* payload, std::size_t n,
             std::uint32_t exceptSession);
  void Publish();

  LobbySeating seating_;
  RoundSettings settings_;
  bool match_ = false;
  std::array<std::int32_t, PEMK_CHAIRS> matchScores_{};
  bool matchEndAfterWait_ = false;  // the last round's result is out, its hold not over
  RoundOutput& out_;
  std::unique_ptr<CPeMkTable> table_;
  PeMkRobot robot_;
  std::array<Chair, PEMK_CHAIRS> chairs_{};
  std::map<std::uint32_t, Onlooker> onlookers_;
  RoundState state_;
  std::uint64_t step_ = 0;  // moves on with every step of the round; stale timers see it
  TrumpShowRecord standing_{};
  std::int32_t showChair_ = -1;
  std::int32_t pickChair_ = -1;
  bool picked_ = false;
  bool trickEnded_ = false;  // the last throw completed a trick
  std::int32_t tricksDone_ = 0;  // complete tricks of the round
  std::shared_ptr<bool> alive_;  // timers of a destroyed table do nothing
  LevelNameMap levelNames_;      // the seating's level titles, for the results
};

// Registers the table's requests with the dispatcher.
void RegisterRoundRequests(RequestDispatcher& dispatcher, RoundTable& table);
