/*
 * Runs the server on two threads: one accepts connections and posts their sockets, the other takes
 * messages from one queue and owns the sessions, the timers and the table. Other threads act on
 * that state by posting tasks, and read copies of it kept under `mutex_`, with `changed_` waking
 * those who wait. A request goes from the queue to a scripted answer if one is waiting, else to
 * the dispatcher, and its reply is sent from the same thread. Handlers are registered in the
 * constructor, where a later registration takes an id over from an earlier one.
 */
#include "tools/game_server/game_server.h"

#include "tools/game_server/chat_requests.h"
#include "tools/game_server/match_requests.h"
#include "tools/game_server/panel_requests.h"
#include "tools/game_server/quit_requests.h"
#include "tools/game_server/round_table.h"
#include "tools/game_server/table_requests.h"

#include "platform/ksl_log.h"

namespace {

constexpr std::uint32_t WM_SERVER_ACCEPTED = 0x8602;  // wParam: the accepted socket
// The message owns the task it points to. ServiceLoop frees it after running it, FreeQueued when
// the loop ended first, and PostTask when the post fails.
constexpr std::uint32_t WM_SERVER_TASK = 0x8603;      // lParam: a heap task
constexpr std::uint32_t WM_SERVER_QUIT = 0x8604;
constexpr std::uint32_t kIdleWaitMs = 1000;
constexpr int kBacklog = 16;
// Timed tasks run per turn of the service loop, so that a table of robots
// playing without delay cannot keep the loop from its messages.
constexpr int kTasksPerTurn = 256;

}  // namespace

// ===========================================================================
// Lifecycle
// ===========================================================================

// The table's way to the sessions and the service thread's timers.
class GameServer::RoundLink : public RoundOutput {
 public:
  explicit RoundLink(GameServer& server) : server_(server) {}
  void Notice(std::uint32_t sessionId, std::uint32_t noticeId, std::vector<std::uint8_t> data) override {
    // Sessions are found by id at each send, since the table may still name one that has been
    // dropped.
    auto it = server_.sessions_.find(sessionId);
    if (it == server_.sessions_.end()) return;
    if (!it->second->SendNotice(noticeId, data)) {
      // Closed once the table's step is over: the table may still be sending to it.
      server_.Defer(0, [this, sessionId, noticeId] { server_.SendFailed(sessionId, "notice", noticeId); });
    }
  }
  void After(std::uint32_t delayMs, std::function<void()> task) override { server_.Defer(delayMs, std::move(task)); }
  void Changed(const RoundState& state) override {
    std::lock_guard<std::mutex> lock(server_.mutex_);
    // The copy lets Round and WaitForRound look at the state from other threads without touching
    // the table, which belongs to the service thread.
    server_.roundState_ = state;
    server_.changed_.notify_all();
  }

 private:
  GameServer& server_;
};

// The quit requests' way to the sessions (service thread).
class GameServer::QuitLink : public QuitTable {
 public:
  explicit QuitLink(GameServer& server) : server_(server) {}
  bool RoundRunning() const override {
    std::lock_guard<std::mutex> lock(server_.mutex_);
    // A server that plays no rounds has no table object and so reports no running round.
    return server_.round_ && server_.roundState_.phase != RoundPhase::kWaitingStart;
  }
  std::size_t NoticeOtherPlayers(std::uint32_t exceptSession, std::uint32_t noticeId,
                                 const std::vector<std::uint8_t>& data) override {
    std::size_t sent = 0;
    for (auto& [id, session] : server_.sessions_) {
      const SessionSeat& seat = session->seat();
      // Players only: the session that asked, those that have not entered the table, onlookers and
      // those without a chair are passed over.
      if (id == exceptSession || seat.userId == 0 || seat.lookOn || seat.chairNo < 0) continue;
      Send(id, *session, noticeId, data);
      ++sent;
    }
    return sent;
  }
  bool NoticeUser(std::int32_t userId, std::uint32_t noticeId, const std::vector<std::uint8_t>& data) override {
    bool sent = false;
    for (auto& [id, session] : server_.sessions_) {
      // The search goes on after a match, so a user with two sessions gets the notice on both.
      if (session->seat().userId != userId) continue;
      Send(id, *session, noticeId, data);
      sent = true;
    }
    return sent;
  }

 private:
  // A failed send is closed from a timer because both callers are walking `sessions_`, and
  // DropSession would erase the entry under their iterator.
  void Send(std::uint32_t id, ServerSession& session, std::uint32_t noticeId, const std::vector<std::uint8_t>& data) {
    if (!session.SendNotice(noticeId, data))
      server_.Defer(0, [this, id, noticeId] { server_.SendFailed(id, "notice", noticeId); });
  }
  GameServer& server_;
};

