// GIF through giflib's record-level reader, so that every frame's size is
// checked before any pixel of it is stored.
//
// Frames are composited onto the logical screen as a viewer shows them: a
// frame's transparent pixels leave what lies beneath, and after each frame
// its disposal method is honoured (keep, clear to the background, restore
// what was there before). The result is paletted with one palette for the
// whole animation: the global colour table, with the colours of local tables
// added (or matched) as frames need them. The first transparent index met
// in a graphics control extension is the image's transparent index, and what
// no frame covers, or a frame clears, shows that index (the background
// colour when the file declares no transparency at all).
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "port/image_formats.h"

namespace port {
namespace {

int ReadGifBytes(GifFileType* gif, GifByteType* dest, int count) {
  if (count <= 0) return 0;
  return static_cast<int>(static_cast<ImageBytes*>(gif->UserData)->Take(dest, static_cast<std::size_t>(count)));
}

class GifHandle {
 public:
  explicit GifHandle(ImageBytes& input) { gif_ = DGifOpen(&input, ReadGifBytes, &error_); }
  ~GifHandle() {
    if (gif_) DGifCloseFile(gif_, nullptr);
  }
  GifHandle(const GifHandle&) = delete;
  GifHandle& operator=(const GifHandle&) = delete;

  GifFileType* get() const { return gif_; }
  int OpenError() const { return error_; }

 private:
  GifFileType* gif_ = nullptr;
  int error_ = 0;
};

struct RawColor {
  std::uint8_t r, g, b;
};

// One frame as read from the file, before compositing.
struct RawFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<RawColor> colors;  // local table, or empty for the global one
  std::vector<std::uint8_t> indices;
  int transIndex = -1;
  int disposal = DISPOSAL_UNSPECIFIED;
  int delay = 0;
};

std::string GifError(GifFileType* gif, const char* what) {
  const char* reason = GifErrorString(gif ? gif->Error : 0);
  return std::string(what) + ": " + (reason ? reason : "GIF error");
}

std::vector<RawColor> ColorsOf(const ColorMapObject* map) {
  std::vector<RawColor> colors;
  if (!map || !map->Colors || map->ColorCount <= 0) return colors;
  int count = std::min(map->ColorCount, 256);
  colors.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  return colors;
}

// Reads the image data of the current frame, interlaced or not.
bool ReadFrameIndices(GifFileType* gif, RawFrame& frame, std::string& error) {
  frame.indices.assign(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), 0);
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  int passes = gif->Image.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    int start = passes == 1 ? 0 : kStart[pass];
    int step = passes == 1 ? 1 : kStep[pass];
    for (int y = start; y < frame.height; y += step) {
      GifPixelType* row = frame.indices.data() + static_cast<std::size_t>(y) * frame.width;
      if (DGifGetLine(gif, row, frame.width) != GIF_OK) {
        error = GifError(gif, "frame data");
        return false;
      }
    }
  }
  return true;
}

// Skips the image data of a frame with no pixels.
bool SkipFrameData(GifFileType* gif, std::string& error) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) {
    error = GifError(gif, "frame data");
    return false;
  }
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) != GIF_OK) {
      error = GifError(gif, "frame data");
      return false;
    }
  }
  return true;
}

bool ReadExtension(GifFileType* gif, GraphicsControlBlock& control, bool& haveControl, std::string& error) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
    error = GifError(gif, "extension");
    return false;
  }
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) haveControl = true;
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
      error = GifError(gif, "extension");
      return false;
    }
  }
  return true;
}

