// RoundTable: section index
//   helpers
//   construction and seats
//   requests
//   the round's phases
//   the match
//   robots and clocks
//   records for a seat
//   registration
#include "tools/game_server/round_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>

#include "platform/game_codes.h"
#include "platform/ksl_log.h"

// ---- helpers ----

namespace {

// Copies the record's memory as it lies, so the struct's layout is what goes out. A smaller size
// cuts the tail, which the throws use to send just their wire size; a larger one is clipped to the
// record, so the copy does not read past it.
template <typename Record>
std::vector<std::uint8_t> Bytes(const Record& record, std::size_t size = sizeof(Record)) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(p, p + std::min(size, sizeof(Record)));
}

// The record from the front of the bytes; false when they are too short.
template <typename Record>
bool Load(const std::vector<std::uint8_t>& data, Record& out, std::size_t offset = 0) {
  // The offset is compared first because the subtraction is unsigned: with 10 bytes and an offset
  // of 12 it would wrap to a huge number and pass. Bytes beyond the record are accepted and
  // ignored.
  if (data.size() < offset || data.size() - offset < sizeof(Record)) return false;
  std::memcpy(&out, data.data() + offset, sizeof(Record));
  return true;
}

// Copied with memcpy because a payload pointer need not be aligned for a 32-bit read. The caller
// must have checked that four bytes are there.
std::int32_t Word(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::vector<std::uint8_t> ChairWord(std::int32_t chair) { return Bytes(chair); }

// The status word of the clients' game data for a phase (0: the engine's
// word stands): the values each client writes as the phase's notices come.
std::uint32_t ClientStatus(RoundPhase phase) {
  switch (phase) {
    case RoundPhase::kWaitingStart: return TS_WAITING_START;
    case RoundPhase::kDealing: return 0x100001;
    case RoundPhase::kCalling: return 0x200001;
    case RoundPhase::kBuryWait: return 0x400001;
    case RoundPhase::kBurying: return 0x800001;
    case RoundPhase::kPicking: return 0x2000001;
    case RoundPhase::kThrowing: return TS_PLAYING_GAME | TS_WAITING_THROW;
    // With 0 TableDataFor leaves the status word that FillTableData wrote.
    case RoundPhase::kBidding: return 0;
  }
  return 0;
}

}  // namespace

const char* RoundPhaseName(RoundPhase phase) {
  switch (phase) {
    case RoundPhase::kWaitingStart: return "waiting for the start";
    case RoundPhase::kDealing: return "dealing";
    case RoundPhase::kBidding: return "bidding";
    case RoundPhase::kCalling: return "calling";
    case RoundPhase::kBuryWait: return "bottom to the banker";
    case RoundPhase::kBurying: return "burying";
    case RoundPhase::kPicking: return "bottom pick";
    case RoundPhase::kThrowing: return "throwing";
  }
  return "?";
}

// ---- construction and seats ----

RoundTable::RoundTable(const LobbySeating& seating, const RoundSettings& settings, RoundOutput& output)
    : seating_(seating),
      settings_(settings),
      match_(seating.roomKind == RoomKind::kMatch),
      out_(output),
      robot_(settings.seed ? settings.seed : 20150120),
      alive_(std::make_shared<bool>(true)) {
  table_ = std::make_unique<CPeMkTable>(PeMkTableSetup(kRoomId, seating.tableNo, settings.options));
  // Later sources win: chair 2 starts as user 9002, becomes the seated client's user if that is
  // the client's chair, and then the user of a player listed for chair 2.
  for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c) {
    std::int32_t userId = 9000 + c;  // a robot's own user
    if (!seating.lookOn && seating.chairNo == c) userId = seating.userId;
    for (const UserInfo& u : seating.otherPlayers)
      if (u.chairNo == c) userId = u.userId;
    chairs_[static_cast<std::size_t>(c)].userId = userId;
    auto* user = new TableUser();
    user->nUserID = userId;
    user->nChairNO = c;
    user->nSeedA = robot_.Draw(1000);
    user->nSeedB = robot_.Draw(1000);
    table_->AddPlayer(user);
  }
  // Titles are keyed by their index in the list and cut to the name field, terminator included.
  // EndRound hands the map to the settlement.
  for (std::size_t level = 0; level < seating.levelTitles.size(); ++level) {
    LevelNameText& name = levelNames_[static_cast<std::uint32_t>(level)];
    std::snprintf(name.szName, sizeof name.szName, "%s", seating.levelTitles[level].c_str());
  }
  standing_ = EmptyTrumpShow();
  ScheduleActors();
}

// Tasks still queued in out_ hold a weak pointer to alive_. It expires when the members are
// released, and expiry, not the value written here, is what the tasks test before they touch the
// table.
RoundTable::~RoundTable() { *alive_ = false; }

// Notes the session as onlooker or as its chair's client first, then sends it what it missed, and
// last replaces the pending tasks, so that a chair a robot was about to play goes over to the
// client's clock.
void RoundTable::OnEntered(std::uint32_t sessionId, const SessionSeat& seat) {
  const bool running = state_.phase != RoundPhase::kWaitingStart;
  if (seat.lookOn) {
    onlookers_[sessionId] = Onlooker{seat.userId, seat.chairNo, false};
    if (running) ++state_.lookIns, state_.lookInChair = seat.chairNo;
  } else {
    // Both early returns come before the seated count goes up. OnLeft finds no chair with such a
    // session and so does not count it down either.
    if (!IsValidChair(seat.chairNo)) return;
    Chair& chair = chairs_[static_cast<std::size_t>(seat.chairNo)];
    if (chair.userId != seat.userId) return;  // the enter request checked it; keep the table's own
    chair.sessionId = sessionId;
    chair.away = false;
    chair.acked = true;  // a client that comes in during a deal has nothing to deal
    // A match deals once its clients have ended their waits, so a newcomer must end its own before
    // the next round.
    chair.waited = false;
    if (running) {
      ++state_.rejoins, state_.rejoinChair = seat.chairNo;
      const std::vector<std::uint8_t> word = ChairWord(seat.chairNo);
      Relay(static_cast<std::uint32_t>(seat.userId), GM_PLAYER_BACK, word.data(), word.size(), sessionId);
    }
    // A match player learns its table and that the match has begun once
    // its enter answer is out; its wait for the round follows.
    if (match_) {
      std::weak_ptr<bool> alive = alive_;
      out_.After(0, [this, alive, sessionId] {
        if (alive.expired()) return;
        // The seats are read when the task runs, so the scores are the ones of that moment.
        out_.Notice(sessionId, NTF_MATCH_TABLE, BuildMatchTable(seating_, MatchSeatsNow()));
        out_.Notice(sessionId, NTF_MATCH_BEGUN, {});
      });
    }
  }
  // The chairs already started, or the round in play.
  if (running) {
    // Mid-round the whole table is sent as this seat may see it. Before a round it is enough to
    // repeat the start notice of each ready chair, since those were broadcast before this session
    // was there.
    out_.Notice(sessionId, NTF_TABLE_DATA, TableDataFor(seat.chairNo, seat.lookOn));
  } else {
    for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c)
      if (chairs_[static_cast<std::size_t>(c)].ready)
        out_.Notice(sessionId, NTF_START_GAME, Bytes(TableIdentity{Head(c), {}}));
  }
  ++state_.seated;
  Publish();
  // The new step drops the tasks queued with Later, and scheduling sets them again from the
  // present state. Clocks that were running for other chairs therefore start afresh.
  ++step_;
  ScheduleActors();
}

