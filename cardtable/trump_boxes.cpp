// The generic trump boxes of the table view (the calling box of the
// one-against-three rule, else the fixing box), the bury-button refresh
// and the bottom reveal. The game replaces the boxes with its own frame;
// the bottom reveal serves every view.
//
// Sections: boxes / call box countdown / bury button / bottom reveal.
#include <algorithm>
#include <cstdio>

#include "cardtable/bidding_names.h"
#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/content_widget.h"
#include "rules/game_data_base.h"

namespace {

constexpr std::uint32_t kBoxKey = 0xFF00FF;
constexpr double kTrumpBoxDepth = 59100.0;
constexpr std::int32_t kBidSeconds = 40;
constexpr std::int32_t kCallClockWidth = 40, kCallClockHeight = 22, kCallClockMargin = 8;

// A canvas with the image drawn over it, top-most at the trump boxes'
// depth, handing its drags to the view; null when the skin lacks it.
CanvasObject* MakeBox(CCardTableView& view, const char* imageName, EventType drag) {
  ImageInfo image;
  view.GetImageInfo(&image, imageName, 0);
  if (image.width <= 0 || image.height <= 0) return nullptr;
  CanvasObject* box = view.CreateCanvas(image.width, image.height, kBoxKey);
  if (!box) return nullptr;
  box->Hide();
  box->SetTopMost();
  box->SetZ(kTrumpBoxDepth);
  box->DrawImage(image, 0, 0, image.width, image.height, 0, 1.0);
  box->Subscribe(EV_LBUTTON_DRAG, MakeEvent(view.GetId(), drag, 0, 0));
  box->SetInputEnabled(1);
  box->NotifyChanged();
  return box;
}

// Buttons of the names in one row along the box's lower edge, evenly
// spaced, moving and showing with the box.
void MakeButtonRow(CCardTableView& view, CanvasObject& box, const char* const* names, std::int32_t count,
                   EventType firstClick, Button** out) {
  for (std::int32_t i = 0; i < count; ++i) {
    Button* button = view.CreateButton(names[i], MakeEvent(view.GetId(), firstClick + i, 0, 0), nullptr, 1, 0, 0);
    out[i] = button;
    if (!button) continue;
    button->SetZ(box.GetSortZ());
    const double x = box.GetLeft() + box.GetWidth() * (2 * i + 1) / (2 * count);
    const double y = box.GetBottom() - button->GetHeight() / 2 - 10;
    button->MoveTo(x, y);
    box.AddChild(button, LINK_CONTENT);
    button->NotifyChanged();
  }
}

}  // namespace

// ---- boxes --------------------------------------------------------------------------------------

void CCardTableView::CreateTrumpBox() {
  if (GetApp().GetRuleWord() & CardTableHost::kRuleOneAgainstThree) {
    if (!m_pTrumpCallBox) {
      m_pTrumpCallBox = MakeBox(*this, bidding_names::kCallBox, VIEWEV_CALL_BOX_DRAG);
      if (!m_pTrumpCallBox) return;
      // Four suit buttons and the confirm button in one row.
      Button* row[5] = {};
      const char* names[5] = {bidding_names::kCallSuits[0], bidding_names::kCallSuits[1],
                              bidding_names::kCallSuits[2], bidding_names::kCallSuits[3],
                              bidding_names::kCallConfirm};
      MakeButtonRow(*this, *m_pTrumpCallBox, names, 5, VIEWEV_PICK_SPADES, row);
      std::copy(row, row + 4, m_apSuitBtns);
      m_pCallConfirmBtn = row[4];
    }
    std::fill(std::begin(m_nSeatCountdown), std::end(m_nSeatCountdown), kBidSeconds);
    return;
  }
  if (m_pTrumpDecideBox) return;
  m_pTrumpDecideBox = MakeBox(*this, bidding_names::kDecideBox, VIEWEV_DECIDE_BOX_DRAG);
  if (!m_pTrumpDecideBox) return;
  MakeButtonRow(*this, *m_pTrumpDecideBox, bidding_names::kDecideButtons, 7, VIEWEV_DECIDE_FIRST, m_apDecideBtns);
  ImageInfo hint;
  GetImageInfo(&hint, bidding_names::kDecideHint, 0);
  if (hint.width > 0 && hint.height > 0 && (m_pDecideHint = CreateSprite(&hint))) {
    m_pDecideHint->SetZ(m_pTrumpDecideBox->GetSortZ());
    m_pDecideHint->MoveTo(m_pTrumpDecideBox->GetX(), m_pTrumpDecideBox->GetTop() - hint.height / 2.0);
    m_pTrumpDecideBox->AddChild(m_pDecideHint, LINK_CONTENT);
  }
}

void CCardTableView::ShowTrumpBox() {
  CreateTrumpBox();
  const bool calling = (GetApp().GetRuleWord() & CardTableHost::kRuleOneAgainstThree) != 0;
  CanvasObject* box = calling ? m_pTrumpCallBox : m_pTrumpDecideBox;
  if (!box) return;
  const WidgetArea a = Area();
  const double h = a.bottom - a.top;
  box->MoveTo(a.left + box->GetWidth() / 2, a.top + (calling ? h / 2 : 3 * h / 4));
  box->Show();
  box->NotifyChanged();
}

// ---- call box countdown -------------------------------------------------------------------------

// The call box's countdown: 14 pixels high, bold, in the box's top right corner.
port::Rect CCardTableView::GetCallClockRect() const {
  const std::int32_t w = m_pTrumpCallBox ? static_cast<std::int32_t>(m_pTrumpCallBox->GetWidth()) : 0;
  return port::Rect{w - kCallClockWidth - kCallClockMargin, kCallClockMargin, w - kCallClockMargin,
                    kCallClockMargin + kCallClockHeight};
}

void CCardTableView::CountDownBottom() {
  m_nBottomClock = std::max(m_nBottomClock, 0);
  if (!m_pTrumpCallBox) return;
  const port::Rect area = GetCallClockRect();
  RestoreBoxRect(m_pTrumpCallBox, bidding_names::kCallBox, area);
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_nBottomClock);
  DrawBoxText(m_pTrumpCallBox, (area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0, text, 14, 600);
}

// ---- bury button --------------------------------------------------------------------------------

void CCardTableView::UpdateBuryButton() {
  if (GetApp().IsLookOn()) return;
  CGameDataBase* data = GetApp().GetGameData();
  if (!data || data->GetBankerChair() != GetApp().GetChairNO()) return;
  if (!(data->GetTableStatus() & TS_WAITING_BURY_BOTTOM)) return;
  OnOwnBuryTurn();
  UpdateBuryHint();
}

void CCardTableView::OnOwnBuryTurn() { EnableAndShow(m_pBtnSetBottom, IsBottomSelectionComplete() != 0); }

// ---- bottom reveal ------------------------------------------------------------------------------

void CCardTableView::ShowBottomCards(std::int32_t* ids, std::int32_t count) {
  if (!ids || count <= 0) return;
  count = std::min(count, kMaxCards);
  SortByCardOrder(ids, count);
  for (CCardGroup* card : m_pCards)
    if (card && card->m_nPlace == CP_BOTTOM) card->m_nCardId = -1;
  std::int32_t placed = 0;
  for (CCardGroup* card : m_pCards) {
    if (placed >= count) break;
    if (!card || card->m_nPlace != CP_BOTTOM) continue;
    card->m_nCardId = ids[placed];
    card->m_nIndex = placed;
    card->m_nRowCount = count;
    card->m_nChair = -1;
    card->m_nSeat = -1;
    card->UpdateDisplay();
    ++placed;
  }
}
