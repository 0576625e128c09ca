/*
 * Draws one player's board at the table and keeps its icons, score digits, clock place and figure
 * in step with the game. CreateParts must run first, since the other methods work on the canvas,
 * sprites and digits made there and skip those that are null. SetPlayer seats a chair,
 * RefreshFromTableData fills the board from the table record, ClearForRound wipes it between
 * rounds and Reset empties the seat. Score changes go through AddScore, whose count effect ends in
 * an event that comes back to OnEvent and lays out the digits again.
 */
#include "game/pemk_player_board.h"

#include <cmath>

#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "game/chat_bubble.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "rules/table_constants.h"

namespace {

constexpr const char* kBoardImage = "PlayerBoardSmall";
constexpr const char* kBankerImage = "庄";
constexpr const char* kMarkImage = "图标_亮";
constexpr std::uint32_t kNamePen = 0x28DCFA;
// Parts linked with these flags follow the canvas in position, depth, size and rotation, so they
// are placed once and not again whenever the board moves.
constexpr std::uint32_t kChildLink = LINK_MOVE | LINK_Z | LINK_SIZE | LINK_NOTIFY | LINK_ROTATE;
constexpr std::uint32_t kDigitsCentred = 2;
// The icons stand this far in from the board's ends.
constexpr double kBankerFromLeft = 60;
constexpr double kStatusFromRight = 40;
// Portrait's top-left corner: x, and up from the board image's bottom.
constexpr std::int32_t kPortraitX = 95;
constexpr std::int32_t kPortraitUp = 33;
// The digits stand right of the name.
constexpr std::int32_t kNameHalf = 56;
constexpr double kDigitsFromName = 45.0;
// Status bits of the phases that move the own clock left of their buttons.
constexpr std::uint32_t kCallingBit = 0x200000;
constexpr std::uint32_t kBuryingBit = 0x800000;
constexpr std::uint32_t kPickingBit = 0x2000000;

}  // namespace

// ---- parts --------------------------------------------------------------------------------------

void CPeMkPlayerBoard::CreateParts(std::int32_t seat) {
  CPlayerBoard::CreateParts(seat);
  // The base class makes the canvas; without it there is nothing to place or attach the parts to.
  if (!m_pBoardCanvas) return;
  // Lower seats get the higher figures: seat 0 lies at 0.4 and seat 3 at 0.1, which gives
  // overlapping figures a fixed order.
  if (m_pFigureCanvas) m_pFigureCanvas->SetZ((4 - seat) * 0.1);
  const double y = m_pBoardCanvas->GetY();
  // A tenth above the canvas keeps the mark icon and the digits in front of the board image.
  const double z = m_pBoardCanvas->GetZ() + 0.1;
  if (m_pBankerSprite) m_pBankerSprite->MoveTo(m_pBoardCanvas->GetLeft() + kBankerFromLeft, y);
  if (m_pStatusSprite) m_pStatusSprite->MoveTo(m_pBoardCanvas->GetRight() - kStatusFromRight, y);

  ImageInfo mark;
  GetImageInfo(&mark, kMarkImage, 0);
  m_pMarkIcon = CreateSprite(&mark);
  if (m_pMarkIcon) {
    m_pMarkIcon->Hide();
    // The same spot as the banker icon, so the two overlap when a chair shows both.
    m_pMarkIcon->MoveTo(m_pBoardCanvas->GetLeft() + kBankerFromLeft, y);
    m_pMarkIcon->SetZ(z);
    m_pBoardCanvas->AddChild(m_pMarkIcon, kChildLink);
  }

  // Without an object module no digits are made, which is why the score methods test
  // m_pScoreNumber for null.
  if (!GetObjectModule()) return;
  const bool match = GetApp().IsMatch();
  m_pScoreNumber = new ImageNumber;
  RegisterObject(m_pScoreNumber);
  m_pScoreNumber->Create(match ? "ScoreDigitMatch" : "ScoreDigit", kDigitsCentred);
  ImageInfo unit;
  GetImageInfo(&unit, match ? "ScoreUniteMatch" : "ScoreUnite", 0);
  // The unit is added as a glyph only if its image was found; the suffix set below refers to it by
  // the same character.
  if (unit.desc) m_pScoreNumber->AddGlyph("分", unit);
  m_pScoreNumber->SetSuffix("分");
  m_pScoreNumber->Hide();
  m_pScoreNumber->MoveTo(m_pBoardCanvas->GetX(), y);
  m_pScoreNumber->SetZ(z);
  m_pBoardCanvas->AddChild(m_pScoreNumber, kChildLink);
}

