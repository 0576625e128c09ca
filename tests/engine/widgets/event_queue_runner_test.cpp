// The event queue runner on a running engine: one record posted at a time,
// the next after each RunNext, in order also past one block of records;
// copies of the caller's data that the receiver owns; busy without a post;
// and records still queued when the runner goes.
#include "engine/widgets/event_queue_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RunnerTest : public WidgetTest {
 protected:
  RunnerTest() {
    runner_ = Register(new EventQueueRunner);
    // The receiver takes each record's data over.
    widget_->onEvent = [this](const EventRecord& r) {
      received_.push_back(r.type);
      texts_.emplace_back(reinterpret_cast<const char*>(r.param1), static_cast<std::size_t>(r.param2));
      std::free(reinterpret_cast<void*>(r.param1));
    };
  }
  std::int32_t Queue(EventType type, const std::string& data = "") {
    return runner_->RunOrQueue(widget_->GetId(), type, data.data(), static_cast<std::int32_t>(data.size()));
  }
  // The types delivered since the last call.
  std::vector<EventType> Delivered() {
    std::vector<EventType> out;
    out.swap(received_);
    return out;
  }

  EventQueueRunner* runner_ = nullptr;
  std::vector<EventType> received_;
  std::vector<std::string> texts_;
};

TEST_F(RunnerTest, OneRecordIsReleasedPerRunNext) {
  EXPECT_EQ(runner_->GetType(), OBJTYPE_WIDGET);
  EXPECT_EQ(Queue(1), 1);
  EXPECT_EQ(Queue(2), 1);
  EXPECT_EQ(Queue(3), 1);
  EXPECT_THAT(Delivered(), IsEmpty());  // posted, not sent
  Tick();
  EXPECT_THAT(Delivered(), ElementsAre(1u));
  Tick();
  EXPECT_THAT(Delivered(), IsEmpty());
  EXPECT_EQ(runner_->RunNext(), 1);
  Tick();
  EXPECT_THAT(Delivered(), ElementsAre(2u));
  EXPECT_EQ(runner_->RunNext(), 1);
  Tick();
  EXPECT_THAT(Delivered(), ElementsAre(3u));
  EXPECT_EQ(runner_->RunNext(), 0);
  EXPECT_EQ(runner_->IsBusy(), 0);
  // Idle: a RunNext changes nothing, the next record goes at once.
  EXPECT_EQ(runner_->RunNext(), 0);
  EXPECT_EQ(runner_->IsBusy(), 0);
  Queue(4);
  Tick();
  EXPECT_THAT(Delivered(), ElementsAre(4u));
}

TEST_F(RunnerTest, AfterSetBusyTheNextRecordWaitsForRunNext) {
  runner_->SetBusy();
  Queue(1);
  Tick();
  EXPECT_THAT(Delivered(), IsEmpty());
  EXPECT_EQ(runner_->RunNext(), 1);
  Tick();
  EXPECT_THAT(Delivered(), ElementsAre(1u));
}

TEST_F(RunnerTest, TheDataIsACopyAndASizeOfZeroCarriesNone) {
  std::string buffer = "first";
  runner_->RunOrQueue(widget_->GetId(), 1, buffer.data(), 5);
  runner_->RunOrQueue(widget_->GetId(), 2, buffer.data(), 0);
  runner_->RunOrQueue(widget_->GetId(), 3, buffer.data(), -4);
  buffer = "XXXXX";  // reused at once
  EventRecord second;
  widget_->onEvent = [&](const EventRecord& r) {
    if (r.type == 2 || r.type == 3) second = r;
    received_.push_back(r.type);
    if (r.type == 1) texts_.emplace_back(reinterpret_cast<const char*>(r.param1), 5);
    std::free(reinterpret_cast<void*>(r.param1));
  };
  Tick();
  runner_->RunNext();
  Tick();
  EXPECT_EQ(second.param1, 0u);
  EXPECT_EQ(second.param2, 0u);
  runner_->RunNext();
  Tick();
  EXPECT_EQ(second.type, 3u);
  EXPECT_EQ(second.param1, 0u);
  EXPECT_THAT(texts_, ElementsAre("first"));
}

TEST_F(RunnerTest, RecordsPastOneBlockComeOutInOrder) {
  for (EventType type = 1; type <= 600; ++type) Queue(type, std::to_string(type));
  std::vector<EventType> all;
  for (int i = 0; i < 600; ++i) {
    Tick();
    for (EventType t : Delivered()) all.push_back(t);
    runner_->RunNext();
  }
  ASSERT_EQ(all.size(), 600u);
  for (EventType type = 1; type <= 600; ++type) {
    EXPECT_EQ(all[type - 1], type);
    EXPECT_EQ(texts_[type - 1], std::to_string(type));
  }
  EXPECT_EQ(runner_->IsBusy(), 0);
}

TEST_F(RunnerTest, QueuedDataGoesWithTheRunnerAndUnpostableDataIsFreed) {
  Queue(1, "kept by the receiver");
  Queue(2, "freed with the runner");
  Queue(3, "freed with the runner too");
  EXPECT_EQ(runner_->QueuedCount(), 2u);
  widget_->DestroyObject(runner_, 0);
  Tick();
  EXPECT_THAT(texts_, ElementsAre("kept by the receiver"));

  // Without a target nothing can be posted: the copy is not kept.
  EventQueueRunner loose;
  EXPECT_EQ(loose.RunOrQueue(widget_->GetId(), 5, "data", 4), 1);
  EXPECT_EQ(loose.RunNext(), 0);
}

}  // namespace
}  // namespace widget_test
