// The table view between the fixed trump and the first trick: the bottom
// taken into the banker's hand, the bury phase with its darkened cards and
// its check, the bury request and the buried bottom, the bottom pick of the
// show chair, the start of the throw phase, the reset of the phase controls
// and the banker and partner marks.
//
// The bury and pick rules are the rules engine's (rules/pemk_messages.h):
// the server stand-in judges the same requests with them.
//
// Sections: helpers / phase notices / bottom into the hand and the bury /
// the bottom pick / controls and marks.
#include <algorithm>
#include <cstring>

#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "platform/framework_utils.h"
#include "rules/pemk_messages.h"

namespace {

constexpr const char* kSetBottomSound = "Snd_SetBottom";
constexpr const char* kHitCardSound = "Snd_HitCard";
// The first pool slot of the four bottom objects and the hand index a
// non-banker gives them.
constexpr std::int32_t kBottomSlot = CPeMkTableView::kTableCards - CPeMkTableView::kBottomCards;
constexpr std::int32_t kHandStride = 26;

// The banker and show chair come from the table record and may name no chair; this is tested
// before they are used for a partner or a hand search.
bool IsChair(std::int32_t chair) { return chair >= 0 && chair < CPeMkTableView::kChairs; }

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

void CPeMkTableView::LayInBottom(CCardGroup* card, std::int32_t id, std::int32_t slot) {
  // Chair and seat go to -1 and the place leaves CP_HAND, so MarkHand and ReleaseHand pass the
  // object over from now on. An id that is not valid is stored as -1, the mark of an unknown card.
  card->m_nCardId = IsValidCardId(id) ? id : -1;
  card->m_nPlace = CP_BOTTOM;
  card->m_nChair = -1;
  card->m_nSeat = -1;
  card->m_nRowCount = kBottomCards;
  card->m_nIndex = slot;
  card->m_bFaceUp = 1;
  card->m_bRaised = 0;
  card->UpdateDisplay();
}

// Null for an index outside the pool, an empty slot or an object of another card class; the loops
// over the pool skip it.
CPeMkCardGroup* CPeMkTableView::GameCard(std::int32_t i) const {
  if (i < 0 || i >= kTableCards) return nullptr;
  return dynamic_cast<CPeMkCardGroup*>(m_pCards[i]);
}

// An onlooker is never the banker here, even when the chair watched is the banker's. The bury
// controls and the request both depend on this.
bool CPeMkTableView::IsOwnBanker() const {
  const CPeMkGameData* data = GetGameData();
  return data && !GetApp().IsLookOn() && data->GetTableData().play.nFirstChair == GetApp().GetChairNO();
}

std::int32_t CPeMkTableView::LevelRank() const {
  const CPeMkGameData* data = GetGameData();
  return data ? data->GetLevelRank() : -1;
}

std::int32_t CPeMkTableView::TrumpSuitOfTable() const {
  const CPeMkGameData* data = GetGameData();
  return data ? data->GetTrumpSuit() : -1;
}

// Must run before ArrangeHandTrumpFirst, which is to order the hand by this suit. A shown value
// outside 0 to PEMK_JOKER_SUIT - 1 leaves the trump suit as it was.
void CPeMkTableView::TakeShownSuitAsTrump() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  // The decided show's record names the trump suit (its second word).
  PlayData& play = data->GetTableData().play;
  const std::int32_t shownSuit = play.lastThrow.nCard;
  if (shownSuit >= 0 && shownSuit < PEMK_JOKER_SUIT) play.nTrumpSuit = shownSuit;
}

// `out` needs room for `max` ids. The full selection is read into a local list first, and what
// exceeds `max` is dropped, so the result is the number copied and not always the number raised.
std::int32_t CPeMkTableView::RaisedIds(std::int32_t* out, std::int32_t max) const {
  std::int32_t all[kMaxCards];
  const std::int32_t n = std::min(GetRaisedCards(all), max);
  std::copy(all, all + n, out);
  return n;
}

