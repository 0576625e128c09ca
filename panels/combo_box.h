// CComboBox: the amount box of the store and take dialogs: a framed
// number edit (CInputEdit) with a drop button and a drop-down list of the
// texts added to it (CComboDropList), oldest first and at most six; picking
// an item replaces the edit's text with it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/widgets/content_widget.h"
#include "engine/widgets/menu_list.h"

class Button;
class CanvasObject;
class CInputEdit;

class CComboDropList : public MenuList {
 public:
  CComboDropList() = default;
  ~CComboDropList() override = default;

  // Destroys the first item whose caption equals the text; the items are
  // laid out again in every case.
  virtual void RemoveItem(const char* text);
};

class CComboBox : public ContentWidget {
 public:
  static constexpr std::size_t kMaxItems = 6;
  static constexpr std::int32_t kItemHeight = 20;
  static constexpr std::int32_t kItemTextSize = 12;
  static constexpr std::uint32_t kListKey = 0x2E7412;
  static constexpr std::uint32_t kItemColour = 0xA40755;
  static constexpr double kListDepth = 95000;

  CComboBox() = default;
  ~CComboBox() override = default;

  void OnCreated() override;
  // The drop button toggles the list; a picked item replaces the text.
  std::uint32_t OnEvent(const EventRecord& record) override;
  virtual void Layout();
  // Kept as given (0: the image's width at the next layout).
  virtual void SetWidth(std::int32_t width);
  virtual void AppendText(const char* text);
  virtual void Clear();
  // Adds a text to the list; a seventh removes the oldest.
  virtual void AddItem(const char* text);
  // Shows the list hanging below the drop button, or hides a shown one.
  virtual void ToggleDropList();
  virtual void Activate();
  virtual std::string GetText() const;
  void SetMaxLength(std::int32_t bytes);

  std::int32_t GetBoxWidth() const { return width_; }
  const std::deque<std::string>& GetItems() const { return items_; }
  CInputEdit* GetEdit() const;
  Button* GetDropButton() const;
  CComboDropList* GetDropList() const;
  CanvasObject* GetBackground() const;

 private:
  std::int32_t width_ = 0;
  ObjectId editId_ = 0;
  ObjectId buttonId_ = 0;
  ObjectId listId_ = 0;
  ObjectId backgroundId_ = 0;
  // Each item's click carries a pointer to its text: a deque keeps its
  // elements in place while it grows at the back and shrinks at the front.
  std::deque<std::string> items_;
};
