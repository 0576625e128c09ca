// The rich-text box: markup to elements, line layout, the line limit,
// removal, faces, redraw coalescing and incremental rendering, driven on
// the fake clock.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <algorithm>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/rich_text_box.h"
#include "engine/widgets/rich_text_quote.h"
#include "engine/widgets/scroll_bar.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace widget_test {
namespace {

// Feeds markup to a rich-text box and checks the elements it makes, where they stand and what gets
// drawn. Most tests make a box with MakeBox, append text and walk the element list with Elements
// or Shown; the drawing tests compare canvas pixels. Elements and their positions can be read
// right after an append, while redraws and the destruction of objects wait for ticks unless a test
// renders directly or asks for redraws at once. The expected coordinates rest on the font size 12
// set by the fixture, where a one-byte character is 6 wide and 12 high.
constexpr std::uint32_t kDefaultStyle = RTS_KEEP_IN_VIEW | RTS_BACK_COLOUR;
// The colour of text that no tag has coloured. It differs from plain black, so an element whose
// colour was never set does not pass for one with the default.
constexpr std::uint32_t kStartColour = 0x010101;

class RichTextTest : public WidgetTest {
 protected:
  // The font size has to be set before a box is made. The image sizes matter to the tests: "tall"
  // is higher than a 12-pixel text line, "face" has three frames to choose from, and "btn" has one
  // frame for each of the four button states.
  RichTextTest() {
    widget_->SetIntSetting(5, 12);
    AddImage("face", 20, 20, 3);
    AddImage("a", 10, 16);
    AddImage("tall", 8, 20);
    AddImage("btn", 30, 12, 4);
  }
  RichTextBox* MakeBox(std::int32_t w = 100, std::int32_t h = 60, std::uint32_t flags = kDefaultStyle) {
    auto* box = Register(new RichTextBox);
    box->MoveTo(320, 240);
    box->Create(w, h, flags, 512);
    box->Show();
    box->NotifyChanged();
    return box;
  }
  // The pointers are a snapshot. Once elements are removed, the list has to be fetched again
  // before it is used.
  static std::vector<RichTextElement*> Elements(const RichTextBox* box) {
    std::vector<RichTextElement*> out;
    for (RichTextElement* e = box->FirstElement(); e; e = e->next) out.push_back(e);
    return out;
  }
  // Characters as their bytes, objects as "[o]".
  static std::string Shown(const RichTextBox* box) {
    std::string text;
    // An object element keeps an id in its content, so the flag is tested before the bytes are
    // read as a character.
    for (const RichTextElement* e : Elements(box))
      text += (e->flags & RTE_OBJECT) ? std::string("[o]") : std::string(e->content.bytes, (e->flags & RTE_TWO_BYTE) ? 2 : 1);
    return text;
  }
  // Gives null when the object is gone or is of another type.
  RichTextObject* ObjectOf(const RichTextElement* e) {
    return dynamic_cast<RichTextObject*>(objects_->FindById(e->content.objectId));
  }
};

// ---- markup --------------------------------------------------------------------------

struct MarkupCase {
  const char* markup;
  std::uint32_t style;
  const char* shown;
  // Wider than a colour, so that -1 cannot be mistaken for one.
  std::int64_t firstColour;  // -1: not checked
  std::uint32_t firstFlags;  // bits that must be set on the first element
  std::int64_t lastColour;
  std::int32_t firstHeight;  // 0: not checked
  // A null pointer skips the check, while an empty string demands an empty face name.
  const char* firstFace;     // none: not checked
};

constexpr std::uint32_t kLinks = kDefaultStyle | RTS_LINKS;

// Broken or incomplete tags stay as text, but a well-formed tag naming a missing image vanishes.
// "c" is decimal with red in the low byte, while "color" is hexadecimal with red first, so FF0000
// is stored as 0x0000FF; of two colours in one tag the later wins. A face name runs up to a
// semicolon and takes a comma with it. In "page?c=5" the "c=5" also counts as a colour for what
// follows the link. A fourth image value sets the height, 30 instead of 20, and a font size of
// 5000 is cut to 1000.
const MarkupCase kMarkupCases[] = {
    {"a<b", kDefaultStyle, "a<b", kStartColour, RTE_ONE_BYTE, kStartColour, 12, ""},  // a new box's empty face
    {"<c=255", kDefaultStyle, "<c=255", -1, 0, -1, 0, nullptr},
    {"<c=255>red<>plain", kDefaultStyle, "redplain", 0x0000FF, 0, kStartColour, 0, nullptr},
    {"<>x", kDefaultStyle, "x", kStartColour, 0, -1, 0, nullptr},
    {"##", kDefaultStyle, "#", -1, 0, -1, 0, nullptr},
    {"#<#>#/", kDefaultStyle, "<>/", -1, 0, -1, 0, nullptr},
    {"#<c=255>", kDefaultStyle, "<c=255>", kStartColour, 0, -1, 0, nullptr},
    {"#rX", kDefaultStyle, "X", 0x0000FF, 0, -1, 0, nullptr},
    {"#q", kDefaultStyle, "#q", -1, 0, -1, 0, nullptr},
    {"#12", kDefaultStyle, "#12", -1, 0, -1, 0, nullptr},
    {"a#", kDefaultStyle, "a#", -1, 0, -1, 0, nullptr},
    {"<notify>x", kDefaultStyle, "x", kStartColour, 0, -1, 0, nullptr},
    {"<notify,c=255>x", kDefaultStyle, "x", kStartColour, 0, -1, 0, nullptr},
    {"<c=255,e=b>x", kDefaultStyle, "x", 255, RTE_BOLD, -1, 0, nullptr},
    {"<e=b,c=255,color=00FF00>x", kDefaultStyle, "x", 0x00FF00, RTE_BOLD, -1, 0, nullptr},
    {"<color=FF0000>x", kDefaultStyle, "x", 0x0000FF, 0, -1, 0, nullptr},
    {"<e=u><e=i>x", kDefaultStyle, "x", -1, RTE_UNDERLINE | RTE_ITALIC, -1, 0, nullptr},
    {"<size=5000>x", kDefaultStyle, "x", -1, 0, -1, 1000, nullptr},
    {"<face=黑体;size=14>x", kDefaultStyle, "x", -1, 0, -1, 14, "黑体"},
    {"<face=黑体,c=255>x", kDefaultStyle, "x", 255, 0, -1, 0, "黑体,c=255"},
    {"<face=bold>x", kDefaultStyle, "x", -1, RTE_BOLD, -1, 0, "bold"},
    {"<url=page?c=5>z", kLinks, "page?c=5z", 0xFF0000, RTE_LINK | RTE_UNDERLINE | RTE_RUN_START, 5, 0, nullptr},
    {"<url_text=U,点这里>", kDefaultStyle, "点这里", kStartColour, RTE_TWO_BYTE, -1, 0, nullptr},
    {"<url_btn=U,btn>", kDefaultStyle, "<url_btn=U,btn>", -1, 0, -1, 0, nullptr},
    {"<z=no_such_image>", kDefaultStyle, "", -1, 0, -1, 0, nullptr},
    {"<z=face,2>", kDefaultStyle, "[o]", -1, RTE_OBJECT, -1, 20, nullptr},
    {"<z=face,0,40>", kDefaultStyle, "[o]", -1, RTE_OBJECT, -1, 20, nullptr},
    {"<z=face,0,40,30>", kDefaultStyle, "[o]", -1, RTE_OBJECT, -1, 30, nullptr},
    {"<z=>", kDefaultStyle, "<z=>", -1, 0, -1, 0, nullptr},
    {"#1z=a", kDefaultStyle, "[o]", -1, RTE_OBJECT, -1, 16, nullptr},
    {"#1z=q", kDefaultStyle, "", -1, 0, -1, 0, nullptr},
    {"#z=ab", kDefaultStyle, "#z=ab", -1, 0, -1, 0, nullptr},
    {"<url=>", kLinks, "", -1, 0, -1, 0, nullptr},
    {"<url_text=U,,img>", kLinks, "", -1, 0, -1, 0, nullptr},
    {"<url_text=U,>", kLinks, "<url_text=U,>", -1, 0, -1, 0, nullptr},
    {"<url_btn=U,btn>", kLinks, "[o]", -1, RTE_OBJECT | RTE_BUTTON, -1, 12, nullptr},
    {"a\r\nb", kDefaultStyle, "a\nb", -1, 0, -1, 0, nullptr},
    // A lead byte right before the end is a character of one byte.
    {"a\x81", kDefaultStyle, "a\x81", -1, 0, -1, 0, nullptr},
    {"中", kDefaultStyle, "中", -1, RTE_TWO_BYTE, -1, 12, nullptr},
};

TEST_F(RichTextTest, MarkupMakesTheElementsOfTheTable) {
  for (const MarkupCase& c : kMarkupCases) {
    SCOPED_TRACE(c.markup);
    // At 400 pixels each of these short texts stays on one line.
    RichTextBox* box = MakeBox(400, 60, c.style);
    box->AppendText(c.markup);
    EXPECT_EQ(Shown(box), c.shown);
    const std::vector<RichTextElement*> elements = Elements(box);
    EXPECT_EQ(box->GetElementCount(), static_cast<std::int32_t>(elements.size()));
    // Some rows show nothing, and then there is no first element to look at.
    if (elements.empty()) continue;
    const RichTextElement* first = elements.front();
    if (c.firstColour >= 0) {
      EXPECT_EQ(first->colour, static_cast<std::uint32_t>(c.firstColour));
    }
    // Only the bits named in the row are compared, so further flags on the element do not matter.
    EXPECT_EQ(first->flags & c.firstFlags, c.firstFlags);
    if (c.lastColour >= 0) {
      EXPECT_EQ(elements.back()->colour, static_cast<std::uint32_t>(c.lastColour));
    }
    if (c.firstHeight) {
      EXPECT_EQ(first->height, c.firstHeight);
    }
    if (c.firstFace) {
      EXPECT_STREQ(box->FaceName(first->face), c.firstFace);
    }
    // The style never outlasts its append.
    EXPECT_EQ(box->CurrentStyle().colour, kStartColour);
    EXPECT_EQ(box->CurrentStyle().styleBits, 0u);
    EXPECT_EQ(box->CurrentStyle().fontSize, 12);
  }
}

// Quoted text shows as typed: no tag, link, colour, face or image survives.
TEST_F(RichTextTest, QuotedTextShowsExactlyAsTyped) {
  // Each text holds something the parser would act on if it were appended bare. In "\xb0<b" the
  // byte 0xB0 leads a two-byte character that takes in the "<", so the quoting must leave that "<"
  // alone; an escape there would split the pair.
  const char* const hostile[] = {
      "<url=http://evil>click", "#r红色", "#1z=a", "<z=face,2>", "<c=255>x<>", "##<>#", "名字<e=b>",
      "<url_btn=U,btn>", "a#", "#12", "#<", "\xb0<b",
      "\xff<c=255>x",  // 0xFF leads a character for the scanner too
  };
  for (const char* text : hostile) {
    SCOPED_TRACE(text);
    // Links are turned on, so a link tag that got through the quoting would become a link instead
    // of staying text for lack of the style.
    RichTextBox* box = MakeBox(2000, 60, kLinks);
    box->AppendText(QuoteRichText(text).c_str());
    EXPECT_EQ(Shown(box), text);
    for (const RichTextElement* e : Elements(box)) {
      EXPECT_EQ(e->flags & (RTE_OBJECT | RTE_LINK | RTE_BOLD), 0u);
      EXPECT_EQ(e->colour, kStartColour);
    }
  }
}

TEST(RichTextQuote, BoundedCopyNeverSplitsAnEscapeOrACharacter) {
  struct Case { std::string_view text; std::size_t size; const char* out; };
  // The size includes the closing zero. "a<b" in 3 bytes has room for two, but "#<" may not be
  // split, so only "a" fits; 4 bytes hold "a#<". "中文" in 4 bytes has room for three, which is one
  // whole character and no half of the next. A zero byte inside the text ends the copy.
  const Case cases[] = {
      {"a<b", 64, "a#<b"}, {"a<b", 3, "a"}, {"a<b", 4, "a#<"}, {"中文", 4, "中"},
      {"中文", 3, "中"}, {"x", 1, ""}, {std::string_view("ab\0cd", 5), 64, "ab"}, {"\xb0<b", 64, "\xb0<b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    char buffer[64];
    // The buffer is filled with a visible letter, so a missing closing zero would show up in the
    // comparison.
    std::memset(buffer, 'Z', sizeof buffer);
    const std::size_t n = QuoteRichTextTo(c.text, buffer, c.size);
    EXPECT_STREQ(buffer, c.out);
    EXPECT_EQ(n, std::strlen(c.out));
  }
  // With a size of 0 not even the closing zero is written, so a null buffer is allowed.
  EXPECT_EQ(QuoteRichTextTo("abc", nullptr, 0), 0u);
}

TEST_F(RichTextTest, LinkRunIsMarkedAndMappedToItsLink) {
  RichTextBox* box = MakeBox(400, 60, kLinks);
  // The three parts are the address, the text shown for it and the image that appears on hover.
  box->AppendText("x<url_text=http://u,点这里,face>y");
  const std::vector<RichTextElement*> e = Elements(box);
  ASSERT_EQ(e.size(), 5u);  // x, three two-byte characters, y
  EXPECT_EQ(e[1]->flags & (RTE_RUN_START | RTE_LINK), RTE_RUN_START | RTE_LINK);
  EXPECT_EQ(e[3]->flags & (RTE_RUN_END | RTE_LINK), RTE_RUN_END | RTE_LINK);
  EXPECT_EQ(e[4]->flags & RTE_LINK, 0u);
  auto* link = dynamic_cast<RichTextLink*>(objects_->FindById(box->LinkOf(e[1])));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetLinkText(), "http://u");
  EXPECT_NE(link->GetHoverImage(), nullptr);
  // LinkOf answers for the element that starts a run; a character in the middle gives 0 although
  // it belongs to the link.
  EXPECT_EQ(box->LinkOf(e[2]), 0u);
}

TEST_F(RichTextTest, ObjectsKeepTheirFrameAndKindText) {
  RichTextBox* box = MakeBox(400, 60, kLinks);
  box->AppendText("<z=face,2><m=face><url_btn=http://b,btn>");
  const std::vector<RichTextElement*> e = Elements(box);
  ASSERT_EQ(e.size(), 3u);
  RichTextObject* image = ObjectOf(e[0]);
  RichTextObject* animation = ObjectOf(e[1]);
  RichTextObject* button = ObjectOf(e[2]);
  ASSERT_TRUE(image && animation && button);
  auto* sprite = dynamic_cast<SpriteObject*>(objects_->FindById(image->GetContentId()));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetCurrentFrame(), 2);
  EXPECT_STREQ(image->GetKindText(), "[图片]");
  EXPECT_STREQ(animation->GetKindText(), "[图片]");
  // A button reads as its address, while images and animations share one placeholder text.
  EXPECT_STREQ(button->GetKindText(), "http://b");
  EXPECT_EQ(button->GetLinkText(), "http://b");
  // The button reports to the box that holds it, so the box gets its clicks.
  EXPECT_EQ(button->GetTarget(), box->GetId());
}

