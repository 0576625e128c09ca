/*
 * Builds a scrolling table out of separate engine objects and keeps them aligned. Host and columns
 * must be set before CreateBlock, which makes the parts and ends in Layout; Layout in turn ends in
 * LayoutRows, the step that a refresh event runs alone. User data flows from the host's tables
 * into row copies held by the block. Scrolling goes the other way round: a step changes only the
 * scroll bar's position, and the block and header move when the position event reaches
 * OnScrollPosition. Parts are remembered by id and looked up at each use, so every user of a part
 * copes with null.
 */
#include "panels/user_list_bar.h"

#include <cmath>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "panels/list_host.h"
#include "panels/scroll_bar_control.h"
#include "panels/user_list_block.h"

namespace {

constexpr const char* kHeaderImage = "SystemUserListBar";
constexpr const char* kRowImage = "UserListBlock";
constexpr const char* kDivideImage = "SystemDivide";
constexpr const char* kCornerImage = "滚动角";
constexpr std::uint32_t kKey = 0xFF00FF;
constexpr std::uint32_t kPartLink = LINK_OWNED | LINK_NOTIFY | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
// The engine's string settings naming the scroll bars' part images.
constexpr std::int32_t kVertBack = 22, kVertBtn = 23, kVertPattern = 24, kVertUp = 25, kVertDown = 26;
constexpr std::int32_t kHorzBack = 27, kHorzBtn = 28, kHorzPattern = 29, kHorzLeft = 30, kHorzRight = 31;
// These bound the host's tables, not the room: the loops ask for 8 chairs even at a table with
// fewer, and empty places come back as null.
constexpr std::int32_t kMaxChairs = 8;
constexpr std::int32_t kMaxLookers = 64;

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and infinity become 0, because
// converting them to an integer is undefined.
std::int32_t Whole(double value) { return std::isfinite(value) ? static_cast<std::int32_t>(std::trunc(value)) : 0; }

template <typename T>
T* Find(const Widget& self, ObjectId id) {
  // Id 0 means the part was not created. The cast also gives null when the id belongs to an object
  // of another type.
  return id ? dynamic_cast<T*>(self.FindObjectById(id)) : nullptr;
}

// Puts the object's top-left corner at (left, top).
void PlaceTopLeft(SceneObject& object, double left, double top) {
  // MoveTo takes the centre, hence the half sizes: an object 100 wide with its left edge at 20 is
  // moved to x = 70.
  object.MoveTo(left + object.GetWidth() / 2, top + object.GetHeight() / 2);
}

}  // namespace

// The order of the calls is the order on screen. The widths add up to 498 pixels in a silver room
// and 418 otherwise; call it before CreateBlock, which sizes the canvases from that sum.
void AddRoomColumns(CUserListBar& bar, std::int32_t roomOptions) {
  bar.AddColumn(USERLIST_COL_NAME, 138, "用户名");
  if (roomOptions & 0x4) {
    bar.AddColumn(USERLIST_COL_SILVER, 60, "银子");
    bar.AddColumn(USERLIST_COL_SCORE, 60, "积分");
    bar.AddColumn(USERLIST_COL_WEALTH, 80, "财富等级");
    bar.AddColumn(USERLIST_COL_LEVEL, 80, "级别");
  } else {
    bar.AddColumn(USERLIST_COL_SCORE, 60, "积分");
    bar.AddColumn(USERLIST_COL_LEVEL, 80, "级别");
    bar.AddColumn(USERLIST_COL_SILVER, 60, "银子");
  }
  bar.AddColumn(USERLIST_COL_WATCHED, 80, "旁观对象");
}

// ---- columns -------------------------------------------------------------------------------

std::int32_t CUserListBar::AddColumnRecord(const UserListColumn* column) {
  // A null record adds nothing, but the caller still gets the current number of columns.
  if (!column) return static_cast<std::int32_t>(columns_.size());
  // The copy holds the title's pointer, not its text, so the text must live as long as the bar.
  // String literals, as in AddRoomColumns, do.
  columns_.push_back(*column);
  totalWidth_ += column->width;
  return static_cast<std::int32_t>(columns_.size());
}

