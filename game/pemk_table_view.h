// CPeMkTableView: the game's table view "MainGame" over the card table's
// view: its fields, its creation, its start and its layout by the area with
// the card-size choice, and the table scene's operations by group. The card
// table's own operations that the game keeps (the turn hook, the table
// reload, the end of a match round's wait) run on this view unchanged.
//
// The card layer's names of the shared members are used (card_names.h and
// card_table_view.h): m_pCards and m_pScoreCards hold the table and
// score-view cards, m_pInfoPanel the base-info panel, m_nPlayerCount the
// chair count, m_pTrumpCallBox the trump box, m_pResultPanel the result box,
// LayoutHand renumbers a hand and ApplySoundSetting applies the settings.
//
// Sections: construction / layout / records / the table scene's operations
// by group / fields.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cardtable/card_table_view.h"
#include "game/pemk_card_group.h"
#include "rules/pemk_records.h"

class CPeMkApp;
class CPeMkGameData;
class CPeMkBarsView;
class CPeMkScoreBar;
class CPeMkPlayerBoard;
class EventQueueRunner;
struct CardsThrow;
struct ThrowBlock;

struct PeMkGameSet;

class CPeMkTableView : public CCardTableView {
 public:
  static constexpr std::int32_t kChairs = 4;
  static constexpr std::int32_t kTableCards = 108;
  static constexpr std::int32_t kScoreRow = 24;
  static constexpr std::int32_t kBottomCards = 4;
  // Where the bottom cards lie in the table data.
  static constexpr std::size_t kTableStateOffset = 252;

  // ---- construction ----
  explicit CPeMkTableView(CardTableHost& host);
  ~CPeMkTableView() override = default;
  // The children in the game's order, the cursors, the settings applied and
  // the event queue made.
  void OnCreated() override;
  // Every board given its chair; the table waits for the start.
  void Start() override;
  std::int32_t GetCardCount() const override { return kTableCards; }
  std::int32_t GetScoreCardCount() const override { return kScoreRow; }
  std::int32_t GetBottomCardCount() const override { return kBottomCards; }
  CCardGroup* NewCardObject() override { return new CPeMkCardGroup; }
  CPlayerBoard* NewPlayerBoard() override;
  // The generic pools, then the flying score cards.
  void CreateCardGroups() override;

  // ---- layout ----
  // Moves every existing child to its place for the area; creates nothing.
  void Build() override;
  // The chat colours, the board height and the card sizes for the view's
  // rectangle, as engine settings.
  void ChooseCardSize() override;
  // The large card back for a table of w x h pixels.
  static const char* LargeCardFor(std::int32_t width, std::int32_t height);

  // ---- records of the table data (null without the game's data) ----
  void* GetTableData() override;
  // The chair's 144-byte block of the table data; the same record reached
  // through the view's host or the application.
  void* GetSeatRecord(std::int32_t chair) override;
  virtual void* GetAppSeatRecord(std::int32_t chair);
  // The table data from byte 416 (the trick) and from byte 252 (the bottom).
  virtual void* GetTrickState();
  virtual void* GetTableStateArea();
  // The game's data object; null when the host keeps another kind.
  CPeMkGameData* GetGameData() const;
  // The game's board of a chair; null for a chair without a seat or board.
  CPeMkPlayerBoard* GameBoardOfChair(std::int32_t chair) const;

  // Operations of the table scene. Each group is filled by its own source
  // file.

  // ---- game notices: the record and its length as the server sent them ----
  virtual void OnTrumpShown(const void* record, std::int32_t length);
  virtual void OnTrumpFixed(const void* record, std::int32_t length);
  virtual void OnCallPhase();
  virtual void OnBuryPhase();
  virtual void OnBottomBuried(const void* record, std::int32_t length);
  virtual void OnPickPhase();
  virtual void OnBottomPicked(const void* record, std::int32_t length);
  virtual void OnPickEnd();
  virtual void OnThrowPhase();
  virtual void CheckCardSync(const void* record, std::int32_t length);
  // A player's chat record: a quick phrase of a seated player is voiced.
  virtual void OnQuickVoice(const void* record, std::int32_t length);

  // ---- dispatch and settings ----
  virtual void OnResultBoxClosed();
  virtual void ApplyGameSet();

