// The base of every widget: a scene object through which panels, dialogs,
// buttons and table elements reach the engine. It declares no fields of its
// own; every concrete widget derives from ContentWidget or AreaWidget.
#pragma once

#include "engine/core/scene_object.h"

class Widget : public SceneObject {
 public:
  Widget() = default;
  ~Widget() override = default;
};
