// The game-server stand-in against hostile peers over loopback: a flood of
// requests from a peer that never reads, one endless message, inflation
// bombs, thousands of requests in a row. Whatever one peer does, a second
// connection's version check is answered at once, the server's memory stays
// bounded and it stops promptly. Every peer is bounded in bytes and time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/game_codes.h"
#include "platform/ksl_codec.h"
#include "port/socket.h"
#include "tests/tools/game_server_process.h"
#include "tests/tools/wire_client.h"

namespace {

using server_test::Client;
using server_test::GameServerProcess;
using wire_test::Bytes;
using Clock = std::chrono::steady_clock;

// Sanitizer builds keep freed memory in quarantine, so their resident size
// says nothing about what the server holds, and they run several times
// slower (the leak check at exit included): their time bounds are wider.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr bool kMeasureMemory = !kSanitized;
constexpr std::uint32_t kPromptMs = kSanitized ? 3000 : 1000;

// What a peer may make the server hold beyond its resting size.
constexpr long kMemoryAllowanceKb = 32 * 1024;
constexpr auto kPeerTimeLimit = std::chrono::seconds(15);

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The frames of one request under the built-in channel key.
Bytes RequestFrames(std::uint32_t messageId, const Bytes& data, bool wanted, std::uint32_t compression = 0) {
  wire_test::OwnedMessage m(messageId, data);
  return wire_test::MessageFrames(KSL_FRAME_REQUEST, 1, *m, wanted, KSL_MAX_SEGMENT, KSL_KEY_TABLE, compression);
}

// A peer that speaks the wire by hand and does what it likes.
class HostilePeer {
 public:
  ~HostilePeer() { port::CloseSocket(s_); }

  bool Connect(std::uint16_t serverPort) {
    s_ = port::OpenTcpSocket();
    if (!port::ConnectSocket(s_, port::LoopbackAddress(serverPort), 2000)) return false;
    Bytes greeting(4 + KSL_GREETING_SIZE);
    std::uint32_t length = KSL_GREETING_SIZE;
    std::memcpy(greeting.data(), &length, 4);
    std::memcpy(greeting.data() + 4, KSL_GREETING, KSL_GREETING_SIZE);
    return Send(greeting, 1) == greeting.size();
  }

  // Sends `bytes` `times` times, as fast as the server takes them, never
  // reading; stops early when the connection ends or the time is up.
  // Answers the bytes sent.
  std::size_t Send(const Bytes& bytes, std::size_t times) {
    std::size_t sent = 0;
    auto deadline = Clock::now() + kPeerTimeLimit;
    for (std::size_t i = 0; i < times && !ended_; ++i) {
      std::size_t at = 0;
      while (at < bytes.size()) {
        long r = port::SendSome(s_, bytes.data() + at, bytes.size() - at);
        if (r > 0) {
          at += static_cast<std::size_t>(r);
          continue;
        }
        if (r != port::kWouldBlock || Clock::now() > deadline) {
          ended_ = r != port::kWouldBlock;
          return sent + at;
        }
        port::PollSocket(s_, false, true, nullptr, 50);
      }
      sent += at;
    }
    return sent;
  }

