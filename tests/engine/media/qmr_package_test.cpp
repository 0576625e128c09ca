/*
 * Checks how packages are read from a file and from memory, on images that PackageBuilder
 * assembles. A package is a 176-byte header, then 32 bytes for each table entry, then the entries'
 * data. Both readers check the sizes in the header and table when they are constructed, and IsOpen
 * gives the outcome. After that Rewind and NextEntry move a cursor that GetEntry looks at, while
 * ReadEntry and LoadEntry take a table index instead. The file reader goes back to its path for
 * each read and the memory reader to the caller's buffer, so both see bytes changed later.
 */
#include "engine/media/qmr_package.h"

#include <gtest/gtest.h>

#include <functional>

#include "package_builder.h"
#include "port/files.h"
#include "port/text.h"
#include "tests/support/temp_dir.h"

namespace media_test {
namespace {

// GoogleTest constructs the fixture anew for each test, so a test has its own TempDir object and
// needs no file that another test wrote.
class PackageReaderTest : public ::testing::Test {
 protected:
  // The name is appended directly, so dir_.path() has to end with a separator. The check is an
  // EXPECT because GoogleTest's ASSERT macros need a function returning void. Writing an existing
  // name replaces its content, which is how a test changes a package behind a reader.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.path() + name;
    EXPECT_TRUE(port::WriteWholeFile(path, bytes));
    return path;
  }

  // Three entries: two images and a sound, the second image sharing the
  // first one's key.
  std::string Sample() const {
    // Four table entries put the start of the data at 176 + 4 * 32 = 304, and the 7 bytes of the
    // first entry put the second at 311. The repeated key and the empty last entry give the walk a
    // duplicate and a size of 0 to deal with.
    return PackageBuilder()
        .Add("btnThrow.imge", ".png", "PNGDATA")
        .Add("Snd_HitCard.sound", ".wav", "RIFF....")
        .Add("btnThrow.imge", ".bmp", "BM")
        .Add("digit_Clock.imge", ".png", "")
        .Build();
  }

  testing_support::TempDir dir_;
};

TEST_F(PackageReaderTest, ReadsHeaderAndTableAndWalksInTableOrder) {
  std::string bytes = Sample();
  std::string path = Write("skin.qmr", bytes);
  ResourcePackageReader reader(path);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(reader.EntryCount(), 4u);
  EXPECT_EQ(reader.Header().tableEntryCount, 4u);

  std::vector<ResourcePackageEntry> walked;
  reader.Rewind();
  // NextEntry answers 0 at the end but leaves the cursor on the last entry, so GetEntry alone
  // would go on returning that entry without end. The conditional turns the 0 into nullopt, which
  // stops the loop.
  for (auto e = reader.GetEntry(); e; e = reader.NextEntry(0) ? reader.GetEntry() : std::nullopt) walked.push_back(*e);
  ASSERT_EQ(walked.size(), 4u);
  EXPECT_EQ(walked[0].key, KeyOfText("btnThrow.imge"));
  EXPECT_EQ(walked[0].type, HashName(".png"));
  EXPECT_EQ(walked[0].offset, 176u + 4 * 32);
  EXPECT_EQ(walked[0].size, 7u);
  EXPECT_EQ(walked[1].key, KeyOfText("Snd_HitCard.sound"));
  EXPECT_EQ(walked[1].offset, 176u + 4 * 32 + 7);
  // The reader reports both entries of a repeated key; choosing between them is left to whoever
  // walks the table.
  EXPECT_EQ(walked[2].key, walked[0].key);
  EXPECT_EQ(walked[2].type, HashName(".bmp"));
  EXPECT_EQ(walked[3].size, 0u);
  // At the end the reader stays on the last entry.
  EXPECT_EQ(reader.NextEntry(0), 0);
  EXPECT_EQ(reader.GetEntry()->key, KeyOfText("digit_Clock.imge"));
  reader.Rewind();
  EXPECT_EQ(reader.GetEntry()->key, walked[0].key);
}

TEST_F(PackageReaderTest, SlashesAndBackslashesOpenTheSameFile) {
  std::string path = Write("skin.qmr", Sample());
  std::string slashes = port::BackslashesToSlashes(path);
  std::string backslashes = slashes;
  for (char& c : backslashes)
    if (c == '/') c = '\\';
  ResourcePackageReader a(slashes), b(backslashes);
  ASSERT_TRUE(a.IsOpen());
  ASSERT_TRUE(b.IsOpen());
  // Path gives the backslash spelling for either form of input, so the two readers' paths compare
  // equal as text.
  EXPECT_EQ(a.Path(), backslashes);
  EXPECT_EQ(b.Path(), backslashes);
  EXPECT_EQ(a.EntryCount(), b.EntryCount());
}

TEST_F(PackageReaderTest, NextEntryWithATypeFilter) {
  std::string path = Write("skin.qmr", Sample());
  ResourcePackageReader reader(path);
  const std::uint32_t png = HashName(".png"), wav = HashName(".wav"), bmp = HashName(".bmp");
  // From entry 0 (a png) to the next png, which is the last entry.
  EXPECT_EQ(reader.NextEntry(png), 1);
  EXPECT_EQ(reader.GetEntry()->key, KeyOfText("digit_Clock.imge"));
  // No wav follows: 0, and the reader stays on the last entry.
  EXPECT_EQ(reader.NextEntry(wav), 0);
  EXPECT_EQ(reader.GetEntry()->key, KeyOfText("digit_Clock.imge"));
  // The failed search has already moved the cursor to the last entry, so without Rewind a search
  // for the bmp at index 2 would find nothing.
  reader.Rewind();
  EXPECT_EQ(reader.NextEntry(bmp), 1);
  EXPECT_EQ(reader.GetEntry()->type, bmp);
  // A filter that runs past the other entries ends on the last one.
  reader.Rewind();
  EXPECT_EQ(reader.NextEntry(HashName(".ogg")), 0);
  EXPECT_EQ(reader.GetEntry()->key, KeyOfText("digit_Clock.imge"));
}

TEST_F(PackageReaderTest, ReadAndLoadEntries) {
  std::string bytes = Sample();
  ResourcePackageReader file(Write("skin.qmr", bytes));
  ResourcePackageMemoryReader memory(bytes.data(), bytes.size());
  // The cast gives both list elements the same pointer type, which a braced list in a range-for
  // needs. It also sends every call below through the base class, so both readers are held to the
  // same results.
  for (ResourcePackageReader* reader : {&file, static_cast<ResourcePackageReader*>(&memory)}) {
    ASSERT_TRUE(reader->IsOpen());
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // Exactly the entry's size succeeds; one byte less copies nothing.
    EXPECT_EQ(reader->ReadEntry(0, buffer, 6), 0);
    EXPECT_EQ(std::string(buffer, 7), "#######");
    EXPECT_EQ(reader->ReadEntry(0, buffer, 7), 1);
    EXPECT_EQ(std::string(buffer, 8), "PNGDATA#");
    // The 16-byte buffer is larger than the data of any entry, so the 0 can only come from the
    // index.
    EXPECT_EQ(reader->ReadEntry(4, buffer, sizeof buffer), 0);  // index past the entries
    EXPECT_EQ(reader->ReadEntry(3, nullptr, 0), 1);             // an empty entry

    auto block = reader->LoadEntry(1);
    ASSERT_TRUE(block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.get()), 8), "RIFF....");
    EXPECT_FALSE(reader->LoadEntry(4));
    // The largest index would wrap to 0 if the bounds check added 1 to it, so it is tried as well
    // as 4.
    EXPECT_FALSE(reader->LoadEntry(0xFFFFFFFFu));
  }
}

