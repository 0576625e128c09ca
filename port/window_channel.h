// Windows of other processes: posted messages and copied-data blocks sent
// to a window by its 32-bit handle, as the game client and the platform
// lobby talk to each other.
//
// Every addressable window is an endpoint: a Unix-domain socket named by
// its handle in the per-user runtime folder (mode 0700, port/user_folders.h).
// A message is one connection: a fixed header, the copied bytes, and the
// receiver's answer. On every connection the receiver checks that the peer
// runs as the same user, and checks the sender's handle that the header
// names: it counts only when the peer process is the one that serves that
// handle. Messages that only one window may send are refused from anyone
// else (RequireSender).
//
// The receiver handles one message at a time on a thread of its own; a
// handler must not send to another endpoint and wait (queue the work
// instead), as a Windows handler that sends to a busy thread would hang.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace port {

using ChannelHandle = std::uint32_t;

// The largest copied-data block an endpoint takes.
constexpr std::size_t kMaxChannelData = 64 * 1024;

struct ChannelMessage {
  ChannelHandle from = 0;  // the sender's handle; 0 when none was named or it was not the peer's
  ChannelHandle to = 0;
  bool copyData = false;       // a copied-data block (WM_COPYDATA) rather than a posted message
  std::uint32_t message = 0;   // the message number, or the block's type word (dwData)
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::string data;            // the copied bytes
};

class WindowChannelEndpoint {
 public:
  // Runs on the endpoint's thread. For a copied-data block the answer goes
  // back to the sender; a posted message is answered before it is handled.
  using Handler = std::function<std::intptr_t(const ChannelMessage&)>;
  using Filter = std::function<bool(const ChannelMessage&)>;

  WindowChannelEndpoint() = default;
  ~WindowChannelEndpoint();
  WindowChannelEndpoint(const WindowChannelEndpoint&) = delete;
  WindowChannelEndpoint& operator=(const WindowChannelEndpoint&) = delete;

  // Opens the endpoint under a new handle and starts serving. className,
  // when given, makes the window findable by FindChannelWindow. False when
  // no runtime folder or socket can be had.
  bool Open(Handler handler, std::string_view className = {});
  // Stops serving and removes the socket; later messages to the handle fail.
  void Close();
  bool IsOpen() const { return listener_ >= 0; }
  ChannelHandle handle() const { return handle_.load(); }

  // Messages for which `applies` answers true are dropped (and logged)
  // unless they come from `sender`. May be changed while serving.
  void RequireSender(ChannelHandle sender, Filter applies);

 private:
  void Serve();
  void ServeConnection(int connection);

  Handler handler_;
  std::mutex filterLock_;
  Filter restricted_;
  ChannelHandle trustedSender_ = 0;
  std::atomic<ChannelHandle> handle_{0};  // read by other threads while it closes
  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string socketPath_;
  std::string classPath_;
  std::thread thread_;
};

// Posts a message; true once the receiver has taken it. `from` is the
// sender's own endpoint handle (0 for none).
bool PostChannelMessage(ChannelHandle to, ChannelHandle from, std::uint32_t message, std::uint64_t wParam,
                        std::int64_t lParam);

// Sends a copied-data block and waits up to timeoutMs for the receiver's
// answer (SendMessageTimeout). False when the window is gone, refused the
// block or did not answer in time.
bool SendChannelCopyData(ChannelHandle to, ChannelHandle from, std::uint32_t type, std::uint64_t wParam,
                         std::string_view data, std::uint32_t timeoutMs, std::intptr_t* result = nullptr);

// Whether a window with this handle is being served.
bool ChannelWindowExists(ChannelHandle handle);

// The handle of a served window of that class, or 0.
ChannelHandle FindChannelWindow(std::string_view className);

}  // namespace port
