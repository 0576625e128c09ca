// The replay upload against a real FTP server (pyftpdlib, anonymous login):
// a file is stored byte for byte under its remote name; an unreachable
// server, a refused login and a missing file end with result 0; the job
// goes to the target window with the result, or is freed without one; a
// saved match replay is uploaded when the host wants it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "file_servers.h"
#include "frame/replay_recorders.h"
#include "frame/replay_upload.h"
#include "port/files.h"
#include "replay_fixture.h"
#include "tests/support/skip_missing.h"

namespace frame_test {
namespace {

class ReplayUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FileServer::Program(FileServer::Kind::kFtp).empty())
      KSL_SKIP_MISSING("python3-pyftpdlib is not installed (scripts/deps.sh installs it)");
    std::string why;
    ASSERT_TRUE(server_.Start(&why)) << why;
    port::WriteWholeFile(local_.path() + "game.zvrep", kBytes);
  }
  FtpUploadJob Job(const std::string& local, const std::string& user = "", const std::string& password = "") {
    FtpUploadJob job;
    std::snprintf(job.host, sizeof job.host, "%s", server_.Host().c_str());
    std::snprintf(job.name, sizeof job.name, "%s", "stored.zvrep");
    std::snprintf(job.local, sizeof job.local, "%s", local.c_str());
    std::snprintf(job.user, sizeof job.user, "%s", user.c_str());
    std::snprintf(job.password, sizeof job.password, "%s", password.c_str());
    return job;
  }
  std::string Stored(const std::string& name) const {
    std::string bytes;
    port::ReadWholeFile(server_.Root() + name, bytes);
    return bytes;
  }

  // Binary bytes that a text transfer would change.
  const std::string kBytes = std::string("ZV\r\n\0\x81\x40\n\r", 9) + std::string(70000, '\x7f');
  FileServer server_{FileServer::Kind::kFtp};
  testing_support::TempDir local_;
};

TEST_F(ReplayUploadTest, AFileIsStoredWholeAndFailuresEndQuietlyWithZero) {
  EXPECT_EQ(FtpUpload(Job(local_.path() + "game.zvrep")), 1);
  EXPECT_EQ(Stored("stored.zvrep"), kBytes);

  struct Case {
    const char* what;
    std::string local, user, password;
    bool stopServer;
  };
  const Case cases[] = {
      {"missing file", local_.path() + "none.zvrep", "", "", false},
      {"wrong login", local_.path() + "game.zvrep", "nobody", "wrong", false},
      {"server unreachable", local_.path() + "game.zvrep", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(server_.Root() + "stored.zvrep");
    if (c.stopServer) server_.Stop();
    EXPECT_EQ(FtpUpload(Job(c.local, c.user, c.password)), 0);
    EXPECT_FALSE(std::filesystem::exists(server_.Root() + "stored.zvrep"));
  }
}

TEST_F(ReplayUploadTest, TheTargetWindowGetsTheJobAndTheResult) {
  port::MessageReceiver window;
  StartFtpUpload(local_.path() + "game.zvrep", server_.Host(), "", "posted.zvrep", "", "", window.handle(), 0x8700);
  port::QueuedMessage posted;
  ASSERT_TRUE(window.Get(posted, 30000));
  EXPECT_EQ(posted.message, 0x8700u);
  EXPECT_EQ(posted.lParam, 1);
  std::unique_ptr<FtpUploadJob> job(reinterpret_cast<FtpUploadJob*>(posted.wParam));  // ours now
  EXPECT_EQ(job->done, 1);
  EXPECT_STREQ(job->name, "posted.zvrep");
  EXPECT_EQ(Stored("posted.zvrep"), kBytes);
}

TEST_F(ReplayUploadTest, WithoutATargetTheThreadFreesTheJob) {
  // Run on this thread: the job is freed (a leak or a double free shows
  // under the sanitizers) and the file arrives.
  auto* job = new FtpUploadJob(Job(local_.path() + "game.zvrep"));
  EXPECT_EQ(FtpUploadThread(job), 0u);
  EXPECT_EQ(Stored("stored.zvrep"), kBytes);
}

TEST(ReplayUploadName, TheExtensionGoesToLowerCase) {
  EXPECT_EQ(ReplayUploadName("/p/replays/1/春季赛/春季赛_20150120_090504.ZVREP"), "春季赛_20150120_090504.zvrep");
  EXPECT_EQ(ReplayUploadName("Match.Final.ZvRep"), "Match.Final.zvrep");
  EXPECT_EQ(ReplayUploadName("NoExtension"), "NoExtension");
}

// A saved match replay, through the recorder's host.
class MatchReplayUploadTest : public replay_test::ReplayFixture {};

TEST_F(MatchReplayUploadTest, ASavedMatchReplayIsUploadedWhenTheHostWantsIt) {
  if (FileServer::Program(FileServer::Kind::kFtp).empty())
    KSL_SKIP_MISSING("python3-pyftpdlib is not installed (scripts/deps.sh installs it)");
  FileServer server(FileServer::Kind::kFtp);
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;
  host_.uploadServer = server.Host();
  host_.matchName = "Spring";  // a name the server keeps as it came
  for (int upload : {0, 1}) {
    SCOPED_TRACE(upload);
    host_.uploadReplay = upload;
    auto* bar = MakeBar<CReplayRecorder2>();
    const std::string path = Record(bar, replay_test::SampleGame());
    const std::string remote = server.Root() + ReplayUploadName(path);  // GBK, stored in UTF-8
    const std::string native = port::NativePath(remote);
    // Nobody is told: the file's arrival is the only sign.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(upload ? 10 : 1);
    while (!std::filesystem::exists(native) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (upload) {
      std::string sent, stored;
      port::ReadWholeFile(path, sent);
      // The server may still be writing the last bytes.
      for (int i = 0; i < 100 && stored.size() < sent.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port::ReadWholeFile(remote, stored);
      }
      EXPECT_EQ(stored, sent);
      std::filesystem::remove(native);
    } else {
      EXPECT_FALSE(std::filesystem::exists(native));
    }
  }
}

}  // namespace
}  // namespace frame_test
