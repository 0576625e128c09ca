/*
 * Plays the lobby's side of the window messages between lobby and client. Handle turns an incoming
 * message into an Event, queues the answer if one is due, and Record stores the event for Events
 * and WaitFor. Answers are enciphered and sent by the one sender thread that Open starts and Close
 * joins. lock_ guards the events, the jobs and the client's window, and changed_ wakes both the
 * sender and those who wait for an event.
 */
#include "tools/lobby/lobby_stand_in.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/platform_tables.h"

namespace {

template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

RoomInfo SeatingRoom(const LobbySeating& s) {
  RoomInfo room{};
  room.roomId = 1;
  room.roomOptions = s.roomOptions;
  room.roomConfigs = s.roomConfigs;
  room.launchFlags = s.launchFlags;
  SetText(room.roomName, s.roomName);
  SetText(room.advertHost, s.advertHost);
  SetText(room.noticeServer, s.noticeServer);
  return room;
}

// The seating's users as the lobby describes them: the own user first (on
// its chair or among the lookers), each with its level's title.
void SeatingUsers(const LobbySeating& s, std::vector<UserInfo>& players, std::vector<UserInfo>& lookers) {
  players.clear();
  lookers = s.lookers;
  // The own user's table number is set here, while the others keep the one in their records.
  // Inserting at the front keeps the own user first in whichever list it belongs to.
  UserInfo own = OwnLobbyUser(s);
  own.tableNo = s.tableNo;
  (s.lookOn ? lookers : players).insert((s.lookOn ? lookers : players).begin(), own);
  players.insert(players.end(), s.otherPlayers.begin(), s.otherPlayers.end());
  for (std::vector<UserInfo>* users : {&players, &lookers})
    for (UserInfo& u : *users) SetText(u.levelTitle, LevelTitleOf(s, u.level));
}

}  // namespace

std::string BuildLaunchData(const LobbySeating& s) {
  const RoomInfo room = SeatingRoom(s);
  TableInfo table{};
  table.tableNo = s.tableNo;
  std::vector<UserInfo> players, lookers;
  SeatingUsers(s, players, lookers);
  return WriteLaunchData(room, table, players, lookers, s.levelTitles);
}

// Ids of 0 or less find nobody, even if a record holds such an id. The user is returned as a copy
// because the lists searched are local.
std::optional<UserInfo> FindLobbyUser(const LobbySeating& s, std::int32_t userId) {
  std::vector<UserInfo> players, lookers;
  SeatingUsers(s, players, lookers);
  for (const std::vector<UserInfo>* users : {&players, &lookers})
    for (const UserInfo& u : *users)
      if (userId > 0 && u.userId == userId) return u;
  return std::nullopt;
}

std::string BuildMatchLaunchData(const LobbySeating& s) {
  TableInfo table{};
  table.tableNo = s.tableNo;
  UserInfo own = OwnLobbyUser(s);
  own.chairNo = 0, own.lookOn = 0;  // a match client starts at chair 0
  own.tableNo = s.tableNo;
  MatchInfo match{};
  SetText(match.matchName, s.matchName);
  match.knockoutRound = s.knockoutRound;
  return WriteMatchLaunchData(SeatingRoom(s), table, own, match);
}

LobbyStandIn::LobbyStandIn(LobbySeating seating, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE])
    : seating_(std::move(seating)) {
  // The size comes from the member array: the parameter is a pointer despite its array form, and
  // sizeof on it would give the pointer's size.
  std::memcpy(key_, key, sizeof key_);
}

LobbyStandIn::~LobbyStandIn() { Close(); }

bool LobbyStandIn::Open() {
  // The window comes first, so a failure returns before there is a thread to join. Jobs queued
  // before the sender runs wait in jobs_.
  if (!endpoint_.Open([this](const port::ChannelMessage& m) { return Handle(m); }, LOBBY_FRAME_CLASS)) return false;
  stopping_ = false;
  sender_ = std::thread([this] { RunSender(); });
  return true;
}

