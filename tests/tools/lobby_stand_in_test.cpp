#include "tools/lobby/lobby_stand_in.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/lobby_link.h"
#include "platform/platform_tables.h"
#include "port/open_url.h"
#include "port/process.h"
#include "port/user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

using Event = LobbyStandIn::Event;

// Keeps what the link asks of its host, for the tests to compare. cursors goes up and down with
// each begin and end, so 0 after a query means the two were balanced.
struct RecordingHost : LobbyLinkHost {
  void SetCommTarget(port::ChannelHandle window) override { commTarget = window; }
  void BeginWaitCursor() override { ++cursors; }
  void EndWaitCursor() override { --cursors; }
  void ShowWaitText(const std::string& text, int seconds) override { waitText = text, waitSeconds = seconds; }
  void UrlOpened() override { ++opened; }
  port::ChannelHandle commTarget = 0;
  int cursors = 0;
  std::string waitText;
  int waitSeconds = 0;
  // Atomic, so that it can be counted on the thread of a URL worker.
  std::atomic<int> opened{0};
};

// The client's end: its window, the lobby link and the tables, as the
// application wires them.
class Client {
 public:
  // The link is given the fields before the command line is parsed in the body, and it works on
  // them as they stand later. host_ and launch_ must therefore be declared before link_, since
  // members are built in the order of declaration.
  Client(const std::string& commandLine, const std::uint8_t* key) : link_(launch_.fields(), key, host_) {
    std::memcpy(key_, key, sizeof key_);
    // A constructor cannot return the result, so it is kept until Open reports it.
    ok_ = launch_.ParseCommandLine(commandLine, false) == 1;
  }
  bool Open() {
    // Guarded before it opens, so no record can arrive on an unguarded window. The guard is what
    // turns away senders other than the lobby.
    link_.Guard(window_);
    return ok_ && window_.Open([this](const port::ChannelMessage& m) -> std::intptr_t {
      // Query answers go straight to the link, where QueryLobby is waiting for them, and do not
      // enter the inbox.
      if (m.copyData && m.message == COPYDATA_QUERY_REPLY) {
        link_.OnQueryReply(m.data);
        return 1;
      }
      LobbyInbound in;
      // 0 tells the sender that the record was refused: a plain message, or data that does not
      // decode with this key.
      if (!m.copyData || !DecodeLobbyCopyData(m.message, m.data, key_, in)) return 0;
      std::lock_guard<std::mutex> lock(lock_);
      inbox_.push_back(std::move(in));
      arrived_.notify_all();
      return 1;
    });
  }
  // Finds the oldest record of the type and copies it without removing it, so a second wait for
  // the same type gets the same record again. After 5 seconds it answers false and leaves out as
  // it was.
  bool WaitFor(std::uint32_t type, LobbyInbound& out) {
    std::unique_lock<std::mutex> lock(lock_);
    return arrived_.wait_for(lock, std::chrono::seconds(5), [&] {
      for (auto& in : inbox_)
        if (in.type == type) {
          out = in;
          return true;
        }
      return false;
    });
  }
  // A reference, so a test can change a field under the link, such as the lobby window its queries
  // go to.
  LobbyCommandLine& fields() { return launch_.fields(); }
  CLobbyLink& link() { return link_; }
  RecordingHost& host() { return host_; }
  port::WindowChannelEndpoint& window() { return window_; }

 private:
  // A copy for the window's handler, which needs the key for each record that arrives.
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE];
  RecordingHost host_;
  // The number is the port to use when the lobby's command line gives 0.
  CLobbyLaunch launch_{21548};
  CLobbyLink link_;
  bool ok_ = false;
  port::WindowChannelEndpoint window_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<LobbyInbound> inbox_;
};

class LobbyStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSL_RUNTIME_DIR", (dir_.path() + "run").c_str(), 1);
    ::setenv("KSL_CONFIG_DIR", (dir_.path() + "config").c_str(), 1);
    // The lobby and the client are both given this key; with different ones the launch data could
    // not be read.
    LoadLobbyKey("", key_);
    // Added to the user that LobbySeating seats by default, 55 at table 3 on chair 2, which makes
    // two players. The looker does not count among them.
    seating_.otherPlayers.push_back(MakeLobbyUser(56, 0, 0, "east"));
    seating_.lookers.push_back(MakeLobbyUser(70, -1, 1, "watcher"));
    seating_.levelTitles = {"novice", "expert"};
  }
  void TearDown() override {
    ::unsetenv("KSL_RUNTIME_DIR");
    ::unsetenv("KSL_CONFIG_DIR");
  }

  // The lobby, the client started with its command line, the window
  // registered and the launch data taken.
  void Launch() {
    // Order matters here. The lobby opens first because its command line carries its window
    // handle, and the client's window opens before it is registered because the handle has to
    // exist and the launch data is sent to it. Changes to seating_ must be made before this call.
    lobby_ = std::make_unique<LobbyStandIn>(seating_, key_);
    ASSERT_TRUE(lobby_->Open());
    client_ = std::make_unique<Client>(lobby_->CommandLine(), key_);
    ASSERT_TRUE(client_->Open());
    client_->link().RegisterGameWindow(client_->window().handle());
    ASSERT_TRUE(client_->WaitFor(COPYDATA_LAUNCH, launch_));
  }

  testing_support::TempDir dir_;
  std::uint8_t key_[KSL_CHANNEL_KEY_SIZE];
  LobbySeating seating_;
  std::unique_ptr<LobbyStandIn> lobby_;
  std::unique_ptr<Client> client_;
  LobbyInbound launch_;
};

TEST_F(LobbyStandInTest, LaunchDataFillsTheRecords) {
  // An ASSERT inside Launch leaves just Launch; the wrapper ends the test as well, before it uses
  // a client that was not set up.
  ASSERT_NO_FATAL_FAILURE(Launch());
  EXPECT_EQ(client_->host().commTarget, client_->window().handle());
  EXPECT_EQ(client_->fields().serverPort, 21548);  // the lobby's port field is 0
  EXPECT_EQ(client_->fields().lobbyWnd, lobby_->handle());
  ASSERT_TRUE(lobby_->WaitFor(Event::kGameWindow, 2000));
  // Registering the window is the first thing the lobby hears from the client, so it is event 0.
  Event window = lobby_->Events()[0];
  EXPECT_EQ(window.wParam, client_->window().handle());
  EXPECT_EQ(window.lParam, 3);  // the table number
  EXPECT_EQ(window.from, client_->window().handle());

  CPlatformTables tables(client_->fields(), 4, false);
  ASSERT_EQ(tables.ParseLaunchData(launch_.plain.data(), launch_.length), 1);
  EXPECT_EQ(tables.table().tableNo, 3);
  EXPECT_EQ(tables.table().playerCount, 2);
  // Players are looked up by chair: user 55 sits on chair 2 and user 56 on chair 0.
  EXPECT_EQ(tables.Player(2)->userId, 55);
  EXPECT_EQ(tables.Player(0)->userId, 56);
  EXPECT_TRUE(tables.IsLookerUser(70));
  // Counted from 0, so 1 is the second title.
  EXPECT_EQ(tables.LookupTextList(1), "expert");
  EXPECT_STREQ(tables.room().advertHost, "127.0.0.1");

  // Further records of the lobby: a looker enters.
  UserInfo looker = MakeLobbyUser(71, -1, 1, "late");
  // The record goes in as plain bytes with an explicit length, since a struct holds zero bytes
  // that would end a C string early.
  lobby_->SendToClient(COPYDATA_LOOKER_ENTER, std::string(reinterpret_cast<char*>(&looker), sizeof looker));
  LobbyInbound in;
  ASSERT_TRUE(client_->WaitFor(COPYDATA_LOOKER_ENTER, in));
  UserInfo got;
  ASSERT_TRUE(ReadLobbyUser(in, got));
  EXPECT_EQ(got.userId, 71);
  EXPECT_STREQ(got.userName, "late");
}

