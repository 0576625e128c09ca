// CPeMkTableView: the game's table view "MainGame" over the card table's
// view: its fields, its creation, its start and its layout by the area with
// the card-size choice. Operations the game's notices reach stay empty until
// the table scene that answers them is built.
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

#include "cardtable/card_table_view.h"
#include "game/pemk_card_group.h"

class CPeMkGameData;
class CPeMkPlayerBoard;
class EventQueueRunner;
struct CardsThrow;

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
  // file; an empty body is the state before that file exists.

  // ---- game notices: the record and its length as the server sent them ----
  virtual void OnTrumpShown(const void* record, std::int32_t length);
  virtual void OnTrumpFixed(const void* record, std::int32_t length);
  virtual void OnCallPhase() {}
  virtual void OnBuryPhase() {}
  virtual void OnBottomBuried(const void*, std::int32_t) {}
  virtual void OnPickPhase() {}
  virtual void OnBottomPicked(const void*, std::int32_t) {}
  virtual void OnPickEnd() {}
  virtual void OnThrowPhase() {}
  virtual void CheckCardSync(const void*, std::int32_t) {}
  // A player's chat record: a quick phrase of a seated player is voiced.
  virtual void OnQuickVoice(const void*, std::int32_t) {}

  // ---- dispatch and settings ----
  virtual void OnResultBoxClosed();
  virtual void ApplyGameSet();

  // ---- round flow, clock, ready countdown, status tips ----
  virtual void OnGameEntered() {}
  virtual void QueueRoundEnd() {}
  virtual void AddCapturedCard(std::int32_t) {}
  virtual void ShowCapturedPoints() {}
  virtual void ArrangeHandTrumpFirst() {}
  virtual void OnReadyCountdownTick() {}
  virtual void DrawReadyBanner() {}
  virtual void ShowStatusTip() {}
  virtual void PlaceStatusTip() {}
  // Every occupied chair's board set up again, the table redrawn from the
  // table data.
  virtual void ReloadTable() {}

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

  // ---- bottom phases, bury hint, card sync ----
  virtual void MarkBuryableCards() {}
  virtual void MarkPickableCards() {}
  virtual bool CanPickSelected() const { return false; }
  virtual void SendPick() {}
  virtual void ReleaseHand(std::int32_t) {}
  virtual void UpdateBottomTip() {}
  virtual void UpdateFollowTip() {}
  virtual void TakeBottomIntoHand() {}
  virtual void SendBury() {}
  virtual void ShowBuriedBottom() {}
  virtual void HideActionControls() {}
  virtual void RequestCardSync() {}

  // ---- throws ----
  // A queued throw record (event 80000116's first parameter).
  virtual void ShowThrow(const CardsThrow*) {}
  virtual void AddTrickPoints(std::int32_t, std::int32_t) {}
  virtual void RelayoutHand(std::int32_t) {}
  virtual std::int32_t SortRunForDisplay(std::int32_t*, std::int32_t count) { return count; }
  virtual void PlayThrowVoice(const CardsThrow*) {}
  virtual void PlayVoice(std::int32_t, const char*) {}
  virtual void UpdateActionButtons() {}
  virtual void UpdatePickUpButton() {}
  virtual void ShowShapeHint(std::int32_t) {}
  virtual void UpdateShapeButtons() {}
  virtual void ShowShapeButtons() {}
  virtual std::int32_t SelectAutoFollow(std::int32_t) { return 0; }
  virtual void SelectAutoLead() {}

  // ---- trick end, round result ----
  virtual void PlayTrickEnd(std::int32_t, std::int32_t) {}
  virtual void MoveTrickToLastTrick() {}
  virtual void ParkFlyingScoreCards() {}
  virtual void ShowRoundResult() {}
  virtual void ShowResultBox() {}

  // ---- auto-play ----
  virtual void AutoAct();
  virtual std::int32_t FindLowestCards(std::int32_t* list, std::int32_t n);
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
  // The own chair's hand cards (at most max), in pool order.
  std::int32_t CollectOwnHandIds(std::int32_t* out, std::int32_t max) const;

  ImageNumber* m_pBaseInfoNumber = nullptr;

 private:
  // Where the start button stands for the area and the own board.
  port::Point StartButtonPoint() const;
};
