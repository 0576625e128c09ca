/*
 * Pulls bytes from one sequential stream in fixed chunks, runs them through zlib and pushes the
 * result to another stream in fixed pieces. The memory functions wrap a block and a byte array as
 * those two streams, and the buffer functions copy the finished array into a new block. An ended
 * input stops a pump, as does a zlib error or a refused write, but only the zlib error makes its
 * answer false. A caller that must know of a refused write has to ask the sink.
 */
#include "platform/ksl_zlib.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr std::uint32_t kDeflateReadSize = 32768;
constexpr std::uint32_t kDeflatePieceSize = 4096;
constexpr std::uint32_t kInflateReadSize = 4096;
constexpr std::uint32_t kInflatePieceSize = 32768;

bool WriteAll(ISequentialStream& out, const std::uint8_t* bytes, std::uint32_t n) {
  std::uint32_t done = 0;
  return out.Write(bytes, n, &done) == KSL_S_OK && done == n;
}

// Reads one chunk; 0 when the stream failed or is exhausted.
std::uint32_t ReadChunk(ISequentialStream& in, std::uint8_t* buffer, std::uint32_t size) {
  std::uint32_t got = 0;
  if (in.Read(buffer, size, &got) != KSL_S_OK) return 0;
  return got;
}

// On a 0 answer neither out nor outLength is touched, so callers must not read them then.
int ToBlock(bool ok, const std::vector<std::uint8_t>& bytes, std::unique_ptr<std::uint8_t[]>& out,
            std::size_t& outLength) {
  if (!ok || bytes.empty()) return 0;
  out = std::make_unique<std::uint8_t[]>(bytes.size());
  std::memcpy(out.get(), bytes.data(), bytes.size());
  outLength = bytes.size();
  return 1;
}

}  // namespace

std::int32_t CMemReadStream::Read(void* bytes, std::uint32_t n, std::uint32_t* done) {
  // position_ never passes length_, so this cannot wrap. At the end take is 0 and the call still
  // answers KSL_S_OK, which ReadChunk turns into the end of the input.
  std::size_t take = length_ - position_;
  if (take > n) take = n;
  if (take) std::memcpy(bytes, block_ + position_, take);
  position_ += take;
  if (done) *done = static_cast<std::uint32_t>(take);
  return KSL_S_OK;
}

std::int32_t CByteArrayWriteStream::Write(const void* bytes, std::uint32_t n, std::uint32_t* done) {
  // Written as a subtraction because size() + n could overflow with a limit near SIZE_MAX. It
  // needs an array no longer than limit_ to begin with, or the difference wraps.
  if (n > limit_ - array_.size()) {
    overflowed_ = true;
    if (done) *done = 0;
    return KSL_E_OUTOFMEMORY;
  }
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  array_.insert(array_.end(), p, p + n);
  if (done) *done = n;
  return KSL_S_OK;
}

bool ZlibDeflateStream(ISequentialStream& out, ISequentialStream& in) {
  // The zeroed struct selects zlib's default allocators, which must be settled before the init
  // call.
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  auto input = std::make_unique<std::uint8_t[]>(kDeflateReadSize);
  std::uint8_t piece[kDeflatePieceSize];
  bool ok = true;
  bool writing = true;
  while (ok && writing) {
    std::uint32_t got = ReadChunk(in, input.get(), kDeflateReadSize);
    if (!got) break;
    z.next_in = input.get();
    z.avail_in = got;
    do {
      z.next_out = piece;
      z.avail_out = kDeflatePieceSize;
      // The flush after every chunk pushes out what zlib still holds, so running out of input
      // needs no closing call. An input of 40000 bytes is read as 32768 and 7232 and thus flushed
      // twice. A completely filled piece may mean more is pending, so the inner loop repeats until
      // a call leaves room.
      if (deflate(&z, Z_SYNC_FLUSH) == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      std::uint32_t produced = kDeflatePieceSize - z.avail_out;
      if (produced && !WriteAll(out, piece, produced)) {
        writing = false;
        break;
      }
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return ok;
}

bool ZlibInflateStream(ISequentialStream& out, ISequentialStream& in) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::uint8_t input[kInflateReadSize];
  auto piece = std::make_unique<std::uint8_t[]>(kInflatePieceSize);
  bool ok = true;
  bool going = true;
  while (going) {
    std::uint32_t got = ReadChunk(in, input, kInflateReadSize);
    if (!got) break;
    z.next_in = input;
    z.avail_in = got;
    do {
      z.next_out = piece.get();
      z.avail_out = kInflatePieceSize;
      int rc = inflate(&z, Z_SYNC_FLUSH);
      // Z_BUF_ERROR is not listed because it is harmless here: if the output ended exactly at the
      // end of a piece, the extra call makes no progress, produces nothing and leaves the loop.
      if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
        ok = going = false;
        break;
      }
      std::uint32_t produced = kInflatePieceSize - z.avail_out;
      if (produced && !WriteAll(out, piece.get(), produced)) {
        going = false;
        break;
      }
      if (rc == Z_STREAM_END) {  // a peer that ends its streams properly
        going = false;
        break;
      }
    } while (z.avail_out == 0);
  }
  inflateEnd(&z);
  return ok;
}

bool ZlibCompressMemory(std::vector<std::uint8_t>& out, const std::uint8_t* input, std::size_t n) {
  CMemReadStream in(input, n);
  CByteArrayWriteStream sink(out);
  return ZlibDeflateStream(sink, in);
}

bool ZlibDecompressMemory(std::vector<std::uint8_t>& out, const std::uint8_t* input, std::size_t n,
                          std::size_t limit) {
  CMemReadStream in(input, n);
  // The limit counts only new bytes: with 100 bytes already in out and a limit of 50, the sink's
  // limit is 150. SIZE_MAX is passed on unchanged since adding to it would wrap.
  CByteArrayWriteStream sink(out, limit == SIZE_MAX ? SIZE_MAX : out.size() + limit);
  // The pump answers true after a refused write, so the overflow must be asked for separately.
  // Pieces accepted before the refusal stay in out.
  return ZlibInflateStream(sink, in) && !sink.Overflowed();
}

int ZlibCompressBuffer(const std::uint8_t* input, std::size_t n, std::unique_ptr<std::uint8_t[]>& out,
                       std::size_t& outLength) {
  std::vector<std::uint8_t> bytes;
  bool ok = ZlibCompressMemory(bytes, input, n);
  return ToBlock(ok, bytes, out, outLength);
}

int ZlibDecompressBuffer(const std::uint8_t* input, std::size_t n, std::unique_ptr<std::uint8_t[]>& out,
                         std::size_t& outLength, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  bool ok = ZlibDecompressMemory(bytes, input, n, limit);
  return ToBlock(ok, bytes, out, outLength);
}
