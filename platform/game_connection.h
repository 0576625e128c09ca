// CGameConnection: the client's connection to its game server. It is the
// socket object itself (CRC on every frame, segments of at most 4000
// bytes): it reads the proxy settings, sets the channel key, connects
// directly or through a proxy, opens the channel with the greeting, and
// runs every request through ProcoessRequest, which waits for the response
// with a time-out that depends on the request id and turns failures and
// response codes into texts.
//
// Sections: settings / connecting / requests / version check / framework
// requests (framework_requests.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/framework_requests.h"
#include "platform/ksl_channel_key.h"
#include "platform/ksl_proxy_socket.h"
#include "platform/ksl_socket.h"
#include "platform/network_settings.h"
#include "port/message_queue.h"

// The channel-opening payload, sent raw with its terminating NUL (21 bytes).
constexpr char KSL_GREETING[] = "Rvrbt! Orhschuiypxb.";
constexpr std::size_t KSL_GREETING_SIZE = sizeof KSL_GREETING;
static_assert(KSL_GREETING_SIZE == 21, "the greeting travels with its NUL");

// Statistics of the requests that were waited for (reported by the
// keep-alive request, which then clears them).
struct KslRequestStats {
  std::uint32_t totalMs = 0;
  std::uint32_t count = 0;
  std::uint32_t longestMs = 0;
};

class CGameConnection : public CKslSocket {
 public:
  // The codec settings may all be 0: SetChannelKey sets them before connecting.
  CGameConnection(const std::uint8_t* key = nullptr, int keyBits = 0, std::uint32_t cipherFlags = 0,
                  std::uint32_t compressionFlags = 0);
  ~CGameConnection() override;

  // ---- settings ----
  // AES-128 with the channel key, no compression.
  virtual int SetChannelKey();
  // Reads the channel key setting (see ksl_channel_key.h); until then, or
  // without it, the built-in key is used.
  bool LoadChannelKey(const std::string& iniPath);
  // Section "PROXY" of the platform's lobby ini: Need, Port, Sock, Host,
  // User, pwd.
  virtual void LoadProxySettings(const std::string& iniPath);
  virtual void SetOwnerThread(port::MessageTarget thread);
  virtual std::string GetProxyHost() const;
  // The client's own version, which the version check compares.
  void SetClientVersion(int major, int minor);
  // The notice limits and liveness limits of the next connection (see
  // network_settings.h). Its sends are always queued, so that a request
  // never waits on a server that does not read (and never sends part of
  // a message).
  void ApplyNetworkSettings(const KslNetworkSettings& settings);

  // ---- connecting ----
  // Connects (through the proxy when the settings ask for one) and sends
  // the greeting. *proxyFailed tells whether the proxy was the part that
  // failed.
  virtual bool Connect(const char* name, const char* host, std::uint16_t port, bool* proxyFailed);
  // Closes the proxy socket, then the connection (what is still queued to
  // send gets up to 200 ms to leave).
  virtual void Disconnect();

  // ---- requests ----
  // Sends a request and, with waitFlag set, waits for its response.
  // *dataLength gives the request's length and receives the response's;
  // *responseData receives the response's data block, which the caller
  // owns (free it with KslMessage_FreeData). Answers 1 when the request was
  // answered (or sent, without waiting), 0 on failure, with `text` set as
  // the failure or the response code says. A connection that ends while
  // the request waits fails it at once with RSP_DISCONNECTED.
  virtual int ProcoessRequest(std::string& text, std::uint32_t requestId, std::uint32_t* dataLength,
                              const void* data, std::uint32_t* responseCode, std::uint8_t** responseData,
                              int waitFlag);
  // Seconds a request waits for its response.
  virtual int GetRequestTimeout(std::uint32_t requestId) const;
  // The text of a response code; other codes leave the text as it is.
  virtual void GetResponseText(std::string& text, std::uint32_t code) const;

  KslRequestStats GetRequestStats() const { return stats_; }
  void ResetRequestStats() { stats_ = KslRequestStats{}; }

  // ---- version check ----
  // Asks for the server's version and compares it with the client's. On a
  // mismatch the server's major (a newer major) or minor (a newer minor of
  // the same major) is handed out, the other stays 0. Answers 1 when both
  // versions agree.
  virtual int CheckVersion(std::string& text, int* serverMajor, int* serverMinor);

  // ---- framework requests ----
  // The application the builders read their identity from and report to.
  void SetApp(RequestHost* app) { app_ = app; }
  virtual RequestHost* GetApp() const { return app_; }

