/*
 * Carries messages between processes, one per connection, over Unix-domain stream sockets.
 * Outgoing calls fill a ChannelHeader and pass it to Deliver, which connects, writes header and
 * data, and waits for a ChannelReply under one deadline. Open binds a socket and starts a thread
 * running Serve, which takes connections one after another until Close writes to the wake pipe.
 * Connecting and hanging up at once is also the probe behind the sender check, the stale socket
 * check and the window lookups.
 */
#include "port/window_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "port/user_folders.h"

namespace port {
namespace {

static_assert(std::endian::native == std::endian::little, "channel records are little-endian");

constexpr std::uint32_t kMagic = 0x4843574B;  // "KWCH"
constexpr std::uint32_t kKindPost = 1;
constexpr std::uint32_t kKindCopyData = 2;
// Limit for a connected client to send its whole record; the answer to it gets a fresh limit of
// the same length.
constexpr std::uint32_t kReadTimeoutMs = 2000;
constexpr std::uint32_t kPostTimeoutMs = 5000;

// One message on the wire, then its copied bytes.
struct ChannelHeader {
  std::uint32_t magic;
  std::uint32_t kind;
  // Only a claim by the sender until ServeConnection has compared it with the peer process.
  std::uint32_t from;
  std::uint32_t to;
  std::uint32_t message;
  // Bytes that follow the header; must be 0 for kKindPost and at most kMaxChannelData.
  std::uint32_t length;
  std::uint64_t wParam;
  std::int64_t lParam;
};
// Six 4-byte fields and two 8-byte ones make 24 + 16 = 40, so the struct has no padding and can be
// sent as it lies in memory.
static_assert(sizeof(ChannelHeader) == 40);

// The receiver's answer.
struct ChannelReply {
  std::uint32_t status;  // 1 taken, 0 refused
  std::uint32_t reserved;
  std::int64_t result;
};
static_assert(sizeof(ChannelReply) == 16);

// Shared by all endpoints of the process, so two that open at the same time start from different
// serials.
std::atomic<std::uint32_t> g_nextSerial{1};

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Waits for the socket until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, std::uint64_t deadline) {
  for (;;) {
    std::uint64_t now = NowMs();
    if (now >= deadline) return false;
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(deadline - now));
    // A hang-up or error counts as ready too: the recv or send that follows then reports what
    // happened.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    // After a signal the loop polls again with only the time that is left, so interruptions do not
    // extend the deadline.
    if (n < 0 && errno != EINTR) return false;
  }
}