// Lights the hand cards that `light` accepts and darkens the rest. `light` is asked only about
// valid ids, so it may use the id without a check; an unknown card is dark. Dark cards are made
// clickable too: darkness is a hint, and the selection checks decide what may be sent.
void CPeMkTableView::MarkHand(std::int32_t chair, const std::function<bool(std::int32_t id)>& light) {
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CPeMkCardGroup* card = GameCard(i);
    if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
    card->SetClickable(true);
    card->m_bDark = IsValidCardId(card->m_nCardId) && light(card->m_nCardId) ? 0 : 1;
    card->UpdateDisplay();
  }
}

// Undoes MarkHand and also lowers the raised cards, so that no selection from the ended phase is
// carried into the next one.
void CPeMkTableView::ReleaseHand(std::int32_t chair) {
  for (std::int32_t i = 0; i < kTableCards; ++i) {
    CPeMkCardGroup* card = GameCard(i);
    if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
    card->SetClickable(false);
    card->m_bDark = 0;
    card->m_bRaised = 0;
    card->UpdateDisplay();
  }
}

// ---- phase notices ------------------------------------------------------------------------------

void CPeMkTableView::OnCallPhase() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  // The status goes in before the tip is shown, since the tip is chosen from it. The clock is set
  // on the client's own chair, not on one common chair as in the bury and pick phases.
  data->SetTableStatus(PEMK_STATUS_CALLING);
  ShowStatusTip();
  StartTick();
  SetCurrentChair(GetApp().GetChairNO(), data->GetCallTrumpSeconds());
}

void CPeMkTableView::OnBuryPhase() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  // Hiding comes first because it also hides m_pBtnMaiDi, which the banker's branch shows again.
  // The status must be set before UpdateActionButtons, which picks its branch by the status bits.
  HideActionControls();
  data->SetTableStatus(PEMK_STATUS_BURYING);
  if (IsOwnBanker()) {
    if (m_pBtnMaiDi) {
      // Starts disabled; UpdateActionButtons enables it once the raised cards form a complete
      // bury.
      m_pBtnMaiDi->EnableInput(0);
      ShowObject(m_pBtnMaiDi, true);
    }
    MarkBuryableCards();
    UpdateActionButtons();
  } else {
    ShowStatusTip();
  }
  SetCurrentChair(data->GetBankerChair(), data->GetBottomSeconds());
}

void CPeMkTableView::OnThrowPhase() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  ShowObject(m_pClock, false);
  EndBottomView();
  data->SetTableStatus(PEMK_STATUS_THROWING);
  ShowBaseInfo();
  // The queue is held before the wait begins, so throws that arrive during the wait are not played
  // ahead of kPlayStartEvent.
  HoldThrowsUntilPlayStarts();
  const EventRecord start = MakeEvent(GetId(), kPlayStartEvent, 0, 0);
  StartWaitEffect(kPlayStartWaitMs, &start);
}

// ---- bottom into the hand and the bury ------------------------------------------------------------

void CPeMkTableView::MarkBuryableCards() {
  if (!IsOwnBanker()) return;
  const std::int32_t level = LevelRank();
  // A hand that holds fewer than four cards the rule lets go may bury any.
  std::int32_t hand[kMaxCards];
  const std::int32_t n = GetHandCards(hand);
  // With only three cards the rule lets go, 3 < 4 makes `free` true and the whole hand is lit;
  // with four or more, only those cards are.
  const bool free = PeMkCountBuryable(hand, n, level) < kBottomCards;
  MarkHand(GetApp().GetChairNO(), [&](std::int32_t id) { return free || PeMkMayBury(id, level); });
}

