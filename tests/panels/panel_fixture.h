// The fixture of the panel tests: the engine of the widget tests with glyphs
// and a clipboard, a recording side panel (the object "SubSystem", which
// answers its input bar's height and records what it hears, taking over
// heap texts), a recording host (side-panel area, page opener), and helpers
// that read a rich-text box's elements back as runs of text.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/widgets/rich_text_box.h"
#include "engine/widgets/rich_text_object.h"
#include "panels/panel_events.h"
#include "panels/panel_host.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/rich_text_fixture.h"

namespace widget_test {

// The side panel as the panels see it: named "SubSystem", records events.
class RecordingSidePanel : public ProbeWidget, public CSidePanelQueries {
 public:
  std::int32_t GetInputBarHeight() const override { return inputBarHeight; }
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (record.type == FMSG_FACE_CLICKED || record.type == FMSG_FACE_RIGHT_CLICKED)
      faces.emplace_back(record.type, reinterpret_cast<const char*>(record.param1));
    if (record.type == FMSG_CHAT_SUBMIT) {
      char* text = reinterpret_cast<char*>(record.param1);
      submitted.emplace_back(text ? text : "");
      std::free(text);  // the receiver owns it
    }
    if (record.type == FMSG_QUICK_CHAT_PICKED) picked.emplace_back(reinterpret_cast<const char*>(record.param1));
    return ProbeWidget::OnEvent(record);
  }
  std::int32_t inputBarHeight = 60;
  std::vector<std::pair<EventType, std::string>> faces;
  std::vector<std::string> submitted;
  std::vector<std::string> picked;
};

class RecordingHost : public CPanelHost {
 public:
  port::Rect GetSubSystemScreenRect() const override { return area; }
  void OpenUrl(const std::string& url, bool sign) override { opened.emplace_back(url, sign); }
  port::Rect area{440, 0, 640, 480};
  std::vector<std::pair<std::string, bool>> opened;
};

class PanelTest : public RichTextInputTest {
 protected:
  PanelTest() {
    side_ = Register(new RecordingSidePanel);
    side_->SetName(kSubSystemName);
  }

  // The box's elements as runs: "text@colour,height[,B][,L]" for runs of
  // characters in one style, "[kind]" for objects; joined with " | ".
  static std::string Runs(const RichTextBox* box, const ObjectModule* objects) {
    std::string out, run, style;
    auto flush = [&] {
      if (run.empty()) return;
      if (!out.empty()) out += " | ";
      out += run + "@" + style;
      run.clear();
    };
    for (const RichTextElement* e = box->FirstElement(); e; e = e->next) {
      if (e->flags & RTE_OBJECT) {
        flush();
        auto* object = dynamic_cast<RichTextObject*>(objects->FindById(e->content.objectId));
        if (!out.empty()) out += " | ";
        out += std::string("[") + (object ? object->GetKindText() : "?") + "]";
        continue;
      }
      char colour[16];
      std::snprintf(colour, sizeof colour, "%X", e->colour);
      std::string s = std::string(colour) + "," + std::to_string(e->height);
      if (e->flags & RTE_BOLD) s += ",B";
      if (e->flags & RTE_LINK) s += ",L";
      if (s != style) flush();
      style = s;
      run.append(e->content.bytes, (e->flags & RTE_TWO_BYTE) ? 2 : 1);
    }
    flush();
    return out;
  }
  // The link target of the run that starts at the n-th element.
  std::string LinkAt(const RichTextBox* box, std::size_t n) const {
    const RichTextElement* e = box->FirstElement();
    for (std::size_t i = 0; e && i < n; ++i) e = e->next;
    auto* link = e ? dynamic_cast<RichTextLink*>(objects_->FindById(box->LinkOf(e))) : nullptr;
    return link ? link->GetLinkText() : "";
  }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  RecordingSidePanel* side_ = nullptr;  // the object module's
  RecordingHost host_;
};

}  // namespace widget_test
