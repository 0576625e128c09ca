/*
 * Drives the settings board through a real table view and checks what its four boxes do to the
 * settings, the music and the muting. Make fills a view's settings before registering it, so the
 * board and the sound start from them; Toggle opens or closes the board through the view, while
 * Send and Click flip boxes on it. Flips stay on the boxes until OK copies them into the settings
 * and the sound follows. Successive views share one music_ player, so its mute state and tune are
 * cleared between them.
 */
#include "game/settings_board.h"

#include <gtest/gtest.h>

#include "engine/widgets/check_box.h"
#include "port/midi_stream.h"
#include "table_scene_fixture.h"
#include "testing/manual_midi_device.h"
#include "tests/support/recording_midi_sink.h"
#include "tests/support/wave.h"
#include "tools/packaging/midi_writer.h"

namespace game_test {
namespace {

// A short tune: three notes 10 ms apart.
std::string Tune() {
  packaging::MidiTrack t;
  // At 100000 microseconds a beat and 100 ticks a beat, a tick lasts 1 ms. The deltas put the
  // notes on at 0, 10 and 20, off at 9, 19 and 29, and the end at 30.
  t.Tempo(0, 100000);
  for (int i = 0; i < 3; ++i) t.NoteOn(i == 0 ? 0 : 1, 0, 60 + i).NoteOff(9, 0, 60 + i);
  t.End(1);
  const std::vector<std::uint8_t> bytes = packaging::MidiFileBytes(0, 100, {t});
  return std::string(bytes.begin(), bytes.end());
}

// The view on the whole engine view with the music "default" (a MIDI tune
// on the manual device) and one sound effect in the skin.
class SettingsBoardTest : public TableSceneTest {
 protected:
  SettingsBoardTest() {
    AddFile("default.mid", Tune());
    AddFile("Snd_HitCard.wav", testing_support::MakeToneWave(5));
  }
  // The tune's player goes before the device and sink it plays on.
  ~SettingsBoardTest() override {
    // Leaving this to the base fixture would be too late, as the members declared here are
    // destroyed before it. Unmuting undoes what a test with effects off leaves behind.
    music_->SetMuted(false);
    music_->FreeSound("default");
  }
  void AddFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(port::WriteWholeFile(dir_.path() + name, bytes));
    resources_->AddFile(dir_.path() + name);
  }
  // The view made with these settings (it applies them when made).
  void Make(std::int32_t music, std::int32_t effects, std::int32_t fanYan = 1, std::int32_t reject = 0) {
    if (view) view->SetName("an earlier view");  // the new one is "MainGame"
    view = new SceneView(host);
    view->settings.nMusic = music;
    view->settings.nSoundEffect = effects;
    view->settings.nFanYan = fanYan;
    view->settings.nRejectKanPaiAsk = reject;
    Register(view);
    view->SetArea({0, 0, kViewWidthPx, kViewHeightPx});
    board = dynamic_cast<CGameSetBoard*>(view->m_pSetBoard);
    ASSERT_NE(board, nullptr);
  }
  void Toggle() { view->OnEvent(MakeEvent(view->GetId(), CMD_TOGGLE_GAMESET, 0, 0)); }
  void Send(EventType type) { board->OnEvent(MakeEvent(board->GetId(), type, 0, 0)); }
  // The coordinates lose their fraction. The move comes first so that the pointer is over the
  // target when the button goes down.
  void Click(double x, double y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    input_->OnMouseMove(ix, iy, 0);
    input_->OnLButtonDown(ix, iy, 0);
    input_->OnLButtonUp(ix, iy, 0);
    Tick();
    Tick();
  }
  // Music, effects, dialect and refusal as the boxes show them.
  std::vector<std::uint32_t> Boxes() const {
    return {board->m_pChkMusic->IsChecked(), board->m_pChkSoundEffect->IsChecked(), board->m_pChkFanYan->IsChecked(),
            board->m_pChkRejectKanPaiAsk->IsChecked()};
  }
  std::vector<std::int32_t> Settings() const {
    const PeMkGameSet& s = view->settings;
    return {s.nMusic, s.nSoundEffect, s.nFanYan, s.nRejectKanPaiAsk};
  }
  bool MusicPlays() { return music_->IsChannelActive(0) != 0; }
  // Whether a sound effect can be heard now.
  bool EffectPlays() { return music_->PlayFile("Snd_HitCard", 1, nullptr) != 0; }

