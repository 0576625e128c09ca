/*
 * Measures and reads throws of varying length, and sets records to their empty state. Reading and
 * CardsThrowWireSize share one size rule, the 112-byte header plus 4 bytes a card. Empty card
 * places are marked -1, as 0 is a valid card id.
 */
#include "rules/pemk_records.h"

#include <algorithm>
#include <cstring>

std::int32_t CardsThrowWireSize(const CardsThrow& record) {
  return CARDS_THROW_HEADER_SIZE + 4 * std::clamp(record.block.nCount, 0, THROW_CARDS);
}

std::int32_t ReadCardsThrow(const void* data, std::size_t size, CardsThrow* out) {
  if (!data || !out || size < CARDS_THROW_HEADER_SIZE) return 0;
  std::int32_t n = 0;
  std::memcpy(&n, static_cast<const char*>(data) + offsetof(CardsThrow, block.nCount), sizeof n);
  // The range check comes before the size is worked out, so 4 * n cannot overflow and the copy
  // below stays within the 368 bytes of the record.
  if (n < 1 || n > THROW_CARDS) return 0;
  if (size != static_cast<std::size_t>(CARDS_THROW_HEADER_SIZE + 4 * n)) return 0;
  CardsThrow record;
  // Three cards fill only 124 bytes; the places behind them are unset until the fill.
  std::memcpy(&record, data, size);
  std::fill(record.block.nCards + n, record.block.nCards + THROW_CARDS, -1);
  *out = record;
  return 1;
}

void ClearThrowRecord(CardListRecord* record) {
  if (!record) return;
  record->nChair = -1;
  record->nCard = -1;
  record->nShortCount = 0;
  record->nLongCount = 0;
  std::fill(std::begin(record->nShort), std::end(record->nShort), -1);
  std::fill(std::begin(record->nLong), std::end(record->nLong), -1);
}

void InitTableData(TableData* record) {
  if (!record) return;
  std::memset(record, 0, sizeof *record);
  std::fill(std::begin(record->play.nHand), std::end(record->play.nHand), -1);
  std::fill(std::begin(record->play.nBottomCards), std::end(record->play.nBottomCards), -1);
  BoutState& bout = record->bout;
  std::fill(std::begin(bout.nTrickOrder), std::end(bout.nTrickOrder), -1);
  // The record has eight throw blocks; the last four keep the zeros of the memset.
  for (std::int32_t t = 0; t < PEMK_CHAIR_SLOTS; ++t)
    std::fill(std::begin(bout.throws[t].nCards), std::end(bout.throws[t].nCards), -1);
  std::fill(std::begin(bout.nTrickPointCards), std::end(bout.nTrickPointCards), -1);
  std::fill(std::begin(bout.nDefenderPointCards), std::end(bout.nDefenderPointCards), -1);
  for (ChairState& chair : record->chairs) {
    chair.nOperateTime = 25;
    std::fill(std::begin(chair.nPointCards), std::end(chair.nPointCards), -1);
  }
}
