/*
 * Builds and lays out the bar under the side panel: a background with button slots, a text field
 * with its edit box, quick-chat and send buttons, a phrase list and a silver menu. Parts are kept
 * as object ids and looked up on each use, so each user tests for null. Chat clicks and submits
 * are addressed to the side panel, while the silver menu's events come back to OnEvent here.
 * Safe-box work is handed to a replaceable handler, and without one those calls do nothing.
 */
#include "panels/input_bar.h"

#include <cmath>
#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu_list.h"
#include "engine/widgets/rich_edit_box.h"
#include "panels/panel_events.h"
#include "panels/panel_host.h"
#include "panels/popup_menu.h"
#include "panels/safe_box_flows.h"
#include "panels/slice_drawing.h"

namespace {

constexpr const char* kBarImage = "SystemInputBar";
constexpr const char* kFieldImage = "InputBoxBkg";
constexpr const char* kQuickChatImage = "btnQuickChat";
constexpr const char* kSendImage = "btnSendChat";
// The canvases are created with this colour and use it as their colour key, and the edit box takes
// it as its background, so the three must stay the same.
constexpr std::uint32_t kKey = 0xFF00FF;
// Every part of the bar follows the bar's background this way. Not in size:
// a sized link would give each part the bar's own size.
constexpr std::uint32_t kPartLink = LINK_MOVE | LINK_Z | LINK_NOTIFY | LINK_ROTATE;
// Only the width at creation; Layout fits the box to the field afterwards.
constexpr std::int32_t kEditWidth = 168;
constexpr std::uint32_t kEditStyle = RTS_SINGLE_LINE | RTS_HISTORY;
constexpr std::uint32_t kEditTextColour = 0x414A28;
constexpr std::int32_t kFieldTop = 32;
constexpr std::int32_t kFirstButtonX = 20;
constexpr std::int32_t kButtonTop = 6;
constexpr std::int32_t kButtonGap = 10;
constexpr std::int32_t kSideGap = 10;
// Quick chat.
constexpr std::int32_t kPhraseWidth = 200;
constexpr std::int32_t kPhraseHeight = 20;
constexpr std::uint32_t kPhraseKey = 0x2E7412;
constexpr std::uint32_t kPhraseColour = 0xA40755;
// Silver menu.
constexpr std::uint32_t kMenuKey = 0xBEDCD2;
constexpr std::int32_t kMenuInset = 50;

// 500 gives "500 两". The longest 32-bit number takes 11 characters, so 32 bytes are enough.
std::string AmountCaption(std::int32_t amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%d 两", amount);
  return text;
}

}  // namespace

template <typename T>
T* CInputBar::Find(ObjectId id) const {
  // Id 0 means the part was not made. An object of another type also answers null.
  return id ? dynamic_cast<T*>(FindObjectById(id)) : nullptr;
}

RichEditBox* CInputBar::GetEdit() const { return Find<RichEditBox>(editId_); }
Button* CInputBar::GetQuickChatButton() const { return Find<Button>(quickChatButtonId_); }
Button* CInputBar::GetSendButton() const { return Find<Button>(sendButtonId_); }
CanvasObject* CInputBar::GetBackground() const { return Find<CanvasObject>(backgroundId_); }
CanvasObject* CInputBar::GetInputBackground() const { return Find<CanvasObject>(inputBackgroundId_); }
MenuList* CInputBar::GetQuickChatList() const { return Find<MenuList>(quickChatListId_); }
CPopupMenu* CInputBar::GetSilverMenu() const { return Find<CPopupMenu>(silverMenuId_); }
SceneObject* CInputBar::GetBarButton(std::size_t slot) const {
  return slot < kBarButtonSlots && barButtons_[slot] ? FindObjectById(barButtons_[slot]) : nullptr;
}

// The id is written into event records when parts are built and is not looked up again, so the
// panel should carry its name before the bar is created. Without a panel the id is 0.
ObjectId CInputBar::SubSystemId() const {
  SceneObject* panel = FindObjectByName(kSubSystemName);
  return panel ? panel->GetId() : 0;
}

// ---- building ----------------------------------------------------------------------------------

