// A match's replay file (format 2) of any bytes, loaded and played.
#include "replay_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return replay_fuzz::PlayAnyFile<CReplayRecorder2>(data, size);
}
