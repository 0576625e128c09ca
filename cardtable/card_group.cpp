/*
 * Shows one card as a sprite and works out where it belongs. The place, seat, index and row count
 * decide this: UpdateDisplay picks picture, size, angle and depth from them, then moves the card
 * to a point computed from the table rectangle and the size class. LoadCardBacks chooses that
 * class from the table's width, so it must follow SetTable. Raise and Lower set their flags and
 * redraw at once, while Remove and Reset change fields only and leave the redraw to the caller.
 * Mouse input on the sprite is passed on to the main view.
 */
#include "cardtable/card_group.h"

#include <cstdio>

#include "engine/core/sprite_object.h"

namespace {

// Rows must stay in order of their class number, because Sizes() indexes them with m_nSizeClass -
// 1.
constexpr CardSizeClass kSizeClasses[] = {
    {1, 71, 96, 50, 68, 16, 13, 30},
    {2, 82, 110, 50, 68, 20, 13, 32},
    {3, 98, 132, 71, 96, 22, 16, 40},
};

// Sprite tints: none, and the mark of a face-up card under the mouse.
constexpr std::uint32_t kNoTint = 0xFF00FF;
constexpr std::uint32_t kHoverTint = 0x50FF0000;

// The margin between a side hand and the table edge, and the face-down side step.
constexpr std::int32_t kHandMargin = 40 + 8;
constexpr std::int32_t kFaceDownSideStep = 8;
// Serves twice in GetDeckPos: as the number of cards in the right-hand pile, and as the pixels by
// which both piles start above the middle.
constexpr std::int32_t kDeckStack = 162;

}  // namespace

const CardSizeClass& CardSizeClassFor(std::int32_t tableWidth) {
  // The limits belong to the smaller class: a width of 1000 is class 1, 1001 is class 2 and 1401
  // is class 3.
  if (tableWidth <= 1000) return kSizeClasses[0];
  if (tableWidth <= 1400) return kSizeClasses[1];
  return kSizeClasses[2];
}

const char* CardBackName(std::int32_t width) {
  switch (width) {
    case 50: return "牌背面50x68";
    case 82: return "牌背面82x110";
    case 98: return "牌背面98x132";
    // Covers 71 and also any width that has no picture of its own.
    default: return "牌背面71x96";
  }
}

const char* CardFaceName(std::int32_t width) {
  switch (width) {
    case 50: return "牌正面50x68";
    case 82: return "牌正面82x110";
    case 98: return "牌正面98x132";
    default: return "牌正面71x96";
  }
}

// ---- construction and the table ---------------------------------------------------------------

void CCardGroup::SetTable(const port::Rect& screenRect, std::int32_t chairCount) {
  tableRect_ = screenRect;
  chairCount_ = chairCount;
  tableSet_ = true;
}

port::Rect CCardGroup::GetTableRect() const {
  if (tableSet_) return tableRect_;
  port::Rect view;
  GetViewRect(&view);
  return view;
}

// ---- engine events ----------------------------------------------------------------------------

void CCardGroup::OnCreated() {
  ImageInfo small;
  ImageInfo large;
  GetImageInfo(&small, CardBackName(50), 0);
  GetImageInfo(&large, CardBackName(71), 0);
  // These sizes come from the pictures and hold until LoadCardBacks replaces them with those of
  // the size class.
  m_nSmallW = small.width;
  m_nSmallH = small.height;
  m_nLargeW = large.width;
  m_nLargeH = large.height;
  m_pSprite = CreateSprite(&large);
  // Without a sprite the card has no content and no mouse events; the display methods test for
  // this.
  if (!m_pSprite) return;
  SetContent(m_pSprite, LINK_CONTENT);

  const SceneObject* view = FindObjectByName(kMainGameName);
  const ObjectId viewId = view ? view->GetId() : 0;
  const struct {
    EventType input;
    EventType forwarded;
  } routes[] = {
      {EV_LBUTTON_DOWN, CARDEV_LBUTTON_DOWN}, {EV_LBUTTON_UP, CARDEV_LBUTTON_UP},
      {EV_RBUTTON_DOWN, CARDEV_RBUTTON_DOWN}, {EV_LBUTTON_DRAG, CARDEV_LBUTTON_DRAG},
      {EV_MOUSE_ENTER, CARDEV_MOUSE_ENTER},   {EV_MOUSE_LEAVE, CARDEV_MOUSE_LEAVE},
  };
  // The forwarded event carries this card's pointer, which tells the view which card was hit, so
  // the card must outlive the subscription.
  for (const auto& route : routes)
    m_pSprite->Subscribe(route.input, MakeEvent(viewId, route.forwarded, reinterpret_cast<EventParam>(this), 0));
}

