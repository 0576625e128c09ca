/*
 * Turns one card's fields (place, seat, index, row length, id and flags) into a picture, tint,
 * depth and centre. UpdateDisplay switches on the place, stores the matching position in
 * m_ptTarget and moves the card there; in the own hand and the tricks a card with m_bMoving set
 * keeps its position until CARDEV_ARRIVED clears the flag and redraws. The position methods read
 * the card sizes and size class that LoadCardBacks derives from the table rectangle, so it has to
 * run again before a redraw when that rectangle changes size.
 */
#include "game/pemk_card_group.h"

#include "engine/core/sprite_object.h"
#include "rules/card_functions.h"

namespace {

// Cards of the two decks the game shows.
constexpr std::int32_t kDeckCards = 108;
// The deck is drawn as two piles side by side: indexes 0 to 53 on the left, 54 to 107 on the
// right.
constexpr std::int32_t kPileCards = 54;
constexpr std::int32_t kChairs = 4;

// Sprite tints: none, the blue of a selected or hovered card, the black of a
// darkened one and the green of the look views and the bottom's point cards.
constexpr std::uint32_t kNoTint = 0xFF00FF;
constexpr std::uint32_t kBlueTint = 0x50FF0000;
constexpr std::uint32_t kDarkTint = 0x50000000;
constexpr std::uint32_t kGreenTint = 0x5AB95A;

constexpr const char* kSmallBack = "牌背面50x68";
constexpr const char* kSmallFace = "牌正面50x68";
// Entry 0 belongs to class 1. Classes 3 and 4 share the largest pictures and differ in spacing and
// lift.
constexpr const char* kLargeBacks[] = {"牌背面71x96", "牌背面82x110", "牌背面98x132", "牌背面98x132"};
constexpr const char* kLargeFaces[] = {"牌正面71x96", "牌正面82x110", "牌正面98x132", "牌正面98x132"};

// By size class 1..4 (class 0, before the backs are loaded, as class 1).
constexpr std::int32_t kHandSteps[] = {16, 16, 20, 23, 23};
constexpr std::int32_t kSideSteps[] = {13, 13, 13, 16, 20};
// The 0 for class 4 puts the previous trick exactly where the current one lies.
constexpr std::int32_t kLookLifts[] = {30, 30, 32, 40, 0};

// Raises of a selected and a lifted own card, the hand's margin to the edge.
constexpr std::int32_t kRaise = 14;
constexpr std::int32_t kLift = 30;
constexpr std::int32_t kHandMargin = 40;

// Anything outside 1..4 becomes 0, so an unset size class still reads a valid table entry.
std::int32_t ClassIndex(std::int32_t sizeClass) {
  return sizeClass >= 1 && sizeClass <= CPeMkCardGroup::kSizeClasses ? sizeClass : 0;
}

bool IsDeckCard(std::int32_t id) { return id >= 0 && id < kDeckCards; }

}  // namespace

// ---- construction -----------------------------------------------------------------------------

CPeMkCardGroup::CPeMkCardGroup() {
  m_nPlace = CP_NONE;
  // 0 is a real card id, index and seat (the own one), so -1 stands for "not set".
  m_nCardId = m_nIndex = m_nChair = m_nSeat = -1;
  m_nRowCount = 0;
  m_bMoving = m_bRaised = m_bSwept = m_bFaceUp = m_bHover = m_bInTempView = 0;
}

std::int32_t CPeMkCardGroup::SizeClassFor(std::int32_t width, std::int32_t height) {
  if (width <= 800) return 1;
  // A table without height counts as an endless strip.
  const double ratio = height > 0 ? static_cast<double>(width) / height : 1e9;
  // The flatter the table, the smaller the cards, since height is what runs short: 1100x600 (1.83)
  // gives class 2, 1024x768 (1.33) class 3.
  if (width <= 1200) return ratio > 1.75 ? 2 : 3;
  // For wider tables, 1600x600 (2.67) gives class 2, 1600x800 (2.0) class 3 and 1600x900 (1.78)
  // class 4.
  if (ratio > 2.38) return 2;
  return ratio > 1.94 ? 3 : 4;
}

const char* CPeMkCardGroup::LargeBackOf(std::int32_t sizeClass) {
  return kLargeBacks[ClassIndex(sizeClass) > 0 ? ClassIndex(sizeClass) - 1 : 0];
}