TEST_F(LobbyStandInTest, LobbyOnlyRecordsFromAnyoneElseAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  // The impostor has the same seating and the same key, so its records decrypt well. The sender's
  // window is all that sets it apart.
  LobbyStandIn impostor(seating_, key_);
  ASSERT_TRUE(impostor.Open());
  std::vector<std::uint8_t> cipher;
  UserInfo fake = MakeLobbyUser(99, 1, 0, "fake");
  ASSERT_TRUE(EncryptLobbyData(sizeof fake, &fake, cipher, key_));
  std::string_view bytes(reinterpret_cast<const char*>(cipher.data()), cipher.size());
  EXPECT_FALSE(port::SendChannelCopyData(client_->window().handle(), impostor.handle(), COPYDATA_SHOW_PLAYER, 0,
                                         bytes, 2000));
  EXPECT_FALSE(port::SendChannelCopyData(client_->window().handle(), 0, COPYDATA_SHOW_PLAYER, 0, bytes, 2000));
  // The same bytes are taken when they come from the lobby, which shows that the two refusals were
  // about the sender and not about the data.
  EXPECT_TRUE(port::SendChannelCopyData(client_->window().handle(), lobby_->handle(), COPYDATA_SHOW_PLAYER, 0,
                                        bytes, 2000));
}

TEST_F(LobbyStandInTest, TextsAndNotices) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  // Longer than the record's text field: of the 300 letters 255 arrive, as checked below.
  EXPECT_EQ(client_->link().SendTextToLobby(std::string(300, 'a'), 9), 1);
  ASSERT_TRUE(lobby_->WaitFor(Event::kText, 2000));
  client_->link().SendLobbyNotice(client_->window().handle());
  // From here on a notice goes out in its extended form, which has room for the lost flag.
  client_->link().SetLostDuringGame(true);
  client_->link().SendLobbyNotice(0);
  client_->link().SetRelaunchOnExit(true);
  client_->link().SendLobbyNotice(0);  // nothing: a new copy takes over
  std::vector<Event> notices;
  // Events are read without a wait, so this relies on a notice being recorded by the time
  // SendLobbyNotice returns.
  for (const Event& e : lobby_->Events())
    if (e.kind == Event::kNotice) notices.push_back(e);
  // Three calls, two notices: the last call sent nothing.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].message, COPYDATA_GAME_NOTICE);
  EXPECT_EQ(notices[0].notice.mainWindow, client_->window().handle());
  EXPECT_EQ(notices[0].notice.userId, 55);
  EXPECT_EQ(notices[0].notice.tableNo, 3);
  EXPECT_EQ(notices[0].notice.chairNo, 2);
  EXPECT_EQ(notices[0].notice.gameId, 30);
  EXPECT_EQ(notices[1].message, COPYDATA_GAME_NOTICE_EX);
  EXPECT_EQ(notices[1].notice.lostDuringGame, 1);

  Event text;
  for (const Event& e : lobby_->Events())
    if (e.kind == Event::kText) text = e;
  EXPECT_EQ(std::string(text.text.text), std::string(255, 'a'));
  EXPECT_EQ(text.text.code, 9);
  EXPECT_EQ(text.text.userId, 55);
  EXPECT_EQ(text.text.mainWindow, client_->window().handle());

  // With the lobby's window gone, sending fails with 0 instead of waiting for an answer.
  lobby_->Close();
  EXPECT_EQ(client_->link().SendTextToLobby("gone", 1), 0);
}

