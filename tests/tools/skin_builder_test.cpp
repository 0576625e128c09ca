// The skin builder: the package writer against the engine's reader, every
// resource of the generated skin through the engine's modules, the cards'
// looks, and equal bytes from two builds.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/core/object_module.h"
#include "engine/media/midi_file.h"
#include "engine/media/music_module.h"
#include "engine/media/qmr_package.h"
#include "engine/widgets/nine_slice_panel.h"
#include "port/audio.h"
#include "testing/null_audio.h"
#include "tests/engine/media/paint_fixture.h"
#include "tools/packaging/qmr_writer.h"
#include "tools/skin_builder/art.h"
#include "tools/skin_builder/image_file.h"
#include "tools/skin_builder/skin_builder.h"
#include "tools/lobby/lobby_stand_in.h"
#include "tools/table/table_figures.h"
#include "platform/platform_tables.h"

namespace {

using skin::ItemKind;
using skin::SkinItem;

// ---- The package writer ----------------------------------------------------------

TEST(QmrWriter, RoundTripsThroughTheResourceModuleUnderTheKeysItLooksUp) {
  packaging::QmrWriter writer;
  ASSERT_TRUE(writer.AddResource("btnThrow", ".pps", "PPS"));
  ASSERT_TRUE(writer.AddResource("woman_姊妹对", ".ogg", "OggS"));
  ASSERT_TRUE(writer.AddResource("表情索引", ".txt", "a=1|"));
  EXPECT_FALSE(writer.AddResource("odd", ".xyz", "x"));  // no category: not added
  const std::string bytes = writer.Build();

  ResourceModule resources;
  ASSERT_EQ(resources.LoadPackageFromMemory(bytes.data(), bytes.size()), 3);
  const std::map<std::string, std::string> expected = {
      {"btnThrow.imge", "PPS"}, {"woman_姊妹对.sound", "OggS"}, {"表情索引.text", "a=1|"}};
  for (const auto& [keyText, data] : expected) {
    ResourceRecord* record = resources.GetRecord(packaging::KeyOfText(keyText));
    ASSERT_NE(record, nullptr) << keyText;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->data.get()), record->size), data);
  }
  EXPECT_EQ(resources.GetRecord(packaging::KeyOfText("btnThrow.imge"))->type, HashName(".pps"));
}

TEST(QmrWriter, FindsADuplicateKeyAndRefusesNothingElse) {
  packaging::QmrWriter writer;
  writer.Add("a.imge", ".png", "1").Add("b.imge", ".png", "2");
  EXPECT_FALSE(writer.FirstDuplicate());
  writer.AddResource("a", ".pps", "3");
  EXPECT_EQ(writer.FirstDuplicate(), std::optional<std::string>("a.imge"));
}

