// The advert browser: the host-list file, the host filter and the URL hooks.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "panels/html_ctrl.h"
#include "panels/host_list.h"
#include "panels/url_hook.h"
#include "port/files.h"
#include "port/open_url.h"
#include "port/process.h"
#include "port/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// The same sixteen bytes as the hex text written to the ini in the tests below, and different from
// the default key; both facts are relied on.
const HostListKey kTestKey = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

// Returns the path it was given so that a call can stand where a path is wanted. A failed step
// marks the test as failed but does not stop it.
std::string WriteList(const std::string& path, const std::vector<std::string>& hosts, const HostListKey& key) {
  std::string bytes;
  EXPECT_TRUE(EncodeHostList(hosts, key, bytes));
  EXPECT_TRUE(port::WriteWholeFile(path, bytes));
  return path;
}

// ---- the file ----

TEST(HostListTest, ReadsBackWhatWasWrittenInLowerCaseIgnoringATail) {
  testing_support::TempDir dir;
  std::string bytes;
  // 63 characters is the longest name a record takes; the test below shows 64 being refused.
  ASSERT_TRUE(EncodeHostList({"Ads.Example.com", "example.org", std::string(63, 'x')}, kTestKey, bytes));
  ASSERT_EQ(bytes.size(), 3 * kHostRecordSize);
  // Enciphered: no name stands in the file.
  EXPECT_EQ(bytes.find("example"), std::string::npos);
  // The four bytes behind the third record do not make a whole one, so the count read stays 3.
  ASSERT_TRUE(port::WriteWholeFile(dir.path() + "domain.dat", bytes + "tail"));

  std::vector<std::string> list;
  EXPECT_EQ(LoadHostList(dir.path() + "domain.dat", kTestKey, list), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"ads.example.com", "example.org", std::string(63, 'x')}));
  // Another key reads other names.
  LoadHostList(dir.path() + "domain.dat", DefaultHostListKey(), list);
  // The number of names read with the wrong key is left open. Using at() makes a list that is too
  // short throw instead of being read out of range.
  EXPECT_NE(list.at(1), "example.org");
  // A missing file gives zero and also empties the list, which still held the names of the call
  // before.
  EXPECT_EQ(LoadHostList(dir.path() + "none.dat", kTestKey, list), 0);
  EXPECT_TRUE(list.empty());
}