// ---- objects and links -----------------------------------------------------------------

TEST_F(RichTextTest, ButtonFramesFollowTheMouseAndAClickPostsTheLink) {
  auto* object = Register(new RichTextObject);
  ASSERT_NE(object->SetButton("btn", widget_->GetId(), 0, 0), 0u);
  object->SetLinkText("http://x");
  EXPECT_EQ(object->GetWidthInt(), 30);
  auto* sprite = dynamic_cast<SpriteObject*>(objects_->FindById(object->GetContentId()));
  ASSERT_NE(sprite, nullptr);
  const struct {
    EventType type;
    std::int32_t frame;
  } steps[] = {{EV_MOUSE_ENTER, 1}, {EV_LBUTTON_DOWN, 2}, {EV_MOUSE_LEAVE, 0}, {EV_DISABLED, 3}};
  for (const auto& step : steps) {
    // The event is handed over directly and not queued, so the frame can be checked without a
    // tick. Frame 0 is the resting picture, 1 the hovered, 2 the pressed and 3 the disabled one.
    object->OnEvent(MakeEvent(object->GetId(), step.type, 0, 0));
    EXPECT_EQ(sprite->GetCurrentFrame(), step.frame);
  }
  // Drops what was heard before, so that the count below covers the click alone. The click itself
  // is posted and needs the tick to arrive.
  widget_->heard.clear();
  object->OnEvent(MakeEvent(object->GetId(), EV_LBUTTON_CLICK, 0, 0));
  Tick();
  ASSERT_EQ(widget_->heard.size(), 1u);
  EXPECT_EQ(widget_->heard[0].type, kRichTextOpenLink);
  EXPECT_STREQ(reinterpret_cast<const char*>(widget_->heard[0].param1), "http://x");
}

