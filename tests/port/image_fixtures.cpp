/*
 * Builds whole image files in memory and returns each as a byte vector, keeping no state between
 * calls. The PNG and GIF encoders get a callback and the address of the output vector, so they
 * append straight to it. The cursor builders stack up: MakeCursorDib reshapes the output of
 * MakeBmp, MakeCursorFile puts such pictures behind a directory, and MakeAniCursor wraps finished
 * cursor files in RIFF chunks. A PNG error or a failed GIF write aborts the process rather than
 * returning a short file.
 */
#include "tests/port/image_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

namespace fixtures {
namespace {

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Nothing needs flushing in memory, yet the function has to exist: given a null flush callback,
// libpng falls back to flushing the io pointer as a stdio file.
void FlushPng(png_structp) {}

// An error handler for libpng must not return. Aborting here also means that MakePng needs no
// setjmp.
[[noreturn]] void FailPngWrite(png_structp, png_const_charp message) {
  std::fprintf(stderr, "fixture PNG: %s\n", message);
  std::abort();
}

int WriteGifBytes(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

// The caller frees the result with GifFreeMapObject. An empty list gives null, and the encoder
// then writes no colour table.
ColorMapObject* MakeColorMap(const std::vector<Rgb>& colors) {
  if (colors.empty()) return nullptr;
  // giflib takes table sizes that are powers of two, so the count is rounded up and the spare
  // slots stay black: 5 colours give 8 entries, 1 colour gives 2.
  int count = 2;
  while (count < static_cast<int>(colors.size())) count *= 2;
  std::vector<GifColorType> table(static_cast<std::size_t>(count), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colors.size(); ++i) table[i] = {colors[i].r, colors[i].g, colors[i].b};
  return GifMakeMapObject(count, table.data());
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fixture: %s failed\n", what);
    std::abort();
  }
}

}  // namespace

Bytes MakePng(const PngPicture& pic) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPngWrite, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, WritePngBytes, FlushPng);
  png_set_IHDR(png, info, pic.width, pic.height, pic.bitDepth, pic.colorType,
               pic.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const Rgb& c : pic.palette) palette.push_back({c.r, c.g, c.b});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // Palette alpha wins over a colour key, since a PNG has one tRNS chunk whose layout depends on
  // the colour type. For a key, libpng writes the grey field or the three colour fields to suit
  // that type, so all of them can be filled in.
  if (!pic.paletteAlpha.empty()) {
    png_set_tRNS(png, info, pic.paletteAlpha.data(), static_cast<int>(pic.paletteAlpha.size()), nullptr);
  } else if (pic.keyGrey >= 0 || pic.hasKeyColor) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(pic.keyGrey);
    key.red = pic.keyColor.r;
    key.green = pic.keyColor.g;
    key.blue = pic.keyColor.b;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  std::size_t rowBytes = png_get_rowbytes(png, info);
  Check(pic.rows.size() == rowBytes * static_cast<std::size_t>(pic.height), "PNG row size");
  std::vector<png_bytep> rows;
  for (int y = 0; y < pic.height; ++y) rows.push_back(const_cast<png_bytep>(pic.rows.data() + rowBytes * y));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

// The length counts the data alone, while the CRC covers the type and the data, so those two are
// joined first. An empty chunk has length 0 and a CRC over its four type bytes.
void PutPngChunk(Bytes& out, const char* type, const Bytes& data) {
  Bytes chunk(type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), chunk.begin(), chunk.end());
  PutBig32(out, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
}

}  // namespace

Bytes MakePngWithoutData(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", {});
  PutPngChunk(out, "IEND", {});
  return out;
}

Bytes MakeJpeg(int width, int height, const Bytes& pixels, bool grey, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset the quantisation
  // tables, so jpeg_set_quality has to come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::size_t stride = static_cast<std::size_t>(width) * (grey ? 1 : 3);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The pointer and size are final once jpeg_finish_compress has run. libjpeg allocated the buffer
  // with malloc and jpeg_destroy_compress leaves it to the caller, hence the free after the copy.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<Rgb>& globalColors,
              const std::vector<GifFrame>& frames, int background) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteGifBytes, &error);
  Check(gif != nullptr, "EGifOpen");
  // The version must be chosen before the screen descriptor, because that call writes the file
  // header. Graphics control extensions belong to GIF89a.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeColorMap(globalColors);
  Check(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, background, global) == GIF_OK, "screen");
  GifFreeMapObject(global);
  for (const GifFrame& frame : frames) {
    if (frame.control) {
      GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transIndex};
      GifByteType block[4];
      std::size_t length = EGifGCBToExtension(&control, block);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK, "extension");
    }
    ColorMapObject* local = MakeColorMap(frame.localColors);
    Check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local) ==
              GIF_OK,
          "image");
    GifFreeMapObject(local);
    std::vector<int> order;
    // EGifPutLine writes rows in the order given, even for an interlaced image, so the four passes
    // are laid out here. A height of 10 gives rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    if (frame.interlaced) {
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < frame.height; y += step[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      auto* row = const_cast<GifPixelType*>(frame.indices.data() + static_cast<std::size_t>(y) * frame.width);
      Check(EGifPutLine(gif, row, frame.width) == GIF_OK, "line");
    }
  }
  Check(EGifCloseFile(gif, &error) == GIF_OK, "EGifCloseFile");
  return out;
}

