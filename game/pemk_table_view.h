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
// Sections: construction / layout / game notices / round / fields.
#pragma once

#include <cstdint>
#include <ctime>

#include "cardtable/card_table_view.h"
#include "game/pemk_card_group.h"

class EventQueueRunner;

class CPeMkTableView : public CCardTableView {
 public:
  static constexpr std::int32_t kChairs = 4;
  static constexpr std::int32_t kTableCards = 108;
  static constexpr std::int32_t kScoreRow = 24;
  static constexpr std::int32_t kBottomCards = 4;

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

  // ---- game notices: the record and its length as the server sent them ----
  virtual void OnTrumpShown(const void*, std::int32_t) {}
  virtual void OnTrumpFixed(const void*, std::int32_t) {}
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

  // ---- round ----
  virtual void QueueRoundEnd() {}
  // Every occupied chair's board set up again, the table redrawn from the
  // table data.
  virtual void ReloadTable() {}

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
};
