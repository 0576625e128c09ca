// The detail board of CGameFrame: character pictures, drawing the user's or
// the match player's details, showing and placing the board, its events.
//
// Sections: character pictures / drawing / showing / events.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/image_desc.h"
#include "engine/core/input_state.h"
#include "engine/widgets/button.h"
#include "engine/widgets/content_widget.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "frame/game_frame.h"
#include "frame/frame_messages.h"
#include "frame/game_frame_app.h"
#include "frame/notice_body.h"
#include "platform/framework_utils.h"
#include "platform/game_connection.h"
#include "platform/lobby_link.h"
#include "platform/lobby_messages.h"
#include "port/window.h"
#include "port/window_channel.h"
#include "frame/player_detail.h"
#include "port/files.h"

namespace {

// Paints one shared board canvas with either a user's record or a match player's rank record, and
// shows, places, fades and hides it. DetailBoard makes the canvas at the first successful call and
// hands out the same one afterwards. Filling and showing are separate steps: the two painting
// methods store the user in m_nDetailUser and draw, while ShowPlayerBoard and PlaceDetailBoard
// make the result visible. OnDetailEvent turns hover, leave and close events into fades or hiding,
// and m_bDetailPinned holds back the fades that the board's own enter and leave events would
// start.
constexpr const char* kBoardImage = "bit_playerdetail";
constexpr double kBoardZ = 70000.0;
constexpr const char* kFontFace = "宋体";

// A picture without a width or height counts as missing too, since DetailBoard takes the canvas
// size from it.
bool HasImage(const ImageInfo& info) { return info.desc != nullptr && info.width > 0 && info.height > 0; }

// The paint module and the platform's character folders of a frame scene.
class FrameCharacterImages : public CharacterImageSource {
 public:
  // Holds plain references, so it must not outlive the widget or the settings.
  // BuildCharacterImagePath keeps it on the stack for the length of one search.
  FrameCharacterImages(Widget& widget, const CClientSettings& settings) : widget_(widget), settings_(settings) {}

  // A description alone is enough here; unlike HasImage, the size is not looked at.
  bool IsImageKnown(const char* name) override {
    PaintModule* paint = widget_.GetPaintModule();
    if (!paint) return false;
    ImageInfo info;
    paint->GetImageInfo(&info, name, 0);
    return info.desc != nullptr;
  }
  // A directory that happens to bear the file's name does not count as the picture.
  bool FileExists(const std::string& path) override {
    bool directory = false;
    return port::PathExists(path, &directory) && !directory;
  }
  void AddImageFile(const std::string& path, const char* name) override {
    widget_.AddResourceFile(path.c_str(), name);
  }
  std::string GetCharacterDir(std::int32_t character) override { return settings_.GetCharacterDir(character); }

 private:
  Widget& widget_;
  const CClientSettings& settings_;
};

}  // namespace

// The result serves as an image name for GetImageInfo; DrawFigure takes an empty one to mean that
// there is no figure to draw.
std::string CGameFrame::BuildCharacterImagePath(std::int32_t character, int sizeKind) {
  FrameCharacterImages images(*this, App().Settings());
  return FindCharacterImage(images, character, sizeKind);
}

// A null window, or a root that is not a CGameFrame, gives an empty string.
std::string GetCharacterImagePath(const CKestrionWnd* mainWnd, std::int32_t character, int sizeKind) {
  auto* frame = mainWnd ? dynamic_cast<CGameFrame*>(mainWnd->GetRoot()) : nullptr;
  return frame ? frame->BuildCharacterImagePath(character, sizeKind) : std::string();
}

// ---- drawing ------------------------------------------------------------------------------

