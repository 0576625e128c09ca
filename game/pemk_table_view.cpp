/*
 * Builds the game's table scene and lays it out for the current area. OnCreated makes the objects
 * once, Start seats the players and opens a command-line replay, and Build places everything from
 * the area and the image sizes. Build first has ChooseCardSize store those sizes as settings, then
 * redraws cards, places boards and hands, and sets buttons, clock and panels around them. The
 * record getters between them hand out pointers into the game data, or null when there is none.
 */
#include "game/pemk_table_view.h"

#include <algorithm>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_game_data.h"
#include "game/pemk_player_board.h"
#include "port/window.h"
#include "rules/table_constants.h"

namespace {

constexpr std::int32_t kOwnNameColour = 0x408000;
constexpr std::int32_t kNameColour = 0xF67130;
constexpr std::int32_t kChatColour = 0x404040;
constexpr const char* kBoardImage = "PlayerBoardSmall";
constexpr const char* kSmallCard = "牌背面50x68";
constexpr const char* kBuryButtonImage = "btn_埋底";

// The whole part of a value computed in floating point.
std::int32_t Whole(double value) { return static_cast<std::int32_t>(value); }

// A missing object counts as 0 high, so the rows in Build can be computed without it.
double HeightOf(const SceneObject* object) { return object ? object->GetHeight() : 0; }

}  // namespace

// ---- construction -------------------------------------------------------------------------------

CPeMkTableView::CPeMkTableView(CardTableHost& host) : CCardTableView(host) {
  m_nPlayerCount = kChairs;
  m_nBidValue = 100;
}

void CPeMkTableView::OnCreated() {
  AreaWidget::OnCreated();
  SetName(kMainGameName);
  CreateClock();
  CreateBackground();
  CreateSceneObjects();
  CreatePlayerBoards(kChairs);
  CreateCardGroups();
  CreateButtons();
  CGameDataBase* data = GetApp().GetGameData();
  // The table is emptied only when no game is running; with TS_PLAYING_GAME set this reset is
  // skipped.
  if (!data || !(data->GetTableStatus() & TS_PLAYING_GAME)) ResetTable();
  ImageInfo board;
  GetImageInfo(&board, kBoardImage, 0);
  m_nBoardHeight = board.height;
  m_hHandCursor = port::LoadCursor(port::IDC_HAND);
  m_hArrowCursor = port::LoadCursor(port::IDC_ARROW);
  ApplySoundSetting();
  CreateReplayRecorder();
  m_pEventQueue = new EventQueueRunner;
  RegisterObject(m_pEventQueue);
  // If registration failed the scene does not hold the queue, so it is deleted here and the
  // pointer cleared. On success the owned child link below ties it to the view.
  if (!m_pEventQueue->IsRegistered()) {
    delete m_pEventQueue;
    m_pEventQueue = nullptr;
    return;
  }
  AddChild(m_pEventQueue, LINK_OWNED);
}

void CPeMkTableView::CreateCardGroups() {
  CCardTableView::CreateCardGroups();
  // The score view and the flying score cards start empty, out of the look view.
  for (std::int32_t i = 0; i < kScoreRow; ++i) {
    // A slot may be null and is then passed over. Id -1 stands for no card.
    if (CCardGroup* card = m_pScoreCards[i]) {
      card->m_nPlace = CP_SCORE_VIEW;
      card->m_nCardId = -1;
      card->m_bInTempView = 0;
    }
  }
  for (CPeMkCardGroup*& card : m_apFlyingScoreCards) {
    if (card) continue;  // made once
    card = new CPeMkCardGroup;
    RegisterObject(card);
    // Out of play until a scoring card flies: a trick place would show a
    // stray card back at every layout before the first round's reset.
    card->m_nCardId = -1;
    card->m_bInTempView = 0;
    card->Hide();
    card->NotifyChanged();
  }
}

