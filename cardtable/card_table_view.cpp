/*
 * Builds the scene of the card table and keeps it laid out. OnCreated makes the clock, backdrop,
 * boards, card objects and buttons once; Build then positions them from the current area and can
 * run again for another size. Cards live in a fixed pool whose objects carry chair, place, index
 * and card id, so a hand is found by scanning the pool, not kept as a list. Chairs are the table's
 * numbers, while boards are stored by seat, counted from the player's own chair; GetSeat converts
 * between them and depends on m_nPlayerCount. Objects whose image is missing stay null, and the
 * placing helpers accept that.
 */
#include "cardtable/card_table_view.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/tooltip.h"
#include "port/message_box.h"
#include "port/window.h"
#include "rules/card_functions.h"
#include "platform/platform_records.h"
#include "rules/game_data_base.h"
#include "rules/table_messages.h"

namespace {

constexpr std::uint32_t kOwnNameColour = 4227072;
constexpr std::uint32_t kNameColour = 16150832;
constexpr std::uint32_t kChatColour = 4210752;
constexpr double kButtonDepth = 10000;
constexpr double kClockDepth = 10500;
constexpr double kBackgroundDepth = -999990;
constexpr double kSoloWaitDepth = 52000;
constexpr std::uint32_t kAlignCentre = 2;

struct ButtonSpec {
  const char* image;
  Button* CCardTableView::*field;
  EventType click;
  bool hitSound;
  bool handCursor;
};
// CreateButtons walks this table, so a new row is enough to create a button and fill its member.
// Each click is sent back to the view as the row's event.
constexpr ButtonSpec kButtons[] = {
    {"btn_StartGame", &CCardTableView::m_pBtnStartGame, 80000004, false, true},
    {"btnSetBottom", &CCardTableView::m_pBtnSetBottom, 80000161, false, true},
    {"btnExchange", &CCardTableView::m_pBtnExchange, 80000162, false, true},
    {"btnNotExchange", &CCardTableView::m_pBtnNotExchange, 80000163, false, true},
    {"btnThrow", &CCardTableView::m_pBtnThrow, 80000164, false, true},
    {"btnRemind", &CCardTableView::m_pBtnRemind, 80000165, false, true},
    {"btn_KanDi", &CCardTableView::m_pBtnKanDi, 80000171, true, true},
    {"btn_LastThrow", &CCardTableView::m_pBtnLastThrow, 80000172, true, true},
    {"btn_KanFen", &CCardTableView::m_pBtnKanFen, 80000173, true, true},
    {"btn_AutoPlay", &CCardTableView::m_pBtnAutoPlay, 80000174, false, true},
    {"btn_CheckResult", &CCardTableView::m_pBtnCheckResult, 80000168, false, true},
    {"btn_AskCardView", &CCardTableView::m_pBtnAskCardView, 80000166, false, false},
};

// A sprite of the image, or null when the skin lacks it.
SpriteObject* SpriteOf(Widget& owner, const char* name) {
  ImageInfo info;
  owner.GetImageInfo(&info, name, 0);
  if (info.width == 0 || info.height == 0) return nullptr;
  return owner.CreateSprite(&info);
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

CCardTableView::CCardTableView(CardTableHost& host) : host_(host) {
  m_pThrowSender = host.GetThrowSender();
  m_mapPassed.reserve(17);
}

// The objects made with new were handed to RegisterObject and are not deleted here.
CCardTableView::~CCardTableView() { m_mapPassed.clear(); }

void CCardTableView::OnCreated() {
  AreaWidget::OnCreated();
  SetName(kMainGameName);
  CreateClock();
  CreateBackground();
  CreateSceneObjects();
  CreatePlayerBoards(host_.GetChairCount());
  CreateCardGroups();
  CreateButtons();
  CGameDataBase* data = host_.GetGameData();
  // Only an idle table is reset. When the table copy says a game is being played, its state is
  // left alone.
  if (!data || !data->IsGamePlaying()) ResetTable();
  ImageInfo board;
  GetImageInfo(&board, "PlayerBoardSmall", 0);
  // PlaceStartButton and PlaceSoloWait measure up from the bottom edge by this height, so it has
  // to be set before they give useful positions.
  m_nBoardHeight = board.height;
  m_hHandCursor = port::LoadCursor(port::IDC_HAND);
  m_hArrowCursor = port::LoadCursor(port::IDC_ARROW);
  ApplySoundSetting();
  CreateReplayRecorder();
}

WidgetArea CCardTableView::Area() const {
  WidgetArea area;
  GetArea(&area);
  return area;
}

void CCardTableView::SetArea(const WidgetArea& area) {
  // The host learns the layout before the base class applies the area, so whatever that call sets
  // off already sees the new flag. A width equal to the limit still counts as small.
  host_.SetLargeLayout(area.right - area.left > kLargeLayoutWidth ? 1 : 0);
  AreaWidget::SetArea(area);
}

void CCardTableView::Start() {
  if (CPlayerBoard* own = BoardOfChair(host_.GetChairNO())) own->SetPlayer(host_.GetChairNO());
  OpenCommandLineReplay();
}

// ---- scene creation ----------------------------------------------------------------------------

void CCardTableView::CreateClock() {
  auto* clock = new ImageNumber;
  RegisterObject(clock);
  clock->Create("digit_Clock", kAlignCentre);
  clock->SetZ(kClockDepth);
  clock->Hide();
  m_pClock = clock;
}

void CCardTableView::CreateBackground() {
  m_pBackground = SpriteOf(*this, "bit_BkgPattern");
  if (m_pBackground) {
    m_pBackground->SetZ(kBackgroundDepth);
    m_pBackground->Show();
  }
  auto* pen = new ImageNumber;
  RegisterObject(pen);
  pen->SetName("DigitPen");
  pen->Create("digit_Pen", kAlignCentre);
  ImageInfo glyph;
  // Indexes 10 and 11 of the pen image supply the plus and minus signs. A zero width means there
  // is no such image, and the sign is then not added.
  if (GetImageInfo(&glyph, "digit_Pen", 10); glyph.width > 0) pen->AddGlyph("+", glyph);
  if (GetImageInfo(&glyph, "digit_Pen", 11); glyph.width > 0) pen->AddGlyph("-", glyph);
  pen->SetZ(kClockDepth);
  pen->Hide();
  auto* pen2 = new ImageNumber;
  RegisterObject(pen2);
  pen2->SetName("DigitPen2");
  pen2->Create("digit_Pen2", kAlignCentre);
  pen2->SetZ(kClockDepth);
  pen2->Hide();
  m_pSlogan = SpriteOf(*this, "slogan");
  if (m_pSlogan) m_pSlogan->Hide();
  // The variant is chosen once, from the width at creation; Build only recentres the sprite. A
  // width equal to the limit takes the normal one.
  m_pShuffleAnim =
      SpriteOf(*this, GetViewWidth() <= kLargeShuffleWidth ? "animation_shuffle" : "放大版_animation_shuffle");
  if (m_pShuffleAnim) m_pShuffleAnim->Hide();
}

void CCardTableView::CreateSceneObjects() {
  SceneObject* listener = CreateObject();
  if (!listener) return;
  SetKeyListener(listener->GetId());
  const ObjectId self = GetId();
  // A right click raises two events, its own and the general mouse event, while a left click
  // raises only the general one.
  SubscribeKeyListener(EV_RBUTTON_DOWN, MakeEvent(self, VIEWEV_RBUTTON, 0, 0));
  SubscribeKeyListener(EV_RBUTTON_DOWN, MakeEvent(self, VIEWEV_MOUSE_ANY, 0, 0));
  SubscribeKeyListener(EV_LBUTTON_DOWN, MakeEvent(self, VIEWEV_MOUSE_ANY, 0, 0));
}

void CCardTableView::CreatePlayerBoards(std::int32_t chairCount) {
  // Must be set before the loop, because GetSeat counts with it. The clamp keeps every seat inside
  // m_pBoards.
  m_nPlayerCount = std::clamp(chairCount, 0, kMaxSeats);
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    const std::int32_t seat = GetSeat(chair);
    // A seat that already has a board keeps it, so a second call adds only what is missing. If the
    // player's own chair is outside the table, no chair has a seat and no board is made.
    if (seat < 0 || m_pBoards[seat]) continue;
    CPlayerBoard* board = NewPlayerBoard();
    RegisterObject(board);
    board->CreateParts(seat);
    m_pBoards[seat] = board;
  }
}

void CCardTableView::CreateCardGroups() {
  const auto fill = [&](CCardGroup** pool, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      CCardGroup* card = NewCardObject();
      RegisterObject(card);
      card->Hide();
      card->NotifyChanged();
      pool[i] = card;
    }
  };
  // Each pool is filled from index 0 without gaps, and Build relies on this by stopping at the
  // first null entry.
  fill(m_pCards, std::clamp(GetCardCount(), 0, kMaxCards));
  fill(m_pScoreCards, std::clamp(GetScoreCardCount(), 0, kMaxScoreCards));
}

