// CUserListBlock: the rows of the user list. Its content is one canvas as
// tall as all rows; the user list bar clips it to the visible part and
// moves it to scroll. The mouse over a row highlights it, a left click asks
// for the user's details, a right click opens the user menu (portrait,
// name, silver, score and level; details, allow or forbid watching the own
// cards, call the player, copy the name). The block also keeps the set of
// onlookers the own player allowed to watch his cards.
//
// Sections: building / rows and drawing / queries / mouse / menu actions.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/widgets/content_widget.h"
#include "panels/user_list_types.h"
#include "panels/user_menu.h"

class CanvasObject;
class CListHost;

class CUserListBlock : public ContentWidget {
 public:
  // The block's own events.
  static constexpr EventType kLeftClick = 1052;
  static constexpr EventType kRightClick = 1053;
  static constexpr EventType kCopyName = 1054;
  static constexpr EventType kDetails = 1056;
  static constexpr EventType kCallPlayer = 1057;
  static constexpr EventType kMouseLeave = 1059;
  static constexpr EventType kCloseMenu = 1060;
  static constexpr EventType kMouseMove = 1061;
  static constexpr EventType kViewCards = 1062;
  // The menu's items, top to bottom.
  enum MenuItem { kItemName, kItemDetails, kItemSilver, kItemScore, kItemLevel, kItemViewCards, kItemCall, kItemCopy };
  // The colour of the view-permission chat line.
  static constexpr std::uint32_t kPermissionLineColour = 2906200;

  CUserListBlock() = default;
  ~CUserListBlock() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  void SetHost(CListHost* host) { host_ = host; }

  // ---- building ----
  virtual void Create(std::int32_t width, std::int32_t height);
  virtual void BuildPopupMenu();

  // ---- rows and drawing ----
  virtual void SelectRow(std::int32_t index);
  // show 0 hides; else the menu filled for the selected row, opening below
  // and right of (x, y) and kept inside the side panel (at the block's
  // top right when x or y is negative).
  virtual void ShowUserMenu(std::int32_t show, std::int32_t x, std::int32_t y);
  virtual void ClearRows();
  // The bar's columns (not owned; they outlive the block's use of them).
  virtual void SetColumns(const std::vector<UserListColumn>* columns) { columns_ = columns; }
  virtual std::int32_t AddUser(const UserListRow& row);
  virtual void DrawAll();
  virtual void DrawRow(std::int32_t index);
  virtual void SetBlockSize(std::int32_t width, std::int32_t height);
  // The row under a view point, or -1; it may be past the last row.
  virtual std::int32_t RowAt(std::int32_t x, std::int32_t y) const;

  // ---- queries ("" or 0 outside the rows) ----
  virtual std::string GetUserNameAt(std::int32_t index) const;
  virtual std::int32_t GetUserIdAt(std::int32_t index) const;
  virtual std::int32_t GetFigureAt(std::int32_t index) const;
  virtual std::int32_t GetSilverAt(std::int32_t index) const;
  virtual std::int32_t GetScoreAt(std::int32_t index) const;
  virtual std::string GetLevelAt(std::int32_t index) const;

  std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
  const UserListRow* Row(std::int32_t index) const;
  std::int32_t HoveredRow() const { return hovered_; }
  std::int32_t SelectedRow() const { return selected_; }
  std::int32_t RowHeight() const;
  CanvasObject* Canvas() const;
  CUserMenu& Menu() { return menu_; }

  // ---- view permissions ----
  bool IsViewAllowed(std::int32_t userId) const { return viewers_.count(userId) != 0; }
  void RemoveViewPermission(std::int32_t userId) { viewers_.erase(userId); }
  void ClearViewPermissions() { viewers_.clear(); }

 private:
  bool IsUserRow(std::int32_t index) const { return Row(index) && Row(index)->user.userId > 0; }
  void OnMouseMove(const InputState& state);
  void OnMouseLeave();
  void OnClick(const InputState& state, bool right);
  void CopyName();
  void CallPlayer();
  void ChangeViewPermission();
  void FillMenu();
  void DrawCell(CanvasObject& canvas, const UserListColumn& column, const UserInfo& user, std::int32_t x,
                std::int32_t top);

  CListHost* host_ = nullptr;
  ObjectId canvasId_ = 0;
  const std::vector<UserListColumn>* columns_ = nullptr;
  std::vector<UserListRow> rows_;
  std::int32_t hovered_ = -1;
  std::int32_t selected_ = -1;
  std::set<std::int32_t> viewers_;
  CUserMenu menu_;
};

// The text of a record field (up to its first zero or its end) cut to at
// most `bytes` bytes on a whole character, the cut marked with dots.
std::string BoundedField(const char* field, std::size_t fieldSize, std::size_t bytes);