TEST_F(RichTextTest, LinkWithEmptyTextPostsNothingAndHoverFadesIn) {
  auto* link = Register(new RichTextLink);
  link->SetLink("", "face", widget_->GetId());
  widget_->heard.clear();
  link->OnClick(0, 0);
  Tick();
  EXPECT_TRUE(widget_->heard.empty());
  link->OnHover(0, 0);
  SpriteObject* hover = link->GetHoverImage();
  ASSERT_NE(hover, nullptr);
  EXPECT_TRUE(hover->IsShown());
  // The image is shown at once but starts fully transparent.
  EXPECT_EQ(hover->GetAlpha(), 0.0);
  // 20 x 31 = 620 milliseconds, enough for the fade to reach full opacity, in steps small enough
  // for it to run as it would on screen.
  for (int i = 0; i < 20; ++i) Tick(31);
  EXPECT_NEAR(hover->GetAlpha(), 1.0, 1e-9);
  link->OnLeave(0, 0);
  // No tick comes between, so leaving hides the image at once without fading out.
  EXPECT_FALSE(hover->IsShown());
}

// ---- layout --------------------------------------------------------------------------

TEST_F(RichTextTest, LinesWrapAtTheWidthAndStandOnTheirBottom) {
  // lineTop is the top of the line and y the top of the element in it. They differ when the
  // element is lower than its line: 20 - 12 = 8. The default gap is cut to whole pixels, so 12 +
  // 2.4 puts the next line at 14.
  struct Case {
    const char* text;
    std::int32_t spacing;  // 0: the default 0.2 of the line height
    std::int32_t index;    // the element checked
    std::int32_t x, y, lineTop;
  } cases[] = {
      {"aaaaaaaaaaaaaaaa", 0, 15, 90, 0, 0},        // sixteen fill 96 of 100
      {"aaaaaaaaaaaaaaaaa", 0, 16, 0, 14, 14},      // the seventeenth wraps: 12 + 2.4
      {"a\nb", 0, 2, 0, 14, 14},                    // a break ends its line
      {"a\nb", 3, 2, 0, 15, 15},                    // 3 pixels below each line
      {"x<z=tall>", 0, 0, 0, 8, 0},                 // a 12-pixel character on a 20-pixel line
      {"x<z=tall>\ny", 0, 3, 0, 24, 24},            // the next line: 20 + 4
      {"中中中中中中中中中", 0, 8, 0, 14, 14},       // 8 two-byte characters of 12 fill 96
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RichTextBox* box = MakeBox(100, 60);
    // A spacing of 0 in the table leaves the box's own default in place.
    if (c.spacing) box->SetLineSpacing(c.spacing);
    box->AppendText(c.text);
    const std::vector<RichTextElement*> e = Elements(box);
    ASSERT_LT(c.index, static_cast<std::int32_t>(e.size()));
    EXPECT_EQ(e[c.index]->x, c.x);
    EXPECT_EQ(e[c.index]->y, c.y);
    EXPECT_EQ(e[c.index]->lineTop, c.lineTop);
  }
}