Bytes MakeBmp(const BmpPicture& pic) {
  int rows = pic.height < 0 ? -pic.height : pic.height;
  // Rows are padded to whole units of 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32
  // * 4 gives 12 bytes.
  std::size_t stride = (static_cast<std::size_t>(pic.width) * pic.bits + 31) / 32 * 4;
  std::size_t paletteBytes = pic.palette.size() * 4;
  std::uint32_t pixelOffset = static_cast<std::uint32_t>(14 + 40 + paletteBytes);
  Bytes out = {'B', 'M'};
  Put32(out, static_cast<std::uint32_t>(pixelOffset + stride * rows));
  Put32(out, 0);
  Put32(out, pixelOffset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(pic.width));
  // A negative height goes out as two's complement, which is how the file marks top-down rows: -2
  // becomes 0xFFFFFFFE.
  Put32(out, static_cast<std::uint32_t>(pic.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(pic.bits));
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<std::uint32_t>(stride * rows));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(pic.palette.size()));
  Put32(out, 0);
  for (const Rgb& c : pic.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  std::size_t bytesPerPixel = pic.bits <= 8 ? 1 : static_cast<std::size_t>(pic.bits / 8);
  for (int fileRow = 0; fileRow < rows; ++fileRow) {
    // Files store the bottom row first unless the height is negative.
    int y = pic.height < 0 ? fileRow : rows - 1 - fileRow;
    Bytes line(stride, 0);
    for (int x = 0; x < pic.width; ++x) {
      const std::uint8_t* p = pic.pixels.data() + (static_cast<std::size_t>(y) * pic.width + x) * bytesPerPixel;
      if (pic.bits <= 8) {
        // The leftmost pixel takes the highest bits. With 4 bits a pixel, x = 2 shifts by 4 and x
        // = 3 by 0, both into byte 1. An index has to fit in pic.bits to stay clear of its
        // neighbours.
        int perByte = 8 / pic.bits;
        int shift = 8 - pic.bits * (x % perByte + 1);
        line[static_cast<std::size_t>(x / perByte)] |= static_cast<std::uint8_t>(p[0] << shift);
      } else {
        std::uint8_t* d = line.data() + static_cast<std::size_t>(x) * bytesPerPixel;
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        if (bytesPerPixel == 4) d[3] = p[3];
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

Bytes MakeCursorDib(const BmpPicture& pic, const Bytes& mask) {
  Bytes file = MakeBmp(pic);
  // Dropping the 14 byte file header leaves the DIB, which starts at the info header. Its height
  // field is then at byte 8, after the header size and the width.
  Bytes out(file.begin() + 14, file.end());
  const std::uint32_t doubled = static_cast<std::uint32_t>(pic.height * 2);
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<std::uint8_t>(doubled >> (8 * i));
  if (mask.empty()) return out;
  // Mask rows hold one bit a pixel and are padded to 4 bytes as well, so a width of 33 takes 8
  // bytes. They go out bottom row first, like the colour rows.
  const std::size_t stride = (static_cast<std::size_t>(pic.width) + 31) / 32 * 4;
  for (int row = pic.height - 1; row >= 0; --row) {
    Bytes line(stride, 0);
    for (int x = 0; x < pic.width; ++x)
      if (mask[static_cast<std::size_t>(row) * pic.width + x]) line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

Bytes MakeCursorFile(const std::vector<CursorEntry>& entries, int type) {
  Bytes out;
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(type));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  // Offsets count from the start of the file: 6 bytes of header and 16 for each entry, so with two
  // entries the first picture begins at 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const CursorEntry& e : entries) {
    out.push_back(static_cast<std::uint8_t>(e.width & 0xFF));
    out.push_back(static_cast<std::uint8_t>(e.height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    Put16(out, static_cast<std::uint32_t>(e.hotX));
    Put16(out, static_cast<std::uint32_t>(e.hotY));
    Put32(out, static_cast<std::uint32_t>(e.picture.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(e.picture.size());
  }
  for (const CursorEntry& e : entries) out.insert(out.end(), e.picture.begin(), e.picture.end());
  return out;
}

namespace {
void PutChunk(Bytes& out, const char* tag, const Bytes& body) {
  out.insert(out.end(), tag, tag + 4);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  // Chunks start at even offsets, so an odd body gets a pad byte that the size field leaves out: a
  // body of 5 bytes takes 14 in all.
  if (body.size() & 1) out.push_back(0);
}
Bytes Words(const std::vector<std::uint32_t>& words) {
  Bytes out;
  for (std::uint32_t w : words) Put32(out, w);
  return out;
}
}  // namespace

Bytes MakeAniCursor(const AniCursor& ani) {
  // The form type sits inside the RIFF body, so the size written for RIFF counts it. The list type
  // in front of the frames works the same way.
  Bytes body = {'A', 'C', 'O', 'N'};
  const std::uint32_t steps = ani.steps ? ani.steps : static_cast<std::uint32_t>(ani.frames.size());
  // The first word is the header's own size: nine words of 4 bytes.
  PutChunk(body, "anih", Words({36, static_cast<std::uint32_t>(ani.frames.size()), steps, 0, 0, 0, 0, ani.rate, ani.flags}));
  if (!ani.rates.empty()) PutChunk(body, "rate", Words(ani.rates));
  if (!ani.sequence.empty()) PutChunk(body, "seq ", Words(ani.sequence));
  Bytes list = {'f', 'r', 'a', 'm'};
  for (const Bytes& frame : ani.frames) PutChunk(list, "icon", frame);
  PutChunk(body, "LIST", list);
  Bytes out;
  PutChunk(out, "RIFF", body);
  return out;
}

}  // namespace fixtures