TEST_F(PackageReaderTest, FileReaderRereadsTheFileAndNoticesWhenItShrank) {
  std::string bytes = Sample();
  std::string path = Write("skin.qmr", bytes);
  ResourcePackageReader reader(path);
  ASSERT_TRUE(reader.IsOpen());
  // Rewritten in place: the reader reads the file as it is now.
  std::string changed = bytes;
  changed.replace(176 + 4 * 32, 7, "pngdata");
  Write("skin.qmr", changed);
  char buffer[8] = {};
  ASSERT_EQ(reader.ReadEntry(0, buffer, 7), 1);
  EXPECT_STREQ(buffer, "pngdata");
  // Cut before the second entry's end: its bytes are no longer there.
  Write("skin.qmr", bytes.substr(0, 176 + 4 * 32 + 9));
  // The file now ends at 304 + 9 = 313, while the second entry needs 311 to 319. Two of its eight
  // bytes remain, and a partial read counts as a failure. The first entry ends at 311 and can
  // still be read.
  EXPECT_EQ(reader.ReadEntry(1, buffer, sizeof buffer), 0);
  EXPECT_FALSE(reader.LoadEntry(1));
  EXPECT_EQ(reader.ReadEntry(0, buffer, 7), 1);
  port::RemoveFile(path);
  // On POSIX systems an open handle would outlive the removal and still deliver the bytes. The 0
  // shows that the reader opens the path anew for a read.
  EXPECT_EQ(reader.ReadEntry(0, buffer, 7), 0);
  EXPECT_FALSE(reader.LoadEntry(0));
}

// A package with no entries is valid and opens, unlike the refused ones further down; only the
// walk has nothing to give.
TEST_F(PackageReaderTest, NoEntriesToWalk) {
  std::string bytes = PackageBuilder().Build();
  ResourcePackageReader reader(Write("empty.qmr", bytes));
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_FALSE(reader.GetEntry());
  EXPECT_EQ(reader.NextEntry(0), 0);
  EXPECT_EQ(reader.NextEntry(HashName(".png")), 0);
  EXPECT_FALSE(reader.GetEntry());
}