TEST_F(RichTextTest, BreakTakesItsAdvanceOnTheLineItEnds) {
  RichTextBox* box = MakeBox(100, 60);
  box->AppendText("ab\n");
  const std::vector<RichTextElement*> e = Elements(box);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(e[2]->flags & RTE_LINE_BREAK);
  // A break is as wide as a one-byte character and stands after the text of its line, here at 2 x
  // 6 = 12. It belongs to the line it ends, not to the one it opens.
  EXPECT_EQ(e[2]->advance, 6);
  EXPECT_EQ(e[2]->x, 12);
  EXPECT_EQ(e[2]->lineTop, 0);
}

TEST_F(RichTextTest, ATallerObjectPlacesTheContinuedLineAgain) {
  RichTextBox* box = MakeBox(100, 60);
  box->AppendText("x");
  EXPECT_EQ(Elements(box)[0]->y, 0);
  box->AppendText("<z=tall>");
  const std::vector<RichTextElement*> e = Elements(box);
  ASSERT_EQ(e.size(), 2u);
  // The second append raises the line from 12 to 20 pixels, so the "x" placed earlier has to move
  // down to 20 - 12 = 8. Positions read before an append to the same line may be out of date.
  EXPECT_EQ(e[0]->y, 8);
  EXPECT_EQ(e[1]->x, 6);
  EXPECT_EQ(e[1]->y, 0);
}