GameServer::GameServer(const GameServerConfig& config) : config_(config) {
  RegisterPlatformRequests(dispatcher_, config_.versionMajor, config_.versionMinor);
  // Calls and card-view answers; a table that plays rounds answers the
  // latter itself (registered after, it takes the id).
  RegisterPanelRequests(dispatcher_, config_.table);
  SeatChanged entered, left;
  std::function<bool()> running;
  if (config_.playRounds) {
    // The link has to exist before the table that is given it. The header declares the two in the
    // same order, so the table is also destroyed first.
    roundLink_ = std::make_unique<RoundLink>(*this);
    round_ = std::make_unique<RoundTable>(config_.table, config_.round, *roundLink_);
    entered = [this](ServerSession& session) { round_->OnEntered(session.id(), session.seat()); };
    left = [this](ServerSession& session) { round_->OnLeft(session.id()); };
    running = [this] { return round_->state().phase != RoundPhase::kWaitingStart; };
  }
  if (!config_.enterNotices.empty()) {
    // The configured notices follow the enter reply.
    entered = [this, round = std::move(entered)](ServerSession& session) {
      if (round) round(session);
      const std::uint32_t id = session.id();
      // The task keeps the id and not the session, which may be dropped before the timer runs.
      // SendToSession looks it up again for each notice, so a failure at the first one leaves the
      // others merely logged.
      Defer(0, [this, id] {
        for (const auto& [noticeId, data] : config_.enterNotices) SendToSession(id, noticeId, data);
      });
    };
  }
  RegisterTableRequests(dispatcher_, config_.table, entered, left, running);
  RegisterMatchRequests(dispatcher_, config_.table);
  // The table's own requests take their ids from the handlers above (the
  // card-view answer, the match's wait).
  if (round_) RegisterRoundRequests(dispatcher_, *round_);
  quitLink_ = std::make_unique<QuitLink>(*this);
  RegisterQuitRequests(dispatcher_, config_.table, *quitLink_);
  RegisterClaimRequests(dispatcher_);
  // Sends to each session that entered the given table, the sender's own included, so a player
  // sees their line come back. Failures are deferred here too, as the loop is still walking
  // `sessions_`.
  RegisterChatRequests(dispatcher_, [this](std::int32_t tableNo, std::uint32_t noticeId,
                                           const std::vector<std::uint8_t>& data) {
    std::size_t sent = 0;
    for (auto& [id, session] : sessions_) {
      const SessionSeat& seat = session->seat();
      if (seat.userId == 0 || seat.tableNo != tableNo) continue;
      if (!session->SendNotice(noticeId, data))
        Defer(0, [this, id = id, noticeId] { SendFailed(id, "notice", noticeId); });
      ++sent;
    }
    return sent;
  });
}

// Stop joins both threads before the members go; destroying a thread that is still joinable would
// end the program.
GameServer::~GameServer() { Stop(); }

bool GameServer::Start() {
  if (running_) return true;
  listener_ = port::OpenTcpSocket();
  port::SocketAddress address = port::LoopbackAddress(config_.port);  // this machine only
  if (listener_ == port::kInvalidSocket || !port::BindSocket(listener_, address) ||
      !port::ListenSocket(listener_, kBacklog)) {
    KslLog("game server: cannot listen on port %d", static_cast<int>(config_.port));
    port::CloseSocket(listener_);
    listener_ = port::kInvalidSocket;
    return false;
  }
  // Read back from the socket, because with a configured port of 0 the system chooses the number.
  port_ = port::LocalPort(listener_);
  // Clearing both stop marks allows a new Start after a Stop. The scripts, the kept requests and
  // their count are not cleared and carry over. The receiver must be made before the threads,
  // since both use it at once.
  stopAccepting_.Reset();
  quitting_ = false;
  service_ = std::make_unique<port::MessageReceiver>();
  serviceThread_ = std::thread([this] { ServiceLoop(); });
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  // Set last: until now PostTask refuses, so tasks cannot be queued before Start has got this far.
  running_ = true;
  return true;
}

