/*
 * Paints the rows of a popup menu and builds and restyles them on top of the generic menu list. A
 * row keeps its colours, indent, icon and separator in fields, and Draw repaints the row from them
 * for one state. Adding and finding rows is left to MenuList, and the casts to CPopupMenuItem rely
 * on MakeItem being what creates the rows. Menu-wide styling runs through ForEachItem, so it
 * reaches the rows present at the call and not those added later.
 */
#include "panels/popup_menu.h"

#include <string>

#include "engine/core/canvas_object.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr double kDisabledAlpha = 0.3;
constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

// ---- item --------------------------------------------------------------------------------------

void CPopupMenuItem::SetTextColor(std::uint32_t colour) {
  // Later draws read the field, so a colour set before there is a canvas still shows at the first
  // drawing.
  textColour_ = colour;
  if (CanvasObject* canvas = GetCanvas()) canvas->SetPenColor(colour, 1.0);
  Draw(TEXTBTN_NORMAL);
}

// Does not redraw: the icon appears with the next Draw.
void CPopupMenuItem::SetIcon(const ImageInfo& image) { icon_ = image; }

void CPopupMenuItem::SetSeparator(std::int32_t flag) {
  separator_ = flag;
  Draw(TEXTBTN_NORMAL);
}

std::int32_t CPopupMenuItem::SetTextIndent(std::int32_t x) {
  if (x > 0) textIndent_ = x;
  return textIndent_;
}

// Takes effect at the next Draw. A pressed colour of 0 selects the inverted look, so black cannot
// be chosen as a pressed background.
void CPopupMenuItem::SetBackColors(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed) {
  normalBack_ = normal;
  hoverBack_ = hover;
  pressedBack_ = pressed;
}

void CPopupMenuItem::SetSeparatorColors(std::uint32_t upper, std::uint32_t lower) {
  separatorUpper_ = upper;
  separatorLower_ = lower;
}

std::int32_t CPopupMenuItem::GetIconSize() const {
  if (icon_.height < 1) return kMaxIconSize;
  return icon_.height < kMaxIconSize ? icon_.height : kMaxIconSize;
}

// Uses the pen and font already on the canvas, so the caller sets them first. In a row 30 high
// with text size 12 the caption starts at y = 15 - 6 = 9.
void CPopupMenuItem::DrawCaption(CanvasObject& canvas) {
  const std::int32_t h = canvas.GetSurfaceHeight();
  const std::string caption = GetCaption();
  canvas.DrawText(textIndent_, h / 2 - GetTextSize() / 2, caption.c_str());
}

void CPopupMenuItem::Draw(std::int32_t state) {
  CanvasObject* canvas = GetCanvas();
  if (!canvas) return;
  const std::int32_t w = canvas->GetSurfaceWidth();
  const std::int32_t h = canvas->GetSurfaceHeight();
  switch (state) {
    case TEXTBTN_NORMAL:
      canvas->SetClearColor(normalBack_);
      canvas->Clear();
      canvas->SetAlpha(1.0);
      canvas->SetPenColor(textColour_, 1.0);
      // Hover and pressed set no font and draw with the one left on the canvas, so a normal or
      // disabled drawing has to come before them.
      canvas->SetFont(GetTextSize(), bold_ ? 600 : 400, kFace);
      canvas->SetTextMargins(bold_ ? 1 : 0, 0);
      DrawCaption(*canvas);
      break;
    case TEXTBTN_HOVER:
      canvas->SetClearColor(hoverBack_);
      canvas->Clear();
      canvas->SetAlpha(1.0);
      canvas->SetPenColor(textColour_, 1.0);
      DrawCaption(*canvas);
      break;
    case TEXTBTN_PRESSED:
      canvas->SetAlpha(1.0);
      if (pressedBack_ == 0) {
        // The normal look inverted, whatever the hover left on the canvas.
        canvas->SetClearColor(normalBack_);
        canvas->Clear();
        canvas->SetPenColor(textColour_, 1.0);
        DrawCaption(*canvas);
        // Inverts background and caption together: the default black text on 0xF0F0F0 turns light
        // on dark. Separator and icon are painted afterwards and keep their own colours.
        canvas->InvertRect(0, 0, w, h);
      } else {
        canvas->SetClearColor(pressedBack_);
        canvas->Clear();
        canvas->SetPenColor(kWhite, 1.0);
        DrawCaption(*canvas);
      }
      break;
    case TEXTBTN_DISABLED:
      // Clears with the colour the previous state left. The alpha set below stays on the canvas,
      // which is why the other states put it back to 1.0.
      canvas->Clear();
      canvas->SetFont(GetTextSize(), 400, kFace);
      canvas->SetAlpha(kDisabledAlpha);
      canvas->SetPenColor(textColour_, 1.0);
      DrawCaption(*canvas);
      break;
    default:
      // An unknown state leaves the picture as it was, without separator, icon or change notice.
      return;
  }
  if (separator_) {
    // The caption's pen is put back after the two lines. With h = 30 they lie at y = 28 and 29,
    // the inset kept free at both ends.
    const std::uint32_t pen = canvas->GetPenColor();
    canvas->SetPenColor(separatorUpper_, 1.0);
    canvas->DrawLine(separatorInset_, h - 2, w - separatorInset_, h - 2);
    canvas->SetPenColor(separatorLower_, 1.0);
    canvas->DrawLine(separatorInset_, h - 1, w - separatorInset_, h - 1);
    canvas->SetPenColor(pen, 1.0);
  }
  if (icon_.height > 0) {
    const std::int32_t s = GetIconSize();
    // The icon is drawn as a square centred in the indent column: 16 high with indent 40 in a row
    // of 30 gives x = 12, y = 7.
    canvas->DrawImage(icon_, (textIndent_ - s) / 2, (h - s) / 2, s, s, 0.0, 1.0);
  }
  canvas->NotifyChanged();
}

