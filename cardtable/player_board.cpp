/*
 * Draws one player's board and manages what belongs to it: the figure, the state animation, the
 * icons, the remaining-card number and the flying sprite. CreateParts has to run first, as it
 * builds the canvas that drawing needs; SetPlayer then ties the board to a chair and ClearBoard
 * unties it. A chair of -1 stops the drawing. Turn, banker and hover are kept as flags that Redraw
 * turns into a picture, while positions follow from the seat and the table rectangle.
 */
#include "cardtable/player_board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "port/clock.h"
#include "port/text.h"
#include "rules/table_random.h"

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kNamePen = 0x28DCFA;
constexpr std::uint32_t kChildLink = LINK_MOVE | LINK_Z | LINK_SIZE | LINK_NOTIFY | LINK_ROTATE;
constexpr const char* kBoardImage = "PlayerBoardSmall";
constexpr const char* kBadgeImage = "bit_Duan";
constexpr const char* kMatchScoreImage = "Player_MatchScore";
constexpr std::uint32_t kNumberCentred = 2;
// Frames of a flying animation turn this often.
constexpr std::uint32_t kFlightFrameInterval = 100;

// Pulse of the indicator icons: alpha 0.3 .. 1.0 in steps of 0.1 every 200 ms, three times.
constexpr double kPulseStep = 0.1;
constexpr std::int32_t kPulseTurns = 3;
constexpr std::uint32_t kPulseInterval = 200;

}  // namespace

// ---- construction ------------------------------------------------------------------------------

// The engine removes the parts with the board; only the board's own state is reset here.
CPlayerBoard::~CPlayerBoard() {
  m_nChair = -1;
  m_bCurrentTurn = 0;
}

// ---- parts ------------------------------------------------------------------------------------

void CPlayerBoard::CreateParts(std::int32_t seat) {
  m_nSeat = seat;
  ImageInfo board;
  GetImageInfo(&board, kBoardImage, 0);
  // A missing board image has no size, so the canvas is made at least 1 by 1.
  m_pBoardCanvas = CreateCanvas(std::max(board.width, 1), std::max(board.height, 1), kColourKey);
  if (!m_pBoardCanvas) return;
  m_pBoardCanvas->Hide();
  m_pBoardCanvas->SetTopMost();
  m_pBoardCanvas->SetZ(1000);
  m_pBoardCanvas->SetPenColor(0xFFFFFF, 1.0);

  m_pFigureCanvas = CreateCanvas(kFigureWidth, kFigureHeight, kColourKey);
  if (m_pFigureCanvas) {
    m_pFigureCanvas->Hide();
    // With the board at Z 1000, seat 0 gets 1000.8 and seat 3 gets 1000.5, so each seat's figure
    // has a depth of its own.
    m_pFigureCanvas->SetZ(m_pBoardCanvas->GetZ() + (8 - seat) * 0.1);
    m_pFigureCanvas->SetAngle(0);
  }

  const double iconX = m_pBoardCanvas->GetLeft() + 40;
  const double iconY = m_pBoardCanvas->GetY();
  ImageInfo icon;
  GetImageInfo(&icon, "animation_Banker", 0);
  m_pBankerSprite = CreateSprite(&icon);
  GetImageInfo(&icon, "animation_AutoPlay", 0);
  m_pStatusSprite = CreateSprite(&icon);
  for (SpriteObject* sprite : {m_pBankerSprite, m_pStatusSprite}) {
    if (!sprite) continue;
    sprite->Hide();
    // The icons are placed against the board first and linked afterwards, so later moves and turns
    // of the board carry them along.
    sprite->MoveTo(iconX, iconY);
    sprite->SetZ(m_pBoardCanvas->GetZ() + 0.1);
    m_pBoardCanvas->AddChild(sprite, kChildLink);
  }
  // The remaining-card number stands on its own, not on the turned board.
  if (GetObjectModule()) {
    m_pCardsLeft = new ImageNumber;
    RegisterObject(m_pCardsLeft);
    m_pCardsLeft->Create("digit_restcard", kNumberCentred);
    ImageInfo zhang;
    GetImageInfo(&zhang, "word_zhang", 0);
    if (zhang.desc) m_pCardsLeft->AddGlyph("张", zhang);
    m_pCardsLeft->SetSuffix("张");
    m_pCardsLeft->SetZ(0.1);
    m_pCardsLeft->Hide();
  }
  SetContent(m_pBoardCanvas, LINK_CONTENT);
  char name[32];
  std::snprintf(name, sizeof name, "玩家姓名板%d", seat);
  SetName(name);
}