// Frees what the session held and lets the table go on without it. The seated count falls only for
// a session that was found as an onlooker or in a chair, which keeps it in step with OnEntered.
void RoundTable::OnLeft(std::uint32_t sessionId, bool lost) {
  // An onlooker holds no chair, so step_ stays and the tasks already queued still run.
  if (onlookers_.erase(sessionId)) {
    --state_.seated;
    Publish();
    return;
  }
  for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c) {
    Chair& chair = chairs_[static_cast<std::size_t>(c)];
    if (chair.sessionId != sessionId) continue;
    chair.sessionId = 0;
    // A client lost mid-round may come back: its chair keeps its clocks
    // until then. One that left is played by its robot.
    chair.away = lost && state_.phase != RoundPhase::kWaitingStart;
    if (chair.away) ++state_.aways, state_.awayChair = c;
    --state_.seated;
    Publish();
    KslLog(chair.away ? "game table: the client of chair %d was lost mid-round; its robot acts for it at its clocks"
                      : "game table: the client of chair %d left; its robot plays the chair",
           c);
    // The chair's session is already 0 here, so the notice goes to the others and not to the
    // connection that is gone.
    Broadcast(NTF_PLAYER_OFFLINE, Bytes(chair.userId));
    ++step_;
    ScheduleActors();
  }
  // A client gone during the last result's hold: the end follows once the
  // clients left have ended their waits, or at once when none is left.
  if (matchEndAfterWait_ && (!ClientsAtTable() || AllClientsWaited())) {
    // Cleared before the end is sent, so that a later leave or wait cannot end the match a second
    // time. EndMatch sets matchOver without publishing it, hence the Publish after it.
    matchEndAfterWait_ = false;
    EndMatch();
    Publish();
  }
}

// ---- requests ----

const std::vector<std::uint32_t>& RoundTable::RequestIds() {
  // Each id listed here is registered with the dispatcher and needs its own case in OnRequest;
  // without one it would be refused by the default.
  static const std::vector<std::uint32_t> ids = {
      REQ_START_GAME, REQ_START_GAME_ALT, REQ_GET_TABLE_INFO, REQ_THROW,          REQ_GAME_MESSAGE,
      GM_CARD_SYNC,   REQ_READY_EXPIRED,  REQ_BID,            REQ_CALL_TRUMP,     REQ_ASK_VIEW_CARDS,
      REQ_ANSWER_VIEW_CARDS, REQ_201221};
  return ids;
}

// Checks that the session really holds the seat it claims, then passes the request to the method
// for it. An empty Result means accepted; a Refusal carries the reason for the log. The code
// changes on one path only, a refused throw of several cards.
Reply RoundTable::OnRequest(std::uint32_t sessionId, const SessionSeat& seat, std::uint32_t requestId,
                            const std::vector<std::uint8_t>& data) {
  std::uint32_t code = RSP_ACCEPTED;
  std::vector<std::uint8_t> answer;
  // The checks run inside a lambda so that each can leave with its refusal while the counting,
  // logging and reply below stay in one place.
  Result result = [&]() -> Result {
    if (seat.userId == 0) return Refusal{"the session has not entered the table"};
    if (seat.lookOn ? !onlookers_.count(sessionId)
                    : !IsValidChair(seat.chairNo) || chairs_[static_cast<std::size_t>(seat.chairNo)].sessionId != sessionId)
      return Refusal{"the session does not sit at the table"};
    // Every fixed record begins with the user, room, table and chair of the
    // seat; the ready countdown's record puts the room and table first, the
    // envelope the room and user.
    const bool player = !seat.lookOn;
    // The last three arguments are byte offsets, since the records order their fields differently:
    // 0, 8, 12 for most, 8, 4, 12 for the ready countdown. The size is compared before any word is
    // read, so it must reach past all three.
    auto sameSeat = [&](std::size_t size, std::size_t user, std::size_t table, std::size_t chair) -> Result {
      if (data.size() < size) return Refusal{"a short record"};
      if (Word(&data[user]) != seat.userId || Word(&data[table]) != seat.tableNo || Word(&data[chair]) != seat.chairNo)
        return Refusal{"user, table or chair differ from the session's seat"};
      return std::nullopt;
    };
    // A player's fixed record that begins with the seat.
    auto playerRecord = [&](auto& record) -> Result {
      // The size was compared with the whole record here, so the Load below cannot fail and its
      // answer is not looked at.
      if (Result r = sameSeat(sizeof record, 0, 8, 12)) return r;
      if (!player) return Refusal{"an onlooker does not act"};
      Load(data, record);
      return std::nullopt;
    };
    switch (requestId) {
      case REQ_START_GAME:
      case REQ_START_GAME_ALT:
        if (Result r = sameSeat(sizeof(TableIdentity), 0, 8, 12)) return r;
        if (!player) return Refusal{"an onlooker does not start"};
        return Start(seat.chairNo);
      case REQ_GET_TABLE_INFO:
        if (Result r = sameSeat(sizeof(TableIdentity), 0, 8, 12)) return r;
        answer = TableDataFor(seat.chairNo, seat.lookOn);
        return std::nullopt;
      case GM_CARD_SYNC:
        if (Result r = sameSeat(sizeof(RequestHead), 0, 8, 12)) return r;
        if (!player) return Refusal{"the card list is a player's"};
        if (state_.phase == RoundPhase::kWaitingStart) return Refusal{"no round in play"};
        // The card list travels as a notice of its own; the reply to the request has an empty
        // body.
        out_.Notice(sessionId, GM_CARD_SYNC, CardListFor(seat.chairNo));
        return std::nullopt;
      case REQ_201221:
        // A match's wait is over: user 0, match 4, room 8.
        if (data.size() < kMatchWaitSize) return Refusal{"a short record"};
        if (Word(&data[0]) != seat.userId) return Refusal{"the user differs from the session's"};
        if (!player) return Refusal{"an onlooker does not wait for a round"};
        // The record names no chair, so the one of the session's seat is used.
        return MatchWaitOver(seat.chairNo);
      case REQ_READY_EXPIRED:
        if (Result r = sameSeat(sizeof(ReadyExpiredRequest), 8, 4, 12)) return r;
        KslLog("game table: the ready countdown of user %d (chair %d) ran out", seat.userId, seat.chairNo);
        return std::nullopt;
      case REQ_THROW:
        if (!player) return Refusal{"an onlooker does not throw"};
        // A throw varies in length, so just its header is required here. Throw has ReadCardsThrow
        // judge the whole record.
        if (Result r = sameSeat(CARDS_THROW_HEADER_SIZE, 0, 8, 12)) return r;
        return Throw(seat.chairNo, data, code);
      case REQ_GAME_MESSAGE:
        return GameMessage(sessionId, seat, data);
      case REQ_BID: {
        BidRequest bid;
        if (Result r = playerRecord(bid)) return r;
        // Robots call Bid directly, so counting here, after success, keeps clientBids to what
        // clients did.
        Result r = Bid(seat.chairNo, bid);
        if (!r) {
          ++state_.clientBids, state_.bidChair = seat.chairNo;
          Publish();
        }
        return r;
      }
      case REQ_CALL_TRUMP: {
        CallRequest call;
        if (Result r = playerRecord(call)) return r;
        return Call(seat.chairNo, call);
      }
      case REQ_ASK_VIEW_CARDS:
        if (Result r = sameSeat(sizeof(TableIdentity), 0, 8, 12)) return r;
        return AskView(seat);
      case REQ_ANSWER_VIEW_CARDS: {
        ViewCardsAnswer a;
        if (Result r = playerRecord(a)) return r;
        return AnswerView(seat.chairNo, a.nAskerID, a.bAllow != 0);
      }
      default:
        return Refusal{"not a request of the table"};
    }
  }();
  if (result) {
    ++state_.refused;
    KslLog("game table: request %u of user %d (chair %d%s) refused: %s", requestId, seat.userId, seat.chairNo,
           seat.lookOn ? ", looking on" : "", result->reason.c_str());
    Publish();
    // A code that Throw set goes out as it is; a refusal that left it at accepted becomes the
    // general failure.
    return Reply{code == RSP_ACCEPTED ? RSP_REQUEST_FAILED : code, {}};
  }
  return Reply{code, std::move(answer)};
}

