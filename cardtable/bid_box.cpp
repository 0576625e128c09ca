// The score-bidding box of the table view: a draggable canvas with its
// arrows, score digits, bid and pass buttons, one cell per chair for the
// bids of the table, a message line, and the register of the chairs that
// passed in this bidding.
//
// Sections: creation / layout / drawing / buttons / box events.
#include <algorithm>
#include <cstdio>

#include "cardtable/bidding_names.h"
#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "engine/core/sprite_object.h"
#include "engine/core/text_renderer.h"
#include "engine/widgets/button.h"
#include "engine/widgets/content_widget.h"
#include "engine/widgets/image_text_label.h"

namespace {

constexpr std::uint32_t kBoxKey = 0xFF00FF;
constexpr double kBidBoxDepth = 59000.0;
constexpr std::uint32_t kAlignCentre = 2;
constexpr std::int32_t kDigitGap = 10;
constexpr std::uint32_t kMessageColour = 0x0038C0C8;
constexpr std::int32_t kMessageX = 114, kMessageY = 245;

// A box button centred at (x, y) in box pixels, moving and showing with the box.
Button* BoxButton(CCardTableView& view, CanvasObject& box, const char* image, EventType click, double x, double y) {
  Button* button = view.CreateButton(image, MakeEvent(view.GetId(), click, 0, 0), nullptr, 1, 0, 0);
  if (!button) return nullptr;
  button->SetZ(box.GetSortZ());
  button->MoveTo(box.GetLeft() + x, box.GetTop() + y);
  box.AddChild(button, LINK_CONTENT);
  button->NotifyChanged();
  return button;
}

}  // namespace

// ---- creation -----------------------------------------------------------------------------------

void CCardTableView::CreateBidBox() {
  ImageInfo image;
  GetImageInfo(&image, bidding_names::kBidBox, 0);
  if (!m_pBidBox) {
    if (image.width <= 0 || image.height <= 0) return;
    m_pBidBox = CreateCanvas(image.width, image.height, kBoxKey);
    if (!m_pBidBox) return;
    m_pBidBox->Hide();
    m_pBidBox->SetTopMost();
    m_pBidBox->SetZ(kBidBoxDepth);
    m_pBidBox->Subscribe(EV_LBUTTON_DRAG, MakeEvent(GetId(), VIEWEV_BID_BOX_DRAG, 0, 0));
    m_pBidBox->SetInputEnabled(1);
    // The cells' marks and the message share one font and colour.
    m_pBidBox->SetFont(12, 400, bidding_names::kFace);
    m_pBidBox->SetPenColor(kMessageColour, 1.0);
    m_pBidLowerBtn = BoxButton(*this, *m_pBidBox, bidding_names::kBidLower, VIEWEV_BID_LOWER, 40, 200);
    m_pBidRaiseBtn = BoxButton(*this, *m_pBidBox, bidding_names::kBidRaise, VIEWEV_BID_RAISE, 155, 200);
    m_pBidBtn = BoxButton(*this, *m_pBidBox, bidding_names::kBidButton, VIEWEV_BID_CONFIRM, 248, 200);
    m_pPassBtn = BoxButton(*this, *m_pBidBox, bidding_names::kPassButton, VIEWEV_BID_PASS, 338, 200);
    auto* digits = new ImageNumber;
    RegisterObject(digits);
    digits->Create(bidding_names::kBidDigits, kAlignCentre);
    digits->SetSpacing(kDigitGap);
    digits->SetZ(m_pBidBox->GetSortZ());
    digits->MoveTo(m_pBidBox->GetLeft() + 100, m_pBidBox->GetTop() + 197);
    digits->SetValue(m_nBidValue);
    m_pBidBox->AddChild(digits, LINK_CONTENT);
    m_pBidDigits = digits;
    m_pBidBox->NotifyChanged();
  }
  m_pBidBox->Clear();
  m_pBidBox->DrawImage(image, 0, 0, m_pBidBox->GetSurfaceWidth(), m_pBidBox->GetSurfaceHeight(), 0, 1.0);
}

