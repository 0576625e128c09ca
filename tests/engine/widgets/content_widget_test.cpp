// The content widget on a running engine: without content it is a plain
// scene object; with a content the content stands in for it (children,
// input, flags, layer; geometry and hit tests as far as the link follows),
// clicks picked on the content reach the widget, enabling is heard at once,
// and the content lives and dies with the widget.
#include "engine/widgets/content_widget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/sprite_object.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;

class ContentWidgetTest : public WidgetTest {
 protected:
  ContentWidgetTest() { AddImage("button", 40, 20); }

  // A widget shown by a sprite of the button image, linked with `link`,
  // centred on (x, y).
  ProbeWidget* Button(double x, double y, std::uint32_t link = LINK_CONTENT) {
    auto* button = Register(new ProbeWidget);
    const ImageInfo info = Image("button");
    sprite_ = button->CreateSprite(&info);
    button->SetContent(sprite_, link);
    button->MoveTo(x, y);
    button->Show();
    button->NotifyChanged();
    return button;
  }
  ObjectTransform Own(const SceneObject* object) const {
    ObjectTransform t;
    object->GetTransform(&t);
    return t;
  }

  SpriteObject* sprite_ = nullptr;
};

TEST_F(ContentWidgetTest, WithoutContentItIsAPlainObject) {
  ProbeWidget* w = widget_;
  EXPECT_EQ(w->GetType(), OBJTYPE_WIDGET);
  EXPECT_EQ(w->GetContentOrSelf(), w);
  w->SetSize(30, 10);
  w->MoveTo(100, 50);
  EXPECT_EQ(w->GetWidth(), 30);
  EXPECT_EQ(w->GetLeft(), 85);
  EXPECT_EQ(w->GetBottom(), 55);
  SceneObject* child = w->CreateObject();
  EXPECT_EQ(w->AddChild(child, LINK_MOVE), 1u);
  EXPECT_EQ(w->GetChildLinkFlags(child->GetId()), LINK_MOVE);
  EXPECT_EQ(child->GetParent(), w);
  w->SetInputEnabled(1);
  EXPECT_EQ(w->IsInputEnabled(), 1);
  EXPECT_NE(Own(w).flags & OBJ_INPUT, 0u);
  w->SetLayer(7);
  EXPECT_EQ(Own(w).layer, 7u);
}

TEST_F(ContentWidgetTest, TheContentStandsInForTheWidget) {
  ProbeWidget* b = Button(200, 100);
  EXPECT_EQ(b->GetContentOrSelf(), sprite_);
  EXPECT_EQ(sprite_->GetParent(), b);
  EXPECT_EQ(Own(b).flags & OBJ_HAS_CONTENT, OBJ_HAS_CONTENT);
  EXPECT_EQ(b->SceneObject::GetChildLinkFlags(sprite_->GetId()), LINK_CONTENT | LINK_SUBSCRIPTIONS);

  // Geometry is the sprite's, which follows the widget.
  EXPECT_EQ(b->GetWidth(), 40);
  EXPECT_EQ(b->GetHeight(), 20);
  EXPECT_EQ(b->GetX(), sprite_->GetX());
  EXPECT_EQ(b->GetLeft(), sprite_->GetLeft());
  EXPECT_EQ(b->IsShown(), 1u);
  b->SetAlpha(0.5);
  EXPECT_EQ(sprite_->GetAlpha(), 0.5);
  EXPECT_EQ(b->GetAlpha(), 0.5);

  // Children, input, flags and layer are the content's.
  SceneObject* label = b->CreateObject();
  b->AddChild(label, LINK_MOVE);
  EXPECT_EQ(label->GetParent(), sprite_);
  EXPECT_EQ(b->GetChildLinkFlags(label->GetId()), LINK_MOVE);
  b->SetInputEnabled(1);
  EXPECT_EQ(sprite_->IsInputEnabled(), 1);
  EXPECT_EQ(Own(b).flags & OBJ_INPUT, 0u);
  EXPECT_EQ(b->IsInputEnabled(), 1);  // although the widget itself never was
  b->AddFlags(OBJ_FOCUSABLE);
  EXPECT_NE(Own(sprite_).flags & OBJ_FOCUSABLE, 0u);
  EXPECT_EQ(Own(b).flags & OBJ_FOCUSABLE, 0u);
  b->SetLayer(12);
  EXPECT_EQ(sprite_->GetLayer(), 12u);
  EXPECT_EQ(b->GetLayer(), 12u);
}

TEST_F(ContentWidgetTest, QueriesFollowTheContentOnlyAsFarAsItsLinkDoes) {
  // Linked to move but not to size: the width is the widget's own.
  ProbeWidget* b = Button(200, 100, LINK_OWNED | LINK_MOVE);
  b->SetSize(7, 3);
  sprite_->Show();
  EXPECT_EQ(b->GetWidth(), 7);
  EXPECT_EQ(b->GetX(), sprite_->GetX());
  EXPECT_EQ(b->GetRight(), Own(b).x + 3.5);  // needs LINK_SIZE as well
  // Without both show links visibility is the widget's own.
  b->Hide();
  EXPECT_EQ(b->IsShown(), 0u);
  EXPECT_EQ(sprite_->IsShown(), 1u);
}

TEST_F(ContentWidgetTest, AClickPickedOnTheContentReachesTheWidget) {
  ProbeWidget* b = Button(200, 100);
  b->SubscribeSelf(EV_LBUTTON_CLICK);  // repeated on the content
  EXPECT_EQ(b->HitTest(200, 100), sprite_->HitTest(200, 100));
  EXPECT_EQ(b->HitTest(200, 100), 1);
  EXPECT_EQ(b->HitTest(221, 100), 0);
  input_->OnMouseMove(205, 102, 0);
  input_->OnLButtonDown(205, 102, 0);
  input_->OnLButtonUp(205, 102, 0);
  Tick();
  EXPECT_THAT(b->Types(), ElementsAre(EV_LBUTTON_CLICK));
  // Off the content nothing is heard.
  input_->OnMouseMove(300, 300, 0);
  input_->OnLButtonDown(300, 300, 0);
  input_->OnLButtonUp(300, 300, 0);
  Tick();
  EXPECT_TRUE(b->Types().empty());
}

TEST_F(ContentWidgetTest, EnableInputIsHeardBeforeTheCallReturns) {
  ProbeWidget* b = Button(200, 100);
  b->SetInputEnabled(1);
  b->EnableInput(0);
  EXPECT_THAT(b->Types(), ElementsAre(EV_DISABLED));
  EXPECT_EQ(sprite_->IsInputEnabled(), 0);
  b->EnableInput(1);
  EXPECT_THAT(b->Types(), ElementsAre(EV_ENABLED));
  EXPECT_EQ(b->IsInputEnabled(), 1);
}

TEST_F(ContentWidgetTest, TheContentGoesWithTheWidgetAndAContentRemovedAloneIsForgotten) {
  ProbeWidget* b = Button(200, 100);
  const ObjectId spriteId = sprite_->GetId();
  widget_->DestroyObject(b, 0);
  EXPECT_EQ(objects_->FindById(spriteId), nullptr);

  ProbeWidget* c = Button(300, 100);
  c->SetSize(5, 5);
  widget_->DestroyObject(sprite_, 0);
  EXPECT_EQ(c->GetContentOrSelf(), c);
  EXPECT_EQ(c->GetWidth(), 5);
  c->SetInputEnabled(1);
  EXPECT_EQ(c->IsInputEnabled(), 1);
}

}  // namespace
}  // namespace widget_test