std::int32_t CPeMkTableView::IsBottomSelectionComplete() const {
  std::int32_t raised[kHandLimit];
  const std::int32_t n = RaisedIds(raised, kHandLimit);
  // The count must match exactly. The rule then gets the whole hand beside the selection, because
  // what may be buried depends on what else the hand holds. Both the button and SendBury rely on
  // this answer.
  if (n != GetBottomCardCount()) return 0;
  std::int32_t hand[kMaxCards];
  const std::int32_t count = GetHandCards(hand);
  return PeMkMayBuryFrom(hand, count, raised, n, LevelRank()) ? 1 : 0;
}

// Moves the last four pool objects into the banker's hand. At the banker's own chair they get
// their ids from the table record; elsewhere they become unknown, face-down cards. The hands are
// laid out again only after all four have moved, then trump is fixed and the own hand is sorted.
void CPeMkTableView::TakeBottomIntoHand() {
  PlaySound(kSetBottomSound, 1, nullptr);
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  const TableData& table = data->GetTableData();
  const std::int32_t banker = table.play.nFirstChair;
  const std::int32_t own = GetApp().GetChairNO();
  const bool onlooker = GetApp().IsLookOn();
  for (std::int32_t k = 0; k < kBottomCards; ++k) {
    CPeMkCardGroup* card = GameCard(kBottomSlot + k);
    if (!card) continue;
    card->m_nPlace = CP_HAND;
    if (own == banker) {
      card->m_nChair = own;
      card->m_nSeat = 0;
      card->m_nIndex = kBottomSlot + k;
      const CardId id = table.play.nBottomCards[k];
      // An onlooker at the banker's chair takes this branch too but must not see the cards, so
      // they stay face down with id -1.
      const bool known = !onlooker && IsValidCardId(id);
      card->m_bFaceUp = known ? 1 : 0;
      card->m_nCardId = known ? id : -1;
      // Marks the cards that came from the bottom until ShowBuriedBottom clears the marks.
      card->m_bMarked = known ? 1 : 0;
      card->UpdateDisplay();
    } else {
      card->m_nChair = banker;
      card->m_nSeat = GetSeat(banker);
      // The four objects get the indexes 26 to 29, behind a dealt hand at 0 to 25.
      card->m_nIndex = kHandStride + k;
      card->m_bFaceUp = card->m_bLifted = card->m_bMarked = 0;
      card->m_nCardId = -1;
    }
  }
  for (std::int32_t chair = 0; chair < kChairs; ++chair) RelayoutHand(chair);
  // The trump is fixed: the hand is ordered by it from now on.
  TakeShownSuitAsTrump();
  ArrangeHandTrumpFirst();
  UpdateShapeButtons();
  const EventRecord next = MakeEvent(GetId(), kBuryPhaseEvent, 0, 0);
  StartWaitEffect(kBuryPhaseWaitMs, &next);
}

// Only asks: the hand and the table record stay unchanged here, and the cards move when
// OnBottomBuried gets the notice. The list is filled with -1 first, so a place without a raised
// card goes out as -1.
void CPeMkTableView::SendBury() {
  if (!IsOwnBanker() || !IsBottomSelectionComplete()) return;
  std::int32_t ids[kHandLimit];
  std::fill(std::begin(ids), std::end(ids), -1);
  RaisedIds(ids, kHandLimit);
  BuryMessage bury{GetApp().GetChairNO(), {ids[0], ids[1], ids[2], ids[3]}};
  SendGameMessage(static_cast<std::int32_t>(GM_BURY), sizeof bury, &bury, 0);
}

void CPeMkTableView::OnBottomBuried(const void* record, std::int32_t length) {
  CPeMkGameData* data = GetGameData();
  // A shorter record is dropped before the copy could read past its end; a longer one is accepted
  // and its tail ignored.
  if (!record || length < static_cast<std::int32_t>(sizeof(BuryMessage)) || !data) return;
  BuryMessage buried;
  std::memcpy(&buried, record, sizeof buried);
  HideActionControls();
  // Stored before ShowBuriedBottom, which takes the ids from the table record and not from the
  // message.
  std::copy(std::begin(buried.anCards), std::end(buried.anCards), data->GetTableData().play.nBottomCards);
  PlaySound(kSetBottomSound, 1, nullptr);
  ShowBuriedBottom();
  if (!GetApp().IsLookOn()) {
    const EventRecord shown = MakeEvent(GetId(), kBuryShownEvent, 0, 0);
    StartWaitEffect(kBuryShownWaitMs, &shown);
  }
  data->SetTableStatus(PEMK_STATUS_BURIED);
  ShowObject(m_pClock, false);
}

