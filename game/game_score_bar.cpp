/*
 * Keeps a grid of captured scoring cards and paints it, with two totals, onto one canvas. Cards
 * enter through AddCard or SetCards, which let ScoreBarRow and FindSlot pick a place; drawing and
 * the captured sum then read the same slot array. Layout computes the slot corners and must run
 * before cards are drawn where they belong, while later changes go through Redraw, which reuses
 * those corners. The remaining total comes from the table record instead of the slots, so the two
 * totals can change independently.
 */
#include "game/game_score_bar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "rules/card_functions.h"
#include "rules/pemk_cards.h"

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kTotalsStrip = 0x145A2D;  // dark green
constexpr std::int32_t kPointsCap = 999;

ImageInfo ImageOf(Widget& widget, const char* name, std::int32_t frame = 0) {
  ImageInfo info;
  widget.GetImageInfo(&info, name, frame);
  return info;
}

}  // namespace

// Suit 3 gives the top row 0 and suit 0 the bottom row 3. The id is checked first, so CardSuit and
// CardPoints are not asked about an invalid one.
std::int32_t ScoreBarRow(CardId card) {
  if (!IsValidCardId(card)) return -1;
  const std::int32_t suit = CardSuit(card, 0);
  if (suit < 0 || suit >= SCORE_BAR_ROWS || CardPoints(card, 0) <= 0) return -1;
  return SCORE_BAR_ROWS - 1 - suit;
}

// ---- creation and layout ------------------------------------------------------------------------

void CPeMkScoreBar::OnCreated() {
  SetName(kName);
  const ImageInfo background = ImageOf(*this, "scorebar_bk");
  // A missing image would give size 0, so at least 1 x 1 is asked for. The size is provisional:
  // DrawBackground resizes the canvas once the bar has one.
  m_pCanvas = CreateCanvas(std::max(background.width, 1), std::max(background.height, 1), kColourKey);
  if (m_pCanvas) {
    m_pCanvas->MoveTo(GetX(), GetY());
    m_pCanvas->SetZ(GetZ());
    m_pCanvas->Show();
    m_pCanvas->Clear();
    if (background.desc) m_pCanvas->DrawImage(background, 0, 0, -1, -1, 0.0, 1.0);
  }
  auto makeNumber = [this](const char* digits) {
    auto* number = new ImageNumber;
    RegisterObject(number);
    number->Create(digits, IMGTEXT_FULL_WIDTH);
    if (m_pCanvas) {
      number->SetZ(m_pCanvas->GetZ());
      m_pCanvas->AddChild(number, LINK_CONTENT);
    }
    number->SetValue(0);
    // The numbers stay hidden until DrawTotals places and shows them.
    number->Hide();
    return number;
  };
  m_pNumCaptured = makeNumber("digit_green");
  m_pNumRemaining = makeNumber("digit_yellow");
}

void CPeMkScoreBar::Layout() {
  // The order matters: DrawBackground clears the canvas, so it precedes the cards, and the totals
  // strip comes last to lie over the cards' lower ends.
  DrawBackground();
  LayoutSlots();
  DrawCards();
  DrawTotals();
}

void CPeMkScoreBar::LayoutSlots() {
  const std::int32_t cardWidth = ImageOf(*this, "牌背面82x110").width;
  // Six columns need five steps, and the last card must still fit. A bar 282 wide with cards of 82
  // gives 198 / 5 = 39, so the last card spans 195 to 277. On a wide bar the step is capped at
  // half a card, 41, which keeps the cards overlapping.
  std::int32_t step = (BarWidth() - cardWidth - 2) / 5;
  if (step >= cardWidth) step = cardWidth / 2;
  const std::int32_t rowHeight = (BarHeight() - 22) / 4;
  for (std::int32_t row = 0; row < SCORE_BAR_ROWS; ++row)
    for (std::int32_t column = 0; column < SCORE_BAR_COLUMNS; ++column) {
      ScoreBarSlot& slot = m_aCards[static_cast<std::size_t>(row * SCORE_BAR_COLUMNS + column)];
      slot.x = column * step;
      slot.y = row * rowHeight;
    }
}

// ---- slots --------------------------------------------------------------------------------------

