// The table drawn again from a fresh table record (after a refused throw the
// view asks for the table data and rebuilds from it), and the clearing of a
// trick with the bury hint.
//
// The record comes from the server: every count and index it carries is
// bounded by the list it counts, a place outside the card places leaves the
// card out of play, and a chair without a seat is skipped.
//
// Sections: refresh / cards / phase / trick.
#include <algorithm>
#include <limits>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "game/game_score_bar.h"
#include "game/pemk_app.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "panels/advert_bar.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_table.h"

namespace {

// A phase's limit less the seconds gone, without overflow.
std::int32_t SecondsLeft(std::int32_t limit, std::int32_t gone) {
  const std::int64_t left = static_cast<std::int64_t>(limit) - gone;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool IsCardPlace(std::int32_t place) {
  switch (place) {
    case CP_DECK: case CP_HAND: case CP_TRICK: case CP_LAST_TRICK: case CP_NONE: case CP_SCORE_VIEW:
    case CP_PARKED: case CP_BOTTOM:
      return true;
    default:
      return false;
  }
}

void ShowNotified(SceneObject* object) {
  if (!object) return;
  object->Show();
  object->NotifyChanged();
}

}  // namespace

// ---- refresh ------------------------------------------------------------------------------------

void CPeMkTableView::RefreshTable() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  const TableData& table = data->GetTableData();
  CardTableHost& app = GetApp();
  CPeMkApp* game = GetPeMkApp();
  if (game) game->SetGameOptions(table.play.dwOptions);
  if (m_pSlogan) {
    m_pSlogan->Hide();
    m_pSlogan->NotifyChanged();
  }
  for (std::int32_t chair = 0; chair < app.GetChairCount(); ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->HideFigure();
  const bool lookOn = app.IsLookOn();
  if (!lookOn) {
    SendGameMessage(static_cast<std::int32_t>(GM_TABLE_RESTORED), 0, nullptr, 0);
    if (const auto* own = static_cast<const ChairState*>(GetAppSeatRecord(app.GetChairNO())))
      data->SetInterfaceWord(own->nGameWord);
  }

  RefreshCards(table);
  if (data->IsWaitingThrow() && !lookOn) {
    // Each own hand card ends with exactly one set of click subscriptions.
    const std::int32_t own = app.GetChairNO();
    for (std::int32_t i = 0; i < GetCardCount(); ++i) {
      auto* card = dynamic_cast<CPeMkCardGroup*>(m_pCards[i]);
      if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND) continue;
      card->SetClickable(false);
      card->SetClickable(true);
      card->UpdateDisplay();
    }
  }
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) RelayoutHand(chair);
  if (!data->IsPickingBottom()) TurnBottomFaceDown();  // during the pick-up the faces stay
  ArrangeHandTrumpFirst();
  RefreshPhase(table);

  ShowBaseInfo();
  ShowGameButtons(1);
  UpdateTurnControls();
  for (std::int32_t chair = 0; chair < kChairs; ++chair) {
    const std::int32_t seat = GetSeat(chair);
    if (seat < 0 || seat >= m_nPlayerCount) continue;
    if (auto* board = dynamic_cast<CPeMkPlayerBoard*>(m_pBoards[seat])) board->RefreshFromTableData();
  }
  if (game) {
    const BoutState& bout = table.bout;
    game->Tables().SetScoreHistory(bout.nScoreHistory, bout.nScoreTotal, PEMK_CHAIR_SLOTS,
                                   table.play.nBoutCount > 0 ? table.play.nBoutCount - 1 : 0);
    game->ShowAdvertBar();
  }
  if (SceneObject* advert = FindObjectByName(CAdvertBar::kName)) ShowNotified(advert);
}

// ---- cards --------------------------------------------------------------------------------------

