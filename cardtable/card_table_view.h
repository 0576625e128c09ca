// CCardTableView: the table scene "MainGame" of a trick-taking card game.
// It owns every element of the table (the card pools, a board per chair,
// the action buttons, the clock, the background, the shuffle and solo-wait
// animations, the slogan), creates them when it joins the scene, lays them
// out whenever its area changes, maps chairs to seats around the own chair,
// finds, counts and orders the card objects and checks a hand against the
// server's list. The game derives its own view and replaces whole
// operations; the card layer's versions are the defaults of a generic
// card table.
//
// Sections: construction / scene creation / layout / seats / players and
// boards / solo wait / card helpers / hand sync / start button and slogan /
// user actions / notices / game cycle / hands and turns / board host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "cardtable/card_group.h"
#include "cardtable/card_names.h"
#include "cardtable/card_table_host.h"
#include "cardtable/card_throw_sender.h"
#include "cardtable/player_board.h"
#include "engine/core/input_state.h"
#include "frame/main_game.h"
#include "engine/core/canvas_object.h"
#include "engine/widgets/area_widget.h"
#include "port/window_messages.h"
#include "rules/table_constants.h"

class Button;
class ImageNumber;
class SpriteObject;
class CanvasObject;
struct ThrowCombination;

// View events handled by the table view itself.
constexpr EventType VIEWEV_ARRANGE_TABLE = 80000002;
constexpr EventType VIEWEV_ARRANGE_TABLE2 = 80000003;
constexpr EventType VIEWEV_START_GAME = 80000004;
constexpr EventType VIEWEV_REFRESH_SEATS = 80000011;
constexpr EventType VIEWEV_REFRESH_SEATS_RESTORE = 80000012;
constexpr EventType VIEWEV_PLAYER_ENTERED = 80000014;
constexpr EventType VIEWEV_PLAYER_LEFT = 80000016;
constexpr EventType VIEWEV_ARRANGE_SOUND = 80000018;
constexpr EventType VIEWEV_REFRESH_OWN_BOARD = 80000030;
constexpr EventType VIEWEV_BID_PHASE = 80000109;
constexpr EventType VIEWEV_TRUMP_PHASE = 80000110;
constexpr EventType VIEWEV_BURY_PHASE = 80000111;
constexpr EventType VIEWEV_THROW_PHASE = 80000112;
constexpr EventType VIEWEV_MOUSE_ANY = 80000130;
constexpr EventType VIEWEV_RBUTTON = 80000139;
constexpr EventType VIEWEV_NEXT_GAME = 80000170;
// The end of a match round's wait after its result.
constexpr EventType VIEWEV_MATCH_WAIT_OVER = 80000129;

// Table status bits the view tests: the table's, and the view's name of 0x20.
constexpr std::uint32_t TS_WAITING_PICK_BOTTOM = TS_WAITING_TRUMP;

// Engine integer settings the view writes for the table's other widgets.
constexpr std::int32_t SETTING_OWN_NAME_COLOUR = 50013;
constexpr std::int32_t SETTING_NAME_COLOUR = 50014;
constexpr std::int32_t SETTING_CHAT_COLOUR = 50015;
constexpr std::int32_t SETTING_BOARD_HEIGHT = 50016;
constexpr std::int32_t SETTING_LARGE_CARD_W = 50018;
constexpr std::int32_t SETTING_LARGE_CARD_H = 50019;
constexpr std::int32_t SETTING_SMALL_CARD_W = 50020;
constexpr std::int32_t SETTING_SMALL_CARD_H = 50021;

class CCardTableView : public CMainGame, public PlayerBoardHost {
 public:
  static constexpr std::int32_t kMaxCards = 324;
  static constexpr std::int32_t kMaxScoreCards = 72;
  static constexpr std::int32_t kMaxSeats = 8;
  // Area width above which the large layout is used, and engine view width
  // above which the large shuffle art is.
  static constexpr std::int32_t kLargeLayoutWidth = 1400;
  static constexpr std::int32_t kLargeShuffleWidth = 1600;
  static constexpr const char* kHandMismatchFormat = "手牌数据不匹配 服务器%d:本地%d!";

  // ---- construction ----
  explicit CCardTableView(CardTableHost& host);
  ~CCardTableView() override;
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;
  void Build() override;
  void Start() override;
  void SetArea(const WidgetArea& area) override;
  void OnArrangeTable() override;
  virtual void ClearTable();