const char* CPeMkCardGroup::LargeFaceOf(std::int32_t sizeClass) {
  return kLargeFaces[ClassIndex(sizeClass) > 0 ? ClassIndex(sizeClass) - 1 : 0];
}

// ---- engine events ----------------------------------------------------------------------------

void CPeMkCardGroup::OnCreated() {
  ImageInfo small;
  ImageInfo large;
  GetImageInfo(&small, kSmallBack, 0);
  // Class 1 sizes serve until LoadCardBacks measures the real table.
  GetImageInfo(&large, kLargeBacks[0], 0);
  m_nSmallW = small.width;
  m_nSmallH = small.height;
  m_nLargeW = large.width;
  m_nLargeH = large.height;
  m_pSprite = CreateSprite(&large);
  if (m_pSprite) SetContent(m_pSprite, LINK_CONTENT);
  ImageInfo mark;
  GetImageInfo(&mark, kMarkImage, 0);
  // The mark is a sprite of its own, not the card's content, so ShowMark has to place, layer and
  // hide it separately.
  m_pMarkSprite = CreateSprite(&mark);
  if (m_pMarkSprite) {
    m_pMarkSprite->Resize(mark.width, mark.height);
    m_pMarkSprite->Hide();
  }
}

void CPeMkCardGroup::SetClickable(bool on) {
  if (!m_pSprite) return;
  const struct {
    EventType input;
    EventType forwarded;
  } routes[] = {
      {EV_LBUTTON_DOWN, CARDEV_LBUTTON_DOWN}, {EV_LBUTTON_UP, CARDEV_LBUTTON_UP},
      {EV_RBUTTON_DOWN, CARDEV_RBUTTON_DOWN}, {EV_LBUTTON_DRAG, CARDEV_LBUTTON_DRAG},
      {EV_MOUSE_ENTER, CARDEV_MOUSE_ENTER},   {EV_MOUSE_LEAVE, CARDEV_MOUSE_LEAVE},
  };
  // Always from a clean slate, so that a second "on" never doubles an event.
  for (const auto& route : routes) m_pSprite->Unsubscribe(route.input);
  if (!on) return;
  // The forwarded events carry this card's pointer, which tells the view which card was hit. With
  // no view to receive them the card stays unclickable, because the old routes are already gone.
  const SceneObject* view = FindObjectByName(kMainGameName);
  if (!view) return;
  for (const auto& route : routes)
    m_pSprite->Subscribe(route.input,
                         MakeEvent(view->GetId(), route.forwarded, reinterpret_cast<EventParam>(this), 0));
}

std::uint32_t CPeMkCardGroup::OnEvent(const EventRecord& record) {
  if (record.type != CARDEV_ARRIVED) return CCardGroup::OnEvent(record);
  // A nonzero param1 ends the lift and takes the new mark from param2; with zero both stay as they
  // were.
  if (record.param1 != 0) {
    m_bLifted = 0;
    m_bMarked = static_cast<std::int32_t>(record.param2);
  }
  // Must come before the redraw: UpdateDisplay does not place an own hand or trick card while this
  // flag is set, and skips a side card's picture too.
  m_bMoving = 0;
  UpdateDisplay();
  return 1;
}

// ---- display ----------------------------------------------------------------------------------

void CPeMkCardGroup::LoadCardBacks() {
  // The class comes first because the choice of the large back below depends on it.
  m_nSizeClass = SizeClassFor(TableW(), TableH());
  ImageInfo small;
  GetImageInfo(&small, kSmallBack, 0);
  m_nSmallW = small.width;
  m_nSmallH = small.height;
  SetCardImage(LargeBackOf(m_nSizeClass), 0);
  ImageInfo large;
  GetImageInfo(&large, LargeBackOf(m_nSizeClass), 0);
  m_nLargeW = large.width;
  m_nLargeH = large.height;
}

void CPeMkCardGroup::SetCardImage(const char* name, std::int32_t frame) {
  if (!m_pSprite) return;
  ImageInfo info;
  // Frame 0 is fetched first because its descriptor tells how many frames the strip has.
  GetImageInfo(&info, name, 0);
  // A frame the strip lacks (a back asked for a face's frame) shows frame 0.
  if (info.desc && frame > 0 && frame < info.desc->frameCount) GetImageInfo(&info, name, frame);
  m_pSprite->SetImage(info, 0);
  m_pSprite->Resize(info.width, info.height);
}