// ---- player -------------------------------------------------------------------------------------

void CPeMkPlayerBoard::SetPlayer(std::int32_t chair) {
  // -1 is ignored and leaves the seated player in place; Reset is the way to empty the board.
  if (chair == -1) return;
  if (m_pScoreNumber) {
    // The running count is stopped before the value is cleared, as it could otherwise carry the
    // digits on towards the previous player's total.
    m_pScoreNumber->StopCountEffect();
    m_pScoreNumber->SetValue(0);
    m_pScoreNumber->Hide();
    m_pScoreNumber->NotifyChanged();
  }
  CPlayerBoard::SetPlayer(chair);
}

// Keeps m_nChair, so the same player stays seated for the next round; only the round's marks,
// score and turn are dropped.
void CPeMkPlayerBoard::ClearForRound() {
  m_bCurrentTurn = 0;
  if (m_pScoreNumber) {
    m_pScoreNumber->StopCountEffect();
    m_pScoreNumber->SetValue(0);
    m_pScoreNumber->Hide();
    m_pScoreNumber->NotifyChanged();
  }
  HideIcon(m_pBankerSprite);
  SetCardsLeft(-1);
  Redraw();
  HideReady();
  OnClearForRound(0);
  ShowBanker(0);
  ShowMarkIcon(0);
  // SetPartner redraws once more after ShowBanker has cleared its flag, so the last drawing uses
  // the plain frame, with neither banker nor partner set.
  SetPartner(0);
  ShowOffline(0);
}

void CPeMkPlayerBoard::Reset() {
  if (m_pBoardCanvas) m_pBoardCanvas->Unsubscribe(EV_MOUSE_ENTER);
  HideReady();
  HideStateAnimation();
  if (m_pScoreNumber) {
    m_pScoreNumber->Hide();
    m_pScoreNumber->NotifyChanged();
  }
  SetCardsLeft(-1);
  // From here on Redraw returns at once, so nothing can paint the former player back onto the
  // canvas.
  m_nChair = -1;
  m_bCurrentTurn = 0;
  ShowAutoPlay(0);
  Hide();
  NotifyChanged();
  HideFigure();
}

// ---- drawing and placing ------------------------------------------------------------------------

void CPeMkPlayerBoard::Redraw() {
  if (m_nChair == -1 || !m_pBoardCanvas) return;
  m_pBoardCanvas->Clear();
  // Picks one of four frames: 0 plain, 1 hovered, 2 banker or partner, 3 the same hovered. Partner
  // and banker share a look.
  std::int32_t frame = m_bHover ? 1 : 0;
  if (m_bBanker || m_bPartner) frame += 2;
  ImageInfo image;
  GetImageInfo(&image, kBoardImage, frame);
  m_pBoardCanvas->DrawImage(image, 0, 0, 0, 0, 0, 1.0);
  const std::int32_t width = m_pBoardCanvas->GetSurfaceWidth();
  const std::int32_t height = m_pBoardCanvas->GetSurfaceHeight();
  // LayoutScore places the digits by this value, so a Redraw has to come before it. A surface 200
  // wide gives 156. It is set even when no player data is found.
  m_nNameRight = width / 2 + kNameHalf;
  BoardPlayer player;
  // If the chair's player is unknown, the empty board frame is still drawn, without portrait and
  // name.
  if (GetApp().GetPlayer(m_nChair, player)) {
    ImageInfo portrait;
    const std::string picture = GetApp().GetCharacterImage(player.character, 1);
    if (!picture.empty()) GetImageInfo(&portrait, picture.c_str(), 0);
    // The height is measured up from the board image's bottom: an image 48 high puts the
    // portrait's top at 15.
    if (portrait.desc) m_pBoardCanvas->DrawImage(portrait, kPortraitX, image.height - kPortraitUp, -1, -1, 0, 1.0);
    m_pBoardCanvas->SetPenColor(kNamePen, 1.0);
    m_pBoardCanvas->SetFont(14, 400, "宋体");
    // A name is shown as typed: its markup characters are quoted.
    m_pBoardCanvas->DrawTextCentered(width / 2, height / 2, QuoteRichText(player.name).c_str());
  }
  m_pBoardCanvas->NotifyChanged();
}

