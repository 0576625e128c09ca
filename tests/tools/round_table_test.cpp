// The game-server stand-in's table of the game, driven without sockets:
// whole rounds with a client and robots, what each seat may see, hostile
// requests, onlookers and the card view, clients that leave or stay silent,
// and a bidding table.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "tests/rules/table_fixture.h"
#include "tests/tools/round_driver.h"

namespace round_test {
namespace {

// Session ids, one for each client that Build makes: the players on chairs 2 and 0, the onlooker
// of chair 2 and the onlooker of chair 1.
constexpr std::uint32_t kClient = 1, kSecond = 2, kLooker = 3, kRobotLooker = 4;
constexpr std::int32_t kTableNo = 3;

// Holds one table, the fake server it reports to and four clients that a test may bring in. A test
// adjusts seating_ and settings_, calls Build, lets clients enter, then moves the virtual clock
// with RunUntil and reads the notices back from server_. Clients that have not entered, or are not
// passed to RunUntil, do nothing by themselves.
class RoundTableTest : public rules_test::Logged<rules_test::TableTest> {
 protected:
  RoundTableTest() {
    seating_.userId = 55;
    seating_.tableNo = kTableNo;
    seating_.chairNo = 2;
    // User 56 is the second player, whose client sits on chair 0. Tests that want robots on all
    // chairs but the client's clear this list before Build.
    seating_.otherPlayers = {MakeLobbyUser(56, 0, 0, "north")};
    // With no delay the robots' steps fall due at the present virtual time; the fixed seeds here
    // and in brain_ keep the runs repeatable.
    settings_.robotDelayMs = 0;
    settings_.seed = 11;
  }

  void Build() {
    // The clients hold a reference to the table, so they are made anew whenever it is. Changes to
    // seating_ and settings_ belong before this call. The last field of a seat marks an onlooker:
    // looker_ shares chair 2 with client_ but not its rights.
    table_ = std::make_unique<RoundTable>(seating_, settings_, server_);
    client_ = std::make_unique<SeatClient>(*table_, kClient, SessionSeat{55, kTableNo, 2, false});
    second_ = std::make_unique<SeatClient>(*table_, kSecond, SessionSeat{56, kTableNo, 0, false});
    looker_ = std::make_unique<SeatClient>(*table_, kLooker, SessionSeat{57, kTableNo, 2, true});
    robotLooker_ = std::make_unique<SeatClient>(*table_, kRobotLooker, SessionSeat{58, kTableNo, 1, true});
  }

  // Runs the table until the test holds: the given clients play their
  // steps, the robots and clocks theirs.
  bool RunUntil(const std::function<bool()>& done, std::vector<SeatClient*> players = {}, int limit = 20000) {
    // With no players given, the seated clients stay silent and only timed steps move the table,
    // which is how the tests let clocks run out. A condition that already holds returns true
    // before any step is taken.
    return round_test::RunTableUntil(*table_, server_, brain_, players, done, limit);
  }
  bool InPhase(RoundPhase phase) const { return table_->state().phase == phase; }
  // A fresh table of three robots, the client and an onlooker at it, the
  // client's start pressed.
  void StartWithClient() {
    // Tests call this more than once. Emptying the server first drops the timed steps of the
    // earlier table, which would otherwise still be run after Build has destroyed it, and the old
    // notices, which Last could find.
    server_ = FakeServer();
    seating_.otherPlayers.clear();
    Build();
    client_->Enter();
    looker_->Enter();
    ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  }
  std::vector<std::uint32_t> Ids(std::uint32_t session) const {
    std::vector<std::uint32_t> ids;
    for (const SentNotice& n : server_.Of(session)) ids.push_back(n.id);
    return ids;
  }
  // Searches from the newest notice back and gives null when there is none. The pointer leads into
  // server_.sent, which may move when another notice is added, so read it before the next request
  // or timed step.
  const SentNotice* Last(std::uint32_t session, std::uint32_t id) const {
    for (auto it = server_.sent.rbegin(); it != server_.sent.rend(); ++it)
      if (it->session == session && it->id == id) return &*it;
    return nullptr;
  }

