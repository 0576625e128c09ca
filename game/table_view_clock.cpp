// CPeMkTableView: the table's two countdowns. The turn clock stands beside
// the board of the chair whose turn it is (or in the table's centre), and
// on its way through the throwing phase it takes the finished trick cards
// of the chairs it passes. Between rounds the ready banner counts the
// seconds down; when they run out, the view's dispatch tells the server
// unless a round began meanwhile.
//
// Sections: turn clock / ready countdown.
#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "platform/ksl_log.h"

namespace {

constexpr std::int32_t kBannerWidth = 340, kBannerHeight = 30;
constexpr std::uint32_t kBannerKey = 0xFF00FF;
constexpr const char* kBannerImage = "等待玩家准备";
constexpr const char* kDigits = "digit_Clock";
// Full-width glyphs, centred.
constexpr std::uint32_t kBannerDigitFlags = IMGTEXT_FULL_WIDTH | 2;
constexpr std::int32_t kBannerFrames = 4;
constexpr double kBannerDigitsX = 300.0, kBannerDigitsY = 7.0;
constexpr std::int32_t kBannerBelowCentre = 60;
constexpr std::uint32_t kCountdownStepMs = 1000;

}  // namespace

// ---- turn clock ---------------------------------------------------------------------------------

void CPeMkTableView::SetCurrentChair(std::int32_t chair, std::int32_t seconds) {
  if (chair < -1 || chair >= kChairs) {
    KslLog("table view: the clock sent to chair %d, not of the table; it goes to the centre", chair);
    chair = -1;
  }
  if (m_pClock && seconds >= 0) {
    m_pClock->SetValue(seconds);
    m_pClock->NotifyChanged();
  }
  const WidgetArea a = Area();
  if (chair == -1) {
    const std::int32_t w = a.right - a.left, h = a.bottom - a.top;
    const std::int32_t large = GetIntSetting(SETTING_LARGE_CARD_H), small = GetIntSetting(SETTING_SMALL_CARD_H);
    PlaceAt(m_pClock, a.left + w / 2, a.top + h / 2 + small / 2 - large - 5);
  } else if (CPlayerBoard* board = BoardOfChair(chair)) {
    const BoardPoint at = board->GetClockPosition(IsTrickEmpty() ? 1 : 0);
    PlaceAt(m_pClock, at.x, at.y);
  }

  CPeMkGameData* data = GetGameData();
  if (!data) return;
  // The chairs from the one before the current chair back to the new one
  // lose their trick cards; at most once round the table.
  const std::int32_t current = data->GetCurrentChair();
  if ((data->GetTableStatus() & TS_WAITING_THROW) && chair != -1 && current >= 0 && current < kChairs) {
    std::int32_t c = current;
    for (std::int32_t step = 0; step < kChairs && c != chair; ++step) {
      c = PrevChair(c);
      ClearTrick(c);
    }
  }
  if (auto* seat = static_cast<std::int32_t*>(GetAppSeatRecord(chair))) seat[0] = seconds;
  data->SetCurrentChair(chair);
  for (std::int32_t i = 0; i < GetApp().GetChairCount(); ++i)
    if (CPlayerBoard* board = BoardOfChair(i)) board->SetCurrentTurn(i == chair ? 1 : 0);
}

// ---- ready countdown ----------------------------------------------------------------------------

void CPeMkTableView::OnReadyCountdownTick() {
  if (m_bRoundRunning) {
    ShowObject(m_pReadyBanner, false);
    return;
  }
  if (m_nReadyCountdown > 0) {
    DrawReadyBanner();
    const EventRecord next = MakeEvent(GetId(), kReadyCountdownEvent, 0, 0);
    StartWaitEffect(kCountdownStepMs, &next);
    --m_nReadyCountdown;
    return;
  }
  ShowObject(m_pReadyBanner, false);
  const EventRecord expired = MakeEvent(GetId(), kReadyExpiredEvent, 0, 0);
  StartWaitEffect(0, &expired);
}

void CPeMkTableView::DrawReadyBanner() {
  if (!m_pReadyBanner) {
    m_pReadyBanner = CreateCanvas(kBannerWidth, kBannerHeight, kBannerKey);
    if (!m_pReadyBanner) return;
    m_pReadyBanner->SetTopMost();
    m_pReadyBanner->Hide();
  }
  if (!m_pReadyCountNumber) {
    m_pReadyCountNumber = new ImageNumber;
    RegisterObject(m_pReadyCountNumber);
    m_pReadyCountNumber->Create(kDigits, kBannerDigitFlags);
    m_pReadyCountNumber->Hide();
  }
  CanvasObject* banner = m_pReadyBanner;
  banner->Clear();
  const std::int32_t frame = ((60 - m_nReadyCountdown) % kBannerFrames + kBannerFrames) % kBannerFrames;
  ImageInfo image;
  GetImageInfo(&image, kBannerImage, frame);
  if (image.width > 0 && image.height > 0) banner->DrawImage(image, 0, 1, -1, -1, 0, 1.0);
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%d", m_nReadyCountdown);
  m_pReadyCountNumber->DrawText(banner, kBannerDigitsX, kBannerDigitsY, seconds, IMGTEXT_DRAW_FROM_X);
  const WidgetArea a = Area();
  PlaceAt(banner, a.left + (a.right - a.left) / 2, a.top + (a.bottom - a.top) / 2 + kBannerBelowCentre);
  ShowObject(banner, true);
}