  // ---- records and pools the game sizes ----
  virtual void* GetTableData() { return nullptr; }
  virtual void* GetSeatRecord(std::int32_t) { return nullptr; }
  virtual void* GetPlayRecord() { return nullptr; }
  virtual std::int32_t GetCardCount() const { return kMaxCards; }
  virtual std::int32_t GetScoreCardCount() const { return 0; }
  virtual std::int32_t GetBottomCardCount() const { return 32; }

  // ---- replay hooks (filled with the replays) ----
  // A notice to the recorder (RecordMatchNotification in match mode);
  // nothing without one (table_replay.cpp).
  virtual void ForwardToRecorder(std::int32_t noticeId, const void* data, std::int32_t length);
  virtual void RecordNotification(std::int32_t noticeId, const void* data, std::int32_t length);
  // A replay's notices reach the table through the application's notice
  // handler, as the server's do (the replay player's ReplayNoticeHandler).
  // After each one: nothing in this layer.
  virtual void AfterRecordedNotice() {}
  virtual CardTableHost& GetApp() const { return host_; }

  // ---- players and boards ----
  virtual void RefreshOwnBoard();
  virtual void RefreshSeats();
  // After a (re)entry into a running game (view event 80000012), after the
  // table data came again and after a network failure: every occupied
  // chair's board shows its player again and, while the game data holds a
  // running game, the table is drawn again from it (RefreshTable).
  virtual void ReloadTable();
  virtual void OnPlayerEntered(std::int32_t chair);
  virtual void OnPlayerLeft(std::int32_t chair);
  // An onlooker came or went (events 80000015, 80000017): nothing here;
  // the side panel's lists show onlookers.
  virtual void OnLookerEntered() {}
  virtual void OnLookerLeft() {}
  virtual void OnArrangeSound();

  // ---- event dispatch (card_table_view_events.cpp) ----
  virtual std::uint32_t OnCardMouse(const EventRecord& record);
  virtual std::uint32_t OnTableCommand(const EventRecord& record);
  virtual std::uint32_t OnAutoPlayEvent(const EventRecord& record);

  // ---- scene creation ----
  virtual void CreatePlayerBoards(std::int32_t chairCount);
  virtual void CreateCardGroups();
  virtual void CreateSceneObjects();
  virtual void CreateButtons();
  virtual void CreateClock();
  virtual void CreateBackground();
  // A button of the image with the click record, at depth 10000 with the
  // table's sounds; null when the skin lacks the image.
  virtual Button* CreateButton(const char* imageName, const EventRecord& click, const char* tooltip,
                               std::uint32_t handCursor, std::uint32_t style, std::uint32_t spriteFlags);
  virtual void CreateTooltip(SceneObject* target, const char* text);

  // ---- user actions ----
  virtual void OnStartGame();
  virtual void SetBottom();
  // btnExchange, btnNotExchange (80000162, 80000163): no exchange of cards
  // in this layer; a game with one replaces them.
  virtual void OnExchange() {}
  virtual void OnNotExchange() {}
  virtual void ThrowRaisedCards();
  virtual void ThrowHint();
  virtual void AskToSeeCards();
  virtual void AnswerViewCards(std::int32_t askerId, std::int32_t allow);
  virtual void ChangeTable();
  virtual void RaiseBid();
  virtual void LowerBid();
  virtual void OnBidConfirm();
  virtual void PassBid();
  virtual void ShowTrumpCall(std::int32_t suit);
  virtual void OnCallSpades();
  virtual void OnCallHearts();
  virtual void OnCallClubs();
  virtual void OnCallDiamonds();
  virtual void SelectTrumpSuit(std::int32_t suit);
  virtual void OnPickSpades();
  virtual void OnPickHearts();
  virtual void OnPickClubs();
  virtual void OnPickDiamonds();
  virtual void ConfirmTrumpCall();
  virtual void ToggleAutoPlay();
  virtual void CancelAutoPlay();
  virtual void UpdateAutoPlayButton(std::int32_t on);
  virtual void OnTimerTick();
  virtual void ApplySoundSetting();
  virtual void ToggleResultPanel();
  virtual void ShowBottomCards();
  virtual void ShowScoreCards();
  virtual void ShowLastTrick();

