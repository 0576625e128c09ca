// The splitter bar: the narrow vertical strip between the table view and
// the side panel. Its arrow collapses the side panel to zero width or gives
// it back its default width; the frame scene then lays itself out again.
// The frame creates it (CGameFrame::CreateSplitter) and places it through
// FrameSplitter; a game's own bar derives from it.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"
#include "frame/game_frame.h"

class CanvasObject;

// The arrow's events to its bar.
constexpr EventType SPLITTER_ARROW_ENTER = 80000002;
constexpr EventType SPLITTER_ARROW_LEAVE = 80000003;
constexpr EventType SPLITTER_ARROW_PRESSED = 80000004;

class CSplitterBar : public ContentWidget, public FrameSplitter {
 public:
  static constexpr std::uint32_t kColourKey = 0xFF00FF;
  static constexpr std::int32_t kFallbackWidth = 6;
  static constexpr std::int32_t kFallbackHeight = 85;

  explicit CSplitterBar(CGameFrame& frame) : frame_(frame) {}
  ~CSplitterBar() override;

  // Names the bar, makes the background (its content) and the arrow.
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // Sizes the background to the bar, centres both parts, then CreateParts.
  virtual void UpdateArrow();
  // Draws the background and the arrow of the current state (frame 0).
  virtual void CreateParts();
  // Stores the state without redrawing.
  void SetCollapsed(bool collapsed) override { collapsed_ = collapsed ? 1 : 0; }
  bool IsCollapsed() const override { return collapsed_ != 0; }
  virtual bool IsExpanded() const { return collapsed_ == 0; }

  // ---- FrameSplitter: the frame's placement ----
  std::int32_t GetBarWidth() const override { return arrowWidth_; }
  void Place(std::int32_t x, std::int32_t top, std::int32_t bottom) override;

 protected:
  CanvasObject* GetBackground() const;
  CanvasObject* GetArrow() const;
  const char* ArrowImage() const { return collapsed_ ? "箭头左" : "箭头右"; }
  void DrawArrow(std::int32_t frame);

 private:
  CGameFrame& frame_;
  std::int32_t collapsed_ = 0;
  std::int32_t arrowWidth_ = kFallbackWidth;
  std::int32_t arrowHeight_ = kFallbackHeight;
  ObjectId backgroundId_{};
  ObjectId arrowId_{};
};
