// RichTextBox: the widget that shows rich text (chat lines, notices, match
// results). Text is only ever appended (or, in an edit box, inserted at the
// caret) from the box's markup (rich_text_markup.cpp) and kept as a singly
// linked list of fixed 40-byte elements from the box's own pool, one per
// character or embedded object. The box lays them out in bottom-aligned
// lines, drops its oldest lines past the line limit, and draws the visible
// part on a text canvas above a background canvas, coalescing redraws.
//
// Positions are content coordinates: x from the left edge of the text, y
// from the top of the very first line ever laid out. The view shows
// (horizontal scroll, vertical scroll) .. + (W, H), the text area's size.
//
// Section index:
//   rich_text_box.cpp      construction, Create, style, faces, appending,
//                          removal, line limit, Clear
//   rich_text_markup.cpp   AppendMarkup, ParseStyleTag, ParseObjectTag
//   rich_text_layout.cpp   LayoutElements, SetBoxSize, UpdateView, scrolling
//   rich_text_render.cpp   redraw requests, Render, DrawElement, background,
//                          caret, scroll bars
//   rich_text_interaction.cpp  events, hit tests, links and the pointer,
//                          selection, copy and paste, caret movement
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/memory_pool.h"
#include "engine/widgets/content_widget.h"
#include "engine/widgets/rich_text_object.h"

class CanvasObject;

// A markup number: leading blanks, one sign, digits up to the first other
// character; no digits give 0. Held to the 32-bit range.
std::int32_t ReadMarkupNumber(std::string_view text);

// Element flags.
constexpr std::uint32_t RTE_ONE_BYTE = 0x1;
constexpr std::uint32_t RTE_TWO_BYTE = 0x2;
constexpr std::uint32_t RTE_OBJECT = 0x8;
constexpr std::uint32_t RTE_ITALIC = 0x10;
constexpr std::uint32_t RTE_UNDERLINE = 0x20;
constexpr std::uint32_t RTE_BOLD = 0x80;
constexpr std::uint32_t RTE_BUTTON = 0x200;
constexpr std::uint32_t RTE_RUN_START = 0x400;
constexpr std::uint32_t RTE_RUN_END = 0x800;
constexpr std::uint32_t RTE_LINE_BREAK = 0x1000;
constexpr std::uint32_t RTE_LINK = 0x2000;
constexpr std::uint32_t RTE_HIDDEN = 0x8000;

// Style flags of the box.
constexpr std::uint32_t RTS_SCROLL_BAR = 0x1;
constexpr std::uint32_t RTS_KEEP_IN_VIEW = 0x2;
constexpr std::uint32_t RTS_SELECTABLE = 0x4;
constexpr std::uint32_t RTS_BACK_IMAGE = 0x100;
constexpr std::uint32_t RTS_BACK_COLOUR = 0x200;
constexpr std::uint32_t RTS_LINKS = 0x400;
constexpr std::uint32_t RTS_URL_LOAD = 0x800;
constexpr std::uint32_t RTS_SINGLE_LINE = 0x2000;
constexpr std::uint32_t RTS_EDIT = 0x4000;
constexpr std::uint32_t RTS_GROW = 0x8000;
constexpr std::uint32_t RTS_PASSWORD = 0x10000;
constexpr std::uint32_t RTS_REDRAW_AT_ONCE = 0x20000;
constexpr std::uint32_t RTS_HISTORY = 0x40000;
constexpr std::uint32_t RTS_HIDE_ON_FOCUS_LOSS = 0x80000;
constexpr std::uint32_t RTS_SUBMIT_ON_CHANGE = 0x100000;

// The box's internal events: a deferred render, copy, the point hook,
// clear, and a heap text to append and free.
constexpr EventType kRichTextRender = 80000002;
constexpr EventType kRichTextCopy = 80000003;
constexpr EventType kRichTextPointHook = 80000004;
constexpr EventType kRichTextClear = 80000005;
constexpr EventType kRichTextAppendAndFree = 80000008;
// Virtual-key codes the box and the edit box use.
constexpr std::uint32_t kVkCopyLetter = 0x43;   // C
constexpr std::uint32_t kVkPasteLetter = 0x56;  // V