void CCardTableView::CreateButtons() {
  for (const ButtonSpec& entry : kButtons) {
    Button* button = CreateButton(entry.image, MakeEvent(GetId(), entry.click, 0, 0), nullptr, entry.handCursor ? 1 : 0,
                                  0, 0);
    // Has to follow CreateButton, which puts the standard sound into slot 2; this replaces it for
    // the rows marked hitSound.
    if (button && entry.hitSound) button->SetSound(2, "Snd_HitCard");
    // Stores null when the image is missing, so code that uses a button member must test it first.
    this->*entry.field = button;
  }
}

// Returns null for an image without width or height. A new button starts hidden, and the tooltip
// is made only when a text is given.
Button* CCardTableView::CreateButton(const char* imageName, const EventRecord& click, const char* tooltip,
                                     std::uint32_t handCursor, std::uint32_t style, std::uint32_t spriteFlags) {
  ImageInfo image;
  GetImageInfo(&image, imageName, 0);
  if (image.width == 0 || image.height == 0) return nullptr;
  auto* button = new Button;
  RegisterObject(button);
  button->Create(&image, &click, style, spriteFlags);
  button->SetSound(1, "SndTouchButton");
  button->SetSound(2, "SndHitButton");
  button->SetZ(kButtonDepth);
  button->SetHandCursor(handCursor);
  button->Hide();
  if (tooltip) CreateTooltip(button, tooltip);
  return button;
}

