// What the object module asks, at every render pass, of the window that shows
// the scene. The host window implements it and hands it to the module; a
// module without one draws as if the window were always shown.
#pragma once

class HostWindowState {
 public:
  virtual ~HostWindowState() = default;
  // True while the window is minimised: no frame is drawn and the dirty
  // areas wait for the first pass after the window is restored.
  virtual bool IsMinimised() const = 0;
};
