/*
 * Runs one proxy operation as a small state machine over byte vectors. SetProxy fixes the protocol
 * and credentials, Begin stores the target at step 0, and BuildRequest yields the first request
 * and moves to step 1. From there the caller reads up to Wanted() bytes and hands them to Consume,
 * which collects them and passes a complete SOCKS reply, or the HTTP head so far, to the
 * protocol's own check. The Outcome tells the caller what to do next; the step and the expected
 * length carry the state between calls. Success resets the machine, while a failure leaves it
 * running until the caller resets it.
 */
#include "platform/ksl_proxy_handshake.h"

#include <cstdio>
#include <cstring>

#include "platform/ksl_base64.h"
#include "port/socket.h"

namespace {

constexpr std::uint8_t kSocks4Version = 4;
constexpr std::uint8_t kSocks4Granted = 90;
constexpr std::uint8_t kSocks5Version = 5;
constexpr std::uint8_t kSocks5MethodNone = 0;
constexpr std::uint8_t kSocks5MethodUserPass = 2;
constexpr std::uint8_t kSocks5NoAcceptableMethod = 0xFF;
constexpr std::uint8_t kSocks5AuthVersion = 1;
constexpr std::uint8_t kSocks5AddressIPv4 = 1;
constexpr std::uint8_t kSocks5AddressName = 3;
constexpr std::size_t kSocks4ReplyLength = 8;
constexpr std::size_t kSocks5ReplyHead = 5;
constexpr std::size_t kSocks5IPv4ReplyLength = 10;

// Copies the bytes as they lie in memory, so the value must already be in network order: port 80
// goes out as 00 50 on any host.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t networkOrder) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&networkOrder);
  out.insert(out.end(), p, p + 2);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t networkOrder) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&networkOrder);
  out.insert(out.end(), p, p + 4);
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Uses memcpy because the offset need not be aligned. The value stays in network order, and the
// caller must have checked that four bytes are there.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// A name that travels inside a request must not change the request's
// layout: no NUL (SOCKS4a), no control character or blank (HTTP lines).
bool IsPlainHostName(const std::string& host) {
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and fail the
  // test. An empty name passes, so callers test for that themselves.
  for (unsigned char c : host)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// The target as the HTTP request names it.
std::string HttpHost(const KslProxyTarget& target) {
  // The name wins even when an address is known, so the proxy resolves it itself. An empty result
  // makes BuildRequest fail.
  if (!target.host.empty()) return target.host;
  if (target.address == 0) return "";
  return port::FormatIpv4(port::NetworkToHost32(target.address));
}

}  // namespace

void CProxyHandshake::SetProxy(int type, bool useCredentials, const std::string& user, const std::string& password) {
  type_ = type;
  useCredentials_ = useCredentials;
  user_ = user;
  password_ = password;
}

// Type, credentials and target stay, so another operation can begin without a new SetProxy.
void CProxyHandshake::Reset() {
  operation_ = KSL_PROXY_OP_NONE;
  step_ = 0;
  reply_.clear();
  expected_ = 0;
  httpReply_.clear();
  httpStatusChecked_ = false;
}

void CProxyHandshake::ExpectReply(std::size_t n) {
  reply_.clear();
  expected_ = n;
}

void CProxyHandshake::Begin(int operation, const KslProxyTarget& target) {
  Reset();
  operation_ = operation;
  target_ = target;
}

// Works once per Begin, as it needs step 0. After false the step is still 0 and the vector may
// hold half a request, which must not be sent.
bool CProxyHandshake::BuildRequest(std::vector<std::uint8_t>& request) {
  request.clear();
  if (!Running() || step_ != 0) return false;
  const KslProxyTarget& target = target_;
  std::uint8_t command = operation_ == KSL_PROXY_OP_LISTEN ? 2 : 1;
  switch (type_) {
    case KSL_PROXY_SOCKS4:
    case KSL_PROXY_SOCKS4A:
      request = {kSocks4Version, command};
      PutU16(request, target.port);
      if (target.address != 0) {
        PutU32(request, target.address);
        request.push_back(0);  // empty user id
      } else {
        // The name form: address 0.0.0.1, the empty user id, the name.
        if (target.host.empty() || !IsPlainHostName(target.host)) return false;
        request.insert(request.end(), {0, 0, 0, 1, 0});
        PutText(request, target.host);
        request.push_back(0);
      }
      ExpectReply(kSocks4ReplyLength);
      break;
    case KSL_PROXY_SOCKS5:
      // The second byte counts the methods that follow. With credentials both methods are offered,
      // and the proxy's choice decides whether they are sent at all.
      if (useCredentials_)
        request = {kSocks5Version, 2, kSocks5MethodUserPass, kSocks5MethodNone};
      else
        request = {kSocks5Version, 1, kSocks5MethodNone};
      ExpectReply(2);
      break;
    case KSL_PROXY_HTTP: {
      std::string host = HttpHost(target_);
      if (host.empty() || !IsPlainHostName(host)) return false;
      char line[400];
      std::snprintf(line, sizeof line, "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n", host.c_str(), port::NetworkToHost16(target.port),
                    host.c_str(), port::NetworkToHost16(target.port));
      std::string text = line;
      if (useCredentials_) {
        // Standard one-line Base64: a header value must not break its line.
        std::string pair = user_ + ":" + password_;
        std::string b = KslBase64Line(pair.data(), pair.size());
        text += "Authorization: Basic " + b + "\r\n";
        text += "Proxy-Authorization: Basic " + b + "\r\n";
      }
      text += "\r\n";
      // No ExpectReply here: the length of an HTTP head is unknown until its blank line arrives,
      // so Wanted and ConsumeHttp work without expected_.
      PutText(request, text);
      break;
    }
    default:
      return false;
  }
  step_ = 1;
  return true;
}