void CCardTableView::CreateTooltip(SceneObject* target, const char* text) {
  if (!target || !text) return;
  auto* tip = new Tooltip;
  RegisterObject(tip);
  tip->AttachTo(target, text, 120);
}

// ---- layout -------------------------------------------------------------------------------------

void CCardTableView::PlaceAt(SceneObject* object, double x, double y) {
  if (!object) return;
  object->MoveTo(x, y);
  object->NotifyChanged();
}

void CCardTableView::ShowObject(SceneObject* object, bool show) {
  if (!object) return;
  if (show)
    object->Show();
  else
    object->Hide();
  object->NotifyChanged();
}

// The flag controls input only: the button is shown in either case, so a disabled one stays
// visible.
void CCardTableView::EnableAndShow(Button* button, bool enable) {
  if (!button) return;
  button->EnableInput(enable ? 1 : 0);
  button->Show();
  button->NotifyChanged();
}

port::Rect CCardTableView::GetTableRect() const {
  const WidgetArea a = Area();
  return port::Rect{a.left, a.top, a.right, a.bottom};
}

std::int32_t CCardTableView::GetChairCount() const { return m_nPlayerCount; }

std::int32_t CCardTableView::CurrentChair() const {
  CGameDataBase* data = host_.GetGameData();
  // With no table copy the result is -1, for which BoardOfChair gives null.
  return data ? data->GetCurrentChair() : -1;
}

void CCardTableView::ChooseCardSize() {
  const WidgetArea a = Area();
  // The width alone picks the size class; the height plays no part.
  const CardSizeClass& sizes = CardSizeClassFor(a.right - a.left);
  ImageInfo board;
  GetImageInfo(&board, "PlayerBoardSmall", 0);
  SetIntSetting(SETTING_OWN_NAME_COLOUR, static_cast<std::int32_t>(kOwnNameColour));
  SetIntSetting(SETTING_NAME_COLOUR, static_cast<std::int32_t>(kNameColour));
  SetIntSetting(SETTING_CHAT_COLOUR, static_cast<std::int32_t>(kChatColour));
  SetIntSetting(SETTING_BOARD_HEIGHT, board.height);
  SetIntSetting(SETTING_LARGE_CARD_W, sizes.largeW);
  SetIntSetting(SETTING_LARGE_CARD_H, sizes.largeH);
  SetIntSetting(SETTING_SMALL_CARD_W, sizes.smallW);
  SetIntSetting(SETTING_SMALL_CARD_H, sizes.smallH);
}