void CPeMkPlayerBoard::PlaceStateAnimation() {
  if (!m_pStateAnim) return;
  const port::Rect r = GetApp().GetTableRect();
  const std::int32_t L = r.left, T = r.top, W = r.right - r.left, H = r.bottom - r.top;
  const bool figure = IsFigureShown() != 0;
  // Used as it stands for a seat outside 0 to 3; the four cases replace it.
  BoardPoint p{L + W / 2, T + 3 * H / 4};
  switch (m_nSeat) {
    // A shown figure pushes the animation aside. In a 1000 x 800 table at the origin seat 0 gets
    // (500, 600) without a figure and (607, 650) with one.
    case 0: p = figure ? BoardPoint{L + W / 2 + 107, T + H - 150} : BoardPoint{L + W / 2, T + 3 * H / 4}; break;
    case 1: p = {L + 200, T + H / 2}; break;
    case 2: p = figure ? BoardPoint{L + W / 2 + 107, T + 150} : BoardPoint{L + W / 2, T + 200}; break;
    case 3: p = {L + W - 200, T + H / 2}; break;
    default: break;
  }
  m_pStateAnim->MoveTo(p.x, p.y);
  m_pStateAnim->NotifyChanged();
}

BoardPoint CPeMkPlayerBoard::GetClockPosition(std::int32_t) const {
  const port::Rect r = GetApp().GetTableRect();
  const std::int32_t L = r.left, T = r.top, W = r.right - r.left, H = r.bottom - r.top;
  // Seats 1 to 3 have fixed places beside or below their boards. Seat 0, the bottom one, goes on
  // below, where the place depends on the phase.
  switch (m_nSeat) {
    case 1: return {L + 180, T + H / 2};
    case 2: return {L + W / 2, T + GetIntSetting(SETTING_SMALL_CARD_H) + GetIntSetting(SETTING_BOARD_HEIGHT) + 18};
    case 3: return {L + W - 180, T + H / 2};
    default: break;
  }
  const std::int32_t y = T + H - GetIntSetting(SETTING_LARGE_CARD_H) - GetIntSetting(SETTING_BOARD_HEIGHT) - 48;
  std::int32_t d = 0;
  const CPeMkTableView* view = View();
  // Someone looking on has no buttons to make room for, so the clock stays in the middle.
  if (view && !view->GetApp().IsLookOn()) {
    const TableData* table = Table();
    const std::uint32_t status = table ? table->play.dwStatus : 0;
    // The first matching bit wins, so waiting for a throw goes before the other phases. While
    // calling, a 1000 wide table at the origin has its clock at 500 - 200 = 300.
    if (status & TS_WAITING_THROW) d = -80;
    else if (status & kCallingBit) d = -200;
    else if (status & kBuryingBit) d = -80;
    else if (status & kPickingBit) d = -120;
  }
  return {L + W / 2 + d, y};
}

