/*
 * Wraps a text view and a face panel, both held by id and looked up at each use. The view is made
 * in OnCreated and follows the box's size, place and visibility; the face panel is made at the
 * first toggle and afterwards only shown or hidden. Text goes to the view by one of two routes,
 * AppendLine for plain lines and AppendText for notices with links. The face button's pushed state
 * is kept in step with the panel, both by ToggleFacePanel and when the panel loses the focus.
 */
#include "panels/chat_box.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/input_state.h"
#include "engine/media/resource_module.h"
#include "engine/widgets/button.h"
#include "panels/chat_text_view.h"
#include "panels/face_index.h"
#include "panels/face_panel.h"
#include "panels/panel_events.h"
#include "panels/panel_host.h"

namespace {

constexpr std::int32_t kFaceColumns = 10;
constexpr std::int32_t kFaceRows = 8;
constexpr std::int32_t kFaceCell = 32;
constexpr std::int32_t kFaceMargin = 2;
constexpr std::int32_t kFacePanelInset = 50;
constexpr double kFacePanelZ = 10000.0;
// The input bar's image, whose height the side panel answers when asked.
constexpr const char* kInputBarImage = "SystemInputBar";

}  // namespace

CChatTextView* CChatBox::GetView() const {
  return viewId_ ? dynamic_cast<CChatTextView*>(FindObjectById(viewId_)) : nullptr;
}

CFacePanel* CChatBox::GetFacePanel() const {
  return facePanelId_ ? dynamic_cast<CFacePanel*>(FindObjectById(facePanelId_)) : nullptr;
}

void CChatBox::SetHost(CPanelHost* host) {
  // Kept so that a view created later gets it in OnCreated; an existing view gets it at once.
  host_ = host;
  if (CChatTextView* view = GetView()) view->SetHost(host);
}

// ---- set-up and layout -------------------------------------------------------------------------

void CChatBox::OnCreated() {
  SetName("ChatBox");
  auto* view = new CChatTextView;
  RegisterObject(view);
  viewId_ = view->GetId();
  view->Create(100, 50, kViewStyle, 512);
  view->SetHost(host_);
  view->SetBackgroundColor(0xFF00FF);
  view->Show();
  view->SetMaxFontHeight(kLineMaxFontHeight);
  view->SetFontSize(12);
  view->SetTextColor(0);
  view->SetLineSpacing(5);
  ArrangeView();
}

void CChatBox::Show() {
  ContentWidget::Show();
  CChatTextView* view = GetView();
  // A box too low for any text keeps its view hidden even when the box itself is shown.
  if (view && viewFits_) {
    view->Show();
    view->NotifyChanged();
  }
}

void CChatBox::FitViewShown(std::int32_t textHeight) {
  // Remembered for Show, which may come long after the layout.
  viewFits_ = textHeight > 0;
  CChatTextView* view = GetView();
  if (!view) return;
  if (viewFits_ && IsShown())
    view->Show();
  else
    view->Hide();
  view->NotifyChanged();
}

void CChatBox::Hide() {
  ContentWidget::Hide();
  if (CChatTextView* view = GetView()) {
    view->Hide();
    view->NotifyChanged();
  }
}

// Needs the box's final size and place, so it has to run again after either changes.
void CChatBox::ArrangeView() {
  PlaceFacePanel();
  CChatTextView* view = GetView();
  if (!view) return;
  const auto w = static_cast<std::int32_t>(GetWidth());
  const auto h = static_cast<std::int32_t>(GetHeight());
  view->MoveTo(GetX(), GetY());
  view->ResizeBackground(w, h);
  ImageInfo top;
  GetImageInfo(&top, "SystemChatBox1", 0);
  if (top.height > 0) view->DrawOnBackground(top, 0, 0, w, top.height);
  ImageInfo piece;
  GetImageInfo(&piece, "SystemChatBox2", 0);
  // Tiles the piece downwards from below the top image: with h 100, top 20 and piece 30 it is
  // drawn at 20, 50 and 80. The height check also prevents an endless loop when the image is
  // missing.
  for (std::int32_t y = top.height > 0 ? top.height : 0; y < h && piece.height > 0; y += piece.height)
    view->DrawOnBackground(piece, 0, y, w, piece.height);
  view->SetMargins(0, 3);
  view->SetBoxSize(w - 12, h - 7);
  // A box 7 pixels high or less has no room for text, and its view is hidden.
  FitViewShown(h - 7);
}

// ---- text --------------------------------------------------------------------------------------

void CChatBox::AppendLine(const char* text) {
  CChatTextView* view = GetView();
  if (!view) return;
  view->SetDefaultFont();
  view->RichTextBox::AppendText(text);
  view->ScrollToEnd();
}