std::int32_t CUserListBar::AddColumn(std::int32_t kind, std::int32_t width, const char* title, std::int32_t a,
                                     std::int32_t b, std::int32_t c) {
  const UserListColumn column{kind, width, title, {a, b, c}};
  return AddColumnRecord(&column);
}

// ---- building and layout -------------------------------------------------------------------

void CUserListBar::OnCreated() { SetName(FRAME_USER_LIST_BAR_NAME); }

CUserListBlock* CUserListBar::GetBlock() const { return Find<CUserListBlock>(*this, blockId_); }
CScrollBarCtrl* CUserListBar::GetHorizontalBar() const { return Find<CScrollBarCtrl>(*this, hbarId_); }
CScrollBarCtrl* CUserListBar::GetVerticalBar() const { return Find<CScrollBarCtrl>(*this, vbarId_); }
CanvasObject* CUserListBar::GetHeader() const { return Find<CanvasObject>(*this, headerId_); }
CanvasObject* CUserListBar::GetHeaderCorner() const { return Find<CanvasObject>(*this, headerCornerId_); }
CanvasObject* CUserListBar::GetScrollCorner() const { return Find<CanvasObject>(*this, scrollCornerId_); }

std::int32_t CUserListBar::HeaderHeight() const {
  ImageInfo info;
  // GetImageInfo is not const, though asking for the size leaves the bar's layout as it is. A
  // missing image counts as height 0.
  const_cast<CUserListBar*>(this)->GetImageInfo(&info, kHeaderImage, 0);
  return info.desc ? info.height : 0;
}

std::int32_t CUserListBar::RowHeight() const {
  ImageInfo info;
  const_cast<CUserListBar*>(this)->GetImageInfo(&info, kRowImage, 0);
  return info.desc ? info.height : 0;
}

ImageInfo CUserListBar::SettingImage(std::int32_t key) {
  ImageInfo info;
  const char* name = GetStringSetting(key);
  // With an unset or empty setting the info stays as constructed, which is why the callers raise
  // sizes taken from it to at least 1.
  if (name && *name) GetImageInfo(&info, name, 0);
  return info;
}

CScrollBarCtrl* CUserListBar::MakeScrollBar(bool vertical) {
  auto* bar = new CScrollBarCtrl;
  RegisterObject(bar);
  if (!bar->IsRegistered()) {
    delete bar;  // never reached the object module
    return nullptr;
  }
  if (vertical) {
    // Only the thickness, taken from the background picture, is final here. The length of 100 is
    // provisional until Layout fits the scroll bar to the available space.
    bar->Create(GetId(), std::max(SettingImage(kVertBack).width, 1), 100, 1, 0);
    bar->SetBackImage(SettingImage(kVertBack));
    bar->SetThumbBodyImage(SettingImage(kVertBtn));
    bar->SetThumbImage(SettingImage(kVertPattern));
    bar->CreateUpButton(SettingImage(kVertUp));
    bar->CreateDownButton(SettingImage(kVertDown));
  } else {
    bar->Create(GetId(), 100, std::max(SettingImage(kHorzBack).height, 1), 0, 0);
    bar->SetBackImage(SettingImage(kHorzBack));
    bar->SetThumbBodyImage(SettingImage(kHorzBtn));
    bar->SetThumbImage(SettingImage(kHorzPattern));
    bar->CreateLeftButton(SettingImage(kHorzLeft));
    bar->CreateRightButton(SettingImage(kHorzRight));
  }
  return bar;
}

