// CPeMkScoreBar: the side panel's "ScoreBar". It shows the scoring cards
// (fives, tens and kings) captured in the current round, four rows by suit,
// six places a row, and two totals beneath: the points captured ("抓分") and
// the points still in play ("余分").
//
// A slot goes free -> reserved (AddCard: a copy of the card is flying to
// it) -> shown (ShowCard when the copy lands, or SetCards at once). Only
// shown cards are drawn and counted. A card that is no scoring card of the
// four suits (a joker, a card without points, an id outside the deck) has
// no row: it is never reserved, shown or counted.
//
// The side panel sizes and places the bar and then calls Layout; the table
// view fills it. The remaining points are read from the table record the
// bar is given (SetTableRecord).
//
// Sections: slots / drawing / totals.
#pragma once

#include <array>
#include <cstdint>

#include "panels/score_bar_base.h"
#include "port/rect.h"
#include "rules/pemk_records.h"

class CanvasObject;
class ImageNumber;

constexpr std::int32_t SCORE_BAR_ROWS = 4;
constexpr std::int32_t SCORE_BAR_COLUMNS = 6;
constexpr std::int32_t SCORE_BAR_SLOTS = SCORE_BAR_ROWS * SCORE_BAR_COLUMNS;
// The points of the whole round: the scoring cards of two decks.
constexpr std::int32_t SCORE_BAR_ROUND_POINTS = 200;

// One place of the bar; x and y are its top-left corner on the canvas.
struct ScoreBarSlot {
  std::int32_t nCardID = -1;  // -1: free
  std::int32_t bReserved = 0;
  std::int32_t bShown = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
static_assert(sizeof(ScoreBarSlot) == 20);

// The bar's row of a card (3 minus its suit); -1 for a card that is no
// scoring card of the four suits.
std::int32_t ScoreBarRow(CardId card);

class CPeMkScoreBar : public CScoreBarBase {
 public:
  CPeMkScoreBar() = default;
  ~CPeMkScoreBar() override = default;

  void OnCreated() override;
  void Layout() override;

  // ---- slots ----
  virtual void DrawBackground();
  virtual void LayoutSlots();
  // Frees every slot, adds the cards in order and shows the first `count`
  // of the slots holding a card; then redraws.
  virtual void SetCards(const CardId* cards, std::int32_t count);
  virtual void DrawCards();
  // The first slot of the card's row not reserved, its corner written to
  // `at`; -1 when the row is full or the card has no row.
  virtual std::int32_t FindSlot(CardId card, port::Point* at);
  // Reserves FindSlot's slot for the card: 1, or 0 when there is none.
  virtual std::int32_t AddCard(CardId card, port::Point* at);
  // The first reserved slot holding the card is shown and the bar redrawn;
  // nothing when there is none or no canvas.
  virtual void ShowCard(CardId card);
  // The points of the shown cards, 999 at most.
  virtual std::int32_t GetCapturedPoints() const;
  virtual void DrawTotals();
  // No cards; the totals 0 captured and 200 remaining.
  virtual void ResetScores();

  // The table record the remaining points are read from (none: nothing
  // captured). Not owned.
  void SetTableRecord(const TableData* table) { m_pTable = table; }

  const ScoreBarSlot& Slot(std::int32_t index) const { return m_aCards[static_cast<std::size_t>(index)]; }
  std::int32_t GetCardCount() const { return m_nCardCount; }
  CanvasObject* GetCanvas() const { return m_pCanvas; }
  ImageNumber* GetCapturedNumber() const { return m_pNumCaptured; }
  ImageNumber* GetRemainingNumber() const { return m_pNumRemaining; }
  // The points the table record says are still in play.
  std::int32_t RemainingPoints() const;

 private:
  void Redraw();
  // The face image set that fits the width of the table area.
  const char* FaceImageName() const;
  std::int32_t BarWidth() const { return static_cast<std::int32_t>(GetWidth()); }
  std::int32_t BarHeight() const { return static_cast<std::int32_t>(GetHeight()); }

  CanvasObject* m_pCanvas = nullptr;
  std::array<ScoreBarSlot, SCORE_BAR_SLOTS> m_aCards{};
  std::int32_t m_nCardCount = 0;
  ImageNumber* m_pNumCaptured = nullptr;
  ImageNumber* m_pNumRemaining = nullptr;
  const TableData* m_pTable = nullptr;
};