// Marks a chair ready, for clients through OnRequest and for robots through ScheduleActors, and
// begins the round with the last chair that was missing.
RoundTable::Result RoundTable::Start(std::int32_t chair) {
  if (match_) return std::nullopt;  // a match deals on its own: taken, and nothing changes
  if (state_.phase != RoundPhase::kWaitingStart) return Refusal{"a round is in play"};
  // With a limit of 2 the third start is refused, because rounds is already 2. A match has
  // returned above, so its own limit plays no part here.
  if (settings_.roundLimit > 0 && state_.rounds >= settings_.roundLimit) return Refusal{"the table plays no more rounds"};
  Chair& c = chairs_[static_cast<std::size_t>(chair)];
  if (c.ready) return std::nullopt;  // a second press changes nothing
  c.ready = true;
  // Sent before the round can begin, so that clients see the last chair's start ahead of the
  // game-begin notice.
  Broadcast(NTF_START_GAME, Bytes(TableIdentity{Head(chair), {}}));
  if (std::all_of(chairs_.begin(), chairs_.end(), [](const Chair& x) { return x.ready; })) {
    StartRound();
  } else {
    // Each start drops the other robots' queued starts and sets them again, so robots get ready
    // one after another: with a delay of 800 ms and three robots, at 800, 1600 and 2400 ms after
    // the client's start.
    ++step_;
    ScheduleActors();
  }
  return std::nullopt;
}

// Takes a throw from a client or from Act: form, phase, turn and rules are checked before the
// table changes, so a refusal leaves the trick as it was. An accepted throw is broadcast and
// either ends the round or schedules the next chair.
RoundTable::Result RoundTable::Throw(std::int32_t chair, const std::vector<std::uint8_t>& data, std::uint32_t& code) {
  CardsThrow record;
  if (!ReadCardsThrow(data.data(), data.size(), &record)) return Refusal{"not a throw record"};
  if (state_.phase != RoundPhase::kThrowing) return Refusal{"not the throwing phase"};
  if (chair != table_->GetCurrentChair()) return Refusal{"not its turn"};
  CPeMkTable& t = *table_;
  CardId accepted[THROW_CARDS];
  if (!t.ValidateThrow(&record, accepted)) {
    // A refused throw of several cards gets its own response code. For a single card the code
    // stays at accepted and OnRequest turns it into the general failure.
    if (record.block.nCount > 1) code = RSP_THROW_REFUSED;
    return Refusal{"the rules refuse the throw"};
  }
  // The outcome words are the table's, whatever the sender put there.
  std::memset(&record.nReserved16, 0, offsetof(CardsThrow, block) - offsetof(CardsThrow, nReserved16));
  t.EnterThrowPhase(&record);
  const std::int32_t over = t.EndThrow(&record);
  ++state_.throws;
  // The time given to the next chair: with a first-throw time of 15 it is 15 within a trick, 18
  // after a complete one, and -1 when the round is over.
  record.nNextTime = over ? -1 : t.m_nFirstThrowTime + (record.bTrickComplete ? 3 : 0);
  // Both values are kept for ScheduleActors, which uses them to hold a complete trick in sight
  // before a robot leads.
  trickEnded_ = record.bTrickComplete != 0;
  if (trickEnded_) ++tricksDone_;
  // The thrower gets it too, with the outcome words filled in. It goes out before EndRound, so
  // clients have the last throw ahead of the result.
  Broadcast(NTF_THROW, Bytes(record, static_cast<std::size_t>(CardsThrowWireSize(record))));
  ++step_;
  if (over) {
    EndRound();
  } else {
    Publish();
    ScheduleActors();
  }
  return std::nullopt;
}

// Opens the envelope that game messages travel in, checks it against the seat, and then handles
// the message, counts it as an acknowledgement, or relays it to the other sessions unchanged.
RoundTable::Result RoundTable::GameMessage(std::uint32_t sessionId, const SessionSeat& seat,
                                           const std::vector<std::uint8_t>& data) {
  GameMessageHeader head;
  if (!Load(data, head)) return Refusal{"a short envelope"};
  const std::size_t payload = data.size() - sizeof head;
  // The length must match exactly: an envelope that announces 8 bytes and carries 12 is refused. A
  // negative length is turned away before the cast to an unsigned type.
  if (head.nDataLength < 0 || static_cast<std::size_t>(head.nDataLength) != payload)
    return Refusal{"the envelope's length differs from its payload"};
  if (head.nUserID != seat.userId || head.nRoomID != kRoomId) return Refusal{"user or room differ from the session's seat"};
  const std::uint8_t* p = data.data() + sizeof head;
  const std::int32_t chair = seat.chairNo;
  // The messages that name a chair must name the sender's.
  auto ownChair = [&]() -> Result {
    if (payload < 4 || Word(p) != chair) return Refusal{"the message names another chair"};
    return std::nullopt;
  };
  // These two are answered ahead of the onlooker check below, so that onlookers may send them as
  // well.
  switch (head.nMessageID) {
    case GM_HEARTBEAT:
    case GM_OFFLINE_REPLY:
      return std::nullopt;  // kept by the session's being alive; nothing to pass on
    default:
      break;
  }
  if (seat.lookOn) return Refusal{"an onlooker does not act"};
  // The fixed records of the game's messages: their whole size, the sender's chair.
  auto take = [&](auto& record) -> Result {
    // Unlike the plain requests, which may be longer than their record, these payloads must have
    // exactly its size.
    if (payload != sizeof record) return Refusal{"a record of another size"};
    std::memcpy(&record, p, sizeof record);
    if (record.nChairNO != chair) return Refusal{"the record names another chair"};
    return std::nullopt;
  };
  switch (head.nMessageID) {
    case GM_AUTOPLAY_ON:
    case GM_AUTOPLAY_OFF:
      if (Result r = ownChair()) return r;
      // Session 0 marks a chair without a client, so passing it as the exception leaves nobody
      // out.
      Relay(static_cast<std::uint32_t>(seat.userId), head.nMessageID, p, 4, 0);  // the sender sees it too
      return std::nullopt;
    case GM_SHOW_TRUMP: {
      TrumpShowRecord show;
      if (Result r = take(show)) return r;
      return Show(chair, show);
    }
    case GM_DEAL_FINISHED:
    case GM_BURY_PHASE:
    case GM_BOTTOM_PICKED:
      // The three messages share one path: Ack goes by the table's phase, not by which of them
      // arrived, to decide what follows.
      Ack(chair);
      return std::nullopt;
    case GM_BURY_SEEN:
      return std::nullopt;
    case GM_TRUMP_FIXED:
      if (Result r = ownChair()) return r;
      // From a client this message means that it has nothing more to call, so it counts as its
      // pass.
      return Pass(chair);
    case GM_BURY: {
      BuryMessage bury;
      if (Result r = take(bury)) return r;
      return Bury(chair, bury.anCards);
    }
    case GM_PICK_BOTTOM: {
      BottomPickRecord pick;
      if (Result r = take(pick)) return r;
      return Pick(chair, pick);
    }
    case GM_PICK_END:
      if (Result r = ownChair()) return r;
      return Decline(chair);
    default:
      // Messages the table does not know are passed on without looking inside, up to a bounded
      // size.
      if (payload > kMaxRelayed) return Refusal{"a relayed message too long"};
      Relay(static_cast<std::uint32_t>(seat.userId), head.nMessageID, p, payload, sessionId);
      return std::nullopt;
  }
}

// Takes a trump show during the deal or the calling. The form, the show that stands and the
// engine's own calling must each agree before standing_ changes, so a refused show leaves the old
// one in force.
RoundTable::Result RoundTable::Show(std::int32_t chair, const TrumpShowRecord& show) {
  if (settings_.bidding) return Refusal{"this table calls with level cards"};
  if (state_.phase != RoundPhase::kDealing && state_.phase != RoundPhase::kCalling) return Refusal{"not the calling"};
  const std::vector<CardId> hand = PeMkRobot::HandOf(*table_, chair);
  if (!PeMkIsWellFormedShow(show, hand.data(), static_cast<std::int32_t>(hand.size())))
    return Refusal{"not a show of jokers and pairs from its hand"};
  if (!PeMkShowBeats(show, standing_)) return Refusal{"the show does not beat the one that stands"};
  // The engine's calling judges the call by the number of cards shown.
  const CallRequest call{Head(chair), show.anCards[0], show.nSuit, CardRank(show.anCards[0], 0),
                         show.nJokerCount + show.nCardCount, show.anCards[1], {}};
  // The call built above counts jokers and cards together: a show with a joker count of 1 and a
  // card count of 2 is judged as 3.
  if (table_->OnCallTrump(&call) != 1) return Refusal{"the table's calling refused it"};
  standing_ = show;
  std::memcpy(&table_->m_LastThrow, &show, sizeof show);
  state_.showChair = chair;
  // Each session gets its own version, because the card ids go to the showing chair alone.
  // Onlookers are treated as chair -1, which matches no show.
  ForEachSession([&](std::uint32_t id, std::int32_t c, bool onlooker) {
    out_.Notice(id, GM_SHOW_TRUMP, ShowFor(onlooker ? -1 : c));
  });
  // The step is left alone, so the other chairs' clocks for the calling run on after a show.
  Publish();
  return std::nullopt;
}

