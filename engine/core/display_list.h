// What one render pass of the object module hands to the paint module: the
// dirty rectangles in view coordinates and, bottom to top, the objects to
// draw over them. The list, its rectangle array and its records pass to the
// paint module with the message; it gives every record back to the pool the
// list names and frees the rectangle arrays and the list (FreeDisplayList
// does it all).
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/object_transform.h"
#include "port/rect.h"

class ImageFrameCursor;
class MemoryPool;

struct DisplayRecord {
  ObjectTransform transform;  // the object's, centre moved to view coordinates
  ImageFrameCursor* image = nullptr;  // never none
  DisplayRecord* next = nullptr;      // drawn over this one
};
// Records live in pool memory and go back to it without a destructor.
static_assert(std::is_trivially_destructible_v<DisplayRecord>);

struct DisplayList {
  std::int32_t centreX = 0;  // view centre at the time of the pass
  std::int32_t centreY = 0;
  MemoryPool* pool = nullptr;          // where the records came from
  port::Rect* rects = nullptr;         // in view coordinates; new[]
  std::uint32_t rectCount = 0;         // at least 1
  // The areas the changes themselves left, before the dirty rectangles were
  // merged (view coordinates, new[]), each inside the dirty rectangles:
  // every pixel that may differ from the last frame lies in one of them.
  // None: the dirty rectangles are all that is known.
  port::Rect* changed = nullptr;
  std::uint32_t changedCount = 0;
  DisplayRecord* first = nullptr;      // bottom-most; none when nothing is drawn
};

// Gives every record back to the list's pool (each successor read before its
// record is freed), then deletes the rectangle array and the list. The
// receiver of a list calls it once it has drawn the frame; none is ignored.
void FreeDisplayList(DisplayList* list);
