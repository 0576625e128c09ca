// Chat and notice text from peers, appended to a small rich-text box with
// links and a short line limit, then laid out again and rendered. The box is
// made once and emptied after every input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/widgets/rich_text_box.h"
#include "fuzz/fuzz_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  RichTextBox* box = &fuzz_fixture::TextBoxInScene<RichTextBox>(RTS_KEEP_IN_VIEW | RTS_BACK_COLOUR | RTS_LINKS | RTS_SCROLL_BAR);
  box->SetBoxSize(120, 60);
  box->SetMaxLines(3);
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at the first zero
  box->AppendText(text.c_str());
  box->AppendText(text.c_str());
  box->SetBoxSize(50, 40);
  box->Render(1);
  box->RemoveElementAt(0);
  box->Clear();
  return 0;
}

// The fixture is made, and its fonts cached by a first text, before the
// first input. Fonts of new sizes stay cached from input to input, so the
// per-input leak check would scan the heap after most inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_fixture::NoLeakCheckAfterEachInput(argc, argv);
  static const char kWarmUp[] = "<c=255>x<size=16>y";
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(kWarmUp), sizeof kWarmUp - 1);
  return 0;
}
