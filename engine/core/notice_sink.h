// The receiver of the engine's posted error notices (MODULE_ID_NOTICE). A
// posted notice text is copied when it is posted, so the poster's text may
// go at once; at the end of each tick the sink writes every notice still
// waiting to the daily log and frees its copy, so notices never pile up.
// Sent notices are not the sink's: a send to MODULE_ID_NOTICE still finds no
// receiver and the sender's own fallback runs.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "engine/core/module_types.h"

class NoticeSink {
 public:
  // The record as it is queued: a MODMSG_NOTICE_ERROR text in p1 is
  // replaced by a copy the sink owns.
  ModuleMessageRecord Adopt(ModuleMessageRecord record);
  // Logs and removes every notice of the list; answers how many.
  std::size_t Drain(PostedList& posted);
  // Copies not yet logged (for a module carrying the notice id, which
  // collects the records itself).
  std::size_t PendingCopies() const { return copies_.size(); }

 private:
  std::map<ModuleParam, std::unique_ptr<char[]>> copies_;
};