void CCardTableView::Build() {
  const WidgetArea a = Area();
  const std::int32_t L = a.left, T = a.top, W = a.right - a.left, H = a.bottom - a.top;
  // These halves are integer divisions, so a width of 1025 puts the centre 512 to the right of the
  // left edge, not 512.5.
  const double cx = L + W / 2, cy = T + H / 2;
  // Comes before the two reads below and before any card is laid out, since it stores the card and
  // board sizes in the settings they use.
  ChooseCardSize();
  const std::int32_t p = GetIntSetting(SETTING_LARGE_CARD_H);
  const std::int32_t b = GetIntSetting(SETTING_BOARD_HEIGHT);

  PlaceAt(m_pBackground, cx, cy);
  const port::Rect table = GetTableRect();
  for (CCardGroup** pool : {m_pCards, m_pScoreCards}) {
    const std::int32_t count = pool == m_pCards ? kMaxCards : kMaxScoreCards;
    for (std::int32_t i = 0; i < count && pool[i]; ++i) {
      // The table area and the card backs are renewed before UpdateDisplay, so the card is drawn
      // for the new layout.
      pool[i]->SetTable(table, m_nPlayerCount);
      pool[i]->LoadCardBacks();
      pool[i]->UpdateDisplay();
    }
  }
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    if (CPlayerBoard* board = BoardOfChair(chair)) board->Place();
    LayoutHand(chair);
  }
  PlaceStartButton();
  PlaceSlogan();
  PlaceSoloWait();
  PlaceAt(m_pShuffleAnim, cx, cy);

  if (m_pBtnSetBottom) {
    // Leaves 30 pixels between the button and the space kept for hand and board. With T 0, H 768,
    // b 100, p 150 and a button 40 high, the centre is at 468 and the lower edge at 488.
    PlaceAt(m_pBtnSetBottom, L + W / 2, T + H - b - p - 30 - m_pBtnSetBottom->GetHeight() / 2);
    if (m_pBtnSetBottom->IsShown()) ShowBuryHint();
  }
  // Zero when the throw button is missing, so the remind button still gets a position. The two
  // stand 41 pixels either side of the middle on one line.
  const double throwH = m_pBtnThrow ? m_pBtnThrow->GetHeight() : 0;
  const double throwY = T + H - p - 30 - b - throwH / 2;
  PlaceAt(m_pBtnThrow, L + W / 2 + 41, throwY);
  PlaceAt(m_pBtnRemind, L + W / 2 - 41, throwY);

  if (m_pClock) {
    // The clock stands beside the board of the chair whose turn it is; when that chair has no
    // board, the clock stays where it was.
    if (CPlayerBoard* board = BoardOfChair(CurrentChair())) {
      const BoardPoint at = board->GetClockPosition(0);
      PlaceAt(m_pClock, at.x, at.y);
    }
  }

  // The size of this one button spaces the column at the right edge as well. With y0 at 751 and a
  // height of 30, the column's centres lie at 751, 721 and 691.
  const double kw = m_pBtnKanDi ? m_pBtnKanDi->GetWidth() : 0;
  const double kh = m_pBtnKanDi ? m_pBtnKanDi->GetHeight() : 0;
  const double y0 = T + H - 17;
  PlaceAt(m_pBtnKanDi, L + kw / 2, y0);
  PlaceAt(m_pBtnAutoPlay, L + W - kw / 2, y0);
  PlaceAt(m_pBtnKanFen, L + W - kw / 2, y0 - kh);
  PlaceAt(m_pBtnLastThrow, L + W - kw / 2, y0 - 2 * kh);
  PlaceAt(m_pBtnCheckResult, L + 107, T + H - 18);
  PlaceAt(m_pBtnAskCardView, L + 35, T + H - 20);

  if (m_pInfoPanel) {
    const double w = m_pInfoPanel->GetWidth(), h = m_pInfoPanel->GetHeight();
    // In a match the panel sits flush in the top left corner, otherwise 10 pixels in from both
    // edges.
    if (host_.IsMatch())
      PlaceAt(m_pInfoPanel, L + w / 2, T + h / 2);
    else
      PlaceAt(m_pInfoPanel, L + w / 2 + 10, T + h / 2 + 10);
  }
  PlaceAt(m_pBidBox, cx, cy);
  PlaceAt(m_pTrumpCallBox, cx, cy);
  PlaceAt(m_pResultPanel, cx, cy);
  PlaceAt(m_pTrumpDecideBox, L + W / 2, T + 3 * H / 4);
  RedrawAll();
}

// ---- players and boards -------------------------------------------------------------------------

CPlayerBoard* CCardTableView::BoardOfChair(std::int32_t chair) const {
  // Null has two causes, a chair without a seat and a seat without a board, so callers test the
  // result before use.
  const std::int32_t seat = GetSeat(chair);
  return seat < 0 ? nullptr : m_pBoards[seat];
}

void CCardTableView::OnArrangeTable() {
  // The table copy is initialised before the visible table is cleared and the bidding reset, so
  // those steps already work on fresh data.
  if (CGameDataBase* data = host_.GetGameData()) data->InitTableData();
  ClearTable();
  ResetBidding();
  OnArrangeSound();
}

// Does more than play the sound: each board whose chair has a player is reset and given that
// player again. Boards of empty chairs are left untouched.
void CCardTableView::OnArrangeSound() {
  BoardPlayer player;
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    CPlayerBoard* board = BoardOfChair(chair);
    if (!board || !host_.GetPlayer(chair, player)) continue;
    board->Reset();
    board->SetPlayer(chair);
  }
  PlaySound("snd_ArrageTable", 1, nullptr);
}

void CCardTableView::RefreshOwnBoard() {
  if (CPlayerBoard* board = BoardOfChair(host_.GetChairNO())) board->SetPlayer(host_.GetChairNO());
}