RoundTable::Result RoundTable::Pass(std::int32_t chair) {
  // A client on auto-play may pass while it still deals; the pass counts
  // once the calling opens.
  const bool dealing = state_.phase == RoundPhase::kDealing && !settings_.bidding;
  if (state_.phase != RoundPhase::kCalling && !dealing) return Refusal{"not the calling"};
  Chair& c = chairs_[static_cast<std::size_t>(chair)];
  // A client's clock still fires after its own pass while the calling goes on; this makes that
  // second pass harmless.
  if (c.passed) return std::nullopt;
  // Card -1 with a count of 0 is how a pass is put to the engine's calling.
  const CallRequest pass{Head(chair), -1, 0, 0, 0, -1, {}};
  if (table_->OnCallTrump(&pass) != 1) return Refusal{"the table's calling refused the pass"};
  c.passed = true;
  // During the deal the pass is just stored. OpenCalling asks again whether the calling is done,
  // which covers passes made early.
  if (!dealing) FinishCallingIfDone();
  return std::nullopt;
}

void RoundTable::FinishCallingIfDone() {
  // As long as the engine does not report the calling complete, nothing happens and the remaining
  // chairs keep their clocks.
  if (table_->FinishCalling() == 1) TrumpFixed();
}

// Puts the banker's four cards to the bury rule with the hand the table holds, not one the client
// reports, and goes on with AfterBury once the engine has taken them.
RoundTable::Result RoundTable::Bury(std::int32_t chair, const CardId* cards) {
  if (state_.phase != RoundPhase::kBurying) return Refusal{"not the bury"};
  CPeMkTable& t = *table_;
  if (chair != t.m_nFirstChair) return Refusal{"only the banker buries"};
  const std::vector<CardId> hand = PeMkRobot::HandOf(t, chair);
  if (!PeMkMayBuryFrom(hand.data(), static_cast<std::int32_t>(hand.size()), cards, 4, t.m_nLevelRank))
    return Refusal{"the bury rule keeps these cards"};
  BuryRequest request{Head(chair), {cards[0], cards[1], cards[2], cards[3]}};
  if (t.BuryBottom(&request) != 1) return Refusal{"the table refused the bury"};
  ++step_;
  AfterBury();
  return std::nullopt;
}

// Exchanges cards of the show chair's hand for cards of the bottom, once per round. The phase
// stays open afterwards so that clients can acknowledge the exchange; Ack, a clock or Decline then
// ends it.
RoundTable::Result RoundTable::Pick(std::int32_t chair, const BottomPickRecord& pick) {
  if (state_.phase != RoundPhase::kPicking || picked_) return Refusal{"not the bottom pick"};
  if (chair != pickChair_) return Refusal{"only the show chair picks"};
  CPeMkTable& t = *table_;
  if (pick.nCount < 1 || pick.nCount > 4) return Refusal{"a pick of no card or too many"};
  if (!t.IsCardInHand(chair, pick.anGiven, pick.nCount)) return Refusal{"the given cards are not in its hand"};
  // This copy goes through the pick rule with its taken cards, and it is what is then exchanged
  // and broadcast.
  BottomPickRecord done = pick;
  if (!PeMkIsValidPick(pick.anGiven, pick.nCount, t.m_nBottomCards, t.m_nTrumpSuit, t.m_nLevelRank, done.anTaken))
    return Refusal{"the pick rule refuses these cards"};
  // Each pair changes places in three records: hands, card states and the bottom's list. With a
  // bottom of 5, 20, 33, 47, giving 60 for 20 leaves 5, 60, 33, 47, so the bottom keeps four
  // cards.
  for (std::int32_t i = 0; i < done.nCount; ++i) {
    const CardId given = done.anGiven[i], taken = done.anTaken[i];
    t.TransferCard(chair, -1, given);
    t.SetCardState(given, -1, CARD_BOTTOM);
    t.TransferCard(-1, chair, taken);
    t.SetCardState(taken, chair, CARD_IN_HAND);
    std::replace(t.m_nBottomCards, t.m_nBottomCards + 4, taken, given);
  }
  picked_ = true;
  Broadcast(GM_BOTTOM_PICKED, Bytes(done));
  RefreshViews(chair);
  // Acknowledgements sent before the pick do not count for it. Chairs with a client must answer
  // again, and chairs without one count as having answered.
  for (Chair& c : chairs_) c.acked = !c.sessionId;
  ++step_;
  ScheduleActors();  // the picker's message, or its clock, ends the phase
  return std::nullopt;
}

// Ends the pick phase without touching any card. It is also taken after a pick was made, and then
// does not wait for the other clients' acknowledgements.
RoundTable::Result RoundTable::Decline(std::int32_t chair) {
  if (state_.phase != RoundPhase::kPicking) return Refusal{"not the bottom pick"};
  if (chair != pickChair_) return Refusal{"only the show chair declines"};
  EndPicking();
  return std::nullopt;
}

RoundTable::Result RoundTable::Bid(std::int32_t chair, const BidRequest& bid) {
  if (!settings_.bidding || state_.phase != RoundPhase::kBidding) return Refusal{"not the bidding"};
  BidRequest request = bid;
  // The head is rebuilt from the table's own values and the reserved words are cleared, because
  // this record is broadcast to everyone.
  request.head = Head(chair);
  std::fill(std::begin(request.nReserved), std::end(request.nReserved), 0);
  std::int32_t finished = 0;
  if (table_->OnBid(&request, finished) != 1) return Refusal{"the table's bidding refused it"};
  Broadcast(NTF_BID, Bytes(request));
  ++step_;
  if (finished) {
    // The engine closes its bidding before the calling opens, because scheduling the calling reads
    // the table's state.
    table_->FinishBidding();
    Open(RoundPhase::kCalling, NTF_BID_FINISHED);
  } else {
    ScheduleActors();
  }
  return std::nullopt;
}

// Level-card calls of a bidding table. A count of 0 is a pass; otherwise one or two cards are
// checked against the hand, the level and the called suit before the engine judges the call.
RoundTable::Result RoundTable::Call(std::int32_t chair, const CallRequest& call) {
  if (!settings_.bidding || state_.phase != RoundPhase::kCalling) return Refusal{"not the calling"};
  if (call.nCount == 0) return Pass(chair);
  CallRequest request = call;
  request.head = Head(chair);
  std::fill(std::begin(request.nReserved), std::end(request.nReserved), 0);
  // What is called must be in the hand: the level cards of one suit, or jokers of one kind.
  const std::vector<CardId> hand = PeMkRobot::HandOf(*table_, chair);
  const CardId shown[2] = {request.nCard, request.nSecondCard};
  // The number of cards follows from the second card, and the record's count must agree with it: a
  // second card of -1 means one card, so a count of 2 is then refused.
  const std::int32_t n = request.nSecondCard >= 0 ? 2 : 1;
  if (request.nCount != n || table_->IsCardInHand(chair, shown, n) != 1 || (n == 2 && shown[0] == shown[1]))
    return Refusal{"the called cards are not in its hand"};
  for (std::int32_t i = 0; i < n; ++i) {
    const bool joker = CardSuit(shown[i], 0) == PEMK_JOKER_SUIT;
    // Card ids run over two packs of 54, so ids that differ by 54 are the same card: 59 % 54 is 5,
    // which pairs with 5 and not with 6.
    if (shown[i] % 54 != shown[0] % 54 || (!joker && (CardRank(shown[i], 0) != table_->m_nLevelRank ||
                                                      CardSuit(shown[i], 0) != request.nSuit)) ||
        (joker && request.nSuit != PEMK_JOKER_SUIT))
      return Refusal{"not level cards of the called suit or jokers"};
  }
  // The rank comes from the card itself, so what the client wrote there is not passed on.
  request.nRank = CardRank(request.nCard, 0);
  if (table_->OnCallTrump(&request) != 1) return Refusal{"the table's calling refused it"};
  Broadcast(NTF_CALL_TRUMP, Bytes(request));
  return std::nullopt;
}

