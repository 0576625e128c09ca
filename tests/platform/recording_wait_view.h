// A wait dialog view that records the texts shown, for the start-up tests;
// read from the test thread while the communication thread shows.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/comm_thread.h"

namespace app_test {

class RecordingView : public WaitDialogView {
 public:
  void Show(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(text);
  }
  void Hide() override {}
  void Paint(const CWaitBar&) override {}
  std::vector<std::string> Shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> shown_;
};

}  // namespace app_test