Button* CInputBar::MakeButton(const char* image, EventType click, bool onPress) {
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  const EventRecord record = MakeEvent(SubSystemId(), click, 0, 0);
  auto* button = new Button;
  RegisterObject(button);
  button->Create(&info, &record, onPress ? BTN_STYLE_CLICK_ON_PRESS : 0, 4);
  button->SetSound(BTN_SOUND_ENTER, "SndTouchButton");
  button->SetSound(BTN_SOUND_PRESS, "SndHitButton");
  button->Show();
  // The button is linked to the background, so the background must exist first; without one the
  // button is still made but does not follow the bar.
  if (CanvasObject* background = GetBackground()) background->AddChild(button, kPartLink);
  return button;
}

void CInputBar::OnCreated() {
  SetName("InputBar");
  ImageInfo bar, field;
  GetImageInfo(&bar, kBarImage, 0);
  GetImageInfo(&field, kFieldImage, 0);
  // A missing image may leave no usable size, so each side is at least 1 pixel; drawing is skipped
  // when there is no image.
  if (CanvasObject* background = CreateCanvas(std::max(bar.width, 1), std::max(bar.height, 1), kKey)) {
    background->SetColorKey(kKey);
    if (bar.desc) background->DrawImage(bar, 0, 0, 0, 0, 0.0, 1.0);
    background->Show();
    backgroundId_ = background->GetId();
    SetContent(background, LINK_CONTENT);
  }
  CanvasObject* background = GetBackground();
  if (CanvasObject* input = CreateCanvas(std::max(field.width, 1), std::max(field.height, 1), kKey)) {
    input->SetColorKey(kKey);
    if (field.desc) input->DrawImage(field, 0, 0, 0, 0, 0.0, 1.0);
    input->Show();
    // The parts are stacked in steps: field 0.1, edit box 0.2 and quick-chat button 0.3 above the
    // bar. The button lies over the field's right end, so it has to be on top.
    input->SetZ(GetZ() + 0.1);
    if (background) background->AddChild(input, kPartLink);
    inputBackgroundId_ = input->GetId();
  }
  auto* edit = new RichEditBox;
  RegisterObject(edit);
  editId_ = edit->GetId();
  edit->CreateEdit(kEditWidth, std::max(field.height - 4, 1), kEditStyle);
  edit->SetBackgroundColor(kKey);
  edit->SetTextColor(kEditTextColour);
  edit->SetZ(GetZ() + 0.2);
  edit->Show();
  edit->SetSubmitEvent(SubSystemId(), FMSG_CHAT_SUBMIT, 0);
  // The limit is counted in the chat text's bytes, not in characters on screen.
  edit->SetMaxLength(kChatTextBytes);
  if (background) background->AddChild(edit, kPartLink);
  Button* quick = MakeButton(kQuickChatImage, FMSG_QUICK_CHAT_CLICKED, true);
  quick->SetZ(GetZ() + 0.3);
  quickChatButtonId_ = quick->GetId();
  sendButtonId_ = MakeButton(kSendImage, FMSG_CHAT_SEND_CLICKED, false)->GetId();
  // Comes last because Layout finds the parts by the ids stored above.
  Layout();
}

// ---- layout ------------------------------------------------------------------------------------

bool CInputBar::AddBarButton(SceneObject* object) {
  if (!object) return false;
  for (ObjectId& slot : barButtons_) {
    // A slot whose object no longer exists counts as free and is taken over. When all slots hold
    // living objects the answer is false and nothing changes.
    if (slot != 0 && FindObjectById(slot)) continue;
    slot = object->GetId();
    Layout();
    return true;
  }
  return false;
}

