// The side panel in the engine window on a real X display (the suite runs
// it under Xvfb), checked by the pixels the window shows: the advert bar
// with its tabs and history table over the panel's background, the input
// bar at the bottom, and the advert page in place of the table once the
// advert tab is chosen. Then a screenshot of a known picture, read back
// from the JPEG file. Skipped when no display opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/area_widget.h"
#include "fake_advert_host.h"
#include "fake_sub_system_host.h"
#include "panels/advert_bar.h"
#include "panels/host_list.h"
#include "panels/sub_system.h"
#include "port/files.h"
#include "port/image_decoder.h"
#include "port/screen_capture.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace {

using panels_test::FakeAdvertHost;
using panels_test::FakeSubSystemHost;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kPanelLeft = 300;

// Colours as the window shows them (0xRRGGBB).
constexpr std::uint32_t kTabColour = 0xC02020, kTitleColour = 0x2020C0, kInputColour = 0x208020;
constexpr std::uint32_t kSystemBarColour = 0x606060;
// The table's background as the application gives it (0x00BBGGRR) and as it shows.
constexpr std::uint32_t kAdvBk = 0x00405060, kAdvBkShown = 0x605040;

void AddImage(PaintModule& paint, const std::string& name, std::int32_t w, std::int32_t h,
              std::initializer_list<std::uint32_t> colours) {
  std::vector<std::uint32_t> opaque;
  for (std::uint32_t colour : colours) opaque.push_back(0xFF000000 | colour);
  testing_support::AddSolidImage(paint, name, w, h, opaque, 0);
}

class SideAdvertHost : public FakeAdvertHost {
 public:
  AdvertColors GetAdvertColors() const override { return {kAdvBk, 0x000000, 0xFFFFFF, 0xFFFFFF}; }
};

// The root: the side panel on the right of the window.
class SideRoot : public AreaWidget {
 public:
  SideRoot(FakeSubSystemHost& host, std::string folder) : host_(host), folder_(std::move(folder)) {}
  void Build() override {
    if (built) return;
    built = true;
    auto* paint = dynamic_cast<PaintModule*>(GetCore()->GetModule(MODULE_ID_PAINT));
    AddImage(*paint, "btnAdvertTab", 60, 24, {kTabColour, kTabColour, kTabColour});
    AddImage(*paint, "btnScoreTab", 60, 24, {kTabColour, kTabColour, kTabColour});
    AddImage(*paint, "bitHistoryTitle", 10, 22, {kTitleColour});
    AddImage(*paint, "bit_SystemBar", 340, 10, {kSystemBarColour, kSystemBarColour, kSystemBarColour});
    AddImage(*paint, "SystemInputBar", 340, 60, {kInputColour});
    AddImage(*paint, "SystemUserListBar", 300, 20, {0x2040A0});
    AddImage(*paint, "UserListBlock", 10, 24, {0xE0E000, 0x00A000, 0x008080});
    AddImage(*paint, "SystemChatBox1", 40, 40, {0xF0F0F0});
    AddImage(*paint, "SystemChatBox2", 40, 40, {0xF0F0F0});
    SetIntSetting(50007, 28);
    SetIntSetting(50008, 22);
    SetIntSetting(50009, 26);
    SetIntSetting(50010, 70);
    SetIntSetting(50011, 12);

    advert_.ini = folder_ + "client.ini";
    advert_.hostList = folder_ + "domain.dat";
    std::string bytes;
    EncodeHostList({"example.com"}, DefaultHostListKey(), bytes);
    port::WriteWholeFile(advert_.hostList, bytes);
    host_.advert = &advert_;
    panel = new CSubSystem(&host_);
    RegisterObject(panel);
    panel->SetName(CSubSystem::kName);
    panel->SetArea(WidgetArea{kPanelLeft, 0, kWidth, kHeight});
    panel->Build();
  }
  bool built = false;
  CSubSystem* panel = nullptr;

