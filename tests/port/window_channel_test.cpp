/*
 * Checks message passing between endpoints that are addressed by handle and reached over Unix
 * sockets in a runtime folder. The fixture points that folder into a temporary directory for each
 * test, so sockets of other tests are not met. An endpoint passes what it receives to a handler,
 * here mostly one made by an Inbox, which stores messages under a lock while the test thread waits
 * for a count and then reads a copy. The cases go from plain delivery to restricted senders,
 * malformed peers, timeouts and lookup by class name.
 */
#include "port/window_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "port/user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

using port::ChannelHandle;
using port::ChannelMessage;

// Collects what an endpoint received.
class Inbox {
 public:
  // The handler keeps a pointer to this inbox, so the inbox must outlive the endpoint; the tests
  // declare it first so that it is destroyed last. The answer is what a copy-data sender gets back
  // as its result.
  port::WindowChannelEndpoint::Handler Handler(std::intptr_t answer = 0) {
    return [this, answer](const ChannelMessage& m) {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back(m);
      changed_.notify_all();
      return answer;
    };
  }
  // The count is tested under the lock before sleeping, so messages that came earlier are not
  // missed. Gives false after five seconds instead of hanging the suite.
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
  }
  std::vector<ChannelMessage> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ChannelMessage> messages_;
};

class WindowChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { port::SetRuntimeFolder(dir_.path() + "run"); }
  void TearDown() override { port::SetRuntimeFolder(""); }
  testing_support::TempDir dir_;
};

TEST_F(WindowChannelTest, RuntimeFolderIsPrivate) {
  // The folder exists beforehand with wider permissions, so the 0700 found below shows that
  // RuntimeFolder tightens an existing folder too.
  ASSERT_EQ(::mkdir((dir_.path() + "run").c_str(), 0755), 0);
  std::string folder = port::RuntimeFolder();
  ASSERT_EQ(folder, dir_.path() + "run/");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(WindowChannelTest, PostsAndCopiedDataArriveWithTheSendersHandle) {
  Inbox lobbyInbox, clientInbox;
  port::WindowChannelEndpoint lobby, client;
  ASSERT_TRUE(lobby.Open(lobbyInbox.Handler(77)));
  ASSERT_TRUE(client.Open(clientInbox.Handler()));
  EXPECT_NE(lobby.handle(), client.handle());
  EXPECT_TRUE(port::ChannelWindowExists(lobby.handle()));

  EXPECT_TRUE(port::PostChannelMessage(lobby.handle(), client.handle(), 0x9105, 11, -3));
  std::intptr_t result = 0;
  // The length is passed because the block starts with a zero byte, where a plain C string would
  // end.
  std::string block("\0\1record", 8);
  EXPECT_TRUE(port::SendChannelCopyData(lobby.handle(), client.handle(), 2, 11, block, 5000, &result));
  EXPECT_EQ(result, 77);
  ASSERT_TRUE(lobbyInbox.WaitFor(2));
  auto got = lobbyInbox.Messages();
  EXPECT_FALSE(got[0].copyData);
  EXPECT_EQ(got[0].message, 0x9105u);
  EXPECT_EQ(got[0].wParam, 11u);
  EXPECT_EQ(got[0].lParam, -3);
  EXPECT_EQ(got[0].from, client.handle());
  EXPECT_TRUE(got[1].copyData);
  EXPECT_EQ(got[1].message, 2u);
  EXPECT_EQ(got[1].data, block);
  EXPECT_EQ(got[1].from, client.handle());

  // A sender's handle that no process of the peer serves does not count.
  EXPECT_TRUE(port::PostChannelMessage(lobby.handle(), 0x12345678, 1, 0, 0));
  ASSERT_TRUE(lobbyInbox.WaitFor(3));
  EXPECT_EQ(lobbyInbox.Messages()[2].from, 0u);

  // Kept aside, because the checks need the handle after the endpoint has closed.
  ChannelHandle gone = lobby.handle();
  lobby.Close();
  EXPECT_FALSE(port::ChannelWindowExists(gone));
  EXPECT_FALSE(port::PostChannelMessage(gone, client.handle(), 1, 0, 0));
  EXPECT_FALSE(port::SendChannelCopyData(gone, 0, 1, 0, "x", 1000));
}

TEST_F(WindowChannelTest, RestrictedMessagesOnlyFromTheTrustedSender) {
  Inbox inbox;
  port::WindowChannelEndpoint trusted, other, client;
  ASSERT_TRUE(trusted.Open(nullptr));
  ASSERT_TRUE(other.Open(nullptr));
  // Set before Open, so that no message can slip in ahead of the rule. It covers copied data with
  // message 1; message 3 below passes from any sender.
  client.RequireSender(trusted.handle(), [](const ChannelMessage& m) { return m.copyData && m.message == 1; });
  ASSERT_TRUE(client.Open(inbox.Handler(1)));

  EXPECT_FALSE(port::SendChannelCopyData(client.handle(), other.handle(), 1, 0, "launch", 2000));
  EXPECT_FALSE(port::SendChannelCopyData(client.handle(), 0, 1, 0, "launch", 2000));
  EXPECT_TRUE(port::SendChannelCopyData(client.handle(), other.handle(), 3, 0, "free", 2000));
  EXPECT_TRUE(port::SendChannelCopyData(client.handle(), trusted.handle(), 1, 0, "launch", 2000));
  ASSERT_TRUE(inbox.WaitFor(2));
  auto got = inbox.Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, "free");
  EXPECT_EQ(got[1].data, "launch");
}

