// The side panel's height rules and the places of its bars, as plain
// arithmetic over the panel's area, the mode, the chair count, the frame's
// settings and the skin's image heights. CSubSystem applies the result.
#pragma once

#include <cstdint>

#include "engine/widgets/area_widget.h"

// What the rules read. A skin image the packages lack counts height 0.
struct SubSystemLayoutInput {
  WidgetArea area;
  bool match = false;
  bool randomTableSeated = false;   // random-table room and not an onlooker
  std::int32_t chairs = 0;
  bool hasOperateBar = false;
  // The frame's settings 50007, 50008, 50009 and 50011.
  std::int32_t advertTop = 0, advertBottom = 0, advertRow = 0, extra = 0;
  // Frame 0 heights of "SystemOperateBar", "SystemMatchListBar",
  // "UserListBlock", "SystemUserListBar", "SystemInputBar".
  std::int32_t operateImage = 0, matchListImage = 0, userRowImage = 0, userListImage = 0, inputImage = 0;
};

struct SubSystemHeights {
  std::int32_t operate = 0, advert = 0, matchList = 0, userRow = 0, userList = 0, chat = 0, input = 0;
  // A score bar between the advert bar and the user list (0: none).
  std::int32_t score = 0;
};

SubSystemHeights ComputeSubSystemHeights(const SubSystemLayoutInput& in);

// A bar's place: its centre and size (the engine places objects by centre).
struct BarPlace {
  double cx = 0, cy = 0;
  std::int32_t width = 0, height = 0;
  bool shown = true;
};

// The centre y of an object of height h whose top edge goes to `top`:
// the sum truncated to an integer.
inline double CentreYBelow(std::int32_t top, double h) { return static_cast<double>(static_cast<std::int32_t>(top + h / 2)); }

struct SubSystemPlaces {
  BarPlace operate, advert, score, matchList, userList, background, chat, input;
};

// The places for the heights (the rules' or a derived panel's own).
// `currentMatchListHeight` is the match list bar's height before layout (its
// centre is set before its size). `shown` is false only for a chat box
// without room.
// The input bar is W + `inputExtraWidth` wide.
SubSystemPlaces ComputeSubSystemPlaces(const WidgetArea& area, const SubSystemHeights& h,
                                       double currentMatchListHeight, std::int32_t inputExtraWidth = 1);