TEST(QmrWriter, ReplacesAFileWithoutLeavingAPartialOne) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ksl_qmr_writer_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  const std::string path = (dir / "p.qmr").string();
  ASSERT_TRUE(packaging::WriteFileReplacing(path, "old", error)) << error;
  ASSERT_TRUE(packaging::WriteFileReplacing(path, "new bytes", error)) << error;
  EXPECT_EQ(std::filesystem::file_size(path), 9u);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  EXPECT_FALSE(packaging::WriteFileReplacing((dir / "missing" / "p.qmr").string(), "x", error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

// ---- The generated skin through the engine -----------------------------------------

const std::string kSkinDir = KSL_PROGRAM_DIR "/skins/";

class GeneratedSkinTest : public media_test::PaintModuleTest {
 protected:
  GeneratedSkinTest() {
    audio_.SetDefaultDuration(100);
    objects_ = new ObjectModule;
    music_ = new MusicModule;
    EXPECT_EQ(core_.LoadModule(objects_, true, false), KESTRION_RETURN_OK);
    EXPECT_EQ(core_.LoadModule(music_, true, false), KESTRION_RETURN_OK);
    for (const skin::SkinPackage& package : skin::SkinManifest())
      EXPECT_GT(resources_->LoadPackage(kSkinDir + package.file), 0) << package.file;
  }
  // The modules go before the audio output they use.
  ~GeneratedSkinTest() override { core_.UnloadAll(); }

  int FrameCount(const std::string& name) {
    ImageInfo info;
    paint_->GetImageInfo(&info, name.c_str(), 0);
    return info.desc ? info.desc->frameCount : 0;
  }
  std::string Bytes(const std::string& keyText) {
    ResourceRecord* record = resources_->GetRecord(packaging::KeyOfText(keyText));
    return record && record->data ? std::string(reinterpret_cast<const char*>(record->data.get()), record->size) : "";
  }

  ksl_testing::NullAudio audio_;
  port::ScopedAudio audioScope_{audio_};
  ObjectModule* objects_ = nullptr;  // owned by the core
  MusicModule* music_ = nullptr;
};

// The frames an item's image must have.
int ExpectedFrames(const SkinItem& item) {
  switch (item.kind) {
    case ItemKind::Button: return 4;
    case ItemKind::Digits: return 10 + static_cast<int>(item.caption.size());
    case ItemKind::Glyphs: {
      int n = 0;
      for (std::size_t i = 0; i < item.caption.size(); ++n)
        i += static_cast<unsigned char>(item.caption[i]) >= 0x81 ? 2 : 1;
      return n;
    }
    default: return item.frames;
  }
}

// Seconds of an Ogg Vorbis file, or -1 when it does not decode.
double OggSeconds(const std::string& bytes) {
  struct Source {
    const std::string* bytes;
    std::size_t at = 0;
  } source{&bytes};
  ov_callbacks callbacks{};
  callbacks.read_func = [](void* out, std::size_t size, std::size_t count, void* data) -> std::size_t {
    auto* s = static_cast<Source*>(data);
    const std::size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return size ? n / size : 0;
  };
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return -1;
  // Decode it all, so a broken stream shows.
  char buffer[4096];
  int section = 0;
  long samples = 0, got = 0;
  while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) samples += got / 2;
  const double seconds = got < 0 ? -1 : static_cast<double>(samples) / ov_info(&file, -1)->rate;
  ov_clear(&file);
  return seconds;
}

TEST_F(GeneratedSkinTest, EveryNameLoadsThroughTheEngine) {
  std::set<std::string> effects;
  for (const skin::SkinRow& row : skin::SkinTable()) {
    {
      const SkinItem& item = row.item;
      SCOPED_TRACE(row.package + ": " + item.name);
      switch (item.kind) {
        case ItemKind::Effect: {
          const std::string wav = Bytes(item.name + ".sound");
          ASSERT_GE(wav.size(), 44u);
          EXPECT_LT(wav.size() - 44, 22050u * 2);  // under a second of 16-bit mono
          EXPECT_TRUE(effects.insert(wav.substr(44)).second) << "sounds like another effect";
          EXPECT_NE(music_->PlayFile(item.name, 1, nullptr), 0u);
          break;
        }
        case ItemKind::Voice: {
          const double seconds = OggSeconds(Bytes(item.name + ".sound"));
          EXPECT_GT(seconds, 0.1);
          EXPECT_LT(seconds, 5.0);
          EXPECT_NE(music_->PlayFile(item.name + ".ogg", 1, nullptr), 0u);
          break;
        }
        case ItemKind::Music: {
          const std::string midi = Bytes(item.name + ".sound");
          MidiFileHeader header;
          std::vector<MidiTrackState> tracks;
          std::string reason;
          EXPECT_TRUE(ParseMidiFile(reinterpret_cast<const std::uint8_t*>(midi.data()), midi.size(), header, tracks,
                                    reason))
              << reason;
          EXPECT_EQ(resources_->GetRecord(packaging::KeyOfText("default.sound"))->type, HashName(".mid"));
          break;
        }
        case ItemKind::Text: EXPECT_EQ(Bytes(item.name + ".text"), item.caption); break;
        default: EXPECT_EQ(FrameCount(item.name), ExpectedFrames(item)); break;
      }
    }
  }
}

// The key text the resource module looks an item up by.
std::string KeyText(const SkinItem& item) {
  switch (item.kind) {
    case ItemKind::Effect:
    case ItemKind::Voice:
    case ItemKind::Music: return item.name + ".sound";
    case ItemKind::Text: return item.name + ".text";
    default: return item.name + ".imge";
  }
}

// Each row is in the package the table gives it, whatever the load order.
TEST(SkinTable, EveryRowIsInItsOwnPackage) {
  std::map<std::string, std::vector<ResourceKey>> keys;
  for (const skin::SkinPackage& package : skin::SkinManifest()) {
    ResourcePackageReader reader(kSkinDir + package.file);
    ASSERT_TRUE(reader.IsOpen()) << package.file;
    for (std::uint32_t i = 0; i < reader.EntryCount(); ++i, reader.NextEntry(0))
      keys[package.file].push_back(reader.GetEntry()->key);
  }
  EXPECT_EQ(keys.size(), 8u);
  for (const skin::SkinRow& row : skin::SkinTable()) {
    const std::vector<ResourceKey>& in = keys[row.package];
    EXPECT_NE(std::find(in.begin(), in.end(), packaging::KeyOfText(KeyText(row.item))), in.end())
        << row.package << ": " << row.item.name;
  }
}

// Names the client asks for, as its code spells or builds them.
TEST_F(GeneratedSkinTest, TheNamesTheClientAsksForAreThere) {
  for (const char* name :
       {"牌角", "牌_标记", "digit_Clock", "ScoreDigitMatch", "左上角_庄_数字_绿", "btn_StartGame", "btn_埋底", "定主方块",
        "复选框", "TablePatten", "TableCornerRB", "PlayerBoardSmall", "等待玩家准备", "请选择花色，进行亮牌",
        "无人亮主，重新发牌", "bit_SystemBar", "SystemChatBox2", "墩动画", "animation_Ready", "放大版_digit_base",
        "Frame_Top", "GameIcon", "箭头左", "zv系统通知", "zv青晶", "bit_Duan"})
    EXPECT_GT(FrameCount(name), 0) << name;
  // Voices as the throw code names them, in both voices.
  for (const char* word : {"姊妹对", "14", "对2", "对大王", "调主", "我联邦怎么是这户的呢"})
    for (const char* format : {"woman_%s.ogg", "man_%s.ogg"}) {
      char file[128];
      std::snprintf(file, sizeof file, format, word);
      EXPECT_NE(music_->PlayFile(file, 1, nullptr), 0u) << file;
    }
  // Chat faces as the face panel names them, and the index it reads.
  for (const char* format : {"qmf%s", "qmfs%s"}) {
    char name[64];
    std::snprintf(name, sizeof name, format, "猪头");
    EXPECT_GT(FrameCount(name), 0) << name;
  }
  EXPECT_NE(Bytes("表情索引.text").find("猪头=76|"), std::string::npos);
  // Cards by size as the card objects name them.
  for (const char* kind : {"牌正面", "牌背面"})
    for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
      char name[64];
      std::snprintf(name, sizeof name, "%s%dx%d", kind, w, h);
      EXPECT_GT(FrameCount(name), 0) << name;
    }
  EXPECT_EQ(FrameCount("没有这张图"), 0);
}

