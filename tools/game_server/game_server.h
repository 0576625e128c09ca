// GameServer: the local game-server stand-in. It listens on a loopback port
// (21548 by default), serves each client connection as a ServerSession,
// and runs all of its logic on one service thread: requests are dispatched
// there (RequestDispatcher), replies and notices are sent from there, and
// delayed actions are timed there.
//
// Tests script it: a request id can be given answers that replace the
// handler's once each, in order (a reply of their choice, a late reply, no
// reply, or the connection closed); notices of any size can be sent to a
// session; a session can be closed; what arrived can be counted, and kept
// for inspection when the configuration asks for it.
//
// No peer can stall it or make it hold without bound: every send is queued
// per session (a session whose queue overflows is closed and logged), a
// request may join to at most the message limit, and Stop returns within a
// second whatever the peers do.
//
// Sections: configuration / lifecycle / scripting and notices / what
// arrived / service thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ksl_channel_key.h"
#include "platform/ksl_limits.h"
#include "port/message_queue.h"
#include "port/socket.h"
#include "tools/game_server/misbehaviour.h"
#include "tools/game_server/request_dispatch.h"
#include "tools/game_server/round_settings.h"
#include "tools/game_server/server_session.h"
#include "tools/table/table_seating.h"

constexpr std::uint16_t KSL_GAME_SERVER_PORT = 21548;

class RoundTable;

struct GameServerConfig {
  std::uint16_t port = KSL_GAME_SERVER_PORT;  // 0 = any free port
  std::uint8_t channelKey[KSL_CHANNEL_KEY_SIZE];
  int versionMajor = 2;
  int versionMinor = 2;
  // The most one request may join to (see platform/ksl_limits.h).
  std::size_t messageLimit = KSL_DEFAULT_MESSAGE_LIMIT;
  // The most that may wait unsent per session: a few of the largest messages.
  std::size_t sendQueueLimit = 4 * KSL_DEFAULT_MESSAGE_LIMIT;
  // How many received requests Received() keeps (the latest); 0 = none.
  std::size_t keepReceived = 0;
  // The one table clients enter (the lobby stand-in's).
  LobbySeating table;
  // Whether the table plays rounds of the game (robots in the empty chairs),
  // and how.
  bool playRounds = true;
  RoundSettings round;
  // Notices (id, body) sent to each session once it has entered the table.
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> enterNotices;
  // What it does on purpose (misbehaviour.h): those at "connected" it
  // starts itself for each new session; the program starts the others at
  // their stages (Misbehave).
  std::vector<Misbehaviour> misbehaviours;

  GameServerConfig() { KslDefaultChannelKey(channelKey); }
};

// An answer that replaces the handler's for one request.
struct ScriptedAnswer {
  enum class Action {
    kReply,            // send `reply` (only when the client wants a response)
    kNoReply,          // send nothing
    kCloseConnection,  // close the session instead of answering
  };
  Action action = Action::kReply;
  Reply reply;
  std::uint32_t delayMs = 0;  // the reply (or the close) comes this late
};

struct ReceivedRequest {
  std::uint32_t sessionId = 0;
  std::uint32_t messageId = 0;
  bool responseWanted = false;
  std::vector<std::uint8_t> data;
};

class GameServer {
 public:
  explicit GameServer(const GameServerConfig& config = GameServerConfig());
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // ---- configuration (before Start) ----
  RequestDispatcher& dispatcher() { return dispatcher_; }

  // ---- lifecycle ----
  // Listens on 127.0.0.1 and starts the threads. False when the port
  // cannot be had.
  bool Start();
  // Closes every session and stops; what is still queued is freed.
  void Stop();
  bool Running() const { return running_.load(); }
  std::uint16_t port() const { return port_; }

  // ---- scripting and notices (from any thread) ----
  void Script(std::uint32_t requestId, const ScriptedAnswer& answer);
  // Queues a notice for a session (false when the server is not running).
  bool SendNotice(std::uint32_t sessionId, std::uint32_t noticeId, std::vector<std::uint8_t> data);
  // Queues a notice for every session that has entered the table; false
  // when the server is not running.
  bool SendNoticeToSeated(std::uint32_t noticeId, std::vector<std::uint8_t> data);
  bool CloseSession(std::uint32_t sessionId);