// Refused are an empty name, one of 64 characters and one with a zero byte inside. A good name
// stands before the bad one each time, so the empty output shows that no half-made list is handed
// back.
TEST(HostListTest, RefusesNamesARecordCannotHold) {
  std::string bytes = "kept";
  // The explicit length of 3 is needed: built from the literal alone, the string would end at the
  // zero byte and be a plain "a".
  for (const std::string& bad : {std::string(), std::string(64, 'x'), std::string("a\0b", 3)}) {
    EXPECT_FALSE(EncodeHostList({"fine.com", bad}, kTestKey, bytes)) << bad.size();
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(HostListTest, TheKeyIsASettingOfTheIni) {
  testing_support::TempDir dir;
  const std::string ini = dir.path() + "client.ini";
  // The keys are compared as strings of their raw bytes.
  auto bytes = [](const HostListKey& key) { return std::string(std::begin(key.bytes), std::end(key.bytes)); };
  // The ini does not exist yet at this point, so the default key is used.
  EXPECT_EQ(bytes(LoadHostListKey(ini)), bytes(DefaultHostListKey()));
  port::WriteProfileString(kHostListKeySection, kHostListKeyName, "0102030405060708090a0b0c0d0e0f10", ini);
  EXPECT_EQ(bytes(LoadHostListKey(ini)), bytes(kTestKey));
  // Text that is no key falls back to the whole default key; nothing of the key set before
  // remains.
  port::WriteProfileString(kHostListKeySection, kHostListKeyName, "not hex", ini);
  EXPECT_EQ(bytes(LoadHostListKey(ini)), bytes(DefaultHostListKey()));
}

// ---- the writer of tools/ ----

TEST(HostListTest, TheWriterUsesTheClientsKeySetting) {
  // Runs the real writer as a process of its own and reads its file with the client's loader. The
  // two names come back only if both turn the ini's hex text into the same key and agree on the
  // record layout.
  testing_support::TempDir dir;
  const std::string ini = dir.path() + "client.ini", out = dir.path() + "domain.dat";
  port::WriteProfileString(kHostListKeySection, kHostListKeyName, "0102030405060708090a0b0c0d0e0f10", ini);
  std::string printed;
  ASSERT_EQ(port::RunProcessCapture(HOST_LIST_WRITER, {"--ini", ini, out, "Example.com", "ads.example.net"}, 4096,
                                    printed),
            0);
  std::vector<std::string> list;
  EXPECT_EQ(LoadHostList(out, kTestKey, list), 2);
  EXPECT_EQ(list, (std::vector<std::string>{"example.com", "ads.example.net"}));
  // A name no record holds writes nothing.
  EXPECT_NE(port::RunProcessCapture(HOST_LIST_WRITER, {dir.path() + "b.dat", std::string(64, 'x')}, 4096, printed), 0);
  // The name is refused before an output file comes into being, so no empty list is left behind.
  EXPECT_FALSE(port::PathExists(dir.path() + "b.dat"));
}

// ---- the filter ----

TEST(HostFilterTest, AllowsTheListedHostsAtThreeLevels) {
  testing_support::TempDir dir;
  const std::string path = WriteList(dir.path() + "domain.dat", {"example.com", "c.example.net"}, kTestKey);
  // Three texts are looked up: the whole host, the host without its first label, and its last two
  // labels. For a.b.c.example.net these are the host itself, b.c.example.net and example.net, so
  // the listed c.example.net is missed. For b.c.example.net it is the parent and is found. A port
  // must be one to five digits and is cut off before the lookup.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://example.com/", true},
      {"HTTP://Example.COM", true},
      {"http://ads.example.com/page?x=1", true},      // parent
      {"http://a.b.example.com/", true},              // last two labels
      {"http://a.b.c.example.com/", true},
      {"http://b.c.example.net/", true},
      {"http://a.b.c.example.net/", false},           // the three-label level is not tried
      {"http://example.org/", false},
      {"http://notexample.com/", false},
      {"example.com/page", true},                     // no scheme: the text is the host
      {"https://example.com/", false},                // the scheme stays in the host text
      {"about:blank", false},
      {"http://", false},
      {"", false},
      {"javascript:void(0)", true},
      {"JavaScript:alert(1)", true},
      {"http://javascript:x", true},
      // Tricks: the host ends at '?', '#' and '\\'; a user part is dropped;
      // a port is no part of the host; any other ':' is refused.
      {"http://evil.net?.example.com/", false},
      {"http://evil.net#.example.com", false},
      {"http://evil.net\\.example.com/", false},
      {"http://example.com@evil.net/", false},
      {"http://evil.net@example.com/", true},
      {"http://example.com:8080/", true},
      {"http://127.0.0.1:65535/x", false},
      {"http://example.com:80x/", false},
      {"http://example.com:/", false},
      {"http://example.com:123456/", false},
      {"http://evil.net:80:example.com/", false},
      {"http://example.com.evil.net/", false},
      {"zvnapp://changeclothing", false},
  };
  // Script addresses pass at this level without being listed; it is the control that refuses to
  // run them, as the page tests show.
  for (const auto& c : cases) EXPECT_EQ(IsHostAllowed(c.url, path, kTestKey), c.allowed) << c.url;
}

// A list with no names encodes to an empty file, and that behaves just like no file: no host
// matches. Scripts pass because their answer does not depend on the list.
TEST(HostFilterTest, AMissingOrEmptyListRefusesAllButScripts) {
  testing_support::TempDir dir;
  const std::string empty = WriteList(dir.path() + "empty.dat", {}, kTestKey);
  for (const std::string& path : {empty, dir.path() + "missing.dat"}) {
    EXPECT_FALSE(IsHostAllowed("http://example.com/", path, kTestKey)) << path;
    EXPECT_TRUE(IsHostAllowed("javascript:x", path, kTestKey)) << path;
  }
}

// ---- the hooks ----

class RecordingHookHost : public CUrlHookHost {
 public:
  bool IsSoloMode() const override { return solo; }
  // The same number comes back in the signed query and as the first parameter of a lobby message,
  // which is how the tests recognise it.
  std::int32_t GetUserID() const override { return 4711; }
  void OpenUrl(const std::string& url, bool sign) override { opened.emplace_back(url, sign); }
  // Adds a fixed query when signing is asked for and returns the address unchanged otherwise, so
  // the page loaded shows which of the two the hook chose.
  std::string BuildSignedUrl(const std::string& url, bool sign) override {
    return sign ? CUrlHook::AppendQuery(url, "uid=4711&sign=s") : url;
  }
  int PostToLobbyFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override {
    posts.emplace_back(message, wParam, lParam);
    return 1;
  }
  // Set by a test in the middle of its run; the control has to ask again for each page.
  bool solo = false;
  std::vector<std::pair<std::string, bool>> opened;
  std::vector<std::tuple<std::uint32_t, std::uint64_t, std::int64_t>> posts;
};

class UrlHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The filter lets in only example.com and the hosts under it that the three lookups reach.
    // Every test starts with it switched on.
    ctrl.Create({0, 0, 10, 10});
    ctrl.SetFilterEnabled(true);
    ctrl.SetHostListKey(kTestKey);
    ctrl.SetHostListPath(WriteList(dir.path() + "domain.dat", {"example.com"}, kTestKey));
  }
  testing_support::TempDir dir;
  RecordingHookHost host;
  int posted = 0;
  // Declared last because it uses the host and the counter: members are built in order and
  // destroyed in reverse, so both outlive it. The callback only counts the wake-ups; a test must
  // call RunPostedHooks itself to let the queue run.
  CGameHtmlCtrl ctrl{host, [this] { ++posted; }};
};