 private:
  FakeSubSystemHost& host_;
  SideAdvertHost advert_;
  std::string folder_;
};

// The root of the screenshot: four quadrants of known colours.
class QuadrantRoot : public AreaWidget {
 public:
  void Build() override {
    if (built) return;
    built = true;
    auto* paint = dynamic_cast<PaintModule*>(GetCore()->GetModule(MODULE_ID_PAINT));
    const struct {
      const char* name;
      std::uint32_t colour;
      double x, y;
    } quads[] = {{"q0", 0xE02020, 0.25, 0.25}, {"q1", 0x20E020, 0.75, 0.25},
                 {"q2", 0x2020E0, 0.25, 0.75}, {"q3", 0xE0E020, 0.75, 0.75}};
    for (const auto& q : quads) {
      AddImage(*paint, q.name, kWidth / 2, kHeight / 2, {q.colour});
      ImageInfo info;
      GetImageInfo(&info, q.name, 0);
      SpriteObject* sprite = CreateSprite(&info);
      sprite->MoveTo(kWidth * q.x, kHeight * q.y);
      sprite->Show();
      sprite->NotifyChanged();
    }
  }
  bool built = false;
};

class SideWindow : public CKestrionWnd {
 public:
  ~SideWindow() override { Destroy(); }
};

class SidePanelDisplayTest : public testing_support::EngineWindowTest<SideWindow> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("side", port::Rect{20, 20, 20 + kWidth, 20 + kHeight}));
  }
  std::uint32_t Seen(std::int32_t x, std::int32_t y) {
    std::uint32_t seen = 0;
    window_->GetPresenter()->ReadPixel(x, y, &seen);
    return seen;
  }
};

TEST_F(SidePanelDisplayTest, TheAdvertBarAndTheInputBarShowInThePanel) {
  FakeSubSystemHost host;
  host.lists.Seat(panels_test::MakeUser(1, "me", 0));
  auto* root = new SideRoot(host, ProgramDir());
  window_->InitEngine(root);
  ASSERT_NE(window_->GetPresenter(), nullptr);
  // The bar is 338 wide from x 301; the tabs end at y 28; the table's title
  // strip follows (22 high), then the rows on the table's background.
  ASSERT_TRUE(LoopUntil([&] { return root->built && Shows(kPanelLeft + 30, 20, kTabColour); }))
      << std::hex << Seen(kPanelLeft + 30, 20);
  EXPECT_TRUE(Shows(kPanelLeft + 90, 20, kTabColour)) << std::hex << Seen(kPanelLeft + 90, 20);  // the history tab
  EXPECT_TRUE(Shows(kPanelLeft + 200, 40, kTitleColour)) << std::hex << Seen(kPanelLeft + 200, 40);
  EXPECT_TRUE(Shows(kPanelLeft + 100, 28 + 22 + 26 * 3 + 13, kAdvBkShown))
      << std::hex << Seen(kPanelLeft + 100, 28 + 22 + 26 * 3 + 13);
  EXPECT_TRUE(Shows(kWidth - 3, kHeight - 3, kInputColour)) << std::hex << Seen(kWidth - 3, kHeight - 3);

  // The advert tab: the page stands where the table was (no title strip).
  CAdvertBar* advert = root->panel->GetAdvertBar();
  ASSERT_NE(advert, nullptr);
  advert->SelectAdvertTab();
  EXPECT_TRUE(LoopUntil([&] { return Shows(kPanelLeft + 200, 40, kAdvBkShown); }))
      << std::hex << Seen(kPanelLeft + 200, 40);
}

