// The table view's part in the bidding for the banker and in the trump
// call: the bid and trump notices, the bid box's buttons, the call box's
// suit and confirm buttons, the two requests, and the banker marks.
//
// Sections: helpers / bid notices / bid box buttons / requests / trump
// decision / banker marks / call box.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cardtable/bidding_names.h"
#include "cardtable/bidding_records.h"
#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "platform/ksl_log.h"
#include "rules/card_functions.h"
#include "rules/card_records.h"
#include "rules/game_data_base.h"

// ---- helpers ------------------------------------------------------------------------------------

static_assert(sizeof(BidRequest) == kBidRequestSize && sizeof(CallRequest) == kCallRequestSize);

namespace {

// The request head of the own chair.
RequestHead OwnHead(const CardTableHost& host) {
  return RequestHead{host.GetUserID(), host.GetRoomID(), host.GetTableNO(), host.GetChairNO()};
}

}  // namespace

// Empty when the chair has no player. The name is quoted because it goes into a rich-text chat
// line, where its own characters could be read as markup.
std::string CCardTableView::QuotedChairName(std::int32_t chair) const {
  BoardPlayer player;
  return GetApp().GetPlayer(chair, player) ? QuoteRichText(player.name) : std::string();
}

// ---- bid notices --------------------------------------------------------------------------------

void CCardTableView::OnBid(const void* record, std::int32_t length) {
  BidNoticeFields bid;
  if (!ReadBidNotice(record, length, bid)) {
    KslLog("bid notice of %d bytes is too short; ignored", length);
    return;
  }
  const std::int32_t userId = bid.userId, chair = bid.chair, pass = bid.pass, value = bid.value;
  const std::int32_t chairs = GetApp().GetChairCount();
  // The chair picks a cell of the box and a place in the register of passes, so a number outside
  // the table is dropped before anything changes.
  if (chair < 0 || chair >= chairs) {
    KslLog("bid notice names chair %d of a table of %d chairs; ignored", chair, chairs);
    return;
  }
  // The first bid of a deal opens the box, also when the phase event never came.
  if (!m_pBidBox || !m_pBidBox->IsShown()) OpenBidBox();

  char mark[16];
  if (pass == 0) {
    PlaySound(bidding_names::kSoundBid, 1, nullptr);
    std::snprintf(mark, sizeof mark, "%d", value);
    // The box proposes the lowest next bid: after 80 with a step of 10 it shows 90. The sum is
    // made in 64 bits and clamped, so a huge value in the notice cannot overflow. The limit
    // kMaxBid is not applied here but in OnBidConfirm.
    const std::int64_t next = std::int64_t{value} + GetBidStep();
    m_nBidValue = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, INT32_MAX));
    if (m_pBidDigits) m_pBidDigits->SetValue(m_nBidValue);
  } else {
    PlaySound(bidding_names::kSoundPass, 1, nullptr);
    std::snprintf(mark, sizeof mark, "-");
    MarkPassed(chair, userId);
  }
  // Each chair has one cell, and restoring its background wipes the chair's former mark. Chair 2
  // has the cell from 235 to 345 across and 75 to 95 down, so its mark is centred at (290, 85).
  const port::Rect cell = GetBidCellRect(0, chair);
  RestoreBidBoxRect(cell);
  if (m_pBidBox) {
    m_pBidBox->DrawTextCentered((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, mark);
    m_pBidBox->NotifyChanged();
  }

  // The search stops at the first chair that has not passed. When all have passed, the turn, the
  // countdown and the buttons stay as they are.
  bool allPassed = true;
  for (std::int32_t c = 0; c < chairs && allPassed; ++c) allPassed = HasPassed(c) != 0;
  if (allPassed) return;
  // The server hands the turn to the next lower chair after every bid.
  const std::int32_t next = PrevChair(chair);
  // A chair without a seat in this view gets -1 in place of a countdown, which also keeps the
  // index below valid.
  const std::int32_t seat = GetSeat(next);
  SetCurrentChair(next, seat >= 0 ? m_nSeatCountdown[seat] : -1);
  if (next == GetApp().GetChairNO() && !GetApp().IsLookOn()) {
    GetApp().FlashMainWindow();
    EnableBidButtons();
  } else {
    DisableBidButtons();
  }
}