void CPeMkPlayerBoard::ShowFigure() {
  BoardPlayer player;
  if (m_nChair == -1 || !GetApp().GetPlayer(m_nChair, player)) return;
  // Characters 0 and 1 have no figure drawn; whatever is on the figure canvas is left as it is.
  if (player.character == 0 || player.character == 1) return;
  if (GetApp().GetGameFrameId() == 0 || !m_pFigureCanvas) return;
  DrawFigure();
}

// ---- indicators ---------------------------------------------------------------------------------

// On: the icon shows the image and pulses in from transparent; off: hidden.
void CPeMkPlayerBoard::SwitchIcon(SpriteObject* icon, const char* imageName, std::int32_t on) {
  if (!on) {
    HideIcon(icon);
    return;
  }
  if (!icon) return;
  ShowPulsing(icon, imageName);
  // Comes after ShowPulsing, so the icon starts out transparent. ShowAutoPlay and ShowOffline
  // leave this step out.
  icon->SetAlpha(0);
}

void CPeMkPlayerBoard::ShowBanker(std::int32_t on) {
  // Set before Redraw, which picks the frame from this flag.
  m_bBanker = on;
  Redraw();
  SwitchIcon(m_pBankerSprite, kBankerImage, on);
}

void CPeMkPlayerBoard::ShowMarkIcon(std::int32_t on) { SwitchIcon(m_pMarkIcon, kMarkImage, on); }

void CPeMkPlayerBoard::SetPartner(std::int32_t flag) {
  m_bPartner = flag;
  Redraw();
}

// The last of auto-play, offline and the badge wins the status sprite; off hides it.
void CPeMkPlayerBoard::ShowAutoPlay(std::int32_t on) {
  if (!m_pStatusSprite) return;
  if (on) ShowPulsing(m_pStatusSprite, "animation_AutoPlay");
  else HideIcon(m_pStatusSprite);
}

void CPeMkPlayerBoard::ShowOffline(std::int32_t on) {
  if (!m_pStatusSprite) return;
  m_bOffline = on;
  if (on) ShowPulsing(m_pStatusSprite, "animation_Offline");
  else HideIcon(m_pStatusSprite);
}

// This board never shows a card count: both overrides ignore their arguments and hide the label,
// so a count passed in by the base class stays unseen.
void CPeMkPlayerBoard::SetCardsLeft(std::int32_t) { HideCardsLeft(); }

void CPeMkPlayerBoard::ShowCardsLeftAt(std::int32_t, std::int32_t) { HideCardsLeft(); }

void CPeMkPlayerBoard::HideCardsLeft() {
  // An already hidden label is left alone, which saves a needless change notice.
  if (!m_pCardsLeft || !m_pCardsLeft->IsShown()) return;
  m_pCardsLeft->Hide();
  m_pCardsLeft->NotifyChanged();
}

// ---- points -------------------------------------------------------------------------------------

void CPeMkPlayerBoard::AddScore(std::int32_t points) {
  // Adding 0 changes nothing, not even whether the digits are shown.
  if (points == 0 || !m_pScoreNumber) return;
  m_pScoreNumber->Show();
  m_pScoreNumber->StopCountEffect();
  // The new total builds on the value the digits hold once the old count has stopped. LayoutScore
  // at the end shows or hides them by the table's points, so the table record must already contain
  // the new points when this is called.
  const std::int32_t value = m_pScoreNumber->GetValue();
  const CPeMkTableView* view = View();
  // A replay sets the total at once, without the count effect and its closing event.
  if (view && view->GetApp().IsReplayMode()) {
    m_pScoreNumber->SetValue(value + points);
  } else {
    const EventRecord counted = MakeEvent(GetId(), BOARD_EV_SCORE_COUNTED, 0, 0);
    // The second argument grows with the points: 20 gives 5. The added 1 keeps it above 0 for
    // gains of 1 to 4.
    m_pScoreNumber->StartCountEffect(value + points, points / 5 + 1, kCountInterval, &counted);
  }
  LayoutScore();
}

