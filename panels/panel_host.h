// What the panels ask of the program around them: the frame's side-panel
// area and the application's page opener (CPanelHost, handed to a panel by
// its creator), and the side panel's own answers (CSidePanelQueries,
// implemented by the object named "SubSystem").
#pragma once

#include <cstdint>
#include <string>

#include "port/rect.h"

// The side panel's scene object name.
constexpr const char* kSubSystemName = "SubSystem";

class CPanelHost {
 public:
  virtual ~CPanelHost() = default;
  // The side panel's area on screen: {left, top, right, bottom}.
  virtual port::Rect GetSubSystemScreenRect() const = 0;
  // Opens a page through the application's opener: web addresses only;
  // `sign` adds the signed user id for the platform's own hosts.
  virtual void OpenUrl(const std::string& url, bool sign) = 0;
};

class CSidePanelQueries {
 public:
  virtual ~CSidePanelQueries() = default;
  // The height of the input bar at the panel's bottom.
  virtual std::int32_t GetInputBarHeight() const = 0;
};
