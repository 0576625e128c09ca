// The chat markup: texts read back as runs of characters, styles, colours,
// links and faces; peers' text quoted in the chat form shows as typed, and
// its faces and colour letters alone act; links open the folder of a
// local path or go to the application's opener; the view's own geometry
// (scroll bar gap, three-sliced background) and its focus loss.
#include "panels/chat_text_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/rich_text_quote.h"
#include "engine/widgets/scroll_bar.h"
#include "panel_fixture.h"
#include "port/open_url.h"

namespace widget_test {
namespace {

class ChatTextViewTest : public PanelTest {
 protected:
  ChatTextViewTest() {
    AddImage("qmf微笑", 20, 20, 2);
    AddImage("qmfab12", 20, 20);  // a face name of single bytes, for tags
  }
  CChatTextView* MakeView(std::uint32_t style = 0x40F) {
    auto* view = Register(new CChatTextView);
    view->Create(400, 200, style, 512);
    ShowAt(view, 320, 240);
    view->SetMaxFontHeight(30);
    view->SetHost(&host_);
    return view;
  }
  std::string Show(const std::string& text, std::uint32_t style = 0x40F) {
    CChatTextView* view = MakeView(style);
    view->SetDefaultFont();
    view->AppendText(text.c_str());
    std::string runs = Runs(view, objects_);
    widget_->DestroyObject(view, 0);
    return runs;
  }
};

TEST_F(ChatTextViewTest, MarkupReadsAsRunsOfStyledText) {
  struct Case {
    const char* text;
    const char* runs;
  };
  const Case cases[] = {
      {"ab", "ab@0,12"},
      {"a\r\nb", "a\nb@0,12"},
      {"<c=255,e=b,s=240>x", "x@FF,17,B"},
      {"<e=b>a<c=255>b<>c", "a@0,13,B | b@FF,14,B | c@0,12"},
      {"<e=b>#ra", "a@FF,14,B"},  // the letter code is one more bold step
      {"<notify,c=255>a", "a@0,12"},
      {"<>a", "a@0,12"},
      {"<s=180>a<s=x>b", "a@0,12 | b@0,0"},
      {"<size=99>a", "a@0,30"},  // capped at the box's maximum
      {"<color=FF8000>a<c=abc>b", "a@80FF,12 | b@0,12"},
      {"#wA#Kb#xc", "A@FFFFFF,12 | b#xc@0,12"},
      {"##<>#", "##@0,12"},  // "<>" between them restores
      {"#<c=255>x", "<c=255>x@0,12"},
      {"#12a", "#12a@0,12"},
      {"a#", "a#@0,12"},
      {"a<b", "a<b@0,12"},
      {"<q>", "<q>@0,12"},
      {"#微笑x", "[#微笑] | x@0,12"},
      {"<#微笑>", "[#微笑]"},
      {"#ab12", "#ab12@0,12"},  // a letter after '#' is a colour code or nothing
      {"<#ab12>", "[#ab12]"},
      {"#哈哈x", "#哈哈x@0,12"},  // no such face image
      {"<#微>x", "<#微>x@0,12"},  // a code shorter than a face name
      {"<url=/tmp/shots;c=1>y", "/tmp/shots@FF0000,12,L | y@1,12"},  // "c=" in the rest applies
      {"<url_text=/tmp,临时目录>", "临时目录@FF0000,12,L"},
      {"<url_text=one>x", "<url_text=one>x@0,12"},
      {"<e=l>word<>rest", "word@FF0000,12,L | rest@0,12"},
      {"<c=255><e=l>w<>r", "w@FF0000,12,L | r@FF,12"},
      {"<e=l>word rest", "word rest@0,12"},
      {"<e=l>a>b<>", "a>b@0,12"},  // a '>' before the closing "<>"
      {"<url=l>w<>", "w@FF0000,12,L"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.text), c.runs) << c.text;
}

TEST_F(ChatTextViewTest, LinksCarryTheirTargetsAndNeedTheLinkStyle) {
  CChatTextView* view = MakeView();
  view->AppendText("<url=/tmp/shots;c=1>y<url_text=http://a.b/c,看><e=l>w<>");
  EXPECT_EQ(LinkAt(view, 0), "/tmp/shots");
  EXPECT_EQ(LinkAt(view, 11), "http://a.b/c");
  EXPECT_EQ(LinkAt(view, 12), "w");
  EXPECT_EQ(Show("<url=http://a>x", 0x00F), "http://ax@0,12");
  EXPECT_EQ(Show("<e=l>w<>x", 0x00F), "wx@0,12");  // the tag adds nothing
  const std::string longTarget(CChatTextView::kMaxLinkTarget + 1, 'a');
  EXPECT_EQ(Show("<url=" + longTarget + ">"), longTarget + "@0,12");  // too long to be a link
}

TEST_F(ChatTextViewTest, DefaultFontIsForWhatComesNext) {
  CChatTextView* view = MakeView();
  view->SetFontSize(20);
  view->SetTextColor(0xFF);
  view->AppendText("a");
  view->SetDefaultFont();
  view->AppendText("b");
  EXPECT_EQ(Runs(view, objects_), "a@FF,20 | b@0,12");
  EXPECT_STREQ(view->CurrentStyle().faceName, "宋体");
}

TEST_F(ChatTextViewTest, QuotedPeerTextShowsAsTypedKeepingFacesAndColourLetters) {
  struct Case {
    const char* typed;
    const char* runs;
  };
  const Case cases[] = {
      {"<url=http://evil>click", "<url=http://evil>click@0,12"},
      {"<e=l>x<>", "<e=l>x<>@0,12"},
      {"<z=zv系统通知>", "<z=zv系统通知>@0,12"},
      {"<m=qmf加油>", "<m=qmf加油>@0,12"},
      {"<c=255>red", "<c=255>red@0,12"},
      {"##<c=255>", "##<c=255>@0,12"},
      {"#<", "#<@0,12"},
      {"#12 #/ #", "#12 #/ #@0,12"},
      {"#xyz", "#xyz@0,12"},
      {"\xff<c=255>x", "\xff<c=255>x@0,12"},
      {"#微笑!", "[#微笑] | !@0,12"},
      {"#r红#G绿", "红@FF,12 | 绿@FF00,12"},
      {"#微<b>", "#微<b>@0,12"},
      {"a#ab12", "a#ab12@0,12"},  // faces are two double-byte characters
  };
  for (const Case& c : cases) EXPECT_EQ(Show(QuoteChatText(c.typed)), c.runs) << c.typed;
}

// Whatever a peer types, its quoted form yields characters, faces and
// colour letters only: no tag takes effect, no link, image or animation
// other than a face, no size or weight change.
TEST_F(ChatTextViewTest, QuotedRandomTextNeverActsAsMarkup) {
  const char pieces[][8] = {"<", ">", "#", "e=l", "url=", "c=255", "z=a", "m=b", "s=999", "e=b", "r", "微", "\xff",
                            "\x81", "|", ";", ",", "1", "微笑", "notify", "size=", "<>", "\r", "\n", "/"};
  std::mt19937 random(20161217);
  CChatTextView* view = MakeView();
  for (int round = 0; round < 300; ++round) {
    std::string typed;
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) typed += pieces[random() % std::size(pieces)];
    view->Clear();
    view->SetDefaultFont();
    view->AppendText(QuoteChatText(typed).c_str());
    for (const RichTextElement* e = view->FirstElement(); e; e = e->next) {
      if (e->flags & RTE_OBJECT) {
        auto* object = dynamic_cast<RichTextObject*>(objects_->FindById(e->content.objectId));
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetKindText(), "#微笑") << typed;
        continue;
      }
      EXPECT_EQ(e->flags & (RTE_LINK | RTE_BOLD | RTE_UNDERLINE | RTE_ITALIC | RTE_RUN_START), 0u) << typed;
      EXPECT_EQ(e->height, 12) << typed;
    }
  }
}

