// The notice dispatcher: the first byte chooses one of the framework's notice
// ids, the rest is the body, of any length. Every handler reads only inside
// the body and survives any bytes. The boxes an input opens are closed after
// it.
#include <cstddef>
#include <cstdint>

#include "frame_fuzz_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint32_t kIds[] = {
      60031,  201200, 201210, 201212, 201213, 210530, 211000, 211010, 211011, 211020, 211025, 211028, 211030, 211110,
      211120, 211130, 211132, 211134, 211136, 211137, 211138, 211150, 211170, 211190, 211191, 211199, 211200, 211201,
      211202, 211203, 211204, 211205, 211206, 211210, 211220, 211230, 211241, 211242, 211243, 211400, 211410, 211430,
      211440, 211510, 211600, 211700, 211800, 211900, 211910, 211920, 214100, 214101, 214102, 214103};
  if (size < 1) return 0;
  frame_fuzz::QuietApp& app = frame_fuzz::Client();
  const frame_fuzz::BoxesOfOneInput boxes(app);
  const std::uint32_t id = kIds[data[0] % (sizeof kIds / sizeof kIds[0])];
  CTableNotify* notify = app.GetNotifyHandler();
  notify->Dispatch(id, size > 1 ? data + 1 : nullptr, size - 1);
  notify->SetLastNotice(id, data + 1, size - 1);
  frame_fuzz::DropPosted();
  return 0;
}

// The client is started before the first input. It keeps its state from
// input to input (as a client does from notice to notice), so the per-input
// leak check would scan its whole heap after most inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_fixture::NoLeakCheckAfterEachInput(argc, argv);
  frame_fuzz::Client();
  return 0;
}
