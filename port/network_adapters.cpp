#include "port/network_adapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <atomic>

namespace port {
namespace {

std::atomic<const std::vector<HardwareAddress>*> g_override{nullptr};

}  // namespace

std::vector<HardwareAddress> EthernetAddresses() {
  if (const auto* fixed = g_override.load()) return *fixed;
  std::vector<HardwareAddress> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET || (it->ifa_flags & IFF_LOOPBACK)) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
    if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen == 0) continue;
    out.emplace_back(link->sll_addr, link->sll_addr + link->sll_halen);
  }
  freeifaddrs(list);
  return out;
}

ScopedEthernetAddresses::ScopedEthernetAddresses(std::vector<HardwareAddress> addresses)
    : previous_(g_override.load()), addresses_(std::move(addresses)) {
  g_override.store(&addresses_);
}

ScopedEthernetAddresses::~ScopedEthernetAddresses() { g_override.store(previous_); }

}  // namespace port
