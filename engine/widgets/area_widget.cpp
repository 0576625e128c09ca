/*
 * The area is stored before Build runs, so a builder reads the new edges.
 */
#include "engine/widgets/area_widget.h"

void AreaWidget::SetArea(const WidgetArea& area) {
  area_ = area;
  Build();
}

WidgetArea* AreaWidget::GetArea(WidgetArea* out) const {
  if (out) *out = area_;
  return out;
}