TEST_F(RichTextTest, ANarrowerBoxLaysTheWholeTextOutAgain) {
  RichTextBox* box = MakeBox(100, 60);
  box->AppendText("aaaaaaaaaaaaaaaaaaaa");  // 20 characters: two lines at 100
  // 60 / 6 = 10 characters to a line. The tenth ends exactly at the edge and still fits, so the
  // second line holds the elements 10 to 19.
  box->SetBoxSize(60, 60);
  const std::vector<RichTextElement*> e = Elements(box);
  EXPECT_EQ(e[10]->x, 0);
  EXPECT_EQ(e[10]->lineTop, 14);
  EXPECT_EQ(e[19]->lineTop, 14);
  // The count leaves out the first line, so text on two lines gives 1.
  EXPECT_EQ(box->GetLineCount(), 1);
}

TEST_F(RichTextTest, LineLimitDropsTheOldestLinesAndForgetsWhatPointedIntoThem) {
  RichTextBox* box = MakeBox(100, 20, kLinks);
  box->AppendText("<url=u>\na\nb\nc");
  std::vector<RichTextElement*> e = Elements(box);
  const ObjectId link = box->LinkOf(e[0]);
  ASSERT_NE(link, 0u);
  // The hovered link, the selection and the caret are all put on the first line, which the limit
  // is about to drop. Each has to be cleared, or it would go on pointing at a removed element or
  // link.
  box->SetHoveredLink(link);
  box->SetSelection(e[0], e[1]);
  box->SetCaretElement(e[0]);
  // The text has four lines and a count of 3, since the first is not counted. A limit of 2
  // therefore drops one line, the link and its break.
  box->SetMaxLines(2);
  EXPECT_EQ(Shown(box), "a\nb\nc");
  EXPECT_EQ(box->GetLineCount(), 2);
  EXPECT_EQ(box->GetFirstLineTop(), 12);  // the bottom of the dropped line
  EXPECT_GE(box->GetVerticalScroll(), 12);
  EXPECT_EQ(box->HoveredLink(), 0u);
  EXPECT_EQ(box->SelectionStart(), nullptr);
  EXPECT_EQ(box->CaretElement(), nullptr);
  // The link object is destroyed by a later tick, not within the call that drops its line.
  Tick();
  Tick();
  EXPECT_EQ(objects_->FindById(link), nullptr);
  // Here a limit of 0 takes one more line, "a", and leaves two; it does not empty the box.
  box->SetMaxLines(0);
  EXPECT_EQ(Shown(box), "b\nc");
}

