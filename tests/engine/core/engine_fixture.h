// Shared fixtures of the engine core tests: an in-memory program folder, a
// fake clock, a recording message box, and a module whose behaviour each
// test sets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/core/game_core.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/message_box.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"

namespace engine_test {

// Replaces the clock, the files and the message box for the length of one test. Members are built
// in order, so each fake exists before the scope that installs it and outlives that scope on the
// way out.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    folder_ = port::ProgramFolder();
    port::SetProgramFolder("/prog/");
    // Fixes the time stamps and the name of the daily log: 20 January 2015 gives Game20150120.log.
    clock_.SetLocalTime(2015, 1, 20, 9, 5, 3);
  }
  ~EngineTest() override { port::SetProgramFolder(folder_); }

  // The result of the read is dropped, so a missing file is not reported here; the comparison in
  // the test has to show it.
  std::string Read(const std::string& path) {
    std::string text;
    fs_.ReadWholeFile(path, text);
    return text;
  }
  // Matches the date set in the constructor. A test that moves the clock to another day must read
  // that day's file by name.
  std::string DailyLog() { return Read("/prog/Game20150120.log"); }
  std::string RunLog() { return Read("/prog/GameRun.log"); }

  std::string folder_;
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem fsScope_{fs_};
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
  std::vector<port::MessageBoxRequest> boxes_;
  port::HeadlessMessageBox boxService_{[this](const port::MessageBoxRequest& r) { boxes_.push_back(r); }};
  port::ScopedMessageBox boxScope_{boxService_};
};

// One message as a module saw it.
struct Seen {
  // Raw values only. Where p1 carries a pointer, its target may be gone once OnMessage has
  // returned, so look at it from onMessage.
  ModuleMessage message;
  ModuleParam p1;
  ModuleParam p2;
  bool operator==(const Seen&) const = default;
};

// A module that records what reaches it and does what the test asks.
class TestModule : public EngineModule {
 public:
  // The journal is borrowed and may be null for no record. It must outlive the module, whose
  // destructor still writes to it.
  TestModule(ModuleId id, std::string name, std::vector<std::string>* journal = nullptr)
      : id_(id), name_(std::move(name)), journal_(journal) {}
  ~TestModule() override {
    if (journal_) journal_->push_back("delete " + name_);
  }

  bool Init() override {
    if (journal_) journal_->push_back("init " + name_);
    return initResult;
  }
  void Shutdown() override {
    if (journal_) journal_->push_back("shutdown " + name_);
  }
  void Update() override {
    ++updates;
    if (journal_) journal_->push_back("update " + name_);
    // Messages are handed out before onUpdate runs, so the hook finds them in seen. With dispatch
    // off they stay in the queue.
    if (dispatch) DispatchMessages();
    if (onUpdate) onUpdate(*this);
  }
  ModuleId GetId() const override { return id_; }
  const char* GetName() const override { return name_.c_str(); }
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override {
    seen.push_back({message, p1, p2});
    if (onMessage) onMessage(seen.back());
    return answer;
  }
  std::uint32_t GetQueueLimit() const override { return queueLimit; }

  using EngineModule::SetSkipInit;

  bool initResult = true;
  bool dispatch = true;
  ReturnCode answer = KESTRION_RETURN_OK;
  std::uint32_t queueLimit = kDefaultQueueLimit;
  std::function<void(TestModule&)> onUpdate;
  std::function<void(const Seen&)> onMessage;  // runs while p1's pointee is still alive
  int updates = 0;
  std::vector<Seen> seen;

 private:
  ModuleId id_;
  std::string name_;
  std::vector<std::string>* journal_;
};

}  // namespace engine_test
