/*
 * Turns a buffer into its wire form and back, in place, through a compression stage and a cipher
 * stage. When encoding, each stage puts an envelope with its flags and lengths in front of its
 * result; when decoding, it opens that envelope and lets the flags found there decide what to
 * undo. Flags of 0 mark a stage that was not applied. CPacketCodec::Process fixes the order of the
 * stages and stops at the first that fails.
 */
#include "platform/ksl_codec.h"

#include <cstring>

#include "platform/ksl_log.h"
#include "platform/ksl_zlib.h"

namespace {

constexpr std::uint32_t kDirectionBits = KSL_CODEC_ENCODE | KSL_CODEC_DECODE;

// Replaces the buffer with an envelope and the stage's output.
void Wrap(CKslBuffer& buffer, std::uint32_t flags, std::size_t inputLength, const std::uint8_t* bytes,
          std::size_t n) {
  KslCodecEnvelope e{flags, static_cast<std::uint32_t>(inputLength), {0, 0}, static_cast<std::uint32_t>(n)};
  // Clearing comes before the bytes are copied in, so they must lie outside the buffer; the stages
  // pass a separate array.
  buffer.Clear();
  buffer.Append(&e, sizeof e);
  buffer.Append(bytes, n);
}

// An envelope of a stage that was not applied: in front of the bytes.
void WrapUnchanged(CKslBuffer& buffer) {
  std::uint32_t n = static_cast<std::uint32_t>(buffer.GetSize());
  KslCodecEnvelope e{0, n, {0, 0}, n};
  buffer.Prepend(&e, sizeof e);
}

// Opens a stage's envelope for decoding: kPlain when the stage was not
// applied (the envelope is removed, the bytes stand as they are), kApply
// when the encoded length matches the bytes that follow, else kFail.
enum class Opened { kFail, kPlain, kApply };

Opened OpenEnvelope(CKslBuffer& buffer, KslCodecEnvelope& e) {
  if (buffer.GetSize() < sizeof e) return Opened::kFail;
  std::memcpy(&e, buffer.GetData(), sizeof e);
  if (e.flags == 0) {
    buffer.Consume(sizeof e);
    return Opened::kPlain;
  }
  // The size check at the top keeps this subtraction from wrapping below zero.
  return e.encodedLength == buffer.GetSize() - sizeof e ? Opened::kApply : Opened::kFail;
}

// A peer's envelope flags with the decoding direction (any direction bit
// the peer left in them is dropped).
std::uint32_t DecodeFlags(std::uint32_t flags) { return (flags & ~kDirectionBits) | KSL_CODEC_DECODE; }

}  // namespace

int CZlibStage::Process(const std::uint8_t* input, std::size_t n, std::unique_ptr<std::uint8_t[]>& out,
                        std::size_t& outLength, std::uint32_t flags, std::size_t limit) const {
  if (!(flags & KSL_CODEC_ZLIB)) return 0;
  // Encoding wins when both direction bits are set. The limit applies to decompression only.
  if (flags & KSL_CODEC_ENCODE) return ZlibCompressBuffer(input, n, out, outLength);
  if (flags & KSL_CODEC_DECODE) return ZlibDecompressBuffer(input, n, out, outLength, limit);
  return 0;
}

CPacketCodec::CPacketCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                           std::uint32_t compressionFlags) {
  SetParams(key, keyBits, cipherFlags, compressionFlags);
}

void CPacketCodec::SetParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                             std::uint32_t compressionFlags) {
  // The pointer is kept, not the key bytes, so the key must stay alive and in place as long as
  // Process may run.
  key_ = key;
  keyBits_ = keyBits;
  cipherFlags_ = cipherFlags;
  compressionFlags_ = compressionFlags;
}