TEST_F(LobbyStandInTest, QueriesAndSignedUrls) {
  // Set before Launch, because the lobby is built from the seating there.
  seating_.signAnswer = "a b&c";
  ASSERT_NO_FATAL_FAILURE(Launch());
  CLobbyLink& link = client_->link();
  EXPECT_EQ(link.QueryLobby(), "a b&c");
  EXPECT_EQ(client_->host().cursors, 0);
  // Host names are compared without regard to case: this spelling matches both URLs signed below.
  link.AllowSignedHost("Pay.Example");
  // The URL has no query yet, so the first parameter follows a question mark; the next one already
  // has a query and gets an ampersand. The answer is escaped, the space as %20 and the ampersand
  // as %26, or the latter would start a new parameter.
  EXPECT_EQ(link.BuildSignedUrl("http://pay.example/shop", true), "http://pay.example/shop?uid=55&sign=a%20b%26c");
  EXPECT_EQ(link.BuildSignedUrl("https://PAY.example:8443/x?a=1", true),
            "https://PAY.example:8443/x?a=1&uid=55&sign=a%20b%26c");
  // Other hosts never see the signature.
  for (const char* url : {"http://evil.example/?", "http://pay.example@evil.example/", "ftp://pay.example/"})
    EXPECT_EQ(link.BuildSignedUrl(url, true), url);
  EXPECT_EQ(link.BuildSignedUrl("http://pay.example/", false), "http://pay.example/");

  std::vector<std::string> opened;
  std::mutex openedLock;
  // Stands in for the system's browser. It may be called on a worker's thread, hence the lock, and
  // it holds locals of this test by reference, so the workers are joined and the opener is taken
  // out before the test ends.
  port::SetUrlOpener([&](const std::string& url) {
    std::lock_guard<std::mutex> lock(openedLock);
    opened.push_back(url);
    return true;
  });
  link.OpenUrl("http://pay.example/shop", true);
  link.JoinUrlWorkers();
  port::SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://pay.example/shop?uid=55&sign=a%20b%26c");
  // The text shown to the user has the plain URL, without the signature.
  EXPECT_EQ(client_->host().waitText, "正在打开http://pay.example/shop...");
  EXPECT_EQ(client_->host().waitSeconds, 15);
  EXPECT_EQ(client_->host().opened, 1);
}

TEST_F(LobbyStandInTest, AnswersForAnotherUserOrNoQueryAreDropped) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  // A window that swallows queries: the test answers them itself.
  std::vector<std::uint32_t> tokens;
  std::mutex tokenLock;
  std::condition_variable asked;
  port::WindowChannelEndpoint silent;
  // Notes the token of each query, which travels in lParam, and returns without an answer, so the
  // query stays open.
  ASSERT_TRUE(silent.Open([&](const port::ChannelMessage& m) -> std::intptr_t {
    std::lock_guard<std::mutex> lock(tokenLock);
    tokens.push_back(static_cast<std::uint32_t>(m.lParam));
    asked.notify_all();
    return 0;
  }));
  // The link reads the lobby's window from the fields, so its queries go to the silent window from
  // now on.
  client_->fields().lobbyWnd = silent.handle();
  // Builds an encrypted answer and hands it to the link directly, past the window and its guard,
  // so that the checks on user and token are what is tested.
  auto answer = [&](std::int32_t user, std::uint32_t token) {
    LobbyQueryReply reply{};
    reply.userId = user;
    reply.token = token;
    std::strcpy(reply.answer, "secret");
    std::vector<std::uint8_t> cipher;
    EncryptLobbyData(sizeof reply, &reply, cipher, key_);
    client_->link().OnQueryReply(std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()));
  };
  // A second thread, because QueryLobby blocks this one until its query ends.
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(tokenLock);
    asked.wait(lock, [&] { return !tokens.empty(); });
    std::uint32_t token = tokens[0];
    // Released before answering, so the window's handler is not held up by this lock.
    lock.unlock();
    // A token that belongs to no open query is ignored and the query goes on waiting. The next
    // answer has the right token but the wrong user, which ends the query without its text.
    answer(55, token + 100);  // no such query
    answer(56, token);        // another user: the query ends empty
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client_->link().QueryLobby(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  other.join();
  std::uint32_t first;
  {
    std::lock_guard<std::mutex> lock(tokenLock);
    first = tokens[0];
  }
  // User and token are both right, but the query they belong to is over. The next query has to
  // come back empty too, so this text must not be kept for it.
  answer(55, first);  // late: dropped
  // Too short to be a reply record; it has to be dropped without being read as one.
  client_->link().OnQueryReply("short");

  // A query nobody answers ends empty after its time.
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(client_->link().QueryLobby(), "");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(LOBBY_QUERY_TIMEOUT_MS));
  silent.Close();
}

