/*
 * Drives the resource module through direct calls, module messages and the core's tick, and checks
 * which record ends up under a key and when its bytes are read. Loose files and package files are
 * registered first and read at the first GetRecord or GetData, through handles that stay open;
 * memory blocks and package images bring their bytes along. A key comes from the file name and a
 * suffix chosen by its extension, so a .bmp and a .png can meet on one key. There a loose file or
 * memory block replaces the record, while a package entry gives way. Several tests rewrite a file
 * between registering and reading to tell the moments apart.
 */
#include "engine/media/resource_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/game_core.h"
#include "engine/media/extension_table.h"
#include "media_fixture.h"
#include "package_builder.h"
#include "port/clock.h"
#include "port/files.h"
#include "tests/support/temp_dir.h"

namespace media_test {
namespace {

using ::testing::HasSubstr;

// The resource module of the shared fixture, with helpers for its files
// and records.
class ResourceModuleTest : public MediaModuleTest {
 protected:
  // The folder part is everything before the last '/', and it is created first, so tests can name
  // nested files freely. Rewriting a name changes the file that the module may already hold open.
  std::string Write(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(port::CreateDirectoryPath(Path(name).substr(0, Path(name).rfind('/'))));
    EXPECT_TRUE(port::WriteWholeFile(Path(name), bytes));
    return Path(name);
  }
  // The record's bytes as a text of its size, checking the 0 byte behind.
  std::string Bytes(const std::string& keyText) {
    // GetRecord does the lazy read, so calling Bytes can itself be the first read of a record. The
    // check looks one byte past size, which holds for data the module read or copied. A block
    // passed to AddMemory has just the caller's bytes, so this helper must not be used on one.
    ResourceRecord* record = module_->GetRecord(KeyOfText(keyText));
    if (!record || !record->data) return "<none>";
    EXPECT_EQ(record->data[record->size], 0) << keyText;
    return std::string(record->Text(), record->size);
  }