void CUserListBar::CreateBlock() {
  const std::int32_t h = HeaderHeight(), r = RowHeight();
  ImageInfo header;
  GetImageInfo(&header, kHeaderImage, 0);
  // Without the header picture the error notice is sent and no part is made. All ids stay 0, so
  // later layout and scroll calls find nothing to move.
  if (!header.desc) {
    if (GameCore* core = GetCore()) core->SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, 0, 0);
    return;
  }
  const double z = GetZ();

  auto* block = new CUserListBlock;
  RegisterObject(block);
  if (!block->IsRegistered()) {
    delete block;
    return;
  }
  blockId_ = block->GetId();
  block->SetHost(host_);
  // A first size only: LayoutRows sets it again from the rows it really adds, which can be fewer
  // where just the own player is listed.
  block->Create(std::max(totalWidth_, 1), r * CountRows());
  // The block reads the columns through this pointer, so the vector must stay in place while the
  // block uses it.
  block->SetColumns(&columns_);
  block->SetZ(z + 0.005);
  block->BuildPopupMenu();
  block->Show();
  block->NotifyChanged();

  if (CanvasObject* canvas = CreateCanvas(std::max(totalWidth_, 1), std::max(h, 1), kKey)) {
    headerId_ = canvas->GetId();
    canvas->SetZ(z + 0.005);
    canvas->Show();
    canvas->NotifyChanged();
    canvas->SetFocusable(1);
    // Wheel turns over the header arrive as the bar's own scroll events, just like those over the
    // rows further down, so both areas scroll the list alike.
    canvas->SubscribeTo(EV_WHEEL_UP, GetId(), EV_SCROLL_UP, 0, 0);
    canvas->SubscribeTo(EV_WHEEL_DOWN, GetId(), EV_SCROLL_DOWN, 0, 0);
  }

  CScrollBarCtrl* hbar = MakeScrollBar(false);
  CScrollBarCtrl* vbar = MakeScrollBar(true);
  for (CScrollBarCtrl* bar : {hbar, vbar}) {
    if (!bar) continue;
    bar->SetZ(z + 0.01);
    // The scroll bars are children of the block, yet Layout places them from the bar's rectangle,
    // not from the block's.
    block->AddChild(bar, kPartLink);
  }
  hbarId_ = hbar ? hbar->GetId() : 0;
  vbarId_ = vbar ? vbar->GetId() : 0;
  block->Show();
  block->NotifyChanged();

  // The corners take the vertical scroll bar's width, and the lower one also the horizontal bar's
  // height. If a scroll bar could not be made, 1 pixel stands in, as a canvas needs some size.
  const std::int32_t cornerWidth = vbar ? Whole(vbar->GetWidth()) : 1;
  const std::int32_t scrollHeight = hbar ? Whole(hbar->GetHeight()) : 1;
  if (CanvasObject* corner = CreateCanvas(std::max(cornerWidth, 1), std::max(SettingImage(kVertBack).height, 1), kKey)) {
    headerCornerId_ = corner->GetId();
    corner->SetZ(z + 0.001);
    corner->Show();
    corner->NotifyChanged();
  }
  if (CanvasObject* corner = CreateCanvas(std::max(cornerWidth, 1), std::max(scrollHeight, 1), kKey)) {
    scrollCornerId_ = corner->GetId();
    corner->SetZ(z + 0.001);
    corner->Show();
    corner->NotifyChanged();
  }
  block->SubscribeTo(EV_WHEEL_UP, GetId(), EV_SCROLL_UP, 0, 0);
  block->SubscribeTo(EV_WHEEL_DOWN, GetId(), EV_SCROLL_DOWN, 0, 0);
  // Must come last: Layout finds the parts by their stored ids and would skip any whose id is not
  // set yet.
  Layout();
}

void CUserListBar::PlaceBlock() {
  CUserListBlock* block = GetBlock();
  if (!block) return;
  const CScrollBarCtrl* hbar = GetHorizontalBar();
  const CScrollBarCtrl* vbar = GetVerticalBar();
  const double vw = vbar ? vbar->GetWidth() : 0, hh = hbar ? hbar->GetHeight() : 0;
  const double top = GetTop() + HeaderHeight();
  // The rows may show only between header and scroll bars. For a bar of 400 by 300 at (0, 0), a
  // header of 20 and scroll bars 16 thick, the clip runs from (0, 20) to (384, 284).
  block->SetClipRect(Whole(GetLeft()), Whole(top), Whole(GetRight() - vw), Whole(GetBottom() - hh));
  // This is the unscrolled place. Both callers then announce the scroll bars' kept positions, from
  // which OnScrollPosition shifts the block again.
  PlaceTopLeft(*block, GetLeft(), top);
  block->NotifyChanged();
}

