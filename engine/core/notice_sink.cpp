/*
 * Keeps posted notice texts alive between posting and logging. Adopt stores a copy under its own
 * address and puts that address in the record; Drain uses it to find, log and free the copy.
 */
#include "engine/core/notice_sink.h"

#include <cstring>

#include "engine/core/engine_log.h"

ModuleMessageRecord NoticeSink::Adopt(ModuleMessageRecord record) {
  if (record.message == MODMSG_NOTICE_ERROR && record.p1 != 0) {
    const char* text = FromParam<const char>(record.p1);
    std::size_t n = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[n + 1]);
    std::memcpy(copy.get(), text, n + 1);
    record.p1 = ToParam(copy.get());
    // Moving the unique_ptr leaves the characters where they are, so the key stays equal to p1.
    copies_.emplace(record.p1, std::move(copy));
  }
  return record;
}

std::size_t NoticeSink::Drain(PostedList& posted) {
  std::size_t drained = 0;
  for (auto it = posted.begin(); it != posted.end();) {
    if (it->target != MODULE_ID_NOTICE) {
      ++it;
      continue;
    }
    auto copy = copies_.find(it->p1);
    if (it->message == MODMSG_NOTICE_ERROR && copy != copies_.end()) {
      WriteDailyLog("%s", copy->second.get());
      copies_.erase(copy);
    } else {
      // Here p1 is only printed as a number, never followed.
      WriteDailyLog("EngineNotice:%u,%lu", it->message, static_cast<unsigned long>(it->p1));
    }
    it = posted.erase(it);
    ++drained;
  }
  return drained;
}