// Passes an onlooker's wish to the client of the chair it watches, or answers for a robot after
// the usual delay. Being accepted means just that the question was taken; the permission comes
// through AnswerView.
RoundTable::Result RoundTable::AskView(const SessionSeat& seat) {
  if (!seat.lookOn) return Refusal{"only an onlooker asks to see a hand"};
  if (state_.phase == RoundPhase::kWaitingStart) return Refusal{"no round in play"};
  if (!IsValidChair(seat.chairNo)) return Refusal{"it watches no chair"};
  const Chair& c = chairs_[static_cast<std::size_t>(seat.chairNo)];
  const ViewCardsAsk ask{seat.userId, kRoomId, seating_.tableNo, seat.chairNo, {}};
  if (c.sessionId) {
    out_.Notice(c.sessionId, NTF_ASK_VIEW_CARDS, Bytes(ask));
  } else {
    // A robot lets every onlooker look, whatever the round did meanwhile.
    const std::int32_t chair = seat.chairNo, asker = seat.userId;
    std::weak_ptr<bool> alive = alive_;
    // Uses After directly and not Later, since a new step must not drop the answer. AnswerView
    // looks the onlooker up again, so one that has left meanwhile is simply not found.
    out_.After(settings_.robotDelayMs, [this, alive, chair, asker] {
      if (!alive.expired()) AnswerView(chair, asker, true);
    });
  }
  return std::nullopt;
}

// Matches the asker by user and by watched chair, so a player can answer for onlookers of its own
// chair alone. The answer is told to the table, and a permitted onlooker gets the hand at once.
RoundTable::Result RoundTable::AnswerView(std::int32_t chair, std::int32_t askerId, bool allow) {
  auto it = std::find_if(onlookers_.begin(), onlookers_.end(), [&](const auto& entry) {
    return entry.second.userId == askerId && entry.second.chair == chair;
  });
  if (it == onlookers_.end()) return Refusal{"the asker does not watch this chair"};
  ViewCardsAnswer answer{Head(chair), askerId, allow ? 1 : 0, {}};
  // The answering player already showed its own answer.
  Broadcast(NTF_VIEW_CARDS_ANSWER, Bytes(answer), chairs_[static_cast<std::size_t>(chair)].sessionId);
  // Between rounds a yes is still announced but not kept, and StartRound clears the permissions,
  // so none carries over into another round.
  it->second.allowed = allow && state_.phase != RoundPhase::kWaitingStart;
  if (it->second.allowed) SendAllowView(it->first, it->second);
  return std::nullopt;
}

// Notes that a client has finished the current step; the one that completes the set moves the
// round on. With two clients the first message changes a flag and the second opens the next phase.
void RoundTable::Ack(std::int32_t chair) {
  Chair& c = chairs_[static_cast<std::size_t>(chair)];
  // A repeated message stops here and cannot move the phase on a second time.
  if (c.acked) return;
  c.acked = true;
  if (!AllClientsAcked()) return;
  switch (state_.phase) {
    case RoundPhase::kDealing:
      OpenCalling();
      break;
    case RoundPhase::kBuryWait:
      OpenBury();
      break;
    case RoundPhase::kPicking:
      // Before a pick is made acknowledgements do not end the phase, since the show chair has yet
      // to choose.
      if (picked_) EndPicking();
      break;
    default:
      break;
  }
}

// ---- the round's phases ----

void RoundTable::Enter(RoundPhase phase) {
  // The order counts: the new step drops the old phase's tasks, and the acknowledgements are reset
  // before ScheduleActors, which chooses its waiting time by them.
  state_.phase = phase;
  ++step_;
  for (Chair& c : chairs_) c.acked = !c.sessionId;
  Publish();
  ScheduleActors();
}

void RoundTable::Open(RoundPhase phase, std::uint32_t noticeId) {
  // Sent before the phase changes, so that clients hear of the phase ahead of the watchers' update
  // and of the tasks set for it.
  Broadcast(noticeId, {});
  Enter(phase);
}

// Has the engine start a round, replaces its deal if one is given or seeded, clears what the last
// round left, and sends each session its own view. The deal phase is entered last, when the
// robots' tasks can rely on all of it.
void RoundTable::StartRound() {
  CPeMkTable& t = *table_;
  std::int32_t chair = -1;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  if (t.StartGame(&chair, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBaseScore, kMin, kMax, kMax, kMax, 0, 0, 0) != 1) {
    KslLog("game table: the round could not start (chair %d)", chair);
    // Without a round the starts are void: chairs must get ready again before another attempt.
    for (Chair& c : chairs_) c.ready = false;
    ++step_;
    ScheduleActors();
    return;
  }
  // A scripted deal, or one drawn from the seed.
  std::vector<CardId> deck = settings_.deck;
  if (!settings_.everyRound) settings_.deck.clear();
  if (deck.size() != PEMK_CARDS && settings_.seed) {
    deck.resize(PEMK_CARDS);
    std::iota(deck.begin(), deck.end(), 0);
    // The round's number is mixed in so that rounds of one seed differ: seed 2 in bout 3 gives
    // 15841. The standard leaves the way shuffle draws to the library, so a seed need not deal
    // alike with another one.
    std::shuffle(deck.begin(), deck.end(), std::mt19937(settings_.seed * 7919u + static_cast<std::uint32_t>(t.m_nBoutCount)));
  }
  // A deck must hold each id from 0 to 107 once, which sorting shows directly; a duplicate means
  // that another card is missing. With neither a deck nor a seed the size is not 108 and the deal
  // made by StartGame stays.
  if (deck.size() == PEMK_CARDS) {
    std::vector<CardId> sorted = deck;
    std::sort(sorted.begin(), sorted.end());
    std::vector<CardId> all(PEMK_CARDS);
    std::iota(all.begin(), all.end(), 0);
    if (sorted == all)
      t.DealDeck(deck.data());
    else
      KslLog("game table: the scripted deal is not the 108 cards; the table's own deal stands");
  }
  standing_ = EmptyTrumpShow();
  std::memcpy(&t.m_LastThrow, &standing_, sizeof standing_);
  t.m_nReservedWord = -1;
  state_.showChair = -1;
  state_.banker = -1;
  state_.level = t.m_nLevelRank;
  std::copy(t.m_nLevelMark, t.m_nLevelMark + PEMK_CHAIRS, state_.levels);
  showChair_ = pickChair_ = -1;
  picked_ = false;
  trickEnded_ = false;
  tricksDone_ = 0;
  // Starts are used up by the round, so the next one needs new ones, and passes belong to a single
  // calling.
  for (Chair& c : chairs_) c.ready = c.passed = false;
  for (auto& [id, onlooker] : onlookers_) onlooker.allowed = false;
  if (!settings_.bidding) t.AddTableStatus(TS_WAITING_TRUMP);  // shows are taken from the deal on
  ForEachSession([&](std::uint32_t id, std::int32_t c, bool onlooker) {
    out_.Notice(id, NTF_GAME_BEGIN, PlayDataFor(c, onlooker));
  });
  Enter(RoundPhase::kDealing);
}

// Leaves the deal, either by Ack or by its clock. Bidding tables bid first and reach the calling
// from Bid; the others open it now.
void RoundTable::OpenCalling() {
  if (settings_.bidding) {
    table_->AddTableStatus(TS_WAITING_CALL);
    Enter(RoundPhase::kBidding);
  } else {
    Open(RoundPhase::kCalling, GM_DEAL_FINISHED);
    FinishCallingIfDone();  // every chair may have passed already
  }
}