TEST_F(SidePanelDisplayTest, AScreenshotHoldsTheWindowsPictureUpright) {
  auto* root = new QuadrantRoot;
  window_->InitEngine(root);
  ASSERT_NE(window_->GetPresenter(), nullptr);
  ASSERT_TRUE(LoopUntil([&] { return root->built && Shows(kWidth - 10, kHeight - 10, 0xE0E020); }));

  const std::string path = ProgramDir() + "temp/shot.jpg";
  ASSERT_TRUE(port::CreateDirectoryPath(ProgramDir() + "temp/"));
  ASSERT_TRUE(port::CaptureWindowToJpeg(*window_->GetPresenter(), kWidth, kHeight, path, 90));
  std::string bytes;
  ASSERT_TRUE(port::ReadWholeFile(path, bytes));
  port::ImageDecoder image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), port::kImageFormatJpg);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  ASSERT_EQ(image.GetWidth(), std::uint32_t{kWidth});
  ASSERT_EQ(image.GetHeight(), std::uint32_t{kHeight});
  const struct {
    std::int32_t x, y;  // from the top
    std::uint32_t colour;
  } probes[] = {{80, 60, 0xE02020}, {560, 60, 0x20E020}, {80, 420, 0x2020E0}, {560, 420, 0xE0E020}};
  for (const auto& p : probes) {
    const port::ImageColor c = image.GetPixelColor(p.x, kHeight - 1 - p.y, false);
    const std::uint32_t got = std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    for (int shift : {16, 8, 0}) {
      const int want = static_cast<int>(p.colour >> shift & 0xFF), have = static_cast<int>(got >> shift & 0xFF);
      EXPECT_LE(std::abs(want - have), 8) << std::hex << "at " << p.x << "," << p.y << " got " << got;
    }
  }
}

TEST_F(SidePanelDisplayTest, TheScreenCaptureHoldsTheWholeScreenWithTheWindowOnIt) {
  auto* root = new QuadrantRoot;
  window_->InitEngine(root);
  ASSERT_NE(window_->GetPresenter(), nullptr);
  ASSERT_TRUE(LoopUntil([&] { return root->built && Shows(kWidth - 10, kHeight - 10, 0xE0E020); }));

  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  ASSERT_TRUE(port::CaptureRootWindow(width, height, rgb));
  ASSERT_EQ(width, 1280);  // the screen xvfb-run opens
  ASSERT_EQ(height, 1024);
  ASSERT_EQ(rgb.size(), std::size_t{1280} * 1024 * 3);
  const auto at = [&](std::int32_t x, std::int32_t y) {  // y from the top
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 3;
    return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  };
  // The window's top left corner: the first red pixel from the top.
  std::int32_t left = -1, top = -1;
  for (std::int32_t y = 0; y < height && top < 0; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (at(x, y) == 0xE02020) {
        left = x;
        top = y;
        break;
      }
  ASSERT_GE(left, 0) << "the window is not on the screen";
  ASSERT_LE(left + kWidth, width);
  ASSERT_LE(top + kHeight, height);
  const struct {
    std::int32_t x, y;
    std::uint32_t colour;
  } probes[] = {{4, 4, 0xE02020},
                {kWidth - 5, 4, 0x20E020},
                {4, kHeight - 5, 0x2020E0},
                {kWidth - 5, kHeight - 5, 0xE0E020},
                {kWidth / 2 - 4, kHeight / 2 + 4, 0x2020E0},
                {kWidth / 2 + 4, kHeight / 2 - 4, 0x20E020}};
  for (const auto& p : probes) EXPECT_EQ(at(left + p.x, top + p.y), p.colour) << std::hex << p.x << "," << p.y;

  // The screenshot takes the whole screen while a display is there.
  const std::string path = ProgramDir() + "screen.jpg";
  ASSERT_TRUE(port::CaptureScreenToJpeg(window_->GetPresenter(), kWidth, kHeight, path, 90));
  std::string bytes;
  ASSERT_TRUE(port::ReadWholeFile(path, bytes));
  port::ImageDecoder image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), port::kImageFormatJpg);
  ASSERT_TRUE(image.IsValid()) << image.ErrorText();
  EXPECT_EQ(image.GetWidth(), 1280u);
  EXPECT_EQ(image.GetHeight(), 1024u);
}

}  // namespace
