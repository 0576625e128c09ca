/*
 * Keeps the settings for one server channel, opens and closes it, and turns each request's outcome
 * into a result, a code and a user text. Key, proxy values, owner thread and client version are
 * only stored by their setters, so they must be in place before Connect or CheckVersion reads
 * them. Connect gets its socket directly or from the proxy object, and both ways use the same mode
 * and greeting. CheckVersion then runs over ProcoessRequest, which takes its time-out from a
 * table, leaves the waiting to the base class and passes the response data on to the caller.
 */
#include "platform/game_connection.h"

#include <cstring>

#include "platform/game_codes.h"
#include "platform/ksl_codec_flags.h"
#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/profile.h"
#include "port/wait_cursor.h"

namespace {

constexpr std::uint32_t kConnectSeconds = 10;
constexpr std::uint32_t kGreetingWaitMs = 10000;
constexpr std::uint32_t kAttachConnectSeconds = 5;  // not used for a socket that is already connected
// ReadSetting adds one byte to this for the terminating NUL.
constexpr std::size_t kSettingChars = 31;           // proxy host, user and password
// What may wait unsent: a few of the largest messages.
constexpr std::size_t kSendQueueMessages = 4;
// How long a closing connection lets its queued requests leave.
constexpr std::uint32_t kFlushWaitMs = 200;

struct ResponseText {
  std::uint32_t code;
  const char* text;
};

constexpr ResponseText kResponseTexts[] = {
    {RSP_OBJECT_NOT_FOUND, "对象不存在。"},
    {RSP_OBJECT_EXISTS, "对象已存在。"},
    {RSP_REQUEST_FAILED, "请求处理失败。"},
    {RSP_UNSUPPORTED, "不支持的请求。"},
    {RSP_AUTH_FAILED, "用户认证失败。"},
    {RSP_GAME_NOT_READY, "游戏还没有准备好,请稍候再旁观。"},
    {RSP_NO_LOOKER_SEAT, "没有空余的旁观位置。"},
    {RSP_210060, "进入游戏失败，请重新开始。"},
    {RSP_210070, "进入游戏失败，请重新开始。"},
    {RSP_210078, "进入游戏失败，请重新开始。"},
    {RSP_210535, "进入游戏失败，请重新开始。"},
};

struct RequestTimeout {
  std::uint32_t requestId;
  int seconds;
};

// Only requests that differ from the default wait are listed; a new id without an entry gets
// kDefaultTimeoutSeconds.
constexpr RequestTimeout kRequestTimeouts[] = {
    {REQ_ENTER_GAME, 30},        {REQ_ENTER_MATCH, 30},   {REQ_CLAIM_RELIEF, 30}, {REQ_CLAIM_RELIEF_EX, 30},
    {REQ_GET_RELIEF_CONFIG, 30}, {REQ_CHECK_VERSION, 15}, {REQ_QUERY_LEAVE, 5},
};
constexpr int kDefaultTimeoutSeconds = 10;

constexpr const char* kTextDisconnected = "与服务器连接断开。";
constexpr const char* kTextTimedOut = "请求处理超时。";
constexpr const char* kTextSendFailed = "请求发送失败。";

constexpr const char* kTextClientTooOld = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
constexpr const char* kTextServerUpdating = "服务正在更新中，请稍候再试。";
constexpr const char* kTextClientNeedsUpdate = "您的游戏程序需要更新。";
constexpr const char* kTextServerBusy = "服务器繁忙，请稍候再试。";

std::string ReadSetting(const char* key, const std::string& iniPath) {
  char value[kSettingChars + 1];
  port::GetProfileString("PROXY", key, "", value, sizeof value, iniPath);
  return value;
}

// Copies the bytes because the block need not be aligned for a word. There is no bounds check: the
// caller must know that at + 4 bytes exist.
std::uint32_t WordAt(const std::uint8_t* data, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, data + at, 4);
  return v;
}

}  // namespace

// ===========================================================================
// Settings
// ===========================================================================

CGameConnection::CGameConnection(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                                 std::uint32_t compressionFlags)
    : CKslSocket(key, keyBits, cipherFlags, compressionFlags, true, KSL_MAX_SEGMENT) {
  // Fills in the built-in key first, so SetChannelKey has a key even when no ini is ever loaded.
  KslDefaultChannelKey(channelKey_);
}

// A virtual call in a destructor stays in this class: an override of Disconnect in a derived class
// does not run here.
CGameConnection::~CGameConnection() { Disconnect(); }

int CGameConnection::SetChannelKey() {
  // The size is given in bits, hence the factor 8. Load the ini's key before this call, since the
  // codec is set from what channelKey_ holds now.
  return SetCodec(channelKey_, static_cast<int>(KSL_CHANNEL_KEY_SIZE * 8), KSL_CODEC_AES, 0);
}