CanvasObject* CGameFrame::DetailBoard(bool rankDetail) {
  // rankDetail matters just for the call that makes the board. Afterwards the subscriptions and
  // the shop button's place stay as that call set them.
  if (m_pDetailBoard) return m_pDetailBoard;
  ImageInfo info;
  // Nothing is stored on this way out, so a later call tries again once the picture can be found.
  if (!HasImage(*GetImageInfo(&info, kBoardImage, 0))) return nullptr;
  CanvasObject* board = CreateCanvas(info.width, info.height, kImageColourKey);
  if (!board) return nullptr;
  board->SetTopMost();
  board->SetZ(kBoardZ);
  board->SetDraggable(1);
  if (rankDetail) {
    board->SubscribeTo(EV_MOUSE_ENTER, GetId(), FMSG_DETAIL_ENTER, 0, 0);
    board->SubscribeTo(EV_MOUSE_LEAVE, GetId(), FMSG_DETAIL_EXIT, 0, 0);
  }
  board->SubscribeTo(EV_RBUTTON_CLICK, GetId(), FMSG_HIDE_DETAIL, 0, 0);
  const double left = board->GetLeft();
  const double top = board->GetTop();
  if (Button* close = MakeFrameButton("btn_redcrossEx", FMSG_HIDE_DETAIL)) {
    close->SetZ(kBoardZ + 0.1);
    // MoveTo takes the centre, so half the width is subtracted as well. A button 20 wide gets its
    // centre 20 left of the board's edge, which leaves a gap of 10.
    close->MoveTo(board->GetRight() - close->GetWidth() / 2 - 10, top + 19);
    board->AddChild(close, LINK_CONTENT);
  }
  if (Button* shop = MakeFrameButton("btn_buycharacter", FMSG_BUY_CHARACTER)) {
    shop->SetZ(kBoardZ + 0.1);
    shop->MoveTo(rankDetail ? left + 75 : left + board->GetWidth() / 2, top + 290);
    board->AddChild(shop, LINK_CONTENT);
  }
  // A new board stays hidden until it has been painted and placed; painting alone does not show
  // it.
  board->Hide();
  m_pDetailBoard = board;
  return board;
}

namespace {

// The canvas is reused from player to player, so the previous text and figure must be wiped before
// the background goes on.
void DrawBoardBack(Widget& frame, CanvasObject& board) {
  board.Clear();
  ImageInfo info;
  if (HasImage(*frame.GetImageInfo(&info, kBoardImage, 0))) board.DrawImage(info, 0, 0, -1, -1, 0.0, 1.0);
}

// A missing figure is no failure: the board simply keeps its text and background.
void DrawFigure(CGameFrame& frame, CanvasObject& board, std::int32_t character) {
  const std::string name = frame.BuildCharacterImagePath(character, CHARACTER_SIZE_FULL);
  if (name.empty()) return;
  ImageInfo info;
  if (HasImage(*frame.GetImageInfo(&info, name.c_str(), 0))) board.DrawImage(info, 10, 10, 135, 270, 0.0, 1.0);
}

// The NUL-terminated text of a fixed field.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte without a NUL is not read past its end.
  return std::string(field, strnlen(field, N));
}

}  // namespace

// The user and figure are stored before the board is asked for, so they change even when no board
// can be made. The caller still has to show the board.
void CGameFrame::ShowPlayerDetail(const UserInfo& user) {
  m_nDetailUser = user.userId;
  m_nDetailFigure = user.imageId;
  CanvasObject* board = DetailBoard(false);
  if (!board) return;
  DrawBoardBack(*this, *board);
  board->SetFont(14, 700, kFontFace);
  board->SetPenColor(0x38D8E6, 1.0);
  board->DrawTextCentered(195, 46, FieldText(user.userName).c_str());

  board->SetFont(12, 400, kFontFace);
  board->SetPenColor(0x5BE8D6, 1.0);
  std::int32_t y = 70;
  char line[96];
  // Moves y down by 18 after drawing, so the order of the calls is the layout: the first line
  // stands at 70, the second at 88, and the eleventh and last at 250.
  auto put = [&](const char* text) {
    board->DrawText(145, y, text);
    y += 18;
  };
  char wealth[64] = {};
  GetWealthTitle(user.silver, wealth);
  char silverLine[64], wealthLine[96], scoreLine[64], levelLine[64];
  std::snprintf(silverLine, sizeof silverLine, "   银 子 ： %d 两", user.silver);
  std::snprintf(wealthLine, sizeof wealthLine, "财富等级 ： %s", wealth);
  std::snprintf(scoreLine, sizeof scoreLine, "   积 分 ： %d", user.score);
  std::snprintf(levelLine, sizeof levelLine, "   级 别 ： %s", FieldText(user.levelTitle).c_str());
  // This option bit swaps two pairs of lines. When it is set, silver and wealth stand at 70 and
  // 88, with score and level at 106 and 124; otherwise score and level come first.
  const bool silverFirst = (App().GetRoomOptions() & 0x4) != 0;
  put(silverFirst ? silverLine : scoreLine);
  put(silverFirst ? wealthLine : levelLine);
  // Changed between the pairs so that the leading pair stands out; the remaining lines keep this
  // second colour.
  board->SetPenColor(0xCDECD1, 1.0);
  put(silverFirst ? scoreLine : silverLine);
  put(silverFirst ? levelLine : wealthLine);
  std::snprintf(line, sizeof line, "   经 验 ： %d", user.experience);
  put(line);
  std::snprintf(line, sizeof line, "断 线 率 ： %s",
                FormatBreakRate(user.breakCount, user.won, user.lost, user.drawn).c_str());
  put(line);
  std::snprintf(line, sizeof line, "   网 速 ： %d", user.netSpeed);
  put(line);
  std::snprintf(line, sizeof line, "   赢 局 ： %d", user.won);
  put(line);
  std::snprintf(line, sizeof line, "   输 局 ： %d", user.lost);
  put(line);
  std::snprintf(line, sizeof line, "   和 局 ： %d", user.drawn);
  put(line);
  std::snprintf(line, sizeof line, "   胜 率 ： %s", FormatWinRate(user.won, user.lost, user.drawn).c_str());
  put(line);
  DrawFigure(*this, *board, user.imageId);
  board->NotifyChanged();
}

