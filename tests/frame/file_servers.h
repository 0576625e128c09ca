// Real file servers for the download and upload tests: lighttpd (HTTP, a
// document root of files the test writes) and pyftpdlib (FTP, anonymous
// login with write access to a folder), each started in the foreground on a
// free loopback port with its configuration in a temporary folder, waited
// for with a bounded time, and always stopped. A start that loses its port
// to another program is tried again on another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace frame_test {

class FileServer {
 public:
  enum class Kind { kHttp, kFtp };

  explicit FileServer(Kind kind) : kind_(kind) {}
  ~FileServer() { Stop(); }
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // The server program, or empty when it is not installed.
  static std::string Program(Kind kind);
  // False (with the reason) when it cannot be started.
  bool Start(std::string* why);
  void Stop();
  bool Running() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }
  // "127.0.0.1:<port>"
  std::string Host() const;
  // The folder served (HTTP) or written to (FTP).
  std::string Root() const { return dir_.path() + "root/"; }
  // Writes a file under the root (folders made as needed).
  void Put(const std::string& relative, const std::string& bytes) const;
  std::string Log() const;
  // HTTP: before Start, asks for the access log (one "METHOD /path?query
  // STATUS" line a request, written within about a second), runs "*.sh" files under the root as CGI
  // scripts with /bin/sh and serves "*.html" files as HTML.
  void EnableAccessLogAndCgi() { accessLogAndCgi_ = true; }
  std::string AccessLog() const;
  // The temporary folder (ends in a separator), outside the root.
  std::string Folder() const { return dir_.path(); }

 private:
  bool Launch(const std::string& program, std::string* why);

  Kind kind_;
  testing_support::TempDir dir_;
  int pid_ = -1;
  std::uint16_t port_ = 0;
  bool accessLogAndCgi_ = false;
};

}  // namespace frame_test