TEST_F(LobbyStandInTest, StandAloneAndMatchRegistration) {
  lobby_ = std::make_unique<LobbyStandIn>(seating_, key_);
  ASSERT_TRUE(lobby_->Open());
  // Set up without Launch: the modes have to be set before the window is registered.
  Client client(lobby_->CommandLine(), key_);
  ASSERT_TRUE(client.Open());
  // Alone, the window still becomes the target for messages, but the lobby is told nothing. That
  // is why a single event is expected after both registrations.
  client.link().SetStandAlone(true);
  client.link().RegisterGameWindow(client.window().handle());
  EXPECT_EQ(client.host().commTarget, client.window().handle());
  client.link().SetStandAlone(false);
  client.link().SetMatchMode(true);
  client.link().RegisterGameWindow(client.window().handle());
  ASSERT_TRUE(lobby_->WaitFor(Event::kMatchWindow, 2000));
  std::vector<Event> events = lobby_->Events();
  ASSERT_EQ(events.size(), 1u);
  // A normal registration carries the table number here, 3 for this seating.
  EXPECT_EQ(events[0].lParam, 55);  // the user id in match mode

  EXPECT_EQ(client.link().PostToLobbyFrame(WM_LOBBY_RELAY, 1, 77), 1);
  ASSERT_TRUE(lobby_->WaitFor(Event::kRelay, 2000));
  lobby_->Close();
  EXPECT_EQ(client.link().PostToLobbyFrame(WM_LOBBY_RELAY, 1, 77), 0);
}

TEST_F(LobbyStandInTest, LobbyProgramStartsARealClient) {
  std::string ini = dir_.path() + "probe.ini";
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the program starts and reads it.
  std::ofstream(ini) << "[Lobby]\r\nChannelKey=00112233445566778899aabbccddeeff\r\n";
  ::setenv("KSL_PROGRAM_DIR", dir_.path().c_str(), 1);
  std::string log = dir_.path() + "lobby.log";
  // The lobby gets its key through --ini. The probe inherits the environment and finds its own ini
  // through KSL_PROGRAM_DIR, so here both read the same file.
  int pid = port::StartProcess(LOBBY_PROGRAM, {"--client", LOBBY_CLIENT_PROBE, "--ini", ini, "--log", log,
                                               "--sign", "s1", "--fields", "10"}, false);
  ASSERT_GT(pid, 0);
  int status = port::WaitProcessFor(pid, 20000);
  // A program that hangs is stopped, so it does not outlive the test; the status check then fails.
  if (status == port::kProcessRunning) port::StopProcess(pid);
  ::unsetenv("KSL_PROGRAM_DIR");
  EXPECT_EQ(status, 0);
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  std::string transcript = text.str();
  EXPECT_NE(transcript.find("game window="), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("query reply-to="), std::string::npos) << transcript;
  // The text and the code 7 are what the probe sends after it has taken the launch data, so this
  // line shows that the whole exchange worked.
  EXPECT_NE(transcript.find("text user=55 game=30 value=0 code=7 text=hello from the table"), std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find("notice type=2"), std::string::npos) << transcript;

  // With a key of its own the client cannot read the launch data.
  std::ofstream(ini) << "[Lobby]\r\nChannelKey=ffeeddccbbaa99887766554433221100\r\n";
  std::string otherIni = dir_.path() + "lobby.ini";
  std::ofstream(otherIni) << "[Lobby]\r\nChannelKey=00112233445566778899aabbccddeeff\r\n";
  ::setenv("KSL_PROGRAM_DIR", dir_.path().c_str(), 1);
  // The lobby now reads lobby.ini while the probe still reads probe.ini, which holds another key.
  // The probe waits 10 seconds for launch data it can decode and then ends with 5; the 20 seconds
  // allowed here leave room for that.
  pid = port::StartProcess(LOBBY_PROGRAM, {"--client", LOBBY_CLIENT_PROBE, "--ini", otherIni}, false);
  status = port::WaitProcessFor(pid, 20000);
  if (status == port::kProcessRunning) port::StopProcess(pid);
  ::unsetenv("KSL_PROGRAM_DIR");
  EXPECT_NE(status, 0);

  // Fewer than 9 fields: the client asks (headless: the default answer) and ends.
  pid = port::StartProcess(LOBBY_PROGRAM, {"--client", LOBBY_CLIENT_PROBE, "--fields", "8"}, false);
  status = port::WaitProcessFor(pid, 20000);
  if (status == port::kProcessRunning) port::StopProcess(pid);
  // The probe returns 3 when the command line does not parse, and the lobby passes its client's
  // status on.
  EXPECT_EQ(status, 3);
}