  // ---- round flow, clock, ready countdown, status tips ----
  virtual void OnGameEntered();
  virtual void QueueRoundEnd();
  virtual void AddCapturedCard(std::int32_t cardId);
  virtual void ShowCapturedPoints();
  virtual void ArrangeHandTrumpFirst();
  virtual void OnReadyCountdownTick();
  virtual void DrawReadyBanner();
  virtual void ShowStatusTip();
  virtual void PlaceStatusTip();

  // ---- deal, start of play, trump show ----
  virtual void OnAuctionOver();
  virtual void PlayHitCard();
  virtual void RevealBottomCards();
  virtual void RevealBottomThenResult();
  virtual void ShowThrowControls();
  virtual void EnableTrumpButton(std::int32_t suit, std::int32_t on);
  virtual void UpdateSuitButtons();
  virtual void OnSuitButton(std::int32_t suit);
  // The order of a card in the shown hands under the current trump.
  virtual std::int32_t GetCardDisplayKey(std::int32_t card) const;
  virtual void ReturnShownCards();
  virtual void LayOutShownCards();
  // The deal handed the chair a card: a show of the chair's that came
  // before its cards were all dealt (a show as the round begins) is laid
  // out again, now with the cards it lacked.
  void LayOutShowAsDealt(std::int32_t chair);

  // ---- bottom phases, bury hint, card sync ----
  virtual void MarkBuryableCards();
  virtual void MarkPickableCards();
  virtual bool CanPickSelected() const;
  virtual void SendPick();
  virtual void ReleaseHand(std::int32_t chair);
  virtual void UpdateBottomTip();
  virtual void UpdateFollowTip();
  virtual void TakeBottomIntoHand();
  virtual void SendBury();
  virtual void ShowBuriedBottom();
  virtual void HideActionControls();
  virtual void RequestCardSync();

  // ---- throws ----
  // A queued throw record (event 80000116's first parameter).
  virtual void ShowThrow(const CardsThrow*);
  virtual void AddTrickPoints(std::int32_t, std::int32_t);
  virtual void RelayoutHand(std::int32_t);
  virtual std::int32_t SortRunForDisplay(std::int32_t*, std::int32_t count);
  virtual void PlayThrowVoice(const CardsThrow*);
  virtual void PlayVoice(std::int32_t, const char*);
  virtual void UpdateActionButtons();
  virtual void UpdatePickUpButton();
  virtual void ShowShapeHint(std::int32_t);
  virtual void UpdateShapeButtons();
  virtual void ShowShapeButtons();
  virtual std::int32_t SelectAutoFollow(std::int32_t);
  virtual void SelectAutoLead();

  // ---- trick end, round result ----
  virtual void PlayTrickEnd(std::int32_t winner, std::int32_t points);
  virtual void MoveTrickToLastTrick();
  virtual void ParkFlyingScoreCards();
  virtual void ShowRoundResult();
  virtual void ShowResultBox();

  // ---- auto-play ----
  virtual void AutoAct();
  virtual std::int32_t FindLowestCards(std::int32_t* list, std::int32_t n);
  // The own in-hand card of the lowest strength under the table's level rank
  // and trump suit (the first card object on a tie); -1 for an empty hand.
  virtual std::int32_t FindLowestCard();
  std::pair<std::int32_t, std::int32_t> LevelAndTrump();
  virtual void ChooseBuryCards(std::int32_t n, std::int32_t* out, std::int32_t max);
  virtual void PreselectFollow();

  // ---- fields ----
  std::int32_t m_bRoundRunning = 0;
  ImageNumber* m_pReadyCountNumber = nullptr;
  CanvasObject* m_pReadyBanner = nullptr;
  std::int32_t m_nReadyCountdown = 0;
  SpriteObject* m_pTrumpChoiceTip = nullptr;
  Button* m_pBtnMaiDi = nullptr;
  Button* m_pButtonBj = nullptr;
  Button* m_pButtonJd = nullptr;
  Button* m_pButtonD = nullptr;
  Button* m_pButtonJmd = nullptr;
  Button* m_pButtonXwz = nullptr;
  ImageNumber* m_pContinueCountNumber = nullptr;
  CanvasObject* m_pContinueBox = nullptr;
  std::time_t m_tLastHeartbeat = 0;
  CanvasObject* m_pBottomTip = nullptr;
  ImageNumber* m_pBottomTipNumber = nullptr;
  std::int32_t m_nBottomTipCount = 0;
  CPeMkCardGroup* m_apFlyingScoreCards[kScoreRow] = {};
  SceneObject* m_pSetBoard = nullptr;
  ImageNumber* m_pScoreNumber = nullptr;
  EventQueueRunner* m_pEventQueue = nullptr;
  SpriteObject* m_pAnimDun = nullptr;
  SpriteObject* m_pAnimSisterPair = nullptr;
  SpriteObject* m_pAnimMosquito = nullptr;
  std::int32_t m_bHasShape1 = 0;
  std::int32_t m_bHasShape2 = 0;
  std::int32_t m_bHasShape3 = 0;
  std::int32_t m_bShapeHint1 = 0;
  std::int32_t m_bShapeHint2 = 0;
  std::int32_t m_bShapeHint3 = 0;