// Reads every frame. Fails on a damaged file, on frames beyond the limits,
// and on a file without any frame.
bool ReadFrames(GifFileType* gif, std::vector<RawFrame>& frames, std::string& error) {
  GraphicsControlBlock control{};
  bool haveControl = false;
  std::size_t storedBytes = 0;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) {
      error = GifError(gif, "record");
      return false;
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif, control, haveControl, error)) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) {
      error = "unexpected GIF record";
      return false;
    }
    if (DGifGetImageDesc(gif) != GIF_OK) {
      error = GifError(gif, "frame header");
      return false;
    }
    if (static_cast<int>(frames.size()) >= kMaxImageFrames) {
      error = "more than " + std::to_string(kMaxImageFrames) + " frames";
      return false;
    }
    RawFrame frame;
    frame.left = gif->Image.Left;
    frame.top = gif->Image.Top;
    frame.width = gif->Image.Width;
    frame.height = gif->Image.Height;
    frame.colors = ColorsOf(gif->Image.ColorMap);
    if (haveControl) {
      frame.transIndex = control.TransparentColor;
      frame.disposal = control.DisposalMode;
      frame.delay = std::max(control.DelayTime, 0);
    }
    haveControl = false;
    if (frame.width <= 0 || frame.height <= 0) {
      if (!SkipFrameData(gif, error)) return false;
    } else {
      if (!CheckImageSize(frame.width, frame.height, 1, 1, error)) return false;
      storedBytes += static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
      if (storedBytes > kMaxDecodedBytes) {
        error = "frames too large to decode";
        return false;
      }
      if (!ReadFrameIndices(gif, frame, error)) return false;
    }
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) {
    error = "GIF without frames";
    return false;
  }
  return true;
}

// The animation's one palette, grown from the global colour table.
class UnifiedPalette {
 public:
  UnifiedPalette(std::vector<RawColor> base, int transIndex) : colors_(std::move(base)), trans_(transIndex) {
    // A transparent index outside the table still needs an entry of its own.
    if (trans_ >= static_cast<int>(colors_.size())) colors_.resize(static_cast<std::size_t>(trans_) + 1, {0, 0, 0});
  }

  // For each index of a frame's table: the palette index to draw, or -1 for
  // a pixel the frame leaves transparent (its own key, or an index outside
  // its table).
  std::array<int, 256> MapFor(const RawFrame& frame, bool usesGlobal) {
    std::array<int, 256> map;
    map.fill(-1);
    const std::vector<RawColor>& table = usesGlobal ? global_ : frame.colors;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
      if (i == frame.transIndex) continue;
      // The global table's own indices stay as they are, unless the index is
      // the animation's key and this frame paints it as a colour.
      if (usesGlobal && i != trans_ && i < static_cast<int>(colors_.size())) {
        map[i] = i;
        continue;
      }
      map[i] = Find(table[static_cast<std::size_t>(i)]);
    }
    return map;
  }

  void SetGlobal(std::vector<RawColor> global) { global_ = std::move(global); }
  const std::vector<RawColor>& colors() const { return colors_; }

 private:
  static int Distance(RawColor a, RawColor b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
  }

  // An entry with this colour other than the key: an exact one, a new one
  // while there is room, else the nearest.
  int Find(RawColor c) {
    int best = -1, bestDistance = 0;
    for (int i = 0; i < static_cast<int>(colors_.size()); ++i) {
      if (i == trans_) continue;
      int d = Distance(colors_[static_cast<std::size_t>(i)], c);
      if (d == 0) return i;
      if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    if (colors_.size() < 256) {
      colors_.push_back(c);
      return static_cast<int>(colors_.size()) - 1;
    }
    return best;
  }

  std::vector<RawColor> colors_;
  std::vector<RawColor> global_;
  int trans_;
};

