// The compression pumps of the codec: zlib deflate and inflate streams
// driven through two small sequential streams, one over a memory block and
// one over a growing byte array. Compressed data ends with a sync flush
// (00 00 FF FF): no final block and no Adler-32 trailer are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Results of the stream calls.
constexpr std::int32_t KSL_S_OK = 0;
constexpr std::int32_t KSL_E_ACCESSDENIED = static_cast<std::int32_t>(0x80070005u);
constexpr std::int32_t KSL_E_OUTOFMEMORY = static_cast<std::int32_t>(0x8007000Eu);

// A stream that can be read or written in order.
class ISequentialStream {
 public:
  virtual ~ISequentialStream() = default;
  // Copies up to n bytes out; *done (may be null) tells how many.
  virtual std::int32_t Read(void* bytes, std::uint32_t n, std::uint32_t* done) = 0;
  virtual std::int32_t Write(const void* bytes, std::uint32_t n, std::uint32_t* done) = 0;
};

// Reads a memory block from the front; refuses writes.
class CMemReadStream : public ISequentialStream {
 public:
  CMemReadStream(const void* block, std::size_t length) : block_(static_cast<const std::uint8_t*>(block)), length_(length) {}
  std::int32_t Read(void* bytes, std::uint32_t n, std::uint32_t* done) override;
  std::int32_t Write(const void*, std::uint32_t, std::uint32_t*) override { return KSL_E_ACCESSDENIED; }

 private:
  const std::uint8_t* block_;
  std::size_t length_;
  std::size_t position_ = 0;
};

// Appends what is written to a byte array; refuses reads. With a limit, a
// write that would make the array longer than the limit is refused whole
// (KSL_E_OUTOFMEMORY) and Overflowed() tells it.
class CByteArrayWriteStream : public ISequentialStream {
 public:
  explicit CByteArrayWriteStream(std::vector<std::uint8_t>& array, std::size_t limit = SIZE_MAX)
      : array_(array), limit_(limit) {}
  std::int32_t Read(void*, std::uint32_t, std::uint32_t*) override { return KSL_E_ACCESSDENIED; }
  std::int32_t Write(const void* bytes, std::uint32_t n, std::uint32_t* done) override;
  bool Overflowed() const { return overflowed_; }

 private:
  std::vector<std::uint8_t>& array_;
  std::size_t limit_;
  bool overflowed_ = false;
};

// The pumps: read everything from `in`, write the result to `out`. A zlib
// error or a failed write ends the pump; what was written so far stands.
// Answer false when zlib reported an error.
bool ZlibDeflateStream(ISequentialStream& out, ISequentialStream& in);
bool ZlibInflateStream(ISequentialStream& out, ISequentialStream& in);

// The same into a byte array (appended).
bool ZlibCompressMemory(std::vector<std::uint8_t>& out, const std::uint8_t* input, std::size_t n);
// Decompression stops as soon as the output would pass `limit` bytes and
// then answers false: a small input cannot make it produce more.
bool ZlibDecompressMemory(std::vector<std::uint8_t>& out, const std::uint8_t* input, std::size_t n,
                          std::size_t limit = SIZE_MAX);

// One buffer into a new block: answer 1 with the block and its length when
// the pump succeeded and the output is not empty, else 0 (an empty input
// therefore answers 0). Decompression answers 0 too when the output would
// pass `limit` bytes.
int ZlibCompressBuffer(const std::uint8_t* input, std::size_t n, std::unique_ptr<std::uint8_t[]>& out,
                       std::size_t& outLength);
int ZlibDecompressBuffer(const std::uint8_t* input, std::size_t n, std::unique_ptr<std::uint8_t[]>& out,
                         std::size_t& outLength, std::size_t limit = SIZE_MAX);
