// The area widget: an area given by its edges is copied in before the
// builder runs, within the same call, and read back unchanged; the hooks
// are empty in the base.
#include "engine/widgets/area_widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class SizedBuilder : public AreaWidget {
 public:
  void Build() override {
    WidgetArea area;
    GetArea(&area);
    widths.push_back(area.right - area.left);
    heights.push_back(area.bottom - area.top);
  }
  std::vector<std::int32_t> widths;
  std::vector<std::int32_t> heights;
};

TEST(AreaWidgetTest, SetAreaBuildsWithTheNewAreaBeforeItReturns) {
  SizedBuilder widget;
  WidgetArea out{1, 1, 1, 1};
  EXPECT_EQ(widget.GetArea(&out), &out);
  EXPECT_EQ(out.left + out.top + out.right + out.bottom, 0);  // all zero when made

  widget.SetArea(WidgetArea{4, 25, 804, 596});
  EXPECT_EQ(widget.widths, std::vector<std::int32_t>{800});
  EXPECT_EQ(widget.heights, std::vector<std::int32_t>{571});
  widget.GetArea(&out);
  EXPECT_EQ(out.left, 4);
  EXPECT_EQ(out.top, 25);
  EXPECT_EQ(out.right, 804);
  EXPECT_EQ(out.bottom, 596);
  EXPECT_EQ(widget.GetArea(nullptr), nullptr);
}

TEST(AreaWidgetTest, TheBaseHooksDoNothing) {
  AreaWidget widget;
  widget.Build();
  widget.Start();
  widget.Reserved(1);
  const port::CopyData block{1, 0, nullptr};
  widget.OnCopyData(&block);
  widget.OnCopyData(nullptr);
  WidgetArea out;
  widget.GetArea(&out);
  EXPECT_EQ(out.right, 0);
  EXPECT_EQ(widget.GetType(), OBJTYPE_OBJECT);
}

}  // namespace