// Announces the banker and gives the bottom to its client, then waits for the clients to show that
// before the bury opens.
void RoundTable::TrumpFixed() {
  CPeMkTable& t = *table_;
  const std::int32_t banker = t.m_nFirstChair;
  if (settings_.bidding) {
    const std::int32_t caller = t.m_nBestCaller;
    // A caller below 0 means that nobody called, and the card is then -1.
    const TrumpDecidedNotice decided{banker, caller, caller >= 0 ? t.m_Calls[caller].nCard : -1};
    Broadcast(NTF_TRUMP_DECIDED, Bytes(decided));
  }
  // Where no show stands the banker counts as the show chair.
  showChair_ = standing_.nChairNO >= 0 ? standing_.nChairNO : banker;
  t.m_nReservedWord = showChair_;
  state_.banker = banker;
  ForEachSession([&](std::uint32_t id, std::int32_t c, bool onlooker) {
    TrumpFixedNotice notice{banker, showChair_, {-1, -1, -1, -1}};
    // The four cards go to the banker's own client; the other sessions receive -1 in their places.
    if (!onlooker && c == banker) std::copy(t.m_nBottomCards, t.m_nBottomCards + 4, notice.anBottom);
    out_.Notice(id, GM_TRUMP_FIXED, Bytes(notice));
  });
  RefreshViews(banker);
  Enter(RoundPhase::kBuryWait);
}

void RoundTable::OpenBury() { Open(RoundPhase::kBurying, GM_BURY_PHASE); }

// Decides whether the show chair may exchange cards: a show must stand and the bottom must hold a
// card of the trump suit. If not, the throwing opens directly.
void RoundTable::AfterBury() {
  CPeMkTable& t = *table_;
  const std::int32_t banker = t.m_nFirstChair;
  const bool pick = !settings_.bidding && standing_.nChairNO >= 0 && PeMkBottomHasTrumpSuit(t.m_nBottomCards, t.m_nTrumpSuit);
  pickChair_ = pick ? standing_.nChairNO : -1;
  ForEachSession([&](std::uint32_t id, std::int32_t c, bool onlooker) {
    BuryMessage notice{banker, {-1, -1, -1, -1}};
    // The show chair needs the buried cards to choose from them, so pickChair_ is set before this
    // loop.
    if (!onlooker && (c == banker || c == pickChair_)) std::copy(t.m_nBottomCards, t.m_nBottomCards + 4, notice.anCards);
    out_.Notice(id, GM_BURY, Bytes(notice));
  });
  RefreshViews(banker);
  if (pick) {
    picked_ = false;
    Open(RoundPhase::kPicking, GM_PICK_BOTTOM);
  } else {
    OpenThrowing();
  }
}

// The clients start the play on the pick's end.
void RoundTable::EndPicking() { Open(RoundPhase::kThrowing, GM_PICK_END); }

void RoundTable::OpenThrowing() { Open(RoundPhase::kThrowing, GM_THROW_PHASE); }

// Settles the round, adds its scores to the match, broadcasts the result and prepares the engine
// for another round, before the table goes back to waiting.
void RoundTable::EndRound() {
  CPeMkTable& t = *table_;
  auto result = std::make_unique<GameResult>();
  t.SettleGame(&result->card.base, sizeof *result, 0, 0, &levelNames_);
  // This round is counted further down, hence the 1: in a match of 3 rounds the last one ends with
  // rounds at 2, and 2 + 1 reaches the limit.
  const bool matchOver = match_ && state_.rounds + 1 >= RoundLimit();
  if (match_) {
    // The match's last round ends the table's series, the others do not.
    result->bMatchOver = matchOver ? 1 : 0;
    // Added before the ranking is built, so that the ranking includes this round.
    for (std::size_t c = 0; c < PEMK_CHAIRS; ++c) matchScores_[c] += result->card.base.nScoreDelta[c];
  }
  Broadcast(NTF_GAME_OVER, Bytes(*result));
  if (t.PrepareNextGame(result.get(), sizeof *result) != 1) KslLog("game table: the next round could not be prepared");
  ++state_.rounds;
  // A lost client's chair is held for one round only, and the clients of a match must wait anew
  // after each result.
  for (Chair& c : chairs_) c.away = c.waited = false;
  if (match_) {
    Broadcast(NTF_MATCH_RANKING, BuildMatchRanking(seating_, MatchSeatsNow()));
    // The end follows the last result's hold: a client ends its wait once
    // it has shown the result, and keeps what comes during the hold for
    // after it, on a cleared table. Without a client at the table it
    // follows at once.
    if (matchOver) {
      matchEndAfterWait_ = ClientsAtTable();
      if (!matchEndAfterWait_) EndMatch();
    }
  }
  Enter(RoundPhase::kWaitingStart);
}

// ---- the match ----

std::int32_t RoundTable::RoundLimit() const {
  if (!match_) return settings_.roundLimit;
  // The smaller limit holds: a setting of 5 in a match of 3 gives 3, a setting of 2 gives 2, and 0
  // leaves the match's own number.
  return settings_.roundLimit > 0 ? std::min(settings_.roundLimit, seating_.matchRounds) : seating_.matchRounds;
}

MatchSeats RoundTable::MatchSeatsNow() const {
  MatchSeats seats;
  for (std::size_t c = 0; c < PEMK_CHAIRS; ++c) seats[c] = MatchSeat{chairs_[c].userId, matchScores_[c]};
  return seats;
}

// A client reports that it is ready for what follows a result. The last report starts the next
// deal or, after the final round, ends the match.
RoundTable::Result RoundTable::MatchWaitOver(std::int32_t chair) {
  if (!match_) return std::nullopt;  // taken; only a match waits for it
  Chair& c = chairs_[static_cast<std::size_t>(chair)];
  // Reports in mid-round and repeated ones are accepted without effect, so they cannot count a
  // wait twice.
  if (state_.phase != RoundPhase::kWaitingStart || c.waited) return std::nullopt;
  c.waited = true;
  if (!AllClientsWaited()) return std::nullopt;
  ++state_.matchWaits;
  if (matchEndAfterWait_) {
    matchEndAfterWait_ = false;
    EndMatch();
    Publish();
    return std::nullopt;
  }
  Publish();
  ++step_;
  ScheduleActors();
  return std::nullopt;
}

bool RoundTable::ClientsAtTable() const {
  return std::any_of(chairs_.begin(), chairs_.end(), [](const Chair& c) { return c.sessionId != 0; });
}

// False when no client sits at the table, so a match of robots alone does not deal.
// AllClientsAcked differs: it just asks whether each chair's flag is set.
bool RoundTable::AllClientsWaited() const {
  bool clients = false;
  for (const Chair& c : chairs_) {
    if (!c.sessionId) continue;
    clients = true;
    if (!c.waited) return false;
  }
  return clients;
}

// Tells everyone that the match has ended and each player its place. It does not publish the new
// state; callers do that, either directly or through Enter.
void RoundTable::EndMatch() {
  const MatchSeats seats = MatchSeatsNow();
  ForEachSession([&](std::uint32_t id, std::int32_t chair, bool onlooker) {
    out_.Notice(id, NTF_MATCH_ENDED, BuildMatchEnded(seating_));
    if (!onlooker) out_.Notice(id, NTF_MATCH_PLACE, BuildMatchPlace(seats, UserOf(chair)));
  });
  state_.matchOver = true;
  KslLog("game table: the match is over after %d rounds", state_.rounds);
}

// ---- robots and clocks ----

std::uint32_t RoundTable::ClockMs(std::int32_t seconds) const {
  // A clock of 15 seconds with a grace of 5000 ms gives 20000 ms. The clamp turns a negative time
  // into 0 and caps a long one at 600 seconds, so the product stays small.
  return static_cast<std::uint32_t>(std::clamp(seconds, 0, 600)) * 1000u + settings_.graceMs;
}

bool RoundTable::AllClientsAcked() const {
  return std::all_of(chairs_.begin(), chairs_.end(), [](const Chair& c) { return c.acked; });
}

// Runs a task later unless the table has moved on: a task queued at step 7 does nothing once step_
// is 8. This is how a client's action cancels the clock that was running for it.
void RoundTable::Later(std::uint32_t delayMs, std::function<void()> task) {
  const std::uint64_t step = step_;
  std::weak_ptr<bool> alive = alive_;
  out_.After(delayMs, [this, step, alive, task = std::move(task)] {
    // Expiry is tested first because step_ is a member and cannot be read once the table is gone.
    if (alive.expired() || step != step_) return;
    task();
  });
}

