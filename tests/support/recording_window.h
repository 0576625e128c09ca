// A window for tests: records every message its handler gets, in order,
// answers what a test asks for particular messages, and keeps the posted
// messages it never got.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "port/window.h"

namespace test_support {

struct SeenMessage {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  friend bool operator==(const SeenMessage&, const SeenMessage&) = default;
};

class RecordingWindow : public port::Window {
 public:
  // The handler runs here, so WM_DESTROY is recorded too.
  ~RecordingWindow() override { Destroy(); }

  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    seen.push_back(SeenMessage{message, wParam, lParam});
    if (onMessage) {
      if (std::optional<std::intptr_t> answer = onMessage(message, wParam, lParam)) return *answer;
    }
    return DefWindowProc(message, wParam, lParam);
  }
  void OnUndeliveredMessage(const port::QueuedMessage& m) override { undelivered.push_back(m); }

  // The ids of the messages seen, in order, leaving out those listed.
  std::vector<std::uint32_t> Ids(std::initializer_list<std::uint32_t> without = {}) const {
    std::vector<std::uint32_t> ids;
    for (const SeenMessage& m : seen)
      if (std::find(without.begin(), without.end(), m.message) == without.end()) ids.push_back(m.message);
    return ids;
  }
  // The messages seen with one of these ids, in order.
  std::vector<SeenMessage> Only(std::initializer_list<std::uint32_t> ids) const {
    std::vector<SeenMessage> out;
    for (const SeenMessage& m : seen)
      if (std::find(ids.begin(), ids.end(), m.message) != ids.end()) out.push_back(m);
    return out;
  }

  std::vector<SeenMessage> seen;
  std::vector<port::QueuedMessage> undelivered;
  // Answers a message instead of the default processing; nullopt: default.
  std::function<std::optional<std::intptr_t>(std::uint32_t, std::uintptr_t, std::intptr_t)> onMessage;
};

}  // namespace test_support
