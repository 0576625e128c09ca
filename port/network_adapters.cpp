/*
 * Walks the interface list from getifaddrs and copies out the link-layer addresses, behind a slot
 * that lets another source stand in.
 */
#include "port/network_adapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/socket.h>

namespace port {
namespace {

class SystemAdapters : public NetworkAdapters {
 public:
  std::vector<HardwareAddress> EthernetAddresses() override {
    std::vector<HardwareAddress> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
      // An entry may have no address at all. An interface is listed once per address family, and
      // only the AF_PACKET entry carries the hardware address.
      if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET || (it->ifa_flags & IFF_LOOPBACK)) continue;
      const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
      if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen == 0) continue;
      out.emplace_back(link->sll_addr, link->sll_addr + link->sll_halen);
    }
    // The addresses were copied, so the result does not depend on the list.
    freeifaddrs(list);
    return out;
  }
};

}  // namespace

NetworkAdapters& SystemNetworkAdapters() {
  static SystemAdapters adapters;
  return adapters;
}

ServiceSlot<NetworkAdapters>& NetworkAdaptersSlot() {
  static constinit ServiceSlot<NetworkAdapters> slot{&SystemNetworkAdapters};
  return slot;
}

}  // namespace port
