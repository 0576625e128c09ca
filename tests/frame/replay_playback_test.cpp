// Recording and playing back: a recorded game saved and opened again plays
// the same notices with the same data, the table and players restored, in
// both formats; playback timing on the fake clock; seeking and stepping
// with what plays and whether it is silent; the buttons' states; and files
// that are not what they claim.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider_bar.h"
#include "replay_fixture.h"

namespace replay_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class ReplayPlaybackTest : public ReplayFixture {};

// ---- round trips ----

TEST_F(ReplayPlaybackTest, AFormatOneGamePlaysBackItsNoticesTableAndPlayers) {
  CReplayRecorder* bar = MakeBar();
  const std::string path = Record(bar, SampleGame());
  EXPECT_FALSE(bar->IsRecording());
  EXPECT_EQ(bar->Stream().Size(), 0);

  const ReplayParts parts = Split(ReadFile(path), 108);
  EXPECT_EQ(parts.HeaderWord(52), 5);     // records
  EXPECT_EQ(parts.HeaderWord(56), 4000);  // the game's length
  EXPECT_EQ(parts.HeaderWord(60), -1);    // no marked block
  EXPECT_EQ(parts.HeaderWord(64), static_cast<std::int32_t>(parts.body.size()));
  EXPECT_EQ(parts.HeaderWord(68), 1001);
  EXPECT_EQ(parts.HeaderWord(72), 1);
  EXPECT_EQ(parts.HeaderWord(76), 20150120);
  EXPECT_EQ(parts.HeaderWord(80), 90504);
  EXPECT_EQ(parts.HeaderWord(84), 20150120);
  EXPECT_EQ(parts.HeaderWord(88), 90508);  // four seconds later
  EXPECT_EQ(parts.body.size(), 216 + 4 * 192 + 5 * 12 + 5 + 1 + 2 + 0 + 3);

  // Opened by a client that sits elsewhere: it takes the recording seat.
  host_.userId = 7;
  host_.chairNo = 3;
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  EXPECT_EQ(host_.userId, 1001);
  EXPECT_EQ(host_.chairNo, 1);
  EXPECT_EQ(host_.replayMode, 1);
  EXPECT_THAT(host_.boxes, IsEmpty());
  // Loading and then rewinding for play each give the table back.
  ASSERT_EQ(host_.rooms.size(), 2u);
  EXPECT_EQ(host_.rooms[0].roomId, 31);
  EXPECT_EQ(host_.rooms[0].tableNo, 12);
  EXPECT_EQ(host_.rooms[0].playerCount, 4);
  EXPECT_EQ(host_.rooms[0].roomOptions, 0x104);
  EXPECT_EQ(host_.rooms[0].roomConfigs, 0x40);
  ASSERT_EQ(host_.converted.size(), 8u);
  for (int chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(host_.converted[chair].first, chair);
    EXPECT_EQ(host_.converted[chair].second.userId, 1000 + chair);
    EXPECT_EQ(host_.converted[chair].second.silver, 500 * (chair + 1));
    EXPECT_STREQ(host_.converted[chair].second.userName, host_.players[chair].userName);
    EXPECT_STREQ(host_.converted[chair].second.levelTitle, host_.players[chair].levelTitle);
  }
  EXPECT_EQ(host_.relayed, 2);

  // The first notice plays at once; the rest follow step by step.
  for (int i = 0; i < 6; ++i) bar->StepForward();
  ASSERT_EQ(host_.dispatched.size(), 5u);
  const std::vector<Note> game = SampleGame();
  for (std::size_t i = 0; i < game.size(); ++i) {
    EXPECT_EQ(host_.dispatched[i].id, game[i].id);
    EXPECT_EQ(host_.dispatched[i].data, game[i].data);
  }
}