// The replay is opened last, when the boards have their chairs and the status is waiting for the
// start. A chair without a board is skipped.
void CPeMkTableView::Start() {
  for (std::int32_t chair = 0; chair < kChairs; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->SetPlayer(chair);
  if (CGameDataBase* data = GetApp().GetGameData()) data->SetTableStatus(TS_WAITING_START);
  OpenCommandLineReplay();
}

// The boards made through this are of the game's own class, which GameBoardOfChair's cast relies
// on.
CPlayerBoard* CPeMkTableView::NewPlayerBoard() { return new CPeMkPlayerBoard(*this); }

// ---- records --------------------------------------------------------------------------------------

CPeMkGameData* CPeMkTableView::GetGameData() const { return dynamic_cast<CPeMkGameData*>(GetApp().GetGameData()); }

// The pointer leads to the live record, not a copy, so a write through it changes the game data.
void* CPeMkTableView::GetTableData() {
  CPeMkGameData* data = GetGameData();
  return data ? &data->GetTableData() : nullptr;
}

void* CPeMkTableView::GetSeatRecord(std::int32_t chair) { return GetAppSeatRecord(chair); }

void* CPeMkTableView::GetAppSeatRecord(std::int32_t chair) {
  CPeMkGameData* data = GetGameData();
  // The range is tested before the array is indexed, so chair -1 gets null like any other number
  // outside 0 to kChairs - 1.
  if (!data || chair < 0 || chair >= kChairs) return nullptr;
  return &data->GetTableData().chairs[chair];
}

void* CPeMkTableView::GetTrickState() {
  CPeMkGameData* data = GetGameData();
  return data ? &data->GetTableData().bout : nullptr;
}

void* CPeMkTableView::GetTableStateArea() {
  // The offset counts bytes from the start of the table record, hence the byte pointer; it has to
  // follow any change of that record's layout.
  auto* table = static_cast<std::uint8_t*>(GetTableData());
  return table ? table + kTableStateOffset : nullptr;
}

// Null both for a chair without a board and for a board of another class.
CPeMkPlayerBoard* CPeMkTableView::GameBoardOfChair(std::int32_t chair) const {
  return dynamic_cast<CPeMkPlayerBoard*>(BoardOfChair(chair));
}

// ---- layout -------------------------------------------------------------------------------------

const char* CPeMkTableView::LargeCardFor(std::int32_t width, std::int32_t height) {
  // The cards' own size classes split the widest band once more; the image
  // is the same either way.
  return CPeMkCardGroup::LargeBackOf(CPeMkCardGroup::SizeClassFor(width, height));
}

// Measures the images and stores the results for Build to read back. Of the three sizes only the
// large card's follows the area; the board and the small card come from fixed images.
void CPeMkTableView::ChooseCardSize() {
  const WidgetArea a = Area();
  ImageInfo board;
  GetImageInfo(&board, kBoardImage, 0);
  ImageInfo large;
  GetImageInfo(&large, LargeCardFor(a.right - a.left, a.bottom - a.top), 0);
  ImageInfo small;
  GetImageInfo(&small, kSmallCard, 0);
  SetIntSetting(SETTING_OWN_NAME_COLOUR, kOwnNameColour);
  SetIntSetting(SETTING_NAME_COLOUR, kNameColour);
  SetIntSetting(SETTING_CHAT_COLOUR, kChatColour);
  SetIntSetting(SETTING_BOARD_HEIGHT, board.height);
  SetIntSetting(SETTING_LARGE_CARD_W, large.width);
  SetIntSetting(SETTING_LARGE_CARD_H, large.height);
  SetIntSetting(SETTING_SMALL_CARD_W, small.width);
  SetIntSetting(SETTING_SMALL_CARD_H, small.height);
}

bool CPeMkTableView::IsTrickEmpty() const {
  const auto* data = dynamic_cast<const CPeMkGameData*>(GetApp().GetGameData());
  // The trick is empty while the first place of its order is -1. Missing game data counts as empty
  // too.
  return !data || data->GetTableData().bout.nTrickOrder[0] == -1;
}

void CPeMkTableView::Build() {
  const WidgetArea a = Area();
  const std::int32_t L = a.left, T = a.top, W = a.right - a.left, H = a.bottom - a.top;
  const std::int32_t cx = L + W / 2;
  // Must run before the three settings are read, or the layout would use the card size of the
  // previous area.
  ChooseCardSize();
  const std::int32_t hb = GetIntSetting(SETTING_BOARD_HEIGHT);
  const std::int32_t hc = GetIntSetting(SETTING_LARGE_CARD_H);
  const std::int32_t hs = GetIntSetting(SETTING_SMALL_CARD_H);

  // The bury row and the objects of the first table.
  const std::int32_t yRow = Whole(T + H - hc - hb - 30 - HeightOf(m_pBtnRemind) / 2);
  // The row's centre keeps a button 30 above the hand. With T 0, H 700, a card of 100, a board of
  // 60 and a button 40 high it is 700 - 100 - 60 - 30 - 20 = 490, so the button ends at 510 and
  // the hand begins at 540.
  PlaceAt(m_pBtnMaiDi, cx, yRow);
  PlaceAt(m_pButtonJd, cx - 40, yRow);
  PlaceAt(m_pButtonBj, cx + 40, yRow);
  PlaceAt(m_pReadyBanner, cx, T + H / 2 + 60);
  PlaceAt(m_pTrumpCallBox, L + W - W / 6 - hs - hb, T + H - hb - hc - 50);
  PlaceAt(m_pBackground, cx, T + H / 2);
  PlaceStatusTip();  // the tip by the status, in the new area

  // Every card redrawn for the new size.
  const port::Rect table{a.left, a.top, a.right, a.bottom};
  const auto redraw = [&](CCardGroup* card) {
    if (!card) return;
    // The area is set first, so that the backs and the display after it are made for the new size.
    card->SetTable(table, m_nPlayerCount);
    card->LoadCardBacks();
    card->UpdateDisplay();
  };
  for (std::int32_t i = 0; i < kTableCards; ++i) redraw(m_pCards[i]);
  for (std::int32_t i = 0; i < kScoreRow; ++i) {
    redraw(m_pScoreCards[i]);
    redraw(m_apFlyingScoreCards[i]);
  }

  // Boards are placed before the clock further down, which asks the current chair's board for its
  // position.
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    if (CPlayerBoard* board = BoardOfChair(chair)) board->Place();
    LayoutHand(chair);
  }

  // Start button and slogan: above the own board beside its figure, else at
  // three quarters of the height.
  if (m_pBtnStartGame && m_pSlogan) {
    // Distance from the button's centre down to the slogan's: a button 54 high gives (54 + 46) *
    // 0.5 = 50.
    const std::int32_t k = Whole((m_pBtnStartGame->GetHeight() + 46) * 0.5);
    if (m_pBoards[0] && m_pBoards[0]->IsFigureShown()) {
      const std::int32_t x = cx + 166, y = T + H - m_nBoardHeight - 135;
      PlaceAt(m_pBtnStartGame, x, y);
      PlaceAt(m_pSlogan, x, y + k);
    } else {
      PlaceAt(m_pBtnStartGame, cx, T + 3 * H / 4);
      PlaceAt(m_pSlogan, cx, T + 3 * H / 4 + k);
    }
  }

  const std::int32_t yThrow = Whole(T + H - hc - hb - 30 - HeightOf(m_pBtnThrow) / 2);
  PlaceAt(m_pBtnThrow, cx, yThrow);
  // With an empty trick the remind button has the same place as the throw button; otherwise it
  // stands 41 to the left.
  PlaceAt(m_pBtnRemind, IsTrickEmpty() ? cx : cx - 41, yThrow);

  if (m_pBottomTip) {
    ImageInfo bury;
    GetImageInfo(&bury, kBuryButtonImage, 0);
    const std::int32_t wb = Whole(m_pBottomTip->GetWidth());
    // Puts the tip's left edge at the bury button's right edge. A button 120 wide and a tip 80
    // wide give cx + 60 + 40, so the tip begins at cx + 60.
    PlaceAt(m_pBottomTip, cx + bury.width / 2 + wb / 2, T + H - bury.height / 2 - hb - hc - 30);
  }

  if (m_pClock) {
    const std::int32_t current = CurrentChair();
    // Chair -1 puts the clock near the middle of the table. A current chair that has no board
    // matches neither branch, and the clock stays where it was.
    CPlayerBoard* board = current == -1 ? nullptr : BoardOfChair(current);
    if (board) {
      const BoardPoint at = board->GetClockPosition(IsTrickEmpty() ? 1 : 0);
      PlaceAt(m_pClock, at.x, at.y);
    } else if (current == -1) {
      PlaceAt(m_pClock, cx, T + H / 2 + hs / 2 - hc);
    }
  }

  // The trick's points stand right-aligned against the area's width.
  PlaceAt(m_pScoreNumber, W - 5, T + 30);

  if (m_pBtnAutoPlay) {
    const std::int32_t wa = Whole(m_pBtnAutoPlay->GetWidth()), ha = Whole(m_pBtnAutoPlay->GetHeight());
    // The auto-play button in the corner sets the grid for the others. With the bottom edge at 700
    // and a height of 30 its centre is at 680, and the column goes up through 650, 620 and 590;
    // the row goes left in steps of its width.
    const std::int32_t xCol = L + W - wa / 2 - 2, yA = T + H - ha / 2 - 5;
    PlaceAt(m_pBtnAutoPlay, xCol, yA);
    PlaceAt(m_pBtnKanDi, xCol, yA - ha);
    PlaceAt(m_pBtnKanFen, xCol, yA - 2 * ha);
    PlaceAt(m_pBtnLastThrow, xCol, yA - 3 * ha);
    PlaceAt(m_pButtonD, xCol - wa, yA);
    PlaceAt(m_pButtonJmd, xCol - 2 * wa, yA);
    PlaceAt(m_pButtonXwz, xCol - 3 * wa, yA);
  }
  PlaceAt(m_pBtnAskCardView, L + 43, T + H - 20);

  if (m_pInfoPanel) {
    // The flag has to be read before it is cleared below. A panel 200 wide is centred at L + 110
    // with it and at L + 100 without.
    const double inset = GetApp().IsLargeLayout() ? 10 : 0;
    PlaceAt(m_pInfoPanel, L + m_pInfoPanel->GetWidth() / 2 + inset, T + m_pInfoPanel->GetHeight() / 2 + inset);
  }

  PlaceAt(m_pBidBox, cx, T + H / 2 - 10);
  PlaceAt(m_pResultPanel, cx, T + H / 2 - 25);
  PlaceAt(m_pContinueBox, cx, T + H / 2);
  PlaceAt(m_pSetBoard, cx, T + H / 2);
  PlaceAt(m_pSoloWait, cx, T + 3 * H / 4);

  // The card layer's panel places itself by the large flag, so it is drawn
  // before the flag goes down: the inset above stays.
  ShowBaseInfo();
  GetApp().SetLargeLayout(0);
  // Comes last, when every object has its new place and the flag is down.
  RedrawAll();
}
