// The chat box: its view fitted and painted from the skin strips, lines
// and notices appended with their font-height caps, and the face panel
// opened and closed by the face button, by a choice and by a click
// elsewhere.
#include "panels/chat_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "panel_fixture.h"
#include "engine/widgets/rich_text_quote.h"
#include "panels/chat_text_view.h"
#include "panels/face_panel.h"

namespace widget_test {
namespace {

class ChatBoxTest : public PanelTest {
 protected:
  // A chat box of 200 x h centred on (540, 200).
  CChatBox* Make(int height) {
    auto* box = Register(new CChatBox);
    box->SetHost(&host_);
    box->SetSize(200, height);
    box->MoveTo(540, 200);
    box->Show();
    box->ArrangeView();
    return box;
  }
  // The face button, whose clicks reach the side panel as the system bar's
  // face event; the side panel then toggles the face panel.
  Button* MakeFaceButton(CChatBox* box) {
    AddImage("face button", 20, 20, 4);
    ImageInfo image = Image("face button");
    const EventRecord click = MakeEvent(side_->GetId(), EV_SYSBAR_FACE, 0, 0);
    auto* button = Register(new Button);
    button->Create(&image, &click, 0, 0);
    button->SetName(kFaceButtonName);
    ShowAt(button, 300, 460);
    side_->onEvent = [box](const EventRecord& r) {
      if (r.type == EV_SYSBAR_FACE) box->ToggleFacePanel();
    };
    return button;
  }
  void AddFaceIndex(const std::string& text) {
    const std::string path = dir_.path() + "faces.text";
    std::ofstream(path, std::ios::binary) << text;
    widget_->AddResourceFile(path.c_str(), "表情索引");
  }
  void Click(SceneObject* object) {
    const int x = static_cast<int>(object->GetX()), y = static_cast<int>(object->GetY());
    Run({Move(x, y), Down(x, y), Up(x, y)});
  }
};

// A side panel too low for a chat box hides the box: its view and the
// view's scroll bar go with it, and come back with it; a box too low for a
// line shows no view.
TEST_F(ChatBoxTest, TheViewShowsAndHidesWithTheBox) {
  CChatBox* box = Make(150);
  for (int i = 0; i < 40; ++i) box->AppendLine("a line\r\n");
  CChatTextView* view = box->GetView();
  ASSERT_NE(view, nullptr);
  // The parts over the view's background (its text; a scroll bar once the
  // skin gives one).
  std::vector<SceneObject*> parts;
  for (const ChildLink& link : view->GetBackgroundCanvas()->Children())
    if (link.child->IsShown()) parts.push_back(link.child);
  ASSERT_FALSE(parts.empty());
  box->Hide();
  EXPECT_EQ(view->IsShown(), 0u);
  for (SceneObject* part : parts) EXPECT_EQ(part->IsShown(), 0u);
  box->Show();
  EXPECT_EQ(view->IsShown(), 1u);
  for (SceneObject* part : parts) EXPECT_EQ(part->IsShown(), 1u);
  // A box too low for a line of text shows no view, until it grows.
  box->SetSize(200, 5);
  box->ArrangeView();
  EXPECT_EQ(view->IsShown(), 0u);
  box->Show();
  EXPECT_EQ(view->IsShown(), 0u);
  box->SetSize(200, 150);
  box->ArrangeView();
  EXPECT_EQ(view->IsShown(), 1u);
}

TEST_F(ChatBoxTest, TheViewFillsTheBoxOverTheSkinStrips) {
  AddImage("SystemChatBox1", 200, 20, 1, 100, 0xFFFF0000);  // red
  AddImage("SystemChatBox2", 200, 30, 1, 100, 0xFF0000FF);  // blue
  struct Case {
    int height;
    int lastBlueRow;  // -1: none
  };
  for (const Case& c : {Case{150, 149}, Case{15, -1}}) {
    SCOPED_TRACE(c.height);
    CChatBox* box = Make(c.height);
    EXPECT_STREQ(box->GetName(), "ChatBox");
    CChatTextView* view = box->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetX(), 540);
    EXPECT_EQ(view->GetY(), 200);
    EXPECT_EQ(view->GetBoxWidth(), 188);
    EXPECT_EQ(view->GetBoxHeight(), c.height - 7);
    CanvasObject* back = view->GetBackgroundCanvas();
    EXPECT_EQ(back->GetSurfaceHeight(), c.height);
    EXPECT_EQ(back->GetPixel(100, 0), 0x0000FFu);
    EXPECT_EQ(back->GetPixel(100, c.height - 1), c.lastBlueRow < 0 ? 0x0000FFu : 0xFF0000u);
    EXPECT_EQ(view->GetStyleFlags() & 0x40F, 0x40Fu);
    widget_->DestroyObject(box, 0);
  }
}

TEST_F(ChatBoxTest, LinesAreCappedAt30UntilTheFirstNoticeThenAt300) {
  CChatBox* box = Make(150);
  CChatTextView* view = box->GetView();
  struct Step {
    bool notice;
    const char* text;
    int height;
  };
  const Step steps[] = {
      {false, "<size=99>a", 30},
      {true, "<size=999>b", 999},
      {false, "<size=99>c", 99},
      {false, "<size=400>d", 300},
  };
  for (const Step& s : steps) {
    view->Clear();
    if (s.notice)
      box->AppendText(s.text);
    else
      box->AppendLine(s.text);
    ASSERT_NE(view->FirstElement(), nullptr);
    EXPECT_EQ(view->FirstElement()->height, s.height) << s.text;
  }
  // Lines start from the default font whatever came before.
  view->Clear();
  box->AppendLine("<c=255,e=b>x");
  box->AppendLine("y");
  EXPECT_EQ(Runs(view, objects_), "x@FF,13,B | y@0,12");
  box->Clear();
  EXPECT_EQ(view->GetElementCount(), 0);
}

TEST_F(ChatBoxTest, TheFaceButtonOpensAndClosesThePanelAboveTheInputBar) {
  AddFaceIndex("微笑=1|大笑=2|坏|哭=3|");
  CChatBox* box = Make(150);
  Button* button = MakeFaceButton(box);
  Click(button);
  CFacePanel* panel = box->GetFacePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->IsShown(), 1u);
  EXPECT_EQ(button->IsPushed(), 1);
  EXPECT_EQ(panel->Faces().size(), 3u);
  EXPECT_EQ(panel->Faces()[2].text, "#哭");
  // 50 in from the side panel's right edge, standing on the input bar.
  EXPECT_EQ(panel->GetX(), 640 - 180 - 50);
  EXPECT_EQ(panel->GetBottom(), 480 - side_->inputBarHeight);
  EXPECT_GE(panel->GetZ(), 10000.0);
  // The button again closes it once (the focus loss over the button leaves
  // it to the button).
  Click(button);
  EXPECT_EQ(panel->IsShown(), 0u);
  EXPECT_EQ(button->IsPushed(), 0);
  Click(button);
  EXPECT_EQ(panel->IsShown(), 1u);
  EXPECT_EQ(panel->Faces().size(), 3u);  // read once
  // A click elsewhere closes it and releases the button.
  SceneObject* elsewhere = Place(100, 100, 30, 30);
  elsewhere->SetFocusable(1);
  elsewhere->SetInputEnabled(1);
  Click(elsewhere);
  EXPECT_EQ(panel->IsShown(), 0u);
  EXPECT_EQ(button->IsPushed(), 0);
}

