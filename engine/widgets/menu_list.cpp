/*
 * Stacks text items on a framed canvas, sizes the frame to fit them and draws an item's look for
 * its button states. Create comes first, because AddItem and LayoutItems work from the sizes and
 * the canvas it keeps. Adding an item registers it, links it to the list and lays the whole stack
 * out again. Items are held by id and resolved anew on each walk, so one destroyed elsewhere drops
 * out, while the frame keeps its size until the next layout.
 */
#include "engine/widgets/menu_list.h"

#include <cmath>
#include <cstring>

#include "engine/core/canvas_object.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr std::uint32_t kItemKeyColour = 0xFFFFFF;
constexpr std::uint32_t kHoverTint = 0xFF0000;
constexpr double kHoverTintAlpha = 0.2;
constexpr std::uint32_t kHoverBorder = 0xBB5B6C;
constexpr double kDisabledAlpha = 0.3;
// Items lie this far above the list.
constexpr double kItemZ = 0.01;
// What an item follows of the list.
constexpr std::uint32_t kItemLink = LINK_NOTIFY | LINK_Z | LINK_MOVE | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;

}  // namespace

// ---- item --------------------------------------------------------------------------------------

void MenuListItem::DrawCaption(CanvasObject& canvas, std::int32_t weight) const {
  canvas.Clear();
  canvas.SetFont(textSize_, weight, kFace);
  const std::string caption = GetCaption();
  canvas.DrawTextCentered(canvas.GetSurfaceWidth() / 2, canvas.GetSurfaceHeight() / 2, caption.c_str());
}

void MenuListItem::Draw(std::int32_t state) {
  CanvasObject* canvas = GetCanvas();
  if (!canvas) return;
  switch (state) {
    case TEXTBTN_NORMAL:
      // The alpha is set back because the disabled state leaves the canvas at 0.3.
      canvas->SetAlpha(1.0);
      DrawCaption(*canvas, 400);
      break;
    case TEXTBTN_HOVER:
      canvas->SetAlpha(1.0);
      DrawCaption(*canvas, 700);
      canvas->Tint(kHoverTint, kHoverTintAlpha);
      canvas->DrawBorder(kHoverBorder, 1);
      break;
    case TEXTBTN_PRESSED:
      canvas->SetAlpha(1.0);
      // Works on the pixels already there, so the result depends on the state drawn before: a
      // pressed hover look stays bold and tinted, but inverted.
      canvas->InvertRect(0, 0, canvas->GetSurfaceWidth() - 1, canvas->GetSurfaceHeight() - 1);
      break;
    case TEXTBTN_DISABLED:
      DrawCaption(*canvas, 400);
      canvas->SetAlpha(kDisabledAlpha);
      break;
    default:
      return;
  }
  canvas->NotifyChanged();
}

// ---- list --------------------------------------------------------------------------------------

MenuList::~MenuList() {
  for (MenuListItem* item : Items()) DestroyObject(item, 0);
}

CanvasObject* MenuList::Canvas() const {
  SceneObject* content = Content();
  // The cast rests on the id: only the canvas made in Create matches, and any other content gives
  // none.
  return content && content->GetId() == canvasId_ ? static_cast<CanvasObject*>(content) : nullptr;
}

std::vector<MenuListItem*> MenuList::Items() const {
  std::vector<MenuListItem*> live;
  // One pass does both jobs: the predicate collects the live items in order and marks dead ids for
  // removal. items_ is mutable so that const lookups can prune it.
  std::erase_if(items_, [&](ObjectId id) {
    auto* item = dynamic_cast<MenuListItem*>(FindObjectById(id));
    if (item) live.push_back(item);
    return item == nullptr;
  });
  return live;
}

void MenuList::Create(std::int32_t itemWidth, std::int32_t itemHeight, std::int32_t textSize,
                      std::uint32_t keyColour) {
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  textSize_ = textSize;
  keyColour_ = keyColour;
  if (CanvasObject* canvas = CreateCanvas(itemWidth, itemHeight, keyColour)) {
    canvas->SetColorKey(keyColour);
    SetContent(canvas, LINK_CONTENT);
    canvasId_ = canvas->GetId();
  }
  SetFocusable(1);
  // The list is its own receiver: losing the focus sends it EV_HIDE.
  Subscribe(EV_FOCUS_LOST, MakeEvent(GetId(), EV_HIDE, 0, 0));
  SetTopMost();
}

MenuListItem* MenuList::AddItem(const char* caption, const EventRecord* click, std::uint32_t textColour,
                                std::uint32_t /*reserved*/) {
  MenuListItem* item = MakeItem();
  RegisterObject(item);
  item->SetTextSize(textSize_);
  item->Create(caption, itemWidth_, itemHeight_, textSize_, kItemKeyColour, 0, click);
  item->SetZ(GetZ() + kItemZ);
  item->SetTextColor(textColour);
  AddChild(item, kItemLink);
  items_.push_back(item->GetId());
  LayoutItems();
  return item;
}

void MenuList::LayoutItems() {
  const std::vector<MenuListItem*> items = Items();
  if (items.empty()) {
    Hide();
    NotifyChanged();
    return;
  }
  CanvasObject* canvas = Canvas();
  if (!canvas) return;
  const std::int32_t width = itemWidth_ + 2 * margin_;
  // Three items of 100 x 20 with a margin of 2 give a frame of 104 x 64.
  const std::int32_t height = static_cast<std::int32_t>(items.size()) * itemHeight_ + 2 * margin_;
  canvas->Resize(width, height);
  canvas->SetColorKey(keyColour_);  // a new surface takes the default key
  canvas->SceneObject::Resize(width, height);
  canvas->Clear();
  canvas->DrawBorder(0, 1);
  canvas->NotifyChanged();
  // Items are placed by their centres. With items of 100 x 20 and a margin of 2 the first lies 52
  // right of and 12 below the frame's corner, the next ones at 32 and 52 down. Floor keeps the
  // positions whole.
  const double x = std::floor(canvas->GetLeft() + (itemWidth_ + 1) / 2 + margin_);
  double y = std::floor(canvas->GetTop() + (itemHeight_ + 1) / 2 + margin_);
  for (MenuListItem* item : items) {
    item->MoveTo(x, y);
    item->NotifyChanged();
    y += itemHeight_;
  }
}

MenuListItem* MenuList::GetItemAt(std::int32_t index) const {
  const std::vector<MenuListItem*> items = Items();
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

MenuListItem* MenuList::FindItemByName(const char* text) const {
  if (!text) return nullptr;
  for (MenuListItem* item : Items())
    if (item->GetCaption() == text) return item;
  return nullptr;
}

void MenuList::FindItemByEvent(ObjectId target, EventType type, std::int32_t enable) {
  for (MenuListItem* item : Items()) {
    const EventRecord& click = item->GetClickEvent();
    // The record's parameters are not compared, so items that differ only in those are switched
    // together.
    if (click.target == target && click.type == type) item->EnableInput(enable);
  }
}