 protected:
  // The trick has no throw yet (its first chair is none); true without game data.
  bool IsTrickEmpty() const;

  // ---- view children, settings and command dispatch ----
  // (table_view_children.cpp, table_view_events.cpp). The card layer's
  // names: OnCardMouse is the table cards' mouse handler (OnTableButton),
  // ApplySoundSetting runs ApplyGameSet, StopTick stops the turn clock,
  // SetCurrentChair places it (ShowClockAt), ClearTable clears the table
  // for a round, CloseResultPanel closes the result box and StartNextGame
  // closes it and starts the next game.
 public:
  void CreateButtons() override;
  void CreateBackground() override;
  std::uint32_t OnEvent(const EventRecord& record) override;
  std::uint32_t OnCardMouse(const EventRecord& record) override;
  void ApplySoundSetting() override { ApplyGameSet(); }
  // A chair's rank badge in a match.
  bool GetMatchEntry(std::int32_t chair, BoardMatch& out) const override;
  // The application's badge of a chair (-1: none).
  virtual std::int32_t GetMatchChairValue(std::int32_t chair) const;
  // The application's game settings; none without the game's application.
  virtual PeMkGameSet* GetGameSet();
  // Tells the server that the ready countdown ran out (REQ_READY_EXPIRED),
  // waiting for the reply, which is not examined.
  virtual void SendReadyExpired();

 private:
  // The queued step is done: the view's queue runs its next record.
  void RunNextQueued();
  // Event 80000116: the queued throw shown.
  void RunQueuedThrow(const EventRecord& record);
  // Some chair below the chair count still holds cards in its hand.
  bool AnyHandLeft() const;
  // A game message with the own chair as its payload, without waiting.
  void SendOwnChairMessage(std::uint32_t id);

  // ==== auto-play (table_view_autoplay.cpp) ====
 public:
  // The switch asks the server (GM_AUTOPLAY_OFF while on, else
  // GM_AUTOPLAY_ON, the own chair as payload) and changes nothing here: the
  // server's notice does. No waiting time between switches.
  void ToggleAutoPlay() override;
  // The server's notices: the own chair's button (a player's), the seat's
  // board mark; no chat line.
  void OnAutoPlayStarted(std::int32_t chair) override;
  void OnAutoPlayEnded(std::int32_t chair) override;
  // The look buttons (bottom, last trick, points) end auto-play first.
  std::uint32_t OnTableCommand(const EventRecord& record) override;
  // The card layer's automatic action (the clock ran out, or auto-play's
  // tick came round) is the game's AutoAct.
  void OnTimeout() override { AutoAct(); }

  // ==== throws: sending, display, voices, action buttons ====
  // (table_view_throw_send.cpp, table_view_throw_show.cpp, throw_voices.cpp,
  // table_view_action_buttons.cpp)
 public:
  // View events of the throw display: a queued throw record, and the ends
  // of the three shape animations.
  static constexpr EventType VIEWEV_SHOW_THROW = 80000116;
  static constexpr EventType VIEWEV_DUN_DONE = 80000195;
  static constexpr EventType VIEWEV_SISTER_PAIR_DONE = 80000196;
  static constexpr EventType VIEWEV_MOSQUITO_DONE = 80000197;
  // The wait before the own last cards go by themselves.
  static constexpr std::uint32_t kLastThrowPauseMs = 300;
  static constexpr const char* kBadThrowIndexFormat = "错误的出牌序位 throwcnt=%d\r\n";

