// EngineStandInBox: the engine's own message box in place of a desktop box
// the desktop could not show (port::ShowUnshownMessageBox). It serves the
// thread that made it, the engine's, while the engine draws: the text in an
// EngineMessageBox in the middle of the view, "确定" for the first answer of
// the request (OK, Yes, Retry) and, where the request has a second,
// "取消" for its closing answer (Cancel, No). The box is shown at once, not
// faded in (it may be asked for from inside an effect run, whose nested
// ticks run no effects); input goes to it alone; it is waited for in a modal
// loop that keeps the engine ticking; the text and the answer are written to
// the engine's daily log.
//
// A box that ends without a button (the window is asked to close, the loop
// is told to quit, the engine stops) answers as a closed desktop box does
// (port::ClosedBoxAnswer). Boxes nest (a box asked for while one waits lies
// above it) up to kMaxNested; past that the terminal box takes them.
#pragma once

#include <cstdint>
#include <thread>

#include "port/message_box.h"

class Widget;

class EngineStandInBox : public port::StandInMessageBox {
 public:
  static constexpr std::int32_t kMaxNested = 4;

  // Serves the calling thread, showing its boxes on `host` (the root).
  explicit EngineStandInBox(Widget& host);
  ~EngineStandInBox() override = default;
  EngineStandInBox(const EngineStandInBox&) = delete;
  EngineStandInBox& operator=(const EngineStandInBox&) = delete;

  bool CanShowHere() const override;
  int Show(const port::MessageBoxRequest& request) override;

  bool IsWaiting() const { return waiting_ > 0; }
  // The window is asked to close: every waiting box ends as closed. True
  // when one was waiting (the caller then asks again once they returned).
  bool CloseWaitingBoxes();
  // The engine stops: no box from now on; waiting ones end as closed
  // without touching the scene again.
  void Withdraw();

 private:
  Widget& host_;
  std::thread::id thread_;
  std::int32_t waiting_ = 0;
  // Raised by CloseWaitingBoxes; every waiting box ends at the next check.
  std::uint32_t closings_ = 0;
  bool withdrawn_ = false;
};