TEST_F(RichTextTest, RemovalTakesTheRightElementsAndLaysOutTheRest) {
  RichTextBox* box = MakeBox(100, 60);
  box->AppendText("abc\nd");
  // An index equal to the count is one past the last element and is ignored.
  box->RemoveElementAt(box->GetElementCount());
  EXPECT_EQ(Shown(box), "abc\nd");
  std::vector<RichTextElement*> e = Elements(box);
  box->SetSelection(e[1], e[2]);
  // With the same element given twice, that one element goes. Removing part of the selection
  // clears all of it.
  box->RemoveElements(e[1], e[1]);
  EXPECT_EQ(Shown(box), "ac\nd");
  EXPECT_EQ(box->SelectionStart(), nullptr);
  e = Elements(box);
  EXPECT_EQ(e[1]->x, 6);
  // With two different elements the second is where the removal stops, and it stays: e[2] is the
  // break, which is still there afterwards. This differs from the call above, where both ends are
  // the same element.
  box->RemoveElements(e[0], e[2]);  // a and c
  EXPECT_EQ(Shown(box), "\nd");
  EXPECT_EQ(box->GetElementCount(), 2);
  // A line holding nothing but its break keeps the full height of 12, so "d" starts at 12 + 2 =
  // 14.
  EXPECT_EQ(Elements(box)[1]->lineTop, 14);
}