void GameServer::Stop() {
  if (!running_) return;
  // The accept thread ends first, so that the listener is not closed while being polled and no
  // further sockets are posted to a loop about to end.
  stopAccepting_.Set();
  acceptThread_.join();
  port::CloseSocket(listener_);
  listener_ = port::kInvalidSocket;
  quitting_ = true;  // the loop ends after the message in hand, whatever is still queued
  // Wakes the loop if it is waiting in Get; without it the flag might go unseen for up to
  // kIdleWaitMs.
  port::PostMessage(service_->handle(), WM_SERVER_QUIT, 0, 0);
  serviceThread_.join();
  running_ = false;
  // What the loop did not reach still owns packets, tasks or sockets, and is freed here after the
  // join. The receiver object itself stays, so a PostTask that passed its check just before still
  // has a handle to try.
  for (const port::QueuedMessage& m : service_->Close()) FreeQueued(m);  // later posts fail
  std::lock_guard<std::mutex> lock(mutex_);
  sessionIds_.clear();
  // Wakes those waiting for the session count to reach 0.
  changed_.notify_all();
}

void GameServer::FreeQueued(const port::QueuedMessage& m) {
  if (m.message == WM_KSL_NOTIFY) {
    KslFreeNotify(reinterpret_cast<KslPacketInfo*>(m.wParam), reinterpret_cast<KslMessage*>(m.lParam));
  } else if (m.message == WM_SERVER_TASK) {
    delete reinterpret_cast<Task*>(m.lParam);
  } else if (m.message == WM_SERVER_ACCEPTED) {
    port::CloseSocket(static_cast<port::SocketHandle>(m.wParam));
  }
}

void GameServer::AcceptLoop() {
  for (;;) {
    int found = port::PollSocket(listener_, true, false, &stopAccepting_, port::kInfinite);
    // Tested before readability, so a stop wins over a connection that arrives at the same moment.
    if (found & port::kPollWoken) return;
    if (!(found & port::kPollReadable)) continue;
    port::SocketHandle s = port::AcceptSocket(listener_, 0);
    if (s == port::kInvalidSocket) continue;
    // The socket belongs to the message once posted; if the post fails it is still this thread's
    // to close.
    if (!port::PostMessage(service_->handle(), WM_SERVER_ACCEPTED, static_cast<std::uintptr_t>(s), 0))
      port::CloseSocket(s);
  }
}

// ===========================================================================
// Scripting and notices
// ===========================================================================

bool GameServer::PostTask(Task task) {
  if (!running_) return false;
  auto* heap = new Task(std::move(task));
  if (port::PostMessage(service_->handle(), WM_SERVER_TASK, 0, reinterpret_cast<std::intptr_t>(heap))) return true;
  delete heap;
  return false;
}

// Takes effect at once, without passing through the queue, and works before Start as well. Two
// answers for one id serve the next two such requests; the third goes to the dispatcher again.
void GameServer::Script(std::uint32_t requestId, const ScriptedAnswer& answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[requestId].push_back(answer);
}

void GameServer::SendToSession(std::uint32_t sessionId, std::uint32_t noticeId, const std::vector<std::uint8_t>& data) {
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) {
    KslLog("game server: notice %u not sent, session %u is gone", noticeId, sessionId);
  } else if (!it->second->SendNotice(noticeId, data)) {
    SendFailed(sessionId, "notice", noticeId);
  }
}

bool GameServer::SendNotice(std::uint32_t sessionId, std::uint32_t noticeId, std::vector<std::uint8_t> data) {
  // True means the task was queued, not that the notice was sent: the session may be gone by the
  // time it runs, which is then only logged.
  return PostTask([this, sessionId, noticeId, data = std::move(data)] { SendToSession(sessionId, noticeId, data); });
}

bool GameServer::SendNoticeToSeated(std::uint32_t noticeId, std::vector<std::uint8_t> data) {
  return PostTask([this, noticeId, data = std::move(data)] {
    // The ids are gathered first because SendToSession drops a session whose send fails, which
    // would invalidate an iterator into `sessions_`.
    std::vector<std::uint32_t> seated;
    for (const auto& [id, session] : sessions_)
      if (session->seat().userId != 0) seated.push_back(id);
    for (std::uint32_t id : seated) SendToSession(id, noticeId, data);
  });
}

bool GameServer::CloseSession(std::uint32_t sessionId) {
  return PostTask([this, sessionId] { DropSession(sessionId); });
}

// ===========================================================================
// What arrived
// ===========================================================================

std::vector<std::uint32_t> GameServer::Sessions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessionIds_;
}

bool GameServer::WaitForSessions(std::size_t count, std::uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The count must match exactly: waiting for 1 while 2 are open lasts until one leaves or the
  // time runs out, which gives false.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sessionIds_.size() == count; });
}

