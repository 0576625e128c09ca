// The card sync check against the server's card list, and the quick voice
// of a player's chat line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "port/files.h"

#include "game/chat_vocabulary.h"
#include "game/pemk_connection.h"
#include "game_fixture.h"
#include "game/quick_voice.h"
#include "platform/ksl_log.h"
#include "tests/game/bottom_view_fixture.h"

namespace game_test {
namespace {

// ---- card sync ----------------------------------------------------------------------------------

class CardSyncTest : public BottomViewTest {
 protected:
  CardSyncTest() { KslLogInit("Sync", KSL_LOG_FILE | KSL_LOG_CRLF); }
  ~CardSyncTest() override { KslLogInit(nullptr, KSL_LOG_CRLF); }

  // The server's list for the dealt table: every chair's 26 cards, the own
  // ones by id, the others' unknown.
  std::unique_ptr<CardSyncList> ListOfTable(const std::vector<CardId>& own) const {
    auto list = std::make_unique<CardSyncList>();
    for (std::int32_t i = 0; i < PEMK_CARDS; ++i) {
      const std::int32_t chair = i < 104 ? i / kHand : -1;
      CardSyncEntry& e = list->entries[i];
      e.nChairNO = chair;
      e.nState = 0;
      e.nCardID = chair == host.ownChair ? own[static_cast<std::size_t>(i % kHand)] : -1;
    }
    return list;
  }
  std::string Log() const {
    std::string text;
    port::ReadWholeFile(dir_.path() + "Sync20150120.log", text);  // the fixture's local date
    return text;
  }
};

std::vector<CardId> SyncHand() {
  std::vector<CardId> hand;
  for (CardId id = 0; id < 26; ++id) hand.push_back(id);
  return hand;
}

TEST_F(CardSyncTest, ListsAndMends) {
  const std::int32_t own = 1, prev = 0;
  struct Case {
    const char* what;
    std::function<void(CardSyncList&, BottomView&)> change;
    bool mended;         // the mend ran (its log line)
    bool laidOut;        // the hands were laid out again
    CardId backInHand;   // a card that ends face up in the own hand (-1: none to check)
    CardId leftForPrev;  // an own object that ends face down with the previous chair (-1: none)
  } cases[] = {
      {"in step", [](CardSyncList&, BottomView&) {}, false, false, -1, -1},
      {"an own card shown in another chair's hand counts as in step",
       [](CardSyncList&, BottomView& v) { std::swap(v.m_pCards[26]->m_nChair, v.m_pCards[0]->m_nChair); }, false,
       false, -1, -1},
      {"an own card the client shows in the previous hand comes back",
       [](CardSyncList&, BottomView& v) {
         // Own card 3 shows as an unknown card, and the previous chair's object holds id 3.
         v.m_pCards[26 + 3]->m_nChair = 0;
         v.m_pCards[26 + 3]->m_nCardId = -1;
         v.m_pCards[5]->m_nCardId = 3;
       },
       true, true, 3, -1},
      {"an own card the server does not list goes to the previous chair",
       [](CardSyncList& list, BottomView&) {
         list.entries[26 + 4].nCardID = 90;  // the server says card 90, the client shows 4
       },
       true, true, 90, -1},
      {"counts of other chairs the mend cannot fix: no relayout",
       [](CardSyncList& list, BottomView&) {
         list.entries[26 + 2].nCardID = 91;
         list.entries[60].nChairNO = 3;  // chair 2 has 25 by the server, chair 3 has 27
       },
       true, false, 91, -1},
      {"ids outside the decks are skipped",
       [](CardSyncList& list, BottomView&) { list.entries[26 + 6].nCardID = 5000; }, false, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeView(own);
    const std::vector<CardId> hand = SyncHand();
    Deal(hand, 0, 0, 2, 7, {});
    auto list = ListOfTable(hand);
    c.change(*list, *view);
    const std::string before = Log();
    view->CheckCardSync(list.get(), sizeof *list);
    const std::string logged = Log().substr(before.size());
    EXPECT_EQ(logged.find("check card not same, updata!") != std::string::npos, c.mended) << logged;
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), "RelayoutHand1"), c.laidOut ? 1 : 0);
    if (c.backInHand >= 0) {
      const CCardGroup* card = view->FindCardById(c.backInHand);
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->m_nChair, own);
      EXPECT_EQ(card->m_bFaceUp, 1);
      EXPECT_EQ(card->m_nPlace, CP_HAND);
    }
    if (c.laidOut) {
      EXPECT_EQ(view->CountCards(own, CP_HAND), 26);
      EXPECT_EQ(view->CountCards(prev, CP_HAND), 26);
    }
  }
}

TEST_F(CardSyncTest, AnUnlistedOwnCardBecomesAFaceDownCardOfThePreviousChair) {
  MakeView(2);
  const std::vector<CardId> hand = SyncHand();
  Deal(hand, 0, 0, 2, 7, {});
  auto list = ListOfTable(hand);
  list->entries[52 + 7].nCardID = 99;
  view->CheckCardSync(list.get(), sizeof *list);
  const CCardGroup* gone = view->m_pCards[52 + 7];
  // The object that showed card 7 is now the previous chair's, unknown and face down...
  EXPECT_EQ(view->FindCardById(7), nullptr);
  EXPECT_EQ(view->CountCards(2, CP_HAND), 26);
  // ...and one of that chair's objects shows card 99 in the own hand.
  const CCardGroup* back = view->FindCardById(99);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_nChair, 2);
  EXPECT_EQ(back->m_nSeat, 0);
  EXPECT_TRUE(gone->m_nChair == 1 || gone == back);
}

