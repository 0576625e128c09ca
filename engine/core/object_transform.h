// The placement block of a scene object, read and written whole, and the
// flag words of objects and of their child links.
#pragma once

#include <cstdint>

// ObjectTransform::flags.
constexpr std::uint32_t OBJ_INPUT = 0x1;           // takes input: picking considers it
constexpr std::uint32_t OBJ_CLIPPED = 0x2;         // the clip rectangle applies
constexpr std::uint32_t OBJ_PIXEL_HIT = 0x4;       // hit tests look at the image's pixels
constexpr std::uint32_t OBJ_OVER_OPAQUE = 0x8;     // drawing flag
constexpr std::uint32_t OBJ_SMOOTH_ROTATE = 0x20;  // drawing flag
constexpr std::uint32_t OBJ_TOPMOST = 0x40;        // a top-most overlay (layer LAYER_TOPMOST)
constexpr std::uint32_t OBJ_HAS_CONTENT = 0x80;    // a content child shows it; picking skips it
constexpr std::uint32_t OBJ_FOCUSABLE = 0x100;
constexpr std::uint32_t OBJ_FOCUSED = 0x200;
constexpr std::uint32_t OBJ_CLIP_FOLLOWS = 0x400;  // the clip rectangle moves with the object
constexpr std::uint32_t OBJ_INVERSE = 0x800;       // drawing flag
constexpr std::uint32_t OBJ_DISABLED = 0x1000;
constexpr std::uint32_t OBJ_SMOOTH_SCALE = 0x4000; // drawing flag
constexpr std::uint32_t OBJ_CONFINE_CURSOR = 0x8000;  // pressed: the cursor stays in the clip rectangle

// Which of a parent's operations a child follows (the flags of its link).
constexpr std::uint32_t LINK_OWNED = 0x1;           // destroyed with the parent
constexpr std::uint32_t LINK_ROTATE = 0x2;          // turns around the parent's centre
constexpr std::uint32_t LINK_ALPHA = 0x8;
constexpr std::uint32_t LINK_INPUT = 0x10;
constexpr std::uint32_t LINK_NOTIFY = 0x20;
constexpr std::uint32_t LINK_SCALE = 0x40;          // ScaleBy, and Resize
constexpr std::uint32_t LINK_SIZE = 0x80;
constexpr std::uint32_t LINK_SHOW_HIDE = 0x1000;    // hidden with the parent, shown again if it was visible
constexpr std::uint32_t LINK_WAS_VISIBLE = 0x2000;  // the mark Hide sets and Show clears
constexpr std::uint32_t LINK_CLIP = 0x4000;
constexpr std::uint32_t LINK_Z = 0x8000;
constexpr std::uint32_t LINK_MOVE = 0x10000;
constexpr std::uint32_t LINK_BROADCAST = 0x20000;
constexpr std::uint32_t LINK_SUBSCRIPTIONS = 0x40000;  // receives copies of later subscriptions
constexpr std::uint32_t LINK_ALWAYS_SHOW = 0x80000;
constexpr std::uint32_t LINK_ALWAYS_HIDE = 0x100000;

constexpr std::uint32_t LAYER_MAX = 1000000;      // the highest layer SetLayer gives
constexpr std::uint32_t LAYER_TOPMOST = 1000100;  // the layer of top-most objects
constexpr double Z_MAX = 999989.0;                // z never passes it

// View pixels as f64, y downwards; (x, y) is the centre; angle in degrees,
// positive turning counter-clockwise on the screen.
struct ObjectTransform {
  double x = -100000.0;
  double y = -100000.0;
  double z = 0.0;  // larger is in front, inside the layer
  double angle = 0.0;
  double alpha = 1.0;  // 1.0 opaque
  double width = 0.0;
  double height = 0.0;
  std::uint32_t flags = 0;  // OBJ_ flags
  std::uint32_t layer = 0;  // larger is in front
  std::uint32_t shown = 0;  // 1 visible
  std::int32_t clipLeft = 0;  // used when OBJ_CLIPPED is set
  std::int32_t clipTop = 0;
  std::int32_t clipRight = 0;
  std::int32_t clipBottom = 0;
};