  // NTF_THROW: the record checked, copied and queued (event 80000116).
  void OnThrow(const void* record, std::int32_t length) override;
  // The game's check of a lead or a follow with the rules engine, the
  // request, and the refresh after a failure; the response id.
  std::int32_t ThrowSelected(const std::int32_t* ids, std::int32_t count) override;
  // The throw button follows the raised cards; the bury button the bury
  // check (the game's branches of the action-button refresh).
  void UpdateThrowButton() override;
  void UpdateBuryButton() override;
  // The remind command's choice: the rules engine's follow, raised.
  void FindHint() override;
  // The shape animations at a card's centre.
  virtual void PlayDunAnimation(std::int32_t x, std::int32_t y);
  virtual void PlaySisterPairAnimation(std::int32_t x, std::int32_t y);
  virtual void PlayMosquitoAnimation(std::int32_t x, std::int32_t y);

 protected:
  // The dialect-voice setting and whether the chair's player takes the
  // female voice; both from the game's application (off and male without).
  virtual std::int32_t IsDialectVoiceOn();
  virtual bool IsFemaleChair(std::int32_t chair) const;
  // The UI thread waits before the own last cards go.
  virtual void PauseBeforeLastThrow(std::uint32_t ms);
  // The own hand, at most 30 ids (-1 behind them); answers the count.
  std::int32_t OwnHandList(std::int32_t* out) const;
  // The trick's lead as the table data keeps it; none without game data.
  const ThrowBlock* TrickLead() const;

 private:
  // The frame-animated shape sprite at (x, y), ending with the event.
  void PlayFrameShapeAnimation(SpriteObject* sprite, std::int32_t x, std::int32_t y, EventType done);
  // Steps 9 to 13 of a shown throw: the cards to the table and the turn.
  void PlaceThrownCards(std::int32_t chair, const CardsThrow& record);
  void PassTurnAfterThrow(const CardsThrow& record);

  // ==== bottom phases, bury hint, card sync ====
  // (table_view_bottom.cpp, table_view_bury_hint.cpp, table_view_card_sync.cpp, quick_voice.cpp)
 public:
  // The card layer's names of these roles: its bury-selection check, its
  // bury command (SetBottom), its bottom-phase event (80000111), its bury
  // hint and its banker marks.
  std::int32_t IsBottomSelectionComplete() const override;
  void SetBottom() override { SendBury(); }
  void OnBottomPhaseEvent() override { TakeBottomIntoHand(); }
  void UpdateBuryHint() override { UpdateBottomTip(); }
  void ShowBankerMarks() override;
  // The most raised cards a check of the bottom phases reads.
  static constexpr std::int32_t kHandLimit = 30;
  // Waits of the bottom phases and the view events they send.
  static constexpr std::uint32_t kBuryPhaseWaitMs = 200;
  static constexpr std::uint32_t kPickShownWaitMs = 500;
  static constexpr std::uint32_t kBuryShownWaitMs = 1500;
  static constexpr std::uint32_t kPlayStartWaitMs = 300;
  static constexpr EventType kBuryPhaseEvent = 80000199;
  static constexpr EventType kPickShownEvent = 80000200;
  static constexpr EventType kBuryShownEvent = 80000201;
  static constexpr EventType kPlayStartEvent = 80000112;
  static constexpr const char* kPickLineFormat = "【捡底】<c=%d>%s<c=0> <z=牌角,%d> -> <z=牌角,%d>\r\n";
  static constexpr std::int32_t kPickLineColour = 16711680;

 protected:
  // The game's card object of pool slot i (none past the game's pool).
  CPeMkCardGroup* GameCard(std::int32_t i) const;
  // The own chair is the banker (and the user plays).
  bool IsOwnBanker() const;
  // The chair's in-hand cards: clickable, darkened unless `light` says
  // otherwise for the card's id, redrawn.
  void MarkHand(std::int32_t chair, const std::function<bool(std::int32_t id)>& light);
  // The table data's level rank, trump suit and bottom; -1 / none without data.
  std::int32_t LevelRank() const;
  std::int32_t TrumpSuitOfTable() const;
  // The suit the decided show names becomes the table's trump suit; a table
  // where nobody showed keeps the suit the server gave.
  void TakeShownSuitAsTrump();
  // The card face up at place `slot` of the bottom row.
  void LayInBottom(CCardGroup* card, std::int32_t id, std::int32_t slot);
  // The raised own card ids (at most max).
  std::int32_t RaisedIds(std::int32_t* out, std::int32_t max) const;
  // The bury hint's panel made once; false when it cannot be.
  bool MakeBottomTip();
  // Draws "short of" / "too many" for the target count, or hides the panel.
  void DrawBottomTip(std::int32_t target);
  // The bury hint's panel: its size, colour key and images.
  static constexpr std::int32_t kBottomTipWidth = 100;
  static constexpr std::int32_t kBottomTipHeight = 40;