void CUserListBar::Layout() {
  const double w = GetWidth(), hb = GetHeight();
  if (w < 0) return;
  const double left = GetLeft(), top = GetTop(), right = GetRight(), bottom = GetBottom();
  const std::int32_t h = HeaderHeight();
  CanvasObject* header = GetHeader();
  CanvasObject* corner = GetHeaderCorner();
  if (header && corner) {
    // Stretches the table when the columns leave space: with a bar 500 wide, a corner of 16 and
    // columns of 418, the total becomes 484. The columns keep their widths, and the total is not
    // reduced when the bar gets narrower later.
    if (totalWidth_ < w - corner->GetWidth()) {
      totalWidth_ = Whole(w - corner->GetWidth());
      // Two sizes are kept in step: the drawing surface, which must be at least 1 wide, and the
      // object's size in the scene.
      header->Resize(std::max(totalWidth_, 1), header->GetSurfaceHeight());
      header->SceneObject::Resize(totalWidth_, header->GetHeight());
      header->NotifyChanged();
    }
    header->SetClipRect(Whole(left), Whole(top), Whole(right), Whole(top + h));
    PlaceTopLeft(*header, left, top);
    header->NotifyChanged();
    corner->MoveTo(right - corner->GetWidth() / 2, top + corner->GetHeight() / 2);
    corner->NotifyChanged();
  }
  if (CUserListBlock* block = GetBlock()) {
    PlaceBlock();
    CScrollBarCtrl* hbar = GetHorizontalBar();
    CScrollBarCtrl* vbar = GetVerticalBar();
    const double vw = vbar ? vbar->GetWidth() : 0, hh = hbar ? hbar->GetHeight() : 0;
    if (hbar) {
      // The horizontal bar ends where the vertical one begins, so the two leave the lower right
      // corner free for the corner canvas.
      const std::int32_t wh = Whole(w - vw);
      hbar->Resize(wh, hbar->GetHeight());
      hbar->MoveTo(left + wh / 2, bottom - hbar->GetHeight() / 2);
      hbar->NotifyChanged();
      // The page is the visible width and the range the block's full width. Passing the current
      // position keeps the user's place when the panel is resized.
      hbar->SetRange(hbar->GetPosition(), wh, block->GetWidth(), -1.0);
      hbar->NotifyPosition();
    }
    if (vbar) {
      // Header and horizontal bar are taken off the height: 300 - 20 - 16 leaves 264 for the
      // vertical bar, which starts directly below the header.
      const std::int32_t hv = Whole(hb - h - hh);
      vbar->Resize(vbar->GetWidth(), hv);
      vbar->MoveTo(right - vbar->GetWidth() / 2, top + h + hv / 2);
      vbar->NotifyChanged();
      vbar->SetRange(vbar->GetPosition(), hb - h - hh, block->GetHeight(), -1.0);
      vbar->NotifyPosition();
    }
  }
  if (CanvasObject* scrollCorner = GetScrollCorner()) {
    scrollCorner->MoveTo(right - scrollCorner->GetWidth() / 2, bottom - scrollCorner->GetHeight() / 2);
    scrollCorner->NotifyChanged();
  }
  // Drawing waits until the header has its final width. LayoutRows follows because it gives the
  // block the same totalWidth_, possibly just enlarged.
  DrawHeader();
  LayoutRows();
}

