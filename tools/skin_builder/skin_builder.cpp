/*
 * Turns the manifest's items into pictures, sounds and text, packs them and writes the results to
 * disk. RenderItem makes the bytes of one item, with ItemFrames drawing the picture kinds;
 * RenderAll runs it on several threads and fills a table indexed by package and item, from which
 * Pack feeds one row to the writer in item order. BuildPackage stops at the bytes, while BuildSkin
 * goes on to write the packages, the ini, the dialog bitmap and the figures. The error string must
 * come in empty, because a message already in it is read as a failure of rendering.
 */
#include "tools/skin_builder/skin_builder.h"

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "port/files.h"
#include "tools/packaging/qmr_writer.h"
#include "tools/skin_builder/art.h"
#include "tools/skin_builder/image_file.h"
#include "tools/skin_builder/sound.h"
#include "tools/table/table_figures.h"

namespace skin {

namespace {

// ---- Pictures of the item kinds --------------------------------------------------

std::vector<std::string> SplitGbk(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    // A byte from 0x81 up leads a two-byte character; at the very end of the text it stands alone,
    // so nothing is read past the end. The bytes B0 A1 41 give two pieces, B0 A1 and 41.
    const std::size_t n = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// Only the two animated kinds fill delays. For the others the vector stays as the caller passed it
// unless there is a single frame, so pass it in empty.
std::vector<Bitmap> ItemFrames(const SkinItem& item, std::vector<std::uint32_t>& delays) {
  const Rgba colour = MakeRgb(item.colour);
  std::vector<Bitmap> frames;
  switch (item.kind) {
    case ItemKind::CardFaces:
      for (int f = 0; f < kCardFrames; ++f) frames.push_back(CardFace(item.w, item.h, f));
      break;
    case ItemKind::CardBack: frames.push_back(CardBack(item.w, item.h)); break;
    case ItemKind::CardCorners:
      for (int f = 0; f < kCardFrames; ++f) frames.push_back(CardCorner(f));
      break;
    case ItemKind::CardMark: frames.push_back(CardMark()); break;
    // A digit cell is three quarters as wide as it is high, rounded down: a height of 20 gives 15.
    case ItemKind::Digits: frames = DigitStrip(item.h * 3 / 4, item.h, colour, item.caption); break;
    case ItemKind::Levels: frames = LevelStrip(item.h, colour, item.frames); break;
    case ItemKind::Glyphs: {
      // Every glyph in a cell as wide as a double-byte character.
      for (const std::string& c : SplitGbk(item.caption)) {
        Bitmap b(item.h, item.h);
        b.Text(c, item.h / 2, 0, item.h, colour, Align::Center, true);
        frames.push_back(std::move(b));
      }
      break;
    }
    case ItemKind::Button: frames = ButtonFrames(item.w, item.h, item.caption, colour); break;
    case ItemKind::SuitButton: frames = SuitButtonFrames(item.w, item.h, item.suit, colour); break;
    case ItemKind::Panel: frames = Panel(item.w, item.h, item.caption, colour, item.frames); break;
    case ItemKind::DialogFrame: frames = DialogFrames(item.w, item.h, colour); break;
    case ItemKind::Pattern:
      frames.push_back(Pattern(item.w, item.h, colour, MakeRgb(0xFFFFFF)));
      break;
    case ItemKind::Fill: frames.emplace_back(item.w, item.h, colour); break;
    case ItemKind::Animation:
      frames = Spinner(item.w, item.h, item.caption, colour, item.frames);
      // Sized after drawing, so there is one delay for each frame that was really made.
      delays.assign(frames.size(), 100);
      break;
    case ItemKind::ChatFace:
      frames = ChatFace(item.w, item.h, item.frames);
      delays.assign(frames.size(), 150);
      break;
    default: break;
  }
  // A lone frame is a still picture, so an animated kind that came out with one frame loses its
  // delay.
  if (frames.size() == 1) delays.clear();
  return frames;
}

// ---- Items and packages ------------------------------------------------------------

bool RenderItem(const SkinItem& item, std::string& ext, std::string& bytes, std::string& error) {
  bytes.clear();
  // The extension set here is what Pack later hands to the writer to find the resource category.
  switch (item.kind) {
    case ItemKind::Effect:
      ext = ".wav";
      // The seed is a hash of the item's name, so the sound follows the name and stays the same
      // between builds.
      bytes = EffectWav(packaging::KeyOfText(item.name).hashX31);
      break;
    case ItemKind::Voice:
      ext = ".ogg";
      // A voice has no height, so h serves as the flag for the female voice.
      bytes = VoiceOgg(item.caption, item.h != 0);
      break;
    case ItemKind::Music:
      ext = ".mid";
      bytes = MusicMidi();
      break;
    case ItemKind::Text:
      ext = item.ext;
      bytes = item.caption;
      break;
    default: {
      ext = ".pps";
      std::vector<std::uint32_t> delays;
      bytes = EncodeFrames(ItemFrames(item, delays), delays);
      break;
    }
  }
  // Empty bytes are how a maker reports failure, as VoiceOgg does when the encoder refuses its
  // settings. A text item may rightly be empty and is let through.
  if (bytes.empty() && item.kind != ItemKind::Text) {
    error = "cannot make the resource " + item.name;
    return false;
  }
  return true;
}

namespace {

// Makes every item of the packages on a few threads; out[p][i] holds item i
// of package p as {ext, bytes}, errors the first failure.
void RenderAll(const std::vector<SkinPackage>& packages,
               std::vector<std::vector<std::pair<std::string, std::string>>>& out, std::string& error) {
  // One flat list of (package, item) pairs lets a single counter share out the work, however
  // unevenly the items are spread over the packages.
  std::vector<std::pair<std::size_t, std::size_t>> work;
  // Every slot exists before a thread starts. Each job then writes only to its own slots in out
  // and errors and no vector changes size, so no lock is needed.
  out.resize(packages.size());
  for (std::size_t p = 0; p < packages.size(); ++p) {
    out[p].resize(packages[p].items.size());
    for (std::size_t i = 0; i < packages[p].items.size(); ++i) work.emplace_back(p, i);
  }
  std::vector<std::string> errors(work.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t w = next++; w < work.size(); w = next++) {
      auto [p, i] = work[w];
      // The result is not looked at, because a failure leaves its message in errors[w] and the
      // other items are still made.
      RenderItem(packages[p].items[i], out[p][i].first, out[p][i].second, errors[w]);
    }
  };
  // hardware_concurrency may give 0 when the number is unknown, which the clamp makes 1. With 4,
  // three threads are started and the calling thread is the fourth worker.
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(worker);
  worker();
  // The workers hold references to the locals of this function, so they must have ended before the
  // errors are read and before it returns.
  for (std::thread& t : threads) t.join();
  // Messages are searched in work order and not in the order they occurred, so which failure is
  // reported does not depend on thread timing.
  for (std::size_t w = 0; w < work.size() && error.empty(); ++w)
    if (!errors[w].empty()) error = packages[work[w].first].file + ": " + errors[w];
}

// Packs made items; false with a reason for a nameless item, an extension of
// no category, a duplicate key or a package beyond the format's limits.
bool Pack(const SkinPackage& package, std::vector<std::pair<std::string, std::string>>& made, std::string& bytes,
          std::string& error) {
  packaging::QmrWriter writer;
  for (std::size_t i = 0; i < package.items.size(); ++i) {
    if (package.items[i].name.empty()) {
      error = package.file + ": an item without a name";
      return false;
    }
    // The bytes are given up by the move, so a row of made serves for one Pack only. The extension
    // is not moved and can still be named in the error.
    if (!writer.AddResource(package.items[i].name, made[i].first, std::move(made[i].second))) {
      error = package.file + ": no resource category for " + made[i].first;
      return false;
    }
  }
  // Asked after all items are in, so that a clash between any two of them is found before Build.
  if (auto duplicate = writer.FirstDuplicate()) {
    error = package.file + ": the key of " + *duplicate + " is there twice";
    return false;
  }
  bytes = writer.Build();
  if (bytes.empty()) {
    error = package.file + ": too large for the package format";
    return false;
  }
  return true;
}

}  // namespace

// Runs the package as a list of one through the same rendering as BuildSkin, so its row is
// made[0]. If an item failed, Pack is not reached and bytes is left as it was.
bool BuildPackage(const SkinPackage& package, std::string& bytes, std::string& error) {
  std::vector<std::vector<std::pair<std::string, std::string>>> made;
  RenderAll({package}, made, error);
  return error.empty() && Pack(package, made[0], bytes, error);
}

namespace {

// A 24-bit BMP of the bitmap (bottom-up rows), for the wait dialog.
std::string BmpFile(const Bitmap& b) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, so
  // one zero byte follows each row.
  const int rowBytes = (b.Width() * 3 + 3) & ~3;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(rowBytes) * b.Height();
  std::string out = "BM";
  auto put = [&out](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>(v >> (8 * i));
  };
  // 54 is the 14-byte file header plus the 40-byte info header, which is also the offset of the
  // pixels written below.
  put(54 + dataBytes, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(b.Width()), 4);
  // A positive height tells readers that the bottom row comes first, which the loop from the last
  // row upwards must match.
  put(static_cast<std::uint32_t>(b.Height()), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(dataBytes, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = b.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < b.Width(); ++x) {
      const Rgba c = b.At(x, y);
      out += static_cast<char>(c.b);
      out += static_cast<char>(c.g);
      out += static_cast<char>(c.r);
    }
    out.append(static_cast<std::size_t>(rowBytes - b.Width() * 3), '\0');
  }
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  // create_directories also returns false for a folder that already exists, so the error code
  // decides and not the result.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  return packaging::WriteFileReplacing(path.string(), bytes, error);
}

}  // namespace

bool BuildSkin(const std::string& programFolder, const std::string& platformFolder, std::string& error) {
  const std::filesystem::path program(programFolder);
  const std::vector<SkinPackage> packages = SkinManifest();
  std::vector<std::vector<std::pair<std::string, std::string>>> made;
  // Everything is rendered before the first write, so an item that cannot be made leaves the disk
  // untouched.
  RenderAll(packages, made, error);
  if (!error.empty()) return false;
  // Packages are packed and written one by one, so a failure here leaves the earlier ones already
  // in place.
  for (std::size_t p = 0; p < packages.size(); ++p) {
    std::string bytes;
    if (!Pack(packages[p], made[p], bytes, error) ||
        !WriteFile(program / port::NativePath("skins\\" + packages[p].file), bytes, error))
      return false;
  }

  if (!WriteFile(program / "skins" / "skin.ini", SkinIniText(), error)) return false;
  Bitmap dialog(300, 120);
  dialog.Gradient(MakeRgb(0x3C8A5C), MakeRgb(0x1F5A36));
  if (!WriteFile(program / "skins" / "commdlg.bmp", BmpFile(dialog), error)) return false;

  // An empty platform folder skips the figures and still counts as success.
  if (!platformFolder.empty()) {
    const std::filesystem::path platform(platformFolder);
    for (std::int32_t id : CharacterFolders())
      for (const FigureSize& size : FigureSizes()) {
        const std::string png = EncodePng(Figure(size.w, size.h, id));
        const std::string relative = "Share\\Image\\Character\\" + std::to_string(id) + "\\" + size.file;
        if (png.empty() || !WriteFile(platform / port::NativePath(relative), png, error)) {
          // An empty picture never reaches WriteFile and so has no message yet; one that WriteFile
          // set is kept.
          if (error.empty()) error = "cannot make the figure " + relative;
          return false;
        }
      }
  }
  return true;
}

}  // namespace skin
