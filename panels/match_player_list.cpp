/*
 * Draws the match ranking as clickable rows and runs the menu that acts on one of them. Each row
 * subscribes its canvas's mouse events to the list and passes its own id in param1, so the list's
 * OnEvent learns which row was hit. The list keeps selected_ as the one piece of state its
 * commands share: a click sets it first, and the popup, the details request, the call and the name
 * copy then read it. Rows, popup and menu item are held by id and looked up at each use, so a
 * missing object shows up as null.
 */
#include "panels/match_player_list.h"

#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/widgets/menu_list.h"
#include "panels/list_host.h"
#include "port/clipboard.h"

namespace {

constexpr std::uint32_t kKey = 0xFF00FF;
constexpr std::uint32_t kMenuKey = 0xFFFFFF;
constexpr std::uint32_t kMenuBorder = 0xE7BFC8;

}  // namespace

// ---- row -----------------------------------------------------------------------------------

CanvasObject* CMatchListBlock::Canvas() const {
  return canvasId_ ? dynamic_cast<CanvasObject*>(FindObjectById(canvasId_)) : nullptr;
}

// The row needs its object id before this runs, because the id is baked into the subscriptions.
// Without a canvas it returns early and the record stays empty. canvasId_ must be set before Draw,
// which finds the canvas through it.
void CMatchListBlock::Setup(ObjectId list, std::int32_t width, std::int32_t height, const MatchRankRecord& record,
                            std::int32_t style) {
  CanvasObject* canvas = CreateCanvas(std::max(width, 1), std::max(height, 1), kKey);
  if (!canvas) return;
  canvasId_ = canvas->GetId();
  canvas->SetPenColor(0, 1.0);
  SetContent(canvas, LINK_CONTENT);
  const EventParam row = GetId();
  canvas->SubscribeTo(EV_LBUTTON_DOWN, list, CMatchPlayerList::kRowLeft, row, 0);
  canvas->SubscribeTo(EV_RBUTTON_DOWN, list, CMatchPlayerList::kRowRight, row, 0);
  canvas->SubscribeTo(EV_MOUSE_ENTER, list, CMatchPlayerList::kRowEnter, row, 0);
  canvas->SubscribeTo(EV_MOUSE_LEAVE, list, CMatchPlayerList::kRowLeave, row, 0);
  record_ = record;
  // A name that fills all 32 bytes has no terminator, so the last byte is given up and at most 31
  // remain; GetUserName and Draw rely on this.
  record_.userName[sizeof record_.userName - 1] = '\0';
  style_ = style;
  Draw();
}

void CMatchListBlock::Draw() {
  CanvasObject* canvas = Canvas();
  if (!canvas) return;
  canvas->Clear();
  ImageInfo back;
  // Image 0 is the highlighted background and styles 1 to 4 use the image of their own number.
  // Style 5, the first row, borrows image 1 and stands out by its bold 700 weight instead.
  GetImageInfo(&back, kImage, highlight_ ? 0 : style_ == 5 ? 1 : style_);
  if (back.desc) canvas->DrawImage(back, 0, 0, back.width, back.height, 0.0, 1.0);
  canvas->SetPenColor(highlight_ ? 0x407382 : 0x415928, 1.0);
  canvas->SetFont(12, style_ == 5 ? 700 : 400, "宋体");
  // The columns are centred at 1/8, 1/2 and 7/8 of the surface: a 200 pixel row puts them at 25,
  // 100 and 175.
  const std::int32_t w = canvas->GetSurfaceWidth(), y = canvas->GetSurfaceHeight() / 2;
  char text[32];
  std::snprintf(text, sizeof text, "%d", record_.rank);
  canvas->DrawTextCentered(w / 8, y, text);
  canvas->DrawTextCentered(w / 2, y, record_.userName);
  // A player who is out still gets the score shown when the status is -4.
  if (record_.out && record_.status != MATCH_STATUS_4)
    canvas->DrawTextCentered(7 * w / 8, y, "出局");
  else {
    std::snprintf(text, sizeof text, "%d", record_.score);
    canvas->DrawTextCentered(7 * w / 8, y, text);
  }
  canvas->NotifyChanged();
}