  // ==== trick end, score bar, table refresh and round result
  // (table_view_trick_end.cpp, table_view_refresh.cpp, table_view_result.cpp) ====
 public:
  static constexpr EventType kTrickWonEvent = 80000118;
  static constexpr EventType kContinueDragEvent = 80000207;
  static constexpr EventType kContinueEvent = 80000208;
  static constexpr EventType kResultCloseEvent = 80000169;
  static constexpr EventType kResultDragEvent = 80000128;
  static constexpr std::int32_t kContinueSeconds = 10;
  static constexpr std::uint32_t kReadyCountdownDelayMs = 12000;

  // The label and its sound as the card layer shows them, on the top-most
  // layer, then the score bar's totals.
  void ShowScoreGain(std::int32_t seat, std::int32_t points) override;
  // Every row object freed and hidden, then (for a player) each chair's row
  // rebuilt from its seat record and sorted.
  void ResetScoreRow() override;
  // The ids into the free row objects from the first free one on, within
  // the 24 objects; ids outside the deck are skipped.
  void FillScoreRow(std::int32_t chair, const std::int32_t* ids, std::int32_t count) override;
  // The whole table drawn again from the table record (its counts and
  // indices bounded by their lists), the phase's clock and buttons, the
  // score bar, the boards and the score history.
  void RefreshTable() override;
  // The card layer's clearing of a chair's trick (all for -1), then the
  // bury hint hidden.
  void ClearTrick(std::int32_t chair) override;
  // The box with the continue button and its ten-second countdown.
  void ShowContinueResultBox();

  // The side panel's score bar, given the game's table record for its
  // totals; none while the side panel has none.
  virtual CPeMkScoreBar* FindScoreBar();
  // The side panel's bars ("SubSystem"); none without them.
  CPeMkBarsView* FindBarsView() const;
  // Through the bars: reserves the card's slot on the score bar and gives
  // the point a flying copy aims at (screen pixels); 0 when the card gets
  // no slot.
  virtual std::int32_t ReserveScoreBarSlot(std::int32_t card, port::Point* at);
  // A flying copy landed: the bars' score bar shows the card.
  virtual void ShowScoreBarCard(std::int32_t card);
  // The game's application; none for a view outside the game's frame.
  CPeMkApp* GetPeMkApp() const;
  // The chat texts of a round's result, in the order they are appended:
  // the heading, then per chair its name, padding and change.
  std::vector<std::string> ResultChatTexts(const GameResult& result) const;

  CanvasObject* m_apResultAvatars[kChairs] = {};
  Button* m_pResultButton = nullptr;
  CanvasObject* m_apContinueAvatars[kChairs] = {};
  Button* m_pContinueButton = nullptr;

 private:
  struct ResultBox {
    CanvasObject* box = nullptr;
    CanvasObject** avatars = nullptr;
    bool continueBox = false;
  };
  // One flying copy's landing (a callback effect's step).
  static void LandFlyingScoreCard(void* data);
  void OnFlyingCardLanded(std::int32_t index);
  // The trick's throws, one callback per card id within each throw's count.
  template <typename Visit>
  void ForEachTrickCard(Visit visit);
  CanvasObject* MakeResultBox(EventType dragEvent, CanvasObject** avatars);
  Button* MakeResultButton(CanvasObject* box, const char* image, EventType click, double x, double y);
  void DrawResultBox(const ResultBox& box, const GameResult& result);
  void RefreshCards(const TableData& table);
  void RefreshPhase(const TableData& table);