// The replay bar lays its parts out from the left edge of its board: the
// play button's centre 30 in, each next button's centre 15 after the last
// one's right edge, the slider's left edge 10 after the step-forward button;
// the open button's centre 30 from the right. The skin's sizes must keep
// the parts apart and on the board, and the slider needs its track and fill.
TEST_F(GeneratedSkinTest, TheReplayBarsPartsFitItsBoard) {
  auto size = [&](const char* name, int frame = 0) {
    ImageInfo info;
    paint_->GetImageInfo(&info, name, frame);
    EXPECT_NE(info.desc, nullptr) << name;
    return std::pair<int, int>{info.width, info.height};
  };
  const auto [boardW, boardH] = size("Rep_bitBoard");
  ASSERT_EQ(boardW, 400);
  EXPECT_EQ(size("Rep_btnPlay"), size("Rep_btnStop"));  // the play button swaps between them
  double right = 0, centre = 30;
  for (const char* name : {"Rep_btnPlay", "Rep_btnReset", "Rep_btnPreStep", "Rep_btnNextStep"}) {
    SCOPED_TRACE(name);
    const auto [w, h] = size(name);
    EXPECT_GE(centre - w / 2.0, right) << "overlaps the button before";
    EXPECT_LE(h, boardH);
    right = centre + w / 2.0;
    centre = right + 15;
  }
  ASSERT_EQ(FrameCount("Rep_Rrogressbar"), 2);
  EXPECT_EQ(size("Rep_Rrogressbar", 0), size("Rep_Rrogressbar", 1));
  const double sliderRight = right + 10 + size("Rep_Rrogressbar").first;
  const double openLeft = boardW - 30 - size("Rep_btnOpenFile").first / 2.0;
  EXPECT_LE(sliderRight + 10, openLeft);
  EXPECT_LE(size("Rep_Rrogressbar").second, boardH);
  EXPECT_LE(size("Rep_btnOpenFile").second, boardH);
}