void CPeMkScoreBar::SetCards(const CardId* cards, std::int32_t count) {
  // The corners x and y are kept, since they depend on the bar's size and not on its cards.
  for (ScoreBarSlot& slot : m_aCards) {
    slot.nCardID = -1;
    slot.bReserved = 0;
    slot.bShown = 0;
  }
  m_nCardCount = 0;
  if (!cards || count < 0) count = 0;
  for (std::int32_t i = 0; i < count; ++i) AddCard(cards[i], nullptr);
  // AddCard may refuse cards, so the filled slots can be fewer than count: of five cards with two
  // refused, three are marked. The walk goes by slot, not in the order of the cards.
  std::int32_t marked = 0;
  for (ScoreBarSlot& slot : m_aCards) {
    if (marked >= count) break;
    if (slot.nCardID == -1) continue;
    slot.bShown = 1;
    ++marked;
  }
  Redraw();
}

// Reserves nothing itself, so two calls in a row name the same slot; AddCard makes the claim. The
// corner in `at` is in canvas coordinates.
std::int32_t CPeMkScoreBar::FindSlot(CardId card, port::Point* at) {
  const std::int32_t row = ScoreBarRow(card);
  if (row < 0) return -1;
  for (std::int32_t column = 0; column < SCORE_BAR_COLUMNS; ++column) {
    const std::int32_t index = row * SCORE_BAR_COLUMNS + column;
    const ScoreBarSlot& slot = m_aCards[static_cast<std::size_t>(index)];
    if (slot.bReserved) continue;
    if (at) *at = {slot.x, slot.y};
    return index;
  }
  return -1;
}

std::int32_t CPeMkScoreBar::AddCard(CardId card, port::Point* at) {
  const std::int32_t index = FindSlot(card, at);
  if (index < 0) return 0;
  ScoreBarSlot& slot = m_aCards[static_cast<std::size_t>(index)];
  slot.nCardID = card;
  slot.bReserved = 1;
  ++m_nCardCount;
  return 1;
}

void CPeMkScoreBar::ShowCard(CardId card) {
  if (!m_pCanvas || card < 0) return;
  for (ScoreBarSlot& slot : m_aCards) {
    if (slot.nCardID != card || !slot.bReserved) continue;
    slot.bShown = 1;
    Redraw();
    return;
  }
}

std::int32_t CPeMkScoreBar::GetCapturedPoints() const {
  std::int32_t sum = 0;
  for (const ScoreBarSlot& slot : m_aCards)
    if (slot.nCardID != -1 && slot.bReserved && slot.bShown) sum += CardPoints(slot.nCardID, 0);
  // The cap keeps the total to three digits, the width DrawTotals allows for.
  return std::min(sum, kPointsCap);
}

void CPeMkScoreBar::ResetScores() {
  // SetCards redraws and so writes the table record's remaining points; the fixed values must
  // follow it to stand. The next redraw reads the record again.
  SetCards(nullptr, 0);
  if (m_pNumCaptured) m_pNumCaptured->SetValue(0);
  if (m_pNumRemaining) m_pNumRemaining->SetValue(SCORE_BAR_ROUND_POINTS);
}

// ---- drawing ------------------------------------------------------------------------------------

void CPeMkScoreBar::Redraw() {
  DrawBackground();
  DrawCards();
  DrawTotals();
}

void CPeMkScoreBar::DrawBackground() {
  if (!m_pCanvas) return;
  const std::int32_t width = BarWidth(), height = BarHeight() - 2;
  // Returning here also keeps the canvas from being resized to nothing.
  if (width <= 0 || height <= 0) return;  // not laid out yet
  m_pCanvas->Clear();
  m_pCanvas->Resize(width, height);
  m_pCanvas->Resize(static_cast<double>(width), static_cast<double>(height));
  const ImageInfo tile = ImageOf(*this, "scorebar_bk");
  // The size test keeps the loops from running forever on a tile of width or height 0.
  if (tile.desc && tile.width > 0 && tile.height > 0)
    for (std::int32_t x = 0; x < width; x += tile.width)
      for (std::int32_t y = 0; y < height; y += tile.height) m_pCanvas->DrawImage(tile, x, y, -1, -1, 0.0, 1.0);
  const ImageInfo pattern = ImageOf(*this, "scorebar_pattern");
  if (pattern.desc)
    m_pCanvas->DrawImage(pattern, static_cast<std::int32_t>((width - pattern.width) * 0.5),
                         static_cast<std::int32_t>((BarHeight() - pattern.height) * 0.5), -1, -1, 0.0, 1.0);
  // The canvas's top-left corner is the bar's.
  m_pCanvas->MoveTo(GetLeft() + width / 2.0, GetTop() + height / 2.0);
  m_pCanvas->NotifyChanged();
}