  // ---- notices ----
  virtual void OnGameStarted(const void* record, std::int32_t length);
  virtual void ShowRoundBanner();
  virtual void OnPlayerOffline(const void* record, std::int32_t length);
  virtual void OnViewCardsAnswer(const void* record, std::int32_t length);
  virtual void OnAskViewCards(const void* record, std::int32_t length);
  virtual void OnGameMessage(const void* record, std::int32_t length);
  virtual void OnPlayerMessage(std::int32_t id, const void* payload, std::int32_t length);
  virtual void OnTableMessage(std::int32_t id, const void* payload, std::int32_t length);
  virtual void OnBid(const void* record, std::int32_t length);
  virtual void OnBidFinished(const void* record, std::int32_t length);
  // NTF_CALL_TRUMP: no visible effect in this layer nor in the game.
  virtual void OnCallTrump(const void*, std::int32_t) {}
  virtual void OnTrumpDecided(const void* record, std::int32_t length);
  // Notices 222160, 225165, 225166, 222175: beyond the status the notice
  // handler sets, no visible effect in this layer nor in the game.
  virtual void OnGameNoticeA(const void*, std::int32_t) {}
  virtual void OnGameNoticeB(const void*, std::int32_t) {}
  virtual void OnGameNoticeC(const void*, std::int32_t) {}
  virtual void OnGameNoticeD(const void*, std::int32_t) {}
  // NTF_THROW: a record shorter than the throw header is dropped.
  virtual void OnThrow(const void* record, std::int32_t length);
  virtual void OnAllowView(const void* record, std::int32_t length);
  // The response id (10100: not sent); with wait, the result code.
  virtual std::int32_t SendGameMessage(std::int32_t id, std::int32_t length, const void* payload, std::int32_t wait);
  virtual void OnAutoPlayStarted(std::int32_t chair);
  virtual void OnAutoPlayEnded(std::int32_t chair);

  // ---- game cycle, shuffle and boxes ----
  virtual void ResetTable();
  virtual void ShowStartButton();
  virtual void ShowSlogan();
  // The server accepted the user's start: the start button goes, the slogan
  // shows, no idle kick is pending.
  void OnStartAccepted() override;
  virtual void StartShuffle();
  virtual void PlayShuffle();
  // The deal after the shuffle: StartDeal (80000106: every card back to
  // the deck in order, then DealNextCard's repeated event), DealNextCard
  // (80000107) and OnDealFinished (80000108), with the table events below.
  virtual void EnterThrowPhase();
  virtual void CreateBidBox();
  virtual void ShowBidMessage(const char* text);
  virtual void EnableBidButtons();
  virtual void DisableBidButtons();
  virtual std::int32_t HasPassed(std::int32_t chair) const { return m_mapPassed.count(chair) ? 1 : 0; }
  // The own bidding countdown: one second less, drawn in the box; below 0
  // the own turn passes.
  virtual void CountDownBid();
  virtual void ClearPassed() { m_mapPassed.clear(); }
  virtual void MarkPassed(std::int32_t chair, std::int32_t userId) { m_mapPassed[chair] = userId; }
  virtual void ReleaseSuitButtons();
  virtual void CreateTrumpBox();
  // The call box's countdown (m_nBottomClock, never below 0) drawn in the box.
  virtual void CountDownBottom();
  virtual void ReleaseCallButtons();
  // The banker's own bury turn (UpdateBuryButton): btnSetBottom shown, and
  // taking clicks once the raised cards make a whole bottom.
  virtual void OnOwnBuryTurn();
  // Lays the ids, in card order, on the bottom-placed card objects.
  virtual void ShowBottomCards(std::int32_t* ids, std::int32_t count);
  // The bury hint beside btnSetBottom: none in this layer, where both are
  // empty; the game's view keeps its bottom tip up to date through
  // UpdateBuryHint and places it with its own layout.
  virtual void ShowBuryHint() {}
  virtual void UpdateBuryHint() {}
  virtual void OpenBidBox();
  virtual void ShowTrumpBox();
  // The bury phase's event (80000111) and two hooks of the bottom phases:
  // nothing in this layer; a game with a bottom to take replaces the event.
  virtual void OnBottomPhaseEvent() {}
  virtual void EmptyHookA() {}
  virtual void OnDecidePhase() {}
  // The response id of the bid request (10 accepted), 10100 without reply.
  virtual std::int32_t SendBid(std::int32_t passFlag, std::int32_t value);
  virtual void SendTrumpCall(std::int32_t card, std::int32_t count, std::int32_t suitCard);
  // After the bottom is set or taken, and two more hooks: nothing in this
  // layer.
  virtual void OnBottomSet() {}
  virtual void OnBottomCardsTaken() {}
  virtual void EmptyHookB() {}
  virtual void EmptyHookC() {}
  // Checks the ids as a lead or a follow and sends them; the response id.
  virtual std::int32_t ThrowSelected(const std::int32_t* ids, std::int32_t count);
  // The animation and sound of a throw by its kind: a special throw's
  // (PlaySpecialAnimation), else the throw sound of its kind (PlayThrowSound).
  // A lead is the trick's first throw (the counter already counts it).
  virtual void PlayThrowAnimation(std::int32_t chair, std::int32_t kind, const std::int32_t* ids, std::int32_t count);
  // A throw PlaySpecialAnimation shows: the heart five of kinds 1, 2 and 4,
  // a 510K lead (kind 16), pair runs (kinds 32 and 64).
  static bool IsSpecialThrow(std::int32_t kind, const std::int32_t* ids, std::int32_t count, bool lead);
  // The sound and board animation of a special throw (see IsSpecialThrow).
  virtual void PlaySpecialAnimation(std::int32_t seat, std::int32_t kind, const std::int32_t* ids, std::int32_t count,
                                    bool lead);
  // After a score change: nothing in this layer.
  virtual void OnScoreHook() {}
  // "+points" rising and fading at the seat, with its sound; event
  // 80000119 (seat) follows 30 ms later whatever the points.
  virtual void ShowScoreGain(std::int32_t seat, std::int32_t points);
  // Where a seat's score gain shows, for 3 or 4 chairs ((0, 0) otherwise).
  virtual port::Point GetScoreGainPos(std::int32_t seat) const;
  // Shows the running game again from the table record: hands, trick,
  // clock, buttons, marks; a player tells the table he is back
  // (GM_OFFLINE_REPLY). The generic table holds no record (GetTableData
  // answers none): it only sends the message.
  virtual void RefreshTable();
  virtual void AddToScoreRow(std::int32_t chair, std::int32_t cardId);
  virtual void ResetScoreRow();
  virtual void FillScoreRow(std::int32_t chair, const std::int32_t* ids, std::int32_t count);
  virtual void SortScoreRow(std::int32_t chair);
  virtual void TurnBottomFaceDown();
  virtual void EndBottomView();
  virtual void EndLastTrickView();
  virtual void EndScoreView();
  virtual void ShowBankerMarks();
  virtual void ShowBankerTeam();
  virtual void CloseResultPanel();