// Can be run again at any time: it redraws the canvases for the present size and places each part
// from the bar's edges. Order matters, since the edit box and quick-chat button are placed from
// the field's new position.
void CInputBar::Layout() {
  const auto W = static_cast<std::int32_t>(GetWidth());
  const auto H = static_cast<std::int32_t>(GetHeight());
  const double left = GetLeft(), top = GetTop();
  double x = kFirstButtonX;
  for (std::size_t i = 0; i < kBarButtonSlots; ++i) {
    SceneObject* object = GetBarButton(i);
    if (!object) continue;
    object->MoveTo(left + x, top + kButtonTop + object->GetHeight() / 2);
    object->NotifyChanged();
    // Empty slots take no room. With objects 60 and 50 wide, x runs 20, 90, 150.
    x = std::trunc(x + object->GetWidth() + kButtonGap);
  }
  ImageInfo bar, field, quickImage, sendImage;
  GetImageInfo(&bar, kBarImage, 0);
  GetImageInfo(&field, kFieldImage, 0);
  GetImageInfo(&quickImage, kQuickChatImage, 0);
  GetImageInfo(&sendImage, kSendImage, 0);
  if (CanvasObject* background = GetBackground(); background && W > 0 && H > 0) {
    background->Resize(W, H);
    background->SetColorKey(kKey);
    background->Clear();
    // A picture narrower than the bar is stretched in three slices; one as wide or wider is drawn
    // as it is.
    if (bar.desc && bar.width < W)
      DrawThreeSlice(*background, bar, 0, 0, W, H);
    else if (bar.desc)
      background->DrawImage(bar, 0, 0, -1, -1, 0.0, 1.0);
    background->NotifyChanged();
  }
  // A bar 300 wide with a send image of 50 leaves 300 - 20 - 8 - 50 = 222 for the field.
  const std::int32_t fieldWidth = W - 2 * kSideGap - 8 - sendImage.width;
  CanvasObject* input = GetInputBackground();
  if (input && fieldWidth > 0 && field.height > 0) {
    input->Resize(fieldWidth, field.height);
    input->SetColorKey(kKey);
    // The qualified call runs the base class's SetSize and bypasses an override, as Resize has
    // already dealt with the canvas.
    input->SceneObject::SetSize(fieldWidth, field.height);
    input->Clear();
    if (fieldWidth > field.width)
      DrawThreeSlice(*input, field, 0, 0, fieldWidth, field.height);
    else
      DrawTwoEnds(*input, field, 0, 0, fieldWidth, field.height);
    input->MoveTo(left + kSideGap + fieldWidth / 2, top + kFieldTop + field.height / 2);
    input->NotifyChanged();
  }
  // Without a field the same centre is worked out from the bar's left edge, so the edit box still
  // gets a place.
  const double fieldCentreX = input ? input->GetX() : left + kSideGap + fieldWidth / 2;
  const double rowY = top + kFieldTop + field.height / 2;
  if (RichEditBox* edit = GetEdit()) {
    // For a field of 222 and a quick-chat image of 24 the edit box is 222 - 24 - 8 = 190 wide.
    const std::int32_t editWidth = fieldWidth - quickImage.width - 8;
    const auto editHeight = static_cast<std::int32_t>(edit->GetHeight());
    if (editWidth > 0 && editHeight > 0) {
      edit->SetSize(editWidth, editHeight);
      edit->ResizeBackground(editWidth, editHeight);
      edit->SetBoxSize(editWidth, editHeight);
    }
    // Moves the edit box left to clear the button. In that example its centre is 9 left of the
    // field's centre c, so it spans c - 104 to c + 86, and the button begins at c + 88.
    edit->MoveTo(fieldCentreX - quickImage.width / 2 + 3, rowY);
    edit->NotifyChanged();
  }
  const double inputRight = input ? input->GetRight() : left + kSideGap + fieldWidth;
  if (Button* quick = GetQuickChatButton()) {
    quick->MoveTo(inputRight - quick->GetWidth() / 2 + 1, rowY);
    quick->NotifyChanged();
  }
  if (Button* send = GetSendButton()) {
    send->MoveTo(GetRight() - send->GetWidth() / 2 - kSideGap, rowY);
    send->NotifyChanged();
  }
  // Told last, so that dialogs are centred on the bar's finished layout.
  if (safeBox_) safeBox_->OnBarLayout(*this);
}

// ---- chat input --------------------------------------------------------------------------------

void CInputBar::SetInputText(const char* text) {
  RichEditBox* edit = GetEdit();
  if (!edit || !text) return;
  // Adds to what is already typed and does not replace it.
  edit->AppendText(text);
  edit->Activate();
}

void CInputBar::ClearInput() {
  if (RichEditBox* edit = GetEdit()) edit->Clear();
}

void CInputBar::SubmitInput() {
  // Takes the Enter key's path, so the send button and the keyboard submit in the same way.
  if (RichEditBox* edit = GetEdit()) edit->OnEnterKey();
}

