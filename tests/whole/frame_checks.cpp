#include "tests/whole/frame_checks.h"

#include <algorithm>
#include <cstdio>

#include "tests/support/display_loop.h"
#include "tests/whole/table_checks.h"
#include "tools/skin_builder/raster.h"

namespace whole {

namespace {

constexpr int kFrameBottom = 4;     // the frame's border under the panel
constexpr int kPanelEdge = 4;       // the panel's edge left of where the table's pattern is told ending
constexpr int kButtonTolerance = 16;
constexpr double kButtonShare = 0.85;
constexpr std::uint32_t kFieldPlate = 0xFFFFFF;
constexpr int kInkTolerance = 60;
constexpr std::uint32_t kSameTolerance = 24;
// Pixels of a panel that may differ between two screens of one moment (a
// caret's blink, a cursor's trace), as a share of the panel.
constexpr double kSameShare = 0.002;

std::string Where(const ScreenRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

bool FindPicture(const ScreenImage& screen, const char* name, const ScreenRect& region, ScreenRect& found) {
  const skin::Bitmap picture = SkinPicture(name);
  int x = 0, y = 0;
  if (!picture.Width() || !screen.Find(picture, region, kButtonTolerance, kButtonShare, x, y)) return false;
  found = {x, y, x + picture.Width(), y + picture.Height()};
  return true;
}

}  // namespace

ScreenRect SidePanel(const ScreenRect& window, const ScreenRect& table) {
  // (The table's pattern is told ending a pixel or two into the panel's edge.)
  return {std::max(window.left, std::min(table.right, window.right) - kPanelEdge), window.top, window.right, window.bottom};
}

std::string FindChatInput(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& panel,
                          ChatInput& input) {
  // Anywhere on the screen, so that a button past the window's edge is
  // told from one that is not drawn at all.
  const ScreenRect column{panel.left, 0, panel.right, screen.Height()};
  if (!FindPicture(screen, "btnSendChat", column, input.send) || !FindPicture(screen, "btnQuickChat", column, input.quick)) {
    return "no chat input's send and quick-chat buttons whole in the side panel's column " + Where(column);
  }
  const int bottom = window.bottom - kFrameBottom;
  std::string failure;
  if (input.send.bottom > bottom || input.quick.bottom > bottom)
    failure = "the chat input reaches below the window's inside (send button " + Where(input.send) +
              ", the window's inside ends at " + std::to_string(bottom) + ")";
  else if (input.send.right > window.right || input.quick.left < panel.left)
    failure = "the chat input's buttons lie outside the window: " + Where(input.quick) + ", " + Where(input.send);
  else if (std::abs(input.send.top - input.quick.top) > 2 || input.quick.right > input.send.left)
    failure = "the chat input's buttons are not side by side on one row: quick " + Where(input.quick) + ", send " +
              Where(input.send);
  const int margin = (input.send.bottom - input.send.top) / 5;
  input.field = {panel.left, input.send.top + margin, input.quick.left - 2, input.send.bottom - margin};
  input.above = {panel.left, window.top, panel.right, input.send.top - margin * 5};
  return failure;
}

int FieldInkEnd(const ScreenImage& screen, const ChatInput& input) {
  return screen.LastColumnOff(input.field, kFieldPlate, kInkTolerance);
}

std::string SamePanel(const ScreenImage& before, const ScreenImage& after, const ScreenRect& panel) {
  if (before.Width() != after.Width() || before.Height() != after.Height()) return "the screens differ in size";
  const ScreenRect r = panel.Intersect(before.Bounds());
  ScreenRect changed{r.right, r.bottom, r.left, r.top};
  long count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      if (testing_support::NearColour(before.At(x, y), after.At(x, y), kSameTolerance)) continue;
      ++count;
      changed = {std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                 std::max(changed.bottom, y + 1)};
    }
  const double share = r.Empty() ? 0 : static_cast<double>(count) / (static_cast<double>(r.Width()) * r.Height());
  if (share <= kSameShare) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.1f%%", share * 100);
  return "the side panel differs from its picture at this size before (" + std::string(text) + " of it, within " +
         Where(changed) + ")";
}

}  // namespace whole