void CUserListBar::DrawHeader() {
  CanvasObject* header = GetHeader();
  if (!header) return;
  header->Clear();
  header->SetPenColor(host_ ? host_->GetPlayerViewHeaderColor() : 0, 1.0);
  header->SetFont(12, 400, "宋体");
  ImageInfo back, divide;
  GetImageInfo(&back, kHeaderImage, 0);
  GetImageInfo(&divide, kDivideImage, 0);
  if (back.desc) header->DrawImage(back, 0, 0, 0, 0, 0.0, 1.0);
  std::int32_t x = 0;
  for (const UserListColumn& column : columns_) {
    const char* title = column.title ? column.title : "";
    // The first title starts at 3 with no divider. Later ones get a divider at their left edge and
    // text 4 pixels after it: behind a first column of 138, the second title stands at 142.
    if (x > 0) {
      if (divide.desc) header->DrawImage(divide, x, 2, divide.width, divide.height, 0.0, 1.0);
      header->DrawText(x + 4, 3, title);
    } else {
      header->DrawText(3, 3, title);
    }
    x += column.width;
  }
  header->NotifyChanged();
  if (CanvasObject* corner = GetHeaderCorner()) {
    corner->Clear();
    // The header picture is stretched to the corner's width, so the heading strip continues above
    // the vertical scroll bar.
    if (back.desc) corner->DrawImage(back, 0, 0, corner->GetSurfaceWidth(), back.height, 0.0, 1.0);
    corner->NotifyChanged();
  }
  ImageInfo cornerImage;
  GetImageInfo(&cornerImage, kCornerImage, 0);
  CanvasObject* scrollCorner = GetScrollCorner();
  if (scrollCorner && cornerImage.desc && cornerImage.height > 0) {
    scrollCorner->Clear();
    scrollCorner->DrawImage(cornerImage, 0, 0, 0, 0, 0.0, 1.0);
    scrollCorner->NotifyChanged();
  }
}

// ---- rows ----------------------------------------------------------------------------------

std::int32_t CUserListBar::CountRows() const {
  std::int32_t n = 0;
  if (host_) {
    for (std::int32_t chair = 0; chair < kMaxChairs; ++chair) n += host_->GetPlayer(chair) ? 1 : 0;
    for (std::int32_t slot = 0; slot < kMaxLookers; ++slot) n += host_->GetLooker(slot) ? 1 : 0;
  }
  const std::int32_t least = (host_ ? host_->GetChairCount() : 0) + 3;
  // With 4 chairs, 2 players and 1 onlooker, 3 users are found but 4 + 3 = 7 rows are returned.
  return std::max(n, least);
}

void CUserListBar::LayoutRows() {
  CUserListBlock* block = GetBlock();
  if (!block) return;
  // Also drops the block's selection and hover, whose indices would otherwise point at different
  // users after the rebuild.
  block->ClearRows();
  std::vector<const UserInfo*> users;
  if (host_) {
    // In a random table room a player sees just his own row among the chairs, while someone
    // looking on sees all players. Onlookers are listed in either case.
    const bool onlyOwn = host_->IsRandomTableRoom() && !host_->IsLookOn();
    for (std::int32_t chair = 0; chair < kMaxChairs; ++chair) {
      const UserInfo* user = host_->GetPlayer(chair);
      if (user && (!onlyOwn || user->userId == host_->GetUserID())) users.push_back(user);
    }
    for (std::int32_t slot = 0; slot < kMaxLookers; ++slot)
      if (const UserInfo* user = host_->GetLooker(slot)) users.push_back(user);
  }
  const std::size_t least = static_cast<std::size_t>(std::max((host_ ? host_->GetChairCount() : 0) + 3, 0));
  while (users.size() < least) users.push_back(nullptr);
  for (std::size_t i = 0; i < users.size(); ++i) {
    UserListRow row;
    // The user is copied by value, so the host's pointers are needed only during this call. A null
    // entry leaves the row's user as constructed.
    if (users[i]) row.user = *users[i];
    // Alternates 1, 2, 1, 2 down the list; DrawRow picks the background stripe from it.
    row.shade = static_cast<std::int32_t>(i % 2) + 1;
    block->AddUser(row);
  }
  // The size comes before placing and drawing: PlaceBlock works from half the block's size, and
  // the canvas must be tall enough for each row drawn by DrawAll.
  block->SetBlockSize(totalWidth_, RowHeight() * block->RowCount());
  PlaceBlock();
  const std::int32_t h = HeaderHeight();
  if (CScrollBarCtrl* vbar = GetVerticalBar()) {
    const double hh = GetHorizontalBar() ? GetHorizontalBar()->GetHeight() : 0;
    // The row count may have changed, so the range is set anew from the block's height, with the
    // old position handed over.
    vbar->SetRange(vbar->GetPosition(), GetHeight() - h - hh, block->GetHeight(), -1.0);
    vbar->NotifyPosition();
  }
  if (CScrollBarCtrl* hbar = GetHorizontalBar()) {
    const double vw = GetVerticalBar() ? GetVerticalBar()->GetWidth() : 0;
    hbar->SetRange(hbar->GetPosition(), GetWidth() - vw, block->GetWidth(), -1.0);
    hbar->NotifyPosition();
  }
  block->DrawAll();
}