std::size_t CProxyHandshake::Wanted() const {
  if (!Running() || step_ == 0) return 0;
  if (type_ == KSL_PROXY_HTTP) return 1;
  // With 3 of 8 bytes in hand this gives 5. The comparison keeps the unsigned subtraction from
  // wrapping.
  return expected_ > reply_.size() ? expected_ - reply_.size() : 0;
}

int CProxyHandshake::ReceiveErrorCode() const {
  // Step 2 of SOCKS5 waits for the answer to the credentials, so a connection lost there counts as
  // a refusal. The type is tested too because a SOCKS4 bind also has a step 2.
  return type_ == KSL_PROXY_SOCKS5 && step_ == 2 ? KSL_PROXY_ERROR_SOCKS5_AUTH : KSL_PROXY_ERROR_REQUEST;
}

// Leaves the operation in place, so the socket can still read which one failed before it resets.
CProxyHandshake::Outcome CProxyHandshake::Fail(int error) {
  Outcome o;
  o.kind = Outcome::kFailed;
  o.error = error;
  return o;
}

CProxyHandshake::Outcome CProxyHandshake::Consume(const std::uint8_t* bytes, std::size_t n) {
  if (!Running() || step_ == 0) return Fail(KSL_PROXY_ERROR_REQUEST);  // data before the request went out
  if (n == 0) return Outcome{};
  if (type_ == KSL_PROXY_HTTP) {
    httpReply_.append(reinterpret_cast<const char*>(bytes), n);
    return ConsumeHttp();
  }
  // Wanted() must be read before the insert, since it shrinks as reply_ grows.
  std::size_t take = std::min(n, Wanted());
  reply_.insert(reply_.end(), bytes, bytes + take);
  if (take < n) return Fail(KSL_PROXY_ERROR_REQUEST);  // more than the reply can hold
  return type_ == KSL_PROXY_SOCKS5 ? ConsumeSocks5() : ConsumeSocks4();
}

CProxyHandshake::Outcome CProxyHandshake::Finish(Outcome::Kind kind) {
  Outcome o;
  o.kind = kind;
  Reset();
  return o;
}

CProxyHandshake::Outcome CProxyHandshake::Listening(std::size_t addressAt, std::size_t portAt, int nextStep,
                                                    std::size_t nextReply) {
  Outcome o;
  o.kind = Outcome::kListening;
  // Both values must be read before ExpectReply clears the reply.
  o.boundAddress = U32At(reply_, addressAt);
  o.boundPort = U16At(reply_, portAt);
  step_ = nextStep;
  ExpectReply(nextReply);
  return o;
}

CProxyHandshake::Outcome CProxyHandshake::ConsumeSocks4() {
  if (reply_.size() < expected_) return Outcome{};
  if (reply_[0] != 0 || reply_[1] != kSocks4Granted) return Fail(KSL_PROXY_ERROR_REQUEST);
  if (operation_ != KSL_PROXY_OP_LISTEN) return Finish(Outcome::kConnected);
  // A SOCKS4 reply holds the port at byte 2 and the address at byte 4. Step 2 then waits for a
  // second reply of the same length, which reports the peer.
  if (step_ == 1) return Listening(4, 2, 2, kSocks4ReplyLength);
  return Finish(Outcome::kAccepted);
}

bool CProxyHandshake::BuildSocks5Auth(std::vector<std::uint8_t>& out) const {
  // Each length travels in one byte, so 255 is the most it can state. User "ab" and password "xyz"
  // give 01 02 a b 03 x y z.
  if (user_.size() > 255 || password_.size() > 255) return false;
  out = {kSocks5AuthVersion, static_cast<std::uint8_t>(user_.size())};
  PutText(out, user_);
  out.push_back(static_cast<std::uint8_t>(password_.size()));
  PutText(out, password_);
  return true;
}