TEST_F(CardSyncTest, TheOwnChairsCountThatStillDiffersIsLogged) {
  MakeView(1);
  const std::vector<CardId> hand = SyncHand();
  Deal(hand, 0, 0, 2, 7, {});
  auto list = ListOfTable(hand);
  list->entries[104].nChairNO = 1;  // the server gives the own chair a 27th card
  list->entries[104].nCardID = 100;
  // The previous chair has no card in hand left to give.
  for (std::int32_t i = 0; i < kHand; ++i) view->m_pCards[i]->m_nPlace = CP_TRICK;
  view->CheckCardSync(list.get(), sizeof *list);
  EXPECT_NE(Log().find("check card not same, updata err [26--27]!"), std::string::npos) << Log();
  EXPECT_TRUE(view->calls.empty() || std::count(view->calls.begin(), view->calls.end(), "RelayoutHand1") == 0);
}

TEST(CardSyncRequest, TheViewsRequestsAreTheGamesConnection) {
  // The card list request goes through the application's connection, the
  // one the view's host answers for its game messages.
  GameSession s;
  CAppTableHost host(s.app);
  EXPECT_EQ(dynamic_cast<CPeMkConnection*>(host.GetCardRequests()), &s.app.GetPeMkConnection());
}

TEST_F(CardSyncTest, OnlookersAndShortListsNeverCheck) {
  MakeView(1, true);
  Deal(SyncHand(), 0, 0, 2, 7, {});
  auto list = ListOfTable(SyncHand());
  list->entries[0].nChairNO = 3;
  view->CheckCardSync(list.get(), sizeof *list);
  MakeView(1);
  Deal(SyncHand(), 0, 0, 2, 7, {});
  view->CheckCardSync(list.get(), sizeof *list - 1);
  EXPECT_EQ(Log().find("check card"), std::string::npos);
}

// ---- the quick voice ----------------------------------------------------------------------------

std::vector<std::uint8_t> ChatRecord(std::int32_t userId, std::int32_t kind, const std::string& text,
                                     std::size_t size = 548) {
  std::vector<std::uint8_t> record(size, 0);
  auto word = [&](std::size_t at, std::int32_t v) {
    if (at + 4 <= record.size()) std::memcpy(record.data() + at, &v, 4);
  };
  word(0, userId);
  word(8, kind);
  for (std::size_t i = 0; i < text.size() && 36 + i < record.size(); ++i) record[36 + i] = static_cast<std::uint8_t>(text[i]);
  return record;
}

TEST_F(BottomViewTest, AQuickPhraseIsVoicedInTheSpeakersVoice) {
  const std::string phrase = QuickVoicePhrases[4];
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
    std::vector<std::string> voices;
    std::vector<std::string> bubble;  // on chair 3's board
  } cases[] = {
      {"an exact phrase", ChatRecord(103, 8, "<c=1>" + phrase + "\r\n"), {"3:" + phrase}, {phrase}},
      {"a phrase without a mark", ChatRecord(103, 8, phrase + "\r\n"), {"3:" + phrase}, {phrase}},
      {"unknown text", ChatRecord(103, 8, "<c=1>../../x\r\n"), {}, {"../../x"}},
      {"a phrase with more after it", ChatRecord(103, 8, "<c=1>" + phrase + "!!\r\n"), {}, {phrase + "!!"}},
      {"a text of the line end alone", ChatRecord(103, 8, "<c=1>\r\n"), {}, {}},
      {"a record cut before the text", ChatRecord(103, 8, "", 30), {}, {}},
      {"a record cut before the kind", ChatRecord(103, 8, "", 10), {}, {}},
      {"a text cut by the record's end", ChatRecord(103, 8, "<c=1>" + phrase, 36 + 5 + phrase.size()), {},
       {phrase.substr(0, phrase.size() - 2)}},
      {"another kind", ChatRecord(103, 2, "<c=1>" + phrase + "\r\n"), {}, {}},
      {"an unknown sender", ChatRecord(999, 8, "<c=1>" + phrase + "\r\n"), {}, {}},
      {"a silenced player", ChatRecord(104, 8, "<c=1>" + phrase + "\r\n"), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeView(0);
    host.AddUser(104, 3, 1);  // chair 3's second record, silenced; 103 speaks from chair 3
    host.AddUser(103, 3);
    view->OnQuickVoice(c.record.data(), static_cast<std::int32_t>(c.record.size()));
    EXPECT_EQ(view->voices, c.voices);
    EXPECT_EQ(view->Board(3)->bubbles, c.bubble);
  }
  // Nothing to read at all.
  view->OnQuickVoice(nullptr, 548);
  EXPECT_TRUE(view->voices.empty());
}

TEST(QuickVoicePhrases, OnlyTheTablesOwnPhrasesAreFound) {
  for (const char* phrase : QuickVoicePhrases) EXPECT_EQ(FindQuickVoicePhrase(phrase), phrase);
  EXPECT_EQ(FindQuickVoicePhrase(""), nullptr);
  EXPECT_EQ(FindQuickVoicePhrase(std::string(QuickVoicePhrases[0]) + " "), nullptr);
  EXPECT_EQ(FindQuickVoicePhrase("../woman_x"), nullptr);
}

}  // namespace
}  // namespace game_test