std::uint32_t CCardGroup::OnEvent(const EventRecord& record) {
  if (record.type == CARDEV_ARRIVED) {
    // Cleared before the redraw, because UpdateDisplay does not move a trick card that is still
    // marked as moving.
    m_bMoving = 0;
    UpdateDisplay();
    return 1;
  }
  return SceneObject::OnEvent(record);
}

// ---- display ----------------------------------------------------------------------------------

void CCardGroup::LoadCardBacks() {
  const port::Rect rect = GetTableRect();
  const CardSizeClass& sizes = CardSizeClassFor(rect.right - rect.left);
  m_nSizeClass = sizes.sizeClass;
  m_nLargeW = sizes.largeW;
  m_nLargeH = sizes.largeH;
  m_nSmallW = sizes.smallW;
  m_nSmallH = sizes.smallH;
  ImageInfo board;
  GetImageInfo(&board, "PlayerBoardSmall", 0);
  // GetTablePos needs this height for three chairs, so the backs must be loaded before such a
  // position is asked for.
  boardHeight_ = board.height;
  ShowImage(CardBackName(m_nLargeW), 0, m_nLargeW, m_nLargeH);
}

void CCardGroup::ShowImage(const char* name, std::int32_t frame, std::int32_t width, std::int32_t height) {
  if (!m_pSprite) return;
  ImageInfo info;
  GetImageInfo(&info, name, frame);
  // A strip shorter than the frame asked for shows the back instead.
  if (info.desc && frame >= info.desc->frameCount) GetImageInfo(&info, CardBackName(width), 0);
  m_pSprite->SetImage(info, 0);
  // Stretches the picture to the wanted size, which may differ from the picture's own.
  m_pSprite->Resize(width, height);
}

void CCardGroup::UpdateDisplay() {
  if (!m_pSprite) return;
  // The sprite keeps its last look, so fading, turning and tint are undone before the place sets
  // new ones.
  SetAlpha(1.0);
  m_pSprite->SetAngle(0);
  m_pSprite->SetImageUserValue(kNoTint);
  const bool face = m_bFaceUp && HasFace();
  bool shown = true;
  switch (m_nPlace) {
    case CP_DECK:
      // The 50x68 back is used in every class and stretched where small cards are larger, as in
      // class 3.
      ShowImage(CardBackName(50), 0, m_nSmallW, m_nSmallH);
      m_ptTarget = GetDeckPos();
      MoveTo(m_ptTarget.x, m_ptTarget.y);
      SetZ(-m_nIndex);
      break;
    case CP_HAND:
      if (m_nSeat == 0) {
        if (face)
          ShowImage(CardFaceName(m_nLargeW), GetFaceFrame(), m_nLargeW, m_nLargeH);
        else
          ShowImage(CardBackName(m_nLargeW), 0, m_nLargeW, m_nLargeH);
        if (face && (m_bSwept || m_bHover)) {
          // Sweeping wins over hovering when both flags are set.
          SetAlpha(m_bSwept ? 0.7 : 0.9);
          m_pSprite->SetImageUserValue(kHoverTint);
        }
        // Asked for after ShowImage, because GetHandPos uses the sprite's height, which has just
        // been set.
        m_ptTarget = GetHandPos();
        MoveTo(m_ptTarget.x, m_ptTarget.y);
        SetZ(m_nIndex * 10 + 1000);
      } else {
        double angle = 0;
        // Turns the left and right hands to match SideOf; the top seat of four chairs keeps angle
        // 0.
        if (m_nSeat == 1) angle = 270;
        else if (GetChairCount() == 3 && m_nSeat == 2) angle = 90;
        else if (GetChairCount() == 4 && m_nSeat == 3) angle = 90;
        m_pSprite->SetAngle(angle);
        // Chooses the picture that matches the small size: 71x96 in class 3, 50x68 in the others.
        const std::int32_t width = m_nSizeClass == 3 ? 71 : 50;
        ShowImage(face ? CardFaceName(width) : CardBackName(width), face ? GetFaceFrame() : 0, m_nSmallW, m_nSmallH);
        m_ptTarget = GetHandPos();
        MoveTo(m_ptTarget.x, m_ptTarget.y);
        SetZ(1000 - 10 * m_nIndex);
      }
      break;
    case CP_TRICK:
      // A played card shows its face whenever it has one, whatever m_bFaceUp says.
      if (HasFace())
        ShowImage(CardFaceName(m_nLargeW), GetFaceFrame(), m_nLargeW, m_nLargeH);
      else
        ShowImage(CardBackName(m_nLargeW), 0, m_nLargeW, m_nLargeH);
      m_pSprite->SetAlpha(1.0);
      // Each seat gets a band of CARD_ID_COUNT depths, with seat 0 in the highest. The bands stay
      // apart as long as the index is below that count.
      SetZ(m_nIndex + 3000 + (10 - m_nSeat) * CARD_ID_COUNT);
      m_ptTarget = GetTablePos();
      // During a move only the target is updated; the arrival event redraws the card and puts it
      // there.
      if (!m_bMoving) MoveTo(m_ptTarget.x, m_ptTarget.y);
      break;
    default:
      shown = false;
      Hide();
      break;
  }
  if (shown) Show();
  NotifyChanged();
}