TEST_F(UrlHookTest, TheTestsIgnoreCase) {
  // The scheme tests look at the beginning with its colon and need no slashes, so "zvnold:x"
  // counts. The blank test wants the whole text, so a single '#' behind it is enough to fail.
  struct {
    const char* url;
    bool old, fresh, blank, http, app;
  } cases[] = {
      {"zvnold:x", true, false, false, false, false},  {"ZVNOLD://a", true, false, false, false, false},
      {"zvnNew://a", false, true, false, false, false}, {"About:Blank", false, false, true, false, false},
      {"about:blank#", false, false, false, false, false}, {"HTTP://a", false, false, false, true, false},
      {"zvnapp:", false, false, false, false, true},     {"zvn", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    CUrlHook hook(&ctrl, c.url);
    EXPECT_EQ(hook.IsOld(), c.old) << c.url;
    EXPECT_EQ(hook.IsNew(), c.fresh) << c.url;
    EXPECT_EQ(hook.IsBlank(), c.blank) << c.url;
    EXPECT_EQ(hook.IsHttp(), c.http) << c.url;
    EXPECT_EQ(hook.IsApp(), c.app) << c.url;
  }
}

// ToHttp puts "http" in place of everything before the colon, and without a colon nothing but
// "http" is left. AppendQuery joins with '?' or, if the address already has one, with '&'; an
// empty query adds no separator.
TEST_F(UrlHookTest, ToHttpAndAppendQuery) {
  EXPECT_EQ(CUrlHook(&ctrl, "zvnold://example.com/a").ToHttp(), "http://example.com/a");
  EXPECT_EQ(CUrlHook(&ctrl, "nocolon").ToHttp(), "http");
  EXPECT_EQ(CUrlHook::AppendQuery("http://a/b", "u=1"), "http://a/b?u=1");
  EXPECT_EQ(CUrlHook::AppendQuery("http://a/b?x=2", "u=1"), "http://a/b?x=2&u=1");
  EXPECT_EQ(CUrlHook::AppendQuery("http://a/b", ""), "http://a/b");
}

TEST_F(UrlHookTest, AppCommandsGoToTheLobbyAndAreNeverLoaded) {
  // The command is matched without regard to case but needs its closing slash. The member close
  // command and unknown ones post nothing, and their pages are still not loaded.
  const struct {
    const char* url;
    int message;  // 0: none posted
    bool loaded;
  } cases[] = {
      {"zvnapp://changeclothing/", 0x86EF, false},
      {"ZVNAPP://ChangeClothing/", 0x86EF, false},
      {"zvnapp://becomemember/", 0x86F0, false},
      {"zvnapp://memberclose/", 0, false},
      {"zvnapp://changeclothing", 0, false},  // no command: the filter refuses it
      {"zvnapp://other/", 0, false},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the count below belongs to this address alone.
    host.posts.clear();
    EXPECT_FALSE(ctrl.View().Navigate(c.url)) << c.url;
    ASSERT_EQ(host.posts.size(), c.message ? 1u : 0u) << c.url;
    if (c.message) {
      EXPECT_EQ(host.posts[0], std::make_tuple(std::uint32_t(c.message), std::uint64_t{4711}, std::int64_t{0}));
    }
  }
  EXPECT_EQ(ctrl.View().CurrentPage(), "");
  // App commands are dealt with during Navigate itself and never enter the queue, so no wake-up is
  // asked for.
  EXPECT_EQ(posted, 0);
}

// Navigate returns false for both schemes and only queues a hook; loading or opening happens in
// RunPostedHooks.
TEST_F(UrlHookTest, OldAndNewPagesRunOnTheNextTickSignedAndFiltered) {
  EXPECT_FALSE(ctrl.View().Navigate("ZVNOLD://ads.example.com/p?a=1"));
  EXPECT_FALSE(ctrl.View().Navigate("zvnnew://example.com/shop"));
  EXPECT_FALSE(ctrl.View().Navigate("zvnnew://evil.net/"));
  EXPECT_FALSE(ctrl.View().Navigate("zvnold://evil.net/"));
  EXPECT_EQ(posted, 1);  // one wake-up for the queue
  // The two pages of evil.net are queued as well: the filter is applied when the hooks run, not
  // when they are posted.
  EXPECT_EQ(ctrl.PostedHookCount(), 4u);
  EXPECT_EQ(ctrl.View().CurrentPage(), "");

  ctrl.RunPostedHooks();
  EXPECT_EQ(ctrl.PostedHookCount(), 0u);
  // The old page loads in the control itself, already signed. Its address had a query, so the
  // signature is joined with '&'.
  EXPECT_EQ(ctrl.View().CurrentPage(), "http://ads.example.com/p?a=1&uid=4711&sign=s");
  // The new page goes to the host with its plain address and the wish to sign it. The two pages of
  // evil.net have left no trace in either place.
  EXPECT_EQ(host.opened, (std::vector<std::pair<std::string, bool>>{{"http://example.com/shop", true}}));

  // In solo mode the same kind of page loads without the signed query.
  host.solo = true;
  ctrl.View().Navigate("zvnold://example.com/q");
  ctrl.RunPostedHooks();
  EXPECT_EQ(ctrl.View().CurrentPage(), "http://example.com/q");
}

TEST_F(UrlHookTest, PlainAddressesPassTheFilterAndScriptsNeverRun) {
  EXPECT_TRUE(ctrl.View().Navigate("http://example.com/ad"));
  EXPECT_EQ(ctrl.View().CurrentPage(), "http://example.com/ad");
  EXPECT_FALSE(ctrl.View().Navigate("http://evil.net/"));
  EXPECT_FALSE(ctrl.View().Navigate("about:blank"));
  EXPECT_FALSE(ctrl.View().Navigate("javascript:alert(1)"));
  EXPECT_EQ(ctrl.View().CurrentPage(), "http://example.com/ad");
  // Refused addresses are recorded too: one loaded and three refused make 4.
  EXPECT_EQ(ctrl.View().Requests().size(), 4u);
  // The filter switched off lets any page in, still no script.
  ctrl.SetFilterEnabled(false);
  EXPECT_TRUE(ctrl.View().Navigate("about:blank"));
  // Refused although the filter is off, so this check does not hang on the filter.
  EXPECT_FALSE(ctrl.View().Navigate("javascript:alert(1)"));
}

TEST_F(UrlHookTest, TheCurrentPageOpensOutsideOnlyAsAWebAddress) {
  std::vector<std::string> opened;
  // The opener is shared by the whole process and this one holds a reference to a local vector, so
  // it has to be taken out again before the test ends.
  port::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_FALSE(ctrl.View().OpenCurrentPage());  // no page yet
  ctrl.View().Navigate("http://example.com/ad");
  EXPECT_TRUE(ctrl.View().OpenCurrentPage());
  ctrl.SetFilterEnabled(false);
  ctrl.View().Navigate("about:blank");
  // A page is loaded here, but it is no web address, so the opener is not called and the list
  // below keeps its single entry.
  EXPECT_FALSE(ctrl.View().OpenCurrentPage());
  port::SetUrlOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/ad"});
  // No document: clicking links and refreshing change nothing.
  ctrl.ClickLinkByText("刷新排名");
  ctrl.Refresh2(3);
  EXPECT_EQ(ctrl.View().CurrentPage(), "about:blank");
}

}  // namespace
