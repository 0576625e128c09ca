/*
 * Runs blocking transfers through one reusable libcurl handle, either an HTTP download into a
 * callback or an FTP upload from an open file. Each call first checks the handle and the scheme,
 * then lets Prepare reset the handle and set the shared options, adds its own, and hands over to
 * Perform. The callbacks work on a State object on the caller's stack and leave flags there. Those
 * flags are read after the transfer, to turn libcurl's general failure into a more exact result.
 */
#include "port/url_transfer.h"

#include "port/files.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace port {

namespace {

// libcurl's global setup has to be finished before a handle is made; call_once also makes a second
// thread wait for a setup in progress.
void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasScheme(const std::string& url, const char* scheme) {
  const std::string prefix = std::string(scheme) + "://";
  if (url.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// What the library's callbacks see of one transfer.
struct UrlTransfer::State {
  const Sink* sink = nullptr;
  std::uint64_t received = 0;
  std::uint64_t maxBytes = 0;
  bool tooLarge = false;
  bool stopped = false;
  const std::atomic<bool>* cancel = nullptr;

  // libcurl takes a return value other than the chunk's size as an error and ends the transfer.
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    const std::size_t n = size * count;
    state->received += n;
    // Counted before delivery, so the chunk that crosses the cap never reaches the sink. With
    // maxBytes 1000 and two chunks of 600, the sink gets the first; the second makes 1200 and is
    // refused.
    if (state->received > state->maxBytes) {
      state->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    if (!(*state->sink)(data, n)) {
      state->stopped = true;
      return 0;
    }
    return n;
  }
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* state = static_cast<State*>(user);
    // Relaxed order is enough, because only the flag's own value is used here. A nonzero return
    // makes libcurl abort.
    if (state->cancel && state->cancel->load(std::memory_order_relaxed)) {
      state->stopped = true;
      return 1;
    }
    return 0;
  }
};

const char* TransferResultName(TransferResult result) {
  switch (result) {
    case TransferResult::kOk: return "done";
    case TransferResult::kSetupFailed: return "not set up";
    case TransferResult::kRefusedUrl: return "address refused";
    case TransferResult::kFailed: return "failed";
    case TransferResult::kTooLarge: return "too large";
    case TransferResult::kStopped: return "stopped";
    case TransferResult::kNoLocalFile: return "no local file";
  }
  return "?";
}

bool IsPlainHost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    // Explicit ranges, unlike isalnum, do not depend on the locale.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

std::string PercentEncode(std::string_view text, std::string_view alsoPlain) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that c >> 4 is an index from 0 to 15 for bytes above 0x7F as well: 0xD6 becomes
  // "%D6".
  for (unsigned char c : text) {
    // '%' is not among the plain characters, so text that is already encoded is encoded again:
    // "%20" becomes "%2520" unless alsoPlain lists '%'.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || alsoPlain.find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

UrlTransfer::UrlTransfer(const std::atomic<bool>* cancel) : cancel_(cancel) {
  InitLibraryOnce();
  // This may give null; the constructor has no result to return, so Download and Upload test the
  // handle and answer kSetupFailed.
  handle_ = curl_easy_init();
}

UrlTransfer::~UrlTransfer() {
  if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

// Brings the handle to a known state for one transfer. It must run before any option of the
// transfer itself is set, because the reset wipes them all, callbacks and login included.
bool UrlTransfer::Prepare(const char* scheme, const std::string& url, const TransferLimits& limits) {
  CURL* curl = static_cast<CURL*>(handle_);
  curl_easy_reset(curl);
  error_.clear();
  bool ok = true;
  // Collects the outcome of a row of options: one refusal keeps ok false, whatever the later calls
  // return.
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, scheme));
  set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme));
  set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
  // The system's proxy settings apply, but never to this machine itself.
  set(curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1"));
  set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds)));
  set(curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.totalSeconds)));
  return ok;
}

TransferResult UrlTransfer::Perform() {
  char message[CURL_ERROR_SIZE] = {};
  CURL* curl = static_cast<CURL*>(handle_);
  if (curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message) != CURLE_OK) return TransferResult::kSetupFailed;
  const CURLcode code = curl_easy_perform(curl);
  // The buffer is a local array, so the handle must let go of it before this function returns.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (code == CURLE_OK) return TransferResult::kOk;
  // libcurl may fail without writing a detailed message; the general text for the code stands in
  // then.
  error_ = message[0] ? message : curl_easy_strerror(code);
  return TransferResult::kFailed;
}

TransferResult UrlTransfer::Download(const std::string& url, const TransferLimits& limits, const Sink& sink) {
  if (!handle_) return TransferResult::kSetupFailed;
  if (!HasScheme(url, "http")) return TransferResult::kRefusedUrl;
  if (!Prepare("http", url, limits)) return TransferResult::kSetupFailed;
  CURL* curl = static_cast<CURL*>(handle_);
  // The handle keeps this object's address for the callbacks, so it has to live until Perform has
  // returned.
  State state;
  state.sink = &sink;
  // The cap is given twice: libcurl can refuse a length the server announces, while Write counts
  // what really arrives when none was announced.
  state.maxBytes = limits.maxBytes;
  state.cancel = cancel_;
  // Of the options below, FAILONERROR keeps the body of an error answer such as a 404 from
  // reaching the sink as if it were the file.
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L));
  set(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes)));
  set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &State::Write));
  set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state));
  set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &State::Progress));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state));
  if (!ok) return TransferResult::kSetupFailed;
  TransferResult result = Perform();
  // The flags come first, since Perform reports a transfer ended by a callback as a plain kFailed.
  if (state.tooLarge) return TransferResult::kTooLarge;
  if (state.stopped) return TransferResult::kStopped;
  if (result == TransferResult::kFailed && error_.find("larger than") != std::string::npos) return TransferResult::kTooLarge;
  return result;
}

TransferResult UrlTransfer::Upload(const std::string& url, const std::string& localPath, const std::string& user,
                                   const std::string& password, const TransferLimits& limits) {
  if (!handle_) return TransferResult::kSetupFailed;
  if (!HasScheme(url, "ftp")) return TransferResult::kRefusedUrl;
  // Opened and measured before the handle is prepared, so an unreadable file is reported without
  // contacting the server. It must stay open through Perform, which reads from it.
  FilePtr file = OpenFile(localPath, "rb");
  if (!file) return TransferResult::kNoLocalFile;
  // The size is the position at the end of the file; the seek back to the start below makes the
  // upload begin at the first byte.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return TransferResult::kNoLocalFile;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return TransferResult::kNoLocalFile;
  if (!Prepare("ftp", url, limits)) return TransferResult::kSetupFailed;
  CURL* curl = static_cast<CURL*>(handle_);
  // Only the progress callback uses this State, so sink and maxBytes keep their defaults and the
  // upload has no size cap.
  State state;
  state.cancel = cancel_;
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L));
  set(curl_easy_setopt(curl, CURLOPT_READDATA, file.get()));  // the library's own fread
  set(curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size)));
  set(curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L));
  set(curl_easy_setopt(curl, CURLOPT_FTPPORT, "-"));  // active mode, on the control connection's address
  // Without a user name the password is not passed on either.
  if (!user.empty()) {
    set(curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str()));
    set(curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str()));
  }
  set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &State::Progress));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state));
  if (!ok) return TransferResult::kSetupFailed;
  TransferResult result = Perform();
  if (state.stopped) return TransferResult::kStopped;
  return result;
}

}  // namespace port