void Composite(const GifFileType* gif, const std::vector<RawFrame>& frames, int screenWidth, int screenHeight,
               DecodedImage& out) {
  std::vector<RawColor> global = ColorsOf(gif->SColorMap);
  int trans = -1;
  for (const RawFrame& frame : frames)
    if (frame.transIndex >= 0) {
      trans = frame.transIndex;
      break;
    }
  // Without a global table the first local one starts the palette.
  std::vector<RawColor> base = global;
  for (std::size_t f = 0; base.empty() && f < frames.size(); ++f) base = frames[f].colors;
  UnifiedPalette palette(base, trans);
  palette.SetGlobal(global);

  int fill = trans;
  if (fill < 0) fill = (gif->SBackGroundColor >= 0 && gif->SBackGroundColor < static_cast<int>(palette.colors().size()))
                           ? gif->SBackGroundColor
                           : 0;
  std::size_t screenPixels = static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight);
  std::vector<std::uint8_t> canvas(screenPixels, static_cast<std::uint8_t>(fill));
  std::vector<std::uint8_t> saved;
  out.pixels.resize(screenPixels * frames.size());
  out.delays.resize(frames.size());

  for (std::size_t f = 0; f < frames.size(); ++f) {
    const RawFrame& frame = frames[f];
    if (frame.disposal == DISPOSE_PREVIOUS) saved = canvas;
    bool usesGlobal = frame.colors.empty();
    std::array<int, 256> map = palette.MapFor(frame, usesGlobal);
    // The part of the frame on the screen.
    int x0 = std::max(frame.left, 0), y0 = std::max(frame.top, 0);
    int x1 = std::min(frame.left + frame.width, screenWidth), y1 = std::min(frame.top + frame.height, screenHeight);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* src = frame.indices.data() + static_cast<std::size_t>(y - frame.top) * frame.width;
      std::uint8_t* dest = canvas.data() + static_cast<std::size_t>(y) * screenWidth;
      for (int x = x0; x < x1; ++x) {
        int to = map[src[x - frame.left]];
        if (to >= 0) dest[x] = static_cast<std::uint8_t>(to);
      }
    }
    std::copy(canvas.begin(), canvas.end(), out.pixels.begin() + static_cast<std::ptrdiff_t>(screenPixels * f));
    out.delays[f] = static_cast<std::uint32_t>(frame.delay);
    if (frame.disposal == DISPOSE_BACKGROUND && x0 < x1) {
      for (int y = y0; y < y1; ++y)
        std::fill(canvas.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * screenWidth + x0),
                  canvas.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * screenWidth + x1),
                  static_cast<std::uint8_t>(fill));
    } else if (frame.disposal == DISPOSE_PREVIOUS) {
      canvas.swap(saved);
    }
  }

  out.palette.clear();
  for (const RawColor& c : palette.colors()) out.palette.push_back({c.r, c.g, c.b, 0});
  out.transIndex = trans;
}

}  // namespace

bool DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
  if (size < 6 || std::memcmp(data, "GIF8", 4) != 0) {
    error = "not a GIF file";
    return false;
  }
  ImageBytes input{data, size, 0};
  GifHandle handle(input);
  GifFileType* gif = handle.get();
  if (!gif) {
    const char* reason = GifErrorString(handle.OpenError());
    error = std::string("GIF header: ") + (reason ? reason : "unreadable");
    return false;
  }
  std::vector<RawFrame> frames;
  if (!ReadFrames(gif, frames, error)) return false;

  // A file that gives no screen size gets the extent of its first frame.
  int screenWidth = gif->SWidth, screenHeight = gif->SHeight;
  if (screenWidth <= 0 || screenHeight <= 0) {
    screenWidth = std::max(frames.front().left + frames.front().width, 0);
    screenHeight = std::max(frames.front().top + frames.front().height, 0);
  }
  if (!CheckImageSize(screenWidth, screenHeight, static_cast<long long>(frames.size()), 1, error)) return false;
  if (ColorsOf(gif->SColorMap).empty()) {
    bool anyTable = false;
    for (const RawFrame& frame : frames) {
      if (frame.colors.empty() && frame.width > 0 && frame.height > 0) {
        error = "GIF frame without a colour table";
        return false;
      }
      anyTable = anyTable || !frame.colors.empty();
    }
    if (!anyTable) {
      error = "GIF without a colour table";
      return false;
    }
  }

  out.width = screenWidth;
  out.height = screenHeight;
  out.frames = static_cast<int>(frames.size());
  out.paletted = true;
  Composite(gif, frames, screenWidth, screenHeight, out);
  return true;
}

}  // namespace port