// The notice itself is not read: banker, current chair and turn come from the game data, which
// must already hold the result of the bidding.
void CCardTableView::OnBidFinished(const void*, std::int32_t) {
  CGameDataBase* data = GetApp().GetGameData();
  if (!data) return;
  const std::int32_t banker = data->GetBankerChair();
  SetCurrentChair(data->GetCurrentChair(), GetApp().GetBidEndSeconds());
  DisableBidButtons();
  if (m_pClock) {
    // The clock is hidden only for a player who became banker; other players and onlookers see it.
    // OnTrumpDecided shows it again.
    if (!GetApp().IsLookOn() && banker == GetApp().GetChairNO())
      m_pClock->Hide();
    else
      m_pClock->Show();
    m_pClock->NotifyChanged();
  }
  UpdateTurnControls();
}

// ---- bid box buttons ----------------------------------------------------------------------------

void CCardTableView::RaiseBid() {
  // The stored value changes even when there is no box; only the display depends on it.
  m_nBidValue = std::min(m_nBidValue + GetBidStep(), kMaxBid);
  if (!m_pBidBox) return;
  RestoreBidBoxRect(GetBidValueRect());
  if (m_pBidDigits) m_pBidDigits->SetValue(m_nBidValue);
}

void CCardTableView::LowerBid() {
  // The value stops at kMinBid, however often the button is clicked.
  m_nBidValue = std::max(m_nBidValue - GetBidStep(), kMinBid);
  if (!m_pBidBox) return;
  RestoreBidBoxRect(GetBidValueRect());
  if (m_pBidDigits) m_pBidDigits->SetValue(m_nBidValue);
}

void CCardTableView::OnBidConfirm() {
  if (GetApp().IsLookOn()) return;
  // OnBid can leave a proposal above kMaxBid, so the value is brought into range, and the digits
  // with it, before it is checked and sent.
  m_nBidValue = std::clamp(m_nBidValue, kMinBid, kMaxBid);
  if (m_pBidDigits) m_pBidDigits->SetValue(m_nBidValue);
  // The floor itself is refused too. This check and the next show a message and send nothing,
  // leaving the buttons as they were.
  if (m_nBidValue <= kBidFloor) {
    char text[96];
    std::snprintf(text, sizeof text, bidding_names::kBidTooLow, kBidFloor);
    ShowBidMessage(text);
    return;
  }
  // With a step of 10, a value of 85 is refused and 90 goes through.
  if (m_nBidValue % GetBidStep() != 0) {
    ShowBidMessage(bidding_names::kBidNotStep);
    return;
  }
  // Wipes the message of an earlier refused try.
  RestoreBidBoxRect(GetBidMessageRect());
  // A refused or failed bid leaves the turn with the own chair.
  if (SendBid(0, m_nBidValue) == kBidAccepted)
    DisableBidButtons();
  else
    EnableBidButtons();
}

// A pass is sent as flag 1 with value 0, and the proposed score is kept. As with a bid, anything
// but acceptance leaves the buttons usable for another try.
void CCardTableView::PassBid() {
  if (GetApp().IsLookOn()) return;
  if (SendBid(1, 0) == kBidAccepted)
    DisableBidButtons();
  else
    EnableBidButtons();
}

// ---- requests -----------------------------------------------------------------------------------

std::int32_t CCardTableView::SendBid(std::int32_t passFlag, std::int32_t value) {
  CardBidRequests* requests = GetApp().GetBidRequests();
  // A host without a request channel looks like a missing reply, so the callers enable the buttons
  // again.
  if (!requests) return kBidNoReply;
  // The braces zero the record, so a field not set below goes out as 0.
  BidRequest bid{};
  bid.head = OwnHead(GetApp());
  bid.nPass = passFlag;
  bid.nValue = value;
  return requests->SendBid(bid);
}

// Sends a call only for a card of the current trump rank in suits 0 to 3; anything else is dropped
// silently. Suit and rank are derived from the card, so the three fields of the record always
// agree.
void CCardTableView::SendTrumpCall(std::int32_t card, std::int32_t count, std::int32_t suitCard) {
  if (GetApp().IsLookOn() || GetApp().IsEndedByLeave()) return;
  if (card < 0) return;
  const std::int32_t suit = CardSuit(card, 0), rank = CardRank(card, 0);
  if (suit >= 4 || rank != GetApp().GetTrumpRank()) return;
  CardBidRequests* requests = GetApp().GetBidRequests();
  if (!requests) return;
  CallRequest call{};
  call.head = OwnHead(GetApp());
  call.nCard = card;
  call.nSuit = suit;
  call.nRank = rank;
  call.nCount = count;
  call.nSecondCard = suitCard;
  requests->SendTrumpCall(call);
}

