// The throws the server announces, shown one after the other through the
// view's event queue: the record checked and queued, then, when its turn
// comes, the trick state updated, the cards taken from the hand onto the
// table in display order, the sound and word, the shape animation, the
// trick's points, and the turn passed on (the own last cards going by
// themselves) or the end of the trick started. A shown throw releases the
// queue; a trick's last throw leaves it to the end of the trick's chain.
//
// Sections: notice / one throw / trick points / hands / shape animations.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/engine_log.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/card_functions.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_records.h"
#include "rules/pemk_table.h"
#include "rules/table_functions.h"

namespace {

// The frame interval handed to the shape animations.
constexpr std::uint32_t kShapeFrameMs = 30;
// The sweep of the straight's animation: pixels a tick and their limit.
constexpr double kMosquitoSpeed = 15;
constexpr double kMosquitoTopSpeed = 20;

// The trick's points back to 0 and hidden; a count still running toward the
// trick before stops first, or it would count on (and the next trick's count
// would start from there, down as often as up).
void HideNumber(ImageNumber* number) {
  if (!number) return;
  number->StopCountEffect();
  number->SetValue(0);
  number->Hide();
  number->NotifyChanged();
}

std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

// ---- notice -------------------------------------------------------------------------------------

void CPeMkTableView::OnThrow(const void* record, std::int32_t length) {
  std::int32_t count = -1;
  if (record && length >= CARDS_THROW_HEADER_SIZE)
    std::memcpy(&count, static_cast<const std::uint8_t*>(record) + offsetof(CardsThrow, block.nCount), sizeof count);
  if (!record || length < CARDS_THROW_HEADER_SIZE || count < 0 || count > THROW_CARDS ||
      CARDS_THROW_HEADER_SIZE + 4 * count > length) {
    WriteRunLog("throw notice of %d bytes refused: no throw of 0 to %d cards that its length holds", length,
                THROW_CARDS);
    return;
  }
  CardsThrow copy;
  std::memset(&copy, 0, sizeof copy);
  FillInvalid(copy.block.nCards, THROW_CARDS);
  std::memcpy(&copy, record, static_cast<std::size_t>(CARDS_THROW_HEADER_SIZE + 4 * count));
  if (!m_pEventQueue) {
    ShowThrow(&copy);
    return;
  }
  m_pEventQueue->RunOrQueue(GetId(), VIEWEV_SHOW_THROW, &copy, sizeof copy);
}

// ---- one throw ----------------------------------------------------------------------------------

void CPeMkTableView::ShowThrow(const CardsThrow* queued) {
  const auto release = [this] {
    if (m_pEventQueue) m_pEventQueue->RunNext();
  };
  CPeMkGameData* data = GetGameData();
  if (!queued || !data) {
    release();
    return;
  }
  CardsThrow record = *queued;
  ThrowBlock& block = record.block;
  const std::int32_t n = std::clamp(block.nCount, 0, THROW_CARDS);
  block.nCount = n;

  // Display order: the highest key first; ids that are no card go last.
  std::int32_t keys[THROW_CARDS];
  for (std::int32_t k = 0; k < n; ++k)
    keys[k] = IsValidCardId(block.nCards[k]) ? GetCardDisplayKey(block.nCards[k]) : -1;
  SortCardsByKeyDesc(block.nCards, keys, n);

  BoutState& bout = data->GetTableData().bout;
  if (record.bTrickComplete) {
    bout.nTrickOrder[0] = -1;
    bout.nLeadSuit = -1;
  }
  const std::int32_t index = record.nThrowIndex;
  if (index == 0) HideNumber(m_pScoreNumber);
  const std::int32_t chair = record.nChairNO;
  if (index < 0 || index >= m_nPlayerCount || index >= kChairs || chair < 0 || chair >= m_nPlayerCount) {
    char line[64];
    std::snprintf(line, sizeof line, kBadThrowIndexFormat, static_cast<int>(index));
    AppendChatText(line);
    release();
    return;
  }
  if (index == 0) bout.nLeadSuit = g_PeMkTable.GetCardsSuit(block.nCards, n);
  bout.nTrickOrder[index] = chair;
  ThrowBlock& kept = bout.throws[index];
  std::memset(&kept, 0, sizeof kept);
  FillInvalid(kept.nCards, THROW_CARDS);
  kept.nShape = block.nShape;
  kept.nShapeCopy = block.nShapeCopy;
  kept.nShapeOrder = block.nShapeOrder;
  kept.nCount = n;
  std::copy(block.nCards, block.nCards + n, kept.nCards);
  bout.nThrowCount = index;

  HideThrowButtons();
  PlayThrowVoice(&record);
  if (block.nShape == SHAPE_STRAIGHT || block.nShape == SHAPE_PAIR_RUN) SortRunForDisplay(block.nCards, n);
  PlaceThrownCards(chair, record);

  if (chair == GetApp().GetChairNO()) {
    ArrangeHandTrumpFirst();
    if (m_bHasShape1 || m_bHasShape2 || m_bHasShape3) UpdateShapeButtons();
  }
  // The clock goes with the trick: hidden at its end, shown while it goes on.
  if (m_pClock) {
    if (record.bTrickComplete)
      m_pClock->Hide();
    else
      m_pClock->Show();
    m_pClock->NotifyChanged();
  }
  if (record.bTrickComplete) {
    // The queue stays busy until the end of the trick has been shown.
    PlayTrickEnd(record.nNextChair, record.nTrickPoints);
    return;
  }
  PassTurnAfterThrow(record);
}

void CPeMkTableView::PlaceThrownCards(std::int32_t chair, const CardsThrow& record) {
  const ThrowBlock& block = record.block;
  const std::int32_t n = block.nCount;
  const std::int32_t seat = GetSeat(chair);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t id = block.nCards[k];
    if (id == -1) continue;
    if (CCardGroup* card = FindCardObject(chair, id)) {
      card->m_nCardId = id;
      card->m_nChair = chair;
      card->m_nSeat = seat;
      card->m_nIndex = k;
      card->m_nRowCount = n;
      card->m_nPlace = CP_TRICK;
      card->m_bMoving = 0;
      card->m_bFaceUp = 1;
      card->UpdateDisplay();
      if (k == n / 2) {
        const auto x = static_cast<std::int32_t>(card->GetX()), y = static_cast<std::int32_t>(card->GetY());
        switch (block.nShape) {
          case SHAPE_FOUR_SUITS:
          case SHAPE_FOUR_SUITS_RUN:
          case SHAPE_TRUMP_FOUR_SUITS:
          case SHAPE_TRUMP_FOUR_SUITS_RUN: PlayDunAnimation(x, y); break;
          case SHAPE_PAIR_RUN: PlaySisterPairAnimation(x, y); break;
          case SHAPE_STRAIGHT: PlayMosquitoAnimation(x, y); break;
          default: break;
        }
      }
    }
    AddCapturedCard(id);
  }
  RelayoutHand(chair);
}

