// CCardGroup: one card of the table, in the deck, a seat's hand, thrown on
// the table or out of play. The table view keeps a fixed pool of them and
// moves a card by changing its fields and calling UpdateDisplay; the card
// picks its image (face or back in one of the sizes of its size class), its
// turn for the side seats, its depth and its position from its fields and
// from the table's screen rectangle. The mouse events of its picture go to
// the object named "MainGame".
//
// Sections: construction / engine events / display / places / raising.
#pragma once

#include <cstdint>

#include "cardtable/card_names.h"
#include "engine/widgets/content_widget.h"
#include "port/rect.h"

class SpriteObject;

struct CardPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CardPoint&, const CardPoint&) = default;
};

// The sizes and steps of one size class.
struct CardSizeClass {
  std::int32_t sizeClass;
  std::int32_t largeW, largeH, smallW, smallH;
  std::int32_t handStep, sideStep, lift;
};
// The size class for a table of width w: 1 up to 1000, 2 up to 1400, else 3.
const CardSizeClass& CardSizeClassFor(std::int32_t tableWidth);

// Image names of backs and faces by size ("牌背面71x96" ...).
const char* CardBackName(std::int32_t width);
const char* CardFaceName(std::int32_t width);

class CCardGroup : public ContentWidget {
 public:
  CCardGroup() = default;
  ~CCardGroup() override = default;

  // ---- engine events ----
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- display ----
  virtual std::int32_t GetFaceFrame() const { return m_nCardId % CARD_FACE_FRAMES; }
  virtual void LoadCardBacks();
  virtual void UpdateDisplay();
  virtual void Remove();
  virtual void Reset();

  // ---- places (screen pixels) ----
  virtual CardPoint GetDeckPos() const;
  virtual CardPoint GetHandAnchorPos() const;
  virtual CardPoint GetHandPos() const;
  virtual CardPoint GetLiftedTablePos() const;
  virtual CardPoint GetLiftedTablePosOf() const { return GetLiftedTablePos(); }
  virtual CardPoint GetTablePos() const;
  virtual CardPoint GetCentreRowPos() const;
  virtual std::int32_t GetHandStep() const;
  virtual std::int32_t GetSideStep() const;
  virtual std::int32_t GetCardHeight() const { return m_nLargeH; }

  // ---- raising ----
  virtual void Raise();
  virtual void RaiseTimed();
  virtual void Lower();

  // ---- the table the card lies on ----
  // The table view's screen rectangle and its chair count; until the view
  // sets them, the engine view and four chairs.
  void SetTable(const port::Rect& screenRect, std::int32_t chairCount);
  virtual port::Rect GetTableRect() const;
  virtual std::int32_t GetChairCount() const { return chairCount_; }

  // ---- fields the table view sets ----
  std::int32_t m_nSizeClass = 0;
  std::int32_t m_nLargeW = 0;
  std::int32_t m_nLargeH = 0;
  std::int32_t m_nSmallW = 0;
  std::int32_t m_nSmallH = 0;
  std::int32_t m_nIndex = -1;
  std::int32_t m_nRowCount = 0;
  CardPoint m_ptTarget{-10000, -10000};
  std::int32_t m_nCardId = -1;
  std::int32_t m_nPlace = CP_DECK;
  std::int32_t m_nChair = -1;
  std::int32_t m_nSeat = -1;
  std::int32_t m_bMoving = 0;
  std::int32_t m_bRaised = 0;
  std::int32_t m_bSwept = 0;
  std::int32_t m_bFaceUp = 0;
  std::int32_t m_bHover = 0;
  std::int32_t m_bInTempView = 0;
  std::uint32_t m_dwRaiseTime = 0;
  SpriteObject* m_pSprite = nullptr;

 protected:
  // The image shown by the sprite: the named image's frame, or the back of
  // the same width when the face strip has no such frame.
  void ShowImage(const char* name, std::int32_t frame, std::int32_t width, std::int32_t height);
  bool HasFace() const { return m_nCardId >= 0 && m_nCardId < CARD_ID_COUNT; }
  void ClearFields(std::int32_t place);
  // The steps of the size class (class 1 before LoadCardBacks).
  const CardSizeClass& Sizes() const;

 private:
  bool tableSet_ = false;
  port::Rect tableRect_;
  std::int32_t chairCount_ = 4;
  // Height of the board image, read by LoadCardBacks with the sizes.
  std::int32_t boardHeight_ = 0;
};
