/*
 * Builds a popup menu inside a creator widget and passes the list's calls on to it. Only the
 * menu's id is kept, and each call looks the menu up again through the creator. When the lookup
 * finds nothing, changes are ignored and queries give 0, an empty text or false. Build has to come
 * first, then AddItem; the other calls reach the items by index.
 */
#include "panels/user_menu.h"

#include "panels/popup_menu.h"

// The cast also gives null when the id belongs to an object of another type. The creator is held
// as a bare pointer, so it must outlive the use of this object.
CPopupMenu* CUserMenu::Menu() const {
  if (!creator_ || menuId_ == 0) return nullptr;
  return dynamic_cast<CPopupMenu*>(creator_->FindObjectById(menuId_));
}

ContentWidget* CUserMenu::Object() const { return Menu(); }

void CUserMenu::Build(Widget& creator, std::int32_t itemWidth, std::int32_t itemHeight, std::int32_t textSize,
                      std::uint32_t colour, double z) {
  creator_ = &creator;
  auto* menu = new CPopupMenu;
  creator.RegisterObject(menu);
  // After a failed first Build the id stays 0, so Menu() returns null and later calls have no
  // effect.
  if (!menu->IsRegistered()) {
    delete menu;  // never reached the object module
    return;
  }
  menuId_ = menu->GetId();
  menu->SetItemBox(itemWidth, itemHeight, textSize, colour);
  menu->SetZ(z);
  menu->Hide();
}

void CUserMenu::AddItem(const char* caption, const EventRecord& click, bool bold, bool separatorBelow) {
  if (CPopupMenu* menu = Menu()) {
    menu->AddItem(caption, &click, 0, 0, bold ? 1 : 0);
    if (separatorBelow) menu->AddSeparator();
    menu->Hide();  // laid out, not yet shown
  }
}

void CUserMenu::SetCaption(std::int32_t index, const char* caption) {
  if (CPopupMenu* menu = Menu())
    if (CPopupMenuItem* item = menu->GetItemAt(index)) item->SetCaption(caption);
}

void CUserMenu::SetIcon(std::int32_t index, const ImageInfo& icon) {
  if (CPopupMenu* menu = Menu())
    if (CPopupMenuItem* item = menu->GetItemAt(index)) item->SetIcon(icon);
}

void CUserMenu::Enable(std::int32_t index, bool enable) {
  if (CPopupMenu* menu = Menu())
    if (CPopupMenuItem* item = menu->GetItemAt(index)) item->EnableInput(enable ? 1 : 0);
}

void CUserMenu::Redraw(std::int32_t index) {
  if (CPopupMenu* menu = Menu())
    if (CPopupMenuItem* item = menu->GetItemAt(index)) {
      // The look is picked from the input state at this moment, so call Enable before Redraw.
      item->Draw(item->IsInputEnabled() ? TEXTBTN_NORMAL : TEXTBTN_DISABLED);
      item->NotifyChanged();
    }
}

void CUserMenu::ShowAt(double x, double y) {
  CPopupMenu* menu = Menu();
  if (!menu) return;
  // Moved while still hidden on a first showing, so it does not appear at its old place.
  menu->MoveTo(x, y);
  menu->Show();
  menu->NotifyChanged();
}

void CUserMenu::Hide() {
  if (CPopupMenu* menu = Menu()) {
    menu->Hide();
    menu->NotifyChanged();
  }
}

bool CUserMenu::IsShown() const {
  const CPopupMenu* menu = Menu();
  return menu && menu->IsShown();
}

double CUserMenu::GetWidth() const { return Menu() ? Menu()->GetWidth() : 0; }
double CUserMenu::GetHeight() const { return Menu() ? Menu()->GetHeight() : 0; }
std::int32_t CUserMenu::ItemCount() const { return Menu() ? Menu()->GetItemCount() : 0; }

std::string CUserMenu::Caption(std::int32_t index) const {
  const CPopupMenuItem* item = Menu() ? Menu()->GetItemAt(index) : nullptr;
  return item ? item->GetCaption() : std::string();
}

bool CUserMenu::IsEnabled(std::int32_t index) const {
  const CPopupMenuItem* item = Menu() ? Menu()->GetItemAt(index) : nullptr;
  return item && item->IsInputEnabled();
}

bool CUserMenu::ItemCentre(std::int32_t index, double& x, double& y) const {
  const CPopupMenuItem* item = Menu() ? Menu()->GetItemAt(index) : nullptr;
  // x and y are left untouched here, so the caller must test the result before using them.
  if (!item) return false;
  x = item->GetX();
  y = item->GetY();
  return true;
}