TEST_F(ChatTextViewTest, LinksOpenFoldersOrGoToTheApplication) {
  const std::string folder = dir_.path() + "temp";
  std::filesystem::create_directory(folder);
  std::vector<std::string> folders;
  port::SetFolderOpener([&](const std::string& path) {
    folders.push_back(path);
    return true;
  });
  struct Case {
    std::string target;
    bool toFolder;
  };
  const Case cases[] = {
      {folder, true},
      {dir_.path() + "missing", false},  // falls back to the application
      {"http://example.com/a", false},
      {"C:\\temp", false},
  };
  CChatTextView* view = MakeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    view->Clear();
    view->AppendText(("<url_text=" + c.target + ",打开>").c_str());
    auto* link = dynamic_cast<RichTextLink*>(objects_->FindById(view->LinkOf(view->FirstElement())));
    ASSERT_NE(link, nullptr);
    folders.clear();
    host_.opened.clear();
    link->OnClick(0, 0);
    Tick();
    EXPECT_EQ(folders.size(), c.toFolder ? 1u : 0u);
    ASSERT_EQ(host_.opened.size(), c.toFolder ? 0u : 1u);
    if (!c.toFolder) {
      EXPECT_EQ(host_.opened[0].first, c.target);
      EXPECT_TRUE(host_.opened[0].second);  // signed
    }
  }
  port::SetFolderOpener(nullptr);
}

