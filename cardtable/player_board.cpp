#include "cardtable/player_board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "port/text.h"

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kNamePen = 0x28DCFA;
constexpr std::uint32_t kChildLink = LINK_MOVE | LINK_Z | LINK_SIZE | LINK_NOTIFY | LINK_ROTATE;
constexpr const char* kBoardImage = "PlayerBoardSmall";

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
  m_pBoardCanvas = CreateCanvas(std::max(board.width, 1), std::max(board.height, 1), kColourKey);
  if (!m_pBoardCanvas) return;
  m_pBoardCanvas->Hide();
  m_pBoardCanvas->SetTopMost();
  m_pBoardCanvas->SetZ(1000);
  m_pBoardCanvas->SetPenColor(0xFFFFFF, 1.0);

  m_pFigureCanvas = CreateCanvas(kFigureWidth, kFigureHeight, kColourKey);
  if (m_pFigureCanvas) {
    m_pFigureCanvas->Hide();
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
    sprite->MoveTo(iconX, iconY);
    sprite->SetZ(m_pBoardCanvas->GetZ() + 0.1);
    m_pBoardCanvas->AddChild(sprite, kChildLink);
  }
  SetContent(m_pBoardCanvas, LINK_CONTENT);
  char name[32];
  std::snprintf(name, sizeof name, "玩家姓名板%d", seat);
  SetName(name);
}

// ---- player -----------------------------------------------------------------------------------

