// CPeMkTableView::ShowBaseInfo: the base info panel in the table's top-left
// corner, drawn whole on every call while a game runs: the base score with
// the room's unit (none for a base of 0), the levels of the banker's side
// (yellow) and of the other side (green), and, from the bottom pick-up on,
// the cards shown to call and counter-call the trump in one or two rows.
#include <algorithm>
#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "game/trump_show_rules.h"

namespace {

constexpr std::int32_t kPanelWidth = 265, kPanelHeight = 180;
constexpr std::int32_t kCornerStep = 31;
constexpr std::int32_t kRowX = 82, kFirstRowY = 52, kSecondRowY = 74;
constexpr std::int32_t kFirstRowCounterCards = 4;
constexpr std::int32_t kMaxCallerCards = 2, kMaxCounterCards = 26;
constexpr std::uint32_t kShownCardsPhases = PEMK_STATUS_THROWING & ~TS_PLAYING_GAME;
constexpr std::uint32_t kPickPhase = PEMK_STATUS_PICKING & ~TS_PLAYING_GAME;

}  // namespace

void CPeMkTableView::ShowBaseInfo() {
  CPeMkGameData* data = GetGameData();
  if (!data || !(data->GetTableStatus() & TS_PLAYING_GAME)) return;
  const bool silver = GetApp().HasRoomOptionBit2();
  CanvasObject* panel = InfoPanelOfSize(kPanelWidth, kPanelHeight);
  if (!panel) return;
  if (!m_pBaseInfoNumber) {
    panel->NotifyChanged();
    m_pBaseInfoNumber = new ImageNumber;
    RegisterObject(m_pBaseInfoNumber);
    m_pBaseInfoNumber->Create("digit_base", IMGTEXT_FULL_WIDTH);
    m_pBaseInfoNumber->Hide();
    const char* unit = silver ? "两" : "分";
    ImageInfo glyph;
    GetImageInfo(&glyph, silver ? "base_两" : "base_分", 0);
    if (glyph.width > 0) m_pBaseInfoNumber->AddGlyph(unit, glyph);
    m_pBaseInfoNumber->NotifyChanged();
  }
  panel->Clear();
  const auto draw = [&](const char* name, std::int32_t frame, std::int32_t x, std::int32_t y) {
    ImageInfo image;
    GetImageInfo(&image, name, frame);
    if (image.width > 0 && image.height > 0) panel->DrawImage(image, x, y, -1, -1, 0, 1.0);
  };
  const TableData& table = data->GetTableData();
  if (const std::int32_t base = table.play.nBaseScore; base > 0) {
    draw("基础分", 0, 10, 10);
    char text[32];
    std::snprintf(text, sizeof text, silver ? "%d两" : "%d分", base);
    m_pBaseInfoNumber->DrawText(panel, 75, 11, text, IMGTEXT_DRAW_FROM_X);
  }

  // The banker's side and the other side, told apart by the chair before the banker.
  const std::int32_t banker = table.play.nFirstChair;
  const auto level = [&](std::int32_t chair) {
    const std::int32_t mark = IsValidChair(chair) ? table.play.nLevelMark[chair] : -1;
    return IsLevel(mark) ? mark : -1;
  };
  m_shownLevels.banker = level(banker);
  m_shownLevels.other = IsValidChair(banker) ? level(PrevChair(banker)) : -1;
  draw("左上角_小版_庄", 0, 10, 30);
  if (m_shownLevels.banker >= 0) draw("左上角_庄_数字_黄", m_shownLevels.banker, 45, 30);
  draw("左上角_小版_闲", 0, 75, 30);
  if (m_shownLevels.other >= 0) draw("左上角_庄_数字_绿", m_shownLevels.other, 110, 30);

  const std::uint32_t status = data->GetTableStatus();
  if (status & (kShownCardsPhases | kPickPhase)) {
    draw("左上角_放大版_亮牌", 0, 10, kFirstRowY);
    const TrumpShowRecord show = ShowOfTable(table);
    std::int32_t x = kRowX, y = kFirstRowY;
    const auto corner = [&](CardId id) {
      if (!IsValidCardId(id)) return;  // no gap for a card not known
      draw("牌角", id % 54, x, y);
      x += kCornerStep;
    };
    for (std::int32_t i = 0; i < std::clamp(show.nJokerCount, 0, kMaxCallerCards); ++i) corner(show.anJokers[i]);
    const std::int32_t counter = std::clamp(show.nCardCount, 0, kMaxCounterCards);
    const std::int32_t firstRow = counter > kFirstRowCounterCards ? kFirstRowCounterCards : counter;
    for (std::int32_t i = 0; i < firstRow; ++i) corner(show.anCards[i]);
    x = kRowX;
    y = kSecondRowY;
    for (std::int32_t i = firstRow; i < counter; ++i) corner(show.anCards[i]);
  }

  const WidgetArea a = Area();
  panel->MoveTo(a.left + panel->GetWidth() * 0.5, a.top + panel->GetHeight() * 0.5);
  panel->Show();
  panel->NotifyChanged();
}