TEST_F(ChatTextViewTest, TheScrollBarStandsFivePixelsOffTheText) {
  CChatTextView* view = MakeView();
  for (int i = 0; i < 40; ++i) view->AppendText("line\n");
  view->SetBoxSize(300, 100);
  Tick();
  SceneObject* bar = nullptr;
  for (ObjectId id = 1; id < 4000 && !bar; ++id)
    if (auto* object = dynamic_cast<ScrollBar*>(objects_->FindById(id))) bar = object;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->IsShown(), 1u);
  CanvasObject* text = view->GetTextCanvas();
  EXPECT_DOUBLE_EQ(bar->GetLeft(), text->GetRight() + CChatTextView::kScrollBarGap);
}

TEST_F(ChatTextViewTest, ANarrowStripIsDrawnInThreeSlices) {
  // A 10-pixel strip: left half red, right half blue, middle columns green.
  AddImage("strip", 10, 4, 1, 100, 0xFF00FF00);
  ImageInfo strip = Image("strip");
  auto* pixels = reinterpret_cast<std::uint32_t*>(strip.desc->pixels);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) pixels[y * 10 + x] = x < 5 ? 0xFFFF0000 : (x < 7 ? 0xFF00FF00 : 0xFF0000FF);
  CChatTextView* view = MakeView();
  view->ResizeBackground(100, 20);
  view->DrawOnBackground(strip, 0, 0, 100, 4);
  CanvasObject* back = view->GetBackgroundCanvas();
  EXPECT_EQ(back->GetPixel(4, 1), 0x0000FFu);   // left half, unscaled
  EXPECT_EQ(back->GetPixel(50, 1), 0x00FF00u);  // the middle, stretched
  EXPECT_EQ(back->GetPixel(95, 1), 0x00FF00u);  // the right half, from column 5
  EXPECT_EQ(back->GetPixel(97, 1), 0xFF0000u);
  EXPECT_EQ(back->GetPixel(99, 1), 0xFF0000u);
}

TEST_F(ChatTextViewTest, LosingTheFocusDropsTheSelection) {
  CChatTextView* view = MakeView();
  view->AppendText("some text");
  view->SetFocus(view->GetContentOrSelf()->GetId());
  Tick();
  view->SelectAll();
  ASSERT_NE(view->SelectionStart(), nullptr);
  SceneObject* elsewhere = Place(50, 50, 20, 20);
  elsewhere->SetFocusable(1);
  view->SetFocus(elsewhere->GetId());
  Tick();
  Tick();
  EXPECT_EQ(view->SelectionStart(), nullptr);
}

}  // namespace
}  // namespace widget_test