// ---- trump decision -----------------------------------------------------------------------------

void CCardTableView::OnTrumpDecided(const void* record, std::int32_t length) {
  TrumpDecidedFields decided;
  if (!ReadTrumpDecided(record, length, decided)) {
    KslLog("trump decision of %d bytes is too short; ignored", length);
    return;
  }
  const std::int32_t banker = decided.banker, caller = decided.caller, card = decided.card;
  const std::int32_t chairs = GetApp().GetChairCount();
  if (banker < 0 || banker >= chairs) {
    KslLog("trump decision names banker chair %d of a table of %d chairs; ignored", banker, chairs);
    return;
  }
  // Cards raised while trying out a suit are lowered before the hand is sorted under the trump
  // that was decided.
  LowerAllCards();
  ShowBankerTeam();
  ShowBaseInfo();
  SortOwnHandUnderTrump(card);

  // A caller of -1 means that the table chose the trump, and the chat line names the system
  // instead of a player.
  if (caller == -1) {
    char line[128];
    std::snprintf(line, sizeof line, bidding_names::kCallerLine, bidding_names::kSystemCaller);
    AppendChatText(line);
  } else if (caller >= 0 && caller < chairs) {
    const std::string name = QuotedChairName(caller);
    // The quoted name can have any length, so the buffer is sized from it. The format's own length
    // is enough for the rest, as its %s is replaced; the resize then cuts the line to what was
    // written.
    std::string line(std::strlen(bidding_names::kCallerLine) + name.size(), '\0');
    line.resize(static_cast<std::size_t>(
        std::snprintf(line.data(), line.size() + 1, bidding_names::kCallerLine, name.c_str())));
    AppendChatText(line.c_str());
  } else {
    // A wrong caller costs only the chat line, unlike a wrong banker, which drops the whole
    // notice.
    KslLog("trump decision names caller chair %d of a table of %d chairs; no caller line", caller, chairs);
  }

  // Only the banker's own view shows the bottom cards, and only when there is a play record to
  // take them from.
  if (banker == GetApp().GetChairNO())
    if (auto* bottom = static_cast<std::int32_t*>(GetPlayRecord())) ShowBottomCards(bottom, GetBottomCardCount());
  if (m_pClock) {
    m_pClock->Show();
    m_pClock->NotifyChanged();
  }
  SetCurrentChair(banker, GetApp().GetTrumpDecidedSeconds());
  AfterTrumpDecided();
  // The next phase starts by an event this view sends itself after a wait; a phase event of 0
  // starts none.
  if (const EventType phase = GetPhaseEvent()) {
    const EventRecord next = MakeEvent(GetId(), phase, 0, 0);
    StartWaitEffect(kTrumpDecidedWaitMs, &next);
  }
}

// ---- banker marks -------------------------------------------------------------------------------

std::int32_t CCardTableView::BankerForMarks() const {
  // In solo mode the chair at seat 0 counts as banker, whatever the game data says. Otherwise -1
  // means that no banker can be named.
  if (GetApp().IsSoloMode()) return GetChairAtSeat(0);
  CGameDataBase* data = GetApp().GetGameData();
  return data ? data->GetBankerChair() : -1;
}

void CCardTableView::ShowBankerMarks() {
  if (m_pBidBox) {
    m_pBidBox->Hide();
    m_pBidBox->NotifyChanged();
  }
  // With a banker of -1 no chair matches, so each board found is told 0.
  const std::int32_t banker = BankerForMarks();
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowBanker(chair == banker ? 1 : 0);
}