void CCardGroup::ClearFields(std::int32_t place) {
  m_nPlace = place;
  // -1 means not set, since 0 is a real seat and index. m_bInTempView is left alone: Remove clears
  // it, Reset keeps it.
  m_nChair = m_nSeat = m_nIndex = m_nCardId = -1;
  m_nRowCount = 0;
  m_bMoving = m_bRaised = m_bSwept = m_bFaceUp = m_bHover = 0;
  m_dwRaiseTime = 0;
}

void CCardGroup::Remove() {
  ClearFields(CP_NONE);
  m_bInTempView = 0;
}

void CCardGroup::Reset() { ClearFields(CP_DECK); }

// ---- places -----------------------------------------------------------------------------------

const CardSizeClass& CCardGroup::Sizes() const {
  // A class outside 1 to 3, as before the backs are loaded, uses the first row.
  return kSizeClasses[m_nSizeClass >= 1 && m_nSizeClass <= 3 ? m_nSizeClass - 1 : 0];
}

std::int32_t CCardGroup::GetHandStep() const { return Sizes().handStep; }

std::int32_t CCardGroup::GetSideStep() const { return Sizes().sideStep; }

namespace {
enum class Side { kOwn, kLeft, kTop, kRight, kNone };

// With any chair count but 3 or 4, only seat 0 has a side; the others get kNone, whose position is
// the table's top left corner.
Side SideOf(std::int32_t seat, std::int32_t chairs) {
  if (seat == 0) return Side::kOwn;
  if (chairs == 3) return seat == 1 ? Side::kLeft : seat == 2 ? Side::kRight : Side::kNone;
  if (chairs == 4) return seat == 1 ? Side::kLeft : seat == 2 ? Side::kTop : seat == 3 ? Side::kRight : Side::kNone;
  return Side::kNone;
}
}  // namespace

CardPoint CCardGroup::GetHandPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t step = GetHandStep();
  const std::int32_t s = m_bFaceUp ? GetSideStep() : kFaceDownSideStep;
  const std::int32_t n = m_nRowCount, i = m_nIndex;
  const std::int32_t sh = m_pSprite ? static_cast<std::int32_t>(m_pSprite->GetHeight()) : 0;
  CardPoint p{0, 0};
  switch (SideOf(m_nSeat, GetChairCount())) {
    case Side::kOwn:
      // Gives the card's centre. With w = 1000, n = 13, a step of 16 and a width of 71, card 0 is
      // at 500 - 131 + 35 = 404 and card 12 at 596, even about the middle.
      p.x = w / 2 - ((n - 1) * step + m_nLargeW) / 2 + i * step + m_nLargeW / 2;
      p.y = h - sh / 2 - kHandMargin - (m_bRaised ? 10 : 0);
      break;
    case Side::kLeft:
      // The left hand runs upward and the right one downward. With s = 8 and n = 10, the left goes
      // from h/2 + 40 to h/2 - 32. Side cards are turned, so their height counts across.
      p = {sh / 2 + kHandMargin, h / 2 + s * n / 2 - i * s};
      break;
    case Side::kRight:
      p = {w - (sh / 2 + kHandMargin), h / 2 - s * n / 2 + i * s};
      break;
    case Side::kTop:
      p = {w / 2 + s * n / 2 - i * s, sh / 2 + kHandMargin};
      break;
    case Side::kNone:
      break;
  }
  return {p.x + r.left, p.y + r.top};
}