bool CProxyHandshake::BuildSocks5Request(std::vector<std::uint8_t>& out) const {
  std::uint8_t command = operation_ == KSL_PROXY_OP_LISTEN ? 2 : 1;
  out = {kSocks5Version, command, 0};
  if (target_.address != 0) {
    out.push_back(kSocks5AddressIPv4);
    PutU32(out, target_.address);
  } else {
    // The name is preceded by its length, so it needs no terminator, but it must fit that one
    // byte.
    if (target_.host.empty() || target_.host.size() > 255) return false;
    out.push_back(kSocks5AddressName);
    out.push_back(static_cast<std::uint8_t>(target_.host.size()));
    PutText(out, target_.host);
  }
  PutU16(out, target_.port);
  return true;
}

CProxyHandshake::Outcome CProxyHandshake::ConsumeSocks5() {
  if (reply_.size() < expected_) return Outcome{};
  Outcome o;
  switch (step_) {
    case 1: {  // method choice
      if (reply_[0] != kSocks5Version || reply_[1] == kSocks5NoAcceptableMethod)
        return Fail(KSL_PROXY_ERROR_SOCKS5_VERSION);
      if (reply_[1] == kSocks5MethodNone) {
        // The first SOCKS5 message does not name the target, so a target that cannot be encoded is
        // only found here or after the credentials.
        if (!BuildSocks5Request(o.send)) return Fail(KSL_PROXY_ERROR_REQUEST);
        step_ = 3;
        ExpectReply(kSocks5ReplyHead);
      } else if (reply_[1] == kSocks5MethodUserPass) {
        // The proxy chose a method that was not offered.
        if (!useCredentials_) return Fail(KSL_PROXY_ERROR_SOCKS5_NO_USER);
        if (!BuildSocks5Auth(o.send)) return Fail(KSL_PROXY_ERROR_REQUEST);
        step_ = 2;
        ExpectReply(2);
      } else {
        return Fail(KSL_PROXY_ERROR_SOCKS5_METHOD);
      }
      o.kind = Outcome::kSend;
      return o;
    }
    case 2:  // username and password answer
      if (reply_[1] != 0) return Fail(KSL_PROXY_ERROR_SOCKS5_AUTH);
      if (!BuildSocks5Request(o.send)) return Fail(KSL_PROXY_ERROR_REQUEST);
      step_ = 3;
      ExpectReply(kSocks5ReplyHead);
      o.kind = Outcome::kSend;
      return o;
    case 3:
      if (reply_[0] != kSocks5Version || reply_[1] != 0) return Fail(KSL_PROXY_ERROR_REQUEST);
      // True once per reply, as the new length is at least 7. A name reply has 5 head bytes, the
      // name and 2 port bytes: a 9-byte name makes 16, so Wanted() then asks for 11 more.
      if (expected_ == kSocks5ReplyHead) {
        // The head tells the whole length: an IPv4 address, else a name
        // whose length byte is the fifth.
        expected_ = reply_[3] == kSocks5AddressIPv4 ? kSocks5IPv4ReplyLength : reply_[4] + 7u;
        if (reply_.size() < expected_) return Outcome{};
      }
      if (operation_ == KSL_PROXY_OP_LISTEN) return Listening(4, 8, 4, kSocks5IPv4ReplyLength);
      return Finish(Outcome::kConnected);
    case 4:  // second bind reply
      if (reply_[1] != 0) return Fail(KSL_PROXY_ERROR_REQUEST);
      return Finish(Outcome::kAccepted);
    default:
      return Fail(KSL_PROXY_ERROR_REQUEST);
  }
}

CProxyHandshake::Outcome CProxyHandshake::ConsumeHttp() {
  static constexpr char kPrefix[] = "HTTP/";
  std::size_t n = httpReply_.size();
  // Looks at the newest byte only, which suffices because the head arrives one byte at a time; a
  // wrong byte is refused at once. Consume returns early on empty input, so n is at least 1.
  if (n <= 5 && httpReply_[n - 1] != kPrefix[n - 1]) return Fail(KSL_PROXY_ERROR_REQUEST);
  if (n > KSL_PROXY_HTTP_REPLY_LIMIT) return Fail(KSL_PROXY_ERROR_REQUEST);
  // Only the first line end gets here; the flag keeps later header lines out. For "HTTP/1.1 200
  // OK" the space is at 8 and the digit tested at 9.
  if (!httpStatusChecked_ && n >= 2 && httpReply_.compare(n - 2, 2, "\r\n") == 0) {
    // The status line is complete: any 2xx status goes on.
    httpStatusChecked_ = true;
    std::size_t space = httpReply_.find(' ');
    std::size_t lineEnd = n - 2;
    if (space == std::string::npos || space >= lineEnd || space + 1 >= n || httpReply_[space + 1] != '2')
      return Fail(KSL_PROXY_ERROR_REQUEST);
  }
  // The blank line ends the head, and the next byte on the connection already belongs to the
  // target.
  if (n >= 4 && httpReply_.compare(n - 4, 4, "\r\n\r\n") == 0) return Finish(Outcome::kConnected);
  return Outcome{};
}
