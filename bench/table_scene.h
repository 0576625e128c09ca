// The table scene the render benchmarks draw: a 1280 x 800 view with a
// background and 108 cards (four hands of 25 overlapping cards and eight on
// the table, every third of those turned by 30 degrees), the dirty areas of
// a frame, and a stand-in paint module that takes the display lists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/display_list.h"
#include "engine/core/engine_module.h"
#include "port/rect.h"

namespace table_scene {

constexpr std::int32_t kViewWidth = 1280;
constexpr std::int32_t kViewHeight = 800;
constexpr std::int32_t kCardWidth = 71;
constexpr std::int32_t kCardHeight = 96;
constexpr int kCards = 108;

struct CardPlace {
  double x, y;  // centre
  std::uint32_t layer;
  double angle;
};

inline std::vector<CardPlace> CardPlaces() {
  std::vector<CardPlace> places;
  for (int i = 0; i < 25; ++i) {
    places.push_back({340.0 + i * 24, 720, 1, 0.0});
    places.push_back({340.0 + i * 24, 80, 1, 0.0});
    places.push_back({90, 130.0 + i * 22, 1, 0.0});
    places.push_back({1190, 130.0 + i * 22, 1, 0.0});
  }
  for (int i = 0; i < kCards - 100; ++i)
    places.push_back({480.0 + i * 45, 330.0 + (i % 2) * 120, 2, i % 3 ? 0.0 : 30.0});
  return places;
}

// Card-sized areas on a diagonal: no two share edges, so none merge, and
// fifteen of them make 10% of the view; 100% is the whole view.
inline std::vector<port::Rect> DirtyAreas(int percent) {
  if (percent >= 100) return {{0, 0, kViewWidth, kViewHeight}};
  const int count = kViewWidth * kViewHeight * percent / 100 / (kCardWidth * kCardHeight);
  std::vector<port::Rect> areas;
  for (int i = 0; i < count; ++i) {
    const std::int32_t left = 40 + i * 80;
    const std::int32_t top = 20 + i * 45;
    areas.push_back({left, top, left + kCardWidth, top + kCardHeight});
  }
  return areas;
}

// Stands in for the paint module: counts what reaches it, keeps a copy of
// the last list when asked, and frees the list.
class ListSink : public EngineModule {
 public:
  bool Init() override { return true; }
  void Shutdown() override {}
  void Update() override {}
  ModuleId GetId() const override { return MODULE_ID_PAINT; }
  const char* GetName() const override { return "PaintModule"; }
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam) override {
    if (message != MODMSG_PAINT_RENDER) return 0;
    auto* list = FromParam<DisplayList>(p1);
    rects += list->rectCount;
    if (keep) {
      last.centreX = list->centreX, last.centreY = list->centreY;
      last.rects.assign(list->rects, list->rects + list->rectCount);
      last.records.clear();
    }
    for (const DisplayRecord* r = list->first; r; r = r->next) {
      ++records;
      if (keep) last.records.push_back(*r);
    }
    FreeDisplayList(list);
    return 0;
  }

  std::uint64_t rects = 0;
  std::uint64_t records = 0;
  bool keep = false;
  struct {
    std::int32_t centreX = 0, centreY = 0;
    std::vector<port::Rect> rects;
    std::vector<DisplayRecord> records;  // their next pointers are stale
  } last;
};

}  // namespace table_scene
