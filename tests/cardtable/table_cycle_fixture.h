// The table view with what its events, game messages, card viewing and
// game cycle ask of the application: a host with users, room settings and
// start answers, requests that record what goes out, and a view that
// records its chat lines, sounds and the actions of later layers.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cardtable/card_table_requests.h"
#include "engine/widgets/image_text_label.h"
#include "rules/table_messages.h"
#include "tests/cardtable/table_view_fixture.h"

namespace cardtable_test {

// One outgoing message, with its payload cut into 32-bit words so that a test can compare it with
// a plain list.
struct SentMessage {
  std::uint32_t id;
  std::vector<std::int32_t> words;
};

class RecordingRequests : public CardTableRequests {
 public:
  std::int32_t SendGameMessage(std::uint32_t id, std::uint32_t length, const void* payload) override {
    SentMessage m{id, {}};
    // Whole words are kept and a remainder is dropped: 10 bytes give 2 words. With fewer than 4
    // bytes the payload is not read, so it may then be null.
    m.words.resize(length / 4);
    if (length >= 4) std::memcpy(m.words.data(), payload, m.words.size() * 4);
    messages.push_back(m);
    return 10;
  }
  // Records the message as an ordinary send, so Count and Ids see it too, and then hands out the
  // prepared result and reply at once. Both output pointers are written without a check and must
  // be valid.
  std::int32_t SendGameMessageWait(std::uint32_t id, std::uint32_t length, const void* payload,
                                   std::int32_t* resultCode, std::vector<std::uint8_t>* reply) override {
    SendGameMessage(id, length, payload);
    *resultCode = waitResult;
    *reply = waitReply;
    return 10;
  }
  std::int32_t SendAskViewCards() override {
    ++asks;
    return 10;
  }
  // Keeps the asker and the answer as a pair, in the order of sending.
  std::int32_t SendAnswerViewCards(std::int32_t askerId, std::int32_t allow) override {
    answers.push_back({askerId, allow});
    return 10;
  }
  int Count(std::uint32_t id) const {
    int n = 0;
    for (const SentMessage& m : messages) n += m.id == id ? 1 : 0;
    return n;
  }
  // The ids in the order of sending, repeats included, for tests in which the order or a second
  // send matters.
  std::vector<std::uint32_t> Ids() const {
    std::vector<std::uint32_t> ids;
    for (const SentMessage& m : messages) ids.push_back(m.id);
    return ids;
  }

  std::vector<SentMessage> messages;
  int asks = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> answers;
  // What the waiting request hands back; a test sets these two before the call.
  std::int32_t waitResult = 0;
  std::vector<std::uint8_t> waitReply;
};

class CycleHost : public FakeTableHost {
 public:
  std::int32_t GetUserID() const override { return userId; }
  std::int32_t GetRoomID() const override { return 7; }
  std::int32_t GetTableNO() const override { return 12; }
  // Searches the seated players by user id and returns the map key as the chair. Onlookers have no
  // chair, so they get -1 like an unknown user.
  std::int32_t GetUserChairNO(std::int32_t user) const override {
    for (const auto& [chair, player] : players)
      if (player.userId == user) return chair;
    return -1;
  }
  std::string GetUserNameByID(std::int32_t user) const override {
    BoardPlayer p;
    return FindUser(user, p) ? p.name : std::string();
  }
  // Looks among the seated players first and then among the onlookers. The return copies the
  // player into out and yields true in one expression; when nobody is found, out stays as it was.
  bool FindUser(std::int32_t user, BoardPlayer& out) const override {
    for (const auto& [chair, player] : players)
      if (player.userId == user) return out = player, true;
    for (const BoardPlayer& looker : lookers)
      if (looker.userId == user) return out = looker, true;
    return false;
  }
  bool IsRandomTableRoom() const override { return randomRoom; }
  bool HasRoomOptionBit2() const override { return silverRoom; }
  std::uint32_t GetRoomConfigs() const override { return roomConfigs; }
  bool IsSoloMode() const override { return solo; }
  bool IsEndedByLeave() const override { return endedByLeave; }
  std::int32_t GetKnockoutRound() const override { return knockout; }
  // The scores are copied out even when the result is false, so a caller has to go by the result.
  bool GetMatchScores(TableMatchScores& out) const override {
    out = scores;
    return hasScores;
  }
  // Both start requests give the same prepared text and result; the word added to starts tells
  // which of them the view chose.
  int StartGame(std::string& text) override {
    starts.push_back("start");
    text = startText;
    return startResult;
  }
  int StartGameAlt(std::string& text) override {
    starts.push_back("alt");
    text = startText;
    return startResult;
  }
  CardTableRequests* GetCardRequests() override { return requests; }
  // Keeps the id and the length but not the content, so a test cannot check a notice's payload
  // here.
  void DispatchNotice(std::uint32_t id, const void*, std::uint32_t length) override {
    notices.push_back({id, length});
  }
  // Notes the box and then runs the default of CardTableHost.
  void FlashIfInactive(SceneObject* box) override {
    boxes.push_back(box);
    CardTableHost::FlashIfInactive(box);
  }
  void CloseMainWindow() override { ++closes; }
  void ShowAutoPlaying(std::int32_t on) override { autoPlaying.push_back(on); }

