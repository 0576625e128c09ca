/*
 * Draws 8-bit paletted pixels onto a 32-bit target by turning them into 32-bit words as they are
 * read. The public functions fix the pixel size, adapt the 32-bit mode to the paletted threshold
 * rule, and hand over to an unrotated, rotated or filtered walk. Those walks read through an
 * IndexedReader, which resolves position, palette, alpha and colour key, and then share the 32-bit
 * family's pixel operations. The inverse draw needs only the shape, so it never looks up a colour.
 */
#include "engine/media/blit_paletted.h"

#include "engine/media/blit_rows.h"
#include "engine/media/rotated_runs.h"

namespace {

// Needed by the rotated walks, which give the result to RotatedSquare; the unrotated walk leaves
// the cutting to CutToClip.
BlitRect ClipToTarget(const PaintSurface& target, const BlitRect& clip) {
  return IntersectBlitRect(clip, BlitRect{0, 0, target.width, target.height});
}

// A pixel size other than 1 or 2 draws nothing, because the reader uses it as its step in bytes.
bool CanDraw(const PaintSurface& target, const SourceIndexed& source) {
  return target.pixels && source.pixels && source.palette && source.width > 0 && source.height > 0 &&
         (source.pixelBytes == 1 || source.pixelBytes == 2);
}

// Reads the pixels of a source rectangle as 32-bit words.
class IndexedReader {
 public:
  // Offsets are counted in pixels first and then scaled to bytes: stride 10, x 3, y 2 and two-byte
  // pixels give (2 * 10 + 3) * 2 = 46. The reader borrows the pixels and palette, so both must
  // outlive it.
  explicit IndexedReader(const SourceIndexed& s)
      : origin_(s.pixels + (static_cast<std::ptrdiff_t>(s.y) * s.stride + s.x) * s.pixelBytes),
        rowBytes_(static_cast<std::ptrdiff_t>(s.stride) * s.pixelBytes),
        pixelBytes_(s.pixelBytes),
        key_(s.colorKey),
        palette_(s.palette) {}

  // Coordinates count from the rectangle's corner and are not tested.
  const std::uint8_t* At(std::int32_t sx, std::int32_t sy) const {
    return origin_ + sy * rowBytes_ + static_cast<std::ptrdiff_t>(sx) * pixelBytes_;
  }
  // Compared as 32-bit values, so a key of 256 matches no index; narrowed to a byte it would
  // become 0 and hide index 0.
  bool IsKey(const std::uint8_t* p) const { return std::uint32_t{p[0]} == key_; }
  std::uint32_t Alpha(const std::uint8_t* p) const { return pixelBytes_ == 2 ? p[1] : 255u; }
  // Palette colour with the pixel's alpha.
  std::uint32_t Word(const std::uint8_t* p) const {
    // Entries are three bytes apart, so index 2 starts at byte 6. Red comes first in the palette
    // but goes to bits 16 to 23 of the word: bytes 0x10, 0x20, 0x30 with alpha 255 make
    // 0xFF102030.
    const std::uint8_t* e = palette_ + std::ptrdiff_t{p[0]} * 3;
    return std::uint32_t{e[2]} | (std::uint32_t{e[1]} << 8) | (std::uint32_t{e[0]} << 16) | (Alpha(p) << 24);
  }
  // The word a filtered member samples: a key index is a transparent sample.
  std::uint32_t SampleWord(std::int32_t sx, std::int32_t sy) const {
    const std::uint8_t* p = At(sx, sy);
    const std::uint32_t w = Word(p);
    // A filter needs a value at every sample position, so a key pixel is not skipped here but
    // keeps its colour with alpha 0.
    return IsKey(p) ? w & 0x00FFFFFFu : w;
  }
  // On a key pixel the word is left unset, so the caller may read it only after true.
  bool Fetch(std::int32_t sx, std::int32_t sy, std::uint32_t& word) const {
    const std::uint8_t* p = At(sx, sy);
    if (IsKey(p)) return false;
    word = Word(p);
    return true;
  }