  // ---- next game and solo wait ----
  virtual void StartNextGame();
  virtual void ShowMatchScores();
  virtual void ShowOwnMatchScore();
  virtual void ShowSoloWait();
  virtual void HideSoloWait();
  virtual void PlaceSoloWait();
  virtual void OnTableNotice();

  // ---- hands, selection and turns ----
  virtual void LayoutHand(std::int32_t chair);
  virtual void PlaceRestCount(std::int32_t chair, std::int32_t count);
  virtual void SortHand(std::int32_t chair);
  // Mode 1: by card order; any other: by the current hand index.
  virtual void SortOwnHand(std::int32_t mode);
  virtual void SortOwnHandUnderTrump(std::int32_t trumpCard);
  virtual std::int32_t TrumpSortKey(std::int32_t card, std::int32_t trumpSuit, std::int32_t trumpRank) const;
  // What a click or sweep on the own hand does to the selection; the card
  // pressed is not needed (the sweep flags tell the cards).
  virtual void OnHandCardClicked(CCardGroup* card);
  virtual void LowerAllCards();
  // After the hand changed: nothing in this layer.
  virtual void OnHandChanged() {}
  virtual std::int32_t RaiseCallCards(std::int32_t suit);
  virtual void AutoPickCards();
  virtual std::int32_t RaiseLowestOfCount(std::int32_t count);
  virtual void RaiseTrumpLead();
  // A hook of the derived view before a hint; 1 lets the hint go on.
  virtual std::int32_t HintHook(std::int32_t, CCardTableView*, std::int32_t, std::int32_t) { return 1; }
  virtual std::int32_t RaiseCardsOfIndex(std::int32_t index);
  virtual std::int32_t GetHintSource() const { return 0; }
  virtual void StartTick();
  virtual void StopTick();
  virtual void ShowGameButtons(std::int32_t show);
  virtual void HideThrowButtons();
  virtual void OnTimeout();
  virtual void ShowBaseInfo();
  virtual void ShowMatchInfo();
  // The trump-decided notice's last step: nothing in this layer.
  virtual void AfterTrumpDecided() {}
  virtual void AutoPlayStep();
  virtual void RaiseCards(const std::int32_t* ids, std::int32_t count);
  virtual void RaiseCardsOfCount(std::int32_t count);
  virtual std::int32_t RaiseHintWithin(const std::int32_t* ids, std::int32_t count, std::int32_t kind,
                                       std::int32_t raise);
  virtual std::int32_t RaiseHintInHand(std::int32_t kind, std::int32_t raise);
  // The thrown cards of the chair (-1: of every chair) leave the table.
  virtual void ClearTrick(std::int32_t chair);
  // The hint searches: the game's view gives them with its rules engine;
  // this layer has no hint of its own and finds none.
  virtual std::int32_t RaiseMatchingHint() { return 0; }
  virtual void FindHint() {}
  virtual std::int32_t FindHintPairs(const std::int32_t*, std::int32_t, std::int32_t*, std::int32_t, std::int32_t*) {
    return 0;
  }
  virtual std::int32_t FindHintFollow(const std::int32_t*, std::int32_t, std::int32_t*, std::int32_t, std::int32_t*) {
    return 0;
  }