std::int32_t CInputBar::GetInputElementCount() const {
  RichEditBox* edit = GetEdit();
  return edit ? edit->GetElementCount() : 0;
}

// ---- quick chat --------------------------------------------------------------------------------

void CInputBar::AddQuickChatPhrase(const char* text) {
  if (!text) return;
  MenuList* list = GetQuickChatList();
  // The list is made with the first phrase; until then toggling it does nothing.
  if (!list) {
    list = new MenuList;
    RegisterObject(list);
    quickChatListId_ = list->GetId();
    list->Create(kPhraseWidth, kPhraseHeight, 12, kPhraseKey);
    list->SetTopMost();
    list->SetFocusable(1);
    list->SetZ(10000);
  }
  // The click record carries a raw pointer to this text. Each string has its own allocation, so
  // the pointer stays valid when the vector grows; strings held by value could move. Phrases must
  // therefore live as long as the list's records.
  phrases_.push_back(std::make_unique<std::string>(text));
  const EventRecord click = MakeEvent(SubSystemId(), FMSG_QUICK_CHAT_PICKED,
                                      reinterpret_cast<EventParam>(phrases_.back()->c_str()),
                                      static_cast<EventParam>(list->GetId()));
  list->AddItem(text, &click, kPhraseColour, 0);
}

std::vector<std::string> CInputBar::QuickChatPhrases() const {
  std::vector<std::string> out;
  for (const auto& phrase : phrases_) out.push_back(*phrase);
  return out;
}

void CInputBar::ToggleQuickChatList() {
  MenuList* list = GetQuickChatList();
  if (!list) return;
  if (list->IsShown()) {
    list->Hide();
    list->NotifyChanged();
    return;
  }
  SetFocus(list->GetContentOrSelf()->GetId());
  // The list sits on top of the button with right edges level. For a button with right 280 and top
  // 500, a list of 200 by 60 is centred at 180, 470 and ends at exactly 280 and 500.
  if (Button* quick = GetQuickChatButton())
    list->MoveTo(quick->GetRight() - list->GetWidth() / 2, quick->GetTop() - list->GetHeight() / 2);
  list->Show();
  list->NotifyChanged();
}

// ---- silver menu -------------------------------------------------------------------------------

void CInputBar::BuildSilverMenu(std::int32_t itemWidth, std::int32_t itemHeight) {
  // Built once; later changes of the amounts go through UpdateSilverMenuTexts.
  if (GetSilverMenu()) return;
  auto* menu = new CPopupMenu;
  RegisterObject(menu);
  silverMenuId_ = menu->GetId();
  menu->SetItemBox(itemWidth + 2, itemHeight, 12, kMenuKey);
  menu->SetFocusable(1);
  menu->SetZ(GetZ() + 100);
  for (std::size_t i = 0; i < kPresetCount; ++i) {
    // The record carries the preset's index, not its amount, so a changed amount takes effect
    // without new records.
    const EventRecord click = MakeEvent(GetId(), INPUTBAR_QUICK_AMOUNT, static_cast<EventParam>(i), 0);
    menu->AddItem(AmountCaption(presets_[i]).c_str(), &click, 0, 0, 0);
    menu->AddSeparator();
  }
  const EventRecord setDeposit = MakeEvent(GetId(), INPUTBAR_SET_DEPOSIT, 0, 0);
  menu->AddItem("快速设银", &setDeposit, 0, 0, 0);
  menu->AddSeparator();
  const EventRecord openSafeBox = MakeEvent(GetId(), INPUTBAR_OPEN_SAFE_BOX, 0, 0);
  menu->AddItem("保 险 箱", &openSafeBox, 0, 0, 0);
  menu->SetBorderColor(0xA503C);
  menu->SetItemBackColors(0xBEDCD2, 0x55C8E1, 0x6000);
  menu->CentreCaptions();
  menu->SetItemSeparatorColors(0xAFC8BE, 0xC8E6DC);
  menu->SetItemSeparatorInset(1);
  menu->Subscribe(EV_FOCUS_LOST, MakeEvent(GetId(), INPUTBAR_MENU_FOCUS_LOST, 0, 0));
  const char* icons[] = {"快速设银图标", "保险箱图标"};
  // These two items are addressed directly after the presets, so an item inserted between them
  // would shift the icons.
  for (std::int32_t k = 0; k < 2; ++k) {
    CPopupMenuItem* item = menu->GetItemAt(static_cast<std::int32_t>(kPresetCount) + k);
    if (!item) continue;
    ImageInfo icon;
    GetImageInfo(&icon, icons[k], 0);
    item->SetIcon(icon);
    item->Draw(TEXTBTN_NORMAL);
  }
}