void CPeMkPlayerBoard::LayoutScore() {
  if (!m_pScoreNumber) return;
  if (ChairPoints() != 0) m_pScoreNumber->Show();
  else m_pScoreNumber->Hide();
  // The digits are placed on the unturned board and turn back with it.
  const double angle = GetAngle();
  SetAngle(0);
  // With the board's left edge at 100 and m_nNameRight at 156 the digits go to 301; trunc drops
  // any fraction so that they land on a whole pixel.
  m_pScoreNumber->MoveTo(std::trunc(GetLeft() + m_nNameRight + kDigitsFromName), GetY());
  SetAngle(angle);
  m_pScoreNumber->NotifyChanged();
  NotifyChanged();
}

// ---- table data ---------------------------------------------------------------------------------

CPeMkTableView* CPeMkPlayerBoard::View() const { return dynamic_cast<CPeMkTableView*>(&GetApp()); }

const TableData* CPeMkPlayerBoard::Table() const {
  CPeMkTableView* view = View();
  CPeMkGameData* data = view ? view->GetGameData() : nullptr;
  return data ? &data->GetTableData() : nullptr;
}

std::int32_t CPeMkPlayerBoard::ChairPoints() const {
  const TableData* table = Table();
  // Guards the array index. An empty seat or missing table data counts as 0 points, which makes
  // LayoutScore hide the digits.
  if (!table || m_nChair < 0 || m_nChair >= PEMK_CHAIR_SLOTS) return 0;
  return table->chairs[m_nChair].nPoints;
}

void CPeMkPlayerBoard::RefreshFromTableData() {
  const TableData* table = Table();
  if (!table || m_nChair < 0 || m_nChair >= PEMK_CHAIR_SLOTS) return;
  // Mark, banker and status icons are only switched on here, so a board that may carry old ones
  // needs ClearForRound first.
  if (m_nChair == table->play.nClockChair) ShowMarkIcon(1);
  // The partner sits opposite: banker 3 gives (3 + 2) % 4 = 1. For -1 the formula would also yield
  // 1, hence the test for a banker.
  const std::int32_t banker = table->play.nFirstChair;
  if (m_nChair == banker) ShowBanker(1);
  // Without a banker (-1) nobody is the partner.
  else SetPartner(banker >= 0 && m_nChair == (banker + 2) % 4 ? 1 : 0);
  // View() cannot be null here, because Table() got its data through it.
  const CardTableHost& app = View()->GetApp();
  // A player's own board does not show his away or auto-play state; someone looking on sees it for
  // all chairs. Away is tested first, as both use the one status sprite.
  if (m_nChair != app.GetChairNO() || app.IsLookOn()) {
    const std::uint32_t flags = table->bout.dwChairStatus[m_nChair];
    if (flags & (kChairAway | kChairAway2)) ShowOffline(1);
    else if (flags & kChairAutoPlay) ShowAutoPlay(1);
  }
  // AddScore adds to the present value, so it is cleared first; otherwise refreshing a chair with
  // 40 points twice would show 80.
  if (m_pScoreNumber) {
    m_pScoreNumber->StopCountEffect();
    m_pScoreNumber->SetValue(0);
  }
  AddScore(table->chairs[m_nChair].nPoints);
}

// ---- events -------------------------------------------------------------------------------------

std::uint32_t CPeMkPlayerBoard::OnEvent(const EventRecord& record) {
  // Sent when the count effect ends; the digits are laid out again from the table's points. The 1
  // marks the event as handled, and other types go to the base class.
  if (record.type == BOARD_EV_SCORE_COUNTED) {
    LayoutScore();
    return 1;
  }
  if (record.type == BOARD_EV_BUBBLE_TIMEOUT) {
    OnBubbleTimeout();
    return 1;
  }
  return CPlayerBoard::OnEvent(record);
}