struct RichTextElement {
  std::int32_t x;
  std::int32_t y;  // top; y = line top + line height - height
  std::uint16_t advance;
  std::uint16_t height;
  std::int32_t lineTop;
  std::int16_t spacing;  // extra width after the cell; always 0
  std::int16_t face;     // face-table entry of a character; -1 for objects
  std::uint32_t flags;
  union {
    char bytes[4];      // a character: one or two GBK bytes, then zeros
    ObjectId objectId;  // an object element
  } content;
  std::uint32_t colour;  // 0x00BBGGRR
  RichTextElement* next;

  std::int32_t Bottom() const { return y + height; }
  std::int32_t LineHeight() const { return y - lineTop + height; }
  bool Hidden() const { return (flags & RTE_HIDDEN) != 0; }
};
static_assert(sizeof(void*) != 8 || sizeof(RichTextElement) == 40);

struct RichTextStyle {
  std::int32_t fontSize = 0;  // pixels
  char faceName[32] = {};
  std::uint32_t colour = 0x010101;
  std::uint32_t styleBits = 0;  // RTE_BOLD, RTE_UNDERLINE, RTE_ITALIC, RTE_LINK
};

class RichTextBox : public ContentWidget {
 public:
  static constexpr std::int32_t kMaxFaces = 20;
  static constexpr std::int32_t kLargestFontSize = 1000;
  // The vertical scroll position at the last render after a clear: far
  // from any real position, so the next render copies nothing.
  static constexpr std::int32_t kNoLastScroll = 0xF000000;

  RichTextBox();
  ~RichTextBox() override;

  // ---- construction and setup (rich_text_box.cpp) ----
  // Reserved is kept and has no effect.
  virtual void Create(std::int32_t width, std::int32_t height, std::uint32_t styleFlags, std::int32_t reserved);
  virtual void CreateScrollBars();
  virtual void SetSelectable(std::int32_t on);
  virtual void AllowLinkButtons(std::int32_t on);
  std::uint32_t GetStyleFlags() const { return styleFlags_; }
  // The new count; a full table (20 faces) refuses the name.
  virtual std::int32_t AddFontName(const char* face);
  virtual void SetTextColor(std::uint32_t colour);
  virtual void SetFontSize(std::int32_t pixels) { style_.fontSize = pixels; }
  // The largest font size a markup tag may ask for.
  virtual void SetLargestFontSize(std::int32_t pixels) { largestFontSize_ = pixels; }
  // |n| pixels below each line.
  virtual void SetLineSpacing(std::int32_t n);
  virtual void SetMargins(std::int32_t left, std::int32_t top);
  virtual void SetMaxLines(std::int32_t n);
  virtual std::int32_t GetBoxWidth() const { return static_cast<std::int32_t>(textWidth_); }
  virtual std::int32_t GetBoxHeight() const { return static_cast<std::int32_t>(textHeight_); }
  virtual std::int32_t GetElementCount() const { return elementCount_; }
  std::int32_t GetContentHeight() const { return contentHeight_; }
  std::int32_t GetContentWidth() const { return contentWidth_; }
  CanvasObject* GetTextCanvas() const;
  CanvasObject* GetBackgroundCanvas() const;
  virtual double GetObjectLayerZ() const;

  // ---- adding text (rich_text_box.cpp) ----
  virtual void AppendText(const char* text);
  // AppendText, then frees the std::malloc block.
  virtual void AppendTextAndFree(char* text);
  virtual void AppendObject(RichTextObject* object);

  // ---- markup (rich_text_markup.cpp) ----
  virtual void AppendMarkup(const char* text);
  virtual std::int32_t ParseStyleTag(std::string tag);
  virtual std::int32_t ParseObjectTag(std::string tag);
  // The "url_load=" hook: answers the tag's result; 0 here.
  virtual std::int32_t OnUrlLoad(const char* second, const char* first, std::int32_t flag, const char* fourth);