void CPeMkTableView::ShowBuriedBottom() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  TableData& table = data->GetTableData();
  const std::int32_t banker = table.play.nFirstChair;
  if (GetApp().GetChairNO() == banker) {
    for (std::int32_t i = 0; i < kTableCards; ++i) {
      CPeMkCardGroup* card = GameCard(i);
      if (!card || card->m_nChair != banker) continue;
      card->m_bMarked = 0;
      card->UpdateDisplay();
    }
  }
  for (std::int32_t k = 0; k < kBottomCards; ++k) {
    const CardId id = table.play.nBottomCards[k];
    CCardGroup* card = FindCardObject(banker, id);
    if (!card) continue;
    // Laying a card in the bottom takes it off the banker's chair, so this loop has to end before
    // ReleaseHand and the new layout, or the buried cards would still count as hand cards.
    LayInBottom(card, id, k);
  }
  TakeShownSuitAsTrump();
  ReleaseHand(banker);
  for (std::int32_t chair = 0; chair < kChairs; ++chair) RelayoutHand(chair);
  ArrangeHandTrumpFirst();
  UpdateShapeButtons();
}

// ---- the bottom pick ------------------------------------------------------------------------------

void CPeMkTableView::OnPickPhase() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  data->SetTableStatus(PEMK_STATUS_PICKING);
  ShowObject(m_pClock, true);
  SetCurrentChair(data->GetShowChair(), data->GetTableData().play.nBottomCheckTime);
  // Hides both pick buttons as well, so it has to come before the show chair's branch, which shows
  // them again.
  HideActionControls();
  ShowBaseInfo();
  MarkPickableCards();
  if (!GetApp().IsLookOn() && GetApp().GetChairNO() == data->GetShowChair()) {
    ShowObject(m_pButtonBj, true);
    if (m_pButtonJd) {
      m_pButtonJd->EnableInput(0);
      ShowObject(m_pButtonJd, true);
    }
  } else {
    ShowStatusTip();
  }
}

// Works in two passes: it notes the ranks of the trump cards in the bottom, then lights the hand
// cards of other suits with one of those ranks. If the only trump in the bottom has rank 4, the
// rank 4 cards outside trump light up. The answer changes with the bottom, so OnBottomPicked calls
// this again after each exchange.
void CPeMkTableView::MarkPickableCards() {
  const CPeMkGameData* data = GetGameData();
  const std::int32_t own = GetApp().GetChairNO();
  if (!data || GetApp().IsLookOn() || own != data->GetShowChair()) return;
  const std::int32_t trump = data->GetTrumpSuit();
  const CardId* bottom = data->GetTableData().play.nBottomCards;
  bool rankInBottom[16] = {};
  for (std::int32_t k = 0; k < kBottomCards; ++k)
    if (IsValidCardId(bottom[k]) && PeMkCardSuit(bottom[k], 0) == trump) rankInBottom[PeMkCardRank(bottom[k], 0)] = true;
  MarkHand(own, [&](std::int32_t id) { return PeMkCardSuit(id, 0) != trump && rankInBottom[PeMkCardRank(id, 0)]; });
}

// Judges the cards only. Whether the player is the show chair and no onlooker is checked by the
// callers.
bool CPeMkTableView::CanPickSelected() const {
  const CPeMkGameData* data = GetGameData();
  if (!data) return false;
  std::int32_t raised[kHandLimit];
  const std::int32_t n = RaisedIds(raised, kHandLimit);
  return PeMkIsValidPick(raised, n, data->GetTableData().play.nBottomCards, data->GetTrumpSuit(), data->GetLevelRank());
}