  LobbySeating seating_;
  RoundSettings settings_;
  // Declared before table_, which is given a reference to it, and so destroyed after it; the
  // clients in turn go before the table they refer to.
  FakeServer server_;
  PeMkRobot brain_{5};
  std::unique_ptr<RoundTable> table_;
  std::unique_ptr<SeatClient> client_, second_, looker_, robotLooker_;
};

// ---- whole rounds ----

TEST_F(RoundTableTest, AClientPlaysRoundAfterRoundAgainstThreeRobots) {
  seating_.otherPlayers.clear();
  Build();
  // The first deal is given: the client on chair 2 gets every fourth card from the third.
  std::vector<CardId> deck(PEMK_CARDS);
  // Filling from the back puts the highest id first: deck[i] is PEMK_CARDS - 1 - i. With 108
  // cards, chair 2 gets positions 2, 6, 10 and so on, that is cards 105, 101, 97.
  std::iota(deck.rbegin(), deck.rend(), 0);
  table_->SetNextDeck(deck);
  client_->Enter();
  for (std::int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The notices of all rounds pile up in one list; this count is where the present round's
    // begin, and the earlier ones are cut off by it below.
    const std::size_t from = server_.Of(kClient).size();
    ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
    ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kThrowing); }, {client_.get()}));
    // The card list names only the client's own cards, every card with the
    // chair that holds or threw it: taken before the throws and again after
    // the first trick, every chair has its 26 cards (a client that has not
    // shown the trick yet still counts the thrown cards as their throwers').
    for (const std::int64_t afterThrows : {std::int64_t{0}, std::int64_t{4}}) {
      SCOPED_TRACE(afterThrows);
      // For 0 this holds at once, so the list is taken before the run goes on; for 4 the run goes
      // on until each chair has thrown once.
      ASSERT_TRUE(RunUntil([&] { return table_->state().throws >= afterThrows; }, {client_.get()}));
      const Reply sync = client_->Ask(GM_CARD_SYNC, ToBytes(client_->Head()));
      ASSERT_EQ(sync.code, RSP_ACCEPTED);
      const auto list = FromBytes<CardSyncList>(Last(kClient, GM_CARD_SYNC)->data);
      // own counts the entries that carry a card id, held the entries of each chair whether named
      // or not. A list that hid too much would fail the first count, one that lost cards the
      // second.
      std::int32_t own = 0, held[4] = {};
      for (const CardSyncEntry& e : list.entries) {
        if (e.nChairNO >= 0 && e.nChairNO < 4) ++held[e.nChairNO];
        if (e.nCardID >= 0) {
          ++own;
          EXPECT_EQ(e.nChairNO, 2);
        }
      }
      EXPECT_EQ(own, 26);
      for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(held[c], 26) << "chair " << c;
    }
    ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == round + 1; }, {client_.get()}));

    // What the client saw, in order, and that no card or point went astray.
    std::vector<SentNotice> seen = server_.Of(kClient);
    seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(from));
    // Gives the index of the first notice with the id, or seen.size() when there is none. An id
    // missing from the middle of the list below therefore fails against the id that follows it.
    auto at = [&](std::uint32_t id) {
      return std::find_if(seen.begin(), seen.end(), [id](const SentNotice& n) { return n.id == id; }) - seen.begin();
    };
    const std::vector<std::uint32_t> order = {NTF_START_GAME, NTF_GAME_BEGIN, GM_DEAL_FINISHED, GM_TRUMP_FIXED,
                                              GM_BURY_PHASE,  GM_BURY,        NTF_THROW,        NTF_GAME_OVER};
    for (std::size_t i = 1; i < order.size(); ++i)
      EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
    // Each of the four chairs starts once, robots included.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const SentNotice& n) { return n.id == NTF_START_GAME; }), 4);
    const auto play = FromBytes<PlayData>(seen[static_cast<std::size_t>(at(NTF_GAME_BEGIN))].data);
    EXPECT_EQ(std::count(std::begin(play.nBottomCards), std::end(play.nBottomCards), -1), 4) << "the bottom is nobody's";
    // The dealt cards lie in one array with PEMK_HAND_PLACES places a chair, so chair 2 begins
    // after two full chairs, although only 26 of its places are dealt.
    const CardId* dealt = table_->table().m_pDealtCards.get() + 2 * PEMK_HAND_PLACES;
    EXPECT_TRUE(std::equal(play.nHand, play.nHand + 26, dealt));
    // The given deck serves the first deal only; later rounds are compared with the table's own
    // record above. For k = 1 the card is deck[6].
    if (round == 0) {
      for (std::int32_t k = 0; k < 26; ++k) EXPECT_EQ(play.nHand[k], deck[static_cast<std::size_t>(4 * k + 2)]);
    }
    std::set<CardId> thrown;
    std::int32_t throws = 0;
    for (const SentNotice& n : seen) {
      if (n.id != NTF_THROW) continue;
      CardsThrow record;
      ASSERT_EQ(ReadCardsThrow(n.data.data(), n.data.size(), &record), 1);
      ++throws;
      // The insert fails for a card that is already in the set, so a card thrown twice shows here,
      // and the count of 104 below shows one that was lost.
      for (std::int32_t k = 0; k < record.block.nCount; ++k) EXPECT_TRUE(thrown.insert(record.block.nCards[k]).second);
    }
    EXPECT_EQ(thrown.size(), 104u);
    // A round ends on a whole trick, so every chair has thrown equally often.
    EXPECT_EQ(throws % 4, 0);
    const auto result = FromBytes<GameResult>(seen[static_cast<std::size_t>(at(NTF_GAME_OVER))].data);
    std::int32_t captured = 0, bottomPoints = 0;
    for (std::int32_t c = 0; c < 4; ++c) captured += result.card.nChairPoints[c];
    // The points of the bottom are not part of nChairPoints, so they are added from the cards
    // themselves. Both together must give the 200 points of two decks, whoever won them.
    for (CardId id : std::vector<CardId>(result.card.nBottomCards, result.card.nBottomCards + 4)) {
      EXPECT_EQ(thrown.count(id), 0u);
      bottomPoints += table_->table().GetCardPoints(id);
    }
    EXPECT_EQ(captured + bottomPoints, 200);
    // Every chair's new level comes with the seating's title of it.
    for (std::int32_t c = 0; c < 4; ++c) {
      const std::int32_t level = result.card.base.nLevel[c];
      EXPECT_STREQ(result.card.base.szLevelName[c], LevelTitleOf(seating_, level).c_str()) << "chair " << c;
      EXPECT_STRNE(result.card.base.szLevelName[c], "") << "chair " << c << " level " << level;
    }
    // The banker alone learns the bottom.
    const auto fixed = FromBytes<TrumpFixedNotice>(seen[static_cast<std::size_t>(at(GM_TRUMP_FIXED))].data);
    const auto buried = FromBytes<BuryMessage>(seen[static_cast<std::size_t>(at(GM_BURY))].data);
    const bool banker = fixed.nBanker == 2;
    EXPECT_EQ(fixed.anBottom[0] >= 0, banker);
    // The buried cards have one more reader than the bottom: the chair in m_nReservedWord, the one
    // that picks, must see them to choose from. The same four cards stay -1 for the client when it
    // is neither.
    EXPECT_EQ(buried.anCards[0] >= 0, banker || table_->table().m_nReservedWord == 2);
  }
  EXPECT_EQ(table_->state().refused, 0) << Log();
}

TEST_F(RoundTableTest, FourRobotsPlayForAnOnlookerWhoSeesNoHand) {
  seating_.otherPlayers.clear();
  // The configured user only looks on, so no chair waits for a client and the robots begin without
  // a start request.
  seating_.lookOn = 1;
  settings_.roundLimit = 2;
  Build();
  looker_->Enter();
  ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 2; }));
  // Either no timed step is left after the second round, or 200 more of them bring no third. Steps
  // that remain are allowed as long as they deal nothing.
  EXPECT_TRUE(server_.timers.empty() || !RunUntil([&] { return table_->state().rounds > 2; }, {}, 200))
      << "the table stops after its rounds";
  for (const SentNotice& n : server_.Of(kLooker)) {
    if (n.id == NTF_GAME_BEGIN) {
      const auto play = FromBytes<PlayData>(n.data);
      // All places must be hidden, not only the 26 that are dealt; a shorter count would mean that
      // a card, or a zero read as one, got through.
      EXPECT_EQ(std::count(std::begin(play.nHand), std::end(play.nHand), -1), PEMK_HAND_PLACES);
    }
    if (n.id == GM_TRUMP_FIXED) {
      EXPECT_EQ(FromBytes<TrumpFixedNotice>(n.data).anBottom[0], -1);
    }
    if (n.id == GM_BURY) {
      EXPECT_EQ(FromBytes<BuryMessage>(n.data).anCards[0], -1);
    }
    if (n.id == GM_SHOW_TRUMP) {
      EXPECT_EQ(FromBytes<TrumpShowRecord>(n.data).anCards[0], -1);
    }
  }
  const std::vector<std::uint32_t> ids = Ids(kLooker);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), NTF_GAME_OVER), 2);
  EXPECT_EQ(table_->state().refused, 0) << Log();
}