void LobbyStandIn::Close() {
  // The endpoint closes before the sender is told to stop. Jobs still queued then are not sent,
  // since RunSender checks stopping_ first. The joinable test lets Close run twice, or without a
  // successful Open.
  endpoint_.Close();
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
    changed_.notify_all();
  }
  if (sender_.joinable()) sender_.join();
}

std::string LobbyStandIn::CommandLine() const {
  const LobbySeating& s = seating_;
  std::string fields[] = {
      std::to_string(s.gameId), s.serverAddress, std::to_string(s.lobbyValue), std::to_string(handle()), "0",
      std::to_string(s.userId), std::to_string(s.tableNo), std::to_string(s.chairNo), std::to_string(s.lookOn), "0",
      s.title, std::to_string(s.serverPort), std::to_string(s.roomOptions), std::to_string(s.roomConfigs),
      std::to_string(s.launchFlags),
  };
  std::string line;
  // fieldCount cuts the line short: 3 gives the game id, the server address and the lobby value
  // with two bars between them, and 0 gives an empty line.
  for (int i = 0; i < s.fieldCount && i < 15; ++i) line += (i ? "|" : "") + fields[i];
  return line;
}

void LobbyStandIn::SendToClient(std::uint32_t type, std::string plain) { SendTo(0, type, std::move(plain)); }

void LobbyStandIn::SendTo(port::ChannelHandle window, std::uint32_t type, std::string plain) {
  // A send may wait for the receiver up to its timeout. Done inside Handle, it would hold up the
  // client, which may itself be waiting for Handle's result. Data that cannot be enciphered is
  // dropped without a message.
  Queue([this, window, type, plain = std::move(plain)] {
    std::vector<std::uint8_t> cipher;
    if (!EncryptLobbyData(plain.size(), plain.data(), cipher, key_)) return;
    // Window 0 is looked up when the job runs, not when it is queued. clientWindow() takes lock_,
    // so jobs must run without it held.
    port::SendChannelCopyData(window ? window : clientWindow(), handle(), type, handle(),
                              std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()),
                              LOBBY_SEND_TIMEOUT_MS);
  });
}

// Returns 0 for a notice or text that cannot be decoded, and such a message is not recorded.
// Message numbers and copied-data types it does not know are recorded as kOther and answered with
// 1.
std::intptr_t LobbyStandIn::Handle(const port::ChannelMessage& m) {
  Event event;
  event.message = m.message;
  event.wParam = m.wParam;
  event.lParam = m.lParam;
  event.from = m.from;
  if (!m.copyData) {
    switch (m.message) {
      case WM_LOBBY_GAME_WINDOW:
      case WM_LOBBY_MATCH_WINDOW:
        event.kind = m.message == WM_LOBBY_GAME_WINDOW ? Event::kGameWindow : Event::kMatchWindow;
        {
          // The lock must end with this block, because SendToClient goes through Queue, which
          // takes the same non-recursive mutex.
          std::lock_guard<std::mutex> lock(lock_);
          clientWindow_ = static_cast<port::ChannelHandle>(m.wParam);
        }
        SendToClient(COPYDATA_LAUNCH, event.kind == Event::kMatchWindow ? BuildMatchLaunchData(seating_)
                                                                        : BuildLaunchData(seating_));
        break;
      case WM_LOBBY_RELAY: event.kind = Event::kRelay; break;
      case WM_LOBBY_SHOW_USER:
        // The lobby shows a user of its table by handing the record back.
        event.kind = Event::kShowUser;
        // wParam names the window to answer and lParam the user. An unknown user gets no answer,
        // yet the request is still recorded.
        if (const std::optional<UserInfo> user = FindLobbyUser(seating_, static_cast<std::int32_t>(m.lParam)))
          SendTo(static_cast<port::ChannelHandle>(m.wParam), COPYDATA_SHOW_PLAYER,
                 std::string(reinterpret_cast<const char*>(&*user), sizeof *user));
        break;
      case WM_LOBBY_QUERY: {
        event.kind = Event::kQuery;
        LobbyQueryReply reply{};
        reply.userId = seating_.userId;
        // The asker's lParam goes back as the token, cut to its low 32 bits.
        reply.token = static_cast<std::uint32_t>(m.lParam);
        std::snprintf(reply.answer, sizeof reply.answer, "%s", seating_.signAnswer.c_str());
        SendTo(static_cast<port::ChannelHandle>(m.wParam), COPYDATA_QUERY_REPLY,
               std::string(reinterpret_cast<const char*>(&reply), sizeof reply));
        break;
      }
      default: break;
    }
  } else if (m.message == COPYDATA_GAME_NOTICE || m.message == COPYDATA_GAME_NOTICE_EX) {
    if (!DecodeLobbyNotice(m.data, event.notice)) return 0;
    event.kind = Event::kNotice;
  } else if (m.message == COPYDATA_GAME_TEXT) {
    if (!DecodeLobbyText(m.data, key_, event.text)) return 0;
    event.kind = Event::kText;
  }
  Record(event);
  return 1;
}