int CPacketCodec::Process(CKslBuffer& buffer, int mode) {
  // Compression goes first because encrypted bytes hardly compress. The cipher's envelope is then
  // the outer one, so decoding has to open it first. After a failure the buffer may already hold
  // the result of the first stage.
  if (mode == KSL_CODEC_MODE_ENCODE) return CompressionStage(buffer, mode) && CipherStage(buffer, mode) ? 1 : 0;
  if (mode == KSL_CODEC_MODE_DECODE) return CipherStage(buffer, mode) && CompressionStage(buffer, mode) ? 1 : 0;
  return 0;
}

int CPacketCodec::CompressionStage(CKslBuffer& buffer, int mode) {
  if (mode == KSL_CODEC_MODE_ENCODE) {
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t outLength = 0;
    std::size_t n = buffer.GetSize();
    if (!compressionFlags_ ||
        !zlib_.Process(buffer.GetData(), n, out, outLength, compressionFlags_ | KSL_CODEC_ENCODE)) {
      WrapUnchanged(buffer);  // a compression failure sends the bytes as they are
      return 1;
    }
    Wrap(buffer, compressionFlags_, n, out.get(), outLength);
    return 1;
  }
  KslCodecEnvelope e;
  Opened opened = OpenEnvelope(buffer, e);
  if (opened != Opened::kApply) return opened == Opened::kPlain ? 1 : 0;
  std::unique_ptr<std::uint8_t[]> out;
  std::size_t outLength = 0;
  // The input still lies in the buffer, so the result goes to its own array and the buffer is
  // cleared only afterwards. outputLimit_ is passed along to bound what a small packet may expand
  // to.
  if (!zlib_.Process(buffer.GetData(sizeof e), e.encodedLength, out, outLength, DecodeFlags(e.flags), outputLimit_)) {
    KslLog("packet inflate error! len = %ld, limit = %ld", static_cast<long>(e.encodedLength),
           static_cast<long>(outputLimit_));
    return 0;
  }
  buffer.Clear();
  buffer.Append(out.get(), outLength);
  return 1;
}

int CPacketCodec::CipherStage(CKslBuffer& buffer, int mode) {
  if (mode == KSL_CODEC_MODE_ENCODE) {
    if (!cipherFlags_) {
      WrapUnchanged(buffer);
      return 1;
    }
    std::size_t n = buffer.GetSize();
    std::uint32_t flags = cipherFlags_ | KSL_CODEC_ENCODE;
    std::size_t outLength = 0;
    // This first call has no output: it answers the length to allocate and already fails on
    // unusable flags or an unusable key.
    if (!aes_.Process(key_, keyBits_, buffer.GetData(), n, nullptr, &outLength, flags)) return 0;
    auto out = std::make_unique<std::uint8_t[]>(outLength);
    if (!aes_.Process(key_, keyBits_, buffer.GetData(), n, out.get(), &outLength, flags)) return 0;
    Wrap(buffer, cipherFlags_, n, out.get(), outLength);
    return 1;
  }
  KslCodecEnvelope e;
  Opened opened = OpenEnvelope(buffer, e);
  if (opened != Opened::kApply) return opened == Opened::kPlain ? 1 : 0;
  // Twenty bytes encrypt to 32, so the envelope says inputLength 20 and encodedLength 32.
  // Decrypting the 32 gives 48, of which the first 20 are kept. The output is longer than
  // encodedLength in every case, so this check also keeps the final Append inside the array.
  if (e.inputLength > e.encodedLength) return 0;
  const std::size_t rest = e.encodedLength;
  const std::uint32_t flags = DecodeFlags(e.flags);
  const std::uint8_t* input = buffer.GetData(sizeof e);
  std::size_t outLength = 0;
  if (!aes_.Process(key_, keyBits_, input, rest, nullptr, &outLength, flags) || outLength == 0) return 0;
  auto out = std::make_unique<std::uint8_t[]>(outLength);
  if (!aes_.Process(key_, keyBits_, input, rest, out.get(), &outLength, flags)) return 0;
  buffer.Clear();
  buffer.Append(out.get(), e.inputLength);  // the padding goes
  return 1;
}
