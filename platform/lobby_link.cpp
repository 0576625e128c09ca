/*
 * Carries the traffic between the game client and the lobby's window: posted messages, copy-data
 * records, and queries whose answers come back separately. RegisterGameWindow should run first,
 * because the window it stores is the sender of the later messages. QueryLobby blocks its caller
 * until OnQueryReply, running on another thread, finds the query by its token under queryLock_.
 * Opening a page may need such a query for its signature, after which a worker thread does the
 * opening. The link keeps references to the command line fields and the host, so both must outlive
 * it.
 */
#include "platform/lobby_link.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/ksl_log.h"
#include "port/open_url.h"
#include "port/text.h"
#include "port/url_transfer.h"

namespace {

constexpr std::size_t kUrlLimit = 1023;

}  // namespace

std::string UrlHost(const std::string& url) {
  if (!port::IsWebUrl(url)) return {};
  // The result of find is not checked; IsWebUrl has to guarantee that "://" is there.
  std::size_t start = url.find("://") + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return {};  // user information hides the real host
  std::size_t colon = authority.rfind(':');
  // Cuts a port, so HOST:8080 ends up as host. An authority with a bracket is kept whole, since
  // the colons of an IPv6 address are not port separators.
  if (colon != std::string::npos && authority.find(']') == std::string::npos) authority.resize(colon);
  for (char& c : authority)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return authority;
}

std::string PercentEncode(std::string_view text) { return port::PercentEncode(text); }

CLobbyLink::CLobbyLink(const LobbyCommandLine& line, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE],
                       LobbyLinkHost& host)
    : line_(line), host_(host) {
  std::memcpy(key_, key, sizeof key_);
}

// Workers use this object and its host, so they must have ended before the members go.
CLobbyLink::~CLobbyLink() { JoinUrlWorkers(); }

void CLobbyLink::AllowSignedHost(const std::string& host) {
  // Goes through UrlHost so that the stored name has the same form as the one BuildSignedUrl looks
  // up: lower case and without a port.
  std::string lower = UrlHost("http://" + host);
  if (!lower.empty()) signedHosts_.insert(lower);
}

void CLobbyLink::Guard(port::WindowChannelEndpoint& endpoint) const {
  // Only copy-data records whose type has an entry in LeastLength are tied to the lobby's window;
  // the predicate is false for other messages.
  endpoint.RequireSender(line_.lobbyWnd, [](const port::ChannelMessage& m) {
    return m.copyData && IsLobbyOnlyCopyData(m.message);
  });
}

bool CLobbyLink::LobbyWindowExists() const { return port::ChannelWindowExists(line_.lobbyWnd); }

// ---- notices and texts ----

void CLobbyLink::RegisterGameWindow(port::ChannelHandle window) {
  mainWindow_ = window;
  // Done before the early return because the communication thread needs its target without a lobby
  // too.
  host_.SetCommTarget(window);
  if (standAlone_ || !LobbyWindowExists()) return;
  if (matchMode_)
    port::PostChannelMessage(line_.lobbyWnd, window, WM_LOBBY_MATCH_WINDOW, window, line_.userId);
  else
    port::PostChannelMessage(line_.lobbyWnd, window, WM_LOBBY_GAME_WINDOW, window, line_.tableNo);
}

// value goes into the record in place of the stored window, while mainWindow_ remains the sender.
// Nothing is sent when a relaunch is pending.
void CLobbyLink::SendLobbyNotice(port::ChannelHandle value) {
  if (relaunchOnExit_ || standAlone_) return;
  LobbyNotice notice{};
  notice.mainWindow = value;
  notice.userId = line_.userId;
  notice.tableNo = line_.tableNo;
  notice.chairNo = line_.chairNo;
  notice.failedMajor = failedMajor_;
  notice.lookOn = line_.lookOn;
  notice.lostDuringGame = lostDuringGame_;
  notice.gameId = line_.gameId;
  notice.failedMinor = failedMinor_;
  if (!LobbyWindowExists()) return;
  port::SendChannelCopyData(line_.lobbyWnd, mainWindow_, lostDuringGame_ ? COPYDATA_GAME_NOTICE_EX : COPYDATA_GAME_NOTICE,
                            value, std::string_view(reinterpret_cast<const char*>(&notice), sizeof notice),
                            LOBBY_SEND_TIMEOUT_MS);
}

int CLobbyLink::SendTextToLobby(const std::string& text, std::int32_t code) {
  if (!LobbyWindowExists()) return 0;
  LobbyTextRecord record{};
  record.mainWindow = mainWindow_;
  record.userId = line_.userId;
  record.gameId = line_.gameId;
  record.lobbyValue = line_.lobbyValue;
  record.code = code;
  // Going through c_str() ends the text at its first zero byte. The zeroed record supplies the
  // terminator after the copied part.
  std::string_view shown(text.c_str());
  std::memcpy(record.text, shown.data(), port::GbkCutLength(shown, LOBBY_TEXT_MAX));
  std::vector<std::uint8_t> cipher = EncodeLobbyText(record, key_);
  port::SendChannelCopyData(line_.lobbyWnd, mainWindow_, COPYDATA_GAME_TEXT, mainWindow_,
                            std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()),
                            LOBBY_SEND_TIMEOUT_MS);
  // 1 means that the lobby's window existed, not that it took the text.
  return 1;
}

