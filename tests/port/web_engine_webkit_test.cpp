// WebKitEngine on an X display: pages of a real lighttpd on a loopback port
// drawn into a window's X window, every navigation of the page offered to
// the view's hook, reloads, posts, links clicked by their text and failed
// loads. What reached the server is read from its access log.
#include "port/web_engine_webkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "port/text.h"
#include "port/web_view.h"
#include "port/window.h"
#include "tests/frame/file_servers.h"
#include "tests/support/display_loop.h"
#include "tests/support/loopback.h"
#include "tests/support/skip_missing.h"

// X's names (None, Bool, Status) last: they are macros.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using frame_test::FileServer;

// Both rectangles are written as position plus size. The window is 480 by 360; the page is 300 by
// 200 and placed in window coordinates, so it covers x 20 to 320 and y 30 to 230.
constexpr port::Rect kWindow{40, 40, 40 + 480, 40 + 360};
constexpr port::Rect kPage{20, 30, 20 + 300, 30 + 200};
// The same colour as the #00c040 background in Page, in the form XPixel returns.
constexpr std::uint32_t kGreen = 0x00C040;
// "刷新排名" in GBK, as the program holds it.
constexpr const char* kRefreshRanking = "\xCB\xA2\xD0\xC2\xC5\xC5\xC3\xFB";

// With no margin and a coloured body, a point of the view away from the text at the top shows the
// background, which is what the pixel checks look for.
std::string Page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta "
         "charset=\"utf-8\"><style>body{margin:0;background:#00c040}</style></"
         "head>"
         "<body>" +
         body + "</body></html>";
}

// The pixel (0xRRGGBB) of an X window at (x, y); 0xFFFFFFFF when unread.
std::uint32_t XPixel(Display* display, ::Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Only the low 24 bits are kept, so a pixel that was read can never equal the 0xFFFFFFFF of a
  // failed read.
  return static_cast<std::uint32_t>(pixel & 0xFFFFFF);
}

// Joins a server, a window and a view, and records what the view's three hooks are told. Tests act
// on view_, wait for a record or a pixel to appear, and compare it with the server's log.
class WebKitEngineTest : public ::testing::Test {
 protected:
  // What the machine may lack is checked first, so the test is skipped before anything is started.
  // The hooks are set before Create, so they are in place from the page's first event.
  void SetUp() override {
    std::string why;
    if (!desktop_.Open(why)) KSL_SKIP_MISSING("no X display: " << why);
    if (FileServer::Program(FileServer::Kind::kHttp).empty()) KSL_SKIP_MISSING("lighttpd is not installed");
    server_.EnableAccessLogAndCgi();
    // The first link's text is kRefreshRanking in UTF-8, while the tests pass it in GBK, so a
    // click by text has to match across the two encodings.
    server_.Put("page.html", Page("<a "
                                  "href=\"rank.html\">"
                                  "\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D</a> "
                                  "<a href=\"secret.html\">secret</a> <a "
                                  "href=\"moved.sh\">moved</a>"));
    for (const char* name : {"rank.html", "after.html", "secret.html"}) server_.Put(name, Page(name));
    // A CGI script that answers with a redirect. The doubled backslashes leave \r\n for the
    // shell's printf to turn into the line ends of the headers.
    server_.Put("moved.sh", "printf 'Status: 302\\r\\nLocation: /secret.html\\r\\n\\r\\n'\n");
    // Stores exactly CONTENT_LENGTH bytes of the request body, undecoded, where the post test can
    // read them.
    server_.Put("post.sh", "head -c \"$CONTENT_LENGTH\" > '" + server_.Folder() +
                               "body.txt'\nprintf 'Content-Type: "
                               "text/html\\r\\n\\r\\n<html><body>posted</body></html>'\n");
    ASSERT_TRUE(server_.Start(&why)) << why;
    ASSERT_TRUE(window_.Create(port::WindowClass{"web", 0, 0, 0x00402010}, "web engine test",
                               port::WS_VISIBLE | port::WS_CAPTION, kWindow));
    SDL_SysWMinfo info;
    // SDL reads this version to learn the layout of the struct, and the query fails if it is not
    // filled in first.
    SDL_VERSION(&info.version);
    auto* native = static_cast<SDL_Window*>(window_.GetNativeWindow());
    ASSERT_TRUE(native && SDL_GetWindowWMInfo(native, &info) && info.subsystem == SDL_SYSWM_X11);
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;

    // Answering true refuses the navigation. The address is recorded before that, so refused ones
    // are found by Offered too.
    view_.SetBeforeNavigate([this](const std::string& url) {
      offered_.push_back(url);
      return url.find("secret") != std::string::npos;
    });
    view_.SetNavigateError([this](const std::string& url, std::int32_t status) { errors_.push_back({url, status}); });
    view_.SetDocumentComplete([this](const std::string& url) { completed_.push_back(url); });
    view_.Create(kPage, window_.handle());
    ASSERT_TRUE(view_.HasEnginePage()) << "WebKitGTK made no page in an X11 window";
    view_.Show(true);
  }