// Counterpart of ShowPlayerDetail for matches, with the same contract: it stores the user, paints,
// and leaves showing and placing to the caller.
void CGameFrame::ShowPlayerRankDetail(const PlayerRankRecord& r) {
  m_nDetailUser = r.userId;
  m_nDetailFigure = r.character;
  CanvasObject* board = DetailBoard(true);
  if (!board) return;
  DrawBoardBack(*this, *board);
  DrawFigure(*this, *board, r.character);
  board->SetFont(14, 700, kFontFace);
  board->SetPenColor(0x38D8E6, 1.0);
  board->DrawTextCentered(190, 45, FieldText(r.userName).c_str());
  ImageInfo badge;
  // Frame 0 is fetched first to learn the frame count. The second lookup then overwrites badge
  // with the frame for the rank, so with 10 frames the ranks 0 to 9 have a picture.
  GetImageInfo(&badge, "bit_Duan", 0);
  // A rank outside the badge's frames draws nothing.
  if (badge.desc && r.rank >= 0 && r.rank < static_cast<std::int32_t>(badge.desc->frameCount) &&
      HasImage(*GetImageInfo(&badge, "bit_Duan", r.rank)))
    board->DrawImage(badge, 205, 65, -1, -1, 0.0, 1.0);
  board->SetFont(12, 400, kFontFace);
  board->SetPenColor(0xCDECD1, 1.0);
  char value[128];
  // A null text draws the label alone. The first row needs that because the badge, drawn at x 205,
  // takes the place of its value.
  auto row = [&](std::int32_t y, const char* label, const char* text) {
    board->DrawText(155, y, label);
    if (text) board->DrawText(205, y, text);
  };
  row(70, "段位", nullptr);
  std::snprintf(value, sizeof value, "%d/%d", r.rankPoints, r.nextRankPoints);
  row(100, "段位分", value);
  std::snprintf(value, sizeof value, "%d", r.won);
  row(130, "赢", value);
  std::snprintf(value, sizeof value, "%d", r.lost);
  row(150, "输", value);
  std::snprintf(value, sizeof value, "%d", r.drawn);
  row(170, "和", value);
  row(190, "胜率", FormatWinRate(r.won, r.lost, r.drawn).c_str());
  // The numbers after c= are colours in decimal, one before each count; the counts are the wins,
  // losses and draws of the current match, not the totals shown above.
  std::snprintf(value, sizeof value, "<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, r.match[3], 65280, r.match[4], 1892862,
                r.match[5]);
  row(220, "本场", value);
  board->NotifyChanged();
}

// ---- showing ------------------------------------------------------------------------------