// A robot that leads after a complete trick waits the trick pause on top
// of its delay (after the round's first trick the first-trick pause);
// every other throw follows after the delay alone. The state counts the
// clients at the table.
TEST_F(RoundTableTest, RobotsLeaveACompleteTrickInSightForTheTrickPause) {
  seating_.otherPlayers.clear();
  seating_.lookOn = 1;
  settings_.roundLimit = 1;
  // The three times differ enough for a gap to tell which of them were added: 100 alone, 2100
  // after a trick, 5100 after the first.
  settings_.robotDelayMs = 100;
  settings_.trickPauseMs = 2000;
  settings_.firstTrickPauseMs = 5000;
  Build();
  looker_->Enter();
  EXPECT_EQ(table_->state().seated, 1);
  std::vector<std::pair<std::uint64_t, bool>> throws;  // time, trick complete
  std::size_t seen = 0;
  // The condition also collects the throws. It is called after every timed step and before the
  // next, so server_.now is still the time at which the new notices were sent. seen lives outside
  // it so that each notice is read once.
  ASSERT_TRUE(RunUntil([&] {
    for (; seen < server_.sent.size(); ++seen) {
      const SentNotice& n = server_.sent[seen];
      if (n.session != kLooker || n.id != NTF_THROW) continue;
      CardsThrow record{};
      if (ReadCardsThrow(n.data.data(), n.data.size(), &record) != 1) {
        // The ASSERT macros return without a value and cannot be used in a lambda that returns
        // bool, so the failure is added by hand and the notice skipped.
        ADD_FAILURE() << "a throw notice that does not read";
        continue;
      }
      throws.emplace_back(server_.now, record.bTrickComplete != 0);
    }
    return table_->state().rounds == 1;
  }));
  ASSERT_GT(throws.size(), 8u);
  int pauses = 0;
  for (std::size_t i = 1; i < throws.size(); ++i) {
    const std::uint64_t gap = throws[i].first - throws[i - 1].first;
    // Read before the count below goes up, so the first complete trick gets the longer pause. If
    // throws 0 to 3 make that trick, throw 4 is due after 5100, pauses becomes 1, and the later
    // leads are due after 2100.
    const std::uint64_t pause = pauses == 0 ? 5100u : 2100u;
    EXPECT_EQ(gap, throws[i - 1].second ? pause : 100u) << "throw " << i;
    pauses += throws[i - 1].second;
  }
  // At least two pauses are needed, or the ordinary trick pause would not have been tried at all.
  EXPECT_GT(pauses, 1);
  looker_->Leave();
  EXPECT_EQ(table_->state().seated, 0);
}

// ---- hostile requests ----

TEST_F(RoundTableTest, HostileRequestsAreRefusedLoggedAndChangeNothing) {
  seating_.lookOn = 0;
  Build();
  client_->Enter();
  second_->Enter();
  looker_->Enter();
  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  ASSERT_EQ(second_->Ask(REQ_START_GAME, second_->Identity()).code, RSP_ACCEPTED);
  // In this phase a throw is the only move that could be valid, so the burying, showing and
  // picking cases below are wrong by their phase, and the throws by turn, seat or shape.
  ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kThrowing); }, {client_.get(), second_.get()}));
  CPeMkTable& t = table_->table();
  const std::int32_t current = t.GetCurrentChair();
  // If chair 2 is to throw, the second player is the idle one; in all other cases, a robot's turn
  // included, it is the client.
  SeatClient& idle = current == 2 ? *second_ : *client_;  // a client whose turn it is not
  const std::vector<CardId> own = PeMkRobot::HandOf(t, idle.chair());
  const std::vector<CardId> other = PeMkRobot::HandOf(t, (idle.chair() + 1) % 4);
  // Builds a complete throw record of the right size and puts the given user and chair in its
  // head, so that a refusal comes from what the head claims or from the turn and not from a broken
  // record.
  auto throwOf = [&](std::int32_t chair, std::int32_t user, CardId card) {
    CardsThrow r = BuildThrowRecord(t, RequestHead{user, RoundTable::kRoomId, kTableNo, chair}, {card}, true,
                                    t.GetBoutState()->throws[0]);
    return ToBytes(r, static_cast<std::size_t>(CardsThrowWireSize(r)));
  };
  TrumpShowRecord show = EmptyTrumpShow();
  show.nChairNO = idle.chair();
  // Requests and game messages (kMessage: the id is an inner id, sent in the
  // envelope): wrong seat, role, phase or shape.
  constexpr bool kMessage = true;
  // from is the session that sends, which need not agree with the user or chair inside data;
  // message decides whether the id goes into the envelope or is the request itself.
  struct Case {
    const char* what;
    SeatClient* from;
    bool message;
    std::uint32_t id;
    Bytes data;
  } cases[] = {
      {"a throw out of turn", &idle, false, REQ_THROW, throwOf(idle.chair(), idle.seat().userId, own[0])},
      {"a throw for another chair", &idle, false, REQ_THROW, throwOf(current, idle.seat().userId, own[0])},
      {"a throw of another user", &idle, false, REQ_THROW, throwOf(idle.chair(), 99, own[0])},
      {"a throw by an onlooker", looker_.get(), false, REQ_THROW, throwOf(2, 57, own[0])},
      {"a throw record cut short", &idle, false, REQ_THROW, Bytes(40, 0)},
      {"a start while a round runs", &idle, false, REQ_START_GAME, idle.Identity()},
      {"a start of another table", &idle, false, REQ_START_GAME,
       ToBytes(TableIdentity{{idle.seat().userId, 1, kTableNo + 1, idle.chair()}, {}})},
      {"a table request of another chair", &idle, false, REQ_GET_TABLE_INFO,
       ToBytes(TableIdentity{{idle.seat().userId, 1, kTableNo, (idle.chair() + 1) % 4}, {}})},
      {"a card list for an onlooker", looker_.get(), false, GM_CARD_SYNC, ToBytes(looker_->Head())},
      {"a bid on a table without bidding", &idle, false, REQ_BID, ToBytes(BidRequest{idle.Head(), 0, 120, {}})},
      {"an answer to nobody's ask", &idle, false, REQ_ANSWER_VIEW_CARDS,
       ToBytes(ViewCardsAnswer{idle.Head(), 777, 1, {}})},
      {"an ask by a player", &idle, false, REQ_ASK_VIEW_CARDS, idle.Identity()},
      {"a request the table does not know", &idle, false, 222999, idle.Identity()},
      {"a bury out of its phase", &idle, kMessage, GM_BURY,
       ToBytes(BuryMessage{idle.chair(), {own[0], own[1], own[2], own[3]}})},
      {"a bury naming another chair", &idle, kMessage, GM_BURY,
       ToBytes(BuryMessage{current, {own[0], own[1], own[2], own[3]}})},
      {"another chair's cards in a bury", &idle, kMessage, GM_BURY,
       ToBytes(BuryMessage{idle.chair(), {other[0], other[1], other[2], other[3]}})},
      {"a show out of the calling", &idle, kMessage, GM_SHOW_TRUMP, ToBytes(show)},
      {"a show cut short", &idle, kMessage, GM_SHOW_TRUMP, Bytes(20, 0)},
      {"a pick out of its phase", &idle, kMessage, GM_PICK_BOTTOM,
       ToBytes(BottomPickRecord{idle.chair(), 1, {own[0]}, {-1}})},
      {"a pass out of the calling", &idle, kMessage, GM_TRUMP_FIXED, ToBytes(idle.chair())},
      {"auto-play for another chair", &idle, kMessage, GM_AUTOPLAY_ON, ToBytes(current)},
      {"auto-play by an onlooker", looker_.get(), kMessage, GM_AUTOPLAY_ON, ToBytes(2)},
      {"a relayed message past its bound", &idle, kMessage, 19840400, Bytes(RoundTable::kMaxRelayed + 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy is compared byte by byte after the request, so a change in any field of the record
    // counts, not only in those a test would think of.
    const auto before = std::make_unique<TableData>(*t.GetTableData());
    const std::uint32_t status = t.m_dwStatus;
    const std::int32_t refused = table_->state().refused;
    const std::size_t sent = server_.sent.size();
    EXPECT_NE((c.message ? c.from->Message(c.id, c.data) : c.from->Ask(c.id, c.data)).code, RSP_ACCEPTED);
    // Exactly one refusal is counted for each request: not none, and not two when several things
    // are wrong with it.
    EXPECT_EQ(table_->state().refused, refused + 1);
    EXPECT_EQ(std::memcmp(before.get(), t.GetTableData(), sizeof(TableData)), 0);
    EXPECT_EQ(t.m_dwStatus, status);
    EXPECT_EQ(server_.sent.size(), sent) << "nothing went out";
    EXPECT_TRUE(InPhase(RoundPhase::kThrowing));
  }
  // An envelope whose length or user lies.
  GameMessageHeader head{RoundTable::kRoomId, idle.seat().userId, GM_HEARTBEAT, 0, 8};
  // The head announces 8 bytes of payload and none follow.
  EXPECT_NE(idle.Ask(REQ_GAME_MESSAGE, ToBytes(head)).code, RSP_ACCEPTED);
  // The length is right this time, but the head names user 99 while the session belongs to
  // another.
  head = GameMessageHeader{RoundTable::kRoomId, 99, GM_HEARTBEAT, 0, 0};
  EXPECT_NE(idle.Ask(REQ_GAME_MESSAGE, ToBytes(head)).code, RSP_ACCEPTED);
  // 19 bytes are too few to hold the header, so there is no length or user to read.
  EXPECT_NE(idle.Ask(REQ_GAME_MESSAGE, Bytes(19, 0)).code, RSP_ACCEPTED);
  // A session that is not the chair's.
  SeatClient impostor(*table_, 77, idle.seat());
  // The impostor names the right user, table and chair, yet session 77 has not entered. A matching
  // seat is not enough; the session must be the one that sits there.
  EXPECT_NE(impostor.Ask(REQ_GET_TABLE_INFO, idle.Identity()).code, RSP_ACCEPTED);
  EXPECT_NE(Log().find("refused: user, table or chair differ from the session's seat"), std::string::npos);
  EXPECT_NE(Log().find("refused: the session does not sit at the table"), std::string::npos);
  // The round plays on to its end after all that.
  ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 1; }, {client_.get(), second_.get()}));
}