void CCardTableView::OpenBidBox() {
  CreateBidBox();
  if (!m_pBidBox) return;
  // A new bidding: no chair has passed, the score starts at the lowest bid.
  ResetBidding();
  const WidgetArea a = Area();
  m_pBidBox->MoveTo((a.left + a.right) / 2, (a.top + a.bottom) / 2);
  if (m_pBidDigits) m_pBidDigits->SetValue(m_nBidValue);
  m_pBidBox->Show();
  m_pBidBox->NotifyChanged();
  // The buttons serve only the chair whose turn it is.
  const std::int32_t own = GetApp().GetChairNO();
  if (!GetApp().IsLookOn() && CurrentChair() == own && own >= 0)
    EnableBidButtons();
  else
    DisableBidButtons();
}

void CCardTableView::ResetBidding() {
  ClearPassed();
  m_nBidValue = kMinBid;
  if (m_pBidDigits) m_pBidDigits->SetValue(m_nBidValue);
  if (m_pBidBox) {
    m_pBidBox->Hide();
    m_pBidBox->NotifyChanged();
  }
}

// ---- layout -------------------------------------------------------------------------------------

port::Rect CCardTableView::GetBidCellRect(std::int32_t row, std::int32_t chair) const {
  return port::Rect{15 + 110 * chair, 75 + 20 * row, 125 + 110 * chair, 95 + 20 * row};
}

port::Rect CCardTableView::GetBidValueRect() const { return port::Rect{60, 175, 140, 215}; }

port::Rect CCardTableView::GetBidMessageRect() const { return port::Rect{15, 224, 200, 270}; }

// ---- drawing ------------------------------------------------------------------------------------

void CCardTableView::RestoreBidBoxRect(const port::Rect& rect) { RestoreBoxRect(m_pBidBox, bidding_names::kBidBox, rect); }

void CCardTableView::RestoreBoxRect(CanvasObject* box, const char* imageName, const port::Rect& rect) {
  if (!box) return;
  ImageInfo image;
  GetImageInfo(&image, imageName, 0);
  box->ClearRect(rect.left, rect.top, rect.right, rect.bottom);
  // The same area of the box image: the image cut to the rectangle.
  const std::int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const std::int32_t right = std::min(rect.right, image.width), bottom = std::min(rect.bottom, image.height);
  if (right > left && bottom > top) {
    ImageInfo part = image;
    part.x = image.x + left;
    part.y = image.y + top;
    part.width = right - left;
    part.height = bottom - top;
    box->DrawImage(part, left, top, -1, -1, 0, 1.0);
  }
  box->NotifyChanged();
}

void CCardTableView::DrawBoxText(CanvasObject* box, double x, double y, const char* text, std::int32_t height,
                                 std::int32_t weight) {
  if (!box || !text) return;
  TextRendererFont kept;
  box->GetTextState(&kept);
  box->SetFont(height, weight, bidding_names::kFace);
  box->SetPenColor(kMessageColour, 1.0);
  box->DrawTextCentered(x, y, text);
  box->SetFont(kept.fontHeight, kept.weight, bidding_names::kFace);
  box->SetPenColor(kept.penColor & 0xFFFFFF, kept.penAlpha / 255.0);
  box->NotifyChanged();
}

void CCardTableView::ShowBidMessage(const char* text) {
  if (!m_pBidBox || !text) return;
  RestoreBidBoxRect(GetBidMessageRect());
  DrawBoxText(m_pBidBox, kMessageX, kMessageY, text, 12, 400);
}

// ---- buttons ------------------------------------------------------------------------------------

void CCardTableView::EnableBidButtons() {
  for (Button* button : {m_pBidBtn, m_pPassBtn})
    if (button) button->EnableInput(1);
}

void CCardTableView::DisableBidButtons() {
  for (Button* button : {m_pBidBtn, m_pPassBtn})
    if (button) button->EnableInput(0);
}

