// CPopupMenu: the framework's popup menu, a framed column of text items on
// the engine's menu list (it shares the list's item box, layout, look-ups
// and hiding on focus loss). Each CPopupMenuItem draws its own look: a
// background per state, the caption at its text indent, an optional icon
// in the indent column and an optional etched separator at its bottom.
//
// Users open a menu by placing it, showing it and giving it the keyboard
// focus; an item's click sends its record; the menu hides itself when the
// focus goes elsewhere.
#pragma once

#include <cstdint>

#include "engine/core/image_desc.h"
#include "engine/widgets/menu_list.h"

class CPopupMenuItem : public MenuListItem {
 public:
  static constexpr std::int32_t kMaxIconSize = 24;

  CPopupMenuItem() = default;
  ~CPopupMenuItem() override = default;

  // States 0 normal, 1 hover, 2 pressed, 3 disabled; then the separator and
  // the icon in every state.
  void Draw(std::int32_t state) override;
  // Stores the colour, sets the pen and redraws state 0.
  void SetTextColor(std::uint32_t colour) override;

  // Drawn while the image's height is above 0.
  virtual void SetIcon(const ImageInfo& image);
  // Stores the flag and redraws state 0.
  virtual void SetSeparator(std::int32_t flag);
  // Only x > 0 is taken; answers the indent in force.
  virtual std::int32_t SetTextIndent(std::int32_t x);
  virtual void SetBold(std::int32_t flag) { bold_ = flag; }
  virtual void SetBackColors(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed);
  virtual void SetSeparatorColors(std::uint32_t upper, std::uint32_t lower);
  virtual void SetSeparatorInset(std::int32_t inset) { separatorInset_ = inset; }
  // The icon's side: its height up to 24, or 24 without an icon.
  virtual std::int32_t GetIconSize() const;

  std::int32_t GetTextIndent() const { return textIndent_; }
  std::int32_t IsBold() const { return bold_; }
  std::int32_t HasSeparator() const { return separator_; }
  std::uint32_t GetTextColor() const { return textColour_; }

 private:
  void DrawCaption(CanvasObject& canvas);

  std::int32_t separatorInset_ = 4;
  std::uint32_t textColour_ = 0;
  std::uint32_t normalBack_ = 0xF0F0F0;
  std::uint32_t hoverBack_ = 0xCBDADC;
  std::uint32_t pressedBack_ = 0;  // 0: the pressed look inverts the canvas
  std::uint32_t separatorUpper_ = 0xA0A0A0;
  std::uint32_t separatorLower_ = 0xFFFFFF;
  std::int32_t separator_ = 0;
  ImageInfo icon_;
  std::int32_t textIndent_ = 40;
  std::int32_t bold_ = 0;
};

class CPopupMenu : public MenuList {
 public:
  static constexpr std::uint32_t kItemKeyColour = 0xFFFFFF;

  CPopupMenu() = default;
  ~CPopupMenu() override = default;

  // Called once before any item is added: the item box (the menu list's),
  // focusable, hidden on focus loss, top-most.
  virtual void SetItemBox(std::int32_t itemWidth, std::int32_t itemHeight, std::int32_t textSize,
                          std::uint32_t keyColour);
  // The list's four-argument form adds an item that is not bold.
  using MenuList::AddItem;
  // A new item sending `click` (none: nothing), appended and laid out.
  // `reserved` is not read.
  virtual CPopupMenuItem* AddItem(const char* caption, const EventRecord* click, std::uint32_t textColour,
                                  std::uint32_t reserved, std::int32_t bold);
  // The last item gets a separator; 0 when there is no item.
  virtual std::int32_t AddSeparator();
  virtual void EnableItemByEvent(ObjectId target, EventType type, std::int32_t enable);
  CPopupMenuItem* GetItemAt(std::int32_t index) const override;
  virtual CPopupMenuItem* FindItemByCaption(const char* text) const;
  // Each applies to every item, which is then redrawn in state 0.
  virtual void SetItemBackColors(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed);
  virtual void SetItemSeparatorColors(std::uint32_t upper, std::uint32_t lower);
  virtual void SetItemSeparatorInset(std::int32_t inset);
  // A 1-pixel border of the colour around the menu's canvas.
  virtual void SetBorderColor(std::uint32_t colour);
  // Each caption centred by its byte length; a caption wider than the item
  // keeps its indent.
  virtual void CentreCaptions();

 protected:
  MenuListItem* MakeItem() override;

 private:
  template <typename F>
  void ForEachItem(F&& apply);

  std::int32_t nextBold_ = 0;
};