const char* CPeMkScoreBar::FaceImageName() const {
  // The width beside the bar decides: a view of 1280 with a bar of 280 leaves 1000 and takes the
  // smallest set, 1001 would take the middle one.
  const std::int32_t tableWidth = GetViewWidth() - BarWidth();
  if (tableWidth <= 1000) return "牌正面71x96";
  if (tableWidth <= 1600) return "牌正面82x110";
  return "牌正面98x132";
}

void CPeMkScoreBar::DrawCards() {
  if (!m_pCanvas) return;
  const char* faces = FaceImageName();
  for (const ScoreBarSlot& slot : m_aCards) {
    if (slot.nCardID == -1 || !slot.bReserved || !slot.bShown) continue;
    // Ids 54 apart share a picture: 4 and 58 both draw frame 4. Later columns are painted over
    // earlier ones, leaving the left edge of each covered card visible.
    const ImageInfo face = ImageOf(*this, faces, slot.nCardID % 54);
    if (face.desc) m_pCanvas->DrawImage(face, slot.x, slot.y, -1, -1, 0.0, 1.0);
  }
}

// ---- totals -------------------------------------------------------------------------------------

std::int32_t CPeMkScoreBar::RemainingPoints() const {
  // Summed in 64 bits and clamped before narrowing, so odd records cannot overflow. Chairs with 45
  // and 30 points leave 125; more than 200 taken gives a negative result.
  std::int64_t taken = 0;
  if (m_pTable)
    for (const ChairState& chair : m_pTable->chairs) taken += chair.nPoints;
  const std::int64_t left = SCORE_BAR_ROUND_POINTS - taken;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void CPeMkScoreBar::DrawTotals() {
  if (!m_pCanvas) return;
  const std::int32_t captured = GetCapturedPoints();
  const std::int32_t remaining = RemainingPoints();
  m_pCanvas->Show();
  m_pCanvas->NotifyChanged();

  const std::int32_t digits = 3 * ImageOf(*this, "digit_green").width + 9;
  const ImageInfo capturedLabel = ImageOf(*this, "抓分");
  const ImageInfo remainingLabel = ImageOf(*this, "余分");
  const std::int32_t width = BarWidth();
  const std::int32_t canvasHeight = m_pCanvas->GetSurfaceHeight();
  const std::int32_t h1 = capturedLabel.height;
  m_pCanvas->SetPenColor(kTotalsStrip, 1.0);
  // The strip is painted before the labels, which would otherwise be covered. With a canvas 400
  // high and labels of 20 it starts at 375 and the labels at 378.
  m_pCanvas->DrawRect(0, canvasHeight - (h1 + 5), width - 1, canvasHeight - 1, 1);

  const double left = m_pCanvas->GetLeft();
  const double y = static_cast<std::int32_t>(m_pCanvas->GetBottom() - h1 / 2);
  auto place = [y](ImageNumber* number, double x, std::int32_t value) {
    if (!number) return;
    number->StopCountEffect();
    number->Show();
    number->MoveTo(static_cast<std::int32_t>(x), y);
    number->NotifyChanged();
    number->SetValue(value);
  };
  // The number objects are placed by centre from the canvas's left edge, while the labels use
  // canvas coordinates. With a label 40 wide and digits of 12, digits is 45 and the centre is 40 +
  // 22 + 5 = 67, so the number begins at 45, where the label ends.
  place(m_pNumCaptured, left + capturedLabel.width + digits / 2 + 5, captured);
  place(m_pNumRemaining, left + width / 2 + remainingLabel.width + digits / 2 + 5, remaining);

  const std::int32_t labelY = canvasHeight - h1 - 2;
  if (capturedLabel.desc) m_pCanvas->DrawImage(capturedLabel, 5, labelY, -1, -1, 0.0, 1.0);
  if (remainingLabel.desc) m_pCanvas->DrawImage(remainingLabel, width / 2 + 5, labelY, -1, -1, 0.0, 1.0);
}