  // TableCycleTest gives chair 0 the user id 100, so by default the view's own user sits on chair
  // 0. The tests' expected seats rest on this.
  std::int32_t userId = 100;
  std::vector<BoardPlayer> lookers;
  bool randomRoom = false, silverRoom = false, solo = false, endedByLeave = false;
  std::uint32_t roomConfigs = 0;
  std::int32_t knockout = 0;
  bool hasScores = false;
  TableMatchScores scores;
  int startResult = 1;
  std::string startText;
  std::vector<std::string> starts;
  // Not owned. It is null until the fixture points it at its recorder, which a host made by hand
  // in a test has to do for itself.
  RecordingRequests* requests = nullptr;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> notices;
  std::vector<SceneObject*> boxes;
  int closes = 0;
  std::vector<std::int32_t> autoPlaying;
};

// A board that records its match values and refreshes.
class RecordingBoard : public CPlayerBoard {
 public:
  using CPlayerBoard::CPlayerBoard;
  void UpdateMatchValue(std::int32_t value, std::int32_t maximum) override {
    matchValues.push_back({value, maximum});
    CPlayerBoard::UpdateMatchValue(value, maximum);
  }
  // Records the two arguments before the real refresh, so the entry is there whatever the refresh
  // then does.
  void RefreshPlayer(std::int32_t redraw, std::int32_t figure) override {
    refreshes.push_back({redraw, figure});
    CPlayerBoard::RefreshPlayer(redraw, figure);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> matchValues;
  std::vector<std::pair<std::int32_t, std::int32_t>> refreshes;
};

// A view that records its chat lines and sounds, and the operations of
// later layers these flows call (each still runs its default).
class RecordingView : public CCardTableView {
 public:
  explicit RecordingView(CardTableHost& host) : CCardTableView(host) {}
  // The line goes into the list and is not passed on to the base view.
  void AppendChatText(const char* text) override { chat.emplace_back(text); }
  // Makes the view build recording boards. BoardAt relies on this for its static cast.
  CPlayerBoard* NewPlayerBoard() override { return new RecordingBoard(*this); }
  RecordingBoard* BoardAt(std::int32_t seat) const { return static_cast<RecordingBoard*>(m_pBoards[seat]); }
  void PlaySound(const char* name, std::int32_t loops, const EventRecord* notify) override {
    sounds.emplace_back(name);
    CCardTableView::PlaySound(name, loops, notify);
  }
  void OnTimeout() override {
    actions.push_back("timeout");
    CCardTableView::OnTimeout();
  }
  // This and the next three overrides note the call without running the base method, so a flow
  // stops here and the list shows the decision taken.
  void PassBid() override { actions.push_back("pass"); }
  // Adds the suit to the word, so that suit 3 reads "confirm3" and a test sees which suit was
  // called.
  void ConfirmTrumpCall() override { actions.push_back("confirm" + std::to_string(m_nCallSuit)); }
  void SetBottom() override { actions.push_back("set-bottom"); }
  void CountDownBid() override { actions.push_back("bid-countdown"); }
  void CountDownBottom() override {
    actions.push_back("bottom-countdown");
    CCardTableView::CountDownBottom();
  }
  void StartDeal() override {
    actions.push_back("deal");
    CCardTableView::StartDeal();
  }
  // Counted apart from the actions, because a deal makes dozens of these calls and would flood the
  // list.
  void DealNextCard() override { ++dealSteps; }
  void UpdateTurnControls() override {
    actions.push_back("turn");
    CCardTableView::UpdateTurnControls();
  }
  // Counts the call and starts no timer, so no idle event comes from here to disturb a test.
  void StartIdleTimer() override { ++idleTimers; }
  std::int32_t GetBottomCardCount() const override { return bottomCards; }
  // Hands out the test's own memory, eight words to a chair, so that changes made by the view can
  // be read back. A chair outside 0 to 3 gives null.
  void* GetSeatRecord(std::int32_t chair) override { return chair >= 0 && chair < 4 ? seatRecords[chair] : nullptr; }

