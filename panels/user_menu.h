// CUserMenu: the user list's popup menu (a CPopupMenu), seen through what
// the list does with it: items added once with their click records, bold
// captions and separators, then captions, icons and enabling changed
// before each showing. The menu hides itself when it loses the focus.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event_record.h"
#include "engine/core/image_desc.h"

class ContentWidget;
class CPopupMenu;
class SceneObject;
class Widget;

class CUserMenu {
 public:
  // Registers the menu with the creator; items of itemWidth x itemHeight,
  // captions of textSize, the menu at depth z.
  void Build(Widget& creator, std::int32_t itemWidth, std::int32_t itemHeight, std::int32_t textSize,
             std::uint32_t colour, double z);
  void AddItem(const char* caption, const EventRecord& click, bool bold, bool separatorBelow);

  void SetCaption(std::int32_t index, const char* caption);
  void SetIcon(std::int32_t index, const ImageInfo& icon);
  void Enable(std::int32_t index, bool enable);
  // Redraws the item in its normal state.
  void Redraw(std::int32_t index);

  // Centred on (x, y), shown; or hidden.
  void ShowAt(double x, double y);
  void Hide();
  bool IsShown() const;
  double GetWidth() const;
  double GetHeight() const;
  // The menu's scene object, or none before Build.
  ContentWidget* Object() const;

  // ---- for the list's tests ----
  std::int32_t ItemCount() const;
  std::string Caption(std::int32_t index) const;
  bool IsEnabled(std::int32_t index) const;
  // The item's centre, for clicking it.
  bool ItemCentre(std::int32_t index, double& x, double& y) const;

 private:
  CPopupMenu* Menu() const;

  Widget* creator_ = nullptr;
  ObjectId menuId_ = 0;
};
