// The room's notice file against a real web server (lighttpd): what the
// server answers decides what reaches the side panel's chat; the file the
// worker wrote is gone afterwards; a download that ends after the window is
// gone posts nothing and frees its context; a host that would be cut or
// that is no host name is refused.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "file_servers.h"
#include "frame/notice_download.h"
#include "frame_fixture.h"
#include "port/message_loop.h"
#include "tests/support/loopback.h"
#include "tools/lobby/lobby_stand_in.h"
#include "tests/support/skip_missing.h"

namespace frame_test {
namespace {

// A client whose launch data names the given notice server.
struct NoticeClient {
  explicit NoticeClient(const std::string& noticeServer) : session(Seating(noticeServer)), app(session.app) {}
  static LobbySeating Seating(const std::string& noticeServer) {
    LobbySeating seating = TestSeating();
    seating.noticeServer = noticeServer;
    return seating;
  }

  // Runs the UI thread's messages until no download is left (5 s at most).
  bool RunDownloads() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    port::QueuedMessage m;
    while (app.GetFrameWnd()->Downloads().Count() > 0 && std::chrono::steady_clock::now() < end) {
      if (!port::PeekMessage(m)) {
        port::WaitMessage(10);
        continue;
      }
      if (m.message != port::WM_QUIT) port::DispatchMessage(m);
    }
    return app.GetFrameWnd()->Downloads().Count() == 0;
  }
  std::vector<std::string> Notices() const {
    std::vector<std::string> texts;
    for (const Heard& h : app.frame->side->heard)
      if (h.type == FMSG_DOWNLOADED_NOTICE) texts.push_back(h.text);
    return texts;
  }
  bool TempFolderEmpty() const {
    const std::string temp = app.Settings().GetTempDir();
    return std::filesystem::is_empty(temp);
  }

  FrameSession session;
  TestApp& app;
};

class NoticeDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FileServer::Program(FileServer::Kind::kHttp).empty())
      KSL_SKIP_MISSING("lighttpd is not installed (scripts/deps.sh installs it)");
    std::string why;
    ASSERT_TRUE(server_.Start(&why)) << why;
  }
  FileServer server_{FileServer::Kind::kHttp};
};

TEST_F(NoticeDownloadTest, TheServedFileDecidesWhatTheChatShows) {
  const std::string longNotice = "<notify>" + std::string(5000, 'x') + "\r\nend";
  struct Case {
    const char* what;
    std::optional<std::string> served;  // none: no file on the server
    bool stopServer;
    std::optional<std::string> shown;   // none: nothing reaches the chat
  };
  const Case cases[] = {
      {"tagged", "<notify>比赛今晚八点开始", false, "<notify>比赛今晚八点开始"},
      {"tag in upper case", "<NOTIFY>Hello", false, "<NOTIFY>Hello"},
      {"tag alone", "<notify>", false, "<notify>"},
      {"another tag", "<notice>Hello", false, std::nullopt},
      {"shorter than the tag", "<noti", false, std::nullopt},
      {"empty", "", false, std::nullopt},
      {"several chunks", longNotice, false, longNotice},
      {"missing", std::nullopt, false, std::nullopt},
      {"server stopped", "<notify>late", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!server_.Running()) {
      std::string why;
      ASSERT_TRUE(server_.Start(&why)) << why;
    }
    std::filesystem::remove_all(server_.Root() + "notify");
    if (c.served) server_.Put("notify/game/30.txt", *c.served);
    if (c.stopServer) server_.Stop();
    NoticeClient client(server_.Host());
    client.app.StartNoticeDownload();
    ASSERT_TRUE(client.RunDownloads());
    const std::vector<std::string> notices = client.Notices();
    if (c.shown) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0], *c.shown);
    } else {
      EXPECT_TRUE(notices.empty());
    }
    EXPECT_TRUE(client.TempFolderEmpty());
  }
}

TEST_F(NoticeDownloadTest, DownloadsAtOnceKeepTheirOwnFiles) {
  server_.Put("notify/game/30.txt", "<notify>one");
  NoticeClient client(server_.Host());
  for (int i = 0; i < 3; ++i) client.app.StartNoticeDownload();
  ASSERT_TRUE(client.RunDownloads());
  EXPECT_EQ(client.Notices(), std::vector<std::string>(3, "<notify>one"));
  EXPECT_TRUE(client.TempFolderEmpty());
}

TEST(NoticeDownloads, ADownloadEndingAfterTheWindowIsGonePostsNothing) {
  // A server that takes the connection and never answers: the download
  // runs until its owner stops it.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address = testing_support::LoopbackAddress(0);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  testing_support::TempDir temp;
  port::MessageTarget closed = 0;
  {
    auto downloads = std::make_unique<NoticeDownloads>();
    {
      port::MessageReceiver window;
      closed = window.handle();
      ASSERT_TRUE(downloads->Start(closed, host, 30, 7, temp.path()));
    }  // the window is gone while the download runs
    const auto start = std::chrono::steady_clock::now();
    downloads.reset();  // stops the worker and waits for it
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  EXPECT_FALSE(port::PostMessage(closed, WM_NOTICE_DOWNLOADED, 0, 0));
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
  close(listener);
}

TEST(NoticeDownloads, AHostThatDoesNotFitOrIsNoHostIsRefused) {
  testing_support::TempDir temp;
  NoticeDownloads downloads;
  port::MessageReceiver window;
  for (const std::string& host : {std::string(64, 'a'), std::string(""), std::string("evil.example/x?"),
                                 std::string("user@127.0.0.1"), std::string("127.0.0.1 x")}) {
    SCOPED_TRACE(host);
    EXPECT_FALSE(downloads.Start(window.handle(), host, 30, 7, temp.path()));
  }
  EXPECT_EQ(downloads.Count(), 0u);
  // 63 characters still fit their field (here a closed loopback port: it
  // fails quietly).
  const std::string longest = "127.0.0.1:" + std::string(52, '0') + "1";
  ASSERT_EQ(longest.size(), 63u);
  EXPECT_TRUE(downloads.Start(window.handle(), longest, 30, 7, temp.path()));
  port::QueuedMessage posted;
  ASSERT_TRUE(window.Get(posted, 30000));
  EXPECT_EQ(posted.message, WM_NOTICE_DOWNLOADED);
  EXPECT_EQ(downloads.Finish(posted.wParam), std::nullopt);
  EXPECT_EQ(downloads.Finish(posted.wParam), std::nullopt);  // already freed: an unknown context
  EXPECT_EQ(downloads.Count(), 0u);
}

}  // namespace
}  // namespace frame_test