// The bid box draws on its own picture: the arrows, the bid and the pass
// buttons centred 200 down at x 40, 155, 248 and 338, a cell of 110 x 20
// per chair from (15, 75), the message line down to y 270. All of it must
// lie on the box, or the buttons float off it and the cells and the message
// are cut away.
TEST_F(GeneratedSkinTest, TheBidBoxHoldsItsButtonsCellsAndMessage) {
  auto size = [&](const char* name) {
    ImageInfo info;
    paint_->GetImageInfo(&info, name, 0);
    EXPECT_NE(info.desc, nullptr) << name;
    return std::pair<int, int>{info.width, info.height};
  };
  const auto [boxW, boxH] = size("游戏叫分框");
  const struct {
    const char* name;
    int x;
  } buttons[] = {{"叫分框左箭头", 40}, {"叫分框右箭头", 155}, {"叫分框叫分", 248}, {"叫分框不叫", 338}};
  for (const auto& button : buttons) {
    const auto [w, h] = size(button.name);
    EXPECT_LE(button.x + w / 2, boxW) << button.name;
    EXPECT_LE(200 + h / 2, boxH) << button.name;
  }
  EXPECT_LE(15 + 110 * 4, boxW) << "the cells of the four chairs run off the box";
  EXPECT_LE(270, boxH) << "the message line runs off the box";
}

// The result box draws on its own picture: the player rows' amounts centred
// on x 430 (16 px text, "-1000" at most in a local room), the win/lose icon
// centred there with its top at y 238, the buttons centred 283 down, the close
// button's centre 26 in from the right and 21 down. All of it must lie on
// the box, and the icon's two frames must tell a win from a loss.
TEST_F(GeneratedSkinTest, TheResultBoxHoldsItsColumnsAndButtons) {
  auto size = [&](const char* name) {
    ImageInfo info;
    paint_->GetImageInfo(&info, name, 0);
    EXPECT_NE(info.desc, nullptr) << name;
    return std::pair<int, int>{info.width, info.height};
  };
  const auto [boxW, boxH] = size("游戏结果框");
  const int amountHalf = 5 * 8 / 2;  // five one-byte characters of 16 px text
  EXPECT_LE(430 + amountHalf, boxW) << "the amounts run off the box";
  const auto [iconW, iconH] = size("图标_胜败");
  EXPECT_LE(430 + iconW / 2, boxW) << "the win/lose icon runs off the box";
  EXPECT_LE(238 + iconH, boxH);
  for (const char* button : {"结果框确定", "结果框继续游戏"}) {
    const auto [w, h] = size(button);
    EXPECT_LE(283 + h / 2, boxH) << button;
    EXPECT_LE(w, boxW) << button;
  }
  const auto [closeW, closeH] = size("结果框关闭");
  EXPECT_LE(closeW / 2, 26);
  EXPECT_LE(closeH / 2, 21);

  ASSERT_EQ(FrameCount("图标_胜败"), 2);
  const auto row = std::find_if(skin::SkinTable().begin(), skin::SkinTable().end(),
                                [](const skin::SkinRow& r) { return r.item.name == "图标_胜败"; });
  ASSERT_NE(row, skin::SkinTable().end());
  const SkinItem& icon = row->item;
  const std::vector<skin::Bitmap> frames = skin::Panel(icon.w, icon.h, icon.caption, skin::MakeRgb(icon.colour), 2);
  ASSERT_EQ(frames.size(), 2u);
  // Light caption pixels on one frame where the other has none.
  auto light = [](skin::Rgba c) { return c.a > 200 && c.r > 220 && c.g > 220 && c.b > 220; };
  int differing = 0;
  for (int y = 0; y < iconH; ++y)
    for (int x = 0; x < iconW; ++x) differing += light(frames[0].At(x, y)) != light(frames[1].At(x, y)) ? 1 : 0;
  EXPECT_GT(differing, 10) << "the win and the loss frames look alike";
}