TEST_F(PackageReaderTest, FewerEntriesThanTheTableHoldsWalkOnlyThose) {
  std::string bytes = PackageBuilder().Add("a.imge", ".png", "A").Add("b.imge", ".png", "B").Build();
  // The header has two counts: the table keeps its two rows, but just one is in use. EntryCount
  // gives the count in use, and index 1 is refused although its row exists.
  PutLe32(bytes, kEntryCountAt, 1);
  // The unwalked second entry may point anywhere: it is never read.
  PutLe32(bytes, EntryAt(1) + kOffsetField, 0xFFFFFF00u);
  for (bool fromFile : {true, false}) {
    std::unique_ptr<ResourcePackageReader> reader;
    if (fromFile)
      reader = std::make_unique<ResourcePackageReader>(Write("part.qmr", bytes));
    else
      reader = std::make_unique<ResourcePackageMemoryReader>(bytes.data(), bytes.size());
    ASSERT_TRUE(reader->IsOpen()) << fromFile;
    EXPECT_EQ(reader->EntryCount(), 1u);
    EXPECT_EQ(reader->GetEntry()->key, KeyOfText("a.imge"));
    EXPECT_EQ(reader->NextEntry(0), 0);
    char c;
    EXPECT_EQ(reader->ReadEntry(1, &c, 1), 0);
    EXPECT_FALSE(reader->LoadEntry(1));
  }
}

TEST_F(PackageReaderTest, RefusesPackagesWhoseSizesDoNotAgree) {
  // The data starts at 176 + 2 * 32 = 240: the first entry fills 240 to 244, the second 244 to
  // 246, where the file ends. A size of 3 for the second entry therefore ends at 247, one byte too
  // far. The huge table count gives 0xFFFFFFFF * 32 + 176, which is 144 in 32 bits and would look
  // as if it fitted, so that sum needs a wider type.
  const std::string good = PackageBuilder().Add("a.imge", ".png", "AAAA").Add("b.sound", ".wav", "BB").Build();
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"shorter than the header", [](std::string& b) { b.resize(175); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"table past the end", [](std::string& b) { b.resize(176 + 32 + 16); }},
      {"huge table count", [](std::string& b) { PutLe32(b, kTableEntryCountAt, 0xFFFFFFFFu); }},
      {"more entries than the table",
       [](std::string& b) {
         PutLe32(b, kEntryCountAt, 3);
       }},
      {"huge entry count", [](std::string& b) { PutLe32(b, kEntryCountAt, 0x80000000u); }},
      {"data past the end", [](std::string& b) { PutLe32(b, EntryAt(1) + kSizeField, 3); }},
      {"offset past the end", [](std::string& b) { PutLe32(b, EntryAt(0) + kOffsetField, 0x10000u); }},
      {"offset plus size wraps",
       [](std::string& b) {
         // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, well inside the file, so an entry's end has to be
         // computed without wrapping.
         PutLe32(b, EntryAt(0) + kOffsetField, 0xFFFFFFF0u);
         PutLe32(b, EntryAt(0) + kSizeField, 0x20u);
       }},
      {"data cut short", [](std::string& b) { b.pop_back(); }},
  };
  // The undamaged bytes must open first; otherwise the refusals below could have some other cause
  // than the damage.
  ASSERT_TRUE(ResourcePackageMemoryReader(good.data(), good.size()).IsOpen());
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so one fault does not hide behind the one before it.
    std::string bytes = good;
    c.damage(bytes);
    ResourcePackageReader file(Write("bad.qmr", bytes));
    EXPECT_FALSE(file.IsOpen()) << c.what;
    // A refused package leaves the reader as if nothing had been opened: no path, no entries, and
    // calls that answer with empty results.
    EXPECT_EQ(file.Path(), "") << c.what;
    EXPECT_EQ(file.EntryCount(), 0u) << c.what;
    EXPECT_FALSE(file.GetEntry()) << c.what;
    EXPECT_FALSE(file.LoadEntry(0)) << c.what;
    ResourcePackageMemoryReader memory(bytes.data(), bytes.size());
    EXPECT_FALSE(memory.IsOpen()) << c.what;
    EXPECT_EQ(memory.EntryCount(), 0u) << c.what;
    EXPECT_FALSE(memory.LoadEntry(0)) << c.what;
  }
}

TEST_F(PackageReaderTest, MissingFileOrImage) {
  ResourcePackageReader file(dir_.path() + "none.qmr");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Path(), "");
  char c;
  EXPECT_EQ(file.ReadEntry(0, &c, 1), 0);
  // A null image counts as missing whatever size comes with it, so the 1000 must not lead to a
  // read.
  ResourcePackageMemoryReader memory(nullptr, 1000);
  EXPECT_FALSE(memory.IsOpen());
  EXPECT_FALSE(memory.GetEntry());
  // A folder is not a package.
  ResourcePackageReader folder(dir_.path());
  EXPECT_FALSE(folder.IsOpen());
}

TEST_F(PackageReaderTest, MemoryReaderReadsTheCallersImage) {
  std::string bytes = Sample();
  ResourcePackageMemoryReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(reader.Path(), "");
  bytes[176 + 4 * 32] = 'p';  // the image is read, not copied, at each read
  auto block = reader.LoadEntry(0);
  ASSERT_TRUE(block);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.get()), 7), "pNGDATA");
}

}  // namespace
}  // namespace media_test