void CCardTableView::RefreshSeats() {
  CGameDataBase* data = host_.GetGameData();
  BoardPlayer player;
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    CPlayerBoard* board = BoardOfChair(chair);
    if (!board || !host_.GetPlayer(chair, player)) continue;
    board->SetPlayer(chair);
    if (data && data->IsChairReady(chair)) board->ShowReady();
  }
  // The solo wait sign and the turn controls exclude each other. In a room with this bit, not
  // relaunched, the sign appears while the state flag is clear and the controls are not updated;
  // otherwise the controls are. An onlooker gets neither.
  if (host_.HasRoomConfigBit1() && !host_.IsRelaunched()) {
    if (!host_.IsLookOn() && !host_.IsStateFlagSet()) ShowSoloWait();
  } else if (!host_.IsLookOn()) {
    UpdateTurnControls();
  }
}

void CCardTableView::ReloadTable() {
  BoardPlayer player;
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    CPlayerBoard* board = BoardOfChair(chair);
    if (board && host_.GetPlayer(chair, player)) board->SetPlayer(chair);
  }
  CGameDataBase* data = host_.GetGameData();
  if (data && data->IsGamePlaying()) RefreshTable();
}

void CCardTableView::RefreshTable() {
  // No table record here to draw from; the player is back at the table.
  if (!host_.IsLookOn()) SendGameMessage(static_cast<std::int32_t>(GM_OFFLINE_REPLY), 0, nullptr, 0);
}

void CCardTableView::OnPlayerEntered(std::int32_t chair) {
  if (CPlayerBoard* board = BoardOfChair(chair)) board->SetPlayer(chair);
}

void CCardTableView::OnPlayerLeft(std::int32_t chair) {
  if (CPlayerBoard* board = BoardOfChair(chair)) board->Reset();
}

void CCardTableView::OnAutoPlayStarted(std::int32_t chair) {
  if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowAutoPlay(1);
  // Everyone sees the mark on the board, but the chat line and the button change are for the
  // player in the own chair, not for an onlooker.
  if (chair == host_.GetChairNO() && !host_.IsLookOn()) {
    AppendChatText(" <m=zv系统通知> #r游戏托管已启动,单击鼠标解除!\r\n");
    UpdateAutoPlayButton(1);
  }
}

void CCardTableView::OnAutoPlayEnded(std::int32_t chair) {
  if (CPlayerBoard* board = BoardOfChair(chair)) board->ShowAutoPlay(0);
  // An onlooker at this chair gets the chat line too; the end time and the button below belong to
  // the player alone.
  if (chair == host_.GetChairNO()) AppendChatText(" <z=zv系统通知> #b游戏托管已解除!\r\n");
  if (chair == host_.GetChairNO() && !host_.IsLookOn()) {
    m_dwAutoPlayEndTime = GetTime();
    UpdateAutoPlayButton(0);
  }
}

// ---- next game and solo wait --------------------------------------------------------------------

void CCardTableView::StartNextGame() {
  if (host_.IsStateFlagSet() || host_.IsLookOn()) return;
  if (m_pResultPanel) m_pResultPanel->Hide();
  // In a replay only the result panel is hidden; the table is not cleared and no start follows.
  if (host_.IsReplayMode()) return;
  ClearTable();
  // Put back after ClearTable from the table copy, so players who are already ready for the next
  // game still show it.
  if (CGameDataBase* data = host_.GetGameData()) {
    for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
      CPlayerBoard* board = BoardOfChair(chair);
      if (board && data->IsChairReady(chair)) board->ShowReady();
    }
  }
  OnStartGame();
}

void CCardTableView::ShowSoloWait() {
  if (host_.IsStateFlagSet()) return;
  // The sprite is made on first use and kept. If the image is missing the member stays null, and
  // the next call tries again.
  if (!m_pSoloWait) {
    m_pSoloWait = SpriteOf(*this, "waitsolo");
    if (!m_pSoloWait) return;
    m_pSoloWait->SetZ(kSoloWaitDepth);
  }
  PlaceSoloWait();
  // Ends an animation left from an earlier call, so repeated calls do not run several on the same
  // sprite.
  CancelObjectEffects(m_pSoloWait->GetId());
  StartAnimateEffect(m_pSoloWait, 0, -1, 0, 0, nullptr);
  m_pSoloWait->Show();
  m_pSoloWait->NotifyChanged();
}

void CCardTableView::HideSoloWait() {
  if (!m_pSoloWait) return;
  CancelObjectEffects(m_pSoloWait->GetId());
  m_pSoloWait->Hide();
  m_pSoloWait->NotifyChanged();
}

void CCardTableView::PlaceSoloWait() {
  if (!m_pSoloWait) return;
  const WidgetArea a = Area();
  const std::int32_t L = a.left, T = a.top, W = a.right - a.left, H = a.bottom - a.top;
  // The lowest centre that still clears the board and 270 pixels above it. With H 768, a board of
  // 100 and a sprite 60 high this is 368, and since the middle at 384 is lower, 368 is used.
  // Without a figure at the own seat the sprite goes three quarters down.
  const std::int32_t below = H - m_nBoardHeight - 270 - static_cast<std::int32_t>(m_pSoloWait->GetHeight()) / 2;
  if (!IsFigureShownAt(0))
    PlaceAt(m_pSoloWait, L + W / 2, T + 3 * H / 4);
  else if (H / 2 < below)
    PlaceAt(m_pSoloWait, L + W / 2, T + H / 2);
  else
    PlaceAt(m_pSoloWait, L + W / 2, T + below);
}