void CPeMkTableView::SendPick() {
  const CPeMkGameData* data = GetGameData();
  const std::int32_t own = GetApp().GetChairNO();
  if (!data || GetApp().IsLookOn() || own != data->GetShowChair()) return;
  // The button's state stands for the rule check: UpdatePickUpButton enables it only when
  // CanPickSelected accepts the raised cards, so the rule is not asked again here.
  if (!m_pButtonJd || !m_pButtonJd->IsShown() || !m_pButtonJd->IsInputEnabled()) return;
  std::int32_t raised[kHandLimit];
  const std::int32_t n = RaisedIds(raised, kHandLimit);
  // The record has four places for given cards, so a larger count must not reach the copy below.
  if (n < 1 || n > kBottomCards) return;
  // The request names only the given cards; the taken ids stay -1 and are read from the notice in
  // OnBottomPicked.
  BottomPickRecord pick{own, n, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
  std::copy(raised, raised + n, pick.anGiven);
  SendGameMessage(static_cast<std::int32_t>(GM_PICK_BOTTOM), sizeof pick, &pick, 0);
}

// Exchanges each pair of the notice: the taken card goes from the bottom to the picker's hand, and
// the given card is laid in the place it left. The table record's bottom is updated along with the
// objects, and layout, sorting and marks follow once all pairs are done.
void CPeMkTableView::OnBottomPicked(const void* record, std::int32_t length) {
  CPeMkGameData* data = GetGameData();
  if (!record || length < static_cast<std::int32_t>(sizeof(BottomPickRecord)) || !data) return;
  BottomPickRecord pick;
  std::memcpy(&pick, record, sizeof pick);
  PlaySound(kHitCardSound, 1, nullptr);
  TableData& table = data->GetTableData();
  const std::int32_t picker = data->GetShowChair();
  const bool pickerSees = !GetApp().IsLookOn() && GetApp().GetChairNO() == picker;
  // The count comes from the message and indexes arrays of four, so it is bounded: 9 becomes 4 and
  // -2 becomes 0.
  const std::int32_t pairs = std::clamp(pick.nCount, 0, kBottomCards);
  for (std::int32_t i = 0; i < pairs; ++i) {
    const CardId taken = pick.anTaken[i], given = pick.anGiven[i];
    if (!IsValidCardId(taken) || !IsValidCardId(given)) continue;
    // The bottom object showing the taken card; a client that was not shown
    // the bottom takes one of its unknown bottom objects instead.
    CCardGroup* from = FindCardById(taken);
    // A card with this id that lies elsewhere must not be moved; dropping it lets the search below
    // look for an unknown bottom object.
    if (from && from->m_nPlace != CP_BOTTOM) from = nullptr;
    for (std::int32_t k = 0; !from && k < kTableCards; ++k)
      if (m_pCards[k] && m_pCards[k]->m_nPlace == CP_BOTTOM && m_pCards[k]->m_nCardId < 0) from = m_pCards[k];
    std::int32_t slot = 0;
    if (from) {
      // The index is read before the new layout can change it, so the given card lands in the same
      // bottom place. Without a bottom object the slot stays 0.
      slot = from->m_nIndex;
      from->m_nPlace = CP_HAND;
      from->m_nChair = picker;
      from->m_nSeat = GetSeat(picker);
      from->m_bFaceUp = pickerSees ? 1 : 0;
      // Only the picker's client learns the id of a card that was unknown; for the others it stays
      // unknown in the picker's hand.
      if (!IsValidCardId(from->m_nCardId) && pickerSees) from->m_nCardId = taken;
      from->UpdateDisplay();
    }
    if (CCardGroup* to = IsChair(picker) ? FindCardObject(picker, given) : nullptr) LayInBottom(to, given, slot);
    std::replace(std::begin(table.play.nBottomCards), std::end(table.play.nBottomCards), taken, given);
    // The line shows ids modulo 54, so ids 54 apart read the same: 60 is written as 6.
    AppendChatText(FormatText(kPickLineFormat, kPickLineColour, QuotedChairName(picker).c_str(), given % 54,
                              taken % 54)
                       .c_str());
  }
  for (std::int32_t chair = 0; chair < kChairs; ++chair) RelayoutHand(chair);
  ArrangeHandTrumpFirst();
  UpdateShapeButtons();
  MarkPickableCards();
  const EventRecord shown = MakeEvent(GetId(), kPickShownEvent, 0, 0);
  StartWaitEffect(kPickShownWaitMs, &shown);
}

void CPeMkTableView::OnPickEnd() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  ShowObject(m_pClock, false);
  HideActionControls();
  // Lowers and lightens the picker's hand before the throw phase, so that no card raised for the
  // exchange counts as selected for a throw.
  ReleaseHand(data->GetShowChair());
  EndBottomView();
  data->SetTableStatus(PEMK_STATUS_THROWING);
  HoldThrowsUntilPlayStarts();
  const EventRecord start = MakeEvent(GetId(), kPlayStartEvent, 0, 0);
  StartWaitEffect(kPlayStartWaitMs, &start);
}