std::vector<ReceivedRequest> GameServer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<ReceivedRequest>(received_.begin(), received_.end());
}

std::size_t GameServer::ReceivedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return receivedCount_;
}

bool GameServer::WaitForReceived(std::size_t count, std::uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Uses the running count and not the kept requests, whose number stops growing at
  // `keepReceived`.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return receivedCount_ >= count; });
}

RoundState GameServer::Round() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return roundState_;
}

bool GameServer::WaitForRound(const std::function<bool(const RoundState&)>& test, std::uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The test runs with `mutex_` held, so it must not call Round, Received or another method that
  // takes the lock: the mutex is not recursive.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return test(roundState_); });
}

bool GameServer::ScriptDeal(std::vector<std::int32_t> deck) {
  // The pointer is set only in the constructor, so other threads may test it; the table itself is
  // changed on the service thread.
  if (!round_) return false;
  return PostTask([this, deck = std::move(deck)] { round_->SetNextDeck(deck); });
}

// ===========================================================================
// Service thread
// ===========================================================================

void GameServer::ServiceLoop() {
  while (!quitting_) {
    port::QueuedMessage m;
    if (service_->Get(m, MsUntilNextTimer())) {
      switch (m.message) {
        case WM_SERVER_ACCEPTED:
          OnAccepted(static_cast<port::SocketHandle>(m.wParam));
          break;
        case WM_KSL_NOTIFY:
          OnNotify(reinterpret_cast<KslPacketInfo*>(m.wParam), reinterpret_cast<KslMessage*>(m.lParam));
          break;
        case WM_SESSION_REJECTED:
          DropSession(static_cast<std::uint32_t>(m.wParam));
          break;
        case WM_SERVER_TASK: {
          std::unique_ptr<Task> task(reinterpret_cast<Task*>(m.lParam));
          (*task)();
          break;
        }
        case WM_SERVER_QUIT:
          break;
        default:
          break;
      }
    }
    // Run after each message as well as after a wait that timed out, so a steady stream of
    // messages does not hold up the timers.
    RunDueTimers();
  }
  // Delayed replies and closes that are not yet due are discarded unrun. This happens on the
  // service thread, as its sessions and timers are used nowhere else.
  timers_.clear();
  sessions_.clear();  // each session closes its connection and worker; the table sends nothing more
}

void GameServer::OnAccepted(port::SocketHandle s) {
  auto session = std::make_unique<ServerSession>(config_.channelKey, service_->handle(), config_.messageLimit,
                                                 config_.sendQueueLimit);
  if (!session->Serve(s)) {
    KslLog("game server: an accepted connection could not be served");
    return;  // Serve closed the socket
  }
  std::uint32_t id = session->id();
  // Entered in the map and published before any misbehaviour starts, since that finds the session
  // by its id.
  sessions_[id] = std::move(session);
  PublishSessions();
  MisbehaveOnConnect(id);
}

void GameServer::OnNotify(KslPacketInfo* info, KslMessage* message) {
  // Both pointers get owners before the null test, so that each early return below still frees
  // whichever of them is set.
  KslPacketInfoPtr infoOwner(info);
  KslMessagePtr messageOwner(message);
  if (!info || !message) return;
  auto it = sessions_.find(info->tag);
  if (it == sessions_.end()) return;  // from a session already dropped
  if (info->requestId == 0) {
    // A connection event: the client closed the connection, or it broke
    // (a bad frame among them).
    DropSession(info->tag);
    return;
  }
  it->second->RequestTaken();
  IncomingRequest request;
  request.messageId = message->header.messageId;
  request.responseWanted = info->responseWanted != 0;
  // Body and packet info are copied because the originals are freed on return, while a scripted
  // reply may need the info much later. A message without a body leaves the data empty.
  if (message->data) request.data.assign(message->data, message->data + message->dataLength);
  request.info = *info;
  HandleRequest(*it->second, std::move(request));
}

