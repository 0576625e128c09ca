// CUserListBar: the list of the table's players and onlookers in the side
// panel ("UserListBar"). It assembles a header canvas with the column
// titles, the block of rows (CUserListBlock, which carries the user menu),
// a horizontal and a vertical scroll bar and two corner canvases, and keeps
// them in place. Whenever the table's users change the rows are thrown away
// and copied again from the host's player and onlooker tables: players by
// chair, then onlookers by slot, then blank rows up to chair count + 3.
//
// Sections: columns / building and layout / rows / scrolling / events.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/widgets/content_widget.h"
#include "frame/frame_messages.h"
#include "panels/user_list_types.h"

class CanvasObject;
class CListHost;
class CScrollBarCtrl;
class CUserListBlock;

class CUserListBar : public ContentWidget {
 public:
  // From the application after user or table changes.
  static constexpr EventType kRefreshUsers = FMSG_USER_LIST_REFRESH;
  static constexpr EventType kResetViewPermissions = FMSG_USER_LIST_RESET;
  // Horizontal arrow step, pixels.
  static constexpr std::int32_t kHorizontalStep = 10;

  CUserListBar() = default;
  ~CUserListBar() override = default;

  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;
  // The host the bar and its block read and act through (set before CreateBlock).
  void SetHost(CListHost* host) { host_ = host; }
  CListHost* GetHost() const { return host_; }

  // ---- columns ----
  virtual std::int32_t AddColumnRecord(const UserListColumn* column);
  virtual std::int32_t AddColumn(std::int32_t kind, std::int32_t width, const char* title, std::int32_t a = 0,
                                 std::int32_t b = 0, std::int32_t c = 0);
  const std::vector<UserListColumn>& Columns() const { return columns_; }
  std::int32_t GetTotalWidth() const { return totalWidth_; }

  // ---- building and layout ----
  // Creates every part (nothing without the header image), then Layout.
  virtual void CreateBlock();
  // Places the parts in the bar's rectangle, draws the header, rebuilds the rows.
  virtual void Layout();
  virtual void DrawHeader();

  // ---- rows ----
  virtual void LayoutRows();
  virtual CUserListBlock* GetBlock() const;
  // Taken chairs plus onlookers, at least chair count + 3.
  virtual std::int32_t CountRows() const;

  // ---- scrolling ----
  virtual void ScrollLeft();
  virtual void ScrollRight();
  virtual void ScrollUp();
  virtual void ScrollDown();
  // values: {position, page, range}; vertical 1 or 0.
  virtual void OnScrollPosition(const double* values, std::int32_t vertical);

  CScrollBarCtrl* GetHorizontalBar() const;
  CScrollBarCtrl* GetVerticalBar() const;
  CanvasObject* GetHeader() const;
  CanvasObject* GetHeaderCorner() const;
  CanvasObject* GetScrollCorner() const;

 private:
  std::int32_t HeaderHeight() const;
  std::int32_t RowHeight() const;
  ImageInfo SettingImage(std::int32_t key);
  CScrollBarCtrl* MakeScrollBar(bool vertical);
  // Clip and place the block at the top left of the rows' area.
  void PlaceBlock();
  void Step(CScrollBarCtrl* bar, std::int32_t delta, double extent);

  CListHost* host_ = nullptr;
  std::vector<UserListColumn> columns_;
  std::int32_t totalWidth_ = 0;
  ObjectId headerId_ = 0;
  ObjectId headerCornerId_ = 0;
  ObjectId scrollCornerId_ = 0;
  ObjectId hbarId_ = 0;
  ObjectId vbarId_ = 0;
  ObjectId blockId_ = 0;
};

// The side panel's columns for the room: name; then in a silver room
// (option 0x4) silver, score, wealth and level, else score, level and
// silver; last the watched player.
void AddRoomColumns(CUserListBar& bar, std::int32_t roomOptions);
