// The small panel beside the bury button that counts the cards still to
// raise ("缺2张") or raised too many ("多2张"): while the banker buries the
// bottom, and on the own turn to follow a lead of four or more cards. One
// canvas with its glyph number, made on first use and kept.
//
// Sections: the two tips / the panel.
#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/widgets/content_widget.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr const char* kDigits = "digit_green";
constexpr const char* kBuryButton = "btn_埋底";
constexpr struct {
  const char* character;
  const char* image;
} kWordGlyphs[] = {{"多", "sz_bottom_多"}, {"缺", "sz_bottom_缺"}, {"张", "sz_bottom_张"}};
// The panel's centre: right of the bury button, above the own hand.
constexpr std::int32_t kRightOfButton = 50;
constexpr std::int32_t kAboveHand = 32;
// Where the text starts on the panel, shifted by its quarter-width alignment.
constexpr double kTextX = 50;
constexpr double kTextY = 10;

}  // namespace

// ---- the two tips -------------------------------------------------------------------------------

void CPeMkTableView::UpdateBottomTip() { DrawBottomTip(GetBottomCardCount()); }

void CPeMkTableView::UpdateFollowTip() {
  const CPeMkGameData* data = GetGameData();
  if (!data || data->GetTableData().play.nCurrentChair != GetApp().GetChairNO()) return;
  if (m_nBottomTipCount < kBottomCards) {
    if (m_pBottomTip) {
      m_pBottomTip->Hide();
      m_pBottomTip->NotifyChanged();
    }
    return;
  }
  DrawBottomTip(m_nBottomTipCount);
}

// ---- the panel ----------------------------------------------------------------------------------

bool CPeMkTableView::MakeBottomTip() {
  if (m_pBottomTip) return true;
  m_pBottomTip = CreateCanvas(kBottomTipWidth, kBottomTipHeight, kColourKey);
  if (!m_pBottomTip) return false;
  m_pBottomTip->SetTopMost();
  m_pBottomTip->NotifyChanged();
  m_pBottomTipNumber = new ImageNumber;
  RegisterObject(m_pBottomTipNumber);
  m_pBottomTipNumber->Create(kDigits, IMGTEXT_FULL_WIDTH);
  for (const auto& word : kWordGlyphs) {
    ImageInfo glyph;
    GetImageInfo(&glyph, word.image, 0);
    m_pBottomTipNumber->AddGlyph(word.character, glyph);
  }
  m_pBottomTipNumber->NotifyChanged();
  m_pBottomTip->AddChild(m_pBottomTipNumber, LINK_CONTENT);
  return true;
}

void CPeMkTableView::DrawBottomTip(std::int32_t target) {
  if (!MakeBottomTip()) return;
  const WidgetArea area = Area();
  const std::int32_t width = area.right - area.left, height = area.bottom - area.top;
  ImageInfo button;
  GetImageInfo(&button, kBuryButton, 0);
  const std::int32_t cardHeight = GetIntSetting(SETTING_LARGE_CARD_H);
  const std::int32_t boardHeight = GetIntSetting(SETTING_BOARD_HEIGHT);
  const std::int32_t x = area.left + width / 2 + button.width / 2 + kRightOfButton;
  const std::int32_t y = area.top + height - button.height / 2 - cardHeight - boardHeight - kAboveHand;
  m_pBottomTip->Clear();
  m_pBottomTip->Resize(kBottomTipWidth, kBottomTipHeight);
  m_pBottomTip->SceneObject::Resize(kBottomTipWidth, kBottomTipHeight);
  m_pBottomTip->MoveTo(x, y);
  const std::int32_t raised = CountRaisedCards();
  if (raised == target) {
    m_pBottomTip->Hide();
    m_pBottomTip->NotifyChanged();
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, raised < target ? "缺%d张" : "多%d张", raised < target ? target - raised : raised - target);
  if (m_pBottomTipNumber) m_pBottomTipNumber->DrawText(m_pBottomTip, kTextX, kTextY, text, IMGTEXT_DRAW_QUARTER);
  m_pBottomTip->Show();
  m_pBottomTip->NotifyChanged();
}