void CInputBar::SetPresetAmount(std::size_t i, std::int32_t amount) {
  // Changes only the stored amount; the menu shows it after UpdateSilverMenuTexts. An index out of
  // range is ignored.
  if (i < kPresetCount) presets_[i] = amount;
}

void CInputBar::UpdateSilverMenuTexts() {
  CPopupMenu* menu = GetSilverMenu();
  if (!menu) return;
  for (std::size_t i = 0; i < kPresetCount; ++i)
    if (CPopupMenuItem* item = menu->GetItemAt(static_cast<std::int32_t>(i)))
      item->SetCaption(AmountCaption(presets_[i]).c_str());
  // New captions can differ in width, so they are centred again.
  menu->CentreCaptions();
  // Without permission only the preset items stop taking input; the two entries below them are
  // left as they are.
  if (safeBoxPermitted_) return;
  for (std::size_t i = 0; i < kPresetCount; ++i) {
    CPopupMenuItem* item = menu->GetItemAt(static_cast<std::int32_t>(i));
    if (!item) continue;
    item->SetBold(1);
    item->Draw(TEXTBTN_NORMAL);
    item->EnableInput(0);
  }
}

void CInputBar::ToggleSilverMenu(std::int32_t show) {
  CPopupMenu* menu = GetSilverMenu();
  if (!menu) return;
  // Hides the menu without touching the safe-box button's pushed state.
  if (show == 0) {
    menu->Hide();
    menu->NotifyChanged();
    return;
  }
  auto* button = dynamic_cast<Button*>(FindObjectByName(kSafeBoxButtonName));
  // The button's pushed state, not the menu's visibility, tells whether this call closes or opens.
  // It is released before the focus is dropped.
  if (button && button->IsPushed()) {
    button->SetPushed(0);
    SetFocus(0);
    menu->Hide();
    menu->NotifyChanged();
    return;
  }
  if (button) button->SetPushed(1);
  SetFocus(menu->GetContentOrSelf()->GetId());
  if (host_) {
    const port::Rect area = host_->GetSubSystemScreenRect();
    ImageInfo bar;
    GetImageInfo(&bar, kBarImage, 0);
    // The menu stands on the bar, its right edge 50 inside the panel's. With right 1000, bottom
    // 700, a bar image 60 high and a menu of 120 by 200, the centre is 890, 540, so the edges lie
    // at 950 and 640.
    menu->MoveTo(std::trunc(area.right - menu->GetWidth() / 2 - kMenuInset),
                 std::trunc(area.bottom - bar.height - menu->GetHeight() / 2));
  }
  menu->Show();
  menu->NotifyChanged();
}

// ---- safe-box operations -----------------------------------------------------------------------

namespace {

// The bar's own safe box: the flows, registered with the bar.
class OwnedSafeBoxFlows : public CInputBarSafeBox {
 public:
  // The flows keep working with this one bar, which is why the overrides ignore the bar they are
  // given.
  OwnedSafeBoxFlows(CInputBar& bar, SafeBoxHost& host) : flows(bar, host) {}
  void OpenSafeBox(CInputBar&) override { flows.OpenSafeBox(); }
  void ShowSetDepositDlg(CInputBar&) override { flows.ShowSetDepositDlg(); }
  void AskProtectionPassword(CInputBar&, std::int32_t show, std::int32_t challenge, std::int32_t mode) override {
    flows.AskProtectionPassword(show, challenge, mode);
  }
  void TakeSilver(CInputBar&, std::int32_t amount, std::int32_t answer) override { flows.TakeSilver(amount, answer); }
  std::int32_t GetKeypadAnswer(const CInputBar&) override { return flows.GetKeypadAnswer(); }
  void LoadQuickSilverAmounts(CInputBar& bar) override {
    flows.LoadQuickSilverAmounts();
    const PresetAmounts& presets = flows.GetPresets();
    // The flows hold their own amounts, so they are copied into the bar, whose menu and clicks
    // read only its copy. Captions are not redrawn here.
    for (std::size_t i = 0; i < presets.size(); ++i) bar.SetPresetAmount(i, presets[i]);
  }
  void QuickSetSilver(CInputBar&, std::int32_t target) override { flows.QuickSetSilver(target); }
  void OnBarLayout(CInputBar&) override { flows.RecentreDialogs(); }

