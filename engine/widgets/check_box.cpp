/*
 * Keeps the checked state, the sprite's frame and the posted records in step, with later changes
 * passing through ShowState.
 */
#include "engine/widgets/check_box.h"

#include "engine/core/sprite_object.h"

std::uint32_t CheckBox::Create(const ImageInfo* image, std::uint32_t initial) {
  if (SpriteObject* sprite = CreateSprite(image)) {
    sprite->SetTopMost();
    sprite->SetInputEnabled(1);
    sprite->NotifyChanged();
    SetContent(sprite, LINK_CONTENT);
  }
  SubscribeSelf(EV_LBUTTON_DOWN);
  checked_ = initial;
  // The content is asked for again because CreateSprite may have answered null; the state is kept
  // even then.
  if (SceneObject* content = Content(); content && content->GetType() == OBJTYPE_SPRITE) {
    static_cast<SpriteObject*>(content)->SetFrame(initial == 0 ? 0 : 1);
    content->NotifyChanged();
  }
  return checked_;
}

void CheckBox::ShowState(std::int32_t frame, const EventRecord& record) {
  SceneObject* content = Content();
  // Without a sprite the record is not posted either, although the caller has already stored the
  // new state.
  if (!content || content->GetType() != OBJTYPE_SPRITE) return;
  static_cast<SpriteObject*>(content)->SetFrame(frame);
  content->NotifyChanged();
  // A zero target or type marks a record that was not given.
  if (record.target != 0 && record.type != 0) PostEvent(record);
}

void CheckBox::SetChecked(std::uint32_t state) {
  checked_ = state;
  if (state == 0)
    ShowState(0, uncheckedEvent_);
  else
    ShowState(1, checkedEvent_);
}

void CheckBox::Toggle() {
  if (checked_ == 1) {
    checked_ = 0;
    ShowState(0, uncheckedEvent_);
  } else if (checked_ == 0) {
    checked_ = 1;
    ShowState(1, checkedEvent_);
  }
}

std::uint32_t CheckBox::OnEvent(const EventRecord& record) {
  // Other events go to the base class; a press ends here.
  if (record.type != EV_LBUTTON_DOWN) return ContentWidget::OnEvent(record);
  Toggle();
  return 1;
}
