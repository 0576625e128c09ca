/*
 * Pins three string hashes to fixed numbers and checks the ResourceKey made of them, whose words
 * are RS, JS and X31 in that order. Keys are compared by these words, RS first, so a changed hash
 * changes both which names match and how keys sort.
 */
#include "engine/core/name_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(NameHash, KnownValues) {
  // X31 starts at 0 and takes h * 31 + byte for each character: abc gives (97 * 31 + 98) * 31 + 99
  // = 96354. For the empty text JS answers its non-zero starting value.
  struct Case {
    const char* text;
    std::uint32_t rs, js, x31;
  } cases[] = {
      {"abc", 822160044u, 446371745u, 96354u},
      {"btnThrow.imge", 781290838u, 613262519u, 683043462u},
      {".png", 1882163431u, 1131453276u, 1481531u},
      {".imge", 1397249876u, 1032105973u, 45718064u},
      // Bytes of 0x80 and up: negative in RS and JS, positive in X31.
      {"\xC5\xC6.sound", 423626316u, 1416982538u, 794890626u},
      {"", 0u, 1315423911u, 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HashRS(c.text), c.rs) << c.text;
    EXPECT_EQ(HashJS(c.text), c.js) << c.text;
    EXPECT_EQ(HashX31(c.text), c.x31) << c.text;
    EXPECT_EQ(HashName(c.text), c.rs) << c.text;
    ResourceKey key;
    EXPECT_EQ(&MakeResourceKey(key, c.text), &key);
    EXPECT_EQ(key, (ResourceKey{c.rs, c.js, c.x31})) << c.text;
  }
}

TEST(NameHash, KeysOfNamesJoinedToTheirCategory) {
  ResourceKey a, b, c;
  MakeResourceKey(a, "btnThrow.imge");
  MakeResourceKey(b, (std::string("btnThrow") + ".imge").c_str());
  MakeResourceKey(c, "btnthrow.imge");  // case counts
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  ResourceKey sound;
  MakeResourceKey(sound, "btnThrow.sound");  // the same name in another category
  EXPECT_NE(a, sound);
  ResourceKey none;
  // Null gives the same key as the empty text.
  EXPECT_EQ(MakeResourceKey(none, nullptr), (ResourceKey{0, 1315423911u, 0}));
}

TEST(NameHash, ResourceKeyLessComparesWordByWord) {
  struct Case {
    ResourceKey a, b;
    bool less;
  } cases[] = {
      {{1, 5, 5}, {2, 0, 0}, true},
      {{2, 0, 0}, {1, 5, 5}, false},
      {{1, 5, 5}, {1, 5, 5}, false},
      {{1, 4, 9}, {1, 5, 0}, true},
      {{1, 5, 0}, {1, 5, 1}, true},
      {{0x80000000u, 0, 0}, {1, 0, 0}, false},  // unsigned
      {{0, 0, 1}, {0, 0, 0xFFFFFFFFu}, true},
  };
  // Equal keys must answer false, because std::sort needs a strict order.
  for (const Case& c : cases) EXPECT_EQ(ResourceKeyLess(c.a, c.b), c.less);

  std::vector<ResourceKey> keys;
  for (const char* name : {"a.imge", "b.imge", "btnThrow.imge", "Snd_HitCard.sound", "x.text"}) {
    ResourceKey key;
    keys.push_back(MakeResourceKey(key, name));
  }
  std::sort(keys.begin(), keys.end(), ResourceKeyLess);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), ResourceKeyLess));
  for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LE(keys[i - 1].hashRS, keys[i].hashRS);
}

}  // namespace
