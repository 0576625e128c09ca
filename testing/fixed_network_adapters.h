// Network adapters with addresses the test gives.
#pragma once

#include <utility>
#include <vector>

#include "port/network_adapters.h"

namespace ksl_testing {

class FixedNetworkAdapters : public port::NetworkAdapters {
 public:
  explicit FixedNetworkAdapters(std::vector<port::HardwareAddress> addresses) : addresses_(std::move(addresses)) {}
  std::vector<port::HardwareAddress> EthernetAddresses() override { return addresses_; }

 private:
  std::vector<port::HardwareAddress> addresses_;
};

// Makes port::EthernetAddresses answer the given list while it lives.
class ScopedEthernetAddresses {
 public:
  explicit ScopedEthernetAddresses(std::vector<port::HardwareAddress> addresses) : adapters_(std::move(addresses)) {}

 private:
  FixedNetworkAdapters adapters_;
  port::ScopedNetworkAdapters scope_{adapters_};
};

}  // namespace ksl_testing
