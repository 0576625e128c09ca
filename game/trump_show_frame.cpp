// CPeMkTableView: the trump-show frame that takes the place of the card
// layer's trump boxes. Four suit buttons (spades, hearts, clubs, diamonds,
// left to right) on a three-slice background, lit only for the shows the own
// hand can make, outbid or strengthen; a press builds the show and sends it
// as a game message. The display key orders the shown hands by the trump.
//
// Sections: frame / suit buttons / display key.
#include <algorithm>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "game/trump_show_rules.h"

namespace {

constexpr std::uint32_t kFrameKey = 0xFF00FF;
constexpr std::int32_t kFrameWidth = 200, kFrameHeight = 61;
constexpr double kFrameDepth = 59100.0;
constexpr std::int32_t kButtonInset = 11;
constexpr std::int32_t kHandRoom = 26;  // a hand before the banker takes the bottom

// Button i (left to right) shows suit 3 - i.
constexpr const char* kSuitImages[4] = {"定主黑桃", "定主红桃", "定主草花", "定主方块"};

// The mapping is its own inverse: suit 3 sits on button 0, and button 0 sends suit 3.
// CreateTrumpBox puts the same 3 - i into the click events, so both must change together.
std::int32_t ButtonOfSuit(std::int32_t suit) { return 3 - suit; }

}  // namespace

// ---- frame ------------------------------------------------------------------------------------------

void CPeMkTableView::CreateTrumpBox() {
  // The canvas and its buttons are made once and kept; later calls only redraw the background. If
  // the canvas can't be made, the pointer stays null and the next call tries again.
  if (!m_pTrumpCallBox) {
    m_pTrumpCallBox = CreateCanvas(kFrameWidth, kFrameHeight, kFrameKey);
    if (!m_pTrumpCallBox) return;
    m_pTrumpCallBox->SetTopMost();
    m_pTrumpCallBox->SetZ(kFrameDepth);
    m_pTrumpCallBox->NotifyChanged();
    ImageInfo first;
    GetImageInfo(&first, kSuitImages[0], 0);
    // The first image's width spaces all four buttons, so the images need equal widths. At width
    // 40 they stand 31, 71, 111 and 151 from the frame's left edge.
    const std::int32_t w = first.width;
    for (std::int32_t i = 0; i < 4; ++i) {
      const EventRecord click = MakeEvent(GetId(), kSuitButtonEvent, 3 - i, 0);
      Button* button = CreateButton(kSuitImages[i], click, nullptr, 1, 0, 0);
      m_apSuitBtns[i] = button;
      // A failed button leaves null in its slot, which EnableTrumpButton skips; the other buttons
      // still work.
      if (!button) continue;
      button->SetZ(m_pTrumpCallBox->GetSortZ());
      button->MoveTo(m_pTrumpCallBox->GetLeft() + i * w + w / 2 + kButtonInset, m_pTrumpCallBox->GetY());
      m_pTrumpCallBox->AddChild(button, LINK_CONTENT);
      button->NotifyChanged();
    }
  }
  CanvasObject* frame = m_pTrumpCallBox;
  frame->Clear();
  const auto slice = [&](const char* name, std::int32_t x, std::int32_t width, std::int32_t height) {
    ImageInfo image;
    GetImageInfo(&image, name, 0);
    if (image.width > 0 && image.height > 0) frame->DrawImage(image, x, 1, width, height, 0, 1.0);
  };
  slice("定主框_left", 0, -1, -1);
  // The middle slice covers x 12 to 188, which leaves 12 at each end of the 200 wide frame.
  // Changing kFrameWidth means changing these offsets too.
  slice("定主框_middle", 12, 176, 61);
  slice("定主框_right", 188, -1, -1);
  frame->NotifyChanged();
}

