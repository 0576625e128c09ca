/*
 * Paints all rows on one canvas and turns mouse input into hover, selection and menu actions. The
 * owner refills it in a fixed order: ClearRows, AddUser for each row, SetBlockSize, DrawAll. Mouse
 * positions become row indices in RowAt; a hover repaints just the rows concerned, and a click
 * stores the index in selected_. The menu works on that stored index, so its actions arrive later
 * through OnEvent and check the user again. The set of permitted onlookers is kept by user id and
 * therefore survives a rebuild of the rows.
 */
#include "panels/user_list_block.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/area_widget.h"
#include "engine/widgets/rich_text_quote.h"
#include "frame/frame_utils.h"
#include "panels/list_host.h"
#include "platform/framework_utils.h"
#include "port/clipboard.h"

namespace {

constexpr const char* kRowImage = "UserListBlock";
constexpr const char* kLookOnImage = "bit_LookOn";
constexpr const char* kFace = "宋体";
constexpr std::int32_t kPortraitHeight = 30;

std::int32_t Whole(double value) { return std::isfinite(value) ? static_cast<std::int32_t>(std::trunc(value)) : 0; }

// Stops at the array's end when the text fills it with no closing zero, so the read cannot run
// past the field.
std::string Field(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

std::string Printed(const char* format, std::int32_t value) {
  char text[48];
  // The format must hold exactly one %d. Text beyond 47 bytes would be cut, still with its closing
  // zero.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string BoundedField(const char* field, std::size_t fieldSize, std::size_t bytes) {
  const std::string text = Field(field, fieldSize);
  // One zero byte more than the limit, so the result is terminated even when all the allowed bytes
  // are used.
  std::vector<char> out(bytes + 1, '\0');
  CopyGbkBounded(text.c_str(), out.data(), bytes);
  return out.data();
}

// ---- building ------------------------------------------------------------------------------

void CUserListBlock::Create(std::int32_t width, std::int32_t height) {
  SetSize(width, height);
  // The canvas is at least 1 by 1, while the block itself may have size 0. If no canvas can be
  // made, the block subscribes to nothing and the drawing calls return early.
  CanvasObject* canvas = CreateCanvas(std::max(width, 1), std::max(height, 1), 0xFF00FF);
  if (!canvas) return;
  canvasId_ = canvas->GetId();
  canvas->SetPenColor(0, 1.0);
  SetContent(canvas, LINK_CONTENT);
  const ObjectId self = GetId();
  // The block listens to its own mouse events and gets them back under its private types, which
  // OnEvent tells apart from the menu's.
  SubscribeTo(EV_LBUTTON_DOWN, self, kLeftClick, 0, 0);
  SubscribeTo(EV_RBUTTON_DOWN, self, kRightClick, 0, 0);
  SubscribeTo(EV_MOUSE_MOVE, self, kMouseMove, 0, 0);
  SubscribeTo(EV_MOUSE_LEAVE, self, kMouseLeave, 0, 0);
  SetFocusable(1);
}

void CUserListBlock::BuildPopupMenu() {
  menu_.Build(*this, 162, 30, 12, 0xF0F0F0, GetZ() + 100.0);
  struct Item {
    const char* caption;
    EventType click;
    bool bold;
    bool separator;
  };
  // FillMenu addresses the items by index constants, so this order must stay in step with them.
  // Entries with an empty caption get their text whenever the menu opens, and a click on one
  // merely closes it.
  const Item items[] = {
      {"", kCloseMenu, false, true},           {"查看详细", kDetails, true, true},
      {"", kCloseMenu, false, false},          {"", kCloseMenu, false, false},
      {"", kCloseMenu, false, true},           {"允许旁观看牌", kViewCards, true, false},
      {"呼叫玩家", kCallPlayer, true, false}, {"复制玩家名", kCopyName, true, false},
  };
  for (const Item& item : items)
    menu_.AddItem(item.caption, MakeEvent(GetId(), item.click, 0, 0), item.bold, item.separator);
  selected_ = -1;
}

// ---- rows and drawing ----------------------------------------------------------------------

CanvasObject* CUserListBlock::Canvas() const {
  return canvasId_ ? dynamic_cast<CanvasObject*>(FindObjectById(canvasId_)) : nullptr;
}

std::int32_t CUserListBlock::RowHeight() const {
  ImageInfo info;
  const_cast<CUserListBlock*>(this)->GetImageInfo(&info, kRowImage, 0);
  return info.desc ? info.height : 0;
}

const UserListRow* CUserListBlock::Row(std::int32_t index) const {
  // Any index outside the list gives null, including the -1 that stands for no selection or hover.
  // The other methods lean on this instead of checking ranges themselves.
  return index >= 0 && index < RowCount() ? &rows_[static_cast<std::size_t>(index)] : nullptr;
}

void CUserListBlock::SelectRow(std::int32_t index) {
  // Only the index is kept. Should the list be rebuilt while the menu is open, ClearRows sets it
  // to -1 and a pending action finds no user.
  selected_ = index;
  PlaySound("SndSelectBlock", 1, nullptr);
}

void CUserListBlock::ClearRows() {
  rows_.clear();
  selected_ = -1;
  hovered_ = -1;
}

std::int32_t CUserListBlock::AddUser(const UserListRow& row) {
  rows_.push_back(row);
  return RowCount();
}

void CUserListBlock::SetBlockSize(std::int32_t width, std::int32_t height) {
  SetSize(width, height);
  if (CanvasObject* canvas = Canvas()) {
    // The surface needs at least one pixel each way, while the scene size below takes the true
    // values, even 0.
    canvas->Resize(std::max(width, 1), std::max(height, 1));
    canvas->SceneObject::Resize(width, height);
    canvas->NotifyChanged();
  }
  NotifyChanged();
}

void CUserListBlock::DrawAll() {
  CanvasObject* canvas = Canvas();
  if (!canvas) return;
  canvas->Clear();
  for (std::int32_t i = 0; i < RowCount(); ++i) DrawRow(i);
  canvas->NotifyChanged();
}

void CUserListBlock::DrawRow(std::int32_t index) {
  CanvasObject* canvas = Canvas();
  const UserListRow* row = Row(index);
  const std::int32_t r = RowHeight();
  if (!canvas || !row || r < 1) return;
  const std::int32_t top = r * index;
  const std::int32_t width = Whole(GetWidth());
  // Wipes the strip first, since a hover repaints a single row and new text would otherwise land
  // on the old when there is no background picture.
  canvas->ClearRect(0, top, width, top + r);
  canvas->SetPenColor(host_ ? host_->GetPlayerViewTextColor() : 0, 1.0);
  ImageInfo back;
  // Frame 0 marks a highlighted or hovered row. Otherwise shade 1 gives frame 2 and shade 2 gives
  // frame 1, which makes the stripes.
  GetImageInfo(&back, kRowImage, row->highlight || row->hover ? 0 : row->shade % 2 + 1);
  if (back.desc) canvas->DrawImage(back, 0, top, width, r, 0.0, 1.0);
  // A filler row has user id 0 and ends with its background.
  if (row->user.userId != 0 && columns_) {
    const bool own = host_ && row->user.userId == host_->GetUserID();
    canvas->SetFont(12, own ? 700 : 400, kFace);
    std::int32_t x = 0;
    for (const UserListColumn& column : *columns_) {
      DrawCell(*canvas, column, row->user, x, top);
      // Adds up the same widths as the bar's header, which keeps the cells under their titles.
      x += column.width;
    }
  }
  canvas->NotifyChanged();
}

void CUserListBlock::DrawCell(CanvasObject& canvas, const UserListColumn& column, const UserInfo& user,
                              std::int32_t x, std::int32_t top) {
  std::string text;
  switch (column.kind) {
    case USERLIST_COL_NAME: {
      ImageInfo icon;
      if (user.lookOn) {
        // The icon is centred in a box of 32 by 30: one of 20 by 20 lands at x + 7 and top + 8.
        GetImageInfo(&icon, kLookOnImage, 0);
        if (icon.desc)
          canvas.DrawImage(icon, x + 1 + (32 - icon.width) / 2, top + 3 + (30 - icon.height) / 2, icon.width,
                           icon.height, 0.0, 1.0);
      } else if (host_) {
        const std::string path = host_->GetCharacterImagePath(user.imageId, CHARACTER_PORTRAIT);
        if (!path.empty()) GetImageInfo(&icon, path.c_str(), 0);
        if (icon.desc) {
          // Caps the height at that of the target box, which is drawn 32 wide and 30 high whatever
          // the portrait's own size.
          icon.height = std::min(icon.height, kPortraitHeight);
          canvas.DrawImage(icon, x + 1, top + 1, 32, kPortraitHeight, 0.0, 1.0);
        }
      }
      // Starts past the 32 pixels reserved for the picture, so names line up even when no picture
      // was found.
      canvas.DrawText(x + 34, top + 12, Field(user.userName, sizeof user.userName).c_str());
      return;
    }
    case USERLIST_COL_SCORE: text = Printed("%d", user.score); break;
    case USERLIST_COL_SILVER: text = Printed("%d", user.silver); break;
    case USERLIST_COL_LEVEL: text = BoundedField(user.levelTitle, sizeof user.levelTitle, 10); break;
    case USERLIST_COL_WEALTH: {
      char title[32] = {};
      // The title is worked out from the silver amount; the user record is not asked for one.
      GetWealthTitle(user.silver, title);
      text = BoundedField(title, sizeof title, 10);
      break;
    }
    case USERLIST_COL_WATCHED: {
      // An onlooker carries the chair number of the player he watches, which leads to that
      // player's name. For players, or when the chair is empty, the cell stays blank.
      if (!user.lookOn || !host_) return;
      const UserInfo* player = host_->GetPlayer(user.chairNo);
      if (!player) return;
      text = BoundedField(player->userName, sizeof player->userName, 10);
      break;
    }
    case USERLIST_COL_SECOND_NAME: text = BoundedField(user.secondName, sizeof user.secondName, 12); break;
    case USERLIST_COL_SEX:
      // Values other than 0 and 1 leave the cell blank.
      if (user.words[0] == 1) text = "美女";
      else if (user.words[0] == 0) text = "帅哥";
      break;
    default: return;
  }
  if (!text.empty()) canvas.DrawText(x + 4, top + 12, text.c_str());
}

std::int32_t CUserListBlock::RowAt(std::int32_t x, std::int32_t y) const {
  // Rows scrolled under the header or scroll bars still belong to the canvas, so a point outside
  // the clip must be refused first. The right and bottom edges count as outside.
  if (GetFlags() & OBJ_CLIPPED) {
    port::Rect clip;
    GetClipRect(&clip);
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return -1;
  }
  const CanvasObject* canvas = Canvas();
  if (!canvas) return -1;
  // The canvas moves with scrolling, so measuring from its corner already includes the scroll
  // position.
  const std::int32_t dx = Whole(x - canvas->GetLeft());
  const std::int32_t dy = Whole(y - canvas->GetTop());
  if (dx < 0 || dx > canvas->GetWidth() || dy < 0 || dy > canvas->GetHeight()) return -1;
  const std::int32_t r = RowHeight();
  // With rows 34 high, dy = 70 gives row 2. On the lowest edge the result can be one past the last
  // row, so callers ask IsUserRow before using it.
  return r < 1 ? -1 : dy / r;
}

// ---- queries -------------------------------------------------------------------------------

std::string CUserListBlock::GetUserNameAt(std::int32_t index) const {
  const UserListRow* row = Row(index);
  return row ? Field(row->user.userName, sizeof row->user.userName) : std::string();
}
// No row reads as 0, which callers take for no user.
std::int32_t CUserListBlock::GetUserIdAt(std::int32_t index) const { return Row(index) ? Row(index)->user.userId : 0; }
std::int32_t CUserListBlock::GetFigureAt(std::int32_t index) const { return Row(index) ? Row(index)->user.imageId : 0; }
std::int32_t CUserListBlock::GetSilverAt(std::int32_t index) const { return Row(index) ? Row(index)->user.silver : 0; }
std::int32_t CUserListBlock::GetScoreAt(std::int32_t index) const { return Row(index) ? Row(index)->user.score : 0; }
std::string CUserListBlock::GetLevelAt(std::int32_t index) const {
  const UserListRow* row = Row(index);
  return row ? Field(row->user.levelTitle, sizeof row->user.levelTitle) : std::string();
}

// ---- mouse ---------------------------------------------------------------------------------

void CUserListBlock::OnMouseMove(const InputState& state) {
  const std::int32_t i = RowAt(state.x, state.y);
  if (i == hovered_ || !IsUserRow(i)) return;  // over a blank row or outside: the old hover stays
  // The old row is repainted without its hover before the new one is marked, so at most one row
  // looks hovered. The test skips this when nothing was hovered.
  if (Row(hovered_)) {
    rows_[static_cast<std::size_t>(hovered_)].hover = 0;
    DrawRow(hovered_);
  }
  hovered_ = i;
  rows_[static_cast<std::size_t>(i)].hover = 1;
  DrawRow(i);
}

void CUserListBlock::OnMouseLeave() {
  if (!Row(hovered_)) return;
  rows_[static_cast<std::size_t>(hovered_)].hover = 0;
  DrawRow(hovered_);
  hovered_ = -1;
}

void CUserListBlock::OnClick(const InputState& state, bool right) {
  const std::int32_t i = RowAt(state.x, state.y);
  if (!IsUserRow(i)) return;
  // The selection must be set before the menu is shown, because FillMenu reads its texts from the
  // selected row.
  SelectRow(i);
  if (right) {
    ShowUserMenu(1, state.x, state.y);
    return;
  }
  // A left click closes a menu left open from an earlier right click, then asks for the details
  // directly.
  ShowUserMenu(0, 0, 0);
  if (host_) host_->ShowUserDetails(GetUserIdAt(i), 1);
}

// ---- menu ----------------------------------------------------------------------------------

void CUserListBlock::ShowUserMenu(std::int32_t show, std::int32_t x, std::int32_t y) {
  if (!show) {
    menu_.Hide();
    return;
  }
  ContentWidget* menu = menu_.Object();
  if (!menu) return;
  SetFocus(menu->GetId());
  const double mw = menu_.GetWidth(), mh = menu_.GetHeight();
  double cx, cy;
  // A negative coordinate means no pointer position: the menu then goes to the block's upper
  // right.
  if (x < 0 || y < 0) {
    cx = GetRight() - 10;
    cy = GetTop() + mh / 2;
  } else {
    // The menu is placed by its centre so that its corner falls just beside the pointer: for x =
    // 100 and a width of 162 the centre is 100 + 81 + 1 = 182 and the left edge 101.
    cx = std::trunc(x + std::trunc((mw + 1) / 2) + 1);
    cy = std::trunc(y + std::trunc((mh + 1) / 2) + 1);
    if (auto* panel = dynamic_cast<AreaWidget*>(FindObjectByName("SubSystem"))) {
      WidgetArea area;
      panel->GetArea(&area);
      // Pulls the menu back inside the panel: with a right edge of 800 and a width of 162 the
      // centre goes no further than 719. An edge of 0 or less is not used as a limit.
      if (area.right > 0 && area.right - mw / 2 < cx) cx = std::trunc(area.right - mw / 2);
      if (area.bottom > 0 && area.bottom - mh / 2 < cy) cy = area.bottom - mh / 2;
    }
  }
  menu_.ShowAt(cx, cy);
  FillMenu();
}

void CUserListBlock::FillMenu() {
  const std::int32_t s = selected_;
  const std::int32_t u = GetUserIdAt(s);
  if (host_) {
    ImageInfo portrait;
    const std::string path = host_->GetCharacterImagePath(GetFigureAt(s), CHARACTER_PORTRAIT);
    if (!path.empty()) GetImageInfo(&portrait, path.c_str(), 0);
    if (portrait.desc) {
      portrait.height = kPortraitHeight;
      menu_.SetIcon(kItemName, portrait);
    }
  }
  menu_.SetCaption(kItemName, GetUserNameAt(s).c_str());
  menu_.SetCaption(kItemSilver, Printed("银子：%d两", GetSilverAt(s)).c_str());
  menu_.SetCaption(kItemScore, Printed("积分：%d分", GetScoreAt(s)).c_str());
  menu_.SetCaption(kItemLevel, ("级别：" + GetLevelAt(s)).c_str());

  // Both stay off without a host or a user, so the two entries are then disabled.
  bool canCall = false, canAllow = false;
  if (host_ && u > 0) {
    const std::int32_t chair = host_->GetUserChairNO(u);
    const bool looker = host_->IsLookerUser(u);
    // The chair alone does not identify the own row, because onlookers share the number of the
    // player they watch.
    const bool ownRow = chair == host_->GetChairNO() && !looker;
    // A player may call anyone with a chair number except himself; someone looking on may call
    // nobody.
    canCall = !host_->IsLookOn() && chair != -1 && !ownRow;
    // Only a player may decide, only about onlookers at his own chair, and only while the host's
    // state flag is set.
    canAllow = host_->IsStateFlagSet() && looker && !host_->IsLookOn() && chair == host_->GetChairNO();
  }
  menu_.Enable(kItemCall, canCall);
  // The caption names what a click will do, so an onlooker already allowed gets the text for
  // forbidding.
  menu_.SetCaption(kItemViewCards, canAllow && IsViewAllowed(u) ? "禁止旁观看牌" : "允许旁观看牌");
  menu_.Enable(kItemViewCards, canAllow);
  for (std::int32_t i : {kItemName, kItemSilver, kItemScore, kItemLevel, kItemViewCards, kItemCall, kItemCopy})
    menu_.Redraw(i);
}

void CUserListBlock::CopyName() {
  port::SetClipboardText(GetUserNameAt(selected_));  // nothing is copied when the clipboard refuses
}

void CUserListBlock::CallPlayer() {
  const std::int32_t u = GetUserIdAt(selected_);
  if (!host_ || u <= 0) return;
  const std::int32_t chair = host_->GetUserChairNO(u);
  // The chair is asked for again here, since the user may have left it while the menu was open.
  // Random table rooms allow no calls.
  if (chair == -1 || host_->IsRandomTableRoom()) return;
  PlaySound("SndFa", 1, nullptr);
  host_->CallPlayer(u);
  // The record holds the caller's ids and seat first, then the called user and his chair.
  const CallPlayerRecord record{host_->GetUserID(), host_->GetRoomID(), host_->GetTableNO(), host_->GetChairNO(),
                                u, chair, {0, 0, 0, 0}};
  host_->OnCallPlayer(record);
}

void CUserListBlock::ChangeViewPermission() {
  const std::int32_t u = GetUserIdAt(selected_);
  if (!host_ || u <= 0 || !host_->IsLookerUser(u)) return;
  const bool allow = !IsViewAllowed(u);
  // The set changes only after the host has taken the answer, so a refused request leaves
  // permission and caption as they were.
  if (host_->AnswerViewCards(u, allow ? 1 : 0) == 0) return;
  if (allow)
    viewers_.insert(u);
  else
    viewers_.erase(u);
  // The longest head is 4 characters, 10 digits and the closing bracket, well within 32 bytes.
  char head[32];
  std::snprintf(head, sizeof head, " <c=%u>", kPermissionLineColour);
  // The line is rich text with a colour tag, so both names are quoted to keep characters in them
  // from being read as markup.
  host_->AppendChatText(head + QuoteRichText(host_->GetUserNameByID(host_->GetUserID())) +
                        (allow ? "允许" : "禁止") + QuoteRichText(host_->GetUserNameByID(u)) + "看牌 \r\n");
}

std::uint32_t CUserListBlock::OnEvent(const EventRecord& record) {
  // Read as a mouse state for every event, but used only in the mouse cases below, where param2
  // carries one.
  const auto* state = FromParam<const InputState>(record.param2);
  switch (record.type) {
    case kMouseMove:
      if (state) OnMouseMove(*state);
      return 1;
    case kMouseLeave:
      OnMouseLeave();
      return 1;
    case kLeftClick:
    case kRightClick:
      if (state) OnClick(*state, record.type == kRightClick);
      return 1;
    case kCloseMenu:
    case kDetails:
    case kCopyName:
    case kCallPlayer:
    case kViewCards:
      break;
    default:
      return ContentWidget::OnEvent(record);
  }
  // The menu's actions: each closes the menu first.
  menu_.Hide();
  // The selected row may have vanished since the menu opened; the event then counts as handled and
  // no action runs.
  if (GetUserIdAt(selected_) == 0) return 1;
  switch (record.type) {
    case kDetails:
      if (host_) host_->ShowUserDetails(GetUserIdAt(selected_), 1);
      break;
    case kCopyName: CopyName(); break;
    case kCallPlayer: CallPlayer(); break;
    case kViewCards: ChangeViewPermission(); break;
    default: break;
  }
  return 1;
}