void CCardTableView::OnTableNotice() {
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->HideReady();
  ShowSoloWait();
}

// ---- seats --------------------------------------------------------------------------------------

std::int32_t CCardTableView::NextChair(std::int32_t chair) const {
  const std::int32_t n = m_nPlayerCount > 0 ? m_nPlayerCount : host_.GetChairCount();
  // The added n keeps the result from going negative, as % keeps the sign of its left side. With n
  // 4, chair 3 leads to 0, and so does chair -1. Until the boards exist the host's count is used.
  return n > 0 ? (chair % n + 1 + n) % n : -1;
}

std::int32_t CCardTableView::PrevChair(std::int32_t chair) const {
  const std::int32_t n = m_nPlayerCount > 0 ? m_nPlayerCount : host_.GetChairCount();
  // The same in the other direction: with n 4, chair 0 gives (0 + 4 - 1 + 4) % 4, which is 3.
  return n > 0 ? ((chair % n) + n - 1 + n) % n : -1;
}

std::int32_t CCardTableView::GetSeat(std::int32_t chair) const {
  const std::int32_t n = m_nPlayerCount > 0 ? m_nPlayerCount : host_.GetChairCount();
  const std::int32_t own = host_.GetChairNO();
  // A chair outside the table, or an own chair outside it, has no seat.
  if (n <= 0 || n > kMaxSeats || chair < 0 || chair >= n || own < 0 || own >= n) return -1;
  // Walks from the own chair, which is seat 0, until it meets the chair. With four chairs and own
  // chair 2 the walk is 2, 3, 0, 1, so chair 1 has seat 3.
  std::int32_t at = own;
  for (std::int32_t seat = 0; seat < n; ++seat) {
    if (at == chair) return seat;
    at = NextChair(at);
  }
  return -1;
}

std::int32_t CCardTableView::GetChairAtSeat(std::int32_t seat) const {
  const std::int32_t n = m_nPlayerCount > 0 ? m_nPlayerCount : host_.GetChairCount();
  const std::int32_t own = host_.GetChairNO();
  // The reverse of GetSeat: with four chairs and own chair 2, seat 3 gives chair 1. A seat or own
  // chair outside the table gives -1.
  if (seat < 0 || seat >= n || own < 0 || own >= n) return -1;
  std::int32_t chair = own;
  for (std::int32_t i = 0; i < seat; ++i) chair = NextChair(chair);
  return chair;
}

bool CCardTableView::IsTeammate(std::int32_t chair) const {
  const std::int32_t own = host_.GetChairNO();
  if (chair == own) return true;
  if (host_.GetRuleWord() & CardTableHost::kRuleOneAgainstThree) {
    CGameDataBase* data = host_.GetGameData();
    // Without a table copy the banker is -1, which matches no real chair, so all chairs then count
    // as one side.
    const std::int32_t banker = data ? data->GetBankerChair() : -1;
    if (own == banker) return false;
    return chair != banker;
  }
  // With partners, every second seat from the own one is on the same side. At four chairs with own
  // chair 2, chair 0 has seat 2 and is a partner, while chairs 3 and 1 have odd seats.
  const std::int32_t seat = GetSeat(chair);
  return seat >= 0 && seat % 2 == 0;
}

EventType CCardTableView::GetPhaseEvent() const {
  CGameDataBase* data = host_.GetGameData();
  if (!data) return 0;
  const std::uint32_t status = data->GetTableStatus();
  struct Row {
    std::uint32_t bit;
    EventType event;
  };
  // The first row whose bit is set wins, so the row order is the precedence. The two tables differ
  // only in their first row.
  static constexpr Row kOneAgainstThree[] = {{TS_WAITING_CALL, VIEWEV_BID_PHASE},
                                             {TS_WAITING_PICK_BOTTOM, VIEWEV_TRUMP_PHASE},
                                             {TS_WAITING_BURY_BOTTOM, VIEWEV_BURY_PHASE},
                                             {TS_WAITING_THROW, VIEWEV_THROW_PHASE}};
  static constexpr Row kPartners[] = {{TS_WAITING_START, VIEWEV_TRUMP_PHASE},
                                      {TS_WAITING_PICK_BOTTOM, VIEWEV_TRUMP_PHASE},
                                      {TS_WAITING_BURY_BOTTOM, VIEWEV_BURY_PHASE},
                                      {TS_WAITING_THROW, VIEWEV_THROW_PHASE}};
  const bool one = (host_.GetRuleWord() & CardTableHost::kRuleOneAgainstThree) != 0;
  for (const Row& row : one ? kOneAgainstThree : kPartners)
    if (status & row.bit) return row.event;
  // Zero stands for no phase, the same answer as without a table copy.
  return 0;
}