// Queues what must happen next in the present phase if no client acts sooner. Callers raise step_
// first when tasks may be pending; otherwise the old ones would run beside the new.
void RoundTable::ScheduleActors() {
  CPeMkTable& t = *table_;
  const std::uint32_t robot = settings_.robotDelayMs;
  // A chair acts by its robot at once, or by the robot for its silent client
  // after the client's clock.
  auto act = [&](std::int32_t chair, std::int32_t seconds) {
    // The third case, a client that is away, has its clock too, as long as Played counts its chair
    // as a client's.
    const bool client = Played(chair);
    Later(client ? ClockMs(seconds) : robot, [this, chair, client] { Act(chair, !client); });
  };
  switch (state_.phase) {
    case RoundPhase::kWaitingStart: {
      // With the last round played nothing is queued, and the table stays idle.
      if (RoundLimit() > 0 && state_.rounds >= RoundLimit()) return;
      // A match deals once every client at the table has ended its wait.
      if (match_) {
        if (AllClientsWaited())
          Later(robot, [this] {
            // After a round the match arranges its table again.
            if (state_.rounds > 0)
              ForEachSession([&](std::uint32_t id, std::int32_t, bool onlooker) {
                if (!onlooker) out_.Notice(id, NTF_MATCH_TABLE, BuildMatchTable(seating_, MatchSeatsNow()));
              });
            // Start leaves a match alone, so the ready flags are set here for all chairs at once.
            for (Chair& c : chairs_) c.ready = true;
            StartRound();
          });
        return;
      }
      // Robots get ready once a client has started, or at once when no
      // client plays but someone watches.
      bool clientStarted = false, clients = false;
      for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c) {
        clients = clients || HasClient(c);
        clientStarted = clientStarted || (HasClient(c) && chairs_[static_cast<std::size_t>(c)].ready);
      }
      // A table without clients and without onlookers stays idle instead of playing for nobody.
      if (!(clientStarted || (!clients && !onlookers_.empty()))) return;
      for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c)
        if (!HasClient(c) && !chairs_[static_cast<std::size_t>(c)].ready)
          Later(robot, [this, c] { Start(c); });
      return;
    }
    case RoundPhase::kDealing:
      for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c)
        if (!Played(c)) Later(robot, [this, c] { Act(c, true); });  // a robot may show while it deals
      if (AllClientsAcked()) {
        Later(robot, [this] { OpenCalling(); });
      } else {
        // The longest wait for the deal. If the clients answer sooner, Ack opens the calling and
        // the new step drops this task.
        Later(settings_.ackWaitMs, [this] { OpenCalling(); });
      }
      return;
    case RoundPhase::kBidding:
      act(t.GetCurrentChair(), t.m_nBidFinishTime);
      return;
    case RoundPhase::kCalling:
      // There is no turn in the calling, so each chair that has not passed gets its own task, and
      // one chair's action leaves the others' running.
      for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c)
        if (!chairs_[static_cast<std::size_t>(c)].passed) act(c, t.m_nCallTime);
      return;
    case RoundPhase::kBuryWait:
      // With the default ackWaitMs of 12000 the wait is 3000 ms; a setting below 3000 shortens it.
      Later(AllClientsAcked() ? robot : std::min<std::uint32_t>(settings_.ackWaitMs, 3000), [this] { OpenBury(); });
      return;
    case RoundPhase::kBurying:
      act(t.m_nFirstChair, t.m_nBottomTime);
      return;
    case RoundPhase::kPicking:
      // The phase has two parts: until the pick the show chair's clock runs, and after it the wait
      // for acknowledgements.
      if (picked_) {
        Later(AllClientsAcked() ? robot : std::min<std::uint32_t>(settings_.ackWaitMs, 3000), [this] { EndPicking(); });
      } else {
        act(pickChair_, t.m_nBottomCheckTime);
      }
      return;
    case RoundPhase::kThrowing: {
      // A robot that leads after a complete trick leaves the trick in
      // sight a while longer.
      const std::int32_t chair = t.GetCurrentChair();
      if (!Played(chair) && trickEnded_) {
        // With a delay of 800 and a first pause of 2000, the lead after trick one comes at 2800
        // ms. Later tricks, or a first pause of 0, use trickPauseMs.
        const std::uint32_t pause = tricksDone_ == 1 && settings_.firstTrickPauseMs ? settings_.firstTrickPauseMs
                                                                                     : settings_.trickPauseMs;
        Later(robot + pause, [this, chair] { Act(chair, true); });
      } else {
        // The 3 extra seconds cover the longer time Throw announces after a complete trick: with
        // 15 seconds and a grace of 5000 ms the clock is 23000 ms. For a robot's chair the seconds
        // are not used.
        act(chair, t.m_nFirstThrowTime + 3);
      }
      return;
    }
  }
}

// Chooses and carries out one action through the same methods that clients' requests use, so the
// same rules apply. With robot false it stands in for a silent client and does not show, call or
// pick on its behalf.
void RoundTable::Act(std::int32_t chair, bool robot) {
  CPeMkTable& t = *table_;
  const RequestHead head = Head(chair);
  const std::vector<CardId> hand = PeMkRobot::HandOf(t, chair);
  if (!robot) KslLog("game table: chair %d let its clock run out in %s; its robot acts", chair, RoundPhaseName(state_.phase));
  Result result;
  switch (state_.phase) {
    case RoundPhase::kDealing:
      // A refused show is dropped without a log line, because result stays empty; the robot can
      // try again when the calling opens.
      if (!settings_.bidding && robot)
        if (std::optional<TrumpShowRecord> show = robot_.ChooseShow(hand, chair, standing_, settings_.showChance))
          Show(chair, *show);
      break;
    case RoundPhase::kCalling:
      if (settings_.bidding) {
        // Call takes one or two cards, so a larger choice is not tried. The pass follows in either
        // case, which gives each robot one chance to call.
        if (std::optional<CallRequest> call = robot_.ChooseCall(t, head); call && call->nCount <= 2 && robot) Call(chair, *call);
        result = Pass(chair);
      } else {
        if (std::optional<TrumpShowRecord> show =
                robot ? robot_.ChooseShow(hand, chair, standing_, settings_.showChance) : std::nullopt)
          Show(chair, *show);
        result = Pass(chair);
      }
      break;
    case RoundPhase::kBidding:
      result = Bid(chair, robot_.ChooseBid(t, head));
      break;
    case RoundPhase::kBurying: {
      const std::array<CardId, 4> cards = robot_.ChooseBury(t, hand);
      result = Bury(chair, cards.data());
      break;
    }
    case RoundPhase::kPicking: {
      // For a silent client the count is 0, which leads to Decline and leaves both its hand and
      // the bottom as they are.
      const BottomPickRecord pick = robot ? robot_.ChoosePick(t, hand, chair) : BottomPickRecord{chair, 0, {}, {}};
      result = pick.nCount > 0 ? Pick(chair, pick) : Decline(chair);
      break;
    }
    case RoundPhase::kThrowing: {
      const BoutState* bout = t.GetBoutState();
      const bool leading = bout->nThrowCount == 0;
      // Copied by value, so the leading cards stay available unchanged while the follow is chosen
      // and the record is built.
      const ThrowBlock lead = bout->throws[0];
      std::vector<CardId> cards =
          leading ? robot_.ChooseLead(t, hand, settings_.longLeads) : robot_.ChooseFollow(t, hand, lead);
      const CardsThrow record = BuildThrowRecord(t, head, cards, leading, lead);
      std::uint32_t code = RSP_ACCEPTED;
      // The record goes through its byte form, as a client's would, so Throw reads and checks it
      // in the same way.
      result = Throw(chair, Bytes(record, static_cast<std::size_t>(CardsThrowWireSize(record))), code);
      break;
    }
    default:
      break;
  }
  if (result) KslLog("game table: the robot of chair %d could not act in %s: %s", chair, RoundPhaseName(state_.phase),
                     result->reason.c_str());
}