void CGameFrame::ShowPlayerBoard(std::int32_t /*userId*/, std::int32_t x, std::int32_t y) {
  // Works on a board that a painting method has already made and filled; it never creates one.
  if (!m_pDetailBoard) return;
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  ImageInfo small;
  const std::int32_t margin = HasImage(*GetImageInfo(&small, "PlayerBoardSmall", 0)) ? small.height : 0;
  const DetailPoint centre =
      DetailBoardCentre({area.left, area.top, area.right - area.left, area.bottom - area.top}, static_cast<std::int32_t>(m_pDetailBoard->GetWidth()),
                        static_cast<std::int32_t>(m_pDetailBoard->GetHeight()), margin, x, y);
  m_pDetailBoard->SetZ(kBoardZ);
  m_pDetailBoard->Show();
  // The fade-out in OnDetailClosed ends at alpha 0. Without this reset the board would be shown
  // but remain invisible.
  m_pDetailBoard->SetAlpha(1.0);
  m_pDetailBoard->MoveTo(centre.x, centre.y);
  m_pDetailBoard->NotifyChanged();
}

void CGameFrame::PlaceDetailBoard(std::int32_t /*userId*/, std::int32_t pinned) {
  // Stored before the board check, so the pin state is kept even while there is no board.
  m_bDetailPinned = pinned;
  if (!m_pDetailBoard) return;
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  const std::int32_t w = static_cast<std::int32_t>(m_pDetailBoard->GetWidth());
  const std::int32_t h = static_cast<std::int32_t>(m_pDetailBoard->GetHeight());
  // Fallback height, a third of the way down the game area, for a scene without the user list bar.
  std::int32_t y = area.top + (area.bottom - area.top) / 3;
  // Lines the board's top up with the bar's top unless it would then stick out below. With a
  // height of 300 and an area bottom of 600, a bar top of 200 gives centre 350, while a bar top of
  // 400 gives 550 and is held at 450.
  if (SceneObject* bar = FindObjectByName(FRAME_USER_LIST_BAR_NAME))
    y = std::min(static_cast<std::int32_t>(bar->GetTop()) + h / 2, area.bottom - h / 2);
  m_pDetailBoard->SetZ(kBoardZ);
  m_pDetailBoard->Show();
  m_pDetailBoard->SetAlpha(1.0);
  m_pDetailBoard->MoveTo(area.right - w / 2, y);
  m_pDetailBoard->NotifyChanged();
}

void CGameFrame::ShowPlayerBoardOf(const void* body, std::size_t length) {
  // A longer body is accepted and its tail ignored. The copy below also spares the body from
  // having to be aligned for the record.
  if (!body || length < sizeof(PlayerRankRecord)) return;
  PlayerRankRecord record;
  std::memcpy(&record, body, sizeof record);
  ShowPlayerRankDetail(record);
  // Pinned, so that moving the mouse onto the board and off it again does not fade it out.
  PlaceDetailBoard(record.userId, 1);
}

void CGameFrame::ShowPlayerDetailFor(std::int32_t userId, std::int32_t x, std::int32_t y) {
  CGameFrameApp& app = App();
  // In such a room a player who is not looking on may see no details but his own.
  if (app.IsRandomTableRoom() && !app.IsLookOn() && userId != app.GetUserID()) return;
  if (app.IsMatch()) {
    const MatchPlayerRecord* player = app.Tables().FindMatchPlayer(userId);
    if (!player) {
      // No valid id is negative, so -1 makes IsDetailShownFor and ShowPlayerDetailAtCursor treat
      // the board as belonging to nobody.
      m_nDetailUser = -1;
      m_nDetailFigure = -1;
      if (m_pDetailBoard) m_pDetailBoard->Hide();
      return;
    }
    // Repaints without changing whether or where the board is visible.
    ShowPlayerRankDetail(MakePlayerRankRecord(*player));
    return;
  }
  (void)x;
  (void)y;
  PopupPlayerMenu(userId, 1);
}