  // ---- hand sync and card helpers ----
  virtual void CheckHandSync(std::int32_t chair, std::int32_t* ids, std::int32_t count);
  virtual CCardGroup* FindCardById(std::int32_t cardId) const;
  virtual CCardGroup* FindCardObject(std::int32_t chair, std::int32_t cardId) const;
  virtual std::int32_t IsWatchedHandShown() const;
  virtual EventType GetPhaseEvent() const;
  virtual std::int32_t IsOwnHandFaceUp() const;
  virtual std::int32_t IsTrumpCard(std::int32_t) const { return 0; }
  virtual std::int32_t IsTrumpSuit(std::int32_t) const { return 0; }
  virtual std::int32_t GetCallSuit() const { return m_nCallSuit; }
  // The calling checks of a game with trump calls: none in this layer (the
  // game's trump frame lights its own suit buttons).
  virtual std::int32_t MakeTrumpCard(std::int32_t) const { return -1; }
  virtual std::int32_t IsCallableCard(std::int32_t) const { return 0; }
  virtual std::int32_t CanCallWith(std::int32_t) const { return 0; }
  virtual void UpdateCallButtons() {}
  virtual std::int32_t IsBottomSelectionComplete() const { return CountRaisedCards() == GetBottomCardCount(); }
  virtual std::int32_t CountCards(std::int32_t chair, std::int32_t place) const;
  virtual bool IsTeammate(std::int32_t chair) const;
  virtual std::int32_t CountRaisedCards() const;
  virtual std::int32_t GetRaisedCards(std::int32_t* out) const;
  virtual std::int32_t GetHandCards(std::int32_t* out) const;
  virtual std::int32_t SortByCardOrder(std::int32_t* ids, std::int32_t count) const;

  // ---- seats ----
  virtual void ChooseCardSize();
  virtual std::int32_t GetChairAtSeat(std::int32_t seat) const;
  virtual std::int32_t GetSeat(std::int32_t chair) const;
  virtual std::int32_t PrevChair(std::int32_t chair) const;
  virtual std::int32_t NextChair(std::int32_t chair) const;

  // ---- start button and slogan ----
  virtual void PlaceStartButton();
  virtual void PlaceSlogan();
  virtual std::int32_t IsFigureShownAt(std::int32_t seat) const;
  // Makes the chair current with its clock's seconds: the game's view gives
  // it with its turn clock; a table without one has nothing to move here.
  virtual void SetCurrentChair(std::int32_t, std::int32_t) {}

  // The game's card object and board; the generic ones here.
  virtual CCardGroup* NewCardObject() { return new CCardGroup; }
  virtual CPlayerBoard* NewPlayerBoard() { return new CPlayerBoard(*this); }
  // Appends a chat line (GBK); the game routes it to the chat box.
  virtual void AppendChatText(const char*) {}

  // ---- board host ----
  port::Rect GetTableRect() const override;
  std::int32_t GetChairCount() const override;
  bool GetPlayer(std::int32_t chair, BoardPlayer& out) const override { return host_.GetPlayer(chair, out); }
  std::string GetCharacterImage(std::int32_t character, std::int32_t type) const override {
    return host_.GetCharacterImage(character, type);
  }
  ObjectId GetGameFrameId() const override { return host_.GetGameFrameId(); }
  bool IsMatch() const override { return host_.IsMatch(); }