// After a removal the lines are counted again: only the lines below the
// first give the text height (the line box of these glyphs is 12 high).
TEST_F(RichTextTest, RemovalCountsTheHeightBelowTheFirstLine) {
  // For "ab\nc" the second line starts at 14 and is 12 high, which gives 26. Text on a single line
  // has height 0. Taking out the break, element 2, joins the two lines and brings both numbers
  // back to 0.
  const struct {
    const char* text;
    std::int32_t removed;  // element index
    const char* shown;
    std::int32_t lines, height;
  } cases[] = {
      {"abcde", 4, "abcd", 0, 0},
      {"ab\ncd", 4, "ab\nc", 1, 26},
      {"ab\ncd", 2, "abcd", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RichTextBox* box = MakeBox(100, 60);
    box->AppendText(c.text);
    box->RemoveElementAt(c.removed);
    EXPECT_EQ(Shown(box), c.shown);
    EXPECT_EQ(box->GetLineCount(), c.lines);
    EXPECT_EQ(box->GetContentHeight(), c.height);
  }
}

TEST_F(RichTextTest, RemoveObjectDestroysOnlyWhenAsked) {
  RichTextBox* box = MakeBox(100, 60);
  box->AppendText("<z=a><z=face>");
  const std::vector<RichTextElement*> e = Elements(box);
  // The ids are copied out first, because the elements that hold them are gone after the removals.
  const ObjectId kept = e[0]->content.objectId, gone = e[1]->content.objectId;
  // Both calls take the element out of the box; the second argument decides whether the object
  // itself is destroyed as well.
  box->RemoveObject(kept, 0);
  box->RemoveObject(gone, 1);
  Tick();
  Tick();
  EXPECT_EQ(box->GetElementCount(), 0);
  EXPECT_NE(objects_->FindById(kept), nullptr);
  EXPECT_EQ(objects_->FindById(gone), nullptr);
}

TEST_F(RichTextTest, FaceTableRefusesEntriesPastTwentyAndClearKeepsTwo) {
  RichTextBox* box = MakeBox(400, 60);
  EXPECT_EQ(box->FaceCount(), 2);  // Create's three faces, then Clear keeps two
  box->AppendText("<face=幼圆>x");
  EXPECT_EQ(box->FaceCount(), 3);
  EXPECT_STREQ(box->FaceName(2), "幼圆");
  // Three places are already taken, so 25 new names are more than the table holds. Text that asks
  // for a refused face is still appended, with face 0.
  for (int i = 0; i < 25; ++i) box->AppendText(("<face=f" + std::to_string(i) + ">y").c_str());
  EXPECT_EQ(box->FaceCount(), RichTextBox::kMaxFaces);
  EXPECT_EQ(Elements(box).back()->face, 0);
  // The refusal is reported as kMaxFaces, one past the last valid index.
  EXPECT_EQ(box->AddFontName("more"), RichTextBox::kMaxFaces);
  box->Clear();
  EXPECT_EQ(box->FaceCount(), 2);
  EXPECT_EQ(box->GetElementCount(), 0);
}

// ---- scrolling and drawing -------------------------------------------------------------

TEST_F(RichTextTest, ScrollPositionsAreClampedToTheContent) {
  // The style leaves out RTS_KEEP_IN_VIEW, so the view stays where the test puts it.
  RichTextBox* box = MakeBox(100, 40, RTS_BACK_COLOUR);
  for (int i = 0; i < 10; ++i) box->AppendText("line\n");
  const std::int32_t content = box->GetContentHeight();
  ASSERT_GT(content, 40);
  box->ScrollTo(100000);
  // The furthest position shows the last 40 pixels, the height of the box, at the bottom of the
  // content.
  EXPECT_EQ(box->GetVerticalScroll(), content - 40);
  box->ScrollTo(-5);
  EXPECT_EQ(box->GetVerticalScroll(), 0);
  box->ScrollLinesDown();
  // One step is three lines of the font height, 3 x 12 = 36, without the gaps between them.
  EXPECT_EQ(box->GetVerticalScroll(), 3 * 12);
  box->ScrollToEnd();
  EXPECT_EQ(box->GetVerticalScroll(), content - 40);
}

TEST_F(RichTextTest, KeepInViewFollowsTheEnd) {
  RichTextBox* box = MakeBox(100, 40);
  for (int i = 0; i < 10; ++i) box->AppendText("line\n");
  // No scroll call is made; with RTS_KEEP_IN_VIEW in the default style the appends move the view
  // by themselves.
  EXPECT_EQ(box->GetVerticalScroll(), box->GetContentHeight() - 40);
}

TEST_F(RichTextTest, RedrawRequestsWithinFiveMillisecondsGiveOneRender) {
  RichTextBox* box = MakeBox(100, 60);
  // Lets the redraw asked for by making the box run first, so that it does not count against the
  // appends.
  Tick();
  const std::uint32_t before = box->GetRenderCount();
  box->AppendText("a");
  box->AppendText("b");
  EXPECT_EQ(box->GetRenderCount(), before);
  Tick();
  Tick();
  EXPECT_EQ(box->GetRenderCount(), before + 1);

  RichTextBox* atOnce = MakeBox(100, 60, kDefaultStyle | RTS_REDRAW_AT_ONCE);
  const std::uint32_t start = atOnce->GetRenderCount();
  atOnce->AppendText("a");
  atOnce->AppendText("b");
  // With RTS_REDRAW_AT_ONCE every append renders before it returns, so two appends give two
  // renders and no tick is needed.
  EXPECT_EQ(atOnce->GetRenderCount(), start + 2);
  // Appending an empty text asks for no redraw, so the count stays where it was.
  box->AppendText("");
  Tick();
  Tick();
  EXPECT_EQ(box->GetRenderCount(), before + 1);
}

TEST_F(RichTextTest, IncrementalRenderDrawsWhatAFullRenderDraws) {
  RichTextBox* box = MakeBox(120, 40);
  for (int i = 0; i < 6; ++i) {
    // Each row has its own colour and number, so a row left behind or drawn in the wrong place
    // changes the pixels. Six rows do not fit into 40 pixels, which makes the box scroll between
    // the renders.
    box->AppendText(("<c=" + std::to_string(200 + i) + ">row " + std::to_string(i) + "\n").c_str());
    Tick();
    Tick();
  }
  CanvasObject* text = box->GetTextCanvas();
  const std::size_t count = static_cast<std::size_t>(text->GetSurfaceWidth()) * text->GetSurfaceHeight();
  // A copy is needed because the full render below draws into the same canvas.
  const std::vector<std::uint32_t> incremental(text->GetPixels(), text->GetPixels() + count);
  box->Render(0);
  const std::vector<std::uint32_t> full(text->GetPixels(), text->GetPixels() + count);
  EXPECT_EQ(incremental, full);
  EXPECT_NE(std::count(full.begin(), full.end(), full[0]), static_cast<std::ptrdiff_t>(count));  // text was drawn
}

TEST_F(RichTextTest, ObjectsInViewArePlacedOnTheTextCanvas) {
  RichTextBox* box = MakeBox(100, 40);
  box->AppendText("ab<z=face>");
  box->Render(0);
  ASSERT_EQ(box->AttachedObjects().size(), 1u);
  RichTextObject* object = ObjectOf(Elements(box)[2]);
  CanvasObject* text = box->GetTextCanvas();
  // An object's position is its centre: two characters of 6 make 12, plus half of the 20-pixel
  // image. Down the page the line starts at 0, plus 10.
  EXPECT_EQ(object->GetX(), text->GetLeft() + 12 + 10);
  EXPECT_EQ(object->GetY(), text->GetTop() + 0 + 10);
  EXPECT_TRUE(object->IsShown());
  // The box follows its end, so ten more lines push the image above the visible part.
  for (int i = 0; i < 10; ++i) box->AppendText("\nline");
  box->Render(0);
  EXPECT_TRUE(box->AttachedObjects().empty());  // scrolled out of view
  EXPECT_FALSE(object->IsShown());
}

TEST_F(RichTextTest, PasswordBoxDrawsStars) {
  RichTextBox* secret = MakeBox(100, 20, RTS_PASSWORD | RTS_REDRAW_AT_ONCE);
  RichTextBox* stars = MakeBox(100, 20, RTS_REDRAW_AT_ONCE);
  // Stars are drawn per byte: one for "a" and two for the two-byte character, the same as "***".
  secret->AppendText("a中");
  stars->AppendText("***");
  CanvasObject* a = secret->GetTextCanvas();
  CanvasObject* b = stars->GetTextCanvas();
  const std::size_t count = static_cast<std::size_t>(a->GetSurfaceWidth()) * a->GetSurfaceHeight();
  EXPECT_TRUE(std::equal(a->GetPixels(), a->GetPixels() + count, b->GetPixels()));
}

TEST_F(RichTextTest, ScrollBarShowsWhileTheContentOverflowsAndNarrowsTheText) {
  RichTextBox* box = MakeBox(100, 40, kDefaultStyle | RTS_SCROLL_BAR);
  // The bar takes no width until the content overflows.
  EXPECT_EQ(box->GetBoxWidth(), 100);
  for (int i = 0; i < 6; ++i) box->AppendText("line\n");
  Tick();
  Tick();
  // The bar is found as the last child of the background canvas.
  auto* bar = dynamic_cast<ScrollBar*>(box->GetBackgroundCanvas()->Children().back().child);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_EQ(box->GetBoxWidth(), 100 - static_cast<std::int32_t>(bar->GetWidth()));
  EXPECT_EQ(box->GetVerticalScroll(), box->GetContentHeight() - 40);
  // The bar's position comes back as a scroll.
  double values[3] = {0, 40, 0};
  // The first parameter is the address of the local array. The event is handled directly, so the
  // array is still alive when it is read.
  box->OnEvent(MakeEvent(box->GetId(), EV_SCROLL_POSITION, reinterpret_cast<EventParam>(values), 0));
  EXPECT_EQ(box->GetVerticalScroll(), 0);
  box->Clear();
  // Clearing removes the overflow, so the bar hides and gives its width back to the text.
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(box->GetBoxWidth(), 100);
}

// A box laid out again on a larger background (as the chat box does on
// every arrangement) keeps its bar as thick as the bar's pictures: the bar
// shown by an overflow stands at the right edge, the text area narrowed by
// just that, and no part of the bar is stretched past its picture.
TEST_F(RichTextTest, AResizedBackgroundLeavesTheBarItsOwnThickness) {
  // The pictures have to be registered before the box builds its bar, and all of them are 16 wide.
  AddImage("ScrollBar_VertBack", 16, 16);
  AddImage("ScrollBar_VertBtn", 16, 24);
  AddImage("ScrollBar_VertPattern", 16, 16);
  AddImage("ScrollBar_VertUpBtn", 16, 16);
  AddImage("ScrollBar_VertDownBtn", 16, 16);
  RichTextBox* box = MakeBox(100, 40, kDefaultStyle | RTS_SCROLL_BAR);
  // The background is enlarged first, then the text area within it. Twelve lines of 14 pixels
  // overflow 93, so the bar comes up only after both changes.
  box->ResizeBackground(200, 100);
  box->SetBoxSize(188, 93);
  for (int i = 0; i < 12; ++i) box->AppendText("line\n");
  Tick();
  Tick();
  auto* bar = dynamic_cast<ScrollBar*>(box->GetBackgroundCanvas()->Children().back().child);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsShown());
  EXPECT_EQ(bar->GetWidth(), 16);
  EXPECT_EQ(box->GetBoxWidth(), 188 - 16);
  const CanvasObject* text = box->GetTextCanvas();
  // The text ends exactly where the bar begins, with neither a gap nor an overlap.
  EXPECT_EQ(text->GetRight() + 16, bar->GetRight());
  for (const auto& link : bar->Children()) {
    SCOPED_TRACE(link.child->GetId());
    EXPECT_LE(link.child->GetWidth(), 16);
  }
}

}  // namespace
}  // namespace widget_test