  // ==== round flow, turn clock, ready countdown and status tips ====
  // (table_view_round.cpp, table_view_clock.cpp, table_view_status_tip.cpp)
  // The card layer's names of the round's operations: entering the table is
  // RefreshSeats (it runs OnGameEntered), the three looks are
  // ShowBottomCards/ShowScoreCards/ShowLastTrick, clearing the table between
  // rounds is ClearTable, and the turn clock's placing is SetCurrentChair.
 public:
  static constexpr std::int32_t kReadyCountdownSeconds = 30;
  static constexpr EventType kReadyCountdownEvent = 80000205;
  static constexpr EventType kReadyExpiredEvent = 80000206;
  static constexpr EventType kRoundEndEvent = 80000123;
  static constexpr EventType kStartDealEvent = 80000106;
  // Heartbeats go out at these counts of ticks at zero (5, 15, 25, ...),
  // never closer than kHeartbeatGapSeconds.
  static constexpr std::int32_t kZeroTickPeriod = 10;
  static constexpr std::int32_t kZeroTickPhase = 5;
  static constexpr std::time_t kHeartbeatGapSeconds = 2;

  void RefreshSeats() override;
  void OnStartGame() override;
  using CCardTableView::ShowBottomCards;
  void ShowBottomCards() override;
  void ShowScoreCards() override;
  void ShowLastTrick() override;
  void OnTimerTick() override;
  void OnGameStarted(const void* record, std::int32_t length) override;
  void ShowRoundBanner() override;
  void OnPlayerOffline(const void* record, std::int32_t length) override;
  void OnPlayerMessage(std::int32_t id, const void* payload, std::int32_t length) override;
  void OnAllowView(const void* record, std::int32_t length) override;
  void ResetTable() override;
  void ClearTable() override;
  // The turn clock to the chair (-1: the table's centre) with its seconds
  // (below 0: the value stays); a chair outside the table counts as -1.
  void SetCurrentChair(std::int32_t chair, std::int32_t seconds) override;
  // A chat line into the side panel's chat.
  void AppendChatText(const char* text) override;
  // True (and the time kept) when no heartbeat went out in the last two
  // seconds of calendar time.
  bool IsHeartbeatDue();
  // No card of the chair's hand lies face down (also for an empty hand).
  bool AreHandCardsFaceUp(std::int32_t chair) const;
  // The trick's and the chairs' round fields of the table data back to
  // their values before a deal.
  void ResetTrickState();

  // ==== deal, start of play, trump show and base info (table_view_deal.cpp,
  // trump_show_frame.cpp, trump_show_notices.cpp, pemk_base_info.cpp) ====
  // The card layer's names of these roles: the start of play is its
  // EnterThrowPhase (event 80000112), the click toggle its OnHandCardClicked,
  // the turn clock its StartTick and ShowClockAt its SetCurrentChair; the
  // trump box is m_pTrumpCallBox with m_apSuitBtns (spades to diamonds).
 public:
  static constexpr EventType kShowTrumpBoxEvent = 80000187;
  static constexpr EventType kSuitButtonEvent = 80000194;
  static constexpr std::uint32_t kDealIntervalMs = 80;
  void StartDeal() override;
  void DealNextCard() override;
  void OnDealFinished() override;
  void EnterThrowPhase() override { OnAuctionOver(); }
  void OnHandCardClicked(CCardGroup*) override { PlayHitCard(); }
  void UpdateTurnControls() override;
  void ShowStartButton() override;
  void ShowSlogan() override;
  void ShowGameButtons(std::int32_t show) override;
  void CreateTrumpBox() override;
  void ShowTrumpBox() override;
  void ShowBaseInfo() override;
  // The level frames the table shows: the banker's side and the other side
  // in the base info panel, the next round's in the result box ("下局打:");
  // -1 where none is drawn.
  struct ShownLevels {
    std::int32_t banker = -1, other = -1, next = -1;
  };
  const ShownLevels& GetShownLevels() const { return m_shownLevels; }
  // The own chair's hand cards (at most max), in pool order.
  std::int32_t CollectOwnHandIds(std::int32_t* out, std::int32_t max) const;

  ImageNumber* m_pBaseInfoNumber = nullptr;

 private:
  // Where the start button stands for the area and the own board.
  port::Point StartButtonPoint() const;
  ShownLevels m_shownLevels;

  // ==== the start of play and the throw queue (table_view_bottom.cpp) ====
  // A lead that comes during the wait before the start of play waits in the
  // throw queue until play has started, so that the start's turn does not
  // follow the lead's.
 public:
  void HoldThrowsUntilPlayStarts();
  void ReleaseThrowsAtPlayStart();

 private:
  bool m_bThrowsHeldForPlayStart = false;
};