void CPeMkTableView::PassTurnAfterThrow(const CardsThrow& record) {
  const std::int32_t own = GetApp().GetChairNO();
  const std::int32_t next = record.nNextChair;
  const std::int32_t seconds = record.nNextTime;
  if (next != own || GetApp().IsLookOn()) {
    if (next >= 0 && next < m_nPlayerCount) SetCurrentChair(next, seconds);  // the turn clock
    UpdateTurnControls();
  } else if (CountCards(own, CP_HAND) > 0) {
    SetCurrentChair(own, seconds);
    if (CountCards(NextChair(own), CP_HAND) == 0) {
      // The last trick of the deal: the own cards go by themselves.
      PauseBeforeLastThrow(kLastThrowPauseMs);
      std::int32_t hand[kMaxCards];
      const std::int32_t m = std::min(GetHandCards(hand), THROW_CARDS);
      RaiseCards(hand, m);
      UpdateTurnControls();
      ThrowSelected(hand, m);
    } else {
      PreselectFollow();
      UpdateTurnControls();
      m_nBottomTipCount = record.block.nCount;
      if (!m_bAutoPlay) UpdateFollowTip();
    }
  }
  if (m_pEventQueue) m_pEventQueue->RunNext();
}

void CPeMkTableView::PauseBeforeLastThrow(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- trick points -------------------------------------------------------------------------------

void CPeMkTableView::AddTrickPoints(std::int32_t winner, std::int32_t points) {
  const std::int32_t seat = GetSeat(winner);
  // A winner that is no chair of the table has no seat record nor board.
  if (auto* record = static_cast<ChairState*>(GetAppSeatRecord(winner)); record && seat >= 0)
    record->nPoints = WrappingAdd(record->nPoints, points);
  if (CPeMkGameData* data = GetGameData()) {
    BoutState& bout = data->GetTableData().bout;
    bout.nTrickPoints = 0;
    bout.nTrickPointCount = 0;
    FillInvalid(bout.nTrickPointCards, PEMK_POINT_CARDS);
  }
  if (seat >= 0 && seat < kMaxSeats && m_pBoards[seat]) m_pBoards[seat]->AddScore(points);
  HideNumber(m_pScoreNumber);
  ShowScoreGain(seat, points);
}

// ---- hands --------------------------------------------------------------------------------------

void CPeMkTableView::RelayoutHand(std::int32_t chair) {
  // The card layer's hand layout is this one: another chair's hand
  // renumbered in pool order and re-sorted, the own hand's order kept.
  LayoutHand(chair);
}

std::int32_t CPeMkTableView::SortRunForDisplay(std::int32_t* ids, std::int32_t count) {
  if (!ids || count <= 0) return 0;
  count = std::min(count, THROW_CARDS);
  bool ace = false, two = false;
  std::int32_t valid[THROW_CARDS], keys[THROW_CARDS];
  std::int32_t m = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    if (!IsValidCardId(ids[k])) continue;
    const std::int32_t rank = PeMkCardRank(ids[k], 0);
    ace = ace || rank == 13;
    two = two || (rank == 1 && PeMkCardSuit(ids[k], 0) < PEMK_JOKER_SUIT);
    valid[m] = ids[k];
    keys[m++] = rank;
  }
  // A run holding the two and the ace starts at the ace.
  if (ace && two)
    for (std::int32_t k = 0; k < m; ++k)
      if (keys[k] == 13) keys[k] = 0;
  SortCardsByKeyDesc(valid, keys, m);
  std::copy(valid, valid + m, ids);
  std::fill(ids + m, ids + count, -1);
  return m;
}