// ---- card helpers -------------------------------------------------------------------------------

std::int32_t CCardTableView::TrumpSortKey(std::int32_t card, std::int32_t trumpSuit, std::int32_t trumpRank) const {
  const std::int32_t s = CardSuit(card, 0), r = CardRank(card, 0);
  // The tests run from the highest key down and the first match decides, so their order matters.
  // With trump suit 1, rank 2 of suit 1 gives 163 and rank 2 of suit 3 gives 162, because 3 + 1 is
  // even; suit 2 rank 4 gives 167 whatever the trump.
  if (s == 2 && r == 4) return 167;
  if (s == 4) return r == 2 ? 165 : 164;
  if (s == trumpSuit && r == 2) return 163;
  if ((s + trumpSuit) % 2 == 0 && r == 2) return 162;
  if (s == trumpSuit && r == trumpRank) return 161;
  if (r == trumpRank) {
    // Gives the trump rank's three other suits the separate keys 158 to 160. With trump suit 1,
    // suit 0 gets 158, suit 2 gets 159 and suit 3 gets 160.
    std::int32_t order = 0;  // rank among the three other suits
    for (std::int32_t other = 0; other < s; ++other)
      if (other != trumpSuit) ++order;
    return 158 + order;
  }
  // Each row maps the trump suit itself to 3, the top block. With trump suit 1, a plain rank 5
  // gives 13 * 3 + 5 = 44 in suit 1, but 31 in suit 2 and 5 in suit 0.
  static constexpr std::int32_t kRemap[4][4] = {{3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}, {0, 1, 2, 3}};
  const std::int32_t mapped = (trumpSuit >= 0 && trumpSuit < 4 && s >= 0 && s < 4) ? kRemap[trumpSuit][s] : s;
  return 13 * mapped + r;
}

CCardGroup* CCardTableView::FindCardObject(std::int32_t chair, std::int32_t cardId) const {
  CCardGroup* first = nullptr;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
    if (card->m_nCardId == cardId) return card;
    if (!first) first = card;
  }
  // When no card in the hand has the id, the first card of that hand is returned, so the result
  // may carry another id. Null means that the chair holds no cards.
  return first;
}

// Searches the pool whatever the chair or place and returns the first match.
CCardGroup* CCardTableView::FindCardById(std::int32_t cardId) const {
  for (CCardGroup* card : m_pCards)
    if (card && card->m_nCardId == cardId) return card;
  return nullptr;
}

// The out array needs room for kMaxCards entries. With raisedOnly, cards whose id is negative are
// dropped as well.
std::int32_t CCardTableView::CollectOwnHand(CCardGroup** out, bool raisedOnly) const {
  const std::int32_t own = host_.GetChairNO();
  std::int32_t n = 0;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != own || card->m_nPlace != CP_HAND) continue;
    if (raisedOnly && (!card->m_bRaised || card->m_nCardId < 0)) continue;
    out[n++] = card;
  }
  // Highest index first, so indexes 0, 1, 2 come out as 2, 1, 0. The sort is stable, and cards
  // with equal indexes keep their pool order.
  std::stable_sort(out, out + n, [](const CCardGroup* a, const CCardGroup* b) { return a->m_nIndex > b->m_nIndex; });
  return n;
}

std::int32_t CCardTableView::GetHandCards(std::int32_t* out) const {
  CCardGroup* hand[kMaxCards];
  const std::int32_t n = CollectOwnHand(hand, false);
  // Negative ids can appear here, since the hand is collected without the raised filter that
  // removes them.
  for (std::int32_t i = 0; i < n; ++i) out[i] = hand[i]->m_nCardId;
  return n;
}

std::int32_t CCardTableView::GetRaisedCards(std::int32_t* out) const {
  CCardGroup* hand[kMaxCards];
  const std::int32_t n = CollectOwnHand(hand, true);
  for (std::int32_t i = 0; i < n; ++i) out[i] = hand[i]->m_nCardId;
  return n;
}

// Counts raised cards by their mark alone, without looking at the id, so the number can be larger
// than what GetRaisedCards returns.
std::int32_t CCardTableView::CountRaisedCards() const {
  const std::int32_t own = host_.GetChairNO();
  return static_cast<std::int32_t>(std::count_if(std::begin(m_pCards), std::end(m_pCards), [&](const CCardGroup* c) {
    return c && c->m_nChair == own && c->m_nPlace == CP_HAND && c->m_bRaised == 1;
  }));
}