TEST_F(ChatBoxTest, AChoiceHidesThePanelAndTheFocusLossReleasesTheButton) {
  AddFaceIndex("微笑=1");
  AddImage("qmfs微笑", 32, 32);
  CChatBox* box = Make(150);
  Button* button = MakeFaceButton(box);
  Click(button);
  CFacePanel* panel = box->GetFacePanel();
  ASSERT_NE(panel, nullptr);
  const int x = static_cast<int>(panel->GetLeft()) + 18, y = static_cast<int>(panel->GetTop()) + 18;
  Run({Move(x, y), Down(x, y), Up(x, y)});
  ASSERT_EQ(side_->faces.size(), 1u);
  EXPECT_EQ(side_->faces[0].second, "#微笑");
  EXPECT_EQ(panel->IsShown(), 0u);
  SceneObject* elsewhere = Place(100, 100, 30, 30);
  elsewhere->SetFocusable(1);
  elsewhere->SetInputEnabled(1);
  Click(elsewhere);
  EXPECT_EQ(button->IsPushed(), 0);
}

TEST_F(ChatBoxTest, WithoutAFaceIndexThePanelIsEmpty) {
  CChatBox* box = Make(150);
  box->ToggleFacePanel();  // no face button either: the panel's own state decides
  ASSERT_NE(box->GetFacePanel(), nullptr);
  EXPECT_TRUE(box->GetFacePanel()->Faces().empty());
  EXPECT_EQ(box->GetFacePanel()->IsShown(), 1u);
  box->ToggleFacePanel();
  EXPECT_EQ(box->GetFacePanel()->IsShown(), 0u);
}

// Two long lines of a seated player in one burst (the first fills the text
// field, the second is bytes no font has) overflow the box: its scroll bar
// shows at the thickness of its pictures beside the text, and nothing of
// the box reaches past it over the side panel.
TEST_F(ChatBoxTest, LongLinesShowTheBarAtItsOwnWidthInsideTheBox) {
  AddImage("SystemChatBox1", 200, 20, 1);
  AddImage("SystemChatBox2", 200, 20, 1);
  for (const char* part : {"ScrollBar_VertBack", "ScrollBar_VertPattern", "ScrollBar_VertUpBtn", "ScrollBar_VertDownBtn"})
    AddImage(part, 16, 16, 1);
  AddImage("ScrollBar_VertBtn", 16, 24, 1);
  CChatBox* box = Make(100);
  std::string noFont;
  for (int i = 0; i < 100; ++i) noFont += "\xFF\xFE\x80\x81";
  for (const std::string& line : {std::string(511, 'A') + "B", noFont})
    box->GetView()->AppendText(("<c=1>robot 3说: " + QuoteChatText(line)).c_str());
  for (int i = 0; i < 4; ++i) Tick(20);

  CChatTextView* view = box->GetView();
  SceneObject* bar = view->GetBackgroundCanvas()->Children().back().child;
  ASSERT_TRUE(bar->IsShown());
  EXPECT_EQ(bar->GetWidth(), 16);
  EXPECT_EQ(view->GetBoxWidth(), 200 - 12 - 16);
  const auto inside = [&](const SceneObject* o) {
    return o->GetLeft() >= box->GetLeft() && o->GetRight() <= box->GetRight() + CChatTextView::kScrollBarGap &&
           o->GetTop() >= box->GetTop() && o->GetBottom() <= box->GetBottom();
  };
  EXPECT_TRUE(inside(view->GetTextCanvas()));
  EXPECT_TRUE(inside(bar));
  for (const auto& link : bar->Children()) {
    SCOPED_TRACE(link.child->GetId());
    EXPECT_TRUE(inside(link.child));
    EXPECT_LE(link.child->GetWidth(), 16);
  }
}

}  // namespace
}  // namespace widget_test
