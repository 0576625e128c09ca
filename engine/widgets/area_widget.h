// A frame-level container: its parent gives it an area of the view and asks
// it to build its children inside it. The frame scene, the main table object
// and the side panel derive from it; the root scene object of the engine
// window is one, and the window calls Build on it after registering it and
// after every change of the client size, and hands it every copied-data
// message.
#pragma once

#include <cstdint>

#include "engine/widgets/widget.h"
#include "port/window_messages.h"

// The area of an AreaWidget, in view pixels: edges, not a size (a builder's
// width is right - left, its height bottom - top).
struct WidgetArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
static_assert(sizeof(WidgetArea) == 16);

class AreaWidget : public Widget {
 public:
  AreaWidget() = default;
  ~AreaWidget() override = default;

  // Builds (or rebuilds) the children for the current area and view; does
  // nothing here.
  virtual void Build() {}
  // The second stage the owner calls after building; does nothing here.
  virtual void Start() {}
  virtual void Reserved(std::int32_t) {}
  // Copies the area in, then builds.
  virtual void SetArea(const WidgetArea& area);
  // Copies the area out; answers out.
  virtual WidgetArea* GetArea(WidgetArea* out) const;
  // A copied-data message that reached the engine window; the block may be
  // read during the call only. Does nothing here.
  virtual void OnCopyData(const port::CopyData*) {}

 private:
  WidgetArea area_;
};