// ---- queries ----

std::string CLobbyLink::QueryLobby() {
  if (!LobbyWindowExists()) return {};
  host_.BeginWaitCursor();
  Query* query;
  {
    std::lock_guard<std::mutex> lock(queryLock_);
    // Each query has its own allocation, so the pointer stays valid while other threads add
    // queries and the vector grows.
    queries_.push_back(std::make_unique<Query>());
    query = queries_.back().get();
    query->token = nextToken_++;
    query->userId = line_.userId;
  }
  port::ChannelHandle replyTo = host_.QueryReplyWindow();
  if (replyTo == 0) replyTo = mainWindow_;
  std::string answer;
  // Posted without holding queryLock_, which OnQueryReply needs. An answer that arrives before the
  // wait begins is not lost, because the wait checks signalled first. If posting fails there is no
  // wait and the answer is empty.
  if (port::PostChannelMessage(line_.lobbyWnd, mainWindow_, WM_LOBBY_QUERY, replyTo, query->token)) {
    std::unique_lock<std::mutex> lock(queryLock_);
    if (queryAnswered_.wait_for(lock, std::chrono::milliseconds(LOBBY_QUERY_TIMEOUT_MS),
                                [&] { return query->signalled; }))
      answer = query->answer;
  }
  {
    std::lock_guard<std::mutex> lock(queryLock_);
    // From here on OnQueryReply skips this query, so a late answer changes nothing.
    query->waiting = false;
  }
  host_.EndWaitCursor();
  return answer;
}

void CLobbyLink::OnQueryReply(std::string_view data) {
  LobbyInbound in;
  LobbyQueryReply reply;
  if (!DecodeLobbyCopyData(COPYDATA_QUERY_REPLY, data, key_, in) || !ReadLobbyQueryReply(in, reply)) {
    KslLog("dropped a malformed query answer of %zu bytes", data.size());
    return;
  }
  std::lock_guard<std::mutex> lock(queryLock_);
  for (auto& query : queries_) {
    if (query->token != reply.token || !query->waiting) continue;
    // An answer for another user still releases the waiter, which then returns an empty text at
    // once instead of waiting for the timeout.
    if (query->userId == reply.userId) query->answer = reply.answer;
    query->signalled = true;
    // All waiters share one condition variable; each wakes, checks its own flag and goes back to
    // waiting if it is not set.
    queryAnswered_.notify_all();
    return;
  }
}

// ---- pages ----

std::string CLobbyLink::BuildSignedUrl(const std::string& url, bool sign) {
  if (!sign) return url;
  // Checked before the lobby is asked, so a foreign host gets no signature and costs no wait.
  if (!signedHosts_.count(UrlHost(url))) {
    KslLog("a signed address was asked for a host outside the platform; it is opened unsigned");
    return url;
  }
  char uid[32];
  std::snprintf(uid, sizeof uid, "uid=%d&sign=", line_.userId);
  // For user 42 and the answer a+b this gives uid=42&sign=a%2Bb. Without an answer the sign value
  // is left empty.
  std::string query = uid + PercentEncode(QueryLobby());
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

int CLobbyLink::PostToLobbyFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) const {
  port::ChannelHandle frame = port::FindChannelWindow(LOBBY_FRAME_CLASS);
  if (frame == 0) return 0;
  return port::PostChannelMessage(frame, mainWindow_, message, wParam, lParam) ? 1 : 0;
}

void CLobbyLink::OpenUrl(const std::string& url, bool sign) {
  host_.BeginWaitCursor();
  host_.ShowWaitText("正在打开" + url.substr(0, port::GbkCutLength(url, 32)) + "...", 15);
  // Runs on the calling thread and can block for the whole query timeout. QueryLobby then opens
  // and closes its own wait cursor inside this one, so the host must cope with nested pairs.
  std::string target = BuildSignedUrl(url, sign);
  target.resize(std::min(target.size(), kUrlLimit));
  host_.EndWaitCursor();
  std::lock_guard<std::mutex> lock(workerLock_);
  // The target is captured by value because the local is gone before the worker may run.
  urlWorkers_.emplace_back([this, target] {
    if (!port::OpenWebUrl(target)) KslLog("the page could not be opened");
    host_.UrlOpened();
  });
}

void CLobbyLink::JoinUrlWorkers() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(workerLock_);
    // The threads are moved out so that joining does not hold workerLock_ and block OpenUrl. Must
    // not be called from UrlOpened, which runs on a worker that would then join itself.
    workers.swap(urlWorkers_);
  }
  for (std::thread& worker : workers) worker.join();
}