// ---- menu --------------------------------------------------------------------------------------

void CPopupMenu::SetItemBox(std::int32_t itemWidth, std::int32_t itemHeight, std::int32_t textSize,
                            std::uint32_t keyColour) {
  Create(itemWidth, itemHeight, textSize, keyColour);
}

MenuListItem* CPopupMenu::MakeItem() {
  auto* item = new CPopupMenuItem;
  // MakeItem takes no arguments, so AddItem passes the flag through nextBold_.
  item->SetBold(nextBold_);  // in force from the item's first drawing
  return item;
}

CPopupMenuItem* CPopupMenu::AddItem(const char* caption, const EventRecord* click, std::uint32_t textColour,
                                    std::uint32_t reserved, std::int32_t bold) {
  nextBold_ = bold;
  MenuListItem* item = MenuList::AddItem(caption, click, textColour, reserved);
  // Reset so that an item added through the four-argument form is not bold.
  nextBold_ = 0;
  return static_cast<CPopupMenuItem*>(item);
}

std::int32_t CPopupMenu::AddSeparator() {
  const std::vector<MenuListItem*> items = Items();
  if (items.empty()) return 0;
  static_cast<CPopupMenuItem*>(items.back())->SetSeparator(1);
  return 1;
}

void CPopupMenu::EnableItemByEvent(ObjectId target, EventType type, std::int32_t enable) {
  // The look-up takes the enable value itself, so its result is not needed here.
  FindItemByEvent(target, type, enable);
}

CPopupMenuItem* CPopupMenu::GetItemAt(std::int32_t index) const {
  return static_cast<CPopupMenuItem*>(MenuList::GetItemAt(index));
}

CPopupMenuItem* CPopupMenu::FindItemByCaption(const char* text) const {
  return static_cast<CPopupMenuItem*>(FindItemByName(text));
}

// The callback only has to set fields, since the redraw follows it. Each row ends up in the normal
// look, whatever state it was showing.
template <typename F>
void CPopupMenu::ForEachItem(F&& apply) {
  for (MenuListItem* base : Items()) {
    auto* item = static_cast<CPopupMenuItem*>(base);
    apply(*item);
    item->Draw(TEXTBTN_NORMAL);
    item->NotifyChanged();
  }
}

void CPopupMenu::SetItemBackColors(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed) {
  ForEachItem([&](CPopupMenuItem& item) { item.SetBackColors(normal, hover, pressed); });
}

void CPopupMenu::SetItemSeparatorColors(std::uint32_t upper, std::uint32_t lower) {
  ForEachItem([&](CPopupMenuItem& item) { item.SetSeparatorColors(upper, lower); });
}

void CPopupMenu::SetItemSeparatorInset(std::int32_t inset) {
  ForEachItem([&](CPopupMenuItem& item) { item.SetSeparatorInset(inset); });
}

void CPopupMenu::SetBorderColor(std::uint32_t colour) {
  if (auto* canvas = dynamic_cast<CanvasObject*>(GetContentOrSelf())) {
    // The border is painted straight onto the canvas and its colour is not stored, so it must be
    // set again once the canvas is cleared.
    canvas->DrawBorder(colour, 1);
    canvas->NotifyChanged();
  }
}

void CPopupMenu::CentreCaptions() {
  const std::int32_t width = GetItemWidth();
  ForEachItem([&](CPopupMenuItem& item) {
    // Counts each byte as half a text size wide. With width 120 and size 12, 4 bytes give (120 -
    // 24) / 2 = 48, while 20 bytes give 0, which SetTextIndent does not take.
    const double bytes = static_cast<double>(item.GetCaption().size());
    item.SetTextIndent(static_cast<std::int32_t>((width - bytes / 2 * item.GetTextSize()) / 2));
  });
}
