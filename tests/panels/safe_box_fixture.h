// The widget test engine with the skin images the safe-box dialogs use, a
// host that records what the dialogs tell the application (wait texts,
// message boxes, lobby texts) over a connection whose safe-box requests are
// answered from a script, and a stand-in input bar that owns the flows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "panels/safe_box_codes.h"
#include "panels/safe_box_flows.h"
#include "panels/safe_box_host.h"
#include "platform/game_connection.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace panels_test {

// Registers an image of `frames` frames stacked vertically in the paint
// module, pixel(x, y, frame) giving each 0xAARRGGBB word.
inline void AddImageFrames(PaintModule& paint, const std::string& name, int w, int h, int frames,
                           const std::function<std::uint32_t(int, int, int)>& pixel) {
  auto* desc = new ImageDesc;
  const std::size_t count = static_cast<std::size_t>(w) * h * frames;
  desc->width = static_cast<std::uint16_t>(w);
  desc->height = static_cast<std::uint16_t>(h);
  desc->pixels = static_cast<std::uint8_t*>(std::malloc(count * 4));
  auto* words = reinterpret_cast<std::uint32_t*>(desc->pixels);
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) words[(static_cast<std::size_t>(f) * h + y) * w + x] = pixel(x, y, f);
  desc->byteSize = static_cast<std::uint32_t>(count * 4);
  desc->colorKey = IMAGE_DEFAULT_COLOR_KEY;
  desc->frameCount = static_cast<std::uint16_t>(frames);
  desc->framesPerRow = 1;
  desc->frameDelays = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * frames));
  for (int f = 0; f < frames; ++f) desc->frameDelays[f] = 100;
  desc->flags = IMAGE_OWNS_DELAYS | IMAGE_ALPHA;
  ResourceKey key;
  MakeResourceKey(key, (name + ".imge").c_str());
  paint.AddImage(key, desc);
  delete desc;  // the store took its blocks over
}

// One shown message box.
struct ShownBox {
  std::string text;
  std::uint32_t style = 0;
  std::int32_t countdown = 0;
  std::string picture;
  EventRecord ok;      // type 0: none
  EventRecord cancel;  // type 0: none
};

// The frame's message box, recorded; a test answers the last box.
class RecordingMessageBox : public FrameMessageBox {
 public:
  void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel, std::int32_t countdown,
                      std::uint32_t style, const char* picture) override {
    boxes.push_back({text ? text : "", style, countdown, picture ? picture : "", ok ? *ok : EventRecord{},
                     cancel ? *cancel : EventRecord{}});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const ShownBox& b : boxes) out.push_back(b.text);
    return out;
  }
  std::vector<ShownBox> boxes;
};

// The safe-box requests answered from a script, each call written down.
class ScriptedConnection : public CGameConnection {
 public:
  struct Answer {
    int ok = 1;
    std::uint32_t code = SAFEBOX_RSP_ACCEPTED;
    std::string text;
    std::int32_t value = 0;  // open: the balance; query: the challenge; save: the amount allowed
  };

  int OpenSafeBox(std::string& text, SafeBoxInfo* info) override {
    calls.push_back("open");
    const Answer a = Next(open);
    text = a.text;
    if (a.ok && info) info->words[1] = a.value;
    return a.ok;
  }
  int QueryProtection(std::string& text, std::uint8_t reply[PROTECTION_REPLY_SIZE], std::uint32_t* code) override {
    calls.push_back("query");
    const Answer a = Next(query);
    text = a.text;
    if (code) *code = a.code;
    if (a.ok && reply) {
      ProtectionQueryReply r{};
      r.words[1] = a.value;
      std::memcpy(reply, &r, sizeof r);
    }
    return a.ok;
  }
  int TakeDeposit(std::string& text, std::int32_t amount, std::int32_t answer) override {
    calls.push_back("take " + std::to_string(amount) + " answer " + std::to_string(answer));
    const Answer a = Next(take);
    text = a.text;
    return a.ok;
  }
  int SaveDeposit(std::string& text, std::int32_t* amount, std::uint32_t* code) override {
    calls.push_back("save " + std::to_string(*amount));
    const Answer a = Next(save);
    text = a.text;
    if (code) *code = a.code;
    if (a.code == RSP_SAVE_PART_ONLY) *amount = a.value;
    return a.ok;
  }