// The in-scene boxes and dialogs draw their frame from a template: frame 0
// a whole dialog frame around a transparent hole, which the nine-slice
// panel cuts into corners and edges by its transparency, frame 1 the body
// stretched over the hole. Every corner and edge must be there (a template
// without a hole leaves the edges empty: four loose corners around the
// body), each edge the same all along its stretch, the top row tall enough
// for the box's title (12 px at y 6) and its close button (1 px down), and
// the body light enough for the boxes' black text.
TEST_F(GeneratedSkinTest, TheDialogTemplatesMakeAWholeFrameAroundALightBody) {
  ImageInfo close;
  paint_->GetImageInfo(&close, "系统信息框_关闭", 0);
  ASSERT_NE(close.desc, nullptr);
  for (const char* name : {"系统信息框模板", "系统通知框模板"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FrameCount(name), 2);
    ImageInfo frame, body;
    paint_->GetImageInfo(&frame, name, 0);
    paint_->GetImageInfo(&body, name, 1);
    NineSlicePanel panel;
    panel.ScanFrameSlices(frame);
    const auto width = [](const port::Rect& r) { return r.right - r.left; };
    const auto height = [](const port::Rect& r) { return r.bottom - r.top; };
    for (std::size_t piece = 1; piece < NineSlicePanel::kPieces; ++piece) {
      EXPECT_GT(width(panel.GetSourceRect(piece)), 0) << "piece " << piece;
      EXPECT_GT(height(panel.GetSourceRect(piece)), 0) << "piece " << piece;
    }
    const int top = height(panel.GetSourceRect(1));
    EXPECT_GE(top, close.height + 1) << "the close button hangs below the title row";
    EXPECT_GE(top, 6 + 12) << "the title does not fit its row";

    ImageFrameCursor cursor;
    cursor.SetHeader(frame);
    // Edges stretch: the top and bottom edges the same in every column, the
    // side edges the same in every row.
    for (std::size_t piece : {2u, 8u}) {
      const port::Rect& r = panel.GetSourceRect(piece);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + 1; x < r.right; ++x)
          ASSERT_EQ(cursor.GetPixel(x, y), cursor.GetPixel(r.left, y)) << "piece " << piece << " at " << x << "," << y;
    }
    for (std::size_t piece : {4u, 6u}) {
      const port::Rect& r = panel.GetSourceRect(piece);
      for (int x = r.left; x < r.right; ++x)
        for (int y = r.top + 1; y < r.bottom; ++y)
          ASSERT_EQ(cursor.GetPixel(x, y), cursor.GetPixel(x, r.top)) << "piece " << piece << " at " << x << "," << y;
    }
    ImageFrameCursor bodyCursor;
    bodyCursor.SetHeader(body);
    for (int y = 0; y < body.height; y += 7)
      for (int x = 0; x < body.width; x += 7) {
        const std::uint32_t c = bodyCursor.GetPixel(x, y);
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        ASSERT_EQ(bodyCursor.GetPixelAlpha(x, y), 255) << x << "," << y;
        ASSERT_GT((299 * r + 587 * g + 114 * b) / 1000, 200) << "a dark body at " << x << "," << y;
      }
  }
}