void CPeMkTableView::ShowTrumpBox() {
  CreateTrumpBox();
  if (!m_pTrumpCallBox) return;
  // The frame opens with all suits off, because the hand is not judged here; UpdateSuitButtons
  // lights them.
  for (std::int32_t suit = 0; suit < 4; ++suit) EnableTrumpButton(suit, 0);
  m_pTrumpCallBox->Show();
  const WidgetArea a = Area();
  const std::int32_t W = a.right - a.left, H = a.bottom - a.top;
  ChooseCardSize();
  const std::int32_t hb = GetIntSetting(SETTING_BOARD_HEIGHT);
  const std::int32_t hc = GetIntSetting(SETTING_LARGE_CARD_H);
  const std::int32_t hs = GetIntSetting(SETTING_SMALL_CARD_H);
  // In an area 1200 by 800 with hb 100, hc 120 and hs 60, the frame goes to 840, 530 from the
  // area's left top corner.
  m_pTrumpCallBox->MoveTo(a.left + W - W / 6 - hs - hb, a.top + H - hb - hc - 50);
  m_pTrumpCallBox->NotifyChanged();
}

// ---- suit buttons -----------------------------------------------------------------------------------

void CPeMkTableView::EnableTrumpButton(std::int32_t suit, std::int32_t on) {
  if (suit < 0 || suit > 3) return;
  Button* button = m_apSuitBtns[ButtonOfSuit(suit)];
  if (!button) return;
  button->EnableInput(on ? 1 : 0);
  button->NotifyChanged();
}

// Cards laid out as a show have left CP_HAND and are not collected, so the show rules don't count
// them a second time as cards that could strengthen it. The ids come in table slot order,
// unsorted, and stop at max.
std::int32_t CPeMkTableView::CollectOwnHandIds(std::int32_t* out, std::int32_t max) const {
  const std::int32_t own = GetApp().GetChairNO();
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < kTableCards && n < max; ++i) {
    const CCardGroup* card = m_pCards[i];
    if (card && card->m_nChair == own && card->m_nPlace == CP_HAND) out[n++] = card->m_nCardId;
  }
  return n;
}

namespace {

// Without game data the rules run against an empty show instead of failing.
TrumpShowRecord StandingShow(const CPeMkGameData* data) {
  return data ? ShowOfTable(data->GetTableData()) : EmptyTrumpShow();
}

}  // namespace

// Must run after the shown cards are laid out, as OnTrumpShown does, because it judges only what
// is still in the hand. All buttons go off first, so a suit that can no longer be shown doesn't
// stay lit. A mask of 5 then lights suits 0 and 2, which are buttons 3 and 1.
void CPeMkTableView::UpdateSuitButtons() {
  CardId hand[kHandRoom];
  const std::int32_t n = CollectOwnHandIds(hand, kHandRoom);
  if (!m_pTrumpCallBox) return;
  for (std::int32_t suit = 0; suit < 4; ++suit) EnableTrumpButton(suit, 0);
  const std::uint32_t suits = ShowableSuits(hand, n, StandingShow(GetGameData()), GetApp().GetChairNO());
  for (std::int32_t suit = 0; suit < 4; ++suit)
    if (suits & (1u << suit)) EnableTrumpButton(suit, 1);
}

// The request is worked out again from the present hand and standing show, so a press that has
// become too weak sends nothing. When the own show stands, the rules strengthen that one and
// ignore the suit pressed. No card moves here; the table changes when OnTrumpShown gets the
// notice.
void CPeMkTableView::OnSuitButton(std::int32_t suit) {
  if (GetApp().IsLookOn()) return;
  CardId hand[kHandRoom];
  const std::int32_t n = CollectOwnHandIds(hand, kHandRoom);
  TrumpShowRecord request;
  if (!BuildShowRequest(hand, n, StandingShow(GetGameData()), GetApp().GetChairNO(), suit, &request)) return;
  SendGameMessage(static_cast<std::int32_t>(GM_SHOW_TRUMP), sizeof request, &request, 0);
}

// ---- display key ------------------------------------------------------------------------------------

std::int32_t CPeMkTableView::GetCardDisplayKey(std::int32_t card) const {
  const auto* data = dynamic_cast<const CPeMkGameData*>(GetApp().GetGameData());
  if (!data) return 0;
  const PlayData& play = data->GetTableData().play;
  return CardDisplayKey(card, play.nTrumpSuit, play.nLevelRankCopy);
}
