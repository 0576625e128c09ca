// Chat and notice text from peers, appended to a small rich-text box with
// links and a short line limit, then laid out again and rendered.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/widgets/rich_text_box.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  GameCore core;
  auto* objects = new ObjectModule();
  core.LoadModule(objects, true, false);
  objects->SetViewCentre(160, 120);
  objects->SetViewSize(320, 240);
  auto* box = new RichTextBox;
  objects->AddObject(box, nullptr);
  box->MoveTo(160, 120);
  box->Create(120, 60, RTS_KEEP_IN_VIEW | RTS_BACK_COLOUR | RTS_LINKS | RTS_SCROLL_BAR, 512);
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