  // ---- fields ----
  port::CursorHandle m_hHandCursor = 0;
  port::CursorHandle m_hArrowCursor = 0;
  CCardGroup* m_pCards[kMaxCards] = {};
  CanvasObject* m_pInfoPanel = nullptr;
  SpriteObject* m_pSlogan = nullptr;
  std::int32_t m_nBoardHeight = 0;
  SpriteObject* m_pBackground = nullptr;
  std::int32_t m_nPlayerCount = 0;
  CPlayerBoard* m_pBoards[kMaxSeats] = {};
  CanvasObject* m_pScoreGainCanvas = nullptr;
  ImageNumber* m_pScoreGainNumber = nullptr;
  SpriteObject* m_pShuffleAnim = nullptr;
  std::int32_t m_nSweepAnchor = 0;
  std::int32_t m_bSelectionChanged = 0;
  Button* m_pBtnStartGame = nullptr;
  std::int32_t m_bAutoPlay = 0;
  std::uint32_t m_dwAutoPlayEndTime = 0;
  Button* m_pBtnSetBottom = nullptr;
  Button* m_pBtnExchange = nullptr;
  Button* m_pBtnNotExchange = nullptr;
  Button* m_pBtnThrow = nullptr;
  Button* m_pBtnRemind = nullptr;
  Button* m_pBtnAutoPlay = nullptr;
  Button* m_pBtnCheckResult = nullptr;
  Button* m_pBtnAskCardView = nullptr;
  Button* m_pBtnKanDi = nullptr;
  Button* m_pBtnLastThrow = nullptr;
  Button* m_pBtnKanFen = nullptr;
  CanvasObject* m_pBidBox = nullptr;
  std::int32_t m_nBidValue = 100;
  std::unordered_map<std::int32_t, std::int32_t> m_mapPassed;
  std::int32_t m_nSeatCountdown[kMaxSeats] = {40, 40, 40, 40, 40, 40, 40, 40};
  CanvasObject* m_pTrumpCallBox = nullptr;
  CanvasObject* m_pTrumpDecideBox = nullptr;
  std::int32_t m_nCallSuit = -1;
  std::int32_t m_nBottomClock = 30;
  SceneObject* m_pResultPanel = nullptr;
  CanvasObject* m_pPortraitCanvas = nullptr;
  CCardGroup* m_pScoreCards[kMaxScoreCards] = {};
  std::uint64_t m_hLastTrickView = 0;
  std::uint64_t m_hScoreView = 0;
  std::uint64_t m_hTableTick = 0;
  ImageNumber* m_pClock = nullptr;
  std::int32_t m_nClockZeroTicks = 0;
  std::int32_t m_aHint[68] = {};
  std::int32_t m_aHintFollow[68] = {};
  SpriteObject* m_pSoloWait = nullptr;
  std::int32_t m_nAutoPlayPeriod = 2;
  std::int32_t m_nAutoPlayTicks = 0;

  // ---- table events, game cycle, shuffle and deal (table_events.cpp,
  // game_cycle.cpp, shuffle_deal.cpp) ----
  // A user's new status (notice 211430): the board of the chair in word 1
  // redraws, "Snd_msg" plays, and unless a game runs the start button, the
  // slogan and the solo-wait sign are placed again.
  void OnFrameMessage64(const void* record, std::int32_t length) override;
  void SendRequest201302() override;
  virtual void StartDeal();
  // Each card of the deal, and its end: nothing in this layer (nothing
  // posts 80000108 here); a game that deals replaces both.
  virtual void DealNextCard() {}
  virtual void OnDealFinished() {}
  // The record of the player's answer to an onlooker's ask.
  static constexpr EventType VIEWEV_VIEW_CARDS_ANSWER = 80000007;
  // The bury time-out's set-bottom, half a second after the cards rose.
  static constexpr EventType VIEWEV_SET_BOTTOM_LATER = 80000209;
  static constexpr std::uint32_t kAskButtonPause = 15000;
  static constexpr std::uint32_t kAutoPlayCoolDown = 5000;
  static constexpr std::int32_t kHeartbeatPeriod = 10;
  static constexpr std::int32_t kDealEvents = 64;
  static constexpr std::uint32_t kDealInterval = 45;
  std::int32_t m_nDealIndex = 0;
  std::uint64_t m_hBottomView = 0;

