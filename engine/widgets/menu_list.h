// MenuList: a framed, top-most box that stacks text items top-down and hides
// itself when it loses the keyboard focus. Each item is a MenuListItem, a
// text button with the list's own look, sending the click record its
// creator gave it. Combo boxes build their drop-down lists on it.
//
// The list keeps its items by id in the order they were added; an item that
// was destroyed on its own is left out of every later walk.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/widgets/content_widget.h"
#include "engine/widgets/text_button.h"

class CanvasObject;

class MenuListItem : public TextButton {
 public:
  MenuListItem() = default;
  ~MenuListItem() override = default;

  // State 0 normal, 1 hover (bold, tinted, framed), 2 pressed (what is shown
  // inverted), 3 disabled (faded); any other state draws nothing.
  void Draw(std::int32_t state) override;

  // The text size the caption is drawn at; set before the button is created.
  void SetTextSize(std::int32_t size) { textSize_ = size; }
  std::int32_t GetTextSize() const { return textSize_; }

 private:
  // Clears the canvas and draws the caption centred in the given weight.
  void DrawCaption(CanvasObject& canvas, std::int32_t weight) const;

  std::int32_t textSize_ = 12;
};

class MenuList : public ContentWidget {
 public:
  static constexpr std::int32_t kDefaultTextSize = 12;
  static constexpr std::int32_t kDefaultMargin = 2;

  MenuList() = default;
  // Destroys the items that are still alive.
  ~MenuList() override;

  // Keeps the sizes; an itemWidth x itemHeight canvas keyed with keyColour
  // becomes the content; the list becomes focusable, hides itself when it
  // loses the focus, and is made top-most.
  virtual void Create(std::int32_t itemWidth, std::int32_t itemHeight, std::int32_t textSize,
                      std::uint32_t keyColour);
  // A new item sending `click` (none: nothing) in the text colour, appended
  // and laid out. `reserved` is not read. Answers the item.
  virtual MenuListItem* AddItem(const char* caption, const EventRecord* click, std::uint32_t textColour,
                                std::uint32_t reserved);
  // Enables or disables the input of every item whose click record has that
  // target and type.
  virtual void FindItemByEvent(ObjectId target, EventType type, std::int32_t enable);
  // Sizes the frame to the items and stacks them; with no items the list
  // hides.
  virtual void LayoutItems();
  // The item at the 0-based position, or none.
  virtual MenuListItem* GetItemAt(std::int32_t index) const;
  // The first item whose caption equals the text byte for byte, or none.
  virtual MenuListItem* FindItemByName(const char* text) const;

  std::int32_t GetItemWidth() const { return itemWidth_; }
  std::int32_t GetItemHeight() const { return itemHeight_; }
  std::int32_t GetMargin() const { return margin_; }
  // Items still alive.
  std::int32_t GetItemCount() const { return static_cast<std::int32_t>(Items().size()); }

 protected:
  // The item AddItem creates; a derived list makes its own kind.
  virtual MenuListItem* MakeItem() { return new MenuListItem; }
  // The live items in order; forgets the ids of items that are gone.
  std::vector<MenuListItem*> Items() const;

 private:
  CanvasObject* Canvas() const;

  std::int32_t itemWidth_ = 0;
  std::int32_t itemHeight_ = 0;
  std::int32_t textSize_ = kDefaultTextSize;
  std::int32_t margin_ = kDefaultMargin;
  std::uint32_t keyColour_ = 0;
  ObjectId canvasId_ = 0;
  mutable std::vector<ObjectId> items_;
};