// Makes the idle queue busy without giving it an event to run. The flag records that this view did
// so, which makes a second call harmless and tells ReleaseThrowsAtPlayStart that it has something
// to undo.
void CPeMkTableView::HoldThrowsUntilPlayStarts() {
  // Only an idle queue is held: a busy one already keeps the throws back.
  if (!m_pEventQueue || m_bThrowsHeldForPlayStart || m_pEventQueue->IsBusy()) return;
  m_pEventQueue->SetBusy();
  m_bThrowsHeldForPlayStart = true;
}

void CPeMkTableView::ReleaseThrowsAtPlayStart() {
  // If the queue was already busy when the hold was asked for, the flag is false and nothing
  // happens here, so the event then running is not cut short by an extra RunNext.
  if (!m_bThrowsHeldForPlayStart) return;
  // Cleared before RunNext, so a hold requested while the next event runs is not wiped out
  // afterwards.
  m_bThrowsHeldForPlayStart = false;
  if (m_pEventQueue) m_pEventQueue->RunNext();
}

// ---- controls and marks ---------------------------------------------------------------------------

void CPeMkTableView::HideActionControls() {
  ShowObject(m_pBtnMaiDi, false);
  ShowObject(m_pButtonBj, false);
  ShowObject(m_pButtonJd, false);
  ShowObject(m_pTrumpCallBox, false);
  if (m_pTrumpChoiceTip) {
    // A running effect could go on changing the tip after it is hidden, so it is stopped first.
    CancelObjectEffects(m_pTrumpChoiceTip->GetId());
    ShowObject(m_pTrumpChoiceTip, false);
  }
}

void CPeMkTableView::ShowBankerMarks() {
  // The banker is known: a bidding room's score-bidding box is done with.
  ShowObject(m_pBidBox, false);
  const CPeMkGameData* data = GetGameData();
  if (!data) return;
  const std::int32_t banker = data->GetTableData().play.nFirstChair;
  // The partner sits two chairs on: at a table of four, banker 3 gives (3 + 2) % 4 = 1. An unknown
  // banker gives -1, which matches no chair, so the boards reached below lose both marks.
  const std::int32_t partner = IsChair(banker) ? (banker + 2) % kChairs : -1;
  for (std::int32_t chair = 0; chair < kChairs; ++chair) {
    if (GetSeat(chair) >= m_nPlayerCount) continue;
    CPeMkPlayerBoard* board = GameBoardOfChair(chair);
    if (!board) continue;
    if (chair == banker) {
      board->ShowBanker(1);
    } else {
      board->ShowBanker(0);
      board->SetPartner(chair == partner ? 1 : 0);
    }
  }
}
