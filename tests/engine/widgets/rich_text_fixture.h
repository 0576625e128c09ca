// The fixture of the rich-text interaction and edit box tests: the engine
// of WidgetTest with a fake clipboard installed, step tables fed through
// the input module, and keys pressed with Ctrl held.
#pragma once

#include <vector>

#include "port/clipboard.h"
#include "port/window_backend.h"
#include "testing/fake_clipboard.h"
#include "tests/engine/widgets/input_steps.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace widget_test {

class RichTextInputTest : public WidgetTest {
 protected:
  RichTextInputTest() { widget_->SetIntSetting(5, 12); }  // font size 12
  // Feeds the actions, each followed by two ticks (delivery, then posts).
  void Run(const std::vector<InputAction>& actions) {
    for (const InputAction& a : actions) {
      a(*input_);
      Tick();
      Tick();
    }
  }
  void CtrlKey(std::uint32_t key) {
    desktop_.SetModifiers(port::kModControl);
    Run({Key(key)});
    desktop_.SetModifiers(0);
  }

  ksl_testing::FakeClipboard clipboard_;
  port::ScopedClipboard clipboardScope_{clipboard_};
};

}  // namespace widget_test
