// One URL transfer at a time over libcurl, for the client's two file
// transfers: a download over HTTP into a sink, and an upload of a local file
// over FTP. Each UrlTransfer owns its transfer handle (made in the
// constructor, freed in the destructor) and is used by one thread.
//
// Both directions are held to their one scheme (no other protocol, no
// redirect), to time limits, and a download to a size cap; a caller may stop
// a running transfer from another thread through a cancel flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace port {

struct TransferLimits {
  std::uint32_t connectSeconds = 10;  // to reach the server
  std::uint32_t totalSeconds = 60;    // for the whole transfer
  std::uint64_t maxBytes = 1u << 20;  // a download larger than this fails
};

enum class TransferResult {
  kOk,
  kSetupFailed,   // no transfer handle, or an option the library refused
  kRefusedUrl,    // not the one allowed scheme
  kFailed,        // no connection, a server error, a refused login, a time limit
  kTooLarge,      // a download above TransferLimits::maxBytes
  kStopped,       // the sink or the cancel flag stopped it
  kNoLocalFile,   // an upload whose local file cannot be read
};

const char* TransferResultName(TransferResult result);

// Whether the text is a plain host name or address, with an optional port:
// letters, digits, '.', '-', ':' and the brackets of an IPv6 address; no user
// part, path, query or space. Names from outside pass here before they are
// put into a URL.
bool IsPlainHost(std::string_view host);

// Percent-encoding of every byte outside the unreserved characters and the
// ones in `alsoPlain` (a URL path keeps "/").
std::string PercentEncode(std::string_view text, std::string_view alsoPlain = {});

class UrlTransfer {
 public:
  // Called with each received chunk, in order; false stops the transfer.
  using Sink = std::function<bool(const char* data, std::size_t size)>;

  explicit UrlTransfer(const std::atomic<bool>* cancel = nullptr);
  ~UrlTransfer();
  UrlTransfer(const UrlTransfer&) = delete;
  UrlTransfer& operator=(const UrlTransfer&) = delete;

  // GET of an http:// URL; an HTTP error status is a failure.
  TransferResult Download(const std::string& url, const TransferLimits& limits, const Sink& sink);
  // Stores the local file (a program path, GBK) at an ftp:// URL (binary, active mode). An empty
  // user name logs in anonymously.
  TransferResult Upload(const std::string& url, const std::string& localPath, const std::string& user,
                        const std::string& password, const TransferLimits& limits);
  // The library's words on the last failure (for logs).
  const std::string& Error() const { return error_; }

 private:
  struct State;
  bool Prepare(const char* scheme, const std::string& url, const TransferLimits& limits);
  TransferResult Perform();

  void* handle_ = nullptr;
  const std::atomic<bool>* cancel_;
  std::string error_;
};

}  // namespace port
