// Real proxy servers for the tests: dante (SOCKS4 and SOCKS5, with or
// without a username and password) and tinyproxy (HTTP CONNECT with Basic
// authorization), found in PATH or the sbin folders, each started on a free
// loopback port with its own configuration in a temporary folder, waited
// for with a bounded time, and always stopped. Neither can bind port 0 and
// report its port: a start that loses its port to another program is tried
// again on another. Each runs in a process group of its own, which its stop
// ends as a whole. Both relay to loopback targets only.
//
// dante checks SOCKS5 passwords against the system's user database; the
// tests give it a database of their own through nss_wrapper, so no system
// user is needed.
#pragma once

#include <arpa/inet.h>

#include <cstdint>
#include <string>

#include "platform/ksl_proxy_socket.h"
#include "platform/ksl_utils.h"
#include "tests/support/temp_dir.h"

namespace proxy_test {

// The user that the proxies know, and the password of its dante entry.
inline constexpr const char* kUser = "proxyuser";
inline constexpr const char* kPassword = "s3cret";

class ProxyProcess {
 public:
  enum class Kind {
    kDanteOpen,       // SOCKS4 and SOCKS5 without authentication
    kDanteUserPass,   // SOCKS5 with username and password (kUser, kPassword)
    kTinyproxy,       // HTTP CONNECT with Basic authorization (user, password given)
  };

  ProxyProcess() = default;
  ~ProxyProcess() { Stop(); }
  ProxyProcess(const ProxyProcess&) = delete;
  ProxyProcess& operator=(const ProxyProcess&) = delete;

  // Starts the proxy and waits until it accepts connections. False (with
  // the reason) when it cannot be started: the tests then fail.
  bool Start(Kind kind, std::string* why, const std::string& user = kUser, const std::string& password = kPassword);
  // Stops the proxy with its children (its process group), and waits
  // (bounded) until none of them runs: its port is free then.
  void Stop();
  std::uint16_t port() const { return port_; }
  // The port the next start tries first, instead of a free one (to show
  // that a taken port is given up for another).
  void TryPortFirst(std::uint16_t port) { firstPort_ = port; }
  // The proxy's own log, for failure messages.
  std::string Log() const;

 private:
  bool Launch(Kind kind, const std::string& server, const std::string& user, const std::string& password,
              std::string* why);

  testing_support::TempDir dir_;
  int pid_ = -1;
  std::uint16_t port_ = 0;
  std::uint16_t firstPort_ = 0;
  std::string logPath_;
};

// Writes the [PROXY] settings the client reads (Need, Sock, Host, Port, User,
// pwd) into the ini: a proxy of that kind at 127.0.0.1 on the port.
void WriteProxySettings(const std::string& ini, int sock, std::uint16_t port, const std::string& user,
                        const std::string& password);

// A client that resolves dotted addresses only, as one whose names resolve
// at the proxy alone.
class NoNamesSocket : public CEventProxySocket {
 protected:
  int ResolveHost(const std::string& host, std::uint16_t port, sockaddr_in* out) override {
    in_addr a;
    if (inet_pton(AF_INET, host.c_str(), &a) != 1) return KSL_ERROR_INVALID_ADDRESS;
    return KslMakeSockAddr(host.c_str(), port, out);
  }
};

}  // namespace proxy_test