void GameServer::HandleRequest(ServerSession& session, IncomingRequest request) {
  std::uint32_t sessionId = session.id();
  bool scripted = false;
  ScriptedAnswer answer;
  {
    // Counting, keeping and taking the script happen under one lock, so a woken waiter sees them
    // together. It is released before the dispatch, because handlers can reach RoundLink::Changed
    // or QuitLink::RoundRunning, which lock the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    ++receivedCount_;
    if (config_.keepReceived) {
      // With `keepReceived` at 3, the fourth request pushes out the first.
      if (received_.size() == config_.keepReceived) received_.pop_front();
      received_.push_back(ReceivedRequest{sessionId, request.messageId, request.responseWanted, request.data});
    }
    auto it = scripts_.find(request.messageId);
    // A used-up queue stays in the map, so finding the id is not enough.
    if (it != scripts_.end() && !it->second.empty()) {
      answer = it->second.front();
      it->second.pop_front();
      scripted = true;
    }
    changed_.notify_all();
  }

  if (!scripted) {
    std::optional<Reply> reply = dispatcher_.Dispatch(session, request);
    // Only a request that asks for a response gets one: an unasked
    // response is a protocol error at the client.
    if (reply && request.responseWanted) SendReply(sessionId, request.info, *reply);
    return;
  }
  switch (answer.action) {
    case ScriptedAnswer::Action::kNoReply:
      break;
    case ScriptedAnswer::Action::kCloseConnection:
      // With no delay this destroys the session within the call, so the `session` reference must
      // not be used afterwards, here or in OnNotify.
      After(answer.delayMs, [this, sessionId] { DropSession(sessionId); });
      break;
    case ScriptedAnswer::Action::kReply:
      if (!request.responseWanted) break;
      // Info and reply are captured by value, as this function has returned by the time a delayed
      // reply is sent.
      After(answer.delayMs, [this, sessionId, info = request.info, reply = answer.reply] {
        SendReply(sessionId, info, reply);
      });
      break;
  }
}

void GameServer::SendReply(std::uint32_t sessionId, const KslPacketInfo& info, const Reply& reply) {
  auto it = sessions_.find(sessionId);
  // A delayed reply may come due after its client has left, and is then dropped quietly.
  if (it == sessions_.end()) return;
  KslMessage response{};
  response.header.messageId = reply.code;
  response.dataLength = static_cast<std::uint32_t>(reply.data.size());
  response.data = const_cast<std::uint8_t*>(reply.data.data());  // read only
  if (!it->second->Respond(info, response, true)) SendFailed(sessionId, "reply", reply.code);
}

void GameServer::SendFailed(std::uint32_t sessionId, const char* what, std::uint32_t id) {
  KslLog("game server: %s %u to session %u not sent; session closed", what, id, sessionId);
  DropSession(sessionId);
}

void GameServer::DropSession(std::uint32_t sessionId) {
  auto it = sessions_.find(sessionId);
  // Dropping an id twice is harmless, which matters because several failed sends may each have
  // deferred a close for the same session.
  if (it == sessions_.end()) return;
  // Taken out of the map but kept alive to the end of the function, as its seat is still needed to
  // decide whether the table must be told.
  std::unique_ptr<ServerSession> session = std::move(it->second);
  sessions_.erase(it);  // first, so that the table sends it nothing more
  if (round_ && session->seat().userId != 0) round_->OnLeft(sessionId, true);
  PublishSessions();  // the session's destructor closes it
}

void GameServer::PublishSessions() {
  std::lock_guard<std::mutex> lock(mutex_);
  sessionIds_.clear();
  for (const auto& [id, session] : sessions_) sessionIds_.push_back(id);
  changed_.notify_all();
}

// Without a delay the task runs inside this call, so the caller must be ready for its effects, a
// dropped session among them. Use Defer where that would disturb a loop or a step of the table.
void GameServer::After(std::uint32_t delayMs, Task task) {
  if (delayMs == 0) {
    task();
    return;
  }
  timers_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(task));
}

void GameServer::Defer(std::uint32_t delayMs, Task task) {
  // Tasks with the same due time run in the order they were added, which a multimap keeps for
  // equal keys.
  timers_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(task));
}

void GameServer::RunDueTimers() {
  // If 300 tasks are due, 256 run now; the wait is then 0, and the other 44 follow after at most
  // one message.
  for (int run = 0; run < kTasksPerTurn && !timers_.empty() && timers_.begin()->first <= std::chrono::steady_clock::now();
       ++run) {
    // Moved out and erased before it runs, because the task may itself add timers, and one that is
    // due at once must not find this entry still at the front.
    Task task = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    task();
  }
}

std::uint32_t GameServer::MsUntilNextTimer() const {
  if (timers_.empty()) return kIdleWaitMs;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timers_.begin()->first -
                                                                    std::chrono::steady_clock::now());
  // A timer 2500 ms away gives 1000, one 40.7 ms away gives 40, and an overdue one gives 0. Waking
  // a little early does no harm: the timer is not yet due, and the loop waits again.
  return left.count() <= 0 ? 0 : static_cast<std::uint32_t>(std::min<long long>(left.count(), kIdleWaitMs));
}
