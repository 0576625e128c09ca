// The game's face marks and quick phrases: their sizes and order, and how a
// text's face marks are told from plain text.
#include "game/chat_vocabulary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ChatVocabulary, EveryFaceMarkIsFiveBytesAndUnique) {
  std::set<std::string> seen;
  for (const char* mark : ChatFaceNames) {
    EXPECT_EQ(std::string(mark).size(), CHAT_FACE_MARK_BYTES) << mark;
    EXPECT_EQ(mark[0], '#');
    EXPECT_TRUE(seen.insert(mark).second) << mark;
  }
  EXPECT_EQ(seen.size(), 77u);
  EXPECT_STREQ(ChatFaceNames[0], "#嗯哈");
  EXPECT_STREQ(ChatFaceNames[29], "#加油");
  EXPECT_STREQ(ChatFaceNames[76], "#猪头");
}

TEST(ChatVocabulary, FaceMarksAtTheStartOfAText) {
  struct Case {
    std::string text;
    int index;
  };
  const Case cases[] = {
      {"#加油", 29}, {"#加油吧", 29}, {"#猪头!", 76}, {"#加", -1},  // cut short
      {"#加法", -1},                                                  // not a face
      {"##加油", -1}, {"加油", -1}, {"", -1}, {"#abcd", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchChatFace(c.text), c.index) << c.text;
  EXPECT_EQ(ChatFaceAnimation(29), "qmf加油");
  EXPECT_EQ(ChatFaceAnimation(77), "");
  EXPECT_EQ(ChatFaceAnimation(-1), "");
}

TEST(ChatVocabulary, ThirteenPhrasesInOrder) {
  EXPECT_EQ(QUICK_VOICE_PHRASE_COUNT, 13u);
  EXPECT_STREQ(QuickVoicePhrases[0], "哎哟，毁了毁了，我的娘咧");
  EXPECT_STREQ(QuickVoicePhrases[12], "最后出这个吧，爱咋咋的吧");
  for (const char* phrase : QuickVoicePhrases) EXPECT_GT(std::string(phrase).size(), 0u);
}

}  // namespace