// ---- records for a seat ----

RequestHead RoundTable::Head(std::int32_t chair) const {
  return RequestHead{UserOf(chair), kRoomId, seating_.tableNo, chair};
}

// What a seat receives when a round begins. The lastThrow field carries the show that stands,
// already masked for this receiver.
std::vector<std::uint8_t> RoundTable::PlayDataFor(std::int32_t chair, bool onlooker) {
  auto play = std::make_unique<PlayData>();
  table_->FillPlayData(play.get(), sizeof *play, chair, onlooker ? 1 : 0);
  std::fill(std::begin(play->nBottomCards), std::end(play->nBottomCards), -1);  // the bottom is nobody's yet
  std::vector<std::uint8_t> show = ShowFor(onlooker ? -1 : chair);
  std::memcpy(&play->lastThrow, show.data(), sizeof play->lastThrow);
  return Bytes(*play);
}

std::vector<std::uint8_t> RoundTable::TableDataFor(std::int32_t chair, bool onlooker) {
  auto data = std::make_unique<TableData>();
  CPeMkTable& t = *table_;
  t.FillTableData(data.get(), sizeof *data, chair, onlooker ? 1 : 0);
  // The bottom: the banker's once it took it, the pick chair's while it picks.
  const bool bankerKnows = state_.phase != RoundPhase::kWaitingStart && state_.phase != RoundPhase::kDealing &&
                           state_.phase != RoundPhase::kBidding && state_.phase != RoundPhase::kCalling;
  // While the bottom is buried the banker alone sees it; during the pick the show chair sees it as
  // well. Onlookers do not see it even behind those chairs.
  const bool sees = !onlooker && ((bankerKnows && chair == t.m_nFirstChair) ||
                                  (state_.phase == RoundPhase::kPicking && chair == pickChair_));
  // The bottom appears twice in the record, as its own list and among the card records, so both
  // places must be blanked to hide it.
  if (!sees) {
    std::fill(std::begin(data->play.nBottomCards), std::end(data->play.nBottomCards), -1);
    for (CardRecord& record : data->bout.cards)
      if (record.nState == CARD_BOTTOM) record.nCardID = record.nIndex = record.nSuit = record.nRank = -1;
  }
  std::vector<std::uint8_t> show = ShowFor(onlooker ? -1 : chair);
  std::memcpy(&data->play.lastThrow, show.data(), sizeof data->play.lastThrow);
  // The phase in the status values the clients keep (the engine's own word
  // holds bits of its own, such as the start's 0x200000, all round long).
  if (const std::uint32_t status = ClientStatus(state_.phase)) data->play.dwStatus = status;
  return Bytes(*data);
}

// Tells a client where the cards are without telling what others hold: for chair 2 a card held by
// chair 0 goes out as chair 0 with id -1, its own card with its id, and a bottom card with -1 for
// both.
std::vector<std::uint8_t> RoundTable::CardListFor(std::int32_t chair) {
  auto list = std::make_unique<CardSyncList>();
  const BoutState* bout = table_->GetBoutState();
  for (std::int32_t i = 0; i < PEMK_CARDS; ++i) {
    // A played card stays its thrower's: the client counts its card objects
    // by chair wherever they lie, and a list that dropped the played ones
    // would take a throw it has not shown yet for a hand out of step.
    const CardRecord& record = bout->cards[i];
    const bool dealt = record.nState != CARD_IN_DECK && record.nState != CARD_BOTTOM;
    const bool held = dealt && IsValidChair(record.nOwner);
    CardSyncEntry& entry = list->entries[i];
    entry.nChairNO = held ? record.nOwner : -1;
    entry.nCardID = held && record.nOwner == chair ? record.nCardID : -1;
    entry.nState = record.nState;
  }
  return Bytes(*list);
}

std::vector<std::uint8_t> RoundTable::ShowFor(std::int32_t receiver) const {
  // The jokers of a show lie face up; its suit cards only its own chair knows.
  TrumpShowRecord show = standing_;
  // The copy is changed, not standing_, and just the card ids are hidden; chair, suit and counts
  // stay readable for the others.
  if (show.nChairNO != receiver) std::fill(std::begin(show.anCards), std::end(show.anCards), -1);
  return Bytes(show);
}

// Sends the hand as it is now: a head with user, chair and count, then that many card ids.
void RoundTable::SendAllowView(std::uint32_t sessionId, const Onlooker& onlooker) {
  const std::vector<CardId> hand = PeMkRobot::HandOf(*table_, onlooker.chair);
  const AllowViewHead head{UserOf(onlooker.chair), onlooker.chair, static_cast<std::int32_t>(hand.size())};
  std::vector<std::uint8_t> data = Bytes(head);
  for (CardId id : hand) {
    const std::vector<std::uint8_t> word = Bytes(id);
    data.insert(data.end(), word.begin(), word.end());
  }
  out_.Notice(sessionId, NTF_ALLOW_VIEW, std::move(data));
}

// Called when a hand has changed by the bottom, so that onlookers allowed to watch it do not keep
// an old one.
void RoundTable::RefreshViews(std::int32_t chair) {
  for (const auto& [id, onlooker] : onlookers_)
    if (onlooker.allowed && onlooker.chair == chair) SendAllowView(id, onlooker);
}

// Visits players in chair order and then onlookers; the flag tells the caller which view to send.
// The function passed in must not erase onlookers, since the loop is walking them.
void RoundTable::ForEachSession(const std::function<void(std::uint32_t, std::int32_t, bool)>& fn) const {
  for (std::int32_t c = 0; c < PEMK_CHAIRS; ++c)
    if (const std::uint32_t id = chairs_[static_cast<std::size_t>(c)].sessionId) fn(id, c, false);
  for (const auto& [id, onlooker] : onlookers_) fn(id, onlooker.chair, true);
}

void RoundTable::Broadcast(std::uint32_t noticeId, const std::vector<std::uint8_t>& data, std::uint32_t exceptSession) {
  ForEachSession([&](std::uint32_t id, std::int32_t, bool) {
    if (id != exceptSession) out_.Notice(id, noticeId, data);
  });
}

// Wraps a payload in the envelope that GameMessage reads, with the sender's user and the exact
// length, and sends the same bytes to each session but the one left out.
void RoundTable::Relay(std::uint32_t fromUser, std::uint32_t inner, const std::uint8_t* payload, std::size_t n,
                       std::uint32_t exceptSession) {
  const GameMessageHeader head{kRoomId, static_cast<std::int32_t>(fromUser), inner, 0, static_cast<std::int32_t>(n)};
  std::vector<std::uint8_t> data(sizeof head + n);
  std::memcpy(data.data(), &head, sizeof head);
  // An empty payload is skipped because memcpy requires valid pointers even for zero bytes.
  if (n) std::memcpy(data.data() + sizeof head, payload, n);
  ForEachSession([&](std::uint32_t id, std::int32_t, bool) {
    if (id != exceptSession) out_.Notice(id, NTF_GAME_MESSAGE, data);
  });
}

// The turn fields are worked out from the engine at each call, not carried along, so they fit the
// phase; outside the throwing they are -1, 0 and false.
void RoundTable::Publish() {
  const bool throwing = state_.phase == RoundPhase::kThrowing;
  const std::int32_t turn = throwing ? table_->GetCurrentChair() : -1;
  state_.turnChair = IsValidChair(turn) ? turn : -1;
  state_.trickThrows = throwing ? table_->GetBoutState()->nThrowCount : 0;
  state_.clientTurn = state_.turnChair >= 0 && Played(state_.turnChair);
  out_.Changed(state_);
}

// ---- registration ----

void RegisterRoundRequests(RequestDispatcher& dispatcher, RoundTable& table) {
  // The handlers keep a reference to the table, so it must outlive their use. On replaces an
  // earlier handler for the same id: the answer to a card-watching onlooker is also registered by
  // the panel requests, and whichever comes last takes it.
  for (std::uint32_t id : RoundTable::RequestIds()) {
    dispatcher.On(id, [&table, id](ServerSession& session, const IncomingRequest& request) {
      return std::optional<Reply>(table.OnRequest(session.id(), session.seat(), id, request.data));
    });
  }
}
