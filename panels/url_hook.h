// CUrlHook: one address met by the advert browser before it navigates. The
// platform's own schemes are caught and never loaded: "zvnold:" pages are
// reloaded in the browser and "zvnnew:" pages opened in the desktop's
// browser (both later, as http, signed outside stand-alone mode, and only
// when their host passes the browser's filter), and the "zvnapp:" commands
// become messages to the lobby window.
#pragma once

#include <cstdint>
#include <string>

class CGameHtmlCtrl;

constexpr std::uint32_t WM_LOBBY_CHANGE_CLOTHING = 0x86EF;
constexpr std::uint32_t WM_LOBBY_BECOME_MEMBER = 0x86F0;

// What the hooks ask of the application.
class CUrlHookHost {
 public:
  virtual ~CUrlHookHost() = default;
  virtual bool IsSoloMode() const = 0;
  virtual std::int32_t GetUserID() const = 0;
  // The page in the desktop's browser, signed when `sign`.
  virtual void OpenUrl(const std::string& url, bool sign) = 0;
  // The address with the signed query when `sign` (for the platform's hosts).
  virtual std::string BuildSignedUrl(const std::string& url, bool sign) = 0;
  // A message to the lobby's window; 0 when there is none.
  virtual int PostToLobbyFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) = 0;
};

class CUrlHook {
 public:
  // What Handle decided.
  enum class Action {
    kNone,      // not a hook: the navigation goes on to the filter
    kPost,      // cancelled; Execute runs later
    kConsumed,  // cancelled; done
  };

  CUrlHook(CGameHtmlCtrl* owner, std::string url) : owner_(owner), url_(std::move(url)) {}
  virtual ~CUrlHook() = default;

  virtual bool IsOld() const;
  virtual bool IsNew() const;
  virtual bool IsBlank() const;
  virtual bool IsHttp() const;
  virtual bool IsApp() const;
  virtual Action Handle(CUrlHookHost& host);
  virtual void Execute(CUrlHookHost& host);
  // "http" and the address from its first ':' on ("http" without one).
  virtual std::string ToHttp() const;
  // "?query" or "&query" appended; an empty query changes nothing.
  static std::string AppendQuery(const std::string& url, const std::string& query);

  const std::string& Url() const { return url_; }

 private:
  CGameHtmlCtrl* owner_;
  std::string url_;
};