// ---- Cards ---------------------------------------------------------------------------

bool IsDark(skin::Rgba c) { return c.a > 200 && c.r < 90 && c.g < 90 && c.b < 90; }
bool IsRed(skin::Rgba c) { return c.a > 200 && c.r > 150 && c.g < 80 && c.b < 80; }

TEST(CardArt, EachSuitShowsItsRankAndColourInTheCornerAtTheSmallestSize) {
  std::vector<skin::Bitmap> sheet;
  for (int suit = 0; suit < 4; ++suit) {
    // The rank 7 in its suit: red for diamonds and hearts, dark for clubs and spades.
    const skin::Bitmap face = skin::CardFace(50, 68, suit * 13 + 5);
    int dark = 0, red = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 20; ++x) {
        dark += IsDark(face.At(x, y));
        red += IsRed(face.At(x, y));
      }
    const bool redSuit = suit == 0 || suit == 2;
    EXPECT_GT(redSuit ? red : dark, 20) << "suit " << suit;
    EXPECT_EQ(redSuit ? dark : red, 0) << "suit " << suit;
    sheet.push_back(face);
  }
  // The jokers differ from each other and from every other face; the back
  // from every face.
  const skin::Bitmap back = skin::CardBack(50, 68);
  std::vector<std::vector<std::uint8_t>> seen;
  for (int f = 0; f < skin::kCardFrames; ++f) {
    std::vector<std::uint8_t> bytes;
    skin::CardFace(50, 68, f).AppendBgra(bytes);
    for (const auto& other : seen) EXPECT_NE(bytes, other) << "frame " << f;
    seen.push_back(bytes);
  }
  std::vector<std::uint8_t> backBytes;
  back.AppendBgra(backBytes);
  for (const auto& face : seen) EXPECT_NE(backBytes, face);

  // A contact sheet for the eye: every size's faces of one suit, the jokers, the backs.
  std::vector<skin::Bitmap> rows;
  for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
    std::vector<skin::Bitmap> row;
    for (int f : {0, 8, 12, 13 + 9, 26 + 10, 39 + 11, 52, 53}) row.push_back(skin::CardFace(w, h, f));
    row.push_back(skin::CardBack(w, h));
    rows.push_back(skin::JoinFrames(row, 4, skin::MakeRgb(0x1F6B3A)));
  }
  std::vector<skin::Bitmap> corners;
  for (int f = 0; f < skin::kCardFrames; f += 5) corners.push_back(skin::CardCorner(f));
  rows.push_back(skin::JoinFrames(corners, 4, skin::MakeRgb(0x1F6B3A)));
  rows.push_back(skin::JoinFrames(skin::ButtonFrames(80, 32, "出牌", skin::MakeRgb(0x2E7D4F)), 4,
                                  skin::MakeRgb(0x1F6B3A)));
  int width = 0, height = 0;
  for (const skin::Bitmap& r : rows) {
    width = std::max(width, r.Width());
    height += r.Height();
  }
  skin::Bitmap contact(width, height, skin::MakeRgb(0x1F6B3A));
  int y = 0;
  for (const skin::Bitmap& r : rows) {
    contact.Draw(r, 0, y);
    y += r.Height();
  }
  const std::string png = skin::EncodePng(contact);
  ASSERT_FALSE(png.empty());
  std::string error;
  EXPECT_TRUE(packaging::WriteFileReplacing(KSL_BUILD_DIR "/skin_contact_sheet.png", png, error)) << error;
}

TEST(CardArt, DigitsAreTenDistinctFrames) {
  const std::vector<skin::Bitmap> digits = skin::DigitStrip(12, 16, skin::MakeRgb(0xFFFFFF));
  ASSERT_EQ(digits.size(), 10u);
  std::set<std::vector<std::uint8_t>> distinct;
  for (const skin::Bitmap& d : digits) {
    std::vector<std::uint8_t> bytes;
    d.AppendBgra(bytes);
    distinct.insert(bytes);
  }
  EXPECT_EQ(distinct.size(), 10u);
}

