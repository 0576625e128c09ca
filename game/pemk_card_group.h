// CPeMkCardGroup: one card of the game's table. The view writes its fields
// and calls UpdateDisplay; the card then picks its image (face or back, in
// the large size of its size class or the small size), its turn for the side
// seats, its tint, its depth, its centre and whether it is shown. The card
// answers mouse actions only while the view has made it clickable.
//
// The card layer's names of the shared members (card_names.h) are used:
// UpdateDisplay redraws, GetFaceFrame is the frame of a face, GetTablePos is
// the place in the current trick, GetLiftedTablePos and GetLiftedTablePosOf
// are the places of the previous trick and of the score view, GetCentreRowPos
// the place in the bottom row, GetHandStep and GetSideStep the spacings.
//
// Sections: construction / engine events / display / places.
#pragma once

#include <cstdint>

#include "cardtable/card_group.h"

class CPeMkCardGroup : public CCardGroup {
 public:
  // Size classes 1..4 and their large images.
  static constexpr std::int32_t kSizeClasses = 4;
  static constexpr const char* kMarkImage = "牌_标记";

  // ---- construction ----
  CPeMkCardGroup();
  ~CPeMkCardGroup() override = default;

  // ---- engine events ----
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;
  // Forwards (or stops forwarding) the picture's mouse events to "MainGame".
  void SetClickable(bool on);

  // ---- display ----
  void LoadCardBacks() override;
  void UpdateDisplay() override;
  // Out of play: hidden, every field cleared, not clickable.
  void Reset() override;
  void Remove() override { Reset(); }
  // Back to the deck; the look-view flag, the lift, the mark and the
  // clickability stay.
  void ResetToDeck();

  // ---- places (screen pixels, the card's centre) ----
  CardPoint GetDeckPos() const override;
  CardPoint GetHandPos() const override;
  // The hand place without the raise of a selected or lifted card.
  virtual CardPoint GetHandRestPos() const;
  CardPoint GetTablePos() const override;
  CardPoint GetLiftedTablePos() const override;
  CardPoint GetLiftedTablePosOf() const override { return GetLiftedTablePos(); }
  CardPoint GetCentreRowPos() const override;
  std::int32_t GetHandStep() const override;
  std::int32_t GetSideStep() const override;
  std::int32_t GetBackStep() const { return m_nSizeClass == 4 ? 10 : 8; }

  // The size class for a table rectangle of w x h pixels.
  static std::int32_t SizeClassFor(std::int32_t width, std::int32_t height);
  // The large back of a size class ("牌背面71x96" ...).
  static const char* LargeBackOf(std::int32_t sizeClass);
  static const char* LargeFaceOf(std::int32_t sizeClass);

  // ---- the game's fields ----
  std::int32_t m_bDark = 0;
  SpriteObject* m_pMarkSprite = nullptr;
  std::int32_t m_bLifted = 0;
  std::int32_t m_bMarked = 0;

 private:
  // The named image's frame set into the card sprite at the image's size.
  void SetCardImage(const char* name, std::int32_t frame);
  // The mark sprite over the card's lower left corner when `on` and the card
  // is marked, else hidden (and redrawn away, so that it never stays behind
  // where the card stood).
  void ShowMark(bool on);
  // The table rectangle's width and height.
  std::int32_t TableW() const;
  std::int32_t TableH() const;
  // The trick places before the area's corner is added.
  CardPoint TrickPosInTable() const;
};
