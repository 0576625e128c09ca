// The hardware addresses of the computer's Ethernet adapters, in the order
// the system lists its interfaces. The source is replaceable (tests give a
// list of their own).
#pragma once

#include <cstdint>
#include <vector>

#include "port/service_slot.h"

namespace port {

using HardwareAddress = std::vector<std::uint8_t>;

class NetworkAdapters {
 public:
  virtual ~NetworkAdapters() = default;
  // Every Ethernet-type interface (loopback excluded) with its address;
  // empty when there is none or the list cannot be read.
  virtual std::vector<HardwareAddress> EthernetAddresses() = 0;
};

// The machine's interfaces.
NetworkAdapters& SystemNetworkAdapters();

// The source in use: the machine's unless another was installed
// (ScopedNetworkAdapters, for the lifetime of that object).
ServiceSlot<NetworkAdapters>& NetworkAdaptersSlot();
using ScopedNetworkAdapters = ScopedService<NetworkAdapters, NetworkAdaptersSlot>;

inline std::vector<HardwareAddress> EthernetAddresses() { return NetworkAdaptersSlot().Current().EthernetAddresses(); }

}  // namespace port