std::vector<std::uint8_t> BytesOf(const skin::Bitmap& b) {
  std::vector<std::uint8_t> bytes;
  b.AppendBgra(bytes);
  return bytes;
}

// The label text drawn as a level frame draws it, for comparison.
std::vector<std::uint8_t> LevelText(const std::string& label, skin::Rgba ink) {
  skin::Bitmap b(25, 20);
  if (!label.empty()) b.Text(label, b.Width() / 2, 0, 20, ink, skin::Align::Center, true);
  return BytesOf(b);
}

TEST(LevelArt, FrameNShowsTheRankOfLevelNAndNoFrameShowsOne) {
  const skin::Rgba ink = skin::MakeRgb(0xF5C400);
  const std::vector<skin::Bitmap> strip = skin::LevelStrip(20, ink, 14);
  ASSERT_EQ(strip.size(), 14u);
  const struct {
    int level;
    const char* label;
  } cases[] = {{1, "2"}, {2, "3"}, {9, "10"}, {10, "J"}, {12, "K"}, {13, "A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(skin::LevelLabel(c.level), c.label) << c.level;
    EXPECT_EQ(BytesOf(strip[static_cast<std::size_t>(c.level)]), LevelText(c.label, ink)) << c.level;
  }
  EXPECT_EQ(BytesOf(strip[0]), LevelText("", ink)) << "level 0 is no rank: an empty frame";
  for (int level : {0, 14, -1}) EXPECT_EQ(skin::LevelLabel(level), "") << level;
  for (const skin::Bitmap& frame : strip) EXPECT_NE(BytesOf(frame), LevelText("1", ink));
  // The skin's two level strips hold every level the table deals in.
  for (const skin::SkinRow& row : skin::SkinTable()) {
    if (row.item.kind == ItemKind::Levels) {
      EXPECT_EQ(row.item.frames, 14) << row.item.name;
    }
  }
}

// The share of a frame's pixels in the colour test.
template <typename Test>
int CountPixels(const skin::Bitmap& b, Test test) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += test(b.At(x, y)) ? 1 : 0;
  return n;
}

TEST(SuitButtonArt, TheTrumpShowButtonsShowTheirSuitsInTheirInkAndGreyWhenDisabled) {
  const struct {
    const char* name;
    int suit;
  } buttons[] = {{"定主黑桃", 3}, {"定主红桃", 2}, {"定主草花", 1}, {"定主方块", 0}};
  std::set<std::vector<std::uint8_t>> faces;
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    const auto row = std::find_if(skin::SkinTable().begin(), skin::SkinTable().end(),
                                  [&](const skin::SkinRow& r) { return r.item.name == b.name; });
    ASSERT_NE(row, skin::SkinTable().end());
    ASSERT_EQ(row->item.kind, ItemKind::SuitButton);
    EXPECT_EQ(row->item.suit, b.suit);
    const std::vector<skin::Bitmap> frames =
        skin::SuitButtonFrames(row->item.w, row->item.h, row->item.suit, skin::MakeRgb(row->item.colour));
    ASSERT_EQ(frames.size(), 4u);
    const bool red = b.suit == 0 || b.suit == 2;
    for (int state = 0; state < 3; ++state) {
      EXPECT_GT(CountPixels(frames[static_cast<std::size_t>(state)], red ? IsRed : IsDark), 40) << state;
      EXPECT_EQ(CountPixels(frames[static_cast<std::size_t>(state)], red ? IsDark : IsRed), 0) << state;
    }
    // The disabled frame: the mark in grey, no ink beyond the plain button's rim.
    const skin::Bitmap plain = skin::ButtonFrames(row->item.w, row->item.h, "", skin::MakeRgb(row->item.colour))[3];
    EXPECT_EQ(CountPixels(frames[3], IsRed), 0);
    EXPECT_EQ(CountPixels(frames[3], IsDark), CountPixels(plain, IsDark));
    EXPECT_NE(BytesOf(frames[3]), BytesOf(plain));
    faces.insert(BytesOf(frames[0]));
  }
  EXPECT_EQ(faces.size(), 4u) << "four different marks";
}