void CPeMkCardGroup::ShowMark(bool on) {
  if (!m_pMarkSprite) return;
  if (!on || !m_bMarked) {
    if (m_pMarkSprite->IsShown()) {
      m_pMarkSprite->Hide();
      m_pMarkSprite->NotifyChanged();
    }
    return;
  }
  ImageInfo mark;
  GetImageInfo(&mark, kMarkImage, 0);
  m_pMarkSprite->SetImage(mark, 0);
  m_pMarkSprite->Resize(mark.width, mark.height);
  const double width = m_pSprite ? m_pSprite->GetWidth() : 0;
  // Uses m_ptTarget, so the target has to be current before this call. A 71x96 card centred at
  // (400, 500) gets its mark at (373.5, 540).
  m_pMarkSprite->MoveTo(m_ptTarget.x - width * 0.5 + 9, m_ptTarget.y + m_nLargeH / 2 - 8);
  // Own hand cards are 10 apart in depth, which leaves room for the mark: card 5 lies at 1050, its
  // mark at 1051, card 6 at 1060.
  m_pMarkSprite->SetZ(m_nIndex * 10 + 1001);
  m_pMarkSprite->Show();
  m_pMarkSprite->NotifyChanged();
}

void CPeMkCardGroup::UpdateDisplay() {
  if (!m_pSprite) return;
  // Alpha, angle and tint are reset first because the branches below set them only where they
  // differ; otherwise a card leaving a side seat would stay turned.
  SetAlpha(1.0);
  m_pSprite->SetAngle(0);
  m_pSprite->SetImageUserValue(kNoTint);
  const bool face = m_bFaceUp && IsDeckCard(m_nCardId);
  // Backs shown in a face's place keep the face's frame where the strip has it.
  const std::int32_t frame = IsDeckCard(m_nCardId) ? GetFaceFrame() : 0;
  bool shown = true;
  // Only a face of the own hand carries the mark.
  bool markShown = false;
  switch (m_nPlace) {
    case CP_DECK:
      SetCardImage(face ? kSmallFace : kSmallBack, face ? frame : 0);
      m_ptTarget = GetDeckPos();
      MoveTo(m_ptTarget.x, m_ptTarget.y);
      // The lower index gets the higher depth, so card 0 tops the left pile and card 54 the right
      // one.
      SetZ(-m_nIndex);
      break;
    case CP_HAND:
      if (m_nSeat == 0) {
        SetCardImage(face ? LargeFaceOf(m_nSizeClass) : LargeBackOf(m_nSizeClass), face ? frame : 0);
        if (face) {
          if (m_bSwept) {
            SetAlpha(0.7);
            m_pSprite->SetImageUserValue(kBlueTint);
          } else if (m_bHover) {
            SetAlpha(0.9);
            m_pSprite->SetImageUserValue(kBlueTint);
          }
          // Tested last, so a darkened card looks dark even when it is also selected or hovered.
          if (m_bDark) {
            SetAlpha(0.7);
            m_pSprite->SetImageUserValue(kDarkTint);
          }
        }
        m_pSprite->Resize(m_nLargeW, m_nLargeH);
        m_ptTarget = GetHandPos();
        // A moving card still gets its picture and target refreshed, but its position and depth
        // are left to the movement.
        if (!m_bMoving) {
          MoveTo(m_ptTarget.x, m_ptTarget.y);
          SetZ((m_nIndex + 100) * 10);
        }
        markShown = face;
      } else if (m_nSeat >= 1 && m_nSeat < kChairs) {
        // A moving side card keeps its picture, unturned, until it lands.
        if (m_bMoving) break;
        static constexpr double kAngles[] = {0, 270, 0, 90};
        m_pSprite->SetAngle(kAngles[m_nSeat]);
        SetCardImage(face ? kSmallFace : kSmallBack, face ? frame : 0);
        m_pSprite->Resize(m_nSmallW, m_nSmallH);
        m_ptTarget = GetHandPos();
        MoveTo(m_ptTarget.x, m_ptTarget.y);
        SetZ((100 - m_nIndex) * 10);
      } else {
        shown = false;  // a hand card without a seat has no place
      }
      break;
    case CP_TRICK:
      SetCardImage(face ? LargeFaceOf(m_nSizeClass) : LargeBackOf(m_nSizeClass), frame);
      m_pSprite->SetAlpha(1.0);
      // Each seat has a band of 26 depths: seat 1 runs from 3078 to 3103 and seat 0 starts at
      // 3104, so rows of up to 26 cards never interleave.
      SetZ(3000 + 26 * (kChairs - m_nSeat) + m_nIndex);
      m_ptTarget = GetTablePos();
      if (!m_bMoving) MoveTo(m_ptTarget.x, m_ptTarget.y);
      break;
    case CP_LAST_TRICK:
    case CP_SCORE_VIEW:
      // Cards in these two places stay hidden until the temporary view flag is set.
      if (!m_bInTempView) {
        shown = false;
        break;
      }
      // The face depends on the id alone here; m_bFaceUp is not asked.
      SetCardImage(IsDeckCard(m_nCardId) ? LargeFaceOf(m_nSizeClass) : LargeBackOf(m_nSizeClass), frame);
      m_pSprite->SetImageUserValue(kGreenTint);
      SetAlpha(0.7);
      SetZ(2000 + 26 * (kChairs - m_nSeat) + m_nIndex);
      m_ptTarget = m_nPlace == CP_LAST_TRICK ? GetLiftedTablePos() : GetLiftedTablePosOf();
      if (!m_bMoving) MoveTo(m_ptTarget.x, m_ptTarget.y);
      break;
    case CP_BOTTOM:
      // Face-up bottom cards lie above the tricks at 3000 and more, face-down ones below the own
      // hand, which starts at 1000.
      if (m_bFaceUp && IsDeckCard(m_nCardId)) {
        SetCardImage(LargeFaceOf(m_nSizeClass), frame);
        SetZ(4000 - m_nIndex);
        if (CardPoints(m_nCardId, 0) > 0) {
          m_pSprite->SetImageUserValue(kGreenTint);
          SetAlpha(0.7);
        }
      } else {
        SetCardImage(kSmallBack, frame);
        SetZ(500 - m_nIndex);
      }
      m_ptTarget = GetCentreRowPos();
      MoveTo(m_ptTarget.x, m_ptTarget.y);
      break;
    default:  // out of play, parked, or a place the game does not know
      shown = false;
      break;
  }
  // Runs after the switch because the mark is placed from the target set there. Every place but
  // the own hand takes the mark away.
  ShowMark(markShown && shown);
  if (shown)
    Show();
  else
    Hide();
  NotifyChanged();
}