TEST_F(RoundTableTest, ShowsAreJudgedAndOnlyTheBankerBuries) {
  Build();
  // Chair 2 is dealt both small jokers and the pairs of the 3 and 4 of suit 2.
  table_->SetNextDeck(DeckGiving(2, {52, 106, 27, 81, 28, 82}));
  client_->Enter();
  second_->Enter();
  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  ASSERT_EQ(second_->Ask(REQ_START_GAME, second_->Identity()).code, RSP_ACCEPTED);
  // No players are passed, so neither client reports its deal as finished and the table stays in
  // the dealing phase, where shows are open.
  ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kDealing); }));

  // Makes a show of suit 2 with its counts taken from the lists. EmptyTrumpShow sets the places
  // that the lists leave unused, so only the named cards differ between the cases.
  auto show = [](std::int32_t chair, std::vector<CardId> jokers, std::vector<CardId> cards) {
    TrumpShowRecord r = EmptyTrumpShow();
    r.nChairNO = chair;
    r.nSuit = 2;
    r.nJokerCount = static_cast<std::int32_t>(jokers.size());
    r.nCardCount = static_cast<std::int32_t>(cards.size());
    std::copy(jokers.begin(), jokers.end(), r.anJokers);
    std::copy(cards.begin(), cards.end(), r.anCards);
    return ToBytes(r);
  };
  // The order of the cases matters, since a show is judged against the one that stands. The first
  // is accepted, so its repeat adds nothing and is refused; the last beats it with one more joker
  // and one more pair. Ids 54 apart are the same card of the two decks: 27 and 81 make a pair, 27
  // and 28 do not.
  struct Case {
    const char* what;
    SeatClient* from;
    Bytes record;
    bool accepted;
  } cases[] = {
      {"a joker and a pair", client_.get(), show(2, {52}, {27, 81}), true},
      {"the same again", client_.get(), show(2, {52}, {27, 81}), false},
      {"cards not in the hand", second_.get(), show(0, {52, 106}, {27, 81, 28, 82}), false},
      {"a show for another chair", second_.get(), show(2, {52, 106}, {27, 81, 28, 82}), false},
      {"no joker", client_.get(), show(2, {}, {27, 81, 28, 82}), false},
      {"two cards that are no pair", client_.get(), show(2, {52}, {27, 28}), false},
      {"strengthened: both jokers, two pairs", client_.get(), show(2, {52, 106}, {27, 81, 28, 82}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.from->Message(GM_SHOW_TRUMP, c.record).code == RSP_ACCEPTED, c.accepted);
  }
  // The shown suit cards are the showing chair's to know; the jokers lie open.
  const auto own = FromBytes<TrumpShowRecord>(Last(kClient, GM_SHOW_TRUMP)->data);
  const auto seen = FromBytes<TrumpShowRecord>(Last(kSecond, GM_SHOW_TRUMP)->data);
  // The fourth card is part of the strengthened show only, so this also proves that the latest
  // notice is the one read.
  EXPECT_EQ(own.anCards[3], 82);
  EXPECT_EQ(seen.nCardCount, 4);
  EXPECT_EQ(seen.anCards[0], -1);
  EXPECT_EQ(seen.anJokers[1], 106);

  // The show stands: its suit is the trump and, in the first round, its chair the banker.
  ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kBurying); }, {client_.get(), second_.get()}));
  CPeMkTable& t = table_->table();
  EXPECT_EQ(t.m_nTrumpSuit, 2);
  // The rest of the test sends chair 2's burying messages, so it cannot go on with another banker.
  ASSERT_EQ(t.m_nFirstChair, 2);
  // A watcher learns the banker and every chair's level.
  EXPECT_EQ(table_->state().banker, 2);
  EXPECT_EQ(table_->state().level, t.m_nLevelRank);
  EXPECT_TRUE(std::equal(t.m_nLevelMark, t.m_nLevelMark + 4, table_->state().levels));
  const auto fixed = FromBytes<TrumpFixedNotice>(Last(kClient, GM_TRUMP_FIXED)->data);
  EXPECT_EQ(fixed.nShowChair, 2);
  EXPECT_TRUE(std::equal(fixed.anBottom, fixed.anBottom + 4, t.m_nBottomCards));
  EXPECT_EQ(FromBytes<TrumpFixedNotice>(Last(kSecond, GM_TRUMP_FIXED)->data).anBottom[0], -1);
  const std::vector<CardId> hand = PeMkRobot::HandOf(t, 2);
  // The banker has its 26 cards and the four of the bottom, and must bury four to come back to 26.
  ASSERT_EQ(hand.size(), 30u);
  std::vector<CardId> kept;  // cards the bury rule keeps in the hand
  for (CardId id : hand)
    if (!PeMkMayBury(id, t.m_nLevelRank)) kept.push_back(id);
  // Four such cards are needed for a message that breaks nothing but the bury rule: right chair,
  // own cards, no card twice.
  ASSERT_GE(kept.size(), 4u);
  // A valid choice for the banker. It is used again in the wrong ways below, from the other player
  // and with one card doubled, and last in the right way.
  const std::array<CardId, 4> fine = brain_.ChooseBury(t, hand);
  EXPECT_NE(second_->Message(GM_BURY, ToBytes(BuryMessage{0, {fine[0], fine[1], fine[2], fine[3]}})).code,
            RSP_ACCEPTED)
      << "only the banker buries";
  EXPECT_NE(client_->Message(GM_BURY, ToBytes(BuryMessage{2, {kept[0], kept[1], kept[2], kept[3]}})).code,
            RSP_ACCEPTED)
      << "the bury rule keeps these";
  EXPECT_NE(client_->Message(GM_BURY, ToBytes(BuryMessage{2, {fine[0], fine[0], fine[1], fine[2]}})).code,
            RSP_ACCEPTED)
      << "one card twice";
  // None of the three refused messages may have moved the phase on, or the valid one that follows
  // would come too late.
  EXPECT_TRUE(InPhase(RoundPhase::kBurying));
  ASSERT_EQ(client_->Message(GM_BURY, ToBytes(BuryMessage{2, {fine[0], fine[1], fine[2], fine[3]}})).code,
            RSP_ACCEPTED);
  // The buried cards replace the bottom, in the order in which the message names them.
  EXPECT_TRUE(std::equal(fine.begin(), fine.end(), t.m_nBottomCards));
  ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 1; }, {client_.get(), second_.get()}));
}

