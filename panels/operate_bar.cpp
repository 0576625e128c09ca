/*
 * Gives the bar its background and spreads up to three buttons, held by object id, evenly across
 * it.
 */
#include "panels/operate_bar.h"

#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"

COperateBar::~COperateBar() = default;

void COperateBar::OnCreated() {
  SetName(kName);
  ImageInfo info;
  GetImageInfo(&info, "SystemOperateBar", 0);
  if (!info.desc) {
    if (GameCore* core = GetCore()) core->SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, 0, 0);
    return;
  }
  if (SpriteObject* sprite = CreateSprite(&info)) SetContent(sprite, LINK_CONTENT);
  Show();
  Layout();
}

void COperateBar::SetButton(std::size_t slot, SceneObject* button) {
  // A null button empties the slot; a slot beyond the third is ignored.
  if (slot < buttons_.size()) buttons_[slot] = button ? button->GetId() : ObjectId{};
}

SceneObject* COperateBar::GetButton(std::size_t slot) const {
  if (slot >= buttons_.size() || !buttons_[slot]) return nullptr;
  return FindObjectById(buttons_[slot]);
}

void COperateBar::Layout() {
  SceneObject* first = GetButton(0);
  if (!first) return;
  const double w = first->GetWidth();
  // The first button's width stands for all three. A bar 220 wide with buttons of 60 has gaps of
  // (220 - 180) / 4 = 10, and centres at 40, 110 and 180 from its left edge.
  const auto gap = static_cast<std::int32_t>((GetWidth() - 3 * w) / 4);
  const auto b = static_cast<std::int32_t>(w);
  for (std::size_t k = 1; k <= buttons_.size(); ++k) {
    SceneObject* button = GetButton(k - 1);
    // An empty slot keeps its space, so the other buttons do not shift.
    if (!button) continue;
    button->MoveTo(GetLeft() + static_cast<double>(k) * gap + (static_cast<double>(k) - 0.5) * b, GetY() - 2);
    button->NotifyChanged();
  }
}