void CPeMkCardGroup::Reset() {
  // This place falls to the default branch of UpdateDisplay, so the next redraw hides the card and
  // its mark.
  m_nPlace = CP_NONE;
  m_nChair = m_nSeat = m_nIndex = m_nCardId = -1;
  m_nRowCount = 0;
  m_bDark = m_bMoving = m_bRaised = m_bSwept = m_bFaceUp = m_bHover = m_bInTempView = 0;
  m_dwRaiseTime = 0;
  m_bLifted = m_bMarked = 0;
  SetClickable(false);
}

void CPeMkCardGroup::ResetToDeck() {
  m_nPlace = CP_DECK;
  // The index stays -1 until a caller numbers the card; the deck position is computed from it, so
  // number it before redrawing.
  m_nChair = m_nSeat = m_nIndex = m_nCardId = -1;
  m_nRowCount = 0;
  m_bDark = m_bMoving = m_bRaised = m_bSwept = m_bFaceUp = m_bHover = 0;
  m_dwRaiseTime = 0;
}

// ---- places -----------------------------------------------------------------------------------

std::int32_t CPeMkCardGroup::TableW() const {
  const port::Rect r = GetTableRect();
  return r.right - r.left;
}

std::int32_t CPeMkCardGroup::TableH() const {
  const port::Rect r = GetTableRect();
  return r.bottom - r.top;
}

std::int32_t CPeMkCardGroup::GetHandStep() const { return kHandSteps[ClassIndex(m_nSizeClass)]; }

std::int32_t CPeMkCardGroup::GetSideStep() const { return kSideSteps[ClassIndex(m_nSizeClass)]; }

CardPoint CPeMkCardGroup::GetDeckPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  // Lies above the true middle by half the difference of large and small height: for h = 600 with
  // heights 68 and 96 it is 286, not 300.
  const std::int32_t middle = (h + m_nSmallH - m_nLargeH) / 2;
  const std::int32_t i = m_nIndex;
  // Each four cards raise the pile by 2 pixels: index 53 lies at the base, index 0 at 54 / 4 = 13
  // steps, 26 pixels higher.
  if (i < kPileCards) return {r.left + w / 2 - m_nSmallW / 2 - 2, r.top + middle - 2 * ((kPileCards - i) / 4)};
  return {r.left + w / 2 + m_nSmallW / 2 + 2, r.top + middle - 2 * ((kDeckCards - i) / 4)};
}