bool CGameConnection::LoadChannelKey(const std::string& iniPath) { return KslLoadChannelKey(iniPath, channelKey_); }

void CGameConnection::LoadProxySettings(const std::string& iniPath) {
  // Numbers are stored unchecked; Connect tests the port's range when it is about to use the
  // proxy.
  useProxy_ = port::GetProfileInt("PROXY", "Need", 0, iniPath);
  proxyPort_ = port::GetProfileInt("PROXY", "Port", 1080, iniPath);
  proxyType_ = port::GetProfileInt("PROXY", "Sock", KSL_PROXY_SOCKS5, iniPath);
  proxyHost_ = ReadSetting("Host", iniPath);
  proxyUser_ = ReadSetting("User", iniPath);
  proxyPassword_ = ReadSetting("pwd", iniPath);
}

void CGameConnection::SetOwnerThread(port::MessageTarget thread) { ownerThread_ = thread; }

std::string CGameConnection::GetProxyHost() const { return proxyHost_; }

void CGameConnection::ApplyNetworkSettings(const KslNetworkSettings& settings) {
  SetNoticeLimits(settings.notices);
  SetLiveness(settings.liveness);
  // The queue's size is worked out once, from the message limit in force at this call.
  QueueSends(kSendQueueMessages * GetMessageLimit());
}

void CGameConnection::SetClientVersion(int major, int minor) {
  clientMajor_ = major;
  clientMinor_ = minor;
}

// ===========================================================================
// Connecting
// ===========================================================================

bool CGameConnection::Connect(const char* name, const char* host, std::uint16_t port, bool* proxyFailed) {
  port::WaitCursor wait;
  if (proxyFailed) *proxyFailed = false;
  // The old connection goes first, so a failed attempt leaves the client disconnected, not on its
  // former server.
  Disconnect();
  const char* target = host ? host : "";
  bool ok;
  if (useProxy_) {
    // Checked before the cast to 16 bits, which would otherwise turn 65616 into port 80 without
    // notice.
    if (proxyPort_ <= 0 || proxyPort_ > 0xFFFF) {
      KslLog("proxy port %d is not a port", proxyPort_);
      if (proxyFailed) *proxyFailed = true;
      return false;
    }
    // The user text is always given, so SOCKS5 and HTTP proxies are always
    // offered credentials (empty ones when the settings have none).
    if (!proxy_.ConnectWait(target, port, proxyType_, proxyHost_, static_cast<std::uint16_t>(proxyPort_),
                            proxyUser_.c_str(), proxyPassword_.c_str(), proxyWaitSeconds_)) {
      KslLog("connection through proxy %s:%d (type %d) failed, proxy error %d", proxyHost_.c_str(), proxyPort_,
             proxyType_, proxy_.GetLastProxyError());
      if (proxyFailed) *proxyFailed = true;
      return false;
    }
    // The socket object owns the connected socket from here on.
    ok = Attach(proxy_.Detach(), 0, ownerThread_, KSL_MODE_FIRST_MESSAGE, KSL_GREETING, KSL_GREETING_SIZE,
                kGreetingWaitMs, nullptr, 0, kAttachConnectSeconds);
  } else {
    ok = Create(target, port, kConnectSeconds, 0, ownerThread_, KSL_MODE_FIRST_MESSAGE, KSL_GREETING,
                KSL_GREETING_SIZE, kGreetingWaitMs);
  }
  // A failed attempt keeps the name, host and port of the last successful connection. If the proxy
  // worked but the greeting step failed, *proxyFailed is still false.
  if (ok) {
    port_ = port;
    name_ = name ? name : "";
    host_ = target;
  }
  return ok;
}

// Must bear being called with nothing open and more than once: Connect calls it before every
// attempt and the destructor calls it again.
void CGameConnection::Disconnect() {
  proxy_.Close();
  FlushSends(kFlushWaitMs);  // a request sent just before (the leave's notices) still leaves
  Close();
}

// ===========================================================================
// Requests
// ===========================================================================

int CGameConnection::GetRequestTimeout(std::uint32_t requestId) const {
  for (const RequestTimeout& t : kRequestTimeouts)
    if (t.requestId == requestId) return t.seconds;
  return kDefaultTimeoutSeconds;
}

void CGameConnection::GetResponseText(std::string& text, std::uint32_t code) const {
  for (const ResponseText& r : kResponseTexts) {
    if (r.code == code) {
      text = r.text;
      return;
    }
  }
}

