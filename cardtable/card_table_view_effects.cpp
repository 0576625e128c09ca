// The generic table's small effects: the special-throw sound and board
// animation, the rising score gain, and the own bidding countdown.
#include <cstdio>

#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "rules/card_functions.h"

namespace {

// Sent by ShowScoreGain once its closing wait is over, with the seat as first parameter.
constexpr EventType kScoreGainShown = 80000119;
constexpr std::int32_t kGainWidth = 100, kGainHeight = 40;
constexpr std::uint32_t kGainKey = 0xFF00FF;
constexpr std::int32_t kGainRise = 60;
constexpr double kGainDepth = 89000;  // above the table, below the boxes

}  // namespace

// ---- throw animations -------------------------------------------------------------------------------

namespace {

// Only the first id decides, so a pair or triple counts by its first card. The checks run left to
// right, so a null list, an empty one or a negative id answers false before the card functions are
// called.
bool IsHeartFive(const std::int32_t* ids, std::int32_t count) {
  return ids && count > 0 && ids[0] >= 0 && CardSuit(ids[0], 0) == 2 && CardRank(ids[0], 0) == 4;
}

}  // namespace

// Kinds 1, 2 and 4 are settled by the heart test alone. Kind 16 is special only as the lead: as a
// follow it goes to PlayThrowSound, which has an empty name for it and stays silent.
bool CCardTableView::IsSpecialThrow(std::int32_t kind, const std::int32_t* ids, std::int32_t count, bool lead) {
  if (kind == 1 || kind == 2 || kind == 4) return IsHeartFive(ids, count);
  return (kind == 16 && lead) || kind == 32 || kind == 64;
}

void CCardTableView::PlayThrowAnimation(std::int32_t chair, std::int32_t kind, const std::int32_t* ids,
                                        std::int32_t count) {
  // Accepts 1 as well as 0, so a leading throw still passes as the lead once it has itself been
  // counted.
  const bool lead = GetTrickThrowCount() <= 1;
  if (IsSpecialThrow(kind, ids, count, lead))
    PlaySpecialAnimation(GetSeat(chair), kind, ids, count, lead);
  else
    PlayThrowSound(kind, ids, count);
}

// The branches follow IsSpecialThrow. The first one changes the sound alone, the other two also
// animate the seat's board.
void CCardTableView::PlaySpecialAnimation(std::int32_t seat, std::int32_t kind, const std::int32_t* ids,
                                          std::int32_t count, bool lead) {
  // A seat out of range must not index the board array. The null board drops only the animation;
  // the sound still plays.
  CPlayerBoard* board = seat >= 0 && seat < kMaxSeats ? m_pBoards[seat] : nullptr;
  const char* sound = "Snd_Throw";
  if ((kind == 1 || kind == 2 || kind == 4) && IsHeartFive(ids, count)) {
    sound = "Snd_Heart5";
  } else if (kind == 16 && lead) {
    if (board) board->PlayComboAnimation("ani_510K");
    sound = "Snd_Wind";
  } else if (kind == 32 || kind == 64) {
    if (board) board->PlayComboAnimation("ani_tractor");
    sound = "tractor";
  }
  PlaySound(sound, 1, nullptr);
}

// ---- score gain -------------------------------------------------------------------------------------

port::Point CCardTableView::GetScoreGainPos(std::int32_t seat) const {
  // All positions are relative to the view's area, in integer arithmetic. With an area of 800 by
  // 600 at 0,0 and four chairs, seat 0 gets 400 + 70 = 470 and 1800 / 4 = 450, seat 1 gets 200 and
  // 330.
  const WidgetArea a = Area();
  const std::int32_t l = a.left, t = a.top, w = a.right - a.left, h = a.bottom - a.top;
  const std::int32_t chairs = GetChairCount();
  if (chairs == 4) {
    switch (seat) {
      case 0: return {l + w / 2 + 70, t + 3 * h / 4};
      case 1: return {l + w / 4, t + h / 2 + 30};
      case 2: return {l + w / 2 + 70, t + h / 4};
      case 3: return {l + 3 * w / 4, t + h / 2 + 30};
      default: break;
    }
  } else if (chairs == 3) {
    switch (seat) {
      case 0: return {l + w / 2, t + 3 * h / 4};
      case 1: return {l + w / 4, t + h / 2 + 10};
      case 2: return {l + 3 * w / 4, t + h / 2 + 10};
      default: break;
    }
  }
  // Any other chair count or seat ends here, at a fixed point that ignores the area's offset.
  return {0, 0};
}