  // Answers used once each, in order; an empty script accepts.
  std::deque<Answer> open, query, take, save;
  std::vector<std::string> calls;

 private:
  static Answer Next(std::deque<Answer>& script) {
    if (script.empty()) return Answer{};
    Answer a = script.front();
    script.pop_front();
    return a;
  }
};

class RecordingHost : public SafeBoxHost {
 public:
  CGameConnection* GetConnection() override { return &connection; }
  std::int32_t GetOwnSilver() const override { return ownSilver; }
  bool HasRoomConfigBit24() const override { return roomAllows; }
  std::string GetCommandLineText() const override { return gameName; }
  void ShowWaitText(const char* text, std::int32_t show) override {
    waits.push_back((show ? "+" : "-") + std::string(text ? text : ""));
  }
  FrameMessageBox& GetMessageBox() override { return box; }
  std::string GetIniPath() const override { return iniPath; }
  std::string GetUserDataPath() const override { return userDataPath; }
  std::string GetPayUrl() const override { return payUrl; }
  void SendTextToLobby(const std::string& text, std::int32_t code) override {
    lobbyTexts.push_back(std::to_string(code) + ":" + text);
  }

  ScriptedConnection connection;
  RecordingMessageBox box;
  std::int32_t ownSilver = 0;
  bool roomAllows = true;
  std::string gameName = "升级";
  std::string iniPath;
  std::string userDataPath;
  std::string payUrl;
  std::vector<std::string> waits;
  std::vector<std::string> lobbyTexts;
};

// The input bar as far as the safe box needs it.
class StandInBar : public widget_test::ProbeWidget, public KeypadOwner {
 public:
  explicit StandInBar(SafeBoxHost& host) : flows(*this, host) {}
  void OnCreated() override { SetName(kInputBarName); }
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (flows.OnEvent(record)) return 1;
    return ProbeWidget::OnEvent(record);
  }
  void AskProtectionPassword(std::int32_t show, std::int32_t challenge, std::int32_t mode) override {
    flows.AskProtectionPassword(show, challenge, mode);
  }
  std::int32_t GetKeypadAnswer() const override { return flows.GetKeypadAnswer(); }

  CSafeBoxFlows flows;
};

class SafeBoxTest : public widget_test::WidgetTest {
 protected:
  static constexpr std::uint32_t kFramePixel = 0xFF336699;

  SafeBoxTest() {
    host_.iniPath = dir_.path() + "pemk.ini";
    host_.userDataPath = dir_.path() + "users/7.dat";
    // A dialog frame of 40 x 40 with margins of 8 around a clear hole, and
    // its centre piece as frame 1.
    AddFrames("系统信息框模板", 40, 40, 2, [](int x, int y, int frame) -> std::uint32_t {
      if (frame == 1) return 0xFFE6F0DC;
      return (x < 8 || y < 8 || x >= 32 || y >= 32) ? kFramePixel : 0;
    });
    AddImage("InputBoxBkg", 30, 21, 1, 100, 0xFF808080);
    AddImage("btnQuickChat", 16, 16, 4);
    AddImage("系统通知框_按钮", 60, 24, 4);
    AddImage("系统信息框_关闭", 16, 16, 4);
    AddImage("保险箱按钮", 80, 26, 4);
    AddImage("保险箱广告", 300, 60, 1, 100, 0xFF2040C0);
    AddImage("保险箱框线", 200, 40, 1, 100, 0xFFA0A0A0);
    bar_ = Register(new StandInBar(host_));
  }

  void AddFrames(const std::string& name, int w, int h, int frames,
                 const std::function<std::uint32_t(int, int, int)>& pixel) {
    AddImageFrames(*paint_, name, w, h, frames, pixel);
  }

  // Sends a record at once, as a button's click does.
  void Send(const SceneObject* target, EventType type, EventParam param1 = 0) {
    ASSERT_NE(target, nullptr);
    objects_->SendEvent(MakeEvent(target->GetId(), type, param1, 0));
  }
  // Answers the newest message box with OK (its record, when it has one).
  void ConfirmLastBox() {
    ASSERT_FALSE(host_.box.boxes.empty());
    const EventRecord ok = host_.box.boxes.back().ok;
    if (ok.type) objects_->SendEvent(ok);
  }
  CSafeBoxFlows& flows() { return bar_->flows; }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  RecordingHost host_;
  StandInBar* bar_ = nullptr;
};

}  // namespace panels_test