void CMatchListBlock::SetHighlight(bool on) {
  highlight_ = on;
  Draw();
}

std::uint32_t CMatchListBlock::OnEvent(const EventRecord& record) {
  if (record.type != kRichTextFitRequest) return RichTextObject::OnEvent(record);
  CanvasObject* canvas = Canvas();
  const auto width = static_cast<std::int32_t>(record.param1);
  if (canvas && width > 0 && width <= 65535) {
    // The drawing surface and the object's size in the scene are set separately; the qualified
    // call bypasses the canvas's own Resize. The columns depend on the surface width, so the row
    // is redrawn afterwards.
    canvas->Resize(width, canvas->GetSurfaceHeight());
    canvas->SceneObject::Resize(width, canvas->GetHeight());
    Draw();
  }
  return 1;
}

// ---- list: building, selection and menu ----------------------------------------------------

CMatchListBlock* CMatchPlayerList::RowById(EventParam id) const {
  // The id arrives as an event parameter, so zero, an unknown id and an object that is not a row
  // all give null.
  return id ? dynamic_cast<CMatchListBlock*>(FindObjectById(static_cast<ObjectId>(id))) : nullptr;
}

CMatchListBlock* CMatchPlayerList::GetSelected() const { return RowById(selected_); }

CanvasObject* CMatchPlayerList::GetPopup() const {
  return popupId_ ? dynamic_cast<CanvasObject*>(FindObjectById(popupId_)) : nullptr;
}

void CMatchPlayerList::Clear() {
  RichTextBox::Clear();
  // The rows are gone, so a kept id would name a row that no longer belongs to the list.
  selected_ = 0;
}

void CMatchPlayerList::SetDefaultFont() {
  SetTextColor(0);
  const RichTextStyle& style = CurrentStyle();
  // The std::string makes this compare the characters of the face name, not addresses.
  if (style.fontSize != 12 || std::string(style.faceName) != "宋体" || style.styleBits != 0) {
    SetFontSize(12);
    AddFontName("宋体");
  }
}

void CMatchPlayerList::CreatePopupMenu() {
  // The size is three 100 x 30 items plus a one pixel border on each side: 102 by 3 * 30 + 2 = 92.
  CanvasObject* canvas = CreateCanvas(102, 92, kMenuKey);
  if (!canvas) return;
  popupId_ = canvas->GetId();
  canvas->SetClearColor(kMenuKey);
  canvas->Clear();
  canvas->DrawBorder(kMenuBorder, 1);
  canvas->SetZ(GetZ() + 100);
  canvas->Hide();
  struct Item {
    const char* caption;
    EventType command;
  };
  const Item items[] = {{"查看详细", kDetails}, {"呼叫玩家", kCallPlayer}, {"复制玩家名", kCopyName}};
  // Items are placed by their centre: 1 for the border and 15 for half an item give 16, then 46
  // and 76.
  double y = canvas->GetTop() + 16;
  for (const Item& entry : items) {
    auto* item = new MenuListItem;
    RegisterObject(item);
    if (!item->IsRegistered()) {
      delete item;  // never reached the object module
      // y is not advanced here, so the next item takes the place of the failed one.
      continue;
    }
    item->SetTextSize(12);
    // The click is addressed to the list, so the commands arrive in its OnEvent.
    const EventRecord click = MakeEvent(GetId(), entry.command, 0, 0);
    item->Create(entry.caption, 100, 30, 12, kMenuKey, 0, &click);
    item->SetTextColor(0);
    item->MoveTo(canvas->GetX(), y);
    item->SetZ(canvas->GetZ() + 0.001);
    canvas->AddChild(item, LINK_CONTENT);
    if (entry.command == kCallPlayer) {
      item->SetName(kCallItemName);
      // Kept because ShowPopup switches this item on and off for each selected row.
      callItemId_ = item->GetId();
    }
    y += 30;
  }
  canvas->NotifyChanged();
  selected_ = 0;
}