  static constexpr std::int32_t kViewWidthPx = 640;
  static constexpr std::int32_t kViewHeightPx = 480;
  // The order of these three matters: device_ is built on sink_ and deviceScope_ on device_, and
  // destruction runs the other way, so the scope ends before its device.
  testing_support::RecordingMidiSink sink_;
  ksl_testing::ManualMidiDevice device_{sink_};
  port::ScopedMidiDevice deviceScope_{device_};
  CGameSetBoard* board = nullptr;
};

TEST_F(SettingsBoardTest, FourRowsStartFromTheSettingsUnderTheirLabels) {
  Make(1, 0, 1, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::uint32_t>{1, 0, 1, 0}));
  EXPECT_FALSE(board->IsShown());
  const double left = board->GetLeft(), top = board->GetTop();
  const CheckBox* rows[] = {board->m_pChkMusic, board->m_pChkSoundEffect, board->m_pChkFanYan,
                            board->m_pChkRejectKanPaiAsk};
  // Measured from the board's corner, the rows come 55, 80, 105 and 130 below its top.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[k]->GetX() - left, 40);
    EXPECT_EQ(rows[k]->GetY() - top, 55 + 25 * k);
  }
}

TEST_F(SettingsBoardTest, TheFramesButtonShowsItAboveTheTableAndHidesIt) {
  Make(0, 1);
  Toggle();
  EXPECT_TRUE(board->IsShown());
  EXPECT_EQ(board->GetZ(), 80000);
  EXPECT_EQ(board->GetX(), 320);  // in the middle of the table
  EXPECT_EQ(board->GetY(), 240);
  Toggle();
  EXPECT_FALSE(board->IsShown());
}

TEST_F(SettingsBoardTest, ALabelAndItsBoxFlipTheSameWay) {
  Make(0, 1);
  Toggle();
  Tick();
  const double labelX = board->GetX() + 60;  // on the label, right of the box
  Click(labelX, board->m_pChkMusic->GetY());
  EXPECT_EQ(board->m_pChkMusic->IsChecked(), 1u);
  Click(board->m_pChkMusic->GetX(), board->m_pChkMusic->GetY());
  EXPECT_EQ(board->m_pChkMusic->IsChecked(), 0u);
  Click(labelX, board->m_pChkRejectKanPaiAsk->GetY());
  Click(board->m_pChkFanYan->GetX(), board->m_pChkFanYan->GetY());
  // Music went 0 to 1 to 0, refusal 0 to 1 through its label, dialect 1 to 0 through its box, and
  // effects kept their 1.
  EXPECT_EQ(Boxes(), (std::vector<std::uint32_t>{0, 1, 0, 1}));
  EXPECT_EQ(Settings(), (std::vector<std::int32_t>{0, 1, 1, 0}));  // nothing applied yet
}