// A client that dies (a signal ends it) is started again while the lobby
// may; one that ends by itself is not. The lobby tells the client's ini
// whether it launches a match client.
TEST_F(LobbyStandInTest, LobbyProgramStartsADeadClientAgainAndMarksAMatchClient) {
  // starts counts the first start as well: killed with two restarts allowed makes 3. A client that
  // exits with 3 is started once, although two restarts would be allowed.
  const struct {
    const char* what;
    const char* ending;  // how the client ends
    const char* relaunch;
    const char* kind;
    int starts;
    int status;  // the lobby's: its last client's (255 for one a signal ended)
    const char* isMatch;
  } cases[] = {
      {"killed, two restarts", "kill -9 $$", "2", "match", 3, 255, "1"},
      {"killed, none allowed", "kill -9 $$", "0", "normal", 1, 255, "0"},
      {"ends by itself", "exit 3", "2", "silver", 1, 3, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string starts = dir_.path() + "starts", client = dir_.path() + "client.sh",
                      table = dir_.path() + "table.ini", clientIni = dir_.path() + "client.ini";
    // The script appends to this file, so the lines of the case before would be counted again.
    std::remove(starts.c_str());
    // The client is a shell script that notes each start in a line and then ends as the case says;
    // $$ is the shell's own process id, so it kills itself.
    std::ofstream(client) << "#!/bin/sh\necho started >> " << starts << "\n" << c.ending << "\n";
    ASSERT_EQ(::chmod(client.c_str(), 0755), 0);
    std::ofstream(table) << "[Table]\r\nKind=" << c.kind << "\r\n";
    // Starts with 7, which no case expects, so a 0 as well as a 1 shows that the lobby wrote the
    // value.
    std::ofstream(clientIni) << "[Test]\r\nIsMatch=7\r\n";
    const int pid = port::StartProcess(LOBBY_PROGRAM, {"--client", client, "--table-ini", table, "--client-ini",
                                                        clientIni, "--relaunch", c.relaunch}, false);
    ASSERT_GT(pid, 0);
    int status = port::WaitProcessFor(pid, 20000);
    if (status == port::kProcessRunning) port::StopProcess(pid);
    EXPECT_EQ(status, c.status);
    std::stringstream lines;
    lines << std::ifstream(starts).rdbuf();
    // One newline for each start. This iterator reads raw characters; a formatted one would skip
    // the newlines that are to be counted.
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(lines), {}, '\n'), c.starts);
    std::stringstream ini;
    ini << std::ifstream(clientIni).rdbuf();
    EXPECT_NE(ini.str().find(std::string("IsMatch=") + c.isMatch), std::string::npos) << ini.str();
  }
}

}  // namespace
