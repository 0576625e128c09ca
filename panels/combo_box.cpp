/*
 * Assembles an edit, a drop button and a pop-up list into one control and keeps them working
 * together through events. The parts are held by id and looked up at each use, and the methods
 * test the result for null. OnCreated builds the frame, edit and button, and Layout places them;
 * the list is made only when the first item is added. The button and the list items send their
 * clicks to this box's id, where OnEvent opens or closes the list or copies the picked text into
 * the edit. Those clicks point into items_, so a text must outlive its list item.
 */
#include "panels/combo_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "panels/input_box.h"
#include "panels/input_edit.h"
#include "panels/panel_drawing.h"
#include "panels/safe_box_codes.h"

namespace {

constexpr const char* kDropImage = "btnQuickChat";

}  // namespace

// ---- drop list --------------------------------------------------------------------

void CComboDropList::RemoveItem(const char* text) {
  if (MenuListItem* item = text ? FindItemByName(text) : nullptr) {
    // Taken out of the list before it is destroyed, so the layout below no longer meets it.
    RemoveChild(item->GetId());
    DestroyObject(item, 0);
  }
  LayoutItems();
}

// ---- parts ---------------------------------------------------------------------------

CInputEdit* CComboBox::GetEdit() const {
  return editId_ ? dynamic_cast<CInputEdit*>(FindObjectById(editId_)) : nullptr;
}
Button* CComboBox::GetDropButton() const {
  return buttonId_ ? dynamic_cast<Button*>(FindObjectById(buttonId_)) : nullptr;
}
CComboDropList* CComboBox::GetDropList() const {
  return listId_ ? dynamic_cast<CComboDropList*>(FindObjectById(listId_)) : nullptr;
}
CanvasObject* CComboBox::GetBackground() const {
  return backgroundId_ ? dynamic_cast<CanvasObject*>(FindObjectById(backgroundId_)) : nullptr;
}

void CComboBox::OnCreated() {
  ImageInfo drop;
  GetImageInfo(&drop, kDropImage, 0);
  const FramedEditParts parts = BuildFramedEdit(*this, 20);
  // Without an edit no button is made either, and the part ids stay 0.
  if (!parts.edit) return;
  backgroundId_ = parts.background;
  editId_ = parts.edit;

  auto* button = new Button;
  RegisterObject(button);
  buttonId_ = button->GetId();
  const EventRecord click = MakeEvent(GetId(), COMBO_EV_DROP, 0, 0);
  button->Create(&drop, &click, 0, 4);
  button->SetSound(BTN_SOUND_ENTER, "SndTouchButton");
  button->SetSound(BTN_SOUND_PRESS, "SndHitButton");
  button->SetClickOnPress();
  button->SetZ(GetZ() + 0.2);
  AddChild(button, kControlPartLink);
  // Comes last because the button has had no position and has not been shown until now.
  Layout();
}

// ---- layout ----------------------------------------------------------------------------

void CComboBox::SetWidth(std::int32_t width) {
  width_ = width;
  Layout();
}

void CComboBox::Layout() {
  ImageInfo drop, frame;
  GetImageInfo(&drop, kDropImage, 0);
  GetImageInfo(&frame, kInputBoxImage, 0);
  const std::int32_t iw = frame.width, ih = frame.height, bw = drop.width;
  // The image's width is stored, so later layouts start from it instead of 0.
  if (width_ == 0) width_ = iw;
  const std::int32_t W = width_;
  // Without a frame image there is no height to lay out to, and the parts stay as they were.
  if (W <= 0 || ih <= 0) return;
  if (auto* content = dynamic_cast<CanvasObject*>(Content())) ResizeCanvas(*content, W, ih);
  CanvasObject* background = GetBackground();
  if (background) {
    ResizeCanvas(*background, W, ih);
    background->Clear();
    DrawHorizontalThreePart(*background, frame, W, ih);
    // MoveTo takes the centre, hence the half sizes added to the left and top edges.
    background->MoveTo(GetLeft() + W / 2, GetTop() + ih / 2);
    background->Show();
    background->NotifyChanged();
  }
  CInputEdit* edit = GetEdit();
  if (edit && background) {
    const std::int32_t editHeight = static_cast<std::int32_t>(edit->GetHeight());
    edit->SetSize(W - bw, editHeight);
    edit->SetBoxSize(W - bw, editHeight);
    // With W 120, bw 20 and the background centred at 100 (40 to 160), the edit is 100 wide and
    // centred at 93, so it spans 43 to 143: 3 pixels in from the frame's left edge.
    edit->MoveTo(background->GetX() - bw / 2 + 3, GetTop() + ih / 2);
    edit->Show();
  }
  if (Button* button = GetDropButton(); button && background) {
    // In the same example the button's centre is 160 - 10 + 1 = 151, so it spans 141 to 161. It
    // takes the edit's y to stay level with it.
    button->MoveTo(background->GetRight() - bw / 2 + 1, edit ? edit->GetY() : background->GetY());
    button->Show();
  }
  NotifyChanged();
}

