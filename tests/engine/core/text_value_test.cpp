/*
 * Checks a value made of a text and two integers, and the helpers that split comma lists, strip
 * quotes and format durations. Tables pair an input with its expected result. The comma-list table
 * drives both the splitter into strings and the parser into values, so the two must agree on where
 * fields begin and end.
 */
#include "engine/core/text_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ToBool gives 1 for the exact word TRUE and otherwise matches ToInt, so "2" stays 2. Trailing
// text after a number is ignored: " -7px" gives -7.
TEST(TextValue, ToIntAndToBool) {
  struct Case {
    const char* text;
    int asInt, asBool;
  } cases[] = {
      {"TRUE", 0, 1}, {"FALSE", 0, 0}, {"true", 0, 0}, {"1", 1, 1},
      {"2", 2, 2},    {" -7px", -7, -7}, {"", 0, 0},   {"TRUE ", 0, 0},
  };
  for (const Case& c : cases) {
    TextValue v(c.text, 5, 0);
    EXPECT_EQ(v.ToInt(), c.asInt) << c.text;
    EXPECT_EQ(v.ToBool(), c.asBool) << c.text;
  }
}

TEST(TextValue, CopiesKeepAllThreeFields) {
  TextValue v("abc", 1, 2);
  v.SetType(7, 9);
  TextValue copy = v;
  TextValue assigned;
  assigned = v;
  for (const TextValue& t : {copy, assigned}) {
    EXPECT_EQ(t.GetText(), "abc");
    EXPECT_EQ(t.GetType(), 7);
    EXPECT_EQ(t.GetFlag(), 9);
  }
}

// A comma ends a field, so a trailing one adds no empty field: "a,b," has two fields and "," has
// one, empty.
TEST(CommaLists, FieldsAndTheTrailingRule) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b"}},
      {",a", {"", "a"}},
      {"", {}},
      {",", {""}},
      {"单,双", {"单", "双"}},
      {"x", {"x"}},
  };
  for (const Case& c : cases) {
    // The entry already there shows that splitting appends and returns the whole list's size:
    // "a,,b" gives 4.
    std::vector<std::string> list = {"kept"};
    EXPECT_EQ(SplitCommaList(c.text, list), c.fields.size() + 1) << c.text;
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.fields.begin(), c.fields.end());
    EXPECT_THAT(list, ElementsAreArray(expected)) << c.text;

    std::vector<TextValue> values;
    EXPECT_EQ(ParseValueList(c.text, values), c.fields.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].GetText(), c.fields[i]);
      EXPECT_EQ(values[i].GetType(), kListValueType);
      EXPECT_EQ(values[i].GetFlag(), 0);
    }
  }
  std::vector<std::string> none;
  EXPECT_EQ(SplitCommaList(nullptr, none), 0u);
}

// Inner quotes stay, and a lone quote leaves the text unchanged.
TEST(StripQuotes, BetweenTheFirstAndTheLastQuote) {
  struct Case {
    std::string text, stripped;
  } cases[] = {
      {"\"abc\"", "abc"},
      {"x=\"a\"b\"c\" y", "a\"b\"c"},
      {"\"\"", ""},
      {"no quotes", "no quotes"},
      {"one \" quote", "one \" quote"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripQuotes(c.text), c.stripped) << c.text;
}

// The switch to hours compares milliseconds: 3600000 is still 60:00, one more gives 01:00:00. Part
// seconds are dropped.
TEST(FormatDuration, MinutesUpToAnHourThenHours) {
  struct Case {
    std::uint32_t ms;
    const char* text;
  } cases[] = {
      {0, "00:00"},          {59999, "00:59"},        {61000, "01:01"},
      {3600000, "60:00"},    {3600001, "01:00:00"},   {3661000, "01:01:01"},
      {0xFFFFFFFFu, "1193:02:47"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

}  // namespace