 private:
  const std::uint8_t* origin_;
  std::ptrdiff_t rowBytes_;
  std::int32_t pixelBytes_;
  std::uint32_t key_;
  const std::uint8_t* palette_;
};

// The 32-bit mode with the paletted threshold: a tint's T is tested as
// alpha >= T, and the one-byte members test none.
BlitOp IndexedOp(BlitOp op, std::uint32_t tint, bool thresholdTest) {
  // The pixel operations test alpha > threshold, so T - 1 gives alpha >= T: with T = 128 the
  // threshold is 127 and alpha 128 is drawn. -1 lets alpha 0 through as well, which amounts to no
  // test. This must run after the 32-bit mode was chosen, since it replaces the threshold set
  // there.
  if (tint != kNoTint) op.params.threshold = thresholdTest ? static_cast<std::int32_t>(tint >> 24) - 1 : -1;
  return op;
}

void DrawUnrotated(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                   const SourceIndexed& source, const BlitOp& op) {
  UnrotatedCut cut;
  // The cut is filled in last and used only when something remains to draw.
  if (op.op == RowOp::kNone || !CanDraw(target, source) ||
      !CutToClip(target, clip, x, y, source.width, source.height, cut))
    return;
  const IndexedReader reader(source);
  WithOpMode(op.op, [&]<OpMode M>() {
    for (std::int32_t j = 0; j < cut.height; ++j) {
      // The target starts at the first visible column while the reader starts at cut.first: a
      // sprite 10 wide at x = -3 with the clip at 0 writes from column 0 and reads from column 3.
      std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(cut.y + j) * target.width + cut.x;
      for (std::int32_t i = 0; i < cut.width; ++i) {
        std::uint32_t s;
        // A key pixel leaves the target word untouched, whatever the mode.
        if (reader.Fetch(cut.first + i, cut.firstRow + j, s)) PutPixel<M>(out[i], s, op.params);
      }
    }
  });
}

void DrawRotated(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY, const BlitRect& clip,
                 const SourceIndexed& source, double angle, const BlitOp& op) {
  if (op.op == RowOp::kNone || !CanDraw(target, source)) return;
  const RotatedSquare square(cornerX, cornerY, source.width, source.height, angle, false,
                             ClipToTarget(target, clip));
  const IndexedReader reader(source);
  WithOpMode(op.op, [&]<OpMode M>() {
    DrawRotatedRuns<M>(target, square, op.params, [&](std::int32_t sx, std::int32_t sy, std::uint32_t& s) {
      // A false answer passes the key on to the run walk as a pixel not to draw.
      return reader.Fetch(sx, sy, s);
    });
  });
}

void DrawFiltered(const PaintSurface& target, const SourceIndexed& source, const BlitRect& clip,
                  std::int32_t cornerX, std::int32_t cornerY, double angle, double opacity) {
  if (!CanDraw(target, source)) return;
  const RotatedSquare square(cornerX, cornerY, source.width, source.height, angle, true,
                             ClipToTarget(target, clip));
  const IndexedReader reader(source);
  const auto sample = [&](std::int32_t sx, std::int32_t sy) { return reader.SampleWord(sx, sy); };
  // Opacity is only turned into a byte, with no early exit for 0.0; 0.5 gives 127, as 127.5 is
  // cut.
  DrawFilteredRuns(target, square, OpacityByte(opacity), sample, sample);
}

// Works on a copy, so the caller's description stays as it was. The entry point, not the field the
// caller filled in, decides how wide a pixel is.
SourceIndexed WithPixelBytes(SourceIndexed source, std::int32_t pixelBytes) {
  source.pixelBytes = pixelBytes;
  return source;
}

}  // namespace

void BlitIndexed(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                 const SourceIndexed& source, double opacity, std::uint32_t tint) {
  // One-byte pixels have alpha 255, so the threshold test is switched off.
  DrawUnrotated(target, x, y, clip, WithPixelBytes(source, 1), IndexedOp(Blit32Op(opacity, tint), tint, false));
}

