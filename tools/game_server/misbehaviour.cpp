// The stand-in's misbehaviour: the options, the flood's notices, and the
// server's side (GameServer::Misbehave and the flood's turns, on the
// service thread).
#include "tools/game_server/misbehaviour.h"

#include <algorithm>
#include <cstdlib>

#include "platform/game_codes.h"
#include "platform/ksl_log.h"
#include "tools/game_server/chat_requests.h"
#include "tools/game_server/game_server.h"

namespace {

// Unlike the stages of --drop-at, these include "connected" and leave out "left".
constexpr const char* kStages[] = {MISBEHAVE_CONNECTED, "entered", "dealt", "shown", "trick", "over"};
constexpr std::uint32_t kMaxFloodSeconds = 3600;
// Notices queued per turn of the service loop, so that the flood never
// keeps the loop from the other sessions and its timers.
constexpr int kFloodNoticesPerTurn = 256;
// With 256 notices a turn, a pause of 1 ms caps a flood at about 256000 notices a second.
constexpr std::uint32_t kFloodTurnMs = 1;

// The options that name only the stage a misbehaviour starts at.
struct AtOption {
  const char* name;
  MisbehaviourKind kind;
};
// ParseMisbehaviourOption looks these up by name; their value is the stage alone, and seconds
// keeps its default.
constexpr AtOption kAtOptions[] = {{"--stall-at", MisbehaviourKind::kStall},
                                   {"--deaf-at", MisbehaviourKind::kDeaf},
                                   {"--garble-at", MisbehaviourKind::kGarble},
                                   {"--close-at", MisbehaviourKind::kClose}};

bool IsStageName(const std::string& name) { return std::find(std::begin(kStages), std::end(kStages), name) != std::end(kStages); }

void PutWordAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Returns 1 when the option was taken, 0 when it is none of these and the caller should try its
// own, and -1 when its value is bad. `out` grows only on 1. For example, "--flood" with
// "chat:5@dealt" adds a chat flood of 5 seconds that starts at "dealt".
int ParseMisbehaviourOption(const std::string& option, const std::string& value, std::vector<Misbehaviour>& out) {
  Misbehaviour m;
  if (option == "--flood") {
    // KIND:SECONDS[@STAGE]
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) return -1;
    const std::string kind = value.substr(0, colon);
    if (kind == "chat")
      m.kind = MisbehaviourKind::kFloodChat;
    else if (kind == "notice")
      m.kind = MisbehaviourKind::kFloodNotice;
    else
      return -1;
    std::string rest = value.substr(colon + 1);
    // Holds when the value has no @STAGE part.
    m.at = "entered";
    const std::size_t atSign = rest.find('@');
    if (atSign != std::string::npos) {
      m.at = rest.substr(atSign + 1);
      // The stage has to go before the number is read, since anything left after the digits is
      // refused below.
      rest.resize(atSign);
    }
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(rest.c_str(), &end, 10);
    // strtoul accepts a minus sign and wraps the value round, hence the look at the first
    // character. A number too big for it comes back as the largest unsigned long, which the upper
    // limit refuses.
    if (rest.empty() || !end || *end || rest[0] == '-' || seconds == 0 || seconds > kMaxFloodSeconds) return -1;
    m.seconds = static_cast<std::uint32_t>(seconds);
  } else {
    const auto it = std::find_if(std::begin(kAtOptions), std::end(kAtOptions),
                                 [&](const AtOption& o) { return option == o.name; });
    if (it == std::end(kAtOptions)) return 0;
    m.kind = it->kind;
    m.at = value;
  }
  // Checked for both forms, so a misspelt stage is refused at the start instead of silently never
  // being reached.
  if (!IsStageName(m.at)) return -1;
  out.push_back(m);
  return 1;
}

std::string FloodText(std::uint32_t n) { return "flood " + std::to_string(n); }

// The total lets the receiving end compare what was sent with what it got.
std::string FloodOverText(std::uint32_t sent) { return "flood over " + std::to_string(sent); }

std::uint32_t FloodNoticeId(MisbehaviourKind kind) {
  return kind == MisbehaviourKind::kFloodChat ? CHAT_LINE_NOTICE : RSP_SERVER_TEXT;
}

// A chat body has a fixed size, with the sender at 0, the line's kind at 8 and the rest zero. A
// text notice is just the text and its NUL, and ignores the sender.
std::vector<std::uint8_t> FloodNoticeBody(MisbehaviourKind kind, const std::string& text, std::int32_t sender) {
  if (kind == MisbehaviourKind::kFloodChat) {
    std::vector<std::uint8_t> body(CHAT_LINE_NOTICE_SIZE, 0);
    PutWordAt(body, 0, static_cast<std::uint32_t>(sender));
    PutWordAt(body, 8, static_cast<std::uint32_t>(CHAT_LINE_KIND_CHAT));
    // Long text is cut so that three bytes of the field remain for the line end.
    const std::string line = text.substr(0, CHAT_LINE_TEXT_SIZE - 3) + CHAT_LINE_END;
    std::copy(line.begin(), line.end(), body.begin() + CHAT_LINE_TEXT_AT);
    return body;
  }
  std::vector<std::uint8_t> body(text.begin(), text.end());
  body.push_back(0);
  return body;
}