void LobbyStandIn::Record(const Event& event) {
  // Called without the lock, so the sink may use Events() or clientWindow(). The event is not in
  // the list yet at that moment.
  if (sink_) sink_(event);
  std::lock_guard<std::mutex> lock(lock_);
  events_.push_back(event);
  changed_.notify_all();
}

void LobbyStandIn::Queue(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(lock_);
  jobs_.push_back(std::move(job));
  // The sender and the callers of WaitFor share this condition; waking just one could pick a
  // WaitFor caller and leave the job lying.
  changed_.notify_all();
}

void LobbyStandIn::RunSender() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(lock_);
      // The predicate also covers a job or a stop that came before the wait began. The job is then
      // moved out, so that it runs after the lock is released.
      changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

std::vector<LobbyStandIn::Event> LobbyStandIn::Events() {
  std::lock_guard<std::mutex> lock(lock_);
  return events_;
}

bool LobbyStandIn::WaitFor(Event::Kind kind, unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(lock_);
  // The whole history is searched, so an event that came before the call counts, and a second wait
  // for the same kind returns at once. On a timeout the result is false unless the event is there
  // by then.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (const Event& e : events_)
      if (e.kind == kind) return true;
    return false;
  });
}

port::ChannelHandle LobbyStandIn::clientWindow() {
  std::lock_guard<std::mutex> lock(lock_);
  return clientWindow_;
}

std::string LobbyStandIn::Describe(const Event& e) {
  // snprintf cuts a longer line, such as one with a long client text, to 699 characters and the
  // terminator.
  char line[700];
  switch (e.kind) {
    case Event::kGameWindow:
    case Event::kMatchWindow:
      std::snprintf(line, sizeof line, "%s window=%llu value=%lld", e.kind == Event::kGameWindow ? "game" : "match",
                    static_cast<unsigned long long>(e.wParam), static_cast<long long>(e.lParam));
      break;
    case Event::kRelay:
      std::snprintf(line, sizeof line, "relay value=%lld", static_cast<long long>(e.lParam));
      break;
    case Event::kShowUser:
      std::snprintf(line, sizeof line, "show user=%lld", static_cast<long long>(e.lParam));
      break;
    case Event::kQuery:
      std::snprintf(line, sizeof line, "query reply-to=%llu", static_cast<unsigned long long>(e.wParam));
      break;
    case Event::kNotice:
      std::snprintf(line, sizeof line, "notice type=%u window=%u user=%d table=%d chair=%d lost=%d game=%d",
                    e.message, e.notice.mainWindow, e.notice.userId, e.notice.tableNo, e.notice.chairNo,
                    e.notice.lostDuringGame, e.notice.gameId);
      break;
    case Event::kText:
      std::snprintf(line, sizeof line, "text user=%d game=%d value=%d code=%d text=%s", e.text.userId,
                    e.text.gameId, e.text.lobbyValue, e.text.code, e.text.text);
      break;
    default:
      std::snprintf(line, sizeof line, "other message=%u", e.message);
      break;
  }
  return line;
}