void CPeMkTableView::RefreshCards(const TableData& table) {
  const std::int32_t cards = std::min(GetCardCount(), kTableCards);
  std::int32_t bottom = 0;
  for (std::int32_t i = 0; i < cards; ++i) {
    CCardGroup* card = m_pCards[i];
    if (!card) continue;
    const CardRecord& r = table.bout.cards[i];
    card->Reset();
    card->m_nChair = r.nOwner >= 0 && r.nOwner < m_nPlayerCount ? r.nOwner : -1;
    card->m_nSeat = GetSeat(card->m_nChair);
    card->m_nCardId = IsValidCardId(r.nCardID) ? r.nCardID : -1;
    if (card->m_nCardId != -1) card->m_bFaceUp = 1;
    card->m_nPlace = IsCardPlace(r.nState) ? r.nState : CP_NONE;
    card->m_nRowCount = std::clamp(r.nCount, 0, kTableCards);
    card->m_nIndex = std::clamp(r.nPlace, 0, std::max(card->m_nRowCount - 1, 0));
    if (card->m_nPlace == CP_BOTTOM) {
      // The bottom is a row of four in card-object order, whatever the
      // record says; a fifth bottom card has no place in it.
      if (bottom < kBottomCards) {
        card->m_nRowCount = kBottomCards;
        card->m_nIndex = bottom++;
      } else {
        card->m_nPlace = CP_NONE;
      }
    }
    card->UpdateDisplay();
  }
}

// ---- phase --------------------------------------------------------------------------------------

void CPeMkTableView::RefreshPhase(const TableData& table) {
  CPeMkGameData* data = GetGameData();
  CardTableHost& app = GetApp();
  const bool lookOn = app.IsLookOn();
  const std::int32_t own = app.GetChairNO();
  const std::int32_t gone = table.play.nTurnSeconds;
  const std::int32_t banker = table.play.nFirstChair;
  if (data->IsCallingTrump()) {
    StartTick();
    SetCurrentChair(own, SecondsLeft(table.play.nCallTime, gone));
    if (!lookOn) {
      ShowTrumpBox();
      UpdateSuitButtons();
    }
    ShowStatusTip();
  } else if (data->IsPickingBottom()) {
    StartTick();
    SetCurrentChair(banker, SecondsLeft(table.play.nBottomCheckTime, gone));
    if (own == table.play.nClockChair && !lookOn) {
      if (m_pButtonBj) {
        m_pButtonBj->EnableInput(1);
        ShowNotified(m_pButtonBj);
      }
      if (m_pButtonJd) {
        m_pButtonJd->EnableInput(0);
        ShowNotified(m_pButtonJd);
      }
      MarkPickableCards();
      UpdateActionButtons();
    } else {
      ShowStatusTip();
    }
  } else if (data->IsBuryingBottom()) {
    StartTick();
    SetCurrentChair(banker, SecondsLeft(data->GetBottomSeconds(), gone));
    if (own == banker && !lookOn) {
      if (m_pBtnMaiDi) {
        m_pBtnMaiDi->EnableInput(0);
        ShowNotified(m_pBtnMaiDi);
      }
      MarkBuryableCards();
    } else {
      ShowStatusTip();
    }
  } else if (data->IsWaitingThrow()) {
    StartTick();
    SetCurrentChair(table.play.nCurrentChair, SecondsLeft(data->GetThrowSeconds(), gone));
    g_PeMkTable.m_nTrumpSuit = table.play.nTrumpSuit;
    g_PeMkTable.m_nLevelRank = table.play.nLevelRankCopy;
    UpdateShapeButtons();
    if (CPeMkScoreBar* bar = FindScoreBar())
      bar->SetCards(table.bout.nDefenderPointCards,
                    std::clamp(table.bout.nDefenderPointCount, 0, PEMK_POINT_CARDS));
    ResetScoreRow();
    ShowCapturedPoints();
  }
}

// ---- trick --------------------------------------------------------------------------------------

void CPeMkTableView::ClearTrick(std::int32_t chair) {
  CCardTableView::ClearTrick(chair);
  if (m_pBottomTip) {
    m_pBottomTip->Hide();
    m_pBottomTip->NotifyChanged();
  }
}