CardPoint CPeMkCardGroup::GetHandRestPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t n = m_nRowCount, i = m_nIndex;
  const std::int32_t step = m_bFaceUp ? GetSideStep() : GetBackStep();
  // Side cards are turned by a quarter, so the height is what reaches in from the edge at every
  // seat. A small card 68 high gives 34 + 40 = 74.
  const double drawn = m_nSeat >= 1 && m_nSeat < kChairs ? m_nSmallH : m_nLargeH;
  const auto edge = static_cast<std::int32_t>(drawn * 0.5 + kHandMargin);
  CardPoint p;
  switch (m_nSeat) {
    // Index 0 is the lowest card at seat 1, the rightmost at seat 2 and the topmost at seat 3.
    case 1: p = {edge, h / 2 + (n * step) / 2 - i * step}; break;
    case 2: p = {w / 2 + (n * step) / 2 - i * step, edge}; break;
    case 3: p = {static_cast<std::int32_t>(w - (drawn * 0.5 + kHandMargin)), h / 2 + i * step - (n * step) / 2}; break;
    default: {  // the own seat, and a card without a seat
      const std::int32_t s = GetHandStep();
      // Width of the whole fan, used to centre it. With step 16, 25 cards of width 71 and w = 800
      // it is 455, so the centres run from 208 to 592.
      const std::int32_t extent = s * (n - 1) + m_nLargeW;
      p = {s * i + m_nLargeW / 2 - extent / 2 + w / 2, static_cast<std::int32_t>(h - drawn * 0.5 - kHandMargin)};
      break;
    }
  }
  return {p.x + r.left, p.y + r.top};
}

CardPoint CPeMkCardGroup::GetHandPos() const {
  CardPoint p = GetHandRestPos();
  if (m_nSeat >= 1 && m_nSeat < kChairs) return p;
  // The lift replaces the raise and does not add to it: a card with both flags goes up 30 pixels,
  // not 44.
  if (m_bLifted)
    p.y -= kLift;
  else if (m_bRaised)
    p.y -= kRaise;
  return p;
}

CardPoint CPeMkCardGroup::TrickPosInTable() const {
  const std::int32_t w = TableW(), h = TableH();
  const std::int32_t cw = m_nLargeW, ch = m_nLargeH, sh = m_nSmallH;
  const std::int32_t middle = (h + sh - ch) / 2;
  const std::int32_t s = GetHandStep();
  const std::int32_t n = m_nRowCount, i = m_nIndex;
  switch (m_nSeat) {
    // Seats 1 and 3 mirror each other. With w = 800, two cards, step 16 and sizes 71 and 68, seat
    // 1 gets 174 and 190, seat 3 gets 610 and 626.
    case 1: return {(i + 1) * s + cw / 2 + sh + 55, h / 2};
    case 2: return {i * s - ((n - 1) * s) / 2 + w / 2, (middle - sh / 2 + sh + 40) / 2};
    // Halfway between the lower edge of the upper hand (sh + 40) and the top of the deck (middle -
    // sh / 2).
    case 3: return {w - 55 - sh - cw / 2 - (n - i) * s, h / 2};
    // Halfway between the bottom of the deck and the top of the own hand: h = 600 with heights 96
    // and 68 gives 392.
    default: return {i * s - ((n - 1) * s) / 2 + w / 2, (middle + sh / 2 - ch + h - 40) / 2};
  }
}

CardPoint CPeMkCardGroup::GetTablePos() const {
  const port::Rect r = GetTableRect();
  const CardPoint p = TrickPosInTable();
  return {p.x + r.left, p.y + r.top};
}

CardPoint CPeMkCardGroup::GetLiftedTablePos() const {
  CardPoint p = GetTablePos();
  p.y -= kLookLifts[ClassIndex(m_nSizeClass)];
  return p;
}

CardPoint CPeMkCardGroup::GetCentreRowPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t n = m_nRowCount, i = m_nIndex;
  // Index 0 is the rightmost card. Face up they lie edge to edge, so eight cards of width 71 run
  // from +248 to -249 around the middle; face down they overlap at 8 pixels, from +28 to -28.
  const std::int32_t x = m_bFaceUp ? ((n - 1) * m_nLargeW) / 2 - i * m_nLargeW + w / 2 : (8 * n - 8) / 2 - 8 * i + w / 2;
  return {r.left + x, r.top + (h + m_nSmallH - m_nLargeH) / 2};
}
