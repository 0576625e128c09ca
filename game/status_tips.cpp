/*
 * Turns the table's status bits into one centred picture tip. ShowStatusTip first hides the old
 * tip, then picks a name from the status and the show's chair, loads the image of that name and
 * hands the sprite to PlaceStatusTip, which gets its point from StatusTipPlace. The choice and the
 * place both read the same status word, so the two agree. A status without a tip leaves the sprite
 * hidden.
 */
#include "game/status_tips.h"

#include <cstring>

#include "engine/core/sprite_object.h"
#include "engine/widgets/widget.h"
#include "rules/pemk_messages.h"

const char* ChooseStatusTip(std::uint32_t status, std::int32_t showChair) {
  if (status & TIP_STATUS_CALLING) return showChair == -1 ? "请选择花色，进行亮牌" : "等待玩家反主";
  if (status & TIP_STATUS_BURYING) return "等待庄家扣底";
  if (status & TIP_STATUS_PICKING) return "等待玩家捡底";
  if (status & TIP_STATUS_REDEAL) return "无人亮主，重新发牌";
  return nullptr;
}

TipPlace StatusTipPlace(const WidgetArea& area, std::uint32_t status) {
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  TipPlace place;
  place.x = area.left + width / 2;
  // Multiplying before dividing keeps the whole-number result close: a height of 7 gives 3 * 7 / 5
  // = 4, while 7 / 5 * 3 would give 3.
  place.y = (status & TIP_STATUS_PICKING) ? area.top + 3 * height / 5 : area.top + height / 2;
  return place;
}

void PlaceStatusTip(SpriteObject* tip, const WidgetArea& area, std::uint32_t status) {
  if (!tip) return;
  const TipPlace place = StatusTipPlace(area, status);
  tip->MoveTo(place.x, place.y);
  tip->NotifyChanged();
}

void ShowStatusTip(Widget& view, SpriteObject* tip, const WidgetArea& area, const TableData& table) {
  if (!tip) return;
  view.CancelObjectEffects(tip->GetId());
  tip->Hide();
  tip->NotifyChanged();

  // The current trump show shares its place with the last throw's record.
  static_assert(sizeof(TrumpShowRecord) == sizeof(table.play.lastThrow));
  TrumpShowRecord show;
  std::memcpy(&show, &table.play.lastThrow, sizeof show);
  const std::uint32_t status = table.play.dwStatus;
  const char* name = ChooseStatusTip(status, show.nChairNO);
  if (!name) return;

  ImageInfo image;
  view.GetImageInfo(&image, name, 0);
  tip->SetImage(image, 1);
  tip->Show();
  // Transparent before the fade starts, so the new image does not flash at full strength.
  tip->SetAlpha(0.0);
  PlaceStatusTip(tip, area, status);

  view.BeginEffectGroup();
  view.StartFadeEffect(tip, 0.1, 1.0, 0, nullptr);
  view.NextEffectGroup();
  view.StartAnimateEffect(tip, 0, -1, 0, 0, nullptr);
  view.EndEffectGroup();
}