  std::string Url(const std::string& path) const { return "http://" + server_.Host() + "/" + path; }
  bool Completed(const std::string& path) const {
    return std::find(completed_.begin(), completed_.end(), Url(path)) != completed_.end();
  }
  bool LoadAndWait(const std::string& path) {
    // Without this an earlier load of the same page would end the wait at once.
    completed_.clear();
    return view_.Navigate(Url(path)) && Wait([&] { return Completed(path); });
  }
  static bool Wait(const std::function<bool()>& condition) {
    return testing_support::LoopUntil(condition, std::chrono::seconds(20));
  }
  // Counts the places where the text occurs in the log, so a search without a status, such as "GET
  // /page.html", counts requests whatever the answer was.
  int Served(const std::string& line) const {
    const std::string log = server_.AccessLog();
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  bool Offered(const std::string& path) const {
    return std::find(offered_.begin(), offered_.end(), Url(path)) != offered_.end();
  }
  bool GreenAt(int x, int y) const { return testing_support::NearColour(XPixel(display_, xwindow_, x, y), kGreen, 8); }

  // Members are destroyed in reverse order: the view goes before the window it was created in,
  // then the engine's scope and the engine, and the display last.
  testing_support::X11Desktop desktop_;
  FileServer server_{FileServer::Kind::kHttp};
  port::WebKitEngine engine_{[](const std::string&) {}};
  port::ScopedWebEngine engineScope_{engine_};
  port::Window window_;
  Display* display_ = nullptr;
  ::Window xwindow_ = 0;
  port::WebView view_;
  std::vector<std::string> offered_;
  std::vector<std::pair<std::string, std::int32_t>> errors_;
  std::vector<std::string> completed_;
};

TEST_F(WebKitEngineTest, DrawsThePageAtTheViewsPlaceAndFollowsMovesAndHiding) {
  ASSERT_TRUE(LoadAndWait("page.html"));
  // The point (270, 180) is well inside the page and below the links. The two checks after it look
  // 5 pixels beyond the left and right edges, where the window itself must show.
  EXPECT_TRUE(Wait([&] { return GreenAt(kPage.left + 250, kPage.top + 150); })) << "the page is not drawn";
  EXPECT_FALSE(GreenAt(kPage.left - 5, kPage.top + 150));
  EXPECT_FALSE(GreenAt(kPage.right + 5, kPage.top + 150));

  view_.Move({200, 150, 200 + 250, 150 + 180});
  // The page now covers x 200 to 450 and y 150 to 330. (440, 320) lies only in the new place and
  // (40, 50) only in the old one, so a page drawn at both would fail.
  EXPECT_TRUE(Wait([&] { return GreenAt(440, 320) && !GreenAt(kPage.left + 20, kPage.top + 20); }))
      << "the page did not move";
  view_.Show(false);
  EXPECT_TRUE(Wait([&] { return !GreenAt(440, 320); })) << "the page did not hide";
  view_.Show(true);
  EXPECT_TRUE(Wait([&] { return GreenAt(440, 320); })) << "the page did not come back";
}

TEST_F(WebKitEngineTest, ClicksTheLinksWithTheTextThroughTheHook) {
  ASSERT_TRUE(LoadAndWait("page.html"));
  // Forgets the first load, so that only the one started by the click can count.
  completed_.clear();
  view_.ClickLinksByText(kRefreshRanking);
  ASSERT_TRUE(Wait([&] { return Completed("rank.html"); }));
  EXPECT_TRUE(Offered("rank.html"));
  EXPECT_EQ(view_.CurrentPage(), Url("rank.html"));
  // Polled because the log line may be written after the page has already completed.
  EXPECT_TRUE(Wait([&] { return Served("GET /rank.html 200") == 1; })) << server_.AccessLog();
}

TEST_F(WebKitEngineTest, ARefusedNavigationNeverReachesTheServerNorDoesItsRedirect) {
  ASSERT_TRUE(LoadAndWait("page.html"));
  view_.ClickLinksByText("secret");
  ASSERT_TRUE(Wait([&] { return Offered("secret.html"); }));
  // The refused click has already offered secret.html; once that is forgotten, only the redirect
  // can bring it back.
  offered_.clear();
  view_.ClickLinksByText("moved");  // the server answers 302 to secret.html
  ASSERT_TRUE(Wait([&] { return Offered("secret.html"); })) << "the redirect was not offered to the hook";
  EXPECT_TRUE(Offered("moved.sh"));
  // Whatever the engine does next comes before a later page's request.
  ASSERT_TRUE(LoadAndWait("after.html"));
  ASSERT_TRUE(Wait([&] { return Served("GET /after.html 200") == 1; })) << server_.AccessLog();
  EXPECT_EQ(Served("GET /moved.sh 302"), 1);
  // Searched without method or status, so a request of any kind for the page would be counted.
  EXPECT_EQ(Served("/secret.html"), 0) << server_.AccessLog();
  EXPECT_EQ(view_.CurrentPage(), Url("after.html"));
}

TEST_F(WebKitEngineTest, ACompleteRefreshAsksTheServerAgain) {
  ASSERT_TRUE(LoadAndWait("page.html"));
  ASSERT_TRUE(Wait([&] { return Served("GET /page.html") == 1; })) << server_.AccessLog();
  completed_.clear();
  view_.Refresh(3);
  // A reload answered from a cache would leave the count at 1.
  EXPECT_TRUE(Wait([&] { return Served("GET /page.html") == 2; })) << server_.AccessLog();
  EXPECT_TRUE(Wait([&] { return Completed("page.html"); }));
}

TEST_F(WebKitEngineTest, PostsTheBodysFields) {
  ASSERT_TRUE(view_.Navigate(port::WebRequest{Url("post.sh"), {}, "name=table+one&score=%2B12&empty="}));
  ASSERT_TRUE(Wait([&] { return Served("POST /post.sh 200") == 1; })) << server_.AccessLog();
  std::string body;
  // The shell creates body.txt empty before head fills it, so an existing file is not enough.
  ASSERT_TRUE(Wait([&] { return port::ReadWholeFile(server_.Folder() + "body.txt", body) && !body.empty(); }));
  // The body arrives as it was given: the plus sign and %2B stay encoded, and the field without a
  // value is kept.
  EXPECT_EQ(body, "name=table+one&score=%2B12&empty=");
}

TEST_F(WebKitEngineTest, ReportsErrorAnswersAndFailedLoads) {
  ASSERT_TRUE(view_.Navigate(Url("missing.html")));
  ASSERT_TRUE(Wait([&] { return !errors_.empty(); }));
  EXPECT_EQ(errors_.front(), std::make_pair(Url("missing.html"), 404));
  // Clears the 404 so that front() below belongs to the second load.
  errors_.clear();
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort()) + "/";
  ASSERT_TRUE(view_.Navigate(closed));
  ASSERT_TRUE(Wait([&] { return !errors_.empty(); }));
  // Nothing answered, so there is no HTTP status and the hook gets 0. Navigate still returned
  // true, as the failure is only known later.
  EXPECT_EQ(errors_.front(), std::make_pair(closed, 0));
}

TEST(WebEngineTest, AViewWithoutAParentOrWithoutAnEngineHasNoEnginePage) {
  port::WebView plain;
  plain.Create(kPage, 0);
  EXPECT_FALSE(plain.HasEnginePage());
  // Even without an engine the view accepts the address and keeps it as the current page.
  EXPECT_TRUE(plain.Navigate("http://127.0.0.1/"));
  plain.Refresh(3);  // nothing to reload
  plain.ClickLinksByText("x");
  EXPECT_EQ(plain.CurrentPage(), "http://127.0.0.1/");

  port::WebKitEngine engine([](const std::string&) {});
  port::ScopedWebEngine scope(engine);
  // This window has a handle, so unlike the view above the parent is not missing; it only has
  // nothing on the desktop to draw into.
  port::Window messageOnly;
  ASSERT_TRUE(messageOnly.CreateMessageOnly());
  port::WebView view;
  view.Create(kPage, messageOnly.handle());  // no desktop window: no page, and
                                             // GTK is not started
  EXPECT_FALSE(view.HasEnginePage());
  EXPECT_FALSE(engine.Started());
}

}  // namespace
