// The operation bar: an optional strip at the top of the side panel with up
// to three evenly spaced buttons. The base bar makes none; a derived bar
// fills the slots and calls Layout.
#pragma once

#include <array>

#include "engine/widgets/content_widget.h"

class COperateBar : public ContentWidget {
 public:
  static constexpr const char* kName = "OpereateBar";  // spelled so: the panel finds it by this name

  COperateBar() = default;
  ~COperateBar() override;

  // Names the bar, takes "SystemOperateBar" as its content and lays out;
  // without that image an engine error notice and no content.
  void OnCreated() override;
  // Three equal gaps around the buttons, their centres 2 pixels above the
  // bar's middle; nothing while the first slot is empty.
  virtual void Layout();

  // The slots, filled by a derived bar (ids of registered objects).
  void SetButton(std::size_t slot, SceneObject* button);
  SceneObject* GetButton(std::size_t slot) const;

 private:
  std::array<ObjectId, 3> buttons_{};
};