  // Reads until `frames` whole frames came, the connection ended or the
  // time is up; answers the frames read.
  std::size_t ReadFrames(std::size_t frames) {
    Bytes pending;
    std::size_t count = 0;
    auto deadline = Clock::now() + kPeerTimeLimit;
    while (count < frames && !ended_ && Clock::now() < deadline) {
      std::uint8_t chunk[65536];
      long r = port::ReceiveSome(s_, chunk, sizeof chunk);
      if (r == port::kWouldBlock) {
        port::PollSocket(s_, true, false, nullptr, 50);
        continue;
      }
      if (r <= 0) {
        ended_ = true;
        break;
      }
      pending.insert(pending.end(), chunk, chunk + r);
      std::size_t at = 0;
      while (pending.size() - at >= 4 && pending.size() - at >= 4 + wire_test::U32At(pending, at)) {
        at += 4 + wire_test::U32At(pending, at);
        ++count;
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return count;
  }

  // Whether the server has closed the connection (waits up to timeoutMs;
  // what arrives meanwhile is read and dropped).
  bool WaitForEnd(std::uint32_t timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_ && Clock::now() < deadline) {
      std::uint8_t chunk[65536];
      long r = port::ReceiveSome(s_, chunk, sizeof chunk);
      if (r == port::kWouldBlock) {
        port::PollSocket(s_, true, false, nullptr, 50);
      } else if (r <= 0) {
        ended_ = true;
      }
    }
    return ended_;
  }

  bool ended() const { return ended_; }

 private:
  port::SocketHandle s_ = port::kInvalidSocket;
  bool ended_ = false;
};

// A fresh connection's version check is answered at once.
void ExpectResponsive(std::uint16_t serverPort, const std::string& what) {
  Client probe;
  ASSERT_TRUE(probe.Connect(serverPort)) << what;
  Clock::time_point start = Clock::now();
  Client::Outcome o = probe.Ask(REQ_CHECK_VERSION, {}, true, kPromptMs);
  EXPECT_TRUE(o.ok) << what << ": a second connection waited " << MsSince(start) << " ms";
  EXPECT_EQ(o.code, RSP_ACCEPTED) << what;
}

struct HostileCase {
  const char* what;
  std::vector<std::string> args;
  // Does its worst; the peer stays connected afterwards unless the server
  // ended the connection.
  std::function<void(HostilePeer&)> act;
  enum class Ending { kStaysOpen, kClosedByServer, kEither } ending;
};

TEST(HostilePeers, NoPeerStallsTheServerOrMakesItHoldWithoutBound) {
  const Bytes versionCheck = RequestFrames(REQ_CHECK_VERSION, {}, true);
  wire_test::OwnedMessage bombMessage(REQ_CHECK_VERSION, Bytes(32u << 20, 0));  // packs into some 32 KB
  const Bytes bomb = wire_test::MessageFrames(KSL_FRAME_REQUEST, 1, *bombMessage, true, KSL_MAX_SEGMENT,
                                              KSL_KEY_TABLE, KSL_CODEC_ZLIB);
  ASSERT_LT(bomb.size(), 64u * 1024);
  Bytes endless;  // 2000 segments of one notice, none of them the last: 8 MB
  for (std::uint32_t k = 1; k <= 2000; ++k)
    wire_test::Append(endless, wire_test::Frame(wire_test::FrameSpec{KSL_FRAME_REQUEST, 9, k, false, false, true, k},
                                                wire_test::Pattern(KSL_MAX_SEGMENT, k)));

  const HostileCase cases[] = {
      {"a flood of requests from a peer that never reads", {},
       [&](HostilePeer& p) { p.Send(versionCheck, 60000); },  // its replies pass what the network holds
       HostileCase::Ending::kEither},
      {"a flood that overflows its send queue", {"--message-limit", "4096"},
       [&](HostilePeer& p) {
         p.Send(versionCheck, 400000);
         p.WaitForEnd(5000);
       },
       HostileCase::Ending::kClosedByServer},
      {"one endless message", {},
       [&](HostilePeer& p) {
         p.Send(endless, 1);
         p.WaitForEnd(5000);
       },
       HostileCase::Ending::kClosedByServer},
      {"inflation bombs", {},
       [&](HostilePeer& p) {
         p.Send(bomb, 20);  // each dropped unanswered; the check behind them shows they were handled
         p.Send(versionCheck, 1);
         EXPECT_EQ(p.ReadFrames(1), 1u);
       },
       HostileCase::Ending::kStaysOpen},
      {"thousands of requests in a row, read as they come", {},
       [&](HostilePeer& p) {
         std::thread reader([&] { EXPECT_EQ(p.ReadFrames(5000), 5000u) << "every request is answered"; });
         p.Send(versionCheck, 5000);
         reader.join();
       },
       HostileCase::Ending::kStaysOpen},
  };

  for (const HostileCase& c : cases) {
    GameServerProcess server;
    std::string why;
    ASSERT_TRUE(server.Start(c.args, &why)) << c.what << ": " << why;
    ExpectResponsive(server.port(), c.what);
    long restingKb = server.PeakResidentKb();

    HostilePeer peer;
    ASSERT_TRUE(peer.Connect(server.port())) << c.what;
    c.act(peer);
    ExpectResponsive(server.port(), c.what);
    if (c.ending == HostileCase::Ending::kClosedByServer) {
      EXPECT_TRUE(peer.WaitForEnd(kPromptMs)) << c.what;
    } else if (c.ending == HostileCase::Ending::kStaysOpen) {
      EXPECT_FALSE(peer.WaitForEnd(100)) << c.what;
    }
    if (kMeasureMemory) {
      long peakKb = server.PeakResidentKb();
      EXPECT_LT(peakKb - restingKb, kMemoryAllowanceKb)
          << c.what << ": resident " << restingKb << " KB at rest, " << peakKb << " KB at the peak";
    }

    Clock::time_point stopping = Clock::now();
    EXPECT_TRUE(server.Stop()) << c.what;
    EXPECT_LT(MsSince(stopping), kPromptMs) << c.what << ": the server stops at once, the peer still connected";
  }
}

}  // namespace