// ---- player -----------------------------------------------------------------------------------

void CPlayerBoard::SetPlayer(std::int32_t chair) {
  // Passing -1 does not empty the board; ClearBoard does that.
  if (chair == -1) return;
  // The chair has to be stored before the calls below, since Redraw and ShowRankBadge look the
  // player up by it.
  m_nChair = chair;
  Redraw();
  ShowRankBadge();
  if (host_.IsMatch()) {
    // The one generator of the table logic starts from the tick count here,
    // for whoever draws from it next.
    SeedTableRandom(port::TickCount());
    BoardMatch match;
    host_.GetMatchEntry(chair, match);
    UpdateMatchValue(match.value, match.maximum);
  }
  if (m_pBoardCanvas) {
    // The method can run again for another player, and the press events carry the user id, so the
    // old subscriptions are dropped before new ones are made.
    for (EventType type : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
      m_pBoardCanvas->Unsubscribe(type);
    BoardPlayer player;
    host_.GetPlayer(chair, player);
    const ObjectId frame = host_.GetGameFrameId();
    // Going through the unsigned type keeps a negative id from being sign-extended where
    // EventParam is wider than 32 bits.
    const auto userId = static_cast<EventParam>(static_cast<std::uint32_t>(player.userId));
    // Hover events come back to this board's OnEvent, while the presses go to the game frame
    // together with the user id.
    m_pBoardCanvas->Subscribe(EV_MOUSE_ENTER, MakeEvent(GetId(), BOARD_EV_MOUSE_IN, 0, 0));
    m_pBoardCanvas->Subscribe(EV_MOUSE_LEAVE, MakeEvent(GetId(), BOARD_EV_MOUSE_OUT, 0, 0));
    m_pBoardCanvas->Subscribe(EV_LBUTTON_DOWN, MakeEvent(frame, FMSG_BOARD_LEFT_PRESS, userId, 0));
    m_pBoardCanvas->Subscribe(EV_RBUTTON_DOWN, MakeEvent(frame, FMSG_BOARD_RIGHT_PRESS, userId, 0));
  }
  Show();
  NotifyChanged();
  ShowFigure();
}

void CPlayerBoard::ClearBoard() {
  if (m_pBoardCanvas) m_pBoardCanvas->Unsubscribe(EV_MOUSE_ENTER);
  HideStateAnimation();
  if (m_pStatusSprite) m_pStatusSprite->Hide();
  // A negative count hides the number.
  SetCardsLeft(-1);
  HideFigure();
  // From here on Redraw and DrawFigure return at once and ShowRankBadge just hides its icon, until
  // SetPlayer gives a chair again.
  m_nChair = -1;
  m_bCurrentTurn = 0;
  Hide();
  NotifyChanged();
}

void CPlayerBoard::Reset() { ClearBoard(); }

void CPlayerBoard::ClearForRound() {
  // The chair, the banker mark and the figure stay, as the same player sits on for the next round.
  // The flag is cleared before Redraw reads it.
  m_bCurrentTurn = 0;
  SetCardsLeft(-1);
  Redraw();
}

// ---- drawing and placing ------------------------------------------------------------------------

void CPlayerBoard::Redraw() {
  if (m_nChair == -1 || !m_pBoardCanvas) return;
  m_pBoardCanvas->Clear();
  // The image frames come in pairs, plain and hovered: 0 and 1 for an ordinary player, 2 and 3 for
  // the banker, 4 and 5 for the player whose turn it is. The turn wins over the banker mark, so a
  // banker on turn under the mouse gets frame 5.
  std::int32_t frame = m_bHover ? 1 : 0;
  if (m_bCurrentTurn) frame += 4;
  else if (m_bBanker) frame += 2;
  ImageInfo image;
  GetImageInfo(&image, kBoardImage, frame);
  m_pBoardCanvas->DrawImage(image, 0, 0, 0, 0, 0, 1.0);
  const std::int32_t width = m_pBoardCanvas->GetSurfaceWidth();
  const std::int32_t height = m_pBoardCanvas->GetSurfaceHeight();
  BoardPlayer player;
  // Without player data only the plain board has been drawn; name, portrait and points are left
  // out.
  if (!host_.GetPlayer(m_nChair, player)) return;
  ImageInfo portrait;
  const std::string picture = host_.GetCharacterImage(player.character, 1);
  if (!picture.empty()) GetImageInfo(&portrait, picture.c_str(), 0);
  if (portrait.desc) m_pBoardCanvas->DrawImage(portrait, 80, height - 33, -1, -1, 0, 1.0);
  m_nNameRight = width / 2 + 56;
  m_pBoardCanvas->SetPenColor(kNamePen, 1.0);
  m_pBoardCanvas->SetFont(14, 400, "宋体");
  m_pBoardCanvas->DrawTextCentered(width / 2, height / 2, player.name.c_str());
  if (host_.IsMatch()) {
    // The match points over their plate at the board's right end.
    BoardMatch match;
    host_.GetMatchEntry(m_nChair, match);
    ImageInfo plate;
    GetImageInfo(&plate, kMatchScoreImage, 0);
    // If the plate image is missing, a third of the board stands in for its width. On a board 300
    // wide the text area then starts at 200 and the points are centred at 250.
    const std::int32_t plateW = plate.desc ? plate.width : width / 3;
    const std::int32_t plateX = width - plateW;
    if (plate.desc) m_pBoardCanvas->DrawImage(plate, plateX, (height - plate.height) / 2, -1, -1, 0, 1.0);
    char text[32];
    std::snprintf(text, sizeof text, "积分:%d", match.score);
    m_pBoardCanvas->SetFont(12, 400, "宋体");
    m_pBoardCanvas->DrawTextCentered(plateX + plateW / 2, height / 2, text);
  }
  m_pBoardCanvas->NotifyChanged();
}

void CPlayerBoard::Place() {
  const port::Rect r = host_.GetTableRect();
  const std::int32_t w = r.right - r.left, hh = r.bottom - r.top;
  ImageInfo board;
  GetImageInfo(&board, kBoardImage, 0);
  const std::int32_t h = board.height;
  const bool three = host_.GetChairCount() == 3;
  // Positions are centres, so half the board's height keeps it against its edge. At the sides the
  // board is turned by a quarter, and its height then counts across the table: with a height of 60
  // and a table 1000 wide, the right-hand board is centred at x = 970. At a table of three, seat 2
  // sits on the right instead of at the top.
  switch (m_nSeat) {
    case 0: MoveTo(r.left + w / 2, r.top + hh - h / 2); break;
    case 1:
      MoveTo(r.left + h / 2 - 1, r.top + hh / 2);
      SetAngle(270);
      break;
    case 2:
      if (three) {
        MoveTo(r.left + w - h / 2, r.top + hh / 2);
        SetAngle(90);
      } else {
        MoveTo(r.left + w / 2, r.top + h / 2);
      }
      break;
    case 3:
      MoveTo(r.left + w - h / 2, r.top + hh / 2);
      SetAngle(90);
      break;
    default: break;
  }
  NotifyChanged();
  // Both hang on the same table rectangle, so they are placed anew whenever the board is.
  PlaceStateAnimation();
  PlaceFigure();
}

void CPlayerBoard::PlaceFigure() {
  if (!m_pFigureCanvas) return;
  const port::Rect r = host_.GetTableRect();
  const std::int32_t w = r.right - r.left, hh = r.bottom - r.top;
  ImageInfo board;
  GetImageInfo(&board, kBoardImage, 0);
  const std::int32_t h = board.height;
  const std::int32_t seat = PlacedSeat();
  switch (seat) {
    case 0: m_pFigureCanvas->MoveTo(r.left + w / 2, r.top + hh - h - 135); break;
    // 67 is half the figure's width of 135, so the figure begins where the board ends: behind a
    // board 60 high its centre is 127 px from the table edge and its near side 60 px.
    case 1: m_pFigureCanvas->MoveTo(r.left + h + 67, r.top + hh / 2); break;
    case 2: m_pFigureCanvas->MoveTo(r.left + w / 2, r.top + h + 135); break;
    case 3: m_pFigureCanvas->MoveTo(r.left + w - h - 67, r.top + hh / 2); break;
    default: break;
  }
  m_pFigureCanvas->NotifyChanged();
}

void CPlayerBoard::PlaceStateAnimation() {
  if (!m_pStateAnim) return;
  const port::Rect r = host_.GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const bool figure = IsFigureShown() != 0;
  const std::int32_t seat = PlacedSeat();
  // 135 px in from the table edge, or beside the figure while it shows.
  BoardPoint p{r.left + w / 2, r.top + h - 135};
  // Only the bottom and top seats step aside for a figure; at the sides the point is the same with
  // or without one.
  switch (seat) {
    case 0: p = figure ? BoardPoint{r.left + w / 2 + 107, r.top + h - 150} : BoardPoint{r.left + w / 2, r.top + h - 135}; break;
    case 1: p = {r.left + 135, r.top + h / 2}; break;
    case 2: p = figure ? BoardPoint{r.left + w / 2 + 107, r.top + 150} : BoardPoint{r.left + w / 2, r.top + 135}; break;
    case 3: p = {r.left + w - 135, r.top + h / 2}; break;
    default: break;
  }
  m_pStateAnim->MoveTo(p.x, p.y);
  m_pStateAnim->NotifyChanged();
}

void CPlayerBoard::SetCurrentTurn(std::int32_t flag) {
  m_bCurrentTurn = flag;
  Redraw();
}

BoardPoint CPlayerBoard::GetClockPosition(std::int32_t mode) const {
  const port::Rect r = host_.GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  const std::int32_t seat = PlacedSeat();
  switch (seat) {
    // `mode` matters for the bottom seat only. On a table 1000 wide the clock stands at x = 340
    // for mode 0, at 420 for mode 1 and at 300 for any other.
    case 0: return {r.left + w / 2 - (mode == 0 ? 160 : mode == 1 ? 80 : 200), r.top + h - 180};
    case 1: return {r.left + 180, r.top + h / 2};
    case 2: return {r.left + w / 2, r.top + 180};
    case 3: return {r.left + w - 180, r.top + h / 2};
    default: return {r.left + w / 2, r.top + h / 2};
  }
}

// ---- state animation ----------------------------------------------------------------------------

SpriteObject* CPlayerBoard::TopSprite(SpriteObject*& slot, const char* imageName) {
  ImageInfo image;
  GetImageInfo(&image, imageName, 0);
  // The slot is a reference to the board's own pointer, so a sprite made on first use is kept
  // there and later calls only change its image. Null comes back only when creating it fails.
  if (!slot) {
    slot = CreateSprite(&image);
    if (!slot) return nullptr;
    slot->SetTopMost();
    slot->SetZ(10000);
  } else {
    slot->SetImage(image, 1);
  }
  return slot;
}

void CPlayerBoard::ShowStateAnimation(const char* imageName) {
  if (!TopSprite(m_pStateAnim, imageName)) return;
  // Placing needs the sprite to exist, and it comes before Show so that the animation does not
  // appear at its old position.
  PlaceStateAnimation();
  m_pStateAnim->Show();
  m_pStateAnim->NotifyChanged();
}

void CPlayerBoard::HideStateAnimation() {
  if (!m_pStateAnim) return;
  m_pStateAnim->Hide();
  m_pStateAnim->NotifyChanged();
}

// The ready sign uses the one state sprite, so it replaces any other state picture, and HideReady
// hides whatever that sprite shows.
void CPlayerBoard::ShowReady() { ShowStateAnimation("animation_Ready"); }
void CPlayerBoard::HideReady() { HideStateAnimation(); }

// `out` must hold at least 11 bytes: up to 8 of the name, two dots and the final zero. Lengths are
// counted in bytes, and a name under 10 bytes is copied unchanged.
void CPlayerBoard::ShortenName(const char* source, char* out) const {
  const std::size_t length = std::strlen(source);
  if (length < 10) {
    std::memcpy(out, source, length + 1);
    return;
  }
  // Walk whole characters: a lead byte takes the next byte with it.
  std::size_t keep = 0;
  while (keep < 8) {
    const std::size_t size = port::IsGbkLeadByte(static_cast<unsigned char>(source[keep])) ? 2 : 1;
    // A two-byte character that would cross the limit is dropped whole: after seven single letters
    // it would end at byte 9, so the result is the seven letters and the dots.
    if (keep + size > 8) break;
    keep += size;
  }
  std::memcpy(out, source, keep);
  std::memcpy(out + keep, "..", 3);
}

void CPlayerBoard::UpdateMatchValue(std::int32_t value, std::int32_t maximum) {
  if (maximum == 0) maximum = 100;
  value = std::clamp(value, 0, std::max(maximum, 0));
  (void)value;  // drawn by the game's board only
  // Redraw fetches the match figures from the host itself, so for this board the call amounts to a
  // repaint.
  Redraw();
}

// ---- indicators ---------------------------------------------------------------------------------

void CPlayerBoard::ShowPulsing(SpriteObject* sprite, const char* imageName) {
  if (!sprite) return;
  // The status sprite serves several signs in turn, so a pulse left from the last one is ended
  // before the image changes, or two would work on the same alpha.
  CancelObjectEffects(sprite->GetId());
  ImageInfo image;
  GetImageInfo(&image, imageName, 0);
  sprite->SetImage(image, 1);
  sprite->Show();
  sprite->NotifyChanged();
  StartPulseEffect(sprite, kPulseStep, kPulseTurns, std::max(kPulseInterval, GetMinEffectInterval()), 1.0, 0.3,
                   nullptr);
}

void CPlayerBoard::HideIcon(SpriteObject* sprite) {
  if (!sprite) return;
  CancelObjectEffects(sprite->GetId());
  sprite->Hide();
  sprite->NotifyChanged();
}

void CPlayerBoard::ShowBanker(std::int32_t on) {
  // The flag goes first because Redraw picks the board's frame by it; the icon is a separate
  // sprite and is handled after that.
  m_bBanker = on;
  Redraw();
  if (on) ShowPulsing(m_pBankerSprite, "animation_Banker");
  else HideIcon(m_pBankerSprite);
}

// Off, the status sprite goes back to the rank badge, or hides.
void CPlayerBoard::ShowAutoPlay(std::int32_t on) {
  if (on) ShowPulsing(m_pStatusSprite, "animation_AutoPlay");
  else ShowRankBadge();
}

void CPlayerBoard::ShowOffline(std::int32_t on) {
  // Offline, auto-play and the rank badge share one sprite, so the latest call decides what is
  // seen.
  m_bOffline = on;
  if (on) ShowPulsing(m_pStatusSprite, "animation_Offline");
  else ShowRankBadge();
}

void CPlayerBoard::ShowRankBadge() {
  if (!m_pStatusSprite) return;
  BoardMatch match;
  // The chair is tested before the lookup, so the host is not asked about chair -1. A negative
  // badge number means there is none; from 0 on it is the frame of the badge image.
  if (m_nChair == -1 || !host_.GetMatchEntry(m_nChair, match) || match.badge < 0) {
    HideIcon(m_pStatusSprite);
    return;
  }
  CancelObjectEffects(m_pStatusSprite->GetId());
  ImageInfo badge;
  GetImageInfo(&badge, kBadgeImage, match.badge);
  m_pStatusSprite->SetImage(badge, 1);
  // A pulse cancelled halfway can leave the sprite faint, down to 0.3, so the badge is set back to
  // full alpha.
  m_pStatusSprite->SetAlpha(1.0);
  m_pStatusSprite->Show();
  m_pStatusSprite->NotifyChanged();
}

void CPlayerBoard::HideAutoPlay() {
  if (!m_pStatusSprite) return;
  // This hides the sprite whatever it shows and does not bring the rank badge back, as
  // ShowAutoPlay(0) would.
  m_pStatusSprite->Hide();
  m_pStatusSprite->NotifyChanged();
}

// ---- remaining cards ----------------------------------------------------------------------------

void CPlayerBoard::SetCardsLeft(std::int32_t count) {
  if (!m_pCardsLeft) return;
  // Zero is a real count and is shown; only negative values hide the number.
  if (count < 0) {
    m_pCardsLeft->Hide();
  } else {
    m_pCardsLeft->SetValue(count);
    m_pCardsLeft->Show();
  }
  m_pCardsLeft->NotifyChanged();
}

void CPlayerBoard::ShowCardsLeftAt(std::int32_t x, std::int32_t y) {
  if (!m_pCardsLeft) return;
  m_pCardsLeft->MoveTo(x, y);
  // The number appears with the value last given to SetCardsLeft, even if it had been hidden
  // since.
  m_pCardsLeft->Show();
  m_pCardsLeft->NotifyChanged();
}

// ---- flights ------------------------------------------------------------------------------------

void CPlayerBoard::PlayFlyingAnimation(const char* imageName, const BoardPath& path) {
  // A flight still under way is ended first, or its move would go on pulling the sprite towards
  // the old target.
  if (m_pFlySprite) CancelObjectEffects(m_pFlySprite->GetId());
  if (!TopSprite(m_pFlySprite, imageName)) return;
  m_pFlySprite->MoveTo(path.from.x, path.from.y);
  m_pFlySprite->Show();
  m_pFlySprite->NotifyChanged();
  StartAnimateEffect(m_pFlySprite, 0, -1, 0, std::max(kFlightFrameInterval, GetMinEffectInterval()), nullptr);
  // The frames keep turning during the flight; the landing event comes back to OnEvent, which
  // stops them and hides the sprite.
  const EventRecord landed = MakeEvent(GetId(), BOARD_EV_FLIGHT_LANDED, 0, 0);
  StartMoveEffect(m_pFlySprite, path.to.x, path.to.y, kFlightSpeed, kFlightGain, kFlightTopSpeed, &landed);
}

void CPlayerBoard::PlayComboAnimation(const char* imageName) {
  const bool fiveTenKing = imageName && std::strcmp(imageName, "ani_510K") == 0;
  // Only the exact name "ani_510K" flies to the middle of the table; any other image runs along
  // the player's own side.
  PlayFlyingAnimation(imageName, fiveTenKing ? Get510KPath() : GetTractorPath());
}

BoardPath CPlayerBoard::GetTractorPath() const {
  const port::Rect r = host_.GetTableRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  // The path lies 180 px inside the player's edge and covers its middle half, running
  // counter-clockwise round the table. On a table of 1000 by 800 at the origin, the bottom seat's
  // goes from (250, 620) to (750, 620).
  switch (PlacedSeat()) {
    case 1: return {{r.left + 180, r.top + h / 4}, {r.left + 180, r.top + 3 * h / 4}};
    case 2: return {{r.left + 3 * w / 4, r.top + 180}, {r.left + w / 4, r.top + 180}};
    case 3: return {{r.right - 180, r.top + 3 * h / 4}, {r.right - 180, r.top + h / 4}};
    default: return {{r.left + w / 4, r.bottom - 180}, {r.left + 3 * w / 4, r.bottom - 180}};
  }
}

BoardPath CPlayerBoard::Get510KPath() const {
  const port::Rect r = host_.GetTableRect();
  const BoardPoint centre{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
  // On the same 1000 by 800 table the right-hand seat starts at (820, 400) and ends in the centre
  // at (500, 400).
  switch (PlacedSeat()) {
    case 1: return {{r.left + 180, centre.y}, centre};
    case 2: return {{centre.x, r.top + 180}, centre};
    case 3: return {{r.right - 180, centre.y}, centre};
    default: return {{centre.x, r.bottom - 180}, centre};
  }
}

// ---- figure -------------------------------------------------------------------------------------

void CPlayerBoard::HideFigure() {
  if (!m_pFigureCanvas) return;
  m_pFigureCanvas->Hide();
  m_pFigureCanvas->NotifyChanged();
}

std::int32_t CPlayerBoard::IsFigureShown() const { return m_pFigureCanvas && m_pFigureCanvas->IsShown() ? 1 : 0; }

void CPlayerBoard::RefreshPlayer(std::int32_t redraw, std::int32_t figure) {
  if (redraw) Redraw();
  if (figure) DrawFigure();
}

// At a table of three, seat 2 sits where seat 3 does at a table of four. The figure, the state
// animation, the clock and the flight paths all go through this, so they agree with the side
// chosen in Place.
std::int32_t CPlayerBoard::PlacedSeat() const { return host_.GetChairCount() == 3 && m_nSeat == 2 ? 3 : m_nSeat; }

bool CPlayerBoard::IsRightHandSeat() const {
  if (host_.GetChairCount() == 3) return m_nSeat == 2;
  // With four chairs the top seat counts as right-hand too, so its figure is mirrored like that of
  // seat 3.
  return m_nSeat == 2 || m_nSeat == 3;
}

void CPlayerBoard::DrawFigure() {
  BoardPlayer player;
  if (m_nChair == -1 || !host_.GetPlayer(m_nChair, player)) return;
  // Characters 0 and 1 have no figure, so one left from an earlier character is wiped and hidden.
  if (player.character == 0 || player.character == 1) {
    if (m_pFigureCanvas) {
      m_pFigureCanvas->Clear();
      HideFigure();
    }
    return;
  }
  if (!m_pFigureCanvas) return;
  ImageInfo image;
  const std::string picture = host_.GetCharacterImage(player.character, 3);
  if (!picture.empty()) GetImageInfo(&image, picture.c_str(), 0);
  m_pFigureCanvas->Clear();
  m_pFigureCanvas->DrawImage(image, 0, 0, kFigureWidth, kFigureHeight, 0, 1.0);
  if (IsRightHandSeat()) {
    // Left to right: columns x and 134 - x trade colour and alpha; the middle column stays.
    std::uint32_t* pixels = m_pFigureCanvas->GetPixels();
    const std::int32_t pitch = m_pFigureCanvas->GetSurfaceWidth();
    const std::int32_t rows = std::min(m_pFigureCanvas->GetSurfaceHeight(), kFigureHeight);
    // A row narrower than the figure would make the mirrored column fall into the next row, so
    // nothing is swapped then. The row count is capped by the surface for the same reason: no
    // pixel outside it is touched.
    if (pixels && pitch >= kFigureWidth) {
      for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < kFigureWidth / 2; ++x)
          std::swap(pixels[y * pitch + x], pixels[y * pitch + kFigureWidth - 1 - x]);
    }
  }
  m_pFigureCanvas->Show();
  m_pFigureCanvas->NotifyChanged();
}

// ---- events -------------------------------------------------------------------------------------

std::uint32_t CPlayerBoard::OnEvent(const EventRecord& record) {
  if (record.type == BOARD_EV_FLIGHT_LANDED && m_pFlySprite) {
    // The sprite is hidden but kept, so the next flight can use it again.
    CancelObjectEffects(m_pFlySprite->GetId());
    m_pFlySprite->Hide();
    m_pFlySprite->NotifyChanged();
  }
  if (record.type == BOARD_EV_MOUSE_IN || record.type == BOARD_EV_MOUSE_OUT) {
    // Hover only shifts the board's frame by one, which is why the whole board is drawn again.
    m_bHover = record.type == BOARD_EV_MOUSE_IN ? 1 : 0;
    Redraw();
  }
  // The base class gets every event, including those handled above.
  return SceneObject::OnEvent(record);
}