  // ---- removing and hiding (rich_text_box.cpp) ----
  virtual void DeleteBackward();
  virtual void DeleteForward();
  virtual void RemoveElementAt(std::int32_t index);
  // From `from` up to, not including, `to` (none: the end; to == from: that
  // one element).
  virtual void RemoveElements(RichTextElement* from, RichTextElement* to);
  virtual void RemoveElement(RichTextElement* element) { RemoveElements(element, element); }
  virtual void RemoveObject(ObjectId id, std::int32_t destroy);
  virtual void HideElementAt(std::int32_t index);
  virtual void ShowElementAt(std::int32_t index);
  virtual void ShowAllElements();
  virtual void ReleaseElement(RichTextElement* element);
  virtual void Clear();
  virtual void ApplyLineLimit();

  // ---- layout and scrolling (rich_text_layout.cpp) ----
  struct Point {
    std::int32_t x, y;
  };
  virtual Point LayoutElements(std::int32_t x, std::int32_t y, RichTextElement* first, std::int32_t count);
  virtual void SetBoxSize(std::int32_t width, std::int32_t height);
  virtual void UpdateView();
  void ScrollTo(std::int32_t position);
  void ScrollLinesUp();
  void ScrollLinesDown();
  virtual void ScrollUp() { ScrollLinesUp(); }
  virtual void ScrollDown() { ScrollLinesDown(); }
  void ScrollToEnd();
  void ApplyScrollPosition();
  void FitObjectsToBox();
  void PlaceObjects();
  port::Rect GetTextClipRect() const;
  void ScaleBy(double fx, double fy) override;
  void MoveTo(double x, double y) override;
  void MoveBy(double dx, double dy) override;

  // ---- drawing (rich_text_render.cpp) ----
  virtual void UpdateScrollBars();
  virtual void RequestRedraw();
  virtual void Refresh() { RequestRedraw(); }
  virtual void Render(std::int32_t incremental);
  void DrawElement(RichTextElement* e, std::int32_t incremental);
  virtual void DrawBackground();
  virtual void SetBackgroundColor(std::uint32_t colour);
  virtual void SetBackgroundImage(const char* name);
  virtual void ResizeBackground(std::int32_t width, std::int32_t height);
  virtual void DrawOnBackground(const ImageInfo& image, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height);
  virtual void CreateCaret();
  virtual void UpdateCaret(RichTextElement* caret);
  virtual void HideCaret();
  void SetCaretColor(std::uint32_t colour);
  void SetDraggable(std::int32_t enable) override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- interaction (rich_text_interaction.cpp) ----
  // Points are in view coordinates.
  virtual void OnMouseMoveAt(std::int32_t x, std::int32_t y);
  virtual void OnMouseDownAt(std::int32_t x, std::int32_t y);
  virtual void OnMouseUpAt(std::int32_t x, std::int32_t y);
  virtual void OnDragAt(std::int32_t x, std::int32_t y);
  virtual void OnDoubleClickAt(std::int32_t x, std::int32_t y);
  virtual void OnPointHook(std::int32_t, std::int32_t) {}
  virtual void HandleCopyKey(std::uint32_t key, std::uint32_t flags);
  virtual void OnKillFocus();
  virtual void RestoreCursor();
  virtual void ShowHoverCursor();
  virtual void ToTextCoords(Point& p) const;
  // Hands an http or https address to the desktop's browser.
  virtual void OpenUrl(const char* url);
  // Hit tests, in content coordinates.
  RichTextElement* HitTestElement(std::int32_t x, std::int32_t y) const;
  // The element the caret goes before at the point; none: the end.
  RichTextElement* CaretElementAt(std::int32_t x, std::int32_t y) const;
  RichTextElement* SelectionEndAt(std::int32_t x, std::int32_t y) const;
  RichTextElement* LastElementOfLine(RichTextElement* e) const;
  RichTextElement* GetLastElement() const { return last_; }
  RichTextLink* FindLinkOfElement(const RichTextElement* e) const;
  // Selection: from start up to, not including, end (none: the end).
  virtual void HighlightRange(RichTextElement* start, RichTextElement* end);
  virtual void UpdateSelectionFromPoints();
  virtual void SelectWordAt(std::int32_t x, std::int32_t y);
  virtual void SelectAll();
  virtual void ClearSelection();
  // The painted selection as text: characters, and an object's kind text.
  std::string SelectedText() const;
  virtual void CopySelection();
  virtual void PasteClipboard();
  virtual void MoveCaretLeft();
  virtual void MoveCaretRight();
  virtual void MoveCaretUp();
  virtual void MoveCaretDown();
  bool IsSelecting() const { return selecting_; }
  Point AnchorPoint() const { return anchor_; }
  Point CurrentPoint() const { return current_; }