  std::vector<std::string> chat;
  std::vector<std::string> sounds;
  std::vector<std::string> actions;
  int dealSteps = 0;
  int idleTimers = 0;
  std::int32_t bottomCards = 4;
  std::int32_t seatRecords[4][8] = {};
};

// A game message as the server relays it: envelope and payload words.
inline std::vector<std::uint8_t> Envelope(std::uint32_t id, std::int32_t sender, std::vector<std::int32_t> words) {
  GameMessageHeader head{7, sender, id, 0, static_cast<std::int32_t>(words.size() * 4)};
  std::vector<std::uint8_t> bytes(sizeof head + words.size() * 4);
  std::memcpy(bytes.data(), &head, sizeof head);
  if (!words.empty()) std::memcpy(bytes.data() + sizeof head, words.data(), words.size() * 4);
  return bytes;
}

class TableCycleTest : public TableViewTest {
 protected:
  // Seats four players with user ids 100 to 103 on chairs 0 to 3 and connects the recorder to the
  // host. The button image is 60 px wide, by which a test recognises it.
  TableCycleTest() {
    AddImage("btn_CancelAutoPlay", 60, 24, 4);
    AddImage("animation_AutoPlay", 20, 20, 1);
    AddImage("animation_Offline", 20, 20, 1);
    for (std::int32_t chair = 0; chair < 4; ++chair)
      table_.players[chair] = BoardPlayer{"player" + std::to_string(chair), 5, 100 + chair};
    table_.requests = &requests_;
  }
  // Takes the host as an argument so that a test can place several views, each with a host of its
  // own.
  RecordingView* NewRecordingView(CycleHost& host, const WidgetArea& area = {0, 0, 640, 480}) {
    auto* view = Register(new RecordingView(host));
    view->SetArea(area);
    return view;
  }
  RecordingView* NewView() {
    // Sets the base fixture's view pointer along with rec_, so helpers that use either of them
    // work on the same view.
    view_ = rec_ = NewRecordingView(table_);
    return rec_;
  }
  // Puts the ids into the chair's hand of the view, face down, index i.
  static void DealTo(CCardTableView* view, std::int32_t chair, std::vector<std::int32_t> ids, std::int32_t first) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CCardGroup* card = view->m_pCards[first + static_cast<std::int32_t>(i)];
      card->m_nChair = chair;
      card->m_nPlace = CP_HAND;
      card->m_nIndex = static_cast<std::int32_t>(i);
      card->m_nCardId = ids[i];
      card->m_bFaceUp = 0;
      card->m_bRaised = 0;
    }
  }
  // Advances in steps of one second rather than in one jump, so the table's tick gets its turn in
  // each second.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Tick(1000);
  }

  CycleHost table_;
  RecordingRequests requests_;
  RecordingView* rec_ = nullptr;
};

}  // namespace cardtable_test