// ---- onlookers and the card view ----

TEST_F(RoundTableTest, AnOnlookerSeesAHandOnlyAfterItsPlayerAllows) {
  Build();
  client_->Enter();
  second_->Enter();
  looker_->Enter();
  robotLooker_->Enter();
  ASSERT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  ASSERT_EQ(second_->Ask(REQ_START_GAME, second_->Identity()).code, RSP_ACCEPTED);
  // No player steps are run, so the round stays in its dealing phase with the hands complete and
  // no card thrown, and the hands can be compared with the deal notices.
  ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kDealing); }));
  CPeMkTable& t = table_->table();
  // Each player's deal holds its own cards only; the onlooker's none.
  for (SeatClient* p : {client_.get(), second_.get()}) {
    const auto play = FromBytes<PlayData>(Last(p->session(), NTF_GAME_BEGIN)->data);
    const std::vector<CardId> hand = PeMkRobot::HandOf(t, p->chair());
    EXPECT_TRUE(std::equal(hand.begin(), hand.end(), play.nHand));
  }
  const auto lookerPlay = FromBytes<PlayData>(Last(kLooker, NTF_GAME_BEGIN)->data);
  EXPECT_EQ(std::count(std::begin(lookerPlay.nHand), std::end(lookerPlay.nHand), -1), PEMK_HAND_PLACES);
  const auto lookerTable = FromBytes<TableData>(looker_->Ask(REQ_GET_TABLE_INFO, looker_->Identity()).data);
  // Cards still in a hand must carry no id for the onlooker, those of the chair it watches
  // included.
  for (const CardRecord& r : lookerTable.bout.cards)
    if (r.nState == CARD_IN_HAND) {
      EXPECT_EQ(r.nCardID, -1);
    }

  // The ask reaches the watched player; nothing is shown before the answer.
  ASSERT_EQ(looker_->Ask(REQ_ASK_VIEW_CARDS, looker_->Identity()).code, RSP_ACCEPTED);
  const SentNotice* ask = Last(kClient, NTF_ASK_VIEW_CARDS);
  ASSERT_NE(ask, nullptr);
  // The ask carries the onlooker's user id. The player's answer must name the same 57, which is
  // how the table finds whom to show the hand to.
  EXPECT_EQ(FromBytes<ViewCardsAsk>(ask->data).nAskerID, 57);
  EXPECT_EQ(Last(kSecond, NTF_ASK_VIEW_CARDS), nullptr);
  EXPECT_EQ(Last(kLooker, NTF_ALLOW_VIEW), nullptr);
  // Another player cannot answer for the watched one; a refusal shows nothing.
  EXPECT_NE(second_->Ask(REQ_ANSWER_VIEW_CARDS, ToBytes(ViewCardsAnswer{second_->Head(), 57, 1, {}})).code,
            RSP_ACCEPTED);
  // A refusal is a valid request and is accepted as such; bAllow, here 0, carries the decision.
  ASSERT_EQ(client_->Ask(REQ_ANSWER_VIEW_CARDS, ToBytes(ViewCardsAnswer{client_->Head(), 57, 0, {}})).code,
            RSP_ACCEPTED);
  // The other player is told of the answer even when it is a refusal.
  EXPECT_EQ(FromBytes<ViewCardsAnswer>(Last(kSecond, NTF_VIEW_CARDS_ANSWER)->data).bAllow, 0);
  EXPECT_EQ(Last(kClient, NTF_VIEW_CARDS_ANSWER), nullptr);  // the answerer showed its own answer
  EXPECT_EQ(Last(kLooker, NTF_ALLOW_VIEW), nullptr);
  // Allowed: the hand of the watched chair, to that onlooker alone.
  ASSERT_EQ(client_->Ask(REQ_ANSWER_VIEW_CARDS, ToBytes(ViewCardsAnswer{client_->Head(), 57, 1, {}})).code,
            RSP_ACCEPTED);
  const SentNotice* shown = Last(kLooker, NTF_ALLOW_VIEW);
  ASSERT_NE(shown, nullptr);
  const auto head = FromBytes<AllowViewHead>(shown->data);
  EXPECT_EQ(head.nChairNO, 2);
  // The notice is a head followed by nCount card ids of four bytes, so a hand of 26 adds 104
  // bytes. The size is asserted before the ids are copied, because the copy trusts nCount.
  ASSERT_EQ(shown->data.size(), sizeof head + 4u * static_cast<std::size_t>(head.nCount));
  std::vector<CardId> ids(static_cast<std::size_t>(head.nCount));
  std::memcpy(ids.data(), shown->data.data() + sizeof head, 4 * ids.size());
  // The ids come in the same order as the table's own list of the hand.
  EXPECT_EQ(ids, PeMkRobot::HandOf(t, 2));
  EXPECT_EQ(Last(kRobotLooker, NTF_ALLOW_VIEW), nullptr);
  // A robot lets its onlooker look, after its delay.
  ASSERT_EQ(robotLooker_->Ask(REQ_ASK_VIEW_CARDS, robotLooker_->Identity()).code, RSP_ACCEPTED);
  // The robot's answer is a timed step, so it is not there when the request returns and the clock
  // has to move first.
  ASSERT_TRUE(RunUntil([&] { return Last(kRobotLooker, NTF_ALLOW_VIEW) != nullptr; }));
  EXPECT_EQ(FromBytes<AllowViewHead>(Last(kRobotLooker, NTF_ALLOW_VIEW)->data).nChairNO, 1);
  // The second player's card list and table record name its own cards only.
  second_->Ask(GM_CARD_SYNC, ToBytes(second_->Head()));
  // Entries without an id are skipped: they may belong to any chair, since the list still tells
  // how many cards each one has.
  for (const CardSyncEntry& e : FromBytes<CardSyncList>(Last(kSecond, GM_CARD_SYNC)->data).entries)
    if (e.nCardID >= 0) {
      EXPECT_EQ(e.nChairNO, 0);
    }
  const auto secondTable = FromBytes<TableData>(second_->Ask(REQ_GET_TABLE_INFO, second_->Identity()).data);
  for (const CardRecord& r : secondTable.bout.cards)
    if (r.nCardID >= 0) {
      // An id may be visible for two reasons: the card is no longer in a hand, or it is in the
      // player's own.
      EXPECT_TRUE(r.nState != CARD_IN_HAND || r.nOwner == 0);
    }
}