TEST_F(ReplayPlaybackTest, AFormatTwoGameRestoresTheMatchAndShowsTheEliminationBoard) {
  auto* bar = MakeBar<CReplayRecorder2>();
  const std::string path = Record(bar, {{0, 211040, "go"}, {500, 211160, "x"}, {900, 211080, ""}});
  EXPECT_THAT(host_.saved, ElementsAre(path));  // the upload is offered every saved match replay

  const ReplayParts parts = Split(ReadFile(path), 172);
  EXPECT_EQ(parts.header.substr(0, 9), "ZvReppemk");
  EXPECT_EQ(parts.HeaderWord(48), 3);
  EXPECT_EQ(parts.HeaderWord(52), 900);
  EXPECT_EQ(parts.HeaderWord(152), 88);
  EXPECT_EQ(parts.header.substr(72, 7), std::string("春季赛\0", 7));
  EXPECT_EQ(parts.body.size(), 252 + 4 * 180 + 3 * 12 + 3);

  const MatchTableBlock recordedBlock = host_.matchBlock;
  const MatchPlayerRecord recordedSecond = host_.matchPlayers[2];
  std::memset(&host_.matchBlock, 0, sizeof host_.matchBlock);
  std::memset(&host_.matchPlayers[2], 0, sizeof host_.matchPlayers[2]);
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  EXPECT_EQ(host_.matchTablesApplied, 2);
  EXPECT_EQ(host_.matchBlock.roomId, recordedBlock.roomId);
  EXPECT_EQ(host_.matchBlock.matchId, recordedBlock.matchId);
  EXPECT_EQ(host_.matchBlock.replayUpload, recordedBlock.replayUpload);
  EXPECT_THAT(host_.filled, ElementsAre(0, 1, 2, 3, 0, 1, 2, 3));
  EXPECT_EQ(host_.matchPlayers[2].userId, recordedSecond.userId);
  EXPECT_EQ(host_.matchPlayers[2].matchScore, recordedSecond.matchScore);
  EXPECT_STREQ(host_.matchPlayers[2].userName, recordedSecond.userName);
  EXPECT_EQ(host_.eliminationBoards, 2);
  EXPECT_EQ(host_.relayed, 0);
  EXPECT_THAT(host_.DispatchedIds(), ElementsAre(211040));
}

TEST_F(ReplayPlaybackTest, RecordingRules) {
  CReplayRecorder* bar = MakeBar();
  // Without a running recording a record is ignored.
  bar->AppendRecord(1, "x", 1);
  EXPECT_EQ(bar->Stream().Size(), 0);

  // A second start discards the unsaved recording.
  bar->StartRecording();
  bar->WriteTableBlock();
  bar->AppendRecord(1, "lost", 4);
  bar->StartRecording();
  EXPECT_EQ(bar->Stream().Size(), 108);
  EXPECT_EQ(bar->GetHeader().recordCount, 0);

  // Stopping without the write flag names the file, writes nothing, and
  // still empties the stream.
  bar->WriteTableBlock();
  const std::string name = bar->StopAndSave(0);
  EXPECT_FALSE(name.empty());
  EXPECT_FALSE(port::PathExists(name));
  EXPECT_EQ(bar->Stream().Size(), 0);
  // Without a recorded header only the name comes back.
  EXPECT_EQ(bar->StopAndSave(1), name);
  EXPECT_FALSE(port::PathExists(name));

  // A game stopped at once: no records, length 0; it loads and plays nothing.
  const std::string empty = Record(bar, {});
  const ReplayParts parts = Split(ReadFile(empty), 108);
  EXPECT_EQ(parts.HeaderWord(52), 0);
  EXPECT_EQ(parts.HeaderWord(56), 0);
  ASSERT_EQ(bar->OpenReplayFile(empty), 1);
  EXPECT_THAT(host_.dispatched, IsEmpty());
  EXPECT_EQ(bar->PlayNext(), CReplayBar::kNoRecord);

  // A recording that would outgrow the body's cap keeps what fitted.
  bar->SetMaxBodySize(216 + 4 * 192 + 2 * (12 + 10));
  const std::string capped = Record(bar, {{0, 1, std::string(10, 'a')}, {5, 2, std::string(10, 'b')},
                                          {9, 3, std::string(10, 'c')}});
  host_.dispatched.clear();
  ASSERT_EQ(bar->OpenReplayFile(capped), 1);
  EXPECT_EQ(bar->GetPlayableCount(), 2);
  EXPECT_EQ(bar->GetHeader().gameLength, 5u);
}