void CCardTableView::ShowScoreGain(std::int32_t seat, std::int32_t points) {
  // Canvas and number are built on first use, and later gains draw on the same canvas.
  if (!m_pScoreGainCanvas) {
    m_pScoreGainCanvas = CreateCanvas(kGainWidth, kGainHeight, kGainKey);
    if (m_pScoreGainCanvas) {
      m_pScoreGainCanvas->SetZ(kGainDepth);
      m_pScoreGainCanvas->Hide();
      m_pScoreGainCanvas->NotifyChanged();
    }
    m_pScoreGainNumber = new ImageNumber;
    RegisterObject(m_pScoreGainNumber);
    m_pScoreGainNumber->Create("digitScore", IMGTEXT_FULL_WIDTH);
    ImageInfo plus;
    // The text starts with a plus sign, which has an image of its own and is added to the number's
    // glyphs only when that image has a width.
    if (GetImageInfo(&plus, "digitPlus", 0); plus.width > 0) m_pScoreGainNumber->AddGlyph("+", plus);
    m_pScoreGainNumber->Hide();
    m_pScoreGainNumber->NotifyChanged();
  }
  if (points > 0 && m_pScoreGainCanvas) {
    const port::Point at = GetScoreGainPos(seat);
    char text[24];
    std::snprintf(text, sizeof text, "+%d", points);
    // The canvas may still be rising or fading from the previous gain; those effects would go on
    // moving and dimming the new number.
    CancelObjectEffects(m_pScoreGainCanvas->GetId());
    m_pScoreGainCanvas->Clear();
    m_pScoreGainNumber->DrawText(m_pScoreGainCanvas, kGainWidth * 0.5, 6, text, 2);
    m_pScoreGainCanvas->MoveTo(at.x, at.y);
    // The fade of an earlier gain lowers the alpha, so it is set back to full before the canvas is
    // shown again.
    m_pScoreGainCanvas->SetAlpha(1.0);
    m_pScoreGainCanvas->Show();
    m_pScoreGainCanvas->NotifyChanged();
    // Sound and rise share the first effect group, the fade has the second. The rise ends 60 above
    // the start, for example from y 450 to 390.
    BeginEffectGroup();
    StartSoundEffect("Snd_WinScore", 1, nullptr);
    StartMoveEffect(m_pScoreGainCanvas, at.x, at.y - kGainRise, 5.0, 0.0, 0.0, nullptr);
    NextEffectGroup();
    StartFadeEffect(m_pScoreGainCanvas, -0.1, 0.0, GetMinEffectInterval(), nullptr);
    EndEffectGroup();
  }
  // Outside the condition on purpose of the event: with zero points nothing is drawn, yet the
  // event still follows.
  const EventRecord shown = MakeEvent(GetId(), kScoreGainShown, static_cast<EventParam>(seat), 0);
  StartWaitEffect(GetMinEffectInterval(), &shown);
}

// ---- bidding countdown ------------------------------------------------------------------------------

void CCardTableView::CountDownBid() {
  const std::int32_t seat = GetSeat(GetApp().GetChairNO());
  if (seat < 0 || seat >= kMaxSeats || !m_pBidBox) return;
  // A reference, so the decrement below is kept in the seat's counter between calls.
  std::int32_t& left = m_nSeatCountdown[seat];
  --left;
  // Zero is still shown for one call: a counter of 1 becomes 0 and displays "0", and the next call
  // reaches -1, stores 0 and passes the bid.
  if (left < 0) {
    left = 0;
    PassBid();
    return;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", left);
  ShowBidMessage(text);
}