  // ---- bidding, trump boxes and the info panel ----
  // (bid_box.cpp, bidding.cpp, trump_boxes.cpp, base_info_panel.cpp)
  static constexpr std::int32_t kMinBid = 100;
  static constexpr std::int32_t kMaxBid = 300;
  static constexpr std::int32_t kBidFloor = 150;
  virtual std::int32_t GetBidStep() const { return 10; }
  // Box pixels: the cell of a chair (row 0 holds the bids), the score and
  // the message areas.
  virtual port::Rect GetBidCellRect(std::int32_t row, std::int32_t chair) const;
  virtual port::Rect GetBidValueRect() const;
  virtual port::Rect GetBidMessageRect() const;
  // Repaints the rectangle of the box from the box image.
  virtual void RestoreBidBoxRect(const port::Rect& rect);
  // Repaints a rectangle of a box canvas from the box's image, and draws a
  // text centred at (x, y) in the boxes' face and message colour at the
  // height and weight given (the box's own font and pen kept).
  void RestoreBoxRect(CanvasObject* box, const char* imageName, const port::Rect& rect);
  void DrawBoxText(CanvasObject* box, double x, double y, const char* text, std::int32_t height, std::int32_t weight);
  // Where the call box shows its countdown (box pixels).
  virtual port::Rect GetCallClockRect() const;
  // Ends a bidding: no chair has passed, the score back at the lowest bid,
  // the box hidden. At every table reset and game begin.
  virtual void ResetBidding();
  // Runs the bury-phase refresh for the banker while the table buries.
  virtual void UpdateBuryButton();
  // The chair's user name quoted for chat markup; empty for no player.
  std::string QuotedChairName(std::int32_t chair) const;
  // The banker the boards mark: the own chair in stand-alone mode.
  std::int32_t BankerForMarks() const;
  // Call box button 0..3 (spades to diamonds): its suit chosen, pushed.
  void PickSuitButton(std::int32_t button);
  static constexpr std::uint32_t kTrumpDecidedWaitMs = 500;
  // What the base panel shows of the deal: the winning bid (none: 0 or
  // less) and the trump, each card of the count as a corner of suit and
  // rank. The card layer knows neither: a bid of 100, one card of suit 0
  // and rank 0, whose corner frame does not exist and is left out.
  virtual std::int32_t GetBaseInfoBid() const { return 100; }
  virtual std::int32_t GetBaseInfoTrump(std::int32_t& suit, std::int32_t& rank) const {
    suit = 0;
    rank = 0;
    return 1;
  }
  // The info panel created once (magenta transparent, top-most) at the size.
  CanvasObject* InfoPanelOfSize(std::int32_t width, std::int32_t height);
  // Places the panel's top-left corner at (x, y), shows it and fades it in
  // (at once in a replay).
  void RevealInfoPanel(double x, double y);

  Button* m_pBidLowerBtn = nullptr;
  Button* m_pBidRaiseBtn = nullptr;
  Button* m_pBidBtn = nullptr;
  Button* m_pPassBtn = nullptr;
  ImageNumber* m_pBidDigits = nullptr;
  Button* m_apSuitBtns[4] = {};      // call box, spades to diamonds
  Button* m_pCallConfirmBtn = nullptr;
  Button* m_apDecideBtns[7] = {};    // fixing box: four suits, jokers, automatic
  SpriteObject* m_pDecideHint = nullptr;
  // Base value and bid value digits, normal and large layout.
  ImageNumber* m_apBaseDigits[4] = {};

 protected:
  WidgetArea Area() const;
  // The game data's current chair, -1 without game data.
  std::int32_t CurrentChair() const;
  // The board of a chair; null for a chair that has no seat.
  CPlayerBoard* BoardOfChair(std::int32_t chair) const;
  // The own chair's in-hand objects, ordered by hand index from high to low.
  std::int32_t CollectOwnHand(CCardGroup** out, bool raisedOnly) const;
  // Centres the object at (x, y) when it exists.
  static void PlaceAt(SceneObject* object, double x, double y);
  // Shows or hides the object when it exists, and tells the engine.
  static void ShowObject(SceneObject* object, bool show);
  // Shows the button when it exists, taking input only when `enable`.
  static void EnableAndShow(Button* button, bool enable);

  // ==== throws, hands, selection and card rows ====
  // (card_table_view_throw.cpp, card_table_view_select.cpp, card_table_view_rows.cpp)
 public:
  static constexpr std::int32_t kThrowAccepted = 10;
  static constexpr std::int32_t kThrowFailed = 10100;
  static constexpr std::int32_t kThrowRefusedMixed = 222075;
  // Ticks of one card's flight: 130 ms of effect intervals.
  static constexpr std::int32_t kFlightMs = 130;
  static constexpr const char* kThrowFailedLine = " <z=zv系统通知> <c=255>出牌 失败<>\r\n";
  static constexpr const char* kThrowRefusedLine = " <z=zv系统通知> <c=255>甩牌失败 出小<>\r\n";