  // This initializer runs right after the base class constructor, so resources_ has to be set
  // there; a value given in SetUp would come too late.
  ResourceModule* module_ = resources_;
};

TEST_F(ResourceModuleTest, IdentityAndDefaults) {
  EXPECT_EQ(module_->GetId(), MODULE_ID_RESOURCE);
  EXPECT_STREQ(module_->GetName(), "ResourceModule");
  EXPECT_EQ(module_->GetUpdateInterval(), EngineModule::kDefaultInterval);
  EXPECT_EQ(module_->GetQueueLimit(), EngineModule::kDefaultQueueLimit);
  EXPECT_EQ(core_.GetModule(MODULE_ID_RESOURCE), module_);
}

TEST_F(ResourceModuleTest, LooseFileIsRegisteredUnderItsNameAndCategoryAndReadLazily) {
  std::string path = Write("skins/btnThrow.png", "first");
  ResourceKey key = module_->AddFile(path);
  EXPECT_EQ(key, KeyOfText("btnThrow.imge"));
  // Nothing is read yet: a change before the first read is seen.
  Write("skins/btnThrow.png", "changed!");
  ResourceRecord* record = module_->GetRecord(key);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->key, key);
  EXPECT_EQ(record->type, HashName(".png"));
  EXPECT_EQ(record->category, HashName(".imge"));
  EXPECT_EQ(record->flags, 17u);
  EXPECT_EQ(record->offset, 0u);
  // The size is that of the 8 bytes read now, not of the 5 bytes that were there when AddFile ran,
  // so size is only meaningful after the read.
  EXPECT_EQ(record->size, 8u);
  EXPECT_EQ(Bytes("btnThrow.imge"), "changed!");
  EXPECT_EQ(module_->GetData(key), record->data.get());
  // Once read, the bytes stay.
  Write("skins/btnThrow.png", "third");
  EXPECT_EQ(Bytes("btnThrow.imge"), "changed!");
}

TEST_F(ResourceModuleTest, KeysFollowNameAliasAndExtension) {
  // The key's suffix and the category are separate results. A .png gives .imge for both, but
  // readme.txt has the key suffix .text with category .txt, and a .Qmi file has the key suffix
  // .ini with category .qmi. An unknown extension such as .dat stands for itself, and no extension
  // gives the hash of an empty text. An alias replaces the name but not the extension, and an
  // empty alias counts as none. Extensions are lowered before they are looked up.
  struct Case {
    const char* file;
    const char* alias;
    const char* keyText;
    const char* ext;
    const char* category;
  } cases[] = {
      {"x/foo.png", "bar", "bar.imge", ".png", ".imge"},
      {"x/A.PNG", nullptr, "A.imge", ".png", ".imge"},
      {"x/readme.txt", nullptr, "readme.text", ".txt", ".txt"},
      {"x/notes.dat", nullptr, "notes.dat", ".dat", ".dat"},
      {"x/bgm.ogg", "", "bgm.sound", ".ogg", ".sound"},
      {"x/noext", nullptr, "noext", "", ""},
      {"x/聊天.Qmi", nullptr, "聊天.ini", ".qmi", ".qmi"},
  };
  for (const Case& c : cases) {
    ResourceKey key = module_->AddFile(Write(c.file, "data"), c.alias);
    EXPECT_EQ(key, KeyOfText(c.keyText)) << c.file;
    ResourceRecord* record = module_->GetRecord(key);
    ASSERT_TRUE(record) << c.file;
    EXPECT_EQ(record->type, HashName(c.ext)) << c.file;
    EXPECT_EQ(record->category, HashName(c.category)) << c.file;
  }
  EXPECT_FALSE(module_->Exists(KeyOfText("a.imge")));  // the name keeps its case
  // With an alias the file's own name is not registered as a second key.
  EXPECT_FALSE(module_->Exists(KeyOfText("foo.imge")));
}

TEST_F(ResourceModuleTest, BackslashPathsOpenTheSameFile) {
  std::string path = Write("skins/中文/face.gif", "GIF89a");
  // Only '/' is swapped here, which is harmless byte by byte because 0x2F is not used inside a
  // multi-byte character in GBK or UTF-8. The other direction is harder, since a GBK character can
  // have 0x5C as its second byte.
  std::string windows = path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  EXPECT_EQ(module_->AddFile(windows), KeyOfText("face.imge"));
  EXPECT_EQ(Bytes("face.imge"), "GIF89a");
}

TEST_F(ResourceModuleTest, AddingAFileAgainReplacesTheRecordAndClosesTheOldHandle) {
  std::string path = Write("skins/btnThrow.png", "one");
  module_->AddFile(path);
  EXPECT_EQ(Bytes("btnThrow.imge"), "one");
  // The bytes read before would stay if the record were kept, so seeing the new text proves that
  // AddFile made a fresh record. The handle count of 1 proves that the old handle was closed.
  Write("skins/btnThrow.png", "two!");
  module_->AddFile(path);
  EXPECT_EQ(module_->RecordCount(), 1u);
  EXPECT_EQ(module_->OpenFileCount(), 1u);
  EXPECT_EQ(Bytes("btnThrow.imge"), "two!");
}

// A default ResourceKey is the failure answer. Failed loose files leave the log empty, in contrast
// to failed packages, which are logged and posted as a notice.
TEST_F(ResourceModuleTest, FilesThatCannotBeOpenedRegisterNothing) {
  EXPECT_EQ(module_->AddFile(Path("missing.png")), ResourceKey{});
  EXPECT_EQ(module_->AddFile(""), ResourceKey{});
  Write("skins/a.png", "x");
  EXPECT_EQ(module_->AddFile(Path("skins")), ResourceKey{});  // a folder
  EXPECT_EQ(module_->RecordCount(), 0u);
  EXPECT_EQ(module_->OpenFileCount(), 0u);
  EXPECT_EQ(DailyLog(), "");
}

TEST_F(ResourceModuleTest, AConsumerTakesTheBlockAndTheFileIsReadAgain) {
  ResourceKey key = module_->AddFile(Write("skins/card.png", "pixels"));
  ResourceRecord* record = module_->GetRecord(key);
  ASSERT_TRUE(record);
  ResourceBlock taken = record->TakeData();
  // The seventh byte compared is the 0 behind the six letters, so the block that is handed over
  // keeps its terminator.
  EXPECT_EQ(std::memcmp(taken.get(), "pixels", 7), 0);
  // TakeData moves the block out and leaves the record without data. The file handle is still
  // there, so the next GetRecord reads the bytes again.
  EXPECT_FALSE(record->data);
  EXPECT_EQ(Bytes("card.imge"), "pixels");
  // The addresses must differ because the taken block is still alive here; the module may not hand
  // out memory it has given away.
  EXPECT_NE(module_->GetData(key), taken.get());
}

TEST_F(ResourceModuleTest, MemoryBlocksAreTheCallersBlockAndGoneOnceTaken) {
  // The block has exactly three bytes and no 0 behind them, so the checks below compare pointers
  // and sizes rather than text.
  ResourceBlock block(new std::uint8_t[3]{'O', 'g', 'g'});
  const std::uint8_t* raw = block.get();
  ResourceKey key = module_->AddMemory("sounds\\bgm.ogg", std::move(block), 3);
  EXPECT_EQ(key, KeyOfText("bgm.sound"));
  ResourceRecord* record = module_->GetRecord(key);
  ASSERT_TRUE(record);
  // The same address shows that the block was adopted and not copied. The module owns it until
  // TakeData.
  EXPECT_EQ(record->data.get(), raw);
  EXPECT_EQ(record->size, 3u);
  EXPECT_EQ(record->file, nullptr);
  EXPECT_EQ(record->flags, 17u);
  EXPECT_EQ(record->type, HashName(".ogg"));
  EXPECT_EQ(record->category, HashName(".sound"));
  ResourceBlock taken = record->TakeData();
  EXPECT_EQ(taken.get(), raw);
  // With no file behind it, a taken memory block cannot be read again. GetData and GetRecord then
  // answer null, yet the key stays registered, so Exists alone does not promise data.
  EXPECT_EQ(module_->GetData(key), nullptr);
  EXPECT_EQ(module_->GetRecord(key), nullptr);
  EXPECT_TRUE(module_->Exists(key));
}

TEST_F(ResourceModuleTest, AMemoryBlockReplacesALooseFile) {
  module_->AddFile(Write("skins/Back.bmp", "file"));
  EXPECT_EQ(module_->OpenFileCount(), 1u);
  // Back.bmp and Back.png both become Back.imge. The new block takes over the key, the file's
  // handle is closed, and the type changes from .bmp to .png with it.
  module_->AddMemory("Back.png", ResourceBlock(new std::uint8_t[1]{'m'}), 1);
  EXPECT_EQ(module_->OpenFileCount(), 0u);
  EXPECT_EQ(module_->GetRecord(KeyOfText("Back.imge"))->type, HashName(".png"));
  EXPECT_EQ(module_->GetData(KeyOfText("Back.imge"))[0], 'm');
}

TEST_F(ResourceModuleTest, AddDirectoryAddsTheFilesOfOneFolder) {
  Write("skins/a.png", "a");
  Write("skins/b.wav", "b");
  Write("skins/plain", "p");
  Write("skins/sub/deep.png", "d");
  std::string folder = Path("skins");
  std::string windows = folder;
  for (char& c : windows)
    if (c == '/') c = '\\';
  // The folder may come without a trailing separator, with '/' or with a backslash. The result
  // counts the files directly inside it, so sub/deep.png is left out. The repeated calls do not
  // add up, because each file replaces its own record.
  for (const std::string& f : {folder, folder + "/", windows + "\\"}) {
    EXPECT_EQ(module_->AddDirectory(f), 3) << f;
    EXPECT_EQ(module_->RecordCount(), 3u) << f;
    EXPECT_EQ(module_->OpenFileCount(), 3u) << f;  // each again replaced the last
  }
  EXPECT_EQ(Bytes("a.imge"), "a");
  EXPECT_EQ(Bytes("b.sound"), "b");
  EXPECT_EQ(Bytes("plain"), "p");
  EXPECT_FALSE(module_->Exists(KeyOfText("deep.imge")));
  EXPECT_EQ(module_->AddDirectory(Path("none")), 0);

  // A folder name ending in a character whose second byte is 0x5C ("\")
  // does not end with a separator.
  Write("gbk/\x95\x5C/c.png", "c");
  EXPECT_EQ(module_->AddDirectory(Path("gbk/\x95\x5C")), 1);
  EXPECT_EQ(Bytes("c.imge"), "c");
}

TEST_F(ResourceModuleTest, AddDirectoryOfTwoFilesOfOneKeyKeepsTheLaterName) {
  Write("skins/Card.bmp", "bmp");
  Write("skins/Card.png", "png");
  // The result counts files added, not records left: both files are added, then share the key
  // Card.imge. The png survives only if the folder's files are added in name order, so that order
  // is part of the behaviour.
  EXPECT_EQ(module_->AddDirectory(Path("skins")), 2);
  EXPECT_EQ(module_->RecordCount(), 1u);
  EXPECT_EQ(module_->OpenFileCount(), 1u);
  EXPECT_EQ(Bytes("Card.imge"), "png");
}

TEST_F(ResourceModuleTest, PackageEntriesRegisterInTableOrderAndTheFirstOfAKeyWins) {
  std::string bytes = PackageBuilder()
                          .Add("btnThrow.imge", ".png", "first")
                          .Add("Snd_HitCard.sound", ".wav", "RIFF")
                          .Add("btnThrow.imge", ".bmp", "second")
                          .Add("intro.text", ".txt", "你好")
                          .Build();
  std::string path = Write("skins/聊天框资源包.qmr", bytes);
  // All four table entries are counted, although the second btnThrow.imge is skipped and three
  // records result. The records share one handle for the package file.
  EXPECT_EQ(module_->LoadPackage(path), 4);
  EXPECT_EQ(module_->RecordCount(), 3u);
  EXPECT_EQ(module_->OpenFileCount(), 1u);
  ResourceRecord* record = module_->GetRecord(KeyOfText("btnThrow.imge"));
  ASSERT_TRUE(record);
  // Package entries carry 33 here, where loose files and memory blocks carry 17.
  EXPECT_EQ(record->flags, 33u);
  EXPECT_EQ(record->type, HashName(".png"));
  EXPECT_EQ(record->category, HashName(".imge"));
  // The offset is taken over from the package table: 176 + 4 * 32 = 304, where the first entry's
  // data begins.
  EXPECT_EQ(record->offset, 176u + 4 * 32);
  EXPECT_EQ(record->size, 5u);
  EXPECT_EQ(Bytes("btnThrow.imge"), "first");
  EXPECT_EQ(Bytes("Snd_HitCard.sound"), "RIFF");
  EXPECT_STREQ(module_->GetRecord(KeyOfText("intro.text"))->Text(), "你好");
  EXPECT_EQ(module_->GetRecord(KeyOfText("intro.text"))->category, HashName(".txt"));

  // Loading it again registers nothing new and answers the count again.
  EXPECT_EQ(module_->LoadPackage(path), 4);
  EXPECT_EQ(module_->RecordCount(), 3u);
  EXPECT_EQ(DailyLog(), "");
}

TEST_F(ResourceModuleTest, PackageDataIsReadLazilyThroughTheOpenHandle) {
  std::string bytes = PackageBuilder().Add("a.imge", ".png", "AAAA").Add("b.imge", ".png", "BB").Build();
  std::string path = Write("skins/p.qmr", bytes);
  ASSERT_EQ(module_->LoadPackage(path), 2);
  EXPECT_EQ(Bytes("a.imge"), "AAAA");
  // The second entry is read only now; the package is cut short meanwhile,
  // so its bytes are no longer there and nothing is served.
  Write("skins/p.qmr", bytes.substr(0, bytes.size() - 1));
  // The data starts at 240, so b.imge needs 244 to 246 and the file now ends at 245. One of its
  // two bytes is still there, but a short read gives no record rather than a shorter one.
  EXPECT_EQ(module_->GetRecord(KeyOfText("b.imge")), nullptr);
  EXPECT_EQ(module_->GetData(KeyOfText("b.imge")), nullptr);
  EXPECT_EQ(Bytes("a.imge"), "AAAA");  // read before, still held
}

TEST_F(ResourceModuleTest, AnEmptyPackageEntryStaysEmpty) {
  std::string bytes = PackageBuilder().Add("big.imge", ".png", std::string(100, 'x')).Add("none.text", ".txt", "").Build();
  ASSERT_EQ(module_->LoadPackage(Write("skins/p.qmr", bytes)), 2);
  ResourceRecord* record = module_->GetRecord(KeyOfText("none.text"));
  // An entry of size 0 is a real record and differs from a missing one: GetRecord answers it, and
  // Text gives an empty text from the 0 byte behind the data.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->size, 0u);
  EXPECT_STREQ(record->Text(), "");
}

TEST_F(ResourceModuleTest, LooseFilesShadowPackagesOrReplaceTheirEntries) {
  std::string package = Write("skins/p.qmr", PackageBuilder()
                                                 .Add("btnThrow.imge", ".png", "packaged")
                                                 .Add("btnPass.imge", ".png", "pass")
                                                 .Build());
  // Added before the package: the entry of the same key is skipped.
  module_->AddFile(Write("loose/btnThrow.png", "loose"));
  // The skipped entry is still counted, so the result of LoadPackage does not tell how many
  // records were added.
  EXPECT_EQ(module_->LoadPackage(package), 2);
  EXPECT_EQ(Bytes("btnThrow.imge"), "loose");
  EXPECT_EQ(module_->GetRecord(KeyOfText("btnThrow.imge"))->flags, 17u);
  EXPECT_EQ(module_->OpenFileCount(), 2u);

  // Added after the package: the file replaces the entry, the package stays
  // open for its other entries.
  module_->AddFile(Write("loose/btnPass.png", "loose pass"));
  EXPECT_EQ(Bytes("btnPass.imge"), "loose pass");
  EXPECT_EQ(module_->OpenFileCount(), 3u);
  // The record replaced the package entry, so releasing it closes its own file and leaves the
  // handles of the other loose file and the package: 3 - 1 = 2.
  module_->Release(KeyOfText("btnPass.imge"));
  EXPECT_EQ(module_->OpenFileCount(), 2u);
}

TEST_F(ResourceModuleTest, ReleasingAPackageEntryLeavesThePackageOpen) {
  std::string package = Write("skins/p.qmr",
                              PackageBuilder().Add("a.imge", ".png", "A").Add("b.imge", ".png", "B").Build());
  module_->LoadPackage(package);
  // Release drops the record only. The handle belongs to the package as a whole, and b.imge, not
  // read so far, still needs it.
  module_->Release(KeyOfText("a.imge"));
  EXPECT_FALSE(module_->Exists(KeyOfText("a.imge")));
  EXPECT_EQ(module_->OpenFileCount(), 1u);
  EXPECT_EQ(Bytes("b.imge"), "B");
  // A released entry comes back when the package is loaded again.
  module_->LoadPackage(package);
  EXPECT_EQ(Bytes("a.imge"), "A");
}

TEST_F(ResourceModuleTest, UnloadFileAndReleaseOfUnknownKeysDoNothing) {
  std::string path = Write("skins/Table.PNG", "t");
  module_->AddFile(path);
  // UnloadFile takes a path and finds the key from it, as AddFile does, so Table.PNG leads to
  // Table.imge. Release takes the key itself.
  module_->UnloadFile(Path("skins/Other.png"));
  module_->Release(KeyOfText("Other.imge"));
  EXPECT_EQ(module_->RecordCount(), 1u);
  module_->UnloadFile(path);
  EXPECT_EQ(module_->RecordCount(), 0u);
  EXPECT_EQ(module_->OpenFileCount(), 0u);
}

TEST_F(ResourceModuleTest, AFailedPackageIsLoggedAndPostedAsANotice) {
  std::string missing = Path("skins/大分辨率对应.qmr");
  EXPECT_EQ(module_->LoadPackage(missing), 0);
  std::string bad = PackageBuilder().Add("a.imge", ".png", "A").Build();
  // The table has room for one entry, so a count of 2 makes the package malformed. It is refused
  // as a whole, and its one good entry is not registered.
  PutLe32(bad, kEntryCountAt, 2);
  std::string malformed = Write("skins/bad.qmr", bad);
  EXPECT_EQ(module_->LoadPackage(malformed), 0);
  EXPECT_EQ(module_->RecordCount(), 0u);
  EXPECT_EQ(module_->OpenFileCount(), 0u);
  EXPECT_EQ(DailyLog(), "2015/01/20     09:05:03      资源包" + missing + "加载失败!\r\n" +
                            "2015/01/20     09:05:03      资源包" + malformed + "加载失败!\r\n");
  ASSERT_EQ(core_.Posted().size(), 2u);
  const ModuleMessageRecord& notice = core_.Posted().front();
  EXPECT_EQ(notice.target, MODULE_ID_NOTICE);
  EXPECT_EQ(notice.message, MODMSG_NOTICE_ERROR);
  // The text is read through the pointer in p1 after both failing calls have returned, so it has
  // to outlive LoadPackage, and the second failure must not overwrite the text of the first.
  EXPECT_EQ(std::string(FromParam<const char>(notice.p1)), "资源包" + missing + "加载失败!");
  EXPECT_EQ(notice.p2, 0u);
}

TEST_F(ResourceModuleTest, PackageImagesAreCopiedAndTheImageMayGo) {
  // The image sits behind a pointer so that reset really frees it before the bytes are checked. A
  // module that kept pointing into it would then read freed memory.
  auto image = std::make_unique<std::string>(PackageBuilder()
                                                 .Add("face.imge", ".gif", "GIF")
                                                 .Add("face.imge", ".png", "PNG")
                                                 .Add("hello.text", ".txt", "hi")
                                                 .Build());
  module_->AddFile(Write("loose/hello.txt", "loose"));
  EXPECT_EQ(module_->LoadPackageFromMemory(image->data(), image->size()), 3);
  image.reset();
  EXPECT_EQ(module_->RecordCount(), 2u);
  EXPECT_EQ(Bytes("face.imge"), "GIF");
  EXPECT_EQ(Bytes("hello.text"), "loose");
  ResourceRecord* record = module_->GetRecord(KeyOfText("face.imge"));
  EXPECT_EQ(record->flags, 33u);
  // There is no file to go back to, so once TakeData has moved the block out, GetData below finds
  // nothing to read. The offset still tells where the entry was in the image: 176 + 3 * 32 = 272.
  EXPECT_EQ(record->file, nullptr);
  EXPECT_EQ(record->offset, 176u + 3 * 32);
  record->TakeData();
  EXPECT_EQ(module_->GetData(KeyOfText("face.imge")), nullptr);
}

TEST_F(ResourceModuleTest, AMissingOrMalformedImageIsReported) {
  EXPECT_EQ(module_->LoadPackageFromMemory(nullptr, 0), 0);
  std::string bad(100, '\0');
  EXPECT_EQ(module_->LoadPackageFromMemory(bad.data(), bad.size()), 0);
  char address[32];
  // The log names an image by its address in lower-case hex without a prefix, which makes a null
  // image appear as 0.
  std::snprintf(address, sizeof address, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(bad.data())));
  EXPECT_THAT(DailyLog(), HasSubstr("资源包0加载失败!\r\n"));
  EXPECT_THAT(DailyLog(), HasSubstr(std::string("资源包") + address + "加载失败!\r\n"));
  // An image is bytes, not a text: it is read only within its size.
  std::unique_ptr<char[]> noNul(new char[50]);
  std::fill_n(noNul.get(), 50, 'x');
  EXPECT_EQ(module_->OnMessage(MODMSG_RESOURCE_LOAD_PACKAGE_MEMORY, ToParam(noNul.get()), 50), 0);
  EXPECT_EQ(module_->RecordCount(), 0u);
}

