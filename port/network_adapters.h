// The hardware addresses of the computer's Ethernet adapters, in the order
// the system lists its interfaces. Tests replace the list.
#pragma once

#include <cstdint>
#include <vector>

namespace port {

using HardwareAddress = std::vector<std::uint8_t>;

// Every Ethernet-type interface (loopback excluded) with its address;
// empty when there is none or the list cannot be read.
std::vector<HardwareAddress> EthernetAddresses();

// Makes EthernetAddresses answer the given list while it lives.
class ScopedEthernetAddresses {
 public:
  explicit ScopedEthernetAddresses(std::vector<HardwareAddress> addresses);
  ~ScopedEthernetAddresses();
  ScopedEthernetAddresses(const ScopedEthernetAddresses&) = delete;
  ScopedEthernetAddresses& operator=(const ScopedEthernetAddresses&) = delete;

 private:
  const std::vector<HardwareAddress>* previous_;
  std::vector<HardwareAddress> addresses_;
};

}  // namespace port
