// CInputBar: the bottom strip of the side panel, the scene object
// "InputBar": the system-bar buttons the side panel puts into it, the chat
// edit on its field with the quick-chat button at its right end, and the
// send button. It owns the quick-chat list and the quick-silver menu. It
// sends chat to nobody itself: its buttons and its edit send events to the
// side panel ("SubSystem").
//
// The safe-box flows behind the silver menu's entries are the safe box's:
// the bar hands them to a CInputBarSafeBox, either one it is given or the
// safe-box flows it owns once UseSafeBoxFlows has run. As the object
// "InputBar" it is also the keypad's owner that the take dialog asks.
//
// Section index: building / layout / chat input / quick chat / silver menu /
// safe-box operations / events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/content_widget.h"
#include "panels/safe_box_host.h"

class Button;
class CanvasObject;
class CInputBar;
class CPanelHost;
class CPopupMenu;
class CSafeBoxFlows;
class MenuList;
class RichEditBox;

// The safe-box operations the bar's menu entries and events lead to.
class CInputBarSafeBox {
 public:
  virtual ~CInputBarSafeBox() = default;
  virtual void OpenSafeBox(CInputBar& bar) = 0;
  virtual void ShowSetDepositDlg(CInputBar& bar) = 0;
  virtual void AskProtectionPassword(CInputBar& bar, std::int32_t show, std::int32_t challenge,
                                     std::int32_t mode) = 0;
  virtual void TakeSilver(CInputBar& bar, std::int32_t amount, std::int32_t answer) = 0;
  virtual std::int32_t GetKeypadAnswer(const CInputBar& bar) = 0;
  // Fills the bar's six presets (SetPresetAmount).
  virtual void LoadQuickSilverAmounts(CInputBar& bar) = 0;
  virtual void QuickSetSilver(CInputBar& bar, std::int32_t target) = 0;
  // After the bar's layout: the dialogs that are shown centre themselves in
  // the view again.
  virtual void OnBarLayout(CInputBar& /*bar*/) {}
};

// The system-bar safe-box button (a Button with a sticky pushed state).
constexpr const char* kSafeBoxButtonName = "系统栏划银按钮";

class CInputBar : public ContentWidget, public KeypadOwner {
 public:
  static constexpr std::size_t kBarButtonSlots = 20;
  static constexpr std::size_t kPresetCount = 6;
  // The chat request carries at most this many bytes of text; the edit
  // takes no more, so what is seen typed is what is sent.
  static constexpr std::int32_t kChatTextBytes = 61;

  CInputBar();
  ~CInputBar() override;

  // ---- building ----
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- layout ----
  virtual void Layout();
  // Into the first empty slot, then Layout; false when all 20 are taken.
  virtual bool AddBarButton(SceneObject* object);

  // ---- chat input ----
  // Appended to the edit (within its limit); the edit is activated.
  virtual void SetInputText(const char* text);
  virtual void ClearInput();
  // The edit's Enter: the typed text goes to the side panel.
  virtual void SubmitInput();
  std::int32_t GetInputElementCount() const;

  // ---- quick chat ----
  virtual void AddQuickChatPhrase(const char* text);
  virtual void ToggleQuickChatList();

  // ---- silver menu ----
  virtual void BuildSilverMenu(std::int32_t itemWidth, std::int32_t itemHeight);
  // 0 hides the menu; anything else toggles it.
  virtual void ToggleSilverMenu(std::int32_t show);
  virtual void UpdateSilverMenuTexts();

  // ---- safe-box operations (handed to the safe box) ----
  virtual void OpenSafeBox();
  virtual void ShowSetDepositDlg();
  void AskProtectionPassword(std::int32_t show, std::int32_t challenge, std::int32_t mode) override;
  virtual void TakeSilver(std::int32_t amount, std::int32_t answer);
  std::int32_t GetKeypadAnswer() const override;
  virtual void LoadQuickSilverAmounts();
  virtual void QuickSetSilver(std::int32_t target);

  // ---- state ----
  // Not owned. None: no side-panel area (the silver menu stays where it
  // is) and no room rule (the safe box counts as permitted).
  void SetHost(CPanelHost* host) { host_ = host; }
  // A safe box given from outside (not owned); drops owned flows.
  void SetSafeBox(CInputBarSafeBox* safeBox);
  // The bar's own safe-box flows over the application; they register their
  // dialogs with the bar, and the bar's presets follow theirs.
  void UseSafeBoxFlows(SafeBoxHost& host);
  // The owned flows, none unless UseSafeBoxFlows ran.
  CSafeBoxFlows* GetSafeBoxFlows() const;
  // Whether the room permits the safe box (the amount entries work).
  void SetSafeBoxPermitted(bool permitted) { safeBoxPermitted_ = permitted; }
  void SetPresetAmount(std::size_t i, std::int32_t amount);
  std::int32_t GetPresetAmount(std::size_t i) const { return i < kPresetCount ? presets_[i] : 0; }
  void SetQuickSetTarget(std::int32_t target) { quickSetTarget_ = target; }
  std::int32_t GetQuickSetTarget() const { return quickSetTarget_; }
  std::vector<std::string> QuickChatPhrases() const;
  SceneObject* GetBarButton(std::size_t slot) const;
  RichEditBox* GetEdit() const;
  Button* GetQuickChatButton() const;
  Button* GetSendButton() const;
  CanvasObject* GetBackground() const;
  CanvasObject* GetInputBackground() const;
  MenuList* GetQuickChatList() const;
  CPopupMenu* GetSilverMenu() const;

 private:
  template <typename T>
  T* Find(ObjectId id) const;
  Button* MakeButton(const char* image, EventType click, bool onPress);
  ObjectId SubSystemId() const;

  // Each phrase lives in a node of its own, so the text a list entry's
  // click record points at never moves while the bar lives.
  std::vector<std::unique_ptr<std::string>> phrases_;
  std::array<ObjectId, kBarButtonSlots> barButtons_{};
  ObjectId editId_ = 0;
  ObjectId quickChatButtonId_ = 0;
  ObjectId sendButtonId_ = 0;
  ObjectId quickChatListId_ = 0;
  ObjectId backgroundId_ = 0;
  ObjectId inputBackgroundId_ = 0;
  ObjectId silverMenuId_ = 0;
  std::int32_t quickSetTarget_ = 0;
  std::array<std::int32_t, kPresetCount> presets_{};
  CPanelHost* host_ = nullptr;
  CInputBarSafeBox* safeBox_ = nullptr;
  std::unique_ptr<CInputBarSafeBox> ownedSafeBox_;
  CSafeBoxFlows* flows_ = nullptr;  // inside ownedSafeBox_
  bool safeBoxPermitted_ = true;
};