void CMatchPlayerList::SelectBlock(ObjectId row) {
  // Choosing the selected row again neither redraws nor plays the sound.
  if (row == selected_) return;
  // The old row must be found before selected_ changes, since GetSelected reads it.
  if (CMatchListBlock* old = GetSelected()) old->SetHighlight(false);
  selected_ = row;
  if (CMatchListBlock* now = GetSelected()) now->SetHighlight(true);
  PlaySound("SndSelectBlock", 1, nullptr);
}

void CMatchPlayerList::ShowPopup(bool show) {
  CanvasObject* canvas = GetPopup();
  if (!canvas) return;
  if (!show) {
    canvas->Hide();
    canvas->NotifyChanged();
    return;
  }
  // The selection must already be made, as it sets the menu's height on screen and the call item's
  // state. The menu's right edge lands 20 pixels inside the text area: with right = 300 and a
  // width of 102 the centre is 229 and the edge 280.
  const CMatchListBlock* row = GetSelected();
  // The list's right edge is its text area's (the box's own size is its first one).
  canvas->MoveTo(GetTextClipRect().right - canvas->GetWidth() / 2 - 20, row ? row->GetY() : GetY());
  canvas->Show();
  canvas->NotifyChanged();
  if (auto* item = dynamic_cast<MenuListItem*>(FindObjectById(callItemId_))) {
    // Only a player with a chair can be called; -1 means none.
    const bool seated = row && host_ && host_->GetUserChairNO(row->GetUserID()) != -1;
    item->EnableInput(seated ? 1 : 0);
  }
}

// ---- list: commands ------------------------------------------------------------------------

void CMatchPlayerList::AskDetails() {
  if (const CMatchListBlock* row = GetSelected(); row && host_) host_->GetUserDetail(row->GetUserID());
}

void CMatchPlayerList::CopyName() {
  const CMatchListBlock* row = GetSelected();
  if (row) port::SetClipboardText(row->GetUserName());  // nothing copied when the clipboard refuses
}

void CMatchPlayerList::CallPlayer() {
  const CMatchListBlock* row = GetSelected();
  if (!row || !host_) {
    ShowPopup(false);
    return;
  }
  const std::int32_t u = row->GetUserID();
  const std::int32_t chair = host_->GetUserChairNO(u);
  if (chair == -1 || host_->IsRandomTableRoom()) return;  // the menu stays open
  host_->CallPlayer(u);
  // The notice is run locally with this client as the caller; the fields follow the order of
  // CallPlayerRecord, caller first, then the called player and chair.
  const CallPlayerRecord record{host_->GetUserID(), host_->GetRoomID(), host_->GetTableNO(), host_->GetChairNO(),
                                u, chair, {0, 0, 0, 0}};
  host_->OnCallPlayer(record);
  ShowPopup(false);
}

// ---- list: events --------------------------------------------------------------------------

std::uint32_t CMatchPlayerList::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case kRowLeft:
      // Selecting comes first because AskDetails takes the user from the selection.
      SelectBlock(static_cast<ObjectId>(record.param1));
      ShowPopup(false);
      AskDetails();
      return 1;
    case kRowRight:
      SelectBlock(static_cast<ObjectId>(record.param1));
      ShowPopup(true);
      return 1;
    case kCopyName:
      CopyName();
      ShowPopup(false);
      return 1;
    case kCloseMenu:
      ShowPopup(false);
      return 1;
    case kDetails:
      ShowPopup(false);
      AskDetails();
      return 1;
    case kCallPlayer:
      // CallPlayer decides itself whether the menu closes, so nothing is hidden here.
      CallPlayer();
      return 1;
    case kRowEnter:
    case kRowLeave:
      // Hovering changes the highlight only and leaves selected_ alone.
      if (CMatchListBlock* row = RowById(record.param1)) row->SetHighlight(record.type == kRowEnter);
      return 1;
    default:
      return RichTextBox::OnEvent(record);
  }
}
