// The platform lobby as far as the client meets it: a window other
// processes address, the command line it starts the client with, the
// enciphered launch data it answers the client's window notice with, the
// answers to the client's queries, and what it keeps of the client's leave
// notices and text records.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/lobby_messages.h"
#include "platform/platform_records.h"
#include "port/window_channel.h"
#include "tools/table/table_seating.h"

// The launch data of the seating: room, table, players (the own user on
// its chair first), lookers, the text list.
std::string BuildLaunchData(const LobbySeating& seating);
// A user of the seating as the lobby describes it; none for another id.
std::optional<UserInfo> FindLobbyUser(const LobbySeating& seating, std::int32_t userId);
// The match launch data of the seating: room, table, the own user, the
// match name and knockout round.
std::string BuildMatchLaunchData(const LobbySeating& seating);

class LobbyStandIn {
 public:
  struct Event {
    enum Kind { kGameWindow, kMatchWindow, kRelay, kShowUser, kQuery, kNotice, kText, kOther } kind = kOther;
    std::uint32_t message = 0;  // message number or copied-data type
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    port::ChannelHandle from = 0;
    LobbyNotice notice{};
    LobbyTextRecord text{};
  };

  LobbyStandIn(LobbySeating seating, const std::uint8_t key[KSL_CHANNEL_KEY_SIZE]);
  ~LobbyStandIn();

  // Opens the lobby's window (class LOBBY_FRAME_CLASS) and its sender.
  bool Open();
  void Close();
  port::ChannelHandle handle() const { return endpoint_.handle(); }

  // The command line of the seating with this lobby's window.
  std::string CommandLine() const;

  // Sends an enciphered record to the client's window (on the sender thread).
  void SendToClient(std::uint32_t type, std::string plain);

  // Every event so far; WaitFor waits until one of the kind has come.
  std::vector<Event> Events();
  bool WaitFor(Event::Kind kind, unsigned timeoutMs);
  port::ChannelHandle clientWindow();

  // A line per event, for the program's transcript.
  static std::string Describe(const Event& event);
  void SetEventSink(std::function<void(const Event&)> sink) { sink_ = std::move(sink); }

 private:
  std::intptr_t Handle(const port::ChannelMessage& message);
  void Record(const Event& event);
  void Queue(std::function<void()> job);
  // Enciphers and sends on the sender thread; window 0 is the client's.
  void SendTo(port::ChannelHandle window, std::uint32_t type, std::string plain);
  void RunSender();

  LobbySeating seating_;
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE];
  port::WindowChannelEndpoint endpoint_;
  std::function<void(const Event&)> sink_;

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  port::ChannelHandle clientWindow_ = 0;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread sender_;
};