TEST_F(RoundTableTest, GameMessagesAreRelayedWithTheSendersUser) {
  Build();
  client_->Enter();
  second_->Enter();
  looker_->Enter();
  const std::size_t before = server_.Of(kSecond).size();
  // Heartbeats are taken, not passed on; auto-play goes to everyone, the sender too.
  EXPECT_EQ(client_->Message(GM_HEARTBEAT, {}).code, RSP_ACCEPTED);
  // The count is compared with the one taken before the heartbeat, because the entering clients
  // may already have caused notices.
  EXPECT_EQ(server_.Of(kSecond).size(), before);
  EXPECT_EQ(client_->Message(GM_AUTOPLAY_ON, ToBytes(2)).code, RSP_ACCEPTED);
  // The sender is in the list too. The user is read from the relayed header, since the notice
  // itself carries no sender.
  for (std::uint32_t s : {kClient, kSecond, kLooker}) {
    const SentNotice* n = Last(s, NTF_GAME_MESSAGE);
    ASSERT_NE(n, nullptr);
    const auto head = FromBytes<GameMessageHeader>(n->data);
    EXPECT_EQ(head.nUserID, 55);
    EXPECT_EQ(head.nMessageID, GM_AUTOPLAY_ON);
  }
  // Another message goes to the others only.
  EXPECT_EQ(second_->Message(19840331, ToBytes(0)).code, RSP_ACCEPTED);
  // The header names user 56, the sender, not the user who receives it.
  EXPECT_EQ(FromBytes<GameMessageHeader>(Last(kClient, NTF_GAME_MESSAGE)->data).nUserID, 56);
  // The second player's latest game message is still the auto-play one from above, so its own
  // message did not come back to it. This check needs that earlier message to be there.
  EXPECT_NE(FromBytes<GameMessageHeader>(Last(kSecond, NTF_GAME_MESSAGE)->data).nMessageID, 19840331u);
}

// ---- leaving and silence ----

TEST_F(RoundTableTest, AClientThatLeavesOrFallsSilentIsPlayedByItsRobot) {
  struct Case {
    const char* what;
    bool leaves;
  } cases[] = {{"leaves mid-round", true}, {"stays silent", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new table, so the notices and the round count of the first do not reach
    // into the second.
    ASSERT_NO_FATAL_FAILURE(StartWithClient());
    ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kThrowing); }, {client_.get()}));
    if (c.leaves) {
      client_->Leave();
      // The onlooker learns who went by user id, as a single four-byte word.
      EXPECT_EQ(FromBytes<std::int32_t>(Last(kLooker, NTF_PLAYER_OFFLINE)->data), 55);
    }
    // No players are passed, so in the second case the client is seated but sends nothing; the
    // round can end only because its chair is played for it.
    ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 1; }));
    if (!c.leaves) {
      EXPECT_NE(Log().find("let its clock run out"), std::string::npos);
    }
  }
}