// A chair of -1 counts the place over all chairs.
std::int32_t CCardTableView::CountCards(std::int32_t chair, std::int32_t place) const {
  return static_cast<std::int32_t>(std::count_if(std::begin(m_pCards), std::end(m_pCards), [&](const CCardGroup* c) {
    return c && c->m_nPlace == place && (chair == -1 || c->m_nChair == chair);
  }));
}

std::int32_t CCardTableView::IsOwnHandFaceUp() const {
  const std::int32_t own = host_.GetChairNO();
  // The first hand card found speaks for the whole hand, so the answer holds only while all its
  // cards face the same way.
  for (const CCardGroup* card : m_pCards)
    if (card && card->m_nChair == own && card->m_nPlace == CP_HAND) return card->m_bFaceUp ? 1 : 0;
  return 0;
}

std::int32_t CCardTableView::SortByCardOrder(std::int32_t* ids, std::int32_t count) const {
  if (!ids || count <= 0) return 0;
  count = std::min(count, kMaxCards);
  std::int32_t keys[kMaxCards];
  std::int32_t known = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // An unknown card gets the key -1 and sinks to the end in the descending sort. The returned
    // count therefore says how many entries at the front are real ids.
    keys[i] = ids[i] < 0 ? -1 : TrumpSortKey(ids[i], host_.GetTrumpSuit(), host_.GetTrumpRank());
    if (ids[i] >= 0) ++known;
  }
  SortCardsByKeyDesc(ids, keys, count);
  return known;
}

// ---- hand sync ----------------------------------------------------------------------------------

void CCardTableView::CheckHandSync(std::int32_t chair, std::int32_t* ids, std::int32_t count) {
  // A list longer than the pool cannot match a hand; never read past it.
  count = std::clamp(count, 0, kMaxCards);
  // Only known ids are counted: five entries with one negative give 4, which matches a hand of
  // four card objects. A null list counts as no cards.
  const std::int32_t n = ids ? SortByCardOrder(ids, count) : 0;
  const std::int32_t m = CountCards(chair, CP_HAND);
  if (n == m) {
    if (n == 0) return;
    std::int32_t k = 0;
    // Ids are dealt out in pool order, so the first card object of the hand receives the highest
    // key and index 0. The fields are filled in before UpdateDisplay, which draws from them.
    for (CCardGroup* card : m_pCards) {
      if (k >= n) break;
      if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
      card->m_bFaceUp = 1;
      card->m_nRowCount = n;
      card->m_nIndex = k;
      card->m_nCardId = ids[k];
      card->UpdateDisplay();
      ++k;
    }
    return;
  }
  // On a mismatch the cards are left as they are, and the message shows the listed count first,
  // then the count on the table.
  char text[96];
  std::snprintf(text, sizeof text, kHandMismatchFormat, n, m);
  port::ShowAppMessageBox(text, port::MessageBoxButtons::kOk);
}

// ---- start button and slogan --------------------------------------------------------------------

std::int32_t CCardTableView::IsFigureShownAt(std::int32_t seat) const {
  // All limits are tested before the array is indexed, so any seat number may be passed, and a
  // seat without a board gives 0.
  if (seat < 0 || seat >= host_.GetChairCount() || seat >= kMaxSeats || !m_pBoards[seat]) return 0;
  return m_pBoards[seat]->IsFigureShown() ? 1 : 0;
}

void CCardTableView::PlaceStartButton() {
  if (!m_pBtnStartGame) return;
  const WidgetArea a = Area();
  const std::int32_t W = a.right - a.left, H = a.bottom - a.top;
  // Seat 0 is the player's own. With a figure there, an area of 1024 by 768 at the origin and a
  // board of 100, the button goes to 639, 523, to the right of the middle; without one it goes to
  // 512, 576.
  if (IsFigureShownAt(0))
    PlaceAt(m_pBtnStartGame, a.left + W / 2 + 127, a.top + H - m_nBoardHeight - 145);
  else
    PlaceAt(m_pBtnStartGame, a.left + W / 2, a.top + 3 * H / 4);
}

void CCardTableView::PlaceSlogan() {
  if (!m_pSlogan) return;
  const WidgetArea a = Area();
  const std::int32_t W = a.right - a.left, H = a.bottom - a.top;
  // The slogan hangs 24 pixels below the button, so PlaceStartButton must have run first, as it
  // does in Build. Without a button it goes seven eighths down, with the same shift of 127 beside
  // a figure.
  if (m_pBtnStartGame)
    PlaceAt(m_pSlogan, m_pBtnStartGame->GetX(), m_pBtnStartGame->GetBottom() + 24);
  else
    PlaceAt(m_pSlogan, a.left + W / 2 + (IsFigureShownAt(0) ? 127 : 0), a.top + 7 * H / 8);
}
