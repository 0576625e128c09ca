/*
 * Turns a blocking message box request into an in-scene box and a nested modal loop. Show opens
 * the box with records addressed to an AnswerSink, waits until the sink has written an answer or
 * closings_ has changed, then restores the previous modal object. CloseWaitingBoxes and Withdraw
 * do not end a box themselves; they change state that the waiting loops check.
 */
#include "engine/widgets/engine_stand_in_box.h"

#include "engine/core/engine_log.h"
#include "engine/core/input_module.h"
#include "engine/core/object_module.h"
#include "engine/media/paint_module.h"
#include "engine/widgets/engine_message_box.h"
#include "engine/widgets/widget.h"
#include "port/message_box_sdl.h"
#include "port/message_loop.h"

namespace {

struct BoxAnswer {
  bool ok = false;
  bool cancel = false;
};

// The invisible receiver of a box's answer records; it writes them into the
// waiting Show's answer while it has one.
class AnswerSink : public SceneObject {
 public:
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (answer && record.type == EV_MSGBOX_OK) answer->ok = true;
    if (answer && record.type == EV_MSGBOX_CANCEL) answer->cancel = true;
    return 0;
  }
  BoxAnswer* answer = nullptr;
};

bool Running(const EngineModule* module) { return module && module->IsEnabled(); }

}  // namespace

EngineStandInBox::EngineStandInBox(Widget& host) : host_(host), thread_(std::this_thread::get_id()) {}

bool EngineStandInBox::CanShowHere() const {
  if (withdrawn_ || std::this_thread::get_id() != thread_ || waiting_ >= kMaxNested) return false;
  // A box in an engine that no longer draws would never be seen.
  return Running(host_.GetObjectModule()) && Running(host_.GetPaintModule());
}

bool EngineStandInBox::CloseWaitingBoxes() {
  if (waiting_ == 0) return false;
  ++closings_;
  return true;
}

void EngineStandInBox::Withdraw() {
  withdrawn_ = true;
  ++closings_;
}

int EngineStandInBox::Show(const port::MessageBoxRequest& request) {
  const int closedAnswer = port::ClosedBoxAnswer(request.buttons);
  if (!CanShowHere()) {
    WriteDailyLog("message box not shown: [%s] %s -- answered %s", request.caption.c_str(), request.text.c_str(),
                  port::AnswerLabel(closedAnswer));
    return closedAnswer;
  }
  port::MessageBoxRequest first = request;
  // With defaultButton 0, DefaultAnswer names the first button's answer, whatever default the
  // request asked for.
  first.defaultButton = 0;
  const int okAnswer = port::DefaultAnswer(first);
  const bool twoAnswers = request.buttons != port::MessageBoxButtons::kOk;
  WriteDailyLog("message box shown by the engine: [%s] %s", request.caption.c_str(), request.text.c_str());

  BoxAnswer chosen;
  auto* sink = new AnswerSink;
  sink->answer = &chosen;
  host_.RegisterObject(sink);
  const EventRecord ok = MakeEvent(sink->GetId(), EV_MSGBOX_OK, 0, 0);
  const EventRecord cancel = MakeEvent(sink->GetId(), EV_MSGBOX_CANCEL, 0, 0);
  EngineMessageBox* box = host_.OpenMessageBox(request.text.c_str(), &ok, twoAnswers ? &cancel : nullptr, 0);
  const ObjectId boxId = box ? box->GetId() : 0;
  InputModule* input = host_.GetInputModule();
  const ObjectId modalBefore = input ? input->GetModalObject() : 0;
  if (box) {
    box->SetAlpha(1.0);
    box->NotifyChanged();
    host_.SetModalObject(boxId);
  }

  ++waiting_;
  // Taken per call, so that a box ends only on a closing raised after it began to wait, not on an
  // earlier one.
  const std::uint32_t closings = closings_;
  port::RunModalLoop([&] { return chosen.ok || chosen.cancel || closings_ != closings; });
  --waiting_;
  // The cancel button and an end without a button both give closedAnswer.
  const int answer = chosen.ok ? okAnswer : closedAnswer;
  WriteDailyLog("message box answered %s", port::AnswerLabel(answer));
  if (withdrawn_) return answer;  // the scene went with the engine, the sink with it

  // The answer lives in this call's stack frame: the sink must let go of it before Show returns,
  // or a late record would write into a dead variable.
  sink->answer = nullptr;
  host_.SetModalObject(modalBefore);
  // An answered box fades out and destroys itself; only one that ended without a button is removed
  // here, looked up again because it may be gone.
  if (!chosen.ok && !chosen.cancel)
    if (SceneObject* open = host_.FindObjectById(boxId)) host_.DestroyObject(open, 1);
  host_.DestroyObject(sink, 1);
  return answer;
}
