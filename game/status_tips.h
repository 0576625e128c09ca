// The picture tip in the middle of the table that says what the table waits
// for: a trump call or a counter-call, the burying or the pick-up of the
// bottom, or a redeal. The tip's image is named by its own text.
//
// The table view keeps the tip sprite and calls ShowStatusTip at every phase
// change with its area and the game's table record.
#pragma once

#include <cstdint>

#include "engine/widgets/area_widget.h"
#include "rules/pemk_records.h"

class SpriteObject;
class Widget;

// The table status bits the tips follow.
constexpr std::uint32_t TIP_STATUS_CALLING = 0x200000;
constexpr std::uint32_t TIP_STATUS_BURYING = 0x800000;
constexpr std::uint32_t TIP_STATUS_PICKING = 0x2000000;
constexpr std::uint32_t TIP_STATUS_REDEAL = 0x4000000;

// The tip image for the status; showChair is the chair of the current trump
// show (-1 while nobody has shown). None when no tip is due. The first
// matching bit wins, in the order calling, burying, picking, redeal.
const char* ChooseStatusTip(std::uint32_t status, std::int32_t showChair);

// Where the tip's centre goes in the view's area: the middle, or three
// fifths down while the bottom is picked up.
struct TipPlace {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
TipPlace StatusTipPlace(const WidgetArea& area, std::uint32_t status);

// Moves the tip's centre to its place; nothing without a tip.
void PlaceStatusTip(SpriteObject* tip, const WidgetArea& area, std::uint32_t status);

// Hides the tip with its effects stopped, then, when the table's status asks
// for one, gives it that image, places it and fades it in while its frames
// loop. `view` runs the effects. Nothing without a tip.
void ShowStatusTip(Widget& view, SpriteObject* tip, const WidgetArea& area, const TableData& table);