// A return of 1 means an answer came, not that the server agreed: a reply of RSP_REQUEST_FAILED
// also returns 1, so callers must look at *responseCode.
int CGameConnection::ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength,
                                     const void* data, std::uint32_t* responseCode, std::uint8_t** responseData,
                                     int waitFlag) {
  port::WaitCursor wait;
  if (!IsConnected()) {
    if (responseCode) *responseCode = RSP_DISCONNECTED;
    text = kTextDisconnected;
    return 0;
  }
  KslPacketInfo info{GetSocket(), 0, static_cast<std::uint32_t>(waitFlag), 0, {0, 0}};
  KslMessage request{};
  request.header.messageId = requestId;
  // A length without data counts as 0, so the base class is never told to read from a null block.
  request.dataLength = data && dataLength ? *dataLength : 0;
  request.data = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(data));  // read only

  const int seconds = GetRequestTimeout(requestId);
  const std::uint32_t started = port::CurrentClock().TickCount();
  KslMessage response{};
  bool timedOut = false;
  if (!Request(&info, &request, &response, &timedOut, static_cast<std::uint32_t>(seconds) * 1000u, 0, 0, true)) {
    KslMessage_Free(&response);
    // The time-out is tested first, so it is reported as such even if the connection has ended by
    // now.
    if (timedOut) {
      if (responseCode) *responseCode = RSP_TIMEOUT;
      text = kTextTimedOut;
    } else if (HasEnded()) {
      if (responseCode) *responseCode = RSP_DISCONNECTED;
      text = kTextDisconnected;
    } else {
      // *responseCode is not written here and keeps the caller's value, which is why CheckVersion
      // starts its own at 0.
      text = kTextSendFailed;
    }
    return 0;
  }

  if (waitFlag == 1) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    std::uint32_t elapsed = port::CurrentClock().TickCount() - started;
    RecordRequestTime(elapsed);
  }

  // The same variable carried the request's length in, so a caller that reuses it must set it
  // again before the next request.
  if (dataLength) *dataLength = response.dataLength;
  if (responseCode) *responseCode = response.header.messageId;
  // A server text counts as a failure although a response came; the code tells the caller that the
  // text is the server's own.
  if (response.header.messageId == RSP_SERVER_TEXT) {
    // The data is a text; it need not end with a NUL inside the block.
    const char* chars = reinterpret_cast<const char*>(response.data);
    // Stops at the first NUL or at the block's end: the five bytes "ab", NUL, "xy" give 2.
    std::size_t n = response.data ? strnlen(chars, response.dataLength) : 0;
    text.assign(chars ? chars : "", n);
    KslMessage_Free(&response);
    if (dataLength) *dataLength = 0;
    if (responseData) *responseData = nullptr;
    return 0;
  }
  if (responseData) {
    *responseData = response.data;
  } else {
    // Nobody takes the block over, so it is freed here.
    KslMessage_FreeData(response.data);
  }
  GetResponseText(text, response.header.messageId);
  return 1;
}

// ===========================================================================
// Version check
// ===========================================================================

int CGameConnection::CheckVersion(std::string& text, int* serverMajor, int* serverMinor) {
  if (serverMajor) *serverMajor = 0;
  if (serverMinor) *serverMinor = 0;
  std::uint32_t length = 0;
  std::uint32_t code = 0;
  std::uint8_t* data = nullptr;
  int answered = ProcoessRequest(text, REQ_CHECK_VERSION, &length, nullptr, &code, &data, 1);
  // Two 4-byte words are read below, hence at least 8 bytes. Any other failure text, a time-out's
  // for example, is replaced by the busy text.
  if (!answered || length < 8 || !data) {
    // No usable reply; a server that explained itself in a text keeps it.
    if (answered || code != RSP_SERVER_TEXT) text = kTextServerBusy;
    KslMessage_FreeData(data);
    return 0;
  }
  int major = static_cast<int>(WordAt(data, 0));
  int minor = static_cast<int>(WordAt(data, 4));
  KslMessage_FreeData(data);
  if (major == clientMajor_ && minor == clientMinor_) return 1;
  // With a client at 3.5, a server at 4.0 gives "too old" and major 4, one at 3.4 or 2.9 gives
  // "updating" and two zeros, and one at 3.7 reaches the last branch and gives minor 7.
  if (major > clientMajor_) {
    text = kTextClientTooOld;
    if (serverMajor) *serverMajor = major;
  } else if (major < clientMajor_ || minor < clientMinor_) {
    text = kTextServerUpdating;
  } else {
    text = kTextClientNeedsUpdate;
    if (serverMinor) *serverMinor = minor;
  }
  return 0;
}

// The sums run on until ResetRequestStats: waits of 120 and 80 ms give count 2, total 200 and
// longest 120.
void CGameConnection::RecordRequestTime(std::uint32_t ms) {
  stats_.count += 1;
  stats_.totalMs += ms;
  if (ms > stats_.longestMs) stats_.longestMs = ms;
}