// ---- shape animations ---------------------------------------------------------------------------

void CPeMkTableView::PlayFrameShapeAnimation(SpriteObject* sprite, std::int32_t x, std::int32_t y, EventType done) {
  if (!sprite) return;
  // A sprite without frames (no image in the skin) only shows.
  if (sprite->GetFrameCount() > 0) {
    const EventRecord completion = MakeEvent(GetId(), done, 0, 0);
    StartAnimateEffect(sprite, 1, -1, 0, kShapeFrameMs, &completion);
  }
  sprite->MoveTo(x, y);
  sprite->Show();
  sprite->NotifyChanged();
}

void CPeMkTableView::PlayDunAnimation(std::int32_t x, std::int32_t y) {
  PlayFrameShapeAnimation(m_pAnimDun, x, y, VIEWEV_DUN_DONE);
}

void CPeMkTableView::PlaySisterPairAnimation(std::int32_t x, std::int32_t y) {
  PlayFrameShapeAnimation(m_pAnimSisterPair, x, y, VIEWEV_SISTER_PAIR_DONE);
}

void CPeMkTableView::PlayMosquitoAnimation(std::int32_t x, std::int32_t y) {
  if (!m_pAnimMosquito) return;
  const WidgetArea area = Area();
  const std::int32_t w = (area.right - area.left) / 5;
  m_pAnimMosquito->MoveTo(x + w, y);
  m_pAnimMosquito->Show();
  m_pAnimMosquito->NotifyChanged();
  const EventRecord completion = MakeEvent(GetId(), VIEWEV_MOSQUITO_DONE, 0, 0);
  StartMoveEffect(m_pAnimMosquito, x - w, y, kMosquitoSpeed, 0, kMosquitoTopSpeed, &completion);
}