  // ---- what arrived (from any thread) ----
  std::vector<std::uint32_t> Sessions() const;
  // Waits until exactly `count` sessions are open.
  bool WaitForSessions(std::size_t count, std::uint32_t timeoutMs) const;
  // The latest requests kept (at most config.keepReceived), oldest first.
  std::vector<ReceivedRequest> Received() const;
  // Requests handled since the start, kept or not.
  std::size_t ReceivedCount() const;
  // Waits until at least `count` requests have arrived.
  bool WaitForReceived(std::size_t count, std::uint32_t timeoutMs) const;

  // ---- the table's rounds (from any thread) ----
  RoundState Round() const;
  // Waits until the round's state satisfies the test.
  bool WaitForRound(const std::function<bool(const RoundState&)>& test, std::uint32_t timeoutMs) const;
  // The deal of the next round (108 ids).
  bool ScriptDeal(std::vector<std::int32_t> deck);

  // ---- misbehaving on purpose (misbehaviour.cpp; from any thread) ----
  // Starts the misbehaviour towards every session there is now.
  bool Misbehave(const Misbehaviour& misbehaviour);

 private:
  using Task = std::function<void()>;
  using TimePoint = std::chrono::steady_clock::time_point;

  bool PostTask(Task task);
  void AcceptLoop();
  void ServiceLoop();
  // Service thread only.
  void OnAccepted(port::SocketHandle s);
  void OnNotify(KslPacketInfo* info, KslMessage* message);
  void HandleRequest(ServerSession& session, IncomingRequest request);
  void SendReply(std::uint32_t sessionId, const KslPacketInfo& info, const Reply& reply);
  // A send that failed (its queue is full, or the connection is gone)
  // closes the session.
  void SendFailed(std::uint32_t sessionId, const char* what, std::uint32_t id);
  // Queues a notice for one session (on the service thread).
  void SendToSession(std::uint32_t sessionId, std::uint32_t noticeId, const std::vector<std::uint8_t>& data);
  void DropSession(std::uint32_t sessionId);
  void After(std::uint32_t delayMs, Task task);
  // Like After, but a task of no delay also waits for the service loop.
  void Defer(std::uint32_t delayMs, Task task);
  class RoundLink;
  class QuitLink;
  void RunDueTimers();
  std::uint32_t MsUntilNextTimer() const;
  void PublishSessions();
  static void FreeQueued(const port::QueuedMessage& m);
  // Misbehaving (service thread).
  void MisbehaveTo(std::uint32_t sessionId, const Misbehaviour& misbehaviour);
  void MisbehaveOnConnect(std::uint32_t sessionId);
  void FloodTurn(std::uint32_t sessionId, MisbehaviourKind kind, TimePoint end, std::uint32_t sent);

  GameServerConfig config_;
  RequestDispatcher dispatcher_;
  std::uint16_t port_ = 0;
  std::atomic<bool> running_{false};

  port::SocketHandle listener_ = port::kInvalidSocket;
  port::WakeSignal stopAccepting_;
  std::thread acceptThread_;

  std::unique_ptr<port::MessageReceiver> service_;
  std::thread serviceThread_;
  // Service thread only.
  std::map<std::uint32_t, std::unique_ptr<ServerSession>> sessions_;
  std::multimap<TimePoint, Task> timers_;
  std::unique_ptr<RoundLink> roundLink_;
  std::unique_ptr<QuitLink> quitLink_;
  std::unique_ptr<RoundTable> round_;
  std::atomic<bool> quitting_{false};  // set by Stop; the service loop ends

  // Shared with the other threads.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::uint32_t, std::deque<ScriptedAnswer>> scripts_;
  std::vector<std::uint32_t> sessionIds_;
  std::deque<ReceivedRequest> received_;
  std::size_t receivedCount_ = 0;
  RoundState roundState_;
};
