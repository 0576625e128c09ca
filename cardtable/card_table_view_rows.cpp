// The table view's card rows: the captured cards' rows, the bottom turned
// down, the trick on the table, and the end of a match round's wait.
//
// Sections: captured rows / bottom / trick / match wait.
#include <algorithm>

#include "cardtable/card_table_view.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "rules/card_functions.h"
#include "rules/game_data_base.h"

// ---- captured rows ------------------------------------------------------------------------------

std::int32_t CCardTableView::CardSortKey(std::int32_t card, std::int32_t trumpSuit, std::int32_t) const {
  // The third parameter goes unused, and the trump rank is read from the host on each call, so
  // keys taken before and after a change of trump must not be compared.
  return TrumpSortKey(card, trumpSuit, host_.GetTrumpRank());
}

// The clamp keeps a negative or too large count from running past m_pScoreCards and past the fixed
// arrays in SortScoreRow.
std::int32_t CCardTableView::ScoreRowSize() const { return std::clamp(GetScoreCardCount(), 0, kMaxScoreCards); }

// The slots form one pool shared by the chairs, and a card id of -1 marks a free one. The card
// takes the first free slot, then the chair's slots are renumbered: with two cards held, a third
// gives indexes 0, 1, 2 and a row count of 3. When no slot is free the card is left out and the
// numbering comes out as before. The place is not set here; SortScoreRow does that.
void CCardTableView::AddToScoreRow(std::int32_t chair, std::int32_t cardId) {
  const std::int32_t size = ScoreRowSize();
  std::int32_t held = 0;
  for (std::int32_t i = 0; i < size; ++i) {
    const CCardGroup* row = m_pScoreCards[i];
    if (row && row->m_nChair == chair && row->m_nCardId != -1) ++held;
  }
  for (std::int32_t i = 0; i < size; ++i) {
    CCardGroup* row = m_pScoreCards[i];
    if (!row || row->m_nCardId != -1) continue;
    row->m_nCardId = cardId;
    row->m_nChair = chair;
    row->m_nSeat = GetSeat(chair);
    ++held;
    break;
  }
  std::int32_t index = 0;
  for (std::int32_t i = 0; i < size; ++i) {
    CCardGroup* row = m_pScoreCards[i];
    if (!row || row->m_nChair != chair || row->m_nCardId == -1) continue;
    row->m_nIndex = index++;
    row->m_nRowCount = held;
  }
}

// Setting the id to -1 is what frees a slot for AddToScoreRow. UpdateDisplay comes after the
// fields so that it works on the emptied state.
void CCardTableView::ResetScoreRow() {
  for (std::int32_t i = 0; i < ScoreRowSize(); ++i) {
    CCardGroup* row = m_pScoreCards[i];
    if (!row) continue;
    row->m_nCardId = -1;
    row->m_nChair = -1;
    row->m_nSeat = -1;
    row->m_nIndex = -1;
    row->m_nRowCount = 0;
    row->m_nPlace = CP_NONE;
    row->m_bInTempView = 0;
    row->UpdateDisplay();
  }
}

// Cards are added to those the chair already has, with no check for duplicates. An id of -1 is a
// hole to step over, not the end of the list.
void CCardTableView::FillScoreRow(std::int32_t chair, const std::int32_t* ids, std::int32_t count) {
  if (!ids) return;
  for (std::int32_t i = 0; i < count; ++i)
    if (ids[i] != -1) AddToScoreRow(chair, ids[i]);
}

// The card objects keep their slots and the ids are dealt out anew among them. Slots whose cards
// have keys 5, 9, 7 end up with the cards of keys 9, 7, 5 and indexes 0, 1, 2. Both walks must use
// the same filter, or ids would land in another chair's slots.
void CCardTableView::SortScoreRow(std::int32_t chair) {
  const std::int32_t size = ScoreRowSize();
  CardId ids[kMaxScoreCards];
  std::int32_t keys[kMaxScoreCards];
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < size; ++i) {
    const CCardGroup* row = m_pScoreCards[i];
    if (!row || row->m_nChair != chair || row->m_nCardId == -1) continue;
    ids[n] = row->m_nCardId;
    keys[n] = CardSortKey(row->m_nCardId, host_.GetTrumpSuit(), 1);
    ++n;
  }
  SortCardsByKeyDesc(ids, keys, n);
  std::int32_t k = 0;
  for (std::int32_t i = 0; i < size && k < n; ++i) {
    CCardGroup* row = m_pScoreCards[i];
    if (!row || row->m_nChair != chair || row->m_nCardId == -1) continue;
    row->m_nCardId = ids[k];
    row->m_nIndex = k;
    row->m_nRowCount = n;
    row->m_nPlace = CP_SCORE_VIEW;
    ++k;
  }
}

// ---- bottom --------------------------------------------------------------------------------------

void CCardTableView::TurnBottomFaceDown() {
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nPlace != CP_BOTTOM) continue;
    card->m_bFaceUp = 0;
    card->UpdateDisplay();
  }
}

// ---- trick --------------------------------------------------------------------------------------

void CCardTableView::ClearTrick(std::int32_t chair) {
  for (CCardGroup* card : m_pCards) {
    // A chair of -1 matches the trick cards of all chairs.
    if (!card || card->m_nPlace != CP_TRICK || (chair != -1 && card->m_nChair != chair)) continue;
    card->m_nPlace = CP_NONE;
    card->UpdateDisplay();
  }
  const auto clearMarks = [this](std::int32_t c) {
    if (CPlayerBoard* board = BoardOfChair(c)) {
      board->HideStateAnimation();
      board->HideReady();
    }
  };
  if (chair != -1) {
    clearMarks(chair);
    return;
  }
  for (std::int32_t c = 0; c < m_nPlayerCount; ++c) clearMarks(c);
}

void CCardTableView::HideThrowButtons() {
  for (Button* button : {m_pBtnThrow, m_pBtnRemind}) {
    if (!button) continue;
    button->Hide();
    button->NotifyChanged();
  }
}

// ---- match wait ---------------------------------------------------------------------------------

void CCardTableView::OnMatchWaitOver() {
  CGameDataBase* data = host_.GetGameData();
  // While a game is in play, nothing is touched: the queue does not advance and the table stays as
  // it is. Without game data the rest still runs, apart from the data's own reset.
  if (data && (data->GetTableStatus() & TS_PLAYING_GAME)) return;
  if (EventQueueRunner* queue = GetEventQueue()) queue->RunNext();
  if (data) data->InitTableData();
  ClearTable();
  host_.UpdateScoreBar();
  if (host_.GetMatchDataFlag() == 0) {
    // Every board but the own one: its player is taken again at the next table.
    const std::int32_t own = host_.GetChairNO();
    for (std::int32_t chair = 0; chair < host_.GetChairCount(); ++chair)
      if (chair != own)
        if (CPlayerBoard* board = BoardOfChair(chair)) board->Reset();
  }
  // The message goes out last, when the local table has already been cleared.
  if (host_.IsMatch()) host_.SendMatchWaitOver();
}