// The middle of the hand's edge, whatever the card's index and the row's length.
CardPoint CCardGroup::GetHandAnchorPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t sh = m_pSprite ? static_cast<std::int32_t>(m_pSprite->GetHeight()) : 0;
  CardPoint p{0, 0};
  switch (SideOf(m_nSeat, GetChairCount())) {
    case Side::kOwn: p = {w / 2, h - sh / 2 - kHandMargin - (m_bRaised ? 10 : 0)}; break;
    case Side::kLeft: p = {sh / 2 + kHandMargin, h / 2}; break;
    case Side::kRight: p = {w - (sh / 2 + kHandMargin), h / 2}; break;
    case Side::kTop: p = {w / 2, sh / 2 + kHandMargin}; break;
    case Side::kNone: break;
  }
  return {p.x + r.left, p.y + r.top};
}

CardPoint CCardGroup::GetTablePos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t step = GetHandStep();
  const std::int32_t n = m_nRowCount, i = m_nIndex;
  const std::int32_t ownX = w / 2 - (n - 1) * step / 2 + i * step;
  const std::int32_t ownY = h - m_nLargeH - m_nLargeH / 2 - 100;
  const std::int32_t leftX = m_nSmallH + 55 + m_nLargeW / 2 + (i + 1) * step;
  // The row ends at a fixed edge and grows to the left: with three cards and a step of 16 they lie
  // 48, 32 and 16 before it. The left row mirrors this from its own edge.
  const std::int32_t rightX = w - m_nSmallH - 55 - m_nLargeW / 2 - (n - i) * step;
  CardPoint p{0, 0};
  if (GetChairCount() == 3) {
    // Lifts the side rows by a third of the space between the middle and half the board's height:
    // h = 900 and a board of 150 give (450 - 75) / 3 = 125.
    const std::int32_t d = (h / 2 - boardHeight_ / 2) / 3;
    if (m_nSeat == 1) p = {leftX, h / 2 - d};
    else if (m_nSeat == 2) p = {rightX, h / 2 - d};
    else p = {ownX, ownY};
  } else if (GetChairCount() == 4) {
    if (m_nSeat == 1) p = {leftX, h / 2};
    else if (m_nSeat == 3) p = {rightX, h / 2};
    else if (m_nSeat == 2) p = {ownX, m_nLargeH + 40 + m_nLargeH / 2};
    else p = {ownX, ownY};
  }
  return {p.x + r.left, p.y + r.top};
}

CardPoint CCardGroup::GetLiftedTablePos() const {
  CardPoint p = GetTablePos();
  p.y -= Sizes().lift;
  return p;
}

CardPoint CCardGroup::GetCentreRowPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t step = GetHandStep();
  // The whole row is centred, cards included: with w = 1000, a width of 71, a step of 16 and n =
  // 3, card 1 lands on 500 - 51 + 16 + 35 = 500.
  return {r.left + w / 2 - (m_nLargeW + (m_nRowCount - 1) * step) / 2 + m_nIndex * step + m_nLargeW / 2,
          r.top + h / 2};
}

CardPoint CCardGroup::GetDeckPos() const {
  const port::Rect r = GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t i = m_nIndex;
  // The integer division puts six cards at one height and the next six 2 pixels lower: index 13 is
  // 4 below the start, and index 170, the ninth of the left pile, is 2 below.
  if (i < kDeckStack) return {r.left + w / 2 + m_nSmallW / 2 + 2, r.top + h / 2 - kDeckStack + (i / 6) * 2};
  return {r.left + w / 2 - m_nSmallW / 2 - 2, r.top + h / 2 - kDeckStack + ((i - kDeckStack) / 6) * 2};
}

// ---- raising ----------------------------------------------------------------------------------

void CCardGroup::Raise() {
  // The lift itself, 10 pixels and for seat 0 only, is applied when the redraw asks GetHandPos.
  m_bRaised = 1;
  m_bSwept = 0;
  UpdateDisplay();
}

void CCardGroup::RaiseTimed() {
  // Raise leaves this time alone, and so does Lower; ClearFields is what sets it back to 0.
  m_dwRaiseTime = GetTime();
  Raise();
}

void CCardGroup::Lower() {
  m_bRaised = 0;
  m_bSwept = 0;
  UpdateDisplay();
}