// ===========================================================================
// The server's side (service thread)
// ===========================================================================

bool GameServer::Misbehave(const Misbehaviour& misbehaviour) {
  // The task runs later on the service thread, so it holds its own copy of the misbehaviour.
  return PostTask([this, misbehaviour] {
    // The ids are gathered first because acting on a session can drop it, which would upset a loop
    // running over sessions_ itself.
    std::vector<std::uint32_t> ids;
    for (const auto& [id, session] : sessions_) ids.push_back(id);
    for (std::uint32_t id : ids) MisbehaveTo(id, misbehaviour);
  });
}

// Takes an id rather than a session, so one that has gone in the meantime is simply passed over.
void GameServer::MisbehaveTo(std::uint32_t sessionId, const Misbehaviour& misbehaviour) {
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) return;
  ServerSession& session = *it->second;
  switch (misbehaviour.kind) {
    case MisbehaviourKind::kFloodChat:
    case MisbehaviourKind::kFloodNotice: {
      KslLog("game server: session %u flooded for %u s", sessionId, misbehaviour.seconds);
      // The end is fixed once and handed from turn to turn, so slow turns do not lengthen the
      // flood. The steady clock keeps changes of the system time out of it.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(misbehaviour.seconds);
      FloodTurn(sessionId, misbehaviour.kind, end, 0);
      break;
    }
    case MisbehaviourKind::kStall:
      if (!session.StallMidFrame()) SendFailed(sessionId, "half frame", 0);
      break;
    case MisbehaviourKind::kDeaf:
      session.StopReading();
      break;
    case MisbehaviourKind::kGarble:
      if (!session.SendBrokenFrame()) SendFailed(sessionId, "broken frame", 0);
      break;
    case MisbehaviourKind::kClose:
      KslLog("game server: session %u closed on purpose", sessionId);
      // `session` must not be used after this call.
      DropSession(sessionId);
      break;
  }
}

// The other stages are not handled here; main's WatchStages starts those through Misbehave.
void GameServer::MisbehaveOnConnect(std::uint32_t sessionId) {
  for (const Misbehaviour& m : config_.misbehaviours)
    if (m.at == MISBEHAVE_CONNECTED) MisbehaveTo(sessionId, m);
}

// One turn of a flood. All its state travels in the arguments, so several floods can run side by
// side, each with its own count. The session is looked up afresh each turn because it may have
// left since the last one, and then the flood ends without a word.
void GameServer::FloodTurn(std::uint32_t sessionId, MisbehaviourKind kind, TimePoint end, std::uint32_t sent) {
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) return;
  ServerSession& session = *it->second;
  const std::uint32_t id = FloodNoticeId(kind);
  // A player the client knows says the lines (the client shows no
  // stranger's): the table's first other player, else the session's own.
  const std::int32_t sender =
      config_.table.otherPlayers.empty() ? session.seat().userId : config_.table.otherPlayers.front().userId;
  // Tested before anything is queued, so the closing line is the flood's last notice. It goes out
  // however full the queue is.
  if (std::chrono::steady_clock::now() >= end) {
    if (!session.SendNotice(id, FloodNoticeBody(kind, FloodOverText(sent), sender)))
      SendFailed(sessionId, "notice", id);
    else
      KslLog("game server: session %u flood over, %u notices", sessionId, sent);
    return;
  }
  // As fast as the client takes them: the queue is kept half full.
  for (int n = 0; n < kFloodNoticesPerTurn && session.QueuedSendBytes() < config_.sendQueueLimit / 2; ++n) {
    // `sent` rises only after a success, so the texts run from "flood 1" without gaps, and the
    // closing count equals the last number. After a failure no further turn is set up.
    if (!session.SendNotice(id, FloodNoticeBody(kind, FloodText(sent + 1), sender))) {
      SendFailed(sessionId, "notice", id);
      return;
    }
    ++sent;
  }
  // Reached even when the queue was too full to add anything, so a slow client is tried again
  // until the end time. With --message-limit 1048576 main sets the queue limit to 4194304, and a
  // turn stops adding once 2097152 bytes are waiting.
  Defer(kFloodTurnMs, [this, sessionId, kind, end, sent] { FloodTurn(sessionId, kind, end, sent); });
}
