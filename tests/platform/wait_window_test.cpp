// The wait dialog's own window: what it draws (background, text, bar), how
// the communication thread's dialog reaches it, and that a wait of the UI
// thread keeps it drawn without handling anything else.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/game_app.h"
#include "platform/wait_window.h"
#include "port/message_loop.h"
#include "testing/fake_glyph_rasterizer.h"

namespace {

using Painter = WaitDialogPainter;

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y) * Painter::kWidth + x];
}

// The pixel of a Windows colour (0x00BBGGRR).
std::uint32_t Pixel(std::uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A 2 x 2 24-bit bitmap of one colour.
std::string SolidBmp(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::string pixels;
  for (int row = 0; row < 2; ++row) pixels += std::string{char(b), char(g), char(r), char(b), char(g), char(r), 0, 0};
  auto word = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string info = word(40) + word(2) + word(2) + std::string{1, 0, 24, 0} + word(0) + word(pixels.size()) +
                     word(2835) + word(2835) + word(0) + word(0);
  return "BM" + word(14 + 40 + pixels.size()) + word(0) + word(54) + info + pixels;
}

struct PaintCase {
  const char* what;
  std::string background;  // file content; empty: no file named
  bool named;
  std::uint32_t corner;  // the expected top-left pixel
};

TEST(WaitDialogPainter, BackgroundTextAndBarAsTheSkinGivesThem) {
  ksl_testing::FakeGlyphRasterizer glyphs;
  port::ScopedGlyphRasterizer installed(glyphs);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ksl_wait_window_test.bmp";
  const std::vector<PaintCase> cases = {
      {"no bitmap: the button face", "", false, Painter::kButtonFace},
      {"the skin's bitmap, stretched", SolidBmp(200, 10, 20), true, 0xC80A14},
      {"an unreadable bitmap: the button face", "not a bitmap", true, Painter::kButtonFace},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary) << c.background;
    WaitDialogPicture picture;
    picture.shown = true;
    picture.text = "正在连接";
    picture.bar.SetColors(WAIT_BAR_DEFAULT_FG, WAIT_BAR_DEFAULT_BG);
    picture.background = c.named ? file.string() : "";
    Painter painter;
    std::vector<std::uint32_t> pixels;
    painter.Paint(picture, pixels);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(Painter::kWidth * Painter::kHeight));
    EXPECT_EQ(At(pixels, 0, 0), c.corner);
    EXPECT_EQ(At(pixels, Painter::kWidth - 1, Painter::kHeight - 1), c.corner);
    // Four full-width characters in black from the text box's corner, then the background again.
    EXPECT_EQ(At(pixels, Painter::kTextBox.left, Painter::kTextBox.top), 0u);
    EXPECT_EQ(At(pixels, Painter::kTextBox.left + 4 * Painter::kTextHeight - 1, Painter::kTextBox.top), 0u);
    EXPECT_EQ(At(pixels, Painter::kTextBox.left + 4 * Painter::kTextHeight, Painter::kTextBox.top), c.corner);
    // Each band of the bar in its colour.
    for (int i = 0; i < CWaitBar::kBands; ++i) {
      port::Rect band = picture.bar.BandRect(Painter::kBarBox, i);
      EXPECT_EQ(At(pixels, band.left, band.top), Pixel(picture.bar.Band(i))) << i;
    }
  }
  std::filesystem::remove(file);
}

TEST(WaitDialogPainter, ALongTextWrapsAndStopsAtTheBoxsEnd) {
  ksl_testing::FakeGlyphRasterizer glyphs;
  port::ScopedGlyphRasterizer installed(glyphs);
  WaitDialogPicture picture;
  picture.text = std::string(200, 'x');  // far more than two lines of half-width characters
  Painter painter;
  std::vector<std::uint32_t> pixels;
  painter.Paint(picture, pixels);
  const int secondLine = Painter::kTextBox.top + Painter::kTextHeight + 2;
  EXPECT_EQ(At(pixels, Painter::kTextBox.left, secondLine), 0u);
  EXPECT_NE(At(pixels, Painter::kTextBox.right, Painter::kTextBox.top), 0u);  // nothing right of the box
  EXPECT_NE(At(pixels, Painter::kTextBox.left, Painter::kTextBox.bottom + 1), 0u);  // nor below it
}

// Takes the window's messages until the condition holds.
template <typename Done>
bool PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    port::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

TEST(WaitWindow, TheDialogOnItsThreadShowsAnimatesAndHidesTheWindow) {
  CWaitWindow window;
  ASSERT_TRUE(window.CreateHidden());
  EXPECT_FALSE(window.IsVisible());
  EXPECT_FALSE(window.IsEnabled());  // it takes no input
  DesktopWaitView view(window);
  CGameCommThread thread(view);
  ASSERT_TRUE(thread.Start(""));
  port::PostThreadMessage(thread.ThreadTarget(), WM_COMM_WAIT_TEXT, NewWaitText("正在连接游戏服务器......"), 0);
  ASSERT_TRUE(PumpUntil([&] { return window.IsVisible() && window.Current().text == "正在连接游戏服务器......"; }));
  // The bar moves on every 200 ms.
  const std::uint32_t first = window.Current().bar.Band(0);
  EXPECT_TRUE(PumpUntil([&] { return window.Current().bar.Band(0) != first; }));
  port::PostThreadMessage(thread.ThreadTarget(), WM_COMM_WAIT_TEXT, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !window.IsVisible(); }));
  thread.Stop();
}

class WaitingApp : public CGameApp {
 public:
  WaitingApp() : CGameApp("WaitWindowTest", 0, 1, 0) {}
  using CGameApp::Pause;
  using CGameApp::RunWhileWaiting;
};

// The UI thread blocked in a request (or a pause) still shows the texts the
// communication thread is given, and handles nothing else meanwhile.
TEST(WaitWindow, AWaitOfTheUiThreadKeepsTheWindowDrawnAndDispatchesNothing) {
  WaitingApp app;
  ASSERT_EQ(app.StartCommThread(), 1);
  ASSERT_NE(app.WaitWindow(), nullptr);
  struct Counter : port::Window {
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t w, std::intptr_t l) override {
      if (message == port::WM_USER) ++handled;
      return DefWindowProc(message, w, l);
    }
    int handled = 0;
  } other;
  ASSERT_TRUE(other.CreateMessageOnly());
  other.Post(port::WM_USER);
  auto sawText = [&] {
    return app.WaitWindow()->IsVisible() && app.WaitWindow()->Current().text == "正在进入游戏......";
  };
  app.ShowWaitText("正在进入游戏......", 1);
  // Short requests one after another, until the window shows the text
  // (bounded); the window is looked at on its own thread between them.
  const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    EXPECT_TRUE(app.RunWhileWaiting([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return true;
    }));
  } while (!sawText() && std::chrono::steady_clock::now() < shown);
  EXPECT_TRUE(sawText());
  app.ShowWaitText(nullptr, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (app.WaitWindow()->IsVisible() && std::chrono::steady_clock::now() < end) app.Pause(20);
  EXPECT_FALSE(app.WaitWindow()->IsVisible());
  EXPECT_EQ(other.handled, 0);
  port::PumpMessages();
  EXPECT_EQ(other.handled, 1);
  app.ExitInstance();
}

}  // namespace