void CPlayerBoard::SetPlayer(std::int32_t chair) {
  if (chair == -1) return;
  m_nChair = chair;
  Redraw();
  if (m_pBoardCanvas) {
    for (EventType type : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
      m_pBoardCanvas->Unsubscribe(type);
    BoardPlayer player;
    host_.GetPlayer(chair, player);
    const ObjectId frame = host_.GetGameFrameId();
    const auto userId = static_cast<EventParam>(static_cast<std::uint32_t>(player.userId));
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
  HideFigure();
  m_nChair = -1;
  m_bCurrentTurn = 0;
  Hide();
  NotifyChanged();
}

void CPlayerBoard::Reset() { ClearBoard(); }

void CPlayerBoard::ClearForRound() {
  m_bCurrentTurn = 0;
  Redraw();
}

// ---- drawing and placing ------------------------------------------------------------------------

void CPlayerBoard::Redraw() {
  if (m_nChair == -1 || !m_pBoardCanvas) return;
  m_pBoardCanvas->Clear();
  std::int32_t frame = m_bHover ? 1 : 0;
  if (m_bCurrentTurn) frame += 4;
  else if (m_bBanker) frame += 2;
  ImageInfo image;
  GetImageInfo(&image, kBoardImage, frame);
  m_pBoardCanvas->DrawImage(image, 0, 0, 0, 0, 0, 1.0);
  const std::int32_t width = m_pBoardCanvas->GetSurfaceWidth();
  const std::int32_t height = m_pBoardCanvas->GetSurfaceHeight();
  BoardPlayer player;
  if (!host_.GetPlayer(m_nChair, player)) return;
  ImageInfo portrait;
  GetImageInfo(&portrait, host_.GetCharacterImage(player.character, 1).c_str(), 0);
  if (portrait.desc) m_pBoardCanvas->DrawImage(portrait, 80, height - 33, -1, -1, 0, 1.0);
  m_nNameRight = width / 2 + 56;
  m_pBoardCanvas->SetPenColor(kNamePen, 1.0);
  m_pBoardCanvas->SetFont(14, 400, "宋体");
  m_pBoardCanvas->DrawTextCentered(width / 2, height / 2, player.name.c_str());
  m_pBoardCanvas->NotifyChanged();
}

void CPlayerBoard::Place() {
  const port::Rect r = host_.GetTableRect();
  const std::int32_t w = r.right - r.left, hh = r.bottom - r.top;
  ImageInfo board;
  GetImageInfo(&board, kBoardImage, 0);
  const std::int32_t h = board.height;
  const bool three = host_.GetChairCount() == 3;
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
  std::int32_t seat = m_nSeat;
  if (host_.GetChairCount() == 3 && seat == 2) seat = 3;
  switch (seat) {
    case 0: m_pFigureCanvas->MoveTo(r.left + w / 2, r.top + hh - h - 135); break;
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
  std::int32_t seat = m_nSeat;
  if (host_.GetChairCount() == 3 && seat == 2) seat = 3;
  // 135 px in from the table edge, or beside the figure while it shows.
  BoardPoint p{r.left + w / 2, r.top + h - 135};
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
  std::int32_t seat = m_nSeat;
  if (host_.GetChairCount() == 3 && seat == 2) seat = 3;
  switch (seat) {
    case 0: return {r.left + w / 2 - (mode == 0 ? 160 : mode == 1 ? 80 : 200), r.top + h - 180};
    case 1: return {r.left + 180, r.top + h / 2};
    case 2: return {r.left + w / 2, r.top + 180};
    case 3: return {r.left + w - 180, r.top + h / 2};
    default: return {r.left + w / 2, r.top + h / 2};
  }
}

// ---- state animation ----------------------------------------------------------------------------

void CPlayerBoard::ShowStateAnimation(const char* imageName) {
  ImageInfo image;
  GetImageInfo(&image, imageName, 0);
  if (!m_pStateAnim) {
    m_pStateAnim = CreateSprite(&image);
    if (!m_pStateAnim) return;
    m_pStateAnim->SetTopMost();
    m_pStateAnim->SetZ(10000);
  } else {
    m_pStateAnim->SetImage(image, 1);
  }
  PlaceStateAnimation();
  m_pStateAnim->Show();
  m_pStateAnim->NotifyChanged();
}

void CPlayerBoard::HideStateAnimation() {
  if (!m_pStateAnim) return;
  m_pStateAnim->Hide();
  m_pStateAnim->NotifyChanged();
}

void CPlayerBoard::ShowReady() { ShowStateAnimation("animation_Ready"); }
void CPlayerBoard::HideReady() { HideStateAnimation(); }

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
  Redraw();
}

// ---- indicators ---------------------------------------------------------------------------------

void CPlayerBoard::ShowPulsing(SpriteObject* sprite, const char* imageName) {
  if (!sprite) return;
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
  m_bBanker = on;
  Redraw();
  if (on) ShowPulsing(m_pBankerSprite, "animation_Banker");
  else HideIcon(m_pBankerSprite);
}

void CPlayerBoard::ShowAutoPlay(std::int32_t on) {
  if (on) ShowPulsing(m_pStatusSprite, "animation_AutoPlay");
  else HideIcon(m_pStatusSprite);
}

void CPlayerBoard::ShowOffline(std::int32_t on) {
  m_bOffline = on;
  if (on) ShowPulsing(m_pStatusSprite, "animation_Offline");
  else HideIcon(m_pStatusSprite);
}

void CPlayerBoard::HideAutoPlay() {
  if (!m_pStatusSprite) return;
  m_pStatusSprite->Hide();
  m_pStatusSprite->NotifyChanged();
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

bool CPlayerBoard::IsRightHandSeat() const {
  if (host_.GetChairCount() == 3) return m_nSeat == 2;
  return m_nSeat == 2 || m_nSeat == 3;
}

void CPlayerBoard::DrawFigure() {
  BoardPlayer player;
  if (m_nChair == -1 || !host_.GetPlayer(m_nChair, player)) return;
  if (player.character == 0 || player.character == 1) {
    if (m_pFigureCanvas) {
      m_pFigureCanvas->Clear();
      HideFigure();
    }
    return;
  }
  if (!m_pFigureCanvas) return;
  ImageInfo image;
  GetImageInfo(&image, host_.GetCharacterImage(player.character, 3).c_str(), 0);
  m_pFigureCanvas->Clear();
  m_pFigureCanvas->DrawImage(image, 0, 0, kFigureWidth, kFigureHeight, 0, 1.0);
  if (IsRightHandSeat()) {
    // Left to right: columns x and 134 - x trade colour and alpha; the middle column stays.
    std::uint32_t* pixels = m_pFigureCanvas->GetPixels();
    const std::int32_t pitch = m_pFigureCanvas->GetSurfaceWidth();
    const std::int32_t rows = std::min(m_pFigureCanvas->GetSurfaceHeight(), kFigureHeight);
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
  if (record.type == BOARD_EV_MOUSE_IN || record.type == BOARD_EV_MOUSE_OUT) {
    m_bHover = record.type == BOARD_EV_MOUSE_IN ? 1 : 0;
    Redraw();
  }
  return SceneObject::OnEvent(record);
}
