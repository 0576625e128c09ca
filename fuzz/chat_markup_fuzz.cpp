// Chat lines and downloaded notices as the chat view scans them (its size,
// bold-step, link and face extensions), in a small box with links and a
// short line limit; and the same bytes typed by a peer, quoted in the chat
// form, which must come out as characters only (no face images exist here).
// The view is made once and emptied after every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/widgets/rich_text_quote.h"
#include "fuzz/fuzz_fixture.h"
#include "panels/chat_text_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  CChatTextView* view = &fuzz_fixture::TextBoxInScene<CChatTextView>(0x40F);
  view->SetBoxSize(120, 60);
  view->SetMaxFontHeight(30);
  view->SetMaxLines(3);
  const std::string text(reinterpret_cast<const char*>(data), size);  // the scan stops at the first zero
  view->SetDefaultFont();
  view->AppendText(text.c_str());
  view->SetMaxFontHeight(3000);
  view->AppendText(text.c_str());
  view->SetBoxSize(50, 40);
  view->Render(1);

  view->Clear();
  view->SetMaxLines(1000);
  view->SetDefaultFont();
  view->AppendText(QuoteChatText(text).c_str());
  for (const RichTextElement* e = view->FirstElement(); e; e = e->next) {
    const bool acted = (e->flags & (RTE_OBJECT | RTE_LINK | RTE_BOLD | RTE_UNDERLINE | RTE_ITALIC)) != 0;
    if (acted || e->height != 12) std::abort();  // quoted text acted as markup
  }
  view->Clear();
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