// Tries recv first and polls only when nothing is there. A peer that closes before n bytes came
// gives false, so a partial record is never used; n == 0 succeeds at once, as for the data of a
// posted message.
bool ReadFull(int fd, void* out, std::size_t n, std::uint64_t deadline) {
  auto* p = static_cast<char*>(out);
  while (n > 0) {
    ssize_t got = ::recv(fd, p, n, 0);
    if (got > 0) {
      p += got;
      n -= static_cast<std::size_t>(got);
    } else if (got == 0) {
      return false;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool WriteFull(int fd, const void* data, std::size_t n, std::uint64_t deadline) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // by default end the process.
    ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);
    if (put > 0) {
      p += put;
      n -= static_cast<std::size_t>(put);
    } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// Adds no separator, so folder must end with one. Handle 0x00123401 gives the name w00123401.
std::string SocketPath(const std::string& folder, ChannelHandle handle) {
  char name[16];
  std::snprintf(name, sizeof name, "w%08x", handle);
  return folder + name;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // A path that just fills sun_path is refused as well, which keeps a zero from the memset behind
  // the path.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// A connected socket to the window's endpoint, or -1.
int ConnectTo(ChannelHandle handle) {
  if (handle == 0) return -1;
  std::string folder = RuntimeFolder();
  sockaddr_un address;
  if (folder.empty() || !MakeAddress(SocketPath(folder, handle), address)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // A non-blocking connect to a Unix socket succeeds or fails at once, so a full backlog gives -1
  // here instead of a wait.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool PeerCredentials(int fd, ucred& out) {
  socklen_t size = sizeof out;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &out, &size) == 0 && size == sizeof out;
}

// The process serving the handle, when it runs as this user; 0 otherwise.
pid_t ServingProcess(ChannelHandle handle) {
  Fd fd(ConnectTo(handle));
  ucred cred{};
  if (fd.get() < 0 || !PeerCredentials(fd.get(), cred) || cred.uid != ::geteuid()) return 0;
  return cred.pid;
}

// With no slash or dot allowed, the name stays one file name inside the runtime folder and cannot
// match the temporary link names of Open, which contain a dot.
bool ValidClassName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string ClassPath(const std::string& folder, std::string_view className) {
  return folder + "class-" + std::string(className);
}

// One message out and the answer back.
bool Deliver(ChannelHandle to, const ChannelHeader& header, std::string_view data, std::uint32_t timeoutMs,
             std::intptr_t* result) {
  if (data.size() > kMaxChannelData) return false;
  Fd fd(ConnectTo(to));
  if (fd.get() < 0) return false;
  // One deadline covers writing and the wait for the answer. When it runs out after the record was
  // written, the receiver may still handle the message although the caller gets false.
  std::uint64_t deadline = NowMs() + timeoutMs;
  if (!WriteFull(fd.get(), &header, sizeof header, deadline) || !WriteFull(fd.get(), data.data(), data.size(), deadline))
    return false;
  ChannelReply reply{};
  if (!ReadFull(fd.get(), &reply, sizeof reply, deadline) || reply.status != 1) return false;
  if (result) *result = static_cast<std::intptr_t>(reply.result);
  return true;
}

}  // namespace

WindowChannelEndpoint::~WindowChannelEndpoint() { Close(); }

void WindowChannelEndpoint::RequireSender(ChannelHandle sender, Filter applies) {
  // Sender and filter change under one lock, so no message is judged by the new one of the pair
  // with the old other.
  std::lock_guard<std::mutex> lock(filterLock_);
  trustedSender_ = sender;
  restricted_ = std::move(applies);
}

bool WindowChannelEndpoint::Open(Handler handler, std::string_view className) {
  if (IsOpen()) return false;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  int fd = -1;
  std::string path;
  ChannelHandle handle = 0;
  // Handles are made from the process id and a serial number, so live
  // processes never share one; a socket left by a dead process is replaced.
  for (int attempt = 0; attempt < 512 && fd < 0; ++attempt) {
    // Only 256 serials exist, so the 512 attempts can go round twice: a stale name removed in the
    // first round may be bound in the second.
    std::uint32_t serial = g_nextSerial.fetch_add(1) & 0xFF;
    // The low 22 bits of the process id sit above the 8-bit serial: process 0x1234 with serial 1
    // gives 0x00123401.
    handle = (static_cast<std::uint32_t>(::getpid()) & 0x3FFFFF) << 8 | serial;
    if (handle == 0) continue;
    path = SocketPath(folder, handle);
    sockaddr_un address;
    if (!MakeAddress(path, address)) return false;
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return false;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // Saved first, because close may overwrite errno.
      int error = errno;
      ::close(s);
      if (error != EADDRINUSE) return false;
      if (ServingProcess(handle) == 0) ::unlink(path.c_str());  // stale: nobody serves it
      continue;
    }
    if (::listen(s, 16) != 0) {
      ::close(s);
      ::unlink(path.c_str());
      return false;
    }
    fd = s;
  }
  if (fd < 0) return false;
  int wake[2];
  // Close writes to this pipe to end the poll in Serve, which otherwise sleeps without a time
  // limit.
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  // All fields are set before the thread starts, since Serve reads them without a lock.
  listener_ = fd;
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  socketPath_ = path;
  handle_ = handle;
  handler_ = std::move(handler);
  // An absent or unusable class name does not fail Open; the window is just not findable by class.
  if (ValidClassName(className)) {
    classPath_ = ClassPath(folder, className);
    std::string temp = classPath_ + "." + std::to_string(handle);
    char target[16];
    std::snprintf(target, sizeof target, "%08x", handle);
    ::unlink(temp.c_str());
    // The link's target is the handle as text, not a path. Renaming over the class name replaces
    // an older link in one step, so a lookup sees the old handle or the new one, and the endpoint
    // opened last is the one found.
    if (::symlink(target, temp.c_str()) != 0 || ::rename(temp.c_str(), classPath_.c_str()) != 0) {
      ::unlink(temp.c_str());
      classPath_.clear();
    }
  }
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void WindowChannelEndpoint::Close() {
  if (!IsOpen()) return;
  char byte = 1;
  (void)!::write(wakeWrite_, &byte, 1);
  // Waits for the connection being served, its handler included, so Close must not be called from
  // the handler. The descriptors may only be closed after this, as the thread still polls them.
  if (thread_.joinable()) thread_.join();
  if (!classPath_.empty()) {
    char target[32] = {};
    char mine[16];
    std::snprintf(mine, sizeof mine, "%08x", handle_.load());
    // Another endpoint may have taken over the class name since; the link is removed only while it
    // still names this handle.
    if (::readlink(classPath_.c_str(), target, sizeof target - 1) > 0 && std::strcmp(target, mine) == 0)
      ::unlink(classPath_.c_str());
    classPath_.clear();
  }
  ::unlink(socketPath_.c_str());
  ::close(listener_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
  listener_ = wakeRead_ = wakeWrite_ = -1;
  handle_ = 0;
}

void WindowChannelEndpoint::Serve() {
  for (;;) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int n = ::poll(p, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listener, so closing goes ahead of connections still waiting.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) continue;
    ServeConnection(connection);
    ::close(connection);
  }
}

void WindowChannelEndpoint::ServeConnection(int connection) {
  ucred peer{};
  if (!PeerCredentials(connection, peer) || peer.uid != ::geteuid()) {
    std::fprintf(stderr, "window %08x: refused a connection of another user\n", handle_.load());
    return;
  }
  std::uint64_t deadline = NowMs() + kReadTimeoutMs;
  ChannelHeader header{};
  // A connection that closes at once is a probe of whether we serve.
  if (!ReadFull(connection, &header, sizeof header, deadline)) return;
  // Checked before the length is used to size the buffer. No answer is sent; the sender sees the
  // connection end and Deliver returns false.
  if (header.magic != kMagic || (header.kind != kKindPost && header.kind != kKindCopyData) || header.to != handle_ ||
      header.length > kMaxChannelData || (header.kind == kKindPost && header.length != 0)) {
    std::fprintf(stderr, "window %08x: dropped a malformed message\n", handle_.load());
    return;
  }
  ChannelMessage message;
  message.to = header.to;
  message.copyData = header.kind == kKindCopyData;
  message.message = header.message;
  message.wParam = header.wParam;
  message.lParam = header.lParam;
  message.data.resize(header.length);
  if (!ReadFull(connection, message.data.data(), message.data.size(), deadline)) return;
  // Probes the named handle and compares process ids. On a mismatch from stays 0 and the message
  // goes on as one without a named sender.
  if (header.from != 0 && ServingProcess(header.from) == peer.pid) message.from = header.from;

  bool refused;
  {
    std::lock_guard<std::mutex> lock(filterLock_);
    // Runs under filterLock_, so the filter must not call RequireSender, which takes the same
    // lock.
    refused = restricted_ && restricted_(message) && message.from != trustedSender_;
  }
  // Starts zeroed, so a refusal is sent as status 0.
  ChannelReply reply{};
  if (refused) {
    std::fprintf(stderr, "window %08x: dropped message %u from a sender that may not send it\n", handle_.load(),
                 header.message);
    WriteFull(connection, &reply, sizeof reply, NowMs() + kReadTimeoutMs);
    return;
  }
  reply.status = 1;
  if (!message.copyData) {
    // A posted message is taken first and handled after, as a queue would.
    WriteFull(connection, &reply, sizeof reply, NowMs() + kReadTimeoutMs);
    if (handler_) handler_(message);
    return;
  }
  // The sender waits while the handler runs, so handler time counts against its timeout. The
  // answer gets a new deadline because the handler may have used up the first.
  reply.result = handler_ ? handler_(message) : 0;
  WriteFull(connection, &reply, sizeof reply, NowMs() + kReadTimeoutMs);
}

bool PostChannelMessage(ChannelHandle to, ChannelHandle from, std::uint32_t message, std::uint64_t wParam,
                        std::int64_t lParam) {
  ChannelHeader header{kMagic, kKindPost, from, to, message, 0, wParam, lParam};
  return Deliver(to, header, {}, kPostTimeoutMs, nullptr);
}

bool SendChannelCopyData(ChannelHandle to, ChannelHandle from, std::uint32_t type, std::uint64_t wParam,
                         std::string_view data, std::uint32_t timeoutMs, std::intptr_t* result) {
  // An oversized block may have its length cut to 32 bits here, but Deliver checks data.size()
  // before it connects, so such a header is never sent.
  ChannelHeader header{kMagic, kKindCopyData, from, to, type, static_cast<std::uint32_t>(data.size()), wParam, 0};
  return Deliver(to, header, data, timeoutMs, result);
}

bool ChannelWindowExists(ChannelHandle handle) { return ServingProcess(handle) != 0; }

ChannelHandle FindChannelWindow(std::string_view className) {
  if (!ValidClassName(className)) return 0;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return 0;
  // readlink writes no terminator; the zeroed array and the byte held back supply it.
  char target[32] = {};
  if (::readlink(ClassPath(folder, className).c_str(), target, sizeof target - 1) <= 0) return 0;
  char* end = nullptr;
  unsigned long handle = std::strtoul(target, &end, 16);
  // The whole text must be a nonzero 32-bit hex number: 00123401 passes, 00123401x does not.
  if (!end || *end || handle == 0 || handle > 0xFFFFFFFFul) return 0;
  // A link can outlive the process that made it, so the handle is probed before it is returned.
  return ChannelWindowExists(static_cast<ChannelHandle>(handle)) ? static_cast<ChannelHandle>(handle) : 0;
}

}  // namespace port