TEST_F(RoundTableTest, AClientLostMidRoundKeepsItsChairsClocksUntilItComesBack) {
  struct Case {
    const char* what;
    bool comesBack;
  } cases[] = {{"comes back before its clock", true}, {"stays away", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StartWithClient());
    // Lost while its chair is to follow a lead.
    auto toFollow = [&] {
      // The client must be the one to act, with at least one card already in the trick, so the
      // clock measured below is that of a follower and not of a leader.
      const RoundState& s = table_->state();
      return s.turnChair == 2 && s.trickThrows > 0;
    };
    ASSERT_TRUE(RunUntil(toFollow, {client_.get()}));
    EXPECT_TRUE(table_->state().clientTurn);
    const std::int64_t throws = table_->state().throws;
    // The virtual time of the loss, from which the wait of the second case is measured.
    const std::uint64_t lostAt = server_.now;
    client_->Lose();
    EXPECT_EQ(table_->state().aways, 1);
    EXPECT_EQ(table_->state().awayChair, 2);
    EXPECT_TRUE(table_->state().clientTurn) << "the chair still waits for its client";
    if (c.comesBack) {
      // The client comes back with the same session and seat and presses no start: entering alone
      // gives it the chair again.
      client_->Enter();
      EXPECT_EQ(table_->state().rejoins, 1);
      EXPECT_EQ(table_->state().rejoinChair, 2);
      const SentNotice* table = Last(kClient, NTF_TABLE_DATA);
      ASSERT_NE(table, nullptr) << "the running round goes to the client";
      // The record goes from the notice's bytes into an object of its own, so it stays readable
      // whatever is sent later.
      const auto data = std::make_unique<TableData>(FromBytes<TableData>(table->data));
      // The record must put the client straight into the throwing phase with its own chair to act;
      // otherwise it could not make the throw that follows.
      EXPECT_EQ(data->play.dwStatus, TS_PLAYING_GAME | TS_WAITING_THROW) << "the phase as the client keeps it";
      EXPECT_EQ(data->play.nCurrentChair, 2);
      // One step of the client must be accepted and counted as one throw, which shows that the
      // chair is its own again and no robot has acted meanwhile.
      ASSERT_TRUE(PlayClientStep(*table_, *client_, brain_));
      EXPECT_EQ(table_->state().throws, throws + 1);
    } else {
      // Its robot acts for it only when its clock has run out.
      ASSERT_TRUE(RunUntil([&] { return table_->state().throws > throws; }));
      // The table's time is in seconds, with 3 more added as for the clock shown after a trick,
      // and the grace time is in milliseconds. At 17 seconds it would be 20 * 1000 plus the grace.
      const std::uint64_t clockMs =
          static_cast<std::uint64_t>(table_->table().m_nFirstThrowTime + 3) * 1000 + settings_.graceMs;
      EXPECT_GE(server_.now - lostAt, clockMs);
      EXPECT_NE(Log().find("was lost mid-round"), std::string::npos);
    }
    ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 1; }, {client_.get()}));
    EXPECT_FALSE(table_->state().clientTurn);
  }
}

// ---- a match ----

TEST_F(RoundTableTest, AMatchDealsAfterEachWaitAndEndsWithItsRankingAndPlaces) {
  seating_.otherPlayers.clear();
  seating_.roomKind = RoomKind::kMatch;
  seating_.matchRounds = 2;
  Build();
  client_->Enter();
  looker_->Enter();
  // The body of the request that ends a client's wait: eight words, the first of them user 55, the
  // last five zero.
  const Bytes wait = ToBytes(std::array<std::int32_t, 8>{55, 1, 1, 0});
  // The player learns its table and the match's begin; nothing is dealt,
  // whoever starts, until its wait is over.
  ASSERT_TRUE(server_.RunNext());
  const SentNotice* table = Last(kClient, NTF_MATCH_TABLE);
  ASSERT_NE(table, nullptr);
  // The notice is one block followed by four player records. The size is checked first because the
  // loop computes its offsets from it.
  ASSERT_EQ(table->data.size(), sizeof(MatchTableBlock) + 4 * sizeof(MatchPlayerRecord));
  for (std::int32_t c = 0; c < 4; ++c) {
    // The bytes from chair c's record to the end are cut out; FromBytes then takes only the length
    // of one record from the front.
    const auto record = FromBytes<MatchPlayerRecord>(
        Bytes(table->data.begin() + static_cast<std::ptrdiff_t>(sizeof(MatchTableBlock) + c * sizeof(MatchPlayerRecord)),
              table->data.end()));
    EXPECT_EQ(record.userId, table_->UserOf(c)) << "chair " << c;
  }
  EXPECT_NE(Last(kClient, NTF_MATCH_BEGUN), nullptr);
  EXPECT_EQ(Last(kLooker, NTF_MATCH_TABLE), nullptr);
  // The start is accepted rather than refused, but it deals nothing; the next deal depends on the
  // wait alone.
  EXPECT_EQ(client_->Ask(REQ_START_GAME, client_->Identity()).code, RSP_ACCEPTED);
  // This is the one request of the test that is refused, and the count at the end allows for
  // exactly it.
  EXPECT_EQ(looker_->Ask(REQ_201221, wait).code, RSP_REQUEST_FAILED) << "an onlooker has no wait to end";
  // Runs every timed step that is left. If the start had set a deal going, the phase below would
  // no longer be kWaitingStart.
  while (server_.RunNext()) {
  }
  EXPECT_TRUE(InPhase(RoundPhase::kWaitingStart));

  std::array<std::int32_t, 4> scores{};
  for (std::int32_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const std::vector<std::uint32_t> before = Ids(kClient);
    // Counted before the wait ends, so the difference afterwards belongs to this round only.
    const auto tables = std::count(before.begin(), before.end(), NTF_MATCH_TABLE);
    ASSERT_EQ(client_->Ask(REQ_201221, wait).code, RSP_ACCEPTED);
    EXPECT_EQ(table_->state().matchWaits, round);
    ASSERT_TRUE(RunUntil([&] { return table_->state().phase != RoundPhase::kWaitingStart; }, {client_.get()}));
    const std::vector<std::uint32_t> seen = Ids(kClient);
    // Before the first round the table has already been announced, so nothing is added; before the
    // second, one more notice is due.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), NTF_MATCH_TABLE), tables + (round > 1 ? 1 : 0))
        << "after a round the table is arranged again before the deal";
    ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == round; }, {client_.get()}));
    const auto result = FromBytes<GameResult>(Last(kClient, NTF_GAME_OVER)->data);
    EXPECT_EQ(result.bMatchOver, round == 2 ? 1 : 0) << "the match's last round ends the series";
    // Summed over the rounds, since the ranking gives the total and not the last round's change.
    for (std::size_t c = 0; c < 4; ++c) scores[c] += result.card.base.nScoreDelta[c];
    // The ranking follows the result and adds each round's scores.
    const std::vector<std::uint32_t> ids = Ids(kLooker);
    // Both searches run from the newest notice back. over stands at the last result, and the
    // second search covers only what came after it, so finding a ranking there proves that it
    // followed that result.
    const auto over = std::find(ids.rbegin(), ids.rend(), NTF_GAME_OVER);
    ASSERT_NE(std::find(ids.rbegin(), over, NTF_MATCH_RANKING), over);
    const Bytes& ranking = Last(kLooker, NTF_MATCH_RANKING)->data;
    // A head of 24 bytes comes before the four entries, one for each chair in chair order. Only
    // the first two words of an entry are read: the user and the total.
    ASSERT_EQ(ranking.size(), 24 + 4 * sizeof(MatchRankingEntry));
    for (std::size_t c = 0; c < 4; ++c) {
      const auto entry = FromBytes<std::array<std::int32_t, 4>>(
          Bytes(ranking.begin() + static_cast<std::ptrdiff_t>(24 + c * sizeof(MatchRankingEntry)), ranking.end()));
      EXPECT_EQ(entry[0], table_->UserOf(static_cast<std::int32_t>(c)));
      EXPECT_EQ(entry[1], scores[c]) << "chair " << c;
    }
    // Nothing more is dealt until the next wait is over.
    while (server_.RunNext()) {
    }
    EXPECT_TRUE(InPhase(RoundPhase::kWaitingStart));
  }
  // The end follows the last result once the player's hold is over (what
  // comes during the hold waits for its end, on a cleared table); it goes
  // to everyone, each player's place to the player alone.
  EXPECT_FALSE(table_->state().matchOver);
  EXPECT_EQ(Last(kClient, NTF_MATCH_ENDED), nullptr);
  ASSERT_EQ(client_->Ask(REQ_201221, wait).code, RSP_ACCEPTED);
  while (server_.RunNext()) {
  }
  EXPECT_TRUE(table_->state().matchOver);
  EXPECT_NE(Last(kLooker, NTF_MATCH_ENDED), nullptr);
  // The onlooker hears of the end but gets no place, since it has none in the match.
  EXPECT_EQ(Last(kLooker, NTF_MATCH_PLACE), nullptr);
  const SentNotice* place = Last(kClient, NTF_MATCH_PLACE);
  ASSERT_NE(place, nullptr);
  ASSERT_EQ(place->data.size(), MATCH_PLACE_SIZE);
  // The user stands at byte 12 of the notice and the place at byte 20. The place itself depends on
  // the scores, so only its range of 1 to 4 is checked.
  EXPECT_EQ(FromBytes<std::int32_t>(Bytes(place->data.begin() + 12, place->data.end())), 55);
  const std::int32_t shown = FromBytes<std::int32_t>(Bytes(place->data.begin() + 20, place->data.end()));
  EXPECT_GE(shown, 1);
  EXPECT_LE(shown, 4);
  // The match is over: a wait ends and nothing is dealt.
  ASSERT_EQ(client_->Ask(REQ_201221, wait).code, RSP_ACCEPTED);
  while (server_.RunNext()) {
  }
  // The extra wait was accepted and all its steps were run, yet no third round was played.
  EXPECT_EQ(table_->state().rounds, 2);
  EXPECT_EQ(table_->state().refused, 1) << Log();
}