// In solo mode the frame paints and shows its own board at the cursor; otherwise the request is
// posted to the lobby window, which gets the user's id.
void CGameFrame::PopupPlayerMenu(std::int32_t userId, std::int32_t hide) {
  CGameFrameApp& app = App();
  if (app.IsSoloMode()) {
    const UserInfo* user = app.Tables().FindUser(userId);
    if (!user) return;
    ShowPlayerDetail(*user);
    port::Point cursor{};
    port::GetCursorPos(cursor);
    // The cursor comes in screen coordinates, while the board is placed in those of the window.
    if (port::Window* wnd = app.MainWindow()) cursor = wnd->ScreenToClient(cursor);
    ShowPlayerBoard(userId, cursor.x, cursor.y);
    return;
  }
  // ShowPlayerDetailAtCursor passes 0 here to refresh a visible board without hiding it first.
  if (hide && m_pDetailBoard) m_pDetailBoard->Hide();
  const port::ChannelHandle self = app.Link() ? app.Link()->mainWindow() : 0;
  port::PostChannelMessage(app.GetLobbyWnd(), self, WM_LOBBY_SHOW_USER, self, userId);
}

bool CGameFrame::IsDetailShownFor(std::int32_t userId) const {
  return m_pDetailBoard && m_pDetailBoard->IsShown() && m_nDetailUser >= 0 && m_nDetailUser == userId;
}

void CGameFrame::ShowPlayerDetailAtCursor() {
  if (m_pDetailBoard && m_pDetailBoard->IsShown() && m_nDetailUser >= 0) PopupPlayerMenu(m_nDetailUser, 0);
}

void CGameFrame::ClearMatchBoards() {
  // Hides nothing: while the board is visible, the details of its user are requested from the
  // connection.
  if (m_pDetailBoard && m_pDetailBoard->IsShown()) App().GetConnection()->GetUserDetail(m_nDetailUser);
}

void CGameFrame::OnDetailClosed(std::int32_t userId) {
  // The board may have passed to another user by the time a leave event arrives; such a late event
  // must not fade the new content.
  if (!m_pDetailBoard || m_nDetailUser != userId) return;
  // A fade-in still running would work against the fade-out started below.
  CancelObjectEffects(m_pDetailBoard->GetId());
  const EventRecord hidden = MakeEvent(m_pDetailBoard->GetId(), EV_HIDE, 0, 0);
  // From full alpha this takes five steps of 0.2. The hide event at the end is needed because a
  // board at alpha 0 would still count as shown.
  StartFadeEffect(m_pDetailBoard, -0.2, 0.0, GetMinEffectInterval(), &hidden);
}

// ---- events -------------------------------------------------------------------------------

std::uint32_t CGameFrame::OnDetailEvent(const EventRecord& record) {
  switch (record.type) {
    case FMSG_SHOW_DETAIL: {
      const auto* point = reinterpret_cast<const port::Point*>(record.param2);
      ShowPlayerDetailFor(static_cast<std::int32_t>(record.param1), point ? point->x : 0, point ? point->y : 0);
      return 1;
    }
    case FMSG_DETAIL_LEAVE: {
      const auto* state = reinterpret_cast<const InputState*>(record.param2);
      // The mouse went from the player's entry onto the board itself, so the board stays open.
      if (state && m_pDetailBoard && state->hovered == m_pDetailBoard->GetId()) return 1;
      OnDetailClosed(static_cast<std::int32_t>(record.param1));
      return 1;
    }
    case FMSG_DETAIL_ENTER:
      if (!m_bDetailPinned && m_pDetailBoard) {
        // Stops a fade-out begun by OnDetailClosed, so that returning to the board in time brings
        // it back to full alpha.
        CancelObjectEffects(m_pDetailBoard->GetId());
        StartFadeEffect(m_pDetailBoard, 0.2, 1.0, GetMinEffectInterval(), nullptr);
      }
      return 1;
    case FMSG_DETAIL_EXIT: {
      const auto* point = reinterpret_cast<const port::Point*>(record.param2);
      // A leave event whose point still lies on the board is ignored, as is one without a point.
      if (!m_bDetailPinned && m_pDetailBoard && point && !m_pDetailBoard->HitTest(point->x, point->y))
        OnDetailClosed(m_nDetailUser);
      return 1;
    }
    case FMSG_HIDE_DETAIL:
      // Closing also lifts the pin, so a board shown later without pinning reacts to the mouse
      // again.
      m_bDetailPinned = 0;
      if (m_pDetailBoard) {
        m_pDetailBoard->Hide();
        m_pDetailBoard->NotifyChanged();
      }
      return 1;
    default:
      return 0;
  }
}
