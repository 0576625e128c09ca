// CRC-32 of IEEE 802.3 as zlib computes it (reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, final complement). It checks every frame of the
// wire protocol. Where the processor has a carry-less multiply the bulk of a
// buffer is folded 64 bytes at a time; elsewhere sixteen tables are used.
#pragma once

#include <cstddef>
#include <cstdint>

class CCrc32 {
 public:
  // allowHardware false keeps to the table-driven path (tests compare both).
  explicit CCrc32(bool allowHardware = true);

  std::uint32_t Compute(const void* bytes, std::size_t length) const;

  bool UsesHardware() const { return hardware_; }
  // Whether this processor has the instructions of the folding path.
  static bool HardwareAvailable();

 private:
  bool hardware_;
};
