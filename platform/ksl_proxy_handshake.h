// The byte-level part of a proxy handshake (SOCKS4, SOCKS4a, SOCKS5 with the
// username and password sub-negotiation, HTTP CONNECT with Basic
// authorization): it builds the requests and checks the proxy's replies,
// with no socket of its own. The proxy socket feeds it what it reads, never
// more than Wanted() bytes at a time, so that nothing after the proxy's last
// reply is taken from the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Proxy types.
constexpr int KSL_PROXY_NONE = 0;  // direct
constexpr int KSL_PROXY_SOCKS4 = 1;
constexpr int KSL_PROXY_SOCKS4A = 2;
constexpr int KSL_PROXY_SOCKS5 = 3;
constexpr int KSL_PROXY_HTTP = 4;

// Last proxy errors.
constexpr int KSL_PROXY_ERROR_NONE = 0;
constexpr int KSL_PROXY_ERROR_CONNECT = 1;          // the connection to the proxy failed to start
constexpr int KSL_PROXY_ERROR_REQUEST = 2;          // short send, socket error, rejected or malformed reply
constexpr int KSL_PROXY_ERROR_SOCKS5_VERSION = 3;   // method reply not version 5, or no acceptable method
constexpr int KSL_PROXY_ERROR_SOCKS5_METHOD = 4;    // a method other than none or username/password
constexpr int KSL_PROXY_ERROR_SOCKS5_AUTH = 5;      // username/password refused
constexpr int KSL_PROXY_ERROR_SOCKS5_NO_USER = 6;   // the proxy asks for credentials and none are set
constexpr int KSL_PROXY_ERROR_UNRESOLVED = 7;       // SOCKS4 target name not resolvable here

// Operations.
constexpr int KSL_PROXY_OP_NONE = 0;
constexpr int KSL_PROXY_OP_CONNECT = 1;
constexpr int KSL_PROXY_OP_LISTEN = 2;  // a SOCKS bind

// The longest HTTP reply head the handshake reads before it gives up.
constexpr std::size_t KSL_PROXY_HTTP_REPLY_LIMIT = 4096;

// Where the proxy is to connect (or bind): an IPv4 address, or 0 and a name.
struct KslProxyTarget {
  std::string host;           // the name as given (may be empty for an address)
  std::uint32_t address = 0;  // network byte order; 0 = not resolved here
  std::uint16_t port = 0;     // network byte order
};

class CProxyHandshake {
 public:
  struct Outcome {
    enum Kind {
      kMore,       // read on
      kSend,       // send `send` whole, then read on
      kListening,  // first bind reply: the proxy listens at boundAddress:boundPort
      kConnected,  // finished: the connection goes through the proxy
      kAccepted,   // second bind reply: a peer connected to the bound port
      kFailed,     // `error` says why
    } kind = kMore;
    int error = KSL_PROXY_ERROR_NONE;
    std::vector<std::uint8_t> send;
    std::uint32_t boundAddress = 0;  // network byte order
    std::uint16_t boundPort = 0;     // network byte order
  };

  void SetProxy(int type, bool useCredentials, const std::string& user, const std::string& password);
  int type() const { return type_; }
  bool useCredentials() const { return useCredentials_; }

  // Forgets the operation and any reply read so far (operation 0, step 0).
  void Reset();
  // Takes on an operation and its target while the connection to the proxy
  // is being made (step 0).
  void Begin(int operation, const KslProxyTarget& target);
  // Once connected: the first request, to be sent whole (step 1 follows).
  // False when it cannot be encoded (a name too long, or one that would
  // break the request's layout).
  bool BuildRequest(std::vector<std::uint8_t>& request);
  const KslProxyTarget& target() const { return target_; }

  int operation() const { return operation_; }
  int step() const { return step_; }
  bool Running() const { return operation_ != KSL_PROXY_OP_NONE; }
  bool RequestSent() const { return step_ > 0; }

  // How many bytes the next read may take: what the reply in hand still
  // lacks (one byte at a time for HTTP).
  std::size_t Wanted() const;
  // Takes bytes read from the proxy (at most Wanted()).
  Outcome Consume(const std::uint8_t* bytes, std::size_t n);
  // The error a failed read counts as at this point.
  int ReceiveErrorCode() const;

 private:
  Outcome Fail(int error);
  // The handshake is over.
  Outcome Finish(Outcome::Kind kind);
  // A bind's first reply: the proxy listens where the reply says.
  Outcome Listening(std::size_t addressAt, std::size_t portAt, int nextStep, std::size_t nextReply);
  Outcome ConsumeSocks4();
  Outcome ConsumeSocks5();
  Outcome ConsumeHttp();
  void ExpectReply(std::size_t n);
  bool BuildSocks5Request(std::vector<std::uint8_t>& out) const;
  bool BuildSocks5Auth(std::vector<std::uint8_t>& out) const;

  int type_ = KSL_PROXY_NONE;
  bool useCredentials_ = false;
  std::string user_;
  std::string password_;

  int operation_ = KSL_PROXY_OP_NONE;
  int step_ = 0;
  KslProxyTarget target_;
  std::vector<std::uint8_t> reply_;  // the SOCKS reply being collected
  std::size_t expected_ = 0;         // its length so far as known
  std::string httpReply_;            // the HTTP reply head
  bool httpStatusChecked_ = false;
};