// ---- scrolling -----------------------------------------------------------------------------

void CUserListBar::Step(CScrollBarCtrl* bar, std::int32_t delta, double extent) {
  if (!bar) return;
  const std::int32_t p = StepScrollPosition(*bar, delta);
  // At the end of the travel the position does not change, and nothing is announced.
  if (p == bar->GetPosition()) return;
  bar->SetRange(p, bar->GetBarLength(), extent, -1.0);
  bar->NotifyPosition();
}

void CUserListBar::ScrollLeft() {
  if (const CUserListBlock* block = GetBlock()) Step(GetHorizontalBar(), -kHorizontalStep, block->GetWidth());
}
void CUserListBar::ScrollRight() {
  if (const CUserListBlock* block = GetBlock()) Step(GetHorizontalBar(), kHorizontalStep, block->GetWidth());
}
void CUserListBar::ScrollUp() {
  // One step is one row, so whole rows move past. Without the row picture the step is 0.
  if (const CUserListBlock* block = GetBlock()) Step(GetVerticalBar(), -RowHeight(), block->GetHeight());
}
void CUserListBar::ScrollDown() {
  if (const CUserListBlock* block = GetBlock()) Step(GetVerticalBar(), RowHeight(), block->GetHeight());
}

void CUserListBar::OnScrollPosition(const double* values, std::int32_t vertical) {
  CUserListBlock* block = GetBlock();
  if (!block || !values) return;
  const double position = values[0], range = values[2];
  if (!std::isfinite(position) || !std::isfinite(range)) return;
  if (vertical) {
    // The centre is the unscrolled top, less the position, plus half the range. With the rows'
    // area at 20, position 50 and range 300 it is 120, so the block's top lies at -30, 50 pixels
    // higher than at rest.
    block->MoveTo(block->GetX(), GetTop() + HeaderHeight() - position + range / 2);
  } else {
    const double x = GetLeft() - position + range / 2;
    block->MoveTo(x, block->GetY());
    // The header follows sideways only, keeping titles above their columns. Sharing one centre x
    // relies on header and block being equally wide.
    if (CanvasObject* header = GetHeader()) {
      header->MoveTo(x, header->GetY());
      header->NotifyChanged();
    }
  }
  block->NotifyChanged();
}

// ---- events --------------------------------------------------------------------------------

std::uint32_t CUserListBar::OnEvent(const EventRecord& record) {
  switch (record.type) {
    // Rebuilds the rows alone; the header is not redrawn, so a change of columns needs Layout.
    case kRefreshUsers: LayoutRows(); return 1;
    case kResetViewPermissions:
      // The event still goes on to the base class after the block has forgotten its permissions.
      if (CUserListBlock* block = GetBlock()) block->ClearViewPermissions();
      return ContentWidget::OnEvent(record);
    case EV_SCROLL_POSITION:
      OnScrollPosition(FromParam<const double>(record.param1), static_cast<std::int32_t>(record.param2));
      return 1;
    case EV_SCROLL_RIGHT: ScrollRight(); return 1;
    case EV_SCROLL_LEFT: ScrollLeft(); return 1;
    case EV_SCROLL_UP: ScrollUp(); return 1;
    case EV_SCROLL_DOWN: ScrollDown(); return 1;
    default: return ContentWidget::OnEvent(record);
  }
}