TEST_F(SettingsBoardTest, OkAndCancelAfterTogglesAgainstTheSound) {
  // Each case starts from Make's defaults, dialect 1 and refusal 0. The first flips music 0 to 1
  // and effects 1 to 0, so OK gives {1, 0, 1, 0}.
  const struct {
    const char* what;
    std::int32_t music, effects;
    std::vector<EventType> toggles;
    EventType close;
    std::vector<std::int32_t> settings;  // music, effects, dialect, refusal
    bool musicPlays, effectPlays;
  } cases[] = {
      {"OK: music on, effects off", 0, 1, {GAMESET_TOGGLE_MUSIC, GAMESET_TOGGLE_SOUND}, GAMESET_OK, {1, 0, 1, 0}, true,
       false},
      {"OK: music off again, effects on", 1, 0, {GAMESET_TOGGLE_MUSIC, GAMESET_TOGGLE_SOUND}, GAMESET_OK, {0, 1, 1, 0},
       false, true},
      {"OK: dialect and refusal", 0, 1, {GAMESET_TOGGLE_FANYAN, GAMESET_TOGGLE_REJECT}, GAMESET_OK, {0, 1, 0, 1}, false,
       true},
      {"Cancel keeps the settings and the sound", 0, 1, {GAMESET_TOGGLE_MUSIC, GAMESET_TOGGLE_SOUND}, GAMESET_CANCEL,
       {0, 1, 1, 0}, false, true},
      {"OK without changes", 1, 1, {}, GAMESET_OK, {1, 1, 1, 0}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.music, c.effects);
    EXPECT_EQ(MusicPlays(), c.music != 0);
    Toggle();
    for (EventType t : c.toggles) Send(t);
    Send(c.close);
    EXPECT_FALSE(board->IsShown());
    EXPECT_EQ(Settings(), c.settings);
    EXPECT_EQ(MusicPlays(), c.musicPlays);
    // Muting follows the effects and not the tune: in the first case the music channel is active
    // although the player is muted.
    EXPECT_EQ(music_->IsMuted(), !c.effectPlays);
    EXPECT_EQ(EffectPlays(), c.effectPlays);
    music_->SetMuted(false);  // the next view starts from silence
    music_->FreeSound("default");
  }
}

TEST_F(SettingsBoardTest, CancelledTogglesStayOnTheBoxesUntilTheNextOk) {
  Make(0, 1);
  Toggle();
  Send(GAMESET_TOGGLE_MUSIC);
  Send(GAMESET_CANCEL);
  EXPECT_EQ(Settings(), (std::vector<std::int32_t>{0, 1, 1, 0}));
  Toggle();
  // Opening does not reload the boxes: music still shows the 1 from before Cancel while nMusic is
  // 0, and the next OK writes that 1.
  EXPECT_EQ(Boxes(), (std::vector<std::uint32_t>{1, 1, 1, 0}));
  Send(GAMESET_OK);
  EXPECT_EQ(Settings(), (std::vector<std::int32_t>{1, 1, 1, 0}));
  EXPECT_TRUE(MusicPlays());
}

TEST_F(SettingsBoardTest, MusicPlayingIsNotStartedAgainByAnotherOk) {
  Make(1, 0);
  EXPECT_TRUE(MusicPlays());
  // Starting the tune afresh would open the device again, so an unchanged count shows that both
  // OKs left it running.
  const int opened = device_.openCount();
  Toggle();
  Send(GAMESET_OK);
  Toggle();
  Send(GAMESET_OK);
  EXPECT_EQ(device_.openCount(), opened);
  EXPECT_TRUE(MusicPlays());
  EXPECT_TRUE(music_->IsMuted());
}

TEST_F(SettingsBoardTest, WithoutTheViewOkOnlyCopiesAndWithoutSettingsItOnlyTellsTheView) {
  // The board finds its listener by name, so the probe must carry the view's name before OK is
  // sent. With null settings there is nothing to copy into.
  widget_->SetName(kMainGameName);
  auto* lone = Register(new CGameSetBoard(nullptr));
  EXPECT_EQ(lone->m_pChkMusic->IsChecked(), 0u);
  lone->OnEvent(MakeEvent(lone->GetId(), GAMESET_TOGGLE_MUSIC, 0, 0));
  lone->OnEvent(MakeEvent(lone->GetId(), GAMESET_OK, 0, 0));  // the probe is "MainGame"
  bool told = false;
  for (const EventRecord& r : widget_->heard) told = told || r.type == CMD_GAMESET_APPLIED;
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace game_test