// ---- text ------------------------------------------------------------------------------

void CComboBox::AppendText(const char* text) {
  CInputEdit* edit = GetEdit();
  if (!edit || !text) return;
  edit->AppendText(text);
  edit->Activate();
}

void CComboBox::Clear() {
  if (CInputEdit* edit = GetEdit()) edit->Clear();
}

void CComboBox::Activate() {
  if (CInputEdit* edit = GetEdit()) edit->Activate();
}

std::string CComboBox::GetText() const {
  CInputEdit* edit = GetEdit();
  if (!edit) return {};
  char* text = edit->GetText();
  std::string out = text ? text : "";
  // The edit hands over a buffer the caller must free, so the text is copied first; a null buffer
  // gives an empty string.
  std::free(text);
  return out;
}

void CComboBox::SetMaxLength(std::int32_t bytes) {
  if (CInputEdit* edit = GetEdit()) edit->SetMaxLength(bytes);
}

// ---- list ------------------------------------------------------------------------------

void CComboBox::AddItem(const char* text) {
  if (!text) return;
  CComboDropList* list = GetDropList();
  if (!list) {
    list = new CComboDropList;
    RegisterObject(list);
    listId_ = list->GetId();
    // The list takes its width here, once; Layout does not touch it, so the box's width should be
    // set before the first item is added.
    list->Create(width_ - 2, kItemHeight, kItemTextSize, kListKey);
    list->SetZ(kListDepth);
  }
  if (items_.size() >= kMaxItems) {
    // The list item goes before its string, because its click record points at that string's
    // characters.
    list->RemoveItem(items_.front().c_str());
    items_.pop_front();
  }
  items_.push_back(text);
  // Points at the stored copy, since the caller's text may be gone by the time of the click. The
  // list's id travels along so that the pick can close it.
  const EventRecord click = MakeEvent(GetId(), COMBO_EV_PICK, reinterpret_cast<EventParam>(items_.back().c_str()),
                                      static_cast<EventParam>(list->GetId()));
  list->AddItem(items_.back().c_str(), &click, kItemColour, 0);
}

void CComboBox::ToggleDropList() {
  CComboDropList* list = GetDropList();
  if (!list) return;
  if (list->IsShown()) {
    list->Hide();
    list->NotifyChanged();
    return;
  }
  list->SetFocus(list->GetId());
  // Worked out at each opening, so it follows a moved box or a grown list. With the button's right
  // edge at 160 and a list 118 wide, the centre is 101 and the list spans 42 to 160, right edges
  // aligned; its top touches the button's bottom.
  if (Button* button = GetDropButton())
    list->MoveTo(button->GetRight() - list->GetWidth() / 2, button->GetBottom() + list->GetHeight() / 2);
  list->Show();
  list->NotifyChanged();
}

std::uint32_t CComboBox::OnEvent(const EventRecord& record) {
  if (record.type == COMBO_EV_DROP) {
    ToggleDropList();
  } else if (record.type == COMBO_EV_PICK) {
    // AppendText adds to what is there, so the edit is emptied first to make the pick a
    // replacement.
    Clear();
    AppendText(reinterpret_cast<const char*>(record.param1));
    if (SceneObject* list = FindObjectById(static_cast<ObjectId>(record.param2))) {
      list->Hide();
      list->NotifyChanged();
    }
  }
  // Both combo events reach the base too, after they have been handled here.
  return ContentWidget::OnEvent(record);
}