TEST_F(WindowChannelTest, BadPeersAreSurvived) {
  Inbox inbox;
  port::WindowChannelEndpoint endpoint;
  ASSERT_TRUE(endpoint.Open(inbox.Handler(5)));
  EXPECT_FALSE(port::SendChannelCopyData(endpoint.handle(), 0, 1, 0, std::string(port::kMaxChannelData + 1, 'x'), 1000));

  // Garbage, a header that promises more than it sends, and a silent peer.
  char path[128];
  // Rebuilds the endpoint's socket path: the folder, a "w" and the handle as eight hex digits, so
  // 0x1a2b would give w00001a2b.
  std::snprintf(path, sizeof path, "%sw%08x", port::RuntimeFolder().c_str(), endpoint.handle());
  auto raw = [&](const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (!bytes.empty()) {
      EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    return fd;
  };
  ::close(raw(std::string(40, '\xff')));
  // Promises 1000 bytes but sends five, so the reader meets the end of the stream early.
  std::uint32_t header[10] = {0x4843574B, 2, 0, endpoint.handle(), 1, 1000};
  ::close(raw(std::string(reinterpret_cast<char*>(header), sizeof header) + "short"));
  int silent = raw("");
  std::intptr_t result = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(port::SendChannelCopyData(endpoint.handle(), 0, 1, 0, "after", 5000, &result));
  // Four seconds is below the send's own limit of five, so a silent connection may not hold up the
  // next sender for long.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  ::close(silent);
  EXPECT_EQ(result, 5);
  auto got = inbox.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, "after");
}

TEST_F(WindowChannelTest, SendTimesOutWhileTheHandlerIsBusy) {
  port::WindowChannelEndpoint slow;
  // The handler takes 600 ms and the sender waits 100, so the send has to give up before an answer
  // exists.
  ASSERT_TRUE(slow.Open([](const ChannelMessage&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return std::intptr_t{1};
  }));
  EXPECT_FALSE(port::SendChannelCopyData(slow.handle(), 0, 1, 0, "x", 100));
}

TEST_F(WindowChannelTest, FindByClass) {
  EXPECT_EQ(port::FindChannelWindow("DareRivoFrame"), 0u);
  {
    port::WindowChannelEndpoint frame;
    ASSERT_TRUE(frame.Open(nullptr, "DareRivoFrame"));
    EXPECT_EQ(port::FindChannelWindow("DareRivoFrame"), frame.handle());
    EXPECT_EQ(port::FindChannelWindow("../escape"), 0u);
  }
  EXPECT_EQ(port::FindChannelWindow("DareRivoFrame"), 0u);
}

}  // namespace
