// Shared fixtures of the scene tests: a core with a loaded object module and
// a 1024 x 768 view, objects that record the events they hear, and helpers
// to place objects.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"
#include "engine_fixture.h"

namespace engine_test {

// A scene object that records what reaches its handlers and, optionally,
// counts its own destruction.
class RecordingObject : public SceneObject {
 public:
  explicit RecordingObject(std::vector<std::string>* deaths = nullptr, std::string label = "")
      : deaths_(deaths), label_(std::move(label)) {}
  ~RecordingObject() override {
    if (deaths_) deaths_->push_back(label_);
  }

  std::uint32_t OnEvent(const EventRecord& record) override {
    heard.push_back(record);
    if (onEvent) onEvent(record);
    SceneObject::OnEvent(record);
    return answer;
  }
  std::uint32_t PreEvent(const EventRecord& record) override {
    preHeard.push_back(record);
    return 1;
  }
  void OnOwned(SceneObject* object) override { owned.push_back(object); }

  std::vector<EventRecord> heard;
  std::vector<EventRecord> preHeard;
  std::vector<SceneObject*> owned;
  std::function<void(const EventRecord&)> onEvent;
  std::uint32_t answer = 1;

 private:
  std::vector<std::string>* deaths_;
  std::string label_;
};

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    module_ = new ObjectModule();
    EXPECT_EQ(core_.LoadModule(module_, true, false), KESTRION_RETURN_OK);
    module_->SetViewCentre(512, 384);
    module_->SetViewSize(1024, 768);
  }

  // A shown, input-enabled object of the given size centred on (x, y).
  template <typename T = RecordingObject, typename... Args>
  T* Place(double x, double y, double w, double h, Args&&... args) {
    auto* object = new T(std::forward<Args>(args)...);
    module_->AddObject(object, nullptr);
    object->SetSize(w, h);
    object->MoveTo(x, y);
    object->SetInputEnabled(1);
    object->Show();
    object->NotifyChanged();
    return object;
  }

  // A registered object, hidden and far away as new objects are.
  template <typename T = RecordingObject>
  T* Make() {
    auto* object = new T();
    module_->AddObject(object, nullptr);
    return object;
  }

  // One engine tick late enough for every module to run.
  void Tick() {
    clock_.Advance(11);
    core_.Update();
  }

  // Labels of RecordingObjects as they die; declared before the core so that
  // objects the core deletes at the end still find it.
  std::vector<std::string> deaths_;
  GameCore core_;
  ObjectModule* module_ = nullptr;  // owned by the core
};

}  // namespace engine_test