void BlitIndexedRotated(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                        const BlitRect& clip, const SourceIndexed& source, double angle, double opacity,
                        std::uint32_t tint) {
  DrawRotated(target, cornerX, cornerY, clip, WithPixelBytes(source, 1), angle,
              IndexedOp(Blit32Op(opacity, tint), tint, false));
}

void BlitIndexedRotatedFiltered(const PaintSurface& target, const SourceIndexed& source, const BlitRect& clip,
                                std::int32_t cornerX, std::int32_t cornerY, double angle, double opacity) {
  DrawFiltered(target, WithPixelBytes(source, 1), clip, cornerX, cornerY, angle, opacity);
}

void BlitIndexedPixelAlpha(const PaintSurface& target, std::int32_t x, std::int32_t y, const BlitRect& clip,
                           const SourceIndexed& source, double opacity, std::uint32_t tint) {
  // Two-byte pixels carry their own alpha, so the tint's top byte is tested against it.
  DrawUnrotated(target, x, y, clip, WithPixelBytes(source, 2),
                IndexedOp(PixelAlphaOp(opacity, tint, false, false), tint, true));
}

void BlitIndexedPixelAlphaOverOpaque(const PaintSurface& target, std::int32_t x, std::int32_t y,
                                     const BlitRect& clip, const SourceIndexed& source, double opacity,
                                     std::uint32_t tint) {
  DrawUnrotated(target, x, y, clip, WithPixelBytes(source, 2),
                IndexedOp(PixelAlphaOp(opacity, tint, true, false), tint, true));
}

void BlitIndexedRotatedPixelAlpha(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                                  const BlitRect& clip, const SourceIndexed& source, double angle,
                                  double opacity, std::uint32_t tint) {
  // Uses the rotated opacity rule: an opacity of exactly 0.0 gives a scaled mode, not an unscaled
  // or empty one.
  DrawRotated(target, cornerX, cornerY, clip, WithPixelBytes(source, 2), angle,
              IndexedOp(PixelAlphaOp(opacity, tint, false, true), tint, true));
}

void BlitIndexedRotatedFilteredPixelAlpha(const PaintSurface& target, const SourceIndexed& source,
                                          const BlitRect& clip, std::int32_t cornerX, std::int32_t cornerY,
                                          double angle, double opacity) {
  DrawFiltered(target, WithPixelBytes(source, 2), clip, cornerX, cornerY, angle, opacity);
}

void BlitIndexedInverse(const PaintSurface& target, std::int32_t cornerX, std::int32_t cornerY,
                        const BlitRect& clip, const SourceIndexed& source, double angle) {
  // CanDraw insists on a palette, which an inversion has no use for; the copy gets a non-null one
  // just to pass that test. The reader below is built from the original source, whose palette may
  // be null because Word is not called. Unlike the other entry points, this one keeps the caller's
  // pixelBytes.
  SourceIndexed shape = source;
  shape.palette = source.pixels;  // never read: only the shape counts
  if (!CanDraw(target, shape)) return;
  const RotatedSquare square(cornerX, cornerY, source.width, source.height, angle, false,
                             ClipToTarget(target, clip));
  const IndexedReader reader(source);
  square.ForEachRun([&](const RotatedRun& run) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(run.y) * target.width;
    std::int64_t u = run.u;
    std::int64_t v = run.v;
    for (std::int32_t x = run.x0; x < run.x1; ++x, u += square.StepU(), v += square.StepV()) {
      // Dropping the 10 fraction bits gives the source pixel: u = 3500 reads column 3.
      const std::uint8_t* p = reader.At(static_cast<std::int32_t>(u >> 10), static_cast<std::int32_t>(v >> 10));
      // For one-byte pixels Alpha is 255, so the key alone decides the shape.
      if (!reader.IsKey(p) && reader.Alpha(p) != 0) row[x] = (~row[x] & 0xFFFFFFu) | 0xFF000000u;
    }
  });
}