  // ---- queries for tests, derived boxes and the interaction ----
  RichTextElement* FirstElement() const { return first_; }
  RichTextElement* CaretElement() const { return caret_; }
  RichTextElement* SelectionStart() const { return selStart_; }
  RichTextElement* SelectionEnd() const { return selEnd_; }
  void SetSelection(RichTextElement* start, RichTextElement* end);
  ObjectId HoveredLink() const { return hoveredLink_; }
  void SetHoveredLink(ObjectId link) { hoveredLink_ = link; }
  void SetCaretElement(RichTextElement* caret) { caret_ = caret; }
  ObjectId LinkOf(const RichTextElement* runStart) const;
  const char* FaceName(std::int32_t entry) const;
  std::int32_t FaceCount() const { return faceCount_; }
  const RichTextStyle& CurrentStyle() const { return style_; }
  std::int32_t GetLineCount() const { return lineCount_; }
  std::int32_t GetFirstLineTop() const { return firstLineTop_; }
  std::int32_t GetVerticalScroll() const { return scrollY_; }
  std::int32_t GetHorizontalScroll() const { return scrollX_; }
  std::uint32_t GetRenderCount() const { return renderCount_; }
  const std::vector<ObjectId>& AttachedObjects() const { return attached_; }
  // The first visible element whose bottom lies below y, or none.
  RichTextElement* FindElementAtY(std::int32_t y) const;

 protected:
  // ---- building blocks of the appends (rich_text_box.cpp) ----
  void ApplyStyle(std::uint32_t flags);
  std::int32_t AppendCharElement(const char* p);
  RichTextElement* MakeObjectElement(RichTextObject* object);
  void LinkElement(RichTextElement* element);
  void RegisterLink(RichTextElement* runStart, ObjectId link);
  std::int32_t FindOrAddFont(const char* face);
  void LayoutAppended();
  // Cuts the list before `from`, which is not none.
  void CutListAt(RichTextElement* from);
  void AttachAndLayout(RichTextElement* rest);
  void RecountLines();
  void DropFirstLine();
  void ReleaseAllElements();
  RichTextElement* NewElement();
  RichTextElement* ElementAt(std::int32_t index) const;
  // Forgets the caret, selection and hovered link that point at e.
  void ForgetElement(const RichTextElement* e);
  // Removes the selected elements; the caret stays where they were.
  void RemoveSelection();

  // ---- markup helpers (rich_text_markup.cpp) ----
  // A target longer than the box's bound makes no link: the text is shown
  // plain.
  void AppendLinkRun(std::string_view url, std::string_view text, std::string_view hoverImage);
  void AppendPlainRun(std::string_view text);
  // The keywords of a style tag up to the colour letters ("e=b" .. "#"):
  // 1 when one was found.
  std::int32_t ParseStyleKeys(std::string_view tag);
  // The link keywords ("url=", "url_text=", "url_load=") on top of the
  // tag's result so far: the result then ("url_load=" answers it by
  // itself). `skipUrl` leaves "url=" out.
  std::int32_t ParseLinkKeys(std::string_view tag, bool skipUrl, std::int32_t result);
  // "size=" and "face=": 1 when one was found.
  std::int32_t ParseSizeKey(std::string_view tag);
  std::int32_t ParseFaceKey(std::string_view tag);
  // While a style tag is parsed: the text after it, and how much of that
  // the parser took with the tag (the scanner skips it).
  std::string_view markupRest_;
  std::size_t markupSkip_ = 0;
  // The longest link target; longer ones are shown as plain text.
  std::size_t maxLinkTarget_ = std::string_view::npos;