void CCardTableView::ShowBankerTeam() {
  if (GetApp().IsLookOn()) return;
  // Under this rule no partner is marked; the banker's own view just closes its call box and
  // releases the suit buttons.
  if (GetApp().GetRuleWord() & CardTableHost::kRuleOneAgainstThree) {
    CGameDataBase* data = GetApp().GetGameData();
    if (data && data->GetBankerChair() == GetApp().GetChairNO()) {
      ReleaseCallButtons();
      if (m_pTrumpCallBox) {
        m_pTrumpCallBox->Hide();
        m_pTrumpCallBox->NotifyChanged();
      }
    }
    return;
  }
  if (m_pTrumpDecideBox) {
    m_pTrumpDecideBox->Hide();
    m_pTrumpDecideBox->NotifyChanged();
  }
  const std::int32_t banker = BankerForMarks();
  if (banker < 0 || m_nPlayerCount <= 0) return;
  // The partner sits two chairs on, wrapping round the table: with four players, banker 3 has
  // partner 1.
  const std::int32_t partner = (banker + 2) % m_nPlayerCount;
  // Only the boards of banker and partner are touched; the others keep the mark they have.
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    CPlayerBoard* board = BoardOfChair(chair);
    if (!board) continue;
    if (chair == banker)
      board->ShowBanker(1);
    else if (chair == partner)
      board->ShowBanker(0);
  }
}

// ---- call box -----------------------------------------------------------------------------------

void CCardTableView::SelectTrumpSuit(std::int32_t suit) {
  if (suit < 0 || suit > 3) return;
  // Undoes the former pick before the new one is shown: cards down, buttons released.
  LowerAllCards();
  ReleaseCallButtons();
  // Kept for ConfirmTrumpCall; nothing is sent yet.
  m_nCallSuit = suit;
  SortOwnHandUnderTrump(MakeTrumpCard(suit));
  RaiseCallCards(suit);
}

namespace {
// Call box buttons by suit: spades, hearts, clubs, diamonds.
constexpr std::int32_t kSuitOfButton[4] = {3, 2, 1, 0};
}  // namespace

// The buttons run opposite to the suit numbers, so button 0, spades, gives suit 3. The index is
// not checked here; the four handlers below pass 0 to 3.
void CCardTableView::PickSuitButton(std::int32_t button) {
  SelectTrumpSuit(kSuitOfButton[button]);
  // Must follow SelectTrumpSuit, which releases all suit buttons and would undo the push.
  if (m_apSuitBtns[button]) m_apSuitBtns[button]->SetPushed(1);
}

void CCardTableView::OnPickSpades() { PickSuitButton(0); }
void CCardTableView::OnPickHearts() { PickSuitButton(1); }
void CCardTableView::OnPickClubs() { PickSuitButton(2); }
void CCardTableView::OnPickDiamonds() { PickSuitButton(3); }

void CCardTableView::ConfirmTrumpCall() {
  if (GetApp().IsLookOn()) return;
  // Without a valid pick the call is made in spades, suit 3.
  if (m_nCallSuit < 0 || m_nCallSuit > 3) m_nCallSuit = 3;
  SendTrumpCall(MakeTrumpCard(m_nCallSuit), 1, -1);
}

// Shows how the hand would look under the suit, like SelectTrumpSuit, but leaves m_nCallSuit
// alone, so a later ConfirmTrumpCall does not use this suit.
void CCardTableView::ShowTrumpCall(std::int32_t suit) {
  if (suit < 0 || suit > 3 || GetApp().IsLookOn()) return;
  LowerAllCards();
  ReleaseSuitButtons();
  SortOwnHandUnderTrump(MakeTrumpCard(suit));
  RaiseCallCards(suit);
}

// The card layer makes no buttons of this second set; a derived view that
// makes them pushes them in its own handlers.
void CCardTableView::OnCallSpades() { ShowTrumpCall(3); }
void CCardTableView::OnCallHearts() { ShowTrumpCall(2); }
void CCardTableView::OnCallClubs() { ShowTrumpCall(1); }
void CCardTableView::OnCallDiamonds() { ShowTrumpCall(0); }

// Works on the call box's buttons, m_apSuitBtns, despite the likeness to the name of the next
// method.
void CCardTableView::ReleaseCallButtons() {
  for (Button* button : m_apSuitBtns)
    if (button) button->SetPushed(0);
}

// Works on the second set, m_apDecideBtns, not on m_apSuitBtns.
void CCardTableView::ReleaseSuitButtons() {
  for (Button* button : m_apDecideBtns)
    if (button) button->SetPushed(0);
}