void CChatBox::AppendText(const char* text) {
  CChatTextView* view = GetView();
  if (!view) return;
  view->SetDefaultFont();
  // Link buttons are switched on for this text only, and switched off again only if they were off
  // before.
  const bool addLinks = (view->GetStyleFlags() & RTS_LINKS) == 0;
  if (addLinks) view->AllowLinkButtons(1);
  view->SetMaxFontHeight(kNoticeMaxFontHeight);
  view->RichTextBox::AppendText(text);
  view->ScrollToEnd();
  // This limit stays in force for the lines appended later.
  view->SetMaxFontHeight(kAfterNoticeMaxFontHeight);
  if (addLinks) view->AllowLinkButtons(0);
}

void CChatBox::Clear() {
  if (CChatTextView* view = GetView()) view->Clear();
}

// ---- faces -------------------------------------------------------------------------------------

void CChatBox::PlaceFacePanel() {
  CFacePanel* panel = GetFacePanel();
  if (!panel || !host_) return;
  const port::Rect area = host_->GetSubSystemScreenRect();
  std::int32_t inputBarHeight = 0;
  // The side panel knows the height in use; without it the bar's image gives the height.
  if (auto* side = dynamic_cast<CSidePanelQueries*>(FindObjectByName(kSubSystemName))) {
    inputBarHeight = side->GetInputBarHeight();
  } else {
    ImageInfo bar;
    GetImageInfo(&bar, kInputBarImage, 0);
    inputBarHeight = bar.height;
  }
  // Centre of the panel, its right edge 50 pixels inside the area: with a right edge of 1000 and a
  // width of 320, x is 790. Vertically it sits directly on the input bar.
  const auto x = static_cast<std::int32_t>(area.right - panel->GetWidth() / 2 - kFacePanelInset);
  const auto y = static_cast<std::int32_t>(area.bottom - inputBarHeight - panel->GetHeight() / 2);
  panel->SetZ(kFacePanelZ);
  panel->MoveTo(x, y);
  panel->NotifyChanged();
}

void CChatBox::LoadFaceIndex() {
  CFacePanel* panel = GetFacePanel();
  if (!panel) return;
  ResourceKey key;
  MakeResourceKey(key, kFaceIndexName);
  ResourceModule* resources = GetResourceModule();
  const ResourceRecord* record = resources && resources->Exists(key) ? resources->GetRecord(key) : nullptr;
  if (record && record->data) {
    // The size is passed explicitly, so the data needs no terminating zero.
    const std::string_view text(reinterpret_cast<const char*>(record->data.get()), record->size);
    for (const FaceItem& face : ParseFaceIndex(text)) panel->AddFace(face.name.c_str(), face.text.c_str(), face.index);
  }
  // Drawn even when the index is missing, leaving a panel without faces.
  panel->DrawPage();
}

void CChatBox::ToggleFacePanel() {
  auto* button = dynamic_cast<Button*>(FindObjectByName(kFaceButtonName));
  CFacePanel* panel = GetFacePanel();
  if (!panel) {
    panel = new CFacePanel;
    RegisterObject(panel);
    facePanelId_ = panel->GetId();
    panel->Create(kFaceColumns, kFaceRows, kFaceCell, kFaceMargin);
    panel->Show();
    panel->SetFocusable(1);
    panel->NotifyChanged();
    // Subscribed once, since the panel is kept after hiding.
    panel->Subscribe(EV_FOCUS_LOST, MakeEvent(GetId(), CHATBOX_FACE_FOCUS_LOST, 0, 0));
    // After Create, because the placing uses the panel's size.
    PlaceFacePanel();
    LoadFaceIndex();
    SetFocus(panel->GetContentOrSelf()->GetId());
    if (button) button->SetPushed(1);
  } else if (button ? !button->IsPushed() : !panel->IsShown()) {
    panel->Show();
    PlaceFacePanel();
    SetFocus(panel->GetContentOrSelf()->GetId());
    if (button) button->SetPushed(1);
  } else {
    // Hidden before the focus is dropped, so that the focus-lost event finds the panel already
    // closed and only releases the button.
    panel->Hide();
    SetFocus(0);
    if (button) button->SetPushed(0);
  }
  panel->NotifyChanged();
}

std::uint32_t CChatBox::OnEvent(const EventRecord& record) {
  if (record.type != CHATBOX_FACE_FOCUS_LOST) return ContentWidget::OnEvent(record);
  auto* button = dynamic_cast<Button*>(FindObjectByName(kFaceButtonName));
  CFacePanel* panel = GetFacePanel();
  if (!panel || !panel->IsShown()) {
    if (button) button->SetPushed(0);
    return 1;
  }
  const auto* state = reinterpret_cast<const InputState*>(record.param2);
  // When the focus is lost by pressing the face button, the panel is left open for ToggleFacePanel
  // to close. Closing it here would make that same press open it again. Without an input state the
  // mouse counts as elsewhere.
  const bool overButton = button && state && button->HitTest(state->x, state->y);
  if (!overButton) {
    if (button) button->SetPushed(0);
    panel->Hide();
    panel->NotifyChanged();
  }
  return 1;
}