  // ---- layout helpers (rich_text_layout.cpp) ----
  std::int32_t NextLineTop(std::int32_t top, std::int32_t lineHeight) const;
  RichTextElement* NextVisibleElement(RichTextElement* e) const;
  void PlaceLine(RichTextElement* start, RichTextElement* end, std::int32_t x, std::int32_t y,
                 std::int32_t lineHeight, std::int32_t oldHeight);
  // The first visible element on the line at `lineTop` that ends right of x.
  RichTextElement* LineElementAt(std::int32_t x, std::int32_t lineTop) const;

  // ---- interaction helpers (rich_text_interaction.cpp) ----
  // The bottom of the element's line extent: the gap below its line counts.
  std::int32_t ExtentBottom(const RichTextElement* e) const;
  bool InLineExtent(const RichTextElement* e, std::int32_t y) const;
  RichTextElement* ElementBefore(const RichTextElement* e) const;
  // Whether a comes before b in the list (none is the end, after all).
  bool ComesBefore(const RichTextElement* a, const RichTextElement* b) const;
  // Tells the window's input method where the caret stands.
  void PlaceComposition(std::int32_t left, std::int32_t top, std::int32_t height);
  bool CaretShown() const;

  // ---- drawing helpers (rich_text_render.cpp) ----
  void DetachObjects();
  RichTextObject* FindObject(ObjectId id) const;
  std::int32_t GetTextFontHeight() const;

  // ---- members ----
  ObjectId backgroundId_ = 0;
  ObjectId textCanvasId_ = 0;
  ObjectId selectionId_ = 0;
  ObjectId caretId_ = 0;
  std::uint32_t styleFlags_ = RTS_KEEP_IN_VIEW | RTS_BACK_COLOUR;
  std::int32_t lineLimit_ = 1000;
  std::int32_t lineCount_ = 0;
  std::int32_t elementCount_ = 0;
  std::int32_t largestFontSize_ = kLargestFontSize;
  double lineSpacing_ = 0.2;
  std::map<const RichTextElement*, ObjectId> linkMap_;
  RichTextElement* runFirst_ = nullptr;
  RichTextElement* runLast_ = nullptr;
  std::int32_t runCount_ = 0;
  std::int32_t reserved_ = 0;
  bool redrawPending_ = false;
  std::uint32_t lastRenderTime_ = 0;
  std::uint32_t textWidth_ = 0;
  std::uint32_t textHeight_ = 0;
  std::string backgroundImage_;
  std::int32_t marginLeft_ = 0;
  std::int32_t marginTop_ = 0;
  std::int32_t firstLineTop_ = 0;
  std::int32_t scrollX_ = 0;
  std::int32_t scrollY_ = 0;
  std::int32_t lastScrollY_ = kNoLastScroll;
  std::int32_t contentHeight_ = 0;
  std::int32_t contentWidth_ = 0;
  MemoryPool pool_;
  std::vector<ObjectId> attached_;
  RichTextStyle style_;
  RichTextStyle savedStyle_;
  std::vector<std::uint32_t> snapshot_;
  std::int32_t layoutX_ = 0;
  std::int32_t layoutY_ = 0;
  std::int32_t lineHeight_ = 0;  // of the line in progress
  RichTextElement* first_ = nullptr;
  RichTextElement* last_ = nullptr;  // the last laid-out element
  RichTextElement* caret_ = nullptr;
  RichTextElement* selStart_ = nullptr;
  RichTextElement* selEnd_ = nullptr;
  std::int32_t lastDrawnX_ = 0;
  std::int32_t lastDrawnY_ = 0;
  ObjectId hoveredLink_ = 0;
  Point anchor_{0, 0};   // of a mouse selection, content coordinates
  Point current_{0, 0};
  bool selecting_ = false;
  char faces_[kMaxFaces][32] = {};
  std::int32_t faceCount_ = 0;
  ObjectId vbarId_ = 0;
  ObjectId hbarId_ = 0;
  bool vbarShown_ = false;
  bool hbarShown_ = false;
  std::uint32_t renderCount_ = 0;
};