  CSafeBoxFlows flows;
};

}  // namespace

CInputBar::CInputBar() = default;
CInputBar::~CInputBar() = default;

// The given handler is borrowed and must outlive its use by the bar. Flows made earlier by
// UseSafeBoxFlows are destroyed, and GetSafeBoxFlows answers null from then on.
void CInputBar::SetSafeBox(CInputBarSafeBox* safeBox) {
  safeBox_ = safeBox;
  ownedSafeBox_.reset();
  flows_ = nullptr;
}

void CInputBar::UseSafeBoxFlows(SafeBoxHost& host) {
  auto owned = std::make_unique<OwnedSafeBoxFlows>(*this, host);
  // Both raw pointers are taken before the move. Moving the unique_ptr leaves the object where it
  // is, so they stay valid until the owner is replaced or reset.
  flows_ = &owned->flows;
  safeBox_ = owned.get();
  ownedSafeBox_ = std::move(owned);
}

CSafeBoxFlows* CInputBar::GetSafeBoxFlows() const { return flows_; }

void CInputBar::OpenSafeBox() {
  if (safeBox_) safeBox_->OpenSafeBox(*this);
}
void CInputBar::ShowSetDepositDlg() {
  if (safeBox_) safeBox_->ShowSetDepositDlg(*this);
}
void CInputBar::AskProtectionPassword(std::int32_t show, std::int32_t challenge, std::int32_t mode) {
  if (safeBox_) safeBox_->AskProtectionPassword(*this, show, challenge, mode);
}
void CInputBar::TakeSilver(std::int32_t amount, std::int32_t answer) {
  if (safeBox_) safeBox_->TakeSilver(*this, amount, answer);
}
// Answers 0 when no handler is set.
std::int32_t CInputBar::GetKeypadAnswer() const { return safeBox_ ? safeBox_->GetKeypadAnswer(*this) : 0; }
void CInputBar::LoadQuickSilverAmounts() {
  if (safeBox_) safeBox_->LoadQuickSilverAmounts(*this);
}
void CInputBar::QuickSetSilver(std::int32_t target) {
  if (safeBox_) safeBox_->QuickSetSilver(*this, target);
}

// ---- events ------------------------------------------------------------------------------------

std::uint32_t CInputBar::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case INPUTBAR_OPEN_SAFE_BOX:
      OpenSafeBox();
      ToggleSilverMenu(0);
      return 1;
    case INPUTBAR_SET_DEPOSIT:
      ShowSetDepositDlg();
      ToggleSilverMenu(0);
      return 1;
    case INPUTBAR_QUICK_AMOUNT:
      // An index beyond the presets sets nothing, but the menu still closes.
      if (record.param1 < kPresetCount) QuickSetSilver(presets_[static_cast<std::size_t>(record.param1)]);
      ToggleSilverMenu(0);
      return 1;
    case INPUTBAR_QUICK_SET:
      // Here param1 is the target amount itself, not a preset index.
      QuickSetSilver(static_cast<std::int32_t>(record.param1));
      return 1;
    case INPUTBAR_KEYPAD_DONE:
      // The answer is read from the handler now, since the event does not carry it.
      TakeSilver(0, GetKeypadAnswer());
      return 1;
    case INPUTBAR_MENU_FOCUS_LOST: {
      auto* button = dynamic_cast<Button*>(FindObjectByName(kSafeBoxButtonName));
      const auto* state = reinterpret_cast<const InputState*>(record.param2);
      // Losing the focus to a click elsewhere releases the button. A click on the button itself
      // leaves it pushed, so the toggle that follows sees an open menu and closes it; released
      // here, it would open the menu again. Without an input state the button is released.
      if (button && !(state && button->HitTest(state->x, state->y))) button->SetPushed(0);
      return 1;
    }
    default:
      return ContentWidget::OnEvent(record);
  }
}