// A player's client that leaves during the last result's hold does not keep
// the match from ending.
TEST_F(RoundTableTest, AMatchEndsWhenItsOnlyClientLeavesDuringTheLastHold) {
  seating_.otherPlayers.clear();
  seating_.roomKind = RoomKind::kMatch;
  seating_.matchRounds = 1;
  Build();
  client_->Enter();
  looker_->Enter();
  const Bytes wait = ToBytes(std::array<std::int32_t, 8>{55, 1, 1, 0});
  // Runs the opening steps, so that the request below ends a wait that has really begun.
  while (server_.RunNext()) {
  }
  ASSERT_EQ(client_->Ask(REQ_201221, wait).code, RSP_ACCEPTED);
  ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 1; }, {client_.get()}));
  // The round is counted as soon as it is played, while the end of the match still depends on the
  // client's request.
  EXPECT_FALSE(table_->state().matchOver) << "the end waits for the hold";
  client_->Leave();
  // No timed step is run between the leaving and this check: with no other client to wait for, the
  // match ends within the leaving itself.
  EXPECT_TRUE(table_->state().matchOver);
  EXPECT_NE(Last(kLooker, NTF_MATCH_ENDED), nullptr);
}

// ---- a bidding table ----

// A client's own bid is counted for a watcher (a robot's for the chair is not).
TEST_F(RoundTableTest, AClientsBidIsToldToAWatcher) {
  // Has to be set before StartWithClient, which builds the table from the settings.
  settings_.bidding = true;
  StartWithClient();
  // No players are passed, so the run stops as soon as chair 2 is to bid, before its clock could
  // let the robot bid for it.
  ASSERT_TRUE(RunUntil([&] { return InPhase(RoundPhase::kBidding) && table_->table().GetCurrentChair() == 2; }));
  // The bids made by robots before this turn have not been counted.
  EXPECT_EQ(table_->state().clientBids, 0);
  const BidRequest bid{client_->Head(), 0, 160, {}};
  ASSERT_EQ(client_->Ask(REQ_BID, ToBytes(bid)).code, RSP_ACCEPTED) << Log();
  EXPECT_EQ(table_->state().clientBids, 1);
  EXPECT_EQ(table_->state().bidChair, 2);
}

TEST_F(RoundTableTest, ABiddingTableGoesThroughBidsAndCalls) {
  seating_.otherPlayers.clear();
  seating_.lookOn = 1;
  settings_.bidding = true;
  settings_.roundLimit = 2;
  Build();
  looker_->Enter();
  ASSERT_TRUE(RunUntil([&] { return table_->state().rounds == 2; }));
  const std::vector<std::uint32_t> ids = Ids(kLooker);
  // Gives the index of the first notice with the id, or the length of the list when there is none.
  // Over both rounds this is the first round's notice, so the comparisons below describe one
  // round's course.
  auto first = [&](std::uint32_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_LT(first(NTF_GAME_BEGIN), first(NTF_BID));
  EXPECT_LT(first(NTF_BID), first(NTF_BID_FINISHED));
  EXPECT_LT(first(NTF_BID_FINISHED), first(NTF_TRUMP_DECIDED));
  EXPECT_LT(first(NTF_TRUMP_DECIDED), first(GM_TRUMP_FIXED));
  EXPECT_LT(first(GM_TRUMP_FIXED), first(NTF_THROW));
  // With bidding the trump comes from the bids and the call that follows them, so no show may
  // appear in either round.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), GM_SHOW_TRUMP), 0);
  EXPECT_EQ(table_->state().refused, 0) << Log();
}

}  // namespace
}  // namespace round_test