TEST_F(ResourceModuleTest, ModuleMessages) {
  std::string file = Write("skins/a.png", "a");
  Write("skins/b.wav", "b");
  std::string package = Write("pk/p.qmr", PackageBuilder().Add("c.imge", ".png", "c").Build());
  std::string image = PackageBuilder().Add("d.imge", ".png", "d").Add("e.imge", ".png", "e").Build();
  std::string folder = Path("skins");

  // The answer of OnMessage for this message is 0 whether or not a file was added, so success has
  // to be checked with Exists. The directory and package messages answer their counts instead.
  EXPECT_EQ(module_->OnMessage(MODMSG_RESOURCE_ADD_FILE, ToParam(file.c_str()), 0), 0);
  EXPECT_TRUE(module_->Exists(KeyOfText("a.imge")));
  // The folder holds a.png again, which replaces its record, so the answer is 2 but only b.wav is
  // new. With c, d and e from the packages that makes five records.
  EXPECT_EQ(module_->OnMessage(MODMSG_RESOURCE_ADD_DIRECTORY, ToParam(folder.c_str()), 0), 2);
  EXPECT_EQ(module_->OnMessage(MODMSG_RESOURCE_LOAD_PACKAGE, ToParam(package.c_str()), 0), 1);
  EXPECT_EQ(module_->OnMessage(MODMSG_RESOURCE_LOAD_PACKAGE_MEMORY, ToParam(image.data()), image.size()), 2);
  EXPECT_EQ(module_->RecordCount(), 5u);
  // A sent message is handled only when OnMessage answers OK, so these
  // count as not handled although they did their work.
  EXPECT_FALSE(core_.SendModuleMessage(MODULE_ID_RESOURCE, MODMSG_RESOURCE_ADD_FILE, ToParam(file.c_str()), 0));
  EXPECT_EQ(module_->OnMessage(MODMSG_RESOURCE_ADD_FILE, 0, 0), 0);  // no path

  // Messages that the module does not know are answered with OK and change nothing, even when a
  // usable path comes with them.
  EXPECT_EQ(module_->OnMessage(MODMSG_PAINT_RENDER, ToParam(file.c_str()), 7), KESTRION_RETURN_OK);
  EXPECT_TRUE(core_.SendModuleMessage(MODULE_ID_RESOURCE, 1042, 0, 0));
  EXPECT_EQ(module_->RecordCount(), 5u);
  EXPECT_EQ(module_->OpenFileCount(), 3u);  // a.png, b.wav, the package
}

