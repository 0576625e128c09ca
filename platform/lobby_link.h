// The client's side of the lobby channel: registering the game window with
// the lobby, the leave notices, text records, queries that wait for the
// lobby's answer, signed page addresses and opening pages.
//
// The application's own parts that these steps touch (the communication
// thread's target window, the wait cursor and wait dialog, the main
// window's note that a page was opened) are reached through LobbyLinkHost.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <string>
#include <vector>

#include "platform/lobby_command_line.h"
#include "platform/lobby_messages.h"
#include "port/window_channel.h"

class LobbyLinkHost {
 public:
  virtual ~LobbyLinkHost() = default;
  // The communication thread's target window (WM_COMM_SET_TARGET).
  virtual void SetCommTarget(port::ChannelHandle /*window*/) {}
  // The window the lobby answers queries to (the communication thread's
  // wait dialog).
  virtual port::ChannelHandle QueryReplyWindow() { return 0; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void ShowWaitText(const std::string& /*text*/, int /*seconds*/) {}
  // A page was handed to the browser (WM_URL_OPENED); called on the
  // worker thread that opened it.
  virtual void UrlOpened() {}
};

class CLobbyLink {
 public:
  CLobbyLink(const LobbyCommandLine& line, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE], LobbyLinkHost& host);
  ~CLobbyLink();

  // What the application knows of its state.
  void SetStandAlone(bool on) { standAlone_ = on; }
  void SetMatchMode(bool on) { matchMode_ = on; }
  void SetRelaunchOnExit(bool on) { relaunchOnExit_ = on; }
  void SetLostDuringGame(bool on) { lostDuringGame_ = on; }
  void SetFailedVersion(std::int32_t major, std::int32_t minor) { failedMajor_ = major, failedMinor_ = minor; }
  // Hosts whose pages may carry the signed user id (the platform's own).
  void AllowSignedHost(const std::string& host);

  // The lobby-only records an endpoint takes only from the lobby's window.
  void Guard(port::WindowChannelEndpoint& endpoint) const;

  void RegisterGameWindow(port::ChannelHandle window);
  bool LobbyWindowExists() const;
  void SendLobbyNotice(port::ChannelHandle value);
  int SendTextToLobby(const std::string& text, std::int32_t code);
  // Asks the lobby and waits up to 6 s; empty when there was no answer.
  std::string QueryLobby();
  // A COPYDATA_QUERY_REPLY block as it arrived (enciphered).
  void OnQueryReply(std::string_view data);
  std::string BuildSignedUrl(const std::string& url, bool sign);
  int PostToLobbyFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) const;
  void OpenUrl(const std::string& url, bool sign);
  // Waits for the page workers still running (the destructor does too).
  void JoinUrlWorkers();

  port::ChannelHandle mainWindow() const { return mainWindow_; }

 private:
  struct Query {
    std::uint32_t token = 0;
    std::int32_t userId = 0;
    bool waiting = true;
    bool signalled = false;
    std::string answer;
  };

  const LobbyCommandLine& line_;
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE];
  LobbyLinkHost& host_;
  port::ChannelHandle mainWindow_ = 0;
  bool standAlone_ = false;
  bool matchMode_ = false;
  bool relaunchOnExit_ = false;
  bool lostDuringGame_ = false;
  std::int32_t failedMajor_ = 0;
  std::int32_t failedMinor_ = 0;
  std::set<std::string> signedHosts_;

  std::mutex queryLock_;
  std::condition_variable queryAnswered_;
  std::vector<std::unique_ptr<Query>> queries_;  // kept until the link ends
  std::uint32_t nextToken_ = 1;

  std::mutex workerLock_;
  std::vector<std::thread> urlWorkers_;
};

// The host part of an http or https address, lower-cased; empty otherwise.
std::string UrlHost(const std::string& url);
// Percent-encoding of every byte outside the unreserved characters.
std::string PercentEncode(std::string_view text);