TEST_F(ReplayPlaybackTest, AMarkedBlockPlaysRightAfterTheGameBeginsNotice) {
  CReplayRecorder* bar = MakeBar();
  bar->StartRecording();
  bar->WriteTableBlock();
  bar->AppendRecord(211040, "begin", 5);
  clock_.Advance(100);
  bar->AppendRecord(222150, "a", 1);
  // After the records: records are read in order, so a block between them
  // would be read as the next record.
  const ReplayRecordHeader block{0, 555, 3};
  std::string marked(reinterpret_cast<const char*>(&block), sizeof block);
  marked += "mmm";
  bar->AppendMarkedBlock(marked.data(), static_cast<std::uint32_t>(marked.size()));
  EXPECT_EQ(bar->GetHeader().markedOffset, bar->Stream().Size() - 15);
  const std::string path = bar->StopAndSave(1);
  ASSERT_EQ(bar->OpenReplayFile(path), 1);
  EXPECT_EQ(bar->GetPlayableCount(), 2);
  bar->StepForward();
  EXPECT_THAT(host_.DispatchedIds(), ElementsAre(211040, 555, 222150));
  EXPECT_EQ(host_.dispatched[1].data, "mmm");
}

// ---- timing ----

TEST_F(ReplayPlaybackTest, PlaybackFollowsTheRecordedPausesCutToTheLongestWait) {
  struct Case {
    const char* what;
    std::uint32_t maxWait;
    std::vector<std::uint32_t> recorded;  // times of the records
    std::vector<std::uint32_t> played;    // ms after play for records 2 on (record 1 plays on loading)
  };
  const Case cases[] = {
      {"a long pause is cut", 5000, {0, 0, 300, 25300, 25300, 25400}, {0, 300, 5300, 5300, 5400}},
      {"the constructor's bound", CReplayBar::kDefaultMaxWait, {0, 0, 300, 25300, 25300, 25400},
       {0, 300, 10300, 10300, 10400}},
      {"an earlier time plays at once and lowers the clock", 5000, {0, 1000, 1000, 400, 2000}, {0, 1000, 1000, 2600}},
      {"the record after the shown one plays on pressing play", 5000, {0, 700, 1500}, {0, 1500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReplayRecorder* bar = MakeBar();
    bar->SetMaxWait(c.maxWait);
    std::vector<Note> notes;
    for (std::size_t i = 0; i < c.recorded.size(); ++i) notes.push_back({c.recorded[i], static_cast<int>(i + 1), ""});
    ASSERT_EQ(bar->OpenReplayFile(Record(bar, notes)), 1);
    ASSERT_EQ(host_.dispatched.size(), 1u);
    host_.dispatched.clear();

    const std::uint32_t start = port::TickCount();
    bar->OnEvent(MakeEvent(bar->GetId(), REPLAY_EV_TOGGLE_PLAY, 0, 0));
    EXPECT_TRUE(bar->IsPlaying());
    Run(c.played.back() + 100);
    ASSERT_EQ(host_.dispatched.size(), c.played.size());
    // Each wait ends at the engine's next update (11 ms) after its time,
    // and the next wait starts from there.
    for (std::size_t i = 0; i < c.played.size(); ++i) {
      const std::uint32_t at = host_.dispatched[i].tick - start;
      EXPECT_GE(at, c.played[i]) << "record " << i + 2;
      EXPECT_LE(at, c.played[i] + 15 * i) << "record " << i + 2;
      EXPECT_FALSE(host_.dispatched[i].muted);
    }
    EXPECT_TRUE(bar->IsPlaying());  // the end leaves the flag; nothing more is scheduled
    host_.dispatched.clear();
    bar->DestroyObject(bar, 0);
  }
}

TEST_F(ReplayPlaybackTest, StoppingCancelsTheWaitAndPlayResumesFromThePlayedRecord) {
  CReplayRecorder* bar = MakeBar();
  ASSERT_EQ(bar->OpenReplayFile(Record(bar, SampleGame())), 1);
  bar->TogglePlay();  // plays the second notice
  Run(500);
  bar->TogglePlay();
  EXPECT_EQ(bar->GetTickTask(), 0u);
  Run(3000);
  EXPECT_EQ(host_.dispatched.size(), 2u);
  // Playing again: the third at once; the clock starts from the played
  // second's time, so the fourth follows two seconds later.
  bar->TogglePlay();
  Run(20);
  EXPECT_EQ(host_.dispatched.size(), 3u);
  Run(1900);
  EXPECT_EQ(host_.dispatched.size(), 3u);
  Run(150);
  EXPECT_EQ(host_.dispatched.size(), 4u);
}

// ---- seeking and stepping ----

// The ids of the sample game's notices of those indexes.
std::vector<std::int32_t> Ids(std::initializer_list<int> indexes) {
  const std::vector<Note> game = SampleGame();
  std::vector<std::int32_t> ids;
  for (int i : indexes) ids.push_back(game[static_cast<std::size_t>(i)].id);
  return ids;
}

TEST_F(ReplayPlaybackTest, SeekingPlaysSilentlyUpToTheTime) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> before;  // earlier seeks
    std::uint32_t seek;
    std::int32_t index;                 // the next record's index after the seek
    std::vector<std::int32_t> played;   // what the seek played
  };
  const Case cases[] = {
      {"to 0: back to the first record, nothing plays", {}, 0, 0, {}},
      {"forward from the loaded position", {}, 2500, 3, Ids({1, 2})},
      {"to the next record's time: rewound first", {}, 1000, 1, Ids({0})},
      {"past the end: every remaining record", {}, 99999, 5, Ids({1, 2, 3, 4})},
      {"after the end: from the first record", {99999}, 2500, 3, Ids({0, 1, 2})},
      {"backwards", {3500}, 1500, 2, Ids({0, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReplayRecorder* bar = MakeBar();
    ASSERT_EQ(bar->OpenReplayFile(Record(bar, SampleGame())), 1);
    for (std::uint32_t ms : c.before) bar->SeekTime(ms);
    host_.dispatched.clear();
    bar->SeekTime(c.seek);
    EXPECT_EQ(bar->GetIndex(), c.index);
    EXPECT_THAT(host_.DispatchedIds(), ElementsAreArray(c.played));
    for (const Dispatched& d : host_.dispatched) EXPECT_TRUE(d.muted);
    EXPECT_FALSE(music_->IsMuted());
    bar->DestroyObject(bar, 0);
  }
}

TEST_F(ReplayPlaybackTest, TheSliderSeeksToItsShareOfTheGameAndTheTimeFollows) {
  CReplayRecorder* bar = MakeBar();
  SliderBar* slider = bar->GetSlider();
  ASSERT_NE(slider, nullptr);
  // Without a loaded replay a press on the bar does nothing.
  input_->OnMouseMove(static_cast<int>(slider->GetX()), static_cast<int>(slider->GetY()), 0);
  input_->OnLButtonDown(static_cast<int>(slider->GetX()), static_cast<int>(slider->GetY()), 0);
  input_->OnLButtonUp(static_cast<int>(slider->GetX()), static_cast<int>(slider->GetY()), 0);
  Tick();
  EXPECT_THAT(host_.dispatched, IsEmpty());

  ASSERT_EQ(bar->OpenReplayFile(Record(bar, SampleGame())), 1);
  host_.dispatched.clear();
  // A press three quarters along the bar seeks to 3000 ms.
  const CanvasObject* fill = slider->GetFill();
  const int x = static_cast<int>(fill->GetLeft() + fill->GetWidth() * 0.75);
  const int y = static_cast<int>(slider->GetY());
  input_->OnMouseMove(x, y, 0);
  input_->OnLButtonDown(x, y, 0);
  Tick();
  EXPECT_THAT(host_.DispatchedIds(), ElementsAreArray(Ids({1, 2})));
  EXPECT_EQ(bar->GetIndex(), 3);
  EXPECT_TRUE(host_.dispatched.back().muted);

  // Playing moves the slider to the played record's share.
  bar->StepForward();
  EXPECT_DOUBLE_EQ(slider->GetPosition(), 0.75);
  bar->StepForward();
  EXPECT_DOUBLE_EQ(slider->GetPosition(), 1.0);
}

TEST_F(ReplayPlaybackTest, AGameOfLengthZeroNeverMovesTheSlider) {
  CReplayRecorder* bar = MakeBar();
  ASSERT_EQ(bar->OpenReplayFile(Record(bar, {{0, 1, ""}, {0, 2, ""}, {0, 3, ""}})), 1);
  bar->GetSlider()->SetPosition(0.4);
  bar->StepForward();
  bar->StepForward();
  EXPECT_EQ(host_.dispatched.size(), 3u);
  EXPECT_DOUBLE_EQ(bar->GetSlider()->GetPosition(), 0.4);
}

TEST_F(ReplayPlaybackTest, StepsReplayTheGameUpToTheStepSilently) {
  struct Case {
    const char* what;
    std::string steps;                // F forward, B back, R reset; the last one is checked
    std::int32_t index;
    std::vector<std::int32_t> played; // what the last step played
    bool silent;
  };
  const Case cases[] = {
      {"forward", "F", 2, Ids({1}), false},
      {"back to the first record", "B", 0, {}, true},
      {"back at the first record does nothing", "BB", 0, {}, true},
      {"back replays the game up to the previous record", "FFB", 2, Ids({0, 1}), true},
      {"forward after the last record does nothing", "FFFFF", 5, {}, false},
      {"reset plays the first record again", "FFR", 1, Ids({0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReplayRecorder* bar = MakeBar();
    ASSERT_EQ(bar->OpenReplayFile(Record(bar, SampleGame())), 1);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      host_.dispatched.clear();
      const EventType type = c.steps[i] == 'F'   ? REPLAY_EV_STEP_FORWARD
                             : c.steps[i] == 'B' ? REPLAY_EV_STEP_BACK
                                                 : REPLAY_EV_RESET;
      bar->OnEvent(MakeEvent(bar->GetId(), type, 0, 0));
    }
    EXPECT_EQ(bar->GetIndex(), c.index);
    EXPECT_THAT(host_.DispatchedIds(), ElementsAreArray(c.played));
    for (const Dispatched& d : host_.dispatched) EXPECT_EQ(d.muted, c.silent);
    EXPECT_FALSE(music_->IsMuted());
    bar->DestroyObject(bar, 0);
  }
}

TEST_F(ReplayPlaybackTest, AStepWhilePlayingStopsPlayback) {
  CReplayRecorder* bar = MakeBar();
  ASSERT_EQ(bar->OpenReplayFile(Record(bar, SampleGame())), 1);
  bar->TogglePlay();
  bar->StepForward();
  EXPECT_FALSE(bar->IsPlaying());
  EXPECT_EQ(bar->GetIndex(), 3);
  Run(3000);
  EXPECT_EQ(bar->GetIndex(), 3);
}

TEST_F(ReplayPlaybackTest, TheButtonsFollowThePosition) {
  struct Enabled {
    int play, reset, back, next;
    bool operator==(const Enabled&) const = default;
  };
  auto state = [](CReplayBar* bar) {
    return Enabled{bar->GetPlayButton()->IsInputEnabled(), bar->GetResetButton()->IsInputEnabled(),
                   bar->GetStepBackButton()->IsInputEnabled(), bar->GetStepForwardButton()->IsInputEnabled()};
  };
  CReplayRecorder* one = MakeBar();
  EXPECT_EQ(state(one), (Enabled{0, 0, 0, 0}));  // nothing loaded
  EXPECT_EQ(one->GetOpenFileButton()->IsInputEnabled(), 1);
  const std::string path = Record(one, SampleGame());
  ASSERT_EQ(one->OpenReplayFile(path), 1);
  EXPECT_EQ(state(one), (Enabled{1, 1, 1, 1}));
  one->StepBackward();
  EXPECT_EQ(state(one), (Enabled{1, 1, 0, 1}));  // at the first record
  for (int i = 0; i < 5; ++i) one->StepForward();
  EXPECT_EQ(state(one), (Enabled{1, 1, 1, 0}));  // after the last
  one->EnableStepBack(0);
  EXPECT_EQ(state(one).back, 0);
  one->UpdateButtons();
  EXPECT_EQ(state(one).back, 0);  // format 1 keeps the lock
  one->EnableStepBack(1);
  EXPECT_EQ(state(one).back, 1);
  // A refused file leaves nothing loaded.
  port::WriteWholeFile(dir_.path() + "short.zvrep", "ZvRep");
  EXPECT_EQ(one->OpenReplayFile(dir_.path() + "short.zvrep"), 0);
  EXPECT_EQ(state(one), (Enabled{0, 0, 0, 0}));

  auto* two = MakeBar<CReplayRecorder2>();
  ASSERT_EQ(two->OpenReplayFile(Record(two, SampleGame())), 1);
  two->StepForward();
  two->EnableStepBack(0);
  EXPECT_EQ(state(two).back, 0);
  two->UpdateButtons();
  EXPECT_EQ(state(two).back, 1);  // format 2 does not
}

// ---- files that are not what they claim ----

TEST_F(ReplayPlaybackTest, DamagedAndForeignFiles) {
  CReplayRecorder* recorder = MakeBar();
  const std::string good = ReadFile(Record(recorder, SampleGame()));
  auto* matchRecorder = MakeBar<CReplayRecorder2>();
  const std::string match = ReadFile(Record(matchRecorder, SampleGame()));
  const ReplayParts parts = Split(good, 108);
  const std::int32_t firstRecord = 216 + 4 * 192;
  const std::string wrongGame = "游戏类型不符，请选择本游戏的Replay";

  struct Case {
    const char* what;
    std::string file;
    int loads;
    std::string box;       // the start of the box's text, or empty
    std::int32_t playable;            // -1: some, not all
    std::vector<std::int32_t> first;  // what plays on loading
  };
  auto with = [&](auto change) {
    ReplayParts p = parts;
    change(p);
    return p.Bytes();
  };
  std::string otherGame = good;
  std::memcpy(otherGame.data() + 6, "zvmj", 4);
  std::string newer = good;
  newer[24] = 3;
  const Case cases[] = {
      {"short header", good.substr(0, 107), 0, "", 0, {}},
      {"empty", "", 0, "", 0, {}},
      {"another game", otherGame, 0, wrongGame, 0, {}},
      {"the other format", match, 0, wrongGame, 0, {}},
      {"a newer version warns and plays", newer, 1, "当前游戏版本:2,2，录像版本:2,3,", 5, Ids({0})},
      {"a body size beyond the cap", with([](ReplayParts& p) { p.SetHeaderWord(64, 0x7FFFFFF0); }), 0, "", 0, {}},
      {"a negative body size", with([](ReplayParts& p) { p.SetHeaderWord(64, -5); }), 0, "", 0, {}},
      {"a body size larger than the body", with([](ReplayParts& p) { p.SetHeaderWord(64, 100000); }), 1, "", 5,
       Ids({0})},
      {"a body size that cuts the last record", with([](ReplayParts& p) { p.SetHeaderWord(64, p.HeaderWord(64) - 2); }),
       1, "", 4, Ids({0})},
      {"the compressed body cut short: what inflated plays", good.substr(0, good.size() - 30), 1, "", -1, Ids({0})},
      {"a record count above the records", with([](ReplayParts& p) { p.SetHeaderWord(52, 1000); }), 1, "", 5,
       Ids({0})},
      {"a negative record count", with([](ReplayParts& p) { p.SetHeaderWord(52, -3); }), 1, "", 0, {}},
      {"a record longer than the stream", with([&](ReplayParts& p) { p.SetBodyWord(firstRecord + 12 + 5 + 8, 999); }),
       1, "", 1, Ids({0})},
      {"a marked block outside the stream",
       with([](ReplayParts& p) { p.SetHeaderWord(60, 1 << 30); }), 1, "", 5, Ids({0})},
      {"a marked block inside the header", with([](ReplayParts& p) { p.SetHeaderWord(60, 4); }), 1, "", 5, Ids({0})},
      {"a marked block with a record past the end",
       with([&](ReplayParts& p) { p.SetHeaderWord(60, 108 + static_cast<std::int32_t>(p.body.size()) - 5); }), 1, "",
       5, Ids({0})},
      {"a marked block on a whole record plays after the first",
       with([&](ReplayParts& p) { p.SetHeaderWord(60, 108 + firstRecord + 12 + 5); }), 1, "", 5,
       {Ids({0})[0], Ids({1})[0]}},
      {"too many chairs", with([](ReplayParts& p) { p.SetBodyWord(8, 9); }), 0, "", 0, {}},
      {"a negative chair count", with([](ReplayParts& p) { p.SetBodyWord(8, -1); }), 0, "", 0, {}},
      {"the recording seat outside the table", with([](ReplayParts& p) { p.SetHeaderWord(72, 8); }), 0, "", 0, {}},
      {"no table block", with([](ReplayParts& p) { p.body.resize(100); }), 0, "", 0, {}},
      {"fewer player records than chairs", with([](ReplayParts& p) { p.body.resize(216 + 2 * 192 + 10); }), 1, "", 0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReplayRecorder* bar = MakeBar();
    bar->SetMaxBodySize(1 << 20);
    host_.boxes.clear();
    host_.dispatched.clear();
    EXPECT_EQ(bar->LoadReplay(c.file.data(), c.file.size()), c.loads);
    if (c.box.empty()) {
      EXPECT_THAT(host_.boxes, IsEmpty());
    } else {
      ASSERT_EQ(host_.boxes.size(), 1u);
      EXPECT_EQ(host_.boxes[0].first.substr(0, c.box.size()), c.box);
      EXPECT_EQ(host_.boxes[0].second, 10);
    }
    if (c.playable >= 0) {
      EXPECT_EQ(bar->GetPlayableCount(), c.playable);
    } else {
      EXPECT_GT(bar->GetPlayableCount(), 0);
      EXPECT_LT(bar->GetPlayableCount(), 5);
    }
    if (c.loads) {
      bar->ResetPlayback();
      EXPECT_THAT(host_.DispatchedIds(), ElementsAreArray(c.first));
      // Playing to the end never reads past the stream.
      while (bar->PlayNext() != CReplayBar::kNoRecord) {
      }
      bar->SeekTime(99999);
      bar->SeekTime(0);
    } else {
      EXPECT_EQ(bar->Stream().Size(), 0);
      EXPECT_EQ(bar->PlayNext(), CReplayBar::kNoRecord);
    }
    bar->DestroyObject(bar, 0);
  }
}

}  // namespace
}  // namespace replay_test