// ---- Builds --------------------------------------------------------------------------

std::string ReadNative(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SkinBuild, ASecondBuildGivesTheSameBytesAndAllFiles) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ksl_skin_build_test";
  std::filesystem::remove_all(dir);
  std::string error;
  ASSERT_TRUE(skin::BuildSkin(dir.string(), (dir / "platform").string(), error)) << error;
  int packages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KSL_PROGRAM_DIR "/skins")) {
    const std::filesystem::path again = dir / "skins" / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(again)) << again;
    EXPECT_TRUE(ReadNative(entry.path()) == ReadNative(again)) << entry.path();
    packages += entry.path().extension() == ".qmr";
  }
  EXPECT_EQ(packages, 8);
  for (std::int32_t id : CharacterFolders())
    for (const skin::FigureSize& size : skin::FigureSizes())
      EXPECT_TRUE(std::filesystem::exists(dir / "platform/Share/Image/Character" / std::to_string(id) / size.file));
  std::filesystem::remove_all(dir);
}

// Every user the lobby seats, in the launch data the client reads, has a
// figure whose pictures the build put into the platform folder of local runs.
TEST(SkinBuild, EveryFigureTheLobbyHandsOutHasItsPicturesInThePlatformFolder) {
  LobbySeating seating;
  for (int i = 1; i <= 3; ++i)
    seating.otherPlayers.push_back(MakeLobbyUser(seating.userId + i, (seating.chairNo + i) % 4, 0, "p"));
  for (int i = 0; i < 12; ++i) seating.lookers.push_back(MakeLobbyUser(700 + i, -1, 1, "w"));
  const std::string launch = BuildLaunchData(seating);
  LobbyCommandLine line;
  line.userId = seating.userId;
  line.chairNo = seating.chairNo;
  CPlatformTables tables(line, 4, false);
  ASSERT_TRUE(tables.ParseLaunchData(launch.data(), launch.size()));
  std::vector<const UserInfo*> users;
  for (int chair = 0; chair < 4; ++chair) users.push_back(tables.Player(chair));
  for (int i = 0; i < 12; ++i) users.push_back(tables.Looker(i));
  std::set<std::int32_t> seen;
  for (const UserInfo* user : users) {
    ASSERT_NE(user, nullptr);
    SCOPED_TRACE(user->userId);
    EXPECT_GT(user->imageId, 1) << "0 and 1 show no figure";
    seen.insert(user->imageId);
    for (const skin::FigureSize& size : skin::FigureSizes())
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KSL_PLATFORM_DIR) / "Share/Image/Character" /
                                          std::to_string(user->imageId) / size.file));
  }
  EXPECT_EQ(seen.size(), std::size(kTableFigures)) << "sixteen users see every figure";
  // The character folder the client falls back to is there too.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KSL_PLATFORM_DIR) / "Share/Image/Character" /
                                      std::to_string(kFallbackFigure) / "135x270.png"));
}

TEST(SkinBuild, AFaultyManifestStopsWithAMessage) {
  std::string bytes, error;
  auto Item = [](std::string name, ItemKind kind) {
    SkinItem item;
    item.name = std::move(name);
    item.kind = kind;
    return item;
  };
  skin::SkinPackage twice{"t.qmr", {Item("a", ItemKind::CardMark), Item("a", ItemKind::CardMark)}};
  EXPECT_FALSE(skin::BuildPackage(twice, bytes, error));
  EXPECT_NE(error.find("a.imge"), std::string::npos) << error;
  error.clear();
  skin::SkinPackage nameless{"t.qmr", {Item("", ItemKind::CardMark)}};
  EXPECT_FALSE(skin::BuildPackage(nameless, bytes, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  skin::SkinPackage empty{"t.qmr", {Item("x", ItemKind::Panel)}};  // nothing to draw: no encode
  EXPECT_FALSE(skin::BuildPackage(empty, bytes, error));
  EXPECT_NE(error.find("x"), std::string::npos) << error;
}

}  // namespace
