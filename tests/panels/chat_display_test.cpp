// The chat area on a real X display (the suite runs it under Xvfb): a chat
// box in an engine window shows its skin strip, a red line, an inline face
// and a blue link, and then the face panel opened above it shows its grid
// and a small face, all read back by pixels through the presenter. Skipped
// when no display opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/kestrion_wnd.h"
#include "engine/widgets/area_widget.h"
#include "panels/chat_box.h"
#include "panels/chat_text_view.h"
#include "panels/face_panel.h"
#include "panels/panel_host.h"
#include "port/files.h"
#include "tests/support/display_window.h"
#include "tests/support/skip_missing.h"

namespace {

constexpr std::int32_t kWidth = 480;
constexpr std::int32_t kHeight = 360;
// The side panel: the right 200 pixels; its input bar 60 high.
const port::Rect kSideArea{280, 0, 480, 360};

// A solid 24-bit BMP of w x h in colour 0xRRGGBB.
void WriteBmp(const std::string& path, int w, int h, std::uint32_t rgb) {
  const int row = (w * 3 + 3) / 4 * 4;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
  std::vector<std::uint8_t> bytes(size, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &bytes[54 + static_cast<std::size_t>(y * row + x * 3)];
      p[0] = rgb & 0xFF;
      p[1] = (rgb >> 8) & 0xFF;
      p[2] = (rgb >> 16) & 0xFF;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
}

class Host : public CPanelHost {
 public:
  port::Rect GetSubSystemScreenRect() const override { return kSideArea; }
  void OpenUrl(const std::string&, bool) override {}
};

// The root: registers the skin images, then makes the chat box on the side
// panel's area and writes its lines.
class ChatRoot : public AreaWidget {
 public:
  ChatRoot(std::string folder, CPanelHost* host) : folder_(std::move(folder)), host_(host) {}
  void Build() override {
    if (box) return;
    const struct {
      const char* name;
      int w, h;
      std::uint32_t rgb;
    } images[] = {
        {"SystemChatBox1", 200, 10, 0x2060A0}, {"SystemChatBox2", 200, 20, 0xC0E0F0},
        {"qmf微笑", 20, 20, 0x00C000},       {"qmfs微笑", 32, 32, 0xE0E000},
        {"SystemInputBar", 200, 60, 0x808080},
    };
    for (const auto& image : images) {
      const std::string path = folder_ + std::to_string(image.rgb) + ".bmp";
      WriteBmp(path, image.w, image.h, image.rgb);
      AddResourceFile(path.c_str(), image.name);
    }
    const std::string index = folder_ + "faces.text";
    std::ofstream(index, std::ios::binary) << "微笑=1|";
    AddResourceFile(index.c_str(), "表情索引");
    box = new CChatBox;
    box->SetHost(host_);
    RegisterObject(box);
    box->SetSize(200, 200);
    box->MoveTo(380, 100);
    box->Show();
    box->ArrangeView();
    box->AppendLine("<c=255,s=240>红色红色红色\r\n");
    box->AppendLine("#微笑#微笑\r\n");
    box->AppendLine("<url_text=http://example.com/,链接链接链接>\r\n");
  }
  CChatBox* box = nullptr;

 private:
  std::string folder_;
  CPanelHost* host_;
};

class ChatWindow : public CKestrionWnd {
 public:
  ~ChatWindow() override { Destroy(); }
};

class ChatDisplayTest : public testing_support::EngineWindowTest<ChatWindow> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("chat", port::Rect{20, 20, 20 + kWidth, 20 + kHeight}));
  }
  // Text is blended: within 8 per channel unless a test says otherwise.
  bool Shows(int x, int y, std::uint32_t rgb, int tolerance = 8) {
    return EngineWindowTest::Shows(x, y, rgb, static_cast<std::uint32_t>(tolerance));
  }
  // Whether any pixel of the rectangle is near the colour.
  bool Anywhere(int left, int top, int right, int bottom, std::uint32_t rgb, int tolerance) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (Shows(x, y, rgb, tolerance)) return true;
    return false;
  }

  Host host_;
};

TEST_F(ChatDisplayTest, LinesFacesLinksAndTheOpenFacePanelAreDrawn) {
  auto* root = new ChatRoot(ProgramDir(), &host_);
  window_->InitEngine(root);
  ASSERT_NE(root->box, nullptr);
  const int left = 280, top = 0;
  // The strips: the top one, then the repeated one below it.
  EXPECT_TRUE(LoopUntil([&] { return Shows(left + 195, top + 5, 0x2060A0); }));
  EXPECT_TRUE(Shows(left + 195, top + 150, 0xC0E0F0));
  // The three lines from the top of the text area: red text, the green
  // faces, the blue link; nothing of them below.
  EXPECT_TRUE(LoopUntil([&] { return Anywhere(left, top, left + 190, top + 25, 0xFF0000, 40); }));
  EXPECT_TRUE(Anywhere(left, top + 20, left + 190, top + 50, 0x00C000, 8));
  EXPECT_TRUE(Anywhere(left, top + 45, left + 190, top + 70, 0x0000FF, 40));
  EXPECT_FALSE(Anywhere(left, top + 100, left + 190, top + 200, 0x0000FF, 40));

  // The face panel: 360 x 288, its right edge 50 in from the side panel's,
  // its bottom on the input bar: left 70, top 12.
  root->box->ToggleFacePanel();
  CFacePanel* panel = root->box->GetFacePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetLeft(), 70);
  EXPECT_EQ(panel->GetTop(), 12);
  EXPECT_TRUE(LoopUntil([&] { return Shows(70 + 2 + 16, 12 + 2 + 16, 0xE0E000); }));  // the small face
  EXPECT_TRUE(Shows(70, 100, 0x000000));                                                // the border
  EXPECT_TRUE(Shows(70 + 36, 12 + 100, 0xE1E1E1));                                      // a grid line
}

}  // namespace