  // Each answers 1 or 0; `text` carries what the user is told.
  virtual int QueryLeave(std::string& text);
  virtual int GetTableInfo(std::string& text);
  virtual int EnterMatch(std::string& text);
  virtual int EnterGame(std::string& text);
  virtual int StartGameAlt(std::string& text);
  virtual int GetSilverReward(std::string& text, std::int32_t amount);
  virtual int StartGame(std::string& text);
  virtual int SendRequest201161(std::string& text);
  virtual int SendRequest201120(std::int32_t userId, std::int32_t chair);
  virtual int LeaveGame(std::string& text, std::int32_t userId, std::int32_t chair);
  virtual int SendRequest201210(const char* text);
  virtual int SendChat(const char* text);
  virtual int CallPlayer(std::int32_t userId);
  virtual int SendRequest201180(std::int32_t value);
  virtual int SendPulse();
  virtual int SendRequest201221();
  // handlerWords: the four words of the notification handler.
  virtual int ReportNoticeFailure(std::int32_t noticeId, const void* data, std::uint32_t length,
                                  const std::int32_t handlerWords[4]);
  // The inner id the failure report carries for a notice: none here; a
  // game layer whose notices carry one answers it.
  virtual std::int32_t GetNoticeInnerId(std::int32_t /*noticeId*/, const void* /*data*/,
                                        std::uint32_t /*length*/) const {
    return 0;
  }
  virtual int GetUserDetail(std::int32_t userId);
  virtual int MatchSignUp();
  virtual int MatchWithdraw();
  virtual int ForceQuit(const char* reason);
  virtual int AnswerQuit(std::int32_t first, std::int32_t second);
  virtual int AnswerViewCards(std::int32_t first, std::int32_t second);
  virtual int SendRequest214102();
  virtual int FillEnterHead(ServerPlayerRecord& out);
  virtual int FillEnterRequest(EnterRequest& out);
  virtual int FillEnterMatchRequest(EnterMatchRequest& out);
  virtual void CheckEnterReplyUsers(const std::uint8_t* data, std::uint32_t length);
  virtual void StoreEnterReply210210(const std::uint8_t* data, std::uint32_t length);
  virtual void StoreEnterReply210220(const std::uint8_t* data, std::uint32_t length);
  virtual int ChangeTable(std::string& text);
  virtual int SendRequest201302(std::string& text);
  virtual int OpenSafeBox(std::string& text, SafeBoxInfo* info);
  virtual int SaveDeposit(std::string& text, std::int32_t* amount, std::uint32_t* code);
  virtual int TakeDeposit(std::string& text, std::int32_t amount, std::int32_t answer);
  virtual int QueryProtection(std::string& text, std::uint8_t reply[PROTECTION_REPLY_SIZE], std::uint32_t* code);
  virtual void GetSafeBoxErrorText(std::string& text, std::uint32_t code) const { ::GetSafeBoxErrorText(text, code); }
  virtual void GetErrorText(std::string& text, std::uint32_t code) const { ::GetErrorText(text, code); }
  virtual int GetReliefConfig(std::string& text, std::int32_t value, std::uint8_t reply[RELIEF_CONFIG_SIZE]);
  virtual int ClaimRelief(std::string& text, std::int32_t value, std::int32_t kind, std::int32_t* amount);
  virtual int ClaimReliefEx(std::string& text, std::int32_t value, std::int32_t kind, std::int32_t* amount);

  const std::string& GetServerHost() const { return host_; }
  std::uint16_t GetServerPort() const { return port_; }
  const std::string& GetName() const { return name_; }

 protected:
  // Adds a waited request's time to the statistics.
  void RecordRequestTime(std::uint32_t ms);
  // Seconds the proxy handshake may take.
  std::uint32_t proxyWaitSeconds_ = 10;

 private:
  // Server and name of the last connection.
  std::uint16_t port_ = 0;
  std::string name_;
  std::string host_;

  // Proxy settings.
  int useProxy_ = 0;
  int proxyPort_ = 1080;
  int proxyType_ = KSL_PROXY_SOCKS5;
  std::string proxyHost_;
  std::string proxyUser_;
  std::string proxyPassword_;  // never logged or shown

  port::MessageTarget ownerThread_ = 0;
  CEventProxySocket proxy_;
  KslRequestStats stats_;

  std::uint8_t channelKey_[KSL_CHANNEL_KEY_SIZE];
  RequestHost* app_ = nullptr;
  int clientMajor_ = 0;
  int clientMinor_ = 0;
};