TEST_F(ResourceModuleTest, PostedMessagesAreHandledOnTheNextTick) {
  std::string package = Write("pk/p.qmr", PackageBuilder().Add("c.imge", ".png", "c").Build());
  // The message carries the address of the text, so package has to stay in scope until Tick has
  // handled it.
  core_.PostModuleMessage(MODULE_ID_RESOURCE, MODMSG_RESOURCE_LOAD_PACKAGE, ToParam(package.c_str()), 0);
  EXPECT_FALSE(module_->Exists(KeyOfText("c.imge")));
  Tick();
  EXPECT_EQ(Bytes("c.imge"), "c");
}

TEST_F(ResourceModuleTest, ShutdownClosesEveryFile) {
  module_->AddFile(Write("skins/read.png", "r"));
  module_->AddFile(Write("skins/unread.png", "u"));
  module_->LoadPackage(Write("pk/p.qmr", PackageBuilder().Add("c.imge", ".png", "c").Build()));
  EXPECT_EQ(Bytes("read.imge"), "r");
  // Shutdown closes the handles but keeps the records. Data that was read is still served, and
  // records that were not read yet have lost their source and give null. Release must still work
  // on such a record without a handle.
  module_->Shutdown();
  EXPECT_EQ(module_->OpenFileCount(), 0u);
  EXPECT_EQ(Bytes("read.imge"), "r");  // data already read stays
  EXPECT_EQ(module_->GetData(KeyOfText("unread.imge")), nullptr);
  EXPECT_EQ(module_->GetData(KeyOfText("c.imge")), nullptr);
  module_->Release(KeyOfText("unread.imge"));
  EXPECT_FALSE(module_->Exists(KeyOfText("unread.imge")));
}

TEST_F(ResourceModuleTest, UnloadingTheModuleFreesEverything) {
  module_->AddFile(Write("skins/a.png", "a"));
  module_->LoadPackage(Write("pk/p.qmr", PackageBuilder().Add("c.imge", ".png", "c").Build()));
  EXPECT_EQ(Bytes("c.imge"), "c");
  // The module is gone after this call, so module_ is not used again and the result is asked of
  // core_.
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_RESOURCE), KESTRION_RETURN_OK);
  EXPECT_EQ(core_.GetModule(MODULE_ID_RESOURCE), nullptr);  // the sanitizer build checks for leaks
}

}  // namespace
}  // namespace media_test