  // The connection a throw goes through (the host's at first); without one
  // a throw fails (10100).
  void SetThrowSender(CardThrowSender* sender) { m_pThrowSender = sender; }
  // The throws made in the current trick and the lead's combination; the
  // card layer keeps no table data (0 and none), the game answers its own.
  virtual std::int32_t GetTrickThrowCount() const { return 0; }
  virtual void CountTrickThrow() {}
  virtual const ThrowCombination* GetLeadCombination() const { return nullptr; }
  virtual void PlayThrowSound(std::int32_t kind, const std::int32_t* ids, std::int32_t count);
  // The order of cards in the captured rows, high first: by default the
  // trump key under the trump suit given and the application's trump rank.
  virtual std::int32_t CardSortKey(std::int32_t card, std::int32_t trumpSuit, std::int32_t flag) const;
  // The end of a match round's wait (view event 80000129): unless a game
  // runs, the frame's event queue, which the result kept busy, runs its
  // next event; the table data is reset, the table cleared and the side
  // panel's score bar updated; the boards but the own one are reset unless
  // the application keeps its match data; in a match the server is told.
  virtual void OnMatchWaitOver();
  // The turn hook, run at every change of turn or phase (not in a replay,
  // not for an onlooker): the window flashes on the own turn; while the
  // table waits for the start the start button comes back; on the own turn
  // to throw the throw button shows and follows the selection after a hint
  // search, and the remind button shows, enabled.
  virtual void UpdateTurnControls();
  // The generic throw-button update, the completion of a clicked selection
  // and the two combination searches of the generic selection.
  virtual void UpdateThrowButton();
  virtual std::int32_t CompleteSelection();
  virtual std::int32_t FindFollowCombination(const ThrowCombination* lead, const std::int32_t* hand,
                                             std::int32_t count, std::int32_t* out, std::int32_t max);
  virtual std::int32_t FindLeadCombination(const ThrowCombination* pattern, const std::int32_t* hand,
                                           std::int32_t count, std::int32_t* out, std::int32_t max);
  // Own-hand helpers: the card at a hand index (none), per-index counts of
  // the own hand (answers the cards counted), distinct indices among ids,
  // and the own non-trump cards of a suit 0 to 2.
  CCardGroup* FindHandCardAt(std::int32_t chair, std::int32_t index) const;
  std::int32_t CountOwnCardsByIndex(std::int32_t* counts, std::int32_t size) const;
  static std::int32_t CountDistinctIndices(const std::int32_t* ids, std::int32_t count);
  std::int32_t GetOwnSuitCards(std::int32_t suit, std::int32_t* out, std::int32_t max) const;

  CardThrowSender* m_pThrowSender = nullptr;
  // ---- event dispatch and card mouse (card_table_view_events.cpp) ----
 protected:
  // A card of the own hand that the user (not an onlooker) may touch.
  bool IsOwnHandCard(const CCardGroup* card) const;
  // The card's left and right edges on the screen.
  static void CardEdges(const CCardGroup* card, double* left, double* right);
  // Left drag over an own hand card: the sweep selection.
  std::uint32_t SweepOver(CCardGroup* dragged, const InputState* input);
  // Mouse entering a hand card: the hover mark, not right after a raise.
  std::uint32_t HoverCard(CCardGroup* card);
  // Any press in the window: auto-play ends on a click on the empty table.
  void StopAutoPlayByClick(const InputState* input);
  // The character picture next to the result panel.
  void ShowPortrait(std::int32_t figure);
  // Moves a dragged box by the input's step.
  static void DragBy(SceneObject* box, const InputState* input);
  // Milliseconds after a raise during which a hovered card is not marked.
  static constexpr std::uint32_t kHoverAfterRaiseMs = 300;

 private:
  // Raises the own in-hand card showing the id; false when there is none.
  bool RaiseOwnCard(std::int32_t id);
  // The raised own cards with ids, in pool order, at most max of them.
  std::int32_t CollectRaisedIds(std::int32_t* out, std::int32_t max) const;
  // The score-row objects in use.
  std::int32_t ScoreRowSize() const;
  // Orders the own hand by the key, high first, and lays it out.
  void OrderOwnHand(const std::function<std::int32_t(const CCardGroup&)>& key);
  // Lays the own hand out in the order of the sorted cards.
  void LayOutOwnHand(CCardGroup** cards, std::int32_t* keys, std::int32_t count);

  CardTableHost& host_;

  // ---- replays (table_replay.cpp) ----
 public:
  // The match twin of RecordNotification.
  virtual void RecordMatchNotification(std::int32_t noticeId, const void* data, std::int32_t length);
  // In replay mode: the replay named on the command line opens on the
  // recorder's bar, centred in the view's area.
  void OpenCommandLineReplay();

 private:
  // The recording ends, saved when the settings keep replays; with
  // chatLine a kept file's folder goes to the chat.
  void SaveRecording(bool chatLine);
};
